// The layout of what a user reads, checked without a person looking: every
// report of the synthetic sample, opened by File > Report, is printed to a
// PDF file page by page and shown in the report window, while a listener
// takes every text the drawing puts down with the rectangle it was given
// and the rectangle it took. A text wider than its cell or column, a word
// cut in two to fit, two texts over each other, a text past the page, a
// text cut off by its window, or a table without rows (or a report with
// nothing below its header) in a report of a sample with data fails the
// test, naming the report and the text. The
// pages are kept as PNG files (pdftoppm) beside the test's output.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ReportLayoutCheck.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"

#include "forms/CUnitSelDlg.h"
#include "foundation/QuantityTypes.h"
#include "foundation/ResourceTexts.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "foundation/CFormat.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "sample/CGasAdsSample.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
using namespace layoutcheck;

namespace {

// File > Report of one sample file: the report frame it opened, or null
// (with the test failed) when it opened none.
CReportFrameWin* ReportFromTheFileMenu(CMainFrameBase& frame, progtest::CDialogAnswers& answers,
                                       os::CTestEventLoop& loop, const std::string& samplePath)
{
    answers.paths.push_back(samplePath);
    frame.OnCommand(CMainFrameBase::kCmdReport, 0);
    progtest::Settle(loop, 10);
    EXPECT_EQ(GetOpenReportFrames().size(), 1u) << "File > Report opened no report frame";
    return GetOpenReportFrames().size() == 1 ? GetOpenReportFrames().front() : nullptr;
}

// Prints the document to "<name>.PDF", fails the test on every layout fault
// of its pages, keeps them as "<name>_page-N.png" at the given resolution,
// and answers the texts the drawing put down.
std::vector<SReportText> PrintAndCheckPages(CReportModel& document, const std::string& name, int dpi)
{
    const std::string pdf = progtest::OutputFile(name + ".PDF");
    std::filesystem::remove(pdf);
    std::vector<SReportText> drawn;
    const std::vector<std::string> printed = PrintedPageFaults(document, pdf, &drawn);
    EXPECT_TRUE(printed.empty()) << printed.size() << " layout faults on the printed pages:" << Join(printed);
    const std::string pages = progtest::OutputFile(name + "_page");
    EXPECT_EQ(std::system(("pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf + "' '" + pages + "'").c_str()), 0);
    return drawn;
}

void ClickButton(QDialog& dialog, const QString& text)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

} // namespace

// Every report type the report list offers, ticked on the sample's Report
// Options page, for the synthetic sample and the one the demonstration job
// measured, printed and shown with the length unit in Å and in nm.
TEST(ProgramReportLayout, EveryReportTypeTickedLaysOutInAngstromsAndNanometres)
{
    progtest::CDialogAnswers answers;
    // With the demonstration unit running: a program whose units all fail
    // to start closes itself while the reports are still being printed.
    const int code = progtest::RunProgramWithDemoUnit("porosa-layout-all", [&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        for (const char* fixture : {"SYNTHETIC.SMP", "DEMONSTRATION.SMP"}) {
            SCOPED_TRACE(fixture);
            ASSERT_TRUE(synth::FixturePath(fixture).FileExists()) << "the committed fixture is missing";
            std::string samplePath;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath, fixture);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
            ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
            EXPECT_GE(progtest::TickEveryReport(*page), 20) << "the report list offers every report type";
            frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
            progtest::Settle(loop);
            const std::string stem = std::string("program_layout_all_") + (fixture[0] == 'S' ? "synthetic" : "demo");
            for (const auto& [button, unit] : {std::pair{"611", u"\u00c5"}, std::pair{"610", u"nm"}}) {
                unitDialog->findChild<QAbstractButton*>(button)->click();
                progtest::Settle(loop);
                ASSERT_EQ(units::Length.GetUnitText(true), CStr(unit)) << "the unit dialog did not take the unit";
                const std::string name = stem + (button[2] == '1' ? "_angstrom" : "_nm");
                SCOPED_TRACE(name);
                answers.paths.push_back(samplePath);
                const std::size_t open = GetOpenReportFrames().size();
                frame->OnCommand(CMainFrameBase::kCmdReport, 0);
                progtest::Settle(loop, 10);
                ASSERT_EQ(GetOpenReportFrames().size(), open + 1)
                    << "File > Report opened no report frame; messages: " << answers.ShownBoxes();
                CReportFrameWin* reports = GetOpenReportFrames().back();
                CReportModel& document = *reports->GetDocument();
                EXPECT_GT(document.GetReportCount(), 20u);
                PrintAndCheckPages(document, name, 50);
                const std::vector<std::string> shown = ShownReportFaults(loop, *reports, name + "_window_");
                EXPECT_TRUE(shown.empty()) << shown.size() << " layout faults in the report window:" << Join(shown);
                // The report window's Close, before the next Options > Units.
                reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
                progtest::Settle(loop);
                EXPECT_EQ(GetOpenReportFrames().size(), open) << "Close left the report window open";
            }
        }
        unitDialog->findChild<QAbstractButton*>("610")->click();
        ClickButton(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// Options > Units with the pressure in mbar and the quantity in µmol/g,
// the Horvath-Kawazoe and DFT pore-size reports ticked on the Report Options
// page, File > Report: their tables, the DFT fit graph and the fit's
// standard deviation speak the chosen units, as the isotherm table beside
// them does, and the pages print without layout faults.
TEST(ProgramReportLayout, HorvathKawazoeAndDFTReportsFollowThePressureAndQuantityUnits)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kHorvathKawazoe, ReportID::kDFTPoreSize}));
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        const CStr pressureBefore = units::GasPressure.GetUnitText(true);
        const CStr quantityBefore = units::GasAdsorbed.GetUnitText(true);
        unitDialog->findChild<QAbstractButton*>("631")->click(); // mbar
        unitDialog->findChild<QAbstractButton*>("602")->click(); // µmol/g
        progtest::Settle(loop);
        ASSERT_EQ(units::GasPressure.GetUnitText(true), CStr(u"mbar"));
        ASSERT_EQ(units::GasAdsorbed.GetUnitText(true), CStr(u"\u00b5mol/g"));

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1)
            << "File > Report opened no report frame; messages: " << answers.ShownBoxes();
        CReportFrameWin* reports = GetOpenReportFrames().back();
        CReportModel& document = *reports->GetDocument();

        // Each report's headings, cells and axis titles.
        std::map<std::string, std::string> shown;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
            std::string& text = shown[document.GetReportAt(r)->GetName().ToUtf8()];
            for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
                if (auto* table = dynamic_cast<CReportTableData*>(node.element)) {
                    for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                        text += table->GetColumn(c)->heading.ToUtf8() + "\n";
                        for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                            text += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
                    }
                } else if (auto* graph = dynamic_cast<CReportGraphData*>(node.element)) {
                    for (std::size_t a = 0; a < graph->GetAxisCount(); ++a)
                        text += graph->GetAxisAt(a)->title.ToUtf8() + "\n";
                }
        }
        const auto textOf = [&](const std::string& name) {
            const auto it = shown.find(name);
            return it == shown.end() ? std::string() : it->second;
        };
        const std::string hk = textOf("Horvath-Kawazoe Report");
        const std::string dftTable = textOf("DFT Pore Size Report DFT Isotherm Table");
        const std::string dftFit = textOf("DFT Pore Size Report DFT Measured and Fitted Isotherm");
        ASSERT_FALSE(hk.empty()) << "no Horvath-Kawazoe table";
        ASSERT_FALSE(dftTable.empty()) << "no DFT isotherm table";
        for (const char* heading : {"Absolute Pressure (mbar)", "Quantity Adsorbed (\u00b5mol/g)"})
            EXPECT_NE(hk.find(heading), std::string::npos) << heading << " not in\n" << hk;
        for (const char* heading : {"Measured Quantity Adsorbed (\u00b5mol/g)",
                                    "Fitted Quantity Adsorbed (\u00b5mol/g)", "Measured minus Fitted (\u00b5mol/g)"})
            EXPECT_NE(dftTable.find(heading), std::string::npos) << heading << " not in\n" << dftTable;
        EXPECT_NE(dftTable.find("\u00b5mol/g\n"), std::string::npos) << "the fit deviation's unit:\n" << dftTable;
        EXPECT_NE(dftFit.find("(\u00b5mol/g)"), std::string::npos) << dftFit;
        for (const auto& [name, text] : shown)
            if (name.rfind("Horvath", 0) == 0 || name.rfind("DFT", 0) == 0)
                for (const CStr& old : {pressureBefore, quantityBefore})
                    EXPECT_EQ(text.find(old.ToUtf8()), std::string::npos)
                        << name << " still shows " << old.ToUtf8() << ":\n"
                        << text;
        // The pages of these reports print whole in these units, and their
        // pressures in mbar without the digits past a measurement's seventh.
        const std::string pdf = progtest::OutputFile("program_layout_hk_dft_mbar_umol.PDF");
        std::filesystem::remove(pdf);
        std::vector<std::string> faults;
        for (const std::string& f : PrintedPageFaults(document, pdf, nullptr))
            if (f.find("(Horvath") != std::string::npos || f.find("(DFT") != std::string::npos)
                faults.push_back(f);
        EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults on the printed pages:" << Join(faults);
        EXPECT_EQ(std::system(("pdftoppm -r 60 -png '" + pdf + "' '" +
                               progtest::OutputFile("program_layout_hk_dft_mbar_umol_page") + "'")
                                  .c_str()),
                  0);

        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
        unitDialog->findChild<QAbstractButton*>("632")->click();
        unitDialog->findChild<QAbstractButton*>("601")->click();
        ClickButton(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// The same reports on a 1024 x 768 screen: the main window at that size,
// every report type ticked, File > Report, and each report shown in the
// report window that opens inside the main window's area; every item
// window's texts stay whole, and each report is kept as a picture of the
// window ("program_layout_1024_<sample>_N.png").
TEST(ProgramReportLayout, EveryReportShowsWholeInTheReportWindowOfA1024By768Screen)
{
    progtest::CDialogAnswers answers;
    // With the demonstration unit running, as its sample's file names it.
    const int code = progtest::RunProgramWithDemoUnit("porosa-layout-1024", [&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop, 1024, 768);
        ASSERT_NE(frame, nullptr);
        progtest::Settle(loop);
        for (const char* fixture : {"SYNTHETIC.SMP", "DEMONSTRATION.SMP"}) {
            SCOPED_TRACE(fixture);
            std::string samplePath;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath, fixture);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
            ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
            progtest::TickEveryReport(*page);
            frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
            progtest::Settle(loop);
            const std::size_t open = GetOpenReportFrames().size();
            CReportFrameWin* reports = ReportFromTheFileMenu(*frame, answers, loop, samplePath);
            ASSERT_NE(reports, nullptr);
            ASSERT_EQ(GetOpenReportFrames().size(), open + 1);
            const std::string name = std::string("program_layout_1024_") + (fixture[0] == 'S' ? "synthetic" : "demo");
            const std::vector<std::string> shown = ShownReportFaults(loop, *reports, name + "_");
            EXPECT_TRUE(shown.empty()) << shown.size() << " layout faults in the report window:" << Join(shown);
            ui::GetMainWindow()->SaveImage(progtest::OutputFile(name + "_main.png"));
            reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
            progtest::Settle(loop);
        }
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, EveryReportOfTheSyntheticSampleLaysOutWithoutClippedOrOverprintedText)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());

        // File > Report of the sample file.
        CReportFrameWin* reports = ReportFromTheFileMenu(*frame, answers, loop, samplePath);
        ASSERT_NE(reports, nullptr);
        CReportModel& document = *reports->GetDocument();
        ASSERT_GT(document.GetReportCount(), 10u);

        // The sample has data for every report type it reports.
        const std::vector<std::string> empty = EmptyTables(document);
        EXPECT_TRUE(empty.empty()) << "tables without rows:" << Join(empty);

        std::vector<SReportText> drawn = PrintAndCheckPages(document, "program_layout", 60);
        // The t-plot's thickness equation says its t is in angstroms (the
        // thickness column may be in another unit).
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const SReportText& t) {
            return t.report.rfind("t-Plot", 0) == 0 && t.text.text.endsWith(QStringLiteral("(t in \u00c5)"));
        })) << "no t-plot page prints the unit of its thickness equation";

        const std::vector<std::string> shown = ShownReportFaults(loop, *reports, "program_layout_window_");
        EXPECT_TRUE(shown.empty()) << shown.size() << " layout faults in the report window:" << Join(shown);

        // A table left without rows: the check finds it, and the printed
        // page and the window say so in one whole line.
        CReportTypeData* distribution = nullptr;
        CReportTableData* table = nullptr;
        for (std::size_t i = 0; i < document.GetReportCount() && !table; ++i)
            for (const auto& node : document.GetReportAt(i)->GetItemList().Nodes())
                if (auto* t = dynamic_cast<CReportTableData*>(node.element);
                    t && !table && document.GetReportAt(i)->GetName().ToUtf8().rfind("BJH Adsorption Pore", 0) == 0) {
                    distribution = document.GetReportAt(i);
                    table = t;
                }
        ASSERT_NE(table, nullptr) << "no BJH pore distribution table";
        CDataSetColumn noRows(1);
        std::vector<CDataSetColumn*> bound;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            bound.push_back(table->GetColumn(c)->bound);
            table->GetColumn(c)->Bind(&noRows);
        }
        EXPECT_EQ(EmptyTables(document).size(), 1u) << "the check misses a table without rows";
        const QString message = QString::fromStdString(CStr(FindResourceText(1929)).ToUtf8());
        drawn.clear();
        const std::vector<std::string> emptyPrinted = PrintedPageFaults(
            document, progtest::OutputFile("program_layout_no_rows.PDF"), &drawn);
        EXPECT_TRUE(emptyPrinted.empty()) << Join(emptyPrinted);
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const SReportText& t) {
            return t.report == distribution->GetName().ToUtf8() && t.text.text == message;
        })) << "the printed table without rows does not say so in one line";
        reports->GetView()->SelectReport(distribution);
        progtest::Settle(loop);
        std::vector<SDrawnText> onScreen;
        SetDrawnTextProbe([&](const SDrawnText& t) { onScreen.push_back(t); });
        QWidget* outer = reports->GetOuterWindow();
        outer->repaint();
        ui::ProcessEvents();
        outer->grab().save(QString::fromStdString(progtest::OutputFile("program_layout_no_rows.png")));
        SetDrawnTextProbe({});
        EXPECT_TRUE(std::any_of(onScreen.begin(), onScreen.end(), [&](const SDrawnText& t) {
            return t.text == message;
        })) << "the window's table without rows does not say so in one line";
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
            table->GetColumn(c)->Bind(bound[c]);
    });
    EXPECT_EQ(code, 0);
}

// The synthetic sample has no measured saturation pressures (its Po was
// entered, 760 mmHg). With every column of the isotherm table ticked, File >
// Report shows the saturation-pressure column, last, each row with the Po
// its point was reduced with (it stood empty though a Po was entered), so
// that its tables line up with those of samples that have readings; the
// widest table this makes prints and shows within its page with whole
// headings ("program_layout_isotherm_columns_page-1.png").
TEST(ProgramReportLayout, TheWidestIsothermTableKeepsTheSaturationColumnWithinItsPage)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().ClearSelectedReports();
        ASSERT_TRUE(options->GetOptions().AddSelectedReport(ReportID::kIsotherm));
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);
        isotherm->items = {1, 0, 0, 0, 0, 0};
        isotherm->tableColumns = {1, 1, 1};
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);

        CReportFrameWin* reports = ReportFromTheFileMenu(*frame, answers, loop, samplePath);
        ASSERT_NE(reports, nullptr);
        CReportModel& document = *reports->GetDocument();
        CReportTableData* table = nullptr;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r)
            for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
                if (auto* t = dynamic_cast<CReportTableData*>(node.element); t && t->GetTitle().Equals(CStr(5489)))
                    table = t;
        ASSERT_NE(table, nullptr) << "File > Report printed no isotherm table";
        // Relative and absolute pressure, quantity, weight percent, elapsed
        // time, interval and the saturation pressure.
        ASSERT_EQ(table->GetColumnCount(), 7u);
        STableColumnInfo* saturation = table->GetColumn(6);
        EXPECT_EQ(saturation->heading, (CFormat(CStr(7614)) % units::GasPressure.GetUnitText(true)).Str());
        ASSERT_GT(saturation->GetRowCount(), 0u);
        ASSERT_EQ(saturation->GetRowCount(), table->GetColumn(0)->GetRowCount());
        const double po = DPressureAbs::GetStaticFormatter().ToDisplay(760.0);
        for (double v : saturation->bound->Values())
            EXPECT_NEAR(v, po, po * 1e-9) << "not the entered Po";

        PrintAndCheckPages(document, "program_layout_isotherm_columns", 90);
        const std::vector<std::string> shown = ShownReportFaults(loop, *reports, "program_layout_isotherm_columns_");
        EXPECT_TRUE(shown.empty()) << shown.size() << " layout faults in the report window:" << Join(shown);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, TheOptionsAndSampleLogReportsPrintTheSettingsAndTheLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        // File > Open, the full editor's Report Options tab: only the two
        // reports ticked, then File > Save All and File > Report.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        CReportOptionsBase* options = page->GetOptions();
        for (int row = 0; page->PositionOfRow(row) >= 0; ++row) {
            const std::uint16_t id =
                options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(row)))->GetReportId();
            page->GetReportListField()->SetCheckAndNotify(row, id == ReportID::kOptions || id == ReportID::kSampleLog);
        }
        ASSERT_TRUE(options->IsReportSelected(ReportID::kOptions) && options->IsReportSelected(ReportID::kSampleLog))
            << "the report list did not take the ticks";
        // The thermal-transpiration correction ticked on the same page: the
        // options report ends with the report options' block.
        QWidget* pageWidget = ui::NativeWidget(page->GetWnd());
        auto* thermTrans = pageWidget
                               ? pageWidget->findChild<QCheckBox*>(QString::number(CGasAdsReportOptEditor::kThermTrans))
                               : nullptr;
        ASSERT_NE(thermTrans, nullptr) << "the page shows no thermal-transpiration box";
        ASSERT_TRUE(thermTrans->isVisible()) << "the model offers the correction";
        thermTrans->click();
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        CReportFrameWin* reports = ReportFromTheFileMenu(*frame, answers, loop, samplePath);
        ASSERT_NE(reports, nullptr);
        CReportModel& document = *reports->GetDocument();
        ASSERT_EQ(document.GetReportCount(), 2u);

        const std::vector<std::string> empty = EmptyTables(document);
        EXPECT_TRUE(empty.empty()) << "reports or tables without rows:" << Join(empty);
        const std::vector<SReportText> drawn = PrintAndCheckPages(document, "program_options_log", 80);
        // The listing holds the tube's, the analysis conditions' and the
        // adsorptive's tables under their section headings; the log table
        // has its columns.
        for (const char* text : {"Sample tube", "Isothermal jacket", "Preparation", "Adsorptive properties",
                                 "Nitrogen (N2)", "Report Options", "Tube inside diameter", "9.53 mm", "Entry"})
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                    [&](const SReportText& t) { return t.text.text == QString::fromUtf8(text); }))
                << "no printed \"" << text << "\"";
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, ReportWindowsOpenInsideTheMainWindowsArea)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        // A modest main window with the sample open in its frame, which
        // takes most of the area: the area's own placement puts a new
        // window where it overlaps least, which is past the area's edge.
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768});
        progtest::Settle(loop);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        const auto inside = [](CReportFrameWin& reports, const std::string& how) {
            QWidget* outer = reports.GetOuterWindow();
            ASSERT_NE(outer, nullptr);
            const QWidget* area = outer->parentWidget();
            ASSERT_NE(area, nullptr);
            const QRect shown(QPoint(0, 0), area->size());
            EXPECT_TRUE(shown.contains(outer->geometry()))
                << how << ": window " << outer->x() << ',' << outer->y() << ' ' << outer->width() << 'x'
                << outer->height() << " in an area of " << area->width() << 'x' << area->height();
            for (const int id : {CReportListBar::kShow, CReportListBar::kPrint, CReportListBar::kClose}) {
                const QPushButton* button = reports.GetListBar()->GetButton(id);
                ASSERT_NE(button, nullptr);
                const QRect at(button->mapTo(area, QPoint(0, 0)), button->size());
                EXPECT_TRUE(button->isVisible() && shown.contains(at))
                    << how << ": button \"" << button->text().toStdString() << "\" at " << at.x() << ',' << at.y()
                    << " is not in view";
            }
        };

        // The frame's Report button, then File > Report twice (each new
        // window cascades below the one before).
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        for (int i = 0; i < 2; ++i) {
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
        }
        ASSERT_EQ(GetOpenReportFrames().size(), 3u) << "the Report button and File > Report opened no report frame";
        int n = 0;
        for (CReportFrameWin* reports : GetOpenReportFrames())
            inside(*reports, n++ == 0 ? "Report button" : "File > Report");
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_layout_report_in_main.png"));

        // A main window smaller than a report window's own size.
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 800, 560});
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 4u) << "File > Report opened no report frame";
        inside(*GetOpenReportFrames().back(), "File > Report in a small main window");
        GetOpenReportFrames().back()->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_layout_small_main.png")));

        // File > Open Report of a saved report.
        const std::string rep = std::filesystem::path(samplePath).replace_filename("LAYOUT.REP").string();
        ASSERT_TRUE(GetOpenReportFrames().front()->SaveReportsAs(CStr::FromUtf8(rep)));
        answers.paths.push_back(rep);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 5u) << "File > Open Report opened nothing";
        inside(*GetOpenReportFrames().back(), "File > Open Report");
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_layout_open_report_in_main.png"));
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, EveryRegisteredDialogTemplateShowsItsTextsWhole)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        // The sample's editors and a report frame register their parts'
        // templates on first use.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);

        const std::vector<int> ids = ui::RegisteredDialogTemplateIds();
        EXPECT_GT(ids.size(), 50u);
        std::vector<std::string> faults;
        for (int id : ids) {
            std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(id, nullptr);
            if (!window)
                continue;
            window->Show(true);
            ui::ProcessEvents();
            auto* widget = static_cast<QWidget*>(window->GetNativeHandle());
            if (!widget)
                continue;
            const std::vector<std::string> clipped = progtest::ClippedTexts(*widget);
            for (const std::string& c : clipped)
                faults.push_back("template " + std::to_string(id) + ": " + c);
            if (!clipped.empty())
                window->SaveImage(progtest::OutputFile("program_layout_template_" + std::to_string(id) + ".png"));
            window->Show(false);
        }
        EXPECT_TRUE(faults.empty()) << faults.size() << " clipped texts in " << ids.size()
                                    << " dialog templates:" << Join(faults, 40);
    });
    EXPECT_EQ(code, 0);
}
