#pragma once
// CFileListSelector: the picker of several files (the report options'
// overlay samples, at most 25): the data files of a folder on the left,
// the chosen files on the right in the order the user arranges them, Add
// (1444; a double click in the folder list too), Remove (1451), Up and
// Down. A file already chosen is not listed in the folder list. Reaching
// the maximum shows message 2722 with it; the files taken before are kept.
// The rules live in CFileListSelection; the chosen files change only on OK.

#include <functional>
#include <vector>

#include "forms/CKVFormDialog.h"
#include "reports/editors/CFileListSelection.h"

class CKVListBoxField;
class CKVField;
class OverlayList;

class CFileListSelector : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1449;
    enum : unsigned { kFolderList = 1443, kAdd = 1444, kChosenList = 1450, kRemove = 1451, kUp = 1452, kDown = 1453 };

    // folderFiles: full paths of the folder's files of the wanted kind.
    CFileListSelector(ui::IWindow* parent, std::vector<CStr> folderFiles, std::vector<CStr> chosen, int maximum);
    static void RegisterTemplate();
    bool OnInitDialog() override;

    // The highlighted folder file (its row), or the chosen entry to insert
    // before (-1: none); run by the buttons.
    void AddFolderRow(int row, int before = -1);
    void RemoveChosenRow(int row);
    void MoveChosenRow(int row, int direction);

    const CFileListSelection& GetSelection() const { return m_selection; }
    // Message 2722 (tests replace it).
    std::function<void(const CStr&)> showMessage;

private:
    void FillLists();
    void UpdateButtons();

    std::vector<CStr> m_folderFiles;
    std::vector<CStr> m_shownFolder;
    CFileListSelection m_selection;
    CKVListBoxField* m_folder = nullptr;
    CKVListBoxField* m_chosen = nullptr;
    CKVField* m_add = nullptr;
    CKVField* m_remove = nullptr;
};

// The overlay files of the report options picked from the samples folder
// (files "*.SMP"); true when the user accepted a changed list.
bool SelectOverlayFiles(OverlayList& overlays, const CStr& folder);
