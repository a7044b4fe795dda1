// The wait for a running script on real widgets: after a second a modal
// progress dialog offers Cancel, and Cancel ends the script at once (its
// helper is killed); the job fails with our text and the next one runs.

#include "userreports_ui/UserReportWindows.h"

#include "support/QtTestApp.h"
#include "userreports/CUDRScript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CWaitScript : public CUDRScript {
public:
    explicit CWaitScript(const char* script)
        : CUDRScript(std::make_shared<CUDRSubReport>(), CStr(), CStr::FromUtf8(script))
    {
    }
    CStr GetDataType() const override { return CStr(u"Physisorption"); }
    bool FillParams(pywire::SValue&) override { return true; }
};

} // namespace

TEST(UDRScriptWait, CancelInTheProgressDialogEndsTheScript)
{
    test::EnsureQtApp();
    InstallUserReportWindows();
    bool sawDialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || sawDialog)
            return;
        sawDialog = true;
        // The user's click on the dialog's Cancel button.
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            button->click();
    });
    poll.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    auto job = std::make_shared<CWaitScript>("import time\ntime.sleep(30)\n");
    RunUDRJob(job);
    poll.stop();
    EXPECT_TRUE(sawDialog) << "no progress dialog came up";
    EXPECT_LT(elapsed.elapsed(), 20000) << "Cancel did not end the script";
    EXPECT_EQ(job->GetErrorText().ToUtf8(), "The report script was cancelled.\r\n");

    auto next = std::make_shared<CWaitScript>("import zul\n");
    RunUDRJob(next);
    EXPECT_TRUE(next->GetErrorText().IsEmpty()) << next->GetErrorText().ToUtf8();
    RemoveUserReportWindows();
}
