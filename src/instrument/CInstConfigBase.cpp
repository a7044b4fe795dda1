/*
 * Holds the settings, file paths and observer lists that a unit's configuration needs whatever its
 * model. The constructor depends on a fixed order: the unit name selects the settings section, the
 * settings supply the serial number, and the serial number names the unit's files. Data parts and
 * notify objects are listed as raw pointers and take themselves out in their destructors. Busy
 * changes, dialog events and manual control reach them through loops over a copy of the list. The
 * dialog itself is run by a function installed from outside, so this code needs no window layer.
 */
#include "instrument/CInstConfigBase.h"
#include "link/DemoSerial.h"

#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/InstLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"

#include <charconv>
#include <algorithm>
#include <cstdio>

namespace {

template <typename T>
void AddOnce(std::vector<T*>& list, T* item)
{
    // A null or already listed pointer is ignored, so registering twice still gives one call per
    // event.
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T>
void RemoveItem(std::vector<T*>& list, T* item)
{
    // Removing a pointer that is not in the list has no effect.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::string Cut(std::string text)
{
    // Cut at 80 characters, never inside a UTF-8 sequence.
    CStr wide = CStr::FromUtf8(text);
    if (wide.GetLength() > static_cast<int>(CInstConfigBase::kMaxSettingLength))
        wide = wide.Left(static_cast<int>(CInstConfigBase::kMaxSettingLength));
    return wide.ToUtf8();
}

} // namespace

std::uint32_t ParseColorText(const std::string& text, int start)
{
    int rgb[3] = {start, start, start};
    // Numbers that cannot be read keep the start value, and the first number lands in the lowest
    // byte: "10 20" with start 255 gives 0xFF140A. Each part is masked to 8 bits, so 300 counts as
    // 44.
    std::sscanf(text.c_str(), "%d %d %d", &rgb[0], &rgb[1], &rgb[2]);
    return (static_cast<std::uint32_t>(rgb[0]) & 0xFFu) | ((static_cast<std::uint32_t>(rgb[1]) & 0xFFu) << 8) |
           ((static_cast<std::uint32_t>(rgb[2]) & 0xFFu) << 16);
}

// ---------------------------------------------------------------------------

CInstConfigData::CInstConfigData(CInstConfigBase* config, std::shared_ptr<void> owner)
    : m_config(config), m_owner(std::move(owner))
{
}

CInstConfigData::~CInstConfigData()
{
    if (m_registered && m_config)
        m_config->RemoveConfigData(this);
}

void CInstConfigData::Register()
{
    m_registered = 1;
    if (m_config)
        m_config->AddConfigData(this);
}

CInstConfigNotify::CInstConfigNotify(CInstConfigPtr config) : m_config(std::move(config))
{
    if (m_config)
        m_config->AddNotify(this);
}

CInstConfigNotify::~CInstConfigNotify()
{
    if (m_config)
        m_config->RemoveNotify(this);
}

// ---------------------------------------------------------------------------

CInstConfigBase::CInstConfigBase(std::uint16_t unitNumber, const CStr& subFolder, const char* unitNameFormat,
                                 std::int32_t menuCommandBase)
    : m_unitNumber(unitNumber), m_menuCommandBase(menuCommandBase)
{
    m_appName = CStr::FromUtf8(os::GetProgramName());
    if (m_unitNumber == kDiagnosticUnit)
        m_unitName = u"Diagnostic Unit";
    else
        m_unitName = CStr(CFormat(std::string(unitNameFormat ? unitNameFormat : "Unit %d")) % int(m_unitNumber));
    ReadSettings();
    ComposePaths(subFolder);
    // A menu base of 0 means no menu command for this unit; the destructor tests the same value so
    // that it removes only a handler that was added.
    if (m_menuCommandBase != 0)
        GetProgramMenu().AddCommandHandler(this, &CInstConfigBase::OnConfigCommand,
                                           static_cast<std::uint32_t>(GetCommandBase() + kConfigCommand));
}

CInstConfigBase::~CInstConfigBase()
{
    if (m_menuCommandBase != 0)
        GetProgramMenu().RemoveObserverOf(this, evCommand);
}

void CInstConfigBase::ReadSettings()
{
    m_reserved = 0;
    if (m_unitNumber == kDiagnosticUnit) {
        m_serial = u"service";
        m_backColor = 0xFFFFFF;
        m_textColor = 0;
        return;
    }
    // A serial or model already present survives another call, while the port and the colours are
    // read again each time.
    if (m_serial.IsEmpty())
        ReadUnitSetting("Serial", m_serial, CStr());
    if (m_model.IsEmpty())
        ReadUnitSetting("Model", m_model, CStr());
    ReadUnitSetting("Port", m_port, CStr());
    // The results-upload service token is a secret: it is not kept in the
    // settings file, so "XAPIToken" is never read from it.
    CStr color;
    ReadUnitSetting("BackColor", color, u"255 255 255");
    m_backColor = ParseColorText(color.ToUtf8(), 255);
    ReadUnitSetting("ForeColor", color, u"0 0 0");
    m_textColor = ParseColorText(color.ToUtf8(), 0);
}

bool CInstConfigBase::IsUsableSerial(const CStr& serial)
{
    if (serial.IsEmpty() || serial.Find(CStr(u"..")) >= 0)
        return false;
    // The serial becomes part of file names, so a separator, a colon, a control character or ".."
    // rules it out: "12/3" is refused, "12-3" is accepted.
    for (char16_t c : serial.Str()) {
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

void CInstConfigBase::ComposePaths(const CStr& subFolder)
{
    const std::string root = os::GetDataRoot();
    const std::string sub = subFolder.IsEmpty() ? std::string("Hardware") : subFolder.ToUtf8();
    m_hardwareFolder = root.empty() ? std::string() : root + "/" + sub;
    // Without a data root no file path is composed; without a usable serial only the firmware file
    // is.
    if (m_hardwareFolder.empty())
        return;
    // The firmware name falls back to the program name, not to "Hardware" as the folder does.
    const std::string base = subFolder.IsEmpty() ? os::GetProgramName() : subFolder.ToUtf8();
    m_firmwareFile = m_hardwareFolder + "/" + base + ".BIN";
    if (!HasUsableSerial())
        return;
    const std::string serial = m_serial.ToUtf8();
    m_setupFile = m_hardwareFolder + "/" + serial + ".sst";
    m_configDataFile = m_hardwareFolder + "/" + serial + ".cfg";
    m_schedDiagFile = m_hardwareFolder + "/scheddiagtests" + serial + ".dat";
    m_probDiagFile = m_hardwareFolder + "/probdiag" + serial + ".dat";
    m_calFile = m_hardwareFolder + "/cal" + serial + ".dat";
}

std::string CInstConfigBase::GetInfoFileSpec() const
{
    if (m_hardwareFolder.empty() || !HasUsableSerial())
        return std::string();
    return m_hardwareFolder + "/info" + m_serial.ToUtf8() + ".dat";
}

std::string CInstConfigBase::GetProgramFileSpec()
{
    return os::GetProgramDir() + "/" + os::GetProgramName();
}

CStr CInstConfigBase::GetTitle() const
{
    const int number = m_unitNumber == kDiagnosticUnit ? 0 : int(m_unitNumber);
    return CStr(CFormat(CStr(1991)) % number % m_serial);
}

std::int32_t CInstConfigBase::GetCommandBase() const
{
    // Each unit has a block of 100 command numbers: unit 1 starts at the base itself, unit 3 at
    // base + 200.
    return m_menuCommandBase + (static_cast<std::int32_t>(m_unitNumber) - 1) * 100;
}

bool CInstConfigBase::IsDemoSerial(const CStr& serial)
{
    return IsDemoSerialText(std::u16string_view(serial.Str()));
}

void CInstConfigBase::ReadUnitSetting(const char* key, CStr& out, const CStr& def, const os::CIniFile* settings,
                                      bool keepAsRead) const
{
    const os::CIniFile& file = settings ? *settings : os::GetSettingsFile();
    const std::string defText = Cut(def.ToUtf8());
    out = CStr::FromUtf8(Cut(file.GetString(m_unitName.ToUtf8(), key, defText)));
    // An entry that exists but is empty also gives the default, unless keepAsRead asks for the
    // text as stored.
    if (!keepAsRead && out.IsEmpty())
        out = CStr::FromUtf8(defText);
}

bool CInstConfigBase::WriteUnitSetting(const char* key, const CStr& text) const
{
    return os::GetSettingsFile().WriteString(m_unitName.ToUtf8(), key, text.ToUtf8());
}

void CInstConfigBase::RecordSessionId(std::uint32_t id)
{
    CStr stored;
    ReadUnitSetting("SessionID", stored, u"0"_s);
    // A stored value that is no number is taken as another session.
    const std::string text = stored.ToUtf8();
    std::uint32_t previous = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), previous);
    // The whole text must be a number: "12x" stops at the x and counts as a new session. A missing
    // entry reads as 0, so only id 0 matches it.
    m_newSession = error != std::errc() || end != text.data() + text.size() || previous != id;
    WriteUnitSetting("SessionID", CStr::FromUtf8(std::to_string(id)));
}

void CInstConfigBase::SetManualControlEnabled(bool enabled)
{
    m_manualControl = enabled ? 1 : 0;
    // A callback may add or remove observers; the copy keeps this loop valid, and one added
    // meanwhile hears of the next change only.
    const std::vector<CInstConfigNotify*> observers = m_notifies;
    for (CInstConfigNotify* observer : observers)
        observer->OnManualControlChanged(enabled);
}

void CInstConfigBase::WarnIfNotCalibrated(NInstLog::CInstLogBase* log, bool calibrationComplete) const
{
    if (IsDemoSerial() || calibrationComplete)
        return;
    CUserMessage::PostNoticeOnce(CStr(CFormat(CStr(1421)) % GetTitle()), kNoticeHoldsMainWindow);
    if (log)
        log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(), CStr(1422), 0);
}

const std::map<std::int32_t, std::uint16_t>& CInstConfigBase::GetScriptOptions()
{
    // The map is filled on the first request and handed out as it is from then on.
    if (m_reportValues.empty())
        FillReportValues();
    return m_reportValues;
}

void CInstConfigBase::SetReportValue(std::int32_t index, std::uint16_t value)
{
    // emplace keeps a value already stored for the index, so the first one set stays.
    m_reportValues.emplace(index, value);
}

void CInstConfigBase::Reserve()
{
    m_reserved = 1;
    NotifyBusyChanged();
}

void CInstConfigBase::Release()
{
    // Releasing a unit that is not reserved tells nobody, whereas Reserve notifies on each call.
    if (m_reserved == 0)
        return;
    m_reserved = 0;
    NotifyBusyChanged();
}

// There is a single flag here, so the side makes no difference and releasing either side releases
// both; a model with separate sides overrides this.
void CInstConfigBase::SetReserved(int /*side*/, bool on)
{
    if (on)
        Reserve();
    else
        Release();
}

int CInstConfigBase::OnConfigCommand(zEvent* /*event*/)
{
    ShowConfigDialog();
    return 1;
}

namespace {

// A program without the window layer has no configuration dialog.
constexpr int kTextNoConfigDialog = 30010;

std::function<bool(CInstConfigBase&)>& ConfigDialogRunner()
{
    // A function-local static is built on first use, so a runner can be installed even during the
    // static initialisation of another source file.
    static std::function<bool(CInstConfigBase&)> runner;
    return runner;
}

} // namespace

void CInstConfigBase::SetConfigDialogRunner(std::function<bool(CInstConfigBase&)> runner)
{
    ConfigDialogRunner() = std::move(runner);
}

void CInstConfigBase::ShowConfigDialog()
{
    // Without a runner the parts hear neither accepted nor cancelled, since no dialog was shown.
    if (!ConfigDialogRunner()) {
        CUserMessage::ShowErrorId(kTextNoConfigDialog);
        return;
    }
    if (ConfigDialogRunner()(*this))
        NotifyDialogAccepted();
    else
        NotifyDialogCancelled();
}

void CInstConfigBase::NotifyDialogOpening(IInstConfigDialogFields* dialog)
{
    const auto parts = m_dataParts;
    for (CInstConfigData* part : parts)
        part->OnDialogOpening(dialog);
}

void CInstConfigBase::NotifyDialogAccepted()
{
    const auto parts = m_dataParts;
    for (CInstConfigData* part : parts)
        part->OnDialogAccepted();
}

void CInstConfigBase::NotifyDialogCancelled()
{
    const auto parts = m_dataParts;
    for (CInstConfigData* part : parts)
        part->OnDialogCancelled();
}

void CInstConfigBase::NotifyBusyChanged()
{
    // IsBusy is virtual, so a model's own reservations count. It is read once, so all parts get
    // the same answer even if one of them changes a reservation during the loop.
    const bool busy = IsBusy();
    const auto parts = m_dataParts;
    for (CInstConfigData* part : parts)
        part->OnBusyChanged(busy);
}

void CInstConfigBase::AddConfigData(CInstConfigData* part) { AddOnce(m_dataParts, part); }
void CInstConfigBase::RemoveConfigData(CInstConfigData* part) { RemoveItem(m_dataParts, part); }
void CInstConfigBase::AddNotify(CInstConfigNotify* observer) { AddOnce(m_notifies, observer); }
void CInstConfigBase::RemoveNotify(CInstConfigNotify* observer) { RemoveItem(m_notifies, observer); }
