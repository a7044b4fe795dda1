/*
 * Keeps the program-wide defaults: grid and histogram choices read from the settings file, the
 * file pattern for a subset type, and the timed service mode. The constructor builds the paths and
 * loads the graph settings; InstallMenuCommands then routes menu commands through OnCommand to the
 * methods that toggle or edit them. Service mode is a flag, an option key and a repeating timer
 * that have to change together. The menu and timer callbacks capture the object, so the destructor
 * withdraws them, and the program menu must still be usable at that point.
 */
#include "app/CDefaults.h"

#include "app/CBaseApp.h"
#include "forms/CWizzardState.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/NumberedMessage.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int kMsgNoSettingsFile = 1563;
constexpr int kOptionServiceMode = kServiceModeOptionKey;
constexpr int kOptionServiceNoPassword1 = 4;
constexpr int kOptionServiceNoPassword2 = 5;
constexpr int kTextServiceModeNotEntered = 41772;

// Not owned: SetDefaults only stores the pointer, and the destructor clears it if it still names
// the dying object.
CDefaults* g_defaults = nullptr;
CDefaults::GraphSettingsDialog g_graphDialog;
CDefaults::ServicePasswordCheck g_passwordCheck;

const char16_t* const kPrivate = u"private";

struct SPatternRow {
    const char16_t* pattern;
    // The longest row holds eleven numbers, so the zero filling of the unused elements ends every
    // row.
    std::uint16_t types[12];  // 0 ends a row
};

const SPatternRow kPatterns[] = {
    {u"*.SMP", {300, 501, 551, 625, 700, 706, 901, 907, 1300, 1401, 1451}},
    {u"*.ANC", {302, 502, 552, 627, 701, 903, 1303, 1403, 1453}},
    {u"*.RPO", {304, 503, 554, 629, 702, 908, 1304, 1404, 1454}},
    {u"*.ADP", {320}},
    {u"*.MTH", {338, 341, 635, 900, 1420}},
    {u"*.MTP", {553, 634, 1302}},
    {u"*.SPC", {580, 581, 596, 597}},
    {u"*.PEN", {628}},
    {u"*.DEG", {725}},
    {u"*.STB", {1021}},
    {u"*.SVT", {1050}},
    {u"*.SAC", {1052}},
    {u"*.SRO", {1053}},
    {u"*.CUP", {1419}},
    {u"*.SVT-067", {1620}},
    {u"*.SAC-067", {1621}},
    {u"*.SRO-067", {1622}},
};

// Up to count integers of a settings text ("%i %i ..."); true when all were there.
bool ReadIntegers(const CProfileSettings& settings, const char16_t* key, int* values, int count)
{
    // A count of 4 reads four numbers; any other count reads two, so values needs room for at
    // least two.
    CStr text;
    settings.ReadString(kPrivate, key, text, 128, CStr());
    const std::string narrow = text.ToUtf8();
    int got = 0;
    if (count == 4)
        got = std::sscanf(narrow.c_str(), "%i %i %i %i", &values[0], &values[1], &values[2], &values[3]);
    else
        got = std::sscanf(narrow.c_str(), "%i %i", &values[0], &values[1]);
    // The text "1 0 1" gives 3 of 4 and fails, and an empty text gives EOF. After a failure values
    // may be partly filled, so the caller must not use them.
    return got == count;
}

CStr FormatFlags(const std::uint8_t* flags)
{
    // Gives the form ReadIntegers takes back, such as "1 0 1 0". Four 8-bit values need at most 15
    // characters, well within the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%i %i %i %i", flags[0], flags[1], flags[2], flags[3]);
    return CStr::FromUtf8(text);
}

} // namespace

CDefaults* GetDefaults()
{
    return g_defaults;
}

void SetDefaults(CDefaults* defaults)
{
    g_defaults = defaults;
}

void CDefaults::SetGraphSettingsDialog(GraphSettingsDialog dialog)
{
    g_graphDialog = std::move(dialog);
}

void CDefaults::SetServicePasswordCheck(ServicePasswordCheck check)
{
    g_passwordCheck = std::move(check);
}

bool CDefaults::RequestServicePassword(const CStr& appName, const CStr& scope)
{
    // Either option key grants the request without asking. Otherwise the installed check decides,
    // and with none installed the request is refused.
    if (IsOptionKeySet(kOptionServiceNoPassword1) || IsOptionKeySet(kOptionServiceNoPassword2))
        return true;
    return g_passwordCheck ? g_passwordCheck(appName, scope) : false;
}

CDefaults::CDefaults()
{
    const CStr root = CStr::FromUtf8(os::GetDataRoot());
    m_programFolder = root + u"/";
    m_programSpec.SetFolder(m_programFolder);
    m_programSpec.SetFileName(CStr::FromUtf8(os::GetProgramName()));
    m_settingsPathA = m_programSpec;
    m_settingsPathA.SetExtension(u".INI");
    // Created before the file is looked for, so m_settingsA exists even when the file does not;
    // m_settingsB is made only for an existing file.
    m_settingsA = std::make_unique<CProfileSettings>(m_settingsPathA);
    if (m_settingsPathA.FileExists()) {
        m_settingsPathB = m_settingsPathA;
        m_settingsB = std::make_unique<CProfileSettings>(m_settingsPathB);
        if (m_settingsPathB.FileExists()) {
            ReadGraphSettings();
            // Set only after the graph settings were read; a missing file leads to the message
            // instead.
            m_valid = 1;
        }
    } else {
        CUserMessage::ShowErrorId(kMsgNoSettingsFile);
    }
}

CDefaults::~CDefaults()
{
    // The mode ends with the program's defaults: a later program run in
    // this process starts outside it, as a new process does.
    if (m_serviceMode)
        ClearOptionKey(kOptionServiceMode);
    // The timer's callback captures this object, so it has to stop before the members go.
    StopServiceTimer();
    zMenu& menu = GetProgramMenu();
    // These removals mirror InstallMenuCommands: a command added to its list needs its own line
    // here, or the menu keeps a callback into a deleted object.
    menu.RemoveObserverOf(this, evCommand, kCmdFillHistogram);
    menu.RemoveObserverOf(this, evCommand, kCmdGraphSettings);
    menu.RemoveObserverOf(this, evCommand, kCmdServiceMode);
    menu.RemoveObserverOf(this, evCommand, kCmdResumeAtLogon);
    menu.RemoveObserverOf(this, evMenuOpening);
    // Another object registered in the meantime stays registered.
    if (g_defaults == this)
        g_defaults = nullptr;
}

CStr CDefaults::GetDefaultPattern(std::uint16_t subsetType) const
{
    // Type 627 passes the first row without a match and is found in the second, giving "*.ANC".
    // Type 0 meets the end mark before the comparison, so it gets the fallback pattern like an
    // unknown type.
    for (const SPatternRow& row : kPatterns)
        for (std::uint16_t type : row.types) {
            if (type == 0)
                break;
            if (type == subsetType)
                return row.pattern;
        }
    return u"*.$$$";
}

CFileSpec CDefaults::GetDefaultSampleSpec() const
{
    CFileSpec spec = m_programSpec;
    spec.SetBaseName(CStr::FromUtf8(os::GetProgramName()));
    spec.SetExtension(u".SMP");
    return spec;
}

void CDefaults::InstallMenuCommands()
{
    zMenu& menu = GetProgramMenu();
    for (int id : {kCmdFillHistogram, kCmdGraphSettings, kCmdServiceMode, kCmdResumeAtLogon})
        menu.AddCallback(
            evCommand, this, [this](zEvent* e) { return OnCommand(static_cast<int>(e->id)) ? 1 : 0; },
            static_cast<std::uint32_t>(id));
    // The marks are set again at each opening, so a change made elsewhere, such as the timer
    // ending service mode, shows without further notice.
    menu.AddCallback(evMenuOpening, this, [this](zEvent*) {
        GetProgramMenu().CheckItem(kCmdServiceMode, m_serviceMode != 0);
        GetProgramMenu().CheckItem(kCmdFillHistogram, m_fillHistogram != 0);
        GetProgramMenu().CheckItem(kCmdResumeAtLogon, IsResumeAtLogonChosen());
        return 0; // others still see the menu opening
    });
}

bool CDefaults::OnCommand(int commandId)
{
    switch (commandId) {
    case kCmdFillHistogram:
        ToggleFillHistogram();
        return true;
    case kCmdGraphSettings:
        EditGraphSettings();
        return true;
    case kCmdServiceMode:
        ToggleServiceMode();
        return true;
    case kCmdResumeAtLogon:
        SetResumeAtLogonChosen(!IsResumeAtLogonChosen());
        // The choice is asked for again instead of assumed, so the mark shows what is now in
        // force.
        GetProgramMenu().CheckItem(kCmdResumeAtLogon, IsResumeAtLogonChosen());
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- graph settings

void CDefaults::ReadGraphSettings()
{
    LoadUnitChoices(m_settingsPathA.NativePath());
    const CProfileSettings& settings = m_settingsB ? *m_settingsB : *m_settingsA;
    int horz[4] = {};
    int vert[4] = {};
    int styles[2] = {};
    const bool haveHorz = ReadIntegers(settings, u"GridHorz", horz, 4);
    const bool haveVert = ReadIntegers(settings, u"GridVert", vert, 4);
    const bool haveStyles = ReadIntegers(settings, u"GridLineStyle", styles, 2);
    // All or nothing: if one of the three texts is missing or short, the other two are ignored as
    // well and the older keys decide.
    if (haveHorz && haveVert && haveStyles) {
        for (int i = 0; i < 4; ++i) {
            m_horz[i] = horz[i] == 1 ? 1 : 0; // only 1 counts as on
            m_vert[i] = vert[i] == 1 ? 1 : 0;
        }
        m_majorStyle = styles[0];
        m_minorStyle = styles[1];
    } else {
        // The older keys: a grid mode and one style for everything.
        for (int i = 0; i < 4; ++i)
            m_horz[i] = m_vert[i] = 0;
        std::int32_t mode = 3;
        std::int32_t style = 1;
        settings.ReadInt(kPrivate, u"GridMode", mode, 3);
        settings.ReadInt(kPrivate, u"GridStyle", style, 1);
        // Mode 1 turns on vertical lines, 2 horizontal and 3, the default, both. Only elements 0
        // and 2, the major lines, are set; minor lines stay off.
        if (mode == 1 || mode == 3)
            m_vert[0] = m_vert[2] = 1;
        if (mode == 2 || mode == 3)
            m_horz[0] = m_horz[2] = 1;
        m_majorStyle = m_minorStyle = style != 0 ? 1 : 0;
    }
    std::int32_t value = 0;
    settings.ReadInt(kPrivate, u"FillHist", value, 0);
    m_fillHistogram = value != 0 ? 1 : 0;
    settings.ReadInt(kPrivate, u"ZulmosCompatable", value, 0);
    m_firmwareCompatible = value != 0 ? 1 : 0;
    settings.ReadInt(kPrivate, u"StartServiceMode", value, 0);
    // Only noted: the mode is entered with the access code once the windows
    // are up (EnterServiceModeAtStart).
    m_startInServiceMode = value != 0;
}

// Writes the newer keys only, so the next ReadGraphSettings finds all three texts and no longer
// looks at GridMode and GridStyle. The histogram choice also reaches the file here;
// ToggleFillHistogram changes it in memory alone.
void CDefaults::WriteGraphSettings()
{
    SaveUnitChoices(m_settingsPathA.NativePath());
    CProfileSettings& settings = m_settingsB ? *m_settingsB : *m_settingsA;
    settings.WriteInt(kPrivate, u"FillHist", m_fillHistogram);
    settings.WriteString(kPrivate, u"GridHorz", FormatFlags(m_horz));
    settings.WriteString(kPrivate, u"GridVert", FormatFlags(m_vert));
    char text[32];
    std::snprintf(text, sizeof text, "%i %i", m_majorStyle, m_minorStyle);
    settings.WriteString(kPrivate, u"GridLineStyle", CStr::FromUtf8(text));
}

int CDefaults::ApplyHorzGridDefaults(SGridAxis& axis) const
{
    // An axis value is 0 for no lines, else 1 or 2 by style. With m_horz 1 0 1 0 and a major style
    // of 1, majorLines becomes 2 and minorLines 0, which is also the result.
    const int majorValue = m_majorStyle != 0 ? 2 : 1;
    const int minorValue = m_minorStyle != 0 ? 2 : 1;
    // Elements 0 and 1 are the major and minor flags of a scaled axis, 2 and 3 those of the
    // others.
    const int first = axis.scaled ? 0 : 2;
    axis.majorLines = m_horz[first] ? majorValue : 0;
    axis.minorLines = m_horz[first + 1] ? minorValue : 0;
    return axis.minorLines;
}

int CDefaults::ApplyVertGridDefaults(SGridAxis& axis) const
{
    // An axis of this kind gets no grid, whatever the settings say; the horizontal counterpart has
    // no such case.
    if (axis.kind == 3) {
        axis.majorLines = axis.minorLines = 0;
        return 0;
    }
    const int majorValue = m_majorStyle != 0 ? 2 : 1;
    const int minorValue = m_minorStyle != 0 ? 2 : 1;
    const int first = axis.scaled ? 0 : 2;
    axis.majorLines = m_vert[first] ? majorValue : 0;
    axis.minorLines = m_vert[first + 1] ? minorValue : 0;
    return axis.minorLines;
}

void CDefaults::ToggleFillHistogram()
{
    m_fillHistogram = m_fillHistogram ? 0 : 1;
    os::PostNumberedMessage(kMsgGraphSettingsChanged);
}

void CDefaults::EditGraphSettings()
{
    // Nothing is saved when no dialog is installed or it returns false, but the change message is
    // posted in each case.
    if (g_graphDialog && g_graphDialog(*this))
        WriteGraphSettings();
    os::PostNumberedMessage(kMsgGraphSettingsChanged);
}

// ---------------------------------------------------------------- service mode

void CDefaults::ToggleServiceMode()
{
    // Leaving the mode asks for no password; only entering does.
    if (m_serviceMode) {
        m_serviceMode = 0;
        ClearOptionKey(kOptionServiceMode);
        StopServiceTimer();
        return;
    }
    if (!RequestServicePassword(GetApp() ? GetApp()->GetApplicationName() : CStr(), u"ALL")) {
        ClearOptionKey(kOptionServiceMode);
        return;
    }
    m_serviceMode = 1;
    StopServiceTimer();
    // Without an event loop there is no timer, and the mode then lasts until it is toggled off or
    // the object is destroyed.
    if (os::IEventLoop* loop = os::GetEventLoop()) {
        m_serviceTimer = loop->StartRepeating(kServiceTimerMs, [this] { OnServiceModeTimer(); });
        // The timer number belongs to this loop, so the loop's serial is kept for StopServiceTimer
        // to compare.
        m_serviceTimerLoop = loop->GetSerial();
    }
    SetOptionKey(kOptionServiceMode);
    m_serviceStartMs = os::GetClock().NowMs();
}

bool CDefaults::EnterServiceModeAtStart()
{
    // An active mode must return here, because the toggle below would switch it off.
    if (!m_startInServiceMode || m_serviceMode)
        return m_serviceMode != 0;
    ToggleServiceMode();
    if (!m_serviceMode)
        CUserMessage::LogText(CStr(kTextServiceModeNotEntered));
    return m_serviceMode != 0;
}

void CDefaults::OnServiceModeTimer()
{
    if (m_serviceMode) {
        const std::int64_t elapsedMs = os::GetClock().NowMs() - m_serviceStartMs;
        // The mode goes on only while the elapsed time is from 0 to just under the limit; a clock
        // set back gives a negative value and ends it. The check runs once per timer interval, so
        // the end can come up to about one interval late.
        if (elapsedMs >= 0 && elapsedMs < kServiceModeSeconds * 1000)
            return;
    }
    m_serviceMode = 0;
    ClearOptionKey(kOptionServiceMode);
    StopServiceTimer();
}

void CDefaults::StopServiceTimer()
{
    // Zero means no timer, which makes repeated calls harmless.
    if (m_serviceTimer == 0)
        return;
    os::IEventLoop* loop = os::GetEventLoop();
    // If the loop has been replaced, the number is just forgotten: in the new loop it could name
    // someone else's timer.
    if (loop && loop->GetSerial() == m_serviceTimerLoop)
        loop->StopRepeating(m_serviceTimer);
    m_serviceTimer = 0;
}
