// The step editors and the conditions' script editor on real widgets
// (offscreen): a cancelled editor leaves its step unchanged, the wait
// editor enables the fields of its kind, and the script editor lists,
// inserts and deletes steps with their blocks.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"
#include "analysisscripts_ui/CScrAnlOutputStepEditors.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts_ui/CScrAnlScriptSubedit.h"
#include "analysisscripts_ui/CScrConditionsEditor.h"
#include "analysisscripts_ui/CWaitStepEditor.h"
#include "analysisscripts_ui/NScrValveDialogs.h"
#include "datafiles/TestParts.h"
#include "foundation/UnitCategories.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "sample/CScrSample.h"
#include "sample/CSampleLog.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "scripttest/CScrAnalysisCond.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Works the step editors, the script's step list and the run-time valve prompt through their
// controls and then checks the step or script behind them. For a modal dialog the test queues a
// timer first and opens the dialog second; the lambda runs in the dialog's event loop, finds
// controls by id and has to press a button that closes it. Other editors are opened without a
// modal loop and used directly, then closed by DestroyWindow or with their frame. Tests that
// change the active unit or the file-dialog runner put it back, since both outlive the test.
std::string Bytes(const CDataContainer& record)
{
    std::ostringstream os;
    record.Write(os);
    return os.str();
}

// Tests that construct an editor themselves first call the Register function for its templates;
// those that go through OpenEditor or InsertKind rely on this set-up alone.
class ScrStepEditors : public test::DocumentHostTest {
protected:
    void SetUp() override
    {
        test::DocumentHostTest::SetUp();
        test::EnsureQtApp();
        RegisterStandardScriptSteps();
        InstallAnalysisScriptEditors();
    }
};

// Runs the wait editor twice on one step: first editable, with several changes that Cancel must
// undo, then read-only, where Cancel is the button left to close it.
TEST_F(ScrStepEditors, WaitEditorCancelRestoresAndKindsEnableTheirFields)
{
    CScrAnlWaitStep step;
    // The first kind uses a slope but no time limit, so the later change to kind 6 has a further
    // field to enable.
    step.Kind = CScrAnlWaitStep::kPressureSlope;
    const std::string before = Bytes(step);
    // Set as the last thing before Cancel. It stays false if the lambda never ran or if a failed
    // ASSERT_ left it early.
    bool checked = false;
    {
        RegisterStepEditorTemplates();
        // The editor lives in an inner block, so the comparison after it also covers whatever its
        // destruction does to the step.
        CWaitStepEditor editor(nullptr, step, true);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            auto enabled = [&](unsigned id) { return w->FindControl(id)->IsEnabled(); };
            // For this kind the slope and the gauge buttons are open, while the time limit and the
            // minutes belong to other kinds and stay closed.
            EXPECT_TRUE(enabled(CWaitStepEditor::kPressureSlope));
            EXPECT_TRUE(enabled(CWaitStepEditor::kGaugeFirst));
            EXPECT_FALSE(enabled(CWaitStepEditor::kSlopeTimeLimit));
            EXPECT_FALSE(enabled(CWaitStepEditor::kMinutes));
            w->FindControl(CWaitStepEditor::ButtonOfKind(6))->Click();
            EXPECT_TRUE(enabled(CWaitStepEditor::kSlopeTimeLimit)) << "kind 6 adds its time limit";
            EXPECT_TRUE(enabled(CWaitStepEditor::kPressureSlope));
            // Together with the two kind clicks this gives Cancel both a changed kind and a typed
            // number to discard.
            w->FindControl(CWaitStepEditor::kMinutes)->Type(u"12"_s);
            w->FindControl(CWaitStepEditor::ButtonOfKind(0))->Click();
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/wait_step_editor.png"));
            checked = true;
            w->FindControl(ui::kIdCancel)->Click();
        });
        EXPECT_FALSE(editor.RunModal());
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(Bytes(step), before) << "a cancelled editor leaves the step as it was";
    EXPECT_FALSE(step.HasSnapshot());

    // Not editable: OK disabled, the answer is false.
    CWaitStepEditor readOnly(nullptr, step, false);
    // The lambda takes readOnly by reference, which is fine because RunModal below runs it before
    // the editor leaves scope.
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = readOnly.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->FindControl(ui::kIdOk)->IsEnabled());
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(readOnly.RunModal());
}

// Each of the eleven kind buttons sets its own kind: seven in the pressure
// group (1300 to 1306), four in the heater group (1309 to 1312).
TEST_F(ScrStepEditors, EachWaitKindButtonSetsItsOwnKind)
{
    RegisterStepEditorTemplates();
    // The kinds run on without a gap but the button ids do not: 1306 is kind 6 and the next
    // button, 1309, is kind 7. Subtracting 1300 would give 9 there.
    const struct {
        unsigned button;
        std::uint16_t kind;
    } cases[] = {{1300, 0}, {1301, 1}, {1302, 2}, {1303, 3}, {1304, 4}, {1305, 5},
                 {1306, 6}, {1309, 7}, {1310, 8}, {1311, 9}, {1312, 10}};
    CScrAnlWaitStep step;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The step starts from a kind other than the expected one, 10 for the kind 0 case and 0
        // for the others. Otherwise a button that does nothing would pass for kind 0.
        step.Kind = static_cast<std::uint16_t>(c.kind == 0 ? 10 : 0);
        auto* editor = new CWaitStepEditor(nullptr, step, true);
        ASSERT_TRUE(editor->CreateModeless(nullptr));
        editor->GetWnd()->FindControl(c.button)->Click();
        // The click alone changes the step, with no OK in between. This is why a cancelled editor
        // has to restore the step rather than merely not store it.
        EXPECT_EQ(step.Kind, c.kind);
        EXPECT_EQ(editor->GetWnd()->FindControl(c.button)->GetCheck(), 1);
        editor->DestroyWindow();
        // Events queued by closing this window are run before the next editor opens on the same
        // step.
        ui::ProcessEvents();
    }
}

// Follows the row numbers through one insert and one delete: the list shows one row per step plus
// an empty row at the end, and a block's two ends come and go together.
TEST_F(ScrStepEditors, ConditionsEditorListsInsertsAndDeletesSteps)
{
    const CFileSpec path = Path("edit.SAC");
    CScrAnalysisCond conditions(0, &m_manager, path, accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    // A block start brings its end along, so this one call makes two steps. The comment then goes
    // in at index 1, between them, giving repeat start, comment, repeat end.
    script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 1);

    CContainer frame(u"edit.SAC"_s);
    ASSERT_EQ(conditions.OpenEditor(&frame), 1);
    ASSERT_FALSE(frame.GetViews().empty());
    // The editor is taken back out of the frame that OpenEditor put it in; the cast gives null if
    // the front view is of another type.
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrAnlScriptSubedit& steps = *editor->GetSteps();
    ASSERT_EQ(steps.GetRowCount(), 4) << "three steps and the empty row";
    EXPECT_EQ(steps.GetRowText(1), script.GetRowText(1));

    // Row 3 is the empty row below the three steps, so the new step is added at the end.
    steps.SelectRow(3);
    bool answered = false;
    // Queued before InsertKind, which opens the elevator step's editor modally and returns only
    // when it has closed.
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = nullptr;
        // Here OK is found by its caption. The ampersand that marks a shortcut letter is removed
        // first, so "&OK" matches too.
        if (QWidget* modal = QApplication::activeModalWidget())
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text().remove('&') == "OK") {
                    b->click();
                    answered = true;
                }
        (void)w;
    });
    ASSERT_TRUE(steps.InsertKind(scrkind::kElevator)) << "the elevator editor accepted";
    EXPECT_TRUE(answered);
    EXPECT_EQ(script.GetStepCount(), 4);
    EXPECT_EQ(steps.GetRowCount(), 5);
    // Row 2 is the repeat end. Deleting it also removes the start at row 0, so four steps become
    // two and the comment moves up to index 0.
    steps.SelectRow(2);
    ASSERT_TRUE(steps.DeleteSelected());
    EXPECT_EQ(script.GetStepCount(), 2) << "deleting an end takes its start";
    EXPECT_EQ(script.GetStep(0)->GetKind(), scrkind::kComment);
    ui::IWindow* w = editor->GetWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/script_editor.png"));
    frame.Close(); // the editor goes with its frame, before the conditions it edits
}

// A recording step inserted through its editor holds its data block once:
// deleting the step frees the block, so the name can record other channels
// and the block no longer counts against the analyzer's limit.
TEST_F(ScrStepEditors, AnInsertedRecordingStepHoldsItsBlockOnce)
{
    const CFileSpec path = Path("record.SAC");
    CScrAnalysisCond conditions(0, &m_manager, path, accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    CContainer frame(u"record.SAC"_s);
    ASSERT_EQ(conditions.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrAnlScriptSubedit& steps = *editor->GetSteps();

    // Both kinds run on the same script, so the second round starts from what the first left
    // behind; a block that survived its step would upset the counts there.
    for (const std::uint16_t kind : {scrkind::kStoreRecording, scrkind::kRecordStart}) {
        SCOPED_TRACE(kind);
        steps.SelectRow(0);
        // The lambda ticks a channel before OK, so the new step has something to record.
        QTimer::singleShot(0, [&]() {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            auto* channel = modal->findChild<QAbstractButton*>(QStringLiteral("15005")); // channel 0
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("1"));
            ASSERT_TRUE(channel && ok);
            channel->click();
            ok->click();
        });
        ASSERT_TRUE(steps.InsertKind(kind));
        // A reference, not a copy: the same variable shows the set after the deletion further
        // down.
        const CScrRecordSet& set = script.GetRecordSet();
        ASSERT_EQ(set.GetCount(), 1);
        // One step must mean one reference. If the editor and the insertion each took one, the
        // count would be 2, the deletion would leave 1 and the block would stay in the set.
        EXPECT_EQ(set.GetAt(0)->references, 1);

        steps.SelectRow(0);
        ASSERT_TRUE(steps.DeleteSelected());
        EXPECT_EQ(script.GetStepCount(), 0);
        EXPECT_EQ(set.GetCount(), 0) << "the block of a deleted step is gone";
    }
    frame.Close();
}

// A file whose script cannot be read opens with an empty step list and a
// notice that says so; a readable one opens without it. The file keeps the
// unread script.
TEST_F(ScrStepEditors, AnUnreadableScriptIsNamedWhenItsFileOpens)
{
    // The sound round is the control: the same steps are run on a readable file, which must open
    // without a notice.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        const CFileSpec path = Path(damaged ? "damaged.SAC" : "sound.SAC");
        {
            // The writing object sits in its own block and is gone before the same path is opened
            // for editing again.
            CScrAnalysisCond written(0, &m_manager, path, accessvalue::kEdit);
            auto wait = written.GetScript().CreateStep(scrkind::kWait);
            // With this kind the heater number decides whether the script is accepted on reading:
            // 1 comes back as one step, while 0 gives no steps and sets HoldsUnreadBytes.
            dynamic_cast<CScrAnlWaitStep&>(*wait).Kind = CScrAnlWaitStep::kHeater;
            dynamic_cast<CScrAnlWaitStep&>(*wait).Heater = damaged ? 0 : 1; // heater 0 is no heater
            written.GetScript().InsertNewStep(std::move(wait), 0);
            ASSERT_TRUE(written.Save(written.GetSubsetFile()));
        }
        // Created after the file is written and before it is opened, so the notices counted below
        // come from the opening.
        test::CFakeMessagePresenter messages;
        CScrAnalysisCond conditions(0, &m_manager, path, accessvalue::kEdit);
        EXPECT_EQ(conditions.GetScript().GetStepCount(), damaged ? 0 : 1);
        EXPECT_EQ(conditions.GetScript().HoldsUnreadBytes(), damaged);
        CContainer frame(u"script"_s);
        ASSERT_EQ(conditions.OpenEditor(&frame), 1);
        // Runs anything OpenEditor has queued, so that a notice shown a little later is counted as
        // well.
        QApplication::processEvents();
        EXPECT_EQ(messages.notices.size(), damaged ? 1u : 0u);
        // The size check above does not stop the test when it fails, so the first notice is read
        // only if there is one.
        if (damaged && !messages.notices.empty())
            EXPECT_EQ(messages.notices[0], CStr(53280));
        frame.Close();
    }
}

// The step buttons follow the selected row: a block step is not copied, a
// block end has no editor, the empty row offers only Insert; a script that
// is only shown opens its steps' editors read-only and changes nothing.
TEST_F(ScrStepEditors, StepButtonsFollowTheSelectedRowAndTheEditableFlag)
{
    RegisterConditionsEditorTemplate();
    CScrAnalysisCond conditions(0, &m_manager, Path("buttons.SAC"), accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    // These two calls give repeat start, comment, repeat end in rows 0 to 2, and row 3 is the
    // empty one.
    script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 1);
    using S = CScrAnlScriptSubedit;
    // Rows count from 0, and the six flags are the expected enabled states of the buttons in the
    // order they are checked below.
    struct SCase {
        bool editable;
        int row;
        bool insert, edit, remove, copy, import, clear;
    } const cases[] = {
        {true, 0, true, true, true, false, true, true},   // repeat start
        {true, 1, true, true, true, true, true, true},    // comment
        {true, 2, true, false, true, false, true, true},  // repeat end
        {true, 3, true, false, false, false, true, true}, // the empty row
        {false, 1, false, true, false, false, false, false}, {false, 3, false, false, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.editable ? " editable" : " shown"));
        CContainer host(u"buttons.SAC"_s);
        // The last argument is what makes the script editable or only shown; the conditions
        // themselves are opened for editing in both cases.
        CScrConditionsEditor editor(&conditions, &host, c.editable);
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        editor.GetSteps()->SelectRow(c.row);
        EXPECT_EQ(w->FindControl(S::kInsert)->IsEnabled(), c.insert);
        EXPECT_EQ(w->FindControl(S::kEdit)->IsEnabled(), c.edit);
        EXPECT_EQ(w->FindControl(S::kDelete)->IsEnabled(), c.remove);
        EXPECT_EQ(w->FindControl(S::kCopy)->IsEnabled(), c.copy);
        EXPECT_EQ(w->FindControl(S::kImport)->IsEnabled(), c.import);
        EXPECT_EQ(w->FindControl(S::kClear)->IsEnabled(), c.clear);
        // The button has two captions, string 2164 for an editable script and 2165 for one that is
        // only shown, where it still opens the step's editor.
        EXPECT_EQ(w->FindControl(S::kEdit)->GetText(), CStr(c.editable ? 2164 : 2165));
        // For the empty row there is no step: index 3 lies past the last of three, GetStep gives
        // null and the detail line is then a single blank.
        const CScrAnlStep* step = script.GetStep(static_cast<std::size_t>(c.row));
        EXPECT_EQ(w->FindControl(S::kDetail)->GetText(), step ? step->GetDetailText() : CStr(u" "));
        editor.DestroyWindow();
    }
}

// Clear All asks first: No keeps every step, Yes empties the script and
// marks the form changed.
TEST_F(ScrStepEditors, ClearAllAsksBeforeEmptyingTheScript)
{
    RegisterConditionsEditorTemplate();
    // With No both steps stay and the form is unmodified; with Yes nothing is left and the form is
    // modified.
    const struct {
        int answer;
        int stepsLeft;
        bool modified;
    } cases[] = {{kAnswerNo, 2, false}, {kAnswerYes, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        test::CFakeMessagePresenter messages;
        // The fake presenter takes its reply from this list, so the click on Clear All comes back
        // without a dialog and needs no queued timer.
        messages.answers = {c.answer};
        CScrAnalysisCond conditions(0, &m_manager, Path("clear.SAC"), accessvalue::kEdit);
        CScrAnlScript& script = conditions.GetScript();
        // A record start brings its end along, so this call gives two steps and one data block.
        script.InsertNewStep(script.CreateStep(scrkind::kRecordStart), 0);
        CContainer host(u"clear.SAC"_s);
        CScrConditionsEditor editor(&conditions, &host, true);
        ASSERT_NE(editor.GetWnd(), nullptr);
        // Building the form may have set the flag, so it is cleared here; what is read at the end
        // then comes from the click.
        editor.SetModified(false);
        editor.GetWnd()->FindControl(CScrAnlScriptSubedit::kClear)->Click();
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].text, CStr(2387));
        EXPECT_EQ(script.GetStepCount(), c.stepsLeft);
        EXPECT_EQ(script.GetRecordSet().GetCount(), c.stepsLeft == 0 ? 0 : 1) << "the data block goes with its step";
        // The empty row remains even when the script has no steps, hence one row more than there
        // are steps.
        EXPECT_EQ(editor.GetSteps()->GetRowCount(), c.stepsLeft + 1);
        EXPECT_EQ(editor.IsModified(), c.modified);
        editor.DestroyWindow();
    }
}

// Copy puts the copy above the original and selects the original again one
// row lower; the move buttons carry the selected step and the selection
// with it, and refuse to pass one block step over another.
TEST_F(ScrStepEditors, CopyAndMoveButtonsCarryTheSelection)
{
    RegisterConditionsEditorTemplate();
    using S = CScrAnlScriptSubedit;
    // Each case starts from repeat start, wait, repeat end, comment in rows 0 to 3. Copying row 1
    // gives five steps with the original in row 2, so row 2 is selected. The last case asks the
    // bottom step to move down: nothing moves and the form stays unmodified.
    const struct {
        const char* what;
        int row;
        unsigned button;
        std::vector<std::uint16_t> kinds;
        int selected;
        bool modified;
    } cases[] = {
        {"copy the wait",
         1,
         S::kCopy,
         {scrkind::kRepeatStart, scrkind::kWait, scrkind::kWait, scrkind::kRepeatStop, scrkind::kComment},
         2,
         true},
        {"wait up",
         1,
         S::kMoveUp,
         {scrkind::kWait, scrkind::kRepeatStart, scrkind::kRepeatStop, scrkind::kComment},
         0,
         true},
        {"comment up past the end",
         3,
         S::kMoveUp,
         {scrkind::kRepeatStart, scrkind::kWait, scrkind::kComment, scrkind::kRepeatStop},
         2,
         true},
        {"wait down",
         1,
         S::kMoveDown,
         {scrkind::kRepeatStart, scrkind::kRepeatStop, scrkind::kWait, scrkind::kComment},
         2,
         true},
        {"the last step stays last",
         3,
         S::kMoveDown,
         {scrkind::kRepeatStart, scrkind::kWait, scrkind::kRepeatStop, scrkind::kComment},
         3,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScrAnalysisCond conditions(0, &m_manager, Path("moves.SAC"), accessvalue::kEdit);
        CScrAnlScript& script = conditions.GetScript();
        // The start brings its end along, the wait goes between them at 1, and the end is then at
        // 2, so the comment lands at 3, behind the block.
        script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
        script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
        script.InsertNewStep(script.CreateStep(scrkind::kComment), 3);
        CContainer host(u"moves.SAC"_s);
        CScrConditionsEditor editor(&conditions, &host, true);
        ASSERT_NE(editor.GetWnd(), nullptr);
        editor.SetModified(false);
        editor.GetSteps()->SelectRow(c.row);
        editor.GetWnd()->FindControl(c.button)->Click();
        // The whole order is collected and compared, which also catches a step that was lost or
        // doubled on the way.
        std::vector<std::uint16_t> kinds;
        for (int i = 0; i < script.GetStepCount(); ++i)
            kinds.push_back(script.GetStep(static_cast<std::size_t>(i))->GetKind());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(editor.GetSteps()->GetSelectedRow(), c.selected);
        EXPECT_EQ(editor.IsModified(), c.modified);
        editor.DestroyWindow();
    }
}

// Looking through the steps is no change: choosing a row in the list, by
// the user or by the editor itself, leaves the form unmodified, so closing
// it asks nothing; the detail line follows the chosen step.
TEST_F(ScrStepEditors, BrowsingTheStepsLeavesTheFormUnmodified)
{
    RegisterConditionsEditorTemplate();
    CScrAnalysisCond conditions(0, &m_manager, Path("browse.SAC"), accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    script.InsertNewStep(script.CreateStep(scrkind::kWait), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 1);
    CContainer host(u"browse.SAC"_s);
    CScrConditionsEditor editor(&conditions, &host, true);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_NE(w, nullptr);
    // A row can be chosen through the list control, as a user does it, or by SelectRow from code.
    // Both have to reach the detail line without marking the form.
    const std::function<void(int)> choosers[] = {
        [&](int row) { w->FindControl(CScrAnlScriptSubedit::kList)->ChooseItem(row); },
        [&](int row) { editor.GetSteps()->SelectRow(row); },
    };
    for (const auto& choose : choosers) {
        editor.SetModified(false);
        // Row 1 comes first and row 0 second. Each round ends on row 0, so the next way of
        // choosing again starts with a real change of row.
        choose(1);
        EXPECT_FALSE(editor.IsModified());
        EXPECT_EQ(w->FindControl(CScrAnlScriptSubedit::kDetail)->GetText(), script.GetStep(1)->GetDetailText());
        choose(0);
        EXPECT_FALSE(editor.IsModified());
    }
    editor.DestroyWindow();
}

// A double click on the blank row after the last step inserts a step there
// (the step chooser, then the chosen step's editor); on a step it opens
// that step's editor instead and inserts nothing.
TEST_F(ScrStepEditors, ADoubleClickOnTheBlankLastRowInsertsAStep)
{
    CScrAnalysisCond conditions(0, &m_manager, Path("dblclick.SAC"), accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 1);
    CContainer frame(u"dblclick.SAC"_s);
    ASSERT_EQ(conditions.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrAnlScriptSubedit& steps = *editor->GetSteps();
    // The field object behind the list control is needed here because the double click is
    // delivered by calling its handler directly.
    auto* list = dynamic_cast<CKVListBoxField*>(editor->FindField(CScrAnlScriptSubedit::kList));
    ASSERT_NE(list, nullptr);

    // Every dialog that opens is answered with OK; their titles are kept.
    std::vector<std::string> opened;
    // A repeating timer instead of a single shot, because one double click leads to two dialogs in
    // turn, the chooser and then the chosen step's editor. Each tick answers the modal dialog that
    // is open at that moment.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // A dialog whose OK is missing or still disabled is left alone, and a later tick tries
        // again.
        if (auto* ok = modal->findChild<QPushButton*>(QString::number(ui::kIdOk)); ok && ok->isEnabled()) {
            // The title is read before the click, since the click closes the dialog.
            opened.push_back(modal->windowTitle().toStdString());
            ok->click();
        }
    });
    answer.start();
    // Two steps fill rows 0 and 1, so the blank row is the last of three, number 2.
    const int blank = steps.GetRowCount() - 1;
    ASSERT_EQ(blank, 2);
    steps.SelectRow(blank);
    // Comes back only after the dialogs it opens have closed, so the timer can be stopped right
    // behind it.
    list->OnControlDoubleClicked(blank);
    answer.stop();
    ASSERT_FALSE(opened.empty()) << "the double click opened nothing";
    // Only the first title is fixed: it shows that the chooser came up, not the editor of an
    // existing step.
    EXPECT_EQ(opened.front(), "Insert Step");
    EXPECT_EQ(script.GetStepCount(), 3) << "no step was inserted";
    EXPECT_TRUE(editor->IsModified());
    frame.Close();
}

// Deleting a block's start takes its end too; the selection stays where the
// start was (on the step that moved up), not two rows lower.
TEST_F(ScrStepEditors, DeletingABlockStartKeepsTheSelectionInPlace)
{
    CScrAnalysisCond conditions(0, &m_manager, Path("block.SAC"), accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    // Gives repeat start, wait, repeat end, comment, with the block's end in row 2 and the comment
    // behind it at 3.
    script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 3);
    ASSERT_EQ(script.GetStepCount(), 4);
    CContainer frame(u"block.SAC"_s);
    ASSERT_EQ(conditions.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrAnlScriptSubedit& steps = *editor->GetSteps();
    // Deleting row 0 also takes row 2, so four steps become two. The wait moves from row 1 to row
    // 0, which is where the selection stays.
    steps.SelectRow(0);
    ASSERT_TRUE(steps.DeleteSelected());
    ASSERT_EQ(script.GetStepCount(), 2);
    EXPECT_EQ(script.GetStep(0)->GetKind(), scrkind::kWait);
    EXPECT_EQ(steps.GetSelectedRow(), 0);
    frame.Close();
}

} // namespace

namespace {

// The valve-setting editor writes back only on OK and offers the previous
// step's states; the selection editor disables its valves in mode 1.
TEST_F(ScrStepEditors, ValveEditorsWriteBackOnOkOnly)
{
    RegisterValveDialogTemplates();
    auto made = GetStepPrototype(0, scrkind::kAnalysisValves)->Clone();
    auto& step = dynamic_cast<NScrSetValves::CStep&>(*made);
    NScrSetValves::SScrState previous;
    // The previous step has its 25 valves closed and its extra element open. Closed valves and an
    // open extra after OK can therefore be traced to the Previous button.
    previous.states.assign(25, NScrSetValves::kClose);
    previous.extra = NScrSetValves::kOpen;
    // Cancel goes first, on a step that still has its default states. After the OK round the
    // states are changed, and the kUnchanged values expected for Cancel would no longer hold.
    for (bool ok : {false, true}) {
        NScrSetValves::CEditor editor(step.Config(), step, &previous, nullptr, true);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            w->FindControl(NScrSetValves::CEditor::kPrevious)->Click();
            // Each valve has three buttons in a row, so valve index 4 starts at 1091 + 3 * 4 =
            // 1103. Previous has just closed this valve, so the open state expected in States[4]
            // shows that a later click wins.
            w->FindControl(1091 + 3 * 4)->Click(); // valve 5 open
            if (ok) {
                EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/set_valves_editor.png"));
            }
            w->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(editor.RunModal(), ok);
        // Valve 0 was set by Previous alone and valve 4 by the click after it; after Cancel both
        // are still kUnchanged.
        EXPECT_EQ(step.States[0], ok ? NScrSetValves::kClose : NScrSetValves::kUnchanged);
        EXPECT_EQ(step.States[4], ok ? NScrSetValves::kOpen : NScrSetValves::kUnchanged);
        EXPECT_EQ(step.Extra, ok ? NScrSetValves::kOpen : NScrSetValves::kUnchanged);
    }

    auto selectMade = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
    auto& select = dynamic_cast<NScrSelectValve::CStep&>(*selectMade);
    NScrSelectValve::CEditor editor(select.Config(), select, nullptr, true);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->FindControl(NScrSelectValve::CEditor::kFirstValve)->IsEnabled());
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/select_valve_editor.png"));
        // The step starts in the mode where the valves can be chosen; this click switches it to
        // mode 1 and closes them before OK stores the mode.
        w->FindControl(NScrSelectValve::CEditor::kMode)->Click();
        EXPECT_FALSE(w->FindControl(NScrSelectValve::CEditor::kFirstValve)->IsEnabled());
        w->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(editor.RunModal());
    EXPECT_EQ(select.Mode, 1);

    // The degas valves' editor, for its picture.
    auto degasMade = GetStepPrototype(0, scrkind::kDegasValves)->Clone();
    auto& degas = dynamic_cast<NScrSetValves::CStep&>(*degasMade);
    NScrSetValves::CEditor degasEditor(degas.Config(), degas, nullptr, nullptr, true);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = degasEditor.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_valves_editor.png"));
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(degasEditor.RunModal());
}

// "All open" / "All closed" reach the extra element too; "As before" is
// closed without a set-valves step before this one; the selection prompt
// takes 128 characters.
TEST_F(ScrStepEditors, ValveEditorsSetTheExtraElementAndOfferOnlyWhatExists)
{
    RegisterValveDialogTemplates();
    auto made = GetStepPrototype(0, scrkind::kAnalysisValves)->Clone();
    // Both rounds use this one step. The second starts with everything open from the first, so All
    // Closed has real states to change.
    auto& step = dynamic_cast<NScrSetValves::CStep&>(*made);
    for (const auto& [button, state] : {std::pair{NScrSetValves::CEditor::kAllOpen, NScrSetValves::kOpen},
                                        std::pair{NScrSetValves::CEditor::kAllClose, NScrSetValves::kClose}}) {
        // The third argument is the previous set-valves state. With null there is nothing to take
        // over and the Previous button is disabled.
        NScrSetValves::CEditor editor(step.Config(), step, nullptr, nullptr, true);
        // The name button comes from a structured binding, which a lambda cannot capture directly
        // before C++20, so it is copied into a capture of its own.
        QTimer::singleShot(0, [&, button = button]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->FindControl(NScrSetValves::CEditor::kPrevious)->IsEnabled()) << "no previous step";
            w->FindControl(button)->Click();
            w->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(editor.RunModal());
        EXPECT_EQ(step.States[3], state);
        EXPECT_EQ(step.Extra, state) << "the extra element follows the set-all button";
    }

    auto selectMade = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
    auto& select = dynamic_cast<NScrSelectValve::CStep&>(*selectMade);
    // 100 letters and a tail of 44 make 144 characters, so the cut at 128 falls inside the tail
    // and keeps its first 28.
    const CStr prompt(std::u16string(100, u'p') + u"; then choose the port whose tube is fitted.");
    // Keeps the test meaningful: with a shorter text the limit would never be reached and the
    // comparison would pass anyway.
    ASSERT_GT(prompt.GetLength(), 128);
    NScrSelectValve::CEditor editor(select.Config(), select, nullptr, true);
    QTimer::singleShot(0, [&]() {
        ui::IControl* field = editor.GetWnd()->FindControl(NScrSelectValve::CEditor::kPrompt);
        // Text is entered between gaining and losing focus, as a user would do it, so a limit
        // applied while typing or on leaving the field takes effect.
        field->SendFocus(true);
        field->ReplaceTextAsUser(prompt);
        field->SendFocus(false);
        editor.GetWnd()->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(editor.RunModal());
    EXPECT_EQ(select.Prompt, prompt.Left(128));
}

// A valve step shown read-only (a running or finished test) offers no OK,
// and a stored valve state outside the buttons reads as the first button
// rather than as no choice at all.
TEST_F(ScrStepEditors, ValveEditorsShownReadOnlyOfferNoOkAndAStrayStateReadsAsTheFirst)
{
    RegisterValveDialogTemplates();
    auto made = GetStepPrototype(0, scrkind::kAnalysisValves)->Clone();
    auto& step = dynamic_cast<NScrSetValves::CStep&>(*made);
    auto selectMade = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
    auto& select = dynamic_cast<NScrSelectValve::CStep&>(*selectMade);
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        // Set again in each round, because the editable round replaces it with 0 when OK is
        // pressed.
        step.States[3] = 9;
        NScrSetValves::CEditor valves(step.Config(), step, nullptr, nullptr, editable);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = valves.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->FindControl(ui::kIdOk)->IsEnabled(), editable);
            // Presses whichever button the mode leaves open. RunModal is true for OK and false for
            // Cancel, so its answer equals editable.
            w->FindControl(editable ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(valves.RunModal(), editable);
        // OK turns the stray 9 into 0, the state of the first button, whereas Cancel in the
        // read-only round leaves the 9 in the step.
        EXPECT_EQ(step.States[3], editable ? 0 : 9)
            << "a state past the buttons is taken as the first; a read-only look changes nothing";

        NScrSelectValve::CEditor chooser(select.Config(), select, nullptr, editable);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = chooser.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->FindControl(ui::kIdOk)->IsEnabled(), editable);
            w->FindControl(editable ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(chooser.RunModal(), editable);
    }
}

// The run-time valve prompt: only offered valves can be chosen, the first
// starts chosen; OK sends the chosen valve and completes the description,
// Cancel aborts, closing through the handle answers nothing.
TEST_F(ScrStepEditors, ValvePromptAnswersTheRunningScript)
{
    auto made = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
    auto& select = dynamic_cast<NScrSelectValve::CStep&>(*made);
    // Two valves that are not neighbours are offered, so the checks on valves 0 and 4 below hit
    // ones that are not.
    select.Offered[3] = 1;
    select.Offered[18] = 1;
    select.Prompt = u"Choose the port the sample tube sits on"_s;
    CScrAnlScript script(0);
    // The move hands the step to the script but does not relocate it, so select still refers to
    // the step, now owned by the script.
    script.InsertNewStep(std::move(made), 0);

    std::vector<SScrPromptReply> replies;
    std::vector<CStr> described;
    SScrRunArgs args;
    args.caption = u"Sample port"_s;
    // The two callbacks stand in for the running script and append to the vectors above by
    // reference. Those must outlive each prompt, which is why they are declared before the loop.
    args.answer = [&](const SScrPromptReply& r) { replies.push_back(r); };
    // The # marks the place of the chosen valve's name: valve index 18 turns this into "Tube on
    // port Cal 19".
    args.description = u"Tube on port #"_s;
    args.describe = [&](const CStr& text) { described.push_back(text); };

    // Valve buttons are numbered on from this id, so first + 3 is the button of Offered[3].
    const unsigned first = NScrSelectValve::CDataPrompt::kFirstValve;
    for (const char* end : {"ok", "cancel", "close"}) {
        // The vectors are shared by the three endings, so each round has to start with empty ones.
        replies.clear();
        described.clear();
        // The prompt is modeless and this call returns while it is still open. The test can
        // therefore work on its window directly, without a queued timer.
        std::shared_ptr<IScrModeless> prompt = script.CreateStepModeless(0, nullptr, args);
        ASSERT_TRUE(prompt);
        ASSERT_TRUE(prompt->IsOpen());
        // The script only hands out the general interface; the cast to the concrete handle is
        // needed to get at the dialog and its controls.
        auto handle = std::dynamic_pointer_cast<NScrSelectValve::CPromptHandle>(prompt);
        ASSERT_TRUE(handle && handle->GetDialog());
        ui::IWindow* w = handle->GetDialog()->GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FindControl(NScrSelectValve::CDataPrompt::kPromptText)->GetText(), select.Prompt);
        EXPECT_TRUE(w->FindControl(first + 3)->IsEnabled());
        EXPECT_TRUE(w->FindControl(first + 18)->IsEnabled());
        EXPECT_FALSE(w->FindControl(first + 4)->IsEnabled());
        EXPECT_FALSE(w->FindControl(first)->IsEnabled());
        EXPECT_EQ(w->FindControl(first + 3)->GetCheck(), 1) << "the first offered valve starts chosen";
        if (std::string(end) == "ok") {
            // Moves the choice away from the valve that was set at the start, so the reply proves
            // that the click counted.
            w->FindControl(first + 18)->Click();
            ui::ProcessEvents();
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/select_valve_prompt.png"));
            w->FindControl(ui::kIdOk)->Click();
        } else if (std::string(end) == "cancel") {
            w->FindControl(ui::kIdCancel)->Click();
        } else {
            prompt->Close();
        }
        // Lets events queued by the button or by Close run before the prompt is asked whether it
        // is still open.
        ui::ProcessEvents();
        EXPECT_FALSE(prompt->IsOpen()) << end;
        if (std::string(end) == "ok") {
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_FALSE(replies[0].abort);
            // The reply carries the valve's index counted from 0 as a float, 18 here, although the
            // name shown for it is Cal 19.
            EXPECT_FLOAT_EQ(replies[0].value, 18.0f);
            EXPECT_EQ(described, std::vector<CStr>{u"Tube on port Cal 19"_s});
        } else if (std::string(end) == "cancel") {
            // Cancel still sends one reply, marked as abort, but the description is not completed.
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_TRUE(replies[0].abort);
            EXPECT_TRUE(described.empty());
        } else {
            EXPECT_TRUE(replies.empty()) << "the run moved on: nothing to answer";
        }
    }
}

} // namespace

namespace {

// Import takes another file's steps at the selected row; an unreadable file
// is named in one error and nothing changes; inside a block it is refused.
TEST_F(ScrStepEditors, ImportTakesStepsAndNamesAnUnreadableFile)
{
    test::CFakeMessagePresenter messages;
    const CFileSpec sourcePath = Path("source.SAC");
    {
        // The source file is written and its object destroyed before anything is imported from
        // that path.
        CScrAnalysisCond source(0, &m_manager, sourcePath, accessvalue::kEdit);
        CScrAnlScript& s = source.GetScript();
        s.InsertNewStep(s.CreateStep(scrkind::kWait), 0);
        s.InsertNewStep(s.CreateStep(scrkind::kComment), 1);
        ASSERT_TRUE(source.Save(source.GetSubsetFile()));
    }
    const CFileSpec junk = Path("junk.SAC");
    test::WriteFileBytes(junk.GetFullPath().ToUtf8(), "not a data file at all");

    CScrAnalysisCond target(0, &m_manager, Path("target.SAC"), accessvalue::kEdit);
    CScrAnlScript& script = target.GetScript();
    // The target holds just a repeat block: start in row 0, end in row 1, and the empty row 2
    // behind it.
    script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
    CContainer frame(u"target.SAC"_s);
    ASSERT_EQ(target.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrAnlScriptSubedit& steps = *editor->GetSteps();

    // A step put in at row 1 would stand above the repeat end and so inside the block. The file
    // itself is readable, which leaves the position as the reason for the refusal.
    steps.SelectRow(1);
    EXPECT_FALSE(steps.ImportFrom(sourcePath));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes.back().text, CStr(2562)) << "inside the repeat block";

    // Row 2 lies behind the block, where an import is allowed, so this time it is the junk file
    // that makes it fail.
    steps.SelectRow(2);
    EXPECT_FALSE(steps.ImportFrom(junk));
    ASSERT_EQ(messages.boxes.size(), 2u) << "one message, from this editor";
    EXPECT_NE(messages.boxes.back().text.Find(junk.GetFullPath()), -1) << "it names the file";
    EXPECT_EQ(script.GetStepCount(), 2);

    // The same row with a readable file: its two steps go in at 2 and 3 in their own order, and
    // the repeat block stays in front.
    ASSERT_TRUE(steps.ImportFrom(sourcePath));
    ASSERT_EQ(script.GetStepCount(), 4);
    EXPECT_EQ(script.GetStep(2)->GetKind(), scrkind::kWait);
    EXPECT_EQ(script.GetStep(3)->GetKind(), scrkind::kComment);

    // The Import button's file dialog offers script-test files and
    // analysis-script files, script-test files first, and takes the
    // analysis-script file chosen in it.
    std::vector<CStr> patterns;
    // Takes the place of the real file dialog: it notes the patterns offered, fills in the chosen
    // path and reports kChosen.
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
        for (const SFileFilterEntry& e : selector.GetFilters().GetEntries())
            patterns.push_back(e.pattern);
        chosen.push_back(sourcePath.GetFullPath());
        return CFileSelector::kChosen;
    });
    // The script now has four steps, so row 4 is the empty row and the imported steps become
    // numbers 4 and 5.
    steps.SelectRow(4);
    const bool imported = steps.Import();
    // Put back before the checks: a failed ASSERT_ would otherwise leave the test with a runner
    // that still refers to its local variables.
    CFileSelector::SetDialogRunner(nullptr);
    EXPECT_TRUE(imported);
    EXPECT_EQ(patterns, (std::vector<CStr>{u"*.SVT; *.SAC"_s, u"*.SVT"_s, u"*.SAC"_s}));
    ASSERT_EQ(script.GetStepCount(), 6);
    EXPECT_EQ(script.GetStep(4)->GetKind(), scrkind::kWait);
    frame.Close();
}

} // namespace

namespace {

// The elevator and degas-temperature editors enable what belongs to a
// ticked port, and a cancel gives the step back as it was.
TEST_F(ScrStepEditors, ElevatorAndDegasTemperatureEditors)
{
    RegisterOutputStepTemplates();
    CScrAnlMoveElevatorStep elevator;
    const std::string before = Bytes(elevator);
    CScrAnlMoveElevatorStepEdit elevatorEditor(nullptr, elevator, true);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = elevatorEditor.GetWnd();
        ASSERT_NE(w, nullptr);
        using E = CScrAnlMoveElevatorStepEdit;
        EXPECT_TRUE(w->FindControl(E::kFirstAction + 3)->IsEnabled());
        // The boxes start ticked, so this click unticks the second elevator and closes its action
        // buttons.
        w->FindControl(E::kFirstMove + 1)->Click();
        EXPECT_FALSE(w->FindControl(E::kFirstAction + 3)->IsEnabled()) << "elevator 2 not moved: no action";
        // Raise for all selects the second elevator again as well, which is why its action opens
        // without another click on its box.
        w->FindControl(E::kAllRaise)->Click();
        EXPECT_TRUE(w->FindControl(E::kFirstAction + 3)->IsEnabled());
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(elevatorEditor.RunModal());
    EXPECT_EQ(Bytes(elevator), before);

    CScrAnlSetDegasTempStep temps;
    CScrAnlSetDegasTempStepEdit tempEditor(nullptr, temps, true);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = tempEditor.GetWnd();
        ASSERT_NE(w, nullptr);
        using E = CScrAnlSetDegasTempStepEdit;
        // The heaters start ticked too. This click switches off port 3 alone, and the target of
        // port 4, next to it, must stay open.
        w->FindControl(E::kFirstHeatOn + 2)->Click();
        EXPECT_FALSE(w->FindControl(E::kFirstTarget + 2)->IsEnabled()) << "port 3 not heating";
        EXPECT_TRUE(w->FindControl(E::kFirstTarget + 3)->IsEnabled());
        // With no port selected the heater boxes close too, so a heater can be changed only on a
        // selected port.
        w->FindControl(E::kClearAll)->Click();
        EXPECT_FALSE(w->FindControl(E::kFirstHeatOn + 3)->IsEnabled()) << "no port selected";
        // Select All ticks all twelve ports at once and offers their heaters.
        w->FindControl(E::kSelectAll)->Click();
        for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p) {
            EXPECT_EQ(w->FindControl(E::kFirstSelected + p)->GetCheck(), 1) << "port " << p + 1;
            EXPECT_TRUE(w->FindControl(E::kFirstHeatOn + p)->IsEnabled()) << "port " << p + 1;
        }
        // Clears the selection once more, so that the OK below stores a step without a selected
        // port.
        w->FindControl(E::kClearAll)->Click();
        for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p)
            EXPECT_EQ(w->FindControl(E::kFirstSelected + p)->GetCheck(), 0) << "port " << p + 1;
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_temperature_editor.png"));
        w->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(tempEditor.RunModal());
    // Ports[3] lost its selection to Clear All. Ports[2] still has its heater off from the first
    // click, so Select All and Clear All change the selection and leave that flag alone.
    EXPECT_EQ(temps.Ports[3].Selected, 0);
    EXPECT_EQ(temps.Ports[2].HeatOn, 0);
}

} // namespace

namespace {

// The conditions' editor exports its script as an analysis-script file and
// imports one: the steps come back, the form is modified, and an
// unreadable file is named to the user.
TEST_F(ScrStepEditors, ConditionsEditorExportsAndImportsAnAnalysisScriptFile)
{
    const CFileSpec path = Path("source.SAC");
    CScrAnalysisCond conditions(0, &m_manager, path, accessvalue::kEdit);
    CScrAnlScript& script = conditions.GetScript();
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
    conditions.SetDescription(u"Two steps"_s);

    CContainer frame(u"source.SAC"_s);
    ASSERT_EQ(conditions.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrConditionsEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->GetWnd()->FindControl(CScrConditionsEditor::kImport), nullptr);
    ASSERT_TRUE(editor->ExportScript(Path("exported.SAC")));
    // Taken before the script is changed, as the reference for what the import has to bring back.
    const std::string exported = Bytes(script);

    std::size_t first = 0;
    std::size_t last = 0;
    // Shortens the script from two steps to one. The test does not use the values left in first
    // and last.
    script.DeleteBlockAware(0, first, last);
    ASSERT_EQ(script.GetStepCount(), 1);
    conditions.SetDescription(u"Changed"_s);
    ASSERT_TRUE(editor->ImportScript(Path("exported.SAC")));
    // Two steps, not three: this import replaces the script, whereas ImportFrom on the step list
    // adds to it.
    EXPECT_EQ(script.GetStepCount(), 2);
    EXPECT_EQ(Bytes(script), exported);
    EXPECT_EQ(conditions.GetDescription(), u"Two steps"_s);
    EXPECT_EQ(editor->GetSteps()->GetRowCount(), 3);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_conditions_editor.png"));

    // Called for its side effect: it empties the list of messages, so the loop below sees only
    // those of the failed import.
    test::TakeMessages();
    EXPECT_FALSE(editor->ImportScript(Path("missing.SAC")));
    bool named = false;
    for (const auto& m : test::TakeMessages())
        named = named || m.text.Find(u"missing.SAC"_s) >= 0;
    EXPECT_TRUE(named) << "the unreadable file is named";

    // An export that cannot be written says so and leaves the form modified.
    editor->SetModified(false);
    test::TakeMessages();
    // The folder does not exist, so the file cannot be created there.
    EXPECT_FALSE(editor->ExportScript(Path("no-such-folder/exported.SAC")));
    bool told = false;
    for (const auto& m : test::TakeMessages())
        told = told || m.text == CStr(2062);
    EXPECT_TRUE(told) << "message 2062";
    EXPECT_TRUE(editor->IsModified());
    frame.Close();
}

} // namespace

namespace {

// With Celsius as the user's temperature unit the heater targets of the
// wait and degas-temperature editors are shown and typed in degrees Celsius
// (their labels say so) and read back in kelvin.
TEST_F(ScrStepEditors, HeaterTargetsAreEditedInTheUsersTemperatureUnit)
{
    // The active unit is global, so the old one is kept and set again at the end.
    const std::int16_t before = units::AbsTemp.GetActiveUnit();
    units::AbsTemp.SetActiveUnit(53); // Celsius
    RegisterStepEditorTemplates();
    RegisterOutputStepTemplates();
    // The text a field shows, its label's, and the kelvin it reads after
    // "150" is typed into it; the editor is then cancelled.
    struct SSeen {
        CStr shown, label;
        double typed = 0.0;
    };
    // Opens one editor, notes what it shows, types 150 and cancels. The ids are captured by value;
    // editor and seen are references that stay valid because RunModal finishes before look
    // returns.
    auto look = [](CMessageFormDlg& editor, unsigned field, unsigned label, SSeen& seen) {
        QTimer::singleShot(0, [&editor, field, label, &seen]() {
            ui::IWindow* w = editor.GetWnd();
            auto* number = dynamic_cast<CKVNumericEditField<double>*>(editor.FindField(field));
            // A plain test instead of ASSERT_, so that Cancel below is still pressed when the
            // field is not found and RunModal can return.
            if (w && number) {
                seen.shown = w->FindControl(field)->GetText();
                seen.label = w->FindControl(label)->GetText();
                w->FindControl(field)->SetText(u"150"_s);
                // Reads the typed number through the field itself; the step could not show it, as
                // the editor is cancelled.
                number->ReadValue(seen.typed);
            }
            if (w)
                w->FindControl(ui::kIdCancel)->Click();
        });
        editor.RunModal();
    };

    CScrAnlWaitStep wait;
    wait.Kind = CScrAnlWaitStep::kHeater;
    // 373.15 K is 100 degrees Celsius, which is the text expected in the field.
    wait.HeaterTarget = 373.15;
    SSeen waitSeen;
    {
        CWaitStepEditor editor(nullptr, wait, true);
        look(editor, CWaitStepEditor::kHeaterTarget, 1334, waitSeen);
    }
    EXPECT_EQ(waitSeen.shown.Trim(), u"100"_s);
    EXPECT_EQ(waitSeen.label, u"Heater target (\u00B0C):"_s);
    // 150 + 273.15 = 423.15 K.
    EXPECT_NEAR(waitSeen.typed, 423.15, 1e-3) << "typed in Celsius, read in kelvin";

    CScrAnlSetDegasTempStep temps;
    temps.Ports[0].Target = 373.15;
    SSeen degasSeen;
    {
        using E = CScrAnlSetDegasTempStepEdit;
        E editor(nullptr, temps, true);
        look(editor, E::kFirstTarget, E::kTargetLabel, degasSeen);
    }
    EXPECT_EQ(degasSeen.shown.Trim(), u"100"_s);
    EXPECT_EQ(degasSeen.label, u"Target (\u00B0C):"_s);
    EXPECT_NEAR(degasSeen.typed, 423.15, 1e-3);
    // The checks above are EXPECT_ ones, which do not return on failure, so a failed check does
    // not skip this line.
    units::AbsTemp.SetActiveUnit(before);
}

// The repeat editor's vacuum slope is typed in the user's outgas-rate unit
// and held in micrometres of mercury per minute, the unit the analyzer
// takes; the step's list names the same unit. The pressure slope is taken
// as typed. A cancel leaves the step as it was.
TEST_F(ScrStepEditors, RepeatEditorTakesTheVacuumSlopeInTheUsersOutgasRateUnit)
{
    const std::int16_t before = units::GasOutgasRate.GetActiveUnit();
    units::GasOutgasRate.SetActiveUnit(32); // Pa/min
    RegisterBlockStepTemplates();
    CScrAnlRepeatStart step;
    step.RepeatKind = 2;
    // Both slopes hold 100, so the two fields differ only by conversion: the vacuum slope shows
    // about 13.33 and the pressure slope 100.
    step.VacuumSlope = 100.0;
    step.PressureSlope = 100.0;
    CStr shown, label, pressureShown;
    double typed = 0.0;
    {
        using E = CScrAnlRepeatStartEditor;
        E editor(nullptr, step, true);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            auto* number = dynamic_cast<CKVNumericEditField<double>*>(editor.FindField(E::kVacuumSlope));
            if (w && number) {
                shown = w->FindControl(E::kVacuumSlope)->GetText();
                label = w->FindControl(E::kVacuumSlopeLabel)->GetText();
                pressureShown = w->FindControl(E::kPressureSlope)->GetText();
                EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/repeat_step_editor.png"));
                w->FindControl(E::kVacuumSlope)->SetText(u"150"_s);
                number->ReadValue(typed);
            }
            if (w)
                w->FindControl(ui::kIdCancel)->Click();
        });
        editor.RunModal();
    }
    // 760 mmHg are 101.325 kPa, so one micrometre of mercury is 101.325 / 760 = 0.133322 Pa and
    // 100 of them are 13.3322 Pa.
    EXPECT_NEAR(std::stod(shown.Trim().ToUtf8()), 100.0 * 101.325 / 760.0, 1e-7) << shown.ToUtf8();
    EXPECT_EQ(label, u"Slope (Pa/min):"_s);
    EXPECT_NEAR(std::stod(pressureShown.Trim().ToUtf8()), 100.0, 1e-9) << pressureShown.ToUtf8();
    // The way back divides by the same factor: 150 / 0.133322 is about 1125.09.
    EXPECT_NEAR(typed, 150.0 / (101.325 / 760.0), 1e-6) << "typed in Pa/min, held in micrometres of mercury per minute";
    // An exact comparison is right here, because after Cancel the step must hold its old number
    // and not one converted there and back.
    EXPECT_EQ(step.VacuumSlope, 100.0) << "cancelled";
    const CStr list = step.GetListText();
    // The list text converts the stored 100 as well, to the value the field showed and with the
    // same unit name.
    EXPECT_GE(list.Find(u"13.332237 Pa/min"_s), 0) << list.ToUtf8();
    units::GasOutgasRate.SetActiveUnit(before);
}

} // namespace

namespace {

// The wait editor's pressure labels name the chosen gauge's unit: the
// vacuum gauges read in micrometres of mercury, the transducers in mmHg,
// and a click on another gauge changes them.
TEST_F(ScrStepEditors, WaitEditorPressureLabelsFollowTheChosenGauge)
{
    RegisterStepEditorTemplates();
    CScrAnlWaitStep step;
    step.Kind = CScrAnlWaitStep::kPressureSlope;
    // Starts on a vacuum gauge; the click on the first gauge later changes to a transducer.
    step.Gauge = 2;
    // Each list gets two entries, the text on opening and the text after the click on the other
    // gauge, and is compared as a whole.
    std::vector<CStr> slopeUnits, pressureLabels, slopeHeadings;
    {
        CWaitStepEditor editor(nullptr, step, true);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            slopeUnits.push_back(w->FindControl(1329)->GetText());
            pressureLabels.push_back(w->FindControl(15175)->GetText());
            slopeHeadings.push_back(w->FindControl(1308)->GetText());
            // The labels are read again right after this click, so they have to change at once and
            // not first on OK.
            w->FindControl(CWaitStepEditor::kGaugeFirst)->Click();
            slopeUnits.push_back(w->FindControl(1329)->GetText());
            pressureLabels.push_back(w->FindControl(15175)->GetText());
            slopeHeadings.push_back(w->FindControl(1308)->GetText());
            w->FindControl(ui::kIdCancel)->Click();
        });
        editor.RunModal();
    }
    EXPECT_EQ(slopeUnits, (std::vector<CStr>{CStr(10151), CStr(10158)}));
    EXPECT_EQ(pressureLabels, (std::vector<CStr>{u"Pressure (\u00B5mHg):"_s, u"Pressure (mmHg):"_s}));
    EXPECT_EQ(slopeHeadings, (std::vector<CStr>{u"Pressure slope in \u00B5mHg per time unit:"_s,
                                                u"Pressure slope in mmHg per time unit:"_s}));
}

} // namespace

namespace {

// The conditions' form of a script-test sample follows the sample's status:
// the description locks on status bits 1 and 2, the import and the steps
// on bits 1, 2 and 4, and a test without data (status 8) stays editable;
// the description takes its full 41 characters, and import offers
// analysis-script and script-test files.
TEST_F(ScrStepEditors, ConditionsFormFollowsTheSamplesStatusAndOffersBothSourceFiles)
{
    InstallSampleLog();
    RegisterConditionsEditorTemplate();
    // The status is a set of bits. Of the values tried, 2 locks all three parts, 4 leaves just the
    // description open, and 8 locks nothing.
    struct SCase {
        std::uint16_t status;
        bool descriptionOpen;
        bool importOpen;
        bool stepsEditable;
    } const cases[] = {{8, true, true, true}, {2, false, false, false}, {4, true, false, false}};
    for (const SCase& c : cases) {
        auto sample = CreateScrSample(0, &m_manager, Path("held.SVT"), accessvalue::kEdit);
        ASSERT_TRUE(sample->IsComplete());
        // Set before the form is built, so the form finds the status on opening; the test does not
        // change it while the form is open.
        sample->SetStatus(c.status);
        CContainer host(u"held.SVT"_s);
        // The form is asked for as editable in each case, so whatever is locked below is locked by
        // the sample's status.
        CScrConditionsEditor editor(sample->GetConditions(), &host, true);
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FindControl(CScrConditionsEditor::kDescription)->IsEnabled(), c.descriptionOpen) << c.status;
        EXPECT_EQ(w->FindControl(CScrConditionsEditor::kImport)->IsEnabled(), c.importOpen) << c.status;
        EXPECT_EQ(editor.GetSteps()->IsEditable(), c.stepsEditable) << c.status;
        editor.DestroyWindow();
    }

    auto sample = CreateScrSample(0, &m_manager, Path("long.SVT"), accessvalue::kEdit);
    CContainer host(u"long.SVT"_s);
    CScrConditionsEditor editor(sample->GetConditions(), &host, true);
    ui::IControl* description = editor.GetWnd()->FindControl(CScrConditionsEditor::kDescription);
    const CStr typed(u"Nitrogen leak rate on all six ports, 12 h"_s);
    // Pins the text to exactly 41 characters, so a later edit of it cannot quietly make the test
    // weaker.
    ASSERT_EQ(typed.GetLength(), 41);
    description->SendFocus(true);
    description->ReplaceTextAsUser(typed);
    description->SendFocus(false);
    // Leaving the field is enough to bring the text into the conditions; nothing is saved or
    // confirmed in between.
    EXPECT_EQ(sample->GetConditions()->GetDescription(), typed);

    std::vector<CStr> patterns;
    // This runner only notes the patterns and reports a cancelled dialog, so OnImportScript has no
    // file to take and answers false.
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
        for (const SFileFilterEntry& e : selector.GetFilters().GetEntries())
            patterns.push_back(e.pattern);
        return CFileSelector::kCancelled;
    });
    EXPECT_FALSE(editor.OnImportScript());
    CFileSelector::SetDialogRunner(nullptr);
    // The analysis-script pattern comes first here, the reverse of the step list's own import.
    EXPECT_EQ(patterns, (std::vector<CStr>{u"*.SAC; *.SVT"_s, u"*.SAC"_s, u"*.SVT"_s}));
    editor.DestroyWindow();
}

} // namespace
