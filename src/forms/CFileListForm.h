#pragma once
// CFileListForm: the file dialog's own form (template 1090), shown by
// CFileSelector for the sample-list dialog types 11 and 12 instead of the
// toolkit's file dialog.
//
// It lists the data files of one folder with their description, date,
// status and optionally group and sample text, all read from the folder's
// attribute cache rather than from the files themselves. A status choice
// narrows the list, a typed pattern ("*.MTH") refills it, a typed full path
// moves the folder field, and OK checks the choice (wildcards left in the
// name, a missing or refused file, a status outside the mask, overwriting,
// and, in secure-account mode, any path outside the data folders) before
// the chosen paths go back to the selector.

#include "datafiles/CAttributeCache.h"
#include "forms/CKVFormDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFileSelector;
class CKVButtonField;
class CKVCheckField;
class CKVComboBoxField;
class CKVDirSelectEditField;
class CKVListCtrlField;
class CKVTextEditField;
class IFileDestination;

class CFileListForm : public CKVFormDialog {
public:
    static constexpr int kTemplateId = 1090;
    // Control ids of the form.
    static constexpr unsigned kIdName = 1430;
    static constexpr unsigned kIdNameLabel = 1452;
    static constexpr unsigned kIdChoice = 1449;
    static constexpr unsigned kIdChoiceLabel = 1455;
    static constexpr unsigned kIdChoiceExtra = 1152;
    static constexpr unsigned kIdStatus = 1433;
    static constexpr unsigned kIdStatusLabel = 1453;
    static constexpr unsigned kIdComment = 1456;
    static constexpr unsigned kIdCommentLabel = 1458;
    static constexpr unsigned kIdFolder = 1437;
    static constexpr unsigned kIdFolderLabel = 1454;
    static constexpr unsigned kIdList = 1435;
    static constexpr unsigned kIdFolderSwitch = 1445;

    // Where the rows of a folder come from: the file manager's attribute
    // cache unless replaced (tests).
    using FRowLister = std::function<void(const CFileSpec& folder, std::vector<SFileAttributeRow>& rows,
                                          const std::vector<SFileGroupEntry>& inclusion,
                                          const std::vector<SFileGroupEntry>& exclusion)>;
    static void SetRowLister(FRowLister lister);

    // Builds the fields for the selector (which outlives the form).
    CFileListForm(CFileSelector& selector, ui::IWindow* parent);
    ~CFileListForm() override;

    bool InitializeFields() override;
    bool CanAccept() override;
    bool CanCancel() override;

    void RefreshFileRows();
    void FillFileList();
    void UpdateOkButton();
    // 1 when the folder changed (or the path names no folder), 0 when the
    // folder is missing, is the current one or lies outside the allowed folders.
    int ChangeFolder(const CFileSpec& path);

    int OnStatusChanged(zEvent* event);
    int OnFolderCommitted(zEvent* event);
    int OnListSelectionChanged(zEvent* event);
    int OnListDoubleClicked(zEvent* event);
    int OnNameCommitted(zEvent* event);

    // The paths accepted by OK, in order.
    const std::vector<CStr>& GetChosen() const { return m_chosen; }
    const std::vector<SFileAttributeRow>& GetRows() const { return m_rows; }
    // The selector's whole-folder switch is shown and ticked.
    bool IsWholeFolder() const;
    std::int32_t GetStatusChoice() const { return m_statusChoice; }
    CKVListCtrlField* GetList() const { return m_list; }
    CKVTextEditField* GetNameField() const { return m_nameField; }
    CKVDirSelectEditField* GetFolderField() const { return m_folderField; }
    CKVComboBoxField* GetStatusField() const { return m_statusField; }
    CSubEditor* GetDestinationEditor() const { return m_destinationEditor; }
    // The list shows the file (by name) in this row; -1 when not listed.
    int FindListedFile(const CStr& fileName) const;

private:
    void AddFileRow(const SFileAttributeRow& row);
    void EnableListUnlessWholeFolder();
    // Whether the file of this name in the shown folder is one the choice
    // starts from (CFileSelector::SetInitialSelection).
    bool IsInitiallySelected(const CStr& fileName) const;
    void AddResultFromRow(int item);
    CFileSpec ComposeChoice() const;
    void ShowName();
    bool CheckStatusOfFile(const CFileSpec& path);

    CFileSelector& m_sel;
    CKVTextEditField* m_nameField = nullptr;
    CKVComboBoxField* m_choiceField = nullptr;
    CKVComboBoxField* m_statusField = nullptr;
    CKVTextEditField* m_commentField = nullptr;
    CKVDirSelectEditField* m_folderField = nullptr;
    CKVListCtrlField* m_list = nullptr;
    CKVCheckField* m_switchField = nullptr;
    CSubEditor* m_destinationEditor = nullptr;
    std::unique_ptr<IFileDestination> m_savedDestination;

    CStr m_folderText;     // the folder field's copy of the selector's folder
    CStr m_initialName;
    CStr m_initialComment;
    CStr m_initialPattern;
    std::int32_t m_choice = -1;
    std::int32_t m_statusChoice = 0;
    std::vector<SFileAttributeRow> m_rows;
    std::vector<CStr> m_chosen;
    bool m_filling = false;
};
