#pragma once
// CFileSelector: the one dialog through which the user picks files and
// folders: open one or several files, save a file, pick a folder, pick
// sample files with a status filter. Callers build the parameters of a
// dialog type (SFileSelectParams), create a selector with an initial path,
// optional per-kind selection settings and a status mask, add file-type
// filters, call Run and read the chosen paths.
//
// The dialog is the toolkit's own (non-native) file dialog with the
// program's filter list, item filter (status and group), acceptance checks
// and, in secure-account mode, the allowed-folder rule for navigation and
// for every returned path (also one typed as a full path into the name box).
// Its detail view keeps the column layout the user left (FileDialogColumns).
// The sample-list types 11 and 12 show the program's own file-list form
// (CFileListForm) instead, under the same allowed-folder rule.

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSpec.h"
#include "forms/CFileSelectRules.h"
#include "forms/IFileDestination.h"
#include "forms/SFileSelectParams.h"
#include "platform/ui/IWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CFileListForm;

class CFileSelector {
public:
    // The dialog's answer: 1 chosen, 2 cancelled.
    static constexpr int kChosen = 1;
    static constexpr int kCancelled = 2;

    CFileSelector(SFileSelectParams& params, const CFileSpec& initialPath, CFileSelectorInfo* settings = nullptr,
                  std::uint32_t statusMask = 0, const CStr& comment = CStr(), ui::IWindow* owner = nullptr);
    virtual ~CFileSelector();
    CFileSelector(const CFileSelector&) = delete;
    CFileSelector& operator=(const CFileSelector&) = delete;

    // Filters. The first AddFileTypeFilter(s) empties the list first.
    void AddFileTypeFilter(std::int32_t kind);
    void AddFileTypeFilters(const std::vector<std::int32_t>& kinds, const CStr& description);
    void AddAllFilesFilter();
    void AddCombinedFilter(const CStr& description);

    // Group conditions and status.
    void IncludeGroupName(const CStr& group) { m_rules.IncludeGroupName(group); }
    void ExcludeGroupName(const CStr& group) { m_rules.ExcludeGroupName(group); }
    void ExcludeFileGroup(std::int32_t group) { m_rules.ExcludeFileGroup(group); }
    void AddFileGroup1() { ExcludeFileGroup(1); }
    void AddFileGroup2() { ExcludeFileGroup(2); }
    void AddFileGroup4() { ExcludeFileGroup(4); }
    void AddFileGroup5() { ExcludeFileGroup(5); }
    void AddFileGroup6() { ExcludeFileGroup(6); }
    void SetSelectAll() { m_selectAll = m_params.multiSelect; }
    // The files a choice of several starts from: the list shows them
    // selected wherever it lists their folder, so that OK keeps them and the
    // user adds to them or lets some go.
    void SetInitialSelection(std::vector<CFileSpec> paths) { m_initialSelection = std::move(paths); }
    const std::vector<CFileSpec>& GetInitialSelection() const { return m_initialSelection; }
    // The sample-list form (types 11 and 12) shows a check box captioned by
    // the text and bound to the caller's switch (a series that is a whole
    // folder). While it is ticked the list waits and OK takes the folder
    // shown: the one result is that folder with the file pattern.
    void SetFolderSwitch(int captionText, std::uint16_t* value)
    {
        m_switchText = captionText;
        m_switch = value;
    }
    std::uint16_t* GetFolderSwitch() const { return m_switch; }
    void SetAcceptAnyStatus() { m_rules.SetAcceptAnyStatus(true); }
    // Why a chosen file's status is refused, from the caller who knows what
    // its statuses mean (the file and its status); without one, or for an
    // empty text, the general message 1523.
    using FStatusRefusal = std::function<CStr(const CFileSpec& path, std::uint16_t status)>;
    void SetStatusRefusal(FStatusRefusal refusal) { m_statusRefusal = std::move(refusal); }
    void SetStatusException(std::uint32_t statuses, CFileSelectRules::FStatusException check)
    {
        m_rules.SetStatusException(statuses, std::move(check));
    }

    // Extra columns of the detail view, by their numbers in the dialog's
    // column table (FileDialogColumns.h), each headed with its text filled
    // with the title; shown after the remembered columns. The dialog types
    // that list through the item filter (3 and above) show none.
    void ShowExtraColumns(std::vector<std::int32_t> numbers, const CStr& title);
    const std::vector<std::int32_t>& GetExtraColumns() const { return m_extraColumns; }
    const CStr& GetExtraColumnTitle() const { return m_extraTitle; }

    // Shows the dialog; true when files were chosen. Results accumulate
    // over several runs.
    virtual bool Run();
    CStr GetSelectedFile() const { return m_results.empty() ? CStr() : m_results.front(); }
    const std::vector<CStr>& GetResults() const { return m_results; }
    bool IsCancelled() const { return m_cancelled; }

    // The check of one chosen path before the dialog closes (missing folder,
    // type not offered, foreign group, missing file, refused status, folder
    // outside the allowed roots, refused overwrite); true accepts it. Each
    // refusal shows its message. A save dialog's path that names an existing
    // file asks whether to replace it (the path as completed, which is the
    // file written); No refuses it.
    bool CheckChoice(const CFileSpec& path);
    // A typed name without extension gets the default one; a name whose
    // extension is not offered gets it appended ("a.txt" -> "a.txt.SMP").
    CFileSpec ApplyDefaultExtension(const CFileSpec& path) const;
    // The user chose the file type at the index (from 1): its pattern
    // becomes the default extension ("all files" counts as the sample type,
    // a combined type as its first pattern), and the settings follow it.
    void OnTypeChange(int index);
    // The folder of the file kind of the type at the index (from 1), where a
    // save dialog goes when that type is chosen; empty when the kind has no
    // folder of its own.
    CStr FolderOfType(int index) const;
    // The per-kind settings follow the type of a chosen file.
    void AdoptTypeOfResult(const CFileSpec& path);

    const CStr& GetFolder() const { return m_folder; }
    const CStr& GetFileName() const { return m_fileName; }
    const CStr& GetPattern() const { return m_pattern; }
    const CStr& GetComment() const { return m_comment; }
    CFileSelectRules& GetRules() { return m_rules; }
    const CFileFilterList& GetFilters() const { return m_rules.GetFilters(); }
    CFileSelectorInfo* GetSettings() const { return m_settings; }
    const SFileSelectParams& GetParams() const { return m_params; }

    // The destination that dialog types with the destination flag edit after
    // the choice (none: that step is left out).
    void SetDestination(std::unique_ptr<IFileDestination> destination) { m_destination = std::move(destination); }
    IFileDestination* GetDestination() const { return m_destination.get(); }

    // Replaces the dialog (tests, scripted runs): the function fills the
    // chosen paths and returns kChosen or kCancelled.
    using FDialogRunner = std::function<int(CFileSelector& selector, std::vector<CStr>& chosen)>;
    static void SetDialogRunner(FDialogRunner runner);

    // The file-list form while Run shows it (types 11 and 12), else nullptr.
    CFileListForm* GetActiveForm() const { return m_activeForm; }

    // Builds the toolkit dialog for this selector without running it (a
    // QFileDialog*, owned by the caller; window code and tests only).
    void* CreateToolkitDialog();

    // The refusal of a chosen file's status (the caller's text, else 1523).
    void ShowStatusRefusal(const CFileSpec& path) const;

private:
    friend class CFileListForm;
    int RunToolkitDialog(std::vector<CStr>& chosen);
    int RunFileListForm(std::vector<CStr>& chosen);
    bool IsListedItem(const CFileSpec& path, bool isFolder) const;

    SFileSelectParams& m_params;
    CFileSelectorInfo* m_settings;
    CFileSelectRules m_rules;
    CFileSpec m_initialPath;
    CStr m_folder;
    // The folder the toolkit dialog opened in.
    CStr m_startFolder;
    // The library of the kind the dialog offers (11: none): its folders lead
    // the dialog's places.
    std::int32_t m_shownLibrary = 11;
    CStr m_fileName;
    CStr m_comment;
    CStr m_pattern;
    CStr m_initialName;
    std::vector<CStr> m_results;
    ui::IWindow* m_owner;
    std::unique_ptr<IFileDestination> m_destination;
    FStatusRefusal m_statusRefusal;
    bool m_filtersPending = true;
    bool m_selectAll = false;
    int m_switchText = 0;
    std::uint16_t* m_switch = nullptr;
    std::vector<CFileSpec> m_initialSelection;
    bool m_cancelled = false;
    CFileListForm* m_activeForm = nullptr;
    std::vector<std::int32_t> m_extraColumns;
    CStr m_extraTitle;
    bool m_destinationEdited = false;  // the file-list form edited it in place
};

// A selector with no settings, no status restriction and no comment, under
// the main window.
std::unique_ptr<CFileSelector> CFileSelectorCreate(SFileSelectParams& params, const CFileSpec& initialPath);

// Runs a selector with those choices that starts in the folder of that file
// kind, the pattern ("*.THK") as its name; the chosen path, empty when
// cancelled.
CStr ChooseFileInKindFolder(std::int32_t fileKind, const CStr& pattern, SFileSelectParams params);

// Picks a picture file; an empty path when cancelled.
CFileSpec SelectImageFile();
