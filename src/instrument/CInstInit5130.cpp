#include "instrument/CInstInit5130.h"

#include "datafiles/RepairDataFile.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstInitStartup.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "instrument/MessageTextExpansion.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/SettingsSaveBatch.h"

#include <cstring>
#include <set>

namespace {

enum : int {
    kTextStartupFailed = 2017,
    kTextConnectFailed = 2367,
    kTextConnectFailedCause = 53249,
    kTextNoAnswer = 2369,
    kTextUnitStarted = 2532,
    kTextSignInRefused = 3154,
    kTextBadAddress = 52781,
    kTextNoAnalyzerAtAddress = 52782,
    kTextConnectedNoAnswer = 57000,
};
constexpr std::size_t kCalEntries = 15;
constexpr std::size_t kCalEntryBase = 48;
constexpr std::size_t kCalEntrySize = 32;
constexpr std::size_t kCalScaleOffset = 592;

IResultsUploadSignIn* g_signIn = nullptr;

// The units of the program's start that have yet to begin their start-up.
std::set<std::uint16_t>& QueuedAtProgramStart()
{
    static std::set<std::uint16_t> units;
    return units;
}

// A unit without a firmware image in its hardware folder gets the image the
// program ships beside its executable (the simulated analyzer's), so a fresh
// installation starts its demonstration unit. An existing image is kept.
void ProvideShippedFirmware(const CInstConfigBase& config)
{
    const std::string target = config.GetFirmwareFileSpec();
    if (target.empty() || os::FileExists(target))
        return;
    const std::string shipped = os::GetProgramDir() + "/" + os::GetProgramName() + ".BIN";
    std::string bytes;
    if (!os::FileExists(shipped) || !os::ReadWholeFile(shipped, bytes))
        return;
    os::CreateDirectories(config.GetHardwareFolder());
    os::WriteFileAtomic(target, bytes);
}

std::set<CInstInit5130*>& Live()
{
    static std::set<CInstInit5130*> live;
    return live;
}

} // namespace

void SetResultsUploadSignIn(IResultsUploadSignIn* signIn)
{
    g_signIn = signIn;
}

// Channel 1 -------------------------------------------------------------------

void CInstInitInit5130::ClearCalibration(std::uint8_t* record)
{
    std::uint8_t kept[4];
    std::memcpy(kept, record + 28, 4);
    std::memset(record, 0, kCalibrationSize);
    std::memcpy(record + 28, kept, 4);
    for (std::size_t i = 0; i < kCalEntries; ++i)
        wire::Put<float>(record, kCalEntryBase + kCalEntrySize * i + 8, 100.0f);
    wire::Put<float>(record, kCalScaleOffset, 100.0f);
}

CInstInitInit5130::CInstInitInit5130(CCommDataLink& link, CInstInit5130* owner,
                                     std::shared_ptr<CInstConfig5130> config)
    : CCommInitBase(link), m_owner(owner), m_config(std::move(config))
{
    ClearCalibration(m_outgoing.data());
    ClearCalibration(m_reply.data());
}

void CInstInitInit5130::SendCalibration(const std::uint8_t* record)
{
    std::memcpy(m_outgoing.data(), record, kCalibrationSize);
    Send(2, m_outgoing.data(), kCalibrationSize);
}

std::int32_t CInstInitInit5130::GetLastReplyKind() const
{
    return static_cast<std::int32_t>(wire::U32(m_reply.data(), kCalibrationSize));
}

void* CInstInitInit5130::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    // Only messages of their exact size are taken; longer ones are dropped.
    switch (id) {
    case 100: return size == m_status.size() ? m_status.data() : nullptr;
    case 101: return size == m_reply.size() ? m_reply.data() : nullptr;
    case 102: return size == m_code.size() ? m_code.data() : nullptr;
    default: return nullptr;
    }
}

void CInstInitInit5130::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    switch (id) {
    case 100:
        if (buffer != m_status.data() || size != m_status.size())
            return;
        if (m_config) {
            const std::uint8_t* s = m_status.data();
            const bool word1 = wire::U16(s, 2) != 0;
            m_config->SetOptionA(word1);
            m_config->SetOptionE(word1);
            m_config->SetOptionD(wire::U16(s, 4) != 0);
            m_config->SetOptionB(wire::U16(s, 6) != 0);
            m_config->SetOptionC(wire::U16(s, 8) != 0);
            m_config->SetNumPorts(s[10]);
            m_config->SetHasDegasPorts(wire::U16(s, 12) != 0);
        }
        wire::Put<std::uint32_t>(m_requestCode.data(), 0, 0);
        Send(1, m_requestCode.data(), 4);
        break;
    case 101:
        if (buffer != m_reply.data() || size != m_reply.size())
            return;
        // During the start-up the reply stays here until the unit's
        // calibration service takes it over; afterwards it goes straight there.
        ++m_replies;
        if (!m_owner || !m_owner->IsFinished())
            Send(3, nullptr, 0);
        if (m_sink)
            m_sink->OnCalibrationBlock(m_reply.data(), GetLastReplyKind());
        break;
    case 102: {
        if (buffer != m_code.data() || size != m_code.size())
            return;
        const std::uint32_t code = wire::U32(m_code.data(), 0);
        if (code != 2) {
            wire::Put<std::uint32_t>(m_requestCode.data(), 0, code);
            Send(1, m_requestCode.data(), 4);
        } else if (m_sink) {
            m_sink->OnCalibrationCleared();
        }
        break;
    }
    case 103:
        if (m_owner)
            m_owner->OnInitComplete();
        break;
    default:
        break;
    }
}

// Status watcher ----------------------------------------------------------------

CInstInitStatus::CInstInitStatus(CInstrument& instrument, CInstInit5130* owner)
    : m_instrument(instrument), m_owner(owner)
{
    CManualSnk::Attach(instrument.GetManual());
    SetChannel(instrument.GetOperation());
    CCommOperationNotify::Attach();
    if (CScrCommTransport* script = instrument.GetAnalysisScript())
        script->SetReadyTarget(this);
    if (CScrCommTransport* script = instrument.GetDegasScript())
        script->SetReadyTarget(this);
    if (instrument.GetManual())
        instrument.GetManual()->SendMessage0();
}

CInstInitStatus::~CInstInitStatus()
{
    if (CScrCommTransport* script = m_instrument.GetAnalysisScript())
        script->SetReadyTarget(nullptr);
    if (CScrCommTransport* script = m_instrument.GetDegasScript())
        script->SetReadyTarget(nullptr);
    CManualSnk::Detach();
    CCommOperationNotify::Detach();
}

void CInstInitStatus::OnManualStatus()
{
    if (m_probeAnswered)
        return;
    m_probeAnswered = true;
    if (m_instrument.GetOperation())
        m_instrument.GetOperation()->SendMessage0();
}

void CInstInitStatus::OnStatusReceived()
{
    if (m_statusSeen)
        return;
    m_statusSeen = true;
    m_count = 1;
    if (m_instrument.GetAnalysisScript())
        m_instrument.GetAnalysisScript()->SendMessage0();
    if (m_instrument.GetDegasScript()) {
        m_count = 2;
        m_instrument.GetDegasScript()->SendMessage0();
    }
}

void CInstInitStatus::OnItemReady()
{
    if (m_count == 0)
        return;
    // Nothing of this object is used after the hand-over: it deletes it.
    if (m_count-- == 1)
        m_owner->OnChannelsReady();
}

// Start-up object -------------------------------------------------------------

void CInstInit5130::StartupCallback(int)
{
    RegisterReadingExpansions();
    std::int64_t units = os::GetSettingsFile().GetInt("private", "Units", 0);
    if (units > kMaxUnits)
        units = kMaxUnits;
    if (units < 1)
        return;
    SetDelayedStartupConfig(std::make_unique<CDelayedStartupConfig5130>());
    CInitStartupType::Get(0).SetMaxUnits(kMaxUnits);
    // Whatever is in front by the time a unit of the program's start opens
    // its windows is the user's: the files named on the command line (what a
    // file manager starts the program with) open before the units are
    // queued, and nothing else opens a frame at the start.
    for (int unit = 1; unit <= units; ++unit) {
        QueueInitialUnit(static_cast<std::uint16_t>(unit));
        QueuedAtProgramStart().insert(static_cast<std::uint16_t>(unit));
    }
    StartNextLater();
}

void CDelayedStartupConfig5130::StartUnit(std::uint16_t unit, bool retry)
{
    // The object lives on its own: it ends with its unit's system.
    new CInstInit5130(unit, retry);
}

CInstInit5130::CInstInit5130(std::uint16_t unit, bool automatic) : m_automatic(automatic), m_unit(unit)
{
    Live().insert(this);
    NoteStartBegun(unit);
    m_timer.SetHandler(this);
    m_config = std::make_shared<CInstConfig5130>(unit);
    ProvideShippedFirmware(*m_config);
    // Before any part of the unit opens its files: sections an earlier
    // version left unreadable are dropped, a copy kept.
    RepairDataFile(m_config->GetConfigDataFileSpec());
    RepairDataFile(m_config->GetSetupFileSpec());
    m_system = new CInstrumentSystem5130(this, this, m_config);
    // A unit of the program's start counts no frame as there before it:
    // every frame in front then is the user's (see StartupCallback).
    m_system->SetFrontAtStart(QueuedAtProgramStart().erase(unit) != 0 ? nullptr
                                                                      : CInstrumentSimpleController::GetFrontFrame());

    if (IsOptionKeySet(kSignInSwitch) && !(g_signIn && g_signIn->AcceptUnit(unit, *m_config))) {
        CUserMessage::ShowErrorId(kTextSignInRefused);
        m_step = kNone;
        m_timer.Stop();
        OnStartupFailed();
        return;
    }
    ShowProgressDialog();
    if (m_config->IsDemoSerial()) {
        m_physical = std::make_unique<CDemoPhysical5130>(unit);
        CreateLinkAndExchange();
        return;
    }
    auto tcp = std::make_unique<CCommPhysicalTCP>(this);
    CCommPhysicalTCP& layer = *tcp;
    m_physical = std::move(tcp);
    m_step = kConnecting;
    m_timer.Start(kConnectMs);
    m_system->ApplyConnectionSettings(CStr(u"5135"), layer, CStr());
    layer.Start();
}

CInstInit5130::~CInstInit5130()
{
    ReleaseAliveToken();
    Live().erase(this);
    if (!m_finished)
        NoteStartEnded(m_unit, false);
    m_timer.Stop();
    m_startup.reset();
    m_initChannel.reset();
    m_statusWatcher.reset();
    m_instrument.reset();
    m_link.reset();
    m_physical.reset();
}

void CInstInit5130::CreateLinkAndExchange()
{
    m_link = std::make_unique<CCommDataLink>(*m_physical);
    m_startup = std::make_unique<CInstInitStartup>(*m_link, this, m_config, m_system);
    m_startup->SetControlIds(IInitProgressView::kAddressText, IInitProgressView::kSetAddress,
                              IInitProgressView::kBoardReport);
    m_startup->Start(false);
}

CCommInstInitBase::SDialogBinding CInstInit5130::DialogBindingFor(const CInstConfig5130* config)
{
    SDialogBinding binding;
    if (!config)
        return binding;
    // The address the link is made with (its default included): a dialog
    // naming another address while the link uses "0.0.0.0" would send the
    // user looking for the fault in the wrong place.
    config->ReadUnitSetting("TCPAddr", binding.address, CStr(u"0.0.0.0"));
    const bool real = !config->IsDemoSerial();
    binding.canSetAddress = real && !config->IsBusy();
    binding.canShowBoardReport = real;
    return binding;
}

CStr CInstInit5130::GetUnitName() const
{
    return m_config ? m_config->GetTitle() : CStr();
}

void CInstInit5130::ShowNotice(int textNumber)
{
    CUserMessage::PostNotice((FormatFromResource(textNumber) % GetUnitName()).Str(), 1);
}

void CInstInit5130::OnConnected(CCommPhysicalTCP* layer)
{
    m_step = kNone;
    m_timer.Stop();
    if (layer)
        layer->DetachNotify();
    SetStatusText(kConnectingText);
    CreateLinkAndExchange();
    // Timed at every start, the first one too: an analyzer that takes the
    // connection and never answers (hung, or busy with another host) would
    // otherwise hold the start for good, and nobody would be told.
    if (!m_finished && m_step == kNone) {
        m_step = kExchange;
        m_timer.Start(kExchangeMs);
    }
}

void CInstInit5130::OnFailed(CCommPhysicalTCP* layer, int reason)
{
    if (m_finished) {
        // The link broke after the hand-over: from the timer, outside the
        // layer's own callback.
        m_step = kLinkGaveUp;
        m_timer.Start(kDeferMs);
        return;
    }
    if (layer)
        layer->DetachNotify();
    if (reason == CCommPhysicalTCP::kFailBadAddress) {
        // No network fault: the address itself cannot be used. Say where it
        // is set and what it says, so that it can be put right there.
        CStr address;
        if (m_config)
            m_config->ReadUnitSetting("TCPAddr", address, CStr(u"0.0.0.0"));
        const CStr section = m_config ? m_config->GetSectionName() : CStr();
        CUserMessage::PostNotice(
            (FormatFromResource(kTextBadAddress) % GetUnitName() % address % section % os::GetSettingsFile().Path())
                .Str(),
            1);
    } else {
        // A network fault: the address it happened at tells a cable or a
        // switched-off analyzer from a unit set to the wrong address.
        const auto* tcp = layer ? layer : dynamic_cast<const CCommPhysicalTCP*>(m_physical.get());
        const CStr address = tcp ? tcp->GetAddress() : CStr(u"0.0.0.0");
        const int port = tcp ? tcp->GetPort() : 0;
        // With the cause the layer saw (refused, no connection in time), which
        // tells an analyzer that is off from one that turns the program away.
        const CStr cause = tcp ? tcp->GetBreakCause() : CStr();
        CUserMessage::PostNotice(
            cause.IsEmpty()
                ? (FormatFromResource(kTextConnectFailed) % GetUnitName() % address % port).Str()
                : (FormatFromResource(kTextConnectFailedCause) % GetUnitName() % address % port % cause).Str(),
            1);
    }
    OnStartupFailed();
}

void CInstInit5130::NoticeNoAnalyzerAtAddress()
{
    // Nothing answered at the address: the user is told which address and
    // where it is set, instead of only that the unit was shut down. Once
    // while the notice stands: a unit started again by hand adds none.
    const auto* tcp = dynamic_cast<const CCommPhysicalTCP*>(m_physical.get());
    if (!tcp)
        return;
    const CStr section = m_config ? m_config->GetSectionName() : CStr();
    CUserMessage::PostNoticeOnce((FormatFromResource(kTextNoAnalyzerAtAddress) % GetUnitName() % tcp->GetAddress() %
                                  tcp->GetPort() % (kConnectMs / 1000) % section % os::GetSettingsFile().Path())
                                     .Str(),
                                 1);
}

void CInstInit5130::NoticeNoAnswer()
{
    // A unit on the network took the connection: the analyzer is there but
    // did not answer, which the user is to be told apart from an analyzer
    // that is not reached at all.
    const auto* tcp = dynamic_cast<const CCommPhysicalTCP*>(m_physical.get());
    if (!tcp) {
        ShowNotice(kTextNoAnswer);
        return;
    }
    CUserMessage::PostNotice((FormatFromResource(kTextConnectedNoAnswer) % GetUnitName() % tcp->GetAddress() %
                              tcp->GetPort() % (kExchangeMs / 1000))
                                 .Str(),
                             1);
}

void CInstInit5130::OnStartupDone(bool success)
{
    m_step = kNone;
    m_timer.Stop();
    if (!success) {
        OnStartupFailed();
        return;
    }
    m_initChannel.reset();
    m_initChannel = std::make_unique<CInstInitInit5130>(*m_link, this, m_config);
    m_initChannel->SendMessage0();
    m_step = kExchange;
    m_timer.Start(kExchangeMs);
}

void CInstInit5130::OnStartupFailed()
{
    ShowNotice(kTextStartupFailed);
    m_step = kFailing;
    m_timer.Start(kDeferMs);
}

void CInstInit5130::Abandon()
{
    if (m_finished)
        return;
    m_step = kFailing;
    m_timer.Start(kDeferMs);
}

bool CInstInit5130::OnLinkTrouble(int count)
{
    if (count < kLinkTroubleLimit)
        return false;
    // Not inside the data link's callback: the link belongs to this object.
    m_step = kLinkGaveUp;
    m_timer.Start(kDeferMs);
    return false;
}

void CInstInit5130::OnTimeOut()
{
    // A modal box or dialog waits for an answer: whatever opened it (a
    // part of the unit asking at its build, the start-up's update question)
    // goes on with the unit's objects when it returns, so the unit is not
    // ended under it. The step acts once the box has closed.
    if (m_step != kNone && GetInstrumentShell().IsModalOpen()) {
        m_timer.Start(kModalWaitMs);
        return;
    }
    switch (m_step) {
    case kConnecting:
        // Said at the unit's first start; its retries stay as quiet as
        // before, so that an analyzer left switched off does not bring the
        // notice back every minute.
        if (!m_automatic)
            NoticeNoAnalyzerAtAddress();
        AbandonWithRetry();
        return;
    case kLinkGaveUp: AbandonWithRetry(); return;
    case kExchange: NoticeNoAnswer(); [[fallthrough]];
    case kFailing:
        if (m_automatic) {
            AbandonWithRetry();
        } else {
            StartNextLater();
            CInstrumentSystem5130* system = m_system;
            m_system = nullptr;
            if (system)
                system->Shutdown(false, false); // deletes this object with the system
            else
                delete this;
        }
        return;
    default:
        return;
    }
}

void CInstInit5130::AbandonWithRetry()
{
    // The next queued unit is not held up behind this one, and this unit's
    // retry is not stuck behind a start chain that never ends.
    StartNextLater();
    if (m_automatic) {
        if (m_system)
            m_system->DeleteDiagnosticData();
        RetryLater(m_unit);
    }
    CInstrumentSystem5130* system = m_system;
    m_system = nullptr;
    // The link gave up on a unit that ran: the unit is lost, and its
    // windows tell what their runs keep.
    const bool ran = m_step == kLinkGaveUp && m_instrument && system && system->GetInstrument();
    if (ran)
        system->ShutdownLost(m_automatic); // deletes this object with the system
    else if (system)
        system->Shutdown(false, !m_automatic); // deletes this object with the system
    else
        delete this;
}

void CInstInit5130::OnInitComplete()
{
    // The instrument's parts and the log's first entry write the unit's
    // settings key by key: the settings file is replaced once for them.
    os::CSettingsSaveBatch settings;
    m_instrument = std::make_unique<CInstrument>(*m_link, m_config);
    m_statusWatcher = std::make_unique<CInstInitStatus>(*m_instrument, this);
    if (m_system) {
        // Filed under calibration: the start is when the unit's calibration
        // set is compared with the analyzer's and sent, and a log read by
        // category keeps finding starts where earlier logs hold them.
        if (auto log = m_system->GetEventLog())
            log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(),
                         (FormatFromResource(kTextUnitStarted) % GetUnitName()).Str(), 0);
    }
}

void CInstInit5130::OnChannelsReady()
{
    // Every channel answered: the exchange is over and its time-out with
    // it. The unit is built from the event loop as soon as the channel's
    // call has returned, not inside it: a part that asks the user runs a
    // box with its own loop, in which the analyzer goes on sending and the
    // unit may go, channels and all.
    m_step = kBuilding;
    m_timer.Stop();
    os::PostWhileAlive(GetAliveToken(), [this] {
        if (m_step == kBuilding)
            BuildUnit();
    });
}

void CInstInit5130::BuildUnit()
{
    m_step = kNone;
    m_timer.Stop();
    // The watcher has done its work: it leaves the channels now, while the
    // instrument it watched is still there (the system takes the instrument
    // and may go with it during the build).
    m_statusWatcher.reset();
    const std::weak_ptr<CCommInstInitBase*> alive = GetAliveToken();
    // Each window of the unit saves its placement as it is made: the
    // settings file is replaced once for all of them (the batch is the
    // file's, so it may end after this object went with the unit).
    os::CSettingsSaveBatch settings;
    if (m_system)
        m_system->BuildComponents(std::move(m_instrument));
    // The unit may have gone during the build (with this object): nothing
    // of it is touched then.
    if (!os::IsAlive(alive) || !m_system)
        return;
    Finish();
}

void CInstInit5130::Finish()
{
    m_step = kNone;
    m_timer.Stop();
    m_statusWatcher.reset();
    CInitStartupType& analyzers = CInitStartupType::Get(0);
    analyzers.AddSystem(m_unit - 1, m_system, analyzers.GetMenuResourceBase());
    m_finished = true;
    NoteStartEnded(m_unit, true);
    CloseProgressDialog();
    StartNextLater();
}

void CInstInit5130::ScheduleRetry()
{
    if (m_system)
        m_system->DeleteDiagnosticData();
    RetryLater(m_unit);
}

void CInstInit5130::WriteBoardReport(std::u16string& text) const
{
    if (m_startup)
        m_startup->WriteBoardReport(text);
}

void CInstInit5130::ShutdownUnfinished()
{
    const std::set<CInstInit5130*> copy = Live();
    for (CInstInit5130* init : copy) {
        if (!Live().count(init) || init->m_finished)
            continue;
        CInstrumentSystem5130* system = init->m_system;
        init->m_system = nullptr;
        if (system)
            system->Shutdown(false, false);
        else
            delete init;
    }
}

int CInstInit5130::CountLive()
{
    return static_cast<int>(Live().size());
}

bool CInstInit5130::IsStarting(std::uint16_t unit)
{
    for (const CInstInit5130* init : Live())
        if (init->m_unit == unit && !init->m_finished)
            return true;
    for (const auto& pending : GetPendingUnits())
        if (pending.first == unit)
            return true;
    return IsRetryWaiting(unit);
}

bool CInstInit5130::HasStartFailed(std::uint16_t unit)
{
    return DidLastStartFail(unit) && !IsStarting(unit);
}
