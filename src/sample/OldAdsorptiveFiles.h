#pragma once
// The two adsorptive data files that samples of the previous program version
// refer to, "..\GASDAT.DAT" (the gas data of the analysis, 532 bytes) and
// "..\GASDATM.DAT" (ten parameter sets, 496 bytes). They are resolved against
// the folder of the imported file (OldAdsorptiveFilePath) and read as bytes,
// unchanged. A missing, short or unreadable file leaves the record at its
// defaults (its fromFile false); nothing is reported.
//
// Both records are little-endian; texts are UTF-16 padded with zeros
// (name 32 bytes, abbreviation 8 bytes); numbers are 32-bit floats.
// Reading a record also renames the "Other" entry of its old-format
// adsorptive name table after the record's own adsorptive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

namespace oldgas {

inline constexpr std::size_t kGasDataSize = 532;
inline constexpr std::size_t kParameterSize = 496;
inline constexpr std::size_t kNameBytes = 32;
inline constexpr std::size_t kAbbreviationBytes = 8;
inline constexpr std::size_t kParameterEntries = 10;
inline constexpr std::size_t kParameterEntryBytes = 44;

// The bytes of one record and the name, abbreviation and floats both kinds
// keep at the same places.
template <std::size_t Size>
struct SOldRecordBytes {
    std::array<std::uint8_t, Size> bytes{};
    // Whether the bytes are the file's (false: the defaults).
    bool fromFile = false;
    CStr GetName() const;
    CStr GetAbbreviation() const;
    // The float at a byte offset (0 past the end).
    float GetFloat(std::size_t offset) const;
};

struct SGasDataRecord : SOldRecordBytes<kGasDataSize> {};

struct SParameterRecord : SOldRecordBytes<kParameterSize> {
    // Value v (0 to 6) of entry e (0 to 9).
    float GetValue(std::size_t entry, std::size_t value) const;
};

void SetGasDataDefaults(SGasDataRecord& record);
void SetParameterDefaults(SParameterRecord& record);

// Fills the record from the file; the defaults unless all 532 bytes are read.
SGasDataRecord& ReadGasDataRecord(SGasDataRecord& record, const CFileSpec& path);
// Fills the record from the file; the defaults unless the header and all ten
// entries are read.
SParameterRecord& ReadParameterRecord(SParameterRecord& record, const CFileSpec& path);

// "..\GASDAT.DAT" or "..\GASDATM.DAT" (or any relative name) against the
// folder of the imported file.
CFileSpec OldAdsorptiveFilePath(const CFileSpec& importedFile, const CStr& relativeName);

// One entry of an old-format adsorptive name table (name at most 40
// characters, abbreviation at most 5).
struct SOldAdsorptiveName {
    CStr name;
    CStr abbreviation;
};
// The process-wide tables of the gas data and parameter records (user-
// interface thread only). Each holds an entry named "Other".
std::vector<SOldAdsorptiveName>& GasDataNameTable();
std::vector<SOldAdsorptiveName>& ParameterNameTable();
// The position of the "Other" entry in both tables.
inline constexpr std::size_t kOtherEntry = 3;

} // namespace oldgas
