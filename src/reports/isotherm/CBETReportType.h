#pragma once
// The BET surface-area report type (report id 103): options, one BET
// result (SBETResult, made by Compute) kept per data set of a report run,
// the four plausibility checks of the main data set, and the output items
// (error table, results with the fitted points, transform plot, isotherm
// plot with the BET curve).
//
// Stored options (version 7, after the version byte): six plot switches,
// four report switches (16-bit each), four axis corners (16-bit 2, x, y),
// the interpolation table of relative pressures as a pressure-table record,
// the relative-pressure range record, the line-fit bounds (f64, f64) and
// the table switch (16-bit) (Fields(), in that order). Versions 1 to 6 are
// read as well, and the two forms this program wrote for a while: version
// 7 with the table as a count and its values, and version 8, the form
// above under another version byte (ReadBody).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "calc/CNumBETCalculation.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/CStoredAxisCorners.h"
#include "reports/framework/KeptResults.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/SurfaceAreaSource.h"

class CExportOptions;
class CReportGraphData;
class CReportOptionsTable;
class CRSGraphCurveData;

// What the BET calculation gives for one data set: the fit (status 1 and
// zeros when there is none), the error rows of the data set in the order
// the calculation met them, and whether the data set is one to report (a
// usable fit, and an interpolation table inside the points).
struct SBETResult {
    CNumBETCalculation calc;
    std::vector<CStr> errors;
    bool usable = false;
};

class CBETReportType : public TDeclaredReportType<CBETReportType, CReportType>,
                       public TDeclaredOptionsXml<CBETReportType>,
                       public ISurfaceAreaSource {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kBET);
    // The stored options in their order.
    static std::span<const TOptionField<CBETReportType>> Fields();
    // The options as XML ("bet"): the report range and the line-fit range.
    static constexpr const char* kXmlKey = "bet";
    // Registers the option members with the reflection layer (once, at start).
    static bool RegisterMembers();

    // The version written; version 8 is read as well (ReadBody).
    static constexpr std::uint8_t kVersion = kRow.version;
    static constexpr std::uint8_t kEarlierVersion = 8;

    // Report switches.
    enum BaseReportEnum : int { eSummary = 0, eTransformPlot = 1, eIsothermPlot = 2, eInSummaryReport = 3 };
    // Plot switches.
    enum FlagEnum : int {
        eTransformXAuto = 0,
        eTransformYAuto = 1,
        eTransformOverlay = 2,
        eIsothermOverlay = 3,
        eIsothermXAuto = 4,
        eIsothermYAuto = 5,
    };
    // Axis corners (x relative pressure; y BET transform or quantity adsorbed).
    enum ScaleEnum : int { eTransformMin = 0, eTransformMax = 1, eIsothermMin = 2, eIsothermMax = 3 };

    // Point marks of the calculation input.
    enum : unsigned short { kMarkPoint = 1, kMarkUsed = 2, kMarkFit = 4, kMarkTable = 8 };

    explicit CBETReportType(CBaseDataContainer* parent = nullptr);

    bool WantsOverlaySamples() const override;
    void NotifySelected(bool selected) override;
    // Reads the BET options from the records of older programs.
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;

    // ---- stored options: the fields a record of its version holds (from
    // version 2 the table as a pressure-table record; before 6 the ranges
    // otherwise). A record of versions 2 to 7 whose table is no such record
    // but a count and its values, the form this program once wrote, is
    // taken only when it reads in that form to its last byte.
    bool ReadBody(std::istream& is) override;
    bool CanReadVersion(std::uint8_t version) const override { return version == kEarlierVersion; }
    using CReportType::WriteOptionsXml;
    using TDeclaredOptionsXml<CBETReportType>::WriteOptionsXml;
    // The options listing (a label/value table below lastTable).
    using CReportType::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // ---- calculation
    // The result of one data set with these options (the range and line-fit
    // range of the data set's own sample); writes nothing.
    static SBETResult Compute(const CBETReportType& options, const GAD& set);
    // Computes each of the first n data sets once and keeps its result,
    // recording its error rows after the data set's note.
    bool DoInitReport(GADList& list, unsigned n) override;
    // Data set n's result of the last calculation (0: the main sample's);
    // an empty one (status 1, zeros) when none is kept.
    const SBETResult& ResultOf(unsigned n) const { return m_results.Of(n); }
    const SBETResult& MainResult() const { return ResultOf(0); }
    const CNumBETCalculation& GetCalculation(unsigned n) const { return ResultOf(n).calc; }
    double GetSurfaceArea() const { return MainResult().calc.surfaceArea; }
    bool IsCalculated() const { return m_calculated; }
    bool IsDataSetFailed(unsigned n) const { return n < m_failed.size() && m_failed[n] != 0; }
    // The surface area of one data set, calculated on the spot (0 when the
    // fit fails); nothing is kept.
    double ComputeSurfaceArea(const GAD& set) override;
    void SetFitRange(double lower, double upper)
    {
        m_fitLower = lower;
        m_fitUpper = upper;
    }
    // Whether the line-fit range reaches past the report's relative-pressure
    // range, which takes the measured points first: the line then fits only
    // the points inside both. (A table's rows are fitted within the line-fit
    // range alone.)
    bool FitRangeReachesPastReportRange() const;
    // "Kept to report range 0.05 to 0.3 P/Po.", under the range fitted in
    // the results, when it does.
    CStr FitRangeNote() const;
    double GetFitLower() const { return m_fitLower; }
    double GetFitUpper() const { return m_fitUpper; }
    // The options editors bind their fields to the bounds.
    double& FitLowerRef() { return m_fitLower; }
    double& FitUpperRef() { return m_fitUpper; }
    bool CheckWarnings(const GADList& list) const override;
    // "surface area", "bet constant", "monolayer capacity" of data set n
    // when its fit is usable; otherwise the map is left alone.
    void ExportResults(SReportResults& results, unsigned n) const override;

    // The plausibility checks of the main data set's fit; with a table each
    // adds its two-line row. True when the warning applies.
    bool CheckBETConstant(CReportOptionsTable* table) const { return CheckBETConstant(MainResult().calc, table); }
    bool CheckCorrelation(CReportOptionsTable* table) const { return CheckCorrelation(MainResult().calc, table); }
    bool CheckSurfaceArea(CReportOptionsTable* table) const { return CheckSurfaceArea(MainResult().calc, table); }
    bool CheckFitPressures(CReportOptionsTable* table) const { return CheckFitPressures(MainResult().calc, table); }

    // ---- output
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    // The rows of the results table (data set 0).
    void AddSummaryRows(CReportOptionsTable& table, double crossSectionalArea) const;

    // ---- the interactive editor's two graphs: the transform graph and the
    // consistency graph (Q (1 - x) against x). Setup makes one empty curve
    // pair per data set used; refresh fills them from the kept fits. Both
    // give the number of data sets used.
    unsigned SetupTransformGraph(CReportModel& model, CReportGraphData& graph, const GADList& list);
    unsigned SetupConsistencyGraph(CReportModel& model, CReportGraphData& graph, const GADList& list);
    unsigned RefreshTransformGraph(CReportGraphData& graph, const GADList& list) const;
    unsigned RefreshConsistencyGraph(CReportGraphData& graph, const GADList& list) const;
    void FillTransformCurve(CRSGraphCurveData& curve, unsigned n) const;
    void FillConsistencyCurve(CRSGraphCurveData& curve, unsigned n) const;
    // The transform plot's stored x corners (relative pressures), which
    // the transform pane of the view is drawn from.
    CStoredAxisCorners TransformXCorners();

    // ---- option access
    std::array<std::uint16_t, 6>& PlotSwitches() { return m_plot; }
    std::array<std::uint16_t, 4>& ReportSwitches() { return m_report; }
    std::array<CKVPoint, 4>& AxisRanges() { return m_axes; }
    std::vector<double>& PressureTable() { return m_table; }
    std::uint16_t& UseTable() { return m_useTable; }
    SInterpolationPressures InterpolationPressures() override { return {&m_table, &m_useTable}; }
    const std::array<std::uint16_t, 6>& PlotSwitches() const { return m_plot; }
    const std::array<std::uint16_t, 4>& ReportSwitches() const { return m_report; }
    const std::array<CKVPoint, 4>& AxisRanges() const { return m_axes; }
    const std::vector<double>& PressureTable() const { return m_table; }

    // The calculation input of one data set (relative pressures, quantities,
    // marks, cross-sectional area); the error rows of a table that cannot be
    // used go into errors when given.
    SBETInput SelectPoints(const GAD& set, std::vector<CStr>* errors = nullptr) const;

private:
    // The interpolation table against the data set's points; error 5150
    // into errors when it does not lie inside them.
    bool CheckTableRange(const GAD& set, std::vector<CStr>* errors) const;
    static bool CheckBETConstant(const CNumBETCalculation& c, CReportOptionsTable* table);
    static bool CheckCorrelation(const CNumBETCalculation& c, CReportOptionsTable* table);
    static bool CheckSurfaceArea(const CNumBETCalculation& c, CReportOptionsTable* table);
    static bool CheckFitPressures(const CNumBETCalculation& c, CReportOptionsTable* table);
    // The entries of ShownItems, in their order.
    enum EItemKind : int { kErrorItem = 0, kResultsItem = 1, kTransformItem = 2, kIsothermItem = 3 };
    // The item kind item k shows (its entry in ShownItems); -1 past the last.
    int GetItemKind(unsigned k) const;
    // Calculates list, quietly, unless the kept results are of it.
    void CalculateOn(GADList& list);
    // The report range, the line-fit range and the table switch of a record
    // of version v.
    bool ReadRanges(std::istream& is, std::uint8_t v);
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    bool Switch(int i) const { return m_report[static_cast<std::size_t>(i)] != 0; }
    bool Plot(int i) const { return m_plot[static_cast<std::size_t>(i)] != 0; }
    std::vector<double> AdsorptionX(const GAD& set) const;
    CReportDataItemBase* AddSummaryTable(CReportTypeData& report, CReportModel& model, double crossSection,
                                         CReportDataItemBase* previous) const;
    CReportDataItemBase* AddFitPointsTable(CReportTypeData& report, CReportModel& model,
                                           CReportDataItemBase* previous) const;
    // A plot below previous with its title, its x axis (relative pressure)
    // first and its y axis (yTitle) second; null, with the no-data error,
    // without data sets.
    CReportGraphData* BeginPlot(CReportTypeData& report, const GADList& list, CReportDataItemBase* previous, int title,
                                const CStr& yTitle);
    CReportDataItemBase* AddTransformPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                          CReportDataItemBase* previous);
    CReportDataItemBase* AddIsothermPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                         CReportDataItemBase* previous);
    unsigned SetupGraph(CReportModel& model, CReportGraphData& graph, const GADList& list, bool consistency);
    unsigned RefreshGraph(CReportGraphData& graph, const GADList& list, bool consistency) const;
    void PlotTransformData(CReportGraphData& graph, CReportModel& model, unsigned n, const CStr& label) const;
    void PlotIsothermData(CReportGraphData& graph, CReportModel& model, unsigned n, const CStr& label) const;

    std::array<std::uint16_t, 6> m_plot{};
    std::array<std::uint16_t, 4> m_report{};
    std::array<CKVPoint, 4> m_axes{};
    std::vector<double> m_table;
    double m_fitLower = 0.05;
    double m_fitUpper = 0.30;
    std::uint16_t m_useTable = 0;

    // The last calculation: a result per data set, the data sets that
    // failed, and its outcome.
    TKeptResults<SBETResult> m_results;
    std::array<std::uint8_t, 26> m_failed{};
    bool m_notGenerated = false;
    bool m_calculated = false;
};
