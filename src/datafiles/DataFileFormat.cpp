/*
 * Converts the file header and the segment headers between structs and their byte images, and
 * judges whether header bytes are acceptable. The file header passes through a 32-byte array in
 * both directions, while a segment header goes to the stream field by field. Reading checks
 * nothing but the stream, so a caller must test a file header with IsValidFileHeader, and compare
 * a segment header's id and length itself.
 */
#include "datafiles/DataFileFormat.h"

#include "foundation/BinaryIO.h"
#include "platform/os/Clock.h"

#include <cstring>
#include <limits>

namespace datafile {

namespace {

constexpr char kMagic[12] = "^vZUL##&&FS";
constexpr char kOldMagic[12] = "C++ IS GOOD";

// Compares the magic field as a zero-terminated text of at most 12 bytes.
bool MagicIs(const char* field, const char* magic)
{
    // Both magics are 11 characters plus the terminating zero, so the limit of 12 includes the
    // zero: a longer text that merely begins with a magic does not match.
    return std::strncmp(field, magic, 12) == 0;
}

} // namespace

bool IsContentError(int error)
{
    switch (error) {
    case kErrNotInFile:
    case kErrSeek:
    case kErrSegmentHeader:
    case kErrBadHeader:
    case kErrLengthMismatch: return true;
    // kErrCopySegments also ends here, so a failed copy does not count as bad content.
    default: return false;
    }
}

std::int32_t ClampTime(std::int64_t seconds)
{
    // Without the clamp the cast would wrap: 2147483648 would turn negative instead of staying at
    // 2147483647.
    if (seconds < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (seconds > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

SFileHeader::SFileHeader()
{
    std::memcpy(magic.data(), kMagic, 12);
    version = {'0', '2'};
    minorVersion = {'0', '0'};
    created = saved = ClampTime(os::GetClock().NowUnix());
}

std::array<char, kFileHeaderSize> SFileHeader::ToBytes() const
{
    // The fields fill the array exactly: 12 + 2 + 2 + 4 * 4 = 32 bytes. Integers are copied in
    // host byte order, so the little-endian layout needs a little-endian host.
    std::array<char, kFileHeaderSize> b{};
    std::memcpy(b.data(), magic.data(), 12);
    std::memcpy(b.data() + 12, version.data(), 2);
    std::memcpy(b.data() + 14, minorVersion.data(), 2);
    std::memcpy(b.data() + 16, &created, 4);
    std::memcpy(b.data() + 20, &saved, 4);
    std::memcpy(b.data() + 24, &directoryOffset, 4);
    std::memcpy(b.data() + 28, &directoryLength, 4);
    return b;
}

SFileHeader SFileHeader::FromBytes(const char* b)
{
    SFileHeader h;
    std::memcpy(h.magic.data(), b, 12);
    std::memcpy(h.version.data(), b + 12, 2);
    std::memcpy(h.minorVersion.data(), b + 14, 2);
    std::memcpy(&h.created, b + 16, 4);
    std::memcpy(&h.saved, b + 20, 4);
    std::memcpy(&h.directoryOffset, b + 24, 4);
    std::memcpy(&h.directoryLength, b + 28, 4);
    return h;
}

bool SFileHeader::Read(std::istream& is)
{
    std::array<char, kFileHeaderSize> b{};
    // A short read returns before the assignment and leaves this header as it was.
    if (!bin::ReadBytes(is, b.data(), b.size()))
        return false;
    *this = FromBytes(b.data());
    return true;
}

bool SFileHeader::Write(std::ostream& os) const
{
    const auto b = ToBytes();
    return static_cast<bool>(bin::WriteBytes(os, b.data(), b.size()));
}

bool IsValidFileHeader(const char* b)
{
    if (!MagicIs(b, kMagic) && !MagicIs(b, kOldMagic))
        return false;
    const bool versionOk = b[12] == '0' && (b[13] == '2' || b[13] == '1');
    const bool minorOk = b[14] == '0' && b[15] == '0';
    return versionOk && minorOk;
}

bool IsValidFileHeader(const SFileHeader& header)
{
    return IsValidFileHeader(header.ToBytes().data());
}

void SSegmentHeader::Set(std::uint16_t newId, std::uint32_t newLength)
{
    std::memcpy(tag.data(), newId == kFreeId ? "FREE  " : "SUBSET", 6);
    idText.fill(0);
    // At most five digits fit before the terminating zero.
    char digits[8] = {};
    // Digits come out lowest first and are then reversed: 2000 is gathered as 0, 0, 0, 2. The do
    // loop gives id 0 the text "0".
    int n = 0;
    std::uint32_t v = newId;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 5);
    for (int i = 0; i < n; ++i)
        idText[static_cast<std::size_t>(i)] = digits[n - 1 - i];
    id = newId;
    length = newLength;
}

bool SSegmentHeader::Write(std::ostream& os) const
{
    // Separate writes give 6 + 6 + 2 + 4 = 18 bytes; the struct in memory may hold padding before
    // the length. A failed stream stays failed, so one test at the end covers all four.
    bin::WriteBytes(os, tag.data(), 6);
    bin::WriteBytes(os, idText.data(), 6);
    bin::Write(os, id);
    bin::Write(os, length);
    return static_cast<bool>(os);
}

bool SSegmentHeader::Read(std::istream& is)
{
    bin::ReadBytes(is, tag.data(), 6);
    bin::ReadBytes(is, idText.data(), 6);
    id = bin::Read<std::uint16_t>(is);
    length = bin::Read<std::uint32_t>(is);
    return static_cast<bool>(is);
}

} // namespace datafile
