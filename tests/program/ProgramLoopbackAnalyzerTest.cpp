// The program started as main starts it, with unit 1 pointed at an analyzer
// on the network (a serial that is not a demonstration one, "TCPAddr"
// 127.0.0.1): the simulated analyzer behind the loopback listener of the
// test support, reached by the program's real TCP layer in data-link mode.
// A standard analysis runs to its report; an analyzer restarted mid-run
// (killed after the first point was counted and before the host fetched
// it, a fresh one back 2 s later) ends the run as cut short without a point
// of zeros; a link reset mid-run (a frame lost) leaves the status flowing
// and the run completes. The unit is never declared lost. The demonstration
// job meets runs an earlier program run left on the analyzer; its settle
// step is also followed on the in-process simulated analyzer.

#include "support/LoopbackAnalyzer.h"
#include "support/ProgramTestLoop.h"
#include "ProgramAnalysisSupport.h"
#include "SyntheticIsotherm.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/PointCountText.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainJob.h"
#include "app/model/CDemoAnalysisPath.h"
#include "app/model/ModelStartSteps.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstGasConfig.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CCommTransport.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace loopbackprogram {

using test::CLoopbackAnalyzer;

// The analyzer's board report names serial "5135"; the unit's serial
// begins with it.
constexpr const char* kSerial = "5135LB01";

// The program's clock 20 ms on, then the window system's events (the
// sockets' among them), until done or ms of the clock passed.
bool Pump(
    os::CTestEventLoop& loop, int ms, const std::function<bool()>& done = [] { return false; })
{
    for (int t = 0; t < ms && !done(); t += 20) {
        loop.Advance(20);
        ui::ProcessEvents();
        // The loopback network gets a moment of real time per step, so the
        // program's clock cannot run far ahead of what the sockets carry.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        ui::ProcessEvents();
    }
    return done();
}

// The notices shown so far (their texts), gathered as they come.
void GatherNotices(std::vector<std::string>& texts)
{
    auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
    if (!presenter)
        return;
    for (CMessagePost* post : presenter->GetNotices()) {
        const std::string text = post->GetText().ToUtf8();
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    }
}

// What a finished run left in the sample file.
struct SSampleAfter {
    int status = -1;
    int points = -1;
    std::vector<double> pressures;
    std::vector<std::string> log;
};

SSampleAfter ReadSample(const std::string& path)
{
    SSampleAfter after;
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)),
                                                              accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
    if (!data)
        return after;
    after.status = sample->GetStatus();
    after.points = static_cast<int>(data->GetPointCount());
    std::vector<double> relative, adsorbed;
    data->GetPressureTable().GetReducedColumns(after.pressures, relative, adsorbed);
    if (auto* log = dynamic_cast<CSampleLog*>(sample->GetSampleLog().get()))
        for (const SSampleLogEntry& entry : log->GetEntries())
            after.log.push_back(entry.text.ToUtf8());
    return after;
}

// Unit 1 > Standard Analysis with the sample on port 1, its reports to a
// text file beside it, started. The wizard, or null.
CAnalysisWizard* StartStandardAnalysis(CInstrumentSystem5130& system, progtest::CDialogAnswers& answers,
                                       os::CTestEventLoop& loop, const std::string& samplePath)
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame)
        return nullptr;
    frame->OnCommand(static_cast<unsigned>(system.GetConfig()->GetCommandBase() + 30), 0);
    Pump(loop, 400);
    CAnalysisController* port = progtest::StandardAnalysisPort(system);
    auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
    auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
    if (!page)
        return nullptr;
    answers.paths.push_back(samplePath);
    page->GetWnd()->FindControl(CAnalysisPageView::kBrowseBase + 0)->Click();
    Pump(loop, 200);
    CAnalysisWizard& wizard = port->GetWizard();
    CReportDest report = wizard.GetReportDest();
    report.SetReportFlag(1);
    report.SetDestination(kDestFile);
    report.SetFileType(kFileText);
    wizard.SetDestinations(report, wizard.GetExportDest());
    page->OnNext();
    Pump(loop, 400);
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << page->GetMessageText().ToUtf8();
    return wizard.GetStateId() == CAnalysisWizard::kStateRunning ? &wizard : nullptr;
}

// Runs the program on root with unit 1 at the loopback analyzer, which is
// started on first use and kept across program runs (a root used before
// keeps its settings and what the program saved); windowed is the
// program's job and its exit code. The process-wide endpoints are put back
// afterwards.
int RunOnRootWithLoopbackUnit(CLoopbackAnalyzer& analyzer, const std::string& root,
                              const std::function<int(test::CProgramTestLoop&, progtest::CDialogAnswers&)>& windowed)
{
    // Its sockets need the application object that serves their events.
    test::EnsureQtApp();
    const bool first = analyzer.Port() == 0;
    if (first && !analyzer.Start()) {
        ADD_FAILURE() << "the loopback analyzer could not listen";
        return -1;
    }
    CInstrumentSystem5130::SetAnalyzerPort(analyzer.Port());
    CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", analyzer.ProbePort(), 0);
    CCommTransport::SetStreamBasePort(analyzer.StreamBasePort());
    const std::string previousRoot = os::GetDataRoot();
    int code = -1;
    {
        os::SetDataRootOverride(root);
        os::GetSettingsFile().Reload();
        if (first) {
            progtest::PrepareDemoUnitRoot();
            os::GetSettingsFile().WriteString("Unit 1", "Serial", kSerial);
            os::GetSettingsFile().WriteString("Unit 1", "TCPAddr", "127.0.0.1");
            insttest::WriteFirmware(1, test::ReadFileBytes(progtest::SourceFile("resources/porosa.BIN")));
        }
        EXPECT_TRUE(CUserMessage::OpenLog());
        progtest::CDialogAnswers answers;
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int { return windowed(loop, answers); };
        code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
        progtest::ResetUnitsAfterProgram();
        os::SetDataRootOverride(previousRoot);
        os::GetSettingsFile().Reload();
    }
    ui::ProcessEvents();
    CInstrumentSystem5130::SetAnalyzerPort(0);
    CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
    CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
    return code;
}

// A unit on the network names its gas inlets in its gas configuration (the
// simulated unit has them by default).
void NameGasInlets(CInstrumentSystem5130& system)
{
    if (auto config = std::dynamic_pointer_cast<CInstConfig5130>(system.GetConfig())) {
        int inlet = 0;
        for (const char16_t* gas : {u"N2", u"He", u"Ar", u"Kr", u"CO2", u"O2"})
            config->SetGasPortName(inlet++, CStr(gas));
    }
}

// Runs the program on a fresh data root with unit 1 at the loopback
// analyzer; job gets the running unit, and afterJob reads what it left
// while the program still runs.
void RunWithLoopbackUnit(
    CLoopbackAnalyzer& analyzer,
    const std::function<void(os::CTestEventLoop&, CInstrumentSystem5130&, progtest::CDialogAnswers&)>& job,
    const std::function<void()>& afterJob)
{
    test::TempDir fresh("porosa-loopback");
    const int code = RunOnRootWithLoopbackUnit(
        analyzer, fresh.Path(), [&](test::CProgramTestLoop& loop, progtest::CDialogAnswers& answers) -> int {
            CInstrumentSystem5130* system = nullptr;
            Pump(loop, 150000, [&] {
                system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
                return system != nullptr;
            });
            if (!system) {
                ADD_FAILURE() << "probes " << analyzer.Counts().probes << ", connections " << analyzer.Counts().accepted
                              << ", frames in " << analyzer.Counts().framesToAnalyzer << ", out "
                              << analyzer.Counts().framesToHost << "; " << answers.ShownBoxes() << "\n"
                              << progtest::ProgramLogText();
                return PROGTEST_STOP("unit 1 did not start over TCP");
            }
            NameGasInlets(*system);
            Pump(loop, 1000);
            job(loop, *system, answers);
            afterJob();
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        });
    EXPECT_EQ(code, 0);
}

bool UnitRuns()
{
    return CInitStartupType::Get(0).GetSystem(0) != nullptr;
}

// Pumps until the wizard shows the review, or the unit (and its wizard
// with it) is gone; true at the review.
bool RunsToReview(
    os::CTestEventLoop& loop, CInstrumentSystem5130& system, CAnalysisWizard* wizard, int ms,
    const std::function<void()>& each = [] {})
{
    const std::weak_ptr<CInstrumentSystemBase*> alive = system.GetAliveToken();
    Pump(loop, ms, [&] {
        each();
        return alive.expired() || wizard->GetStateId() == CAnalysisWizard::kStateReview;
    });
    EXPECT_FALSE(alive.expired()) << "the unit was declared lost";
    return !alive.expired() && wizard->GetStateId() == CAnalysisWizard::kStateReview;
}

// Unit 1 over TCP: the start-up exchange (with the firmware download and
// the analyzer's restart into its application) and a standard analysis of
// six points to the review and its report file; the link never needed a
// reset after the start-up.
TEST(ProgramLoopbackAnalyzer, AStandardAnalysisOverTcpRunsToItsReport)
{
    CLoopbackAnalyzer analyzer(1, "5135");
    std::string samplePath;
    RunWithLoopbackUnit(
        analyzer,
        [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system, progtest::CDialogAnswers& answers) {
            EXPECT_GE(analyzer.Counts().probes, 1);
            EXPECT_EQ(system.GetConnectionText().ToUtf8().find("127.0.0.1") != std::string::npos, true)
                << system.GetConnectionText().ToUtf8();
            samplePath = progtest::MakeNitrogenSample("LOOPBACK.SMP");
            CAnalysisWizard* wizard = StartStandardAnalysis(system, answers, loop, samplePath);
            ASSERT_NE(wizard, nullptr) << answers.ShownBoxes();
            const int resets = analyzer.Counts().resetRequests;
            EXPECT_TRUE(RunsToReview(loop, system, wizard, 120000)) << "the run reaches the review";
            EXPECT_EQ(analyzer.Counts().resetRequests, resets) << "no reset under the run";
            EXPECT_TRUE(UnitRuns());
        },
        [&] {
            const SSampleAfter after = ReadSample(samplePath);
            EXPECT_EQ(after.status, CAnalysisState::kStatusCollected);
            EXPECT_EQ(after.points, 6);
            for (double p : after.pressures)
                EXPECT_GT(p, 0.0);
            std::vector<std::string> reports;
            std::error_code error;
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::filesystem::path(samplePath).parent_path(), error))
                if (entry.path().filename().string().rfind("LOOPBACK", 0) == 0 && entry.path().extension() != ".SMP")
                    reports.push_back(entry.path().filename().string());
            EXPECT_EQ(reports.size(), 1u) << "one report file beside the sample";
        });
}

// The analyzer killed when the host asks for the run's first point (the
// point counted, not fetched) and a fresh analyzer, with no run, back 2 s
// later. The host reconnects and asks the fresh analyzer for the record
// again; its record of zeros is not stored. The first status shows port 1
// idle: the run ends as cut short, the notice says the analyzer restarted,
// the sample keeps the points fetched (none: it gets back its status) and
// the wizard shows the review. The unit runs on.
TEST(ProgramLoopbackAnalyzer, AnAnalyzerRestartedMidRunCutsTheRunWithoutAPointOfZeros)
{
    CLoopbackAnalyzer analyzer(1, "5135");
    std::string samplePath;
    std::vector<std::string> notices;
    RunWithLoopbackUnit(
        analyzer,
        [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system, progtest::CDialogAnswers& answers) {
            samplePath = progtest::MakeNitrogenSample("RESTART.SMP");
            CAnalysisWizard* wizard = StartStandardAnalysis(system, answers, loop, samplePath);
            ASSERT_NE(wizard, nullptr) << answers.ShownBoxes();
            // Once the whole request is there and the port runs.
            ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.Analyzer()->Operation().IsRunning(0); }));
            analyzer.HangAtMessage([](int channel, int id) { return channel == 3 && id == oprec::kMsgDataRecord; });
            ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.IsHung(); })) << "the host asks for the first point";
            const int accepted = analyzer.Counts().accepted;
            analyzer.Kill();
            Pump(loop, 2000);
            ASSERT_TRUE(analyzer.Restart());
            EXPECT_TRUE(RunsToReview(loop, system, wizard, 60000, [&] { GatherNotices(notices); })) << "the run ends";
            GatherNotices(notices);
            // The notice as the user sees it.
            if (auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()))
                for (CMessagePost* post : presenter->GetNotices())
                    if (post->GetText().ToUtf8().find("the analyzer restarted") != std::string::npos) {
                        ui::ProcessEvents();
                        post->GetWnd()->SaveImage(progtest::OutputFile("program_loopback_restart_notice.png"));
                    }
            EXPECT_GE(analyzer.Counts().resetRequests, 1);
            EXPECT_EQ(analyzer.Counts().accepted, accepted + 1);
            Pump(loop, 3000);
            EXPECT_TRUE(UnitRuns()) << "the unit is not lost";
        },
        [&] {
            const SSampleAfter after = ReadSample(samplePath);
            EXPECT_EQ(after.points, 0) << "no point of zeros";
            EXPECT_EQ(after.status, 8) << "without a point the sample gets back its status";
            const std::string cut = (FormatFromResource(PointCountText(CAnalysisState::kTextCut, 0)) %
                                     CFileSpec(CStr::FromUtf8(samplePath)).GetCompactPath(kAnalysisCompactPath) % 1 % 0)
                                        .StrUtf8();
            EXPECT_NE(std::find(after.log.begin(), after.log.end(), cut), after.log.end())
                << cut << "\n"
                << testing::PrintToString(after.log);
            const std::string notice =
                (FormatFromResource(PointCountText(41993, 0)) % 1 % 0 % CStr::FromUtf8(samplePath)).StrUtf8();
            EXPECT_NE(std::find(notices.begin(), notices.end(), notice), notices.end())
                << notice << "\n"
                << testing::PrintToString(notices);
        });
}

// The analyzer stops just before the host's start command, and the
// connection drops: the host resets the link (the undelivered start goes
// with it) and the first status after the reset shows port 1 idle. The
// start ends as failed: the notice tells the user to start again, the
// sample log says why, the sample gets back its status and the wizard
// leaves the running state; the analyzer never ran the port and the unit
// runs on.
TEST(ProgramLoopbackAnalyzer, AStartLostWithALinkResetFailsAndTellsTheUser)
{
    CLoopbackAnalyzer analyzer(1, "5135");
    std::string samplePath;
    std::vector<std::string> notices;
    RunWithLoopbackUnit(
        analyzer,
        [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system, progtest::CDialogAnswers& answers) {
            samplePath = progtest::MakeNitrogenSample("STARTLOST.SMP");
            analyzer.HangAtMessage([](int channel, int id) {
                return channel == 3 &&
                       (id == oprec::kMsgStartPort || id == oprec::kMsgStartPortsA || id == oprec::kMsgStartPortsB);
            });
            CAnalysisWizard* wizard = StartStandardAnalysis(system, answers, loop, samplePath);
            ASSERT_NE(wizard, nullptr) << answers.ShownBoxes();
            ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.IsHung(); })) << "the host sends the start";
            const int resets = analyzer.Counts().resetRequests;
            analyzer.DropConnection();
            analyzer.Hang(false);
            EXPECT_TRUE(Pump(loop, 60000, [&] {
                GatherNotices(notices);
                return wizard->GetStateId() != CAnalysisWizard::kStateRunning;
            })) << "the start stays shown as started";
            GatherNotices(notices);
            if (auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()))
                for (CMessagePost* post : presenter->GetNotices())
                    if (post->GetText().ToUtf8().find("did not start") != std::string::npos) {
                        ui::ProcessEvents();
                        post->GetWnd()->SaveImage(progtest::OutputFile("program_loopback_start_lost_notice.png"));
                    }
            EXPECT_GT(analyzer.Counts().resetRequests, resets);
            EXPECT_FALSE(analyzer.Analyzer()->Operation().IsRunning(0)) << "the analyzer got the start after all";
            Pump(loop, 3000);
            EXPECT_TRUE(UnitRuns()) << "the unit is not lost";
        },
        [&] {
            const SSampleAfter after = ReadSample(samplePath);
            EXPECT_EQ(after.points, 0);
            EXPECT_EQ(after.status, 8) << "the sample gets back its status";
            const CFileSpec path(CStr::FromUtf8(samplePath));
            const std::string logged = (FormatFromResource(CAnalysisState::kTextStartLost) %
                                        path.GetCompactPath(kAnalysisCompactPath) % 1)
                                           .StrUtf8();
            EXPECT_NE(std::find(after.log.begin(), after.log.end(), logged), after.log.end())
                << logged << "\n"
                << testing::PrintToString(after.log);
            const std::string notice =
                (FormatFromResource(CAnalysisState::kTextStartLostNotice) % 1 % path.GetFullPath()).StrUtf8();
            EXPECT_NE(std::find(notices.begin(), notices.end(), notice), notices.end())
                << notice << "\n"
                << testing::PrintToString(notices);
        });
}

// Under the run (data-link mode) a frame from the analyzer is lost and then
// the connection drops while the analyzer keeps its state: the host comes
// back with the link reset, asks again for what was in flight, the status
// flows on, every point arrives and the run completes; the unit is not
// declared lost.
TEST(ProgramLoopbackAnalyzer, ALinkResetMidRunLeavesTheRunToComplete)
{
    CLoopbackAnalyzer analyzer(1, "5135");
    std::string samplePath;
    RunWithLoopbackUnit(
        analyzer,
        [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system, progtest::CDialogAnswers& answers) {
            samplePath = progtest::MakeNitrogenSample("RESET.SMP");
            CAnalysisWizard* wizard = StartStandardAnalysis(system, answers, loop, samplePath);
            ASSERT_NE(wizard, nullptr) << answers.ShownBoxes();
            ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.Analyzer()->Operation().IsRunning(0); }));
            const int resets = analyzer.Counts().resetRequests;
            analyzer.DropFrames(CLoopbackAnalyzer::EWay::kToHost, 1);
            ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.Counts().dropped == 1; }));
            // The connection dropped too; the analyzer keeps its state and the
            // host comes back with the reset handshake.
            analyzer.DropConnection();
            EXPECT_TRUE(RunsToReview(loop, system, wizard, 120000)) << "the run completes";
            EXPECT_GT(analyzer.Counts().resetRequests, resets) << "the link was reset under the run";
            EXPECT_TRUE(UnitRuns()) << "the unit is not lost";
        },
        [&] {
            const SSampleAfter after = ReadSample(samplePath);
            EXPECT_EQ(after.status, CAnalysisState::kStatusCollected);
            EXPECT_EQ(after.points, 6);
            for (double p : after.pressures)
                EXPECT_GT(p, 0.0);
        });
}

// The sockets served while the program's own loop runs a job that waits
// (the demonstration job, the scripted analyse step): every 20 ms of the
// program's clock the window events, with a moment of real time for the
// loopback network, and then the test's fault driver.
class CServedWhileWaiting {
public:
    CServedWhileWaiting(os::CTestEventLoop& loop, std::function<void()> each) : m_loop(loop)
    {
        m_timer = loop.StartRepeating(20, [each = std::move(each)] {
            ui::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            ui::ProcessEvents();
            each();
        });
    }
    ~CServedWhileWaiting() { m_loop.StopRepeating(m_timer); }

private:
    os::CTestEventLoop& m_loop;
    int m_timer;
};

// The faults a run meets on a real analyzer's bad day, as the job and the
// scripted step meet them: the analyzer killed when the host asks for the
// third point (two fetched) and a fresh one back 2 s later, or the start
// lost with a dropped connection. Arm() sets the fault up before the run;
// Drive() moves it on while the run waits.
struct SFault {
    const char* name;
    bool cut; // the run is cut short (else its start is lost)
};

class CFaultDriver {
public:
    CFaultDriver(CLoopbackAnalyzer& analyzer, os::CTestEventLoop& loop, bool cut)
        : m_analyzer(analyzer), m_loop(loop), m_cut(cut)
    {
    }
    void Arm()
    {
        m_requests = 0;
        m_stage = 0;
        if (m_cut)
            m_analyzer.HangAtMessage([this](int channel, int id) {
                return channel == 3 && (id == oprec::kMsgDataRecord || id == oprec::kMsgDataTable) && ++m_requests == 3;
            });
        else
            m_analyzer.HangAtMessage([](int channel, int id) {
                return channel == 3 &&
                       (id == oprec::kMsgStartPort || id == oprec::kMsgStartPortsA || id == oprec::kMsgStartPortsB);
            });
    }
    void Drive()
    {
        if (m_stage == 0 && m_analyzer.IsHung()) {
            m_stage = 1;
            if (m_cut) {
                m_analyzer.Kill();
                m_killedAt = m_loop.Clock().NowMs();
            } else {
                m_analyzer.DropConnection();
                m_analyzer.Hang(false);
                m_stage = 2;
            }
        } else if (m_stage == 1 && m_loop.Clock().NowMs() - m_killedAt >= 2000) {
            m_stage = 2;
            EXPECT_TRUE(m_analyzer.Restart());
        }
    }
    bool Happened() const { return m_stage == 2; }

private:
    CLoopbackAnalyzer& m_analyzer;
    os::CTestEventLoop& m_loop;
    bool m_cut;
    int m_requests = 0;
    int m_stage = 0;
    std::int64_t m_killedAt = 0;
};

// What the user was told of a run that did not complete: the cut text with
// the points the file keeps, or the lost start.
std::string EndedShortText(bool cut, const std::string& samplePath)
{
    if (!cut)
        return (FormatFromResource(CAnalysisState::kTextStartLostNotice) % 1 % CStr::FromUtf8(samplePath)).StrUtf8();
    const int kept = ReadSample(samplePath).points;
    return (FormatFromResource(PointCountText(41993, kept)) % 1 % kept % CStr::FromUtf8(samplePath)).StrUtf8();
}

// The job's own sample: the one file of the samples folder the test did not
// make.
std::string JobSample(const std::vector<std::string>& made)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    const std::string folder = subsystem ? subsystem->GetSelectorInfo(1).GetFolder().ToUtf8() : std::string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".SMP" &&
            std::find(made.begin(), made.end(), entry.path().string()) == made.end())
            return entry.path().string();
    return {};
}

// A run cut short by a restarted analyzer (two points fetched) and a start
// lost with a link reset reach the review as a finished run does, but they
// are no result: `porosa --demo` ends with code 1 and the text the user
// was told (the points kept and the file; the lost start), prints neither
// "Analysis complete" nor a BET line, and says "Analysis started" only
// when the analyzer took the start; the scripted analyse step fails with
// the same text. The unit runs on.
TEST(ProgramLoopbackAnalyzer, ACutRunOrALostStartFailsTheJobAndTheStepWithWhatTheUserWasTold)
{
    for (const SFault fault : {SFault{"cut by a restart", true}, SFault{"start lost", false}}) {
        SCOPED_TRACE(fault.name);
        CLoopbackAnalyzer analyzer(1, "5135");
        RunWithLoopbackUnit(
            analyzer,
            [&](os::CTestEventLoop& loop, CInstrumentSystem5130&, progtest::CDialogAnswers&) {
                CFaultDriver driver(analyzer, loop, fault.cut);
                std::ostringstream out, err;
                int code = -1;
                {
                    CServedWhileWaiting served(loop, [&] { driver.Drive(); });
                    driver.Arm();
                    CMainJob job(loop, os::GetSettingsFile(), out, err);
                    CDemoAnalysisPath path;
                    job.SetAnalysisPath(&path);
                    job.RunSettings().timeoutMs = 120000;
                    code = job.Run();
                }
                EXPECT_TRUE(driver.Happened()) << out.str();
                EXPECT_EQ(code, CMainJob::kFailed) << out.str() << err.str();
                const std::string jobSample = JobSample({});
                ASSERT_FALSE(jobSample.empty());
                const std::string told = EndedShortText(fault.cut, jobSample);
                EXPECT_NE(err.str().find(told), std::string::npos) << told << "\n" << err.str();
                EXPECT_EQ(out.str().find("Analysis complete"), std::string::npos) << out.str();
                EXPECT_EQ(out.str().find("BET fit over"), std::string::npos) << out.str();
                EXPECT_EQ(out.str().find("Analysis started on port 1.") != std::string::npos, fault.cut) << out.str();
                if (fault.cut)
                    EXPECT_EQ(ReadSample(jobSample).points, 2) << "the two points fetched are kept";
                Pump(loop, 3000);
                ASSERT_TRUE(UnitRuns()) << "the unit is not lost";

                const std::string stepSample = progtest::MakeNitrogenSample("STEP.SMP");
                std::string why;
                bool done = true;
                {
                    CServedWhileWaiting served(loop, [&] { driver.Drive(); });
                    driver.Arm();
                    done = RunStandardAnalysisStep(stepSample, true, loop, why);
                }
                EXPECT_TRUE(driver.Happened());
                EXPECT_FALSE(done);
                EXPECT_EQ(why, EndedShortText(fault.cut, stepSample));
                Pump(loop, 3000);
                EXPECT_TRUE(UnitRuns()) << "the unit is not lost";
            },
            [] {});
    }
}

// The unit's inlets named as its configuration dialog names them: kept in
// the unit's configuration file, so that the next program run has them as
// the unit starts.
bool SaveGasInletNames(CInstrumentSystem5130& system)
{
    CInstGasConfig* gas = system.GetGasConfig();
    if (!gas)
        return false;
    int inlet = 0;
    for (const char16_t* name : {u"N2", u"He", u"Ar", u"Kr", u"CO2", u"O2"})
        gas->OnGasChanged(inlet++, CStr(name));
    gas->PushNames();
    return gas->SaveNames();
}

// The points the analyzer counts for port 1's run.
int AnalyzerPoints(CLoopbackAnalyzer& analyzer)
{
    CDemoPhysical5130* sim = analyzer.Analyzer();
    return sim ? wire::U16(sim->Operation().GetStatus(), oprec::Counters(0) + oprec::kCRecordCount) : -1;
}

// The job started with the program while a run of an earlier program run
// comes back with the unit. An analyzer that restarted in between no
// longer holds it: the job names the cut run with its file and measures on
// its port. An analyzer that measures it still: a job on another port
// measures, one on the same port ends, naming its port and the earlier
// run's file.
TEST(ProgramLoopbackAnalyzer, TheJobSettlesAnEarlierRunAndGivesWayOnlyOnItsOwnPort)
{
    const struct {
        const char* name;
        bool restarted; // the analyzer restarted between the program runs
        int jobPort;
        bool succeeds;
    } cases[] = {
        {"the analyzer restarted", true, 0, true},
        {"measured still, the job on port 2", false, 1, true},
        {"measured still, the job on port 1", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackAnalyzer analyzer(1, "5135");
        test::TempDir root("porosa-loopback-earlier");
        std::string samplePath;
        int code = RunOnRootWithLoopbackUnit(
            analyzer, root.Path(), [&](test::CProgramTestLoop& loop, progtest::CDialogAnswers& answers) {
                CInstrumentSystem5130* system = nullptr;
                Pump(loop, 150000, [&] {
                    system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
                    return system != nullptr;
                });
                if (!system)
                    return PROGTEST_STOP("unit 1 did not start over TCP");
                if (!SaveGasInletNames(*system))
                    return PROGTEST_STOP("the inlets' names were not saved");
                Pump(loop, 1000);
                samplePath = progtest::MakeNitrogenSample("EARLIER.SMP");
                if (!StartStandardAnalysis(*system, answers, loop, samplePath))
                    return PROGTEST_STOP("the earlier run did not start");
                Pump(loop, 60000, [&] { return AnalyzerPoints(analyzer) >= 1; });
                answers.AnswerYesFromNowOn();
                CMainFrameBase* frame = GetMainFrameBase();
                return frame && frame->OnClose() ? 0 : 1;
            });
        ASSERT_EQ(code, 0);
        ASSERT_GE(AnalyzerPoints(analyzer), 1) << "the analyzer measures the earlier run";
        if (c.restarted) {
            analyzer.Kill();
            ASSERT_TRUE(analyzer.Restart());
        } else {
            // At one point per status request the earlier run could end
            // while the program starts again: 10 s a point, it lasts.
            analyzer.Analyzer()->Operation().SetPointInterval(10000);
        }
        std::ostringstream out, err;
        code = RunOnRootWithLoopbackUnit(
            analyzer, root.Path(), [&](test::CProgramTestLoop& loop, progtest::CDialogAnswers& answers) {
                int jobCode = -1;
                {
                    // More real time a step than elsewhere: the unit starts
                    // on an analyzer that measures on, and on a loaded machine
                    // the program's clock ran ahead of its answers.
                    CServedWhileWaiting served(loop,
                                               [] { std::this_thread::sleep_for(std::chrono::microseconds(1500)); });
                    CMainJob job(loop, os::GetSettingsFile(), out, err);
                    CDemoAnalysisPath path;
                    job.SetAnalysisPath(&path);
                    job.RunSettings().port = c.jobPort;
                    job.RunSettings().timeoutMs = 120000;
                    jobCode = job.Run();
                }
                EXPECT_EQ(jobCode, c.succeeds ? CMainJob::kSuccess : CMainJob::kFailed)
                    << out.str() << err.str() << "\n"
                    << progtest::ProgramLogText();
                answers.AnswerYesFromNowOn();
                CMainFrameBase* frame = GetMainFrameBase();
                return frame && frame->OnClose() ? 0 : 1;
            });
        EXPECT_EQ(code, 0);
        const std::string inUse = (FormatFromResource(44407) % (c.jobPort + 1) % 1 % CStr::FromUtf8(samplePath) % 1)
                                      .StrUtf8();
        EXPECT_EQ(err.str().find(inUse) != std::string::npos, !c.succeeds) << inUse << "\n" << err.str();
        const std::string cut = "An earlier analysis on port 1 was cut short; " + samplePath;
        EXPECT_EQ(out.str().find(cut) != std::string::npos, c.restarted) << out.str();
        const std::string complete = "Analysis complete on port " + std::to_string(c.jobPort + 1);
        EXPECT_EQ(out.str().find(complete) != std::string::npos, c.succeeds) << out.str();
    }
}

// The job's settle step on a run that came back before the analyzer's first
// status (the unit's host side made afresh on an analyzer that measures on):
// it settles until that status shows the run measured still, then not, and
// again once its port has finished and the wizard has yet to move to the
// review. (The program hands a unit over only after its first status, so
// the job meets the first case only if that order changes.)
TEST(ProgramDemoJobSettle, ARunSettlesUntilTheFirstStatusShowsItAndOnceEndedUntilItsReview)
{
    progtest::RunProgram([](os::CTestEventLoop& loop) {
        os::GetSettingsFile().WriteString("Unit 2", "Serial", "DEM200");
        auto config = std::make_shared<CInstConfig5130>(2);
        int inlet = 0;
        for (const char16_t* gas : {u"N2", u"He", u"Ar"})
            config->SetGasPortName(inlet++, CStr(gas));
        CDemoPhysical5130 analyzer(2);
        CCommDataLink link(analyzer);
        auto instrument = std::make_unique<CInstrument>(link, config);
        const std::string samplePath = progtest::MakeNitrogenSample("SETTLE.SMP");
        {
            CAnalysisWizard earlier(0, 2, instrument.get(), nullptr);
            earlier.Start();
            ASSERT_TRUE(earlier.AssignFile(0, CStr::FromUtf8(samplePath)));
            earlier.OnButton1();
            ASSERT_EQ(earlier.GetStateId(), CAnalysisWizard::kStateRunning);
            ASSERT_TRUE(Pump(loop, 60000, [&] {
                return wire::U16(analyzer.Operation().GetStatus(), oprec::Counters(0) + oprec::kCRecordCount) >= 1;
            }));
            // The program ends here; the analyzer measures on.
        }
        instrument = std::make_unique<CInstrument>(link, config);
        CAnalysisWizard resumed(0, 2, instrument.get(), nullptr);
        ASSERT_TRUE(resumed.IsAnalysisRunning());
        ASSERT_TRUE(resumed.GetAnalysisState() && resumed.GetAnalysisState()->IsResuming());
        EXPECT_TRUE(CDemoAnalysisPath::IsSettling(resumed)) << "no status yet";
        ASSERT_TRUE(Pump(loop, 10000, [&] { return !resumed.GetAnalysisState()->IsResuming(); }));
        EXPECT_TRUE(resumed.IsAnalysisRunning());
        EXPECT_FALSE(CDemoAnalysisPath::IsSettling(resumed)) << "the status shows the run measured still";
        // Its last point measured, the port is finished before the wizard
        // moves to the review: settling again.
        int endedLooks = 0;
        int settlingLooks = 0;
        EXPECT_TRUE(Pump(loop, 120000, [&] {
            const CAnalysisState* state = resumed.GetAnalysisState();
            if (resumed.IsAnalysisRunning() && state && state->GetPortValue(0) == CAnalysisState::kFinished) {
                ++endedLooks;
                settlingLooks += CDemoAnalysisPath::IsSettling(resumed) ? 1 : 0;
            }
            return resumed.GetStateId() == CAnalysisWizard::kStateReview;
        }));
        EXPECT_GT(endedLooks, 0);
        EXPECT_EQ(settlingLooks, endedLooks);
    });
}

// Every answer of the analyzer 10 s late (a slow network, a busy analyzer)
// from the moment the port runs. The heartbeat's request and its chain
// take two answers, 20 s, more than the 15 s of 30 beats: the unit is to be
// declared lost. While a box stands open (the fresh unit's calibration
// notice, unanswered) it cannot be stopped; the heartbeat used to stop
// there, the late answers ended the misses, and the run stalled for good
// without a word. Now the host asks on while the box is open, and the run
// completes; with the box closed the unit is declared lost and the user
// told what the sample keeps.
TEST(ProgramLoopbackAnalyzer, AnAnalyzerAnsweringTenSecondsLateIsAskedOnOrDeclaredLost)
{
    for (const bool boxOpen : {true, false}) {
        SCOPED_TRACE(boxOpen ? "a box stays open" : "no box open");
        CLoopbackAnalyzer analyzer(1, "5135");
        std::string samplePath;
        bool lost = false;
        std::vector<std::string> notices;
        RunWithLoopbackUnit(
            analyzer,
            [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system, progtest::CDialogAnswers& answers) {
                samplePath = progtest::MakeNitrogenSample("LATE.SMP");
                CAnalysisWizard* wizard = StartStandardAnalysis(system, answers, loop, samplePath);
                ASSERT_NE(wizard, nullptr) << answers.ShownBoxes();
                ASSERT_TRUE(Pump(loop, 20000, [&] { return analyzer.Analyzer()->Operation().IsRunning(0); }));
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "the unit's calibration notice is open";
                if (!boxOpen)
                    box->done(0);
                analyzer.SetAnswerDelay(10000);
                const std::weak_ptr<CInstrumentSystemBase*> alive = system.GetAliveToken();
                Pump(loop, 300000, [&] {
                    GatherNotices(notices);
                    return alive.expired() || wizard->GetStateId() == CAnalysisWizard::kStateReview;
                });
                GatherNotices(notices);
                lost = alive.expired();
                if (!lost)
                    EXPECT_EQ(wizard->GetStateId(), CAnalysisWizard::kStateReview)
                        << "the run stalled; frames to the analyzer " << analyzer.Counts().framesToAnalyzer << "\n"
                        << progtest::ProgramLogText();
            },
            [&] {
                if (!lost)
                    EXPECT_EQ(ReadSample(samplePath).points, 6);
            });
        EXPECT_EQ(lost, !boxOpen) << testing::PrintToString(notices);
        if (lost) {
            const std::string told = "stopped answering during the analysis on port 1.";
            EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const std::string& n) {
                return n.find(told) != std::string::npos;
            })) << testing::PrintToString(notices);
        }
    }
}

// Data-link mode with a lossy network during the unit's start: every
// seventh frame to the analyzer lost, three in all, from the connection on.
// Over TCP the host does not send a frame again: a request lost as the
// last frame of its turn leaves both ends waiting (the analyzer sees no gap
// without a successor), and the start used to stall until its time-out. The
// start-up exchange now starts the link afresh after 15 s without a word
// from the analyzer and asks again, and the unit runs.
TEST(ProgramLoopbackAnalyzer, ResetsWithFramesLostDuringTheStartLeaveTheUnitToStart)
{
    CLoopbackAnalyzer analyzer(1, "5135");
    analyzer.DropEvery(CLoopbackAnalyzer::EWay::kToAnalyzer, 7, 3);
    bool started = false;
    RunWithLoopbackUnit(
        analyzer,
        [&](os::CTestEventLoop&, CInstrumentSystem5130&, progtest::CDialogAnswers&) {
            analyzer.DropEvery(CLoopbackAnalyzer::EWay::kToHost, 0);
            analyzer.DropEvery(CLoopbackAnalyzer::EWay::kToAnalyzer, 0);
            started = true;
            EXPECT_GT(analyzer.Counts().dropped, 0);
        },
        [] {});
    EXPECT_TRUE(started);
}

} // namespace loopbackprogram
