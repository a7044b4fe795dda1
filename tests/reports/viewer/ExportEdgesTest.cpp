// Exports at their edges: Unicode escapes of rich text above 0x7FFF (written
// negative), the used range a spreadsheet reader takes from the sheet's
// dimensions record, and an item whose bottom reaches the page body's end.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ItemPagination.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportWorkbook.h"

namespace {

std::uint16_t Le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                      (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

std::uint32_t Le32(const std::string& b, std::size_t at) { return Le16(b, at) | (std::uint32_t{Le16(b, at + 2)} << 16); }

// The "Workbook" stream of a compound document, read through its
// directory and allocation table as any reader does.
std::string WorkbookStream(const std::string& file)
{
    constexpr std::size_t kSectorSize = 512;
    auto sector = [&](std::uint32_t s) { return file.substr(kSectorSize + std::size_t{s} * kSectorSize, kSectorSize); };
    std::vector<std::uint32_t> fat;
    const std::uint32_t fatSectors = Le32(file, 0x2C);
    for (std::uint32_t k = 0; k < fatSectors && k < 109; ++k) {
        const std::string s = sector(Le32(file, 0x4C + 4 * k));
        for (std::size_t i = 0; i < kSectorSize; i += 4)
            fat.push_back(Le32(s, i));
    }
    auto chain = [&](std::uint32_t start) {
        std::string bytes;
        for (std::uint32_t s = start; s < fat.size() && bytes.size() < file.size(); s = fat[s])
            bytes += sector(s);
        return bytes;
    };
    const std::string directory = chain(Le32(file, 0x30));
    for (std::size_t e = 0; e + 128 <= directory.size(); e += 128) {
        std::u16string name;
        for (std::size_t i = 0; i + 2 < Le16(directory, e + 64); i += 2)
            name.push_back(static_cast<char16_t>(Le16(directory, e + i)));
        if (name == u"Workbook")
            return chain(Le32(directory, e + 116)).substr(0, Le32(directory, e + 120));
    }
    return {};
}

struct SSheetRange {
    std::uint32_t firstRow = 0, lastRow = 0;  // last: one past the highest
    std::uint16_t firstCol = 0, lastCol = 0;
    bool operator==(const SSheetRange&) const = default;
};

// Per worksheet: the dimensions record as stored, and the range its cell
// records actually cover.
void SheetRanges(const std::string& stream, std::vector<SSheetRange>& stored, std::vector<SSheetRange>& cells)
{
    bool inSheet = false;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint16_t type = Le16(stream, at), length = Le16(stream, at + 2);
        const std::string body = stream.substr(at + 4, length);
        at += 4u + length;
        if (type == 0x0200) {
            stored.push_back({Le32(body, 0), Le32(body, 4), Le16(body, 8), Le16(body, 10)});
            cells.push_back({0xFFFFFFFFu, 0, 0xFFFF, 0});
            inSheet = true;
        } else if (inSheet && (type == 0x0203 || type == 0x0204)) {
            SSheetRange& r = cells.back();
            const std::uint16_t row = Le16(body, 0), col = Le16(body, 2);
            r.firstRow = std::min<std::uint32_t>(r.firstRow, row);
            r.lastRow = std::max<std::uint32_t>(r.lastRow, row + 1u);
            r.firstCol = std::min(r.firstCol, col);
            r.lastCol = std::max<std::uint16_t>(r.lastCol, static_cast<std::uint16_t>(col + 1));
        } else if (type == 0x000A) {
            if (inSheet && cells.back().firstRow == 0xFFFFFFFFu)
                cells.back() = {};
            inSheet = false;
        }
    }
}

// Page of 1024 pixels (H + 1 = 1024: page arithmetic in exact binary
// fractions) with a header band of 128 and the body down to 900.
SPageLayout EdgePage()
{
    SPageLayout p;
    p.page = {0, 0, 799, 1023};
    p.body = {0, 128, 799, 900};
    return p;
}

} // namespace

TEST(ExportEdges, UnicodeEscapesAboveTheSignedRangeGiveTheirCharacter)
{
    const struct {
        const char* rtf;
        std::u16string text;
    } cases[] = {
        {"{\\rtf1 a\\u32767?b}", u"a\u7FFFb"},
        {"{\\rtf1 a\\u-32768?b}", u"a\u8000b"},
        {"{\\rtf1 \\u-30050?\\u-28805?}", u"\u8A9E\u8F7B"},
        {"{\\rtf1 \\u-3913?x}", u"\uF0B7x"},
        {"{\\rtf1 \\u-1?}", u"\uFFFF"},
        {"{\\rtf1 \\u-4?}", u"\uFFFC"},
        {"{\\rtf1\\uc2 \\u-30050??y\\uc0 \\u-30050z}", u"\u8A9Ey\u8A9Ez"},
        // A fallback written as a hex escape is dropped like any other.
        {"{\\rtf1 \\u8364\\'80x\\u-3913\\'b7y}", u"\u20ACx\uF0B7y"},
        {"{\\rtf1 \\'80\\'9f}", u"\u20AC\u0178"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(RichTextToPlain(c.rtf), c.text);
    }

    // Through the document's text export (UTF-16) and its ECD export, which
    // knows only the Windows-1252 characters and writes one "?" for others.
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"Notes");
    report->AddText()->SetRichText(CStr::FromUtf8("{\\rtf1\\ansi \\u-30050?\\u8364?\\u-3913?}"));
    CDataSetColumn column(1);
    column.AddString(RichTextToPlain("{\\rtf1 \\u-30050?\\u8364?\\u-3913?}"));
    report->AddTable()->InsertColumn(-1, u"Notes", &column);
    const std::string text = ExportDocumentText(model);
    const std::string wanted("\x9E\x8A\xAC\x20\xB7\xF0", 6);
    EXPECT_NE(text.find(wanted), std::string::npos);
    EXPECT_EQ(ExportDocumentEcd(model), "?\x80?\r\n");
}

TEST(ExportEdges, SheetDimensionsCoverTheLastRowAndColumn)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> cells;  // (row, column)
    } cases[] = {
        {"one cell at the origin", {{0, 0}}},
        {"widest column on an early row", {{2, 1}, {3, 9}, {7, 2}}},
        {"lowest row in the first column", {{1, 4}, {40, 0}}},
        {"the format's last row and column", {{5, 3}, {65535, 0}, {0, 255}}},
        {"nothing in column 0", {{4, 6}, {5, 8}}},
    };
    CReportWorkbook book;
    for (const auto& c : cases) {
        book.AddSheet(CStr::FromUtf8(c.name));
        for (const auto& [row, column] : c.cells)
            book.WriteNumber(row, column, 1.5);
    }
    EXPECT_TRUE(book.Close().IsEmpty());
    const std::string stream = WorkbookStream(book.GetBytes());
    ASSERT_FALSE(stream.empty());
    std::vector<SSheetRange> stored, covered;
    SheetRanges(stream, stored, covered);
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(stored[i].lastRow, covered[i].lastRow);
        EXPECT_EQ(stored[i].lastCol, covered[i].lastCol);
        EXPECT_LE(stored[i].firstRow, covered[i].firstRow);
        EXPECT_LE(stored[i].firstCol, covered[i].firstCol);
    }
    EXPECT_EQ(stored[3].lastRow, 65536u);
    EXPECT_EQ(stored[3].lastCol, 256u);
}

TEST(ExportEdges, ItemAtTheBodyEndStaysAndOnePixelMoreMovesOn)
{
    // An item stays on its page while its bottom plus one lies above the
    // body's bottom; one pixel more takes it to the body top of the next
    // page. An item taller than the body is cut there, or left out when it
    // must be kept whole; one exactly as tall as the body is neither.
    const struct {
        const char* name;
        SDeviceRect item;
        bool keepWhole;
        int page;  // -1: no placement
        SDeviceRect dest;
    } cases[] = {
        {"last bottom that stays", {10, 500, 200, 898}, false, 0, {10, 500, 200, 898}},
        {"one pixel lower moves", {10, 500, 200, 899}, false, 1, {10, 128, 200, 527}},
        {"second page, last bottom that stays", {10, 1152, 200, 1152 + 642}, false, 1, {10, 256, 200, 898}},
        {"second page, one pixel lower moves", {10, 1152, 200, 1152 + 643}, false, 2, {10, 128, 200, 771}},
        {"as tall as the body", {10, 500, 200, 500 + 772}, true, 1, {10, 128, 200, 900}},
        {"one pixel taller, cut", {10, 500, 200, 500 + 773}, false, 1, {10, 128, 200, 900}},
        {"one pixel taller, kept whole", {10, 500, 200, 500 + 773}, true, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SPagePlacement> out;
        const int result = PaginateItem(EdgePage(), c.item, nullptr, c.keepWhole, out);
        if (c.page < 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(out.empty());
            continue;
        }
        EXPECT_EQ(result, c.page);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].page, c.page);
        EXPECT_EQ(out[0].dest, c.dest);
    }
}
