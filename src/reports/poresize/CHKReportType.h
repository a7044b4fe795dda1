#pragma once
// The Horvath-Kawazoe micropore report (report id 108): one CHKCalc per data
// set from the low-pressure adsorption points, with the main data set also
// calculated as slit, cylinder and sphere pores when a plot overlays those
// models.
//
// Items: when some calculation ended with a non-zero status, the error table
// first; then the tabular item, the plot of the first and of the second plot
// record, each when switched on.
//
// Units: widths in angstroms, pore volumes cm3/g, dV/dw cm3/(g A).
//
// Stored form, version 6: four 16-bit report switches, a reserved 16-bit 0,
// the interaction-parameter selection (16-bit), the entered interaction
// parameter (double), the pore geometry (16-bit), the Chen-Yang switch, the
// physical-parameter record, the column record, the two plot records, the
// relative-pressure range and the smoothing switch (Fields(), in that
// order). Versions 1 to 5 are read as well (ReadFirstLayout,
// ReadPlotKindWords).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "calc/CHKCalc.h"
#include "reports/framework/CHKPhysicalParams.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/MethodPlanTargets.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/poresize/CColumnArray.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/CPoreSizeReportType.h"
#include "reports/framework/SummaryPoreSizeSource.h"

class CRSGraphCurveData;
class CReportOptionsTable;

enum HKReportEnum : unsigned { eHKTabularReport = 0, eHKFirstPlot = 1, eHKSecondPlot = 2, eHKInSummaryReport = 3 };
enum EHK_IPSelections : std::uint16_t { eIPCalculated = 0, eIPEntered = 1 };
enum HKOverlayEnum : std::uint32_t {
    eHKNone = 0,
    eHKOverlaySamples = 1,
    eHKCumulativeVolume = 2,
    eHKDerivative = 3,
    eHKSlitModel = 4,
    eHKCylinderModel = 5,
    eHKSphereModel = 6,
    eHKImportedData = 7,
};
enum HKColumnEnum : std::uint16_t {
    eHKColNone = 0,
    eHKColRelativePressure = 1,
    eHKColAbsolutePressure = 2,
    eHKColQuantityAdsorbed = 3,
    eHKColPoreWidth = 4,
    eHKColCumulativeVolume = 5,
    eHKColDerivative = 6,
};

class HKColumnArray : public CColumnArray<HKColumnEnum, 6> {
public:
    HKColumnArray() { SetDefaults(); }
    void SetDefaults() override { m_choices = {2, 1, 3, 4, 5, 6}; }
    // Texts 5810 to 5816.
    void GetChoiceTexts(std::vector<CStr>& texts) const override
    {
        for (int v = 0; v <= 6; ++v)
            texts.push_back(CStr(5810 + v));
    }
};

// A plot of the report: the plot record, the overlay and the kind (2
// cumulative pore volume, 3 dV/dw).
class HKPlotData : public KindOverlayPlotData<HKOverlayEnum, eHKCumulativeVolume> {
public:
    HKPlotData() { SetDefaults(); }
};

class CHKReportType : public TDeclaredReportType<CHKReportType, CPoreSizeReportType>,
                      public ISummaryHKSource,
                      public IMethodPlanHKTarget,
                      public TDeclaredOptionsXml<CHKReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kHorvathKawazoe);
    static constexpr std::uint8_t kVersion = kRow.version;
    // The options as XML ("hk"), with the physical parameters of the
    // sample's adsorptive (an empty record when the table has none).
    static constexpr const char* kXmlKey = "hk";
    // The stored options in their order.
    static std::span<const TOptionField<CHKReportType>> Fields();
    enum EKind : unsigned { kTabular = 0, kPlot1 = 1, kPlot2 = 2, kError = 3 };

    explicit CHKReportType(CBaseDataContainer* parent = nullptr);
    ~CHKReportType() override;

    // Adsorbent record n and pore shape (0 slit, 1 cylinder) of a new method.
    void ApplyMethodParameterSet(int parameterSet, int flag) override;

    // The fields a record of its version holds, the first layout by
    // ReadFirstLayout; plot kinds outside 2 to 7 take each plot's default.
    bool ReadBody(std::istream& is) override;
    // The options listing of the options report; gives the last table.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    using CReportType::WriteOptionsXml;
    using TDeclaredOptionsXml<CHKReportType>::WriteOptionsXml;

    bool WantsOverlaySamples() const override;
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    bool CheckWarnings(const GADList& list) const override;
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    void NotifySelected(bool selected) override;
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    // "incremental distribution": each pore width with the pore volume
    // added at it; nothing for n >= 26 or a failed data set.
    void ExportResults(SReportResults& results, unsigned n) const override;

    unsigned GetItemKind(unsigned k) const override;
    // Fills a calculation input from the options of the data set's own sample.
    bool FillCalcInput(SHKCalcInput& input, const GAD& set) const;
    // The calculation of data set n; a shared empty one (status 4) when none.
    const CHKCalc& GetCalculation(unsigned n) const;
    const CHKCalc* GetModel(unsigned geometry) const { return geometry < 3 ? m_models[geometry].get() : nullptr; }
    bool HasProblem() const { return m_problem; }
    double GetTotalPoreVolume() const { return GetCalculation(0).maximumVolume; }
    double GetTotalVolumePressure() const { return GetCalculation(0).pressureAtMaximum; }
    double GetMedianPoreWidth() const { return GetCalculation(0).medianWidth; }
    double GetSummaryHKPoreVolume() const override { return GetTotalPoreVolume(); }
    double GetSummaryHKPressure() const override { return GetTotalVolumePressure(); }
    double GetSummaryHKPoreWidth() const override { return GetMedianPoreWidth(); }
    int GetSummaryHKWidthWarning() const override;
    // Whether a point of the main data set in range lies at 0.1 or above.
    bool CheckHKPressures(const GADList& list, class CReportOptionsTable* table) const;
    CStr BuildSubtitle(const CHKCalc& calc) const;
    // The member table of the type, its plot records and column choice.
    static bool RegisterMembers();

    // ---- the interactive editor
    // Its graph: cumulative pore volume (left axis) and dV/dw (right axis)
    // over the pore width in Å, one curve pair per data set used; while
    // the editor overlays imported data, one more pair per imported pore
    // data set of the main sample.
    void BuildInteractiveGraph(CReportModel& model, CReportGraphData& graph, const GADList& list);
    // Refills the curve pairs from the current calculations and the
    // imported sets.
    void RefreshInteractiveGraph(CReportGraphData& graph, const GADList& list) const;
    // The main data set's results (total pore volume, its pressure, the
    // median pore width), or the not-calculated rows.
    void AddInteractiveSummaryRows(CReportOptionsTable& table) const;

    // ---- options
    std::array<std::uint16_t, 4> reportSwitches{1, 1, 1, 0};
    std::uint16_t ipSelection = eIPCalculated;
    double enteredIP = 3.49e-43;
    std::int32_t poreGeometry = CHKCalc::kSlit;
    std::uint16_t applyChenYang = 0;
    CHKPhysicalParams physicalParams;
    HKColumnArray columns;
    std::array<HKPlotData, 2> plots;
    std::uint16_t smoothDerivative = 0;

private:
    // The first layout (three numbers, the switches, the columns, the
    // adsorbate pairs, the plots) converted; the later layouts up to the
    // plots are the current one's, with four words after the plots in
    // versions 3 and 4 whose second and third give the plot kinds.
    bool ReadFirstLayout(std::istream& is);
    bool ReadPlotKindWords(std::istream& is);
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    CReportDataItemBase* DoItem(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous) override;
    CReportDataItemBase* DoTabular(CReportModel& model, CReportTypeData& report, CReportDataItemBase* previous);
    CReportDataItemBase* DoPlot(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous);
    bool FillColumnValues(CNumVector<double>& values, unsigned choice, unsigned n) const;
    CRSGraphCurveData* AddHKCurve(CReportModel& model, CReportGraphData& graph, const CPlotData& plot, unsigned n,
                                  std::uint32_t xAxis, std::uint32_t yAxis) const;
    void FillHKCurve(CRSGraphCurveData& curve, bool derivative, const CHKCalc& calc, unsigned n) const;

    std::vector<std::shared_ptr<CHKCalc>> m_calculations;
    std::array<std::shared_ptr<CHKCalc>, 3> m_models;
    std::vector<double> m_absolutePressures;
    bool m_problem = false;
    // Curve pairs of data sets in the interactive graph; the imported sets'
    // pairs follow them.
    unsigned m_interactivePairs = 0;
};
