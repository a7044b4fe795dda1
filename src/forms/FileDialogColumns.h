#pragma once
// The column layout of the file dialog's detail view, remembered between
// runs in section "FileSelector" of the settings file: "ColumnCount" (0 or
// absent: the default columns), then for each visible column i, in visual
// order, "ColumnUID<i>" (the column's format identifier, a GUID text with
// braces) and "ColumnPID<i>" (its property number). The layout has room for
// 20 columns; more are neither stored nor read.

#include "foundation/CStr.h"

#include <cstdint>
#include <string>
#include <vector>

struct SFileSelectParams;

struct SFileColumnKey {
    CStr formatId;
    std::int32_t propertyId = 0;
    bool operator==(const SFileColumnKey& o) const { return propertyId == o.propertyId && formatId == o.formatId; }
};

constexpr std::size_t kMaxFileColumns = 20;

// The program's own column keys (one format identifier, one number each).
SFileColumnKey FileColumnName();
SFileColumnKey FileColumnSize();
SFileColumnKey FileColumnType();
SFileColumnKey FileColumnDateModified();
SFileColumnKey FileColumnGroup();
SFileColumnKey FileColumnStatus();

// The dialog's extra columns, numbered as in its column table; a caller
// asks for them by number (CFileSelector::ShowExtraColumns). 34: what a text
// file says of itself in its first lines (a script's opening comment or
// docstring line); 35: the text encoding of its first bytes (the byte-order
// mark, else UTF-8 when valid, else Windows-1252, as the script import reads
// it). Each heading is its text (a format) filled with the caller's title.
constexpr std::int32_t kFileColumnDescription = 34;
constexpr std::int32_t kFileColumnEncoding = 35;
struct SFileExtraColumn {
    std::int32_t number = 0;
    int headingText = 0;
    CStr (*value)(const std::string& nativePath) = nullptr;
};
// The table's row of that number, or nullptr.
const SFileExtraColumn* FindFileExtraColumn(std::int32_t number);
SFileColumnKey FileColumnExtra(std::int32_t number);
// The two values of a text file's start (at most its first 4 KiB are read).
CStr FileTextDescription(const std::string& nativePath);
CStr FileTextEncoding(const std::string& nativePath);

// Name; the file group unless the type is 10; the status with the status
// field flag; the date modified.
std::vector<SFileColumnKey> DefaultFileColumns(const SFileSelectParams& params);
// The stored layout, or the default columns when none is stored.
std::vector<SFileColumnKey> LoadFileColumns(const SFileSelectParams& params);
// Stores the visible columns (at most 20); false when the settings file
// could not be written.
bool SaveFileColumns(const std::vector<SFileColumnKey>& columns);
