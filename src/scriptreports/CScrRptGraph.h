#pragma once
// CScrRptGraph: the graph item (kind 1). Up to six recorded variables of a
// table against one x axis: the record time (x mode 0), the time from the
// first record (1), both in minutes, or a seventh variable (2). Position 0
// is x, 1 the first curve, 2 to 6 further curves that are switched on or
// off; each position has its own axis (linear or logarithmic, automatic or
// fixed range). Records are chosen by the record selection.
//
// Record, version 7: show-if record, selection (step, start on, start,
// end on, end, range mode, first and last count), symbols, lines, variable,
// linear and autoscale (7 x 16 bits each), minimum and maximum (7 doubles
// each), x mode, relative flag, title, enabled (7 x 16 bits). Older
// versions: 6 (16-bit counts), 5 (single condition number), 4 and below (no
// condition), 3 and below (narrow title), 2 and below (one x value in place
// of x mode and relative flag), 1 and below (three positions).

#include "scriptreports/CScrRptItem.h"

#include <array>

class CReportGraphData;

class CScrRptGraph : public CScrRptItem {
public:
    static constexpr std::size_t kPositions = 7;
    static constexpr std::uint16_t kNone = 0xFFFF;

    explicit CScrRptGraph(std::int32_t flavour);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 7; }
    EKind GetKind() const override { return kGraph; }

    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    // The item's settings in the report-options listing: a table below
    // lastTable (title, show-if rows, the kind's own rows); that table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // Title, axes (x id 1; positions 1 to 6 ids 2 to 7, every one whether
    // on or not), scales, colours and the curves with their columns.
    void BuildGraph(CReportGraphData& graph, CReportModel& model) const;
    // Empties the curves' columns and fills them from the chosen records;
    // a variable of an enabled position that the table does not record
    // leaves the whole graph empty.
    void FillCurves(CReportGraphData& graph, CReportModel& model, const ScrVariableList& variables,
                    const CScrTableRecords& records) const;
    // Draw type of the curves: 3 lines and symbols (also when neither is
    // set), 1 lines only, 2 symbols only.
    std::uint8_t DrawType() const;
    // x of record i in x modes 0 and 1 (minutes).
    double TimeX(std::uint32_t time, std::uint32_t t0) const;

    SScrRecordSelection selection;
    std::uint16_t symbols = 0;
    std::uint16_t lines = 1;
    std::array<std::uint16_t, kPositions> variable{};
    std::array<std::uint16_t, kPositions> linear{};
    std::array<std::uint16_t, kPositions> autoscale{};
    std::array<double, kPositions> minimum{};
    std::array<double, kPositions> maximum{};
    std::array<std::uint16_t, kPositions> enabled{};
    std::uint16_t xMode = 1;
};
