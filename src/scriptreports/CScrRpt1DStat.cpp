/*
 * Reduces one recorded variable to seven statistics and turns them into result rows or a limit
 * verdict. FillResultTable and CheckLimits take the same path: find the variable's position, run
 * AccumulateTable once over the records, let ComputeStatistic pick each number, then let Evaluate
 * scale, format and compare it. Both deal with an empty table before that path starts. No result
 * is kept between calls; the state is the settings alone, which WriteBody stores in the newest
 * layout and ReadBody also accepts in the older ones.
 */
#include "scriptreports/CScrRpt1DStat.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportModel.h"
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


void ReadSelection(std::istream& is, SScr1DSelection& s)
{
    // The selection is a data container of its own (version 1).
    bin::Read<std::uint8_t>(is);
    s.variable = bin::Read<std::uint16_t>(is);
    s.windowMinutes = bin::Read<std::uint16_t>(is);
    s.unit = bin::Read<std::uint16_t>(is);
}

void WriteSelection(std::ostream& os, const SScr1DSelection& s)
{
    // ReadSelection reads this version byte and drops it. With the three 16-bit fields the record
    // takes 7 bytes, the 7 that GetSize adds.
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, s.variable);
    bin::Write<std::uint16_t>(os, s.windowMinutes);
    bin::Write<std::uint16_t>(os, s.unit);
}

// Both numbers are always passed. A format with one conversion ignores the second, as the
// duration's does. snprintf cuts the text at 127 characters.
CStr Printf(const char* format, double a, double b)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b);
    return scrvars::UserNumberText(buf);
}

} // namespace

CScrRpt1DStat::CScrRpt1DStat(std::int32_t flavour) : CScrRptItem(flavour)
{
    // The qualified name states which override runs: during construction a virtual call cannot
    // reach a derived class.
    CScrRpt1DStat::SetDefaults();
}

void CScrRpt1DStat::SetDefaults()
{
    ResetShowIf();
    m_selection = {};
    m_limits.SetDefaults();
    m_title = CStr(scrrpttext::kStat1DTitle);
}

std::uint32_t CScrRpt1DStat::GetSize() const
{
    // This must stay equal to what WriteBody emits, so a field added there needs its bytes here.
    // The 7 is the selection record.
    return ShowIfSize() + 7 + m_title.GetStreamSize() + m_limits.TextsSize() + 295;
}

bool CScrRpt1DStat::WriteBody(std::ostream& os) const
{
    // The order of these writes is the file format; the branch for version 6 and later in ReadBody
    // repeats it step by step. A change of order needs a new version number and a branch for the
    // old one.
    WriteShowIf(os);
    WriteSelection(os, m_selection);
    SScrStatLimits::WriteFlags(os, m_limits.show);
    m_title.Write(os);
    m_limits.WriteFailLimits(os);
    m_limits.WriteWarnLimits(os);
    m_limits.WriteDecimalsAndLabels(os);
    m_limits.WriteMessages(os);
    return static_cast<bool>(os);
}

bool CScrRpt1DStat::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Defaults come first because older versions lack some fields, and a field that is not read
    // must not keep a value from before the load.
    SetDefaults();
    SScrStatLimits& l = m_limits;
    if (v >= 6) {
        if (v >= 8)
            ReadShowIf(is);
        else if (v == 7)
            ReadSingleCondition(is);
        ReadSelection(is, m_selection);
        SScrStatLimits::ReadFlags(is, l.show, kStatistics);
        m_title.Read(is);
        l.ReadFailLimits(is);
        l.ReadWarnLimits(is);
        l.ReadDecimalsAndLabels(is);
        l.ReadMessages(is);
        return static_cast<bool>(is);
    }
    // Version 5 has the same settings in another order: the window follows the title and the unit
    // splits the two limit blocks, so each read has to stay in its place.
    if (v == 5) {
        m_selection.variable = bin::Read<std::uint16_t>(is);
        SScrStatLimits::ReadFlags(is, l.show, kStatistics);
        m_title.Read(is);
        m_selection.windowMinutes = bin::Read<std::uint16_t>(is);
        l.ReadFailLimits(is);
        m_selection.unit = bin::Read<std::uint16_t>(is);
        l.ReadWarnLimits(is);
        l.ReadDecimalsAndLabels(is);
        l.ReadMessages(is);
        return static_cast<bool>(is);
    }
    // Versions 1 to 4: narrow texts; version 1 holds five show flags and
    // no window length.
    m_selection.variable = bin::Read<std::uint16_t>(is);
    SScrStatLimits::ReadFlags(is, l.show, v == 1 ? 5 : kStatistics);
    m_title.ReadLegacy(is, kScrLegacyText);
    if (v >= 2)
        m_selection.windowMinutes = bin::Read<std::uint16_t>(is);
    // Each block was added by a later version, so the tests add up: version 3 reads window and
    // failure limits, version 4 also everything below.
    if (v >= 3)
        l.ReadFailLimits(is);
    if (v >= 4) {
        m_selection.unit = bin::Read<std::uint16_t>(is);
        l.ReadWarnLimits(is);
        SScrStatLimits::ReadNarrowTexts(is, l.decimals, kScrLegacyDecimals);
        SScrStatLimits::ReadNarrowTexts(is, l.label, kScrLegacyLabel);
        l.ReadMessages(is);
    }
    return static_cast<bool>(is);
}

double CScrRpt1DStat::AccumulateTable(CRunningStats& stats, const CScrTableRecords& records, std::size_t k,
                                      std::uint16_t windowMinutes)
{
    const std::uint32_t count = records.GetRecordCount();
    if (count == 0)
        return 0.0;
    // Record times are in milliseconds, 60000 to the minute. With 0 minutes no record fits into an
    // open window, so each starts its own and the range stays 0.
    const std::uint64_t window = static_cast<std::uint64_t>(windowMinutes) * 60000u;
    std::uint32_t tw = records.GetTime(0);
    double lo = records.GetValue(0, k);
    double hi = lo;
    double range = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double v = records.GetValue(i, k);
        const std::uint32_t t = records.GetTime(i);
        stats.Add(v);
        // Times only grow within a run; an earlier time starts a window.
        if (t >= tw && static_cast<std::uint64_t>(t - tw) < window) {
            // With the arguments in this order a NaN value leaves lo and hi unchanged;
            // ComputeStatistic detects such a record by the mean instead.
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        } else {
            // The record that falls outside closes the old window and is the first of the next.
            // With a 1-minute window, records at 0, 30000 and 60000 ms with values 1, 4 and 2
            // close a range of 3 at the third, as 60000 is not less than 60000.
            range = std::max(range, hi - lo);
            lo = hi = v;
            tw = t;
        }
    }
    // The loop closes a window only when a later record falls outside it, so the last one is still
    // open and is counted here.
    return std::max(range, hi - lo);
}

bool CScrRpt1DStat::ComputeStatistic(std::size_t n, const CRunningStats& stats, const CScrTableRecords& records,
                                     double range, double& value)
{
    // A record that held no number hides in the spread, the extremes and the
    // range, which ignore it; the mean alone carries it. Every statistic of
    // the values is then not a number, so none of them can pass a limit.
    if (n != kDuration && n < kStatistics && !std::isfinite(stats.GetMean())) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    switch (n) {
    case kMean: value = stats.GetMean(); return true;
    case kStdDev: value = stats.GetStdDev(); return true;
    // A fraction, not a percentage: mean 50 and deviation 2 give 0.04. A mean of zero or below
    // gives 0 instead of a division.
    case kCV: value = stats.GetMean() > 0.0 ? stats.GetStdDev() / stats.GetMean() : 0.0; return true;
    case kMin: value = stats.GetMin(); return true;
    case kMax: value = stats.GetMax(); return true;
    case kDuration: {
        // Whole minutes, rounded from 31 s on, in integer arithmetic.
        const std::uint32_t count = records.GetRecordCount();
        const std::uint64_t first = records.GetTime(0);
        const std::uint64_t last = count ? records.GetTime(count - 1) : first;
        const std::uint64_t span = last >= first ? last - first : 0;
        // A span of 31 s gives 60000 / 60000 = 1 minute, while 30.999 s gives 59999 / 60000 = 0;
        // 90 s is still 1 and 91 s is 2.
        value = static_cast<double>((span + 29000u) / 60000u);
        return true;
    }
    case kWindowRange: value = range; return true;
    default: value = 0.0; return false;
    }
}

double CScrRpt1DStat::ScaleValue(double value) const
{
    return value * scrvars::GetUnitFactor(m_flavour, m_selection.variable, m_selection.unit);
}

CStr CScrRpt1DStat::FormatValue(std::size_t n, double value) const
{
    // The value must already be scaled, as Evaluate passes it. A decimals setting wins for every
    // statistic; a negative d selects the default forms below, where 0.04 as coefficient of
    // variation prints as 0.040000 (4.0000%).
    const int d = ScrDecimalsOf(m_limits.decimals[n]);
    if (d >= 0)
        return ScrFormatWithDecimals(d, value);
    if (n == kCV)
        return Printf("%.6f (%.4f%%)", value, value * 100.0);
    if (n == kDuration)
        return Printf("%.0f", value, 0.0);
    return scrvars::FormatValue(m_flavour, m_selection.variable, value);
}

CStr CScrRpt1DStat::GetUnitText(std::size_t n) const
{
    if (n == kCV)
        return {};
    if (n == kDuration)
        return CStr(scrrpttext::kMinutes);
    return scrvars::GetUnitText(m_flavour, m_selection.variable, m_selection.unit);
}

CStr CScrRpt1DStat::GetRowLabel(std::size_t n) const
{
    if (!m_limits.label[n].IsEmpty())
        return m_limits.label[n];
    if (n == kWindowRange)
        return FormatFromResource(scrrpttext::kStat1DWindowRange) % static_cast<int>(m_selection.windowMinutes);
    // The default label ids follow each other in the order of EStatistic, so a new statistic must
    // take the same position in both.
    return CStr(scrrpttext::kStat1DLabelFirst + static_cast<int>(n));
}

SScrStatResult CScrRpt1DStat::Evaluate(std::size_t n, double value) const
{
    // Limits are held in the chosen unit, so scaling has to come before the comparison. The
    // formatter is handed over so that numbers printed for this statistic share one form.
    const double scaled = n == kCV || n == kDuration ? value : ScaleValue(value);
    return ScrEvaluateStatistic(m_limits, n, scaled, [&](double x) { return FormatValue(n, x); }, GetUnitText(n));
}

void CScrRpt1DStat::FillResultTable(CReportOptionsTable& table, const ScrVariableList& variables,
                                    const CScrTableRecords& records) const
{
    // A position at or past the end of the list means that the table does not record the variable.
    const std::size_t k = FindTableVariable(m_selection.variable, variables);
    const bool found = k < variables.size();
    std::vector<std::pair<CStr, SScrStatResult>> rows;
    if (found && records.GetRecordCount() > 0) {
        CRunningStats stats;
        const double range = AccumulateTable(stats, records, k, m_selection.windowMinutes);
        for (std::size_t n = 0; n < kStatistics; ++n) {
            double value = 0.0;
            if (m_limits.show[n] && ComputeStatistic(n, stats, records, range, value))
                rows.emplace_back(GetRowLabel(n), Evaluate(n, value));
        }
    }
    // The table may hold rows from an earlier call. With no records only the name row is added.
    table.ClearColumns();
    table.AddRow(CStr(u" "), found ? scrvars::GetName(m_flavour, m_selection.variable)
                                   : CStr(scrrpttext::kVariableNotRecorded));
    for (const auto& [label, result] : rows)
        table.AddRow(CStr(FormatFromText(u"%s:") % label),
                     CStr(FormatFromText(u"%s %s") % result.first % result.second));
}

CReportDataItemBase* CScrRpt1DStat::Generate(CReportTypeData& report, CReportModel& model,
                                             CReportDataItemBase* previous, const ScrVariableList& variables,
                                             const CScrTableRecords& records, const std::shared_ptr<CSampleLogBase>&)
{
    CReportOptionsTable table(&report, m_title, 75, 775, model);
    table.SetLabelShare(0.33);
    PlaceScrItemBelow(table.GetTable(), previous);
    FillResultTable(table, variables, records);
    return table.GetTable();
}

SStyledText CScrRpt1DStat::CheckLimits(const ScrVariableList& variables, const CScrTableRecords& records) const
{
    SStyledText verdict;
    const std::size_t k = FindTableVariable(m_selection.variable, variables);
    // This test comes before the one for active limits, so a missing variable is reported as not
    // evaluated even when no limit is switched on.
    if (k >= variables.size()) {
        verdict.text = m_title;
        verdict.flags[3] = 1;
        return verdict;
    }
    bool tested = false;
    for (std::size_t n = 0; n < kStatistics; ++n)
        tested = tested || m_limits.UnderTest(n);
    // Without an active limit the verdict goes back empty, with neither title nor flags.
    if (!tested)
        return verdict;
    verdict.text = m_title;
    if (records.GetRecordCount() == 0) {
        verdict.flags[3] = 1;
        return verdict;
    }
    CRunningStats stats;
    const double range = AccumulateTable(stats, records, k, m_selection.windowMinutes);
    for (std::size_t n = 0; n < kStatistics; ++n) {
        if (!m_limits.UnderTest(n))
            continue;
        double value = 0.0;
        if (!ComputeStatistic(n, stats, records, range, value)) {
            verdict.flags[3] = 1;
            continue;
        }
        // Codes 0 to 2 serve directly as flag positions and position 3 collects what could not be
        // evaluated. Flags are only ever set, so one verdict can carry several outcomes at once.
        const int code = Evaluate(n, value).code;
        if (code >= 0 && code <= 2)
            verdict.flags[static_cast<std::size_t>(code)] = 1;
        else if (code == kScrStatNotEvaluated)
            verdict.flags[3] = 1;
    }
    return verdict;
}
