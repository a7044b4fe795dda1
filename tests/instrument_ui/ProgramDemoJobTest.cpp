// The demonstration job as `porosa --demo` runs it, on a fresh data root:
// the start queue starts the demonstration unit, the job's new sample goes
// through the unit's standard analysis on the simulated analyzer, every
// point is fetched into the sample file, and the job ends with that file
// in the samples folder, opening with the measured points, and a PDF of
// the sample's isotherm and BET reports beside it; both paths end the
// output. The windowed program then opens that sample named on its
// command line.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "app/CMainFrameBase.h"
#include "app/CMainJob.h"
#include "app/CStartSteps.h"
#include "app/model/CDemoAnalysisPath.h"
#include "app/model/CDemoSampleRecorder.h"
#include "app/model/C5130App.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CContainer.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument/CInstrumentSystem5130.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalTCP.h"
#include "platform/os/Sockets.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Shipped(const char* name)
{
    std::string source = porosa_test::DataDir();
    source.erase(source.rfind("/tests/"));
    return source + "/resources/" + name;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text after a prefix on the line that starts with it ("" when none).
std::string After(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return std::string();
}

// Points the data root at a fresh folder holding the shipped settings file,
// as a new installation has it.
::testing::AssertionResult UseShippedSettings(const test::TempDir& root)
{
    os::SetDataRootOverride(root.Path());
    if (!test::WriteFileBytes(os::GetSettingsFile().Path(), test::ReadFileBytes(Shipped("porosa.INI"))))
        return ::testing::AssertionFailure() << "the shipped settings file was not written into " << root.Path();
    os::GetSettingsFile().Reload();
    return ::testing::AssertionSuccess();
}

// The program log's text (UTF-16LE after its byte-order mark) as UTF-8.
std::string LogText()
{
    const std::string bytes = test::ReadFileBytes(CUserMessage::GetLogFileSpec().ToUtf8());
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return CStr(units).ToUtf8();
}

// Pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int PdfPageCount(const std::string& bytes)
{
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Clears what a run of the program leaves set for the next (the unit
// frames' and views' factories, the closing flag, the link's time-out and
// the units).
void ResetAfterDemoRun()
{
    CInstrumentSimpleController::SetFrameFactory({});
    CCommInstInitBase::SetViewFactory({});
    CMainFrameBase::ResetClosingFlag();
    CCommDataLink::SetRetransmitTimeout(2000);
    insttest::ResetUnits();
    ui::ProcessEvents();
}

// A fresh data root with the shipped settings and one unit on the network
// at 127.0.0.1, its firmware in place; the unit's probe goes to probes, a
// socket of the test's, so that nothing leaves loopback.
void UseNetworkUnitOnLoopback(const test::TempDir& fresh, os::CUdpSocket& probes)
{
    ASSERT_TRUE(UseShippedSettings(fresh));
    os::GetSettingsFile().WriteString("Unit 1", "Serial", "A1234");
    os::GetSettingsFile().WriteString("Unit 1", "TCPAddr", "127.0.0.1");
    insttest::WriteFirmware(1, test::ReadFileBytes(Shipped("porosa.BIN")));
    ASSERT_EQ(probes.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", probes.LocalPort(), 0);
}

// What `porosa --demo` answered: its exit code, how long it ran on the
// loop's clock, and its output and error texts.
struct SDemoJobRun {
    int code = -1;
    std::int64_t tookMs = 0;
    std::string out;
    std::string err;
};

// Runs the demonstration job on loop with the sockets served by the window
// system's events, then puts the probe's endpoints and the analyzer's port
// back to their defaults.
SDemoJobRun RunDemoJobOnLoopback(test::CProgramTestLoop& loop)
{
    const int sockets = loop.StartRepeating(50, [] { ui::ProcessEvents(); });
    std::ostringstream out, err;
    std::streambuf* keptOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* keptErr = std::cerr.rdbuf(err.rdbuf());
    SDemoJobRun run;
    const std::int64_t from = loop.Clock().NowMs();
    run.code = RunPorosaApplicationOn(ERunMode::Demo, loop, SPorosaRunOptions());
    run.tookMs = loop.Clock().NowMs() - from;
    std::cout.rdbuf(keptOut);
    std::cerr.rdbuf(keptErr);
    loop.StopRepeating(sockets);
    CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
    CInstrumentSystem5130::SetAnalyzerPort(CCommPhysicalTCP::kDefaultPort);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ProgramDemoJob, KeepsTheRunAsASampleWithItsReportAsPdfBesideIt)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    test::TempDir fresh("porosa-demo-home");
    ASSERT_TRUE(UseShippedSettings(fresh));
    insttest::WriteFirmware(1, test::ReadFileBytes(Shipped("porosa.BIN")));
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());

    test::CProgramTestLoop loop;
    std::ostringstream out;
    std::streambuf* kept = std::cout.rdbuf(out.rdbuf());
    const int code = RunPorosaApplicationOn(ERunMode::Demo, loop, SPorosaRunOptions());
    std::cout.rdbuf(kept);
    ASSERT_EQ(code, 0) << out.str();

    // The two paths end the output.
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 2u);
    const std::string samplePath = After(lines, "Sample file: ");
    const std::string reportPath = After(lines, "Report (PDF): ");
    EXPECT_EQ(lines[lines.size() - 2], "Sample file: " + samplePath);
    EXPECT_EQ(lines.back(), "Report (PDF): " + reportPath);
    EXPECT_EQ(samplePath, fresh.Path() + "/data/000-000.SMP");
    EXPECT_EQ(reportPath, fresh.Path() + "/data/000-000-report.PDF");
    EXPECT_NE(After(lines, "Reports: ").find("BET"), std::string::npos);
    // The unit's analysis ran the port: started, points as they reached the
    // file, complete.
    EXPECT_NE(out.str().find("Analysis started on port 1.\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Port 1: 1 of 6 points measured.\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Analysis complete on port 1: "), std::string::npos) << out.str();

    // The sample opens with the measured points, named and identified as a
    // new sample, its conditions holding the run's targets.
    {
        PrepareSampleDocuments(u"5135"_s);
        InstallSampleLog();
        InstallConditionsParts();
        InstallCollectedDataParts();
        CFileManager manager{u"5135"_s, true};
        auto sample = NewGasAdsSampleIn(&manager, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead);
        ASSERT_TRUE(sample && sample->IsAttached());
        EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"000-000"_s);
        EXPECT_EQ(sample->GetStatus(), 1) << "the running state finished the port";
        auto* conditions = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(conditions, nullptr);
        EXPECT_EQ(conditions->targetTable.GetCount(), 6u);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetPointCount(), 6u);
        EXPECT_EQ(data->GetInstrumentNumber(), 1);
        EXPECT_EQ(data->GetAnalysisPort(), 1);
        // The analyzer measured the tube's free spaces, and they pass the
        // isotherm's validation check (analysis 3 to 3.4 times ambient), so
        // the run's reports carry no validation warning.
        EXPECT_EQ(data->GetFreeSpaceData().type, FreeSpaceMeasured);
        double ambient = 0.0, analysis = 0.0;
        ASSERT_TRUE(data->GetFreeSpaces(ambient, analysis));
        EXPECT_GE(analysis, 3.0 * ambient) << ambient << " " << analysis;
        EXPECT_LE(analysis, 3.4 * ambient) << ambient << " " << analysis;
        std::vector<double> corrected, relative, adsorbed;
        ASSERT_EQ(data->GetReducedPoints(corrected, relative, adsorbed, false), 6);
        // Each printed point (number, P/Po, quantity) is a row of the sample
        // whose reduction gives the analyzer's quantity back.
        std::size_t heading = 0;
        while (heading < lines.size() && lines[heading].rfind("Points (", 0) != 0)
            ++heading;
        ASSERT_LT(heading + 6, lines.size());
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string line = lines[heading + 1 + i];
            int number = 0;
            double p = 0, q = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %lf", &number, &p, &q), 3) << line;
            EXPECT_EQ(number, static_cast<int>(i + 1));
            EXPECT_NEAR(relative[i], p, 1e-5) << line;
            EXPECT_NEAR(adsorbed[i], q, 1e-3) << line;
        }
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
    }

    // The PDF has a page for each report (isotherm plots and table, BET
    // table and plot); its first BET page is rendered for a look.
    const std::string pdf = test::ReadFileBytes(reportPath);
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_GE(PdfPageCount(pdf), 2);
    if (std::system("command -v pdftoppm > /dev/null 2>&1") == 0) {
        const std::string prefix = std::string(POROSA_BUILD_DIR) + "/program_demo_job_report";
        const std::string command = "pdftoppm -r 60 -png -f 1 -l 1 '" + reportPath + "' '" + prefix + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    // One reduction: the printed BET lines are the PDF's BET report, over
    // every one of the six points (the one measured at 0.30 included).
    EXPECT_NE(out.str().find("BET fit over 6 points with relative pressures 0.05 to 0.30\n"), std::string::npos)
        << out.str();
    if (std::system("command -v pdftotext > /dev/null 2>&1") == 0) {
        const std::string text = std::string(POROSA_BUILD_DIR) + "/program_demo_job_report.txt";
        ASSERT_EQ(std::system(("pdftotext '" + reportPath + "' '" + text + "'").c_str()), 0);
        const std::string pdfText = test::ReadFileBytes(text);
        const std::size_t inPdf = pdfText.find("BET Surface Area: ");
        ASSERT_NE(inPdf, std::string::npos);
        const double pdfArea = std::atof(pdfText.c_str() + inPdf + 18);
        const double printedArea = std::atof(After(lines, "BET surface area: ").c_str());
        EXPECT_GT(printedArea, 0.0);
        EXPECT_DOUBLE_EQ(printedArea, pdfArea) << "the printed BET area is the PDF's";
    }
    // Read as an analyst reads a BET result: the simulated sample is a
    // nonporous solid of about 125 m2/g, so its BET line is straight, its C
    // that of nitrogen on such a surface, and its area the sample's (a
    // near-linear isotherm used to give C 2.6, a result nobody signs).
    const double area = std::atof(After(lines, "BET surface area: ").c_str());
    const double c = std::atof(After(lines, "BET constant C: ").c_str());
    const double r = std::atof(After(lines, "Correlation coefficient: ").c_str());
    EXPECT_NEAR(area, 124.4, 1.0) << out.str();
    EXPECT_GT(c, 100.0) << out.str();
    EXPECT_LT(c, 300.0) << out.str();
    EXPECT_GT(r, 0.9999) << out.str();

    // The windowed program on another fresh data root opens the sample
    // named on its command line in a document frame.
    {
        test::TempDir second("porosa-demo-window");
        ASSERT_TRUE(UseShippedSettings(second));
        CStartSteps named;
        named.SetFiles({samplePath});
        bool opened = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            named.OpenFiles();
            ui::ProcessEvents();
            CMainFrameBase* frame = GetMainFrameBase();
            CContainer* shown = frame ? frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))) : nullptr;
            auto* sample = shown ? dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(shown)) : nullptr;
            opened = sample && sample->GetGasAdsCollectedData() && sample->GetGasAdsCollectedData()->GetPointCount() == 6;
            if (ui::IMainWindow* window = ui::GetMainWindow())
                window->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_demo_job_sample_opened.png");
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(opened) << "the named sample opens with its points";
    }

    ResetAfterDemoRun();
    os::SetDataRootOverride(previousRoot);
}

// The status the run's sample is left with on each path the job can take:
// the job's own run kept by the recorder holds the points (1); the unit's
// analysis that does not finish within the run's time-out leaves the
// sample as the analysis has it then (still analysing, 2); the finished
// analysis (above) leaves it collected (1).
TEST(ProgramDemoJob, TheSampleStatusAfterEachPathOfTheJob)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    test::TempDir fresh("porosa-demo-paths");
    ASSERT_TRUE(UseShippedSettings(fresh));
    insttest::WriteFirmware(1, test::ReadFileBytes(Shipped("porosa.BIN")));
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());

    test::CProgramTestLoop loop;
    int recordedCode = -1, timedOutCode = -1;
    std::string recordedPath, timedOutError;
    SPorosaRunOptions options;
    options.windowedJob = [&](os::IEventLoop& running) -> int {
        {
            std::ostringstream out, err;
            CMainJob job(running, os::GetSettingsFile(), out, err);
            CDemoSampleRecorder recorder;
            job.SetRecorder(&recorder);
            recordedCode = job.Run();
            recordedPath = After(Lines(out.str()), "Sample file: ");
        }
        {
            std::ostringstream out, err;
            CMainJob job(running, os::GetSettingsFile(), out, err);
            CDemoAnalysisPath path;
            job.SetAnalysisPath(&path);
            job.RunSettings().timeoutMs = 1000;
            timedOutCode = job.Run();
            timedOutError = err.str();
        }
        return 0;
    };
    EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    EXPECT_EQ(recordedCode, CMainJob::kSuccess);
    EXPECT_EQ(timedOutCode, CMainJob::kFailed);
    EXPECT_FALSE(timedOutError.empty());

    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(fresh.Path() + "/data"))
        if (entry.path().extension() == ".SMP" && entry.path().string() != recordedPath)
            others.push_back(entry.path().string());
    ASSERT_EQ(others.size(), 1u) << "the timed-out run's sample";
    {
        PrepareSampleDocuments(u"5135"_s);
        InstallSampleLog();
        InstallConditionsParts();
        InstallCollectedDataParts();
        CFileManager manager{u"5135"_s, true};
        auto recorded = NewGasAdsSampleIn(&manager, CFileSpec(CStr::FromUtf8(recordedPath)), accessvalue::kRead);
        ASSERT_TRUE(recorded && recorded->IsAttached()) << recordedPath;
        EXPECT_EQ(recorded->GetStatus(), 1) << "the recorded run holds its points";
        auto timedOut = NewGasAdsSampleIn(&manager, CFileSpec(CStr::FromUtf8(others[0])), accessvalue::kRead);
        ASSERT_TRUE(timedOut && timedOut->IsAttached()) << others[0];
        EXPECT_EQ(timedOut->GetStatus(), 2) << "the analysis was still running when the job gave up";
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
    }

    ResetAfterDemoRun();
    os::SetDataRootOverride(previousRoot);
}

// The analyzer lost during the job's analysis: the heartbeat gives the
// unit up (StopUnit with retry, as after 30 unanswered heartbeats) once one
// point, or two, reached the file, and the unit's system goes with its
// analysis controllers and wizard. The job ends with code 1 and a message
// naming the lost unit and the points the sample file keeps, one point in
// its own words (text 44001); the file keeps them.
TEST(ProgramDemoJob, AUnitLostDuringTheAnalysisEndsTheJobNamingItWithThePointsKept)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    for (const int lostAfter : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "lost after " << lostAfter << " points");
        test::TempDir fresh("porosa-demo-lost");
        ASSERT_TRUE(UseShippedSettings(fresh));
        // A point a second: the run lasts long enough to lose the unit in it.
        os::GetSettingsFile().WriteString("Unit 1", "DemoPointInterval", "1000");
        insttest::WriteFirmware(1, test::ReadFileBytes(Shipped("porosa.BIN")));
        // The program log of this data root, read at the end.
        ASSERT_TRUE(CUserMessage::OpenLog());

        test::CProgramTestLoop loop;
        std::ostringstream out, err;
        bool lost = false;
        const std::string measured = "Port 1: " + std::to_string(lostAfter) + " of 6 points measured.";
        const int watcher = loop.StartRepeating(100, [&] {
            if (!lost && out.str().find(measured) != std::string::npos)
                lost = StopUnit(1, true) == 1;
        });
        std::streambuf* keptOut = std::cout.rdbuf(out.rdbuf());
        std::streambuf* keptErr = std::cerr.rdbuf(err.rdbuf());
        const int code = RunPorosaApplicationOn(ERunMode::Demo, loop, SPorosaRunOptions());
        std::cout.rdbuf(keptOut);
        std::cerr.rdbuf(keptErr);
        loop.StopRepeating(watcher);
        EXPECT_TRUE(lost) << out.str();
        EXPECT_EQ(code, CMainJob::kFailed) << out.str() << err.str();
        const std::string samplePath = fresh.Path() + "/data/000-000.SMP";
        const std::string expected = "Unit 1 (serial DEM001) stopped answering during the analysis on port 1.";
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(samplePath), std::string::npos) << err.str();
        EXPECT_EQ(out.str().find("Report (PDF): "), std::string::npos) << out.str();

        // The file keeps the points that reached it, and the job's message
        // says how many.
        {
            PrepareSampleDocuments(u"5135"_s);
            InstallSampleLog();
            InstallConditionsParts();
            InstallCollectedDataParts();
            CFileManager manager{u"5135"_s, true};
            auto sample = NewGasAdsSampleIn(&manager, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead);
            ASSERT_TRUE(sample && sample->IsAttached()) << samplePath;
            auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
            ASSERT_NE(data, nullptr);
            const int kept = static_cast<int>(data->GetPointCount());
            EXPECT_GE(kept, lostAfter);
            EXPECT_LT(kept, 6);
            if (lostAfter == 1)
                EXPECT_EQ(kept, 1) << "a second point came before the unit was given up";
            const std::string keeps = kept == 1 ? std::string("keeps the one point")
                                                : "keeps the " + std::to_string(kept) + " points";
            EXPECT_NE(err.str().find(keeps), std::string::npos) << err.str();
            ClearSubsetFactories();
            ClearSubsetOptionsRegistry();
        }

        if (lostAfter == 2) {

            // The job again on the same data root, at the demonstration's own pace:
            // the run that came back with the unit is found cut short, named with
            // its file and closed as the analysis window's Close does, and the new
            // sample is measured on port 1; the log says the analyzer was lost, not
            // that the program ended. No sample is made for a run that cannot start.
            os::GetSettingsFile().DeleteKey("Unit 1", "DemoPointInterval");
            ResetAfterDemoRun();
            for (int attempt = 0; attempt < 2; ++attempt) {
                test::CProgramTestLoop again;
                std::ostringstream out2, err2;
                keptOut = std::cout.rdbuf(out2.rdbuf());
                keptErr = std::cerr.rdbuf(err2.rdbuf());
                const int code2 = RunPorosaApplicationOn(ERunMode::Demo, again, SPorosaRunOptions());
                std::cout.rdbuf(keptOut);
                std::cerr.rdbuf(keptErr);
                EXPECT_EQ(code2, CMainJob::kSuccess) << "run " << attempt + 2 << ": " << out2.str() << err2.str();
                const std::vector<std::string> lines = Lines(out2.str());
                const std::string cut = "An earlier analysis on port 1 was cut short; " + samplePath;
                EXPECT_EQ(out2.str().find(cut) != std::string::npos, attempt == 0) << out2.str();
                EXPECT_EQ(After(lines, "Sample file: "),
                          fresh.Path() + (attempt == 0 ? "/data/000-001.SMP" : "/data/000-002.SMP"))
                    << out2.str();
                ResetAfterDemoRun();
            }
            const std::string log = LogText();
            EXPECT_NE(log.find("the analyzer stopped answering while it ran (the unit was lost)"), std::string::npos)
                << log;
            EXPECT_EQ(log.find("the program ended while it ran"), std::string::npos) << log;
            int samples = 0;
            for (const auto& entry : std::filesystem::directory_iterator(fresh.Path() + "/data"))
                samples += entry.path().extension() == ".SMP" ? 1 : 0;
            EXPECT_EQ(samples, 3) << "the lost run's sample and one for each later job";
        }

        ResetAfterDemoRun();
        os::SetDataRootOverride(previousRoot);
    }
}

// A unit on the network whose first connection is refused (nothing
// listens at its address): the start is told at once as failed, and the
// job ends with it instead of waiting its 150 s for a unit that is not
// started again.
TEST(ProgramDemoJob, ARefusedFirstConnectionEndsTheJobWithTheFailedStart)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    test::TempDir fresh("porosa-demo-refused");
    os::CUdpSocket probes;
    ASSERT_NO_FATAL_FAILURE(UseNetworkUnitOnLoopback(fresh, probes));
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    // The analyzer's port is one where nobody listens any more.
    {
        os::CTcpServer closed;
        ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
        CInstrumentSystem5130::SetAnalyzerPort(closed.Port());
    }

    test::CProgramTestLoop loop;
    const SDemoJobRun run = RunDemoJobOnLoopback(loop);

    EXPECT_EQ(run.code, CMainJob::kFailed) << run.out << run.err;
    EXPECT_NE(run.err.find("Unit 1 could not be started; the program log tells why."), std::string::npos) << run.err;
    EXPECT_LT(run.tookMs, 20000) << "the job ends with the start, not after 150 s";

    ResetAfterDemoRun();
    os::SetDataRootOverride(previousRoot);
}

// A unit on the network whose analyzer takes the connection and never
// answers (hung before the program connects): the first start is timed
// like every later one. After the exchange's 90 s the log and the notice
// say that the analyzer at the address took the connection but did not
// answer, and the job ends with the failed start instead of its 150 s.
TEST(ProgramDemoJob, AnAnalyzerThatTakesTheConnectionAndNeverAnswersEndsTheFirstStart)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    test::TempDir fresh("porosa-demo-silent");
    os::CUdpSocket probes;
    ASSERT_NO_FATAL_FAILURE(UseNetworkUnitOnLoopback(fresh, probes));
    ASSERT_TRUE(CUserMessage::OpenLog());
    // The analyzer's end: every connection taken and held, nothing read,
    // nothing sent.
    std::vector<std::unique_ptr<os::CTcpSocket>> taken;
    os::CTcpServer silent;
    silent.SetAcceptHandler([&](std::unique_ptr<os::CTcpSocket> socket) { taken.push_back(std::move(socket)); });
    ASSERT_TRUE(silent.Listen("127.0.0.1", 0));
    CInstrumentSystem5130::SetAnalyzerPort(silent.Port());

    test::CProgramTestLoop loop;
    const SDemoJobRun run = RunDemoJobOnLoopback(loop);

    EXPECT_FALSE(taken.empty()) << "the analyzer took the connection";
    EXPECT_EQ(run.code, CMainJob::kFailed) << run.out << run.err;
    EXPECT_NE(run.err.find("Unit 1 could not be started; the program log tells why."), std::string::npos) << run.err;
    const std::string said = "took the connection but did not answer the start-up within 90 seconds";
    EXPECT_NE(LogText().find(said), std::string::npos) << LogText();
    EXPECT_GE(run.tookMs, 90000) << "the start-up exchange has its 90 s";
    EXPECT_LT(run.tookMs, 120000) << "the job ends with the start, not after 150 s";

    ResetAfterDemoRun();
    os::SetDataRootOverride(previousRoot);
}

} // namespace
