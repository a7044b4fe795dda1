// Output pages drawn by a report window of output mode: the header band on
// every page with its running page number, body items in their placements,
// and a page whose header leaves no body refused.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "reports/viewer/ReportPages.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

// Whether the band of rows holds any pixel that is not white.
bool OutputBandHasInk(const QImage& image, int top, int bottom)
{
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST(OutputPages, EveryPageCarriesTheHeaderAndItsNumber)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    // An A4 canvas at 96 pixels per inch.
    const SDeviceRect pageRect{0, 0, 792, 1122};
    std::vector<int> counts;
    std::vector<std::unique_ptr<CReportTypeWin>> windows;
    for (std::size_t r = 0; r < doc->GetReportCount(); ++r) {
        auto win = std::make_unique<CReportTypeWin>(CReportTypeWin::kOutput);
        win->resize(800, 600);
        win->SetReport(doc->GetReportAt(r));
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(3780);
        probe.setDotsPerMeterY(3780);
        const rview::CQtDeviceMetrics device(&probe);
        counts.push_back(win->PreparePages(device, pageRect));
        windows.push_back(std::move(win));
    }
    // The isotherm's second graph runs onto a second page, as do the
    // summary's 90 rows.
    EXPECT_EQ(counts, (std::vector<int>{2, 2}));
    const std::vector<SOutputPage> pages = NumberOutputPages(counts);
    ASSERT_EQ(pages.size(), 4u);
    for (const SOutputPage& page : pages) {
        QImage image(pageRect.right + 1, pageRect.bottom + 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        const rview::CQtDeviceMetrics device(&image);
        CReportTypeWin& win = *windows[page.report];
        CReportHeaderData* header = win.GetReport()->GetHeader();
        const CStr before = GetPageCellText(*header);
        {
            QPainter painter(&image);
            win.DrawPage(painter, device, page.page, page.number - 1, page.total);
        }
        // The page cell has its own text back after the page.
        EXPECT_EQ(GetPageCellText(*header), before);
        const SReportPagePlan& plan = win.GetPagePlan();
        EXPECT_TRUE(OutputBandHasInk(image, 0, plan.layout.body.top)) << page.number;
        EXPECT_TRUE(OutputBandHasInk(image, plan.layout.body.top, image.height())) << page.number;
        EXPECT_TRUE(image.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/ReportOutputPage" +
                                                      std::to_string(page.number) + ".png")));
    }

    // A page no taller than the header leaves no body: no pages, nothing
    // drawn.
    CReportTypeWin refused(CReportTypeWin::kOutput);
    refused.SetReport(doc->GetReportAt(0));
    const rview::CQtDeviceMetrics device(96, 96);
    const int headerBottom = ItemToDeviceRect(doc->GetReportAt(0)->GetHeader()->GetRect(), 96, 96, 0).bottom;
    EXPECT_EQ(refused.PreparePages(device, {0, 0, 792, headerBottom}), 0);
    EXPECT_FALSE(refused.GetPagePlan().usable);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        refused.DrawPage(painter, device, 0, 0, 1);
    }
    EXPECT_FALSE(OutputBandHasInk(image, 0, 100));
}
