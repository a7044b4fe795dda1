// A script-test sample's data report in the running program: a sample
// with a recording script, recorded blocks and a data report (a graph and
// statistics) is opened through File > Open, and the document frame's
// Report button shows its report in a report frame; File > Report of the
// file shows the same report. The unit menu's script-test file commands
// (service mode) list, export and report chosen script-test files and open
// a saved report; an account without full file rights finds them, and the
// calibration file commands, greyed and inert.

#include "ProgramTestSupport.h"
#include "ReportLayoutCheck.h"

#include "analysisscripts/CScrAnlStep.h"
#include "app/CDocFrame.h"
#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CDocumentHost.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "sample/CScrSample.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports/ScrReportTexts.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// A leak-rate test: the 1000 mmHg transducer (channel 0) rising slowly
// from 1.2 mmHg and the 10 mmHg transducer (channel 1) with some noise,
// recorded every 5 s for an hour.
void WriteFixture(const CFileSpec& path)
{
    auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
    ASSERT_TRUE(sample && sample->IsComplete());
    sample->GetInfo()->SetDescription(u"Leak test port 1"_s);
    scrtest::AddRecording(sample->GetConditions()->GetScript(), {0, 1});
    CScrRptData report(0);
    report.SetTitle(u"Leak rate"_s);
    auto graph = std::make_unique<CScrRptGraph>(0);
    graph->enabled[2] = 1;
    graph->variable[2] = 1;
    graph->selection.lastCount = 720;
    auto stat = std::make_unique<CScrRpt1DStat>(0);
    for (const std::size_t n : {CScrRpt1DStat::kMean, CScrRpt1DStat::kStdDev, CScrRpt1DStat::kMax,
                                CScrRpt1DStat::kDuration})
        stat->Limits().show[n] = 1;
    stat->Limits().upperFailOn[CScrRpt1DStat::kMax] = 1;
    stat->Limits().upperFail[CScrRpt1DStat::kMax] = 2.0;
    report.InsertItem(std::move(graph), 0);
    report.InsertItem(std::move(stat), 1);
    sample->GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({&report}));
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    auto records = scrtest::MakeRecords(2, 720, [](std::uint32_t i) { return 2000u + i * 5000u; },
                                        [](std::uint32_t i, std::size_t k) {
                                            const float minutes = static_cast<float>(i) / 12.0f;
                                            return k == 0 ? 1.2f + 0.004f * minutes
                                                          : 0.5f + 0.02f * std::sin(static_cast<float>(i) * 0.02f);
                                        });
    ASSERT_TRUE(scrtest::StoreRecords(*sample->GetScrCollectedData(), 0, *records));
    sample->GetScrCollectedData()->SetDescription(u"Leak test, unit 1, port 1"_s);
    sample->GetScrCollectedData()->SetStartTime(1700000000);
    sample->GetScrCollectedData()->SetEndTime(1700003600);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
}

TEST(ProgramScriptReports, TheReportButtonShowsAScriptTestSamplesDataReport)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);

        test::TempDir dir("porosa-script-reports");
        const CFileSpec path(CStr::FromUtf8(dir.File("LK51300001.SVT")));
        WriteFixture(path);
        ASSERT_FALSE(HasFatalFailure());

        auto* docFrame = progtest::OpenByFileOpen(answers, loop, path.GetFullPath().ToUtf8());
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the script-test sample";
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        CReportModel& document = *reports->GetDocument();
        // The maximum's fail limit gives a verdict: the verdict report
        // opens the document, the data report follows.
        ASSERT_EQ(document.GetReportCount(), 2u);
        EXPECT_EQ(document.GetReportAt(0)->GetName(), CStr(scrrpttext::kVerdictReportTitle));
        CReportTypeData* report = document.GetReportAt(1);
        EXPECT_EQ(report->GetName(), u"Leak rate - 1"_s);
        CReportGraphData* graph = nullptr;
        for (std::size_t i = 0; i < report->GetItemList().GetCount() && !graph; ++i)
            graph = dynamic_cast<CReportGraphData*>(report->GetItemList().GetAt(i));
        ASSERT_NE(graph, nullptr) << "the data report has its graph";
        ASSERT_EQ(graph->GetCurveCount(), 2u);
        EXPECT_EQ(graph->GetCurveAt(0)->slots[1].bound->GetLength(), 720u);
        // The statistics of the 1000 mmHg transducer are written in that
        // channel's own format, seven digits with three decimals, not in a
        // generic one: mean 1.3198, deviation 0.0693, maximum 1.4397 mmHg.
        CReportTableData* stats = nullptr;
        for (std::size_t i = 0; i < report->GetItemList().GetCount() && !stats; ++i)
            stats = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
        ASSERT_NE(stats, nullptr) << "the data report has its statistics";
        ASSERT_GE(stats->GetColumnCount(), 2u);
        const std::vector<CStr>& values = stats->GetColumn(1)->bound->Texts();
        ASSERT_GE(values.size(), 4u);
        EXPECT_EQ(values[1], u"  1.320 mmHg"_s);
        EXPECT_EQ(values[2], u"  0.069 mmHg"_s);
        EXPECT_NE(values[3].Find(u"  1.440 mmHg"_s), -1) << values[3].ToUtf8();

        reports->GetView()->SelectReport(report);
        progtest::Settle(loop);
        QWidget* outer = reports->GetOuterWindow();
        outer->resize(1100, 900);
        progtest::Settle(loop);
        outer->repaint();
        ui::ProcessEvents();
        EXPECT_TRUE(outer->grab().save(QString::fromStdString(progtest::OutputFile("scr_data_report.png"))));
        reports->GetView()->SelectReport(document.GetReportAt(0));
        progtest::Settle(loop);
        outer->repaint();
        ui::ProcessEvents();
        EXPECT_TRUE(outer->grab().save(QString::fromStdString(progtest::OutputFile("scr_verdict_report.png"))));

        // Printed and shown, nothing clipped, cut or overprinted, and no
        // table without rows.
        const std::vector<std::string> empty = layoutcheck::EmptyTables(document);
        EXPECT_TRUE(empty.empty()) << "tables without rows:" << layoutcheck::Join(empty);
        const std::string pdf = progtest::OutputFile("scr_layout.PDF");
        const std::vector<std::string> printed = layoutcheck::PrintedPageFaults(document, pdf);
        EXPECT_TRUE(printed.empty()) << printed.size()
                                     << " layout faults on the printed pages:" << layoutcheck::Join(printed);
        EXPECT_EQ(std::system(
                      ("pdftoppm -r 60 -png '" + pdf + "' '" + progtest::OutputFile("scr_layout_page") + "'").c_str()),
                  0);
        const std::vector<std::string> shown = layoutcheck::ShownReportFaults(loop, *reports, "scr_layout_window_");
        EXPECT_TRUE(shown.empty()) << shown.size()
                                   << " layout faults in the report window:" << layoutcheck::Join(shown);

        // File > Report of the same file gives the same report.
        answers.paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 2u) << "File > Report opened no report frame";
        CReportModel& byMenu = *GetOpenReportFrames().back()->GetDocument();
        ASSERT_EQ(byMenu.GetReportCount(), 2u);
        EXPECT_EQ(byMenu.GetReportAt(1)->GetName(), u"Leak rate - 1"_s);

        CloseAllReportFrames();
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// File > Export of a script-test sample with its parts listed: the listing
// on the screen carries the sample's report list (its heading and
// description) and each report's settings, down to its items' statistics
// and limits.
TEST(ProgramScriptReports, FileExportListsTheReportListOfAScriptTestSample)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        test::TempDir dir("porosa-script-export");
        const CFileSpec path(CStr::FromUtf8(dir.File("LK51300003.SVT")));
        WriteFixture(path);
        ASSERT_FALSE(HasFatalFailure());

        SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
            // Headings and the parts, on the screen.
            for (int flag : {1, 3})
                editor.GetFlagBox(flag)->SetCheck(true);
            editor.GetDestinationEditor()->GetDestination()->SetDestination(kDestScreen);
            return editor.CanAccept();
        });
        answers.paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop, 10);
        SetExportOptionsRunner({});
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the export opened no report window";
        const std::string shown = progtest::OutputFile("scr_export_listing.TXT");
        ASSERT_TRUE(GetOpenReportFrames().back()->SaveReportsAs(CStr::FromUtf8(shown)));
        const std::string text = progtest::ReadReportText(shown);
        for (const std::string& wanted : {CStr(2073).ToUtf8(), CStr(2074).ToUtf8(), std::string("Leak rate"),
                                          CStr(2109).ToUtf8(), (FormatFromResource(1485) % CStr()).Str().ToUtf8()})
            EXPECT_NE(text.find(wanted), std::string::npos) << "the listing lacks \"" << wanted << "\":\n"
                                                            << text.substr(0, 4000);
        CloseAllReportFrames();
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The rows of a report's first table.
std::size_t ScriptListRows(CReportTypeData& report)
{
    const auto& items = report.GetItemList();
    for (std::size_t i = 0; i < items.GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i)))
            return table->GetColumnCount() > 0 ? table->GetColumn(0)->GetRowCount() : 0;
    return 0;
}

TEST(ProgramScriptReports, TheUnitMenusScriptTestFileCommandsFollowServiceModeAndTheAccountsFileRights)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        // Service mode and secure-account mode end with the test whatever happens.
        struct SSwitchesOff {
            ~SSwitchesOff()
            {
                ClearOptionKey(kSecureAccountSwitch);
                ClearOptionKey(kServiceModeOptionKey);
            }
        } switchesOff;
        CInstrumentSystemBase* system = progtest::StartDemoUnit(loop);
        ASSERT_NE(system, nullptr) << "the demonstration unit does not run";
        progtest::Settle(loop, 10);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);

        test::TempDir dir("porosa-script-files");
        const CFileSpec first(CStr::FromUtf8(dir.File("LK51300001.SVT")));
        const CFileSpec second(CStr::FromUtf8(dir.File("LK51300002.SVT")));
        WriteFixture(first);
        WriteFixture(second);
        ASSERT_FALSE(HasFatalFailure());

        // Unit 1 lists the four commands with the other service commands.
        const CStr caption = (FormatFromResource(CInstrumentSystemBase::kMenuCaptionText) % 1).Str();
        const unsigned b = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
        struct SItem {
            int text;
            unsigned offset;
        };
        const SItem items[] = {{38974, CInstrumentSystemBase::kCmdSpreadsheet0},
                               {38975, CInstrumentSystemBase::kCmdSpreadsheet1},
                               {38976, CInstrumentSystemBase::kCmdExport},
                               {38977, CInstrumentSystemBase::kCmdList}};
        for (const SItem& item : items)
            EXPECT_EQ(progtest::UnitMenuItem(frame->GetMenuBar(), caption, CStr(item.text)), b + item.offset)
                << "Unit 1 lists " << CStr(item.text).ToUtf8();
        // Report, export and list are service functions.
        const unsigned service[] = {b + CInstrumentSystemBase::kCmdSpreadsheet0, b + CInstrumentSystemBase::kCmdExport,
                                    b + CInstrumentSystemBase::kCmdList};
        GetProgramMenu().FireMenuOpening();
        for (unsigned id : service)
            EXPECT_FALSE(GetProgramMenu().IsItemEnabled(id)) << id << " outside service mode";
        SetOptionKey(kServiceModeOptionKey);
        GetProgramMenu().FireMenuOpening();
        for (unsigned id : service)
            EXPECT_TRUE(GetProgramMenu().IsItemEnabled(id)) << id << " in service mode";

        // The file dialogs take every file the test chooses.
        std::vector<CFileSpec> chosen;
        int fileDialogs = 0;
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& results) {
            ++fileDialogs;
            for (const CFileSpec& path : chosen)
                results.push_back(path.GetFullPath());
            return chosen.empty() ? CFileSelector::kCancelled : CFileSelector::kChosen;
        });
        const auto choose = [&](unsigned command, std::vector<CFileSpec> paths) {
            chosen = std::move(paths);
            frame->OnCommand(command, 0);
            progtest::Settle(loop, 10);
            chosen.clear();
        };

        // List: one file list of both files, titled with their folder.
        choose(b + CInstrumentSystemBase::kCmdList, {first, second});
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the list opened no report frame " << answers.ShownBoxes();
        CReportModel& list = *GetOpenReportFrames().back()->GetDocument();
        ASSERT_EQ(list.GetReportCount(), 1u);
        EXPECT_EQ(list.GetReportAt(0)->GetName().ToUtf8().rfind(CStr(2093).ToUtf8() + " - ", 0), 0u)
            << list.GetReportAt(0)->GetName().ToUtf8();
        EXPECT_EQ(ScriptListRows(*list.GetReportAt(0)), 2u);

        // Export of two files: the options dialog chooses the destination
        // (as the program ships: a PDF file beside each sample), then each
        // file's script reports go there.
        // Cancel in the options dialog writes nothing and opens nothing.
        int optionDialogs = 0;
        bool accept = false;
        SetExportOptionsRunner([&](CExportOptionsEditor&) {
            ++optionDialogs;
            return accept;
        });
        const std::size_t framesBefore = GetOpenReportFrames().size();
        const auto filesIn = [](const CFileSpec& sample) {
            std::size_t n = 0;
            for (const auto& entry : std::filesystem::directory_iterator(sample.NativeFolder()))
                n += entry.is_regular_file() ? 1 : 0;
            return n;
        };
        const std::size_t filesBefore = filesIn(first);
        choose(b + CInstrumentSystemBase::kCmdExport, {first, second});
        EXPECT_EQ(optionDialogs, 1);
        EXPECT_EQ(filesIn(first), filesBefore) << "a cancelled export wrote a file";
        EXPECT_EQ(GetOpenReportFrames().size(), framesBefore) << "a cancelled export opened a report";
        accept = true;
        choose(b + CInstrumentSystemBase::kCmdExport, {first, second});
        EXPECT_EQ(optionDialogs, 2);
        for (const CFileSpec& sample : {first, second}) {
            CFileSpec pdf = sample;
            pdf.SetExtension(u".PDF"_s);
            EXPECT_TRUE(std::filesystem::exists(pdf.NativePath())) << pdf.NativePath() << answers.ShownBoxes();
        }

        // Report of one file: no options dialog, its reports on the screen.
        choose(b + CInstrumentSystemBase::kCmdSpreadsheet0, {first});
        EXPECT_EQ(optionDialogs, 2) << "one file asks for no destination";
        ASSERT_EQ(GetOpenReportFrames().size(), 2u) << "the report command opened no frame " << answers.ShownBoxes();
        EXPECT_EQ(GetOpenReportFrames().back()->GetDocument()->GetReportCount(), 2u);
        SetExportOptionsRunner({});

        // A saved report document opens again in a report frame.
        const std::string saved = dir.File("leak.REP");
        ASSERT_TRUE(GetOpenReportFrames().back()->SaveReportsAs(CStr::FromUtf8(saved)));
        choose(b + CInstrumentSystemBase::kCmdSpreadsheet1, {CFileSpec(CStr::FromUtf8(saved))});
        ASSERT_EQ(GetOpenReportFrames().size(), 3u) << "the saved report did not open " << answers.ShownBoxes();
        EXPECT_EQ(GetOpenReportFrames().back()->GetDocument()->GetReportCount(), 2u);
        CloseAllReportFrames();
        progtest::Settle(loop);

        // An account without full file rights (secure-account mode, no
        // developer role): the script-test file commands and the
        // calibration files are greyed, and a command that arrives anyway
        // opens no file dialog.
        SetOptionKey(kSecureAccountSwitch);
        GetProgramMenu().FireMenuOpening();
        const unsigned guarded[] = {
            b + CInstrumentSystemBase::kCmdOpenScriptSample, b + CInstrumentSystemBase::kCmdSpreadsheet0,
            b + CInstrumentSystemBase::kCmdExport,           b + CInstrumentSystemBase::kCmdList,
            b + CInstrumentSystemBase::kCmdLoadCalibration,  b + CInstrumentSystemBase::kCmdSaveCalibration};
        const int dialogsBefore = fileDialogs;
        for (unsigned id : guarded) {
            EXPECT_FALSE(GetProgramMenu().IsItemEnabled(id)) << id << " without full file rights";
            frame->OnCommand(id, 0);
            progtest::Settle(loop, 2);
        }
        EXPECT_EQ(fileDialogs, dialogsBefore) << "a greyed file command opened its dialog";
        EXPECT_TRUE(GetOpenReportFrames().empty());
        ClearOptionKey(kSecureAccountSwitch);
        GetProgramMenu().FireMenuOpening();
        for (unsigned id : guarded)
            EXPECT_TRUE(GetProgramMenu().IsItemEnabled(id)) << id << " with full file rights";
        ClearOptionKey(kServiceModeOptionKey);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    CInitStartupType::CloseAllSystems();
    CInitStartupType::ShutdownAtExit();
}

} // namespace
