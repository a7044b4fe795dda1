#include "analysis/CAnalysisWizard.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisEvacWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "analysis/ResumeFileChoice.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "datafiles/SegmentReader.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CTimeStamp.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommOperation.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "reports/binding/SampleReportRun.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int kOpenReadOnly = 3;
constexpr int kOpenForWriting = 2;

// The data root a record names: the one the program runs on.
std::string RecordedRoot()
{
    std::string root = os::GetDataRoot();
    if (root.size() > 0xFFFF)
        root.clear();
    return root;
}

// A sample file's status and sample text, read from its attributes alone:
// the file (maybe another data root's) is only read, and no attribute
// cache is made beside it.
SResumeFileFacts ProbeSampleFile(const std::string& path)
{
    SResumeFileFacts facts;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return facts;
    facts.exists = true;
    const SHeaderAndAttributes read = ReadFileHeaderAndAttributes(in);
    if (!read.success)
        return facts;
    CStr status = read.group.GetAttribute(3);
    facts.status = static_cast<std::uint16_t>(std::strtoul(status.Trim().ToUtf8().c_str(), nullptr, 0));
    facts.sampleText = read.group.GetAttribute(9).ToUtf8();
    return facts;
}

enum : int {
    kTextResumedInThisRoot = 58002,
    kTextPortHeader = 2633,
    kTextNoTargets = 2637,
    kTextNoDoses = 2638,
    kTextRecordFlag = 6614,
    kTextPoOutsideList = 6607,
    kTextTemperatureOutsideList = 6608,
    kTextKindCode = 30153,
    kTextKryptonCode = 30154,
    kTextKryptonMixed = 30439,
    kTextKryptonLast = 30440,
    kTextKryptonDosing = 30437,
    kTextUnknownBackfill = 6592,
    kTextMode3Only = 30147,
    kTextMode3Needs = 30148,
    kTextFalling = 6594,
    kTextAboveHalf = 6595,
    kTextNoBackfill = 6606,
    kTextNoHelium = 6593,
    kTextUnknownGas = 6590,
    kTextUnknownPsatGas = 6591,
    kTextGasConflict = 30151,
    kTextPsatConflict = 30155,
    kTextNoTable = 30436,
    kTextTooManyPressures = 6617,
    kTextTooManyTemperatures = 6630,
    kTextSmallDose = 30438,
    kTextPortLine = 8207,
    kTextNotSaved = 39588,
    kTextCutNotice = 41950,
    kTextLostCutNotice = 44404,
    kTextCutRestartNotice = 41993,
    kTextNoMass = 53440,
    kTextNoAdsorptive = 53441,
    kTextPortHeldElsewhere = 53442,
};
const CStr kCrLf(u"\r\n");

struct STransition {
    int from, key, to;
};
constexpr STransition kTransitions[] = {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 2, 3}, {2, 1, 3}, {3, 1, 1}, {3, 3, 0}};

IConfirmLoggedInUser g_refuseConfirm;
IConfirmLoggedInUser* g_confirm = nullptr;
IStartUpload g_refuseUpload;
IStartUpload* g_upload = nullptr;
constexpr int kTextNoUpload = 39531;

} // namespace

void SetConfirmLoggedInUser(IConfirmLoggedInUser* confirm)
{
    g_confirm = confirm;
}

IConfirmLoggedInUser& GetConfirmLoggedInUser()
{
    return g_confirm ? *g_confirm : g_refuseConfirm;
}

bool IStartUpload::StartUpload(std::shared_ptr<CGasAdsSample>, const CStr&)
{
    CUserMessage::LogText(CStr(kTextNoUpload));
    return false;
}

void SetStartUpload(IStartUpload* upload)
{
    g_upload = upload;
}

IStartUpload& GetStartUpload()
{
    return g_upload ? *g_upload : g_refuseUpload;
}

namespace {
SealPromptFactory& SealPrompts()
{
    static SealPromptFactory factory;
    return factory;
}
} // namespace

void SetSealPromptFactory(SealPromptFactory factory)
{
    SealPrompts() = std::move(factory);
}

void CAnalysisWizard::ShowSealPrompt(std::uint32_t portMask, int portCount)
{
    // A second request replaces the open prompt.
    m_sealPrompt.reset();
    if (!SealPrompts())
        return;
    const CInstConfig5130* config = GetConfig();
    std::weak_ptr<bool> alive = m_alive;
    m_sealPrompt = SealPrompts()(portMask, portCount, config ? config->GetTitle() : CStr(),
                                 [this, alive](std::uint32_t waiting) {
                                     if (alive.expired() || !*alive.lock())
                                         return;
                                     if (m_analysis)
                                         m_analysis->OnSealPromptAccepted(waiting);
                                 },
                                 [this, alive] {
                                     if (alive.expired() || !*alive.lock())
                                         return;
                                     if (m_analysis)
                                         m_analysis->OnSealPromptDeclined();
                                 });
}

namespace {
PortCommandPromptFactory& CommandPrompts()
{
    static PortCommandPromptFactory factory;
    return factory;
}
} // namespace

void SetPortCommandPromptFactory(PortCommandPromptFactory factory)
{
    CommandPrompts() = std::move(factory);
}

void CAnalysisWizard::ShowPortCommandPrompt(int mode)
{
    // A new prompt replaces the open one.
    m_commandPrompt.reset();
    if (!CommandPrompts() || !m_analysis)
        return;
    const CInstConfig5130* config = GetConfig();
    m_commandPrompt = CommandPrompts()(*this, mode, config ? config->GetTitle() : CStr());
}

void CAnalysisWizard::ClosePortCommandPrompt()
{
    m_commandPrompt.reset();
}

bool CAnalysisWizard::IsPortCommandAllowed(int command, int port) const
{
    return m_analysis && m_stateId == kStateRunning && m_analysis->IsCommandAllowed(command, port);
}

bool CAnalysisWizard::CanCommandSinglePorts() const
{
    return !m_analysis || m_analysis->CanCommandSinglePorts();
}

void CAnalysisWizard::RunPortCommand(int command, std::uint32_t portMask)
{
    if (!m_analysis || m_stateId != kStateRunning)
        return;
    // The commands act on the ports whose selection flag is set.
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(m_portCount) && p < 32; ++p)
        m_samples->SetPortFlag(p, (portMask & (1u << p)) != 0 ? 1 : 0);
    switch (command) {
    case 0: m_analysis->SendCommand13(); break;
    case 1: m_analysis->SendCommand11(); break;
    case 2: m_analysis->SendCommand12(); break;
    case 3: m_analysis->SendCommand10(); break;
    default: break;
    }
}

void CAnalysisWizard::RemoveSealPromptPorts(std::uint32_t portMask)
{
    if (m_sealPrompt)
        m_sealPrompt->RemovePorts(portMask);
}

void CAnalysisWizard::CloseSealPrompt()
{
    m_sealPrompt.reset();
}

CAnalysisWizard::CAnalysisWizard(int kind, int slot, CInstrument* instrument, CInstrumentEventLog* eventLog)
    : m_kind(kind), m_slot(slot), m_instrument(instrument), m_eventLog(eventLog)
{
    CInstConfig5130* config = GetConfig();
    m_portCount = config ? std::clamp(config->GetNumPorts(), 0, 6) : 6;
    m_samples = std::make_shared<CGasAnalysisSamplesData>(static_cast<std::uint32_t>(m_portCount));
    // A section of another version is not read: its layout is not this one,
    // and the wizard starts from its defaults.
    m_section = std::make_unique<CRecordSection>(
        CRecordSection::SOwner{[this] { return GetSectionType(); }, kVersion, false, [this] { SetDefaults(); },
                               [this] { return GetRecordSize(); }, [this](std::istream& is) { return ReadRecord(is); },
                               [this](std::ostream& os) { return WriteRecord(os); }});
    m_loading = true;
    SetDefaults();
    // The files are checked once it is known which data root they belong to.
    m_samples->SetKeepMissingOnRead(true);
    ReadSection();
    m_samples->SetKeepMissingOnRead(false);
    const bool refused = m_stateId == kStateRunning && m_analysis && !TakeRunFilesOfThisRoot();
    // A run not resumed was told of already, with the file it would have used.
    if (!refused)
        m_samples->ForgetMissingFiles();
    if (refused) {
        m_analysis.reset();
        m_stateId = kStateIdle;
        m_samples->SetDefaults();
    } else if (m_stateId == kStateRunning && m_analysis) {
        // A running analysis of the last program run resumes.
        if (m_analysis->Resume()) {
            ReserveInstrument(true);
            if (m_kind == 0)
                MarkPortsBusy(true);
            CountForRestart(true);
        } else {
            m_analysis.reset();
            m_stateId = kStateIdle;
            m_samples->SetDefaults();
        }
    } else {
        m_stateId = kStateIdle;
        m_analysis.reset();
    }
    m_loading = false;
    WriteSection();
}

CAnalysisWizard::~CAnalysisWizard()
{
    *m_alive = false;
    m_commandPrompt.reset();
    m_sealPrompt.reset();
    // The program ends while the analysis runs: the section keeps the
    // running state for the next start, and the unfinished samples make no
    // reports or uploads now.
    if (m_analysis)
        m_analysis->Stop(false);
    // Only a running analysis needs the program started again; a wizard
    // left on its selection or review has nothing to resume.
    if (m_stateId != kStateRunning)
        CountForRestart(false);
    m_analysis.reset();
    if (m_samples)
        m_samples->ReleaseAllSamples();
    if (m_reserved)
        ReserveInstrument(false);
}

CInstConfig5130* CAnalysisWizard::GetConfig() const
{
    return m_instrument ? m_instrument->GetConfig().get() : nullptr;
}

std::uint16_t CAnalysisWizard::GetSectionType() const
{
    switch (m_kind) {
    case 0: return static_cast<std::uint16_t>(1359 + std::clamp(m_slot, 0, 5));
    case 1: return 1365;
    case 2: return 1366;
    default: return 1374;
    }
}

// ---- the record ------------------------------------------------------

void CAnalysisWizard::SetDefaults()
{
    m_samples->SetDefaults();
    m_reportDest.SetDefaults();
    m_exportDest.SetDefaults();
    m_po = DPoPress();
    m_bathTemperature = DBathTemp();
}

std::uint32_t CAnalysisWizard::GetRecordSize() const
{
    std::uint32_t size = m_samples->GetSize() + m_exportDest.GetSize() + m_reportDest.GetSize() + 8 + 8 + 2;
    if (m_stateId == kStateRunning && m_analysis)
        size += CAnalysisState::kSavedSize;
    return size + 2 + static_cast<std::uint32_t>(RecordedRoot().size());
}

bool CAnalysisWizard::WriteRecord(std::ostream& os) const
{
    m_samples->Write(os);
    m_exportDest.Write(os);
    m_reportDest.Write(os);
    bin::Write<double>(os, m_po.GetValue());
    bin::Write<double>(os, m_bathTemperature.GetValue());
    const int id = m_stateId == kStateRunning && !m_analysis ? kStateIdle : m_stateId;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(id < 0 ? kStateIdle : id));
    if (id == kStateRunning)
        m_analysis->Save(os);
    const std::string root = RecordedRoot();
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(root.size()));
    bin::WriteBytes(os, root.data(), root.size());
    return static_cast<bool>(os);
}

bool CAnalysisWizard::ReadRecord(std::istream& is)
{
    if (!m_samples->Read(is) || !m_exportDest.Read(is) || !m_reportDest.Read(is))
        return false;
    std::uint16_t id = 0;
    double po = 0.0;
    double temperature = 0.0;
    if (!bin::ReadInto(is, po) || !bin::ReadInto(is, temperature) || !bin::ReadInto(is, id))
        return false;
    m_po.SetValue(po);
    m_bathTemperature.SetValue(temperature);
    m_stateId = id;
    if (id == kStateRunning) {
        m_analysis = std::make_unique<CAnalysisState>(*this, m_samples, m_instrument, m_eventLog,
                                                      static_cast<std::uint16_t>(m_kind));
        if (!m_analysis->Load(is)) {
            m_analysis.reset();
            m_stateId = kStateIdle;
            return false;
        }
    }
    // The data root; a record of an earlier program ends before it.
    m_savedRoot.clear();
    std::uint16_t length = 0;
    if (bin::ReadInto(is, length)) {
        std::string root(length, '\0');
        if (bin::ReadBytes(is, root.data(), root.size()))
            m_savedRoot = std::move(root);
    }
    return true;
}

bool CAnalysisWizard::TakeRunFilesOfThisRoot()
{
    const std::string root = RecordedRoot();
    bool taken = true;
    for (int p = 0; p < m_portCount; ++p) {
        const auto port = static_cast<std::uint32_t>(p);
        const CFileSpec saved = m_samples->GetPortFile(port);
        if (saved.GetFullPath().IsEmpty())
            continue;
        const std::string savedPath = saved.NativePath();
        const SResumeFileChoice choice = ChooseResumeFile(m_savedRoot, root, savedPath,
                                                          CAnalysisState::kStatusAnalysing, ProbeSampleFile);
        if (choice.refusal != 0) {
            CUserMessage::PostNotice((FormatFromResource(choice.refusal) % (p + 1) % CStr::FromUtf8(m_savedRoot) %
                                      CStr::FromUtf8(savedPath) % CStr::FromUtf8(choice.path))
                                         .Str(),
                                     kNoticeFlagged);
            taken = false;
        } else if (choice.path != savedPath) {
            m_samples->ReplacePortFile(port, CFileSpec(CStr::FromUtf8(choice.path)));
            CUserMessage::LogText((FormatFromResource(kTextResumedInThisRoot) % (p + 1) % CStr::FromUtf8(m_savedRoot) %
                                   CStr::FromUtf8(choice.path))
                                      .Str());
        }
    }
    return taken;
}

bool CAnalysisWizard::WriteSection()
{
    CInstConfig5130* config = GetConfig();
    const std::string path = config ? config->GetConfigDataFileSpec() : std::string();
    if (m_loading || path.empty())
        return false;
    os::CreateDirectories(config->GetHardwareFolder());
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenForWriting);
    if (!file.IsLoaded() || !file.WriteSubset(*m_section))
        return false;
    file.Commit();
    return file.Flush() && !file.HasFailedWrite();
}

bool CAnalysisWizard::ReadSection()
{
    CInstConfig5130* config = GetConfig();
    const std::string path = config ? config->GetConfigDataFileSpec() : std::string();
    if (path.empty() || !os::FileExists(path))
        return false;
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenReadOnly);
    if (!file.IsLoaded() || !file.HasSubset(GetSectionType()))
        return false;
    if (!file.ReadSubsetDirect(*m_section)) {
        SetDefaults();
        m_stateId = kStateIdle;
        m_analysis.reset();
        return false;
    }
    return true;
}

void CAnalysisWizard::SaveState()
{
    if (!m_loading)
        WriteSection();
}

// ---- states ---------------------------------------------------------------

void CAnalysisWizard::ReserveInstrument(bool on)
{
    CInstConfig5130* config = GetConfig();
    // Only a reservation this wizard made is released (never below 0).
    if (!config || on == m_reserved)
        return;
    m_reserved = on;
    switch (m_kind) {
    case 0: on ? config->AddAnalysis() : config->RemoveAnalysis(); break;
    case 1: on ? config->SetKind1Reserved() : config->ClearKind1Reserved(); break;
    case 2: on ? config->SetKind2Reserved() : config->ClearKind2Reserved(); break;
    default: on ? config->SetKind3Reserved() : config->ClearKind3Reserved(); break;
    }
}

void CAnalysisWizard::MarkPortsBusy(bool on)
{
    CInstConfig5130* config = GetConfig();
    if (!config)
        return;
    // By the remembered files: the samples may be released already.
    for (int p = 0; p < m_portCount; ++p)
        if (!m_samples->GetPortFile(static_cast<std::uint32_t>(p)).GetFullPath().IsEmpty())
            on ? config->SetPortInUse(p) : config->ClearPortInUse(p);
}

void CAnalysisWizard::ClearGasesIfFree()
{
    if (CInstConfig5130* config = GetConfig(); config && config->IsInstrumentFree()) {
        config->ClearAnalysisGas();
        config->ClearSecondGas();
    }
}

void CAnalysisWizard::LeaveState()
{
    if (m_analysis) {
        m_analysis->Stop();
        m_analysis.reset();
    }
}

void CAnalysisWizard::SetState(int id)
{
    LeaveState();
    m_stateId = id;
    switch (id) {
    case kStateSelect: {
        // The samples of runs that were cut short are offered again on
        // their ports: Start measures them anew.
        std::vector<std::pair<int, CFileSpec>> again;
        for (int p = 0; p < m_portCount; ++p)
            if (IsPortCut(p) && !m_samples->GetPortFile(static_cast<std::uint32_t>(p)).GetFullPath().IsEmpty())
                again.emplace_back(p, m_samples->GetPortFile(static_cast<std::uint32_t>(p)));
        m_cutPorts = 0;
        m_stoppedPorts = 0;
        m_cancelledPorts = 0;
        m_startLostPorts = 0;
        m_samples->SetDefaults();
        // A standard analysis starts on the first port no one uses.
        m_chosenPort = 0;
        if (CInstConfig5130* config = GetConfig(); config && m_kind == 0)
            for (int p = 0; p < m_portCount; ++p)
                if (!config->IsPortInUse(p)) {
                    m_chosenPort = p;
                    break;
                }
        for (const auto& [port, file] : again)
            OfferAgain(port, file);
        break;
    }
    case kStateRunning:
        if (m_kind == 0)
            MarkPortsBusy(true);
        m_analysis = std::make_unique<CAnalysisState>(*this, m_samples, m_instrument, m_eventLog,
                                                      static_cast<std::uint16_t>(m_kind));
        for (int p = 0; p < m_portCount; ++p)
            m_samples->SetPortFlag(static_cast<std::uint32_t>(p), m_samples->HasSample(static_cast<std::uint32_t>(p)) ? 1 : 0);
        SaveState();
        // The samples offered again are measured anew from here on.
        if (m_analysis->Start())
            m_offeredAgain.clear();
        break;
    case kStateReview:
        if (m_kind == 0)
            MarkPortsBusy(false);
        m_samples->ReleaseAllSamples();
        m_samples->ReloadAllSamples(accessvalue::kRead);
        // The review shows reduced points: the read-only copies are reduced
        // as loaded (nothing is written back).
        for (std::uint32_t p = 0; p < m_samples->GetPortCount(); ++p)
            if (auto sample = m_samples->GetGasSample(p))
                if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample))
                    data->Recalculate();
        break;
    default: break;
    }
    SaveState();
    NotifyViews();
}

void CAnalysisWizard::NotifyViews()
{
    if (m_view)
        m_view->OnWizardStateChanged(m_stateId);
    NotifySamplesViews();
}

void CAnalysisWizard::NotifySamplesViews()
{
    // A view may go while the others are told (its window closes).
    const std::vector<IAnalysisSamplesView*> views = m_samplesViews;
    for (IAnalysisSamplesView* view : views)
        if (std::find(m_samplesViews.begin(), m_samplesViews.end(), view) != m_samplesViews.end())
            view->OnSamplesChanged();
}

void CAnalysisWizard::AddSamplesView(IAnalysisSamplesView* view)
{
    if (view && std::find(m_samplesViews.begin(), m_samplesViews.end(), view) == m_samplesViews.end())
        m_samplesViews.push_back(view);
}

void CAnalysisWizard::RemoveSamplesView(IAnalysisSamplesView* view)
{
    std::erase(m_samplesViews, view);
}

void CAnalysisWizard::OnPortPointsStored(int)
{
    NotifySamplesViews();
}

void CAnalysisWizard::Start()
{
    if (IsActive())
        return;
    m_samples->SetDefaults();
    ClearGasesIfFree();
    SetState(kStateSelect);
    ReserveInstrument(true);
    CountForRestart(true);
    SaveState();
}

void CAnalysisWizard::OfferAgain(int port, const CFileSpec& file)
{
    // The cut run left the points it had with the complete status, which
    // the selection refuses (it protects finished data). The user asked to
    // measure the sample again: it goes back to "no analysis data", as it
    // was before its run, and takes its port again; the kept points stay
    // in the file until Start replaces them.
    if (m_kind == 0) {
        if (CInstConfig5130* config = GetConfig(); config && config->IsPortInUse(port))
            return;
        m_chosenPort = port;
    }
    if (!ReopenCutSample(file))
        return;
    AssignFile(port, file.GetFullPath());
}

bool CAnalysisWizard::ReopenCutSample(const CFileSpec& file)
{
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, file,
                                                                   accessvalue::kEdit, 1);
    auto* sample = dynamic_cast<CSampleBase*>(document.get());
    if (!sample || sample->GetStatus() != CAnalysisState::kStatusCollected)
        return true;
    sample->SetStatus(CAnalysisState::kNoStatus);
    if (!sample->SaveAs(CFileSpec()) || !sample->FlushFile())
        return false;
    KeepOfferedAgain(file);
    return true;
}

void CAnalysisWizard::KeepOfferedAgain(const CFileSpec& file)
{
    if (std::none_of(m_offeredAgain.begin(), m_offeredAgain.end(),
                     [&](const CFileSpec& f) { return f.IsSamePathAs(file); }))
        m_offeredAgain.push_back(file);
}

void CAnalysisWizard::RestoreOfferedAgain(bool all)
{
    for (auto it = m_offeredAgain.begin(); it != m_offeredAgain.end();) {
        bool held = false;
        for (std::uint32_t p = 0; !all && p < m_samples->GetPortCount(); ++p)
            held = held || m_samples->GetPortFile(p).IsSamePathAs(*it);
        if (held) {
            ++it;
            continue;
        }
        std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, *it,
                                                                       accessvalue::kEdit, 1);
        auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
        CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
        if (data && sample->GetStatus() == CAnalysisState::kNoStatus && data->GetPressureTable().GetCount() > 0) {
            sample->SetStatus(CAnalysisState::kStatusCollected);
            if (sample->SaveAs(CFileSpec()))
                sample->FlushFile();
        }
        it = m_offeredAgain.erase(it);
    }
}

void CAnalysisWizard::CountForRestart(bool on)
{
    // Balanced: one count from the wizard's first state to its close.
    if (on == m_counted)
        return;
    m_counted = on;
    on ? BeginAnalysisRestartEntry() : EndAnalysisRestartEntry();
}

void CAnalysisWizard::Close()
{
    const bool wasActive = IsActive();
    LeaveState();
    // The selection and the run hold their ports; the review gave them
    // back already, and another window may hold them since.
    if (m_kind == 0 && (m_stateId == kStateSelect || m_stateId == kStateRunning))
        MarkPortsBusy(false);
    m_stateId = kStateNone;
    m_cutPorts = 0;
    m_stoppedPorts = 0;
    m_cancelledPorts = 0;
    m_startLostPorts = 0;
    m_samples->ReleaseAllSamples();
    RestoreOfferedAgain(true);
    m_samples->SetDefaults();
    ReserveInstrument(false);
    CountForRestart(false);
    m_stateId = kStateIdle;
    SaveState();
    ClearGasesIfFree();
    if (wasActive && m_view)
        m_view->OnWizardClosed();
}

void CAnalysisWizard::OnButtonKey(int key)
{
    // A start that failed (a port's file gone, a gas refused) sent nothing,
    // and the table has no way out of the running state for it: the window
    // would stay on a run that never began, its ports marked busy. It goes
    // back to the selection with the files that still load, so the user can
    // mend the cause and start again.
    if (key == 0 && m_stateId == kStateRunning) {
        std::vector<std::pair<int, CStr>> kept;
        for (int p = 0; p < m_portCount; ++p)
            if (m_samples->HasSample(static_cast<std::uint32_t>(p)))
                kept.emplace_back(p, m_samples->GetPortFile(static_cast<std::uint32_t>(p)).GetFullPath());
        if (m_kind == 0)
            MarkPortsBusy(false);
        SetState(kStateSelect);
        for (const auto& [port, path] : kept)
            AssignFile(port, path);
        return;
    }
    for (const STransition& t : kTransitions) {
        if (t.from != m_stateId || t.key != key)
            continue;
        if (t.to == 0)
            Close();
        else
            SetState(t.to);
        return;
    }
}

void CAnalysisWizard::OnPortCut(int port, int points, const CStr& samplePath, bool analyzerRestarted)
{
    if (port >= 0 && port < 32)
        m_cutPorts |= 1u << port;
    // Cut by the loss of the unit (its analyzer stopped answering) or by
    // the end of the program.
    const int notice = m_analysis && m_analysis->WasUnitLost(port) ? kTextLostCutNotice : kTextCutNotice;
    CUserMessage::PostNotice(
        (FormatFromResource(PointCountText(analyzerRestarted ? kTextCutRestartNotice : notice, points)) % (port + 1) %
         points % samplePath)
            .Str());
    // The notice sends the user to the analysis window: it is opened (from
    // the loop, once the start-up that found the cut run is through).
    os::PostWhileAlive(std::weak_ptr<bool>(m_alive), [this]() {
        if (m_view)
            m_view->ShowCutRun();
    });
}

void CAnalysisWizard::OnUnitLost(const CStr& unitTitle)
{
    if (m_analysis && m_stateId == kStateRunning) {
        m_analysis->TellUnitLost(unitTitle);
        SaveState();
    }
}

void CAnalysisWizard::OnPortStopped(int port)
{
    if (port >= 0 && port < 32)
        m_stoppedPorts |= 1u << port;
}

void CAnalysisWizard::OnPortStartLost(int port)
{
    if (port >= 0 && port < 32)
        m_startLostPorts |= 1u << port;
}

void CAnalysisWizard::OnPortCancelled(int port)
{
    if (port >= 0 && port < 32)
        m_cancelledPorts |= 1u << port;
}

void CAnalysisWizard::PostTransition(int key)
{
    os::PostWhileAlive(std::weak_ptr<bool>(m_alive), [this, key]() { OnButtonKey(key); });
}

bool CAnalysisWizard::CanGoNext() const
{
    if (m_stateId != kStateSelect || m_samples->CountSamples() > 0)
        return true;
    // A port whose file is open in a frame has let its sample go to the
    // frame; Start closes the frame and the port reads the file again.
    for (std::uint32_t p = 0; p < m_samples->GetPortCount(); ++p)
        if (m_samples->FindPortContainer(p))
            return true;
    return false;
}

void CAnalysisWizard::OnButton1()
{
    if (m_stateId == kStateSelect) {
        // A frame still open on a chosen file may hold changes: it offers
        // them for saving and closes, and the port reads the file again;
        // what was saved there (its Po and bath temperature too) counts.
        std::vector<int> inFrames;
        for (int p = 0; p < m_portCount; ++p)
            if (m_samples->FindPortContainer(static_cast<std::uint32_t>(p)))
                inFrames.push_back(p);
        if (!m_samples->CommitOpenEditors())
            return;
        if (!inFrames.empty())
            TakePoAndTemperatureOf(inFrames.front());
        CStr errors, warnings;
        if (!CommitPoAndTemperature(errors)) {
            if (m_view)
                m_view->ShowSelectionErrors(errors);
            return;
        }
        const bool ok = ValidateSelection(errors, warnings);
        if (!errors.IsEmpty()) {
            if (m_view)
                m_view->ShowSelectionErrors(errors);
            return;
        }
        if (!ok)
            return;
        if (!warnings.IsEmpty() && m_view && !m_view->ConfirmSelectionWarnings(warnings))
            return;
        if (IsOptionKeySet(kSecureAccountsSwitch) && !GetConfirmLoggedInUser().ConfirmLoggedInUser())
            return;
        // The start reloads every sample from its file: the warnings the
        // samples' logs got from this check go into the files first.
        if (!warnings.IsEmpty() && !SaveSelectedSamples(errors)) {
            if (m_view)
                m_view->ShowSelectionErrors(errors);
            return;
        }
        if (m_kind == 0)
            MarkPortsBusy(false);
    }
    OnButtonKey(1);
}

void CAnalysisWizard::OnButton3()
{
    if (m_stateId == kStateRunning)
        return;   // the running page's cancel button stays disabled
    if (m_kind == 0 && m_stateId == kStateSelect)
        MarkPortsBusy(false);
    m_samples->ReleaseAllSamples();
    m_samples->SetDefaults();
    SaveState();
    OnButtonKey(3);
}

bool CAnalysisWizard::ChoosePort(int port)
{
    CInstConfig5130* config = GetConfig();
    if (m_kind != 0 || port < 0 || port >= m_portCount || (config && config->IsPortInUse(port) && port != m_chosenPort))
        return false;
    const CFileSpec file = m_samples->GetPortFile(static_cast<std::uint32_t>(m_chosenPort));
    const bool had = m_samples->HasSample(static_cast<std::uint32_t>(m_chosenPort));
    if (had) {
        m_samples->ReleaseSample(static_cast<std::uint32_t>(m_chosenPort));
        if (config)
            config->ClearPortInUse(m_chosenPort);
        if (m_instrument && m_instrument->GetOperation())
            m_instrument->GetOperation()->SetPortSample(m_chosenPort, CStr(), CStr(), 0);
    }
    m_samples->ForgetPortFile(static_cast<std::uint32_t>(m_chosenPort));
    m_chosenPort = port;
    if (!had)
        return true;
    // The same sample moves: what the user typed on the page stays.
    const DPoPress po = m_po;
    const DBathTemp temperature = m_bathTemperature;
    const bool moved = AssignFile(port, file.GetFullPath());
    m_po = po;
    m_bathTemperature = temperature;
    return moved;
}

bool CAnalysisWizard::AssignFile(int port, const CStr& path)
{
    if (m_stateId != kStateSelect)
        return false;
    // The file's open frame closes first (its changes offered for saving),
    // so the port reads what the user saved; a frame that stays open keeps
    // the port as it was.
    if (!m_samples->CloseEditorOf(CFileSpec(path)))
        return false;
    return TakeFile(port, path);
}

bool CAnalysisWizard::TakeFileOpenInFrame(int port, const CStr& path, CSampleBase& shown)
{
    if (m_stateId != kStateSelect)
        return false;
    if (m_kind == 0)
        port = m_chosenPort;
    if (RefuseHeldPort(port))
        return false;
    // A cut sample goes back to "no analysis data" as TakeFile's does, in
    // the window's document and its file alike: the file's attributes are
    // committed (the status), not the document's sections, so the window's
    // unsaved edits stay the window's until the user saves or drops them.
    if (shown.GetStatus() == CAnalysisState::kStatusCollected && CAnalysisState::WasRunCutShort(CFileSpec(path))) {
        shown.SetStatus(CAnalysisState::kNoStatus);
        CSubsetFile* file = shown.GetSubsetFile();
        if (file == nullptr || !file->Commit().committed) {
            shown.SetStatus(CAnalysisState::kStatusCollected);
            return false;
        }
        KeepOfferedAgain(CFileSpec(path));
    }
    if (!m_samples->AssignFileOpenInFrame(static_cast<std::uint32_t>(port), CFileSpec(path)))
        return false;
    RestoreOfferedAgain(false);
    auto* sample = dynamic_cast<CGasAdsSample*>(&shown);
    if (const CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr) {
        m_po.SetValue(c->poAndT.enteredPo.GetValue());
        m_bathTemperature.SetValue(c->poAndT.enteredTemperature.GetValue());
    }
    AnnouncePortSample(port, sample);
    return true;
}

void CAnalysisWizard::AnnouncePortSample(int port, CGasAdsSample* sample)
{
    if (m_kind == 0)
        if (CInstConfig5130* config = GetConfig())
            config->SetPortInUse(port);
    if (sample && m_instrument && m_instrument->GetOperation()) {
        auto* c = AnalysisConditionsOf(*sample);
        m_instrument->GetOperation()->SetPortSample(port, sample->GetFileSpec().GetBaseName(),
                                                    sample->GetInfo() ? sample->GetInfo()->GetDescription() : CStr(),
                                                    c && c->absolutePressure != 0 ? 1 : 0);
    }
    SaveState();
    if (m_view)
        m_view->OnWizardStateChanged(m_stateId);
}

bool CAnalysisWizard::TakeFile(int port, const CStr& path)
{
    if (m_stateId != kStateSelect)
        return false;
    if (m_kind == 0)
        port = m_chosenPort;
    if (RefuseHeldPort(port))
        return false;
    // A sample whose run was cut short is measured again whenever the
    // user picks it (Next after the cut, Browse or its name typed, also
    // after a restart): it goes back to "no analysis data" as Next does.
    if (CAnalysisState::WasRunCutShort(CFileSpec(path)) && !ReopenCutSample(CFileSpec(path)))
        return false;
    if (!m_samples->AssignFile(static_cast<std::uint32_t>(port), CFileSpec(path)))
        return false;
    RestoreOfferedAgain(false);
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    TakePoAndTemperatureOf(port);
    AnnouncePortSample(port, sample.get());
    return true;
}

bool CAnalysisWizard::RefuseHeldPort(int port)
{
    const CInstConfig5130* config = GetConfig();
    if (!config || port < 0 || !config->IsPortInUse(port))
        return false;
    // A standard analysis flags its port once it holds a file there; a
    // window of all ports never flags its own.
    if (m_kind == 0 && !m_samples->GetPortFile(static_cast<std::uint32_t>(port)).GetFullPath().IsEmpty())
        return false;
    if (m_view)
        m_view->ShowSelectionErrors((FormatFromResource(kTextPortHeldElsewhere) % (port + 1)).Str());
    return true;
}

void CAnalysisWizard::ClearPort(int port)
{
    if (m_stateId != kStateSelect || port < 0 || port >= m_portCount)
        return;
    if (m_samples->GetPortFile(static_cast<std::uint32_t>(port)).GetFullPath().IsEmpty())
        return;
    ReleasePort(port);
}

void CAnalysisWizard::ReleasePort(int port)
{
    if (m_stateId != kStateSelect || port < 0 || port >= m_portCount)
        return;
    const auto up = static_cast<std::uint32_t>(port);
    m_samples->ReleaseSample(up);
    m_samples->ForgetPortFile(up);
    RestoreOfferedAgain(false);
    if (CInstConfig5130* config = GetConfig(); config && m_kind == 0)
        config->ClearPortInUse(port);
    if (m_instrument && m_instrument->GetOperation())
        m_instrument->GetOperation()->SetPortSample(port, CStr(), CStr(), 0);
    SaveState();
    if (m_view)
        m_view->OnWizardStateChanged(m_stateId);
}

// ---- Po and bath temperature ---------------------------------------------

void CAnalysisWizard::TakePoAndTemperatureOf(int port)
{
    auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(port));
    const CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
    if (!c)
        return;
    m_po.SetValue(c->poAndT.enteredPo.GetValue());
    m_bathTemperature.SetValue(c->poAndT.enteredTemperature.GetValue());
}

bool CAnalysisWizard::HaveSameAdsorptive() const
{
    bool found = false;
    CStr first;
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        const CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
        if (!c)
            continue;
        const CStr name = c->analysisAdsorptive.GetAdsorptiveName();
        if (!found) {
            first = name;
            found = true;
        } else if (name.CompareNoCase(first) != 0) {
            return false;
        }
    }
    return true;
}

bool CAnalysisWizard::SaveSelectedSamples(CStr& error)
{
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        if (sample && !sample->SaveAs(CFileSpec())) {
            error = (FormatFromResource(kTextNotSaved) % sample->GetFileSpec().GetFullPath()).Str();
            return false;
        }
    }
    return true;
}

bool CAnalysisWizard::CommitPoAndTemperature(CStr& error)
{
    const bool samePo = HaveSameAdsorptive();
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
        if (!c)
            continue;
        if (samePo)
            c->poAndT.enteredPo.SetValue(m_po.GetValue());
        c->poAndT.enteredTemperature.SetValue(m_bathTemperature.GetValue());
        // The start reloads every sample from its file.
        if (!sample->SaveAs(CFileSpec())) {
            error = (FormatFromResource(kTextNotSaved) % sample->GetFileSpec().GetFullPath()).Str();
            return false;
        }
    }
    return true;
}

// ---- checks ---------------------------------------------------------------

CStr CAnalysisWizard::CheckDoseIncrements(const CGasAdsDoseOpt& doses, double mass)
{
    CStr out;
    // The least dose is compared in single precision, as the analyzer does.
    const double least = static_cast<double>(0.2f);
    for (std::uint16_t i = 0; i < doses.GetEntryCount(); ++i) {
        const CGasAdsDoseOptEntry& e = doses.GetEntry(i);
        if (e.doseType != CGasAdsDoseOptEntry::kByIncrement)
            continue;
        const double amount = e.doseIncrement.GetValue() * mass;
        if (amount < least)
            // Both amounts in the dose increment's display unit and format,
            // with the unit text, as the user set the increments.
            out += (FormatFromResource(kTextSmallDose) % (i + 1) % DDoseIncrement(amount).GetTextWithLabel(0) %
                    DDoseIncrement(0.2).GetTextWithLabel(0)).Str() + kCrLf;
    }
    return out;
}

void CAnalysisWizard::CheckCountLimit(std::uint32_t count, std::uint32_t maximum, int text, CStr& message,
                                      bool& withinLimits)
{
    if (count <= maximum)
        return;
    message += (FormatFromResource(text) % static_cast<long long>(count) % static_cast<long long>(maximum)).Str() + kCrLf;
    withinLimits = false;
}

void CAnalysisWizard::CheckPoAndTemperatureRange(const PoAndTDC& poAndT, PoAndTDC::SPair inUse, const CPsatVsT& list,
                                                 CStr& message)
{
    // The analyzer works the missing one of Po and bath temperature out of
    // the adsorptive's list: the given one must lie within the list.
    const CStr symbol = PoSymbolText();
    if (inUse.poType == PoEntered && inUse.temperatureType == TempCalculatedFromPo) {
        const double po = poAndT.enteredPo.GetValue();
        if (po < list.GetPsat(0) || po > list.GetLastPsat())
            message += (FormatFromResource(kTextPoOutsideList) % symbol % symbol).Str() + kCrLf;
    } else if (inUse.poType == PoCalculateFromT && inUse.temperatureType == TempEntered) {
        const double t = poAndT.enteredTemperature.GetValue();
        if (t < list.GetTemperature(0) || t > list.GetLastTemperature())
            message += (FormatFromResource(kTextTemperatureOutsideList) % symbol).Str() + kCrLf;
    }
}

bool CAnalysisWizard::CheckSampleGases(CGasAdsSample& sample, CStr& message)
{
    CGasAdsAnalysisCond* c = AnalysisConditionsOf(sample);
    CInstConfig5130* config = GetConfig();
    if (!c || !config)
        return false;
    bool ok = true;
    const CStr g = c->analysisAdsorptive.GetAdsorptiveName();
    if (!config->IsKnownGas(g))
        message += CStr(kTextUnknownGas) + kCrLf;
    if (config->GetAnalysisGas().IsEmpty()) {
        config->SetAnalysisGas(g);
    } else if (config->GetAnalysisGas().CompareNoCase(g) != 0) {
        message += (FormatFromResource(kTextGasConflict) % g % config->GetAnalysisGas()).Str() + kCrLf;
        ok = false;
    }
    const PoAndTDC::SPair inUse = c->PoPairInUse();
    const std::uint16_t poType = inUse.poType;
    const CStr psatSymbol = PoSymbolText();
    if (poType == PoMeasureSample || poType == PoMeasureEach || poType == PoMeasureAndAdjust) {
        if (config->GetSecondGas().IsEmpty()) {
            config->SetSecondGas(config->GetAnalysisGas());
        } else if (config->GetSecondGas().CompareNoCase(config->GetAnalysisGas()) != 0) {
            message += (FormatFromResource(kTextPsatConflict) % psatSymbol % psatSymbol).Str() + kCrLf;
            ok = false;
        }
    } else if (poType == PoCalculateFromPsat && inUse.temperatureType == TempCalculatedFromPo) {
        const CStr q = c->poAndT.psatGasName;
        if (!config->IsKnownGas(q))
            message += CStr(kTextUnknownPsatGas) + kCrLf;
        if (config->GetSecondGas().IsEmpty()) {
            config->SetSecondGas(q);
        } else if (config->GetSecondGas().CompareNoCase(q) != 0) {
            message += (FormatFromResource(kTextPsatConflict) % psatSymbol % psatSymbol).Str() + kCrLf;
            ok = false;
        }
    }
    return ok;
}

bool CAnalysisWizard::ValidateSelection(CStr& errors, CStr& warnings)
{
    errors.Empty();
    warnings.Empty();
    const std::uint32_t n = m_samples->CountSamples();
    if (n == 0 || n > static_cast<std::uint32_t>(m_portCount) || (m_kind == 0 && n > 1))
        return false;
    CInstConfig5130* config = GetConfig();
    if (!config)
        return false;
    // This selection sets the gases when it runs alone.
    if (m_kind != 0 || config->CountPortsInUse() <= 1) {
        config->ClearAnalysisGas();
        config->ClearSecondGas();
    }
    // One time for the warnings each sample's log gets from this check.
    CTimeStamp checkedAt;
    checkedAt.SetFromTime64(os::GetClock().NowUnix());
    bool haveReference = false;
    std::uint16_t reference = 0;
    int lastPort = -1;
    for (int p = 0; p < m_portCount; ++p)
        if (m_samples->HasSample(static_cast<std::uint32_t>(p)))
            lastPort = p;
    for (int p = 0; p < m_portCount; ++p) {
        auto sample = m_samples->GetGasSample(static_cast<std::uint32_t>(p));
        CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
        if (!c)
            continue;
        // A file of a group this program does not accept is not analysed.
        if (!sample->CheckFileGroup(errors))
            continue;
        const CStr header = (FormatFromResource(kTextPortHeader) % sample->GetFileSpec().GetCompactPath(kAnalysisCompactPath)).Str();
        CStr e, w;
        auto err = [&e](const CStr& t) { e += t + kCrLf; };
        auto warn = [&w](const CStr& t) { w += t + kCrLf; };
        CAdsorptiveDataSubset& a = c->analysisAdsorptive;
        // A window of all ports may open while an evacuation holds one of
        // them; the analyzer cannot run both on the same port.
        if (m_kind != 0 && config->IsPortInUse(p))
            err((FormatFromResource(kTextPortHeldElsewhere) % (p + 1)).Str());
        // Every point is reduced per gram as it arrives, and doses by amount
        // are scaled by the mass: a run without one gives no usable result.
        const double mass = sample->GetInfo() ? sample->GetInfo()->GetMass() : 0.0;
        if (!(mass > 0.0))
            err(CStr(kTextNoMass));
        CStr adsorptive = a.GetAdsorptiveName();
        const bool noAdsorptive = adsorptive.Trim().IsEmpty();
        if (noAdsorptive)
            err(CStr(kTextNoAdsorptive));
        // The gas-property table must fit the request block.
        if (!a.UsesNonIdealityFactor()) {
            const CGasCompressibilityTable& table = a.GetCompressibilityTable();
            CStr lines;
            bool passed = true;
            if (table.IsEmpty())
                lines += (FormatFromResource(kTextNoTable) % a.GetAdsorptiveName()).Str() + kCrLf;
            CheckCountLimit(table.GetPressureCount(), kMaxTablePressures, kTextTooManyPressures, lines, passed);
            CheckCountLimit(table.GetTemperatureCount(), kMaxTableTemperatures, kTextTooManyTemperatures, lines, passed);
            if (!lines.IsEmpty())
                {
                const CStr block = a.GetAdsorptiveName() + kCrLf + lines;
                passed ? warn(block) : err(block);
            }
        }
        const std::uint16_t m = a.GetDosingMode();
        if (!haveReference) {
            reference = m;
            haveReference = true;
        }
        if (m_kind == 2) {
            if (m != 0 && m != 1)
                err(CStr(kTextKryptonCode));
            if (m != reference)
                err(CStr(kTextKryptonMixed));
            if (p == lastPort && m == 1)
                err(CStr(kTextKryptonLast));
        } else if (m != 0) {
            err(CStr(kTextKindCode));
        }
        const bool absolute = c->absolutePressure != 0;
        if (a.IsSupercritical() && !absolute)
            err(CStr(kTextRecordFlag));
        const bool tableMode = c->collectionType == CGasAdsAnalysisCond::kByTargetTable;
        if (tableMode) {
            if (c->targetTable.GetCount() == 0)
                err(CStr(kTextNoTargets));
        } else if (m_kind == 2) {
            err(CStr(kTextKryptonDosing));
        } else {
            if (c->dosingOptions.GetEntryCount() == 0)
                err(CStr(kTextNoDoses));
        }
        if (!tableMode)
            w += CheckDoseIncrements(c->dosingOptions, mass);
        if ((c->backfill.backfill != 0 || c->backfill.terminationBackfill != 0) && !config->IsKnownGas(c->backfill.gasName))
            err(CStr(kTextUnknownBackfill));
        const bool s = (!tableMode && c->dosingOptions.rangeDosing != 0) || (tableMode && c->pressureOptions.rangeDosing != 0);
        if (s && m_kind != 3)
            warn(CStr(kTextMode3Only));
        if (!s && m_kind == 3)
            warn(CStr(kTextMode3Needs));
        if (m_kind == 2) {
            std::vector<double> abs, rel, dose, interval;
            std::uint16_t count = 0;
            c->targetTable.ExpandTargets(abs, rel, dose, interval, count);
            for (std::size_t i = 1; i < rel.size(); ++i) {
                if (rel[i - 1] > rel[i]) {
                    warn(CStr(kTextFalling));
                    break;
                }
                if (rel[i] > 0.5) {
                    warn(CStr(kTextAboveHalf));
                    break;
                }
            }
        }
        if (!absolute)
            CheckPoAndTemperatureRange(c->poAndT, c->PoPairInUse(), a.GetPsatVsTData(), e);
        if (c->backfill.backfill == 0)
            warn(CStr(kTextNoBackfill));
        if ((c->freeSpace.TypeInUse() == FreeSpaceMeasured || c->freeSpace.TypeInUse() == FreeSpaceMeasuredPreset) &&
            !config->IsKnownGas(CStr(u"He")))
            err((FormatFromResource(kTextNoHelium) % CStr(u"He")).Str());
        // Without an adsorptive the gas check could only blame the inlets,
        // and would take the empty name as the analysis gas of the unit.
        if (!noAdsorptive)
            CheckSampleGases(*sample, e);
        const CStr portLine = (FormatFromResource(kTextPortLine) % (p + 1)).Str();
        if (!w.IsEmpty()) {
            warnings += portLine + kCrLf + header + kCrLf + w;
            // The sample keeps what it was warned of (it is saved with the
            // analysis when the user starts anyway).
            sample->AddLogEntry(checkedAt, w);
        }
        if (!e.IsEmpty())
            errors += portLine + kCrLf + header + kCrLf + e;
    }
    return errors.IsEmpty();
}

void CAnalysisWizard::FinishSampleOutput(const std::shared_ptr<CGasAdsSample>& sample)
{
    // Each port's sample once, when the running state ends: the upload
    // (without a unit configuration there is no token to upload with),
    // then the reports of the saved file to the report destination and to
    // the export destination, each when it is set to produce output.
    if (!sample)
        return;
    if (IsOptionKeySet(kUploadSwitch)) {
        const CInstConfig5130* config = GetConfig();
        GetStartUpload().StartUpload(sample, config ? config->GetSectionName() : CStr());
    }
    const CFileSpec path = sample->GetFileSpec();
    if (m_reportDest.GetReportFlag() != 0)
        ReportSampleFile(path, &m_reportDest, false, EReportRunPurpose::kUnattended);
    if (m_exportDest.GetExportFlag() != 0)
        ReportSampleFile(path, &m_exportDest, false, EReportRunPurpose::kUnattended);
}

void CAnalysisWizard::SetDestinations(const CReportDest& report, const CReportDest& exportDest)
{
    m_reportDest = report;
    m_exportDest = exportDest;
    SaveState();
}
