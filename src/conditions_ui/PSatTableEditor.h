#pragma once
// The editor of a saturation-pressure-versus-temperature list: a grid of
// pressures (mmHg, shown in the user's pressure unit) and temperatures
// (kelvin, shown in the user's unit) with insert, delete and clear buttons.
//
// CPSatVTTable keeps the list between 2 and 10 points with pressures in
// ascending order: a typed pressure must lie strictly between those of the
// rows before and after it (temperatures are not compared), and new rows
// get proposed values (NewPointValues). A list of fewer than two points is
// shown padded to two (last pressure + 0.1, last temperature + 0.1), but
// the padding reaches the list only with the user's first change, which
// also marks the editor modified: opening the editor changes nothing.

#include "forms/CKVGridSubEditor.h"
#include "forms/Editor.h"
#include "gasprops/CPsatVsT.h"

class CKVButtonField;
class CPsatVsTDC;

class CPSatVTTable : public CKVGridSubEditor {
public:
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPoints = 10;

    CPSatVTTable(CKVBaseView* view, unsigned gridControlId, CPsatVsT* list);

    // Columns (pressure, temperature), then the rows.
    void FillGrid() override;
    void Refresh() override;
    bool ValidateText(int row, int column, const CStr& text) override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool AppendRow() override;
    bool DeleteRow(int row) override;
    // Keeps the first two points.
    void ClearRows() override;

    // The values proposed for a point inserted before index i of the list.
    static SPsatPoint NewPointValues(const CPsatVsT& list, std::uint32_t i);
    // The points the grid shows (the list, padded to two points).
    const CPsatVsT& GetShown() const { return m_shown; }

private:
    void FillRows();
    void ShowRow(int row);
    // Writes the shown points into the list (a change by the user).
    void Store();

    CPsatVsT* m_list;
    CPsatVsT m_shown;
    bool m_columnsSet = false;
};

class PSatTableEditor : public CKVIEditor {
public:
    static constexpr int kTemplateId = 1379;
    static constexpr unsigned kGridId = 100;

    // name feeds the caption's format (the adsorptive's description); hub
    // and path are those of the file the list belongs to.
    PSatTableEditor(CContainer* host, CPsatVsTDC* list, const CStr& name, Hub* hub, const CFileSpec& path);
    ~PSatTableEditor() override;

    // Every change of the list is told to the file's other holders (a
    // notice of kind 6), so that a Po page open beside the table shows the
    // list's new range at once; closing an edited table tells them again,
    // closing an untouched one tells nobody.
    void SetModified(bool modified) override;
    void Close() override;
    void UpdateAllFields() override;

    CPSatVTTable* GetTable() const { return m_table; }

private:
    void TellListChanged();

    CPSatVTTable* m_table;
};

// Registers the dialog template of the editor (once).
void RegisterPsatTableTemplate();
