// An analysis-script file in the running program: File > Open shows its
// steps in the document frame, a wait step is inserted through the
// editor's Insert button (the step chooser and the wait editor), File >
// Save writes it, and File > Open shows the same script again.

#include "ProgramTestSupport.h"

#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts_ui/CScrAnlScriptSubedit.h"
#include "analysisscripts_ui/CScrConditionsEditor.h"
#include "app/CDocFrame.h"
#include "datafiles/CCoordSubset.h"
#include "platform/ui/IControl.h"
#include "scripttest/CScrAnalysisCond.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace {

CDocFrame* FrameOf(CMainFrameBase& frame, const CFileSpec& path)
{
    return dynamic_cast<CDocFrame*>(frame.FindContainerByFile(path));
}

CScrConditionsEditor* EditorOf(CDocFrame* docFrame)
{
    return docFrame ? dynamic_cast<CScrConditionsEditor*>(docFrame->GetCurrentView()) : nullptr;
}

// In the modal dialog now open: picks the list row with the text (when
// given), then clicks the button with the caption.
bool AnswerModal(const QString& row, const QString& button)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
        return false;
    if (!row.isEmpty()) {
        auto* list = dialog->findChild<QListWidget*>();
        if (!list)
            return false;
        const auto found = list->findItems(row, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.front());
    }
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove('&') == button) {
            b->click();
            return true;
        }
    return false;
}

// The program started on a fresh data root, its main window 1200x850: job
// runs with the main frame, the file dialogs taking the paths it queues
// (cancelled when none is queued; no other modal dialog is answered
// blindly). The case fails unless job gets to its end and the program
// then closes with 0.
void RunWithScriptFiles(const std::function<void(os::CTestEventLoop&, CMainFrameBase*, std::deque<std::string>&)>& job)
{
    std::deque<std::string> paths;
    CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
        if (paths.empty())
            return CFileSelector::kCancelled;
        chosen.push_back(CStr::FromUtf8(paths.front()));
        paths.pop_front();
        return CFileSelector::kChosen;
    });
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop, 1200, 850);
        ASSERT_NE(frame, nullptr);
        job(loop, frame, paths);
        ran = !::testing::Test::HasFatalFailure();
    });
    CFileSelector::SetDialogRunner({});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramScripts, AnAnalysisScriptOpensTakesAWaitStepAndReopensUnchanged)
{
    // File dialogs take queued paths; no other modal dialog is answered
    // blindly here: the test answers the step chooser and the wait editor.
    RunWithScriptFiles([&](os::CTestEventLoop& loop, CMainFrameBase* frame, std::deque<std::string>& paths) {
        ui::IMainWindow* main = ui::GetMainWindow();

        // An analysis-script file of two steps, written as the program writes it.
        test::TempDir dir("porosa-scripts");
        const CFileSpec path(CStr::FromUtf8(dir.File("Leak test.SAC")));
        {
            auto file = NewScrConditionsFile(0, path, accessvalue::kEdit);
            auto* conditions = dynamic_cast<CScrAnalysisCond*>(file.get());
            ASSERT_NE(conditions, nullptr);
            CScrAnlScript& script = conditions->GetScript();
            script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
            script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 1);
            ASSERT_TRUE(conditions->Save(conditions->GetSubsetFile()));
        }

        paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = FrameOf(*frame, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the analysis script";
        CScrConditionsEditor* editor = EditorOf(docFrame);
        ASSERT_NE(editor, nullptr) << "the frame shows no script editor";
        CScrAnlScriptSubedit& steps = *editor->GetSteps();
        ASSERT_EQ(steps.GetRowCount(), 4) << "three steps listed and the empty row";
        EXPECT_EQ(steps.GetRowText(1), editor->GetConditions()->GetScript().GetRowText(1));

        // Insert on the empty last row: the chooser offers "Wait", its
        // editor accepts the defaults.
        steps.SelectRow(3);
        bool chose = false, accepted = false;
        QTimer::singleShot(0, [&]() {
            QTimer::singleShot(0, [&]() { accepted = AnswerModal(QString(), "OK"); });
            chose = AnswerModal("Wait", "OK");
        });
        ui::IWindow* editorWindow = editor->GetWnd();
        ASSERT_NE(editorWindow, nullptr);
        editorWindow->FindControl(CScrAnlScriptSubedit::kInsert)->Click();
        progtest::Settle(loop);
        EXPECT_TRUE(chose);
        EXPECT_TRUE(accepted);
        const CScrAnlScript& edited = editor->GetConditions()->GetScript();
        ASSERT_EQ(edited.GetStepCount(), 4);
        EXPECT_EQ(edited.GetStep(3)->GetKind(), scrkind::kWait);
        const std::string expected = editor->GetConditions()->GetScript().GetBody();
        main->SaveImage(progtest::OutputFile("program_script_editor.png"));

        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(path), nullptr) << "File > Close left the frame";

        paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CScrConditionsEditor* again = EditorOf(FrameOf(*frame, path));
        ASSERT_NE(again, nullptr) << "File > Open did not open the saved script";
        EXPECT_EQ(again->GetSteps()->GetRowCount(), 5);
        EXPECT_EQ(again->GetConditions()->GetScript().GetBody(), expected) << "the script reads back unchanged";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
    });
}

// The steps list of an opened analysis script answers the keyboard itself:
// Ctrl+Down moves the chosen step one place down in the script, and the
// list's other navigation keys (End, Home, Page Down) leave the choice
// where it is.
TEST(ProgramScripts, TheStepsListMovesAStepWithCtrlDownAndTakesNoOtherNavigationKey)
{
    RunWithScriptFiles([&](os::CTestEventLoop& loop, CMainFrameBase* frame, std::deque<std::string>& paths) {
        test::TempDir dir("porosa-scripts");
        const CFileSpec path(CStr::FromUtf8(dir.File("Moves.SAC")));
        {
            auto file = NewScrConditionsFile(0, path, accessvalue::kEdit);
            auto* conditions = dynamic_cast<CScrAnalysisCond*>(file.get());
            ASSERT_NE(conditions, nullptr);
            CScrAnlScript& script = conditions->GetScript();
            script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
            script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
            ASSERT_TRUE(conditions->Save(conditions->GetSubsetFile()));
        }
        paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CScrConditionsEditor* editor = EditorOf(FrameOf(*frame, path));
        ASSERT_NE(editor, nullptr) << "File > Open did not open the analysis script";
        CScrAnlScriptSubedit& steps = *editor->GetSteps();
        ASSERT_EQ(steps.GetRowCount(), 3) << "two steps and the empty row";
        ui::IControl* listControl = editor->GetWnd()->FindControl(CScrAnlScriptSubedit::kList);
        ASSERT_NE(listControl, nullptr);
        auto* list = static_cast<QListWidget*>(listControl->GetNativeHandle());
        const CScrAnlScript& script = editor->GetConditions()->GetScript();
        auto press = [&](int key, Qt::KeyboardModifiers mods) {
            QKeyEvent e(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(list, &e);
            progtest::Settle(loop);
        };
        steps.SelectRow(0);
        progtest::Settle(loop);
        ASSERT_EQ(list->currentRow(), 0);
        for (const int key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
            press(key, Qt::NoModifier);
            EXPECT_EQ(steps.GetSelectedRow(), 0) << "key " << key;
            EXPECT_EQ(list->currentRow(), 0) << "key " << key;
        }
        press(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(script.GetStepCount(), 2u);
        EXPECT_EQ(script.GetStep(0)->GetKind(), scrkind::kWait);
        EXPECT_EQ(script.GetStep(1)->GetKind(), scrkind::kComment) << "Ctrl+Down moved the comment down";
        EXPECT_EQ(steps.GetSelectedRow(), 1) << "the moved step stays chosen";
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
    });
}

// A script file damaged outside the program (a wait on heater 0, which no
// editor makes): File > Open shows no step of it, and the file keeps its
// bytes after File > Close.
TEST(ProgramScripts, ADamagedAnalysisScriptOpensWithoutItsStepsAndKeepsItsFile)
{
    RunWithScriptFiles([&](os::CTestEventLoop& loop, CMainFrameBase* frame, std::deque<std::string>& paths) {
        test::TempDir dir("porosa-scripts");
        const CFileSpec path(CStr::FromUtf8(dir.File("Damaged.SAC")));
        {
            auto file = NewScrConditionsFile(0, path, accessvalue::kEdit);
            auto* conditions = dynamic_cast<CScrAnalysisCond*>(file.get());
            ASSERT_NE(conditions, nullptr);
            CScrAnlScript& script = conditions->GetScript();
            auto wait = script.CreateStep(scrkind::kWait);
            dynamic_cast<CScrAnlWaitStep&>(*wait).Kind = CScrAnlWaitStep::kHeater;
            dynamic_cast<CScrAnlWaitStep&>(*wait).Heater = 0;
            script.InsertNewStep(std::move(wait), 0);
            ASSERT_TRUE(conditions->Save(conditions->GetSubsetFile()));
        }
        auto bytes = [&] {
            std::ifstream in(path.GetFullPath().ToUtf8(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::string stored = bytes();
        ASSERT_FALSE(stored.empty());

        paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CScrConditionsEditor* editor = EditorOf(FrameOf(*frame, path));
        ASSERT_NE(editor, nullptr) << "File > Open did not open the analysis script";
        EXPECT_EQ(editor->GetSteps()->GetRowCount(), 1) << "only the empty row: the damaged step is not taken";
        EXPECT_TRUE(editor->GetConditions()->GetScript().HoldsUnreadBytes());
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(bytes(), stored) << "the file keeps the script it could not read";
    });
}

} // namespace
