// Scheduled diagnostics: the wizard runs its list of samples one after
// another on the simulated analyzer, skipping a sample that needs
// confirmation (unless asked and confirmed) and one whose file is gone;
// the unit's due schedule reaches it through the runner.

#include "ServiceTestFixture.h"

#include "foundation/CFormat.h"
#include "servicetests/CSchedDiagState.h"
#include "servicetests/CSchedDiagWizard.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"

#include <deque>

namespace {

using svctest::ServiceTestFixture;

class SchedDiag : public ServiceTestFixture {
protected:
    void TearDown() override
    {
        SetSchedSkipOrRunPrompt(nullptr);
        ServiceTestFixture::TearDown();
    }
    CSchedDiagWizard& Wizard()
    {
        return dynamic_cast<CSchedDiagWizard&>(Controller(EServiceTestKind::ScheduledDiagnostics)->GetWizard());
    }
    // Runs the list to its end; the paths that ran, in order.
    std::vector<CFileSpec> RunAll(std::deque<CFileSpec> paths)
    {
        CSchedDiagWizard& wizard = Wizard();
        wizard.SetScheduledSamples(std::move(paths));
        wizard.Start();
        EXPECT_TRUE(StepUntil([&] { return wizard.GetStateId() == CServiceTestWizard::kStateClosed; }, 600000))
            << "the sequence never ended";
        return wizard.GetRunPaths();
    }
    CFileSpec Test(const char* name, bool confirm)
    {
        return WriteTest(InFolder(servicetest::kUserDiagFolder, name), 3, 8, confirm);
    }
};

// The window's header as a run sees it: the run whose commands it offers.
class CHeaderOfRuns : public IServiceTestHeader {
public:
    void ShowRunCommands(CServiceTestAnalysisState* r) override
    {
        if (r)
            runs.push_back(r);
    }
    void RefreshRunCommands() override {}
    std::vector<CServiceTestAnalysisState*> runs;
};

// The window (and its header) opens before the sequence starts: every run
// of the list offers its stop and suspend commands in that header.
TEST_F(SchedDiag, EachScheduledRunOffersItsCommandsInTheWindowsHeader)
{
    BuildUnit();
    CHeaderOfRuns header;
    Wizard().SetHeader(&header);
    Wizard().SetAskFirst(false);
    const std::vector<CFileSpec> ran = RunAll({Test("H1.SVT", false), Test("H2.SVT", false)});
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(header.runs.size(), 2u) << "a scheduled run never reached the window's header";
    Wizard().SetHeader(nullptr);
}

TEST_F(SchedDiag, WithoutAskingASampleThatNeedsConfirmationIsSkipped)
{
    BuildUnit();
    const CFileSpec first = Test("A.SVT", false), second = Test("B.SVT", true), third = Test("C.SVT", false);
    Wizard().SetAskFirst(false);
    const std::vector<CFileSpec> ran = RunAll({first, second, third});
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].GetFileName(), first.GetFileName());
    EXPECT_EQ(ran[1].GetFileName(), third.GetFileName());
    ASSERT_EQ(Wizard().GetSkippedPaths().size(), 1u);
    EXPECT_EQ(Wizard().GetSkippedPaths()[0].GetFileName(), second.GetFileName());
    EXPECT_EQ(StatusOnDisk(first), servicetest::kStatusComplete);
    EXPECT_EQ(StatusOnDisk(second), servicetest::kStatusReady) << "the skipped one never ran";
    EXPECT_EQ(StatusOnDisk(third), servicetest::kStatusComplete);
    EXPECT_FALSE(config->IsBusy()) << "the sequence's end releases the unit";
}

TEST_F(SchedDiag, TheQuestionDecidesAndNoAnswerSkipsAfterTheSetMinutes)
{
    BuildUnit();
    struct SCase {
        bool answer;
        std::size_t ran;
    };
    for (const SCase& c : {SCase{true, 1}, SCase{false, 0}}) {
        SCOPED_TRACE(c.answer);
        std::vector<std::uint32_t> timeouts;
        std::vector<CStr> asked;
        // The user's answer, or none (the dialog's timer ends it as Cancel).
        SetSchedSkipOrRunPrompt([&](const CStr& message, std::uint32_t timeoutMs) {
            timeouts.push_back(timeoutMs);
            asked.push_back(message);
            return c.answer;
        });
        Wizard().SetAskFirst(true);
        Wizard().SetPromptMinutes(15);
        Wizard().GetRunPaths().clear();
        Wizard().GetSkippedPaths().clear();
        const CFileSpec path = Test(c.answer ? "Y.SVT" : "N.SVT", true);
        const std::vector<CFileSpec> ran = RunAll({path});
        EXPECT_EQ(ran.size(), c.ran);
        EXPECT_EQ(timeouts, std::vector<std::uint32_t>{15u * 60000u});
        // The question names the test's file.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (FormatFromResource(servicetest::kTextAskScheduled) % path.GetFullPath()).Str() + u"\n"_s);
    }
}

// A due entry whose list is empty: the wizard closes at once, runs nothing
// and leaves the unit free.
TEST_F(SchedDiag, AnEmptyListClosesAtOnce)
{
    BuildUnit();
    CSchedDiagWizard& wizard = Wizard();
    wizard.SetScheduledSamples({});
    wizard.Start();
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateClosed);
    EXPECT_TRUE(wizard.GetRunPaths().empty());
    EXPECT_TRUE(wizard.GetSkippedPaths().empty());
    EXPECT_FALSE(config->IsBusy());
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(SchedDiag, AMissingFileCountsAsSkippedAndTheSequenceGoesOn)
{
    BuildUnit();
    const CFileSpec gone = InFolder(servicetest::kUserDiagFolder, "GONE.SVT");
    const CFileSpec next = Test("NEXT.SVT", false);
    const std::vector<CFileSpec> ran = RunAll({gone, next});
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].GetFileName(), next.GetFileName());
    EXPECT_EQ(Wizard().GetSkippedPaths().size(), 1u);
    EXPECT_FALSE(gone.FileExists()) << "nothing is made for a missing file";
    // Nobody may be there to answer: no box waits for an OK.
    for (const auto& box : presenter.boxes)
        ADD_FAILURE() << "a box stopped the schedule: " << box.text.ToUtf8();
}

TEST_F(SchedDiag, AnAbortedRunEndsTheSequence)
{
    BuildUnit();
    CSchedDiagWizard& wizard = Wizard();
    wizard.SetScheduledSamples({WriteTest(InFolder(servicetest::kUserDiagFolder, "LONG.SVT"), 600, 8), Test("B.SVT", false)});
    wizard.Start();
    ASSERT_TRUE(StepUntil([&] { return wizard.GetRunState() != nullptr; }));
    loop.Advance(3000);
    EXPECT_TRUE(wizard.IsButtonEnabled(2)) << "only the abort button is offered";
    wizard.OnButton(2);
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CServiceTestWizard::kStateClosed; }, 120000));
    EXPECT_EQ(wizard.GetRunPaths().size(), 1u) << "the second test did not start";
}

// A due daily schedule's tests: the runner makes one new sample per test
// from its template, the wizard runs them and the results are filed in the
// folder the schedule keeps for the frequency that fell due.
class CDailySchedule : public CScheduleDiagnosticData {
public:
    bool Reload() override { return true; }
    bool Save() override { return true; }
    SSchedule& Schedule(int index) override { return m_schedules[static_cast<std::size_t>(index)]; }
    int GetMonthDay() const override { return 0; }
    int GetWeekday() const override { return 0; }
    CStr GetResultsFolder(int schedule) const override { return schedule == 2 ? dailyFolder : CStr(); }
    CStr dailyFolder;

private:
    std::array<SSchedule, kSchedules> m_schedules;
};

TEST_F(SchedDiag, ADueDailyScheduleRunsItsScriptTestAndFilesTheResults)
{
    BuildUnit();
    WriteTest(InFolder(servicetest::kTemplateFolder, "LEAK.SVT"), 5);
    CDailySchedule schedule;
    schedule.Schedule(2).tests = {u"LEAK"_s, u"MISSING"_s};
    schedule.dailyFolder = Folder(servicetest::kUserDiagFolder) + u"The daily/"_s;
    ASSERT_NE(unit->GetScheduledTestRunner(), nullptr);
    unit->GetScheduledTestRunner()->StartTests(schedule, 2);
    CSchedDiagWizard& wizard = Wizard();
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CServiceTestWizard::kStateClosed; }, 600000));
    ASSERT_EQ(wizard.GetRunPaths().size(), 1u);
    const CFileSpec result = wizard.GetRunPaths()[0];
    EXPECT_EQ(result.GetFolder(), schedule.dailyFolder);
    EXPECT_EQ(result.GetFileName(), u"LKDEM100000.SVT"_s);
    CScrSample back(0, GetDocumentFileManager(), result, accessvalue::kRead, false);
    ASSERT_TRUE(back.IsComplete());
    EXPECT_EQ(back.GetStatus(), servicetest::kStatusComplete);
    EXPECT_EQ(back.GetScrCollectedData()->GetTable(0).GetRecordCount(), 5u);
    EXPECT_EQ(wizard.GetSkippedPaths().size(), 1u) << "the test without a template";
}

} // namespace
