// The titles of the BJH and Dollimore-Heal plots are not wrapped on the
// printed page: each of their lines fits the graph. The cumulative plots
// name the direction of cumulation, too long for one line: it goes on a
// line of its own, whole.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reports/framework/CReportGraphData.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/viewer/GraphLegend.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/QtTestApp.h"

TEST(BJHPlotTitleLayout, EveryLineOfAPlotTitleFitsThePrintedGraph)
{
    test::EnsureQtApp();
    // A printer of 600 dots per inch; the graph is 7 inches wide on the page.
    const rview::CQtDeviceMetrics printer(600, 600);
    const int graphWidth = 7 * 600;
    const CReportGraphData graph;
    const SDeviceFont font = ToDeviceFont(graph.GetTitleItem()->GetFont(), printer);

    const std::unique_ptr<CBJHBaseReportType> types[] = {
        std::make_unique<CBJHAdReportType>(), std::make_unique<CBJHDesReportType>(),
        std::make_unique<CDHAdReportType>(), std::make_unique<CDHDesReportType>()};
    for (const auto& type : types) {
        for (const std::uint16_t order : {0, 1}) {
            type->cumulativeOrder = order;
            for (std::uint32_t kind = 2; kind <= 7; ++kind) {
                type->plotSettings[0].kind = kind;
                const CStr title = type->GetGraphTitle(type->GetItemType(1));
                SCOPED_TRACE(title.ToUtf8());
                const std::string text = title.ToUtf8();
                ASSERT_FALSE(text.empty());
                const bool cumulative = kind == 2 || kind == 5;
                // The direction, whole, on the second line.
                const std::string direction = cumulative ? CStr(order == 0 ? 5448 : 5459).ToUtf8() : std::string();
                const std::size_t feed = cumulative ? text.size() - direction.size() - 3 : std::string::npos;
                EXPECT_EQ(text.find('\n'), feed);
                const int lines = cumulative ? 2 : 1;
                EXPECT_EQ(LayoutGraphTitle(title, font, CStr(), font, graphWidth, printer).lines, lines);
            }
        }
    }
}
