#pragma once
// CScrRpt2DStat: the two-variable statistics item (kind 3). y is a recorded
// variable; x is the record time in minutes (x mode 0), the minutes since
// the table's first record (1) or a second variable (2). Up to fifteen
// statistics: the least-squares line of y on x (slope, intercept, the
// intercept of x on y, correlation), spreads and extremes of x and y, the
// covariance, the largest relative deviation from the line, the slope and
// the rise within the band from 10 % to 90 % of the y range, and the
// largest |x - y|. Each has its show flag, label, decimals and limits, as
// the one-variable item's.
//
// Unit factors: y values scale by f_y, x values by f_x (1 for time), the
// slopes by f_y / f_x, and the covariance, whose unit is x times y, by
// f_x x f_y.
//
// Record, version 10: show-if record, selection (x mode, x id, y id, x
// range on, x minimum, x maximum, x unit, y unit), show flags (15 x 16
// bits), title, failure and warning switches and limits, decimals and label
// of each statistic, the 60 messages. Versions 9 (single condition number),
// 8 (no condition) and 7 (no selection record) are read; older ones too.

#include "calc/CNumLinearRegression.h"
#include "gasprops/CRunningStats.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/ScrStatLimits.h"

class CReportOptionsTable;

struct SScr2DSelection {
    std::uint16_t xMode = 1;
    std::uint16_t xVariable = 0;
    std::uint16_t yVariable = 0;
    std::uint16_t xRangeOn = 0;
    double xMin = 0.0;
    double xMax = 1.0;
    std::uint16_t xUnit = 0;
    std::uint16_t yUnit = 0;
};

// The points of one table and what the statistics are computed from.
struct SScr2DPoints {
    CNumLinearRegression main;
    CNumLinearRegression band;
    CRunningStats x;
    CRunningStats y;
    double lo = 0.0, hi = 0.0;
    double maxRelative = 0.0;
    double maxAbsolute = 0.0;
    int Count() const { return main.GetPointCount(); }
};

class CScrRpt2DStat : public CScrRptItem {
public:
    static constexpr std::size_t kStatistics = 15;

    explicit CScrRpt2DStat(std::int32_t flavour);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 10; }
    EKind GetKind() const override { return kStat2D; }

    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    SStyledText CheckLimits(const ScrVariableList& variables, const CScrTableRecords& records) const override;
    // The item's settings in the report-options listing: a table below
    // lastTable (title, show-if rows, the kind's own rows); that table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // Collects the points of the table (false when the variables are not
    // recorded), then the band pass.
    bool CollectPoints(const ScrVariableList& variables, const CScrTableRecords& records, SScr2DPoints& p) const;
    // Statistic n; needsTwo says it needs two points (12 and 13: two band
    // points); false for n outside 0 to 14.
    static bool ComputeStatistic(std::size_t n, const SScr2DPoints& p, double& value, bool& needsTwo);
    static bool NeedsTwoPoints(std::size_t n);
    // The spreads and extremes (standard deviations, minima and maxima of x
    // and y: 4, 5, 7 to 10) are only shown: they take no decimals, label or
    // limits in the editor, and limits stored on them judge nothing.
    static bool HasLimits(std::size_t n) { return !(n == 4 || n == 5 || (n >= 7 && n <= 10)); }
    double UnitFactor(std::size_t n) const;
    CStr FormatValue(std::size_t n, double value) const;
    CStr GetUnitText(std::size_t n) const;
    CStr GetRowLabel(std::size_t n) const;
    CStr GetXLabel() const;
    SScrStatResult Evaluate(std::size_t n, double value) const;
    void FillResultTable(CReportOptionsTable& table, const ScrVariableList& variables,
                         const CScrTableRecords& records) const;

    SScr2DSelection& Selection() { return m_selection; }
    const SScr2DSelection& Selection() const { return m_selection; }
    SScrStatLimits& Limits() { return m_limits; }
    const SScrStatLimits& Limits() const { return m_limits; }

private:
    bool XIsTime() const { return m_selection.xMode != 2; }
    CStr XUnit() const;
    CStr YUnit() const;

    SScr2DSelection m_selection;
    SScrStatLimits m_limits{kStatistics};
};
