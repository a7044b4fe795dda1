// The question before a scheduled test that needs confirmation, as a real
// dialog: OK runs the test; nobody answering ends it as "skip" when its
// one-shot timer runs out.

#include "support/QtTestApp.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "servicetests_ui/CSchedSkipOrRunDlg.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SchedSkipOrRunDlg, OkRunsAndNoAnswerSkipsWhenItsTimeIsUp)
{
    test::EnsureQtApp();
    CSchedSkipOrRunDlg::RegisterTemplate();
    // The user answers OK before the (long) time-out.
    bool sawMessage = false;
    QTimer::singleShot(50, [&]() {
        CSchedSkipOrRunDlg* dialog = CSchedSkipOrRunDlg::Current();
        ASSERT_NE(dialog, nullptr);
        ui::IControl* text = dialog->GetWnd()->FindControl(CSchedSkipOrRunDlg::kMessage);
        sawMessage = text && text->GetText() == u"Run LEAK.SVT?"_s;
        dialog->GetWnd()->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(CSchedSkipOrRunDlg::Ask(u"Run LEAK.SVT?"_s, 15u * 60000u));
    EXPECT_TRUE(sawMessage);
    EXPECT_EQ(CSchedSkipOrRunDlg::Current(), nullptr);

    // Nobody there: the timer ends the question as Cancel.
    EXPECT_FALSE(CSchedSkipOrRunDlg::Ask(u"Run SEAL.SVT?"_s, 100));
    EXPECT_EQ(CSchedSkipOrRunDlg::Current(), nullptr);
}

} // namespace
