/*
 * Decides which rows a file list shows for a chosen status, and compares two rows by a numbered
 * column whose sign gives the direction.
 */
#include "forms/FileListRules.h"

#include <cstdlib>

bool RowPassesStatusChoice(std::uint16_t status, std::int32_t choice, std::uint32_t mask,
                           const std::function<std::int32_t()>& statusOfFile)
{
    if (status != 128 && choice == 0)
        return true;
    if (status != 128 && static_cast<std::int32_t>(status) == choice)
        return true;
    // Reached by status 128 or an unequal choice. The bits decide: status 4 passes choice 6 (4 & 6
    // = 4). The file's own status is fetched only for masks from 256 up.
    std::uint32_t c = status;
    if (mask >= 256 && statusOfFile)
        c = static_cast<std::uint32_t>(statusOfFile());
    return (c & static_cast<std::uint32_t>(choice)) != 0;
}

int CompareFileRows(const SFileAttributeRow& a, const SFileAttributeRow& b, int k)
{
    bool less = false;
    switch (std::abs(k)) {
    case 1: less = CStr::LessThan(a.fileName, b.fileName); break;
    case 2: less = CStr::LessThan(a.description, b.description); break;
    case 3: less = a.lastWriteTime < b.lastWriteTime; break;
    case 4: less = a.status < b.status; break;
    case 5: less = CStr::LessThan(a.groupName, b.groupName); break;
    case 6: less = CStr::LessThan(a.sampleText, b.sampleText); break;
    default: break;
    }
    if (k > 0)
        return less ? 1 : 0;
    return less ? 0 : 1;
}
