// Table, header, graph and image items.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "foundation/UserLocale.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "support/CommaCLocale.h"
#include "support/TempDir.h"

namespace {

// The limits compare magnitudes: with bounds 1000 and 0.01 the value 999.0 stays fixed as
// "999.00", while 12346.0 lies above and 0.001 below, so both turn to exponents. Zero is below the
// lower bound too but keeps the fixed form.
TEST(TableItem, AutomaticNotationSwitchesToExponentsOutsideItsBounds)
{
    STableColumnInfo column;
    column.widthChars = 5;
    // The arguments are the fixed digits, the upper bound, the lower bound and the exponent
    // digits. So 12.5 is written with 2 decimals as "12.50" and 12346.0 with 3 as "1.235e+04".
    column.SetAutoNotation(2, 1000.0, 0.01, 3);
    const struct {
        double value;
        // The texts include the padding: a width of 5 puts one blank before "0.00", while "999.00"
        // is already longer than 5 and is neither padded nor cut.
        const char16_t* text;
    } cases[] = {{0.0, u" 0.00"}, {12.5, u"12.50"}, {999.0, u"999.00"}, {12346.0, u"1.235e+04"}, {0.001, u"1.000e-03"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(column.FormatValue(c.value), CStr(c.text));
    }
    // NaN stands for a missing value here, so it must give an empty text and not the "nan" that a
    // C format would write.
    EXPECT_TRUE(column.FormatValue(std::numeric_limits<double>::quiet_NaN()).IsEmpty());
}

// The insertions give A, then A B, then new A B. The last one names position 5 in a table of three
// columns and is appended. The position fields must be renumbered each time so that they match the
// index.
TEST(TableItem, InsertColumnPlacesInFrontOfThePositionOrAppends)
{
    CReportTableData table;
    table.InsertColumn(0, u"A"_s, nullptr);
    table.InsertColumn(1, u"B"_s, nullptr);
    table.InsertColumn(0, u"new"_s, nullptr);
    table.InsertColumn(5, u"last"_s, nullptr);
    const char16_t* expected[] = {u"new", u"A", u"B", u"last"};
    ASSERT_EQ(table.GetColumnCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.GetColumn(i)->heading, CStr(expected[i]));
        EXPECT_EQ(table.GetColumn(i)->position, static_cast<std::int32_t>(i));
    }
    // The column moves right and lands after the column that was at index 2, so new A B last
    // becomes A B new last.
    table.MoveColumn(0, 2);
    EXPECT_EQ(table.GetColumn(2)->heading, u"new"_s);
}

TEST(TableItem, OnlyTwoVisibleTextColumnsWithoutHeadingsMakeAParameterTable)
{
    // The table columns are bound to these by address, so they are declared before the table and
    // outlive it.
    CDataSetColumn label(1), value(2), numbers(3);
    label.AddString(u"Mass:"_s);
    value.AddString(u"1 g"_s);
    numbers.AppendValue(1.0);
    CReportTableData table;
    // A new table shows its column headings, so they have to be turned off before it can count as
    // a parameter table.
    table.ShowColumnHeadings(false);
    table.InsertColumn(0, CStr(), &label);
    table.InsertColumn(1, CStr(), &value);
    EXPECT_TRUE(table.IsParameterTable());
    table.ShowColumnHeadings(true);
    EXPECT_FALSE(table.IsParameterTable());
    table.ShowColumnHeadings(false);
    // The headings are still off at this point, so it is the third, numeric column alone that ends
    // the parameter table.
    table.InsertColumn(2, CStr(), &numbers);
    EXPECT_FALSE(table.IsParameterTable());
}

// A user who writes a decimal comma reads the table's numbers with it, and
// a text cell written that way is still a number in the spreadsheet.
TEST(TableItem, NumbersFollowTheUsersDecimalPointOnScreenAndStayNumbersInTheSheet)
{
    // The number separators are shared state that other tests read too. A destructor puts them
    // back even when an ASSERT leaves the test early.
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    // The second argument is the decimal separator, as the expected "12,50" below shows.
    SetUserNumberSeparators(u'.', u',');
    CDataSetColumn values(1), texts(2);
    values.AppendValue(12.5);
    texts.AddString(CStr(u"0,25"));
    CReportTableData table;
    // With title and headings both off, the data starts in the very row given to WriteToSheet, so
    // the first entry lands in row 0.
    table.ShowTitle(false);
    table.ShowColumnHeadings(false);
    table.InsertColumn(0, u"Value"_s, &values);
    table.InsertColumn(1, u"Listed"_s, &texts);
    STableColumnInfo* column = table.GetColumn(0);
    ASSERT_NE(column, nullptr);
    column->notation = STableColumnInfo::kFixed;
    column->digits = 2;
    // The value 12.5 with 2 digits fills the default width of 5 exactly, so no padding blank
    // appears.
    EXPECT_EQ(column->GetCellText(0).ToUtf8(), "12,50");

    // Each cell is stored with the kind of call that wrote it, so a number that arrives as a text
    // with the same digits is still told apart.
    struct CSheet : IReportSheet {
        std::map<std::pair<int, int>, std::string> cells;
        void WriteText(std::int32_t row, std::int32_t col, const CStr& text) override
        {
            cells[{row, col}] = "text:" + text.ToUtf8();
        }
        void WriteNumber(std::int32_t row, std::int32_t col, double value) override
        {
            cells[{row, col}] = "number:" + std::to_string(value);
        }
    } sheet;
    std::int32_t rows = 0, columns = 0;
    table.WriteToSheet(sheet, 0, 0, rows, columns);
    // The text column's "0,25" is read with the user's decimal comma and goes through WriteNumber
    // as 0.25, which std::to_string writes with six decimals.
    EXPECT_EQ(sheet.cells[std::make_pair(0, 1)], "number:0.250000");
}

// With the decimal comma in the C locale too (as the windowing library sets
// it for such a user), a listed "0,25" still reaches the sheet as 0.25.
TEST(TableItem, ASheetNumberIsReadInTheClassicRulesWhateverTheCLocale)
{
    // Declared before the locale guard that takes its path, so the directory is still there when
    // the guard is destroyed.
    test::TempDir dir;
    const test::CommaCLocale comma(dir.Path());
    // Without such a locale the test could prove nothing, so it is skipped rather than failed.
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    SetUserNumberSeparators(u'.', u',');
    CDataSetColumn texts(2);
    texts.AddString(CStr(u"0,25"));
    texts.AddString(CStr(u"-12,5"));
    CReportTableData table;
    table.ShowTitle(false);
    table.ShowColumnHeadings(false);
    table.InsertColumn(0, u"Listed"_s, &texts);
    // Texts are dropped and numbers are kept by row alone, which is enough for one column. An
    // entry that was not recognised as a number shows up as a missing row.
    struct CSheet : IReportSheet {
        std::map<int, double> numbers;
        void WriteText(std::int32_t, std::int32_t, const CStr&) override {}
        void WriteNumber(std::int32_t row, std::int32_t, double value) override { numbers[row] = value; }
    } sheet;
    std::int32_t rows = 0, columns = 0;
    table.WriteToSheet(sheet, 0, 0, rows, columns);
    // Both entries must have come through WriteNumber. The check comes first because operator[]
    // below would otherwise create a missing row with the value 0.
    ASSERT_EQ(sheet.numbers.size(), 2u);
    // A plain strtod under a decimal-comma locale would stop at the point of "0.25" and return 0,
    // so the reading must not depend on the C locale.
    EXPECT_DOUBLE_EQ(sheet.numbers[0], 0.25);
    EXPECT_DOUBLE_EQ(sheet.numbers[1], -12.5);
}

// What a table writes to a spreadsheet and to the XML export: a missing
// value leaves its cell empty but keeps its row; a text column's plain
// numbers become numbers, a code with a leading zero stays a text.
TEST(TableItem, ExportsLeaveAMissingValueEmptyAndKeepCodesAsTexts)
{
    // Three rows in both columns: the number column has its gap in the middle row, and the text
    // column holds one plain number, one code and one word.
    CDataSetColumn values(1), texts(2);
    for (double v : {1.5, std::numeric_limits<double>::quiet_NaN(), 2.5})
        values.AppendValue(v);
    for (const char16_t* t : {u"7.600000", u"0012", u"n/a"})
        texts.AddString(CStr(t));
    CReportTableData table;
    table.ShowTitle(false);
    table.ShowColumnHeadings(false);
    table.InsertColumn(0, u"Value"_s, &values);
    table.InsertColumn(1, u"Code"_s, &texts);

    struct CSheet : IReportSheet {
        std::map<std::pair<int, int>, std::string> cells;
        void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override
        {
            cells[{row, column}] = "text:" + text.ToUtf8();
        }
        void WriteNumber(std::int32_t row, std::int32_t column, double value) override
        {
            cells[{row, column}] = "number:" + std::to_string(value);
        }
    } sheet;
    std::int32_t rows = 0, columns = 0;
    table.WriteToSheet(sheet, 0, 0, rows, columns);
    // There is no entry for row 1, column 0: a NaN makes no call to the sheet at all. Comparing
    // the whole map also catches a stray write of an empty text.
    const std::map<std::pair<int, int>, std::string> want = {
        {{0, 0}, "number:1.500000"}, {{0, 1}, "number:7.600000"}, {{1, 1}, "text:0012"},
        {{2, 0}, "number:2.500000"}, {{2, 1}, "text:n/a"},
    };
    EXPECT_EQ(sheet.cells, want);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 5) << "three rows, the empty row that ends them and the one after";

    pugi::xml_document doc;
    table.WriteTableXml(doc);
    std::vector<std::string> kinds;
    // child() takes the first tablecolumn, so this walks the number column only. The missing value
    // still gets an element, an empty "string", because a left-out element would shift 2.5 up into
    // the second row.
    for (pugi::xml_node n : doc.child("table").child("tablecolumn").children())
        kinds.push_back(std::string(n.name()) + ":" + n.text().get());
    EXPECT_EQ(kinds, (std::vector<std::string>{"number:1.5", "string:", "number:2.5"}));
}

// Pairs go left, right, then to the next row. Of three pairs the first and third are on the left,
// in column 7, and the second is on the right, in column 9, hence the lengths 2 and 1.
TEST(HeaderItem, InformationPairsFillTwoPerRowUpToTwenty)
{
    CReportHeaderData header;
    for (int i = 0; i < 3; ++i)
        header.AddInfoPair(u"L"_s, u"V"_s);
    EXPECT_EQ(header.GetHeaderColumn(7)->GetLength(), 2u);
    EXPECT_EQ(header.GetHeaderColumn(9)->GetLength(), 1u); // the second row's right pair is empty
    // This brings the count to 21, one more than ten rows of two can hold. The last pair is
    // dropped: column 7 stays at 10 entries and does not grow to 11.
    for (int i = 3; i < 21; ++i)
        header.AddInfoPair(u"L"_s, u"V"_s);
    EXPECT_EQ(header.GetInfoRows(), 10u);
    EXPECT_EQ(header.GetHeaderColumn(7)->GetLength(), 10u);
    EXPECT_EQ(header.GetHeaderColumn(10)->GetLength(), 10u);
}

// The new header's tables: each spans the header's 700 width; the
// information table's label columns are wide enough for the longest label.
// Moving the header moves its parts with it, the preparation table apart.
TEST(HeaderItem, TablesSpanTheHeaderAndMoveWithIt)
{
    CReportHeaderData header;
    // The order is left, top, right, bottom. A new header is 700 wide (775 - 75) and has no height
    // yet.
    EXPECT_EQ(header.GetRect(), (SReportRect{75, 25, 775, 25}));
    constexpr std::uint8_t L = STableColumnInfo::kAlignLeft, C = STableColumnInfo::kAlignCenter;
    // The widths of each row add up to the header width, for example 170 + 180 + 170 + 180 = 700.
    // A change to one column has to be balanced by another in the same table.
    const struct {
        const char* name;
        CReportTableData* table;
        std::vector<std::int32_t> widths;
        std::vector<std::uint8_t> aligns;
    } tables[] = {
        {"title", header.GetTitleTable(), {250, 250, 100, 100}, {L, L, C, C}},
        {"file", header.GetFileTable(), {175, 525}, {C, L}},
        {"information", header.GetInfoTable(), {170, 180, 170, 180}, {C, L, C, L}},
        {"notes", header.GetNotesTable(), {700}, {L}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(t.table->GetColumnCount(), t.widths.size());
        std::int32_t sum = 0;
        for (std::size_t c = 0; c < t.widths.size(); ++c) {
            EXPECT_EQ(t.table->GetColumn(c)->columnWidth, t.widths[c]) << c;
            EXPECT_EQ(t.table->GetColumn(c)->GetAlignment(), t.aligns[c]) << c;
            sum += t.table->GetColumn(c)->columnWidth;
        }
        // Checked against the header's own rectangle rather than a fixed 700, so the tables and
        // the header cannot drift apart unnoticed.
        EXPECT_EQ(sum, header.GetRect().right - header.GetRect().left);
    }

    // The rectangles are copied before the move, since the later checks compare the new places
    // with these.
    const SReportRect prep = header.GetPrepTable()->GetRect();
    const SReportRect info = header.GetInfoTable()->GetRect();
    const SReportRect logo = header.GetLogo()->GetRect();
    // The top goes from 25 to 125 and the left edge stays, so the parts that follow must shift by
    // exactly 100 downwards and by nothing sideways.
    header.MoveTo(75, 125, false);
    EXPECT_EQ(header.GetInfoTable()->GetRect(),
              (SReportRect{info.left, info.top + 100, info.right, info.bottom + 100}));
    EXPECT_EQ(header.GetLogo()->GetRect(), (SReportRect{logo.left, logo.top + 100, logo.right, logo.bottom + 100}));
    // The preparation table keeps its old place, so whoever moves a header has to place this table
    // separately.
    EXPECT_EQ(header.GetPrepTable()->GetRect(), prep);
    // A new width reaches the parts as well: the single notes column's table goes from 700 to 600.
    header.SetSize(600, 25, false);
    EXPECT_EQ(header.GetNotesTable()->GetRect().Width(), 600);
}

// The width is shared by integer division: 700 / 3 gives 233 each, and the one unit left over (3 *
// 233 = 699) is not given to any column.
TEST(HeaderItem, PreparationColumnsShareTheWidth)
{
    CReportHeaderData header;
    header.SetPrepColumns(3);
    CReportTableData* prep = header.GetPrepTable();
    ASSERT_EQ(prep->GetColumnCount(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        const STableColumnInfo* info = prep->GetColumn(c);
        EXPECT_EQ(info->columnWidth, 233);
        // The preparation columns follow the header's fixed columns, so their ids start at the
        // base plus 12 and run on with the index.
        EXPECT_EQ(info->dataId, CReportHeaderData::kColumnBase + 12 + c);
        EXPECT_EQ(info->heading, CStr(u"TablePrepCol"_s + CStr::FromUtf8(std::to_string(c))));
        EXPECT_EQ(info->GetAlignment(), STableColumnInfo::kAlignRight);
    }
}

TEST(HeaderItem, LogoSizeIsCentredOnTheTitle)
{
    CReportHeaderData header;
    // The height comes first, then the width, each taken times 100: 0.5 gives 50 and 2 gives 200.
    // The centre of 325 to 525 is 425, the same as that of the header's 75 to 775.
    header.SetLogoSize(0.5, 2);
    EXPECT_EQ(header.GetLogo()->GetRect(), (SReportRect{325, 25, 525, 75}));
}

// Rounding to seven significant digits turns 0.30000002 into 0.3000000. The comparison is exact,
// so the result must be the very double that the literal 0.3 gives, not merely one close to it. A
// value such as 1.234567e-5, which has just seven digits, comes back unchanged.
TEST(MeasuredPrecision, SevenSignificantDigitsAndNonFiniteValuesAsTheyAre)
{
    const struct {
        double in, out;
    } cases[] = {{0.15000001, 0.15},         {0.30000002, 0.3}, {114.000008, 114.0}, {0.0500000007, 0.05},
                 {1.234567e-5, 1.234567e-5}, {0.0, 0.0},        {-0.30000002, -0.3}};
    for (const auto& c : cases)
        EXPECT_EQ(ToMeasuredPrecision(c.in), c.out) << c.in;
    // NaN is unequal to itself, so it cannot go into the table above and needs its own check.
    EXPECT_TRUE(std::isnan(ToMeasuredPrecision(std::nan(""))));
    EXPECT_TRUE(std::isinf(ToMeasuredPrecision(INFINITY)));
}

TEST(MeasuredPrecision, ALabelNamesAPressureWithoutTrailingZeros)
{
    // Relative pressures edit with nine decimals; a label keeps the digits
    // the value has, never the noise of the analyzer's single precision.
    ASSERT_EQ(DPressureRel(0.3).GetEditText(), u"0.300000000"_s);
    // Two borders matter here. A whole number keeps one decimal, "1.0", and a small value such as
    // 0.000012345 is written out in full rather than with an exponent.
    const struct {
        double in;
        const char16_t* out;
    } cases[] = {{0.3, u"0.3"},   {0.30000002, u"0.3"},         {0.2987654, u"0.2987654"},
                 {0.95, u"0.95"}, {0.150000010, u"0.15"},       {1.0, u"1.0"},
                 {0.0, u"0.0"},   {0.000012345, u"0.000012345"}};
    for (const auto& c : cases)
        EXPECT_EQ(MeasuredLabelText(DPressureRel(c.in)), CStr(c.out)) << c.in;
}

TEST(HeaderItem, IdentLineAndCommentFollowTheirTexts)
{
    CReportHeaderData header;
    // An empty first text with unit 0 and port 0 gives a single line, made from the resource text
    // 2542 and the given name.
    header.SetIdentLine(CStr(), u"X"_s, 0, 0);
    EXPECT_EQ(header.GetHeaderColumn(2)->Texts().size(), 1u);
    EXPECT_EQ(header.GetHeaderColumn(2)->Texts()[0], CStr(FormatFromResource(2542) % u"X"_s));
    // The analyzer's line names what it shows: its serial number, the unit
    // and the analysis port (never the serial under a sample label).
    CReportHeaderData unit;
    unit.SetIdentLine(u"5135"_s, u"DEM001"_s, 1, 2);
    ASSERT_EQ(unit.GetHeaderColumn(2)->Texts().size(), 2u);
    EXPECT_EQ(unit.GetHeaderColumn(2)->Texts()[1], u"Serial number: DEM001  Unit 1  Port 2"_s);
    // An empty comment leaves the item wholly empty; the leading text 1829 that a real comment
    // gets is not written alone.
    header.SetComment(CStr());
    EXPECT_TRUE(header.GetCommentItem()->GetText().IsEmpty());
    // Nine lines are offered and seven are kept; the rest are dropped without an error.
    for (int i = 0; i < 9; ++i)
        header.AddNoteLine(u"note"_s);
    EXPECT_EQ(header.GetHeaderColumn(11)->GetLength(), 7u);
}

// A new header: its title line in its own bold font, its parts in their
// order, kept whole as one block, and every table in the header's cell face
// without heading row or title. The fill operations write their header
// columns: the program line over an empty row, the page number, a file line
// under its label (or text 3076), the comment after text 1829 and the
// preparation cells into their own columns.
TEST(HeaderItem, NewHeaderPartsAndWhatTheFillOperationsWrite)
{
    CReportHeaderData header;
    // The header as a whole can be edited while its parts cannot, as the loop over the parts
    // checks below.
    EXPECT_TRUE(header.GetFlags() & CReportDataItemBase::kFlagEditable);
    const CReportTextData* title = header.GetTitleItem();
    EXPECT_EQ(title->GetText(), u"Dorvaquenthal"_s);
    EXPECT_EQ(title->GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignCenter);
    // With useStyle 0 the size and boldness come from this font itself and not from a numbered
    // report style.
    EXPECT_EQ(title->GetFont().useStyle, 0);
    EXPECT_EQ(title->GetFont().size, 14);
    EXPECT_TRUE(title->GetFont().style & CReportFont::kBold);

    const std::vector<CReportDataItemBase*> parts = header.GetSubItems();
    // The order is part of the contract: the comparison is by address and position, so a part that
    // is added or moved must be changed here too.
    const std::vector<CReportDataItemBase*> order = {
        header.GetLogo(),      header.GetTitleItem(),   header.GetTitleTable(), header.GetFileTable(),
        header.GetInfoTable(), header.GetCommentItem(), header.GetNotesTable(), header.GetPrepTable()};
    EXPECT_EQ(parts, order);
    for (const CReportDataItemBase* part : parts) {
        EXPECT_FALSE(part->GetFlags() & CReportDataItemBase::kFlagEditable);
        EXPECT_TRUE(part->GetFlags() & 16);
    }
    for (const CReportTableData* table : {header.GetTitleTable(), header.GetFileTable(), header.GetInfoTable(),
                                          header.GetNotesTable(), header.GetPrepTable()}) {
        // A table made on its own starts with display flags 0x0B, so the header must have cleared
        // them for its tables.
        EXPECT_EQ(table->GetDisplayFlags(), 0);
        EXPECT_EQ(table->GetDataFont().face, u"Microsoft Sans Serif"_s);
        EXPECT_EQ(table->GetDataFont().size, 13);
        EXPECT_EQ(table->GetDataFont().useStyle, 0);
    }

    header.SetProgramLine(u"Program 1.0"_s);
    // The program line fills two rows of its column, the second one empty.
    EXPECT_EQ(header.GetHeaderColumn(1)->Texts(), (std::vector<CStr>{u"Program 1.0"_s, CStr()}));
    header.SetHeaderNumber(3);
    EXPECT_EQ(header.GetHeaderColumn(3)->Texts().front(), CStr(FormatFromResource(2545) % 3));

    // An empty label is replaced by the resource text 3076, while a given label such as "Method:"
    // is taken as it is. Labels go to column 5 and paths to column 6, one row for each call.
    header.AddFileLine(u"/data/s.SMP"_s, CStr());
    header.AddFileLine(u"/data/m.MTH"_s, u"Method:"_s);
    EXPECT_EQ(header.GetHeaderColumn(5)->Texts(), (std::vector<CStr>{CStr(3076), u"Method:"_s}));
    ASSERT_EQ(header.GetHeaderColumn(6)->Texts().size(), 2u);
    EXPECT_EQ(header.GetHeaderColumn(6)->Texts()[1], u"/data/m.MTH"_s);

    header.SetComment(u"dry"_s);
    EXPECT_EQ(header.GetCommentItem()->GetText(), CStr::FromUtf8(CStr(1829).ToUtf8() + " dry"));

    header.SetPrepColumns(2);
    // The cell index counts from 0 and is added to header column 12, so index 1 writes column 13
    // and leaves column 12 empty.
    header.AddPrepCell(1, u"110 C"_s);
    EXPECT_TRUE(header.GetHeaderColumn(12)->Texts().empty());
    EXPECT_EQ(header.GetHeaderColumn(13)->Texts(), (std::vector<CStr>{u"110 C"_s}));
}

// The switch happens on adding the 19th curve: with 18 the set style still holds. Only style 2
// changes, to 3; styles 0 and 4 keep their value however many curves come.
TEST(GraphItem, ManyCurvesSwitchAWideLegendToTheCompactStyle)
{
    for (std::uint8_t style : {std::uint8_t{2}, std::uint8_t{0}, std::uint8_t{4}}) {
        SCOPED_TRACE(style);
        CReportGraphData graph;
        graph.SetLegendStyle(style);
        for (int i = 0; i < 18; ++i)
            graph.AddCurve(CStr(), nullptr, 1, nullptr, 2);
        EXPECT_EQ(graph.GetLegendStyle(), style);
        graph.AddCurve(CStr(), nullptr, 1, nullptr, 2);
        // The expected value depends on the style under test: 2 becomes 3, the others stay.
        EXPECT_EQ(graph.GetLegendStyle(), style == 2 ? 3 : style);
    }
}

TEST(GraphItem, StylesFollowDownAChainThatSharesThem)
{
    CReportGraphData graph;
    CRSGraphCurveData* first = graph.AddCurve(u"a"_s, nullptr, 1, nullptr, 2);
    // The chain takes ownership of the new curve, so only a plain pointer to it is kept for the
    // checks below.
    first->ChainCurve(std::make_unique<CRSGraphCurveData>());
    CRSGraphCurveData* second = first->chained.get();
    // Both curves still have the same colour, so the new one goes to both.
    first->SetLineColor(7);
    EXPECT_EQ(second->lineColor, 7);
    second->lineColor = 9;
    // The second curve now has 9 while the first has 7. It no longer shares the colour and is left
    // alone, and only the first becomes 8.
    first->SetLineColor(8);
    EXPECT_EQ(first->lineColor, 8);
    EXPECT_EQ(second->lineColor, 9);
    // The lock keeps the first curve at 8 but does not stop the change from going down the chain.
    // The second had the same 8 before the call, so it takes 5.
    first->styleLock = 1;
    second->lineColor = 8;
    first->SetLineColor(5);
    EXPECT_EQ(first->lineColor, 8);
    EXPECT_EQ(second->lineColor, 5);

    // Hiding is not tied to shared values as the colours are: it reaches the chained curve and the
    // fit line in any case.
    first->SetFitLine(2.0, 1.0);
    first->Hide();
    EXPECT_EQ(first->visible, 0);
    EXPECT_EQ(second->visible, 0);
    EXPECT_EQ(first->fit->visible, 0);
    // A chained curve belongs to the curve before it and is not in the graph's own list, so index
    // 1 is past the end and gives null.
    EXPECT_EQ(graph.GetCurveAt(1), nullptr);
}

TEST(GraphItem, AxesTurnSideTitlesAndRestoreOnlyStoredDefaults)
{
    CReportGraphData graph;
    CRSGraphAxisData* left = graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"y"_s);
    // Font escapements count tenths of a degree, so 900 turns the title of a left axis by 90
    // degrees.
    EXPECT_EQ(left->titleFont.escapement, 900);
    left->minimum = 5.0;
    // Nothing has been stored yet, so this must leave the minimum at 5 and not reset it to some
    // built-in value.
    left->RestoreDefaults();
    EXPECT_EQ(left->minimum, 5.0);
    left->StoreDefaults();
    // Differs from the stored 5, so the next call has something to restore.
    left->minimum = 7.0;
    left->RestoreDefaults();
    EXPECT_EQ(left->minimum, 5.0);
}

TEST(DataSetColumn, ExtremesSkipMissingValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDataSetColumn c(0);
    // The leading NaN matters. A search that starts from the first element would never leave it,
    // since comparisons with NaN are false. The repeated 7 checks that equal extremes do no harm.
    const double values[] = {nan, 3.0, nan, 7.0, 7.0};
    c.SetValues(values, 5);
    EXPECT_EQ(c.GetMaximum(), 7.0);
    EXPECT_EQ(c.GetMinimum(), 3.0);
    // Adding a text turns the column into a text column: its length now counts texts and its
    // extremes answer 0, though the five numbers are still held.
    c.AddString(u"t"_s);
    EXPECT_EQ(c.GetLength(), 1u);
    EXPECT_EQ(c.GetMaximum(), 0.0);
    EXPECT_EQ(c.Values().size(), 5u); // values stay stored
}

// A column read from a document keeps the texts it holds and follows them
// with the stored ones; a numeric body replaces the values whole; an empty
// body only empties the kind.
TEST(DataSetColumn, ReadingABodyAppendsTextsAndReplacesValues)
{
    CDataSetColumn texts(1), numbers(2), none(3);
    texts.AddString(u"c"_s);
    const double stored[] = {4.0, 5.0};
    numbers.SetValues(stored, 2);
    struct SCase {
        const CDataSetColumn* body;
        int kind;
        std::vector<CStr> texts;
        std::vector<double> values;
    };
    // Each body is read into a column that already holds the texts a, b and the values 1, 2, 3, so
    // what stays and what changes can be read straight from the expected lists.
    const SCase cases[] = {
        {&texts, CDataSetColumn::kText, {u"a"_s, u"b"_s, u"c"_s}, {1.0, 2.0, 3.0}},
        {&numbers, CDataSetColumn::kNumbers, {u"a"_s, u"b"_s}, {4.0, 5.0}},
        {&none, CDataSetColumn::kNone, {u"a"_s, u"b"_s}, {1.0, 2.0, 3.0}},
    };
    for (const SCase& c : cases) {
        std::ostringstream os;
        c.body->WriteBinary(os);
        CDataSetColumn into(9);
        const double held[] = {1.0, 2.0, 3.0};
        // The values must be set first, because SetValues empties the texts. The strings added
        // afterwards also leave the column as a text column before the body is read.
        into.SetValues(held, 3);
        into.AddString(u"a"_s);
        into.AddString(u"b"_s);
        std::istringstream is(os.str());
        // The target's own kind does not matter: the kind comes from the body, even when that body
        // has nothing in it.
        ASSERT_TRUE(into.ReadBinary(is)) << c.kind;
        EXPECT_EQ(static_cast<int>(into.GetKind()), c.kind);
        EXPECT_EQ(into.Texts(), c.texts) << c.kind;
        EXPECT_EQ(into.Values(), c.values) << c.kind;
    }
}

// A single value is both extremes; a text column answers 0 for both and
// counts its texts; setting values empties the texts as well.
TEST(DataSetColumn, ExtremesOfOneValueAndOfTexts)
{
    CDataSetColumn c(0);
    EXPECT_EQ(c.GetKind(), CDataSetColumn::kNone);
    EXPECT_EQ(c.GetMaximum(), 0.0);
    const double five = 5.0;
    // A pointer and a count are expected, so the address of one double serves as an array of
    // length 1.
    c.SetValues(&five, 1);
    EXPECT_EQ(c.GetMaximum(), 5.0);
    EXPECT_EQ(c.GetMinimum(), 5.0);
    // With negative numbers alone, a maximum that wrongly starts from 0 would show up as 0 instead
    // of -1.
    const double negative[] = {-2.0, -9.0, -9.0, -1.0};
    c.SetValues(negative, 4);
    EXPECT_EQ(c.GetMaximum(), -1.0);
    EXPECT_EQ(c.GetMinimum(), -9.0);

    CDataSetColumn t(1);
    t.AddString(u"a"_s);
    t.AddString(u"b"_s);
    EXPECT_EQ(t.GetLength(), 2u);
    EXPECT_EQ(t.GetMaximum(), 0.0);
    EXPECT_EQ(t.GetMinimum(), 0.0);
    // Appending nothing still changes the kind to numbers, and with a count of 0 the null pointer
    // is acceptable. The length drops from 2 texts to 0 values.
    t.AppendValues(nullptr, 0);
    EXPECT_EQ(t.GetKind(), CDataSetColumn::kNumbers);
    EXPECT_EQ(t.GetLength(), 0u);
    EXPECT_EQ(t.Texts().size(), 2u); // kept, only not counted
    // Unlike AppendValues, this replaces the contents whole, so the texts that were kept until now
    // are gone.
    t.SetValues(&five, 1);
    EXPECT_TRUE(t.Texts().empty());
    t.Clear();
    EXPECT_EQ(t.GetKind(), CDataSetColumn::kNone);
    EXPECT_TRUE(t.Values().empty());
}

// Releasing the last use of an entry frees it and moves the table's last
// entry into its place; a file that cannot be opened still gets an entry.
TEST(ImageItem, ReleasingAnEntryMovesTheLastIntoItsPlace)
{
    // The cache is one object for the whole process and may already hold entries, so counts and
    // indexes are taken relative to the size found at the start.
    CImageFileCache& cache = CImageFileCache::Get();
    const std::size_t before = cache.GetCount();
    const CStr first = u"/nonexistent/first.bmp"_s, second = u"/nonexistent/second.bmp"_s,
               third = u"/nonexistent/third.bmp"_s;
    cache.Acquire(first);
    cache.Acquire(second);
    cache.Acquire(third);
    // A path that is already known raises the use count of its entry instead of adding a new one,
    // so four calls make three entries.
    cache.Acquire(first);
    ASSERT_EQ(cache.GetCount(), before + 3);
    EXPECT_EQ(cache.Find(first)->uses, 2);
    // The entry exists and is counted, but there is no image information because the file could
    // not be opened.
    EXPECT_EQ(cache.GetInfo(first), nullptr);
    // One of two uses is given back, so the entry stays where it is.
    cache.Release(first);
    EXPECT_EQ(cache.GetAt(before)->path, first);
    // The last use goes: the order first, second, third becomes third, second. An index into the
    // cache therefore does not survive a release; look entries up by path instead.
    cache.Release(first);
    ASSERT_EQ(cache.GetCount(), before + 2);
    EXPECT_EQ(cache.GetAt(before)->path, third);
    EXPECT_EQ(cache.GetAt(before + 1)->path, second);
    // Gives back the remaining uses so that later tests find the shared cache as it was.
    cache.Release(second);
    cache.Release(third);
    EXPECT_EQ(cache.GetCount(), before);
}

TEST(ImageItem, ItemsOnOneBitmapShareOneCacheEntry)
{
    test::TempDir dir;
    // The smallest bitmap for this purpose: a 14-byte file header, a 40-byte info header and 4
    // bytes of pixel data, all zero until the fields below are filled in.
    std::string bmp(14 + 40 + 4, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The header's offset to the pixel data, which begins right after both headers: 14 + 40 = 54.
    bmp[10] = 54;
    ASSERT_TRUE(test::WriteFileBytes(dir.File("logo.bmp"), bmp));
    // Sixty bytes of filler are not a real metafile, yet the item below accepts the file and
    // reports it as one.
    ASSERT_TRUE(test::WriteFileBytes(dir.File("logo.emf"), std::string(60, '\1')));
    const CStr bmpPath = CStr::FromUtf8(dir.File("logo.bmp"));
    CImageFileCache& cache = CImageFileCache::Get();
    const std::size_t before = cache.GetCount();
    {
        // The inner scope ends the life of both items. Their destructors have to give back the two
        // uses, which the lookup after the scope checks.
        CReportImageData a, b;
        ASSERT_TRUE(a.SetImageFile(bmpPath));
        ASSERT_TRUE(b.SetImageFile(bmpPath));
        EXPECT_EQ(a.GetType(), CReportImageData::kBitmapFile);
        ASSERT_NE(a.GetBits(), nullptr);
        // The addresses are compared, not the contents: both items read the same copy in memory.
        EXPECT_EQ(a.GetBits(), b.GetBits());
        EXPECT_EQ(cache.GetCount(), before + 1);
        EXPECT_EQ(cache.Find(bmpPath)->uses, 2);
        {
            CReportImageData c;
            EXPECT_TRUE(c.SetImageFile(CStr::FromUtf8(dir.File("logo.emf"))));
            EXPECT_EQ(c.GetType(), CReportImageData::kMetafile);
            EXPECT_EQ(c.GetBits(), nullptr);
            // A metafile does not go through the bitmap cache, so the count stays the same and the
            // item has no bits to offer.
            EXPECT_EQ(cache.GetCount(), before + 1);
        }
    }
    EXPECT_EQ(cache.Find(bmpPath), nullptr);

    CReportImageData missing;
    // An image that cannot be read leaves the item without a type, not with the one its extension
    // suggests.
    EXPECT_FALSE(missing.SetImageFile(CStr::FromUtf8(dir.File("none.bmp"))));
    EXPECT_EQ(missing.GetType(), CReportImageData::kNone);
}

} // namespace

namespace {

// Stands in for a spreadsheet and keeps what was written by row and column. Numbers and texts end
// up as plain strings alike, so expected numbers are built with std::to_string as well.
class CMapSheet : public IReportSheet {
public:
    void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override { cells[std::make_pair(row, column)] = text.ToUtf8(); }
    void WriteNumber(std::int32_t row, std::int32_t column, double value) override
    {
        cells[std::make_pair(row, column)] = std::to_string(value);
    }
    // Uses operator[], which adds an empty entry for a cell that was never written. Ask Count
    // first, or compare the whole map, when it matters whether a cell was written.
    std::string At(int row, int column) { return cells[std::make_pair(row, column)]; }
    // Tells a cell that was never written from one that holds an empty text, without adding an
    // entry.
    std::size_t Count(int row, int column) const { return cells.count(std::make_pair(row, column)); }
    std::map<std::pair<int, int>, std::string> cells;
};

TEST(TableItem, SheetRowsKeepTheirColumnsWhenOneColumnRunsShort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDataSetColumn names(0), values(1);
    names.AddString(u"a"_s);
    const double v[] = {1.0, nan, 3.0};
    values.SetValues(v, 3);
    CReportTableData table;
    table.SetTitle(u"T"_s);
    // The literal holds character 8 as a line break; it must come out as a blank in the sheet.
    table.InsertColumn(0, u"Name\bline"_s, &names);
    table.InsertColumn(1, u"Value"_s, &values);
    CMapSheet sheet;
    std::int32_t rows = 0, columns = 0;
    // Counted from row 10: the title is in 10, a blank row in 11, the headings in 12 and the data
    // in 13 to 15. With the closing row and one more, that is 8 rows.
    table.WriteToSheet(sheet, 10, 2, rows, columns);
    EXPECT_EQ(sheet.At(10, 2), "T");
    EXPECT_EQ(sheet.At(12, 2), "Name line");
    EXPECT_EQ(sheet.At(13, 2), "a");
    EXPECT_EQ(sheet.At(13, 3), std::to_string(1.0));
    EXPECT_EQ(sheet.Count(14, 3), 0u); // NaN: empty cell, row kept
    // The names column has one entry and the values column three, so the longer one sets the
    // number of rows and the shorter one leaves its cells unwritten.
    EXPECT_EQ(sheet.Count(15, 2), 0u);
    EXPECT_EQ(sheet.At(15, 3), std::to_string(3.0));
    EXPECT_EQ(rows, 8); // title, blank, headings, three rows, the empty row, one more
    EXPECT_EQ(columns, 2);
}

// A heading's line break is a blank in the sheet, as stored (character 8)
// and as a table window leaves it (a line feed).
TEST(TableItem, SheetHeadingsShowLineBreaksAsBlanks)
{
    CDataSetColumn a(0), b(1);
    a.AppendValue(1.0);
    b.AppendValue(2.0);
    CReportTableData table;
    table.InsertColumn(0, u"P\b(kPa)"_s, &a);
    table.InsertColumn(1, u"Volume\n(cm3/g)"_s, &b);
    CMapSheet sheet;
    std::int32_t rows = 0, columns = 0;
    table.WriteToSheet(sheet, 0, 0, rows, columns);
    // The headings are in row 2 although no title was set: a shown title takes its row and the
    // blank one after it even when it is empty.
    EXPECT_EQ(sheet.At(2, 0), "P (kPa)");
    EXPECT_EQ(sheet.At(2, 1), "Volume (cm3/g)");
}

} // namespace

namespace {

// Keeps the notification codes in the order they arrive, so a test can check both what was sent
// and how often.
class CCodeView : public CLinkView {
public:
    void OnLinkNotify(std::uint32_t code) override { codes.push_back(code); }
    std::vector<std::uint32_t> codes;
};

TEST(TableItem, NewTablesAndColumnsStartWithTheirDefaults)
{
    CReportTableData table;
    EXPECT_EQ(table.GetDataFont().styleIndex, 4);
    EXPECT_EQ(table.GetHeadingFont().styleIndex, 3);
    EXPECT_EQ(table.GetTitleFont().styleIndex, 2);
    for (const CReportFont* f : {&table.GetDataFont(), &table.GetHeadingFont(), &table.GetTitleFont()})
        EXPECT_EQ(f->useStyle, 1);
    EXPECT_NE(table.GetTitleFont().style & CReportFont::kBold, 0);
    EXPECT_EQ(table.GetDataFont().style & CReportFont::kBold, 0);
    EXPECT_FALSE(table.IsTitleSet());
    EXPECT_EQ(table.GetTableWidth(), 700);
    EXPECT_EQ(table.GetKeepTogetherLines(), 2);
    // These are the bits 1, 2 and 8. Bit 4 is off, and other tests here rely on title and headings
    // being shown at first.
    EXPECT_EQ(table.GetDisplayFlags(), 0x0B);
    EXPECT_EQ(table.GetFlags() & 2, 0);
    EXPECT_NE(table.GetFlags() & 16, 0);

    const STableColumnInfo* column = table.InsertColumn(0, u"A"_s, nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->widthChars, 5);
    EXPECT_EQ(column->columnWidth, 100);
    EXPECT_EQ(column->flags, 9);
    EXPECT_EQ(column->notation, STableColumnInfo::kFixed);
    EXPECT_EQ(column->digits, 2);
    // The largest id marks a column that is not bound to any data; a lookup must not take it for a
    // real id.
    EXPECT_EQ(column->dataId, 0xFFFFFFFFu);
    EXPECT_EQ(column->GetRowCount(), 0u);
    EXPECT_EQ(table.FindColumn(0xFFFFFFFFu), nullptr) << "an unbound column is found by no id";
}

// Each notation writes its C form "%W.Pe", "%W.Pf", "%W.Pg"; any other
// value the plain "%f"; the automatic one switches to its exponent digits
// at either bound, both bounds included, and never for 0.
TEST(TableItem, NotationsWriteTheirCFormsAndTheAutomaticOneIncludesItsBounds)
{
    // The width is a minimum: 123.46 needs six characters and overruns 5, while a width of 9 puts
    // three blanks before it. In the general form the digits count significant figures, so 2
    // digits turn 123.456 into "1.2e+02". For unknown notations the width is ignored, so 2.5 at
    // width 12 gets no padding.
    const struct {
        std::int32_t notation, width;
        double value;
        const char* text;
    } cases[] = {
        {STableColumnInfo::kExponential, 5, 123.456, "1.23e+02"},
        {STableColumnInfo::kFixed, 5, 123.456, "123.46"},
        {STableColumnInfo::kFixed, 9, 123.456, "   123.46"},
        {STableColumnInfo::kGeneral, 5, 123.456, "1.2e+02"},
        {STableColumnInfo::kGeneral, 5, 0.5, "  0.5"},
        {7, 5, 123.456, "123.456000"},
        {-1, 12, 2.5, "2.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notation << " " << c.value);
        STableColumnInfo column;
        column.notation = c.notation;
        column.widthChars = c.width;
        EXPECT_EQ(column.FormatValue(c.value).ToUtf8(), c.text);
    }

    CDataSetColumn values(4);
    // Both bounds occur exactly, 1000 and 0.01. The negative values show that the size without the
    // sign decides: -1000 turns to an exponent, while -0.02 stays fixed and is rounded to "-0.0".
    for (double v : {0.0, 1000.0, 0.01, 5.0, -1000.0, -0.02})
        values.AppendValue(v);
    CReportTableData table;
    STableColumnInfo* column = table.InsertColumn(0, u"V"_s, &values);
    column->SetAutoNotation(1, 1000.0, 0.01, 3);
    const struct {
        bool exponent;
        const char* text;
    } rows[] = {{false, "  0.0"}, {true, "1.000e+03"},  {true, "1.000e-02"},
                {false, "  5.0"}, {true, "-1.000e+03"}, {false, " -0.0"}};
    ASSERT_EQ(column->GetRowCount(), 6u);
    for (std::size_t r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(column->UsesExponent(r), rows[r].exponent);
        EXPECT_EQ(column->GetCellText(r).ToUtf8(), rows[r].text);
    }
    EXPECT_FALSE(column->UsesExponent(6)) << "no such row";
    CDataSetColumn texts(5);
    texts.AddString(u"1e9"_s);
    // The column keeps its automatic notation but now shows texts. "1e9" looks like a number with
    // an exponent and must still be left alone.
    column->Bind(&texts);
    EXPECT_FALSE(column->UsesExponent(0)) << "a text column has no exponents";
}

// A table read from a document finds its columns again by the stored id
// and, when one is stored, the name; a column that matches nothing stays
// unbound and shows no rows.
TEST(TableItem, ColumnsRebindByIdAndStoredName)
{
    CReportModel model;
    CDataSetColumn* a = model.GetOrAddColumn(3);
    a->SetName(u"alpha"_s);
    a->AddString(u"x"_s);
    CDataSetColumn* b = model.GetOrAddColumn(4);
    b->SetName(u"beta"_s);
    b->AppendValue(1.0);
    b->AppendValue(2.0);

    CReportTableData table;
    STableColumnInfo* byName = table.InsertColumn(0, u"A"_s, nullptr);
    byName->dataId = 3;
    byName->dataName = u"alpha"_s;
    STableColumnInfo* idOnly = table.InsertColumn(1, u"B"_s, nullptr);
    // No name is stored, so the id alone is enough to find the column.
    idOnly->dataId = 4;
    STableColumnInfo* wrongName = table.InsertColumn(2, u"C"_s, nullptr);
    // The id exists but belongs to "beta", not "gamma". The name must match as well, so this one
    // stays unbound.
    wrongName->dataId = 4;
    wrongName->dataName = u"gamma"_s;
    STableColumnInfo* noId = table.InsertColumn(3, u"D"_s, nullptr);
    noId->dataId = 9;

    // The view is added after the columns are set up, so it records only what the rebinding sends.
    CCodeView view;
    table.AddView(&view);
    table.ResolveColumns(&model.GetColumns());
    // One code for the whole table, not one for each of the four columns.
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(byName->bound, a);
    EXPECT_EQ(idOnly->bound, b);
    EXPECT_EQ(idOnly->dataName, u"beta"_s) << "the bound column's name is copied";
    EXPECT_EQ(wrongName->bound, nullptr);
    EXPECT_EQ(noId->bound, nullptr);
    EXPECT_EQ(noId->GetRowCount(), 0u);
    EXPECT_EQ(idOnly->GetRowCount(), 2u);
    // The list names the columns that were looked at, including the two that found nothing.
    EXPECT_EQ(table.GetUpdated(CReportTableData::kRebound).size(), 4u);
    EXPECT_EQ(table.FindColumn(4), idOnly) << "the first column bound to that id";
    // The last column carries the id 9 but is bound to nothing, so the lookup must not return it.
    EXPECT_EQ(table.FindColumn(9), nullptr);

    // The cell text is written through to the bound data column, so anything else that shows this
    // column sees the change too.
    byName->SetCellText(0, u"y"_s);
    EXPECT_EQ(a->Texts()[0], u"y"_s);
    idOnly->SetCellText(0, u"z"_s);
    EXPECT_EQ(b->Values()[0], 1.0) << "a numeric column keeps its values";

    view.codes.clear();
    // The list of updated columns holds pointers to the table's columns, so it has to be emptied
    // together with them. Pointers such as byName must not be used after this.
    table.ClearColumns();
    EXPECT_EQ(table.GetColumnCount(), 0u);
    EXPECT_TRUE(table.GetUpdated(CReportTableData::kRebound).empty());
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{6}));
    // The view is declared after the table and destroyed before it, so it has to be taken off
    // first or the table would keep a pointer to a dead object.
    table.RemoveView(&view);
}

// A table filled from a column list shows every column of the list, in its
// order, under the column's name.
TEST(TableItem, AColumnListFillsTheTableInItsOrder)
{
    CReportModel model;
    model.GetOrAddColumn(2)->SetName(u"two"_s);
    model.GetOrAddColumn(0)->SetName(u"zero"_s);
    CReportTableData table;
    // An old column that must be gone afterwards: filling from a list replaces the columns and
    // does not add to them.
    table.InsertColumn(0, u"old"_s, nullptr);
    CCodeView view;
    table.AddView(&view);
    table.SetColumnsFromList(&model.GetColumns());
    ASSERT_EQ(table.GetColumnCount(), 2u);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < 2; ++i) {
        const STableColumnInfo* c = table.GetColumn(i);
        shown.push_back(c->heading.ToUtf8());
        EXPECT_TRUE(c->IsVisible());
        EXPECT_EQ(c->position, static_cast<std::int32_t>(i));
        ASSERT_NE(c->bound, nullptr);
        EXPECT_EQ(c->dataId, c->bound->GetId());
    }
    std::vector<std::string> listed;
    // The order is read from the list itself instead of being written out here, so the check holds
    // however the model sorts ids 2 and 0.
    for (const auto& node : model.GetColumns().Nodes())
        listed.push_back(node.element->GetName().ToUtf8());
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(table.GetColumn(0)->bound, model.GetColumns().Nodes().begin()->element.get());
    EXPECT_EQ(table.GetUpdated(CReportTableData::kInserted).size(), 2u);
    // Filling the table sends a single code 8, however many columns it creates.
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{8}));
    table.RemoveView(&view);
}

// What tells the table's views: a display bit only when it changes (10),
// fonts (10), the width (11), an adjustable column's width (9); the title
// text tells nobody.
TEST(TableItem, SettingsTellTheViewsOnlyWhatChanged)
{
    CReportTableData table;
    table.InsertColumn(0, u"A"_s, nullptr);
    STableColumnInfo* fixed = table.InsertColumn(1, u"B"_s, nullptr);
    // The complement is computed as an int, so the cast brings it back to the flags' own width.
    fixed->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kAdjustable);
    CCodeView view;
    table.AddView(&view);

    // Setting a bit to the value it already has must not reach the view, or each call would cause
    // needless work.
    table.ShowTitle(true);        // already on
    table.SetDisplayFlag2(false); // already off
    EXPECT_TRUE(view.codes.empty());
    table.SetTitle(u"T"_s);
    EXPECT_TRUE(view.codes.empty());
    EXPECT_TRUE(table.IsTitleSet());
    EXPECT_EQ(table.GetTitle(), u"T"_s);
    // This and the next three calls each change one bit and send one code 10. From 0x0B they leave
    // only kFlag2 set.
    table.SetDisplayFlag2(true);
    table.SetDisplayFlag1(false);
    table.ShowColumnHeadings(false);
    table.ShowTitle(false);
    EXPECT_EQ(table.GetDisplayFlags(), CReportTableData::kFlag2);
    table.SetTableWidth(650);
    // The column has lost its adjustable bit, so the call is ignored: the width stays 100 and no
    // code is sent.
    table.SetColumnWidth(1, 300); // not adjustable: nothing
    table.SetColumnWidth(0, 250);
    CReportFont plain = CReportFont::Styled(4);
    // Clearing all style bits here means that the kAutoColor bit found at the end can only come
    // from SetDataFace.
    plain.style = 0;
    plain.size = 9;
    table.SetDataFont(plain);
    table.SetDataFace(u"Face"_s, 13, 0);
    // Four display bits, the table width, one column width, then two font changes. The title and
    // the ignored calls leave no trace.
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{10, 10, 10, 10, 11, 9, 10, 10}));
    EXPECT_EQ(table.GetTableWidth(), 650);
    EXPECT_EQ(table.GetColumn(0)->columnWidth, 250);
    EXPECT_EQ(fixed->columnWidth, 100);
    EXPECT_EQ(table.GetUpdated(CReportTableData::kWidthChanged), (std::vector<STableColumnInfo*>{table.GetColumn(0)}));
    EXPECT_EQ(table.GetDataFont().useStyle, 0);
    EXPECT_EQ(table.GetDataFont().size, 13);
    EXPECT_EQ(table.GetDataFont().face, u"Face"_s);
    EXPECT_NE(table.GetDataFont().style & CReportFont::kAutoColor, 0);
    table.RemoveView(&view);
}

} // namespace

namespace {

TEST(GraphItem, NewGraphsAxesAndCurvesStartWithTheirDefaults)
{
    CReportGraphData graph;
    EXPECT_EQ(graph.GetOption(), 0);
    EXPECT_EQ(graph.GetPenColor(), 0);
    EXPECT_EQ(graph.GetLegendStyle(), 0);
    EXPECT_EQ(graph.GetLegendFont().styleIndex, 9);
    // Title and subtitle differ only in the number of their style; both are centred and grow with
    // their text.
    const struct {
        const CReportTextData* item;
        std::uint16_t style;
    } titles[] = {{graph.GetTitleItem(), 5}, {graph.GetSubtitleItem(), 1}};
    for (const auto& t : titles) {
        ASSERT_NE(t.item, nullptr);
        EXPECT_EQ(t.item->GetFont().styleIndex, t.style);
        EXPECT_EQ(t.item->GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignCenter);
        EXPECT_NE(t.item->GetOptions() & CReportTextData::kGrowToFit, 0);
        EXPECT_NE(t.item->GetOptions() & CReportTextData::kUniformFormat, 0);
    }
    graph.SetTitle(u"T"_s);
    graph.SetSubtitle(u"S"_s);
    EXPECT_EQ(graph.GetTitleItem()->GetText(), u"T"_s);
    EXPECT_EQ(graph.GetSubtitleItem()->GetText(), u"S"_s);

    // The escapement follows the side: none at the bottom, 900 (90 degrees) on the left and 2700
    // (270 degrees) on the right, so the two side titles read in opposite directions. The last row
    // repeats id 1 on purpose.
    const struct {
        std::uint8_t position;
        std::uint32_t id;
        std::int32_t escapement;
    } axes[] = {{CRSGraphAxisData::kBottom, 1, 0},
                {CRSGraphAxisData::kLeft, 2, 900},
                {CRSGraphAxisData::kRight, 3, 2700},
                {CRSGraphAxisData::kBottom, 1, 0}};
    for (const auto& a : axes) {
        SCOPED_TRACE(static_cast<int>(a.position));
        const CRSGraphAxisData* axis = graph.AddAxis(a.position, a.id, u"t"_s);
        EXPECT_EQ(axis->position, a.position);
        EXPECT_EQ(axis->id, a.id);
        EXPECT_EQ(axis->title, u"t"_s);
        EXPECT_EQ(axis->titleFont.styleIndex, 6);
        EXPECT_EQ(axis->titleFont.escapement, a.escapement);
        EXPECT_EQ(axis->scaleFont.styleIndex, 7);
        EXPECT_EQ(axis->linear, 1);
        // Both flags are 1, so the minimum and maximum are found automatically; the 0.1 and 1.0
        // below are only starting values.
        EXPECT_EQ(axis->autoMin + axis->autoMax, 2);
        EXPECT_EQ(axis->minimum, 0.1);
        EXPECT_EQ(axis->maximum, 1.0);
        EXPECT_EQ(axis->scaleStep, 0.0);
        EXPECT_EQ(axis->scaleOption + axis->majorGrid + axis->minorGrid + axis->gridColor, 0);
        // No defaults are stored at first, which is why restoring them on a new axis has no
        // effect.
        EXPECT_EQ(axis->defaultsStored, 0);
        EXPECT_TRUE(axis->IsEnabled());
    }
    EXPECT_EQ(graph.GetAxisCount(), 4u) << "a second axis of the same id is appended too";

    const CRSGraphCurveData* curve = graph.AddCurve(u"c"_s, nullptr, 1, nullptr, 2);
    EXPECT_EQ(curve->drawType, 1);
    EXPECT_EQ(curve->symbol, 0);
    EXPECT_EQ(curve->markerMode, 1);
    EXPECT_EQ(curve->visible, 1);
    EXPECT_EQ(curve->furtherStyle, 0);
    EXPECT_EQ(curve->lineColor, 0);
    EXPECT_EQ(curve->symbolColor, 0);
    EXPECT_EQ(curve->extraColor, -1);
    EXPECT_EQ(curve->lineStyle, 0);
    // A sum of 2 means that both switches are on.
    EXPECT_EQ(curve->switchA + curve->switchB, 2);
    EXPECT_EQ(curve->styleValue, 1);
    EXPECT_EQ(curve->fourthStyle, 4);
    EXPECT_EQ(curve->labelFont.styleIndex, 8);
    EXPECT_EQ(curve->styleLock, 0);
    EXPECT_EQ(curve->chainOrder, 1);
    EXPECT_EQ(curve->styleName, u"none"_s);
    EXPECT_TRUE(curve->GetViewFlag());
    EXPECT_EQ(curve->chained, nullptr);
    EXPECT_EQ(curve->fit, nullptr);
}

TEST(GraphItem, CurvesBindTheirSlotsAndBreaks)
{
    CDataSetColumn x(11), y(12), z(13);
    x.SetName(u"X"_s);
    y.SetName(u"Y"_s);
    CReportGraphData graph;
    // Each column is followed by the id of its axis, in the order x, y and one more; the last
    // argument lists the breaks.
    CRSGraphCurveData* curve = graph.AddCurve(u"c"_s, &x, 1, &y, 2, &z, 3, {4, 7});
    EXPECT_EQ(curve->GetTitle(), u"c"_s);
    EXPECT_EQ(curve->breaks, (std::vector<std::uint32_t>{4, 7}));
    const CDataSetColumn* columns[] = {&x, &y, &z};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(curve->slots[s].used, 1);
        EXPECT_EQ(curve->slots[s].bound, columns[s]);
        // A slot keeps the column's id and name beside the pointer, so that the link can be found
        // again after the curve is read from a document.
        EXPECT_EQ(curve->slots[s].columnId, columns[s]->GetId());
        EXPECT_EQ(curve->slots[s].columnName, columns[s]->GetName());
        EXPECT_EQ(curve->slots[s].axisId, static_cast<std::uint32_t>(s + 1));
    }
    EXPECT_EQ(curve->slots[3].used + curve->slots[4].used, 0);

    // Slot 4 is the last of five, so the calls with 5 and -1 that follow are just outside the
    // range and must change nothing.
    curve->SetDataColumn(4, &x, 9);
    EXPECT_EQ(curve->slots[4].used, 1);
    EXPECT_EQ(curve->slots[4].axisId, 9u);
    curve->SetDataColumn(5, &y, 9); // no such slot
    curve->SetDataColumn(-1, &y, 9);
    EXPECT_EQ(curve->slots[4].bound, &x);
    // Passing no column frees the slot.
    curve->SetDataColumn(1, nullptr, 0);
    EXPECT_EQ(curve->slots[1].used, 0);

    // Empty while its x column has no entries; with its chain, only when
    // every chained curve is empty as well.
    EXPECT_TRUE(curve->IsEmpty(false));
    auto chained = std::make_unique<CRSGraphCurveData>();
    CDataSetColumn full(14);
    full.AppendValue(1.0);
    // The x slot decides whether a curve counts as empty, so filling slot 0 alone is enough here.
    chained->SetDataColumn(0, &full, 1);
    curve->ChainCurve(std::move(chained));
    EXPECT_TRUE(curve->IsEmpty(false));
    EXPECT_FALSE(curve->IsEmpty(true));
    // The curve looks at the bound column each time and keeps no copy of its state, so emptying
    // the column makes the whole chain empty again.
    full.Clear();
    EXPECT_TRUE(curve->IsEmpty(true));
}

// A chained curve takes the visibility of the curve it joins, and is linked
// at the end of the chain or, with chain order 0, directly after that curve.
TEST(GraphItem, ChainedCurvesTakeVisibilityAndTheirPlace)
{
    CReportGraphData graph;
    CRSGraphCurveData* a = graph.AddCurve(u"a"_s, nullptr, 1, nullptr, 2);
    a->Hide();
    auto make = [](const char16_t* title) {
        auto c = std::make_unique<CRSGraphCurveData>();
        c->title = CStr(title);
        // The fit line exists before the curve joins the hidden one, so joining has to hide the
        // fit as well as the curve.
        c->SetFitLine(1.0, 0.0);
        return c;
    };
    a->ChainCurve(make(u"b"));
    a->ChainCurve(make(u"c"));
    // With chain order 0 the next curve goes directly behind a. The chain a b c thus becomes a d b
    // c, and the part already there is carried along rather than lost.
    a->chainOrder = 0;
    a->ChainCurve(make(u"d"));
    std::vector<std::string> order;
    for (const CRSGraphCurveData* c = a; c; c = c->chained.get()) {
        order.push_back(c->title.ToUtf8());
        EXPECT_EQ(c->visible, 0) << c->title.ToUtf8();
        if (c != a)
            EXPECT_EQ(c->fit->visible, 0) << c->title.ToUtf8();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "b", "c"}));
    // The lock is put on d, the first chained curve. It protects the style only, so Show still
    // reaches d and those after it.
    a->chained->styleLock = 1;
    a->Show();
    for (const CRSGraphCurveData* c = a; c; c = c->chained.get())
        EXPECT_EQ(c->visible, 1) << "locks do not keep a chained curve hidden";
}

// Overlays: a line intercept + slope * x on its two axes, or a marker value;
// a curve's fit line lies on the axes of its x and y slots.
TEST(GraphItem, OverlaysHoldTheirLineOrValueOnTheirAxes)
{
    CReportGraphData graph;
    // The slope comes first, then the intercept and the ids of the x and y axes. At x = 3 the line
    // gives 1 + 2 * 3 = 7.
    const CRSGraphOverlayData* line = graph.AddLineOverlay(2.0, 1.0, 1, 2);
    EXPECT_EQ(line->type, CRSGraphOverlayData::kLine);
    EXPECT_DOUBLE_EQ(line->line.Evaluate(3.0), 7.0);
    EXPECT_EQ(line->xAxis, 1);
    EXPECT_EQ(line->yAxis, 2);
    EXPECT_EQ(line->visible, 1);
    EXPECT_EQ(line->color, 0);
    const CRSGraphOverlayData* marker = graph.AddMarkerOverlay(0.35, 1, 3);
    EXPECT_EQ(marker->type, CRSGraphOverlayData::kMarker);
    EXPECT_EQ(marker->value, 0.35);
    EXPECT_EQ(marker->yAxis, 3);
    EXPECT_EQ(graph.GetOverlayCount(), 2u);

    CDataSetColumn x(1), y(2);
    CRSGraphCurveData* curve = graph.AddCurve(u"c"_s, &x, 4, &y, 5);
    // No axes are passed: they are taken from the x and y slots, here 4 and 5, so the curve needs
    // its columns before its fit line. At x = 4 the line gives 10 - 0.5 * 4 = 8.
    curve->SetFitLine(-0.5, 10.0);
    ASSERT_NE(curve->fit, nullptr);
    EXPECT_EQ(curve->fit->type, CRSGraphOverlayData::kLine);
    EXPECT_DOUBLE_EQ(curve->fit->line.Evaluate(4.0), 8.0);
    EXPECT_EQ(curve->fit->xAxis, 4);
    EXPECT_EQ(curve->fit->yAxis, 5);
}

// After reading, every used slot of a curve and of its chain finds its
// column by id and, when a name is stored, by that name too.
TEST(GraphItem, ReadCurvesRebindByIdAndStoredName)
{
    CReportModel model;
    CDataSetColumn* alpha = model.GetOrAddColumn(3);
    alpha->SetName(u"alpha"_s);
    CDataSetColumn* beta = model.GetOrAddColumn(4);
    beta->SetName(u"beta"_s);
    CReportGraphData graph;
    CRSGraphCurveData* curve = graph.AddCurve(u"c"_s, nullptr, 1, nullptr, 2);
    // The fields are the used mark, the column id, the stored name, the axis id and the bound
    // column, which is null as it would be just after reading.
    curve->slots[0] = SCurveSlot{1, 3, u"alpha"_s, 1, nullptr};
    curve->slots[1] = SCurveSlot{1, 4, CStr(), 2, nullptr};
    // The id would match a column, but the slot is not marked as used and must therefore be passed
    // over.
    curve->slots[2] = SCurveSlot{0, 4, CStr(), 2, nullptr};
    auto chained = std::make_unique<CRSGraphCurveData>();
    // The right id with another column's name does not bind, just as in a table.
    chained->slots[0] = SCurveSlot{1, 4, u"gamma"_s, 1, nullptr};
    chained->slots[1] = SCurveSlot{1, 4, u"beta"_s, 2, nullptr};
    curve->ChainCurve(std::move(chained));
    graph.ResolveColumns(&model.GetColumns());
    EXPECT_EQ(graph.GetBoundColumns(), &model.GetColumns());
    EXPECT_EQ(curve->slots[0].bound, alpha);
    EXPECT_EQ(curve->slots[1].bound, beta);
    EXPECT_EQ(curve->slots[2].bound, nullptr) << "an unused slot stays unbound";
    EXPECT_EQ(curve->chained->slots[0].bound, nullptr) << "the stored name must match";
    EXPECT_EQ(curve->chained->slots[1].bound, beta);
    // Resolving must leave no hold on the graph.
    EXPECT_EQ(graph.GetHoldCount(), 0);
}

// In a spreadsheet a graph writes its title and subtitle, then from three
// rows down each curve (and each chained curve) in its own pair of columns:
// title, the axis titles, then its points as far as the shorter column goes.
TEST(GraphItem, SheetGivesEachCurveItsOwnPairOfColumns)
{
    // The first curve has three x values but two y values, so only two points can be written and
    // the 3.0 appears nowhere.
    CDataSetColumn x1(1), y1(2), x2(3), y2(4), x3(5), y3(6);
    for (double v : {1.0, 2.0, 3.0})
        x1.AppendValue(v);
    for (double v : {10.0, 20.0})
        y1.AppendValue(v);
    x2.AppendValue(5.0);
    y2.AppendValue(50.0);
    x3.AppendValue(7.0);
    y3.AppendValue(70.0);
    CReportGraphData graph;
    graph.SetTitle(u"T"_s);
    graph.SetSubtitle(u"S"_s);
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"X"_s);
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Y"_s);
    CRSGraphCurveData* a = graph.AddCurve(u"A"_s, &x1, 1, &y1, 2);
    auto chained = std::make_unique<CRSGraphCurveData>();
    chained->title = u"A2"_s;
    chained->SetDataColumn(0, &x2, 1);
    chained->SetDataColumn(1, &y2, 2);
    a->ChainCurve(std::move(chained));
    // The y slot names an axis that the graph does not have. Its title cell is still written, as
    // an empty text, and the points follow as usual.
    graph.AddCurve(u"B"_s, &x3, 1, &y3, 9); // no axis 9: an empty title

    CMapSheet sheet;
    std::int32_t rows = 0, columns = 0;
    graph.WriteToSheet(sheet, 2, 1, rows, columns);
    // Written from row 2, column 1: the curves start in row 5, each with its title there, its axis
    // titles in row 6 and its points from row 7. The chained curve comes directly after its
    // parent, in columns 3 and 4, before curve B.
    const std::map<std::pair<int, int>, std::string> want = {
        {{2, 1}, "T"},
        {{3, 1}, "S"},
        {{5, 1}, "A"},
        {{6, 1}, "X"},
        {{6, 2}, "Y"},
        {{7, 1}, std::to_string(1.0)},
        {{7, 2}, std::to_string(10.0)},
        {{8, 1}, std::to_string(2.0)},
        {{8, 2}, std::to_string(20.0)},
        {{5, 3}, "A2"},
        {{6, 3}, "X"},
        {{6, 4}, "Y"},
        {{7, 3}, std::to_string(5.0)},
        {{7, 4}, std::to_string(50.0)},
        {{5, 5}, "B"},
        {{6, 5}, "X"},
        {{6, 6}, ""},
        {{7, 5}, std::to_string(7.0)},
        {{7, 6}, std::to_string(70.0)},
    };
    // The whole map is compared, so a surplus cell such as a third point of the first curve would
    // fail too.
    EXPECT_EQ(sheet.cells, want);
    // The tallest curve needs a title row, an axis row and two points; the further 4 are a fixed
    // allowance.
    EXPECT_EQ(rows, 2 + 2 + 4) << "the tallest curve's rows plus 4";
    // Three curves, the chained one included, take two columns each.
    EXPECT_EQ(columns, 6);
}

} // namespace

namespace {

// Moving a column: after the target when moving right, before it when
// moving left; a target past the end stands for the last column; a source
// past the end or equal to the target moves nothing.
TEST(TableItem, MovingAColumnPlacesItBesideItsTarget)
{
    // For 0 to 2, A goes right and lands after C. For 3 to 1, D goes left and lands before B. For
    // 0 to 9 the target is taken as index 3, while a source of 4 is not corrected in this way and
    // leaves the order as it was.
    const struct {
        std::int32_t from, to;
        const char* order;
    } cases[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 9, "BCDA"}, {4, 0, "ABCD"}, {1, 1, "ABCD"}, {2, 0, "CABD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CReportTableData table;
        // The position 99 is past the end each time, so the four columns are appended in the order
        // of the list.
        for (const char16_t* h : {u"A", u"B", u"C", u"D"})
            table.InsertColumn(99, CStr(h), nullptr);
        table.MoveColumn(c.from, c.to);
        std::string order;
        for (std::size_t i = 0; i < table.GetColumnCount(); ++i) {
            order += table.GetColumn(i)->heading.ToUtf8();
            EXPECT_EQ(table.GetColumn(i)->position, static_cast<std::int32_t>(i));
        }
        EXPECT_EQ(order, c.order);
    }
}

// Only two visible text columns under no heading row are an option table:
// a hidden column or a number column makes it a plain table.
TEST(TableItem, AHiddenOrNumericColumnIsNoParameterTable)
{
    CDataSetColumn label(1), value(2), numbers(3);
    label.AddString(u"Mass:"_s);
    value.AddString(u"1 g"_s);
    numbers.AppendValue(1.0);
    // Variant 0 is the plain two-text table, variant 1 hides the second column and variant 2 binds
    // it to numbers. Each changes a single condition.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        CReportTableData table;
        table.ShowColumnHeadings(false);
        table.InsertColumn(0, CStr(), &label);
        STableColumnInfo* second = table.InsertColumn(1, CStr(), variant == 2 ? &numbers : &value);
        if (variant == 1)
            second->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kVisible);
        EXPECT_EQ(table.IsParameterTable(), variant == 0);
        pugi::xml_document doc;
        // The XML element follows the same decision: an "option_table" for a parameter table,
        // otherwise a plain "table".
        table.WriteXml(doc);
        EXPECT_EQ(std::string(doc.first_child().name()), variant == 0 ? "option_table" : "table");
    }
}

// A table with no columns still spends its title, heading and closing rows.
TEST(TableItem, AnEmptyTableStillCountsItsTitleAndHeadingRows)
{
    CReportTableData table;
    table.SetTitle(u"T"_s);
    CMapSheet sheet;
    std::int32_t rows = 0, columns = 0;
    // The row count does not depend on having columns, so a caller that places the next item by it
    // still leaves a gap below the title.
    table.WriteToSheet(sheet, 3, 0, rows, columns);
    EXPECT_EQ(rows, 5) << "title, blank, headings, the empty row and one more";
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(sheet.At(3, 0), "T");
}

// Every kind of item answers a visitor with the method of its own kind; a
// kind the visitor leaves alone reaches its catch-all.
TEST(ReportItemVisitor, EachKindCallsItsOwnMethodAndTheOthersReachTheCatchAll)
{
    // Three kinds have a method of their own here. Image and header are left to the base class,
    // whose Visit for them passes the item on to VisitItem.
    struct CNames : IReportItemVisitor {
        void Visit(CReportTextData&) override { seen = "text"; }
        void Visit(CReportTableData&) override { seen = "table"; }
        void Visit(CReportGraphData&) override { seen = "graph"; }
        using IReportItemVisitor::Visit;
        // Adds the item's kind number to the text, so the two kinds that arrive here can still be
        // told apart as 3 and 4.
        void VisitItem(CReportDataItemBase& item) override { seen = "other " + std::to_string(item.GetKind()); }
        std::string seen;
    };
    const std::pair<std::int32_t, const char*> kinds[] = {
        {CReportDataItemBase::kText, "text"},      {CReportDataItemBase::kTable, "table"},
        {CReportDataItemBase::kGraph, "graph"},    {CReportDataItemBase::kImage, "other 3"},
        {CReportDataItemBase::kHeader, "other 4"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(kind);
        // The item is held through its base class only, so the right Visit can be reached solely
        // by the virtual Accept.
        std::unique_ptr<CReportDataItemBase> item = CReportDataItemBase::Create(kind);
        ASSERT_NE(item, nullptr);
        // A fresh visitor for each kind, so a name left over from the kind before cannot hide a
        // call that never came.
        CNames visitor;
        item->Accept(visitor);
        EXPECT_EQ(visitor.seen, name);
    }
}

} // namespace
