#pragma once
// The Langmuir report type (report id 104): a least-squares line through
// the Langmuir transform P/Q against the absolute pressure P over a fit
// range of pressures (I. Langmuir, J. Am. Chem. Soc. 40, 1361, 1918):
// P/Q = 1/(b Vm) + P/Vm, so Vm = 1/slope and b = slope/intercept.
//
// A data set's fit is a value (SLangmuirResult, made by Compute); the
// type keeps one per data set of its last calculation, and the main
// sample's (MainResult) is the one the results, the checks, the summary
// and the charts read.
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
#include "reports/framework/KeptResults.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/SurfaceAreaSource.h"

class CExportOptions;
class CReportGraphData;
class CReportOptionsTable;
class CReportTableData;
class CRSGraphCurveData;

// What the Langmuir fit gives for one data set: the report points (those
// with Q above 0, or the table's pressures interpolated), every point of
// the isotherm, the transform P/Q at the report points, the fitted
// quantities at every point, the line and the quantities derived from it,
// the range of the points fitted, and the error rows of the data set in the
// order the fit met them. A fit that ends early holds zeros from there on.
struct SLangmuirResult {
    std::vector<CKVPoint> reportPoints;
    std::vector<CKVPoint> allPoints;
    std::vector<CKVPoint> transformPoints;
    std::vector<double> fittedQuantities;
    SLinearFit fit;
    double surfaceArea = 0.0;
    double surfaceAreaError = 0.0;
    double langmuirConstant = 0.0;
    double monolayerCapacity = 0.0;
    // The largest quantity adsorbed among the points fitted.
    double highestFitQuantity = 0.0;
    // The lowest and highest pressure among the points fitted.
    double fittedLow = 0.0;
    double fittedHigh = 0.0;
    double crossSection = 0.0;
    // The fit range of the data set's own sample, which parts its points
    // into fitted and others; none when that sample has no Langmuir options.
    bool hasOwnFitRange = false;
    double ownFitLower = 0.0;
    double ownFitUpper = 0.0;
    std::vector<CStr> errors;

    // A data set to report: a valid line through more than one point.
    bool Reportable() const { return reportPoints.size() > 1 && fit.valid; }
    // The fit gives an area to quote, chart or divide by: a line through
    // points to spare that meets them (the report warns below its
    // correlation limit, and r 0.13 gave thousands of m2/g), a positive
    // area and a b not below 0 (a negative one says the model does not
    // hold).
    bool HasQuotableArea() const;
};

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
    // The fit of one data set with these options (the fit range of the data
    // set's own sample); writes nothing.
    static SLangmuirResult Compute(const CLangmuirReportType& options, const GAD& set);
    // Computes each data set once and keeps its result, recording its error
    // rows after the data set's note.
    bool DoInitReport(GADList& list, unsigned n) override;
    // Data set n's result of the last calculation (0: the main sample's);
    // an empty one when none is kept.
    const SLangmuirResult& ResultOf(unsigned n) const { return m_results.Of(n); }
    const SLangmuirResult& MainResult() const { return ResultOf(0); }
    // The area another report or a file takes over (a t-plot's total area,
    // a thickness curve's area): 0 unless the area may be quoted. Nothing
    // is kept.
    double ComputeSurfaceArea(const GAD& set) override
    {
        const SLangmuirResult result = Compute(*this, set);
        return result.HasQuotableArea() ? result.surfaceArea : 0.0;
    }
    // The parts of the main sample's result.
    bool HasQuotableArea() const { return MainResult().HasQuotableArea(); }
    double GetSurfaceArea() const { return MainResult().surfaceArea; }
    double GetMonolayerCapacity() const { return MainResult().monolayerCapacity; }
    double GetLangmuirConstant() const { return MainResult().langmuirConstant; }
    const SLinearFit& GetFit() const { return MainResult().fit; }
    const std::vector<CKVPoint>& GetReportPoints() const { return MainResult().reportPoints; }
    const std::vector<double>& GetFittedQuantities() const { return MainResult().fittedQuantities; }
    bool IsCalculated() const { return m_calculated; }
    bool IsDataSetFailed(unsigned n) const { return n < m_failed.size() && m_failed[n] != 0; }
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
    // The checks of the main sample's result; with a table each adds its
    // row. True when the warning applies.
    bool CheckLangmuirConstant(CReportOptionsTable* table) const { return CheckLangmuirConstant(MainResult(), table); }
    bool CheckCorrelation(CReportOptionsTable* table) const { return CheckCorrelation(MainResult(), table); }
    bool CheckSurfaceArea(CReportOptionsTable* table) const { return CheckSurfaceArea(MainResult(), table); }
    // Qm more than ten times the largest quantity adsorbed among the fit
    // points: the points never approach the monolayer (a nearly linear
    // isotherm gives a tiny slope, a huge Qm and surface area with a fine
    // correlation), so the area is an extrapolation far beyond the data.
    bool CheckMonolayerCapacity(CReportOptionsTable* table) const
    {
        return CheckMonolayerCapacity(MainResult(), table);
    }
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
    // per data set used, refilled from each data set's result while the fit
    // range is dragged; and the results rows of the main sample.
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
    static bool CheckLangmuirConstant(const SLangmuirResult& result, CReportOptionsTable* table);
    static bool CheckCorrelation(const SLangmuirResult& result, CReportOptionsTable* table);
    static bool CheckSurfaceArea(const SLangmuirResult& result, CReportOptionsTable* table);
    static bool CheckMonolayerCapacity(const SLangmuirResult& result, CReportOptionsTable* table);
    // Data set n's kept result; computed and kept when the results kept are
    // another list's or do not reach n.
    const SLangmuirResult& ResultOn(const GADList& list, unsigned n);
    // Item kind (not the error item) below result, the item above it, from
    // the kept results.
    CReportDataItemBase* DoFitItem(int kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                   CReportDataItemBase* result);
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    void AddResultRows(CReportOptionsTable& results, const SLangmuirResult& result, const GAD& set) const;
    CReportDataItemBase* AddPointsTable(CReportTypeData& report, CReportModel& model, const SLangmuirResult& result,
                                        CReportTableData* last) const;
    CReportDataItemBase* AddResults(CReportTypeData& report, CReportModel& model, const SLangmuirResult& result,
                                    const GAD& set, CReportDataItemBase* previous) const;
    CReportDataItemBase* DoPlotReport(CReportTypeData& report, CReportModel& model, GADList& list,
                                      CReportDataItemBase* previous, bool isotherm);
    CRSGraphCurveData* AddCurvePair(CReportModel& model, CReportGraphData& graph, unsigned n, const CStr& label,
                                    bool isotherm) const;
    static void FillTransformCurves(CRSGraphCurveData& curve, const SLangmuirResult& result);
    void FillIsothermCurves(CRSGraphCurveData& curve, const SLangmuirResult& result, unsigned n) const;

    CPlotData m_transformPlot;
    CPlotData m_isothermPlot;
    std::uint16_t m_resultsItem = 1;
    std::uint16_t m_transformItem = 1;
    std::uint16_t m_isothermItem = 0;
    std::vector<double> m_table;
    double m_fitLower = 0.0;
    double m_fitUpper = 760.0;
    std::uint16_t m_useTable = 0;

    // The last calculation: a result per data set, the data sets that
    // failed, and its outcome.
    TKeptResults<SLangmuirResult> m_results;
    std::array<std::uint8_t, 26> m_failed{};
    bool m_notGenerated = false;
    bool m_calculated = false;
};
