/*
 * Derives a micropore distribution from adsorption points and shows it as a table and up to four
 * plots. DoInitReport runs first: it gathers a point set per data set, turns pressures into film
 * thicknesses with the chosen thickness curve, and builds an interval table from the slope drops
 * along the upper envelope of that plot. The table, plot and column code then only reads those
 * interval tables, converting to the user's units as it prints. A failure sets m_notGenerated,
 * which puts an error item ahead of the others. Fields() describes the stored options once, for
 * reading, defaults and member registration alike.
 */
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/UnitSymbols.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/CPointInterpolator.h"
#include "calc/CThicknessFunction.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/poresize/COldMPReportConverter.h"
#include "reports/poresize/ImportedPoreCurves.h"
#include "reports/poresize/PlotRecordListing.h"
#include "datafiles/CExportOptions.h"
#include "foundation/UnitCategories.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPressureRange.h"

namespace {

using poresym::AreaPerWidthToDisplay;
using poresym::AreaPerWidthUnit;
using poresym::LengthExtraDigits;
using poresym::LengthToDisplay;
using poresym::LengthUnit;
using poresym::VolumePerWidthToDisplay;
using poresym::VolumePerWidthUnit;

// Variant of a title kind: 2 -> 1, 3 -> 2, 4 -> 3, others 0.
unsigned TitleKindToVariant(unsigned t) { return t >= 2 && t <= 4 ? t - 1 : 0; }

// The quantity a plot kind draws (2 to 5: cumulative volume, volume
// distribution, cumulative area, area distribution).
EPoreSizeQuantity MPPlotQuantity(std::uint32_t kind)
{
    // Cumulative volume is the fallback, so kind 2 and any value without a case of its own share
    // it. PlotKindToTitleKind and PlotValueToDisplay fall back the same way, which keeps title,
    // unit and curve in agreement.
    switch (kind) {
    case eMPVolumeDistribution: return EPoreSizeQuantity::kVolumeDistribution;
    case eMPCumulativeArea: return EPoreSizeQuantity::kArea;
    case eMPAreaDistribution: return EPoreSizeQuantity::kAreaDistribution;
    default: return EPoreSizeQuantity::kVolume;
    }
}

// Takes a variant from TitleKindToVariant, not a plot kind. Kind 5, for example, becomes title
// kind 4, then variant 3, the area distribution. The distribution titles carry a unit that follows
// the user's length unit; the cumulative ones use a fixed unit text.
CStr AxisTitle(unsigned variant)
{
    switch (variant) {
    case 1: return CStr(FormatFromResource(6017) % VolumePerWidthUnit());
    case 2: return CStr(FormatFromResource(6020) % CStr(1861));
    case 3: return CStr(FormatFromResource(6020) % AreaPerWidthUnit());
    default: return CStr(FormatFromResource(6017) % CStr(1860));
    }
}

// A plotted quantity of a plot kind as shown: distributions per width in
// the user's length unit, the cumulative quantities as they are.
double PlotValueToDisplay(std::uint32_t kind, double value)
{
    // Also handed to ApplyStoredAxisRanges as the converter for the y limits, so a curve and its
    // stored axis range must go through this same function to stay on one scale.
    switch (kind) {
    case eMPVolumeDistribution: return VolumePerWidthToDisplay(value);
    case eMPAreaDistribution: return AreaPerWidthToDisplay(value);
    default: return value;
    }
}

// The area of an interval: how much the slope drops across it. Along a
// straight stretch of the envelope the two slopes agree up to the rounding
// of the interpolation (a difference of 1e-12 of the slope was printed as
// an area of -4.7 x 10^-15): a drop within a billionth of the slope is none.
double SlopeDrop(double before, double after)
{
    // The tolerance is relative to the larger slope. Slopes of 500 and 420 give 80, while 500
    // against a value 1e-10 lower gives 0, since the limit there is 5e-7. Two zero slopes also
    // give 0, because the comparison includes equality.
    constexpr double kSlopePrecision = 1e-9;
    const double drop = before - after;
    return std::fabs(drop) <= kSlopePrecision * std::max(std::fabs(before), std::fabs(after)) ? 0.0 : drop;
}

// A table column's value as shown: radii in the user's length unit,
// distributions per that unit.
double ColumnValueToDisplay(unsigned choice, double value)
{
    // Interval tables and filled columns stay in internal units; this is applied as a cell is
    // written. Areas and volumes pass through unchanged because they hold no length unit the user
    // can choose.
    switch (choice) {
    case eMPColVolumeDistribution: return VolumePerWidthToDisplay(value);
    case eMPColAreaDistribution: return AreaPerWidthToDisplay(value);
    case eMPColRadiusInterval:
    case eMPColMeanRadius: return LengthToDisplay(value);
    default: return value;
    }
}

} // namespace

CMPMethodReportType::CMPMethodReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kRow.availabilitySwitch, kError)
{
    // Named with its class because virtual dispatch does not reach a derived class during
    // construction; the qualified call makes plain which version runs.
    CMPMethodReportType::SetDefaults();
}

CMPMethodReportType::~CMPMethodReportType() = default;

// ---------------------------------------------------------------- stored form

namespace {

// Where the plots end: version 2 has six words after them.
constexpr std::size_t kMPFieldsUpToPlots = 14;

} // namespace

// Reads the stored options of any handled version in stream order. Each later read stands to the
// left of "&& ok", so it still runs after an earlier failure and the result only accumulates.
// Field 0, the thickness type, is read by hand and the declared fields follow from index 1.
bool CMPMethodReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    std::uint16_t type = 0;
    bool ok = bin::ReadInto(is, type);
    // A type above 5 is dropped and thicknessType keeps the value it had before the read, without
    // making the read fail.
    if (ok && type <= 5)
        thicknessType = type;
    // Fields 1 to 13: two thickness equations, six switches, the columns and four plots. With
    // field 0 that makes the 14 of kMPFieldsUpToPlots, so a field added before the end of the
    // plots must raise that constant.
    ok = ReadDeclaredFields(is, 1, kMPFieldsUpToPlots, v) && ok;
    // A kind outside 2 to 6 falls back to the plot's own default, so plot 0 gets 2 and plot 3 gets
    // 5. This has to come before the version 2 words, which may replace the kind again.
    for (unsigned i = 0; i < 4; ++i)
        if (plotSettings[i].kind < 2 || plotSettings[i].kind > 6)
            plotSettings[i].kind = i + 2;
    // All six words must be consumed even though only the middle four matter, or the pressure
    // range after them would be read from the wrong position.
    if (v == 2) {
        std::uint16_t w[6] = {};
        for (auto& x : w)
            ok = bin::ReadInto(is, x) && ok;
        // These words count quantities from 1 while kinds count from 2: a stored 3 becomes kind 4.
        // Words outside 1 to 4 leave the kind as it stands.
        for (unsigned i = 0; i < 4; ++i)
            if (w[i + 1] >= 1 && w[i + 1] <= 4)
                plotSettings[i].kind = w[i + 1] + 1u;
    }
    // The range from version 2; the first layout takes the default.
    ok = ReadDeclaredFields(is, kMPFieldsUpToPlots, Fields().size(), v) && ok;
    optionfields::SetDefaultsNotHeld(*this, Fields(), kMPFieldsUpToPlots, Fields().size(), v);
    // ShownItems takes only the first five switches. The sixth is passed on to the legacy flags
    // here, once its final value is known.
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kMP, static_cast<std::int16_t>(itemSwitches[5]));
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CMPMethodReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                          const CExportOptions* exportOptions,
                                                          CReportDataItemBase* lastTable)
{
    // Without a report or a context nothing is added, and the caller gets its own last table back
    // so that it can go on placing tables below it.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(report, CStr(5951), 75, 775, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    // The thickness curve supplies its own rows, so this listing needs no knowledge of the
    // equation in use. A heading gets a blank value, a row with text shows that text, and the
    // remaining rows are numbers with their own digit count.
    std::vector<SEquationOptionsRow> rows;
    GetThicknessCurve().AddOptionsRows(rows);
    for (const SEquationOptionsRow& row : rows) {
        if (row.heading)
            table.AddRow(row.label, CStr(u" "));
        else if (!row.valueText.IsEmpty())
            table.AddRow(row.label, row.valueText);
        else
            table.AddNumberRow(row.label, row.digits, row.value, nullptr);
    }
    table.AddBlankRow();
    // Row 0 is the table's switch and rows 1 to 4 are the plots', hence plotSettings[i - 1]. A
    // plot is named by the quantity it draws, so the label changes with its kind.
    for (unsigned i = 0; i < 5; ++i)
        table.AddRow(i == 0 ? CStr(5960) : GetOverlayName(plotSettings[i - 1].kind),
                     itemSwitches[i] ? CStr(1480) : CStr(1481));
    CReportDataItemBase* last = table.GetTable();
    // The column choices are listed only when the table itself is switched on. The first two rows
    // have fixed texts; only columns 2 to 5 are looked up from the stored choice.
    if (itemSwitches[0]) {
        CReportOptionsTable cols(report, CStr(5960), 75, 775, *context);
        cols.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
        cols.AddRow(CStr(6421), CStr(5977));
        cols.AddRow(CStr(6422), CStr(5967));
        for (unsigned p = 2; p < 6; ++p)
            cols.AddRow(CStr(static_cast<int>(6421 + p)), CStr(5970 + columns.GetColumn(p)));
        last = cols.GetTable();
    }
    // Without export options the labels stay off.
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    for (unsigned i = 0; i < 4; ++i) {
        if (!itemSwitches[i + 1])
            continue;
        // The y unit follows the plot's kind, so the stored axis limits are listed in the unit of
        // the quantity they belong to. Each listing becomes the anchor for the next one.
        const MPPlotData& plot = plotSettings[i];
        SPlotRecordListing listing;
        listing.name = GetOverlayName(plot.kind);
        listing.xUnit = CCompositeUnit::FromCategory(units::Length);
        listing.yUnit = PoreSizeQuantityUnit(MPPlotQuantity(plot.kind));
        listing.overlayText = GetOverlayName(plot.overlay);
        listing.showLabels = labels;
        last = AddPlotRecordListing(plot, listing, report, *context, last);
    }
    return last;
}

// ---------------------------------------------------------------- calculation

std::unique_ptr<SMPIntervalTable> CMPMethodReportType::CalcIntervalTable(const SMPPointSet& set)
{
    // The t-plot from the origin; the arrays follow the data, so any number
    // of points fits.
    const std::size_t m = set.points.size();
    // Index 0 is the origin (zero thickness, zero quantity), so measured point i sits at index i
    // and comes from points[i - 1]. The envelope search starts from that origin.
    std::vector<double> d(m + 1, 0.0), q(m + 1, 0.0);
    const Equation& curve = GetThicknessCurve();
    for (std::size_t i = 1; i <= m; ++i) {
        q[i] = set.points[i - 1].y;
        d[i] = curve.GetThickness(set.points[i - 1].x);
    }
    // Upper envelope: from each hull point the later point of largest slope.
    std::vector<CKVPoint> hull;
    std::size_t firstHullPoint = 0;
    std::size_t k = 0;
    // Example with thickness and quantity (3.5, 35), (4, 44), (5, 50): from the origin the slopes
    // are 10, 11 and 10, so the second point is taken and the first skipped; from there the slope
    // to the third is 6. The envelope's slopes are then 11 and 6. The search relies on thickness
    // rising from point to point.
    while (k + 1 <= m) {
        double best = -1.0;
        std::size_t bestIndex = 0;
        for (std::size_t i = k + 1; i <= m; ++i) {
            const double slope = (q[i] - q[k]) / (d[i] - d[k]);
            // The strict comparison keeps the nearest of several points with equal slope, so
            // points along a straight stretch all stay on the envelope.
            if (slope > best) {
                best = slope;
                bestIndex = i;
            }
        }
        // The envelope ends where no later point lies higher. A flat or falling tail would add
        // nothing but zero or negative slopes. Starting best at -1 also ends the search when no
        // slope was accepted, so index 0 is never taken as a hull point.
        if (!(best > 0.0))
            break;
        hull.emplace_back(d[bestIndex], q[bestIndex]);
        // Remembers which measured point the envelope starts at, counted from 1. Anything above 1
        // means that earlier points lay below the line from the origin.
        if (hull.size() == 1)
            firstHullPoint = bestIndex;
        k = bestIndex;
        if (k >= m)
            break;
    }
    // No point rises above the origin, so there is no slope to work with. This return also guards
    // the front() and back() calls that follow.
    if (hull.empty())
        return std::make_unique<SMPIntervalTable>(0);

    const double t1 = hull.front().x;
    const double g = FirstBoundaryAbove(t1);
    const double tL = hull.back().x;
    // The first interval always runs from 0 to the first envelope point. Boundaries on the regular
    // grid begin at g, and when the envelope ends before g that one interval is all there is.
    std::vector<double> r{0.0, t1};
    std::size_t n = 2;
    if (tL >= g) {
        // Counts the boundaries 0, t1 and g plus one for each whole step between t1 and tL. A span
        // of 2.5 steps gives 5.5, cut to 5, so two boundaries follow g.
        const auto b = static_cast<std::size_t>((tL - t1) / kStep + 3.0);
        // Checked before the boundaries are added, so an excessive range stops here with its
        // figures in the error list. DoInitReport adds its own message when it turns the returned
        // table down.
        if (b > kMaxBoundaries) {
            AddError(u"1093-  INTERNAL: MP internal table overrun.");
            AddError(CStr(CFormat(u"      first intvl= %#g, last intvl=%#g") % t1 % tL));
            AddError(CStr(CFormat(u"      (last-first)/%d = %ld entries needed.") % kStep % b));
            m_notGenerated = true;
            return std::make_unique<SMPIntervalTable>(0);
        }
        r.push_back(g);
        for (std::size_t j = 3; j < b; ++j)
            r.push_back(r.back() + kStep);
        n = b;
    }
    auto table = std::make_unique<SMPIntervalTable>(n);
    const std::size_t c = n - 1;
    CPointInterpolator interp;
    interp.Build(hull, hull.size(), 0, 0, false, false, 2500);
    std::vector<double> y(n, 0.0);
    // The origin is not among the hull points given to the interpolator. The ordinates at 0 and t1
    // are therefore set directly, and only boundaries from index 2 on are interpolated.
    y[1] = hull.front().y;
    for (std::size_t j = 2; j < n; ++j)
        y[j] = interp.Evaluate(r[j]);
    std::vector<double> s(c, 0.0);
    for (std::size_t j = 0; j < c; ++j) {
        // The chord slope of the envelope across the interval, scaled to an area. The factor 10000
        // has its counterpart in the 1e-4 of the volume step below; the two must change together.
        s[j] = set.densityFactor * 10000.0 * (y[j + 1] - y[j]) / (r[j + 1] - r[j]);
        // The drop from one interval's slope to the next is the area of the pores that filled in
        // between. Slopes of 500, 420 and 400 give 0, 80 and 20. The first interval has no
        // predecessor and so gets no area.
        table->incrementalArea[j] = j == 0 ? 0.0 : SlopeDrop(s[j - 1], s[j]);
        table->upperRadius[j] = r[j + 1];
        table->meanRadius[j] = (r[j] + r[j + 1]) * 0.5;
    }
    // The slope of the first interval, from the origin to the first envelope point, stands for the
    // whole surface before any pore has filled.
    table->slopeArea = s[0];
    table->firstHullPoint = firstHullPoint;
    // Takes one off because firstHullPoint counts from 1 while the point list starts at 0. A
    // non-empty hull guarantees at least 1 here.
    table->firstHullPressure = set.points[firstHullPoint - 1].x;
    // Starts at 1 since interval 0 holds no pores. The running sums read element 0, which is not
    // written here, so they depend on a new table starting out zeroed.
    for (std::size_t j = 1; j < c; ++j) {
        const double w = table->upperRadius[j] - table->upperRadius[j - 1];
        table->cumulativeArea[j] = table->incrementalArea[j] + table->cumulativeArea[j - 1];
        table->areaDistribution[j] = table->incrementalArea[j] / w;
        // Treats the pores of an interval as having its mean radius: an area of 50 at a mean
        // radius of 4 gives 50 x 1e-4 x 4 = 0.02.
        table->incrementalVolume[j] = table->incrementalArea[j] * 1e-4 * table->meanRadius[j];
        table->cumulativeVolume[j] = table->incrementalVolume[j] + table->cumulativeVolume[j - 1];
        table->volumeDistribution[j] = table->incrementalVolume[j] / w;
    }
    table->totalArea = table->cumulativeArea[c - 1];
    table->totalVolume = table->cumulativeVolume[c - 1];
    table->largestRadius = table->upperRadius[c - 1];
    table->smallestRadius = table->upperRadius[0];
    // The inverse of the volume step, taken over the totals: 0.02 x 10000 / 50 = 4. A table with a
    // single interval has no area, and its average is set to 0 instead of dividing by it.
    table->averageRadius = table->totalArea != 0.0 ? table->totalVolume * 10000.0 / table->totalArea : 0.0;
    table->valid = true;
    return table;
}

// Gathers the points of the first n data sets and marks those with fewer than two as failed. Only
// a failure of set 0, the main one, stops the report; a failed overlay set leaves the others to go
// on.
bool CMPMethodReportType::CollectPointSets(const GADList& list, unsigned n)
{
    for (unsigned b = 0; b < n; ++b) {
        const GAD* set = list.GetAt(b);
        NoteDataSet(b, set);
        auto points = std::make_unique<SMPPointSet>();
        points->densityFactor = set->GetDensityConversionFactor();
        set->CollectReportPointsFor(points->points, SReportPoint::kRelative, *this);
        points->hasPoints = points->points.size() >= 2;
        // Stored before the test, so a failed set still has its point set and density factor on
        // record.
        m_sets[b] = std::move(points);
        if (m_sets[b]->hasPoints) {
            NoteDataSetCalculated();
            // A table from an earlier run must not outlive the points it was made from;
            // DoInitReport builds the new one.
            m_tables[b].reset();
        } else {
            m_failed[b] = true;
            m_notGenerated = true;
            AddErrorId(5966);
            if (b == 0)
                return false;
        }
    }
    return true;
}

// Collects all point sets first and calculates afterwards, so a main set without enough points
// ends the report before any interval table is built. Once calculating has begun, a failed set is
// only marked and the function still returns true.
bool CMPMethodReportType::DoInitReport(GADList& list, unsigned n)
{
    if (!BeginDataSets(list, n))
        return false;
    // Cleared before collecting, because CollectPointSets may already set it and ShownItems reads
    // it to decide on the error item.
    m_notGenerated = false;
    if (!CollectPointSets(list, n))
        return false;
    for (unsigned i = 0; i < n; ++i) {
        if (m_failed[i])
            continue;
        m_tables[i] = CalcIntervalTable(*m_sets[i]);
        // A usable table needs at least two entries. A set turned down here is marked as failed,
        // so a plot that overlays it leaves its curve empty.
        if (!m_tables[i] || m_tables[i]->entryCount < 2) {
            AddErrorId(5966);
            m_failed[i] = true;
            m_notGenerated = true;
        }
    }
    EndDataSets();
    return true;
}

bool CMPMethodReportType::WantsOverlaySamples() const
{
    // A plot that is switched off does not count, even when its stored overlay asks for samples.
    // Switch 0 belongs to the table, hence the offset of one.
    for (unsigned i = 0; i < 4; ++i)
        if (itemSwitches[i + 1] && plotSettings[i].overlay == eMPOverlaySamples)
            return true;
    return false;
}

void CMPMethodReportType::NotifySelected(bool selected)
{
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kMP, selected ? 1 : 0);
}

// ---------------------------------------------------------------- items

// The error item first, then the table and the four plots (the sixth
// switch is not an item).
CShownReportItems CMPMethodReportType::ShownItems() const
{
    return CShownReportItems{m_notGenerated}.AddEach(itemSwitches, 5);
}

unsigned CMPMethodReportType::GetItemCount() const
{
    return ShownItems().Count();
}

unsigned CMPMethodReportType::GetItemKind(unsigned k) const
{
    return ShownItems().FindAfterError(k, kError);
}

// Title kinds 1 to 4 are the four quantities, so plot kind 5 gives 4. Kind 2 and anything outside
// 3 to 5 give 1, the cumulative volume.
unsigned CMPMethodReportType::PlotKindToTitleKind(std::uint32_t kind)
{
    return kind >= 3 && kind <= 5 ? kind - 1 : 1;
}

CStr CMPMethodReportType::GetItemTitle(unsigned titleKind) const
{
    // Index 0 is the table, 1 to 4 the plotted quantities and 5 the error item. A larger value is
    // capped at 5 so the lookup stays inside the array.
    static constexpr int kTitles[6] = {5960, 5961, 5962, 5963, 5964, 3070};
    return CStr(CFormat(u"%s %s") % CStr(5951) % CStr(kTitles[std::min(titleKind, 5u)]));
}

CStr CMPMethodReportType::GetItemName(unsigned k) const
{
    // Works on titles, not item kinds, since two plots may be set to the same quantity and would
    // otherwise share a name.
    auto titleKind = [this](unsigned item) {
        const unsigned kind = GetItemKind(item);
        if (kind == kError)
            return 5u;
        return kind == kTabular ? 0u : PlotKindToTitleKind(plotSettings[kind - 1].kind);
    };
    const unsigned t = titleKind(k);
    // Counts the earlier items with the same title. The first keeps the plain title and the second
    // gets " 2" after it, so a name depends on which items are shown before it.
    unsigned same = 0;
    for (unsigned j = 0; j < k; ++j)
        same += titleKind(j) == t ? 1 : 0;
    const CStr title = GetItemTitle(t);
    return same == 0 ? title : CStr(CFormat(u"%s %u") % title % (same + 1));
}

// Serves plot kinds as well as overlays, because quantities 2 to 5 have the same numbers in both.
CStr CMPMethodReportType::GetOverlayName(unsigned value)
{
    if (value <= 6)
        return CStr(static_cast<int>(5980 + value));
    return CStr(u"(Internal Error in MP::GetOverlayName)");
}

CReportDataItemBase* CMPMethodReportType::DoItem(unsigned kind, CReportModel& model, CReportTypeData& report,
                                                 GADList& list, CReportDataItemBase* previous)
{
    if (kind == kTabular)
        return DoTabular(model, report, previous);
    // Item kinds 1 to 4 are the plots, and plotSettings counts from 0.
    return DoPlot(kind - 1, model, report, list, previous);
}

// Copies one column of data set n in internal units. Without an interval table it succeeds only
// for the choices that show nothing; that false is what makes DoTabular print its internal error.
bool CMPMethodReportType::FillColumn(CNumVector<double>& values, unsigned choice, unsigned n) const
{
    values.Clear();
    const SMPIntervalTable* t = GetIntervalTable(n);
    if (!t)
        return choice == eMPColNone || choice == eMPColNoColumn;
    const std::size_t c = t->intervalCount;
    const std::vector<double>* source = nullptr;
    switch (choice) {
    case eMPColNone:
    case eMPColNoColumn: return true;
    case eMPColIncrementalVolume: source = &t->incrementalVolume; break;
    case eMPColCumulativeVolume: source = &t->cumulativeVolume; break;
    case eMPColVolumeDistribution: source = &t->volumeDistribution; break;
    case eMPColIncrementalArea: source = &t->incrementalArea; break;
    case eMPColCumulativeArea: source = &t->cumulativeArea; break;
    case eMPColAreaDistribution: source = &t->areaDistribution; break;
    case eMPColRadiusInterval:
        // The one column with an extra value: it holds boundaries, not intervals. Upper radii 3.5,
        // 4.0 and 4.5 are stored as 0, 3.5, 4.0, 4.5, and row j later prints values j and j + 1 as
        // its range.
        values.Append(0.0);
        for (std::size_t j = 0; j < c; ++j)
            values.Append(t->upperRadius[j]);
        return true;
    case eMPColMeanRadius: source = &t->meanRadius; break;
    default: return true; // an unknown stored choice shows nothing
    }
    for (std::size_t j = 0; j < c; ++j)
        values.Append((*source)[j]);
    return true;
}

CReportDataItemBase* CMPMethodReportType::DoTabular(CReportModel& model, CReportTypeData& report,
                                                    CReportDataItemBase* previous)
{
    CReportOptionsTable head(&report, CStr(5960), 75, 775, model);
    if (previous)
        head.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    head.SetNarrowLabels(true);
    head.SetRightAlignedValues(true);
    head.AddRow(CStr(), thicknessType == 0 ? halseyCurve.GetFormulaText()
                        : thicknessType == 1 ? harkinsJuraCurve.GetFormulaText()
                                             : CStr());
    const SMPIntervalTable* t = GetIntervalTable(0);
    const std::size_t c0 = t ? t->intervalCount : 0;
    // A single interval has no slope drop and so no distribution. The heading table is returned
    // with a note, which still gives the next item something to be placed below.
    if (c0 <= 1) {
        head.AddRow(CStr(), CStr(5966));
        return head.GetTable();
    }
    bool ok = true;
    // Runs through all six columns even after one fails, because FillColumn stands to the left of
    // "&& ok". Every column is then cleared or refilled, and none keeps values from an earlier
    // run.
    for (unsigned i = 0; i < 6; ++i)
        ok = FillColumn(columns.Values(i), static_cast<unsigned>(columns.GetColumn(i)), 0) && ok;
    if (!ok) {
        head.AddRow(CStr(), CStr(u"1080-  Internal: Cannot generate one or more columns for M-P."));
        return head.GetTable();
    }
    CReportOptionsTable values(&report, CStr(), 75, 775, model);
    values.HideTitle();
    values.GetTable()->PlaceBelow(head.GetTable(), CReportStdTable::kGap);
    values.AddNumberRow(6002u, 4, t->slopeArea, u"m\u00b2/g");
    // A t-plot that is not concave from its first point has no micropore
    // shape: the method's numbers then measure mesopore filling. Said where
    // they are read.
    if (t->StartsPastFirstPoint()) {
        values.AddRow(CStr(u" "), (FormatFromResource(44507) % DPressureRel().GetUnitsText() %
                                   MeasuredLabelText(DPressureRel(t->firstHullPressure)))
                                      .Str());
        values.AddRow(CStr(u" "), CStr(44508));
    }
    values.AddNumberRow(6001u, 7, m_sets[0] ? m_sets[0]->densityFactor : 0.0, nullptr);

    // Holds the positions of the columns in use, not their choices, so the table closes up over
    // empty ones. Table column j shows stored column chosen[j].
    std::vector<unsigned> chosen;
    for (unsigned i = 0; i < 6; ++i)
        if (columns.GetColumn(i) != 0)
            chosen.push_back(i);
    // The columns share the page's table band, as every other table: a
    // table a quarter inch wider on either side stood past the page header
    // and past the report window's page on a 1024-pixel screen.
    CReportStdTable table(&report, CStr(), static_cast<std::uint16_t>(chosen.size()), 75, 775, model);
    table.GetTable()->PlaceBelow(values.GetTable(), CReportStdTable::kGap);
    // A distribution's heading ("dV/dr Pore Volume (cm³/g·nm)") has the
    // longest word: it takes 150, the others share the rest of the frame.
    const auto isDistribution = [](unsigned choice) {
        return choice == eMPColVolumeDistribution || choice == eMPColAreaDistribution;
    };
    const auto distributions = static_cast<std::int32_t>(std::count_if(chosen.begin(), chosen.end(), [&](unsigned i) {
        return isDistribution(static_cast<unsigned>(columns.GetColumn(i)));
    }));
    const auto others = static_cast<std::int32_t>(chosen.size()) - distributions;
    // The frame is 700 wide. Six columns with two distributions leave (700 - 300) / 4 = 100 for
    // each of the others. With nothing but distributions there is nobody to share, and the test
    // avoids dividing by zero.
    const std::int32_t sharedWidth = others > 0 ? (775 - 75 - 150 * distributions) / others : 0;
    // Radii in the user's length unit, with a decimal more in a larger unit.
    const CStr length = LengthUnit();
    const int extra = LengthExtraDigits();
    // With no extra digit this is "%0.3f - %7.3f"; one extra gives "%0.4f - %8.4f". The upper
    // bound's fixed width keeps the ranges aligned.
    const std::string rangeFormat = "%0." + std::to_string(3 + extra) + "f - %" + std::to_string(7 + extra) + "." +
                                    std::to_string(3 + extra) + "f";
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const auto col = static_cast<std::uint16_t>(j);
        const auto ch = static_cast<unsigned>(columns.GetColumn(chosen[j]));
        CStr title;
        switch (ch) {
        case 1: title = CStr(FormatFromResource(6004) % CStr(1860)); break;
        case 2: title = CStr(FormatFromResource(6005) % CStr(1860)); break;
        case 3: title = CStr(FormatFromResource(6010) % length); break;
        case 4: title = CStr(FormatFromResource(6011) % CStr(1861)); break;
        case 5: title = CStr(FormatFromResource(6012) % CStr(1861)); break;
        case 6: title = CStr(FormatFromResource(6013) % length); break;
        case 8: title = CStr(FormatFromResource(6014) % length); break;
        case 9: title = CStr(FormatFromResource(6015) % length); break;
        default: break;
        }
        table.SetColumnTitle(col, title);
        if (STableColumnInfo* info = table.GetColumnInfo(col)) {
            // Keeps a column that is already wider than its share; the width is only ever raised
            // here.
            info->flags = static_cast<std::uint8_t>((info->flags & ~2u) | 4u);
            // The frame's width shared by the columns: in the default inch a
            // heading's first word was cut.
            info->columnWidth = std::max<std::int32_t>(info->columnWidth, isDistribution(ch) ? 150 : sharedWidth);
            // As the other pore tables print theirs: volumes in six fixed
            // decimals, areas in three, radii as their intervals, and the
            // distributions in exponent form, but for a zero, which reads
            // as one in the column's decimals.
            switch (ch) {
            case eMPColIncrementalVolume:
            case eMPColCumulativeVolume:
                info->notation = STableColumnInfo::kFixed;
                info->digits = 6;
                break;
            case eMPColIncrementalArea:
            case eMPColCumulativeArea:
                info->notation = STableColumnInfo::kFixed;
                info->digits = 3;
                break;
            case eMPColVolumeDistribution:
            case eMPColAreaDistribution: info->SetAutoNotation(4, 0.0, -1.0, 4); break;
            case eMPColMeanRadius:
                info->notation = STableColumnInfo::kFixed;
                info->digits = 3 + extra;
                break;
            default: break;
            }
        }
        const CNumVector<double>& v = columns.Values(chosen[j]);
        for (std::size_t row = 0; row < c0; ++row) {
            if (ch == eMPColRadiusInterval) {
                // Needs the value after this row for the upper bound, which the extra boundary
                // from FillColumn provides for the last row too.
                if (row + 1 < v.GetSize())
                    table.AddCell(col,
                                  CStr(CFormat(rangeFormat) % LengthToDisplay(v[row]) % LengthToDisplay(v[row + 1])));
            } else if (row < v.GetSize()) {
                table.AddNumber(col, ColumnValueToDisplay(ch, v[row]));
            }
        }
    }
    return table.GetTable();
}

// Adds the curve of data set n. The index numbers the curve for its label and style and need not
// equal n: a second quantity of the main set is drawn with index 1 and n 0.
CRSGraphCurveData* CMPMethodReportType::AddIntervalCurve(CReportModel& model, CReportGraphData& graph,
                                                         const MPPlotData& record, unsigned index, unsigned n,
                                                         std::uint32_t xAxis, std::uint32_t yAxis) const
{
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    const SMPIntervalTable* t = GetIntervalTable(n);
    // With n 0 the index may name a different data set, so its failure must not be asked about. A
    // failed overlay set still gets its curve, only without points.
    if (t && (n == 0 || !HasFailed(index))) {
        const std::vector<double>* values = &t->cumulativeVolume;
        switch (record.kind) {
        case eMPVolumeDistribution: values = &t->volumeDistribution; break;
        case eMPCumulativeArea: values = &t->cumulativeArea; break;
        case eMPAreaDistribution: values = &t->areaDistribution; break;
        default: break;
        }
        for (std::size_t e = 0; e < t->intervalCount; ++e) {
            // Each value is plotted at the upper end of its interval, where the cumulative
            // quantities have taken in the whole interval.
            x->AppendValue(LengthToDisplay(t->upperRadius[e]));
            y->AppendValue(PlotValueToDisplay(record.kind, (*values)[e]));
        }
    }
    return AddDataSetCurve(graph, CStr(FormatFromResource(5954) % index), x, xAxis, y, yAxis, record, index);
}

CReportDataItemBase* CMPMethodReportType::DoPlot(unsigned plot, CReportModel& model, CReportTypeData& report,
                                                 GADList& list, CReportDataItemBase* previous)
{
    const MPPlotData& p = plotSettings[plot];
    const SMPIntervalTable* t0 = GetIntervalTable(0);
    // A single interval would draw just one point without any pore area, so a note takes the
    // graph's place.
    if (!t0 || t0->intervalCount < 2)
        return AddNoPointsNote(report, previous, 5966, 25, 6);
    const unsigned t = PlotKindToTitleKind(p.kind);
    CReportGraphData* graph = AddPlotGraph(report, previous, 650, GetItemTitle(t));
    graph->SetLegendStyle(2);
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(FormatFromResource(6016) % LengthUnit()));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, AxisTitle(TitleKindToVariant(t)));
    // The stored limits are in internal units and get the same conversions as the curve values.
    ApplyStoredAxisRanges(p, *x, *y, LengthToDisplay, [&p](double v) { return PlotValueToDisplay(p.kind, v); });
    CRSGraphCurveData* main = AddIntervalCurve(model, *graph, p, 0, 0, 1, 2);
    if (main)
        main->title = list.GetAt(0)->FormatLabel();
    switch (p.overlay) {
    case eMPNone: break;
    case eMPOverlaySamples:
        // Starts at 1 because the main set is already drawn. A failed set keeps its curve, with
        // text 5421 put before its label.
        for (unsigned i = 1; i < list.GetCount() && i < kMaxDataSets; ++i)
            if (CRSGraphCurveData* c = AddIntervalCurve(model, *graph, p, i, i, 1, 2))
                c->title = HasFailed(i) ? CStr(5421) + list.GetAt(i)->FormatLabel() : list.GetAt(i)->FormatLabel();
        break;
    case eMPImportedData:
        // Only the two volume quantities, variants 0 and 1, have imported data to compare with; an
        // area plot stays as it is. The main curve is renamed after its quantity.
        if (main && TitleKindToVariant(t) <= 1) {
            main->title = GetItemTitle(t);
            // The intervals are summed from the smallest radius up: the
            // imported volume is too, so both curves rise the same way.
            AddImportedPoreCurves(*this, *graph, model, list, SPoreDataKind(TitleKindToVariant(t) == 0 ? 0 : 2), false,
                                  false, true);
        }
        break;
    default: {
        // An overlay value from 2 to 5 is also a plot kind, so a temporary record with that kind
        // draws the second quantity. It is taken from the main set and gets its own axis on the
        // right, as its unit may differ.
        MPPlotData second;
        second.kind = p.overlay;
        const unsigned t2 = PlotKindToTitleKind(second.kind);
        graph->AddAxis(CRSGraphAxisData::kRight, 3, AxisTitle(TitleKindToVariant(t2)));
        if (CRSGraphCurveData* c = AddIntervalCurve(model, *graph, second, 1, 0, 1, 3))
            c->title = GetItemTitle(t2);
        break;
    }
    }
    return graph;
}

std::unique_ptr<COldReportConverter> CMPMethodReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldMPReportConverter>(*this);
}

// ---------------------------------------------------------------- member tables

namespace {

// Label forms of the member tables: "A (B)" and "A (B, C)".
NMeta::LabelFn MPLabel2(int a, int b) { return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b)); }
NMeta::LabelFn MPLabel3(int a, int b, int c)
{
    return ComposeDescribers2(DescriberFromValue(a), ComposeDescribers(DescriberFromValue(b), DescriberFromValue(c)));
}

// The four plotted quantities (switches 1 to 4 and plots 0 to 3).
CStr MPQuantityText(std::size_t q)
{
    // The index counts from 0, so it is the plot kind less 2. Text 3433 is the fallback for values
    // out of range here and in the other text functions of the member tables.
    switch (q) {
    case 0: return MPLabel3(3525, 3581, 3584)();
    case 1: return MPLabel2(8777, 3581)();
    case 2: return MPLabel3(3585, 3581, 3584)();
    case 3: return MPLabel2(8779, 3581)();
    default: return CStr(3433);
    }
}

CStr MPReportSwitchText(std::size_t i)
{
    if (i == 0)
        return CStr(3567);
    if (i == 5)
        return CStr(3578);
    // Switches 1 to 4 borrow the quantity texts of plots 0 to 3, which are those of the default
    // kinds. A plot set to another kind keeps this text.
    return i < 5 ? MPQuantityText(i - 1) : CStr(3433);
}

CStr MPOverlayText(std::int32_t v)
{
    switch (v) {
    case 0: return CStr(3590);
    case 1: return CStr(3434);
    case 6: return CStr(3598);
    // The bounds are tested before the cast, so a negative value reaches the fallback and not a
    // huge index.
    default: return v >= 2 && v <= 5 ? MPQuantityText(static_cast<std::size_t>(v - 2)) : CStr(3433);
    }
}

CStr MPColumnText(std::int32_t v)
{
    switch (v) {
    case 0: return CStr(3590);
    case 1: return MPLabel3(3525, 3581, 3532)();
    case 2: return MPLabel3(3525, 3581, 3584)();
    case 3: return MPLabel2(8777, 3581)();
    case 4: return MPLabel3(3585, 3581, 3532)();
    case 5: return MPLabel3(3585, 3581, 3584)();
    case 6: return MPLabel2(8779, 3581)();
    case 8: return MPLabel2(8819, 3581)();
    case 9: return MPLabel3(8819, 3581, 3591)();
    default: return CStr(3433);
    }
}

using MPColumnBase = CColumnArray<MPColumnEnum, 6>;

NMeta::Serializer MPEnumWord(NMeta::EnumFormatter texts)
{
    // For values held in 16 bits. The plot kind is 32 bits wide and is given its own serializer in
    // RegisterMembers.
    return NMeta::MakeEnumSerializer<std::uint16_t>(std::move(texts));
}

} // namespace

namespace {

// Plot i shows quantity i + 2 by default.
template <std::uint32_t Kind>
void MPPlotDefaults(MPPlotData& plot)
{
    plot.kind = Kind;
}

NMeta::Serializer MPEquationGroup()
{
    return NMeta::MakeGroupSerializer<Equation>();
}

} // namespace

// The order of the entries is the stored order, and ReadBody addresses them by index: 0 is read by
// hand, 1 to 13 run up to the end of the plots, and 14 is the pressure range held from version 2
// on. Inserting or moving an entry changes the stored form.
std::span<const TOptionField<CMPMethodReportType>> CMPMethodReportType::Fields()
{
    using T = CMPMethodReportType;
    using K = EOptionKind;
    static const TOptionField<T> fields[] = {
        {.kind = K::kWideSwitch,
         .at = &FieldAt<T, &T::thicknessType>,
         .value = CThicknessFunction::kHarkinsJura,
         .label = 8776,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int32_t>(GetThicknessTypeText); }},
        {.kind = K::kRecord, .at = &FieldAt<T, &T::halseyCurve>, .label = 8770, .describe = &MPEquationGroup},
        {.kind = K::kRecord, .at = &FieldAt<T, &T::harkinsJuraCurve>, .label = 8771, .describe = &MPEquationGroup},
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::itemSwitches, 0>,
         .value = 1,
         .label = 3564,
         .describe =
             [] {
                 // Describes all six switches at once. The entries for switches 1 to 5 therefore
                 // carry only their location, and a change in the number of switches must be made
                 // here as well.
                 return NMeta::MakeArraySerializer<std::uint16_t, 6>(NMeta::MakeFlagSerializer<std::uint16_t>(),
                                                                     MPReportSwitchText);
             }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 1>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 2>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 3>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 4>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 5>},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::columns>,
         .label = 3589,
         .describe = [] { return NMeta::MakeGroupSerializer<MPColumnArray>(); }},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 0>,
         .recordDefaults = &RecordDefaults<&MPPlotDefaults<2>>,
         .label = 3559,
         .describe =
             [] {
                 // Covers the four plots as one array, in the same way. The entries that follow
                 // add only each plot's location and its default kind.
                 return NMeta::MakeArraySerializer<MPPlotData, 4>(NMeta::MakeValueRecordSerializer<MPPlotData>(),
                                                                  MPQuantityText);
             }},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 1>,
         .recordDefaults = &RecordDefaults<&MPPlotDefaults<3>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 2>,
         .recordDefaults = &RecordDefaults<&MPPlotDefaults<4>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 3>,
         .recordDefaults = &RecordDefaults<&MPPlotDefaults<5>>},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 2,
         .label = 3566,
         .qualifier = 3514,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); }},
    };
    return fields;
}

// Registers the column choices and the plot record before the report type, whose field
// descriptions refer to both. The report's own members are registered only if those two succeeded.
bool CMPMethodReportType::RegisterMembers()
{
    const bool columnChoices = RegisterColumnChoices<MPColumnArray, MPColumnBase>(MPColumnText);
    const bool plotData = NMeta::RegisterType(
        typeid(MPPlotData),
        NMeta::MakeStructDesc(
            {}, {NMeta::MakeMemberEntry(&MPPlotData::kind, MPLabel2(3597, 3465),
                                        NMeta::MakeEnumSerializer<std::uint32_t>(MPOverlayText)),
                 NMeta::MakeMemberEntry([](const void* o) -> const void* { return &static_cast<const MPPlotData*>(o)->overlay; },
                                        DescriberFromValue(3465), MPEnumWord(MPOverlayText))}));
    return columnChoices && plotData && optionfields::RegisterMembers<CMPMethodReportType>(3410, Fields());
}

namespace {
// The initializer exists for its side effect: it runs the registration during static
// initialization. Fields() keeps its table in a function-local static, so the table is built on
// that first call whatever the order of other globals.
[[maybe_unused]] const bool s_mpMembersRegistered = CMPMethodReportType::RegisterMembers();
} // namespace
