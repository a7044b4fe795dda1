/*
 * Runs the form in which the user picks files of a folder, and turns the choice into full paths.
 * The folder, name and pattern live in the selector, and the handlers change them there. Reading a
 * folder fills m_rows; a second step puts the rows that pass the status choice and the pattern
 * into the list, whose items hold the addresses of those rows, so rows and items must be renewed
 * together. While the list is being filled or emptied, m_filling keeps its selection events from
 * changing the name. Accepting builds m_chosen and checks it; cancelling empties it and puts the
 * saved destination back.
 */
#include "forms/CFileListForm.h"
#include "platform/ui/QtText.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVListCtrlField.h"
#include "forms/CKVStaticField.h"
#include "forms/CKVTextEditField.h"
#include "forms/FileListRules.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace {

using ui::FromQ;
using ui::ToQ;

constexpr int kTextFolderLabel = 1643;
constexpr int kTextStatusLabel = 1644;
constexpr int kTextChoiceLabel = 1645;
constexpr int kTextNameLabel = 1646;
constexpr int kTextCommentLabel = 1647;
constexpr int kTextDateAndTime = 1648;
constexpr int kTextColumnName = 1636;
constexpr int kTextColumnDescription = 1637;
constexpr int kTextColumnDate = 1638;
constexpr int kTextColumnStatus = 1639;
constexpr int kTextColumnGroup = 1640;
constexpr int kTextColumnSample = 1641;
constexpr int kTextFileBlocked = 1398;
constexpr int kTextCannotOpen = 1404;
constexpr int kTextStatusRefused = 1518;
constexpr int kTextStillEntered = 1519;
constexpr int kTextReplace = 1502;
constexpr int kTextMissing = 1504;
constexpr int kTextCreate = 1501;
constexpr int kTextFolderNotAllowed = 3690;
constexpr int kErrorBlocked = 13;
constexpr std::uint32_t kNameMask = 0x10200;
constexpr std::uint32_t kCommentMask = 0x10020;
constexpr int kCommentLength = 51;

// One lister for all forms of the process. While it is empty, RefreshFileRows asks the file
// manager instead.
CFileListForm::FRowLister& ListFormLister()
{
    static CFileListForm::FRowLister lister;
    return lister;
}


CStr Formatted(int textNumber, const CStr& a)
{
    CFormat f{CStr(textNumber)};
    f % a;
    return f.Str();
}

// Seconds since 1970 as the user's short date, a blank and the time.
CStr DateTimeText(std::int64_t seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    // A QLocale made without arguments is the application's default locale, so date and time
    // follow its short formats.
    const QLocale locale;
    CFormat f{CStr(kTextDateAndTime)};
    f % FromQ(locale.toString(t.date(), QLocale::ShortFormat)) % FromQ(locale.toString(t.time(), QLocale::ShortFormat));
    return f.Str();
}

// The list's sort: the item data are row addresses; param is the column
// plus 1, negative for descending. The list puts an item first on a
// negative answer, so the ascending direction really lists ascending.
int CompareRowItems(std::intptr_t first, std::intptr_t second, std::intptr_t param)
{
    const auto* a = reinterpret_cast<const SFileAttributeRow*>(first);
    const auto* b = reinterpret_cast<const SFileAttributeRow*>(second);
    if (!a || !b)
        return 0;
    // The column is counted from 1 because 0 could carry no sign: column 2 descending arrives as
    // -3 and gives k = 3.
    const int k = std::abs(static_cast<int>(param));
    // CompareFileRows only tells whether one row goes before the other, so it is asked both ways;
    // two noes mean equal rows and give 0.
    const int order = CompareFileRows(*a, *b, k) ? -1 : (CompareFileRows(*b, *a, k) ? 1 : 0);
    return param > 0 ? order : -order;
}

bool HasSeparatorAfterFirst(const CStr& text)
{
    const std::u16string& s = text.Str();
    // Starts at the second character: "sub\a" counts as holding a folder, while "\a" does not and
    // later just loses its separator in AfterLastSeparator.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] == u'\\' || s[i] == u'/')
            return true;
    return false;
}

CStr AfterLastSeparator(const CStr& text)
{
    const std::u16string& s = text.Str();
    const std::size_t at = s.find_last_of(u"\\/");
    return at == std::u16string::npos ? text : CStr(s.substr(at + 1));
}

} // namespace

// Takes effect at the next RefreshFileRows of any form; an empty function brings the file manager
// back.
void CFileListForm::SetRowLister(FRowLister lister) { ListFormLister() = std::move(lister); }

// The parameters decide which fields exist, and the other methods test the field pointers for null
// instead of asking the parameters again. The name and comment fields work directly on the
// selector's members, so the selector must outlive the form.
CFileListForm::CFileListForm(CFileSelector& selector, ui::IWindow* parent)
    : CKVFormDialog(parent, kTemplateId), m_sel(selector)
{
    const SFileSelectParams& p = selector.m_params;
    SetTitle(p.title);
    // The folder field edits this copy; the selector's folder changes only when ChangeFolder
    // accepts the new one.
    m_folderText = selector.m_folder;

    // The template: every control of the form; those without a field are
    // hidden once the window exists.
    ui::CTemplateBuilder b(kTemplateId, 0, p.title);
    b.Static(kIdFolderLabel, kTextFolderLabel).Edit(kIdFolder);
    b.Static(kIdChoiceLabel, kTextChoiceLabel).Add(ui::EControlKind::ComboBox, kIdChoice, 0, CStr(), true);
    b.Static(kIdStatusLabel, kTextStatusLabel).Add(ui::EControlKind::ComboBox, kIdStatus, 0, CStr(), true);
    b.Add(ui::EControlKind::ListView, kIdList);
    b.Static(kIdNameLabel, kTextNameLabel).Edit(kIdName);
    b.Static(kIdCommentLabel, kTextCommentLabel).Edit(kIdComment);
    if (selector.m_switch != nullptr)
        b.Check(kIdFolderSwitch, selector.m_switchText);
    IFileDestination* dest = selector.m_destination.get();
    const bool wantDestination = p.destination && dest;
    const bool exportEditor = p.type == 9 && !p.choiceField;
    // Type 9 with a choice field gets no destination controls, type 9 without one gets the export
    // form of them, and other types the plain form. The sub-editor at the end of the constructor
    // is made under the same condition, as it needs these controls.
    if (wantDestination && (p.type != 9 || exportEditor))
        dest->AddFormControls(b, exportEditor);
    b.Ok(kAltOkId).Cancel().Register();

    m_okField = new CKVButtonField(kAltOkId);
    AddField(m_okField);
    if (p.nameField) {
        m_nameField = new CKVTextEditField(kIdName, &m_sel.m_fileName, 0, kIdNameLabel, 0, kNameMask);
        AddField(m_nameField);
        m_nameField->AddHandler(evValueCommitted, this, &CFileListForm::OnNameCommitted, kIdName);
    }
    if (p.choiceField) {
        auto* choice = new CKVComboBoxTypedField<std::int32_t>(kIdChoice, &m_choice);
        m_choiceField = choice;
        AddField(choice);
        AddField(new CKVStaticField(kIdChoiceLabel));
    }
    if (p.statusField) {
        auto* status = new CKVComboBoxTypedField<std::int32_t>(kIdStatus, &m_statusChoice);
        m_statusField = status;
        AddField(status);
        AddField(new CKVStaticField(kIdStatusLabel));
        const std::uint32_t mask = selector.m_rules.GetStatusMask();
        // A mask of 0 allows every status. With mask 48 the values 16 and 32 pass and 8 does not;
        // value 0 shares no bit with any mask, so it passes only when the mask is 0.
        auto allowed = [mask](std::int32_t v) { return mask == 0 || (static_cast<std::uint32_t>(v) & mask) != 0; };
        // Counted before any item is added, because the item for value 0 is offered only when at
        // least one row is allowed.
        int n = 0;
        for (const SStatusRow& r : GetStatusTable())
            if (allowed(r.value))
                ++n;
        for (const SStatusRow& r : GetStatusTable()) {
            // An allowed status becomes an item and one that is neither allowed nor an exception
            // is excluded from the listing. An exception status gets neither: its files are
            // listed, and FillFileList judges them one by one.
            if (r.value == 0) {
                if (n > 0)
                    status->AddItem(r.text, 0, true);
            } else if (r.value != -1 && allowed(r.value)) {
                status->AddItem(r.text, r.value, false);
            } else if (r.value != -1 && !selector.m_rules.IsExceptionStatus(static_cast<std::uint32_t>(r.value))) {
                // Files of a status that may not be chosen are not listed at all.
                const SFileGroupEntry e{kAttrStatus, CStr::FromUtf8(std::to_string(r.value)), 0};
                // This is the selector's own list, so the entries stay after the form is gone.
                auto& excl = selector.m_rules.GetExclusion();
                const bool listed = std::any_of(excl.begin(), excl.end(), [&](const SFileGroupEntry& x) {
                    return x.id == e.id && x.text == e.text;
                });
                if (!listed)  // a second run of the selector adds nothing twice
                    excl.push_back(e);
            }
        }
        status->AddHandler(evSelChanged, this, &CFileListForm::OnStatusChanged, kIdStatus);
    }
    if (p.commentField) {
        m_commentField =
            new CKVTextEditField(kIdComment, &m_sel.m_comment, kCommentLength, kIdCommentLabel, 0, kCommentMask);
        AddField(m_commentField);
    }
    if (p.folderField) {
        m_folderField = new CKVDirSelectEditField(kIdFolder, &m_folderText);
        AddField(m_folderField);
        AddField(new CKVStaticField(kIdFolderLabel));
        m_folderField->AddHandler(evValueCommitted, this, &CFileListForm::OnFolderCommitted, kIdFolder);
    }
    m_initialName = selector.m_fileName;
    m_initialComment = selector.m_comment;
    m_initialPattern = selector.m_pattern;

    // CompareRowItems receives the item data, which AddFileRow sets to row addresses; another kind
    // of item data would break the sort.
    m_list = new CKVListCtrlField(kIdList, p.multiSelect, &CompareRowItems);
    AddField(m_list);
    if (CFileSelectorInfo* s = selector.m_settings) {
        m_list->SetSortColumn(s->GetSortColumn());
        m_list->SetAscending(s->GetSortAscending() != 0);
    } else {
        m_list->SetSortColumn(0);
        m_list->SetAscending(true);
    }
    m_list->AddHandler(evSelChanged, this, &CFileListForm::OnListSelectionChanged, kIdList);
    m_list->AddHandler(evDoubleClicked, this, &CFileListForm::OnListDoubleClicked, kIdList);
    if (selector.m_switch != nullptr) {
        // The whole folder: the list waits while it is ticked, and OK needs
        // no file of it.
        m_switchField = new CKVCheckField(kIdFolderSwitch, selector.m_switch);
        AddField(m_switchField);
        m_switchField->AddCallback(evClicked, this, [this](zEvent*) {
            EnableListUnlessWholeFolder();
            UpdateOkButton();
            return 0;
        });
    }

    if (wantDestination) {
        // Copied before the sub-editor exists, so that CanCancel can bring back the state from
        // before any editing.
        m_savedDestination = dest->Clone();
        selector.m_params.extraPattern = dest->GetPath();
        if (p.type != 9 || exportEditor)
            m_destinationEditor = dest->CreateSubEditor(this, exportEditor);
    }
}

CFileListForm::~CFileListForm() = default;

bool CFileListForm::IsWholeFolder() const
{
    // The tick is read through the selector's pointer, the same variable the check field works on.
    // Without the switch the answer is false.
    return m_switchField != nullptr && m_sel.m_switch != nullptr && *m_sel.m_switch != 0;
}

void CFileListForm::EnableListUnlessWholeFolder()
{
    // The list field only stops taking its events; the control greys too,
    // so the user sees the list wait.
    const bool enable = !IsWholeFolder();
    m_list->Enable(enable);
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kIdList))
            list->Enable(enable);
}

bool CFileListForm::InitializeFields()
{
    const bool result = CKVFormDialog::InitializeFields();
    ui::IWindow* w = GetWnd();
    if (!w)
        return result;
    const SFileSelectParams& p = m_sel.m_params;
    if (!p.okLabel.IsEmpty())
        if (ui::IControl* ok = w->FindControl(kAltOkId))
            ok->SetText(p.okLabel);
    // Controls without a field stay out of sight.
    const std::pair<unsigned, bool> shown[] = {
        {kIdName, m_nameField != nullptr},        {kIdNameLabel, m_nameField != nullptr},
        {kIdChoice, m_choiceField != nullptr},    {kIdChoiceLabel, m_choiceField != nullptr},
        {kIdStatus, m_statusField != nullptr},    {kIdStatusLabel, m_statusField != nullptr},
        {kIdComment, m_commentField != nullptr && p.type != 3 && p.type != 4},
        {kIdCommentLabel, m_commentField != nullptr && p.type != 3 && p.type != 4},
        {kIdFolder, m_folderField != nullptr},    {kIdFolderLabel, m_folderField != nullptr},
    };
    // For types 3 and 4 the comment field exists but its control and label are hidden all the
    // same.
    for (const auto& [id, show] : shown)
        if (ui::IControl* c = w->FindControl(id))
            c->Show(show);

    // The constructor had no control to grey yet, so the state of the switch is applied here.
    EnableListUnlessWholeFolder();
    m_list->AddListColumn(0, CStr(kTextColumnName), 13);
    m_list->AddListColumn(1, CStr(kTextColumnDescription), 25);
    m_list->AddListColumn(2, CStr(kTextColumnDate), 15);
    // Columns from 3 on move up when an earlier one is missing: the group is column 4 with a
    // status field and 3 without. AddFileRow counts in the same order, so both must be changed
    // together.
    int next = 3;
    if (m_statusField) {
        // Without settings the wanted value is 0, the choice of every status.
        const std::int32_t wanted = m_sel.m_settings ? m_sel.m_settings->GetStatus() : 0;
        int found = -1;
        int lastAll = -1;
        for (int i = 0; i < m_statusField->GetItemCount(); ++i) {
            const std::int32_t v = m_statusField->GetItemData(i);
            if (found < 0 && v == wanted)
                found = i;
            if (v == 0)
                lastAll = i;
        }
        // A remembered status may be missing from the box because the mask does not allow it; the
        // item for value 0 is then selected instead. m_statusChoice is set here because the first
        // fill below already filters by it.
        if (found >= 0) {
            m_statusField->SetSelection(found, true);
            m_statusChoice = wanted;
        } else {
            if (lastAll >= 0)
                m_statusField->SetSelection(lastAll, true);
            m_statusChoice = 0;
        }
        m_list->AddListColumn(next++, CStr(kTextColumnStatus), 8);
    }
    if (p.column1)
        m_list->AddListColumn(next++, CStr(kTextColumnGroup), 10);
    if (p.column2)
        m_list->AddListColumn(next++, CStr(kTextColumnSample), 25);

    // Needs the columns and the status choice set up above, since it also fills the list.
    RefreshFileRows();
    // The fill selected the starting file while events were ignored, so its name is taken over
    // now. With wildcards in the initial path this is left out, because the handler would clear
    // m_selectAll.
    if (!m_sel.m_initialPath.HasWildcards())
        OnListSelectionChanged(nullptr);
    // Fills the list again from the box's actual selection and writes that choice to the settings.
    if (m_statusField && m_statusField->GetItemCount() > 0)
        OnStatusChanged(nullptr);
    if (!m_nameField)
        m_list->SetFocus();
    return result;
}

void CFileListForm::RefreshFileRows()
{
    // The list items still hold addresses into m_rows, so any change to it must be followed by a
    // new fill, as at the end of this method.
    m_rows.clear();
    CFileSpec folder;
    folder.SetFolder(m_sel.m_folder);
    const auto& incl = m_sel.m_rules.GetInclusion();
    const auto& excl = m_sel.m_rules.GetExclusion();
    // A lister that is set goes before the file manager. With neither, m_rows stays empty and the
    // list shows no files.
    if (ListFormLister()) {
        ListFormLister()(folder, m_rows, incl, excl);
    } else if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->GetFileManager()) {
        fs->GetFileManager()->ListFileAttributes(folder, m_rows, incl, excl);
    }
    if (m_statusField) {
        for (SFileAttributeRow& r : m_rows) {
            // Only the text is translated: a stored 256 shows the text of 16, while r.status keeps
            // 256 for the filter.
            const std::int32_t s = r.status > 255 ? TranslateStatus(r.status) : r.status;
            r.extra = ::GetStatusText(s);
        }
    }
    if (m_list->GetWnd())
        FillFileList();
}

void CFileListForm::FillFileList()
{
    if (!m_list->GetWnd())
        return;
    // Deleting and selecting items would otherwise run OnListSelectionChanged, which could
    // overwrite the file name that AddFileRow compares with to select the starting row.
    m_filling = true;
    m_list->DeleteAllItems();
    const std::uint32_t mask = m_sel.m_rules.GetStatusMask();
    const CFileSpec pattern(m_sel.m_pattern);
    for (const SFileAttributeRow& row : m_rows) {
        if (m_statusField) {
            CFileSpec path;
            path.SetFolder(m_sel.m_folder);
            path.SetFileName(row.fileName);
            // A status that is missing or cannot be read counts as 0. With mask 16, a file of
            // status 8 is left out below when 8 is an exception status and the rules do not take
            // this file.
            auto statusOfFile = [&]() -> std::int32_t {
                return ParseStatusText(m_sel.m_rules.GetSource().GetCachedAttribute(path, kAttrStatus)).value_or(0);
            };
            if (!RowPassesStatusChoice(row.status, m_statusChoice, mask, statusOfFile))
                continue;
            // A status listed for the files the check takes: only those.
            if (const auto s = static_cast<std::uint32_t>(statusOfFile()); mask != 0 && (s & mask) == 0 &&
                                                                           m_sel.m_rules.IsExceptionStatus(s) &&
                                                                           !m_sel.m_rules.TakesByException(path, s))
                continue;
        }
        // The row must be passed by reference out of m_rows, since AddFileRow keeps its address; a
        // copy in the loop would leave the items pointing nowhere.
        if (CFileSpec(row.fileName).MatchesPattern(pattern))
            AddFileRow(row);
    }
    const int column = m_list->GetSortColumn();
    // The sign carries the direction: column 0 is sent as 1 ascending and as -1 descending, the
    // form CompareRowItems expects.
    if (column >= 0)
        m_list->SortItems(m_list->IsAscending() ? column + 1 : -(column + 1));
    // Every column shows whole, the status among them: the list was as
    // narrow as the labels' column, hid the status behind a scroll bar and
    // broke dates and "No analysis" over two lines.
    m_list->WidenToColumns();
    // The file the form starts with is shown, not only selected: in a long
    // folder it may lie far below the first rows.
    if (const std::vector<int> selected = m_list->GetSelectedRows(); !selected.empty())
        m_list->EnsureVisible(selected.front());
    m_filling = false;
    // Selection events were ignored during the fill, so the button is brought up to date here.
    UpdateOkButton();
}

void CFileListForm::AddFileRow(const SFileAttributeRow& row)
{
    const int item = m_list->InsertItem(m_list->GetItemCount(), row.fileName,
                                        reinterpret_cast<std::intptr_t>(&row));
    // A negative index means nothing was inserted, so there is no item to give texts to.
    if (item < 0)
        return;
    m_list->SetItemText(item, 1, row.description);
    m_list->SetItemText(item, 2, DateTimeText(row.lastWriteTime));
    // Counts the optional columns in the order in which InitializeFields added them.
    int next = 3;
    if (m_statusField)
        m_list->SetItemText(item, next++, row.extra);
    if (m_sel.m_params.column1)
        m_list->SetItemText(item, next++, row.groupName);
    if (m_sel.m_params.column2)
        m_list->SetItemText(item, next++, row.sampleText);
    // Runs at every fill, so the current file and the initial selection are selected again after a
    // change of status or pattern, if they are still listed.
    if (row.fileName == m_sel.m_fileName || IsInitiallySelected(row.fileName))
        m_list->SetItemSelected(item, true);
}

bool CFileListForm::IsInitiallySelected(const CStr& fileName) const
{
    if (!m_sel.m_params.multiSelect || m_sel.m_initialSelection.empty())
        return false;
    // Full paths are compared, so a file of the same name in another folder is not selected.
    CFileSpec path;
    path.SetFolder(m_sel.m_folder);
    path.SetFileName(fileName);
    return std::any_of(m_sel.m_initialSelection.begin(), m_sel.m_initialSelection.end(),
                       [&path](const CFileSpec& chosen) { return chosen.IsSamePathAs(path); });
}

int CFileListForm::FindListedFile(const CStr& fileName) const
{
    // Searches the items and not m_rows, so a file hidden by the status choice or the pattern
    // counts as not listed.
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (m_list->GetItemText(i, 0) == fileName)
            return i;
    return -1;
}

CFileSpec CFileListForm::ComposeChoice() const
{
    CFileSpec p;
    p.SetFolder(m_sel.m_folder);
    p.SetFileName(m_sel.m_fileName);
    // A name typed without an extension gets that of the initial path: "b" becomes "b.SMP" when
    // the form started with "a.SMP". An empty name stays empty, so no choice arises from an
    // extension alone.
    if (p.GetExtension().IsEmpty() && !p.GetFileName().IsEmpty() && !m_sel.m_initialPath.GetExtension().IsEmpty())
        p.SetExtension(m_sel.m_initialPath.GetExtension());
    return p;
}

void CFileListForm::UpdateOkButton()
{
    if (!m_okField || !m_okField->GetWnd())
        return;
    const int count = m_list->GetItemCount();
    // Any of three things is enough: a selected row, a non-empty list that is taken as a whole, or
    // the ticked folder switch.
    bool enable = !m_list->GetSelectedRows().empty() || (count > 0 && m_sel.m_selectAll) || IsWholeFolder();
    if (!enable) {
        const int type = m_sel.m_params.type;
        // Without a selection a complete typed path will do, and types 3 and 4 need not even that.
        // CanAccept makes the final checks.
        enable = ComposeChoice().IsAbsolute() || type == 3 || type == 4;
    }
    m_okField->Enable(enable && !HasErrors());
}

// Answers 1 when the folder was changed or none was given, and 0 when it was refused or is already
// the current one. OnNameCommitted therefore compares the folders afterwards instead of relying on
// the answer.
int CFileListForm::ChangeFolder(const CFileSpec& path)
{
    if (path.GetFolder().IsEmpty())
        return 1;
    // Drive roots name nothing here; a folder from the top folder has a root.
    if (!path.RootExists())
        return 0;
    // A bare root has no directory part, so the root check above is enough for it.
    if (!path.GetDirectory().IsEmpty() && !path.FolderExists())
        return 0;
    if (path.GetFolder() == m_sel.m_folder)
        return 0;
    // The form never wanders outside the data folders in secure-account mode.
    if (!IsInsideAllowedRoots(path)) {
        CUserMessage::ShowErrorId(kTextFolderNotAllowed);
        // The selector's folder is still the old one, so it is put back into the field's text.
        m_folderText = m_sel.m_folder;
        if (m_folderField)
            m_folderField->UpdateControl();
        return 0;
    }
    // Must be set before RefreshFileRows, which reads the folder from the selector.
    m_sel.m_folder = path.GetFolder();
    m_folderText = m_sel.m_folder;
    RefreshFileRows();
    return 1;
}

void CFileListForm::ShowName()
{
    if (m_nameField)
        m_nameField->UpdateControl();
}

int CFileListForm::OnListSelectionChanged(zEvent*)
{
    if (m_filling)
        return 1;
    // Selecting by hand ends the state in which the whole list counts as chosen.
    m_sel.m_selectAll = false;
    // One row puts its name into the name field. Several rows put the pattern there, and CanAccept
    // takes the selected rows when it finds wildcards in the name. With no row selected the name
    // stays as it was.
    const std::vector<int> selected = m_list->GetSelectedRows();
    if (selected.size() == 1)
        m_sel.m_fileName = m_list->GetItemText(selected.front(), 0);
    else if (selected.size() > 1)
        m_sel.m_fileName = m_sel.m_pattern;
    ShowName();
    UpdateOkButton();
    return 1;
}

int CFileListForm::OnListDoubleClicked(zEvent*)
{
    if (!m_list->GetSelectedRows().empty())
        OnOK();
    else
        OnListSelectionChanged(nullptr);
    return 1;
}

int CFileListForm::OnStatusChanged(zEvent*)
{
    if (m_statusField) {
        const int sel = m_statusField->GetSelection();
        // Without a selection in the box the former choice stays in force.
        if (sel >= 0)
            m_statusChoice = m_statusField->GetItemData(sel);
    }
    // Filtering works on the rows already read, so the folder is not listed again.
    FillFileList();
    if (m_sel.m_settings && m_statusField)
        m_sel.m_settings->SetStatus(m_statusChoice);
    return 1;
}

int CFileListForm::OnFolderCommitted(zEvent*)
{
    if (m_folderField)
        m_folderField->UpdateControl();
    CFileSpec path;
    path.SetFolder(m_folderText);
    ChangeFolder(path);
    return 1;
}

int CFileListForm::OnNameCommitted(zEvent*)
{
    CStr& name = m_sel.m_fileName;
    // A typed path is split: "C:\D\*.SMP" changes the folder to "C:\D" and leaves "*.SMP" as the
    // name.
    if (HasSeparatorAfterFirst(name)) {
        const CFileSpec typed(name);
        if (m_folderField) {
            // Going through the folder field lets its own validation judge the folder, and an
            // error then shows there.
            m_folderField->SetFolderText(typed.GetFolder());
            // As if the folder field lost the focus: a valid folder is committed.
            m_folderField->OnControlFocusOut();
            if (m_folderField->HasError())
                return 1;
        } else {
            ChangeFolder(typed);
        }
        // Whichever way was taken, the folder now in force tells whether the typed one was
        // accepted.
        if (!CFileSpec(typed.GetFolder()).IsSamePathAs(CFileSpec(m_sel.m_folder))) {
            // The folder was refused: what was typed is no choice.
            name = m_sel.m_pattern;
            ShowName();
            UpdateOkButton();
            return 1;
        }
        name = typed.GetFileName();
        ShowName();
    }
    // A listed name needs neither a new pattern nor a new fill.
    if (FindListedFile(name) >= 0)
        return 1;
    // An unlisted name replaces the selection; rows left selected would still count as a choice.
    // Should this raise a selection event, the handler keeps the name, as no row is selected.
    m_list->ClearListSelection(-1);
    CFileSpec path;
    path.SetFolder(m_sel.m_folder);
    name = AfterLastSeparator(name);
    path.SetFileName(name);
    ShowName();
    bool patternChanged = false;
    // Wildcards make the name the new filter: "*.DAT" typed while the pattern is "*.SMP" lists the
    // DAT files. A plain name leaves the pattern alone.
    if (name != m_sel.m_pattern && path.HasWildcards()) {
        m_sel.m_pattern = path.GetFileName();
        patternChanged = true;
    }
    if (!path.GetFolder().IsEmpty() && path.HasWildcards()) {
        ChangeFolder(path);
        // ChangeFolder returns early when the folder is the same, so the new pattern needs this
        // fill of its own.
        FillFileList();
    } else if (patternChanged) {
        FillFileList();
    } else {
        // The other branches reach this through FillFileList.
        UpdateOkButton();
    }
    return 1;
}

void CFileListForm::AddResultFromRow(int item)
{
    CFileSpec p;
    p.SetFolder(m_sel.m_folder);
    p.SetFileName(m_list->GetItemText(item, 0));
    m_chosen.push_back(p.GetFullPath());
}

// Answers whether the file can be opened and has a status the rules take, and tells the user why
// when not.
bool CFileListForm::CheckStatusOfFile(const CFileSpec& path)
{
    CFileSubsystem* fs = GetFileSubsystem();
    CFileManager* manager = fs ? fs->GetFileManager() : nullptr;
    if (manager) {
        // The file is opened only to learn whether it can be, and is released at once. Without a
        // file manager this step is skipped.
        CSubsetFile* file = manager->OpenFile(nullptr, path, 0, false, CFileManager::kOpenRead);
        if (!file) {
            if (manager->GetLastError() == kErrorBlocked)
                CUserMessage::PostNoticeOnce(Formatted(kTextFileBlocked, path.GetFullPath()));
            else
                CUserMessage::ShowError(Formatted(kTextCannotOpen, path.GetFileName()));
            return false;
        }
        manager->ReleaseFile(nullptr, file);
    }
    const std::uint16_t status = static_cast<std::uint16_t>(
        ParseStatusText(m_sel.m_rules.GetSource().GetCachedAttribute(path, kAttrStatus)).value_or(0));
    const std::uint32_t mask = m_sel.m_rules.GetStatusMask();
    // A mask of 0 takes any status. Otherwise a file without a known status counts as 0, shares no
    // bit with the mask and passes only by exception.
    if (mask != 0 && (mask & status) == 0 && !m_sel.m_rules.TakesByException(path, status)) {
        // The selector's own wording goes first; when it is empty, status 8 has a text of its own
        // and other statuses share the general one.
        const CStr why = m_sel.m_statusRefusal ? m_sel.m_statusRefusal(path, status) : CStr();
        CUserMessage::ShowError(
            !why.IsEmpty() ? why : Formatted(status == 8 ? kTextStillEntered : kTextStatusRefused, path.GetFileName()));
        return false;
    }
    return true;
}

// Checks run from the fields to the chosen paths, and any failure keeps the form open. Only when
// all of them pass are the list emptied and the folder remembered.
bool CFileListForm::CanAccept()
{
    const SFileSelectParams& p = m_sel.m_params;
    // Stored before any check, so the sort order is remembered even when the choice is then
    // refused.
    if (CFileSelectorInfo* s = m_sel.m_settings) {
        s->SetSortColumn(m_list->GetSortColumn());
        s->SetSortAscending(m_list->IsAscending() ? 1 : 0);
    }
    if (m_folderField && m_folderField->Validate() != 0)
        return false;
    // OK can come while a typed name is not yet committed, so it is committed and handled here
    // before the choice is composed.
    if (m_nameField && m_nameField->IsModified()) {
        m_nameField->CommitChange();
        OnNameCommitted(nullptr);
        // The list now shows what the pattern matches; a wildcard is no choice.
        if (ComposeChoice().HasWildcards())
            return false;
    }
    if (m_destinationEditor && m_destinationEditor->HasAnyError())
        return false;

    // Trimmed before ComposeChoice, so that blanks around the folder or the name do not get into
    // the path.
    m_sel.m_folder.Trim();
    m_sel.m_fileName.Trim();
    m_sel.m_comment.Trim();
    m_chosen.clear();
    const CFileSpec choice = ComposeChoice();
    const std::vector<int> selected = m_list->GetSelectedRows();
    // The order matters: the folder switch wins over selected rows, and these count only while the
    // name holds wildcards. A plain name goes to the last branch unless m_selectAll is still set,
    // which takes the whole list.
    if (IsWholeFolder()) {
        CFileSpec folder(choice);
        // The result is one path with the pattern as its name, such as "C:\D\*.SMP", and not a
        // list of files.
        folder.SetFileName(m_sel.m_pattern);
        m_chosen.push_back(folder.GetFullPath());
    } else if (!selected.empty() && choice.HasWildcards()) {
        if (p.multiSelect) {
            for (int item : selected)
                AddResultFromRow(item);
        } else {
            AddResultFromRow(selected.front());
        }
    } else if (m_sel.m_selectAll && m_list->GetItemCount() > 0) {
        // Takes the listed rows only, so files hidden by the status choice or the pattern are left
        // out.
        for (int i = 0; i < m_list->GetItemCount(); ++i)
            AddResultFromRow(i);
    } else {
        // A pattern that selects nothing is no file either.
        if (!choice.IsAbsolute() || choice.HasWildcards())
            return false;
        // A typed name may belong to a file that the list does not show, so its status is checked
        // here. A file that does not exist yet has none to check.
        if (m_statusField && choice.FileExists() && !CheckStatusOfFile(choice))
            return false;
        m_chosen.push_back(choice.GetFullPath());
    }

    // Every chosen path, typed or listed, stays inside the data folders in
    // secure-account mode.
    for (const CStr& c : m_chosen) {
        if (!IsInsideAllowedRoots(CFileSpec(c))) {
            CUserMessage::ShowErrorId(kTextFolderNotAllowed);
            // One path outside is enough to drop the whole choice.
            m_chosen.clear();
            return false;
        }
    }

    // There is a first entry here, because each branch above has added at least one path or
    // returned.
    const CFileSpec first(m_chosen.front());
    if (IsWholeFolder()) {
        // A folder, not a file: nothing to replace or miss.
    } else if (first.FileExists()) {
        // From type 15 on an existing file would be replaced: without allowOverwrite it is
        // refused, otherwise the user is asked. Lower types take it without a question.
        if (p.type >= 15) {
            if (!p.allowOverwrite) {
                m_chosen.clear();
                return false;
            }
            CUserMessage question;
            question.AskYesNo(Formatted(kTextReplace, first.GetFullPath()));
            if (!question.IsYes()) {
                m_chosen.clear();
                return false;
            }
        }
    } else if (p.mustExist) {
        CUserMessage::ShowError(Formatted(kTextMissing, first.GetFullPath()));
        m_chosen.clear();
        return false;
    } else if (p.type == 3 || p.type == 4) {
        // Reached only when the file is missing and need not exist. Types 3 and 4 ask before a new
        // file is accepted; other types accept the name as it is.
        CUserMessage question;
        question.AskYesNo(Formatted(kTextCreate, first.GetFileName()));
        if (!question.IsYes()) {
            m_chosen.clear();
            return false;
        }
    }

    // The items go before the rows whose addresses they hold, and m_filling keeps the deletion
    // from changing the accepted file name.
    m_filling = true;
    m_list->DeleteAllItems();
    m_filling = false;
    m_rows.clear();
    // The folder is remembered only on acceptance, unlike the status choice, which OnStatusChanged
    // stores at once.
    if (m_sel.m_settings)
        m_sel.m_settings->SetFolder(m_sel.m_folder);
    return true;
}

bool CFileListForm::CanCancel()
{
    // Same order as in CanAccept: items first, then the rows they point to.
    m_filling = true;
    m_list->DeleteAllItems();
    m_filling = false;
    m_rows.clear();
    m_chosen.clear();
    // A clone is handed over, so the saved copy stays with the form. Without a destination at the
    // start there is nothing to restore.
    if (m_savedDestination)
        m_sel.m_destination = m_savedDestination->Clone();
    return true;
}
