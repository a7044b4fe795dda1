#pragma once
// The Freundlich report type (report id 113): the isotherm Q = K P^(1/n)
// (H. Freundlich, Z. Phys. Chem. 57, 385, 1907) fitted as a straight line
// log10 Q = log10 K + (1/n) log10 P through the report points with P and Q
// above 0. K may be expressed per monolayer capacity.
//
// One fit state per object, that of the data set fitted last: every fit
// starts from a cleared state, and DoInitReport ends on data set 0, so the
// result getters answer for the main sample.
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

class CFreundlichReportType : public TLineFitReportType<CFreundlichReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kFreundlich);
    static constexpr std::uint8_t kVersion = kRow.version;
    // Versions before 3 stored the range as two numbers.
    static constexpr std::uint8_t kRangeRecordSince = 3;
    // The stored options in their order.
    static std::span<const TOptionField<CFreundlichReportType>> Fields();
    // The exponent against 1, K against 0.
    static const TBoundCheck<CFreundlichReportType> kBoundChecks[2];
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    static constexpr int kLogPlotItem = kTransformPlotItem;

    explicit CFreundlichReportType(CBaseDataContainer* parent = nullptr);

    void CalculateFit(const GAD& set);
    // K in display units of quantity (per capacity with useCapacity), its
    // error, the exponent n and its error.
    double GetFreundlichConstant() const { return m_constant; }
    double GetFreundlichConstantError() const { return m_constantError; }
    double GetExponent() const { return m_exponent; }
    double GetExponentError() const { return m_exponentError; }
    const std::vector<CKVPoint>& GetReportPoints() const { return m_points; }
    const std::vector<CKVPoint>& GetLogPoints() const { return m_transformed; }
    // The K row (label and unit follow useCapacity) and the n row, as the
    // results table shows them; the summary report writes the same rows.
    void AddConstantRow(CReportOptionsTable& table) const;
    void AddExponentRow(CReportOptionsTable& table) const;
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
    void FitDataSet(const GAD& set) override { CalculateFit(set); }
    CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous) const override;
    SPlotLook PlotLook(bool isotherm) const override;
    SFitCurve FitCurve(unsigned n, bool isotherm) const override;
    CStr OverlayLabel(const GAD& set, unsigned n) const override;
    void ClearFit();

    std::uint16_t m_useCapacity = 0;
    double m_capacity = 1.0;

    double m_exponent = 0.0;
    double m_exponentError = 0.0;
    double m_constant = 0.0;
    double m_constantError = 0.0;
};
