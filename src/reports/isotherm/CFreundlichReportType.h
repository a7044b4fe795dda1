#pragma once
// The Freundlich report type (report id 113): the isotherm Q = K P^(1/n)
// (H. Freundlich, Z. Phys. Chem. 57, 385, 1907) fitted as a straight line
// log10 Q = log10 K + (1/n) log10 P through the report points with P and Q
// above 0. K may be expressed per monolayer capacity.
//
// A data set's result is a value (SFreundlichResult, from Compute); the
// frame keeps one per data set of the last calculation, and MainResult()
// answers for the main sample.
//
// Stored options (version 4, after the version byte): useCapacity (16-bit),
// capacity (f64), results item, log plot item (16-bit each), the log plot
// record, isotherm plot item, the isotherm plot record, three further
// switches, the report pressure range record (Fields(), in that order).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CLineFitReportType.h"

class CReportOptionsTable;

// One data set's Freundlich fit: beyond the line, K in display units of
// quantity (per capacity with useCapacity) and its error, the exponent n
// and its error; all 0 without a line.
struct SFreundlichResult : SLineFitResult {
    double exponent = 0.0;
    double exponentError = 0.0;
    double constant = 0.0;
    double constantError = 0.0;
};

class CFreundlichReportType : public TLineFitReportType<CFreundlichReportType, SFreundlichResult> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kFreundlich);
    static constexpr std::uint8_t kVersion = kRow.version;
    // Versions before 3 stored the range as two numbers.
    static constexpr std::uint8_t kRangeRecordSince = 3;
    // The stored options in their order.
    static std::span<const TOptionField<CFreundlichReportType>> Fields();
    // The exponent against 1, K against 0.
    static const TBoundCheck<SFreundlichResult> kBoundChecks[2];
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    static constexpr int kLogPlotItem = kTransformPlotItem;

    explicit CFreundlichReportType(CBaseDataContainer* parent = nullptr);

    // The fit of one data set under options: the report points, those with
    // P and Q above 0 as (log P, log Q), the line and the constants; with
    // fewer than two such points, no line and the error row saying so.
    static SFreundlichResult Compute(const CFreundlichReportType& options, const GAD& set);
    // The K row of result (label and unit follow useCapacity) and its n
    // row, as the results table shows them; the summary report writes the
    // same rows.
    void AddConstantRow(CReportOptionsTable& table, const SFreundlichResult& result) const;
    void AddExponentRow(CReportOptionsTable& table, const SFreundlichResult& result) const;
    bool CheckExponent(CReportOptionsTable* table) const { return CheckBound(0, table); }
    bool CheckConstant(CReportOptionsTable* table) const { return CheckBound(1, table); }

    std::uint16_t& UseCapacity() { return m_useCapacity; }
    double& Capacity() { return m_capacity; }
    std::uint16_t& ResultsItem() { return ResultsSwitch(); }
    std::uint16_t& LogPlotItem() { return TransformSwitch(); }
    std::uint16_t& IsothermPlotItem() { return IsothermSwitch(); }
    CPlotData& LogPlot() { return TransformPlot(); }

private:
    bool StoredValuesPlausible() const override;
    CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous) const override;
    SPlotLook PlotLook(bool isotherm) const override;
    SFitCurve FitCurve(unsigned n, bool isotherm) const override;
    CStr OverlayLabel(const GAD& set, unsigned n) const override;

    std::uint16_t m_useCapacity = 0;
    double m_capacity = 1.0;
};
