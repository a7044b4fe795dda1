#pragma once
// CScrAnlWaitStep (kind 12): holds the script until a time has passed, the
// operator has acknowledged a prompt, a gauge pressure has crossed a value
// or settled, or a degas heater has reached a temperature or settled. One
// step keeps the settings of every wait kind; `Kind` selects the one that is
// compiled and shown, so switching the kind in the editor keeps the others.
//
// Pressures and pressure slopes are in the analyzer's own units (mmHg, no
// unit conversion); heater targets in kelvin, temperature slopes in K/min.

#include "analysisscripts/CScrAnlStep.h"

class CScrAnlWaitStep : public CScrAnlStep {
public:
    enum EKind : std::uint16_t {
        kMinutes = 0, kSeconds = 1, kPromptKind = 2, kPressure = 3, kPressureTimed = 4, kPressureSlope = 5,
        kPressureSlopeTimed = 6, kHeater = 7, kHeaterTimed = 8, kTempSlope = 9, kTempSlopeTimed = 10,
    };
    // Limits of the editor fields and the quantities (base units).
    static constexpr double kMinTime = 0.01, kMaxTime = 99999.99;
    static constexpr double kMinPressure = 1.0, kMaxPressure = 900.0;
    static constexpr double kMinSlope = 0.000001, kMaxSlope = 500.0;
    static constexpr double kMinHeaterK = 293.0, kMaxHeaterK = 723.0;
    static constexpr int kPromptLength = 64;
    static constexpr std::uint16_t kLastGauge = 5, kHeaters = 12;

    CScrAnlWaitStep() { SetDefaults(); }

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 107 + Prompt.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }
    std::uint16_t GetKind() const override { return scrkind::kWait; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlWaitStep>(*this); }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override;
    CStr GetListText() const override;
    std::uint16_t GetPromptCount() const override { return 1; }
    CStr GetPromptText(std::uint16_t) const override { return Prompt; }
    bool GetWaitSeconds(double& seconds) const override;
    bool GetWaitMinutes(double& minutes) const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t promptIndex, CScrRecordSet& set) override;

    // Gauge names (empty for a value out of range) and whether the gauge is
    // one of the two vacuum gauges.
    static CStr GetGaugeName(std::uint16_t gauge);
    static bool IsVacuumGauge(std::uint16_t gauge) { return gauge == 2 || gauge == 4; }
    // Whether the indexes the kind in use sends lie in their ranges.
    bool IndexesInRange() const;

    std::uint16_t Kind = 0;
    double Seconds = 1.0;
    double Minutes = 1.0;
    double PressureTimeLimit = 1.0;
    double SlopeTimeLimit = 1.0;
    double Pressure = 760.0;
    double PressureTimed = 760.0;
    std::uint16_t Gauge = 0;
    double PressureSlope = 100.0;
    double HeaterTimeLimit = 1.0;
    double TempSlopeTimeLimit = 1.0;
    double HeaterTarget = 373.0;
    double HeaterTargetTimed = 373.0;
    std::uint16_t Heater = 1;
    double TempSlope = 100.0;
    std::uint16_t Direction = 0;
    std::uint16_t DirectionTimed = 0;
    CStr Prompt;
};
