#pragma once
// Rules of the file-list form of the file dialog: which rows the status
// choice shows, and the order of the rows when a column is sorted.

#include "datafiles/CAttributeCache.h"

#include <cstdint>
#include <functional>

// Whether a row of the status s is listed for the status choice (0: all).
// Rows of status 128 are never listed while all statuses are chosen. With a
// mask of 256 or more the status is taken from the file's group and stored
// status (statusOfFile) instead.
bool RowPassesStatusChoice(std::uint16_t status, std::int32_t choice, std::uint32_t mask,
                           const std::function<std::int32_t()>& statusOfFile = nullptr);

// The row comparison of the file list (list-view convention). k is the
// column number plus 1 (negative for the other direction): 1 file name,
// 2 description, 3 last-write time, 4 status, 5 group name, 6 sample text.
// Returns 1 when k > 0 and the first row is less than the second, or when
// k <= 0 and it is not less; otherwise 0.
int CompareFileRows(const SFileAttributeRow& first, const SFileAttributeRow& second, int k);
