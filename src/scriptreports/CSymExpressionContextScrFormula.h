#pragma once
// The names of a summary's formulas: CSymExpressionContextScrFormula binds
// each identifier that names a summary variable (the first of that name in
// list order; case matters) to a CSymExpressionImpVar node, and keeps what
// an evaluation found: the variables used, in evaluation order (a variable
// used twice is listed twice), and the errors of variables that could not
// be evaluated, by error number.
//
// Without run records (the editors' check) every variable evaluates to 0
// without error, so a formula that divides by a variable fails the check.

#include "calc/CSymExpression.h"
#include "scriptreports/CScrRptSummaryVar.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CScrRecordSetPool;
class CScrRunRecords;

class CSymExpressionContextScrFormula : public CSymExpressionContext {
public:
    enum EError : std::int32_t { kNoTable = 0, kNoRecords = 1, kNoPoints = 2, kUnsupported = 3 };

    CSymExpressionContextScrFormula(std::int32_t flavour, const ScrSummaryVariables& variables,
                                    CScrRunRecords* run, const CScrRecordSetPool* tables);

    bool IsConstant(const CStr& name) const override;
    CSymExpression MakeConstant(const CStr& name) override;
    // With run records a quotient whose divisor is 0 is no result (the
    // formula is not evaluated, never a 0 held against the limits); the
    // editors' check, where every variable is 0, lets a ratio through.
    bool IsDivisionByZeroAnError() const override { return m_run != nullptr; }

    // The first variable whose name equals the identifier exactly; -1 when
    // none does.
    int FindVariable(const CStr& identifier) const;
    // label " = " value (the variable's decimals) " " unit of used variable i.
    CStr FormatVariableLine(std::size_t i) const;
    // One line per recorded error, in error-number order.
    void AppendErrorTexts(CStr& text) const;

    const std::vector<std::pair<const CScrRptSummaryVar*, double>>& GetUsedVariables() const { return m_used; }
    const std::multimap<std::int32_t, CStr>& GetErrors() const { return m_errors; }

    // Evaluation of one variable (the variable node's work); records its
    // errors here and gives the largest double after an error.
    double EvaluateVariable(const CScrRptSummaryVar& variable);

private:
    double RecordError(std::int32_t error, const CScrRptSummaryVar& variable);

    std::int32_t m_flavour;
    const ScrSummaryVariables& m_variables;
    CScrRunRecords* m_run;
    const CScrRecordSetPool* m_tables;
    std::vector<std::pair<const CScrRptSummaryVar*, double>> m_used;
    std::multimap<std::int32_t, CStr> m_errors;
};

// A formula's reference to a summary variable; evaluated through the
// context that parsed the formula (the evaluation context).
class CSymExpressionImpVar : public CSymExpressionImp {
public:
    explicit CSymExpressionImpVar(const CScrRptSummaryVar& variable) : m_variable(variable) {}
    // Never sets the error flag: a variable's problems are recorded in the
    // context, and the value is then the largest double.
    double Evaluate(CSymExpressionContext* source, bool& error) const override;

private:
    const CScrRptSummaryVar& m_variable;
};

// A parsed and evaluated formula: the value is valid only when neither flag
// is set and the error text is empty.
struct SScrFormulaResult {
    bool parseError = false;
    CStr parseText;
    bool evalError = false;
    double value = 0.0;
    CStr errorText;
    bool IsValid() const { return !parseError && !evalError && errorText.IsEmpty(); }
};
SScrFormulaResult EvaluateScrFormula(const CStr& formula, CSymExpressionContextScrFormula& context);
