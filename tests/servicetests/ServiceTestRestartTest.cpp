// A service test outlives the program: its wizard's record in the unit's
// state file brings a run back after a restart while the
// simulated analyzer still runs the script (run page, reservation, restart
// entry, its window), and leaves the wizard idle once the script has ended.

#include "ServiceTestFixture.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CSavedWindowPlacement.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"
#include "instrument/CInstrumentControllerBase.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace {

using svctest::ServiceTestFixture;

// The window a controller opens, headless: only which controller made it.
class CFakeFrame : public IInstrumentFrame, public IPlacedWindow {
public:
    IPlacedWindow* GetPlacedWindow() override { return this; }
    bool IsMinimized() const override { return false; }
    bool IsVisible() const override { return true; }
    void SetTitle(const CStr&) override {}
    void Restore() override {}
    void ShowNormal() override {}
    void BringToTop() override {}
    void Destroy() override { delete this; }
    bool GetPlacement(SWindowPlacement&) override { return false; }
    void SetPlacement(const SWindowPlacement&) override {}
    void Show(std::int32_t) override {}
    void Update() override {}
};

// Another writer's section of the unit's state file (as the degas
// positions keep theirs): a text record under its own subset type.
class COtherSection {
public:
    static constexpr std::uint16_t kType = 1076;
    std::string text;
    CRecordSection section{CRecordSection::SOwner{[] { return kType; }, 1, true, [this] { text.clear(); },
                                                  [this] { return static_cast<std::uint32_t>(text.size() + 4); },
                                                  [this](std::istream& is) {
                                                      std::uint32_t n = 0;
                                                      is.read(reinterpret_cast<char*>(&n), 4);
                                                      text.assign(n, '\0');
                                                      is.read(text.data(), n);
                                                      return static_cast<bool>(is);
                                                  },
                                                  [this](std::ostream& os) {
                                                      const auto n = static_cast<std::uint32_t>(text.size());
                                                      os.write(reinterpret_cast<const char*>(&n), 4);
                                                      os.write(text.data(), n);
                                                      return static_cast<bool>(os);
                                                  }}};
};

class ServiceTestRestart : public ServiceTestFixture {
protected:
    void SetUp() override
    {
        ServiceTestFixture::SetUp();
        CInstrumentSimpleController::SetFrameFactory([this](CInstrumentSimpleController& c) {
            opened.push_back(&c);
            return new CFakeFrame();
        });
        SetServiceTestRestartHooks({[this] { ++restartCount; }, [this] { --restartCount; }});
        SetOptionKey(svctest::kServiceModeSwitch);
    }
    void TearDown() override
    {
        unit.reset();
        SetServiceTestRestartHooks({});
        CInstrumentSimpleController::SetFrameFactory({});
        ServiceTestFixture::TearDown();
    }
    bool WindowOpenedFor(EServiceTestKind kind) const
    {
        for (CInstrumentSimpleController* c : opened)
            if (c == Controller(kind))
                return true;
        return false;
    }
    // The unit's other windows (status, log) open as they were left.
    int ServiceWindowsOpened() const
    {
        int n = 0;
        for (CInstrumentSimpleController* c : opened)
            n += dynamic_cast<CServiceTestController*>(c) != nullptr ? 1 : 0;
        return n;
    }
    std::size_t RecordsOnDisk(const CFileSpec& path) const
    {
        CScrSample sample(0, GetDocumentFileManager(), path, accessvalue::kRead, false);
        return sample.IsComplete() ? sample.GetScrCollectedData()->GetTable(0).GetRecordCount() : 0;
    }
    // Starts a service test of `seconds` steps and lets it run `runMs`.
    CFileSpec StartTest(const char* name, int seconds, int runMs)
    {
        const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, name), seconds);
        CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
        wizard.Start();
        EXPECT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
        // Where the report goes is part of the record.
        wizard.GetDest().SetReportFlag(1);
        wizard.GetDest().SetDestination(kDestFile);
        wizard.GetDest().SetFileType(kFileReport);
        wizard.SetFileCounter(41);
        wizard.OnButton(1);
        loop.RunPending();
        EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
        loop.Advance(runMs);
        return path;
    }

    std::vector<CInstrumentSimpleController*> opened;
    int restartCount = 0;
};

TEST_F(ServiceTestRestart, ARunInterruptedByARestartComesBackAtTheRunPageWithItsWindow)
{
    BuildUnit();
    const CFileSpec path = StartTest("LEAK.SVT", 12, 0);
    // The record follows the blocks the run saves into its sample.
    const std::string record = config->GetSetupFileSpec();
    const std::string atStart = test::ReadFileBytes(record);
    loop.Advance(30000);
    EXPECT_NE(test::ReadFileBytes(record), atStart) << "the record was not written as blocks came in";
    EXPECT_EQ(restartCount, 1) << "a running test keeps the restart entry";
    const std::size_t before = RecordsOnDisk(path);
    EXPECT_GT(before, 0u);

    // The program goes mid-run; the analyzer keeps running the script.
    unit.reset();
    EXPECT_EQ(restartCount, 0) << "the program that went let go of its entry";
    opened.clear();
    RestartUnit();

    CServiceTestController* controller = Controller(EServiceTestKind::ServiceTest);
    CServiceTestWizard& wizard = controller->GetWizard();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun) << "the record brought the run back";
    EXPECT_TRUE(WindowOpenedFor(EServiceTestKind::ServiceTest)) << "its window opens at once";
    EXPECT_EQ(ServiceWindowsOpened(), 1) << "only the running test's window";
    EXPECT_EQ(restartCount, 1);
    EXPECT_TRUE(config->IsBusyFor(0)) << "the resumed test holds the analysis side again";
    EXPECT_EQ(wizard.GetDest().GetReportFlag(), 1);
    EXPECT_EQ(wizard.GetDest().GetDestination(), kDestFile);
    EXPECT_EQ(wizard.GetDest().GetFileType(), kFileReport);
    EXPECT_EQ(wizard.GetFileCounter(), 41);
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->GetSample(), nullptr);
    EXPECT_EQ(run->GetSample()->GetFileSpec().GetFileName(), path.GetFileName());
    // Running: only the abort button, and the run commands.
    EXPECT_TRUE(wizard.IsButtonEnabled(2));
    EXPECT_FALSE(wizard.IsButtonEnabled(0));
    EXPECT_TRUE(run->IsCommandEnabled(CServiceTestAnalysisState::ERunCommand::Suspend));

    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); })) << "the resumed run never ended";
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusComplete);
    EXPECT_EQ(RecordsOnDisk(path), 12u) << "every step's record once: none lost, none fetched twice";
    EXPECT_EQ(restartCount, 1) << "a finished test waits for its Close";
    wizard.OnButton(3);
    loop.RunPending();
    EXPECT_EQ(restartCount, 0);
    EXPECT_FALSE(config->IsBusy());

    // Closed, the next start leaves it idle.
    opened.clear();
    RestartUnit();
    EXPECT_FALSE(Controller(EServiceTestKind::ServiceTest)->GetWizard().IsActive());
    EXPECT_EQ(ServiceWindowsOpened(), 0);
}

// The analyzer keeps a finished script's data (state 3) until the program
// has fetched it: a script that ended while the program was away is still
// taken up and its records collected. A run that had ended before the
// program went (the analyzer idle again) comes back idle.
TEST_F(ServiceTestRestart, AScriptThatEndedAwayIsCollectedAndAnEndedRunComesBackIdle)
{
    BuildUnit();
    const CFileSpec path = StartTest("SHORT.SVT", 6, 3000);
    unit.reset();
    loop.Advance(120000);
    RestartUnit();
    CServiceTestWizard* wizard = &Controller(EServiceTestKind::ServiceTest)->GetWizard();
    ASSERT_EQ(wizard->GetStateId(), CServiceTestWizard::kStateRun);
    CServiceTestAnalysisState* run = wizard->GetRunState();
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }, 60000));
    EXPECT_EQ(RecordsOnDisk(path), 6u) << "nothing the analyzer kept was lost";
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusComplete);

    // The finished run is left on its page when the program goes.
    unit.reset();
    opened.clear();
    RestartUnit();
    wizard = &Controller(EServiceTestKind::ServiceTest)->GetWizard();
    EXPECT_EQ(wizard->GetStateId(), CServiceTestWizard::kStateNone);
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_EQ(ServiceWindowsOpened(), 0) << "no window for a test that is over";
    EXPECT_EQ(restartCount, 0);
    EXPECT_FALSE(config->IsBusy());
    EXPECT_EQ(wizard->GetSamples()->GetScrSample(), nullptr);
    // The menu command opens it on the selection again.
    wizard->Start();
    EXPECT_EQ(wizard->GetStateId(), CServiceTestWizard::kStateSelect);
    wizard->Close();
}

TEST_F(ServiceTestRestart, ChoosingASampleIsNotTakenUpAgainNorAreScheduledDiagnostics)
{
    BuildUnit();
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "CHOSEN.SVT"), 3);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    EXPECT_EQ(restartCount, 1);
    CServiceTestWizard& scheduled = Controller(EServiceTestKind::ScheduledDiagnostics)->GetWizard();
    EXPECT_FALSE(scheduled.SaveRecord()) << "a scheduled sequence keeps no record";
    unit.reset();
    opened.clear();
    RestartUnit();
    EXPECT_EQ(Controller(EServiceTestKind::ServiceTest)->GetWizard().GetStateId(), CServiceTestWizard::kStateNone);
    EXPECT_EQ(ServiceWindowsOpened(), 0);
    EXPECT_FALSE(config->IsBusy());
}

// The record is a section of the unit's state file: a writer that keeps the
// file open for the session (as the degas positions do) and the wizard's
// writes both stay, and the run comes back from it.
TEST_F(ServiceTestRestart, TheRecordSitsInTheStateFileBesideAnotherWritersSection)
{
    BuildUnit();
    const std::string stateFile = config->GetSetupFileSpec();
    os::CreateDirectories(config->GetHardwareFolder());
    CSubsetFile other(nullptr, CFileSpec(CStr::FromUtf8(stateFile)), SHubKey(), 2);
    COtherSection positions;
    positions.text = "port 1 degassing";
    ASSERT_TRUE(other.WriteSubset(positions.section) && other.Commit() && other.Flush());

    StartTest("BESIDE.SVT", 12, 2000);
    positions.text = "port 1 and port 2 degassing";
    ASSERT_TRUE(other.WriteSubset(positions.section) && other.Commit() && other.Flush());
    loop.Advance(5000); // the run writes its record again as blocks come in
    unit.reset();
    opened.clear();
    RestartUnit();
    EXPECT_EQ(Controller(EServiceTestKind::ServiceTest)->GetWizard().GetStateId(), CServiceTestWizard::kStateRun)
        << "the record in the state file brought the run back";

    CSubsetFile back(nullptr, CFileSpec(CStr::FromUtf8(stateFile)), SHubKey(), CFileManager::kOpenReadOnly);
    ASSERT_TRUE(back.IsLoaded());
    EXPECT_TRUE(back.HasSubset(servicetest::kServiceTestType));
    COtherSection read;
    ASSERT_TRUE(back.ReadSubsetDirect(read.section));
    EXPECT_EQ(read.text, "port 1 and port 2 degassing") << "the other writer's section was overwritten";
}

// Earlier versions of the program kept the record in the configuration data
// file: a test running across the update is still taken up, and its record
// goes on in the state file.
TEST_F(ServiceTestRestart, ARecordLeftInTheConfigurationFileIsTakenUp)
{
    BuildUnit();
    StartTest("UPDATE.SVT", 12, 2000);
    unit.reset();
    std::error_code ec;
    std::filesystem::rename(config->GetSetupFileSpec(), config->GetConfigDataFileSpec(), ec);
    ASSERT_FALSE(ec) << ec.message();
    opened.clear();
    RestartUnit();
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    EXPECT_EQ(wizard.GetFileCounter(), 41);
    CSubsetFile moved(nullptr, CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())), SHubKey(),
                      CFileManager::kOpenReadOnly);
    EXPECT_TRUE(moved.IsLoaded() && moved.HasSubset(servicetest::kServiceTestType));
}

} // namespace
