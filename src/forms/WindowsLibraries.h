#pragma once
// Libraries of folders (one library file gathering every folder of a
// document kind) exist only on platforms with such a shell. This platform
// has none: every query answers "no library", so callers take their plain
// folders. The registry of library indexes is kept so that callers and the
// index rules stay the same.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

constexpr std::int32_t kNoLibraryIndex = 11;

// The library file name of an index 0..10 ("Sample Information.library-ms");
// empty for any other index.
CStr LibraryFileName(std::int32_t index);

// Registers every library index once per process (later calls do nothing):
// its library file in the library folder (directory kind 9) and whether it is
// taken (listed, or not listed, as takeListed says). A library is present
// only when taken and its file exists on a platform with libraries, so here
// none is; the registry still answers LibraryIndexOfName.
void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed);
bool IsLibraryPlatform();
bool IsWindowsLibraryFile(const CFileSpec& path);
bool AnyLibraryAvailable();
bool HasLibrary(std::int32_t index);
bool HasWindowsLibrary(std::int32_t index);
CStr GetLibraryPathForKind(std::int32_t index);
// The first registered index, in index order, whose library file has the
// base name (compared without regard to case); 11 when none matches or
// nothing is registered.
std::int32_t LibraryIndexOfName(const CStr& baseName);
// The folders of a library file; 1 (not a library) here, the list left empty.
int ListLibraryFolders(const CFileSpec& path, std::vector<CFileSpec>& folders);

// The places the file dialog lists beside its folders, in order. The
// dialog's own default places are not shown (as the platform dialog is told
// to hide its pinned places), so these are the whole list.
struct SDialogPlace {
    CStr folder;           // with a trailing '/'; empty for the computer
    bool computer = false; // the place that shows the whole file system
    bool operator==(const SDialogPlace&) const = default;
};

// Earlier places: the folder of directory kind 1 (sample files) on top, then
// the folders of directory kinds 7 and 10.
std::vector<SDialogPlace> GetPlacesEarlier();
// Later places: each present library's file, the program folder; then in
// secure-account mode the secure data folder, otherwise the computer (the
// favourites, libraries and network places have no counterpart here).
std::vector<SDialogPlace> GetPlacesLater();
// Both lists leave out a folder that does not exist, one named before, and
// in secure-account mode one outside the allowed folders.

// Sets the places as the sidebar of a toolkit file dialog (the QFileDialog
// that CFileSelector::CreateToolkitDialog makes).
void AddPlacesEarlier(void* dialog);
void AddPlacesLater(void* dialog);

