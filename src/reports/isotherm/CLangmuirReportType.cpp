/*
 * Fits the Langmuir isotherm to gas adsorption data and reports surface area, monolayer capacity
 * and Langmuir constant as tables and plots. Compute does the numerical work for one data set and
 * returns an SLangmuirResult; DoInitReport fills the m_results cache with these, and the tables,
 * plots and checks read them back through ResultOn. Index 0 in the list is the main sample, and
 * later indices are overlays. The options come from the Fields() table, which drives defaults and
 * reading, while ReadBody and the converter class at the end bring in older records.
 */
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/OldReportFields.h"
#include "calc/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "calc/CPointInterpolator.h"
#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"
#include "calc/PressureBounds.h"

using namespace surfacearea;

namespace {

// Molecules per mole, and cm3 STP per mole times nm2 -> m2 (22414 x 1e18).
using physconst::kAvogadro;
constexpr double kMolarVolumeScaled = 2.2414e22;

// Langmuir equation: quantity adsorbed at pressure p for constant b and monolayer capacity vm.
// With b = 0.01, vm = 50 and p = 100, d is 2 and the result is 50 / 2 = 25. When no fit was made,
// b and vm are both 0 and so is the result.
double LangmuirQuantity(double b, double vm, double p)
{
    // A negative b puts d at exactly 0 where p = -1/b; that pressure yields 0 instead of a
    // division by zero.
    const double d = b * p + 1.0;
    return d == 0.0 ? 0.0 : b * vm * p / d;
}

} // namespace

CLangmuirReportType::CLangmuirReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, 0)
{
    // Inside a constructor the call resolves to this class's version in any case, and the
    // qualified name makes that plain.
    CLangmuirReportType::SetDefaults();
}

// An overlay switch counts only while its own plot is shown, so a hidden plot with overlays on
// does not ask for the other samples.
bool CLangmuirReportType::WantsOverlaySamples() const
{
    return (m_transformItem != 0 && m_transformPlot.overlays != 0) ||
           (m_isothermItem != 0 && m_isothermPlot.overlays != 0);
}

// ---------------------------------------------------------------- options

void CLangmuirReportType::SetPressureLimits(double upper)
{
    // Report range and fit range move together. If only one were widened,
    // FitRangeReachesPastReportRange could answer yes and add an extra row to the results.
    GetPressureRange().Set(0.0, upper, 0);
    m_fitLower = 0.0;
    m_fitUpper = upper;
}

void CLangmuirReportType::ImportHighPressureOptions(std::span<const std::uint8_t> record)
{
    // Byte 504 on: the record holds relative pressures, a range the
    // defaults already suit.
    constexpr std::size_t kRelativePressures = 504;
    // A record too short to hold this byte is treated like one with the byte at 0: both go on to
    // the wide absolute limits below.
    if (record.size() > kRelativePressures && record[kRelativePressures] != 0)
        return;
    SetPressureLimits(ReportOptionPressureFormatter().GetMaximum());
}

namespace {

// Where the report range is, and the fields before it: the plots'
// switches, the item words, the plots' ranges, the table.
constexpr std::size_t kLangmuirTableField = 16;
// Both numbers are positions in the Fields() array, counted from 0: row 16 is m_table and row 17
// the report's pressure range. Adding, removing or moving a row before them means changing these
// too, or ReadBody splits the record in the wrong place.
constexpr std::size_t kLangmuirRangeField = 17;
// The layout the isotherm plot (its switches, item and ranges) appeared
// in, and the one the fit range is two numbers from.
constexpr std::uint8_t kLangmuirIsothermPlotSince = 4;
constexpr std::uint8_t kLangmuirFitNumbersSince = 6;

// Both plots' x is an absolute pressure: a manual range starts as the
// report's default pressure range, 0 to 760 mmHg, not the 0 to 1 of a
// relative-pressure axis.
void LangmuirPlotDefaults(CPlotData& plot)
{
    plot.minimum.x = 0.0;
    plot.maximum.x = 760.0;
}

} // namespace

// Reads one options record in two parts. The rows before the pressure range go through the
// Fields() table for all versions; the ranges after it depend on the version, because layouts
// before 6 held them differently. Returns false if a part cannot be read or the stream has failed.
bool CLangmuirReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Records below version 7 carry an older header ahead of the fields. It has to be passed over
    // first, or the first field would be read from header bytes.
    if (v < 7 && !SkipLegacyReportHeader(is))
        return false;
    if (!ReadDeclaredFields(is, 0, kLangmuirRangeField, v))
        return false;
    // Rows introduced after version v are not in the stream, so they are given their defaults
    // here. For a version 3 record that covers the isotherm plot's switches, which begin at
    // version 4.
    optionfields::SetDefaultsNotHeld(*this, Fields(), 0, kLangmuirTableField, v);
    // The first layout's plot ranges are not kept: both plots start over.
    if (v < kLangmuirIsothermPlotSince) {
        // The general defaults come first because LangmuirPlotDefaults writes just the two x
        // limits; in the opposite order the 0 to 760 range could be overwritten.
        m_transformPlot.SetDefaults();
        m_isothermPlot.SetDefaults();
        LangmuirPlotDefaults(m_transformPlot);
        LangmuirPlotDefaults(m_isothermPlot);
    }
    // A version 5 record takes the first branch; from version 6 on, rows 17 to the end are read as
    // declared. The outcome is kept rather than returned at once, so that the range is marked
    // absolute below even when the read fails.
    const bool ok = v < kLangmuirFitNumbersSince
                        ? ReadRangesBeforeVersion6(is, v, GetPressureRange(), CPressureRange(10.0, 500.0, 0), 1000.0,
                                                   m_fitLower, m_fitUpper, m_useTable)
                        : ReadDeclaredFields(is, kLangmuirRangeField, Fields().size(), v);
    // The report range is of absolute pressures, whatever the record says.
    GetPressureRange().SetRelative(0);
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- calculation

bool SLangmuirResult::HasQuotableArea() const
{
    // Decides whether the area is fit to be quoted. A line through just two points has no degrees
    // of freedom left and is refused, as are a poor fit, an area that is zero, negative or
    // infinite, and a negative constant. NaN fails the comparisons, so it is refused as well.
    return fit.HasDegreesOfFreedom() && !surfacearea::IsPoorFit(fit) && surfaceArea > 0.0 &&
           std::isfinite(surfaceArea) && langmuirConstant >= 0.0;
}

// Calculates one data set from start to end: collect points, optionally replace them by
// interpolated ones, form P/Q, fit a line to P/Q against P, then derive area, constant and
// capacity from slope and intercept. Problems are appended to r.errors as texts. An early return
// hands back whatever is filled so far, so callers must accept lists that are empty or shorter
// than others.
SLangmuirResult CLangmuirReportType::Compute(const CLangmuirReportType& options, const GAD& set)
{
    // Every result starts from nothing, so a fit that ends early shows
    // zeros from there on.
    SLangmuirResult r;
    std::vector<CKVPoint> collected;
    set.CollectReportPointsFor(collected, SReportPoint::kCorrected, options);
    // P/Q needs Q above 0: such points stay out of the fit.
    for (const CKVPoint& p : collected)
        if (p.y > 0.0)
            r.reportPoints.push_back(p);
    // The call fills two lists; only the second goes into the result, and the relative one is
    // dropped at the end of the function.
    std::vector<CKVPoint> relative;
    set.GetAllPoints(relative, r.allPoints);

    const std::vector<double>& table = options.m_table;
    // With a pressure table in use, the measured points give way to values interpolated at the
    // table's pressures. The interactive view skips this and works on the points themselves.
    if (options.m_useTable != 0 && !options.IsInteractive()) {
        // The range test below looks at the second and the second-last entry, and three entries is
        // the smallest table with one between its ends. A shorter table adds its error, but the
        // calculation goes on with the measured points.
        if (table.size() < 3) {
            r.errors.push_back(CStr(8120));
        } else if (r.reportPoints.size() < 2) {
            r.errors.push_back(CStr(5065));
            return r;
        } else {
            // Only the table's outermost entries may lie beyond the data. For the default table 38
            // to 228, the second entry 76 must exceed the first measured pressure, and a later
            // point must exceed the second-last entry 190. Data from 50 to 200 passes, although 38
            // and 228 are outside it; data ending at 180 stops with error 5060.
            const bool lowOk = !r.allPoints.empty() && table[1] > r.allPoints.front().x;
            const double top = table[table.size() - 2];
            bool highOk = false;
            for (std::size_t i = 1; i < r.allPoints.size(); ++i)
                highOk = highOk || r.allPoints[i].x > top;
            if (!lowOk || !highOk) {
                r.errors.push_back(CStr(5060));
                return r;
            }
            CPointInterpolator interpolator;
            // Built from the report points, so the curve rests on the corrected quantities above 0
            // and not on the full isotherm used for the range test.
            interpolator.Build(r.reportPoints, r.reportPoints.size(), 0, 0, false, false, 2500);
            std::vector<CKVPoint> interpolated;
            interpolated.reserve(table.size());
            for (double p : table)
                interpolated.push_back(CKVPoint{p, interpolator.Evaluate(p)});
            // From here on the interpolated points stand in for the measured ones; the fit, the
            // points table and the transform plot make no distinction.
            r.reportPoints = std::move(interpolated);
        }
    }
    // No return here: with fewer than two points the fit below is skipped and its numbers stay 0,
    // while the lists are still filled for the plots.
    if (r.reportPoints.size() < 2)
        r.errors.push_back(CStr(5065));
    // Linear form of the equation: P/Q = P/vm + 1/(b x vm). A point at P = 100 with Q = 25 becomes
    // 4. Measured points with Q at 0 are already gone, but an interpolated one can be exactly 0,
    // hence the test. Entry i here belongs to entry i of reportPoints, which later code relies on.
    for (const CKVPoint& p : r.reportPoints)
        r.transformPoints.push_back(CKVPoint{p.x, p.y == 0.0 ? 0.0 : p.x / p.y});

    // The fit range is taken from the data set's own copy of this report, found by report id, so
    // an overlay is fitted over its own range and not the main sample's. Without such a copy the
    // function ends with hasOwnFitRange still unset, and FillTransformCurves then leaves the
    // curves empty.
    const auto* own = set.FindReportTypeAs<CLangmuirReportType>(options.GetReportId());
    if (!own)
        return r;
    r.hasOwnFitRange = true;
    r.ownFitLower = own->m_fitLower;
    r.ownFitUpper = own->m_fitUpper;
    r.crossSection = set.GetCrossSectionalArea();
    std::vector<CKVPoint> fitPoints;
    double highest = 0.0;
    double fittedLow = 0.0, fittedHigh = 0.0;
    for (std::size_t i = 0; i < r.transformPoints.size(); ++i)
        if (const CKVPoint& t = r.transformPoints[i]; pressurebounds::IsWithin(t.x, r.ownFitLower, r.ownFitUpper)) {
            // The first point taken sets both bounds. Starting the minimum from the initial 0.0
            // would leave it at 0 for positive pressures. Taking min and max also means the points
            // need not be in pressure order.
            fittedLow = fitPoints.empty() ? t.x : std::min(fittedLow, t.x);
            fittedHigh = fitPoints.empty() ? t.x : std::max(fittedHigh, t.x);
            fitPoints.push_back(t);
            // Largest quantity that took part in the fit, read from reportPoints because the
            // transform no longer holds Q. CheckMonolayerCapacity compares the capacity with it.
            highest = std::max(highest, r.reportPoints[i].y);
        }
    // A line needs two points. With fewer inside the fit range no error is added, and the fit, the
    // area and the constants stay at 0.
    if (fitPoints.size() >= 2) {
        if (!r.fit.FitTable(fitPoints)) {
            r.errors.push_back(CStr(5058));
            return r;
        }
        // The slope is 1/vm, so this is cross section x molecules per mole x vm / molar volume.
        // With a slope of 0.02 (vm = 50) and a cross section of 0.162 nm2, it gives 0.162 x 26.87
        // x 50, about 218 m2 per gram.
        r.surfaceArea = r.crossSection * kAvogadro / (r.fit.slope * kMolarVolumeScaled);
        // The area varies as 1/slope, so both have the same relative error: 2 % on the slope gives
        // 2 % on the area, about 4.4 on 218.
        r.surfaceAreaError = r.fit.slopeError * r.surfaceArea / r.fit.slope;
        // The intercept is 1/(b x vm), so slope / intercept leaves b: 0.02 / 2 = 0.01. A line that
        // meets the axis below zero gives a negative constant, which CheckLangmuirConstant
        // reports.
        r.langmuirConstant = r.fit.slope / r.fit.intercept;
        r.monolayerCapacity = 1.0 / r.fit.slope;
        r.highestFitQuantity = highest;
        r.fittedLow = fittedLow;
        r.fittedHigh = fittedHigh;
    }
    // The x of each transform point changes meaning here, from pressure to the quantity the fitted
    // equation predicts; y stays P/Q. This has to come after the fit, which needs pressure in x.
    // Code that wants the pressure afterwards must read reportPoints[i].x.
    for (std::size_t i = 0; i < r.reportPoints.size(); ++i)
        r.transformPoints[i].x = LangmuirQuantity(r.langmuirConstant, r.monolayerCapacity, r.reportPoints[i].x);
    // One value for each entry of allPoints, in the same order, so that FillIsothermCurves can
    // pair them by index.
    for (const CKVPoint& p : r.allPoints)
        r.fittedQuantities.push_back(LangmuirQuantity(r.langmuirConstant, r.monolayerCapacity, p.x));
    return r;
}

// Starts a fresh result cache for this list, then computes the data sets in order and collects
// their error texts. The answer of the callback, Reportable(), tells CalculateEachDataSet how each
// data set fared.
bool CLangmuirReportType::DoInitReport(GADList& list, unsigned n)
{
    m_results.Start(list);
    const unsigned count = std::min<unsigned>(n, static_cast<unsigned>(list.GetCount()));
    unsigned next = 0;
    m_calculated = CalculateEachDataSet(list, n, m_failed, m_notGenerated, [&](const GAD& set) {
        // Each data set is computed once; the main sample's second turn,
        // after the overlays, answers from its kept result.
        const bool again = next >= count;
        // Calls are numbered by next, so the first count calls keep results 0 to count - 1. With
        // three data sets, a fourth call is the main sample again and finds result 0, kept by the
        // first call, instead of computing it a second time.
        const SLangmuirResult& result = again ? *m_results.Find(0) : m_results.Keep(next++, Compute(*this, set));
        for (const CStr& row : result.errors)
            AddError(row);
        return result.Reportable();
    });
    return m_calculated;
}

// Result for data set n, computed on first request and kept. A different list restarts the cache,
// so results of one list are not mixed with another's. The index must be within the list, since
// the data set is dereferenced without a test.
const SLangmuirResult& CLangmuirReportType::ResultOn(const GADList& list, unsigned n)
{
    if (!m_results.AreOf(list))
        m_results.Start(list);
    const SLangmuirResult* kept = m_results.Find(n);
    return kept ? *kept : m_results.Keep(n, Compute(*this, *list.GetAt(n)));
}

// A null table makes the checks answer without writing rows, so || may stop at the first warning.
// DoWarningReport calls the same checks with a table to get the rows.
bool CLangmuirReportType::CheckWarnings(const GADList& list) const
{
    (void)list;
    return CheckLangmuirConstant(nullptr) || CheckCorrelation(nullptr) || CheckSurfaceArea(nullptr) ||
           CheckMonolayerCapacity(nullptr);
}

bool CLangmuirReportType::CheckLangmuirConstant(const SLangmuirResult& result, CReportOptionsTable* table)
{
    // With a rising line this means the intercept is below zero, as the constant is slope /
    // intercept.
    return AddCheckRow(table, result.langmuirConstant < 0.0, CStr(8016), CStr(8017), CStr(8019));
}

bool CLangmuirReportType::CheckCorrelation(const SLangmuirResult& result, CReportOptionsTable* table)
{
    // A correlation of 0.9970 warns and 0.9980 does not; exactly 0.9975 passes.
    return AddCheckRow(table, result.fit.correlation < 0.9975, CStr(5180),
                       (FormatFromResource(8007) % CStr(5131)).Str(), CStr(8009));
}

bool CLangmuirReportType::CheckSurfaceArea(const SLangmuirResult& result, CReportOptionsTable* table)
{
    // The area has the sign of the slope when the cross section is positive, so this marks a P/Q
    // line that falls with pressure.
    return AddCheckRow(table, DSurfaceArea(result.surfaceArea).GetDisplayValue() < 0.0, CStr(8010), CStr(8011),
                       CStr(8012));
}

bool CLangmuirReportType::CheckMonolayerCapacity(const SLangmuirResult& result, CReportOptionsTable* table)
{
    // A capacity far above the largest fitted quantity rests on extrapolation and not on data near
    // the monolayer. Without a fit both numbers are 0, the comparison is false and nothing is
    // reported.
    const bool warn = result.monolayerCapacity > kMaxMonolayerToData * result.highestFitQuantity &&
                      result.monolayerCapacity > 0.0;
    return AddCheckRow(table, warn, CStr(5177), CStr(8018), CStr(8028));
}

// ---------------------------------------------------------------- output

CShownReportItems CLangmuirReportType::ShownItems() const
{
    // The order of these flags is the order in which the items appear, and it has to agree with
    // the item kinds that GetItemKind returns. With results and isotherm on and the transform off,
    // the report has two items: index 0 is the results table and index 1 the isotherm.
    return {m_notGenerated, m_resultsItem != 0, m_transformItem != 0, m_isothermItem != 0};
}

unsigned CLangmuirReportType::GetItemCount() const
{
    return ShownItems().Count();
}

int CLangmuirReportType::GetItemKind(unsigned k) const
{
    // An index past the shown items falls back to the error item.
    return ShownItems().FindOr(k, kErrorItem);
}

// The names are consecutive text ids starting at 8161 in the order of the item kinds, so
// renumbering the kinds would change the names.
CStr CLangmuirReportType::GetItemName(unsigned k) const { return CStr(8161 + GetItemKind(k)); }

CReportDataItemBase* CLangmuirReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                   GADList& list, CReportDataItemBase* previous)
{
    // k counts shown items, so it is turned into a kind before anything is chosen by it. The
    // callback receives the item to be placed below, which may be a warning note.
    const int kind = GetItemKind(k);
    return DoItemBelowWarningNote(kind == kErrorItem, model, report, list, previous, [&](CReportDataItemBase* below) {
        return DoFitItem(kind, model, report, list, below);
    });
}

CReportDataItemBase* CLangmuirReportType::DoFitItem(int kind, CReportModel& model, CReportTypeData& report,
                                                    GADList& list, CReportDataItemBase* result)
{
    const SLangmuirResult& main = ResultOn(list, 0);
    // The main sample decides: with fewer than two points of its own, even a plot with good
    // overlays is replaced by the short text.
    if (main.reportPoints.size() <= 1) {
        CReportTextData* text = report.AddText();
        text->SetText(CStr(5065));
        text->SetFlags(1);
        text->SetRect(SReportRect{30, 0, 775, 25});
        PlaceBelow(*text, result);
        return result;
    }
    if (kind == kResultsItem)
        return AddResults(report, model, main, *list.GetAt(0), result);
    return DoPlotReport(report, model, list, result, kind == kIsothermItem);
}

CReportDataItemBase* CLangmuirReportType::AddResults(CReportTypeData& report, CReportModel& model,
                                                     const SLangmuirResult& result, const GAD& set,
                                                     CReportDataItemBase* previous) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportOptionsTable results(&report, &prev, CStr(5100), 75, 775, model);
    if (previous)
        results.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    AddResultRows(results, result, set);
    // The points table is chained to the results table, so it follows it as a table and not as a
    // separately placed item.
    CReportTableData* last = results.GetTable();
    return AddPointsTable(report, model, result, last);
}

// Writes the rows shared by the printed report and the interactive view. The table belongs to the
// caller, so state changed on it here has to be put back.
void CLangmuirReportType::AddResultRows(CReportOptionsTable& results, const SLangmuirResult& result,
                                        const GAD& set) const
{
    const SLinearFit& fit = result.fit;
    const CStr areaUnit(1861);
    // A line through exactly two points fits them perfectly and has no error to quote, so the
    // three rows below show their errors as unavailable. The earlier setting is restored
    // afterwards so that rows added later are unaffected.
    const bool before = results.AreErrorsUnavailable();
    results.SetErrorsUnavailable(fit.valid && !fit.HasDegreesOfFreedom());
    results.AddValueErrorRow(5101u, DSurfaceArea(result.surfaceArea), DSurfaceArea(result.surfaceAreaError),
                             areaUnit.GetWide());
    results.AddValueErrorRow(5104u, DInverseVolume(fit.slope), DInverseVolume(fit.slopeError), nullptr);
    results.AddValueErrorRow(5105u, DLangmuirTransform(fit.intercept), DLangmuirTransform(fit.interceptError), nullptr);
    results.SetErrorsUnavailable(before);
    const DInversePressure b(result.langmuirConstant);
    results.AddRow(5106u, ReportBlockQuantity(b));
    const DMonolayerCapacity vm(result.monolayerCapacity);
    results.AddRow(5177u, ReportBlockQuantity(vm));
    // Said where the area is read, not only in the validation warnings.
    if (CheckMonolayerCapacity(result, nullptr))
        results.AddRow(CStr(u" "), CStr(8037));
    // A poor or pointless line says so where its area is read, not only
    // in the validation warnings.
    surfacearea::AddFitQualityRows(results, 5110u, 6, fit);
    const CStr csaUnit(5112);
    results.AddNumberRow(5111u, 4, set.GetCrossSectionalArea(), csaUnit.GetWide());
    // The points the line went through: the report range takes the points
    // before the line-fit range does.
    if (fit.valid)
        surfacearea::AddRangeFittedRow(results, surfacearea::kTextRangeFitted, DPressureAbs(result.fittedLow),
                                       DPressureAbs(result.fittedHigh));
    // A row of its own, labelled: the view's value column would wrap the
    // sentence the BET rows use, absolute pressures being longer.
    if (FitRangeReachesPastReportRange()) {
        constexpr unsigned kTextKeptToReportRange = 58100;
        const CPressureRange& range = GetPressureRange();
        surfacearea::AddRangeFittedRow(results, kTextKeptToReportRange, DPressureAbs(range.GetMinimum()),
                                       DPressureAbs(range.GetMaximum()));
    }
}

// True if part of the fit range lies outside the report range, where no points are collected for
// it to use. A fit range of 0 to 760 with a report range of 10 to 500 gives true; equal bounds
// give false. With a pressure table in use the points sit at the table's pressures, so the
// question does not arise.
bool CLangmuirReportType::FitRangeReachesPastReportRange() const
{
    if (m_useTable != 0 && !IsInteractive())
        return false;
    const CPressureRange& range = GetPressureRange();
    return m_fitLower < range.GetMinimum() || m_fitUpper > range.GetMaximum();
}

// Lists pressure, quantity and P/Q for the points inside the fit range, one row a point. The
// columns are set up first, and their order must match the indices 0 to 2 given to AddNumber.
CReportDataItemBase* CLangmuirReportType::AddPointsTable(CReportTypeData& report, CReportModel& model,
                                                         const SLangmuirResult& result, CReportTableData* last) const
{
    CReportStdTable points(&report, &last, CStr(), 3, 75, 775, model);
    const DPressureAbs pressure;
    const DVolumeAds quantity;
    const DLangmuirTransform transform;
    SetNumberColumns(points, {{TitleWithUnit(5114, pressure), pressure.GetFormatter().GetDisplayFormat()},
                              {TitleWithUnit(5115, quantity), quantity.GetFormatter().GetDisplayFormat()},
                              {TitleWithUnit(5116, transform), transform.GetFormatter().GetDisplayFormat()}});
    // The transform's heading ("Pressure/Quantity Adsorbed (mmHg·g/cm³ STP)")
    // cut its first word in the default inch.
    if (STableColumnInfo* info = points.GetColumnInfo(2))
        info->columnWidth = std::max<std::int32_t>(info->columnWidth, 160);
    // A pressure whose display text equals a bound's counts as on it.
    const CStr lowText = DPressureAbs(m_fitLower).GetDisplayText();
    const CStr highText = DPressureAbs(m_fitUpper).GetDisplayText();
    for (std::size_t i = 0; i < result.reportPoints.size(); ++i) {
        const double p = result.reportPoints[i].x;
        const CStr text = DPressureAbs(p).GetDisplayText();
        // The comparison by text catches values a rounding error away from a bound. With one
        // decimal shown, a point at 228.00003 and a bound of 228 both read 228.0, and the row is
        // kept although p is above the bound.
        const bool inside = (p >= m_fitLower || text.Equals(lowText)) && (p <= m_fitUpper || text.Equals(highText));
        if (!inside)
            continue;
        points.AddNumber(0, MeasuredDisplayValue(pressure.GetFormatter(), p));
        points.AddNumber(1, quantity.GetFormatter().ToDisplay(result.reportPoints[i].y));
        // P/Q comes from the transform point, but the pressure above came from reportPoints,
        // because Compute has replaced the transform's x by a fitted quantity.
        points.AddNumber(2, transform.GetFormatter().ToDisplay(result.transformPoints[i].y));
    }
    return points.GetTable();
}

// Draws the transform plot or the isotherm plot, chosen by the last argument. It sets up the axes
// first, then adds a curve pair for each data set and fills it from the kept result.
CReportDataItemBase* CLangmuirReportType::DoPlotReport(CReportTypeData& report, CReportModel& model, GADList& list,
                                                       CReportDataItemBase* previous, bool isotherm)
{
    if (list.GetCount() == 0)
        return previous;
    const CPlotData& plot = isotherm ? m_isothermPlot : m_transformPlot;
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, 630});
    PlaceBelow(*graph, previous);
    // With overlays on, both plots share one title; otherwise each has its own.
    graph->SetTitle(CStr(plot.overlays ? 5134 : isotherm ? 5133 : 5132));
    const DPressureAbs pressure;
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, TitleWithUnit(5114, pressure));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2,
                                         isotherm ? TitleWithUnit(5502, DVolumeAds())
                                                  : TitleWithUnit(5136, DLangmuirTransform()));
    const TFormatter<double>& fy =
        isotherm ? DVolumeAds().GetFormatter() : DLangmuirTransform().GetFormatter();
    const TFormatter<double>& fx = pressure.GetFormatter();
    // A pressure range entered maximum first is drawn reversed: kept as
    // entered, the axis would have no width.
    if (plot.xAuto)
        isotherm ? AutomaticAxis(*x) : ZeroBasedAxis(*x);
    else
        FixedAxis(*x, fx.ToDisplay(plot.minimum.x), fx.ToDisplay(plot.maximum.x), true);
    if (plot.yAuto)
        isotherm ? AutomaticAxis(*y) : ZeroBasedAxis(*y);
    else
        FixedAxis(*y, fy.ToDisplay(plot.minimum.y), fy.ToDisplay(plot.maximum.y), false);
    graph->SetLegendStyle(2);

    // Without overlays only index 0, the main sample, is drawn; the test at the top ensures that
    // it exists.
    const unsigned count = plot.overlays ? static_cast<unsigned>(list.GetCount()) : 1u;
    for (unsigned i = 0; i < count; ++i) {
        const GAD& set = *list.GetAt(i);
        const SLangmuirResult& result = ResultOn(list, i);
        CRSGraphCurveData* curve = AddCurvePair(model, *graph, i, set.FormatLabel(), isotherm);
        if (isotherm)
            FillIsothermCurves(*curve, result, i);
        else
            FillTransformCurves(*curve, result);
        curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(i)));
        // The main sample keeps the symbol set by AddCurvePair, and overlays get their own to tell
        // them apart.
        if (i > 0)
            curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(i)));
    }
    // Has to follow the loop, since it judges the axes by data that the curves receive there.
    FloatZeroBasedAxesAwayFromData(*graph);
    return graph;
}

// Creates two linked curves with empty columns for one data set. On the transform plot they hold
// the fitted points and the points left out of the fit; on the isotherm, the measured quantities
// and those of the fitted equation. The fill methods reach the second curve through chained and
// expect pressure in slot 0 and the quantity or P/Q in slot 1.
CRSGraphCurveData* CLangmuirReportType::AddCurvePair(CReportModel& model, CReportGraphData& graph, unsigned n,
                                                     const CStr& label, bool isotherm) const
{
    const ReportColor color = GetDefaultCurveColor(n);
    // The new column elements are held by the model, and the curves receive plain pointers to
    // them, so the model has to outlive the curves' use of them.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    x->SetName(CStr(5114));
    y->SetName(CStr(isotherm ? 5502 : 5136));
    CRSGraphCurveData* curve = graph.AddCurve(label, x, 1, y, 2);
    curve->SetDrawType(2);
    if (!isotherm)
        curve->SetSymbol(1);
    curve->SetLineColor(static_cast<std::int32_t>(color));
    curve->SetLineStyle(0);
    curve->Show();

    CDataSetColumn* x2 = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y2 = model.AddDataSetColumn()->element.get();
    auto second = std::make_unique<CRSGraphCurveData>();
    second->SetDataColumn(0, x2, 1);
    second->SetDataColumn(1, y2, 2);
    second->SetLineStyle(0);
    if (isotherm) {
        x2->SetName(CStr(5114));
        y2->SetName(CStr(5502));
        second->SetDrawType(1);
        second->SetMarkerMode(1);
        second->title = CStr(5137);
        second->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(color, 0.5f)));
    } else {
        second->SetSymbol(0);
        second->SetDrawType(2);
        second->title = CStr(5062);
        second->furtherStyle = 1;
        second->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(color, 0.4f)));
    }
    second->Show();
    // Ownership passes to the first curve here and the local pointer becomes empty, so settings
    // for the second curve must be made before this.
    curve->ChainCurve(std::move(second));
    if (!isotherm) {
        // A line with zero slope and intercept creates the fit object, so that colour, style and
        // visibility can be stored in it. FillTransformCurves later puts in the real line and
        // carries this look over.
        curve->SetFitLine(0.0, 0.0);
        curve->fit->color = static_cast<std::int32_t>(ScaleColorSaturation(color, 0.5f));
        curve->fit->style = 0;
        curve->fit->visible = 1;
    }
    return curve;
}

// Refills an existing pair from a result: points in the fit range go to the first curve and the
// rest to the second, then the line is replaced. It can be called repeatedly on the same curve, as
// RefreshInteractivePlot does.
void CLangmuirReportType::FillTransformCurves(CRSGraphCurveData& curve, const SLangmuirResult& result)
{
    CDataSetColumn* x = curve.slots[0].bound;
    CDataSetColumn* y = curve.slots[1].bound;
    CDataSetColumn* x2 = curve.chained ? curve.chained->slots[0].bound : nullptr;
    CDataSetColumn* y2 = curve.chained ? curve.chained->slots[1].bound : nullptr;
    // Clearing comes before the early return, so a data set that has no fit range any more does
    // not go on showing its old points.
    for (CDataSetColumn* c : {x, y, x2, y2})
        if (c)
            c->Clear();
    if (!result.hasOwnFitRange || !x || !y || !x2 || !y2)
        return;
    const TFormatter<double>& fp = DPressureAbs().GetFormatter();
    const TFormatter<double>& ft = DLangmuirTransform().GetFormatter();
    for (std::size_t i = 0; i < result.reportPoints.size(); ++i) {
        const double p = result.reportPoints[i].x;
        // Same test and same bounds as in Compute, so the first curve shows exactly the points the
        // line was fitted to.
        const bool fitted = pressurebounds::IsWithin(p, result.ownFitLower, result.ownFitUpper);
        (fitted ? x : x2)->AppendValue(fp.ToDisplay(p));
        (fitted ? y : y2)->AppendValue(ft.ToDisplay(result.transformPoints[i].y));
    }
    // The points are already in their columns by now; leaving here keeps the curve's line as it
    // was.
    if (std::fabs(result.fit.slope) == std::numeric_limits<double>::max() || result.reportPoints.size() <= 1)
        return;
    // The slope has the unit 1/quantity, so it is divided by what one internal unit is on display.
    // If 1 is shown as 1000, a slope of 0.02 becomes 0.00002. The pressure unit cancels, as it
    // scales P and P/Q alike; the intercept is a P/Q value and converts directly.
    const double unitQuantity = DVolumeAds().GetFormatter().ToDisplay(1.0);
    // The new line keeps the look of the one it replaces: each data set's
    // line in its own colour, so an overlay's line is told from the main one.
    const std::int32_t color = curve.fit ? curve.fit->color : curve.lineColor;
    const std::int32_t style = curve.fit ? curve.fit->style : 0;
    const std::uint8_t visible = curve.fit ? curve.fit->visible : std::uint8_t{1};
    curve.SetFitLine(result.fit.slope / unitQuantity, ft.ToDisplay(result.fit.intercept));
    curve.fit->color = color;
    curve.fit->style = style;
    curve.fit->visible = visible;
}

// Fills measured and calculated quantities over the whole isotherm, not just the report points.
// The index n must be the data set's place in the list, because the failure state is looked up by
// it.
void CLangmuirReportType::FillIsothermCurves(CRSGraphCurveData& curve, const SLangmuirResult& result, unsigned n) const
{
    CDataSetColumn* x = curve.slots[0].bound;
    CDataSetColumn* y = curve.slots[1].bound;
    CDataSetColumn* x2 = curve.chained ? curve.chained->slots[0].bound : nullptr;
    CDataSetColumn* y2 = curve.chained ? curve.chained->slots[1].bound : nullptr;
    if (!x || !y || !x2 || !y2)
        return;
    for (CDataSetColumn* c : {x, y, x2, y2})
        c->Clear();
    // A failed data set leaves with its columns already cleared, so its curves are empty rather
    // than out of date.
    if (IsDataSetFailed(n))
        return;
    const TFormatter<double>& fp = DPressureAbs().GetFormatter();
    const TFormatter<double>& fq = DVolumeAds().GetFormatter();
    // The plot stops at the first pressure lower than the one before it, where desorption would
    // begin. For 100, 300, 700, 500, 800 the first three points are drawn and the 800 is dropped
    // too. Equal pressures are kept, and the start of -1 lets a first point at 0 through.
    double last = -1.0;
    for (std::size_t i = 0; i < result.allPoints.size(); ++i) {
        const double p = fp.ToDisplay(result.allPoints[i].x);
        if (p < last)
            break;
        last = p;
        x->AppendValue(p);
        y->AppendValue(fq.ToDisplay(result.allPoints[i].y));
        x2->AppendValue(p);
        // Compute can return before it calculates the fitted quantities. NAN then fills the gap,
        // so that this column stays as long as its pressure column.
        y2->AppendValue(i < result.fittedQuantities.size() ? fq.ToDisplay(result.fittedQuantities[i]) : NAN);
    }
}

// The four checks are separate statements, so each can add its row to the table; joined by ||, as
// in CheckWarnings, the first warning would hide the rest.
CReportDataItemBase* CLangmuirReportType::DoWarningReport(GADList& list, CReportTypeData& report,
                                                          CReportModel& model, CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, GetName(), [this](CReportOptionsTable& table) {
        CheckLangmuirConstant(&table);
        CheckCorrelation(&table);
        CheckSurfaceArea(&table);
        CheckMonolayerCapacity(&table);
    });
}

// ---------------------------------------------------------------- member descriptions

namespace {

// Makes a plain function for a given plot member, which a row of Fields() can store as its address
// getter. The type is lost in the void pointer, so the row's kind and form must suit a CPlotData.
template <CPlotData CLangmuirReportType::*Plot>
void* PlotOf(CLangmuirReportType& type)
{
    return &(type.*Plot);
}

// Same 0 to 760 span as the default fit range in Fields(), so a new report does not have a fit
// range reaching past its report range.
void LangmuirRangeDefaults(CPressureRange& range)
{
    range.Set(0.0, 760.0, 0);
}

} // namespace

// Describes each stored option once: where it lives, the record version it first appears in, its
// default and its labels. ReadBody depends on the row order and addresses rows 16 and 17 by
// number. A new option therefore needs a since value, and a place that leaves the rows of existing
// records in order.
std::span<const TOptionField<CLangmuirReportType>> CLangmuirReportType::Fields()
{
    using T = CLangmuirReportType;
    using K = EOptionKind;
    constexpr std::uint8_t kIsotherm = kLangmuirIsothermPlotSince;
    const auto plotDescription = [] { return NMeta::MakeGroupSerializer<CPlotData>(); };
    // The plots' switches are their records' own members, stored as words.
    static const TOptionField<T> fields[] = {
        {.kind = K::kSpreadRecord,
         .at = &PlotOf<&T::m_transformPlot>,
         .recordDefaults = &RecordDefaults<&LangmuirPlotDefaults>,
         .label = 3569,
         .qualifier = 3568,
         .describe = plotDescription},
        {.kind = K::kSwitch, .at = [](T& o) -> void* { return &o.m_transformPlot.xAuto; }, .value = 1},
        {.kind = K::kSwitch, .at = [](T& o) -> void* { return &o.m_transformPlot.yAuto; }, .value = 1},
        {.kind = K::kSwitch, .at = [](T& o) -> void* { return &o.m_transformPlot.overlays; }},
        {.kind = K::kSwitch, .at = [](T& o) -> void* { return &o.m_isothermPlot.overlays; }, .since = kIsotherm},
        {.kind = K::kSwitch,
         .at = [](T& o) -> void* { return &o.m_isothermPlot.xAuto; },
         .since = kIsotherm,
         .value = 1},
        {.kind = K::kSwitch,
         .at = [](T& o) -> void* { return &o.m_isothermPlot.yAuto; },
         .since = kIsotherm,
         .value = 1},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::m_resultsItem>, .value = 1, .label = 3567},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::m_transformItem>, .value = 1, .label = 3568},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::m_isothermItem>, .since = kIsotherm, .label = 3580},
        {.kind = K::kReserved},
        {.kind = K::kSpreadRecord,
         .at = &PlotOf<&T::m_isothermPlot>,
         .recordDefaults = &RecordDefaults<&LangmuirPlotDefaults>,
         .label = 3569,
         .qualifier = 3523,
         .describe = plotDescription},
        {.kind = K::kOwn, .at = &PlotOf<&T::m_transformPlot>, .form = &kPlotXRangeForm},
        {.kind = K::kOwn, .at = &PlotOf<&T::m_transformPlot>, .form = &kPlotYRangeForm},
        {.kind = K::kOwn, .at = &PlotOf<&T::m_isothermPlot>, .since = kIsotherm, .form = &kPlotXRangeForm},
        {.kind = K::kOwn, .at = &PlotOf<&T::m_isothermPlot>, .since = kIsotherm, .form = &kPlotYRangeForm},
        {.kind = K::kOwn,
         .at = &FieldAt<T, &T::m_table>,
         .since = 2,
         .label = 3576,
         .qualifier = 3466,
         .describe = &surfacearea::PressureTableDescription,
         .form = &kValueTableForm,
         .ownDefaults = [](T& o) { o.m_table = {38.0, 76.0, 114.0, 152.0, 190.0, 228.0}; }},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 5,
         .recordDefaults = &RecordDefaults<&LangmuirRangeDefaults>,
         .label = 3514,
         .qualifier = 3566,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); }},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::m_fitLower>,
         .since = kLangmuirFitNumbersSince,
         .label = 8769,
         .qualifier = 3549,
         .describe = &surfacearea::QuantityOfDouble<DPressureAbs>},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::m_fitUpper>,
         .since = kLangmuirFitNumbersSince,
         .value = 760.0,
         .label = 8769,
         .qualifier = 3550,
         .describe = &surfacearea::QuantityOfDouble<DPressureAbs>},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::m_useTable>, .since = 5, .label = 3576},
    };
    // The array is static, so the returned span stays valid after the call; it is built on the
    // first call.
    return fields;
}

bool CLangmuirReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CLangmuirReportType>(3404, Fields());
}

namespace {
// The variable exists for its initializer, which registers the members during static
// initialization. The order relative to other source files does not matter for the field table, as
// Fields() builds it when first asked.
[[maybe_unused]] const bool s_langmuirRegistered = CLangmuirReportType::RegisterMembers();
} // namespace

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CLangmuirReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                          const CExportOptions* exportOptions,
                                                          CReportDataItemBase* lastTable)
{
    // With nothing to write to, the caller gets its last table back, and its chain of tables stays
    // intact.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    // Ranges in the quantities of the plots' own axes: absolute pressure
    // across, the transform or the quantity adsorbed up.
    auto plotRows = [&table](const CPlotData& plot, bool transform) {
        table.AddYesNoRow(7068u, plot.overlays != 0);
        table.AddYesNoRow(7066u, plot.xAuto != 0);
        if (!plot.xAuto)
            AddRangeRow(table, CStr(7080), DPressureAbs(plot.minimum.x), DPressureAbs(plot.maximum.x), nullptr);
        table.AddYesNoRow(7067u, plot.yAuto != 0);
        if (plot.yAuto)
            return;
        if (transform)
            AddRangeRow(table, CStr(7081), DLangmuirTransform(plot.minimum.y), DLangmuirTransform(plot.maximum.y),
                        nullptr);
        else
            AddRangeRow(table, CStr(7081), DVolumeAds(plot.minimum.y), DVolumeAds(plot.maximum.y), nullptr);
    };
    table.AddYesNoRow(7062u, m_resultsItem != 0);
    table.AddYesNoRow(7063u, m_transformItem != 0);
    // The settings of a hidden plot are left out; the row above already says that it is off.
    if (m_transformItem)
        plotRows(m_transformPlot, true);
    table.AddBlankRow();
    table.AddYesNoRow(7064u, m_isothermItem != 0);
    if (m_isothermItem)
        plotRows(m_isothermPlot, false);
    table.AddBlankRow();
    AddRangeRow(table, CStr(7105), DPressureAbs(m_fitLower), DPressureAbs(m_fitUpper), nullptr);
    table.AddBlankRow();
    return table.GetTable();
}

// ---------------------------------------------------------------- older options records

namespace {

using oldfields::Float;
using oldfields::Has;

// An older axis block: x minimum, x maximum, y minimum, y maximum as
// floats; an axis whose two floats are 0 is automatic.
void ConvertAxisBlock(std::span<const std::uint8_t> r, std::size_t offset, CPlotData& plot)
{
    // Four 4-byte floats are needed. If the record ends earlier, the plot is left entirely as it
    // was, with no half-converted axis.
    if (!Has(r, offset, 16))
        return;
    const double xMin = Float(r, offset), xMax = Float(r, offset + 4);
    const double yMin = Float(r, offset + 8), yMax = Float(r, offset + 12);
    // The axes are judged separately: x floats of 0 and 0 with y floats of 0 and 5 give an
    // automatic x axis and a manual y axis from 0 to 5. For an automatic axis the limits already
    // in the plot are kept.
    plot.xAuto = (xMin == 0.0 && xMax == 0.0) ? 1 : 0;
    plot.yAuto = (yMin == 0.0 && yMax == 0.0) ? 1 : 0;
    if (!plot.xAuto) {
        plot.minimum.x = xMin;
        plot.maximum.x = xMax;
    }
    if (!plot.yAuto) {
        plot.minimum.y = yMin;
        plot.maximum.y = yMax;
    }
}

} // namespace

// Carries options from three older record layouts into a CLangmuirReportType. The constructor sets
// what these layouts do not supply, such as the isotherm plot and the fit range; the Convert
// methods then overwrite what their layout does hold. A field beyond the end of the record keeps
// its earlier value.
class COldLangmuirReportConverter : public COldReportConverter {
public:
    // Writes to the report at once, so merely creating a converter switches the isotherm plot off
    // and sets the fit range to 0 to 1000.
    explicit COldLangmuirReportConverter(CLangmuirReportType& type) : m_type(type)
    {
        m_type.IsothermPlotItem() = 0;
        CPlotData& iso = m_type.IsothermPlot();
        iso.xAuto = 1;
        iso.yAuto = 1;
        iso.minimum = CKVPoint{0.0, 0.0};
        iso.maximum = CKVPoint{1000.0, 1000.0};
        iso.overlays = 0;
        m_type.SetFitRange(0.0, 1000.0);
    }
    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) override
    {
        (void)errors;
        m_type.ResultsItem() = 1;
        // The two bytes are joined by OR, so the switch is on if either is non-zero, and the byte
        // order of the stored word does not matter.
        if (Has(record, 8468, 2))
            m_type.TransformPlotItem() = (record[8468] | record[8469]) != 0 ? 1 : 0;
        m_type.TransformPlot().xAuto = 1;
        m_type.TransformPlot().yAuto = 1;
        m_type.TransformPlot().overlays = 0;
    }
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        // Each field has its own length test, so a shorter block still gives the fields it
        // reaches. A block of 100 bytes supplies both switches but not the plot settings, which
        // need bytes 90 to 108.
        if (Has(block, 88, 1))
            m_type.ResultsItem() = block[88] != 0 ? 1 : 0;
        if (Has(block, 90, 1))
            m_type.TransformPlotItem() = block[90] != 0 ? 1 : 0;
        // The older plot settings block at 90 (axis floats at 92 to 104,
        // display mode at 108); the overlay switch stays.
        if (Has(block, 90, 19))
            m_type.TransformPlot().ConvertOldPlotOptions(block.data() + 90, block.size() - 90);
    }
    void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                             const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        // In this layout the two switches are adjacent bytes, and the axis floats follow directly
        // in bytes 72 to 87. The overlay switch is turned off here, unlike in the method above.
        if (Has(block, 70, 1))
            m_type.ResultsItem() = block[70] != 0 ? 1 : 0;
        if (Has(block, 71, 1))
            m_type.TransformPlotItem() = block[71] != 0 ? 1 : 0;
        ConvertAxisBlock(block, 72, m_type.TransformPlot());
        m_type.TransformPlot().overlays = 0;
    }

private:
    // A reference, not a copy: the report must outlive the converter, and changes go straight into
    // it.
    CLangmuirReportType& m_type;
};

// The caller owns the converter, but the report's options change as soon as it is made, before any
// record is converted.
std::unique_ptr<COldReportConverter> CLangmuirReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldLangmuirReportConverter>(*this);
}

// ---------------------------------------------------------------- interactive graph

void CLangmuirReportType::BuildInteractivePlot(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    graph.SetTitle(CStr(5132));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    x->title = TitleWithUnit(5114, DPressureAbs());
    y->title = TitleWithUnit(5136, DLangmuirTransform());
    const TFormatter<double>& fx = DPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fy = DLangmuirTransform::GetStaticFormatter();
    if (m_transformPlot.xAuto)
        AutomaticAxis(*x);
    else
        FixedAxis(*x, fx.ToDisplay(m_transformPlot.minimum.x), fx.ToDisplay(m_transformPlot.maximum.x), true);
    if (m_transformPlot.yAuto)
        AutomaticAxis(*y);
    else
        FixedAxis(*y, fy.ToDisplay(m_transformPlot.minimum.y), fy.ToDisplay(m_transformPlot.maximum.y), false);
    const std::uint16_t used = GetUsedSampleCount(list);
    for (std::uint16_t i = 0; i < used; ++i)
        AddPlotCurve(graph, model, list.GetAt(i)->FormatLabel(), 1, 2, i, 1, true, 0);
}

// Brings an existing graph up to date without rebuilding it: the titles are written again because
// they contain the display units, then each curve is refilled from its sample's result.
void CLangmuirReportType::RefreshInteractivePlot(CReportGraphData& graph, const GADList& list)
{
    CRSGraphAxisData* x = graph.FindAxis(1);
    CRSGraphAxisData* y = graph.FindAxis(2);
    if (x && y) {
        x->title = TitleWithUnit(5114, DPressureAbs());
        y->title = TitleWithUnit(5136, DLangmuirTransform());
    }
    const std::uint16_t used = GetUsedSampleCount(list);
    for (std::uint16_t i = 0; i < used; ++i) {
        const SLangmuirResult& result = ResultOn(list, i);
        // A position without a curve is skipped, so a graph with fewer curves than samples does no
        // harm.
        if (CRSGraphCurveData* curve = graph.GetCurveAt(i))
            FillTransformCurves(*curve, result);
    }
}

void CLangmuirReportType::AddInteractiveResults(CReportOptionsTable& table, const GADList& list)
{
    if (list.GetCount() == 0)
        return;
    const SLangmuirResult& result = ResultOn(list, 0);
    const SLinearFit& fit = result.fit;
    // With all five numbers at 0 no line was fitted, so one row with the message for too few
    // points replaces a table of zeros. A real line leaves at least one of them non-zero, as P/Q
    // is not 0 for all its points.
    if (fit.slope == 0.0 && fit.slopeError == 0.0 && fit.intercept == 0.0 && fit.interceptError == 0.0 &&
        fit.correlation == 0.0) {
        table.AddRow(5063u, 5065u);
        return;
    }
    AddResultRows(table, result, *list.GetAt(0));
}

