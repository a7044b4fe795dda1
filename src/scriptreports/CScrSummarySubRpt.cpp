/*
 * Evaluates one named formula on a run's recorded data, grades the value against up to four limits
 * and lays the outcome out as rows for a report table. ResultRows and CheckRun both build a fresh
 * formula context, evaluate through EvaluateScrFormula and pass a valid value to FormatResult,
 * which takes its grade from ClassifyValue. CheckFormula does the same evaluation without a run.
 * The item holds a reference to its variable list, so that list must outlive it and its copies.
 * WriteBody, ReadBody and GetSize share one record layout and have to change together.
 */
#include "scriptreports/CScrSummarySubRpt.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CSymExpressionContextScrFormula.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
CStr PrintLimit(double value)
{
    // The largest double prints as 309 digits, a point and six decimals, 317 characters with a
    // minus sign, so 400 bytes hold any finite value.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%lf", value);
    return scrvars::UserNumberText(buf);
}
} // namespace

CScrSummarySubRpt::CScrSummarySubRpt(std::int32_t flavour, const ScrSummaryVariables& variables)
    : CScrRptItem(flavour), m_variables(variables)
{
    CScrSummarySubRpt::SetDefaults();
}

CScrSummarySubRpt::CScrSummarySubRpt(const CScrSummarySubRpt& other)
    : CScrRptItem(other.m_flavour), copyCount(0), name(MakeCopyName(other.name, other.copyCount)),
      units(other.units), decimals(other.decimals), formula(other.formula), limitOn(other.limitOn),
      limitMessage(other.limitMessage), limitValue(other.limitValue), m_variables(other.m_variables)
{
    m_title = MakeCopyName(other.m_title, other.copyCount);
    m_showIf = other.m_showIf;
}

std::unique_ptr<CScrSummarySubRpt> CScrSummarySubRpt::Duplicate()
{
    // Raised before the copy is made, because the copy constructor builds name and title from it:
    // starting at 0, the first duplicate is named with 1 and the second with 2.
    ++copyCount;
    return std::make_unique<CScrSummarySubRpt>(*this);
}

void CScrSummarySubRpt::SetDefaults()
{
    ResetShowIf();
    copyCount = 0;
    m_title = CStr(u"Title");
    name = CStr(u"Sub Report");
    units.Empty();
    decimals = 9;
    formula.Empty();
    limitOn = {};
    for (CStr& m : limitMessage)
        m.Empty();
    limitValue = {};
}

std::uint32_t CScrSummarySubRpt::GetSize() const
{
    // The 47 is 2 bytes of decimals, 8 of switches, 32 of limits and 4 of copy count, 46 in all,
    // plus one byte that WriteBody does not write itself.
    std::uint32_t size = m_title.GetStreamSize() + name.GetStreamSize() + formula.GetStreamSize() +
                         units.GetStreamSize() + 47 + ShowIfSize();
    for (const CStr& m : limitMessage)
        size += m.GetStreamSize();
    return size;
}

bool CScrSummarySubRpt::WriteBody(std::ostream& os) const
{
    m_title.Write(os);
    name.Write(os);
    formula.Write(os);
    units.Write(os);
    bin::Write<std::uint16_t>(os, decimals);
    for (auto on : limitOn)
        bin::Write<std::uint16_t>(os, on);
    for (double v : limitValue)
        bin::Write<double>(os, v);
    for (const CStr& m : limitMessage)
        m.Write(os);
    bin::Write<std::int32_t>(os, copyCount);
    WriteShowIf(os);
    return static_cast<bool>(os);
}

bool CScrSummarySubRpt::ReadBody(std::istream& is)
{
    // The fields carry no tags, so the reads have to follow the order and widths of WriteBody
    // exactly; one skipped field would shift all that come after it.
    m_title.Read(is);
    name.Read(is);
    formula.Read(is);
    units.Read(is);
    decimals = bin::Read<std::uint16_t>(is);
    for (auto& on : limitOn)
        on = bin::Read<std::uint16_t>(is);
    for (double& v : limitValue)
        v = bin::Read<double>(is);
    for (CStr& m : limitMessage)
        m.Read(is);
    copyCount = bin::Read<std::int32_t>(is);
    if (GetVersionByte() >= 2)
        ReadShowIf(is);
    else
        ReadSingleCondition(is);
    return static_cast<bool>(is);
}

CReportDataItemBase* CScrSummarySubRpt::Generate(CReportTypeData&, CReportModel&, CReportDataItemBase* previous,
                                                 const ScrVariableList&, const CScrTableRecords&,
                                                 const std::shared_ptr<CSampleLogBase>&)
{
    return previous;
}

CReportDataItemBase* CScrSummarySubRpt::GenerateFor(CReportTypeData& report, CReportModel& model,
                                                    CReportDataItemBase* previous, CScrRunRecords& run,
                                                    const CScrRecordSetPool& tables) const
{
    CReportOptionsTable table(&report, m_title, 75, 775, model);
    table.SetLabelShare(0.33);
    PlaceScrItemBelow(table.GetTable(), previous);
    FillResultTable(table, run, tables);
    return table.GetTable();
}

void CScrSummarySubRpt::FillResultTable(CReportOptionsTable& table, CScrRunRecords& run,
                                        const CScrRecordSetPool& tables) const
{
    table.ClearColumns();
    for (const auto& [label, value] : ResultRows(&run, &tables))
        table.AddRow(label, value);
}

CStr CScrSummarySubRpt::GetRowLabel() const
{
    // The length is tested first because an empty name has no last character; it gives a bare
    // colon.
    if (name.GetLength() > 0 && name.GetAt(name.GetLength() - 1) == u':')
        return name;
    return name + u":";
}

int CScrSummarySubRpt::ClassifyValue(double x, CStr& statusText) const
{
    statusText.Empty();
    int status = kNoLimit;
    bool anyOn = false;
    // Warning pair first, then the fail pair; upper before lower in each.
    const std::array<std::pair<std::size_t, bool>, 4> order{{
        {kUpperWarn, true}, {kLowerWarn, false}, {kUpperFail, true}, {kLowerFail, false}}};
    // The loop does not stop at a violation, so the last violated limit decides. With a lower
    // warning of 10 and a lower fail limit of 5, a value of 3 first gets the warning text and
    // kWarn, then the fail text and kFail; a value of 7 stays at kWarn.
    for (const auto& [k, upper] : order) {
        if (!limitOn[k])
            continue;
        anyOn = true;
        // Both comparisons are strict, so a value equal to its limit passes.
        const bool violated = upper ? x > limitValue[k] : x < limitValue[k];
        if (!violated)
            continue;
        const bool warning = k == kUpperWarn || k == kLowerWarn;
        statusText = !limitMessage[k].IsEmpty() ? limitMessage[k]
                                               : CStr(warning ? scrrpttext::kWarning : scrrpttext::kFailed);
        status = warning ? kWarn : kFail;
    }
    // An empty text means that nothing was violated, as a violated limit puts in its own message
    // or a stock word. With no limit switched on, the text stays empty and the status kNoLimit.
    if (anyOn && statusText.IsEmpty()) {
        statusText = CStr(scrrpttext::kPassed);
        status = kPass;
    }
    return status;
}

int CScrSummarySubRpt::FormatResult(double x, CStr& rowValue) const
{
    CStr valueText;
    CStr unitText;
    int status = kNoLimit;
    // A value that is no number (a reading missing from the run) compares
    // false with every limit and would pass them all.
    const bool notAvailable = x == std::numeric_limits<double>::min() || !std::isfinite(x);
    // The smallest positive normal double is the marker EvaluateVariable returns for a band
    // statistic with fewer than two band points. It is matched by exact equality, so both places
    // must use the same constant.
    if (notAvailable) {
        valueText = CStr(scrrpttext::kNotAvailable);
        status = kNotAvailable;
    } else {
        valueText = FormatScrFixed(x, decimals);
        unitText = units;
        unitText.Trim();
    }
    CStr statusText;
    const int classified = ClassifyValue(x, statusText);
    if (!notAvailable)
        status = classified;
    rowValue = statusText;
    if (unitText.IsEmpty())
        rowValue += CStr(CFormat(u",\n%s = %s") % CStr(scrrpttext::kSummaryResult) % valueText);
    else
        rowValue += CStr(CFormat(u",\n%s = %s %s") % CStr(scrrpttext::kSummaryResult) % valueText % unitText);
    // Prints one pair of limits: both in one text when both are switched on, otherwise the one
    // that is, and nothing when neither is. It looks at the switches alone, so limits appear in
    // the row whether or not the value violates them.
    const auto pair = [&](std::size_t lower, std::size_t upper, int both, int upperOnly, int lowerOnly) {
        if (limitOn[lower] && limitOn[upper])
            rowValue += CStr(CFormat(CStr(both)) % PrintLimit(limitValue[lower]) % PrintLimit(limitValue[upper]) %
                             units);
        else if (limitOn[upper])
            rowValue += CStr(CFormat(CStr(upperOnly)) % PrintLimit(limitValue[upper]) % units);
        else if (limitOn[lower])
            rowValue += CStr(CFormat(CStr(lowerOnly)) % PrintLimit(limitValue[lower]) % units);
    };
    pair(kLowerFail, kUpperFail, scrrpttext::kFailLimitsBoth, scrrpttext::kFailLimitUpper,
         scrrpttext::kFailLimitLower);
    pair(kLowerWarn, kUpperWarn, scrrpttext::kWarnLimitsBoth, scrrpttext::kWarnLimitUpper,
         scrrpttext::kWarnLimitLower);
    return status;
}

std::vector<std::pair<CStr, CStr>> CScrSummarySubRpt::ResultRows(CScrRunRecords* run,
                                                                 const CScrRecordSetPool* tables) const
{
    CSymExpressionContextScrFormula context(m_flavour, m_variables, run, tables);
    const SScrFormulaResult r = EvaluateScrFormula(formula, context);
    std::vector<std::pair<CStr, CStr>> rows;
    if (!r.IsValid()) {
        rows.emplace_back(GetRowLabel(), r.parseError ? r.parseText : r.errorText);
        return rows;
    }
    rows.emplace_back(CStr(scrrpttext::kSummaryFormula), formula);
    CStr value;
    FormatResult(r.value, value);
    rows.emplace_back(GetRowLabel(), value);
    const auto& used = context.GetUsedVariables();
    // Index i addresses the same entry in GetUsedVariables and FormatVariableLine, and both are
    // filled by the evaluation above.
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i].first->show)
            rows.emplace_back(CStr(scrrpttext::kSummaryVariable), context.FormatVariableLine(i));
    for (auto& [label, text] : rows) {
        label.Trim();
        text.Trim();
    }
    rows.emplace_back(CStr(), CStr());
    return rows;
}

SStyledText CScrSummarySubRpt::CheckRun(CScrRunRecords* run, const CScrRecordSetPool* tables) const
{
    CSymExpressionContextScrFormula context(m_flavour, m_variables, run, tables);
    const SScrFormulaResult r = EvaluateScrFormula(formula, context);
    SStyledText verdict;
    if (!r.IsValid()) {
        verdict.text = m_title;
        verdict.flags[3] = 1;
        return verdict;
    }
    CStr rowValue;
    // Only the status is wanted here; the row text is dropped. Flag k stands for status k + 1, so
    // kFail, which is 2, sets flags[1].
    switch (FormatResult(r.value, rowValue)) {
    case kPass: verdict.flags[0] = 1; break;
    case kFail: verdict.flags[1] = 1; break;
    case kWarn: verdict.flags[2] = 1; break;
    case kNotAvailable: verdict.flags[3] = 1; break;
    default: return verdict;
    }
    verdict.text = m_title;
    return verdict;
}

bool CScrSummarySubRpt::CheckFormula(CStr& errors) const
{
    // With no run each variable evaluates to 0 before any table is looked up, so no variable
    // errors can arise and testing the two flags is enough. Texts are appended, which lets a
    // caller collect the problems of several sub-reports in one string.
    CSymExpressionContextScrFormula context(m_flavour, m_variables, nullptr, nullptr);
    const SScrFormulaResult r = EvaluateScrFormula(formula, context);
    if (r.parseError) {
        errors += name + u":\n" + r.parseText + u"\n";
        return false;
    }
    if (r.evalError) {
        errors += CStr(scrrpttext::kFormulaNotEvaluable) + u"\n";
        return false;
    }
    return true;
}
