/*
 * Fits the Freundlich isotherm to a data set and lays out its tables and plots. Compute turns the
 * report points into logarithm pairs, fits a straight line through them and derives the exponent
 * and the constant, returning points, pairs, line and constants as one value. The table and curve
 * methods read that value without changing it, so they agree on which points were fitted. Points
 * and line stay in stored units until they are written out, whereas the constant is already in
 * display units when Compute returns. The field list describes the stored options and is also what
 * the registration at program start uses.
 */
#include "reports/isotherm/CFreundlichReportType.h"

#include <cmath>
#include <limits>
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

// The log plot's corners: x (log pressure) within -5 to 3, y (log quantity)
// within -4 to 4, for both corners.
bool LogPlotCornersInBounds(const CPlotData& plot)
{
    // Both ends are inclusive, so the corners set by LogPlotDefaults pass. A NaN corner fails,
    // because comparisons with NaN are false.
    auto inX = [](double x) { return x >= -5.0 && x <= 3.0; };
    auto inY = [](double y) { return y >= -4.0 && y <= 4.0; };
    return inX(plot.minimum.x) && inX(plot.maximum.x) && inY(plot.minimum.y) && inY(plot.maximum.y);
}

constexpr unsigned kTextLogResidual = 52843;

// The value and both limits are rounded as displayed before they are compared, so a capacity that
// shows as exactly the limit is accepted even when its unrounded value lies slightly outside.
bool CapacityInLimits(double capacity)
{
    const TFormatter<double>& f = DMonolayerCapacity::GetStaticFormatter();
    const double v = f.RoundedDisplayValue(capacity);
    return v >= f.RoundedDisplayValue(f.GetMinimum()) && v <= f.RoundedDisplayValue(f.GetMaximum());
}

void LogPlotDefaults(CPlotData& plot)
{
    // These corners must stay within the bounds of LogPlotCornersInBounds; otherwise options
    // stored with the defaults would be judged implausible when read back.
    plot.minimum = CKVPoint{-5.0, -4.0};
    plot.maximum = CKVPoint{3.0, 4.0};
}

} // namespace

std::span<const TOptionField<CFreundlichReportType>> CFreundlichReportType::Fields()
{
    using T = CFreundlichReportType;
    // Built on the first call, so RegisterMembers can use it during static initialisation whatever
    // the order of the other globals. The returned span points into this vector, which lives until
    // the program ends. Entries are added in stored order, so moving one changes the layout.
    static const std::vector<TOptionField<T>> fields = [] {
        TOptionFieldList<T> list;
        AddEnteredQuantity<DMonolayerCapacity>(list, &FieldAt<T, &T::m_useCapacity>, &FieldAt<T, &T::m_capacity>, 8808,
                                               7232, 7233);
        AddItemFields(list, &RecordDefaults<&LogPlotDefaults>);
        // Not described: the listing and the editors show it as the points.
        list.Add({.kind = EOptionKind::kRange, .at = &PressureRangeAt<T>, .value = 1000.0});
        return list.Take();
    }();
    return fields;
}

// The position matters: CheckExponent asks for entry 0 and CheckConstant for entry 1.
const TBoundCheck<SFreundlichResult> CFreundlichReportType::kBoundChecks[2] = {
    {7214, &SFreundlichResult::exponent, 1.0, 8024, 8025},
    {7216, &SFreundlichResult::constant, 0.0, 8026, 8027},
};

CFreundlichReportType::CFreundlichReportType(CBaseDataContainer* parent) : TLineFitReportType(parent)
{
    // Runs after the member initialisers of this class, which would overwrite anything a base
    // constructor had put into m_useCapacity or m_capacity.
    SetDefaults();
}

// Values an older program could not have written reset every option before
// the rest is read. The corners are checked per axis, with the bounds the
// defaults use.
bool CFreundlichReportType::StoredValuesPlausible() const
{
    return CapacityInLimits(m_capacity) && LogPlotCornersInBounds(m_items.transformPlot);
}

// ---------------------------------------------------------------- calculation

SFreundlichResult CFreundlichReportType::Compute(const CFreundlichReportType& options, const GAD& set)
{
    // Every fit starts from nothing: a data set that cannot be fitted shows
    // no results rather than another data set's.
    SFreundlichResult r;
    set.CollectReportPointsFor(r.points, SReportPoint::kCorrected, options);
    for (const CKVPoint& p : r.points)
        if (p.x > 0.0 && p.y > 0.0)
            r.transformed.push_back(CKVPoint{std::log10(p.x), std::log10(p.y)});
    if (r.transformed.size() < 2) {
        r.errors.push_back(CStr(7230));
        return r;
    }
    SLinearFit& fit = r.fit;
    // Without a line the result still carries its points and pairs, while the constants stay 0 and
    // fitted stays empty.
    if (!fit.FitTable(r.transformed))
        return r;
    // The slope is 1/n, so the error of n is the slope's error divided by the slope squared. A
    // slope of 0.5 with error 0.01 gives n = 2 with error 0.04.
    r.exponent = 1.0 / fit.slope;
    r.exponentError = fit.slopeError / (fit.slope * fit.slope);
    // A change of unit is a shift on a logarithmic scale, and converting 0 yields that shift. The
    // constant is the quantity on the line where the shown pressure is 1, so the intercept moves
    // by yo - slope * xo. With intercept 1, slope 0.5, xo = 2 and yo = 0 the constant is 10^(1 + 0
    // - 1) = 1.
    const double xo = DLogPressureAbs::GetStaticFormatter().ToDisplay(0.0);
    const double yo = DLogVolumeAds::GetStaticFormatter().ToDisplay(0.0);
    r.constant = std::pow(10.0, fit.intercept + yo - fit.slope * xo);
    // K = 10^a, so sigma(K) = K ln 10 sigma(a), with a the intercept at
    // the shown pressure unit's origin.
    r.constantError = InterceptErrorAfterShift(fit, r.transformed, xo) * r.constant * std::log(10.0);
    // Capacity and constant are both in display units here, so the units cancel. Dividing the
    // error by the same number keeps the relative error unchanged.
    if (options.m_useCapacity != 0) {
        const double capacity = DMonolayerCapacity(options.m_capacity).GetDisplayValue();
        r.constant /= capacity;
        r.constantError /= capacity;
    }
    // One fitted value per report point, in the same order and in stored units; FitCurve converts
    // them for display.
    for (const CKVPoint& p : r.points) {
        const double logP = p.x > 0.0 ? std::log10(p.x) : 1e-9;
        r.fitted.push_back(CKVPoint{p.x, std::pow(10.0, fit.slope * logP + fit.intercept)});
    }
    return r;
}

// ---------------------------------------------------------------- output

// K is already in display units (or a plain ratio per monolayer capacity):
// written as it stands, never converted again.
void CFreundlichReportType::AddConstantRow(CReportOptionsTable& table, const SFreundlichResult& result) const
{
    const CStr quantityUnit = DVolumeAds().GetUnitsText();
    table.AddValueErrorRow(m_useCapacity ? 7215u : 7216u, 4, result.constant, result.constantError,
                           m_useCapacity ? u"" : quantityUnit.GetWide());
}

void CFreundlichReportType::AddExponentRow(CReportOptionsTable& table, const SFreundlichResult& result) const
{
    table.AddValueErrorRow(7214u, 4, result.exponent, result.exponentError, u"");
}

CReportDataItemBase* CFreundlichReportType::AddResultsTables(CReportTypeData& report, CReportModel& model,
                                                             CReportDataItemBase* previous) const
{
    const SFreundlichResult& result = MainResult();
    // log Q is unit-free up to a shift, which the scatter does not see.
    CReportTableData* last = AddFitResultsTable(
        report, model, previous, result, {.title = 7212, .qualityLabel = 7221, .yScale = 1.0, .yUnit = CStr()},
        [this](CReportOptionsTable& results) {
            if (m_useCapacity)
                results.AddRow(7217u, ReportBlockQuantity(DMonolayerCapacity(m_capacity)));
        },
        [this, &result](CReportOptionsTable& results) {
            AddConstantRow(results, result);
            AddExponentRow(results, result);
        });
    // This one flag decides the column count, the extra column description and the extra cell in
    // each row; the three must change together.
    const bool residuals = ShowsResiduals();
    CReportStdTable points(&report, &last, CStr(), residuals ? 5 : 4, 75, 775, model);
    const DPressureAbs pressure;
    const DVolumeAds quantity;
    const DLogPressureAbs logP;
    const DLogVolumeAds logQ;
    std::vector<SNumberColumn> columns = {
        {TitleWithUnit(7222, pressure), pressure.GetFormatter().GetDisplayFormat(), 100},
        {TitleWithUnit(7223, quantity), quantity.GetFormatter().GetDisplayFormat(), 80},
        {TitleWithUnit(7224, pressure), logP.GetFormatter().GetDisplayFormat(), 100},
        {CStr(7225), logQ.GetFormatter().GetDisplayFormat(), 80}};
    if (residuals)
        columns.push_back({CStr(kTextLogResidual), logQ.GetFormatter().GetDisplayFormat(), 80});
    SetNumberColumns(points, columns);
    // Every report point is listed; one without a logarithm pair (P or Q
    // not above 0) shows empty logarithm cells, and no residual.
    const SLinearFit& fit = result.fit;
    for (const CKVPoint& p : result.points) {
        points.AddNumber(0, MeasuredDisplayValue(pressure.GetFormatter(), p.x));
        points.AddNumber(1, quantity.GetFormatter().ToDisplay(p.y));
        // The same condition by which Compute picks the points to fit, so the rows with logarithms
        // are exactly those that took part in the fit.
        const bool logs = p.x > 0.0 && p.y > 0.0;
        points.AddNumber(2, logs ? logP.GetFormatter().ToDisplay(std::log10(p.x)) : NAN);
        points.AddNumber(3, logs ? logQ.GetFormatter().ToDisplay(std::log10(p.y)) : NAN);
        // Measured minus fitted log Q, in stored units; the unit shifts cancel in the difference.
        // With P = 100, Q = 10, slope 0.5 and intercept 0.1 it is 1 - (0.5 * 2 + 0.1) = -0.1.
        if (residuals)
            points.AddNumber(4,
                             logs && fit.valid ? std::log10(p.y) - (fit.slope * std::log10(p.x) + fit.intercept) : NAN);
    }
    return points.GetTable();
}

// The returned look points at this object's plot settings and at static formatters, so it must not
// be used after the report type is gone.
CFreundlichReportType::SPlotLook CFreundlichReportType::PlotLook(bool isotherm) const
{
    if (isotherm)
        return {CStr(7236),
                TitleWithUnit(8121, DPressureAbs()),
                TitleWithUnit(7223, DVolumeAds()),
                &m_items.isothermPlot,
                &DPressureAbs::GetStaticFormatter(),
                &DVolumeAds::GetStaticFormatter()};
    return {CStr(7213),
            TitleWithUnit(7226, DPressureAbs()),
            TitleWithUnit(7227, DVolumeAds()),
            &m_items.transformPlot,
            &DLogPressureAbs::GetStaticFormatter(),
            &DLogVolumeAds::GetStaticFormatter()};
}

CStr CFreundlichReportType::OverlayLabel(const GAD& set, unsigned n) const
{
    CStr name;
    // A data set whose calculation failed is marked by a text in front of its file name, which
    // keeps it recognisable in the legend.
    if (IsDataSetFailed(n))
        name = CStr(5421);
    name.Append(set.GetSampleFileSpec().GetFileName());
    const CStr ident = set.GetSample() ? set.GetSample()->GetIdentificationText() : CStr();
    return (FormatFromResource(5059) % name % ident).Str();
}

CFreundlichReportType::SFitCurve CFreundlichReportType::FitCurve(unsigned n, bool isotherm) const
{
    const SFreundlichResult& result = ResultOf(n);
    const SLinearFit& fit = result.fit;
    SFitCurve curve;
    curve.xName = isotherm ? 8121 : 7226;
    curve.yName = isotherm ? 7223 : 7227;
    if (isotherm) {
        // The isotherm shows the report points as collected, including those left out of the fit
        // for want of a logarithm. The model is curved on these axes, so it is passed as a chain
        // of points instead of a slope and intercept.
        for (const CKVPoint& p : result.points) {
            curve.x.push_back(DPressureAbs::GetStaticFormatter().ToDisplay(p.x));
            curve.y.push_back(DVolumeAds::GetStaticFormatter().ToDisplay(p.y));
        }
        curve.chainFitted = true;
        curve.fittedTitle = (CFormat(u"%s %d") % CStr(7236) % static_cast<int>(n)).Str();
        curve.fittedYName = 7218;
        for (const CKVPoint& p : result.fitted) {
            curve.fittedX.push_back(DPressureAbs::GetStaticFormatter().ToDisplay(p.x));
            curve.fittedY.push_back(DVolumeAds::GetStaticFormatter().ToDisplay(p.y));
        }
        return curve;
    }
    for (const CKVPoint& p : result.transformed) {
        curve.x.push_back(DLogPressureAbs::GetStaticFormatter().ToDisplay(p.x));
        curve.y.push_back(DLogVolumeAds::GetStaticFormatter().ToDisplay(p.y));
    }
    // The largest double as slope stands for a line that cannot be drawn. The intercept gets the
    // same shift as in Compute, but is not divided by the capacity, because this plot's axis shows
    // the quantity itself.
    if (std::fabs(fit.slope) != std::numeric_limits<double>::max() && result.transformed.size() >= 2) {
        const double xo = DLogPressureAbs::GetStaticFormatter().ToDisplay(0.0);
        const TFormatter<double>& fy = DLogVolumeAds::GetStaticFormatter();
        curve.line = std::make_pair(fit.slope, fy.ToDisplay(fit.intercept - xo * fit.slope));
    }
    return curve;
}

// ---------------------------------------------------------------- member descriptions

bool CFreundlichReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CFreundlichReportType>(3413, Fields());
}

namespace {
// Initialising this constant is what runs the registration; nothing reads its value.
[[maybe_unused]] const bool s_freundlichRegistered = CFreundlichReportType::RegisterMembers();
} // namespace
