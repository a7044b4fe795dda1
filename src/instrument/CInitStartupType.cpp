/*
 * Tracks the open instrument units of two kinds, analyzers (index 0) and preparation units (index
 * 1), in one slot table per kind. A start is scheduled by storing a callback in the kind and
 * posting a message; the installed handler sets the link timeout and runs the callback. Units
 * entered in a slot are owned here: removing them or closing all systems deletes them. A separate
 * map ties each configuration to its kind, which decides whether an analyzer's menu is taken down
 * on removal.
 */
#include "instrument/CInitStartupType.h"

#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/DelayedStartup.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "link/CCommDataLink.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/NumberedMessage.h"

#include <map>

namespace {

constexpr int kTextCloseNoUnits = 1990;
constexpr int kTextUnitsBusy = 1987;
constexpr int kTextCloseQuestion = 1988;
constexpr int kTextUnitClosed = 2533;
constexpr std::int64_t kDefaultCommTimeoutSeconds = 10;

// The shared pointer in the value keeps the configuration alive while it is mapped, so the raw
// pointer used as key cannot come to name another object before UnmapConfig erases the entry.
std::map<const CInstConfigBase*, std::pair<std::shared_ptr<CInstConfigBase>, int>>& ConfigKinds()
{
    static std::map<const CInstConfigBase*, std::pair<std::shared_ptr<CInstConfigBase>, int>> map;
    return map;
}

CInitStartupAnalyzer& Analyzers()
{
    static CInitStartupAnalyzer kind;
    return kind;
}

CInitStartupPrepUnit& PrepUnits()
{
    static CInitStartupPrepUnit kind;
    return kind;
}

int g_startHandler = 0;

} // namespace

CInitStartupType::~CInitStartupType() = default;

CInitStartupType& CInitStartupType::Get(int kindIndex)
{
    // Every index other than 1 gives the analyzers, so a bad index still yields a valid object.
    if (kindIndex == 1)
        return PrepUnits();
    return Analyzers();
}

CInitStartupType& CInitStartupType::OfConfig(const CInstConfigBase* config)
{
    // A configuration that was never mapped, or a null one, counts as an analyzer's.
    auto it = ConfigKinds().find(config);
    return Get(it == ConfigKinds().end() ? 0 : it->second.second);
}

void CInitStartupType::MapConfig(const std::shared_ptr<CInstConfigBase>& config, int kindIndex)
{
    if (config)
        ConfigKinds()[config.get()] = {config, kindIndex};
}

void CInitStartupType::UnmapConfig(const CInstConfigBase* config)
{
    ConfigKinds().erase(config);
}

CInstrumentSystemBase* CInitStartupType::GetSystem(int position) const
{
    return position >= 0 && position < kSlots ? m_units[static_cast<std::size_t>(position)] : nullptr;
}

bool CInitStartupType::HasAnySystem() const
{
    for (const CInstrumentSystemBase* s : m_units)
        if (s)
            return true;
    return false;
}

int CInitStartupType::FindSlot(const CInstrumentSystemBase* system) const
{
    // The null test matters: without it a null system would match the first empty slot instead of
    // giving -1.
    for (int i = 0; i < m_maxUnits && i < kSlots; ++i)
        if (system && m_units[static_cast<std::size_t>(i)] == system)
            return i;
    return -1;
}

void CInitStartupType::SetMaxUnits(std::uint16_t maximum)
{
    m_maxUnits = maximum;
    const std::int64_t value = os::GetSettingsFile().GetInt("private", GetSettingsKey(), 0);
    // Taken as an unsigned 16-bit value: a negative count becomes large and
    // is limited to the maximum.
    const auto configured = static_cast<std::uint16_t>(value);
    // With a maximum of 4, a setting of -1 reads as 65535 and gives 4, while a missing setting
    // gives 0.
    m_configuredUnits = configured > maximum ? maximum : configured;
}

void CInitStartupType::ScheduleStart(StartCallback callback, int kindIndex, int menuResourceBase)
{
    CInitStartupType& kind = Get(kindIndex);
    kind.m_startCallback = std::move(callback);
    kind.m_menuBase = menuResourceBase;
    // The message number carries the kind: the handler subtracts kStartMessage to get 0 or 1 back.
    // Scheduling the same kind again before the message is handled replaces the stored callback.
    os::PostNumberedMessage(kStartMessage + static_cast<std::uint32_t>(kindIndex == 1 ? 1 : 0));
}

void CInitStartupType::InstallStartHandler()
{
    // Keeps a repeated call from adding the handlers twice, which would run each start callback
    // twice.
    if (g_startHandler != 0)
        return;
    auto handler = [](const os::SNumberedMessage& message) {
        // Read anew for each start message and set before the callback runs; 10 seconds apply when
        // the setting is missing.
        CCommDataLink::SetRetransmitTimeoutSeconds(
            os::GetSettingsFile().GetInt("private", "CommTimeout", kDefaultCommTimeoutSeconds));
        RunStartCallback(static_cast<int>(message.number - kStartMessage));
        return true;
    };
    g_startHandler = os::AddMessageHandler(kStartMessage, handler);
    os::AddMessageHandler(kStartMessage + 1, handler);
}

void CInitStartupType::RunStartCallback(int kindIndex)
{
    CInitStartupType& kind = Get(kindIndex);
    if (kind.m_startCallback)
        kind.m_startCallback(kindIndex == 1 ? 1 : 0);
}

bool CInitStartupType::CanCloseInstruments(int questionText, const std::function<bool()>& isAnyWizardRunning)
{
    bool result = true;
    bool asked = false;
    // The first message or question ends the loop, so the user sees one dialog at most. A kind
    // without open units is passed over.
    for (int k = 0; k < 2 && result && !asked; ++k) {
        const CInitStartupType& kind = Get(k);
        if (!kind.HasAnySystem())
            continue;
        if (kind.m_busyCount > 0) {
            CUserMessage::ShowErrorId(kTextUnitsBusy);
            asked = true;
            result = false;
            continue;
        }
        // The caller's own check, when given, replaces the shell's.
        const bool wizard = isAnyWizardRunning ? isAnyWizardRunning() : GetInstrumentShell().IsAnyWizardRunning();
        if (!wizard)
            continue;
        CUserMessage question;
        question.AskYesNoId(questionText != 0 ? questionText : kTextCloseQuestion);
        asked = true;
        result = question.IsYes();
    }
    return result;
}

void CInitStartupType::CloseAllSystems()
{
    for (int k = 0; k < 2; ++k) {
        CInitStartupType& kind = Get(k);
        for (auto& slot : kind.m_units) {
            CInstrumentSystemBase* system = slot;
            if (!system)
                continue;
            // Logged before the delete, because both the log and the title come from the unit.
            if (auto log = system->GetEventLog())
                log->LogText(NInstLog::kCategoryMessage, CTimeStamp(),
                             (FormatFromResource(kTextUnitClosed) % system->GetUnitTitle()).Str(), 0);
            // Emptied before the delete, so that a slot lookup made during destruction does not
            // find the dying unit.
            slot = nullptr;
            delete system;
        }
    }
    GetInstrumentShell().ReleaseWizardRegistry();
}

void CInitStartupType::ShutdownAtExit()
{
    // Preparation units go first, then analyzers. Within a kind the controllers are released while
    // their system still exists, and the log goes last.
    for (int k : {1, 0}) {
        CInitStartupType& kind = Get(k);
        if (kind.m_kindSystem) {
            kind.m_kindSystem->ReleaseControllers();
            kind.m_kindSystem.reset();
        }
        kind.m_kindLog.reset();
    }
    DeleteAllDelayedStartups();
}

void CInitStartupAnalyzer::AddSystem(int position, CInstrumentSystemBase* system, int menuResourceBase)
{
    if (position >= 0 && position < m_maxUnits && position < kSlots) {
        m_units[static_cast<std::size_t>(position)] = system;
        // The unit in slot 2 gets number 3 and the menu resource base plus 2.
        if (system)
            system->AddMenu(position + 1, MenuPosition(position), menuResourceBase + position);
    }
    GetInstrumentShell().RedrawMenuBar();
}

void CInitStartupAnalyzer::RemoveSystem(CInstrumentSystemBase* system, bool removeFlag)
{
    // A null system gives -1 here, so it is not dereferenced below.
    const int i = FindSlot(system);
    if (i >= 0) {
        const CInitStartupType& own = OfConfig(system->GetConfig().get());
        bool inOwnKind = false;
        for (int j = 0; j < kSlots; ++j)
            inOwnKind = inOwnKind || own.GetSystem(j) == system;
        if (inOwnKind)
            system->RemoveMenu(MenuPosition(i));
        m_units[static_cast<std::size_t>(i)] = nullptr;
    }
    // Deleted even when it was in no slot; the caller must not use the pointer afterwards.
    delete system;
    GetInstrumentShell().RedrawMenuBar();
    if (removeFlag)
        CloseIfNoUnits();
}

CStr CInitStartupAnalyzer::FormatUnitLabel(int number) const
{
    return CStr::FromUtf8("Unit " + std::to_string(number));
}

int CInitStartupAnalyzer::MenuPosition(int position) const
{
    // Counts from 1 and adds the occupied slots before this one: with slots 0 and 2 filled,
    // position 3 gives 3. A maximized child window shifts the menus by one more, giving 4.
    int menuPosition = 1;
    for (int j = 0; j < position && j < kSlots; ++j)
        if (m_units[static_cast<std::size_t>(j)])
            ++menuPosition;
    if (GetInstrumentShell().IsActiveChildMaximized())
        ++menuPosition;
    return menuPosition;
}

void CInitStartupAnalyzer::CloseIfNoUnits()
{
    // Only analyzers count: open preparation units do not prevent the close.
    if (Analyzers().HasAnySystem())
        return;
    IInstrumentShell& shell = GetInstrumentShell();
    if (!shell.HasMainWindow())
        return;
    // The ordinary close sequence: a document that refuses to close keeps
    // the program (and its unsaved edits) open.
    shell.CloseWithMessage(kTextCloseNoUnits);
}

void CInitStartupPrepUnit::AddSystem(int position, CInstrumentSystemBase* system, int menuResourceBase)
{
    // Unlike for analyzers, the slot number itself is the menu position, whatever other slots
    // hold.
    if (position >= 0 && position < m_maxUnits && position < kSlots) {
        m_units[static_cast<std::size_t>(position)] = system;
        if (system)
            system->AddMenu(position + 1, position, menuResourceBase + position);
    }
    GetInstrumentShell().RedrawMenuBar();
}

// The flag is ignored: removing the last preparation unit does not close the program.
void CInitStartupPrepUnit::RemoveSystem(CInstrumentSystemBase* system, bool)
{
    const int i = FindSlot(system);
    if (i >= 0) {
        system->RemoveMenu(i);
        m_units[static_cast<std::size_t>(i)] = nullptr;
    }
    delete system;
    GetInstrumentShell().RedrawMenuBar();
}

CStr CInitStartupPrepUnit::FormatUnitLabel(int number) const
{
    return CStr::FromUtf8("SmartTrivamol " + std::to_string(number));
}
