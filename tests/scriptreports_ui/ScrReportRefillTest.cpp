// A report window refilled in place: a live run adds rows to a table of
// the shown document and the viewer's refill lays the report out again, so
// the table's window grows with it.

#include "support/QtTestApp.h"

#include "datafiles/CReportDest.h"
#include "platform/ui/Windows.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/ViewerUiFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrReportRefill, TheViewerLaysOutTheGrownTableAgain)
{
    test::EnsureQtApp();
    viewerui_test::CInstalledReportViewer installed;
    auto document = std::make_shared<CReportModel>();
    document->SetTitle(u"Live run"_s);
    CReportTypeData* report = document->AddReportTypeData(u"Leak rate - 1"_s);
    CReportOptionsTable table(report, u"Statistics"_s, 75, 775, *document);
    table.AddRow(u"Mean:"_s, u"1.20 mmHg"_s);
    CReportDest screen;
    screen.SetDestination(kDestScreen);
    std::shared_ptr<IReportViewer> viewer = SendReportToDestination(document, screen, nullptr, 0);
    auto* qt = dynamic_cast<CQtReportViewer*>(viewer.get());
    ASSERT_NE(qt, nullptr);
    CReportFrameWin* frame = qt->GetFrame();
    ASSERT_NE(frame, nullptr);
    ui::ProcessEvents();
    CReportTypeWin* body = frame->GetView()->GetPane()->GetBodyWindow();
    ASSERT_NE(body, nullptr);
    CReportItemWin* window = body->WindowOfItem(table.GetTable());
    ASSERT_NE(window, nullptr);
    const int before = window->height();

    for (int i = 0; i < 20; ++i)
        table.AddRow(u"Maximum:"_s, u"1.44 mmHg"_s);
    viewer->Refill();
    ui::ProcessEvents();
    EXPECT_GT(window->height(), before) << "the table's window follows its rows";
    delete frame;
}

} // namespace
