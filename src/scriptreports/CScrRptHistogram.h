#pragma once
// CScrRptHistogram: the histogram item (kind 4). Counts how often the
// values of up to six recorded variables fall into common bins (linear or
// logarithmic, a number of bins between a lower and an upper bound) and
// draws one curve of counts per variable over the bin centres. It takes
// every record of the table up to 65535; values below the range, at or
// above it, or not a number are counted outside and not drawn.
//
// Record, version 4: show-if record, variable (6 x 16 bits), title,
// enabled (6 x 16 bits), linear, lower, upper, bins. Version 3 holds a
// single condition number, 2 and below no condition, 1 a narrow title.

#include "scriptreports/CScrRptItem.h"

#include <array>

class CReportGraphData;

class CScrRptHistogram : public CScrRptItem {
public:
    static constexpr std::size_t kPositions = 6;
    static constexpr std::uint32_t kMaxRecords = 65535;

    explicit CScrRptHistogram(std::int32_t flavour);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 45 + ShowIfSize() + m_title.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 4; }
    EKind GetKind() const override { return kHistogram; }

    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    // The item's settings in the report-options listing: a table below
    // lastTable (title, show-if rows, the kind's own rows); that table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    void BuildGraph(CReportGraphData& graph, CReportModel& model) const;
    void FillBins(CReportGraphData& graph, const ScrVariableList& variables, const CScrTableRecords& records) const;

    std::array<std::uint16_t, kPositions> variable{};
    std::array<std::uint16_t, kPositions> enabled{};
    std::uint16_t linear = 1;
    double lower = 0.0;
    double upper = 1.0;
    std::uint16_t bins = 128;
};
