#pragma once
// The imported pore data of a report's options, as the user edits them:
//
// - CImportedDataDialog (template 1372): the list of the imported data sets
//   (2603, several may be chosen), Add (2604) reads the data sets of a text
//   file, Remove (2605) drops the chosen ones. Add is enabled while the list
//   holds fewer than 25 sets, Remove while a set is shown.
// - EditImportedPoreDataInDialog: runs the dialog on the list; Cancel puts
//   the list back as it was (an undo snapshot taken before).
// - PasteImportedPoreData: appends the data sets of the clipboard's text.
//   The text reader works on single bytes of the Windows-1252 code page (Å
//   is 0xC5), so the clipboard's text is turned into those bytes first, a
//   character without one becoming "?". No text on the clipboard gives
//   message 3132. Sets that come from a cycle export ("...trusion for
//   Cycle...") get a prefix the user types (template 1330): "prefix :
//   description".
//
// The file chooser, the error display and the prefix question go through
// ImportedDataUi(), which tests replace.

#include <functional>

#include "forms/CKVFormDialog.h"

class CImportedPoreDataSetList;
class CInteractiveReport;
class CKVButtonField;
class CKVListBoxField;

struct SImportedDataUi {
    // The text file to add from; empty: cancelled.
    std::function<CStr()> chooseFile;
    // A reading report, shown as an error.
    std::function<void(const CStr&)> showMessage;
    // Asks for the prefix of cycle-export sets; false: cancelled.
    std::function<bool(CStr& prefix)> askPrefix;
    // How the dialog runs: modal here.
    std::function<bool(CKVFormDialog& dialog)> runDialog;
};
// The process-wide hooks, with the program's defaults.
SImportedDataUi& ImportedDataUi();

class CImportedDataDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1372;
    enum : unsigned { kList = 2603, kAdd = 2604, kRemove = 2605 };

    CImportedDataDialog(CImportedPoreDataSetList& list, ui::IWindow* owner);
    static void RegisterTemplate();

    bool InitializeFields() override;
    // Add from a text file (the chooser's file; nothing when cancelled).
    bool OnAddFromTextFile();
    // Removes the chosen sets.
    void OnRemoveSelected();
    void FillList();

    CKVListBoxField* GetListField() const { return m_listField; }
    CKVButtonField* GetAddButton() const { return m_add; }
    CKVButtonField* GetRemoveButton() const { return m_remove; }

private:
    CImportedPoreDataSetList& m_list;
    CKVListBoxField* m_listField = nullptr;
    CKVButtonField* m_add = nullptr;
    CKVButtonField* m_remove = nullptr;
};

// The prefix question (template 1330): one text field, empty at first.
class CImportedDataPrefixDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1330;
    static constexpr unsigned kPrefix = 100;

    explicit CImportedDataPrefixDialog(ui::IWindow* owner);
    static void RegisterTemplate();
    CStr prefix;
};

bool EditImportedPoreDataInDialog(CImportedPoreDataSetList& list, ui::IWindow* owner);
bool PasteImportedPoreData(CImportedPoreDataSetList& list, ui::IWindow* owner);
// The range window's commands 34028 and 34030 of a pore-size editor: the
// imported pore data of the main sample's options, pasted from the
// clipboard or edited in the dialog.
void BindImportedPoreDataCommands(CInteractiveReport& editor);
// The clipboard's text as the pore-data reader takes it: Windows-1252 bytes,
// "?" for a character without one.
std::string PoreDataBytesOfText(const CStr& text);
