// The point type's stored record and coordinate access.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "foundation/CKVPoint.h"

namespace {

// Copies the double as it lies in memory, so the expected record holds the coordinates in the
// machine's own byte order.
std::string DoubleBytes(double value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Builds the expected record by hand: the version as two bytes, low byte first, then x and y. That
// is 2 + 8 + 8 = 18 bytes.
std::string Record(std::uint16_t version, double x, double y)
{
    std::string bytes;
    bytes.push_back(static_cast<char>(version & 0xFF));
    bytes.push_back(static_cast<char>(version >> 8));
    return bytes + DoubleBytes(x) + DoubleBytes(y);
}

TEST(CKVPoint, RecordIsVersionTwoThenCoordinates)
{
    const CKVPoint point(1, 2);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(point.Write(os));
    EXPECT_EQ(os.str(), Record(2, 1.0, 2.0));
    EXPECT_EQ(os.str().size(), point.GetSize());
}

// The point starts at (11, 12), so a failed read has to show a real reset to (0, 0) and not just
// untouched values. The cut at 10 bytes leaves the version and a complete x, which must still be
// thrown away; the cut at 17 lacks only the last byte.
TEST(CKVPoint, ReadingAcceptsAnyVersionAndResetsOnShortRecord)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        CKVPoint expected;
    };
    const Case cases[] = {
        {"version 2", Record(2, -3.5, 1e-300), true, CKVPoint(-3.5, 1e-300)},
        {"version 5 reads like 2", Record(5, 4, 5), true, CKVPoint(4, 5)},
        {"version 0", Record(0, 6, 7), true, CKVPoint(6, 7)},
        {"cut after 10 bytes", Record(2, 8, 9).substr(0, 10), false, CKVPoint(0, 0)},
        {"cut after 17 bytes", Record(2, 8, 9).substr(0, 17), false, CKVPoint(0, 0)},
        {"empty", std::string(), false, CKVPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKVPoint point(11, 12);
        std::istringstream is(c.bytes, std::ios::binary);
        EXPECT_EQ(point.Read(is), c.ok);
        EXPECT_EQ(point, c.expected);
    }
}

TEST(CKVPoint, CoordinatesAndDifference)
{
    CKVPoint point(10, 20);
    // Even indexes give x and odd ones y, below zero too: -1 gives y and -2 gives x.
    const struct {
        int index;
        double expected;
    } cases[] = {{0, 10}, {1, 20}, {2, 10}, {3, 20}, {-1, 20}, {-2, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(point.GetCoord(c.index), c.expected) << c.index;

    // GetCoord returns a reference here, so assigning through the odd index 3 changes y itself.
    point.GetCoord(3) = 21;
    EXPECT_EQ(point.y, 21);
    // The argument is subtracted from the object: (3 - 1, 4 - 1).
    EXPECT_EQ(CKVPoint(3, 4).Difference(CKVPoint(1, 1)), CKVPoint(2, 3));
    EXPECT_EQ(CKVPoint().CopyValues(point), point);
}

} // namespace
