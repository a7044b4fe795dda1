// The live graph's options dialog, a real dialog offscreen: the starting
// choice on its buttons, the choice taken on OK, and the thermal-
// transpiration box hidden (and its flag left alone) when the samples'
// options do not allow the correction.

#include "support/QtTestApp.h"

#include "analysis_ui/CLiveGraphOptionsDlg.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveGraphOptionsDlg, ShowsTheChoiceTakesItOnOkAndHidesTheCorrectionWhenNotAllowed)
{
    test::EnsureQtApp();
    CLiveGraphOptionsDlg::RegisterTemplate();
    struct SCase {
        bool available;
        bool correctionShown;
        bool correctionAfter;
    };
    for (const SCase& c : {SCase{true, true, true}, SCase{false, false, false}}) {
        SCOPED_TRACE(c.available);
        auto* dialog = new CLiveGraphOptionsDlg(nullptr, SLiveGraphOptions{true, true, false}, c.available);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        ASSERT_NE(w, nullptr);
        using D = CLiveGraphOptionsDlg;
        EXPECT_EQ(w->FindControl(D::kRelative)->GetCheck(), 1);
        EXPECT_EQ(w->FindControl(D::kAbsolute)->GetCheck(), 0);
        EXPECT_EQ(w->FindControl(D::kLinear)->GetCheck(), 1);
        EXPECT_EQ(w->FindControl(D::kThermTrans)->IsVisible(), c.correctionShown);
        // The user picks absolute pressure, a logarithmic axis and the
        // correction (a hidden box cannot be ticked: its flag stays).
        w->FindControl(D::kAbsolute)->SetCheck(1);
        w->FindControl(D::kRelative)->SetCheck(0);
        w->FindControl(D::kLogarithmic)->SetCheck(1);
        w->FindControl(D::kLinear)->SetCheck(0);
        w->FindControl(D::kThermTrans)->SetCheck(1);
        ASSERT_TRUE(dialog->CanAccept());
        EXPECT_EQ(dialog->GetOptions(), (SLiveGraphOptions{false, false, c.correctionAfter}));
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }
}

} // namespace
