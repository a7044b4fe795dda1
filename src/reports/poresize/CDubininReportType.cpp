/*
 * Fits the Dubinin-Radushkevich and Dubinin-Astakhov lines to isotherm points and presents them as
 * tables, plots, option listings and interactive views. DoInitReport drives the calculation:
 * PrepareDataSets gathers the inputs, Calculate runs both fits into m_results, and the output
 * methods read those results afterwards. Data set 0 supplies the tables and the others are
 * overlays; a failure in set 0 ends the run, a later one marks just its own set. Results stay in
 * calculation units and are converted when cells, axes and curves are filled. The table in Fields
 * drives reading, defaults and registration alike.
 */
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/UnitSymbols.h"
#include "calc/PhysicalConstants.h"
#include "calc/PressureBounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "calc/SLinearFit.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/LegacyReportFlags.h"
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
#include "reports/poresize/COldDubininReportConverter.h"
#include "datafiles/CExportOptions.h"
#include "foundation/UnitCategories.h"
#include "foundation/QuantityTypes.h"

namespace {

using poresym::LengthExtraDigits;
using poresym::LengthToDisplay;
using poresym::LengthUnit;
using poresym::VolumePerWidthToDisplay;
using poresym::VolumePerWidthUnit;

// log10(1/x), 1e-9 standing in for the logarithm when 1/x is not positive.
double Abscissa(double x)
{
    // Relative pressure 0.01 gives 2. Callers raise this base to the exponent, so Radushkevich
    // places the point at 4. PrepareDataSets has already dropped points whose pressure is not
    // above 0.
    const double inv = 1.0 / x;
    return inv > 0.0 ? std::log10(inv) : 1e-9;
}

double LogQuantity(double q) { return q > 0.0 ? std::log10(q) : 1e-9; }

// The formatter of a measured table column: relative or absolute pressure,
// or quantity adsorbed.
const TFormatter<double>& MeasuredFormatter(unsigned choice)
{
    // Any choice that is not one of the two pressures is formatted as a quantity, so callers must
    // pass a measured column; DoTable handles the abscissa, logarithm, width and distribution
    // columns in other branches.
    if (choice == eDubColRelPressure)
        return DPressureRel::GetStaticFormatter();
    if (choice == eDubColAbsPressure)
        return DPressureAbs::GetStaticFormatter();
    return DVolumeAds::GetStaticFormatter();
}

// A measured value (base units) as its edit text, without the noise past a
// single's seventh digit.
CStr MeasuredEditText(const TFormatter<double>& formatter, double value)
{
    return formatter.FormatEdit(MeasuredBaseValue(formatter, value));
}

// Decades a range spans; a bound not above 0 counts as the logarithm 1e-9.
double Decades(double lower, double upper)
{
    // The default range 0.0001 to 0.05 spans about 2.7 decades. A lower bound of 0 makes the
    // result about -1.3 for the same upper bound, which CheckWarnings then treats as too narrow.
    const double lo = lower > 0.0 ? std::log10(lower) : 1e-9;
    const double hi = upper > 0.0 ? std::log10(upper) : 1e-9;
    return hi - lo;
}

using physconst::kAvogadro;
// This is 22414 cm3 per mole times 1e18 nm2 per m2, so a cross section in nm2 and a capacity in
// cm3/g STP give an area in m2/g directly.
constexpr double kMolarVolumeSTP = 2.2414e22; // molar volume at STP in the units of the area formula
constexpr double kEnergyFactor = 0.01914808623; // 2.303 R in kJ/(mol K)
constexpr double kK = 8969.0;                    // width-energy constant of the Astakhov distribution
// Error rows the analyst can act on: what is missing and where to change it.
constexpr int kTextRadushkevichFit = 5775;
constexpr int kTextAstakhovPoints = 5776;
constexpr int kTextDubininPoints = 5777;
constexpr int kTextRadushkevichTablePoints = 5778;
constexpr int kTextExponentFit = 5779;
// The interactive editors' results: no fit at all, or a fit range with too few
// points.
constexpr int kTextNoFitResults = 56780;
constexpr int kTextFitNotCalculated = 52080;
// Labels of the abscissa and pore-width column choices in option listings.
constexpr int kTextAbscissaLabel = 54900;
constexpr int kTextAstakhovWidthLabel = 54901;

} // namespace

// Approximates Gamma(1 + t) for t from 0 to 1 by a polynomial, evaluated by Horner's rule from the
// highest coefficient down. At t = 0 it gives exactly 1. CalculateAstakhov passes 1/(3n), which
// for exponents of 1 or more stays at or below 1/3 and so inside that interval.
double DubininGamma(double t)
{
    static constexpr double c[9] = {1.0,          -0.577191652, 0.988205891, -0.897056937, 0.918206857,
                                    -0.756704078, 0.482199394,  -0.193527818, 0.035868343};
    double g = 0.0;
    for (int i = 8; i >= 0; --i)
        g = g * t + c[i];
    return g;
}

CDubininReportType::CDubininReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kRow.availabilitySwitch, kError)
{
    // Named with its class because virtual dispatch in a constructor goes no further than the
    // class being built; a derived class has to set its own defaults.
    CDubininReportType::SetDefaults();
}

CDubininReportType::~CDubininReportType() = default;

// ---------------------------------------------------------------- stored form

namespace {

// Where the fixed exponent ends: the first layout has two numbers after it.
constexpr std::size_t kDubFieldsUpToExponent = 8;

} // namespace

// Reads the stored record in the order of the Fields table, in two runs. The first covers the
// three method switches, the four report switches and the exponent, because the oldest layout has
// two extra numbers at that point. Afterwards, values an older record does not hold are filled in,
// and a fit range is carried over from wherever that version kept it.
bool CDubininReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    bool ok = ReadDeclaredFields(is, 0, kDubFieldsUpToExponent, v);
    if (v == 1) {
        // These two numbers are read just to move the stream past them. Leaving them in place
        // would shift every later field of a version 1 record. The earlier result stands last in
        // the condition, so the reads happen even if the first run reported a failure.
        double skipped[2] = {};
        ok = bin::ReadInto(is, skipped[0]) && bin::ReadInto(is, skipped[1]) && ok;
    }
    ok = ReadDeclaredFields(is, kDubFieldsUpToExponent, Fields().size(), v) && ok;
    // The oldest records carry no transform record and no fit ranges: the
    // defaults, not empty fits.
    optionfields::SetDefaultsNotHeld(*this, Fields(), 0, Fields().size(), v);
    // Version 2 has a transform plot record but no Radushkevich bounds of its own, so the range
    // comes from that plot record. This must follow SetDefaultsNotHeld, which would otherwise put
    // the defaults back over it.
    if (v == 2) {
        drLower = transformPlot.rangeLower;
        drUpper = transformPlot.rangeUpper;
    }
    // Separate Astakhov bounds begin with version 4; up to then one range served both fits. The
    // copy comes after the version 2 step so that it takes the range just recovered there.
    if (v <= 3) {
        daLower = drLower;
        daUpper = drUpper;
    }
    // Both legacy flags take the same in-summary switch. They are set even when a field failed to
    // read, since the failure is answered only at the end.
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kDubinin, static_cast<std::int16_t>(reportSwitches[eDubInSummary]));
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kDubinin2, static_cast<std::int16_t>(reportSwitches[eDubInSummary]));
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CDubininReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                         const CExportOptions* exportOptions,
                                                         CReportDataItemBase* lastTable)
{
    // The caller places its next item below whatever is returned, so without a report or context
    // the item it handed in goes back unchanged.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(report, CStr(5626), 75, 775, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    const bool da = methodSwitches[eDubAstakhov] != 0;
    table.AddYesNoRow(5660u, da);
    table.AddYesNoRow(5661u, methodSwitches[eDubRadushkevich] != 0);
    // The exponent rows belong to the Astakhov fit alone, and the fixed value is listed only when
    // the exponent is not searched, since a search does not use it.
    if (da) {
        table.AddYesNoRow(5662u, methodSwitches[eDubSearchExponent] != 0);
        if (!methodSwitches[eDubSearchExponent])
            table.AddNumberRow(5663u, 4, fixedExponent, nullptr);
    }
    // Fit ranges and the report's range are relative pressures: shown as
    // the program shows those, with their unit.
    AddRangeRow(table, CStr(5726), DPressureRel(drLower), DPressureRel(drUpper), nullptr);
    AddRangeRow(table, CStr(5727), DPressureRel(daLower), DPressureRel(daUpper), nullptr);
    for (const auto& [label, value] :
         {std::pair{5693, GetPressureRange().GetMinimum()}, std::pair{5694, GetPressureRange().GetMaximum()}}) {
        const DPressureRel pressure(value);
        table.AddRow(CStr(label), pressure.GetDisplayText() + CStr(u" ") + pressure.GetUnitsText());
    }
    table.AddBlankRow();
    table.AddRow(CStr(5697), CStr());
    table.AddRow(CStr(), CStr(5700));
    table.AddRow(CStr(5701), CStr(5702));
    // Entries without a name are passed over, so the list may have gaps without leaving blank rows
    // in the listing.
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i) {
        const AdsData& e = adsorbates.GetAt(i);
        if (!e.name.IsEmpty())
            table.AddNumberRow(e.name, 5, e.value, nullptr);
    }
    table.AddBlankRow();
    table.AddYesNoRow(5630u, reportSwitches[eDubTables] != 0);
    table.AddYesNoRow(5631u, reportSwitches[eDubTransformPlots] != 0);
    if (da)
        table.AddYesNoRow(5632u, reportSwitches[eDubPoreSizePlot] != 0);
    CReportDataItemBase* last = table.GetTable();
    if (reportSwitches[eDubTables]) {
        CReportOptionsTable cols(report, CStr(6420), 75, 775, *context);
        cols.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
        std::vector<CStr> texts;
        columns.GetChoiceTexts(texts);
        for (unsigned i = 0; i < 6; ++i) {
            // A column choice doubles as an index into the texts, because GetChoiceTexts appends
            // them in the order of the enum values. The default first column, 2, picks text 5637.
            // A stored choice beyond the list gives an empty cell instead of reading past its end.
            const auto choice = static_cast<std::size_t>(columns.GetColumn(i));
            cols.AddRow(CStr(static_cast<int>(6421 + i)), choice < texts.size() ? texts[choice] : CStr());
        }
        last = cols.GetTable();
    }
    if (reportSwitches[eDubTransformPlots])
        last = AddTransformPlotListing(report, *context, last);
    if (da && reportSwitches[eDubPoreSizePlot]) {
        // The distribution plot: widths in the length unit, dV/dw per width.
        const bool labels = exportOptions && exportOptions->flag1 != 0;
        CReportTableData* plot = poreSizePlot.AddOptionsTable(
            report, *context, nullptr, CCompositeUnit::FromCategory(units::Length),
            CCompositeUnit::FromCategory(units::DifferentialVolume), CStr(5632), true, true, labels);
        plot->PlaceBelow(last, CReportStdTable::kGap);
        last = plot;
    }
    return last;
}

// Answers its own table so that AddOptionsTable can place the next listing below it. Without an
// item above, the table keeps the position it was created with.
CReportDataItemBase* CDubininReportType::AddTransformPlotListing(CReportTypeData* report, CReportModel& context,
                                                                 CReportDataItemBase* last) const
{
    // The transform plots' axes: x the logarithmic abscissa (its text
    // follows the saturation-pressure symbol), y the logarithm of the
    // quantity adsorbed, stored of cm3/g STP and listed of the unit picked.
    CReportOptionsTable table(report, CStr(5646), 75, 775, context);
    if (last)
        table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    const CPlotData& plot = transformPlot;
    table.AddYesNoRow(1909u, plot.overlays != 0);
    table.AddYesNoRow(1907u, plot.xAuto != 0);
    // Each range names what its numbers are, as the axis titles do: the
    // abscissa "Log(Po/P)^n" (the exponent is the plot's own), the ordinate
    // the logarithm of the quantity in the unit picked ("log(mmol/g)").
    if (!plot.xAuto) {
        const CStr unit(FormatFromResource(52212) % units::GasPressureSym_Alt3.GetUnitText(true));
        AddRangeRow(table, CStr(1910), DGeneric1(plot.minimum.x), DGeneric1(plot.maximum.x), unit.GetWide());
    }
    table.AddYesNoRow(1908u, plot.yAuto != 0);
    if (!plot.yAuto) {
        const CStr unit(FormatFromResource(52210) % DVolumeAds().GetUnitsText());
        AddRangeRow(table, CStr(1911), DLogVolumeAds(plot.minimum.y), DLogVolumeAds(plot.maximum.y), unit.GetWide());
    }
    return table.GetTable();
}

// ---------------------------------------------------------------- calculations

bool CDubininReportType::CalculateRadushkevich(const SDubininInput& in, SDubininResult& r)
{
    r.drFitCount = 0;
    r.drCalculated = false;
    if (in.relPoints.size() < 2) {
        AddErrorId(5753);
        return false;
    }
    // The affinity divides the energy below, so a value of 0 is refused before any point is
    // handled.
    if (in.affinity == 0.0) {
        AddErrorId(5773);
        return false;
    }
    std::vector<CKVPoint> fit;
    // The second limit is the length of the result's arrays, which were sized when the result was
    // created; writing stays inside them even if the input holds more points.
    for (std::size_t j = 0; j < in.relPoints.size() && j < r.count; ++j) {
        const double x = in.relPoints[j].x;
        const double a = Abscissa(x);
        r.drX[j] = a * a;
        r.logQuantity[j] = LogQuantity(j < in.absPoints.size() ? in.absPoints[j].y : in.relPoints[j].y);
        // As the isotherm's filled points and the report's pressure range
        // take it: a point measured at the 0.2 target reads 0.200000003.
        const bool inRange = pressurebounds::IsWithin(x, in.drLower, in.drUpper);
        r.drInRange[j] = inRange ? 1 : 0;
        if (inRange)
            fit.emplace_back(r.drX[j], r.logQuantity[j]);
    }
    r.drFitCount = static_cast<unsigned>(fit.size());
    SLinearFit line;
    line.FitTable(fit);
    if (!line.valid) {
        // Too few points in the range (or all at one pressure): say how many
        // and which range, so the analyst can widen it.
        AddError((FormatFromResource(kTextRadushkevichFit) % static_cast<int>(fit.size()) %
                  DPressureRel(in.drLower).GetDisplayText() % DPressureRel(in.drUpper).GetDisplayText())
                     .Str());
        return false;
    }
    // The line is extended to abscissa 0, where the pressure equals the saturation pressure. The
    // intercept there is the logarithm of the capacity: an intercept of 2 means 100 cm3/g STP.
    const double c = std::pow(10.0, line.intercept);
    r.drCapacity = c;
    r.drVolume = in.densityFactor * c;
    // An error on a logarithm becomes a relative error on the value: an intercept error of 0.01
    // gives 10^0.01 - 1, or about 2.3 percent of the volume.
    r.drVolumeError = (std::pow(10.0, line.interceptError) - 1.0) * r.drVolume;
    // At 77.35 K with a slope of -0.05 and an affinity of 0.33, this is 1.481 / 0.3393 / 0.33, or
    // about 13.2 kJ/mol. The slope normally falls, so its magnitude is taken to keep the root
    // real.
    r.drEnergy = in.temperature * kEnergyFactor / std::sqrt(2.303 * std::fabs(line.slope)) / in.affinity;
    r.drSurfaceArea = in.crossSection * c * kAvogadro / kMolarVolumeSTP;
    r.drSlope = line.slope;
    r.drSlopeError = line.slopeError;
    // The cap affects only the stored intercept; the capacity above was already taken from the
    // uncapped value.
    r.drIntercept = std::min(line.intercept, 1e10);
    r.drInterceptError = line.interceptError;
    r.drCorrelation = std::fabs(line.correlation);
    r.drCalculated = true;
    return true;
}

// Fits log10 of the quantity against log10(Po/P) raised to n, where n is the fixed exponent or the
// one found by search. It first keeps the points in range, then settles n and the line, then
// stores the line and places the points, and last derives the energy, volume, widths and
// distribution. A failure can leave at each of these stages, so readers must check daCalculated
// before using the derived values.
bool CDubininReportType::CalculateAstakhov(const SDubininInput& in, SDubininResult& r)
{
    r.daFitCount = 0;
    r.daCalculated = false;
    // Stands in until this fit has settled its own exponent. A return before that leaves the
    // exponent of the last successful Astakhov fit here.
    r.daExponent = m_currentExponent;
    if (in.relPoints.size() < 2) {
        AddErrorId(kTextAstakhovPoints);
        return false;
    }
    if (in.affinity == 0.0) {
        AddErrorId(5773);
        return false;
    }
    // The points of the fit range: abscissa base a(x) and ordinate log10 Q.
    std::vector<CKVPoint> kept;
    // The logarithm is kept without its exponent, so the search can raise the same base to one
    // trial exponent after another instead of going back to the pressures.
    for (std::size_t j = 0; j < in.relPoints.size() && j < r.count; ++j) {
        const double x = in.relPoints[j].x;
        const bool inRange = pressurebounds::IsWithin(x, in.daLower, in.daUpper);
        r.daInRange[j] = inRange ? 1 : 0;
        if (inRange)
            kept.emplace_back(Abscissa(x), LogQuantity(in.relPoints[j].y));
    }
    r.daFitCount = static_cast<unsigned>(kept.size());
    // A searched exponent counts as a fitted parameter besides slope and intercept. Three points
    // therefore leave one degree of freedom with a fixed exponent and none with a searched one,
    // which the table reports as having no errors to show.
    r.daParameters = methodSwitches[eDubSearchExponent] ? 3u : 2u;
    // Refits the kept points at one trial exponent. The points are copied each time, so the bases
    // in kept stay unraised for the next trial.
    auto fitAt = [&kept](double n, SLinearFit& line) {
        std::vector<CKVPoint> pts;
        pts.reserve(kept.size());
        for (const CKVPoint& p : kept)
            pts.emplace_back(std::pow(p.x, n), p.y);
        return line.FitTable(pts);
    };

    SLinearFit line;
    double n = fixedExponent;
    if (methodSwitches[eDubSearchExponent]) {
        // With too few points, n stays at the fixed exponent and the line stays unfitted. The
        // validity test further down then turns this into a failed fit, after the points have
        // still been placed.
        if (kept.size() < 3) {
            AddErrorId(5756);
            AddError(CStr(FormatFromResource(5757) % in.daLower % in.daUpper));
        } else {
            // A grid of step 0.25 over [1, 10], then
            // the two neighbours of the best exponent at halved steps, the
            // best being the largest |r| (the earlier one on a tie).
            double best = 0.0, bestR = 0.0, step = 0.25, lo = 1.0, hi = 10.0;
            // The first pass tries the 37 exponents from 1 to 10. If 2.0 is best, the next pass
            // tries 1.875 and 2.125, then the step halves again. The finest step tried is about
            // 0.000015, because the loop ends once the step has reached 2^-17. If no exponent was
            // found, best stays 0 and the later passes have no trials, since their upper end lies
            // below 1.
            do {
                for (double e = lo; e <= hi; e += step) {
                    // Exact equality is reliable here: the starting values are multiples of a
                    // quarter and the steps are halved powers of two, so each trial exponent is
                    // represented without rounding. The skip saves refitting the exponent already
                    // chosen.
                    if (e == best)
                        continue;
                    SLinearFit trial;
                    // A single trial without a line ends the whole search, before the points have
                    // been placed on the abscissa.
                    if (!fitAt(e, trial)) {
                        AddErrorId(kTextExponentFit);
                        return false;
                    }
                    const double rr = std::fabs(trial.correlation);
                    if (rr > bestR) {
                        bestR = rr;
                        best = e;
                    }
                }
                step /= 2.0;
                lo = std::max(best - step, 1.0);
                hi = std::min(best + step, 10.0);
            } while (step > 7.62939454e-6);
            n = best;
            // The line of the best exponent itself (not of the last trial).
            fitAt(n, line);
        }
    } else if (kept.size() > 2) {
        fitAt(n, line);
    }
    r.daExponent = n;
    r.daCorrelation = std::fabs(line.correlation);

    // The limit is about 709.78. The comparisons are also false for NaN, so a line with a NaN
    // slope, intercept or intercept error counts as not valid.
    const double lnMax = std::log(DBL_MAX);
    const bool valid = line.valid && line.slope <= lnMax && line.intercept <= lnMax && line.interceptError <= lnMax &&
                       r.daFitCount >= 3;
    // The line's numbers are zeroed so that a table or plot reading this result does not show
    // leftovers of an unusable fit. The exponent and the count of fitted points stay as they are.
    if (!valid) {
        AddErrorId(5770);
        line.slope = line.slopeError = line.intercept = line.interceptError = line.correlation = 0.0;
        r.daCorrelation = 0.0;
    }
    r.daSlope = line.slope;
    r.daSlopeError = line.slopeError;
    r.daIntercept = std::min(line.intercept, 1e10);
    r.daInterceptError = line.interceptError;
    // A search that found no exponent (every trial line level) leaves n at
    // 0: the points are placed with the Radushkevich exponent, as the plots
    // and their titles take it, rather than all at 1.
    const double shown = n > 0.0 ? n : 2.0;
    // This runs over the points outside the range as well, and before the failure is answered, so
    // that the abscissas exist even when the line is not valid.
    for (std::size_t j = 0; j < in.relPoints.size() && j < r.count; ++j) {
        r.daX[j] = std::pow(Abscissa(in.relPoints[j].x), shown);
        r.logQuantity[j] = LogQuantity(in.relPoints[j].y);
    }
    if (!valid)
        return false;
    // An exponent of 0 would divide by zero in t and in the root 1/n below.
    if (n == 0.0) {
        AddErrorId(kTextExponentFit);
        return false;
    }

    // This reduces to 1/(3n). For n = 2 it is 7/6 - 1 = 1/6, and the gamma value is about 0.928.
    const double t = (3.0 * n + 1.0) / (3.0 * n) - 1.0;
    const double g = DubininGamma(t);
    const double c = std::pow(10.0, line.intercept);
    const double v0 = in.densityFactor * c;
    // The Radushkevich energy formula with the square root widened to the n-th root; for n = 2 the
    // two are the same. The magnitude of the slope keeps the root real.
    const double e = in.temperature * kEnergyFactor / std::pow(2.303 * std::fabs(line.slope), 1.0 / n) / in.affinity;
    r.daCapacity = c;
    r.daVolume = v0;
    r.daVolumeError = (std::pow(10.0, line.interceptError) - 1.0) * v0;
    r.daEnergy = e;
    const double m = 3.0 * n;
    // This is where the distribution computed in the loop below peaks, found by setting its
    // derivative to zero. Half widths are doubled to give widths in angstrom: with n = 2 and an
    // energy of 20 kJ/mol, the peak lies at about 14.9 and the average width is about 16.5.
    r.daModeWidth = 2.0 * std::cbrt(std::pow(m / (m + 1.0), 1.0 / n) * kK / e);
    // The same distribution evaluated at the peak's half width, so it must change together with
    // the formula in the loop. The factor 0.5 turns a volume per half width into one per full
    // width.
    r.daPeakHeight = std::pow((m + 1.0) / m, t) * (v0 * (m + 1.0) * 0.5) * std::exp(-(m + 1.0) / m) * std::cbrt(e / kK);
    r.daAverageWidth = 2.0 * std::cbrt(kK / e) / g;
    // Twice the volume over the average half width. One cm3 spread over one angstrom is 10000 m2,
    // which gives the factor 20000. With a volume of 0.3 cm3/g, n = 2 and 20 kJ/mol, the area is
    // about 727 m2/g.
    r.daSurfaceArea = v0 * 20000.0 * std::cbrt(e / kK) * g;
    const double b = std::pow(kK / e, n);
    for (std::size_t j = 0; j < in.relPoints.size() && j < r.count; ++j) {
        const double q = in.relPoints[j].y;
        // At or above the limiting volume the logarithm below is zero or positive and yields no
        // width. Such a point repeats the previous width with a distribution of 0, which keeps the
        // arrays in step with the input points; the first point takes width 0.
        if (q * in.densityFactor >= v0 || q < 0.0) {
            r.daWidth[j] = j > 0 ? r.daWidth[j - 1] : 0.0;
            r.daDistribution[j] = 0.0;
            continue;
        }
        // Solves the filled fraction for the width. With v0 = 0.3, n = 2 and 20 kJ/mol, a point
        // filled to 0.15 has ln(0.5) = -0.693 and a width of about 16.3 angstrom.
        r.daWidth[j] = 2.0 * std::pow(-b / std::log(q * in.densityFactor / v0), 1.0 / m);
        const double radius = r.daWidth[j] / 2.0;
        r.daDistribution[j] = 0.5 * m * v0 * b * std::pow(radius, -(m + 1.0)) * std::exp(-b * std::pow(radius, -m));
    }
    // Updated on full success only, so a failed fit leaves the previous exponent. Data sets are
    // calculated in turn, and each one that succeeds replaces it; PlotExponent therefore reads the
    // result of data set 0 instead.
    m_currentExponent = n;
    r.daCalculated = true;
    return true;
}

// Runs both fits whatever the switches say, because the interactive view can show either one. Only
// a selected fit can make the data set fail: with Astakhov off, an Astakhov failure still adds its
// error rows but does not change the answer.
bool CDubininReportType::Calculate(const GAD& set, const SDubininInput& input, SDubininResult& result)
{
    // PrepareDataSets lets a set of two points through, so it is here that such a set is refused,
    // with the number of points in the message.
    if (input.relPoints.size() < 3) {
        AddError((FormatFromResource(kTextDubininPoints) % static_cast<int>(input.relPoints.size())).Str());
        return false;
    }
    const auto* own = dynamic_cast<const CDubininReportType*>(set.FindReportType(GetReportId()));
    if (!own && !set.GetSample())
        own = this;
    if (!own)
        return false;
    // Both fits write logQuantity. Radushkevich runs second, so its values, taken from absPoints
    // where those exist, are the ones left for the table and plots.
    const bool da = CalculateAstakhov(input, result);
    const bool dr = CalculateRadushkevich(input, result);
    return (!own->methodSwitches[eDubAstakhov] || da) && (!own->methodSwitches[eDubRadushkevich] || dr);
}


// Gathers the points, sample constants and fit ranges of each data set and creates an empty result
// for those that can be fitted. It answers false when data set 0 cannot be used; a later set that
// fails is marked and left without a result, and the loop goes on.
bool CDubininReportType::PrepareDataSets(const GADList& list, unsigned n)
{
    // Old results are dropped before anything can fail, so a data set that stops early has no
    // result rather than one from a former run.
    for (auto& r : m_results)
        r.reset();
    for (unsigned i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        // A gap in the list ends the gathering. The sets before it are still calculated, unless
        // the gap is at data set 0.
        if (!set)
            return i > 0;
        // The overlay's label is added before the set is examined, so errors found for it follow
        // its name.
        if (i > 0) {
            AddErrorId(5417);
            AddError(OverlayLabel(set));
        }
        m_inputs[i].reset();
        const auto* own = dynamic_cast<const CDubininReportType*>(set->FindReportType(GetReportId()));
        if (!own && !set->GetSample())
            own = this; // a data set built without a sample uses these options
        if (!own) {
            // A sample without Dubinin options: that data set fails, like
            // any other data set this report cannot use.
            m_failed[i] = true;
            m_anyFailed = true;
            AddErrorId(5774);
            if (i == 0)
                return false;
            continue;
        }
        auto input = std::make_unique<SDubininInput>();
        input->densityFactor = set->GetDensityConversionFactor();
        input->crossSection = set->GetCrossSectionalArea();
        input->temperature = set->GetAnalysisTemperature();
        // The affinity is looked up in this report's own list by the adsorptive's name, whereas
        // the fit ranges below come from the options of the data set.
        input->affinity = adsorbates.Find(set->GetAdsorptiveName()).value;
        input->drLower = own->drLower;
        input->drUpper = own->drUpper;
        input->daLower = own->daLower;
        input->daUpper = own->daUpper;
        std::vector<CKVPoint> rel, abs;
        set->CollectReportPointsFor(rel, SReportPoint::kRelative, *this);
        set->CollectReportPointsFor(abs, SReportPoint::kCorrected, *this);
        // Points of relative pressure or quantity not above 0 have no place
        // on the logarithmic axes of either fit.
        for (std::size_t j = 0; j < rel.size(); ++j) {
            if (!(rel[j].x > 0.0) || !(rel[j].y > 0.0))
                continue;
            input->relPoints.push_back(rel[j]);
            input->absPoints.push_back(j < abs.size() ? abs[j] : CKVPoint(0.0, rel[j].y));
        }
        // One point cannot make a line. The result is created with the number of points kept here,
        // not the number collected, so its arrays match relPoints.
        input->hasPoints = input->relPoints.size() > 1;
        if (input->hasPoints) {
            m_results[i] = std::make_unique<SDubininResult>(input->relPoints.size());
        } else {
            m_failed[i] = true;
            m_anyFailed = true;
            AddErrorId(5754);
            if (i == 0) {
                AddErrorId(5071);
                m_inputs[i] = std::move(input);
                return false;
            }
        }
        m_inputs[i] = std::move(input);
    }
    return true;
}

// Calculates the data sets in two passes: all inputs are gathered first, then each usable set is
// fitted. A failed fit of data set 0 ends the report; a failed overlay is marked, and the curve
// fillers then leave it empty.
bool CDubininReportType::DoInitReport(GADList& list, unsigned n)
{
    if (!BeginDataSets(list, n))
        return false;
    // Cleared before PrepareDataSets, which may set it again. While it is set, GetItemCount adds
    // one item for the errors.
    m_anyFailed = false;
    if (!PrepareDataSets(list, n))
        return false;
    for (unsigned i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        NoteDataSet(i, set);
        if (m_failed[i] || !m_results[i] || !m_inputs[i])
            continue;
        if (Calculate(*set, *m_inputs[i], *m_results[i])) {
            NoteDataSetCalculated();
        } else {
            m_anyFailed = true;
            if (i == 0)
                return false;
            m_failed[i] = true;
        }
    }
    EndDataSets();
    return true;
}

bool CDubininReportType::WantsOverlaySamples() const
{
    // Overlays are needed only by a plot that will be printed. The tables use data set 0 alone, so
    // they ask for none.
    return (reportSwitches[eDubTransformPlots] && transformPlot.overlays) ||
           (methodSwitches[eDubAstakhov] && reportSwitches[eDubPoreSizePlot] && poreSizePlot.overlays);
}

bool CDubininReportType::CheckWarnings(const GADList& list) const
{
    (void)list;
    // Warns when either range spans less than two decades: 0.0001 to 0.05 passes with 2.7, while
    // 0.001 to 0.05 warns with 1.7. Both ranges are tested, whichever fits are selected.
    return Decades(drLower, drUpper) < 2.0 || Decades(daLower, daUpper) < 2.0;
}

CReportDataItemBase* CDubininReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                         CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, GetName(), [this, &list](CReportOptionsTable& table) {
        AddCheckRow(&table, CheckWarnings(list), CStr(8013), CStr(8044), CStr(8045));
    });
}

void CDubininReportType::NotifySelected(bool selected)
{
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kDubinin, selected ? 1 : 0);
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kDubinin2, selected ? 1 : 0);
}

// Stores the bounds without testing them. Order and limits are the caller's task, as
// CDubininOptionRules does before it calls this.
void CDubininReportType::SetFitRange(bool astakhov, double lower, double upper)
{
    (astakhov ? daLower : drLower) = lower;
    (astakhov ? daUpper : drUpper) = upper;
}

// The single source of the exponent for axis titles, column headings and both abscissa
// conversions, which keeps them in agreement. Radushkevich always gets 2; Astakhov gets the
// exponent fitted for data set 0.
double CDubininReportType::PlotExponent(bool astakhov) const
{
    // A search that found no exponent leaves 0 in its result; the plot
    // then keeps the Radushkevich exponent, as without a result, rather than
    // map every pressure to 1.
    const SDubininResult* r = astakhov ? GetResult(0) : nullptr;
    return r != nullptr && r->daExponent > 0.0 ? r->daExponent : 2.0;
}

double CDubininReportType::PressureToAbscissa(double x, bool astakhov) const
{
    // The floor of 1e-9 keeps the logarithm finite: pressure 0 maps to 9^n, or 81 for n = 2,
    // instead of infinity.
    return std::pow(-std::log10(std::max(x, 1e-9)), PlotExponent(astakhov));
}

double CDubininReportType::AbscissaToPressure(double v, bool astakhov) const
{
    // The inverse of PressureToAbscissa: with exponent 2, abscissa 4 gives 10^-2 = 0.01. The value
    // passed in should not be negative, because its root would then be NaN for most exponents.
    return std::pow(10.0, -std::pow(v, 1.0 / PlotExponent(astakhov)));
}

// ---------------------------------------------------------------- items

unsigned CDubininReportType::GetItemCount() const
{
    // Must agree with the list GetItemKind builds. With both fits, all three outputs and no
    // failure there are five items: two tables, two transform plots and the pore-size plot.
    unsigned count = m_anyFailed ? 1 : 0;
    if (methodSwitches[eDubAstakhov])
        count += (reportSwitches[eDubTables] ? 1 : 0) + (reportSwitches[eDubTransformPlots] ? 1 : 0) +
                 (reportSwitches[eDubPoreSizePlot] ? 1 : 0);
    if (methodSwitches[eDubRadushkevich])
        count += (reportSwitches[eDubTables] ? 1 : 0) + (reportSwitches[eDubTransformPlots] ? 1 : 0);
    return count;
}

unsigned CDubininReportType::GetItemKind(unsigned k) const
{
    if (k >= GetItemCount())
        return kError;
    if (m_anyFailed) {
        // The error item comes first, so the remaining indexes move down by one before they are
        // looked up.
        if (k == 0)
            return kError;
        --k;
    }
    const bool da = methodSwitches[eDubAstakhov] != 0;
    const bool dr = methodSwitches[eDubRadushkevich] != 0;
    std::vector<unsigned> kinds;
    // With both fits selected, each output comes in pairs, Radushkevich first. With neither
    // selected this point is not reached, as GetItemCount then leaves no index beyond the error
    // item.
    auto add = [&](unsigned drKind, unsigned daKind) {
        if (dr && da) {
            kinds.push_back(drKind);
            kinds.push_back(daKind);
        } else {
            kinds.push_back(da ? daKind : drKind);
        }
    };
    if (reportSwitches[eDubTables])
        add(kDRTable, kDATable);
    if (reportSwitches[eDubTransformPlots])
        add(kDRPlot, kDAPlot);
    if (reportSwitches[eDubPoreSizePlot] && da)
        kinds.push_back(kPoreSizePlot);
    return k < kinds.size() ? kinds[k] : kError;
}

CStr CDubininReportType::GetItemName(unsigned k) const
{
    switch (GetItemKind(k)) {
    case kDRTable: return CStr(5706);
    case kDATable: return CStr(5705);
    case kDRPlot: return CStr(5744);
    case kDAPlot: return CStr(5745);
    case kPoreSizePlot: {
        // The exponent the distribution's plot is drawn with (see PlotExponent).
        const SDubininResult* r = GetResult(0);
        return CStr(FormatFromResource(5750) % (r ? PlotExponent(true) : m_currentExponent));
    }
    default: return CStr(5628);
    }
}

CReportDataItemBase* CDubininReportType::DoItem(unsigned kind, CReportModel& model, CReportTypeData& report,
                                                GADList& list, CReportDataItemBase* previous)
{
    if (kind == kDRTable || kind == kDATable)
        return DoTable(kind == kDATable, model, report, previous);
    return DoPlot(kind, model, report, list, previous);
}

double CDubininReportType::LogQuantityToDisplay(double logQuantity)
{
    return DLogVolumeAds::GetStaticFormatter().ToDisplay(logQuantity);
}

CStr CDubininReportType::GetColumnHeader(unsigned choice, bool radushkevich) const
{
    const double n = PlotExponent(!radushkevich);
    switch (choice) {
    // The pressures, the quantity and the symbols as chosen in Options >
    // Units, the unit the values below them are converted to.
    case eDubColRelPressure: return CStr(FormatFromResource(5735) % DPressureRel().GetUnitsText());
    case eDubColAbsPressure: return CStr(FormatFromResource(5736) % DPressureAbs().GetUnitsText());
    case eDubColQuantity: return CStr(FormatFromResource(5737) % DVolumeAds().GetUnitsText());
    case eDubColLogQuantity: return CStr(5740);
    case eDubColAbscissa: return CStr(FormatFromResource(5741) % units::GasPressureSym_Alt3.GetUnitText(true) % n);
    case eDubColDistribution: return CStr(FormatFromResource(5742) % LengthUnit());
    case eDubColPoreWidth: return CStr(FormatFromResource(5743) % LengthUnit());
    default: return CStr();
    }
}

// Copies one column of data set 0 in calculation units; DoTable converts the values when it writes
// the cells. A missing result, an empty choice or an Astakhov column asked for Radushkevich gives
// a single 0 rather than an empty column.
void CDubininReportType::FillColumn(CNumVector<double>& values, unsigned choice, bool astakhov) const
{
    values.Clear();
    const SDubininInput* in = GetInput(0);
    const SDubininResult* r = GetResult(0);
    if (!in || !r || choice == eDubColNone || (!astakhov && choice >= eDubColDistribution)) {
        values.Append(0.0);
        return;
    }
    for (std::size_t j = 0; j < r->count && j < in->relPoints.size(); ++j) {
        switch (choice) {
        case eDubColRelPressure: values.Append(in->relPoints[j].x); break;
        case eDubColAbsPressure: values.Append(j < in->absPoints.size() ? in->absPoints[j].x : 0.0); break;
        case eDubColQuantity: values.Append(in->relPoints[j].y); break;
        case eDubColLogQuantity: values.Append(r->logQuantity[j]); break;
        case eDubColAbscissa: values.Append(astakhov ? r->daX[j] : r->drX[j]); break;
        case eDubColDistribution: values.Append(r->daDistribution[j]); break;
        case eDubColPoreWidth: values.Append(r->daWidth[j]); break;
        default: values.Append(0.0); break;
        }
    }
}

// Fills the columns of both tables according to the selected fits. DoTable must call it before
// reading any cell, as the values are kept in the column arrays and not in the result.
bool CDubininReportType::FillTableColumns()
{
    const SDubininResult* r = GetResult(0);
    if (!r || r->count < 2) {
        AddErrorId(kTextRadushkevichTablePoints);
        return false;
    }
    if (methodSwitches[eDubAstakhov])
        for (unsigned i = 0; i < 6; ++i)
            FillColumn(columns.Values(i), static_cast<unsigned>(columns.GetColumn(i)), true);
    if (methodSwitches[eDubRadushkevich]) {
        std::array<std::uint16_t, 6> dr{};
        unsigned k = 0;
        // The Radushkevich table leaves out the distribution and width columns and closes the
        // gaps: the default choice 2, 1, 3, 4, 5, 6 becomes 2, 1, 3, 4, 5, 0. At most five choices
        // are taken, so the last place stays empty.
        for (unsigned i = 0; i < 6 && k < 5; ++i) {
            const int c = columns.GetColumn(i);
            if (c != eDubColDistribution && c != eDubColPoreWidth)
                dr[k++] = static_cast<std::uint16_t>(c);
        }
        m_drColumns.SetAll(dr);
        for (unsigned i = 0; i < 6; ++i)
            FillColumn(m_drColumns.Values(i), static_cast<unsigned>(m_drColumns.GetColumn(i)), false);
    }
    return true;
}

// Builds one method's output in three parts below one another: a heading, the fit's results, and
// the table of points. It answers the lowest part made, for the next item to be placed under;
// without a usable result that is the heading.
CReportDataItemBase* CDubininReportType::DoTable(bool astakhov, CReportModel& model, CReportTypeData& report,
                                                 CReportDataItemBase* previous)
{
    CReportOptionsTable head(&report, CStr(astakhov ? 5705 : 5706), 75, 775, model);
    if (previous)
        head.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    CReportDataItemBase* last = head.GetTable();
    const SDubininResult* r = GetResult(0);
    const SDubininInput* in = GetInput(0);
    // FillTableColumns stands in the condition for its effect: the point table further down reads
    // the columns it fills.
    if (!r || !in || r->count < 2 || !FillTableColumns())
        return last;

    const char16_t* volumeUnit = u"cm\u00b3/g";
    CReportOptionsTable rows(&report, CStr(), 75, 775, model);
    rows.HideTitle();
    rows.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    // A line through no more points than it has parameters fits them exactly, so its errors and
    // correlation say nothing. They are then marked unavailable, and a row gives the point and
    // parameter counts.
    const bool spare = astakhov ? r->AstakhovHasDegreesOfFreedom() : r->RadushkevichHasDegreesOfFreedom();
    rows.SetErrorsUnavailable(!spare);
    rows.AddValueErrorRow(5714u, 6, astakhov ? r->daSlope : r->drSlope, astakhov ? r->daSlopeError : r->drSlopeError,
                          nullptr);
    // The intercept is the logarithm of the capacity: of the quantity in the
    // chosen unit (its error, a difference of logarithms, stays).
    rows.AddValueErrorRow(5715u, 6, LogQuantityToDisplay(astakhov ? r->daIntercept : r->drIntercept),
                          astakhov ? r->daInterceptError : r->drInterceptError, nullptr);
    if (spare) {
        rows.AddNumberRow(5716u, 6, astakhov ? r->daCorrelation : r->drCorrelation, nullptr);
    } else {
        rows.AddUnavailableRow(5716u);
        rows.AddNoDegreesOfFreedomRow(astakhov ? r->daFitCount : r->drFitCount, astakhov ? r->daParameters : 2u);
    }
    const double lo = astakhov ? daLower : drLower, hi = astakhov ? daUpper : drUpper;
    AddRangeRow(rows, CStr(astakhov ? 5727 : 5726), DPressureRel(lo), DPressureRel(hi), nullptr);
    rows.AddBlankRow();
    rows.AddNumberRow(5712u, 6, astakhov ? r->daEnergy : r->drEnergy, u"kJ/mol");
    // The capacity is a quantity adsorbed: in the unit chosen in Options >
    // Units, with as many more or fewer decimals as the unit's factor asks.
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    const CStr quantityUnit = quantity.GetUnitsText();
    // The decimals follow the unit: six, plus the difference between the chosen unit's decimals
    // and those of the base unit. A unit shown with two more decimals than the base gets eight.
    rows.AddNumberRow(5725u, 6 + quantity.GetDisplayFormat().digits - quantity.GetRawDisplayFormat().digits,
                      quantity.ToDisplay(astakhov ? r->daCapacity : r->drCapacity), quantityUnit.GetWide());
    // Both micropore volumes are liquid volumes.
    rows.AddValueErrorRow(5713u, 6, astakhov ? r->daVolume : r->drVolume,
                          astakhov ? r->daVolumeError : r->drVolumeError, volumeUnit);
    // The marking covers the slope, intercept and volume rows above, so it is lifted before the
    // remaining rows are added.
    rows.SetErrorsUnavailable(false);
    rows.AddNumberRow(5707u, 6, astakhov ? r->daSurfaceArea : r->drSurfaceArea, u"m\u00b2/g");
    rows.AddBlankRow();
    rows.AddNumberRow(5717u, 5, in->affinity, nullptr);
    if (astakhov) {
        rows.AddYesNoRow(5720u, methodSwitches[eDubSearchExponent] != 0);
        rows.AddNumberRow(5730u, 4, r->daExponent, nullptr);
    }
    rows.AddBlankRow();
    rows.AddNumberRow(5723u, 7, in->densityFactor, nullptr);
    rows.AddNumberRow(5724u, 3, in->crossSection, u"nm\u00b2");
    if (astakhov) {
        rows.AddBlankRow();
        rows.AddRow(CStr(5731), CStr(u" "));
        // Widths in the user's length unit, the peak height per that unit.
        const CStr length = LengthUnit();
        const std::int32_t digits = 6 + LengthExtraDigits();
        rows.AddNumberRow(5708u, digits, LengthToDisplay(r->daAverageWidth), length.GetWide());
        rows.AddNumberRow(5710u, 6, VolumePerWidthToDisplay(r->daPeakHeight), VolumePerWidthUnit().GetWide());
        rows.AddNumberRow(5711u, digits, LengthToDisplay(r->daModeWidth), length.GetWide());
    }
    last = rows.GetTable();

    CDUBColumnArray& cols = astakhov ? columns : m_drColumns;
    std::vector<unsigned> chosen;
    // Empty choices are skipped, so the table may have fewer columns than were offered. Indexes
    // are kept instead of choices because the values are fetched by index.
    for (unsigned i = 0; i < (astakhov ? 6u : 5u); ++i) {
        const int c = cols.GetColumn(i);
        if (c > 0 && c <= eDubColPoreWidth)
            chosen.push_back(i);
    }
    // The columns share the page's table band, as every other table: a
    // table a quarter inch wider on either side stood past the page header
    // and past the report window's page on a 1024-pixel screen.
    CReportStdTable table(&report, CStr(), static_cast<std::uint16_t>(chosen.size()), 75, 775, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    std::vector<std::int32_t> widths(chosen.size(), 0);
    std::int32_t left = 775 - 75, shared = 0;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const int c = cols.GetColumn(chosen[j]);
        widths[j] = c == eDubColAbscissa ? 140 : c == eDubColDistribution ? 150 : c == eDubColRelPressure ? 100 : 0;
        left -= widths[j];
        shared += widths[j] == 0 ? 1 : 0;
    }
    // Columns without a fixed width share what remains, with at least 100 each. The default
    // Astakhov columns use 100 + 140 + 150 of 700, which leaves 310 for three, or 103 each.
    for (std::int32_t& w : widths)
        if (w == 0)
            w = shared > 0 ? std::max<std::int32_t>(left / shared, 100) : 100;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const auto col = static_cast<std::uint16_t>(j);
        const auto c = static_cast<unsigned>(cols.GetColumn(chosen[j]));
        table.SetColumnTitle(col, GetColumnHeader(c, !astakhov));
        if (STableColumnInfo* info = table.GetColumnInfo(col)) {
            info->SetAlignment(STableColumnInfo::kAlignRight);
            // Fixed decimals, the frame's width shared by the columns: all in
            // exponent form in the default inch, the values ran into each
            // other.
            info->notation = STableColumnInfo::kFixed;
            // The abscissa's heading ("Log(Po/P)^3.01517") is one word: it
            // takes the room it needs on one line, as the distribution's
            // unit ("(cm³/g·nm)" broke at its dot in 115) does; the relative
            // pressure (digits only) less, the others share the rest.
            info->columnWidth = std::max<std::int32_t>(info->columnWidth, widths[j]);
            // A quantity adsorbed as the isotherm table shows it: its sixth
            // decimal was the noise of a single-precision measurement.
            info->digits = c == eDubColRelPressure   ? 9
                           : c == eDubColPoreWidth   ? 6 + LengthExtraDigits()
                           : c == eDubColQuantity    ? DVolumeAds::GetStaticFormatter().GetDisplayFormat().digits
                           : c == eDubColAbsPressure ? DPressureAbs::GetStaticFormatter().GetDisplayFormat().digits
                           : c == eDubColLogQuantity ? DLogVolumeAds::GetStaticFormatter().GetDisplayFormat().digits
                                                     : 6;
        }
        const CNumVector<double>& v = cols.Values(chosen[j]);
        for (std::size_t row = 0; row < r->count && row < v.GetSize(); ++row) {
            // The abscissa is written as text with seven significant digits in both tables:
            // pressure 0.05 with exponent 2 reads 1.692679. The Radushkevich cases are tested
            // before the remaining ones, so the branches for widths, distribution and measured
            // numbers serve the Astakhov table only.
            if (c == eDubColAbscissa)
                table.AddCell(col, CStr(CFormat(u"%0.7g") % v[row]));
            else if (!astakhov && c == eDubColLogQuantity)
                // The Radushkevich table writes its measured columns as the
                // edit boxes do: text, in the unit chosen.
                table.AddCell(col, DLogVolumeAds::GetStaticFormatter().FormatEdit(v[row]));
            else if (!astakhov)
                table.AddCell(col, MeasuredEditText(MeasuredFormatter(c), v[row]));
            else if (c == eDubColPoreWidth)
                table.AddNumber(col, LengthToDisplay(v[row]));
            else if (c == eDubColDistribution)
                table.AddNumber(col, VolumePerWidthToDisplay(v[row]));
            else if (c == eDubColLogQuantity)
                table.AddNumber(col, LogQuantityToDisplay(v[row]));
            else if (c == eDubColRelPressure || c == eDubColAbsPressure || c == eDubColQuantity)
                // Measured values in the chosen unit, shown without the
                // noise past a single's seventh digit ("69.799910").
                table.AddNumber(col, MeasuredDisplayValue(MeasuredFormatter(c), v[row]));
            else
                table.AddNumber(col, v[row]);
        }
    }
    return table.GetTable();
}

// Splits one data set's points between two curves: those used by the fit go to the main curve, the
// others to the chained one. The interactive view calls it again on curves that already hold
// points.
void CDubininReportType::FillTransformCurve(CRSGraphCurveData& curve, unsigned kind, unsigned i) const
{
    CRSGraphCurveData* chained = curve.chained.get();
    // Both curves are emptied before any test, so a data set that failed or has no result shows
    // nothing rather than its former points.
    for (CRSGraphCurveData* c : {&curve, chained})
        if (c)
            for (int s = 0; s < 2; ++s)
                if (c->slots[s].bound)
                    c->slots[s].bound->Clear();
    const SDubininResult* r = GetResult(i);
    if (!GetResult(0) || !r || HasFailed(i))
        return;
    const bool da = kind == kDAPlot;
    unsigned inRange = 0;
    for (std::size_t j = 0; j < r->count; ++j) {
        const bool in = (da ? r->daInRange[j] : r->drInRange[j]) != 0;
        CRSGraphCurveData* target = in ? &curve : chained;
        if (!target || !target->slots[0].bound || !target->slots[1].bound)
            continue;
        inRange += in ? 1 : 0;
        target->slots[0].bound->AppendValue(da ? r->daX[j] : r->drX[j]);
        target->slots[1].bound->AppendValue(LogQuantityToDisplay(r->logQuantity[j]));
    }
    // A change of unit adds a constant to a logarithm, so the intercept is converted while the
    // slope stays. Without a plotted point in the range, no line is set.
    if (inRange > 0)
        curve.SetFitLine(da ? r->daSlope : r->drSlope, LogQuantityToDisplay(da ? r->daIntercept : r->drIntercept));
}

void CDubininReportType::FillPoreSizeCurve(CRSGraphCurveData& curve, unsigned i) const
{
    for (int s = 0; s < 2; ++s)
        if (curve.slots[s].bound)
            curve.slots[s].bound->Clear();
    const SDubininResult* r = GetResult(i);
    if (!r || HasFailed(i) || !curve.slots[0].bound || !curve.slots[1].bound)
        return;
    // The points at or above the limiting volume are drawn too, with the repeated width and the
    // distribution of 0 that CalculateAstakhov gave them.
    for (std::size_t j = 0; j < r->count; ++j) {
        curve.slots[0].bound->AppendValue(LengthToDisplay(r->daWidth[j]));
        curve.slots[1].bound->AppendValue(VolumePerWidthToDisplay(r->daDistribution[j]));
    }
}

CReportDataItemBase* CDubininReportType::DoPlot(unsigned kind, CReportModel& model, CReportTypeData& report,
                                                GADList& list, CReportDataItemBase* previous)
{
    // Only the common plot record is read here; the range bounds that the transform record also
    // carries play no part in the drawing.
    const CPlotData& settings = kind == kPoreSizePlot ? poreSizePlot : static_cast<const CPlotData&>(transformPlot);
    const SDubininResult* r0 = GetResult(0);
    // Too few points give a note in place of the graph, and that note becomes the item the next
    // one is placed below.
    if (!r0 || r0->count < 2)
        return AddNoPointsNote(report, previous, 5754, 25, 0);
    CStr name;
    switch (kind) {
    case kDRPlot: name = CStr(5744); break;
    case kDAPlot: name = CStr(5745); break;
    default: name = CStr(FormatFromResource(5750) % PlotExponent(true)); break;
    }
    CReportGraphData* graph = AddPlotGraph(report, previous, previous ? 630 : 650, name);
    graph->SetLegendStyle(2);
    CStr xTitle, yTitle;
    if (kind == kPoreSizePlot) {
        xTitle = CStr(FormatFromResource(5751) % LengthUnit());
        yTitle = CStr(FormatFromResource(5752) % LengthUnit());
    } else {
        xTitle = CStr(FormatFromResource(5746) % units::GasPressureSym_Alt3.GetUnitText(true) %
                      PlotExponent(kind == kDAPlot));
        yTitle = CStr(5747);
    }
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, xTitle);
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, yTitle);
    // The distribution plot's stored corners are in the calculation's units
    // (Å, per Å), as its curves before they are shown; the transform plots'
    // are plain logarithms, the ordinate's that of the quantity as
    // calculated.
    const bool widths = kind == kPoreSizePlot;
    ApplyStoredAxisRanges(
        settings, *x, *y, [widths](double v) { return widths ? LengthToDisplay(v) : v; },
        [widths](double v) { return widths ? VolumePerWidthToDisplay(v) : LogQuantityToDisplay(v); });
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(list.GetCount(), kMaxDataSets));
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0 && !settings.overlays)
            break;
        const GAD* set = list.GetAt(i);
        const CStr label = set ? set->FormatLabel() : CStr();
        if (kind == kPoreSizePlot) {
            CRSGraphCurveData* c = AddPlotCurve(*graph, model, label, 1, 2, static_cast<std::uint16_t>(i), 0, false, 0);
            if (!c)
                continue;
            // A new curve is drawn as points and line already: one hidden keeps that.
            SetPlotDrawType(*c, settings);
            FillPoreSizeCurve(*c, i);
        } else {
            CRSGraphCurveData* c = AddPlotCurve(*graph, model, label, 1, 2, static_cast<std::uint16_t>(i), 1, true, 0);
            if (!c)
                continue;
            c->SetSymbol(1);
            // The points outside the range get a symbol chosen by data set. The number passed
            // skips 1: set 0 passes 0, set 1 passes 2, set 2 passes 3.
            if (c->chained)
                c->chained->SetSymbol(static_cast<std::uint8_t>(GetDefaultCurveSymbol(i == 0 ? 0 : i + 1)));
            FillTransformCurve(*c, kind, i);
        }
    }
    return graph;
}

CStr CDubininReportType::TransformXTitle(bool astakhov) const
{
    return CStr(FormatFromResource(5746) % units::GasPressureSym_Alt3.GetUnitText(true) % PlotExponent(astakhov));
}

// Sets up the axes and empty curves once; RefreshInteractivePlot then fills them after each
// calculation. It finds the axes by the ids 1 and 2 and the curves by position, so ids and order
// must stay the same in both methods.
void CDubininReportType::BuildInteractivePlot(CReportModel& model, CReportGraphData& graph, const GADList& list,
                                              bool astakhov)
{
    graph.SetTitle(CStr(astakhov ? 5745 : 5744));
    for (const auto& [position, id] :
         {std::pair{CRSGraphAxisData::kBottom, 1u}, std::pair{CRSGraphAxisData::kLeft, 2u}})
        if (CRSGraphAxisData* axis = graph.AddAxis(position, id, CStr())) {
            axis->autoMin = axis->autoMax = 1;
            axis->scaleOption = 0;
        }
    if (CRSGraphAxisData* x = graph.FindAxis(1))
        x->title = TransformXTitle(astakhov);
    if (CRSGraphAxisData* y = graph.FindAxis(2))
        y->title = CStr(5747);
    const std::uint16_t used = std::min<std::uint16_t>(GetUsedSampleCount(list), kMaxDataSets);
    // A curve is added even where the list has no data set, with an empty label, so that curve i
    // keeps standing for data set i.
    for (std::uint16_t i = 0; i < used && i < list.GetCount(); ++i) {
        const GAD* set = list.GetAt(i);
        AddPlotCurve(graph, model, set ? set->FormatLabel() : CStr(), 1, 2, i, 1, true, 0);
    }
}

void CDubininReportType::RefreshInteractivePlot(CReportGraphData& graph, const GADList& list, bool astakhov) const
{
    // Without a result for data set 0 the graph is left untouched, former curves included.
    if (!GetResult(0))
        return;
    // The title is renewed each time because a searched exponent can change with the fit range.
    if (CRSGraphAxisData* x = graph.FindAxis(1))
        x->title = TransformXTitle(astakhov);
    if (CRSGraphAxisData* y = graph.FindAxis(2))
        y->title = CStr(5747);
    const unsigned used = std::min<unsigned>(GetUsedSampleCount(list), kMaxDataSets);
    for (unsigned i = 0; i < used && i < graph.GetCurveCount(); ++i)
        if (CRSGraphCurveData* curve = graph.GetCurveAt(i))
            FillTransformCurve(*curve, astakhov ? kDAPlot : kDRPlot, i);
}

// Lists the fit beside the interactive plot. It tells three cases apart before showing numbers: no
// result, too few points overall, and a fit that was not made. The rows and their decimals follow
// those of DoTable, so a change there is needed here as well.
void CDubininReportType::AddResultRows(CReportOptionsTable& table, bool astakhov) const
{
    const SDubininResult* r = GetResult(0);
    if (!r) {
        table.AddRow(5063u, CStr(kTextNoFitResults));
        return;
    }
    if (r->count <= 1) {
        table.AddRow(CStr(), CStr(5754));
        return;
    }
    // A fit needs a point more than its line has parameters: the
    // Radushkevich line more than two, the Astakhov one at least three.
    const bool fitted = astakhov ? r->daCalculated && r->daFitCount >= 3 : r->drCalculated && r->drFitCount > 2;
    if (!fitted) {
        // Too few points in the range being dragged: said so rather than
        // listing the zeros of a fit that was not made.
        table.AddRow(5063u, CStr(kTextFitNotCalculated));
        return;
    }
    table.AddNumberRow(5712u, 6, astakhov ? r->daEnergy : r->drEnergy, u"kJ/mol");
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    const CStr quantityUnit = quantity.GetUnitsText();
    table.AddNumberRow(5725u, 6 + quantity.GetDisplayFormat().digits - quantity.GetRawDisplayFormat().digits,
                       quantity.ToDisplay(astakhov ? r->daCapacity : r->drCapacity), quantityUnit.GetWide());
    table.AddValueErrorRow(5713u, 6, astakhov ? r->daVolume : r->drVolume,
                           astakhov ? r->daVolumeError : r->drVolumeError, u"cm\u00b3/g");
    table.AddNumberRow(5707u, 6, astakhov ? r->daSurfaceArea : r->drSurfaceArea, u"m\u00b2/g");
    if (astakhov) {
        const CStr length = LengthUnit();
        const std::int32_t digits = 6 + LengthExtraDigits();
        table.AddNumberRow(5708u, digits, LengthToDisplay(r->daAverageWidth), length.GetWide());
        table.AddNumberRow(5710u, 6, VolumePerWidthToDisplay(r->daPeakHeight), VolumePerWidthUnit().GetWide());
        table.AddNumberRow(5711u, digits, LengthToDisplay(r->daModeWidth), length.GetWide());
    }
    // The view fits its method whatever the options say; the report prints
    // it only when its box is ticked, and the view says when it is not.
    constexpr unsigned kTextNotInReport = 57213;
    if (methodSwitches[astakhov ? eDubAstakhov : eDubRadushkevich] == 0)
        table.AddRow(CStr(u" "), CStr(kTextNotInReport));
}

std::unique_ptr<COldReportConverter> CDubininReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldDubininReportConverter>(*this);
}

// ---------------------------------------------------------------- member table

namespace {

// "a, b" and "a (b)" of two texts.
NMeta::LabelFn DubJoin(int a, int b) { return ComposeDescribers(DescriberFromValue(a), DescriberFromValue(b)); }
NMeta::LabelFn DubQualified(NMeta::LabelFn a, int b) { return ComposeDescribers2(std::move(a), DescriberFromValue(b)); }

// The index is a position in methodSwitches. DubJoin builds a function that composes the label,
// and the trailing parentheses call it to get the text at once.
CStr DubFlagText(std::size_t i)
{
    switch (i) {
    case eDubAstakhov: return CStr(8789);
    case eDubRadushkevich: return CStr(8790);
    case eDubSearchExponent: return DubJoin(3637, 8789)();
    default: return CStr(3433);
    }
}

CStr DubReportText(std::size_t i)
{
    switch (i) {
    case eDubTables: return CStr(3567);
    case eDubTransformPlots: return DubJoin(3579, 3580)();
    case eDubPoreSizePlot: return DubJoin(3581, 8815)();
    case eDubInSummary: return CStr(3578);
    default: return CStr(3433);
    }
}

// The column choice's label in option listings: the words the other
// members' labels are made of, not the column dialog's list entries (those
// are capitalised for a list and one names the Po symbol); 3433 when unknown.
CStr DubColumnText(std::int32_t v)
{
    switch (v) {
    case eDubColNone: return CStr(3590);
    case eDubColRelPressure: return DubJoin(3543, 3514)();
    case eDubColAbsPressure: return DubJoin(3544, 3514)();
    case eDubColQuantity: return CStr(8804);
    case eDubColLogQuantity: return DubJoin(3593, 8804)();
    case eDubColAbscissa: return CStr(kTextAbscissaLabel);
    case eDubColDistribution: return DubJoin(3581, 8777)();
    case eDubColPoreWidth: return CStr(kTextAstakhovWidthLabel);
    default: return CStr(3433);
    }
}

using DubColumnBase = CColumnArray<EDUBColumnEnum, 6>;

} // namespace

namespace {

NMeta::Serializer DubBound()
{
    return NMeta::MakeValueSerializerB();
}
NMeta::Serializer DubPlotGroup()
{
    return NMeta::MakeGroupSerializer<CPlotData>();
}

// The name must match the data set's adsorptive, as PrepareDataSets looks it up. The value divides
// the energy in both fits, so 0.33 makes it about three times what a value of 1 would give.
void DubAdsorbateDefaults(AdsParameters& adsorbates)
{
    adsorbates.Store(u"N2", 0.33);
    adsorbates.Store(u"Ar", 0.267);
    adsorbates.Store(u"CO2", 0.461);
}

} // namespace

// The order of this table is the stored order, and ReadBody splits it after the exponent. A field
// added or removed before that point must be matched in kDubFieldsUpToExponent. An entry's since
// value is the first record version that holds it; for older records the entry's default is used.
std::span<const TOptionField<CDubininReportType>> CDubininReportType::Fields()
{
    using T = CDubininReportType;
    using K = EOptionKind;
    // Built on the first call rather than at load, so registration can use it while other static
    // objects are still being set up.
    static const TOptionField<T> fields[] = {
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::methodSwitches, 0>,
         .value = 1,
         .label = 3561,
         .describe =
             [] {
                 // Describes the whole array of three switches at once, which is why the two
                 // entries after this one carry no label or description.
                 return NMeta::MakeArraySerializer<std::uint16_t, 3>(NMeta::MakeFlagSerializer<std::uint16_t>(),
                                                                     DubFlagText);
             }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::methodSwitches, 1>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::methodSwitches, 2>, .value = 1},
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::reportSwitches, 0>,
         .value = 1,
         .label = 3564,
         .describe =
             [] {
                 return NMeta::MakeArraySerializer<std::uint16_t, 4>(NMeta::MakeFlagSerializer<std::uint16_t>(),
                                                                     DubReportText);
             }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 1>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 2>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 3>},
        {.kind = K::kNumber, .at = &FieldAt<T, &T::fixedExponent>, .value = 2.0, .label = 3475, .describe = &DubBound},
        {.kind = K::kPlot,
         .at = &FieldAt<T, &T::poreSizePlot>,
         .labelOf = [] { return DubQualified(DubJoin(3581, 8815), 3569); },
         .describe = &DubPlotGroup},
        {.kind = K::kPlot,
         .at = &FieldAt<T, &T::transformPlot>,
         .since = 2,
         .labelOf = [] { return DubQualified(DubJoin(3579, 3580), 3569); },
         .describe = &DubPlotGroup},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::drLower>,
         .since = 3,
         .value = 0.0001,
         .labelOf = [] { return DubQualified(DubJoin(8790, 3549), 3514); },
         .describe = &DubBound},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::drUpper>,
         .since = 3,
         .value = 0.05,
         .labelOf = [] { return DubQualified(DubJoin(8790, 3550), 3514); },
         .describe = &DubBound},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::daLower>,
         .since = 4,
         .value = 0.0001,
         .labelOf = [] { return DubQualified(DubJoin(8789, 3549), 3514); },
         .describe = &DubBound},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::daUpper>,
         .since = 4,
         .value = 0.05,
         .labelOf = [] { return DubQualified(DubJoin(8789, 3550), 3514); },
         .describe = &DubBound},
        {.kind = K::kReserved},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::columns>,
         .label = 3589,
         .describe = [] { return NMeta::MakeGroupSerializer<CDUBColumnArray>(); }},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::adsorbates>,
         .recordDefaults = &RecordDefaults<&DubAdsorbateDefaults>,
         .label = 3468,
         .describe = [] { return NMeta::MakeGroupSerializer<AdsParameters>(); }},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 3,
         .labelOf = [] { return DubJoin(3514, 3566); },
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); }},
    };
    return fields;
}

bool CDubininReportType::RegisterMembers()
{
    // Registered in a statement of its own, so the column choices are registered even if the
    // members' registration answers false.
    const bool columnChoices = RegisterColumnChoices<CDUBColumnArray, DubColumnBase>(DubColumnText);
    return optionfields::RegisterMembers<CDubininReportType>(5626, Fields()) && columnChoices;
}

// Its initialiser runs the registration at program start. The value itself is not read, hence the
// attribute that silences the warning.
[[maybe_unused]] const bool s_dubininMembersRegistered = CDubininReportType::RegisterMembers();
