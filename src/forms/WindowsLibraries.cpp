#include "forms/WindowsLibraries.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"

#include <map>

#include <QFileDialog>
#include <QList>
#include <QUrl>

namespace {

constexpr std::int32_t kLibraryFolderKind = 9;

// Library file names by index.
constexpr const char16_t* kLibraryNames[kNoLibraryIndex] = {
    u"Adsorptive Properties.library-ms", u"Analysis Conditions.library-ms", u"Degas Conditions.library-ms",
    u"Methods.library-ms",               u"Report Options.library-ms",      u"Sample Information.library-ms",
    u"Penetrometer.library-ms",          u"Material Properties.library-ms", u"Sample Tube.library-ms",
    u"SPC Reports.library-ms",           u"Sample Cup Properties.library-ms",
};

struct SLibraryEntry {
    CFileSpec path;       // the library file
    bool present = false; // taken, and its file exists on a library platform
};

bool g_registered = false;
std::map<std::int32_t, SLibraryEntry> g_libraries;

CStr WithSlash(CStr folder)
{
    if (!folder.IsEmpty() && folder.Right(1) != u"/"_s)
        folder += u"/";
    return folder;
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
    for (const SDialogPlace& p : places)
        if (!p.computer && CFileSpec(p.folder).IsSamePathAs(CFileSpec(folder)))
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

void SetSidebar(void* dialog, const std::vector<SDialogPlace>& places)
{
    auto* dlg = static_cast<QFileDialog*>(dialog);
    if (!dlg)
        return;
    QList<QUrl> urls;
    for (const SDialogPlace& p : places) {
        if (p.computer) {
            urls << QUrl(QStringLiteral("file:"));
        } else {
            // A folder ends with '/'; a library place is its library file.
            const CFileSpec path(p.folder);
            const std::string native = p.folder.Right(1) == u"/"_s ? path.NativeFolder() : path.GetNarrowPath();
            urls << QUrl::fromLocalFile(QString::fromStdString(native));
        }
    }
    dlg->setSidebarUrls(urls);
}

} // namespace

CStr LibraryFileName(std::int32_t index)
{
    return index >= 0 && index < kNoLibraryIndex ? CStr(kLibraryNames[index]) : CStr();
}

void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed)
{
    if (g_registered)
        return;
    g_registered = true;
    CFileSpec folder;
    if (CStr libraryFolder = KindFolder(kLibraryFolderKind); !libraryFolder.IsEmpty())
        folder.SetFolder(WithSlash(libraryFolder));
    else
        folder.SetFolder(ProgramFolder() + u"Libraries/"_s);
    for (std::int32_t i = 0; i < kNoLibraryIndex; ++i) {
        bool listed = false;
        for (std::int32_t x : indexes)
            listed = listed || x == i;
        SLibraryEntry entry;
        entry.path = folder;
        entry.path.SetFileName(LibraryFileName(i));
        // Libraries exist only on platforms that have them.
        entry.present = listed == takeListed && IsLibraryPlatform() && entry.path.FileExists();
        g_libraries.emplace(i, entry);
    }
}

bool IsLibraryPlatform() { return false; }
bool IsWindowsLibraryFile(const CFileSpec&) { return false; }
bool AnyLibraryAvailable() { return false; }

bool HasLibrary(std::int32_t index)
{
    const auto it = g_libraries.find(index);
    return index != kNoLibraryIndex && it != g_libraries.end() && it->second.present;
}

bool HasWindowsLibrary(std::int32_t index)
{
    return IsLibraryPlatform() && HasLibrary(index) && g_libraries[index].path.FileExists();
}

CStr GetLibraryPathForKind(std::int32_t index)
{
    return HasLibrary(index) ? g_libraries[index].path.GetFullPath() : CStr();
}

std::int32_t LibraryIndexOfName(const CStr& baseName)
{
    for (const auto& [index, entry] : g_libraries)
        if (entry.path.GetBaseName().CompareNoCase(baseName) == 0)
            return index;
    return kNoLibraryIndex;
}

int ListLibraryFolders(const CFileSpec&, std::vector<CFileSpec>& folders)
{
    folders.clear();
    return 1;
}

std::vector<SDialogPlace> GetPlacesEarlier()
{
    std::vector<SDialogPlace> places;
    for (std::int32_t kind : {1, 7, 10})
        AddFolder(places, KindFolder(kind));
    return places;
}

std::vector<SDialogPlace> GetPlacesLater()
{
    std::vector<SDialogPlace> places;
    for (const auto& [index, entry] : g_libraries)
        if (HasWindowsLibrary(index))
            places.push_back(SDialogPlace{entry.path.GetFullPath(), false});
    AddFolder(places, ProgramFolder());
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

void AddPlacesLater(void* dialog)
{
    SetSidebar(dialog, GetPlacesLater());
}
