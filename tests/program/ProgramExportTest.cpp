// File > Export of an analysed sample with every listing option ticked
// (part headings, sample log, sample parameters, collected data): each
// destination (PDF, spreadsheet, XML, text, report file and the screen)
// holds the sample information with its mass, the degas conditions, the
// adsorptive, the collected points and the sample log, each read back by a
// reader of its own (pdftotext, python3-xlrd, the XML text, the text file,
// File > Open Report of the report file).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/model/CProgramServices.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSampleLogBase.h"
#include "forms/CKVCheckField.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CScrSample.h"

#include <QAbstractButton>
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kExportDirSamples = 1;

std::string ExportToolOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// The texts of a spreadsheet as an independent reader sees them.
std::string ExportedWorkbookText(const std::string& path)
{
    return ExportToolOutput("/usr/bin/python3 -c \"import sys,xlrd; b=xlrd.open_workbook(sys.argv[1]); "
                            "print('\\n'.join(str(s.cell_value(r,c)) for s in b.sheets() for r in range(s.nrows) "
                            "for c in range(s.ncols)))\" '" +
                            path + "' 2>&1");
}

// The numeric cells of a spreadsheet.
std::vector<double> ExportedWorkbookNumbers(const std::string& path)
{
    const std::string out = ExportToolOutput(
        "/usr/bin/python3 -c \"import sys,xlrd; b=xlrd.open_workbook(sys.argv[1]); "
        "print('\\n'.join(repr(s.cell_value(r,c)) for s in b.sheets() for r in range(s.nrows) "
        "for c in range(s.ncols) if s.cell_type(r,c)==xlrd.XL_CELL_NUMBER))\" '" +
        path + "' 2>&1");
    std::vector<double> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

// The samples' folder of the running program, made when missing; empty
// without a file subsystem.
std::string SampleFolder()
{
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return {};
    const std::string samples = files->GetSelectorInfo(kExportDirSamples).GetFolder().ToUtf8();
    os::CreateDirectories(samples);
    return samples;
}

// Saves the synthetic fixture as each named sample (NAME.SMP) in the
// samples folder, which it returns in samples.
void SaveFixtureSamples(std::initializer_list<const char*> names, std::string& samples)
{
    samples = SampleFolder();
    ASSERT_FALSE(samples.empty()) << "no file subsystem";
    for (const char* name : names)
        ASSERT_TRUE(synth::SaveFixtureAs(samples + "/" + name + ".SMP")) << name;
}

// Runs the program on a fresh data root with its main frame up; the run
// must end normally with job run to its end.
void RunWithMainFrame(const std::function<void(os::CTestEventLoop& loop, CMainFrameBase* frame)>& job)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        job(loop, frame);
        ran = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Whether one of the dialog's labels holds text.
bool DialogSays(const QDialog& dialog, const std::string& text)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().toStdString().find(text) != std::string::npos)
            return true;
    return false;
}

// Clicks the dialog's Yes or No; false when it has no such button.
bool AnswerYesOrNo(QDialog& dialog, bool yes)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == (yes ? "Yes" : "No")) {
            b->click();
            return true;
        }
    return false;
}

} // namespace

TEST(ProgramExport, FileExportListsTheSamplesPartsPointsAndLogInEveryFormat)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        const CFileSpec sampleFile(CStr::FromUtf8(samplePath));

        // What the listing must show: the mass as the sample information
        // formats it, the first collected point's quantity, and a line of
        // the sample log (one is written through the open sample).
        std::string mass, logLine = "Checked before the export";
        std::vector<std::string> points;
        {
            auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
            ASSERT_NE(sample, nullptr) << "File > Open did not open the sample";
            const auto* info = dynamic_cast<const CSampleInformation*>(sample->GetInfo());
            ASSERT_NE(info, nullptr);
            mass = DSampleMass(info->GetMass()).GetTextWithLabel(0).ToUtf8();
            auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
            ASSERT_NE(collected, nullptr);
            const CGasCollPressTable& rows = collected->GetPressureTable();
            ASSERT_GT(rows.GetCount(), 1u);
            for (std::uint16_t row : {std::uint16_t{0}, static_cast<std::uint16_t>(rows.GetCount() - 1)})
                points.push_back(DVolumeAds(rows.GetAt(row).ValueAtConst(4)).GetEditText().ToUtf8());
            sample->AddLogEntry(CTimeStamp(), CStr::FromUtf8(logLine));
            // The Dubinin report too, so its options (the column list) are listed.
            auto* reportOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
            ASSERT_NE(reportOptions, nullptr);
            reportOptions->GetOptions().AddSelectedReport(ReportID::kDubinin);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            ASSERT_EQ(frame->FindContainerByFile(sampleFile), nullptr);
        }

        const std::string folder = samples + "/export";
        os::CreateDirectories(folder);
        const auto exportTo = [&](std::uint16_t destination, std::uint16_t type, const std::string& extension) {
            SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
                // The user ticks headings, log, parameters and collected data.
                for (int flag = 1; flag <= 5; ++flag)
                    editor.GetFlagBox(flag)->SetCheck(true);
                CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
                dest->SetDestination(destination);
                dest->SetFileType(type);
                dest->SetPath(CStr::FromUtf8(folder + "/*." + extension));
                return editor.CanAccept();
            });
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdExport, 0);
            progtest::Settle(loop, 10);
            SetExportOptionsRunner({});
            EXPECT_TRUE(answers.boxes.empty()) << extension << ": " << answers.boxes.front();
            answers.boxes.clear();
            return folder + "/SYNTHETIC" + CStr(3746).ToUtf8() + "." + extension;
        };

        const struct {
            const char* format;
            std::uint16_t type;
            const char* extension;
        } formats[] = {{"PDF", kFilePdf, "PDF"},
                       {"spreadsheet", kFileSpreadsheet, "XLS"},
                       {"XML", kFileXml, "XML"},
                       {"text", kFileText, "TXT"},
                       {"report file", kFileReport, "REP"}};
        std::vector<std::pair<std::string, std::string>> read;
        std::vector<double> numbers;
        for (const auto& f : formats) {
            const std::string path = exportTo(kDestFile, f.type, f.extension);
            ASSERT_TRUE(std::filesystem::exists(path)) << f.format << ": no file " << path;
            std::string text;
            switch (f.type) {
            case kFilePdf:
                text = ExportToolOutput("pdftotext -layout '" + path + "' - 2>&1");
                EXPECT_EQ(std::system(("pdftoppm -r 50 -png '" + path + "' '" +
                                       progtest::OutputFile("program_export_page") + "'")
                                          .c_str()),
                          0);
                break;
            case kFileSpreadsheet:
                text = ExportedWorkbookText(path);
                numbers = ExportedWorkbookNumbers(path);
                break;
            case kFileXml: text = test::ReadFileBytes(path); break;
            case kFileText: text = progtest::ReadReportText(path); break;
            default: {
                // The report file as File > Open Report shows it.
                const std::size_t before = GetOpenReportFrames().size();
                answers.paths.push_back(path);
                frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
                progtest::Settle(loop, 10);
                ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Open Report opened nothing";
                const std::string shown = progtest::OutputFile("program_export_rep.TXT");
                ASSERT_TRUE(GetOpenReportFrames().back()->SaveReportsAs(CStr::FromUtf8(shown)));
                text = progtest::ReadReportText(shown);
            }
            }
            read.emplace_back(f.format, text);
        }
        // The screen: a report window shows the listing.
        {
            const std::size_t before = GetOpenReportFrames().size();
            exportTo(kDestScreen, kFileText, "TXT");
            ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "the screen export opened no report window";
            CReportFrameWin* window = GetOpenReportFrames().back();
            window->GetOuterWindow()->repaint();
            ui::ProcessEvents();
            window->GetOuterWindow()->grab().save(
                QString::fromStdString(progtest::OutputFile("program_export_screen.png")));
            const std::string shown = progtest::OutputFile("program_export_screen.TXT");
            ASSERT_TRUE(window->SaveReportsAs(CStr::FromUtf8(shown)));
            read.emplace_back("screen", progtest::ReadReportText(shown));
        }

        for (const auto& [format, text] : read) {
            for (const std::string& wanted :
                 {CStr(1821).ToUtf8(), CStr(8323).ToUtf8(), CStr(3240).ToUtf8(), CStr(1917).ToUtf8(),
                  CStr(45500).ToUtf8(), mass, points.front(), points.back(), logLine})
                EXPECT_NE(text.find(wanted), std::string::npos) << format << " lacks \"" << wanted << "\":\n"
                                                                << text.substr(0, 3000);
        }
        // No text is left with an unfilled placeholder (the Dubinin column
        // list's "log(Po/P)^n (%s)"); the collected data's Po rows read as the
        // conditions' options page reads them ("Po source" names the kind, never
        // a pressure).
        const std::regex poSourcePressure(CStr(FormatFromResource(6231) % PoSymbolText()).ToUtf8() + R"(\s+[0-9])");
        for (const auto& [format, text] : read) {
            EXPECT_EQ(text.find("%s"), std::string::npos) << format << " holds an unfilled \"%s\"";
            EXPECT_FALSE(std::regex_search(text, poSourcePressure)) << format << ": \"Po source\" labels a pressure";
        }
        // The spreadsheet holds the points as numbers, as the report window's does.
        const double firstPoint = std::stod(points.front());
        EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [&](double v) {
            return std::fabs(v - firstPoint) < 1e-9 * std::max(1.0, firstPoint);
        })) << "the spreadsheet stores the points as texts";

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
    });
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// File > Report of a sample: the report window's Save As proposes the
// sample's own name, as the sample frame's Report does (it proposed ".PDF",
// a name without its sample).
// The step after the files of File > Report and File > List files: the
// report destination dialog, set here to a report file ("*.REP").
void ChooseReportFile(QDialog& dialog)
{
    const SDestControlIds& ids = GetReportDestIds();
    auto* file = dialog.findChild<QAbstractButton*>(QString::number(ids.file));
    auto* type = dialog.findChild<QComboBox*>(QString::number(ids.fileType));
    ASSERT_TRUE(file && type) << "the destination dialog has no file choice";
    file->click();
    const int reportType = type->findText(QString::fromStdString(CStr(GetReportFileTypeTextId(kFileReport)).ToUtf8()));
    ASSERT_GE(reportType, 0);
    type->setCurrentIndex(reportType);
    Q_EMIT type->activated(reportType);
    dialog.grab().save(QString::fromStdString(progtest::OutputFile("file_report_destination.png")));
}

// Two samples reported to a report file each, and the list of them to a
// file, as chosen in the dialog after the files: nothing opens on the screen.
TEST(ProgramExport, FileReportAndListFilesSendToTheDestinationChosenInTheDialog)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"FIRST", "SECOND"}, samples));
        const std::string first = samples + "/FIRST.SMP";
        const std::string second = samples + "/SECOND.SMP";
        const std::size_t before = GetOpenReportFrames().size();
        answers.reportDestination = ChooseReportFile;

        answers.paths = {first, second};
        auto runner = [&answers](CFileSelector& selector, std::vector<CStr>& chosen) {
            for (const std::string& path : answers.paths)
                chosen.push_back(CStr::FromUtf8(path));
            answers.paths.clear();
            return selector.GetParams().multiSelect || chosen.size() == 1 ? CFileSelector::kChosen
                                                                          : CFileSelector::kCancelled;
        };
        CFileSelector::SetDialogRunner(runner);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        EXPECT_EQ(answers.reportDestinations, 1) << answers.ShownBoxes();
        for (const std::string& name : {"FIRST", "SECOND"}) {
            CStr error;
            const CFileSpec written(CStr::FromUtf8(samples + "/" + name + "-report.REP"));
            ASSERT_TRUE(written.FileExists()) << name << " has no report file; " << answers.ShownBoxes();
            auto document = ReadReportDocumentFile(written, error);
            ASSERT_TRUE(document);
            EXPECT_GT(document->GetReportCount(), 0u) << name;
        }

        answers.paths = {first, second};
        CFileSelector::SetDialogRunner(runner);
        frame->OnCommand(CMainFrameBase::kCmdListFiles, 0);
        progtest::Settle(loop, 10);
        EXPECT_EQ(answers.reportDestinations, 2) << answers.ShownBoxes();
        std::vector<std::string> lists;
        for (const auto& entry : std::filesystem::directory_iterator(samples))
            if (entry.path().extension() == ".REP" && entry.path().stem().string().find("-report") == std::string::npos)
                lists.push_back(entry.path().string());
        ASSERT_EQ(lists.size(), 1u) << "File > List files wrote no list file";
        CStr error;
        auto list = ReadReportDocumentFile(CFileSpec(CStr::FromUtf8(lists.front())), error);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetTitle(), CStr(1676));
        EXPECT_EQ(GetOpenReportFrames().size(), before) << "a report went to the screen";
        CFileSelector::SetDialogRunner({});
    });
}

// File > Report to a file replaces a report file written before only after
// the user's Yes; No leaves that file and the other samples' reports are
// written all the same. It used to replace it without a word.
TEST(ProgramExport, FileReportToAFileAsksBeforeItReplacesAnEarlierReport)
{
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"FIRST", "SECOND"}, samples));
        const std::string first = samples + "/FIRST.SMP";
        const std::string second = samples + "/SECOND.SMP";
        const std::string earlier = samples + "/FIRST" + CStr(3745).ToUtf8() + ".REP";
        const std::string other = samples + "/SECOND" + CStr(3745).ToUtf8() + ".REP";
        ASSERT_TRUE(test::WriteFileBytes(earlier, "kept"));
        answers.reportDestination = ChooseReportFile;
        const auto question = [](const std::string& file) {
            return CStr(FormatFromResource(1502) % CStr::FromUtf8(file)).ToUtf8();
        };
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes ? "Yes" : "No");
            std::vector<std::string> asked;
            answers.handler = [&](QDialog& dialog) {
                for (const std::string& file : {"FIRST", "SECOND"})
                    if (DialogSays(dialog, question(file + CStr(3745).ToUtf8() + ".REP"))) {
                        asked.push_back(file);
                        if (AnswerYesOrNo(dialog, yes))
                            return true;
                    }
                return false;
            };
            answers.paths = {first, second};
            CFileSelector::SetDialogRunner([&answers](CFileSelector&, std::vector<CStr>& chosen) {
                for (const std::string& path : answers.paths)
                    chosen.push_back(CStr::FromUtf8(path));
                answers.paths.clear();
                return CFileSelector::kChosen;
            });
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
            answers.handler = {};
            // The first time only FIRST's report was there; the second
            // time SECOND's written then is asked about too.
            const std::vector<std::string> expected = yes ? std::vector<std::string>{"FIRST", "SECOND"}
                                                          : std::vector<std::string>{"FIRST"};
            EXPECT_EQ(asked, expected) << answers.ShownBoxes();
            EXPECT_EQ(test::ReadFileBytes(earlier) == "kept", !yes);
            EXPECT_TRUE(std::filesystem::exists(other)) << "No skips only the file asked about";
        }
        CFileSelector::SetDialogRunner({});
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
    });
}

// The first File > Export of a sample on a fresh data root offers the
// sample's parameters under their part headings (and the parts' own
// choice), the log and the collected data off: an export that listed only
// headings would be empty.
TEST(ProgramExport, TheFirstExportOffersTheParametersUnderTheirHeadings)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        std::vector<bool> offered;
        SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
            for (int flag = 1; flag <= 6; ++flag)
                offered.push_back(editor.GetFlagBox(flag)->IsChecked());
            return false;
        });
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop);
        SetExportOptionsRunner({});
        // Headings, log, parameters, collected data (two), passed to the parts.
        EXPECT_EQ(offered, (std::vector<bool>{true, false, true, false, false, true}));
    });
}

// With an analysed sample's frame in front, File > Export and File > List
// files propose that sample's file; with no frame, the sample folder's
// pattern.
TEST(ProgramExport, ExportAndListFilesProposeTheActiveSample)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        // File > Open takes the queued path; the other dialogs record what
        // they propose and are cancelled.
        std::vector<std::string> proposed;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
            if (!answers.paths.empty()) {
                chosen.push_back(CStr::FromUtf8(answers.paths.front()));
                answers.paths.pop_front();
                return CFileSelector::kChosen;
            }
            proposed.push_back(selector.GetFileName().ToUtf8());
            return CFileSelector::kCancelled;
        });
        for (unsigned command : {CMainFrameBase::kCmdExport, CMainFrameBase::kCmdListFiles})
            frame->OnCommand(command, 0);
        EXPECT_EQ(proposed, (std::vector<std::string>{"*.SMP", "*.SMP"}));

        std::string path;
        CDocFrame* sampleFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(sampleFrame, nullptr);
        auto* sample = dynamic_cast<CSampleBase*>(frame->GetDocumentOf(sampleFrame));
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->GetStatus(), 0) << "the synthetic sample is analysed";
        proposed.clear();
        for (unsigned command : {CMainFrameBase::kCmdExport, CMainFrameBase::kCmdListFiles})
            frame->OnCommand(command, 0);
        EXPECT_EQ(proposed, (std::vector<std::string>{"SYNTHETIC.SMP", "SYNTHETIC.SMP"}));
        CFileSelector::SetDialogRunner({});
    });
}

TEST(ProgramExport, FileReportsWindowProposesTheSamplesName)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        const std::size_t before = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Report opened no report window";
        const CFileSpec proposed(GetOpenReportFrames().back()->GetSavePath());
        EXPECT_EQ(proposed.GetBaseName().ToUtf8(), "SYNTHETIC") << proposed.GetFullPath().ToUtf8();
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
    });
}

// File > Export to the screen: the window proposes the sample's own name
// for Save As; the export's suffix marks only the files it writes.
TEST(ProgramExport, AnExportOnTheScreenProposesTheSamplesNameWithoutTheExportSuffix)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        SetExportOptionsRunner([](CExportOptionsEditor& editor) {
            editor.GetDestinationEditor()->GetDestination()->SetDestination(kDestScreen);
            return editor.CanAccept();
        });
        const std::size_t before = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop, 10);
        SetExportOptionsRunner({});
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Export opened no report window";
        const CFileSpec proposed(GetOpenReportFrames().back()->GetSavePath());
        EXPECT_EQ(proposed.GetBaseName().ToUtf8(), "SYNTHETIC") << proposed.GetFullPath().ToUtf8();
        EXPECT_EQ(proposed.GetExtension().ToUtf8(), ".REP") << proposed.GetFullPath().ToUtf8();
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
    });
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// File > Export of a script-test file lists its parameters under a header
// of its own: the report and the document are named after the export of
// script tests and the file, the header names the listing and the file,
// and the tables of the information, the conditions, the report list and
// the sample log follow; the run's table only once the test recorded one
// (not for a new test file, nor for one the external degas unit marked).
TEST(ProgramExport, AScriptTestFileListsItsParametersUnderItsOwnHeader)
{
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        const std::string samples = SampleFolder();
        ASSERT_FALSE(samples.empty());
        const std::string logLine = "Leak test prepared";
        const struct {
            std::uint16_t status;
            bool runTable;
        } cases[] = {{8, false}, {32, false}, {1, true}};
        for (const auto& c : cases) {
            const std::string name = "LEAK" + std::to_string(c.status) + ".SVT";
            const std::string path = samples + "/" + name;
            {
                auto sample = CreateScrSample(0, GetDocumentFileManager(), CFileSpec(CStr::FromUtf8(path)),
                                              accessvalue::kEdit);
                ASSERT_TRUE(sample && sample->IsComplete());
                sample->GetInfo()->SetDescription(u"Leak check of port 1"_s);
                sample->AddLogEntry(CTimeStamp(), CStr::FromUtf8(logLine));
                sample->SetStatus(c.status);
                ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            }
            SetExportOptionsRunner([](CExportOptionsEditor& editor) {
                editor.GetDestinationEditor()->GetDestination()->SetDestination(kDestScreen);
                return editor.CanAccept();
            });
            const std::size_t before = GetOpenReportFrames().size();
            answers.paths.push_back(path);
            frame->OnCommand(CMainFrameBase::kCmdExport, 0);
            progtest::Settle(loop, 10);
            SetExportOptionsRunner({});
            ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << name << ": " << answers.ShownBoxes();
            CReportFrameWin* window = GetOpenReportFrames().back();
            CReportModel& document = *window->GetDocument();
            const CStr expected = CStr(2092) + u"  :  "_s + CStr::FromUtf8(name);
            EXPECT_EQ(document.GetTitle().ToUtf8(), expected.ToUtf8()) << name;
            ASSERT_EQ(document.GetReportCount(), 1u) << name;
            EXPECT_EQ(document.GetReportAt(0)->GetName().ToUtf8(), expected.ToUtf8()) << name;
            const std::string shown = progtest::OutputFile("program_export_script_" + std::to_string(c.status) +
                                                           ".TXT");
            ASSERT_TRUE(window->SaveReportsAs(CStr::FromUtf8(shown)));
            const std::string text = progtest::ReadReportText(shown);
            for (const std::string& wanted : {CStr(54781).ToUtf8(), name, CStr(1821).ToUtf8(),
                                              std::string("Leak check of port 1"), CStr(49200).ToUtf8(), logLine})
                EXPECT_NE(text.find(wanted), std::string::npos) << name << " lacks \"" << wanted << "\":\n" << text;
            EXPECT_EQ(text.find(CStr(2183).ToUtf8()), std::string::npos) << name << ": the file has no label here";
            EXPECT_EQ(text.find(CStr(49201).ToUtf8()) != std::string::npos, c.runTable) << name << ":\n" << text;
            if (c.status == 1)
                window->GetOuterWindow()->grab().save(
                    QString::fromStdString(progtest::OutputFile("program_export_script.png")));
        }
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
    });
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// File > Export of a sample's parameters lists the isotherm report's
// options in the title mode the user chose: with headings ticked its rows
// are named, with headings cleared they go without names, as the other
// report types' rows do.
TEST(ProgramExport, TheIsothermOptionsFollowTheHeadingsChoice)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        {
            auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
            ASSERT_NE(sample, nullptr);
            auto* reportOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
            ASSERT_NE(reportOptions, nullptr);
            reportOptions->GetOptions().AddSelectedReport(ReportID::kIsotherm);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
        }
        const std::string elapsed = CStr(7047).ToUtf8();
        static constexpr int kBases[] = {7058, 7059, 7060};
        for (bool headings : {true, false}) {
            SCOPED_TRACE(headings ? "headings" : "no headings");
            SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
                for (int flag = 1; flag <= 6; ++flag)
                    editor.GetFlagBox(flag)->SetCheck(flag == 3 || (flag == 1 && headings));
                editor.GetDestinationEditor()->GetDestination()->SetDestination(kDestScreen);
                return editor.CanAccept();
            });
            const std::size_t before = GetOpenReportFrames().size();
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdExport, 0);
            progtest::Settle(loop, 10);
            SetExportOptionsRunner({});
            ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << answers.ShownBoxes();
            CReportFrameWin* window = GetOpenReportFrames().back();
            window->GetOuterWindow()->repaint();
            ui::ProcessEvents();
            window->GetOuterWindow()->grab().save(QString::fromStdString(
                progtest::OutputFile(std::string("program_export_isotherm_") + (headings ? "on" : "off") + ".png")));
            const std::string shown = progtest::OutputFile(std::string("program_export_isotherm_") +
                                                           (headings ? "on" : "off") + ".TXT");
            ASSERT_TRUE(window->SaveReportsAs(CStr::FromUtf8(shown)));
            const std::string text = progtest::ReadReportText(shown);
            // The isotherm options are listed either way (their quantity
            // basis is a value, shown under any title mode), their labels
            // only with headings.
            EXPECT_TRUE(std::any_of(std::begin(kBases), std::end(kBases), [&](int t) {
                return text.find(CStr(t).ToUtf8()) != std::string::npos;
            })) << text;
            EXPECT_EQ(text.find(elapsed) != std::string::npos, headings) << text;
        }
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
    });
}

// An export is neither an open nor a save: the default sample picked in
// File > Export's chooser (it lives in the data root) leaves the samples
// folder, where File > New Sample puts the next sample, as it was.
TEST(ProgramExport, AFileChosenForAnExportLeavesTheSamplesFolderAsItWas)
{
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const CStr samples = files->GetSelectorInfo(kExportDirSamples).GetFolder();
        const std::string defaults = os::GetDataRoot() + "/porosa.SMP";
        ASSERT_TRUE(std::filesystem::exists(defaults));
        int asked = 0;
        SetExportOptionsRunner([&asked](CExportOptionsEditor&) {
            ++asked;
            return false; // the user cancels the options
        });
        answers.paths.push_back(defaults);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop);
        SetExportOptionsRunner({});
        EXPECT_EQ(asked, 1) << answers.ShownBoxes();
        EXPECT_EQ(files->GetSelectorInfo(kExportDirSamples).GetFolder().ToUtf8(), samples.ToUtf8());
    });
}

// File > Export to a file replaces an earlier export of the sample only
// after the user's Yes; No keeps it.
TEST(ProgramExport, AnExportToAFileAsksBeforeItReplacesAnEarlierOne)
{
    progtest::CDialogAnswers answers;
    RunWithMainFrame([&](os::CTestEventLoop& loop, CMainFrameBase* frame) {
        std::string samples;
        ASSERT_NO_FATAL_FAILURE(SaveFixtureSamples({"SYNTHETIC"}, samples));
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        const std::string folder = samples + "/export";
        os::CreateDirectories(folder);
        // An earlier export is replaced only after the user's Yes: No keeps it.
        {
            const std::string earlier = folder + "/SYNTHETIC" + CStr(3746).ToUtf8() + ".TXT";
            ASSERT_TRUE(test::WriteFileBytes(earlier, "kept"));
            const std::string asked =
                CStr(FormatFromResource(1502) % CStr::FromUtf8("SYNTHETIC" + CStr(3746).ToUtf8() + ".TXT")).ToUtf8();
            for (const bool yes : {false, true}) {
                SCOPED_TRACE(yes ? "Yes" : "No");
                int questions = 0;
                answers.handler = [&](QDialog& dialog) {
                    if (!DialogSays(dialog, asked))
                        return false;
                    ++questions;
                    return AnswerYesOrNo(dialog, yes);
                };
                SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
                    CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
                    dest->SetDestination(kDestFile);
                    dest->SetFileType(kFileText);
                    dest->SetPath(CStr::FromUtf8(folder + "/*.TXT"));
                    return editor.CanAccept();
                });
                answers.paths.push_back(samplePath);
                frame->OnCommand(CMainFrameBase::kCmdExport, 0);
                progtest::Settle(loop);
                SetExportOptionsRunner({});
                answers.handler = {};
                EXPECT_EQ(questions, 1) << answers.ShownBoxes();
                EXPECT_EQ(test::ReadFileBytes(earlier) == "kept", !yes);
            }
        }
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
    });
}
