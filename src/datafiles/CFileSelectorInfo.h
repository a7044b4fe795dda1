#pragma once
// CFileSelectorInfo: what the file dialog remembers for one folder role (a
// directory kind of the file subsystem): the folder the user was last in,
// the status chosen in the status list, and the file list's sort column and
// direction. The settings live in a section of the settings file (keys
// "Status", "SortColumn", "SortAscending" and "Directory"); a folder change
// is written at once, the other values with the next folder change or the
// save at exit.
//
// Beside it: the folder rules. The start folder of every role lies below the
// data root (DataRootFolder); in secure-account mode (option switch 8) only
// folders inside the program's data root or the secure account's data folder
// are allowed, and a remembered folder that is missing or outside falls back
// to the data root plus the role's sub-folder, or to the data root itself.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>

class CFileSelectorInfo {
public:
    CFileSelectorInfo() = default;
    // The path gets the sub-folder as its folder and the pattern as its file
    // name; sort column and direction start at 0.
    CFileSelectorInfo(const CStr& section, const CStr& subFolder, const CStr& pattern, std::int32_t status,
                      std::int32_t textNumber);
    CFileSelectorInfo(const CFileSelectorInfo& other) = default;
    CFileSelectorInfo& operator=(const CFileSelectorInfo& other) = default;
    virtual ~CFileSelectorInfo() = default;

    // Reads the section: status and sort settings, then the folder ("Directory",
    // default: data root plus sub-folder), which is checked by
    // EnsureSelectorFolder and then stored with SetFolder (writing the section back).
    void LoadSettings();
    // The same for the roles whose "Status" and "Directory" come from the
    // program's own settings file (this system keeps one settings file, so
    // both loaders read the same file).
    void LoadSettingsFromProgramFile();
    // Writes "Status", "SortColumn", "SortAscending" (unsigned decimal) and
    // "Directory" (the path's folder). Nothing for settings without a section.
    void SaveSettings() const;

    // Remembers a folder and saves the section; nothing for the empty
    // settings or when the path is a library file.
    void SetFolder(const CStr& folder);
    // The path's text when it is a library file, else empty.
    CStr GetLibraryPath() const;
    // The path's text when it is a library file, else the path's folder.
    CStr GetBrowseFolder() const;
    // Takes the text as the path when it names a library file; else nothing.
    void SetLibraryPath(const CStr& text);

    const CStr& GetSection() const { return m_section; }
    const CFileSpec& GetPath() const { return m_path; }
    CFileSpec& GetPath() { return m_path; }
    CStr GetFolder() const { return m_path.GetFolder(); }
    CStr GetPattern() const { return m_path.GetFileName(); }
    const CStr& GetSubFolder() const { return m_subFolder; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }
    std::int32_t GetTextNumber() const { return m_textNumber; }
    std::int32_t GetSortColumn() const { return m_sortColumn; }
    void SetSortColumn(std::int32_t column) { m_sortColumn = column; }
    std::int32_t GetSortAscending() const { return m_sortAscending; }
    void SetSortAscending(std::int32_t ascending) { m_sortAscending = ascending; }

    // Equal section, path, status and text number (how the empty settings
    // are recognised).
    bool IsSameAs(const CFileSelectorInfo& other) const;

private:
    void Load(bool fromProgramFile);

    CStr m_section;
    CFileSpec m_path;
    std::int32_t m_status = 0;
    std::int32_t m_textNumber = 0;
    std::int32_t m_sortColumn = 0;
    std::int32_t m_sortAscending = 0;
    CStr m_subFolder;
};

// The settings given for a kind without a description: no section, no
// sub-folder, pattern "*.*", text 1944.
const CFileSelectorInfo& EmptySelectorInfo();

// The root below which every role's default folder lies, ending in '/': in
// secure-account mode the secure account's data folder, else the data root.
CStr DataRootFolder();
// The data root ("the program folder" of every file kept beside the
// program), ending in '/'.
CStr ProgramFolder();
// A folder as the settings keep it: relative to the data root ("data/",
// "./" for the root itself) when it lies within it, so that a copied data
// root names its own folders; any other folder as it stands.
CStr FolderForSettings(const CStr& folder);
// A folder the settings kept, made whole: a relative one against the data
// root; an absolute one inside another data root of this program (a
// folder above it holds a settings file of this program: the settings of a
// copied root, written before folders were kept relative) becomes the same
// folder of this data root; any other as it stands.
CStr FolderFromSettings(const CStr& stored);
// True outside secure-account mode; inside it, true when the path lies
// within the data root or the secure account's data folder, compared on
// whole path components after resolving "." and ".." and links.
bool IsInsideAllowedRoots(const CFileSpec& path);
// True when the path's folder lies within the data root or the secure
// account's data folder (whole components, links resolved), whatever the
// mode: the folders the program keeps files of its own in.
bool IsInProgramFolder(const CFileSpec& path);
// Keeps the path's folder when it exists and is allowed; otherwise shows the
// message of the text number (1566 for 0) with the folder and moves the
// path to the data root plus the sub-folder, or the data root when that
// folder does not exist either. True when the folder was kept.
bool EnsureSelectorFolder(CFileSpec& path, std::int32_t textNumber, const CStr& subFolder);

// The secure account's data folder; the application shell sets it at start
// in secure-account mode (empty otherwise).
void SetSecureDataRoot(const CStr& folder);
const CStr& GetSecureDataRoot();

// Whether a path is a library file (a file naming several folders). The
// default test: an existing file with the extension ".library-ms"; the
// window layer may install its own.
using LibraryFileTest = bool (*)(const CFileSpec& path);
void SetSelectorLibraryTest(LibraryFileTest test);
bool IsSelectorLibraryFile(const CFileSpec& path);
// The path a file list goes through for a browse folder (the text
// GetBrowseFolder gives): a library file as it stands, so that every folder
// it gathers is listed; a plain folder with the pattern as its file name.
CFileSpec BrowseListingPath(const CStr& browseFolder, const CStr& pattern);
