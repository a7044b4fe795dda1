#pragma once
// The reference-table thickness-curve editor (template 5274): the grid of
// (relative pressure, thickness) rows (CTCurveTable, control 100) with its
// row buttons (insert 2162, delete 2164, append 2163, clear 2160), the
// table's name (103, at most 200 characters), and Import (101) and Export
// (102) of "*.THK" files in base units (relative pressure and ångström,
// whatever unit is shown). The rules are ThicknessReferenceTable's; every
// change marks the editor modified and tells the options editor that
// opened it (onChanged).

#include <functional>

#include "forms/CKVGridSubEditor.h"
#include "forms/Editor.h"

class UserDefinedEquation;

class CTCurveTable : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 100;

    CTCurveTable(CKVBaseView* view, UserDefinedEquation* table);

    void FillGrid() override;
    void Refresh() override;
    bool ValidateText(int row, int column, const CStr& text) override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

    std::function<void()> onChanged;
    // Message 5053 (tests replace it).
    std::function<void(const CStr&)> showMessage;
    int PressureColumn() const { return m_pressureColumn; }
    int ThicknessColumn() const { return m_thicknessColumn; }

private:
    void FillRows();
    void Changed();
    // 0 pressure, 1 thickness, -1 another grid column.
    int TableColumn(int gridColumn) const;

    UserDefinedEquation* m_table;
    bool m_columnsBuilt = false;
    int m_pressureColumn = -1, m_thicknessColumn = -1;
};

class CTCurveFileEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 5274;
    enum : unsigned {
        kImport = 101, kExport = 102, kName = 103, kInsert = 2162, kDelete = 2164, kAppend = 2163, kClear = 2160
    };
    static constexpr int kNameLength = 200;

    CTCurveFileEditor(UserDefinedEquation* equation, CContainer* host, const CStr& title, const CFileSpec& file);
    static void RegisterTemplate();

    // Reads a "*.THK" file into the table; false (message 5593) when it
    // cannot be opened (the table is unchanged).
    bool Import(const CStr& path);
    // Writes the table as a "*.THK" file (replaced whole).
    bool Export(const CStr& path);

    CTCurveTable* GetTable() const { return m_grid; }
    // The file choices (tests replace them); empty: cancelled.
    std::function<CStr()> chooseImportFile;
    std::function<CStr()> chooseExportFile;
    std::function<void(const CStr&)> showMessage;
    // Told after every change (the options editor that opened this one).
    std::function<void()> onChanged;

private:
    UserDefinedEquation* m_equation;
    CTCurveTable* m_grid = nullptr;
};
