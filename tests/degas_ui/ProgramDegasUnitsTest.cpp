// The external degas units in the running program: with one unit configured
// in the registry stand-in on a serial line (here a pseudo-terminal served
// by a fake unit), the menu bar offers "Degas Units", the unit identifies
// itself, and Start Degas from its menu shows the start dialog, whose
// Browse takes the sample file from the file dialog; the port's short
// conditions editor then shows the sample's degas conditions and takes
// another conditions file from its list; OK sends the degas program of the
// conditions the editor holds.

#include "support/FakeDegasUnits.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "instrument_ui/ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "degas/CPrendaluxChain.h"
#include "degas_ui/DegasUnitChain.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsSample.h"

#include "datafiles/CFileTypeData.h"
#include "sample/CDegasCond.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Searches depth first: an entry's own text is compared before its submenu is entered. Entries
// without a submenu pass null into the recursive call, which returns null at once, so no check is
// needed at the call. The text must match exactly.
QAction* FindAction(QMenu* menu, const std::string& text)
{
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text().toStdString() == text)
            return a;
        if (QAction* inner = FindAction(a->menu(), text))
            return inner;
    }
    return nullptr;
}

// The configuration is written first, then the program runs with the job inside it. The job waits
// for the unit, prepares two files and triggers Start Degas; the watch works through the dialogs;
// the fake line records what is sent. The results are judged after the program has ended.
TEST(ProgramDegasUnits, AConfiguredUnitIsReachedFromItsMenu)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-units");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        test::CFakeDegasLine fake;
        ASSERT_TRUE(fake.OpenPseudoTerminal());
        fake.units[0];
        // Written before the program is started, so that the unit is already configured when it
        // comes up.
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", "COM3");
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", "1");
        // Ties the port to the fake line: the number in "COM3" is the one in "Device3". The device
        // name exists only once the pseudo-terminal is open, hence the order.
        os::GetSettingsFile().WriteString("DegasUnits", "Device3", fake.GetDevice());

        std::string samplePath;
        // Serves as a result and as a latch: once set, a further visit of the watch to the start
        // dialog does not queue a second round of clicks.
        bool startDialogShown = false;
        bool editorShown = false, editorWaited = false, editorEnabled = false;
        std::string sampleConditions, chosenConditions;
        insttest::CModalWatch modal([&](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(QString::fromStdString(samplePath));
                d.accept();
                return;
            }
            QAbstractButton* browse = nullptr;
            // Keeps the first Browse button, which belongs to the first port. Its presence is also
            // how the start dialog is told apart from other boxes.
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (!browse && b->text().remove('&') == "Browse...")
                    browse = b;
            if (browse && startDialogShown)
                return;   // seen again after the file dialog: its first visit answers it
            if (browse) {
                // The start dialog: Browse on the first port (the file
                // dialog above answers it), a look, then OK. Run from the
                // dialog's own loop, so that the watch sees the file dialog.
                startDialogShown = true;
                QDialog* start = &d;
                // The two pointers are copied because they are locals of this call of the watch,
                // which has returned by the time the timer fires. The results are reached by
                // reference, as they live in the test body.
                QTimer::singleShot(0, start, [&, start, browse]() {
                    // The conditions editor waits for a sample.
                    auto* conditions = start->findChild<QComboBox*>("304");
                    editorShown = conditions != nullptr;
                    editorWaited = conditions && !conditions->isEnabled();
                    browse->click();
                    // The sample's own conditions, then the other file's.
                    if (conditions) {
                        editorEnabled = conditions->isEnabled();
                        sampleConditions = conditions->currentText().toStdString();
                        // Gives -1 when the conditions file is not in the list; the choice is then
                        // skipped and the final check on the chosen text fails.
                        const int other = conditions->findText("Short bake");
                        if (other >= 0) {
                            conditions->setCurrentIndex(other);
                            // Setting the index from code does not make Qt send this signal, which
                            // belongs to a choice by the user. It is emitted by hand so that the
                            // editor reacts as it would to a click.
                            Q_EMIT conditions->activated(other);
                        }
                        ui::ProcessEvents();
                        chosenConditions = conditions->currentText().toStdString();
                    }
                    start->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/degas_unit_start.png"));
                    // Only an enabled OK is pressed. If there is none the dialog is rejected, so
                    // the job can go on and the missing program shows in the checks.
                    for (QAbstractButton* b : start->findChildren<QAbstractButton*>())
                        if (b->text().remove('&') == "OK" && b->isEnabled()) {
                            b->click();
                            return;
                        }
                    start->reject();
                });
                return;
            }
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        bool menuShown = false;
        bool accepted = false;
        bool programSent = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            step(20);
            ui::IMainWindow* main = ui::GetMainWindow();
            auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
            QMenu* units = nullptr;
            if (widget)
                for (QAction* a : widget->menuBar()->actions())
                    if (a->text().toStdString() == CStr(8372).ToUtf8())
                        units = a->menu();
            menuShown = units != nullptr;
            CPrendaluxChain* chain = GetDegasUnitChain();
            // Waits up to 300 steps for the first unit to reach connection value 1, which the test
            // takes as identified. This comes before Start Degas, so the command meets a unit that
            // has already answered.
            for (int i = 0; i < 300 && chain && !accepted; ++i) {
                step(1);
                accepted = chain->GetUnits()[0]->GetConnection() == 1;
            }
            if (units) {
                units->popup(QPoint(40, 30));
                ui::ProcessEvents();
                units->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/degas_units_menu.png"));
                units->hide();
            }
            CFileSubsystem* files = GetFileSubsystem();
            samplePath = (files ? files->GetSelectorInfo(1).GetFolder() : CStr()).ToUtf8() + "/unit-sample.SMP";
            {
                auto sample = NewGasAdsSampleIn(GetDocumentFileManager(), CFileSpec(CStr::FromUtf8(samplePath)),
                                                accessvalue::kEdit);
                sample->SetStatus(8);
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            {
                // Another degas conditions file, one step: 200, ramp 10, 30 min.
                const SFileTypeEntry& kind = CFileTypeData::FindFileTypeDataByPattern(u"*.DEG"_s);
                // The kind's own folder, the one its library starts with.
                const CStr folder = files ? files->GetSelectorInfoForFileKind(kind.kind).GetFolder() : CStr();
                // The folder is created first, as the fresh data root may not have it yet and the
                // file is to be saved there.
                os::CreateDirectories(folder.ToUtf8());
                CFileSpec path;
                path.SetFolder(folder);
                path.SetFileName(u"SHORT.DEG"_s);
                CDegasCond bake(GetDocumentFileManager(), path, accessvalue::kEdit);
                // This description is the text looked up in the editor's list, so the two must
                // stay the same.
                bake.SetDescription(u"Short bake"_s);
                // Removes whatever steps the new conditions begin with, so that the table holds
                // exactly the one inserted below.
                bake.GetTable().Clear();
                CDegasTableEntry only;
                only.SoakTemp = 200;
                // All four ramps get the same value, so the step has ramp 10 whichever of them is
                // used.
                only.StandardRamp = only.FineRamp = only.MantleRamp = only.PrepRamp = 10;
                only.SoakTime = 30;
                bake.GetTable().Insert(only, 0);
                // Saved before Start Degas is triggered, so that the file is already there when
                // the start dialog offers its list.
                EXPECT_TRUE(bake.SaveAs(CFileSpec()));
            }
            if (QAction* start = FindAction(units, CStr(8374).ToUtf8()))
                start->trigger();
            for (int i = 0; i < 100 && !programSent; ++i) {
                step(1);
                // Searches everything the line has received so far, so it does not matter in which
                // step the program arrived or what was sent before it.
                programSent = fake.written.find(";0DEG01") != std::string::npos;
            }
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(menuShown) << "the menu bar offers the degas units";
        EXPECT_TRUE(accepted) << "the unit identified itself";
        EXPECT_TRUE(startDialogShown) << "Start Degas shows the unit's start dialog";
        EXPECT_TRUE(editorShown) << "the start dialog hosts each port's conditions editor";
        EXPECT_TRUE(editorWaited) << "the editor waits for the port's sample";
        EXPECT_TRUE(editorEnabled) << "a chosen sample enables its port's editor";
        EXPECT_FALSE(sampleConditions.empty()) << "the editor shows the sample's own conditions";
        EXPECT_EQ(chosenConditions, "Short bake");
        EXPECT_TRUE(programSent) << "Start Degas sent the one-step program of the conditions chosen in the editor: "
                                 << fake.written;
        // Takes the two registry entries back out, so that a later test in the same process does
        // not find a configured unit.
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Port");
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Devices");
        fresh.Restore();
    }
    ui::ProcessEvents();
}

} // namespace
