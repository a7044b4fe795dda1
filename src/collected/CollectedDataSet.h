#pragma once
// ICollectedDataSet: the data set every report type calculates from, as the
// collected data fill it (CGasAdsCollectedData::BuildGADData). The report
// framework's data set implements it; SCollectedDataSet is a plain
// implementation (tests, exports, anyone who wants the values).
//
// Units: temperatures K, cross-sectional area nm2, hard-sphere diameter
// nm, density-conversion factor (cm3 liquid per cm3 STP); rows are the
// collected rows (values by index as in CPressureData: 0 measured pressure
// mmHg, 1 relative pressure, 2 dose cm3 STP, 3 corrected pressure,
// 4 quantity adsorbed cm3 STP/g, 5-9 composition %, 10 fit residual).
// The first adsorptionCount rows are the adsorption branch; the desorption
// branch is the last desorptionCount rows (the top point counts in both
// unless Po was measured over the sample).

#include "conditions/CPressureData.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

class ICollectedDataSet {
public:
    virtual ~ICollectedDataSet() = default;
    // Adsorptive name "N2", every number 0, no rows.
    virtual void Reset() = 0;
    virtual void SetDensityConversionFactor(double value) = 0;
    virtual void SetCrossSectionalArea(double value) = 0;
    virtual void SetHardSphereDiameter(double value) = 0;
    virtual void SetAnalysisTemperature(double value) = 0;
    virtual void SetAdsorptionPointCount(std::uint16_t count) = 0;
    virtual void SetDesorptionPointCount(std::uint16_t count) = 0;
    virtual void SetAdsorptiveName(const CStr& name) = 0;
    // The instrument type as a letter (see CollectedDataBase).
    virtual void SetInstrumentType(char16_t letter) = 0;
    virtual void AddRow(const CPressureData& row) = 0;
    virtual std::size_t GetRowCount() const = 0;
    virtual void RemoveLastRow() = 0;
};

struct SCollectedDataSet final : ICollectedDataSet {
    CStr adsorptiveName = CStr(u"N2");
    double densityConversionFactor = 0.0;
    double crossSectionalArea = 0.0;
    double hardSphereDiameter = 0.0;
    double analysisTemperature = 0.0;
    std::uint16_t adsorptionCount = 0;
    std::uint16_t desorptionCount = 0;
    char16_t instrumentType = 0;
    std::vector<CPressureData> rows;

    void Reset() override { *this = SCollectedDataSet(); }
    void SetDensityConversionFactor(double value) override { densityConversionFactor = value; }
    void SetCrossSectionalArea(double value) override { crossSectionalArea = value; }
    void SetHardSphereDiameter(double value) override { hardSphereDiameter = value; }
    void SetAnalysisTemperature(double value) override { analysisTemperature = value; }
    void SetAdsorptionPointCount(std::uint16_t count) override { adsorptionCount = count; }
    void SetDesorptionPointCount(std::uint16_t count) override { desorptionCount = count; }
    void SetAdsorptiveName(const CStr& name) override { adsorptiveName = name; }
    void SetInstrumentType(char16_t letter) override { instrumentType = letter; }
    void AddRow(const CPressureData& row) override { rows.push_back(row); }
    std::size_t GetRowCount() const override { return rows.size(); }
    void RemoveLastRow() override
    {
        if (!rows.empty())
            rows.pop_back();
    }
};
