#pragma once
// CPrepDegasStepsEditor: the heating steps of the preparation on a heating
// model: target temperature, the mantle's ramp rate (the rate the analyzer
// heats the preparation with, which the report lists) and hold time, one
// row per step, up to five. Typed values are stored clamped to the degas
// limits; opening writes nothing (a table without steps shows no row until
// the user appends one).

#include "forms/CKVGridSubEditor.h"

class CPrepDegasTable;

class CPrepDegasStepsEditor : public CKVGridSubEditor {
public:
    // The ramp rate the preparation heats with (the mantle's).
    static constexpr int kRampIndex = 2;

    CPrepDegasStepsEditor(CKVBaseView* view, unsigned gridControlId, CPrepDegasTable* table);

    void FillGrid() override;
    // Shows the table again (after an undo).
    void Refresh() override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

    CPrepDegasTable* GetTable() const { return m_table; }

private:
    void FillRows();
    void SetRow(int row);

    CPrepDegasTable* m_table;
    bool m_columnsSet = false;
};
