#pragma once
// The Temkin report type (report id 114): the quantity adsorbed fitted as a
// straight line against ln P (M. I. Temkin, V. Pyzhev, Acta Physicochim.
// URSS 12, 327, 1940): Q = slope ln P + intercept, with A = R T / slope and
// the binding constant K = exp(intercept / slope).
//
// One fit state per object, that of the data set fitted last: every fit
// starts from a cleared state, and DoInitReport ends on data set 0, so the
// result getters answer for the main sample.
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

class CTemkinReportType : public TLineFitReportType<CTemkinReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kTemkin);
    static constexpr std::uint8_t kVersion = kRow.version;
    // Version 1 stored the range as two numbers.
    static constexpr std::uint8_t kRangeRecordSince = 2;
    // The stored options in their order.
    static std::span<const TOptionField<CTemkinReportType>> Fields();
    // K against 1, A against 0.
    static const TBoundCheck<CTemkinReportType> kBoundChecks[2];
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    // The gas constant in kJ/(mol K).
    static constexpr double kGasConstant = 0.00831441;
    static constexpr int kSummaryItem = kResultsItem;
    static constexpr int kTemkinPlotItem = kTransformPlotItem;

    explicit CTemkinReportType(CBaseDataContainer* parent = nullptr);

    // Fits one data set, replacing the fit state; false without a valid fit.
    bool CalculateDataSet(const GAD& set);
    double GetTemkinA() const { return m_a; }
    double GetTemkinAError() const { return m_aError; }
    double GetTemkinK() const { return m_k; }
    double GetTemkinKError() const { return m_kError; }
    const std::vector<CKVPoint>& GetTransformedPoints() const { return m_transformed; }
    // The A row (label, digits and unit follow the capacity and heat
    // options) and the K row, as the results table shows them; the summary
    // report writes the same rows.
    void AddTemkinARow(CReportOptionsTable& table) const;
    void AddTemkinKRow(CReportOptionsTable& table) const;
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
    void FitDataSet(const GAD& set) override { CalculateDataSet(set); }
    CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous) const override;
    SPlotLook PlotLook(bool isotherm) const override;
    SFitCurve FitCurve(unsigned n, bool isotherm) const override;
    CStr OverlayLabel(const GAD& set, unsigned n) const override;
    void ClearFit();

    std::uint16_t m_useCapacity = 0;
    double m_capacity = 1.0;
    std::uint16_t m_useHeat = 0;
    double m_heat = 1.0;

    double m_a = 0.0, m_aError = 0.0, m_k = 0.0, m_kError = 0.0;
    // Slope and line intercept in display units (for the fit line).
    double m_slopeDisplay = 0.0, m_interceptDisplay = 0.0;
};
