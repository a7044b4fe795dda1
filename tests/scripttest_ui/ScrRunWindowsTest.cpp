// The windows of a running script: the operator prompts a monitor opens
// (OK acknowledges, Cancel aborts, a prompt the analyzer stopped waiting
// for closes without aborting, a data prompt takes only numbers of its
// variable's format) and the status window's drawing.

#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CKVViewFrame.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "scripttest/CScrAnlMon.h"
#include "scripttest/CScrWndStatus.h"
#include "scripttest_ui/CScrStatusView.h"
#include "scripttest_ui/ScrPrompts.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs script prompts and the status pane as real Qt widgets, with a transport that records each
// message instead of sending it. The prompt tests set a monitor's prompt state, find the dialog by
// its caption, type or click in it, and compare the recorded messages. The status tests feed a
// status object and check its view by text, by pixels or by a count of draws. Qt work may still be
// queued after a change, so the tests call ui::ProcessEvents before they look at the result.
class CSentLog : public IScrMonTransport {
public:
    void SendScript(std::vector<std::uint8_t>, std::int32_t) override { sent.push_back("3"); }
    void SendRequest(std::uint16_t, std::uint16_t) override { sent.push_back("2"); }
    void SendAcknowledge() override { sent.push_back("4"); }
    void SendPromptValue(float v) override
    {
        // The log entry cuts the number to an integer, so 999.9 is logged as "5:999". The values
        // vector keeps the float itself for the exact comparison.
        sent.push_back("5:" + std::to_string(static_cast<int>(v)));
        values.push_back(v);
    }
    void SendAbort() override { sent.push_back("9"); }
    void SendStopAndSaveLog() override { sent.push_back("10"); }
    std::int32_t GetScriptState() const override { return 1; }
    std::uint16_t GetStepIndex() const override { return 2; }
    // Nothing is registered here, so no state arrives by way of the transport. The tests call the
    // monitor's OnPromptState and OnDataPromptState themselves.
    void Attach(CScrAnlMon&, EScrMonPart) override {}
    void Detach(CScrAnlMon&, EScrMonPart) override {}
    std::vector<std::string> sent;
    std::vector<float> values;
};

class CPromptingMonitor : public CScrAnlMon {
public:
    using CScrAnlMon::CScrAnlMon;
    // This title is the caption by which OpenPrompt finds both kinds of prompt.
    CStr GetTitle() const override { return u"Leak test"_s; }
    CStr GetPromptText(std::uint16_t, std::uint16_t) const override { return u"Close valve 3, then press OK."_s; }
    // Reports success with one step and leaves the byte vector as it was.
    bool CompileScript(std::vector<std::uint8_t>&, std::int32_t& steps) override
    {
        steps = 1;
        return true;
    }
    void TakeDataBlock(const std::uint8_t*, std::size_t, std::uint16_t) override {}
    void OnFinished() override {}
    CStr GetDataPromptText(std::uint16_t, std::uint16_t) const override { return u"Enter the ambient pressure."_s; }
};

// The open prompt of that caption, or null.
QDialog* OpenPrompt(const QString& caption)
{
    // A closed dialog can still exist as a hidden widget until Qt deletes it, so visibility is
    // checked as well as the caption. With two matches the first one found is returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == caption)
            return d;
    return nullptr;
}

// Keys as the user types them, over the whole text.
void TypeAsUser(QLineEdit* field, const QString& text)
{
    // The selection makes the Delete key empty the field, so text left from a rejected number does
    // not mix with the next one.
    field->setFocus();
    field->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &del);
    for (const QChar ch : text) {
        // Key events pass through the field's validator, which setText would bypass. The key code
        // is 0 because a line edit inserts the event's text. sendEvent returns after the field has
        // handled the character, so the order is kept.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
    }
    ui::ProcessEvents();
}

void Click(QDialog* dialog, int id)
{
    // Prompt buttons carry their decimal id as object name. If there is no such button nothing is
    // clicked, and the caller notices by its own expectations.
    if (auto* b = dialog->findChild<QPushButton*>(QString::number(id)))
        b->click();
    ui::ProcessEvents();
}

class ScrRunWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created.
        test::EnsureQtApp();
        InstallScriptPrompts();
    }
    void TearDown() override
    {
        RemoveScriptPrompts();
        // Work still queued by the test is handled here, while the clock, loop and channel members
        // still exist.
        ui::ProcessEvents();
    }
    os::CSteppedClock clock{1700000000000};
    // The loop is built from the clock, so the clock has to be declared before it.
    os::CTestEventLoop loop{clock};
    CSentLog channel;
};

TEST_F(ScrRunWindowsTest, TheOperatorPromptAnswersOkOrCancelAndClosesQuietlyWhenCleared)
{
    CPromptingMonitor monitor(channel, nullptr, 0);
    struct SCase {
        int button;
        const char* message;
    };
    for (const SCase c : {SCase{ui::kIdOk, "4"}, SCase{ui::kIdCancel, "9"}}) {
        // Both rounds share one channel. Emptying it lets the later comparison demand exactly one
        // message, so an OK that sent "4" and then "9" would fail.
        channel.sent.clear();
        monitor.OnPromptState(true, 0, 0);
        ui::ProcessEvents();
        QDialog* prompt = OpenPrompt("Leak test");
        ASSERT_NE(prompt, nullptr);
        EXPECT_FALSE(prompt->isModal()) << "the program goes on while the prompt waits";
        QWidget* okButton = prompt->findChild<QWidget*>(QString::number(ui::kIdOk));
        ASSERT_NE(okButton, nullptr);
        EXPECT_EQ(prompt->focusWidget(), okButton) << "Enter answers the prompt";
        // The picture is taken before the click, while the prompt is still open.
        if (c.button == ui::kIdOk) {
            EXPECT_TRUE(prompt->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) +
                                                                   "/scr_operator_prompt.png")));
        }
        Click(prompt, c.button);
        EXPECT_EQ(channel.sent, (std::vector<std::string>{c.message}));
        EXPECT_EQ(OpenPrompt("Leak test"), nullptr);
    }
    // The analyzer stops waiting: the prompt goes, nothing is aborted.
    channel.sent.clear();
    monitor.OnPromptState(true, 0, 0);
    ui::ProcessEvents();
    ASSERT_NE(OpenPrompt("Leak test"), nullptr);
    // Clearing the state closes the prompt without a button, so neither "4" nor "9" may appear in
    // the log.
    monitor.OnPromptState(false, 0, 0);
    ui::ProcessEvents();
    EXPECT_EQ(OpenPrompt("Leak test"), nullptr);
    EXPECT_TRUE(channel.sent.empty());
}

TEST_F(ScrRunWindowsTest, TheDataPromptTakesOnlyNumbersOfTheVariablesFormat)
{
    // This is a reference to a flavour that outlives the test, so a changed format would carry
    // over into later tests.
    SScriptFlavour& flavour = GetScriptFlavour(1);
    // The flavour's own formats come back however the case ends.
    struct SRestore {
        SScriptFlavour& flavour;
        // Count and pointer are copied before the first change. A failed ASSERT returns from the
        // test body, and the destructor puts them back on that path too.
        std::uint16_t count;
        const SScriptVariableFormat* formats;
        ~SRestore() { flavour.SetVariableFormats(count, formats, nullptr); }
    } restore{flavour, flavour.formatCount, flavour.formats};
    // Variable 0's format, and numbers typed in turn: one past the largest
    // of the format stays in the prompt, the largest (all its digits, with
    // the decimal point where the format has decimals) is sent.
    struct STyped {
        const char* typed;
        bool sent;
    };
    const struct {
        // The width counts digits without the decimal point: width 4 with 1 decimal allows 999.9,
        // which is five characters, and refuses 1000.0.
        std::uint16_t width, digits;
        std::vector<STyped> typed;
        float largest;
    } formats[] = {
        {4, 0, {{"10000", false}, {"9999", true}}, 9999.0f},
        {4, 1, {{"1000.0", false}, {"999.9", true}}, 999.9f},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(testing::Message() << "width " << f.width << ", " << f.digits << " decimals");
        // Static storage keeps the array alive between passes and until the restore at the end, so
        // a pointer to it stays valid. It is initialised just once, hence the assignment on each
        // pass.
        static SScriptVariableFormat format[1];
        format[0] = {0, f.width, f.digits, 0};
        flavour.SetVariableFormats(1, format, nullptr);
        channel.sent.clear();
        channel.values.clear();

        // The monitor is created after the format is set and lives for one pass, so each pass
        // opens a new prompt under its own format.
        CPromptingMonitor monitor(channel, nullptr, 1);
        monitor.OnDataPromptState(true, 0);
        ui::ProcessEvents();
        QDialog* prompt = OpenPrompt("Leak test");
        ASSERT_NE(prompt, nullptr);
        auto* field = prompt->findChild<QLineEdit*>(QString::number(CScrWaitPromptDataDefault::kValue));
        ASSERT_NE(field, nullptr);
        // Name and unit are checked in one pass, since the two passes differ in number format and
        // not in the variable asked for.
        if (f.digits == 0) {
            // The number is labelled with the variable asked for and its unit.
            auto* name = prompt->findChild<QLabel*>(QString::number(CScrWaitPromptDataDefault::kName));
            auto* unit = prompt->findChild<QLabel*>(QString::number(CScrWaitPromptDataDefault::kUnit));
            ASSERT_TRUE(name && unit);
            EXPECT_EQ(name->text().toStdString(), (CStr(30391) + u":"_s).ToUtf8());
            EXPECT_EQ(unit->text().toStdString(), CStr(10076).ToUtf8());
            prompt->adjustSize();
            prompt->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/scr_data_prompt.png"));
        }
        for (const STyped& c : f.typed) {
            TypeAsUser(field, QString::fromUtf8(c.typed));
            // A field limited to the bare width of 4 would cut "999.9" to "999.", which this
            // catches. Rejected numbers are not checked, because the field may refuse some of
            // their characters.
            if (c.sent)
                EXPECT_EQ(field->text().toStdString(), c.typed) << "the field took every character typed";
            Click(prompt, ui::kIdOk);
            if (!c.sent) {
                EXPECT_TRUE(channel.sent.empty()) << c.typed;
                // The next number is typed into this prompt: a closed one
                // ends the case here.
                ASSERT_NE(OpenPrompt("Leak test"), nullptr) << "the prompt stays for a valid number";
            } else {
                // The rejected number came first in the same log, so a size of 1 also shows that
                // it was never sent. The check guards the index below as well.
                ASSERT_EQ(channel.values.size(), 1u) << c.typed;
                EXPECT_FLOAT_EQ(channel.values[0], f.largest);
            }
        }
    }
}

TEST_F(ScrRunWindowsTest, TheStatusWindowDrawsTheScriptTheStepAndTheProgress)
{
    // The fixture does not register the step kinds, so it is done here before CreateStep is
    // called.
    RegisterStandardScriptSteps();
    CScrAnlScript script(0);
    for (int i = 0; i < 4; ++i)
        script.InsertNewStep(script.CreateStep(i == 1 ? scrkind::kWait : scrkind::kComment),
                             static_cast<std::size_t>(i));
    // The cast holds because the loop put the wait step at index 1. A changed order of steps must
    // be followed here.
    static_cast<CScrAnlWaitStep*>(script.GetStep(1))->Kind = CScrAnlWaitStep::kSeconds;
    static_cast<CScrAnlWaitStep*>(script.GetStep(1))->Seconds = 90;

    CKVViewFrame frame(u"Script Status"_s, CScrStatusView::GetMinWidth(), CScrStatusView::GetMinHeight() + 20);
    CScrWndStatus status;
    // The view refers to the frame and the status, so both are declared first and destroyed after
    // it.
    CScrStatusView view(&frame, status);
    view.SetWindowRect(ui::SRect{0, 0, CScrStatusView::GetMinWidth(), CScrStatusView::GetMinHeight() + 20});
    status.OnScriptState(CScrWndStatus::kRunning);
    status.OnStepCount(4);
    status.OnScript(u"Manifold leak check"_s, &script);
    status.OnStep(1);
    status.Refresh();
    // The stepped clock moves 30000 ms without real waiting, which gives the 30 of 90 seconds
    // below. ui::ProcessEvents then handles the Qt side.
    loop.Advance(30000);
    ui::ProcessEvents();
    // Index 1 of 4 steps gives 1 * 100 / 4 = 25. The time spent within the wait step does not
    // count towards it.
    EXPECT_EQ(status.GetPercent(), 25);
    EXPECT_EQ(status.GetValue(1), u"Step 2: 30 of 90 seconds"_s);
    ui::IWindow* w = frame.GetWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_status_window.png"));
}

// The status pane takes the unit's configured status-view colours, stored
// as red | green << 8 | blue << 16: its background fills the pane and its
// text colour frames it.
TEST_F(ScrRunWindowsTest, TheStatusWindowTakesTheUnitsColours)
{
    // The text colour comes first, the background second. 0x00302010 splits into red 0x10, green
    // 0x20 and blue 0x30; 0x00004080 into red 0x80, green 0x40 and blue 0.
    const CScrStatusView::SColours colours = CScrStatusView::FromConfig(0x00004080u, 0x00302010u);
    EXPECT_EQ(colours.background.r, 0x10);
    EXPECT_EQ(colours.background.b, 0x30);
    EXPECT_EQ(colours.text.g, 0x40);
    const int width = CScrStatusView::GetMinWidth();
    const int height = CScrStatusView::GetMinHeight() + 20;
    CKVViewFrame frame(u"Script Status"_s, width, height);
    CScrWndStatus status;
    CScrStatusView view(&frame, status, colours);
    view.SetWindowRect(ui::SRect{0, 0, width, height});
    ui::ProcessEvents();
    ui::IWindow* w = frame.GetWindow();
    ASSERT_NE(w, nullptr);
    const std::string path = std::string(POROSA_BUILD_DIR) + "/scr_status_colours.png";
    ASSERT_TRUE(w->SaveImage(path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // The samples are taken in the middle column: one a few rows above the bottom edge, inside the
    // frame line, the other on the top row, which is the frame itself. Positions come from the
    // image's own size.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), QColor(0x10, 0x20, 0x30)) << "background";
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(0x80, 0x40, 0x00)) << "frame in the text colour";
}

// The "Step:" label shows only in service mode: turning the mode on or off
// redraws the view then, not at its next repaint; other switches leave it.
class CCountingStatusView : public CScrStatusView {
public:
    using CScrStatusView::CScrStatusView;
    // Counts the call and then draws as the base class does, so the picture is unchanged.
    void Draw(ui::IPainter& painter, int width, int height) override
    {
        ++draws;
        CScrStatusView::Draw(painter, width, height);
    }
    int draws = 0;
};

TEST_F(ScrRunWindowsTest, TheStatusWindowRedrawsWhenServiceModeChanges)
{
    const int width = CScrStatusView::GetMinWidth();
    const int height = CScrStatusView::GetMinHeight() + 20;
    CKVViewFrame frame(u"Script Status"_s, width, height);
    CScrWndStatus status;
    CCountingStatusView view(&frame, status);
    view.SetWindowRect(ui::SRect{0, 0, width, height});
    ASSERT_NE(frame.GetWindow(), nullptr);
    frame.GetWindow()->Show(true);
    // The first paint after Show is handled here, before counting starts.
    ui::ProcessEvents();
    struct SCase {
        int number;
        bool set;
        bool redraws;
    };
    // The order matters: the mode is turned on before it is turned off, so both are real changes,
    // and the last case runs with the mode off again.
    for (const SCase& c : {SCase{kServiceModeOptionKey, true, true}, SCase{kServiceModeOptionKey, false, true},
                           SCase{kSecureAccountSwitch, true, false}}) {
        view.draws = 0;
        if (c.set)
            SetOptionKey(c.number);
        else
            ClearOptionKey(c.number);
        ui::ProcessEvents();
        // Qt may merge several repaint requests into one, so the test asks whether the view was
        // drawn and not how often.
        EXPECT_EQ(view.draws > 0, c.redraws) << "switch " << c.number << (c.set ? " on" : " off");
        EXPECT_EQ(status.GetLabel(1).IsEmpty(), !IsServiceMode());
    }
    // Option keys outlast the test. The service mode key was already cleared by the second case,
    // so this one is left to clear.
    ClearOptionKey(kSecureAccountSwitch);
}

} // namespace
