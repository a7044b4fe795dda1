#pragma once
// The streamed segment of a section: the conditions' script and the report
// options' report list each live in a segment of the sample's file (from
// 3100 on), written as the record's stored form (version byte and body) and
// rewritten into a new segment at every save.

#include <cstdint>

class CBaseKVI;
class CDataContainer;
class CSubsetFile;

namespace scrsegment {
// Segments of script-test sections are taken from 2000 + 1100 on.
constexpr std::uint16_t kStartIndex = 1100;

// Reads the record from the segment of that id; false when it does not
// open or the record cannot be read.
bool ReadRecord(CSubsetFile& file, CBaseKVI* owner, std::uint16_t id, CDataContainer& record);
// Writes the record into a new segment; its id (0 when it failed).
std::uint16_t WriteRecord(CSubsetFile& file, CBaseKVI* owner, const CDataContainer& record);
} // namespace scrsegment
