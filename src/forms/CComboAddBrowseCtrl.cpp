#include "forms/CComboAddBrowseCtrl.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "forms/CFileSelector.h"
#include "datafiles/IAdsorptivePart.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <system_error>

namespace {

constexpr int kTextBrowse = 2840;
constexpr int kTextBrowseTitle = 1613;
constexpr int kTextBrowseOk = 2429;
constexpr int kTextDefaultMethod = 1833;
constexpr std::uint16_t kAttrDescription = 4;

CFileSelectComboField::FRowLister& Lister()
{
    static CFileSelectComboField::FRowLister lister;
    return lister;
}

std::int32_t ListRows(const CFileSpec& folder, std::vector<SFileAttributeRow>& rows)
{
    rows.clear();
    if (Lister())
        return Lister()(folder, rows);
    CFileSubsystem* fs = GetFileSubsystem();
    CFileManager* fm = fs ? fs->GetFileManager() : nullptr;
    if (!fm)
        return 1;
    return fm->ListFileAttributes(folder, rows, {}, {});
}

std::uint64_t Mixed(std::uint64_t value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The names of the folder's files of the pattern, in one number that does
// not depend on the order the folder lists them in.
std::uint64_t NamesStamp(const CFileSpec& folder, const CStr& pattern)
{
    std::uint64_t names = 0;
    std::uint64_t count = 0;
    std::error_code ec;
    const std::filesystem::path native(folder.NativeFolder());
    for (auto it = std::filesystem::directory_iterator(native, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!CFileSpec(CStr::FromUtf8(name)).HasExtensionOf(pattern))
            continue;
        names += Mixed(std::hash<std::string>{}(name));
        ++count;
    }
    return Mixed(names ^ Mixed(count));
}

// What tells that a watched folder changed. Its write time counts whole
// seconds, so a file added or removed within the second of the last look
// would leave it as it was and the list would keep offering a file that is
// gone (or miss a new one) until the folder changed again: the names of
// its files of the listed kind tell those apart. Never 0, which stands for
// a folder not looked at yet.
std::int64_t FolderStamp(const CStr& folder, const CStr& pattern)
{
    CFileSpec folderPath;
    folderPath.SetFolder(folder);
    const auto time = static_cast<std::uint64_t>(folderPath.GetFolderWriteTime());
    const std::uint64_t stamp = Mixed(time ^ NamesStamp(folderPath, pattern));
    return stamp == 0 ? 1 : static_cast<std::int64_t>(stamp);
}

// The text with the marker removed from its front.
CStr WithoutMarker(const CStr& text)
{
    const CStr& marker = CComboAddBrowseCtrl::BrowseMarker();
    if (text.Left(marker.GetLength()) == marker)
        return text.Mid(marker.GetLength());
    return text;
}

} // namespace

const CStr& CComboAddBrowseCtrl::BrowseMarker()
{
    static const CStr marker(u"\u2022 ");
    return marker;
}

CComboAddBrowseCtrl::CComboAddBrowseCtrl(unsigned controlId, CStr* boundText, CFileSelectorInfo* selector,
                                         const CStr& pattern)
    : CKVComboBoxField(controlId),
      m_bound(boundText),
      m_browseText(kTextBrowse),
      m_pattern(pattern),
      m_selector(selector),
      m_policy(std::make_shared<CComboBrowseCreate>())
{
    static CStr spare;
    if (!m_bound)
        m_bound = &spare;
    if (m_selector) {
        m_isLibrary = IsWindowsLibraryFile(m_selector->GetPath());
        m_folderStamps[m_selector->GetBrowseFolder()] = 0;
    }
}

CComboAddBrowseCtrl::~CComboAddBrowseCtrl() = default;

bool CComboAddBrowseCtrl::Attach(CKVBaseView* view)
{
    if (!CKVComboBoxField::Attach(view))
        return false;
    m_lastSelection = GetSelection();
    return true;
}

CStr CComboAddBrowseCtrl::GetItemText(int index) { return WithoutMarker(CKVComboBoxField::GetItemText(index)); }

void CComboAddBrowseCtrl::OnEditChange()
{
    if (m_style == kStyleDropDown || m_style == kStyleDropDownList)
        *m_bound = m_control ? m_control->GetText() : CStr();
    else
        *m_bound = CStr();
}

bool CComboAddBrowseCtrl::IsBrowseEntry(const CStr& text) const
{
    return text == m_browseText || text == BrowseMarker() + m_browseText;
}

void CComboAddBrowseCtrl::AddAttributeFilter(std::uint16_t attribute, const CStr& text, bool mustEqual)
{
    m_filters.push_back(SAttributeFilter{mustEqual, text, attribute});
}

void CComboAddBrowseCtrl::AddFlagFilter(std::uint16_t attribute, bool flag)
{
    AddAttributeFilter(attribute, flag ? CStr(u"1") : CStr(u"0"), true);
}

void CComboAddBrowseCtrl::SetBoundText(const CStr& text) { *m_bound = text; }

bool CComboAddBrowseCtrl::PassesAttributeFilters(const CFileSpec& path) const
{
    for (const auto& f : m_filters) {
        const CStr value = Source().GetCachedAttribute(path, f.attribute);
        if (value.IsEmpty())
            continue;
        if ((value == f.text) != f.mustEqual)
            return false;
    }
    return true;
}

void CComboAddBrowseCtrl::AddBrowseEntryBase()
{
    if (m_showBrowse)
        CKVComboBoxField::AddItem(BrowseMarker() + m_browseText, -1, false);
    ClearBrowseChoice();
    m_lastSelection = GetSelection();
}

void CComboAddBrowseCtrl::ClearBrowseChoice()
{
    // A list that holds nothing but the browse entry would show it as the
    // choice (the control selects the first entry it gets), and the next
    // read of the choice would open the file dialog: it shows no choice.
    const int shown = GetSelection();
    if (m_control && shown >= 0 && IsBrowseEntry(CKVComboBoxField::GetItemText(shown)))
        m_control->SetCurSel(-1);
}

void CComboAddBrowseCtrl::AddBrowseEntry() { AddBrowseEntryBase(); }

void CComboAddBrowseCtrl::ClearEntries()
{
    ResetContent();
    m_paths.clear();
}

namespace {
CComboAddBrowseCtrl::ActiveTypeTest g_activeTypeTest;

// The document types of the products and the file groups of the other
// products, in the order the browse dialog excludes them.
struct SProductGroups {
    std::uint16_t documentType;
    std::int32_t others[4];
};
constexpr SProductGroups kOtherProductGroups[] = {
    {300, {1, 5, 4, 6}}, {501, {2, 5, 4, 6}}, {901, {2, 1, 4, 6}}, {625, {2, 1, 5, 6}}, {1401, {2, 1, 5, 4}},
};
} // namespace

void CComboAddBrowseCtrl::SetActiveDocumentTypeTest(ActiveTypeTest test)
{
    g_activeTypeTest = std::move(test);
}

std::vector<std::int32_t> CComboAddBrowseCtrl::ExcludedGroups(const CStr& pattern)
{
    if (!g_activeTypeTest || pattern.CompareNoCaseText(u"*.ADP") == 0)
        return {};
    for (const SProductGroups& product : kOtherProductGroups)
        if (g_activeTypeTest(product.documentType))
            return std::vector<std::int32_t>(std::begin(product.others), std::end(product.others));
    return {};
}

void CComboAddBrowseCtrl::HandleBrowse(std::uint16_t attribute)
{
    const int selected = GetSelection();
    if (selected < 0 || !IsBrowseEntry(CKVComboBoxField::GetItemText(selected))) {
        m_lastSelection = selected;
        return;
    }
    SFileSelectParams params(4);
    params.LoadTitle(kTextBrowseTitle);
    params.LoadOkLabel(kTextBrowseOk);
    params.SetMultiSelect(false);
    params.SetMustExist(!m_policy->CanCreate());
    // A kind kept in a library is browsed in its library (the dialog shows
    // the library's default save folder and offers its other folders);
    // any other in the browse folder.
    CFileSpec start;
    const SFileTypeEntry& entry = CFileTypeData::FindFileTypeDataByPattern(m_pattern);
    if (entry.libraryNumber != CFileTypeData::kNoLibrary && HasWindowsLibrary(entry.libraryNumber)) {
        start.SetPath(GetLibrarySelectorInfo(entry.libraryNumber).GetLibraryPath());
    } else {
        if (const CStr folder = BrowseFolder(); !folder.IsEmpty())
            start.SetFolder(folder);
        start.SetFileName(m_pattern);
    }
    CFileSelector dialog(params, start);
    dialog.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(m_pattern).kind);
    for (const std::int32_t group : ExcludedGroups(m_pattern))
        dialog.ExcludeFileGroup(group);
    if (!dialog.Run()) {
        int restore = m_lastSelection;
        if (restore < 0 || restore >= GetItemCount() || IsBrowseEntry(CKVComboBoxField::GetItemText(restore)))
            restore = FindBoundEntry();
        SetSelection(restore, true);
        m_lastSelection = restore;
        return;
    }
    const int last = GetItemCount() - 1;
    if (last >= 0 && IsBrowseEntry(CKVComboBoxField::GetItemText(last)))
        DeleteString(last);
    CFileSpec path(dialog.GetSelectedFile());
    if (!path.FileExists() && m_policy->CanCreate())
        m_policy->CreateFile(path);
    const CStr display = Source().GetCachedAttribute(path, attribute);
    m_paths.push_back(path.GetFullPath());
    const int index = CKVComboBoxField::AddItem(display, static_cast<std::int32_t>(m_paths.size() - 1), false);
    if (m_showBrowse)
        CKVComboBoxField::AddItem(m_browseText, -1, false);
    SetSelection(index, true);
    *m_bound = display;
    m_lastSelection = GetSelection();
}

CStr CComboAddBrowseCtrl::BrowseFolder() const
{
    return m_selector ? m_selector->GetFolder() : CStr();
}

int CComboAddBrowseCtrl::FindBoundEntry()
{
    if (m_bound->IsEmpty())
        return -1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i) == *m_bound && !IsBrowseEntry(GetItemText(i)))
            return i;
    return -1;
}

bool CComboAddBrowseCtrl::GetSelectedFileImpl(CFileSpec& path, bool byText)
{
    HandleBrowse(kAttrDescription);
    const int selected = GetSelection();
    if (selected < 0)
        return false;
    std::int32_t position = GetItemData(selected);
    if (position == -1) {
        if (!byText)
            return false;
        position = -1;
        for (std::size_t i = 0; i < m_paths.size(); ++i)
            if (!m_paths[i].IsEmpty() && Source().GetCachedAttribute(CFileSpec(m_paths[i]), kAttrDescription) == *m_bound)
                position = static_cast<std::int32_t>(i);  // the last one wins
        if (position < 0)
            return false;
    }
    *m_bound = GetItemText(selected);
    if (position >= 0 && position < static_cast<std::int32_t>(m_paths.size()))
        path.SetPath(m_paths[static_cast<std::size_t>(position)]);
    return true;
}

bool CComboAddBrowseCtrl::GetSelectedFile(CFileSpec& path) { return GetSelectedFileImpl(path, false); }

bool CComboAddBrowseCtrl::GetSelectedFileByText(CFileSpec& path) { return GetSelectedFileImpl(path, true); }

// ---- CFileSelectComboField --------------------------------------------------

void CFileSelectComboField::SetRowLister(FRowLister lister) { Lister() = std::move(lister); }

CFileSelectComboField::CFileSelectComboField(unsigned controlId, CFileSelectorInfo* selector, CStr* boundText,
                                             const CStr& pattern, std::int32_t includeCurrent, const CStr& groupFilter)
    : CComboAddBrowseCtrl(controlId, boundText, selector, pattern),
      m_includeCurrent(includeCurrent),
      m_groupFilter(groupFilter)
{
}

bool CFileSelectComboField::CheckWatchedFolders()
{
    bool changed = false;
    std::vector<CStr> folders;
    if (m_selector && m_isLibrary) {
        // A library's settings name the library file: its folders are the
        // ones whose contents the list shows.
        std::vector<CFileSpec> libraryFolders;
        if (ListLibraryFolders(m_selector->GetPath(), libraryFolders) == 0)
            for (const CFileSpec& folder : libraryFolders)
                folders.push_back(folder.GetFolder());
    } else if (m_selector) {
        folders.push_back(m_selector->GetBrowseFolder());
    }
    for (const CStr& folder : folders) {
        const std::int64_t now = FolderStamp(folder, m_pattern);
        auto it = m_folderStamps.find(folder);
        if (it == m_folderStamps.end()) {
            m_folderStamps[folder] = now;
            changed = true;
        } else if (it->second != now) {
            it->second = now;
            changed = true;
        }
    }
    return changed;
}

void CFileSelectComboField::Refill(bool force, bool keepChoice)
{
    if (!CheckWatchedFolders() && !force)
        return;
    // The file shown may be one the user picked that the form reads only
    // later (at OK, say): filling the list anew must not put the bound file
    // back in its place, or the pick is lost without a word.
    CStr picked;
    if (keepChoice) {
        const int shown = GetSelection();
        const std::int32_t position = shown >= 0 ? GetItemData(shown) : -1;
        if (position >= 0 && position < static_cast<std::int32_t>(m_paths.size()))
            picked = m_paths[static_cast<std::size_t>(position)];
    }
    ClearEntries();
    if (m_includeCurrent != 0 && !m_bound->IsEmpty()) {
        CKVComboBoxField::AddItem(*m_bound, -1, true);
        m_paths.push_back(CStr());
    }
    FillList();
    if (!picked.IsEmpty())
        for (int i = 0; i < GetItemCount(); ++i) {
            const std::int32_t position = GetItemData(i);
            if (position >= 0 && position < static_cast<std::int32_t>(m_paths.size()) &&
                m_paths[static_cast<std::size_t>(position)] == picked) {
                SetSelection(i, true);
                break;
            }
        }
    AddBrowseEntryBase();
}

CStr CFileSelectComboField::ListedFolder() const
{
    const SFileTypeEntry& entry = CFileTypeData::FindFileTypeDataByPattern(m_pattern);
    CFileSubsystem* fs = GetFileSubsystem();
    if (entry.libraryNumber != CFileTypeData::kNoLibrary && fs)
        return fs->GetFolderForKind(entry.libraryNumber);
    return m_selector ? m_selector->GetBrowseFolder() : CStr();
}

std::vector<CFileSelectComboField::SListedFile> CFileSelectComboField::ListFiles()
{
    // A library lists the files of each of its folders, each row naming
    // its own folder.
    const CFileSpec folder = BrowseListingPath(ListedFolder(), m_pattern);
    std::vector<SFileAttributeRow> rows;
    ListRows(folder, rows);
    const CFileSpec pattern(m_pattern);
    std::vector<SListedFile> files;
    bool first = true;
    for (const auto& row : rows) {
        const bool isFirst = first;
        first = false;
        if (!m_groupFilter.IsEmpty() && row.groupName != m_groupFilter)
            continue;
        CFileSpec path;
        path.SetFolder(row.folder.IsEmpty() ? folder.GetFolder() : row.folder);
        path.SetFileName(row.fileName);
        if (!path.HasSameExtension(pattern))
            continue;
        if (!PassesAttributeFilters(path) || !AcceptFile(path))
            continue;
        files.push_back(SListedFile{EntryName(row, path), path.GetFullPath(), isFirst});
    }
    return files;
}

void CFileSelectComboField::AddFileEntries()
{
    AddFileEntries(ListFiles(), m_includeCurrent != 0);
}

void CFileSelectComboField::AddFileEntries(const std::vector<SListedFile>& files, bool boundShownAlready)
{
    // Without the current-value entry, the file whose description is the
    // bound text is the one shown (the conditions a sample holds show as
    // the file they came from); with nothing bound, the first file, unless
    // the combo preselects nothing.
    bool boundShown = boundShownAlready;
    for (const SListedFile& file : files) {
        m_paths.push_back(file.path);
        const bool shown = m_bound->IsEmpty() ? m_preselectFirst && file.firstRow
                                              : (!boundShown && file.name == *m_bound);
        boundShown = boundShown || shown;
        CKVComboBoxField::AddItem(file.name, static_cast<std::int32_t>(m_paths.size() - 1), shown);
    }
    if (m_showUnlistedBound && !boundShown && !m_bound->IsEmpty())
        CKVComboBoxField::AddItem(*m_bound, -1, true);
}

void CFileSelectComboField::FillList() { AddFileEntries(); }

void CFileSelectComboField::UpdateControl()
{
    Refill(true);
    CKVComboBoxField::UpdateControl();
    ClearBrowseChoice();
    // A combo the user types into shows the bound text as it stands, also
    // when it names no listed file (a description typed for a new file).
    if (m_control && m_control->IsEditable() && FindBoundEntry() < 0) {
        m_control->SetCurSel(-1);
        m_control->SetText(*m_bound);
    }
}

bool CFileSelectComboField::OnSelectionChanged()
{
    HandleBrowse(kAttrDescription);
    const int selected = GetSelection();
    return selected >= 0 && GetItemData(selected) != -1;
}

void CFileSelectComboField::SetBoundText(const CStr& text)
{
    CComboAddBrowseCtrl::SetBoundText(text);
    Refill(true);
}

// ---- CMethodCombo -------------------------------------------------------------

CMethodCombo::CMethodCombo(unsigned controlId, CStr* boundText, std::uint16_t documentType, const CStr& groupFilter)
    : CFileSelectComboField(controlId, nullptr, boundText, u"*.MTH"_s, 0, groupFilter), m_documentType(documentType)
{
    if (CFileSubsystem* fs = GetFileSubsystem()) {
        m_selector = &fs->GetSelectorInfoForKind(3);
        m_folderStamps[m_selector->GetBrowseFolder()] = 0;
    }
}

CStr CMethodCombo::EntryName(const SFileAttributeRow& row, const CFileSpec& path) const
{
    // A method made from the default sample keeps its description "$" for
    // the samples made from it to fill with their identifier: that is no
    // name, and every such method read "$". It goes by its file name,
    // which is also what a sample that takes it records as its method.
    if (row.description.IsEmpty() || row.description.FindChar(u'$') >= 0)
        return path.GetFileName();
    return row.description;
}

void CMethodCombo::FillList()
{
    // The method the sample names comes first, unless the default method
    // or a method file is listed under that name already: a new sample's
    // method is "Default", which was offered twice.
    const std::vector<SListedFile> files = ListFiles();
    const CStr defaultName(kTextDefaultMethod);
    const bool listed = m_bound->IsEmpty() || *m_bound == defaultName ||
                        std::any_of(files.begin(), files.end(),
                                    [this](const SListedFile& file) { return file.name == *m_bound; });
    if (!listed) {
        CKVComboBoxField::AddItem(*m_bound, -1, true);
        m_paths.push_back(CStr());
    }
    CFileSpec defaultPath;
    CFileSubsystem* fs = GetFileSubsystem();
    if (fs)
        fs->GetDefaultDocumentPath(m_documentType, defaultPath);
    m_paths.push_back(defaultPath.GetFullPath());
    const bool isDefault = *m_bound == defaultName;
    CKVComboBoxField::AddItem(defaultName, static_cast<std::int32_t>(m_paths.size() - 1), isDefault);
    AddFileEntries(files, !m_bound->IsEmpty() && (!listed || isDefault));
}

// ---- local adsorptives and mnemonics ---------------------------------------

namespace {

constexpr std::uint16_t kAttrMnemonic = 6;

// What tells that a folder's adsorptive files changed: the folder's time
// (a file added, removed or saved by renaming a new copy over it) and the
// newest time and number of its adsorptive files (a data file is also
// written in place, which leaves the folder's time as it was).
struct SFolderStamp {
    std::int64_t folderTime = 0;
    // In the file clock's ticks, which may count from an epoch after them.
    std::int64_t newestFile = std::numeric_limits<std::int64_t>::min();
    std::size_t files = 0;
    // The names of its adsorptive files: a file removed and another added
    // within one second keep the count, and a copy keeps its old time.
    std::uint64_t names = 0;
    bool operator==(const SFolderStamp&) const = default;
};

struct SAdsorptiveCache {
    std::map<CStr, SFolderStamp> folderStamps;
    std::vector<SLocalAdsorptive> files;
    bool built = false;
};

SFolderStamp StampOf(const CFileSpec& folder)
{
    SFolderStamp stamp;
    stamp.folderTime = folder.GetFolderWriteTime();
    stamp.names = NamesStamp(folder, u"*.ADP"_s);
    std::error_code ec;
    const std::filesystem::path native(folder.GetFolder().ToUtf8());
    for (auto it = std::filesystem::directory_iterator(native, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) ||
            !CFileSpec(CStr::FromUtf8(it->path().filename().string())).HasExtensionOf(u"*.ADP"_s))
            continue;
        const auto written = it->last_write_time(ec);
        if (ec)
            continue;
        ++stamp.files;
        stamp.newestFile = std::max<std::int64_t>(stamp.newestFile, written.time_since_epoch().count());
    }
    return stamp;
}

SAdsorptiveCache& AdsorptiveCache()
{
    static SAdsorptiveCache cache;
    return cache;
}

// The adsorptive kind's own folder (never its library's file).
CStr AdsorptiveFolder()
{
    CFileSubsystem* fs = GetFileSubsystem();
    return fs ? fs->GetSelectorInfoForFileKind(CFileTypeData::FindFileTypeData(0).kind).GetFolder() : CStr();
}

// The settings of the adsorptive kind: the adsorptive combos' browse
// dialog opens in its folder. Null without a file subsystem.
CFileSelectorInfo* AdsorptiveSelector()
{
    CFileSubsystem* fs = GetFileSubsystem();
    return fs ? &fs->GetSelectorInfoForKind(0) : nullptr;
}

// The folders whose adsorptive files are offered, each once and in order:
// those the adsorptives' library gathers (the user may add folders to it),
// else the adsorptive folder alone.
std::vector<CStr> AdsorptiveFolders()
{
    std::vector<CStr> folders;
    if (HasWindowsLibrary(0)) {
        std::vector<CFileSpec> listed;
        if (ListLibraryFolders(CFileSpec(GetLibraryPathForKind(0)), listed) == 0)
            for (const CFileSpec& folder : listed)
                if (std::find(folders.begin(), folders.end(), folder.GetFolder()) == folders.end())
                    folders.push_back(folder.GetFolder());
    }
    if (folders.empty()) {
        CFileSpec single;
        single.SetFolder(AdsorptiveFolder());
        folders.push_back(single.GetFolder());
    }
    return folders;
}

} // namespace

const std::vector<SLocalAdsorptive>& GetLocalAdsorptives(bool force, IFileAttributeSource& source)
{
    SAdsorptiveCache& cache = AdsorptiveCache();
    const std::vector<CStr> folders = AdsorptiveFolders();
    // A folder added to or dropped from the library changes the set too.
    std::map<CStr, SFolderStamp> now;
    for (const CStr& folder : folders) {
        CFileSpec spec;
        spec.SetFolder(folder);
        now[folder] = StampOf(spec);
    }
    const bool changed = now != cache.folderStamps;
    cache.folderStamps = std::move(now);
    if (!force && !changed && cache.built)
        return cache.files;
    cache.files.clear();
    cache.built = true;
    for (const CStr& folderText : folders) {
        CFileSpec folder;
        folder.SetFolder(folderText);
        folder.SetFileName(u"*.ADP"_s);
        std::vector<SFileAttributeRow> rows;
        ListRows(folder, rows);
        for (const auto& row : rows) {
            CFileSpec path;
            path.SetFolder(row.folder.IsEmpty() ? folder.GetFolder() : row.folder);
            path.SetFileName(row.fileName);
            if (!path.HasExtensionOf(u"*.ADP"_s))
                continue;
            cache.files.push_back(
                {path.GetFullPath(), row.description, source.GetCachedAttribute(path, kAttrMnemonic)});
        }
    }
    return cache.files;
}

CGasMnemonicComboBox::CGasMnemonicComboBox(unsigned controlId, const CStr& currentMnemonic)
    : CComboAddBrowseCtrl(controlId, nullptr, AdsorptiveSelector(), u"*.ADP"_s), m_current(currentMnemonic)
{
}

CGasMnemonicComboBox::CGasMnemonicComboBox(unsigned controlId, const std::vector<CStr>& names,
                                           const CStr& currentMnemonic, bool onlyNames)
    : CComboAddBrowseCtrl(controlId, nullptr, AdsorptiveSelector(), u"*.ADP"_s), m_extra(names), m_onlyNames(onlyNames),
      m_current(currentMnemonic)
{
}

void CGasMnemonicComboBox::Fill()
{
    ClearEntries();
    std::vector<CStr> set;
    // A file without a mnemonic offers the empty one, once like any other.
    auto insert = [&set](const CStr& text) {
        auto pos = std::lower_bound(set.begin(), set.end(), text);
        if (pos == set.end() || *pos != text)
            set.insert(pos, text);
    };
    if (!m_onlyNames) {
        for (const auto& file : GetLocalAdsorptives(false, Source()))
            if (PassesAttributeFilters(CFileSpec(file.path)))
                insert(file.mnemonic);
    }
    for (const CStr& name : m_extra)
        insert(name);
    m_set = set;
    for (const CStr& text : m_set)
        CKVComboBoxField::AddItem(text, -1, text.CompareNoCase(m_current) == 0);
}

bool CGasMnemonicComboBox::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CComboAddBrowseCtrl::Attach(view))
        return false;
    Fill();
    return true;
}

void CGasMnemonicComboBox::UpdateControl()
{
    if (m_control)
        Fill();
}

int CGasMnemonicComboBox::AddItem(const CStr& text, std::int32_t data, bool selected)
{
    if (text == m_browseText)
        return CKVComboBoxField::AddItem(BrowseMarker() + text, data, selected);
    if (text == CStr(u"  "))
        return CKVComboBoxField::AddItem(text, data, selected);
    auto pos = std::lower_bound(m_set.begin(), m_set.end(), text);
    if (pos != m_set.end() && *pos == text) {
        const int existing = FindString(text);
        SetSelection(existing, true);
        return existing;
    }
    m_set.insert(pos, text);
    return CKVComboBoxField::AddItem(text, data, selected);
}

// ---- CLocalAdsorptiveCombo --------------------------------------------------

CLocalAdsorptiveCombo::CLocalAdsorptiveCombo(unsigned controlId, IAdsorptivePart* part)
    : CComboAddBrowseCtrl(controlId, nullptr, AdsorptiveSelector(), u"*.ADP"_s), m_part(part)
{
    m_bound = &m_name;
    // This combo watches the adsorptive folders itself (FolderChanged).
    m_folderStamps.clear();
    for (const CStr& folder : AdsorptiveFolders())
        m_folderStamps[folder] = 0;
    if (m_part)
        m_part->PushSnapshot();
}

CLocalAdsorptiveCombo::~CLocalAdsorptiveCombo()
{
    if (m_part)
        m_part->DropSnapshot();
}

bool CLocalAdsorptiveCombo::FolderChanged()
{
    std::map<CStr, std::int64_t> now;
    for (const CStr& folder : AdsorptiveFolders())
        now[folder] = FolderStamp(folder, m_pattern);
    const bool changed = now != m_folderStamps;
    m_folderStamps = std::move(now);
    return changed;
}

void CLocalAdsorptiveCombo::Rebuild()
{
    m_rebuilding = true;
    ClearEntries();
    *m_bound = m_part ? m_part->GetDescription() : CStr();
    CKVComboBoxField::AddItem(*m_bound, -1, true);
    m_paths.push_back(CStr());
    for (const auto& file : GetLocalAdsorptives(false, Source())) {
        if (!PassesAttributeFilters(CFileSpec(file.path)))
            continue;
        m_paths.push_back(file.path);
        CKVComboBoxField::AddItem(file.name, static_cast<std::int32_t>(m_paths.size() - 1), false);
    }
    AddBrowseEntryBase();
    m_rebuilding = false;
}

bool CLocalAdsorptiveCombo::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CComboAddBrowseCtrl::Attach(view))
        return false;
    FolderChanged();
    Rebuild();
    return true;
}

void CLocalAdsorptiveCombo::UpdateControl()
{
    if (!m_control)
        return;
    Rebuild();
    if (IsActive() && m_part)
        SelectString(m_part->GetDescription(), true);
    CKVComboBoxField::UpdateControl();
}

void CLocalAdsorptiveCombo::OnDropDown()
{
    if (FolderChanged())
        Rebuild();
}

void CLocalAdsorptiveCombo::OnEditChange()
{
    if (m_part && m_control) {
        m_part->SetDescription(m_control->GetText());
        if (m_changed)
            m_changed();
    }
}

bool CLocalAdsorptiveCombo::OnSelectionChanged()
{
    if (m_rebuilding)
        return false;
    HandleBrowse(kAttrDescription);
    const int selected = GetSelection();
    const std::int32_t position = selected >= 0 ? GetItemData(selected) : -1;
    if (position < 0 || position >= static_cast<std::int32_t>(m_paths.size()) ||
        m_paths[static_cast<std::size_t>(position)].IsEmpty())
        return false;
    if (m_part) {
        m_part->CopyValuesFromFile(CFileSpec(m_paths[static_cast<std::size_t>(position)]));
        if (m_clearCompressibility)
            m_part->ResetCompressibilityTable();
    }
    Rebuild();
    if (m_changed)
        m_changed();
    return true;
}

void CLocalAdsorptiveCombo::RestoreAdsorptive()
{
    if (m_part && m_part->HasSnapshot())
        m_part->RestoreSnapshot();
}
