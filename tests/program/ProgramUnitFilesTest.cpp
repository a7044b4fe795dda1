// A unit's own files through a day of using the unit, on a fresh data root
// with the demonstration unit: the configuration file (DEM001.cfg, kept
// open for the session by the script log counters and written for one save
// by the gas inlets, the diagnostics counts and the analysis, evacuation and
// service-test wizards) and the state file (DEM001.sst, kept open by the
// degas positions, written by the log window). A standard analysis run to
// its end, a calibration saved and loaded again, an evacuation, the degas
// positions evacuated, manual control, a transducer zero, and then in
// service mode the analysis service test: after each step both files open
// afresh and every section their directories list reads back under its own
// header, and no "Error 1003" (a section header that does not match the
// file's directory) is shown or logged.

#include "ProgramMenuWalk.h"
#include "ProgramAnalysisSupport.h"
#include "SyntheticIsotherm.h"
#include "UnitFileProblems.h"
#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis/CAnalysisEvacWizard.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CEvacPageView.h"
#include "calibration_ui/CWizConfMon.h"
#include "datafiles/CDirectory.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "degas_ui/CDegasStartEvac.h"
#include "forms/CKVButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using progtest::UnitFileProblems;

template <class T>
T* UnitControllerOf(CInstrumentSystem5130& system)
{
    for (const auto& c : system.GetControllers())
        if (auto* found = dynamic_cast<T*>(c.get()))
            return found;
    return nullptr;
}

// Steps the loop until done() or the bound; whether done() held.
bool RunUnitUntil(os::CTestEventLoop& loop, const std::function<bool()>& done, int bound = 3000)
{
    for (int step = 0; step < bound && !done(); ++step) {
        loop.Advance(100);
        ui::ProcessEvents();
    }
    return done();
}

TEST(ProgramUnitFiles, EveryWriterOfTheUnitsFilesLeavesThemWhole)
{
    bool ran = false;
    std::vector<std::string> shown;
    const int code = progtest::RunProgramWithDemoUnit("porosa-unit-files", [&](os::CTestEventLoop& loop) {
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_TRUE(system && frame && system->GetModelConfig());
        CInstConfig5130& config = *system->GetModelConfig();
        const std::string cfg = config.GetConfigDataFileSpec();
        const std::string sst = config.GetSetupFileSpec();
        progtest::Settle(loop, 10);
        progtest::CMenuWalker walker(loop, "program_unit_files");
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(UnitFileProblems(cfg), "");
            EXPECT_EQ(UnitFileProblems(sst), "");
        };
        // What each chosen entry showed (boxes included).
        auto choose = [&](const std::string& path, progtest::EDialogAnswer answer, bool keepWindows = false) {
            const progtest::SEntryOutcome outcome = walker.Choose(path, answer, keepWindows);
            EXPECT_TRUE(outcome.found && !outcome.greyed) << path;
            for (const progtest::SOpened& opened : outcome.opened)
                shown.push_back(path + ": " + opened.kind + " " + opened.title + " " + opened.text);
            return outcome;
        };
        check("the unit started");

        // Unit 1 > Standard Analysis: port 1, the sample, Start, to the end.
        const std::string samplePath = progtest::MakeNitrogenSample("UNITFILE.SMP");
        frame->OnCommand(static_cast<unsigned>(config.GetCommandBase() + 30), 0);
        progtest::Settle(loop, 10);
        auto* standard = UnitControllerOf<CStandardAnalysisController>(*system);
        ASSERT_TRUE(standard && !standard->GetPortControllers().empty());
        CAnalysisController& port = *standard->GetPortControllers().front();
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame());
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        ASSERT_NE(page, nullptr);
        CAnalysisWizard& wizard = port.GetWizard();
        walker.paths.push_back(samplePath);
        zEvent browse;
        browse.id = CAnalysisPageView::kBrowseBase + 0;
        page->GetWnd()->FindControl(browse.id)->Click();
        progtest::Settle(loop);
        page->OnNext();
        progtest::Settle(loop);
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
        check("the analysis started");
        EXPECT_TRUE(RunUnitUntil(loop, [&] { return wizard.GetStateId() != CAnalysisWizard::kStateRunning; }));
        progtest::Settle(loop, 10);
        check("the analysis finished");
        // Close.
        if (auto* open = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame()))
            if (auto* view = dynamic_cast<CAnalysisPageView*>(open->GetMainView()))
                view->OnClose();
        progtest::Settle(loop, 10);
        check("the analysis window closed");

        // Unit 1 > Save calibration... (c6.CAL), Load calibration... (Yes).
        const std::string calibration = os::GetDataRoot() + "/c6.CAL";
        walker.paths = {calibration};
        choose("Unit 1 > Save calibration...", progtest::EDialogAnswer::kOk);
        EXPECT_TRUE(os::FileExists(calibration));
        check("a calibration saved");
        walker.paths = {calibration};
        choose("Unit 1 > Load calibration...", progtest::EDialogAnswer::kOk);
        check("the calibration loaded");

        // Unit 1 > Evacuation...: port 2, Start, until it closes.
        choose("Unit 1 > Evacuation...", progtest::EDialogAnswer::kOk, true);
        auto* evac = UnitControllerOf<CAnalysisEvacController>(*system);
        ASSERT_TRUE(evac && !evac->GetPortControllers().empty());
        CAnalysisEvacPortController& slot = *evac->GetPortControllers().front();
        auto* evacWindow = dynamic_cast<CInstrumentSimpleFrame*>(slot.GetFrame());
        auto* evacPage = evacWindow ? dynamic_cast<CEvacPageView*>(evacWindow->GetMainView()) : nullptr;
        ASSERT_NE(evacPage, nullptr);
        EXPECT_TRUE(slot.GetWizard().ChoosePort(1));
        evacPage->OnStart();
        progtest::Settle(loop, 10);
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
        check("an evacuation started");
        EXPECT_TRUE(RunUnitUntil(loop, [&] { return slot.GetWizard().GetState() == CAnalysisEvacWizard::kIdle; }));
        progtest::Settle(loop, 10);
        check("the evacuation ended");

        // Unit 1 > Evacuate Degas Positions...: position 1, OK.
        bool positionTicked = false;
        walker.handler = [&](QDialog& d) {
            auto* box = d.findChild<QAbstractButton*>(QString::number(CDegasStartEvac::kFirstBox));
            if (!box)
                return false;
            box->click();
            positionTicked = true;
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "OK") {
                    b->click();
                    break;
                }
            return true;
        };
        choose("Unit 1 > Evacuate Degas Positions...", progtest::EDialogAnswer::kOk);
        walker.handler = {};
        EXPECT_TRUE(positionTicked) << "the evacuation dialog of the degas positions opened";
        RunUnitUntil(
            loop, [] { return false; }, 100); // about 10 s
        check("the degas positions evacuated");

        // Unit 1 > Manual control.
        choose("Unit 1 > Manual control", progtest::EDialogAnswer::kOk);
        EXPECT_TRUE(config.IsManualControlEnabled());
        check("manual control");

        // Unit 1 > Calibration > Transducer zero...: Start, to its end.
        choose("Unit 1 > Calibration > Transducer zero...", progtest::EDialogAnswer::kOk, true);
        CWizConfMon* zero = nullptr;
        for (const auto& c : system->GetControllers())
            if (auto* monitor = dynamic_cast<CWizConfMon*>(c.get());
                monitor && monitor->GetWizard().GetType().GetSubsetType() == 1351)
                zero = monitor;
        ASSERT_NE(zero, nullptr);
        CWizConfMonWizard& zeroWizard = zero->GetWizard();
        EXPECT_EQ(zeroWizard.GetState(), CWizConfMonWizard::kOptions);
        if (CWizzardButtonView* buttons = zeroWizard.GetButtonView())
            if (CKVButtonField* start = buttons->GetButton(0))
                start->GetWnd()->Click();
        progtest::Settle(loop);
        EXPECT_EQ(zeroWizard.GetState(), CWizConfMonWizard::kRunning);
        EXPECT_TRUE(RunUnitUntil(loop, [&] { return zeroWizard.GetState() == CWizConfMonWizard::kIdle; }));
        progtest::Settle(loop, 10);
        check("a transducer zero");

        // Options > Service Mode; Unit 1 > Analysis service test...
        walker.handler = [&](QDialog& d) {
            auto* code = d.findChild<QLineEdit*>(QStringLiteral("1014"));
            if (!code)
                return false;
            code->setText(QStringLiteral("pqv.tam")); // the default access code
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "OK") {
                    b->click();
                    break;
                }
            return true;
        };
        choose("Options > Service Mode", progtest::EDialogAnswer::kOk);
        walker.handler = {};
        choose("Unit 1 > Analysis service test...", progtest::EDialogAnswer::kCancel);
        check("the analysis service test opened");

        // The analysis counts went to the state file, beside the degas
        // positions that keep their own handle on it.
        {
            CSubsetFile state(nullptr, CFileSpec(CStr::FromUtf8(sst)), SHubKey(), 3);
            ASSERT_TRUE(state.IsLoaded());
            EXPECT_TRUE(state.HasSubset(1616)) << "the diagnostic records";
            EXPECT_TRUE(state.HasSubset(1076)) << "the degas positions";
            CSubsetFile data(nullptr, CFileSpec(CStr::FromUtf8(cfg)), SHubKey(), 3);
            EXPECT_FALSE(data.IsLoaded() && data.HasSubset(1616));
        }

        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& text : shown)
        EXPECT_EQ(text.find("1003"), std::string::npos) << text;
}

// The analyzer stops answering after a day's first unit commands (a
// calibration saved, manual control switched on): the program runs on, the
// unit's files all open afresh while the unit is gone, and the unit that
// comes back by its retry loads the saved calibration with them still whole.
TEST(ProgramUnitFiles, ALostUnitLeavesItsFilesWholeAndComesBackToThem)
{
    bool ran = false;
    std::vector<std::string> shown;
    const int code = progtest::RunProgramWithDemoUnit("porosa-unit-lost", [&](os::CTestEventLoop& loop) {
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_TRUE(system && frame && system->GetModelConfig());
        const CInstConfig5130& config = *system->GetModelConfig();
        const std::string calibration = os::GetDataRoot() + "/lost.CAL";
        // The segmented files of the unit: configuration, state, the
        // diagnostic schedule and the problem report's data, and the
        // calibration the user saved.
        const std::vector<std::string> files = {config.GetConfigDataFileSpec(), config.GetSetupFileSpec(),
                                                config.GetSchedDiagFileSpec(), config.GetProbDiagFileSpec(),
                                                calibration};
        progtest::Settle(loop, 10);
        progtest::CMenuWalker walker(loop, "program_unit_lost");
        auto choose = [&](const std::string& path) {
            const progtest::SEntryOutcome outcome = walker.Choose(path, progtest::EDialogAnswer::kOk);
            EXPECT_TRUE(outcome.found && !outcome.greyed) << path;
            for (const progtest::SOpened& opened : outcome.opened)
                shown.push_back(path + ": " + opened.kind + " " + opened.title + " " + opened.text);
        };
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            for (const std::string& file : files)
                EXPECT_EQ(UnitFileProblems(file), "");
        };
        walker.paths = {calibration};
        choose("Unit 1 > Save calibration...");
        choose("Unit 1 > Manual control");
        check("the unit's first commands");

        EXPECT_EQ(StopUnit(1, true), 1);
        progtest::Settle(loop, 20);
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr) << "the lost unit's system is gone";
        EXPECT_EQ(GetMainFrameBase(), frame) << "the program runs on";
        check("the unit lost");

        const bool back = RunUnitUntil(
            loop, [] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 900);
        ASSERT_TRUE(back) << "the lost unit is started again";
        progtest::Settle(loop, 10);
        auto* again = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->GetScheduleData(), nullptr) << "the schedule is read again";
        check("the unit back");
        walker.paths = {calibration};
        choose("Unit 1 > Load calibration...");
        check("the saved calibration loaded on the unit back");
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& text : shown)
        EXPECT_EQ(text.find("1003"), std::string::npos) << text;
}

// A unit started on a fresh data root writes every evacuation slot's
// section into its new configuration file, idle, with the default sample's
// preparation: a later change of the defaults is not what the stored
// evacuation set-up holds.
TEST(ProgramUnitFiles, AUnitStartWritesEveryEvacuationSlotWithTheDefaults)
{
    bool ran = false;
    const int code = progtest::RunProgramWithDemoUnit("porosa-unit-evac", [&](os::CTestEventLoop& loop) {
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        ASSERT_TRUE(system && system->GetModelConfig() && system->GetInstrument());
        progtest::Settle(loop, 10);
        const std::string cfg = system->GetModelConfig()->GetConfigDataFileSpec();
        {
            const CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(cfg)), SHubKey(), CFileManager::kOpenReadOnly);
            ASSERT_TRUE(file.IsLoaded()) << cfg;
            for (std::uint16_t slot = 0; slot < 6; ++slot)
                EXPECT_TRUE(file.HasSubset(static_cast<std::uint16_t>(1368 + slot))) << "slot " << slot;
        }
        EXPECT_EQ(UnitFileProblems(cfg), "");
        CGasAdsSample* defaults = GetDefaultGasAdsSample();
        CGasAdsAnalysisCond* conditions = defaults ? AnalysisConditionsOf(*defaults) : nullptr;
        ASSERT_NE(conditions, nullptr);
        const double started = conditions->preparation.evacuationRate;
        ASSERT_NE(started, 0.0);
        conditions->preparation.evacuationRate = started + 7.0;
        CAnalysisEvacWizard stored(3, system->GetInstrument(), nullptr);
        conditions->preparation.evacuationRate = started;
        EXPECT_EQ(stored.GetState(), CAnalysisEvacWizard::kIdle);
        EXPECT_EQ(stored.GetPort(), -1);
        EXPECT_DOUBLE_EQ(stored.rate.GetValue(), started) << "the slot's section holds the defaults it was made with";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
