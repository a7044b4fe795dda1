/*
 * Turns recorded script data into a printed table, and stores the settings that choose its columns
 * and records. Generate first reduces the eight configured columns to those that can be shown,
 * then passes that one list to the table size, the titles and the cells. Because they share the
 * list, a position in it is also the column number in the printed table. The reader accepts older
 * records by branching on the version byte.
 */
#include "scriptreports/CScrRptTable.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <cstdio>


CScrRptTable::CScrRptTable(std::int32_t flavour) : CScrRptItem(flavour)
{
    CScrRptTable::SetDefaults();
}

void CScrRptTable::SetDefaults()
{
    ResetShowIf();
    selection = {};
    // By default the first column is the time from the first record, and the other seven show
    // variables 0 to 6. The 0xFFFF below fills the first column's variable slot, which a time
    // column does not use.
    kind = {kTimeFromFirst, kVariable, kVariable, kVariable, kVariable, kVariable, kVariable, kVariable};
    variable = {0xFFFF, 0, 1, 2, 3, 4, 5, 6};
    m_title = CStr(scrrpttext::kTableTitle);
}

bool CScrRptTable::WriteBody(std::ostream& os) const
{
    WriteShowIf(os);
    selection.Write(os, true);
    for (const std::uint16_t k : kind)
        bin::Write<std::uint16_t>(os, k);
    for (const std::uint16_t v : variable)
        bin::Write<std::uint16_t>(os, v);
    m_title.Write(os);
    // The relative flag belongs to the selection but is stored after the title, so ReadBody must
    // fetch it last as well.
    bin::Write<std::uint16_t>(os, selection.relative);
    return static_cast<bool>(os);
}

bool CScrRptTable::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Defaults come first so that parts an older record lacks keep a defined value; a version 3
    // record, for example, holds no show condition.
    SetDefaults();
    if (v >= 5)
        ReadShowIf(is);
    else if (v == 4)
        ReadSingleCondition(is);
    // The second argument selects 32-bit counts. A version 4 record thus reads a single condition,
    // 16-bit counts, the columns, a current-style title and the relative flag.
    selection.Read(is, v >= 6);
    for (std::uint16_t& k : kind)
        k = bin::Read<std::uint16_t>(is);
    for (std::uint16_t& id : variable)
        id = bin::Read<std::uint16_t>(is);
    if (v <= 2)
        m_title.ReadLegacy(is, kScrLegacyText);
    else
        m_title.Read(is);
    // Version 1 ends after the title, so reading a flag there would take bytes that belong to
    // whatever follows.
    selection.relative = v <= 1 ? 0 : bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

// Each entry keeps the configured column index, needed to look up the variable id, beside the
// variable's position in the recorded table. With kinds 3, 2, 0, 2 and the second column's
// variable not recorded, the result has two entries, for columns 0 and 3. Unknown kinds are
// dropped like kind 0.
std::vector<CScrRptTable::SEffective> CScrRptTable::GetEffectiveColumns(const ScrVariableList& variables) const
{
    std::vector<SEffective> columns;
    for (std::size_t c = 0; c < kColumns; ++c) {
        if (kind[c] == kRecordTime || kind[c] == kTimeFromFirst) {
            columns.push_back({c, kind[c], 0});
        } else if (kind[c] == kVariable) {
            const std::size_t k = FindTableVariable(variable[c], variables);
            if (k < variables.size())
                columns.push_back({c, kind[c], k});
        }
    }
    return columns;
}

CStr CScrRptTable::FormatTime(std::uint32_t t)
{
    char buf[48];
    // Integer division cuts off rather than rounds: 3723456 ms gives "1:02:03.45". The largest
    // 32-bit time is about 1193 hours, so the text fits the buffer.
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u.%02u", t / 3600000u, (t / 60000u) % 60u, (t / 1000u) % 60u,
                  (t / 10u) % 100u);
    return CStr::FromUtf8(buf);
}

void CScrRptTable::TitleColumns(CReportStdTable& table, const std::vector<SEffective>& columns) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        CStr name;
        CStr unit;
        if (columns[i].kind == kRecordTime) {
            name = CStr(scrrpttext::kTimeColumn);
            unit = CStr(scrrpttext::kTimeColumnUnit);
        } else if (columns[i].kind == kTimeFromFirst) {
            name = CStr(scrrpttext::kTimeFromFirstColumn);
            unit = CStr(scrrpttext::kTimeColumnUnit);
        } else {
            // The id comes from the configured column, not from i, because dropped columns make
            // the two differ.
            const std::uint16_t id = variable[columns[i].column];
            name = scrvars::GetName(m_flavour, id);
            // The cells hold the recorded values unscaled, so the heading
            // names the variable's own unit.
            unit = scrvars::GetOwnUnitText(m_flavour, id);
        }
        // The name, a line break (character 8 breaks a heading), the unit.
        CStr title = name;
        title.AppendChar(u'\b');
        title += CStr(FormatFromText(u" (%s)") % unit);
        const auto n = static_cast<std::uint16_t>(i);
        table.SetColumnTitle(n, title);
        if (STableColumnInfo* info = table.GetColumnInfo(n)) {
            // Sets the bit of value 4 and clears the bit of value 2, leaving the others alone:
            // flags of 3 become 5.
            info->flags = static_cast<std::uint8_t>((info->flags | 4u) & ~2u);
            info->notation = STableColumnInfo::kFixed;
            info->digits = 1;
        }
    }
}

void CScrRptTable::FillRows(CReportStdTable& table, const std::vector<SEffective>& columns,
                            const CScrTableRecords& records) const
{
    // Columns are cleared before the empty check, so a table without records still ends up with
    // its titles and no leftover cells.
    for (std::size_t i = 0; i < columns.size(); ++i)
        table.ClearColumn(static_cast<std::uint16_t>(i));
    // Must come before the time of record 0 is read, since an empty table has no such record.
    if (records.GetRecordCount() == 0)
        return;
    const SScrRecordSelection::SRange range = selection.Select(records);
    // The base is the table's first record, not the first one selected. If record 0 is at 500 ms
    // and the selection starts at 2500 ms, the first time shown is "0:00:02.00".
    const std::uint32_t t0 = records.GetTime(0);
    // The 64-bit counter keeps the last addition of the step from wrapping round near the 32-bit
    // limit. The loop relies on a step of at least 1; start 0, end 10 and step 4 list records 0, 4
    // and 8.
    for (std::uint64_t r = range.start; r < range.end; r += range.step) {
        const auto rec = static_cast<std::uint32_t>(r);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const SEffective& c = columns[i];
            CStr cell;
            // The id picks the number format while the position picks the value in the record;
            // they are different numbers and must not be exchanged.
            if (c.kind == kVariable)
                cell = scrvars::FormatValue(m_flavour, variable[c.column], records.GetValue(rec, c.position));
            else
                cell = FormatTime(c.kind == kTimeFromFirst ? records.GetTime(rec) - t0 : records.GetTime(rec));
            table.AddCell(static_cast<std::uint16_t>(i), cell);
        }
    }
}

CReportDataItemBase* CScrRptTable::Generate(CReportTypeData& report, CReportModel& model,
                                            CReportDataItemBase* previous, const ScrVariableList& variables,
                                            const CScrTableRecords& records, const std::shared_ptr<CSampleLogBase>&)
{
    const std::vector<SEffective> columns = GetEffectiveColumns(variables);
    // Reached when the columns are all off or name variables the table did not record. One time
    // column is enough to avoid it, as those are kept without a lookup. The message takes the
    // table's place in the report.
    if (columns.empty()) {
        CReportTextData* text = report.AddText();
        text->SetText(FormatFromText(u"%s : %s") % CStr(scrrpttext::kInternalError) %
                      CStr(scrrpttext::kVariableNotRecorded));
        text->ClearAnchors();
        return text;
    }
    CReportTableData* last = nullptr;
    CReportStdTable table(&report, m_title, static_cast<std::uint16_t>(columns.size()), 75, 775, model);
    if (CReportTableData* made = table.GetTable()) {
        if (previous)
            made->PlaceBelow(previous, CReportStdTable::kGap);
        else
            made->ClearAnchors();
        last = made;
    }
    // Titles go by the same list the table was sized from, so each index stays within its column
    // count.
    TitleColumns(table, columns);
    FillRows(table, columns, records);
    return last;
}
