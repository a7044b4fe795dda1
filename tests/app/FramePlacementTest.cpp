// Where the windows stand: the main window opens at its saved placement
// ("MainWinPos") moved into the screen, or, the first time, over the
// screen's whole available area; a sample's frame fits into the main
// window's area so that its Save, Close and Report buttons are in sight; a
// child frame stands beside its parent and moves with it.
#include "SampleInMainWindow.h"

#include "app/CMainWindowPlacement.h"
#include "forms/CKVButtonField.h"
#include "platform/os/CIniFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <string>

namespace {

std::string Png(const char* name)
{
    return std::string(POROSA_BUILD_DIR) + "/" + name;
}

CFileSpec SettingsSpec()
{
    return CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path()));
}

void WriteMainWinPos(const char* value)
{
    std::string text = "[private]\n";
    if (value)
        text += std::string("MainWinPos=") + value + "\n";
    ASSERT_TRUE(test::WriteFileBytes(os::GetSettingsFile().Path(), text));
    os::GetSettingsFile().Reload();
}

TEST(FitRectIntoArea, ShrinksToTheAreaAndMovesIntoIt)
{
    const ui::SRect area{0, 30, 1600, 1000};
    const struct {
        ui::SRect in, out;
    } cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},       // inside: unchanged
        {{1500, 900, 1900, 1200}, {1200, 700, 1600, 1000}}, // off the right and bottom edges
        {{-50, 0, 350, 300}, {0, 30, 400, 330}},            // off the left and top edges
        {{0, 0, 2000, 1400}, {0, 30, 1600, 1000}},          // larger than the area
        {{3000, 3000, 3100, 3100}, {1500, 900, 1600, 1000}}, // on a screen that is gone
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRectIntoArea(c.in, area), c.out) << c.in.left << "," << c.in.top;
    EXPECT_EQ(FitRectIntoArea(cases[1].in, ui::SRect{}), cases[1].in) << "no screen: unchanged";
}

class MainWindowPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        m_settings = os::GetSettingsFile().Path();
        window = ui::CreateMainWindow(u"Porosa"_s);
        ASSERT_NE(window, nullptr);
        area = ui::GetAvailableScreenArea();
        ASSERT_FALSE(area.IsEmpty()) << "the offscreen platform has a screen";
    }
    void TearDown() override
    {
        placement.Release();
        window.reset();
        ui::ProcessEvents();
        os::RemoveFile(m_settings);
        os::GetSettingsFile().Reload();
    }
    std::string Stored() { return os::GetSettingsFile().GetString("private", "MainWinPos"); }

    std::unique_ptr<ui::IMainWindow> window;
    CMainWindowPlacement placement;
    ui::SRect area;

private:
    std::string m_settings;
};

TEST_F(MainWindowPlacement, TheFirstStartFillsTheAvailableAreaAndTheCloseKeepsIt)
{
    WriteMainWinPos(nullptr);
    placement.RestoreAndShow(*window, SettingsSpec());
    ui::ProcessEvents();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsMaximized());
    const ui::SRect g = window->GetGeometry();
    EXPECT_GE(g.Width(), area.Width() - 16) << "the window takes the screen's width";
    EXPECT_GE(g.Height(), area.Height() - 64) << "and its height";
    EXPECT_TRUE(window->SaveImage(Png("main_window_first_start.png")));
    EXPECT_EQ(Stored(), "") << "nothing is stored before the window closes";
    placement.Detach();
    EXPECT_EQ(Stored().substr(0, 6), "1 0 3 ") << "stored maximised";
}

TEST_F(MainWindowPlacement, ASavedPlacementIsRestoredAndMovedIntoTheScreen)
{
    const struct {
        const char* stored;
        ui::SRect expected;
        bool maximized;
    } cases[] = {
        // The window's own form, a normal window where the user left it.
        {"1 0 1 0 0 0 0 40 50 540 450", {40, 50, 540, 450}, false},
        // Left maximised: maximised again, over its remembered rectangle.
        {"1 0 3 0 0 0 0 40 50 540 450", {40, 50, 540, 450}, true},
        // The older four-number form (left, top, right, bottom).
        {"60 70 460 370", {60, 70, 460, 370}, false},
        // Saved on a larger screen: moved and shrunk into this one.
        {"1 0 1 0 0 0 0 5000 5000 5300 5200",
         {area.right - 300, area.bottom - 200, area.right, area.bottom},
         false},
    };
    for (const auto& c : cases) {
        WriteMainWinPos(c.stored);
        placement.RestoreAndShow(*window, SettingsSpec());
        ui::ProcessEvents();
        EXPECT_EQ(window->IsMaximized(), c.maximized) << c.stored;
        const ui::SRect normal = window->GetNormalGeometry();
        EXPECT_EQ(normal.Width(), c.expected.Width()) << c.stored;
        EXPECT_EQ(normal.Height(), c.expected.Height()) << c.stored;
        EXPECT_GE(normal.left, area.left) << c.stored;
        EXPECT_GE(normal.top, area.top) << c.stored;
        EXPECT_LE(normal.right, area.right + 16) << c.stored;
        placement.Detach();
        std::int16_t extra = 0;
        SWindowPlacement stored;
        EXPECT_EQ(CSavedWindowPlacement::Parse(CStr::FromUtf8(Stored()), extra, stored), 11) << c.stored;
        EXPECT_EQ(stored.right - stored.left, c.expected.Width()) << c.stored;
        EXPECT_EQ(stored.showCmd, c.maximized ? kShowMaximized : kShowNormal) << c.stored;
        window->Show(false);
        window.reset();
        window = ui::CreateMainWindow(u"Porosa"_s);
    }
}

// The button's rectangle in the main window area's viewport.
QRect InViewport(QWidget* button, QMdiArea* mdi)
{
    return QRect(button->mapTo(mdi->viewport(), QPoint(0, 0)), button->size());
}

TEST(DocumentFramePlacement, ASampleFrameFitsIntoASmallMainWindowWithItsButtonsInSight)
{
    test::CSampleInMainWindow env;
    // A main window smaller than the frame the sample's editors ask for.
    env.window->SetGeometry(ui::SRect{0, 0, 760, 420});
    ui::ProcessEvents();
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    ui::ProcessEvents();
    const ui::SSize area = env.window->GetClientAreaSize();
    const ui::SRect outer = frame->GetWindow()->GetFrameRect();
    EXPECT_GE(outer.left, 0);
    EXPECT_GE(outer.top, 0);
    EXPECT_LE(outer.right, area.cx);
    EXPECT_LE(outer.bottom, area.cy);

    auto* top = static_cast<QWidget*>(frame->GetWindow()->GetNativeHandle());
    auto* mdi = top->parentWidget() ? qobject_cast<QMdiArea*>(top->parentWidget()->parentWidget()->parentWidget())
                                    : nullptr;
    ASSERT_NE(mdi, nullptr);
    const QRect viewport = mdi->viewport()->rect();
    for (CKVButtonField* button : {frame->GetSaveButton(), frame->GetCloseButton(), frame->GetReportButton()}) {
        ASSERT_NE(button, nullptr);
        QPushButton* widget = nullptr;
        for (QPushButton* b : top->findChildren<QPushButton*>())
            if (b->objectName() == QString::number(button->GetControlId()))
                widget = b;
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(viewport.contains(InViewport(widget, mdi))) << widget->text().toStdString() << " is in sight";
    }
    // The form is taller than the room left for it: its fields scroll
    // rather than squeeze (a squeezed label shows cut).
    Editor* view = frame->GetCurrentView();
    ASSERT_NE(view, nullptr);
    auto* form = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle());
    auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
    ASSERT_NE(scroll, nullptr) << "the fields scroll";
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height());
    EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width());
    EXPECT_TRUE(env.window->SaveImage(Png("sample_frame_in_small_main_window.png")));
}

TEST(DocumentFramePlacement, AChildFrameStandsBesideItsParentAndFollowsIt)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->GetWindow()->Move(ui::SRect{20, 10, 620, 460});
    const int index = frame->AddChild(nullptr, nullptr);
    ASSERT_GE(index, 0);
    frame->LayoutChild(index);
    CDocFrame* child = frame->GetChild(index);
    ASSERT_NE(child, nullptr);
    ui::ProcessEvents();
    ui::SRect c = child->GetWindow()->GetFrameRect();
    EXPECT_EQ(c.left, 20 + 13);
    EXPECT_EQ(c.top, 10 + 35);

    // The parent moves: the child keeps its offset.
    frame->GetWindow()->Move(ui::SRect{80, 40, 680, 490});
    ui::ProcessEvents();
    c = child->GetWindow()->GetFrameRect();
    EXPECT_EQ(c.left, 80 + 13);
    EXPECT_EQ(c.top, 40 + 35);

    // The user moves the child: its new offset is kept from then on.
    child->GetWindow()->Move(ui::SRect{c.left + 100, c.top + 20, c.right + 100, c.bottom + 20});
    ui::ProcessEvents();
    EXPECT_EQ(child->GetChildOffset().cx, 113);
    EXPECT_EQ(child->GetChildOffset().cy, 55);
    frame->GetWindow()->Move(ui::SRect{10, 10, 610, 460});
    ui::ProcessEvents();
    c = child->GetWindow()->GetFrameRect();
    EXPECT_EQ(c.left, 10 + 113);
    EXPECT_EQ(c.top, 10 + 55);

    // The user takes the parent (it comes to the front) and drags it: it
    // ends just behind its child, which stays in sight.
    auto* mdi = static_cast<QWidget*>(env.window->GetNativeHandle())->findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    auto subOf = [](CDocFrame* f) {
        return qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(f->GetWindow()->GetNativeHandle())->parentWidget());
    };
    env.window->ActivateChild(frame->GetWindow()->GetNativeHandle());
    ui::ProcessEvents();
    frame->GetWindow()->Move(ui::SRect{30, 20, 630, 470});
    ui::ProcessEvents();
    const QList<QMdiSubWindow*> stack = mdi->subWindowList(QMdiArea::StackingOrder);
    EXPECT_GT(stack.indexOf(subOf(child)), stack.indexOf(subOf(frame)));
    EXPECT_TRUE(env.window->SaveImage(Png("child_frame_beside_parent.png")));
}

} // namespace
