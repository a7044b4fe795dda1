/*
 * Keeps the limits of a statistics item as parallel vectors indexed by statistic, stores and
 * reloads them, and judges one value against them. Resize gives every vector the same length, and
 * the read methods fill the entries in place without changing it, so the object must be sized
 * before anything is read. The vectors are written without a count, so each read method has to
 * mirror its write method in order and type. ScrEvaluateStatistic then turns one statistic's
 * switches, limits and messages into a text and a verdict code.
 */
#include "scriptreports/ScrStatLimits.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <cmath>
#include <cstdio>

// Clears as well as sizes: assign overwrites the existing entries, which is how SetDefaults resets
// everything by passing the current count. A vector added to the struct has to join one of these
// lists, or indexing it by statistic would run past its end.
void SScrStatLimits::Resize(std::size_t n)
{
    for (auto* v : {&show, &lowerFailOn, &upperFailOn, &lowerWarnOn, &upperWarnOn})
        v->assign(n, 0);
    for (auto* v : {&lowerFail, &upperFail, &lowerWarn, &upperWarn})
        v->assign(n, 0.0);
    for (auto* v : {&lowerFailMsg, &upperFailMsg, &lowerWarnMsg, &upperWarnMsg, &label, &decimals})
        v->assign(n, CStr());
}

void SScrStatLimits::WriteFlags(std::ostream& os, const std::vector<std::uint16_t>& v)
{
    for (const std::uint16_t f : v)
        bin::Write<std::uint16_t>(os, f);
}

// The number of flags in the stream is given apart from the vector's size. Surplus flags are read
// and dropped so that the next field starts at the right byte: with 9 stored and 7 entries, all
// nine are consumed and the last two discarded. With fewer stored than entries, the remaining
// entries keep their values.
void SScrStatLimits::ReadFlags(std::istream& is, std::vector<std::uint16_t>& v, std::size_t stored)
{
    for (std::size_t i = 0; i < stored; ++i) {
        const auto f = bin::Read<std::uint16_t>(is);
        if (i < v.size())
            v[i] = f;
    }
}

void SScrStatLimits::WriteDoubles(std::ostream& os, const std::vector<double>& v)
{
    for (const double d : v)
        bin::Write<double>(os, d);
}

void SScrStatLimits::ReadDoubles(std::istream& is, std::vector<double>& v)
{
    for (double& d : v)
        d = bin::Read<double>(is);
}

void SScrStatLimits::WriteTexts(std::ostream& os, const std::vector<CStr>& v)
{
    for (const CStr& t : v)
        t.Write(os);
}

void SScrStatLimits::ReadTexts(std::istream& is, std::vector<CStr>& v)
{
    for (CStr& t : v)
        t.Read(is);
}

void SScrStatLimits::ReadNarrowTexts(std::istream& is, std::vector<CStr>& v, int width)
{
    for (CStr& t : v)
        t.ReadLegacy(is, width);
}

void SScrStatLimits::WriteFailLimits(std::ostream& os) const
{
    WriteFlags(os, lowerFailOn);
    WriteFlags(os, upperFailOn);
    WriteDoubles(os, lowerFail);
    WriteDoubles(os, upperFail);
}

// Count() serves as the stored number here, so the object must have as many statistics as it had
// when WriteFailLimits ran.
void SScrStatLimits::ReadFailLimits(std::istream& is)
{
    ReadFlags(is, lowerFailOn, Count());
    ReadFlags(is, upperFailOn, Count());
    ReadDoubles(is, lowerFail);
    ReadDoubles(is, upperFail);
}

void SScrStatLimits::WriteWarnLimits(std::ostream& os) const
{
    WriteFlags(os, lowerWarnOn);
    WriteFlags(os, upperWarnOn);
    WriteDoubles(os, lowerWarn);
    WriteDoubles(os, upperWarn);
}

void SScrStatLimits::ReadWarnLimits(std::istream& is)
{
    ReadFlags(is, lowerWarnOn, Count());
    ReadFlags(is, upperWarnOn, Count());
    ReadDoubles(is, lowerWarn);
    ReadDoubles(is, upperWarn);
}

// Interleaved by statistic, unlike the parts written vector by vector: decimals 0, label 0,
// decimals 1, label 1 and so on.
void SScrStatLimits::WriteDecimalsAndLabels(std::ostream& os) const
{
    for (std::size_t n = 0; n < Count(); ++n) {
        decimals[n].Write(os);
        label[n].Write(os);
    }
}

void SScrStatLimits::ReadDecimalsAndLabels(std::istream& is)
{
    for (std::size_t n = 0; n < Count(); ++n) {
        decimals[n].Read(is);
        label[n].Read(is);
    }
}

void SScrStatLimits::WriteMessages(std::ostream& os) const
{
    for (const auto* v : {&lowerFailMsg, &upperFailMsg, &lowerWarnMsg, &upperWarnMsg})
        WriteTexts(os, *v);
}

void SScrStatLimits::ReadMessages(std::istream& is)
{
    for (auto* v : {&lowerFailMsg, &upperFailMsg, &lowerWarnMsg, &upperWarnMsg})
        ReadTexts(is, *v);
}

// Covers the six text vectors only; the flags and doubles are not included in the sum.
std::uint32_t SScrStatLimits::TextsSize() const
{
    std::uint32_t size = 0;
    for (const auto* v : {&lowerFailMsg, &upperFailMsg, &lowerWarnMsg, &upperWarnMsg, &label, &decimals})
        for (const CStr& t : *v)
            size += t.GetStreamSize();
    return size;
}

// Accepts exactly one ASCII digit: "3" gives 3, while an empty text, "10" and "-" give -1.
// ScrFormatWithDecimals answers that -1 with an empty text.
int ScrDecimalsOf(const CStr& decimals)
{
    if (decimals.GetLength() != 1)
        return -1;
    const char16_t c = decimals.GetWide()[0];
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

CStr ScrFormatWithDecimals(int d, double value)
{
    if (d < 0 || d > 9)
        return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, value);
    return scrvars::UserNumberText(buf);
}

namespace {

CStr OrDefault(const CStr& message, int text)
{
    return message.IsEmpty() ? CStr(text) : message;
}

// "lower to upper unit", "upper unit" or "lower unit" by which limits are on.
CStr LimitsText(bool lowerOn, bool upperOn, double lower, double upper, const CStr& unit, int both, int upperOnly,
                int lowerOnly, const std::function<CStr(double)>& format)
{
    // The lower limit goes in before the upper one and the unit last, so the resource texts have
    // to expect the values in this order.
    if (lowerOn && upperOn)
        return FormatFromResource(both) % format(lower) % format(upper) % unit;
    if (upperOn)
        return FormatFromResource(upperOnly) % format(upper) % unit;
    if (lowerOn)
        return FormatFromResource(lowerOnly) % format(lower) % unit;
    return {};
}

} // namespace

SScrStatResult ScrEvaluateStatistic(const SScrStatLimits& l, std::size_t n, double x,
                                    const std::function<CStr(double)>& format, const CStr& unit)
{
    SScrStatResult r;
    const CStr value = format(x);
    // With no switch on there is nothing to judge, so value and unit are returned apart; in every
    // other case first stays empty and second carries the whole text.
    if (!l.AnyLimit(n)) {
        r.first = value;
        r.second = unit;
        r.code = 3;
        return r;
    }
    CStr message;
    // First match wins; a value equal to a limit passes it. A value that is
    // not a number compares false with every limit and would pass them all.
    if (!std::isfinite(x)) {
        message = CStr(scrrpttext::kNotEvaluated);
        r.code = kScrStatNotEvaluated;
    } else if (l.upperFailOn[n] && x > l.upperFail[n]) {
        // Failures are tested before warnings, and upper before lower. With only an upper failure
        // limit of 10 and an upper warning limit of 8 on, 12 gives code 1, 9 gives code 2, and 8
        // itself passes with code 0.
        message = OrDefault(l.upperFailMsg[n], scrrpttext::kFailed);
        r.code = 1;
    } else if (l.lowerFailOn[n] && x < l.lowerFail[n]) {
        message = OrDefault(l.lowerFailMsg[n], scrrpttext::kFailed);
        r.code = 1;
    } else if (l.upperWarnOn[n] && x > l.upperWarn[n]) {
        message = OrDefault(l.upperWarnMsg[n], scrrpttext::kWarning);
        r.code = 2;
    } else if (l.lowerWarnOn[n] && x < l.lowerWarn[n]) {
        message = OrDefault(l.lowerWarnMsg[n], scrrpttext::kWarning);
        r.code = 2;
    } else {
        message = CStr(scrrpttext::kPassed);
        r.code = 0;
    }
    // The verdict line is followed by the failure limits and then the warning limits; a pair with
    // both switches off adds nothing. The limits go through the same format function as the value,
    // so they can be compared as printed.
    CStr text = FormatFromResource(scrrpttext::kVerdictLine) % message % value % unit;
    text += LimitsText(l.lowerFailOn[n], l.upperFailOn[n], l.lowerFail[n], l.upperFail[n], unit,
                       scrrpttext::kFailLimitsBoth, scrrpttext::kFailLimitUpper, scrrpttext::kFailLimitLower, format);
    text += LimitsText(l.lowerWarnOn[n], l.upperWarnOn[n], l.lowerWarn[n], l.upperWarn[n], unit,
                       scrrpttext::kWarnLimitsBoth, scrrpttext::kWarnLimitUpper, scrrpttext::kWarnLimitLower, format);
    r.second = text;
    return r;
}
