// The calibration-monitor wizard and its calibration types against the
// simulated analyzer's script channel (in-process link, stepped clock): the
// zero record of a 2-port unit, the low-range choice, the nitrogen check,
// the restart survival of a running calibration, and the monitor page's
// readings.
#include "support/QtTestApp.h"

#include "calibration_ui/CCalTypes.h"
#include "calibration_ui/CWizConfMon.h"
#include "forms/CInstrumentSystemFrame.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct CalWizard : ::testing::Test {
    test::CFakeMessagePresenter presenter;
    test::TempDir root;
    std::string previousRoot;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);
    std::shared_ptr<CInstConfig5130> config;
    CCommManual* manual = nullptr;

    void SetUp() override
    {
        test::EnsureQtApp();
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        config = std::make_shared<CInstConfig5130>(1);
    }
    void TearDown() override
    {
        FreeRestartResumeCounter();
        os::SetDataRootOverride(previousRoot);
    }
    SCalTypeContext Context() const
    {
        SCalTypeContext c;
        c.config = config;
        c.script = script.get();
        c.manual = manual;
        return c;
    }
    void SetPorts(int ports)
    {
        SetOptionKey(16);
        config->SetNumPorts(ports);
        ClearOptionKey(16);
    }
};

TEST_F(CalWizard, ATwoPortZeroRecordCarriesOnlyItsPorts)
{
    SetPorts(2);
    CCalTypeAnalZero zero(Context(), false, false);
    const std::vector<std::uint8_t> p = zero.GetPayload();
    ASSERT_EQ(p.size(), 24u);
    EXPECT_EQ(p[0], 1) << "Manifold(1000)";
    EXPECT_EQ(p[2], 0) << "no low-range transducer without options B and C";
    for (std::size_t at : {8u, 9u, 16u, 17u})
        EXPECT_EQ(p[at], 1) << at;
    for (std::size_t at : {3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u, 13u, 18u, 19u, 20u, 21u, 22u, 23u})
        EXPECT_EQ(p[at], 0) << at;
}

TEST_F(CalWizard, TheLowRangeFollowsOptionBBeforeOptionC)
{
    struct Case {
        bool b, c;
        int mode;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 1}};
    for (const Case& k : cases) {
        CCalTypeAnalZero zero(Context(), k.b, k.c);
        EXPECT_EQ(zero.GetLowRangeMode(), k.mode) << k.b << k.c;
        EXPECT_EQ(zero.GetPayload()[2], k.mode != 0 ? 1 : 0);
    }
}

TEST_F(CalWizard, MatchAndServoNeedAnInletNamedNitrogenInAnyCase)
{
    CCalTypeAnalMatch match(Context());
    CCalTypeSimple servo(Context(), CCalTypeSimple::kAnalServo);
    presenter.boxes.clear();
    EXPECT_FALSE(match.CanStart());
    EXPECT_FALSE(servo.CanStart());
    EXPECT_EQ(presenter.boxes.size(), 2u);
    EXPECT_TRUE(presenter.Showed(CStr(30009)));
    config->SetGasPortName(3, u"n2"_s);
    EXPECT_TRUE(match.CanStart());
    EXPECT_EQ(match.GetPayload()[0], 3) << "the match runs on the nitrogen inlet";
    EXPECT_EQ(servo.GetPayload()[0], 3);
}

TEST_F(CalWizard, ARunningCalibrationSurvivesARestartAndAnEndedOneDoesNot)
{
    // The wizard starts the calibration; the analyzer runs the script.
    auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
    {
        CWizConfMonWizard wizard(type);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
        wizard.Start();
        EXPECT_FALSE(config->IsInstrumentFree());
        wizard.OnButton(0);
        loop.RunPending();
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
        EXPECT_NE(script->GetScriptState(), 0);
        EXPECT_TRUE(IsRestartResumeActive());
    }
    // The program went while the analyzer ran the script.
    EXPECT_FALSE(IsRestartResumeActive());
    EXPECT_TRUE(config->IsInstrumentFree());
    {
        CWizConfMonWizard again(type);
        EXPECT_EQ(again.GetState(), CWizConfMonWizard::kRunning);
        EXPECT_TRUE(again.IsResumePending());
        EXPECT_FALSE(again.IsButtonEnabled(0));
        EXPECT_FALSE(config->IsInstrumentFree()) << "the resumed calibration holds the instrument again";
        EXPECT_TRUE(IsRestartResumeActive());
        // Its frame opens: it watches the script again, and the script's
        // end (finished, then idle after the stop) closes it.
        again.OnFrameOpened();
        for (int i = 0; i < 40 && again.GetState() != CWizConfMonWizard::kIdle; ++i) {
            loop.Advance(250);
            loop.RunPending();
        }
        EXPECT_EQ(again.GetState(), CWizConfMonWizard::kIdle);
        EXPECT_FALSE(IsRestartResumeActive());
    }
    // After the script ended the wizard starts idle.
    CWizConfMonWizard later(type);
    EXPECT_EQ(later.GetState(), CWizConfMonWizard::kIdle);
    EXPECT_TRUE(config->IsInstrumentFree());
}

TEST_F(CalWizard, ADamagedSavedStateStartsTheWizardIdle)
{
    // The unit's settings are a text file anyone can edit: whatever stands
    // under the wizard's key, it starts idle and nothing is thrown.
    auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
    const std::string key = "CalMon" + std::to_string(type->GetSubsetType());
    for (const char* damaged : {"2 ZZ", "2 0", "x 00", "2", "20A"}) {
        config->WriteUnitSetting(key.c_str(), CStr::FromUtf8(damaged));
        CWizConfMonWizard wizard(type);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle) << damaged;
        EXPECT_FALSE(wizard.IsResumePending()) << damaged;
    }
}

TEST_F(CalWizard, CancelIsAskedFirstAndOnlyTheConfirmedAbortReachesTheAnalyzer)
{
    auto type = std::make_shared<CCalTypeSimple>(Context(), CCalTypeSimple::kDegasZero);
    CWizConfMonWizard wizard(type);
    wizard.Start();
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    wizard.OnButton(3);
    CCalibConfirmCancel* prompt = type->GetPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsPromptOpen());
    wizard.OnButton(3);   // again while the prompt is up: nothing
    loop.RunPending();
    EXPECT_EQ(script->GetScriptState(), 1) << "the script still runs: nothing was sent";
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    prompt->Confirm();   // the prompt's OK: the abort, then the analyzer's end closes the wizard
    loop.RunPending();
    for (int i = 0; i < 20 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i) {
        clock.Advance(250);
        loop.RunPending();
    }
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
    EXPECT_TRUE(config->AreAllPortsFree());
}

// The monitor page of a running zero: each port's Sample and Po readings
// under their own labels, in the pressure unit the user chose, and the group
// captions only over a group with a chosen transducer.
TEST_F(CalWizard, TheMonitorShowsSampleAndPoReadingsUnderTheirLabelsInTheUsersUnit)
{
    RegisterCalibrationPageTemplates();
    CCalibConfirmCancel::RegisterTemplate();
    CCommManual channel(*link, 6);
    manual = &channel;
    std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
    wire::Put<float>(record.data(), manrec::PortA(1), 100.0f);  // Sample 2
    wire::Put<float>(record.data(), manrec::PortB(1), 760.0f);  // Po 2
    wire::Put<float>(record.data(), manrec::kReading3, 760.0f); // Manifold(1000)
    void* buffer = channel.GetReceiveBuffer(manrec::kMsgStatus, manrec::kStatusSize);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, record.data(), record.size());
    channel.OnMessage(manrec::kMsgStatus, buffer, manrec::kStatusSize);

    const std::int16_t previousUnit = units::GasPressure.GetActiveUnit();
    ASSERT_TRUE(units::GasPressure.SetActiveUnit(32)); // kPa
    const CStr kPa = units::GasPressure.GetUnitText();
    ASSERT_FALSE(kPa.IsEmpty());

    struct SCase {
        const char* name;
        bool sampleCaption, poCaption;
    } cases[] = {
        {"Sample 2 and Po 2", true, true},
        {"only Po 2", false, true},
        {"only Sample 2", true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
        auto frame = std::make_unique<CInstrumentSystemFrame>(u"Zero"_s, 640, 480);
        {
            CWizConfMonWizard wizard(type);
            calpayload::SZeroChoice& choice = type->Choice();
            choice.sample = {false, c.sampleCaption, false, false, false, false};
            choice.po = {false, c.poCaption, false, false, false, false};
            // The program's frame list owns the button bar; here the test does.
            std::unique_ptr<CWizzardButtonView> buttons(wizard.CreateButtonView(frame.get()));
            CWizzardView* view = wizard.CreateWizardView(frame.get());
            frame->SetWizardView(view);
            wizard.Start();
            wizard.OnButton(0);
            loop.RunPending();
            ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
            ASSERT_NE(view->GetPage(), nullptr);
            ui::IWindow* page = view->GetPage()->GetWnd();
            ASSERT_NE(page, nullptr);
            auto text = [&](unsigned id) { return page->FindControl(id)->GetText().ToUtf8(); };
            auto shown = [&](unsigned id) { return page->FindControl(id)->IsVisible(); };
            const std::string unit = " " + kPa.ToUtf8();
            EXPECT_EQ(text(201).rfind("101.3", 0), 0u) << text(201) << ": 760 mmHg in kPa";
            EXPECT_EQ(text(201).substr(text(201).size() - unit.size()), unit) << text(201);
            if (c.sampleCaption) {
                EXPECT_TRUE(shown(211));
                EXPECT_EQ(text(211).rfind("13.3", 0), 0u) << text(211) << ": Sample 2 is 100 mmHg";
            }
            if (c.poCaption) {
                EXPECT_TRUE(shown(231));
                EXPECT_EQ(text(231).rfind("101.3", 0), 0u) << text(231) << ": Po 2 is 760 mmHg";
            }
            EXPECT_EQ(shown(211), c.sampleCaption);
            EXPECT_EQ(shown(231), c.poCaption);
            EXPECT_EQ(shown(207), c.sampleCaption) << "the Sample caption";
            EXPECT_EQ(shown(208), c.poCaption) << "the Po caption";
            EXPECT_FALSE(shown(210));
            EXPECT_FALSE(shown(230));
            if (&c == cases) {
                frame->RecalcLayout();
                frame->GetWindow()->Show(true);
                ui::ProcessEvents();
                EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/zero_monitor_kpa.png"));
            }
            wizard.DropViews();
        }
        ui::ProcessEvents();
    }
    units::GasPressure.SetActiveUnit(previousUnit);
}

} // namespace
