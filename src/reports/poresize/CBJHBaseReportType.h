#pragma once
// The BJH and Dollimore-Heal pore-size report types: a mesopore size
// distribution from one branch of a sample's isotherm (CBJHCalc). The four
// report types (BJH and Dollimore-Heal, adsorption and desorption branch)
// are this one class, each declared by its row and told apart by a few
// constants (SBJHVariant); they share the options (Fields()), the stored
// form (with different version thresholds), the calculation driver, the
// plausibility checks and the output.
//
// Output items by slot: 0 the tabular report, 1 to 6 the plots of the six
// plot records, 7 the error report (item 0 whenever some data set failed,
// shifting the others by one). Items of one title get " 2", " 3" ...
//
// Units: lengths and pore diameters in angstroms, pore volumes in cm3/g,
// areas in m2/g. Tables and plots show them in these units.
//
// Stored form, version 8 (little-endian): thickness type (16-bit), the six
// thickness equation records (Halsey, Harkins-Jura, carbon black,
// Broekhoff-de Boer, user defined, Kruk-Jaroniec-Sayari), lower and upper
// pore diameter, pore fraction (doubles), eight 16-bit item switches, the
// interval source, derivative smoothing, correction (16-bit), cumulative
// order, then the records of the fixed pore table, the adsorbate parameters,
// the column choices, the six plot records and the relative-pressure range.
// Versions 1 to 7 are read as well (see ReadBody): BJH and Dollimore-Heal
// numbered them apart, so a field says the layout it appeared in for each.

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "calc/CBJHCalc.h"
#include "calc/Equation.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/framework/SummaryPoreSizeSource.h"
#include "reports/poresize/AdsParameters.h"
#include "reports/poresize/BJHColumnArray.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/CFixedPoreTable.h"

class CReportGraphData;
class CRSGraphCurveData;

// Indexes of the item switches.
enum BJHReportEnum : unsigned {
    kBJHTabular = 0,
    kBJHPlot1 = 1, // plots 1 to 6 are switches 1 to 6
    kBJHSummary = 7,
};
inline constexpr unsigned kBJHSwitches = 8;
inline constexpr unsigned kBJHPlots = 6;
inline constexpr unsigned kBJHMaxDataSets = 26;

// What tells the four types apart beyond their rows.
struct SBJHVariant {
    bool bjhMethod;
    bool adsorption;
    // The title of its items.
    unsigned titleText;
    // The key of its page among the options editor's pages.
    std::uint16_t resourceId;
    // The id of its options' "report" element; null: it exports none.
    const char* xmlKey;
};

class CBJHBaseReportType : public CReportType, public ISummaryPoreSizeSource, public IReportOptionsXmlSource {
public:
    // The stored layout of the four types' options, as their rows give it.
    static constexpr std::uint8_t kVersion = ReportTypeRowOf(ReportID::kBJHAdsorption).version;
    // Item slot of the error report.
    static constexpr unsigned kErrorSlot = 7;

    // The stored options in their order, with the layouts of the BJH
    // numbering; LayoutFields gives them as this type numbers its layouts.
    static std::span<const TOptionField<CBJHBaseReportType>> Fields();
    std::span<const TOptionField<CBJHBaseReportType>> LayoutFields() const;

    CBJHBaseReportType(CBaseDataContainer* parent, const SBJHVariant& variant);
    ~CBJHBaseReportType() override;

    // ---- identity beyond the row
    unsigned GetTitleId() const { return m_variant->titleText; }
    bool IsAdsorptionBranch() const { return m_variant->adsorption; }
    bool IsBJHMethod() const { return m_variant->bjhMethod; }
    std::uint16_t GetResourceId() const override { return m_variant->resourceId; }
    CStr GetMethodName() const;
    CStr GetTitleText() const { return CStr(static_cast<int>(GetTitleId())); }
    double GetLowerPoreSize() const { return poreSizeLower; }
    double GetUpperPoreSize() const { return poreSizeUpper; }
    // The pore fraction option for BJH, 0 for Dollimore-Heal.
    double GetPoreFraction() const { return IsBJHMethod() ? poreFraction : 0.0; }

    // ---- data container (the defaults, size and writing follow Fields())
    // The fields a record of its version holds, the thickness type only
    // when it names a known curve; plot kinds outside 2 to 8 take each
    // plot's default, and the older layouts' plot kinds after the range
    // replace them.
    bool ReadBody(std::istream& is) override;
    // The options listing of the options report; gives the last table.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    // The column-choice table of the options listing, below the last item.
    CReportDataItemBase* AddColumnListing(CReportTypeData* report, CReportModel& context,
                                          CReportDataItemBase* last) const;

    // ---- XML (BJH only; Dollimore-Heal writes nothing): "report" id
    // "bjhads" or "bjhdes" under the root's "reportOptions", with the
    // adsorbate property factor of the sample's adsorptive.
    using CReportType::WriteOptionsXml;
    void WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const override;

    // ---- calculation protocol
    bool WantsOverlaySamples() const override;
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    bool CheckWarnings(const GADList& list) const override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    void NotifySelected(bool selected) override;
    // The converter of the older layouts (BJH only; nothing for Dollimore-Heal).
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    // "incremental distribution": x the upper boundary diameter of each
    // interval (angstroms), y its incremental pore volume; nothing for n >= 26.
    void ExportResults(SReportResults& results, unsigned n) const override;

    // ---- output helpers
    // Slot of item k (0 tabular, 1..6 plots, 7 error report; 7 when none).
    unsigned GetItemSlot(unsigned k) const;
    // Title of an item type (0 tabular, 1..6 plot quantities, 7 error report).
    CStr GetItemTypeTitle(unsigned type) const;
    // The title of a plot item of that type on its graph.
    CStr GetGraphTitle(unsigned type) const;
    // Item type of a slot (plots by their record's kind).
    unsigned GetItemType(unsigned slot) const;
    static CStr GetOverlayName(unsigned value);
    // Fills the column values of a choice for data set n (display units);
    // false when that calculation did not succeed.
    bool BuildColumn(CNumVector<double>& values, unsigned choice, unsigned n) const;
    // Builds the six column vectors for data set 0; on failure adds the
    // "1029-" row to the error list.
    bool MakeTabularColumns();
    // Fills a curve's two columns with quantity q (0..5) of data set n.
    void FillPlotCurve(CRSGraphCurveData& curve, unsigned q, unsigned n) const;

    // The member tables of the four types (the base's 20 options; each
    // concrete type lists only its base part under its class label).
    static bool RegisterMembers();

    // ---- the interactive editor's two graphs
    // Pane 0: cumulative pore volume (left axis) and dV/dlog(D) (right
    // axis); pane 2: cumulative pore area and dA/dlog(D); both over the
    // pore size as the tabular report gives it, one curve pair per data set
    // used. Other panes get nothing.
    // Given the data sets, pane 0 also draws each imported pore distribution
    // of the main sample (cumulative volume and dV/dlog(D)) while the
    // overlay of imported data is on in an interactive editor.
    void BuildInteractiveGraph(unsigned pane, CReportModel& model, CReportGraphData& graph,
                               const GADList* list = nullptr);
    // Refills the curves built above from the current calculations and
    // options.
    void FillInteractiveGraph(unsigned pane, CReportGraphData& graph, const GADList* list = nullptr) const;

    // ---- results
    // The calculation of data set n; a shared not-yet-calculated one when
    // there is none.
    const CBJHCalc& GetCalculation(unsigned n) const;
    bool HasFailed(unsigned n) const { return n < kBJHMaxDataSets && m_failed[n]; }
    // Why the main data set has no distribution after the last calculation
    // (the error item's line for it); empty when it was calculated.
    const CStr& GetMainFailure() const { return m_mainFailure; }
    bool SomeDataSetFailed() const { return m_someFailed; }
    double GetTotalPoreVolume() const { return GetCalculation(0).totalPoreVolume; }
    double GetTotalPoreArea() const { return GetCalculation(0).totalPoreArea; }
    // 4 V / A in angstroms (V cm3/g, A m2/g): 4 V / A * 1e-6 * 1e10.
    double GetAveragePoreDiameter() const { return AveragePoreDiameter(GetTotalPoreVolume(), GetTotalPoreArea()); }
    // A calculated pore diameter (Å) as the report shows it: in the length
    // unit of Options > Units, halved when pore sizes are shown as radii.
    static double PoreSizeToDisplay(double angstrom);
    static double PoreSizeFromDisplay(double shown);
    // 4 V / A in angstroms from V in cm3/g and A in m2/g; 0 without an area.
    static double AveragePoreDiameter(double volume, double area);
    // The summary's view of the results.
    double GetSummaryCumulativeArea() const override { return GetTotalPoreArea(); }
    double GetSummaryCumulativeVolume() const override { return GetTotalPoreVolume(); }
    double GetSummaryAverageWidth() const override { return GetAveragePoreDiameter(); }
    double GetSummaryLowerLimit() const override { return poreSizeLower; }
    double GetSummaryUpperLimit() const override { return poreSizeUpper; }
    double GetSummaryPoreWidthAtPressure(double x, const CStr& adsorptive) const override
    {
        return GetPoreDiameterAtPressure(x, adsorptive);
    }
    // 2 (-f / ln x + t(x)) with f the adsorptive's property factor; 0 when
    // the factor or the curve is not usable.
    double GetPoreDiameterAtPressure(double x, const CStr& adsorptive) const;
    void SetPoreSizeRange(double lower, double upper)
    {
        poreSizeLower = lower;
        poreSizeUpper = upper;
    }
    CBJHPlotData& GetPlotSettings(unsigned i) { return plotSettings.at(i); }
    // The selected thickness equation; null for a type outside 0..5.
    const Equation* GetSelectedEquation() const;
    CStr GetThicknessCurveName() const;
    CStr GetCorrectionName() const;

    // The program-wide summary flags of a branch (participation from the
    // stored switch 7 of a BJH type, selection from NotifySelected).
    static bool GetSummaryParticipation(bool adsorption);
    static bool GetSummarySelected(bool adsorption);

    // ---- options
    std::int32_t thicknessType = CThicknessFunction::kHarkinsJura;
    HalseyEquation halseyCurve;
    HarkinsEquation harkinsJuraCurve;
    CCarbonEquation carbonBlackCurve;
    BroekhoffDeBoerEquation broekhoffDeBoerCurve;
    UserDefinedEquation userDefinedCurve;
    KrukJaroniecSayariEquation krukJaroniecSayariCurve;
    double poreSizeLower = 17.0;
    double poreSizeUpper = 3.0e3;
    double poreFraction = 0.0;
    std::array<std::uint16_t, kBJHSwitches> itemSwitches{};
    std::uint16_t intervalSource = 1; // 1 calculated intervals, 0 the fixed pore table
    std::uint16_t smoothDerivative = 0;
    std::int32_t correction = CBJHCalc::kFaas;
    std::uint16_t cumulativeOrder = 0; // 0 cumulate from the largest pores, 1 from the smallest
    CFixedPoreTable fixedPoreTable;
    AdsParameters adsorbateParameters;
    BJHColumnArray columns;
    std::array<CBJHPlotData, kBJHPlots> plotSettings;

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    void AddHeaderRows(unsigned p, const GAD& set);
    // The rows of a data set that could not be calculated; the row naming
    // the cause is returned. missingBranch: the set has no points of the
    // report's branch at all.
    CStr AddFailureRows(unsigned p, std::int32_t status, bool missingBranch);
    // Says which points of a calculated branch were left out and why.
    void AddLeftOutRows(const CBJHCalc& calc);
    // The error item leads the items when a data set failed or points
    // were left out.
    bool HasErrorItem() const { return m_someFailed || m_pointsLeftOut; }
    void MakeCalculationInput(SBJHInput& input, const GAD& set) const;
    CReportDataItemBase* DoTabularReport(CReportModel& model, CReportTypeData& report,
                                         CReportDataItemBase* previous);
    CReportDataItemBase* DoPlot(unsigned slot, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous);
    CStr GetSubtitle() const;
    // The sample curves of an interactive graph: two per data set used.
    unsigned InteractiveSampleCurves() const;
    bool CheckPressureCoverage(const GADList& list, std::vector<std::array<CStr, 3>>* rows) const;
    bool CheckLowerPoreSize(std::vector<std::array<CStr, 3>>* rows) const;
    bool CheckThicknessCurve(std::vector<std::array<CStr, 3>>* rows) const;

    const SBJHVariant* m_variant;
    std::vector<std::shared_ptr<CBJHCalc>> m_calculations;
    std::array<bool, kBJHMaxDataSets> m_failed{};
    bool m_someFailed = false;
    bool m_pointsLeftOut = false;
    bool m_initFailed = false;
    CStr m_mainFailure;
    // Header texts already added to the error list (kept across runs).
    CStr m_mainHeader;
    std::array<CStr, kBJHMaxDataSets - 1> m_overlayHeaders;
    CStr m_lastSuccessText;
    // The main data set's inputs shown above the table.
    double m_mainAdsorbateFactor = 0.0;
    double m_mainDensityFactor = 0.0;
};

class CBJHAdReportType : public TDeclaredReportType<CBJHAdReportType, CBJHBaseReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kBJHAdsorption);
    static constexpr SBJHVariant kVariant{
        .bjhMethod = true, .adsorption = true, .titleText = 5241, .resourceId = 5115, .xmlKey = "bjhads"};
    explicit CBJHAdReportType(CBaseDataContainer* parent = nullptr) : TDeclaredReportType(parent, kVariant) {}
};

class CBJHDesReportType : public TDeclaredReportType<CBJHDesReportType, CBJHBaseReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kBJHDesorption);
    static constexpr SBJHVariant kVariant{
        .bjhMethod = true, .adsorption = false, .titleText = 5242, .resourceId = 5116, .xmlKey = "bjhdes"};
    explicit CBJHDesReportType(CBaseDataContainer* parent = nullptr) : TDeclaredReportType(parent, kVariant) {}
};

class CDHAdReportType : public TDeclaredReportType<CDHAdReportType, CBJHBaseReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDHAdsorption);
    static constexpr SBJHVariant kVariant{
        .bjhMethod = false, .adsorption = true, .titleText = 7840, .resourceId = 5361, .xmlKey = nullptr};
    explicit CDHAdReportType(CBaseDataContainer* parent = nullptr) : TDeclaredReportType(parent, kVariant) {}
};

class CDHDesReportType : public TDeclaredReportType<CDHDesReportType, CBJHBaseReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDHDesorption);
    static constexpr SBJHVariant kVariant{
        .bjhMethod = false, .adsorption = false, .titleText = 7841, .resourceId = 5362, .xmlKey = nullptr};
    explicit CDHDesReportType(CBaseDataContainer* parent = nullptr) : TDeclaredReportType(parent, kVariant) {}
};
