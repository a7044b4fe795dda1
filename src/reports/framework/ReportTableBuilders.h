#pragma once
// The table builders through which report types lay out their tables.
//
// CReportStdTable: a standard table of n columns whose data-set columns it
// creates in the document; cells and numbers are added column by column.
// CReportOptionsTable: a two-column label/value table; its columns are laid
// out when the first row arrives (label share of the width, or 1/16 with
// narrow labels). Neither builder owns the table or its columns: destroying
// it leaves the finished table in the document. The chained constructors
// place the new table 12 units below the table the caller's pointer names
// and make that pointer name the new table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

class CPressureRange;

class CExportOptions;
class CReportDataItemBase;
class CDataSetColumn;
class CReportModel;
class CReportTableData;
class CReportTypeData;
struct STableColumnInfo;

class CReportStdTable {
public:
    static constexpr std::int32_t kGap = 12;

    CReportStdTable(CReportTypeData* owner, const CStr& title, std::uint16_t columns, std::int32_t left,
                    std::int32_t right, CReportModel& model);
    CReportStdTable(CReportTypeData* owner, CReportTableData** previous, const CStr& title, std::uint16_t columns,
                    std::int32_t left, std::int32_t right, CReportModel& model);
    CReportStdTable(bool headings, CReportTypeData* owner, CReportTableData** previous, const CStr& title,
                    std::uint16_t columns, std::int32_t left, std::int32_t right, CReportModel& model);
    ~CReportStdTable();
    CReportStdTable(const CReportStdTable&) = delete;
    CReportStdTable& operator=(const CReportStdTable&) = delete;

    void SetColumnTitle(std::uint16_t n, const CStr& title);
    void AddCell(std::uint16_t n, const CStr& text);
    void AddNumber(std::uint16_t n, double value);
    STableColumnInfo* GetColumnInfo(std::uint16_t n);
    void ClearColumn(std::uint16_t n);
    void ClearAllColumns();
    void HideColumnHeadings();
    void SetFocusable(bool on);
    void SetFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    CReportTableData* GetTable() const { return m_table; }
    // A table made without an owner: the caller takes it over (null otherwise).
    std::unique_ptr<CReportTableData> ReleaseDetached();
    CDataSetColumn* GetColumn(std::uint16_t n) const { return n < m_columns.size() ? m_columns[n] : nullptr; }
    bool IsHeadless() const { return m_headless; }

private:
    void Chain(CReportTableData** previous);

    CReportTypeData* m_owner;
    CReportTableData* m_table = nullptr;
    std::unique_ptr<CReportTableData> m_detached;
    std::uint16_t m_count;
    std::vector<CDataSetColumn*> m_columns;
    bool m_headless = false;
};

// A quantity's display text as the report's number columns write theirs:
// the same digits and unit-adapted format, without the thousands separator
// (a results block read "Qm: 5,109.923" beside a column's "5109.923"),
// blanks of the field width trimmed.
CStr ReportBlockNumber(const TFormattedNumeric<double>& value);
// The same, followed by a blank and the quantity's units text.
CStr ReportBlockQuantity(const TFormattedNumeric<double>& value);

class CReportOptionsTable {
public:
    CReportOptionsTable(CReportTypeData* owner, const CStr& title, std::int32_t left, std::int32_t right,
                        CReportModel& model);
    CReportOptionsTable(CReportTypeData* owner, CReportTableData** previous, const CStr& title, std::int32_t left,
                        std::int32_t right, CReportModel& model);
    CReportOptionsTable(bool showLabels, CReportTypeData* owner, CReportTableData** previous, const CStr& title,
                        std::int32_t left, std::int32_t right, CReportModel& model);
    // The first table of a report type's options listing, placed below
    // lastTable whatever item it is (a table or a note; nothing when null);
    // labels and title shown only when the export options ask for them.
    CReportOptionsTable(const CExportOptions* exportOptions, CReportTypeData* owner, CReportDataItemBase* lastTable,
                        const CStr& title, std::int32_t left, std::int32_t right, CReportModel& model);
    ~CReportOptionsTable();
    CReportOptionsTable(const CReportOptionsTable&) = delete;
    CReportOptionsTable& operator=(const CReportOptionsTable&) = delete;

    void AddRow(const CStr& label, const CStr& value);
    void AddRow(unsigned label, const CStr& value);
    void AddRow(unsigned label, unsigned value);
    void AddBlankRow();
    void AddTwoLineRow(const CStr& label, const CStr& first, const CStr& second);
    void AddYesNoRow(unsigned label, bool value);
    void AddYesNoRow(const CStr& label, bool value);
    void AddNumberRow(const CStr& label, std::int32_t digits, double value, const char16_t* unit);
    void AddNumberRow(unsigned label, std::int32_t digits, double value, const char16_t* unit);
    void AddValueErrorRow(const CStr& label, const TFormattedNumeric<double>& value,
                          const TFormattedNumeric<double>& error, const char16_t* unit);
    void AddValueErrorRow(unsigned label, const TFormattedNumeric<double>& value,
                          const TFormattedNumeric<double>& error, const char16_t* unit);
    void AddValueErrorRow(unsigned label, std::int32_t digits, double value, double error, const char16_t* unit);
    // A fit with no degrees of freedom left (as many points as parameters)
    // has no standard error: while this is set the value-error rows print
    // "n/a" for the error instead of a 0 that reads as a perfect fit.
    void SetErrorsUnavailable(bool on) { m_errorsUnavailable = on; }
    bool AreErrorsUnavailable() const { return m_errorsUnavailable; }
    // A row whose value is "n/a" (the correlation of such a fit).
    void AddUnavailableRow(unsigned label);
    // The row that says why: so many points for so many parameters.
    void AddNoDegreesOfFreedomRow(std::size_t points, std::size_t parameters);

    void SetLabelShare(double share) { m_labelShare = share; }
    double GetLabelShare() const { return m_labelShare; }
    // The table's width and, once it has rows, its label and value columns'
    // (hundredths of an inch): a view fits the table to its window.
    void SetColumnWidths(std::int32_t label, std::int32_t value);
    void SetNarrowLabels(bool on) { m_narrow = on; }
    void SetRightAlignedValues(bool on) { m_rightValues = on; }
    void SetTitle(const CStr& title);
    void HideTitle();
    void ShowTitle();
    void ClearColumns();
    void SetFocusable(bool on);
    void SetFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    CReportTableData* GetTable() const { return m_table; }
    std::unique_ptr<CReportTableData> ReleaseDetached();
    CDataSetColumn* GetLabelColumn() const { return m_label; }
    CDataSetColumn* GetValueColumn() const { return m_value; }
    bool IsLaidOut() const { return m_laidOut; }

private:
    void Chain(CReportTableData** previous);
    CStr Label(const CStr& label) const;
    CStr Label(unsigned label) const;

    CReportTableData* m_table = nullptr;
    std::unique_ptr<CReportTableData> m_detached;
    CDataSetColumn* m_label = nullptr;
    CDataSetColumn* m_value = nullptr;
    std::int32_t m_width = 0;
    bool m_narrow = false;
    bool m_rightValues = false;
    double m_labelShare = 0.5;
    bool m_laidOut = false;
    bool m_blankLabels = false;
    bool m_errorsUnavailable = false;
};

// A row whose value is "low to high unit"; without a unit text the low
// value's own unit text is used.
void AddRangeRow(CReportOptionsTable& table, const CStr& label, const TFormattedNumeric<double>& low,
                 const TFormattedNumeric<double>& high, const char16_t* unit);

// The row of a report's pressure range, the points it takes: "Relative-
// pressure range:" or, for an absolute range, "Pressure range:" in the
// user's pressure unit.
void AddPressureRangeRow(CReportOptionsTable& table, const CPressureRange& range);

// A check's row in a warnings table, when there is a table: the label with
// the warning and the note under it when the check warns, else with "OK"
// (8048) and no note. Returns warns.
bool AddCheckRow(CReportOptionsTable* table, bool warns, const CStr& label, const CStr& warning, const CStr& note);

// A formatter for doubles without unit conversion or clamping, written in
// fixed notation with the given number of decimals.
const TFormatter<double>& FixedDigitsFormatter(std::int32_t digits);
