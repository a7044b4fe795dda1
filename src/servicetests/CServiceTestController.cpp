/*
 * Ties one service function of an analyzer unit to its window and its wizard. The constructor
 * gives the wizard and a status feed the same script channel and the same status object, and
 * registers the controller as the wizard's view. What the wizard reports is passed on to the
 * window's page while one is set. For scheduled diagnostics a runner turns the schedule's test
 * names into new sample files, hands their paths to the wizard and opens the window. The
 * destructor takes these links apart before it destroys the objects they point to.
 */
#include "servicetests/CServiceTestController.h"

#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/EventLoop.h"
#include "scripttest/CScrWndStatus.h"
#include "servicetests/CSchedDiagWizard.h"
#include "servicetests/CScrStatusFeed.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/CServiceTestSelectSamplesState.h"

namespace {

constexpr int kServiceIcon = 4070;

// ServiceTestWindowDesc picks a row by the numeric value of EServiceTestKind, so the rows must
// stay in the order of that enum.
const SInstrumentWindowDesc kWindows[] = {
    {servicetest::kServiceTestOffset, 0, "ServiceTestAnalysis", 39797, kServiceIcon, 0},
    {servicetest::kDegasServiceTestOffset, 0, "ServiceTestDegas", 39798, kServiceIcon, 0},
    {servicetest::kUserDiagnosticsOffset, 0, "ServiceTestUserDiag", 39799, kServiceIcon, 0},
    // No command of its own: the offset is never bound.
    {0, 0, "ServiceTestScheduled", 39800, kServiceIcon, 0},
};

// Shared by all controllers and looked up when a pane is made, not when the controller is built,
// so views installed after the units still take effect.
SServiceTestViewFactories g_views;

// Null when the unit has no instrument. Every kind except the degas test runs on the analysis
// script channel, the scheduled one included.
CScrCommTransport* ChannelOf(CInstrumentSystem5130& system, EServiceTestKind kind)
{
    CInstrument* instrument = system.GetInstrument();
    if (!instrument)
        return nullptr;
    return kind == EServiceTestKind::DegasServiceTest ? instrument->GetDegasScript() : instrument->GetAnalysisScript();
}

} // namespace

void SetServiceTestViewFactories(SServiceTestViewFactories factories)
{
    g_views = std::move(factories);
}

const SInstrumentWindowDesc& ServiceTestWindowDesc(EServiceTestKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    // A value outside the table falls back to the first row, so the returned reference is always
    // to a real entry.
    return kWindows[i < 4 ? i : 0];
}

CServiceTestController::CServiceTestController(CInstrumentSystem5130& system, EServiceTestKind kind)
    : CInstrumentSimpleController(system.GetConfig(), &system, ServiceTestWindowDesc(kind), {}, false, false),
      m_unit(system),
      m_kind(kind)
{
    // The header over the wizard's page over the script status: a client
    // area of 800 by 565 pixels at the standard dialog font, kept in the
    // font's characters and lines so that a larger font does not cut the
    // pages' texts off (the header's strip is about two lines of it).
    SPanes panes;
    // A pane whose factory is not installed yields null instead of calling an empty function,
    // which would throw.
    panes.main = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.pages ? g_views.pages(*this, frame) : nullptr;
    };
    panes.mainHeight = 35;
    panes.mainWidth = 135;
    panes.bottom = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.status ? g_views.status(*this, frame) : nullptr;
    };
    panes.bottomHeight = 5;
    panes.header = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.header ? g_views.header(*this, frame) : nullptr;
    };
    SetPanes(std::move(panes));

    CScrCommTransport* channel = ChannelOf(system, kind);
    // Made before the feed and the wizard, because the feed takes a reference to it and the
    // wizard's unit record its raw pointer.
    m_status = std::make_unique<CScrWndStatus>();
    m_feed = std::make_unique<CScrStatusFeed>(channel, *m_status);
    SServiceTestUnit unit{system.GetModelConfig(), channel, system.GetEventLog(), m_status.get()};
    if (kind == EServiceTestKind::ScheduledDiagnostics) {
        // Kept under its own type until the runner has its reference. Moving the pointer into
        // m_wizard does not move the object, so that reference stays valid.
        auto wizard = std::make_unique<CSchedDiagWizard>(std::move(unit));
        m_runner = std::make_unique<CServiceTestScheduledRunner>(*this, *wizard);
        m_wizard = std::move(wizard);
        system.SetScheduledTestRunner(m_runner.get());
    } else {
        m_wizard = std::make_unique<CServiceTestWizard>(kind, std::move(unit));
    }
    m_wizard->SetView(this);
    if (kind != EServiceTestKind::ScheduledDiagnostics)
        Bind(m_wizard->IsActive());
}

CServiceTestController::~CServiceTestController()
{
    *m_alive = false;
    // The unit goes with this controller: when its analyzer stopped
    // answering, a run under way says so in its sample and to the user.
    if (m_unit.IsLost())
        m_wizard->OnUnitLost(m_unit.GetUnitTitle(), m_unit.GetLostCause());
    // Only the scheduled diagnostics' controller has a runner, so the other kinds leave the unit's
    // pointer alone. It must be withdrawn while the unit could still start a schedule through it.
    if (m_runner)
        m_unit.SetScheduledTestRunner(nullptr);
    m_wizard->SetView(nullptr);
    // From here on the forwarding methods find no page, so nothing that happens during Release
    // reaches a view.
    m_page = nullptr;
    Release();
    // Users go before what they use: the wizard and the feed both point to the status object,
    // which therefore goes last.
    m_wizard.reset();
    m_feed.reset();
    m_status.reset();
}

bool CServiceTestController::HasTemplates() const
{
    // Without a configuration the templates of flavour 0 count.
    const auto config = m_unit.GetModelConfig();
    return !ListServiceTemplates(config ? config->GetScriptFlavourIndex() : 0).empty();
}

bool CServiceTestController::IsCommandEnabled() const
{
    const auto config = m_unit.GetModelConfig();
    const bool active = m_wizard->IsActive();
    // A unit without a configuration counts as free. The default branch also serves the scheduled
    // kind, through the runner's IsScheduleCommandEnabled; it needs no service mode, and it reads
    // the template folder last, only when the unit is available.
    switch (m_kind) {
    case EServiceTestKind::ServiceTest:
        return IsServiceMode() && (!config || config->IsInstrumentFree() || active);
    case EServiceTestKind::DegasServiceTest:
        return IsServiceMode() && (!config || config->AreAllPortsFree() || active);
    default:
        return (!config || !config->IsBusy() || active) && HasTemplates();
    }
}

void CServiceTestController::UpdateMenuItem(unsigned)
{
    if (m_kind != EServiceTestKind::ScheduledDiagnostics)
        EnableCommand(IsCommandEnabled());
}

IInstrumentFrame* CServiceTestController::CreateFrame()
{
    // The wizard starts before the frame is made, so the views find it started. A wizard that is
    // still active is left as it is, and a window opened again joins the run under way.
    if (!m_wizard->IsActive())
        m_wizard->Start();
    return CInstrumentSimpleController::CreateFrame();
}

void CServiceTestController::OnWizardStateChanged(int stateId)
{
    if (m_page)
        m_page->OnWizardStateChanged(stateId);
}

void CServiceTestController::OnButtonsChanged()
{
    if (m_page)
        m_page->OnButtonsChanged();
}

bool CServiceTestController::ConfirmAbort(const CStr& text)
{
    // Without a page there is nobody to ask, so the question counts as confirmed and the abort
    // goes ahead. ConfirmCommand does the same.
    return m_page ? m_page->ConfirmAbort(text) : true;
}

bool CServiceTestController::ConfirmCommand(const CStr& text)
{
    return m_page ? m_page->ConfirmCommand(text) : true;
}

void CServiceTestController::OnWizardClosed()
{
    // The window goes once the current call (a button of it) has returned.
    IInstrumentFrame* frame = GetFrame();
    if (m_page)
        m_page->OnWizardClosed();
    if (!frame)
        return;
    // The frame pointer is only compared, not used: if the window was closed or replaced before
    // the posted call runs, the comparison fails and the newer window stays open.
    os::PostWhileAlive(m_unit.GetAliveToken(), [this, frame]() {
        if (GetFrame() == frame) {
            m_page = nullptr;
            Release();
        }
    });
}

// ---- scheduled diagnostics ----------------------------------------------

std::deque<CFileSpec> CServiceTestScheduledRunner::PrepareSamples(const std::vector<CStr>& tests,
                                                                   const CStr& resultsFolder)
{
    std::deque<CFileSpec> paths;
    CServiceTestWizard& wizard = m_controller.GetWizard();
    const std::int32_t flavour = wizard.GetSamples()->GetFlavour();
    CFileSubsystem* files = GetFileSubsystem();
    const CStr folder = files ? files->GetSelectorInfo(servicetest::kTemplateFolder).GetFolder() : CStr();
    // A working copy that MakeServiceSamplePath takes by reference. It goes up by one after each
    // sample made, so the next test's name does not start from a used number, and is written back
    // once after the loop.
    std::uint16_t counter = wizard.GetFileCounter();
    for (const CStr& test : tests) {
        CFileSpec templatePath(test);
        // A bare name is looked up in the template folder, a name with a folder is taken as it is.
        // With flavour 1 the test "leak" becomes "leak.SVT-067" in that folder, with another
        // flavour "leak.SVT".
        if (templatePath.GetFolder().IsEmpty())
            templatePath = CFileSpec(folder + test);
        if (templatePath.GetExtension().IsEmpty())
            templatePath.SetExtension(flavour == 1 ? u"SVT-067"_s : u"SVT"_s);
        CFileSpec made;
        if (templatePath.FileExists()) {
            const CFileSpec name = MakeServiceSamplePath(templatePath, wizard.GetUnit().config.get(), flavour, counter,
                                                         resultsFolder);
            // The created sample is let go at once; only its path is kept for the wizard.
            if (!name.GetFullPath().IsEmpty() && CreateServiceSample(templatePath, name, flavour)) {
                made = name;
                ++counter;
            }
        }
        // A test that could not be prepared keeps its place: the wizard
        // counts it as skipped and goes on.
        paths.push_back(made.GetFullPath().IsEmpty() ? templatePath : made);
    }
    wizard.SetFileCounter(counter);
    return paths;
}

void CServiceTestScheduledRunner::StartTests(CScheduleDiagnosticData& data, int schedule)
{
    if (schedule < 0 || schedule >= CScheduleDiagnosticData::kSchedules)
        return;
    // Checked before any sample is prepared, so a schedule that falls due during a run neither
    // leaves new files behind nor disturbs the running sequence.
    CSchedDiagWizard* wizard = &m_wizard;
    if (wizard->IsActive())
        return;
    const CScheduleDiagnosticData::SSchedule& entry = data.Schedule(schedule);
    // The results go under the frequency that fell due (its own folder when
    // the schedule keeps one, else the user diagnostics' folder).
    std::deque<CFileSpec> paths = PrepareSamples(entry.tests, data.GetResultsFolder(schedule));
    // Prepared samples that did not exist before are new files; a missing
    // template's path stays missing, so the wizard skips it.
    wizard->GetRunPaths().clear();
    // The lists of run and skipped tests would otherwise still hold the entries of the previous
    // sequence.
    wizard->GetSkippedPaths().clear();
    wizard->SetScheduledSamples(std::move(paths));
    wizard->SetAskFirst(entry.optionFlag);
    wizard->SetPromptMinutes(entry.optionValue);
    // The paths and options must be set by now, because opening the window can start the wizard
    // through CreateFrame. The check that follows starts it when that did not happen, and prevents
    // a second start when it did.
    m_controller.ShowWindow();
    if (!wizard->IsActive())
        wizard->Start();
}

std::vector<std::shared_ptr<CInstrumentControllerBase>> MakeServiceTestControllers(CInstrumentSystem5130& system)
{
    std::vector<std::shared_ptr<CInstrumentControllerBase>> made;
    const auto config = system.GetModelConfig();
    made.push_back(std::make_shared<CServiceTestController>(system, EServiceTestKind::UserDiagnostics));
    made.push_back(std::make_shared<CServiceTestController>(system, EServiceTestKind::ServiceTest));
    // The channel is required besides the ports, so a degas controller is not built around a null
    // channel.
    if (config && config->HasDegasPorts() && system.GetInstrument() && system.GetInstrument()->GetDegasScript())
        made.push_back(std::make_shared<CServiceTestController>(system, EServiceTestKind::DegasServiceTest));
    made.push_back(std::make_shared<CServiceTestController>(system, EServiceTestKind::ScheduledDiagnostics));
    return made;
}
