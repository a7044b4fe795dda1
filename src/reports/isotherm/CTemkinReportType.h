#pragma once
// The Temkin report type (report id 114): the quantity adsorbed fitted as a
// straight line against ln P (M. I. Temkin, V. Pyzhev, Acta Physicochim.
// URSS 12, 327, 1940): Q = slope ln P + intercept, with A = R T / slope and
// the binding constant K = exp(intercept / slope).
//
// A data set's result is a value (STemkinResult, from Compute); the frame
// keeps one per data set of the last calculation, and MainResult() answers
// for the main sample.
//
// Stored options (version 3, after the version byte): entered-capacity
// switch, capacity (f64), entered-heat switch, heat (f64), summary and
// Temkin plot switches, the Temkin plot record, isotherm plot switch, the
// isotherm plot record, three further switches, the pressure range record
// (Fields(), in that order).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CLineFitReportType.h"

class CReportOptionsTable;

// One data set's Temkin fit: beyond the line, A and K with their errors
// (in display units, A as the capacity and heat options make it), and the
// line's slope and intercept in display units (for the fit line); all 0
// without a line.
struct STemkinResult : SLineFitResult {
    double a = 0.0, aError = 0.0, k = 0.0, kError = 0.0;
    double slopeDisplay = 0.0, interceptDisplay = 0.0;
};

class CTemkinReportType : public TLineFitReportType<CTemkinReportType, STemkinResult> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kTemkin);
    static constexpr std::uint8_t kVersion = kRow.version;
    // Version 1 stored the range as two numbers.
    static constexpr std::uint8_t kRangeRecordSince = 2;
    // The stored options in their order.
    static std::span<const TOptionField<CTemkinReportType>> Fields();
    // K against 1, A against 0.
    static const TBoundCheck<STemkinResult> kBoundChecks[2];
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    // The gas constant in kJ/(mol K).
    static constexpr double kGasConstant = 0.00831441;
    static constexpr int kSummaryItem = kResultsItem;
    static constexpr int kTemkinPlotItem = kTransformPlotItem;

    explicit CTemkinReportType(CBaseDataContainer* parent = nullptr);

    // The fit of one data set under options: the report points with P
    // above 0 as (ln P, Q), the line and the constants; a negative pressure
    // or fewer than two such points give no line and the error row saying
    // so, points that cannot carry a line (all at one pressure) no line.
    static STemkinResult Compute(const CTemkinReportType& options, const GAD& set);
    // The A row of result (label, digits and unit follow the capacity and
    // heat options) and its K row, as the results table shows them; the
    // summary report writes the same rows.
    void AddTemkinARow(CReportOptionsTable& table, const STemkinResult& result) const;
    void AddTemkinKRow(CReportOptionsTable& table, const STemkinResult& result) const;
    bool CheckTemkinK(CReportOptionsTable* table) const { return CheckBound(0, table); }
    bool CheckTemkinA(CReportOptionsTable* table) const { return CheckBound(1, table); }

    std::uint16_t& UseEnteredCapacity() { return m_useCapacity; }
    double& MonolayerCapacity() { return m_capacity; }
    std::uint16_t& UseEnteredHeat() { return m_useHeat; }
    double& HeatOfAdsorption() { return m_heat; }
    std::uint16_t& ShowSummary() { return ResultsSwitch(); }
    std::uint16_t& ShowTemkinPlot() { return TransformSwitch(); }
    std::uint16_t& ShowIsothermPlot() { return IsothermSwitch(); }
    CPlotData& TemkinPlot() { return TransformPlot(); }

private:
    bool StoredValuesPlausible() const override;
    CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous) const override;
    SPlotLook PlotLook(bool isotherm) const override;
    SFitCurve FitCurve(unsigned n, bool isotherm) const override;
    CStr OverlayLabel(const GAD& set, unsigned n) const override;

    std::uint16_t m_useCapacity = 0;
    double m_capacity = 1.0;
    std::uint16_t m_useHeat = 0;
    double m_heat = 1.0;
};
