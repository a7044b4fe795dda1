#include "instrument/CInstrumentSystem5130.h"

#include "analysisscripts/CScrLogMonitor.h"
#include "datafiles/CFileManager.h"
#include "instrument/InstLog.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CScrCommTransport.h"
#include "foundation/zMenu.h"
#include "foundation/CFormat.h"
#include "foundation/ResourceTexts.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstGasConfig.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CStandInControllers.h"
#include "link/CCommPhysicalTCP.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <utility>
#include <cstring>

namespace {

// Gives each inlet name to the unit's manual-command channel (item 80 +
// inlet), whose sinks (the manual control views) show it.
class CGasNamesToManual : public CGasNameObserver {
public:
    explicit CGasNamesToManual(CInstrument& instrument) : m_instrument(instrument) {}
    void OnGasNameChanged(int inlet, const CStr& name) override
    {
        if (CCommManual* manual = m_instrument.GetManual())
            manual->SetPortText(inlet, name);
    }

private:
    CInstrument& m_instrument;
};

// The installed views of the instrument and status windows.
std::pair<CInstrumentSimpleController::ViewFactory, CInstrumentSimpleController::ViewFactory>& StatusViewFactories()
{
    static std::pair<CInstrumentSimpleController::ViewFactory, CInstrumentSimpleController::ViewFactory> factories;
    return factories;
}

constexpr int kTextBoardHeading = 2603;
constexpr int kFirstLogCodeText = 30310;
constexpr int kTextUnknownLogCode = 52030;
constexpr std::int32_t kDegasLogOffset = 1100;
constexpr std::uint16_t kAnalyzerPort = CCommPhysicalTCP::kDefaultPort;
std::uint16_t g_analyzerPort = kAnalyzerPort;
constexpr std::size_t kLogHeader = 16;
constexpr int kMaxLogValues = 8;
enum : int {
    kTextRunningSimulated = 2382,
    kTextRunning = 2383,
    kTextNotRunning = 2384,
    kTextBootBlock = 2385,
    kTextApplication = 2386,
    kTextConnection = 52780,
};

AnalysisControllerFactory g_analysisControllers;
AnalysisControllerFactory g_serviceTestControllers;
CInstrumentSimpleController::ViewFactory g_portStatusView;
CInstrumentSimpleController::ViewFactory g_lastPointView;

} // namespace

void SetAnalysisControllerFactory(AnalysisControllerFactory factory)
{
    g_analysisControllers = std::move(factory);
}

void SetServiceTestControllerFactory(AnalysisControllerFactory factory)
{
    g_serviceTestControllers = std::move(factory);
}

void SetPortStatusViewFactory(CInstrumentSimpleController::ViewFactory factory)
{
    g_portStatusView = std::move(factory);
}

void SetLastPointViewFactory(CInstrumentSimpleController::ViewFactory factory)
{
    g_lastPointView = std::move(factory);
}

const CInstrumentSimpleController::ViewFactory& GetLastPointViewFactory()
{
    return g_lastPointView;
}

SStandardWindowSizes StandardWindowSizes(int numPorts)
{
    SStandardWindowSizes sizes;
    const int n = numPorts > 0 ? numPorts : 1;
    sizes.statusHeightL = 8 * n;
    sizes.lastPointHeightL = (numPorts > 0 ? numPorts : 0) + 1;
    return sizes;
}

SScriptLogText FormatScriptLogItem(const std::uint8_t* record, std::size_t available, const CInstConfig5130* config,
                                   const std::function<CStr(std::size_t)>& stepTitle)
{
    SScriptLogText out;
    if (!record || !config || available < kLogHeader)
        return out;
    const std::size_t length = std::min<std::size_t>(wire::U16(record, 0), available);
    out.time = wire::U32(record, 4);
    const std::uint16_t code = wire::U16(record, 8);
    out.flags = wire::U16(record, 10);
    const std::uint16_t kind = wire::U16(record, 12);
    // The parameters the record really holds: its stated length, bounded by
    // the bytes that arrived.
    const std::size_t count = length > kLogHeader ? (length - kLogHeader) / 4 : 0;
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(wire::F32(record, kLogHeader + 4 * i));
    out.valid = true;
    switch (kind) {
    case 0:
        if (code != 0 && FindResourceText(kFirstLogCodeText + code) != nullptr) {
            CFormat format(CStr(kFirstLogCodeText + code));
            for (int i = 0; i < kMaxLogValues; ++i)
                format % static_cast<double>(i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : 0.0f);
            out.text = format.Str();
        } else if (stepTitle && std::min(length, available) >= kLogHeader + 2) {
            out.text = stepTitle(wire::U16(record, kLogHeader));
        }
        break;
    case 1:
        out.text = CInstConfig5130::FormatLogText(code, static_cast<int>(values.size()), values.data(), config);
        break;
    case 2:
        out.text = CInstConfig5130::FormatLogText(code + kDegasLogOffset, static_cast<int>(values.size()),
                                                  values.data(), config);
        break;
    default:
        break;
    }
    // A code this program has no text for still leaves a line: the analyzer
    // reported something, and an empty line would hide it from the log.
    const bool stepLine = kind == 0 && code == 0;
    if (out.text.IsEmpty() && !stepLine) {
        std::ostringstream joined;
        joined.imbue(std::locale::classic());
        for (std::size_t i = 0; i < values.size(); ++i)
            joined << (i ? " " : "") << values[i];
        out.text = (FormatFromResource(kTextUnknownLogCode) % static_cast<int>(code) % joined.str()).Str();
    }
    return out;
}

CInstrumentSystem5130::CInstrumentSystem5130(CInstrumentComBase* host, CInstInit5130* startup,
                                             std::shared_ptr<CInstConfig5130> config)
    : CInstrumentSystemBase(host), m_modelConfig(config), m_startup(startup)
{
    Init(config, 0);
    if (config)
        m_gasConfig = std::make_unique<CInstGasConfig>(config.get(), config);
}

namespace {
std::vector<CInstrumentSystem5130::ComponentBuilder>& Builders()
{
    static std::vector<CInstrumentSystem5130::ComponentBuilder> builders;
    return builders;
}
} // namespace

void CInstrumentSystem5130::AddComponentBuilder(ComponentBuilder builder)
{
    if (builder)
        Builders().push_back(std::move(builder));
}

void CInstrumentSystem5130::ClearComponentBuilders() { Builders().clear(); }

CInstrumentSystem5130::~CInstrumentSystem5130()
{
    // The controllers first: a calibration monitor or a wizard uses parts
    // that other layers built for the unit (the calibration set among them).
    ReleaseControllers();
    // Then the parts, newest first: a part may use one built before it.
    while (!m_components.empty())
        m_components.pop_back();
    // The monitors leave their channels before the channels go.
    if (m_instrument) {
        for (CScrCommTransport* channel : {m_instrument->GetAnalysisScript(), m_instrument->GetDegasScript()})
            if (channel)
                channel->SetRecordingLog(nullptr);
        if (CCommOperation* operation = m_instrument->GetOperation()) {
            operation->SetAnalysisLogMonitor(nullptr);
            operation->SetDegasLogMonitor(nullptr);
        }
    }
    m_analysisLog.reset();
    m_degasLog.reset();
    m_logFiles.reset();
    m_evacuation.reset();
    m_gasConfig.reset();
    m_gasNamesToManual.reset();
    m_instrument.reset();
    m_modelConfig.reset();
}

void CInstrumentSystem5130::SetStatusViewFactories(CInstrumentSimpleController::ViewFactory instrumentView,
                                                   CInstrumentSimpleController::ViewFactory statusView)
{
    StatusViewFactories() = {std::move(instrumentView), std::move(statusView)};
}

void CInstrumentSystem5130::BuildComponents(std::unique_ptr<CInstrument> instrument)
{
    // What is in front before the unit's windows open over it.
    void* const userFront = CInstrumentSimpleController::GetFrontFrame();
    m_instrument = std::move(instrument);
    // The inlet names go to the manual-command channel too: the manual
    // control views show them and follow a change made in the configuration.
    if (m_gasConfig && m_instrument) {
        m_gasNamesToManual = std::make_unique<CGasNamesToManual>(*m_instrument);
        m_gasConfig->SetNameObserver(m_gasNamesToManual.get());
    }
    // The script log monitors come first, so that a controller resuming an
    // analysis or a degas can name its sample's log at once. Their counters
    // are sections 1056 and 1057 of the unit's configuration data file (in
    // memory without one); each record's text goes where its flags say.
    auto makeMonitor = [this](CScrCommTransport* channel, std::uint16_t type) -> std::unique_ptr<CScrLogMonitor> {
        if (!channel)
            return nullptr;
        const std::string& file = m_modelConfig ? m_modelConfig->GetConfigDataFileSpec() : std::string();
        if (!file.empty() && !m_logFiles)
            m_logFiles = std::make_unique<CFileManager>(u"5130"_s, true);
        CFileManager* manager = file.empty() ? nullptr : m_logFiles.get();
        const CStr name = m_modelConfig ? m_modelConfig->GetTitle() : CStr();
        // A new session of the analyzer began its script logs afresh: the
        // monitors fetch them from the first record the analyzer holds.
        const bool newSession = m_modelConfig && m_modelConfig->IsNewSession();
        std::shared_ptr<CInstConfig5130> config = m_modelConfig;
        auto monitor = std::make_unique<CScrLogMonitor>(
            channel, type, manager, CFileSpec(CStr::FromUtf8(file)), SScrLogUnit{name, newSession},
            [config](const std::uint8_t* record, CScrLogMonitor& m) {
                std::uint16_t length = 0;
                std::memcpy(&length, record, 2);
                const SScriptLogText item = FormatScriptLogItem(
                    record, length, config.get(), [&m](std::size_t step) { return m.GetStepTitle(step); });
                if (!item.valid)
                    return;
                if (item.flags & (1u << 12))
                    m.ShowMessage(item.text);
                if (item.flags & (1u << 13))
                    m.WriteInstrumentLog(item.time, item.text);
                for (int port = 0; port < CScrLogMonitor::kPortLogs; ++port)
                    if (item.flags & (1u << port))
                        m.WritePortLog(port, item.time, item.text);
            });
        std::weak_ptr<NInstLog::CInstLog> log = GetEventLog();
        monitor->SetInstrumentLog([log](std::int64_t time, const CStr& text) {
            if (auto l = log.lock())
                l->LogText(NInstLog::kCategoryMessage, CTimeStamp(time), text, 0);
        });
        monitor->Start();
        channel->SetRecordingLog(monitor.get());
        return monitor;
    };
    if (m_instrument) {
        m_analysisLog = makeMonitor(m_instrument->GetAnalysisScript(), CScrLogMonitor::kAnalysisType);
        m_degasLog = makeMonitor(m_instrument->GetDegasScript(), CScrLogMonitor::kDegasType);
        // The analyses and the degas positions name their samples' logs to
        // the operation channel, which hands them to these monitors.
        if (CCommOperation* operation = m_instrument->GetOperation()) {
            operation->SetAnalysisLogMonitor(m_analysisLog.get());
            operation->SetDegasLogMonitor(m_degasLog.get());
        }
    }
    // The standard windows; their views come with the analysis and manual
    // control subsystems (sizes in dialog-font lines and characters; the
    // window layer scales them).
    const SStandardWindowSizes sizes = StandardWindowSizes(m_modelConfig ? m_modelConfig->GetNumPorts() : 0);
    // Until then the instrument window shows the unit's status lines and the
    // status window says that its display is not there yet.
    AddStandardWindows(StatusViewFactories().first, sizes.mainHeightL, sizes.mainWidthC,
                       g_portStatusView ? g_portStatusView : StatusViewFactories().second, sizes.statusHeightL,
                       sizes.statusWidthC, g_lastPointView, sizes.lastPointHeightL, sizes.lastPointHeightExtra, {}, 0);
    // The program installs the real service-test and analysis controllers
    // (its wiring sets both factories); a system built without them, as in
    // the instrument's own tests, gets stand-ins that take the commands and
    // say the function is not available.
    const bool analysesBuilt = static_cast<bool>(g_analysisControllers);
    std::vector<std::shared_ptr<CStandInController>> standIns = MakeStandInControllers(
        m_modelConfig, m_instrument && m_instrument->GetDegasScript(), analysesBuilt,
        static_cast<bool>(g_serviceTestControllers));
    // The evacuation's stand-in comes last (none when the analyses are built).
    if (!standIns.empty() && !analysesBuilt) {
        m_evacuation = standIns.back();
        standIns.pop_back();
    }
    for (auto& controller : standIns)
        AddController(controller);
    if (analysesBuilt)
        for (auto& controller : g_analysisControllers(*this))
            AddController(controller);
    if (g_serviceTestControllers) {
        for (auto& controller : g_serviceTestControllers(*this))
            AddController(controller);
        // The script-test file commands come with the service tests.
        BindServiceCommands();
    }
    // A part that asks the user at its build runs a box with its own loop,
    // in which the unit may go (stopped, lost): then nothing more is built
    // and this object is not touched again.
    const std::weak_ptr<CInstrumentSystemBase*> alive = GetAliveToken();
    for (std::size_t i = 0; i < Builders().size(); ++i) {
        const ComponentBuilder builder = Builders()[i];
        builder(*this);
        if (!os::IsAlive(alive))
            return;
    }
    // Both open at the same place: the instrument window comes out on top,
    // unless the user put a frame of their own in front while the unit
    // started (a sample opened meanwhile ended behind the unit's windows).
    if (userFront && userFront != m_frontAtStart) {
        CInstrumentSimpleController::BringFrontFrameBack(userFront);
        return;
    }
    const auto& controllers = GetControllers();
    if (!controllers.empty())
        if (IInstrumentFrame* frame = controllers.front()->GetFrame())
            frame->BringToTop();
}

std::vector<CStr> CInstrumentSystem5130::GetStatusLines() const
{
    std::vector<CStr> lines;
    if (!m_modelConfig)
        return lines;
    lines.push_back(m_modelConfig->GetTitle());
    if (m_instrument && m_instrument->IsHeartbeatRunning())
        lines.push_back(CStr(m_modelConfig->IsDemoSerial() ? kTextRunningSimulated : kTextRunning));
    else
        lines.push_back(CStr(kTextNotRunning));
    const CStr connection = GetConnectionText();
    if (!connection.IsEmpty())
        lines.push_back(connection);
    if (m_startup) {
        if (!m_startup->GetFirstInfo().IsEmpty())
            lines.push_back((FormatFromResource(kTextBootBlock) % m_startup->GetFirstInfo()).Str());
        if (!m_startup->GetSecondInfo().IsEmpty())
            lines.push_back((FormatFromResource(kTextApplication) % m_startup->GetSecondInfo()).Str());
    }
    return lines;
}

CStr CInstrumentSystem5130::GetConnectionText() const
{
    if (!m_modelConfig || m_modelConfig->IsDemoSerial())
        return CStr();
    // The same key and default the connection itself is made with.
    CStr address;
    m_modelConfig->ReadUnitSetting("TCPAddr", address, CStr(u"0.0.0.0"));
    return (FormatFromResource(kTextConnection) % address % g_analyzerPort).Str();
}

CStr CInstrumentSystem5130::GetLinkBreakCause() const
{
    const CCommPhysical* physical = m_startup ? m_startup->GetPhysical() : nullptr;
    return physical ? physical->GetBreakCause() : CStr();
}

void CInstrumentSystem5130::ApplyConnectionSettings(const CStr& defaultModel, CCommPhysicalTCP& tcp,
                                                    const CStr& overrideModel)
{
    if (!m_config)
        return;
    CStr model;
    m_config->ReadUnitSetting("Model", model, defaultModel);
    m_config->WriteUnitSetting("Model", model);
    if (!overrideModel.IsEmpty())
        model = overrideModel;
    CStr serial;
    m_config->ReadUnitSetting("Serial", serial, CStr(u"000"));
    m_config->WriteUnitSetting("Serial", serial);
    CStr address;
    m_config->ReadUnitSetting("TCPAddr", address, CStr(u"0.0.0.0"));
    m_config->WriteUnitSetting("TCPAddr", address);
    std::string pc = os::GetSettingsFile().GetString("private", "PCIP", "0.0.0.0");
    if (pc.size() > 512)
        pc.resize(512);
    os::GetSettingsFile().WriteString("private", "PCIP", pc);
    tcp.Configure(model.ToUtf8(), serial.ToUtf8(), address.ToUtf8(), g_analyzerPort, pc);
}

void CInstrumentSystem5130::SetAnalyzerPort(std::uint16_t port)
{
    g_analyzerPort = port != 0 ? port : kAnalyzerPort;
}

std::uint16_t CInstrumentSystem5130::GetAnalyzerPort()
{
    return g_analyzerPort;
}

namespace {
std::vector<CInstrumentSystem5130::InfoSectionWriter>& InfoSectionWriters()
{
    static std::vector<CInstrumentSystem5130::InfoSectionWriter> writers;
    return writers;
}
} // namespace

void CInstrumentSystem5130::AddInfoSectionWriter(InfoSectionWriter writer)
{
    InfoSectionWriters().push_back(std::move(writer));
}

void CInstrumentSystem5130::WriteInfoBody(std::u16string& text)
{
    for (const InfoSectionWriter& writer : InfoSectionWriters())
        writer(*this, text);
    const std::u16string hyphens = std::u16string(80, u'-') + u"\r\n";
    text += hyphens;
    text += CStr(kTextBoardHeading).Str();
    text += u"\r\n";
    text += hyphens;
    if (m_startup)
        m_startup->WriteBoardReport(text);
}

void CInstrumentSystem5130::UpdateMenu()
{
    if (m_config && m_config->IsDemoSerial()) {
        // The external degas-unit chain's first three commands: a simulated
        // unit has no chain.
        const unsigned first = (static_cast<unsigned>(m_config->GetUnitNumber()) + 39u) * 100u + 16u;
        for (unsigned id = first; id < first + 3; ++id)
            GetProgramMenu().EnableItem(id, false);
    }
    CInstrumentSystemBase::UpdateMenu();
}

void CInstrumentSystem5130::ScheduleRetry()
{
    if (m_startup)
        m_startup->ScheduleRetry();
}
