/*
 * Keeps a grid and a table of degas steps parallel, with grid row i showing step i. The table is
 * the master: FillRows() rebuilds the grid from it, and an edited cell is written back to its
 * step. Inserting and deleting change the table first and the grid second, so SetRow() finds the
 * step it has to show. The columns are made by the first FillGrid(); until then Refresh() does
 * nothing.
 */
#include "conditions_ui/CPrepDegasStepsEditor.h"

#include "conditions/CGasAdsAnalysisPrep.h"
#include "forms/CKVGridField.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityFormatter.h"
#include "foundation/TFormatter.h"
#include "foundation/UnitCategories.h"
#include "sample/CDegasTable.h"

#include <cmath>

CPrepDegasStepsEditor::CPrepDegasStepsEditor(CKVBaseView* view, unsigned gridControlId, CPrepDegasTable* table)
    : CKVGridSubEditor(view, gridControlId), m_table(table)
{
    SetMaxRows(CPrepDegasTable::kMaxSteps);
    SetMinRows(0);
}

void CPrepDegasStepsEditor::FillGrid()
{
    // The columns are added once, as a second FillGrid() would append them again. Their order is
    // fixed: SetRow() and OnCellEdited() address them as 0 target, 1 ramp, 2 hold.
    if (!m_columnsSet) {
        m_columnsSet = true;
        const TFormatter<double> target(CCompositeUnit::FromCategory(units::AbsTempInternalC), degas::kSoakTemp.minimum,
                                        degas::kSoakTemp.maximum, degas::kSoakTemp.fallback, FixedNumberFormat(3, 0),
                                        FixedNumberFormat(3, 0));
        AddNumericColumn(CStr(8329), 10, target, CStr(8332));
        const TFormatter<double> ramp(CCompositeUnit::FromCategory(units::AbsTempRate), degas::kMantleRamp.minimum,
                                      degas::kMantleRamp.maximum, degas::kMantleRamp.fallback, FixedNumberFormat(4, 1),
                                      FixedNumberFormat(0, 1));
        AddNumericColumn(CStr(8330), 10, ramp, CStr(8334));
        const TFormatter<double> hold(CCompositeUnit(), degas::kSoakTime.minimum, degas::kSoakTime.maximum,
                                      degas::kSoakTime.fallback, FixedNumberFormat(5, 0), FixedNumberFormat(5, 0));
        AddNumericColumn(CStr(8331), 10, hold, CStr(8336));
    }
    FillRows();
}

void CPrepDegasStepsEditor::Refresh()
{
    if (m_columnsSet)
        FillRows();
}

void CPrepDegasStepsEditor::FillRows()
{
    m_grid->DeleteAllRows();
    AddRows(m_table->GetCount());
    for (std::uint16_t i = 0; i < m_table->GetCount(); ++i)
        SetRow(i);
    ApplyReadOnly(AreCellsReadOnly());
}

void CPrepDegasStepsEditor::SetRow(int row)
{
    const CPrepDegasTable::SStep& step = m_table->GetStep(static_cast<std::uint16_t>(row));
    SetCellValue(row, 0, step.targetTemperature);
    SetCellValue(row, 1, step.rampRates[kRampIndex]);
    SetCellValue(row, 2, step.holdTime);
    SetRowHeader(row);
}

void CPrepDegasStepsEditor::OnCellEdited(int row, int column, const CStr&)
{
    if (row < 0 || row >= m_table->GetCount())
        return;
    CPrepDegasTable::SStep& step = m_table->GetStep(static_cast<std::uint16_t>(row));
    // The number is read back from the cell; the text argument is not used.
    const double value = GetCellValue(row, column);
    // The hold time is clamped before it is rounded to whole units, so 12.6 within the limits is
    // stored as 13. Columns past 2 are ignored.
    if (column == 0)
        step.targetTemperature = degas::kSoakTemp.Clamp(value);
    else if (column == 1)
        step.rampRates[kRampIndex] = degas::kMantleRamp.Clamp(value);
    else if (column == 2)
        step.holdTime = static_cast<std::uint16_t>(std::lround(degas::kSoakTime.Clamp(value)));
}

bool CPrepDegasStepsEditor::InsertRow(int row)
{
    const int count = m_table->GetCount();
    // A row outside the table means the end: with three steps, -1 and 7 both give position 3,
    // while 1 stays 1.
    const int position = row < 0 || row > count ? count : row;
    if (!m_table->Insert(CPrepDegasTable::SStep(), static_cast<std::uint16_t>(position)))
        return false;
    const bool added = position >= GetRowCount() ? m_grid->AppendRow() >= 0 : m_grid->InsertRow(position) >= 0;
    // When the grid refuses the row, the new step is taken out again so that rows and steps still
    // match.
    if (!added) {
        m_table->Remove(static_cast<std::uint16_t>(position));
        return false;
    }
    SetRow(position);
    return true;
}

bool CPrepDegasStepsEditor::DeleteRow(int row)
{
    if (row < 0 || row >= m_table->GetCount())
        return false;
    m_table->Remove(static_cast<std::uint16_t>(row));
    return m_grid->DeleteRow(row);
}

void CPrepDegasStepsEditor::ClearRows()
{
    m_table->Clear();
    CKVGridSubEditor::ClearRows();
    // Rebuilds the grid from the emptied table and applies the read-only state again.
    FillRows();
}

bool CPrepDegasStepsEditor::AppendRow()
{
    return InsertRow(m_table->GetCount());
}
