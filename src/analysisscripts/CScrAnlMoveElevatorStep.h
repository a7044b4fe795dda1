/*
 * Declares the step that commands six elevators, as parallel arrays indexed by port from 0. The
 * same Describe text serves the detail field and the printed listing, with different separators.
 */
#pragma once
// CScrAnlMoveElevatorStep (kind 11): moves the elevators of the six analysis
// ports (lower, raise or stop each commanded one), record 15.

#include "analysisscripts/CScrAnlStep.h"

#include <array>

class CScrAnlMoveElevatorStep : public CScrAnlStep {
public:
    // These values go into the stored step and the compiled record, so renumbering them changes
    // both.
    enum EActuation : std::int32_t { kLower = 0, kRaise = 1, kStop = 2 };
    static constexpr int kPorts = 6;

    CScrAnlMoveElevatorStep() { SetDefaults(); }
    void SetDefaults() override;
    // One version byte, six ports of 2 + 4 bytes and the 2-byte wait flag: 1 + 36 + 2 = 39.
    std::uint32_t GetSize() const override { return 39; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint16_t GetKind() const override { return scrkind::kElevator; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlMoveElevatorStep>(*this); }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override { return CStr(30119); }
    CStr GetDetailText() const override { return Describe(u"\n"); }
    CStr GetReportText() const override { return Describe(u"   "); }
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

    std::array<std::uint16_t, kPorts> Move{};
    std::array<std::int32_t, kPorts> Actuation{};
    std::uint16_t WaitUntilDone = 1;

private:
    CStr Describe(const char16_t* separator) const;
};
