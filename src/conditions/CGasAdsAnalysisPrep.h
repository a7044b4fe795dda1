#pragma once
// Preparation options: how the sample is prepared on the analysis port
// before the isotherm: evacuation (mode, rate, pressure, time, vacuum set
// point or level), an optional timed step, the preparation backfill with its
// own gas (an adsorptive part of the analysis conditions), an optional
// heating step with its degas step table, and the elevator operation.
//
// Stored form (version 6): u16 evacuation mode, rate, pressure, time; u16
// step flag, u16 step value; u16 third flag (from 3); vacuum set point (from
// 2); vacuum level (from 6); alternate evacuation rate (from 4); from 5: u16
// backfill flag, u16 heating flag, heating target, ramp rate, hold pressure,
// the degas step table's record, u32 elevator operation.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"

#include <array>
#include <cstdint>
#include <functional>

// The heating program of the preparation: up to five steps, each a target
// temperature, four ramp rates (one per heater kind) and a hold time. The
// record form is that of the degas conditions' step table (version 3: u16
// step count, then each step's record, version 5: five doubles and a u16);
// the heater kind is not stored (the preparation uses kind 3).
class CPrepDegasTable : public CDataContainer {
public:
    static constexpr std::uint16_t kMaxSteps = 5;
    struct SStep {
        double targetTemperature = 30.0;
        std::array<double, 4> rampRates{10.0, 10.0, 10.0, 10.0};
        std::uint16_t holdTime = 10;
    };

    CPrepDegasTable() = default;
    void SetDefaults() override { m_count = 0; }
    std::uint32_t GetSize() const override { return 3u + 43u * m_count; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    std::uint16_t GetCount() const { return m_count; }
    const SStep& GetStep(std::uint16_t i) const { return m_steps[i < kMaxSteps ? i : 0]; }
    SStep& GetStep(std::uint16_t i) { return m_steps[i < kMaxSteps ? i : 0]; }
    bool Append(const SStep& step);
    // Inserts before step `at` (at most the count); refused when full.
    bool Insert(const SStep& step, std::uint16_t at);
    // Removes step `at`; refused past the last step.
    bool Remove(std::uint16_t at);
    void Clear() { m_count = 0; }
    // The step table of the report: step number, target temperature, ramp
    // rate of heater kind 3, hold time.
    void AddReportTable(SReportTables& out, const CStr& title) const;

private:
    std::uint16_t m_count = 0;
    std::array<SStep, kMaxSteps> m_steps{};
};

class CGasAdsAnalysisPrep : public CDataContainer, public CLinkSubsetOptions {
public:
    enum EElevatorOperation : std::uint32_t { kElevatorNone = 0, kElevatorOne = 1, kElevatorTwo = 2 };

    // backfillGasName gives the name of the preparation-backfill adsorptive.
    CGasAdsAnalysisPrep(CCoordSubset* owner, std::function<CStr()> backfillGasName = {})
        : CLinkSubsetOptions(owner), m_backfillGasName(std::move(backfillGasName))
    {
        SetDefaults();
    }
    CGasAdsAnalysisPrep& operator=(const CGasAdsAnalysisPrep& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 89 + degasSteps.GetSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 6; }

    void AddReportLines(SReportTables& out, bool listing) const;

    std::uint16_t evacuationMode = 0;
    double evacuationRate = 5.0;
    double evacuationPressure = 5.0;
    double evacuationTime = 0.1;
    std::uint16_t step = 0;
    std::uint16_t stepValue = 120;
    DVacSet vacuumSetPoint;
    DVacuumLevel vacuumLevel;
    std::uint16_t thirdFlag = 0;
    double alternateEvacuationRate = 300.0;
    std::uint16_t backfill = 1;
    std::uint16_t heating = 0;
    double heatingTarget = 30.0;
    DHeatingMantleRampRate heatingRampRate;
    double heatingHoldPressure = 100.0;
    CPrepDegasTable degasSteps;
    std::uint32_t elevatorOperation = kElevatorNone;

private:
    void SetHeatingDefaults();
    std::function<CStr()> m_backfillGasName;
};
