// A service test's two steps: the sample it may run (status 8 only, a
// missing file, an empty script, a script too large or recording into too
// many tables), the sample browsing chooses or makes, the new sample user
// diagnostics make from a template, and a run on the demonstration unit's
// simulated analyzer that fills the sample, ends with the buttons to run
// again, choose another or close, and runs again after RunAgain.

#include "ServiceTestFixture.h"

#include "analysisscripts/CScrLogMonitor.h"
#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "foundation/CFormat.h"
#include "link/WireBytes.h"
#include "platform/os/NumberedMessage.h"
#include "sample/CSampleLog.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/CScrWndStatus.h"
#include "servicetests/CSchedDiagWizard.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/CServiceTestSelectSamplesState.h"
#include "servicetests/ResultPageLayout.h"
#include "support/CommaCLocale.h"
#include "support/TempDir.h"

namespace {

using svctest::ServiceTestFixture;

bool BoxesHold(const test::CFakeMessagePresenter& presenter, int text, const CStr& path)
{
    const CStr expected = (FormatFromResource(text) % path).Str();
    for (const auto& box : presenter.boxes)
        if (box.text == expected)
            return true;
    return false;
}

TEST_F(ServiceTestFixture, OnlyASampleReadyToRunIsAccepted)
{
    struct SCase {
        const char* name;
        int status;   // 0: no file at all
        int message;  // 0: accepted
    };
    const SCase cases[] = {
        {"READY.SVT", 8, 0},
        {"DONE.SVT", 1, servicetest::kTextStatusRefused},
        {"RUNNING.SVT", 2, servicetest::kTextStatusRefused},
        {"GONE.SVT", 0, servicetest::kTextMissingFile},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileSpec path = InFolder(servicetest::kServiceFolder, c.name);
        if (c.status != 0)
            WriteTest(path, 3, static_cast<std::uint16_t>(c.status));
        CServiceTestSamplesData samples(0);
        presenter.boxes.clear();
        EXPECT_EQ(samples.LoadPortSample(path, true), c.message == 0);
        EXPECT_EQ(samples.GetScrSample() != nullptr, c.message == 0);
        if (c.message != 0) {
            EXPECT_TRUE(BoxesHold(presenter, c.message, path.GetFullPath())) << "message " << c.message;
        }
        EXPECT_FALSE(c.status == 0 && path.FileExists()) << "a refused missing file is not made";
    }
}

TEST_F(ServiceTestFixture, UserDiagnosticsMakeANewSampleFromTheChosenTemplate)
{
    BuildUnit();
    CServiceTestWizard& wizard = Controller(EServiceTestKind::UserDiagnostics)->GetWizard();
    const CFileSpec plain = WriteTest(InFolder(servicetest::kTemplateFolder, "LEAK.SVT"), 3);
    const CFileSpec asks = WriteTest(InFolder(servicetest::kTemplateFolder, "SEAL.SVT"), 3, 8, true);
    wizard.Start();
    CServiceTestSelectSamplesState* select = wizard.GetSelectState();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->ListTemplates().size(), 2u);
    EXPECT_FALSE(select->CanRun()) << "no template chosen yet";
    EXPECT_FALSE(wizard.IsButtonEnabled(1));

    ASSERT_TRUE(select->ChooseTemplate(asks));
    EXPECT_EQ(select->GetConfirmationText(), CStr(servicetest::kTextConfirm));
    ASSERT_TRUE(select->ChooseTemplate(plain));
    EXPECT_EQ(select->GetConfirmationText(), u" "_s);
    EXPECT_EQ(select->GetDescription(), u"Template text"_s) << "the template's description 2 is offered";
    // Prefix, four characters of the serial, the counter.
    EXPECT_EQ(select->GetNewSamplePath().GetFileName(), u"LKDEM100000.SVT"_s);
    EXPECT_TRUE(wizard.IsButtonEnabled(1));

    select->SetDescription(u"After the pump service, a description longer than forty-one characters"_s);
    wizard.OnButton(1);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    const CFileSpec made = InFolder(servicetest::kUserDiagFolder, "LKDEM100000.SVT");
    EXPECT_TRUE(made.FileExists());
    EXPECT_EQ(wizard.GetFileCounter(), 1) << "the next diagnostic gets the next name";
    auto sample = wizard.GetSamples()->GetScrSample();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetFileSpec().GetFileName(), made.GetFileName());
    EXPECT_EQ(sample->GetConditions()->GetScript().GetStepCount(), 4) << "the template's script";
    EXPECT_EQ(sample->GetInfo()->GetDescription(2), u"After the pump service, a description lon"_s);
    wizard.Close();
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(ServiceTestFixture, ASampleWithoutStepsStaysChosenAndSaysWhy)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = InFolder(servicetest::kServiceFolder, "EMPTY.SVT");
    {
        auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    wizard.Start();
    EXPECT_FALSE(wizard.IsButtonEnabled(1)) << "the run button waits for a sample";
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.SetButtonsForState(CServiceTestWizard::kStateSelect);
    EXPECT_TRUE(wizard.IsButtonEnabled(1));
    presenter.boxes.clear();
    wizard.OnButton(1);
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
    EXPECT_TRUE(BoxesHold(presenter, servicetest::kTextEmptyScript, path.GetFullPath()));
    wizard.Close();
}

// The whole run on the simulated analyzer: the sample is filled block by
// block and ends complete; RunAgain makes it ready and runs it again.
TEST_F(ServiceTestFixture, AServiceTestRunsOnTheSimulatedAnalyzerAndRunsAgain)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "LEAK0001.SVT"), 12);
    CServiceTestController* controller = Controller(EServiceTestKind::ServiceTest);
    CServiceTestWizard& wizard = controller->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.OnButton(1);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusRunning);
    // Running: only the abort button.
    EXPECT_TRUE(wizard.IsButtonEnabled(2));
    for (int n : {0, 1, 3})
        EXPECT_FALSE(wizard.IsButtonEnabled(n)) << n;
    EXPECT_TRUE(StepUntil([&] { return controller->GetScriptStatus().GetPercent() > 0; }))
        << "the status window follows the steps";

    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); })) << "the run never ended";
    EXPECT_FALSE(wizard.IsButtonEnabled(2));
    for (int n : {0, 1, 3})
        EXPECT_TRUE(wizard.IsButtonEnabled(n)) << n;
    // The buttons say what they do now: button 0 runs the script again (not
    // "Back"), button 1 goes on to choose another sample.
    EXPECT_EQ(wizard.GetButtonText(0), CStr(servicetest::kTextRunAgain));
    EXPECT_EQ(wizard.GetButtonText(1), CStr(2026)) << "Next";
    EXPECT_EQ(wizard.GetButtonText(3), CStr(2028)) << "Close";
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusComplete);
    {
        CScrSample back(0, GetDocumentFileManager(), path, accessvalue::kRead, false);
        ASSERT_TRUE(back.IsComplete());
        EXPECT_EQ(back.GetScrCollectedData()->GetTable(0).GetRecordCount(), 12u);
        // The run names where its data came from and when it ran.
        const CScrCollectedData& data = *back.GetScrCollectedData();
        EXPECT_EQ(
            data.GetDescription(),
            (FormatFromResource(servicetest::kTextDataSource) % config->GetUnitNumber() % config->GetSerial()).Str());
        EXPECT_TRUE(data.HasRun()) << "the start is stamped when the script starts";
        EXPECT_FALSE(data.GetEndTime().IsBefore1971()) << "the end is stamped when it finishes";
        EXPECT_LE(data.GetStartTime().GetTime64(), data.GetEndTime().GetTime64());
        // The unit's script options are the run's conditions, kept in the
        // file for the report items' show-if tests.
        const auto& conditions = back.GetScrCollectedData()->GetRunConditions();
        EXPECT_EQ(conditions.size(), 8u);
        EXPECT_EQ(conditions, config->GetScriptOptions());
        EXPECT_EQ(conditions.at(6), config->HasDegasPorts() ? 1 : 0);
        // Start and end in the sample's log.
        std::vector<CStr> texts;
        auto* log = dynamic_cast<CSampleLog*>(back.GetSampleLog().get());
        ASSERT_NE(log, nullptr);
        for (const auto& entry : log->GetEntries())
            texts.push_back(entry.text);
        const CStr started = (FormatFromResource(servicetest::kTextRunStarted) % path.GetFullPath()).Str();
        const CStr ended = (FormatFromResource(servicetest::kTextRunEnded) % path.GetFullPath()).Str();
        EXPECT_NE(std::find(texts.begin(), texts.end(), started), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), ended), texts.end());
    }

    // Run again: the same file, ready again with its data cleared, runs a
    // second time.
    wizard.OnButton(0);
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusReady);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    run = wizard.GetRunState();
    EXPECT_FALSE(run->IsFinished());
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusRunning);
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }));
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusComplete);
    EXPECT_EQ(run->GetSample()->GetScrCollectedData()->GetTable(0).GetRecordCount(), 12u)
        << "the second run's records only";

    // Close: the reservation goes with the wizard.
    wizard.OnButton(3);
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateClosed);
    EXPECT_FALSE(config->IsBusy());
}

// The analyzer's log names a step of the running script by its index; the
// unit's log shows that step's title (its number and what it does).
TEST_F(ServiceTestFixture, TheAnalyzersLogNamesTheRunningStepByItsTitle)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "LEAK0002.SVT"), 3);
    CServiceTestController* controller = Controller(EServiceTestKind::ServiceTest);
    CServiceTestWizard& wizard = controller->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.OnButton(1);
    loop.RunPending();
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    CScrLogMonitor* monitor = unit->GetScriptLogMonitor(false);
    ASSERT_NE(monitor, nullptr);

    // Record: length, number, time, code 0, flag "show", kind 0, step index.
    struct SCase {
        std::uint16_t step;
        const char* title; // the step's number and kind as its list shows it
    };
    const CScrAnlScript& script = run->GetSample()->GetConditions()->GetScript();
    for (const SCase c : {SCase{0, "1. "}, SCase{2, "3. "}, SCase{40, nullptr}}) {
        SCOPED_TRACE(c.step);
        std::vector<std::uint8_t> record(20, 0);
        wire::Put<std::uint16_t>(record.data(), 0, 20);
        wire::Put<std::uint16_t>(record.data(), 10, 1u << 12);
        wire::Put<std::uint16_t>(record.data(), 16, c.step);
        presenter.notices.clear();
        monitor->OnRecord(record.data());
        loop.RunPending();
        ASSERT_EQ(presenter.notices.size(), 1u);
        if (c.title) {
            const CStr expected = script.GetStepTitle(c.step);
            EXPECT_EQ(presenter.notices[0], (FormatFromResource(2185) % config->GetTitle() % expected).Str());
            EXPECT_EQ(expected.Left(3), CStr::FromUtf8(c.title));
            EXPECT_GT(expected.GetLength(), 3);
        } else {
            EXPECT_LT(presenter.notices[0].Find(u". "), 0) << "no step of that index, no title";
        }
    }
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }));
}

TEST_F(ServiceTestFixture, AnAbortAsksFirstAndMarksTheSamplesAborted)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "LONG.SVT"), 600);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.OnButton(1);
    loop.RunPending();
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    loop.Advance(5000);
    run->RequestAbort();
    EXPECT_TRUE(wizard.GetSamples()->IsAborted());
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }, 60000)) << "the abort ends the script";
    EXPECT_LT(run->GetSample()->GetScrCollectedData()->GetTable(0).GetRecordCount(), 600u);
    wizard.OnButton(3);
    loop.RunPending();
}

// The divider's place is kept with a full stop: a user's decimal comma must
// neither store "0,300000" nor read "0.3" as nothing (the divider would jump).
TEST(ServiceTestResultPage, BodyPosKeepsItsFullStopInACommaLocale)
{
    test::TempDir dir;
    const test::CommaCLocale comma(dir.Path());
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    EXPECT_DOUBLE_EQ(resultpage::ParseBodyPos("0.3"), 0.3);
    resultpage::WriteBodyPos(0.35);
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "BodyPos"), "0.350000");
    EXPECT_DOUBLE_EQ(resultpage::ReadBodyPos(), 0.35);
}

TEST(ServiceTestResultPage, BodyPosIsClampedAndTheDisplaysShareTheHeight)
{
    struct SCase {
        const char* text;
        double pos;
    };
    for (const SCase& c : {SCase{"0.5", 0.5}, SCase{"0.05", 0.1}, SCase{"0.95", 0.9}, SCase{"-3", 0.1},
                           SCase{"0.1", 0.1}, SCase{"0.9", 0.9}, SCase{"wide", 0.5}, SCase{"", 0.5}})
        EXPECT_DOUBLE_EQ(resultpage::ParseBodyPos(c.text), c.pos) << c.text;

    const resultpage::SLayout one = resultpage::LayoutDisplays(800, 500, 0.3, 1);
    EXPECT_TRUE(one.first.shown);
    EXPECT_FALSE(one.second.shown);
    EXPECT_EQ(one.first.width, 770);
    EXPECT_EQ(one.first.height, 500);
    const resultpage::SLayout two = resultpage::LayoutDisplays(800, 514, 0.25, 2);
    EXPECT_EQ(two.first.height, 125);
    EXPECT_EQ(two.second.y, 175);
    EXPECT_EQ(two.second.height, 375);
    // A drag to the very top or bottom stores the limits.
    EXPECT_DOUBLE_EQ(resultpage::BodyPosFromDrag(0, 600, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(resultpage::BodyPosFromDrag(600, 600, 0.5), 0.9);
    EXPECT_NEAR(resultpage::BodyPosFromDrag(35 + 270, 600, 0.5), 0.5, 0.01);
}

} // namespace

// The analyzer takes a compiled script of less than 1,024,000 bytes that
// records into at most 128 tables: a larger one is refused before the run,
// with its own reason, and the sample stays chosen.
TEST_F(ServiceTestFixture, AScriptTheAnalyzerCannotHoldStaysChosenAndSaysWhich)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    struct SCase {
        const char* name;
        int tables;  // store steps, each into a table of its own
        int waits;   // wait steps of 32 compiled bytes each
        int message; // 0: the run starts
    };
    const SCase cases[] = {
        {"TABLES128.SVT", 128, 0, 0},
        {"TABLES129.SVT", 129, 0, servicetest::kTextTooManyTables},
        {"LONG.SVT", 0, 32000, servicetest::kTextScriptTooLarge},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileSpec path = InFolder(servicetest::kServiceFolder, c.name);
        {
            auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsComplete());
            CScrAnlScript& script = sample->GetConditions()->GetScript();
            for (int i = 0; i < c.tables; ++i) {
                auto store = std::make_unique<CScrAnlStoreRecording>();
                store->Data.RecordName = CStr(FormatFromText(u"T%03d") % i);
                store->Data.Record[0] = 1;
                script.InsertNewStep(std::move(store), script.GetStepCount());
            }
            for (int i = 0; i < c.waits; ++i) {
                auto wait = std::make_unique<CScrAnlWaitStep>();
                wait->Kind = CScrAnlWaitStep::kSeconds;
                script.InsertNewStep(std::move(wait), script.GetStepCount());
            }
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
        wizard.Start();
        ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
        wizard.SetButtonsForState(CServiceTestWizard::kStateSelect);
        presenter.boxes.clear();
        wizard.OnButton(1);
        loop.RunPending();
        if (c.message == 0) {
            EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
            EXPECT_TRUE(presenter.boxes.empty());
        } else {
            EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
            EXPECT_TRUE(BoxesHold(presenter, c.message, path.GetFullPath())) << "message " << c.message;
            EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusReady) << "the sample was never sent";
            ASSERT_NE(wizard.GetSamples()->GetScrSample(), nullptr);
            EXPECT_EQ(wizard.GetSamples()->GetScrSample()->GetFileSpec().GetFileName(), path.GetFileName());
        }
        wizard.Close();
        loop.RunPending();
    }
}

// Next after a finished run goes back to choosing: the finished file is let
// go as it ended (complete, its records kept), the run button waits for a
// sample again, and another sample chosen then runs.
TEST_F(ServiceTestFixture, NextAfterARunGoesBackToChoosingAnotherSample)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec first = WriteTest(InFolder(servicetest::kServiceFolder, "FIRST.SVT"), 2);
    const CFileSpec second = WriteTest(InFolder(servicetest::kServiceFolder, "SECOND.SVT"), 2);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(first, true));
    wizard.OnButton(1);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    ASSERT_TRUE(StepUntil([&] { return wizard.GetRunState()->IsFinished(); }));

    wizard.OnButton(1);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
    EXPECT_EQ(wizard.GetSamples()->GetScrSample(), nullptr) << "the finished sample is let go";
    EXPECT_FALSE(wizard.IsButtonEnabled(1)) << "the run button waits for a sample again";
    EXPECT_EQ(wizard.GetButtonText(1), CStr(servicetest::kTextStart));
    EXPECT_TRUE(wizard.IsButtonEnabled(3));
    EXPECT_EQ(StatusOnDisk(first), servicetest::kStatusComplete);
    {
        CScrSample back(0, GetDocumentFileManager(), first, accessvalue::kRead, false);
        ASSERT_TRUE(back.IsComplete());
        EXPECT_EQ(back.GetScrCollectedData()->GetTable(0).GetRecordCount(), 2u) << "its records stay";
    }
    EXPECT_TRUE(config->IsBusy()) << "the wizard keeps the unit while it is open";

    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(second, true));
    wizard.OnButton(1);
    loop.RunPending();
    ASSERT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
    EXPECT_EQ(wizard.GetRunState()->GetSample()->GetFileSpec().GetFileName(), second.GetFileName());
    ASSERT_TRUE(StepUntil([&] { return wizard.GetRunState()->IsFinished(); }));
    EXPECT_EQ(StatusOnDisk(second), servicetest::kStatusComplete);
    wizard.OnButton(3);
    loop.RunPending();
    EXPECT_FALSE(config->IsBusy());
}

// Browse on the first page: the dialog starts in the service folder with the
// flavour's extension; a new name makes a new sample file that is ready to
// run, a file already run is refused, and a cancelled dialog keeps nothing.
TEST_F(ServiceTestFixture, BrowsingMakesANewSampleOrRefusesOneAlreadyRun)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec done = WriteTest(InFolder(servicetest::kServiceFolder, "DONE.SVT"), 2,
                                     servicetest::kStatusComplete);
    struct SCase {
        const char* name; // nullptr: the dialog is cancelled
        bool loaded;
        int message; // 0: none
    };
    const SCase cases[] = {
        {"NEW.SVT", true, 0},
        {"DONE.SVT", false, servicetest::kTextStatusRefused},
        {nullptr, false, 0},
    };
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    int told = 0;
    const int listener = os::AddMessageHandler(servicetest::kMsgSamplesChanged, [&told](const os::SNumberedMessage&) {
        ++told;
        return true;
    });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(cancelled)");
        told = 0;
        wizard.Start();
        SSampleFileChoice offered;
        SetSampleFileChooser([&](const SSampleFileChoice& choice, std::vector<CFileSpec>& files) {
            offered = choice;
            if (!c.name)
                return false;
            files.push_back(InFolder(servicetest::kServiceFolder, c.name));
            return true;
        });
        presenter.boxes.clear();
        EXPECT_EQ(wizard.GetSamples()->BrowsePortSample(), c.loaded);
        SetSampleFileChooser({});
        EXPECT_EQ(offered.suggestedPath.GetFolder(), Folder(servicetest::kServiceFolder));
        EXPECT_EQ(offered.suggestedPath.GetExtensionWithoutDot(), u"SVT"_s);
        EXPECT_EQ(offered.titleText, 2080) << "the script tests' own title";
        EXPECT_EQ(offered.pattern, u"*.SVT"_s);
        EXPECT_EQ(offered.folderKind, servicetest::kServiceFolder);
        wizard.SetButtonsForState(CServiceTestWizard::kStateSelect);
        EXPECT_EQ(wizard.IsButtonEnabled(1), c.loaded) << "the run button follows the sample";
        EXPECT_EQ(wizard.GetSamples()->GetScrSample() != nullptr, c.loaded);
        loop.RunPending();
        EXPECT_EQ(told, c.loaded ? 1 : 0) << "the main window hears of a newly chosen sample only";
        if (c.loaded) {
            const CFileSpec made = InFolder(servicetest::kServiceFolder, c.name);
            EXPECT_TRUE(made.FileExists()) << "the new name became a file";
            EXPECT_EQ(StatusOnDisk(made), servicetest::kStatusReady);
        }
        if (c.message != 0) {
            EXPECT_TRUE(BoxesHold(presenter, c.message, done.GetFullPath()));
            EXPECT_EQ(StatusOnDisk(done), servicetest::kStatusComplete) << "the refused file is left as it was";
        } else {
            EXPECT_TRUE(presenter.boxes.empty());
        }
        wizard.Close();
    }
    os::RemoveMessageHandler(listener);
}

// The new sample cannot be made (here its folder is a file): the error names
// the new file, the template stays chosen and the run does not start.
TEST_F(ServiceTestFixture, ANewSampleThatCannotBeMadeStopsTheRunAndSaysWhere)
{
    BuildUnit();
    CServiceTestWizard& wizard = Controller(EServiceTestKind::UserDiagnostics)->GetWizard();
    const CFileSpec plain = WriteTest(InFolder(servicetest::kTemplateFolder, "LEAK.SVT"), 3);
    wizard.Start();
    CServiceTestSelectSamplesState* select = wizard.GetSelectState();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->ChooseTemplate(plain));
    const CFileSpec planned = select->GetNewSamplePath();
    ASSERT_FALSE(planned.GetFullPath().IsEmpty());
    const std::string folder = Folder(servicetest::kUserDiagFolder).ToUtf8();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::string asFile = folder;
    while (!asFile.empty() && (asFile.back() == '/' || asFile.back() == '\\'))
        asFile.pop_back();
    ASSERT_TRUE(os::WriteFileAtomic(asFile, "in the way"));
    presenter.boxes.clear();
    wizard.OnButton(1);
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
    // One error, the file's own: what it is and why, not the path again.
    int named = 0;
    for (const auto& box : presenter.boxes)
        if (box.kind == EMessageKind::Error && box.text.Str().find(planned.GetFullPath().Str()) != std::u16string::npos)
            ++named;
    EXPECT_EQ(named, 1) << planned.GetFullPath().ToUtf8();
    ASSERT_FALSE(presenter.boxes.empty());
    const std::string said = presenter.boxes.front().text.ToUtf8();
    const std::string opening = CStr(2061).ToUtf8();
    EXPECT_EQ(said.substr(0, opening.find('%')), opening.substr(0, opening.find('%'))) << said;
    EXPECT_EQ(wizard.GetFileCounter(), 0) << "no name was used up";
    EXPECT_EQ(wizard.GetSamples()->GetScrSample(), nullptr);
    wizard.Close();
    EXPECT_FALSE(config->IsBusy());
    os::RemoveFile(asFile);
}

// The template gone between choosing it and Start: the template's error
// and that the new sample was not made; the run does not start and no empty
// sample is left behind.
TEST_F(ServiceTestFixture, ATemplateGoneBeforeStartIsNamedAndLeavesNoEmptySample)
{
    BuildUnit();
    CServiceTestWizard& wizard = Controller(EServiceTestKind::UserDiagnostics)->GetWizard();
    const CFileSpec plain = WriteTest(InFolder(servicetest::kTemplateFolder, "LEAK.SVT"), 3);
    wizard.Start();
    CServiceTestSelectSamplesState* select = wizard.GetSelectState();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->ChooseTemplate(plain));
    const CFileSpec planned = select->GetNewSamplePath();
    ASSERT_TRUE(os::RemoveFile(plain.GetFullPath().ToUtf8()));
    presenter.boxes.clear();
    wizard.OnButton(1);
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
    // The template's own error, then that the new sample was not made;
    // no box without a reason.
    std::vector<std::string> said;
    for (const auto& box : presenter.boxes)
        said.push_back(box.text.ToUtf8());
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find(plain.GetFullPath().ToUtf8()), std::string::npos) << said[0];
    EXPECT_EQ(said[1], (FormatFromResource(servicetest::kTextNoSample) % planned.GetFullPath()).StrUtf8());
    EXPECT_FALSE(planned.FileExists());
    EXPECT_EQ(wizard.GetFileCounter(), 0);
    wizard.Close();
    EXPECT_FALSE(config->IsBusy());
}

// A unit whose link says why it broke, as a TCP connection can.
class CBrokenLinkUnit : public CInstrumentSystem5130 {
public:
    CBrokenLinkUnit(std::shared_ptr<CInstConfig5130> config, CStr why)
        : CInstrumentSystem5130(nullptr, nullptr, std::move(config)), m_why(std::move(why))
    {
    }
    CStr GetLinkBreakCause() const override { return m_why; }

private:
    CStr m_why;
};

// The analyzer stops answering while a test runs: the unit goes with its
// windows, and the run ends with its cause in the sample's log and a
// notice that names the test. A test taken up at the next start stays
// running; a scheduled one (never taken up) is ended with what it recorded
// and the notice counts the scheduled tests that did not run.
TEST_F(ServiceTestFixture, ALostAnalyzerEndsTheRunningTestWithItsCause)
{
    struct SCase {
        EServiceTestKind kind;
        const char16_t* cause;
        std::uint16_t status;
    };
    const SCase cases[] = {
        {EServiceTestKind::ServiceTest, u"the analyzer closed the connection", servicetest::kStatusRunning},
        {EServiceTestKind::ScheduledDiagnostics, u"", servicetest::kStatusComplete},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        presenter.notices.clear();
        const CStr cause(c.cause);
        BuildUnit(true, [&](std::shared_ptr<CInstConfig5130> made) {
            return std::make_unique<CBrokenLinkUnit>(std::move(made), cause);
        });
        SetOptionKey(svctest::kServiceModeSwitch);
        const bool scheduled = c.kind == EServiceTestKind::ScheduledDiagnostics;
        const CFileSpec path = WriteTest(InFolder(servicetest::kUserDiagFolder, scheduled ? "LONG2.SVT" : "LONG1.SVT"),
                                         600);
        CServiceTestWizard& wizard = Controller(c.kind)->GetWizard();
        if (scheduled) {
            auto& sequence = dynamic_cast<CSchedDiagWizard&>(wizard);
            sequence.SetScheduledSamples({path, WriteTest(InFolder(servicetest::kUserDiagFolder, "B.SVT"), 3),
                                          WriteTest(InFolder(servicetest::kUserDiagFolder, "C.SVT"), 3)});
            sequence.Start();
        } else {
            wizard.Start();
            ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
            wizard.OnButton(1);
        }
        ASSERT_TRUE(StepUntil([&] { return wizard.GetRunState() != nullptr; }));
        CServiceTestAnalysisState* run = wizard.GetRunState();
        ASSERT_TRUE(
            StepUntil([&] { return run->GetSample()->GetScrCollectedData()->GetTable(0).GetRecordCount() >= 3; }));
        const CStr title = unit->GetUnitTitle();

        unit.release()->ShutdownLost(false); // the unit goes with its controllers

        CScrSample back(0, GetDocumentFileManager(), path, accessvalue::kRead, false);
        ASSERT_TRUE(back.IsComplete());
        EXPECT_EQ(back.GetStatus(), c.status);
        EXPECT_GE(back.GetScrCollectedData()->GetTable(0).GetRecordCount(), 3u) << "what was recorded is kept";
        EXPECT_EQ(back.GetScrCollectedData()->GetEndTime().IsBefore1971(), !scheduled);
        auto* log = dynamic_cast<CSampleLog*>(back.GetSampleLog().get());
        ASSERT_NE(log, nullptr);
        ASSERT_FALSE(log->GetEntries().empty());
        const CStr logged = cause.IsEmpty()
                                ? (FormatFromResource(servicetest::kTextLostLogged) % title).Str()
                                : (FormatFromResource(servicetest::kTextLostCauseLogged) % title % cause).Str();
        EXPECT_EQ(log->GetEntries().back().text.ToUtf8(), logged.ToUtf8());
        const CStr told = scheduled
                              ? (FormatFromResource(servicetest::kTextLostScheduled) % title % path.GetFullPath() % 2)
                                    .Str()
                              : (FormatFromResource(servicetest::kTextLostRun) % title % path.GetFullPath()).Str();
        std::vector<std::string> notices;
        for (const CStr& n : presenter.notices)
            notices.push_back(n.ToUtf8());
        EXPECT_NE(std::find(notices.begin(), notices.end(), told.ToUtf8()), notices.end())
            << "the user is told which test broke off";
        ClearOptionKey(svctest::kServiceModeSwitch);
        link.reset();
        physical.reset();
    }
}
