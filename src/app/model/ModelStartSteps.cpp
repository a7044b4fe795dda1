#include "app/model/ModelStartSteps.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "app/CMainFrameBase.h"
#include "app/CStartSteps.h"
#include "app/DemoJobTexts.h"
#include "app/model/CDemoAnalysisPath.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Windows.h"
#include "reports/viewer_ui/CReportFrameWin.h"

namespace {

// As long as a real analyzer may take to start (its connection and start-up
// exchange), and as long as an analysis of the scripted runs may take.
constexpr int kUnitStartWaitMs = 150000;
constexpr int kAnalysisWaitMs = 600000;
constexpr int kStandardAnalysisCommand = 30;

} // namespace

bool RunStandardAnalysisStep(const std::string& samplePath, bool wait, os::IEventLoop& loop, std::string& why)
{
    // A start that failed and is not tried again (a refused connection)
    // ends the wait at once; the log already said why.
    CInstrumentSystem5130* system = nullptr;
    loop.RunUntil(
        [&] {
            system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
            return (system != nullptr && system->GetInstrument() != nullptr) || CInstInit5130::HasStartFailed(1);
        },
        kUnitStartWaitMs);
    CMainFrameBase* frame = GetMainFrameBase();
    if (!system || !system->GetInstrument() || !frame) {
        why = CInstInit5130::HasStartFailed(1) ? "unit 1 could not be started" : "unit 1 did not start";
        return false;
    }
    // The unit's system, its controllers and the wizard go at once when the
    // analyzer stops answering: nothing of them is touched once the token
    // says so.
    const std::weak_ptr<CInstrumentSystemBase*> alive = system->GetAliveToken();
    // Unit 1 > Standard Analysis, as the menu gives it.
    frame->OnCommand(static_cast<unsigned>(system->GetConfig()->GetCommandBase() + kStandardAnalysisCommand), 0);
    ui::ProcessEvents();
    if (!os::IsAlive(alive)) {
        why = "unit 1 stopped answering";
        return false;
    }
    CAnalysisController* port = nullptr;
    for (const auto& c : system->GetControllers())
        if (auto* standard = dynamic_cast<CStandardAnalysisController*>(c.get()))
            for (const auto& p : standard->GetPortControllers())
                if (!port && p->GetFrame())
                    port = p.get();
    auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
    auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
    if (!page) {
        why = "Unit 1 > Standard Analysis opened no analysis window";
        return false;
    }
    // The sample on port 1 (what Browse does once the file is chosen), Start.
    // Without one: the review of a run that was cut short, Next (which
    // offers its sample again), Start.
    CAnalysisWizard& wizard = port->GetWizard();
    if (samplePath.empty()) {
        if (wizard.GetStateId() == CAnalysisWizard::kStateReview)
            page->OnNext();
        if (wizard.GetStateId() != CAnalysisWizard::kStateSelect || wizard.GetSamplesData()->CountSamples() == 0) {
            why = "no sample to analyse";
            return false;
        }
    } else if (!wizard.AssignFile(0, CStr::FromUtf8(samplePath))) {
        why = "port 1 did not take " + samplePath;
        // Measured by another instance: the step says so in the words of
        // the window's refusal, not only that the port refused it.
        const CFileSpec file(CStr::FromUtf8(samplePath));
        if (CAnalysisState::IsFileInRunElsewhere(file))
            why += ": " +
                   (FormatFromResource(CGasAnalysisSamplesData::kTextBeingAnalysedElsewhere) % file.GetFileName())
                       .StrUtf8();
        return false;
    }
    page->Refresh();
    page->OnNext();
    ui::ProcessEvents();
    if (!os::IsAlive(alive)) {
        why = "unit 1 stopped answering";
        return false;
    }
    if (wizard.GetStateId() != CAnalysisWizard::kStateRunning) {
        why = "the analysis did not start: " + page->GetMessageText().ToUtf8();
        return false;
    }
    // Started once the analyzer took the start (its status shows the run):
    // a start lost with a link reset never started.
    const CFileSpec sample = wizard.GetSamplesData()->GetPortFile(0);
    loop.RunUntil(
        [&] {
            return !os::IsAlive(alive) || wizard.GetStateId() != CAnalysisWizard::kStateRunning ||
                   CDemoAnalysisPath::HasAnalyzerTakenStart(wizard, 0);
        },
        kAnalysisWaitMs);
    if (!os::IsAlive(alive)) {
        why = "unit 1 stopped answering during the analysis";
        return false;
    }
    if (wizard.GetStateId() == CAnalysisWizard::kStateReview && wizard.IsPortStartLost(0)) {
        why = CDemoAnalysisPath::RunEndedShort(wizard, 0, sample);
        return false;
    }
    CUserMessage::LogText((FormatFromResource(demotext::kStarted) % 1).Str());
    if (!wait)
        return true;
    loop.RunUntil([&] { return !os::IsAlive(alive) || wizard.GetStateId() != CAnalysisWizard::kStateRunning; },
                  kAnalysisWaitMs);
    if (!os::IsAlive(alive)) {
        // The unit's notice (the unit, the port, the points the sample file
        // keeps) is in the log.
        why = "unit 1 stopped answering during the analysis";
        return false;
    }
    if (wizard.GetStateId() != CAnalysisWizard::kStateReview) {
        why = "the analysis did not finish";
        return false;
    }
    // A run the analyzer cut short reaches the review as well: not a
    // finished analysis.
    why = CDemoAnalysisPath::RunEndedShort(wizard, 0, sample);
    return why.empty();
}

namespace {

bool WriteLastReportAsPdf(const std::string& path, std::string& why)
{
    const std::vector<CReportFrameWin*> frames = GetOpenReportFrames();
    if (frames.empty()) {
        why = "no report window is open";
        return false;
    }
    if (!frames.back()->SaveReportsAs(CStr::FromUtf8(path))) {
        why = "the reports could not be written to " + path;
        return false;
    }
    return true;
}

} // namespace

void InstallModelStartSteps()
{
    CStartSteps::SetAnalysisRunner(RunStandardAnalysisStep);
    CStartSteps::SetReportPdfWriter(WriteLastReportAsPdf);
}

void RemoveModelStartSteps()
{
    CStartSteps::SetAnalysisRunner({});
    CStartSteps::SetReportPdfWriter({});
}
