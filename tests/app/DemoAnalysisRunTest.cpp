// The headless main job end to end: link choice from the settings, one
// analysis against the simulated analyzer on the stepped test loop, and the
// BET report.

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include "app/CDemoAnalysisRun.h"
#include "app/CDemoRunReport.h"
#include "app/CMainJob.h"
#include "app/CUnitLinkChoice.h"
#include "foundation/CUserMessage.h"
#include "link/CCommPhysicalLocal.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"
#include "link/CCommTransport.h"
#include "support/LoopbackAnalyzer.h"
#include "support/TempDir.h"

#include <functional>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The UTF-16 little-endian bytes of an ASCII text, as the program log holds it.
std::string Utf16Bytes(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

class MainJob : public ::testing::Test {
protected:
    test::TempDir dir{"porosa-app"};
    os::CIniFile settings{dir.File("porosa.INI")};
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::ostringstream out;
    std::ostringstream err;

    int RunJob()
    {
        CMainJob job(loop, settings, out, err);
        return job.Run();
    }
};

TEST_F(MainJob, FreshSettingsRunTheSimulatedAnalyzerAndReportBETToOutputAndLog)
{
    ASSERT_TRUE(CUserMessage::OpenLog());
    ASSERT_EQ(RunJob(), CMainJob::kSuccess) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    EXPECT_TRUE(Contains(text, "Unit 1, serial DEM001 (simulated analyzer), port 1\n")) << text;
    EXPECT_TRUE(Contains(text, "Port 1: 6 of 6 points measured.\n")) << text;
    // Without a sample to reduce them, the job prints the quantities the
    // simulator dosed on port 1 at P = x * 760 mmHg (its sample's GAB
    // isotherm plus the gas of its free spaces, 16 cm3 ambient and 45 cm3
    // cold, nitrogen as a real gas at the bath temperature).
    EXPECT_TRUE(Contains(text, "   1    0.05000     28.9478\n"
                               "   2    0.10000     34.9248\n"
                               "   3    0.15000     39.7183\n"
                               "   4    0.20000     44.3258\n"
                               "   5    0.25000     49.0023\n"
                               "   6    0.30000     53.8671\n"))
        << text;
    // Least squares of x/((1-x)Q) on x over these six points, worked apart
    // from the engine: slope 0.024428, intercept 0.00069858.
    EXPECT_TRUE(Contains(text, "BET fit over 6 points with relative pressures 0.05 to 0.30\n")) << text;
    EXPECT_TRUE(Contains(text, "BET surface area: 173.2240 m2/g\n")) << text;
    EXPECT_TRUE(Contains(text, "BET constant C: 35.9685\n")) << text;
    EXPECT_TRUE(Contains(text, "Monolayer capacity Vm: 39.7980 cm3/g STP\n")) << text;
    EXPECT_TRUE(Contains(text, "Correlation coefficient: 0.999491\n")) << text;
    EXPECT_TRUE(Contains(text, "Status: calculated\n")) << text;

    const std::string log = test::ReadFileBytes(CUserMessage::GetLogFileSpec().ToUtf8());
    EXPECT_TRUE(Contains(log, Utf16Bytes("BET surface area: 173.2240 m2/g")));
    EXPECT_TRUE(Contains(log, Utf16Bytes("Status: calculated")));
}

TEST_F(MainJob, NonDemoSerialWithoutAddressFailsWithoutTouchingTheNetwork)
{
    for (const char* address : {"", "0.0.0.0", "192.168.1", "not an address"}) {
        settings.WriteString("Unit 1", "Serial", "51350042");
        settings.WriteString("Unit 1", "TCPAddr", address);
        out.str("");
        err.str("");
        EXPECT_EQ(RunJob(), CMainJob::kFailed) << address;
        EXPECT_TRUE(Contains(err.str(), "serial 51350042, which is not a demonstration unit")) << err.str();
        EXPECT_FALSE(Contains(out.str(), "BET")) << out.str();
    }
}

// An output nobody can read any more (a closed pipe, a full device): the job
// still logs its report but ends as a failure, with the reason.
TEST_F(MainJob, ReportThatCannotBeWrittenIsAFailure)
{
    struct SFullBuf : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream unwritable(&full);
    ASSERT_TRUE(CUserMessage::OpenLog());
    CMainJob job(loop, settings, unwritable, err);
    EXPECT_EQ(job.Run(), CMainJob::kFailed);
    EXPECT_TRUE(Contains(err.str(), "porosa: the report could not be written to the standard output: ")) << err.str();
    const std::string log = test::ReadFileBytes(CUserMessage::GetLogFileSpec().ToUtf8());
    EXPECT_TRUE(Contains(log, Utf16Bytes("Status: calculated")));
}

// An analyzer address where a peer accepts the connection and hangs up at
// once: a failed connection, told as such, not an analysis that ran into
// its time-out; and no analysis was ever reported started. The real event
// loop serves the loopback sockets; the link's timers run on a stepped clock
// that a timer moves on, so the probe waits pass quickly.
TEST(MainJobOverTcp, ConnectionThatClosesAtOnceIsAFailedConnection)
{
    test::TempDir dir{"porosa-app-tcp"};
    os::CIniFile settings{dir.File("porosa.INI")};
    settings.WriteString("Unit 1", "Serial", "51350042");
    settings.WriteString("Unit 1", "TCPAddr", "127.0.0.1");
    os::CSteppedClock clock{1000};
    os::SetClock(&clock);
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());

    os::CUdpSocket probeListener;
    ASSERT_EQ(probeListener.Bind("127.0.0.1", 0, false), 0);
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", probeListener.LocalPort(), 0);
    os::CTcpServer peer;
    int accepted = 0;
    peer.SetAcceptHandler([&](std::unique_ptr<os::CTcpSocket> socket) {
        ++accepted;
        socket.reset(); // hang up
    });
    ASSERT_TRUE(peer.Listen("127.0.0.1", 0));
    const int stepper = loop->StartRepeating(10, [&] { clock.Advance(500); });

    std::ostringstream out, err;
    {
        CMainJob job(*loop, settings, out, err);
        job.SetAnalyzerPort(peer.Port());
        job.RunSettings().timeoutMs = 20000;
        EXPECT_EQ(job.Run(), CMainJob::kFailed);
    }
    loop->StopRepeating(stepper);
    EXPECT_GE(accepted, 1);
    EXPECT_TRUE(Contains(err.str(), "The analyzer at 127.0.0.1 closed the connection as soon as it was opened."))
        << err.str();
    EXPECT_FALSE(Contains(err.str(), "did not complete")) << err.str();
    EXPECT_TRUE(Contains(out.str(), "Connecting to the analyzer at 127.0.0.1")) << out.str();
    EXPECT_FALSE(Contains(out.str(), "Analysis started")) << out.str();

    // Probes from tests stay on this machine.
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", CCommPhysicalTCP::kProbeTargetPort, 0);
    os::SetEventLoop(nullptr);
    loop.reset();
    os::SetClock(nullptr);
}

// The job with unit 1 at the simulated analyzer behind the loopback
// listener of the test support (a serial that is not a demonstration one,
// "TCPAddr" 127.0.0.1): over the real TCP layer it measures the six points
// and reports BET as on the built-in simulated analyzer. The analyzer
// killed once the run's first point was counted and a fresh one (no run)
// back 2 s later: the job reconnects, sees port 1 idle and ends at once
// with the analyzer's early end, not after its time-out.
TEST(MainJobOverTcp, TheJobRunsOverTcpAndAnAnalyzerRestartedMidRunEndsItAtOnce)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted mid-run" : "a whole run");
        test::TempDir dir{"porosa-app-loopback"};
        os::CIniFile settings{dir.File("porosa.INI")};
        settings.WriteString("Unit 1", "Serial", "51350042");
        settings.WriteString("Unit 1", "TCPAddr", "127.0.0.1");
        os::CSteppedClock clock{1000};
        os::SetClock(&clock);
        std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
        os::SetEventLoop(loop.get());
        {
            test::CLoopbackAnalyzer analyzer(1, "5135");
            ASSERT_TRUE(analyzer.Start());
            CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", analyzer.ProbePort(), 0);
            CCommTransport::SetStreamBasePort(analyzer.StreamBasePort());
            bool killed = false;
            std::int64_t restartAt = -1;
            const int stepper = loop->StartRepeating(10, [&] {
                clock.Advance(100);
                if (!restart)
                    return;
                CDemoPhysical5130* sim = analyzer.Analyzer();
                if (!killed && sim &&
                    wire::U16(sim->Operation().GetStatus(), oprec::Counters(0) + oprec::kCRecordCount) >= 1) {
                    killed = true;
                    analyzer.Kill();
                    restartAt = clock.NowMs() + 2000;
                }
                if (restartAt >= 0 && clock.NowMs() >= restartAt) {
                    restartAt = -1;
                    EXPECT_TRUE(analyzer.Restart());
                }
            });
            std::ostringstream out, err;
            std::int64_t took = 0;
            {
                CMainJob job(*loop, settings, out, err);
                job.SetAnalyzerPort(analyzer.Port());
                const std::int64_t began = clock.NowMs();
                const int code = job.Run();
                took = clock.NowMs() - began;
                EXPECT_EQ(code, restart ? CMainJob::kFailed : CMainJob::kSuccess) << err.str();
            }
            loop->StopRepeating(stepper);
            if (!restart) {
                EXPECT_TRUE(Contains(out.str(), "Port 1: 6 of 6 points measured.\n")) << out.str();
                EXPECT_TRUE(Contains(out.str(), "BET surface area: 173.2240 m2/g\n")) << out.str();
                EXPECT_EQ(analyzer.Counts().resetRequests, 0);
            } else {
                EXPECT_TRUE(killed);
                EXPECT_EQ(analyzer.Counts().restarts, 1);
                EXPECT_TRUE(Contains(err.str(), "The analyzer ended the analysis on port 1 before it was complete."))
                    << err.str();
                EXPECT_FALSE(Contains(err.str(), "did not complete")) << err.str();
                EXPECT_LT(took, 30000) << "ended when the analyzer came back, not at the time-out";
            }
            CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
            CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", CCommPhysicalTCP::kProbeTargetPort, 0);
        }
        os::SetEventLoop(nullptr);
        loop.reset();
        os::SetClock(nullptr);
    }
}

TEST(UnitLinkChoice, DemoSerialsAndAddresses)
{
    const struct {
        const char* serial;
        bool demo;
    } serials[] = {{"DEMO", true}, {"dem", true}, {"DeM-5130", true}, {"DE", false}, {"D123", false},
                   {"E100", false}, {"M42", false}, {"", false}, {"xDEM", false}, {"DME", false}};
    for (const auto& c : serials)
        EXPECT_EQ(CUnitLinkChoice::IsDemoSerial(c.serial), c.demo) << '"' << c.serial << '"';

    const struct {
        const char* address;
        bool usable;
    } addresses[] = {{"192.168.77.101", true}, {"127.0.0.1", true}, {"0.0.0.0", false},
                     {"", false},              {"256.1.1.1", false}, {"1.2.3.4 ", false}};
    for (const auto& c : addresses) {
        CUnitLinkChoice choice;
        choice.address = c.address;
        EXPECT_EQ(choice.HasUsableAddress(), c.usable) << '"' << c.address << '"';
    }
}

TEST(UnitLinkChoice, ReadsTheUnitSectionWithDemoDefaults)
{
    test::TempDir dir("porosa-app");
    os::CIniFile ini(dir.File("porosa.INI"));
    CUnitLinkChoice fresh = CUnitLinkChoice::FromSettings(ini, 2);
    EXPECT_EQ(fresh.serial, CUnitLinkChoice::kDefaultSerial);
    EXPECT_TRUE(fresh.IsSimulated());
    EXPECT_EQ(fresh.address, "0.0.0.0");

    ini.WriteString("Unit 2", "Serial", "");
    EXPECT_TRUE(CUnitLinkChoice::FromSettings(ini, 2).IsSimulated()) << "an empty serial takes the default";

    ini.WriteString("unit 2", "serial", "5135-" + std::string(100, '7'));
    ini.WriteString("Unit 2", "TCPAddr", "10.0.0.7");
    ini.WriteString("private", "PCIP", "10.0.0.1");
    const CUnitLinkChoice real = CUnitLinkChoice::FromSettings(ini, 2);
    EXPECT_FALSE(real.IsSimulated());
    EXPECT_EQ(real.serial.size(), 80u) << "unit settings are cut to 80 characters";
    EXPECT_EQ(real.address, "10.0.0.7");
    EXPECT_EQ(real.localAddress, "10.0.0.1");
    EXPECT_EQ(CUnitLinkChoice::FromSettings(ini, 1).serial, CUnitLinkChoice::kDefaultSerial) << "units keep apart";
}

class AnalysisRun : public ::testing::Test {
protected:
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
};

TEST_F(AnalysisRun, PointsOfEveryPortComeBackInOrderWithThePortsOffsets)
{
    // The simulator offsets pressure and quantity by the port index, so a
    // table read from the wrong port or in the wrong order shows.
    for (int port : {0, 3, 5}) {
        CDemoPhysical5130 demo(1);
        SAnalysisRunSettings settings;
        settings.port = port;
        settings.targets = {0.08, 0.12, 0.2};
        std::vector<std::string> progress;
        CDemoAnalysisRun run(demo, settings, [&](const std::string& line) { progress.push_back(line); });
        ASSERT_TRUE(run.Run(loop)) << run.GetError();
        const std::vector<SMeasuredPoint>& points = run.GetPoints();
        ASSERT_EQ(points.size(), 3u) << "port " << port;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double pressure = static_cast<double>(static_cast<float>(
                static_cast<float>(settings.targets[i]) * 760.0f + static_cast<float>(port)));
            EXPECT_DOUBLE_EQ(points[i].pressure, pressure);
            EXPECT_DOUBLE_EQ(points[i].relativePressure, pressure / 760.0);
            EXPECT_NEAR(points[i].quantity, CSimulateOperation::DosedQuantity(static_cast<float>(pressure), port),
                        1e-4);
        }
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), "Analysis started on port " + std::to_string(port + 1) + ".");
        EXPECT_EQ(progress.back(), "Analysis complete on port " + std::to_string(port + 1) + ": 3 points received.");
        EXPECT_FALSE(demo.Operation().IsRunning(port));
    }
}

// The progress and end lines count the points in the singular for one:
// "1 of 1 point measured", "1 point received".
TEST_F(AnalysisRun, ProgressAndEndLinesSayOnePointInTheSingular)
{
    const struct {
        std::vector<double> targets;
        std::vector<std::string> lines;
    } cases[] = {
        {{0.1},
         {"Analysis started on port 1.", "Port 1: 1 of 1 point measured.",
          "Analysis complete on port 1: 1 point received."}},
        {{0.1, 0.2},
         {"Analysis started on port 1.", "Port 1: 1 of 2 points measured.", "Port 1: 2 of 2 points measured.",
          "Analysis complete on port 1: 2 points received."}},
    };
    for (const auto& c : cases) {
        CDemoPhysical5130 demo(1);
        SAnalysisRunSettings settings;
        settings.targets = c.targets;
        std::vector<std::string> progress;
        CDemoAnalysisRun run(demo, settings, [&](const std::string& line) { progress.push_back(line); });
        ASSERT_TRUE(run.Run(loop)) << run.GetError();
        EXPECT_EQ(progress, c.lines);
    }
}

TEST_F(AnalysisRun, AnalyzerThatNeverAnswersTimesOut)
{
    // Both ends of the in-process link but no simulated analyzer behind it.
    CCommPhysicalLocal silent;
    SAnalysisRunSettings settings;
    settings.timeoutMs = 3000;
    std::vector<std::string> progress;
    CDemoAnalysisRun run(silent, settings, [&](const std::string& line) { progress.push_back(line); });
    EXPECT_FALSE(run.Run(loop));
    EXPECT_EQ(run.GetError(), "The analysis did not complete within 3 seconds.");
    EXPECT_TRUE(run.GetPoints().empty());
    // Nothing answered, so no analysis ever started.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(run.GetAnswerCount(), 0);
}

TEST_F(AnalysisRun, InvalidRequestsAreRefusedBeforeAnythingIsSent)
{
    struct SCase {
        int port;
        std::vector<double> targets;
        double po;
    } cases[] = {
        {-1, {0.1}, 760.0}, {6, {0.1}, 760.0},  {0, {}, 760.0},
        {0, {0.1, 1.0}, 760.0}, {0, {0.0}, 760.0}, {0, {0.1}, 0.0},
        {0, std::vector<double>(2001, 0.1), 760.0},
    };
    for (const SCase& c : cases) {
        CDemoPhysical5130 demo(1);
        SAnalysisRunSettings settings;
        settings.port = c.port;
        settings.targets = c.targets;
        settings.saturationPressure = c.po;
        CDemoAnalysisRun run(demo, settings);
        EXPECT_FALSE(run.Run(loop));
        EXPECT_TRUE(Contains(run.GetError(), "The analysis request is not valid")) << run.GetError();
        loop.RunPending();
        for (int p = 0; p < 6; ++p)
            EXPECT_FALSE(demo.Operation().IsRunning(p)) << "port " << p;
    }
}

// A run cut short after two points: the fit line names the pressures of
// the points fitted, not the range the fit was allowed (0.05 to 0.30), both
// for the job's own fit and for the sample's BET report's result.
TEST(DemoRunReport, TheFitLineNamesTheRangeOfThePointsFitted)
{
    CUnitLinkChoice unit;
    std::vector<SMeasuredPoint> points(2);
    points[0].relativePressure = 0.05;
    points[0].quantity = 20.0;
    points[1].relativePressure = 0.10;
    points[1].quantity = 24.0;
    const CDemoRunReport own(unit, 0, points);
    const CDemoRunReport fromReport(unit, 0, points, own.GetBET(), 0.05, 0.30);
    for (const CDemoRunReport* report : {&own, &fromReport}) {
        const std::vector<std::string> lines = report->Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "BET fit over 2 points with relative pressures 0.05 to 0.10"),
                  lines.end())
            << testing::PrintToString(lines);
    }
}

TEST(DemoRunReport, FitsOnlyThePointsInTheBETRangeAndNamesTheStatus)
{
    CUnitLinkChoice unit;
    auto point = [](double x, double q) {
        SMeasuredPoint p;
        p.relativePressure = x;
        p.quantity = q;
        return p;
    };
    // Inside the range the quantities follow a BET isotherm with Vm 10 and
    // C 100; the points outside it are far off and must not be fitted.
    auto bet = [](double x) { return 10.0 * 100.0 * x / ((1.0 - x) * (1.0 - x + 100.0 * x)); };
    std::vector<SMeasuredPoint> points = {point(0.01, 500.0), point(0.05, bet(0.05)), point(0.15, bet(0.15)),
                                          point(0.3000002, bet(0.3000002)), point(0.6, 1.0)};
    const CDemoRunReport report(unit, 0, points);
    EXPECT_EQ(report.GetFitPointCount(), 3);
    EXPECT_EQ(report.GetBET().status, CNumBETCalculation::kCalculated);
    EXPECT_NEAR(report.GetBET().monolayerCapacity, 10.0, 1e-6);
    EXPECT_NEAR(report.GetBET().C, 100.0, 1e-4);
    EXPECT_NEAR(report.GetBET().correlation, 1.0, 1e-9);

    const CDemoRunReport outside(unit, 0, {point(0.5, 20.0), point(0.6, 25.0)});
    EXPECT_EQ(outside.GetFitPointCount(), 0);
    EXPECT_FALSE(outside.GetBET().IsUsable());
    const std::vector<std::string> lines = outside.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Status: too few points in the BET range for a fit");

    const struct {
        std::int16_t status;
        const char* text;
    } statuses[] = {{CNumBETCalculation::kCalculated, "calculated"},
                    {CNumBETCalculation::kNonPositiveC, "no physical fit: intercept or slope + intercept not positive"},
                    {CNumBETCalculation::kZeroIntercept, "no fit: the BET line has a zero intercept"},
                    {CNumBETCalculation::kNonFiniteInput,
                     "The BET fit failed: a point's pressure or quantity adsorbed is not a finite number."},
                    {CNumBETCalculation::kZeroQuantity, "The BET fit failed: a fit point has a quantity adsorbed of "
                                                        "zero, where the BET transform is undefined."},
                    {99, "unknown BET status 99"}};
    for (const auto& s : statuses)
        EXPECT_EQ(CDemoRunReport::StatusText(s.status).ToUtf8(), s.text);
}

} // namespace
