// The wizard frame with its header, port buttons and confirmation prompt.
#include "support/QtTestApp.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVFormView.h"
#include "forms/CWizardHeader.h"
#include "forms/CWizzardButtonView.h"
#include "forms/CWizzardState.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Puts a wizard header into a frame and works it through its port buttons, command buttons,
// confirmation prompt and view choice. The small classes below implement the instrument, log,
// sample and analysis interfaces by counting calls or keeping texts, and the tests read the
// results there. A command button opens a prompt; its OK runs one command on the state and logs a
// line for each port concerned, in the sample and in the header's log. The fixture connects frame,
// header and wizard views in that order and closes the prompt before the frame goes.
struct CUnit : CInstrumentUnit {
    CStr GetInstrumentUnitName() const override { return u"Unit 1"_s; }
    std::uint16_t GetInstrumentUnitNumber() const override { return 1; }
};

// Drops the time stamp and keeps the text, so a test can compare whole lines.
struct CLog : CInstrumentEventLog {
    std::vector<CStr> lines;
    void LogInstrumentEvent(const CTimeStamp&, const CStr& text) override { lines.push_back(text); }
};

struct CSample : CAnalysisPortSample {
    CStr path;
    int opened = 0;
    std::vector<CStr> log;
    explicit CSample(CStr p) : path(std::move(p)) {}
    CStr GetFilePath() const override { return path; }
    // The comma operator lets one expression add the text and still return true, as push_back
    // itself returns nothing.
    bool AddLogEntry(const CTimeStamp&, const CStr& text) override { return log.push_back(text), true; }
    void OpenPreview() override { ++opened; }
};

// RunCommand0 to RunCommand3 count in runs[0] to runs[3], so a wrong or repeated command shows up.
// One flag answers all three per-port questions: true makes the user tick ports, false lets a
// single OK stand for all of them.
struct CState : CAnalysisStateInterface {
    int runs[4] = {};
    bool perPort = true;
    void RunCommand0() override { ++runs[0]; }
    void RunCommand1() override { ++runs[1]; }
    void RunCommand2() override { ++runs[2]; }
    void RunCommand3() override { ++runs[3]; }
    int GetInitialChoice(int, int) override { return 0; }
    bool AsksPerPortForStart() override { return perPort; }
    bool AsksPerPortForSuspend() override { return perPort; }
    bool AsksPerPortForCancel() override { return perPort; }
};

// Used by CPage and by SetUp, which registers the template before any page is made from it.
constexpr int kPageTemplate = 9301;

class CPage : public CKVFormView {
public:
    explicit CPage(CKVViewFrame* f) : CKVFormView(f, kPageTemplate) {}
};

class CPagedState : public CWizzardState {
public:
    using CWizzardState::CWizzardState;
    CKVFrameInterface* CreatePage(CWizzardView* v) override { return new CPage(v->GetFrame()); }
};

class CWizard : public CWizzardHandler {
public:
    // Ignores the id, so every state has the same kind of page and a replaced page can be told
    // only by its pointer.
    CWizzardState* CreateState(int) override { return new CPagedState(this); }
};

class CFrame : public CWizardFrameBase {
public:
    CFrame() : CWizardFrameBase(u"Analysis"_s, 760, 420)
    {
        // The values 0 to 3 are what SelectViewChoice takes. Choice 0 alone is marked true; the
        // last test finds the pages following under it and not under choice 2.
        AddViewChoice(CStr(2171), 0, true);
        AddViewChoice(CStr(2172), 1, false);
        AddViewChoice(CStr(2173), 2, false);
        AddViewChoice(CStr(2192), 3, false);
    }
    // Called once the frame is fully built, because log is a member of this class. The header
    // shares that log, which is how the tests read its lines through frame->log.
    CWizardHeaderViewBase* CreateHeader() override
    {
        return new CWizardHeader(this, std::make_shared<CUnit>(), log);
    }
    // Every choice shows the same wizard view. A frame without a wizard, like the second one in
    // OnePortAndSinglePortMode, gives null.
    CWizzardView* ShowViewChoice(std::int32_t) override { return wizard ? wizard->GetWizardView() : nullptr; }
    std::shared_ptr<CLog> log = std::make_shared<CLog>();
    CWizard* wizard = nullptr;
};

class WizardHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ui::CTemplateBuilder(kPageTemplate).Static(10, 0, u"Pressure"_s).Edit(11).Register();
        frame = std::make_unique<CFrame>();
        // Set before SelectViewChoice, since ShowViewChoice needs it to find the view. The frame
        // does not own the wizard.
        frame->wizard = &wizard;
        frame->AdoptHeader(frame->CreateHeader());
        header = static_cast<CWizardHeader*>(frame->GetHeaderView());
        wizard.CreateButtonView(frame.get());
        frame->SetWizardView(wizard.CreateWizardView(frame.get()));
        frame->SelectViewChoice(0);
    }
    void TearDown() override
    {
        // The frame is a fixture member and is destroyed only after TearDown, so the prompt closes
        // while its header still exists.
        header->ClosePrompt();
        delete wizard.GetButtonView();
        ui::ProcessEvents();
    }
    // Port index p gets the path numbered p + 1, so index 0 holds /data/s1.SMP. The samples member
    // keeps the objects alive, as the list is given weak pointers. Calls append to it, so
    // samples[p] matches port p only when it was empty before the call.
    std::shared_ptr<CAnalysisPortList> Samples(int ports)
    {
        auto s = std::make_shared<CAnalysisPortList>(ports);
        for (int p = 0; p < ports; ++p) {
            samples.push_back(std::make_shared<CSample>(CStr(CFormat(u"/data/s%d.SMP"_s) % (p + 1))));
            s->SetSample(p, samples.back());
        }
        return s;
    }

    // Declared before the frame and so destroyed after it, because the frame keeps a pointer to
    // it.
    CWizard wizard;
    std::unique_ptr<CFrame> frame;
    CWizardHeader* header = nullptr;
    std::vector<std::shared_ptr<CSample>> samples;
    CState state;
};

TEST_F(WizardHeader, PortButtonsFollowTheSamplesList)
{
    auto six = Samples(6);
    six->SetSample(4, std::weak_ptr<CAnalysisPortSample>());  // port 5 holds no sample
    header->ShowStandardPrompt(&state, six);
    for (int p = 0; p < 6; ++p) {
        CKVButtonField* b = header->GetPortButton(p);
        ASSERT_NE(b, nullptr);
        // Labels count from one: button index 0 reads port 1.
        EXPECT_EQ(b->GetText(), CStr(CFormat(CStr(2631)) % (p + 1)));
        EXPECT_EQ(b->IsEnabled(), p != 4);
    }
    header->GetPortButton(1)->GetWnd()->Click();
    EXPECT_EQ(samples[1]->opened, 1);
    EXPECT_NE(header->GetPromptButton(), nullptr);
}

TEST_F(WizardHeader, OnePortAndSinglePortMode)
{
    {
        auto one = Samples(1);
        header->ShowStandardPrompt(&state, one);
        ASSERT_NE(header->GetPortButton(0), nullptr);
        // A lone port gets a fixed text instead of the numbered one.
        EXPECT_EQ(header->GetPortButton(0)->GetText(), CStr(2245));
    }
    CFrame other;
    // Built with neither a unit nor a log; the port buttons must still appear.
    auto* h = new CWizardHeader(&other, nullptr, nullptr);
    other.AdoptHeader(h);
    auto three = Samples(3);
    // The chosen port keeps its own index: only button 1 exists, and 0 and 2 are null.
    three->SetSinglePortMode(true, 1);
    h->ShowStandardPrompt(&state, three);
    EXPECT_EQ(h->GetPortButton(0), nullptr);
    EXPECT_NE(h->GetPortButton(1), nullptr);
    EXPECT_EQ(h->GetPortButton(2), nullptr);
}

TEST_F(WizardHeader, PromptOffersPortsByModeAndStatus)
{
    auto s = Samples(4);
    const std::uint16_t status[] = {2, 1, 2, 5};
    for (int p = 0; p < 4; ++p)
        s->SetPortValue(p, status[p]);
    header->ShowStandardPrompt(&state, s);
    struct {
        unsigned button;
        bool enabled[4];
    } cases[] = {{502, {true, false, true, false}},   // mode 2: only status 2
                 {501, {false, true, false, false}}}; // mode 1: not status 2 (5 never)
    for (const auto& c : cases) {
        header->EnableFirstButton(true);
        header->EnableSecondButton(true);
        header->EnableThirdButton(true);
        // The second pass clicks 501 while the prompt from 502 is still open, so the checks below
        // must show the new mode and not the earlier one.
        frame->GetHeaderView()->GetWnd()->FindControl(c.button)->Click();
        CAnalysisStatePromptBase* dlg = header->GetPromptDialog();
        ASSERT_NE(dlg, nullptr);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(dlg->GetPortCheck(p)->IsEnabled(), c.enabled[p]) << c.button << " port " << p;
        // The prompt has check fields beyond the list's four ports; they exist but stay hidden.
        EXPECT_FALSE(dlg->GetPortCheck(5)->IsVisible());
    }
}

// A per-port prompt confirmed with no port ticked closes with nothing run
// and nothing logged; with a port ticked, OK runs the command for it.
TEST_F(WizardHeader, PerPortPromptWithNoPortTickedClosesAndRunsNothing)
{
    auto s = Samples(2);
    s->SetPortValue(0, 1);
    s->SetPortValue(1, 1);
    header->ShowStandardPrompt(&state, s);
    header->ShowStartPrompt();
    CAnalysisStatePromptBase* dlg = header->GetPromptDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->GetOkField()->IsEnabled()) << "OK is offered with no port ticked";
    dlg->GetWnd()->FindControl(ui::kIdOk)->Click();
    EXPECT_EQ(state.runs[0], 0) << "nothing runs";
    EXPECT_EQ(header->GetPromptDialog(), nullptr) << "the prompt closes";
    EXPECT_TRUE(frame->log->lines.empty()) << "nothing is logged";
    EXPECT_TRUE(samples[0]->log.empty() && samples[1]->log.empty());

    // Confirming closed the first prompt, so the old pointer is no use and the dialog is fetched
    // again.
    header->ShowStartPrompt();
    dlg = header->GetPromptDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->GetWnd()->FindControl(101)->Click();  // tick port 2
    EXPECT_TRUE(dlg->GetOkField()->IsEnabled());
    dlg->GetWnd()->FindControl(ui::kIdOk)->Click();
    EXPECT_EQ(state.runs[0], 1);
    EXPECT_EQ(header->GetPromptDialog(), nullptr);
    ASSERT_EQ(frame->log->lines.size(), 1u);
    // The text takes the sample's path and the port number counted from one: the ticked index 1
    // gives s2.SMP and 2.
    EXPECT_EQ(frame->log->lines[0], CStr(CFormat(CStr(2635)) % u"/data/s2.SMP"_s % 2));
    EXPECT_EQ(samples[1]->log.size(), 1u);
}

// Each command button opens its own prompt; confirming it runs that
// command once and logs its own text for every port, in the sample's log
// and the header's log target.
TEST_F(WizardHeader, CommandButtonsRunTheirCommandAndLogTheirText)
{
    // Buttons and commands are not numbered alike: 500 runs command 3. Command 0 is the one
    // ShowStartPrompt runs in the test above.
    const struct {
        unsigned button;
        int command;
        int logText;
    } cases[] = {{500, 3, 2523}, {501, 1, 2525}, {502, 2, 2527}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Assigning resets the counters but keeps the same object, so the address handed to the
        // header in an earlier pass stays valid.
        state = CState{};
        state.perPort = false;
        frame->log->lines.clear();
        // Emptied before Samples appends, so that samples[0] and samples[1] are this pass's ports.
        samples.clear();
        auto s = Samples(2);
        header->ShowStandardPrompt(&state, s);
        // Button ids start at 500 and the index at 0, so 502 is index 2.
        header->GetCommandButton(static_cast<int>(c.button - 500))->Enable(true);
        header->GetWnd()->FindControl(c.button)->Click();
        CAnalysisStatePromptBase* dlg = header->GetPromptDialog();
        ASSERT_NE(dlg, nullptr);
        dlg->GetWnd()->FindControl(ui::kIdOk)->Click();
        // Looks at all four counters, so an extra command fails the test as well as a missing one.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(state.runs[k], k == c.command ? 1 : 0) << k;
        // No port was ticked, yet both are logged: without per-port asking, OK covers the whole
        // list.
        ASSERT_EQ(frame->log->lines.size(), 2u);
        EXPECT_EQ(frame->log->lines[1], CStr(CFormat(CStr(c.logText)) % u"/data/s2.SMP"_s % 2));
        ASSERT_EQ(samples[0]->log.size(), 1u);
        EXPECT_EQ(samples[0]->log[0], CStr(CFormat(CStr(c.logText)) % u"/data/s1.SMP"_s % 1));
    }
}

TEST_F(WizardHeader, ViewChoiceStopsPagesFollowingAndRenders)
{
    // Starting a state gives the view its page, whose pointer is compared further down.
    wizard.SetState(wizard.CreateState(1), 1, true);
    CWizzardView* view = wizard.GetWizardView();
    CKVFrameInterface* page = view->GetPage();
    ASSERT_NE(page, nullptr);
    // Chosen through the frame and not the combo, so the header has to follow a change it did not
    // make.
    frame->SelectViewChoice(2);
    EXPECT_FALSE(view->PagesFollow());
    EXPECT_EQ(header->GetChoiceValue(), 2);
    EXPECT_EQ(header->GetChoiceCombo()->GetSelection(), 2) << "the combo shows the choice made elsewhere";
    wizard.UpdateButtons();
    EXPECT_EQ(view->GetPage(), page);  // not replaced while another choice shows
    frame->SelectViewChoice(0);
    EXPECT_TRUE(view->PagesFollow());

    auto s = Samples(3);
    header->ShowStandardPrompt(&state, s);
    frame->RecalcLayout();
    frame->GetWindow()->Show(true);
    const std::string png = std::string(POROSA_BUILD_DIR) + "/wizard_page.png";
    EXPECT_TRUE(frame->GetWindow()->SaveImage(png));
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
