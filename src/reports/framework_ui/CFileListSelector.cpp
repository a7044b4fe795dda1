#include "reports/framework_ui/CFileListSelector.h"

#include <algorithm>
#include <filesystem>

#include "forms/CKVButtonField.h"
#include "forms/CKVListBoxField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportOptions.h"

namespace {
constexpr int kTextPickerCaption = 1217;

std::vector<CStr> FolderSamples(const CStr& folder)
{
    std::vector<CStr> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.ToUtf8(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (ext == ".SMP")
            files.push_back(CStr::FromUtf8(it->path().string()));
    }
    std::sort(files.begin(), files.end(), [](const CStr& a, const CStr& b) { return a.Str() < b.Str(); });
    return files;
}
} // namespace

void CFileListSelector::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, kTextPickerCaption);
    b.Add(ui::EControlKind::ListBox, kFolderList);
    b.Button(kAdd, 0, u"Add >>"_s);
    b.Add(ui::EControlKind::ListBox, kChosenList);
    b.Button(kRemove, 0, u"<< Remove"_s);
    b.Button(kUp, 0, u"Up"_s);
    b.Button(kDown, 0, u"Down"_s);
    b.Ok().Cancel().Register();
}

CFileListSelector::CFileListSelector(ui::IWindow* parent, std::vector<CStr> folderFiles, std::vector<CStr> chosen,
                                     int maximum)
    : CKVFormDialog(parent, kTemplate), m_folderFiles(std::move(folderFiles)), m_selection(std::move(chosen), maximum)
{
    RegisterTemplate();
    // Unsorted lists: the folder in name order, the chosen files as arranged.
    m_folder = new CKVListBoxField(kFolderList, 0);
    m_chosen = new CKVListBoxField(kChosenList, 0);
    AddField(m_folder);
    AddField(m_chosen);
    m_add = AddField(new CKVButtonField(kAdd));
    m_remove = AddField(new CKVButtonField(kRemove));
    CKVField* up = AddField(new CKVButtonField(kUp));
    CKVField* down = AddField(new CKVButtonField(kDown));
    showMessage = [](const CStr& text) { CUserMessage::ShowError(text); };
    auto add = [this](zEvent*) {
        AddFolderRow(m_folder->GetSelection(), m_chosen->GetSelection());
        return 0;
    };
    m_add->AddCallback(evClicked, this, add);
    m_folder->AddCallback(evDoubleClicked, this, add);
    m_remove->AddCallback(evClicked, this, [this](zEvent*) {
        RemoveChosenRow(m_chosen->GetSelection());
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

bool CFileListSelector::OnInitDialog()
{
    if (!CKVFormDialog::OnInitDialog())
        return false;
    FillLists();
    return true;
}

void CFileListSelector::FillLists()
{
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
    if (row < 0 || row >= static_cast<int>(m_shownFolder.size()))
        return;
    const auto result = m_selection.Add({m_shownFolder[static_cast<std::size_t>(row)]}, before);
    if (result.reachedMaximum && showMessage)
        showMessage((CFormat(CStr(CFileListSelection::kTextTooMany)) % m_selection.GetMaximum()).Str());
    FillLists();
}

void CFileListSelector::RemoveChosenRow(int row)
{
    if (row < 0)
        return;
    if (m_selection.Remove({static_cast<std::size_t>(row)}))
        FillLists();
}

void CFileListSelector::MoveChosenRow(int row, int direction)
{
    if (row < 0)
        return;
    if (m_selection.Move(static_cast<std::size_t>(row), direction)) {
        FillLists();
        m_chosen->SetSelection(row + direction, true);
    }
}

bool SelectOverlayFiles(OverlayList& overlays, const CStr& folder)
{
    std::vector<CStr> chosen;
    for (int i = 0; i < OverlayList::kSlots; ++i)
        if (!overlays.GetName(i).IsEmpty())
            chosen.push_back(overlays.GetName(i));
    CFileListSelector dialog(nullptr, FolderSamples(folder), chosen, OverlayList::kSlots);
    if (!dialog.RunModal())
        return false;
    const std::vector<CStr>& picked = dialog.GetSelection().GetChosen();
    if (picked == chosen)
        return false;
    for (int i = 0; i < OverlayList::kSlots; ++i)
        overlays.SetName(i, i < static_cast<int>(picked.size()) ? picked[static_cast<std::size_t>(i)] : CStr());
    return true;
}
