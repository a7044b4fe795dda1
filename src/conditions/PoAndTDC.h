#pragma once
// Saturation pressure and temperature options: where the Po of the analysis
// gas and the bath temperature come from (PoEnum, TempEnum), the entered
// values, the Po measurement interval, the ambient temperature, and the gas
// whose measured saturation pressure can give the bath temperature (the
// Psat gas: name, description, saturation-pressure list, manifold
// pressure). The Psat gas's full adsorptive part belongs to the analysis
// conditions; these options only point to it.
//
// Stored form (version 9): u16 Po type, u16 temperature type, Po interval,
// entered Po, entered temperature, sample Po, ambient temperature
// (doubles), the Psat gas's name and description (text records), its
// saturation-pressure list record, its manifold pressure and the Po used
// while the temperature is calculated (doubles). 61 bytes plus the texts
// and the list.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CPsatVsTDC.h"

#include <cstdint>
#include <functional>

// How Po is obtained.
enum PoEnum : std::uint16_t {
    PoEntered = 0,
    PoMeasureInterval = 1,
    PoCalculateFromPsat = 2,
    PoMeasurePort3 = 3,
    PoMeasureSample = 4,
    PoMeasureEach = 5,
    PoMeasureAndAdjust = 6,
    PoCalculateFromT = 7,
    PoMeasureOverSource = 8,
};

// How the bath temperature is obtained.
enum TempEnum : std::uint16_t { TempEntered = 0, TempCalculatedFromPo = 1 };

class PoAndTDC : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint8_t kVersion = 9;

    // psatDescription gives the description of the Psat gas's adsorptive
    // part (shown in the report for Po type 2).
    PoAndTDC(CCoordSubset* owner, std::function<CStr()> psatDescription = {});
    PoAndTDC& operator=(const PoAndTDC& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    // The field that holds Po for the current types: calcTempPo while the
    // temperature is calculated from a measured Po (types 1, 2, 3, 5, 6,
    // 8), samplePo for type 4, else enteredPo.
    DPoPress& GetPoValue();
    const DPoPress& GetPoValue() const;
    void SetPoValue(double po) { GetPoValue() = po; }
    bool IsCalculatedTemperaturePo() const;
    // The stored ambient temperature under field flag 1051, else 298 K.
    double GetAmbientTemperature() const;
    // An absolute-pressure analysis has an entered Po.
    void ForceEnteredPo(bool force);

    // The combined choice of the editors for a temperature type and a Po type.
    static std::uint16_t GetPoSelection(std::uint16_t temperatureType, std::uint16_t poType);
    // The caption of a combined choice, fed with the Po symbol.
    static CStr FormatPoLabel(std::uint16_t choice, bool collected);

    void AddReportTables(SReportTables& out, bool listing) const;

    std::uint16_t PoType = PoEntered;
    std::uint16_t temperatureType = TempEntered;
    DPoMeasurementInterval poInterval;
    DPoPress enteredPo;
    DBathTemp enteredTemperature;
    DPoPress samplePo;
    DAmbientTemperature ambientTemperature;
    CStr psatGasName;
    CStr psatGasDescription;
    CPsatVsTDC psatGasPsatVsT;
    double psatGasManifoldPressure = 900.0;
    DPoPress calcTempPo;

private:
    std::function<CStr()> m_psatDescription;
};

// The current text of the Po symbol unit.
CStr PoSymbolText();
