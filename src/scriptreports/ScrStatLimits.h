#pragma once
// What the one- and two-variable statistics items share: per statistic a
// show flag, a label, a decimals setting and four limits (lower and upper
// failure, lower and upper warning), each with its switch and message;
// the verdict of one value against them and its printed form.

#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <vector>

struct SScrStatLimits {
    explicit SScrStatLimits(std::size_t n = 0) { Resize(n); }
    void Resize(std::size_t n);
    std::size_t Count() const { return show.size(); }
    void SetDefaults() { Resize(Count()); }

    std::vector<std::uint16_t> show, lowerFailOn, upperFailOn, lowerWarnOn, upperWarnOn;
    std::vector<double> lowerFail, upperFail, lowerWarn, upperWarn;
    std::vector<CStr> lowerFailMsg, upperFailMsg, lowerWarnMsg, upperWarnMsg;
    std::vector<CStr> label, decimals;

    bool AnyLimit(std::size_t n) const
    {
        return lowerFailOn[n] || upperFailOn[n] || lowerWarnOn[n] || upperWarnOn[n];
    }
    bool UnderTest(std::size_t n) const { return show[n] && AnyLimit(n); }

    static void WriteFlags(std::ostream& os, const std::vector<std::uint16_t>& v);
    static void ReadFlags(std::istream& is, std::vector<std::uint16_t>& v, std::size_t stored);
    static void WriteDoubles(std::ostream& os, const std::vector<double>& v);
    static void ReadDoubles(std::istream& is, std::vector<double>& v);
    static void WriteTexts(std::ostream& os, const std::vector<CStr>& v);
    static void ReadTexts(std::istream& is, std::vector<CStr>& v);
    static void ReadNarrowTexts(std::istream& is, std::vector<CStr>& v, int width);

    // The parts of a statistics item's stored form that follow its title,
    // in their stored order (older versions put other fields between
    // them): the fail switches and values; the warning switches and values;
    // the decimals and label of each statistic in turn; the fail and
    // warning messages. Each reads one entry per statistic.
    void WriteFailLimits(std::ostream& os) const;
    void ReadFailLimits(std::istream& is);
    void WriteWarnLimits(std::ostream& os) const;
    void ReadWarnLimits(std::istream& is);
    void WriteDecimalsAndLabels(std::ostream& os) const;
    void ReadDecimalsAndLabels(std::istream& is);
    void WriteMessages(std::ostream& os) const;
    void ReadMessages(std::istream& is);
    std::uint32_t TextsSize() const;
};

// Verdict codes: 0 passed, 1 failed, 2 warning, 3 no limit on.
struct SScrStatResult {
    CStr first;    // the value text when no limit is on, else empty
    CStr second;   // the unit text, or the verdict with value and limits
    int code = 3;
};

// The code of a statistic under test whose value is not a number (a record
// held no reading): it can neither pass nor fail.
constexpr int kScrStatNotEvaluated = 4;

// The decimals text as a number of decimals 0 to 9; -1 for anything else
// (including an empty text), which means the default format.
int ScrDecimalsOf(const CStr& decimals);
// A value with d decimals ("%.<d>f"); empty for d outside 0 to 9.
CStr ScrFormatWithDecimals(int d, double value);

// The result of statistic n with its scaled value: format formats a value
// (scaled or not) the way the statistic prints it.
SScrStatResult ScrEvaluateStatistic(const SScrStatLimits& limits, std::size_t n, double scaled,
                                    const std::function<CStr(double)>& format, const CStr& unit);
