// The unit's configuration dialog on the analyzer variant with fewer ports
// (option switch 16): in service mode it shows ports 3 to 6 (the names of
// the auxiliary units on ports 3 and 4 and on 5 and 6, each with its
// label), greyed beyond the unit's port count, and it never shows the
// option B row; outside service mode the ports stay hidden.

#include "support/QtTestApp.h"

#include "instrument/InstrumentTestSupport.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument_ui/CInstConfigDialog.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <map>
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

// What the dialog shows of the unit: the caption with the unit's title, the
// serial, the program's name, options A, D and B as yes or no, and the line
// that names the port layout, chosen by the port count and options B, C, E.
TEST(InstConfigDialog, ShowsTheUnitsSerialProgramOptionsAndPortLayout)
{
    test::EnsureQtApp();
    insttest::SetUnit(1, "DEM001");
    const struct {
        int ports;
        bool a, d, b, c, e;
        int layout; // 0: no line
    } cases[] = {
        {6, true, false, false, false, true, 30082},  {6, false, true, true, false, true, 0},
        {6, false, false, false, true, true, 0},      {6, false, false, true, false, false, 30082},
        {4, false, false, true, false, true, 30081},  {4, false, false, false, true, true, 30081},
        {4, false, false, false, true, false, 30080}, {2, false, false, false, false, true, 30080},
    };
    const CStr yes(1480), no(1481);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ports << " ports, A" << c.a << " D" << c.d << " B" << c.b << " C" << c.c
                                        << " E" << c.e);
        if (c.ports < 6)
            SetOptionKey(16);
        auto config = std::make_shared<CInstConfig5130>(1);
        config->SetNumPorts(c.ports);
        config->SetOptionA(c.a);
        config->SetOptionD(c.d);
        config->SetOptionB(c.b);
        config->SetOptionC(c.c);
        config->SetOptionE(c.e);
        std::map<unsigned, CStr> shown;
        CStr caption;
        CInstConfigDialog dialog(nullptr, *config);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            if (!w)
                return;
            caption = w->GetTitle();
            for (unsigned id :
                 {CInstConfigDialog::kSerial, CInstConfigDialog::kProgram, CInstConfigDialog::kOptionA,
                  CInstConfigDialog::kOptionD, CInstConfigDialog::kOptionB, CInstConfigDialog::kPortLayout})
                if (ui::IControl* control = w->FindControl(id))
                    shown[id] = control->GetText();
            w->FindControl(ui::kIdCancel)->Click();
        });
        dialog.RunModal();
        ClearOptionKey(16);
        EXPECT_EQ(caption, (FormatFromResource(30002) % config->GetTitle()).Str());
        EXPECT_EQ(shown[CInstConfigDialog::kSerial], CStr(u"DEM001"));
        EXPECT_EQ(shown[CInstConfigDialog::kProgram], config->GetApplicationName());
        EXPECT_FALSE(config->GetApplicationName().IsEmpty());
        EXPECT_EQ(shown[CInstConfigDialog::kOptionA], c.a ? yes : no);
        EXPECT_EQ(shown[CInstConfigDialog::kOptionD], c.d ? yes : no);
        EXPECT_EQ(shown[CInstConfigDialog::kOptionB], c.b ? yes : no);
        EXPECT_EQ(shown[CInstConfigDialog::kPortLayout], c.layout ? CStr(c.layout) : CStr());
    }
    insttest::ResetUnits();
}

} // namespace
