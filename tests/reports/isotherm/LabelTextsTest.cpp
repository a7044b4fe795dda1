// The labels and value texts the report options show in their audit trail,
// options listings and settings tables: every label of a member table and
// every known value of an enumeration reads as words, never as an empty
// text, a composition with a hollow part, or the unknown-value text.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CStr.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryPassFail.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "support/LabelWords.h"

namespace {

// One row of the options test: a name for failure messages and a deferred call that yields the
// description tree. Building the table constructs no report object; that happens when the loop
// calls describe.
struct SOptionsRow {
    const char* name;
    std::function<NMeta::STypeValue()> describe;
};

// T has to be named at the call, because a lambda passed as set gives the compiler nothing to
// deduce it from. Leaving set out gives an empty function, which means the object is described
// with its default settings.
template <class T>
SOptionsRow Options(const char* name, std::function<void(T&)> set = {})
{
    // The setter is captured by copy, since the row outlives this call's parameter.
    return {name, [set] {
                // Each call describes a fresh object, so settings from one row cannot leak into
                // another. The object is gone once the lambda returns; only the description leaves
                // it.
                auto object = std::make_unique<T>();
                // Calling an empty std::function throws std::bad_function_call, so rows without a
                // setter must skip this step.
                if (set)
                    set(*object);
                return NMeta::DescribeObject(*object);
            }};
}

TEST(LabelTexts, EveryMemberLabelAndValueOfTheReportOptionsReadsAsWords)
{
    // A type with a selector such as basis, interPlotType or areaSource appears once per setting
    // of interest, so that labels and values depending on it are walked too. A selector value
    // without a row here is not exercised by this test.
    const std::vector<SOptionsRow> rows = {
        Options<CIsothermReportType>("isotherm, per gram"),
        Options<CIsothermReportType>("isotherm, per BET area, imported relative",
                                     [](CIsothermReportType& t) {
                                         t.basis = kIsoPerBETArea;
                                         t.interPlotType = CIsothermReportType::kInterRelative;
                                     }),
        Options<CIsothermReportType>("isotherm, per entered area, imported absolute",
                                     [](CIsothermReportType& t) {
                                         t.basis = kIsoPerEnteredArea;
                                         t.interPlotType = CIsothermReportType::kInterAbsolute;
                                     }),
        Options<CIsothermReportType>(
            "isotherm, imported weight",
            [](CIsothermReportType& t) { t.interPlotType = CIsothermReportType::kInterWeight; }),
        Options<CBETReportType>("BET"),
        Options<CLangmuirReportType>("Langmuir"),
        Options<CFreundlichReportType>("Freundlich"),
        Options<CTemkinReportType>("Temkin"),
        Options<CTPlotReportType>("t-plot, BET area"),
        Options<CTPlotReportType>("t-plot, Langmuir area",
                                  [](CTPlotReportType& t) { t.areaSource = CTPlotReportType::kAreaLangmuir; }),
        Options<CTPlotReportType>("t-plot, entered area",
                                  [](CTPlotReportType& t) { t.areaSource = CTPlotReportType::kAreaEntered; }),
        Options<CAlphaSReportType>("alpha-s"),
        Options<CManuIsothermReport>("reference isotherm"),
        Options<CSmpLogReportType>("sample log"),
        Options<CValidationReportType>("validation"),
        Options<CSummaryReportType>("summary"),
    };
    for (const SOptionsRow& row : rows) {
        SCOPED_TRACE(row.name);
        const NMeta::STypeValue tree = row.describe();
        // A tree with neither values nor groups would give the walk below nothing to find fault
        // with, and the row would pass without checking a label.
        EXPECT_FALSE(tree.values.empty() && tree.groups.empty());
        // Faults are gathered first and then reported one by one as non-fatal failures, so a
        // single run lists them for the whole table.
        std::vector<std::string> faults;
        test::CollectLabelFaults(tree, row.name, faults);
        for (const std::string& f : faults)
            ADD_FAILURE() << f;
    }
}

struct SEnumRow {
    const char* name;
    std::function<CStr(int)> text;
    // Also the first value expected to be unknown, so the values must run from 0 without gaps.
    // With 3, the loop checks 0, 1 and 2 for words, then expects the unknown text for 3 and -1.
    // Giving value 3 its own text means raising this to 4.
    int known; // values 0 .. known - 1 have texts of their own
};

TEST(LabelTexts, EveryKnownEnumerationValueHasWordsAndOthersTheUnknownText)
{
    // SummaryItemLabel returns something that must itself be called to get the text, hence the
    // wrapping lambda with the second pair of parentheses.
    const std::vector<SEnumRow> rows = {
        {"isotherm branch", IsothermBranchText, 2},
        {"isotherm item", IsothermItemText, 6},
        {"isotherm table column", IsothermTableOptionText, 3},
        {"isotherm quantity basis", IsothermBasisText, 3},
        {"summary value", [](int v) { return SummaryItemLabel(v)(); }, 31},
        {"validation switch", ValidationSwitchText, 22},
        {"DFT model category", [](int v) { return EnumTextA(v); }, 2},
        {"DFT pore geometry", [](int v) { return EnumTextB(v); }, 2},
        {"DFT model type", [](int v) { return EnumTextC(v); }, 2},
    };
    for (const SEnumRow& row : rows) {
        // An empty string from LabelFault means no fault; otherwise its result shows up in the
        // failure next to the text itself.
        for (int v = 0; v < row.known; ++v)
            EXPECT_EQ(test::LabelFault(row.text(v)), "") << row.name << " " << v << ": " << row.text(v).ToUtf8();
        // Both edges just outside the known range are probed, above and below.
        EXPECT_EQ(row.text(row.known), CStr(3433)) << row.name;
        EXPECT_EQ(row.text(-1), CStr(3433)) << row.name;
    }
}

// The values whose labels a specialist reads most: each names its quantity
// first and its method in parentheses, and no two values read alike.
TEST(LabelTexts, SummaryValuesReadAsTheQuantityAndItsMethod)
{
    const struct {
        int value;
        const char* label;
    } rows[] = {
        {0, "Surface Area (BET, Single point)"},
        {1, "Surface Area (BET, Multipoint)"},
        {4, "Surface Area (t-Plot, External)"},
        {7, "Volume, Pore (BJH, Adsorption, Total)"},
        {11, "Volume, Pore (BJH, Desorption, Cumulative)"},
        {12, "Width, Pore (Mean)"},
        {29, "Width, Pore (Dollimore-Heal, Adsorption, Mean)"},
        {15, "Nanoparticle size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SummaryItemLabel(row.value)().ToUtf8(), row.label) << row.value;
    // Compares each unordered pair once, 465 pairs for the 31 values. The bound 30 is the last
    // known summary value and has to move together with the 31 in the enumeration table.
    for (int a = 0; a <= 30; ++a)
        for (int b = a + 1; b <= 30; ++b)
            EXPECT_NE(SummaryItemLabel(a)(), SummaryItemLabel(b)()) << a << " and " << b;
}

// Values 16 and 17 are the Dubinin-Astakhov results, 18 and 19 the
// Dubinin-Radushkevich ones: the option label, the check's label and the
// options listing's row each name the method whose number it is.
TEST(LabelTexts, EachDubininValueNamesItsOwnMethod)
{
    // The method names come from the text table rather than from literals, so the test compares
    // texts with texts.
    const CStr astakhov(8789), radushkevich(8790);
    // A plain substring search, case included. An empty method text would be found everywhere, and
    // the EXPECT_FALSE below would then fail.
    const auto names = [](const CStr& text, const CStr& method) {
        return text.ToUtf8().find(method.ToUtf8()) != std::string::npos;
    };
    for (int value = 16; value <= 19; ++value) {
        SCOPED_TRACE(value);
        // 16 and 17 take astakhov as their own method, 18 and 19 radushkevich; the other one must
        // not appear.
        const CStr& own = value <= 17 ? astakhov : radushkevich;
        const CStr& other = value <= 17 ? radushkevich : astakhov;
        CSummaryPassFail check;
        check.value = static_cast<std::int16_t>(value);
        // The listing rows have consecutive text numbers in value order: 16 gives 6107 and 19
        // gives 6110. Inserting a text between them would shift the match.
        for (const CStr& text : {SummaryItemLabel(value)(), check.GetLabel(), CStr(6091 + value)}) {
            // Both checks are needed, as a text naming both methods would pass the first alone.
            EXPECT_TRUE(names(text, own)) << text.ToUtf8();
            EXPECT_FALSE(names(text, other)) << text.ToUtf8();
        }
    }
}

} // namespace
