#pragma once
// Combo fields that offer the data files of one kind by their readable name
// (the file's description) instead of by path, keep the path of every
// entry, end with a browse entry that opens the file dialog, and refill
// themselves when their folder changes.
//
// CComboAddBrowseCtrl is the common base; CFileSelectComboField lists the
// data files of a folder through the attribute cache; CMethodCombo lists
// method files with the default method first.

#include "datafiles/CAttributeCache.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSpec.h"
#include "forms/CFileSelectRules.h"
#include "forms/CKVComboBoxField.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What a browsed file that does not exist yet may become; the default
// policy creates nothing, so the file dialog requires an existing file.
class CComboBrowseCreate {
public:
    virtual ~CComboBrowseCreate() = default;
    virtual bool CanCreate() const { return false; }
    virtual bool CreateFile(const CFileSpec&) { return false; }
};

class CComboAddBrowseCtrl : public CKVComboBoxField {
public:
    // The marker in front of the browse entry in the list.
    static const CStr& BrowseMarker();
    // Whether the root part of the document the user works on is of a
    // document type (false without one); the browse dialog then hides the
    // files of the other products. Installed by the main frame; none by
    // default.
    using ActiveTypeTest = std::function<bool(std::uint16_t documentType)>;
    static void SetActiveDocumentTypeTest(ActiveTypeTest test);
    // The file groups whose files the browse dialog of the pattern leaves
    // out, in the order they are added: by the active document's type, and
    // none for adsorptive files (shared by every product).
    static std::vector<std::int32_t> ExcludedGroups(const CStr& pattern);

    CComboAddBrowseCtrl(unsigned controlId, CStr* boundText, CFileSelectorInfo* selector, const CStr& pattern);
    ~CComboAddBrowseCtrl() override;

    bool Attach(CKVBaseView* view) override;
    // Texts without the browse marker.
    CStr GetItemText(int index) override;
    void OnEditChange() override;

    // True when a file is chosen (its path in the out path).
    virtual bool GetSelectedFile(CFileSpec& path);
    virtual void AddBrowseEntry();
    bool GetSelectedFileByText(CFileSpec& path);

    void SetShowBrowseEntry(bool show) { m_showBrowse = show; }
    void AddAttributeFilter(std::uint16_t attribute, const CStr& text, bool mustEqual);
    void AddFlagFilter(std::uint16_t attribute, bool flag);
    virtual void SetBoundText(const CStr& text);
    const CStr& GetBoundText() const { return *m_bound; }
    bool IsBrowseEntry(const CStr& text) const;
    void SetCreationPolicy(std::shared_ptr<CComboBrowseCreate> policy) { m_policy = std::move(policy); }
    // Where cached attributes are read (the file manager by default).
    void SetAttributeSource(IFileAttributeSource* source) { m_source = source; }
    const std::vector<CStr>& GetEntryPaths() const { return m_paths; }
    int GetLastSelection() const { return m_lastSelection; }

protected:
    // A choice of the browse entry runs the file dialog in BrowseFolder();
    // after a cancel the previous file entry is selected again (or, when the
    // browse entry itself was the previous choice, the entry of the bound
    // text, else none), so that the next read of the choice (a Save) does
    // not open the dialog a second time.
    void HandleBrowse(std::uint16_t attribute);
    // Where the file dialog opens: the selector's folder.
    virtual CStr BrowseFolder() const;
    // The entry whose text is the bound text; -1 when none.
    int FindBoundEntry();
    bool PassesAttributeFilters(const CFileSpec& path) const;
    IFileAttributeSource& Source() const { return m_source ? *m_source : FileManagerAttributeSource(); }
    // Adds the browse entry without the override's refill.
    void AddBrowseEntryBase();
    // Shows no choice where the browse entry would be shown as one.
    void ClearBrowseChoice();
    void ClearEntries();
    bool GetSelectedFileImpl(CFileSpec& path, bool byText);

    struct SAttributeFilter {
        bool mustEqual;
        CStr text;
        std::uint16_t attribute;
    };

    std::vector<CStr> m_paths;
    CStr* m_bound;
    CStr m_browseText;
    CStr m_pattern;
    CFileSelectorInfo* m_selector;
    bool m_isLibrary = false;
    int m_lastSelection = -1;
    // Per watched folder, what it looked like at the last check (its write
    // time and the names of its files of the pattern); 0 before the first.
    std::map<CStr, std::int64_t> m_folderStamps;
    std::shared_ptr<CComboBrowseCreate> m_policy;
    bool m_showBrowse = true;
    std::vector<SAttributeFilter> m_filters;
    IFileAttributeSource* m_source = nullptr;
};

class CFileSelectComboField : public CComboAddBrowseCtrl {
public:
    CFileSelectComboField(unsigned controlId, CFileSelectorInfo* selector, CStr* boundText, const CStr& pattern,
                          std::int32_t includeCurrent, const CStr& groupFilter);

    virtual void FillList();
    virtual bool AcceptFile(const CFileSpec&) { return true; }
    // Refills when a watched folder changed, or always when forced. With
    // keepChoice the file the user picked (and the form has not yet read
    // into the bound text) stays picked when it is still listed.
    void Refill(bool force, bool keepChoice = false);
    // True when a watched folder's write time changed (and remembers it).
    bool CheckWatchedFolders();

    void OnDropDown() override { Refill(true, true); }
    void AddBrowseEntry() override { Refill(false, true); }
    void UpdateControl() override;
    bool OnSelectionChanged() override;
    void SetBoundText(const CStr& text) override;
    // Shows the bound text as an entry of its own when no listed file has
    // it as its description: a part that came from no listed file (typed
    // in, its file gone) reads as itself rather than as a blank field.
    void SetShowsUnlistedBound(bool shows) { m_showUnlistedBound = shows; }
    // Whether an empty bound text shows the first listed file (the default)
    // or no entry, for a choice that may stay empty (a gas component).
    void SetPreselectsFirst(bool preselects) { m_preselectFirst = preselects; }

    // Lists the attribute rows of a folder (the file manager's listing by
    // default; tests and tools may replace it).
    using FRowLister = std::function<std::int32_t(const CFileSpec& folder, std::vector<SFileAttributeRow>& rows)>;
    static void SetRowLister(FRowLister lister);

protected:
    // A file of the listed folder that passes the filters, under the name
    // the list shows; firstRow when it is the folder's first row.
    struct SListedFile {
        CStr name;
        CStr path;
        bool firstRow = false;
    };

    CStr ListedFolder() const;
    // The dialog opens in the folder the list shows.
    CStr BrowseFolder() const override { return ListedFolder(); }
    // The name a file is listed under: its description.
    virtual CStr EntryName(const SFileAttributeRow& row, const CFileSpec&) const { return row.description; }
    std::vector<SListedFile> ListFiles();
    void AddFileEntries();
    // Adds the files; with boundShownAlready an entry before them shows
    // the bound text, and no file is selected for it.
    void AddFileEntries(const std::vector<SListedFile>& files, bool boundShownAlready);

    std::int32_t m_includeCurrent;
    CStr m_groupFilter;
    bool m_showUnlistedBound = false;
    bool m_preselectFirst = true;
};

class CMethodCombo : public CFileSelectComboField {
public:
    CMethodCombo(unsigned controlId, CStr* boundText, std::uint16_t documentType, const CStr& groupFilter);
    void FillList() override;

protected:
    CStr EntryName(const SFileAttributeRow& row, const CFileSpec& path) const override;

private:
    std::uint16_t m_documentType;
};

// The adsorptive files found in the adsorptive folder (path, display name
// and mnemonic, attribute 6), shared by every adsorptive combo of the
// process and rebuilt when the folder changed or when forced.
struct SLocalAdsorptive {
    CStr path;
    CStr name;
    CStr mnemonic;
};
const std::vector<SLocalAdsorptive>& GetLocalAdsorptives(bool force, IFileAttributeSource& source);

// Offers adsorptive mnemonics (gas formulas): those of the local adsorptive
// files that pass the attribute filters, plus extra names, each once, in
// text order.
class CGasMnemonicComboBox : public CComboAddBrowseCtrl {
public:
    CGasMnemonicComboBox(unsigned controlId, const CStr& currentMnemonic);
    // With onlyNames the list holds the given names alone.
    CGasMnemonicComboBox(unsigned controlId, const std::vector<CStr>& names, const CStr& currentMnemonic,
                         bool onlyNames = false);

    bool Attach(CKVBaseView* view) override;
    void UpdateControl() override;
    // A mnemonic already listed is selected instead of listed twice; the
    // browse text gets its marker; two blanks stay as they are.
    int AddItem(const CStr& text, std::int32_t data, bool selected) override;
    void Fill();

private:
    std::vector<CStr> m_extra;
    bool m_onlyNames = false;
    CStr m_current;
    std::vector<CStr> m_set;  // sorted, unique
};

class IAdsorptivePart;

// Offers the local adsorptive files and loads the chosen one into the
// adsorptive-data part being edited; typing renames the part. The part's
// state at construction is kept as an undo snapshot (RestoreAdsorptive).
class CLocalAdsorptiveCombo : public CComboAddBrowseCtrl {
public:
    CLocalAdsorptiveCombo(unsigned controlId, IAdsorptivePart* part);
    ~CLocalAdsorptiveCombo() override;

    bool Attach(CKVBaseView* view) override;
    void UpdateControl() override;
    bool OnSelectionChanged() override;
    void OnDropDown() override;
    void OnEditChange() override;

    void Rebuild();
    void RestoreAdsorptive();
    // The backfill and preparation editors clear the compressibility table
    // of a loaded adsorptive.
    void SetClearCompressibility(bool on) { m_clearCompressibility = on; }
    // Called after a typed name or a chosen file changed the adsorptive.
    void SetOnAdsorptiveChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Expires with the selector: a window that outlives the page holding
    // it (an adsorptive's own editor) asks before it calls back.
    std::weak_ptr<bool> GetAliveToken() const { return m_alive; }

private:
    bool FolderChanged();

    IAdsorptivePart* m_part;
    CStr m_name;
    bool m_clearCompressibility = false;
    bool m_rebuilding = false;
    std::function<void()> m_changed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
