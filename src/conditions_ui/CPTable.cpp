/*
 * Shows a CPressureTable in a grid and writes edits back into it. BuildColumns lays out the
 * columns for the kind and the display and records their indices; FillRows then redraws the rows
 * from the table, so the columns must exist first. Cells of a pressure being edited hold the
 * stored value times Scale(), and whatever reads them divides again. ValidateText and RefusalText
 * both judge an end pressure through CheckEnd, while OnCellEdited stores it without a second
 * check. Row commands change the table, repair the stored range start of the row that follows, and
 * redraw all rows. m_shownOnly marks the state in which the grid has a row and the table has none.
 */
#include "conditions_ui/CPTable.h"

#include "foundation/CFormat.h"

#include "conditions/CPressureTable.h"
#include "conditions_ui/CPTableColumnEditor.h"
#include "conditions/PressureOrder.h"
#include "conditions/PressureTableRules.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/QtText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QCursor>
#include <QMenu>

namespace {

// Headings: column text, then the pressure sub-heading (relative, absolute;
// the high-range absolute form).
constexpr int kTextStart = 8624;
constexpr int kTextEnd = 8625;
constexpr int kTextIncrement = 8626;
constexpr int kTextDose = 8239;
constexpr int kTextInterval = 8240;
constexpr int kTextIncrementUnit = 8241;
constexpr int kTextDoseUnit = 8242;
constexpr int kTextIntervalUnit = 8243;
constexpr int kTextRelativePressure = 6351;
constexpr int kTextAbsolutePressure = 6352;
constexpr int kTextRelativeUnit = 6304;
constexpr int kTextAbsoluteUnit = 6306;
constexpr int kTextRelativeUnitHigh = 6314;
constexpr int kTextAbsoluteUnitHigh = 6315;
constexpr int kTextQuantityAdsorbed = 6353;
constexpr int kTextReportCheckUnit = 5068;
// A measured point's sub-heading: the unit the column is shown in.
constexpr int kTextUnitSubHeading = 57602;
// The fill menu of a target-pressure column.
constexpr int kTextMenuFillSelected = 54600, kTextMenuFillAll = 54601, kTextMenuCopySelected = 54602,
              kTextMenuCopyAll = 54603;
// Why a typed end pressure is refused: the column and row, then the rule.
constexpr int kTextNotANumber = 39872, kTextOutOfRange = 39873, kTextNotAboveStart = 39874, kTextOutOfOrder = 39875,
              kTextValueRequired = 39876;

} // namespace

CPTable::CPTable(CKVBaseView* view, unsigned gridControlId, int kind, CPressureTable* table, unsigned valueIndex,
                 bool highAbsolute)
    : CKVGridSubEditor(view, gridControlId), m_kind(kind), m_table(table), m_valueIndex(valueIndex),
      m_highAbsolute(highAbsolute)
{
    // Only the row limit is set here. The columns wait for the first FillGrid, and until then
    // m_columnsBuilt keeps the refresh and display setters away from the grid.
    SetMaxRows(kMaxTableRows);
}

// Parsing, range checks, rounding and refusal texts all use this one formatter, so they agree with
// what the column shows. It works on shown values: a stored pressure has to be multiplied by
// Scale() before it is passed in.
const TFormatter<double>& CPTable::PressureFormatter() const
{
    return ShownPressureFormatter(m_absolute || m_kind == kInterpAbsolute, m_highAbsolute);
}

// Lowest pressure for inserted and appended rows, in stored units. Callers multiply by Scale(), so
// 5e-10 becomes 5e-7 in the absolute display.
double CPTable::Lower() const
{
    if (m_kind == kInterpAbsolute)
        return PressureFormatter().GetMinimum();
    return m_absolute ? 5e-10 : kFirstValue;
}

// Highest pressure in stored units, also the cap for a typed increment. In the absolute display a
// formatter maximum of 7500 gives 7.5 here, and Scale() turns it back into 7500 for the callers
// that work in shown values.
double CPTable::Upper() const
{
    if (m_kind == kInterpAbsolute)
        return PressureFormatter().GetMaximum();
    return m_absolute ? PressureFormatter().GetMaximum() / 1000.0 : 1.0;
}

// Takes stored units. Every write of an end pressure in this class goes through here, which is
// what keeps the two copies of an absolute interpolation pressure equal.
void CPTable::StoreEnd(CPressureData& data, double value) const
{
    data.ValueAt(m_valueIndex) = value;
    if (m_kind == kInterpAbsolute)
        data.ValueAt(0) = value;
}

void CPTable::BuildColumns()
{
    TruncateColumns(0);
    // The old indices are void once the columns are gone. A role the kind does not have stays at
    // -1, and the code that writes rows tests for that before it touches a cell.
    m_startColumn = m_incrementColumn = m_doseColumn = m_intervalColumn = m_endColumn = -1;
    const bool absolute = m_absolute || m_kind == kInterpAbsolute;
    const int sub = absolute ? (m_highAbsolute ? kTextAbsoluteUnitHigh : kTextAbsoluteUnit)
                               : (m_highAbsolute ? kTextRelativeUnitHigh : kTextRelativeUnit);
    const TFormatter<double>& pressure = PressureFormatter();
    m_relativeColumn = m_quantityColumn = m_firstReportColumn = -1;
    if (m_kind == kReportPoints) {
        // The relative column of the measured points keeps a relative sub-heading whatever
        // m_absolute says, so it cannot use the one chosen above.
        const int relSub = m_highAbsolute ? kTextRelativeUnitHigh : kTextRelativeUnit;
        // The measured pressure and quantity are shown in the user's units,
        // which their sub-headings name.
        const auto inUnit = [](int heading, const TFormatter<double>& format) {
            CStr unit = format.GetUnitsText();
            unit.Trim();
            CStr caption(heading);
            caption.Append(u"\n"_s);
            caption.Append((FormatFromResource(kTextUnitSubHeading) % unit).Str());
            return caption;
        };
        const TFormatter<double>& measured = ShownPressureFormatter(true, m_highAbsolute);
        m_endColumn = AddNumericColumn(inUnit(kTextAbsolutePressure, measured), 14, measured, CStr());
        m_relativeColumn = AddNumericColumn(TwoLineHeading(kTextRelativePressure, relSub), 14,
                                            ShownPressureFormatter(false, m_highAbsolute), CStr());
        m_quantityColumn = AddNumericColumn(inUnit(kTextQuantityAdsorbed, DVolumeAds::GetStaticFormatter()), 12,
                                            DVolumeAds::GetStaticFormatter(), CStr());
        const std::vector<std::uint16_t>& reports = m_table->GetReportList();
        // Widths given earlier survive a rebuild, and new reports start at 0, which hides them.
        // The widths belong to positions in the report list, not to report ids.
        m_reportWidths.resize(reports.size(), 0);
        for (std::size_t r = 0; r < reports.size(); ++r) {
            // The report's name over its column, one word per line.
            CStr name = r < m_reportCaptions.size() ? m_reportCaptions[r] : CStr::FromUtf8(std::to_string(reports[r]));
            std::u16string words = name.Str();
            std::replace(words.begin(), words.end(), u' ', u'\n');
            CStr caption(words.c_str());
            caption.Append(u"\n"_s);
            caption.Append(CStr(kTextReportCheckUnit));
            const int column = AddTextColumn(caption, m_reportWidths[r], CStr());
            // Only the first check column is remembered. Report r is found at this index plus r,
            // so the check columns must stay next to each other and in list order; an empty list
            // leaves -1.
            if (r == 0)
                m_firstReportColumn = column;
            SetColumnWidthChars(column, m_reportWidths[r]);
        }
        m_columnsBuilt = true;
        return;
    }
    if (m_kind == kTarget) {
        m_startColumn = AddNumericColumn(TwoLineHeading(kTextStart, sub), 14, pressure, CStr());
        m_incrementColumn = AddNumericColumn(TwoLineHeading(kTextIncrement, kTextIncrementUnit), 14, pressure, CStr());
        // These two go in before the end column, so the end column is the third without them and
        // the fifth with them. Code must use the recorded index, not a fixed one.
        if (m_doseColumns) {
            m_doseColumn = AddNumericColumn(TwoLineHeading(kTextDose, kTextDoseUnit), 12,
                                            DDoseIncrement::GetStaticFormatter(), CStr());
            m_intervalColumn = AddNumericColumn(TwoLineHeading(kTextInterval, kTextIntervalUnit), 10,
                                                UIEquilibrationInterval::GetStaticFormatter(), CStr());
        }
        m_endColumn = AddNumericColumn(TwoLineHeading(kTextEnd, sub), 14, pressure, CStr());
    } else {
        m_endColumn = AddNumericColumn(TwoLineHeading(absolute ? kTextAbsolutePressure : kTextRelativePressure, sub),
                                       14, pressure, CStr());
    }
    m_columnsBuilt = true;
}

void CPTable::FillGrid()
{
    // The fill menu acts on the selected cells of a column.
    m_grid->SetMultiSelect(m_kind == kTarget);
    BuildColumns();
    FillRows();
}

// Redraws the rows from the table and keeps the columns. Before the first FillGrid there are no
// column indices to write to, so nothing happens.
void CPTable::Refresh()
{
    if (!m_columnsBuilt)
        return;
    FillRows();
}

// The columns are rebuilt as well as the rows, because the sub-headings of the measured points
// carry the unit text. The answer is false while there is nothing built to update.
bool CPTable::OnUnitsChanged()
{
    if (!m_columnsBuilt)
        return false;
    BuildColumns();
    FillRows();
    return true;
}

// Before the first FillGrid the flag is only remembered. Hiding the columns leaves the stored
// doses and intervals as they are.
void CPTable::SetDoseColumns(bool on)
{
    if (on == m_doseColumns)
        return;
    m_doseColumns = on;
    if (m_columnsBuilt)
        FillGrid();
}

// Stored pressures do not change; only Scale(), the formatter and the headings do. The columns
// therefore have to be rebuilt together with the rows, or old headings would stand over newly
// scaled numbers.
void CPTable::SetAbsolute(bool absolute)
{
    m_absolute = absolute;
    if (m_columnsBuilt)
        FillGrid();
}

// Gives stored units, without Scale(). The row must exist in the table, so the row that an empty
// table merely shows has to be handled before calling this.
double CPTable::EndOf(int row) const
{
    return m_table->GetAt(static_cast<std::uint16_t>(row)).ValueAtConst(m_valueIndex);
}

// Takes the data separately from the row number, so that FillRows can also draw a row that is not
// in the table.
void CPTable::WriteRow(int row, const CPressureData& data)
{
    if (m_kind == kReportPoints) {
        // Measured values go in as stored, without Scale(); their own formatters handle the
        // display.
        SetCellValue(row, m_endColumn, data.ValueAtConst(3));
        SetCellValue(row, m_relativeColumn, data.ValueAtConst(1));
        SetCellValue(row, m_quantityColumn, data.ValueAtConst(4));
        if (m_firstReportColumn >= 0)
            for (std::size_t r = 0; r < m_table->GetReportList().size(); ++r)
                SetCellCheck(row, m_firstReportColumn + static_cast<int>(r),
                             data.TestFlag(static_cast<std::uint16_t>(r)));
        SetRowHeader(row);
        return;
    }
    const double scale = Scale();
    if (m_startColumn >= 0) {
        // Later rows take their start from the previous end and not from their own rangeStart.
        // With ends 0.1 and 0.2, row 1 starts at 0.1, shown as 100 in the absolute display.
        const double start = row == 0 ? data.rangeStart : EndOf(row - 1);
        SetCellValue(row, m_startColumn, start * scale);
    }
    // The increment is a pressure and is scaled like one; the dose and the interval below are not.
    if (m_incrementColumn >= 0)
        SetCellValue(row, m_incrementColumn, data.increment.GetValue() * scale);
    if (m_doseColumn >= 0)
        SetCellValue(row, m_doseColumn, data.doseIncrement.GetValue());
    if (m_intervalColumn >= 0)
        SetCellValue(row, m_intervalColumn, data.interval.GetValue());
    SetCellValue(row, m_endColumn, data.ValueAtConst(m_valueIndex) * scale);
    SetRowHeader(row);
}

void CPTable::FillRows()
{
    m_grid->DeleteAllRows();
    if (m_kind == kReportPoints) {
        // Measured points: no shown first row, only the check cells change.
        m_shownOnly = false;
        AddRows(m_table->GetCount());
        for (std::uint16_t i = 0; i < m_table->GetCount(); ++i)
            WriteRow(i, m_table->GetAt(i));
        // The general state is applied first and the three measured columns are locked after it,
        // so they stay read-only even when the check cells can be edited.
        ApplyReadOnly(AreCellsReadOnly());
        for (int column : {m_endColumn, m_relativeColumn, m_quantityColumn})
            if (column >= 0)
                SetColumnReadOnly(column);
        return;
    }
    // Worked out again on every fill, so emptying the table brings the shown row back and adding
    // rows ends that state.
    m_shownOnly = m_table->GetCount() == 0;
    if (m_shownOnly) {
        // A temporary: it supplies the cell values and is then dropped, so drawing leaves the
        // table empty.
        CPressureData first;
        StoreEnd(first, FirstValue());
        AddRows(1);
        WriteRow(0, first);
    } else {
        AddRows(m_table->GetCount());
        for (std::uint16_t i = 0; i < m_table->GetCount(); ++i)
            WriteRow(i, m_table->GetAt(i));
    }
    ApplyReadOnly(AreCellsReadOnly());
    // From row 1 on the start is derived from the row above, so only row 0 may be typed in.
    if (m_startColumn >= 0)
        for (int r = 1; r < GetRowCount(); ++r)
            SetCellReadOnly(r, m_startColumn);
}

// Has to run before an edit or a row command indexes the table, since the visible row 0 has no
// data behind it until then. It stores the same first value the grid shows, so the picture does
// not change, and a second call does nothing.
void CPTable::MaterializeFirstRow()
{
    if (!m_shownOnly)
        return;
    m_shownOnly = false;
    CPressureData first;
    StoreEnd(first, FirstValue());
    m_table->Append(first);
}

// Judges a typed end pressure without changing anything. The tests run from cheap to dependent:
// empty, not a number, outside the formatter's range or shown as 0, and last the comparison with
// the other rows.
CPTable::EEndCheck CPTable::CheckEnd(int row, const CStr& text) const
{
    CStr typed = text;
    typed.Trim();
    if (typed.IsEmpty())
        return kEndEmpty;
    double parsed = 0;
    if (!PressureFormatter().ParseText(typed, parsed))
        return kEndNotANumber;
    // The parsed number is in shown units and v in stored ones: 500 typed in the absolute display
    // gives v = 0.5, and the order check below gets 500 again.
    const double v = parsed / Scale();
    // A target is a pressure the analyzer doses to: it lies above 0 as the
    // column shows it. The tolerance only forgives a lowest value that lost
    // its last bit; on its own it let 0 through (0 + 1.2e-7 is above the
    // lowest, 1e-9), as a desorption target after the rise.
    if (!PressureFormatter().IsInRange(parsed) || PressureFormatter().RoundedDisplayValue(parsed) <= 0.0)
        return kEndOutOfRange;
    // With only the shown row there is nothing to read from the table, so the list gets one entry
    // made from FirstValue(). It includes the present end of the edited row itself, and everything
    // in it is in shown units.
    const std::uint16_t count = m_shownOnly ? 1 : m_table->GetCount();
    std::vector<double> ends;
    for (std::uint16_t i = 0; i < count; ++i)
        ends.push_back((m_shownOnly ? FirstValue() : EndOf(i)) * Scale());
    SPressureCheck check;
    check.kind = m_kind;
    check.lowest = FirstValue() * Scale();
    check.text = &PressureFormatter();
    // Only row 0 has a start of its own to compare with. The start of a later row is the end of
    // the row before, which is already in the list.
    if (row == 0 && m_kind == kTarget)
        check.firstRowStart = (m_shownOnly ? 0.0 : m_table->GetAt(0).rangeStart) * Scale();
    switch (CheckPressure(ends, static_cast<std::size_t>(row), v * Scale(), check)) {
    case EPressureCheck::kTaken: return kEndTaken;
    case EPressureCheck::kBelowLowest: return kEndOutOfRange;
    case EPressureCheck::kNotAboveStart: return kEndAtStart;
    case EPressureCheck::kOutOfOrder: return kEndOutOfOrder;
    }
    return kEndOutOfOrder;
}

// Only end pressures are judged here. Other columns pass, and so does a row beyond the last one.
bool CPTable::ValidateText(int row, int column, const CStr& text)
{
    if (m_kind == kReportPoints || column != m_endColumn || row < 0)
        return true;
    const std::uint16_t count = m_shownOnly ? 1 : m_table->GetCount();
    if (row >= count)
        return true;
    return CheckEnd(row, text) == kEndTaken;
}

CStr CPTable::RefusalText(int row, int column, const CStr& text) const
{
    if (m_kind == kReportPoints || column != m_endColumn || row < 0)
        return CKVGridSubEditor::RefusalText(row, column, text);
    // The lowest end pressure CheckEnd takes, in the numbers the column
    // shows: the first row's own value (above 0), not below the formatter's
    // lowest.
    const TFormatter<double>& f = PressureFormatter();
    double lowestValue = std::max(FirstValue() * Scale(), f.GetMinimum());
    // Shown in fewer decimals it would read 0, which is refused: the
    // smallest value the column shows above 0 instead.
    if (f.RoundedDisplayValue(lowestValue) <= 0.0) {
        // Looks for the smallest power of ten that does not round to 0 on display. With three
        // decimals it goes 1, 0.1, 0.01, 0.001; 0.0001 would round to 0, so it stops and offers
        // 0.001. The limit of 15 rounds ends the search for a formatter that keeps showing ever
        // smaller values.
        double step = 1.0;
        for (int i = 0; i < 15 && f.RoundedDisplayValue(f.FromDisplay(step / 10.0)) > 0.0; ++i)
            step /= 10.0;
        lowestValue = f.FromDisplay(step);
    }
    CStr lowest = f.FormatDisplay(lowestValue);
    CStr highest = f.FormatDisplay(f.GetMaximum());
    lowest.Trim();
    highest.Trim();
    CStr typed = text;
    typed.Trim();
    // The same check as in ValidateText runs again, so the message names the rule that refused the
    // text. A text that is taken gives an empty string.
    switch (CheckEnd(row, text)) {
    case kEndEmpty: return FormatRefusal(kTextValueRequired, row, column, {lowest, highest});
    case kEndNotANumber: return FormatRefusal(kTextNotANumber, row, column, {typed, lowest, highest});
    case kEndOutOfRange: return FormatRefusal(kTextOutOfRange, row, column, {typed, lowest, highest});
    case kEndAtStart: {
        const double start = m_shownOnly ? 0.0 : m_table->GetAt(0).rangeStart;
        CStr shown = f.FormatDisplay(start * Scale());
        shown.Trim();
        return FormatRefusal(kTextNotAboveStart, row, column, {typed, shown});
    }
    case kEndOutOfOrder: return FormatRefusal(kTextOutOfOrder, row, column, {typed});
    case kEndTaken: break;
    }
    return CStr();
}

void CPTable::OnCellEdited(int row, int column, const CStr&)
{
    if (row < 0)
        return;
    if (m_kind == kReportPoints) {
        // Turns the column into a position in the report list. The measured columns lie before the
        // first check column and give a negative number, which the next test drops.
        const int r = m_firstReportColumn >= 0 ? column - m_firstReportColumn : -1;
        if (r < 0 || r >= static_cast<int>(m_table->GetReportList().size()) || row >= m_table->GetCount())
            return;
        m_table->GetAt(static_cast<std::uint16_t>(row))
            .SetFlag(static_cast<std::uint16_t>(r), m_grid->GetCellCheckState(row, column) == 1);
        m_view->SetModified(true);
        return;
    }
    // Without this the count would be 0 for a table that only shows its first row, and the user's
    // first edit would be dropped by the next test.
    MaterializeFirstRow();
    if (row >= m_table->GetCount())
        return;
    CPressureData& data = m_table->GetAt(static_cast<std::uint16_t>(row));
    // Read back from the cell, so it is in shown units; the pressure branches divide by Scale()
    // before they store it.
    const double value = GetCellValue(row, column);
    if (column == m_startColumn && row == 0) {
        data.rangeStart = value / Scale();
    } else if (column == m_incrementColumn) {
        // An increment out of range is limited instead of refused: 1.5 in the relative display is
        // stored as 1.0, and a negative one as 0.
        data.increment = std::clamp(value / Scale(), 0.0, Upper());
    } else if (column == m_doseColumn) {
        data.doseIncrement = value;
    } else if (column == m_intervalColumn) {
        // Rounds to the nearest whole number, so 2.6 is stored as 3; a plain cast would cut it to
        // 2.
        data.interval = static_cast<unsigned short>(std::lround(value));
    } else if (column == m_endColumn) {
        StoreEnd(data, value / Scale());
        // The next row begins where this one ends, so both its stored start and its start cell
        // follow. The cell takes the shown value and the table the stored one. Tables without a
        // start column skip this.
        if (m_startColumn >= 0 && row + 1 < m_table->GetCount()) {
            m_table->GetAt(static_cast<std::uint16_t>(row + 1)).rangeStart = data.ValueAt(m_valueIndex);
            SetCellValue(row + 1, m_startColumn, value);
        }
    } else {
        return;
    }
    m_view->SetModified(true);
}

std::vector<double> CPTable::ShownEnds() const
{
    std::vector<double> ends;
    ends.reserve(m_table->GetCount());
    for (int i = 0; i < m_table->GetCount(); ++i)
        ends.push_back(EndOf(i) * Scale());
    return ends;
}

// Puts a row before the given one. InsertPressure picks its end from the present ends and the
// limits, all in shown units; when it has no value to offer, no row is inserted and the result is
// false.
bool CPTable::InsertRow(int row)
{
    if (m_kind == kReportPoints)
        return false;
    MaterializeFirstRow();
    const int count = m_table->GetCount();
    // A row below 0 inserts at the top, and one past the end adds after the last row.
    const int a = std::clamp(row, 0, count);
    const std::optional<double> value = InsertPressure(ShownEnds(), static_cast<std::size_t>(a),
                                                       {Lower() * Scale(), Upper() * Scale()}, &PressureFormatter());
    if (!value)
        return false;
    CPressureData added;
    // The new row doses like its neighbour before it (row 0's at the top).
    if (count > 1) {
        const CPressureData& like = m_table->GetAt(static_cast<std::uint16_t>(a > 0 ? a - 1 : 0));
        added.doseIncrement = like.doseIncrement;
        added.interval = like.interval;
    }
    StoreEnd(added, *value / Scale());
    // At the top the new row takes over the start of the old first row; elsewhere it starts at the
    // end of the row above. This is read before the rows move.
    added.rangeStart = a > 0 ? EndOf(a - 1) : (count > 0 ? m_table->GetAt(0).rangeStart : 0.0);
    m_table->Append(added);
    // The table is only appended to here, so the new row is swapped up into place. With three rows
    // and a = 1 it lands at 3, then swaps with 2 and with 1; the others keep their order.
    for (int i = m_table->GetCount() - 1; i > a; --i)
        std::swap(m_table->GetAt(static_cast<std::uint16_t>(i)), m_table->GetAt(static_cast<std::uint16_t>(i - 1)));
    // The row after the new one starts where the new one ends: its stored
    // start is what the conditions listing prints for it.
    if (a + 1 < m_table->GetCount())
        m_table->GetAt(static_cast<std::uint16_t>(a + 1)).rangeStart = EndOf(a);
    FillRows();
    m_view->SetModified(true);
    return true;
}

// Adds a row after the last one, which also lends it the dose increment and the interval. Unlike
// InsertRow it copies from a table of one row too.
bool CPTable::AppendRow()
{
    if (m_kind == kReportPoints)
        return false;
    MaterializeFirstRow();
    const int count = m_table->GetCount();
    const std::optional<double> value = AppendPressure(ShownEnds(), {Lower() * Scale(), Upper() * Scale()},
                                                       &PressureFormatter());
    if (!value)
        return false;
    CPressureData added;
    // The table can still be empty here if the rows were never filled, because m_shownOnly is set
    // only by FillRows.
    if (count > 0) {
        const CPressureData& last = m_table->GetAt(static_cast<std::uint16_t>(count - 1));
        added.doseIncrement = last.doseIncrement;
        added.interval = last.interval;
        added.rangeStart = EndOf(count - 1);
    }
    StoreEnd(added, *value / Scale());
    m_table->Append(added);
    FillRows();
    // The focus is set after the refill, since FillRows deletes every grid row and the new one
    // exists only now.
    m_grid->SetFocusCellAt(m_table->GetCount() - 1, m_endColumn);
    m_view->SetModified(true);
    return true;
}

bool CPTable::DeleteRow(int row)
{
    // The test for a negative row must come before the cast, which would turn -1 into a huge
    // index.
    if (m_kind == kReportPoints || row < 0 || !CanDeletePressureRow(m_table->GetCount(), static_cast<std::size_t>(row)))
        return false;
    m_table->RemoveAt(static_cast<std::uint16_t>(row));
    // After the removal this index names the row that followed. With ends 0.1, 0.2 and 0.3,
    // deleting row 1 moves 0.3 to row 1 and its start becomes 0.1. When row 0 is deleted, the new
    // first row keeps its stored start.
    if (row > 0 && row < m_table->GetCount())
        m_table->GetAt(static_cast<std::uint16_t>(row)).rangeStart = EndOf(row - 1);
    FillRows();
    m_view->SetModified(true);
    return true;
}

void CPTable::ClearRows()
{
    if (m_kind == kReportPoints)
        return;
    // The table is emptied before FillRows runs, which then finds a count of 0 and shows the first
    // row again without storing it.
    m_table->Clear();
    CKVGridSubEditor::ClearRows();
    FillRows();
    m_view->SetModified(true);
}

// Besides an unknown id, a report whose list position is at or past kMaxReportIds gives -1, since
// a row has no selection bit for it. Before the columns are built the answer is -1 as well.
int CPTable::ReportColumn(std::uint16_t reportId) const
{
    const std::vector<std::uint16_t>& reports = m_table->GetReportList();
    const auto it = std::find(reports.begin(), reports.end(), reportId);
    if (m_kind != kReportPoints || m_firstReportColumn < 0 || it == reports.end() ||
        it - reports.begin() >= CPressureData::kMaxReportIds)
        return -1;
    return m_firstReportColumn + static_cast<int>(it - reports.begin());
}

bool CPTable::SelectAllForReport(std::uint16_t reportId, bool leaveOut)
{
    const int column = ReportColumn(reportId);
    if (column < 0)
        return false;
    // The bit number is the report's position in the list, not its id, and equals the distance
    // from the first check column.
    const auto bit = static_cast<std::uint16_t>(column - m_firstReportColumn);
    for (std::uint16_t i = 0; i < m_table->GetCount(); ++i)
        m_table->GetAt(i).SetFlag(bit, leaveOut);
    m_view->SetModified(true);
    Refresh();
    return true;
}

void CPTable::SetReportColumnWidth(std::uint16_t reportId, int widthChars)
{
    const int column = ReportColumn(reportId);
    if (column < 0)
        return;
    // The width is kept as well as applied, because BuildColumns reads it when a change of units
    // rebuilds the columns.
    m_reportWidths[static_cast<std::size_t>(column - m_firstReportColumn)] = widthChars;
    SetColumnWidthChars(column, widthChars);
}

int CPTable::FillColumnKind(int column) const
{
    // The test for a negative column matters: a missing column has index -1, so a column of -1
    // would otherwise match it and get a fill menu.
    if (m_kind != kTarget || column < 0)
        return 0;
    if (column == m_incrementColumn)
        return CPTableColumnEditor::kPressure;
    if (column == m_doseColumn)
        return CPTableColumnEditor::kDoseIncrement;
    if (column == m_intervalColumn)
        return CPTableColumnEditor::kInterval;
    return 0;
}

void CPTable::OnContextMenu(int row, int column)
{
    if (FillColumnKind(column) == 0 || AreCellsReadOnly() || row < 0 || row >= GetRowCount())
        return;
    QMenu menu;
    auto add = [&menu](unsigned command, int text) { menu.addAction(ui::ToQ(CStr(text)))->setData(command); };
    add(kCmdFillSelected, kTextMenuFillSelected);
    add(kCmdFillAll, kTextMenuFillAll);
    menu.addSeparator();
    add(kCmdCopySelected, kTextMenuCopySelected);
    add(kCmdCopyAll, kTextMenuCopyAll);
    unsigned command = 0;
    // The command stays 0 when the menu is closed without a choice, and nothing is filled. Each
    // action carries its command number as its data.
    if (runMenu) {
        command = runMenu(menu);
    } else if (QAction* chosen = menu.exec(QCursor::pos()); chosen != nullptr) {
        command = chosen->data().toUInt();
    }
    if (command != 0)
        FillColumn(row, column, command);
}

// Checks the column and the row again because it can be called without the menu. The range test
// relies on the four command numbers being consecutive.
bool CPTable::FillColumn(int row, int column, unsigned command)
{
    const int columnKind = FillColumnKind(column);
    if (columnKind == 0 || row < 0 || row >= GetRowCount() || command < kCmdFillSelected || command > kCmdCopyAll)
        return false;
    // Taken before any cell changes. The copy commands type this text as it is, and the fill
    // commands offer it as the starting value in the editor, where a cancel leaves every cell
    // untouched.
    CStr text = GetCellText(row, column);
    if (command == kCmdFillSelected || command == kCmdFillAll) {
        CPTableColumnEditor editor(m_view->GetWnd(), text, columnKind, m_absolute,
                                   CStr(command == kCmdFillSelected ? kTextFillSelected : kTextFillAll));
        if (!editor.RunModal())
            return false;
        text = editor.Result();
    }
    std::vector<int> rows;
    if (command == kCmdFillSelected || command == kCmdCopySelected) {
        rows = m_grid->GetSelectedRows(column);
        if (rows.empty())
            rows.push_back(row);
    } else {
        for (int r = 0; r < GetRowCount(); ++r)
            rows.push_back(r);
    }
    // Each cell as if typed: the column's own checks, then the storage.
    for (int r : rows)
        m_grid->EditCellAsUser(r, column, text);
    // Draws the rows again from the table, so the cells show what was stored, for example an
    // increment that was limited.
    FillRows();
    m_view->SetModified(true);
    return true;
}
