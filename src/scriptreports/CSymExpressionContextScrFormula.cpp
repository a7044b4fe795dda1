/*
 * Turns the variable names of a formula into statistics over a run's recorded tables. MakeConstant
 * binds a name to a node; evaluating that node calls back into EvaluateVariable, which finds the
 * table, computes the statistic and logs the variable in m_used or its problem in m_errors.
 * EvaluateScrFormula drives parsing and evaluation and collects the logged errors as text. Nothing
 * here empties the two logs, so each evaluation needs a context of its own.
 */
#include "scriptreports/CSymExpressionContextScrFormula.h"

#include "datafiles/SScriptFlavour.h"
#include "foundation/CFormat.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <limits>

namespace {
// Stands in for a variable that failed; the recorded error makes the whole result invalid, so the
// number itself is not shown.
constexpr double kLargest = std::numeric_limits<double>::max();
// A band statistic that cannot be computed (fewer than two band points).
constexpr double kNotAvailable = std::numeric_limits<double>::min();
} // namespace

CSymExpressionContextScrFormula::CSymExpressionContextScrFormula(std::int32_t flavour,
                                                                 const ScrSummaryVariables& variables,
                                                                 CScrRunRecords* run, const CScrRecordSetPool* tables)
    : m_flavour(flavour), m_variables(variables), m_run(run), m_tables(tables)
{
}

int CSymExpressionContextScrFormula::FindVariable(const CStr& identifier) const
{
    for (std::size_t i = 0; i < m_variables.size(); ++i)
        if (m_variables[i]->name == identifier)
            return static_cast<int>(i);
    return -1;
}

bool CSymExpressionContextScrFormula::IsConstant(const CStr& name) const
{
    // Looks for a summary variable before a built-in constant, in the same order as MakeConstant,
    // so a variable hides a constant of the same name in both.
    return FindVariable(name) >= 0 || CSymExpressionContext::IsConstant(name);
}

CSymExpression CSymExpressionContextScrFormula::MakeConstant(const CStr& name)
{
    const int i = FindVariable(name);
    if (i >= 0)
        return CSymExpression(new CSymExpressionImpVar(*m_variables[static_cast<std::size_t>(i)]));
    return CSymExpressionContext::MakeConstant(name);
}

CStr CSymExpressionContextScrFormula::FormatVariableLine(std::size_t i) const
{
    if (i >= m_used.size())
        return CStr();
    const auto& [variable, value] = m_used[i];
    return variable->label + u" = " + FormatScrFixed(value, variable->decimals) + u" " + variable->GetUnitText();
}

void CSymExpressionContextScrFormula::AppendErrorTexts(CStr& text) const
{
    // The map is sorted by error number, so missing tables come first; a table missed by two
    // variables gives two lines.
    for (const auto& [error, table] : m_errors) {
        switch (error) {
        case kNoTable:
            text += CStr(CFormat(u"Error: %s : %s\n") % CStr(scrrpttext::kTableNotRecorded) % table);
            break;
        case kNoRecords:
            text += CStr(CFormat(u"Error: %s : %s\n") % CStr(scrrpttext::kTableEmpty) % table);
            break;
        case kNoPoints: text += CStr(u"Error: The number of line points is 0.\n"); break;
        default: text += CStr(u"Error: Unsupported statistic.\n"); break;
        }
    }
}

double CSymExpressionContextScrFormula::RecordError(std::int32_t error, const CScrRptSummaryVar& variable)
{
    // multimap::insert places an equal key after those already there.
    m_errors.insert({error, variable.tableName});
    // Returning a number instead of stopping lets the evaluation go on, so further variables can
    // add their errors. A failed variable does not enter m_used.
    return kLargest;
}

double CSymExpressionContextScrFormula::EvaluateVariable(const CScrRptSummaryVar& v)
{
    if (!m_run) {
        m_used.emplace_back(&v, 0.0);
        return 0.0;
    }
    const std::int32_t n = m_tables ? m_tables->IndexOfSet(v.tableName) : CScrRecordSetPool::kNone;
    if (n == CScrRecordSetPool::kNone)
        return RecordError(kNoTable, v);
    // The same index n picks the definition and the recorded table, so the pool and the run must
    // hold their tables in the same order.
    const SScrRecordSet* definition = m_tables->GetAt(static_cast<std::size_t>(n));
    const CScrTableRecords& records = m_run->GetTable(static_cast<std::size_t>(n));
    if (records.GetRecordCount() == 0)
        return RecordError(kNoRecords, v);
    const ScrVariableList& ids = definition->channels;
    double value = 0.0;
    if (v.kind == CScrRptSummaryVar::kOneVariable) {
        const std::size_t k = FindTableVariable(v.oneChoice.variable, ids);
        if (k >= ids.size())
            return RecordError(kNoRecords, v);
        CRunningStats stats;
        const double range = CScrRpt1DStat::AccumulateTable(stats, records, k, v.oneChoice.windowMinutes);
        if (CScrRpt1DStat::ComputeStatistic(v.oneStatistic, stats, records, range, value)) {
            // These two statistics stay as computed; the others are scaled to the unit chosen for
            // the variable.
            if (v.oneStatistic != CScrRpt1DStat::kCV && v.oneStatistic != CScrRpt1DStat::kDuration)
                value *= scrvars::GetUnitFactor(m_flavour, v.oneChoice.variable, v.oneChoice.unit);
        } else {
            // A statistic that cannot be computed counts as 0 and raises no error, unlike a
            // missing or empty table.
            value = 0.0;
        }
    } else if (v.kind == CScrRptSummaryVar::kTwoVariables) {
        CScrRpt2DStat item(m_flavour);
        item.Selection() = v.twoChoice;
        SScr2DPoints points;
        if (!item.CollectPoints(ids, records, points) || points.Count() == 0)
            return RecordError(kNoPoints, v);
        bool needsTwo = false;
        if (!CScrRpt2DStat::ComputeStatistic(v.twoStatistic, points, value, needsTwo)) {
            value = 0.0;
        } else if ((v.twoStatistic == 12 || v.twoStatistic == 13) && points.band.GetPointCount() < 2) {
            // Statistics 12 and 13 need two band points. The marker bypasses the unit factor
            // because FormatResult recognises it by exact equality, and a scaled marker would pass
            // as an ordinary value.
            value = kNotAvailable;
        } else {
            value *= item.UnitFactor(v.twoStatistic);
        }
    } else {
        return RecordError(kUnsupported, v);
    }
    m_used.emplace_back(&v, value);
    return value;
}

double CSymExpressionImpVar::Evaluate(CSymExpressionContext* source, bool& /*error*/) const
{
    auto* context = dynamic_cast<CSymExpressionContextScrFormula*>(source);
    return context ? context->EvaluateVariable(m_variable) : 0.0;
}

SScrFormulaResult EvaluateScrFormula(const CStr& formula, CSymExpressionContextScrFormula& context)
{
    SScrFormulaResult r;
    const std::string text = formula.ToAnsi();
    CSymExpression expression = ParseExpression(text.c_str(), context, r.parseError, r.parseText);
    // Returns before evaluation, leaving value at 0 and errorText empty; parseError alone makes
    // the result invalid.
    if (r.parseError)
        return r;
    r.value = expression.Evaluate(&context, r.evalError);
    context.AppendErrorTexts(r.errorText);
    return r;
}
