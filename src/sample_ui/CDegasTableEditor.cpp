/*
 * Keeps a grid and a degas table in step, one grid row for each table step. The table holds the
 * values: FillRows rebuilds the rows from it, and OnCellEdited writes typed cells back. InsertRow,
 * DeleteRow and AppendRow change both sides with the same index. The columns depend on the table's
 * ramp kind, so Refresh compares that kind with the one the columns were built for before it fills
 * the rows.
 */
#include "sample_ui/CDegasTableEditor.h"

#include "foundation/QuantityFormatter.h"
#include "foundation/TFormatter.h"
#include "foundation/UnitCategories.h"
#include "sample/CDegasTable.h"

#include <cmath>

namespace {

// Row numbers are cast to 16 bits for the table, so larger ones are refused before the cast can
// wrap, as 65536 would to 0.
constexpr int kMaxPosition = 65534;

// Null means that the kind has no ramp rate to edit, and AddRampAndHoldColumns then leaves the
// ramp column out.
const SDegasLimits* RampLimits(int kind)
{
    switch (kind) {
    case 0:
        return &degas::kStandardRamp;
    case 1:
    case 2:
        return &degas::kFineRamp;
    case 3:
        return &degas::kMantleRamp;
    case 4:
        return &degas::kPrepRamp;
    default:
        return nullptr;
    }
}

} // namespace

CDegasTableEditor::CDegasTableEditor(CKVBaseView* view, unsigned gridControlId, CDegasTable* table)
    : CKVGridSubEditor(view, gridControlId), m_table(table)
{
    SetMaxRows(degas::kMaxSteps);
    SetMinRows(1);
}

void CDegasTableEditor::SetupColumns()
{
    // FillGrid may run again on the same grid; the flag keeps a second call from adding the
    // columns twice.
    if (m_columnsSet)
        return;
    m_columnsSet = true;
    const TFormatter<double> soak(CCompositeUnit::FromCategory(units::AbsTempInternalC), degas::kSoakTemp.minimum,
                                  degas::kSoakTemp.maximum, degas::kSoakTemp.fallback, FixedNumberFormat(3, 0),
                                  FixedNumberFormat(3, 0));
    AddNumericColumn(CStr(8329), 10, soak, CStr(8332));
    AddRampAndHoldColumns();
}

void CDegasTableEditor::AddRampAndHoldColumns()
{
    // Remembered so that Refresh can tell when the table has moved to another kind.
    m_columnsKind = m_table->GetRampKind();
    m_rampColumn = false;
    if (const SDegasLimits* ramp = RampLimits(m_table->GetRampKind())) {
        const int digits = m_table->GetRampKind() == 0 ? 0 : 1;
        const TFormatter<double> f(CCompositeUnit::FromCategory(units::AbsTempRate), ramp->minimum, ramp->maximum,
                                   ramp->fallback, FixedNumberFormat(4, digits), FixedNumberFormat(0, digits));
        AddNumericColumn(CStr(8330), 10, f, CStr(8334));
        m_rampColumn = true;
    }
    const TFormatter<double> hold(CCompositeUnit(), degas::kSoakTime.minimum, degas::kSoakTime.maximum,
                                  degas::kSoakTime.fallback, FixedNumberFormat(5, 0), FixedNumberFormat(5, 0));
    AddNumericColumn(CStr(8331), 10, hold, CStr(8336));
}

void CDegasTableEditor::FillGrid()
{
    SetupColumns();
    FillRows();
}

void CDegasTableEditor::Refresh()
{
    if (!m_columnsSet)
        return;
    // Conditions taken from a file or a port may bring another ramp kind:
    // the ramp column then edits that kind's rate within its limits.
    if (m_table->GetRampKind() != m_columnsKind) {
        // Only the ramp and hold columns depend on the kind, so only these two are added again.
        TruncateColumns(0);
        AddRampAndHoldColumns();
    }
    FillRows();
}

void CDegasTableEditor::FillRows()
{
    // Filled before the rows are counted, so the grid gets at least the default step to show.
    if (m_table->GetCount() == 0)
        m_table->SetDefaults();
    m_grid->DeleteAllRows();
    AddRows(m_table->GetCount());
    for (std::uint16_t i = 0; i < m_table->GetCount(); ++i)
        SetRow(i, m_table->GetStep(i));
    // Comes last, so that it also covers the rows just added.
    ApplyReadOnly(AreCellsReadOnly());
}

void CDegasTableEditor::SetRow(int row, const CDegasTableEntry& step)
{
    SetCellValue(row, 0, step.SoakTemp);
    if (m_rampColumn)
        SetCellValue(row, 1, step.GetRampRate(m_table->GetRampKind()));
    // The hold time is in column 2 beside a ramp column and in column 1 without one.
    SetCellValue(row, HoldColumn(), step.SoakTime);
    SetRowHeader(row);
}

void CDegasTableEditor::OnCellEdited(int row, int column, const CStr&)
{
    if (row < 0 || row >= m_table->GetCount())
        return;
    CDegasTableEntry& step = m_table->GetStep(static_cast<std::uint16_t>(row));
    const double value = GetCellValue(row, column);
    if (column == 0) {
        step.SoakTemp = degas::kSoakTemp.Clamp(value);
    } else if (m_rampColumn && column == 1) {
        const int kind = m_table->GetRampKind();
        step.SetRampRate(kind, RampLimits(kind)->Clamp(value));
    } else if (column == HoldColumn()) {
        // Rounded, not cut: 29.6 within the limits is stored as 30.
        step.SoakTime = static_cast<std::uint16_t>(std::lround(degas::kSoakTime.Clamp(value)));
    }
}

bool CDegasTableEditor::InsertRow(int row)
{
    if (m_table->GetCount() >= degas::kMaxSteps || row > kMaxPosition)
        return false;
    const int count = m_table->GetCount();
    // A row below 0 or past the end means the end: with 3 steps, both -1 and 7 give position 3.
    int position = row < 0 || row > count ? count : row;
    if (GetRowCount() == 0)
        position = 0;
    if (!m_table->Insert(CDegasTableEntry(), static_cast<std::uint16_t>(position)))
        return false;
    const bool added = position >= GetRowCount() ? m_grid->AppendRow() >= 0 : m_grid->InsertRow(position) >= 0;
    if (!added) {
        // The table took the step first, so it is removed again when the grid refuses the row;
        // otherwise the later rows would show the wrong steps.
        m_table->Remove(static_cast<std::uint16_t>(position));
        return false;
    }
    SetRow(position, m_table->GetStep(static_cast<std::uint16_t>(position)));
    return true;
}

bool CDegasTableEditor::DeleteRow(int row)
{
    if (m_table->GetCount() < 2 || row < 0 || row > kMaxPosition || row >= m_table->GetCount())
        return false;
    m_table->Remove(static_cast<std::uint16_t>(row));
    return m_grid->DeleteRow(row);
}

void CDegasTableEditor::ClearRows()
{
    // Emptied first, so that FillRows finds no steps and puts the default one in.
    m_table->Clear();
    CKVGridSubEditor::ClearRows();
    FillRows();
}

bool CDegasTableEditor::AppendRow()
{
    if (m_table->GetCount() >= degas::kMaxSteps)
        return false;
    // Here the grid goes first, so a refusal leaves the table untouched and nothing has to be
    // undone.
    if (m_grid->AppendRow() < 0)
        return false;
    // The count before the insertion is the index of the new step: with 2 steps the new one is at
    // 2.
    const std::uint16_t last = m_table->GetCount();
    m_table->Insert(CDegasTableEntry(), last);
    SetRow(last, m_table->GetStep(last));
    return true;
}
