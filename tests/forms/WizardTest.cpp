// The wizard state machine, and a wizard frame on real widgets.
#include "support/QtTestApp.h"

#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormView.h"
#include "forms/CWizzardButtonView.h"
#include "forms/CWizzardState.h"
#include "platform/os/CIniFile.h"
#include "support/TempDir.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SLog {
    std::vector<std::string> lines;
};

class CProbeState : public CWizzardState {
public:
    CProbeState(CWizzardState* owner, SLog& log, int id) : CWizzardState(owner), m_log(log), m_id(id) {}
    ~CProbeState() override { m_log.lines.push_back("delete " + std::to_string(m_id)); }
    void Start() override
    {
        CWizzardState::Start();
        m_log.lines.push_back("start " + std::to_string(m_id));
    }
    void Stop() override
    {
        CWizzardState::Stop();
        m_log.lines.push_back("stop " + std::to_string(m_id));
    }
    void OnButton1() override { m_log.lines.push_back("button1 in " + std::to_string(m_id)); }

private:
    SLog& m_log;
    int m_id;
};

class CProbeWizard : public CWizzardHandler {
public:
    explicit CProbeWizard(SLog& log) : m_log(log)
    {
        const int table[][3] = {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 2, 3}, {2, 1, 3}, {3, 1, 1}, {3, 3, 0}};
        for (const auto& t : table)
            AddTransition(t[0], t[1], t[2]);
    }
    CWizzardState* CreateState(int id) override { return new CProbeState(this, m_log, id); }
    void PersistState() override { m_log.lines.push_back("persist " + std::to_string(GetStateId())); }
    void Close() override
    {
        m_log.lines.push_back("close");
        CWizzardHandler::Close();
    }

private:
    SLog& m_log;
};

TEST(Wizard, TransitionTable)
{
    struct Case {
        int key;
        int expectedId;
        bool closed;
    } cases[] = {{1, 2, false}, {3, -1, true}, {2, 1, false}};
    for (const auto& c : cases) {
        SLog log;
        CProbeWizard w(log);
        w.SetState(w.CreateState(1), 1, true);
        log.lines.clear();
        w.OnButtonKey(c.key);
        EXPECT_EQ(w.GetStateId(), c.expectedId) << "key " << c.key;
        const bool closed = std::find(log.lines.begin(), log.lines.end(), "close") != log.lines.end();
        EXPECT_EQ(closed, c.closed) << "key " << c.key;
        if (c.key == 1) {
            // The old state stops before the new one starts; persisting follows the start.
            EXPECT_EQ(log.lines, (std::vector<std::string>{"stop 1", "delete 1", "start 2", "persist 2"}));
            ASSERT_NE(w.GetCurrentState(), nullptr);
            EXPECT_EQ(w.GetCurrentState()->GetStatus(), CWizzardState::kRunning);
        }
        if (c.key == 2) {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(Wizard, NoStateIgnoresEveryKeyAndFirstDuplicateWins)
{
    SLog log;
    CProbeWizard w(log);
    for (int key = 0; key < 4; ++key)
        w.OnButtonKey(key);
    EXPECT_EQ(w.GetStateId(), -1);
    EXPECT_TRUE(log.lines.empty());

    w.AddTransition(3, 2, 1);
    w.AddTransition(3, 2, 2);  // same (from, key): only the first counts
    w.SetState(nullptr, 3, false);
    w.OnButtonKey(2);
    EXPECT_EQ(w.GetStateId(), 1);
}

TEST(Wizard, ButtonsGoToTheCurrentStateElseToTheWizard)
{
    SLog log;
    CProbeWizard w(log);
    w.SetState(w.CreateState(5), 5, true);
    w.OnButton(1);
    w.OnButton(7);  // out of range: nothing
    EXPECT_EQ(log.lines.back(), "button1 in 5");
    w.EnableButton(9, false);  // ignored
    w.EnableButton(2, false);
    EXPECT_FALSE(w.IsButtonActive(2));
    EXPECT_TRUE(w.IsButtonActive(1));
}

// Taking a wizard up again after a restart asks its current state, which
// may refuse; the wizard counts as running either way, and without a state
// there is nothing to refuse.
class CRefusingState : public CWizzardState {
public:
    using CWizzardState::CWizzardState;
    bool Resume() override
    {
        CWizzardState::Resume();
        return false;
    }
};

TEST(Wizard, ResumeAsksTheCurrentState)
{
    SLog log;
    CProbeWizard w(log);
    EXPECT_TRUE(w.Resume()) << "no state";
    EXPECT_EQ(w.GetStatus(), CWizzardState::kRunning);
    w.SetState(new CRefusingState(&w), 4, false);
    EXPECT_FALSE(w.Resume());
    EXPECT_EQ(w.GetStatus(), CWizzardState::kRunning);
    w.SetState(w.CreateState(5), 5, false);
    EXPECT_TRUE(w.Resume());
}

TEST(Wizard, PersistedStateIds)
{
    struct Case {
        std::int16_t id;
        std::string bytes;
    } cases[] = {{2, std::string("\x02\x00", 2)}, {-1, std::string("\xFF\xFF", 2)}, {300, std::string("\x2C\x01", 2)}};
    for (const auto& c : cases) {
        SLog log;
        CProbeWizard w(log);
        if (c.id >= 0)
            w.SetState(nullptr, c.id, false);
        std::ostringstream os(std::ios::binary);
        w.Save(os);
        EXPECT_EQ(os.str(), c.bytes);
        CProbeWizard back(log);
        back.SetState(back.CreateState(9), 9, false);
        std::istringstream is(os.str(), std::ios::binary);
        back.Load(is);
        EXPECT_EQ(back.GetStateId(), c.id);
        EXPECT_EQ(back.GetCurrentState(), nullptr);  // the reader creates it
    }
}

TEST(Wizard, RestartEntryCountsRuns)
{
    auto has = [] { return !os::GetRegistryFile().GetKeys(kRunOnceSection).empty(); };
    EXPECT_FALSE(IsRestartResumeActive());
    BeginRestartResume();
    BeginRestartResume();
    EXPECT_TRUE(has());
    EndRestartResume();
    EXPECT_TRUE(has());
    EndRestartResume();
    EXPECT_FALSE(has());
    EndRestartResume();  // at zero: nothing
    EXPECT_FALSE(IsRestartResumeActive());
    FreeRestartResumeCounter();
}

// With the user's choice (Options menu) the restart entry is also an
// autostart entry of the desktop session naming this program, written at
// the first run and removed after the last; without it nothing is written
// there. Changing the choice during a run writes or removes it at once, and
// the program's start removes one a previous run left.
TEST(Wizard, TheChosenRestartEntryStartsTheProgramAtTheNextLogOn)
{
    test::TempDir config("porosa-wizard-autostart");
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string entry = config.Path() + "/autostart/" + std::filesystem::path(program).stem().string() +
                              ".desktop";
    auto exists = [&] { return std::filesystem::exists(entry); };

    ASSERT_FALSE(IsResumeAtLogonChosen()) << "off until the user chooses it";
    BeginRestartResume();
    EXPECT_FALSE(exists());
    EndRestartResume();

    SetResumeAtLogonChosen(true);
    EXPECT_TRUE(IsResumeAtLogonChosen());
    EXPECT_FALSE(exists()) << "no run goes on";
    BeginRestartResume();
    BeginRestartResume();
    ASSERT_TRUE(exists());
    EXPECT_NE(test::ReadFileBytes(entry).find("\nExec=\"" + program + "\"\n"), std::string::npos)
        << test::ReadFileBytes(entry);
    EndRestartResume();
    EXPECT_TRUE(exists()) << "one run still goes on";
    SetResumeAtLogonChosen(false);
    EXPECT_FALSE(exists()) << "switched off during the run";
    SetResumeAtLogonChosen(true);
    EXPECT_TRUE(exists()) << "switched on again during the run";
    EndRestartResume();
    EXPECT_FALSE(exists());

    // An entry a previous run left goes at the start.
    BeginRestartResume();
    FreeRestartResumeCounter();
    ASSERT_TRUE(exists());
    RemoveAutostartAtStart();
    EXPECT_FALSE(exists());

    SetResumeAtLogonChosen(false);
    os::GetRegistryFile().DeleteSection(kRunOnceSection);
    if (previous)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// A page with one edit field, for the frame test.
constexpr int kWizardPageTemplate = 9201;

class CWizardPage : public CKVFormView {
public:
    explicit CWizardPage(CKVViewFrame* frame) : CKVFormView(frame, kWizardPageTemplate) {}
};

class CWizardPagedState : public CWizzardState {
public:
    using CWizzardState::CWizzardState;
    CKVFrameInterface* CreatePage(CWizzardView* view) override { return new CWizardPage(view->GetFrame()); }
    void OnButton1() override
    {
        if (auto* m = dynamic_cast<CWizzardStateMgr*>(GetOwner()))
            m->OnButtonKey(1);
    }
};

class CPagedWizard : public CWizzardHandler {
public:
    CPagedWizard()
    {
        AddTransition(1, 1, 2);
        AddTransition(2, 1, 0);
    }
    CWizzardState* CreateState(int) override { return new CWizardPagedState(this); }
};

class WizardFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ui::CTemplateBuilder(kWizardPageTemplate)
            .Static(10, 0, u"Sample &name"_s)
            .Edit(11)
            .Static(12, 0, u"Port"_s)
            .Edit(13)
            .Register();
    }
    void TearDown() override { ui::ProcessEvents(); }
};

TEST_F(WizardFrame, ButtonsPagesAndRendering)
{
    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Wizard"_s, 640, 400);
    CPagedWizard wizard;
    CWizzardButtonView* buttons = wizard.CreateButtonView(frame.get());
    CWizzardView* view = wizard.CreateWizardView(frame.get());
    EXPECT_EQ(wizard.CreateWizardView(frame.get()), view) << "made once";
    frame->SetWizardView(view);
    wizard.SetState(wizard.CreateState(1), 1, true);
    ASSERT_NE(view->GetPage(), nullptr);
    frame->RecalcLayout();

    // Buttons 0 and 1 stand at the left, 2 and 3 at the right, in order.
    std::vector<ui::SRect> r;
    for (int n = 0; n < 4; ++n)
        r.push_back(buttons->GetButton(n)->GetWnd()->GetRect());
    const ui::SRect bar = buttons->GetWnd()->GetClientRect();
    EXPECT_EQ(r[0].left, 10);
    EXPECT_EQ(r[1].left, r[0].right + 10);
    EXPECT_EQ(r[3].right, bar.right - 10);
    EXPECT_EQ(r[2].right, r[3].left - 10);
    // The button band is two dialog lines high and holds each button whole.
    EXPECT_EQ(buttons->GetWnd()->GetFrameRect().Height(), 2 * ui::GetDialogLineHeight());
    EXPECT_EQ(buttons->GetWnd()->GetFrameRect().bottom, frame->GetWindow()->GetClientRect().bottom);
    for (const ui::SRect& b : r) {
        EXPECT_GE(b.top, bar.top);
        EXPECT_LE(b.bottom, bar.bottom);
    }
    // Default button: 1 before 0, 2, 3.
    EXPECT_EQ(buttons->GetFocusedField(), buttons->GetButton(1));
    wizard.EnableButton(1, false);
    wizard.EnableButton(0, false);
    wizard.EnableButton(2, false);
    wizard.UpdateButtons();
    EXPECT_EQ(buttons->GetFocusedField(), buttons->GetButton(3));
    wizard.EnableButton(0, true);
    wizard.EnableButton(1, true);
    wizard.EnableButton(2, true);

    // What the page says goes to the frame's status line, between the page
    // and the buttons.
    auto* page = dynamic_cast<CKVFormView*>(view->GetPage());
    ASSERT_NE(page, nullptr);
    page->SetStatusText(u"Enter a number from 1 to 12."_s);
    ui::IControl* line = frame->GetWindow()->FindControl(CInstrumentSystemFrame::kStatusLineId);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetText(), u"Enter a number from 1 to 12."_s);
    const ui::SRect band = frame->GetStatusLineRect();
    EXPECT_GT(band.Height(), 0);
    EXPECT_LE(frame->GetPageRect().bottom, line->GetRect().top);
    EXPECT_LE(line->GetRect().bottom, buttons->GetWnd()->GetFrameRect().top);
    EXPECT_GE(line->GetRect().top, band.top);

    frame->GetWindow()->Show(true);
    const std::string png = std::string(POROSA_BUILD_DIR) + "/wizard_frame.png";
    EXPECT_TRUE(frame->GetWindow()->SaveImage(png));
    EXPECT_TRUE(std::filesystem::exists(png));

    // One click gives exactly one OnButton(1), which moves to state 2 with a new page.
    CKVFrameInterface* first = view->GetPage();
    buttons->GetButton(1)->GetWnd()->Click();
    EXPECT_EQ(wizard.GetStateId(), 2);
    EXPECT_NE(view->GetPage(), nullptr);
    (void)first;

    // Asking the frame to close clicks button 2 (active) instead of closing.
    EXPECT_FALSE(frame->CanClose());
    buttons->GetButton(1)->GetWnd()->Click();  // 2 --1--> closes the wizard
    EXPECT_EQ(wizard.GetStateId(), -1);
    EXPECT_EQ(frame->GetButtonView(), nullptr);
    ui::ProcessEvents();
    EXPECT_TRUE(frame->IsClosed());
    delete buttons;
}

TEST_F(WizardFrame, AnActivatedWizardWindowPutsTheFocusOnItsActiveView)
{
    auto main = ui::CreateMainWindow(u"Porosa"_s);
    ASSERT_NE(main, nullptr);
    main->Show(true);
    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Wizard"_s, 640, 400);
    CPagedWizard wizard;
    CWizzardButtonView* buttons = wizard.CreateButtonView(frame.get());
    CWizzardView* view = wizard.CreateWizardView(frame.get());
    frame->SetWizardView(view);
    wizard.SetState(wizard.CreateState(1), 1, true);
    auto* page = dynamic_cast<CKVFormView*>(view->GetPage());
    ASSERT_NE(page, nullptr);
    frame->RecalcLayout();
    frame->GetWindow()->Show(true);
    auto other = ui::CreateFrameWindow(u"Other"_s, 300, 200);
    other->Show(true);
    main->ActivateChild(other->GetNativeHandle());
    ui::ProcessEvents();

    // Coming to the wizard window by the keyboard or the Window menu lands
    // where the wizard put the focus when it showed the page: its active
    // view, the button bar's default button.
    main->ActivateChild(frame->GetWindow()->GetNativeHandle());
    ui::IControl* next = buttons->GetButton(1)->GetWnd();
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 50 && !next->HasFocus(); ++i)
        ui::ProcessEvents();
    EXPECT_TRUE(next->HasFocus());

    other.reset();
    buttons->GetButton(1)->GetWnd()->Click();
    buttons->GetButton(1)->GetWnd()->Click(); // 2 --1--> closes the wizard
    EXPECT_EQ(wizard.GetStateId(), -1);
    ui::ProcessEvents();
    frame.reset();
    delete buttons;
    main.reset();
    ui::ProcessEvents();
}

} // namespace
