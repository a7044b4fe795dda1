#pragma once
// The DFT report types: pore-size distribution (report id 118) and
// surface-energy distribution (id 119). Each data set's isotherm is fitted
// with the DFT model chosen in the options (CDFTCalc, one per data set,
// shared so that items and editors can keep them while they draw).
//
// Items: when some calculation failed, the error table first; then every
// selected entry of the item list. The pore-size list holds 12 entries
// (result table, isotherm table, result graphs of plot kinds 2, 3, 9, 4, 5,
// 6, 10, 7, goodness-of-fit graphs with option 1 and 0); the surface-energy
// list 7 (result table, isotherm table, graphs of kinds 2, 3, 9, the two
// goodness-of-fit graphs).
//
// Stepwise mode (SetIncremental): each DoInitReport computes one
// calculation, first the data sets in order, then the 15 regularization scan
// entries for data set 0; a call that finds the lists complete or empty
// starts over. The interactive editor posts these steps to the idle queue.
//
// The items are the entries of a sub-report list (CBaseReportList of
// CDFTSubReport): the options listing follows the type's own table with the
// list's "Reports" table, one "name:" yes/no row per item.
//
// Stored form, version 3: regularization, model specification, the
// relative-pressure range, the item list (the sub-report list's body:
// 16-bit count, then per item its 2-byte empty mark 0 and its record,
// version byte and 16-bit selected flag; a list without the marks, as this
// program wrote it before, still reads; the pore table of a porosity type,
// item version 2, is followed by its column choice, a result graph of item
// version 2 by its graph options), the dual-sample path,
// the dual model specification and the dual range. Version 1 lacks the
// last three and, for the pore-size type, holds the 10 items of the older
// list. A pore table stored as item version 1 gets the default columns, a
// result graph of item version 1 the default graph options.
//
// The three types share their options (CDFTReportType::Fields()) and each
// answers what it is from its own row (kRow).

#include <array>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "calc/CDFTCalc.h"
#include "calc/CDFTModelSpec.h"
#include "calc/CDFTRegularization.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CBaseReport.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/MethodPlanTargets.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/framework/SummaryPoreSizeSource.h"
#include "reports/poresize/CDFTResultGraphOptions.h"
#include "reports/poresize/CPoreColumns.h"

class CReportGraphData;
class CRSGraphCurveData;
class IReportSample;
class IReportSampleOpener;

// One entry of the item list: a sub-report the user switches on or off
// (its flag is the sub-report's on/off flag, "selected"), named by the
// report type. Its record is the sub-report record: version byte and flag;
// version 2 adds the pore table's column choice (the report type's, given
// to the pore table of a porosity type) or a result graph's options.
class CDFTSubReport : public CBaseReport {
public:
    enum EKind : std::uint16_t { kResultTable = 0, kIsothermTable = 1, kResultGraph = 2, kGoodnessOfFit = 3 };

    CDFTSubReport() = default;
    // category 1: an item of the surface-energy type.
    CDFTSubReport(EKind kind, std::uint16_t plotKind, std::uint16_t category, CPoreColumns* columns = nullptr);

    // The item's name as the editors, the listing and the output name it
    // (a result graph's in the units now chosen).
    CStr GetName() const override;

    bool IsSelected() const { return IsOn(); }
    void SetSelected(bool on) { SetOn(on); }

    // ---- record
    void SetDefaults() override;
    std::uint8_t GetVersion() const override { return m_columns != nullptr || kind == kResultGraph ? 2 : 1; }
    // A version 2 record of an entry that carries nothing more reads as 1.
    bool CanReadVersion(std::uint8_t version) const override { return version <= 2; }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetClassText() const override { return CStr(u"CDFTSubReport"); }

    EKind kind = kResultTable;
    std::uint16_t plotKind = 0; // result graphs: the plot kind; goodness of fit: the option
    // Result graphs: bars, the second plot and the axes (edited by the
    // result-graph editor); unused by the other kinds.
    CDFTResultGraphOptions graph;
    // The report type's columns this entry's record holds; null: none.
    const CPoreColumns* GetColumns() const { return m_columns; }

private:
    CPoreColumns* m_columns = nullptr; // the report type's, for its pore table
    bool m_energy = false;
};
using SDFTItem = CDFTSubReport;

// The report type's item list: the sub-report list, owning its entries, all
// of them DFT sub-reports, read as a vector of them.
class CDFTSubReportList : public CBaseReportList {
public:
    CDFTSubReportList() : CBaseReportList(0, true) {}
    std::size_t size() const { return GetCount(); }
    bool empty() const { return GetCount() == 0; }
    CDFTSubReport& operator[](std::size_t i) { return *static_cast<CDFTSubReport*>(GetAt(i)); }
    const CDFTSubReport& operator[](std::size_t i) const { return *static_cast<const CDFTSubReport*>(GetAt(i)); }
    CDFTSubReport& front() { return (*this)[0]; }
    void push_back(std::unique_ptr<CDFTSubReport> item)
    {
        SetSize(GetCount() + 1);
        SetAt(GetCount() - 1, item.release());
    }
    std::unique_ptr<CBaseReport> CreateReport() const override { return std::make_unique<CDFTSubReport>(); }

    template <class L, class T>
    class TIterator {
    public:
        TIterator(L* list, std::size_t i) : m_list(list), m_i(i) {}
        T& operator*() const { return (*m_list)[m_i]; }
        T* operator->() const { return &(*m_list)[m_i]; }
        TIterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const TIterator& other) const { return m_i == other.m_i; }
        bool operator!=(const TIterator& other) const { return m_i != other.m_i; }
        using difference_type = std::ptrdiff_t;
        using value_type = T;
        using pointer = T*;
        using reference = T&;
        using iterator_category = std::forward_iterator_tag;

    private:
        L* m_list;
        std::size_t m_i;
    };
    using iterator = TIterator<CDFTSubReportList, CDFTSubReport>;
    using const_iterator = TIterator<const CDFTSubReportList, const CDFTSubReport>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
};

class CDFTReportType : public CReportType,
                       public ISummaryDFTSource,
                       public IMethodPlanDFTTarget,
                       public IReportOptionsXmlSource {
public:
    // The stored layout of the three types' options, as their rows give it.
    static constexpr std::uint8_t kVersion = ReportTypeRowOf(ReportID::kDFTPoreSize).version;
    static constexpr unsigned kScanCount = 15;
    static constexpr unsigned kMaxOverlayNotes = 25;
    // The stored options of the three types, in their order.
    static std::span<const TOptionField<CDFTReportType>> Fields();

    // category: the models it fits; dual: a fit of the sample and a dual
    // sample, each against its own model.
    CDFTReportType(CBaseDataContainer* parent, EDFTCategory category, bool dual = false);
    ~CDFTReportType() override;

    // ---- what the type is
    bool IsPorosityModel() const { return m_category == kDFTPorosity; }
    bool IsDualModel() const { return m_dual; }
    bool SelectModelContaining(const std::vector<CStr>& fragments) override;
    bool IsSurfaceEnergyModel() const { return m_category == kDFTSurfaceEnergy; }
    CStr GetReportNameText() const { return GetName(); }

    // The fields a record of its version holds; the item list through
    // ReadItemList, the dual members' defaults where the version lacks them.
    bool ReadBody(std::istream& is) override;
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    // "report" id "dft" ("nldft" for the dual model) under the root's
    // "reportOptions"; the options name no adsorptive.
    using CReportType::WriteOptionsXml;
    void WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const override;

    void SetOverlaySamples(bool on) override { CReportType::SetOverlaySamples(on && !IsDualModel()); }
    bool WantsOverlaySamples() const override;
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    bool CheckWarnings(const GADList& list) const override { return CheckWarningRows(list, nullptr); }
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    // "incremental distribution": pore widths and incremental pore volumes
    // of data set n; nothing without its calculation.
    void ExportResults(SReportResults& results, unsigned n) const override;

    // The error text of a calculation status (empty for 0).
    static CStr StatusText(std::int32_t status, const CStr& modelIdentifier);
    // The descriptor of the model a calculation was made with (the one named,
    // or the installed model that stood in for a specification naming
    // none); the report's own specification when the calculation had none.
    CDFTModelSpecBase ModelInUse(const CDFTCalc& calc) const;
    // Fills the calculation input of a data set from its own sample's options.
    virtual void FillCalcInput(SDFTCalcInput& input, const GAD& set) const;
    bool CheckWarningRows(const GADList& list, class CReportOptionsTable* table) const;

    // ---- the calculations
    // Calculation n; a shared failed one when there is none.
    std::shared_ptr<CDFTCalc> GetCalc(unsigned n) const;
    unsigned GetCalcCount() const { return static_cast<unsigned>(m_calculations.size()); }
    unsigned GetScanCount() const { return static_cast<unsigned>(m_scan.size()); }
    std::shared_ptr<CDFTCalc> GetScanCalc(unsigned i) const { return i < m_scan.size() ? m_scan[i] : nullptr; }
    double GetTotalArea() const { return GetCalc(0)->GetTotalArea(); }
    double GetTotalPoreVolume() const { return GetCalc(0)->GetTotalPoreVolume(); }
    bool IsCalculationComplete(const GADList& list) const;
    bool IsCalculationEmpty() const { return m_calculations.empty() && m_scan.empty(); }
    void ResetCalculations();
    // Makes the scan calculation of the selected regularization entry the
    // calculation of data set 0 (when it differs from it).
    void AdoptScanCalculation();
    void SelectScanResult() { AdoptScanCalculation(); }
    // Drops the user value's scan entry (the last of a complete scan), so
    // that the next step computes only that entry again; an unfinished scan
    // has not reached the user entry yet and is left alone.
    void PopLastScan()
    {
        if (m_scan.size() == kScanCount)
            m_scan.pop_back();
    }
    // The scan entry whose position (1e-6 for entry 0, else its parameter)
    // lies nearest x; the selected index when there is no scan.
    int NearestScanIndex(double x) const;
    void SetIncremental(bool on) { m_incremental = on; }
    bool IsIncremental() const { return m_incremental; }
    bool HasErrors() const { return m_hasErrors != 0; }
    bool IsMainResultValid() const { return m_mainValid != 0; }

    // Fills x and y of a curve with the calculation's widths and the values
    // of a plot kind (2 to 7, 9, 10); kinds without values leave both empty.
    static void FillDistributionColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                        unsigned plotKind);
    // Those columns as graphs and tables show them: a porosity model's
    // widths in the user's length unit and its distributions per width per
    // that unit; a surface-energy model's energies and values as computed.
    static void ShowDistributionColumns(CNumVector<double>& x, CNumVector<double>& y, unsigned plotKind, bool energy);
    // The name of a plot kind's quantity with its unit (a graph's y title),
    // and the x-axis title of the result graphs.
    static CStr PlotKindText(unsigned plotKind, bool energy);
    static CStr ResultXTitle(bool energy);
    // A result graph's title: the kind's quantity against the model's
    // category ("Cumulative Pore Volume vs. Pore Width").
    static CStr ResultGraphTitle(unsigned plotKind, bool energy);

    // ---- the isotherms of a calculation (goodness-of-fit curves)
    // A dual-model calculation holds the first sample's points first, then
    // the dual sample's: its measured points split at the first sample's
    // point count, its fitted rows at the first sample's fitted-row count.
    // x is the relative pressure, y the quantity adsorbed, both in display
    // units (DPressureRel, DVolumeAds), so the curves sit on the isotherm
    // graphs. The second sample's part of a single-sample calculation is
    // empty.
    enum EIsothermPart : std::uint8_t { kFirstSample = 0, kSecondSample = 1 };
    static void FillMeasuredIsothermColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                            EIsothermPart part);
    static void FillFittedIsothermColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                          EIsothermPart part);
    // The same into a curve's bound x and y columns (emptied first; a curve
    // without both columns is left alone).
    static void FillMeasuredCurve(CRSGraphCurveData* curve, const CDFTCalc& calc);
    static void FillFittedCurve(CRSGraphCurveData* curve, const CDFTCalc& calc);
    static void FillSecondMeasuredCurve(CRSGraphCurveData* curve, const CDFTCalc& calc);
    static void FillSecondFittedCurve(CRSGraphCurveData* curve, const CDFTCalc& calc);
    // The dual sample's whole adsorption isotherm as the last run loaded it
    // (display units) into the curve, and into its point-selection column
    // (data slot 4, a new column of the model when it has none) 1 for each
    // point inside the dual range (bounds included) that is not excluded,
    // else 0. Without dual points the curve is emptied and no mask is made.
    void FillDualIsothermCurve(CRSGraphCurveData* curve, CReportModel& model) const;

    // The summary report's block: the pore summary (porosity types) or the
    // total surface area (surface-energy type) of data set 0, numbered as
    // given; the last item.
    CReportDataItemBase* AddSummaryBlock(CReportTypeData& report, CReportModel& model, std::uint32_t number,
                                         CReportDataItemBase* previous) override;
    // The same block with the pore summary titled as given (the pore-size
    // table's own summary has no title).
    CReportDataItemBase* AddSummaryTable(CReportTypeData& report, CReportModel& model, const CStr& poreTitle,
                                         CReportDataItemBase* previous);
    // True after a run whose main data set has a valid result; a dual-model
    // report without its dual sample has no dual-model fit to summarise.
    bool HasSummaryResults() const override { return !m_calculations.empty() && IsMainResultValid() && !m_dualMissing; }
    // Rows of five cells (text, relation, width, ":", value): the pore volume
    // below the smallest width (when held), the total pore volume, the area
    // above the largest width (when held), the total area.
    static void AddPoreSummaryRows(class CReportStdTable& table, const CDFTCalc& calc);

    // ---- the dual sample (dual-model type)
    // The opener of dual samples for every DFT report type (the shell sets
    // the file subsystem's; null: no dual sample can be opened).
    static void SetDualSampleOpener(IReportSampleOpener* opener);
    bool IsDualSamplePresent() const;
    // The dual sample, or null when the path is empty, the file is missing
    // or does not open as a sample. The caller owns it.
    std::unique_ptr<IReportSample> LoadDualSample() const;
    // The dual sample's description line 1 (its identification when that
    // line is empty), as the last run loaded it.
    const CStr& GetDualSampleLabel() const { return m_dualLabel; }
    const std::vector<CKVPoint>& GetDualPoints() const { return m_dualPoints; }
    // The dual sample's exclusion flags for this report, one per dual point.
    const std::vector<std::uint16_t>& GetDualExclusions() const { return m_dualExclusions; }

    // The name of an entry of the item list (the editors' item list).
    CStr ItemName(const SDFTItem& item) const;

    // ---- options
    // Registers the member tables of the three DFT report types with the
    // reflection layer (once, at start-up).
    static bool RegisterMembers();

    CDFTRegularization regularization;
    CDFTModelSpec modelSpec;
    // The output items, in output order (the sub-report list).
    CDFTSubReportList items;
    CStr dualSamplePath;
    CDFTModelSpec dualModelSpec;
    CPressureRange dualRange{1e-9, 1.0, 1};
    // The columns of the pore table (porosity types).
    CPoreColumns poreColumns;

protected:
    // Builds the item list of the type (called by the derived constructors).
    void BuildItemList();

private:
    int FindSelectedItem(unsigned k) const;
    CReportDataItemBase* DoResultTable(CReportModel& model, CReportTypeData& report, CReportDataItemBase* previous);
    CReportDataItemBase* DoIsothermTable(CReportModel& model, CReportTypeData& report, CReportDataItemBase* previous);
    CReportDataItemBase* DoGraph(const SDFTItem& item, CReportModel& model, CReportTypeData& report, GADList& list,
                                 CReportDataItemBase* previous);
    CReportDataItemBase* AddHeaderRows(CReportModel& model, CReportTypeData& report, const CStr& title,
                                       CReportDataItemBase* previous);
    // Reads the list's body: the sub-report table form, or the form
    // without empty marks this program wrote before; the stored count must
    // be the list's.
    static bool ReadItems(std::istream& is, CDFTSubReportList& list);
    // The item list of a record of the version: a version 1 pore-size list
    // holds the 10 entries of the older list. The column choice and the
    // graph options an entry of item version 1 lacks take their defaults.
    bool ReadItemList(std::istream& is, std::uint8_t version);
    // The measured and fitted isotherm of the first sample (label L) and,
    // for a dual-model calculation, of the dual sample: "L : Adsorption",
    // "L : Fitted", then the dual sample's pair.
    void AddIsothermFitCurves(CReportGraphData& graph, CReportModel& model, const CDFTCalc& calc,
                              const CStr& label) const;
    // Adds the curve of the second plot of a result graph (right axis,
    // imported data); nothing for 0 and 1.
    void AddSecondPlot(const SDFTItem& item, CReportGraphData& graph, CReportModel& model, GADList& list,
                       const CDFTCalc& calc);

    // A calculation of a data set made before, kept with what it was made
    // from: the summary initialises this report again within the same run,
    // and an unchanged input (model files included) gives the same fit.
    struct SMadeCalculation {
        SDFTCalcInput input;
        std::string modelStamp, dualModelStamp;
        std::shared_ptr<CDFTCalc> calc;
    };
    std::shared_ptr<CDFTCalc> MakeOrReuseCalculation(std::size_t dataSet, const SDFTCalcInput& input);

    std::vector<std::shared_ptr<CDFTCalc>> m_calculations;
    std::vector<std::shared_ptr<CDFTCalc>> m_scan;
    std::vector<SMadeCalculation> m_made;
    std::uint8_t m_hasErrors = 0;
    std::uint8_t m_mainValid = 1;
    // A dual-model run without its dual sample: the fit of the first sample
    // alone is calculated (the summary and the editors read it) but not
    // reported; its pages would be the DFT pore-size report's over again.
    bool m_dualMissing = false;
    bool m_incremental = false;
    EDFTCategory m_category;
    bool m_dual;
    std::vector<CKVPoint> m_dualPoints;
    std::vector<std::uint16_t> m_dualExclusions;
    CStr m_dualLabel;
    // A new calculation notes its data sets again (BeginCalculation).
    void ForgetCalculationNotes() override
    {
        m_mainNote = {};
        m_overlayNotes = {};
    }
    CStr m_mainNote;
    std::array<CStr, kMaxOverlayNotes> m_overlayNotes;
};

class CDFTPoreSizeReportType : public TDeclaredReportType<CDFTPoreSizeReportType, CDFTReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDFTPoreSize);
    explicit CDFTPoreSizeReportType(CBaseDataContainer* parent = nullptr);
};

class CDFTSurfaceEnergyReportType : public TDeclaredReportType<CDFTSurfaceEnergyReportType, CDFTReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDFTSurfaceEnergy);
    explicit CDFTSurfaceEnergyReportType(CBaseDataContainer* parent = nullptr);
};

// The dual-model fit (report id 125): the sample's isotherm and the dual
// sample's, each against its own model, with one distribution.
class CDFTDualModelReportType : public TDeclaredReportType<CDFTDualModelReportType, CDFTReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kDFTDualModel);
    explicit CDFTDualModelReportType(CBaseDataContainer* parent = nullptr);
};
