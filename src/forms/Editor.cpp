/*
 * Links document frames, the editors shown in them and the lock state of a file shared through the
 * hub. A change or a field error in an editor goes to its host frame, which works out whether
 * saving is allowed and passes the news up the chain of parent frames. Frames and editors hold
 * plain pointers to one another, so their destructors must unlink both sides. For an editor on a
 * hub file, the announced state is matched against the lock masks of its fields, and a later
 * notice must run through enabling, field rules, own enables and locks in that order.
 */
#include "forms/Editor.h"

#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CDataContainer.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"

#include <algorithm>

// --- CContainer ---

CContainer::CContainer(const CStr& title, CContainer* parent) : CKVViewFrame(title), m_parent(parent)
{
    if (parent)
        parent->m_children.push_back(this);
}

// Takes the frame out of its parent's list and leaves its children without a parent; they are not
// deleted. Clearing their pointer keeps a child destroyed later from erasing itself from a list
// that is gone.
CContainer::~CContainer()
{
    if (m_parent)
        m_parent->m_children.erase(std::remove(m_parent->m_children.begin(), m_parent->m_children.end(), this),
                                   m_parent->m_children.end());
    for (CContainer* c : m_children)
        c->m_parent = nullptr;
}

void CContainer::AddView(Editor* editor)
{
    if (std::find(m_editors.begin(), m_editors.end(), editor) == m_editors.end())
        m_editors.push_back(editor);
}

void CContainer::RemoveEditor(Editor* editor)
{
    m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end());
    if (m_errorEditor == editor)
        m_errorEditor = nullptr;
}

void CContainer::AddObserver(CObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CContainer::RemoveObserver(CObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CContainer::NotifyReplaced(CContainer* newContainer)
{
    // The loop runs over a copy, so a callback may add or remove observers without upsetting the
    // iteration; one added meanwhile is not called this time.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnContainerReplaced(this, newContainer);
}

void CContainer::NotifyFileChanged()
{
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnContainerFileChanged(this);
}

bool CContainer::IsModified() const
{
    if (m_dataModified)
        return true;
    for (const Editor* e : m_editors)
        if (e->IsModified())
            return true;
    for (const CContainer* c : m_children)
        if (c->IsModified())
            return true;
    return false;
}

// Works out the Save state afresh from the editors of this frame, whichever of them reported. The
// parent has to follow, since its IsModified takes in the child frames.
void CContainer::UpdateSaveButtons(Editor* editor)
{
    bool anyError = false;
    for (const Editor* e : m_editors)
        anyError = anyError || e->HasErrors();
    if (!anyError)
        m_errorEditor = nullptr;
    m_saveEnabled = IsModified() && !anyError;
    if (m_parent)
        m_parent->UpdateSaveButtons(nullptr);
}

void CContainer::ReportFieldError(Editor* editor)
{
    m_saveEnabled = false;
    m_errorEditor = editor;
    if (m_parent)
        m_parent->ReportFieldError(editor);
}

// --- Editor ---

Editor::Editor(int templateId, CContainer* host, CDataContainer* data, const ui::SRect& rect)
    : CKVFormView(host, templateId, rect, false), m_host(host), m_data(data), m_defaultStatus(kTextEditorHasErrors)
{
    EnsureTabFields();
    if (host)
        host->AddView(this);
}

Editor::~Editor()
{
    if (m_host) {
        // The host's calls come while this object still exists. RemoveEditor also clears the
        // host's error editor if it is this one, so no pointer to a destroyed editor stays behind.
        m_host->CloseChildrenOf(this);
        m_host->RemoveEditor(this);
    }
}

CDataContainer* Editor::GetData() const
{
    // Weak data that is still alive wins over the pointer given to the constructor. The lock ends
    // with this call, so the returned pointer does not keep the data alive.
    if (auto d = m_weakData.lock())
        return d.get();
    return m_data;
}

void Editor::PushUndoState()
{
    if (CDataContainer* d = GetData())
        d->PushSnapshot();
}

void Editor::DiscardUndoStates()
{
    if (m_undoEnabled)
        if (CDataContainer* d = GetData())
            d->ClearSnapshots();
}

bool Editor::HasUndoState() const
{
    CDataContainer* d = GetData();
    return m_undoEnabled && d && d->HasSnapshot();
}

void Editor::Undo()
{
    // HasUndoState has already found the data and a snapshot, so the pointer needs no test here.
    // The fields are refreshed even when nothing was restored.
    if (HasUndoState())
        GetData()->RestoreSnapshot();
    UpdateAllFields();
}

void Editor::SetFormSize(int width, int height)
{
    m_formSize = ui::SSize{width, height};
}

void Editor::Close()
{
    DiscardUndoStates();
    FireEvent(this, evClosing, kMsgClose);
}

void Editor::SetModified(bool modified)
{
    // The base class takes the flag first, because the host asks this editor's IsModified when it
    // recomputes the Save state.
    CKVFormView::SetModified(modified);
    if (m_host)
        m_host->UpdateSaveButtons(this);
}

void Editor::SetStatusText(const CStr& text)
{
    CKVBaseView::SetStatusText(text);
    if (!m_host)
        return;
    // An empty text does not blank the host's status line while errors remain: the error text
    // takes its place. The editor's own status text, set above, is the one passed in.
    m_host->SetStatusText(text.IsEmpty() && HasErrors() ? m_defaultStatus : text);
}

void Editor::OnFieldError(CKVField*)
{
    if (m_host)
        m_host->ReportFieldError(this);
}

void Editor::OnFieldErrorCleared(CKVField*)
{
    if (m_host)
        m_host->UpdateSaveButtons(this);
}

// --- CKVIEditor ---

CKVIEditor::CKVIEditor(int templateId, CContainer* host, CDataContainer* data, Hub* hub, const CFileSpec& file,
                       const ui::SRect& rect)
    : Editor(templateId, host, data, rect), m_observer(hub, this)
{
    // Without a hub or a file the key stays null, and AskHolders then answers -1 without asking
    // anyone.
    if (hub && !file.IsEmpty())
        m_fileKey = hub->Register(&m_observer, 0, file.GetFullPath(), 1);
}

CKVIEditor::~CKVIEditor() = default;  // the observer unregisters itself

void CKVIEditor::AddLockableField(CKVField* field, std::uint16_t lockMask)
{
    m_lockFields.push_back(SLockField{field, lockMask});
}

void CKVIEditor::ApplyFieldLocks(std::uint16_t status, bool leaveUnlocked)
{
    for (auto& l : m_lockFields) {
        if (!l.field)
            continue;
        // One common bit is enough to lock: status 6 locks a field with mask 2 (6 & 2 = 2) but not
        // one with mask 8 (6 & 8 = 0). A mask of 0 never locks.
        if (status & l.mask) {
            // A value the user is typing into the field goes into the data
            // as focus leaving would take it (with the commit event the
            // editor's dependent values follow): the greyed field is read
            // by nothing afterwards, and the edit would be lost unseen.
            if (l.field->IsModified())
                l.field->OnControlFocusOut();
            l.field->Disable();
        } else if (!leaveUnlocked)
            l.field->Enable(true);
    }
}

int CKVIEditor::AskHolders(std::uint16_t& code)
{
    code = 0;
    Hub* hub = m_observer.GetHub();
    if (!hub || m_fileKey.IsNull())
        return -1;
    CodeRequest request(0, CodeRequest::kStatusQuery);
    const int answer = hub->NotifyIfRegistered(&m_observer, m_fileKey, request);
    code = request.GetCode();
    return answer;
}

void CKVIEditor::QueryFieldLocks()
{
    std::uint16_t code = 0;
    // Only fields already added by AddLockableField are reached, so those calls come first.
    // Passing true only disables: a field greyed for another reason is not switched on by the
    // answer.
    if (AskHolders(code) == 1)
        ApplyFieldLocks(code, true);
}

void CKVIEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    if (!key.Matches(m_fileKey))
        return;
    if (request.GetFlags() != 4 || request.GetClass() != CodeRequest::kStatusChanged)
        return;
    if (const auto* code = dynamic_cast<const CodeRequest*>(&request)) {
        // Passing false also enables what the new state leaves free. When the state goes from 2 to
        // 4, a field with mask 2 is enabled here and one with mask 4 is disabled.
        ApplyFieldLocks(code->GetCode(), false);
        // Unlocking switched every unlocked field on: those a check box or a
        // radio choice greys go grey again (a range dose with range dosing
        // off), and what the new state locks stays locked.
        const auto evaluate = [](CKVField* field) {
            if (auto* check = dynamic_cast<CKVCheckField*>(field))
                check->EvaluateRules();
            else if (auto* radio = dynamic_cast<CKVRadioField*>(field))
                radio->EvaluateRules();
        };
        for (const SFieldEntry& entry : GetFields())
            evaluate(entry.field);
        for (CSubEditor* sub : GetSubEditors())
            if (sub)
                for (CKVField* field : sub->GetFields())
                    evaluate(field);
        for (CSubEditor* sub : GetSubEditors())
            if (sub)
                sub->ReapplyOwnEnables();
        ReapplyOwnEnables(code->GetCode());
        // The rules and own enables above may have switched on a locked field, so the locks go
        // last. This pass also settles a field entered twice: with masks 2 and 8 and state 2, the
        // first pass disables it for the one entry and enables it again for the other.
        ApplyFieldLocks(code->GetCode(), true);
    }
}

void CKVIEditor::SetTitleFormat(const CStr& format, const std::vector<const CUnitCategory*>& units)
{
    m_titleFormat = format;
    m_titleUnits = units;
    UpdateTitle();
}

void CKVIEditor::UpdateTitle()
{
    if (m_titleFormat.IsEmpty())
        return;
    const CStr poreLabel = units::Poresize.GetUnitText(true);
    const CStr lengthLabel = units::Length.GetUnitText(true);
    auto contains = [&](const CUnitCategory& c) {
        // Categories are compared by address, so the list must point to the shared objects in
        // units, not to copies.
        return std::find(m_titleUnits.begin(), m_titleUnits.end(), &c) != m_titleUnits.end();
    };
    // The title units are "the same as" the pair when each of them is one of
    // the two (an empty list is the same as anything).
    const bool sameAsPair = std::all_of(m_titleUnits.begin(), m_titleUnits.end(), [](const CUnitCategory* c) {
        return c == &units::Poresize || c == &units::Length;
    });
    CStr text;
    // The branches with one label are reached only when the list holds a category outside the
    // pair. A list of Length alone still takes this branch, with the pore label first.
    if (sameAsPair)
        text = CFormat(m_titleFormat) % poreLabel % lengthLabel;
    else if (contains(units::Poresize))
        text = CFormat(m_titleFormat) % poreLabel;
    else if (contains(units::Length))
        text = CFormat(m_titleFormat) % lengthLabel;
    SetTitle(text);
    if (m_host && m_host->GetWindow())
        m_host->GetWindow()->SetTitle(text);
}
