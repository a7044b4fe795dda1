/*
 * Fits the quantity adsorbed as a straight line against ln P, turns slope and intercept into the
 * constants A and K, and lays the outcome out as table rows and plot data. Compute works from a
 * data set and the options alone and returns a result value; the tables and curves read such
 * values back through MainResult and ResultOf, so a calculation has to come before them. In a
 * result the points and the fitted line stay in base units, while A, K and the display slope and
 * intercept are converted during the fit. Calculation and output therefore have to run under the
 * same display units, or the constants no longer match the points.
 */
#include "reports/isotherm/CTemkinReportType.h"

#include <cmath>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

using namespace surfacearea;

namespace {

constexpr int kTextResidual = 52840;

// Value and limits go through the same conversion before they are compared, and both ends count as
// inside. A NaN fails both comparisons and so is outside.
bool InDisplayLimits(const TFormatter<double>& f, double value)
{
    const double v = f.ToDisplay(value);
    return v >= f.ToDisplay(f.GetMinimum()) && v <= f.ToDisplay(f.GetMaximum());
}

bool InBaseLimits(const TFormatter<double>& f, double value) { return value >= f.GetMinimum() && value <= f.GetMaximum(); }

} // namespace

std::span<const TOptionField<CTemkinReportType>> CTemkinReportType::Fields()
{
    using T = CTemkinReportType;
    // The list is built on the first call and lives until the program ends, so the returned span
    // stays valid. Being local to the function, it is also ready when the registration at the end
    // of the file asks for it during start-up.
    static const std::vector<TOptionField<T>> fields = [] {
        TOptionFieldList<T> list;
        // The order of the additions is the order of the stored record: capacity and heat, each
        // with its switch, then the plot items, then the pressure range. Moving an entry would
        // shift every stored value after it.
        AddEnteredQuantity<DMonolayerCapacity>(list, &FieldAt<T, &T::m_useCapacity>, &FieldAt<T, &T::m_capacity>, 8808,
                                               7275, 7276);
        AddEnteredQuantity<DHeatOfAdsorption>(list, &FieldAt<T, &T::m_useHeat>, &FieldAt<T, &T::m_heat>, 8809, 7277,
                                              7280);
        AddItemFields(list);
        list.Add({.kind = EOptionKind::kRange,
                  .at = &PressureRangeAt<T>,
                  .value = 1000.0,
                  .label = 3566,
                  .qualifier = 3514});
        return list.Take();
    }();
    return fields;
}

// CheckTemkinK asks for entry 0 and CheckTemkinA for entry 1, so the two rows cannot be swapped
// without changing those calls.
const TBoundCheck<STemkinResult> CTemkinReportType::kBoundChecks[2] = {
    {7251, &STemkinResult::k, 1.0, 8020, 8021},
    {7246, &STemkinResult::a, 0.0, 8022, 8023},
};

CTemkinReportType::CTemkinReportType(CBaseDataContainer* parent) : TLineFitReportType(parent)
{
    // Called here and not left to the base constructor, because the members of this class receive
    // their initial values only after the base constructor has finished.
    SetDefaults();
}

// Values an older program could not have written reset every option before
// the rest is read: the entered quantities within their display limits,
// the Temkin plot's corners within the limits of ln P and of the quantity.
bool CTemkinReportType::StoredValuesPlausible() const
{
    const TFormatter<double>& lnP = DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& q = DVolumeAds::GetStaticFormatter();
    // The capacity and the heat are tested even when their switches are off, so an unused value
    // outside its limits still makes the whole record implausible.
    return InDisplayLimits(DMonolayerCapacity::GetStaticFormatter(), m_capacity) &&
           InDisplayLimits(DHeatOfAdsorption::GetStaticFormatter(), m_heat) &&
           InBaseLimits(lnP, m_items.transformPlot.minimum.x) && InBaseLimits(lnP, m_items.transformPlot.maximum.x) &&
           InBaseLimits(q, m_items.transformPlot.minimum.y) && InBaseLimits(q, m_items.transformPlot.maximum.y);
}

// ---------------------------------------------------------------- calculation

STemkinResult CTemkinReportType::Compute(const CTemkinReportType& options, const GAD& set)
{
    // Every fit starts from nothing: a data set without a fit shows no
    // results rather than another data set's.
    STemkinResult r;
    std::vector<CKVPoint> points;
    set.CollectReportPointsFor(points, SReportPoint::kCorrected, options);
    // ln P needs P above 0: a point at 0 stays out of the fit; a negative
    // absolute pressure is no reading to fit at all and stops the fit.
    bool negative = false;
    // Both lists grow together, so points[i] and transformed[i] always describe the same reading;
    // the points table relies on that. Pressures 0, 10, 20 leave two points to fit, while 10, -1,
    // 20 stop at the second reading and keep only the first.
    for (const CKVPoint& p : points) {
        if (p.x < 0.0) {
            negative = true;
            break;
        }
        if (p.x > 0.0) {
            r.points.push_back(p);
            r.transformed.push_back(CKVPoint{std::log(p.x), p.y});
        }
    }
    if (negative || r.points.size() < 2) {
        r.errors.push_back(CStr(7273));
        return r;
    }
    // A line through points that cannot carry one (all at one pressure)
    // fails without the note on too few points, which would not be true.
    SLinearFit& fit = r.fit;
    if (!fit.FitTable(r.transformed)) {
        // Resetting the fit discards whatever the failed attempt left in it. The points stay in
        // the result, so the table can still list them.
        fit = SLinearFit{};
        return r;
    }
    const TFormatter<double>& fq = DVolumeAds::GetStaticFormatter();
    const double s = fq.ToDisplay(fit.slope);
    const double es = fq.ToDisplay(fit.slopeError);
    const double rt = set.GetAnalysisTemperature() * kGasConstant;
    // The slope is quantity per unit of ln P, so A = RT / slope is an energy per quantity. At 300
    // K, RT is about 2.494 kJ/mol, and a display slope of 5 gives A of about 0.499.
    r.a = rt / s;
    // The error of a quotient with a constant numerator: the derivative of rt / s has the size rt
    // / s², multiplied by the slope's error.
    r.aError = rt * es / (s * s);
    // Capacity and heat are plain factors on A, so its error scales by the same factor. With A at
    // 0.499, a capacity of 20 gives about 9.98, and a heat of 50 then brings it to about 0.2.
    if (options.m_useCapacity) {
        const double capacity = DMonolayerCapacity(options.m_capacity).GetDisplayValue();
        r.a *= capacity;
        r.aError *= capacity;
    }
    if (options.m_useHeat) {
        const double heat = DHeatOfAdsorption(options.m_heat).GetDisplayValue();
        r.a /= heat;
        r.aError /= heat;
    }
    // A change of pressure unit adds a constant to ln P, and o is that constant: the display value
    // of a base ln P of 0. Putting lnP = shown - o into the line keeps the slope and moves the
    // intercept to b - s * o.
    const double o = DLnPressureAbs::GetStaticFormatter().ToDisplay(0.0);
    const double b = fq.ToDisplay(fit.intercept);
    const double u = b - s * o;
    // The intercept u sits at the shown pressure unit's origin: its error is
    // the line's there.
    const double eb = fq.ToDisplay(InterceptErrorAfterShift(fit, r.transformed, o));
    // Q = s * ln(K P) means that the intercept is s * ln K. With s = 5, b = 20 and o = 2, u is 10
    // and K = exp(2), about 7.39.
    r.k = std::exp(u / s);
    // The two terms are the partial derivatives of exp(u / s) by slope and by intercept, each
    // times its own error, joined as a root of squares without a covariance term.
    r.kError = std::sqrt(std::pow(r.k * u / (s * s) * es, 2.0) + std::pow(r.k * eb / s, 2.0));
    r.slopeDisplay = s;
    r.interceptDisplay = u;
    // The fitted points keep P itself as x and are in base units, so FitCurve converts them like
    // the measured ones. Slope 5 and intercept 20 at ln P = 2 give a fitted quantity of 30.
    for (const CKVPoint& p : r.points)
        r.fitted.push_back(CKVPoint{p.x, fit.slope * std::log(p.x) + fit.intercept});
    return r;
}

// ---------------------------------------------------------------- output

// A is in display units already; its label, digits and unit follow the
// capacity and heat options, which change what A is.
void CTemkinReportType::AddTemkinARow(CReportOptionsTable& table, const STemkinResult& result) const
{
    const double a = result.a, aError = result.aError;
    // The unit follows from what cancels: the capacity removes the quantity from A, the heat
    // removes the energy. Both leave a pure number, capacity alone an energy, heat alone a
    // reciprocal quantity, and neither an energy per quantity. These branches must stay in step
    // with the factors applied in Compute.
    if (m_useCapacity && m_useHeat) {
        table.AddValueErrorRow(7250u, 4, a, aError, u"");
    } else if (m_useCapacity) {
        const CStr heatUnit(10043);
        table.AddValueErrorRow(7246u, 4, a, aError, heatUnit.GetWide());
    } else if (m_useHeat) {
        const CStr unit = DInverseVolume().GetUnitsText();
        table.AddValueErrorRow(7247u, 6, a, aError, unit.GetWide());
    } else {
        const CStr unit = (FormatFromResource(7245) % DVolumeAds().GetUnitsText()).Str();
        table.AddValueErrorRow(7244u, 6, a, aError, unit.GetWide());
    }
}

void CTemkinReportType::AddTemkinKRow(CReportOptionsTable& table, const STemkinResult& result) const
{
    // K multiplies a pressure (Q = (RT/A) ln(K P)): it is a reciprocal
    // pressure, computed in the reciprocal of the display pressure unit.
    const CStr inversePressureUnit = DInversePressure().GetUnitsText();
    table.AddValueErrorRow(7251u, 4, result.k, result.kError, inversePressureUnit.GetWide());
}

CReportDataItemBase* CTemkinReportType::AddResultsTables(CReportTypeData& report, CReportModel& model,
                                                         CReportDataItemBase* previous) const
{
    const STemkinResult& result = MainResult();
    const DVolumeAds quantity;
    // The fitted y is the quantity adsorbed: its scatter, a difference of
    // quantities, takes the quantity's unit factor.
    const double perBase = quantity.GetFormatter().ToDisplay(1.0) - quantity.GetFormatter().ToDisplay(0.0);
    CReportTableData* last = AddFitResultsTable(
        report, model, previous, result,
        {.title = 7242, .qualityLabel = 7255, .yScale = perBase, .yUnit = quantity.GetUnitsText()},
        [this](CReportOptionsTable& summary) {
            // An entered value is listed only while its switch is on, since otherwise it has no
            // part in A.
            if (m_useCapacity)
                summary.AddRow(7253u, ReportBlockQuantity(DMonolayerCapacity(m_capacity)));
            if (m_useHeat)
                summary.AddRow(7254u, ReportBlockNumber(DHeatOfAdsorption(m_heat)) + u" " + CStr(10043));
        },
        [this, &result](CReportOptionsTable& summary) {
            AddTemkinARow(summary, result);
            AddTemkinKRow(summary, result);
        });
    const bool residuals = ShowsResiduals();
    // The column count given here has to agree with the columns collected below and with the cells
    // added per row; all three depend on the same residuals flag.
    CReportStdTable points(&report, &last, CStr(), residuals ? 4 : 3, 75, 775, model);
    const DPressureAbs pressure;
    const DLnPressureAbs lnP;
    std::vector<SNumberColumn> columns = {
        {TitleWithUnit(7256, pressure), pressure.GetFormatter().GetDisplayFormat(), 100},
        {TitleWithUnit(7257, quantity), quantity.GetFormatter().GetDisplayFormat(), 80},
        {TitleWithUnit(7270, pressure), lnP.GetFormatter().GetDisplayFormat(), 100}};
    if (residuals)
        columns.push_back({TitleWithUnit(kTextResidual, quantity), quantity.GetFormatter().GetDisplayFormat(), 80});
    SetNumberColumns(points, columns);
    const SLinearFit& fit = result.fit;
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const CKVPoint& t = result.transformed[i];
        points.AddNumber(0, MeasuredDisplayValue(pressure.GetFormatter(), result.points[i].x));
        points.AddNumber(1, quantity.GetFormatter().ToDisplay(result.points[i].y));
        points.AddNumber(2, lnP.GetFormatter().ToDisplay(t.x));
        // The residual is measured minus fitted, formed in base units and then scaled. With slope
        // 5, intercept 20 and ln P = 2, a reading of 30.5 leaves 0.5 times perBase. Without a
        // valid line the cell gets NAN, as there is nothing to subtract.
        if (residuals)
            points.AddNumber(3, fit.valid ? perBase * (t.y - (fit.slope * t.x + fit.intercept)) : NAN);
    }
    return points.GetTable();
}

// The returned look points at the plot settings inside this report, so it must not be used after
// the report is gone.
CTemkinReportType::SPlotLook CTemkinReportType::PlotLook(bool isotherm) const
{
    const DPressureAbs pressure;
    if (isotherm)
        return {CStr(7283),
                TitleWithUnit(8121, pressure),
                TitleWithUnit(7272, DVolumeAds()),
                &m_items.isothermPlot,
                &DPressureAbs::GetStaticFormatter(),
                &DVolumeAds::GetStaticFormatter()};
    return {CStr(7243),
            TitleWithUnit(7271, pressure),
            TitleWithUnit(7272, DVolumeAds()),
            &m_items.transformPlot,
            &DLnPressureAbs::GetStaticFormatter(),
            &DVolumeAds::GetStaticFormatter()};
}

CStr CTemkinReportType::OverlayLabel(const GAD& set, unsigned n) const
{
    // The label of a failed data set begins with an extra text, which marks it in the overlay; the
    // set's own label follows in either case.
    CStr label = IsDataSetFailed(n) ? CStr(5421) : CStr();
    label.Append(set.FormatLabel());
    return label;
}

CTemkinReportType::SFitCurve CTemkinReportType::FitCurve(unsigned n, bool isotherm) const
{
    const STemkinResult& result = ResultOf(n);
    const TFormatter<double>& fp = DPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fl = DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fq = DVolumeAds::GetStaticFormatter();
    SFitCurve curve;
    curve.xName = isotherm ? 8121 : 7271;
    curve.yName = isotherm ? 7257 : 7272;
    for (const CKVPoint& p : isotherm ? result.points : result.transformed) {
        curve.x.push_back(isotherm ? fp.ToDisplay(p.x) : fl.ToDisplay(p.x));
        curve.y.push_back(fq.ToDisplay(p.y));
    }
    // A line in ln P is curved over P, so the isotherm gets its fit as a chained series of points,
    // one for each point fitted.
    if (isotherm) {
        curve.chainFitted = true;
        curve.fittedTitle = CStr(7258);
        curve.fittedYName = 7258;
        for (const CKVPoint& p : result.fitted) {
            curve.fittedX.push_back(fp.ToDisplay(p.x));
            curve.fittedY.push_back(fq.ToDisplay(p.y));
        }
    } else if (result.transformed.size() >= 2) {
        // Slope first, then intercept. Both are in display units with the intercept already
        // shifted, which matches the x values converted above.
        curve.line = std::make_pair(result.slopeDisplay, result.interceptDisplay);
    }
    return curve;
}

// ---------------------------------------------------------------- member descriptions

bool CTemkinReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CTemkinReportType>(3414, Fields());
}

namespace {
// Initialising this constant is what runs the registration at start-up. Nothing reads the value,
// hence the attribute.
[[maybe_unused]] const bool s_temkinRegistered = CTemkinReportType::RegisterMembers();
} // namespace
