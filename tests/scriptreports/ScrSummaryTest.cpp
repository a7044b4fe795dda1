// Summary reports: formulas over the summary variables, classification of
// a sub-report's result, records and copies.

#include "analysisscripts/CScrShowIfData.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/CScrSummarySubRpt.h"
#include "scriptreports/CSymExpressionContextScrFormula.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace {

// A run with one table "Continuous" recording channels 3 and 5; channel 3
// takes the values 1, 2, 3, 4 (mean 2.5), channel 5 stays 0.
struct SummaryRun {
    CScrRecordSetPool tables;
    CScrRunRecords run;
    ScrSummaryVariables variables;

    SummaryRun()
    {
        SScrRecordSet* set = tables.AddSet(CStr(u"Continuous"));
        set->channels = {3, 5};
        CScrTableRecords& records = run.GetTable(0);
        for (std::uint32_t i = 0; i < 4; ++i) {
            const float row[2] = {static_cast<float>(i + 1), 0.0f};
            records.AddRecord(60000u * i, row, 2);
        }
    }
    CScrRptSummaryVar& AddVariable(const char16_t* name, std::uint16_t channel, std::uint16_t statistic = 0)
    {
        auto v = std::make_unique<CScrRptSummaryVar>(0);
        v->name = CStr(name);
        v->label = CStr(name);
        v->oneChoice.variable = channel;
        v->oneStatistic = statistic;
        variables.push_back(std::move(v));
        return *variables.back();
    }
    SScrFormulaResult Evaluate(const char16_t* formula, CStr* lines = nullptr)
    {
        CSymExpressionContextScrFormula context(0, variables, &run, &tables);
        SScrFormulaResult r = EvaluateScrFormula(CStr(formula), context);
        if (lines)
            for (std::size_t i = 0; i < context.GetUsedVariables().size(); ++i)
                *lines += context.FormatVariableLine(i) + u"|";
        return r;
    }
};

TEST(ScrSummaryFormula, VariablesAreBoundByExactNameFirstOfTheName)
{
    SummaryRun f;
    f.AddVariable(u"Mean", 3);
    f.AddVariable(u"Mean", 5);  // a second variable of the same name
    f.variables[0]->decimals = 2;

    CStr lines;
    SScrFormulaResult r = f.Evaluate(u"Mean * 2 + Mean", &lines);
    ASSERT_TRUE(r.IsValid()) << r.errorText.ToUtf8() << r.parseText.ToUtf8();
    EXPECT_DOUBLE_EQ(r.value, 7.5);
    // Used twice, listed twice, with the first variable's decimals.
    const std::string unit = f.variables[0]->GetUnitText().ToUtf8();
    EXPECT_EQ(lines.ToUtf8(), "Mean = 2.50 " + unit + "|Mean = 2.50 " + unit + "|");

    r = f.Evaluate(u"mean + 1");
    EXPECT_TRUE(r.parseError);
    EXPECT_NE(r.parseText.ToUtf8().find("Unknown constant: 'mean'"), std::string::npos);
}

// Channel 3 read in a unit 1000 times its own: the mean (2.5) is scaled
// and carries that unit; the coefficient of variation (sd 1.118034 over n,
// / 2.5) and the duration (3 minutes) are not scaled, the first with no
// unit after its blank, the second in minutes.
TEST(ScrSummaryFormula, AChosenUnitScalesTheValuesThatHaveOne)
{
    scrvars::SetUnitTable(0, 3, {{10076, 1.0}, {10126, 1000.0}});
    const struct {
        std::uint16_t statistic;
        double value;
        std::string unit;
    } cases[] = {
        {0, 2500.0, scrvars::GetUnitText(0, 3, 1).ToUtf8()},
        {2, std::sqrt(1.25) / 2.5, ""},
        {5, 3.0, CStr(10279).ToUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statistic);
        SummaryRun f;
        CScrRptSummaryVar& v = f.AddVariable(u"V", 3, c.statistic);
        v.oneChoice.unit = 1;
        v.decimals = 3;
        CStr lines;
        const SScrFormulaResult r = f.Evaluate(u"V", &lines);
        ASSERT_TRUE(r.IsValid()) << r.errorText.ToUtf8();
        EXPECT_NEAR(r.value, c.value, 1e-9);
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", c.value);
        EXPECT_EQ(lines.ToUtf8(), "V = " + std::string(number) + " " + c.unit + "|");
    }
    scrvars::SetUnitTable(0, 3, {});
}

TEST(ScrSummaryFormula, VariableErrorsAreListedInErrorNumberOrder)
{
    struct Case {
        const char* what;
        std::function<void(SummaryRun&)> setup;
        std::string errors;
    };
    const std::string noTable = CStr(scrrpttext::kTableNotRecorded).ToUtf8();
    const std::string empty = CStr(scrrpttext::kTableEmpty).ToUtf8();
    const std::vector<Case> cases = {
        {"unknown table", [](SummaryRun& f) { f.AddVariable(u"A", 3).tableName = CStr(u"Other"); },
         "Error: " + noTable + " : Other\n"},
        {"channel not recorded", [](SummaryRun& f) { f.AddVariable(u"A", 9); },
         "Error: " + empty + " : Continuous\n"},
        {"kind 1 without points",
         [](SummaryRun& f) {
             auto& v = f.AddVariable(u"A", 3);
             v.kind = CScrRptSummaryVar::kTwoVariables;
             v.twoChoice.yVariable = 3;
             v.twoChoice.xRangeOn = 1;
             v.twoChoice.xMin = 100.0;  // no record lies in this x range
             v.twoChoice.xMax = 200.0;
         },
         "Error: The number of line points is 0.\n"},
        {"unsupported kind", [](SummaryRun& f) { f.AddVariable(u"A", 3).kind = 7; },
         "Error: Unsupported statistic.\n"},
    };
    for (const Case& c : cases) {
        SummaryRun f;
        c.setup(f);
        const SScrFormulaResult r = f.Evaluate(u"A + 1");
        EXPECT_FALSE(r.IsValid()) << c.what;
        EXPECT_EQ(r.errorText.ToUtf8(), c.errors) << c.what;
    }

    // Two failing variables: error 0 before error 1 whatever the order of use.
    SummaryRun f;
    f.AddVariable(u"A", 9);
    f.AddVariable(u"B", 3).tableName = CStr(u"Other");
    EXPECT_EQ(f.Evaluate(u"A + B").errorText.ToUtf8(),
              "Error: " + noTable + " : Other\nError: " + empty + " : Continuous\n");
}

TEST(ScrSummaryFormula, TwoVariableStatisticAndItsUnit)
{
    SummaryRun f;
    auto& v = f.AddVariable(u"Slope", 3);
    v.kind = CScrRptSummaryVar::kTwoVariables;
    v.twoChoice.xMode = 1;  // minutes since the first record
    v.twoChoice.yVariable = 3;
    v.twoStatistic = 0;
    const SScrFormulaResult r = f.Evaluate(u"Slope");
    ASSERT_TRUE(r.IsValid());
    EXPECT_NEAR(r.value, 1.0, 1e-9);  // y = x + 1
    const CStr unit = v.GetUnitText();
    EXPECT_NE(unit.ToUtf8().find("/" + CStr(scrrpttext::kMinutes).ToUtf8()), std::string::npos);
}

TEST(ScrSummaryFormula, CheckWithoutDataUsesZeroForEveryVariable)
{
    SummaryRun f;
    f.AddVariable(u"V", 3);
    f.AddVariable(u"W", 3);
    CScrSummarySubRpt sub(0, f.variables);
    // Every variable is 0 here: a ratio of variables must still be accepted,
    // while a logarithm of 0 cannot be evaluated.
    const struct {
        const char16_t* formula;
        bool accepted;
    } cases[] = {
        {u"V + 1", true},
        {u"1 / V", true},
        {u"(V - W) / (W * 2)", true},
        {u"log(V)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.formula).ToUtf8());
        sub.formula = CStr(c.formula);
        CStr errors;
        EXPECT_EQ(sub.CheckFormula(errors), c.accepted);
        EXPECT_EQ(errors.ToUtf8(), c.accepted ? "" : CStr(scrrpttext::kFormulaNotEvaluable).ToUtf8() + "\n");
    }
}

TEST(ScrSummarySubReport, ClassificationTable)
{
    using S = CScrSummarySubRpt;
    struct Limit {
        std::size_t k;
        double value;
        const char16_t* message;
    };
    struct Case {
        double x;
        std::vector<Limit> limits;
        int status;
        std::string text;
    };
    const std::string pass = CStr(scrrpttext::kPassed).ToUtf8();
    const std::string fail = CStr(scrrpttext::kFailed).ToUtf8();
    const std::string warn = CStr(scrrpttext::kWarning).ToUtf8();
    const std::vector<Case> cases = {
        {5.0, {}, S::kNoLimit, ""},
        // The fail pair decides over a violated warning limit.
        {5.0, {{S::kLowerFail, 10.0, u""}, {S::kUpperWarn, 3.0, u"too high"}}, S::kFail, fail},
        {5.0, {{S::kLowerFail, 10.0, u"too low"}, {S::kUpperWarn, 3.0, u""}}, S::kFail, "too low"},
        // Both warning limits violated: the lower, tested last, decides.
        {5.0, {{S::kUpperWarn, 4.0, u"upper"}, {S::kLowerWarn, 6.0, u"lower"}}, S::kWarn, "lower"},
        {5.0, {{S::kUpperWarn, 4.0, u""}}, S::kWarn, warn},
        {5.0,
         {{S::kLowerFail, 0.0, u""}, {S::kLowerWarn, 1.0, u""}, {S::kUpperFail, 10.0, u""}, {S::kUpperWarn, 9.0, u""}},
         S::kPass, pass},
        // At the limit is inside it.
        {10.0, {{S::kUpperFail, 10.0, u""}}, S::kPass, pass},
        {10.0, {{S::kLowerFail, 10.0, u""}}, S::kPass, pass},
    };
    ScrSummaryVariables none;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CScrSummarySubRpt sub(0, none);
        for (const Limit& l : cases[i].limits) {
            sub.limitOn[l.k] = 1;
            sub.limitValue[l.k] = l.value;
            sub.limitMessage[l.k] = CStr(l.message);
        }
        CStr text;
        EXPECT_EQ(sub.ClassifyValue(cases[i].x, text), cases[i].status) << "case " << i;
        EXPECT_EQ(text.ToUtf8(), cases[i].text) << "case " << i;
    }
}

TEST(ScrSummarySubReport, ResultRowsAndVerdicts)
{
    SummaryRun f;
    f.AddVariable(u"Mean", 3).show = 1;
    f.variables[0]->decimals = 1;
    f.AddVariable(u"Zero", 5);
    CScrSummarySubRpt sub(0, f.variables);
    sub.name = CStr(u"Average");
    sub.decimals = 3;
    sub.formula = CStr(u"Mean * 2");

    // No limit: no verdict, and the result row starts with the comma.
    auto rows = sub.ResultRows(&f.run, &f.tables);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].first.ToUtf8(), "Average:");
    EXPECT_EQ(rows[1].second.ToUtf8(), ",\n" + CStr(scrrpttext::kSummaryResult).ToUtf8() + " = 5.000");
    EXPECT_EQ(rows[2].second.ToUtf8(), "Mean = 2.5 " + f.variables[0]->GetUnitText().ToUtf8());
    EXPECT_FALSE(sub.CheckRun(&f.run, &f.tables).HasFlag());

    sub.limitOn[CScrSummarySubRpt::kUpperFail] = 1;
    sub.limitValue[CScrSummarySubRpt::kUpperFail] = 4.0;
    SStyledText verdict = sub.CheckRun(&f.run, &f.tables);
    EXPECT_EQ(verdict.flags, (std::array<std::uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(verdict.text.ToUtf8(), "Title");

    // Dividing by a variable of value 0: the evaluation flag, the name row
    // with an empty error text, not evaluated (never a 0 held against the
    // limits).
    sub.formula = CStr(u"Mean / Zero");
    rows = sub.ResultRows(&f.run, &f.tables);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first.ToUtf8(), "Average:");
    EXPECT_TRUE(rows[0].second.IsEmpty());
    verdict = sub.CheckRun(&f.run, &f.tables);
    EXPECT_EQ(verdict.flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));

    // A band statistic that cannot be computed, or a value that is no
    // number (a reading missing from the run): not available, never passed.
    CStr value;
    for (const double x : {std::numeric_limits<double>::min(), std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(sub.FormatResult(x, value), CScrSummarySubRpt::kNotAvailable) << x;
        EXPECT_NE(value.ToUtf8().find(CStr(scrrpttext::kNotAvailable).ToUtf8()), std::string::npos) << x;
    }

    // Decimals past 9 (a damaged or foreign record) print no number rather
    // than a misleading one; up to 9 they are honoured.
    CScrSummarySubRpt plain(0, f.variables);
    for (const auto& [decimals, expected] :
         {std::pair{std::uint16_t{9}, " = 5.000000000"}, std::pair{std::uint16_t{12}, " = "}}) {
        plain.decimals = decimals;
        EXPECT_EQ(plain.FormatResult(5.0, value), CScrSummarySubRpt::kNoLimit);
        EXPECT_EQ(value.ToUtf8(), ",\n" + CStr(scrrpttext::kSummaryResult).ToUtf8() + expected) << decimals;
    }
}

TEST(ScrSummaryRecords, RoundTripDecimalsAndCopies)
{
    ScrSummaryVariables vars;
    CScrRptSummaryVar v(0);
    v.name = CStr(u"Variable");
    v.label = CStr(u"Label");
    v.kind = CScrRptSummaryVar::kTwoVariables;
    v.twoChoice.xMax = 7.5;
    v.twoStatistic = 12;
    auto c1 = v.Duplicate();
    auto c2 = v.Duplicate();
    EXPECT_EQ(c1->name.ToUtf8(), "Variable-Copy1");
    EXPECT_EQ(c2->name.ToUtf8(), "Variable-Copy2");
    EXPECT_EQ(c1->Duplicate()->name.ToUtf8(), "Variable-Copy1-Copy1");

    std::stringstream ss;
    ASSERT_TRUE(v.Write(ss));
    EXPECT_EQ(ss.str().size(), v.GetSize());
    CScrRptSummaryVar back(0);
    ASSERT_TRUE(back.Read(ss));
    EXPECT_EQ(back.label.ToUtf8(), "Label");
    EXPECT_EQ(back.copyCount, 2);
    EXPECT_EQ(back.twoStatistic, 12);
    EXPECT_DOUBLE_EQ(back.twoChoice.xMax, 7.5);

    CScrSummarySubRpt sub(0, vars);
    sub.decimals = 12;  // as read from a damaged record
    sub.limitOn[3] = 1;
    sub.limitValue[3] = 10.0;
    sub.limitMessage[3] = CStr(u"high");
    std::stringstream s2;
    ASSERT_TRUE(sub.Write(s2));
    EXPECT_EQ(s2.str().size(), sub.GetSize());
    CScrSummarySubRpt subBack(0, vars);
    ASSERT_TRUE(subBack.Read(s2));
    EXPECT_EQ(subBack.limitMessage[3].ToUtf8(), "high");
    CStr row;
    subBack.FormatResult(1.5, row);
    // No value text for 12 decimals; the limit line follows.
    EXPECT_EQ(row.ToUtf8().rfind(CStr(scrrpttext::kPassed).ToUtf8() + ",\n" +
                                     CStr(scrrpttext::kSummaryResult).ToUtf8() + " = \n",
                                 0),
              0u);
}

// A sub-report record of version 1 ends with a condition number in place
// of the show-if record: 2 clears "always" and requires condition 1.
TEST(ScrSummaryRecords, AVersionOneSubReportReadsItsConditionNumber)
{
    RegisterShowIfVersions(0, {0, 7, 8});
    ScrSummaryVariables vars;
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 1);
    for (const char16_t* text : {u"Leak", u"rate", u"rate * 2", u"Pa/min"})
        CStr(text).Write(os);
    bin::Write<std::uint16_t>(os, 3); // decimals
    for (int i = 0; i < 4; ++i)
        bin::Write<std::uint16_t>(os, i == 1 ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        bin::Write<double>(os, i == 1 ? 5.0 : 0.0);
    for (int i = 0; i < 4; ++i)
        CStr(i == 1 ? u"too high"_s : CStr()).Write(os);
    bin::Write<std::int32_t>(os, 2); // copies
    bin::Write<std::uint32_t>(os, 2);
    CScrSummarySubRpt sub(0, vars);
    std::istringstream is(os.str());
    ASSERT_TRUE(sub.Read(is));
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "the whole record is read";
    EXPECT_EQ(sub.GetTitle(), u"Leak"_s);
    EXPECT_EQ(sub.formula, u"rate * 2"_s);
    EXPECT_EQ(sub.decimals, 3);
    EXPECT_EQ(sub.limitOn[1], 1);
    EXPECT_EQ(sub.limitValue[1], 5.0);
    EXPECT_EQ(sub.limitMessage[1], u"too high"_s);
    EXPECT_EQ(sub.copyCount, 2);
    EXPECT_EQ(sub.GetShowIf().condition, 0) << "a condition number clears the always flag";
    EXPECT_EQ(sub.GetShowIf().choices[1], CScrShowIfData::kSet);
}

TEST(ScrSummaryReport, GeneratesTitleAndShownResultsAndSurvivesTheReportList)
{
    SummaryRun f;
    CScrRptSummary summary(0);
    auto v = summary.NewVariable();
    v->name = CStr(u"Mean");
    v->oneChoice.variable = 3;
    summary.Variables().push_back(std::move(v));

    // Without sub-reports: nothing shown; the title alone is generated.
    EXPECT_FALSE(summary.HasShownItems(f.run));
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(CStr(u"r"));
    summary.Generate(*report, model, nullptr, f.tables, f.run, nullptr);
    EXPECT_EQ(report->GetItemList().GetCount(), 1u);

    for (const char16_t* formula : {u"Mean", u"Mean + 10"}) {
        auto sub = summary.NewSubReport();
        sub->formula = CStr(formula);
        sub->limitOn[CScrSummarySubRpt::kUpperFail] = 1;
        sub->limitValue[CScrSummarySubRpt::kUpperFail] = 5.0;
        summary.SubReports().push_back(std::move(sub));
    }
    EXPECT_TRUE(summary.HasShownItems(f.run));
    CReportTypeData* report2 = model.AddReportTypeData(CStr(u"r2"));
    summary.Generate(*report2, model, nullptr, f.tables, f.run, nullptr);
    EXPECT_EQ(report2->GetItemList().GetCount(), 3u);
    const SStyledTextList verdicts = summary.CheckLimits(f.tables, f.run);
    ASSERT_EQ(verdicts.verdicts.size(), 2u);
    EXPECT_EQ(verdicts.verdicts[0].flags[0], 1);  // 2.5 passes
    EXPECT_EQ(verdicts.verdicts[1].flags[1], 1);  // 12.5 fails

    // An empty table list: one verdict, not evaluated, under the title.
    CScrRecordSetPool none;
    const SStyledTextList missing = summary.CheckLimits(none, f.run);
    ASSERT_EQ(missing.verdicts.size(), 1u);
    EXPECT_EQ(missing.verdicts[0].text.ToUtf8(), summary.GetTitle().ToUtf8());
    EXPECT_EQ(missing.verdicts[0].flags[3], 1);

    // Through the stored report list, behind a log report: both read back,
    // the summary's formulas bound to its own variables.
    CScrRptLog log;
    const std::string body = WriteScrReportList({&log, &summary});
    const auto reports = ReadScrReportList(0, body);
    ASSERT_EQ(reports.size(), 2u);
    auto* back = dynamic_cast<CScrRptSummary*>(reports[1].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSize(), summary.GetSize());
    const SStyledTextList again = back->CheckLimits(f.tables, f.run);
    ASSERT_EQ(again.verdicts.size(), 2u);
    EXPECT_EQ(again.verdicts[1].flags[1], 1);

    // A damaged count is refused, and with it the whole list.
    std::string damaged = body;
    std::stringstream probe;
    log.Write(probe);
    const std::size_t countAt = 2 + 2 + probe.str().size() + 2 + 1 + summary.GetTitle().GetStreamSize() + 1;
    damaged[countAt + 3] = static_cast<char>(0x7f);
    EXPECT_EQ(ReadScrReportList(0, damaged).size(), 0u);
}

// A run whose table is defined but holds no record yet is still evaluated:
// the printed section has its title and every shown sub-report's table,
// and each sub-report gives its own verdict, not evaluated, under its own
// title (rather than one verdict for the whole summary). A table list
// without any definition still gives the summary's one verdict.
TEST(ScrSummaryReport, ARunWithoutRecordsIsEvaluatedSubReportBySubReport)
{
    CScrRecordSetPool tables;
    tables.AddSet(CStr(u"Continuous"))->channels = {3, 5};
    CScrRunRecords empty;
    CScrRptSummary summary(0);
    auto v = summary.NewVariable();
    v->name = CStr(u"Mean");
    v->oneChoice.variable = 3;
    summary.Variables().push_back(std::move(v));
    for (const char16_t* title : {u"Mean pressure", u"Raised mean"}) {
        auto sub = summary.NewSubReport();
        sub->SetTitle(CStr(title));
        sub->formula = CStr(u"Mean");
        sub->limitOn[CScrSummarySubRpt::kUpperFail] = 1;
        sub->limitValue[CScrSummarySubRpt::kUpperFail] = 5.0;
        summary.SubReports().push_back(std::move(sub));
    }
    const SStyledTextList verdicts = summary.CheckLimits(tables, empty);
    ASSERT_EQ(verdicts.verdicts.size(), 2u);
    EXPECT_EQ(verdicts.verdicts[0].text.ToUtf8(), "Mean pressure");
    EXPECT_EQ(verdicts.verdicts[1].text.ToUtf8(), "Raised mean");
    for (const SStyledText& verdict : verdicts.verdicts)
        EXPECT_EQ(verdict.flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1})) << verdict.text.ToUtf8();

    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(CStr(u"r"));
    summary.Generate(*report, model, nullptr, tables, empty, nullptr);
    EXPECT_EQ(report->GetItemList().GetCount(), 3u) << "the title and both sub-reports' tables";

    CScrRecordSetPool undefined;
    const SStyledTextList none = summary.CheckLimits(undefined, empty);
    ASSERT_EQ(none.verdicts.size(), 1u);
    EXPECT_EQ(none.verdicts[0].text, summary.GetTitle());
}

} // namespace
