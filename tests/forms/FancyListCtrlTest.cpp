// The coloured list: per-item colours, successive class names, and
// Ctrl+Up/Ctrl+Down posting move requests to the owner (none past the ends).

#include "FormTestView.h"
#include "forms/CKVFancyListCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Sends key presses straight to the Qt list behind the control and checks the selection, the
// colours and the move requests that result. CSteps replaces the move handler with one that
// records the key and the entry's index and leaves the list unchanged. A request reaches that
// handler only once the event queue runs, so the tests call ProcessEvents before they look for
// moves. Entries are inserted before the form opens and must appear in the control afterwards.
struct CSteps : CKVFancyListCtrl {
    using CKVFancyListCtrl::CKVFancyListCtrl;
    int OnMoveEntry(int key, int index) override
    {
        moves.emplace_back(key, index);
        return 1;
    }
    std::vector<std::pair<int, int>> moves;
};

TEST(FancyListCtrl, ColoursNamesAndMoveRequests)
{
    test::CFormTestView view;
    auto* steps = new CSteps(&view, 501);
    view.AddSubEditor(steps);
    auto* other = new CSteps(&view, 502);
    view.AddSubEditor(other);
    const CStr name1 = steps->GetClassName(), name2 = other->GetClassName();
    // The name is a 16-character prefix followed by a number. The two lists are made one after the
    // other, so their numbers must differ by exactly one.
    EXPECT_EQ(name1.Left(16), u"CKVFancyListCtrl"_s);
    EXPECT_EQ(std::stoi(name2.Mid(16).ToUtf8()), std::stoi(name1.Mid(16).ToUtf8()) + 1);

    // Index -1 appends. The colour holds red in its low byte, so 0x0000FF must come out as
    // QColor(255, 0, 0).
    steps->InsertItem(-1, u"evacuate"_s, 1, false, 0x0000FF);
    steps->InsertItem(-1, u"dose"_s, 2, false, 0x00FF00);
    // The true flag selects this entry, which is why the selection is 2 once the form is open.
    steps->InsertItem(-1, u"wait"_s, 3, true, 0);
    ui::CTemplateBuilder b(9501, 0, u"Steps"_s);
    b.Add(ui::EControlKind::ListBox, 501).Add(ui::EControlKind::ListBox, 502).Ok();
    ASSERT_TRUE(view.Open(b.Get()));
    view.InitializeFields();

    auto* list = static_cast<QListWidget*>(view.GetWnd()->FindControl(501)->GetNativeHandle());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("evacuate"));
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(list->item(1)->foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(steps->GetListField()->GetSelection(), 2);

    // Delivers the key at once but leaves the queue alone, so a posted request stays pending until
    // ProcessEvents.
    auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(list, &e);
    };
    list->setCurrentRow(2);
    press(Qt::Key_Down, Qt::ControlModifier);  // the last item: nothing
    list->setCurrentRow(0);
    press(Qt::Key_Up, Qt::ControlModifier);    // the first item: nothing
    list->setCurrentRow(2);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(steps->moves.empty()) << "the request is posted, not sent";
    ui::ProcessEvents();
    // One move in total also proves that the two presses at the ends posted nothing, since their
    // requests would have arrived in the same run of the queue.
    ASSERT_EQ(steps->moves.size(), 1u);
    EXPECT_EQ(steps->moves[0], std::make_pair(kKeyUp, 2));

    // Without Ctrl the same key moves the selection, here from 2 to 1, instead of asking for a
    // move.
    steps->GetListField()->SetSelection(2, true);
    press(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(steps->GetListField()->GetSelection(), 1);

    steps->DeleteItem(0);
    // The colour goes with its entry: "dose" moves up from index 1 to 0 and stays green.
    EXPECT_EQ(steps->GetListField()->GetItemColour(0), 0x00FF00u);
}

// A list without a current row (none chosen yet, or just refilled): Ctrl
// with an arrow asks for no move, Up does nothing and Down takes the first entry.
TEST(FancyListCtrl, ArrowsWithoutACurrentRowMoveNothing)
{
    test::CFormTestView view;
    auto* steps = new CSteps(&view, 501);
    view.AddSubEditor(steps);
    for (const char16_t* text : {u"evacuate", u"dose", u"wait"})
        steps->InsertItem(-1, CStr(text), 0, false, 0);
    ui::CTemplateBuilder b(9502, 0, u"Steps"_s);
    b.Add(ui::EControlKind::ListBox, 501).Ok();
    ASSERT_TRUE(view.Open(b.Get()));
    view.InitializeFields();
    auto* list = static_cast<QListWidget*>(view.GetWnd()->FindControl(501)->GetNativeHandle());
    CKVFancyListField* field = steps->GetListField();
    auto press = [&](int key, Qt::KeyboardModifiers mods) {
        // The current row is cleared before each press, because an earlier key may have set it.
        // The queue is run afterwards, so an unwanted request would already be recorded when the
        // test checks.
        list->setCurrentRow(-1);
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(list, &e);
        ui::ProcessEvents();
    };

    // Clears the field's own selection as well; the helper resets just the Qt list's current row.
    field->SetSelection(-1, true);
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(steps->moves.empty()) << "nothing chosen: nothing to move";
    press(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(field->GetSelection(), -1);
    press(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(field->GetSelection(), 0) << "Down takes the first entry";

    // From there the caret leads again: Ctrl+Down moves the first entry.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    // Sent without the helper, which would clear the current row that Down has just set. Entry 0
    // of three has a neighbour below, so the request goes out with index 0.
    QApplication::sendEvent(list, &e);
    ui::ProcessEvents();
    ASSERT_EQ(steps->moves.size(), 1u);
    EXPECT_EQ(steps->moves[0], std::make_pair(kKeyDown, 0));
    // A key without Ctrl last: the application's modifier state is the last
    // key's, and later tests click without Ctrl.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list, &plain);
}

// The list's own navigation keys move nothing: the current entry and the
// choice change only through Up and Down, which the field handles.
TEST(FancyListCtrl, TheListsOtherNavigationKeysDoNothing)
{
    test::CFormTestView view;
    auto* steps = new CSteps(&view, 501);
    view.AddSubEditor(steps);
    // Entry 2 of five starts selected, so there is room for a wrong step in either direction.
    for (int i = 0; i < 5; ++i)
        steps->InsertItem(-1, CStr::FromUtf8("step " + std::to_string(i)), i, i == 2, 0);
    ui::CTemplateBuilder b(9502, 0, u"Steps"_s);
    b.Add(ui::EControlKind::ListBox, 501).Ok();
    ASSERT_TRUE(view.Open(b.Get()));
    view.InitializeFields();
    auto* list = static_cast<QListWidget*>(view.GetWnd()->FindControl(501)->GetNativeHandle());
    CKVFancyListField* field = steps->GetListField();
    ASSERT_EQ(field->GetSelection(), 2);
    int changes = 0;
    // Counts selection changes, so a key that moved away and back again would be noticed too.
    field->AddCallback(evSelChanged, &changes, [&changes](zEvent*) { return ++changes; });
    const struct {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_Home, "Home"},          {Qt::Key_End, "End"},   {Qt::Key_PageUp, "Page Up"},
                {Qt::Key_PageDown, "Page Down"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
                {Qt::Key_Space, "Space"}};
    for (const auto& k : keys) {
        // Space carries its character as a real key press would, since Qt item views also react to
        // a key's text.
        QKeyEvent e(QEvent::KeyPress, k.key, Qt::NoModifier, k.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(list, &e);
        EXPECT_EQ(list->currentRow(), 2) << k.name;
        EXPECT_EQ(field->GetSelection(), 2) << k.name;
        EXPECT_EQ(changes, 0) << k.name;
    }
    // Down moves from 2 to 3 and raises the count to 1, which shows that the callback was
    // connected and the zeros above mean something.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(field->GetSelection(), 3);
    EXPECT_EQ(changes, 1) << "Down chooses the next entry";
}

} // namespace
