// The fixed pore-size table: its stored form, its options listing and the
// rules its grid edits by (sizes in Å, strictly falling).

#include <gtest/gtest.h>

#include <optional>

#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/poresize/CFixedPoreTable.h"

namespace {

CFixedPoreTable Table(std::vector<double> rows)
{
    CFixedPoreTable t;
    t.rows = std::move(rows);
    return t;
}

} // namespace

TEST(FixedPoreTable, StoredFormKeepsRowsAndACutStreamLeavesTheDefaults)
{
    CFixedPoreTable table = Table({400.0, 100.0, 40.0});
    std::ostringstream os;
    ASSERT_TRUE(table.Write(os));
    EXPECT_EQ(os.str().size(), table.GetSize());
    CFixedPoreTable back = Table({1.0});
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.rows, table.rows);

    // Count 0: an empty table whose default row was read.
    std::ostringstream empty;
    bin::Write(empty, std::uint8_t{1});
    bin::Write(empty, std::uint16_t{0});
    bin::Write(empty, std::uint16_t{0});
    bin::Write(empty, 3.0);
    std::istringstream emptyIn(empty.str());
    ASSERT_TRUE(back.Read(emptyIn));
    EXPECT_TRUE(back.rows.empty());
    EXPECT_EQ(back.GetRow(0), 3.0);

    std::istringstream cut(os.str().substr(0, os.str().size() - 4));
    EXPECT_FALSE(back.Read(cut));
    EXPECT_EQ(back.rows, (std::vector<double>{10.0, 5.0}));
}

TEST(FixedPoreTable, OptionsListingShowsSizesInTheChosenPoreDimensionFromRowZero)
{
    const std::int16_t previous = units::BJHPoreDim.GetActiveUnit();
    const std::int16_t previousLength = units::Length.GetActiveUnit();
    units::BJHPoreDim.SetDefaultUnit(30); // radius: half the diameter
    units::Length.SetDefaultUnit(1);      // angstrom
    CReportModel model;
    CReportTypeData report(u"Options");
    {
        CReportOptionsTable table(&report, u"Fixed"_s, 75, 775, model);
        CFixedPoreTable().AddToOptionsTable(table);
    }
    units::BJHPoreDim.SetDefaultUnit(previous);
    units::Length.SetDefaultUnit(previousLength);
    CReportTableData* t = nullptr;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* d = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i)))
            t = d;
    ASSERT_NE(t, nullptr);
    const std::vector<CStr>& labels = t->GetColumn(0)->bound->Texts();
    const std::vector<CStr>& values = t->GetColumn(1)->bound->Texts();
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(labels[0], CStr(5520));
    EXPECT_EQ(labels[2], u"0"_s);
    EXPECT_EQ(labels[3], u"1"_s);
    EXPECT_EQ(values[2].Left(5), u"5.00 "_s);
    EXPECT_EQ(values[3].Left(5), u"2.50 "_s);
    EXPECT_TRUE(values[4].IsEmpty());
}

TEST(FixedPoreTable, GridRulesKeepTheTableFallingAndWithinItsLimits)
{
    // Filling up: from the last size halved, never the same size twice.
    const struct {
        std::vector<double> rows;
        std::vector<double> filled;
    } fills[] = {{{}, {10.0, 5.0}}, {{40.0}, {40.0, 20.0}}, {{40.0, 30.0}, {40.0, 30.0}}};
    for (const auto& c : fills) {
        CFixedPoreTable t = Table(c.rows);
        t.FillToMinimum();
        EXPECT_EQ(t.rows, c.filled);
    }

    EXPECT_EQ(Table({100.0, 60.0}).NewAppendedSize(), 20.0);
    EXPECT_EQ(Table({}).NewAppendedSize(), 1.0);
    EXPECT_EQ(Table({60.0}).NewAppendedSize(), 30.0);
    // Extrapolation at or below zero: half the last row keeps it falling.
    EXPECT_EQ(Table({100.0, 50.0}).NewAppendedSize(), 25.0);
    EXPECT_EQ(Table({60000.0, 99999.0}).NewAppendedSize(), 1.0); // above the maximum
    EXPECT_EQ(Table({100.0, 60.0}).NewInsertedSize(0), 140.0);
    EXPECT_EQ(Table({100.0, 60.0}).NewInsertedSize(1), 80.0);
    // Fewer than two rows, or a full table: what an appended row would be.
    EXPECT_EQ(Table({60.0}).NewInsertedSize(0), 30.0);
    EXPECT_EQ(Table({}).NewInsertedSize(0), 1.0);
    EXPECT_FALSE(Table(std::vector<double>(1000, 1.0)).NewInsertedSize(1).has_value());
    // New rows at the ends stay within the pore-size limits and keep the
    // table falling; where an end leaves no room the row is refused.
    const struct {
        std::vector<double> rows;
        bool append;
        std::optional<double> size;
    } ends[] = {
        {{90000.0, 10.0}, false, (90000.0 + 99999.999) / 2.0}, // 2 x 90000 - 10 is past the maximum
        {{99999.999, 10.0}, false, std::nullopt},              // the first row at the maximum
        {{3.0, 2.0}, true, 1.0},                               // 2 x 2 - 3 is the minimum itself
        {{2.5, 1.5}, true, 1.0},                               // 0.5 is below it: the minimum
        {{2.0, 1.0}, true, std::nullopt},                      // the last row at the minimum
    };
    for (const auto& c : ends) {
        const CFixedPoreTable t = Table(c.rows);
        EXPECT_EQ(c.append ? t.NewAppendedSize() : t.NewInsertedSize(0), c.size)
            << c.rows[0] << ", " << c.rows[1] << (c.append ? " append" : " insert");
    }
    EXPECT_FALSE(Table(std::vector<double>(1000, 1.0)).NewAppendedSize().has_value());

    const CFixedPoreTable t = Table({100.0, 60.0, 20.0});
    EXPECT_TRUE(t.IsAcceptedAt(1, 80.0));
    EXPECT_FALSE(t.IsAcceptedAt(1, 100.0));
    EXPECT_FALSE(t.IsAcceptedAt(1, 20.0));
    EXPECT_TRUE(t.IsAcceptedAt(0, 61.0));
    EXPECT_FALSE(t.IsAcceptedAt(0, 60.0));
    EXPECT_TRUE(t.IsAcceptedAt(2, 59.0));
    EXPECT_FALSE(t.IsAcceptedAt(2, 60.0));
    EXPECT_TRUE(Table({50.0}).IsAcceptedAt(0, 900.0));

    EXPECT_FALSE(Table({100.0, 60.0}).CanDeleteRow());
    EXPECT_TRUE(t.CanDeleteRow());
    CFixedPoreTable longer = t;
    longer.ClearToMinimum();
    EXPECT_EQ(longer.rows, (std::vector<double>{100.0, 60.0}));
}

TEST(FixedPoreTable, TablesWrittenWithoutTheReservedWordAndDefaultRowStillRead)
{
    // Count and rows only, followed by the next record's bytes (here the
    // version byte and tag of an adsorbate set).
    std::ostringstream os;
    bin::Write(os, std::uint8_t{1});
    bin::Write(os, std::uint16_t{2});
    bin::Write(os, 10.0);
    bin::Write(os, 5.0);
    bin::Write(os, std::uint8_t{1});
    bin::Write(os, std::uint8_t{0xE0});
    bin::Write(os, std::uint16_t{1});
    std::istringstream is(os.str());
    CFixedPoreTable t = Table({400.0});
    ASSERT_TRUE(t.Read(is));
    EXPECT_EQ(t.rows, (std::vector<double>{10.0, 5.0}));
    EXPECT_EQ(is.get(), 1) << "the next record starts where the table ended";
}
