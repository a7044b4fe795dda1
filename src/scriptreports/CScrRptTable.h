#pragma once
// CScrRptTable: the table item (kind 0). Lists chosen records of a table in
// up to eight columns: the record time (kind 1), the time from the first
// record (3), both as "h:mm:ss.hh" with unbounded hours, or a variable (2)
// in the flavour's format for it; kind 0 is no column. A variable column
// the table does not record is left out.
//
// Record, version 6: show-if record, selection (32-bit counts), column
// kinds (8 x 16 bits), column variables (8 x 16 bits), title, relative
// flag. Version 5 has 16-bit counts, 4 a single condition number, 3 and
// below no condition, 2 and below a narrow title, 1 no relative flag.

#include "scriptreports/CScrRptItem.h"

#include <array>

class CReportStdTable;

class CScrRptTable : public CScrRptItem {
public:
    static constexpr std::size_t kColumns = 8;
    enum EColumn : std::uint16_t { kNoColumn = 0, kRecordTime = 1, kVariable = 2, kTimeFromFirst = 3 };

    explicit CScrRptTable(std::int32_t flavour);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 67 + ShowIfSize() + m_title.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 6; }
    EKind GetKind() const override { return kTable; }

    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    // The item's settings in the report-options listing: a table below
    // lastTable (title, show-if rows, the kind's own rows); that table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // The columns shown for a variable list: (column index, variable
    // position; the position only for kind 2).
    struct SEffective {
        std::size_t column;
        std::uint16_t kind;
        std::size_t position;
    };
    std::vector<SEffective> GetEffectiveColumns(const ScrVariableList& variables) const;
    // Column titles and descriptions of a table built for the effective columns.
    void TitleColumns(CReportStdTable& table, const std::vector<SEffective>& columns) const;
    void FillRows(CReportStdTable& table, const std::vector<SEffective>& columns,
                  const CScrTableRecords& records) const;
    // "h:mm:ss.hh" of milliseconds; hours are not bounded.
    static CStr FormatTime(std::uint32_t ms);

    SScrRecordSelection selection;
    std::array<std::uint16_t, kColumns> kind{};
    std::array<std::uint16_t, kColumns> variable{};
};
