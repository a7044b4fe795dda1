#pragma once
// File kinds and directory kinds.
//
// A file kind is a row of the static file-type table: a file pattern (such
// as "*.SMP"), the number of its description text and, for the documents
// kept in a library, a library number (0 to 10; 11 none). A directory kind
// is one of 21 folder roles (samples, methods, scripts, reports...), each
// with a default sub-folder below the data root, a file pattern and a
// settings section in which the file dialog keeps its state for that role.

#include "foundation/CStr.h"

#include <cstdint>
#include <map>
#include <vector>

struct SFileTypeEntry {
    std::int32_t kind = 0;
    CStr pattern;
    std::int32_t textNumber = -1;    // description text; -1 for none
    std::int32_t libraryNumber = 11; // 11: kept in no library
};

// One folder role.
struct SDirectoryKindRow {
    std::int32_t kind = 0;
    std::int32_t textNumber = 0; // message shown when the role's folder is missing
    CStr pattern;
    CStr subFolder;
    CStr section;
};

// The lookups over the file-type table (no state of its own).
class CFileTypeData {
public:
    static constexpr std::int32_t kNoLibrary = 11;
    static constexpr std::int32_t kNoDirectoryKind = 0;

    // The 64 entries in table order.
    static const std::vector<SFileTypeEntry>& GetTable();
    // The first entry whose pattern has the same extension (without regard
    // to case); the first entry (kind 0) when none has.
    static const SFileTypeEntry& FindFileTypeDataByPattern(const CStr& pattern);
    // The first entry with the library number; the first entry when none has
    // (so 11, "no library", also gives the first entry).
    static const SFileTypeEntry& FindFileTypeData(std::int32_t libraryNumber);
    // The first entry of a file kind; the first entry when the kind has no row.
    static const SFileTypeEntry& FindFileTypeDataByKind(std::int32_t kind);
    // The directory kind a file kind belongs to; kNoDirectoryKind for none.
    static std::int32_t GetDirectoryKindOfFileKind(std::int32_t fileKind);
    // The 21 folder roles, keyed by directory kind.
    static const std::map<std::int32_t, SDirectoryKindRow>& GetDirectoryKindRows();
};

// Free forms of the table lookups.
inline const SFileTypeEntry& FindFileTypeDataByPattern(const CStr& pattern)
{
    return CFileTypeData::FindFileTypeDataByPattern(pattern);
}
inline const SFileTypeEntry& FindFileTypeData(std::int32_t libraryNumber)
{
    return CFileTypeData::FindFileTypeData(libraryNumber);
}

// Names of the environment variables the account start reads, by number.
const std::map<std::int32_t, CStr>& GetEnvironmentVariableNames();
