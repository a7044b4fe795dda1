// The dynamic-table templates: element store rules and their stored forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TDynamicTable.h"

namespace {

// Checks the dynamic tables first as stores in memory, then as streams of bytes. Two helpers carry
// the stream tests: one writes a table to a string and expects its length to equal GetSize(), the
// other reads such a string into a table. The stream tests compare those bytes with a literal or a
// size, or alter them before reading, so they pin the stored layout and the handling of damaged
// counts as well as the round trip.
std::string TableWritten(const CDataContainer& table)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(table.Write(os));
    EXPECT_EQ(os.str().size(), table.GetSize());
    return os.str();
}

bool ReadTableFrom(CDataContainer& table, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return table.Read(is);
}

TEST(TDynamicTable, StoreRules)
{
    TDynamicTableBase<double> table(-1.0);
    EXPECT_EQ(table.Resize(3), 3);
    EXPECT_EQ(table.GetAt(2), -1.0);
    table.GetAt(0) = 1.0;
    table.GetAt(1) = 2.0;
    // The table is 1, 2, -1 here. Two nines at index 1 make it 1, 9, 9, 2, -1, and the 7 then
    // lands at index 5.
    EXPECT_TRUE(table.Insert(1, 9.0, 2));
    EXPECT_TRUE(table.Insert(500, 7.0)); // past the end: appended
    EXPECT_EQ(std::vector<double>(table.begin(), table.end()), (std::vector<double>{1, 9, 9, 2, -1, 7}));

    // Six elements fill indexes 0 to 5, so 6 is the first index that is refused.
    EXPECT_FALSE(table.RemoveAt(6));
    EXPECT_TRUE(table.RemoveAt(1));
    EXPECT_EQ(table.Resize(2), 2);
    EXPECT_EQ(std::vector<double>(table.begin(), table.end()), (std::vector<double>{1, 9}));

    // Past the end: the spare, and a write there reaches neither table nor spare.
    table.GetAt(40) = 123.0;
    EXPECT_EQ(table.GetAt(40), -1.0);
    // Index 2 held the value 2 before the shrink, so getting -1 shows that dropped elements do not
    // show through the const access either.
    EXPECT_EQ(std::as_const(table).GetAt(2), -1.0);
    EXPECT_EQ(table.GetCount(), 2);

    TDynamicTableBase<double> other;
    other.Assign(table);
    EXPECT_EQ(other.GetCount(), 2);
    // Assign takes over the elements but not the default: the source has -1, while this table
    // keeps the 0 it was built with.
    EXPECT_EQ(other.GetDefault(), 0.0);
}

TEST(TDynamicTable, FixedSizeTableOnlyTakesItsOwnSize)
{
    TDynamicTableBase<short, 3> table(5);
    EXPECT_EQ(table.GetCount(), 3);
    // A refused size returns the count that stays in force, here 3, and 0 once the table is
    // cleared.
    EXPECT_EQ(table.Resize(7), 3);
    table.Clear();
    EXPECT_EQ(table.Resize(2), 0);
    EXPECT_EQ(table.Resize(3), 3);
    // Growing back from empty fills the elements with the default again.
    EXPECT_EQ(table.GetAt(2), 5);
}

TEST(TDynamicTable, PlainFormIsCountThenElements)
{
    TDynamicTable<std::int16_t> table;
    table.Append(0x0102);
    table.Append(-1);
    const std::string bytes = TableWritten(table);
    // A leading 1, the count in two bytes with the low byte first, then each element low byte
    // first. The length 7 must be given, since the literal contains a zero byte that would
    // otherwise end the string.
    EXPECT_EQ(bytes, std::string("\x01\x02\x00\x02\x01\xFF\xFF", 7));

    TDynamicTable<std::int16_t> read;
    ASSERT_TRUE(ReadTableFrom(read, bytes));
    EXPECT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(1), -1);

    // Quantity values are stored as their bare value.
    TDynamicTable<DBathTemp> temperatures;
    temperatures.Append(DBathTemp(87.3));
    const std::string stored = TableWritten(temperatures);
    EXPECT_EQ(stored.size(), 1u + 2 + 8);
    TDynamicTable<DBathTemp> temperaturesRead;
    ASSERT_TRUE(ReadTableFrom(temperaturesRead, stored));
    EXPECT_EQ(temperaturesRead.GetAt(0).GetValue(), 87.3);

    TDynamicTable<CStr> texts;
    texts.Append(u"ab"_s);
    TDynamicTable<CStr> textsRead;
    ASSERT_TRUE(ReadTableFrom(textsRead, TableWritten(texts)));
    EXPECT_EQ(textsRead.GetAt(0), u"ab"_s);
}

TEST(TDynamicTable, RecordWiseFormOfPoints)
{
    TDynamicTableDC<CKVPoint, 0, 1> table(CKVPoint(0, 0));
    table.Append(CKVPoint(1, 2));
    table.Append(CKVPoint(3, 4));
    const std::string bytes = TableWritten(table);
    // Two points were appended, yet three records of 18 bytes follow the 5 leading bytes, 59 in
    // all; the stored count is still 2.
    ASSERT_EQ(bytes.size(), 1u + 4 + 18 * 3);
    // The count takes four bytes in this form, against two in the plain form.
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x01\x02\x00\x00\x00", 5));

    TDynamicTableDC<CKVPoint, 0, 1> read;
    ASSERT_TRUE(ReadTableFrom(read, bytes));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(1), CKVPoint(3, 4));

    // A record cut inside the second point fails; the table is put back to
    // its defaults (every element to (0, 0)).
    TDynamicTableDC<CKVPoint, 0, 1> cut;
    EXPECT_FALSE(ReadTableFrom(cut, bytes.substr(0, bytes.size() - 4)));
    for (const CKVPoint& p : cut)
        EXPECT_EQ(p, CKVPoint(0, 0));
}

TEST(TDynamicTable, StoredCountIsCheckedBeforeAllocating)
{
    // 65535 points claimed by a record that holds one.
    TDynamicTableDC<CKVPoint, 0, 1> table;
    table.Append(CKVPoint(1, 1));
    std::string bytes = TableWritten(table);
    // These are the two low bytes of the four-byte count. The upper two stay 0, which gives
    // 0x0000FFFF = 65535.
    bytes[1] = '\xFF';
    bytes[2] = '\xFF';
    EXPECT_FALSE(ReadTableFrom(table, bytes));
    // At most one element may remain, so a table already grown to the claimed count would fail
    // here.
    EXPECT_LE(table.GetCount(), 1);
}

TEST(TDynamicTable, FixedSizeRecordWiseTableReadsItsOwnCount)
{
    // Stored with 2 elements; a table fixed at 3 keeps 3 and reads 3 records.
    TDynamicTableDC<CKVPoint, 0, 1> stored;
    for (int i = 0; i < 3; ++i)
        stored.Append(CKVPoint(i, i));
    std::string bytes = TableWritten(stored);
    // Only the low byte of the count changes, from 3 to 2; the records of all three points are
    // still in the bytes.
    bytes[1] = 2;

    TDynamicTableDC<CKVPoint, 3, 0> fixed;
    ASSERT_TRUE(ReadTableFrom(fixed, bytes));
    EXPECT_EQ(fixed.GetCount(), 3);
    // The third point lies beyond the stored count of 2, so its value shows that the fixed size
    // decides how many records are read.
    EXPECT_EQ(fixed.GetAt(2), CKVPoint(2, 2));
}

} // namespace
