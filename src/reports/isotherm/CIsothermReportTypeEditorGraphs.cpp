// The graphs that the isotherm's option editors and its interactive report
// own: built once, then retitled and refilled as the user switches the
// pressure axis or the data change.

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/isotherm/CIsothermReportType.h"

namespace {

// Builds two kinds of graph, draws quantity adsorbed over relative or absolute pressure in them,
// and refills them in place. The build methods add axis 1 for pressure, axis 2 for quantity and a
// pair of branch curves per data set or per cycle; the update methods find the axes by those
// numbers and the curves by position. A graph must therefore be built before it is updated, and
// the fill loops depend on the order in which the curves were added. Points reach a curve through
// FillCurveColumns, which replaces the contents of its two bound columns.
constexpr int kTextGraphTitle = 5488;
constexpr int kEditorTextRelativeAxis = 5500;
constexpr int kEditorTextQuantityAxis = 5502;
constexpr int kEditorTextAbsoluteAxis = 8121;
constexpr int kEditorTextAdsorption = 5506;
constexpr int kEditorTextDesorption = 5507;

// The title carries the formatter's unit text, so a different unit gives a different title, and
// SetEditorAxes then sets the axis up again.
CStr XTitle(bool absolute)
{
    if (absolute)
        return (CFormat(CStr(kEditorTextAbsoluteAxis)) % DPressureAbs::GetStaticFormatter().GetUnitsText()).Str();
    return (CFormat(CStr(kEditorTextRelativeAxis)) % DPressureRel::GetStaticFormatter().GetUnitsText()).Str();
}

CStr YTitle() { return (CFormat(CStr(kEditorTextQuantityAxis)) % DVolumeAds::GetStaticFormatter().GetUnitsText()).Str(); }

void FixLowerAtZero(CRSGraphAxisData& axis)
{
    axis.autoMin = 0;
    axis.minimum = 0.0;
    axis.autoMax = 1;
}

CStr BranchName(const GAD& set, bool adsorption)
{
    return set.FormatLabel() + CStr(u" : ") + CStr(adsorption ? kEditorTextAdsorption : kEditorTextDesorption);
}

} // namespace

void CIsothermReportType::FillCurveColumns(CRSGraphCurveData* curve, const GAD& set, int kind, std::size_t index,
                                           std::size_t cycle, bool adsorption) const
{
    (void)index;
    if (!curve)
        return;
    // Slot 0 holds the x column and slot 1 the y column. If either is unbound, the method returns
    // before clearing, so the other keeps its data.
    CDataSetColumn* xs = curve->slots[0].bound;
    CDataSetColumn* ys = curve->slots[1].bound;
    if (!xs || !ys)
        return;
    // Clearing comes before any points are collected, so a later early return leaves an empty
    // curve instead of the previous points.
    xs->Clear();
    ys->Clear();
    std::vector<CKVPoint> relative, absolute;
    if (cycle == 0) {
        // The data set's own isotherm options decide its pressure range; this report's range is
        // only the fallback for a sample without such options.
        const CReportType* own = set.FindReportType(kReportId);
        const CPressureRange& range = own ? own->GetPressureRange() : GetPressureRange();
        const int branch = adsorption ? 0 : 1;
        // Both calls take the same range and branch, because the loop below pairs the lists by
        // index: entry j must be the same point in each.
        set.CollectReportPoints(relative, SReportPoint::kRelative, kReportId, range, branch, false);
        set.CollectReportPoints(absolute, SReportPoint::kCorrected, kReportId, range, branch, false);
    } else {
        set.GetCyclePoints(relative, absolute, cycle, adsorption ? 0 : 1);
    }
    // The relative list decides this even when absolute pressures are drawn. A single adsorption
    // point is still shown.
    if (!adsorption && relative.size() < 2)
        return;
    const auto& relFmt = DPressureRel::GetStaticFormatter();
    const auto& absFmt = DPressureAbs::GetStaticFormatter();
    const auto& qtyFmt = DVolumeAds::GetStaticFormatter();
    // Stops at the shorter list: 5 relative and 4 absolute points give 4 rows. The quantity comes
    // from the relative list for either pressure, and values are converted with the same
    // formatters that supply the units in the axis titles.
    for (std::size_t j = 0; j < relative.size() && j < absolute.size(); ++j) {
        xs->AppendValue(kind == kInterAbsolute ? absFmt.ToDisplay(absolute[j].x) : relFmt.ToDisplay(relative[j].x));
        ys->AppendValue(qtyFmt.ToDisplay(relative[j].y));
    }
}

void CIsothermReportType::SetAxisTitles(CRSGraphAxisData* x, CRSGraphAxisData* y, bool absolute)
{
    if (!x || !y)
        return;
    x->title = XTitle(absolute);
    y->title = YTitle();
}

// The title comparison is the only trigger. Relative and weight kinds share one pressure title, so
// switching between them, or changing only the linear flag, leaves the pressure axis as it is.
void CIsothermReportType::SetEditorAxes(CRSGraphAxisData* x, CRSGraphAxisData* y, int kind, bool linear)
{
    if (!x || !y)
        return;
    const CStr xTitle = XTitle(kind == kInterAbsolute);
    if (!(xTitle == x->title)) {
        x->title = xTitle;
        // Clears bit 0 alone and keeps the other bits, so 7 becomes 6.
        x->scaleOption = static_cast<std::uint8_t>(x->scaleOption & ~1u);
        x->linear = linear ? 1 : 0;
        ApplyHorzGridDefaults(*x);
        if (linear) {
            x->autoMin = 0;
            x->minimum = 0.0;
            // Relative pressure is a fraction of the saturation pressure, so its linear axis is
            // fixed at 0 to 1; absolute pressure has no such natural end and scales automatically.
            if (kind == kInterRelative || kind == kInterWeight) {
                x->autoMax = 0;
                x->maximum = 1.0;
            } else {
                x->autoMax = 1;
            }
        } else {
            // A logarithmic axis cannot start at zero, so both ends are left automatic.
            x->autoMin = x->autoMax = 1;
        }
    }
    const CStr yTitle = YTitle();
    if (!(yTitle == y->title)) {
        y->title = yTitle;
        FixLowerAtZero(*y);
    }
}

void CIsothermReportType::BuildReportGraph(CReportModel& model, CReportGraphData& graph, const GADList& list,
                                           bool firstBranch, bool relative, bool overlays)
{
    graph.SetTitle(CStr(kTextGraphTitle));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    x->linear = 1;
    x->autoMin = 0;
    x->minimum = 0.0;
    if (relative) {
        x->autoMax = 0;
        x->maximum = 1.0;
    } else {
        x->autoMax = 1;
    }
    ApplyHorzGridDefaults(*x);
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    y->linear = 1;
    ApplyVertGridDefaults(*y);
    FixLowerAtZero(*y);
    SetAxisTitles(x, y, !relative);

    // Without overlays only the main data set is drawn; an empty list gives axes but no curves.
    const std::size_t n = overlays ? list.GetCount() : std::min<std::size_t>(1, list.GetCount());
    for (std::size_t i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        if (!set)
            continue;
        for (int second = 0; second < 2; ++second) {
            // The requested branch comes first in each pair: with firstBranch false, desorption is
            // added before adsorption.
            const bool adsorption = second == 0 ? firstBranch : !firstBranch;
            CRSGraphCurveData* curve = AddPlotCurve(graph, model, BranchName(*set, adsorption), 1, 2,
                                                    static_cast<std::uint16_t>(i), 0, false,
                                                    static_cast<std::uint16_t>(second));
            curve->SetDrawType(1);
            // Only the main data set's first branch gets the symbol and draw type 3. Its second
            // branch takes default colour 0 at 0.4 of the saturation, which tells the two apart.
            if (i == 0 && second == 0) {
                curve->SetSymbol(1);
                curve->SetDrawType(3);
            } else if (i == 0) {
                curve->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(0), 0.4f)));
            }
            FillCurveColumns(curve, *set, relative ? kInterRelative : kInterAbsolute, i, 0, adsorption);
        }
    }
}

void CIsothermReportType::FillCurvesPerSample(CReportGraphData& graph, const GADList& list, int kind,
                                              std::size_t count, bool firstBranch) const
{
    for (std::size_t j = 0; j < count; ++j) {
        const GAD* set = list.GetAt(j);
        if (!set)
            continue;
        // Data set j owns curves 2j and 2j + 1, so set 3 fills curves 6 and 7. Pass the same
        // firstBranch as at building, since the curve names are not rewritten here.
        FillCurveColumns(graph.GetCurveAt(2 * j), *set, kind, j, 0, firstBranch);
        FillCurveColumns(graph.GetCurveAt(2 * j + 1), *set, kind, j, 0, !firstBranch);
    }
}

// Changes titles and points only; axis limits and curve styles stay as they were.
void CIsothermReportType::UpdateReportGraph(CReportGraphData& graph, const GADList& list, int kind,
                                            std::size_t count, bool firstBranch) const
{
    SetAxisTitles(graph.FindAxis(1), graph.FindAxis(2), kind == kInterAbsolute);
    FillCurvesPerSample(graph, list, kind, count, firstBranch);
}

// Adds the curves without points; UpdateEditorGraph fills them.
void CIsothermReportType::BuildEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list,
                                           int kind, bool linear)
{
    graph.SetTitle(CStr(kTextGraphTitle));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    SetEditorAxes(x, y, kind, linear);
    // The editor's window takes the graph as built: the quantity axis gets
    // the program's grid settings here, as the pressure axis does above.
    y->linear = 1;
    y->scaleOption = static_cast<std::uint8_t>(y->scaleOption & ~1u);
    ApplyVertGridDefaults(*y);
    FixLowerAtZero(*y);

    const std::size_t used = GetUsedSampleCount(list);
    for (std::size_t i = 0; i < used; ++i) {
        const GAD* set = list.GetAt(i);
        if (!set)
            continue;
        const std::size_t cycles = set->GetCycleCount();
        for (std::size_t j = 1; j <= cycles; ++j) {
            CStr a = BranchName(*set, true);
            CStr d = BranchName(*set, false);
            // The number is added only where it is needed: three cycles give names ending in " -
            // 1" to " - 3" on both branches, a single cycle gets no suffix.
            if (cycles > 1) {
                const CStr suffix = (CFormat(u" - %d") % j).Str();
                a += suffix;
                d += suffix;
            }
            AddPlotCurve(graph, model, a, 1, 2, static_cast<std::uint16_t>(i), 0, false, 0);
            CRSGraphCurveData* des = AddPlotCurve(graph, model, d, 1, 2, static_cast<std::uint16_t>(i), 0, false, 1);
            if (i == 0)
                des->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(0), 0.4f)));
        }
    }
}

void CIsothermReportType::FillCurvesPerCycle(CReportGraphData& graph, const GADList& list, int kind,
                                             std::size_t count) const
{
    // Runs on across data sets because their cycle counts can differ: a first set with 2 cycles
    // takes curves 0 to 3, and a second with 1 cycle takes 4 and 5. A null set takes no positions,
    // just as BuildEditorGraph adds no curves for it.
    std::size_t next = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const GAD* set = list.GetAt(j);
        if (!set)
            continue;
        for (std::size_t k = 0; k < set->GetCycleCount(); ++k) {
            FillCurveColumns(graph.GetCurveAt(next++), *set, kind, j, k, true);
            FillCurveColumns(graph.GetCurveAt(next++), *set, kind, j, k, false);
        }
    }
}

// The list must have the same used samples and cycle counts as when the graph was built, or points
// land in another curve's position.
void CIsothermReportType::UpdateEditorGraph(CReportGraphData& graph, const GADList& list, int kind,
                                            bool linear) const
{
    SetEditorAxes(graph.FindAxis(1), graph.FindAxis(2), kind, linear);
    FillCurvesPerCycle(graph, list, kind, GetUsedSampleCount(list));
}
