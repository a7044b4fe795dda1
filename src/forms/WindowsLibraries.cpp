/*
 * Manages text files that each list the folders of one library, and offers those folders as places
 * in a Qt file dialog. SetUpLibraries writes the files that do not exist yet, and
 * RegisterLibraries then reads them into one shared registry. Lookups by index go through that
 * registry, so they find nothing before registration. Most of them also read the file again, so a
 * library that is deleted or damaged later stops counting. Listing a library can rewrite its file,
 * because folders that are gone are dropped from it.
 */
#include "forms/WindowsLibraries.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "forms/CLibraryFoldersDlg.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"

#include <cstdio>
#include <map>
#include <string>

#include <QFileDialog>
#include <QList>
#include <QUrl>

namespace {

constexpr std::int32_t kLibraryFolderKind = 9;

enum : int {
    kTextLibraryDamaged = 45107,
    kTextLibraryNoHeader = 45108,
    kTextLibraryBadLine = 45109,
    kTextLibraryNotFullPath = 45110,
    kTextLibraryUnreadable = 45111,
    kTextLibraryNotSaved = 45106,
    kTextLibraryTooLong = 45115,
    kTextLibrarySetAside = 45116,
};

const char* const kHeader = "[Library]";
const char* const kFolderKey = "Folder=";
const char* const kSaveKey = "DefaultSaveFolder=";

// Library file names by index.
constexpr const char16_t* kLibraryNames[kNoLibraryIndex] = {
    u"Adsorptive Properties.library-ms", u"Analysis Conditions.library-ms", u"Degas Conditions.library-ms",
    u"Methods.library-ms",               u"Report Options.library-ms",      u"Sample Information.library-ms",
    u"Penetrometer.library-ms",          u"Material Properties.library-ms", u"Sample Tube.library-ms",
    u"SPC Reports.library-ms",           u"Sample Cup Properties.library-ms",
};

// An entry that is not present can still be found by LibraryIndexOfName and
// GetLibrarySelectorInfo, but HasLibrary refuses it.
struct SLibraryEntry {
    CFileSelectorInfo settings; // a copy of the library folder's, its path the library file
    bool present = false;       // taken, and its file existed at registration
};

struct SRegistry {
    bool registered = false;
    CStr folder; // the library folder registered
    std::map<std::int32_t, SLibraryEntry> libraries;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

CStr WithSlash(CStr folder)
{
    if (!folder.IsEmpty() && folder.Right(1) != u"/"_s)
        folder += u"/";
    return folder;
}

// Both sides get the trailing slash first, so "/data/a" and "/data/a/" count as the same folder.
bool SameFolder(const CStr& a, const CStr& b)
{
    return CFileSpec(WithSlash(a)).IsSamePathAs(CFileSpec(WithSlash(b)));
}

// Appends an existing folder that is not listed yet (and, in secure-account
// mode, lies inside the allowed folders).
void AddFolder(std::vector<SDialogPlace>& places, const CStr& text)
{
    const CStr folder = WithSlash(text);
    if (folder.IsEmpty())
        return;
    CFileSpec path;
    path.SetFolder(folder);
    if (!path.FolderExists() || !IsInsideAllowedRoots(path))
        return;
    // The first occurrence keeps its position, so the order of the AddFolder calls sets the order
    // of the places. The computer entry has no folder to compare and is passed over.
    for (const SDialogPlace& p : places)
        if (!p.computer && SameFolder(p.folder, folder))
            return;
    places.push_back(SDialogPlace{folder, false});
}

CStr KindFolder(std::int32_t directoryKind)
{
    CFileSubsystem* files = GetFileSubsystem();
    if (!files || !files->HasDirectoryKind(directoryKind))
        return CStr();
    return files->GetSelectorInfo(directoryKind).GetBrowseFolder();
}

// The library folder: directory kind 9's, else "Libraries" in the data root.
CStr LibraryFolder()
{
    if (CStr folder = KindFolder(kLibraryFolderKind); !folder.IsEmpty())
        return WithSlash(folder);
    return ProgramFolder() + u"Libraries/"_s;
}

// The folder a library index stands for: the folder of its kind.
CStr FolderOfLibraryKind(std::int32_t index)
{
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return CStr();
    // The lookup returns a row by reference even when the index has none of its own; comparing the
    // number back tells the two cases apart.
    const SFileTypeEntry& row = CFileTypeData::FindFileTypeData(index);
    if (row.libraryNumber != index)
        return CStr();
    return WithSlash(files->GetSelectorInfoForFileKind(row.kind).GetFolder());
}

bool HasLibraryExtension(const CFileSpec& path)
{
    return path.GetExtension().CompareNoCase(u".library-ms"_s) == 0;
}

CStr Trimmed(const std::string& line)
{
    std::size_t begin = 0, end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
        ++begin;
    // A carriage return is dropped at the end only, so files with CR LF line ends read like those
    // with LF.
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return CStr::FromUtf8(line.substr(begin, end - begin));
}

bool StartsWith(const CStr& text, const char* prefix)
{
    const CStr p = CStr::FromUtf8(prefix);
    return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()).CompareNoCase(p) == 0;
}

// A folder entry's value: a full path, kept with a trailing '/'.
bool TakeFolder(const CStr& value, CStr& folder)
{
    // The empty test has to come before the look at the first character. A relative value such as
    // "data/a" is refused.
    if (value.IsEmpty() || value.GetAt(0) != u'/')
        return false;
    folder = WithSlash(value);
    return true;
}

// Renames an oversized library file to "<path>.damaged" (or "-2", ...,
// never over a file); the name it got, empty when it could not be renamed.
std::string SetAsideLibrary(const std::string& path)
{
    // The names tried are "x.damaged", "x.damaged-2" and so on up to "x.damaged-999". The first
    // free one gets a single rename attempt; if that fails, no further name is tried.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (os::FileExists(aside))
            continue;
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return std::string();
}

void ReportDamaged(const std::vector<CStr>& reports)
{
    for (const CStr& report : reports)
        CUserMessage::PostNoticeOnce(report);
}

// The file manager lists a library's folders through these.
bool ListForFileManager(const CFileSpec& path, std::vector<CFileSpec>& folders)
{
    // ListLibraryFolders returns 0 for success, so the code is turned into a bool here.
    return ListLibraryFolders(path, folders) == 0;
}

void SetSidebar(void* dialog, const std::vector<SDialogPlace>& places)
{
    // The cast from void* is unchecked: the caller must pass a pointer that was a QFileDialog*
    // when it was converted. Null is accepted and ignored.
    auto* dlg = static_cast<QFileDialog*>(dialog);
    if (!dlg)
        return;
    QList<QUrl> urls;
    for (const SDialogPlace& p : places) {
        if (p.computer) {
            // Qt shows the bare "file:" URL as the computer entry of the sidebar.
            urls << QUrl(QStringLiteral("file:"));
        } else {
            CFileSpec path;
            path.SetFolder(p.folder);
            urls << QUrl::fromLocalFile(QString::fromStdString(path.NativeFolder()));
        }
    }
    dlg->setSidebarUrls(urls);
}

} // namespace

CStr LibraryFileName(std::int32_t index)
{
    return index >= 0 && index < kNoLibraryIndex ? CStr(kLibraryNames[index]) : CStr();
}

// ---------------------------------------------------------------- library files

CStr SLibraryContent::GetDefaultSaveFolder() const
{
    // A save folder counts only while it is one of the listed folders. With "/a/" and "/b/" listed
    // and "/c/" as the save folder, the result is "/a/"; with nothing listed it is empty.
    if (!defaultSaveFolder.IsEmpty() && HasFolder(defaultSaveFolder))
        return defaultSaveFolder;
    return folders.empty() ? CStr() : folders.front();
}

bool SLibraryContent::HasFolder(const CStr& folder) const
{
    for (const CStr& f : folders)
        if (SameFolder(f, folder))
            return true;
    return false;
}

// The content is reset first and filled line by line, so after a false return it may hold part of
// the file. Use it only when the result is true; otherwise the reason is in why.
bool ReadLibraryFile(const CFileSpec& path, SLibraryContent& content, CStr& why)
{
    content = SLibraryContent();
    std::string bytes, error;
    // A library lists some folders: a file far larger (a gigabyte put in
    // the folder) is not read into memory.
    if (const std::int64_t size = os::FileSize(path.GetNarrowPath()); size > kMaxLibraryFileBytes) {
        // Shifting by 20 bits turns bytes into whole mebibytes for the message: 1073741824 becomes
        // 1024.
        why = FormatFromResource(kTextLibraryTooLong) % CStr::FromUtf8(std::to_string(size >> 20)) %
              CStr::FromUtf8(std::to_string(kMaxLibraryFileBytes >> 20));
        return false;
    }
    if (!os::ReadWholeFile(path.GetNarrowPath(), bytes, &error)) {
        why = FormatFromResource(kTextLibraryUnreadable) % CStr::FromUtf8(error);
        return false;
    }
    // A UTF-8 byte order mark would stick to the first line and keep it from matching the header.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    bool header = false;
    int number = 0;
    std::size_t start = 0;
    // With <= an empty file still gives one empty line, and so does the end of a file that closes
    // with a line break. Such a line is skipped below, and start then passes the size and ends the
    // loop.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        // Blank and comment lines are counted too, so the number in a message is the real line of
        // the file.
        ++number;
        const CStr line = Trimmed(bytes.substr(start, end - start));
        start = end + 1;
        if (line.IsEmpty() || line.GetAt(0) == u';' || line.GetAt(0) == u'#')
            continue;
        if (!header) {
            if (line.CompareNoCase(CStr::FromUtf8(kHeader)) != 0) {
                why = CStr(kTextLibraryNoHeader);
                return false;
            }
            header = true;
            continue;
        }
        const bool isFolder = StartsWith(line, kFolderKey);
        const bool isSave = StartsWith(line, kSaveKey);
        // An unknown key makes the whole file fail; it is not skipped.
        if (!isFolder && !isSave) {
            why = FormatFromResource(kTextLibraryBadLine) % number;
            return false;
        }
        // The line was trimmed at its ends only, so a blank after the equals sign stays in the
        // value, and "Folder= /a" is refused as not being a full path.
        const CStr value = line.Mid(CStr::FromUtf8(isFolder ? kFolderKey : kSaveKey).GetLength());
        CStr folder;
        if (!TakeFolder(value, folder)) {
            why = FormatFromResource(kTextLibraryNotFullPath) % number;
            return false;
        }
        // The last save folder line wins, and it may stand before the folder lines because it is
        // checked against them only when asked for. A repeated folder is dropped.
        if (isSave)
            content.defaultSaveFolder = folder;
        else if (!content.HasFolder(folder))
            content.folders.push_back(folder);
    }
    if (!header) {
        why = CStr(kTextLibraryNoHeader);
        return false;
    }
    return true;
}

bool WriteLibraryFile(const CFileSpec& path, const SLibraryContent& content, CStr& why)
{
    std::string text = std::string(kHeader) + "\n";
    for (const CStr& folder : content.folders)
        text += kFolderKey + WithSlash(folder).ToUtf8() + "\n";
    // What is written is the effective save folder, so one that is no longer listed is replaced by
    // the first folder. With no folders the line is left out.
    if (const CStr save = content.GetDefaultSaveFolder(); !save.IsEmpty())
        text += kSaveKey + save.ToUtf8() + "\n";
    std::string error;
    if (!os::WriteFileAtomic(path.GetNarrowPath(), text, &error)) {
        why = CStr::FromUtf8(error);
        return false;
    }
    return true;
}

void SetUpLibraries(const std::vector<std::int32_t>& indexes, bool create)
{
    if (!create)
        return;
    const CStr folder = LibraryFolder();
    os::CreateDirectories(CFileSpec(folder).NativeFolder());
    for (const std::int32_t index : indexes) {
        const CStr name = LibraryFileName(index);
        const CStr kindFolder = FolderOfLibraryKind(index);
        // An index without a library name, or whose kind yields no folder, gets no file.
        if (name.IsEmpty() || kindFolder.IsEmpty())
            continue;
        CFileSpec path;
        path.SetFolder(folder);
        path.SetFileName(name);
        // An existing file is left alone even if it does not read as a library, so folders added
        // by the user are kept. Judging its content is left to RegisterLibraries.
        if (path.FileExists())
            continue;
        SLibraryContent content;
        content.folders.push_back(kindFolder);
        content.defaultSaveFolder = kindFolder;
        CStr why;
        // A failed write is logged and the loop goes on with the other libraries.
        if (!WriteLibraryFile(path, content, why))
            CUserMessage::LogText(FormatFromResource(kTextLibraryNotSaved) % path.GetFullPath() % why);
    }
}

// ---------------------------------------------------------------- registry

void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed)
{
    SRegistry& registry = Registry();
    const CStr folder = LibraryFolder();
    // A repeated call for the same library folder changes nothing, even with other indexes; only
    // another folder rebuilds the registry from scratch.
    if (registry.registered && SameFolder(registry.folder, folder))
        return;
    registry = SRegistry();
    registry.registered = true;
    registry.folder = folder;
    CFileSelectorInfo settings;
    if (CFileSubsystem* files = GetFileSubsystem(); files && files->HasDirectoryKind(kLibraryFolderKind))
        settings = files->GetSelectorInfo(kLibraryFolderKind);
    std::vector<CStr> damaged;
    for (std::int32_t i = 0; i < kNoLibraryIndex; ++i) {
        bool listed = false;
        for (std::int32_t x : indexes)
            listed = listed || x == i;
        CFileSpec path;
        path.SetFolder(folder);
        path.SetFileName(LibraryFileName(i));
        SLibraryEntry entry;
        entry.settings = settings;
        entry.settings.GetPath() = path;
        // The flag decides whether the list includes or excludes. With index 2 listed, true takes
        // only 2, and false takes all indexes but 2.
        const bool taken = listed == takeListed;
        if (taken && path.FileExists()) {
            SLibraryContent content;
            CStr why;
            if (ReadLibraryFile(path, content, why)) {
                entry.present = true;
                // The purge comes after a successful read and may rewrite the file without its
                // missing folders.
                PurgeLibraryFolders(path);
            } else if (os::FileSize(path.GetNarrowPath()) > kMaxLibraryFileBytes) {
                // Set aside, as an oversized settings file is: the next start
                // makes the library anew, and every start until then would
                // meet it again.
                const std::string aside = SetAsideLibrary(path.GetNarrowPath());
                damaged.push_back(FormatFromResource(kTextLibrarySetAside) % path.GetFullPath() % why %
                                  CStr::FromUtf8(aside) % FolderOfLibraryKind(i));
            } else {
                // A file that is within the size limit but does not read as a library stays where
                // it is and is only reported.
                damaged.push_back(FormatFromResource(kTextLibraryDamaged) % path.GetFullPath() % why %
                                  FolderOfLibraryKind(i));
            }
        }
        // Only an index whose file reads as a library is registered.
        if (entry.present || (!taken && IsWindowsLibraryFile(path)))
            registry.libraries.emplace(i, entry);
    }
    // Both hooks work from the path and the disk and never consult the registry, so they also
    // answer for library files in other folders.
    SetSelectorLibraryTest(&IsWindowsLibraryFile);
    CFileManager::SetLibraryFunctions(&IsWindowsLibraryFile, &ListForFileManager);
    ReportDamaged(damaged);
}

bool IsLibraryPlatform()
{
    // This is constant, so HasWindowsLibrary comes down to LibraryFileExists.
    return true;
}

bool IsWindowsLibraryFile(const CFileSpec& path)
{
    // The cheap tests come first, since the last step reads and parses the whole file. The
    // extension alone is not enough: one bad line makes the answer false.
    if (path.IsEmpty() || !HasLibraryExtension(path) || !path.FileExists())
        return false;
    SLibraryContent content;
    CStr why;
    return ReadLibraryFile(path, content, why);
}

bool AnyLibraryAvailable()
{
    for (const auto& [index, entry] : Registry().libraries)
        if (LibraryFileExists(index))
            return true;
    return false;
}

bool HasLibrary(std::int32_t index)
{
    // This answers from the registry without touching the disk, so it stays true after the file is
    // deleted. Use LibraryFileExists for the present state.
    const auto& libraries = Registry().libraries;
    const auto it = libraries.find(index);
    return index != kNoLibraryIndex && it != libraries.end() && it->second.present;
}

bool HasWindowsLibrary(std::int32_t index)
{
    return IsLibraryPlatform() && LibraryFileExists(index);
}

bool LibraryFileExists(std::int32_t index)
{
    // The path is empty unless the index was registered as present; only then is the file itself
    // read again.
    const CStr path = GetLibraryPathForKind(index);
    return !path.IsEmpty() && IsWindowsLibraryFile(CFileSpec(path));
}

CFileSelectorInfo& GetLibrarySelectorInfo(std::int32_t index)
{
    auto& libraries = Registry().libraries;
    // A known index yields the registry's own settings, so a change made through the reference,
    // its path included, affects later lookups.
    if (const auto it = libraries.find(index); it != libraries.end())
        return it->second.settings;
    // An unknown index gets one shared blank object. It is reset on each such call, so nothing
    // stored in it lasts.
    static CFileSelectorInfo empty;
    empty = CFileSelectorInfo();
    return empty;
}

CStr GetLibraryPathForKind(std::int32_t index)
{
    // HasLibrary must be asked first, because the map's operator[] would add an entry for an
    // unknown index.
    return HasLibrary(index) ? Registry().libraries[index].settings.GetPath().GetFullPath() : CStr();
}

std::int32_t LibraryIndexOfName(const CStr& baseName)
{
    // The map runs in index order, so the lowest index wins if two names match.
    for (const auto& [index, entry] : Registry().libraries)
        if (entry.settings.GetPath().GetBaseName().CompareNoCase(baseName) == 0)
            return index;
    return kNoLibraryIndex;
}

// Returns 0 on success and 1 when the file is not a readable library. The output is emptied first
// in both cases, and success with an empty list is possible when none of the folders exist.
int ListLibraryFolders(const CFileSpec& path, std::vector<CFileSpec>& folders)
{
    folders.clear();
    if (!HasLibraryExtension(path) || !path.FileExists())
        return 1;
    SLibraryContent content;
    CStr why;
    if (!ReadLibraryFile(path, content, why))
        return 1;
    SLibraryContent kept = content;
    kept.folders.clear();
    for (const CStr& folder : content.folders) {
        CFileSpec spec;
        spec.SetFolder(folder);
        if (!spec.FolderExists())
            continue;
        kept.folders.push_back(folder);
        folders.push_back(spec);
    }
    // Folders are only ever left out of the copy, so comparing the counts is enough: three listed
    // and two kept means a rewrite, three and three leaves the file untouched.
    if (kept.folders.size() != content.folders.size()) {
        // The default save folder moves to the first folder left when its
        // own folder went.
        kept.defaultSaveFolder = kept.HasFolder(content.defaultSaveFolder) ? content.defaultSaveFolder : CStr();
        // A failed rewrite is only logged, since the folders already collected are right without
        // it.
        if (!WriteLibraryFile(path, kept, why))
            CUserMessage::LogText(FormatFromResource(kTextLibraryNotSaved) % path.GetFullPath() % why);
    }
    return 0;
}

void PurgeLibraryFolders(const CFileSpec& path)
{
    // Only the rewriting side effect of the listing is wanted; the list itself is discarded.
    std::vector<CFileSpec> folders;
    ListLibraryFolders(path, folders);
}

void GetLibraryDefaultSaveFolder(CFileSpec& out, std::int32_t index)
{
    // Clearing first means that each early return leaves an empty path.
    out.Clear();
    const CFileSpec path(GetLibraryPathForKind(index));
    SLibraryContent content;
    CStr why;
    if (!HasLibrary(index) || !HasLibraryExtension(path) || !ReadLibraryFile(path, content, why))
        return;
    out.SetFolder(content.GetDefaultSaveFolder());
}

CStr GetLibrarySaveFolder(std::int32_t index)
{
    if (!HasWindowsLibrary(index))
        return CStr();
    // The listing must run before the save folder is read: it purges missing folders from the
    // file, which can move the save folder to another one.
    std::vector<CFileSpec> folders;
    ListLibraryFolders(CFileSpec(GetLibraryPathForKind(index)), folders);
    CFileSpec save;
    GetLibraryDefaultSaveFolder(save, index);
    // A library with a single existing folder gives an empty result, as does a save folder that
    // does not exist.
    return folders.size() > 1 && save.FolderExists() ? save.GetFolder() : CStr();
}

int ManageLibrary(ui::IWindow* owner, const CFileSpec& path)
{
    // The code 1 means that no dialog was shown; otherwise the dialog's own result is returned.
    if (!IsWindowsLibraryFile(path))
        return 1;
    CLibraryFoldersDlg dialog(owner, path);
    dialog.RunModal();
    return dialog.GetResult();
}

// ---------------------------------------------------------------- places

std::vector<SDialogPlace> GetPlacesEarlier()
{
    std::vector<SDialogPlace> places;
    // The kinds are added in this order, and a kind that has no folder, or shares one with an
    // earlier kind, adds no place.
    for (std::int32_t kind : {1, 7, 10})
        AddFolder(places, KindFolder(kind));
    return places;
}

namespace {

void AddLibraryFolders(std::vector<SDialogPlace>& places, std::int32_t index)
{
    if (!HasWindowsLibrary(index))
        return;
    std::vector<CFileSpec> folders;
    ListLibraryFolders(CFileSpec(GetLibraryPathForKind(index)), folders);
    for (const CFileSpec& folder : folders)
        AddFolder(places, folder.GetFolder());
}

} // namespace

// The order decides what the user sees first, because AddFolder drops repeats: the shown library's
// folders, the earlier places, the folders of the other libraries, then the program folder. The
// loop meets the shown library again, but its folders are already listed.
std::vector<SDialogPlace> GetPlacesLater(std::int32_t shownLibrary)
{
    std::vector<SDialogPlace> places;
    AddLibraryFolders(places, shownLibrary);
    for (const SDialogPlace& p : GetPlacesEarlier())
        AddFolder(places, p.folder);
    for (const auto& [index, entry] : Registry().libraries)
        AddLibraryFolders(places, index);
    AddFolder(places, ProgramFolder());
    // In secure-account mode the data root takes the place of the computer entry. That entry is
    // pushed directly and so does not pass the allowed-folder test in AddFolder.
    if (IsOptionKeySet(kSecureAccountSwitch))
        AddFolder(places, GetSecureDataRoot());
    else
        places.push_back(SDialogPlace{CStr(), true});
    return places;
}

void AddPlacesEarlier(void* dialog)
{
    SetSidebar(dialog, GetPlacesEarlier());
}

void AddPlacesLater(void* dialog, std::int32_t shownLibrary)
{
    // The places are computed once for this call, so folders added to a library later need another
    // call to appear in the sidebar.
    SetSidebar(dialog, GetPlacesLater(shownLibrary));
}
