/*
 * Decodes single fields of an older sample file's head by byte offset. ReadOldSampleRecord loads
 * the bytes and passes them to ParseOldSampleRecord, which returns a record of full size even on
 * failure. The getters then take their field from those bytes on each call; nothing decoded is
 * kept.
 */
#include "sample/OldSampleRecord.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kListFlagAt = 197;
constexpr std::size_t kCountAt = 198;
constexpr std::size_t kValuesAt = 200;
constexpr std::size_t kAdsorptiveAt = 456;
constexpr std::size_t kSampleTextAt = 458;
constexpr std::size_t kSampleTextWidth = 40;

// Copied with memcpy because the bytes need not be aligned for T; comparing the remaining length
// avoids an overflow of offset plus size. A field that does not fit reads as zero.
template <typename T>
T At(const std::string& bytes, std::size_t offset)
{
    T value{};
    if (offset <= bytes.size() && bytes.size() - offset >= sizeof value)
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

double SOldSampleRecord::ValueMean() const
{
    if (At<std::uint8_t>(bytes, kListFlagAt) == 0)
        return 0.0;
    // 64 values of 4 bytes from 200 end at 456, where the adsorptive code starts, so a larger
    // stored count must not run on into it.
    const std::size_t n = std::min<std::size_t>(At<std::uint16_t>(bytes, kCountAt), kMaxValues);
    double sum = 0.0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float value = At<float>(bytes, kValuesAt + 4 * i);
        if (std::isfinite(value)) {
            sum += value;
            ++used;
        }
    }
    return used == 0 ? 0.0 : sum / static_cast<double>(used);
}

std::uint16_t SOldSampleRecord::AdsorptiveCode() const
{
    return At<std::uint16_t>(bytes, kAdsorptiveAt);
}

CStr SOldSampleRecord::SampleText() const
{
    if (bytes.size() <= kSampleTextAt)
        return CStr();
    std::string_view text(bytes.data() + kSampleTextAt, std::min(kSampleTextWidth, bytes.size() - kSampleTextAt));
    const std::size_t end = text.find('\0');
    return CStr::FromAnsi(end == std::string_view::npos ? text : text.substr(0, end));
}

CStr SOldSampleRecord::AdsorptiveNameForCode(std::uint16_t code)
{
    switch (code) {
    case 0:
        return u"N2"_s;
    case 1:
        return u"Kr"_s;
    default:
        return u"OTH"_s;
    }
}

SOldSampleRecord ParseOldSampleRecord(std::string_view bytes)
{
    SOldSampleRecord record;
    if (bytes.size() < SOldSampleRecord::kSize) {
        record.bytes.assign(SOldSampleRecord::kSize, '\0');
        // The other bytes stay zero, so the list flag is off and the text empty; Kind is what
        // marks the failure.
        record.bytes[0] = static_cast<char>(SOldSampleRecord::kUnreadable);
        return record;
    }
    record.bytes.assign(bytes.substr(0, SOldSampleRecord::kSize));
    return record;
}

SOldSampleRecord ReadOldSampleRecord(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(SOldSampleRecord::kSize, '\0');
    if (in)
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read sets the stream's fail state; the emptied buffer then makes the parser return
    // kind 127.
    bytes.resize(in ? bytes.size() : 0);
    return ParseOldSampleRecord(bytes);
}
