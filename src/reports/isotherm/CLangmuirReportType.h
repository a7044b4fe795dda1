#pragma once
// The Langmuir report type (report id 104): a least-squares line through
// the Langmuir transform P/Q against the absolute pressure P over a fit
// range of pressures (I. Langmuir, J. Am. Chem. Soc. 40, 1361, 1918):
// P/Q = 1/(b Vm) + P/Vm, so Vm = 1/slope and b = slope/intercept.
//
// One fit state per object, that of the data set fitted last: every fit
// starts from a cleared state, and DoInitReport ends on data set 0, so the
// result getters answer for the main sample.
//
// Stored options (version 7, after the version byte): six plot switches,
// four item words (the fourth 0), the transform plot's x range and y range
// and the isotherm plot's (each 16-bit 2, minimum, maximum), the table of
// absolute pressures (u16 row count, then one f64 per row), the report
// pressure range record, the fit bounds (f64, f64) and the table switch
// (Fields(), in that order). Versions 1 to 6 are read as well (ReadBody).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/SurfaceAreaSource.h"

class CExportOptions;
class CReportGraphData;
class CReportOptionsTable;
class CReportTableData;
class CRSGraphCurveData;

class CLangmuirReportType : public TDeclaredReportType<CLangmuirReportType, CReportType>,
                            public ISurfaceAreaSource,
                            public IHighPressureOptionsSource {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kLangmuir);
    // The stored options in their order.
    static std::span<const TOptionField<CLangmuirReportType>> Fields();
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    static constexpr std::uint8_t kVersion = kRow.version;
    // Output item kinds.
    enum EItemKind : int { kErrorItem = 0, kResultsItem = 1, kTransformItem = 2, kIsothermItem = 3 };

    explicit CLangmuirReportType(CBaseDataContainer* parent = nullptr);

    bool WantsOverlaySamples() const override;
    // Reads the Langmuir options from the records of older programs.
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    // The options listing (a label/value table below lastTable).
    using CReportType::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // ---- stored options: the fields a record of its version holds; before
    // version 4 both plots take their defaults, before 6 the ranges are
    // read otherwise, and the report range is absolute.
    bool ReadBody(std::istream& is) override;

    // ---- calculation
    bool DoInitReport(GADList& list, unsigned n) override;
    // Fits one data set, replacing the fit state.
    void CalculateFit(const GAD& set);
    // The area another report or a file takes over (a t-plot's total area,
    // a thickness curve's area): 0 unless the area may be quoted.
    double ComputeSurfaceArea(const GAD& set) override
    {
        CalculateFit(set);
        return HasQuotableArea() ? m_surfaceArea : 0.0;
    }
    // The last fit gives an area to quote, chart or divide by: a line
    // through points to spare that meets them (the report warns below its
    // correlation limit, and r 0.13 gave thousands of m2/g), a positive
    // area and a b not below 0 (a negative one says the model does not
    // hold).
    bool HasQuotableArea() const;
    double GetSurfaceArea() const { return m_surfaceArea; }
    double GetSurfaceAreaError() const { return m_surfaceAreaError; }
    double GetMonolayerCapacity() const { return m_monolayerCapacity; }
    // The largest quantity adsorbed among the points of the last fit.
    double GetHighestFitQuantity() const { return m_highestFitQuantity; }
    double GetLangmuirConstant() const { return m_langmuirConstant; }
    const SLinearFit& GetFit() const { return m_fit; }
    bool IsCalculated() const { return m_calculated; }
    bool IsDataSetFailed(unsigned n) const { return n < m_failed.size() && m_failed[n] != 0; }
    const std::vector<CKVPoint>& GetReportPoints() const { return m_reportPoints; }
    const std::vector<CKVPoint>& GetTransformPoints() const { return m_transformPoints; }
    const std::vector<double>& GetFittedQuantities() const { return m_fittedQuantities; }
    double GetFitLower() const { return m_fitLower; }
    double GetFitUpper() const { return m_fitUpper; }
    // The stored fit range itself, for the options editor's fields.
    void FitRangeMembers(double*& lower, double*& upper)
    {
        lower = &m_fitLower;
        upper = &m_fitUpper;
    }
    void SetFitRange(double lower, double upper)
    {
        m_fitLower = lower;
        m_fitUpper = upper;
    }
    // The line fit reaches outside the report range, which takes the
    // points first: only the points inside both are fitted. Not with the
    // interpolation table outside a view, whose pressures are its own.
    bool FitRangeReachesPastReportRange() const;
    // Report range 0 .. upper (absolute), fit range 0 .. upper.
    void SetPressureLimits(double upper);
    // A high-pressure analyzer's record without relative pressures: the
    // report and its fit take the isotherm's whole absolute range, as far
    // as a report option's pressure may go (760 mmHg would cut a run of
    // tens of bar to its first points).
    void ImportHighPressureOptions(std::span<const std::uint8_t> record) override;
    bool CheckWarnings(const GADList& list) const override;
    bool CheckLangmuirConstant(CReportOptionsTable* table) const;
    bool CheckCorrelation(CReportOptionsTable* table) const;
    bool CheckSurfaceArea(CReportOptionsTable* table) const;
    // Qm more than ten times the largest quantity adsorbed among the fit
    // points: the points never approach the monolayer (a nearly linear
    // isotherm gives a tiny slope, a huge Qm and surface area with a fine
    // correlation), so the area is an extrapolation far beyond the data.
    bool CheckMonolayerCapacity(CReportOptionsTable* table) const;
    static constexpr double kMaxMonolayerToData = 10.0;

    // ---- output
    unsigned GetItemCount() const override;
    int GetItemKind(unsigned k) const;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;

    // ---- the interactive editor's transform graph: one empty curve pair
    // per data set used, refilled (each data set fitted again) while the
    // fit range is dragged; and the results rows of the main sample.
    void BuildInteractivePlot(CReportModel& model, CReportGraphData& graph, const GADList& list);
    void RefreshInteractivePlot(CReportGraphData& graph, const GADList& list);
    void AddInteractiveResults(CReportOptionsTable& table, const GADList& list);

    // ---- option access
    CPlotData& TransformPlot() { return m_transformPlot; }
    CPlotData& IsothermPlot() { return m_isothermPlot; }
    std::uint16_t& ResultsItem() { return m_resultsItem; }
    std::uint16_t& TransformPlotItem() { return m_transformItem; }
    std::uint16_t& IsothermPlotItem() { return m_isothermItem; }
    std::vector<double>& PressureTable() { return m_table; }
    std::uint16_t& UseTable() { return m_useTable; }
    SInterpolationPressures InterpolationPressures() override { return {&m_table, &m_useTable}; }

private:
    // Item kind (not the error item) below result, the item above it, with
    // the main sample fitted.
    CReportDataItemBase* DoFitItem(int kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                   CReportDataItemBase* result);
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    void ClearFit();
    void AddResultRows(CReportOptionsTable& results, const GAD& set) const;
    CReportDataItemBase* AddPointsTable(CReportTypeData& report, CReportModel& model, CReportTableData* last) const;
    CReportDataItemBase* AddResults(CReportTypeData& report, CReportModel& model, const GAD& set,
                                    CReportDataItemBase* previous) const;
    CReportDataItemBase* DoPlotReport(CReportTypeData& report, CReportModel& model, GADList& list,
                                      CReportDataItemBase* previous, bool isotherm);
    CRSGraphCurveData* AddCurvePair(CReportModel& model, CReportGraphData& graph, unsigned n, const CStr& label,
                                    bool isotherm) const;
    void FillTransformCurves(CRSGraphCurveData& curve, const GAD& set) const;
    void FillIsothermCurves(CRSGraphCurveData& curve, unsigned n) const;

    CPlotData m_transformPlot;
    CPlotData m_isothermPlot;
    std::uint16_t m_resultsItem = 1;
    std::uint16_t m_transformItem = 1;
    std::uint16_t m_isothermItem = 0;
    std::vector<double> m_table;
    double m_fitLower = 0.0;
    double m_fitUpper = 760.0;
    std::uint16_t m_useTable = 0;

    // Fit state of the data set fitted last.
    std::vector<CKVPoint> m_reportPoints;
    std::vector<CKVPoint> m_allPoints;
    std::vector<CKVPoint> m_transformPoints;
    std::vector<double> m_fittedQuantities;
    SLinearFit m_fit;
    double m_surfaceArea = 0.0;
    double m_surfaceAreaError = 0.0;
    double m_langmuirConstant = 0.0;
    double m_monolayerCapacity = 0.0;
    double m_highestFitQuantity = 0.0;
    // The lowest and highest pressure among the points fitted.
    double m_fittedLow = 0.0;
    double m_fittedHigh = 0.0;
    double m_crossSection = 0.0;

    std::array<std::uint8_t, 26> m_failed{};
    bool m_notGenerated = false;
    bool m_calculated = false;
};
