// The service access code dialog, the results service sign-in with its
// dialog and the units' sign-in on an instrument start.
#include "datafiles/CCredentialStore.h"
#include "accounts/CWebAccount.h"
#include "accounts/ServiceAccessCode.h"
#include "accounts/WebTransport.h"
#include "accounts_ui/CServiceCodeDlg.h"
#include "accounts_ui/CTestPasswordDlg.h"
#include "accounts_ui/ProgramAccounts.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/PasswordHash.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Answers every request at once with the next queued body (then a refusal).
class CAnsweringTransport : public IWebTransport {
public:
    // The next body is taken from the queue during the call, but the reply is delivered only when
    // the event loop runs, after the caller has its request number. Requests are kept in order of
    // arrival, so a test can look at them by index afterwards.
    int Start(const SWebRequest& request, Done done) override
    {
        requests.push_back(request);
        // Used when the queue is empty, so a request that a test did not prepare for ends as a
        // refused sign-in instead of one left waiting.
        std::string body = R"({"IsAuthenticated": false})";
        if (!replies.empty()) {
            body = replies.front();
            replies.pop_front();
        }
        // Calling done here would re-enter the caller before Start has returned. The lambda copies
        // done and body because the locals are gone by the time the loop runs it.
        os::GetEventLoop()->Post([done, body]() {
            SWebReply reply;
            reply.transferred = true;
            reply.body = body;
            done(reply);
        });
        // The number is the count of requests so far, so the first request gets 1 and none gets 0.
        return static_cast<int>(requests.size());
    }
    // There is nothing to take back: the reply is already posted to the loop.
    void Cancel(int) override {}
    std::deque<std::string> replies;
    std::vector<SWebRequest> requests;
};

// The user id 31 is what the tests expect from the account after a sign-in has gone through.
const char kAccepted[] = R"({"IsAuthenticated": true, "Success": true, "UserId": 31})";

class PasswordDialogs : public ::testing::Test {
protected:
    // The order matters: the data root moves to the temporary directory first, then the settings
    // files are reset, and only then is a setting written, so it goes to this test's own root.
    void SetUp() override
    {
        test::EnsureQtApp();
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        // The settings file of this root: what one test notes there (a
        // service access code once set) is not another's.
        os::ResetSettingsFiles();
        os::GetSettingsFile().WriteString("private", "VeltraneEduURL", "https://results.example.test");
        // The cost of hashing grows with this count, so the tests use a small one. It applies to
        // the whole process, which is why TearDown puts the program's constant back.
        os::SetPasswordHashIterations(1000);
        SetWebTransport(&transport);
        GetWebAccount().Reset();
        // The account and the sign-in state outlive a single test. WebSignIn answers false the
        // second time in a run, so without this reset a later test could not sign in.
        ResetWebSignIn();
    }
    void TearDown() override
    {
        // The transport is a member of the fixture, so the global pointer to it has to go before
        // the fixture is destroyed.
        SetWebTransport(nullptr);
        GetWebAccount().Reset();
        ResetWebSignIn();
        os::SetPasswordHashIterations(os::kPasswordHashIterations);
        // The previous root returns before the settings files are reset, so the files opened next
        // belong to that root and not to the temporary directory.
        os::SetDataRootOverride(m_previousRoot);
        os::ResetSettingsFiles();
        ui::ProcessEvents();
    }
    // Runs the steps one after the other, each once a modal dialog is up
    // (a step that leaves the same dialog open hands on to the next).
    static void Drive(std::vector<std::function<void(QWidget&)>> steps)
    {
        // The timers fire after Drive has returned, while the test sits in a modal dialog, so the
        // steps and the index live on the heap and are shared with the callback.
        auto shared = std::make_shared<std::vector<std::function<void(QWidget&)>>>(std::move(steps));
        auto index = std::make_shared<std::size_t>(0);
        auto next = std::make_shared<std::function<void()>>();
        // The function refers to itself weakly; a strong capture would be a cycle that is never
        // freed. The lasting strong reference is s_driver.
        std::weak_ptr<std::function<void()>> weak = next;
        *next = [shared, index, weak]() {
            // The lock fails once another Drive has replaced s_driver, so a timer left over from
            // earlier steps does nothing. While a step runs, self keeps the function alive.
            auto self = weak.lock();
            if (!self)
                return;
            QWidget* modal = QApplication::activeModalWidget();
            // No dialog is up yet: look again in 5 ms without using up a step.
            if (!modal) {
                QTimer::singleShot(5, *self);
                return;
            }
            (*shared)[(*index)++](*modal);
            // The next step is scheduled only after the current one has returned, so two steps do
            // not overlap. After the last step no timer is set.
            if (*index < shared->size())
                QTimer::singleShot(5, *self);
        };
        s_driver = next;
        // The first look comes from a timer because the caller goes on to open the dialog. Drive
        // therefore has to be called before the call that blocks, RunModal or WebSignIn.
        QTimer::singleShot(5, *next);
    }
    // Controls are found by their Qt object name, which is the control id in decimal. The result
    // is null when the dialog has no such edit field.
    static QLineEdit* Edit(QWidget& dialog, unsigned id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
    static void Type(QWidget& dialog, unsigned id, const char* text)
    {
        QLineEdit* edit = Edit(dialog, id);
        // A failed ASSERT leaves Type alone; the step that called it goes on.
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8(text));
    }
    static void Ok(QWidget& dialog)
    {
        auto* ok = dialog.findChild<QPushButton*>(QString::number(ui::kIdOk));
        ASSERT_NE(ok, nullptr);
        // click() runs the button's handlers before it returns, so a step can look at the outcome
        // on the next line.
        ok->click();
    }
    // Static, so it survives the test that set it and keeps the last driver alive until the next
    // Drive.
    static inline std::shared_ptr<std::function<void()>> s_driver;

    test::TempDir m_dir{"porosa-password"};
    std::string m_previousRoot;
    os::CSteppedClock clock{0};
    // The loop keeps to the clock declared above it; members are built in order of declaration, so
    // the clock has to stay first.
    os::CTestEventLoop loop{clock};
    CAnsweringTransport transport;
};

TEST_F(PasswordDialogs, OnlyTheAccessCodeInForceOpensServiceMode)
{
    test::CFakeMessagePresenter presenter;
    CTestPasswordDlg dialog(nullptr, u"Porosa"_s, u"ALL"_s);
    bool stayedOpen = false;
    // The first step types the code without its last character and must be refused with the field
    // emptied and focused again. The second types the whole code into the same dialog, and
    // RunModal returns true.
    Drive({[&](QWidget& w) {
               QLineEdit* field = Edit(w, CTestPasswordDlg::kPasswordId);
               ASSERT_NE(field, nullptr);
               EXPECT_EQ(field->echoMode(), QLineEdit::Password);
               w.activateWindow();
               Type(w, CTestPasswordDlg::kPasswordId, "pqv.ta");
               Ok(w);
               stayedOpen = w.isVisible();
               EXPECT_TRUE(field->text().isEmpty());
               EXPECT_EQ(w.focusWidget(), field);
           },
           [&](QWidget& w) {
               Type(w, CTestPasswordDlg::kPasswordId, "pqv.tam");
               Ok(w);
           }});
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(stayedOpen);
    // One box for two attempts: the short code was refused and the full one passed silently.
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(1980));
    // Nothing of the code reached the settings file.
    EXPECT_FALSE(os::GetSettingsFile().HasKey("private", "ServiceAccessCode"));
}

TEST_F(PasswordDialogs, AChangedCodeReplacesTheBuiltInOne)
{
    test::CFakeMessagePresenter presenter;
    // Set directly and not through CServiceCodeDlg, so this test covers only what the sign-in
    // dialog does with a changed code.
    ASSERT_TRUE(SetServiceAccessCode(u"lab-7"_s));
    CTestPasswordDlg dialog(nullptr, u"Porosa"_s, u"ALL"_s);
    Drive({[](QWidget& w) {
               Type(w, CTestPasswordDlg::kPasswordId, "pqv.tam");
               Ok(w);
           },
           [](QWidget& w) {
               Type(w, CTestPasswordDlg::kPasswordId, "lab-7");
               Ok(w);
           }});
    EXPECT_TRUE(dialog.RunModal());
    // The single box belongs to the built-in code, which no longer opens service mode.
    EXPECT_EQ(presenter.boxes.size(), 1u);
    // Switch 4 lets service mode start without asking.
    SetOptionKey(4);
    // No steps are waiting here, so the call has to return without opening a dialog.
    EXPECT_TRUE(RequestServicePassword(nullptr, u"Porosa"_s, u"ALL"_s));
    // Option switches are global; left set, this one would let later tests in without asking.
    ClearOptionKey(4);
}

// Options > Change service access code tells the user the change was
// made: a dialog that just closes leaves them guessing.
TEST_F(PasswordDialogs, ChangingTheAccessCodeSaysSo)
{
    test::CFakeMessagePresenter presenter;
    CServiceCodeDlg dialog(nullptr);
    Drive({[](QWidget& w) {
        Type(w, CServiceCodeDlg::kCurrentId, "pqv.tam");
        Type(w, CServiceCodeDlg::kNewId, "lab-777");
        Type(w, CServiceCodeDlg::kRepeatId, "lab-777");
        Ok(w);
    }});
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(CheckServiceAccessCode(u"lab-777"_s));
    // The presenter keeps boxes and notices apart: refusals arrive as boxes, the confirmation as a
    // notice.
    EXPECT_TRUE(presenter.boxes.empty());
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0], CStr(CServiceCodeDlg::kTextChanged));
}

// A new code of exactly the shortest allowed length is taken; one
// character less is refused as too short and changes nothing.
TEST_F(PasswordDialogs, TheShortestAllowedCodeIsTakenAndOneLessRefused)
{
    const std::string shortest(CServiceCodeDlg::kMinCode, 'k');
    const std::string tooShort(CServiceCodeDlg::kMinCode - 1, 'q');
    // The refused case has to come first. The accepted one replaces the code in force, and after
    // that pqv.tam would no longer pass as the current code.
    const struct {
        const std::string& code;
        bool accepted;
    } cases[] = {{tooShort, false}, {shortest, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::CFakeMessagePresenter presenter;
        auto* dialog = new CServiceCodeDlg(nullptr);
        // Modeless, so CanAccept can be called directly without a modal loop or driven steps.
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        w->FindControl(CServiceCodeDlg::kCurrentId)->SetText(u"pqv.tam"_s);
        w->FindControl(CServiceCodeDlg::kNewId)->SetText(CStr::FromUtf8(c.code));
        w->FindControl(CServiceCodeDlg::kRepeatId)->SetText(CStr::FromUtf8(c.code));
        // CanAccept does more than check: when it answers true the new code is already in force,
        // as the next line shows.
        EXPECT_EQ(dialog->CanAccept(), c.accepted);
        EXPECT_EQ(CheckServiceAccessCode(CStr::FromUtf8(c.code)), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(presenter.boxes.empty());
        } else {
            ASSERT_EQ(presenter.boxes.size(), 1u);
            EXPECT_EQ(presenter.boxes[0].text, CStr(CServiceCodeDlg::kTextTooShort));
        }
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }
}

// A refused change empties the field the refusal is about and every field
// after it, so the user types those again; the fields before it keep their
// text. Nothing is stored.
TEST_F(PasswordDialogs, ARefusedCodeEmptiesItsFieldAndTheLaterOnesOnly)
{
    using D = CServiceCodeDlg;
    const struct {
        const char* what;
        const char* current;
        const char* typed;
        const char* repeat;
        int message;
        // The id of the first field that must come back empty. With a differing repeat this is the
        // new code's field: the current code keeps its text, and the new code and its repeat are
        // both cleared.
        unsigned firstEmptied;
    } cases[] = {
        {"wrong current code", "not.the.code", "lab-777", "lab-777", D::kTextWrongCode, D::kCurrentId},
        {"too short", "pqv.tam", "lab", "lab", D::kTextTooShort, D::kNewId},
        {"repeat differs", "pqv.tam", "lab-777", "lab-778", D::kTextDiffer, D::kNewId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::CFakeMessagePresenter presenter;
        auto* dialog = new CServiceCodeDlg(nullptr);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        const std::pair<unsigned, const char*> fields[] = {
            {D::kCurrentId, c.current}, {D::kNewId, c.typed}, {D::kRepeatId, c.repeat}};
        for (const auto& [id, text] : fields)
            w->FindControl(id)->SetText(CStr::FromUtf8(text));
        EXPECT_FALSE(dialog->CanAccept());
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text, CStr(c.message));
        // Comparing ids works because the three ids rise in the order of the fields; renumbering
        // them would break this check.
        for (const auto& [id, text] : fields)
            EXPECT_EQ(w->FindControl(id)->GetText(), id >= c.firstEmptied ? CStr() : CStr::FromUtf8(text))
                << "field " << id;
        EXPECT_TRUE(CheckServiceAccessCode(u"pqv.tam"_s)) << "the code in force stays";
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }
}

TEST_F(PasswordDialogs, StoredWebCredentialsSignInWithoutADialogOncePerRun)
{
    CCredentialStore& store = GetCredentialStore();
    // With both the name and the password stored, WebSignIn has no need of a dialog, and no steps
    // are set to answer one.
    ASSERT_TRUE(store.WriteString("private", "WEBLogin", "ann"));
    ASSERT_TRUE(store.WriteString("private", "WEBPassword", "pw"));
    transport.replies.push_back(kAccepted);
    EXPECT_TRUE(WebSignIn(nullptr, u"DEM-1"_s, u"tok"_s));
    EXPECT_EQ(GetWebAccount().GetUserId(), 31);
    ASSERT_EQ(transport.requests.size(), 1u);
    EXPECT_EQ(transport.requests[0].formFields[0].second, "ann");
    // A second sign-in in the same run answers false without asking.
    EXPECT_FALSE(WebSignIn(nullptr, u"DEM-1"_s, u"tok"_s));
    EXPECT_EQ(transport.requests.size(), 1u);
}

TEST_F(PasswordDialogs, TheWebDialogStaysOpenOnARefusalAndSignsIn)
{
    test::CFakeMessagePresenter presenter;
    // The first reply reports success but no authentication, and that must still count as a
    // refusal.
    transport.replies = {R"({"IsAuthenticated": false, "Success": true})", kAccepted};
    bool stayedOpen = false;
    Drive({[&](QWidget& w) {
               Type(w, CTestPasswordDlg::kUserNameId, "ann");
               Type(w, CTestPasswordDlg::kPasswordId, "wrong");
               Ok(w);
               stayedOpen = w.isVisible();
           },
           [](QWidget& w) {
               // Only the password is typed again; the name is left as the first step entered it.
               Type(w, CTestPasswordDlg::kPasswordId, "right");
               Ok(w);
           }});
    EXPECT_TRUE(WebSignIn(nullptr, u"DEM-1"_s, u"tok"_s));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(3153));
    EXPECT_EQ(GetWebAccount().GetUserId(), 31);
    ASSERT_EQ(transport.requests.size(), 2u);
    // Form field 0 carries the name and field 1 the password, so this shows that the second
    // attempt sent the newly typed one.
    EXPECT_EQ(transport.requests[1].formFields[1].second, "right");
}

TEST_F(PasswordDialogs, ALaterUnitStartChecksTheHeldAccount)
{
    auto config = std::make_shared<CInstConfig5130>(3);
    // The token is stored under the unit's own section, while the name and password are under the
    // shared private one.
    ASSERT_TRUE(GetCredentialStore().WriteString(config->GetSectionName().ToUtf8(), "XAPIToken", "unit-token"));
    ASSERT_TRUE(GetCredentialStore().WriteString("private", "WEBLogin", "ann"));
    ASSERT_TRUE(GetCredentialStore().WriteString("private", "WEBPassword", "pw"));
    CResultsUploadSignIn signIn;
    // One reply for each start: the first signs in with the stored credentials, the second
    // confirms the held account, and the third turns the check down, so the third start is
    // refused.
    transport.replies = {kAccepted, kAccepted, R"({"Success": false})"};
    EXPECT_TRUE(signIn.AcceptUnit(3, *config));
    EXPECT_TRUE(signIn.AcceptUnit(3, *config));
    EXPECT_FALSE(signIn.AcceptUnit(3, *config));
    ASSERT_EQ(transport.requests.size(), 3u);
    // The token has to be the first header of every request, the sign-in as well as the two
    // checks.
    for (const SWebRequest& r : transport.requests)
        EXPECT_EQ(r.headers[0].second, "unit-token");
    // The check keeps the account signed in with its id.
    EXPECT_EQ(GetWebAccount().GetUserId(), 31);
    // Without the configuration a unit is never accepted.
    EXPECT_FALSE(signIn.AcceptUnit(3));
}

} // namespace
