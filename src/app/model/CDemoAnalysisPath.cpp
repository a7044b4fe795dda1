#include "app/model/CDemoAnalysisPath.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "app/DemoJobTexts.h"
#include "collected/CGasAdsCollectedData.h"
#include "foundation/CFormat.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/EventLoop.h"
#include "sample/CGasAdsSample.h"

#include <memory>

namespace {

constexpr int kTextUnitNotStarted = 41000;
constexpr int kTextNoAnalysis = 41001;
constexpr int kTextNotStarted = 41002;
constexpr int kTextPortBusy = 41003;
constexpr int kTextEnded = 41004;
constexpr int kTextUnitStartFailed = 41005;
constexpr int kTextUnitLost = 44000;     // the unit, its port and the sample's points
constexpr int kTextUnitLostOne = 44001;  // ... one point
constexpr int kTextUnitLostNone = 44002; // ... no point
constexpr int kTextCutRunClosed = 44406;
constexpr int kTextPortStillMeasuring = 44407;
constexpr int kTextLostBeforeStart = 44408;
constexpr int kTextCutRestart = 41993; // 41996 for one point
constexpr int kTextStartLost = 41977;
// How long the job waits for a run of an earlier program run to settle
// once the unit runs: the analyzer's first status tells whether it still
// holds the run.
constexpr int kResumeSettleWaitMs = 30000;

// The analysis window's view while the job drives its wizard: the
// selection check's errors are kept for the failure message, everything
// else goes on to the controller (which has no page without windows).
class CJobView : public IAnalysisWizardView {
public:
    explicit CJobView(IAnalysisWizardView& window) : m_window(window) {}
    void OnWizardStateChanged(int id) override { m_window.OnWizardStateChanged(id); }
    void ShowSelectionErrors(const CStr& text) override
    {
        errors = text;
        m_window.ShowSelectionErrors(text);
    }
    bool ConfirmSelectionWarnings(const CStr& text) override { return m_window.ConfirmSelectionWarnings(text); }
    void OnWizardClosed() override { m_window.OnWizardClosed(); }
    CStr errors;

private:
    IAnalysisWizardView& m_window;
};

// Points of the port's sample as the running state keeps them (the rows in
// the sample's collected data; 0 without a sample).
std::uint16_t PointsHeld(const CAnalysisWizard& wizard, int port)
{
    const auto& samples = wizard.GetSamplesData();
    std::shared_ptr<CGasAdsSample> sample = samples ? samples->GetGasSample(static_cast<std::uint32_t>(port)) : nullptr;
    auto* data = sample ? GetSamplePart<CGasAdsCollectedData>(*sample) : nullptr;
    return data ? data->GetPressureTable().GetCount() : 0;
}

std::string Text(CFormat format)
{
    return format.StrUtf8();
}

// Points the saved sample file holds (its collected data's rows).
int PointsInFile(const CFileSpec& path)
{
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, path, accessvalue::kRead,
                                                                   0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    auto* data = sample ? GetSamplePart<CGasAdsCollectedData>(*sample) : nullptr;
    return data ? static_cast<int>(data->GetPressureTable().GetCount()) : 0;
}

// The unit went away under the run (the heartbeat gave it up and its
// system went with the controllers and the wizard): which unit, which port,
// and what the sample file keeps.
std::string LostText(const CUnitLinkChoice& unit, int port, const CFileSpec& sample)
{
    const int kept = PointsInFile(sample);
    const int text = kept == 0 ? kTextUnitLostNone : kept == 1 ? kTextUnitLostOne : kTextUnitLost;
    CFormat format = FormatFromResource(text);
    format % unit.unitNumber % unit.serial % (port + 1) % sample.GetFullPath();
    if (kept > 1)
        format % kept;
    return Text(format);
}

} // namespace

bool CDemoAnalysisPath::IsSettling(const CAnalysisWizard& wizard)
{
    if (!wizard.IsAnalysisRunning())
        return false;
    const CAnalysisState* state = wizard.GetAnalysisState();
    if (!state || state->IsResuming())
        return true;
    const auto& samples = wizard.GetSamplesData();
    for (std::uint32_t p = 0; samples && p < samples->GetPortCount(); ++p)
        if (samples->HasSample(p) && state->GetPortValue(static_cast<int>(p)) != CAnalysisState::kFinished)
            return false;
    return true;
}

std::string CDemoAnalysisPath::RunEndedShort(const CAnalysisWizard& wizard, int port, const CFileSpec& sample)
{
    // The review follows a run cut short and a start that never reached
    // the analyzer as it follows a finished run: neither is a result.
    if (wizard.IsPortStartLost(port))
        return Text(FormatFromResource(kTextStartLost) % (port + 1) % sample.GetFullPath());
    if (wizard.IsPortCut(port)) {
        const int kept = PointsInFile(sample);
        return Text(FormatFromResource(PointCountText(kTextCutRestart, kept)) % (port + 1) % kept %
                    sample.GetFullPath());
    }
    return std::string();
}

bool CDemoAnalysisPath::HasAnalyzerTakenStart(const CAnalysisWizard& wizard, int port)
{
    // The port leaves "started" with the first status that shows its run
    // (or its end); until then the start may still be lost with a reset.
    const CAnalysisState* state = wizard.GetAnalysisState();
    return state && !state->IsResuming() && state->GetPortValue(port) != CAnalysisState::kStarted;
}

bool CDemoAnalysisPath::TakeUpEarlierRuns(os::IEventLoop& loop, CStandardAnalysisController& standard,
                                          const std::weak_ptr<CInstrumentSystemBase*>& alive,
                                          const CUnitLinkChoice& unit, int port, const Reporter& progress,
                                          std::string& why)
{
    // A run of an earlier program run resumes with the unit (the wizard's
    // saved state): the analyzer's first status says whether it still
    // measures it or the run was cut short, whose review then holds the
    // port until it is closed.
    loop.RunUntil(
        [&] {
            if (!os::IsAlive(alive))
                return true;
            for (const auto& c : standard.GetPortControllers())
                if (IsSettling(c->GetWizard()))
                    return false;
            return true;
        },
        kResumeSettleWaitMs);
    if (!os::IsAlive(alive)) {
        why = Text(FormatFromResource(kTextLostBeforeStart) % unit.unitNumber % unit.serial);
        return false;
    }
    for (const auto& c : standard.GetPortControllers()) {
        CAnalysisWizard& wizard = c->GetWizard();
        const auto& samples = wizard.GetSamplesData();
        if (wizard.IsAnalysisRunning()) {
            // Measured still: the job's port is not its to take.
            if (!samples || !samples->HasSample(static_cast<std::uint32_t>(port)))
                continue;
            why = Text(FormatFromResource(kTextPortStillMeasuring) % (port + 1) % unit.unitNumber %
                       samples->GetPortFile(static_cast<std::uint32_t>(port)).GetFullPath() % unit.unitNumber);
            return false;
        }
        if (wizard.GetStateId() != CAnalysisWizard::kStateReview)
            continue;
        // A run cut short: its sample keeps its points (status measured);
        // the review's Close lets the port go, as the analysis window's
        // Close does.
        for (std::uint32_t p = 0; samples && p < samples->GetPortCount(); ++p)
            if (wizard.IsPortCut(static_cast<int>(p))) {
                const CFileSpec file = samples->GetPortFile(p);
                progress(Text(FormatFromResource(kTextCutRunClosed) % static_cast<int>(p + 1) % file.GetFullPath() %
                              PointsInFile(file)));
            }
        wizard.OnButton3();
    }
    return true;
}

bool CDemoAnalysisPath::Run(os::IEventLoop& loop, const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                            const Reporter& progress, std::vector<SMeasuredPoint>& points, SDemoRunFiles& files,
                            std::string& why)
{
    // The start queue started the configured units with the program; the
    // job takes its unit once its instrument system runs.
    if (!unit.IsSimulated())
        progress(Text(FormatFromResource(demotext::kConnecting) % unit.address % unit.unitNumber % unit.serial));
    // A start that failed (a refused connection, a start-up that gave up)
    // and is not tried again ends the wait at once: the log already said why.
    CInstrumentSystem5130* system = nullptr;
    const auto number = static_cast<std::uint16_t>(unit.unitNumber);
    loop.RunUntil(
        [&] {
            system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(unit.unitNumber - 1));
            return (system != nullptr && system->GetInstrument() != nullptr) || CInstInit5130::HasStartFailed(number);
        },
        kUnitStartWaitMs);
    if (system == nullptr || system->GetInstrument() == nullptr) {
        why = CInstInit5130::HasStartFailed(number)
                  ? Text(FormatFromResource(kTextUnitStartFailed) % unit.unitNumber)
                  : Text(FormatFromResource(kTextUnitNotStarted) % unit.unitNumber % (kUnitStartWaitMs / 1000));
        return false;
    }
    // The unit's system, its controllers and their wizards go at once when
    // the analyzer stops answering (StopUnit): nothing of them is touched
    // once the token says so.
    const std::weak_ptr<CInstrumentSystemBase*> alive = system->GetAliveToken();
    CStandardAnalysisController* standard = nullptr;
    for (const auto& c : system->GetControllers())
        if (auto* s = dynamic_cast<CStandardAnalysisController*>(c.get()))
            standard = s;
    if (!standard) {
        why = Text(FormatFromResource(kTextNoAnalysis) % unit.unitNumber);
        return false;
    }
    const int port = settings.port;
    if (!TakeUpEarlierRuns(loop, *standard, alive, unit, port, progress, why))
        return false;
    CAnalysisController* controller = standard->ChoosePortController();
    if (!controller) {
        why = Text(FormatFromResource(kTextNoAnalysis) % unit.unitNumber);
        return false;
    }

    // As the analysis window does it: the wizard's selection page, the
    // port, the sample on it (made only once the port is the job's), Start.
    CAnalysisWizard& wizard = controller->GetWizard();
    CJobView view(*controller);
    wizard.SetView(&view);
    struct SRestore {
        CAnalysisWizard& wizard;
        CAnalysisController& controller;
        const std::weak_ptr<CInstrumentSystemBase*>& alive;
        ~SRestore()
        {
            if (os::IsAlive(alive))
                wizard.SetView(&controller);
        }
    } restore{wizard, *controller, alive};
    if (!wizard.IsActive())
        wizard.Start();
    if (wizard.GetStateId() != CAnalysisWizard::kStateSelect || !wizard.ChoosePort(port)) {
        why = Text(FormatFromResource(kTextPortBusy) % (port + 1) % unit.unitNumber);
        wizard.Close();
        return false;
    }
    if (!m_recorder.MakeSample(unit, settings, m_sample, why)) {
        wizard.Close();
        return false;
    }
    files.sample = m_sample.GetFullPath().ToUtf8();
    if (!wizard.AssignFile(port, m_sample.GetFullPath())) {
        why = Text(FormatFromResource(kTextNotStarted) % m_sample.GetFullPath());
        wizard.Close();
        return false;
    }
    wizard.OnButton1();
    if (wizard.GetStateId() != CAnalysisWizard::kStateRunning) {
        CStr reason = view.errors;
        reason.ReplaceUntilGone(u"\r\n"_s, u" "_s);
        why = Text(FormatFromResource(kTextNotStarted) % reason);
        wizard.Close();
        return false;
    }
    // "Started" once the analyzer took the start (its status shows the
    // port's run): a start lost with a link reset was never started.
    // Every point reaches the file as it is fetched; the port is finished
    // and the wizard moves to the review.
    bool started = false;
    const auto tellStarted = [&] {
        if (!started)
            progress(Text(FormatFromResource(demotext::kStarted) % (port + 1)));
        started = true;
    };
    std::uint16_t told = 0;
    const int targets = static_cast<int>(settings.targets.size());
    const bool ended = loop.RunUntil(
        [&] {
            if (!os::IsAlive(alive))
                return true;
            const int state = wizard.GetStateId();
            if (state != CAnalysisWizard::kStateRunning)
                return true;
            const std::uint16_t held = PointsHeld(wizard, port);
            if (held > 0 || HasAnalyzerTakenStart(wizard, port))
                tellStarted();
            if (held > told) {
                told = held;
                progress(Text(FormatFromResource(demotext::ProgressText(targets)) % (port + 1) %
                              static_cast<int>(held) % targets));
            }
            return false;
        },
        settings.timeoutMs);
    if (!os::IsAlive(alive)) {
        why = LostText(unit, port, m_sample);
        return false;
    }
    // A run the job gives up on is closed as the other failures are: the
    // wizard lets the sample go while the program's files are still there
    // (the units close only after them, at the program's end).
    if (!ended) {
        why = Text(FormatFromResource(demotext::kTimedOut) % (settings.timeoutMs / 1000));
        wizard.Close();
        return false;
    }
    if (wizard.GetStateId() != CAnalysisWizard::kStateReview) {
        why = Text(FormatFromResource(kTextEnded) % (port + 1));
        wizard.Close();
        return false;
    }
    // A run cut short, or a start the analyzer never received, reaches
    // the review too: the job fails with what the user was told.
    why = RunEndedShort(wizard, port, m_sample);
    // The review's Close: the wizard goes idle and frees the unit.
    wizard.OnButton3();
    if (!why.empty())
        return false;
    // A run that ended between two looks of the loop was taken all the
    // same.
    tellStarted();

    // The points as the saved file holds them, reduced by its collected data.
    std::unique_ptr<CCoordSubset> document =
        CreateDocumentForKind(CGasAdsSample::kTypeCode, m_sample, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    auto* data = sample ? GetSamplePart<CGasAdsCollectedData>(*sample) : nullptr;
    std::vector<double> corrected, relative, adsorbed;
    const std::uint16_t count = data ? data->GetReducedPoints(corrected, relative, adsorbed, false) : 0;
    points.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        SMeasuredPoint point;
        point.pressure = corrected[i];
        point.relativePressure = relative[i];
        point.quantity = adsorbed[i];
        points.push_back(point);
    }
    if (points.empty()) {
        why = FormatFromResource(demotext::kNoPoints).StrUtf8();
        return false;
    }
    progress(Text(FormatFromResource(demotext::CompleteText(static_cast<int>(points.size()))) % (port + 1) %
                  static_cast<int>(points.size())));
    return true;
}

bool CDemoAnalysisPath::WriteReports(SDemoRunFiles& files, std::string& why)
{
    return m_recorder.WriteReports(m_sample, files, why);
}
