// A step editor opened on a step and closed with OK, nothing touched,
// stores exactly what it showed: every kind with an editor, its values set
// away from the defaults, comes back byte for byte.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/NScrSetValves.h"
#include "analysisscripts_ui/CScrConditionsEditor.h"
#include "analysisscripts_ui/NScrValveDialogs.h"
#include "datafiles/TestParts.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Opens real step editors with no user present: a zero-delay timer is queued before the modal
// call, fires inside the dialog's own event loop and presses a button there. The fixture registers
// the step kinds and installs their editors, and its two helpers pair the queued click with the
// call that opens the dialog. One test compares a step's written bytes before and after OK. The
// other follows the reference count of a shared data block through Cancel and the removal of a
// step.
template <typename T>
T& As(CScrAnlStep& step)
{
    // A reference cast throws std::bad_cast for a step of another type, so a case paired with the
    // wrong kind fails at once instead of writing into the wrong object.
    return dynamic_cast<T&>(step);
}

// Comparing these strings checks all written fields at once without naming them; a member that
// Write leaves out is not covered.
std::string Stored(const CScrAnlStep& step)
{
    std::ostringstream os;
    step.Write(os);
    return os.str();
}

class ScrStepEditorValues : public test::DocumentHostTest {
protected:
    void SetUp() override
    {
        test::DocumentHostTest::SetUp();
        // Qt needs its application object before the first widget exists, and the editors opened
        // later create widgets.
        test::EnsureQtApp();
        RegisterStandardScriptSteps();
        InstallAnalysisScriptEditors();
    }

    // Opens the step's editor as the script editor does and presses OK on it.
    bool EditAndAccept(CScrAnlStep& step, CScrRecordSet& set, const CScrStepArray& steps, std::size_t index)
    {
        bool clicked = false;
        // This only queues the click. Edit below returns after its dialog has closed, so the
        // lambda must be waiting before Edit is called; it holds references to this frame and runs
        // while Edit is still on the stack.
        QTimer::singleShot(0, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT_ returns from the lambda only. The clicked flag, checked after Edit,
            // tells the helper whether the lambda got as far as the button.
            ASSERT_NE(dialog, nullptr);
            // The button is looked up by its object name, which is its control id as text: "1" is
            // OK, and EditAndCancel uses "2".
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
            ASSERT_NE(ok, nullptr);
            clicked = true;
            ok->click();
        });
        const bool accepted = step.Edit(nullptr, true, set, false, steps, index);
        EXPECT_TRUE(clicked);
        return accepted;
    }

    // The same, pressing Cancel.
    bool EditAndCancel(CScrAnlStep& step, CScrRecordSet& set, const CScrStepArray& steps, std::size_t index)
    {
        QTimer::singleShot(0, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("2"));
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        });
        return step.Edit(nullptr, true, set, false, steps, index);
    }
};

TEST_F(ScrStepEditorValues, OkOnAnUntouchedEditorStoresWhatItShowed)
{
    // Each case pairs a step kind with a function that fills the step. Similar fields get
    // different numbers, such as Count 3, PressureRepeatValue 4 and VacuumRepeatValue 5 in the
    // repeat start, so an editor that swapped two of them would change the bytes.
    const std::vector<std::pair<std::uint16_t, std::function<void(CScrAnlStep&)>>> cases = {
        {scrkind::kComment, [](CScrAnlStep& s) { As<CScrAnlCommentStep>(s).Text = u"Cool the bath"_s; }},
        {scrkind::kRecordStart,
         [](CScrAnlStep& s) {
             auto& r = As<CScrAnlRecordStart>(s);
             r.Data.RecordName = u"Run A"_s;
             r.Data.Record[5] = 1;
             r.Data.Record[40] = 1;
             r.Interval = 2.5;
         }},
        {scrkind::kStoreRecording,
         [](CScrAnlStep& s) {
             auto& r = As<CScrAnlStoreRecording>(s);
             r.Data.RecordName = u"Kept"_s;
             r.Data.Record[2] = 1;
             r.Data.Record[33] = 1;
             r.Text33 = u"first"_s;
         }},
        {scrkind::kRepeatStart,
         [](CScrAnlStep& s) {
             auto& r = As<CScrAnlRepeatStart>(s);
             r.Count = 3;
             r.PressureRepeatValue = 4;
             r.VacuumRepeatValue = 5;
             r.RepeatKind = 1;
             r.PressureSource = 6;
             r.VacuumSource = 1;
             r.PressureSlope = 8.5;
             r.VacuumSlope = 9.5;
             r.PressureParam1 = 10;
             r.VacuumParam1 = 11;
             r.PressureParam2 = 12;
             r.VacuumParam2 = 13;
         }},
        {scrkind::kDegasServo,
         [](CScrAnlStep& s) {
             auto& d = As<CScrAnlDegasSetServoStep>(s);
             d.Target = 123.25;
             d.MaxRate = 4.125;
             d.Time = 6.5;
         }},
        {scrkind::kAnalysisServo,
         [](CScrAnlStep& s) {
             auto& a = As<CScrAnlAnalysisSetServoStep>(s);
             a.Evacuate = 1;
             a.Target = 321.5;
             a.MaxRate = 7.75;
             a.Time = 8.25;
         }},
        {scrkind::kDegasValves,
         [](CScrAnlStep& s) {
             As<NScrSetValves::CStep>(s).States[0] = NScrSetValves::kOpen;
             As<NScrSetValves::CStep>(s).States[14] = NScrSetValves::kClose;
         }},
        {scrkind::kAnalysisValves,
         [](CScrAnlStep& s) {
             As<NScrSetValves::CStep>(s).States[1] = NScrSetValves::kClose;
             As<NScrSetValves::CStep>(s).States[18] = NScrSetValves::kOpen;
             As<NScrSetValves::CStep>(s).Extra = NScrSetValves::kClose;
         }},
        {scrkind::kDegasTemp,
         [](CScrAnlStep& s) {
             auto& t = As<CScrAnlSetDegasTempStep>(s);
             // The first two members take the pairs {1, 1}, {1, 0} and {0, 1}, so numbers next to
             // a cleared flag have to survive as well.
             t.Ports[11] = {1, 1, 412.0, 7.5};
             t.Ports[0] = {1, 0, 300.0, 2.5};
             t.Ports[3] = {0, 1, 373.0, 5.0};
             t.WaitUntilDone = 0;
         }},
        {scrkind::kElevator,
         [](CScrAnlStep& s) {
             auto& e = As<CScrAnlMoveElevatorStep>(s);
             e.Move[5] = 1;
             e.Actuation[5] = CScrAnlMoveElevatorStep::kStop;
             e.Move[0] = 1;
             e.Actuation[0] = CScrAnlMoveElevatorStep::kRaise;
             e.WaitUntilDone = 0;
         }},
        {scrkind::kWait,
         [](CScrAnlStep& s) {
             auto& w = As<CScrAnlWaitStep>(s);
             // One kind is chosen, yet values that belong to other kinds are filled too: OK may
             // not reset the fields that the chosen kind leaves unused.
             w.Kind = CScrAnlWaitStep::kPressureTimed;
             w.Seconds = 1.25;
             w.Minutes = 2.25;
             w.PressureTimeLimit = 3.25;
             w.SlopeTimeLimit = 4.25;
             w.Pressure = 5.25;
             w.PressureTimed = 6.25;
             w.Gauge = 5;
             w.PressureSlope = 7.25;
             w.HeaterTimeLimit = 8.25;
             w.TempSlopeTimeLimit = 9.25;
             w.HeaterTarget = 400.0;
             w.HeaterTargetTimed = 500.0;
             w.Heater = 12;
             w.TempSlope = 13.25;
             w.Direction = 1;
             w.DirectionTimed = 1;
             w.Prompt = u"Fill the dewar"_s;
         }},
        {scrkind::kDoIfStart,
         [](CScrAnlStep& s) {
             auto& c = As<CScrAnlDoIfStart>(s).Condition;
             c.condition = 0;
             c.choices[0] = CScrShowIfData::kSet;
             c.choices[7] = CScrShowIfData::kNotSet;
         }},
        {scrkind::kSelectValve, [](CScrAnlStep& s) { As<NScrSelectValve::CStep>(s).Mode = 1; }},
    };
    for (const auto& [kind, set] : cases) {
        SCOPED_TRACE(kind);
        CScrAnlScript script(0);
        // The case writes into a clone, because the prototype is what other lookups of this kind
        // clone from.
        auto step = GetStepPrototype(0, kind)->Clone();
        set(*step);
        const std::string before = Stored(*step);
        // The step is edited outside any script order: the list of steps is empty and the index is
        // 0.
        CScrStepArray none;
        EXPECT_TRUE(EditAndAccept(*step, script.GetRecordSet(), none, 0));
        EXPECT_EQ(Stored(*step), before) << "kind " << kind;
        // The bytes would not show a snapshot that is still held after the dialog has closed, so
        // it is checked on its own.
        EXPECT_FALSE(step->HasSnapshot());
    }
}

// A recording step opened and cancelled keeps its hold on its data block,
// also one read from an older file with no channel left: the block then
// outlives the other steps that share it, and the step still records.
TEST_F(ScrStepEditorValues, CancelKeepsARecordingStepsHoldOnItsBlock)
{
    for (const std::uint16_t kind : {scrkind::kStoreRecording, scrkind::kRecordStart}) {
        for (const bool withChannel : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (withChannel ? " with" : " without") << " channel");
            CScrAnlScript script(0);
            for (std::size_t i = 0; i < 2; ++i) {
                auto step = script.CreateStep(kind);
                auto& data = kind == scrkind::kStoreRecording ? As<CScrAnlStoreRecording>(*step).Data
                                                              : As<CScrAnlRecordStart>(*step).Data;
                // Both steps use the same record name, which makes them share one block: the count
                // of 1 and the 2 references expected below rest on it.
                data.RecordName = u"Shared"_s;
                data.Record[4] = withChannel ? 1 : 0;
                // Attaching comes before the move, because the local pointer is empty once
                // InsertStep has taken the step.
                step->AttachRecord(script.GetRecordSet());
                script.InsertStep(std::move(step), i);
            }
            CScrAnlStep& first = *script.GetStep(0);
            EXPECT_FALSE(EditAndCancel(first, script.GetRecordSet(), script.GetSteps(), 0));
            ASSERT_EQ(script.GetRecordSet().GetCount(), 1);
            // Two steps hold the block, so 2 is right only if Cancel neither dropped the first
            // step's reference nor added another.
            EXPECT_EQ(script.GetRecordSet().GetAt(0)->references, 2);
            // Removing the second step takes the references from 2 to 1 and the block stays. Had
            // Cancel lost one, this removal would take the last and the set would be empty.
            script.RemoveStep(1);
            EXPECT_EQ(script.GetRecordSet().GetCount(), 1) << "the first step still records into it";
        }
    }
}

} // namespace
