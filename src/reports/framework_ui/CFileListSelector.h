#pragma once
// CFileListSelector: the picker of several files (the report options'
// overlay samples, at most 25): the data files of a folder on the left,
// the chosen files on the right in the order the user arranges them, Add
// (1444; a double click in the folder list too), Remove (1451), Up and
// Down. Both lists take several highlighted rows. A file already chosen is
// not listed in the folder list. Reaching the maximum shows message 2722
// with it; the files taken before are kept. "Folder..." (1447) lists the
// data files of another folder, whose path shows above the list (1446), so
// overlays can come from anywhere. The rules live in CFileListSelection;
// the chosen files change only on OK.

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
    enum : unsigned {
        kFolderList = 1443,
        kAdd = 1444,
        kFolderPath = 1446,
        kFolderButton = 1447,
        kChosenList = 1450,
        kRemove = 1451,
        kUp = 1452,
        kDown = 1453
    };

    // folderFiles: full paths of the folder's files of the wanted kind;
    // folder: the folder they are in (shown above the list).
    CFileListSelector(ui::IWindow* parent, std::vector<CStr> folderFiles, std::vector<CStr> chosen, int maximum,
                      CStr folder = CStr());
    static void RegisterTemplate();
    bool OnInitDialog() override;

    // The highlighted folder file (its row), or the chosen entry to insert
    // before (-1: none); run by the buttons.
    void AddFolderRow(int row, int before = -1);
    // The highlighted folder rows, from the top, before the first
    // highlighted chosen entry (at the top when none is).
    void AddFolderRows(std::vector<int> rows, int before = -1);
    void RemoveChosenRow(int row);
    void RemoveChosenRows(const std::vector<int>& rows);
    void MoveChosenRow(int row, int direction);
    // Lists the data files of another folder (the Folder... button asks for
    // it through chooseFolder); an empty folder changes nothing.
    void ShowFolder(const CStr& folder);
    const CStr& GetFolder() const { return m_folderPath; }

    const CFileListSelection& GetSelection() const { return m_selection; }
    // Message 2722 (tests replace it).
    std::function<void(const CStr&)> showMessage;
    // The folder the Folder... button asks for (empty: cancelled), and the
    // data files a folder holds; the program's folder dialog and the
    // folder's "*.SMP" files unless a test replaces them.
    std::function<CStr(const CStr& current)> chooseFolder;
    std::function<std::vector<CStr>(const CStr& folder)> listFolder;

private:
    void FillLists();
    void UpdateButtons();

    CStr m_folderPath;
    std::vector<CStr> m_folderFiles;
    std::vector<CStr> m_shownFolder;
    CFileListSelection m_selection;
    CKVListBoxField* m_folder = nullptr;
    CKVListBoxField* m_chosen = nullptr;
    CKVField* m_add = nullptr;
    CKVField* m_remove = nullptr;
};

// The overlay files of the report options picked from the samples folder
// (files "*.SMP"), or from another folder the user turns to; true when the
// user confirmed (OK), also with the list unchanged, which then keeps its
// entries' second texts. On OK `folder` becomes the folder shown.
bool SelectOverlayFiles(OverlayList& overlays, CStr& folder);
// The overlay picker opened where the user last looked for samples; the
// folder the user turned to is where the next file dialog of samples
// opens. select: the picker (SelectOverlayFiles unless a test replaces it).
bool ChooseOverlayFiles(OverlayList& overlays,
                        const std::function<bool(OverlayList&, CStr& folder)>& select = SelectOverlayFiles);
// The data files ("*.SMP", any case) of a folder, in name order.
std::vector<CStr> OverlayFolderFiles(const CStr& folder);
