// The Horvath-Kawazoe and MP options editors and the plot forms of all
// three pore-size reports on real widgets.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "forms/CKVEditField.h"
#include "foundation/UnitCategories.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CMPEditor.h"
#include "reports/poresize_ui/CMPPlotEditor.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "reports/poresize_ui/HKAdsOptionsEditor.h"
#include "reports/poresize_ui/HKPlotEditor.h"
#include "support/QtTestApp.h"

#include <QTimer>
#include <array>
#include <string>
#include <QWidget>

// Drives the pore-size option forms, plot forms and dialogs on real widgets and checks what their
// clicks and typed values leave in the report type objects. In most tests a host and a report type
// are built first and an editor is then given pointers to both, so they must outlive it. Modal
// dialogs are reached through replaceable run hooks: a hook queues a zero-delay timer, then enters
// the modal loop, which fires the timer's lambda; that lambda works the dialog and has to end it.
// The hooks and the active length unit outlast a test, so tests that change them put them back.
TEST(HKAndMPEditors, SphereGeometryTakesTheInteractionParameterChoiceAway)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"HK"_s};
    CHKReportType type;
    CHKEditor editor(&host, &type);
    CKVField* ip = editor.FindField(CHKEditor::kCalculated);
    ASSERT_NE(ip, nullptr);
    EXPECT_TRUE(ip->IsEnabled());
    // The entered value only while "entered" is chosen.
    CKVField* entered = editor.FindField(CHKEditor::kEnteredValue);
    EXPECT_FALSE(entered->IsEnabled());
    editor.GetWnd()->FindControl(CHKEditor::kEntered)->Click();
    EXPECT_EQ(type.ipSelection, eIPEntered);
    EXPECT_TRUE(entered->IsEnabled());
    // An entered interaction parameter lies within 1e-46 to 9.99e-40: a
    // value typed outside is refused and the one before kept.
    auto* typed = dynamic_cast<CKVEditField*>(entered);
    ASSERT_NE(typed, nullptr);
    struct SCase {
        const char16_t* text;
        double stored;
    };
    // The cases run in order on one field. 2.5e-43 is stored again before each refusal, so a
    // refused value has a known one to fall back to: after 1e-46 is taken and 2.5e-43 restored,
    // 9e-47 must leave 2.5e-43. Both limits themselves are accepted.
    for (const SCase& c :
         {SCase{u"2.5e-43", 2.5e-43}, SCase{u"1e-46", 1e-46}, SCase{u"2.5e-43", 2.5e-43}, SCase{u"9e-47", 2.5e-43},
          SCase{u"9.99e-40", 9.99e-40}, SCase{u"2.5e-43", 2.5e-43}, SCase{u"1e-39", 2.5e-43}}) {
        typed->SetText(CStr(c.text));
        typed->OnTextEdited(); // as each key does
        typed->CommitChange();
        EXPECT_DOUBLE_EQ(type.enteredIP, c.stored) << CStr(c.text).ToUtf8();
    }
    // The entered choice is still in force at this click. Going back to slit below must enable the
    // field again, so a form that only ever disables it fails.
    editor.GetWnd()->FindControl(CHKEditor::kSphere)->Click();
    EXPECT_EQ(type.poreGeometry, 2);
    EXPECT_FALSE(ip->IsEnabled());
    editor.GetWnd()->FindControl(CHKEditor::kSlit)->Click();
    EXPECT_TRUE(ip->IsEnabled());
    EXPECT_FALSE(editor.CalculatedParameterText().IsBlank());
    SaveEditorPicture(&editor, "hk-options-editor.png");
}

TEST(HKAndMPEditors, HKPlotEditorsHaveIdentitiesOfTheirOwn)
{
    test::EnsureQtApp();
    // Both option editors share this one host on purpose: a plot form opened from one that was
    // mistaken for a form of the other would show up in the child count below.
    CPoreSizeEditorHost host{u"HK"_s};
    CHKReportType hk;
    CMPMethodReportType mp;
    CHKEditor hkEditor(&host, &hk);
    CKVCheckListBoxField* list = hkEditor.GetOutputList();
    // Fatal on a wrong count, because the lines below read entries 0 to 2.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), CStr(5796));
    EXPECT_EQ(list->GetItemText(1), CStr(5797));
    EXPECT_EQ(list->GetItemText(2), CStr(5798));

    CMPEditor mpEditor(&host, &mp);
    EXPECT_EQ(mpEditor.GetTemplateId(), 5144);
    // Plot forms are opened by their entry in the output list, so entries 1 and 2 are the two
    // plots. Each must have its own template id, as must the MP plot form.
    Editor* first = hkEditor.OpenOutputEditor(1);
    ASSERT_NE(dynamic_cast<HKPlotEditor*>(first), nullptr);
    EXPECT_EQ(first->GetTemplateId(), 5157);
    Editor* second = hkEditor.OpenOutputEditor(2);
    EXPECT_EQ(second->GetTemplateId(), 5158);
    Editor* mpPlot = mpEditor.OpenOutputEditor(1);
    ASSERT_NE(dynamic_cast<CMPPlotEditor*>(mpPlot), nullptr);
    EXPECT_EQ(mpPlot->GetTemplateId(), 5147);
    EXPECT_EQ(host.children.size(), 3u) << "no plot form was taken for another";
    // Asking again for an open plot must hand back the same object, not a second form.
    EXPECT_EQ(hkEditor.OpenOutputEditor(1), first);

    // With the list disabled a click on a check box changes no switch.
    list->Disable();
    // The call goes past the mouse and straight to the list's notification path, so the list
    // itself has to honour being disabled. Both the stored switch and the visible tick must stay
    // on.
    list->SetCheckAndNotify(1, false);
    EXPECT_EQ(hk.reportSwitches[eHKFirstPlot], 1);
    EXPECT_TRUE(list->IsItemChecked(1));
}

TEST(HKAndMPEditors, PlotFormsOfferOverlaysByKind)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"Plots"_s};
    CBJHAdReportType bjh;
    CHKReportType hk;
    CMPMethodReportType mp;
    using Offers = std::vector<std::uint16_t>;

    // Plot forms take a plot number counted from 1, while the settings arrays count from 0: plot 1
    // reads plotSettings[0]. The kind is set before the form is built because the offers depend on
    // it.
    bjh.plotSettings[0].kind = kBJHVolumePerLogDiameter;
    EXPECT_EQ(CBJHPlotEditor(&host, &bjh, 1, {}).GetOfferedOverlays(), (Offers{0, 1, 8, 2, 3, 5, 6, 7}))
        << "imported data over every volume kind";

    hk.plots[0].kind = eHKCumulativeVolume;
    hk.plots[1].kind = eHKDerivative;
    // The comparison covers order as well as content, so 7 must come straight after 0 and 1 here.
    // The second plot, of another kind, gets a different set without 7.
    EXPECT_EQ(HKPlotEditor(&host, &hk, 1, {}).GetOfferedOverlays(), (Offers{0, 1, 7, 3, 4, 5, 6}));
    EXPECT_EQ(HKPlotEditor(&host, &hk, 2, {}).GetOfferedOverlays(), (Offers{0, 1, 2, 4, 5, 6}));

    mp.plotSettings[0].kind = eMPAreaDistribution;
    mp.plotSettings[1].kind = eMPCumulativeVolume;
    EXPECT_EQ(CMPPlotEditor(&host, &mp, 1, {}).GetOfferedOverlays(), (Offers{0, 1, 2, 3, 4}));
    int refills = 0;
    // The overlay is given the very quantity that the plot's kind is changed to below. A plot
    // cannot lie over itself, so ChooseKind has to reset the overlay to none.
    mp.plotSettings[1].overlay = eMPCumulativeArea;
    CMPPlotEditor volume(&host, &mp, 2, [&]() { ++refills; });
    EXPECT_EQ(volume.GetOfferedOverlays(), (Offers{0, 1, 6, 3, 4, 5}));
    ASSERT_TRUE(volume.ChooseKind(eMPCumulativeArea));
    EXPECT_EQ(mp.plotSettings[1].overlay, static_cast<std::uint16_t>(eMPNone));
    // Exactly one call: building the form must not trigger the callback, and the change of kind
    // together with the overlay it clears must count as a single refill.
    EXPECT_EQ(refills, 1);

    // The last display switch of an MP plot cannot be cleared.
    volume.GetWnd()->FindControl(CPoreSizePlotEditor::kFirstCurve)->Click();
    // The order matters: the click above leaves only the second curve on, so this click would
    // clear the last one and has to be refused, leaving the switches at 0 and 1.
    volume.GetWnd()->FindControl(CPoreSizePlotEditor::kSecondCurve)->Click();
    EXPECT_EQ(mp.plotSettings[1].firstPlot, 0);
    EXPECT_EQ(mp.plotSettings[1].secondPlot, 1);
    SaveEditorPicture(&volume, "mp-plot-editor.png");
}

TEST(HKAndMPEditors, MPCurveButtonOpensTheChosenCurvesParameters)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"MP"_s};
    CMPMethodReportType mp;
    // Starts from a curve other than the one clicked, so the 1 read below can only come from the
    // click.
    mp.thicknessType = 0;
    CMPEditor editor(&host, &mp);
    editor.GetWnd()->FindControl(CMPEditor::kHarkins)->Click();
    EXPECT_EQ(mp.thicknessType, 1);
    ASSERT_NE(editor.OpenThicknessCurveEditor(), nullptr);
    // A negative index means the host has no child with that template id. The pair of checks shows
    // that the chosen curve's form was opened and the other one was not.
    EXPECT_GE(host.FindChildIndex(5154), 0) << "Harkins-Jura's parameters";
    EXPECT_LT(host.FindChildIndex(5153), 0);
    CKVCheckListBoxField* list = editor.GetOutputList();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(0), CStr(5960));
    // List entry and itemSwitches share one index: ticking entry 2 sets itemSwitches[2].
    list->SetCheckAndNotify(2, true);
    EXPECT_EQ(mp.itemSwitches[2], 1);
    SaveEditorPicture(&editor, "mp-options-editor.png");
}

// The first two table columns always show the radius range and the mean
// radius: their lists offer just that, shown as chosen; the other four
// offer every quantity and keep what is picked.
TEST(HKAndMPEditors, MPColumnDialogOffersTheFixedColumnsAsTheyAre)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"MP"_s};
    CMPMethodReportType mp;
    CMPEditor editor(&host, &mp);
    struct SList {
        int count;
        CStr shown;
    };
    std::array<SList, 6> lists{};
    poresize_ui::ColumnDialogRun() = [&](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&]() {
            // All six lists are read before any choice is made, so the snapshot shows the dialog
            // as it opened. A list with no current selection is recorded with an empty text and
            // then fails the comparison.
            for (unsigned i = 0; i < 6; ++i) {
                ui::IControl* combo = dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + i);
                lists[i] = {combo->GetItemCount(),
                            combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : CStr()};
            }
            // Choosing the only item of a fixed column must still store the radius range, although
            // the item's index is 0. For the fourth column, index 6 is the last of seven items and
            // must be stored as the area distribution.
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 0)->ChooseItem(0);
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 3)->ChooseItem(6);
            dialog.GetWnd()->EndModal(ui::kIdOk);
        });
        return dialog.RunModal();
    };
    bool accepted = false;
    editor.OpenOutputEditor(0, &accepted);
    // The hook's lambda refers to locals of this test, so it must be gone before they are.
    poresize_ui::ColumnDialogRun() = nullptr;
    ASSERT_TRUE(accepted);
    const std::array<SList, 6> expected{
        {{1, CStr(5977)}, {1, CStr(5967)}, {7, CStr(5971)}, {7, CStr(5972)}, {7, CStr(5973)}, {7, CStr(5974)}}};
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(lists[i].count, expected[i].count) << i;
        EXPECT_EQ(lists[i].shown, expected[i].shown) << i;
    }
    EXPECT_EQ(mp.columns.GetColumn(0), eMPColRadiusInterval);
    EXPECT_EQ(mp.columns.GetColumn(3), eMPColAreaDistribution);
}

TEST(HKAndMPEditors, PhysicalParametersKeepWhatWasTypedAndStoreANewAdsorptiveByName)
{
    test::EnsureQtApp();
    CHKReportType type;
    CHKPhysicalParams& table = type.physicalParams;
    // Kr must be unknown at the start; otherwise neither the defaults shown for a new gas nor its
    // removal on cancel would prove anything.
    const int before = table.FindByName(u"Kr"_s);
    ASSERT_LT(before, 0) << "the test needs a gas the table lacks";
    const CStr original = table.GetSelectedAdsorptive();

    // Entered parameter: only the diameters and the names can be edited.
    bool scientificDisabled = false, diameterEnabled = false;
    HKAdsDialogRun() = [&](CKVFormDialog& d) {
        auto& dialog = dynamic_cast<HKAdsOptionsEditor&>(d);
        QTimer::singleShot(0, [&]() {
            scientificDisabled = !dialog.FindField(HKAdsOptionsEditor::kAdsorptivePolarizability)->IsEnabled();
            diameterEnabled = dialog.FindField(HKAdsOptionsEditor::kAdsorptiveDiameter)->IsEnabled();
            dialog.ChooseAdsorptive(u"Kr"_s);
            EXPECT_EQ(dialog.GetAdsorptiveCopy().GetName(), u"Kr"_s);
            EXPECT_DOUBLE_EQ(dialog.GetAdsorptiveCopy().diameter, 2.0) << "a gas without a record starts from the defaults";
            // This changes only the dialog's working copy. The table receives it when another
            // adsorptive is chosen or the dialog is accepted.
            dialog.GetAdsorptiveCopy().diameter = 3.6;
            // Switching away stores the new gas in the table; cancel must
            // still put the table back.
            dialog.ChooseAdsorptive(original);
            ASSERT_GE(table.FindByName(u"Kr"_s), 0);
            const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
            dialog.GetWnd()->SaveImage(folder + "/hk-physical-parameters.png");
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    // False stands for the entered parameter, which locks the polarizability but not the diameter.
    // The call returns false because the lambda cancels.
    EXPECT_FALSE(RunHKAdsOptionsEditor(table, false));
    EXPECT_TRUE(scientificDisabled);
    EXPECT_TRUE(diameterEnabled);
    EXPECT_LT(table.FindByName(u"Kr"_s), 0) << "cancel leaves the table as it was";

    // A diameter typed for the first adsorbent survives choosing another
    // and coming back; the adsorbent chosen last is the one selected.
    const std::uint16_t first = table.GetSelected(), other = first == 0 ? 1 : 0;
    const double otherDiameter = table.Adsorbents().GetAt(other).diameter;
    double shownAgain = 0.0;
    HKAdsDialogRun() = [&](CKVFormDialog& d) {
        auto& dialog = dynamic_cast<HKAdsOptionsEditor&>(d);
        QTimer::singleShot(0, [&]() {
            dialog.GetAdsorbentCopy().diameter = 4.25;
            dialog.ChooseAdsorbent(other);
            dialog.ChooseAdsorbent(first);
            shownAgain = dialog.GetAdsorbentCopy().diameter;
            // The last move ends on the other adsorbent, so the accepted selection must be that
            // one and not the one whose diameter was typed.
            dialog.ChooseAdsorbent(other);
            // This time the gas is not switched away from before closing, so accepting the dialog
            // has to store the pending copy by itself.
            dialog.ChooseAdsorptive(u"Kr"_s);
            dialog.GetAdsorptiveCopy().diameter = 3.6;
            // Falls back to cancel when the dialog would not accept, so the modal loop ends either
            // way and the failure shows in the return value.
            dialog.GetWnd()->EndModal(dialog.CanAccept() ? ui::kIdOk : ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    EXPECT_TRUE(RunHKAdsOptionsEditor(table, true));
    EXPECT_DOUBLE_EQ(shownAgain, 4.25) << "the typed diameter came back with its adsorbent";
    EXPECT_DOUBLE_EQ(table.Adsorbents().GetAt(first).diameter, 4.25);
    EXPECT_DOUBLE_EQ(table.Adsorbents().GetAt(other).diameter, otherDiameter);
    EXPECT_EQ(table.GetSelected(), other);
    ASSERT_GE(table.FindByName(u"Kr"_s), 0) << "stored in the first unnamed record";
    EXPECT_DOUBLE_EQ(table.Lookup(u"Kr"_s).diameter, 3.6);
    EXPECT_EQ(table.GetSelectedAdsorptive(), u"Kr"_s);
    // Puts back a plain modal run, since the lambda above holds references to locals that end with
    // this test.
    HKAdsDialogRun() = [](CKVFormDialog& dialog) { return dialog.RunModal(); };
}

// Physical Parameters... opens its dialog over the HK form that asks, so
// it comes up in front of that form and goes with it.
TEST(HKAndMPEditors, PhysicalParametersOpenOverTheHKForm)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"HK"_s};
    CHKReportType type;
    CHKEditor editor(&host, &type);
    ASSERT_NE(editor.GetWnd(), nullptr);
    auto* form = static_cast<QWidget*>(editor.GetWnd()->GetNativeHandle());
    QWidget* owner = nullptr;
    bool ran = false;
    // The click below does not return until the dialog has closed, so ran and owner are already
    // set when they are checked.
    HKAdsDialogRun() = [&](CKVFormDialog& d) {
        QTimer::singleShot(0, [&]() {
            ran = true;
            if (ui::IWindow* w = d.GetWnd()) {
                owner = static_cast<QWidget*>(w->GetNativeHandle())->parentWidget();
                w->SaveImage(std::string(porosa_test::BuildDir()) +
                             "/test-artefacts/reports_poresize_ui/hk-physical-parameters-over-form.png");
            }
            if (d.GetWnd() != nullptr)
                d.GetWnd()->EndModal(ui::kIdCancel);
        });
        return d.RunModal();
    };
    editor.GetWnd()->FindControl(CHKEditor::kPhysicalParameters)->Click();
    // Restored ahead of the fatal checks, because a failing one returns at once and would skip it.
    HKAdsDialogRun() = [](CKVFormDialog& dialog) { return dialog.RunModal(); };
    ASSERT_TRUE(ran) << "the button opened no dialog";
    ASSERT_NE(owner, nullptr) << "the dialog has no owner";
    // Compares top-level windows, since the dialog's parent may be the form's window rather than
    // the form widget itself.
    EXPECT_EQ(owner->window(), form->window());
}

// Each physical parameter takes a value inside its limits and refuses one
// outside them, keeping what it held (diameters in Å here).
TEST(HKAndMPEditors, PhysicalParametersKeepTheirLimits)
{
    test::EnsureQtApp();
    // The destructor restores the unit on every way out of the test, including a fatal check. It
    // has to be declared before the unit is changed, as it records the unit active at that moment.
    struct SLengthUnit {
        std::int16_t before = units::Length.GetActiveUnit();
        ~SLengthUnit() { units::Length.SetActiveUnit(before); }
    } angstrom;
    units::Length.SetActiveUnit(1);
    using Member = double& (*)(HKAdsOptionsEditor&);
    // Each row reaches its value through a function because the working copies belong to a dialog
    // that does not exist yet. For the adsorptive diameter, "2" is taken and "1.9" refused, so the
    // copy still reads 2.0.
    const struct {
        unsigned id;
        Member member;
        const char16_t* inside;
        double insideValue;
        const char16_t* outside;
    } cases[] = {
        {HKAdsOptionsEditor::kAdsorbentDiameter,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorbentCopy().diameter; }, u"50", 50.0, u"150"},
        {HKAdsOptionsEditor::kAdsorptiveDiameter,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorptiveCopy().diameter; }, u"2", 2.0, u"1.9"},
        {HKAdsOptionsEditor::kAdsorbentZero,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorbentCopy().zeroEnergyDiameter; }, u"10", 10.0, u"11"},
        {HKAdsOptionsEditor::kAdsorptiveZero,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorptiveCopy().zeroEnergyDiameter; }, u"1", 1.0, u"0.9"},
        {HKAdsOptionsEditor::kAdsorbentPolarizability,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorbentCopy().polarizability; }, u"2.000e-25", 2e-25,
         u"1.000e-22"},
        {HKAdsOptionsEditor::kAdsorptiveSusceptibility,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorptiveCopy().magneticSusceptibility; }, u"9.000e-28",
         9e-28, u"1.000e-31"},
        {HKAdsOptionsEditor::kAdsorbentDensity,
         [](HKAdsOptionsEditor& d) -> double& { return d.GetAdsorbentCopy().density; }, u"2.000e+13", 2e13,
         u"1.000e+16"},
    };
    CHKReportType type;
    HKAdsDialogRun() = [&](CKVFormDialog& d) {
        auto& dialog = dynamic_cast<HKAdsOptionsEditor&>(d);
        QTimer::singleShot(0, [&]() {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.id);
                ui::IControl* control = dialog.GetWnd()->FindControl(c.id);
                ASSERT_NE(control, nullptr);
                // Focus, typing and loss of focus follow a user's steps; the value is checked only
                // after the field has been left.
                control->SendFocus(true);
                control->ReplaceTextAsUser(CStr(c.inside));
                control->SendFocus(false);
                EXPECT_DOUBLE_EQ(c.member(dialog), c.insideValue);
                control->SendFocus(true);
                control->ReplaceTextAsUser(CStr(c.outside));
                control->SendFocus(false);
                EXPECT_DOUBLE_EQ(c.member(dialog), c.insideValue) << "a value outside the limits was taken";
                // Types the accepted value again, so each case leaves its field valid before the
                // next one takes the focus or the dialog ends.
                control->SendFocus(true);
                control->ReplaceTextAsUser(CStr(c.inside));
                control->SendFocus(false);
            }
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    // True opens the dialog for the calculated parameter; with false the polarizability field,
    // which is one of the cases, would be disabled.
    RunHKAdsOptionsEditor(type.physicalParams, true);
    HKAdsDialogRun() = [](CKVFormDialog& dialog) { return dialog.RunModal(); };

    // The options form's entered interaction parameter, typed and left.
    CPoreSizeEditorHost host{u"HK"_s};
    CHKEditor editor(&host, &type);
    // The value field is disabled until the entered choice is made, so this click has to come
    // before the typing.
    editor.GetWnd()->FindControl(CHKEditor::kEntered)->Click();
    ui::IControl* entered = editor.GetWnd()->FindControl(CHKEditor::kEnteredValue);
    ASSERT_NE(entered, nullptr);
    entered->SendFocus(true);
    entered->ReplaceTextAsUser(u"2.500e-43"_s);
    entered->SendFocus(false);
    EXPECT_DOUBLE_EQ(type.enteredIP, 2.5e-43);
}

// A distribution plot's line in the output list names the pore-width unit in
// use, and the unit chosen after the form opened; the cumulative plots' lines
// name none.
TEST(HKAndMPEditors, MPDistributionLinesNameTheWidthUnitInUse)
{
    test::EnsureQtApp();
    struct SLengthUnit {
        std::int16_t before = units::Length.GetActiveUnit();
        ~SLengthUnit() { units::Length.SetActiveUnit(before); }
    } restore;
    units::Length.SetActiveUnit(1);
    CPoreSizeEditorHost host{u"MP"_s};
    CMPMethodReportType mp; // plots 1 to 4 of kinds 2 to 5
    CMPEditor editor(&host, &mp);
    CKVCheckListBoxField* list = editor.GetOutputList();
    ASSERT_EQ(list->GetItemCount(), 5);
    // Looks for the unit together with its parentheses, so the same letters elsewhere in the line
    // do not count as a match.
    const auto shows = [&](int entry, const CStr& unit) {
        return list->GetItemText(entry).Str().find(u"(" + unit.Str() + u")") != std::u16string::npos;
    };
    const CStr angstrom = units::Length.GetUnitText(true);
    EXPECT_TRUE(shows(2, angstrom)) << list->GetItemText(2).ToUtf8();
    EXPECT_TRUE(shows(4, angstrom)) << list->GetItemText(4).ToUtf8();
    EXPECT_FALSE(shows(1, angstrom));
    EXPECT_FALSE(shows(3, angstrom));
    units::Length.SetActiveUnit(0);
    // The unit is changed first and announced afterwards, so that the open form rewrites its lines
    // with the new one. The list is the same object as before; the form is not reopened.
    NotifyUnitsReset();
    const CStr nanometre = units::Length.GetUnitText(true);
    // If both units had the same text, the two checks below would pass even on lines that were
    // never refreshed.
    ASSERT_NE(nanometre, angstrom);
    EXPECT_TRUE(shows(2, nanometre)) << list->GetItemText(2).ToUtf8();
    EXPECT_TRUE(shows(4, nanometre)) << list->GetItemText(4).ToUtf8();
}
