/*
 * Runs one instrument-side calibration as a script on the unit and keeps enough state on disk to
 * take it up again after a program restart. The controller creates the wizard, and the wizard
 * drives its type object: button 0 sends the type's record and moves from options to running,
 * script states 3 and 4 ask for the stop, and state 0 closes the wizard. Cancelling goes through
 * the type's prompt, which calls button 3 a second time once confirmed. Wizard, prompt and pages
 * share the type object, so whatever ends a run must drop the prompt and release the reservation.
 * Each lasting state change is saved, but only a saved running state is resumed.
 */
#include "calibration_ui/CWizConfMon.h"

#include "calibration/SavedStateText.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CScrCommTransport.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kTextStart = 2030;
constexpr int kTextCancel = 2027;
constexpr int kTextClose = 2032;
constexpr int kTextPromptCaption = 2283;
constexpr std::int32_t kScriptSteps = 65535;

// The prompt's dialog: OK confirms the cancel and presses button 3 again.
class CCalibConfirmCancelDlg : public CKVFormDialog {
public:
    // The dialog holds a plain reference to the prompt that owns it, so it must be gone before the
    // prompt is; the prompt's destructor resets its owner pointer for that reason.
    CCalibConfirmCancelDlg(CCalibConfirmCancel& prompt, const CStr& caption, const CStr& message)
        : CKVFormDialog(nullptr, CCalibConfirmCancel::kTemplate, caption), m_prompt(prompt), m_message(message)
    {
    }
    bool OnInitDialog() override
    {
        const bool ok = CKVFormDialog::OnInitDialog();
        // An empty message leaves the template's own text in place, the prompt caption followed by
        // a question mark. ConfirmAbort passes empty strings for message and caption, so its
        // prompts show exactly that.
        if (ui::IWindow* w = GetWnd())
            if (ui::IControl* text = w->FindControl(CCalibConfirmCancel::kMessageId); text && !m_message.IsEmpty())
                text->SetText(m_message);
        return ok;
    }
    // Confirm runs the whole second button press, abort included, before this returns and the
    // dialog goes on to close.
    bool CanAccept() override
    {
        m_prompt.Confirm();
        return true;
    }

private:
    CCalibConfirmCancel& m_prompt;
    CStr m_message;
};

// Where earlier versions of the program kept the saved state (and where a
// unit without a usable serial, which has no state file, keeps it).
std::string SettingsKey(std::uint16_t subsetType)
{
    // One key per subset type, so the calibrations of a unit don't overwrite each other: type 7
    // gives "CalMon7".
    return "CalMon" + std::to_string(subsetType);
}

constexpr int kMonOpenForWriting = 2;

// The saved state as the wizard's section of the unit's state file (its
// subset type, version 1): the state (32-bit), then the type's options
// record: its version byte and each option as a 16-bit flag.
struct SSavedMonitor {
    std::int32_t state = 0;
    std::uint8_t optionsVersion = 1;
    std::vector<std::uint8_t> options;

    CRecordSection Section(std::uint16_t type)
    {
        // The callbacks capture this and the size is computed when asked for, so the section must
        // not outlive the SSavedMonitor it came from. With two options the size is 4 + 1 + 2 * 2 =
        // 9 bytes.
        return CRecordSection(CRecordSection::SOwner{
            [type] { return type; },
            1,
            true,
            {},
            [this] { return static_cast<std::uint32_t>(4 + 1 + 2 * options.size()); },
            [this](std::istream& is) {
                // Fewer than five bytes can't hold the state and version, so the read fails and
                // ReadSavedMonitor falls back to a default record.
                std::uint8_t b[4] = {};
                if (!is.read(reinterpret_cast<char*>(b), 4) || !is.read(reinterpret_cast<char*>(&optionsVersion), 1))
                    return false;
                // The state is stored low byte first whatever the host's byte order. The top byte
                // is widened to unsigned before the shift because shifting a value of 128 or more
                // by 24 would not fit a signed int.
                state = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                                  (static_cast<std::uint32_t>(b[3]) << 24));
                options.clear();
                std::uint8_t flag[2];
                // The number of options isn't stored; flags are read in pairs until the data ends,
                // and a single odd byte at the end is dropped. Either byte being nonzero counts as
                // set.
                while (is.read(reinterpret_cast<char*>(flag), 2))
                    options.push_back(flag[0] != 0 || flag[1] != 0 ? 1 : 0);
                return true;
            },
            [this](std::ostream& os) {
                const auto u = static_cast<std::uint32_t>(state);
                const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                                   static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
                // State 2 with options {1, 0} at version 1 is written as the nine bytes 2 0 0 0,
                // 1, 1 0, 0 0.
                os.write(b, 4);
                os.put(static_cast<char>(optionsVersion));
                for (std::uint8_t o : options) {
                    os.put(static_cast<char>(o != 0 ? 1 : 0));
                    os.put('\0');
                }
                return static_cast<bool>(os);
            }});
    }
};

// The section of the unit's state file; false when the file has none.
bool ReadSavedMonitor(const CInstConfigBase& config, std::uint16_t type, SSavedMonitor& saved)
{
    const std::string path = config.GetSetupFileSpec();
    if (path.empty() || !CFileSpec(CStr::FromUtf8(path)).FileExists())
        return false;
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded() || !file.HasSubset(type))
        return false;
    CRecordSection section = saved.Section(type);
    // True is returned even for a damaged section, so the caller takes the idle defaults and
    // doesn't turn to the older settings text.
    if (!file.ReadSubsetDirect(section))
        saved = SSavedMonitor{}; // damaged: idle with the defaults
    return true;
}

} // namespace

// The version must match exactly here. On a mismatch the options aren't touched, and the wizard's
// constructor then calls SetDefaults.
bool CWizConfMonType::LoadOptionsOfVersion(std::uint8_t version, const std::vector<std::uint8_t>& options)
{
    if (version != GetOptionsVersion())
        return false;
    LoadOptions(options);
    return true;
}

// ---------------------------------------------------------------- prompt

CCalibConfirmCancel::CCalibConfirmCancel(CWizzardState& wizard, NInstLog::CInstLogBase* log,
                                         const CStr& cancelLogText, const CStr& message, const CStr& caption)
    : m_wizard(wizard),
      m_log(log),
      m_cancelLogText(cancelLogText),
      m_message(message),
      m_caption(caption.IsEmpty() ? CStr(kTextPromptCaption) : caption)
{
}

CCalibConfirmCancel::~CCalibConfirmCancel()
{
    // An open prompt closes with its calibration.
    m_prompt.reset();
}

void CCalibConfirmCancel::RegisterTemplate()
{
    ui::CTemplateBuilder(kTemplate).Static(kMessageId, 0, CStr(kTextPromptCaption) + u"?"_s).Ok().Cancel().Register();
}

bool CCalibConfirmCancel::IsPromptOpen() const
{
    // The owner object can remain after its dialog has closed, so a non-null pointer alone doesn't
    // mean that the prompt is on screen.
    return m_prompt && m_prompt->GetDialog() != nullptr;
}

// Called once per press of button 3 while running. The first call opens the prompt and answers
// false; the user's OK sets the flag and causes a second call, which answers true.
bool CCalibConfirmCancel::Ask()
{
    if (m_confirmed) {
        // The confirmation is used up here, so one OK permits one abort and a later press asks
        // again.
        m_confirmed = false;
        if (m_log && !m_cancelLogText.IsEmpty())
            m_log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(), m_cancelLogText, 1);
        return true;
    }
    if (IsPromptOpen())
        return false;   // the press is ignored while the prompt is up
    if (!ui::HasApplication())
        return true;    // nothing can ask: the user's press stands
    m_prompt = MakeModelessOwner(new CCalibConfirmCancelDlg(*this, m_caption, m_message), nullptr);
    return false;
}

void CCalibConfirmCancel::Confirm()
{
    // The flag must be set before the button call, since that call comes back into Ask and would
    // otherwise find the prompt open and be ignored.
    m_confirmed = true;
    m_wizard.OnButton3();
}

// ---------------------------------------------------------------- type

CWizConfMonType::CWizConfMonType(SCalTypeContext context, const SInstrumentWindowDesc& desc,
                                 std::uint16_t subsetType)
    : m_context(std::move(context)), m_desc(desc), m_subsetType(subsetType)
{
}

CWizConfMonType::~CWizConfMonType() = default;

bool CWizConfMonType::ConfirmAbort(CWizConfMonWizard& wizard)
{
    if (GetCancelLogText() == 0)
        return true;
    // The prompt object is kept between presses because the confirmed flag lives in it; a fresh
    // one for each press would never see the user's OK.
    if (!m_prompt)
        m_prompt = std::make_unique<CCalibConfirmCancel>(wizard, m_context.log, CStr(GetCancelLogText()), CStr(),
                                                         CStr());
    return m_prompt->Ask();
}

// Log, notice and save are independent of each other: without a log or service that step is
// skipped, and without a config the notice is formatted with an empty title.
void CWizConfMonType::Finish(int logText, int noticeText)
{
    if (m_context.log)
        m_context.log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(), CStr(logText), 1);
    const CStr title = m_context.config ? m_context.config->GetTitle() : CStr();
    CUserMessage::PostNotice(CStr(CFormat(CStr(noticeText)) % title), 1);
    if (m_context.service)
        m_context.service->SaveRecord();
}

// ---------------------------------------------------------------- wizard

CWizConfMonWizard::CWizConfMonWizard(std::shared_ptr<CWizConfMonType> type)
    : CScrStateNotify(type->GetContext().script), m_type(std::move(type))
{
    // Defaults come first so that the options are defined when neither the state file nor the
    // setting supplies any.
    m_type->SetDefaults();
    // The saved state: the wizard's section of the unit's state file, or
    // the unit's setting "<state> <options as hex>" that earlier versions
    // of the program wrote.
    int saved = kIdle;
    SSavedMonitor fromFile;
    if (const auto& config = m_type->GetContext().config;
        config && ReadSavedMonitor(*config, m_type->GetSubsetType(), fromFile)) {
        saved = fromFile.state;
        // Refused options only fall back to defaults; the saved state still counts, so a running
        // calibration can be resumed without its options.
        if (!m_type->LoadOptionsOfVersion(fromFile.optionsVersion, fromFile.options))
            m_type->SetDefaults();
    } else if (config) {
        CStr text;
        config->ReadUnitSetting(SettingsKey(m_type->GetSubsetType()).c_str(), text, CStr());
        // A text that is not a state digit, a blank and whole hex pairs (an
        // edited or damaged settings file) leaves the wizard idle with its
        // defaults.
        const std::string s = text.ToUtf8();
        std::string bytes;
        // The size test also guards substr(2). For example, "2 0100" gives state 2 and the option
        // bytes 1 and 0.
        if (s.size() >= 2 && s[0] >= '0' && s[0] <= '9' && s[1] == ' ' &&
            HexTextToBytes(std::string_view(s).substr(2), bytes)) {
            saved = s[0] - '0';
            m_type->LoadOptions(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
    }
    CScrCommTransport* script = m_type->GetContext().script;
    // Both conditions are needed: a saved 2 alone may be left from a run that ended while the
    // program was closed, and an active script alone may not be this calibration.
    if (saved == kRunning && script && script->GetScriptState() != 0) {
        // The analyzer still runs the calibration: take it up again.
        Resume();
        m_state = kRunning;
        // The reservation is taken anew, to be matched by the Release in Close or the destructor.
        m_type->Reserve();
        BeginRestartResume();
        m_counted = true;
        EnableButton(0, false);
        // The observer isn't attached yet; OnFrameOpened does that once the window exists.
        m_resumePending = true;
    } else {
        m_state = kIdle;
        // Replaces a stale options or running state with idle. Options that were loaded are
        // written back with it, and an older settings text moves to the state file where there is
        // one.
        SaveState();
    }
    ShowButton(1, false);
    ShowButton(2, false);
    SetButtonText(0, CStr(kTextStart));
    SetButtonText(3, CStr(kTextCancel));
}

CWizConfMonWizard::~CWizConfMonWizard()
{
    // Detaching comes first so that no script state reaches a wizard being torn down. The prompt
    // goes next: it refers to this wizard but belongs to the type, which is shared and may live
    // longer.
    CScrStateNotify::Detach();
    m_type->DropPrompt();
    // Close sets the state to idle and clears the count, so after a normal close neither the
    // release nor the restart count is given back twice.
    if (m_state != kIdle)
        m_type->Release();
    if (m_counted)
        EndRestartResume();
}

void CWizConfMonWizard::SaveState()
{
    const auto& config = m_type->GetContext().config;
    if (!config)
        return;
    const std::vector<std::uint8_t> options = m_type->SaveOptions();
    const std::string key = SettingsKey(m_type->GetSubsetType());
    const std::string path = config->GetSetupFileSpec();
    if (!path.empty()) {
        SSavedMonitor saved{m_state, m_type->GetOptionsVersion(), options};
        CFileSpec(CStr::FromUtf8(path)).CreateFolder();
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kMonOpenForWriting);
        CRecordSection section = saved.Section(m_type->GetSubsetType());
        // Each step runs only if the one before succeeded; any failure falls through to the
        // settings text below.
        if (file.IsLoaded() && file.WriteSubset(section) && file.Commit() && file.Flush()) {
            // The state file holds it now; the settings' copy would only mislead.
            CStr old;
            config->ReadUnitSetting(key.c_str(), old, CStr());
            if (!old.IsEmpty())
                config->WriteUnitSetting(key.c_str(), CStr());
            return;
        }
    }
    const std::string text =
        std::to_string(m_state) + " " + BytesToHexText(std::string(options.begin(), options.end()));
    config->WriteUnitSetting(key.c_str(), CStr::FromUtf8(text));
}

void CWizConfMonWizard::SetState(int state)
{
    m_state = state;
}

void CWizConfMonWizard::Start()
{
    CWizzardHandler::Start();
    SetButtonText(0, CStr(kTextStart));
    SetButtonText(3, CStr(kTextCancel));
    EnableButton(0, false);
    m_type->Reserve();
    // The state is set before UpdateButtons and SaveState, which follow it. A program restarted
    // from this saved state 1 opens idle, as only state 2 is resumed.
    SetState(kOptions);
    EnableButton(0, true);
    UpdateButtons();
    SaveState();
}

void CWizConfMonWizard::OnButton(int n)
{
    if (n == 0)
        OnButton0();
    else if (n == 3)
        OnButton3();
}

void CWizConfMonWizard::OnButton0()
{
    // The state test also makes a repeated press harmless: after the first one the state is
    // running and no second script is sent.
    if (m_state != kOptions || !m_type->CanStart())
        return;
    CScrCommTransport* script = m_type->GetContext().script;
    if (!script)
        return;
    // One record: opcode, payload length, payload.
    const std::vector<std::uint8_t> payload = m_type->GetPayload();
    // Eight header bytes, then the payload: a 6-byte payload makes a 14-byte record with the
    // opcode at 0, the length 6 at 4 and the data from 8. Both numbers are copied in the host's
    // byte order.
    std::vector<std::uint8_t> record(8 + payload.size(), 0);
    const std::uint32_t opcode = m_type->GetOpcode();
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::memcpy(record.data(), &opcode, 4);
    std::memcpy(record.data() + 4, &length, 4);
    if (!payload.empty())
        std::memcpy(record.data() + 8, payload.data(), payload.size());
    script->SendScript(std::move(record), kScriptSteps);
    CScrStateNotify::Attach();
    SetState(kRunning);
    BeginRestartResume();
    m_counted = true;
    EnableButton(0, false);
    UpdateButtons();
    // Saved last, so that the stored state 2 is written only after the script was handed to the
    // channel.
    SaveState();
}

void CWizConfMonWizard::OnButton3()
{
    switch (m_state) {
    case kOptions:
        Close();
        break;
    case kRunning:
        // The wizard stays running until the analyzer reports the end.
        if (m_type->ConfirmAbort(*this))
            if (CScrCommTransport* script = m_type->GetContext().script)
                script->SendAbort();
        break;
    case kEnded:
        CScrStateNotify::Detach();
        Close();
        break;
    default:
        break;
    }
}

// Acts only while running, so a state reported after Close has set idle does nothing. States 3 and
// 4 request the stop and leave the window open; the wizard closes when state 0 arrives.
void CWizConfMonWizard::OnScriptState(std::int8_t state)
{
    if (m_state != kRunning)
        return;
    CScrCommTransport* script = m_type->GetContext().script;
    switch (state) {
    case 3:
        // Only state 3 lets the type log and save its result; state 4 stops the script without
        // that.
        m_type->OnScriptFinished();
        if (script)
            script->SendStopAndSaveLog();
        break;
    case 4:
        if (script)
            script->SendStopAndSaveLog();
        break;
    case 0:
        m_type->DropPrompt();
        CScrStateNotify::Detach();
        Close();
        break;
    default:
        break;
    }
}

void CWizConfMonWizard::Close()
{
    m_type->DropPrompt();
    m_type->Release();
    // Tested before SetState below, since the condition needs the state the wizard is leaving.
    // Clearing the flag keeps the destructor from ending the count again.
    if (m_counted && (m_state == kRunning || m_state == kEnded)) {
        EndRestartResume();
        m_counted = false;
    }
    SetState(kIdle);
    CWizzardHandler::Close();
    // Stores idle, so the next program start doesn't try to resume this run.
    SaveState();
}

CKVFrameInterface* CWizConfMonWizard::CreatePage(CWizzardView* view)
{
    if (!view)
        return nullptr;
    if (m_state == kOptions)
        return m_type->CreateOptionsPage(view);
    if (m_state == kRunning || m_state == kEnded)
        return m_type->CreateMonitorPage(view);
    return nullptr;
}

// A wizard resumed by the constructor is already running, so it skips Start and with it a second
// Reserve; it only catches up on what waited for the window. Otherwise an idle wizard moves to its
// options.
void CWizConfMonWizard::OnFrameOpened()
{
    if (m_state == kIdle) {
        Start();
    } else if (m_resumePending) {
        UpdateButtons();
        SaveState();
        CScrStateNotify::Attach();
        m_resumePending = false;
    }
}

void CWizConfMonWizard::DropViews()
{
    // The frame deletes the button view it holds.
    if (m_buttonView) {
        // The view outlives this call until the frame deletes it, so it must let go of the wizard
        // first.
        m_buttonView->ForgetHandler();
        m_buttonView = nullptr;
    }
    m_wizardView.reset();
}

// ---------------------------------------------------------------- controller and frame

namespace {

// The wizard's window: the page above, the four buttons below.
class CCalWizardFrame : public CInstrumentSimpleFrame {
public:
    // The alive token is taken now, while the wizard certainly exists; by the time of the
    // destructor the m_wizard reference may be dangling.
    CCalWizardFrame(CWizConfMon& controller)
        : CInstrumentSimpleFrame(controller), m_wizard(controller.GetWizard()), m_alive(m_wizard.GetAliveToken())
    {
        m_buttons = m_wizard.CreateButtonView(this);
        SetWizardView(m_wizard.CreateWizardView(this));
        RecalcLayout();
    }
    ~CCalWizardFrame() override
    {
        // A closed frame goes from the event loop, possibly after its wizard.
        SetWizardView(nullptr);
        // An expired token means the wizard is gone, and m_wizard must not be touched. The button
        // view is the frame's own and is deleted in either case.
        if (m_alive.lock())
            m_wizard.DropViews();
        delete m_buttons;
    }

private:
    CWizConfMonWizard& m_wizard;
    std::weak_ptr<bool> m_alive;
    CWizzardButtonView* m_buttons = nullptr;
};

CInstrumentSimpleController::SPanes WizardPanes()
{
    // 75 average characters by 22 lines of the dialog font.
    CInstrumentSimpleController::SPanes panes;
    panes.mainWidth = 75;
    panes.mainHeight = 22;
    return panes;
}

} // namespace

CWizConfMon::CWizConfMon(std::shared_ptr<CInstConfig5130> config, std::shared_ptr<CWizConfMonType> type)
    : CInstrumentSimpleController(config, nullptr, type->GetDescriptor(), WizardPanes(), false, false),
      m_type(std::move(type))
{
    // Built from m_type because the type parameter has been moved from by now. The wizard's
    // constructor decides whether to resume, so its state can be asked right after.
    m_wizard = std::make_unique<CWizConfMonWizard>(m_type);
    // A calibration still running on the analyzer gets its window at once.
    Bind(m_wizard->GetState() != CWizConfMonWizard::kIdle);
}

CWizConfMon::~CWizConfMon()
{
    Release();
    m_wizard.reset();
}

IInstrumentFrame* CWizConfMon::CreateFrame()
{
    if (!ui::HasApplication())
        return nullptr;
    auto* frame = new CCalWizardFrame(*this);
    // Called after the frame's constructor has made the button and wizard views, so an idle wizard
    // starts with its window in place.
    m_wizard->OnFrameOpened();
    return frame;
}

void CWizConfMon::UpdateMenuItem(unsigned)
{
    // An active wizard keeps its command enabled even when the type reports itself unavailable, so
    // its window can still be reached.
    EnableCommand(m_wizard->GetState() != CWizConfMonWizard::kIdle || m_type->IsAvailable());
}
