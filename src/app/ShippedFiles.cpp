/*
 * Serves the compiled-in file table as a list, by path lookup, or written out under a data root,
 * passing over entries with an empty path.
 */
#include "app/ShippedFiles.h"

#include "platform/os/Files.h"

namespace {
#include "app/ShippedFileTable.inc"
} // namespace

std::vector<SShippedFile> GetShippedFiles()
{
    std::vector<SShippedFile> files;
    for (const SShippedFile& file : kShippedFileTable)
        if (!file.path.empty())
            files.push_back(file);
    return files;
}

bool FindShippedFile(std::string_view path, std::string_view& bytes)
{
    for (const SShippedFile& file : kShippedFileTable)
        if (!file.path.empty() && file.path == path) {
            bytes = file.bytes;
            return true;
        }
    return false;
}

std::vector<std::string> PlaceShippedFiles(const std::string& root)
{
    std::vector<std::string> failed;
    if (root.empty())
        return failed;
    for (const SShippedFile& file : GetShippedFiles()) {
        const std::string target = root + "/" + std::string(file.path);
        if (os::FileExists(target))
            continue;
        std::string error;
        // The "/" joined in above guarantees a match: "/d/param/N2.FPI" gives the folder
        // "/d/param".
        const std::size_t slash = target.find_last_of('/');
        // A failed folder skips the write, so error keeps the folder's cause; the loop then goes
        // on with the next file.
        if (!os::CreateDirectories(target.substr(0, slash), &error) ||
            !os::WriteFileAtomic(target, std::string(file.bytes), &error))
            failed.push_back(target + ": " + error);
    }
    return failed;
}
