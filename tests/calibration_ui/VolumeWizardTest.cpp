// The volume calibration wizard against the simulated analyzer's script
// channel (in-process link, stepped clock) and a calibration service whose
// manual messages are caught: the choice a record without a volume
// calibration leaves, the runs a reply brings (5, and 12 of which the
// newest 9 stay), the statistics over the last N runs, the stored volumes,
// the runs fetched at the script's end after an early empty reply, the
// nitrogen check, the confirmed cancel, the restart survival and the
// log entry each choice leaves.
#include "support/QtTestApp.h"

#include "calibration/CCalSystem.h"
#include "calibration/CCalVolumeState.h"
#include "calibration/SavedStateText.h"
#include "calibration_ui/CCalVolumeWizzard.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "forms/CWizzardState.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CScrSim5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"
#include "platform/os/WriteFaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using W = CCalVolumeWizzard;

struct VolumeWizard : ::testing::Test {
    test::CFakeMessagePresenter presenter;
    test::TempDir root;
    std::string previousRoot;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);
    CFileManager manager{u"5135", true};
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CCalSystem> service;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> sentManual;

    void SetUp() override
    {
        test::EnsureQtApp();
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        // A unit with a serial: its state file holds the wizard's state.
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
        config = std::make_shared<CInstConfig5130>(1);
        config->SetGasPortName(2, u"n2"_s);
        if (!config->GetCalibrationFileSpec().empty())
            std::filesystem::create_directories(std::filesystem::path(config->GetCalibrationFileSpec()).parent_path());
        service = std::make_unique<CCalSystem>(&manager, config, nullptr);
        service->SetAnalyzerPort({nullptr, [this](std::uint8_t id, const std::vector<std::uint8_t>& p) {
                                      sentManual.emplace_back(id, p);
                                  }});
    }
    void TearDown() override
    {
        service.reset();
        FreeRestartResumeCounter();
        os::SetDataRootOverride(previousRoot);
    }
    SCalTypeContext Context() const
    {
        SCalTypeContext c;
        c.config = config;
        c.service = service.get();
        c.script = script.get();
        return c;
    }
    void GiveRecordVolumes(float high, float low)
    {
        SCalBlock& b = service->GetRecord().Block();
        b.Set<std::int64_t>(calblock::kVolumeTime, 1700000000);
        b.Set<float>(calblock::kHighVolume, high);
        b.Set<float>(calblock::kLowVolume, low);
    }
    // Runs the analyzer until the wizard leaves the running state.
    void RunUntilNotRunning(W& wizard)
    {
        for (int i = 0; i < 200 && wizard.GetState() == W::kRunning; ++i) {
            loop.Advance(250);
            loop.RunPending();
        }
    }
    // From the choice page through the conditions to the results.
    void Measure(W& wizard, std::uint16_t repetitions)
    {
        wizard.Start();
        wizard.SetType(W::kMeasure);
        wizard.OnButton(0);
        ASSERT_EQ(wizard.GetState(), W::kConditions);
        wizard.Repetitions() = repetitions;
        wizard.OnButton(0);
        ASSERT_EQ(wizard.GetState(), W::kRunning);
        RunUntilNotRunning(wizard);
    }
    std::pair<float, float> SentVolumes() const
    {
        EXPECT_EQ(sentManual.size(), 1u);
        if (sentManual.empty() || sentManual.back().first != 14 || sentManual.back().second.size() != 8)
            return {0.0f, 0.0f};
        float high = 0, low = 0;
        std::memcpy(&high, sentManual.back().second.data(), 4);
        std::memcpy(&low, sentManual.back().second.data() + 4, 4);
        return {high, low};
    }
};

TEST_F(VolumeWizard, ARecordWithoutVolumesOpensOnMeasureAndOneWithVolumesOnKeep)
{
    W wizard(Context(), nullptr);
    wizard.Start();
    EXPECT_FALSE(wizard.HasRecordVolumes());
    EXPECT_EQ(wizard.GetType(), W::kMeasure);
    EXPECT_EQ(wizard.GetButtonText(0), CStr(2026)) << "measuring goes on to the conditions";
    wizard.Close();

    GiveRecordVolumes(31.5f, 12.25f);
    wizard.Start();
    EXPECT_EQ(wizard.GetType(), W::kRecord);
    EXPECT_EQ(wizard.GetButtonText(0), CStr(2032)) << "Finish: the press stores the volumes";
    EXPECT_DOUBLE_EQ(wizard.RecordHigh(), 31.5);
    EXPECT_DOUBLE_EQ(wizard.RecordLow(), 12.25);
    EXPECT_FALSE(config->IsInstrumentFree()) << "the open wizard holds the instrument";
    wizard.OnButton(0);
    EXPECT_EQ(wizard.GetState(), W::kIdle);
    EXPECT_TRUE(config->IsInstrumentFree());
    EXPECT_EQ(SentVolumes(), std::make_pair(31.5f, 12.25f));
    EXPECT_EQ(service->GetPending(), CCalSystem::kVolume);
    EXPECT_TRUE(presenter.notices.size() == 1u && presenter.notices[0].Find(config->GetTitle()) >= 0);
}

TEST_F(VolumeWizard, TheRunsOfTheReplyGiveNAndTheStatisticsFollowN)
{
    W wizard(Context(), nullptr);
    Measure(wizard, 5);
    ASSERT_EQ(wizard.GetState(), W::kResults);
    const CCalVolumeRuns& runs = wizard.Runs();
    ASSERT_EQ(runs.GetRunCount(), 5);
    EXPECT_EQ(wizard.RunsAveraged(), 5);
    EXPECT_EQ(wizard.GetRunShown(), 5) << "run 5 of 5";
    EXPECT_EQ(wizard.GetType(), W::kMean);
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(runs.GetHigh(i), CScrSim5130::kSimHighVolume, 0.05);
        sum += runs.GetHigh(i);
    }
    EXPECT_NEAR(wizard.GetStats().meanHigh, sum / 5, 1e-9);

    // N reduced to 2: the last two runs only.
    wizard.RunsAveraged() = 2;
    const double h3 = runs.GetHigh(3), h4 = runs.GetHigh(4);
    const CCalVolumeRuns::SStats two = wizard.GetStats();
    EXPECT_NEAR(two.meanHigh, (h3 + h4) / 2, 1e-9);
    EXPECT_NEAR(two.spreadHigh, std::fabs(h3 - h4) / 2, 1e-9);
    EXPECT_NEAR(two.meanLow, (runs.GetLow(3) + runs.GetLow(4)) / 2, 1e-9);

    // Finish with the mean of the last two.
    wizard.OnButton(0);
    EXPECT_EQ(wizard.GetState(), W::kIdle);
    const auto [high, low] = SentVolumes();
    EXPECT_FLOAT_EQ(high, static_cast<float>(two.meanHigh));
    EXPECT_FLOAT_EQ(low, static_cast<float>(two.meanLow));
    EXPECT_FALSE(IsRestartResumeActive());
}

TEST_F(VolumeWizard, AReplyOfTwelveRunsKeepsTheNewestNine)
{
    W wizard(Context(), nullptr);
    Measure(wizard, 12);
    ASSERT_EQ(wizard.GetState(), W::kResults);
    EXPECT_EQ(wizard.Runs().GetRunCount(), 9);
    EXPECT_EQ(wizard.Runs().GetRecordsReceived(), 12);
    EXPECT_EQ(wizard.RunsAveraged(), 9);
    EXPECT_DOUBLE_EQ(wizard.Runs().GetHigh(8), wizard.Runs().GetLastRun()[0]) << "the 12th run is the last kept";
    // The last run is taken as it is.
    wizard.SetType(W::kLastRun);
    wizard.OnButton(0);
    EXPECT_FLOAT_EQ(SentVolumes().first, static_cast<float>(wizard.Runs().GetLastRun()[0]));
}

// A data report that comes before the runs are recorded is answered with
// no records; the request it made is then settled, so the script's end
// fetches the runs instead of the wizard closing as if none were made.
TEST_F(VolumeWizard, AnEarlyEmptyReplyStillLetsTheScriptsEndFetchTheRuns)
{
    W wizard(Context(), nullptr);
    wizard.Start();
    wizard.SetType(W::kMeasure);
    wizard.OnButton(0);
    wizard.Repetitions() = 5;
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), W::kRunning);
    ASSERT_EQ(wizard.Runs().GetRunCount(), 0);
    // Block 0 says a run was recorded before the analyzer has any to give.
    wizard.OnDataSlot(0, 4, 0, 1);
    ASSERT_TRUE(wizard.IsDataRequested());
    RunUntilNotRunning(wizard);
    EXPECT_EQ(wizard.GetState(), W::kResults);
    EXPECT_EQ(wizard.Runs().GetRunCount(), 5);
    EXPECT_EQ(wizard.RunsAveraged(), 5);
}

TEST_F(VolumeWizard, WithoutAnInletNamedNitrogenTheConditionsPageStays)
{
    config->SetGasPortName(2, u"Ar"_s);
    W wizard(Context(), nullptr);
    wizard.Start();
    wizard.SetType(W::kMeasure);
    wizard.OnButton(0);
    presenter.boxes.clear();
    wizard.OnButton(0);
    EXPECT_EQ(wizard.GetState(), W::kConditions);
    EXPECT_TRUE(presenter.Showed(CStr(30009)));
    loop.RunPending();
    EXPECT_EQ(script->GetScriptState(), 0) << "no script was sent";
}

TEST_F(VolumeWizard, CancelWhileMeasuringIsAskedFirstAndWithoutRunsTheWizardCloses)
{
    W wizard(Context(), nullptr);
    wizard.Start();
    wizard.SetType(W::kMeasure);
    wizard.OnButton(0);
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), W::kRunning);
    ASSERT_EQ(script->GetScriptState(), 1);
    EXPECT_FALSE(wizard.IsButtonEnabled(0));
    wizard.OnButton(3);
    ASSERT_NE(wizard.GetPrompt(), nullptr);
    EXPECT_TRUE(wizard.GetPrompt()->IsPromptOpen());
    wizard.OnButton(3);   // again while the prompt is up: nothing
    loop.RunPending();
    EXPECT_EQ(script->GetScriptState(), 1) << "nothing was sent before the user confirmed";
    ASSERT_NE(wizard.GetPrompt(), nullptr);
    wizard.GetPrompt()->Confirm();   // OK: the abort; the script ends (4), stop (10), idle
    loop.RunPending();
    RunUntilNotRunning(wizard);
    EXPECT_EQ(wizard.GetState(), W::kIdle) << "no run was recorded: nothing to show";
    EXPECT_TRUE(sentManual.empty()) << "nothing was stored";
    EXPECT_TRUE(config->IsInstrumentFree());
    EXPECT_FALSE(IsRestartResumeActive());
}

TEST_F(VolumeWizard, AMeasurementSurvivesARestartWhileTheAnalyzerRunsIt)
{
    {
        W wizard(Context(), nullptr);
        wizard.Start();
        wizard.SetType(W::kMeasure);
        wizard.OnButton(0);
        wizard.Repetitions() = 4;
        wizard.OnButton(0);
        loop.RunPending();
        ASSERT_EQ(wizard.GetState(), W::kRunning);
        EXPECT_TRUE(IsRestartResumeActive());
    }
    EXPECT_FALSE(IsRestartResumeActive());
    {
        // The state is section 1358 of the unit's state file.
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())), SHubKey(),
                         CFileManager::kOpenReadOnly);
        EXPECT_TRUE(file.IsLoaded() && file.HasSubset(CCalVolumeState::kSubsetType));
    }
    W again(Context(), nullptr);
    EXPECT_EQ(again.GetState(), W::kRunning);
    EXPECT_EQ(again.Repetitions(), 4) << "the conditions came back with the state";
    EXPECT_FALSE(again.IsButtonEnabled(0));
    EXPECT_FALSE(config->IsInstrumentFree());
    EXPECT_TRUE(IsRestartResumeActive());
    again.OnFrameOpened();
    RunUntilNotRunning(again);
    EXPECT_EQ(again.GetState(), W::kResults) << "the runs recorded are fetched after the restart";
    EXPECT_EQ(again.Runs().GetRunCount(), 4);
    again.OnButton(3);
    EXPECT_EQ(again.GetState(), W::kIdle);
    // After the end the wizard starts idle.
    W later(Context(), nullptr);
    EXPECT_EQ(later.GetState(), W::kIdle);
}

// The state read at the restart is written back at once; when that write
// fails the state counts as not read: nothing is taken up (no reservation,
// no restart count) and the wizard starts idle.
TEST_F(VolumeWizard, AStateThatCannotBeWrittenBackAfterLoadingCountsAsNotLoaded)
{
    {
        W wizard(Context(), nullptr);
        wizard.Start();
        wizard.SetType(W::kMeasure);
        wizard.OnButton(0);
        wizard.OnButton(0);
        loop.RunPending();
        ASSERT_EQ(wizard.GetState(), W::kRunning);
    }
    os::SWriteFaultPlan plan;
    plan.failAt = 1;
    plan.failFromThenOn = true;
    os::SetWriteFaultPlan(plan);
    {
        W again(Context(), nullptr);
        os::ClearWriteFaults();
        EXPECT_EQ(again.GetState(), W::kIdle);
        EXPECT_TRUE(config->IsInstrumentFree());
        EXPECT_FALSE(IsRestartResumeActive());
    }
    os::ClearWriteFaults();
}

// Earlier versions kept the state as hex text in the unit's settings: a
// measurement running across the update is taken up from there, and the
// state goes on in the state file.
TEST_F(VolumeWizard, AStateLeftInTheSettingsByAnEarlierVersionIsTakenUp)
{
    {
        W wizard(Context(), nullptr);
        wizard.Start();
        wizard.SetType(W::kMeasure);
        wizard.OnButton(0);
        wizard.Repetitions() = 5;
        wizard.OnButton(0);
        loop.RunPending();
        ASSERT_EQ(wizard.GetState(), W::kRunning);
    }
    CCalVolumeState earlier;
    earlier.state = CCalVolumeState::kRunning;
    earlier.repetitions = 5;
    earlier.type = W::kMeasure;
    std::ostringstream os;
    earlier.Write(os);
    config->WriteUnitSetting("CalMon1358", CStr::FromUtf8(BytesToHexText(os.str())));
    std::filesystem::remove(config->GetSetupFileSpec());

    W again(Context(), nullptr);
    EXPECT_EQ(again.GetState(), W::kRunning);
    EXPECT_EQ(again.Repetitions(), 5);
    again.OnFrameOpened();
    RunUntilNotRunning(again);
    EXPECT_EQ(again.GetState(), W::kResults);
    CStr left;
    config->ReadUnitSetting("CalMon1358", left, CStr());
    EXPECT_TRUE(left.IsEmpty()) << "the settings' copy stays behind: " << left.ToUtf8();
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())), SHubKey(),
                     CFileManager::kOpenReadOnly);
    EXPECT_TRUE(file.IsLoaded() && file.HasSubset(CCalVolumeState::kSubsetType));
    again.OnButton(3);
}

// Keeps the texts written into the unit's log.
class CVolumeKeptLog : public NInstLog::CInstLogBase {
public:
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    void LogText(std::int32_t category, const CTimeStamp&, const CStr& text, std::int32_t) override
    {
        entries.emplace_back(category, text.ToUtf8());
    }
    NInstLog::IteratorPtr CreateIterator(std::size_t, const NInstLog::SFilter&) const override { return nullptr; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
    std::vector<std::pair<std::int32_t, std::string>> entries;
};

// Each way of setting the volumes leaves its own calibration entry in the
// unit's log, naming what was set: the record's volumes, the typed ones,
// the last run's or the mean of the last N runs.
TEST_F(VolumeWizard, EachChoiceLogsWhatItSetAsACalibration)
{
    struct SCase {
        const char* name;
        W::EType type;
        bool measured;     // from the results page after three runs
        int text;          // the log text of the choice
        const char* holds; // a part of the entry the choice alone gives
    };
    const SCase cases[] = {
        {"record", W::kRecord, false, 30065, "31.5"},
        {"typed", W::kEntered, false, 30066, "44.75"},
        {"last run", W::kLastRun, true, 30067, nullptr},
        {"mean of two", W::kMean, true, 30068, "last 2 runs"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        GiveRecordVolumes(31.5f, 12.25f);
        CVolumeKeptLog log;
        SCalTypeContext context = Context();
        context.log = &log;
        W wizard(context, nullptr);
        if (c.measured) {
            Measure(wizard, 3);
            ASSERT_EQ(wizard.GetState(), W::kResults);
            wizard.RunsAveraged() = 2;
        } else {
            wizard.Start();
            wizard.EnteredHigh().SetValue(44.75);
        }
        wizard.SetType(c.type);
        wizard.OnButton(0);
        EXPECT_EQ(wizard.GetState(), W::kIdle);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].first, NInstLog::kCategoryCalibration);
        // The entry is the choice's text: what stands before its first value.
        const std::string text = CStr(c.text).ToUtf8();
        EXPECT_EQ(log.entries[0].second.substr(0, text.find('%')), text.substr(0, text.find('%')));
        if (c.holds)
            EXPECT_NE(log.entries[0].second.find(c.holds), std::string::npos) << log.entries[0].second;
        sentManual.clear();
    }
}

} // namespace
