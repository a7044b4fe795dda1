#pragma once
// The fixed pore-size table editor of the BJH and Dollimore-Heal reports
// (template 5119): the grid CFPTable (control 11162) of the table's pore
// sizes, shown in the user's pore-size unit (DPoreSize: length unit, radius
// or diameter), with the row buttons insert 2162, delete 2164, append 2163
// and clear 2160. The rules are CFixedPoreTable's: at most 1000 rows, at
// least 2 (a shorter table is filled up on opening), strictly falling.

#include <functional>

#include "forms/CKVGridSubEditor.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class CFixedPoreTable;
class CReportType;

class CFPTable : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 11162;

    CFPTable(CKVBaseView* view, CFixedPoreTable* table);

    // Rebuild: limits, the pore-size column, then Fill.
    void FillGrid() override;
    void Refresh() override;
    // Fills a table of fewer than two rows up, then writes every row.
    void Fill();
    bool ValidateText(int row, int column, const CStr& text) override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

    std::function<void()> onChanged;

private:
    void Changed();

    CFixedPoreTable* m_table;
    int m_column = -1;
};

class BJHPoreTableEditor : public CPoreSizeEditor {
public:
    static constexpr int kTemplate = 5119;
    enum : unsigned { kInsert = 2162, kDelete = 2164, kAppend = 2163, kClear = 2160 };

    // titleText: the report's title text number, put into the caption.
    BJHPoreTableEditor(CContainer* host, CFixedPoreTable* table, const CReportType* type, int titleText);
    static void RegisterTemplate();

    CFPTable* GetTable() const { return m_grid; }
    void Undo() override;
    std::function<void()> onChanged;

private:
    CFixedPoreTable* m_table;
    CFPTable* m_grid = nullptr;
};
