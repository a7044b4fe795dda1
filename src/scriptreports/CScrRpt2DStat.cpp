/*
 * Relates a recorded y variable to time or to a second variable and reports fifteen statistics of
 * the point set. CollectPoints builds the points in two passes, ComputeStatistic reads single
 * numbers from them, and Evaluate brings these into the chosen units and checks them against the
 * limits. FillResultTable prints the outcome and CheckLimits condenses it into flags; each
 * collects the points anew. The statistic number n ties it all together: the switches for value,
 * unit factor, unit text and format must agree on what each n stands for.
 */
#include "scriptreports/CScrRpt2DStat.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {


// Formats one number; snprintf cuts the text at 127 characters.
CStr Printf1(const char* format, double value)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value);
    return scrvars::UserNumberText(buf);
}

// These 22 bytes are the part of the selection that has the same layout in every version. The x
// mode comes before them and is read by the caller; the units follow at a place that depends on
// the version.
void ReadRangeFields(std::istream& is, SScr2DSelection& s)
{
    s.xVariable = bin::Read<std::uint16_t>(is);
    s.yVariable = bin::Read<std::uint16_t>(is);
    s.xRangeOn = bin::Read<std::uint16_t>(is);
    s.xMin = bin::Read<double>(is);
    s.xMax = bin::Read<double>(is);
}

} // namespace

CScrRpt2DStat::CScrRpt2DStat(std::int32_t flavour) : CScrRptItem(flavour)
{
    CScrRpt2DStat::SetDefaults();
}

void CScrRpt2DStat::SetDefaults()
{
    ResetShowIf();
    m_selection = {};
    m_limits.SetDefaults();
    m_title = CStr(scrrpttext::kStat2DTitle);
}

std::uint32_t CScrRpt2DStat::GetSize() const
{
    // The 29 is the selection record: one version byte, six 16-bit fields and two doubles, 1 + 12
    // + 16. A change in WriteBody has to be matched here.
    return ShowIfSize() + 29 + m_title.GetStreamSize() + m_limits.TextsSize() + 631;
}

bool CScrRpt2DStat::WriteBody(std::ostream& os) const
{
    WriteShowIf(os);
    const SScr2DSelection& s = m_selection;
    // Version of the selection record itself, separate from the item's version byte.
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, s.xMode);
    bin::Write<std::uint16_t>(os, s.xVariable);
    bin::Write<std::uint16_t>(os, s.yVariable);
    bin::Write<std::uint16_t>(os, s.xRangeOn);
    bin::Write<double>(os, s.xMin);
    bin::Write<double>(os, s.xMax);
    bin::Write<std::uint16_t>(os, s.xUnit);
    bin::Write<std::uint16_t>(os, s.yUnit);
    const SScrStatLimits& l = m_limits;
    SScrStatLimits::WriteFlags(os, l.show);
    m_title.Write(os);
    l.WriteFailLimits(os);
    l.WriteWarnLimits(os);
    l.WriteDecimalsAndLabels(os);
    l.WriteMessages(os);
    return static_cast<bool>(os);
}

bool CScrRpt2DStat::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Fields that an older version lacks keep these defaults, so the reset must come before the
    // first read.
    SetDefaults();
    SScrStatLimits& l = m_limits;
    SScr2DSelection& s = m_selection;
    // From version 8 on the selection is a record with its own version byte and the units inside.
    // Version 8 has no show-if data, version 9 a single condition and version 10 the full record.
    if (v >= 8) {
        if (v >= 10)
            ReadShowIf(is);
        else if (v == 9)
            ReadSingleCondition(is);
        bin::Read<std::uint8_t>(is);  // the selection record's version
        s.xMode = bin::Read<std::uint16_t>(is);
        ReadRangeFields(is, s);
        s.xUnit = bin::Read<std::uint16_t>(is);
        s.yUnit = bin::Read<std::uint16_t>(is);
    } else if (v >= 6) {
        s.xMode = bin::Read<std::uint16_t>(is);
        ReadRangeFields(is, s);
    } else {
        // Versions 1 to 5: a flag that gives x mode 0 when set, else 2.
        s.xMode = bin::Read<std::uint16_t>(is) != 0 ? 0 : 2;
        ReadRangeFields(is, s);
    }
    // Version 1 holds 11 show flags and version 2 holds 14. A wrong count here would shift every
    // later read.
    SScrStatLimits::ReadFlags(is, l.show, v == 1 ? 11 : v == 2 ? 14 : kStatistics);
    if (v <= 6)
        m_title.ReadLegacy(is, kScrLegacyText);
    else
        m_title.Read(is);
    if (v >= 4)
        l.ReadFailLimits(is);
    // Versions up to 4 end here, so units, warning limits, decimals, labels and messages stay at
    // their defaults.
    if (v <= 4)
        return static_cast<bool>(is);
    // Versions 5 to 7 keep the units here, between the two limit blocks; later ones have already
    // read them with the selection.
    if (v <= 7) {
        s.xUnit = bin::Read<std::uint16_t>(is);
        s.yUnit = bin::Read<std::uint16_t>(is);
    }
    l.ReadWarnLimits(is);
    if (v <= 6) {
        SScrStatLimits::ReadNarrowTexts(is, l.decimals, kScrLegacyDecimals);
        SScrStatLimits::ReadNarrowTexts(is, l.label, kScrLegacyLabel);
    } else {
        l.ReadDecimalsAndLabels(is);
    }
    l.ReadMessages(is);
    return static_cast<bool>(is);
}

bool CScrRpt2DStat::CollectPoints(const ScrVariableList& variables, const CScrTableRecords& records,
                                  SScr2DPoints& p) const
{
    const std::uint32_t count = records.GetRecordCount();
    const std::size_t kx = FindTableVariable(m_selection.xVariable, variables);
    const std::size_t ky = FindTableVariable(m_selection.yVariable, variables);
    // The x variable has to be recorded only in mode 2, where x is a variable; y is needed in
    // every mode. False means that no points could be formed, while true with a count of 0 means
    // that the x range left none.
    if (count == 0 || (m_selection.xMode == 2 && kx >= variables.size()) || ky >= variables.size())
        return false;
    // Taken from the table's first record even if the x range excludes it. With a first record at
    // 120000 ms, one at 300000 ms has x = 5 minutes in mode 0 and x = 3 in mode 1.
    const double t0 = records.GetTime(0);
    const auto xOf = [&](std::uint32_t i) {
        const double t = records.GetTime(i);
        switch (m_selection.xMode) {
        case 0: return t / 60000.0;
        case 1: return (t - t0) / 60000.0;
        default: return static_cast<double>(records.GetValue(i, kx));
        }
    };
    // Both bounds belong to the range and are compared with the unscaled x. A NaN x fails both
    // comparisons, so the point stays in and shows up in the mean that ComputeStatistic tests.
    const auto outside = [&](double x) {
        return m_selection.xRangeOn && (x < m_selection.xMin || x > m_selection.xMax);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const double x = xOf(i);
        if (outside(x))
            continue;
        const double y = records.GetValue(i, ky);
        p.main.Add(x, y);
        p.x.Add(x);
        p.y.Add(y);
    }
    // The extremes used below need at least one point.
    if (p.Count() == 0)
        return true;
    // The band from 10 % to 90 % of the y range, on a second pass.
    p.lo = p.y.GetMin() + 0.1 * (p.y.GetMax() - p.y.GetMin());
    // For y from 10 to 60 the band runs from 15 to 55. It depends on the final extremes, which is
    // why the records are read a second time.
    p.hi = p.y.GetMin() + 0.9 * (p.y.GetMax() - p.y.GetMin());
    // Slope and intercept are taken from the complete first pass, so each point is measured
    // against the final line. Below two points there is no line and maxRelative is left alone.
    const bool fitted = p.Count() >= 2;
    const double slope = p.main.GetSlope();
    const double intercept = p.main.GetIntercept();
    // This pass must apply the same x and range test as the first, or the band and the deviations
    // would describe other points than the fit.
    for (std::uint32_t i = 0; i < count; ++i) {
        const double x = xOf(i);
        if (outside(x))
            continue;
        const double y = records.GetValue(i, ky);
        if (p.lo <= y && y <= p.hi)
            p.band.Add(x, y);
        if (fitted) {
            // The deviation is relative to the fitted value: y = 48 against a fit of 50 gives
            // 0.04. Points whose fit is zero or negative are left out, as the quotient would have
            // no meaning there.
            const double fit = intercept + slope * x;
            if (fit > 0.0)
                p.maxRelative = std::max(p.maxRelative, std::fabs(y - fit) / fit);
        }
        p.maxAbsolute = std::max(p.maxAbsolute, std::fabs(x - y));
    }
    return true;
}

bool CScrRpt2DStat::NeedsTwoPoints(std::size_t n)
{
    // Statistics 12 and 13 are not listed although they need two points as well: theirs must lie
    // in the band, and the callers test that count separately.
    return n <= 3 || n == 6 || n == 11;
}

bool CScrRpt2DStat::ComputeStatistic(std::size_t n, const SScr2DPoints& p, double& value, bool& needsTwo)
{
    // Only reports the need; the value is filled in regardless. Callers have to compare needsTwo
    // with the point count before they use it.
    needsTwo = NeedsTwoPoints(n);
    const double c = p.main.GetWeightSum();
    // A point that held no number drops out of the extremes, the band and
    // the deviations without a trace; only the sums carry it. Then no
    // statistic stands for what was measured, and none may pass a limit.
    if (n < kStatistics && (!std::isfinite(p.x.GetMean()) || !std::isfinite(p.y.GetMean()))) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    switch (n) {
    case 0: value = p.main.GetSlope(); break;
    case 1: value = p.main.GetIntercept(); break;
    case 2: value = p.main.GetXOnYIntercept(); break;
    case 3: value = p.main.GetCorrelation(); break;
    case 4: value = p.x.GetStdDev(); break;
    case 5: value = p.y.GetStdDev(); break;
    case 6: value = c > 0.0 ? p.main.GetCovariance() : 0.0; break;
    case 7: value = p.x.GetMin(); break;
    case 8: value = p.x.GetMax(); break;
    case 9: value = p.y.GetMin(); break;
    case 10: value = p.y.GetMax(); break;
    case 11: value = p.maxRelative; break;
    case 12: value = p.band.GetSlope(); break;
    case 13: {
        // The x distance the band's line takes to cross the band: from 15 to 55 at a slope of 8 it
        // is 40 / 8 = 5. A falling line gives a negative distance, a flat one 0.
        const double slope = p.band.GetSlope();
        value = slope == 0.0 ? 0.0 : (p.hi - p.lo) / slope;
        break;
    }
    case 14: value = p.maxAbsolute; break;
    default: value = 0.0; return false;
    }
    return true;
}

double CScrRpt2DStat::UnitFactor(std::size_t n) const
{
    const double fy = scrvars::GetUnitFactor(m_flavour, m_selection.yVariable, m_selection.yUnit);
    // Time on the x axis is already in minutes and has no selectable unit, hence the factor 1.
    const double fx = XIsTime() ? 1.0 : scrvars::GetUnitFactor(m_flavour, m_selection.xVariable, m_selection.xUnit);
    switch (n) {
    case 0:
    // A slope is y per x, so a y factor of 1000 and an x factor of 10 multiply it by 100. A zero x
    // factor is left out of the quotient.
    case 12: return fx != 0.0 ? fy / fx : fy;
    case 1:
    case 5:
    case 9:
    case 10:
    case 14: return fy;
    case 2:
    case 4:
    case 7:
    case 8:
    case 13: return fx;
    // The covariance is in x units times y units.
    case 6: return fx * fy;
    // Correlation and relative deviation are pure numbers and stay unscaled.
    default: return 1.0;
    }
}

CStr CScrRpt2DStat::XUnit() const
{
    return XIsTime() ? CStr(scrrpttext::kMinutes)
                     : scrvars::GetUnitText(m_flavour, m_selection.xVariable, m_selection.xUnit);
}

CStr CScrRpt2DStat::YUnit() const
{
    return scrvars::GetUnitText(m_flavour, m_selection.yVariable, m_selection.yUnit);
}

CStr CScrRpt2DStat::GetUnitText(std::size_t n) const
{
    // The grouping follows UnitFactor; if a statistic moves in one switch only, its number and its
    // printed unit no longer belong together.
    switch (n) {
    case 0:
    case 12: return FormatFromText(u"%s / %s") % YUnit() % XUnit();
    case 6: return FormatFromText(u"%s %s") % XUnit() % YUnit();
    case 14: return FormatFromText(u"%s - %s") % XUnit() % YUnit();
    case 3:
    case 11: return {};
    case 2:
    case 4:
    case 7:
    case 8:
    case 13: return XUnit();
    default: return YUnit();
    }
}

CStr CScrRpt2DStat::FormatValue(std::size_t n, double value) const
{
    // The value is expected in the chosen unit. A decimals setting overrides all the forms below,
    // and a negative d means that they apply.
    const int d = ScrDecimalsOf(m_limits.decimals[n]);
    if (d >= 0)
        return ScrFormatWithDecimals(d, value);
    switch (n) {
    case 0:
    case 6:
    case 12: return Printf1("%g", value);
    case 3:
    case 11: return Printf1("%.6f", value);
    case 2:
    case 4:
    case 7:
    case 8:
    case 13:
        return XIsTime() ? Printf1("%.4f", value) : scrvars::FormatValue(m_flavour, m_selection.xVariable, value);
    default: return scrvars::FormatValue(m_flavour, m_selection.yVariable, value);
    }
}

CStr CScrRpt2DStat::GetRowLabel(std::size_t n) const
{
    // Default label ids are consecutive and in the order of the statistic numbers.
    return m_limits.label[n].IsEmpty() ? CStr(scrrpttext::kStat2DLabelFirst + static_cast<int>(n)) : m_limits.label[n];
}

CStr CScrRpt2DStat::GetXLabel() const
{
    switch (m_selection.xMode) {
    case 0: return CStr(scrrpttext::kRecordTime);
    case 1: return CStr(scrrpttext::kTimeFromFirst);
    default: return scrvars::GetName(m_flavour, m_selection.xVariable);
    }
}

SScrStatResult CScrRpt2DStat::Evaluate(std::size_t n, double value) const
{
    const double scaled = value * UnitFactor(n);
    // A statistic that takes no limits still needs its value and unit for the table, so the result
    // is built here without a comparison.
    if (!HasLimits(n)) {
        SScrStatResult r;
        r.first = FormatValue(n, scaled);
        r.second = GetUnitText(n);
        r.code = 3;
        return r;
    }
    return ScrEvaluateStatistic(m_limits, n, scaled, [&](double x) { return FormatValue(n, x); }, GetUnitText(n));
}

void CScrRpt2DStat::FillResultTable(CReportOptionsTable& table, const ScrVariableList& variables,
                                    const CScrTableRecords& records) const
{
    SScr2DPoints p;
    // The return value is not needed: on failure p stays empty, and the count test further down
    // prints the message.
    CollectPoints(variables, records, p);
    const SScr2DSelection& s = m_selection;
    table.ClearColumns();
    if (s.xMode == 2 && FindTableVariable(s.xVariable, variables) >= variables.size())
        table.AddRow(CStr(u" "), CStr(scrrpttext::kVariableNotRecorded));
    table.AddRow(CStr(FormatFromText(u"%s %s") % scrvars::GetName(m_flavour, s.yVariable) % CStr(scrrpttext::kVersus)),
                 GetXLabel());
    if (s.xRangeOn) {
        if (XIsTime()) {
            // In the time modes the bounds are minutes, the unit of x itself.
            const CStr lo = Printf1("%.4f", s.xMin);
            const CStr hi = Printf1("%.4f", s.xMax);
            table.AddRow(CStr(u" "), CStr(FormatFromResource(s.xMode == 0 ? scrrpttext::kXRangeRecordTime
                                                                           : scrrpttext::kXRangeFromFirst) %
                                          lo % hi));
        } else {
            table.AddRow(CStr(u" "), CStr(FormatFromResource(scrrpttext::kXRangeFrom) %
                                          scrvars::FormatValue(m_flavour, s.xVariable, s.xMin)));
            // The range is kept in the variable's own unit, whatever unit
            // its table offers first.
            const int own = scrvars::GetOwnUnitTextId(m_flavour, s.xVariable);
            table.AddRow(CStr(u" "),
                         CStr(FormatFromResource(scrrpttext::kXRangeTo) %
                              scrvars::FormatValue(m_flavour, s.xVariable, s.xMax) % (own != 0 ? CStr(own) : CStr())));
        }
    }
    if (FindTableVariable(s.yVariable, variables) >= variables.size())
        table.AddRow(CStr(u" "), CStr(scrrpttext::kVariableNotRecorded));
    // Covers unrecorded variables, an empty table and a range that excludes every record. The
    // heading rows above stay in place.
    if (p.Count() == 0) {
        table.AddRow(CStr(u" "), CStr(scrrpttext::kNeedsTwoPoints));
        return;
    }
    for (std::size_t n = 0; n < kStatistics; ++n) {
        if (!m_limits.show[n])
            continue;
        const CStr label = FormatFromText(u"%s:") % GetRowLabel(n);
        double value = 0.0;
        bool needsTwo = false;
        ComputeStatistic(n, p, value, needsTwo);
        // The band bounds are y values, so they borrow the factor and format of statistic 9, the y
        // minimum, to appear in the chosen y unit.
        if ((n == 12 || n == 13) && p.band.GetPointCount() < 2) {
            table.AddRow(label, CStr(FormatFromResource(scrrpttext::kBandTooSmall) %
                                     FormatValue(9, p.lo * UnitFactor(9)) % FormatValue(9, p.hi * UnitFactor(9))));
        } else if (needsTwo && p.Count() < 2) {
            table.AddRow(label, CStr(scrrpttext::kNeedsTwoPoints));
        } else {
            const SScrStatResult r = Evaluate(n, value);
            table.AddRow(label, CStr(FormatFromText(u"%s %s") % r.first % r.second));
        }
    }
}

CReportDataItemBase* CScrRpt2DStat::Generate(CReportTypeData& report, CReportModel& model,
                                             CReportDataItemBase* previous, const ScrVariableList& variables,
                                             const CScrTableRecords& records, const std::shared_ptr<CSampleLogBase>&)
{
    CReportOptionsTable table(&report, m_title, 75, 775, model);
    table.SetLabelShare(0.33);
    PlaceScrItemBelow(table.GetTable(), previous);
    FillResultTable(table, variables, records);
    return table.GetTable();
}

SStyledText CScrRpt2DStat::CheckLimits(const ScrVariableList& variables, const CScrTableRecords& records) const
{
    SStyledText verdict;
    bool tested = false;
    // A switched-on limit counts only for a statistic that can carry one. If none does, the
    // verdict goes back empty, even when a variable is missing.
    for (std::size_t n = 0; n < kStatistics; ++n)
        tested = tested || (HasLimits(n) && m_limits.UnderTest(n));
    if (!tested)
        return verdict;
    verdict.text = m_title;
    SScr2DPoints p;
    if (!CollectPoints(variables, records, p) || p.Count() == 0) {
        verdict.flags[3] = 1;
        return verdict;
    }
    // Every shown statistic is computed: one that the points cannot give
    // leaves the item not fully evaluated, even where it carries no limit
    // (the printed table shows it as not available).
    for (std::size_t n = 0; n < kStatistics; ++n) {
        if (!m_limits.show[n])
            continue;
        double value = 0.0;
        bool needsTwo = false;
        ComputeStatistic(n, p, value, needsTwo);
        // The same test decides in FillResultTable between a message and a number; the two must
        // change together, or table and verdict would disagree.
        if (((n == 12 || n == 13) && p.band.GetPointCount() < 2) || (needsTwo && p.Count() < 2)) {
            verdict.flags[3] = 1;
            continue;
        }
        if (!HasLimits(n) || !m_limits.UnderTest(n))
            continue;
        // Codes 0 to 2 are flag positions. Flags add up over the statistics, so a result outside a
        // limit is not erased by a later one that passes.
        const int code = Evaluate(n, value).code;
        if (code >= 0 && code <= 2)
            verdict.flags[static_cast<std::size_t>(code)] = 1;
        else if (code == kScrStatNotEvaluated)
            verdict.flags[3] = 1;
    }
    return verdict;
}
