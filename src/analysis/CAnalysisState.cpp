#include "analysis/CAnalysisState.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/PointCountText.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/SAnalysisRequest.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CHeldFileReports.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CDiagData5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CManualNotify.h"
#include "link/OperationRecord.h"
#include "platform/os/Clock.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t kReviewVersion = 1;

CTimeStamp Now()
{
    CTimeStamp t;
    t.SetFromTime64(os::GetClock().NowUnix());
    return t;
}

// Po points are stored in the measured-Psat list when Po is calculated
// from a Psat gas whose temperature is calculated from Po.
bool UsesPsatList(const CGasAdsAnalysisCond& c)
{
    const PoAndTDC::SPair inUse = c.PoPairInUse();
    return inUse.poType == PoCalculateFromPsat && inUse.temperatureType == TempCalculatedFromPo;
}

std::uint16_t Minutes(std::int64_t v)
{
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65535));
}

// Every running state of the program, for IsFileInRun.
std::vector<const CAnalysisState*>& LiveStates()
{
    static std::vector<const CAnalysisState*> states;
    return states;
}

} // namespace

// Tells the state each manual-control action the unit's manual channel sends.
class CAnalysisState::CManualObserver : public CManualNotify {
public:
    CManualObserver(CCommManual* channel, CAnalysisState& state) : CManualNotify(channel), m_state(state) {}
    void OnManualAction(const CStr& text) override { m_state.OnManualAction(text); }

private:
    CAnalysisState& m_state;
};

class CAnalysisState::CObserver : public CCommOperationNotify {
public:
    CObserver(CCommOperation* channel, CAnalysisState& state) : CCommOperationNotify(channel), m_state(state) {}
    void OnPortCounts(int port, std::uint16_t records, std::uint16_t ads, std::uint16_t po, std::uint16_t stamp) override
    {
        m_state.OnPortCounts(port, records, ads, po, stamp);
    }
    void OnPortRunState(int port, std::int8_t kind, bool suspended) override
    {
        m_state.OnPortProgress(port, kind, suspended);
    }
    void OnPortPo(int port, float value, std::uint16_t stamp) override { m_state.OnPoOverSample(port, value, stamp); }
    void OnPortFreeSpaceA(int port, float value, std::uint16_t stamp) override
    {
        m_state.OnFreeSpace(port, value, stamp, true);
    }
    void OnPortFreeSpaceB(int port, float value, std::uint16_t stamp) override
    {
        m_state.OnFreeSpace(port, value, stamp, false);
    }
    void OnDataRecord(int port, int index, const SDataRecord& record) override
    {
        m_state.OnDataRecord(port, index, record);
    }
    void OnDataTable(const SDataTable& table) override { m_state.OnDataTable(table); }
    void OnPoValue(int port, int index, const SPoValue& value) override { m_state.OnPoValue(port, index, value); }
    void OnPoTable(const SPoTable& table) override { m_state.OnPoTable(table); }
    void OnPortPrompt(int port, bool flag, std::uint8_t count, const std::uint8_t* ports) override
    {
        m_state.OnSealPromptRequest(port, flag, count, ports);
    }
    // A resume before the channel had any status waits for the first one.
    void OnStatusComplete() override
    {
        if (GetChannel() && GetChannel()->HasStatus())
            m_state.m_resuming = false;
        m_state.OnStatusComplete();
    }

private:
    CAnalysisState& m_state;
};

CAnalysisState::CAnalysisState(IAnalysisStateOwner& owner, std::shared_ptr<CGasAnalysisSamplesData> samples,
                               CInstrument* instrument, CInstrumentEventLog* eventLog, std::uint16_t startMode)
    : m_owner(owner),
      m_samples(std::move(samples)),
      m_instrument(instrument),
      m_eventLog(eventLog),
      m_startMode(startMode),
      m_portCount(instrument && instrument->GetConfig() ? instrument->GetConfig()->GetNumPorts() : 0)
{
    m_savedStatus.fill(kNoStatus);
    m_portCount = std::clamp(m_portCount, 0, 6);
    m_observer = std::make_unique<CObserver>(instrument ? instrument->GetOperation() : nullptr, *this);
    m_manual = std::make_unique<CManualObserver>(instrument ? instrument->GetManual() : nullptr, *this);
    m_replyTimer.SetHandler(this);
    if (CCommOperation* channel = Channel())
        m_resetsAtStatus = channel->GetLink().GetResetCount();
    LiveStates().push_back(this);
}

CAnalysisState::~CAnalysisState()
{
    std::erase(LiveStates(), this);
    // A last attempt for points the file has not taken yet.
    if (m_unsaved != 0 && m_samples)
        OnTimer(0);
    m_saveRetry.Stop();
    m_replyTimer.Stop();
    m_replyTimer.SetHandler(nullptr);
    m_observer.reset();
    m_manual.reset();
    if (m_samples) {
        for (int p = 0; p < m_portCount; ++p)
            if (m_samples->HasSample(static_cast<std::uint32_t>(p)))
                DropScriptLog(p);
        m_samples->ReleaseAllSamples();
    }
}

CCommOperation* CAnalysisState::Channel() const
{
    return m_instrument ? m_instrument->GetOperation() : nullptr;
}

CInstConfig5130* CAnalysisState::Config() const
{
    return m_instrument ? m_instrument->GetConfig().get() : nullptr;
}

std::uint16_t CAnalysisState::GetPortValue(int port) const
{
    return m_samples ? m_samples->GetPortValue(static_cast<std::uint32_t>(port)) : 0;
}

void CAnalysisState::SetPortValue(int port, std::uint16_t value)
{
    if (!m_samples)
        return;
    const auto up = static_cast<std::uint32_t>(port);
    m_samples->SetPortValue(up, value);
    if (port < 0 || port >= static_cast<int>(m_runLocks.size()))
        return;
    // The run's mark for other instances: held from the start until the
    // port finishes.
    CSampleRunLock& lock = m_runLocks[static_cast<std::size_t>(port)];
    const std::string file = m_samples->GetPortFile(up).GetFullPath().ToUtf8();
    if (value == kFinished || file.empty())
        lock.Release();
    else if (lock.GetSamplePath() != file)
        lock.Hold(file);
}

CStr CAnalysisState::HoldRunLocks()
{
    for (int p = 0; p < static_cast<int>(m_samples->GetPortCount()) && p < static_cast<int>(m_runLocks.size()); ++p) {
        const CFileSpec& file = m_samples->GetPortFile(static_cast<std::uint32_t>(p));
        const std::string path = file.GetFullPath().ToUtf8();
        CSampleRunLock& lock = m_runLocks[static_cast<std::size_t>(p)];
        if (!m_samples->HasSample(static_cast<std::uint32_t>(p)) || path.empty() || lock.GetSamplePath() == path)
            continue;
        int error = 0;
        if (lock.Hold(path, &error))
            continue;
        for (CSampleRunLock& held : m_runLocks)
            held.Release();
        if (error == EWOULDBLOCK)
            return BeingAnalysedElsewhereText(file);
        return (FormatFromResource(kTextRunMarkFailed) % file.GetFullPath() %
                CStr::FromUtf8(CSampleRunLock::LockPathOf(path)) % CStr::FromUtf8(std::strerror(error)))
            .Str();
    }
    return CStr();
}

void CAnalysisState::SaveSample(CGasAdsSample& sample, bool commit)
{
    // The data file's own report of a failure (a box) is held: the run says
    // in its words what became of the points, and a box must not open from
    // within the link's handler of a data record.
    CHeldFileReports layerReports;
    const bool saved = sample.SaveAs(CFileSpec()) && (!commit || sample.FlushFile());
    int port = -1;
    for (int p = 0; p < m_portCount && port < 0; ++p)
        if (m_samples->GetGasSample(static_cast<std::uint32_t>(p)).get() == &sample)
            port = p;
    if (port < 0)
        return; // not a port's: a failure's report is shown as the holder goes
    const std::uint32_t bit = 1u << static_cast<unsigned>(port);
    CGasAdsCollectedData* data = AnalysisCollectedOf(sample);
    const int points = data ? data->GetPressureTable().GetCount() : 0;
    if (saved) {
        if ((m_unsaved & bit) == 0)
            return;
        m_unsaved &= ~bit;
        TellSaveOutcome(true, sample, port, points);
        return;
    }
    layerReports.Log();
    // The points stay in this state's copy and on the analyzer; the file is
    // written again on a timer (and with every later point) until it takes
    // them. The user is told once, until a save succeeds again, that the
    // file does not hold them yet.
    if (!m_saveRetry.IsActive())
        m_saveRetry.Start(kSaveRetryMs);
    if ((m_unsaved & bit) != 0)
        return;
    m_unsaved |= bit;
    TellSaveOutcome(false, sample, port, points);
}

void CAnalysisState::TellSaveOutcome(bool saved, const CGasAdsSample& sample, int port, int points)
{
    const CStr text = (FormatFromResource(PointCountText(saved ? kTextWrittenAgain : kTextNotWritten, points)) %
                       sample.GetFileSpec().GetFullPath() % (port + 1) % points)
                          .Str();
    // A failure is a notice the user sees; the file taking the points again
    // is only logged.
    if (saved)
        CUserMessage::LogText(text);
    else
        CUserMessage::PostNotice(text);
    if (m_eventLog)
        m_eventLog->LogInstrumentEvent(Now(), text);
}

void CAnalysisState::OnTimer(int)
{
    for (int p = 0; p < m_portCount; ++p)
        if ((m_unsaved >> p) & 1u) {
            if (auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p)))
                SaveSample(*sample);
            else
                m_unsaved &= ~(1u << p);
        }
}

void CAnalysisState::Announce(int port, bool update)
{
    CCommOperation* channel = Channel();
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (!channel || !sample)
        return;
    const CStr name = sample->GetFileSpec().GetBaseName();
    const CStr description = sample->GetInfo() ? sample->GetInfo()->GetDescription() : CStr();
    const CGasAdsAnalysisCond* c = AnalysisConditionsOf(*sample);
    const std::uint8_t absolute = c && c->absolutePressure != 0 ? 1 : 0;
    if (update)
        channel->UpdatePortSample(port, name, description, absolute);
    else
        channel->SetPortSample(port, name, description, absolute);
}

std::vector<int> CAnalysisState::CheckRequestGases(std::uint8_t port) const
{
    std::vector<int> failures;
    auto sample = m_samples->GetGasSample(port);
    const CInstConfig5130* config = Config();
    CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
    if (!c || !config)
        return failures;
    if (!config->IsKnownGas(c->analysisAdsorptive.GetAdsorptiveName()))
        failures.push_back(kTextUnknownGas);
    if ((c->backfill.backfill != 0 || c->backfill.terminationBackfill != 0) && !config->IsKnownGas(c->backfill.gasName))
        failures.push_back(kTextUnknownBackfill);
    if ((c->freeSpace.TypeInUse() == FreeSpaceMeasured || c->freeSpace.TypeInUse() == FreeSpaceMeasuredPreset) &&
        !config->IsKnownGas(CStr(u"He")))
        failures.push_back(kTextNoHelium);
    return failures;
}

std::vector<std::uint8_t> CAnalysisState::BuildAnalysisRequest(std::uint8_t port)
{
    NAnalysisRequest::SRequestInputs in;
    auto sample = m_samples->GetGasSample(port);
    CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
    if (!c)
        return NAnalysisRequest::BuildAnalysisRequest(in);
    CInstConfig5130* config = Config();
    // The first analysis sets the analysis gas from its sample.
    if (config && config->GetAnalysisGas().IsEmpty()) {
        CStr ignored;
        m_owner.CheckSampleGases(*sample, ignored);
    }
    // The points are marked as collected in absolute-pressure mode, so the
    // collected Po editor later offers only the entered kinds of Po.
    if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample))
        data->GetPressureTable().Rows().SetAbsoluteCollection(c->absolutePressure != 0);
    in.conditions = c;
    in.adsorptive = &c->analysisAdsorptive;
    in.config = config;
    if (const CGasAdsSmpInfo* info = sample->GetInfo()) {
        in.mass = info->GetMass();
        in.density = info->GetDensity();
        in.blankAmbient = info->GetBlankAmbientFreeSpace();
        in.blankAnalysis = info->GetBlankAnalysisFreeSpace();
    }
    in.port = port;
    in.startMode = m_startMode;
    m_samples->GetExcludedRun(port, in.excludedFirst, in.excludedCount);
    return NAnalysisRequest::BuildAnalysisRequest(in);
}

CStr CAnalysisState::GasRefusalText(int port) const
{
    CStr text;
    for (int t : CheckRequestGases(static_cast<std::uint8_t>(port)))
        text += (FormatFromResource(t) % (port + 1)).Str() + u"\r\n";
    return text;
}

bool CAnalysisState::SendRequest(int port)
{
    if (const CStr refused = GasRefusalText(port); !refused.IsEmpty()) {
        CUserMessage::PostNotice(refused);
        return false;
    }
    const std::vector<std::uint8_t> block = BuildAnalysisRequest(static_cast<std::uint8_t>(port));
    if (CCommOperation* channel = Channel())
        channel->SendAnalysisRequest(block.data());
    return true;
}

void CAnalysisState::OnManualAction(const CStr& text)
{
    const CTimeStamp t = Now();
    for (int p = 0; p < m_portCount; ++p)
        if (auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p))) {
            sample->AddLogEntry(t, text);
            SaveSample(*sample, false);
        }
}

void CAnalysisState::LogToSample(int port, int text)
{
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (!sample)
        return;
    sample->AddLogEntry(Now(), (FormatFromResource(text) % (port + 1)).Str());
    SaveSample(*sample);
}

void CAnalysisState::FollowScriptLog(int port)
{
    CCommOperation* channel = Channel();
    if (!channel)
        return;
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (sample && sample->GetSampleLog() && GetPortValue(port) != kFinished)
        channel->SetAnalysisLogTarget(port, port, sample->GetSampleLog());
    else
        channel->ClearAnalysisLogTarget(port);
}

void CAnalysisState::DropScriptLog(int port)
{
    if (CCommOperation* channel = Channel())
        channel->ClearAnalysisLogTarget(port);
}

bool CAnalysisState::Start()
{
    if (CCommOperation* channel = Channel())
        m_resetsAtStatus = channel->GetLink().GetResetCount();
    // The remembered files first: a port whose file fails to load forgets it.
    std::vector<CFileSpec> files;
    for (std::uint32_t p = 0; p < m_samples->GetPortCount(); ++p)
        files.push_back(m_samples->GetPortFile(p));
    m_samples->ReleaseAllSamples();
    // A file that fails to load is told below, once, with what it means for
    // the start.
    m_samples->ReloadAllSamples(accessvalue::kAnalysis, false);
    // Every port with a remembered file must have loaded before anything
    // changes: a port that fails ends the start with nothing sent.
    for (int p = 0; p < static_cast<int>(m_samples->GetPortCount()); ++p) {
        const CFileSpec& file = files[static_cast<std::size_t>(p)];
        if (!m_samples->HasSample(static_cast<std::uint32_t>(p)) && !file.GetFullPath().IsEmpty()) {
            CUserMessage::PostNotice((FormatFromResource(kTextFileGone) % file.GetFullPath()).Str());
            m_owner.PostTransition(0);
            return false;
        }
    }
    // So must every port's gases: the request a refused port could not send
    // would otherwise leave it "started" with its collected data erased.
    CStr refused;
    for (int p = 0; p < static_cast<int>(m_samples->GetPortCount()) && p < 6; ++p)
        refused += GasRefusalText(p);
    if (!refused.IsEmpty()) {
        CUserMessage::PostNotice(refused);
        m_owner.PostTransition(0);
        return false;
    }
    // And every port's run mark, which other instances of the program test:
    // a run they cannot see would be taken by them as one that ended.
    if (const CStr unmarked = HoldRunLocks(); !unmarked.IsEmpty()) {
        CUserMessage::PostNotice(unmarked);
        m_owner.PostTransition(0);
        return false;
    }
    m_owner.SaveState();
    m_cancelled = 0;
    m_stopped = 0;
    m_lost = 0;
    std::array<std::uint8_t, 6> flags{};
    int startPort = 6;
    CInstConfig5130* config = Config();
    const double fsFactor = CGasAdsCollectedData::DefaultFreeSpaceFactor();
    for (int p = 0; p < static_cast<int>(m_samples->GetPortCount()) && p < 6; ++p) {
        const auto up = static_cast<std::size_t>(p);
        m_savedStatus[up] = kNoStatus;
        m_dataCount[up] = m_adsCount[up] = m_poCount[up] = m_lastPoStamp[up] = 0;
        SetPortValue(p, kStarted);
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        if (!sample)
            continue;
        CGasAdsAnalysisCond* c = AnalysisConditionsOf(*sample);
        CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
        if (!c || !data)
            continue;
        Announce(p, false);
        m_savedStatus[up] = sample->GetStatus();
        sample->SetStatus(kStatusAnalysing);

        const CStr path = sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath);
        const CStr serialText = (FormatFromResource(kTextSerial) % (config ? config->GetSerial() : CStr())).Str();
        // Under secure accounts the collected data names who ran it.
        const bool secure = IsOptionKeySet(CAnalysisWizard::kSecureAccountsSwitch);
        const CStr signedIn = secure ? GetConfirmLoggedInUser().SignedInUserText() : CStr();
        if (secure)
            data->SetAnalyst(signedIn);
        const CStr user = data->GetAnalyst();
        const CStr startText = user.IsEmpty()
                                   ? (FormatFromResource(kTextStart) % serialText % path % (p + 1)).Str()
                                   : (FormatFromResource(kTextStartUser) % user % serialText % path % (p + 1)).Str();

        const CTimeStamp t = Now();
        data->SetDefaults();
        if (secure)
            data->SetAnalyst(signedIn);
        data->SetStartTime(os::GetClock().NowUnix());
        data->SetEndTime(0);
        if (config) {
            // The program that measured the points; the model identification
            // (reports' identification line, the export's model id) is the
            // sample file's group, as a sample not yet analysed shows it,
            // not the program's name.
            data->SetProgramName(config->GetApplicationName());
            data->SetModelId(GetSampleFileGroupName(*sample));
            data->SetInstrumentType(static_cast<std::uint8_t>(config->GetInstrumentTypeCode()));
            data->SetInstrumentNumber(config->GetUnitNumber());
            data->SetSerialNumber(config->GetSerial());
        }
        data->SetAnalysisPort(static_cast<std::uint16_t>(p + 1));
        data->SetFreeSpaceFactor(fsFactor);
        CAdsorptiveDataSubset& a = c->analysisAdsorptive;
        data->ApplyAnalysisSettings(c->poAndT, c->PoPairInUse(), &c->psatAdsorptive, c->freeSpace.TypeInUse(),
                                    c->freeSpace.GetAnalysisFreeSpace().GetValue(),
                                    c->freeSpace.GetAmbientFreeSpace().GetValue(), a.UsesNonIdealityFactor(),
                                    a.GetNonIdealityFactor(), a.GetFpiFileName(), a.GetCompressibilityData(), 0.0);
        SaveSample(*sample);
        sample->AddLogEntry(t, startText);
        SaveSample(*sample);
        FollowScriptLog(p);
        if (m_eventLog)
            m_eventLog->LogInstrumentEvent(t, startText);
        if (CCommOperation* channel = Channel())
            channel->FireItem(oprec::kItemMarked + p);
        if (!SendRequest(p))
            continue;
        if (CDiagData5130* diag = Diagnostics())
            diag->CountAnalysisStarted();
        if (m_startMode == 0)
            startPort = p;
        else
            flags[up] = 1;
    }
    m_owner.SaveState();
    m_running = true;
    m_manual->Attach();
    m_observer->Attach();
    if (CCommOperation* channel = Channel()) {
        switch (m_startMode) {
        case 0: channel->SendStartPort(startPort); break;
        case 1:
        case 3: channel->SendStartPortsA(flags.data()); break;
        case 2: channel->SendStartPortsB(flags.data()); break;
        default: break;
        }
    }
    return true;
}

void CAnalysisState::Stop(bool finishOutput)
{
    m_running = false;
    m_replyTimer.Stop();
    m_owner.ClosePortCommandPrompt();
    if (m_sealPromptOpen) {
        m_sealPromptOpen = false;
        m_owner.CloseSealPrompt();
    }
    m_observer->Detach();
    m_manual->Detach();
    if (CCommOperation* channel = Channel())
        for (int p = 0; p < m_portCount; ++p)
            if (m_samples->HasSample(static_cast<std::uint32_t>(p)))
                channel->SetPortSample(p, CStr(), CStr(), 0);
    for (int p = 0; p < m_portCount; ++p)
        if (m_samples->HasSample(static_cast<std::uint32_t>(p)))
            DropScriptLog(p);
    if (finishOutput)
        for (int p = 0; p < m_portCount; ++p)
            if (auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p)))
                m_owner.FinishSampleOutput(sample);
    m_samples->ReleaseAllSamples();
}

bool CAnalysisState::Resume()
{
    m_samples->ReleaseAllSamples();
    if (!m_samples->ReloadAllSamples(accessvalue::kAnalysis))
        return false;
    m_resuming = true;
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        if (!sample)
            continue;
        CStr ignored;
        m_owner.CheckSampleGases(*sample, ignored);
        Announce(p, false);
        FollowScriptLog(p);
    }
    m_running = true;
    m_manual->Attach();
    // Attaching replays every status item: the state catches up at once.
    // A channel without a status yet (the program has just connected)
    // replays nothing worth reading: the first status completes the resume.
    m_observer->Attach();
    if (Channel() && Channel()->HasStatus())
        m_resuming = false;
    return true;
}

void CAnalysisState::Save(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, kReviewVersion);
    for (const auto* a : {&m_savedStatus, &m_dataCount, &m_adsCount, &m_poCount, &m_lastPoStamp})
        for (std::uint16_t v : *a)
            bin::Write<std::uint16_t>(os, v);
    for (int p = 0; p < 6; ++p)
        bin::Write<std::uint16_t>(os, p < static_cast<int>(m_samples->GetPortCount()) ? GetPortValue(p) : 0);
    bin::Write<std::uint32_t>(os, m_cancelled);
    bin::Write<std::uint32_t>(os, m_stopped);
    bin::Write<std::uint32_t>(os, m_lost);
}

bool CAnalysisState::Load(std::istream& is)
{
    std::uint16_t version = 0;
    if (!bin::ReadInto(is, version) || version != kReviewVersion) {
        is.setstate(std::ios::badbit);
        return false;
    }
    for (auto* a : {&m_savedStatus, &m_dataCount, &m_adsCount, &m_poCount, &m_lastPoStamp})
        for (std::uint16_t& v : *a)
            if (!bin::ReadInto(is, v))
                return false;
    for (int p = 0; p < 6; ++p) {
        std::uint16_t v = 0;
        if (!bin::ReadInto(is, v))
            return false;
        if (p < static_cast<int>(m_samples->GetPortCount()))
            SetPortValue(p, v);
    }
    // The cancelled, stopped and lost ports; a record of an earlier program
    // ends before them.
    const std::uint32_t ports = (1u << m_portCount) - 1u;
    std::uint32_t cancelled = 0;
    std::uint32_t stopped = 0;
    std::uint32_t lost = 0;
    m_cancelled = bin::ReadInto(is, cancelled) ? cancelled & ports : 0;
    m_stopped = bin::ReadInto(is, stopped) ? stopped & ports : 0;
    m_lost = bin::ReadInto(is, lost) ? lost & ports : 0;
    return true;
}

// ---- following the analyzer ----------------------------------------------

bool CAnalysisState::Ignored(int port) const
{
    // An image before the analyzer's first status holds nothing real.
    if (!Channel() || !Channel()->HasStatus())
        return true;
    return port < 0 || port >= m_portCount || !m_samples->HasSample(static_cast<std::uint32_t>(port)) ||
           GetPortValue(port) == kFinished;
}

void CAnalysisState::OnPortCounts(int port, std::uint16_t records, std::uint16_t adsorption, std::uint16_t poCount,
                                  std::uint16_t stamp)
{
    if (Ignored(port))
        return;
    const auto p = static_cast<std::size_t>(port);
    m_dataCount[p] = records;
    m_adsCount[p] = adsorption;
    m_poCount[p] = poCount;
    m_lastPoStamp[p] = stamp;
    m_owner.SaveState();
    RequestMissingData();
}

void CAnalysisState::RequestMissingData()
{
    if (m_pending)
        return;
    CCommOperation* channel = Channel();
    if (!channel)
        return;
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        const std::uint16_t value = GetPortValue(p);
        if (!sample || value == kStarted || value == kFinished)
            continue;
        CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
        CGasAdsAnalysisCond* c = AnalysisConditionsOf(*sample);
        if (!data || !c)
            continue;
        const auto up = static_cast<std::size_t>(p);
        const PoTable& list = UsesPsatList(*c) ? data->GetPoAndT().psatPoPoints : data->GetPoAndT().measuredPoPoints;
        const int hostPo = list.GetCount();
        const std::uint16_t hostStamp = list.GetCount() ? list[list.GetCount() - 1].GetMinutes() : 0;
        const int n = m_poCount[up];
        auto pend = [this, p]() {
            m_pending = true;
            m_pendingPort = p;
            m_replyTimer.Start(kReplyTimeoutMs);
        };
        if (n > hostPo + 1 || (n == hostPo && n > 0 && m_lastPoStamp[up] != hostStamp)) {
            pend();
            channel->RequestPoTable(p, m_observer.get());
            return;
        }
        if (n == hostPo + 1) {
            pend();
            channel->RequestPoValue(p, n - 1, m_observer.get());
            return;
        }
        const int d = m_dataCount[up];
        const int e = data->GetPressureTable().GetCount();
        if (d > e + 1) {
            pend();
            channel->RequestDataTable(p, m_observer.get());
            return;
        }
        if (d == e + 1) {
            pend();
            channel->RequestDataRecord(p, d - 1, m_observer.get());
            return;
        }
        if (value == kEnded3 || value == kEnded4) {
            FinishPort(p);
            channel->SendDataComplete(p);
            return;
        }
    }
}

void CAnalysisState::ReplyArrived(int port)
{
    // Any reply to the port asked clears the pending flag, stored or not.
    if (m_pending && port == m_pendingPort) {
        m_pending = false;
        m_pendingPort = -1;
        m_replyTimer.Stop();
    }
}

void CAnalysisState::OnTimeOut()
{
    // The reply was lost (a link reset): ask again.
    m_pending = false;
    m_pendingPort = -1;
    RequestMissingData();
}

void CAnalysisState::OnStatusComplete()
{
    CCommOperation* channel = Channel();
    if (!channel || !channel->IsStatusCurrent())
        return;
    const bool cameBack = channel->GetLink().GetResetCount() != m_resetsAtStatus;
    m_resetsAtStatus = channel->GetLink().GetResetCount();
    // A port still waiting for its start that the first status after the
    // link came back shows idle never got the start: the link drops a
    // command it had not delivered when it resets, and sends only data
    // requests again. Asked here, not where a port's run state changes: the
    // port was idle before the start too, so its state did not change.
    // Waiting would show the port "started" for ever.
    if (cameBack && m_running) {
        bool failed = false;
        for (int port = 0; port < m_portCount; ++port) {
            if (Ignored(port) || GetPortValue(port) != kStarted ||
                channel->GetStatusImage()[oprec::Counters(port) + oprec::kCRunState] != 0)
                continue;
            FailStart(port);
            failed = true;
        }
        if (failed) {
            if (AllSampledFinished())
                m_owner.PostTransition(1);
            m_owner.SaveState();
        }
    }
    if (m_awaitingStatus) {
        m_awaitingStatus = false;
        RequestMissingData();
    }
}

void CAnalysisState::OnDataRecord(int port, int index, const SDataRecord& record)
{
    ReplyArrived(port);
    if (!Ignored(port) && !Channel()->HoldsRecord(port, index)) {
        // The analyzer that answered may not be the one that measured: the
        // link was reset since the last status (an analyzer that restarted
        // answers an empty record), or the status no longer shows the point.
        // Stored, such a record would be a point of zeros; the next status
        // tells whether to ask again or to end the run.
        m_awaitingStatus = true;
        return;
    }
    if (!Ignored(port) && index >= 0 && index < oprec::kMaxRecords) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
        if (CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr) {
            data->SuspendNotifications();
            data->SetPoint(static_cast<std::uint16_t>(index), record.pressure, record.quantity, Minutes(record.elapsed),
                           index < m_adsCount[static_cast<std::size_t>(port)]);
            data->Recalculate();
            data->ResumeNotifications();
            SaveSample(*sample);
            m_owner.OnPortPointsStored(port);
        }
    }
    RequestMissingData();
}

void CAnalysisState::OnDataTable(const SDataTable& table)
{
    const int port = table.port;
    ReplyArrived(port);
    if (Ignored(port)) {
        RequestMissingData();
        return;
    }
    // The rule of a single record, for each record of the table: only one
    // the current status counts is stored (an analyzer that restarted
    // answers a table of zeros, as it answers a record of zeros). What is
    // left out is asked for again once a status shows it.
    const int count = static_cast<int>(table.records.size());
    int held = 0;
    while (held < count && Channel()->HoldsRecord(port, held))
        ++held;
    if (held < count || count == 0)
        m_awaitingStatus = true;
    if (held == 0)
        return;
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr) {
        data->SuspendNotifications();
        for (int i = 0; i < held; ++i) {
            const SDataRecord& r = table.records[static_cast<std::size_t>(i)];
            data->SetPoint(static_cast<std::uint16_t>(i), r.pressure, r.quantity, Minutes(r.elapsed),
                           i < table.adsorptionCount);
        }
        data->Recalculate();
        data->ResumeNotifications();
        SaveSample(*sample);
        m_owner.OnPortPointsStored(port);
    }
    RequestMissingData();
}

CDiagData5130* CAnalysisState::Diagnostics() const
{
    return m_instrument ? m_instrument->GetDiagData().get() : nullptr;
}

bool CAnalysisState::IsNewNitrogenPo(CGasAdsSample& sample, int index)
{
    // A Po measured at every point (or measured and adjusted) of a
    // nitrogen analysis, not yet held: one value of the unit's record of
    // nitrogen saturation pressures.
    CGasAdsCollectedData* data = AnalysisCollectedOf(sample);
    CGasAdsAnalysisCond* c = AnalysisConditionsOf(sample);
    if (!data || !c || index < 0)
        return false;
    const std::uint16_t type = c->PoPairInUse().poType;
    return (type == PoMeasureEach || type == PoMeasureAndAdjust) &&
           c->analysisAdsorptive.GetAdsorptiveName().CompareNoCase(CStr(u"N2")) == 0 &&
           index >= data->GetPoAndT().measuredPoPoints.GetCount();
}

bool CAnalysisState::StorePo(CGasAdsSample& sample, int index, double value, std::int32_t stamp)
{
    CGasAdsCollectedData* data = AnalysisCollectedOf(sample);
    CGasAdsAnalysisCond* c = AnalysisConditionsOf(sample);
    if (!data || !c || index < 0 || index >= oprec::kMaxRecords)
        return false;
    const auto i = static_cast<std::uint16_t>(index);
    return UsesPsatList(*c) ? data->SetSecondaryPoPoint(i, value, Minutes(stamp))
                            : data->SetPoPoint(i, value, Minutes(stamp));
}

void CAnalysisState::OnPoValue(int port, int index, const SPoValue& value)
{
    ReplyArrived(port);
    if (!Ignored(port) && !Channel()->HoldsPoValue(port, index)) {
        // As for a data record: only a value the current status counts.
        m_awaitingStatus = true;
        return;
    }
    if (!Ignored(port))
        if (auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port))) {
            const bool newNitrogenPo = IsNewNitrogenPo(*sample, index);
            AnalysisCollectedOf(*sample)->SuspendNotifications();
            StorePo(*sample, index, value.value, value.stamp);
            AnalysisCollectedOf(*sample)->ResumeNotifications();
            SaveSample(*sample);
            if (CDiagData5130* diag = Diagnostics(); diag && newNitrogenPo)
                diag->AddNitrogenP0(value.value);
        }
    RequestMissingData();
}

void CAnalysisState::OnPoTable(const SPoTable& table)
{
    const int port = table.port;
    ReplyArrived(port);
    if (Ignored(port)) {
        RequestMissingData();
        return;
    }
    // As for a single value: only the values the current status counts.
    const int count = static_cast<int>(table.values.size());
    int held = 0;
    while (held < count && Channel()->HoldsPoValue(port, held))
        ++held;
    if (held < count || count == 0)
        m_awaitingStatus = true;
    if (held == 0)
        return;
    if (auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port))) {
        // The analyzer tells several new saturation pressures at once
        // in a table (it measured them while the host fetched points):
        // each new nitrogen one counts for the diagnostics as a single
        // value would.
        std::vector<float> newNitrogenPo;
        AnalysisCollectedOf(*sample)->SuspendNotifications();
        for (int i = 0; i < held; ++i) {
            const SPoValue& po = table.values[static_cast<std::size_t>(i)];
            if (IsNewNitrogenPo(*sample, i))
                newNitrogenPo.push_back(po.value);
            StorePo(*sample, i, po.value, po.stamp);
        }
        AnalysisCollectedOf(*sample)->ResumeNotifications();
        if (CDiagData5130* diag = Diagnostics())
            for (float value : newNitrogenPo)
                diag->AddNitrogenP0(value);
        SaveSample(*sample);
    }
    RequestMissingData();
}

void CAnalysisState::OnPoOverSample(int port, float value, std::uint16_t stamp)
{
    if (Ignored(port) || value == 0.0f)
        return;
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample)) {
        data->SetMeasuredPo(value, stamp);
        SaveSample(*sample);
    }
}

void CAnalysisState::OnFreeSpace(int port, float value, std::uint16_t stamp, bool ambient)
{
    if (Ignored(port) || value == 0.0f)
        return;
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
    if (!data)
        return;
    CGasCollFreespace& fs = data->GetFreeSpaceData();
    // Stored once per analysis: later reports are ignored.
    if (ambient ? fs.measuredAmbientValid != 0 : fs.measuredAnalysisValid != 0)
        return;
    if (ambient)
        data->SetMeasuredAmbientFreeSpace(value, stamp);
    else
        data->SetMeasuredAnalysisFreeSpace(value, stamp);
    SaveSample(*sample);
}

void CAnalysisState::OnPortProgress(int port, int kind, bool flag)
{
    // The analyzer frees a port (kind 0) only after the host finished it:
    // that report must reach the end-of-analysis check, finished or not.
    if (!Channel() || !Channel()->HasStatus())
        return;
    if (kind == 0 && port >= 0 && port < m_portCount && GetPortValue(port) == kFinished &&
        m_samples->HasSample(static_cast<std::uint32_t>(port))) {
        if (AllSampledFinished()) {
            m_owner.SaveState();
            m_owner.PostTransition(1);
        } else {
            RequestMissingData();
        }
        return;
    }
    if (Ignored(port))
        return;
    // The first status after the link came back (a reset since the last
    // status) shows no run on a port the analyzer had taken: the analyzer
    // restarted and no longer holds it. The run is cut with the points
    // fetched, as below.
    const std::uint16_t held = GetPortValue(port);
    const bool cameBack = Channel()->GetLink().GetResetCount() != m_resetsAtStatus;
    if (!m_resuming && cameBack && kind == 0 && held != kStarted) {
        if ((((m_cancelled | m_stopped) >> port) & 1u) != 0)
            FinishPort(port);
        else
            CutPort(port, true);
        if (AllSampledFinished())
            m_owner.PostTransition(1);
        m_owner.SaveState();
        return;
    }
    // The first status after a restart shows no run on a port that was
    // still measuring, held or about to start: the analyzer no longer
    // holds it (it was restarted too). Waiting would wait for ever; the run
    // is cut with the points the sample holds.
    if (m_resuming && kind == 0) {
        // A run the user cancelled or stopped ended as the user asked:
        // finished as cancelled or stopped with its points, not reported
        // as cut short.
        if ((((m_cancelled | m_stopped) >> port) & 1u) != 0)
            FinishPort(port);
        else
            CutPort(port);
        if (AllSampledFinished())
            m_owner.PostTransition(1);
        m_owner.SaveState();
        return;
    }
    const std::uint16_t value = GetPortValue(port);
    if (value == kHeld && !flag) {
        SetPortValue(port, kRunning);
        LogToSample(port, kTextResumed);
    } else if (value == kRunning && flag) {
        SetPortValue(port, kHeld);
        LogToSample(port, kTextHeld);
    }
    switch (kind) {
    case 0:
        if (GetPortValue(port) != kStarted) {
            if (AllSampledFinished()) {
                m_owner.SaveState();
                m_owner.PostTransition(1);
                return;
            }
            RequestMissingData();
        }
        break;
    case 1:
        if (!flag && GetPortValue(port) == kStarted)
            SetPortValue(port, kRunning);
        RequestMissingData();
        break;
    case 2:
        SetPortValue(port, kEnded4);
        RequestMissingData();
        break;
    case 3:
        SetPortValue(port, kEnded3);
        RequestMissingData();
        break;
    default: break;
    }
    m_owner.SaveState();
}

bool CAnalysisState::AllSampledFinished() const
{
    bool any = false;
    for (int p = 0; p < m_portCount; ++p) {
        if (!m_samples->HasSample(static_cast<std::uint32_t>(p)))
            continue;
        any = true;
        if (GetPortValue(p) != kFinished)
            return false;
    }
    return any;
}

void CAnalysisState::FinishPort(int port)
{
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (!sample || GetPortValue(port) == kFinished)
        return;
    if (sample->GetStatus() != kStatusAnalysing) {
        // Already finished (a resumed state): value 5 all the same, or every
        // scan would finish it again and stop there.
        sample->SetStatus(kStatusCollected);
        SetPortValue(port, kFinished);
        m_owner.SaveState();
        return;
    }
    CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
    const CTimeStamp t = Now();
    const std::int64_t now = os::GetClock().NowUnix();
    if (data && data->GetPressureTable().GetCount() > 0) {
        sample->SetStatus(kStatusCollected);
        data->SetEndTime(now);
        if (CDiagData5130* diag = Diagnostics())
            diag->CountAnalysisCompleted();
    } else {
        sample->SetStatus(StatusBefore(port));
        if (data)
            data->SetDefaults();
    }
    // How the run ended: cancelled by the user (the analyzer ends it as it
    // ends a run at its last target), stopped, or at its end.
    const bool cancelled = ((m_cancelled >> port) & 1u) != 0;
    const bool stopped = !cancelled && (GetPortValue(port) == kEnded3 || ((m_stopped >> port) & 1u) != 0);
    const CStr compact = sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath);
    const int points = data ? data->GetPressureTable().GetCount() : 0;
    const CStr text =
        cancelled
            ? (FormatFromResource(PointCountText(kTextCancelledEnd, points)) % compact % (port + 1) % points).Str()
            : (FormatFromResource(stopped ? kTextEnded3 : kTextEnded4) % compact % (port + 1)).Str();
    if (data) {
        if (CInstConfig5130* config = Config())
            data->SetProgramName(config->GetApplicationName());
        if (data->GetPressureTable().GetCount() > 0)
            data->SetEndTime(now);
    }
    CloseSampleRun(port, *sample, t, text);
    m_cancelled &= ~(1u << port);
    m_stopped &= ~(1u << port);
    if (cancelled)
        m_owner.OnPortCancelled(port);
    else if (stopped)
        m_owner.OnPortStopped(port);
}

void CAnalysisState::CloseSampleRun(int port, CGasAdsSample& sample, const CTimeStamp& t, const CStr& text)
{
    if (m_eventLog)
        m_eventLog->LogInstrumentEvent(t, text);
    sample.AddLogEntry(t, text);
    SaveSample(sample);
    SetPortValue(port, kFinished);
    DropScriptLog(port);
    m_owner.SaveState();
}

std::uint16_t CAnalysisState::StatusBefore(int port) const
{
    const std::uint16_t before = m_savedStatus[static_cast<std::size_t>(port)];
    return before == kStatusAnalysing ? kNoStatus : before;
}

void CAnalysisState::CutPort(int port, bool analyzerRestarted)
{
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (!sample || GetPortValue(port) == kFinished)
        return;
    CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
    const int points = data ? data->GetPressureTable().GetCount() : 0;
    const CTimeStamp t = Now();
    // The points measured are the sample's data: it can be reported and,
    // like any collected sample, analysed again. Without a point it gets
    // back the status it had before the start.
    if (points > 0) {
        sample->SetStatus(kStatusCollected);
        data->SetEndTime(os::GetClock().NowUnix());
    } else {
        sample->SetStatus(StatusBefore(port));
        if (data)
            data->SetDefaults();
    }
    const CStr text = (FormatFromResource(PointCountText(kTextCut, points)) %
                       sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath) % (port + 1) % points)
                          .Str();
    CloseSampleRun(port, *sample, t, text);
    m_owner.OnPortCut(port, points, sample->GetFileSpec().GetFullPath(), analyzerRestarted);
}

void CAnalysisState::FailStart(int port)
{
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    if (!sample || GetPortValue(port) == kFinished)
        return;
    sample->SetStatus(StatusBefore(port));
    if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample))
        data->SetDefaults();
    const CStr text = (FormatFromResource(kTextStartLost) % sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath) %
                       (port + 1))
                          .Str();
    CloseSampleRun(port, *sample, Now(), text);
    CUserMessage::PostNotice(
        (FormatFromResource(kTextStartLostNotice) % (port + 1) % sample->GetFileSpec().GetFullPath()).Str());
    m_owner.OnPortStartLost(port);
}

void CAnalysisState::TellUnitLost(const CStr& unitTitle)
{
    for (int port = 0; port < m_portCount; ++port) {
        auto sample = m_samples ? m_samples->GetGasSample(static_cast<std::uint32_t>(port)) : nullptr;
        if (!sample || GetPortValue(port) == kFinished)
            continue;
        m_lost |= 1u << port;
        CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
        const int points = data ? data->GetPressureTable().GetCount() : 0;
        CUserMessage::PostNotice((FormatFromResource(PointCountText(kTextUnitLost, points)) % unitTitle % (port + 1) %
                                  sample->GetFileSpec().GetFullPath() % points)
                                     .Str());
    }
}

// ---- commands ---------------------------------------------------------

bool CAnalysisState::IsCommandAllowed(int command, int port) const
{
    const std::uint16_t v = GetPortValue(port);
    switch (command) {
    case 0: return v == kRunning || v == kHeld;
    case 1:
    case 3: return v == kRunning;
    case 2: return v == kHeld;
    default: return false;
    }
}

void CAnalysisState::SendCommand13()
{
    CCommOperation* channel = Channel();
    std::uint32_t stopped = 0;
    for (int p = 0; p < m_portCount; ++p) {
        const std::uint16_t v = GetPortValue(p);
        if (channel && m_samples->IsPortFlagSet(static_cast<std::uint32_t>(p)) && (v == kRunning || v == kHeld)) {
            channel->SendAbortPort(p);
            stopped |= 1u << p;
        }
    }
    // Kept at once: the program may end before the analyzer ends the run.
    if (stopped != 0) {
        m_stopped |= stopped;
        m_owner.SaveState();
    }
    // A stopped port no longer waits for its seal.
    if (m_sealPromptOpen && stopped != 0)
        m_owner.RemoveSealPromptPorts(stopped);
    if (AllSampledFinished())
        m_owner.PostTransition(2);
}

void CAnalysisState::SendCommand11()
{
    CCommOperation* channel = Channel();
    if (!channel)
        return;
    if (m_startMode == 2) {
        channel->SendSuspendPort(oprec::kAllPorts);
        return;
    }
    for (int p = 0; p < m_portCount; ++p)
        if (m_samples->IsPortFlagSet(static_cast<std::uint32_t>(p)))
            channel->SendSuspendPort(p);
}

void CAnalysisState::SendCommand12()
{
    CCommOperation* channel = Channel();
    if (!channel)
        return;
    if (m_startMode == 2) {
        channel->SendResumePort(oprec::kAllPorts);
        return;
    }
    for (int p = 0; p < m_portCount; ++p)
        if (m_samples->IsPortFlagSet(static_cast<std::uint32_t>(p)))
            channel->SendResumePort(p);
}

void CAnalysisState::SendCommand10()
{
    CCommOperation* channel = Channel();
    if (!channel)
        return;
    if (m_startMode == 2)
        channel->SendStopPort(oprec::kAllPorts);
    for (int p = 0; p < m_portCount; ++p) {
        if (!m_samples->IsPortFlagSet(static_cast<std::uint32_t>(p)))
            continue;
        if (m_startMode != 2)
            channel->SendStopPort(p);
        if (m_samples->HasSample(static_cast<std::uint32_t>(p)) && GetPortValue(p) != kFinished)
            m_cancelled |= 1u << p;
        LogToSample(p, kTextCancelledByUser);
    }
    // Saved at once: the program may end before the analyzer ends the run.
    m_owner.SaveState();
}

void CAnalysisState::OnSealPromptRequest(int port, bool flag, std::uint8_t count, const std::uint8_t* ports)
{
    if (!flag || count == 0 || port < 0 || port >= m_portCount || !m_samples->HasSample(static_cast<std::uint32_t>(port)))
        return;
    std::uint32_t mask = 0;
    for (int i = 0; i < count && i < 6; ++i)
        if (ports[i] < m_portCount)
            mask |= 1u << ports[i];
    if (mask == 0)
        return;
    m_sealPromptOpen = true;
    m_owner.ShowSealPrompt(mask, m_portCount);
}

void CAnalysisState::OnSealPromptAccepted(std::uint32_t portMask)
{
    m_sealPromptOpen = false;
    CCommOperation* channel = Channel();
    // Every port left the prompt by a stop: nothing waits any more (the
    // older rule sent "all ports" in start mode 2 even then).
    if (!channel || portMask == 0)
        return;
    if (m_startMode == 2) {
        channel->SendStopPort(oprec::kAllPorts);
        return;
    }
    for (int p = 0; p < m_portCount; ++p)
        if (m_samples->HasSample(static_cast<std::uint32_t>(p)) && (portMask & (1u << p)) && GetPortValue(p) == kRunning)
            channel->SendStopPort(p);
}

void CAnalysisState::OnSealPromptDeclined()
{
    m_owner.ShowPortCommandPrompt(0);
}

bool CAnalysisState::IsFileInRun(const CFileSpec& path)
{
    for (const CAnalysisState* state : LiveStates())
        for (int p = 0; p < state->m_portCount; ++p)
            if (state->GetPortValue(p) != kFinished &&
                state->m_samples->GetPortFile(static_cast<std::uint32_t>(p)).IsSamePathAs(path))
                return true;
    return false;
}

bool CAnalysisState::IsFileInRunElsewhere(const CFileSpec& path)
{
    return !IsFileInRun(path) && CSampleRunLock::IsHeld(path.GetFullPath().ToUtf8());
}

CStr CAnalysisState::BeingAnalysedElsewhereText(const CFileSpec& path)
{
    CStr refusal(FormatFromResource(CGasAnalysisSamplesData::kTextBeingAnalysedElsewhere) % path.GetFileName());
    const std::string file = path.GetFullPath().ToUtf8();
    const std::string holder = CSampleRunLock::HolderOf(file);
    if (holder.empty())
        return refusal;
    return refusal + u" " +
           CStr(FormatFromResource(kTextRunMarkHolder) % CStr::FromUtf8(CSampleRunLock::LockPathOf(file)) %
                CStr::FromUtf8(holder));
}

int CAnalysisState::EndRunNoneHolds(const CFileSpec& path)
{
    // A run of another instance still measures it: never rewritten here.
    if (IsFileInRunElsewhere(path))
        return -1;
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                   accessvalue::kEdit, 1);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample || !sample->GetSubsetFile() || sample->GetStatus() != kStatusAnalysing)
        return -1;
    CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
    const int points = data ? data->GetPressureTable().GetCount() : 0;
    sample->SetStatus(points > 0 ? kStatusCollected : kNoStatus);
    sample->AddLogEntry(
        Now(),
        (FormatFromResource(kTextRunNoneHolds) % sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath)).Str());
    if (!sample->SaveAs(CFileSpec()) || !sample->FlushFile())
        return -1;
    return points;
}

namespace {
// The longest fixed run of a text with %s/%d fields: what every entry
// written from the text holds, whatever was filled in.
CStr FixedPartOf(int textNumber)
{
    const std::string text = CStr(textNumber).ToUtf8();
    std::string best;
    std::string run;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == '%' && i + 1 < text.size())) {
            if (run.size() > best.size())
                best = run;
            run.clear();
            ++i;
            continue;
        }
        run += text[i];
    }
    return CStr::FromUtf8(best);
}
} // namespace

bool CAnalysisState::WasRunCutShort(const CFileSpec& path)
{
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                   accessvalue::kRead, 1);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample || sample->GetStatus() != kStatusCollected)
        return false;
    auto log = std::dynamic_pointer_cast<CSampleLog>(sample->GetSampleLog());
    if (!log)
        return false;
    const CStr cut[] = {FixedPartOf(kTextCut), FixedPartOf(PointCountText(kTextCut, 1))};
    const CStr started[] = {FixedPartOf(kTextStart), FixedPartOf(kTextStartUser)};
    const auto holds = [](const CStr& text, const CStr& part) { return !part.IsEmpty() && text.Find(part) >= 0; };
    const std::vector<SSampleLogEntry>& entries = log->GetEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (holds(it->text, cut[0]) || holds(it->text, cut[1]))
            return true;
        if (holds(it->text, started[0]) || holds(it->text, started[1]))
            return false;
    }
    return false;
}

void CAnalysisState::OnEvent(const CFileSpec&, const CFileSpec& filePath)
{
    OnSampleFileChanged(filePath.GetFullPath());
}

void CAnalysisState::OnSampleFileChanged(const CStr& path)
{
    if (m_inFileChange || !m_running || path.IsEmpty())
        return;
    m_inFileChange = true;
    const CFileSpec saved(path);
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        // A finished port's file is the user's again: its run asks nothing.
        if (!sample || GetPortValue(p) == kFinished || !sample->GetFileSpec().IsSamePathAs(saved))
            continue;
        CGasAdsCollectedData* data = AnalysisCollectedOf(*sample);
        if (data)
            data->SuspendNotifications();
        // The run's own sample takes the saved sections up in place: the
        // frames that share it keep it, and it stays held as the run's.
        if (sample->LoadFrom(CFileSpec(), accessvalue::kRead) && SendRequest(p))
            Announce(p, true);
        if (data) {
            data->Recalculate();
            data->ResumeNotifications();
        }
    }
    m_inFileChange = false;
}
