#pragma once
// Libraries of folders: one library file per document kind (sample
// information, methods, adsorptive properties, ...) in the library folder
// (directory kind 9, "Libraries" in the data root) gathers every folder that
// holds that kind of document and names the folder new ones are saved in.
// The program makes each library at start when it is missing, holding the
// kind's own folder; the library manager (File > Library Manager) adds and
// removes folders and chooses the default save folder. The file dialogs
// offer a library's folders among their places and its save dialogs start
// in the default save folder.
//
// A library file is UTF-8 text that a user may also edit by hand:
//
//     [Library]
//     Folder=/home/lab/porosa/data/
//     Folder=/mnt/share/samples/
//     DefaultSaveFolder=/home/lab/porosa/data/
//
// Blank lines and lines beginning with ';' or '#' are skipped. A file that
// does not read this way is damaged: it is no library (the kind keeps its
// own folder), is named once in a notice at start and is never overwritten
// by the program.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

class CFileSelectorInfo;
namespace ui {
class IWindow;
}

constexpr std::int32_t kNoLibraryIndex = 11;

// The library file name of an index 0..10 ("Sample Information.library-ms");
// empty for any other index.
CStr LibraryFileName(std::int32_t index);

// What a library file holds: its folders in order (full paths ending with
// '/') and the default save folder (one of them; empty: the first).
struct SLibraryContent {
    std::vector<CStr> folders;
    CStr defaultSaveFolder;
    // The default save folder when it is listed, else the first folder.
    CStr GetDefaultSaveFolder() const;
    bool HasFolder(const CStr& folder) const;
    bool operator==(const SLibraryContent&) const = default;
};

// Reads a library file; false with the reason (for the user) when it cannot
// be read or is damaged. A file longer than kMaxLibraryFileBytes is not
// read; at start it is set aside ("<name>.damaged") with a notice.
constexpr std::int64_t kMaxLibraryFileBytes = std::int64_t{1} << 20;
bool ReadLibraryFile(const CFileSpec& path, SLibraryContent& content, CStr& why);
// Replaces a library file through a temporary file; false with the reason.
bool WriteLibraryFile(const CFileSpec& path, const SLibraryContent& content, CStr& why);

// Makes the library of each listed index that has no file yet (create set),
// holding the folder of its kind; the library folder is made when missing.
// An existing file, damaged or not, is left as it is.
void SetUpLibraries(const std::vector<std::int32_t>& indexes, bool create);

// Registers the library indexes whose file in the library folder reads as
// a library (later calls for the same library folder do nothing; a program
// started again on another data root registers anew), each with whether it
// is taken (listed, or not listed, as takeListed says): a taken library is
// present, and its missing folders are dropped. Damaged files of
// taken libraries are named in one notice. Library paths then list all
// their folders wherever a folder is listed (the file manager).
void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed);
bool IsLibraryPlatform();
// The path has the extension ".library-ms" (any case), exists and reads as
// a library.
bool IsWindowsLibraryFile(const CFileSpec& path);
// Some registered library's file exists (the library manager has work).
bool AnyLibraryAvailable();
bool HasLibrary(std::int32_t index);
bool HasWindowsLibrary(std::int32_t index);
bool LibraryFileExists(std::int32_t index);
// The registered library's settings (a copy of the library folder's whose
// path is the library file); an empty settings object without an entry.
CFileSelectorInfo& GetLibrarySelectorInfo(std::int32_t index);
CStr GetLibraryPathForKind(std::int32_t index);
// The first registered index, in index order, whose library file has the
// base name (compared without regard to case); 11 when none matches or
// nothing is registered.
std::int32_t LibraryIndexOfName(const CStr& baseName);
// The existing folders of a library, in order; a folder that no longer
// exists is dropped from the library file. 1 when the path is no library,
// else 0.
int ListLibraryFolders(const CFileSpec& path, std::vector<CFileSpec>& folders);
void PurgeLibraryFolders(const CFileSpec& path);
// The default save folder of a present library (as a path's folder); an
// empty path otherwise.
void GetLibraryDefaultSaveFolder(CFileSpec& out, std::int32_t index);
// Where a new document of a library's kind goes: the default save folder of
// a present library that gathers more than one existing folder (it exists);
// empty otherwise, when the kind's own folder stays the place.
CStr GetLibrarySaveFolder(std::int32_t index);
// The library's folders and default save folder in a dialog over the owner
// (the management dialog); 1 when the path is no library, 2 when the
// changes could not be saved (the user was told), else 0.
int ManageLibrary(ui::IWindow* owner, const CFileSpec& path);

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
// Later places: the folders of the library the dialog shows (its index, 11
// for none), the earlier places, the folders of the other present
// libraries, the program folder; then in secure-account mode the secure
// data folder, otherwise the computer (the favourites, libraries and
// network places have no counterpart here).
std::vector<SDialogPlace> GetPlacesLater(std::int32_t shownLibrary = kNoLibraryIndex);
// Both lists leave out a folder that does not exist, one named before, and
// in secure-account mode one outside the allowed folders.

// Sets the places as the sidebar of a toolkit file dialog (the QFileDialog
// that CFileSelector::CreateToolkitDialog makes).
void AddPlacesEarlier(void* dialog);
void AddPlacesLater(void* dialog, std::int32_t shownLibrary = kNoLibraryIndex);
