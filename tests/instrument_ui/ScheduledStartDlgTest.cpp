// The count-down dialog of a due diagnostic schedule with real widgets: it
// shows the offer's message, OK starts the tests, Cancel starts nothing, and
// when the count-down runs out or the offer goes the dialog closes itself.

#include "support/QtTestApp.h"

#include "instrument/InstrumentShell.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives a scheduled-start offer through its real dialog and reads the outcome from a fake runner,
// so no diagnostic test is executed. The fixture fills one schedule entry in memory and installs
// the dialog as the view for offers; each test then creates an offer, takes the dialog from it and
// answers through the dialog or the stepped clock. The view has to be installed before an offer is
// made, because the dialog is expected as soon as the offer is constructed. After each answer the
// Qt events are processed before the next offer is made.
class CDlgFakeSchedule : public CScheduleDiagnosticData {
public:
    SSchedule schedules[kSchedules];
    bool Reload() override { return true; }
    bool Save() override { return true; }
    SSchedule& Schedule(int index) override { return schedules[index]; }
    int GetMonthDay() const override { return 0; }
    int GetWeekday() const override { return 0; }
};

class CDlgFakeRunner : public CScheduledTestRunner {
public:
    // One entry per StartTests call, holding the schedule index, so its size tells how often tests
    // were started.
    std::vector<int> offered;
    void StartTests(CScheduleDiagnosticData&, int schedule) override { offered.push_back(schedule); }
};

class ScheduledStartDlg : public ::testing::Test {
protected:
    os::CSteppedClock clock{0, 1709942400};
    // Built on the clock above, so the clock must stay declared first: members are initialised in
    // declaration order and destroyed in reverse.
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CInstrumentSystemBase> system;
    CDlgFakeSchedule data;
    CDlgFakeRunner runner;

    void SetUp() override
    {
        test::EnsureQtApp();
        insttest::SetUnit(1, "DEM001");
        system = std::make_unique<CInstrumentSystemBase>(nullptr);
        system->Init(std::make_shared<CInstConfig5130>(1), 0);
        // Entry 2 is the one Offer() passes on; the dialog test looks for both file names in the
        // message.
        data.schedules[2].tests = {CStr(u"/data/diag/leak.scr"), CStr(u"/data/diag/valves.scr")};
        data.schedules[2].runMark = true;
        InstallScheduledStartDialog(nullptr);
    }
    void TearDown() override
    {
        // The factory is cleared first, so no later offer can get this dialog; events are
        // processed once the system is gone.
        CScheduledStart::SetViewFactory({});
        system.reset();
        ui::ProcessEvents();
        insttest::ResetUnits();
    }
    std::unique_ptr<CScheduledStart> Offer()
    {
        return std::make_unique<CScheduledStart>(*system, data, runner, 2);
    }
    static CSchedStartOrNotDlg* DialogOf(const CScheduledStart& start)
    {
        // Gives null when the offer has no view or one of another type, so callers assert on it
        // before use.
        return dynamic_cast<CSchedStartOrNotDlg*>(start.GetView());
    }
};

TEST_F(ScheduledStartDlg, ShowsTheOfferAndItsAnswersReachTheOffer)
{
    enum class EAnswer { Ok, Cancel, CountDown, OfferGone };
    struct SCase {
        EAnswer answer;
        std::size_t started;
    };
    for (const SCase& c : {SCase{EAnswer::Ok, 1}, SCase{EAnswer::Cancel, 0}, SCase{EAnswer::CountDown, 1},
                           SCase{EAnswer::OfferGone, 0}}) {
        // The runner outlives each round, so its record is emptied to make the count below belong
        // to this answer alone.
        runner.offered.clear();
        auto start = Offer();
        CSchedStartOrNotDlg* dlg = DialogOf(*start);
        ASSERT_NE(dlg, nullptr);
        ASSERT_NE(dlg->GetWnd(), nullptr);
        EXPECT_EQ(dlg->GetOffer(), start.get());
        ui::IControl* message = dlg->GetWnd()->FindControl(CSchedStartOrNotDlg::kMessage);
        ASSERT_NE(message, nullptr);
        for (const char* test : {"leak.scr", "valves.scr"})
            EXPECT_NE(message->GetText().ToUtf8().find(test), std::string::npos) << test;
        switch (c.answer) {
        case EAnswer::Ok:
            EXPECT_TRUE(dlg->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/scheduled_start_dialog.png"));
            dlg->OnOK();
            break;
        case EAnswer::Cancel:
            dlg->OnCancel();
            break;
        case EAnswer::CountDown:
            // The clock stops at 59000 ms, where nothing may have started, then moves to 60100 ms,
            // by which time the count-down must have run out.
            loop.Advance(59000);
            EXPECT_TRUE(runner.offered.empty());
            EXPECT_EQ(start->GetView(), dlg) << "still counting down";
            loop.Advance(1100);
            break;
        case EAnswer::OfferGone:
            // Destroys the offer while its dialog is still open; start is then null, which is why
            // the checks on it below are conditional.
            start.reset();
            break;
        }
        EXPECT_EQ(runner.offered.size(), c.started) << static_cast<int>(c.answer);
        if (start) {
            EXPECT_TRUE(start->IsDone());
            EXPECT_EQ(start->GetView(), nullptr) << "the dialog let go of the offer";
        }
        ui::ProcessEvents();  // the closed dialog deletes itself
    }
}

// The dialog takes its title from the application object through the
// instrument shell; the plain shell knows no name and leaves the title alone.
TEST_F(ScheduledStartDlg, IsTitledWithTheNameTheShellGives)
{
    class CNamedShell : public IInstrumentShell {
    public:
        CStr GetApplicationName() const override { return CStr(u"Porosa"); }
    } named;
    for (bool withShell : {true, false}) {
        SetInstrumentShell(withShell ? &named : nullptr);
        auto start = Offer();
        CSchedStartOrNotDlg* dlg = DialogOf(*start);
        ASSERT_NE(dlg, nullptr);
        ASSERT_NE(dlg->GetWnd(), nullptr);
        // One comparison covers both rounds: the title must equal the name with the shell
        // installed and differ from it without.
        EXPECT_EQ(dlg->GetWnd()->GetTitle() == CStr(u"Porosa"), withShell);
        dlg->OnCancel();
        ui::ProcessEvents();
    }
    // The shell was installed by address and named is local, so no pointer to it may remain when
    // the test ends.
    SetInstrumentShell(nullptr);
}

} // namespace
