#pragma once
// CPTable: the grid sub-editor of a pressure table, as the target pressure
// table editor uses it. Kind 6 (the analysis target table) has five
// columns: the range start (typed in row 0 only; every later row starts at
// the end of the row before), the increment, the dose increment and the
// equilibration interval (shown with the dose-and-equilibration flag) and
// the end pressure (value 1). Kind 0 (plain) has one pressure column
// (value 1); so has kind 5, the relative pressures a report interpolates
// at. Kind 4, the absolute interpolation pressures, has one absolute
// pressure column (value 3, base units, copied into value 0 on every
// store), shown and parsed by the absolute formatter whatever the absolute
// display, with its bounds the formatter's limits; its empty table shows
// 1e-6. Pressures are relative, or absolute while the absolute display
// is on: the grid then shows 1000 x the stored value (mmHg) through the
// absolute formatter (the high-range one up to 7500 mmHg when asked for) and
// stores typed values / 1000. Typed pressures are parsed by the formatter
// that shows them.
//
// An empty table shows one first row (pressure 1e-9) without adding it to
// the data; the row becomes part of the table when the user edits it or
// adds rows. Opening the grid changes nothing.
//
// Kind 1 shows the measured points of a sample: absolute pressure (value
// 3), relative pressure (value 1) and quantity adsorbed (value 4), all
// read-only, then one check column per report of the table's report list
// (in list order; hidden until given a width). A ticked cell sets the
// row's selection bit of that report: the report leaves the point out. An
// empty kind-1 table shows no rows, and has no row commands.
//
// Kind 6 has a fill menu on its increment, dose-increment and interval
// columns (right click or the menu key): the value asked in
// CPTableColumnEditor, or the clicked cell's own value, typed into the
// selected cells of that column (the clicked row when none is selected) or
// into every row. Each filled cell goes through the same checks and storage
// as a typed one.

#include "forms/CKVGridSubEditor.h"

#include <cstdint>
#include <functional>
#include <vector>

class QMenu;

class CPressureTable;
class CPressureData;

class CPTable : public CKVGridSubEditor {
public:
    enum EKind : int { kPlain = 0, kReportPoints = 1, kInterpAbsolute = 4, kInterpRelative = 5, kTarget = 6 };
    static constexpr int kMaxTableRows = 2000;
    static constexpr double kFirstValue = 1e-9;
    // The fill menu's commands: asked value into the selected cells, asked
    // value into every row, the clicked cell's value into the selected
    // cells, and into every row.
    enum EFillCommand : unsigned {
        kCmdFillSelected = 40001, kCmdFillAll = 40002, kCmdCopySelected = 40003, kCmdCopyAll = 40004
    };
    // Captions of the column editor: for the selected cells, for every row.
    static constexpr int kTextFillSelected = 39870, kTextFillAll = 39871;

    // valueIndex: the row value the pressure column edits (1; 3 for kind 4).
    CPTable(CKVBaseView* view, unsigned gridControlId, int kind, CPressureTable* table, unsigned valueIndex,
            bool highAbsolute);

    void FillGrid() override;
    void Refresh() override;
    bool OnUnitsChanged() override;
    bool ValidateText(int row, int column, const CStr& text) override;
    // An end pressure names its range, the range start or the order it breaks.
    CStr RefusalText(int row, int column, const CStr& text) const override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;
    void OnContextMenu(int row, int column) override;

    // Runs a fill command for the clicked cell; true when cells were filled
    // (false for a column without a fill menu, or a cancelled value).
    bool FillColumn(int row, int column, unsigned command);
    // Which value the column editor asks for in that grid column: 1 pressure
    // (the increment), 2 dose increment, 3 interval; 0 for no fill menu.
    int FillColumnKind(int column) const;
    // Runs the menu and answers the chosen command (0 for none); tests
    // replace it. Unset, the menu opens at the mouse.
    std::function<unsigned(QMenu&)> runMenu;

    // Kind 1: the captions of the check columns, one per report id of the
    // table's report list in list order (a missing caption shows the id).
    // Takes effect at the next FillGrid.
    void SetReportCaptions(std::vector<CStr> captions) { m_reportCaptions = std::move(captions); }
    // Kind 1: every row's bit of that report set to the value; the view is
    // marked modified. False when the table keeps no bit for the report.
    bool SelectAllForReport(std::uint16_t reportId, bool leaveOut);
    // Kind 1: the check column of that report gets a width in average
    // characters (0 hides it).
    void SetReportColumnWidth(std::uint16_t reportId, int widthChars);
    // Kind 1: the grid column of a report's check cells, -1 for none.
    int ReportColumn(std::uint16_t reportId) const;

    // The dose-increment and interval columns (kind 6) are shown only with it.
    void SetDoseColumns(bool on);
    // Shows absolute or relative pressures; the columns are built again.
    void SetAbsolute(bool absolute);
    bool IsAbsolute() const { return m_absolute; }
    int GetKind() const { return m_kind; }
    CPressureTable* GetTable() const { return m_table; }
    // Grid columns by role; -1 when the kind or the flags have none.
    int StartColumn() const { return m_startColumn; }
    int IncrementColumn() const { return m_incrementColumn; }
    int DoseColumn() const { return m_doseColumn; }
    int IntervalColumn() const { return m_intervalColumn; }
    int EndColumn() const { return m_endColumn; }
    // The pressure formatter of the current display (base units).
    const TFormatter<double>& PressureFormatter() const;
    double Scale() const { return m_absolute && m_kind != kInterpAbsolute ? 1000.0 : 1.0; }
    // The value of the row an empty table shows: 1e-6 for kind 4, else 1e-9.
    double FirstValue() const { return m_kind == kInterpAbsolute ? 1e-6 : kFirstValue; }

private:
    // What a typed end pressure of a row breaks, if anything.
    enum EEndCheck { kEndTaken, kEndEmpty, kEndNotANumber, kEndOutOfRange, kEndAtStart, kEndOutOfOrder };
    EEndCheck CheckEnd(int row, const CStr& text) const;
    void BuildColumns();
    void FillRows();
    void WriteRow(int row, const CPressureData& data);
    // The shown first row of an empty table becomes a row of the table.
    void MaterializeFirstRow();
    double EndOf(int row) const;
    // Every row's end as the column shows it (times the scale).
    std::vector<double> ShownEnds() const;
    // Stores a row's pressure (kind 4 also into value 0).
    void StoreEnd(CPressureData& data, double value) const;
    double Lower() const;
    double Upper() const;

    int m_kind;
    CPressureTable* m_table;
    unsigned m_valueIndex;
    bool m_highAbsolute;
    bool m_absolute = false;
    bool m_doseColumns = false;
    bool m_columnsBuilt = false;
    bool m_shownOnly = false; // the grid shows a first row the table does not hold
    int m_startColumn = -1, m_incrementColumn = -1, m_doseColumn = -1, m_intervalColumn = -1, m_endColumn = -1;
    // Kind 1: the measured-point columns and the first check column.
    int m_relativeColumn = -1, m_quantityColumn = -1, m_firstReportColumn = -1;
    std::vector<CStr> m_reportCaptions;
    std::vector<int> m_reportWidths;
};
