// Form views, plain views and their frame; the menu and its option commands.
#include "support/QtTestApp.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVFormView.h"
#include "forms/CKVViewFrame.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "foundation/zMenu.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <sstream>

namespace {

constexpr int kViewsTemplate = 9501;

class CTextView : public CKVFormView {
public:
    CTextView(CKVViewFrame* frame, bool withField) : CKVFormView(frame, kViewsTemplate)
    {
        if (withField) {
            field = new CKVTextEditField(11, &text);
            AddField(field);
        }
    }
    CStr text = u"t"_s;
    CKVTextEditField* field = nullptr;
};

class FormViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ui::CTemplateBuilder(kViewsTemplate).Static(10, 0, u"&Sample"_s).Edit(11).Button(12, 0, u"Sample"_s).Register();
    }
    void TearDown() override
    {
        CKVBaseView::SetSizeLogEnabledForTest(-1);
        ui::ProcessEvents();
    }
};

TEST_F(FormViews, EmptyRectangleTakesTheTemplateSize)
{
    ui::SSize size;
    ASSERT_TRUE(GetDialogTemplateSize(kViewsTemplate, size));
    CTextView v(nullptr, true);
    EXPECT_EQ(v.GetFormRect().Width(), size.cx);
    EXPECT_EQ(v.GetFormRect().Height(), size.cy);
    EXPECT_EQ(v.GetTemplateSize(), size);
}

TEST_F(FormViews, TabFieldsFrameTheListAndMoveTheFocusBetweenViews)
{
    CKVViewFrame frame(u"Doc"_s);
    CTextView first(&frame, true);
    CTextView empty(&frame, false);
    CTextView second(&frame, true);
    frame.SetView(&first);
    frame.SetView(&empty);
    frame.SetView(&second);
    // Only the tab fields: no fields, and the frame skips the view.
    EXPECT_FALSE(empty.HasFields());
    EXPECT_TRUE(first.HasFields());
    ASSERT_EQ(first.GetFields().size(), 3u);
    EXPECT_EQ(first.GetFields().front().field->GetControlId(), kLeadingTabFieldId);
    EXPECT_EQ(first.GetFields().back().field->GetControlId(), kTrailingTabFieldId);

    frame.SetActiveView(&first);
    // Tabbing past the last field of the first view lands on its trailing tab field.
    first.GetWnd()->FindControl(kTrailingTabFieldId)->SendFocus(true);
    EXPECT_EQ(frame.GetActiveView(), &second);
    EXPECT_EQ(second.GetFocusedField(), second.field);
    second.GetWnd()->FindControl(kLeadingTabFieldId)->SendFocus(true);
    EXPECT_EQ(frame.GetActiveView(), &first);
}

// The focus that the frame moves into a view lands on the view's preferred
// field (from the front, its preferred first; from the back, its preferred
// last) while that field is active, else on its first or last field.
TEST_F(FormViews, TheFocusEntersAViewAtItsPreferredFieldWhileThatIsActive)
{
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        CKVViewFrame frame(u"Doc"_s);
        CTextView first(&frame, true);
        CTextView second(&frame, true);
        auto* button = new CKVButtonField(12);
        second.AddField(button);
        second.SetPreferredFirstField(button);
        second.SetPreferredLastField(second.field);
        frame.SetView(&first);
        frame.SetView(&second);
        if (!active)
            button->Disable();
        frame.SetActiveView(&first);
        ASSERT_TRUE(frame.ActivateNextView());
        EXPECT_EQ(second.GetFocusedField(), active ? static_cast<CKVField*>(button) : second.field);
        frame.SetActiveView(&first);
        ASSERT_TRUE(frame.ActivatePreviousView());
        EXPECT_EQ(frame.GetActiveView(), &second);
        EXPECT_EQ(second.GetFocusedField(), second.field) << "from the back: the preferred last";
    }
}

// The keyboard reaches the tab fields: Tab from a view's last field lands on
// its trailing tab field (the next view takes the focus), Shift+Tab from its
// first field on its leading one (the previous view takes it).
TEST_F(FormViews, TabKeysFromTheEdgeFieldsMoveTheFocusBetweenViews)
{
    CKVViewFrame frame(u"Doc"_s);
    CTextView first(&frame, true);
    CTextView second(&frame, true);
    frame.SetView(&first);
    frame.SetView(&second);
    first.InitializeFields();
    second.InitializeFields();
    QWidget* top = ui::NativeWidget(frame.GetWindow())->window();
    top->show();
    QApplication::setActiveWindow(top);
    frame.SetActiveView(&first);
    auto press = [](ui::IControl* at, bool back) {
        QWidget* w = static_cast<QWidget*>(at->GetNativeHandle());
        w->setFocus();
        QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(w, &key);
        ui::ProcessEvents();
    };
    press(first.GetWnd()->FindControl(12), false);
    EXPECT_EQ(frame.GetActiveView(), &second);
    press(second.field->GetWnd(), true);
    EXPECT_EQ(frame.GetActiveView(), &first);
}

TEST_F(FormViews, RightPlacedButtonsStandInTheOrderAdded)
{
    CKVView view(nullptr, ui::SRect{0, 0, 400, 40});
    const char16_t* names[] = {u"A", u"B", u"C"};
    std::vector<CKVButtonField*> b;
    for (unsigned i = 0; i < 3; ++i) {
        b.push_back(new CKVButtonField(&view, ui::SRect{0, 0, 50, 24}, 0, CStr(names[i]), 600 + i));
        view.AddLayoutField(b.back(), lpRight);
    }
    view.LayoutFields();
    const ui::SRect a = b[0]->GetWnd()->GetRect(), bb = b[1]->GetWnd()->GetRect(), c = b[2]->GetWnd()->GetRect();
    EXPECT_EQ(c.right, 390);
    EXPECT_EQ(bb.right, c.left - 10);
    EXPECT_EQ(a.right, bb.left - 10);
    EXPECT_EQ(a.top, (40 - 24) / 2);
}

// A frame shown as an icon leaves its row alone: the buttons keep their
// places while it is minimised, and the row is laid out again when the
// frame is shown again (whatever was shown or hidden meanwhile).
TEST_F(FormViews, AMinimisedFrameKeepsItsRowUntilRestored)
{
    auto main = ui::CreateMainWindow(u"Porosa"_s);
    ASSERT_NE(main, nullptr);
    main->Show(true);
    CKVViewFrame frame(u"Doc"_s, 400, 60);
    frame.GetWindow()->Show(true);
    CKVView view(&frame, ui::SRect{0, 0, 400, 40});
    auto* button = new CKVButtonField(&view, ui::SRect{0, 0, 50, 24}, 0, u"A"_s, 640);
    view.AddLayoutField(button, lpRight);
    view.LayoutFields();
    ASSERT_EQ(button->GetWnd()->GetRect().right, 390);

    const ui::SRect parked{3, 4, 53, 28};
    button->GetWnd()->SetRect(parked);
    main->SetChildState(frame.GetWindow()->GetNativeHandle(), ui::IMainWindow::kChildMinimized);
    ui::ProcessEvents();
    ASSERT_TRUE(frame.IsMinimized());
    view.LayoutFields();
    EXPECT_EQ(button->GetWnd()->GetRect().left, parked.left);
    EXPECT_EQ(button->GetWnd()->GetRect().top, parked.top);

    main->SetChildState(frame.GetWindow()->GetNativeHandle(), ui::IMainWindow::kChildNormal);
    ui::ProcessEvents();
    EXPECT_FALSE(frame.IsMinimized());
    EXPECT_EQ(button->GetWnd()->GetRect().right, 390);
    EXPECT_EQ(button->GetWnd()->GetRect().top, (40 - 24) / 2);
}

// A hidden field keeps its room in the row: the wizard's button bar hides
// and shows its buttons without the others moving. Only a view that asks
// for it gives a hidden field's room away.
TEST_F(FormViews, AHiddenFieldKeepsItsRoomInTheRow)
{
    struct CRow : CKVView {
        explicit CRow(bool skipsHidden) : CKVView(nullptr, ui::SRect{0, 0, 400, 40})
        {
            if (skipsHidden)
                SetLayoutSkipsHidden(true);
        }
    };
    for (const bool skipsHidden : {false, true}) {
        SCOPED_TRACE(skipsHidden);
        CRow view(skipsHidden);
        std::vector<CKVButtonField*> b;
        for (unsigned i = 0; i < 3; ++i) {
            b.push_back(new CKVButtonField(&view, ui::SRect{0, 0, 50, 24}, 0, u"X"_s, 650 + i));
            view.AddLayoutField(b.back(), lpRight);
        }
        b[1]->GetWnd()->Show(false);
        view.LayoutFields();
        const ui::SRect a = b[0]->GetWnd()->GetRect(), hidden = b[1]->GetWnd()->GetRect(),
                        c = b[2]->GetWnd()->GetRect();
        EXPECT_EQ(c.right, 390);
        if (skipsHidden) {
            EXPECT_EQ(a.right, c.left - 10);
        } else {
            // B keeps its place, hidden, and A stands left of it.
            EXPECT_EQ(hidden.right, c.left - 10);
            EXPECT_EQ(a.right, hidden.left - 10);
            EXPECT_EQ(hidden.Width(), 50);
        }
    }
}

// A justified entry spreads the row over the whole width; without one the
// entries keep at most 10 pixels apart. Left-placed entries start 10 pixels
// from the left edge.
TEST_F(FormViews, JustifiedEntriesSpreadTheRowOverTheWidth)
{
    struct Case {
        int placements[3];
        int lefts[3];
    };
    const Case cases[] = {
        {{lpLeft, lpLeft, lpLeft}, {10, 70, 130}},
        {{lpLeft, lpJustified, lpLeft}, {10, 175, 340}}, // gap (400 - 150 - 20) / 2
        {{lpLeft, lpJustified, lpRight}, {10, 175, 340}},
    };
    for (const Case& c : cases) {
        CKVView view(nullptr, ui::SRect{0, 0, 400, 40});
        std::vector<CKVButtonField*> b;
        for (unsigned i = 0; i < 3; ++i) {
            b.push_back(new CKVButtonField(&view, ui::SRect{0, 0, 50, 24}, 0, u"X"_s, 700 + i));
            view.AddLayoutField(b.back(), c.placements[i]);
        }
        view.LayoutFields();
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(b[i]->GetWnd()->GetRect().left, c.lefts[i]) << c.placements[1] << " entry " << i;
    }
}

// A template that cannot be made measures 0 by 0 and says so in a notice;
// a form view built from it is empty rather than failing.
TEST_F(FormViews, AnUnmeasurableTemplateGivesNoSizeAndANotice)
{
    test::CFakeMessagePresenter presenter;
    ui::SSize size{5, 5};
    EXPECT_FALSE(GetDialogTemplateSize(9599, size));
    EXPECT_EQ(size, ui::SSize{});
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0], CStr(1771));
    CKVFormView view(nullptr, 9599);
    EXPECT_EQ(view.GetFormRect().Width(), 0);
}

// Closing the view runs its Close (editors discard their undo states there)
// once, while its fields still hold their controls, and then detaches them.
TEST_F(FormViews, DestroyingTheWindowClosesTheViewBeforeItsFieldsLetGo)
{
    struct CClosingView : CTextView {
        CClosingView() : CTextView(nullptr, true) {}
        void Close() override
        {
            ++closes;
            attachedAtClose = field->GetWnd() != nullptr;
        }
        int closes = 0;
        bool attachedAtClose = false;
    } view;
    view.InitializeFields();
    ASSERT_NE(view.field->GetWnd(), nullptr);
    view.DestroyWindow();
    EXPECT_EQ(view.closes, 1);
    EXPECT_TRUE(view.attachedAtClose);
    EXPECT_EQ(view.field->GetWnd(), nullptr);
    view.DestroyWindow();
    EXPECT_EQ(view.closes, 1);
}

TEST_F(FormViews, MnemonicFindsOnlyTheMarkedCaption)
{
    CTextView v(nullptr, true);
    v.InitializeFields();
    EXPECT_TRUE(v.HandleMnemonic(u's'));   // "&Sample" carries it
    EXPECT_FALSE(v.HandleMnemonic(u'a'));  // "Sample" without ampersand does not
}

TEST_F(FormViews, SizeLogRecordsControlsTooNarrowForTheirText)
{
    CKVView view(nullptr, ui::SRect{0, 0, 400, 40}, 4711);
    auto* narrow = new CKVButtonField(&view, ui::SRect{0, 0, 20, 24}, 0, u"A long caption"_s, 601);
    view.AddField(narrow);
    narrow->Attach(&view);
    const std::string path = os::GetDataRoot() + "/FieldSizes.txt";
    CKVBaseView::SetSizeLogEnabledForTest(0);
    view.CheckAllControlSizes();
    std::ifstream none(path);
    EXPECT_FALSE(none.good());
    CKVBaseView::SetSizeLogEnabledForTest(1);
    view.CheckAllControlSizes();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string need = std::to_string(narrow->GetWnd()->MeasureText(u"A long caption"_s) + 18);
    EXPECT_NE(all.str().find("Dialog 4711: Control 601: need " + need + "  avail 20 "), std::string::npos) << all.str();
}

// An icon button's face is the program's picture of that number and its
// caption, without the "&", its tool tip; a number with no picture keeps
// the caption on the face; a plain button has no tip.
TEST_F(FormViews, AnIconButtonShowsItsIconWithItsCaptionAsTheTip)
{
    const struct {
        int icon;
        int picture;
        const char16_t* face;
        const char16_t* tip;
    } cases[] = {{207, 207, u"", u"Abort"}, {2051, 0, u"&Abort", u"Abort"}, {0, 0, u"&Abort", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        CKVView view(nullptr, ui::SRect{0, 0, 400, 60}, 4712);
        auto* button = CKVButtonField::CreateButton(&view, ui::SRect{0, 0, 60, 40}, u"&Abort"_s, 602, c.icon);
        ASSERT_NE(button->GetWnd(), nullptr);
        EXPECT_EQ(button->GetWnd()->GetPicture(), c.picture);
        auto* native = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(button->GetWnd()->GetNativeHandle()));
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->text(), QString::fromStdU16String(c.face));
        EXPECT_EQ(native->icon().isNull(), c.picture == 0);
        EXPECT_EQ(button->GetWnd()->GetText(), u"&Abort"_s) << "the caption stays the button's text";
        EXPECT_EQ(button->GetWnd()->GetToolTip(), CStr(c.tip));
    }
    // The button put in place of a template's item shows the icon too.
    CTextView v(nullptr, false);
    auto* replaced = new CKVButtonField(&v, 12, 207, 0);
    v.AddField(replaced);
    replaced->Attach(&v);
    ASSERT_NE(replaced->GetWnd(), nullptr);
    EXPECT_EQ(replaced->GetWnd()->GetPicture(), 207);
    EXPECT_EQ(replaced->GetWnd()->GetToolTip(), u"Sample"_s);
}

TEST_F(FormViews, OptionCommandsRunThroughTheMenu)
{
    zMenu menu;
    CMenuFileSubsystemUi binding(menu);
    CFileSubsystem::SetUi(&binding);
    {
        CFileSubsystem files(u"5130"_s);
        files.RegisterCommands();
        menu.FireMenuOpening();
        EXPECT_FALSE(menu.IsChecked(1102));
        menu.FireCommand(1102);  // toggles "always open the edit view"
        EXPECT_TRUE(files.IsAlwaysOpenEditView());
        menu.FireMenuOpening();
        EXPECT_TRUE(menu.IsChecked(1102));
        menu.SuppressCommands(true);
        menu.FireCommand(1102);
        EXPECT_TRUE(files.IsAlwaysOpenEditView());
    }
    CFileSubsystem::SetUi(nullptr);
}

} // namespace
