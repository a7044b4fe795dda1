/*
 * Writes a report table as plain text in two forms, one padded with spaces and one separated by
 * tabs. The padded form first turns the shown columns into layouts that hold cell texts, heading
 * lines and width, and writes nothing until they are complete, because centring the title and
 * stacking the headings need figures from the whole table. A column then fills its full field on
 * each line, which keeps the columns under one another. The tab form skips the layouts and
 * includes hidden columns.
 */
#include "reports/viewer/TableText.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

int Len(const CStr& s) { return s.GetLength(); }

// A count of 0 or less adds nothing, so callers can pass a difference without checking its sign.
void AppendSpaces(std::u16string& out, int n)
{
    if (n > 0)
        out.append(static_cast<std::size_t>(n), u' ');
}

// Length of words joined by single spaces.
int JoinedLength(const std::vector<CStr>& words, std::size_t from, std::size_t to)
{
    int n = 0;
    for (std::size_t k = from; k < to; ++k)
        n += Len(words[k]) + (k > from ? 1 : 0);
    return n;
}

CStr Join(const std::vector<CStr>& words, std::size_t from, std::size_t to)
{
    std::u16string s;
    for (std::size_t k = from; k < to; ++k) {
        if (k > from)
            s.push_back(u' ');
        s += words[k].Str();
    }
    return CStr(s);
}

} // namespace

// Runs of separators give no empty words, and a text of nothing but separators gives an empty
// list, so check the size before taking a first word.
std::vector<CStr> SplitWords(const CStr& text, std::u16string_view separators)
{
    std::vector<CStr> words;
    const std::u16string& s = text.Str();
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && separators.find(s[i]) != std::u16string_view::npos)
            ++i;
        std::size_t j = i;
        while (j < s.size() && separators.find(s[j]) == std::u16string_view::npos)
            ++j;
        if (j > i)
            words.emplace_back(std::u16string_view(s).substr(i, j - i));
        i = j;
    }
    return words;
}

void WritePadded(std::u16string& out, const CStr& text, int before, int after)
{
    AppendSpaces(out, before);
    out += text.Str();
    AppendSpaces(out, after);
}

STextColumnLayout STextColumnLayout::Build(STableColumnInfo& column, int gap)
{
    STextColumnLayout l;
    l.gap = gap;
    l.headingLines.push_back(column.heading);
    const std::size_t rows = column.GetRowCount();
    l.cells.reserve(rows);
    // The width starts as the longest cell text, and further down it grows when the heading needs
    // more.
    for (std::size_t r = 0; r < rows; ++r) {
        l.cells.push_back(column.GetCellText(r));
        l.width = std::max(l.width, Len(l.cells.back()));
    }
    switch (column.flags & 6) {
    case cellalign::kRight: l.alignment = kRight; break;
    case cellalign::kLeft: l.alignment = kLeft; break;
    // Alignment on the decimal point has no form of its own in the text and is centred too.
    default: l.alignment = kCentred; break;
    }
    const CStr& heading = column.heading;
    // A heading's line break (character 8 as stored, a line feed once a
    // table window has shown it) never reaches the text: such a heading is
    // always written as its words, or a row would carry a bare control
    // character.
    const bool breaks = heading.Str().find_first_of(u"\b\n") != std::u16string::npos;
    if (Len(heading) <= l.width && !breaks)
        return l;
    // Points and commas separate words here as well, so they are missing from wrapped lines: "Vol.
    // Ads" gives the words "Vol" and "Ads".
    const std::vector<CStr> words = SplitWords(heading, u" .,\n\b");
    const std::size_t n = words.size();
    if (n < 2) {
        // A single word cannot wrap, so the column widens to the heading, which keeps its points
        // and commas.
        if (!breaks) {
            l.width = Len(heading);
            return l;
        }
        // A heading made of separators alone has no first word and becomes one empty line.
        l.headingLines = {n == 1 ? words.front() : CStr()};
        l.width = std::max(l.width, Len(l.headingLines.front()));
        return l;
    }
    // Wrap the heading into lines about as wide as the cells, each at least
    // as wide as its longest word.
    const int w0 = l.width;
    int total = 0;
    int longest = 0;
    for (const CStr& w : words) {
        total += Len(w);
        longest = std::max(longest, Len(w));
    }
    l.headingLines.clear();
    std::size_t first = 0;
    // Fills one heading line per pass. For "Pore Size by Area" over cells 10 wide, total is 14 and
    // perWord 14 / 4 = 3, so f is 4 and target is min(10, 14) = 10. "Pore Size" (9) fits and "Pore
    // Size by" (12) does not, so the lines are "Pore Size" and "by Area".
    while (first < n) {
        const int perWord = total / static_cast<int>(n - first);
        const float share = static_cast<float>(total) * (1.0f / static_cast<float>(std::max(perWord, 1)));
        const int f = static_cast<int>(share);
        l.width = std::max(l.width, longest);
        const int target = std::min(l.width, w0 + f);
        // A line takes its first word whatever the target, which keeps the loop moving forward.
        std::size_t end = first + 1;
        while (end < n) {
            if (JoinedLength(words, first, end + 1) < target) {
                ++end;
                continue;
            }
            // The heading's last word still joins when the words alone fit.
            if (end + 1 == n) {
                int bare = 0;
                for (std::size_t k = first; k <= end; ++k)
                    bare += Len(words[k]);
                if (bare < target)
                    ++end;
            }
            break;
        }
        int w = JoinedLength(words, first, end);
        // Keeps a lone last letter from getting a line of its own. For "Volume Q" over cells 7
        // wide, total is 7 and the line "Volume" is 6, so "Q" joins and the column widens to 8.
        if (total - w == 1 && end < n) {
            w += 1 + Len(words[end]);
            ++end;
        }
        l.width = std::max(l.width, w);
        l.headingLines.push_back(Join(words, first, end));
        first = end;
    }
    return l;
}

// The space after the cell is whatever the field has left, so the alignments fill the same field.
// With a field of 10, a gap of 2 and a text of 3, left alignment pads 2 and 5, right 5 and 2,
// centred 3 and 4.
void STextColumnLayout::WriteCell(std::u16string& out, std::size_t row) const
{
    if (row >= cells.size())
        return;
    const int field = Field();
    const int c = Len(cells[row]);
    int left = gap;
    if (alignment == kRight)
        left = field - gap - c;
    else if (alignment == kCentred)
        left = (field - c) / 2;
    WritePadded(out, cells[row], left, field - left - c);
}

void WriteTableText(CReportTableData& table, std::u16string& out)
{
    std::vector<STextColumnLayout> layouts;
    for (std::size_t k = 0; k < table.GetColumnCount(); ++k) {
        STableColumnInfo* column = table.GetColumn(k);
        if (column && column->IsVisible())
            layouts.push_back(STextColumnLayout::Build(*column, 2));
    }
    const bool headings = (table.GetDisplayFlags() & CReportTableData::kShowHeadings) != 0;
    int total = 0;
    std::size_t headingRows = 0;
    std::size_t rows = 0;
    for (const STextColumnLayout& l : layouts) {
        total += l.Field();
        headingRows = std::max(headingRows, l.headingLines.size());
        rows = std::max(rows, l.cells.size());
    }
    if (!headings)
        headingRows = 0;

    if (table.GetDisplayFlags() & CReportTableData::kShowTitle) {
        const CStr& title = table.GetTitle();
        // A title of 10 characters over columns of 40 starts after 15 spaces. One as wide as the
        // table or wider starts after 1.
        const int p = Len(title) < total ? (total - Len(title)) / 2 : 0;
        WritePadded(out, title, std::max(p, 1), 0);
        out += kCrLf;
    }
    out += kCrLf;

    if (headings) {
        for (std::size_t j = 0; j < headingRows; ++j) {
            for (const STextColumnLayout& l : layouts) {
                const std::size_t h = l.headingLines.size();
                // Headings stand on the bottom line: with 3 heading rows, a column of one line is
                // blank in the first two.
                if (j < headingRows - h) {
                    AppendSpaces(out, l.Field());
                    continue;
                }
                const CStr& line = l.headingLines[j - (headingRows - h)];
                const int before = (l.Field() - Len(line)) / 2;
                WritePadded(out, line, before, l.Field() - before - Len(line));
            }
            out += kCrLf;
        }
        for (const STextColumnLayout& l : layouts) {
            AppendSpaces(out, l.gap);
            // The dashes leave the gap free on both sides, so the rules of neighbouring columns do
            // not run together.
            out.append(static_cast<std::size_t>(std::max(l.Field() - 2 * l.gap, 0)), u'-');
            AppendSpaces(out, l.gap);
        }
        out += kCrLf;
    }

    for (std::size_t i = 0; i < rows; ++i) {
        for (const STextColumnLayout& l : layouts) {
            // A column shorter than the table must still fill its field, since WriteCell writes
            // nothing past its last cell.
            if (i < l.cells.size())
                l.WriteCell(out, i);
            else
                AppendSpaces(out, l.Field());
        }
        out += kCrLf;
    }
}

void WriteTableEcd(CReportTableData& table, std::u16string& out)
{
    const std::size_t count = table.GetColumnCount();
    if (count == 0)
        return;
    std::vector<STableColumnInfo*> columns;
    std::size_t rows = 0;
    for (std::size_t k = 0; k < count; ++k) {
        STableColumnInfo* column = table.GetColumn(k);
        // A null column is kept as well, so its tab is still written and the later columns stay in
        // place.
        columns.push_back(column);
        if (column)
            rows = std::max(rows, column->GetRowCount());
    }
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                out.push_back(u'\t');
            // A column that has run out of rows leaves its place empty between the tabs.
            if (columns[k] && i < columns[k]->GetRowCount())
                out += columns[k]->GetCellText(i).Str();
        }
        out += kCrLf;
    }
}

std::string EncodeEcdText(std::u16string_view text)
{
    // A surrogate pair is one character: one "?", not two.
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Half of a pair standing alone does not match and goes on to ToAnsi as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            units.push_back(u'?');
            ++i;
        } else {
            units.push_back(c);
        }
    }
    return CStr(units).ToAnsi();
}
