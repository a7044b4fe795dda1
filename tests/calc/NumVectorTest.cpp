/*
 * Checks the stream form and the storage rules of the numeric vector, then resizing and assignment
 * of the matrix built on the same ideas. A vector is streamed as a four-byte element count
 * followed by its elements; one helper builds that count by hand, the other captures what Write
 * produces. The failure cases feed hand-made streams to Read and compare the target with its
 * former value. The storage tests reuse their objects from step to step, so an expected capacity
 * depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"

namespace {

std::string CountHeader(std::uint32_t count)
{
    std::string s(4, '\0');
    // Copies the count in the machine's own byte order, so the expected header matches only if
    // Write stores it the same way.
    std::memcpy(s.data(), &count, 4);
    return s;
}

template <typename T>
std::string Bytes(const CNumVector<T>& v)
{
    std::ostringstream os(std::ios::binary);
    v.Write(os);
    return os.str();
}

} // namespace

TEST(NumVector, BinaryFormRoundTripsByteExact)
{
    const CNumVector<double> d{1.5, -2.0, 3e300, 0.0};
    const std::string bytes = Bytes(d);
    ASSERT_EQ(bytes.size(), 4u + 4u * 8u);
    EXPECT_EQ(bytes.substr(0, 4), CountHeader(4));

    CNumVector<double> back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back, d);
    EXPECT_EQ(Bytes(back), bytes);

    const CNumVector<unsigned short> u{0, 1, 65535};
    const std::string ubytes = Bytes(u);
    ASSERT_EQ(ubytes.size(), 4u + 3u * 2u);
    CNumVector<unsigned short> uback;
    std::istringstream uis(ubytes, std::ios::binary);
    ASSERT_TRUE(uback.Read(uis));
    EXPECT_EQ(Bytes(uback), ubytes);

    // An empty vector is the count alone and reads back empty.
    CNumVector<double> filled{7.0};
    // The target starts with one element, so a Read that merely left it alone would fail the size
    // check.
    std::istringstream eis(Bytes(CNumVector<double>()), std::ios::binary);
    ASSERT_TRUE(filled.Read(eis));
    EXPECT_EQ(filled.GetSize(), 0u);
}

TEST(NumVector, CountLimitAndShortStreamFailWithoutChangingTheVector)
{
    const CNumVector<double> original{4.0, 5.0};
    struct {
        std::string bytes;
    } cases[] = {
        {CountHeader(10000001u) + std::string(64, '\0')}, // above the limit
        {CountHeader(0xFFFFFFFFu)},                        // absurd count
        {CountHeader(3) + std::string(16, '\0')},          // one element short
        {std::string(2, '\0')},                            // no count at all
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so a change made by one failed read cannot hide in
        // the next.
        CNumVector<double> v = original;
        std::istringstream is(c.bytes, std::ios::binary);
        v.Read(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(v, original);
    }
}

TEST(NumVector, CountAtTheLimitIsAccepted)
{
    // 10,000,000 two-byte elements: the largest vector a stream may hold.
    std::string bytes = CountHeader(10000000u);
    // Both bytes of an element are equal, so the expected 0x0101 holds in either byte order.
    bytes.append(static_cast<std::size_t>(10000000u) * 2u, '\x01');
    std::istringstream is(std::move(bytes), std::ios::binary);
    CNumVector<unsigned short> v;
    ASSERT_TRUE(v.Read(is));
    ASSERT_EQ(v.GetSize(), 10000000u);
    EXPECT_EQ(v[9999999], 0x0101);
}

TEST(NumVector, ResizeKeepsValuesAndAssignmentReusesCapacity)
{
    CNumVector<double> v{1.0, 2.0, 3.0};
    v.Resize(5);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[2], 3.0);
    v.Resize(2);
    EXPECT_EQ(v.GetSize(), 2u);
    // Shrinking to 2 keeps the array of 5 from the earlier growth.
    EXPECT_EQ(v.GetCapacity(), 5u);

    v = CNumVector<double>{9.0, 8.0, 7.0};
    // Copy assignment into a larger vector reuses its array.
    CNumVector<double> w(10);
    const double* wData = w.GetData();
    w = v;
    EXPECT_EQ(w.GetData(), wData);
    EXPECT_EQ(w, v);

    // Unlike a shorter non-empty source, an empty one releases the array.
    w = CNumVector<double>();
    EXPECT_EQ(w.GetSize(), 0u);
    EXPECT_EQ(w.GetCapacity(), 0u);
    EXPECT_EQ(w.GetData(), nullptr);
}

TEST(NumMatrix, ResizeAssignAndClear)
{
    CNumMatrix m(2, 3);
    // Each value encodes its position, so row 1, column 2 holds 10 * 1 + 2 = 12.
    for (std::uint32_t r = 0; r < 2; ++r)
        for (std::uint32_t c = 0; c < 3; ++c)
            m.At(r, c) = 10.0 * r + c;
    CNumMatrix copy;
    copy = m;
    ASSERT_EQ(copy.GetRowCount(), 2u);
    ASSERT_EQ(copy.GetColumnCount(), 3u);
    EXPECT_EQ(copy[1][2], 12.0);

    // Growing to four rows sets the row capacity that the later assignment must keep.
    m.Resize(4, 5);
    EXPECT_EQ(m.GetRowCount(), 4u);
    for (std::uint32_t r = 0; r < 4; ++r)
        EXPECT_EQ(m[r].GetSize(), 5u);

    // Assigning a smaller matrix keeps the larger row capacity.
    m = copy;
    EXPECT_EQ(m.GetRowCount(), 2u);
    EXPECT_EQ(m.GetRowCapacity(), 4u);
    EXPECT_EQ(m[0][1], 1.0);

    m.Clear();
    EXPECT_EQ(m.GetRowCount(), 0u);
    EXPECT_EQ(m.GetColumnCount(), 0u);
    EXPECT_EQ(m.GetRowCapacity(), 0u);
}
