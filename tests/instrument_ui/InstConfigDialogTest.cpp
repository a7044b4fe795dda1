// The unit's configuration dialog on the analyzer variant with fewer ports
// (option switch 16): in service mode it shows ports 3 to 6 (the names of
// the auxiliary units on ports 3 and 4 and on 5 and 6, each with its
// label), greyed beyond the unit's port count, and it never shows the
// option B row; outside service mode the ports stay hidden.

#include "support/QtTestApp.h"

#include "instrument/InstrumentTestSupport.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument_ui/CInstConfigDialog.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// "v" visible and enabled, "g" visible and greyed, "-" hidden: ports 3 to 6,
// then the option B row.
std::string Shown(int ports, bool serviceMode)
{
    SetOptionKey(16);
    if (serviceMode)
        SetOptionKey(kServiceModeOptionKey);
    auto config = std::make_shared<CInstConfig5130>(1);
    config->SetNumPorts(ports);
    std::string shown;
    CInstConfigDialog dialog(nullptr, *config);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        if (!w)
            return;
        for (unsigned id : {CInstConfigDialog::kPort3, CInstConfigDialog::kPort4, CInstConfigDialog::kPort5,
                            CInstConfigDialog::kPort6, CInstConfigDialog::kOptionB}) {
            ui::IControl* c = w->FindControl(id);
            shown += !c || !c->IsVisible() ? '-' : c->IsEnabled() ? 'v' : 'g';
        }
        w->FindControl(ui::kIdCancel)->Click();
    });
    dialog.RunModal();
    ClearOptionKey(kServiceModeOptionKey);
    ClearOptionKey(16);
    return shown;
}

TEST(InstConfigDialog, ServiceModeShowsWhichOfPortsThreeToSixTheUnitHas)
{
    test::EnsureQtApp();
    insttest::SetUnit(1, "DEM001");
    EXPECT_EQ(Shown(4, true), "vvgg-") << "ports 3 and 4 of four";
    EXPECT_EQ(Shown(2, true), "gggg-");
    EXPECT_EQ(Shown(6, true), "vvvv-");
    EXPECT_EQ(Shown(4, false), "-----") << "only in service mode";
    insttest::ResetUnits();
}

} // namespace
