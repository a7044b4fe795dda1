/*
 * Loads two kinds of fixed-size gas records from old files and supplies built-in values when a
 * file cannot fill a record. A record stays a block of raw bytes, and texts and floats are decoded
 * from their offsets on request. Reading a record also renames the "other" entry of the matching
 * name table. Those two tables live as long as the program, so the entry shows the record read
 * last, even if that one holds defaults.
 */
#include "sample/OldAdsorptiveFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace oldgas {

namespace {

void PutFloat(std::uint8_t* bytes, std::size_t offset, float value)
{
    // Copying bytes avoids any alignment demand on the offset. Nothing is checked here, so the
    // caller must keep all four bytes inside the record.
    std::memcpy(bytes + offset, &value, sizeof value);
}

float GetFloatAt(const std::uint8_t* bytes, std::size_t size, std::size_t offset)
{
    float value = 0;
    // An offset too near the end yields 0 instead of reading past the record.
    if (offset + sizeof value <= size)
        std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Bounded copy of a text into a zero-padded UTF-16 field: at most one
// character less than the field holds.
void PutText(std::uint8_t* bytes, std::size_t offset, std::size_t fieldBytes, const CStr& text)
{
    // Clearing the whole field first supplies the closing zero and removes remains of a longer
    // text.
    std::memset(bytes + offset, 0, fieldBytes);
    // A field of 10 bytes takes at most 4 characters. The subtraction is unsigned, so a field
    // needs at least 2 bytes.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), fieldBytes / 2 - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text.GetAt(static_cast<int>(i));
        bytes[offset + 2 * i] = static_cast<std::uint8_t>(c & 0xFF);
        bytes[offset + 2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
}

// The characters of a field up to the first zero.
CStr GetText(const std::uint8_t* bytes, std::size_t offset, std::size_t fieldBytes)
{
    std::u16string text;
    // Stops at the end of the field even when no zero is found, so a completely filled field is
    // still read correctly.
    for (std::size_t i = 0; i + 1 < fieldBytes; i += 2) {
        const auto c = static_cast<char16_t>(bytes[offset + i] | (bytes[offset + i + 1] << 8));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return CStr(text);
}

void PutGroup(std::uint8_t* bytes, std::size_t offset, float a, float b, float c, float d)
{
    PutFloat(bytes, offset, a);
    PutFloat(bytes, offset + 4, b);
    PutFloat(bytes, offset + 8, c);
    PutFloat(bytes, offset + 12, d);
}

// Reads up to n bytes from the start of the file; the count read.
std::size_t ReadStart(const CFileSpec& path, std::uint8_t* bytes, std::size_t n)
{
    std::ifstream in(path.NativePath(), std::ios::binary);
    if (!in)
        return 0;
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(n));
    // A short file sets the fail state but not bad, and its byte count is still returned. Callers
    // compare that count with the full record size; a longer file passes, as only its start is
    // read.
    return in.bad() ? 0 : static_cast<std::size_t>(in.gcount());
}

void RenameOther(std::vector<SOldAdsorptiveName>& table, const CStr& name, const CStr& abbreviation)
{
    // The tables are handed out by reference and can be changed elsewhere, so the entry may be
    // missing.
    if (table.size() <= kOtherEntry)
        return;
    table[kOtherEntry].name = name.Left(40);
    table[kOtherEntry].abbreviation = abbreviation.Left(5);
}

std::vector<SOldAdsorptiveName> InitialTable()
{
    // RenameOther finds the last entry through kOtherEntry, so a change of order here must be
    // matched there.
    return {{u"Nitrogen"_s, u"N2"_s}, {u"Krypton"_s, u"Kr"_s}, {u"Argon"_s, u"Ar"_s}, {u"Other"_s, u"OTH"_s}};
}

} // namespace

template <std::size_t Size>
CStr SOldRecordBytes<Size>::GetName() const
{
    return GetText(bytes.data(), 0, kNameBytes);
}
template <std::size_t Size>
CStr SOldRecordBytes<Size>::GetAbbreviation() const
{
    return GetText(bytes.data(), kNameBytes, kAbbreviationBytes);
}
template <std::size_t Size>
float SOldRecordBytes<Size>::GetFloat(std::size_t offset) const
{
    return GetFloatAt(bytes.data(), bytes.size(), offset);
}
// The member templates are defined in this source file, so other files can link only to the sizes
// instantiated here. A new record size needs its own line.
template struct SOldRecordBytes<kGasDataSize>;
template struct SOldRecordBytes<kParameterSize>;
float SParameterRecord::GetValue(std::size_t entry, std::size_t value) const
{
    if (entry >= kParameterEntries || value >= 7)
        return 0;
    // The same offset formula as in SetParameterDefaults: entry 0, value 2 lies at 56 + 8 = 64.
    // The check above matters because a value index of 7 or more could run into the next entry
    // without leaving the record.
    return GetFloat(56 + entry * kParameterEntryBytes + value * 4);
}

void SetGasDataDefaults(SGasDataRecord& record)
{
    std::uint8_t* b = record.bytes.data();
    // Bytes that no line below sets stay zero.
    record.bytes.fill(0);
    record.fromFile = false;
    PutText(b, 0, kNameBytes, u"OTHER"_s);
    PutText(b, kNameBytes, kAbbreviationBytes, u"OTH"_s);
    PutFloat(b, 40, 0.0015468f);
    PutFloat(b, 44, 0.001558f);
    PutFloat(b, 48, 9.53f);
    // The groups of four floats follow each other without gaps, 16 bytes apart, from 52 on. The 25
    // groups of the loop start at 132 and the last one ends at 532, which the record size has to
    // cover.
    PutGroup(b, 52, 0.162f, 6.6e-5f, 1.0f, 0.0f);
    PutGroup(b, 68, 0.162f, 6.6e-5f, 1.0f, 0.0f);
    PutGroup(b, 84, 0.138f, 0.000114f, 1.3633f, -3.744f);
    PutGroup(b, 100, 0.136f, 6.3e-5f, 1.25f, -3.242f);
    PutGroup(b, 116, 0.21f, 3e-5f, 1.919f, -11.82f);
    for (std::size_t i = 0; i < 25; ++i)
        PutGroup(b, 132 + 16 * i, 0.162f, 6.6e-5f, 1.0f, 0.0f);
}

void SetParameterDefaults(SParameterRecord& record)
{
    std::uint8_t* b = record.bytes.data();
    record.bytes.fill(0);
    record.fromFile = false;
    PutText(b, 0, kNameBytes, u"OTHER"_s);
    PutText(b, kNameBytes, kAbbreviationBytes, u"OTH"_s);
    for (std::size_t e = 0; e < kParameterEntries; ++e) {
        // The values for all entries but 2 and 3, which replace the whole set.
        float values[7] = {6.6e-5f, 0.142f, 0.00128f, 2.95f, 2.53f, 3.145f, 3.625f};
        if (e == 2) {
            const float v[7] = {6.6e-5f, 0.17f, 0.00181589f, 3.23f, 2.77f, 3.145f, 3.604f};
            std::copy(v, v + 7, values);
        } else if (e == 3) {
            const float v[7] = {6.6e-5f, 0.162f, 0.001546f, 3.0f, 2.574f, 3.145f, 3.86f};
            std::copy(v, v + 7, values);
        }
        for (std::size_t v = 0; v < 7; ++v)
            PutFloat(b, 56 + e * kParameterEntryBytes + v * 4, values[v]);
    }
}

SGasDataRecord& ReadGasDataRecord(SGasDataRecord& record, const CFileSpec& path)
{
    // Reading goes into a separate record, so a file that is too short never leaves half its bytes
    // in the caller's. The flag is set beforehand and travels along with the copy.
    SGasDataRecord read;
    read.fromFile = true;
    if (ReadStart(path, read.bytes.data(), kGasDataSize) == kGasDataSize)
        record = read;
    else
        SetGasDataDefaults(record);
    // Runs after defaults too, and the entry then reads "OTHER" and "OTH". The cuts to 16 and 4
    // are tighter than those in RenameOther and decide the length.
    RenameOther(GasDataNameTable(), record.GetName().Left(16), record.GetAbbreviation().Left(4));
    return record;
}

SParameterRecord& ReadParameterRecord(SParameterRecord& record, const CFileSpec& path)
{
    // Defaults go in first and are replaced only by a complete record, which ends the same way as
    // ReadGasDataRecord.
    SetParameterDefaults(record);
    SParameterRecord read;
    read.fromFile = true;
    if (ReadStart(path, read.bytes.data(), kParameterSize) == kParameterSize)
        record = read;
    RenameOther(ParameterNameTable(), record.GetName().Left(16), record.GetAbbreviation().Left(4));
    return record;
}

CFileSpec OldAdsorptiveFilePath(const CFileSpec& importedFile, const CStr& relativeName)
{
    CFileSpec path(relativeName);
    path.ResolveRelative(importedFile);
    return path;
}

std::vector<SOldAdsorptiveName>& GasDataNameTable()
{
    // Built on the first call and shared by all later ones, so a rename through the reference is
    // seen by every user of the table. The parameter table is a separate copy.
    static std::vector<SOldAdsorptiveName> table = InitialTable();
    return table;
}

std::vector<SOldAdsorptiveName>& ParameterNameTable()
{
    static std::vector<SOldAdsorptiveName> table = InitialTable();
    return table;
}

} // namespace oldgas
