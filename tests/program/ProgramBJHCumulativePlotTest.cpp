// The BJH cumulative pore-volume plot read as a specialist reads it, in both
// directions of cumulation: the synthetic sample opened with File > Open,
// the BJH adsorption report ticked on its Report Options page, its tabular
// report and cumulative plot switched on, then the sample frame's Report
// button in the default units (nm). Cumulated from the largest pores the whole volume stands at
// the smallest boundary the table prints; cumulated from the smallest pores
// it stands at the largest one, and at every boundary the curve holds the
// sum of the table's incremental volumes on the side it cumulates from.
// An imported distribution overlaid on that plot follows the same rule.
// Pictures: program_bjh_cumulative_from_largest.png and
// program_bjh_cumulative_from_smallest.png (the report frame on the plot).

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "calc/CImportedPoreDataSet.h"
#include "forms/CKVButtonField.h"
#include "foundation/CStr.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "sample/CGasAdsSample.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Named: the program suite builds several test files as one unit.
namespace bjhcumulative {

// The numbers of a table column whose heading starts with the text given.
std::vector<double> ColumnNumbers(CReportTypeData& report, const std::string& heading)
{
    for (const auto& node : report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (!table)
            continue;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            if (column->heading.ToUtf8().rfind(heading, 0) != 0)
                continue;
            std::vector<double> values;
            for (std::size_t row = 0; row < column->GetRowCount(); ++row) {
                std::string digits;
                for (char ch : column->GetCellText(row).ToUtf8())
                    if (ch != ',')
                        digits += ch;
                values.push_back(std::strtod(digits.c_str(), nullptr));
            }
            return values;
        }
    }
    return {};
}

// The "low - high" cells of the pore-diameter range column, as numbers.
std::vector<std::pair<double, double>> Ranges(CReportTypeData& report)
{
    std::vector<std::pair<double, double>> ranges;
    for (const auto& node : report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (!table || table->GetColumnCount() < 3)
            continue;
        STableColumnInfo* column = table->GetColumn(0);
        for (std::size_t row = 0; row < column->GetRowCount(); ++row) {
            const std::string cell = column->GetCellText(row).ToUtf8();
            const std::size_t dash = cell.find(" - ");
            if (dash != std::string::npos)
                ranges.emplace_back(std::strtod(cell.c_str(), nullptr), std::strtod(cell.c_str() + dash + 3, nullptr));
        }
    }
    return ranges;
}

// File > Open of the synthetic sample with BJH adsorption ticked on its
// Report Options page: the sample's report options, and its frame.
CSampleReportOptions* OpenWithBJHTicked(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop,
                                        CDocFrame*& docFrame)
{
    std::string samplePath;
    docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
    if (docFrame == nullptr) {
        ADD_FAILURE() << "File > Open did not open the sample";
        return nullptr;
    }
    CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
    if (page == nullptr || !progtest::TickReports(*page, {ReportID::kBJHAdsorption})) {
        ADD_FAILURE() << "BJH adsorption could not be ticked on the Report Options page";
        return nullptr;
    }
    auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
    return sample != nullptr ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
}

} // namespace bjhcumulative

TEST(ProgramBJHCumulativePlot, TheWholeVolumeStandsAtTheEndItIsCumulatedTowards)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CDocFrame* docFrame = nullptr;
        CSampleReportOptions* sampleOptions = bjhcumulative::OpenWithBJHTicked(answers, loop, docFrame);
        ASSERT_NE(sampleOptions, nullptr);
        auto* bjh = dynamic_cast<CBJHBaseReportType*>(
            sampleOptions->GetOptions().GetReportList().FindReport(ReportID::kBJHAdsorption));
        ASSERT_NE(bjh, nullptr);

        for (const std::uint16_t order : {0, 1}) {
            SCOPED_TRACE(order == 0 ? "from the largest pores" : "from the smallest pores");
            // As the BJH editor leaves them: the table with its default
            // columns and plot 1, the cumulative pore volume, alone.
            for (std::size_t i = 0; i < bjh->itemSwitches.size(); ++i)
                bjh->itemSwitches[i] = i <= 1 ? 1 : 0;
            bjh->plotSettings[0].kind = 2;
            bjh->plotSettings[0].overlay = 0;
            bjh->cumulativeOrder = order;
            // The sample frame's Report button reports the options as they
            // stand in the open sample.
            const std::size_t open = GetOpenReportFrames().size();
            ASSERT_NE(docFrame->GetReportButton(), nullptr);
            docFrame->GetReportButton()->OnClicked();
            progtest::Settle(loop, 10);
            ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "the Report button opened no report frame";
            CReportFrameWin* shown = GetOpenReportFrames().back();
            CReportModel& document = *shown->GetDocument();
            CReportTypeData* table = nullptr;
            CReportTypeData* plot = nullptr;
            CReportGraphData* graph = nullptr;
            std::string names;
            for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
                CReportTypeData* report = document.GetReportAt(r);
                const std::string name = report->GetName().ToUtf8();
                names += "\n  " + name;
                if (name.rfind("BJH Adsorption", 0) != 0)
                    continue;
                CReportGraphData* drawn = nullptr;
                for (const auto& node : report->GetItemList().Nodes())
                    if (auto* g = dynamic_cast<CReportGraphData*>(node.element))
                        drawn = g;
                if (drawn) {
                    plot = report;
                    graph = drawn;
                } else if (!bjhcumulative::Ranges(*report).empty()) {
                    table = report;
                }
            }
            ASSERT_NE(table, nullptr) << names;
            ASSERT_NE(graph, nullptr) << names;

            // The table as printed (nm, cm³/g): each row's range and volume.
            const std::vector<std::pair<double, double>> ranges = bjhcumulative::Ranges(*table);
            const std::vector<double> increments = bjhcumulative::ColumnNumbers(*table, "Incremental Pore Volume");
            ASSERT_GE(ranges.size(), 3u);
            ASSERT_EQ(increments.size(), ranges.size());
            double total = 0.0;
            for (double v : increments)
                total += v;

            const CRSGraphCurveData* curve = graph->GetCurveAt(0);
            ASSERT_NE(curve, nullptr);
            const std::vector<double>& xs = curve->slots[0].bound->Values();
            const std::vector<double>& ys = curve->slots[1].bound->Values();
            ASSERT_EQ(xs.size(), ranges.size());
            ASSERT_EQ(ys.size(), xs.size());
            for (std::size_t p = 0; p < xs.size(); ++p) {
                // The curve's boundary among the printed ones (0.01 nm), and
                // the printed increments on the side the curve cumulates from.
                double sum = 0.0;
                bool found = false;
                for (std::size_t row = 0; row < ranges.size(); ++row) {
                    const double upper = ranges[row].first, lower = ranges[row].second;
                    if (order == 0 && std::fabs(xs[p] - lower) < 0.006) {
                        found = true;
                        for (std::size_t k = 0; k <= row; ++k)
                            sum += increments[k];
                    } else if (order == 1 && std::fabs(xs[p] - upper) < 0.006) {
                        found = true;
                        for (std::size_t k = row; k < ranges.size(); ++k)
                            sum += increments[k];
                    }
                    if (found)
                        break;
                }
                ASSERT_TRUE(found) << "point " << p << " at " << xs[p] << " nm is on no printed boundary";
                // Six decimals printed per row.
                EXPECT_NEAR(ys[p], sum, 1e-6 * static_cast<double>(ranges.size())) << "point " << p << " at " << xs[p];
            }
            const std::size_t far = order == 0 ? xs.size() - 1 : 0;
            EXPECT_NEAR(xs[far], order == 0 ? ranges.back().second : ranges.front().first, 0.006);
            EXPECT_NEAR(ys[far], total, 1e-6 * static_cast<double>(ranges.size()));

            shown->GetView()->SelectReport(plot);
            progtest::Settle(loop);
            QWidget* window = shown->GetOuterWindow();
            ASSERT_NE(window, nullptr);
            window->repaint();
            progtest::Settle(loop);
            EXPECT_TRUE(window->grab().save(QString::fromStdString(progtest::OutputFile(
                order == 0 ? "program_bjh_cumulative_from_largest.png" : "program_bjh_cumulative_from_smallest.png"))));
        }
    });
    EXPECT_EQ(code, 0);
}

// A pore distribution imported into the sample's report options, drawn over
// the printed BJH cumulative plot ("Overlay: imported data") in both
// directions of cumulation. The file is cumulated from the largest pores:
// 0.05 cm³/g above 4 nm, 0.2 between 4 and 2 nm, 0.1 between 2 and 1 nm.
// Summed from the largest pores the overlay reads 0.05, 0.25 and 0.35 at 4, 2
// and 1 nm, as the file does; summed from the smallest pores it reads 0.3,
// 0.1 and 0 there: the volume below each size, nothing one interval off.
// Picture: program_bjh_imported_overlay_from_smallest.png.
TEST(ProgramBJHCumulativePlot, ImportedOverlaySitsAtTheBoundaryItSumsUpTo)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CDocFrame* docFrame = nullptr;
        CSampleReportOptions* sampleOptions = bjhcumulative::OpenWithBJHTicked(answers, loop, docFrame);
        ASSERT_NE(sampleOptions, nullptr);
        // What the report editors' paste command reads from the clipboard.
        std::istringstream text("Reference (nm, cm3/g, Cumulative)\n4 0.05\n2 0.25\n1 0.35\n");
        ASSERT_EQ(ReadImportedDataSet(text, sampleOptions->GetOptions().GetImportedPoreDataSets()), 0);
        auto* bjh = dynamic_cast<CBJHBaseReportType*>(
            sampleOptions->GetOptions().GetReportList().FindReport(ReportID::kBJHAdsorption));
        ASSERT_NE(bjh, nullptr);

        const struct {
            std::uint16_t order;
            std::vector<double> y; // at 4, 2 and 1 nm
        } cases[] = {{0, {0.05, 0.25, 0.35}}, {1, {0.3, 0.1, 0.0}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.order == 0 ? "from the largest pores" : "from the smallest pores");
            for (std::size_t i = 0; i < bjh->itemSwitches.size(); ++i)
                bjh->itemSwitches[i] = i == 1 ? 1 : 0;
            bjh->plotSettings[0].kind = 2;
            bjh->plotSettings[0].overlay = kBJHOverlayImported;
            bjh->cumulativeOrder = c.order;
            const std::size_t open = GetOpenReportFrames().size();
            ASSERT_NE(docFrame->GetReportButton(), nullptr);
            docFrame->GetReportButton()->OnClicked();
            progtest::Settle(loop, 10);
            ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "the Report button opened no report frame";
            CReportFrameWin* shown = GetOpenReportFrames().back();
            CReportModel& document = *shown->GetDocument();
            const CRSGraphCurveData* overlay = nullptr;
            CReportTypeData* plot = nullptr;
            for (std::size_t r = 0; r < document.GetReportCount(); ++r)
                for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
                    if (auto* g = dynamic_cast<CReportGraphData*>(node.element))
                        for (std::size_t i = 0; i < g->GetCurveCount(); ++i)
                            if (g->GetCurveAt(i) != nullptr && g->GetCurveAt(i)->title.ToUtf8() == "Reference") {
                                overlay = g->GetCurveAt(i);
                                plot = document.GetReportAt(r);
                            }
            ASSERT_NE(overlay, nullptr) << "no imported curve on the cumulative plot";
            const std::vector<double>& xs = overlay->slots[0].bound->Values();
            const std::vector<double>& ys = overlay->slots[1].bound->Values();
            ASSERT_EQ(xs.size(), 3u);
            ASSERT_EQ(ys.size(), 3u);
            const double sizes[] = {4.0, 2.0, 1.0};
            for (std::size_t p = 0; p < 3; ++p) {
                EXPECT_NEAR(xs[p], sizes[p], 1e-9) << "point " << p;
                EXPECT_NEAR(ys[p], c.y[p], 1e-12) << "point " << p << " at " << xs[p] << " nm";
            }
            if (c.order == 1) {
                shown->GetView()->SelectReport(plot);
                progtest::Settle(loop);
                QWidget* window = shown->GetOuterWindow();
                ASSERT_NE(window, nullptr);
                window->repaint();
                progtest::Settle(loop);
                EXPECT_TRUE(window->grab().save(
                    QString::fromStdString(progtest::OutputFile("program_bjh_imported_overlay_from_smallest.png"))));
            }
        }
    });
    EXPECT_EQ(code, 0);
}
