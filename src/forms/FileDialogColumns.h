#pragma once
// The column layout of the file dialog's detail view, remembered between
// runs in section "FileSelector" of the settings file: "ColumnCount" (0 or
// absent: the default columns), then for each visible column i, in visual
// order, "ColumnUID<i>" (the column's format identifier, a GUID text with
// braces) and "ColumnPID<i>" (its property number). The layout has room for
// 20 columns; more are neither stored nor read.

#include "foundation/CStr.h"

#include <cstdint>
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

// Name; the file group unless the type is 10; the status with the status
// field flag; the date modified.
std::vector<SFileColumnKey> DefaultFileColumns(const SFileSelectParams& params);
// The stored layout, or the default columns when none is stored.
std::vector<SFileColumnKey> LoadFileColumns(const SFileSelectParams& params);
// Stores the visible columns (at most 20); false when the settings file
// could not be written.
bool SaveFileColumns(const std::vector<SFileColumnKey>& columns);
