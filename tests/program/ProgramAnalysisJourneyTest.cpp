// An analysis the way users really run it, through the program as main
// starts it: a run cut short by File > Exit, by a termination request or
// by a kill, then the next start on the same data root (the simulated
// analyzer starts afresh and holds no run): the user is told that the run
// was cut and how many points were kept, the points stay in the sample,
// and the sample is analysed again to its end. Beside it the analysis
// page's hold, continue and cancel, and an evacuation started again after
// a stop. No case may leave a crash report in the data root's Log folder.

#include "ProgramAnalysisSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"
#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/CSampleRunLock.h"
#include "analysis_ui/CAnalysisHeader.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CWizzardButtonView.h"
#include "analysis_ui/CAnalysisTabsView.h"
#include "analysis_ui/CEvacPageView.h"
#include "analysis/CGasAdsStatusData.h"
#include "analysis_ui/CLastPointStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "analysis_ui/CPortCommandPromptWindow.h"
#include "app/CDefaults.h"
#include "app/CDocFrame.h"
#include "app/model/ModelStartSteps.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CWizardHeader.h"
#include "forms/CWizzardState.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/CInstrument.h"
#include "instrument/InstLog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <set>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

constexpr int kTextCutNotice = 41950;
constexpr int kTextCutState = 41951;
constexpr int kTextStoppedState = 41970;
constexpr int kTextCancelledState = 41994;

// The sample's status and number of points as its file holds them.
std::pair<int, int> StatusAndPoints(const std::string& path)
{
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)),
                                                              accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
    if (!data)
        return {-1, -1};
    return {sample->GetStatus(), static_cast<int>(data->GetPointCount())};
}

void SavePicture(CAnalysisController& port, const std::string& name)
{
    if (CInstrumentSimpleFrame* window = progtest::AnalysisWindowOf(port))
        progtest::SaveWindowPicture(*window->GetWindow(), name);
}

// Unit 1 > Standard Analysis, the sample browsed for port 1 and Start: the
// port controller whose window shows the running analysis, or null.
CAnalysisController* StartAnalysis(CInstrumentSystem5130& system, test::CProgramTestLoop& loop,
                                   progtest::CDialogAnswers& answers, const std::string& samplePath)
{
    progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
    CStandardAnalysisController* standard = progtest::StandardAnalysisOf(system);
    if (!standard || standard->GetPortControllers().empty())
        return nullptr;
    CAnalysisController* port = progtest::SelectingStandardPort(system);
    CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
    EXPECT_NE(page, nullptr) << "Unit 1 > Standard Analysis opens the selection page";
    if (!page)
        return nullptr;
    progtest::BrowseOnPort(answers, loop, *page, port->GetWizard().GetChosenPort(), samplePath);
    EXPECT_TRUE(page->IsNextEnabled()) << "the sample can be chosen: " << answers.ShownBoxes();
    page->OnNext();
    progtest::Settle(loop);
    EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
    return port;
}

// Steps the program until the port's sample holds at least n points (or
// the analysis ended); the points held.
int RunUntilPoints(CAnalysisController& port, test::CProgramTestLoop& loop, int n)
{
    int points = 0;
    for (int step = 0; step < 4000 && port.GetWizard().GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
        loop.Advance(100);
        ui::ProcessEvents();
        auto sample = port.GetWizard().GetSamplesData()->GetGasSample(
            static_cast<std::uint32_t>(port.GetWizard().GetChosenPort()));
        CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
        points = data ? static_cast<int>(data->GetPressureTable().GetCount()) : 0;
        if (points >= n)
            break;
    }
    return points;
}

void RunUntilReview(CAnalysisWizard& wizard, test::CProgramTestLoop& loop)
{
    progtest::StepWhileRunning(loop, wizard, 6000);
}

// Fills root as a new user's data root with the demonstration unit (its
// settings lines appended), then gives the data root back as it was.
void PrepareRoot(const std::string& root, const std::string& unitSettings = std::string())
{
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root);
    progtest::PrepareDemoUnitRoot(unitSettings);
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
}

// Runs the program as main starts it on an existing data root; job runs
// with unit 1 up and answers the exit code (it closes the program itself).
int RunOnRoot(const std::string& root, const std::function<int(CInstrumentSystem5130&, test::CProgramTestLoop&)>& job)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root);
    os::GetSettingsFile().Reload();
    EXPECT_TRUE(CUserMessage::OpenLog());
    int code = -1;
    {
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
            if (!system)
                return PROGTEST_STOP("unit 1 did not start");
            progtest::Settle(loop, 10);
            return job(*system, loop);
        };
        code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
    }
    progtest::ResetUnitsAfterProgram();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
    ui::ProcessEvents();
    return code;
}

// The crash reports a run left in the data root's Log folder.
std::vector<std::string> CrashReports(const std::string& root);

// A journey on a fresh data root (named rootName) filled as a new user's
// with the demonstration unit (unitSettings its settings lines): job runs in
// the program with unit 1 up and closes the program itself; the program
// must end with 0 and leave no crash report.
void RunJourneyWithUnit(const char* rootName, const std::string& unitSettings,
                        const std::function<int(CInstrumentSystem5130&, test::CProgramTestLoop&)>& job)
{
    test::TempDir fresh(rootName);
    PrepareRoot(fresh.Path(), unitSettings);
    EXPECT_EQ(RunOnRoot(fresh.Path(), job), 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// ... on a unit that measures a point a second (a run the test can stop,
// hold or cut between its points).
void RunJourney(const char* rootName, const std::function<int(CInstrumentSystem5130&, test::CProgramTestLoop&)>& job)
{
    RunJourneyWithUnit(rootName, "\nDemoPointInterval=1000\n", job);
}

// The crash reports a run left in the data root's Log folder.
std::vector<std::string> CrashReports(const std::string& root)
{
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/Log", ignored))
        found.push_back(entry.path().filename().string());
    return found;
}

// File > Exit, its question answered Yes.
int ExitAnsweringYes(progtest::CDialogAnswers& answers)
{
    answers.handler = [](QDialog& d) { return progtest::ClickButtonOf(d, "Yes"); };
    CMainFrameBase* frame = GetMainFrameBase();
    const bool closed = frame && frame->OnClose();
    answers.handler = {};
    return closed ? 0 : 1;
}

// The real program in a child process on the root: a new sample, saved,
// closed and analysed on Unit 1 (the point interval keeps it running),
// ended by the signal once a few points were measured. The sample's path.
std::string RunChildAndSignal(const std::string& root, int signal)
{
    const std::string porosa = POROSA_PROGRAM;
    std::vector<std::string> args{porosa, "--steps", "new,save,close,analyse"};
    std::vector<std::string> env{"POROSA_HOME=" + root, "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0",
                                 "HOME=" + root};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, porosa.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    // The steps log "Analysis started on port 1." once the port runs; the
    // points follow a second apart.
    const std::string log = root + "/porosa.LOG";
    bool started = false;
    for (int i = 0; i < 480 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        started = progtest::ReadReportText(log).find("Analysis started on port 1") != std::string::npos;
    }
    EXPECT_TRUE(started) << "the child's analysis did not start";
    std::this_thread::sleep_for(std::chrono::seconds(6));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (signal == SIGTERM)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    else
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    return root + "/data/000-000.SMP";
}

enum class ECut { FileExit, Terminate, Kill };

struct SCutCase {
    const char* name;
    ECut cut;
};

class CutRun : public ::testing::TestWithParam<SCutCase> {};

TEST_P(CutRun, TheNextStartSaysSoKeepsThePointsAndTheSampleIsAnalysedAgain)
{
    const SCutCase c = GetParam();
    test::TempDir fresh(std::string("porosa-cut-") + c.name);
    const std::string root = fresh.Path();
    std::string samplePath;
    int keptPoints = 0;
    {
        // The first run, cut short.
        // The child's new sample measures a few targets only: three seconds
        // a point keep its run going until the signal comes.
        PrepareRoot(root, c.cut == ECut::FileExit ? "\nDemoPointInterval=1000\n" : "\nDemoPointInterval=3000\n");
    }
    if (c.cut == ECut::FileExit) {
        progtest::CDialogAnswers answers;
        const int code = RunOnRoot(root, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
            samplePath = progtest::MakeNitrogenSample("CUT.SMP");
            CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
            if (!port)
                return PROGTEST_STOP("where !port");
            keptPoints = RunUntilPoints(*port, loop, 3);
            EXPECT_GE(keptPoints, 3);
            EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning);
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
    } else {
        samplePath = RunChildAndSignal(root, c.cut == ECut::Terminate ? SIGTERM : SIGKILL);
    }
    EXPECT_TRUE(CrashReports(root).empty());

    // The next start: the analyzer holds no run for the port.
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(root, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        progtest::Settle(loop, 20);
        CStandardAnalysisController* standard = progtest::StandardAnalysisOf(system);
        EXPECT_TRUE(standard && !standard->GetPortControllers().empty());
        if (!standard || standard->GetPortControllers().empty())
            return PROGTEST_STOP("where !standard || standard->GetPortControllers().empty()");
        CAnalysisController& port = *standard->GetPortControllers().front();
        CAnalysisWizard& wizard = port.GetWizard();
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << "the cut run is not waited for";
        const auto [status, points] = StatusAndPoints(samplePath);
        EXPECT_EQ(status, CAnalysisState::kStatusCollected) << "the kept points can be reported";
        EXPECT_GE(points, 1);
        if (c.cut == ECut::FileExit)
            EXPECT_EQ(points, keptPoints);
        // The user is told, with the number of points kept.
        const std::string told =
            (FormatFromResource(kTextCutNotice) % 1 % points % CStr::FromUtf8(samplePath)).Str().ToUtf8();
        CLogUIPresenter* presenter = GetLogUIPresenter();
        EXPECT_TRUE(presenter && presenter->IsNoticeShowing(CStr::FromUtf8(told))) << told;
        if (ui::IMainWindow* main = ui::GetMainWindow())
            main->SaveImage(progtest::OutputFile(std::string("program_cut_run_notice_") + c.name + ".png"));
        CAnalysisPageView* page = progtest::AnalysisPageOf(port);
        EXPECT_NE(page, nullptr) << "the analysis window shows the cut run";
        if (!page)
            return PROGTEST_STOP("where !page");
        // The notice sends the user to Next in the analysis window: the
        // window is open, in front.
        EXPECT_TRUE(port.GetFrame()->IsVisible()) << "the analysis window the notice names is not open";
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame()); frame && ui::GetMainWindow())
            EXPECT_EQ(ui::GetMainWindow()->GetActiveChild(), frame->GetWindow()->GetNativeHandle());
        const std::string state = page->GetStateText(0).ToUtf8();
        const std::string cutState = (FormatFromResource(kTextCutState) % 1 %
                                      CStr::FromUtf8(std::filesystem::path(samplePath).filename().string()) % points)
                                         .Str()
                                         .ToUtf8();
        EXPECT_EQ(state, cutState);
        SavePicture(port, std::string("program_cut_run_review_") + c.name + ".png");

        // Next offers the sample again on its port; Start measures it to
        // its end.
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
        EXPECT_TRUE(wizard.GetSamplesData()->GetPortFile(0).IsSamePathAs(CFileSpec(CStr::FromUtf8(samplePath))))
            << wizard.GetSamplesData()->GetPortFile(0).GetFullPath().ToUtf8() << " " << answers.ShownBoxes();
        SavePicture(port, std::string("program_cut_run_again_") + c.name + ".png");
        answers.boxes.clear();
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        CAnalysisController* again = &port;
        RunUntilReview(again->GetWizard(), loop);
        EXPECT_EQ(again->GetWizard().GetStateId(), CAnalysisWizard::kStateReview);
        progtest::Settle(loop);
        const auto [statusAfter, pointsAfter] = StatusAndPoints(samplePath);
        EXPECT_EQ(statusAfter, CAnalysisState::kStatusCollected);
        // The nitrogen sample has six targets; the new sample of the child
        // its default conditions' targets.
        if (c.cut == ECut::FileExit)
            EXPECT_EQ(pointsAfter, 6) << "the analysis again measured every target";
        else
            EXPECT_GT(pointsAfter, 0);
        if (CAnalysisPageView* review = progtest::AnalysisPageOf(*again))
            EXPECT_NE(review->GetStateText(again->GetWizard().GetChosenPort()).ToUtf8().find("finished"),
                      std::string::npos)
                << review->GetStateText(again->GetWizard().GetChosenPort()).ToUtf8();
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(root).empty());
}

INSTANTIATE_TEST_SUITE_P(ProgramAnalysisJourney, CutRun,
                         ::testing::Values(SCutCase{"FileExit", ECut::FileExit}, SCutCase{"Terminate", ECut::Terminate},
                                           SCutCase{"Kill", ECut::Kill}),
                         [](const ::testing::TestParamInfo<SCutCase>& info) { return std::string(info.param.name); });

// The first port's controller of the standard analysis once the started
// program has settled; null when it has none.
CAnalysisController* FirstPortAfterStart(CInstrumentSystem5130& system, test::CProgramTestLoop& loop)
{
    progtest::Settle(loop, 20);
    CStandardAnalysisController* standard = progtest::StandardAnalysisOf(system);
    if (!standard || standard->GetPortControllers().empty())
        return nullptr;
    return standard->GetPortControllers().front().get();
}

// The first port once the started program has settled, on the review of
// the run it held before (the run cut, or ended meanwhile): empty with port
// set, else the step that failed.
std::string ReviewAfterStart(CInstrumentSystem5130& system, test::CProgramTestLoop& loop, CAnalysisController*& port)
{
    port = FirstPortAfterStart(system, loop);
    if (!port)
        return "where !standard || standard->GetPortControllers().empty()";
    EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateReview);
    if (!progtest::AnalysisPageOf(*port))
        return "where !page";
    return std::string();
}

// A run cut short on root: a new nitrogen sample named name is started and
// the program left (Yes to its question) once the run holds two points.
// The sample's path and the points the run kept.
void CutARunShort(const std::string& root, const char* name, std::string& samplePath, int& kept)
{
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(root, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        samplePath = progtest::MakeNitrogenSample(name);
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        if (!port)
            return PROGTEST_STOP("where !port");
        kept = RunUntilPoints(*port, loop, 2);
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
}

// A cut run, Next in its review (the sample is offered again on its port,
// "no analysis" until Start measures it), then Close instead of Start: the
// file is complete again with the points of its cut run, as before Next;
// it used to stay "no analysis" with its points, which no report took.
TEST(ProgramAnalysisJourney, ACutRunOfferedAgainButClosedKeepsItsPointsComplete)
{
    test::TempDir fresh("porosa-cut-close");
    PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
    std::string samplePath;
    int kept = 0;
    CutARunShort(fresh.Path(), "AGAIN.SMP", samplePath, kept);
    EXPECT_GE(kept, 2);
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisController* first = nullptr;
        if (const std::string stopped = ReviewAfterStart(system, loop, first); !stopped.empty())
            return PROGTEST_STOP(stopped);
        CAnalysisController& port = *first;
        CAnalysisPageView* page = progtest::AnalysisPageOf(port);
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(port.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kNoStatus, kept}))
            << "offered again";
        page->OnClose();
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, kept}))
            << "complete again, every point kept";
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// A run cut short, its review closed (OK to the notice, the window
// closed) and the program started again: the sample stays offered for a
// new run, Browse lists it and its name is taken, whichever way the user
// went after the cut, until it is measured again. It used to be offered
// only by Next while the window remembered the cut; after a restart it was
// refused as analysed already.
TEST(ProgramAnalysisJourney, ACutRunStaysOfferedAcrossRestartsUntilMeasuredAgain)
{
    test::TempDir fresh("porosa-cut-restart");
    PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
    std::string samplePath;
    int kept = 0;
    CutARunShort(fresh.Path(), "RESTART.SMP", samplePath, kept);
    EXPECT_GE(kept, 2);
    {
        // The restart tells of the cut; the user closes the review.
        progtest::CDialogAnswers answers;
        const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
            CAnalysisController* first = nullptr;
            if (const std::string stopped = ReviewAfterStart(system, loop, first); !stopped.empty())
                return PROGTEST_STOP(stopped);
            CAnalysisController& port = *first;
            CAnalysisPageView* page = progtest::AnalysisPageOf(port);
            page->OnClose();
            progtest::Settle(loop);
            EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, kept}))
                << "reportable with the points of its cut run";
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
    }

    // A second start: a new analysis, the cut sample browsed for. The
    // dialog lists and checks files as the real one does.
    progtest::CDialogAnswers answers;
    std::vector<bool> listed;
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
        if (answers.paths.empty())
            return CFileSelector::kCancelled;
        const CFileSpec path(CStr::FromUtf8(answers.paths.front()));
        answers.paths.pop_front();
        SListedItem item;
        item.path = path;
        item.group = selector.GetRules().GetSource().GetCachedAttribute(path, kAttrGroupName);
        item.status = ParseStatusText(selector.GetRules().GetSource().GetCachedAttribute(path, kAttrStatus))
                          .value_or(0);
        listed.push_back(selector.GetRules().IncludeItem(item));
        if (!selector.CheckChoice(path))
            return CFileSelector::kCancelled;
        chosen.push_back(path.GetFullPath());
        return CFileSelector::kChosen;
    });
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        progtest::Settle(loop, 20);
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        if (!port)
            return PROGTEST_STOP("where !port");
        EXPECT_EQ(listed, std::vector<bool>{true}) << "Browse lists the cut sample";
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning);
        RunUntilReview(port->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}))
            << "measured again to its last target";

        // Measured again: analysed, refused for a new analysis.
        CAnalysisPageView* page = progtest::AnalysisPageOf(*port);
        if (!page)
            return PROGTEST_STOP("where !page");
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
        answers.boxes.clear();
        listed.clear();
        progtest::BrowseOnPort(answers, loop, *page, port->GetWizard().GetChosenPort(), samplePath);
        EXPECT_EQ(listed, std::vector<bool>{false}) << "no longer listed";
        const std::string told =
            (FormatFromResource(CGasAnalysisSamplesData::kTextAnalysedAlready) % u"RESTART.SMP"_s).Str().ToUtf8();
        EXPECT_NE(answers.ShownBoxes().find(told), std::string::npos) << answers.ShownBoxes();
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// A run cut short, then the whole data root copied to a new folder and the
// program started on the copy: the cut run goes on in the copy's own file,
// and the first root's file is left byte for byte as it was. It used to go
// on in the first root's file, which the saved state names by its absolute
// path. When the copy holds no such file, or one that is not the run's,
// the run is not resumed and the user is told which file it would have
// used.
TEST(ProgramAnalysisJourney, ACutRunResumedFromACopyOfTheDataRootGoesOnInTheCopysFile)
{
    test::TempDir fresh("porosa-cut-copied");
    const std::string first = fresh.Path() + "/first";
    std::filesystem::create_directories(first);
    PrepareRoot(first, "\nDemoPointInterval=1000\n");
    std::string samplePath;
    int kept = 0;
    CutARunShort(first, "COPIED.SMP", samplePath, kept);
    ASSERT_GE(kept, 2);
    const std::string original = test::ReadFileBytes(samplePath);
    ASSERT_FALSE(original.empty());
    const std::string relative = std::filesystem::path(samplePath).lexically_relative(first).generic_string();

    // The copy's file is the run's: the cut is told with the copy's file,
    // and Next, Start measure it to its end.
    const std::string copy = fresh.Path() + "/copy";
    std::filesystem::copy(first, copy, std::filesystem::copy_options::recursive);
    const std::string copied = copy + "/" + relative;
    progtest::CDialogAnswers answers;
    int code = RunOnRoot(copy, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisController* port = FirstPortAfterStart(system, loop);
        if (!port)
            return PROGTEST_STOP("where the cut run was not resumed");
        CAnalysisWizard& wizard = port->GetWizard();
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        EXPECT_TRUE(wizard.GetSamplesData()->GetPortFile(0).IsSamePathAs(CFileSpec(CStr::FromUtf8(copied))))
            << wizard.GetSamplesData()->GetPortFile(0).GetFullPath().ToUtf8();
        const std::string told =
            (FormatFromResource(kTextCutNotice) % 1 % kept % CStr::FromUtf8(copied)).Str().ToUtf8();
        CLogUIPresenter* presenter = GetLogUIPresenter();
        EXPECT_TRUE(presenter && presenter->IsNoticeShowing(CStr::FromUtf8(told))) << told;
        CAnalysisPageView* page = progtest::AnalysisPageOf(*port);
        if (!page)
            return PROGTEST_STOP("where !page");
        page->OnNext();
        progtest::Settle(loop);
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(copied), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(test::ReadFileBytes(samplePath) == original) << "the first root's file was written";

    // A copy whose file is gone, or is another sample: not resumed, the
    // user told which file the run would have gone on in.
    const struct {
        const char* name;
        bool replaced;
        int text;
    } refusals[] = {{"gone", false, 58000}, {"another sample", true, 58001}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const std::string other = fresh.Path() + "/" + (c.replaced ? "other" : "gone");
        std::filesystem::copy(first, other, std::filesystem::copy_options::recursive);
        const std::string here = other + "/" + relative;
        std::filesystem::remove(here);
        if (c.replaced)
            ASSERT_TRUE(test::WriteFileBytes(here, test::ReadFileBytes(synth::FixturePath().NativePath())));
        const std::string before = test::ReadFileBytes(here);
        code = RunOnRoot(other, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
            progtest::Settle(loop, 20);
            CStandardAnalysisController* standard = progtest::StandardAnalysisOf(system);
            for (const auto& port :
                 standard ? standard->GetPortControllers() : std::vector<std::shared_ptr<CAnalysisController>>{})
                EXPECT_NE(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning);
            const std::string told = (FormatFromResource(c.text) % 1 % CStr::FromUtf8(first) %
                                      CStr::FromUtf8(samplePath) % CStr::FromUtf8(here))
                                         .Str()
                                         .ToUtf8();
            CLogUIPresenter* presenter = GetLogUIPresenter();
            EXPECT_TRUE(presenter && presenter->IsNoticeShowing(CStr::FromUtf8(told))) << told;
            const std::string shot = std::string("program_resume_refused_") + (c.replaced ? "other" : "gone") + ".png";
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(progtest::OutputFile(shot)));
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(test::ReadFileBytes(samplePath) == original) << "the first root's file was written";
        EXPECT_TRUE(test::ReadFileBytes(here) == before) << "the copy's file was written";
    }
    EXPECT_TRUE(CrashReports(copy).empty());

    // The first root moved (it is gone from its place): the run goes on in
    // the moved root's file.
    const std::string moved = fresh.Path() + "/moved";
    std::filesystem::rename(first, moved);
    code = RunOnRoot(moved, [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisController* port = FirstPortAfterStart(system, loop);
        if (!port)
            return PROGTEST_STOP("where the cut run was not resumed");
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateReview);
        EXPECT_EQ(StatusAndPoints(moved + "/" + relative),
                  (std::pair<int, int>{CAnalysisState::kStatusCollected, kept}));
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
}

// A button of a view as the user sees it: shown and enabled.
QAbstractButton* PressableButton(CKVFrameInterface& view, unsigned id)
{
    auto* widget = view.GetWnd() ? static_cast<QWidget*>(view.GetWnd()->GetNativeHandle()) : nullptr;
    auto* button = widget ? widget->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
    return button && button->isVisibleTo(widget) && button->isEnabled() ? button : nullptr;
}

bool IsPressable(CKVFrameInterface& view, unsigned id)
{
    return PressableButton(view, id) != nullptr;
}

// The port commands in the analysis window's header.
enum ECommand : unsigned { kCancelCommand = 500, kSuspendCommand = 501, kResumeCommand = 502 };

CAnalysisHeader* HeaderOf(CAnalysisController& port)
{
    auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame());
    return window ? CAnalysisHeader::Of(window) : nullptr;
}

bool IsCommandPressable(CAnalysisController& port, ECommand command)
{
    CAnalysisHeader* header = HeaderOf(port);
    return header && IsPressable(*header, command);
}

// Clicks a port command's button as the user does (shown and enabled).
void PressCommand(CAnalysisController& port, ECommand command)
{
    CAnalysisHeader* header = HeaderOf(port);
    QAbstractButton* button = header ? PressableButton(*header, command) : nullptr;
    ASSERT_TRUE(button) << "command " << static_cast<unsigned>(command) << " cannot be pressed";
    button->click();
    ui::ProcessEvents();
}

// The port-command prompt the page opened, answered OK.
bool AcceptCommandPrompt(CAnalysisWizard& wizard, int expectedText, const CStr& unitTitle)
{
    auto* window = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
    CAnalysisStatePromptBase* prompt = window ? window->GetPrompt() : nullptr;
    EXPECT_TRUE(prompt && prompt->GetWnd()) << "the header's button opens the prompt";
    if (!prompt || !prompt->GetWnd())
        return false;
    EXPECT_EQ(prompt->GetWnd()->FindControl(CAnalysisStatePromptBase::kTextId)->GetText(),
              (FormatFromResource(expectedText) % unitTitle).Str());
    // In front of the main window, not behind it with the run held.
    EXPECT_TRUE(progtest::InFrontOf(*static_cast<QWidget*>(prompt->GetWnd()->GetNativeHandle()),
                                    ui::NativeWidget(ui::GetMainWindow())));
    prompt->OnOK();
    ui::ProcessEvents();
    return true;
}

// Stop in the analysis page's bar, its question answered OK.
void StopFromThePage(CAnalysisPageView& page, CAnalysisWizard& wizard)
{
    page.OnStop();
    ui::ProcessEvents();
    auto* window = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
    CAnalysisStatePromptBase* prompt = window ? window->GetPrompt() : nullptr;
    ASSERT_TRUE(prompt != nullptr) << "Stop asks first";
    prompt->OnOK();
    ui::ProcessEvents();
}

std::vector<std::string> SampleLogTexts(const std::string& path);

// Suspend, Resume and Cancel in the running analysis window's header, each through
// its prompt: the port is held (no point comes while it is), runs again,
// and the cancelled run ends with the points it had, in the review. The
// sample's log says when the port was held, resumed and cancelled.
TEST(ProgramAnalysisJourney, HoldContinueAndCancelFromTheAnalysisPage)
{
    progtest::CDialogAnswers answers;
    std::string samplePath;
    RunJourney("porosa-hold", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        samplePath = progtest::MakeNitrogenSample("HOLD.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        CAnalysisWizard& wizard = port->GetWizard();
        const CStr title = system.GetConfig()->GetTitle();
        const int before = RunUntilPoints(*port, loop, 1);
        EXPECT_GE(before, 1);
        progtest::Settle(loop);
        EXPECT_TRUE(IsCommandPressable(*port, kSuspendCommand));
        EXPECT_TRUE(IsCommandPressable(*port, kCancelCommand));
        EXPECT_FALSE(IsCommandPressable(*port, kResumeCommand)) << "nothing is held";
        SavePicture(*port, "program_analysis_running_commands.png");
        // Under secure accounts a run is never cancelled from the header;
        // it is still held.
        SetOptionKey(CAnalysisWizard::kSecureAccountsSwitch);
        HeaderOf(*port)->Refresh();
        EXPECT_FALSE(IsCommandPressable(*port, kCancelCommand)) << "no cancel under secure accounts";
        EXPECT_TRUE(IsCommandPressable(*port, kSuspendCommand));
        ClearOptionKey(CAnalysisWizard::kSecureAccountsSwitch);
        HeaderOf(*port)->Refresh();
        EXPECT_TRUE(IsCommandPressable(*port, kCancelCommand));

        PressCommand(*port, kSuspendCommand);
        AcceptCommandPrompt(wizard, 2180, title);
        progtest::Settle(loop, 20);
        EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kHeld);
        EXPECT_NE(page->GetStateText(0).ToUtf8().find("held"), std::string::npos) << page->GetStateText(0).ToUtf8();
        // The heading says it too, not "The analysis is running."
        const auto heading = [&]() { return page->GetWnd()->FindControl(CAnalysisPageView::kHeading)->GetText(); };
        EXPECT_EQ(heading(), CStr(44602));
        EXPECT_TRUE(IsCommandPressable(*port, kResumeCommand));
        EXPECT_FALSE(IsCommandPressable(*port, kSuspendCommand));
        auto pointsNow = [&]() {
            auto sample = wizard.GetSamplesData()->GetGasSample(0);
            CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
            return data ? static_cast<int>(data->GetPressureTable().GetCount()) : -1;
        };
        const int whileHeld = pointsNow();
        // Ten point intervals pass on hold.
        progtest::Settle(loop, 500);
        EXPECT_EQ(pointsNow(), whileHeld) << "no point is measured while held";
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
        SavePicture(*port, "program_analysis_held.png");

        PressCommand(*port, kResumeCommand);
        AcceptCommandPrompt(wizard, 2181, title);
        for (int i = 0; i < 200 && wizard.GetSamplesData()->GetPortValue(0) == CAnalysisState::kHeld; ++i)
            progtest::Settle(loop, 1);
        EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kRunning);
        progtest::Settle(loop);
        EXPECT_EQ(heading(), CStr(39511)) << "the heading still says the run is held";
        EXPECT_GT(RunUntilPoints(*port, loop, whileHeld + 1), whileHeld) << "the points come again";

        PressCommand(*port, kCancelCommand);
        AcceptCommandPrompt(wizard, 2179, title);
        RunUntilReview(wizard, loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << "the cancelled run ends";
        for (ECommand command : {kSuspendCommand, kResumeCommand, kCancelCommand})
            EXPECT_FALSE(IsCommandPressable(*port, command)) << "no port command after the run, " << command;
        const auto [status, points] = StatusAndPoints(samplePath);
        EXPECT_EQ(status, CAnalysisState::kStatusCollected);
        EXPECT_GT(points, whileHeld);
        EXPECT_LT(points, 6) << "cancelled before its last target";
        const std::vector<std::string> log = SampleLogTexts(samplePath);
        std::vector<std::string> commands;
        for (int text : {CAnalysisState::kTextHeld, CAnalysisState::kTextResumed, CAnalysisState::kTextCancelledByUser})
            commands.push_back((FormatFromResource(text) % 1).StrUtf8());
        std::vector<std::string> logged;
        std::copy_if(log.begin(), log.end(), std::back_inserter(logged), [&](const std::string& entry) {
            return std::find(commands.begin(), commands.end(), entry) != commands.end();
        });
        EXPECT_EQ(logged, commands) << "each once, in the order the user gave them";
        return ExitAnsweringYes(answers);
    });
}

// The header over the analysis page chooses what the window shows:
// "Wizard" is the page with the tab row under it, as the window opens; a
// tab's view chosen there is shown whole (the page hidden, the tab row in
// its room); while a view is shown whole the choice follows the tab the
// user turns to, and "Wizard" brings the page back. Under the page the tabs
// leave the choice alone.
TEST(ProgramAnalysisJourney, TheHeaderShowsAViewWholeAndFollowsTheTabs)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-view-choice", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("VIEWS.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        CAnalysisHeader* header = port ? HeaderOf(*port) : nullptr;
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
        if (!window || !header || !page || !tabs || !header->GetWnd() || !page->GetWnd() || !tabs->GetWnd())
            return PROGTEST_STOP("where !window || !header || !page || !tabs (or a view without its window)");
        auto widgetOf = [](ui::IWindow* w) { return static_cast<QWidget*>(w->GetNativeHandle()); };
        QWidget* frameWidget = widgetOf(window->GetWindow());
        QWidget* headerWidget = widgetOf(header->GetWnd());
        QWidget* pageWidget = widgetOf(page->GetWnd());
        QWidget* tabsWidget = widgetOf(tabs->GetWnd());
        auto* combo = headerWidget->findChild<QComboBox*>(QString::number(CWizardHeaderViewBase::kChoiceComboId));
        if (!combo)
            return PROGTEST_STOP("where !combo");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, (QStringList{"Wizard", "Instrument log", "Schematic", "Status", "Live graph"}));
        // The keys the unit's wizard windows share: the page follows the
        // states under key 0 only; the ports' status is key 3, text 2192.
        std::vector<std::tuple<std::int32_t, std::string, bool>> choices;
        for (const auto& c : window->GetViewChoices())
            choices.emplace_back(c.key, c.caption.ToUtf8(), c.pagesFollow);
        EXPECT_EQ(choices, (std::vector<std::tuple<std::int32_t, std::string, bool>>{{0, "Wizard", true},
                                                                                     {1, "Instrument log", false},
                                                                                     {2, "Schematic", false},
                                                                                     {3, CStr(2192).ToUtf8(), false},
                                                                                     {4, "Live graph", false}}));
        EXPECT_EQ(CStr(2192).ToUtf8(), "Status");
        EXPECT_EQ(combo->currentText(), QStringLiteral("Wizard"));
        EXPECT_TRUE(pageWidget->isVisibleTo(frameWidget));
        EXPECT_LE(headerWidget->geometry().bottom(), pageWidget->geometry().top()) << "the header is over the page";
        EXPECT_EQ(tabs->GetSelectedTab(), CAnalysisTabsView::kTabLiveGraph);
        const int underThePage = tabsWidget->height();

        auto choose = [&](const QString& text) {
            const int i = combo->findText(text);
            ASSERT_GE(i, 0) << text.toStdString();
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            ui::ProcessEvents();
        };
        choose(QStringLiteral("Status"));
        EXPECT_EQ(window->GetSelectedChoiceKey(), 3);
        EXPECT_FALSE(pageWidget->isVisibleTo(frameWidget));
        EXPECT_EQ(tabs->GetSelectedTab(), CAnalysisTabsView::kTabStatus);
        EXPECT_GT(tabsWidget->height(), underThePage) << "the tab row takes the page's room";
        SavePicture(*port, "program_analysis_view_status.png");

        tabs->SelectTab(CAnalysisTabsView::kTabLog);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Instrument log"));
        EXPECT_EQ(window->GetSelectedChoiceKey(), CAnalysisHeader::kChoiceLog);
        EXPECT_FALSE(pageWidget->isVisibleTo(frameWidget));

        choose(QStringLiteral("Wizard"));
        EXPECT_TRUE(pageWidget->isVisibleTo(frameWidget));
        EXPECT_EQ(tabsWidget->height(), underThePage);
        tabs->SelectTab(CAnalysisTabsView::kTabStatus);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Wizard"));
        EXPECT_TRUE(pageWidget->isVisibleTo(frameWidget));
        return ExitAnsweringYes(answers);
    });
}

// Unit 1 > Standard Analysis, running, View: Live graph: the page and its
// foot row are out of sight, yet the header keeps the graph options (551)
// and the chosen port's button (520 + port, its saved sample's reports on
// the screen) in reach; the other ports have no header button, and the
// page does not repeat the graph options at its foot.
TEST(ProgramAnalysisJourney, TheHeaderKeepsGraphOptionsAndThePortInReachWhileAViewIsWhole)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-header-buttons", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("HEADER.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisHeader* header = port ? HeaderOf(*port) : nullptr;
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!header || !page || !header->GetWnd() || !page->GetWnd())
            return PROGTEST_STOP("where !header || !page (or a view without its window)");
        const int chosen = port->GetWizard().GetChosenPort();
        const unsigned own = CWizardHeader::kFirstPortId + static_cast<unsigned>(chosen);
        EXPECT_GE(RunUntilPoints(*port, loop, 2), 2);
        auto* headerWidget = static_cast<QWidget*>(header->GetWnd()->GetNativeHandle());
        auto* combo = headerWidget->findChild<QComboBox*>(QString::number(CWizardHeaderViewBase::kChoiceComboId));
        if (!combo)
            return PROGTEST_STOP("where !combo");
        const int live = combo->findText(QStringLiteral("Live graph"));
        combo->setCurrentIndex(live);
        Q_EMIT combo->activated(live);
        progtest::Settle(loop);
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        EXPECT_FALSE(pageWidget->isVisibleTo(pageWidget->window())) << "the live graph is shown whole";
        SavePicture(*port, "program_analysis_header_buttons_live_graph.png");

        // Which header buttons a user can press, port by port.
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(IsPressable(*header, CWizardHeader::kFirstPortId + static_cast<unsigned>(p)), p == chosen)
                << "port " << p + 1;
        EXPECT_FALSE(PressableButton(*page, CAnalysisPageView::kGraphOptions)) << "the foot does not repeat it";

        bool optionsShown = false;
        answers.handler = [&](QDialog& d) {
            if (d.windowTitle().toStdString() != CStr(39533).ToUtf8())
                return false;
            optionsShown = true;
            d.reject();
            return true;
        };
        if (QAbstractButton* options = PressableButton(*header, CWizardHeader::kPromptButtonId))
            options->click();
        else
            ADD_FAILURE() << "no graph-options button to press in the header";
        progtest::Settle(loop);
        answers.handler = {};
        EXPECT_TRUE(optionsShown) << "the header's button opens the live graph's options";

        const std::size_t before = GetOpenReportFrames().size();
        if (QAbstractButton* reports = PressableButton(*header, own))
            reports->click();
        progtest::Settle(loop);
        const std::vector<CReportFrameWin*> frames = GetOpenReportFrames();
        EXPECT_EQ(frames.size(), before + 1) << answers.ShownBoxes();
        if (!frames.empty() && frames.back()->GetDocument())
            EXPECT_NE(frames.back()->GetDocument()->GetTitle().ToUtf8().find("HEADER.SMP"), std::string::npos);
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << "the run goes on";
        CloseAllReportFrames();
        progtest::Settle(loop);
        return ExitAnsweringYes(answers);
    });
}

// The text of an edit field of a page, as the user sees it.
std::string FieldText(CKVFormView& page, unsigned id)
{
    auto* widget = static_cast<QWidget*>(page.GetWnd()->GetNativeHandle());
    auto* edit = widget ? widget->findChild<QLineEdit*>(QString::number(id)) : nullptr;
    return edit ? edit->text().toStdString() : std::string("<no field>");
}

// Unit 1 > Standard Analysis: the wizard's buttons are the bar at the foot
// of the window, under the last-point strip, whatever the header shows; they
// follow the states: Start (enabled once the port has a sample) and Close
// on the selection page, Stop alone while the run goes on, Next and Close
// on the review; Back never shows. Each click does what its caption says.
// A view shown whole keeps its place while the states go on; "Wizard"
// brings the page of the state reached.
TEST(ProgramAnalysisJourney, TheWizardButtonsAreTheWindowsBarAndFollowTheStates)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-button-bar", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("BAR.SMP");
        CAnalysisController* port = progtest::OpenStandardAnalysisPort(loop, system);
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        CWizzardButtonView* bar = page ? page->GetButtonView() : nullptr;
        if (!window || !page || !bar || !bar->GetWnd() || !window->GetBottomView() ||
            !window->GetBottomView()->GetWnd())
            return PROGTEST_STOP("where !window || !page || !bar (or a view without its window)");
        CAnalysisWizard& wizard = port->GetWizard();
        auto* barWidget = static_cast<QWidget*>(bar->GetWnd()->GetNativeHandle());
        auto* stripWidget = static_cast<QWidget*>(window->GetBottomView()->GetWnd()->GetNativeHandle());
        auto* frameWidget = static_cast<QWidget*>(window->GetWindow()->GetNativeHandle());
        EXPECT_EQ(window->GetButtonView(), bar);
        EXPECT_GE(barWidget->geometry().top(), stripWidget->geometry().bottom()) << "the bar is under the strip";
        EXPECT_EQ(barWidget->geometry().bottom(), frameWidget->contentsRect().bottom()) << "at the window's foot";
        // Each of the four buttons as the user sees it: its caption, "-"
        // when it is greyed, nothing when it is hidden.
        const auto shown = [&]() {
            std::vector<std::string> buttons;
            for (int n = 0; n < 4; ++n) {
                CKVButtonField* b = bar->GetButton(n);
                auto* w = b && b->GetWnd() ? static_cast<QWidget*>(b->GetWnd()->GetNativeHandle()) : nullptr;
                if (!w || !w->isVisibleTo(frameWidget))
                    buttons.emplace_back();
                else
                    buttons.push_back(b->GetText().ToUtf8() + (w->isEnabled() ? "" : " -"));
            }
            return buttons;
        };
        const auto click = [&](int n) {
            QAbstractButton* button = PressableButton(*bar,
                                                      CWizzardButtonView::kFirstButtonId + static_cast<unsigned>(n));
            ASSERT_NE(button, nullptr) << "bar button " << n;
            button->click();
            progtest::Settle(loop);
        };
        using V = std::vector<std::string>;
        EXPECT_EQ(shown(), (V{"", "&Start -", "", "&Close"})) << "no sample yet";

        progtest::BrowseOnPort(answers, loop, *page, wizard.GetChosenPort(), samplePath);
        EXPECT_EQ(shown(), (V{"", "&Start", "", "&Close"}));
        click(1);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        if (wizard.GetStateId() != CAnalysisWizard::kStateRunning)
            return PROGTEST_STOP("where Start in the bar did not start the run");
        EXPECT_EQ(shown(), (V{"", "", "&Stop", "&Close -"}));
        EXPECT_EQ(bar->GetActiveButton(3), nullptr) << "Close waits for the run";

        // Shown whole, the status leaves the page; the bar stays, and the
        // states that follow do not bring the page back over the choice.
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        window->SelectViewChoice(CAnalysisHeader::kChoiceStatus);
        progtest::Settle(loop);
        EXPECT_EQ(shown(), (V{"", "", "&Stop", "&Close -"}));
        SavePicture(*port, "program_analysis_button_bar_running.png");

        EXPECT_GE(RunUntilPoints(*port, loop, 1), 1);
        // Stop asks first, as Suspend, Resume and Cancel do: its Cancel
        // leaves the run going, its OK stops it.
        click(2);
        {
            auto* question = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
            CAnalysisStatePromptBase* prompt = question ? question->GetPrompt() : nullptr;
            EXPECT_TRUE(prompt && prompt->GetWnd()) << "Stop ends the run without asking";
            if (!prompt || !prompt->GetWnd())
                return PROGTEST_STOP("where Stop asked nothing");
            prompt->GetWnd()->FindControl(ui::kIdCancel)->Click();
            progtest::Settle(loop, 5);
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "the question's Cancel stopped the run";
            EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kRunning);
        }
        click(2);
        AcceptCommandPrompt(wizard, 2178, system.GetConfig()->GetTitle());
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << "Stop ends the run";
        EXPECT_TRUE(wizard.IsPortStopped(wizard.GetChosenPort())) << "cut short, not run to its end";
        EXPECT_LT(StatusAndPoints(samplePath).second, 6) << "before its last target";
        EXPECT_EQ(shown(), (V{"", "&Next", "", "&Close"}));
        EXPECT_EQ(window->GetSelectedChoiceKey(), CAnalysisHeader::kChoiceStatus);
        EXPECT_FALSE(pageWidget->isVisibleTo(frameWidget)) << "the review does not take the status's place";
        window->SelectViewChoice(CAnalysisHeader::kChoiceWizard);
        progtest::Settle(loop);
        EXPECT_TRUE(pageWidget->isVisibleTo(frameWidget)) << "the Wizard choice shows the review's page";

        click(3);
        progtest::Settle(loop, 10);
        EXPECT_EQ(port->GetFrame(), nullptr) << "Close closes the window";
        EXPECT_FALSE(wizard.IsActive()) << "and ends the wizard";
        return ExitAnsweringYes(answers);
    });
}

// Unit 1 > Standard Analysis: each new state's page takes the focus on its
// first field, whatever view the user worked in and wherever the focus
// stood on the page before (the Po field, hidden once the run goes on);
// a sample loaded on the selection page leaves the focus where it was.
TEST(ProgramAnalysisJourney, EachNewStatesPageTakesTheFocusOnItsFirstField)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-state-focus", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("FOCUS.SMP");
        CAnalysisController* port = progtest::OpenStandardAnalysisPort(loop, system);
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        CAnalysisHeader* header = port ? HeaderOf(*port) : nullptr;
        if (!window || !page || !header || !page->GetPoField())
            return PROGTEST_STOP("where !window || !page || !header || !page->GetPoField()");
        CAnalysisWizard& wizard = port->GetWizard();
        CKVField* po = page->GetPoField();
        // The user typed in the Po field, then went to the header's view
        // choice.
        page->SetFocusedField(po);
        po->SetFocus();
        window->SetActiveView(header);
        if (window->GetActiveView() != header)
            return PROGTEST_STOP("where the header did not become the active view");

        progtest::BrowseOnPort(answers, loop, *page, wizard.GetChosenPort(), samplePath);
        EXPECT_EQ(page->GetFocusedField(), po) << "a sample loaded moves no focus";
        EXPECT_EQ(window->GetActiveView(), header);

        // Each state reached: the page is the active view, focused on its
        // first field, one the user can reach on that page.
        const auto expectFocusOnFirst = [&](const char* state) {
            CKVField* first = page->EntryFieldFirst();
            ASSERT_NE(first, nullptr) << state;
            EXPECT_EQ(window->GetActiveView(), page) << state;
            // (A radio button's control is its group's field too: the
            // control counts.)
            CKVField* focused = page->GetFocusedField();
            EXPECT_EQ(focused ? focused->GetControlId() : 0u, first->GetControlId()) << state;
            EXPECT_NE(focused, po) << state;
            EXPECT_TRUE(first->IsActive()) << state;
        };
        page->OnNext();
        progtest::Settle(loop);
        if (wizard.GetStateId() != CAnalysisWizard::kStateRunning)
            return PROGTEST_STOP("where Start did not start the run");
        expectFocusOnFirst("running");
        SavePicture(*port, "program_analysis_focus_running.png");

        window->SetActiveView(header);
        EXPECT_GE(RunUntilPoints(*port, loop, 1), 1);
        StopFromThePage(*page, wizard);
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        expectFocusOnFirst("review");
        return ExitAnsweringYes(answers);
    });
}

// Stop on the running analysis's page after the third point: the analyzer
// ends the run, the review says it was stopped (not "finished") with the
// points the file holds, and the sample keeps them, reportable. Beside it
// the last-point strip under the graph shows the third point's relative
// pressure, 0.15, without the single-precision noise it arrives with.
// Then the stopped sample browsed for a new analysis is refused with its
// cause and what to do, and the page keeps the sample and the values it
// showed.
TEST(ProgramAnalysisJourney, AStoppedRunSaysSoKeepsItsPointsAndIsNotTakenForANewAnalysis)
{
    test::TempDir fresh("porosa-stop");
    PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
    progtest::CDialogAnswers answers;
    // The file dialog checks the chosen file as the real one does: a
    // refusal shows its message, and the user then cancels the dialog.
    CFileSelector::SetDialogRunner([&answers](CFileSelector& selector, std::vector<CStr>& chosen) {
        if (answers.paths.empty())
            return CFileSelector::kCancelled;
        const CStr path = CStr::FromUtf8(answers.paths.front());
        answers.paths.pop_front();
        if (!selector.CheckChoice(CFileSpec(path)))
            return CFileSelector::kCancelled;
        chosen.push_back(path);
        return CFileSelector::kChosen;
    });
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("STOP.SMP");
        const std::string freshPath = progtest::MakeNitrogenSample("FRESH.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
        if (!page || !strip)
            return PROGTEST_STOP("where !page || !strip");
        CAnalysisWizard& wizard = port->GetWizard();
        EXPECT_EQ(RunUntilPoints(*port, loop, 3), 3);
        progtest::Settle(loop);
        // 0.15 is measured as 114.0000076 mmHg over a Po of 760.
        const std::vector<CStr> lines = strip->GetLines();
        const std::string line = lines.size() == 1 ? lines[0].ToUtf8() : std::string("<not one line>");
        const std::string shown = DPressureRel(0.15).GetDisplayText().Trim().ToUtf8();
        EXPECT_NE(line.find(" " + shown + ","), std::string::npos) << line << " " << shown;
        // The strip draws the running port in columns under their captions:
        // its number, its sample, then points, pressure, relative pressure,
        // quantity, Po and time as the operation channel reports them.
        {
            const CGasAdsStatusData::SPortData* d = strip->GetStatus().GetPort(0);
            const int width = static_cast<QWidget*>(strip->GetWnd()->GetNativeHandle())->width();
            std::vector<std::string> cells;
            for (const CPortsLastPointView::SCell& cell : strip->LayOut(width))
                cells.push_back(cell.text.ToUtf8());
            const std::array<CStr, 7> captions = CGasAdsStatusData::GetCaptions();
            std::vector<std::string> expected{CStr(8206).ToUtf8(), CStr(8208).ToUtf8()};
            for (std::size_t k = 1; k < 7; ++k)
                expected.push_back(captions[k].ToUtf8());
            expected.push_back("1");
            expected.push_back("STOP"); // the sample file's base name
            if (d)
                for (const CStr* value :
                     {&d->countsText, &d->pressureText, &d->relativeText, &d->quantityText, &d->poText, &d->timeText})
                    expected.push_back(value->ToUtf8());
            EXPECT_EQ(cells, expected);
            EXPECT_NE(d ? d->relativeText.Find(CStr::FromUtf8(shown)) : -1, -1) << "the last point's relative pressure";
        }
        SavePicture(*port, "program_analysis_last_point_strip.png");

        if (!page->GetButtonView())
            return PROGTEST_STOP("where !page->GetButtonView()");
        EXPECT_TRUE(IsPressable(*page->GetButtonView(), CWizzardButtonView::kFirstButtonId + 2)) << "Stop in the bar";
        StopFromThePage(*page, wizard);
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        const auto [status, points] = StatusAndPoints(samplePath);
        EXPECT_EQ(status, CAnalysisState::kStatusCollected) << "the points measured can be reported";
        EXPECT_GE(points, 3);
        EXPECT_LT(points, 6) << "stopped before its last target";
        EXPECT_EQ(page->GetStateText(0), (FormatFromResource(kTextStoppedState) % 1 % u"STOP.SMP"_s % points).Str());
        SavePicture(*port, "program_analysis_stopped_review.png");

        // Next: a new analysis. A fresh sample brings its Po and bath
        // temperature; the stopped one is refused with its cause.
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
        progtest::BrowseOnPort(answers, loop, *page, wizard.GetChosenPort(), freshPath);
        const std::string po = FieldText(*page, CAnalysisPageView::kPo);
        const std::string bath = FieldText(*page, CAnalysisPageView::kTemperature);
        EXPECT_EQ(po, "760.000");
        EXPECT_FALSE(bath.empty());
        answers.boxes.clear();
        progtest::BrowseOnPort(answers, loop, *page, wizard.GetChosenPort(), samplePath);
        const std::string told =
            (FormatFromResource(CGasAnalysisSamplesData::kTextAnalysedAlready) % u"STOP.SMP"_s).Str().ToUtf8();
        EXPECT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        EXPECT_NE(answers.ShownBoxes().find(told), std::string::npos) << answers.ShownBoxes();
        EXPECT_TRUE(wizard.GetSamplesData()
                        ->GetPortFile(static_cast<std::uint32_t>(wizard.GetChosenPort()))
                        .IsSamePathAs(CFileSpec(CStr::FromUtf8(freshPath))))
            << "the port keeps its sample";
        EXPECT_EQ(FieldText(*page, CAnalysisPageView::kPo), po);
        EXPECT_EQ(FieldText(*page, CAnalysisPageView::kTemperature), bath);
        EXPECT_TRUE(page->IsNextEnabled()) << "the fresh sample can still be started";
        SavePicture(*port, "program_analysis_refused_browse.png");
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{status, points}))
            << "the stopped file is untouched";
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// The numbers in a text, in order ("Port 1: A.SMP, running, 3 points" gives
// 1, 3; "3 / 6" gives 3, 6).
std::vector<int> NumbersIn(const CStr& text)
{
    std::vector<int> numbers;
    const std::string s = text.ToUtf8();
    for (std::size_t i = 0; i < s.size();) {
        if (std::isdigit(static_cast<unsigned char>(s[i])) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])) != 0)
            ++end;
        numbers.push_back(std::stoi(s.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

// A whole run on the simulated analyzer, read at every step: the page's port
// row and the strip's points column count the same points, those the window
// fetched, and from the first point to the review the strip adds the six the
// analyzer was asked for. The analyzer's own count runs ahead of the fetched
// points, so a strip that showed it would say "6 / 6" beside a row that says
// 5 points.
TEST(ProgramAnalysisJourney, ThePortRowAndTheStripCountTheSamePointsThroughARun)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-counts", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("COUNTS.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
        if (!page || !strip)
            return PROGTEST_STOP("where !page || !strip");
        CAnalysisWizard& wizard = port->GetWizard();
        const int p = wizard.GetChosenPort();
        std::set<int> rowCounts;
        int compared = 0;
        // What the row and the strip say now; false once they disagree.
        auto agree = [&](const char* when) {
            const CGasAdsStatusData::SPortData* d = strip->GetStatus().GetPort(p);
            const std::vector<int> row = NumbersIn(page->GetStateText(p));
            const std::vector<int> column = d ? NumbersIn(d->countsText) : std::vector<int>();
            if (row.size() < 2 || column.empty())
                return true; // before the first count
            ++compared;
            rowCounts.insert(row.back());
            EXPECT_EQ(column.front(), row.back()) << when << ": row \"" << page->GetStateText(p).ToUtf8()
                                                  << "\", strip \"" << d->countsText.ToUtf8() << "\"";
            // The analyzer names the points requested from the first point.
            if (row.back() > 0)
                EXPECT_EQ(column.size() == 2 ? column.back() : -1, 6)
                    << when << ": the points requested, strip \"" << d->countsText.ToUtf8() << "\"";
            return column.front() == row.back();
        };
        for (int step = 0; step < 6000 && wizard.GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            if (!agree("running"))
                break;
        }
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        agree("review");
        EXPECT_EQ(StatusAndPoints(samplePath).second, 6);
        EXPECT_GT(compared, 0);
        EXPECT_TRUE(rowCounts.contains(6)) << "the run was read to its end";
        EXPECT_GE(rowCounts.size(), 3u) << "the run was read at several points";
        return ExitAnsweringYes(answers);
    });
}

// The texts of a sample file's log, oldest first.
std::vector<std::string> SampleLogTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)),
                                                              accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    auto* log = sample ? dynamic_cast<CSampleLog*>(sample->GetSampleLog().get()) : nullptr;
    if (log)
        for (const SSampleLogEntry& e : log->GetEntries())
            texts.push_back(e.text.ToUtf8());
    return texts;
}

// Whether the unit's event log holds an analysis entry of that text.
bool EventLogHolds(CInstrumentSystem5130& system, const std::string& text)
{
    NInstLog::SFilter filter;
    filter.categories = {NInstLog::kCategoryAnalysis};
    NInstLog::IteratorPtr it = system.GetEventLog() ? system.GetEventLog()->CreateIterator(0, filter) : nullptr;
    for (; it && !it->AtEnd(); it->Next())
        if (it->Current().text.ToUtf8() == text)
            return true;
    return false;
}

// Cancel on the running analysis's page after the second point (asked,
// OK: message 10): the run ends as cancelled, not as finished, in the
// port's row while it ends and in the review, in the sample's log and in
// the unit's event log; the file keeps the points measured, reportable.
// Next empties the live graph and the last-point strip, and Start on the
// same port measures a new sample from its first point.
TEST(ProgramAnalysisJourney, ACancelledRunSaysSoKeepsItsPointsAndThePortStartsAgainOnAnEmptyGraph)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-cancel", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("CANCEL.SMP");
        const std::string nextPath = progtest::MakeNitrogenSample("AGAIN.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
        auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
        auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
        CLiveGraphStatusView* graph = tabs ? tabs->GetLiveGraph() : nullptr;
        if (!page || !strip || !graph)
            return PROGTEST_STOP("where !page || !strip || !graph");
        CAnalysisWizard& wizard = port->GetWizard();
        // The graph shows a point as soon as the sample took it, not one
        // status later.
        EXPECT_EQ(RunUntilPoints(*port, loop, 2), 2);
        EXPECT_EQ(graph->GetSeriesPoints(0), 2u);
        progtest::Settle(loop);

        PressCommand(*port, kCancelCommand);
        AcceptCommandPrompt(wizard, 2179, system.GetConfig()->GetTitle());
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        const auto [status, points] = StatusAndPoints(samplePath);
        EXPECT_EQ(status, CAnalysisState::kStatusCollected) << "the points measured can be reported";
        EXPECT_GE(points, 2);
        EXPECT_LT(points, 6) << "cancelled before its last target";
        EXPECT_EQ(page->GetStateText(0),
                  (FormatFromResource(kTextCancelledState) % 1 % u"CANCEL.SMP"_s % points).Str());
        const std::vector<std::string> log = SampleLogTexts(samplePath);
        const std::string ended = CStr(FormatFromResource(CAnalysisState::kTextCancelledEnd) %
                                       CFileSpec(CStr::FromUtf8(samplePath)).GetCompactPath(kAnalysisCompactPath) % 1 %
                                       points)
                                      .ToUtf8();
        EXPECT_FALSE(log.empty());
        EXPECT_EQ(log.empty() ? std::string() : log.back(), ended) << "the log says how the run ended";
        const std::string complete = CStr(FormatFromResource(CAnalysisState::kTextEnded4) %
                                          CFileSpec(CStr::FromUtf8(samplePath)).GetCompactPath(kAnalysisCompactPath) %
                                          1)
                                         .ToUtf8();
        EXPECT_EQ(std::count(log.begin(), log.end(), complete), 0) << "a cancelled run is not logged as complete";
        EXPECT_TRUE(EventLogHolds(system, ended)) << "the unit's event log says it too";
        EXPECT_FALSE(EventLogHolds(system, complete));
        SavePicture(*port, "program_analysis_cancelled_review.png");

        // Next: the graph and the strip are empty at once, before the
        // analyzer's next status.
        page->OnNext();
        ui::ProcessEvents();
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
        EXPECT_EQ(graph->GetSeriesPoints(0), 0u) << "the cancelled run's points are gone from the graph";
        EXPECT_TRUE(strip->GetLines().empty());
        SavePicture(*port, "program_analysis_next_after_cancel.png");
        progtest::Settle(loop, 20);

        // Start on the same port: a new run from its first point.
        progtest::BrowseOnPort(answers, loop, *page, wizard.GetChosenPort(), nextPath);
        EXPECT_EQ(wizard.GetChosenPort(), 0);
        EXPECT_TRUE(page->IsNextEnabled()) << answers.ShownBoxes();
        page->OnNext();
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        EXPECT_EQ(graph->GetSeriesPoints(0), 0u) << "a new run starts on an empty graph";
        const std::vector<CStr> lines = strip->GetLines();
        EXPECT_EQ(lines, (std::vector<CStr>{(FormatFromResource(39515) % 1).Str()})) << "waiting for its first point";
        EXPECT_EQ(RunUntilPoints(*port, loop, 1), 1) << "the port measures again";
        EXPECT_EQ(graph->GetSeriesPoints(0), 1u);
        EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kRunning);
        EXPECT_EQ(page->GetWnd()->FindControl(CAnalysisPageView::kStateBase)->GetText(),
                  u"Port 1: AGAIN.SMP, running, 1 point"_s)
            << "the port's row counts the point with the graph, in the singular";
        SavePicture(*port, "program_analysis_started_after_cancel.png");
        StopFromThePage(*page, wizard);
        RunUntilReview(wizard, loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        return ExitAnsweringYes(answers);
    });
}

// Cancel on the running page (asked, OK), or Stop, then File > Exit
// before the analyzer's end of the run reached the program; the next start
// on the same data root: the analyzer no longer holds the run, and the run
// ends as the user asked, cancelled or stopped with the points measured:
// the port's row, the sample's log and the unit's event log say so, the
// file is complete and reportable, and nothing speaks of a run cut short.
// Both were kept in memory only, so the next start took the run for one
// cut by the program's end.
TEST(ProgramAnalysisJourney, ACancelledOrStoppedRunEndsSoWhenTheProgramEndedBeforeTheAnalyzerDid)
{
    const struct {
        const char* name;
        bool cancel;
    } cases[] = {{"cancel", true}, {"stop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh(std::string("porosa-exit-after-") + c.name);
        PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
        std::string samplePath;
        int kept = 0;
        {
            progtest::CDialogAnswers answers;
            const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
                samplePath = progtest::MakeNitrogenSample("ENDED.SMP");
                CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
                CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
                if (!page)
                    return PROGTEST_STOP("where !page");
                kept = RunUntilPoints(*port, loop, 2);
                if (c.cancel) {
                    PressCommand(*port, kCancelCommand);
                    AcceptCommandPrompt(port->GetWizard(), 2179, system.GetConfig()->GetTitle());
                } else {
                    StopFromThePage(*page, port->GetWizard());
                    ui::ProcessEvents();
                }
                EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                    << "the analyzer's end has not reached the program yet";
                return ExitAnsweringYes(answers);
            });
            EXPECT_EQ(code, 0);
        }
        EXPECT_EQ(kept, 2);
        progtest::CDialogAnswers answers;
        const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
            CAnalysisController* first = nullptr;
            if (const std::string stopped = ReviewAfterStart(system, loop, first); !stopped.empty())
                return PROGTEST_STOP(stopped);
            CAnalysisController& port = *first;
            CAnalysisPageView* page = progtest::AnalysisPageOf(port);
            EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, kept}))
                << "complete, every point measured kept";
            EXPECT_EQ(page->GetStateText(0), (FormatFromResource(c.cancel ? kTextCancelledState : kTextStoppedState) %
                                              1 % u"ENDED.SMP"_s % kept)
                                                 .Str());
            const CStr compact = CFileSpec(CStr::FromUtf8(samplePath)).GetCompactPath(kAnalysisCompactPath);
            const std::string ended =
                c.cancel ? CStr(FormatFromResource(CAnalysisState::kTextCancelledEnd) % compact % 1 % kept).ToUtf8()
                         : CStr(FormatFromResource(CAnalysisState::kTextEnded3) % compact % 1).ToUtf8();
            const std::string cut = CStr(FormatFromResource(CAnalysisState::kTextCut) % compact % 1 % kept).ToUtf8();
            const std::vector<std::string> log = SampleLogTexts(samplePath);
            EXPECT_EQ(log.empty() ? std::string() : log.back(), ended) << "the log says how the run ended";
            EXPECT_EQ(std::count(log.begin(), log.end(), cut), 0);
            EXPECT_TRUE(EventLogHolds(system, ended));
            EXPECT_FALSE(EventLogHolds(system, cut));
            const std::string notice =
                (FormatFromResource(kTextCutNotice) % 1 % kept % CStr::FromUtf8(samplePath)).Str().ToUtf8();
            CLogUIPresenter* presenter = GetLogUIPresenter();
            EXPECT_FALSE(presenter && presenter->IsNoticeShowing(CStr::FromUtf8(notice))) << "no run was cut short";
            SavePicture(port, std::string("program_analysis_ended_before_exit_review_") + c.name + ".png");
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(CrashReports(fresh.Path()).empty());
    }
}

// The page's port rows as shown: for each port the controls in view, by
// the name of their kind ("port", "state", "new", ..., "mass", "gross"),
// marked "(off)" when greyed.
std::string VisibleRows(CAnalysisPageView& page)
{
    using V = CAnalysisPageView;
    const std::pair<unsigned, const char*> kinds[] = {{V::kPortBase, "port"},
                                                      {V::kStateBase, "state"},
                                                      {V::kNewBase, "new"},
                                                      {V::kBrowseBase, "browse"},
                                                      {V::kEditBase, "edit"},
                                                      {V::kClearBase, "clear"},
                                                      {V::kFileBase, "file"},
                                                      {V::kDescriptionLabelBase, "description label"},
                                                      {V::kDescriptionBase, "description"},
                                                      {V::kMassLabelBase, "mass label"},
                                                      {V::kMassBase, "mass"},
                                                      {V::kDensityBase, "density"},
                                                      {V::kTareBase, "tare"},
                                                      {V::kGrossBase, "gross"}};
    std::string rows;
    for (unsigned p = 0; p < 6; ++p) {
        rows += "\nport " + std::to_string(p + 1) + ":";
        for (const auto& [base, name] : kinds)
            if (ui::IControl* c = page.GetWnd() ? page.GetWnd()->FindControl(base + p) : nullptr; c && c->IsVisible())
                rows += std::string(" ") + name + (c->IsEnabled() ? "" : "(off)");
    }
    return rows;
}

// Unit 1 > Standard Analysis, a run stopped and Next: the page offers a
// new analysis as it did before the first Start, with the same port rows
// in view (the chosen port's row to fill in), not every port's row.
TEST(ProgramAnalysisJourney, NextAfterARunShowsThePortRowsOfANewAnalysis)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-next-rows", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("ROWS.SMP");
        progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
        if (!progtest::StandardAnalysisOf(system))
            return PROGTEST_STOP("where !standard");
        CAnalysisController* port = progtest::SelectingStandardPort(system);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        EXPECT_NE(page, nullptr) << "Unit 1 > Standard Analysis opens the selection page";
        if (!page)
            return PROGTEST_STOP("where !page");
        const std::string before = VisibleRows(*page);
        SavePicture(*port, "program_analysis_new_page.png");
        // The chosen port's row to fill in; the others show their state.
        const std::size_t second = before.find("\nport 2:");
        EXPECT_NE(before.substr(0, second).find(" file"), std::string::npos) << before;
        EXPECT_EQ(before.find(" file", second), std::string::npos) << before;

        progtest::BrowseOnPort(answers, loop, *page, port->GetWizard().GetChosenPort(), samplePath);
        page->OnNext();
        progtest::Settle(loop);
        CAnalysisWizard& wizard = port->GetWizard();
        EXPECT_EQ(RunUntilPoints(*port, loop, 1), 1);
        StopFromThePage(*page, wizard);
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
        EXPECT_EQ(VisibleRows(*page), before) << "the rows of a new analysis";
        SavePicture(*port, "program_analysis_next_after_stop.png");
        return ExitAnsweringYes(answers);
    });
}

// Unit 1 > Standard Analysis, while the analysis runs and after it: the
// Port button of the port in use shows the reports of its sample on the
// screen (the file as saved after its last point), without touching the
// run; a port without a sample offers nothing.
TEST(ProgramAnalysisJourney, ThePortButtonShowsTheReportsOfItsSampleWhileItRunsAndAfter)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-port-report", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("REPORTED.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        CAnalysisWizard& wizard = port->GetWizard();
        const int chosen = wizard.GetChosenPort();
        const unsigned own = CAnalysisPageView::kPortBase + static_cast<unsigned>(chosen);
        const unsigned other = CAnalysisPageView::kPortBase + (chosen == 0 ? 1u : 0u);
        // The report windows a press of the button opened.
        auto press = [&](unsigned id) {
            const std::size_t before = GetOpenReportFrames().size();
            zEvent event;
            event.id = id;
            page->OnPort(&event);
            progtest::Settle(loop);
            return GetOpenReportFrames().size() - before;
        };
        auto shownTitle = [] {
            const std::vector<CReportFrameWin*> frames = GetOpenReportFrames();
            return frames.empty() || !frames.back()->GetDocument() ? std::string()
                                                                   : frames.back()->GetDocument()->GetTitle().ToUtf8();
        };
        EXPECT_GE(RunUntilPoints(*port, loop, 2), 2);
        EXPECT_TRUE(IsPressable(*page, own)) << VisibleRows(*page);
        EXPECT_FALSE(IsPressable(*page, other)) << VisibleRows(*page);
        EXPECT_EQ(press(own), 1u) << answers.ShownBoxes();
        EXPECT_NE(shownTitle().find("REPORTED.SMP"), std::string::npos) << shownTitle();
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "the run goes on";
        EXPECT_EQ(wizard.GetChosenPort(), chosen);
        EXPECT_EQ(press(other), 0u) << "a port without a sample has nothing to show";
        SavePicture(*port, "program_analysis_port_report_running.png");
        StopFromThePage(*page, wizard);
        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        EXPECT_TRUE(IsPressable(*page, own)) << VisibleRows(*page);
        EXPECT_EQ(press(own), 1u) << answers.ShownBoxes();
        CloseAllReportFrames();
        progtest::Settle(loop);
        return ExitAnsweringYes(answers);
    });
}

// Options > Start at Log-on While a Run Goes On: while an analysis window
// holds its run, the desktop session's autostart entry names the program
// (which resumes the run at the next log-on); it goes with the window, and
// the entry a previous run left goes when the program starts.
TEST(ProgramAnalysisJourney, TheChosenAutostartEntryIsHeldWhileTheAnalysisWindowHoldsItsRun)
{
    test::TempDir fresh("porosa-resume-at-logon");
    test::TempDir config("porosa-resume-config");
    PrepareRoot(fresh.Path());
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string entry = config.Path() + "/autostart/" + std::filesystem::path(program).stem().string() +
                              ".desktop";
    // A new process counts no run yet (an earlier program run in this one
    // may have ended with its run going on, as it should keep the entry).
    FreeRestartResumeCounter();
    // Left by a run before this start (marked as the program's own).
    std::filesystem::create_directories(config.Path() + "/autostart");
    EXPECT_TRUE(test::WriteFileBytes(entry, "[Desktop Entry]\nType=Application\nExec=\"" + program +
                                                "\"\nX-Porosa-Written=resume\n"));
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        EXPECT_FALSE(std::filesystem::exists(entry)) << "the start takes the old entry away";
        CMainFrameBase* frame = GetMainFrameBase();
        // The item's check mark as the Options menu shows it; -1 without it.
        auto checked = [&] {
            const ui::SMenuNode bar = frame->OnMenuOpening(1);
            for (const ui::SMenuNode& popup : bar.children)
                for (const ui::SMenuNode& item : popup.children)
                    if (item.id == CDefaults::kCmdResumeAtLogon)
                        return item.checked ? 1 : 0;
            return -1;
        };
        EXPECT_EQ(checked(), 0) << "off until chosen";
        frame->OnCommand(CDefaults::kCmdResumeAtLogon, 0);
        EXPECT_EQ(checked(), 1);
        EXPECT_EQ(os::GetSettingsFile().GetInt("private", "ResumeRunsAtLogon", -1), 1);
        EXPECT_FALSE(std::filesystem::exists(entry)) << "no run goes on";

        progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
        CStandardAnalysisController* standard = progtest::StandardAnalysisOf(system);
        CAnalysisController* port = nullptr;
        if (standard)
            for (const auto& c : standard->GetPortControllers())
                if (c->GetFrame())
                    port = c.get();
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        EXPECT_TRUE(std::filesystem::exists(entry)) << "the analysis window holds its run";
        EXPECT_NE(test::ReadFileBytes(entry).find("\nExec=\"" + program + "\"\n"), std::string::npos);
        frame->OnCommand(CDefaults::kCmdResumeAtLogon, 0);
        EXPECT_FALSE(std::filesystem::exists(entry)) << "switched off";
        frame->OnCommand(CDefaults::kCmdResumeAtLogon, 0);
        EXPECT_TRUE(std::filesystem::exists(entry)) << "switched on again";
        page->OnClose();
        progtest::Settle(loop, 10);
        EXPECT_FALSE(std::filesystem::exists(entry)) << "the window went with its run";
        frame->OnCommand(CDefaults::kCmdResumeAtLogon, 0);
        return ExitAnsweringYes(answers);
    });
    if (previous)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// Unit 1 > Evacuation, Start, Stop (asked, OK): the analyzer ends the
// evacuation and its window goes with the wizard; Unit 1 > Evacuation
// again sets up afresh and Start evacuates again.
TEST(ProgramAnalysisJourney, AnEvacuationStoppedCanBeStartedAgain)
{
    progtest::CDialogAnswers answers;
    RunJourneyWithUnit("porosa-evacuate", "", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisEvacController* evac = progtest::Evacuation(system);
        EXPECT_NE(evac, nullptr);
        if (!evac)
            return PROGTEST_STOP("where !evac");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            auto [slot, page] = progtest::OpenEvacuationPage(loop, system);
            EXPECT_NE(page, nullptr) << "Unit 1 > Evacuation opens its window";
            if (!slot || !page)
                return PROGTEST_STOP("where !slot || !page");
            EXPECT_TRUE(IsPressable(*page, CEvacPageView::kStart)) << "Start is offered";
            EXPECT_TRUE(IsPressable(*page, CEvacPageView::kPortBase + 1)) << "another port may be chosen";
            page->OnStart();
            progtest::Settle(loop, 50);
            EXPECT_EQ(slot->GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
            EXPECT_FALSE(IsPressable(*page, CEvacPageView::kStart));
            bool asked = false;
            answers.handler = [&asked](QDialog& d) {
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    if (b->text() == QString::fromStdString(CStr(30191).ToUtf8())) {
                        asked = true;
                        b->click();
                        return true;
                    }
                return false;
            };
            page->OnStop();
            answers.handler = {};
            EXPECT_TRUE(asked) << "Stop asks first";
            for (int step = 0; step < 100 && slot->GetFrame(); ++step)
                progtest::Settle(loop, 1);
            EXPECT_EQ(slot->GetWizard().GetState(), CAnalysisEvacWizard::kIdle)
                << "the analyzer ended it " << answers.ShownBoxes();
            EXPECT_EQ(slot->GetFrame(), nullptr) << "and its window went with the wizard";
            EXPECT_FALSE(system.GetModelConfig()->IsPortInUse(0)) << "its port is free again";
        }
        return ExitAnsweringYes(answers);
    });
}

// Unit 1 > Evacuation, Start, File > Exit while port 1 evacuates; the next
// start meets an analyzer that started afresh and holds nothing for the
// port: the evacuation comes back idle. No window stays, the port is free,
// the stored section says idle (Unit 1 > Evacuation sets up afresh) and no
// closing entry is written: how the run ended is the analyzer's to know.
TEST(ProgramAnalysisJourney, AnEvacuationTheAnalyzerNoLongerHoldsAfterARestartComesBackIdle)
{
    test::TempDir fresh("porosa-evacuate-restart");
    PrepareRoot(fresh.Path());
    const auto evacuationEntries = [](CInstrumentSystem5130& system) {
        std::vector<std::string> lines;
        NInstLog::SFilter filter;
        filter.categories = {NInstLog::kCategoryAnalysis};
        if (const auto log = system.GetEventLog())
            for (NInstLog::IteratorPtr it = log->CreateIterator(0, filter); it && !it->AtEnd(); it->Next())
                if (it->Current().text.Find(u"evacuation"_s) >= 0)
                    lines.push_back(it->Current().text.ToUtf8());
        return lines;
    };
    const std::string started = (FormatFromResource(30176) % 1).Str().ToUtf8();
    progtest::CDialogAnswers answers;
    int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisEvacController* evac = progtest::Evacuation(system);
        if (!evac)
            return PROGTEST_STOP("where !evac");
        progtest::RunUnitCommand(loop, system, progtest::kEvacuationCommand);
        CAnalysisEvacPortController& slot = *evac->GetPortControllers().front();
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(slot.GetFrame());
        auto* page = window ? dynamic_cast<CEvacPageView*>(window->GetMainView()) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        page->OnStart();
        progtest::Settle(loop, 5);
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
        EXPECT_EQ(slot.GetWizard().GetPort(), 0);
        EXPECT_EQ(evacuationEntries(system), std::vector<std::string>{started});
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);

    code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CAnalysisEvacController* evac = progtest::Evacuation(system);
        if (!evac)
            return PROGTEST_STOP("where !evac");
        CAnalysisEvacPortController& slot = *evac->GetPortControllers().front();
        for (int step = 0; step < 100 && slot.GetFrame(); ++step)
            progtest::Settle(loop, 1);
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kIdle);
        EXPECT_EQ(slot.GetFrame(), nullptr) << "no evacuation window stays open";
        EXPECT_FALSE(system.GetModelConfig()->IsPortInUse(0)) << "port 1 is free";
        EXPECT_FALSE(slot.GetWizard().IsCountedForRestart());
        EXPECT_EQ(evacuationEntries(system), std::vector<std::string>{started}) << "no closing entry";
        // Unit 1 > Evacuation sets up afresh on port 1.
        progtest::RunUnitCommand(loop, system, progtest::kEvacuationCommand);
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kSetUp);
        EXPECT_EQ(slot.GetWizard().GetPort(), 0);
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

// Unit 1 > Evacuation in kPa (Options > Units): the set-up page shows the
// stored rate, pressure and vacuum set point in the user's units, and what
// the user types there, with the backfill gas chosen, is what the analyzer
// is sent, in the analyzer's own units. A unit without a named gas inlet
// offers no Start.
TEST(ProgramAnalysisJourney, TheEvacuationSendsWhatItsSetUpPageShowsInTheUsersUnits)
{
    progtest::CDialogAnswers answers;
    RunJourneyWithUnit("porosa-evacuation-setup", "", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        if (!progtest::ShowMainFrame(loop, 1024, 768))
            return PROGTEST_STOP("no main window");
        CMainFrameBase* frame = GetMainFrameBase();
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        if (!units)
            return PROGTEST_STOP("no units dialog");
        if (auto* kPa = units->findChild<QAbstractButton*>("630"))
            kPa->click();
        progtest::Settle(loop);
        progtest::ClickOk(*units);
        progtest::Settle(loop);
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32) << "kPa";

        CAnalysisEvacController* evac = progtest::Evacuation(system);
        auto* config = system.GetModelConfig().get();
        if (!evac || !config)
            return PROGTEST_STOP("no evacuation");
        std::vector<CStr> inlets;
        for (int i = 0; i < CInstConfig5130::kGasInlets; ++i) {
            inlets.push_back(config->GetGasPortName(i));
            config->SetGasPortName(i, CStr());
        }
        {
            auto [slot, page] = progtest::OpenEvacuationPage(loop, system);
            if (!page)
                return PROGTEST_STOP("no evacuation page");
            EXPECT_FALSE(IsPressable(*page, CEvacPageView::kStart)) << "no named inlet, no Start";
            EXPECT_TRUE(page->GetGasItems().empty());
            page->OnClose();
            progtest::Settle(loop, 10);
        }
        for (int i = 0; i < CInstConfig5130::kGasInlets; ++i)
            config->SetGasPortName(i, inlets[static_cast<std::size_t>(i)]);

        auto [slot, page] = progtest::OpenEvacuationPage(loop, system);
        if (!page)
            return PROGTEST_STOP("no evacuation page");
        CAnalysisEvacWizard& wizard = slot->GetWizard();
        EXPECT_TRUE(IsPressable(*page, CEvacPageView::kStart));
        // The backfill box opens on the gas Start would send.
        if (ui::IControl* combo = page->GetWnd()->FindControl(CEvacPageView::kGas)) {
            EXPECT_FALSE(wizard.backfillGas.IsEmpty());
            EXPECT_GE(combo->GetCurSel(), 0) << "a gas is shown";
            EXPECT_EQ(combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()).ToUtf8() : std::string(),
                      wizard.backfillGas.ToUtf8());
        } else {
            ADD_FAILURE() << "no backfill gas box";
        }
        // The title names the port, and follows another choice.
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(slot->GetFrame());
        const auto title = [&] { return window ? window->GetWindow()->GetTitle().ToUtf8() : std::string(); };
        EXPECT_EQ(title(), "Unit 1: Evacuation - 1");
        if (QAbstractButton* port2 = PressableButton(*page, CEvacPageView::kPortBase + 1))
            port2->click();
        progtest::Settle(loop);
        EXPECT_EQ(title(), "Unit 1: Evacuation - 2");
        EXPECT_FALSE(config->IsPortInUse(0)) << "the mark moved with the choice";
        // The ports are radio buttons: the chosen one checked and enabled
        // (its in-use mark is this evacuation's own), the others unchecked.
        for (unsigned p : {0u, 1u}) {
            QAbstractButton* radio = PressableButton(*page, CEvacPageView::kPortBase + p);
            EXPECT_NE(radio, nullptr) << "port " << p + 1 << " may be chosen";
            EXPECT_TRUE(radio && radio->isChecked() == (p == 1)) << "port " << p + 1;
        }
        EXPECT_TRUE(config->IsPortInUse(1));
        if (window)
            window->GetWindow()->SaveImage(progtest::OutputFile("program_evacuation_port_radios.png"));
        // A port another analysis takes cannot be chosen, until it is free.
        config->SetPortInUse(2);
        EXPECT_FALSE(IsPressable(*page, CEvacPageView::kPortBase + 2));
        config->ClearPortInUse(2);
        EXPECT_TRUE(IsPressable(*page, CEvacPageView::kPortBase + 2));
        // The stored values (the default sample's here), shown in kPa.
        const struct {
            unsigned field, unit;
            double stored, factor;
            const CUnitCategory& category;
        } shown[] = {
            {CEvacPageView::kRate, CEvacPageView::kRateUnit, wizard.rate.GetValue(), 0.133322, units::GasPressureRate},
            {CEvacPageView::kPressure, CEvacPageView::kPressureUnit, wizard.pressure.GetValue(), 0.133322,
             units::GasPressure},
            {CEvacPageView::kVacuumSet, CEvacPageView::kVacuumSetUnit, wizard.vacuumSet.GetValue(), 0.133322,
             units::VacuumPressure},
        };
        for (const auto& f : shown) {
            SCOPED_TRACE(f.field);
            const std::string text = FieldText(*page, f.field);
            EXPECT_NEAR(std::atof(text.c_str()), f.stored * f.factor, 0.5 * f.stored * f.factor) << text;
            ui::IControl* unit = page->GetWnd()->FindControl(f.unit);
            EXPECT_EQ(unit ? unit->GetText() : CStr(), f.category.GetUnitText()) << "in the user's unit";
        }
        // Options > Units while the page is open: mbar, then kPa again.
        for (const auto& [button, factor] : {std::pair{"631", 1.33322}, std::pair{"630", 0.133322}}) {
            if (QDialog* again = progtest::OpenUnitsDialog(*frame, loop)) {
                if (auto* b = again->findChild<QAbstractButton*>(button))
                    b->click();
                progtest::Settle(loop);
                progtest::ClickOk(*again);
                progtest::Settle(loop);
            }
            const std::string text = FieldText(*page, CEvacPageView::kPressure);
            EXPECT_NEAR(std::atof(text.c_str()), wizard.pressure.GetValue() * factor,
                        0.1 * wizard.pressure.GetValue() * factor)
                << button << ": " << text;
        }
        // Fast evacuation sets its own rate and pressure.
        auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        auto* fast = widget->findChild<QAbstractButton*>(QString::number(CEvacPageView::kPreparation));
        auto* rateEdit = widget->findChild<QLineEdit*>(QString::number(CEvacPageView::kRate));
        if (!fast || !rateEdit)
            return PROGTEST_STOP("no preparation box or rate field");
        const bool wasFast = fast->isChecked();
        fast->click();
        progtest::Settle(loop);
        EXPECT_EQ(rateEdit->isEnabled(), wasFast);
        if (fast->isChecked())
            fast->click();
        progtest::Settle(loop);
        EXPECT_TRUE(rateEdit->isEnabled());

        // Typed in kPa, the gas chosen, Start.
        const std::vector<CStr> gases = page->GetGasItems();
        EXPECT_FALSE(gases.empty());
        const int chosen = gases.size() > 1 ? 1 : 0;
        if (ui::IControl* combo = page->GetWnd()->FindControl(CEvacPageView::kGas))
            combo->ChooseItem(chosen);
        rateEdit->setText("1.0");
        if (auto* e = widget->findChild<QLineEdit*>(QString::number(CEvacPageView::kPressure)))
            e->setText("2.0");
        if (auto* e = widget->findChild<QLineEdit*>(QString::number(CEvacPageView::kVacuumSet)))
            e->setText("4");
        progtest::Settle(loop);
        auto* main = static_cast<QWidget*>(ui::GetMainWindow()->GetNativeHandle());
        main->grab().save(QString::fromStdString(progtest::OutputFile("evacuation_setup.png")));
        if (QAbstractButton* start = PressableButton(*page, CEvacPageView::kStart))
            start->click();
        progtest::Settle(loop, 50);
        EXPECT_EQ(wizard.GetState(), CAnalysisEvacWizard::kEvacuating);
        EXPECT_EQ(wizard.backfillGas, gases.empty() ? CStr() : gases[static_cast<std::size_t>(chosen)]);
        EXPECT_NEAR(wizard.vacuumSet.GetValue(), 4.0 / 0.133322, 0.01) << "kept in micrometres of mercury";
        // The analyzer shows the rate and pressure it was sent, in mmHg.
        const std::uint8_t* image = system.GetInstrument()->GetOperation()->GetStatusImage();
        const std::size_t block = oprec::Block(wizard.GetPort()) + oprec::kBTextValues;
        EXPECT_NEAR(wire::F32(image, block), 1.0 / 0.133322, 1e-3);
        EXPECT_NEAR(wire::F32(image, block + 4), 2.0 / 0.133322, 1e-3);
        EXPECT_FALSE(page->GetWnd()->FindControl(CEvacPageView::kRate)->IsEnabled()) << "the values sent stay";
        wizard.Command(CAnalysisEvacWizard::kStop);
        for (int step = 0; step < 100 && slot->GetFrame(); ++step)
            progtest::Settle(loop, 1);
        return ExitAnsweringYes(answers);
    });
}

// The analyzer lost while it works for every window of its unit: an
// analysis running on port 1 with its live graph, an evacuation running on
// port 2, the status window, the instrument window (manual control on),
// the degas status and the all-readings windows, and the evacuation's Stop
// question open. The heartbeat gives the unit up (StopUnit with retry, as
// after 30 unanswered heartbeats); once the box is answered the unit's
// system goes with its controllers, wizards and windows. The program keeps
// running, the user is told which unit was lost and what its sample keeps,
// the sample file keeps its points, and the unit comes back with its retry.
TEST(ProgramAnalysisJourney, AUnitLostDuringARunTakesItsWindowsAndKeepsThePoints)
{
    progtest::CDialogAnswers answers;
    int kept = -1;
    bool windowsOpen = false, told = false, back = false;
    RunJourney("porosa-lost-unit", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("LOST.SMP");
        const unsigned base = static_cast<unsigned>(system.GetConfig()->GetCommandBase());
        CMainFrameBase* main = GetMainFrameBase();
        // The unit's other windows first, then the evacuation and the run.
        for (unsigned offset : {0u, 2u, 15u, 39u}) {
            main->OnCommand(base + offset, 0);
            progtest::Settle(loop, 10);
        }
        CAnalysisEvacController* evac = progtest::Evacuation(system);
        if (!evac)
            return 1;
        CEvacPageView* evacPage = progtest::OpenEvacuationPage(loop, system).second;
        EXPECT_NE(evacPage, nullptr) << "Unit 1 > Evacuation opens its window";
        if (!evacPage)
            return 1;
        evacPage->OnStart();
        progtest::Settle(loop, 50);
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        if (!port)
            return 1;
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame());
        auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
        EXPECT_NE(tabs ? tabs->GetLiveGraph() : nullptr, nullptr) << "the live graph is shown";
        EXPECT_EQ(RunUntilPoints(*port, loop, 2), 2);
        // The instrument, status, all-readings, degas status and degas ports
        // windows (the last opens at a unit's first start), the analysis and
        // the evacuation windows.
        int frames = 0;
        for (const auto& c : system.GetControllers())
            frames += c->GetFrame() != nullptr;
        windowsOpen = frames == 5 && port->GetFrame() && evacPage;
        EXPECT_TRUE(windowsOpen) << frames << " windows of the unit are open";

        const CStr title = system.GetUnitTitle();
        const int analysed = port->GetWizard().GetChosenPort() + 1; // port 1 evacuates
        // The heartbeat gives the unit up while the evacuation's Stop asks
        // its question: the unit waits for the box, whose OK then stops the
        // evacuation on the unit still there, and goes once the box closed.
        bool asked = false, keptWhileAsked = false;
        answers.handler = [&](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text() == QString::fromStdString(CStr(30191).ToUtf8())) {
                    asked = true;
                    EXPECT_EQ(StopUnit(1, true), 1);
                    for (int i = 0; i < 10; ++i)
                        loop.Advance(100);
                    keptWhileAsked = CInitStartupType::Get(0).GetSystem(0) == &system;
                    b->click();
                    return true;
                }
            return false;
        };
        evacPage->OnStop();
        answers.handler = {};
        EXPECT_TRUE(asked) << "Stop asks first";
        EXPECT_TRUE(keptWhileAsked) << "the unit waits for the box";
        progtest::Settle(loop, 20);
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr) << "the lost unit's system is gone";
        EXPECT_EQ(GetMainFrameBase(), main) << "the program runs on";
        const auto [status, points] = StatusAndPoints(samplePath);
        kept = points;
        EXPECT_EQ(status, CAnalysisState::kStatusAnalysing) << "the run waits for the unit to come back";
        CFormat unitNotice = FormatFromResource(CInstrumentSystemBase::kLostText);
        unitNotice % title;
        CFormat runNotice = FormatFromResource(CAnalysisState::kTextUnitLost);
        runNotice % title % analysed % CStr::FromUtf8(samplePath) % points;
        CLogUIPresenter* presenter = GetLogUIPresenter();
        const bool unitTold = presenter && presenter->IsNoticeShowing(unitNotice.Str());
        const bool runTold = presenter && presenter->IsNoticeShowing(runNotice.Str());
        EXPECT_TRUE(unitTold) << unitNotice.StrUtf8();
        EXPECT_TRUE(runTold) << runNotice.StrUtf8();
        told = unitTold && runTold;

        // The retry starts the unit again half a minute later.
        for (int step = 0; step < 900 && !back; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            back = CInitStartupType::Get(0).GetSystem(0) != nullptr;
        }
        progtest::Settle(loop, 10);
        return ExitAnsweringYes(answers);
    });
    EXPECT_TRUE(windowsOpen);
    EXPECT_GE(kept, 2) << "the sample keeps the points measured";
    EXPECT_LT(kept, 6);
    EXPECT_TRUE(back) << "the lost unit is started again";
}

// Another account that may read the samples folder holds a lock on the
// sample file for the whole run (a forked process here): Unit 1 > Standard
// Analysis runs it to its review with every point in the file, and no box
// opens. A second sample whose run mark cannot be made (a folder has its
// name) is refused on Start with the notice naming it, and the page stays
// on the selection with nothing started.
TEST(ProgramAnalysisJourney, AReaderLockingTheSampleStallsNoRunAndAnUnmarkableRunIsRefusedOnStart)
{
    progtest::CDialogAnswers answers;
    std::pair<int, int> measured{-1, -1};
    bool refusedShown = false, stayed = false;
    RunJourneyWithUnit("porosa-reader-lock", "", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("READ.SMP");
        int held[2];
        int release[2];
        if (::pipe(held) != 0 || ::pipe(release) != 0)
            return PROGTEST_STOP("no pipe");
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::alarm(300);
            ::close(release[1]);
            ::close(held[0]);
            const int fd = ::open(samplePath.c_str(), O_RDONLY | O_CLOEXEC);
            const char ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 1 : 0;
            (void)!::write(held[1], &ok, 1);
            char byte = 0;
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        char ok = 0;
        EXPECT_EQ(::read(held[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the reader holds its lock";
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        if (port) {
            RunUntilReview(port->GetWizard(), loop);
            EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateReview);
            port->GetWizard().OnButton3();
            progtest::Settle(loop, 10);
        }
        ::close(release[1]);
        int status = 0;
        ::waitpid(reader, &status, 0);
        ::close(held[0]);
        measured = StatusAndPoints(samplePath);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

        const std::string unmarked = progtest::MakeNitrogenSample("UNMARKED.SMP");
        const std::string mark = CSampleRunLock::LockPathOf(unmarked);
        EXPECT_EQ(::mkdir(mark.c_str(), 0700), 0);
        progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
        CAnalysisController* second = progtest::SelectingStandardPort(system);
        CAnalysisPageView* page = second ? progtest::AnalysisPageOf(*second) : nullptr;
        if (!page)
            return PROGTEST_STOP("no selection page");
        progtest::BrowseOnPort(answers, loop, *page, second->GetWizard().GetChosenPort(), unmarked);
        page->OnNext();
        progtest::Settle(loop, 20);
        const CStr notice = (FormatFromResource(CAnalysisState::kTextRunMarkFailed) % CStr::FromUtf8(unmarked) %
                             CStr::FromUtf8(mark) % CStr::FromUtf8(std::strerror(EISDIR)))
                                .Str();
        CLogUIPresenter* presenter = GetLogUIPresenter();
        refusedShown = presenter && presenter->IsNoticeShowing(notice);
        stayed = second->GetWizard().GetStateId() == CAnalysisWizard::kStateSelect &&
                 StatusAndPoints(unmarked).first != CAnalysisState::kStatusAnalysing;
        SavePicture(*second, "program_analysis_unmarkable_run_refused.png");
        second->GetWizard().Close();
        progtest::Settle(loop, 10);
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(measured, (std::pair<int, int>{CAnalysisState::kStatusCollected, 6})) << "every point in the file";
    EXPECT_TRUE(refusedShown) << "the start says why the run cannot be marked";
    EXPECT_TRUE(stayed) << "the page stays on the selection, nothing started";
}

// The scripted "analyse" step (--steps) holds the analysis window's wizard
// while the run goes on. The unit lost under it (its system goes with the
// wizard): the step touches none of it, ends saying so, and the sample file
// keeps the points measured. Before, it went on reading the deleted wizard.
TEST(ProgramAnalysisJourney, TheScriptedAnalyseStepEndsWhenTheUnitIsLostUnderIt)
{
    progtest::CDialogAnswers answers;
    bool ran = true;
    std::string why;
    int kept = -1;
    RunJourney("porosa-step-lost", [&](CInstrumentSystem5130&, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("STEPLOST.SMP");
        // The heartbeat gives the unit up once two points are in the file.
        bool stopped = false;
        const int watch = loop.StartRepeating(500, [&] {
            if (!stopped && StatusAndPoints(samplePath).second >= 2)
                stopped = StopUnit(1, true) == 1;
        });
        ran = RunStandardAnalysisStep(samplePath, true, loop, why);
        loop.StopRepeating(watch);
        EXPECT_TRUE(stopped);
        kept = StatusAndPoints(samplePath).second;
        progtest::Settle(loop, 10);
        return ExitAnsweringYes(answers);
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(why, "unit 1 stopped answering during the analysis");
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, 6);
}

// The scripted "analyse" step of a sample another instance of the program
// measures (its run holds the sample's run mark; its file says "being
// analysed", or "analysed" for a sample measured before and measured
// again): the step ends saying that another instance analyses it (44402),
// not that it was analysed already, and the file is left as it was.
TEST(ProgramAnalysisJourney, TheScriptedAnalyseStepOfASampleAnotherInstanceMeasuresSaysSo)
{
    for (const int status : {CAnalysisState::kStatusAnalysing, CAnalysisState::kStatusCollected}) {
        SCOPED_TRACE(status);
        test::TempDir fresh("porosa-step-elsewhere");
        PrepareRoot(fresh.Path());
        progtest::CDialogAnswers answers;
        bool ran = true;
        std::string why;
        std::string expected;
        std::pair<int, int> after;
        std::string boxes;
        const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130&, test::CProgramTestLoop& loop) {
            const std::string samplePath = progtest::MakeNitrogenSample("ELSEWHERE.SMP");
            {
                std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(
                    CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kEdit, 0);
                auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
                if (!sample)
                    return PROGTEST_STOP("where !sample");
                sample->SetStatus(static_cast<std::uint16_t>(status));
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            expected = (FormatFromResource(CGasAnalysisSamplesData::kTextBeingAnalysedElsewhere) %
                        CFileSpec(CStr::FromUtf8(samplePath)).GetFileName())
                           .StrUtf8();
            // The other instance: a process holding the sample's run mark.
            int held[2];
            int release[2];
            EXPECT_EQ(::pipe(held), 0);
            EXPECT_EQ(::pipe(release), 0);
            const pid_t other = ::fork();
            if (other == 0) {
                ::alarm(300);
                ::close(release[1]);
                ::close(held[0]);
                CSampleRunLock mark;
                const char ok = mark.Hold(samplePath) ? 1 : 0;
                (void)!::write(held[1], &ok, 1);
                char byte = 0;
                (void)!::read(release[0], &byte, 1);
                ::_exit(0);
            }
            ::close(held[1]);
            ::close(release[0]);
            char ok = 0;
            EXPECT_EQ(::read(held[0], &ok, 1), 1);
            EXPECT_EQ(ok, 1) << "the other instance holds the run mark";
            ran = RunStandardAnalysisStep(samplePath, true, loop, why);
            ::close(release[1]);
            int exitStatus = 0;
            ::waitpid(other, &exitStatus, 0);
            ::close(held[0]);
            after = StatusAndPoints(samplePath);
            boxes = answers.ShownBoxes();
            progtest::Settle(loop, 10);
            answers.AnswerNoFromNowOn();
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(ran);
        EXPECT_NE(why.find(expected), std::string::npos) << why << "\n" << boxes;
        EXPECT_EQ(after.first, status) << "the file is left as it was";
        EXPECT_TRUE(CrashReports(fresh.Path()).empty());
    }
}

// File > Open of the sample while its analysis runs opens its frame: the
// run writes only what it measures. The description edited there and
// File > Save: the run takes the saved file up (its own sample reads the
// new description) and goes on to its last target. The frame, left open,
// follows the run's points; the file ends complete with every point and
// the edit, and closing the frame after the run keeps it so.
TEST(ProgramAnalysisJourney, ASampleEditedAndSavedWhileItRunsIsTakenUpByTheRunAndKeepsEveryPoint)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-edit-running", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string samplePath = progtest::MakeNitrogenSample("EDITRUN.SMP");
        CAnalysisController* port = StartAnalysis(system, loop, answers, samplePath);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        CAnalysisWizard& wizard = port->GetWizard();
        EXPECT_EQ(RunUntilPoints(*port, loop, 2), 2);
        answers.boxes.clear();
        answers.paths.push_back(samplePath);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* frame = dynamic_cast<CDocFrame*>(
            GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))));
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        if (!frame || !frame->GetCurrentView())
            return PROGTEST_STOP("where !frame: the running sample did not open");
        // The description changed in the frame's document (the typed edit
        // is the sample frames' journey), the frame marked changed.
        auto* edited = dynamic_cast<CGasAdsSample*>(GetMainFrameBase()->GetDocumentOf(frame));
        if (!edited)
            return PROGTEST_STOP("where !edited");
        edited->SetDescription(u"Edited while it runs"_s);
        frame->SetModified(true);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        const auto running = wizard.GetSamplesData()->GetGasSample(0);
        if (!running)
            return PROGTEST_STOP("where !running");
        EXPECT_EQ(running->GetDescription(), u"Edited while it runs"_s) << "the run took the saved file up";
        EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kRunning);

        RunUntilReview(wizard, loop);
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        EXPECT_EQ(page->GetStateText(0).ToUtf8(), "Port 1: EDITRUN.SMP, finished, 6 points");
        SavePicture(*port, "program_analysis_opened_while_running_review.png");
        auto* shown = dynamic_cast<CGasAdsSample*>(GetMainFrameBase()->GetDocumentOf(frame));
        CGasAdsCollectedData* followed = shown ? AnalysisCollectedOf(*shown) : nullptr;
        EXPECT_EQ(followed ? followed->GetPointCount() : 0u, 6u) << "the open frame followed the run's points";

        // Saved again after the run, then closed: the frame's copy puts no
        // older points or status back.
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(samplePath), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        std::unique_ptr<CCoordSubset> stored = CreateDocumentForKind(
            CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead, 0);
        EXPECT_EQ(stored ? stored->GetDescription() : CStr(), u"Edited while it runs"_s);
        answers.AnswerNoFromNowOn();
        return ExitAnsweringYes(answers);
    });
}

// Two standard analyses at once (Unit 1 > Standard Analysis twice: ports 1
// and 2); port 1 cancelled after its second point: it ends cancelled with
// its points while port 2 runs on; Next on port 1's window while port 2
// still runs offers a free port, and a new sample starts there. Port 2
// ends finished with every point.
TEST(ProgramAnalysisJourney, TwoPortsAtOnceOneCancelledAndStartedAgainWhileTheOtherRuns)
{
    progtest::CDialogAnswers answers;
    RunJourney("porosa-two-ports", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        const std::string first = progtest::MakeNitrogenSample("FIRST.SMP");
        const std::string second = progtest::MakeNitrogenSample("SECOND.SMP");
        const std::string third = progtest::MakeNitrogenSample("THIRD.SMP");
        CAnalysisController* one = StartAnalysis(system, loop, answers, first);
        CAnalysisController* two = StartAnalysis(system, loop, answers, second);
        if (!one || !two || one == two)
            return PROGTEST_STOP("where !one || !two || one == two");
        EXPECT_EQ(one->GetWizard().GetChosenPort(), 0);
        EXPECT_EQ(two->GetWizard().GetChosenPort(), 1);
        EXPECT_EQ(RunUntilPoints(*one, loop, 2), 2);
        CAnalysisPageView* page = progtest::AnalysisPageOf(*one);
        if (!page)
            return PROGTEST_STOP("where !page");
        PressCommand(*one, kCancelCommand);
        AcceptCommandPrompt(one->GetWizard(), 2179, system.GetConfig()->GetTitle());
        RunUntilReview(one->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(one->GetWizard().GetStateId(), CAnalysisWizard::kStateReview);
        EXPECT_EQ(two->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << "port 2 runs on";
        const auto [status, points] = StatusAndPoints(first);
        EXPECT_EQ(status, CAnalysisState::kStatusCollected);
        EXPECT_EQ(page->GetStateText(0), (FormatFromResource(kTextCancelledState) % 1 % u"FIRST.SMP"_s % points).Str());
        SavePicture(*one, "program_analysis_two_ports_one_cancelled.png");
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(one->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
        EXPECT_NE(one->GetWizard().GetChosenPort(), 1) << "the running port is not offered";
        progtest::BrowseOnPort(answers, loop, *page, one->GetWizard().GetChosenPort(), third);
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(one->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        RunUntilReview(two->GetWizard(), loop);
        RunUntilReview(one->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(second), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        EXPECT_EQ(StatusAndPoints(third), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        EXPECT_EQ(StatusAndPoints(first), (std::pair<int, int>{CAnalysisState::kStatusCollected, points}));
        if (CAnalysisPageView* p2 = progtest::AnalysisPageOf(*two))
            EXPECT_EQ(p2->GetStateText(1).ToUtf8(), "Port 2: SECOND.SMP, finished, 6 points");
        SavePicture(*two, "program_analysis_two_ports_second_finished.png");
        SavePicture(*one, "program_analysis_two_ports_again_finished.png");
        return ExitAnsweringYes(answers);
    });
}

// A sample copied in from another data root while it was being analysed
// there (status 2), once with the points measured and once before its
// first point: no analysis here runs it, yet it was refused for ever as
// "being analysed now". Browsed for Unit 1 > Standard Analysis, its run is
// taken as ended and the user told so: with points it is complete and
// reportable, refused as measured with what to do instead; without any,
// chosen once more it is measured to its end.
TEST(ProgramAnalysisJourney, ASampleCopiedInWhileAnalysedElsewhereIsNotRefusedForEver)
{
    test::TempDir fresh("porosa-copied-running");
    test::TempDir other("porosa-copied-running-other");
    PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
    PrepareRoot(other.Path(), "\nDemoPointInterval=30000\n");
    const std::string withPoints = fresh.Path() + "/data/RUN-POINTS.SMP";
    const std::string empty = fresh.Path() + "/data/RUN-EMPTY.SMP";
    {
        progtest::CDialogAnswers answers;
        const int code = RunOnRoot(other.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
            const std::string elsewhere = progtest::MakeNitrogenSample("ELSEWHERE.SMP");
            CAnalysisController* port = StartAnalysis(system, loop, answers, elsewhere);
            if (!port)
                return PROGTEST_STOP("where !port");
            // Copied before the first point and after it (the interval
            // keeps the second one away).
            std::filesystem::create_directories(fresh.Path() + "/data");
            std::filesystem::copy_file(elsewhere, empty);
            EXPECT_EQ(RunUntilPoints(*port, loop, 1), 1);
            std::filesystem::copy_file(elsewhere, withPoints);
            return ExitAnsweringYes(answers);
        });
        EXPECT_EQ(code, 0);
    }
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        EXPECT_EQ(StatusAndPoints(withPoints), (std::pair<int, int>{CAnalysisState::kStatusAnalysing, 1}));
        EXPECT_EQ(StatusAndPoints(empty), (std::pair<int, int>{CAnalysisState::kStatusAnalysing, 0}));
        CAnalysisController* port = progtest::OpenStandardAnalysisPort(loop, system);
        CAnalysisPageView* page = port ? progtest::AnalysisPageOf(*port) : nullptr;
        if (!page)
            return PROGTEST_STOP("where !page");
        auto browse = [&](const std::string& path) {
            answers.boxes.clear();
            progtest::BrowseOnPort(answers, loop, *page, 0, path);
        };
        auto told = [](int text, const std::string& path) {
            return (FormatFromResource(text) % CFileSpec(CStr::FromUtf8(path)).GetFileName()).StrUtf8();
        };
        browse(withPoints);
        EXPECT_NE(answers.ShownBoxes().find(told(CGasAnalysisSamplesData::kTextRunEndedWithPoints, withPoints)),
                  std::string::npos)
            << answers.ShownBoxes();
        EXPECT_FALSE(page->IsNextEnabled()) << "its point is not measured over";
        EXPECT_EQ(StatusAndPoints(withPoints), (std::pair<int, int>{CAnalysisState::kStatusCollected, 1}))
            << "complete with its point, reportable";
        const std::vector<std::string> log = SampleLogTexts(withPoints);
        EXPECT_EQ(log.empty() ? std::string() : log.back(),
                  (FormatFromResource(CAnalysisState::kTextRunNoneHolds) %
                   CFileSpec(CStr::FromUtf8(withPoints)).GetCompactPath(kAnalysisCompactPath))
                      .StrUtf8());

        browse(empty);
        EXPECT_NE(answers.ShownBoxes().find(told(CGasAnalysisSamplesData::kTextRunEndedEmpty, empty)),
                  std::string::npos)
            << answers.ShownBoxes();
        EXPECT_EQ(StatusAndPoints(empty), (std::pair<int, int>{CAnalysisState::kNoStatus, 0}));
        browse(empty);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        EXPECT_TRUE(page->IsNextEnabled());
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        // While it runs here, a second analysis window refuses it as being
        // analysed.
        progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
        CAnalysisController* secondPort = progtest::SelectingStandardPort(system);
        CAnalysisPageView* second = secondPort && secondPort != port ? progtest::AnalysisPageOf(*secondPort) : nullptr;
        EXPECT_NE(second, nullptr);
        if (second) {
            answers.boxes.clear();
            progtest::BrowseOnPort(answers, loop, *second, 1, empty);
            EXPECT_NE(answers.ShownBoxes().find(told(CGasAnalysisSamplesData::kTextBeingAnalysed, empty)),
                      std::string::npos)
                << answers.ShownBoxes();
            second->OnClose();
            progtest::Settle(loop);
        }
        RunUntilReview(port->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(StatusAndPoints(empty), (std::pair<int, int>{CAnalysisState::kStatusCollected, 6}));
        EXPECT_EQ(page->GetStateText(0).ToUtf8(), "Port 1: RUN-EMPTY.SMP, finished, 6 points");
        SavePicture(*port, "program_analysis_copied_while_running_measured.png");

        answers.boxes.clear();
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}

} // namespace

// The wizards' pages as a user sees them on a 1024x768 screen, and the
// windows left open on them while the unit is lost: a window of all ports
// cancelled gives the unit back whole; a standard analysis's selection and
// an evacuation's set-up left open go with the unit, the program runs on,
// and the unit comes back with no port or reservation held.
TEST(ProgramAnalysisJourney, WizardsLeftOpenOnTheirFirstPagesGoWithALostUnitAndHoldNothingAfter)
{
    progtest::CDialogAnswers answers;
    bool back = false, heldNothing = false;
    RunJourneyWithUnit("porosa-lost-wizards", "", [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        if (!progtest::ShowMainFrame(loop, 1024, 768))
            return PROGTEST_STOP("no main window");
        auto* main = static_cast<QWidget*>(ui::GetMainWindow()->GetNativeHandle());
        const unsigned base = static_cast<unsigned>(system.GetConfig()->GetCommandBase());
        auto* config = dynamic_cast<CInstConfig5130*>(system.GetConfig().get());
        if (!config)
            return PROGTEST_STOP("no configuration");
        CMainFrameBase* frame = GetMainFrameBase();
        // A window of all ports: its page, then Close, which gives back all.
        CAnalysisController* all = progtest::AnalysisOfKind(system, 1);
        if (all) {
            frame->OnCommand(base + 32, 0);
            progtest::Settle(loop, 10);
            CAnalysisPageView* page = progtest::AnalysisPageOf(*all);
            EXPECT_NE(page, nullptr) << "the window of all ports opens";
            if (page) {
                main->grab().save(QString::fromStdString(progtest::OutputFile("wizard_all_ports_select.png")));
                page->OnClose();
                progtest::Settle(loop, 10);
            }
            EXPECT_FALSE(all->GetWizard().IsActive());
            EXPECT_TRUE(config->IsInstrumentFree()) << "Close on the selection page gives the unit back";
            EXPECT_EQ(config->CountPortsInUse(), 0);
        }
        frame->OnCommand(base + 30, 0);
        progtest::Settle(loop, 10);
        frame->OnCommand(base + 36, 0);
        progtest::Settle(loop, 10);
        main->grab().save(QString::fromStdString(progtest::OutputFile("wizard_select_and_evacuation.png")));
        EXPECT_FALSE(config->IsInstrumentFree());
        // The selection holds its port once a sample is chosen for it.
        EXPECT_EQ(config->CountPortsInUse(), 1) << "the evacuation's port";

        EXPECT_EQ(StopUnit(1, true), 1);
        progtest::Settle(loop, 20);
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr) << "the lost unit's system is gone";
        EXPECT_EQ(GetMainFrameBase(), frame) << "the program runs on";
        for (int step = 0; step < 900 && !back; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            back = CInitStartupType::Get(0).GetSystem(0) != nullptr;
        }
        progtest::Settle(loop, 10);
        if (auto* again = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0))) {
            auto* now = dynamic_cast<CInstConfig5130*>(again->GetConfig().get());
            heldNothing = now && now->IsInstrumentFree() && now->CountPortsInUse() == 0;
            frame->OnCommand(base + 36, 0);
            progtest::Settle(loop, 10);
            EXPECT_EQ(now ? now->CountPortsInUse() : -1, 1) << "an evacuation takes a port again";
        }
        return ExitAnsweringYes(answers);
    });
    EXPECT_TRUE(back) << "the lost unit is started again";
    EXPECT_TRUE(heldNothing) << "the unit came back holding a port or a reservation";
}

namespace {

// The texts of a status strip's line for the port (its number first), or
// of its caption row for -1.
std::vector<std::string> StripLine(const std::vector<CPortsLastPointView::SCell>& cells, int port)
{
    std::map<int, std::vector<std::string>> rows;
    for (const CPortsLastPointView::SCell& cell : cells)
        rows[cell.rect.top].push_back(cell.text.ToUtf8());
    for (const auto& [top, texts] : rows)
        if (!texts.empty() &&
            (port < 0 ? texts.front() == CStr(8206).ToUtf8() : texts.front() == std::to_string(port + 1)))
            return texts;
    return {};
}

int WidthOf(CKVFrameInterface& view)
{
    return static_cast<QWidget*>(view.GetWnd()->GetNativeHandle())->width();
}

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// Port 1 runs in its window; Unit 1 > Evacuation opens on port 2 and a second
// Standard Analysis window runs port 3.
// - The evacuation window shows the unit's ports as the analyzer reports them
//   now, under its page: port 1's line names its sample and points. Without a
//   strip of its own, the analysis window's strip under it read as the
//   evacuation's and kept that window's last run.
// - Port 3's window names its own port and sample; the ports that other
//   windows hold say so instead of "no sample", and port 1's row says "no
//   sample" again once its window has let the port go, also in a window
//   whose own run has ended.
// - Port 1's strip, once its run was stopped, keeps naming its sample and the
//   points the window holds: the analyzer names no sample and no state for the
//   port after the run, and the strip showed the port without its sample
//   under "Message (no port is running)", beside a row saying "stopped".
TEST(ProgramAnalysisJourney, TheEvacuationAndEachPortWindowShowTheUnitsPortsAsTheyAreNow)
{
    test::TempDir fresh("porosa-ports-now");
    PrepareRoot(fresh.Path(), "\nDemoPointInterval=1000\n");
    progtest::CDialogAnswers answers;
    const int code = RunOnRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 740});
        const std::string firstPath = progtest::MakeNitrogenSample("FIRST.SMP");
        const std::string thirdPath = progtest::MakeNitrogenSample("THIRD.SMP");
        CAnalysisController* first = StartAnalysis(system, loop, answers, firstPath);
        CAnalysisPageView* firstPage = first ? progtest::AnalysisPageOf(*first) : nullptr;
        auto* firstWindow = first ? dynamic_cast<CInstrumentSimpleFrame*>(first->GetFrame()) : nullptr;
        auto* firstStrip = firstWindow ? dynamic_cast<CLastPointStatusView*>(firstWindow->GetBottomView()) : nullptr;
        if (!firstPage || !firstStrip || first->GetWizard().GetChosenPort() != 0)
            return PROGTEST_STOP("port 1's analysis did not start in its window");
        EXPECT_EQ(RunUntilPoints(*first, loop, 2), 2);
        progtest::Settle(loop);

        GetMainFrameBase()->OnCommand(static_cast<unsigned>(system.GetConfig()->GetCommandBase() + 36), 0);
        progtest::Settle(loop, 10);
        CAnalysisEvacController* evac = nullptr;
        for (const auto& c : system.GetControllers())
            if (auto* e = dynamic_cast<CAnalysisEvacController*>(c.get()))
                evac = e;
        CInstrumentSimpleFrame* evacWindow = nullptr;
        for (const auto& slot : evac ? evac->GetPortControllers() : decltype(evac->GetPortControllers()){})
            if (auto* window = dynamic_cast<CInstrumentSimpleFrame*>(slot->GetFrame()))
                evacWindow = window;
        if (!evacWindow)
            return PROGTEST_STOP("Unit 1 > Evacuation opened no window");
        auto* evacStrip = dynamic_cast<CPortsLastPointView*>(evacWindow->GetBottomView());
        EXPECT_NE(evacStrip, nullptr) << "the evacuation window shows the unit's ports";
        if (evacStrip) {
            const auto cells = evacStrip->LayOut(WidthOf(*evacStrip));
            const std::vector<std::string> line = StripLine(cells, 0);
            const CGasAdsStatusData::SPortData* d = evacStrip->GetData().GetPort(0);
            EXPECT_TRUE(Holds(line, "FIRST")) << "port 1's line names its sample";
            EXPECT_TRUE(d && !d->countsText.IsEmpty() && Holds(line, d->countsText.ToUtf8())) << "and its points";
            EXPECT_EQ(StripLine(cells, 5).size(), StripLine(cells, 0).size()) << "every port has its line";
            for (const CPortsLastPointView::SCell& cell : cells)
                EXPECT_EQ(cell.text.Find(u"\u2026"_s), -1) << "cut to its column: " << cell.text.ToUtf8();
        }
        evacWindow->GetWindow()->SaveImage(progtest::OutputFile("program_evacuation_beside_a_run.png"));

        CAnalysisController* third = StartAnalysis(system, loop, answers, thirdPath);
        CAnalysisPageView* thirdPage = third ? progtest::AnalysisPageOf(*third) : nullptr;
        if (!thirdPage)
            return PROGTEST_STOP("the second analysis window did not start");
        const int own = third->GetWizard().GetChosenPort();
        EXPECT_EQ(own, 2) << "ports 1 and 2 are held by the analysis and the evacuation";
        progtest::Settle(loop, 10);
        EXPECT_EQ(thirdPage->GetStateText(0), (FormatFromResource(45300) % 1).Str()) << "port 1 runs in another window";
        EXPECT_EQ(thirdPage->GetStateText(1), (FormatFromResource(45300) % 2).Str()) << "port 2 is the evacuation's";
        EXPECT_EQ(NumbersIn(thirdPage->GetStateText(own)).front(), own + 1);
        EXPECT_NE(thirdPage->GetStateText(own).Find(u"THIRD.SMP"_s), -1) << thirdPage->GetStateText(own).ToUtf8();
        SavePicture(*third, "program_analysis_port_window_beside_others.png");

        StopFromThePage(*firstPage, first->GetWizard());
        RunUntilReview(first->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(first->GetWizard().GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        const int kept = StatusAndPoints(firstPath).second;
        EXPECT_GE(kept, 2);
        {
            const auto cells = firstStrip->LayOut(WidthOf(*firstStrip));
            const std::vector<std::string> line = StripLine(cells, 0);
            EXPECT_TRUE(Holds(line, "FIRST")) << "the stopped run's strip names its sample";
            const std::vector<std::string> captions = StripLine(cells, -1);
            EXPECT_FALSE(Holds(captions, CStr(8209).ToUtf8())) << "no \"no port is running\" over the stopped run";
            const CGasAdsStatusData::SPortData* d = firstStrip->GetStatus().GetPort(0);
            EXPECT_TRUE(d && Holds(line, d->countsText.ToUtf8()) && NumbersIn(d->countsText).front() == kept)
                << "and the points its window holds";
        }
        SavePicture(*first, "program_analysis_stopped_strip.png");
        EXPECT_EQ(thirdPage->GetStateText(0), (FormatFromResource(39503) % 1).Str())
            << "port 1 is free again once its run has ended";

        // Port 3's run ends too: its window hears no more of the run and still
        // follows the ports the other windows hold. The evacuation window
        // closed lets port 2 go.
        RunUntilReview(third->GetWizard(), loop);
        progtest::Settle(loop);
        EXPECT_EQ(third->GetWizard().GetStateId(), CAnalysisWizard::kStateReview) << answers.ShownBoxes();
        EXPECT_EQ(thirdPage->GetStateText(1), (FormatFromResource(45300) % 2).Str()) << "port 2 is the evacuation's";
        auto* evacPage = dynamic_cast<CEvacPageView*>(evacWindow->GetMainView());
        if (!evacPage)
            return PROGTEST_STOP("the evacuation window has no page");
        evacPage->OnClose(nullptr);
        progtest::Settle(loop, 10);
        EXPECT_FALSE(system.GetModelConfig()->IsPortInUse(1));
        EXPECT_EQ(thirdPage->GetStateText(1), (FormatFromResource(39503) % 2).Str())
            << "port 2 is free once the evacuation window closed";
        return ExitAnsweringYes(answers);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CrashReports(fresh.Path()).empty());
}
