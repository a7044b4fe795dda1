/*
 * Calculates pore-size distributions for a main data set and its overlays and turns them into
 * tables, plots, option listings and script results. DoInitReport has to run first: it makes an
 * input for each data set, runs CBJHCalc and keeps the outcome in m_calculations. Tables and plots
 * then draw on it through BuildColumn, which also moves values onto the fixed pore table when that
 * is chosen. Sizes stay in Å until PoreSizeToDisplay or ColumnToDisplay converts them for output.
 * A failed main data set ends the run, while a failed overlay just leaves its curve empty. The
 * warning checks need the options and measured points but no calculation.
 */
#include "reports/poresize/CBJHBaseReportType.h"

#include "calc/CThicknessFunction.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/poresize/UnitSymbols.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/CImportedPoreDataSet.h"
#include "calc/CXYInterpolator.h"
#include "foundation/BinaryIO.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportXml.h"
#include "reports/poresize/COldBJHReportConverter.h"
#include "reports/poresize/ImportedPoreCurves.h"
#include "reports/poresize/PlotRecordListing.h"
#include "datafiles/CExportOptions.h"
#include "foundation/UnitCategories.h"

namespace {

// The pore-size axis names the dimension picked in Options > Units (width,
// diameter or radius) with the length unit: "Pore Width (nm)".
CStr PoreSizeAxisTitle()
{
    return (FormatFromResource(44504) % units::BJHPoreDim.GetUnitText(true) % poresym::LengthUnit()).Str();
}

using namespace poresym;

// Options > Units may show pore sizes as radii: the report then gives half
// the calculated diameters and says "radius" where it would say "diameter".
bool RadiusShown()
{
    return units::BJHPoreDim.GetActiveUnit() == 30;
}
CStr PoreSizeText(int diameterText, int radiusText, const CStr& unit)
{
    return (FormatFromResource(RadiusShown() ? radiusText : diameterText) % unit).Str();
}
// A pore size in the shown unit with the decimals given for Å (more for a
// larger length unit); no unit text.
CStr PoreSizeValueText(double angstrom, int digits)
{
    // With one digit asked for and one extra digit for the length unit this gives "%.2f". The
    // clamp keeps the precision between 0 and 12.
    const std::string format = "%." + std::to_string(std::clamp(digits + LengthExtraDigits(), 0, 12)) + "f";
    return (CFormat(format) % CBJHBaseReportType::PoreSizeToDisplay(angstrom)).Str();
}

CStr Fmt(int text, std::initializer_list<CStr> args)
{
    // The arguments are fed to f one after another, so their order in the list must be that of the
    // places in the text.
    CFormat f = FormatFromResource(text);
    for (const CStr& a : args)
        f % a;
    return CStr(f);
}

// Quantity index (0..5) of a plot kind; kinds outside 3..7 show the
// cumulative pore volume.
unsigned QuantityOfKind(unsigned kind)
{
    // Kind 3 gives quantity 1 and kind 7 gives quantity 5. Overlay values are passed through here
    // too, where 2 gives the cumulative volume, quantity 0.
    return kind >= 3 && kind <= 7 ? kind - 2 : 0;
}

// The y column of a quantity index and its x column.
constexpr unsigned kQuantityYColumn[6] = {3, 4, 5, 7, 8, 9};
// Quantities 0 and 3 are cumulative and belong to interval boundaries; the derivatives belong to
// the mean size of an interval.
unsigned XColumnOfQuantity(unsigned q) { return q == 0 || q == 3 ? kBJHColDiameterRange : kBJHColAverageDiameter; }

CStr QuantityAxisTitle(unsigned q)
{
    const CStr length = LengthUnit();
    switch (q) {
    case 0: return Fmt(5476, {CStr(1860)});
    case 1: return Fmt(5455, {length, VolumePerWidthUnit()});
    case 2: return Fmt(5457, {length, CStr(1860)});
    case 3: return Fmt(5477, {CStr(1861)});
    case 4: return Fmt(5463, {length, AreaPerWidthUnit()});
    default: return Fmt(5465, {length, CStr(1861)});
    }
}

// The interactive view's axis title of a quantity index: the pore size in
// the derivative is the one Options > Units shows (w for width, D for
// diameter, r for radius), and the parentheses hold the quantity's own unit
// ("dV/dlog(w) Pore Volume (cm³/g)"). The printed report keeps its titles.
CStr ViewQuantityAxisTitle(unsigned q)
{
    constexpr int kTextWidth = 56816, kTextDiameter = 56817, kTextRadius = 56818;
    const std::int16_t dimension = units::BJHPoreDim.GetActiveUnit();
    const CStr size(dimension == 29 ? kTextWidth : dimension == 30 ? kTextRadius : kTextDiameter);
    switch (q) {
    case 0: return Fmt(56810, {CStr(1860)});
    case 1: return Fmt(56811, {size, VolumePerWidthUnit()});
    case 2: return Fmt(56812, {size, CStr(1860)});
    case 3: return Fmt(56813, {CStr(1861)});
    case 4: return Fmt(56814, {size, AreaPerWidthUnit()});
    default: return Fmt(56815, {size, CStr(1861)});
    }
}

// Title and number format (fixed notation flag, digits) of a column choice.
CStr ColumnTitle(unsigned choice, bool smooth)
{
    const CStr length = LengthUnit();
    // The smoothing flag changes the titles of the four derivative columns, 4, 5, 8 and 9. An
    // unknown choice, or none, has an empty title.
    switch (choice) {
    case 1: return PoreSizeText(5452, 52060, length);
    case 2: return Fmt(5453, {CStr(1860)});
    case 3: return Fmt(5454, {CStr(1860)});
    case 4: return Fmt(smooth ? 5456 : 5455, {length, VolumePerWidthUnit()});
    case 5: return Fmt(smooth ? 5460 : 5457, {length, CStr(1860)});
    case 6: return Fmt(5461, {CStr(1861)});
    case 7: return Fmt(5462, {CStr(1861)});
    case 8: return Fmt(smooth ? 5464 : 5463, {length, AreaPerWidthUnit()});
    case 9: return Fmt(smooth ? 5466 : 5465, {length, CStr(1861)});
    case 10: return Fmt(5467, {DPressureRel().GetUnitsText()});
    case 11: return PoreSizeText(5470, 52061, length);
    default: return CStr();
    }
}

// A column's values as the report shows them: widths in the user's length
// unit, distributions per width per that unit, everything else as computed.
double ColumnToDisplay(unsigned choice, double value)
{
    // The logarithmic derivatives 5 and 9 pass unchanged: another length unit, or radii for
    // diameters, multiplies all sizes by one factor, which leaves differences of their logarithms
    // as they were.
    switch (choice) {
    case kBJHColAverageDiameter:
    case kBJHColDiameterRange: return CBJHBaseReportType::PoreSizeToDisplay(value);
    case 4: return VolumePerWidthToDisplay(value);
    case 8: return AreaPerWidthToDisplay(value);
    default: return value;
    }
}

struct SColumnFormat {
    std::int32_t notation; // 0 fixed, 1 scientific
    std::int32_t digits;
};
// Indexed by the column choice, so the order must follow BJHColumnEnum. Entry 4, for example, is
// scientific with four digits.
constexpr SColumnFormat kColumnFormats[12] = {{0, 2}, {0, 1}, {0, 6}, {0, 6}, {1, 4}, {1, 4},
                                              {0, 3}, {0, 3}, {1, 4}, {1, 4}, {0, 9}, {0, 2}};

// A size of zero or less has no logarithm; a tiny finite number stands in so that no infinity or
// NaN reaches the interpolation.
double LogOrTiny(double d) { return d > 0.0 ? std::log10(d) : 1e-9; }

// A cubic interpolation of values over the logarithms of the sizes they
// belong to, from index first on; false when fewer than two points remain.
bool InterpolateOverLogSizes(CXYInterpolator& interp, const CNumVector<double>& sizes, const CNumVector<double>& values,
                             std::uint32_t first)
{
    // Sizes and values are paired by index, so with first 1 the entry 0 of both is skipped. The
    // shorter of the two ends the pairing.
    CNumVector<double> xs, ys;
    for (std::uint32_t i = first; i < sizes.GetSize() && i < values.GetSize(); ++i) {
        xs.Append(LogOrTiny(sizes[i]));
        ys.Append(values[i]);
    }
    if (xs.GetSize() < 2)
        return false;
    interp = CXYInterpolator(xs, ys, CXYInterpolator::kCubic);
    return true;
}

// Values of a raw column moved onto the fixed pore table rows d.
bool MoveOntoTable(CNumVector<double>& values, unsigned choice, const CBJHCalc& calc, const CFixedPoreTable& table)
{
    const std::size_t rows = table.GetRowCount();
    CNumVector<double> out;
    if (choice == kBJHColAverageDiameter) {
        // Written as j + 1 < rows because rows is unsigned and rows - 1 would wrap round for an
        // empty table. Rows 500, 300 and 200 give the midpoints 400 and 250.
        for (std::size_t j = 0; j + 1 < rows; ++j)
            out.Append((table.GetRow(j) + table.GetRow(j + 1)) * 0.5);
    } else if (choice == kBJHColDiameterRange) {
        // All sizes are kept, one more than the other columns get, as a range needs both of its
        // ends.
        for (std::size_t j = 0; j < rows; ++j)
            out.Append(table.GetRow(j));
    } else if (choice == 2 || choice == 3 || choice == 6 || choice == 7) {
        // Cumulated from the largest pores: nothing at the largest boundary,
        // then each interval's total at its lower boundary. A row between
        // the first two boundaries takes part of the first interval, and a
        // row above them all takes nothing.
        const CNumVector<double> bounds = calc.GetBoundaryDiameters();
        CNumVector<double> xs, ys;
        // For the increments as for the cumulative columns, BuildColumn hands in cumulative values
        // here. Boundaries 100, 50 and 20 with values 3 and 5 become the points 100 with 0, 50
        // with 3 and 20 with 5, each size as its logarithm.
        if (bounds.GetSize() > 0) {
            xs.Append(LogOrTiny(bounds[0]));
            ys.Append(0.0);
        }
        for (std::uint32_t i = 1; i < bounds.GetSize() && i - 1 < values.GetSize(); ++i) {
            xs.Append(LogOrTiny(bounds[i]));
            ys.Append(values[i - 1]);
        }
        // Fewer than two intervals leave fewer than three points. The column then counts as failed
        // and values stays as it was passed in.
        if (xs.GetSize() < 3)
            return false;
        CXYInterpolator interp(xs, ys, CXYInterpolator::kCubic);
        // The table's columns hold the pores between its first and its last
        // size: a row's increment those between its two sizes, a cumulative
        // value those from the first size on.
        const double first = rows > 0 ? interp.Evaluate(LogOrTiny(table.GetRow(0))) : 0.0;
        // If the curve gives 1, 3 and 6 at the first three rows, the increments are 2 and 3 and
        // the cumulative values 2 and 5, so the 1 above the first row is left out of both.
        double above = first;
        for (std::size_t j = 1; j < rows; ++j) {
            const double at = interp.Evaluate(LogOrTiny(table.GetRow(j)));
            out.Append(choice == 2 || choice == 6 ? at - above : at - first);
            above = at;
        }
    } else {
        // Pressures belong to every boundary but the largest and are taken
        // at a row's size; the other quantities belong to each interval's
        // mean size and are taken midway between two rows.
        const bool pressures = choice == 10;
        CXYInterpolator interp;
        if (!InterpolateOverLogSizes(interp, pressures ? calc.GetBoundaryDiameters() : calc.GetMeanDiameters(), values,
                                     pressures ? 1 : 0))
            return false;
        for (std::size_t j = 1; j < rows; ++j)
            out.Append(interp.Evaluate(
                LogOrTiny(pressures ? table.GetRow(j) : (table.GetRow(j - 1) + table.GetRow(j)) * 0.5)));
    }
    // Replaces the raw column at the very end, so the failing returns above leave it untouched.
    values = std::move(out);
    return true;
}

} // namespace

// ---------------------------------------------------------------- construction

CBJHBaseReportType::CBJHBaseReportType(CBaseDataContainer* parent, const SBJHVariant& variant)
    : CReportType(parent, 0), m_variant(&variant)
{
    // The starting values come from the same field table that WriteOptionsXml goes through.
    optionfields::SetDefaults(*this, Fields());
}

CBJHBaseReportType::~CBJHBaseReportType() = default;

CStr CBJHBaseReportType::GetMethodName() const { return CStr(IsBJHMethod() ? 5240 : 7839); }

// ---------------------------------------------------------------- options listing

namespace {

void AddEquationRows(CReportOptionsTable& table, const Equation& equation)
{
    std::vector<SEquationOptionsRow> rows;
    equation.AddOptionsRows(rows);
    // A heading gets a blank value, a row with text shows that text, and what remains is printed
    // as a number with the row's own digits.
    for (const SEquationOptionsRow& row : rows) {
        if (row.heading)
            table.AddRow(row.label, CStr(u" "));
        else if (!row.valueText.IsEmpty())
            table.AddRow(row.label, row.valueText);
        else
            table.AddNumberRow(row.label, row.digits, row.value, nullptr);
    }
}

// The y unit of a BJH plot kind: 3 volume and 6 area per width, 5 and 7
// the area plots, any other the pore-volume plots.
CCompositeUnit BJHPlotQuantityUnit(std::uint32_t kind)
{
    switch (kind) {
    case 3: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution);
    case 6: return PoreSizeQuantityUnit(EPoreSizeQuantity::kAreaDistribution);
    case 5:
    case 7: return PoreSizeQuantityUnit(EPoreSizeQuantity::kArea);
    default: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume);
    }
}

} // namespace

CReportDataItemBase* CBJHBaseReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                         const CExportOptions* exportOptions,
                                                         CReportDataItemBase* lastTable)
{
    // Without a report or a model nothing is added, and the caller can still place its next table
    // below the one it passed in.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(report, GetName(), 75, 775, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    if (const Equation* e = GetSelectedEquation())
        AddEquationRows(table, *e);
    const CStr length = LengthUnit();
    const std::int32_t extra = LengthExtraDigits();
    AddPressureRangeRow(table, GetPressureRange());
    // The label names the unit; the number stands alone.
    table.AddNumberRow(PoreSizeText(5360, 52063, length), 1 + extra, PoreSizeToDisplay(poreSizeLower), nullptr);
    table.AddNumberRow(PoreSizeText(5361, 52064, length), 1 + extra, PoreSizeToDisplay(poreSizeUpper), nullptr);
    // The pore fraction and the correction take part in the BJH method alone, so a Dollimore-Heal
    // listing leaves these rows out.
    if (IsBJHMethod()) {
        constexpr unsigned kTextCorrection = 57204;
        table.AddNumberRow(5362u, 2, GetPoreFraction(), nullptr);
        table.AddRow(kTextCorrection, GetCorrectionName());
    }
    table.AddRow(5531u, smoothDerivative ? 1480u : 1481u);
    table.AddRow(5532u, cumulativeOrder ? 5459u : 5448u);
    table.AddBlankRow();
    table.AddRow(CStr(), CStr(5523));
    table.AddRow(CStr(5524), Fmt(5525, {length}));
    // Free places in the set are passed over. The factors are lengths, so they are converted and
    // given extra digits like the pore sizes.
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i) {
        const AdsData& entry = adsorbateParameters.GetAt(i);
        if (!entry.name.IsEmpty())
            table.AddNumberRow(entry.name, 5 + extra, LengthToDisplay(entry.value), length.GetWide());
    }
    table.AddBlankRow();
    const unsigned item = IsBJHMethod() ? 5270 : 7850;
    table.AddRow(CStr(static_cast<int>(item)), itemSwitches[kBJHTabular] ? CStr(1480) : CStr(1481));
    // Slot 0 of itemSwitches is the table and the plots start at kBJHPlot1; plotSettings counts
    // from 0, hence the offset between the two indexes.
    for (unsigned i = 0; i < kBJHPlots; ++i)
        table.AddRow(CStr(static_cast<int>(item)) + u" " + GetOverlayName(plotSettings[i].kind),
                     itemSwitches[kBJHPlot1 + i] ? CStr(1480) : CStr(1481));
    table.AddBlankRow();
    // From here on last is the lowest table placed so far; each further listing is anchored below
    // it and takes its place.
    CReportDataItemBase* last = table.GetTable();
    if (itemSwitches[kBJHTabular])
        last = AddColumnListing(report, *context, last);
    // Each switched-on plot: its axis table (pore widths in the length unit
    // as diameters or radii), then its overlay.
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    for (unsigned i = 0; i < kBJHPlots; ++i) {
        if (!itemSwitches[kBJHPlot1 + i])
            continue;
        const CBJHPlotData& plot = plotSettings[i];
        SPlotRecordListing listing;
        listing.name = GetOverlayName(plot.kind);
        listing.xUnit = CCompositeUnit::FromPair(units::Length, units::BJHPoreDim);
        listing.yUnit = BJHPlotQuantityUnit(plot.kind);
        listing.overlayText = GetOverlayName(plot.overlay);
        listing.showLabels = labels;
        last = AddPlotRecordListing(plot, listing, report, *context, last);
    }
    return last;
}

CReportDataItemBase* CBJHBaseReportType::AddColumnListing(CReportTypeData* report, CReportModel& context,
                                                          CReportDataItemBase* last) const
{
    const unsigned item = IsBJHMethod() ? 5270 : 7850;
    CReportOptionsTable cols(report, CStr(static_cast<int>(item)), 75, 775, context);
    cols.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    // The fixed table's sizes are named by the pore dimension picked in
    // Options > Units, as the table's own heading below names them.
    cols.AddRow(CStr(5526), intervalSource ? CStr(5530) : Fmt(5527, {units::BJHPoreDim.GetUnitText(false)}));
    cols.AddRow(CStr(6420), CStr());
    // The choices by their list texts (5290 onwards): the numbers above 5380
    // name other things in this program's text table.
    std::vector<CStr> choiceTexts;
    columns.GetChoiceTexts(choiceTexts);
    for (unsigned i = 0; i < BJHColumnArray::kColumns; ++i) {
        // A stored choice above 11 would index past the twelve texts, so the column is left out of
        // the listing. Choice 0 is listed here, although the printed table drops it.
        const int choice = columns.GetColumn(i);
        if (choice > kBJHColDiameterRange)
            continue;
        cols.AddRow(CStr(static_cast<int>(6421 + i)), choiceTexts[static_cast<std::size_t>(choice)]);
    }
    // The sizes the table's rows are taken at follow the columns they fill.
    if (!intervalSource)
        fixedPoreTable.AddToOptionsTable(cols);
    return cols.GetTable();
}

// ---------------------------------------------------------------- XML

void CBJHBaseReportType::WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const
{
    // A variant without an XML key writes no options at all.
    if (m_variant->xmlKey)
        optionfields::WriteOptionsXml(*this, Fields(), m_variant->xmlKey, root, adsorptiveName);
}

// ---------------------------------------------------------------- calculation

const Equation* CBJHBaseReportType::GetSelectedEquation() const
{
    // A type outside 0 to 5 selects no curve; callers test for null, and the calculation input
    // then carries no curve.
    switch (thicknessType) {
    case 0: return &halseyCurve;
    case 1: return &harkinsJuraCurve;
    case 2: return &carbonBlackCurve;
    case 3: return &broekhoffDeBoerCurve;
    case 4: return &userDefinedCurve;
    case 5: return &krukJaroniecSayariCurve;
    default: return nullptr;
    }
}

CStr CBJHBaseReportType::GetThicknessCurveName() const
{
    static constexpr int kTexts[6] = {5041, 5040, 5047, 5048, 5049, 5050};
    // The text order is that of thicknessType and has to match GetSelectedEquation.
    return thicknessType >= 0 && thicknessType <= 5 ? CStr(kTexts[thicknessType]) : CStr();
}

CStr CBJHBaseReportType::GetCorrectionName() const
{
    return CStr(correction == 1 ? 5481 : correction == 2 ? 5482 : 5480);
}

bool CBJHBaseReportType::WantsOverlaySamples() const
{
    // A plot that is switched off does not count, even if its overlay setting names samples.
    for (unsigned i = 0; i < kBJHPlots; ++i)
        if (itemSwitches[kBJHPlot1 + i] && plotSettings[i].overlay == kBJHOverlaySamples)
            return true;
    return false;
}

void CBJHBaseReportType::MakeCalculationInput(SBJHInput& input, const GAD& set) const
{
    // The options come from the report of the same id that belongs to the data set, so an overlay
    // sample is calculated with its own range, curve and factor. The method and the branch come
    // from this object.
    const CBJHBaseReportType* r = dynamic_cast<const CBJHBaseReportType*>(set.FindReportType(GetReportId()));
    // A data set built without a sample (headless runs) uses this report
    // type's own options.
    if (!r && !set.GetSample())
        r = this;
    input.bjh = IsBJHMethod();
    input.adsorptionBranch = IsAdsorptionBranch();
    input.densityConversionFactor = set.GetDensityConversionFactor();
    input.curve = nullptr;
    // A sample without such a report leaves the input without points and curve; its status is then
    // for CBJHCalc to decide.
    if (!r)
        return;
    std::vector<double> x, y;
    // The last argument picks the branch, 0 for adsorption and 1 for desorption.
    set.GetReportPointArrays(x, y, SReportPoint::kRelative, GetReportId(), r->GetPressureRange(),
                             IsAdsorptionBranch() ? 0 : 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        input.relativePressures.Append(x[i]);
        input.quantities.Append(y[i]);
    }
    // A gas that is not in the set gives the shared empty entry and with it the factor 0. That is
    // not reported here but passed on to the calculation.
    input.adsorbatePropertyFactor = r->adsorbateParameters.Find(set.GetAdsorptiveName()).value;
    input.poreFraction = IsBJHMethod() ? r->GetPoreFraction() : 0.0;
    input.upperDiameter = r->poreSizeUpper;
    input.lowerDiameter = r->poreSizeLower;
    input.correction = r->correction;
    // This points into the options of r and is not a copy, so it is good as long as that report
    // exists.
    input.curve = r->GetSelectedEquation();
}

void CBJHBaseReportType::AddHeaderRows(unsigned p, const GAD& set)
{
    if (p == 0) {
        const CStr header(5422);
        // The text added last is remembered, so running DoInitReport again on the same object does
        // not repeat the heading.
        if (header.Differs(m_mainHeader)) {
            AddError(header);
            m_mainHeader = header;
        }
        return;
    }
    AddOverlayNoteOnce(OverlayLabel(&set), m_overlayHeaders);
}

CStr CBJHBaseReportType::AddFailureRows(unsigned p, std::int32_t status, bool missingBranch)
{
    const CStr method = GetMethodName();
    const CStr title = GetTitleText();
    // The first row differs for the main data set and an overlay; the second gives the reason. The
    // reason is also returned, so that DoInitReport can keep the main data set's failure.
    AddError(Fmt(p == 0 ? 5535 : 5536, {method}));
    CStr why;
    if (missingBranch) {
        // "Too few points in the range" would send the user looking at the
        // range when the sample was measured without this branch.
        why = Fmt(55810, {method, title});
    } else {
        switch (status) {
        case CBJHCalc::kTooFewPoints: why = Fmt(5533, {method, title}); break;
        case CBJHCalc::kTooFewAfterFilter: why = Fmt(5534, {method, title, method}); break;
        case CBJHCalc::kNoInterval: why = Fmt(5537, {method}); break;
        case CBJHCalc::kEmptyRange: why = Fmt(5538, {method}); break;
        case CBJHCalc::kBadAdsorbateFactor: why = CStr(5539); break;
        case CBJHCalc::kBadDensityFactor: why = CStr(5540); break;
        case CBJHCalc::kZeroLastPoint: why = Fmt(5546, {method}); break;
        case CBJHCalc::kNoCurve: why = Fmt(5547, {method}); break;
        case CBJHCalc::kNonFiniteInput: why = Fmt(5548, {method}); break;
        default: why = CStr(CFormat(u"%s: %s %s") % CStr(3111) % method % title); break;
        }
    }
    AddError(why);
    return why;
}

void CBJHBaseReportType::AddLeftOutRows(const CBJHCalc& calc)
{
    const std::vector<SBJHLeftOutPoint>& points = calc.leftOutPoints;
    if (points.empty())
        return;
    // Set for the run as a whole: one data set with points left out is enough, and DoInitReport
    // clears it at the start.
    m_pointsLeftOut = true;
    auto count = [](std::size_t n) { return CStr(CFormat(u"%u") % static_cast<unsigned>(n)); };
    auto relative = [](double x) { return CStr(CFormat(u"%.4f") % x); };
    // Both flags set give their own text. With one set, a pressure that is not lower gives 41563
    // and otherwise 41564 is used for the quantity.
    auto reason = [](const SBJHLeftOutPoint& p) {
        return p.pressureNotLower && p.quantityNotLower ? 41565 : p.pressureNotLower ? 41563 : 41564;
    };
    AddError(Fmt(41562, {GetMethodName(), GetTitleText(), count(points.size())}));
    AddErrorId(41569);
    // Neighbouring points left out for the same reason (a plateau at the
    // top of a branch) share one row.
    for (std::size_t first = 0; first < points.size();) {
        // Points 4, 5 and 6 left out for one reason and point 9 for any reason give two rows: the
        // first with both end pressures and the count 3, the second for a single point with its
        // quantity.
        std::size_t last = first;
        while (last + 1 < points.size() && points[last + 1].index == points[last].index + 1 &&
               reason(points[last + 1]) == reason(points[first]))
            ++last;
        const CStr why(reason(points[first]));
        if (last == first)
            AddError(Fmt(41566, {relative(points[first].pressure),
                                 DVolumeAds(points[first].quantity).GetTextWithLabel(0), why}));
        else
            AddError(Fmt(41567, {relative(points[first].pressure), relative(points[last].pressure),
                                 count(last - first + 1), why}));
        first = last + 1;
    }
}

bool CBJHBaseReportType::DoInitReport(GADList& list, unsigned n)
{
    m_someFailed = false;
    m_pointsLeftOut = false;
    m_failed.fill(false);
    m_calculations.clear();
    // Set before any work and cleared at the very end, so that every early return leaves the run
    // marked as failed. DoReport relies on this to show the error rows.
    m_initFailed = true;
    m_mainFailure = CStr();
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddNoDataError();
        m_mainFailure = GetErrors().empty() ? CStr(3111) : GetErrors().back();
        return false;
    }
    // Bounds the loop by what was asked for, what the list holds and the maximum number of data
    // sets.
    n = std::min<unsigned>({n, static_cast<unsigned>(list.GetCount()), kBJHMaxDataSets});
    for (unsigned p = 0; p < n; ++p) {
        const GAD* set = list.GetAt(p);
        // A null entry ends the loop, so data sets behind it are not calculated.
        if (!set)
            break;
        AddHeaderRows(p, *set);
        SBJHInput input;
        MakeCalculationInput(input, *set);
        // The tabular report prints these two factors of the main data set later, when the input
        // no longer exists.
        if (p == 0) {
            m_mainAdsorbateFactor = input.adsorbatePropertyFactor;
            m_mainDensityFactor = input.densityConversionFactor;
        }
        auto calc = std::make_shared<CBJHCalc>(input);
        // Kept even when the calculation failed, so that the index in m_calculations stays that of
        // the data set and agrees with m_failed and the list.
        m_calculations.push_back(calc);
        if (calc->status != CBJHCalc::kCalculated) {
            m_failed[p] = true;
            m_someFailed = true;
            // No desorption points, or only the top point the two branches
            // share: no desorption was measured.
            const std::uint16_t desorbed = set->GetDesorptionCount();
            // With 40 adsorption points at 0 to 39, a single desorption point starting at 39 is
            // the shared top point, so the branch is missing. Starting at 40 it would be a
            // measured point of its own.
            const bool missingBranch = !IsAdsorptionBranch() &&
                                       (desorbed == 0 ||
                                        (desorbed == 1 && set->GetDesorptionStart() < set->GetAdsorptionCount()));
            const CStr why = AddFailureRows(p, calc->status, missingBranch);
            // Without the main data set there is nothing to report, so the run stops. A failed
            // overlay is marked and the loop goes on.
            if (p == 0) {
                m_mainFailure = why;
                return false;
            }
        } else {
            AddLeftOutRows(*calc);
            const CStr done(5420);
            if (done.Differs(m_lastSuccessText)) {
                AddError(done);
                m_lastSuccessText = done;
            }
        }
    }
    m_initFailed = false;
    return true;
}

const CBJHCalc& CBJHBaseReportType::GetCalculation(unsigned n) const
{
    // An index without a calculation gets this shared empty result, so callers can read a
    // reference without testing for null.
    static const CBJHCalc empty;
    if (n < m_calculations.size() && m_calculations[n])
        return *m_calculations[n];
    return empty;
}

double CBJHBaseReportType::PoreSizeToDisplay(double angstrom)
{
    // A diameter of 100 Å shown as a radius in nanometres is 5. PoreSizeFromDisplay builds the
    // same composite unit and so reverses it; the two have to be changed together.
    return CCompositeUnit({&units::Length, &units::BJHPoreDim}).ToDisplay(angstrom);
}

double CBJHBaseReportType::PoreSizeFromDisplay(double shown)
{
    return CCompositeUnit({&units::Length, &units::BJHPoreDim}).FromDisplay(shown);
}

double CBJHBaseReportType::AveragePoreDiameter(double volume, double area)
{
    if (!(area != 0.0))
        return 0.0;
    // Four times volume over area, with cm³ turned into m³ and metres into Å. A volume of 0.5
    // cm³/g and an area of 200 m²/g give 0.01, and times 10,000 that is 100 Å.
    return 4.0 * volume / area * 1e-6 * 1e10;
}

double CBJHBaseReportType::GetPoreDiameterAtPressure(double x, const CStr& adsorptive) const
{
    const double f = adsorbateParameters.Find(adsorptive).value;
    const Equation* curve = GetSelectedEquation();
    // The comparisons are negated so that a NaN factor or pressure also ends in 0. At x = 1 the
    // logarithm is 0 and the division below would have no finite result.
    if (!curve || !curve->IsValid() || !(f > 0.0) || !(x > 0.0) || !(x < 1.0))
        return 0.0;
    // The logarithm is negative between 0 and 1, so the first term is a positive radius; the
    // adsorbed film is added and the sum doubled. A factor of 9.53 at x = 0.5 gives 13.75, and
    // with a film of 6.5 the diameter is 40.5 Å.
    return 2.0 * (-f / std::log(x) + curve->GetThickness(x));
}

void CBJHBaseReportType::NotifySelected(bool selected)
{
    // The summary's BJH entries belong to the BJH method; a Dollimore-Heal
    // selection says nothing about them.
    if (!IsBJHMethod())
        return;
    // Both branch flags are set together, whichever branch this report stands for.
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kBJHAdsorption, selected ? 1 : 0);
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kBJHDesorption, selected ? 1 : 0);
}

std::unique_ptr<COldReportConverter> CBJHBaseReportType::CreateOldOptionsConverter()
{
    // The old options converter is made for the BJH method alone, so a Dollimore-Heal report
    // answers null.
    if (!IsBJHMethod())
        return nullptr;
    return std::make_unique<COldBJHReportConverter>(*this);
}

bool CBJHBaseReportType::GetSummaryParticipation(bool adsorption)
{
    return legacy_flags::Get(legacy_flags::kOwnRecord,
                             adsorption ? legacy_flags::kBJHAdsorption : legacy_flags::kBJHDesorption) != 0;
}

bool CBJHBaseReportType::GetSummarySelected(bool adsorption)
{
    return legacy_flags::Get(legacy_flags::kSelected,
                             adsorption ? legacy_flags::kBJHAdsorption : legacy_flags::kBJHDesorption) != 0;
}

// ---------------------------------------------------------------- items

// The error item first, then the table and the plots.
CShownReportItems CBJHBaseReportType::ShownItems() const
{
    // The count covers the table and all plots. Whether the error item exists shifts the numbers
    // of all items behind it, so item numbers have to be turned into slots by GetItemSlot.
    return CShownReportItems{HasErrorItem()}.AddEach(itemSwitches, kBJHPlots + 1);
}

unsigned CBJHBaseReportType::GetItemCount() const
{
    return ShownItems().Count();
}

unsigned CBJHBaseReportType::GetItemSlot(unsigned k) const
{
    // Entry 0 is the error item, 1 the table and 2 the first plot, so taking off one gives slot 0
    // for the table and 1 for the first plot. Zero or a negative entry answers kErrorSlot.
    const int entry = ShownItems().Find(k);
    return entry <= 0 ? kErrorSlot : static_cast<unsigned>(entry - 1);
}

unsigned CBJHBaseReportType::GetItemType(unsigned slot) const
{
    // Type 0 is the table, 1 to 6 are the plotted quantities and 7 is the error item. A plot of
    // kind 5 is quantity 3 and so type 4. The early return also keeps slot 0 from indexing
    // plotSettings at -1.
    if (slot == 0 || slot >= kErrorSlot)
        return slot == 0 ? 0 : 7;
    return QuantityOfKind(plotSettings[slot - 1].kind) + 1;
}

CStr CBJHBaseReportType::GetItemTypeTitle(unsigned type) const
{
    const CStr method = GetMethodName();
    const CStr title = GetTitleText();
    // The direction of cumulation goes into the titles of types 1 and 4, the cumulative volume and
    // area.
    const CStr order(cumulativeOrder != 0 ? 5459 : 5448);
    switch (type) {
    case 0: return Fmt(5432, {method, title});
    case 1: return Fmt(5433, {method, title, order});
    case 2: return Fmt(5434, {method, title, LengthUnit()});
    case 3: return Fmt(5435, {method, title, LengthUnit()});
    case 4: return Fmt(5436, {method, title, order});
    case 5: return Fmt(5437, {method, title, LengthUnit()});
    case 6: return Fmt(5440, {method, title, LengthUnit()});
    case 7: return CStr(CFormat(u"%s %s Error Report") % method % title);
    default: return CStr();
    }
}

CStr CBJHBaseReportType::GetGraphTitle(unsigned type) const
{
    // The cumulative titles name the direction in a closing parenthesis: too
    // long for one line of a printed graph, they get it on a line of its
    // own rather than broken inside it.
    CStr title = GetItemTypeTitle(type);
    if (type != 1 && type != 4)
        return title;
    const std::u16string& text = title.Str();
    // Splits at the last opening parenthesis, so that an earlier one in the method or title text
    // stays on the first line. The test for npos comes first, which keeps back() from being called
    // on an empty text.
    const std::size_t open = text.rfind(u" (");
    if (open == std::u16string::npos || text.back() != u')')
        return title;
    return CStr(text.substr(0, open) + u"\n" + text.substr(open + 1));
}

CStr CBJHBaseReportType::GetItemName(unsigned k) const
{
    const unsigned type = GetItemType(GetItemSlot(k));
    unsigned same = 0;
    // Counts the earlier items of the same type. The first keeps the plain title, and a second
    // plot of that quantity gets the number 2 behind it, which tells the names apart.
    for (unsigned j = 0; j < k; ++j)
        if (GetItemType(GetItemSlot(j)) == type)
            ++same;
    const CStr title = GetItemTypeTitle(type);
    if (same == 0)
        return title;
    return CStr(CFormat(u"%s %u") % title % (same + 1));
}

CStr CBJHBaseReportType::GetOverlayName(unsigned value)
{
    switch (value) {
    case 0: return CStr(5320);
    case 1: return CStr(5321);
    case 2: return CStr(5322);
    case 3: return Fmt(5323, {LengthUnit()});
    case 4: return Fmt(5324, {LengthUnit()});
    case 5: return CStr(5325);
    case 6: return Fmt(5326, {LengthUnit()});
    case 7: return Fmt(5327, {LengthUnit()});
    case 8: return CStr(5328);
    default: return CStr(u"INTERNAL: Error in GetOverlayName()");
    }
}

CStr CBJHBaseReportType::GetSubtitle() const
{
    if (IsBJHMethod())
        return CStr(CFormat(u"%s : %s") % GetThicknessCurveName() % GetCorrectionName());
    return GetThicknessCurveName();
}

CReportDataItemBase* CBJHBaseReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                  GADList& list, CReportDataItemBase* previous)
{
    // The note goes in first, so whatever this item adds is anchored below it.
    previous = AddWarningNote(list, report, previous);
    const unsigned slot = GetItemSlot(k);
    // A run whose calculation failed without marking a data set (no data)
    // still shows its error rows instead of reading a missing result.
    if (k == 0 && (slot == kErrorSlot || m_initFailed))
        return DoError(report, model, previous);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return previous;
    }
    // An item number past the end adds nothing and hands the previous anchor back.
    if (k >= GetItemCount())
        return previous;
    if (slot == 0)
        return DoTabularReport(model, report, previous);
    if (slot <= kBJHPlots)
        return DoPlot(slot, model, report, list, previous);
    return previous;
}

// ---------------------------------------------------------------- columns

bool CBJHBaseReportType::BuildColumn(CNumVector<double>& values, unsigned choice, unsigned n) const
{
    const CBJHCalc& calc = GetCalculation(n);
    // A failed or absent calculation is refused before values is cleared, so the caller's vector
    // is unchanged in that case.
    if (calc.status != CBJHCalc::kCalculated)
        return false;
    values.Clear();
    // No choice, or one out of range, is an empty column and not a failure, so an unused column
    // does not stop the whole table.
    if (choice == 0 || choice > kBJHColDiameterRange)
        return true;
    const bool fromLargest = cumulativeOrder == 0;
    const bool smooth = smoothDerivative != 0;
    const bool fixed = intervalSource == 0;
    switch (choice) {
    case 1: values = calc.GetMeanDiameters(); break;
    case 2:
        // For the fixed table even the increments are fetched as cumulative values: MoveOntoTable
        // interpolates the running total and takes differences between rows, which would not work
        // on the increments themselves.
        if (fixed)
            calc.GetCumulativeVolumes(values, true);
        else
            values = calc.GetIncrementalVolumes();
        break;
    // With the fixed table the values are cumulated from the largest pores whatever the option
    // says; the direction is turned round after the move onto the rows.
    case 3: calc.GetCumulativeVolumes(values, fixed ? true : fromLargest); break;
    case 4: calc.GetVolumeDerivative(values, smooth); break;
    case 5: calc.GetVolumeLogDerivative(values, smooth); break;
    case 6:
        if (fixed)
            calc.GetCumulativeAreas(values, true);
        else
            values = calc.GetIncrementalAreas();
        break;
    case 7: calc.GetCumulativeAreas(values, fixed ? true : fromLargest); break;
    case 8: calc.GetAreaDerivative(values, smooth); break;
    case 9: calc.GetAreaLogDerivative(values, smooth); break;
    case 10: values = calc.GetBoundaryPressures(); break;
    case 11: values = calc.GetBoundaryDiameters(); break;
    default: break;
    }
    if (fixed) {
        if (!MoveOntoTable(values, choice, calc, fixedPoreTable))
            return false;
        // The table's cumulative columns follow the chosen direction: from
        // the smallest pores a row holds what lies between the table's last
        // size and the row's upper size.
        if ((choice == 3 || choice == 7) && !fromLargest && values.GetSize() > 0) {
            const double total = values[values.GetSize() - 1];
            // Runs backwards because each step needs the entry before it still unchanged. The
            // values 2, 5 and 9 become 9, 7 and 4: the first row then holds everything and the
            // last just its own share.
            for (std::uint32_t j = values.GetSize(); j-- > 0;)
                values[j] = total - (j > 0 ? values[j - 1] : 0.0);
        }
    }
    return true;
}

bool CBJHBaseReportType::MakeTabularColumns()
{
    if (GetCalculation(0).intervalsInRange > 1) {
        bool ok = true;
        // Stops at the first column that fails; the columns before it keep the values just built.
        // The internal error row below covers this as well as too few intervals.
        for (unsigned i = 0; i < BJHColumnArray::kColumns && ok; ++i)
            ok = BuildColumn(columns.Values(i), static_cast<unsigned>(columns.GetColumn(i)), 0);
        if (ok)
            return true;
    }
    AddError(CStr(CFormat(u"1029-  INTERNAL: one or more %s tabular columns failed.") % GetMethodName()));
    return false;
}

CReportDataItemBase* CBJHBaseReportType::DoTabularReport(CReportModel& model, CReportTypeData& report,
                                                         CReportDataItemBase* previous)
{
    CReportOptionsTable header(&report, GetItemTypeTitle(0), 75, 775, model);
    if (previous)
        header.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    if (IsBJHMethod())
        header.AddRow(CStr(), GetCorrectionName());
    header.AddRow(CStr(), GetThicknessCurveName());
    if (const Equation* e = GetSelectedEquation())
        header.AddRow(CStr(), e->GetFormulaText());
    CReportDataItemBase* last = header.GetTable();

    // With fewer than two intervals the header stands alone. The count is tested first so that
    // this case does not add the internal error row of MakeTabularColumns.
    if (GetCalculation(0).intervalsInRange < 2 || !MakeTabularColumns())
        return last;

    CReportOptionsTable values(&report, CStr(), 75, 775, model);
    values.HideTitle();
    values.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    const CStr length = LengthUnit();
    const std::int32_t extra = LengthExtraDigits();
    values.AddRow(PoreSizeText(5444, 52062, length), CStr(CFormat(u"%s to %s") % PoreSizeValueText(poreSizeLower, 1) %
                                                          PoreSizeValueText(poreSizeUpper, 1)));
    // The points the distribution is made of: the range moves every
    // boundary and the totals, so the page says which it was.
    AddPressureRangeRow(values, GetPressureRange());
    // Shows the factors DoInitReport kept from the main data set's input, not this report's
    // present options, so the page agrees with the calculation.
    values.AddNumberRow(5447u, 5 + extra, LengthToDisplay(m_mainAdsorbateFactor), length.GetWide());
    values.AddNumberRow(5450u, 7, m_mainDensityFactor, nullptr);
    if (IsBJHMethod())
        values.AddNumberRow(5446u, 2, GetPoreFraction(), nullptr);
    last = values.GetTable();

    // Holds positions in columns, not the choices themselves. Columns set to none are dropped
    // here, so the printed table has as many columns as this list has entries.
    std::vector<unsigned> chosen;
    for (unsigned i = 0; i < BJHColumnArray::kColumns; ++i) {
        const int c = columns.GetColumn(i);
        if (c > 0 && c <= kBJHColDiameterRange)
            chosen.push_back(i);
    }
    // The shortest column sets the row count, so that no cell reads past the end of its values.
    // Six boundaries count as five ranges and match five interval values.
    std::size_t rows = 0;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const unsigned c = static_cast<unsigned>(columns.GetColumn(chosen[j]));
        std::size_t len = columns.Values(chosen[j]).GetSize();
        if (c == kBJHColDiameterRange)
            len = len > 0 ? len - 1 : 0; // one range per pair of boundaries
        rows = j == 0 ? len : std::min(rows, len);
    }
    CReportStdTable table(&report, CStr(), static_cast<std::uint16_t>(chosen.size()), 75, 775, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    // Widths keep their resolution in a larger length unit.
    const std::string extraDigits = std::to_string(1 + extra);
    // With one extra digit the format is "%0.2f - %5.2f". The second number has a minimum width,
    // which lines up the upper ends of the ranges.
    const CStr rangeFormat = CStr::FromUtf8("%0." + extraDigits + "f - %" + std::to_string(4 + extra) + "." +
                                            extraDigits + "f");
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const auto col = static_cast<std::uint16_t>(j);
        const unsigned c = static_cast<unsigned>(columns.GetColumn(chosen[j]));
        table.SetColumnTitle(col, ColumnTitle(c, smoothDerivative != 0));
        if (STableColumnInfo* info = table.GetColumnInfo(col)) {
            info->SetAlignment(STableColumnInfo::kAlignRight);
            // The frame's width shared by the columns: a value in exponent
            // form ("6.624939 x 10" and its raised exponent) needs more than
            // the default inch.
            info->columnWidth = std::max<std::int32_t>(info->columnWidth,
                                                       700 / static_cast<std::int32_t>(chosen.size()));
            // The range column is written as ready text and needs no number format. Of the others,
            // the average diameter alone takes the extra digits of a larger length unit.
            if (c != kBJHColDiameterRange) {
                // The table's own notation codes: 1 fixed, 0 exponent form.
                info->notation = kColumnFormats[c].notation == 0 ? STableColumnInfo::kFixed
                                                                 : STableColumnInfo::kExponential;
                info->digits = kColumnFormats[c].digits + (c == kBJHColAverageDiameter ? extra : 0);
            }
        }
        const CNumVector<double>& v = columns.Values(chosen[j]);
        // Reading v[r + 1] for a range stays inside the column, because its length was counted one
        // short above.
        for (std::size_t r = 0; r < rows; ++r) {
            if (c == kBJHColDiameterRange)
                table.AddCell(col, CStr(CFormat(rangeFormat) % PoreSizeToDisplay(v[r]) % PoreSizeToDisplay(v[r + 1])));
            else
                table.AddNumber(col, ColumnToDisplay(c, v[r]));
        }
    }
    return table.GetTable();
}

// ---------------------------------------------------------------- plots

void CBJHBaseReportType::FillPlotCurve(CRSGraphCurveData& curve, unsigned q, unsigned n) const
{
    CDataSetColumn* xc = curve.slots[0].bound;
    CDataSetColumn* yc = curve.slots[1].bound;
    // The columns are emptied before anything is checked, so a failed calculation leaves an empty
    // curve and not the points of an earlier run. A failed main data set empties the overlays too.
    if (xc)
        xc->Clear();
    if (yc)
        yc->Clear();
    if (!xc || !yc || HasFailed(0) || HasFailed(n) || q > 5)
        return;
    const unsigned xChoice = XColumnOfQuantity(q);
    CNumVector<double> xs, ys;
    if (!BuildColumn(xs, xChoice, n) || !BuildColumn(ys, kQuantityYColumn[q], n))
        return;
    // A cumulative value belongs to the boundary it runs up to: cumulated
    // from the largest pores that is the interval's lower boundary (the next
    // one), from the smallest pores its upper boundary (the same index).
    const std::uint32_t offset = xChoice == kBJHColDiameterRange && cumulativeOrder == 0 ? 1 : 0;
    // With the boundaries 100, 50 and 20 and the values 3 and 5 cumulated from the largest pores,
    // the points are 50 with 3 and 20 with 5. Without the offset the 3 would stand at 100, where
    // nothing has been summed yet.
    for (std::uint32_t i = 0; i < ys.GetSize() && i + offset < xs.GetSize(); ++i) {
        xc->AppendValue(ColumnToDisplay(xChoice, xs[i + offset]));
        yc->AppendValue(ColumnToDisplay(kQuantityYColumn[q], ys[i]));
    }
}

CReportDataItemBase* CBJHBaseReportType::DoPlot(unsigned slot, CReportModel& model, CReportTypeData& report,
                                                GADList& list, CReportDataItemBase* previous)
{
    // Slots of plots count from 1, as slot 0 is the table. DoReport lets through slots from 1 to
    // kBJHPlots, which keeps this index in range.
    const CBJHPlotData& plot = plotSettings[slot - 1];
    const unsigned q = QuantityOfKind(plot.kind);
    const unsigned type = q + 1;
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, previous ? 630 : 650});
    if (previous)
        graph->PlaceBelow(previous, 6);
    else
        graph->ClearAnchors();
    graph->SetTitle(GetGraphTitle(type));
    graph->SetSubtitle(GetSubtitle());
    graph->SetLegendStyle(2);

    // The numbers 1, 2 and 3 name the size axis, the left and the right axis. The curves below are
    // tied to their axes by the same numbers.
    CRSGraphAxisData* xAxis = graph->AddAxis(CRSGraphAxisData::kBottom, 1, PoreSizeAxisTitle());
    CRSGraphAxisData* yAxis = graph->AddAxis(CRSGraphAxisData::kLeft, 2, QuantityAxisTitle(q));
    const bool secondQuantity = plot.overlay >= 2 && plot.overlay <= 7;
    if (plot.xAuto) {
        xAxis->linear = plot.logX ? 0 : 1;
        if (plot.logX)
            xAxis->minimum = 0.0;
    } else {
        xAxis->autoMin = xAxis->autoMax = 0;
        xAxis->linear = plot.logX ? 0 : 1;
        // The stored corners are in the calculation's units, as the curves
        // before they are shown.
        double lo = PoreSizeToDisplay(plot.minimum.x), hi = PoreSizeToDisplay(plot.maximum.x);
        // Corners stored the wrong way round ask for a reversed axis. They are swapped so that the
        // minimum stays below the maximum, and the scale option records the direction; equal
        // corners take this path too.
        if (!(lo < hi))
            std::swap(lo, hi), xAxis->scaleOption = 1; // reversed
        xAxis->minimum = lo;
        xAxis->maximum = hi;
    }
    if (plot.yAuto) {
        // Automatic y scaling leaves the upper end free but fixes the lower end at 0.
        yAxis->minimum = 0.0;
        yAxis->autoMin = 0;
    } else {
        yAxis->autoMin = yAxis->autoMax = 0;
        // The stored corners go through the same conversion as the curve's y values, so axis and
        // points agree after a change of units.
        yAxis->minimum = ColumnToDisplay(kQuantityYColumn[q], plot.minimum.y);
        yAxis->maximum = ColumnToDisplay(kQuantityYColumn[q], plot.maximum.y);
    }
    // The pore-size range as two vertical markers.
    for (double d : {poreSizeLower, poreSizeUpper})
        if (CRSGraphOverlayData* o = graph->AddMarkerOverlay(PoreSizeToDisplay(d), 1, 2))
            o->color = ScaleColorSaturation(GetDefaultCurveColor(0), 0.5);

    // Data sets beyond those calculated have no curve.
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(m_calculations.size(), kBJHMaxDataSets));
    CRSGraphCurveData* main = AddPlotCurve(*graph, model, CStr(CFormat(u"%s Plot %u") % GetMethodName() % 0u), 1, 2,
                                           0, 0, false, 0);
    auto style = [&plot](CRSGraphCurveData* c) { SetPlotDrawType(*c, plot); };
    if (!main)
        return graph;
    style(main);
    FillPlotCurve(*main, q, 0);
    const GAD* first = list.GetAt(0);
    switch (plot.overlay) {
    case kBJHOverlayNone: main->title = first ? first->FormatLabel() : CStr(); break;
    case kBJHOverlaySamples:
        main->title = first ? first->FormatLabel() : CStr();
        // Starts at 1 because the main data set is already drawn. An overlay whose calculation
        // failed still gets its curve and title, but FillPlotCurve leaves it without points.
        for (unsigned i = 1; i < count; ++i) {
            CRSGraphCurveData* c = AddPlotCurve(*graph, model, CStr(), 1, 2, static_cast<std::uint16_t>(i), 0, false, 0);
            if (!c)
                continue;
            style(c);
            FillPlotCurve(*c, q, i);
            if (const GAD* set = list.GetAt(i))
                c->title = set->FormatLabel();
        }
        break;
    case kBJHOverlayImported:
        // Imported distributions are volumes: drawn on the volume plots only.
        main->title = GetItemTypeTitle(type);
        if (q <= 2)
            AddImportedPoreCurves(*this, *graph, model, list,
                                  SPoreDataKind(q == 0   ? 0
                                                : q == 1 ? 2
                                                         : 3),
                                  cumulativeOrder == 0, smoothDerivative != 0, true, true);
        break;
    default:
        if (secondQuantity) {
            // Overlay values 2 to 7 name a second quantity of the same data set, so 5 draws the
            // cumulative area. It gets the right axis because its unit and size may differ from
            // those on the left.
            const unsigned q2 = QuantityOfKind(plot.overlay);
            graph->AddAxis(CRSGraphAxisData::kRight, 3, QuantityAxisTitle(q2));
            CRSGraphCurveData* c = AddPlotCurve(*graph, model, GetItemTypeTitle(q2 + 1), 1, 3, 1, 0, false, 0);
            if (c) {
                style(c);
                FillPlotCurve(*c, q2, 0);
            }
            main->title = GetItemTypeTitle(type);
        }
        break;
    }
    return graph;
}

// ---------------------------------------------------------------- results and checks

void CBJHBaseReportType::ExportResults(SReportResults& results, unsigned n) const
{
    // A failed calculation has no distribution to hand on: a script is
    // given none rather than the intervals it left half made.
    if (n >= kBJHMaxDataSets || n >= m_calculations.size() || HasFailed(n))
        return;
    const CBJHCalc& calc = GetCalculation(n);
    // The record keeps the report's name (the script looks the report up by
    // it); the distribution goes under its own result name.
    results.text = CStr(u"incremental distribution");
    // Whatever the record held before is dropped, so that the distribution is not appended to
    // earlier points.
    results.x.clear();
    results.y.clear();
    const CNumVector<double> bounds = calc.GetBoundaryDiameters();
    const CNumVector<double> inc = calc.GetIncrementalVolumes();
    // Skips the largest boundary, so that each x is the lower end of its interval. Boundaries 100,
    // 50 and 20 give 50 and 20, one for each of the two increments.
    for (std::uint32_t i = 1; i < bounds.GetSize(); ++i)
        results.x.push_back(bounds[i]);
    for (std::uint32_t i = 0; i < inc.GetSize(); ++i)
        results.y.push_back(inc[i]);
}

bool CBJHBaseReportType::CheckPressureCoverage(const GADList& list, std::vector<std::array<CStr, 3>>* rows) const
{
    const GAD* set = list.GetAt(0);
    if (!set)
        return false;
    std::vector<CKVPoint> points;
    set->CollectReportPointsFor(points, SReportPoint::kRelative, *this);
    // Without points there is nothing to judge: the answer is no problem, and no row is added.
    if (points.empty())
        return false;
    bool problem = false;
    // Adsorption points rise in pressure and desorption points fall from the top, so the highest
    // pressure is taken from the last point or from the first.
    const double x = IsAdsorptionBranch() ? points.back().x : points.front().x;
    if (x < 0.95) {
        problem = true;
        // A null rows asks for the bare answer. When a list is given, a check that finds nothing
        // still adds its row, so the reader sees that it was made.
        if (rows)
            rows->push_back({CStr(8013), Fmt(8031, {GetMethodName()}), CStr(8032)});
    } else if (rows) {
        rows->push_back({CStr(8013), CStr(8048), CStr()});
    }
    if (IsAdsorptionBranch()) {
        // Looks for any adsorption point from 0.40 to 0.45, both ends included; one is enough. A
        // desorption report skips this check and its row.
        bool inStep = false;
        for (const CKVPoint& p : points)
            inStep = inStep || (p.x >= 0.40 && p.x <= 0.45);
        if (inStep)
            problem = true;
        if (rows)
            rows->push_back({CStr(8039), CStr(inStep ? 8040 : 8048), inStep ? CStr(8041) : CStr()});
    }
    return problem;
}

bool CBJHBaseReportType::CheckLowerPoreSize(std::vector<std::array<CStr, 3>>* rows) const
{
    // The limit is a diameter of 17 Å, compared before any conversion, so it does not move when
    // radii or another length unit are shown.
    const bool problem = poreSizeLower < 17.0;
    if (rows)
        rows->push_back(
            {PoreSizeText(5360, 52063, LengthUnit()), CStr(problem ? 8033 : 8048), problem ? CStr(8034) : CStr()});
    return problem;
}

bool CBJHBaseReportType::CheckThicknessCurve(std::vector<std::array<CStr, 3>>* rows) const
{
    const bool problem = thicknessType == CThicknessFunction::kCarbonBlackSTSA;
    if (rows)
        rows->push_back({CStr(6394), CStr(problem ? 8035 : 8048), problem ? CStr(8036) : CStr()});
    return problem;
}

bool CBJHBaseReportType::CheckWarnings(const GADList& list) const
{
    // Ends at the first problem found, which is enough for a yes or no. DoWarningReport runs all
    // three checks to collect their rows.
    return CheckPressureCoverage(list, nullptr) || CheckLowerPoreSize(nullptr) || CheckThicknessCurve(nullptr);
}

CReportDataItemBase* CBJHBaseReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                         CReportDataItemBase* previous)
{
    CReportDataItemBase* note = AddNotGeneratedNote(list, report, previous);
    // A returned item other than previous means that a note was added; it stands in place of the
    // checks.
    if (note != previous)
        return note;
    std::vector<std::array<CStr, 3>> rows;
    CheckPressureCoverage(list, &rows);
    CheckLowerPoreSize(&rows);
    CheckThicknessCurve(&rows);
    CReportStdTable table(&report, GetName(), 3, 75, 775, model);
    if (previous)
        table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    for (const auto& row : rows)
        for (std::uint16_t c = 0; c < 3; ++c)
            table.AddCell(c, row[c]);
    return table.GetTable();
}

// ---------------------------------------------------------------- interactive graphs

namespace {

// The quantities of an interactive pane (0..5 as FillPlotCurve takes them).
bool PaneQuantities(unsigned pane, unsigned& first, unsigned& second)
{
    if (pane == 0) {
        first = 0;  // cumulative pore volume
        second = 2; // dV/dlog(D)
        return true;
    }
    if (pane == 2) {
        first = 3;  // cumulative pore area
        second = 5; // dA/dlog(D)
        return true;
    }
    // Other panes have no quantities here, and both callers then return without touching the
    // graph.
    return false;
}

// The imported pore distributions of the main sample's report options; null
// when there are none to draw.
const CImportedPoreDataSetList* ImportedSetsOf(const GADList* list)
{
    const GAD* main = list ? list->GetAt(0) : nullptr;
    IReportSample* sample = main ? main->GetSample() : nullptr;
    const auto* options = sample ? dynamic_cast<const CReportOptionsSubset*>(sample->GetReportOptions()) : nullptr;
    return options ? &options->GetImportedPoreDataSets() : nullptr;
}

} // namespace

unsigned CBJHBaseReportType::InteractiveSampleCurves() const
{
    // Two curves for each data set, and at least one pair even before a calculation exists. The
    // number must agree with the loop in BuildInteractiveGraph, because FillInteractiveGraph tells
    // sample curves from imported ones by position: three data sets make the curves 0 to 5.
    return 2 * static_cast<unsigned>(
                   std::min<std::size_t>(std::max<std::size_t>(m_calculations.size(), 1), kBJHMaxDataSets));
}

void CBJHBaseReportType::BuildInteractiveGraph(unsigned pane, CReportModel& model, CReportGraphData& graph,
                                               const GADList* list)
{
    unsigned first = 0, second = 0;
    if (!PaneQuantities(pane, first, second))
        return;
    graph.SetName(GetItemTypeTitle(first + 1));
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, PoreSizeAxisTitle())->linear = 0;
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, ViewQuantityAxisTitle(first));
    graph.AddAxis(CRSGraphAxisData::kRight, 3, ViewQuantityAxisTitle(second));
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(std::max<std::size_t>(m_calculations.size(), 1),
                                                                       kBJHMaxDataSets));
    // The order of adding is fixed: for each data set the left-axis quantity, then the right-axis
    // one. FillInteractiveGraph depends on it when it reads even and odd positions.
    for (unsigned n = 0; n < count; ++n) {
        // Each data set's curves carry its label, so the legend tells the
        // samples apart when overlays are shown.
        const GAD* set = list ? list->GetAt(n) : nullptr;
        const CStr label = set ? set->FormatLabel() + u" : " : CStr();
        if (CRSGraphCurveData* c = AddPlotCurve(graph, model, label + GetItemTypeTitle(first + 1), 1, 2,
                                                static_cast<std::uint16_t>(2 * n), 0, false, 0))
            c->SetDrawType(3);
        if (CRSGraphCurveData* c = AddPlotCurve(graph, model, label + GetItemTypeTitle(second + 1), 1, 3,
                                                static_cast<std::uint16_t>(2 * n + 1), 0, false, 0))
            c->SetDrawType(3);
    }
    // Imported distributions are volumes: the volume pane only.
    const CImportedPoreDataSetList* imported = ImportedSetsOf(list);
    if (pane == 0 && imported && IsInteractive() && GetOverlayImportedData())
        for (std::uint16_t j = 0; j < imported->GetCount() && j < kBJHMaxDataSets - 1; ++j) {
            const CStr name = imported->GetDataSet(j).GetDescription() + u" : ";
            // Both curves of an imported set share one index, counted on from the samples: after
            // three samples the first imported set has index 3.
            const auto index = static_cast<std::uint16_t>(count + j);
            if (CRSGraphCurveData* c = AddPlotCurve(graph, model, name + GetItemTypeTitle(first + 1), 1, 2, index, 0,
                                                    false, 0))
                c->SetDrawType(3);
            if (CRSGraphCurveData* c = AddPlotCurve(graph, model, name + GetItemTypeTitle(second + 1), 1, 3, index, 0,
                                                    false, 0))
                c->SetDrawType(3);
        }
    // The curves are added empty and filled in one go, so the same function can refill the graph
    // later without adding curves again.
    FillInteractiveGraph(pane, graph, list);
}

void CBJHBaseReportType::FillInteractiveGraph(unsigned pane, CReportGraphData& graph, const GADList* list) const
{
    unsigned first = 0, second = 0;
    if (!PaneQuantities(pane, first, second))
        return;
    const unsigned samples = InteractiveSampleCurves();
    const CImportedPoreDataSetList* imported = ImportedSetsOf(list);
    for (std::size_t i = 0; i < graph.GetCurveCount(); ++i) {
        CRSGraphCurveData* c = graph.GetCurveAt(i);
        if (!c)
            continue;
        if (i < samples) {
            // Curve 5 is data set 2 and, being odd, its second quantity.
            FillPlotCurve(*c, i % 2 == 0 ? first : second, static_cast<unsigned>(i / 2));
            continue;
        }
        // The curves after the samples' are the imported sets', two each:
        // cumulative pore volume, then dV/dlog(D), over pore sizes shown as
        // the report's own.
        CDataSetColumn* xc = c->slots[0].bound;
        CDataSetColumn* yc = c->slots[1].bound;
        // With six sample curves, curve 8 is the first curve of imported set 1, its cumulative
        // volume, and curve 9 the derivative of the same set.
        const std::size_t j = (i - samples) / 2;
        // A curve without its columns, or whose set is no longer in the list, is passed over
        // before anything is cleared and keeps its points.
        if (!xc || !yc || !imported || j >= imported->GetCount())
            continue;
        xc->Clear();
        yc->Clear();
        CNumVector<double> xs, ys;
        GetImportedPlotData(imported->GetDataSet(static_cast<std::uint16_t>(j)),
                            SPoreDataKind((i - samples) % 2 == 0 ? 0 : 3), cumulativeOrder == 0, smoothDerivative != 0,
                            xs, ys);
        // The sizes are converted for display while the volumes are taken as they come. The
        // shorter of the two vectors ends the loop.
        for (std::uint32_t k = 0; k < xs.GetSize() && k < ys.GetSize(); ++k) {
            xc->AppendValue(PoreSizeToDisplay(xs[k]));
            yc->AppendValue(ys[k]);
        }
    }
}
