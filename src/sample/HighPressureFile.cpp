/*
 * Reads a binary high-pressure file from a stream: a header, then the data sets one after another,
 * of which only the requested one is kept. Points come in blocks of four, and their temperatures
 * are converted to Kelvin on the way. Reads and skips share the stream's fail state, so a short
 * file shows up at the next check of the stream, not at each field. A separate function turns the
 * date and time texts into seconds.
 */
#include "sample/HighPressureFile.h"

#include "foundation/BinaryIO.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr double kCelsiusOffset = 273.15;
constexpr int kHeaderTailBytes = 238;
constexpr int kPointValues = 13;
constexpr int kExtraPointValues = 4;
constexpr int kDataSetHeaderBytes = 758;

bool Skip(std::istream& is, std::int64_t n)
{
    // A negative count of bytes left turns the length check off. The fail bit is set by hand
    // because ignore() running into the end sets only the end-of-file bit.
    const std::int64_t left = bin::BytesLeft(is);
    if (n < 0 || (left >= 0 && left < n)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    is.ignore(n);
    return static_cast<bool>(is);
}

CStr ReadText(std::istream& is, int width)
{
    CStr text;
    text.ReadLegacy(is, width);
    return text;
}

double Kelvin(double t)
{
    // Anything below 273.15 is taken as Celsius: 25 becomes 298.15, while 300 stays.
    return t < kCelsiusOffset ? t + kCelsiusOffset : t;
}

bool ReadPoint(std::istream& is, bool extended, SHighPressurePoint& point)
{
    point.code1 = bin::Read<std::int16_t>(is);
    point.code2 = bin::Read<std::int16_t>(is);
    const int n = kPointValues + (extended ? kExtraPointValues : 0);
    point.values.resize(static_cast<std::size_t>(n));
    for (double& v : point.values)
        v = bin::Read<double>(is);
    if (!is)
        return false;
    // The four manifold temperatures and the last temperature.
    for (const std::size_t i : {std::size_t{4}, std::size_t{5}, std::size_t{6}, std::size_t{7}})
        point.values[i] = Kelvin(point.values[i]);
    // The last value is index 12, or 16 in the extended layout.
    point.values.back() = Kelvin(point.values.back());
    return true;
}

} // namespace

// Clears the result, then fills it step by step. After a false return the fields read so far
// remain, so CVEXOSample can tell an old version from an unreadable file.
bool ReadHighPressureFile(std::istream& is, int dataSetIndex, SHighPressureFile& out)
{
    out = SHighPressureFile();
    (void)bin::Read<std::int16_t>(is);
    out.title = ReadText(is, 32);
    out.subtitle = ReadText(is, 32);
    const CStr versionText = ReadText(is, 10);
    const char16_t digit = versionText.IsEmpty() ? u'0' : versionText.GetAt(0);
    // Only the first character counts; anything but 1 to 9 gives version 0, which is refused
    // below.
    out.version = digit >= u'1' && digit <= u'9' ? digit - u'0' : 0;
    out.dateText = ReadText(is, 12);
    out.timeText = ReadText(is, 16);
    Skip(is, 4 * 2);
    out.headerValue = bin::Read<float>(is);
    Skip(is, 3 * 4 + kHeaderTailBytes);
    if (!is || out.version <= 4)
        return false;

    for (double& volume : out.manifoldVolumes) {
        (void)ReadText(is, 32);
        volume = bin::Read<float>(is);
    }
    const bool extended = out.version > 6;
    const int labels = extended ? 19 : 15;
    Skip(is, labels * 12 + labels * 8);
    const std::int16_t sets = bin::Read<std::int16_t>(is);
    out.dataSetCount = sets > 0 ? static_cast<std::uint16_t>(sets) : 1;
    if (!is || dataSetIndex < 0 || dataSetIndex >= out.dataSetCount)
        return false;

    // 108 bytes for 13 values, 140 for 17.
    const std::int64_t pointBytes = 4 + 8 * (kPointValues + (extended ? kExtraPointValues : 0));
    // Earlier sets must be read through, points included, because the position of a set follows
    // from the block counts before it.
    for (int set = 0; set <= dataSetIndex; ++set) {
        const bool kept = set == dataSetIndex;
        const std::int16_t t1 = bin::Read<std::int16_t>(is);
        Skip(is, 4 * 2 + 3 * 4 + 400 + 2 * 4);
        CStr gas = ReadText(is, 10);
        const CStr text = ReadText(is, 40);
        Skip(is, 1 + 1 + 204);
        const std::int16_t t2 = bin::Read<std::int16_t>(is);
        Skip(is, 3 * 2 + 4 + 2 * 2 + 2 * 16 + 4 + 2 * 4 + 12);
        const std::int32_t blocks = bin::Read<std::int32_t>(is);
        const std::int64_t left = bin::BytesLeft(is);
        // Checked before the loop so that a damaged count cannot start a huge read; two plain
        // blocks need 2 * 4 * 108 = 864 bytes. The cast keeps the product in 64 bits.
        if (!is || blocks < 0 || (left >= 0 && static_cast<std::int64_t>(blocks) * 4 * pointBytes > left))
            return false;
        if (kept) {
            out.temperature = t1 + kCelsiusOffset;
            out.secondTemperature = t2 + kCelsiusOffset;
            out.gasName = gas.Trim();
            out.dataSetText = text;
        }
        for (std::int32_t b = 0; b < blocks; ++b) {
            for (int p = 0; p < 4; ++p) {
                SHighPressurePoint point;
                if (!ReadPoint(is, extended, point))
                    return false;
                // The first point of the first block is the starting state.
                if (kept && !(b == 0 && p == 0))
                    out.points.push_back(std::move(point));
            }
        }
    }
    // The 758 bytes end before the block count. The sum is spelled out apart from the reads, so a
    // changed width above must be changed here too.
    static_assert(kDataSetHeaderBytes == 2 + 8 + 12 + 400 + 8 + 10 + 40 + 1 + 1 + 204 + 2 + 6 + 4 + 4 + 32 + 4 + 8 + 12);
    return static_cast<bool>(is);
}

// Expects month-day-year; a blank time means midnight. The result is read as local time, and a
// date that mktime cannot convert or that lies before 1970 gives 0.
std::int64_t HighPressureStartTime(const CStr& date, const CStr& time)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (date.IsBlank() || std::sscanf(date.ToUtf8().c_str(), "%d-%d-%d", &month, &day, &year) != 3)
        return 0;
    if (!time.IsBlank())
        std::sscanf(time.ToUtf8().c_str(), "%d:%d:%d", &hour, &minute, &second);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1; // the system decides daylight saving
    const std::time_t t = std::mktime(&tm);
    return t < 0 ? 0 : static_cast<std::int64_t>(t);
}
