/*
 * Checks how pressure rows and the tables that hold them are written, read back, expanded into
 * target lists and shown in reports. The format tests build byte strings by hand, so their
 * expected values depend on the exact field order, while the round trips start from WriteOut.
 * Report selections exist in two forms, as bits by position in a table's report list and as a list
 * of report ids, and several tests move between the two. TargetTable and Expand lead from range
 * rows to flat targets. The mass-spec and listing tests change shared program state and put it
 * back as their last steps.
 */
#include "conditions/CPressureTable.h"

#include "Bytes.h"
#include "datafiles/ReportRows.h"
#include "foundation/CUnitCategory.h"
#include "foundation/MeasuredDigits.h"
#include "foundation/UnitCategories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

TEST(PressureDataTest, WritesTaggedVersionFiveWithItsIds)
{
    CPressureData row(120.0, 0.15, 3.5, 4.0, 42);
    row.rangeStart = 0.05;
    row.increment = 0.01;
    row.doseIncrement = 2.0;
    row.interval = 7;
    row.SetMarked(true);
    for (std::uint16_t id : {103, 105, 106})
        row.UpdateReportId(id, true);

    const std::string bytes = WriteOut(row);
    // The 72 bytes are 1 for the tag, 8 for the NaN marker, 2 for the version, 24 for three
    // doubles, 2 for the minutes, 2 for the id count, 6 for three ids, 1 for the mark, 24 for the
    // range start and both increments, and 2 for the interval.
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(row.GetSize(), 72u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xE0);
    // Little-endian bytes of a quiet NaN. The explicit length is needed because the literal begins
    // with zero bytes, where a plain C string would end.
    EXPECT_EQ(bytes.substr(1, 8), std::string("\0\0\0\0\0\0\xF8\x7F", 8));

    CPressureData back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    // The constructor puts its fourth argument, 4.0, in slot 2 and its third, 3.5, in slot 4. Slot
    // 4 is not among the written doubles, so 3.5 does not come back.
    EXPECT_EQ(back.ValueAt(0), 120.0);
    EXPECT_EQ(back.ValueAt(1), 0.15);
    EXPECT_EQ(back.ValueAt(2), 4.0);
    EXPECT_EQ(back.ValueAt(3), 0.0); // derived again by the collected data
    EXPECT_EQ(back.ValueAt(4), 0.0);
    EXPECT_EQ(back.GetMinutes(), 42);
    EXPECT_TRUE(back.IsMarked());
    ASSERT_EQ(back.GetReportIdCount(), 3);
    EXPECT_EQ(back.GetReportId(2), 106);
    EXPECT_EQ(back.rangeStart, 0.05);
    EXPECT_EQ(back.increment.GetValue(), 0.01);
    EXPECT_EQ(back.doseIncrement.GetValue(), 2.0);
    EXPECT_EQ(back.interval.GetValue(), 7);
}

TEST(PressureDataTest, SelectionWordHasThirtyOneBits)
{
    CPressureData row;
    // The usable bits are 0 to 30. Setting everything leaves bit 31 clear, and setting bit 31
    // alone leaves the word at 0 instead of wrapping round to another bit.
    row.SetAllFlags(true);
    EXPECT_FALSE(row.TestFlag(31));
    EXPECT_TRUE(row.TestFlag(30));
    row.SetAllFlags(false);
    row.SetFlag(31, true);
    EXPECT_EQ(row.GetSelectionWord(), 0u);
    // Both indexes lie past the value slots and must give the same element, so a bad index does
    // not reach into memory behind the row.
    EXPECT_EQ(&row.ValueAt(10), &row.ValueAt(57));

    for (std::uint16_t id = 1; id <= 32; ++id)
        row.UpdateReportId(id, true);
    EXPECT_EQ(row.GetReportIdCount(), 31); // the 32nd id is ignored
    // Removal closes the gap: id 2 moves from position 1 to position 0. Removing an id that is not
    // stored, such as 99, changes nothing.
    row.UpdateReportId(1, false);
    EXPECT_EQ(row.GetReportIdCount(), 30);
    EXPECT_EQ(row.GetReportId(0), 2);
    row.UpdateReportId(99, false);
    EXPECT_EQ(row.GetReportIdCount(), 30);
}

TEST(PressureDataTest, ReportBitsFollowTheTablesReportList)
{
    // A set bit: the report at that position leaves the point out.
    CPressureData row;
    row.UpdateReportId(105, true);
    row.UpdateReportId(999, true); // a report not in the current list stays
    // Id 105 stands second in the given list, so it becomes bit 1. Id 999 has no position there
    // and sets no bit, but it stays in the row's ids.
    row.FlagsFromReportIds({103, 105, 107});
    EXPECT_FALSE(row.TestFlag(0));
    EXPECT_TRUE(row.TestFlag(1));
    row.SetFlag(1, false);
    row.SetFlag(2, true);
    // Going back, the cleared bit 1 drops 105 and the new bit 2 adds 107 at the end. The ids go
    // from 105, 999 to 999, 107.
    row.FlagsToReportIds({103, 105, 107});
    ASSERT_EQ(row.GetReportIdCount(), 2);
    EXPECT_EQ(row.GetReportId(0), 999);
    EXPECT_EQ(row.GetReportId(1), 107);
}

TEST(PressureDataTest, ReadsOlderForms)
{
    // One byte form with the values it must yield. A field that the form does not carry is
    // expected at the row's default, which is 0 for the increment and 5 for the interval.
    struct Case {
        const char* name;
        std::string bytes;
        double v0;
        double increment;
        std::uint16_t interval;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The forms differ in how they start: 0xE0, a NaN and a version; 0xE0 directly followed by the
    // number 1; or no tag at all. The untagged form also counts its ids in one byte, where these
    // tagged ones use two.
    const Case cases[] = {
        // Version 2: a skipped byte after the minutes, no target fields.
        {"tagged v2",
         Bytes().U8(0xE0).F64(nan).U16(2).F64(1.5).F64(0.5).F64(2.0).U16(3).U8(0).U16(1).U16(103).U8(1).Str(), 1.5,
         0.0, 5},
        // Version 1 with plausible values.
        {"tagged v1", Bytes().U8(0xE0).U16(1).F64(0.0).F64(0.5).F64(12.0).U16(3).U8(0).U16(0).U8(0).Str(), 0.0, 0.0,
         5},
        {"untagged", Bytes().F64(7.0).F64(0.5).F64(1.0).U16(9).U8(1).U8(0).U16(104).Str(), 7.0, 0.0, 5},
        {"tagged v3", Bytes().U8(0xE0).F64(nan).U16(3).F64(2.0).F64(0.1).F64(0.0).U16(0).U8(0).U16(0).U8(0)
                          .F64(0.05).F64(1.0).U16(8).Str(),
         2.0, 0.05, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPressureData row;
        ASSERT_TRUE(ReadFrom(row, c.bytes));
        EXPECT_EQ(row.ValueAt(0), c.v0);
        EXPECT_EQ(row.increment.GetValue(), c.increment);
        EXPECT_EQ(row.interval.GetValue(), c.interval);
        // None of these forms stores a range start, so it has to stay 0 even for version 3, which
        // already brings an increment and an interval.
        EXPECT_EQ(row.rangeStart, 0.0);
    }
}

TEST(PressureDataTest, ImplausibleVersionOneBodyReadsAsUntagged)
{
    // 0xE0 01 00 then a value of 1e-30: not a first tagged form, so the
    // bytes are an untagged body from the first byte.
    const std::string bytes = Bytes().U8(0xE0).U16(1).F64(1e-30).F64(0.5).F64(0.0).U16(3).U8(0).U16(0).U8(0).Str();
    CPressureData row;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(row.Read(is));
    // The expected pressure is the first eight bytes taken as one double: E0 01 00 and then the
    // five low bytes of 1e-30.
    double first = 0.0;
    std::memcpy(&first, bytes.data(), 8);
    EXPECT_EQ(row.ValueAt(0), first);
    // An untagged body has 24 bytes of doubles, 2 of minutes, 1 for the id count and 1 more, then
    // 2 per id. Here the count falls on byte 26, the last byte of the 0.0, so it is 0 and reading
    // stops at 28 of the 33 bytes.
    EXPECT_EQ(is.tellg(), std::streampos(28 + 2 * row.GetReportIdCount()));
}

TEST(PressureDataTest, RefusesMoreThanThirtyOneIds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Bytes b;
    // The count of 32 is one above the limit. The 32 ids and the fields after them are all
    // present, so the refusal has to come from the count and not from a stream that ends early.
    b.U8(0xE0).F64(nan).U16(5).F64(1).F64(0.1).F64(0).U16(0).U16(32);
    for (int i = 0; i < 32; ++i)
        b.U16(100);
    b.U8(0).F64(0).F64(0).F64(0).U16(5);
    CPressureData row;
    EXPECT_FALSE(ReadFrom(row, b.Str()));
    // A refused body must not leave some of its ids behind in the row.
    EXPECT_EQ(row.GetReportIdCount(), 0);
    EXPECT_FALSE(ReadFrom(row, Bytes().F64(1).F64(0.1).F64(0).U16(0).U8(40).U8(0).Str()));
}

// A row copied into another table's row takes the values but keeps the
// destination's assignment word; a new copy starts from index 0, flag 1.
TEST(PressureDataTest, CopiesKeepTheDestinationsAssignmentWord)
{
    CPressureData source(120.0, 0.15, 3.5, 4.0, 42);
    EXPECT_EQ(source.ValueAt(3), 120.0); // corrected pressure starts as the measured one
    EXPECT_EQ(source.ValueAt(4), 3.5);
    EXPECT_EQ(source.ValueAt(2), 4.0);
    EXPECT_EQ(source.interval.GetValue(), 5);
    // Index 3 and flag 0 differ from what a new copy starts with, 0 and 1, so the checks on the
    // copy would notice if the word were taken over.
    source.SetAssignmentIndex(3);
    source.SetAssignmentFlag(0);
    source.UpdateReportId(104, true);
    source.SetFlag(3, true);
    source.rangeStart = 0.02;

    const CPressureData copy(source);
    EXPECT_EQ(copy.GetAssignmentIndex(), 0);
    EXPECT_EQ(copy.GetAssignmentFlag(), 1);
    EXPECT_EQ(copy.ValueAtConst(4), 3.5);

    CPressureData destination;
    destination.SetAssignmentIndex(7);
    destination.SetAssignmentFlag(2);
    destination = source;
    EXPECT_EQ(destination.GetAssignmentIndex(), 7);
    EXPECT_EQ(destination.GetAssignmentFlag(), 2);
    EXPECT_EQ(destination.GetMinutes(), 42);
    EXPECT_EQ(destination.GetReportIdCount(), 1);
    EXPECT_TRUE(destination.TestFlag(3));
    EXPECT_EQ(destination.rangeStart, 0.02);

    // The assignment index names the selection bit the row reports.
    EXPECT_FALSE(destination.IsAssigned());
    // The assignment brought bit 3 from the source, but index 7 looks at bit 7, which is still
    // clear until this call.
    destination.SetFlag(7, true);
    EXPECT_TRUE(destination.IsAssigned());
    destination.SetDefaults();
    EXPECT_EQ(destination.GetAssignmentIndex(), 7) << "the defaults leave the assignment word";
    EXPECT_EQ(destination.GetAssignmentFlag(), 2);
    EXPECT_FALSE(destination.IsAssigned());
    destination.SetAllFlags(true);
    destination.SetAssignmentIndex(31);
    EXPECT_FALSE(destination.IsAssigned()) << "no bit past position 30";
}

TEST(PressureDataTest, ReadsLaterAndUntidyTaggedForms)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::string bytes;
        double v0, rangeStart, increment;
        std::uint16_t interval;
        // How many bytes ReadBody must take. Rows stand back to back in a table with no length
        // between them, so one byte too many or too few would shift everything that follows.
        std::size_t consumed;
    };
    // Version 4 drops the skipped byte but has no range start yet.
    const std::string v4 =
        Bytes().U8(0xE0).F64(nan).U16(4).F64(2.0).F64(0.1).F64(0.0).U16(0).U16(0).U8(0).F64(0.05).F64(1.0).U16(8).Str();
    // A later version is read as version 5.
    Bytes later;
    later.U8(0xE0).F64(nan).U16(9).F64(3.0).F64(0.2).F64(0.0).U16(0).U16(0).U8(0);
    later.F64(0.01).F64(0.02).F64(1.0).U16(6);
    const std::string v9 = later.Str();
    // A marker that is no NaN: not a tagged form, and 00 00 is no version 1
    // either, so the bytes are an untagged body from the first one.
    const std::string notNan = Bytes().U8(0xE0).F64(1.0).U16(5).F64(4.0).F64(0.0).F64(0.0).U16(0).Str();
    double untaggedFirst = 0.0;
    std::memcpy(&untaggedFirst, notNan.data(), 8);
    // The version 4 body is 58 bytes long and the version 9 body 66. The difference is the 8-byte
    // range start, which comes right before the increment.
    const Case cases[] = {
        {"tagged v4", v4, 2.0, 0.0, 0.05, 8, v4.size()},
        {"tagged v9", v9, 3.0, 0.01, 0.02, 6, v9.size()},
        {"marker not a NaN", notNan, untaggedFirst, 0.0, 0.0, 5, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPressureData row;
        std::istringstream is(c.bytes, std::ios::binary);
        ASSERT_TRUE(row.ReadBody(is));
        EXPECT_EQ(row.ValueAt(0), c.v0);
        EXPECT_EQ(row.rangeStart, c.rangeStart);
        EXPECT_EQ(row.increment.GetValue(), c.increment);
        EXPECT_EQ(row.interval.GetValue(), c.interval);
        EXPECT_EQ(is.tellg(), std::streampos(static_cast<std::streamoff>(c.consumed)));
    }

    // The point blocks of older tables carry one more byte: the mark.
    CPressureData marked;
    // The mark inside the version 4 body is 0, so a marked row can only come from the byte
    // appended here.
    std::istringstream withMark(v4 + std::string(1, '\x01'), std::ios::binary);
    ASSERT_TRUE(marked.ReadBodyWithMark(withMark));
    EXPECT_TRUE(marked.IsMarked());
    EXPECT_EQ(marked.increment.GetValue(), 0.05);
}

namespace {

// Builds a table from pairs of range end and increment; every row gets dose increment 1.5 and
// interval 9. Pass at least one pair, because the start is written to row 0 and an index past the
// end gives the table's default row.
CPressureTable TargetTable(std::initializer_list<std::pair<double, double>> rows, double start = 0.0)
{
    CPressureTable table;
    for (const auto& [end, increment] : rows) {
        CPressureData row;
        row.ValueAt(1) = end;
        row.increment = increment;
        row.doseIncrement = 1.5;
        row.interval = 9;
        table.Append(row);
    }
    table.GetAt(0).rangeStart = start;
    return table;
}

struct TableTargets {
    std::vector<double> absolute, relative, dose, interval;
    std::uint16_t count = 0;
};

// Gathers the output of ExpandTargets: four lists with one entry per target, plus a count that
// covers the first rise and not the whole list.
TableTargets Expand(const CPressureTable& table)
{
    TableTargets t;
    table.ExpandTargets(t.absolute, t.relative, t.dose, t.interval, t.count);
    return t;
}

} // namespace

TEST(PressureTableTest, ExpandsRangesIntoTargets)
{
    // From 0.05 to 0.3 in steps of 0.05 gives 0.05, 0.1, 0.15, 0.2, 0.25 and 0.3, with both ends
    // included. The absolute target is 1000 times the relative one here, hence 300.
    const TableTargets t = Expand(TargetTable({{0.3, 0.05}}, 0.05));
    ASSERT_EQ(t.relative.size(), 6u);
    EXPECT_EQ(t.count, 6);
    EXPECT_DOUBLE_EQ(t.relative[1], 0.1);
    EXPECT_DOUBLE_EQ(t.relative[5], 0.3);
    EXPECT_DOUBLE_EQ(t.absolute[5], 300.0);
    EXPECT_EQ(t.dose[0], 1.5);
    EXPECT_EQ(t.interval[0], 9.0);

    // With increment 0 a row adds just its end. The pressures rise to 0.9 and then fall, so the
    // count stops at 2 although there are four targets.
    const TableTargets legs = Expand(TargetTable({{0.3, 0}, {0.9, 0}, {0.5, 0}, {0.1, 0}}));
    EXPECT_EQ(legs.relative, (std::vector<double>{0.3, 0.9, 0.5, 0.1}));
    EXPECT_EQ(legs.count, 2);

    // An equal pressure does not continue the rise: the second 0.3 stays in the list, but the
    // count remains 1.
    const TableTargets repeat = Expand(TargetTable({{0.3, 0}, {0.3, 0}, {0.2, 0}}));
    EXPECT_EQ(repeat.relative, (std::vector<double>{0.3, 0.3, 0.2}));
    EXPECT_EQ(repeat.count, 1);

    // The second row runs down from the end of the first: 0.5, then 0.4, 0.3 and 0.2. The
    // increment stays positive; the direction follows from the two ends.
    const TableTargets descending = Expand(TargetTable({{0.5, 0}, {0.2, 0.1}}));
    ASSERT_EQ(descending.relative.size(), 4u);
    EXPECT_DOUBLE_EQ(descending.relative[1], 0.4);
    EXPECT_DOUBLE_EQ(descending.relative[2], 0.3);
}

TEST(PressureTableTest, ExpansionEndsOnBadIncrementsAndAtTheTargetLimit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A negative, zero or NaN step could never reach the range end. Such a row gives its end
    // alone, so the start 0.05 is followed by 0.3 and 0.1.
    for (double step : {-0.05, 0.0, nan}) {
        SCOPED_TRACE(step);
        const TableTargets t = Expand(TargetTable({{0.3, step}, {0.1, step}}, 0.05));
        EXPECT_EQ(t.relative, (std::vector<double>{0.05, 0.3, 0.1}));
    }
    // From 0.01 to 0.9 in steps of 1e-7 would take about 8.9 million targets, so the limit has to
    // end the expansion, and the lists must stay equally long.
    const TableTargets tiny = Expand(TargetTable({{0.9, 1e-7}}, 0.01));
    EXPECT_EQ(tiny.relative.size(), CPressureTable::kMaxTargets);
    EXPECT_EQ(tiny.absolute.size(), CPressureTable::kMaxTargets);
}

TEST(PressureTableTest, RoundTripKeepsRowsModeAndSelections)
{
    CPressureTable table({103, 105});
    table.Append(CPressureData(100.0, 0.1, 2.0, 3.0, 5));
    table.Append(CPressureData(200.0, 0.2, 4.0, 6.0, 9));
    // Bit 1 means report 105 in this table's list. The table read back lists 105 first, so the
    // same selection must turn up there as bit 0.
    table.GetAt(1).SetFlag(1, true);
    table.SetPressureMode(0);
    table.SetAbsoluteCollection(true);

    const std::string bytes = WriteOut(table);
    EXPECT_EQ(bytes.size(), table.GetSize());
    CPressureTable back({105, 103}); // another list order: the bit follows its report
    ASSERT_TRUE(ReadFrom(back, bytes));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.GetAt(1).TestFlag(0));
    EXPECT_FALSE(back.GetAt(1).TestFlag(1));
    EXPECT_EQ(back.GetPressureMode(), 0);
    EXPECT_TRUE(back.IsAbsoluteCollection());
    EXPECT_EQ(back.GetAt(1).rangeStart, 0.1); // a zero range start continues the row before
    EXPECT_EQ(&back.GetAt(2), &back.GetAt(7)); // the default row past the end
}

TEST(PressureTableTest, OlderVersionsSkipTheirExtraBlocks)
{
    CPressureData row(1.0, 0.2, 0.0, 0.0, 0);
    const std::string rowBytes = WriteOut(row);
    // Lays out a table of one counted row, a second row that is not counted, a 16-bit number, the
    // block to skip and, if asked for, the absolute-collection flag. The filler is 0x55 so that a
    // flag read from inside the block would not be zero.
    auto body = [&](std::uint8_t version, std::size_t skip, bool flag) {
        Bytes b;
        b.U8(version).U16(1).U16(0).Raw(rowBytes).Raw(rowBytes).U16(1).Raw(std::string(skip, '\x55'));
        if (flag)
            b.U16(1);
        return b.Str();
    };
    CPressureTable v6;
    ASSERT_TRUE(ReadFrom(v6, body(6, 36, true)));
    EXPECT_TRUE(v6.IsAbsoluteCollection());
    // The flag comes after the whole skipped block: a cleared one reads as
    // cleared, not as a skipped byte pair.
    for (const auto& [version, skip] : {std::pair{6, 36}, std::pair{5, 58}}) {
        std::string bytes = body(static_cast<std::uint8_t>(version), skip, false);
        bytes += std::string(2, '\0');
        CPressureTable cleared;
        ASSERT_TRUE(ReadFrom(cleared, bytes)) << version;
        EXPECT_FALSE(cleared.IsAbsoluteCollection()) << version;
    }
    CPressureTable v2;
    // This version ends after its skipped block with no flag, and the table must then read as not
    // absolute.
    ASSERT_TRUE(ReadFrom(v2, body(2, 20, false)));
    EXPECT_FALSE(v2.IsAbsoluteCollection());
    EXPECT_EQ(v2.GetCount(), 1);
    CPressureTable v8;
    // The table refuses a version it does not know, unlike a single row, which reads a later
    // version as version 5.
    EXPECT_FALSE(ReadFrom(v8, body(8, 0, true)));
}

TEST(PressureTableTest, RefusesACountBeyondTheBytesLeft)
{
    // The count claims 60000 rows, but the bytes of just one follow. The read has to fail and
    // leave the table empty.
    const std::string bytes = Bytes().U8(7).U16(60000).U16(0).Raw(WriteOut(CPressureData())).Str();
    CPressureTable table;
    EXPECT_FALSE(ReadFrom(table, bytes));
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(PressureTableTest, LegacyFlagsSelectByReportId)
{
    CPressureTable table({103, 104, 105, 106, 107, 100});
    for (int i = 0; i < 3; ++i)
        table.Append(CPressureData());
    // Byte i applies to row i. Value 0x01 selects BET and Langmuir together, bits 0 and 1 in this
    // list; a byte with two values combined selects the reports of both.
    table.SelectFromLegacyFlagsB({0x01, 0x02 | 0x10, 0x04 | 0x08});
    EXPECT_TRUE(table.GetAt(0).TestFlag(0) && table.GetAt(0).TestFlag(1));
    EXPECT_TRUE(table.GetAt(1).TestFlag(2));
    EXPECT_TRUE(table.GetAt(1).TestFlag(5)); // summary
    EXPECT_TRUE(table.GetAt(2).TestFlag(3) && table.GetAt(2).TestFlag(4));
    CPressureTable noLangmuir({103, 105});
    noLangmuir.Append(CPressureData());
    // Report 103 is in this list but 104 is not, so 0x01 selects nothing at all instead of half of
    // the pair.
    noLangmuir.SelectFromLegacyFlagsA({0x01});
    EXPECT_EQ(noLangmuir.GetAt(0).GetSelectionWord(), 0u); // BET needs Langmuir too
}

TEST(PressureTableTest, TargetReportTableShowsAbsolutePressures)
{
    CPressureTable table = TargetTable({{0.5, 0.1}}, 0.1);
    SReportTables out;
    table.AddReportTables(out, true, true, true);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].columns.size(), 5u);
    // The report has one line per range row and not one per target; expanded, this row would give
    // five targets from 0.1 to 0.5. Its first cell is the range start and its last the range end,
    // both times 1000.
    ASSERT_EQ(out[0].lines.size(), 1u);
    EXPECT_EQ(out[0].lines[0][0], DPressureAbs(100.0).GetEditText());
    EXPECT_EQ(out[0].lines[0][3], u"9"_s);
    EXPECT_EQ(out[0].lines[0][4], DPressureAbs(500.0).GetEditText());
}

TEST(PressureTableTest, MassSpecGasesFollowTheGivenList)
{
    auto gas = [](const char16_t* name, double firstIntensity) {
        SMassSpecTableEntry entry;
        entry.name = CStr(name);
        entry.masses[0] = 28.0;
        entry.intensities[0] = firstIntensity;
        return entry;
    };
    // The program's gas table knows N2 and Ar; its Ar entry has peaks of its own.
    CMassSpecList& known = GetMassSpecTable().GetList();
    // This has to be a copy and not a second reference, because Clear on the next line empties the
    // program's own list.
    const CMassSpecList saved = known;
    known.Clear();
    ASSERT_TRUE(known.Append(gas(u"N2", 100.0)));
    SMassSpecTableEntry argon = gas(u"Ar", 80.0);
    argon.masses[1] = 40.0;
    argon.intensities[1] = 20.0;
    ASSERT_TRUE(known.Append(argon));

    CMassSpecList wanted;
    ASSERT_TRUE(wanted.Append(gas(u"N2", 1.0)));
    ASSERT_TRUE(wanted.Append(gas(u"Ar", 1.0)));
    ASSERT_TRUE(wanted.Append(gas(u"CO2", 1.0))); // unknown to the program
    CPressureTable table;
    // The given list decides which gases are wanted, and the program's list supplies their data.
    // CO2 has no entry there and is dropped, so two of three remain, and Ar comes with its own
    // peaks instead of the wanted entry's single 1.0.
    table.UpdateMassSpecGases(wanted);
    ASSERT_EQ(table.GetMassSpecGases().GetCount(), 2);
    EXPECT_EQ(table.GetMassSpecGases().GetAt(1), argon); // the program's entry

    CMassSpecList onlyArgon;
    ASSERT_TRUE(onlyArgon.Append(gas(u"Ar", 1.0)));
    // A second update replaces the earlier gases and does not add to them, so N2 is gone.
    table.UpdateMassSpecGases(onlyArgon);
    ASSERT_EQ(table.GetMassSpecGases().GetCount(), 1);
    EXPECT_EQ(table.GetMassSpecGases().GetAt(0).name, u"Ar"_s);
    known = saved;
}

TEST(PressureTableTest, LegacyPointBlockSelections)
{
    // Report list: BET, Langmuir, BJH adsorption, BJH desorption, summary.
    CPressureTable table({103, 104, 106, 107, 100});
    for (int i = 0; i < 5; ++i)
        table.Append(CPressureData());
    const float po = 760.0f;
    // Rising to 700, then falling: the last point is desorption.
    table.SelectFromLegacyPoints({100.f, 300.f, 500.f, 700.f, 400.f}, po, {1, 1, 0, 0, 0}, 1);
    EXPECT_TRUE(table.GetAt(0).TestFlag(0) && table.GetAt(0).TestFlag(1));
    // Each of these points is higher than the one before it, so they count as adsorption, bit 2.
    // The fall from 700 to 400 makes row 4 desorption, bit 3.
    for (std::uint16_t i = 0; i < 4; ++i)
        EXPECT_TRUE(table.GetAt(i).TestFlag(2)) << i;
    EXPECT_TRUE(table.GetAt(4).TestFlag(3));
    EXPECT_TRUE(table.GetAt(3).TestFlag(4)); // the highest point below Po
    EXPECT_FALSE(table.GetAt(2).TestFlag(4)); // not all points rose

    // The same table is selected again, and the new call replaces the old selections: row 0 loses
    // the BET bit it had from the first call. The pressures now rise up to 720, below the Po of
    // 760, so rows 3 and 4 both go to the summary.
    table.SelectFromLegacyPoints({100.f, 300.f, 500.f, 700.f, 720.f}, po, {0, 0, 0, 0, 0}, 1);
    EXPECT_TRUE(table.GetAt(4).TestFlag(4));
    EXPECT_TRUE(table.GetAt(3).TestFlag(4)); // all rose and the last is below Po: one more before it
    EXPECT_FALSE(table.GetAt(0).TestFlag(0));
}

// The listing's absolute pressures in every pressure unit a user can pick:
// converted to that unit, then cut to the measurement's seven digits (304
// mmHg lists as 405.300000 mbar, never as the 405.300096 that rounding
// before converting gives).
TEST(PressureTableListing, AbsolutePressuresAreConvertedToEachUnit)
{
    // The active unit is shared by the whole program, so it is remembered here and set again after
    // the loop.
    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    SReportExportFlags flags;
    flags.Set(5, true);
    CPressureTable table;
    ASSERT_TRUE(table.Append(CPressureData(304.0, 0.4, 10.0, 12.0, 5)));
    int listed = 0;
    // The unit table ends at the row coded kUnitTableEnd, not at a known length. The stored 304.0
    // stays the same in each pass; just the unit for display changes.
    for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row) {
        SCOPED_TRACE(row->code);
        units::GasPressure.SetActiveUnit(row->code);
        SReportTables out;
        table.AddPointsReportTable(out, false, flags);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].lines.size(), 1u);
        const std::string text = out[0].lines[0][0].Trim().ToUtf8();
        const std::size_t dot = text.find('.');
        // The number of decimals varies with the unit, so it is taken from the text itself; a text
        // without a point has none.
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
        const double shown = ToMeasuredPrecision(units::GasPressure.ToDisplay(304.0));
        // Allows half a unit of the last printed digit, plus a little for binary rounding. With
        // six decimals that is 0.0000005, far less than the 0.000096 by which the wrong order of
        // rounding would miss.
        EXPECT_NEAR(std::stod(text), shown, 0.5001 * std::pow(10.0, -decimals)) << text;
        ++listed;
    }
    units::GasPressure.SetActiveUnit(previous);
    // Without this, an empty or missing unit table would skip the loop and the test would pass
    // with nothing compared.
    EXPECT_GE(listed, 3);
}
