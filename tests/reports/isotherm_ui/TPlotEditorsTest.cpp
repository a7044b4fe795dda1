// The t-plot report's editors on real widgets: the thickness window kept by
// its two fields, the one equation editor button 11010 opens, and the
// interactive editor's dragged window stored in ångström whatever thickness
// unit is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "datafiles/CFileSubsystem.h"
#include "forms/CContainer.h"
#include "forms/CKVField.h"
#include "forms/CKVEditField.h"
#include "foundation/QuantityTypes.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/isotherm_ui/TPlotEditor.h"
#include "reports/isotherm_ui/EditorPaneNumbers.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// Setting the text alone is not enough; the commit is what makes the form take the value over, as
// when the user leaves the field. A missing field ends only this helper, and the calling test goes
// on after the recorded failure.
void TypeText(CKVBaseView& form, unsigned id, const char16_t* text)
{
    auto* field = dynamic_cast<CKVEditField*>(form.FindField(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(CStr(text));
    field->CommitChange();
}

// A frame that opens child frames for sub-editors.
class CTPlotChildHost : public CContainer {
public:
    // The title matters: the thickness table editor's test expects to find "Sample" as the name of
    // the editor opened from this frame.
    CTPlotChildHost() : CContainer(u"Sample"_s) {}
    ~CTPlotChildHost() override
    {
        // Each child is told that it is closing while it and this host still exist. The vector
        // frees the frames only after the destructor's body has run.
        for (auto& child : children)
            child->FireEvent(child.get(), evClosing, kMsgDestroy);
    }
    int AddChild(Editor*, CCoordSubset*) override
    {
        // The new frame has this host as its parent, and the index returned is its place in the
        // vector. The arguments are ignored, and since frames are only ever appended, an index
        // stays valid for the host's life.
        children.push_back(std::make_unique<CContainer>(u"Child"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    int FindChildIndex(int templateId) const override
    {
        // Searches every editor of every child frame and gives the first frame that holds the
        // template, or -1 when there is none.
        for (std::size_t i = 0; i < children.size(); ++i)
            for (const Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == templateId)
                    return static_cast<int>(i);
        return -1;
    }
    CContainer* GetChildWindow(int index) const override
    {
        // An index out of range, including the -1 of a failed search, gives a null pointer.
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                        : nullptr;
    }
    // Nothing is displayed; the calls are counted, so a test can tell an editor shown again from
    // one opened a second time.
    void ShowChild(int, bool) override { ++shown; }
    std::vector<std::unique_ptr<CContainer>> children;
    int shown = 0;
};

// Holds the length unit for the length of a test and puts the earlier one back at the end. The
// tests declare it before their editors, so the editors are destroyed while the chosen unit is
// still in force. Code 1 is ångström and code 0 nanometre.
class ScopedThicknessUnit {
public:
    explicit ScopedThicknessUnit(std::int16_t code) : m_previous(units::Length.GetActiveUnit())
    {
        units::Length.SetDefaultUnit(code);
    }
    ~ScopedThicknessUnit() { units::Length.SetDefaultUnit(m_previous); }

private:
    std::int16_t m_previous;
};

} // namespace

TEST(TPlotEditors, ThicknessWindowKeepsATenthAndTheEquationEditorOpensOnce)
{
    test::EnsureQtApp();
    ScopedThicknessUnit angstrom(1);
    CTPlotReportType type;
    type.SetDefaults();
    CTPlotChildHost host;
    {
        // The form works on the report type it is given, so the tests read the committed values
        // straight from that object, which must outlive the form.
        TPlotEditor editor(TPlotEditor::kTemplate, &type, &host, CFileSpec());
        // A lower bound typed at 999 lies far above the upper one. The upper bound ends at 999.0
        // and the lower one is held a tenth below it, at 998.9, so the window never closes to
        // nothing.
        TypeText(editor, TPlotEditor::kLowerThickness, u"999");
        EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kLowerThickness], 998.9);
        EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kUpperThickness], 999.0);
        // Puts the lower bound back to 3.5, so that the next entry, 0.05 for the upper bound,
        // falls below it. The window then ends at the bottom of the scale: 0.0 to 0.1, again a
        // tenth wide.
        TypeText(editor, TPlotEditor::kLowerThickness, u"3.5");
        TypeText(editor, TPlotEditor::kUpperThickness, u"0.05");
        EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kLowerThickness], 0.0);
        EXPECT_DOUBLE_EQ(type.params[CTPlotReportType::kUpperThickness], 0.1);
        auto* upper = dynamic_cast<CKVEditField*>(editor.FindField(TPlotEditor::kUpperThickness));
        auto* lower = dynamic_cast<CKVEditField*>(editor.FindField(TPlotEditor::kLowerThickness));
        // Only the upper field was typed into in the last step, so the lower field's text shows
        // whether the bound that moved along was written back to the screen.
        EXPECT_DOUBLE_EQ(std::stod(lower->GetText().ToUtf8()), 0.0) << "the moved bound is redrawn";
        EXPECT_DOUBLE_EQ(std::stod(upper->GetText().ToUtf8()), 0.1);

        // The entered area is edited only with its source.
        EXPECT_FALSE(editor.FindField(TPlotEditor::kEnteredArea)->IsEnabled());

        // Button 11010 twice on the same equation: one editor, shown again.
        ASSERT_TRUE(editor.EditEquation());
        ASSERT_TRUE(editor.EditEquation());
        // One child frame with two showings means that the second press found the open editor and
        // brought it up, without adding another.
        EXPECT_EQ(host.children.size(), 1u);
        EXPECT_EQ(host.shown, 2);
    }
}

TEST(TPlotEditors, AxisLimitsFollowTheirAutoscaleSwitchEvenWithThePlotOff)
{
    test::EnsureQtApp();
    CTPlotReportType type;
    type.SetDefaults();
    // The three switches are set apart on purpose: plot off, x limits manual, y limits automatic.
    // If the limits followed the plot switch, x would be disabled; if they ignored autoscale, y
    // would be enabled.
    type.plotSwitch = 0;
    type.plot.xAuto = 0;
    type.plot.yAuto = 1;
    // No host frame is given, which is enough here because no sub-editor is opened.
    TPlotEditor editor(TPlotEditor::kTemplate, &type, nullptr, CFileSpec());
    for (unsigned id : {TPlotEditor::kOverlay, TPlotEditor::kXAuto, TPlotEditor::kYAuto})
        EXPECT_FALSE(editor.FindField(id)->IsEnabled()) << id << " with the t-plot off";
    EXPECT_TRUE(editor.FindField(TPlotEditor::kXMin)->IsEnabled()) << "autoscale x is off";
    EXPECT_TRUE(editor.FindField(TPlotEditor::kXMax)->IsEnabled());
    EXPECT_FALSE(editor.FindField(TPlotEditor::kYMin)->IsEnabled()) << "autoscale y is on";
}

TEST(TPlotEditors, TheThicknessTableEditorIsNamedAfterTheDocumentWindowTheFormCameFrom)
{
    test::EnsureQtApp();
    CTPlotReportType type;
    type.SetDefaults();
    // With the reference type chosen, the equation button opens the thickness table editor, whose
    // title is checked below.
    type.thicknessType = CThicknessFunction::kReference;
    CTPlotChildHost host; // the sample's window, titled "Sample"
    TPlotEditor editor(TPlotEditor::kTemplate, &type, &host, CFileSpec());
    ASSERT_TRUE(editor.EditEquation());
    ASSERT_EQ(host.children.size(), 1u);
    // These assertions guard the first child and its first editor, which the next line reads
    // without a further check.
    ASSERT_FALSE(host.children[0]->GetEditors().empty());
    auto* table = dynamic_cast<CKVBaseView*>(host.children[0]->GetEditors().front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle().ToUtf8(), "Sample") << "not the report's name";
}

TEST(TPlotEditors, DraggedWindowIsStoredInAngstromWhateverUnitIsShown)
{
    test::EnsureQtApp();
    surfacearea_test::DataSets data;
    // Quantities that grow with relative pressure over the t-plot's range.
    data.Add({{38, 40}, {76, 45}, {114, 48}, {152, 51}, {190, 54}, {228, 57}, {266, 60}, {304, 63}, {342, 66},
              {380, 69}, {456, 75}, {532, 81}});
    // The list belongs to the data above, so the shared pointer gets a deleter that does nothing.
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& tplot = data.sample->Own<CTPlotReportType>(CTPlotReportType::kReportId);
    auto& isotherm = data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId);
    ScopedThicknessUnit nm(0); // nanometres: 0.1 per ångström
    // Everything below rests on the unit really being nanometres, so the test stops here if 10 Å
    // is not displayed as 1.
    ASSERT_NEAR(DThickness(10.0).GetDisplayValue(), 1.0, 1e-12);

    CTPlotInteractiveEditor editor(&tplot, &isotherm, sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    CReportGraphRangeWin* plot = editor.GetPlotRangeWindow();
    ASSERT_NE(plot, nullptr);
    // The stored default window is 3.5 to 5.0 Å, so a plot that forgot to convert would show
    // bounds ten times too large.
    EXPECT_NEAR(plot->GetLower(), 0.35, 1e-9) << "the window is shown in nanometres";
    EXPECT_NEAR(plot->GetUpper(), 0.50, 1e-9);

    // A window dragged to 0.4 to 0.6 nm is stored as 4 to 6 Å.
    editor.OnRangeChanged(CTPlotInteractiveEditor::kPlotPane, false, 0.4, 0.6);
    // The handler is given display values and must divide them by 0.1 before storing: 0.4 becomes
    // 4.0.
    EXPECT_NEAR(tplot.params[CTPlotReportType::kLowerThickness], 4.0, 1e-9);
    EXPECT_NEAR(tplot.params[CTPlotReportType::kUpperThickness], 6.0, 1e-9);
    EXPECT_TRUE(editor.IsModified());
    auto* lower = dynamic_cast<CKVEditField*>(editor.GetForm()->FindField(TPlotEditor::kLowerThickness));
    ASSERT_NE(lower, nullptr);
    EXPECT_DOUBLE_EQ(std::stod(lower->GetText().ToUtf8()), 0.4) << "the form shows the dragged bound in nm";
    // The handler was called directly, without a mouse, so the plot's own marks have not moved.
    // They are set by hand for the picture saved below.
    plot->SetRange(0.4, 0.6); // where a drag leaves the marks
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    // Saving fails if the folder is missing. Creating the path also makes its parents and does no
    // harm when it is already there.
    QDir().mkpath(QString::fromStdString(dir));
    // Waiting repaints are run first, so the picture shows the moved window and the new results.
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/tplot_interactive.png")));
}

// Options > Units with the view open: the band stays on the same
// thicknesses, now shown in the new unit.
TEST(TPlotEditors, TheWindowBandStaysInPlaceWhenTheUnitChanges)
{
    test::EnsureQtApp();
    surfacearea_test::DataSets data;
    data.Add({{38, 40},
              {76, 45},
              {114, 48},
              {152, 51},
              {190, 54},
              {228, 57},
              {266, 60},
              {304, 63},
              {342, 66},
              {380, 69},
              {456, 75},
              {532, 81}});
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& tplot = data.sample->Own<CTPlotReportType>(CTPlotReportType::kReportId);
    auto& isotherm = data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId);
    ScopedThicknessUnit nm(0);
    CTPlotInteractiveEditor editor(&tplot, &isotherm, sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    editor.OnRangeChanged(CTPlotInteractiveEditor::kPlotPane, false, 0.4, 0.6);
    CReportGraphRangeWin* plot = editor.GetPlotRangeWindow();
    ASSERT_NE(plot, nullptr);
    // Brings the marks to where the drag would have left them, so that the band starts from 0.4 to
    // 0.6 before the unit changes.
    plot->SetRange(0.4, 0.6);

    // As the units dialog applies a choice: the unit, then the reset.
    units::Length.SetActiveUnit(1);
    // Changing the unit does not by itself refresh an open view; this notice tells it to show its
    // values anew.
    NotifyUnitsReset();
    QApplication::processEvents();
    // The window is asked for again, so the test does not depend on the old one surviving the
    // reset.
    plot = editor.GetPlotRangeWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->GetLower(), 4.0, 1e-9) << "4 \u00c5, as 0.4 nm was";
    EXPECT_NEAR(plot->GetUpper(), 6.0, 1e-9);
    // Only the display changed: the stored bound is still 4 Å, without a second conversion.
    EXPECT_NEAR(tplot.params[CTPlotReportType::kLowerThickness], 4.0, 1e-9);
}

TEST(TPlotEditors, ARestrictedUserSeesEveryFieldOfTheOptionsFormDisabled)
{
    test::EnsureQtApp();
    CFileSubsystem files(u"5135"_s);
    // The subsystem is reached through a global pointer to this local object, so the pointer is
    // cleared at the end, after the inner block has destroyed the form. The restriction is set
    // before the form is built, since the first pass checks it as built.
    SetFileSubsystem(&files);
    files.SetRestricted(true);
    {
        CTPlotReportType type;
        type.SetDefaults();
        // The entered area's source, so the form's own enabling would turn
        // its field on.
        type.areaSource = CTPlotReportType::kAreaEntered;
        // Manual x limits would normally enable the minimum and maximum fields, so these two can
        // show whether the lock wins over the form's own rules.
        type.plot.xAuto = 0;
        TPlotEditor editor(TPlotEditor::kTemplate, &type, nullptr, CFileSpec());
        // Undo runs the form's enabling again: it must not undo the lock.
        for (bool undone : {false, true}) {
            if (undone)
                editor.Undo();
            // Not every number in this span needs a field, so a missing one is passed over. The
            // fields in the list below must exist.
            for (unsigned id = TPlotEditor::kEquationFirst; id <= TPlotEditor::kEquationLast; ++id)
                if (CKVField* field = editor.FindField(id))
                    EXPECT_FALSE(field->IsEnabled()) << id;
            for (unsigned id : {TPlotEditor::kEditEquation, TPlotEditor::kEnteredArea, TPlotEditor::kLowerThickness,
                                TPlotEditor::kUpperThickness, TPlotEditor::kCorrection, TPlotEditor::kTabular,
                                TPlotEditor::kPlot, TPlotEditor::kXAuto, TPlotEditor::kXMin, TPlotEditor::kXMax}) {
                SCOPED_TRACE(undone ? "after undo" : "as built");
                CKVField* field = editor.FindField(id);
                ASSERT_NE(field, nullptr) << id;
                EXPECT_FALSE(field->IsEnabled()) << id;
            }
        }
    }
    files.SetRestricted(false);
    SetFileSubsystem(nullptr);
}

// The editor's results and plot after a dragged window, with an overlay:
// the numbers the editor gave before its report type kept one result per
// data set, to the digit.
TEST(TPlotEditors, ADraggedWindowRecalculatesTheNumbersItAlwaysGave)
{
    test::EnsureQtApp();
    // With ångström shown, the dragged bounds 4.0 and 6.5 are stored without conversion.
    ScopedThicknessUnit angstrom(1);
    surfacearea_test::DataSets data;
    data.Add({{38, 40},
              {76, 45},
              {114, 48},
              {152, 51},
              {190, 54},
              {228, 57},
              {266, 60},
              {304, 63},
              {342, 66},
              {380, 69},
              {456, 75},
              {532, 81}});
    // The overlay has the same pressures as the main sample, so both curves get the same
    // thicknesses and differ only in their quantities.
    data.Add({{38, 30},
              {76, 36},
              {114, 40},
              {152, 43},
              {190, 45},
              {228, 48},
              {266, 52},
              {304, 55},
              {342, 57},
              {380, 61},
              {456, 66},
              {532, 72}});
    // The factor turns an adsorbed gas volume into a liquid one. The micropore volume below is the
    // intercept times it: 12.934750 * 0.0015468 = 0.020007 cm³/g.
    for (auto& set : data.sets)
        set->SetDensityConversionFactor(0.0015468);
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& tplot = data.sample->Own<CTPlotReportType>(CTPlotReportType::kReportId);
    auto& isotherm = data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId);
    // The total area is entered, not taken from another report, so the micropore area depends only
    // on this fit: 250.0000 - 135.3204 = 114.6796 m²/g.
    tplot.areaSource = CTPlotReportType::kAreaEntered;
    tplot.enteredArea = 250.0;
    tplot.SetOverlaySamples(true);
    CTPlotInteractiveEditor editor(&tplot, &isotherm, sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    // Eight of the twelve points have a thickness inside 4.0 to 6.5, those from 114 to 380 mmHg.
    // The two below and the two above go to the out lists.
    editor.OnRangeChanged(CTPlotInteractiveEditor::kPlotPane, false, 4.0, 6.5);
    QApplication::processEvents();
    // The line entries are values at thickness 0 and 1, so their difference is the slope:
    // 21.683161 - 12.934750 = 8.748411. Times 0.0015468 and 10000 for the units, this gives the
    // external area, 135.3204. The fitted range names the outermost points used, the thickness
    // range the window as dragged.
    EXPECT_EQ(editor_numbers::Shown(editor, CTPlotInteractiveEditor::kPlotPane), R"(Micropore Volume: |  0.020007 cm³/g
Micropore Area: | 114.6796 m²/g
External Surface Area: | 135.3204 m²/g
Slope: | 8.748411 ± 0.134797 cm³/g·Å STP
Y-Intercept: | 12.934750 ± 0.710009 cm³/g STP
Correlation Coefficient: | 0.999289
Surface Area Correction Factor: | 1.000
Density Conversion Factor: | 0.0015468
Total Surface Area (Entered): | 250.0000 m²/g
Thickness Range: | 4.0000 to 6.5000 Å
Range Fitted: | 4.0382 to 6.4620 Å
Relative Pressures Fitted: | 0.15 to 0.5 P/Po
Thickness Equation: | Harkins and Jura
curve 0
in x: 4.038204523 4.36883614 4.689859344 5.012201662 5.343686529 5.69111211 6.061324336 6.462000859
in y: 48 51 54 57 60 63 66 69
out x: 3.237153888 3.678312202 7.394642931 8.605787643
out y: 40 45 75 81
line: 12.93475023 21.68316086
curve 1
in x: 4.038204523 4.36883614 4.689859344 5.012201662 5.343686529 5.69111211 6.061324336 6.462000859
in y: 40 43 45 48 52 55 57 61
out x: 3.237153888 3.678312202 7.394642931 8.605787643
out y: 30 36 66 72
line: 4.705672389 13.42606633
)");
}
