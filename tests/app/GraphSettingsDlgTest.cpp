// The graph settings dialog over real widgets (offscreen).
#include "app/CDefaults.h"
#include "app/CGraphSettingsDlg.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the same three clicks twice, ended by Cancel and then by OK, and compares the defaults
// afterwards. Cancel goes first, so no accepted change precedes it.
TEST(GraphSettingsDlg, OkCopiesTheBoxesAndStylesBackCancelKeepsThem)
{
    test::EnsureQtApp();
    const std::string path = os::GetSettingsFile().Path();
    os::RemoveFile(path);
    // The starting values make each click visible: horizontal flag 0 is on, vertical flag 3 is off
    // and the major style is 0.
    test::WriteFileBytes(path, "[private]\nGridHorz=1 0 1 0\nGridVert=0 0 0 0\nGridLineStyle=0 1\n");
    os::GetSettingsFile().Reload();
    for (bool ok : {false, true}) {
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsValid());
        RegisterGraphSettingsTemplate();
        CGraphSettingsDlg dialog(nullptr, defaults);
        // RunModal blocks, so the clicks are queued beforehand and run from the dialog's event
        // loop. The captured locals stay alive until RunModal returns.
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->FindControl(CGraphSettingsDlg::kHorzIds[0])->GetCheck() != 0);
            w->FindControl(CGraphSettingsDlg::kHorzIds[0])->Click();    // major lines, scaled axes: off
            w->FindControl(CGraphSettingsDlg::kVertIds[3])->Click();    // minor lines, other axes: on
            w->FindControl(CGraphSettingsDlg::kMajorSolid + 1)->Click(); // major lines dotted
            w->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(dialog.RunModal(), ok);
        EXPECT_EQ(defaults.GetHorzFlag(0), ok ? 0 : 1);
        EXPECT_EQ(defaults.GetVertFlag(3), ok ? 1 : 0);
        EXPECT_EQ(defaults.GetMajorStyle(), ok ? 1 : 0);
        // No click touches the minor style, so it stays 1 either way.
        EXPECT_EQ(defaults.GetMinorStyle(), 1);
    }
    ui::ProcessEvents();
}

} // namespace
