#pragma once
// The two servo steps: CScrAnlAnalysisSetServoStep (kind 7, record 7) and
// CScrAnlDegasSetServoStep (kind 6, record 9) set the analysis or the degas
// servo valve to a pressure target (mmHg, no unit conversion) with a
// maximum rate and a time in minutes. The degas kind does not exist on the
// analyzer variant of option switch 16.

#include "analysisscripts/CScrAnlStep.h"

// Limits shared by both servo steps and their editors.
struct SScrServoLimits {
    static constexpr double kMinTarget = 0.0, kMaxTarget = 1100.0, kDefaultTarget = 760.0;
    static constexpr double kMinRate = 0.001, kMaxRate = 50.0, kDefaultRate = 10.0;
    static constexpr double kMinTime = 0.01, kMaxTime = 99999.99;
};

class CScrAnlAnalysisSetServoStep : public CScrAnlStep {
public:
    CScrAnlAnalysisSetServoStep() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 31; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    std::uint16_t GetKind() const override { return scrkind::kAnalysisServo; }
    std::unique_ptr<CScrAnlStep> Clone() const override
    {
        return std::make_unique<CScrAnlAnalysisSetServoStep>(*this);
    }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override { return CStr(30108); }
    CStr GetDetailText() const override;
    CStr GetReportText() const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

    std::uint16_t OptionFlag = 1;
    std::uint16_t Enabled = 1;
    std::uint16_t Evacuate = 0;
    double Target = SScrServoLimits::kDefaultTarget;
    double MaxRate = SScrServoLimits::kDefaultRate;
    double Time = 1.0; // minutes
};

class CScrAnlDegasSetServoStep : public CScrAnlStep {
public:
    CScrAnlDegasSetServoStep() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 27; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    std::uint16_t GetKind() const override { return scrkind::kDegasServo; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlDegasSetServoStep>(*this); }
    bool HasEditor() const override { return !IsScrDegasVariant(); }
    bool CanInsertAt(const CScrStepArray&, std::size_t) const override { return !IsScrDegasVariant(); }
    CStr GetKindName() const override { return CStr(30104); }
    CStr GetDetailText() const override;
    CStr GetReportText() const override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

    std::uint16_t Enabled = 1;
    double Target = SScrServoLimits::kDefaultTarget;
    double MaxRate = SScrServoLimits::kDefaultRate;
    double Time = 1.0; // minutes
};
