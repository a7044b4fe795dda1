// A script-test sample in the running program: File > Open in the menu bar
// lists "*.SVT" and opens it; its full view shows the information form and
// the conditions' script; the information form's log button adds a comment
// through the sample log's dialog; the simple view lists and edits the
// script's steps; File > Save writes it; and in service
// mode the unit menu's "Open script-test sample" opens the file again.

#include "support/ProgramTestLoop.h"
#include "ProgramUnitSupport.h"

#include "app/CDocFrame.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts_ui/CScrAnlScriptSubedit.h"
#include "analysisscripts_ui/CScrConditionsEditor.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentTestSupport.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "sample/CSampleLog.h"
#include "sample/CScrSample.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "sample_ui/CScrSmpInfoEditor.h"
#include "sample_ui/SampleLogDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Drives one script-test sample through a whole run of the windowed program, from menu items down
// to the log entry read back from disk. Two helpers serve the single case: one pops a menu up and
// finds an item in it, the other finds the document frame of a path. The case hands its body to
// the application as a job, which queues dialog answers before the commands that need them, lets
// the loop settle, then checks the result. Forms and menu items are looked up again after a change
// of view or mode. Process-wide settings are put back at the end.
QAction* ScrMenuAction(const QString& menu, const QString& item)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* window = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!window)
        return nullptr;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->text().remove('&') == menu) {
            top->menu()->popup(QPoint(10, 10)); // the items' states come as the user opens it
            ui::ProcessEvents();
            top->menu()->hide();
            // The item need only begin with the text, so "Open" also finds a caption such as
            // "Open...". The first match in menu order wins, so a longer caption with the same
            // beginning must not stand earlier.
            for (QAction* a : top->menu()->actions())
                if (a->text().remove('&').startsWith(item))
                    return a;
        }
    return nullptr;
}

CDocFrame* ScrFrameOf(CMainFrameBase& frame, const CFileSpec& path)
{
    // The cast passes null through, so one null test covers both a file that is not open and a
    // container of another type.
    return dynamic_cast<CDocFrame*>(frame.FindContainerByFile(path));
}

TEST(ProgramScriptTestSample, OpensFromTheFileMenuAndTheUnitMenuAndKeepsAComment)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    // Set only as the job's last step, so a job that stops early is caught by the check after the
    // block.
    bool ran = false;
    {
        // Declared first in the block and so destroyed last: the answers and the loop go before
        // the folder does, and the data root is put back while the folder still exists.
        test::TempDir fresh("porosa-script-sample");
        // Comes before the demonstration unit and the log are prepared, because those calls are
        // given no folder of their own.
        os::SetDataRootOverride(fresh.Path());
        progtest::PrepareDemoUnitRoot();
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        progtest::CDialogAnswers answers;
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        // The job returns an int, so ASSERT macros, which return nothing, cannot be used directly
        // in it. Each needed pointer is tested by hand instead, and the job is left through
        // PROGTEST_STOP.
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
            CMainFrameBase* frame = GetMainFrameBase();
            ui::IMainWindow* main = ui::GetMainWindow();
            if (!system || !frame || !main)
                return PROGTEST_STOP("where !system || !frame || !main");
            main->SetGeometry(ui::SRect{0, 0, 1200, 850});
            progtest::Settle(loop, 10);

            // A script-test sample as a service engineer keeps it.
            CFileSubsystem* files = GetFileSubsystem();
            const CStr folder = files->GetSelectorInfo(3).GetFolder();
            os::CreateDirectories(folder.ToUtf8());
            const CFileSpec path(folder + u"LEAK0001.SVT");
            {
                // The sample lives only in this block, so it is released before the program opens
                // the same file.
                auto sample = CreateScrSample(0, files->GetFileManager(), path, accessvalue::kEdit);
                EXPECT_TRUE(sample->IsComplete());
                sample->GetInfo()->SetDescription(u"Manifold leak check"_s);
                sample->GetConditions()->SetDescription(u"Leak rate"_s);
                CScrAnlScript& script = sample->GetConditions()->GetScript();
                // Two inserts give three steps, as the repeat start brings one more with it. The
                // simple view below therefore counts 4 rows: three steps and the empty one.
                script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
                script.InsertNewStep(script.CreateStep(scrkind::kComment), 1);
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }

            // File > Open, as the menu bar offers it.
            QAction* open = ScrMenuAction("File", "Open");
            EXPECT_NE(open, nullptr) << "File > Open is in the menu bar";
            if (!open)
                return PROGTEST_STOP("where !open");
            // The path must be waiting before the command runs, since the file dialog is answered
            // while the command is under way.
            answers.paths.push_back(path.GetFullPath().ToUtf8());
            open->trigger();
            progtest::Settle(loop);
            CDocFrame* docFrame = ScrFrameOf(*frame, path);
            EXPECT_NE(docFrame, nullptr) << "File > Open did not open the script-test sample";
            if (!docFrame)
                return PROGTEST_STOP("where !docFrame");

            // The full view: the information form, then the script.
            docFrame->SetPresentation(1);
            progtest::Settle(loop);
            std::vector<Editor*> views = docFrame->GetEditors();
            CScrSmpInfoEditor* info = nullptr;
            CScrConditionsEditor* conditions = nullptr;
            for (Editor* e : views) {
                // A pointer once found is kept, so the first view of each type wins and views of
                // other types are passed over.
                info = info ? info : dynamic_cast<CScrSmpInfoEditor*>(e);
                conditions = conditions ? conditions : dynamic_cast<CScrConditionsEditor*>(e);
            }
            EXPECT_NE(info, nullptr) << "the full view shows the information form";
            EXPECT_NE(conditions, nullptr) << "and the conditions' script";
            if (!info)
                return PROGTEST_STOP("where !info");
            docFrame->SelectView(0, true);
            progtest::Settle(loop);
            main->SaveImage(progtest::OutputFile("program_scr_full_view.png"));

            // The simple view: the conditions' steps on the one form, editable
            // while nothing runs on the file.
            docFrame->SetPresentation(0);
            progtest::Settle(loop);
            CScrSimpleSampleEditor* simple = nullptr;
            for (Editor* e : docFrame->GetEditors())
                simple = simple ? simple : dynamic_cast<CScrSimpleSampleEditor*>(e);
            EXPECT_NE(simple, nullptr) << "the simple view shows the one-form editor";
            if (!simple)
                return PROGTEST_STOP("where !simple");
            auto* steps = dynamic_cast<CScrAnlScriptSubedit*>(simple->GetSteps());
            EXPECT_NE(steps, nullptr) << "the simple form lists the script's steps";
            if (!steps)
                return PROGTEST_STOP("where !steps");
            const CScrAnlScript& stored = simple->GetDocument()->GetConditions()->GetScript();
            EXPECT_EQ(steps->GetRowCount(), 4) << "three steps and the empty row";
            // Compared with the script of the open document, so the check holds whatever the
            // wording of a step is.
            EXPECT_EQ(steps->GetRowText(1), stored.GetRowText(1));
            EXPECT_TRUE(steps->IsEditable());
            ui::IControl* remove = simple->GetWnd()->FindControl(CScrAnlScriptSubedit::kDelete);
            EXPECT_TRUE(remove && remove->IsEnabled()) << "the steps are edited, not only shown";
            main->SaveImage(progtest::OutputFile("program_scr_simple_view.png"));
            // Back to the full view (its forms are built anew).
            docFrame->SetPresentation(1);
            progtest::Settle(loop);
            docFrame->SelectView(0, true);
            progtest::Settle(loop);
            // Cleared first, because the loop below keeps a pointer that is already set and would
            // hold on to the form of the earlier full view.
            info = nullptr;
            for (Editor* e : docFrame->GetEditors())
                info = info ? info : dynamic_cast<CScrSmpInfoEditor*>(e);
            if (!info)
                return PROGTEST_STOP("where !info after the simple view");

            // The log button: a comment through the sample log's dialog.
            bool typed = false;
            // Set before the click, because the click opens a dialog that waits for its answer;
            // the timer fires while the dialog processes events. This inner job returns nothing,
            // so ASSERT may leave it, and typed then stays false.
            QTimer::singleShot(0, [&]() {
                CSampleLogDialog* dialog = CSampleLogDialog::Current();
                ASSERT_NE(dialog, nullptr) << "the log button opened no comment dialog";
                ui::IControl* text = dialog->GetWnd()->FindControl(CSampleLogDialog::kText);
                // The text goes in between gaining and losing the focus, the order in which a
                // user's entry reaches the field before OK.
                text->SendFocus(true);
                text->ReplaceTextAsUser(u"Leak found at valve 3"_s);
                text->SendFocus(false);
                dialog->GetWnd()->FindControl(ui::kIdOk)->Click();
                typed = true;
            });
            ui::IControl* logButton = info->GetWnd()->FindControl(CScrSmpInfoEditor::kLogButton);
            EXPECT_NE(logButton, nullptr);
            if (!logButton)
                return PROGTEST_STOP("where !logButton");
            EXPECT_TRUE(logButton->IsEnabled()) << "the program installed the log dialog";
            logButton->Click();
            progtest::Settle(loop);
            EXPECT_TRUE(typed);

            QAction* save = ScrMenuAction("File", "Save");
            EXPECT_NE(save, nullptr);
            if (save)
                save->trigger();
            progtest::Settle(loop);
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            EXPECT_EQ(frame->FindContainerByFile(path), nullptr);
            {
                // A new sample object read from the path after the frame has closed, so the
                // entries come from the saved file and not from the document that was edited.
                auto back = CreateScrSample(0, files->GetFileManager(), path, accessvalue::kRead);
                auto* log = dynamic_cast<CSampleLog*>(back->GetSampleLog().get());
                EXPECT_NE(log, nullptr);
                if (log) {
                    EXPECT_EQ(log->GetEntries().size(), 1u);
                    if (!log->GetEntries().empty()) {
                        // The log puts "Comment: " before what was typed: "Leak found at valve 3"
                        // is stored as "Comment: Leak found at valve 3".
                        EXPECT_EQ(log->GetEntries().back().text, u"Comment: Leak found at valve 3"_s);
                    }
                }
            }

            // Unit 1 > Open script-test sample: disabled until service mode.
            const unsigned command = static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 6);
            const std::string unitMenu = (FormatFromResource(2016) % 1).StrUtf8();
            // The helper compares with captions stripped of '&', so the mark is taken out here
            // too; a name that kept it would match no menu.
            QAction* item = ScrMenuAction(QString::fromStdString(unitMenu).remove('&'), "Open script-test sample");
            EXPECT_NE(item, nullptr) << "the unit menu offers script-test samples";
            if (item) {
                EXPECT_FALSE(item->isEnabled()) << "only in service mode";
            }
            SetOptionKey(6);
            // Looked up again because popping the menu up is what brings the item's state up to
            // date after the switch is set.
            item = ScrMenuAction(QString::fromStdString(unitMenu).remove('&'), "Open script-test sample");
            EXPECT_TRUE(item && item->isEnabled());
            answers.paths.push_back(path.GetFullPath().ToUtf8());
            if (item)
                item->trigger();
            else
                frame->OnCommand(command, 0);
            progtest::Settle(loop);
            EXPECT_NE(ScrFrameOf(*frame, path), nullptr) << "B+6 opened the script-test sample";
            // The switch is set through a free function and would outlast this run, so it is
            // cleared here. No early return lies between setting and clearing it.
            ClearOptionKey(6);
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            ran = true;
            return 0;
        };
        // The job runs inside this call; up to here it has only been stored in the options.
        const int code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
        CMainFrameBase::ResetClosingFlag();
        ui::ProcessEvents();
        EXPECT_EQ(code, 0);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        os::SetDataRootOverride(previousRoot);
        // Follows the change of root, so the settings are read again for the restored folder and
        // not for the temporary one.
        os::GetSettingsFile().Reload();
    }
    EXPECT_TRUE(ran);
}

} // namespace
