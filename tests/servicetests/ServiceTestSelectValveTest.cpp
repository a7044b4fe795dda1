// A running service test whose script asks the operator for a valve: the
// select-valve step's own prompt opens instead of the number prompt, its
// answer goes to the analyzer, the chosen valve's name goes into the
// sample's description, and the prompt closes when the analyzer stops
// waiting.

#include "ServiceTestFixture.h"

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/NScrSetValves.h"
#include "scripttest/CScrAnlMon.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using svctest::ServiceTestFixture;

// The script channel as the run state sees it, at step 0; what it sends is
// kept.
class CValveRunChannel : public IScrMonTransport {
public:
    void SendScript(std::vector<std::uint8_t>, std::int32_t) override { sent.push_back(3); }
    void SendRequest(std::uint16_t, std::uint16_t) override { sent.push_back(2); }
    void SendAcknowledge() override { sent.push_back(4); }
    void SendPromptValue(float value) override
    {
        sent.push_back(5);
        values.push_back(value);
    }
    void SendAbort() override { sent.push_back(9); }
    void SendStopAndSaveLog() override { sent.push_back(10); }
    void SendRunCommand(std::uint8_t message) override { sent.push_back(message); }
    std::int32_t GetScriptState() const override { return 1; }
    std::uint16_t GetStepIndex() const override { return 0; }
    void Attach(CScrAnlMon&, EScrMonPart) override {}
    void Detach(CScrAnlMon&, EScrMonPart) override {}
    std::vector<int> sent;
    std::vector<float> values;
};

// The default prompts' windows: what was opened and closed.
class CValvePromptEvents : public IScrPromptHost {
public:
    void OpenWaitPrompt(CScrAnlMon&, const CStr&, const CStr&) override { events.push_back("open wait"); }
    void CloseWaitPrompt(CScrAnlMon&) override { events.push_back("close wait"); }
    void OpenDataPrompt(CScrAnlMon&, const CStr&, const CStr&, std::int32_t, std::uint16_t) override
    {
        events.push_back("open data");
    }
    void CloseDataPrompt(CScrAnlMon&) override { events.push_back("close data"); }
    std::vector<std::string> events;
};

// The select-valve step's window as the windows layer would make it.
class CValvePrompt : public IScrModeless {
public:
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    bool open = true;
};

class ServiceTestSelectValve : public ServiceTestFixture {
protected:
    void TearDown() override
    {
        NScrSelectValve::SetPromptMaker(nullptr);
        SetScrPromptHost(m_host);
        ServiceTestFixture::TearDown();
    }
    IScrPromptHost* m_host = GetScrPromptHost();
};

TEST_F(ServiceTestSelectValve, TheStepsOwnPromptAnswersAndNamesTheValveInTheSample)
{
    BuildUnit();
    const CFileSpec path = InFolder(servicetest::kServiceFolder, "VALVE.SVT");
    {
        auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsComplete());
        svctest::MakeRecordingTest(*sample, 5);
        auto made = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
        auto& select = dynamic_cast<NScrSelectValve::CStep&>(*made);
        select.Offered[3] = 1;
        select.Prompt = u"Which port holds the tube?"_s;
        sample->GetConditions()->GetScript().InsertNewStep(std::move(made), 0);
        sample->GetInfo()->SetDescription(u"Tube on port #"_s);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    CValvePromptEvents host;
    SetScrPromptHost(&host);
    std::vector<CStr> asked;
    std::vector<SScrRunArgs> runs;
    std::shared_ptr<CValvePrompt> window;
    NScrSelectValve::SetPromptMaker([&](const NScrSelectValve::CStep& step, ui::IWindow*,
                                        const SScrRunArgs& args) -> std::shared_ptr<IScrModeless> {
        asked.push_back(step.Prompt);
        runs.push_back(args);
        window = std::make_shared<CValvePrompt>();
        return window;
    });
    CValveRunChannel channel;
    CServiceTestAnalysisState run(wizard, &channel);
    run.Start();
    channel.sent.clear();

    // The analyzer waits for a value at the select-valve step: its prompt
    // opens with the run's title and the sample's description, not the
    // number prompt.
    run.OnDataPromptState(true, 0);
    ASSERT_EQ(asked, std::vector<CStr>{u"Which port holds the tube?"_s});
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(runs[0].caption, run.GetTitle());
    EXPECT_EQ(runs[0].description, u"Tube on port #"_s);
    // OK: the valve number goes to the analyzer, the description with the
    // valve's name is saved in the sample.
    runs[0].answer({false, 3.0f});
    runs[0].describe(u"Tube on port Cal 4"_s);
    EXPECT_EQ(channel.sent, std::vector<int>{5});
    EXPECT_EQ(channel.values, std::vector<float>{3.0f});
    {
        CScrSample back(0, GetDocumentFileManager(), path, accessvalue::kRead, false);
        EXPECT_EQ(back.GetInfo()->GetDescription(), u"Tube on port Cal 4"_s);
    }
    run.OnDataPromptState(false, 0);

    // The analyzer stops waiting before an answer: the prompt closes and
    // nothing is sent; Cancel aborts.
    channel.sent.clear();
    run.OnDataPromptState(true, 0);
    ASSERT_TRUE(window && window->IsOpen());
    run.OnDataPromptState(false, 0);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(channel.sent.empty());
    run.OnDataPromptState(true, 0);
    runs.back().answer({true, 0.0f});
    EXPECT_EQ(channel.sent, std::vector<int>{9});

    // Without the step's window (not installed) the number prompt opens.
    NScrSelectValve::SetPromptMaker(nullptr);
    run.OnDataPromptState(false, 0);
    run.OnDataPromptState(true, 0);
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back(), "open data");
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "open data"), 1);
    run.OnFinished();
}

// A value the analyzer asks for at a store-recording step is asked with
// the text that step gives the channel (the step's index is no prompt
// index).
TEST_F(ServiceTestSelectValve, TheNumberPromptNamesTheChannelOfItsStep)
{
    BuildUnit();
    const CFileSpec path = InFolder(servicetest::kServiceFolder, "MASS.SVT");
    {
        auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsComplete());
        svctest::MakeRecordingTest(*sample, 5);
        CScrAnlScript& script = sample->GetConditions()->GetScript();
        auto* store = dynamic_cast<CScrAnlStoreRecording*>(script.GetStep(2));
        ASSERT_NE(store, nullptr);
        store->Text33 = u"Sample mass"_s;
        store->Text34 = u"Bath level"_s;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    CServiceTestWizard& wizard = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    ASSERT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
    CValveRunChannel channel;
    CServiceTestAnalysisState run(wizard, &channel);
    run.Start();
    EXPECT_EQ(run.GetDataPromptText(2, 33), u"Sample mass"_s);
    EXPECT_EQ(run.GetDataPromptText(2, 34), u"Bath level"_s);
    EXPECT_TRUE(run.GetDataPromptText(2, 36).IsEmpty());
    EXPECT_TRUE(run.GetDataPromptText(9, 33).IsEmpty()) << "no such step";
    run.OnFinished();
}

} // namespace
