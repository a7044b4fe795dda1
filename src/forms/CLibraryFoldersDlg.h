#pragma once
// The management dialog of one library (File > Library Manager > Manage):
// the library's folders in order, with the default save folder marked; Add
// picks a folder with the folder dialog, Remove drops the chosen one (a
// library keeps at least one), Set as Default Save Folder marks it. OK
// replaces the library file; when that fails the user is told why and the
// dialog stays open.

#include "datafiles/CFileSpec.h"
#include "forms/CKVFormDialog.h"
#include "forms/WindowsLibraries.h"

class CKVButtonField;
class CKVListBoxField;

class CLibraryFoldersDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 45100;
    static constexpr unsigned kList = 100;
    static constexpr unsigned kAdd = 101;
    static constexpr unsigned kRemove = 102;
    static constexpr unsigned kDefault = 103;

    CLibraryFoldersDlg(ui::IWindow* owner, const CFileSpec& library);

    bool InitializeFields() override;
    bool CanAccept() override;

    void OnAdd();
    void OnRemove();
    void OnSetDefault();

    // The folders as the dialog holds them now.
    const SLibraryContent& GetContent() const { return m_content; }
    // 0 unless OK failed to save the library (2).
    int GetResult() const { return m_result; }

private:
    void Refill(int select);
    int Chosen();

    CFileSpec m_library;
    SLibraryContent m_content;
    CKVListBoxField* m_list = nullptr;
    CKVButtonField* m_remove = nullptr;
    CKVButtonField* m_default = nullptr;
    int m_result = 0;
};
