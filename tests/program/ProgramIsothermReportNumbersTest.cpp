// The isotherm report of the sample the demonstration job measured on the
// simulated analyzer, read as the analyst who signs it reads it: File >
// Open, the report options page's Edit button with the elapsed-time,
// interval and weight-percent columns ticked, the BET and validation
// reports ticked, File > Report. Every printed number the report derives is worked out
// again from the numbers it is derived from: weight percent from the
// quantity adsorbed and nitrogen's molecular weight, each interval from the
// elapsed times, the free-space verdict from the two free spaces in the
// page header, the BET verdict from the fit points on the BET page.

#include "ProgramSampleSupport.h"

#include "app/CMainFrameBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/isotherm_ui/IsothermEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The cells of every column of a page's tables and header, by heading (or,
// for the header's label-value columns, by label).
struct SPageRead {
    std::map<std::string, std::vector<std::string>> columns;
    std::map<std::string, std::string> header;
    std::vector<std::vector<std::string>> unheaded; // columns without a heading, in order
};

SPageRead ReadPage(CReportTypeData& report)
{
    SPageRead page;
    if (CReportHeaderData* header = report.GetHeader())
        if (CReportTableData* info = header->GetInfoTable())
            for (std::size_t c = 0; c + 1 < info->GetColumnCount(); c += 2)
                for (std::size_t r = 0; r < info->GetColumn(c)->GetRowCount(); ++r)
                    page.header[info->GetColumn(c)->GetCellText(r).ToUtf8()] =
                        info->GetColumn(c + 1)->GetCellText(r).ToUtf8();
    for (const auto& node : report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (!table)
            continue;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            std::vector<std::string> cells;
            for (std::size_t r = 0; r < column->GetRowCount(); ++r)
                cells.push_back(column->GetCellText(r).ToUtf8());
            if (column->heading.IsEmpty())
                page.unheaded.push_back(cells);
            else
                page.columns[column->heading.ToUtf8()] = cells;
        }
    }
    return page;
}

const std::vector<std::string>* ColumnStarting(const SPageRead& page, const std::string& start)
{
    for (const auto& [heading, cells] : page.columns)
        if (heading.rfind(start, 0) == 0)
            return &cells;
    return nullptr;
}

double PrintedNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// "hh:mm" as minutes.
long Minutes(const std::string& text)
{
    const std::size_t colon = text.find(':');
    return colon == std::string::npos ? -1 : std::atol(text.c_str()) * 60 + std::atol(text.c_str() + colon + 1);
}

} // namespace

TEST(ProgramIsothermReportNumbers, TheMeasuredSamplesIsothermTableAndChecksReadAsWorkedOut)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath, "DEMONSTRATION.SMP");
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the measured sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        // 103: the BET report, whose fit the validation report checks too.
        ASSERT_TRUE(
            progtest::TickReports(*page, {CIsothermReportType::kReportId, 103, CValidationReportType::kReportId}));
        // The isotherm row, then Edit: all three optional columns.
        const int row = progtest::RowOfReport(*page, CIsothermReportType::kReportId);
        page->GetReportListField()->SetSelection(row, true);
        page->OnRowSelected(row);
        page->GetWnd()->FindControl(CGasAdsReportOptEditor::kEditReport)->Click();
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(IsothermEditor::kTemplate);
        ASSERT_GE(child, 0) << "Edit opened no isotherm options";
        auto* window = dynamic_cast<CDocFrame*>(docFrame->GetChildWindow(child));
        ASSERT_NE(window, nullptr);
        Editor* editor = window->FindViewByTemplate(IsothermEditor::kTemplate);
        ASSERT_NE(editor, nullptr);
        for (unsigned id : {IsothermEditor::kColumn1, IsothermEditor::kColumn2, IsothermEditor::kColumn3}) {
            ui::IControl* box = editor->GetWnd()->FindControl(id);
            ASSERT_NE(box, nullptr);
            if (box->GetCheck() != 1)
                box->Click();
            progtest::Settle(loop);
        }
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        std::map<std::string, SPageRead> pages;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r)
            pages[document.GetReportAt(r)->GetName().ToUtf8()] = ReadPage(*document.GetReportAt(r));

        // The tabular report.
        ASSERT_EQ(pages.count(CStr(5489).ToUtf8()), 1u) << "no isotherm tabular report";
        const SPageRead& table = pages[CStr(5489).ToUtf8()];
        const auto* quantity = ColumnStarting(table, "Quantity Adsorbed");
        const auto* weight = ColumnStarting(table, "Weight %");
        const auto* elapsed = ColumnStarting(table, "Elapsed Time");
        const auto* interval = ColumnStarting(table, "Interval");
        ASSERT_TRUE(quantity && weight && elapsed && interval) << "a column the options asked for is missing";
        ASSERT_GE(quantity->size(), 5u) << "the measured sample has its points";
        ASSERT_EQ(weight->size(), quantity->size());
        ASSERT_EQ(interval->size(), elapsed->size());
        // The heading names the molecular weight the column is worked out
        // with: the adsorptive's, nitrogen's 28.01 g/mol at the two
        // decimals the adsorptive record keeps.
        const std::string weightHeading = "Weight % (MW 28.01)";
        ASSERT_NE(table.columns.count(weightHeading), 0u) << "nitrogen's molecular weight in the heading";
        const double molWeight = 28.01;
        // Weight percent: q / 22414 cm3 STP per mole x M x 100, printed to
        // three decimals from the quantity printed to four.
        for (std::size_t i = 0; i < quantity->size(); ++i) {
            const double q = PrintedNumber((*quantity)[i]);
            EXPECT_NEAR(PrintedNumber((*weight)[i]), q / 22414.0 * molWeight * 100.0, 0.0005 + 1e-5) << i << ": " << q;
        }
        // Each interval is the minutes since the row before (the first
        // since the start of the analysis), four digits.
        long previous = 0;
        for (std::size_t i = 0; i < elapsed->size(); ++i) {
            const long t = Minutes((*elapsed)[i]);
            ASSERT_GT(t, 0) << (*elapsed)[i];
            char expected[16];
            std::snprintf(expected, sizeof expected, "%04ld", t - previous);
            EXPECT_EQ((*interval)[i], expected) << i;
            previous = t;
        }

        // The checks: the free spaces of the header, 45 cm3 cold over 16 cm3
        // warm, are below the 3 to 3.4 the bath and fill rod give; the
        // sample measured no saturation pressures and its pressures rise with
        // its quantities.
        ASSERT_EQ(pages.count("Validation Report"), 1u) << "no validation report";
        const SPageRead& checks = pages["Validation Report"];
        const double cold = PrintedNumber(checks.header.at("Cold free space:"));
        const double warm = PrintedNumber(checks.header.at("Warm free space:"));
        ASSERT_GT(warm, 0.0);
        const bool low = cold<3.0 * warm, high = cold> 3.4 * warm;
        std::string results;
        for (const auto& cells : checks.unheaded)
            for (const std::string& cell : cells)
                results += cell + "|";
        EXPECT_EQ(results.find(CStr(7992).ToUtf8()) != std::string::npos, low)
            << cold << " over " << warm << ": " << results;
        EXPECT_EQ(results.find(CStr(7994).ToUtf8()) != std::string::npos, high) << results;
        EXPECT_EQ(results.find(CStr(7999).ToUtf8()), std::string::npos) << "points in order: " << results;

        // The BET fit took the points measured at the 0.05 to 0.30 targets,
        // as its page prints them, and its line is good: the BET checks find
        // no problem, the pressure-range check no point outside that range
        // (the stored quotients lie a few parts in ten million off the
        // targets).
        ASSERT_EQ(pages.count("BET Surface Area - Tabular Report"), 1u) << "no BET tabular report";
        const auto* fitted = ColumnStarting(pages["BET Surface Area - Tabular Report"], "Relative Pressure");
        ASSERT_TRUE(fitted && fitted->size() >= 2u) << "the BET page prints its fit points";
        ASSERT_GE(PrintedNumber(fitted->front()), 0.05);
        ASSERT_LE(PrintedNumber(fitted->back()), 0.30);
        // The BET report's verdict in the list of reports checked stands
        // beside its name, in the next column.
        std::string verdict = "no BET row";
        for (std::size_t c = 0; c + 1 < checks.unheaded.size(); ++c) {
            const std::vector<std::string>& labels = checks.unheaded[c];
            const auto at = std::find(labels.begin(), labels.end(), CStr(5201).ToUtf8() + ":");
            if (at != labels.end())
                verdict = checks.unheaded[c + 1].at(static_cast<std::size_t>(at - labels.begin()));
        }
        EXPECT_EQ(verdict, CStr(8048).ToUtf8()) << fitted->front() << " to " << fitted->back() << ": " << results;
    });
    EXPECT_EQ(code, 0);
}
