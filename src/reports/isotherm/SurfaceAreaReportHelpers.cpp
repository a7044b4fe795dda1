/*
 * Stores option members of the surface-area reports as binary records, sets up their plot axes and
 * words the quality of their fitted lines. Each stored form ties an untyped member pointer to a
 * size, a write and a read function over one record layout, so the three must agree byte for byte.
 * The readers behind these forms fill locals first and replace the member once the whole record
 * has arrived. ZeroBasedAxis leaves an axis in a state that FloatZeroBasedAxesAwayFromData looks
 * for later, when the curves hold their data. The fit functions keep no state and rely on being
 * handed the points the line was fitted to.
 */
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportTypeDeclaration.h"

namespace surfacearea {

namespace {
constexpr unsigned kTextFitPoints = 52841, kTextFitScatter = 52842;
} // namespace

void WritePoint(std::ostream& os, const CKVPoint& p)
{
    bin::Write(os, static_cast<std::uint16_t>(2));
    bin::Write(os, p.x);
    bin::Write(os, p.y);
}

// The leading 16-bit word is consumed but not compared with 2; p changes only when both
// coordinates were read.
bool ReadPoint(std::istream& is, CKVPoint& p)
{
    (void)bin::Read<std::uint16_t>(is);
    const double x = bin::Read<double>(is);
    const double y = bin::Read<double>(is);
    if (is)
        p = CKVPoint{x, y};
    return static_cast<bool>(is);
}

void WriteValues(std::ostream& os, const std::vector<double>& values)
{
    // The count field has 16 bits, so count and data agree for up to 65535 values.
    bin::Write(os, static_cast<std::uint16_t>(values.size()));
    for (double v : values)
        bin::Write(os, v);
}

bool ReadValues(std::istream& is, std::vector<double>& values)
{
    const std::uint16_t n = bin::Read<std::uint16_t>(is);
    std::vector<double> read;
    // Testing the stream in the loop ends a cut record at its first failed read instead of running
    // on to the claimed count; the list grows as it reads, so the count reserves nothing.
    for (std::uint16_t i = 0; i < n && is; ++i)
        read.push_back(bin::Read<double>(is));
    if (!is)
        return false;
    values = std::move(read);
    return true;
}

namespace {

constexpr std::uint8_t kTableVersion = 7;
constexpr std::uint8_t kRowTag = 0xE0;
constexpr std::uint16_t kRowVersion = 5;
constexpr std::uint8_t kRowMarker[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
// Bytes WriteRow puts out for a row without report ids: 1 tag + 8 marker + 2 version + 24 for
// three values + 2 minutes + 2 id count + 1 mark + 24 for three doubles + 2 interval = 66. A field
// added to WriteRow must be added here too.
constexpr std::uint32_t kRowBytes = 66;
constexpr std::uint16_t kMaxRowIds = 31;

// The field order and widths must mirror what ReadRow takes for kRowVersion; the literal types
// matter, since 0.0 writes eight bytes and the casts write one or two.
void WriteRow(std::ostream& os, double relative)
{
    bin::Write(os, kRowTag);
    bin::WriteBytes(os, kRowMarker, sizeof kRowMarker);
    bin::Write(os, kRowVersion);
    bin::Write(os, 0.0);
    bin::Write(os, relative);
    bin::Write(os, 0.0);
    bin::Write(os, static_cast<std::uint16_t>(0)); // minutes
    bin::Write(os, static_cast<std::uint16_t>(0)); // report ids
    bin::Write(os, static_cast<std::uint8_t>(0));  // mark
    bin::Write(os, 0.0);                           // range start
    bin::Write(os, 0.0);                           // increment
    bin::Write(os, 0.0);                           // dose increment
    bin::Write(os, static_cast<std::uint16_t>(0)); // equilibration interval
}

// Walks the whole row to leave the stream at the next one, keeping only the second of the three
// values. A bad header sets failbit as well as returning false, so the stream itself also shows
// the refusal.
bool ReadRow(std::istream& is, double& relative)
{
    const auto tag = bin::Read<std::uint8_t>(is);
    std::uint8_t marker[8] = {};
    bin::ReadBytes(is, marker, sizeof marker);
    const auto version = bin::Read<std::uint16_t>(is);
    if (!is || tag != kRowTag || std::memcmp(marker, kRowMarker, sizeof marker) != 0 || version < 2 ||
        version > kRowVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    (void)bin::Read<double>(is);
    relative = bin::Read<double>(is);
    (void)bin::Read<double>(is);
    (void)bin::Read<std::uint16_t>(is);
    // Rows of version 2 and 3 carry one more byte here, between the minutes and the id count.
    if (version < 4)
        (void)bin::Read<std::uint8_t>(is);
    const auto ids = bin::Read<std::uint16_t>(is);
    // The id count is bounded before the loop, so a damaged count cannot make it skip more than 31
    // words.
    if (!is || ids > kMaxRowIds) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint16_t i = 0; i < ids; ++i)
        (void)bin::Read<std::uint16_t>(is);
    (void)bin::Read<std::uint8_t>(is);
    // Later versions added fields: version 5 one double after the mark, version 3 two doubles and
    // a word after that. A version 2 row ends at the mark, a version 4 row has the second group
    // without the first.
    if (version >= 5)
        (void)bin::Read<double>(is);
    if (version >= 3) {
        (void)bin::Read<double>(is);
        (void)bin::Read<double>(is);
        (void)bin::Read<std::uint16_t>(is);
    }
    return static_cast<bool>(is);
}

} // namespace

std::uint32_t PressureTableRecordSize(std::size_t rows)
{
    // Five bytes of head, the default row plus the given rows, four bytes of tail: two pressures
    // give 5 + 66 * 3 + 4 = 207.
    return 1 + 2 + 2 + kRowBytes * (1 + static_cast<std::uint32_t>(rows)) + 2 + 2;
}

void WritePressureTableRecord(std::ostream& os, const std::vector<double>& relative)
{
    bin::Write(os, kTableVersion);
    bin::Write(os, static_cast<std::uint16_t>(relative.size()));
    bin::Write(os, static_cast<std::uint16_t>(0));
    // The default row comes before the table rows and is not part of the count above; the reader
    // takes it separately, so dropping it would shift every row by one.
    WriteRow(os, 0.0);
    for (double p : relative)
        WriteRow(os, p);
    bin::Write(os, static_cast<std::uint16_t>(0)); // relative pressures
    bin::Write(os, static_cast<std::uint16_t>(0)); // not an absolute collection
}

bool ReadPressureTableRecord(std::istream& is, std::vector<double>& relative)
{
    const auto v = bin::Read<std::uint8_t>(is);
    // Versions 3 and 4 have a different body, so they are refused here before any of it is read as
    // rows.
    if (!is || v == 0 || v == 3 || v == 4 || v > kTableVersion)
        return false;
    const auto count = bin::Read<std::uint16_t>(is);
    (void)bin::Read<std::uint16_t>(is);
    double unused = 0.0;
    if (!is || !ReadRow(is, unused))
        return false;
    // Each row takes at least its fixed part: a count the rest of the
    // record cannot hold is refused before anything is reserved.
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && std::int64_t(count) * kRowBytes > left)
        return false;
    // Rows go into a local table, so a refusal in the middle leaves the caller's values alone.
    std::vector<double> read(count, 0.0);
    for (double& p : read)
        if (!ReadRow(is, p))
            return false;
    (void)bin::Read<std::uint16_t>(is); // pressure mode: the rows' value 1 is relative either way
    // The fields older tables kept behind the body.
    char skip[36];
    // What is skipped depends on the version: none for 1, 20 bytes for 2, 20 + 2 + 36 for 5, 36
    // for 6 and none for 7; versions from 5 on then end with the flag word. The buffer must hold
    // the largest single skip, 36.
    if (v >= 2 && v <= 5)
        bin::ReadBytes(is, skip, 20);
    if (v >= 5 && v < 6)
        bin::ReadBytes(is, skip, 2);
    if (v >= 5 && v < 7)
        bin::ReadBytes(is, skip, 36);
    if (v >= 5)
        (void)bin::Read<std::uint16_t>(is); // absolute-collection flag
    if (!is)
        return false;
    relative = std::move(read);
    return true;
}

bool ReadRangesBeforeVersion6(std::istream& is, std::uint8_t version, CPressureRange& range,
                              const CPressureRange& olderRange, double wholeUpper, double& lower, double& upper,
                              std::uint16_t& useTable)
{
    // Nothing is read from the stream in this branch, so the next field the caller reads is
    // unaffected.
    if (version < 5) {
        range.Set(olderRange.GetMinimum(), olderRange.GetMaximum(), olderRange.IsRelative() ? 1 : 0);
        lower = 0.0;
        upper = wholeUpper;
        return static_cast<bool>(is);
    }
    CPressureRange fit;
    // The order is fixed by the record: report range, fit range, switch. The outputs are filled as
    // the reading proceeds, so after false they may be partly replaced and must not be relied on.
    if (!range.Read(is) || !fit.Read(is))
        return false;
    lower = fit.GetMinimum();
    upper = fit.GetMaximum();
    useTable = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

namespace {

// The cast is unchecked: a form that uses it may only be attached to a member that is exactly a
// std::vector<double>.
const std::vector<double>& Values(const void* member)
{
    return *static_cast<const std::vector<double>*>(member);
}
std::vector<double>& Values(void* member)
{
    return *static_cast<std::vector<double>*>(member);
}
// The same unchecked contract as Values, for members that are a CPlotData.
const CPlotData& Plot(const void* member)
{
    return *static_cast<const CPlotData*>(member);
}
CPlotData& Plot(void* member)
{
    return *static_cast<CPlotData*>(member);
}

// A plot's range along one axis as a point record: (minimum, maximum).
template <double CKVPoint::*Axis>
void WritePlotRange(std::ostream& os, const void* member)
{
    const CPlotData& plot = Plot(member);
    // The point's x and y are only carriers here: for the y range, x holds the minimum y and y the
    // maximum y.
    WritePoint(os, CKVPoint{plot.minimum.*Axis, plot.maximum.*Axis});
}

template <double CKVPoint::*Axis>
bool ReadPlotRange(std::istream& is, void* member)
{
    CKVPoint range;
    if (!ReadPoint(is, range))
        return false;
    // Both bounds are set together after a complete read; the plot's other axis is not touched, so
    // the x and y forms can be read in either order.
    CPlotData& plot = Plot(member);
    plot.minimum.*Axis = range.x;
    plot.maximum.*Axis = range.y;
    return true;
}

std::uint32_t PointRecordSize(const void*)
{
    return CKVPoint::kRecordSize;
}

} // namespace

// Size is the 2-byte count plus 8 per value, so three values take 26 bytes, matching WriteValues.
const SStoredForm kValueTableForm = {
    .size = [](const void* member) { return 2 + 8 * static_cast<std::uint32_t>(Values(member).size()); },
    .write = [](std::ostream& os, const void* member) { WriteValues(os, Values(member)); },
    .read = [](std::istream& is, void* member) { return ReadValues(is, Values(member)); },
};

const SStoredForm kPressureTableForm = {
    .size = [](const void* member) { return PressureTableRecordSize(Values(member).size()); },
    .write = [](std::ostream& os, const void* member) { WritePressureTableRecord(os, Values(member)); },
    .read = [](std::istream& is, void* member) { return ReadPressureTableRecord(is, Values(member)); },
};

const SStoredForm kPlotXRangeForm = {
    .size = &PointRecordSize,
    .write = &WritePlotRange<&CKVPoint::x>,
    .read = &ReadPlotRange<&CKVPoint::x>,
};

const SStoredForm kPlotYRangeForm = {
    .size = &PointRecordSize,
    .write = &WritePlotRange<&CKVPoint::y>,
    .read = &ReadPlotRange<&CKVPoint::y>,
};

void AddRangeFittedRow(CReportOptionsTable& table, unsigned label, const TFormattedNumeric<double>& low,
                       const TFormattedNumeric<double>& high)
{
    // The unit text comes from low alone, so both ends must be given in the same unit.
    table.AddRow(
        label,
        (FormatFromText(u"%s to %s %s") % MeasuredLabelText(low) % MeasuredLabelText(high) % low.GetUnitsText()).Str());
}

void PlaceBelow(CReportDataItemBase& item, CReportDataItemBase* previous)
{
    if (previous)
        item.PlaceBelow(previous, 6);
}

void FixedAxis(CRSGraphAxisData& axis, double low, double high, bool exchangeX)
{
    axis.autoMin = 0;
    axis.autoMax = 0;
    // Given 5 and 1 with exchangeX set, the axis gets minimum 1, maximum 5 and bit 0 of
    // scaleOption; the other option bits stay. Without exchangeX the bounds are stored as given.
    if (exchangeX && low > high) {
        std::swap(low, high);
        axis.scaleOption |= 1;
    }
    axis.minimum = low;
    axis.maximum = high;
}

// The maximum is left as it was, because autoMax hands that end to automatic scaling.
void ZeroBasedAxis(CRSGraphAxisData& axis)
{
    axis.autoMin = 0;
    axis.autoMax = 1;
    axis.minimum = 0.0;
}

void AutomaticAxis(CRSGraphAxisData& axis)
{
    axis.autoMin = 1;
    axis.autoMax = 1;
}

namespace {

// The range of the values that the graph's visible curves (and the curves
// chained behind them) draw on an axis; false when there are none.
bool DataRangeOnAxis(const CReportGraphData& graph, std::uint32_t axisId, double& low, double& high)
{
    bool found = false;
    for (std::size_t c = 0; c < graph.GetCurveCount(); ++c)
        for (const CRSGraphCurveData* curve = graph.GetCurveAt(c); curve; curve = curve->chained.get()) {
            // Skipping a hidden curve still moves on to the curves chained behind it, so a visible
            // one there counts.
            if (!curve->visible)
                continue;
            for (const SCurveSlot& slot : curve->slots) {
                if (!slot.used || !slot.bound || slot.axisId != axisId || !slot.bound->IsNumeric())
                    continue;
                for (const double v : slot.bound->Values()) {
                    // A NaN or infinite value would spoil the minimum and maximum, so it is passed
                    // over.
                    if (!std::isfinite(v))
                        continue;
                    // The first value seeds both ends, so low and high need no starting value and
                    // stay untouched when false is returned.
                    low = found ? std::min(low, v) : v;
                    high = found ? std::max(high, v) : v;
                    found = true;
                }
            }
        }
    return found;
}

} // namespace

void FloatZeroBasedAxesAwayFromData(CReportGraphData& graph)
{
    for (std::size_t a = 0; a < graph.GetAxisCount(); ++a) {
        CRSGraphAxisData* axis = graph.GetAxisAt(a);
        // Only linear axes in exactly the state ZeroBasedAxis leaves are considered; fixed or
        // already automatic axes keep their scaling.
        if (!axis || !axis->linear || axis->autoMin || !axis->autoMax || axis->minimum != 0.0)
            continue;
        double low = 0.0;
        double high = 0.0;
        // Data from 0.9 to 1.0 float, since 0.9 lies above 1.0 * 5 / 6 = 0.833; data from 0.5 to
        // 1.0 keep the zero. Data that are all 0 also keep it, as 0 is not greater than 0.
        if (DataRangeOnAxis(graph, axis->id, low, high) && (low < 0.0 || low > high * 5.0 / 6.0))
            AutomaticAxis(*axis);
    }
}

// Needs the fitted points with their x before the shift, since the mean is taken from them. With a
// squared intercept error of 0.05, a slope error of 0.1, a mean of 2 and a shift of -2, the
// variance is 0.05 + 0.01 * (0 - 4) = 0.01 and the error 0.1.
double InterceptErrorAfterShift(const SLinearFit& fit, const std::vector<CKVPoint>& points, double shift)
{
    if (points.empty())
        return fit.interceptError;
    double mean = 0.0;
    for (const CKVPoint& p : points)
        mean += p.x;
    mean /= static_cast<double>(points.size());
    // var(a) = s^2 (1/n + mean^2 / Sxx) and var(slope) = s^2 / Sxx, so the
    // line's variance at x0 = -shift is var(a) + var(slope) ((mean + shift)^2 - mean^2).
    const double variance = fit.interceptError * fit.interceptError +
                            fit.slopeError * fit.slopeError * ((mean + shift) * (mean + shift) - mean * mean);
    // Rounding can push a variance near zero slightly below it; the bound keeps the root from
    // giving NaN.
    return std::sqrt(std::max(variance, 0.0));
}

double FitStandardError(const SLinearFit& fit, const std::vector<CKVPoint>& points)
{
    // Two points or fewer would make the divisor below zero or negative, so NaN stands for no
    // scatter.
    if (!fit.valid || points.size() <= 2)
        return std::nan("");
    double squares = 0.0;
    for (const CKVPoint& p : points) {
        const double residual = p.y - (fit.slope * p.x + fit.intercept);
        squares += residual * residual;
    }
    // Residuals 0.1, -0.2 and 0.1 sum to 0.06 squared; three points leave a divisor of 1, giving
    // about 0.245.
    return std::sqrt(squares / static_cast<double>(points.size() - 2));
}

void AddFitStatisticsRows(CReportOptionsTable& table, const SLinearFit& fit, const std::vector<CKVPoint>& points,
                          double scatterScale, const char16_t* unit)
{
    // An invalid fit reports 0 points, whatever the list holds, and its scatter row becomes
    // unavailable through the NaN.
    table.AddRow(kTextFitPoints, CStr(CFormat(u"%d") % static_cast<int>(fit.valid ? points.size() : 0)));
    const double scatter = FitStandardError(fit, points);
    if (std::isnan(scatter))
        table.AddUnavailableRow(kTextFitScatter);
    else
        table.AddNumberRow(kTextFitScatter, 6, scatter * scatterScale, unit);
}

CStr TitleWithUnit(int text, const TFormattedNumeric<double>& quantity)
{
    return (FormatFromResource(text) % quantity.GetUnitsText()).Str();
}

namespace {
constexpr unsigned kTextPoorFit = 44502;
constexpr unsigned kTextPoorFitAdvice = 44503;
} // namespace

bool IsPoorFit(const SLinearFit& fit)
{
    // The comparison is strict, so a correlation of exactly 0.9975 is not poor. A line without
    // degrees of freedom is not judged, since its correlation says nothing about the scatter.
    return fit.HasDegreesOfFreedom() && fit.correlation < kPoorFitCorrelation;
}

void AddFitQualityRows(CReportOptionsTable& table, unsigned label, std::int32_t digits, const SLinearFit& fit)
{
    // This case must come first: a line through two points fits them exactly, and its correlation
    // would look like a perfect result.
    if (fit.valid && !fit.HasDegreesOfFreedom()) {
        table.AddUnavailableRow(label);
        table.AddNoDegreesOfFreedomRow(fit.pointCount, 2);
        return;
    }
    table.AddNumberRow(label, digits, fit.correlation, u"");
    if (IsPoorFit(fit)) {
        AddPoorFitWarningRow(table, fit);
        // The blank label puts the advice under the warning as a continuation of the correlation
        // row.
        table.AddRow(CStr(u" "), CStr(kTextPoorFitAdvice));
    }
}

CStr PoorFitWarningText(const SLinearFit& fit)
{
    return PoorFitWarningText(fit.correlation);
}

CStr PoorFitWarningText(double correlation)
{
    // Both overloads end here, so the table row and the summary show the same wording with the
    // correlation at four decimals.
    return (FormatFromResource(kTextPoorFit) % CStr(CFormat(u"%.4f") % correlation)).Str();
}

void AddPoorFitWarningRow(CReportOptionsTable& table, const SLinearFit& fit)
{
    table.AddRow(CStr(u" "), PoorFitWarningText(fit));
}

} // namespace surfacearea
