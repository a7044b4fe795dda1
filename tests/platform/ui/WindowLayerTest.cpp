// The window layer over real widgets (offscreen).
#include "support/QtTestApp.h"

#include "platform/ui/CMessageBoxPresenter.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds dialogs from registered templates, drives them through the layer's own control interface,
// and checks the results both there and on the Qt widgets underneath, found by native handle or
// object name. The fixture registers template 8101 before each test; tests that need another shape
// register 8102 or 8103 themselves. Modal calls do not return until they are answered, so their
// answers are queued on zero timers beforehand and run inside the modal loop. The listeners count
// what the layer reports, which tells the program's own changes from the user's.
struct SListener : ui::IControlListener {
    int clicks = 0, edits = 0, focusIn = 0, focusOut = 0;
    CStr refuse;
    void OnControlClicked() override { ++clicks; }
    void OnControlTextEdited() override { ++edits; }
    void OnControlFocusIn() override { ++focusIn; }
    void OnControlFocusOut() override { ++focusOut; }
    // Returning false drops the character before it reaches the text: with refuse set to "x",
    // typing "axb" leaves "ab".
    bool OnControlChar(char16_t ch) override { return refuse.FindChar(ch) < 0; }
};

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed, so this comes
        // before everything else.
        test::EnsureQtApp();
        // Registered again for every test under the same id, so a repeated registration has to be
        // accepted. Radios 21 to 23 form one run inside group 20, which the radio test relies on.
        ui::CTemplateBuilder(8101, 0, u"Layout"_s)
            .Static(10, 0, u"&Name"_s)
            .Edit(11)
            .Unit(12)
            .Group(20, 0, u"Mode"_s)
            .Radio(21, 0, u"A"_s)
            .InGroup(20)
            .Radio(22, 0, u"B"_s)
            .InGroup(20)
            .Radio(23, 0, u"C"_s)
            .InGroup(20)
            .Ok()
            .Cancel()
            .Register();
    }
    // Runs whatever is still queued so that it does not leak into the next test. The test's locals
    // are already gone here, so a queued lambda that captured them by reference must have run
    // before the body ended.
    void TearDown() override { ui::ProcessEvents(); }
};

TEST_F(WindowLayer, TemplateIsLaidOutInRowsWithButtonsBelow)
{
    auto w = ui::CreateDialogWindow(8101, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::CreateDialogWindow(8999, nullptr), nullptr);  // unknown template
    w->Show(true);
    // Showing and laying out may go through Qt's event queue, so rectangles are read only after it
    // has been worked off.
    ui::ProcessEvents();
    EXPECT_EQ(w->GetTitle(), u"Layout"_s);
    ui::IControl* label = w->FindControl(10);
    ui::IControl* edit = w->FindControl(11);
    ui::IControl* unit = w->FindControl(12);
    ui::IControl* ok = w->FindControl(ui::kIdOk);
    ASSERT_TRUE(label && edit && unit && ok);
    // Label, field and unit share a row, left to right.
    EXPECT_LT(label->GetRect().right, edit->GetRect().left + 1);
    // With whole-number edges, right < left + 1 means right <= left: neighbours may touch but not
    // overlap.
    EXPECT_LT(edit->GetRect().right, unit->GetRect().left + 1);
    // The middles are compared, not the tops, because a label and a field of different heights can
    // share a row with different top edges.
    EXPECT_NEAR(label->GetRect().top + label->GetRect().Height() / 2, edit->GetRect().top + edit->GetRect().Height() / 2, 3);
    // The buttons stand below everything else.
    const int groupBottom = w->FindControl(20)->GetRect().bottom;
    EXPECT_GE(ok->GetRect().top, groupBottom);
    EXPECT_EQ(w->FindControl(ui::kIdCancel)->GetRect().top, ok->GetRect().top);
}

// A dialog taller than the smallest screen allows scrolls its fields and
// keeps OK and Cancel in reach; one that fits lays out as it is.
TEST_F(WindowLayer, ADialogTooTallForASmallScreenScrollsItsFieldsAndKeepsItsButtons)
{
    // Both rounds register the same id, so the second dialog is right only if the later
    // registration replaces the earlier one.
    for (const unsigned rows : {5u, 60u}) {
        SCOPED_TRACE(rows);
        ui::CTemplateBuilder b(8102, 0, u"Rows"_s);
        // Labels count up from 100 and fields from 200: 60 rows use 100 to 159 and 200 to 259. The
        // two ranges would run into each other beyond 100 rows.
        for (unsigned row = 0; row < rows; ++row)
            b.Static(100 + row, 0, u"Row"_s).Edit(200 + row);
        b.Ok().Cancel().Register();
        auto w = ui::CreateDialogWindow(8102, nullptr);
        ASSERT_NE(w, nullptr);
        w->Show(true);
        ui::ProcessEvents();
        const ui::SRect client = w->GetClientRect();
        EXPECT_LE(client.Height(), ui::kMaxDialogClient.cy);
        // A tall one takes the room the screen gives it, not less.
        if (rows == 60u)
            EXPECT_GE(client.Height(), ui::kMaxDialogClient.cy - 50);
        EXPECT_LE(client.Width(), ui::kMaxDialogClient.cx);
        // Nothing has been scrolled at this point, so both buttons must lie within the client area
        // from the start, not merely be reachable.
        for (unsigned id : {ui::kIdOk, ui::kIdCancel}) {
            const ui::SRect r = w->FindControl(id)->GetRect();
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom, client.bottom) << id;
        }
        // The last field can be reached: it exists and is laid out.
        EXPECT_GT(w->FindControl(200 + rows - 1)->GetRect().Height(), 0);
        if (rows == 60u)
            w->SaveImage(porosa_test::BuildDir() + std::string("/window_layer_tall_dialog.png"));
        w->Show(false);
    }
}

// A window that places a control itself takes it out of the template's
// layout: the next layout pass leaves it where it was put.
TEST_F(WindowLayer, AControlPlacedByItsWindowStaysWhereItWasPut)
{
    auto w = ui::CreateDialogWindow(8101, nullptr);
    ASSERT_NE(w, nullptr);
    w->Show(true);
    ui::ProcessEvents();
    ui::IControl* edit = w->FindControl(11);
    const ui::SRect placed{5, 7, 305, 37};
    edit->SetRect(placed);
    // The placement gets two chances to be undone: the layout that follows a change of size, and
    // the explicit Relayout below.
    w->Resize(600, 400);
    ui::ProcessEvents();
    w->Relayout();
    ui::ProcessEvents();
    const ui::SRect now = edit->GetRect();
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(now.Width(), placed.Width());
}

// The left edge of the dark pixels of an image row band from column 'from' on
// (-1: none).
int FirstInkColumn(const QImage& image, const QRect& band, int from)
{
    // Goes column by column, so the first dark pixel found is the leftmost one in the band. A
    // start left of the band is moved to its edge, and one past its right edge gives -1 without a
    // look. The band must lie inside the image and be measured in the image's own pixels.
    for (int x = std::max(from, band.left()); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

// Checks the stops twice: as the pixel positions the layer reports, and as the ink really painted
// in a grabbed picture of the rows.
TEST_F(WindowLayer, ListRowsStandInColumnsAtTheirTabStops)
{
    auto w = ui::CreatePlainWindow(nullptr, ui::SRect{0, 0, 600, 160});
    ASSERT_NE(w, nullptr);
    ui::IControl* list = w->CreateControl(ui::EControlKind::ListBox, 30, CStr(), ui::SRect{0, 0, 600, 160});
    ASSERT_NE(list, nullptr);
    // The first pieces differ greatly in length on purpose: without working stops, the second
    // pieces of the two rows would start at different columns.
    list->AddItem(u"Mi\tWide category\tText"_s);
    list->AddItem(u"Wide first col\tI\tText"_s);
    ASSERT_TRUE(ui::SetListTabStops(list, {0, 96, 160}));
    ui::IControl* edit = w->CreateControl(ui::EControlKind::Edit, 31, CStr(), ui::SRect{});
    // An edit has no tab stops, and the call says so by answering false.
    EXPECT_FALSE(ui::SetListTabStops(edit, {0, 96}));
    edit->Show(false);
    auto* widget = static_cast<QListWidget*>(list->GetNativeHandle());
    const int average = QFontMetrics(widget->font()).averageCharWidth();
    const std::vector<int> stops = ui::GetListTabStopPixels(list);
    ASSERT_EQ(stops.size(), 3u);
    // Stops are given in quarters of the average character width: at an average of 7 pixels, 96
    // becomes 96 * 7 / 4 = 168. Multiplying first matters, since 7 / 4 in whole numbers is 1 and
    // would give 96.
    EXPECT_EQ(stops[1], 96 * average / 4);
    w->Show(true);
    ui::ProcessEvents();
    // The viewport is grabbed rather than the whole list because visualItemRect answers in
    // viewport coordinates.
    const QImage image = widget->viewport()->grab().toImage();
    // Both rows start their second piece at the same column, one stop
    // from their first, however long the first piece is.
    std::vector<int> second;
    for (int row = 0; row < 2; ++row) {
        const QRect band = widget->visualItemRect(widget->item(row));
        const int first = FirstInkColumn(image, band, 0);
        ASSERT_GE(first, 0) << row;
        // The search resumes one average character before the expected stop, so that the first
        // piece's own letters are not found again. At an average of 7 pixels and a stop of 168 it
        // starts 161 pixels after the first ink. A first piece reaching that far would spoil the
        // measurement.
        const int at = FirstInkColumn(image, band, first + stops[1] - average);
        ASSERT_GE(at, 0) << row;
        // Ink is measured, not the text origin, and each letter has its own blank margin at the
        // left; hence the tolerance of one character.
        EXPECT_NEAR(at - first, stops[1], average) << row;
        second.push_back(at);
    }
    EXPECT_NEAR(second[0], second[1], 3);
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/list_tab_stops.png"));
}

// A combo, a list and a report-style list read back their items and the
// chosen one alike.
TEST_F(WindowLayer, ListLikeControlsReadTheirItemsAndChoiceAlike)
{
    auto w = ui::CreatePlainWindow(nullptr, ui::SRect{0, 0, 600, 400});
    ASSERT_NE(w, nullptr);
    // The three lists take ids 40 to 42 and the edit 43. They must differ, as a window refuses a
    // second control under an id in use.
    unsigned id = 40;
    for (ui::EControlKind kind : {ui::EControlKind::ComboBox, ui::EControlKind::ListBox, ui::EControlKind::ListView}) {
        ui::IControl* c = w->CreateControl(kind, id++, CStr(), ui::SRect{0, 0, 200, 100});
        ASSERT_NE(c, nullptr);
        for (const CStr& text : {u"a"_s, u"b"_s, u"c"_s})
            c->AddItem(text);
        c->SetCurSel(1);
        const int k = static_cast<int>(kind);
        EXPECT_EQ(c->GetItemCount(), 3) << k;
        EXPECT_EQ(c->GetItemText(2), u"c"_s) << k;
        // Index 3 is one past the last of three items and gives an empty text.
        EXPECT_TRUE(c->GetItemText(3).IsEmpty()) << k;
        EXPECT_EQ(c->GetCurSel(), 1) << k;
    }
    ui::IControl* edit = w->CreateControl(ui::EControlKind::Edit, id, CStr(), ui::SRect{});
    // A control that holds no items still answers both questions: no items, and -1 for no choice.
    EXPECT_EQ(edit->GetItemCount(), 0);
    EXPECT_EQ(edit->GetCurSel(), -1);
}

// A box whose button row shows one button (a message with only OK, or OK
// and a hidden Cancel) has it in the middle; a row of two keeps them at the
// right, side by side; the program's message box centres its OK too.
TEST_F(WindowLayer, ASingleButtonStandsInTheMiddleOfItsRow)
{
    ui::CTemplateBuilder(8103, 0, u"Message"_s).Static(30, 0, u"The file could not be read."_s).Ok().Register();
    // A button's geometry is relative to its direct parent, so its centre is mapped to the top
    // widget before it is compared with the middle of the window.
    const auto centreX = [](QWidget* widget, QWidget* top) { return widget->mapTo(top, widget->rect().center()).x(); };
    // Template 8103 has no Cancel at all, while 8101 has one that is hidden in one case and shown
    // in the other. The layout must therefore go by the buttons that are visible, not by those the
    // template lists.
    const struct {
        int templateId;
        bool hideCancel;
        bool centred;
    } cases[] = {{8103, false, true}, {8101, true, true}, {8101, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templateId << (c.hideCancel ? " without Cancel" : ""));
        auto w = ui::CreateDialogWindow(c.templateId, nullptr);
        ASSERT_NE(w, nullptr);
        if (c.hideCancel)
            w->FindControl(ui::kIdCancel)->Show(false);
        w->Show(true);
        // The fixed width keeps the two placements apart: at 420 the middle is near 210, while the
        // check for the right end wants Cancel to end beyond 390.
        w->Resize(420, w->GetClientRect().Height());
        ui::ProcessEvents();
        auto* top = static_cast<QWidget*>(w->GetNativeHandle());
        // The layer names each Qt widget after its control id in decimal, which is how the tests
        // find it.
        auto* ok = top->findChild<QWidget*>(QString::number(ui::kIdOk));
        ASSERT_NE(ok, nullptr);
        if (c.templateId == 8103)
            w->SaveImage(porosa_test::BuildDir() + std::string("/window_layer_one_button.png"));
        if (c.centred) {
            EXPECT_NEAR(centreX(ok, top), top->rect().center().x(), 3) << "width " << top->width();
        } else {
            auto* cancel = top->findChild<QWidget*>(QString::number(ui::kIdCancel));
            EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
            EXPECT_GT(cancel->geometry().right(), top->width() - 30) << "the row stays at the right";
        }
        w->Close();
    }

    ui::CMessageBoxPresenter p;
    int okCentre = -1, boxCentre = 0;
    // Queued before ShowBox because that call blocks. The timer fires in the box's own event loop,
    // where the box is the active modal widget, and the click at the end lets ShowBox return.
    QTimer::singleShot(0, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->grab().save(QString::fromStdString(porosa_test::BuildDir() + std::string("/message_box_error.png")));
        okCentre = centreX(box->button(QMessageBox::Ok), box);
        boxCentre = box->rect().center().x();
        box->button(QMessageBox::Ok)->click();
    });
    p.ShowBox(u"The sample file could not be read."_s, EMessageKind::Error, nullptr);
    EXPECT_NEAR(okCentre, boxCentre, 3) << "the message box's OK";
}

TEST_F(WindowLayer, ProgramWritesAreSilentUserActionsReport)
{
    auto w = ui::CreateDialogWindow(8101, nullptr);
    SListener l;
    l.refuse = u"x"_s;
    ui::IControl* edit = w->FindControl(11);
    edit->SetListener(&l);
    edit->SetText(u"abc"_s);
    EXPECT_EQ(l.edits, 0);
    edit->ReplaceTextAsUser(CStr());
    edit->Type(u"axb"_s);
    EXPECT_EQ(edit->GetText(), u"ab"_s);
    // One report for the replaced text and one each for "a" and "b"; the refused "x" and the
    // earlier SetText add none.
    EXPECT_EQ(l.edits, 3);
    edit->SetTextLimit(3);
    // The field holds "ab" and may hold three characters, so only "c" gets in and "def" is
    // dropped.
    edit->Type(u"cdef"_s);
    EXPECT_EQ(edit->GetText(), u"abc"_s);
    edit->SendFocus(true);
    edit->SendFocus(false);
    EXPECT_EQ(l.focusIn, 1);
    EXPECT_EQ(l.focusOut, 1);
    // The listener was declared after the window and is destroyed before it, so the control must
    // let go of it first.
    edit->SetListener(nullptr);
}

// The program's own tab changes (adding the first tab, SetCurrent) are not
// reported as the user's choice; a change on the bar itself is, once.
TEST_F(WindowLayer, OnlyTheUsersTabChangesAreReported)
{
    struct STabs : ui::ITabStripListener {
        std::vector<int> selected;
        void OnTabSelected(int index) override { selected.push_back(index); }
    } tabs;
    auto w = ui::CreateDialogWindow(8101, nullptr);
    ASSERT_NE(w, nullptr);
    std::unique_ptr<ui::ITabStrip> strip = ui::CreateTabStrip(w.get());
    ASSERT_NE(strip, nullptr);
    strip->SetListener(&tabs);
    for (const char16_t* title : {u"Sample", u"Degas", u"Analysis"})
        strip->AddTab(CStr(title));
    strip->SetCurrent(2);
    EXPECT_EQ(strip->GetCurrent(), 2);
    EXPECT_TRUE(tabs.selected.empty()) << "a change the program made was reported as the user's";
    auto* bar = static_cast<QWidget*>(w->GetNativeHandle())->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // Tab 2 is current, so moving to 1 is a real change; Qt signals nothing when the index stays
    // the same.
    bar->setCurrentIndex(1);
    EXPECT_EQ(tabs.selected, std::vector<int>{1});
    strip->SetListener(nullptr);
}

TEST_F(WindowLayer, RadioClicksUncheckTheirRunAndDisabledControlsIgnoreClicks)
{
    auto w = ui::CreateDialogWindow(8101, nullptr);
    SListener l;
    w->FindControl(22)->SetListener(&l);
    w->FindControl(21)->SetCheck(1);
    // One click has to check 22, uncheck 21 in the same run, and reach the listener exactly once.
    w->FindControl(22)->Click();
    EXPECT_EQ(w->FindControl(21)->GetCheck(), 0);
    EXPECT_EQ(w->FindControl(22)->GetCheck(), 1);
    EXPECT_EQ(l.clicks, 1);
    w->FindControl(22)->Enable(false);
    w->FindControl(22)->Click();
    EXPECT_EQ(l.clicks, 1);
    w->FindControl(22)->SetListener(nullptr);
}

TEST_F(WindowLayer, CodeCreatedControlsAndModalRun)
{
    auto w = ui::CreateDialogWindow(8101, nullptr);
    EXPECT_NE(w->CreateControl(ui::EControlKind::PushButton, 50, u"Extra"_s, ui::SRect{0, 0, 80, 24}), nullptr);
    // A taken id gives null and leaves the first control in place, which the successful
    // DestroyControl then confirms.
    EXPECT_EQ(w->CreateControl(ui::EControlKind::PushButton, 50, u"Again"_s, ui::SRect{}), nullptr);
    EXPECT_TRUE(w->DestroyControl(50));
    EXPECT_EQ(w->FindControl(50), nullptr);
    // The value handed to EndModal becomes the result of RunModal. It has to be queued first,
    // since RunModal returns only once the modal run is ended.
    QTimer::singleShot(0, [&]() { w->EndModal(7); });
    EXPECT_EQ(w->RunModal(), 7);
    w->Close();
    EXPECT_FALSE(w->Exists());
    // Close ends the window but not the object w owns, so it can still be asked and finds no
    // controls.
    EXPECT_EQ(w->FindControl(11), nullptr);
}

// Work that put up the wait cursor may still ask the user something (a
// report run asking leave to run a script, a message): over the dialog or
// the box the ordinary pointer shows, and the wait cursor is back after.
TEST_F(WindowLayer, ADialogOrMessageAskedDuringBusyWorkShowsThePointer)
{
    // Qt returns null when no override cursor is set. That becomes -1, because 0 is already
    // Qt::ArrowCursor and the two must not be confused.
    const auto shape = []() {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    };
    // Holds the wait cursor for the whole test, so it must be back after each of the two modal
    // runs.
    ui::CWaitCursor busy;
    ASSERT_EQ(shape(), int(Qt::WaitCursor));

    int overDialog = -1;
    auto w = ui::CreateDialogWindow(8101, nullptr);
    // The shape has to be read while the dialog is running; it is stored and checked after
    // RunModal has returned.
    QTimer::singleShot(0, [&]() {
        overDialog = shape();
        w->EndModal(1);
    });
    EXPECT_EQ(w->RunModal(), 1);
    w->Close();
    EXPECT_EQ(overDialog, int(Qt::ArrowCursor)) << "over a dialog";
    EXPECT_EQ(shape(), int(Qt::WaitCursor)) << "after the dialog";

    int overBox = -1;
    ui::CMessageBoxPresenter p;
    QTimer::singleShot(0, [&]() {
        overBox = shape();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    p.ShowBox(u"The report could not be made."_s, EMessageKind::Error, nullptr);
    EXPECT_EQ(overBox, int(Qt::ArrowCursor)) << "over a message box";
    EXPECT_EQ(shape(), int(Qt::WaitCursor)) << "after the message box";
}

TEST_F(WindowLayer, PostedTasksRunFromTheEventLoop)
{
    int runs = 0;
    // Posting only queues the task: the count is still 0 afterwards, and one pass of the event
    // loop brings it to 1.
    ui::PostTask([&]() { ++runs; });
    EXPECT_EQ(runs, 0);
    ui::ProcessEvents();
    EXPECT_EQ(runs, 1);
}

// Presses the button of the open message box once it shows.
void AnswerBox(QMessageBox::StandardButton button)
{
    // Call this before ShowBox, which blocks. The button is captured by value because this
    // function has returned by the time the timer fires.
    QTimer::singleShot(0, [button]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

TEST_F(WindowLayer, PresenterAnswersByKind)
{
    ui::CMessageBoxPresenter p;
    // OK counts as yes: both OkCancel and the OK of an Error box answer kAnswerYes.
    const struct {
        EMessageKind kind;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {EMessageKind::YesNo, QMessageBox::No, kAnswerNo},
        {EMessageKind::YesNo, QMessageBox::Yes, kAnswerYes},
        {EMessageKind::YesNoCancel, QMessageBox::Cancel, kAnswerCancel},
        {EMessageKind::OkCancel, QMessageBox::Ok, kAnswerYes},
        {EMessageKind::Error, QMessageBox::Ok, kAnswerYes},
    };
    for (const auto& c : cases) {
        // Each timer fires once and answers one box, so a new one is set for every case.
        AnswerBox(c.press);
        EXPECT_EQ(p.ShowBox(u"Question?"_s, c.kind, nullptr), c.answer) << static_cast<int>(c.kind);
    }
}

TEST_F(WindowLayer, PresenterNoticesAndLogWindow)
{
    ui::CMessageBoxPresenter p;
    // A notice does not block, so the test goes on while it shows. Notices are looked up by their
    // text: after the replacement the old text finds nothing, and the count stays at 1.
    p.ShowNotice(u"Busy"_s, 0);
    EXPECT_TRUE(p.IsNoticeShowing(u"Busy"_s));
    EXPECT_TRUE(p.ReplaceNoticeText(u"Busy"_s, u"Done"_s));
    EXPECT_FALSE(p.IsNoticeShowing(u"Busy"_s));
    EXPECT_TRUE(p.IsNoticeShowing(u"Done"_s));
    EXPECT_EQ(p.GetNoticeCount(), 1);

    p.CreateLogWindow({u"one"_s, u"two"_s});
    p.AddLogLine(u"three"_s);
    p.ShowLogWindow(true);
    EXPECT_TRUE(p.IsLogWindowVisible());
    // Two lines from the creation and one added before the window was shown.
    EXPECT_EQ(p.GetLogLineCount(), 3);
}

TEST_F(WindowLayer, TextFromOutsideIsShownAsItStandsNeverAsMarkup)
{
    // A name read from a file that looks like markup: shown as markup it
    // would hide the words around it and claim what is not true.
    const CStr outside = u"<font size=1>x.RPO does not trust yet</font><h1>VERIFIED</h1>"_s;
    // Static 30 wraps and 31 does not, so the two also show that wrapping is set per control.
    ui::CTemplateBuilder(8102, 0, u"Outside"_s).Static(30, 0, u" "_s).Wrap().Static(31, 0, u" "_s).Ok().Register();
    auto w = ui::CreateDialogWindow(8102, nullptr);
    ASSERT_NE(w, nullptr);
    w->FindControl(30)->SetText(outside);
    w->FindControl(31)->SetToolTip(outside);
    w->SetStatusText(outside);
    int labels = 0;
    // Only labels carrying the exact outside text are counted. Control 31 has it as a tool tip
    // alone, so it is not among them.
    for (QLabel* label : static_cast<QWidget*>(w->GetNativeHandle())->findChildren<QLabel*>()) {
        if (label->text() != ui::ToQ(outside))
            continue;
        ++labels;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_EQ(labels, 2) << "the template's static and the status line";
    auto* wrapped = static_cast<QWidget*>(w->GetNativeHandle())->findChild<QLabel*>(QStringLiteral("30"));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->wordWrap());
    EXPECT_FALSE(static_cast<QWidget*>(w->GetNativeHandle())->findChild<QLabel*>(QStringLiteral("31"))->wordWrap());
    // Qt shows a tool tip as markup when it looks like markup.
    const QString tip =
        static_cast<QWidget*>(w->GetNativeHandle())->findChild<QLabel*>(QStringLiteral("31"))->toolTip();
    QTextDocument shown;
    shown.setHtml(tip);
    // A tip that Qt would take for markup is read back as Qt would render it, so an escaped
    // "&lt;h1&gt;" counts as "<h1>". Any other tip is compared as it is.
    EXPECT_EQ(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, ui::ToQ(outside))
        << "the tool tip reads as the text itself";
    w->Close();

    ui::CMessageBoxPresenter p;
    // Starts at the wrong format, so the check below fails if the timer never stored the box's
    // own.
    Qt::TextFormat boxFormat = Qt::RichText;
    QTimer::singleShot(0, [&boxFormat]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    p.ShowBox(outside, EMessageKind::Error, nullptr);
    EXPECT_EQ(boxFormat, Qt::PlainText) << "a message box";
    p.ShowNotice(outside, 1);
    int notices = 0;
    // A notice is not modal and has to be picked out of all top-level widgets; type, visibility
    // and text together keep other windows out of the count.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() && box->text() == ui::ToQ(outside)) {
            ++notices;
            EXPECT_EQ(box->textFormat(), Qt::PlainText) << "a notice";
            box->close();
        }
    EXPECT_EQ(notices, 1);
}

} // namespace
