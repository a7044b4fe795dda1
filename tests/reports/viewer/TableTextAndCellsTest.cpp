// The text and ECD forms of a report table, and the arithmetic of drawing
// and measuring its cells, on a fixed-pitch device.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

#include "foundation/UserLocale.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer/TableCells.h"
#include "reports/viewer/TableText.h"

namespace {

// A table over columns the fixture owns.
class TableFixture : public ::testing::Test {
protected:
    STableColumnInfo* AddTextColumn(const CStr& heading, std::initializer_list<const char*> cells,
                                    std::uint8_t align = cellalign::kLeft)
    {
        CDataSetColumn& c = m_columns.emplace_back(static_cast<std::uint32_t>(m_columns.size() + 1));
        for (const char* text : cells)
            c.AddString(CStr::FromUtf8(text));
        STableColumnInfo* info = table.InsertColumn(-1, heading, &c);
        info->flags = static_cast<std::uint8_t>((info->flags & ~6) | align);
        return info;
    }
    STableColumnInfo* AddNumberColumn(const CStr& heading, std::vector<double> values, std::int32_t notation,
                                      std::uint8_t align)
    {
        CDataSetColumn& c = m_columns.emplace_back(static_cast<std::uint32_t>(m_columns.size() + 1));
        c.SetValues(values.data(), values.size());
        STableColumnInfo* info = table.InsertColumn(-1, heading, &c);
        info->notation = notation;
        info->widthChars = 1;
        info->flags = static_cast<std::uint8_t>((info->flags & ~6) | align);
        return info;
    }
    std::u16string Text()
    {
        std::u16string out;
        WriteTableText(table, out);
        return out;
    }

    CReportTableData table;
    std::deque<CDataSetColumn> m_columns;
};

std::string Narrow(const std::u16string& s) { return CStr(s).ToUtf8(); }

std::vector<std::string> Lines(const std::u16string& s)
{
    std::vector<std::string> lines;
    const std::string n = Narrow(s);
    std::size_t start = 0;
    for (std::size_t p = n.find("\r\n"); p != std::string::npos; p = n.find("\r\n", start)) {
        lines.push_back(n.substr(start, p - start));
        start = p + 2;
    }
    EXPECT_EQ(start, n.size()) << "every line ends with CR LF";
    return lines;
}

} // namespace

TEST(TableText, SplitWordsDropsSeparatorRuns)
{
    const auto words = SplitWords(u"  Pore Vol., cm3\n", u" .,\n");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], CStr(u"Vol"));
    EXPECT_TRUE(SplitWords(u"", u" ").empty());
    EXPECT_EQ(SplitWords(u"Pressure", u" ").size(), 1u);
}

TEST_F(TableFixture, OneWordHeadingWidensTheColumn)
{
    AddTextColumn(u"Pressure", {"0.1", "12.345"});
    const STextColumnLayout l = STextColumnLayout::Build(*table.GetColumn(0), 2);
    EXPECT_EQ(l.width, 8);
    EXPECT_EQ(l.Field(), 12);
    table.ShowTitle(false);
    const auto lines = Lines(Text());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  Pressure  ");
    EXPECT_EQ(lines[2], "  --------  ");
    EXPECT_EQ(lines[3], "  0.1       ");
    EXPECT_EQ(lines[4], "  12.345    ");
}

TEST_F(TableFixture, LongHeadingsWrapIntoWordsWithoutPunctuation)
{
    AddTextColumn(u"Pore Vol.", {"1.2", "3.4"}, cellalign::kRight);
    AddTextColumn(u"Median pore width, nm", {"12.5", "100.25"}, cellalign::kRight);
    AddTextColumn(u"n", {"1"}, cellalign::kRight);
    table.ShowTitle(false);
    const STextColumnLayout a = STextColumnLayout::Build(*table.GetColumn(0), 2);
    ASSERT_EQ(a.headingLines.size(), 2u);
    EXPECT_EQ(a.headingLines[0], CStr(u"Pore"));
    EXPECT_EQ(a.headingLines[1], CStr(u"Vol"));
    EXPECT_EQ(a.width, 4);
    const STextColumnLayout b = STextColumnLayout::Build(*table.GetColumn(1), 2);
    ASSERT_GE(b.headingLines.size(), 2u);
    for (const CStr& line : b.headingLines) {
        EXPECT_LE(line.GetLength(), b.width);
        EXPECT_EQ(line.Find(u","), -1);
    }

    // Shorter headings sit at the bottom of the heading block, every line is
    // as wide as the fields, and the short third column is blank below its
    // end so later rows stay aligned.
    const auto lines = Lines(Text());
    const std::size_t total = static_cast<std::size_t>(a.Field() + b.Field() + 5);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), total) << i;
    const std::size_t headingRows = b.headingLines.size();
    EXPECT_EQ(lines[headingRows].substr(static_cast<std::size_t>(a.Field() + b.Field())), "  n  ");
    EXPECT_EQ(lines[1].substr(static_cast<std::size_t>(a.Field() + b.Field())), "     ");
    EXPECT_EQ(lines.back().substr(static_cast<std::size_t>(a.Field() + b.Field())), "     ");
}

// The wrapping of a heading wider than its cells, line by line: each line
// aims at the cells' width plus a share that shrinks as words are used up,
// never narrower than the longest word; the heading's last word joins a line
// when the words alone still fit; a line leaving exactly one character of
// words behind takes the next word too.
TEST_F(TableFixture, HeadingWrapsAtTheComputedLineTargets)
{
    const struct {
        const char16_t* heading;
        const char* cell;
        std::vector<std::u16string> lines;
        int width;
    } cases[] = {
        {u"a b c d Longwordhere", "1", {u"a b c", u"d", u"Longwordhere"}, 12},
        {u"a b c d e f g Longword", "12", {u"a b c d", u"e f g", u"Longword"}, 8},
        {u"Mean BET pore size", "1234567890", {u"Mean BET", u"pore size"}, 10},
        {u"Pore Volume in cm3 per g", "123456789", {u"Pore", u"Volume", u"in cm3", u"per g"}, 9},
        {u"a b c", "1234", {u"a b c"}, 5}, // the last word joins: its letters alone fit
        {u"ab c", "1", {u"ab c"}, 4},      // one character of words left: it joins
        {u"Median pore width, nm", "100.25", {u"Median", u"pore", u"width", u"nm"}, 6},
    };
    for (const auto& c : cases) {
        const STextColumnLayout l = STextColumnLayout::Build(*AddTextColumn(c.heading, {c.cell}), 2);
        std::vector<std::u16string> got;
        for (const CStr& line : l.headingLines)
            got.push_back(line.Str());
        EXPECT_EQ(got, c.lines) << Narrow(c.heading);
        EXPECT_EQ(l.width, c.width) << Narrow(c.heading);
    }
}

// A heading's line break, stored as character 8 (a line feed once a table
// window has shown the table), is never written: a short heading becomes
// its words on one line, a long one wraps at its words, both beside the
// same cells whether the table was shown or not.
TEST_F(TableFixture, HeadingLineBreaksNeverReachTheText)
{
    AddTextColumn(u"P\b(kPa)", {"101.325000"});
    AddTextColumn(u"Quantity\bAdsorbed\b(cm3/g)", {"12.5"});
    AddTextColumn(u"Volume\n(cm3/g)", {"0.25"});
    table.ShowTitle(false);
    const std::u16string text = Text();
    EXPECT_EQ(text.find_first_of(u"\b"), std::u16string::npos);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << "a bare line feed at " << i;
    const auto lines = Lines(text);
    ASSERT_GE(lines.size(), 5u);
    const STextColumnLayout shortOne = STextColumnLayout::Build(*table.GetColumn(0), 2);
    EXPECT_EQ(shortOne.headingLines, std::vector<CStr>{CStr(u"P (kPa)")});
    EXPECT_EQ(shortOne.width, 10);
    const STextColumnLayout wrapped = STextColumnLayout::Build(*table.GetColumn(1), 2);
    EXPECT_GE(wrapped.headingLines.size(), 2u);
    for (const CStr& line : wrapped.headingLines)
        EXPECT_EQ(line.Str().find_first_of(u"\b\n"), std::u16string::npos) << line.ToUtf8();
    const STextColumnLayout shown = STextColumnLayout::Build(*table.GetColumn(2), 2);
    EXPECT_EQ(shown.headingLines.size(), 2u);
    EXPECT_EQ(shown.headingLines.back(), CStr(u"(cm3/g)"));
}

TEST_F(TableFixture, CellPaddingByAlignment)
{
    STextColumnLayout l;
    l.width = 6;
    l.cells = {CStr(u"abc")};
    const struct {
        int alignment;
        const char* expected;
    } cases[] = {
        {STextColumnLayout::kLeft, "  abc     "},
        {STextColumnLayout::kRight, "     abc  "},
        {STextColumnLayout::kCentred, "   abc    "},
    };
    for (const auto& c : cases) {
        l.alignment = c.alignment;
        std::u16string out;
        l.WriteCell(out, 0);
        EXPECT_EQ(Narrow(out), c.expected) << c.alignment;
        out.clear();
        l.WriteCell(out, 1);
        EXPECT_TRUE(out.empty());
    }
    // Column flags map to those alignments: 4 right, 0 left, 2 and 6 centred.
    const std::pair<std::uint8_t, int> flags[] = {{cellalign::kRight, STextColumnLayout::kRight},
                                                  {cellalign::kLeft, STextColumnLayout::kLeft},
                                                  {cellalign::kDecimal, STextColumnLayout::kCentred},
                                                  {cellalign::kCentre, STextColumnLayout::kCentred}};
    for (const auto& [bits, alignment] : flags)
        EXPECT_EQ(STextColumnLayout::Build(*AddTextColumn(u"h", {"x"}, bits), 2).alignment, alignment);
}

TEST_F(TableFixture, TitleIsCentredOverTheFields)
{
    // Fields of 30 and of 11 characters under a title of 10.
    const struct {
        const char* cell;
        std::size_t spaces;
    } cases[] = {{"12345678901234567890123456", 10}, {"1234567", 1}, {"1", 1}};
    for (const auto& c : cases) {
        table.ClearColumns();
        AddTextColumn(u"h", {c.cell});
        table.SetTitle(u"0123456789");
        table.ShowTitle(true);
        const auto lines = Lines(Text());
        EXPECT_EQ(lines[0], std::string(c.spaces, ' ') + "0123456789") << c.cell;
        EXPECT_EQ(lines[1], "");
    }
}

TEST_F(TableFixture, EmptyTableWritesTitleAndEmptyRule)
{
    table.SetTitle(u"T");
    EXPECT_EQ(Narrow(Text()), " T\r\n\r\n\r\n");
    std::u16string ecd;
    WriteTableEcd(table, ecd);
    EXPECT_TRUE(ecd.empty());
}

TEST_F(TableFixture, EcdRowsCoverTheLongestColumnIncludingHiddenOnes)
{
    AddTextColumn(u"a", {"1", "2"});
    STableColumnInfo* hidden = AddTextColumn(u"b", {"x", "y", "z", "w"});
    hidden->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kVisible);
    AddTextColumn(u"c", {"p"});
    std::u16string ecd;
    WriteTableEcd(table, ecd);
    EXPECT_EQ(Narrow(ecd), "1\tx\tp\r\n2\ty\t\r\n\tz\t\r\n\tw\t\r\n");
    // The text form leaves the hidden column out.
    EXPECT_EQ(Narrow(Text()).find('w'), std::string::npos);
}

TEST(TableText, EcdTextIsWindows1252WithQuestionMarks)
{
    const std::u16string text = u"\u00B5m\t\u00C5\t\u20AC\t\u03A9\t\U0001F600\r\n";
    EXPECT_EQ(EncodeEcdText(text), "\xB5m\t\xC5\t\x80\t?\t?\r\n");
}

// --- cells ---------------------------------------------------------------------

TEST(TableCells, ExponentSplitAcceptsAnyDigitCount)
{
    const CStr suffix(3138);
    const struct {
        const char16_t* text;
        const char16_t* mantissa;
        const char16_t* exponent;
    } cases[] = {
        {u"2.5e+003", u"2.5", u"3"},   {u"2.5e+03", u"2.5", u"3"},   {u"1.25e-005", u"1.25", u"-5"},
        {u"7.1e+010", u"7.1", u"10"},  {u"1.0e+000", u"1.0", u"0"},  {u"3.0E-00", u"3.0", u"0"},
        {u"42", u"42", u"0"},
    };
    for (const auto& c : cases) {
        const SExponentSplit s = SplitExponent(c.text);
        EXPECT_EQ(s.mantissa, CStr(c.mantissa) + suffix) << CStr(c.text).ToUtf8();
        EXPECT_EQ(s.exponent, CStr(c.exponent)) << CStr(c.text).ToUtf8();
    }
    EXPECT_FALSE(suffix.IsEmpty());
}

TEST(TableCells, LongWordsAreCutSoTheyWrapInsideTheCell)
{
    const CFixedPitchMetrics device(96, 10, 20);
    const SDeviceFont font;
    EXPECT_EQ(WrapCellText(u"short", device, font, 100), CStr(u"short"));
    // "abcdefghijkl" is 120 px in a 50 px cell: k = (120 + 24) / 50 = 2,
    // three pieces of 4 characters.
    EXPECT_EQ(WrapCellText(u"ab abcdefghijkl", device, font, 50), CStr(u"ab abcd efgh ijkl "));
    // A cell too narrow for anything never divides by zero or makes empty pieces.
    EXPECT_EQ(WrapCellText(u"abc", device, font, 0), CStr(u"abc"));
    EXPECT_EQ(WrapCellText(u"abc", device, font, 1), CStr(u"a b c "));
}

TEST_F(TableFixture, CellRunsAndHeights)
{
    const CFixedPitchMetrics device(96, 10, 20, 2);
    const SDeviceFont font;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    STableColumnInfo* decimal = AddNumberColumn(u"d", {12.5, 100.0, nan}, STableColumnInfo::kGeneral, cellalign::kDecimal);
    decimal->digits = 3;
    STableColumnInfo* sci = AddNumberColumn(u"e", {2500.0}, STableColumnInfo::kExponential, cellalign::kRight);
    sci->digits = 1;
    STableColumnInfo* text = AddTextColumn(u"t", {"abc def"}, cellalign::kCentre);
    const SPixelRect cell{100, 0, 200, 40};

    // On the decimal point: the whole part ends at the middle (150), the
    // fraction starts there; a value without a point ends there too.
    auto runs = LayoutTableCell(device, font, cell, 0, *decimal, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, CStr(u"12"));
    EXPECT_EQ(runs[0].format, SCellRun::kSingleRight);
    EXPECT_EQ(runs[0].box.right, 150);
    EXPECT_EQ(runs[1].text, CStr(u".5"));
    EXPECT_EQ(runs[1].box.left, 150);
    {
        // A decimal comma is the point the column lines up on.
        struct SDotAgain {
            ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
        } dotAgain;
        SetUserNumberSeparators(u'.', u',');
        const auto comma = LayoutTableCell(device, font, cell, 0, *decimal, 0);
        ASSERT_EQ(comma.size(), 2u);
        EXPECT_EQ(comma[0].text, CStr(u"12"));
        EXPECT_EQ(comma[1].text, CStr(u",5"));
    }
    runs = LayoutTableCell(device, font, cell, 0, *decimal, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].box.right, 150);
    EXPECT_TRUE(LayoutTableCell(device, font, cell, 0, *decimal, 2).empty());
    EXPECT_EQ(MeasureTableCell(device, font, cell, *decimal, 2), 0);
    EXPECT_EQ(MeasureTableCell(device, font, cell, *decimal, 0), 22);

    // Exponent form: "2.5e+03" is the mantissa "2.5" + text 3138 with a
    // raised "3", right-aligned, the exponent half its height above.
    EXPECT_EQ(GetExponentAllowance(device, font, *sci, 0), 11);
    EXPECT_EQ(MeasureTableCell(device, font, cell, *sci, 0), 33);
    runs = LayoutTableCell(device, font, cell, 11, *sci, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, CStr(u"2.5") + CStr(3138));
    EXPECT_EQ(runs[1].text, CStr(u"3"));
    EXPECT_EQ(runs[1].box.right, 200);
    EXPECT_EQ(runs[0].box.right, runs[1].box.left);
    EXPECT_EQ(runs[0].box.top - runs[1].box.top, 10);
    // Union height 30 centred in a cell of 40: exponent top at 5.
    EXPECT_EQ(runs[1].box.top, 5);
    // A plain cell in a row with an exponent moves down by the allowance.
    runs = LayoutTableCell(device, font, cell, 11, *text, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].box.top, 11);
    EXPECT_EQ(runs[0].format, SCellRun::kWrapCentred);
    // Text cells are measured wrapped: "abc def" in 50 px takes two lines.
    EXPECT_EQ(MeasureTableCell(device, font, {0, 0, 50, 0}, *text, 0), 40);
}

// The framework's alignment names write the bits the viewer draws by: a
// builder asking for right alignment gets a right-aligned column, centred
// gets centred, and the options table's labels keep their stored value 4.
TEST(TableText, FrameworkAlignmentNamesMatchWhatTheViewerDraws)
{
    const struct {
        std::uint8_t align;
        int drawn;
    } cases[] = {{STableColumnInfo::kAlignLeft, STextColumnLayout::kLeft},
                 {STableColumnInfo::kAlignRight, STextColumnLayout::kRight},
                 {STableColumnInfo::kAlignCenter, STextColumnLayout::kCentred},
                 {STableColumnInfo::kAlignDecimal, STextColumnLayout::kCentred}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        STableColumnInfo info;
        info.SetAlignment(c.align);
        EXPECT_EQ(STextColumnLayout::Build(info, 2).alignment, c.drawn);
    }
    EXPECT_EQ(STableColumnInfo::kAlignRight, cellalign::kRight);
    EXPECT_EQ(STableColumnInfo::kAlignDecimal, cellalign::kDecimal);
    EXPECT_EQ(STableColumnInfo::kAlignCenter, cellalign::kCentre);

    CReportModel model;
    CReportOptionsTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 75, 775, model);
    table.SetRightAlignedValues(true);
    table.AddRow(u"label"_s, u"12.5"_s);
    CReportTableData* t = table.GetTable();
    ASSERT_EQ(t->GetColumnCount(), 2u);
    EXPECT_EQ(t->GetColumn(0)->GetAlignment(), 4); // the labels' stored value
    EXPECT_EQ(STextColumnLayout::Build(*t->GetColumn(1), 2).alignment, STextColumnLayout::kRight);

    // The header block's preparation columns are right-aligned.
    CReportHeaderData header;
    header.SetPrepColumns(2);
    EXPECT_EQ(header.GetPrepTable()->GetColumn(0)->GetAlignment(), cellalign::kRight);
}
