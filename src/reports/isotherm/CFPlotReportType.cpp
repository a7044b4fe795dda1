/*
 * Divides the quantity adsorbed by a sample by that of a reference isotherm at the same relative
 * pressure, and reports the ratio as a table and a plot. CalcReferenceQuantities does the matching
 * and leaves its result in two parallel member lists that hold one data set at a time.
 * DoInitReport runs it over the data sets to find those that fail. DoReport then runs it again for
 * the first data set, just before the table or plot is built from the lists, and the plot refills
 * them for each overlay it draws.
 */
#include "reports/isotherm/CFPlotReportType.h"

#include <algorithm>
#include <cmath>

#include "calc/CPointInterpolator.h"
#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"
#include "reports/isotherm/TPlotFamilyParts.h"

using namespace surfacearea;

CFPlotReportType::CFPlotReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, kRow.availabilitySwitch)
{
    CFPlotReportType::SetDefaults();
}

// ---------------------------------------------------------------- options

namespace {

// A single point at the origin keeps the list from being empty, so defaults pass the
// empty-reference check in CalcReferenceQuantities. The range it spans is 0 to 0, which no sample
// point above zero pressure falls into.
void FPlotReferenceDefaults(std::vector<CKVPoint>& points)
{
    points.assign(1, CKVPoint{0.0, 0.0});
}

} // namespace

// The order here is the order in which ReadBody takes the fields from the stream, so entries
// cannot be rearranged without breaking stored records. The pressure range has to stay last: for
// records before version 3 ReadBody reads it separately, after all the others.
std::span<const TOptionField<CFPlotReportType>> CFPlotReportType::Fields()
{
    using T = CFPlotReportType;
    using K = EOptionKind;
    static const TOptionField<T> fields[] = {
        {.kind = K::kPointList, .at = &FieldAt<T, &T::m_reference>, .pointDefaults = &FPlotReferenceDefaults},
        {.kind = K::kRecord, .at = &FieldAt<T, &T::m_referenceFile>},
        {.kind = K::kText, .at = &FieldAt<T, &T::m_referenceText>, .since = 2},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_items, 0>, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_items, 1>, .value = 1},
        {.kind = K::kPlot, .at = &FieldAt<T, &T::m_plot>},
        {.kind = K::kRecord, .at = &PressureRangeAt<T>, .since = 3},
    };
    return fields;
}

bool CFPlotReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    bool ok = ReadDeclaredFields(is, 0, Fields().size(), v);
    // A version 1 record has no reference text of its own, so the path of the reference file just
    // read stands in for it. This must follow the field read, which fills m_referenceFile.
    if (v < 2)
        m_referenceText = m_referenceFile.GetFullPath();
    // Older records keep the range as two numbers at the end instead of a range record. The read
    // stands first in the condition, so it is made even when an earlier field failed.
    if (v < 3)
        ok = ReadRangeAsTwoNumbers(is, GetPressureRange()) && ok;
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- calculation

unsigned CFPlotReportType::CalcReferenceQuantities(const GAD& set, const std::vector<CKVPoint>& reference)
{
    // Both lists are emptied before any check, so a failing call cannot leave the points of the
    // data set before it. The return value is 0 or the id of the error text, which DoInitReport
    // passes to AddErrorId.
    m_samplePoints.clear();
    m_referenceAtSample.clear();
    // The path tested is the member's, not one belonging to the reference argument. A caller that
    // passes another sample's reference has to put that sample's file in m_referenceFile first, as
    // AddPlot does.
    if (m_referenceFile.GetFullPath().IsEmpty())
        return 7346;
    set.CollectReportPointsFor(m_samplePoints, SReportPoint::kRelative, *this);
    if (m_samplePoints.empty())
        return 7347;
    if (reference.empty())
        return 7345;
    CPointInterpolator interpolator;
    interpolator.Build(reference, reference.size(), 0, 0, false, false, 2500);
    double xmax = 0.0;
    for (const CKVPoint& r : reference)
        xmax = std::max(xmax, r.x);
    // The lower limit is the x of the first reference point, while the upper one is searched for,
    // so the reference must begin with its lowest pressure.
    const double xmin = reference.front().x;
    std::vector<CKVPoint> kept;
    // Sample points outside the reference's range are dropped rather than extrapolated. With a
    // reference from 0.05 to 0.9, a point at 0.02 is left out and one at 0.9 is kept. Both lists
    // grow together, so index i means the same pressure in each.
    for (const CKVPoint& p : m_samplePoints) {
        if (p.x >= xmin && p.x <= xmax) {
            kept.push_back(p);
            m_referenceAtSample.push_back(CKVPoint{p.x, interpolator.Evaluate(p.x)});
        }
    }
    m_samplePoints = std::move(kept);
    return m_referenceAtSample.empty() ? 7344 : 0;
}

bool CFPlotReportType::DoInitReport(GADList& list, unsigned n)
{
    // Without data sets, or with a count outside 1 to 65535, the no-data error is recorded and
    // m_notGenerated keeps its earlier value.
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    m_notGenerated = false;
    const unsigned count = std::min<unsigned>(n, static_cast<unsigned>(list.GetCount()));
    for (unsigned pos = 0; pos < count; ++pos) {
        const GAD& set = *list.GetAt(pos);
        NoteDataSet(pos, &set);
        const unsigned e = CalcReferenceQuantities(set, m_reference);
        if (e != 0) {
            AddErrorId(static_cast<int>(e));
            m_notGenerated = true;
            // A failure of the first data set ends the calculation, since the table and the first
            // curve are made from it. A later one only sets m_notGenerated, which adds the error
            // item, and the loop goes on.
            if (pos == 0)
                return false;
            continue;
        }
        NoteDataSetCalculated();
    }
    return true;
}

// ---------------------------------------------------------------- output

CShownReportItems CFPlotReportType::ShownItems() const
{
    // The order is error item, table, plot. DoReport decodes its index by the same order, so the
    // two must change together.
    return {m_notGenerated, m_items[0] != 0, m_items[1] != 0};
}

unsigned CFPlotReportType::GetItemCount() const
{
    return ShownItems().Count();
}

CStr CFPlotReportType::GetItemName(unsigned k) const
{
    return ShownItems().ItemName(k, CStr(7321), {3070, 3071, 3072});
}

CReportDataItemBase* CFPlotReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                GADList& list, CReportDataItemBase* previous)
{
    if (m_notGenerated && k == 0)
        return DoError(report, model, previous);
    // Removes the error item from the count. With errors and both items shown, k = 2 gives item 1,
    // the plot; with the table switched off and no errors, k = 0 is already the plot.
    const unsigned item = m_notGenerated ? k - 1 : k;
    if (list.GetCount() == 0) {
        AddNoDataError();
        return previous;
    }
    // The lists may still hold a later data set from DoInitReport or an overlay from an earlier
    // plot, so the first data set is calculated again for each item.
    CalcReferenceQuantities(*list.GetAt(0), m_reference);
    if (m_items[0] && item == 0)
        return AddTable(report, model, previous);
    return AddPlot(report, model, list, previous);
}

CReportDataItemBase* CFPlotReportType::AddTable(CReportTypeData& report, CReportModel& model,
                                                CReportDataItemBase* previous) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportOptionsTable head(&report, &prev, CStr(7323), 75, 775, model);
    if (previous)
        head.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    head.AddRow(7348u, m_referenceFile.GetFullPath());
    CReportTableData* last = head.GetTable();
    CReportStdTable table(&report, &last, CStr(u" "), 4, 75, 775, model);
    const DPressureRel rel;
    const DVolumeAds quantity;
    table.SetColumnTitle(0, TitleWithUnit(7330, rel));
    table.SetColumnTitle(1, TitleWithUnit(7331, quantity));
    table.SetColumnTitle(2, TitleWithUnit(7340, quantity));
    table.SetColumnTitle(3, CStr(7341));
    // Column 0 takes the pressure format, columns 1 and 2 the quantity format, and the ratio in
    // column 3 four fixed digits.
    for (std::uint16_t i = 0; i < 4; ++i)
        if (STableColumnInfo* info = table.GetColumnInfo(i)) {
            if (i == 0)
                SetColumnNumberFormat(*info, rel.GetFormatter().GetDisplayFormat());
            else if (i < 3)
                SetColumnNumberFormat(*info, quantity.GetFormatter().GetDisplayFormat());
            else
                SetColumnNumberFormat(*info, FixedDigitsFormatter(4).GetDisplayFormat());
            info->flags = static_cast<std::uint8_t>((info->flags & ~2u) | 4u);
        }
    for (std::size_t i = 0; i < m_samplePoints.size(); ++i) {
        const double q = m_samplePoints[i].y;
        const double r = m_referenceAtSample[i].y;
        table.AddNumber(0, rel.GetFormatter().ToDisplay(m_samplePoints[i].x));
        table.AddNumber(1, quantity.GetFormatter().ToDisplay(q));
        table.AddNumber(2, quantity.GetFormatter().ToDisplay(r));
        // The ratio uses the stored values, not the displayed ones, so it does not depend on the
        // chosen unit: 30 over 40 gives 0.75. A zero reference gives NaN, which keeps the row and
        // its other three columns.
        table.AddNumber(3, DVolumeAds(r) != 0.0 ? q / r : NAN);
    }
    return table.GetTable();
}

CReportDataItemBase* CFPlotReportType::AddPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                               CReportDataItemBase* previous)
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, 650});
    PlaceBelow(*graph, previous);
    graph->SetTitle(CStr(7324));
    graph->SetLegendStyle(2);
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, TitleWithUnit(7325, DPressureRel()));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(7326));
    if (m_plot.xAuto) {
        ZeroBasedAxis(*x);
    } else {
        FixedAxis(*x, m_plot.minimum.x, m_plot.maximum.x, true);
        // A range whose minimum is not below its maximum was entered from
        // the right: equal ends are drawn reversed as well.
        if (!(m_plot.minimum.x < m_plot.maximum.x))
            x->scaleOption |= 1;
    }
    if (m_plot.yAuto)
        ZeroBasedAxis(*y);
    else
        FixedAxis(*y, m_plot.minimum.y, m_plot.maximum.y, false);

    auto name = [](const GAD& set, const CFileSpec& file) {
        return (CFormat(u"%s : %s  = %s") % set.FormatLabel() % CStr(7348) % file.GetFileName()).Str();
    };
    // Relies on the lists DoReport has just filled for data set 0. It must come before the overlay
    // loop, which overwrites them.
    AddRatioCurve(model, *graph, 0)->title = name(*list.GetAt(0), m_referenceFile);
    if (m_plot.overlays) {
        for (unsigned i = 1; i < list.GetCount(); ++i) {
            const GAD& set = *list.GetAt(i);
            // Each overlay is compared with the reference of its own sample's options.
            const auto* own = dynamic_cast<const CFPlotReportType*>(set.FindReportType(GetReportId()));
            if (!own)
                continue;
            const CFileSpec ownFile = own->m_referenceFile;
            const std::vector<CKVPoint> ownReference = own->m_reference;
            // The overlay's file stands in for the member only during the call, because the path
            // check reads the member. Restoring it right after keeps the options unchanged for the
            // table and the listing.
            const CFileSpec keep = m_referenceFile;
            m_referenceFile = ownFile;
            const unsigned e = CalcReferenceQuantities(set, ownReference);
            m_referenceFile = keep;
            // A failed call can leave sample points without matching reference values. Clearing
            // both lists gives the overlay an empty curve that still carries its title.
            if (e != 0) {
                m_samplePoints.clear();
                m_referenceAtSample.clear();
            }
            AddRatioCurve(model, *graph, i)->title = name(set, ownFile);
        }
    }
    FloatZeroBasedAxesAwayFromData(*graph);
    return graph;
}

CRSGraphCurveData* CFPlotReportType::AddRatioCurve(CReportModel& model, CReportGraphData& graph,
                                                   unsigned index) const
{
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    x->SetName(CStr(7325));
    y->SetName(CStr(7326));
    for (std::size_t i = 0; i < m_samplePoints.size(); ++i) {
        const double r = m_referenceAtSample[i].y;
        // Points with a zero reference are left out of the curve, whereas the table shows them as
        // rows without a ratio. Skipping before either append keeps the x and y columns the same
        // length.
        if (r == 0.0)
            continue;
        x->AppendValue(m_samplePoints[i].x);
        y->AppendValue(m_samplePoints[i].y / r);
    }
    CRSGraphCurveData* curve =
        graph.AddCurve((FormatFromResource(7349) % static_cast<int>(index)).Str(), x, 1, y, 2);
    curve->SetDrawType(3);
    // Colour and symbol follow the data set's position in the list, so an overlay that is passed
    // over does not shift those of the ones after it.
    curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(index)));
    curve->SetLineStyle(0);
    curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(index)));
    curve->Show();
    return curve;
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CFPlotReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    table.AddRow(7348u, m_referenceFile.GetFullPath());
    table.AddYesNoRow(7323u, m_items[0] != 0);
    table.AddYesNoRow(7324u, m_items[1] != 0);
    // Plot settings are listed only when the plot is shown, and an axis range only when that axis
    // is not automatic.
    if (m_items[1]) {
        table.AddYesNoRow(6380u, m_plot.overlays != 0);
        table.AddYesNoRow(6376u, m_plot.xAuto != 0);
        if (!m_plot.xAuto)
            AddRangeRow(table, CStr(6381), DPressureRel(m_plot.minimum.x), DPressureRel(m_plot.maximum.x), nullptr);
        table.AddYesNoRow(6377u, m_plot.yAuto != 0);
        if (!m_plot.yAuto) {
            // The y axis is a ratio, so its limits are plain numbers with four digits, while the x
            // limits go through the relative pressure type.
            const TFormatter<double>& plain = FixedDigitsFormatter(4);
            AddRangeRow(table, CStr(6382), TFormattedNumeric<double>(plain, m_plot.minimum.y),
                        TFormattedNumeric<double>(plain, m_plot.maximum.y), u"");
        }
    }
    return table.GetTable();
}
