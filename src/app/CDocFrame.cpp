/*
 * Runs the window of one document: it opens the subset's editors in the chosen presentation, lays
 * them out above a status strip and a button bar, and handles saving and closing. A constructor
 * just sets state; CreateFrame then goes through CreateViews, BuildViews and RebuildViews, and
 * editors enter the frame through AddView. Child frames are listed in their parent together with
 * the editor that opened them, and the parent's modified and error states include theirs. A
 * presentation switch and the delete after a close are posted to the event loop under the m_alive
 * guard, because the code asking for them may belong to what is destroyed.
 */
#include "app/CDocFrame.h"

#include "app/CMainFrameBase.h"
#include "platform/ui/MainWindow.h"

#include "app/CDocFrameHost.h"
#include "app/CParameterAudit.h"
#include "app/CSaveAsMessageBox.h"
#include "app/CTabPanel.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVField.h"
#include "forms/CKVFormView.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

// One set of hooks serves all frames. As a function-local static it is constructed at first use,
// so it can be filled during start-up whatever the order of the other static objects.
CDocFrame::SAccountHooks& AccountHooks()
{
    static CDocFrame::SAccountHooks hooks;
    return hooks;
}

bool IsSecureAccountMode()
{
    return IsOptionKeySet(CDocFrame::kSecureAccountSwitch);
}

// Without the hook nobody counts as an analyst, so the restrictions tied to that role stay off.
bool IsAnalystAccount()
{
    return AccountHooks().isAnalyst && AccountHooks().isAnalyst();
}

CStr AccountRoleText()
{
    return AccountHooks().roleText ? AccountHooks().roleText() : CStr();
}

// Called from the constructors' initializer lists, where the subset may be null. A null subset
// gives the hub client a null hub, which the destructor and CreateViews test for.
Hub* HubOf(CCoordSubset* subset)
{
    return subset ? subset->GetFileManager() : nullptr;
}

// Turns a menu text into a list text by dropping its first '&'. For "A&B" the position is 1, so
// Left(1) and Mid(2) join to "AB"; later ampersands stay.
CStr WithoutFirstAmpersand(const CStr& text)
{
    CStr result = text;
    const int at = result.FindChar(u'&');
    if (at >= 0)
        result = result.Left(at) + result.Mid(at + 1);
    return result;
}

// The extension is given without its dot, and case does not matter.
bool HasExtension(const CFileSpec& path, const char16_t* extension)
{
    return path.GetExtensionWithoutDot().CompareNoCase(CStr(extension)) == 0;
}

} // namespace

// Replaces the whole set at once: a hook left empty in the new set is empty from then on, and the
// queries fall back to their defaults.
void CDocFrame::SetAccountHooks(SAccountHooks hooks)
{
    AccountHooks() = std::move(hooks);
}

// A missing hook means permission, so a program without accounts can write all kinds.
bool CDocFrame::AccountMayWriteKind(std::uint16_t subsetType)
{
    return !AccountHooks().mayWriteKind || AccountHooks().mayWriteKind(subsetType);
}

CStr CDocFrame::AccountRoleText()
{
    // The leading :: reaches the file-local function. Without it the name would resolve to this
    // member, which would call itself without end.
    return ::AccountRoleText();
}

// ---- construction

CDocFrame::CDocFrame(CCoordSubset* document, bool ownsDocument)
    : CContainer(CStr(), nullptr), m_mode(kTopLevel), m_subset(document), m_ownsSubset(ownsDocument),
      m_docParent(nullptr), m_hubClient(HubOf(document), this)
{
    const CFileSubsystem* files = GetFileSubsystem();
    // The set fixes how presentation numbers are read: 0 offers simple, full and interactive
    // views, 1 leaves out the full view. The child constructors use 2, which means that BuildViews
    // opens no editors itself.
    m_presentationSet = files && files->IsRestricted() ? 1 : 0;
    Init();
}

// A child on a subset of its own listens to that subset's hub, not to the parent's. Whether it
// deletes the subset at the end is the caller's choice through ownsSubset.
CDocFrame::CDocFrame(CCoordSubset* subset, CDocFrame* parent, bool ownsSubset)
    : CContainer(CStr(), parent), m_mode(kChildOwnSubset), m_presentationSet(2), m_subset(subset),
      m_ownsSubset(ownsSubset), m_docParent(parent), m_hubClient(HubOf(subset), this)
{
    Init();
}

// A child working on its parent's document keeps m_subset null and borrows the parent's hub. Code
// that needs the document here must go through m_docParent, as CreateViews and GetDocumentIcon do.
CDocFrame::CDocFrame(CDocFrame* parent)
    : CContainer(CStr(), parent), m_mode(kChildOnParent), m_presentationSet(2), m_subset(nullptr),
      m_ownsSubset(false), m_docParent(parent), m_hubClient(HubOf(parent ? parent->m_subset : nullptr), this)
{
    Init();
}

void CDocFrame::Init()
{
    m_buttonBarHeight = 0;
}

// The order matters: the hub client goes first so that no file notification reaches a
// half-destroyed frame, then children and editors, and the subset they work on goes last.
CDocFrame::~CDocFrame()
{
    m_closing = true;
    if (Hub* hub = m_hubClient.GetHub())
        hub->Unregister(&m_hubClient);
    DestroyViews();
    if (m_buttonBar) {
        RemoveView(m_buttonBar.get());
        m_buttonBar.reset();
    }
    // Applies when the frame dies while still listed, as after a failed CreateFrame. DestroyChild
    // and OnCloseFrame clear m_docParent beforehand, so the search is skipped for them.
    if (m_docParent) {
        auto& siblings = m_docParent->m_children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const SChild& c) { return c.child == this; }),
                       siblings.end());
    }
    if (m_mode == kTopLevel)
        GetDocFrameHost().RemoveContainer(this);
    if (m_subset)
        m_subset->SetShownInFrame(false);
    // The loop runs over a copy because an observer may take itself off m_observers inside its
    // callback, which would invalidate iterators into the member.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnContainerClosing(this);
    if (m_ownsSubset)
        delete m_subset;
    m_subset = nullptr;
}

// On failure the frame deletes itself, so it must have been made with new, and the caller must not
// touch the pointer after a false result.
bool CDocFrame::CreateFrame(const ui::SRect& rect)
{
    if (!GetWindow()) {
        delete this;
        return false;
    }
    if (!rect.IsEmpty())
        SetDefaultRect(rect);
    if (!CreateViews()) {
        delete this;
        return false;
    }
    return true;
}

// Returns null for a null document or a failed creation. In the second case an owned document has
// been deleted with the frame, so the caller must not use it either.
CDocFrame* CDocFrame::OpenDocument(CCoordSubset* document, bool ownsDocument)
{
    if (!document)
        return nullptr;
    auto* frame = new CDocFrame(document, ownsDocument);
    return frame->CreateFrame() ? frame : nullptr;
}

bool CDocFrame::CreateViews()
{
    // A child on its parent's document registers under the parent's file key, since it has no
    // subset to take a key from.
    CCoordSubset* keySubset = m_mode == kChildOnParent ? (m_docParent ? m_docParent->m_subset : nullptr) : m_subset;
    if (Hub* hub = m_hubClient.GetHub(); hub && keySubset) {
        // A document without a key stays unregistered, and m_hubKey keeps its initial value.
        const SHubKey key = keySubset->GetFileKey();
        if (!key.IsNull())
            m_hubKey = hub->Register(&m_hubClient, key.id, key.name, 1);
    }
    // The full view with its tabs is kept for samples. Another kind of document moves to set 1,
    // where presentation 1 means its first interactive editor.
    if (m_mode == kTopLevel && !dynamic_cast<CSampleBase*>(m_subset) && m_presentationSet == 0)
        m_presentationSet = 1;
    if (!BuildViews())
        return false;
    // A document whose file is not on disk counts as changed, so closing asks about saving it.
    // This has to follow BuildViews, which resets m_modified. A child passes the mark to its
    // parent, whose save writes the file.
    if (m_mode != kChildOnParent && m_subset && m_subset->GetSubsetFile() &&
        !m_subset->GetFileSpec().FileExists()) {
        if (m_mode == kTopLevel)
            SetModified(true);
        else if (m_docParent)
            m_docParent->m_modified = true;
    }
    return true;
}

bool CDocFrame::BuildViews()
{
    // Hidden while the views are built, and shown again at each successful exit.
    if (ui::IWindow* w = GetWindow())
        w->Show(false);
    SetCaption(CStr());
    if (m_subset)
        m_subset->SetShownInFrame(true);
    // Three panes are used through SetView: 0 for the tabs, 1 for the current editor and 2 for the
    // button bar.
    if (m_views.size() < 3)
        m_views.resize(3, nullptr);
    m_modified = false;
    m_tabHeight = 0;
    m_largestWidth = 0;
    m_largestHeight = 0;

    // A child starts with its buttons alone; its editors are added afterwards by whoever opened
    // it.
    if (m_presentationSet == 2) {
        CreateButtonBar();
        m_presentation = 0;
        if (ui::IWindow* w = GetWindow())
            w->Show(true);
        return true;
    }

    const CFileSubsystem* files = GetFileSubsystem();
    // A sample with interactive editors opens on the first of them unless the settings ask for the
    // edit view. That editor is number 1 in set 1 and number 2 in set 0, where the full view takes
    // number 1.
    if (HasPresentationList() && m_subset && m_subset->GetInteractiveEditorCount() > 0 &&
        !(files && files->IsAlwaysOpenEditView()))
        m_presentation = m_presentationSet == 1 ? 1 : 2;
    else if (m_presentationSet == 1)
        m_presentation = 0;
    // Overrides the choice above for an analyst in secure mode, and settles a presentation still
    // at -1.
    if ((IsSecureAccountMode() && IsAnalystAccount()) || m_presentation == -1)
        m_presentation = files && files->GetUserType() == 1 ? 1 : 0;

    // Runs before the button bar exists, so there is no presentation list whose selection could
    // replace the number chosen above.
    if (!RebuildViews(false))
        return false;
    CreateButtonBar();
    // The parameters as they stand at opening are the baseline RunAudit compares with at the first
    // save.
    if (IsSecureAccountMode() && HasPresentationList() && m_subset)
        m_snapshot = std::make_unique<NMeta::STypeValue>(NMeta::DescribeObjectAt(typeid(*m_subset), m_subset));
    // RebuildViews has already laid the views out, but without the bar and with m_current since
    // reset to -1 by CreateButtonBar. This second pass allows for the bar's height and selects the
    // first view again.
    LayoutAll(true);
    if (ui::IWindow* w = GetWindow())
        w->Show(true);
    return true;
}

// Replaces the editors by those of the current presentation while keeping the modified state. A
// false result means the subset opened nothing; the old views are gone by then, and during
// creation this makes CreateFrame delete the frame.
bool CDocFrame::RebuildViews(bool resize)
{
    // The list's selection wins over m_presentation. A caller that sets the number itself must
    // refresh the list first, as SetPresentation does.
    if (m_presentationList) {
        const int selected = m_presentationList->GetSelection();
        if (selected >= 0)
            m_presentation = m_presentationList->GetItemData(selected);
    }
    if (m_presentationSet == 2) {
        LayoutAll(true);
        return true;
    }
    // Read before the views go, because part of the modified state lives in the editors and child
    // frames that DestroyViews deletes.
    const bool modified = IsModified();
    DestroyViews();
    int result = 0;
    if (m_subset) {
        // Numbers above the fixed views count interactive editors from zero. Presentation 3 is
        // editor 1 in set 0 (3 - 2) but editor 2 in set 1 (3 - 1), matching the order of
        // GetPresentationEntries.
        if (m_presentation == 0)
            result = m_subset->OpenSimpleEditor(this);
        else if (m_presentation == 1)
            result = m_presentationSet == 0 ? m_subset->OpenEditor(this) : m_subset->OpenInteractiveEditor(0, this);
        else if (m_presentation >= 2)
            result = m_subset->OpenInteractiveEditor(m_presentation - (m_presentationSet == 1 ? 1 : 2), this);
    }
    if (result == 0)
        return false;
    RefreshPresentationList();
    bool doResize = false;
    if (resize) {
        const bool changed = m_presentation != m_previousPresentation;
        // Numbers 0 and 1 count as plain. Going from 0 to 2 resizes the frame, going from 2 to 3
        // keeps the size the user sees.
        const bool plain = m_presentation <= 1 || (m_previousPresentation >= 0 && m_previousPresentation <= 1);
        doResize = changed && plain;
        // A remembered size takes precedence over that rule. It is stored 4 pixels smaller than
        // the client area in both directions, so a wanted width of 800 fits a client width of 804
        // and needs no resize.
        if (m_sizeProvider) {
            const ui::SSize wanted = m_sizeProvider();
            const ui::SRect client = GetWindow() ? GetWindow()->GetClientRect() : ui::SRect{};
            doResize = wanted.cx != client.Width() - 4 || wanted.cy != client.Height() - 4;
        }
    }
    LayoutAll(doResize);
    // Comes after LayoutAll, which sets a top-level Save button from m_modified alone and would
    // miss changes that were known to the old editors.
    SetModified(modified);
    m_previousPresentation = m_presentation;
    SetCaption(CStr());
    return true;
}

void CDocFrame::DestroyViews()
{
    // Children go first, because their openers are among the editors deleted below. DestroyChild
    // removes the entry from the list, which ends the loop.
    while (!m_children.empty())
        DestroyChild(static_cast<int>(m_children.size()) - 1);
    if (m_current >= 0 && m_current < static_cast<int>(m_viewList.size()))
        RemoveView(m_viewList[static_cast<std::size_t>(m_current)]);
    // The list is emptied before the editors are deleted, so a RemoveEditor call made while one of
    // them dies finds no entry and leaves this loop undisturbed.
    std::vector<Editor*> views;
    views.swap(m_viewList);
    m_viewRects.clear();
    m_current = -1;
    for (Editor* v : views)
        delete v;
    // The null pointer afterwards is what lets AddView build a new tab panel for the next full
    // view.
    if (m_tabs) {
        RemoveView(m_tabs.get());
        m_tabs.reset();
    }
    m_tabHeight = 0;
}

void CDocFrame::CreateButtonBar()
{
    const ui::STextMetrics metrics = ui::GetDialogTextMetrics();
    // Room for two text lines and a margin: a text height of 13 without external leading gives 2 *
    // 13 + 8 = 34 pixels.
    m_buttonBarHeight = 2 * (metrics.externalLeading + metrics.height) + 8;
    m_statusHeight = GetDocFrameHost().GetStatusStripSize();
    ui::IWindow* w = GetWindow();
    const ui::SRect client = w ? w->GetClientRect() : ui::SRect{};
    m_buttonBar = std::make_unique<CKVView>(
        this, ui::SRect{0, client.bottom - m_buttonBarHeight, std::max(client.right, 1), client.bottom});
    if (w && !m_statusStrip)
        m_statusStrip = w->CreateControl(ui::EControlKind::Static, kStatusStripId, CStr(),
                                         ui::SRect{0, 0, std::max(client.right, 1), m_statusHeight});
    // Forgets the view the first layout selected, so that the LayoutAll that follows in BuildViews
    // selects it again with the bar in place.
    m_current = -1;
    // The host lists top-level frames; children are reached through their parents.
    if (m_mode == kTopLevel)
        GetDocFrameHost().AddContainer(this);

    if (w)
        w->SetIcon(GetDocumentIcon());

    const int width = ui::GetDialogTextWidth(u"HHHHHHHH"_s) + 8;
    const int height = ui::GetDialogLineHeight() + 8;
    const ui::SRect buttonRect{0, 0, width, height};
    CKVView* bar = m_buttonBar.get();
    // A child's Save hands the changes to the parent and closes the child, so it carries other
    // texts and is not greyed at the start.
    if (IsChild()) {
        m_saveButton = new CKVButtonField(bar, buttonRect, 0, CStr(kTextChildSave), kSaveId);
        bar->AddLayoutField(m_saveButton, lpJustified);
        m_closeButton = new CKVButtonField(bar, buttonRect, 0, CStr(kTextChildClose), kCloseId);
        bar->AddLayoutField(m_closeButton, lpJustified);
    } else {
        m_saveButton = new CKVButtonField(bar, buttonRect, 0, CStr(kTextSave), kSaveId);
        bar->AddLayoutField(m_saveButton, lpJustified);
        m_closeButton = new CKVButtonField(bar, buttonRect, 0, CStr(kTextClose), kCloseId);
        bar->AddLayoutField(m_closeButton, lpJustified);
        if (dynamic_cast<CSampleBase*>(m_subset)) {
            // An analyst in secure mode gets no list and so stays in the presentation BuildViews
            // picked.
            if (HasPresentationList() && !(IsSecureAccountMode() && IsAnalystAccount())) {
                int longest = 0;
                for (const auto& e : GetPresentationEntries())
                    longest = std::max(longest, e.first.GetLength());
                // The width is an estimate from the longest entry: 20 characters of average width
                // 6 give 20 * 6 + 30 = 150 pixels, capped at the width of 22 letters W. The lower
                // bound of 1 keeps the estimate positive.
                const int avg = std::max(1, ui::GetDialogTextMetrics().aveCharWidth);
                const int listWidth =
                    std::min(longest * avg + 30, ui::GetDialogTextWidth(CStr(std::u16string(22, u'W'))));
                m_presentationList = new CKVComboBoxTypedField<int>(
                    bar, ui::SRect{0, 0, listWidth, height}, CKVComboBoxField::kStyleDropDownList,
                    kPresentationListId, &m_presentationChoice);
                bar->AddLayoutField(m_presentationList, lpJustified);
                m_presentationList->AddHandler(evSelChanged, this, &CDocFrame::OnPresentationChosen);
            }
            if (!m_subset->IsDefaultDocument()) {
                m_reportButton = new CKVButtonField(bar, buttonRect, 0, CStr(kTextReport), kReportId);
                bar->AddLayoutField(m_reportButton, lpJustified);
                m_reportButton->AddHandler(evClicked, this, &CDocFrame::OnReportButton);
            }
        }
    }
    m_saveButton->AddHandler(evClicked, this, &CDocFrame::OnSaveButton);
    m_closeButton->AddHandler(evClicked, this, &CDocFrame::OnCloseButton);
    bar->InitializeFields();
    if (!IsChild())
        m_saveButton->Disable();
    // SetUntitled may have run before the button existed, so its text is put right here.
    if (m_untitled)
        m_saveButton->SetText(CStr(kTextSaveAs));
    RefreshPresentationList();
    SetView(bar, 2);
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnContainerViewsCreated(this);
}

// Finds the icon from the file's group name: attribute 0, or attribute 8 when that is empty,
// looked up among the manager's file groups. The first entry with that text decides, and an
// unknown name or value gives the plain icon.
int CDocFrame::GetDocumentIcon() const
{
    constexpr int kPlainIcon = 200;
    // A child on its parent's document shows the icon of the parent's file.
    CCoordSubset* subset = m_mode == kChildOnParent ? (m_docParent ? m_docParent->m_subset : nullptr) : m_subset;
    if (!subset || subset->GetSubsetType() == 1050 || subset->GetSubsetType() == 1620)
        return kPlainIcon;
    CFileManager* manager = subset->GetFileManager();
    if (!manager)
        return kPlainIcon;
    const CFileSpec path = subset->GetFileSpec();
    CStr name = manager->GetCachedAttribute(path, 0);
    if (name.IsEmpty())
        name = manager->GetCachedAttribute(path, 8);
    for (const SFileGroupEntry& entry : manager->GetFileGroups()) {
        if (name.IsEmpty() || !entry.text.Equals(name))
            continue;
        switch (entry.value) {
        case 1: return 202;
        case 2: return 201;
        case 4: return 210;
        case 5: return 219;
        default: return kPlainIcon;
        }
    }
    return kPlainIcon;
}

// ---- presentations

bool CDocFrame::HasPresentationList() const
{
    // Children, in set 2, have no list. The same test also decides whether the Report button is
    // enabled.
    if (m_presentationSet != 0 && m_presentationSet != 1)
        return false;
    const auto* sample = dynamic_cast<const CSampleBase*>(m_subset);
    return sample && !sample->IsDefaultDocument() && sample->IsReportable();
}

// Builds the list in the numbering RebuildViews decodes. With two interactive editors, set 0 gives
// simple 0, full 1, editors 2 and 3; set 1 gives simple 0, editors 1 and 2. A change in this order
// must be made in both places.
std::vector<std::pair<CStr, int>> CDocFrame::GetPresentationEntries() const
{
    std::vector<std::pair<CStr, int>> entries;
    int number = 0;
    entries.emplace_back(WithoutFirstAmpersand(CStr(kTextSimpleView)), number++);
    if (m_presentationSet != 1)
        entries.emplace_back(WithoutFirstAmpersand(CStr(kTextFullView)), number++);
    if (HasPresentationList() && m_subset)
        for (int i = 0; i < m_subset->GetInteractiveEditorCount(); ++i)
            entries.emplace_back(m_subset->GetInteractiveEditorName(i), number++);
    return entries;
}

void CDocFrame::RefreshPresentationList()
{
    if (!m_presentationList)
        return;
    // Events are off while the list is refilled, so that the changing selection does not reach
    // OnPresentationChosen and start a rebuild. The earlier setting is restored, not simply
    // switched on.
    const bool enabled = m_presentationList->IsEventServerEnabled();
    m_presentationList->EnableEventServer(false);
    m_presentationList->ResetContent();
    for (const auto& [text, number] : GetPresentationEntries())
        m_presentationList->AddItem(text, number, number == m_presentation);
    // Keeps the field's variable in step with the shown presentation; OnPresentationChosen
    // compares the two.
    m_presentationChoice = m_presentation;
    m_presentationList->EnableEventServer(enabled);
}

void CDocFrame::SetPresentation(int presentation)
{
    m_presentation = presentation;
    // Must precede RebuildViews, which reads the number back from the list: with the old entry
    // still selected, the new presentation would be overwritten.
    RefreshPresentationList();
    RebuildViews(true);
}

int CDocFrame::OnPresentationChosen(zEvent*)
{
    // Picking the entry already shown does nothing. The weak pointer drops the posted task if the
    // frame is gone before it runs.
    if (m_presentationChoice != m_presentation) {
        m_presentation = m_presentationChoice;
        // Rebuilding destroys the list's own views: leave its handler first.
        ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { RebuildViews(true); }));
    }
    return 1;
}

// Posted, so that an editor of this frame can ask for it and return before it is deleted. The
// frame keeps its size and its modified state.
void CDocFrame::RebuildCurrentView()
{
    // The current presentation again: its editor reads the data anew.
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { RebuildViews(false); }));
}

// Updates the existing editors in place, here and in the children, without rebuilding them.
void CDocFrame::RefreshViews()
{
    SetCaption(CStr());
    for (Editor* v : m_viewList)
        v->UpdateAllFields();
    for (const SChild& c : m_children)
        c.child->RefreshViews();
}

// ---- views

void CDocFrame::AddView(Editor* editor)
{
    if (!editor)
        return;
    CContainer::AddView(editor);
    ui::IWindow* vw = editor->GetWnd();
    // Stays hidden until SelectView shows it; otherwise all tabs' editors would lie on top of each
    // other.
    if (vw)
        vw->Show(false);
    // Tabs exist in a sample's full view alone. The first editor creates the panel, and the later
    // ones take the branch below.
    if (m_mode == kTopLevel && m_presentationSet == 0 && m_presentation == 1 && !m_tabs) {
        m_largestWidth = 0;
        m_largestHeight = 0;
        m_tabs = std::make_unique<CTabPanel>(this);
        m_tabs->onSelect = [this](int index) { SelectView(index, true); };
        SetView(m_tabs.get(), 0);
        m_tabs->AddTab(*editor);
        // The strip's height is the larger of the first tab's bottom edge and the panel's own
        // figure, plus 4 pixels to the view below.
        const ui::SRect first = m_tabs->GetStrip() ? m_tabs->GetStrip()->GetItemRect(0) : ui::SRect{};
        m_tabHeight = std::max(first.bottom, m_tabs->GetTabHeight()) + 4;
    } else if (m_tabs) {
        m_tabs->AddTab(*editor);
    }
    // In the simple view the newest editor alone sets the size; elsewhere the largest width and
    // height of all editors are kept, so that switching tabs needs no resize.
    if (m_presentation == 0) {
        m_largestWidth = 0;
        m_largestHeight = 0;
    }
    const ui::SRect r = vw ? vw->GetClientRect() : ui::SRect{};
    m_largestWidth = std::max(m_largestWidth, r.Width());
    m_largestHeight = std::max(m_largestHeight, r.Height());
    // The two lists run in parallel: SelectView takes the size from m_viewRects by the view's
    // index, so entries must be added and removed in both together.
    m_viewList.push_back(editor);
    m_viewRects.push_back(r);
    editor->CheckAllControlSizes();
}

void CDocFrame::RemoveEditor(Editor* editor)
{
    CContainer::RemoveEditor(editor);
    auto it = std::find(m_viewList.begin(), m_viewList.end(), editor);
    if (it == m_viewList.end())
        return;
    // The index is taken before the erase, which invalidates the iterator.
    const auto index = static_cast<int>(it - m_viewList.begin());
    RemoveView(editor);
    m_viewList.erase(it);
    m_viewRects.erase(m_viewRects.begin() + index);
    // Keeps m_current on the same editor: with view 2 current, removing view 0 makes it 1. If the
    // current view itself goes, -1 marks that none is selected.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
}

// Gives null for -1 or an index past the end, so callers test the result instead of the index.
Editor* CDocFrame::GetCurrentView() const
{
    return m_current >= 0 && m_current < static_cast<int>(m_viewList.size())
               ? m_viewList[static_cast<std::size_t>(m_current)]
               : nullptr;
}

// Has the focused field handle a loss of focus, so that text still being typed is processed as if
// the user had moved on. The focus is then set again if the field still has it.
void CDocFrame::CommitFocusedEdit()
{
    Editor* view = GetCurrentView();
    CKVField* field = view ? view->GetFocusedField() : nullptr;
    if (!field || !field->IsModified())
        return;
    field->OnKillFocus();
    if (field->HasFocus())
        view->SetFocusedField(field);
}

int CDocFrame::IndexOfView(const Editor* view) const
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    return it == m_viewList.end() ? -1 : static_cast<int>(it - m_viewList.begin());
}

// Looks at this frame's own editors, not at its children's; FindChildIndex asks each child in
// turn.
Editor* CDocFrame::FindViewByTemplate(int templateId) const
{
    for (Editor* v : m_viewList)
        if (v->GetTemplateId() == templateId)
            return v;
    return nullptr;
}

// The provider supplies a remembered size to RebuildViews and ComputeFrameSize, and the keeper
// receives the current one from LayoutPanes. Either may be empty.
void CDocFrame::SetSizeHooks(SizeProvider provider, SizeKeeper keeper)
{
    m_sizeProvider = std::move(provider);
    m_sizeKeeper = std::move(keeper);
}

// The children opened from the current view appear and vanish with it, so the windows on screen
// belong to the selected tab.
void CDocFrame::ShowCurrentView(bool show)
{
    Editor* current = GetCurrentView();
    if (!current)
        return;
    if (ui::IWindow* w = current->GetWnd())
        w->Show(show);
    for (const SChild& c : m_children) {
        // Children of other openers keep their state until their own view is selected.
        if (c.opener != current || c.child == this)
            continue;
        if (Editor* cv = c.child->GetCurrentView())
            if (ui::IWindow* w = cv->GetWnd())
                w->Show(show);
        if (ui::IWindow* w = c.child->GetWindow())
            w->Show(show);
    }
}

void CDocFrame::SelectView(int index, bool focus)
{
    // Also ends the loop through the tabs: SetCurrentTab below may call back here through
    // onSelect, and m_current already holds the index by then.
    if (index == m_current)
        return;
    // The old view leaves while m_current still points to it, since ShowCurrentView works on the
    // current one.
    if (Editor* current = GetCurrentView()) {
        ShowCurrentView(false);
        RemoveView(current);
    }
    m_current = index;
    Editor* view = GetCurrentView();
    if (!view)
        return;
    if (m_tabs && m_tabs->GetCurrentTab() != index)
        m_tabs->SetCurrentTab(index);
    SetView(view, 1);
    SetActiveView(view);
    if (m_presentationSet == 2)
        SetCaption(view->GetWindowTitle());
    if (ui::IWindow* fw = GetWindow()) {
        const ui::SRect client = fw->GetClientRect();
        const int bottom = client.bottom - m_buttonBarHeight - m_statusHeight;
        // The bottom edge is kept from rising above the top one when the window is smaller than
        // its bars.
        if (ui::IWindow* vw = view->GetWnd())
            vw->Move(ui::SRect{0, m_tabHeight, client.right, std::max(m_tabHeight, bottom)});
    }
    // The size measured when the editor was added, not the size of the pane it has just been moved
    // to.
    const ui::SRect stored = m_viewRects[static_cast<std::size_t>(m_current)];
    view->SetFormSize(stored.Width(), stored.Height());
    ShowCurrentView(true);
    // A child's Close button is usable just when its view has a state to go back to.
    if (m_presentationSet == 2 && m_closeButton) {
        if (view->HasUndoState())
            m_closeButton->Enable(true);
        else
            m_closeButton->Disable();
    }
    if (focus)
        view->SetInitialFocus();
}

// ---- caption

CStr CDocFrame::FitCaption(const CFileSpec& path, const CStr& suffix, int width,
                           const std::function<int(const CStr&)>& measure)
{
    // Tries the path with the suffix, then the path alone, then shorter and shorter compact paths.
    // The measuring function is passed in, so the result depends on nothing but the arguments.
    const CStr full = path.GetFullPath();
    CStr caption = suffix.IsEmpty() ? full : full + u" " + suffix;
    if (measure(caption) <= width)
        return caption;
    caption = full;
    const CStr fileName = path.GetFileName();
    for (int n = full.GetLength() - 1; measure(caption) > width; --n) {
        caption = path.GetCompactPath(n);
        // Once a compact path is no more than 6 characters longer than the file name, it tells
        // little more, and the bare name is used even if it is too wide. For a name of 5
        // characters that happens at 11. The test on n ends the loop in any case.
        if (caption.GetLength() <= fileName.GetLength() + 6 || n <= 0) {
            caption = fileName;
            break;
        }
    }
    return caption;
}

CStr CDocFrame::ComposeCaption() const
{
    if (!m_subset)
        return CStr();
    CStr suffix;
    const CSubsetFile* file = m_subset->GetSubsetFile();
    const CFileManager* manager = m_subset->GetFileManager();
    // Documents of the data reduction group show their group after the path, from attribute 8 or,
    // when that is empty, attribute 0.
    if (m_mode == kTopLevel && file && manager && manager->IsDataReductionGroup(m_subset->GetSubsetType())) {
        const CStr group8 = file->GetAttribute(8);
        suffix = CStr(kTextGroupSuffix) + u" " + (group8.IsEmpty() ? file->GetAttribute(0) : group8);
    }
    ui::IWindow* w = GetWindow();
    // The title bar's room: the window's width less the caption buttons.
    const int available = w ? w->GetClientRect().Width() - 38 : 1000;
    return FitCaption(m_subset->GetFileSpec(), suffix, available,
                      [](const CStr& text) { return ui::GetDialogTextWidth(text); });
}

// A given text is set as it is; an empty one asks for the composed caption. That request is
// ignored for untitled documents and for frames without automatic captions, which keep the title
// they have.
void CDocFrame::SetCaption(const CStr& text)
{
    ui::IWindow* w = GetWindow();
    if (!text.IsEmpty()) {
        if (w)
            w->SetTitle(text);
        return;
    }
    if (!m_autoCaption || m_untitled || !m_subset)
        return;
    if (w)
        w->SetTitle(ComposeCaption());
}

CStr CDocFrame::GetCaption() const
{
    return GetWindow() ? GetWindow()->GetTitle() : CStr();
}

void CDocFrame::SetUntitled(bool untitled)
{
    // Set before SetCaption is called with an empty text, because that call returns early for as
    // long as the document counts as untitled.
    m_untitled = untitled;
    if (untitled) {
        CFileSubsystem* files = GetFileSubsystem();
        const int number = files ? files->NextUntitledNumber() : 1;
        SetCaption(CFormat(CStr(kTextUntitled)) % number);
    } else {
        SetCaption(CStr());
    }
    if (m_saveButton)
        m_saveButton->SetText(CStr(untitled ? kTextSaveAs : kTextSave));
}

// ---- children

int CDocFrame::AddChild(Editor* opener, CCoordSubset* subset)
{
    // Without a subset the child works on this frame's document. With one, the child does not own
    // it, and the subset must outlive the child.
    CDocFrame* child = subset ? new CDocFrame(subset, this, false) : new CDocFrame(this);
    // Both steps precede CreateFrame: building the views asks for an automatic caption, and a
    // failed creation takes the child off the list through its destructor.
    child->m_autoCaption = false;
    m_children.push_back(SChild{child, opener});
    if (!child->CreateFrame())
        return -1; // the child deleted itself and left the list
    // The index holds until a child is removed, since the entries behind it then move up.
    return static_cast<int>(m_children.size()) - 1;
}

int CDocFrame::FindChildIndex(int templateId) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].child->FindViewByTemplate(templateId))
            return static_cast<int>(i);
    return -1;
}

// Accepts -1, as AddChild and FindChildIndex return it, and answers null.
CDocFrame* CDocFrame::GetChild(int index) const
{
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<std::size_t>(index)].child
                                                                       : nullptr;
}

void CDocFrame::ShowChild(int index, bool show)
{
    CDocFrame* child = GetChild(index);
    if (!child)
        return;
    if (ui::IWindow* w = child->GetWindow())
        w->Show(show);
    child->ShowCurrentView(show);
    // Shown again (its button pressed once more): the child comes to the
    // front where it was, out of its minimised state (maximised when its
    // parent is).
    CMainFrameBase* main = GetMainFrameBase();
    ui::IMainWindow* mainWindow = main ? main->GetWindow() : nullptr;
    // Hiding ends here; the rest concerns the child's place in the main window.
    if (!show || mainWindow == nullptr || child->GetWindow() == nullptr)
        return;
    void* handle = child->GetWindow()->GetNativeHandle();
    if (mainWindow->GetChildState(handle) == ui::IMainWindow::kChildMinimized) {
        const bool parentMaximized = GetWindow() != nullptr &&
                                     mainWindow->GetChildState(GetWindow()->GetNativeHandle()) ==
                                         ui::IMainWindow::kChildMaximized;
        mainWindow->SetChildState(handle,
                                  parentMaximized ? ui::IMainWindow::kChildMaximized : ui::IMainWindow::kChildNormal);
    }
    mainWindow->ActivateChild(handle);
}

void CDocFrame::LayoutChild(int index)
{
    if (CDocFrame* child = GetChild(index))
        child->LayoutAll(true);
}

void CDocFrame::DestroyChild(int index)
{
    if (CDocFrame* child = GetChild(index)) {
        // The entry and the parent pointer go before the delete, so the child's destructor does
        // not search and change this list again.
        m_children.erase(m_children.begin() + index);
        child->m_docParent = nullptr;
        delete child;
    }
}

void CDocFrame::CloseChildrenOf(Editor* editor)
{
    // Runs from the back because DestroyChild erases the entry, which shifts those behind it.
    for (int i = static_cast<int>(m_children.size()) - 1; i >= 0; --i)
        if (m_children[static_cast<std::size_t>(i)].opener == editor)
            DestroyChild(i);
}

// Looks one level deep; a child's own children are not found.
CDocFrame* CDocFrame::FindSelfOrChild(const CContainer* container)
{
    if (container == this)
        return this;
    for (const SChild& c : m_children)
        if (c.child == container)
            return c.child;
    return nullptr;
}

CDocFrame* CDocFrame::GetTopContainer()
{
    CDocFrame* f = this;
    while (f->m_docParent)
        f = f->m_docParent;
    return f;
}

// ---- modified state and errors

bool CDocFrame::IsModified() const
{
    // The frame's flag covers changes no editor reports, such as those handed up by a saved child
    // or a file missing on disk. Otherwise one changed view or child is enough.
    if (m_modified)
        return true;
    for (const Editor* v : m_viewList)
        if (v->IsModified())
            return true;
    for (const SChild& c : m_children)
        if (c.child->IsModified())
            return true;
    return false;
}

bool CDocFrame::HasErrors() const
{
    for (const Editor* v : m_viewList)
        if (v->HasErrors())
            return true;
    for (const SChild& c : m_children)
        if (c.child->HasErrors())
            return true;
    return false;
}

// Sets the state downwards through views and children, never upwards. A parent's button follows
// through UpdateSaveButtons.
void CDocFrame::SetModified(bool modified)
{
    m_modified = modified;
    // The qualified name calls CKVFormView's own version directly and bypasses any override in the
    // editor class.
    for (Editor* v : m_viewList)
        v->CKVFormView::SetModified(modified);
    for (const SChild& c : m_children)
        c.child->SetModified(modified);
    if (!m_saveButton)
        return;
    // Errors outrank changes, so a document with a faulty field cannot be saved from the button. A
    // child without changes keeps its button as it is, since its Save also closes it.
    if (HasErrors())
        m_saveButton->Disable();
    else if (modified)
        m_saveButton->Enable(true);
    else if (m_mode == kTopLevel)
        m_saveButton->Disable();
}

void CDocFrame::UpdateSaveButtons(Editor* editor)
{
    // Climbs to the top frame because the state of each parent includes that of its children.
    for (CDocFrame* f = this; f; f = f->m_docParent) {
        if (f->HasErrors()) {
            if (f->m_saveButton)
                f->m_saveButton->Disable();
            // A switch of presentation would delete the editor that holds the faulty field, so the
            // list is locked until the error is gone.
            if (f->m_presentationList)
                f->m_presentationList->Disable();
        } else {
            if (f->m_presentationList)
                f->m_presentationList->Enable(true);
            if (f->m_saveButton) {
                if (f->IsModified() || f->IsChild())
                    f->m_saveButton->Enable(true);
                else
                    f->m_saveButton->Disable();
            }
        }
        // The error mark goes on the tab of the editor concerned, and tabs exist in the top frame.
        if (!f->m_docParent && f->m_tabs && editor)
            f->m_tabs->SetTabError(f->IndexOfView(editor), editor->HasErrors());
    }
    CContainer::UpdateSaveButtons(editor);
}

// Locks the buttons up the whole chain without asking HasErrors, since the call itself reports the
// error. UpdateSaveButtons releases them later.
void CDocFrame::ReportFieldError(Editor* editor)
{
    for (CDocFrame* f = this; f; f = f->m_docParent) {
        if (f->m_saveButton)
            f->m_saveButton->Disable();
        if (f->m_presentationList)
            f->m_presentationList->Disable();
        if (!f->m_docParent && f->m_tabs)
            f->m_tabs->SetTabError(f->IndexOfView(editor), true);
    }
    CContainer::ReportFieldError(editor);
}

// ---- save

void CDocFrame::BringToTop()
{
    if (ui::IWindow* w = GetWindow()) {
        w->Show(true);
        w->SetFocus();
    }
}

bool CDocFrame::IsOfOtherProgramGroup() const
{
    if (m_mode != kTopLevel || !m_subset || m_subset->IsDefaultDocument())
        return false;
    const CSubsetFile* file = m_subset->GetSubsetFile();
    const CFileManager* manager = m_subset->GetFileManager();
    if (!file || !manager || !m_subset->GetFileSpec().FileExists())
        return false;
    // A file without a group name is not treated as foreign; it must name a group, and one that
    // differs from the program's name for this kind of document.
    const CStr group = file->GetAttribute(0);
    return !group.IsEmpty() && group != manager->GetFileGroupName(m_subset->GetSubsetType());
}

// Returns 1 when the changes are kept or there were none, and 0 when they remain unsaved. Each
// refusal returns before SetModified(false), so the modified state survives it.
int CDocFrame::Save(bool interactive)
{
    // Save on an unchanged child just closes it. An unchanged top-level document is not written,
    // and its observers hear nothing.
    if (!IsModified()) {
        if (IsChild())
            PostClose();
        return 1;
    }
    if (HasErrors()) {
        BringToTop();
        CUserMessage::ShowErrorId(kTextSaveWithErrors);
        return 0;
    }
    if (IsChild()) {
        // A child writes no file: its changes become the parent's, to be written by the parent's
        // save. The flag is set directly because the parent's SetModified would mark all its views
        // and children, this one included.
        if (m_docParent)
            m_docParent->m_modified = true;
        SetModified(false);
        PostClose();
        if (m_docParent)
            m_docParent->UpdateSaveButtons(nullptr);
        return FinishSave();
    }
    if (!m_subset)
        return 0;
    CDocFrameHost& host = GetDocFrameHost();
    if (IsOfOtherProgramGroup()) {
        BringToTop();
        const CStr text = CFormat(CStr(kTextOtherGroup)) % m_subset->GetSubsetFile()->GetAttribute(0);
        CSaveAsMessageBox box(GetWindow(), text, GetCaption());
        if (!box.RunModal())
            return 0;
        // A new name given up, refused, or taking only a part of the
        // document leaves the document itself unsaved: its changes stay
        // marked (closing asks about them again) and nobody hears of a save.
        if (!host.SaveUnnamedContainer(this, interactive))
            return 0;
        // The changes are in the file of the new name.
        SetModified(false);
        // A save made while closing or on a hub request skips FinishSave, which would move the
        // focus and might ask about closing; the observers are told here instead.
        if (interactive)
            return FinishSave();
        const std::vector<CObserver*> observers = m_observers;
        for (CObserver* o : observers)
            o->OnContainerSaved(this);
        return 1;
    }
    if (m_untitled) {
        // Asks for a name even in a save started by a close, since there is no file to write to
        // yet.
        if (!host.SaveUnnamedContainer(this, true))
            return 0;
        SetUntitled(false);
        return FinishSave();
    }
    const CFileSpec path = m_subset->GetFileSpec();
    if (!path.FolderExists()) {
        CUserMessage::ShowError(CFormat(CStr(kTextNoFolder)) % path.GetFullPath());
        return 0;
    }
    if (const CSubsetFile* own = m_subset->GetSubsetFile(); own && !own->IsAtItsPath()) {
        // The file was deleted, moved or replaced since it was opened: a save
        // in place would write into a file nobody finds under this name (or
        // into nothing). The changes stay; the user may keep them in a file
        // of a name they choose, and this frame then makes way for that one.
        if (!SaveUnderAnotherName(interactive, kTextFileGone, kTextFileGoneSaveAs, path))
            return 0;
        // When the frame still shows the file that is gone, the saved file's
        // own frame stands beside it and this one makes way.
        if (m_subset->GetFileSpec().GetFullPath() == path.GetFullPath())
            m_closeAfterSave = true;
        return FinishSave();
    }
    if (!path.IsWritable()) {
        // A read-only file keeps the changes, and the user may keep them in
        // a file of another name.
        if (!SaveUnderAnotherName(interactive, kTextNotWritable, kTextReadOnlySaveAs, path))
            return 0;
        return FinishSave();
    }
    // The file selector starts next time in the folder last saved to. Default documents are left
    // out, so their folder does not replace the user's.
    if (!m_subset->IsDefaultDocument()) {
        if (CFileSubsystem* files = GetFileSubsystem()) {
            if (HasExtension(path, u"SVT") || HasExtension(path, u"SVT-067"))
                files->GetSelectorInfoForFileKind(3).SetFolder(path.GetFolder());
            else if (HasExtension(path, u"SMP"))
                files->GetSelectorInfoForFileKind(1).SetFolder(path.GetFolder());
        }
    }
    // Both checks precede the write: a refused kind leaves the file untouched, and the audit entry
    // goes into the sample's log in time to be written with it.
    if (IsSecureAccountMode()) {
        const bool mayWrite = !AccountHooks().mayWriteKind || AccountHooks().mayWriteKind(m_subset->GetSubsetType());
        if (!mayWrite) {
            CUserMessage::ShowError(CFormat(CStr(kTextKindRefused)) % path.GetFileName() % AccountRoleText());
            return 0;
        }
        if (!RunAudit()) {
            CUserMessage::ShowError(CFormat(CStr(kTextAuditFailed)) % path.GetFileName() % AccountRoleText());
            return 0;
        }
    }
    // A failed write keeps the changes (and the modified state): the user
    // may correct the cause and save again.
    if (!m_subset->SaveAs(CFileSpec()))
        return 0;
    // Reached after a successful write, when the file no longer counts as new.
    host.ForgetNewFile(path);
    if (CSubsetFile* file = m_subset->GetSubsetFile()) {
        if (const CFileManager* manager = m_subset->GetFileManager()) {
            const CStr group = manager->GetFileGroupName(m_subset->GetSubsetType());
            // Stamps the file with this program's group name if it carries another or none; SVT
            // files keep it in attribute 8 as well. A failed Commit below leaves the document
            // marked as modified.
            if (file->GetAttribute(0) != group) {
                file->SetAttribute(0, group);
                if (HasExtension(path, u"SVT") || HasExtension(path, u"SVT-067"))
                    file->SetAttribute(8, group);
            }
        }
        if (!file->Commit())
            return 0;
    }
    m_subset->FlushFile();
    SetModified(false);
    return FinishSave();
}

bool CDocFrame::RunAudit()
{
    // Without a snapshot, as for a frame built outside secure mode, there is nothing to compare
    // and the save goes on.
    if (!m_snapshot)
        return true;
    auto* sample = dynamic_cast<CSampleBase*>(m_subset);
    if (!sample)
        return false;
    // Compares the parameters now with those at the last snapshot. When they differ the new state
    // replaces the snapshot, so the next save logs just what changed after this one; without a
    // difference no entry is written.
    NMeta::STypeValue current = NMeta::DescribeObjectAt(typeid(*m_subset), m_subset);
    CStr changes = CompareParameterTrees(*m_snapshot, current);
    if (changes.IsEmpty())
        return true;
    *m_snapshot = std::move(current);
    changes.TrimRight();
    const CStr entry = CStr(CFormat(CStr(kTextAuditEntry)) % AccountRoleText()) + u"\n" + changes;
    sample->AddLogEntry(CTimeStamp(), entry);
    return true;
}

// The refusal and question arguments are text ids, both filled with the path. True means that the
// changes are in another file and the modified state is cleared.
bool CDocFrame::SaveUnderAnotherName(bool interactive, int refusal, int question, const CFileSpec& path)
{
    // A save nobody watches says why the file cannot take it; the user is
    // offered a file of another name. Either way the changes stay until
    // they are in a file.
    if (!interactive) {
        CUserMessage::ShowError(CFormat(CStr(refusal)) % path.GetFullPath());
        return false;
    }
    BringToTop();
    CUserMessage ask;
    ask.AskYesNo(CFormat(CStr(question)) % path.GetFullPath());
    if (!ask.IsYes() || !GetDocFrameHost().SaveUnnamedContainer(this, true))
        return false;
    SetModified(false);
    return true;
}

int CDocFrame::FinishSave()
{
    if (Editor* current = GetCurrentView())
        current->SetInitialFocus();
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* o : observers)
        o->OnContainerSaved(this);
    // Set by Save when the document's file was gone. The changes are stored by now, so QueryClose
    // normally lets the frame go without a question.
    if (m_closeAfterSave) {
        const bool allowed = QueryClose() != 0;
        if (allowed) {
            m_queryAnswered = true;
            PostClose();
        }
        GetDocFrameHost().RepaintMainWindow();
        return allowed ? 1 : 0;
    }
    return 1;
}

// ---- close

void CDocFrame::DiscardChanges()
{
    // A child undoes its current view and leaves the shared document alone; a top-level frame
    // loads the document again and then refreshes the fields to show the loaded values.
    if (IsChild()) {
        if (Editor* current = GetCurrentView())
            current->Undo();
    } else if (m_subset) {
        m_subset->LoadFrom(CFileSpec(), accessvalue::kRead);
        for (Editor* v : m_viewList)
            v->UpdateAllFields();
    }
    SetModified(false);
}

// Returns 1 when the frame may close and 0 when it must stay. The changes are dealt with before a
// 1 is returned, either saved, handed to the parent or discarded.
int CDocFrame::QueryClose()
{
    if (m_subset)
        GetDocFrameHost().ForgetNewFile(m_subset->GetFileSpec());
    // Faulty entries cannot be saved, so the choice here is between discarding them and staying.
    if (HasErrors()) {
        if (IsModified()) {
            CUserMessage question;
            question.AskYesNoId(kTextCloseWithErrors);
            if (!question.IsYes())
                return 0;
        }
        DiscardChanges();
        return 1;
    }
    if (!IsModified())
        return 1;
    BringToTop();
    CUserMessage question;
    question.AskYesNoCancel(CFormat(CStr(kTextSaveChanges)) % GetCaption());
    if (question.IsYes()) {
        // A child's yes means handing the changes up: the parent's current view is marked, and the
        // parent asks or saves later.
        if (!IsChild())
            return Save(false) != 0 ? 1 : 0;
        if (m_docParent)
            if (Editor* parentView = m_docParent->GetCurrentView())
                parentView->SetModified(true);
        return 1;
    }
    if (question.IsNo()) {
        DiscardChanges();
        return 1;
    }
    // Cancel, or a closed question, keeps the frame and its changes.
    return 0;
}

bool CDocFrame::CloseIfAllowed(bool now)
{
    if (QueryClose() == 0)
        return false;
    // Records that the user has been asked, ahead of the close itself.
    m_queryAnswered = true;
    if (now)
        Close();
    else
        PostClose();
    return true;
}

// Unlike QueryClose this offers no cancel, and changes with errors are discarded without a
// question. The frame stays in one case: the user chose to save and the save failed.
void CDocFrame::CloseAfterSaveQuery()
{
    if (m_subset)
        GetDocFrameHost().ForgetNewFile(m_subset->GetFileSpec());
    if (HasErrors()) {
        DiscardChanges();
    } else if (IsModified()) {
        BringToTop();
        CUserMessage question;
        question.AskYesNo(CFormat(CStr(kTextSaveChanges)) % GetCaption());
        if (question.IsYes()) {
            if (IsChild()) {
                if (m_docParent)
                    if (Editor* parentView = m_docParent->GetCurrentView())
                        parentView->SetModified(true);
            } else if (Save(false) == 0) {
                // The save said why it failed; the frame stays with its
                // changes so that nothing the user typed is lost.
                return;
            }
        } else {
            DiscardChanges();
        }
    }
    SetModified(false);
    m_queryAnswered = true;
    Close();
}

void CDocFrame::OnCloseFrame()
{
    if (m_subset)
        m_subset->SetClosing(true);
    // The frame goes once the close has run; a child leaves its parent's
    // list first, a top-level frame the main frame's.
    if (m_docParent) {
        CDocFrame* parent = m_docParent;
        auto& siblings = parent->m_children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const SChild& c) { return c.child == this; }),
                       siblings.end());
        // Cleared so that the destructor, which runs later, does not search the parent's list
        // again.
        m_docParent = nullptr;
        // A field error this child reported greyed the parent's Save; with
        // the child gone the parent's own state decides again.
        parent->UpdateSaveButtons(nullptr);
    }
    if (m_mode == kTopLevel) {
        // A host that owns the frame deletes it; it must not go twice.
        CDocFrameHost& host = GetDocFrameHost();
        // Asked before RemoveContainer, which may delete the frame. The answer is kept in a local
        // variable because no member may be read after that call.
        const bool hostOwned = host.OwnsFrame(this);
        host.RemoveContainer(this);
        if (hostOwned)
            return;
    }
    // Deleting is put off until the close has returned, and the weak pointer cancels it if the
    // frame has been destroyed by then.
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { delete this; }));
}

// ---- file hub

void CDocFrame::OnFileStateNotify(const SHubKey& key, const CBaseRequest& notification)
{
    // A child on its parent's document has no subset and ignores notifications, although it is
    // registered under the parent's key.
    if (!m_subset || !key.Matches(m_hubKey))
        return;
    if (notification.GetClass() == 10 && notification.GetType() == 4)
        m_subset->OnEditorChange(this, notification.GetFlags());
}

// Answers 2 where the frame takes no stand, 1 when it has given way and 0 when it refuses.
int CDocFrame::OnFileRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!m_subset || !key.Matches(m_hubKey))
        return 2;
    if (request.GetClass() == 5) {
        if (!m_subset->IsDefaultDocument()) {
            if (m_reportButton) {
                // Any of the three lowest flag bits enables the report: flags of 4 do, flags of 8
                // do not, since 8 & 7 is 0.
                if ((request.GetFlags() & 7) != 0 && HasPresentationList())
                    m_reportButton->Enable(true);
                else
                    m_reportButton->Disable();
            }
            RefreshPresentationList();
        }
        if (m_tabs)
            m_tabs->FitTabs();
        return 2;
    }
    // The file is wanted elsewhere, so the frame must save its changes and close. Errors or a no
    // from the user refuse the request.
    if (request.GetClass() == 0 && (request.GetType() == 5 || request.GetType() == 7)) {
        if (HasErrors()) {
            CUserMessage::ShowError(CFormat(CStr(kTextWantedWithErrors)) % GetCaption());
            return 0;
        }
        if (IsModified()) {
            CUserMessage question;
            question.AskYesNo(CFormat(CStr(kTextWantedSave)) % GetCaption());
            if (!question.IsYes())
                return 0;
        }
        // An unchanged document passes at once, as Save returns 1 for it. The answer depends on
        // the save alone, even if the frame then stays open.
        const bool saved = Save(false) != 0;
        if (saved && QueryClose() != 0) {
            m_queryAnswered = true;
            PostClose();
        }
        return saved ? 1 : 0;
    }
    return 2;
}

// ---- layout

bool CDocFrame::IsInteractivePresentation() const
{
    // Number 1 is the full view in set 0 but the first interactive editor in set 1.
    return m_presentation >= 2 || (m_presentation == 1 && m_presentationSet == 1);
}

ui::SSize CDocFrame::ComputeFrameSize() const
{
    // The starting point is the largest view plus the tabs, status strip and buttons; it holds for
    // plain views without a remembered size.
    ui::SSize size{m_largestWidth, m_buttonBarHeight + m_tabHeight + m_statusHeight + m_largestHeight};
    ui::SSize wanted;
    if (m_sizeProvider)
        wanted = m_sizeProvider();
    // A remembered size counts only when both directions are positive; otherwise it is ignored as
    // a whole.
    if (wanted.cx > 0 && wanted.cy > 0) {
        // The size the user left the editor at, except on a screen too
        // small for the editor: there it takes the whole area in that
        // direction, as without a remembered size, lest its panes be cut.
        size = wanted;
        if (m_viewList.size() == 1) {
            const ui::SSize area = GetDocFrameHost().GetFrameAreaSize();
            const ui::SSize tmpl = m_viewList.front()->GetTemplateSize();
            const int chrome = m_buttonBarHeight + m_tabHeight + m_statusHeight;
            // For a screen area 900 wide, an editor template of 1000 gets all 900 whatever width
            // was remembered, while one of 700 gets the remembered width.
            if (tmpl.cx >= area.cx)
                size.cx = area.cx;
            if (tmpl.cy + chrome >= area.cy)
                size.cy = area.cy;
        }
    } else if (IsInteractivePresentation()) {
        const ui::SSize area = GetDocFrameHost().GetFrameAreaSize();
        // Four fifths of the area, so 1000 by 700 gives 800 by 560. With several editors, or a
        // template without a size, this value stands.
        size = ui::SSize{area.cx * 8 / 10, area.cy * 8 / 10};
        // An editor larger than the area takes all of it (the frame then
        // fits into the area and the editor lays its panes out in what is
        // left): four fifths of a small screen left its lower panes cut.
        if (m_viewList.size() == 1) {
            const ui::SSize tmpl = m_viewList.front()->GetTemplateSize();
            const int chrome = m_buttonBarHeight + m_tabHeight + m_statusHeight;
            if (tmpl.cx > 0)
                size.cx = std::min(tmpl.cx, area.cx);
            if (tmpl.cy > 0)
                size.cy = std::min(tmpl.cy + chrome, area.cy);
        }
    }
    // The button row whole: a narrow form (the simple view) or a size the
    // user left (a tiled frame, remembered to the next start) cut the view
    // box and hid Report at the frame's right edge.
    if (m_buttonBar)
        size.cx = std::max(size.cx, m_buttonBar->GetLeastRowWidth());
    return size;
}

// Works from the inside out: the views' needs, the smallest frame size, the frame itself, and then
// the panes within the client area that results. With resize false the frame keeps its size and
// just the contents are arranged.
void CDocFrame::LayoutAll(bool resize)
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    // A form measured empty may need more room once the document filled
    // it (a combo is as wide as its longest choice): each view gets at
    // least the room its controls need, so no label or choice shows cut.
    ui::SSize least;
    for (Editor* v : m_viewList)
        if (ui::IWindow* vw = v->GetWnd()) {
            const ui::SSize own = vw->GetMinimumSize();
            least = ui::SSize{std::max(least.cx, own.cx), std::max(least.cy, own.cy)};
        }
    // The largest sizes grow here and do not shrink; they start again from zero in BuildViews and
    // AddView.
    m_largestWidth = std::max(m_largestWidth, least.cx);
    m_largestHeight = std::max(m_largestHeight, least.cy);
    for (std::size_t i = 0; i < m_viewList.size(); ++i) {
        Editor* v = m_viewList[i];
        if (ui::IWindow* vw = v->GetWnd())
            vw->Move(ui::SRect{0, m_tabHeight, m_largestWidth, m_tabHeight + m_largestHeight});
        v->SetFormSize(m_largestWidth, m_largestHeight);
        v->EnsureTabFields();
    }
    // Window > Tile and a user's drag leave the button row whole and a few
    // lines of the view above it: tiled at the toolkit's least size, a
    // sample frame was a strip of about a hundred pixels with Report cut.
    if (m_buttonBar)
        w->SetMinimumTrackSize(
            ui::SSize{m_buttonBar->GetLeastRowWidth(),
                      m_tabHeight + m_buttonBarHeight + m_statusHeight + kLeastViewLines * ui::GetDialogLineHeight()});
    if (resize) {
        const ui::SSize size = ComputeFrameSize();
        w->Resize(size.cx + 4, size.cy + 4);
        // Placing is skipped once m_placed is set, so a child the user has moved can stay where it
        // is.
        if (IsChild() && !m_placed)
            PlaceBesideParent();
    }
    w->Show(true);
    if (resize)
        FitIntoFrameArea();
    ui::SRect client = w->GetClientRect();
    // A form larger than the main window's area (a small screen) scrolls
    // its fields rather than squeezing them; the buttons stay in reach. An
    // interactive editor arranges its own panes.
    const int room = client.Height() - m_buttonBarHeight - m_tabHeight - m_statusHeight;
    if (resize && !IsInteractivePresentation() && (least.cx > client.Width() || least.cy > room)) {
        int scrolled = m_largestWidth;
        for (Editor* v : m_viewList)
            if (ui::IWindow* vw = v->GetWnd()) {
                vw->ScrollFieldsWhenCut();
                scrolled = std::max(scrolled, vw->GetMinimumSize().cx);
            }
        // Fields that scroll up and down take the scroll bar's room too:
        // without it they scrolled sideways as well, their units cut.
        if (scrolled > m_largestWidth) {
            m_largestWidth = scrolled;
            for (Editor* v : m_viewList)
                if (ui::IWindow* vw = v->GetWnd())
                    vw->Move(ui::SRect{0, m_tabHeight, m_largestWidth, m_tabHeight + m_largestHeight});
            const ui::SSize size = ComputeFrameSize();
            w->Resize(size.cx + 4, client.Height());
            FitIntoFrameArea();
            // Read again, because fitting the frame into the area may have changed it and the
            // panes below use these numbers.
            client = w->GetClientRect();
        }
    }
    LayoutPanes(client.Width(), client.Height());
    if (m_tabs && m_tabs->GetStrip())
        m_tabs->GetStrip()->Show(true);
    if (m_buttonBar) {
        m_buttonBar->EnsureTabFields();
        if (ui::IWindow* bw = m_buttonBar->GetWnd())
            bw->Show(true);
    }
    // No view is selected after a rebuild, so the first one is taken.
    if (!m_viewList.empty() && m_current < 0)
        SelectView(0, true);
    if (m_saveButton) {
        if (m_mode == kTopLevel)
            m_saveButton->Disable();
        if (m_modified)
            m_saveButton->Enable(true);
    }
    if (m_reportButton) {
        if (HasPresentationList())
            m_reportButton->Enable(true);
        else
            m_reportButton->Disable();
    }
    RefreshPresentationList();
}

// Divides the client area from the bottom up. With a height of 600, a bar of 34 and a status strip
// of 20, the bar takes 566 to 600, the strip 546 to 566, and the view lies between the tabs and
// 546.
void CDocFrame::LayoutPanes(int width, int height)
{
    if (m_tabs && m_tabs->GetStrip()) {
        ui::ITabStrip* strip = m_tabs->GetStrip();
        strip->Move(ui::SRect{0, 1, width, std::max(1, m_tabHeight)});
        // Width the tabs leave over is split to centre them: with 40 pixels to spare the strip
        // moves 20 to the right.
        const int rest = m_tabs->FitTabs();
        if (rest > 1)
            strip->Move(ui::SRect{rest / 2, 1, width + rest / 2, std::max(1, m_tabHeight)});
    }
    if (!m_buttonBar)
        return;
    const int barTop = height - m_buttonBarHeight;
    if (ui::IWindow* bw = m_buttonBar->GetWnd())
        bw->Move(ui::SRect{0, barTop, width, height});
    m_buttonBar->LayoutFields();
    if (m_statusStrip)
        m_statusStrip->SetRect(ui::SRect{0, barTop - m_statusHeight, width, barTop});
    if (Editor* current = GetCurrentView()) {
        if (ui::IWindow* vw = current->GetWnd())
            vw->Move(ui::SRect{0, m_tabHeight, width, std::max(m_tabHeight, barTop - m_statusHeight)});
        ShowCurrentView(true);
    }
    // The room for the path depends on the window's width, so the caption is fitted again after
    // each layout.
    if (m_subset && !m_untitled)
        SetCaption(CStr());
    // The 4 pixels taken off are those LayoutAll adds when it resizes the frame; without this the
    // remembered size would grow with each reopening.
    if (m_sizeKeeper)
        m_sizeKeeper(ui::SSize{width - 4, height - 4});
    for (Editor* v : m_viewList)
        v->SetFormSize(m_largestWidth, m_largestHeight);
}

// Fits the panes to the window's present size and leaves the window alone, unlike LayoutAll.
void CDocFrame::RecalcLayout()
{
    if (ui::IWindow* w = GetWindow()) {
        const ui::SRect client = w->GetClientRect();
        LayoutPanes(client.Width(), client.Height());
    }
}

void CDocFrame::SetStatusText(const CStr& text)
{
    CContainer::SetStatusText(text);
    if (m_statusStrip)
        m_statusStrip->SetText(text);
}

// ---- buttons

int CDocFrame::OnSaveButton(zEvent*)
{
    // The user is present, so a file that cannot be written leads to the offer of another name.
    // The event counts as handled whether or not the save succeeds.
    Save(true);
    return 1;
}

int CDocFrame::OnCloseButton(zEvent*)
{
    // The button sending this event belongs to the frame being closed, hence PostClose and not
    // Close.
    PostClose();
    return 1;
}

int CDocFrame::OnReportButton(zEvent*)
{
    // The host runs the document's reports: the report run lives above
    // this layer.
    if (m_subset)
        GetDocFrameHost().ShowDocumentReport(*m_subset);
    return 1;
}
