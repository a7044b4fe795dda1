// Which calibration commands a user may choose from the unit's Calibration
// sub-menu of the running program: all are greyed outside service mode; in
// it, a busy analysis side greys the analysis commands (the volume
// calibration stays open while its own wizard is under way), the Manifold(10)
// scale needs option A, the low-range scale option B or C (and is named
// for the 0.1 transducer while the unit has option C, which the analyzer
// may report after the menu was made), the servo command a servo
// calibration in the record. A reference value typed past a scale's limits
// is refused in the dialog and only the value the user then gives reaches
// the analyzer and the unit's log.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalDat.h"
#include "calibration/CCalSystem.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalVolume.h"
#include "calibration_ui/CCalVolumeWizzard.h"
#include "calibration_ui/CWizConfMon.h"
#include "calibration_ui/CalibrationMenuSupport.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "instrument_ui/ModalWatch.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

CCalVolume* VolumeControllerOf(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* volume = dynamic_cast<CCalVolume*>(controller.get()))
            return volume;
    return nullptr;
}

CWizConfMon* ZeroMonitorOf(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* monitor = dynamic_cast<CWizConfMon*>(controller.get()))
            if (monitor->GetWizard().GetType().GetSubsetType() == 1351)
                return monitor;
    return nullptr;
}

// 'v' enabled, 'g' greyed, '-' not in the menu.
char State(const std::string& unit, int text)
{
    const QAction* item = caltest::CalibrationMenuItem(unit, text);
    return !item ? '-' : item->isEnabled() ? 'v' : 'g';
}

TEST(ProgramCalibration, TheCommandsFollowServiceModeTheBusyUnitItsOptionsAndTheRecord)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-menu");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unit = (FormatFromResource(2016) % 1).StrUtf8();
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CCalUnitParts* parts = system ? CCalUnitParts::Find(*system) : nullptr;
            EXPECT_NE(parts, nullptr);
            if (!parts)
                return 1;
            const auto config = system->GetModelConfig();
            SCalBlock& block = parts->GetService().GetRecord().Block();
            config->SetOptionA(true);
            config->SetOptionB(true);
            config->SetOptionC(false);
            block.Set<std::int64_t>(calblock::kAnalServo, 1700000000);
            EXPECT_TRUE(parts->GetService().GetRecord().HasServoCalibration());

            // Manifold temperature, gauge low, Manifold(1000), Manifold(10),
            // Manifold(1), servo command, volume calibration.
            const int commands[] = {39711, 39712, 39715, 39716, 39717, 39721, 39720};
            ClearOptionKey(kServiceModeOptionKey);
            for (int text : commands)
                EXPECT_EQ(State(unit, text), 'g') << "outside service mode: " << CStr(text).ToUtf8();
            SetOptionKey(kServiceModeOptionKey);
            for (int text : commands)
                EXPECT_EQ(State(unit, text), 'v') << "in service mode: " << CStr(text).ToUtf8();

            config->AddAnalysis();
            for (int text : commands)
                EXPECT_EQ(State(unit, text), 'g') << "while the analyzer is busy: " << CStr(text).ToUtf8();
            config->RemoveAnalysis();

            // A volume calibration under way keeps its own item open while
            // the analyzer is busy, so its window can be brought back.
            CCalVolume* volume = VolumeControllerOf(*system);
            EXPECT_NE(volume, nullptr);
            if (QAction* item = caltest::CalibrationMenuItem(unit, 39720); item && volume) {
                item->trigger();
                ui::ProcessEvents();
                EXPECT_NE(volume->GetWizard().GetState(), CCalVolumeWizzard::kIdle);
                config->AddAnalysis();
                EXPECT_EQ(State(unit, 39720), 'v') << "its own run";
                EXPECT_EQ(State(unit, 39711), 'g');
                config->RemoveAnalysis();
                volume->GetWizard().OnButton3();
                ui::ProcessEvents();
                EXPECT_EQ(volume->GetWizard().GetState(), CCalVolumeWizzard::kIdle);
            }

            // So does a transducer zero: offered while the analyzer is free,
            // and to its own wizard while that holds the analyzer.
            CWizConfMon* zero = ZeroMonitorOf(*system);
            EXPECT_NE(zero, nullptr);
            EXPECT_EQ(State(unit, 39714), 'v');
            config->AddAnalysis();
            EXPECT_EQ(State(unit, 39714), 'g') << "another's analysis";
            config->RemoveAnalysis();
            if (QAction* item = caltest::CalibrationMenuItem(unit, 39714); item && zero) {
                item->trigger();
                ui::ProcessEvents();
                EXPECT_EQ(zero->GetWizard().GetState(), CWizConfMonWizard::kOptions);
                config->AddAnalysis();
                EXPECT_EQ(State(unit, 39714), 'v') << "its own wizard";
                config->RemoveAnalysis();
                zero->GetWizard().OnButton3();
                ui::ProcessEvents();
                EXPECT_EQ(zero->GetWizard().GetState(), CWizConfMonWizard::kIdle);
            }

            config->SetOptionA(false);
            EXPECT_EQ(State(unit, 39716), 'g') << "no Manifold(10) transducer without option A";
            config->SetOptionB(false);
            EXPECT_EQ(State(unit, 39717), 'g') << "no low-range transducer without option B or C";
            config->SetOptionC(true);
            EXPECT_EQ(State(unit, 39717), '-') << "with option C the item is named for the 0.1 transducer";
            EXPECT_EQ(State(unit, 30079), 'v');
            config->SetOptionC(false);
            EXPECT_EQ(State(unit, 30079), '-');
            EXPECT_EQ(State(unit, 39717), 'g') << "named for the 1 transducer again";
            block.Set<std::int64_t>(calblock::kAnalServo, 0);
            EXPECT_EQ(State(unit, 39721), 'g') << "no servo command before a servo calibration";
            EXPECT_EQ(State(unit, 39711), 'v');
            ClearOptionKey(kServiceModeOptionKey);
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    }
    ui::ProcessEvents();
}

CWizConfMon* MonitorOf(CInstrumentSystem5130& system, std::uint16_t subsetType)
{
    for (const auto& controller : system.GetControllers())
        if (auto* monitor = dynamic_cast<CWizConfMon*>(controller.get()))
            if (monitor->GetWizard().GetType().GetSubsetType() == subsetType)
                return monitor;
    return nullptr;
}

// A degas running on one position holds the degas side: the degas
// calibrations (gauge points, transducer zero, scale, servo valve) are
// greyed and a degas transducer zero asked for anyway is refused with the
// unavailable message and starts nothing, while the analysis side's
// commands stay open; once the position is free they come back.
TEST(ProgramCalibration, TheDegasSideCommandsWaitForEveryDegasPositionToBeFree)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-degas-busy");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        std::vector<std::string> shown;
        insttest::CModalWatch modal([&](QDialog& d) {
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            shown.push_back(text);
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unit = (FormatFromResource(2016) % 1).StrUtf8();
        const int degasCommands[] = {39722, 39723, 39724, 39725, 39726};
        std::string whileBusy, afterwards;
        char zeroWhileBusy = '?';
        int zeroState = -1;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return 1;
            const auto config = system->GetModelConfig();
            SetOptionKey(kServiceModeOptionKey);
            config->SetPortBusy(3);
            for (int text : degasCommands)
                whileBusy += State(unit, text);
            zeroWhileBusy = State(unit, 39714);
            CWizConfMon* degasZero = MonitorOf(*system, 1352);
            EXPECT_NE(degasZero, nullptr);
            frame->OnCommand(static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 62), 0);
            step(3);
            if (degasZero)
                zeroState = degasZero->GetWizard().GetState();
            config->ClearPortBusy(3);
            for (int text : degasCommands)
                afterwards += State(unit, text);
            ClearOptionKey(kServiceModeOptionKey);
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_EQ(whileBusy, "ggggg");
        EXPECT_EQ(zeroWhileBusy, 'v') << "the analysis side is free";
        EXPECT_EQ(zeroState, CWizConfMonWizard::kIdle) << "the refused command started nothing";
        EXPECT_EQ(afterwards, "vvvvv");
        ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        EXPECT_NE(shown[0].find(CStr(1994).ToUtf8()), std::string::npos) << shown[0];
    }
    ui::ProcessEvents();
}

bool UnitLogHolds(NInstLog::CInstLogBase& log, const CStr& text)
{
    NInstLog::SFilter filter;
    filter.categories = {NInstLog::kCategoryCalibration};
    for (NInstLog::IteratorPtr it = log.CreateIterator(50, filter); it && !it->AtEnd(); it->Next())
        if (it->Current().text.Find(text) >= 0)
            return true;
    return false;
}

// Unit > Calibration > Manifold(1000) scale: 1100 mmHg typed as the
// reference is refused with the scale's range and sends nothing, the dialog
// stays open on what was typed, and 755.5 typed then is the value the
// analyzer calibrates against and the unit's log records.
TEST(ProgramCalibration, AScaleReferenceTypedPastItsLimitsIsRefusedAndTheNextValueReachesTheAnalyzer)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-typed-limits");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unit = (FormatFromResource(2016) % 1).StrUtf8();
        CCalSystem* service = nullptr;
        std::string refusal, keptText;
        std::int32_t pendingAtRefusal = -1;
        int acts = 0;
        const auto type = [](QDialog& d, const char* text) {
            if (auto* edit = d.findChild<QLineEdit*>(QString::number(102))) {
                edit->setFocus();
                edit->setText(QString::fromUtf8(text));
                Q_EMIT edit->textEdited(edit->text());
            }
        };
        const auto pressOk = [](QDialog& d) {
            if (auto* ok = d.findChild<QAbstractButton*>(QString::number(ui::kIdOk)))
                QTimer::singleShot(0, ok, [ok]() { ok->click(); });
        };
        insttest::CModalWatch modal([&](QDialog& d) {
            switch (acts++) {
            case 0:
                type(d, "1100");
                pressOk(d);
                break;
            case 1:
                for (const QLabel* label : d.findChildren<QLabel*>())
                    refusal += label->text().toStdString();
                pendingAtRefusal = service ? service->GetPending() : -1;
                d.grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/calibration_typed_refused.png"));
                d.accept();
                break;
            case 2:
                if (auto* edit = d.findChild<QLineEdit*>(QString::number(102)))
                    keptText = edit->text().toStdString();
                type(d, "755.5");
                pressOk(d);
                break;
            default: d.reject(); break;
            }
        });
        bool logged = false, loggedLimit = true;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CCalUnitParts* parts = system ? CCalUnitParts::Find(*system) : nullptr;
            CMainFrameBase* frame = GetMainFrameBase();
            if (!parts || !frame)
                return 1;
            service = &parts->GetService();
            SetOptionKey(kServiceModeOptionKey);
            if (QAction* item = caltest::CalibrationMenuItem(unit, 39715))
                item->trigger();
            for (int i = 0; i < 100 && service->GetPending() != CCalSystem::kNone; ++i)
                step(1);
            auto* log = dynamic_cast<NInstLog::CInstLogBase*>(system->GetEventLog().get());
            const auto entry = [](double mmHg) {
                return CStr(CFormat(CStr(30019)) % DCalPressure1000Scale(mmHg).GetDisplayText().Trim());
            };
            logged = log && UnitLogHolds(*log, entry(755.5));
            loggedLimit = log && UnitLogHolds(*log, entry(1000.0));
            ClearOptionKey(kServiceModeOptionKey);
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        const TFormatter<double>& f = DCalPressure1000Scale::GetStaticFormatter();
        for (const CStr& part : {f.FormatEdit(500.0), f.FormatEdit(1000.0), f.GetUnitsText()})
            EXPECT_NE(refusal.find(part.ToUtf8()), std::string::npos) << refusal;
        EXPECT_EQ(pendingAtRefusal, CCalSystem::kNone) << "the refused value was sent";
        EXPECT_EQ(keptText, "1100") << "the dialog stays open on what was typed";
        EXPECT_TRUE(logged) << "the value typed after the refusal reached the analyzer";
        EXPECT_FALSE(loggedLimit) << "the limit went out in place of what was typed";
        EXPECT_EQ(acts, 3);
    }
    ui::ProcessEvents();
}

} // namespace
