/*
 * Fits each data set's adsorption points against the alpha-s values of a reference isotherm and
 * turns the kept results into report items and an editor plot. The options are declared once, in a
 * field table that drives both reading the record and registering members. DoInitReport clears the
 * kept results and computes them again, one per data set, and the table, graph and editor code
 * then read them through ResultOn, which fills in a missing one on demand. Points, alpha-s values
 * and the two flag lists of a result run in parallel by index. Quantities stay in base units until
 * they are shown.
 */
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/framework/ReportMargins.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/CPointInterpolator.h"
#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"
#include "reports/isotherm/TPlotFamilyParts.h"

namespace {

using reportpage::kTableLeft;
using reportpage::kTableRight;
// Vertical space between an item and the one it is placed below, used for the options table, the
// results table and the graph alike.
constexpr std::int32_t kAlphaSTableGap = 12;
constexpr double kAlphaSLowLimit = 0.0;
constexpr double kAlphaSHighLimit = 1000.0;

// Slope and intercept pass through here as well as points: alpha-s is a plain ratio, so a slope
// against it carries the unit of the quantity adsorbed.
double AlphaSQuantityToDisplay(double q) { return DVolumeAds(q).GetDisplayValue(); }

// The points of the reference's range as plotted (quantity in display
// units): those in the fit (cx, cy) apart from the others (ax, ay).
struct SAlphaSPlotPoints {
    // The order of these four members matters, since the callers unpack the struct with structured
    // bindings, which go by declaration order and not by name.
    std::vector<double> ax, ay, cx, cy;
};
// The three lists must be equally long, as Compute leaves them. Both the printed graph and the
// editor split their points here, so they sort them alike.
SAlphaSPlotPoints SplitPlotPoints(const std::vector<CKVPoint>& points, const std::vector<std::int16_t>& inReference,
                                  const std::vector<std::int16_t>& inFit)
{
    SAlphaSPlotPoints p;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!inReference[j])
            continue;
        (inFit[j] ? p.cx : p.ax).push_back(points[j].x);
        (inFit[j] ? p.cy : p.ay).push_back(AlphaSQuantityToDisplay(points[j].y));
    }
    return p;
}

} // namespace

CAlphaSReportType::CAlphaSReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, kRow.availabilitySwitch)
{
    // The qualified name calls this class's own version directly, without virtual dispatch, which
    // a constructor could not extend to a derived class anyway.
    CAlphaSReportType::SetDefaults();
}

// ---------------------------------------------------------------- record

namespace {

// Where the range record is: a record older than version 3 holds two
// numbers there.
constexpr std::size_t kAlphaSRangeField = 3;

NMeta::LabelFn AlphaSLabel2(int a, int b)
{
    return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b));
}

NMeta::Serializer AlphaSBound()
{
    return NMeta::MakeValueSerializerB();
}

NMeta::Serializer AlphaSSwitchFlag()
{
    return NMeta::MakeFlagSerializer<std::int16_t>();
}

// Each row is handled as a nested CKVPoint, and the rows are labelled by their index through
// RowIndexText.
NMeta::Serializer AlphaSReferenceTable()
{
    const NMeta::Serializer point = [](const NMeta::SMemberDesc& d, NMeta::STypeValue& p) -> NMeta::STypeValue& {
        return NMeta::SerializeNested(typeid(CKVPoint), d.data, NMeta::ENestForm::Value, d, p);
    };
    return NMeta::MakeIterableSerializer<std::vector<CKVPoint>>(point, surfacearea::RowIndexText);
}

void AlphaSReferenceDefaults(std::vector<CKVPoint>& points)
{
    // The same lone point that the editor puts into an empty table. ReadBody and Compute both take
    // a table of fewer than two points as a reference without an isotherm.
    points.assign(1, CKVPoint(1e-9, 1e-4));
}

void AlphaSRangeDefaults(CPressureRange& range)
{
    range.Set(0.0, 1.0, 1);
}

} // namespace

// The order of the entries is the order of the values in the stored record, and .since is the
// first record version that holds the field. The pressure range must stay at index
// kAlphaSRangeField, because ReadBody splits the reading there. A field put in without a fitting
// .since would shift the reading of the older records.
std::span<const TOptionField<CAlphaSReportType>> CAlphaSReportType::Fields()
{
    using T = CAlphaSReportType;
    using K = EOptionKind;
    static const TOptionField<T> fields[] = {
        {.kind = K::kPointList,
         .at = &FieldAt<T, &T::referenceTable>,
         .label = 8768,
         .describe = &AlphaSReferenceTable,
         .pointDefaults = &AlphaSReferenceDefaults},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::lowerBound>,
         .value = 0.2,
         .label = 3566,
         .qualifier = 3549,
         .describe = &AlphaSBound},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::upperBound>,
         .value = 0.4,
         .label = 3566,
         .qualifier = 3550,
         .describe = &AlphaSBound},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 3,
         .recordDefaults = &RecordDefaults<&AlphaSRangeDefaults>,
         .labelOf = [] { return AlphaSLabel2(3566, 3514); },
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); }},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::tabular>, .value = 1, .label = 3567, .describe = &AlphaSSwitchFlag},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::plotSwitch>,
         .value = 1,
         .label = 3568,
         .describe = &AlphaSSwitchFlag},
        {.kind = K::kPlot, .at = &FieldAt<T, &T::plot>, .label = 3569},
        {.kind = K::kText,
         .at = &FieldAt<T, &T::referenceName>,
         .label = 3563,
         .describe = [] { return NMeta::MakeValueSerializerC(); }},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::referenceArea>,
         .since = 2,
         .label = 3627,
         .qualifier = 3570,
         .describe = &surfacearea::QuantityOfDouble<DSurfaceArea>},
        // The reference's quantity adsorbed at 0.4 (record version 6),
        // which the alpha-s surface area needs beside its area.
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::referenceQuantityAt04>,
         .since = 6,
         .label = 7319,
         .describe = &surfacearea::QuantityOfDouble<DVolumeAds>},
    };
    return fields;
}

bool CAlphaSReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CAlphaSReportType>(3416, Fields());
}

// Reads the fields in two runs around the pressure range, the one field whose stored form changed.
// A version 1 record, for example, has the old head skipped, then gives fields 0 to 2, the range
// as two numbers, and the rest without the reference area (since 2) and the quantity at 0.4 (since
// 6), which get their defaults.
bool CAlphaSReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < 5 && !SkipLegacyReportHeader(is))
        return false;
    bool ok = ReadDeclaredFields(is, 0, kAlphaSRangeField, v);
    // The call stands before "&& ok" so that the two numbers are consumed even after an earlier
    // failure; the other way round the short circuit would skip them.
    if (v < 3)
        ok = ReadRangeAsTwoNumbers(is, GetPressureRange()) && ok;
    ok = ReadDeclaredFields(is, kAlphaSRangeField, Fields().size(), v) && ok;
    // Starts one past the range: versions below 3 do not hold the range as a record, so including
    // it would overwrite the two numbers just read with the default.
    optionfields::SetDefaultsNotHeld(*this, Fields(), kAlphaSRangeField + 1, Fields().size(), v);
    // Older programs stored the type's limits as the window of a reference
    // table that was never filled in: the usual window replaces them.
    const auto& f = DAlphaS().GetFormatter();
    // The bounds are compared as display text, so a stored value that merely rounds to 0 or 1000
    // at the shown precision matches too. All the conditions must hold: a record from version 4
    // on, or one with a real reference table, keeps its window even if it is 0 to 1000.
    if (f.FormatDisplay(lowerBound) == f.FormatDisplay(kAlphaSLowLimit) &&
        f.FormatDisplay(upperBound) == f.FormatDisplay(kAlphaSHighLimit) && referenceTable.size() < 2 && v < 4) {
        lowerBound = 0.2;
        upperBound = 0.4;
    }
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- listing

CReportDataItemBase* CAlphaSReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                        const CExportOptions* exportOptions,
                                                        CReportDataItemBase* lastTable)
{
    // Without a model there is nothing to build into, and the caller keeps its last table as the
    // anchor for what follows.
    if (!context)
        return lastTable;
    auto withUnit = [](const TFormattedNumeric<double>& v) {
        return (FormatFromText(u"%s %s") % v.GetDisplayText() % v.GetUnitsText()).Str();
    };
    // Labels are shown unless export options are given and switch them off.
    const bool labels = !exportOptions || exportOptions->flag1 != 0;
    CReportOptionsTable table(labels, report, nullptr, GetName(), kTableLeft, kTableRight, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, kAlphaSTableGap);
    table.AddRow(7310u, referenceName);
    AddRangeRow(table, CStr(7311), DAlphaS(lowerBound), DAlphaS(upperBound), nullptr);
    table.AddRow(7316u, withUnit(DSurfaceArea0(referenceArea)));
    // Zero means the quantity is not known, so a text takes the place of a number that could be
    // read as measured.
    table.AddRow(7319u, referenceQuantityAt04 > 0.0 ? withUnit(DVolumeAds(referenceQuantityAt04)) : CStr(8155));
    table.AddYesNoRow(7287u, tabular != 0);
    table.AddYesNoRow(7290u, plotSwitch != 0);
    // The plot's settings are listed only when the plot is printed, and a range only when its axis
    // is not automatic.
    if (plotSwitch) {
        table.AddYesNoRow(6380u, plot.overlays != 0);
        table.AddYesNoRow(6376u, plot.xAuto != 0);
        if (!plot.xAuto)
            AddRangeRow(table, CStr(6381), DAlphaS(plot.minimum.x), DAlphaS(plot.maximum.x), nullptr);
        table.AddYesNoRow(6377u, plot.yAuto != 0);
        if (!plot.yAuto)
            AddRangeRow(table, CStr(6382), DVolumeAds(plot.minimum.y), DVolumeAds(plot.maximum.y), nullptr);
    }
    return table.GetTable();
}

// ---------------------------------------------------------------- calculation

SAlphaSResult CAlphaSReportType::Compute(const CAlphaSReportType& options, const GAD& set)
{
    SAlphaSResult result;
    set.CollectReportPointsFor(result.samplePoints, SReportPoint::kRelative, options);
    // An overlay is compared with its own sample's reference and window; a
    // data set without one uses the options'.
    const CAlphaSReportType* own = set.FindReportTypeAs<CAlphaSReportType>();
    const CAlphaSReportType& ref = own ? *own : options;
    const double lower = ref.lowerBound, upper = ref.upperBound;
    // The first and last rows serve as the ends of the reference's span, which holds only because
    // the table is kept in rising order of pressure.
    const CKVPoint first = ref.referenceTable.empty() ? CKVPoint() : ref.referenceTable.front();
    const CKVPoint last = ref.referenceTable.empty() ? CKVPoint() : ref.referenceTable.back();
    CPointInterpolator interpolator;
    interpolator.Build(ref.referenceTable, ref.referenceTable.size(), 0, 0, false, false, 2500);
    std::vector<CKVPoint> fitPoints;
    for (const CKVPoint& pt : result.samplePoints) {
        // Both ends count as inside, and nothing is extrapolated beyond them. With the lone
        // placeholder row both ends are 1e-9, so practically no measured pressure qualifies.
        if (first.x <= pt.x && pt.x <= last.x) {
            const double a = interpolator.Evaluate(pt.x);
            result.alphaPoints.emplace_back(a, pt.y);
            result.inReference.push_back(1);
            // The window includes its bounds: with 0.2 to 0.4, an alpha-s of exactly 0.4 takes
            // part in the fit and 0.41 does not.
            const bool inFit = lower <= a && a <= upper;
            if (inFit)
                fitPoints.emplace_back(a, pt.y);
            result.inFit.push_back(inFit ? 1 : 0);
        } else {
            result.alphaPoints.emplace_back(-1.0, -1.0);
            result.inReference.push_back(0);
            result.inFit.push_back(0);
        }
    }
    // A line needs two points. With fewer, the fit keeps its initial state and the errors explain
    // why.
    if (fitPoints.size() < 2) {
        result.errors.emplace_back(7306);
        // Say why, when the window is not to blame: a widened alpha-s range
        // cannot help while the reference has no isotherm (a new sample's
        // holds a single placeholder point) or ends before the sample's
        // pressures begin.
        if (ref.referenceTable.size() < 2)
            result.errors.emplace_back(52750);
        else if (std::find(result.inReference.begin(), result.inReference.end(), 1) == result.inReference.end())
            result.errors.push_back((FormatFromResource(52751) % DPressureRel(first.x).GetDisplayText() %
                                     DPressureRel(last.x).GetDisplayText())
                                        .Str());
    } else {
        result.fit.FitTable(fitPoints);
    }
    return result;
}

// Read-only access that never computes: an index past the kept results, or one not yet calculated,
// gives the shared empty result.
const SAlphaSResult& CAlphaSReportType::ResultOf(std::size_t n) const
{
    static const SAlphaSResult empty;
    return n < m_results.size() && m_results[n] ? *m_results[n] : empty;
}

// Computes on first use and keeps the result. The check goes by the list's serial alone, so
// changed options are not noticed here; DoInitReport is what drops stale results. The returned
// reference points into m_results and lasts only until that vector is reassigned or grows.
const SAlphaSResult& CAlphaSReportType::ResultOn(const GADList& list, unsigned n)
{
    if (m_resultsList != list.GetSerial()) {
        m_results.assign(list.GetCount(), std::nullopt);
        m_resultsList = list.GetSerial();
    }
    // Lets an index at or past the list's count be kept too, since m_results was sized from that
    // count.
    if (n >= m_results.size())
        m_results.resize(n + 1);
    if (!m_results[n]) {
        const GAD* set = list.GetAt(n);
        // A missing data set is kept as an empty result, so it is not looked up again at each
        // call.
        m_results[n] = set ? Compute(*this, *set) : SAlphaSResult{};
    }
    return *m_results[n];
}

// Finds the first point at or above 0.4, which relies on the points rising in pressure. On false,
// quantity is left as it was.
bool SAlphaSResult::GetSampleQuantityAt04(double& quantity) const
{
    for (std::size_t i = 0; i < samplePoints.size(); ++i) {
        const CKVPoint& pt = samplePoints[i];
        if (pt.x < 0.4)
            continue;
        if (pt.x == 0.4) {
            quantity = pt.y;
            return true;
        }
        // The very first point already lies above 0.4, so there is no point below it to
        // interpolate from.
        if (i == 0)
            return false;
        const CKVPoint& before = samplePoints[i - 1];
        // The point before lies below 0.4 and this one above, so the divisor is positive. With
        // (0.35, 100) and (0.45, 120) the result is 100 + 20 x 0.05 / 0.10 = 110.
        quantity = before.y + (pt.y - before.y) * (0.4 - before.x) / (pt.x - before.x);
        return true;
    }
    return false;
}

bool CAlphaSReportType::GetAlphaSSurfaceArea(const SAlphaSResult& result, double& area) const
{
    // The area scales the reference's by the slope over the reference's own
    // quantity at 0.4: the sample need not reach 0.4 (a micropore analysis
    // often ends below it).
    if (!result.fit.valid)
        return false;
    // Written as a negated "greater than" so that a NaN is refused along with zero and negative
    // values.
    if (!(referenceArea > 0.0) || !(referenceQuantityAt04 > 0.0))
        return false;
    // For example, a reference of 200 m²/g with 40 cm³/g at 0.4 and a fitted slope of 50 give 200
    // x 50 / 40 = 250 m²/g.
    area = referenceArea * result.fit.slope / referenceQuantityAt04;
    return true;
}

// The first data set is the main one: if it cannot be reported, the calculation ends with false. A
// later one that fails only sets the problem flag and its own mark, and the report goes on.
bool CAlphaSReportType::DoInitReport(GADList& list, unsigned n)
{
    // The loop counts in 16 bits, so a larger n would make the counter wrap round to 0 and never
    // reach the end.
    if (n == 0 || n > 0xFFFF) {
        AddNoDataError();
        return false;
    }
    m_problem = 0;
    m_setProblems.fill(0);
    // Dropped even when the list is the same as last time, because the options may have changed
    // and ResultOn would otherwise hand back the old fit.
    m_results.assign(list.GetCount(), std::nullopt);
    m_resultsList = list.GetSerial();
    for (std::uint16_t i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        NoteDataSet(i, set);
        // Each data set is computed once; the items, the editor and the
        // reports that quote alpha-s read the kept results.
        const SAlphaSResult& result = ResultOn(list, i);
        // Errors are added before the result is judged, so the error item has its rows by the time
        // the function returns.
        for (const CStr& row : result.errors)
            AddError(row);
        if (result.Reportable()) {
            NoteDataSetCalculated();
            continue;
        }
        m_problem = 1;
        if (i == 0)
            return false;
        // The marks have a fixed number of places; a data set beyond them still raises m_problem
        // but gets no mark for its graph label.
        if (i < m_setProblems.size())
            m_setProblems[i] = 1;
    }
    return true;
}

// ---------------------------------------------------------------- items

CShownReportItems CAlphaSReportType::ShownItems() const
{
    return {m_problem != 0, tabular != 0, plotSwitch != 0};
}

unsigned CAlphaSReportType::GetItemCount() const
{
    return ShownItems().Count();
}

CStr CAlphaSReportType::GetItemName(unsigned k) const
{
    return ShownItems().ItemName(k, CStr(7291), {3070, 3071, 3072});
}

// Maps the item number back to its kind. With errors, table and graph all shown, k = 0 is the
// error item, k = 1 gives j = 0 and the table, and k = 2 gives j = 1 and the graph. With the table
// off, j = 0 is already the graph. The order here must match that of ShownItems.
CReportDataItemBase* CAlphaSReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                 GADList& list, CReportDataItemBase* previous)
{
    if (m_problem && k == 0)
        return DoError(report, model, previous);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return previous;
    }
    const unsigned j = k - (m_problem ? 1u : 0u);
    if (!tabular || j != 0)
        return AddGraph(model, report, list, previous);
    return AddTabular(model, report, list, previous);
}

void CAlphaSReportType::AddResultRows(CReportOptionsTable& table, const GADList& list)
{
    const GAD* d0 = list.GetAt(0);
    const SAlphaSResult& main = ResultOn(list, 0);
    const SLinearFit& f = main.fit;
    // Five zeros are taken to mean that no line was fitted, and a single text row replaces the
    // results.
    if (f.slope == 0.0 && f.slopeError == 0.0 && f.intercept == 0.0 && f.interceptError == 0.0 &&
        f.correlation == 0.0) {
        table.AddRow(5063u, 5065u);
        return;
    }
    table.AddValueErrorRow(7304u, DVolumeAds(f.slope), DVolumeAds(f.slopeError), nullptr);
    table.AddValueErrorRow(7305u, DVolumeAds(f.intercept), DVolumeAds(f.interceptError), nullptr);
    table.AddNumberRow(7307u, 6, f.correlation, u"");
    // Without a reference area the row is left out; with one but no usable slope or quantity at
    // 0.4, the row stays and shows a text instead.
    if (referenceArea > 0.0) {
        double area = 0.0;
        if (GetAlphaSSurfaceArea(main, area)) {
            DSurfaceArea0 value(area);
            table.AddRow(8153u, (FormatFromText(u"%s %s") % value.GetDisplayText() % value.GetUnitsText()).Str());
        } else {
            table.AddRow(8153u, CStr(8155));
        }
    }
    // The intercept is an adsorbed gas quantity, and the density conversion factor turns it into a
    // pore volume. Without a data set the factor is 0, and so is the volume.
    const double k1 = d0 ? d0->GetDensityConversionFactor() : 0.0;
    DPoreVolume volume(f.intercept * k1);
    table.AddRow(8154u, (FormatFromText(u"%s %s") % volume.GetDisplayText() % volume.GetUnitsText()).Str());
    table.AddNumberRow(5561u, 7, k1, u"");
}

// Stacks two tables, the fit's results and then the point list, and returns the second so that the
// next item is placed below both. Only the main data set is listed.
CReportDataItemBase* CAlphaSReportType::AddTabular(CReportModel& model, CReportTypeData& report, GADList& list,
                                                   CReportDataItemBase* previous)
{
    CReportTableData* last = nullptr;
    {
        CReportOptionsTable results(&report, CStr(7287), kTableLeft, kTableRight, model);
        if (previous)
            results.GetTable()->PlaceBelow(previous, kAlphaSTableGap);
        AddResultRows(results, list);
        last = results.GetTable();
    }
    CReportStdTable points(&report, &last, referenceName, 4, kTableLeft, kTableRight, model);
    points.SetColumnTitle(0, (FormatFromResource(7293) % DPressureRel().GetUnitsText()).Str());
    points.SetColumnTitle(1, (FormatFromResource(7302) % DVolumeAds().GetUnitsText()).Str());
    points.SetColumnTitle(2, CStr(7303));
    points.SetColumnTitle(3, CStr(7318));
    // Formats exist for the three numeric columns only; the fourth holds the fit mark, which is
    // text.
    const SNumberFormat formats[3] = {DPressureRel().GetFormatter().GetDisplayFormat(),
                                      DVolumeAds().GetFormatter().GetDisplayFormat(),
                                      DAlphaS().GetFormatter().GetDisplayFormat()};
    for (std::uint16_t c = 0; c < 3; ++c)
        if (STableColumnInfo* info = points.GetColumnInfo(c)) {
            SetColumnNumberFormat(*info, formats[c]);
            info->SetAlignment(STableColumnInfo::kAlignCenter);
        }
    if (STableColumnInfo* info = points.GetColumnInfo(3))
        info->SetAlignment(STableColumnInfo::kAlignRight);
    const SAlphaSResult& main = ResultOn(list, 0);
    for (std::size_t i = 0; i < main.samplePoints.size(); ++i) {
        points.AddNumber(0, DPressureRel(main.samplePoints[i].x).GetDisplayValue());
        points.AddNumber(1, AlphaSQuantityToDisplay(main.samplePoints[i].y));
        points.AddNumber(2, main.inReference[i] ? main.alphaPoints[i].x : std::numeric_limits<double>::quiet_NaN());
        // The asterisk marks the points that took part in the fit.
        points.AddCell(3, main.inFit[i] ? CStr(u"*") : CStr());
    }
    return points.GetTable();
}

// Draws the main data set and, if overlays are on, the others, each under its index so that its
// colour is the same as in the editor's plot.
CReportDataItemBase* CAlphaSReportType::AddGraph(CReportModel& model, CReportTypeData& report, GADList& list,
                                                 CReportDataItemBase* previous)
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetTitle(CStr(7290));
    graph->SetRect(SReportRect{kTableLeft, 0, kTableRight, 650});
    if (previous)
        graph->PlaceBelow(previous, kAlphaSTableGap);
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    x->title = CStr(7291);
    y->title = (FormatFromResource(7292) % DVolumeAds().GetUnitsText()).Str();
    ApplyPlotRanges(*x, *y);
    graph->SetLegendStyle(2);
    const GAD* main = list.GetAt(0);
    AddDataSetCurves(model, *graph, 0, ResultOn(list, 0), main ? main->FormatLabel() : CStr());
    if (plot.overlays) {
        for (std::size_t i = 1; i < list.GetCount(); ++i) {
            const GAD* set = list.GetAt(i);
            CStr label = set ? set->FormatLabel() : CStr();
            // An overlay whose calculation failed is still drawn where it has points, with a
            // marker text before its name.
            if (i < m_setProblems.size() && m_setProblems[i])
                label = CStr(5421) + label;
            const auto n = static_cast<unsigned>(i);
            AddDataSetCurves(model, *graph, n, ResultOn(list, n), label);
        }
    }
    // Comes last because it positions the axes by the data, so the curves must already be in the
    // graph.
    surfacearea::FloatZeroBasedAxesAwayFromData(*graph);
    return graph;
}

// Draws one data set in up to two parts: the fitted points with their line, and the remaining
// compared points in a faded shade of the same colour. The second part hangs on the first if there
// is one and otherwise becomes a curve of its own under the data set's label.
void CAlphaSReportType::AddDataSetCurves(CReportModel& model, CReportGraphData& graph, unsigned i,
                                         const SAlphaSResult& result, const CStr& label) const
{
    const CStr yName = (FormatFromResource(7292) % DVolumeAds().GetUnitsText()).Str();
    // The model owns the column; the pointer handed out here is only borrowed.
    auto column = [&](const CStr& name) {
        CDataSetColumn* c = model.AddDataSetColumn()->element.get();
        c->SetName(name);
        return c;
    };
    const auto [ax, ay, cx, cy] = SplitPlotPoints(result.alphaPoints, result.inReference, result.inFit);
    const SLinearFit& fit = result.fit;
    const ReportColor c = GetDefaultCurveColor(i);
    const ReportColor faded = ScaleColorSaturation(c, 0.4f);
    CRSGraphCurveData* fitCurve = nullptr;
    if (fit.valid && result.alphaPoints.size() >= 2 && !cx.empty()) {
        CDataSetColumn* colC = column(CStr(7291));
        CDataSetColumn* colD = column(yName);
        colC->SetValues(cx.data(), cx.size());
        colD->SetValues(cy.data(), cy.size());
        fitCurve = graph.AddCurve(label, colC, 1, colD, 2);
        fitCurve->SetDrawType(2);
        fitCurve->SetLineColor(static_cast<std::int32_t>(c));
        fitCurve->SetLineStyle(0);
        fitCurve->SetSymbol(1);
        fitCurve->Show();
        // A slope equal to the largest double cannot be drawn as a line, so the points are shown
        // without one.
        if (std::fabs(fit.slope) != std::numeric_limits<double>::max()) {
            fitCurve->SetFitLine(AlphaSQuantityToDisplay(fit.slope), AlphaSQuantityToDisplay(fit.intercept));
            fitCurve->fit->color = static_cast<std::int32_t>(faded);
        }
    }
    if (ax.empty())
        return;
    CDataSetColumn* colA = column(CStr(7291));
    CDataSetColumn* colB = column(yName);
    colA->SetValues(ax.data(), ax.size());
    colB->SetValues(ay.data(), ay.size());
    if (fitCurve) {
        auto chained = std::make_unique<CRSGraphCurveData>();
        chained->SetDataColumn(0, colA, 1);
        chained->SetDataColumn(1, colB, 2);
        chained->SetDrawType(2);
        chained->title = CStr(5062);
        chained->furtherStyle = 1;
        chained->SetLineColor(static_cast<std::int32_t>(faded));
        chained->SetLineStyle(0);
        // Ownership passes to the fit curve, so chained must not be used after this.
        fitCurve->ChainCurve(std::move(chained));
    } else {
        CRSGraphCurveData* curve = graph.AddCurve(label, colA, 1, colB, 2);
        curve->SetDrawType(2);
        curve->SetLineColor(static_cast<std::int32_t>(faded));
        curve->SetLineStyle(0);
        curve->Show();
    }
}

namespace {
// Its initialiser runs the registration at program start; the variable itself is not read.
[[maybe_unused]] const bool s_alphasreporttypeMembersRegistered = CAlphaSReportType::RegisterMembers();
} // namespace

// Builds the curves with empty columns, which RefreshEditorGraph fills later. Each data set used
// gets exactly one curve with one chained to it, even when it has no fit, because the refill finds
// curves by the data set's index.
unsigned CAlphaSReportType::SetupEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    graph.SetTitle(CStr(7290));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    x->title = CStr(7291);
    y->title = (FormatFromResource(7292) % DVolumeAds().GetUnitsText()).Str();
    ApplyPlotRanges(*x, *y);
    const unsigned used = GetUsedSampleCount(list);
    for (unsigned i = 0; i < used; ++i) {
        const GAD* set = list.GetAt(i);
        CDataSetColumn* fx = model.AddDataSetColumn()->element.get();
        CDataSetColumn* fy = model.AddDataSetColumn()->element.get();
        const ReportColor c = GetDefaultCurveColor(i);
        CRSGraphCurveData* curve = graph.AddCurve(set ? set->FormatLabel() : CStr(), fx, 1, fy, 2);
        curve->SetDrawType(2);
        curve->SetLineColor(static_cast<std::int32_t>(c));
        curve->SetLineStyle(0);
        curve->SetSymbol(1);
        curve->Show();
        auto chained = std::make_unique<CRSGraphCurveData>();
        chained->SetDataColumn(0, model.AddDataSetColumn()->element.get(), 1);
        chained->SetDataColumn(1, model.AddDataSetColumn()->element.get(), 2);
        chained->SetDrawType(2);
        chained->title = CStr(5062);
        chained->furtherStyle = 1;
        chained->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(c, 0.4f)));
        chained->SetLineStyle(0);
        chained->Show();
        curve->ChainCurve(std::move(chained));
    }
    return used;
}

// Shared by the printed graph and the editor, so both read the same settings in the same way.
void CAlphaSReportType::ApplyPlotRanges(CRSGraphAxisData& x, CRSGraphAxisData& y) const
{
    ApplyPlotSettingsAxes(plot, &x, &y, nullptr, true);
}

// Needs the graph that SetupEditorGraph built: axes 1 and 2, and curve i belonging to data set i.
// It replaces the columns' values and leaves the curves themselves in place.
unsigned CAlphaSReportType::RefreshEditorGraph(CReportGraphData& graph, const GADList& list)
{
    // The axes follow the plot settings at every refill, as the printed
    // graph's do.
    CRSGraphAxisData* xAxis = graph.FindAxis(1);
    CRSGraphAxisData* yAxis = graph.FindAxis(2);
    if (xAxis && yAxis)
        ApplyPlotRanges(*xAxis, *yAxis);
    const unsigned used = GetUsedSampleCount(list);
    auto fill = [](CRSGraphCurveData& curve, const SAlphaSResult& result) {
        const auto [ax, ay, cx, cy] = SplitPlotPoints(result.alphaPoints, result.inReference, result.inFit);
        auto put = [](CDataSetColumn* column, const std::vector<double>& v) {
            if (column == nullptr)
                return;
            // The old values are cleared first, so a data set that now has fewer points, or none,
            // leaves nothing behind.
            column->Clear();
            column->SetValues(v.data(), v.size());
        };
        put(curve.slots[0].bound, cx);
        put(curve.slots[1].bound, cy);
        if (curve.chained) {
            put(curve.chained->slots[0].bound, ax);
            put(curve.chained->slots[1].bound, ay);
        }
        const SLinearFit& fit = result.fit;
        if (fit.valid && !cx.empty() && std::fabs(fit.slope) != std::numeric_limits<double>::max()) {
            // The line's present colour is read before SetFitLine and put back after it, so a
            // refill does not change it. At the first fit there is no line yet, and the curve's
            // own colour is used.
            const std::int32_t color = curve.fit ? curve.fit->color : curve.lineColor;
            curve.SetFitLine(AlphaSQuantityToDisplay(fit.slope), AlphaSQuantityToDisplay(fit.intercept));
            curve.fit->color = color;
            // An earlier refill without a fit may have hidden the line, so it has to be shown
            // again explicitly.
            curve.fit->visible = 1;
        } else if (curve.fit) {
            // The line is hidden and not removed, which keeps its colour for the next valid fit.
            curve.fit->visible = 0;
        }
    };
    for (unsigned i = 0; i < used; ++i)
        if (CRSGraphCurveData* curve = graph.GetCurveAt(i))
            fill(*curve, ResultOn(list, i));
    return used;
}
