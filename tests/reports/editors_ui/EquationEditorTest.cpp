// The formula thickness-curve editors on real widgets: each field reaches its
// parameter, the stored curve gives the paper's thickness at a known
// relative pressure, limits refuse, undo goes back, and the preview shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QDir>

#include "calc/Equation.h"
#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVEditField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CTCurveFileEditor.h"
#include "reports/editors_ui/EquationEditor.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// Enters a value as a user would: the text is set first and then committed, which is when the
// editor takes it over. The ASSERT leaves only this helper when the field is missing; the calling
// test runs on.
void Type(CKVIEditor& editor, unsigned id, const CStr& text)
{
    auto* field = dynamic_cast<CKVEditField*>(editor.FindField(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(text);
    field->CommitChange();
}

// One formula with its editor's inputs. The factory gives each run a new equation, so the default
// parameters are there to compare with after the undo.
struct SFormulaCase {
    const char* name;
    std::function<std::unique_ptr<Equation>()> make;
    // Typed in creation order: three (control, text) pairs.
    std::vector<std::pair<unsigned, CStr>> typed;
    // The formula as its paper writes it, at x with the typed values.
    double expected;
    // A typed value outside that field's limits.
    unsigned outsideId;
    CStr outsideText;
};

} // namespace

TEST(EquationEditor, FieldsStoreTheFormulaParametersAndThePreviewShowsTheCurve)
{
    test::EnsureQtApp();
    // Both logarithms are negative here, which keeps the bases of the powers positive. For Halsey,
    // -6 / -0.693 is about 8.66, its square root about 2.94, and times 4 the thickness is about
    // 11.77.
    constexpr double x = 0.5;
    const double log10x = std::log10(x), lnx = std::log(x);
    // Broekhoff-de Boer has no closed form: its root is checked below.
    const SFormulaCase cases[] = {
        {"Halsey", [] { return std::make_unique<HalseyEquation>(); },
         {{HalseyEditor::kParam1, u"4"_s}, {HalseyEditor::kParam0, u"-6"_s}, {HalseyEditor::kParam2, u"0.5"_s}},
         4.0 * std::pow(-6.0 / lnx, 0.5), HalseyEditor::kParam2, u"1.5"_s},
        {"Harkins-Jura", [] { return std::make_unique<HarkinsEquation>(); },
         {{HarkinsEditor::kParam1, u"0.05"_s}, {HarkinsEditor::kParam0, u"15"_s}, {HarkinsEditor::kParam2, u"0.4"_s}},
         std::pow(15.0 / (0.05 - log10x), 0.4), HarkinsEditor::kParam0, u"0"_s},
        {"Kruk-Jaroniec-Sayari", [] { return std::make_unique<KrukJaroniecSayariEquation>(); },
         {{KrukJaroniecSayariEditor::kParam1, u"0.03"_s},
          {KrukJaroniecSayariEditor::kParam0, u"60"_s},
          {KrukJaroniecSayariEditor::kParam2, u"0.4"_s}},
         std::pow(60.0 / (0.03 - log10x), 0.4), KrukJaroniecSayariEditor::kParam2, u"2"_s},
        {"carbon black", [] { return std::make_unique<CCarbonEquation>(); },
         {{CarbonEditor::kParam2, u"3"_s}, {CarbonEditor::kParam1, u"6"_s}, {CarbonEditor::kParam0, u"1"_s}},
         3.0 + 6.0 * x + 1.0 * x * x, CarbonEditor::kParam1, u"-1"_s},
        {"Broekhoff-de Boer", [] { return std::make_unique<BroekhoffDeBoerEquation>(); },
         {{BroekhoffEditor::kParam0, u"-16"_s}, {BroekhoffEditor::kParam1, u"0.2"_s},
          {BroekhoffEditor::kParam2, u"-0.1"_s}},
         NAN, BroekhoffEditor::kParam0, u"3"_s},
    };
    const TFormatter<double>& thickness = DThickness::GetStaticFormatter();
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_editors_ui";
    // The folder must exist before the pictures are saved into it further down.
    QDir().mkpath(QString::fromStdString(folder));
    for (const SFormulaCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Equation> equation = c.make();
        // Taken before the editor changes anything; the undo at the end has to bring this value
        // back.
        const double defaultAtX = equation->GetThickness(x);
        // The equation and the host are declared before the editor, so they are destroyed after
        // it; the editor works on both by reference or pointer.
        CContainer host{u"Thickness"_s};
        std::unique_ptr<CKVIEditor> made = CreateThicknessCurveEditor(*equation, &host, CStr(), CFileSpec());
        // The factory returns the base type. The cast checks that a formula editor was chosen and
        // gives access to its callback and undo.
        auto* editor = dynamic_cast<EquationEditor*>(made.get());
        ASSERT_NE(editor, nullptr);
        int changes = 0;
        editor->onChanged = [&]() { ++changes; };
        for (const auto& [id, text] : c.typed)
            Type(*editor, id, text);
        // Each committed field reports once: three fields, three changes.
        EXPECT_EQ(changes, 3);

        const double t = equation->GetThickness(x);
        // NAN stands for "no closed form". It must be tested with isnan, since NAN compares
        // unequal even to itself. The thickness is then put back into the equation it has to
        // solve.
        if (std::isnan(c.expected)) {
            // log10 x = p0 / t^2 + p1 exp(p2 t) with the typed parameters.
            EXPECT_NEAR(-16.0 / (t * t) + 0.2 * std::exp(-0.1 * t), log10x, 1e-6);
        } else {
            // The tolerance is relative, as the expected thicknesses differ in size from formula
            // to formula.
            EXPECT_NEAR(t, c.expected, 1e-9 * c.expected);
        }
        ASSERT_GT(t, 0.0);
        const CStr shown = editor->GetWnd()->FindControl(EquationEditor::kPreview)->GetText();
        // The row of P/Po 0.5 (the default relative-pressure unit).
        const std::string row = "\n0.5\t" + thickness.FormatDisplay(t).Trim().ToUtf8() + "\n";
        // The row is searched for with a line break on both sides, so that 0.5 cannot match inside
        // a longer number. The break added to the preview lets the last row match too.
        EXPECT_NE((shown.ToUtf8() + "\n").find(row), std::string::npos) << shown.ToUtf8();

        // The loop variable is a reference into the array, so the pointer difference is the index
        // of the case and gives each picture its own name.
        EXPECT_TRUE(editor->GetWnd()->SaveImage(folder + "/thickness-formula-" + std::to_string(&c - cases) + ".png"));
        // All three parameters are noted, because a refused value must leave the other two alone
        // as well as its own. For Halsey, 1.5 is refused and the exponent stays 0.5.
        const double p0 = equation->param0, p1 = equation->param1, p2 = equation->param2;
        Type(*editor, c.outsideId, c.outsideText);
        EXPECT_EQ(equation->param0, p0);
        EXPECT_EQ(equation->param1, p1);
        EXPECT_EQ(equation->param2, p2);

        // One undo takes back all three typed values together, not just the latest.
        editor->Undo();
        EXPECT_NEAR(equation->GetThickness(x), defaultAtX, 1e-12) << "undo gives back the parameters it opened with";
        // Three typed values and one undo make four, so the refused value in between did not
        // report a change.
        EXPECT_EQ(changes, 4) << "undo tells the options editor";
    }
}

TEST(EquationEditor, TheReferenceTableGetsItsTableEditor)
{
    test::EnsureQtApp();
    UserDefinedEquation table;
    CContainer host{u"Thickness"_s};
    // The same factory as for the formulas: the type of the equation passed in decides which
    // editor is made, and a user-defined table gets the table editor.
    std::unique_ptr<CKVIEditor> made = CreateThicknessCurveEditor(table, &host, u"Reference"_s, CFileSpec());
    EXPECT_NE(dynamic_cast<CTCurveFileEditor*>(made.get()), nullptr);
}
