// The tabular switch and the plot block the alpha-s and t-plot options forms
// share, on real widgets: each check stores its own switch and runs the
// form's enabling, each range keeps its minimum and maximum in order, and
// the plot's check box is captioned after the report.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/isotherm_ui/TPlotEditor.h"
#include "support/QtTestApp.h"

namespace tabularplot {

// Setting the check changes only its state; OnClicked then runs what a user's click would run,
// which stores the switch and updates the enabling.
void Click(CKVBaseView& form, unsigned id, bool on)
{
    auto* check = dynamic_cast<CKVCheckField*>(form.FindField(id));
    ASSERT_NE(check, nullptr) << id;
    check->SetCheck(on);
    check->OnClicked();
}

// The text reaches the plot's range only with the commit, which also puts the minimum and maximum
// in order.
void TypeInto(CKVBaseView& form, unsigned id, const char16_t* text)
{
    auto* field = dynamic_cast<CKVEditField*>(form.FindField(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(CStr(text));
    field->CommitChange();
}

// One form under test, with pointers straight into its report type, so the test can read what the
// form stored. The form is made by a function and not held ready, because the switches must be set
// before it is built.
struct SPlotFormCase {
    std::string name;
    std::function<std::unique_ptr<CKVIEditor>()> make;
    std::int16_t* tabular;
    std::int16_t* plotSwitch;
    CPlotData* plot;
    const char16_t* plotCaption;
};

} // namespace tabularplot

using tabularplot::SPlotFormCase;

TEST(TabularAndPlotFields, ChecksStoreTheirSwitchesRunTheEnablingAndRangesKeepTheirOrder)
{
    test::EnsureQtApp();
    CAlphaSReportType alpha;
    alpha.SetDefaults();
    CTPlotReportType tplot;
    tplot.SetDefaults();
    // The functions and pointers refer to the two report types above, which outlive the table.
    const SPlotFormCase cases[] = {
        {"alpha-s",
         [&] { return std::make_unique<CAlphaSEditor>(CAlphaSEditor::kTemplate, &alpha, nullptr, CFileSpec()); },
         &alpha.tabular, &alpha.plotSwitch, &alpha.plot, u"Alpha-s plot"},
        {"t-plot", [&] { return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, &tplot, nullptr, CFileSpec()); },
         &tplot.tabular, &tplot.plotSwitch, &tplot.plot, u"t-Plot"},
    };
    // Both forms use the same control numbers for this block, which is why a single run of checks
    // serves them both.
    const isoeditors::SPlotControls& c = isoeditors::kPlot1;
    for (const SPlotFormCase& k : cases) {
        SCOPED_TRACE(k.name);
        *k.tabular = 1;
        *k.plotSwitch = 1;
        // Overlay starts off and both axes automatic, so that each click below changes a value and
        // cannot pass by chance.
        k.plot->overlays = 0;
        k.plot->xAuto = 1;
        k.plot->yAuto = 1;
        std::unique_ptr<CKVIEditor> form = k.make();
        ui::IControl* plotCheck = form->GetWnd()->FindControl(c.plotSwitch);
        ASSERT_NE(plotCheck, nullptr);
        EXPECT_EQ(plotCheck->GetText(), CStr(k.plotCaption));
        EXPECT_FALSE(form->FindField(c.minX)->IsEnabled()) << "x is scaled automatically";

        tabularplot::Click(*form, isoeditors::kTabularSwitch, false);
        EXPECT_EQ(*k.tabular, 0);
        EXPECT_EQ(*k.plotSwitch, 1) << "the tabular check holds the tabular switch only";
        tabularplot::Click(*form, c.overlay, true);
        EXPECT_EQ(k.plot->overlays, 1);
        tabularplot::Click(*form, c.autoX, false);
        EXPECT_EQ(k.plot->xAuto, 0);
        EXPECT_TRUE(form->FindField(c.minX)->IsEnabled()) << "the x check runs the enabling";
        // Only x was switched to manual, so the y limits must still be closed.
        EXPECT_FALSE(form->FindField(c.minY)->IsEnabled());
        tabularplot::Click(*form, c.autoY, false);
        EXPECT_EQ(k.plot->yAuto, 0);
        EXPECT_TRUE(form->FindField(c.maxY)->IsEnabled());
        tabularplot::Click(*form, c.plotSwitch, false);
        EXPECT_EQ(*k.plotSwitch, 0);
        EXPECT_FALSE(form->FindField(c.overlay)->IsEnabled()) << "the plot check runs the enabling";
        // The plot is switched on again and both axes are manual by now, so the limits typed below
        // go into open fields.
        tabularplot::Click(*form, c.plotSwitch, true);

        // A minimum typed above its maximum becomes the maximum, on each axis.
        tabularplot::TypeInto(*form, c.maxX, u"5");
        // The minimum 7 lies above the maximum 5, so it is pulled down to it. The checks compare
        // the two stored values with each other, not with 5, and the test for a positive maximum
        // rules out both being left at zero.
        tabularplot::TypeInto(*form, c.minX, u"7");
        EXPECT_GT(k.plot->maximum.x, 0.0);
        EXPECT_EQ(k.plot->minimum.x, k.plot->maximum.x);
        tabularplot::TypeInto(*form, c.maxY, u"3");
        tabularplot::TypeInto(*form, c.minY, u"4");
        EXPECT_GT(k.plot->maximum.y, 0.0);
        EXPECT_EQ(k.plot->minimum.y, k.plot->maximum.y);
    }
}
