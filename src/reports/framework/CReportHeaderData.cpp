/*
 * Builds the header item of a report from a logo, two texts and five tables, and stores, reads and
 * exports it. The table cells live in one column list, m_columns, where a column's key is
 * kColumnBase plus a small number: 1 to 4 serve the title table, 5 and 6 the file table, 7 to 10
 * the info table, 11 the notes and 12 upwards the preparation table. The setters mostly add texts
 * to these columns and leave the tables alone. SetPrepColumns has to run before AddPrepCell, and a
 * read ends by binding the tables to the list again.
 */
#include "reports/framework/CReportHeaderData.h"

#include <algorithm>
#include <cmath>

#include "datafiles/CFileSpec.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

namespace {

// From 75 to 775 gives 700 units of width, and the fixed column widths of each table add up to it:
// 250 + 250 + 100 + 100, 175 + 525, 170 + 180 + 170 + 180, and 700 alone.
const SReportRect kSubRect{75, 25, 775, 50};

void PrepareSubItem(CReportDataItemBase& item, const SReportRect& rect)
{
    item.SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    item.SetFlagBits(16, true);
    item.ClearAnchors();
    item.SetRect(rect, false);
}

void PrepareTable(CReportTableData& table)
{
    table.SetDataFace(u"Microsoft Sans Serif", 13, 0);
    table.SetDisplayFlags(0);
}

// Replaces row 0 when the column already holds texts and adds a row otherwise, so the empty row
// made by the constructor is filled instead of pushed down. Rows after the first stay as they are,
// and a null column is ignored.
void SetFirstRow(CDataSetColumn* column, const CStr& text)
{
    if (!column)
        return;
    if (!column->IsText() || column->Texts().empty()) {
        column->AddString(text);
        return;
    }
    column->Texts()[0] = text;
}

} // namespace

CReportHeaderData::CReportHeaderData()
    : CReportDataItemBase(kHeader), CReportVersionCtrl(kTag, kVersion),
      m_logo(std::make_unique<CReportImageData>()), m_titleText(std::make_unique<CReportTextData>()),
      m_titleTable(std::make_unique<CReportTableData>()), m_fileTable(std::make_unique<CReportTableData>()),
      m_infoTable(std::make_unique<CReportTableData>()), m_comment(std::make_unique<CReportTextData>()),
      m_notesTable(std::make_unique<CReportTableData>()), m_prepTable(std::make_unique<CReportTableData>())
{
    SetRect(SReportRect{75, 25, 775, 25}, false);
    SetFlagBits(kFlagEditable, true);

    PrepareSubItem(*m_logo, SReportRect{325, 25, 525, 50});

    m_titleText->SetText(u"Dorvaquenthal");
    m_titleText->AlignCenter();
    CReportFont font = m_titleText->GetFont();
    font.useStyle = 0;
    font.style |= CReportFont::kBold;
    font.size = 14;
    m_titleText->SetFont(font);
    m_titleText->SetHeightForLines(1);
    PrepareSubItem(*m_titleText, kSubRect);

    // Title table: header columns 1 to 4, one empty row each.
    for (std::uint32_t k = 1; k <= 4; ++k)
        AddHeaderColumn(k)->AddString(CStr());
    PrepareSubItem(*m_titleTable, kSubRect);
    PrepareTable(*m_titleTable);
    // At this point the list holds just columns 1 to 4, which the loop below reaches as indexes 0
    // to 3. Columns 5 to 11 are added later and go to their own tables one by one.
    m_titleTable->SetColumnsFromList(&m_columns);
    const std::int32_t titleWidths[] = {250, 250, 100, 100};
    const std::uint8_t titleAlign[] = {STableColumnInfo::kAlignLeft, STableColumnInfo::kAlignLeft,
                                       STableColumnInfo::kAlignCenter, STableColumnInfo::kAlignCenter};
    for (std::size_t i = 0; i < 4; ++i) {
        STableColumnInfo* c = m_titleTable->GetColumn(i);
        c->columnWidth = titleWidths[i];
        c->SetAlignment(titleAlign[i]);
    }

    struct SFixedColumn {
        CReportTableData* table;
        std::uint32_t k;
        const char16_t* heading;
        std::int32_t width;
        std::uint8_t align;
    };
    PrepareSubItem(*m_fileTable, kSubRect);
    PrepareTable(*m_fileTable);
    PrepareSubItem(*m_infoTable, kSubRect);
    PrepareTable(*m_infoTable);
    PrepareSubItem(*m_comment, kSubRect);
    m_comment->SetText(CStr());
    m_comment->AlignLeft();
    PrepareSubItem(*m_notesTable, kSubRect);
    PrepareTable(*m_notesTable);
    PrepareSubItem(*m_prepTable, kSubRect);
    PrepareTable(*m_prepTable);

    const SFixedColumn fixed[] = {
        {m_fileTable.get(), 5, u"Table2Col1", 175, STableColumnInfo::kAlignCenter},
        {m_fileTable.get(), 6, u"Table2Col2", 525, STableColumnInfo::kAlignLeft},
        // The label columns hold the longest label ("Equilibration
        // interval:", "Degas conditions shown:") on one line.
        {m_infoTable.get(), 7, u"Table3Col1", 170, STableColumnInfo::kAlignCenter},
        {m_infoTable.get(), 8, u"Table3Col2", 180, STableColumnInfo::kAlignLeft},
        {m_infoTable.get(), 9, u"Table3Col3", 170, STableColumnInfo::kAlignCenter},
        {m_infoTable.get(), 10, u"Table3Col4", 180, STableColumnInfo::kAlignLeft},
        {m_notesTable.get(), 11, u"Table4Col1", 700, STableColumnInfo::kAlignLeft},
    };
    for (const SFixedColumn& f : fixed) {
        CDataSetColumn* col = AddHeaderColumn(f.k);
        // The current column count as position means append, so the order of the entries in the
        // array is the order of the columns in each table.
        STableColumnInfo* info = f.table->InsertColumn(static_cast<std::int32_t>(f.table->GetColumnCount()), f.heading, col);
        info->columnWidth = f.width;
        info->SetAlignment(f.align);
    }
}

CReportHeaderData::~CReportHeaderData() = default;

// The list node owns the new column; callers get a plain pointer and must not delete it.
CDataSetColumn* CReportHeaderData::AddHeaderColumn(std::uint32_t k)
{
    auto* node = m_columns.Add(kColumnBase + k);
    return node->element.get();
}

CDataSetColumn* CReportHeaderData::GetHeaderColumn(std::uint32_t k) const { return m_columns.FindElement(kColumnBase + k); }

// The order here is the order of the XML output and of the blocks on a sheet. The binary layout
// has its own order, with the notes before the comment, so changing this list does not change
// stored reports.
std::vector<CReportDataItemBase*> CReportHeaderData::GetSubItems() const
{
    return {m_logo.get(), m_titleText.get(), m_titleTable.get(), m_fileTable.get(),
            m_infoTable.get(), m_comment.get(), m_notesTable.get(), m_prepTable.get()};
}

void CReportHeaderData::SetTitleText(const CStr& text) { m_titleText->SetText(text); }

bool CReportHeaderData::SetLogoFile(const CStr& path) { return m_logo->SetImageFile(path); }

// Sizes count 100 units to 1.0, and the logo is centred on 425, the middle of 75 to 775. Height
// 0.5 and width 2.0 give half = 100 and tall = 50, so the rectangle is 325, 25, 525, 75. It is
// built from the header's starting place, not its current one, so call this before MoveTo.
void CReportHeaderData::SetLogoSize(double height, double width)
{
    const auto half = static_cast<std::int32_t>(std::trunc(50.0 * width));
    const auto tall = static_cast<std::int32_t>(std::trunc(100.0 * height));
    m_logo->SetRect(SReportRect{425 - half, 25, 425 + half, 25 + tall}, false);
    m_logo->Notify(3);
}

void CReportHeaderData::SetProgramLine(const CStr& text)
{
    CDataSetColumn* c = GetHeaderColumn(1);
    SetFirstRow(c, text);
    // The empty second row keeps column 1 level with column 2, where SetIdentLine can write two
    // rows.
    c->AddString(CStr());
}

// Joins the parts that are present with two spaces; an empty second text or a count of 0 or less
// is left out. With a first text, that takes row 0 and the joined line is added below it, even if
// empty; without one, the joined line itself takes row 0.
void CReportHeaderData::SetIdentLine(const CStr& first, const CStr& second, std::int32_t count1, std::int32_t count2)
{
    CStr line;
    const CStr sep(u"  ");
    if (!second.IsEmpty())
        line.AppendWithSeparator(CStr(FormatFromResource(2542) % second), sep);
    if (count1 > 0)
        line.AppendWithSeparator(CStr(FormatFromResource(2543) % count1), sep);
    if (count2 > 0)
        line.AppendWithSeparator(CStr(FormatFromResource(2544) % count2), sep);
    CDataSetColumn* c = GetHeaderColumn(2);
    if (first.IsEmpty()) {
        SetFirstRow(c, line);
    } else {
        SetFirstRow(c, first);
        c->AddString(line);
    }
}

void CReportHeaderData::SetHeaderNumber(std::int32_t n)
{
    // Every header of a report run gets the same number: the text is
    // formatted once per thread and number.
    thread_local std::int32_t lastNumber = 0;
    thread_local CStr lastText;
    // The empty test matters for the first call on a thread: lastNumber starts at 0, so a header
    // number of 0 would otherwise match and show an empty text.
    if (lastText.IsEmpty() || lastNumber != n) {
        lastText = FormatFromResource(2545) % n;
        lastNumber = n;
    }
    SetFirstRow(GetHeaderColumn(3), lastText);
}

CStr CReportHeaderData::FileLineLabel(const CStr& label)
{
    return label.IsEmpty() ? CStr(3076) : label;
}

CStr CReportHeaderData::FileLineText(const CStr& path)
{
    return CFileSpec(path).GetCompactPath(100);
}

void CReportHeaderData::AddFileLine(const CStr& path, const CStr& label)
{
    AddFileTableRow(FileLineLabel(label), FileLineText(path));
}

// Both columns get a cell in every call, which keeps the two sides of a row together.
void CReportHeaderData::AddFileTableRow(const CStr& a, const CStr& b)
{
    GetHeaderColumn(5)->AddString(a);
    GetHeaderColumn(6)->AddString(b);
}

// Fills the info table across, two pairs to a row: the first pair goes to columns 7 and 8, the
// second to 9 and 10, the third to 7 and 8 of the next row. A row counts once its second pair is
// in, so 2 * kMaxInfoRows pairs fit and later ones are dropped silently.
void CReportHeaderData::AddInfoPair(const CStr& label, const CStr& value)
{
    if (m_infoRows >= kMaxInfoRows)
        return;
    GetHeaderColumn(2u * m_pairPos + 7)->AddString(label);
    GetHeaderColumn(2u * m_pairPos + 8)->AddString(value);
    if (++m_pairPos == 2) {
        m_pairPos = 0;
        ++m_infoRows;
    }
}

void CReportHeaderData::AddNoteLine(const CStr& text)
{
    if (m_noteLines >= kMaxNoteLines)
        return;
    GetHeaderColumn(11)->AddString(text);
    ++m_noteLines;
}

void CReportHeaderData::SetComment(const CStr& text)
{
    // An empty text leaves the present comment in place, so this call cannot be used to clear it.
    if (text.IsEmpty())
        return;
    CStr comment(1829);
    comment.AppendChar(u' ');
    comment.Append(text);
    m_comment->SetText(comment);
}

// Appends n columns to the preparation table, so call it once on a header. Zero returns before the
// division. The width is rounded down: n = 3 gives 233 each, 699 in all.
void CReportHeaderData::SetPrepColumns(std::uint16_t n)
{
    m_prepColumns = n;
    if (n == 0)
        return;
    const std::int32_t width = 700 / n;
    for (std::uint16_t c = 0; c < n; ++c) {
        CDataSetColumn* col = AddHeaderColumn(12u + c);
        CStr heading = FormatFromText(u"TablePrepCol%d") % c;
        STableColumnInfo* info =
            m_prepTable->InsertColumn(static_cast<std::int32_t>(m_prepTable->GetColumnCount()), heading, col);
        info->columnWidth = width;
        info->SetAlignment(STableColumnInfo::kAlignRight);
    }
}

// The index counts from 0, so i = 2 means header column 14. A cell for a column that
// SetPrepColumns did not create is ignored.
void CReportHeaderData::AddPrepCell(std::uint16_t i, const CStr& text)
{
    if (CDataSetColumn* c = GetHeaderColumn(12u + i))
        c->AddString(text);
}

void CReportHeaderData::MoveTo(std::int32_t left, std::int32_t top, bool notify)
{
    // The distances must be taken before the base class moves the header's own rectangle, or both
    // would be 0. Moving from 75, 25 to 100, 50 shifts a sub-item at 325, 25 to 350, 50.
    const std::int32_t dx = left - GetRect().left;
    const std::int32_t dy = top - GetRect().top;
    CReportDataItemBase::MoveTo(left, top, notify);
    for (CReportDataItemBase* item : {static_cast<CReportDataItemBase*>(m_logo.get()), static_cast<CReportDataItemBase*>(m_titleText.get()),
                                      static_cast<CReportDataItemBase*>(m_titleTable.get()), static_cast<CReportDataItemBase*>(m_fileTable.get()),
                                      static_cast<CReportDataItemBase*>(m_infoTable.get()), static_cast<CReportDataItemBase*>(m_notesTable.get()),
                                      static_cast<CReportDataItemBase*>(m_comment.get())})
        item->MoveTo(item->GetRect().left + dx, item->GetRect().top + dy, notify);
}

void CReportHeaderData::SetSize(std::int32_t width, std::int32_t height, bool notify)
{
    // The header's own notice is held back here and sent at the end, once the sub-items have the
    // new width. They keep their heights.
    CReportDataItemBase::SetSize(width, height, false);
    for (CReportDataItemBase* item : {static_cast<CReportDataItemBase*>(m_logo.get()), static_cast<CReportDataItemBase*>(m_titleText.get()),
                                      static_cast<CReportDataItemBase*>(m_titleTable.get()), static_cast<CReportDataItemBase*>(m_fileTable.get()),
                                      static_cast<CReportDataItemBase*>(m_infoTable.get()), static_cast<CReportDataItemBase*>(m_notesTable.get()),
                                      static_cast<CReportDataItemBase*>(m_comment.get())})
        item->SetSize(width, item->GetRect().Height(), notify);
    if (notify)
        Notify(2);
}

void CReportHeaderData::BindTables()
{
    for (CReportTableData* t : {m_titleTable.get(), m_fileTable.get(), m_infoTable.get(), m_notesTable.get(), m_prepTable.get()})
        t->ResolveColumns(&m_columns);
}

// The order of the writes is the stored format, and ReadBinary has to follow it step by step. The
// notes, comment and preparation tables come last in the order in which versions 17, 18 and 19
// added them.
void CReportHeaderData::WriteBinary(std::ostream& os) const
{
    WriteBaseBinary(os);
    WriteVersionWords(os);
    bin::Write(os, static_cast<std::uint16_t>(m_showTitle ? 1 : 0));
    bin::Write(os, static_cast<std::uint16_t>(m_showLogo ? 1 : 0));
    bin::Write(os, m_prepColumns);
    bin::Write(os, static_cast<std::uint32_t>(m_columns.GetCount()));
    for (const auto& node : m_columns.Nodes())
        node.element->WriteBinary(os);
    m_logo->WriteBinary(os);
    m_titleText->WriteBinary(os);
    m_titleTable->WriteBinary(os);
    m_fileTable->WriteBinary(os);
    m_infoTable->WriteBinary(os);
    m_notesTable->WriteBinary(os);
    m_comment->WriteBinary(os);
    m_prepTable->WriteBinary(os);
}

bool CReportHeaderData::ReadBinary(std::istream& is)
{
    if (!ReadBaseBinary(is))
        return false;
    const std::uint16_t version = ReadVersionWords(is);
    if (!is || version < 16 || version > 19) {
        // A layout this program does not know: the rest of the report cannot be found.
        is.setstate(std::ios::failbit);
        return false;
    }
    const auto showTitle = bin::Read<std::uint16_t>(is);
    const auto showLogo = bin::Read<std::uint16_t>(is);
    if (version >= 19) {
        const auto prep = bin::Read<std::uint16_t>(is);
        // A header holds at most one preparation column per unit of its width.
        if (!is || prep > 700) {
            is.setstate(std::ios::failbit);
            return false;
        }
        // The preparation columns must exist before the column data is read, because stored
        // columns are matched to list nodes by position. With 3 of them a new header has 14 nodes,
        // 11 fixed ones and these.
        SetPrepColumns(prep);
    }
    const std::uint32_t count = bin::Read<std::uint32_t>(is);
    if (!reportio::CountFits(is, count, 23))
        return false;
    auto it = m_columns.Nodes().begin();
    for (std::uint32_t i = 0; i < count && is; ++i) {
        if (it != m_columns.Nodes().end()) {
            it->element->Clear();
            it->element->ReadBinary(is);
            // The key follows the id just read, so that later lookups by id find the column under
            // its stored number.
            it->key = it->element->GetId();
            ++it;
        } else {
            // A stored column with no node left is still read in full, to bring the stream to the
            // start of the logo data.
            CDataSetColumn discarded;
            discarded.ReadBinary(is);
        }
    }
    if (!is)
        return false;
    // The chain stops at the first failure, since the start of the next item is then unknown. A
    // version 16 report ends after the info table, and the later items keep the state they had.
    bool ok = m_logo->ReadBinary(is) && m_titleText->ReadBinary(is) && m_titleTable->ReadBinary(is) &&
              m_fileTable->ReadBinary(is) && m_infoTable->ReadBinary(is);
    if (ok && version >= 17)
        ok = m_notesTable->ReadBinary(is);
    if (ok && version >= 18)
        ok = m_comment->ReadBinary(is);
    if (ok && version >= 19)
        ok = m_prepTable->ReadBinary(is);
    // This and the two flags below are also done after a failed item, so the return value alone
    // tells whether the header is complete.
    BindTables();
    m_showTitle = showTitle == 1 ? 1 : 0;
    m_showLogo = showLogo == 1 ? 1 : 0;
    return ok && static_cast<bool>(is);
}

void CReportHeaderData::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node h = parent.append_child("header");
    for (CReportDataItemBase* item : GetSubItems())
        item->WriteXml(h);
}

// Stacks the sub-items from top to bottom in the same start column. Items of 1 by 1 and 2 by 4
// cells start at row and row + 1 and give rows = 3 and columns = 4. An item that writes nothing
// leaves r and c at 0 and takes no space.
void CReportHeaderData::WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                                     std::int32_t& columns) const
{
    rows = 0;
    columns = 0;
    for (CReportDataItemBase* item : GetSubItems()) {
        std::int32_t r = 0;
        std::int32_t c = 0;
        item->WriteToSheet(sheet, row + rows, column, r, c);
        rows += r;
        columns = std::max(columns, c);
    }
}
