/*
 * Turns a value range into an axis: rounded ends, major and minor steps, tick labels, and the
 * conversion between values and pixels. Data range and plot rectangle come in first; the scale
 * chooser then tries ever smaller steps until the ticks no longer fit, and the drawing queries
 * read the members it leaves behind. Label size depends on the ticks and the room for ticks
 * depends on label size, so measuring picks a provisional scale when there is none, and the next
 * plot rectangle uses the measured sizes. Logarithmic axes keep their ends as plain values and as
 * logarithms.
 */
#include "reports/viewer/GraphAxisView.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "foundation/UserLocale.h"
#include "reports/viewer/ReportFonts.h"

namespace {

// Upper aim for major ticks, however much room there is.
constexpr int kTickLimit = 15;
// Used before labels are measured. It lies above the tick limit, so the limit decides then.
constexpr int kUnmeasuredTicks = 25;
// Keeps a walk finite when the step is tiny against the range.
constexpr int kMaxTickVisits = 100000;
// The answer for a step that cannot be used, larger than a tick count the chooser would accept.
constexpr int kTooManyTicks = 1000000;
// These factors let a quotient that misses a whole number by rounding count as that number. 0.3 /
// 0.1 comes out just below 3; nudged up by a hundred-millionth it floors to 3 instead of 2. The
// sign of the value picks the factor, so the nudge goes the right way for negative values too.
constexpr double kRoundUp = 1.00000001;
constexpr double kRoundDown = 0.99999999;
constexpr double kSteps[3] = {1.0, 2.0, 5.0};
constexpr std::uint8_t kReversedMark = 1; // the axis record's scale option

double FloorTo(double a, double s) { return s * std::floor(a / s * (a > 0 ? kRoundUp : kRoundDown)); }
double CeilTo(double a, double s) { return s * std::ceil(a / s * (a > 0 ? kRoundDown : kRoundUp)); }

// Rounds down to a multiple of s within the value's decade. 350 with s = 2 has the leading part
// 3.5 and gives 200; with s = 5 the multiple would be 0, so the start of the decade, 100, is
// taken. The value must be positive.
double LogFloor(double a, double s)
{
    const double p = std::floor(std::log10(a));
    const double scale = std::pow(10.0, p);
    const double d = a / scale;
    const double d2 = s * std::floor(d / s * (d > 0 ? kRoundUp : kRoundDown));
    return d2 < 1.0 ? scale : d2 * scale;
}

double LogCeil(double a, double s)
{
    const double p = std::floor(std::log10(a));
    const double scale = std::pow(10.0, p);
    const double d = a / scale;
    // An exact power of ten is already a tick. Without this, 100 with s = 2 would be raised to
    // 200.
    if (d == 1.0)
        return scale;
    return s * std::ceil(d / s * (d > 0 ? kRoundDown : kRoundUp)) * scale;
}

// A step as an index into {1, 2, 5} and a power of ten.
struct SStep {
    int index;
    int power;
    double Value() const { return kSteps[index] * std::pow(10.0, power); }
};

// Linear steps go 10, 5, 2, 1, 0.5. Logarithmic steps above 10 drop a whole power at a time, 1000
// to 100 to 10, and then follow the same 5, 2, 1 inside the decade.
SStep StepDown(SStep s, bool linear)
{
    if (!linear && s.power > 1)
        return {0, s.power - 1};
    if (s.index > 0)
        return {s.index - 1, s.power};
    return {2, s.power - 1};
}

// The power of ten of x's leading digit; 0 for NaN. Zero and values past
// the double range give the far ends (-400, 400), so they count as outside
// any plain-number range instead of overflowing the conversion.
int DecadeOf(double x)
{
    const double decade = std::floor(std::log10(std::fabs(x)));
    if (decade != decade)
        return 0;
    return static_cast<int>(std::clamp(decade, -400.0, 400.0));
}

int ClampPixel(double v)
{
    // NaN fails to equal itself and becomes 0. The limits below fit an int, so the conversion is
    // defined for infinite input too.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

std::u16string FixedText(double value, int decimals)
{
    // Large enough for the widest double: 309 digits before the point, a sign, the point and the
    // 30 decimals that callers allow.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return u"????";
    std::u16string text = CStr::FromUtf8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf))).Str();
    std::replace(text.begin(), text.end(), u'.', GetUserDecimalPoint());
    return text;
}

} // namespace

CStr FormatGroupedNumber(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 30);
    // Rounding happens once, before the digits are split, so a carry reaches the whole part:
    // 999.996 with two decimals becomes 1000.001 and prints as 1,000.00 with comma and point as
    // separators.
    const double v = std::fabs(value) + 0.5 * std::pow(10.0, -decimals);
    // Below 1e18 the whole part fits the integer used for grouping. Larger and non-finite values
    // are printed without groups or decimals.
    if (!std::isfinite(v) || v >= 1.0e18)
        return CStr(FixedText(value, 0));
    std::u16string text;
    auto n = static_cast<unsigned long long>(v);
    while (n >= 1000) {
        char group[8];
        const unsigned rest = static_cast<unsigned>(n % 1000);
        group[0] = static_cast<char>('0' + rest / 100);
        group[1] = static_cast<char>('0' + rest / 10 % 10);
        group[2] = static_cast<char>('0' + rest % 10);
        text.insert(0, CStr::FromUtf8(std::string_view(group, 3)).Str());
        text.insert(text.begin(), GetUserThousandsSeparator());
        n /= 1000;
    }
    text.insert(0, CStr::FromUtf8(std::to_string(n)).Str());
    if (value < 0)
        text.insert(0, u"-");
    if (decimals > 0) {
        text.push_back(GetUserDecimalPoint());
        double fraction = v - std::floor(v);
        for (int k = 0; k < decimals; ++k) {
            fraction *= 10.0;
            // The clamp holds a digit inside 0 to 9 when repeated multiplication drifts.
            const int digit = std::clamp(static_cast<int>(fraction), 0, 9);
            text.push_back(static_cast<char16_t>(u'0' + digit));
            fraction -= digit;
        }
    }
    return CStr(text);
}

STickLabel FormatTickLabel(double value, double step, bool linear, bool scientific, bool mantissa)
{
    // On a logarithmic axis precision follows the value's own decade. 0.03 with step 5 gets the
    // step 1 * 0.01, hence two decimals; 300 gets 100 and none.
    if (!linear && value > 0)
        step = std::min(1.0, step) * std::pow(10.0, std::floor(std::log10(value)));
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(value))
        return {CStr(u"????"), CStr()};
    const int eStep = DecadeOf(step);
    // Zero has no decade, so it borrows that of the step.
    const int eValue = value == 0.0 ? eStep : DecadeOf(value);
    STickLabel label;
    if (scientific) {
        if (mantissa) {
            // Enough decimals to tell neighbouring ticks apart: 1.25e9 with step 5e7 has decades 9
            // and 7, so two decimals give 1.25 x 10 with exponent 9.
            const int decimals = std::clamp(eValue - eStep, 0, 30);
            const double m = std::fabs(value) / std::pow(10.0, eValue);
            label.mantissa = CStr((value < 0 ? u"-" : u"") + FixedText(m, decimals) + u" x 10");
        } else {
            label.mantissa = CStr(u"10");
        }
        label.exponent = CStr::FromUtf8(std::to_string(eValue));
        return label;
    }
    // A step of 0.05 gives ceil(1.30) = 2 decimals.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(std::log10(1.0 / step)));
    label.mantissa = FormatGroupedNumber(value, decimals);
    return label;
}

STextSize MeasureTickLabel(const IDeviceMetrics& device, const SDeviceFont& font, const STickLabel& label)
{
    const STextSize m = device.TextExtent(font, label.mantissa);
    if (label.exponent.IsEmpty())
        return m;
    const STextSize e = device.TextExtent(font, label.exponent);
    // Allows for an exponent raised by half its height: with both parts 16 high the label is 24
    // high.
    return {m.cx + e.cx, std::max(e.cy, e.cy / 2 + m.cy)};
}

// --- axis view ------------------------------------------------------------------

CRSGraphAxisView::CRSGraphAxisView(CRSGraphAxisData* axis) : m_axis(axis) {}

// Takes each end from the data or from the axis record, then makes the pair usable: logarithmic
// ends are lifted above zero, a maximum below the minimum is raised to it, and 0 to 0 becomes 0 to
// 1. A nearly empty span is widened, so 100 to 100 becomes 99.99995 to 100.00005.
std::pair<double, double> CRSGraphAxisView::GetRange() const
{
    const bool autoMin = !m_axis || m_axis->autoMin;
    const bool autoMax = !m_axis || m_axis->autoMax;
    double lo = autoMin ? m_dataMin : m_axis->minimum;
    double hi = autoMax ? m_dataMax : m_axis->maximum;
    if (!IsLinear()) {
        lo = std::max(lo, 1e-30);
        hi = std::max(hi, 1e-30);
    }
    hi = std::max(lo, hi);
    if (lo == 0.0 && hi == 0.0)
        hi = 1.0;
    const double d = (std::fabs(hi) + std::fabs(lo)) * 1e-6 * 0.5;
    if (d > hi - lo) {
        lo -= d * 0.5;
        hi += d * 0.5;
    }
    return {lo, hi};
}

// Widens the data range towards the minimum span around its centre. With a span of 10 and a stored
// minimum of 0, data from 4 to 6 becomes 0 to 10. Data from 1 to 3 would start at -3, below the
// stored minimum, so the lower end stays at 1 and the missing 3 goes on top, giving 1 to 10.
void CRSGraphAxisView::SetDataRange(double a, double b)
{
    const double s = m_minSpan;
    const double storedMin = m_axis ? m_axis->minimum : 0.0;
    const double c = (a + b) / 2.0;
    const double e = c - s / 2.0;
    if (a > e && e >= storedMin)
        a = e;
    double f = std::max(c + s / 2.0, b);
    if (s > f - a && e < storedMin)
        f += storedMin - e;
    m_dataMin = a;
    m_dataMax = f;
}

// Returns the room for ticks when countOnly is set and leaves the scale alone; otherwise it
// chooses a scale and returns the number of major ticks.
int CRSGraphAxisView::SetPlotRect(int left, int bottom, int right, int top, bool countOnly)
{
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_top = top;
    m_scaled = true;
    int maxTicks = kUnmeasuredTicks;
    if (m_labelsMeasured) {
        const int larger = std::max({m_halfBefore, m_halfAfter, 1});
        if (IsHorizontal() || IsDepth()) {
            const int length = IsHorizontal() ? right - left : m_depthHeight;
            // Two label widths for each tick: with half labels of 12 pixels, 480 pixels hold 480 /
            // 48 = 10.
            maxTicks = length / (4 * larger);
            if (!IsLinear())
                maxTicks /= 2;
        } else {
            // A label takes a third of the tick distance here: 300 pixels with labels 18 high give
            // 16 / 3 = 5.
            maxTicks = (bottom - top) / std::max(m_halfBefore + m_halfAfter, 1) / 3;
        }
    }
    return countOnly ? maxTicks : ChooseScale(maxTicks);
}

// Starts with a coarse step and refines it while the ticks fit. For automatic ends, 0 to 97 and a
// limit of 10, the steps 50, 20 and 10 give 3, 6 and 10 ticks; 5 would give 20, so 10 is kept.
int CRSGraphAxisView::ChooseScale(int maxTicks)
{
    const int n = std::min(maxTicks, kTickLimit);
    const auto [lo, hi] = GetRange();
    const bool linear = IsLinear();
    SStep step{0, 0};
    if (linear) {
        const double span = hi - lo;
        const double p = std::floor(std::log10(span));
        if (!std::isfinite(p)) {
            ApplyScale(0.0, 0.0, lo, hi);
            return 0;
        }
        const double m = span / std::pow(10.0, p);
        // The largest of 1, 2 or 5 times the decade that does not exceed the span: 97 has the
        // leading part 9.7 and starts at 50.
        step = {m < 2 ? 0 : (m < 5 ? 1 : 2), static_cast<int>(p)};
    } else {
        const double decades = std::ceil(std::log10(hi)) - std::floor(std::log10(lo));
        if (!std::isfinite(decades)) {
            ApplyScale(0.0, 0.0, lo, hi);
            return 0;
        }
        step = {0, static_cast<int>(decades)};
    }
    double major = step.Value();
    // Two steps below the major one: on a linear axis 10 gets 2, 20 gets 5 and 50 gets 10, so
    // major ticks coincide with minor ones.
    double minor = StepDown(StepDown(step, linear), linear).Value();
    int count = ApplyScale(major, minor, lo, hi);
    if (!(major > 0))
        return count;
    // Each round tries the next smaller step; the loop ends long before the
    // bound, since every step down at least halves the step.
    for (int round = 0; round < 400; ++round) {
        step = StepDown(step, linear);
        const double candidate = step.Value();
        const double candidateMinor = StepDown(StepDown(step, linear), linear).Value();
        const int newCount = ApplyScale(candidate, candidateMinor, lo, hi);
        // Too many ticks end the search only once the kept step shows at least two, so a finer
        // step is still taken while the axis has fewer.
        if ((count >= 2 && newCount > n) || !(candidate > 0)) {
            // The trial overwrote the members, so the kept step has to be applied again.
            count = ApplyScale(major, minor, lo, hi);
            break;
        }
        major = candidate;
        minor = candidateMinor;
        count = newCount;
    }
    m_minor = minor;
    return count;
}

// Stores ends, steps and label style for one candidate and returns its tick count. Automatic ends
// move outwards to the minor step, while fixed ends are kept exactly. An unusable step stores only
// the range.
int CRSGraphAxisView::ApplyScale(double major, double minor, double lo, double hi)
{
    if (!(major > 0) || !(minor > 0)) {
        m_min = lo;
        m_max = hi;
        return kTooManyTicks;
    }
    const bool autoMin = !m_axis || m_axis->autoMin;
    const bool autoMax = !m_axis || m_axis->autoMax;
    if (IsLinear()) {
        m_min = autoMin ? FloorTo(lo, minor) : lo;
        m_max = autoMax ? CeilTo(hi, minor) : hi;
        m_firstMajor = autoMin ? m_min : CeilTo(m_min, major);
    } else {
        m_min = autoMin ? LogFloor(lo, minor) : lo;
        m_max = autoMax ? LogCeil(hi, minor) : hi;
        m_logMin = std::log10(m_min);
        m_logMax = std::log10(m_max);
        // Steps up to 10 start on a rounded tick. Longer ones start at an automatic minimum itself
        // and skip decades from there.
        if (major <= 10.0)
            m_firstMajor = LogCeil(m_min, major);
        else
            m_firstMajor = autoMin ? m_min : LogCeil(m_min, major);
    }
    m_major = major;
    m_minor = minor;
    // A zero end would count as lying 400 decades down and force scientific labels, so the major
    // step stands in for it.
    const double top = m_max != 0.0 ? m_max : major;
    const double bottom = m_min != 0.0 ? m_min : major;
    auto outside = [](double x) {
        const int e = DecadeOf(x);
        // Plain numbers serve from 1e-5 to just under 1e9; one end outside that switches the whole
        // axis to scientific labels.
        return e < -5 || e > 8;
    };
    m_scientific = outside(top) || outside(bottom);
    // Ticks a whole number of decades apart on a logarithmic axis need only 10 and an exponent.
    m_mantissa = IsLinear() || major < 10.0;
    return CountTicks();
}

// Uses the same walk as GetMajorTicks, so the count chosen by is the count drawn.
int CRSGraphAxisView::CountTicks() const
{
    int count = 0;
    ForEachTick(m_firstMajor, m_max, m_major, [&](double) { ++count; });
    return count;
}

// Visits ticks in rising order, from the first at or after start to the end. Nothing is visited
// for an unusable step or a non-finite end.
void CRSGraphAxisView::ForEachTick(double start, double end, double step,
                                   const std::function<void(double)>& visit) const
{
    if (!(step > 0) || !std::isfinite(start) || !std::isfinite(end))
        return;
    // The end is passed by a hundred-millionth of itself, so an end that is
    // a tick is visited in spite of rounding (an end of 0 exactly).
    const double limit = end + std::fabs(end) * 1e-8;
    if (IsLinear()) {
        start = std::ceil(start / step * (start > 0 ? kRoundDown : kRoundUp)) * step;
        for (int k = 0; k < kMaxTickVisits; ++k) {
            // Multiplied out from the start rather than added up, so rounding errors do not
            // accumulate.
            const double value = start + k * step;
            if (!(value <= limit))
                break;
            visit(value);
        }
        return;
    }
    if (!(start > 0))
        return;
    // The exact comparison is meant: the stored first tick was aligned when the scale was applied
    // and must not be moved again.
    if (start != m_firstMajor)
        start = LogCeil(start, step);
    int p = DecadeOf(start);
    // The tick is held as a leading part m and a decade p; the loop advances one or the other.
    double m = start / std::pow(10.0, p);
    const int q = DecadeOf(step);
    for (int k = 0; k < kMaxTickVisits; ++k) {
        const double value = m * std::pow(10.0, p);
        if (!(value <= limit))
            break;
        visit(value);
        // Steps of 10 and more jump decades: from 10 with step 100 come 10, 1000 and 100000.
        if (q >= 1) {
            p += q;
            continue;
        }
        // From the start of a decade the next tick is the step itself, not 1 plus the step. Step 2
        // gives 1, 2, 4, 6, 8, 10, 20 and step 5 gives 1, 5, 10, 50.
        if (m < step * 0.5 + 1 && step > 1.1)
            m = 0;
        m += step;
        if (m > 10 - step * 0.5) {
            ++p;
            m = 1;
        }
    }
}

std::vector<double> CRSGraphAxisView::GetMajorTicks() const
{
    std::vector<double> ticks;
    ForEachTick(m_firstMajor, m_max, m_major, [&](double v) { ticks.push_back(v); });
    return ticks;
}

std::vector<double> CRSGraphAxisView::GetMinorTicks() const
{
    std::vector<double> ticks;
    if (!(m_minor > 0))
        return ticks;
    const double start = IsLinear() ? CeilTo(m_min, m_minor) : LogCeil(m_min, m_minor);
    ForEachTick(start, m_max, m_minor, [&](double v) { ticks.push_back(v); });
    return ticks;
}

std::vector<STickLabel> CRSGraphAxisView::GetMajorLabels() const
{
    std::vector<STickLabel> labels;
    for (double v : GetMajorTicks())
        labels.push_back(FormatTickLabel(v, m_major, IsLinear(), m_scientific, m_mantissa));
    return labels;
}

// Cuts a title into roughly equal pieces, preferring spaces. "Mean wind speed" in three lines has
// pieces of 5 characters; the spaces at 4 and 9 lie nearest the cuts at 5 and 10, which gives one
// word a line. The space at a cut is dropped, while a cut without a space nearby splits the word
// and loses nothing.
std::vector<CStr> SplitAxisTitle(const CStr& title, int lines)
{
    const int length = title.GetLength();
    lines = std::clamp(lines, 1, std::max(length, 1));
    std::vector<CStr> pieces;
    const int per = std::max(1, length / lines);
    int start = 0;
    for (int i = 1; i < lines && start < length; ++i) {
        const int target = std::max(i * per, start + 1);
        // The nearest space to the equal cut, no farther than half a piece,
        // and never before the last cut.
        int cut = -1;
        for (int d = 0; d <= per / 2 && cut < 0; ++d) {
            if (target - d > start && target - d < length && title.GetAt(target - d) == u' ')
                cut = target - d;
            else if (target + d < length && title.GetAt(target + d) == u' ')
                cut = target + d;
        }
        if (cut < 0) {
            pieces.push_back(title.Mid(start, std::min(target, length) - start));
            start = std::min(target, length);
        } else {
            pieces.push_back(title.Mid(start, cut - start));
            start = cut + 1;
        }
    }
    pieces.push_back(title.Mid(start));
    return pieces;
}

bool IsAxisReversed(const CRSGraphAxisData& axis)
{
    return (axis.scaleOption & kReversedMark) != 0;
}

void SetAxisReversed(CRSGraphAxisData& axis, bool on)
{
    // Changes the one mark and keeps the other bits of the option byte.
    axis.scaleOption = static_cast<std::uint8_t>(on ? axis.scaleOption | kReversedMark
                                                    : axis.scaleOption & ~kReversedMark);
}

void CRSGraphAxisView::SetReversed(bool on)
{
    if (m_axis != nullptr)
        SetAxisReversed(*m_axis, on);
}

bool CRSGraphAxisView::IsReversed() const
{
    return m_axis != nullptr && IsAxisReversed(*m_axis);
}

// The span runs from the low-value end to the high-value end before reversal, so on a vertical
// axis it starts at the larger pixel number. A depth axis has no span here and yields length 0.
std::pair<int, int> CRSGraphAxisView::PixelSpan() const
{
    if (IsHorizontal())
        return {m_left, m_right};
    if (IsVertical())
        return {m_bottom, m_top};
    return {0, 0};
}

int CRSGraphAxisView::GetPixelLength() const
{
    const auto [start, end] = PixelSpan();
    return std::abs(end - start);
}

bool CRSGraphAxisView::PixelsRiseWithValue() const
{
    const auto [start, end] = PixelSpan();
    // Reversal flips the answer: a vertical axis from 300 up to 100 has falling pixels, and rising
    // ones when reversed.
    return (end > start) != IsReversed();
}

// The one place where reversal enters the conversions: with the ends swapped, the pixel, value and
// depth formulas need no case for it.
std::pair<double, double> CRSGraphAxisView::AxisSpaceEnds() const
{
    double c = IsLinear() ? m_min : m_logMin;
    double d = IsLinear() ? m_max : m_logMax;
    if (IsReversed())
        std::swap(c, d);
    return {c, d};
}

// Expects the logarithm of the value on a logarithmic axis. On pixels 100 to 300 with the range 0
// to 10, 2.5 gives floor(50 + 100 + 0.501) = 150; the floor rounds negative pixels the same way as
// positive ones.
int CRSGraphAxisView::ValueToPixel(double axisValue) const
{
    const auto [start, end] = PixelSpan();
    const auto [c, d] = AxisSpaceEnds();
    if (d == c)
        return start;
    return ClampPixel(std::floor(static_cast<double>(end - start) * (axisValue - c) / (d - c) + start + 0.50112341232));
}

// Inverse of ValueToPixel except for the unit: this one returns the plain value on a logarithmic
// axis too.
double CRSGraphAxisView::PixelToValue(double pixel) const
{
    const auto [start, end] = PixelSpan();
    const auto [c, d] = AxisSpaceEnds();
    const double v = end == start ? c : c + (pixel - start) * (d - c) / (end - start);
    return IsLinear() ? v : std::pow(10.0, v);
}

// Takes the plain value, unlike ValueToPixel. The returned 0 is no position when inside is false.
int CRSGraphAxisView::ValueToPixelChecked(double value, bool& inside) const
{
    inside = std::isfinite(value) && value >= m_min && value <= m_max && (IsLinear() || value > 0);
    if (!inside)
        return 0;
    return ValueToPixel(IsLinear() ? value : std::log10(value));
}

int CRSGraphAxisView::DepthOffsetX(double axisValue) const
{
    const auto [c, d] = AxisSpaceEnds();
    return d == c ? 0 : ClampPixel((axisValue - c) * m_depthWidth / (d - c));
}

int CRSGraphAxisView::DepthOffsetY(double axisValue) const
{
    const auto [c, d] = AxisSpaceEnds();
    // Negative because depth runs upwards and pixel rows count downwards: halfway along a depth
    // height of 60 gives -30.
    return d == c ? 0 : ClampPixel(-((axisValue - c) * m_depthHeight / (d - c)));
}

void CRSGraphAxisView::MeasureLabels(const IDeviceMetrics& device)
{
    // A count-only plot rectangle marks the view scaled without choosing a
    // scale; labels need one.
    if (!m_scaled || !(m_major > 0)) {
        ChooseScale(kUnmeasuredTicks);
        m_scaled = true;
    }
    const SDeviceFont font = m_axis ? ToDeviceFont(m_axis->scaleFont, device) : SDeviceFont{};
    int width = 0;
    int height = 0;
    for (const STickLabel& label : GetMajorLabels()) {
        const STextSize s = MeasureTickLabel(device, font, label);
        width = std::max(width, s.cx);
        height = std::max(height, s.cy);
    }
    const bool vertical = IsVertical();
    // The band is the room labels take across the axis; the halves below are their reach along it,
    // with one pixel added.
    m_labelBand = vertical ? width : height;
    m_halfBefore = m_halfAfter = (vertical ? height : width) / 2 + 1;
    m_labelsMeasured = true;
}

int CRSGraphAxisView::MeasureLabelBand(const IDeviceMetrics& device, const std::vector<CRSGraphAxisView*>& views)
{
    int band = 0;
    for (CRSGraphAxisView* v : views) {
        if (!v)
            continue;
        v->MeasureLabels(device);
        band = std::max(band, v->GetLabelBand());
    }
    return band;
}

void CRSGraphAxisView::Measure(const IDeviceMetrics& device, int plotWidth, int plotHeight, int axisLength,
                               bool& titleChanged, bool& labelsChanged)
{
    // The old sizes are kept so that the flags report a change against the previous call. The
    // depth sizes are set before the title, which wraps to the depth width.
    const int oldTitle[3] = {m_titleHeight, m_titleWidth, m_titleLines};
    const int oldLabels[3] = {m_labelBand, m_halfBefore, m_halfAfter};
    if (IsDepth()) {
        m_depthWidth = plotWidth / 4;
        m_depthHeight = plotHeight / 4;
    } else {
        m_depthWidth = m_depthHeight = 0;
    }
    const CStr title = m_axis ? m_axis->title : CStr();
    if (title.IsEmpty()) {
        m_titleHeight = m_titleWidth = 0;
        m_titleLines = 1;
    } else {
        const SDeviceFont font = ToDeviceFont(m_axis->titleFont, device);
        const int length = std::max(IsDepth() ? m_depthWidth : axisLength, 1);
        const int lineHeight = std::max(device.FontMetrics(font).height, 1);
        // The wrapped height is a whole number of lines, so the division recovers their count.
        m_titleLines = std::max(device.WrappedTextHeight(font, title, length) / lineHeight, 1);
        m_titleHeight = m_titleLines * lineHeight;
        m_titleWidth = std::min(device.TextExtent(font, title).cx, length);
    }
    const SDeviceFont labelFont = m_axis ? ToDeviceFont(m_axis->scaleFont, device) : SDeviceFont{};
    m_tickLength = device.TextExtent(labelFont, u"A").cx;
    MeasureLabels(device);
    titleChanged = oldTitle[0] != m_titleHeight || oldTitle[1] != m_titleWidth || oldTitle[2] != m_titleLines;
    labelsChanged = oldLabels[0] != m_labelBand || oldLabels[1] != m_halfBefore || oldLabels[2] != m_halfAfter;
}

std::pair<int, int> CRSGraphAxisView::GetTitleAnchor(int ordinal) const
{
    // Distance from the plot edge past the axis offset, the tick and the labels. A bottom edge at
    // 400 with tick 8, band 16 and no offset puts the title at 424.
    const int outer = m_offset + m_tickLength + m_labelBand;
    switch (GetKind()) {
    case 0: return {(m_left + m_right) / 2, m_bottom + outer};
    case 1: return {(m_left + m_right) / 2, m_top - outer - m_titleHeight};
    case 2: {
        int x = m_left - static_cast<int>(1.5 * m_titleHeight) - outer + 1;
        // Even ordinals move a left title 20 pixels further out; a negative ordinal turns this
        // off.
        if (ordinal >= 0 && ordinal % 2 == 0)
            x -= 20;
        return {x, (m_top + m_bottom) / 2};
    }
    case 3: return {m_right + outer - 1 + static_cast<int>(1.5 * m_titleHeight), (m_top + m_bottom) / 2};
    default:
        return {m_right + outer + m_depthWidth / 2 + 2 * m_titleHeight - 2,
                m_bottom - (m_depthHeight + m_labelBand) / 3};
    }
}

bool CRSGraphAxisView::MakeReadout(const IDeviceMetrics& device, const SDeviceFont& font, int x, int y,
                                   SAxisReadout& out) const
{
    if (IsDepth() || !m_scaled)
        return false;
    const int along = IsHorizontal() ? x : y;
    out.value = PixelToValue(along);
    // A tenth of the minor step gives the readout finer precision than the ticks: 0.5 becomes 0.05
    // and thus two decimals.
    out.label = FormatTickLabel(out.value, m_minor / 10.0, IsLinear(), m_scientific, true);
    const STextSize size = MeasureTickLabel(device, font, out.label);
    const int w = size.cx + 2, h = size.cy + 2;
    const int beyond = m_offset + m_tickLength;
    SPixelRect& b = out.box;
    if (IsHorizontal()) {
        b.left = along - w / 2;
        b.right = b.left + w;
        b.top = GetKind() == 0 ? m_bottom + beyond : m_top - beyond - h;
        b.bottom = b.top + h;
    } else {
        b.top = along - h / 2;
        b.bottom = b.top + h;
        b.left = GetKind() == 2 ? m_left - beyond - w : m_right + beyond;
        b.right = b.left + w;
    }
    return true;
}

// --- point labels ----------------------------------------------------------------

void LabelRange(const SPointLabels& labels, const CRSGraphAxisView* view, int slot, double& max, double& min,
                const IDeviceMetrics* device, const SDeviceFont& font)
{
    // Stretches the range so that labels beside points near an end still fit. Missing input, an
    // axis under 4 pixels or a logarithmic range that is not positive leaves min and max as they
    // came.
    if (!view || !labels.x || !labels.y || !labels.texts)
        return;
    const double length = view->GetPixelLength();
    if (length < 4)
        return;
    const bool linear = view->IsLinear();
    if (!linear && !(min > 0 && max > 0))
        return;
    const auto toAxis = [linear](double v) { return linear ? v : std::log10(v); };
    double lo = toAxis(std::min(min, max));
    double hi = toAxis(std::max(min, max));
    int w = 8;
    int h = 16;
    if (device) {
        const STextSize a = device->TextExtent(font, u"A");
        w = a.cx;
        h = a.cy;
    }
    // The gap between point and label, as the curve drawing leaves it.
    const int gap = std::max(1, w / 2);
    const int code = labels.position >= 0 && labels.position <= 8 ? labels.position : 8;
    // The code is a 3 by 3 grid read by column across and by row down: 5 is after the point
    // horizontally and centred vertically.
    const int side = slot == 0 ? code % 3 : code / 3; // 0 before the point, 1 centred, 2 after (in pixels)
    const bool rising = view->PixelsRiseWithValue();
    // The quarter limit also keeps the divisors below at three quarters of the length or more.
    const double most = length / 4;
    struct SNeed {
        double at;   // the point in axis space
        double up;   // pixels the label reaches towards larger values
        double down; // and towards smaller ones
    };
    std::vector<SNeed> needs;
    const std::size_t count = std::min({labels.x->size(), labels.y->size(), labels.texts->size()});
    for (std::size_t i = 0; i < count; ++i) {
        const double value = slot == 0 ? (*labels.x)[i] : (*labels.y)[i];
        if (!std::isfinite(value) || (!linear && value <= 0))
            continue;
        const double at = toAxis(value);
        // A point outside the given range does not stretch it.
        if (at < lo || at > hi)
            continue;
        if (device) {
            const STextSize s = device->TextExtent(font, (*labels.texts)[i]);
            w = s.cx;
            h = s.cy;
        }
        const int size = slot == 0 ? w : h;
        // The label's pixel extent relative to the point.
        int before = 0;
        int after = 0;
        if (side == 0)
            before = size + gap;
        else if (side == 1) {
            before = size / 2;
            after = size - size / 2;
        } else
            after = size + gap;
        const double up = std::min<double>(rising ? after : before, most);
        const double down = std::min<double>(rising ? before : after, most);
        if (up > 0 || down > 0)
            needs.push_back({at, up, down});
    }
    // A label reaching d pixels beyond its point towards the maximum fits
    // when (hi - at) / (hi - lo) * length >= d; both ends move together, so
    // the two conditions are met in turn until they settle (each label takes
    // at most a quarter of the length, so they settle quickly).
    for (int round = 0; round < 12 && !needs.empty(); ++round) {
        for (const SNeed& n : needs) {
            // The fitting condition solved for the end: with 400 pixels, a range of 0 to 10, a
            // point at 10 and a reach of 40, the maximum becomes 4000 / 360 = 11.11.
            if (n.up > 0)
                hi = std::max(hi, (n.at * length - lo * n.up) / (length - n.up));
            if (n.down > 0)
                lo = std::min(lo, (n.at * length - hi * n.down) / (length - n.down));
        }
    }
    const auto toPlain = [linear](double v) { return linear ? v : std::pow(10.0, v); };
    // Compared with the old ends, so rounding in the logarithm and back cannot narrow the range.
    min = std::min(min, toPlain(lo));
    max = std::max(max, toPlain(hi));
}
