// The options listings of the Freundlich, Temkin and f-plot report types:
// the Freundlich and Temkin listings give the pressure range the line is
// fitted to and the results table's switches beside the entered values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

namespace {

// Checks which rows three report types list for their options, by setting switches on a type,
// letting it add its table to an empty report and reading the labels back. FirstTableLabels takes
// the first item of the report and returns the texts of its column 0 in row order. If that item is
// not a table it returns an empty list, so the comparison fails instead of a null pointer being
// used. Each block builds its own model, report and type, so item 0 is always the table of the
// type under test.
std::vector<std::string> FirstTableLabels(CReportTypeData& report)
{
    std::vector<std::string> labels;
    auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0));
    if (table)
        for (const CStr& s : table->GetColumn(0)->bound->Texts())
            labels.push_back(s.ToUtf8());
    return labels;
}

TEST(SurfaceAreaListings, RowsFollowTheSwitches)
{
    CExportOptions withLabels;
    withLabels.flag1 = 1;
    // Expected labels are looked up by text number, so a reworded text does not break the test,
    // but a row added, dropped or moved does.
    const auto text = [](int n) { return CStr(n).ToUtf8(); };
    {
        CReportModel model;
        CReportTypeData report;
        CFreundlichReportType type;
        type.UseCapacity() = 1;
        type.AddOptionsTable(&report, &model, &withLabels, nullptr);
        // The last seven labels, from 8013 to 7102, are the same ones that end the Temkin listing
        // below.
        EXPECT_EQ(FirstTableLabels(report),
                  (std::vector<std::string>{text(7232), text(7233), text(8013), text(57206), text(57207), text(57208),
                                            text(7100), text(7101), text(7102)}));
        EXPECT_EQ(report.GetItemList().GetCount(), 2u); // plus the log plot's settings
    }
    {
        CReportModel model;
        CReportTypeData report;
        CTemkinReportType type;
        type.UseEnteredHeat() = 1;
        type.ShowIsothermPlot() = 1;
        type.AddOptionsTable(&report, &model, &withLabels, nullptr);
        EXPECT_EQ(FirstTableLabels(report),
                  (std::vector<std::string>{text(7275), text(7277), text(7280), text(8013), text(57206), text(57207),
                                            text(57208), text(7100), text(7101), text(7102)}));
        // The count is the table plus one item per plot; the isotherm plot switched on above makes
        // it three.
        EXPECT_EQ(report.GetItemList().GetCount(), 3u); // both plots' settings
    }
    {
        CReportModel model;
        CReportTypeData report;
        CFPlotReportType type;
        type.PlotSettings().yAuto = 0;
        type.AddOptionsTable(&report, &model, &withLabels, nullptr);
        // The whole list is compared, so the order of the rows counts as well as their presence.
        EXPECT_EQ(FirstTableLabels(report), (std::vector<std::string>{text(7348), text(7323), text(7324), text(6380),
                                                                      text(6376), text(6377), text(6382)}));
    }
}

} // namespace
