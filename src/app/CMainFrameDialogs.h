#pragma once
// The main frame's small dialogs: the chooser of a new sample's type
// (the shared kind choice, template 1371), the new-folder dialog (1383) and the about box (999).
// Each is a form dialog over the main window. The balance and signal
// dialogs are the small option dialogs (CCommBalanceEditor,
// CSelectiveAdsSignalEditor).

#include "forms/CKVComboBoxField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKindChoiceDialog.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

// Registers templates 999, 1240, 1371 and 1383 (once a window layer exists).
void RegisterMainFrameDialogTemplates();

// The type chooser: the kind choice (template 1371, shared with the SPC
// command's choice) with one button per offered template; the window
// shrinks to the buttons it shows.
class CNewSampleTypeChoice : public CKindChoiceDialog {
public:
    CNewSampleTypeChoice(ui::IWindow* parent, bool captionFlag, const std::vector<std::uint16_t>& templates);
    std::uint16_t GetChosenTemplate() const { return GetChosen(); }
};

// Command 1294: a new folder, one level below a parent folder (field 10016,
// the program's folder at first) with a name of at most 20 characters
// (field 10017). OK creates it and tells whether it was created (messages
// 3660 and 3692); the dialog closes either way.
class CreateDirectoryDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1383;
    static constexpr unsigned kParent = 10016;
    static constexpr unsigned kName = 10017;
    explicit CreateDirectoryDlg(ui::IWindow* parent, const CStr& parentFolder);
    bool CanAccept() override;
    // The folder made of the parent and the name ("parent/name/").
    CStr GetNewFolder() const;

private:
    CStr m_parent;
    CStr m_name;
};

// Command 1101: the library manager. Its choice list (field 2195) offers
// each library whose file exists, by its name, the first chosen; Manage
// (button 2194) drops the chosen library's folders that no longer exist and
// opens its management dialog. The manager stays open until it is closed.
class CLibraryManagerDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1240;
    static constexpr unsigned kKinds = 2195;
    static constexpr unsigned kManage = 2194;
    explicit CLibraryManagerDlg(ui::IWindow* parent);
    void OnManage();
    // The library index of the chosen entry (11 when none is offered).
    std::int32_t GetChosenLibrary();
    // The library indexes offered, in order.
    const std::vector<std::int32_t>& GetOffered() const { return m_offered; }

private:
    std::vector<std::int32_t> m_offered;
    std::int32_t m_chosen = 11;
    CKVComboBoxTypedField<std::int32_t>* m_kinds = nullptr;
};

// The about box (template 999): product, company, version with the build's
// revision, copyright and trademarks from the version texts.
class CAboutDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 999;
    // The program's icon (the main window's big icon, 207 without one).
    static constexpr unsigned kIcon = 106;
    static constexpr int kDefaultProgramIcon = 207;
    explicit CAboutDlg(ui::IWindow* parent);
    bool InitializeFields() override;
};
