#pragma once
// The two plain forms of a report table: the text form (centred title,
// wrapped column headings, a rule, padded cells; used by the text export and
// the copy commands) and the ECD form (bare rows of tab-separated cells).
// Lengths count UTF-16 code units; rows end with CR LF in both forms.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reports/framework/CReportTableData.h"

// Alignment bits (1 and 2) of a table column's flags: 0 left, 2 centred on
// the decimal point (numbers), 4 right, 6 centred.
namespace cellalign {
constexpr std::uint8_t kLeft = 0;
constexpr std::uint8_t kDecimal = 2;
constexpr std::uint8_t kRight = 4;
constexpr std::uint8_t kCentre = 6;
} // namespace cellalign

// The maximal runs of characters that are not separators, in order; an
// empty text gives none.
std::vector<CStr> SplitWords(const CStr& text, std::u16string_view separators);

// Writes before spaces, the text, after spaces.
void WritePadded(std::u16string& out, const CStr& text, int before, int after);

// One shown column of the text form: its heading lines, its cells, the
// content width (the widest cell, widened to the heading), the gap on each
// side and the alignment.
struct STextColumnLayout {
    enum EAlign { kLeft = 0, kRight = 1, kCentred = 2 };

    std::vector<CStr> headingLines;
    std::vector<CStr> cells;
    int width = 0;
    int gap = 2;
    int alignment = kLeft;

    // A heading longer than the widest cell that has two or more words is
    // wrapped into lines no wider than the cells allow (at least its
    // longest word); a one-word heading widens the column. A heading with a
    // line break (character 8 or a line feed) is always written as its
    // words, never with the break character.
    static STextColumnLayout Build(STableColumnInfo& column, int gap);
    int Field() const { return width + 2 * gap; }
    // The cell of the row padded to the field; nothing for a row the
    // column does not have.
    void WriteCell(std::u16string& out, std::size_t row) const;
};

// The text form of the table, appended to out.
void WriteTableText(CReportTableData& table, std::u16string& out);

// The ECD form: every column, shown or hidden, in list order, one row per
// value of the longest column, a TAB between cells and CR LF after each
// row; a column shorter than the longest gives empty cells past its end.
// Nothing for a table without columns.
void WriteTableEcd(CReportTableData& table, std::u16string& out);

// The 8-bit form of an ECD text: Windows-1252, every character that code
// page lacks (a surrogate pair counts as one) written as "?".
std::string EncodeEcdText(std::u16string_view text);
