#pragma once
// The MP-method micropore report (report id 110; R. Sh. Mikhail, S.
// Brunauer, E. E. Bodor, J. Colloid Interface Sci. 26, 45, 1968): the
// isotherm becomes a t-plot (quantity against the statistical thickness of
// the chosen equation), its upper envelope is followed from the origin, and
// the drop of the envelope's slope from one 0.2 A thickness interval to the
// next is the surface area of the pores whose hydraulic radius lies in it.
//
// Items: the error report when some data set failed, the tabular report and
// the four plots, each when switched on.
//
// Units: thicknesses and radii in angstroms, areas m2/g, volumes cm3/g.
//
// Stored form, version 4: the thickness type (16-bit), the Halsey and the
// Harkins-Jura equation records, six 16-bit item switches, the column
// record, the four plot records and the relative-pressure range (Fields(),
// in that order). Versions 1 to 3 are read as well.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "calc/Equation.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/CColumnArray.h"
#include "reports/poresize/CPoreSizeReportType.h"
#include "reports/framework/SummaryPoreSizeSource.h"

class CRSGraphCurveData;

enum MPOverlayEnum : std::uint32_t {
    eMPNone = 0,
    eMPOverlaySamples = 1,
    eMPCumulativeVolume = 2,
    eMPVolumeDistribution = 3,
    eMPCumulativeArea = 4,
    eMPAreaDistribution = 5,
    eMPImportedData = 6,
};
enum MPColumnEnum : std::uint16_t {
    eMPColNone = 0,
    eMPColIncrementalVolume = 1,
    eMPColCumulativeVolume = 2,
    eMPColVolumeDistribution = 3,
    eMPColIncrementalArea = 4,
    eMPColCumulativeArea = 5,
    eMPColAreaDistribution = 6,
    eMPColNoColumn = 7,
    eMPColRadiusInterval = 8,
    eMPColMeanRadius = 9,
};

// Positions 0 and 1 are always the radius interval and the mean radius;
// positions 2 to 5 hold a choice 0 to 6 (stored values are taken as they are).
class MPColumnArray : public CColumnArray<MPColumnEnum, 6> {
public:
    MPColumnArray() { SetDefaults(); }
    void SetDefaults() override { m_choices = {8, 9, 1, 2, 3, 4}; }
    // Texts 5970 to 5976 (choices 0 to 6).
    void GetChoiceTexts(std::vector<CStr>& texts) const override
    {
        for (int v = 0; v <= 6; ++v)
            texts.push_back(CStr(5970 + v));
    }
    // The first two positions offer only what they always show, so the
    // dialog cannot offer a pick that would be dropped.
    std::vector<std::pair<int, CStr>> GetPositionChoices(unsigned position) const override
    {
        if (position == 0)
            return {{eMPColRadiusInterval, CStr(5977)}};
        if (position == 1)
            return {{eMPColMeanRadius, CStr(5967)}};
        return CColumnArray::GetPositionChoices(position);
    }
    void SetColumn(unsigned position, int value) override
    {
        if (value < 0 || value > 9 || position > 5)
            return;
        m_choices[position] = position == 0 ? 8 : position == 1 ? 9 : static_cast<std::uint16_t>(value);
    }
};

// One plot's settings: the plot record, the overlay and the kind (2 to 5:
// cumulative volume, volume distribution, cumulative area, area
// distribution).
class MPPlotData : public KindOverlayPlotData<MPOverlayEnum, eMPCumulativeVolume> {
public:
    MPPlotData() { SetDefaults(); }
};

// Input of one data set: (relative pressure, quantity adsorbed) points.
struct SMPPointSet {
    bool hasPoints = false;
    double densityFactor = 0.0;
    std::vector<CKVPoint> points;
};

// Result of one data set; entry j of each array belongs to interval j.
struct SMPIntervalTable {
    explicit SMPIntervalTable(std::size_t n)
        : entryCount(n), incrementalArea(n + 1), cumulativeArea(n + 1), areaDistribution(n + 1),
          incrementalVolume(n + 1), cumulativeVolume(n + 1), volumeDistribution(n + 1), upperRadius(n + 1),
          meanRadius(n + 1), intervalCount(n > 0 ? n - 1 : 0)
    {
    }
    bool valid = false;
    std::size_t entryCount;
    std::vector<double> incrementalArea, cumulativeArea, areaDistribution;
    std::vector<double> incrementalVolume, cumulativeVolume, volumeDistribution;
    std::vector<double> upperRadius, meanRadius;
    std::size_t intervalCount;
    double slopeArea = 0, totalArea = 0, totalVolume = 0, largestRadius = 0, smallestRadius = 0, averageRadius = 0;
    // Where the envelope starts: the index (from 1) of the point the
    // steepest line from the origin meets, and its relative pressure. A
    // micropore t-plot is concave from its first point; one whose envelope
    // starts later rises more steeply further on (pore filling), and the
    // method's slope drops then describe that rise, not micropores.
    std::size_t firstHullPoint = 0;
    double firstHullPressure = 0;
    bool StartsPastFirstPoint() const { return firstHullPoint > 1; }
};

class CMPMethodReportType : public TDeclaredReportType<CMPMethodReportType, CPoreSizeReportType>,
                            public ISummaryMPSource {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kMP);
    static constexpr std::uint8_t kVersion = kRow.version;
    // The stored options in their order.
    static std::span<const TOptionField<CMPMethodReportType>> Fields();
    static constexpr std::size_t kMaxBoundaries = 1000;
    static constexpr double kStep = 0.2; // width of a thickness interval, angstroms
    enum EKind : unsigned { kTabular = 0, kError = 5 };

    explicit CMPMethodReportType(CBaseDataContainer* parent = nullptr);
    ~CMPMethodReportType() override;

    // The fields a record of its version holds: a thickness type beyond
    // the known ones keeps the current, a plot kind outside 2 to 6 the
    // plot's default; version 2's plotted quantities after the plots
    // replace the kinds.
    bool ReadBody(std::istream& is) override;
    // The options listing of the options report; gives the last table.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;

    bool WantsOverlaySamples() const override;
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    void NotifySelected(bool selected) override;
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    // Registers the member tables of the type, its column choice and its
    // plot records with the reflection layer (once, at start-up).
    static bool RegisterMembers();

    // The selected equation: Harkins-Jura for any type but 0.
    const Equation& GetThicknessCurve() const
    {
        return thicknessType != 0 ? static_cast<const Equation&>(harkinsJuraCurve)
                                  : static_cast<const Equation&>(halseyCurve);
    }
    // The interval table of a point set; null when the envelope is empty or
    // the boundaries overrun (with the three overrun lines).
    std::unique_ptr<SMPIntervalTable> CalcIntervalTable(const SMPPointSet& set);
    bool CollectPointSets(const GADList& list, unsigned n);
    // The first multiple of the interval width above t (not t itself). A
    // thickness a rounding step below a multiple (5.999999999999999 from
    // the thickness curve, 0.6 / 0.2 giving 2.9999999999999996) counts as
    // that multiple: the next boundary is a whole width above it, never a
    // sliver of 1e-15 Å whose slope is noise.
    static double FirstBoundaryAbove(double t) { return (std::floor(t / kStep + 1e-9) + 1.0) * kStep; }
    unsigned GetItemKind(unsigned k) const override;
    static unsigned PlotKindToTitleKind(std::uint32_t kind);
    CStr GetItemTitle(unsigned titleKind) const;
    static CStr GetOverlayName(unsigned value);
    const SMPIntervalTable* GetIntervalTable(unsigned n) const
    {
        return n < kMaxDataSets ? m_tables[n].get() : nullptr;
    }
    bool IsNotGenerated() const { return m_notGenerated; }

    double GetSurfaceArea() const { return Table0(&SMPIntervalTable::totalArea); }
    double GetPoreVolume() const { return Table0(&SMPIntervalTable::totalVolume); }
    double GetAverageRadius() const { return Table0(&SMPIntervalTable::averageRadius); }
    double GetLargestRadius() const { return Table0(&SMPIntervalTable::largestRadius); }
    double GetSmallestRadius() const { return Table0(&SMPIntervalTable::smallestRadius); }
    double GetSummaryMPArea() const override { return GetSurfaceArea(); }
    double GetSummaryMPVolume() const override { return GetPoreVolume(); }
    double GetSummaryMPSmallestRadius() const override { return GetSmallestRadius(); }
    double GetSummaryMPLargestRadius() const override { return GetLargestRadius(); }
    double GetSummaryMPAverageRadius() const override { return GetAverageRadius(); }
    bool HasSummaryMPResult() const override
    {
        const SMPIntervalTable* t = GetIntervalTable(0);
        return t && t->valid && t->entryCount >= 2;
    }
    bool IsSummaryMPMicroporeShape() const override
    {
        const SMPIntervalTable* t = GetIntervalTable(0);
        return t && !t->StartsPastFirstPoint();
    }

    // ---- options
    std::int32_t thicknessType = CThicknessFunction::kHarkinsJura;
    HalseyEquation halseyCurve;
    HarkinsEquation harkinsJuraCurve;
    std::array<std::uint16_t, 6> itemSwitches{1, 0, 0, 0, 0, 0};
    MPColumnArray columns;
    std::array<MPPlotData, 4> plotSettings;

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    CReportDataItemBase* DoItem(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous) override;
    double Table0(double SMPIntervalTable::* member) const
    {
        const SMPIntervalTable* t = GetIntervalTable(0);
        return t ? t->*member : 0.0;
    }
    bool FillColumn(CNumVector<double>& values, unsigned choice, unsigned n) const;
    CReportDataItemBase* DoTabular(CReportModel& model, CReportTypeData& report, CReportDataItemBase* previous);
    CReportDataItemBase* DoPlot(unsigned plot, CReportModel& model, CReportTypeData& report, GADList& list,
                                CReportDataItemBase* previous);
    CRSGraphCurveData* AddIntervalCurve(CReportModel& model, CReportGraphData& graph, const MPPlotData& record,
                                        unsigned index, unsigned n, std::uint32_t xAxis, std::uint32_t yAxis) const;

    std::array<std::unique_ptr<SMPPointSet>, kMaxDataSets> m_sets;
    std::array<std::unique_ptr<SMPIntervalTable>, kMaxDataSets> m_tables;
    bool m_notGenerated = false;
};
