// The run commands of a running service test: each sends exactly its
// script message (6 stop, 7 suspend, 8 resume) and only while the run
// offers it, a declined question sends nothing; on the simulated analyzer
// a suspended script records nothing until it is resumed, and a stopped one
// ends as a finished run with what it recorded.

#include "ServiceTestFixture.h"

#include "foundation/CFormat.h"
#include "sample/CSampleLog.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"

#include <string>
#include <vector>

namespace {

using svctest::ServiceTestFixture;
using ECommand = CServiceTestAnalysisState::ERunCommand;

// The script channel as the run state sees it; what it sends is kept.
class CSentMessages : public IScrMonTransport {
public:
    void SendScript(std::vector<std::uint8_t>, std::int32_t) override { sent.push_back(3); }
    void SendRequest(std::uint16_t, std::uint16_t) override { sent.push_back(2); }
    void SendAcknowledge() override { sent.push_back(4); }
    void SendPromptValue(float) override { sent.push_back(5); }
    void SendAbort() override { sent.push_back(9); }
    void SendStopAndSaveLog() override { sent.push_back(10); }
    void SendRunCommand(std::uint8_t message) override { sent.push_back(message); }
    std::int32_t GetScriptState() const override { return 1; }
    std::uint16_t GetStepIndex() const override { return 0; }
    void Attach(CScrAnlMon&, EScrMonPart) override {}
    void Detach(CScrAnlMon&, EScrMonPart) override {}
    std::vector<int> sent;
};

class CAnswer : public IServiceTestView {
public:
    bool ConfirmCommand(const CStr& text) override
    {
        asked.push_back(text);
        return yes;
    }
    bool yes = true;
    std::vector<CStr> asked;
};

std::vector<bool> Offered(const CServiceTestAnalysisState& run)
{
    return {run.IsCommandEnabled(ECommand::Stop), run.IsCommandEnabled(ECommand::Suspend),
            run.IsCommandEnabled(ECommand::Resume)};
}

TEST_F(ServiceTestFixture, EachRunCommandSendsExactlyItsMessageWhileTheRunOffersIt)
{
    BuildUnit();
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "CMD.SVT"), 30);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    CAnswer answer;
    wizard.SetView(&answer);
    CSentMessages channel;
    CServiceTestAnalysisState run(wizard, &channel);
    EXPECT_EQ(Offered(run), (std::vector<bool>{false, false, false})) << "nothing before the script is sent";
    run.Start();
    channel.sent.clear();

    struct SStep {
        ECommand command;
        bool answer;
        std::vector<int> sent;        // what goes out
        std::vector<bool> offeredAfter; // stop, suspend, resume
    };
    const SStep steps[] = {
        {ECommand::Resume, true, {}, {true, true, false}},    // not suspended: not offered
        {ECommand::Suspend, false, {}, {true, true, false}},  // declined
        {ECommand::Suspend, true, {7}, {false, false, true}},
        {ECommand::Suspend, true, {}, {false, false, true}},  // once is enough
        {ECommand::Resume, true, {8}, {true, true, false}},
        {ECommand::Stop, true, {6}, {false, false, false}},   // a stopped script takes no more
        {ECommand::Suspend, true, {}, {false, false, false}},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.command));
        channel.sent.clear();
        answer.yes = s.answer;
        EXPECT_EQ(run.RunCommand(s.command), !s.sent.empty());
        EXPECT_EQ(channel.sent, s.sent);
        EXPECT_EQ(Offered(run), s.offeredAfter);
    }
    // Each question names the sample; the three commands sent are logged.
    ASSERT_EQ(answer.asked.size(), 4u);
    EXPECT_EQ(answer.asked[2], (FormatFromResource(servicetest::kTextAskResume) % path.GetFullPath()).Str());
    std::vector<CStr> log;
    if (auto* entries = dynamic_cast<CSampleLog*>(run.GetSample()->GetSampleLog().get()))
        for (const auto& e : entries->GetEntries())
            log.push_back(e.text);
    for (int text : {servicetest::kTextSuspendLogged, servicetest::kTextResumeLogged, servicetest::kTextStopLogged}) {
        const CStr line = (FormatFromResource(text) % path.GetFullPath()).Str();
        EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << text;
    }

    // The analyzer's own pause flag decides as well.
    const CFileSpec second = WriteTest(InFolder(servicetest::kServiceFolder, "CMD2.SVT"), 30);
    wizard.GetSamples()->ForgetPortFile(0);
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(second, true));
    CServiceTestAnalysisState again(wizard, &channel);
    again.Start();
    again.OnPaused(true);
    EXPECT_EQ(Offered(again), (std::vector<bool>{false, false, true}));
    again.OnPaused(false);
    EXPECT_EQ(Offered(again), (std::vector<bool>{true, true, false}));
    again.OnFinished();
    EXPECT_EQ(Offered(again), (std::vector<bool>{false, false, false})) << "nothing once the run ended";
    wizard.SetView(nullptr);
}

TEST_F(ServiceTestFixture, OnTheSimulatedAnalyzerSuspendHoldsTheScriptAndStopEndsItFinished)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "HOLD.SVT"), 600);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    wizard.Start();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.OnButton(1);
    loop.RunPending();
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    loop.Advance(8000);
    auto records = [&] { return run->GetSample()->GetScrCollectedData()->GetTable(0).GetRecordCount(); };

    ASSERT_TRUE(run->RunCommand(ECommand::Suspend));
    loop.Advance(7000); // the block fetched after the suspension
    EXPECT_TRUE(run->IsSuspended());
    const auto held = records();
    loop.Advance(10000);
    EXPECT_EQ(records(), held) << "a suspended script records nothing";
    EXPECT_TRUE(run->IsCommandEnabled(ECommand::Resume));

    ASSERT_TRUE(run->RunCommand(ECommand::Resume));
    loop.Advance(7000);
    EXPECT_FALSE(run->IsSuspended());
    EXPECT_GT(records(), held) << "resumed, it records again";

    ASSERT_TRUE(run->RunCommand(ECommand::Stop));
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }, 30000)) << "the stop ended the script";
    EXPECT_FALSE(wizard.GetSamples()->IsAborted()) << "a stop is no abort";
    EXPECT_EQ(StatusOnDisk(path), servicetest::kStatusComplete);
    EXPECT_LT(records(), 600u);
    EXPECT_GT(records(), held);
    wizard.OnButton(3);
    loop.RunPending();
}

} // namespace

// The window's header as the wizard and its run see it: which run it
// offers commands of, and what it offered at the last refresh.
class CHeaderSeen : public IServiceTestHeader {
public:
    void ShowRunCommands(CServiceTestAnalysisState* r) override
    {
        run = r;
        shown.push_back(r != nullptr);
        RefreshRunCommands();
    }
    void RefreshRunCommands() override { offered = run ? Offered(*run) : std::vector<bool>{}; }
    CServiceTestAnalysisState* run = nullptr;
    std::vector<bool> shown;
    std::vector<bool> offered;
};

// The wizard hands its window's header to the run: a run that starts after
// the window opened, and a run the window opens on; the header's commands
// follow the run's, and go when the run state is left.
TEST_F(ServiceTestFixture, TheWizardHandsItsHeaderToTheRunWhoseCommandsItOffers)
{
    BuildUnit();
    SetOptionKey(svctest::kServiceModeSwitch);
    const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "HDR.SVT"), 30);
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    CHeaderSeen header;
    wizard.Start();
    wizard.SetHeader(&header);
    EXPECT_TRUE(header.shown.empty()) << "no run commands while choosing a sample";
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    wizard.OnButton(1);
    loop.RunPending();
    CServiceTestAnalysisState* run = wizard.GetRunState();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(header.run, run) << "the run did not get the window's header";
    ASSERT_TRUE(StepUntil([&] { return run->IsCommandEnabled(ECommand::Suspend); }));
    EXPECT_EQ(header.offered, (std::vector<bool>{true, true, false})) << "stop and suspend while it runs";
    ASSERT_TRUE(run->RunCommand(ECommand::Suspend));
    EXPECT_EQ(header.offered, (std::vector<bool>{false, false, true})) << "resume once suspended";

    // A window opened again on the running test: the new header gets the
    // run at once; the old one is let go.
    CHeaderSeen reopened;
    wizard.SetHeader(nullptr);
    EXPECT_EQ(header.run, nullptr);
    wizard.SetHeader(&reopened);
    EXPECT_EQ(reopened.run, run);
    EXPECT_EQ(reopened.offered, (std::vector<bool>{false, false, true}));

    // Stopped (it ends finished) and taken on to another sample: no run,
    // no commands.
    ASSERT_TRUE(run->RunCommand(ECommand::Resume));
    ASSERT_TRUE(run->RunCommand(ECommand::Stop));
    ASSERT_TRUE(StepUntil([&] { return run->IsFinished(); }));
    EXPECT_EQ(reopened.offered, (std::vector<bool>{false, false, false})) << "nothing once the run ended";
    wizard.OnButton(1);
    loop.RunPending();
    EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateSelect);
    EXPECT_EQ(reopened.run, nullptr) << "the left run's commands stayed in the header";
    EXPECT_EQ(reopened.shown, (std::vector<bool>{true, false}));
    wizard.SetHeader(nullptr);
    wizard.Close();
}
