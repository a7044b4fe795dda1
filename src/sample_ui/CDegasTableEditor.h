#pragma once
// CDegasTableEditor: the step grid of a degas table: target temperature,
// the ramp rate of the table's ramp kind (no column for a kind above 4) and
// hold time, one row per step. The grid keeps one to five steps: a sixth
// step and deleting the last are refused, clearing leaves one default step,
// and an empty table shown here becomes one default step. Typed values are
// stored clamped to their limits; rows past the table's steps are ignored.

#include "forms/CKVGridSubEditor.h"

class CDegasTable;
class CDegasTableEntry;

class CDegasTableEditor : public CKVGridSubEditor {
public:
    CDegasTableEditor(CKVBaseView* view, unsigned gridControlId, CDegasTable* table);

    void FillGrid() override;
    // Shows the table again (after a load or an undo).
    void Refresh() override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

    CDegasTable* GetTable() const { return m_table; }
    // The grid column of the hold time (1 when the ramp kind has no column).
    int HoldColumn() const { return m_rampColumn ? 2 : 1; }

private:
    void SetupColumns();
    void AddRampAndHoldColumns();
    void FillRows();
    void SetRow(int row, const CDegasTableEntry& step);

    CDegasTable* m_table;
    bool m_columnsSet = false;
    bool m_rampColumn = false;
    int m_columnsKind = -1;
};
