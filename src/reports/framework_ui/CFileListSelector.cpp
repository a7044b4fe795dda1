/*
 * Shows a folder's sample files beside the chosen overlay files and lets the user add, remove and
 * reorder them. Each button turns highlighted rows into a change of m_selection, and FillLists
 * then rebuilds both lists from it, so the list boxes hold no state of their own beyond
 * highlights. Rebuilding clears the rows, which is why highlights are set again afterwards.
 * SelectOverlayFiles carries the result into the overlay slots on OK, and ChooseOverlayFiles
 * remembers the folder for the next file dialog.
 */
#include "reports/framework_ui/CFileListSelector.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVListBoxField.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportOptions.h"

namespace {
constexpr int kTextPickerCaption = 1217;
// The buttons: another folder, add, remove, move up, move down.
constexpr int kTextPickFolder = 54690, kTextPickAdd = 54691, kTextPickRemove = 54692, kTextPickUp = 54693,
              kTextPickDown = 54694;
// The program's folder dialog.
constexpr std::int32_t kFolderDialogType = 13;
constexpr int kFolderPathChars = 60;

// Cancelling gives an empty string, which ShowFolder takes as no change.
CStr AskForFolder(const CStr& current)
{
    SFileSelectParams params(kFolderDialogType);
    CFileSelector dialog(params, CFileSpec(current));
    return dialog.Run() ? dialog.GetSelectedFile() : CStr();
}
} // namespace

// Looks at the folder itself, not its subfolders. Errors go to ec instead of being thrown, so a
// folder that cannot be read gives an empty list.
std::vector<CStr> OverlayFolderFiles(const CStr& folder)
{
    std::vector<CStr> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.ToUtf8(), ec), end; !ec && it != end; it.increment(ec)) {
        // An entry whose type cannot be read is skipped; the increment sets ec afresh, so that
        // error does not end the loop.
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = it->path().extension().string();
        // Upper case makes "a.smp" match as well. The unsigned char parameter matters because
        // toupper is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (ext == ".SMP")
            files.push_back(CStr::FromUtf8(it->path().string()));
    }
    // Directory iteration comes in no promised order.
    std::sort(files.begin(), files.end(), [](const CStr& a, const CStr& b) { return a.Str() < b.Str(); });
    return files;
}

void CFileListSelector::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, kTextPickerCaption);
    b.Static(kFolderPath).Width(kFolderPathChars);
    b.Button(kFolderButton, kTextPickFolder);
    b.Add(ui::EControlKind::ListBox, kFolderList);
    b.Button(kAdd, kTextPickAdd);
    b.Add(ui::EControlKind::ListBox, kChosenList);
    b.Button(kRemove, kTextPickRemove);
    b.Button(kUp, kTextPickUp);
    b.Button(kDown, kTextPickDown);
    b.Ok().Cancel().Register();
}

CFileListSelector::CFileListSelector(ui::IWindow* parent, std::vector<CStr> folderFiles, std::vector<CStr> chosen,
                                     int maximum, CStr folder)
    : CKVFormDialog(parent, kTemplate), m_folderPath(std::move(folder)), m_folderFiles(std::move(folderFiles)),
      m_selection(std::move(chosen), maximum)
{
    RegisterTemplate();
    // Unsorted lists that take several highlighted rows: the folder in name
    // order, the chosen files as arranged.
    m_folder = new CKVListBoxField(kFolderList, CKVListBoxField::kStyleMultiple);
    m_chosen = new CKVListBoxField(kChosenList, CKVListBoxField::kStyleMultiple);
    AddField(m_folder);
    AddField(m_chosen);
    m_add = AddField(new CKVButtonField(kAdd));
    m_remove = AddField(new CKVButtonField(kRemove));
    CKVField* up = AddField(new CKVButtonField(kUp));
    CKVField* down = AddField(new CKVButtonField(kDown));
    CKVField* otherFolder = AddField(new CKVButtonField(kFolderButton));
    // These three can be replaced or emptied from outside, so they are tested before each call;
    // calling an empty std::function throws.
    showMessage = [](const CStr& text) { CUserMessage::ShowError(text); };
    chooseFolder = &AskForFolder;
    listFolder = &OverlayFolderFiles;
    // New files go before the first highlighted chosen entry; -1 stands for no highlight.
    auto add = [this](zEvent*) {
        const std::vector<int>& before = m_chosen->GetSelectedIndexes();
        AddFolderRows(m_folder->GetSelectedIndexes(), before.empty() ? -1 : before.front());
        return 0;
    };
    m_add->AddCallback(evClicked, this, add);
    // A double click adds the file under it as Add does: before the first
    // highlighted chosen entry, so the user can drop files in place.
    m_folder->AddCallback(evDoubleClicked, this, [this](zEvent* e) {
        const std::vector<int>& before = m_chosen->GetSelectedIndexes();
        AddFolderRow(e != nullptr ? e->param : m_folder->GetSelection(), before.empty() ? -1 : before.front());
        return 0;
    });
    m_remove->AddCallback(evClicked, this, [this](zEvent*) {
        RemoveChosenRows(m_chosen->GetSelectedIndexes());
        return 0;
    });
    otherFolder->AddCallback(evClicked, this, [this](zEvent*) {
        if (chooseFolder)
            ShowFolder(chooseFolder(m_folderPath));
        return 0;
    });
    up->AddCallback(evClicked, this, [this](zEvent*) {
        MoveChosenRow(m_chosen->GetSelection(), -1);
        return 0;
    });
    down->AddCallback(evClicked, this, [this](zEvent*) {
        MoveChosenRow(m_chosen->GetSelection(), +1);
        return 0;
    });
}

// The lists are filled only after the base class has set up the dialog.
bool CFileListSelector::OnInitDialog()
{
    if (!CKVFormDialog::OnInitDialog())
        return false;
    FillLists();
    return true;
}

void CFileListSelector::FillLists()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* path = w->FindControl(kFolderPath))
            // Shortened to the field's width: a deep folder is not cut off.
            path->SetText(CFileSpec(m_folderPath).GetCompactPath(kFolderPathChars));
    // Kept in the same order as the rows of the folder list, so a row number leads straight back
    // to its path. FilterFolder leaves out files already chosen.
    m_shownFolder = m_selection.FilterFolder(m_folderFiles);
    m_folder->ResetContent();
    for (const CStr& f : m_shownFolder)
        m_folder->AddString(f);
    m_chosen->ResetContent();
    for (const CStr& f : m_selection.GetChosen())
        m_chosen->AddString(f);
    UpdateButtons();
}

void CFileListSelector::UpdateButtons()
{
    m_add->Enable(m_selection.CanAdd());
    m_remove->Enable(m_selection.CanRemove());
}

void CFileListSelector::AddFolderRow(int row, int before)
{
    AddFolderRows({row}, before);
}

// The rows are taken by value, so they can be sorted here and stay valid while FillLists rebuilds
// the list they came from.
void CFileListSelector::AddFolderRows(std::vector<int> rows, int before)
{
    // Highlighted rows 4 and 1 are added as 1, then 4, keeping the order shown in the folder list.
    std::sort(rows.begin(), rows.end());
    std::vector<CStr> paths;
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(m_shownFolder.size()))
            paths.push_back(m_shownFolder[static_cast<std::size_t>(row)]);
    if (paths.empty())
        return;
    const auto result = m_selection.Add(paths, before);
    if (result.reachedMaximum && showMessage)
        showMessage((CFormat(CStr(CFileListSelection::kTextTooMany)) % m_selection.GetMaximum()).Str());
    FillLists();
    // The inserted entries stay highlighted where they went.
    const int first = before < 0 ? 0 : before;
    for (std::size_t i = 0; i < result.added; ++i)
        m_chosen->SetSelection(first + static_cast<int>(i), true);
}

void CFileListSelector::RemoveChosenRow(int row)
{
    RemoveChosenRows({row});
}

// The positions are copied before FillLists rebuilds the list that rows may refer to. Negative
// rows must go first, since the cast would turn -1 into a huge position.
void CFileListSelector::RemoveChosenRows(const std::vector<int>& rows)
{
    std::vector<std::size_t> positions;
    for (int row : rows)
        if (row >= 0)
            positions.push_back(static_cast<std::size_t>(row));
    if (!positions.empty() && m_selection.Remove(positions))
        FillLists();
}

// Only the folder side changes: files already chosen from other folders stay in m_selection.
void CFileListSelector::ShowFolder(const CStr& folder)
{
    if (folder.IsEmpty() || !listFolder)
        return;
    m_folderPath = folder;
    m_folderFiles = listFolder(folder);
    FillLists();
}

void CFileListSelector::MoveChosenRow(int row, int direction)
{
    if (row < 0)
        return;
    if (m_selection.Move(static_cast<std::size_t>(row), direction)) {
        FillLists();
        // The highlight follows the moved entry, so pressing Up repeatedly carries the same file
        // from row 3 to 2 to 1.
        m_chosen->SetSelection(row + direction, true);
    }
}

// Empty slots are skipped when the current names are collected: A, empty, B opens as A, B. An
// unchanged list returns before the slots are rewritten, so such a gap then stays.
bool SelectOverlayFiles(OverlayList& overlays, CStr& folder)
{
    std::vector<CStr> chosen;
    for (int i = 0; i < OverlayList::kSlots; ++i)
        if (!overlays.GetName(i).IsEmpty())
            chosen.push_back(overlays.GetName(i));
    CFileListSelector dialog(nullptr, OverlayFolderFiles(folder), chosen, OverlayList::kSlots, folder);
    dialog.SetTitle(overlays.GetTitle()); // "Overlay Files"
    if (!dialog.RunModal())
        return false;
    // Set only after OK, so cancelling leaves the caller's folder alone.
    folder = dialog.GetFolder();
    const std::vector<CStr>& picked = dialog.GetSelection().GetChosen();
    // Confirmed: the user's answer counts (the options are marked changed)
    // also when the list came back as it was; that list keeps its notes.
    if (picked == chosen)
        return true;
    // A new choice starts without the old entries' second texts: they
    // described the files chosen before.
    overlays.SetDefaults();
    // Runs over all slots, clearing the names past the end of the new list. The picker's maximum
    // is kSlots, so the chosen files fit.
    for (int i = 0; i < OverlayList::kSlots; ++i)
        overlays.SetName(i, i < static_cast<int>(picked.size()) ? picked[static_cast<std::size_t>(i)] : CStr());
    return true;
}

bool ChooseOverlayFiles(OverlayList& overlays, const std::function<bool(OverlayList&, CStr& folder)>& select)
{
    constexpr std::int32_t kSampleFolderKind = 1;
    CFileSubsystem* fs = GetFileSubsystem();
    // Kept apart from folder, which the picker may change, so the two can be compared afterwards.
    // Without a file subsystem the start is empty and nothing is stored.
    const CStr start = fs != nullptr ? fs->GetSelectorInfo(kSampleFolderKind).GetFolder() : CStr();
    CStr folder = start;
    const bool changed = select ? select(overlays, folder) : SelectOverlayFiles(overlays, folder);
    if (fs != nullptr && !folder.IsEmpty() && folder != start)
        fs->GetSelectorInfo(kSampleFolderKind).SetFolder(folder);
    return changed;
}
