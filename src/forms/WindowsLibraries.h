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

// Records which indexes the application takes (once per process).
void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed);
bool IsLibraryPlatform();
bool IsWindowsLibraryFile(const CFileSpec& path);
bool AnyLibraryAvailable();
bool HasLibrary(std::int32_t index);
bool HasWindowsLibrary(std::int32_t index);
CStr GetLibraryPathForKind(std::int32_t index);
// The index whose library file has the base name; 11 when none.
std::int32_t LibraryIndexOfName(const CStr& baseName);
// The folders of a library file; 1 (not a library) here, the list left empty.
int ListLibraryFolders(const CFileSpec& path, std::vector<CFileSpec>& folders);
