#pragma once
// Stand-ins of the unit functions whose subsystems are not in this version
// yet: the analyses (standard, high, krypton, micropore), the evacuation and
// the service tests. Each binds the function's menu command as its own
// controller would, has no window, and answers the command with a message
// that says the function is not available yet (or, for an analysis kind the
// analyzer lacks the hardware option of, that it needs that option). The
// subsystems replace them in `CInstrumentSystem5130::BuildComponents`.

#include "instrument/CInstrumentControllerBase.h"

#include <memory>
#include <vector>

class CInstConfig5130;

class CStandInController : public CInstrumentControllerBase {
public:
    // greyed: the menu item stays in the menu, greyed (an analysis kind the
    // analyzer lacks the option of); the command still explains.
    CStandInController(std::shared_ptr<CInstConfigBase> config, const SInstrumentWindowDesc& kind, int messageText,
                       bool greyed = false);

    IInstrumentFrame* CreateFrame() override { return nullptr; }
    void UpdateMenuItem(unsigned commandId) override { EnableCommand(!m_greyed); }
    // Shows the message (an error box); the command counts as handled.
    int OnCommand(zEvent* event) override;
    int GetMessageText() const { return m_messageText; }

private:
    int m_messageText;
    bool m_greyed;
};

// The stand-ins of a unit in the order its builder makes the real ones:
// the service tests (user diagnostics, analysis, and degas when the unit
// has a degas script channel), the analysis kinds 0 to 3 (kind 2 without
// option A and kind 3 without option B or C are greyed in the menu and say
// they need it), and last the
// evacuation. With analysesBuilt the analysis kinds the unit has come from
// the analysis library and get no stand-in; with serviceTestsBuilt the
// service tests come from the service-test library.
std::vector<std::shared_ptr<CStandInController>> MakeStandInControllers(
    const std::shared_ptr<CInstConfig5130>& config, bool hasDegasScript, bool analysesBuilt = false,
    bool serviceTestsBuilt = false);
