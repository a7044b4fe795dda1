// The servo and recording-start editors on real widgets (offscreen): the
// time and interval limits, channels 17 and 18 excluding each other, a
// recording start without channels refused, and a cancelled edit of a
// recording start in a script restoring its channels and its data block.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"
#include "analysisscripts_ui/CScrAnlServoStepEditors.h"
#include "analysisscripts_ui/CWaitStepEditor.h"
#include "analysisscripts_ui/CalibrationDisplayRows.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the dialog; while it is open, `act` works its window, then OK is
// clicked, and Cancel when OK left the dialog open. True when accepted.
bool RunWith(CKVFormDialog& dialog, const std::function<void(ui::IWindow&)>& act)
{
    // The zero delay queues this lambda until an event loop runs, and the loop inside RunModal is
    // what runs it, so the controls are worked while the dialog is open. Capturing by reference
    // holds because RunModal blocks until the dialog closes.
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        // A failed ASSERT returns from the lambda alone, so act does not run on a null window.
        ASSERT_NE(w, nullptr);
        act(*w);
        w->FindControl(ui::kIdOk)->Click();
        // A refused OK leaves the dialog open: it is cancelled then.
        if (QApplication::activeModalWidget())
            w->FindControl(ui::kIdCancel)->Click();
    });
    // A refused OK ends in the Cancel click above and gives false here, which is how the tests
    // below tell a refusal from an accepted edit.
    return dialog.RunModal();
}

// Types as the user: focus in, the text, focus out (the value is committed
// when the field takes it).
void Retype(ui::IWindow& w, unsigned id, const char16_t* text)
{
    ui::IControl* c = w.FindControl(id);
    c->SendFocus(true);
    c->ReplaceTextAsUser(CStr(text));
    c->SendFocus(false);
}

// Shared ground for the editor tests: the application object, the registered steps and templates,
// and the presenter whose boxes tell which message a refused OK raised.
class ScrServoAndRecordEditors : public ::testing::Test {
protected:
    // Runs before each test. The Qt application comes first because widgets cannot be created
    // without one. The registrations are repeated for each test in the same process, so they have
    // to stand being called again.
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterStandardScriptSteps();
        RegisterServoAndRecordTemplates();
        RegisterBlockStepTemplates();
    }
    // gtest builds a new fixture object per test, so each test starts with its own presenter. The
    // tests read the last box, the one the latest refusal raised.
    test::CFakeMessagePresenter messages;
};

TEST_F(ScrServoAndRecordEditors, ServoTimeAndRecordingIntervalLimits)
{
    // Each row gives the typed text, whether OK takes it, and the Time expected afterwards. The
    // refused 100000 expects 1.0, the value a new step starts with, and 99999.99 is taken as
    // typed.
    struct {
        const char16_t* text;
        bool accepted;
        double value;
    } times[] = {{u"100000", false, 1.0}, {u"99999.99", true, 99999.99}};
    for (const auto& t : times) {
        // A new step for each row keeps one row's result from standing in for the next one's.
        CScrAnlAnalysisSetServoStep step;
        CScrAnlAnalysisSetServoStepEditor editor(nullptr, step, true);
        EXPECT_EQ(RunWith(editor, [&](ui::IWindow& w) { Retype(w, CScrAnlAnalysisSetServoStepEditor::kTime, t.text); }),
                  t.accepted);
        EXPECT_DOUBLE_EQ(step.Time, t.value);
    }
    // Two values outside the limits and two inside: 0.005 and 1000 are refused, 0.01 and 999.99
    // are taken.
    struct {
        const char16_t* text;
        bool accepted;
    } intervals[] = {{u"0.005", false}, {u"1000", false}, {u"0.01", true}, {u"999.99", true}};
    for (const auto& i : intervals) {
        CScrRecordSet set;
        CScrAnlRecordStart step;
        // One channel is chosen beforehand, because a start without channels is refused for that
        // reason alone and the interval would not decide the result.
        step.Data.Record[1] = 1;
        CScrAnlRecordStartEdit editor(nullptr, step, set, true, true);
        EXPECT_EQ(RunWith(editor, [&](ui::IWindow& w) { Retype(w, CScrAnlRecordStartEdit::kInterval, i.text); }),
                  i.accepted)
            << CStr(i.text).ToUtf8();
    }
}

TEST_F(ScrServoAndRecordEditors, ServoOffGreysItsValues)
{
    CScrAnlAnalysisSetServoStep step;
    CScrAnlAnalysisSetServoStepEditor editor(nullptr, step, true);
    // Set inside the lambda and checked after the dialog closes, so the test fails if the checks
    // in the lambda did not run.
    bool seen = false;
    RunWith(editor, [&](ui::IWindow& w) {
        EXPECT_TRUE(w.FindControl(CScrAnlAnalysisSetServoStepEditor::kTarget)->IsEnabled());
        // The fields are read straight after the click and before OK, so they must follow the
        // choice at once. The target was enabled just before, which shows that the servo began
        // switched on.
        w.FindControl(CScrAnlAnalysisSetServoStepEditor::kOff)->Click();
        EXPECT_FALSE(w.FindControl(CScrAnlAnalysisSetServoStepEditor::kTarget)->IsEnabled());
        EXPECT_FALSE(w.FindControl(CScrAnlAnalysisSetServoStepEditor::kOption)->IsEnabled());
        EXPECT_FALSE(w.FindControl(CScrAnlAnalysisSetServoStepEditor::kEvacuate)->IsEnabled());
        EXPECT_TRUE(w.SaveImage(std::string(POROSA_BUILD_DIR) + "/analysis_servo_editor.png"));
        seen = true;
    });
    EXPECT_TRUE(seen);
    // The result of RunWith is not looked at; the zero here is what shows that OK carried the off
    // choice into the step.
    EXPECT_EQ(step.Enabled, 0);
}

// The degas servo's editor greys its values as "off" is clicked and gives
// them back with "on", as the analysis servo's does.
TEST_F(ScrServoAndRecordEditors, DegasServoOffGreysItsValues)
{
    CScrAnlDegasSetServoStep step;
    // Switched on explicitly, so that the first reading below starts from enabled values.
    step.Enabled = 1;
    CScrAnlDegasSetServoStepEditor editor(nullptr, step, true);
    std::vector<bool> targetEnabled;
    RunWith(editor, [&](ui::IWindow& w) {
        targetEnabled.push_back(w.FindControl(1205)->IsEnabled());
        // In this editor 1200 is the off choice and 1201 the on choice; 1205, 15150 and 15153 are
        // controls that follow it.
        w.FindControl(1200)->Click();
        targetEnabled.push_back(w.FindControl(1205)->IsEnabled());
        EXPECT_FALSE(w.FindControl(15150)->IsEnabled());
        EXPECT_FALSE(w.FindControl(15153)->IsEnabled());
        w.FindControl(1201)->Click();
        targetEnabled.push_back(w.FindControl(1205)->IsEnabled());
        EXPECT_TRUE(w.FindControl(15153)->IsEnabled());
    });
    // The three readings are before the clicks, after off and after on. An empty vector would fail
    // too, so this also proves that the lambda ran.
    EXPECT_EQ(targetEnabled, (std::vector<bool>{true, false, true}));
}

TEST_F(ScrServoAndRecordEditors, RecordingChannelsAndCancelOfAnExistingStart)
{
    {
        CScrRecordSet set;
        CScrAnlRecordStart step;
        CScrAnlRecordStartEdit editor(nullptr, step, set, true, true);
        EXPECT_FALSE(RunWith(editor, [&](ui::IWindow& w) {
            // The clicks run: 17 on, 18 on which clears 17, 17 on which clears 18, then 17 off.
            // That leaves no channel, so the OK that follows must be refused.
            w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 17)->Click();
            w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 18)->Click();
            EXPECT_EQ(w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 17)->GetCheck(), 0) << "18 clears 17";
            w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 17)->Click();
            EXPECT_EQ(w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 18)->GetCheck(), 0) << "17 clears 18";
            w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + 17)->Click(); // none left
            EXPECT_TRUE(w.SaveImage(std::string(POROSA_BUILD_DIR) + "/record_start_editor.png"));
        })) << "no channel: OK refused";
        // Fatal on purpose: back() on an empty vector is undefined, so the test stops here if no
        // message came.
        ASSERT_FALSE(messages.boxes.empty());
        EXPECT_EQ(messages.boxes.back().text, CStr(30097));
    }

    CScrAnlScript script(0);
    auto start = std::make_unique<CScrAnlRecordStart>();
    // Channel 2 is set before the step goes into the script, so that is the state a cancelled edit
    // has to bring back.
    start->Data.Record[2] = 1;
    script.InsertNewStep(std::move(start), 0);
    // The script owns the step after the move and start is null, so the step is fetched back from
    // the script. The cast to a reference throws if the step is of another type.
    auto& step = dynamic_cast<CScrAnlRecordStart&>(*script.GetStep(0));
    // The editor works on the script's own record set and gets false for its fourth argument,
    // where the new steps above pass true.
    CScrAnlRecordStartEdit editor(nullptr, step, script.GetRecordSet(), false, true);
    // RunWith is not used because it clicks OK first, and a start with channel 5 chosen could be
    // accepted. This edit must end in Cancel.
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        // Channel 5 goes on and channel 2 off, so an edit that leaked through would show {5}
        // instead of {2} below.
        w->FindControl(CScrAnlRecordStartEdit::kFirstChannel + 5)->Click();
        w->FindControl(CScrAnlRecordStartEdit::kFirstChannel + 2)->Click();
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_EQ(step.Data.GetSelectedChannels(), std::vector<std::uint16_t>{2});
    ASSERT_EQ(script.GetRecordSet().GetCount(), 1);
    // One reference means the cancelled edit neither dropped the step's hold on its data block nor
    // added a second one.
    EXPECT_EQ(script.GetRecordSet().GetAt(0)->references, 1) << "registered as before";
    EXPECT_EQ(script.GetRecordSet().GetAt(0)->channels, std::vector<std::uint16_t>{2});
}

TEST_F(ScrServoAndRecordEditors, StoreRecordingChannels33And34ExcludeEachOther)
{
    CScrRecordSet set;
    CScrAnlStoreRecording step;
    CScrAnlStoreRecordingEdit editor(nullptr, step, set, true, true);
    EXPECT_FALSE(RunWith(editor, [&](ui::IWindow& w) {
        using E = CScrAnlStoreRecordingEdit;
        EXPECT_FALSE(w.FindControl(E::kText33)->IsEnabled());
        // Channel 33 goes on and opens its text, 34 then clears 33, and the second click on 34
        // clears that too, so OK meets an empty selection.
        w.FindControl(E::kFirstChannel + 33)->Click();
        EXPECT_TRUE(w.FindControl(E::kText33)->IsEnabled()) << "its text follows the channel";
        w.FindControl(E::kFirstChannel + 34)->Click();
        EXPECT_EQ(w.FindControl(E::kFirstChannel + 33)->GetCheck(), 0) << "34 clears 33";
        w.FindControl(E::kFirstChannel + 34)->Click(); // no channel left
    })) << "no channel: OK refused";
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().text, CStr(30097));
    EXPECT_TRUE(set.GetCount() == 0) << "a cancelled new step is not registered";

    // A name already recording other channels is refused and the dialog
    // stays open; the registered block keeps its channels.
    CScrAnlStoreRecording first;
    first.Data.RecordName = u"Block A"_s;
    first.Data.Record[2] = 1;
    // Registers "Block A" with channel 2 in the same set the next dialog uses, so the second
    // step's choice of channel 5 clashes with it.
    first.AttachRecord(set);
    CScrAnlStoreRecording second;
    second.Data.RecordName = u"Block A"_s;
    CScrAnlStoreRecordingEdit other(nullptr, second, set, true, true);
    EXPECT_FALSE(RunWith(other, [&](ui::IWindow& w) {
        w.FindControl(CScrAnlStoreRecordingEdit::kFirstChannel + 5)->Click();
    })) << "other channels under the same name: OK refused";
    ASSERT_FALSE(messages.boxes.empty());
    // The box from the first dialog is still in the list, so the last entry is compared: 30098
    // here, against 30097 for a missing channel.
    EXPECT_EQ(messages.boxes.back().text, CStr(30098));
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetAt(0)->channels, std::vector<std::uint16_t>{2});
    // Undoes the AttachRecord above while the set still exists.
    first.DetachRecord(set);
}

// The analyzer variant without degas channels (option switch 16) hides the
// boxes of channels 19 to 32 and 38 in both recording editors; the others
// stay, and the store editor hides its channel heading too.
TEST_F(ScrServoAndRecordEditors, TheDegasVariantHidesTheChannelsItLacks)
{
    // Samples of the hidden channels: both ends of 19 to 32, one between them, and 38.
    const std::vector<int> hiddenChannels{19, 25, 32, 38};
    const std::vector<int> keptChannels{0, 16, 33, 36};
    for (const bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "variant" : "standard");
        // The option is switched on before either editor is built, so both are created as the
        // variant.
        if (variant)
            SetOptionKey(16);
        std::vector<bool> recordShown, storeShown;
        bool storeHeading = false;
        bool recordHeading = false;
        {
            CScrRecordSet set;
            CScrAnlRecordStart step;
            CScrAnlRecordStartEdit editor(nullptr, step, set, true, true);
            // The lambda just reads visibility and chooses no channel. The result of the dialog
            // does not matter here and is ignored.
            RunWith(editor, [&](ui::IWindow& w) {
                for (const int c : hiddenChannels)
                    recordShown.push_back(w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + c)->IsVisible());
                for (const int c : {0, 16, 36, 44})
                    recordShown.push_back(w.FindControl(CScrAnlRecordStartEdit::kFirstChannel + c)->IsVisible());
                recordHeading = w.FindControl(15001)->IsVisible();
                if (variant)
                    EXPECT_TRUE(w.SaveImage(std::string(POROSA_BUILD_DIR) + "/record_start_editor_variant.png"));
            });
        }
        {
            CScrRecordSet set;
            CScrAnlStoreRecording step;
            CScrAnlStoreRecordingEdit editor(nullptr, step, set, true, true);
            RunWith(editor, [&](ui::IWindow& w) {
                for (const int c : hiddenChannels)
                    storeShown.push_back(w.FindControl(CScrAnlStoreRecordingEdit::kFirstChannel + c)->IsVisible());
                for (const int c : keptChannels)
                    storeShown.push_back(w.FindControl(CScrAnlStoreRecordingEdit::kFirstChannel + c)->IsVisible());
                storeHeading = w.FindControl(15001)->IsVisible();
            });
        }
        // The option outlives the editors, so it is cleared in both passes to keep it from
        // reaching the tests that follow.
        ClearOptionKey(16);
        // The first four entries are the hidden channels and the last four the kept ones: four
        // false and four true for the variant, eight true otherwise.
        const std::vector<bool> expected{!variant, !variant, !variant, !variant, true, true, true, true};
        EXPECT_EQ(recordShown, expected);
        EXPECT_EQ(storeShown, expected);
        EXPECT_EQ(storeHeading, !variant);
        EXPECT_EQ(recordHeading, !variant);
    }
}

// Each repeat kind opens its own fields and closes the others'; the kind
// clicked last is the one kept.
TEST_F(ScrServoAndRecordEditors, RepeatKindsEnableTheirOwnFields)
{
    using E = CScrAnlRepeatStartEditor;
    CScrAnlRepeatStart step;
    step.RepeatKind = 0;
    std::vector<std::vector<bool>> seen;
    E editor(nullptr, step, true);
    EXPECT_TRUE(RunWith(editor, [&](ui::IWindow& w) {
        for (unsigned kind : {0u, 1u, 2u}) {
            w.FindControl(E::kKindFirst + kind)->Click();
            std::vector<bool> row;
            // The row order is the count, then three pressure fields, then three vacuum fields.
            // One source button stands for each group: number 15 for pressure and number 1 for
            // vacuum.
            for (unsigned id : {unsigned{E::kCount}, E::kPressureSourceFirst + 15u, unsigned{E::kPressureSlope},
                                unsigned{E::kPressureValue}, E::kVacuumSourceFirst + 1u, unsigned{E::kVacuumSlope},
                                unsigned{E::kVacuumValue}})
                row.push_back(w.FindControl(id)->IsEnabled());
            seen.push_back(row);
        }
        // Kind 1 differs both from the step's initial 0 and from the loop's last click, 2, so the
        // final check can pass through this click alone.
        w.FindControl(E::kKindFirst + 1)->Click();
    }));
    EXPECT_EQ(seen[0], (std::vector<bool>{true, false, false, false, false, false, false})) << "count";
    EXPECT_EQ(seen[1], (std::vector<bool>{false, true, true, true, false, false, false})) << "pressure slope";
    EXPECT_EQ(seen[2], (std::vector<bool>{false, false, false, false, true, true, true})) << "vacuum slope";
    EXPECT_EQ(step.RepeatKind, 1);
}

// A comment takes at most 64 characters as typed.
TEST_F(ScrServoAndRecordEditors, ACommentKeepsItsFirstSixtyFourCharacters)
{
    // SetUp does not register these templates, so it is done here before the comment editor is
    // built.
    RegisterStepEditorTemplates();
    CScrAnlCommentStep step;
    CScrAnlCommentStepEdit editor(nullptr, step, true);
    // Seventy characters are typed and OK still accepts: the last six are dropped, and the text is
    // not refused for its length.
    EXPECT_TRUE(RunWith(
        editor, [&](ui::IWindow& w) { Retype(w, CScrAnlCommentStepEdit::kText, std::u16string(70, u'x').c_str()); }));
    EXPECT_EQ(step.Text, CStr(std::u16string(64, u'x')));
}

// The conditional's inputs take a choice each only while "always" is
// clear; a read-only editor cannot change "always" either; Cancel keeps
// the step as it was.
TEST_F(ScrServoAndRecordEditors, ConditionalInputsFollowTheAlwaysBox)
{
    CScrAnlDoIfStart51 step(0, CScrAnlDoIfStart::SSettings{});
    const auto& ids = step.Settings();
    // Fatal, because choices[0] is read further down.
    ASSERT_FALSE(step.Condition.choices.empty());
    // Zero stands for "always" being clear, so the inputs' buttons start enabled.
    step.Condition.condition = 0;
    const auto radio = [&](unsigned input, unsigned k) {
        // Each input takes four consecutive control numbers: radio(0, 1) is the first number plus
        // 1, and radio(1, 2) is the first plus 4 plus 2, that is plus 6.
        return static_cast<unsigned>(ids.firstRadioControl) + 4 * input + k;
    };
    std::vector<bool> seen;
    {
        CScrAnlDoIfStartEditor editor(nullptr, step, true);
        EXPECT_TRUE(RunWith(editor, [&](ui::IWindow& w) {
            seen.push_back(w.FindControl(radio(0, 1))->IsEnabled());
            w.FindControl(radio(0, 1))->Click();
            // Ticks "always", which must grey the buttons of both inputs; the second click below
            // clears it and opens them again. The four readings are therefore true, false, false,
            // true.
            w.FindControl(static_cast<unsigned>(ids.alwaysControl))->Click();
            seen.push_back(w.FindControl(radio(0, 1))->IsEnabled());
            seen.push_back(w.FindControl(radio(1, 2))->IsEnabled());
            w.FindControl(static_cast<unsigned>(ids.alwaysControl))->Click();
            seen.push_back(w.FindControl(radio(1, 2))->IsEnabled());
        }));
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(step.Condition.condition, 0);
    // Button 1 of input 0 was clicked before "always" went on and off, so the choice has to
    // survive that round trip.
    EXPECT_EQ(step.Condition.choices[0], 1);

    // With "always" set the inputs are greyed for that reason as well, while the box itself is
    // greyed because the editor is read-only.
    step.Condition.condition = 1;
    CScrAnlDoIfStartEditor readOnly(nullptr, step, false);
    // Both flags start as true, so the checks below fail if the lambda does not run.
    bool alwaysEnabled = true;
    bool inputEnabled = true;
    RunWith(readOnly, [&](ui::IWindow& w) {
        alwaysEnabled = w.FindControl(static_cast<unsigned>(ids.alwaysControl))->IsEnabled();
        inputEnabled = w.FindControl(radio(0, 0))->IsEnabled();
    });
    EXPECT_FALSE(alwaysEnabled);
    EXPECT_FALSE(inputEnabled);
    EXPECT_EQ(step.Condition.condition, 1);
}

} // namespace

namespace {

// A calibration display row's items move between rows in client
// coordinates, and read back where they were put.
TEST_F(ScrServoAndRecordEditors, CalibrationRowItemsMoveInClientCoordinates)
{
    CScrAnlRecordStart step;
    CScrRecordSet set;
    // The recording start dialog serves here as a window that holds two calibration rows; its step
    // and set play no part in the checks.
    CScrAnlRecordStartEdit dialog(nullptr, step, set, true, true);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        ASSERT_NE(w, nullptr);
        const SCalRowIds first{15005, 15006, 15007, 15008, 15009};
        const SCalRowIds second{15010, 15011, 15012, 15013, 15014};
        SCalRowRects a, b;
        ASSERT_TRUE(GetCalibrationItemRects(*w, a, first));
        ASSERT_TRUE(GetCalibrationItemRects(*w, b, second));
        // The rows must lie at different heights, or the move below would prove nothing.
        EXPECT_LT(a[0].top, b[0].top);
        // Puts the first row's controls on the second row's rectangles. Reading and moving must
        // use the same coordinates: a mix of screen and client values would shift the row by the
        // window's position.
        MoveCalibrationItems(*w, b, first);
        SCalRowRects moved;
        GetCalibrationItemRects(*w, moved, first);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(moved[i].top, b[i].top) << i;
        SCalRowRects none;
        // The numbers 1 to 5 do not make up a row in this dialog, and the call reports that by
        // returning false.
        EXPECT_FALSE(GetCalibrationItemRects(*w, none, SCalRowIds{1, 2, 3, 4, 5}));
        // Ends the modal loop; without it RunModal below would not return.
        w->FindControl(ui::kIdCancel)->Click();
    });
    dialog.RunModal();
}

} // namespace
