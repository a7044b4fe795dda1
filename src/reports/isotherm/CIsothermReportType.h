#pragma once
// The isotherm report type (report id 102): the measured isotherm of a
// sample as a table of its points and up to five graphs (quantity adsorbed
// over relative pressure, linear and logarithmic; over absolute pressure,
// linear and logarithmic; absolute pressure over the weight percent of
// adsorbate), each optionally with the overlay samples.
//
// DoInitReport builds one point record per data set (26 slots: the main
// sample and up to 25 overlays), collects the report's notes and marks the
// overlays it cannot use; the output items then read those records.
// Quantities are held per gram (cm3/g STP) and divided by a surface area
// when the quantity basis asks for it (GetSurfaceAreaFactor).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportTypeDeclaration.h"

class CReportOptionsTable;
class CRSGraphAxisData;

// The branch switches.
enum EIsothermEnum : int { kIsoAdsorption = 0, kIsoDesorption = 1, kIsoBranchCount = 2 };
// The output item switches.
enum EIsothermReportEnum : int {
    kIsoTabular = 0,
    kIsoLinearRelative = 1,
    kIsoLogRelative = 2,
    kIsoLinearAbsolute = 3,
    kIsoLogAbsolute = 4,
    kIsoWeightPercent = 5,
    kIsoItemCount = 6
};
// The optional columns of the tabular report.
enum EIsothermTabularOptions : int { kIsoElapsedTime = 0, kIsoInterval = 1, kIsoWeightColumn = 2, kIsoTableCount = 3 };
// What the quantities are divided by.
enum EIsothermVolAdsEnum : std::uint16_t { kIsoPerGram = 0, kIsoPerBETArea = 1, kIsoPerEnteredArea = 2 };

// The element texts of the enumerations (text 3433 for a value outside).
CStr IsothermBranchText(int value);
CStr IsothermItemText(int value);
CStr IsothermTableOptionText(int value);
CStr IsothermBasisText(int value);

// "hh:mm" of elapsed minutes; empty for 0.
CStr FormatElapsedMinutes(long minutes);

class CIsothermReportType : public TDeclaredReportType<CIsothermReportType, CReportType>,
                            public IHighPressureOptionsSource {
public:
    static constexpr std::uint16_t kReportId = 102;
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    // In stored order; the entered surface area and the molecular weight
    // keep their values over the defaults.
    static std::span<const TOptionField<CIsothermReportType>> Fields();
    static constexpr int kMaxDataSets = 26;
    // Graph kinds: x over y as the graphs draw them.
    enum EGraphKind : int {
        kLogRelative = 0,
        kLinearRelative = 1,
        kLogAbsolute = 2,
        kLinearAbsolute = 3,
        kWeightPercent = 4
    };

    // The points of one data set the report shows.
    struct SPointRecord {
        bool hasAdsorption = false;
        std::vector<CKVPoint> relative; // x relative pressure, y quantity adsorbed
        std::vector<CKVPoint> absolute; // x corrected pressure, y quantity adsorbed
        std::size_t adsorptionCount = 0;
        std::size_t desorptionCount = 0;
        std::size_t desorptionStart = 0;
        bool cycles = false;
        CFileSpec path;
    };

    explicit CIsothermReportType(CBaseDataContainer* parent = nullptr);
    ~CIsothermReportType() override;

    // ---- interactive editor
    // The interactive editor picks the summary report's single-point
    // pressures: it opens only when the main data set's sample also has the
    // summary report (id 100) among its report options.
    bool OpenInteractiveEditor(unsigned n, CContainer* parent, std::shared_ptr<GADList> data) override;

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

    // ---- options record
    // The conversions of the older layouts around the plain reading.
    bool ReadBody(std::istream& is) override;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // ---- operations offered to other report code
    // The divisor of data set i's quantities: 1 per gram; 1 / area for an
    // area basis, taken from data set i's own isotherm report type. False
    // (factor 0) when that sample has no isotherm report type or the area is
    // not above 0 or cannot be had.
    bool GetSurfaceAreaFactor(const GADList& list, std::size_t i, double& factor) const;
    // The molecular weight used for weight percent of data set i.
    double GetMolecularWeight(const GADList& list, std::size_t i) const;
    bool IsFromOldVersion() const { return m_oldVersion; }
    // Takes the choices of an older sample record (520 bytes): the relative
    // graphs follow its byte 504; when it is 0 the interactive editor's
    // graphs start on absolute pressures.
    void ImportOptions(std::span<const std::uint8_t> record);
    void ImportHighPressureOptions(std::span<const std::uint8_t> record) override { ImportOptions(record); }
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    double GetMolecularWeightOption() const { return m_molWeight; }

    // The four plausibility checks of the main data set; each adds its rows
    // to the table when one is given and answers whether it warns.
    bool CheckFreeSpaceRatio(const GADList& list, CReportOptionsTable* table) const;
    bool CheckSaturationPressures(const GADList& list, CReportOptionsTable* table) const;
    bool CheckPointOrder(const GADList& list, CReportOptionsTable* table) const;
    bool CheckDesorptionBranch(const GADList& list, CReportOptionsTable* table) const;

    // ---- graphs of the option editors and the interactive report
    // Pressure kind: 0 relative, 1 absolute; anything else acts as 0.
    // These curves show the quantity per gram (no surface-area factor).
    enum EInterPlotType : int { kInterRelative = 0, kInterAbsolute = 1, kInterWeight = 2 };
    void BuildReportGraph(CReportModel& model, CReportGraphData& graph, const GADList& list, bool firstBranch,
                          bool relative, bool overlays);
    void UpdateReportGraph(CReportGraphData& graph, const GADList& list, int kind, std::size_t count,
                           bool firstBranch) const;
    void BuildEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list, int kind, bool linear);
    void UpdateEditorGraph(CReportGraphData& graph, const GADList& list, int kind, bool linear) const;
    static void SetAxisTitles(CRSGraphAxisData* x, CRSGraphAxisData* y, bool absolute);
    // Retitles and rescales an axis only when its title changes, so a
    // user's zoom survives a refill of the same kind.
    static void SetEditorAxes(CRSGraphAxisData* x, CRSGraphAxisData* y, int kind, bool linear);
    void FillCurvesPerSample(CReportGraphData& graph, const GADList& list, int kind, std::size_t count,
                             bool firstBranch) const;
    void FillCurvesPerCycle(CReportGraphData& graph, const GADList& list, int kind, std::size_t count) const;
    // Replaces the curve's data by one branch of a data set: cycle 0 the
    // points the report uses in its pressure range, cycle c the points of
    // that cycle of the cycle table. A desorption branch of one point
    // leaves the curve empty.
    void FillCurveColumns(CRSGraphCurveData* curve, const GAD& set, int kind, std::size_t index, std::size_t cycle,
                          bool adsorption) const;

    // ---- state read by the output and the tests
    const SPointRecord* GetPointRecord(std::size_t i) const
    {
        return i < m_records.size() ? m_records[i].get() : nullptr;
    }
    bool HasErrors() const { return m_errorsPresent; }
    bool GraphsPossible() const { return m_graphsPossible; }
    bool IsSkipped(std::size_t i) const { return i < m_skip.size() && m_skip[i]; }

    // ---- options (public: the option editors edit them in place)
    std::array<CPlotData, 5> plots; // in EIsothermReportEnum order, from kIsoLinearRelative
    std::array<std::int16_t, kIsoBranchCount> branches{};
    std::array<std::int16_t, kIsoItemCount> items{};
    std::array<std::int16_t, kIsoTableCount> tableColumns{};
    std::uint16_t basis = kIsoPerGram;
    double enteredArea;
    double m_molWeight;
    // The pressure axis of the interactive editor's graphs
    // (EInterPlotType), kept with the options so the editor opens on the
    // axis the user left it on.
    std::int16_t interPlotType = kInterRelative;

private:
    struct SItem {
        int kind; // -1 error, -2 tabular, else graph kind
        int plot; // index into plots
        int nameText;
    };
    std::vector<SItem> PresentItems() const;
    CReportDataItemBase* AddTabularReport(CReportTypeData& report, CReportModel& model, GADList& list,
                                          CReportDataItemBase* previous);
    CReportDataItemBase* AddPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                 CReportDataItemBase* previous, const CPlotData& settings, int kind);
    CRSGraphCurveData* AddBranchCurve(CReportGraphData& graph, CRSGraphCurveData* chainTo, bool adsorption,
                                      bool single, CReportModel& model, const GAD& set, const SPointRecord& record,
                                      unsigned colour, unsigned symbol, int cycle, std::uint8_t drawType,
                                      double factor, double molWeight, int kind, std::size_t first,
                                      std::size_t last);
    void AddCycleCurves(CReportGraphData& graph, CReportModel& model, const GAD& set, const SPointRecord& record,
                        std::uint8_t drawType, double factor, double molWeight, int kind);
    bool AnyGraphSelected() const;
    bool Calculate(GADList& list, unsigned n);
    bool HasErrorRows() const { return !GetErrors().empty(); }

    std::vector<std::unique_ptr<SPointRecord>> m_records;
    std::array<bool, kMaxDataSets> m_skip{};
    bool m_errorsPresent = false;
    bool m_graphsPossible = false;
    bool m_oldVersion = false;
    bool m_initOk = false;
    // A new calculation notes its data sets again (BeginCalculation).
    // A new calculation starts with no rows: every note it remembers goes,
    // the overlays' labels with the main sample's, or their rows are lost.
    void ForgetCalculationNotes() override
    {
        m_mainNote = {};
        m_acceptedNote = {};
        m_overlayLabels = {};
    }
    // Notes already recorded, so repeated calculations add them once.
    CStr m_mainNote;
    std::array<CStr, 25> m_overlayLabels;
    CStr m_acceptedNote;
};
