// Feeds arbitrary bytes to the settings file reader ("porosa.INI",
// "credentials.INI"): no crash, no read outside the input. What was read
// reads back the same from the disk (a damaged file is renamed aside whole
// and what could be read of it written in its place), and a save writes
// every key back as it was read.
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& Folder()
{
    // In memory when the system offers it: every save flushes its file.
    static const std::string folder = [] {
        const std::string base = os::DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string name = base + "/porosa-fuzz-settings-XXXXXX";
        const char* made = ::mkdtemp(name.data());
        return made ? std::string(made) : base;
    }();
    return folder;
}

std::vector<std::pair<std::string, std::string>> Everything(const os::CIniFile& file)
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const std::string& section : file.GetSections())
        for (const std::string& key : file.GetKeys(section))
            all.emplace_back(section + "\n" + key, file.GetString(section, key));
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder() + "/fuzz.INI";
    const std::string aside = path + ".damaged";
    os::RemoveFile(path);
    os::RemoveFile(aside);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!os::WriteFileAtomic(path, bytes))
        return 0;
    os::CIniFile file(path);
    std::string kept;
    const bool setAside = os::ReadWholeFile(aside, kept);
    if (setAside && kept != bytes)
        std::abort(); // the damaged file must be kept whole
    // What was read (and, for a damaged file, written in its place) reads back
    // the same from the disk.
    auto first = Everything(file);
    if (!first.empty() || !setAside) {
        const os::CIniFile again(path);
        if (Everything(again) != first)
            std::abort();
    }
    // A save writes every key back as it was read, beside the new one. The
    // new key goes into a section of its own at the end: a section the file
    // already has, even an empty one, would take it in its own place.
    const std::string extra = std::string(1, '\x01') + "fuzz";
    bool taken = false;
    for (const std::string& section : file.GetSections())
        taken = taken ||
                (section.size() == extra.size() &&
                 std::equal(section.begin(), section.end(), extra.begin(), [](char a, char b) {
                     return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                 }));
    if (!taken && file.WriteString(extra, "k", "v")) {
        first.emplace_back(extra + "\nk", "v");
        const os::CIniFile saved(path);
        if (Everything(saved) != first)
            std::abort();
    }
    os::RemoveFile(path);
    os::RemoveFile(aside);
    return 0;
}
