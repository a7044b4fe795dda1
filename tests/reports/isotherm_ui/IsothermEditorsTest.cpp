// The isotherm report's options form and its five plot-option forms on real
// widgets: which controls the plot checks enable, the one overlay check for
// all plots, the surface-area basis, and each plot form's x and y limits
// and ordering.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm_ui/CPlotOptionsEditor.h"
#include "reports/isotherm_ui/IsothermEditor.h"
#include "support/QtTestApp.h"

namespace {

void TypeInto(CKVBaseView& form, unsigned id, const char16_t* text)
{
    auto* field = dynamic_cast<CKVEditField*>(form.FindField(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(CStr(text));
    field->CommitChange();
}

void SetChecked(CKVBaseView& form, unsigned id, bool on)
{
    auto* check = dynamic_cast<CKVCheckField*>(form.FindField(id));
    ASSERT_NE(check, nullptr) << id;
    check->SetCheck(on);
    check->OnClicked();
}

bool IsEnabled(CKVBaseView& form, unsigned id)
{
    CKVField* field = form.FindField(id);
    return field != nullptr && field->IsEnabled();
}

} // namespace

TEST(IsothermEditors, PlotChecksEnableBranchesOverlayAndTheirOwnButtons)
{
    test::EnsureQtApp();
    CIsothermReportType type;
    type.SetDefaults();
    IsothermEditor editor(&type, nullptr, CFileSpec());
    for (unsigned id : IsothermEditor::kPlotChecks)
        SetChecked(editor, id, false);
    for (unsigned id : {11200u, 11201u, 11202u, 11300u, 11301u, 11302u, 11303u, 11304u})
        EXPECT_FALSE(IsEnabled(editor, id)) << id << " with every plot off";

    SetChecked(editor, IsothermEditor::kPlot4, true);
    for (unsigned id : {11200u, 11201u, 11202u, 11303u})
        EXPECT_TRUE(IsEnabled(editor, id)) << id << " with plot 4 on";
    for (unsigned id : {11300u, 11301u, 11302u, 11304u})
        EXPECT_FALSE(IsEnabled(editor, id)) << id << " belongs to a plot that is off";

    // One overlay check for all five plots.
    SetChecked(editor, IsothermEditor::kOverlay, true);
    for (const CPlotData& plot : type.plots)
        EXPECT_EQ(plot.overlays, 1);
    SetChecked(editor, IsothermEditor::kOverlay, false);
    for (const CPlotData& plot : type.plots)
        EXPECT_EQ(plot.overlays, 0);

    // The entered area is edited only with the entered-area basis.
    auto* basis = dynamic_cast<CKVRadioField*>(editor.FindField(IsothermEditor::kBasisFirst));
    ASSERT_NE(basis, nullptr);
    for (unsigned button : {11330u, 11331u, 11332u}) {
        CKVRadioButton* chosen = basis->FindButton(button);
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen->GetWnd(), nullptr);
        // As a click does: the chosen button checked, its siblings cleared.
        for (unsigned other : {11330u, 11331u, 11332u})
            basis->FindButton(other)->GetWnd()->SetCheck(other == button ? 1 : 0);
        chosen->OnClicked();
        EXPECT_EQ(type.basis, button - 11330u);
        EXPECT_EQ(IsEnabled(editor, IsothermEditor::kEnteredArea), button == 11332u) << button;
    }
}

TEST(IsothermEditors, PlotFormsKeepTheirLimitsAndOrderThePairsTheyShould)
{
    test::EnsureQtApp();
    using Make = std::function<std::unique_ptr<CPlotOptionsEditor>(CPlotData*)>;
    struct SCase {
        const char* name;
        Make make;
        unsigned xMin, xMax, yMin;
        const char16_t* refusedXMin; // outside the x limits: not stored
        const char16_t* minAbove;    // a minimum typed above the maximum
        bool xOrdered;               // corrected to the maximum, else kept
        const char16_t* refusedY;
    };
    const SCase cases[] = {
        {"linear relative", [](CPlotData* p) { return std::make_unique<CLinearPlotOptionsEditor>(p, nullptr, CFileSpec()); },
         11347, 11351, 11350, u"1.5", u"0.9", true, u"-10001"},
        {"log relative", [](CPlotData* p) { return std::make_unique<CLogPlotOptionsEditor>(p, nullptr, CFileSpec()); },
         11367, 11371, 11370, u"0", u"0.9", true, u"10001"},
        {"linear absolute", [](CPlotData* p) { return std::make_unique<CAbsLinearPlotOptionsEditor>(p, nullptr, CFileSpec()); },
         11307, 11311, 11310, u"1001", u"900", false, u"-10001"},
        {"log absolute", [](CPlotData* p) { return std::make_unique<CAbsLogPlotOptionsEditor>(p, nullptr, CFileSpec()); },
         11407, 11411, 11410, u"0", u"900", false, u"10001"},
        {"pressure-composition", [](CPlotData* p) { return std::make_unique<CPressCompPlotOptionsEditor>(p, nullptr, CFileSpec()); },
         11427, 11431, 11430, u"1.9", u"100", true, u"0.000001"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotData plot;
        plot.SetDefaults();
        // Fixed axes, x 0.5 to 0.8 in the form's own range.
        plot.xAuto = 0;
        plot.yAuto = 0;
        const bool weight = c.xMin == 11427;
        const bool absolute = c.xMin == 11307 || c.xMin == 11407;
        plot.minimum = CKVPoint(weight ? 5.0 : (absolute ? 50.0 : 0.5), weight ? 1.0 : 0.0);
        plot.maximum = CKVPoint(weight ? 80.0 : (absolute ? 800.0 : 0.8), weight ? 700.0 : 100.0);
        std::unique_ptr<CPlotOptionsEditor> form = c.make(&plot);
        EXPECT_TRUE(IsEnabled(*form, c.xMin));
        const double xMin = plot.minimum.x;
        TypeInto(*form, c.xMin, c.refusedXMin);
        EXPECT_DOUBLE_EQ(plot.minimum.x, xMin) << "an x minimum outside the limits was stored";
        const double yMin = plot.minimum.y;
        TypeInto(*form, c.yMin, c.refusedY);
        EXPECT_DOUBLE_EQ(plot.minimum.y, yMin) << "a y minimum outside the limits was stored";

        TypeInto(*form, c.xMin, c.minAbove);
        if (c.xOrdered)
            EXPECT_DOUBLE_EQ(plot.minimum.x, plot.maximum.x) << "the minimum above the maximum stayed";
        else
            EXPECT_GT(plot.minimum.x, plot.maximum.x) << "the absolute form changed what was typed";

        // Autoscale x on: the x fields go, the y fields stay.
        SetChecked(*form, c.xMin - 4, true); // automatic x is 4 before the x minimum
        EXPECT_FALSE(IsEnabled(*form, c.xMin));
        EXPECT_FALSE(IsEnabled(*form, c.xMax));
        EXPECT_TRUE(IsEnabled(*form, c.yMin));
    }
}
