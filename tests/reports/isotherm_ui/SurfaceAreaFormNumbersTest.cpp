// The numbers of the surface-area options forms on real widgets (offscreen):
// each field opens on the report's own value, written whole, and a value a
// user types, longer than three characters, reaches the report's options.
// The BET line-fit bounds, the isotherm's and the t-plot's entered area and
// the alpha-s window are fields whose format has no width of its own. And
// every number of these forms and of the isotherm's plot forms fits its
// field at the least width the field gets.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "datafiles/CFileSpec.h"
#include "forms/Editor.h"
#include "foundation/CStr.h"
#include "reports/framework/CPlotData.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/isotherm_ui/CBETEditor.h"
#include "reports/isotherm_ui/CPlotOptionsEditor.h"
#include "reports/isotherm_ui/IsothermEditor.h"
#include "reports/isotherm_ui/TPlotEditor.h"
#include "support/QtTestApp.h"

namespace {

// The report types a case edits, with the options a user would have set for
// the field to be in use.
struct STypes {
    STypes()
    {
        bet.SetDefaults();
        isotherm.SetDefaults();
        isotherm.basis = kIsoPerEnteredArea;
        isotherm.enteredArea = 123.4567;
        tplot.SetDefaults();
        tplot.areaSource = CTPlotReportType::kAreaEntered;
        tplot.enteredArea = 98.7654;
        alpha.SetDefaults();
    }
    CBETReportType bet;
    CIsothermReportType isotherm;
    CTPlotReportType tplot;
    CAlphaSReportType alpha;
};

// The number a field shows, read past its thousands separators.
double Shown(ui::IControl& c)
{
    std::string text = c.GetText().ToUtf8();
    std::erase(text, ',');
    return std::stod(text);
}

} // namespace

TEST(SurfaceAreaFormNumbers, EachFieldShowsTheReportsValueWholeAndStoresALongerTypedOne)
{
    test::EnsureQtApp();
    struct SCase {
        const char* name;
        std::function<std::unique_ptr<CKVIEditor>(STypes&)> open;
        unsigned field;
        std::function<double&(STypes&)> member;
        double stored;     // the value the report holds when the form opens
        const char* typed; // what the user types
        double expected;   // what the report holds afterwards
    } const cases[] = {
        {"BET line fit from", [](STypes& t) { return std::make_unique<CBETEditor>(&t.bet, nullptr, CFileSpec()); },
         CBETEditor::kFitLower, [](STypes& t) -> double& { return t.bet.FitLowerRef(); }, 0.05, "0.075", 0.075},
        {"BET line fit to", [](STypes& t) { return std::make_unique<CBETEditor>(&t.bet, nullptr, CFileSpec()); },
         CBETEditor::kFitUpper, [](STypes& t) -> double& { return t.bet.FitUpperRef(); }, 0.30, "0.275", 0.275},
        {"isotherm entered area",
         [](STypes& t) { return std::make_unique<IsothermEditor>(&t.isotherm, nullptr, CFileSpec()); },
         IsothermEditor::kEnteredArea, [](STypes& t) -> double& { return t.isotherm.enteredArea; }, 123.4567, "250.125",
         250.125},
        {"t-plot entered area",
         [](STypes& t) {
             return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, &t.tplot, nullptr, CFileSpec());
         },
         TPlotEditor::kEnteredArea, [](STypes& t) -> double& { return t.tplot.enteredArea; }, 98.7654, "1502.25",
         1502.25},
        {"alpha-s window from",
         [](STypes& t) {
             return std::make_unique<CAlphaSEditor>(CAlphaSEditor::kTemplate, &t.alpha, nullptr, CFileSpec());
         },
         CAlphaSEditor::kLower, [](STypes& t) -> double& { return t.alpha.lowerBound; }, 0.2, "0.3125", 0.3125},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        STypes types;
        ASSERT_DOUBLE_EQ(k.member(types), k.stored);
        std::unique_ptr<CKVIEditor> editor = k.open(types);
        ASSERT_NE(editor->GetWnd(), nullptr);
        ui::IControl* c = editor->GetWnd()->FindControl(k.field);
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(Shown(*c), k.stored) << "shown: " << c->GetText().ToUtf8();
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr::FromUtf8(k.typed));
        c->SendFocus(false);
        EXPECT_DOUBLE_EQ(Shown(*c), k.expected) << "shown: " << c->GetText().ToUtf8();
        EXPECT_DOUBLE_EQ(k.member(types), k.expected);
    }
}

TEST(SurfaceAreaFormNumbers, EveryNumberFitsItsFieldAtItsLeastWidth)
{
    test::EnsureQtApp();
    RegisterPlotOptionsTemplates();
    STypes types;
    CPlotData linear, log, absolute, absoluteLog, weight;
    const std::pair<const char*, std::function<std::unique_ptr<CKVIEditor>()>> forms[] = {
        {"BET", [&]() { return std::make_unique<CBETEditor>(&types.bet, nullptr, CFileSpec()); }},
        {"isotherm", [&]() { return std::make_unique<IsothermEditor>(&types.isotherm, nullptr, CFileSpec()); }},
        {"t-plot",
         [&]() { return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, &types.tplot, nullptr, CFileSpec()); }},
        {"alpha-s",
         [&]() {
             return std::make_unique<CAlphaSEditor>(CAlphaSEditor::kTemplate, &types.alpha, nullptr, CFileSpec());
         }},
        {"linear plot", [&]() { return std::make_unique<CLinearPlotOptionsEditor>(&linear, nullptr, CFileSpec()); }},
        {"log plot", [&]() { return std::make_unique<CLogPlotOptionsEditor>(&log, nullptr, CFileSpec()); }},
        {"absolute plot",
         [&]() { return std::make_unique<CAbsLinearPlotOptionsEditor>(&absolute, nullptr, CFileSpec()); }},
        {"absolute log plot",
         [&]() { return std::make_unique<CAbsLogPlotOptionsEditor>(&absoluteLog, nullptr, CFileSpec()); }},
        {"weight percent plot",
         [&]() { return std::make_unique<CPressCompPlotOptionsEditor>(&weight, nullptr, CFileSpec()); }},
    };
    for (const auto& [name, open] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<CKVIEditor> editor = open();
        auto* top = static_cast<QWidget*>(editor->GetWnd()->GetNativeHandle());
        int fields = 0;
        for (QLineEdit* field : top->findChildren<QLineEdit*>()) {
            if (field->text().isEmpty() || field->objectName().isEmpty())
                continue;
            ++fields;
            // Beside the text, the field's frame and margins.
            EXPECT_GE(field->minimumWidth() - 8, field->fontMetrics().horizontalAdvance(field->text()))
                << field->objectName().toStdString() << " cuts " << field->text().toStdString();
        }
        EXPECT_GT(fields, 0);
    }
}
