/*
 * Fills, formats, stores and exports a report table whose columns point into data-set columns held
 * elsewhere. Columns come from InsertColumn, SetColumnsFromList or ReadTablePart; those read from
 * a stream have no data until ResolveColumns binds them by their stored id and name. FormatValue
 * turns numbers into the text GetCellText returns, while the XML and sheet writers take raw values
 * from the bound columns. Inserting, rebinding or resizing records the column before Notify is
 * called, so a listener can ask GetUpdated which ones changed. Binary reading and writing follow
 * the same field order and must be changed together.
 */
#include "reports/framework/CReportTableData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "foundation/BinaryIO.h"
#include "foundation/NumberReading.h"
#include "foundation/UserLocale.h"

namespace {

// Headings use the character 8 as a line break (a line feed once a table
// window has shown them); exports show a blank.
CStr HeadingForExport(const CStr& heading)
{
    CStr text = heading;
    text.ReplaceCharUntilGone(u'\b', u' ');
    text.ReplaceCharUntilGone(u'\n', u' ');
    return text;
}

// Builds the printf format first, then prints with it: conversion "f", width 5 and digits 2 give
// "%5.2f", so 3.14159 becomes " 3.14". The conversion "p" ignores width and digits and gives plain
// "%f" with six decimals.
CStr FormatC(const char* conversion, std::int32_t width, std::int32_t digits, double x)
{
    char format[48];
    if (conversion[0] == 'p')
        std::snprintf(format, sizeof format, "%%f");
    else
        std::snprintf(format, sizeof format, "%%%d.%d%c", static_cast<int>(std::clamp(width, 0, 200)),
                      static_cast<int>(std::clamp(digits, 0, 60)), conversion[0]);
    // Large enough for the longest result: the biggest double has 309 digits before the point, and
    // the clamp above allows at most 60 after it.
    char out[512];
    std::snprintf(out, sizeof out, format, x);
    // Shown with the user's decimal point, as every other number the
    // program shows; the C library writes ".".
    std::u16string text = CStr::FromUtf8(out).Str();
    std::replace(text.begin(), text.end(), u'.', GetUserDecimalPoint());
    return CStr(text);
}

} // namespace

void STableColumnInfo::SetAutoNotation(std::int32_t digitCount, double upper, double lower, std::int32_t exponent)
{
    notation = kAutomatic;
    digits = digitCount;
    upperBound = upper;
    lowerBound = lower;
    exponentDigits = exponent;
}

// A null column only drops the link. The id and name of the last binding stay, so ResolveColumns
// can still look for the same data later.
void STableColumnInfo::Bind(CDataSetColumn* column)
{
    bound = column;
    if (column) {
        dataId = column->GetId();
        dataName = column->GetName();
    }
}

CStr STableColumnInfo::FormatValue(double x) const
{
    // NaN stands for a missing value and shows as an empty cell.
    if (std::isnan(x))
        return CStr();
    switch (notation) {
    case kAutomatic:
        // Both bounds are inclusive and zero is kept out of the test. With bounds 1000 and 0.01
        // and two digits each way, 1000 prints as 1.00e+03, 0.01 as 1.00e-02, and 0 as 0.00. With
        // the upper bound at its initial 0.0, every nonzero number would go to the exponential
        // form.
        if (x != 0.0 && (std::fabs(x) >= upperBound || std::fabs(x) <= lowerBound))
            return FormatC("e", widthChars, exponentDigits, x);
        return FormatC("f", widthChars, digits, x);
    case kExponential: return FormatC("e", widthChars, digits, x);
    case kFixed: return FormatC("f", widthChars, digits, x);
    case kGeneral: return FormatC("g", widthChars, digits, x);
    default: return FormatC("p", 0, 0, x);
    }
}

CStr STableColumnInfo::GetCellText(std::size_t row)
{
    // Emptied first, so an unbound column or a row past the end gives an empty text and not the
    // cell asked for before.
    cellText.Empty();
    if (!bound)
        return cellText;
    if (bound->IsText()) {
        if (row < bound->Texts().size())
            cellText = bound->Texts()[row];
    } else if (row < bound->Values().size()) {
        cellText = FormatValue(bound->Values()[row]);
    }
    return cellText;
}

// Writes into the bound data-set column itself, so other users of that column see the new text.
// Numeric columns and rows past the end are left as they are.
void STableColumnInfo::SetCellText(std::size_t row, const CStr& text)
{
    if (bound && bound->IsText() && row < bound->Texts().size())
        bound->Texts()[row] = text;
}

bool STableColumnInfo::UsesExponent(std::size_t row) const
{
    if (!bound || !bound->IsNumeric() || row >= bound->Values().size())
        return false;
    const double v = bound->Values()[row];
    return v != 0.0 && (std::fabs(v) >= upperBound || std::fabs(v) <= lowerBound);
}

// The bounds and exponent digits go out only for the automatic notation, so a reader has to know
// the notation before it can tell what follows. The binding is not stored as such; the data id and
// name stand in for it.
void STableColumnInfo::WriteBinary(std::ostream& os) const
{
    reportio::WriteString(os, heading);
    reportio::WriteString(os, dataName);
    bin::Write(os, dataId);
    bin::Write(os, flags);
    bin::Write(os, notation);
    bin::Write(os, digits);
    if (notation == kAutomatic) {
        bin::Write(os, upperBound);
        bin::Write(os, lowerBound);
        bin::Write(os, exponentDigits);
    }
    bin::Write(os, widthChars);
    bin::Write(os, columnWidth);
}

bool STableColumnInfo::ReadBinary(std::istream& is)
{
    reportio::ReadString(is, heading);
    reportio::ReadString(is, dataName);
    dataId = bin::Read<std::uint32_t>(is);
    flags = bin::Read<std::uint8_t>(is);
    notation = bin::Read<std::int32_t>(is);
    digits = bin::Read<std::int32_t>(is);
    if (notation == kAutomatic) {
        upperBound = bin::Read<double>(is);
        lowerBound = bin::Read<double>(is);
        exponentDigits = bin::Read<std::int32_t>(is);
    } else if (notation == kOldAutomatic) {
        // The older automatic notation kept no lower bound: exponential only
        // at or above the upper bound.
        upperBound = bin::Read<double>(is);
        // With a lower bound of zero the small-number test in FormatValue can never apply, because
        // only zero itself would meet it and zero is excluded there.
        lowerBound = 0.0;
        exponentDigits = bin::Read<std::int32_t>(is);
        // Converted at once, so the formatting code needs no case for the old notation and the
        // next WriteBinary stores the column in the current form.
        notation = kAutomatic;
    }
    widthChars = bin::Read<std::int32_t>(is);
    columnWidth = bin::Read<std::int32_t>(is);
    // A pointer cannot come from the stream; the column shows nothing until ResolveColumns finds
    // its data.
    bound = nullptr;
    // The stream is checked once, after all fields. On failure the fields may already hold partial
    // values, so the caller has to drop the column.
    return static_cast<bool>(is);
}

// ---------------------------------------------------------------------------

CReportTableData::CReportTableData() : CReportDataItemBase(kTable), CReportVersionCtrl(kTag, kVersion)
{
    m_titleFont.style |= CReportFont::kBold;
    SetFlagBits(2, false);
    SetFlagBits(16, true);
}

// Brings node keys and column positions back to 0, 1, 2 and so on in list order. InsertColumn
// relies on this: it adds its node under the key count, which is free only while the keys run
// without gaps.
void CReportTableData::Renumber()
{
    std::int32_t i = 0;
    for (auto& node : m_columns.Nodes()) {
        node.key = i;
        node.element->position = i;
        ++i;
    }
}

// A column is listed once per kind, however often it changes. The lists hold plain pointers and
// grow until the columns themselves are replaced or cleared.
void CReportTableData::Record(ETableViewUpdateFlag kind, STableColumnInfo* column)
{
    auto& list = m_updates[kind];
    if (std::find(list.begin(), list.end(), column) == list.end())
        list.push_back(column);
}

// Looks up with find, since operator[] would add an empty entry and cannot be used in a const
// method. The result is a copy, so later records do not alter it.
std::vector<STableColumnInfo*> CReportTableData::GetUpdated(ETableViewUpdateFlag kind) const
{
    const auto it = m_updates.find(kind);
    return it == m_updates.end() ? std::vector<STableColumnInfo*>{} : it->second;
}

// A position outside 0 to count - 1 appends. Otherwise the column is added last and its node moved
// into place: inserting N at 1 into A, B, C gives A, B, C, N and then A, N, B, C. The heading is
// the caller's, not the data column's name, and a null column leaves the new one unbound.
STableColumnInfo* CReportTableData::InsertColumn(std::int32_t position, const CStr& heading, CDataSetColumn* column)
{
    const auto count = static_cast<std::int32_t>(m_columns.GetCount());
    auto& nodes = m_columns.Nodes();
    m_columns.Add(count);
    if (position >= 0 && position < count) {
        auto before = std::next(nodes.begin(), position);
        // Splicing relinks the node without copying it, so pointers to the column infos already
        // handed out or recorded stay valid.
        nodes.splice(before, nodes, std::prev(nodes.end()));
        // The new node now sits at index position.
    }
    STableColumnInfo* info = nullptr;
    {
        auto it = nodes.begin();
        std::advance(it, (position >= 0 && position < count) ? position : count);
        info = it->element.get();
    }
    info->heading = heading;
    if (column)
        info->Bind(column);
    Renumber();
    // Recorded before Notify(8), so a listener that calls GetUpdated(kInserted) from the
    // notification finds the new column.
    Record(kInserted, info);
    Notify(8);
    return info;
}

// A bad source index is ignored, while the target is pulled into range, so a target past the end
// moves the column last.
void CReportTableData::MoveColumn(std::int32_t from, std::int32_t to)
{
    const auto count = static_cast<std::int32_t>(m_columns.GetCount());
    if (from < 0 || from >= count || from == to)
        return;
    auto& nodes = m_columns.Nodes();
    if (to < 0)
        to = 0;
    if (to >= count)
        to = count - 1;
    // Checked again because the clamping can make the two equal: in a table of four, moving 3 to 9
    // becomes 3 to 3.
    if (from == to)
        return;
    auto src = std::next(nodes.begin(), from);
    auto target = std::next(nodes.begin(), to);
    // Splice inserts before its target, so a move to the right has to aim one node further. In A,
    // B, C, D, moving 0 to 2 puts A before D and gives B, C, A, D; moving 3 to 1 puts D before B
    // and gives A, D, B, C.
    if (from < to)
        nodes.splice(std::next(target), nodes, src);
    else
        nodes.splice(target, nodes, src);
    Renumber();
}

void CReportTableData::ClearColumns()
{
    m_columns.Clear();
    // The records point at the column infos just removed, so they must go with them.
    m_updates.clear();
    m_boundList = nullptr;
    Notify(6);
}

// Replaces all columns by one for each column of the list, in list order, with the data name as
// heading. A null list leaves an empty table, and listeners are still told.
void CReportTableData::SetColumnsFromList(CDataSetColumnList* list)
{
    m_boundList = list;
    m_columns.Clear();
    m_updates.clear();
    if (list) {
        for (auto& node : list->Nodes()) {
            const auto count = static_cast<std::int32_t>(m_columns.GetCount());
            STableColumnInfo* info = m_columns.Add(count)->element.get();
            info->heading = node.element->GetName();
            info->flags |= STableColumnInfo::kVisible;
            info->Bind(node.element.get());
            Record(kInserted, info);
        }
    }
    Renumber();
    Notify(8);
}

// Links the existing columns to a new set of data and keeps their headings, notations and widths.
// A column with no match stays in the table unbound but keeps its id and name, so a later call
// with another list can find it.
void CReportTableData::ResolveColumns(CDataSetColumnList* list)
{
    BeginUpdate();
    m_boundList = list;
    for (auto& node : m_columns.Nodes()) {
        STableColumnInfo* info = node.element.get();
        CDataSetColumn* col = list ? FindDataSetColumn(*list, info->dataId, info->dataName) : nullptr;
        info->bound = nullptr;
        if (col)
            info->Bind(col);
        // Recorded whether or not data was found, since a column that lost its data has changed as
        // well.
        Record(kRebound, info);
    }
    EndUpdate();
    Notify(7);
}

// Unbound columns are passed over even if their remembered id matches, so a column returned here
// has data behind it.
STableColumnInfo* CReportTableData::FindColumn(std::uint32_t dataId)
{
    for (auto& node : m_columns.Nodes())
        if (node.element->bound && node.element->dataId == dataId)
            return node.element.get();
    return nullptr;
}

// Walks the list from the front, so the cost grows with the position; a position past the end
// gives null.
STableColumnInfo* CReportTableData::GetColumn(std::size_t position)
{
    if (position >= m_columns.GetCount())
        return nullptr;
    return std::next(m_columns.Nodes().begin(), static_cast<std::ptrdiff_t>(position))->element.get();
}

// Does nothing for a position outside the table or a column without the kAdjustable bit.
void CReportTableData::SetColumnWidth(std::int32_t position, std::int32_t width)
{
    STableColumnInfo* info = position >= 0 ? GetColumn(static_cast<std::size_t>(position)) : nullptr;
    if (!info || (info->flags & STableColumnInfo::kAdjustable) == 0)
        return;
    info->columnWidth = width;
    Record(kWidthChanged, info);
    Notify(9);
}

// Marks the title as set even when the text is empty, so IsTitleSet tells a title given as empty
// from one never given.
void CReportTableData::SetTitle(const CStr& title)
{
    m_title = title;
    m_titleSet = 1;
}

void CReportTableData::SetDisplayBit(std::uint8_t bit, bool on)
{
    const std::uint8_t next = on ? (m_display | bit) : (m_display & ~bit);
    // An unchanged value sends no notification, so repeating a setting costs no redraw.
    if (next == m_display)
        return;
    m_display = next;
    Notify(10);
}

void CReportTableData::SetDataFont(const CReportFont& font)
{
    m_cellFont = font;
    Notify(10);
}

void CReportTableData::SetHeadingFont(const CReportFont& font)
{
    m_headingFont = font;
    Notify(10);
}

void CReportTableData::SetTitleFont(const CReportFont& font)
{
    m_titleFont = font;
    Notify(10);
}

// Replaces face and size but keeps the other style bits of the cell font, adding only kAutoColor.
void CReportTableData::SetDataFace(const CStr& face, std::int32_t size, std::int32_t second)
{
    m_cellFont.face = face;
    m_cellFont.size = size;
    m_cellFont.second = second;
    m_cellFont.useStyle = 0;
    m_cellFont.style |= CReportFont::kAutoColor;
    Notify(10);
}

void CReportTableData::SetTableWidth(std::int32_t width)
{
    m_width = width;
    Notify(11);
}

// True for a plain list of names and values: two visible, bound text columns and no headings.
// WriteOptionXml depends on each of these conditions, as it reads both columns without checking
// them.
bool CReportTableData::IsParameterTable() const
{
    if ((m_display & kShowHeadings) != 0 || m_columns.GetCount() != 2)
        return false;
    for (const auto& node : m_columns.Nodes()) {
        const STableColumnInfo& c = *node.element;
        if (!c.IsVisible() || !c.bound || !c.bound->IsText())
            return false;
    }
    return true;
}

void CReportTableData::WriteTablePart(std::ostream& os) const
{
    WriteVersionWords(os);
    bin::Write(os, m_further);
    bin::Write(os, m_display);
    m_cellFont.Write(os);
    m_headingFont.Write(os);
    m_titleFont.Write(os);
    bin::Write(os, m_titleSet);
    reportio::WriteString(os, m_title);
    bin::Write(os, m_width);
    bin::Write(os, static_cast<std::uint32_t>(m_columns.GetCount()));
    for (const auto& node : m_columns.Nodes())
        node.element->WriteBinary(os);
}

bool CReportTableData::ReadTablePart(std::istream& is)
{
    const std::uint16_t version = ReadVersionWords(is);
    m_further = bin::Read<std::int32_t>(is);
    m_display = bin::Read<std::uint8_t>(is);
    m_cellFont.Read(is);
    m_headingFont.Read(is);
    m_titleFont.Read(is);
    // Streams of version 16 and below hold no title at all, so reading one there would take bytes
    // that belong to the width.
    if (version > 16) {
        m_titleSet = bin::Read<std::uint8_t>(is);
        reportio::ReadString(is, m_title);
    } else {
        m_titleSet = 0;
        m_title.Empty();
    }
    // Before version 18 an empty title is replaced by the item's name. A version 17 stream with a
    // title keeps it, and one with an empty title gets the name, as does any older stream.
    if (version < 18) {
        m_titleSet = 1;
        if (m_title.IsEmpty())
            m_title = GetName();
    }
    m_width = bin::Read<std::int32_t>(is);
    const std::uint32_t count = bin::Read<std::uint32_t>(is);
    // A count too large for the stream is refused here, before the present columns are removed.
    if (!is || !reportio::CountFits(is, count, 35)) // the smallest column description
        return false;
    BeginUpdate();
    m_columns.Clear();
    m_updates.clear();
    m_boundList = nullptr;
    for (std::uint32_t i = 0; i < count && is; ++i) {
        STableColumnInfo* info = m_columns.Add(static_cast<std::int32_t>(i))->element.get();
        if (!info->ReadBinary(is)) {
            // The half-read column is taken out again. Those read before it stay in the table, and
            // the failed stream makes the method return false.
            m_columns.RemoveKey(static_cast<std::int32_t>(i));
            break;
        }
        // Equal to the node's key, so the columns need no Renumber after loading.
        info->position = static_cast<std::int32_t>(i);
        Record(kInserted, info);
    }
    EndUpdate();
    Notify(8);
    return static_cast<bool>(is);
}

void CReportTableData::WriteBinary(std::ostream& os) const
{
    WriteBaseBinary(os);
    WriteTablePart(os);
}

bool CReportTableData::ReadBinary(std::istream& is)
{
    if (!ReadBaseBinary(is))
        return false;
    return ReadTablePart(is);
}

// Chooses the form by content: a name and value list becomes an option table, anything else a
// table written column by column.
void CReportTableData::WriteXml(pugi::xml_node parent) const
{
    if (IsParameterTable())
        WriteOptionXml(parent);
    else
        WriteTableXml(parent);
}

void CReportTableData::WriteTableXml(pugi::xml_node parent) const
{
    pugi::xml_node table = parent.append_child("table");
    if (m_display & kShowTitle)
        table.append_child("title").text().set(m_title.ToUtf8().c_str());
    for (const auto& node : m_columns.Nodes()) {
        const STableColumnInfo& c = *node.element;
        if (!c.IsVisible())
            continue;
        pugi::xml_node col = table.append_child("tablecolumn");
        // The position counts hidden columns too, so with the middle one of three hidden the
        // attributes are 0 and 2.
        col.append_attribute("column").set_value(c.position);
        if (m_display & kShowHeadings)
            col.append_child("title").text().set(HeadingForExport(c.heading).ToUtf8().c_str());
        if (!c.bound)
            continue;
        if (c.bound->IsText()) {
            for (const CStr& t : c.bound->Texts())
                col.append_child("string").text().set(t.ToUtf8().c_str());
        } else {
            // Precision 6 means significant digits, not decimals: 1234.5678 is written as 1234.57.
            // The column's own notation plays no part here.
            for (double v : c.bound->Values()) {
                // An empty string element holds the place of a missing value, so the values after
                // it keep their row.
                if (std::isnan(v))
                    col.append_child("string");
                else
                    col.append_child("number").text().set(v, 6);
            }
        }
    }
}

// Needs at least two columns, the first two bound to texts, as IsParameterTable makes sure for
// WriteXml. A direct caller has to check that itself.
void CReportTableData::WriteOptionXml(pugi::xml_node parent) const
{
    pugi::xml_node table = parent.append_child("option_table");
    if (m_display & kShowTitle)
        table.append_child("title").text().set(m_title.ToUtf8().c_str());
    const STableColumnInfo* a = m_columns.Nodes().front().element.get();
    const STableColumnInfo* b = std::next(m_columns.Nodes().begin())->element.get();
    // Stops at the shorter column, so a name without a value, or the reverse, is left out.
    const std::size_t n = std::min(a->bound->Texts().size(), b->bound->Texts().size());
    for (std::size_t i = 0; i < n; ++i) {
        CStr name = a->bound->Texts()[i];
        name.Trim();
        // Removes one closing colon and the blanks around it: " Density : " is trimmed to "Density
        // :", cut to "Density " and trimmed again to "Density".
        if (name.GetLength() > 0 && name.GetAt(name.GetLength() - 1) == u':') {
            name = name.Left(name.GetLength() - 1);
            name.Trim();
        }
        CStr value = b->bound->Texts()[i];
        value.Trim();
        pugi::xml_node p = table.append_child("parameter");
        p.append_attribute("name").set_value(name.ToUtf8().c_str());
        p.text().set(value.ToUtf8().c_str());
    }
}

namespace {

// A cell text that is a plain number ("7.600000", "-12", "0.5"): a sign,
// digits and at most one point, nothing else. An integer with a leading
// zero ("0012", an identifier) stays a text, as does anything with a unit,
// a separator of thousands or an exponent.
bool PlainNumberCell(const CStr& text, double& value)
{
    std::string s = text.ToUtf8();
    if (s.empty())
        return false;
    // The point is the user's, as the cells are written.
    const char16_t userPoint = GetUserDecimalPoint();
    // A decimal point outside ASCII takes more than one byte in UTF-8 and cannot match a single
    // char, so the full stop is used in its place.
    const char pointChar = userPoint < 0x80 ? static_cast<char>(userPoint) : '.';
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    const std::size_t first = i;
    bool point = false, digits = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == pointChar && !point) {
            // Only the user's point counts: where that is a comma, "7,6" becomes 7.6 while "7.6"
            // stays a text.
            point = true;
            s[i] = '.';
        } else {
            return false;
        }
    }
    // Turns away a lone sign or point, such as "-" or ".".
    if (!digits)
        return false;
    // The sign is skipped, so "-01" stays a text like "01". A single "0" and a value with a point,
    // such as "0.5", pass.
    if (!point && s.size() > first + 1 && s[first] == '0')
        return false;
    // Read in the classic rules: the C locale is the user's, and strtod would
    // stop at the full stop put in above.
    if (!ParseNumber(s.c_str(), value))
        return false;
    // A row of digits that reads as infinity is kept as text.
    return std::isfinite(value);
}

} // namespace

// Writes downwards from the given cell: title, blank row, headings, then data until no column has
// any left. The two references are results only; their values on entry are not used.
void CReportTableData::WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                                    std::int32_t& columns) const
{
    const std::int32_t start = row;
    std::vector<const STableColumnInfo*> visible;
    for (const auto& node : m_columns.Nodes())
        if (node.element->IsVisible())
            visible.push_back(node.element.get());
    if (m_display & kShowTitle) {
        sheet.WriteText(row, column, m_title);
        row += 2;
    }
    if (m_display & kShowHeadings) {
        for (std::size_t k = 0; k < visible.size(); ++k)
            sheet.WriteText(row, column + static_cast<std::int32_t>(k), HeadingForExport(visible[k]->heading));
        ++row;
    }
    for (std::size_t i = 0;; ++i) {
        bool any = false;
        for (std::size_t k = 0; k < visible.size(); ++k) {
            const CDataSetColumn* data = visible[k]->bound;
            if (!data)
                continue;
            // Counted over the visible columns, so a hidden one leaves no gap. A visible column
            // without data still keeps its place, empty below the heading.
            const auto col = column + static_cast<std::int32_t>(k);
            if (data->IsText() && i < data->Texts().size()) {
                // Numbers listed as texts (a listing's points) are numbers
                // in the sheet too, as the report's own tables write them.
                double number = 0.0;
                if (PlainNumberCell(data->Texts()[i], number))
                    sheet.WriteNumber(row, col, number);
                else
                    sheet.WriteText(row, col, data->Texts()[i]);
                any = true;
            } else if (data->IsNumeric() && i < data->Values().size()) {
                // A missing value leaves its cell empty but keeps the row.
                if (!std::isnan(data->Values()[i]))
                    sheet.WriteNumber(row, col, data->Values()[i]);
                any = true;
            }
        }
        ++row;
        // Columns may differ in length; the loop ends at the first row that none of them reaches,
        // and that row has already been counted.
        if (!any)
            break;
    }
    // Comes to two more than the rows used. With title, headings and three data rows from row 0,
    // the data ends in row 5, the last pass leaves row at 7, and rows is 8, so a block placed at
    // start + rows has two blank rows above it.
    rows = row - start + 1;
    columns = static_cast<std::int32_t>(visible.size());
}
