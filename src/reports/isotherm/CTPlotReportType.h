#pragma once
// The t-plot report type: for every data set of a run the adsorption points'
// relative pressures become statistical film thickness through one of six
// thickness curves, quantity adsorbed is fitted against thickness inside a
// thickness window (CTPlotCalc), and the intercept and slope give the
// micropore volume and the external surface area; a total area (BET,
// Langmuir or entered) less the external area gives the micropore area.
//
// Output items, in this order: the error table (only while the last
// initialisation recorded a failed data set), the tabular report (results,
// thickness curve, points) and the t-plot graph; each switched by its
// option.
//
// Options record, version 5 (after the version byte): curve type (16-bit),
// Halsey and Harkins-Jura curve records, plot settings record, lower and
// upper thickness limit (angstroms) and area correction factor (3 doubles),
// tabular and plot switches (16-bit each), carbon-black curve record,
// relative-pressure range record, Broekhoff-de Boer, reference-table and
// Kruk-Jaroniec-Sayari curve records, total-area source (16-bit: 0 BET,
// 1 Langmuir, 2 entered) and entered area (double, m2/g). Versions below 5
// start with the old report-type head; below 3 the two switches sit in a
// 10-byte block; older versions lack the later fields (defaults). The
// fields are declared in Fields(), in that order.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <pugixml.hpp>

#include "calc/CTPlotCalc.h"
#include "calc/Equation.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeDeclaration.h"

class CReportOptionsTable;
class CRSGraphAxisData;

// What the t-plot gives for one data set: the calculation (its status, the
// points with their thicknesses, the line, the micropore volume and the
// areas) and the error rows of a data set that could not be calculated.
struct STPlotResult {
    CTPlotCalc calc;
    std::vector<CStr> errors;
    // Whether the calculation drew a line another report may quote: with
    // fewer than two points inside the thickness window the t-plot still
    // succeeds (its page names the problem), every result 0, and a line
    // through two points has no residual. Without a total area the line
    // stands; only the micropore area has no meaning then.
    bool HasQuotableLine() const;
    // Whether the micropore area is one to quote: a quotable line, a total
    // area to subtract the external one from, and micropores (a positive
    // intercept) to give it to.
    bool HasQuotableMicroporeArea() const;
};

class CTPlotReportType : public TDeclaredReportType<CTPlotReportType, CReportType>,
                         public TDeclaredOptionsXml<CTPlotReportType> {
public:
    static constexpr std::uint16_t kReportId = 105;
    static constexpr const char* kXmlKey = "tplot";
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static constexpr std::uint8_t kVersion = kRow.version;
    static std::span<const TOptionField<CTPlotReportType>> Fields();
    // Registers the member table of the type's options with the reflection
    // layer (once, at start-up).
    static bool RegisterMembers();

    enum TPlotEnum : int { kLowerThickness = 0, kUpperThickness = 1, kCorrectionFactor = 2 };
    enum TPlotTotAreaEnum : std::int16_t { kAreaBET = 0, kAreaLangmuir = 1, kAreaEntered = 2 };

    explicit CTPlotReportType(CBaseDataContainer* parent = nullptr);
    ~CTPlotReportType() override;

    // ---- options record: the declared fields, with the older layouts'
    // curve type, switch block and range.
    bool ReadBody(std::istream& is) override;
    // The options' XML from the fields' XML places (the adsorptive plays no
    // part).
    void WriteOptionsXml(pugi::xml_node root) const override;
    // The options listing: switches, thickness window, factor, the selected
    // curve's parameters and the total-area source.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    using TDeclaredOptionsXml<CTPlotReportType>::WriteOptionsXml;

    // ---- calculation and output
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    bool WantsOverlaySamples() const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    bool CheckWarnings(const GADList& list) const override;
    void ExportResults(SReportResults& results, unsigned n) const override;
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;

    // The three warning checks on the main data set's calculation; each
    // adds a two-line row to the table when one is given.
    bool CheckExternalAreaWarning(CReportOptionsTable* table) const;
    bool CheckMicroporeAreaWarning(CReportOptionsTable* table) const;
    bool CheckMicroporeVolumeWarning(CReportOptionsTable* table) const;

    // Data set set's result under options: the curve, window, factor and
    // range of the set's own sample's t-plot (the options' own without
    // one), the total area of the options' source. Writes no member.
    static STPlotResult Compute(const CTPlotReportType& options, const GAD& set);
    // The result of data set n of the last initialisation, each data set
    // computed once and kept; an empty result (status 2, no error) when
    // there is none.
    const STPlotResult& ResultOf(std::size_t n) const;
    const STPlotResult& MainResult() const { return ResultOf(0); }
    std::size_t GetResultCount() const { return m_results.size(); }
    bool HasProblem() const { return m_problem != 0; }

    // The curve of the selected type (Halsey for a value outside 0 to 5).
    Equation& GetSelectedEquation();
    const Equation& GetSelectedEquation() const;
    Equation& GetEquation(int type) { return *m_curves.at(static_cast<std::size_t>(type)); }
    const Equation& GetEquation(int type) const { return *m_curves.at(static_cast<std::size_t>(type)); }
    CStr GetThicknessCurveName() const;
    CStr GetTotalAreaSourceText() const;
    void SetThicknessRange(double lower, double upper);

    // Result rows of calculation 0 (the tabular report and the editor's table).
    void AddResultRows(CReportOptionsTable& table, const GADList& list) const;
    // The thickness and relative-pressure spans of the points fitted.
    void AddFittedRows(CReportOptionsTable& table, const CTPlotCalc& w) const;
    // A curve pair (in-window curve with its fit line, chained outside curve)
    // on four new columns; returns the in-window curve.
    CRSGraphCurveData* AddDataSetCurves(CReportModel& model, CReportGraphData& graph, unsigned i,
                                        std::uint32_t xAxis, std::uint32_t yAxis, const CStr& label) const;
    // Fills a curve pair from data set i's result.
    void FillPlotData(CRSGraphCurveData& curve, std::size_t i) const;
    // The interactive editor's t-plot: set up once with one curve pair per
    // data set used, refilled after every calculation, its axis ranges from
    // the plot settings each time (as the printed graph's). Both give the
    // number of data sets used.
    unsigned SetupEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list);
    unsigned RefreshEditorGraph(CReportGraphData& graph, const GADList& list) const;

    // ---- options
    std::int32_t thicknessType = CThicknessFunction::kHarkinsJura;
    CPlotData plot;
    std::array<double, 3> params{3.5, 5.0, 1.0};
    std::int16_t tabular = 1;
    std::int16_t plotSwitch = 1;
    std::int16_t areaSource = kAreaBET;
    double enteredArea = 1.0;

    // A record older than version 3 stores its summary word, and
    // NotifySelected its selection, in entry 2 of the legacy report flags
    // (reports/framework/LegacyReportFlags.h).
    void NotifySelected(bool selected) override;

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    // The calculation's input for a data set (none: an empty input).
    static STPlotInput BuildCalcInput(const CTPlotReportType& options, const GAD* set);
    static double ComputeTotalArea(const CTPlotReportType& options, const GAD& set);
    // The result of an input: its calculation and, when that failed, the
    // error row its status gives.
    static STPlotResult Calculate(const CTPlotReportType& options, const STPlotInput& input);
    CReportDataItemBase* AddTabularReport(CReportModel& model, CReportTypeData& report, const GADList& list,
                                          CReportDataItemBase* last) const;
    CReportDataItemBase* AddGraph(CReportModel& model, CReportTypeData& report, const GADList& list,
                                  CReportDataItemBase* last, bool hadPrevious) const;
    void SetAxisTitles(CRSGraphAxisData* x, CRSGraphAxisData* y) const;
    // The axis ranges of the plot settings: automatic, or fixed (x swapped
    // and flagged when stored high to low).
    void ApplyPlotRanges(CRSGraphAxisData* x, CRSGraphAxisData* y) const;
    bool RunCheck(CReportOptionsTable* table, int label, bool warns) const;

    std::array<std::unique_ptr<Equation>, 6> m_curves;
    std::vector<STPlotResult> m_results;
    std::uint8_t m_problem = 0;
};

// Installs the t-plot, alpha-s and f-plot report types into the report list
// from their rows.
void InstallTPlotFamilyReportTypes();
