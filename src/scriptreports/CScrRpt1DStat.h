#pragma once
// CScrRpt1DStat: the one-variable statistics item (kind 2). It reduces one
// recorded variable of a table to up to seven statistics (0 mean, 1
// standard deviation, 2 coefficient of variation, 3 minimum, 4 maximum, 5
// duration in minutes, 6 the largest range within N-minute windows), each
// shown or not, labelled, formatted and checked against its four limits,
// and prints them as a two-column result table with the verdicts.
//
// Values are scaled into the chosen unit of the variable before they are
// printed and compared (limits are held in that unit); the coefficient of
// variation and the duration have no unit and are never scaled.
//
// Record, version 8: show-if record, selection (variable id, window
// minutes, unit index; 16 bits each), show flags (7 x 16 bits), title, the
// failure switches and limits, the warning switches and limits, decimals
// and label of each statistic, then the 28 messages. Versions 7 (a single
// condition number in place of the show-if record), 6 (no condition), 5
// (no selection record: the variable id; the window follows the title, the
// unit the upper failure limits) and 1 to 4 (narrow texts, fewer arrays)
// are read.

#include "gasprops/CRunningStats.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/ScrStatLimits.h"

class CReportOptionsTable;

struct SScr1DSelection {
    std::uint16_t variable = 0;
    std::uint16_t windowMinutes = 60;
    std::uint16_t unit = 0;
};

class CScrRpt1DStat : public CScrRptItem {
public:
    static constexpr std::size_t kStatistics = 7;
    enum EStatistic : std::size_t { kMean, kStdDev, kCV, kMin, kMax, kDuration, kWindowRange };

    explicit CScrRpt1DStat(std::int32_t flavour);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 8; }
    EKind GetKind() const override { return kStat1D; }

    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    SStyledText CheckLimits(const ScrVariableList& variables, const CScrTableRecords& records) const override;
    // The item's settings in the report-options listing: a table below
    // lastTable (title, show-if rows, the kind's own rows); that table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // The running statistics of the variable at position k, and the
    // largest range within windows of N minutes (a window starts at a
    // record and holds the records less than N minutes after it).
    static double AccumulateTable(CRunningStats& stats, const CScrTableRecords& records, std::size_t k,
                                  std::uint16_t windowMinutes);
    // Statistic n in the recorded unit; false for n outside 0 to 6.
    static bool ComputeStatistic(std::size_t n, const CRunningStats& stats, const CScrTableRecords& records,
                                 double range, double& value);
    double ScaleValue(double value) const;
    CStr FormatValue(std::size_t n, double value) const;
    CStr GetUnitText(std::size_t n) const;
    CStr GetRowLabel(std::size_t n) const;
    SScrStatResult Evaluate(std::size_t n, double value) const;
    // The result table: the variable's name, then one row per shown
    // statistic. Rebuilt from all records on every call.
    void FillResultTable(CReportOptionsTable& table, const ScrVariableList& variables,
                         const CScrTableRecords& records) const;

    SScr1DSelection& Selection() { return m_selection; }
    const SScr1DSelection& Selection() const { return m_selection; }
    SScrStatLimits& Limits() { return m_limits; }
    const SScrStatLimits& Limits() const { return m_limits; }

private:
    SScr1DSelection m_selection;
    SScrStatLimits m_limits{kStatistics};
};
