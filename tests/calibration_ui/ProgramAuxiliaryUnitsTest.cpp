// Unit 1 > Configuration on the demonstration unit, as a service engineer
// of the analyzer variant with auxiliary units (option switch 16) uses it:
// in service mode the dialog offers the names of the auxiliary units on
// ports 3 and 4 and on ports 5 and 6; OK keeps them in the unit's
// calibration record, its file and its report, Cancel keeps nothing;
// outside service mode the names are not offered; after each command the
// calibration file and the configuration file open whole. The dialog's
// Calibration button shows the calibration display over it.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalUnitParts.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstConfigDialog.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Windows.h"
#include "program/UnitFileProblems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

template <class T>
T* Child(QDialog& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// As the user types it: into the field clicked first (leaving a field
// keeps what was typed there).
void Type(QDialog& dialog, unsigned id, const char* text)
{
    QLineEdit* edit = Child<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    dialog.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    edit->setText(QString::fromUtf8(text));
    Q_EMIT edit->textEdited(edit->text());
}

void Press(QDialog& dialog, unsigned id)
{
    auto* button = Child<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTimer::singleShot(0, button, [button]() { button->click(); });
}

// Shown and enabled ('v'), shown greyed ('g') or hidden ('-').
char State(QDialog& dialog, unsigned id)
{
    auto* w = Child<QWidget>(dialog, id);
    return !w || !w->isVisible() ? '-' : w->isEnabled() ? 'v' : 'g';
}

TEST(ProgramAuxiliaryUnits, TheConfigurationDialogNamesTheAuxiliaryUnitsAndOKKeepsThem)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-auxiliary-units");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };

        // Each modal dialog once, in the order they open.
        std::vector<std::function<void(QDialog&)>> acts;
        std::set<QDialog*> seen;
        std::size_t next = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !seen.insert(dialog).second)
                return;
            if (next < acts.size())
                acts[next++](*dialog);
            else
                dialog->reject();
        });
        watch.start(5);

        std::vector<std::string> shown;
        std::string displayTitle, expectedDisplayTitle;
        QDialog* first = nullptr;
        // Service mode: both names offered (six ports), typed, and the
        // display looked at before OK.
        acts.push_back([&](QDialog& d) {
            first = &d;
            shown.push_back(std::string{State(d, 632), State(d, 630), State(d, 633), State(d, 631),
                                        State(d, CInstConfigDialog::kCalibrationButton)});
            d.grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_auxiliary_units.png"));
            Type(d, 630, "Cryostat A");
            Type(d, 631, "Chiller B");
            Press(d, CInstConfigDialog::kCalibrationButton);
        });
        acts.push_back([&](QDialog& display) {
            displayTitle = display.windowTitle().toStdString();
            display.reject();
            if (first)
                Press(*first, ui::kIdOk);
        });
        // Cancel keeps nothing typed.
        acts.push_back([&](QDialog& d) {
            shown.push_back(Child<QLineEdit>(d, 630) ? Child<QLineEdit>(d, 630)->text().toStdString() : "?");
            Type(d, 630, "Dropped");
            Press(d, ui::kIdCancel);
        });
        // Outside service mode the names are hidden; OK changes nothing.
        acts.push_back([&](QDialog& d) {
            shown.push_back(std::string{State(d, 632), State(d, 630), State(d, 633), State(d, 631),
                                        State(d, CInstConfigDialog::kCalibrationButton)});
            Press(d, ui::kIdOk);
        });

        std::vector<std::string> kept, stored;
        std::string report;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            CCalUnitParts* parts = system ? CCalUnitParts::Find(*system) : nullptr;
            if (!system || !frame || !parts)
                return 1;
            auto config = system->GetModelConfig();
            EXPECT_EQ(config->GetNumPorts(), 6) << "the demonstration unit has six ports";
            expectedDisplayTitle = CStr(CFormat(CStr(41141)) % config->GetTitle()).ToUtf8();
            const auto configure = static_cast<unsigned>(config->GetCommandBase() + CInstConfigBase::kConfigCommand);
            const CCalDat& record = parts->GetService().GetRecord();
            // After each command: the record, and the unit's file as the
            // next start reads it.
            auto look = [&]() {
                kept.push_back(record.GetAuxiliaryText(1).ToUtf8() + "|" + record.GetAuxiliaryText(2).ToUtf8());
                CFileManager reader{u"5135", true};
                CCalDat back(&reader, CFileSpec(CStr::FromUtf8(config->GetCalibrationFileSpec())), accessvalue::kRead,
                             config);
                stored.push_back(back.LoadFailed()
                                     ? "unreadable"
                                     : back.GetAuxiliaryText(1).ToUtf8() + "|" + back.GetAuxiliaryText(2).ToUtf8());
            };
            // The dialog's OK writes the unit's configuration file too (the
            // gas inlets): both files stay whole after each command.
            auto whole = [&]() {
                for (const std::string& path : {config->GetCalibrationFileSpec(), config->GetConfigDataFileSpec()})
                    EXPECT_EQ(progtest::UnitFileProblems(path), "") << path;
            };
            SetOptionKey(16);
            SetOptionKey(kServiceModeOptionKey);
            frame->OnCommand(configure, 0);
            step(5);
            look();
            whole();
            report = parts->GetService().BuildReport().ToUtf8();
            frame->OnCommand(configure, 0);
            step(5);
            look();
            whole();
            ClearOptionKey(kServiceModeOptionKey);
            frame->OnCommand(configure, 0);
            step(5);
            look();
            whole();
            ClearOptionKey(16);
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        fresh.Restore();

        EXPECT_EQ(next, acts.size()) << "every dialog opened";
        EXPECT_EQ(shown, (std::vector<std::string>{"vvvvv", "Cryostat A", "----v"}));
        EXPECT_EQ(displayTitle, expectedDisplayTitle) << "the Calibration button shows the display";
        const std::vector<std::string> names(3, "Cryostat A|Chiller B");
        EXPECT_EQ(kept, names) << "OK keeps the names; Cancel and the dialog outside service mode keep them";
        EXPECT_EQ(stored, names) << "the unit's calibration file holds them after each command";
        EXPECT_NE(report.find("Auxiliary 1: Cryostat A\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Auxiliary 2: Chiller B\r\n"), std::string::npos) << report;
    }
    ui::ProcessEvents();
}

} // namespace
