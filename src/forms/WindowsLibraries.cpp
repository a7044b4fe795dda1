#include "forms/WindowsLibraries.h"

namespace {
bool g_registered = false;
std::vector<std::int32_t> g_taken;
}

void RegisterLibraries(const std::vector<std::int32_t>& indexes, bool takeListed)
{
    if (g_registered)
        return;
    g_registered = true;
    for (std::int32_t i = 0; i < kNoLibraryIndex; ++i) {
        bool listed = false;
        for (std::int32_t x : indexes)
            listed = listed || x == i;
        if (listed == takeListed)
            g_taken.push_back(i);
    }
}

bool IsLibraryPlatform() { return false; }
bool IsWindowsLibraryFile(const CFileSpec&) { return false; }
bool AnyLibraryAvailable() { return false; }
// A library is present only when its file exists, which needs the platform.
bool HasLibrary(std::int32_t) { return false; }
bool HasWindowsLibrary(std::int32_t) { return false; }
CStr GetLibraryPathForKind(std::int32_t) { return CStr(); }
std::int32_t LibraryIndexOfName(const CStr&) { return kNoLibraryIndex; }

int ListLibraryFolders(const CFileSpec&, std::vector<CFileSpec>& folders)
{
    folders.clear();
    return 1;
}
