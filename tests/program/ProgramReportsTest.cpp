// A sample with measured data in the running program: the document frame's
// Report button and File > Report open report frames with the isotherm,
// BET, t-plot and BJH reports of the committed synthetic sample, whose BET
// area and BJH peak are known; File > Export writes the chosen file's
// listing; a report saved as "*.REP" opens again with File > Open Report;
// Close Reports closes every report frame; printing to a PDF file gives
// pages that pdftoppm renders.

#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "datafiles/CFileSubsystem.h"
#include "sample/CGasAdsSample.h"
#include "forms/CKVButtonField.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"

#include <QIcon>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

constexpr std::int32_t kDirSamples = 1;

std::vector<std::string> ReportNames(const CReportModel& document)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < document.GetReportCount(); ++i)
        names.push_back(document.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

// The document written as text, as the report frame's Save As writes it.
std::string DocumentText(CReportFrameWin& frame, const std::string& path)
{
    EXPECT_TRUE(frame.SaveReportsAs(CStr::FromUtf8(path)));
    return progtest::ReadReportText(path);
}

// The diameter (in the table's unit, the length unit of Options > Units) of the largest dV/dD of the BJH
// dV/dD plot's data; NaN when there is none.
double PeakDiameter(const std::string& text)
{
    const std::size_t at = text.find("dV/dD Pore Volume (per");
    if (at == std::string::npos)
        return std::nan("");
    std::istringstream rows(text.substr(text.find('\n', at) + 1));
    std::string line;
    double best = -1.0, diameter = std::nan("");
    while (std::getline(rows, line)) {
        std::istringstream cells(line);
        double d = 0.0, v = 0.0;
        if (!(cells >> d >> v))
            break;
        if (v > best) {
            best = v;
            diameter = d;
        }
    }
    return diameter;
}

// The rows of the BJH tabular report's data table: each row's numbers after
// its "a - b" diameter range, the range's two ends first.
std::vector<std::vector<double>> BJHTableRows(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    const std::size_t at = text.find("Pore Distribution");
    if (at == std::string::npos)
        return rows;
    std::istringstream lines(text.substr(at));
    std::string line;
    const std::regex row(R"(^\s*([0-9.]+)\s+-\s+([0-9.]+)((\s+[-0-9.]+)+)\s*$)");
    bool started = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            if (started)
                break;
            continue;
        }
        started = true;
        std::vector<double> values = {std::stod(m[1].str()), std::stod(m[2].str())};
        std::istringstream rest(m[3].str());
        for (double v = 0.0; rest >> v;)
            values.push_back(v);
        rows.push_back(values);
    }
    return rows;
}

void SaveWindowImage(QWidget* widget, const std::string& name)
{
    ASSERT_NE(widget, nullptr);
    widget->repaint();
    ui::ProcessEvents();
    EXPECT_TRUE(widget->grab().save(QString::fromStdString(progtest::OutputFile(name))));
}

TEST(ProgramReports, RemakeTheSyntheticFixtureWhenAsked)
{
    // POROSA_REMAKE_FIXTURES=1 writes the fixture into the source tree
    // (tests/program/data/fixtures) with the program's own code.
    if (!std::getenv("POROSA_REMAKE_FIXTURES"))
        GTEST_SKIP() << "set POROSA_REMAKE_FIXTURES=1 to remake the fixture";
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        test::TempDir dir("synthetic");
        const CFileSpec made(CStr::FromUtf8(dir.File("SYNTHETIC.SMP")));
        std::string why;
        ASSERT_TRUE(synth::WriteSyntheticSample(made, why)) << why;
        ASSERT_TRUE(test::WriteFileBytes(synth::FixturePath().NativePath(), test::ReadFileBytes(made.NativePath())));
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReports, ASampleWithDataReportsExportsPrintsAndReopensItsReports)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ui::IMainWindow* main = ui::GetMainWindow();
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(kDirSamples).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        // The fixture comes into the samples folder through the program's
        // own Save As, so the folder's attribute cache knows it (a file
        // copied in from outside has no cached group and is not exported).
        ASSERT_TRUE(synth::SaveFixtureAs(samplePath));
        const CFileSpec sample(CStr::FromUtf8(samplePath));

        // File > Open, then the frame's Report button.
        auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample; frames " << frame->GetContainers().size()
                                     << ", unanswered " << answers.paths.size() << ", selectors " << answers.statusMasks.size() << ", closing " << CMainFrameBase::IsClosing() << ", boxes " << answers.boxes.size()
                                     << (answers.boxes.empty() ? std::string() : answers.boxes.front());
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        EXPECT_TRUE(docFrame->GetReportButton()->IsEnabled()) << "a sample with entered data is reportable";
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        EXPECT_TRUE(answers.boxes.empty()) << "after the Report button";
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* byButton = GetOpenReportFrames().front();
        // The frame opens big enough to show a report beside its list.
        EXPECT_GE(byButton->GetView()->width(), 500) << "the report frame shows no report";
        // It carries the gas-adsorption family's icon, in its sub-window too.
        EXPECT_EQ(byButton->GetIconNumber(), 201);
        ASSERT_NE(byButton->GetOuterWindow(), byButton) << "the screen frame sits in the main window";
        EXPECT_FALSE(byButton->GetOuterWindow()->windowIcon().isNull());
        const std::vector<std::string> names = ReportNames(*byButton->GetDocument());
        std::string all;
        for (const std::string& name : names)
            all += name + "; ";
        // Every chosen report type gave its reports.
        for (const char* kind : {"Isotherm", "BET", "t-Plot", "BJH Adsorption"})
            EXPECT_NE(all.find(kind), std::string::npos) << kind << " missing from " << all;
        SaveWindowImage(main ? QApplication::activeWindow() : nullptr, "program_report_button_main.png");
        // One picture of each kind of report: the frame showing it.
        const struct {
            const char* kind;
            const char* file;
        } shown[] = {{"Isotherm Linear Plot", "program_report_isotherm.png"},
                     {"BET Surface Area T", "program_report_bet.png"},
                     {"t-Plot Report - Plot", "program_report_tplot.png"},
                     {"BJH Adsorption dV/dD", "program_report_bjh.png"}};
        for (const auto& s : shown) {
            CReportModel& doc = *byButton->GetDocument();
            for (std::size_t i = 0; i < doc.GetReportCount(); ++i)
                if (doc.GetReportAt(i)->GetName().ToUtf8().rfind(s.kind, 0) == 0) {
                    byButton->GetView()->SelectReport(doc.GetReportAt(i));
                    progtest::Settle(loop);
                    SaveWindowImage(byButton->GetOuterWindow(), s.file);
                    break;
                }
        }

        // The known answers. BET: the points below 0.35 are the BET equation
        // itself, so the area is the monolayer's to the rounding of the
        // entered quantities (0.5 %). BJH: the pores condense over a narrow
        // band; the peak's diameter is read at the resolution of the points
        // (0.01 in relative pressure is about 0.3 nm there) and the BJH
        // thickness and Kelvin curves differ a little from the generator's
        // (10 %).
        const std::string text = DocumentText(*byButton, progtest::OutputFile("program_report.TXT"));
        const double bet = progtest::NumberAfter(text, "BET Surface Area:");
        EXPECT_NEAR(bet, synth::kKnownBetArea, synth::kKnownBetArea * 0.005);
        const double peak = PeakDiameter(text); // nm, the program's default length unit
        EXPECT_NEAR(peak, synth::kKnownPoreDiameter, synth::kKnownPoreDiameter * 0.12);
        // The printed BJH table, worked by hand from the branch's points with
        // the default options (adsorption points 0.1 to 0.995, Harkins-Jura
        // film, Faas correction, nitrogen factor 9.53 A, liquid factor
        // 0.0015468): 21 intervals from 39.76 nm down to 4.26 nm, 0.648234
        // cm3/g and 394.682 m2/g in all. Columns: range, average diameter,
        // incremental and cumulative volume, incremental and cumulative area.
        const std::vector<std::vector<double>> bjh = BJHTableRows(text);
        ASSERT_EQ(bjh.size(), 21u) << text.substr(text.find("Pore Distribution"), 3000);
        EXPECT_EQ(bjh.front(), (std::vector<double>{39.76, 20.19, 23.98, 0.066249, 0.066249, 11.049, 11.049}));
        EXPECT_EQ(bjh[13], (std::vector<double>{5.65, 5.47, 5.56, 0.082126, 0.415206, 59.103, 213.520}));
        const std::vector<double>& last = bjh.back();
        ASSERT_EQ(last.size(), 7u);
        EXPECT_DOUBLE_EQ(last[1], 4.26);
        EXPECT_NEAR(last[4], 0.648234, 1.5e-6);
        EXPECT_NEAR(last[6], 394.682, 1.5e-3);

        // File > Report of the chosen sample file.
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 2u) << "File > Report opened no report frame";
        EXPECT_EQ(answers.statusMasks.back(), 7u) << "the report list filters by the report status masks";
        CReportFrameWin* byMenu = GetOpenReportFrames().back();
        EXPECT_EQ(ReportNames(*byMenu->GetDocument()), names);
        EXPECT_EQ(byMenu->GetIconNumber(), 201);
        SaveWindowImage(byMenu->GetOuterWindow(), "program_file_report_frame.png");

        // A report saved as "*.REP" opens again with File > Open Report.
        const std::string rep = samples + "/SYNTHETIC-REPORT.REP";
        ASSERT_TRUE(byMenu->SaveReportsAs(CStr::FromUtf8(rep)));
        answers.paths.push_back(rep);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 3u) << "File > Open Report opened nothing";
        EXPECT_EQ(ReportNames(*GetOpenReportFrames().back()->GetDocument()), names);
        // A saved report names no family: the plain report icon.
        EXPECT_EQ(GetOpenReportFrames().back()->GetIconNumber(), 200);

        // Printing to a PDF file: pages that pdftoppm renders.
        const std::string pdf = progtest::OutputFile("program_report.PDF");
        std::filesystem::remove(pdf);
        ASSERT_TRUE(byButton->SaveReportsAs(CStr::FromUtf8(pdf)));
        const std::string pages = progtest::OutputFile("program_report_page");
        const std::string command = "pdftoppm -r 50 -png '" + pdf + "' '" + pages + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(std::filesystem::exists(pages + "-1.png") || std::filesystem::exists(pages + "-01.png"));

        // The sample's frame closes (File > Close); then File > Export
        // writes the chosen file's listing as a text file.
        frame->ActivateContainer(*docFrame);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(sample), nullptr);
        const std::string exportFolder = samples + "/export";
        os::CreateDirectories(exportFolder);
        bool asked = false;
        SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
            asked = true;
            CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
            dest->SetDestination(kDestFile);
            dest->SetFileType(kFileText);
            dest->SetPath(CStr::FromUtf8(exportFolder + "/*.TXT"));
            return true;
        });
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop, 10);
        EXPECT_TRUE(answers.boxes.empty()) << "after Export";
        SetExportOptionsRunner({});
        std::vector<std::string> exported;
        for (const auto& e : std::filesystem::directory_iterator(exportFolder))
            exported.push_back(e.path().filename().string());
        EXPECT_TRUE(asked) << "no export options were asked";
        ASSERT_EQ(exported.size(), 1u);
        EXPECT_EQ(exported.front(), "SYNTHETIC" + CStr(3746).ToUtf8() + ".TXT");
        EXPECT_NE(progtest::ReadReportText(exportFolder + "/" + exported.front()).find("SYNTHETIC.SMP"),
                  std::string::npos);

        // A file of a kind no export is set up for is not passed over in
        // silence: the user is told which files were not exported.
        const std::string stray = samples + "/STRAY.SMP";
        ASSERT_TRUE(test::WriteFileBytes(stray, "not a data file"));
        answers.paths.push_back(stray);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(answers.boxes.size(), 1u) << "a file that was not exported must be named";
        EXPECT_NE(answers.boxes.front().find("STRAY.SMP"), std::string::npos) << answers.boxes.front();
        answers.boxes.clear();

        // Close Reports closes them all.
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        EXPECT_TRUE(GetOpenReportFrames().empty());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

} // namespace
