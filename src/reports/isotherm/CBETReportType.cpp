/*
 * Turns a sample's adsorption isotherm into the BET surface area report: options, point selection,
 * calculation, tables, plots, warnings and interactive graphs. SelectPoints flags the isotherm
 * points or the rows of a pressure table, Compute hands them to CNumBETCalculation, and
 * DoInitReport keeps one result per data set in m_results. The output methods read those results
 * back through GetCalculation, so a calculation has to come first; DoReport and DoWarningReport
 * see to that through CalculateOn. The options are described once, in the table that Fields()
 * returns, and its order is also the order in which ReadBody reads a record. Values stay in their
 * stored units until the formatters convert them for display.
 */
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/OldReportFields.h"

#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "calc/CXYInterpolator.h"
#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportXml.h"
#include "calc/PressureBounds.h"

using namespace surfacearea;

namespace {

// "1/[Q(Po/P - 1)] (g/cm³ STP)": the saturation-pressure symbol and the
// quantity as chosen in Options > Units.
CStr TransformTitle(int text)
{
    return (FormatFromResource(text) % units::GasPressureSym_Alt3.GetUnitText(true) % DBETTransform().GetUnitsText())
        .Str();
}

} // namespace

CBETReportType::CBETReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, 0)
{
    // The qualified name fixes which SetDefaults runs, with no virtual dispatch while the object
    // is still being built.
    CBETReportType::SetDefaults();
}

// An overlay switch counts only together with the switch of its own plot: with the transform plot
// off, its overlay setting is ignored. DoInitReport uses the answer to decide whether a failure in
// a data set after the first matters to this report.
bool CBETReportType::WantsOverlaySamples() const
{
    return (Switch(eTransformPlot) && Plot(eTransformOverlay)) || (Switch(eIsothermPlot) && Plot(eIsothermOverlay));
}

void CBETReportType::NotifySelected(bool selected)
{
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kBET, selected ? 1 : 0);
}

// ---------------------------------------------------------------- options

namespace {

// Where the switches and corners end and the table is, and where the
// ranges begin.
constexpr std::size_t kBETTableField = 14;
// Both constants are indexes into Fields(): six plot switches, four report switches and four
// corners fill 0 to 13, the table is 14, and the pressure range, the two fit limits and the table
// switch are 15 to 18. Adding or moving an entry there means changing these too.
constexpr std::size_t kBETRangeField = 15;
// The layout the isotherm plot (its switches and corners) appeared in, the
// one the table appeared in, and the one the line-fit range is two numbers
// from.
constexpr std::uint8_t kBETIsothermPlotSince = 4;
constexpr std::uint8_t kBETTableSince = 2;
constexpr std::uint8_t kBETFitNumbersSince = 6;

bool AllFinite(const std::vector<double>& values)
{
    // An empty list passes, so a record with an empty table is not turned down here.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// Reads what follows the table. Records before version 6 go to a helper that fills the pressure
// range, both fit limits and the table switch; later ones are read straight from the declared
// fields, index 15 to the end.
bool CBETReportType::ReadRanges(std::istream& is, std::uint8_t v)
{
    if (v < kBETFitNumbersSince)
        return ReadRangesBeforeVersion6(is, v, GetPressureRange(), CPressureRange(0.05, 0.30, 1), 1.0, m_fitLower,
                                        m_fitUpper, m_useTable);
    return ReadDeclaredFields(is, kBETRangeField, Fields().size(), v) && static_cast<bool>(is);
}

// Reads the record in the order of Fields(): switches and corners, then the table, then the
// ranges. The members are written as the parts are read, so after a false return the object can
// hold a mix of new and earlier values.
bool CBETReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Records before version 7 start with an older header, which has to be passed over before the
    // first declared field can be read.
    if (v < 7 && !SkipLegacyReportHeader(is))
        return false;
    const bool ok = ReadDeclaredFields(is, 0, kBETTableField, v);
    // Covers the fields that are newer than the record. A version 3 record, for example, has no
    // isotherm axis switches, which are declared from version 4 on with a default of 1. The result
    // of the read is tested further down, so this step also runs after a failed one.
    optionfields::SetDefaultsNotHeld(*this, Fields(), 0, kBETTableField, v);
    // Before the isotherm plot the third report word was another switch,
    // read and not kept.
    if (v < kBETIsothermPlotSince)
        m_report[eIsothermPlot] = 0;
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kBET,
                      static_cast<std::int16_t>(m_report[eInSummaryReport]));
    if (!ok)
        return false;
    // A version 1 record goes straight from the corners to the ranges; m_table keeps the rows it
    // already had.
    if (v < kBETTableSince)
        return ReadRanges(is, v);
    // The position is remembered because the table may have to be read a second time in another
    // form.
    const std::streampos table = is.tellg();
    if (ReadDeclaredFields(is, kBETTableField, kBETRangeField, v) && ReadRanges(is, v))
        return true;
    // This program once wrote the table of a version 7 record as a count and
    // its values. Such a record cannot pass for the pressure-table record
    // (the first row's tag and marker would lie inside the first value), but
    // a damaged record could pass for it: it is taken only when it reads in
    // that form to the last byte of its section, with finite values.
    if (v == kEarlierVersion || table < 0)
        return false;
    // The first attempt can leave the stream in a failed state, and seekg does not move a failed
    // stream, so the state is cleared before going back.
    is.clear();
    is.seekg(table);
    // Read into a local vector, so that m_table takes these values only after the finite check,
    // the ranges and the test for leftover bytes have all passed.
    std::vector<double> values;
    if (!is || !ReadValues(is, values) || !AllFinite(values) || !ReadRanges(is, v) || bin::BytesLeft(is) != 0)
        return false;
    m_table = std::move(values);
    return true;
}

// ---------------------------------------------------------------- calculation

std::vector<double> CBETReportType::AdsorptionX(const GAD& set) const
{
    // The end index is one past the last adsorption point, so an empty branch gives an empty
    // vector, which CheckTableRange treats as a failure.
    std::vector<double> xs;
    const CReportPointTable& points = set.GetIsothermPoints();
    for (std::size_t i = set.GetBranchFirstPoint(true); i < set.GetBranchEndPoint(true); ++i)
        xs.push_back(points.GetValue(i, SReportPoint::kRelative));
    return xs;
}

// Tests whether the measured points enclose the table well enough to interpolate in it. The first
// row must lie strictly above the first measured pressure, since a row equal to it fails, and a
// later point must lie above the upper limit taken below. It adds error 5150 when a list is given.
bool CBETReportType::CheckTableRange(const GAD& set, std::vector<CStr>* errors) const
{
    // A table that is switched off has nothing to check. One with fewer than three rows also
    // passes here, because SelectPoints names that case itself with text 8120.
    if (m_useTable == 0 || m_table.size() < 3)
        return true;
    const std::vector<double> xs = AdsorptionX(set);
    bool ok = !xs.empty() && m_table.front() > xs.front();
    if (ok) {
        // The upper limit is the last row but one, which exists because at least three rows are
        // present. With the rows 0.05, 0.125, 0.2, 0.275 and 0.35, a measured point above 0.275 is
        // enough.
        const double top = m_table[m_table.size() - 2];
        // Reached only with at least one point, so begin() + 1 is a valid position. With exactly
        // one point the searched range is empty and the check fails.
        ok = std::any_of(xs.begin() + 1, xs.end(), [top](double x) { return x > top; });
    }
    if (!ok && errors)
        errors->push_back(CStr(5150));
    return ok;
}

// Builds the input of the calculation for one data set. The report range and the line-fit range
// come from the data set's own BET options, while the pressure table and its switch come from this
// object, so overlays can differ in range but share the table. The errors list may be null.
SBETInput CBETReportType::SelectPoints(const GAD& set, std::vector<CStr>* errors) const
{
    SBETInput in;
    in.crossSectionalArea = set.GetCrossSectionalArea();
    // A data set without BET options yields an input holding just the cross-sectional area and no
    // points.
    const auto* ownBET = set.FindReportTypeAs<CBETReportType>(GetReportId());
    if (!ownBET)
        return in;
    const double lower = ownBET->GetPressureRange().GetMinimum();
    const double upper = ownBET->GetPressureRange().GetMaximum();
    const double fitLower = ownBET->m_fitLower;
    const double fitUpper = ownBET->m_fitUpper;

    std::vector<std::uint16_t> excluded;
    set.GetPointSelections(true, GetReportId(), excluded);
    const CReportPointTable& points = set.GetIsothermPoints();
    std::vector<double> xs, ys;
    std::vector<unsigned short> marks;
    const std::size_t first = set.GetBranchFirstPoint(true);
    for (std::size_t i = first; i < set.GetBranchEndPoint(true); ++i) {
        const double x = points.GetValue(i, SReportPoint::kRelative);
        const double y = points.GetValue(i, SReportPoint::kAdsorbed);
        unsigned short mark = kMarkPoint;
        // The exclusion flags count from the start of the adsorption branch, whereas i counts
        // through the whole point table. With a branch starting at point 3, point 5 has flag 2.
        const std::size_t k = i - first;
        // The transform 1/[Q(Po/P - 1)] divides by zero at a relative pressure of 1, so points at
        // or above it are not used. A point past the end of the exclusion list counts as not
        // excluded.
        if (pressurebounds::IsWithin(x, lower, upper) && x < 1.0 && (k >= excluded.size() || excluded[k] == 0))
            mark |= kMarkUsed;
        xs.push_back(x);
        ys.push_back(y);
        marks.push_back(mark);
    }

    // The loop runs to the length of x and indexes all three vectors, so the caller must pass them
    // equally long, with one index standing for one point.
    auto fill = [&in](const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<unsigned short>& m) {
        in.relativePressures = CNumVector<double>(x.size());
        in.quantities = CNumVector<double>(y.size());
        in.pointFlags = CNumVector<unsigned short>(m.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            in.relativePressures[i] = x[i];
            in.quantities[i] = y[i];
            in.pointFlags[i] = m[i];
        }
    };

    // Interactive use works on the measured points even when the table is switched on, so that
    // single points can be shown and left out.
    if (m_useTable == 0 || IsInteractive()) {
        // The fit mark depends on the pressure alone. A point at 0.2 that was excluded by hand
        // still gets kMarkFit here but has no kMarkUsed, so the two bits have to be read together.
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (pressurebounds::IsWithin(xs[i], fitLower, fitUpper) && xs[i] < 1.0)
                marks[i] |= kMarkFit;
        fill(xs, ys, marks);
        return in;
    }

    // Table mode: the leading rows that do not decrease, at least three.
    std::size_t k = 0;
    // Starts below any relative pressure so that the first row is accepted. Equal neighbours pass,
    // a decrease ends the run: 0.05, 0.125, 0.1, 0.2 gives k = 2, which is too few, while 0.05,
    // 0.125, 0.2, 0.1 gives k = 3 and the last row is dropped.
    double last = -1.0;
    while (k < m_table.size() && m_table[k] >= last)
        last = m_table[k++];
    // On a table error the measured points are returned without a fit mark, so the points are
    // still there for the caller but none is marked for the line.
    if (m_table.empty() || k < 3) {
        if (errors)
            errors->push_back(CStr(8120));
        fill(xs, ys, marks);
        return in;
    }
    if (!CheckTableRange(set, errors)) {
        fill(xs, ys, marks);
        return in;
    }
    // The curve goes through all adsorption points, including those excluded by hand: in table
    // mode the marks gathered above do not reach the result.
    CXYInterpolator cubic(CXYInterpolator::kCubic);
    cubic.SetData(static_cast<std::uint32_t>(xs.size()), xs.data(), ys.data());
    std::vector<double> tx, ty;
    std::vector<unsigned short> tm;
    for (std::size_t i = 0; i < k; ++i) {
        const double x = m_table[i];
        unsigned short mark = kMarkPoint | kMarkTable;
        // The report range is not applied to table rows. A row below 1 is used wherever it lies,
        // and the line-fit range alone decides whether it is fitted.
        if (x < 1.0) {
            mark |= kMarkUsed;
            if (pressurebounds::IsWithin(x, fitLower, fitUpper))
                mark |= kMarkFit;
        }
        tx.push_back(x);
        ty.push_back(cubic.Evaluate(x));
        tm.push_back(mark);
    }
    fill(tx, ty, tm);
    return in;
}

// Calculates one data set with the given options and leaves the kept results alone, which is why
// CheckWarnings can call it from a const method. The errors of the point selection come first in
// the list, then the cause of a failed calculation, then the range check.
SBETResult CBETReportType::Compute(const CBETReportType& options, const GAD& set)
{
    SBETResult result;
    result.calc = CNumBETCalculation(options.SelectPoints(set, &result.errors));
    result.usable = result.calc.IsUsable();
    if (!result.usable) {
        // The high bits of the status name the cause.
        static constexpr int kCauseTexts[] = {5211, 5212, 5213, 5214, 5215};
        // The low four bits are shifted away: a status of 0x30 gives kind 3 and text 5214. A kind
        // outside the five texts falls back to 5213.
        const int kind = result.calc.status >> 4;
        result.errors.push_back(CStr(kind >= 0 && kind < 5 ? kCauseTexts[kind] : 5213));
    }
    // The range check runs again here (SelectPoints ran it in table mode),
    // so a table outside the points is named twice.
    const bool inRange = options.CheckTableRange(set, &result.errors);
    // A calculation that succeeded is still turned down when the table lies outside the measured
    // points.
    result.usable = result.usable && inRange;
    return result;
}

// Calculates up to n data sets and keeps their results. The first is the main sample: if it fails,
// the run stops and returns false. A later one that fails is noted, but the run goes on and
// returns true.
bool CBETReportType::DoInitReport(GADList& list, unsigned n)
{
    m_calculated = false;
    if (n == 0 || n > 65535) {
        AddNoDataError();
        return false;
    }
    m_notGenerated = false;
    m_failed.fill(0);
    // Ties the results to this list. AreOf asks for that later, to find out whether they can be
    // reused for the list at hand.
    m_results.Start(list);

    // Overlay sets are calculated and their errors listed even when no plot shows them; the
    // switches decide only how their success or failure is recorded. The loop ends at n or at the
    // end of the list, whichever comes first.
    for (unsigned i = 0; i < n && i < list.GetCount(); ++i) {
        const GAD& set = *list.GetAt(i);
        if (i == 0 || WantsOverlaySamples())
            NoteDataSet(i, &set);
        const SBETResult& result = m_results.Keep(i, Compute(*this, set));
        for (const CStr& row : result.errors)
            AddError(row);
        // The return leaves m_calculated false, and the overlays are not calculated at all.
        if (i == 0 && !result.usable) {
            m_notGenerated = true;
            AddErrorId(5071);
            return false;
        }
        if (WantsOverlaySamples() || (IsInteractive() && GetOverlaySamples())) {
            // m_failed may hold fewer entries than there are data sets. A failure past its end is
            // not recorded for that set, though it still raises m_notGenerated below.
            if (i < m_failed.size())
                m_failed[i] = result.usable ? 0 : 1;
            if (result.usable) {
                NoteDataSetCalculated();
            } else {
                // A failed overlay adds the error item to the shown items, next to the main
                // sample's own results.
                m_notGenerated = true;
            }
        }
    }
    m_calculated = true;
    return true;
}

void CBETReportType::CalculateOn(GADList& list)
{
    // Results that already belong to this list are reused, so asking for the items one after
    // another does not repeat the calculation.
    if (m_results.AreOf(list) || list.GetCount() == 0)
        return;
    // Items or warnings asked for on a list the kept results are not of (the
    // validation report's, without a BET report): that list is calculated
    // first. Its error rows are the run's, listed already.
    CErrorCollectionPause quiet(*this);
    DoInitReport(list, GetUsedSampleCount(list));
}

// Gives the surface area without touching the kept results and without listing errors, since
// SelectPoints gets no list. A result of 0.0 stands for a calculation that is not usable.
double CBETReportType::ComputeSurfaceArea(const GAD& set)
{
    const CNumBETCalculation calc(SelectPoints(set));
    return calc.IsUsable() ? calc.surfaceArea : 0.0;
}

void CBETReportType::ExportResults(SReportResults& results, unsigned n) const
{
    // Data sets count from 0, so numbers 0 to 25 can be exported. For a higher number, or for a
    // result that is not usable, nothing is written to the map.
    if (n >= 26)
        return;
    const CNumBETCalculation& calc = GetCalculation(n);
    if (!calc.IsUsable())
        return;
    results.values["surface area"] = calc.surfaceArea;
    results.values["bet constant"] = calc.C;
    results.values["monolayer capacity"] = calc.monolayerCapacity;
}

bool CBETReportType::CheckWarnings(const GADList& list) const
{
    // The main sample's kept result when the results are of this list;
    // otherwise its result with the options as they are now.
    std::optional<SBETResult> computed;
    const GAD* main = list.GetAt(0);
    if (!m_results.AreOf(list) && main != nullptr && GetUsedSampleCount(list) > 0)
        computed = Compute(*this, *main);
    const CNumBETCalculation& c = computed ? computed->calc : MainResult().calc;
    // A null table asks the checks for their answer alone, without rows. In the lines that follow,
    // the call stands left of the ||, so it runs even when an earlier check has already warned.
    bool any = CheckBETConstant(c, nullptr);
    any = CheckCorrelation(c, nullptr) || any;
    any = CheckSurfaceArea(c, nullptr) || any;
    any = CheckFitPressures(c, nullptr) || any;
    return any;
}

bool CBETReportType::CheckBETConstant(const CNumBETCalculation& calc, CReportOptionsTable* table)
{
    // Below 0 and above 300 warn, each with its own text.
    const double c = calc.C;
    // A constant of -12 warns with texts 8004 and 8005, one of 350 with 8006 and an empty second
    // text. Exactly 0 and exactly 300 do not warn.
    const bool negative = c < 0.0;
    return AddCheckRow(table, negative || c > 300.0, CStr(8003), CStr(negative ? 8004 : 8006),
                       negative ? CStr(8005) : CStr());
}

bool CBETReportType::CheckCorrelation(const CNumBETCalculation& c, CReportOptionsTable* table)
{
    // The limit itself is accepted: 0.9975 passes and 0.9974 warns.
    return AddCheckRow(table, c.correlation < 0.9975, CStr(5180), (FormatFromResource(8007) % CStr(6065)).Str(),
                       CStr(8009));
}

bool CBETReportType::CheckSurfaceArea(const CNumBETCalculation& c, CReportOptionsTable* table)
{
    return AddCheckRow(table, c.surfaceArea < 0.0, CStr(8010), CStr(8011), CStr(8012));
}

bool CBETReportType::CheckFitPressures(const CNumBETCalculation& c, CReportOptionsTable* table)
{
    // The first and last fitted pressures are taken as the lowest and the highest, so this check
    // needs the points in rising order. Without fitted points there is neither a row nor a
    // warning.
    const CNumVector<double>& fit = c.fitPressures;
    if (fit.GetSize() == 0)
        return false;
    // Points measured at the 0.05 and 0.30 targets are stored a few parts in
    // ten million off them: they are in the range, as the fit took them.
    const bool outside = !pressurebounds::IsAtOrAbove(fit[0], 0.05) ||
                         !pressurebounds::IsAtOrBelow(fit[fit.GetSize() - 1], 0.3);
    return AddCheckRow(table, outside, CStr(8013),
                       (FormatFromResource(8014) % units::RelativePressure.GetUnitText()).Str(), CStr(8015));
}

// ---------------------------------------------------------------- output

CShownReportItems CBETReportType::ShownItems() const
{
    // The order here has to match the four texts in GetItemName and the kinds that DoReport
    // switches on. Item count, name and kind all come from this one list, so they agree on what
    // item k is.
    return {m_notGenerated, Switch(eSummary), Switch(eTransformPlot), Switch(eIsothermPlot)};
}

unsigned CBETReportType::GetItemCount() const
{
    return ShownItems().Count();
}

CStr CBETReportType::GetItemName(unsigned k) const
{
    return ShownItems().ItemName(k, CStr(6065), {3070, 3071, 8266, 8265});
}

int CBETReportType::GetItemKind(unsigned k) const
{
    return ShownItems().Find(k);
}

// Produces shown item k, placed below previous, and returns the lowest item added so that the
// caller can go on from there. A warning note, if there is one, comes above the item itself.
CReportDataItemBase* CBETReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                              GADList& list, CReportDataItemBase* previous)
{
    CalculateOn(list);
    CReportDataItemBase* result = AddWarningNote(list, report, previous);
    // Looked up after CalculateOn, because the calculation can change m_notGenerated and with it
    // the list of shown items that k counts in.
    const int kind = GetItemKind(k);
    if (kind == kErrorItem)
        return DoError(report, model, result);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return result;
    }
    // A line needs two points. With fewer fitted for the main sample, a centred note takes the
    // place of the tables and of either plot.
    if (GetCalculation(0).fitPressures.GetSize() < 2) {
        CReportTextData* text = report.AddText();
        text->SetText(CStr(5151));
        text->AlignCenter();
        text->SetRect(SReportRect{30, 0, 775, 25});
        PlaceBelow(*text, result);
        return result;
    }
    switch (kind) {
    case kResultsItem: {
        // The summary table is built first and handed on as the item above, so the table of fitted
        // points lands below it.
        const double area = list.GetAt(0)->GetCrossSectionalArea();
        return AddFitPointsTable(report, model, AddSummaryTable(report, model, area, result));
    }
    case kTransformItem: return AddTransformPlot(report, model, list, result);
    case kIsothermItem: return AddIsothermPlot(report, model, list, result);
    default: return result;
    }
}

CReportDataItemBase* CBETReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                     CReportDataItemBase* previous)
{
    // The checks read the main sample's result, so this list has to be calculated before the table
    // is filled.
    CalculateOn(list);
    return AddChecksTable(list, report, model, previous, GetName(), [this](CReportOptionsTable& table) {
        CheckBETConstant(&table);
        CheckCorrelation(&table);
        CheckSurfaceArea(&table);
        CheckFitPressures(&table);
    });
}

void CBETReportType::AddSummaryRows(CReportOptionsTable& table, double crossSectionalArea) const
{
    const CNumBETCalculation& c = GetCalculation(0);
    // Five values at exactly zero are taken to mean that no line was fitted. One row says so in
    // place of a table full of zeros.
    if (c.slope == 0.0 && c.slopeError == 0.0 && c.intercept == 0.0 && c.interceptError == 0.0 &&
        c.correlation == 0.0) {
        table.AddRow(5063u, 5065u);
        return;
    }
    const CStr areaUnit(5173);
    // A straight line has two parameters, so n points leave n - 2 degrees of freedom. Two points
    // are always met exactly, which makes errors and correlation meaningless; they are then shown
    // as unavailable, with a row giving the reason.
    const bool errors = c.HasDegreesOfFreedom();
    // The setting belongs to the caller's table, so it is put back once the three rows with errors
    // have been added.
    const bool before = table.AreErrorsUnavailable();
    table.SetErrorsUnavailable(!errors);
    table.AddValueErrorRow(5171u, 4, c.surfaceArea, c.surfaceAreaError, areaUnit.GetWide());
    // The relative pressure has no dimension, so slope and intercept both carry the unit of the
    // transform and share its formatter.
    table.AddValueErrorRow(5174u, DBETTransform(c.slope), DBETTransform(c.slopeError), nullptr);
    table.AddValueErrorRow(5175u, DBETTransform(c.intercept), DBETTransform(c.interceptError), nullptr);
    table.SetErrorsUnavailable(before);
    table.AddNumberRow(5176u, 6, c.C, nullptr);
    table.AddRow(5177u, ReportBlockQuantity(DVolumeAds(c.monolayerCapacity)));
    if (errors) {
        table.AddNumberRow(5180u, 7, c.correlation, nullptr);
    } else {
        table.AddUnavailableRow(5180u);
        table.AddNoDegreesOfFreedomRow(c.fitPressures.GetSize(), 2);
    }
    const CStr csaUnit(5112);
    table.AddNumberRow(5181u, 4, crossSectionalArea, csaUnit.GetWide());
    // The points the line went through: the line-fit option alone does not
    // say, since the report range takes the points first.
    if (c.fitPressures.GetSize() > 0) {
        // Both ends are found by a full scan, which does not depend on the order of the points.
        double low = c.fitPressures[0], high = c.fitPressures[0];
        for (std::size_t i = 1; i < c.fitPressures.GetSize(); ++i) {
            low = std::min(low, c.fitPressures[i]);
            high = std::max(high, c.fitPressures[i]);
        }
        AddRangeFittedRow(table, kTextRangeFitted, DPressureRel(low), DPressureRel(high));
    }
    if (FitRangeReachesPastReportRange())
        table.AddRow(CStr(u" "), FitRangeNote());
}

// Tells whether the report range cuts off part of the line-fit range, in which case the summary
// explains it. A fit range of 0.05 to 0.35 with a report range of 0.05 to 0.30 gives true. In
// table mode SelectPoints does not apply the report range, so there is nothing to explain.
bool CBETReportType::FitRangeReachesPastReportRange() const
{
    if (m_useTable != 0 && !IsInteractive())
        return false;
    const CPressureRange& range = GetPressureRange();
    return m_fitLower < range.GetMinimum() || m_fitUpper > range.GetMaximum();
}

CStr CBETReportType::FitRangeNote() const
{
    constexpr unsigned kTextFitKeptToReportRange = 57201;
    const CPressureRange& range = GetPressureRange();
    return (FormatFromResource(kTextFitKeptToReportRange) % MeasuredLabelText(DPressureRel(range.GetMinimum())) %
            MeasuredLabelText(DPressureRel(range.GetMaximum())) % DPressureRel().GetUnitsText())
        .Str();
}

CReportDataItemBase* CBETReportType::AddSummaryTable(CReportTypeData& report, CReportModel& model,
                                                     double crossSection, CReportDataItemBase* previous) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportOptionsTable table(&report, &prev, CStr(5170), 75, 775, model);
    if (previous)
        table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    AddSummaryRows(table, crossSection);
    return table.GetTable();
}

CReportDataItemBase* CBETReportType::AddFitPointsTable(CReportTypeData& report, CReportModel& model,
                                                       CReportDataItemBase* previous) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportStdTable table(&report, &prev, CStr(), 3, 75, 775, model);
    if (previous)
        table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    const DPressureRel rel;
    const DVolumeAds vol;
    const DBETTransform tr;
    // Wide enough for a relative pressure with the formatter's nine
    // decimals and for each heading broken only between its words.
    SetNumberColumns(table, {{TitleWithUnit(5183, rel), rel.GetFormatter().GetDisplayFormat(), 110},
                             {TitleWithUnit(5184, vol), vol.GetFormatter().GetDisplayFormat(), 100},
                             {TransformTitle(5185), tr.GetFormatter().GetDisplayFormat(), 110}});
    // The three result vectors run in parallel: index i is the same fitted point in each, and
    // gives one row.
    const CNumBETCalculation& c = GetCalculation(0);
    for (std::size_t i = 0; i < c.fitPressures.GetSize(); ++i) {
        table.AddNumber(0, MeasuredDisplayValue(rel.GetFormatter(), c.fitPressures[i]));
        table.AddNumber(1, vol.GetFormatter().ToDisplay(c.fitQuantities[i]));
        table.AddNumber(2, tr.GetFormatter().ToDisplay(c.fitTransform[i]));
    }
    return table.GetTable();
}

// Creates the graph with its title and axes for both report plots. The bottom axis has number 1
// and the left one number 2, and the curves added later refer to these numbers. An empty list
// gives null, on which the callers return the item they were given.
CReportGraphData* CBETReportType::BeginPlot(CReportTypeData& report, const GADList& list, CReportDataItemBase* previous,
                                            int title, const CStr& yTitle)
{
    if (list.GetCount() == 0) {
        AddNoDataError();
        return nullptr;
    }
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, 650});
    PlaceBelow(*graph, previous);
    graph->SetTitle(CStr(title));
    graph->AddAxis(CRSGraphAxisData::kBottom, 1, TitleWithUnit(5205, DPressureRel()));
    graph->AddAxis(CRSGraphAxisData::kLeft, 2, yTitle);
    return graph;
}

CReportDataItemBase* CBETReportType::AddTransformPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                                      CReportDataItemBase* previous)
{
    CReportGraphData* graph = BeginPlot(report, list, previous, 5202, TransformTitle(5206));
    if (!graph)
        return previous;
    const DBETTransform tr;
    CRSGraphAxisData* x = graph->GetAxisAt(0);
    CRSGraphAxisData* y = graph->GetAxisAt(1);
    if (Plot(eTransformXAuto))
        ZeroBasedAxis(*x);
    else
        FixedAxis(*x, m_axes[eTransformMin].x, m_axes[eTransformMax].x, true);
    // The stored y corners are in the transform's own unit, and so are converted for the axis; the
    // x corners are relative pressures and go in as they are.
    if (Plot(eTransformYAuto))
        ZeroBasedAxis(*y);
    else
        FixedAxis(*y, tr.GetFormatter().ToDisplay(m_axes[eTransformMin].y),
                  tr.GetFormatter().ToDisplay(m_axes[eTransformMax].y), false);
    PlotTransformData(*graph, model, 0, list.GetAt(0)->FormatLabel());
    if (Plot(eTransformOverlay))
        for (unsigned i = 1; i < list.GetCount(); ++i)
            PlotTransformData(*graph, model, i, list.GetAt(i)->FormatLabel());
    // Comes last, after the main sample and any overlays are in the graph, because it has to see
    // the plotted data.
    FloatZeroBasedAxesAwayFromData(*graph);
    return graph;
}

// Adds one data set in three parts: the fitted points as the main curve, the points outside the
// fit chained to it in a paler colour, and the fitted line. Because they hang on one curve, the
// parts of a data set stay together.
void CBETReportType::PlotTransformData(CReportGraphData& graph, CReportModel& model, unsigned n,
                                       const CStr& label) const
{
    const TFormatter<double>& tr = DBETTransform().GetFormatter();
    const CNumBETCalculation& c = GetCalculation(n);
    // The model owns the columns; the curves get plain pointers, so the model has to outlive the
    // graph's use of them.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    x->SetName(CStr(5500));
    y->SetName(CStr(5502));
    for (std::size_t i = 0; i < c.fitPressures.GetSize(); ++i) {
        x->AppendValue(c.fitPressures[i]);
        y->AppendValue(tr.ToDisplay(c.fitTransform[i]));
    }
    graph.SetLegendStyle(2);
    CRSGraphCurveData* curve = graph.AddCurve(label, x, 1, y, 2);
    const ReportColor color = GetDefaultCurveColor(n);
    curve->SetLineColor(static_cast<std::int32_t>(color));
    // The main sample has symbol 1, overlay n the default symbol of index n.
    curve->SetSymbol(n == 0 ? 1 : GetDefaultCurveSymbol(static_cast<std::uint16_t>(n)));
    curve->SetDrawType(2);
    curve->SetLineStyle(0);
    curve->title = label;
    curve->Show();

    CDataSetColumn* x2 = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y2 = model.AddDataSetColumn()->element.get();
    for (std::size_t i = 0; i < c.otherPressures.GetSize(); ++i) {
        x2->AppendValue(c.otherPressures[i]);
        y2->AppendValue(tr.ToDisplay(c.otherTransform[i]));
    }
    auto other = std::make_unique<CRSGraphCurveData>();
    other->SetDataColumn(0, x2, 1);
    other->SetDataColumn(1, y2, 2);
    other->SetDrawType(2);
    other->furtherStyle = 1;
    other->title = CStr(5062);
    other->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(color, 0.4f)));
    other->SetLineStyle(0);
    // One index further than the fitted points of the same overlay, so the two kinds differ in
    // shape: overlay 1 uses index 1 for fitted points and 2 for the others. Overlay 2 then uses
    // index 2 for its fitted points, and colour tells those two apart.
    other->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(n == 0 ? 0 : n + 1)));
    other->Show();
    // The move hands the second curve over and leaves other empty, so its settings have to be made
    // before this line.
    curve->ChainCurve(std::move(other));

    // The pressures are not converted, so scaling slope and intercept like the y values gives the
    // matching line. This holds as long as the unit conversion is a plain factor; with an offset
    // the slope would come out wrong.
    curve->SetFitLine(tr.ToDisplay(c.slope), tr.ToDisplay(c.intercept));
    if (curve->fit) {
        curve->fit->color = static_cast<std::int32_t>(ScaleColorSaturation(color, 0.5f));
        curve->fit->style = 0;
        curve->fit->visible = 1;
    }
}

CReportDataItemBase* CBETReportType::AddIsothermPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                                     CReportDataItemBase* previous)
{
    const DVolumeAds vol;
    CReportGraphData* graph = BeginPlot(report, list, previous, 5203, vol.GetUnitsText());
    if (!graph)
        return previous;
    CRSGraphAxisData* x = graph->GetAxisAt(0);
    CRSGraphAxisData* y = graph->GetAxisAt(1);
    if (Plot(eIsothermXAuto)) {
        x->autoMin = 1;
        x->autoMax = 1;
    } else {
        FixedAxis(*x, m_axes[eIsothermMin].x, m_axes[eIsothermMax].x, true);
    }
    if (Plot(eIsothermYAuto)) {
        const CNumBETCalculation& c = GetCalculation(0);
        // The upper limit comes from the points of the main sample alone; without any, both ends
        // of the axis are left automatic.
        if (c.quantities.GetSize() > 0) {
            // The two start at opposite ends of the formatter's range, so the first point replaces
            // both.
            double largest = vol.GetFormatter().GetMinimum();
            double smallest = vol.GetFormatter().GetMaximum();
            for (std::size_t i = 0; i < c.quantities.GetSize(); ++i) {
                largest = std::max(largest, c.quantities[i]);
                smallest = std::min(smallest, c.quantities[i]);
            }
            y->autoMin = 1;
            y->autoMax = 0;
            // Leaves headroom of five percent of the summed magnitudes: with values from 20 to 100
            // the maximum is 100 + 120 * 0.05 = 106. The largest value is therefore not drawn on
            // the upper edge.
            y->maximum = vol.GetFormatter().ToDisplay(largest + (std::fabs(smallest) + std::fabs(largest)) * 0.1 * 0.5);
        } else {
            y->autoMin = 1;
            y->autoMax = 1;
        }
    } else {
        FixedAxis(*y, vol.GetFormatter().ToDisplay(m_axes[eIsothermMin].y),
                  vol.GetFormatter().ToDisplay(m_axes[eIsothermMax].y), false);
    }
    PlotIsothermData(*graph, model, 0, list.GetAt(0)->FormatLabel());
    if (Plot(eIsothermOverlay))
        for (unsigned i = 1; i < list.GetCount(); ++i)
            PlotIsothermData(*graph, model, i, list.GetAt(i)->FormatLabel());
    return graph;
}

void CBETReportType::PlotIsothermData(CReportGraphData& graph, CReportModel& model, unsigned n,
                                      const CStr& label) const
{
    const TFormatter<double>& vol = DVolumeAds().GetFormatter();
    const CNumBETCalculation& c = GetCalculation(n);
    // Columns 0 and 1 hold the measured curve, 2 and 3 the curve calculated from the fit. The
    // pressures are stored twice so that each curve has its own pair.
    CDataSetColumn* cols[4];
    for (CDataSetColumn*& col : cols)
        col = model.AddDataSetColumn()->element.get();
    cols[0]->SetName(CStr(5500));
    cols[1]->SetName(CStr(5502));
    cols[2]->SetName(CStr(5500));
    cols[3]->SetName(CStr(5502));
    // For a failed data set the columns stay empty, but its curve is still added, so the curves
    // keep the order of the data sets.
    if (!IsDataSetFailed(n)) {
        // Plotting ends at the first pressure that falls or reaches 1, and later points are not
        // looked at. For 0.1, 0.3, 0.25, 0.4 the first two are plotted.
        double last = -1.0;
        for (std::size_t i = 0; i < c.relativePressures.GetSize(); ++i) {
            const double x = c.relativePressures[i];
            if (x < last || x >= 1.0)
                break;
            last = x;
            cols[0]->AppendValue(x);
            cols[1]->AppendValue(vol.ToDisplay(c.quantities[i]));
            cols[2]->AppendValue(x);
            // A point without a calculated quantity gets NAN, which keeps the row and so holds
            // columns 2 and 3 at the same length.
            cols[3]->AppendValue(i < c.fittedQuantities.GetSize() ? vol.ToDisplay(c.fittedQuantities[i]) : NAN);
        }
    }
    graph.SetLegendStyle(2);
    const ReportColor color = GetDefaultCurveColor(n);
    CRSGraphCurveData* curve = graph.AddCurve(label, cols[0], 1, cols[1], 2);
    curve->SetDrawType(2);
    curve->SetLineStyle(0);
    curve->SetLineColor(static_cast<std::int32_t>(color));
    // The main sample keeps the symbol that AddCurve gave it.
    if (n > 0)
        curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(n)));
    curve->Show();
    auto model_curve = std::make_unique<CRSGraphCurveData>();
    model_curve->SetDataColumn(0, cols[2], 1);
    model_curve->SetDataColumn(1, cols[3], 2);
    model_curve->SetDrawType(1);
    model_curve->SetMarkerMode(1);
    model_curve->title = CStr(5207);
    model_curve->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(color, 0.5f)));
    model_curve->SetLineStyle(0);
    model_curve->Show();
    curve->ChainCurve(std::move(model_curve));
}

// ---------------------------------------------------------------- member descriptions

namespace {

CStr ReportSwitchText(std::size_t i)
{
    // The cases have to follow the positions in m_report, because SwitchArray asks for labels by
    // index. The default serves an index outside the four switches.
    switch (i) {
    case 0: return CStr(3567);
    case 1: return ComposeDescribers(DescriberFromValue(3568), DescriberFromValue(3579))();
    case 2: return ComposeDescribers(DescriberFromValue(3568), DescriberFromValue(3580))();
    case 3: return CStr(3578);
    default: return CStr(3433);
    }
}

// Labels the six plot switches in the order they stand in Fields(): X, Y and overlay for the
// transform plot, then overlay, X and Y for the isotherm plot. The second plot reuses the first
// one's labels with a 2 added, which keeps them distinct.
CStr PlotSwitchText(std::size_t i)
{
    const NMeta::LabelFn x = ComposeDescribers(DescriberFromValue(3573), DescriberFromText(CStr(u"X")));
    const NMeta::LabelFn y = ComposeDescribers(DescriberFromValue(3573), DescriberFromText(CStr(u"Y")));
    const NMeta::LabelFn two = DescriberFromText(CStr(u"2"));
    switch (i) {
    case 0: return x();
    case 1: return y();
    case 2: return CStr(3559);
    case 3: return ComposeDescribers2(DescriberFromValue(3559), two)();
    case 4: return ComposeDescribers2(x, two)();
    case 5: return ComposeDescribers2(y, two)();
    default: return CStr(3433);
    }
}

// Labels for the four corners: minimum and maximum of the transform plot, then the same two texts
// with a 2 added for the isotherm plot.
CStr ScaleText(std::size_t i)
{
    const NMeta::LabelFn two = DescriberFromText(CStr(u"2"));
    switch (i) {
    case 0: return CStr(3574);
    case 1: return CStr(3575);
    case 2: return ComposeDescribers2(DescriberFromValue(3574), two)();
    case 3: return ComposeDescribers2(DescriberFromValue(3575), two)();
    default: return CStr(3433);
    }
}

// The four corners described as one array of points.
NMeta::Serializer CornersDescription()
{
    return [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        // Steps from the address of the first corner, so the description must be attached to the
        // first element of m_axes and the four corners must lie next to each other. An index of 4
        // or more gives null.
        const NMeta::ElementAccessor element = [](const void* a, std::size_t i) -> const void* {
            return i < 4 ? static_cast<const CKVPoint*>(a) + i : nullptr;
        };
        const NMeta::Serializer point = [](const NMeta::SMemberDesc& d, NMeta::STypeValue& p) -> NMeta::STypeValue& {
            return NMeta::SerializeNested(typeid(CKVPoint), d.data, NMeta::ENestForm::Value, d, p);
        };
        return NMeta::SerializeStructArray(4, element, point, ScaleText, desc, parent);
    };
}

// The upper corners' defaults (a lower corner's is the point's own, 0 0).
void TransformMaxDefaults(CKVPoint& corner)
{
    // In stored units, like the corners themselves; the y value is converted only when an axis or
    // a table shows it.
    corner = CKVPoint{1.0, 99.999999};
}
void IsothermMaxDefaults(CKVPoint& corner)
{
    corner = CKVPoint{1.0, 9999.9999};
}

void BETRangeDefaults(CPressureRange& range)
{
    // The same 0.05 to 0.30 that ReadRanges passes along for records before version 6.
    range.Set(0.05, 0.30, 1);
}

// The report range and the line-fit range, each a relative-pressure range
// with its scope.
void WriteBETRangesXml(pugi::xml_node report, const CBETReportType& type, const CStr&)
{
    const CPressureRange& range = type.GetPressureRange();
    WriteXmlRange(report, "relativePressure", range.GetMinimum(), range.GetMaximum())
        .append_attribute("scope") = "global";
    // Both elements are named relativePressure, and the scope attribute alone tells them apart.
    // This one writer serves both ranges, which is why the two fit limits in Fields() have no XML
    // form of their own.
    WriteXmlRange(report, "relativePressure", type.GetFitLower(), type.GetFitUpper())
        .append_attribute("scope") = "lineFit";
}

} // namespace

// Describes each stored option once, for reading, defaults, member labels and XML. The order of
// the entries is the order in the record, and since names the first version that holds a field, so
// moving an entry or changing its since breaks the reading of existing records. The table is
// static, so the returned span stays valid. For the switch arrays and the corners, the first entry
// carries the label and description for the whole array.
std::span<const TOptionField<CBETReportType>> CBETReportType::Fields()
{
    using T = CBETReportType;
    using K = EOptionKind;
    constexpr std::uint8_t kIsotherm = kBETIsothermPlotSince;
    static const TOptionField<T> fields[] = {
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::m_plot, eTransformXAuto>,
         .value = 1,
         .label = 3561,
         .describe = [] { return surfacearea::SwitchArray(6, PlotSwitchText); }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_plot, eTransformYAuto>, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_plot, eTransformOverlay>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_plot, eIsothermOverlay>, .since = kIsotherm},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_plot, eIsothermXAuto>, .since = kIsotherm, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_plot, eIsothermYAuto>, .since = kIsotherm, .value = 1},
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::m_report, eSummary>,
         .value = 1,
         .label = 3564,
         .describe = [] { return surfacearea::SwitchArray(4, ReportSwitchText); }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_report, eTransformPlot>, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_report, eIsothermPlot>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::m_report, eInSummaryReport>, .since = kIsotherm, .value = 1},
        {.kind = K::kRecord,
         .at = &ElementAt<T, &T::m_axes, eTransformMin>,
         .label = 3524,
         .describe = &CornersDescription},
        {.kind = K::kRecord,
         .at = &ElementAt<T, &T::m_axes, eTransformMax>,
         .recordDefaults = &RecordDefaults<&TransformMaxDefaults>},
        {.kind = K::kRecord, .at = &ElementAt<T, &T::m_axes, eIsothermMin>, .since = kIsotherm},
        {.kind = K::kRecord,
         .at = &ElementAt<T, &T::m_axes, eIsothermMax>,
         .since = kIsotherm,
         .recordDefaults = &RecordDefaults<&IsothermMaxDefaults>},
        {.kind = K::kOwn,
         .at = &FieldAt<T, &T::m_table>,
         .since = kBETTableSince,
         .label = 3576,
         .qualifier = 3466,
         .describe = &surfacearea::PressureTableDescription,
         .form = &kPressureTableForm,
         .ownDefaults =
             [](T& o) {
                 // Five rising rows, which meets the minimum of three. With the default fit range
                 // of 0.05 to 0.30 the first four are fitted, and 0.35 is a used row outside the
                 // line.
                 o.m_table = {0.05, 0.125, 0.2, 0.275, 0.35};
             }},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 5,
         .recordDefaults = &RecordDefaults<&BETRangeDefaults>,
         .label = 3514,
         .qualifier = 3566,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); },
         .xml = {.form = EXmlForm::kOwn, .write = &WriteBETRangesXml}},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::m_fitLower>,
         .since = kBETFitNumbersSince,
         .value = 0.05,
         .label = 8769,
         .qualifier = 3549,
         .describe = &surfacearea::QuantityOfDouble<DPressureRel>},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::m_fitUpper>,
         .since = kBETFitNumbersSince,
         .value = 0.30,
         .label = 8769,
         .qualifier = 3550,
         .describe = &surfacearea::QuantityOfDouble<DPressureRel>},
        {.kind = K::kSwitch, .at = &FieldAt<T, &T::m_useTable>, .since = 5, .label = 3576},
    };
    return fields;
}

bool CBETReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CBETReportType>(3403, Fields());
}

namespace {
// Registration happens during static initialisation, and nothing reads the variable afterwards.
// Fields() builds its table on the first call, so this does not depend on the order in which
// source files are initialised.
[[maybe_unused]] const bool s_betRegistered = CBETReportType::RegisterMembers();
} // namespace

// ---------------------------------------------------------------- older options records

namespace {

using oldfields::Byte;
using oldfields::Float;
using oldfields::Has;
using oldfields::Word;

} // namespace

// Fills a BET options object from the records of older programs. The constructor first sets the
// options those records do not hold, then one of the three Convert methods overwrites what its
// layout does hold. It keeps a reference, so the options object must outlive it.
class COldBETReportConverter : public COldReportConverter {
public:
    explicit COldBETReportConverter(CBETReportType& type) : m_type(type)
    {
        auto& plot = m_type.PlotSwitches();
        auto& rep = m_type.ReportSwitches();
        plot[CBETReportType::eTransformOverlay] = 0;
        rep[CBETReportType::eIsothermPlot] = 0;
        plot[CBETReportType::eIsothermXAuto] = 1;
        plot[CBETReportType::eIsothermYAuto] = 1;
        m_type.AxisRanges()[CBETReportType::eIsothermMin] = CKVPoint{0.0, 0.0};
        m_type.AxisRanges()[CBETReportType::eIsothermMax] = CKVPoint{1.0, 9999.9999};
        plot[CBETReportType::eIsothermOverlay] = 0;
        // A fit range of 0 to 1 takes in every usable relative pressure, so the report range alone
        // decides which measured points are fitted.
        m_type.SetFitRange(0.0, 1.0);
    }

    // The older program's own record: the transform plot switch only.
    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) override
    {
        (void)errors;
        auto& rep = m_type.ReportSwitches();
        rep[CBETReportType::eSummary] = 1;
        // The switch is a two-byte word; a record too short to hold it leaves the current setting
        // in place.
        if (Has(record, 8466, 2))
            rep[CBETReportType::eTransformPlot] = Word(record, 8466);
        rep[CBETReportType::eInSummaryReport] = 1;
        m_type.PlotSwitches()[CBETReportType::eTransformXAuto] = 1;
        m_type.PlotSwitches()[CBETReportType::eTransformYAuto] = 1;
    }
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        // In this layout the summary switch is byte 66, the transform plot switch byte 68 and the
        // summary report switch byte 43. The four axis floats take bytes 70 to 85.
        Convert(block, 66, 68, 43, 70);
    }
    void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                             const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        // The same content at other offsets: switches at 52, 53 and 33, and the axis floats in
        // bytes 54 to 69.
        Convert(block, 52, 53, 33, 54);
    }

private:
    // Switches at the three byte offsets, then x minimum, x maximum, y
    // minimum, y maximum as floats from axes on; an axis whose two floats
    // are 0 is automatic.
    void Convert(std::span<const std::uint8_t> r, std::size_t summary, std::size_t plot, std::size_t inSummary,
                 std::size_t axes)
    {
        auto& rep = m_type.ReportSwitches();
        auto& plotSwitches = m_type.PlotSwitches();
        // Each offset is tested on its own, so a short block changes just the switches it really
        // contains.
        if (Has(r, summary, 1))
            rep[CBETReportType::eSummary] = static_cast<std::uint16_t>(Byte(r, summary));
        if (Has(r, plot, 1))
            rep[CBETReportType::eTransformPlot] = static_cast<std::uint16_t>(Byte(r, plot));
        if (Has(r, inSummary, 1))
            rep[CBETReportType::eInSummaryReport] = static_cast<std::uint16_t>(Byte(r, inSummary));
        // Four floats of four bytes each. They are taken together or not at all, so a cut-off
        // block cannot leave half an axis range behind.
        if (!Has(r, axes, 16))
            return;
        const double xMin = Float(r, axes), xMax = Float(r, axes + 4);
        const double yMin = Float(r, axes + 8), yMax = Float(r, axes + 12);
        // The floats 0, 0.3, 0, 0 give a fixed x axis from 0 to 0.3 and an automatic y axis. The
        // record lists limits by axis while the corners hold x and y together, hence the
        // regrouping in the lines below.
        plotSwitches[CBETReportType::eTransformXAuto] = (xMin == 0.0 && xMax == 0.0) ? 1 : 0;
        plotSwitches[CBETReportType::eTransformYAuto] = (yMin == 0.0 && yMax == 0.0) ? 1 : 0;
        m_type.AxisRanges()[CBETReportType::eTransformMin] = CKVPoint{xMin, yMin};
        m_type.AxisRanges()[CBETReportType::eTransformMax] = CKVPoint{xMax, yMax};
    }

    CBETReportType& m_type;
};

// Creating the converter already changes this object, because its constructor resets the overlay
// and isotherm options. The converter refers to this object and must not be used after it is gone.
std::unique_ptr<COldReportConverter> CBETReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldBETReportConverter>(*this);
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CBETReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                     const CExportOptions* exportOptions,
                                                     CReportDataItemBase* lastTable)
{
    // Returning the item passed in lets the caller go on placing further tables below it.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);

    // The y range in the quantity of the plot's own y axis (the transform,
    // or the quantity adsorbed), so that it reads in the axis's unit.
    auto plotRows = [this, &table](int overlay, int xAuto, int yAuto, int minCorner, int maxCorner, bool transform) {
        // Lists one plot's options. The limits of an axis appear only when it is not automatic,
        // since the stored corners have no effect otherwise.
        table.AddYesNoRow(7068u, Plot(overlay));
        table.AddYesNoRow(7066u, Plot(xAuto));
        const CKVPoint& lo = m_axes[static_cast<std::size_t>(minCorner)];
        const CKVPoint& hi = m_axes[static_cast<std::size_t>(maxCorner)];
        if (!Plot(xAuto))
            AddRangeRow(table, CStr(7080), DPressureRel(lo.x), DPressureRel(hi.x), nullptr);
        table.AddYesNoRow(7067u, Plot(yAuto));
        if (Plot(yAuto))
            return;
        if (transform)
            AddRangeRow(table, CStr(7081), DBETTransform(lo.y), DBETTransform(hi.y), nullptr);
        else
            AddRangeRow(table, CStr(7081), DVolumeAds(lo.y), DVolumeAds(hi.y), nullptr);
    };
    table.AddYesNoRow(7062u, Switch(eSummary));
    table.AddYesNoRow(7063u, Switch(eTransformPlot));
    if (Switch(eTransformPlot))
        plotRows(eTransformOverlay, eTransformXAuto, eTransformYAuto, eTransformMin, eTransformMax, true);
    table.AddBlankRow();
    table.AddYesNoRow(7064u, Switch(eIsothermPlot));
    if (Switch(eIsothermPlot))
        plotRows(eIsothermOverlay, eIsothermXAuto, eIsothermYAuto, eIsothermMin, eIsothermMax, false);
    table.AddBlankRow();
    // Listed whichever plots are switched on, because the fitted range affects the results
    // themselves.
    AddRangeRow(table, CStr(7105), DPressureRel(m_fitLower), DPressureRel(m_fitUpper), nullptr);
    table.AddBlankRow();
    return table.GetTable();
}

// ---------------------------------------------------------------- interactive graphs

namespace {

// Called at setup and again by RefreshGraph, so the titles follow a change of the chosen units.
void SetTransformAxisTitles(CRSGraphAxisData& x, CRSGraphAxisData& y)
{
    x.title = TitleWithUnit(5205, DPressureRel());
    y.title = TransformTitle(5206);
}

void SetConsistencyAxisTitles(CRSGraphAxisData& x, CRSGraphAxisData& y)
{
    x.title = TitleWithUnit(5205, DPressureRel());
    // One symbol for the relative pressure in the title, the one picked in
    // Options > Units ("Q(1 - P/P°) (mmol/g)").
    y.title = (FormatFromResource(44505) % DPressureRel().GetUnitsText() % DVolumeAds().GetUnitsText()).Str();
}

// Replaces the values inside the existing column instead of binding a new one, so the curve keeps
// its column. A curve without a column is passed over.
void Refill(CDataSetColumn* column, const std::vector<double>& values)
{
    if (!column)
        return;
    column->Clear();
    for (double v : values)
        column->AppendValue(v);
}

} // namespace

// Prepares an interactive graph: title, axes numbered 1 and 2, and one curve per used data set.
// RefreshGraph later finds the axes by these numbers and fills the curves, so the two methods have
// to agree on them. Returns the number of curves.
unsigned CBETReportType::SetupGraph(CReportModel& model, CReportGraphData& graph, const GADList& list,
                                    bool consistency)
{
    graph.SetTitle(CStr(consistency ? 5208 : 5202));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    if (consistency)
        SetConsistencyAxisTitles(*x, *y);
    else
        SetTransformAxisTitles(*x, *y);
    // Both graphs use the transform plot's axis switches and corners. This formatter decides
    // whether the stored y limits are converted as a transform or as a quantity adsorbed.
    const TFormatter<double>& ty = consistency ? DVolumeAds::GetStaticFormatter() : DBETTransform::GetStaticFormatter();
    if (Plot(eTransformXAuto)) {
        if (consistency)
            AutomaticAxis(*x);
        else
            ZeroBasedAxis(*x);
    } else {
        FixedAxis(*x, m_axes[eTransformMin].x, m_axes[eTransformMax].x, true);
    }
    if (Plot(eTransformYAuto)) {
        if (consistency) {
            AutomaticAxis(*y);
            y->minimum = 0.0;
        } else {
            ZeroBasedAxis(*y);
        }
    } else {
        FixedAxis(*y, ty.ToDisplay(m_axes[eTransformMin].y), ty.ToDisplay(m_axes[eTransformMax].y), false);
    }
    graph.SetOption(0);
    const std::uint16_t used = GetUsedSampleCount(list);
    // The curves are added in the order of the data sets, because RefreshGraph looks up curve i
    // for data set i.
    for (std::uint16_t i = 0; i < used; ++i)
        AddPlotCurve(graph, model, list.GetAt(i)->FormatLabel(), 1, 2, i, 1, !consistency, 0);
    return used;
}

CStoredAxisCorners CBETReportType::TransformXCorners()
{
    // Relative pressures, as the options editor bounds them.
    return CStoredAxisCorners(m_axes[eTransformMin].x, m_axes[eTransformMax].x, m_plot[eTransformXAuto], 0.0, 1.0);
}

unsigned CBETReportType::SetupTransformGraph(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    return SetupGraph(model, graph, list, false);
}

unsigned CBETReportType::SetupConsistencyGraph(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    return SetupGraph(model, graph, list, true);
}

// Brings the titles and points of an existing graph up to the kept results, without adding curves
// or changing axis limits. It does not calculate, so DoInitReport must have run on this list
// before. The returned count includes data sets that were skipped.
unsigned CBETReportType::RefreshGraph(CReportGraphData& graph, const GADList& list, bool consistency) const
{
    CRSGraphAxisData* x = graph.FindAxis(1);
    CRSGraphAxisData* y = graph.FindAxis(2);
    if (x && y) {
        if (consistency)
            SetConsistencyAxisTitles(*x, *y);
        else
            SetTransformAxisTitles(*x, *y);
    }
    const std::uint16_t used = GetUsedSampleCount(list);
    for (std::uint16_t i = 0; i < used; ++i) {
        // A failed overlay keeps its curves; a missing curve is skipped.
        if (i > 0 && IsDataSetFailed(i))
            continue;
        CRSGraphCurveData* curve = graph.GetCurveAt(i);
        if (!curve)
            continue;
        if (consistency)
            FillConsistencyCurve(*curve, i);
        else
            FillTransformCurve(*curve, i);
    }
    return used;
}

unsigned CBETReportType::RefreshTransformGraph(CReportGraphData& graph, const GADList& list) const
{
    return RefreshGraph(graph, list, false);
}

unsigned CBETReportType::RefreshConsistencyGraph(CReportGraphData& graph, const GADList& list) const
{
    return RefreshGraph(graph, list, true);
}

// Writes the fitted points to the curve, the remaining points to the chained curve, and then sets
// the line. Slot 0 is x and takes relative pressures unchanged; slot 1 is y and takes the
// transform in display units.
void CBETReportType::FillTransformCurve(CRSGraphCurveData& curve, unsigned n) const
{
    const TFormatter<double>& tr = DBETTransform::GetStaticFormatter();
    const CNumBETCalculation& c = GetCalculation(n);
    curve.SetSymbol(1);
    auto display = [&tr](const CNumVector<double>& v) {
        std::vector<double> out;
        for (std::size_t i = 0; i < v.GetSize(); ++i)
            out.push_back(tr.ToDisplay(v[i]));
        return out;
    };
    auto plain = [](const CNumVector<double>& v) {
        std::vector<double> out;
        for (std::size_t i = 0; i < v.GetSize(); ++i)
            out.push_back(v[i]);
        return out;
    };
    Refill(curve.slots[0].bound, plain(c.fitPressures));
    Refill(curve.slots[1].bound, display(c.fitTransform));
    if (curve.chained) {
        Refill(curve.chained->slots[0].bound, plain(c.otherPressures));
        Refill(curve.chained->slots[1].bound, display(c.otherTransform));
    }
    // The new line keeps the look of the one it replaces (the first one
    // takes the lighter colour of its data set's points), so each data
    // set's line is told from the others'.
    const std::int32_t color = curve.fit ? curve.fit->color
                                         : static_cast<std::int32_t>(
                                               ScaleColorSaturation(static_cast<ReportColor>(curve.lineColor), 0.5f));
    const std::int32_t style = curve.fit ? curve.fit->style : 0;
    const std::uint8_t visible = curve.fit ? curve.fit->visible : std::uint8_t{1};
    // The colour, style and visibility are read before this call because it puts a new line in
    // place of curve.fit.
    curve.SetFitLine(tr.ToDisplay(c.slope), tr.ToDisplay(c.intercept));
    curve.fit->color = color;
    curve.fit->style = style;
    curve.fit->visible = visible;
}

// Plots Q(1 - P/Po) against the relative pressure: a quantity of 100 at 0.2 becomes 80. In the
// range where the BET equation applies, this value keeps rising with pressure, so a fitted point
// past the maximum shows that the fit range reaches too far. Unlike the transform curve, no line
// is set here.
void CBETReportType::FillConsistencyCurve(CRSGraphCurveData& curve, unsigned n) const
{
    const TFormatter<double>& q = DVolumeAds::GetStaticFormatter();
    const CNumBETCalculation& c = GetCalculation(n);
    curve.SetSymbol(1);
    // The flag separates the two kinds of column: quantities are converted to the display unit,
    // relative pressures have no unit and are copied unchanged.
    auto values = [&q](const CNumVector<double>& v, bool convert) {
        std::vector<double> out;
        for (std::size_t i = 0; i < v.GetSize(); ++i)
            out.push_back(convert ? q.ToDisplay(v[i]) : v[i]);
        return out;
    };
    Refill(curve.slots[0].bound, values(c.fitPressures, false));
    Refill(curve.slots[1].bound, values(c.fitQTimesOneMinusX, true));
    if (curve.chained) {
        Refill(curve.chained->slots[0].bound, values(c.otherPressures, false));
        Refill(curve.chained->slots[1].bound, values(c.otherQTimesOneMinusX, true));
    }
}
