#pragma once
// The Dubinin micropore report (report id 109): Dubinin-Radushkevich, a
// straight line of log10 Q against (log10(Po/P))^2, and Dubinin-Astakhov,
// the same with a free exponent n (M. M. Dubinin, V. A. Astakhov, Adv.
// Chem. Ser. 102, 69, 1971), with the micropore capacity, volume,
// characteristic energy and surface area of each fit and, from the Astakhov
// fit, a micropore-width distribution (mode, average width, peak height).
//
// Units: relative pressure, quantity adsorbed cm3/g STP, micropore volume
// cm3/g liquid, cross-sectional area nm2, temperature K, energy kJ/mol,
// widths in angstroms, surface area m2/g.
//
// Items: when some data set failed, the error table first; then, for the
// tables and the transform plots each switched on, the Radushkevich and/or
// the Astakhov one; then the Astakhov pore-size plot.
//
// Stored form, version 5: method switches (3 x 16-bit), report switches
// (4 x 16-bit), the fixed exponent (double), the pore-size plot record, the
// transform plot record, the Radushkevich and Astakhov fit ranges (4
// doubles), a reserved 16-bit 0, the column record, the affinity
// coefficients (AdsParameters) and the pressure range (Fields(), in that
// order). Versions 1 to 4 are read as well.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/framework/SummaryPoreSizeSource.h"
#include "reports/poresize/AdsParameters.h"
#include "reports/poresize/CDUBColumnArray.h"
#include "reports/poresize/CDubXIsoPlotData.h"
#include "reports/poresize/CPoreSizeReportType.h"

class CRSGraphCurveData;

enum EDUBFlagEnum : unsigned { eDubAstakhov = 0, eDubRadushkevich = 1, eDubSearchExponent = 2 };
enum EDUBReportEnum : unsigned { eDubTables = 0, eDubTransformPlots = 1, eDubPoreSizePlot = 2, eDubInSummary = 3 };

// Inputs of one data set.
struct SDubininInput {
    bool hasPoints = false;
    double densityFactor = 0.0; // cm3 liquid per cm3 STP
    double crossSection = 0.0;  // nm2
    double temperature = 0.0;   // K
    double affinity = 0.0;      // affinity coefficient of the adsorptive; 0 when not listed
    double drLower = 0.0, drUpper = 0.0, daLower = 0.0, daUpper = 0.0;
    std::vector<CKVPoint> relPoints; // (relative pressure, quantity)
    std::vector<CKVPoint> absPoints; // (absolute pressure, quantity)
};

// Results of one data set; the per-point vectors have one entry per point.
struct SDubininResult {
    explicit SDubininResult(std::size_t n)
        : count(n), daWidth(n), daDistribution(n), daX(n), daInRange(n), drX(n), drInRange(n), logQuantity(n)
    {
    }
    std::size_t count;
    std::vector<double> daWidth, daDistribution, daX;
    std::vector<std::uint16_t> daInRange;
    unsigned daFitCount = 0;
    // The Astakhov line has slope and intercept, and the exponent too when
    // it is searched for: a fit through no more points than that has no
    // residual, so its errors and correlation say nothing.
    unsigned daParameters = 2;
    bool AstakhovHasDegreesOfFreedom() const { return daFitCount > daParameters; }
    bool RadushkevichHasDegreesOfFreedom() const { return drFitCount > 2; }
    double daEnergy = 0, daSlope = 0, daSlopeError = 0, daIntercept = 0, daInterceptError = 0, daCorrelation = 0;
    double daCapacity = 0, daVolume = 0, daVolumeError = 0;
    double daModeWidth = 0, daPeakHeight = 0, daAverageWidth = 0, daSurfaceArea = 0, daExponent = 0;
    std::vector<double> drX;
    std::vector<std::uint16_t> drInRange;
    unsigned drFitCount = 0;
    double drCapacity = 0, drVolume = 0, drVolumeError = 0, drSurfaceArea = 0, drEnergy = 0;
    double drSlope = 0, drSlopeError = 0, drIntercept = 0, drInterceptError = 0, drCorrelation = 0;
    std::vector<double> logQuantity;
    // Whether each fit gave its values in the last calculation; a fit that
    // failed leaves its values at 0, which are no results.
    bool daCalculated = false, drCalculated = false;
};

// Gamma(1 + t) for 0 <= t <= 1 by the polynomial of Abramowitz and Stegun
// 6.1.36 (absolute error below 3e-7).
double DubininGamma(double t);

class CDubininReportType : public TDeclaredReportType<CDubininReportType, CPoreSizeReportType>,
                           public ISummaryDubininSource {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDubinin);
    static constexpr std::uint8_t kVersion = kRow.version;
    // The stored options in their order.
    static std::span<const TOptionField<CDubininReportType>> Fields();
    // Item kinds.
    enum EKind : unsigned { kDRTable = 0, kDATable = 1, kDRPlot = 2, kDAPlot = 3, kPoreSizePlot = 4, kError = 5 };

    explicit CDubininReportType(CBaseDataContainer* parent = nullptr);
    ~CDubininReportType() override;

    // A logarithm of a quantity adsorbed as calculated (of cm³/g STP) as the
    // logarithm of the quantity in the unit chosen in Options > Units: the
    // tables' log column, the transform plots' ordinate and the lines'
    // intercepts, beside the quantities shown in that unit.
    static double LogQuantityToDisplay(double logQuantity);

    CStr GetDisplayText(unsigned k) const override { return k == 0 ? CStr(6195) : k == 1 ? CStr(6198) : CStr(); }

    // ---- data container
    // The fields a record of its version holds; older layouts without the
    // fit ranges take them from the transform record (version 2) or the
    // defaults, the Astakhov range from the Radushkevich one.
    bool ReadBody(std::istream& is) override;
    // The options listing of the options report; gives the last table.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    // The transform plots' axis table of the options listing, below the last item.
    CReportDataItemBase* AddTransformPlotListing(CReportTypeData* report, CReportModel& context,
                                                 CReportDataItemBase* last) const;

    // ---- calculation protocol
    bool WantsOverlaySamples() const override;
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    // A fit range spanning less than two decades.
    bool CheckWarnings(const GADList& list) const override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    void NotifySelected(bool selected) override;
    // Registers the member table of the options with the reflection layer
    // (once, at start-up): the method and output switches, the fixed
    // exponent, the two plot records, the four range bounds, the columns,
    // the adsorbate coefficients and the pressure range, in that order.
    static bool RegisterMembers();
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;

    // ---- calculations of one data set; false with a text in the error list
    bool Calculate(const GAD& set, const SDubininInput& input, SDubininResult& result);
    bool CalculateRadushkevich(const SDubininInput& input, SDubininResult& result);
    bool CalculateAstakhov(const SDubininInput& input, SDubininResult& result);
    // Builds the inputs (and result records) of the first n data sets.
    bool PrepareDataSets(const GADList& list, unsigned n);

    unsigned GetItemKind(unsigned k) const override;
    const SDubininResult* GetResult(unsigned n) const
    {
        return n < kMaxDataSets ? m_results[n].get() : nullptr;
    }
    const SDubininInput* GetInput(unsigned n) const { return n < kMaxDataSets ? m_inputs[n].get() : nullptr; }
    bool SomeDataSetFailed() const { return m_anyFailed; }
    double GetCurrentExponent() const { return m_currentExponent; }

    // Results of data set 0 for the summary report (0 without a result).
    double GetAstakhovSurfaceArea() const { return Result0(&SDubininResult::daSurfaceArea); }
    double GetAstakhovPoreVolume() const { return Result0(&SDubininResult::daVolume); }
    double GetRadushkevichSurfaceArea() const { return Result0(&SDubininResult::drSurfaceArea); }
    double GetRadushkevichPoreVolume() const { return Result0(&SDubininResult::drVolume); }
    bool IsSummaryMethodOn(int method) const override
    {
        return methodSwitches[method == 0 ? eDubAstakhov : eDubRadushkevich] != 0;
    }
    bool HasSummaryMethodResult(int method) const override
    {
        const SDubininResult* r = GetResult(0);
        return r && (method == 0 ? r->AstakhovHasDegreesOfFreedom() : r->RadushkevichHasDegreesOfFreedom());
    }
    double GetSummaryMicroporeArea(int method) const override
    {
        return method == 0 ? GetAstakhovSurfaceArea() : GetRadushkevichSurfaceArea();
    }
    double GetSummaryMicroporeVolume(int method) const override
    {
        return method == 0 ? GetAstakhovPoreVolume() : GetRadushkevichPoreVolume();
    }
    void SetFitRange(bool astakhov, double lower, double upper);
    // The interactive editors' transform graph (the Astakhov one with the
    // flag): one curve per used data set, the points of the fit range on it
    // with the fitted line, the others on its chained curve.
    void BuildInteractivePlot(CReportModel& model, CReportGraphData& graph, const GADList& list, bool astakhov);
    void RefreshInteractivePlot(CReportGraphData& graph, const GADList& list, bool astakhov) const;
    // The interactive editors' results of data set 0: the fit's energy,
    // capacity, micropore volume and area (the Astakhov one also its
    // widths and peak height), or why there are none.
    void AddResultRows(CReportOptionsTable& table, bool astakhov) const;
    // The exponent n of a transform plot's x value (log10(1/x))^n: 2 for
    // Radushkevich, the last Astakhov result's fitted one (2 without one).
    double PlotExponent(bool astakhov) const;
    double PressureToAbscissa(double x, bool astakhov) const;
    double AbscissaToPressure(double v, bool astakhov) const;

    // ---- options
    std::array<std::uint16_t, 3> methodSwitches{1, 0, 1};
    std::array<std::uint16_t, 4> reportSwitches{1, 0, 0, 0};
    double fixedExponent = 2.0;
    CPlotData poreSizePlot;
    CDubXIsoPlotData transformPlot;
    CDUBColumnArray columns;
    AdsParameters adsorbates;
    double drLower = 0.0001, drUpper = 0.05, daLower = 0.0001, daUpper = 0.05;

private:
    CReportDataItemBase* DoItem(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous) override;
    double Result0(double SDubininResult::* member) const
    {
        const SDubininResult* r = GetResult(0);
        return r ? r->*member : 0.0;
    }
    CReportDataItemBase* DoTable(bool astakhov, CReportModel& model, CReportTypeData& report,
                                 CReportDataItemBase* previous);
    CReportDataItemBase* DoPlot(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous);
    bool FillTableColumns();
    void FillColumn(CNumVector<double>& values, unsigned choice, bool astakhov) const;
    CStr GetColumnHeader(unsigned choice, bool radushkevich) const;
    void FillTransformCurve(CRSGraphCurveData& curve, unsigned kind, unsigned i) const;
    void FillPoreSizeCurve(CRSGraphCurveData& curve, unsigned i) const;
    CStr TransformXTitle(bool astakhov) const;

    std::array<std::unique_ptr<SDubininInput>, kMaxDataSets> m_inputs;
    std::array<std::unique_ptr<SDubininResult>, kMaxDataSets> m_results;
    bool m_anyFailed = false;
    double m_currentExponent = 2.0;
    CDUBColumnArray m_drColumns;
};
