// An SPC control chart drawn as the report window draws it, its legend
// shown: the legend names the charted variable, not the curve's title.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <string>
#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/GraphPainter.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "spc/SpcTestSupport.h"
#include "support/QtTestApp.h"

TEST(SpcChartPicture, TheLegendNamesTheChartedVariable)
{
    test::EnsureQtApp();
    constexpr std::int64_t kDay = 86400;
    auto options = spctest::MakeOptions();
    options->GetVarList().AddId(108);
    // Samples A to D fall on days 10 to 13 with the values 100, 105, 110 and 115, so the points
    // differ in both date and value.
    for (int i = 0; i < 4; ++i)
        options->GetSeries().InsertByName(spctest::Sample(std::u16string(1, static_cast<char16_t>(u'A' + i)),
                                                          (10 + i) * kDay, {{108, 100.0 + 5.0 * i}}));
    options->GetSeries().Rebuild();
    options->SetRecalculate(0);
    CSPCGraphSet& chart = spctest::Chart(*options, 1);
    chart.calculation = CSPCGraphSet::kControl;
    chart.order = NSPC::kDate;
    // Only the first graph plots a variable, so only control[0] is set up and a single legend
    // title is expected at the end.
    chart.yIds = {108, 0, 0};
    chart.control[0].centerKind = CSPCControlData::kMeanCenter;
    chart.control[0].limitKind = CSPCControlData::kSigmaLimits;
    options->AddSelectedReport(3001);
    CReportModel model;
    ASSERT_EQ(options->GenerateReports(model), 1u);
    CReportTypeData& report = *model.GetReportAt(0);
    CReportGraphData* graph = nullptr;
    // The graph's place among the report's items is not assumed: the first item that casts to
    // CReportGraphData ends the search.
    for (std::size_t i = 0; i < report.GetItemList().GetCount() && !graph; ++i)
        graph = dynamic_cast<CReportGraphData*>(report.GetItemList().GetAt(i));
    ASSERT_NE(graph, nullptr);
    graph->SetLegendStyle(2);

    QImage image(720, 520, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dots per inch (3780 * 0.0254 = 96.01), fixed here so the
    // picture's scale does not follow the screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    const CPaintDeviceMetrics metrics(&image);
    CGraphPainter painter(graph);
    painter.DrawInto(p, metrics, {0, 0, image.width(), image.height()});
    // Painting has to end before the image is saved.
    p.end();
    image.save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_control_chart_legend.png"));
    std::vector<CStr> titles;
    for (const SLegendEntry& e : painter.GetLegendEntries())
        titles.push_back(e.title);
    // The whole list is compared, so an extra entry fails the test just as a wrong title does.
    EXPECT_EQ(titles, (std::vector<CStr>{CGasLibSPCVariable(108).GetLabel(2)}));
}
