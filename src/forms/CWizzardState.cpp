/*
 * Runs a wizard as a state machine and keeps the entry that restarts the program at logon while a
 * run is active. States pass button and page requests up to their owner; the handler answers them
 * from its own flags and captions and updates the views. A button key is looked up in the
 * transition table, and the match either closes the wizard or replaces the current state, which
 * the manager owns. The restart entry follows a nesting count, and a separate list records which
 * wizards are running.
 */
#include "forms/CWizzardState.h"

#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "datafiles/ProfileSettings.h"
#include "foundation/BinaryIO.h"
#include "platform/os/Autostart.h"
#include "platform/os/CIniFile.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>

// --- CWizzardState ---

bool CWizzardState::IsButtonActive(int n) const
{
    return m_owner && m_owner->IsButtonActive(n);
}

void CWizzardState::DispatchOwnButton(int n)
{
    switch (n) {
    case 0:
        OnButton0();
        break;
    case 1:
        OnButton1();
        break;
    case 2:
        OnButton2();
        break;
    case 3:
        OnButton3();
        break;
    default:
        break;
    }
}

void CWizzardState::OnButton(int n)
{
    DispatchOwnButton(n);
}

void CWizzardState::EnableButton(int n, bool enable)
{
    if (m_owner)
        m_owner->EnableButton(n, enable);
}

void CWizzardState::SetButtonText(int n, const CStr& text)
{
    if (m_owner)
        m_owner->SetButtonText(n, text);
}

void CWizzardState::UpdateButtons()
{
    if (m_owner)
        m_owner->UpdateButtons();
}

CKVFrameInterface* CWizzardState::GetCurrentPage()
{
    return m_owner ? m_owner->GetCurrentPage() : nullptr;
}

void CWizzardState::PersistState()
{
    if (m_owner)
        m_owner->PersistState();
}

CWizzardButtonView* CWizzardState::GetButtonView()
{
    return m_owner ? m_owner->GetButtonView() : nullptr;
}

// --- CWizzardStateMgr ---

CWizzardStateMgr::~CWizzardStateMgr()
{
    // Unlike DiscardCurrentState, this neither stops the state nor touches the page.
    delete m_current;
    m_current = nullptr;
}

void CWizzardStateMgr::DiscardCurrentState()
{
    CWizzardState* s = m_current;
    if (!s)
        return;
    // The order matters: the state stops and its page goes while the state is still alive, since
    // the page may refer to it. A page that is not replaceable stays.
    s->Stop();
    if (CWizzardView* v = GetWizardView(); v && v->IsReplaceable())
        v->ShowPage(nullptr);
    m_current = nullptr;
    delete s;
}

void CWizzardStateMgr::OnButton(int n)
{
    if (m_current)
        m_current->OnButton(n);
    else
        DispatchOwnButton(n);
}

void CWizzardStateMgr::Start()
{
    // Start leaves the wizard running with no state and id -1; the first state has to come from a
    // later SetState.
    m_status = kRunning;
    DiscardCurrentState();
    m_stateId = -1;
    PersistState();
    UpdateButtons();
}

void CWizzardStateMgr::Stop()
{
    DiscardCurrentState();
    m_stateId = -1;
    PersistState();
    UpdateButtons();
    // The status turns idle last, so saving and the button update above still see the previous
    // status.
    m_status = kIdle;
}

CKVFrameInterface* CWizzardStateMgr::CreatePage(CWizzardView* wizardView)
{
    return m_current ? m_current->CreatePage(wizardView) : nullptr;
}

void CWizzardStateMgr::Load(std::istream& is)
{
    DiscardCurrentState();
    // Only the id is restored, not a state object. A failed read leaves -1, meaning no state.
    m_stateId = -1;
    UpdateButtons();
    std::int16_t id = -1;
    if (bin::ReadInto(is, id))
        m_stateId = id;
}

void CWizzardStateMgr::Save(std::ostream& os) const
{
    bin::Write(os, m_stateId);
}

bool CWizzardStateMgr::Resume()
{
    m_status = kRunning;
    // Having no state to resume counts as success.
    return m_current ? m_current->Resume() : true;
}

namespace {
// Declared early because the destructor and Close use it before its definition below.
void MarkRunning(const CWizzardHandler* w, bool running);
}

// --- CWizzardHandler ---

CWizzardHandler::CWizzardHandler() : CWizzardStateMgr(nullptr)
{
    for (int n = 0; n < kButtons; ++n)
        m_captions[n] = CStr(kCaptionTexts[n]);
}

CWizzardHandler::~CWizzardHandler()
{
    MarkRunning(this, false);
    // The handler does not delete the button bar, only detaches it, so the bar can outlive it
    // without calling back.
    if (m_buttonView) {
        m_buttonView->ForgetHandler();
        m_buttonView = nullptr;
    }
    if (m_wizardView)
        m_wizardView->ForgetHandler();
    // The current state may still refer to the views: delete it first.
    delete m_current;
    // The base destructor deletes m_current again, so it must be null by then.
    m_current = nullptr;
    m_wizardView.reset();
}

bool CWizzardHandler::IsButtonActive(int n) const
{
    return IsButtonVisible(n) && IsButtonEnabled(n);
}

void CWizzardHandler::Close()
{
    // The bar is taken off the frame and the frame asked to close before the state is discarded.
    // Without a bar the wizard simply stops.
    if (m_buttonView) {
        CWizzardButtonView* bv = m_buttonView;
        if (CInstrumentSystemFrame* frame = bv->GetInstrumentFrame()) {
            frame->SetButtonView(nullptr);
            frame->RemoveView(bv);
            frame->PostClose();
        }
    }
    CWizzardStateMgr::Stop();
    MarkRunning(this, false);
}

void CWizzardHandler::EnableButton(int n, bool enable)
{
    if (n < 0 || n >= kButtons)
        return;
    // The flag is kept even without a bar; a bar created later reads it in its constructor.
    m_enabled[n] = enable ? 1 : 0;
    if (m_buttonView)
        m_buttonView->UpdateButtonEnabled(n);
}

void CWizzardHandler::ShowButton(int n, bool show)
{
    if (n < 0 || n >= kButtons)
        return;
    m_visible[n] = show ? 1 : 0;
    if (m_buttonView)
        m_buttonView->UpdateButtonVisible(n);
}

void CWizzardHandler::SetButtonText(int n, const CStr& text)
{
    if (n < 0 || n >= kButtons)
        return;
    m_captions[n] = text;
    if (m_buttonView)
        m_buttonView->UpdateButtonText(n);
}

void CWizzardHandler::UpdateButtons()
{
    // The page comes first, because creating it can change which buttons are active and so which
    // one gets the focus.
    if (m_wizardView)
        m_wizardView->RefreshPage();
    if (m_buttonView)
        m_buttonView->UpdateDefaultButton();
}

CKVFrameInterface* CWizzardHandler::GetCurrentPage()
{
    return m_wizardView ? m_wizardView->GetPage() : nullptr;
}

void CWizzardHandler::OnButtonKey(int key)
{
    if (m_transitions.empty() || m_stateId < 0)
        return;
    // The first entry matching state and key wins; target 0 closes the wizard. The return is
    // needed because SetState changes m_stateId: with entries 1 to 2 and 2 to 3 on the same key,
    // one press in state 1 would otherwise run on to 3.
    for (const auto& t : m_transitions) {
        if (t.from != m_stateId || t.key != key)
            continue;
        if (t.to == 0)
            Close();
        else
            SetState(CreateState(t.to), t.to, true);
        return;
    }
}

CWizzardButtonView* CWizzardHandler::CreateButtonView(CInstrumentSystemFrame* frame)
{
    m_buttonView = new CWizzardButtonView(frame, this);
    if (frame)
        frame->SetActiveView(m_buttonView);
    return m_buttonView;
}

CWizzardView* CWizzardHandler::CreateWizardView(CKVViewFrame* parent)
{
    // There is one wizard view per handler; a later call returns it and ignores the new parent.
    if (!m_wizardView)
        m_wizardView = std::make_unique<CWizzardView>(parent, this);
    return m_wizardView.get();
}

void CWizzardHandler::AddTransition(int from, int key, int to)
{
    m_transitions.push_back(STransition{static_cast<std::int16_t>(from), static_cast<std::int16_t>(key),
                                        static_cast<std::int16_t>(to)});
}

// Takes ownership of the new state and deletes the old one, so a state that triggers this must not
// use its members afterwards. With start false the state is installed without being started or
// saved.
void CWizzardHandler::SetState(CWizzardState* state, int id, bool start)
{
    DiscardCurrentState();
    m_current = state;
    // The id is set before Start, so the starting state and the save both see the new one.
    m_stateId = static_cast<std::int16_t>(id);
    if (state && start)
        state->Start();
    if (start)
        PersistState();
    UpdateButtons();
}

// --- restart entry ---

const char* const kRunOnceSection = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

namespace {

int*& Counter()
{
    // Null until the first BeginRestartResume and again after FreeRestartResumeCounter; readers
    // treat null as zero.
    static int* counter = nullptr;
    return counter;
}

std::string ExecutablePath()
{
    char buf[1001] = {};
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // readlink does not terminate its text, so the length comes from n. Failure gives an empty
    // string, on which the callers do nothing.
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string BaseName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Only the last extension is cut: "/opt/tool.1.bin" gives "tool.1". A leading dot is kept, so
    // ".tool" stays whole.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The user's choice in the program's settings file.
const CStr kOptionsSection = u"private"_s;
const CStr kResumeAtLogonKey = u"ResumeRunsAtLogon"_s;

} // namespace

void AddRunOnceEntry()
{
    const std::string exe = ExecutablePath();
    if (exe.empty())
        return;
    os::GetRegistryFile().WriteString(kRunOnceSection, BaseName(exe), exe);
    // Silent as the registry value: a run goes on without the entry.
    if (IsResumeAtLogonChosen())
        os::WriteAutostartEntry(BaseName(exe), BaseName(exe), exe);
}

void RemoveRunOnceEntry()
{
    const std::string exe = ExecutablePath();
    if (exe.empty())
        return;
    os::GetRegistryFile().DeleteKey(kRunOnceSection, BaseName(exe));
    // Removed without asking for the user's choice, so an entry written under an earlier choice
    // goes too.
    os::RemoveAutostartEntry(BaseName(exe));
}

bool IsResumeAtLogonChosen()
{
    // Resuming at logon is off unless the stored value is exactly 1.
    return profile::ReadInt(kOptionsSection, kResumeAtLogonKey, 0) == 1;
}

void SetResumeAtLogonChosen(bool chosen)
{
    profile::WriteInt(kOptionsSection, kResumeAtLogonKey, chosen ? 1 : 0);
    // With no run active, storing the choice is enough: the next AddRunOnceEntry reads it. During
    // a run the autostart entry is adjusted at once.
    if (!IsRestartResumeActive())
        return;
    const std::string exe = ExecutablePath();
    if (exe.empty())
        return;
    if (chosen)
        os::WriteAutostartEntry(BaseName(exe), BaseName(exe), exe);
    else
        os::RemoveAutostartEntry(BaseName(exe));
}

void RemoveAutostartAtStart()
{
    const std::string exe = ExecutablePath();
    // Clears an entry left by an earlier process, but keeps one that a run in this process already
    // needs.
    if (!exe.empty() && !IsRestartResumeActive())
        os::RemoveAutostartEntry(BaseName(exe));
}

void BeginRestartResume()
{
    if (!Counter())
        Counter() = new int(0);
    // Only the step from 0 to 1 writes the entry. After two begins, the first end leaves the count
    // at 1 and the entry in place; the second removes it.
    if (*Counter() == 0)
        AddRunOnceEntry();
    ++*Counter();
}

void EndRestartResume()
{
    // An end without a matching begin is ignored, so the count never drops below zero.
    if (!Counter() || *Counter() <= 0)
        return;
    if (--*Counter() == 0)
        RemoveRunOnceEntry();
}

bool IsRestartResumeActive()
{
    return Counter() && *Counter() > 0;
}

void FreeRestartResumeCounter()
{
    delete Counter();
    Counter() = nullptr;
}

// --- running wizards ---

namespace {
std::vector<const CWizzardHandler*>*& RunningWizards()
{
    static std::vector<const CWizzardHandler*>* list = nullptr;
    return list;
}

void MarkRunning(const CWizzardHandler* w, bool running)
{
    auto*& list = RunningWizards();
    if (running) {
        if (!list)
            list = new std::vector<const CWizzardHandler*>();
        // A wizard started twice is listed once, so a single removal is enough.
        if (std::find(list->begin(), list->end(), w) == list->end())
            list->push_back(w);
    } else if (list) {
        // Without a list there is nothing to remove, so a handler destroyed after
        // ReleaseWizardRegistry does not create it again.
        list->erase(std::remove(list->begin(), list->end(), w), list->end());
    }
}
} // namespace

bool IsAnyWizardRunning()
{
    return RunningWizards() && !RunningWizards()->empty();
}

void ReleaseWizardRegistry()
{
    // Frees only the list; the wizards in it are not owned.
    delete RunningWizards();
    RunningWizards() = nullptr;
}

void CWizzardHandler::Start()
{
    CWizzardStateMgr::Start();
    MarkRunning(this, true);
}

void CWizzardHandler::Stop()
{
    // Unlike Close, this leaves the button bar and the frame in place.
    CWizzardStateMgr::Stop();
    MarkRunning(this, false);
}
