/*
 * Declares a step holding one settings entry per degas port and a single wait flag for all of
 * them. The detail and report texts share one private builder and differ only in the separator and
 * the leading kind name.
 */
#pragma once
// CScrAnlSetDegasTempStep (kind 10): sets the heaters of the twelve degas
// ports (target in kelvin, rate in K/min), record 13. Not offered on the
// analyzer variant of option switch 16.

#include "analysisscripts/CScrAnlStep.h"

#include <array>

class CScrAnlSetDegasTempStep : public CScrAnlStep {
public:
    static constexpr int kPorts = 12;
    static constexpr double kMinTargetK = 293.0, kMaxTargetK = 723.0, kDefaultTargetK = 373.0;
    static constexpr double kMinRate = 0.1, kMaxRate = 10.0, kDefaultRate = 5.0;

    // A fresh entry is selected and heating, so SetDefaults, which fills the array with such
    // entries, yields a step that heats every port to 373 K at 5 K/min.
    struct SPort {
        std::uint16_t Selected = 1;
        std::uint16_t HeatOn = 1;
        double Target = kDefaultTargetK;
        double Rate = kDefaultRate;
    };

    CScrAnlSetDegasTempStep() { SetDefaults(); }
    void SetDefaults() override;
    // Version byte, 12 ports of 20 bytes and the 2-byte wait flag: 1 + 240 + 2 = 243. It must
    // follow kPorts and the fields of SPort.
    std::uint32_t GetSize() const override { return 243; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint16_t GetKind() const override { return scrkind::kDegasTemp; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlSetDegasTempStep>(*this); }
    bool HasEditor() const override { return !IsScrDegasVariant(); }
    bool CanInsertAt(const CScrStepArray&, std::size_t) const override { return !IsScrDegasVariant(); }
    CStr GetKindName() const override { return CStr(30116); }
    CStr GetDetailText() const override { return Describe(u"\n"); }
    CStr GetReportText() const override { return GetKindName() + u": " + Describe(u"   "); }
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

    std::array<SPort, kPorts> Ports{};
    std::uint16_t WaitUntilDone = 1;

private:
    CStr Describe(const char16_t* separator) const;
};
