// Instrument windows as real child frames of the main window: the panes'
// layout, a window closed by the user versus one destroyed with the
// program, and the placement that reopens it where it was.

#include "support/QtTestApp.h"

#include "forms/CKVDrawView.h"
#include "foundation/zMenu.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A pane that paints its name on its colour.
class CPaneView : public CKVDrawView {
public:
    CPaneView(CKVViewFrame* frame, ui::SColour colour, const char16_t* name)
        : CKVDrawView(frame, ui::SRect{}, colour), m_name(name)
    {
    }
    void Draw(ui::IPainter& painter, int width, int height) override
    {
        painter.SetTextColour(ui::SColour{0, 0, 0});
        painter.DrawText(ui::SRect{4, 2, width - 4, height - 2}, CStr(m_name), 0);
    }

private:
    const char16_t* m_name;
};

CInstrumentSimpleController::ViewFactory Pane(ui::SColour colour, const char16_t* name)
{
    return [colour, name](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = new CPaneView(frame, colour, name);
        return view;
    };
}

ui::SRect WindowRect(CKVFrameInterface* view)
{
    // A child window's client rectangle is its size; its place is where the
    // frame moved it, which the frame reports through its slot order only.
    return view && view->GetWnd() ? view->GetWnd()->GetClientRect() : ui::SRect{};
}

class InstrumentFrames : public ::testing::Test {
protected:
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<ui::IMainWindow> main;
    const SInstrumentWindowDesc kind{60, 0, "FrameTestWindow", 2571, 2014, 0};

    void SetUp() override
    {
        test::EnsureQtApp();
        insttest::SetUnit(2, "DEM002");
        os::GetSettingsFile().DeleteKey("Unit 2", "FrameTestWindow");
        config = std::make_shared<CInstConfig5130>(2);
        main = ui::CreateMainWindow(u"Porosa"_s);
        ASSERT_NE(main, nullptr);
        main->SetGeometry(ui::SRect{0, 0, 1100, 800});
        main->Show(true);
        InstallInstrumentFrames();
    }
    void TearDown() override
    {
        CInstrumentSimpleController::SetFrameFactory({});
        ui::ProcessEvents();
        main.reset();
        ui::ProcessEvents();
    }
    CInstrumentSimpleController::SPanes ThreePanes() const
    {
        CInstrumentSimpleController::SPanes panes;
        panes.main = Pane(ui::SColour{220, 235, 250}, u"main");
        panes.mainHeight = 10;
        panes.mainWidth = 60;
        panes.middle = Pane(ui::SColour{250, 240, 200}, u"middle");
        panes.middleHeight = 2;
        panes.bottom = Pane(ui::SColour{210, 240, 210}, u"bottom");
        panes.bottomHeight = 3;
        return panes;
    }
    std::unique_ptr<CInstrumentSimpleController> Make(CInstrumentSimpleController::SPanes panes)
    {
        return std::make_unique<CInstrumentSimpleController>(config, nullptr, kind, std::move(panes), false);
    }
    static CInstrumentSimpleFrame* FrameOf(const CInstrumentSimpleController& controller)
    {
        return dynamic_cast<CInstrumentSimpleFrame*>(controller.GetFrame());
    }
};

TEST_F(InstrumentFrames, PanesKeepTheirLinesAndTheMainViewTakesTheRest)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int line = m.height + m.externalLeading;
    auto controller = Make(ThreePanes());
    controller->ShowWindow();
    CInstrumentSimpleFrame* frame = FrameOf(*controller);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetWindow(), nullptr);
    EXPECT_EQ(frame->GetController(), controller.get());
    // The client size shows every pane at its size; the views sit in slots 1 to 3.
    EXPECT_EQ(frame->GetRequestedHeight(), 15 * line);
    EXPECT_EQ(frame->GetRequestedWidth(), 60 * m.aveCharWidth);
    EXPECT_EQ(frame->GetViewInSlot(1), frame->GetMainView());
    EXPECT_EQ(frame->GetViewInSlot(2), frame->GetMiddleView());
    EXPECT_EQ(frame->GetViewInSlot(3), frame->GetBottomView());
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(frame->GetWindow()->GetTitle(), controller->FormatTitle(false));

    struct SCase {
        int askedHeight;
        int bottomPixels;  // -1: keep the pane's own height
        int clientHeight;
        int main, middle, bottom;
    };
    const SCase cases[] = {
        {15 * line, -1, 15 * line, 10 * line, 2 * line, 3 * line},
        {20 * line, -1, 20 * line, 15 * line, 2 * line, 3 * line},
        {20 * line, 5 * line, 20 * line, 13 * line, 2 * line, 5 * line},
        // Asked smaller than its least size (the main view's least lines,
        // the middle and bottom views whole), the window keeps that size:
        // Tile and a drag gave the panes too little room to show.
        {10 * line, 3 * line, 15 * line, 10 * line, 2 * line, 3 * line},
        {4 * line, 3 * line, 15 * line, 10 * line, 2 * line, 3 * line},
    };
    EXPECT_EQ(frame->GetLeastClientSize().cy, 15 * line);
    for (const SCase& c : cases) {
        if (c.bottomPixels >= 0)
            frame->SetBottomPaneHeight(c.bottomPixels);
        frame->GetWindow()->Resize(600, c.askedHeight);
        frame->RecalcLayout();
        ASSERT_EQ(frame->GetWindow()->GetClientRect().Height(), c.clientHeight);
        EXPECT_EQ(WindowRect(frame->GetMainView()).Height(), c.main) << c.clientHeight;
        EXPECT_EQ(WindowRect(frame->GetMiddleView()).Height(), c.middle) << c.clientHeight;
        EXPECT_EQ(WindowRect(frame->GetBottomView()).Height(), c.bottom) << c.clientHeight;
        EXPECT_EQ(WindowRect(frame->GetMainView()).Width(), 600) << c.clientHeight;
    }
    frame->SetBottomPaneHeight(3 * line);
    frame->GetWindow()->Resize(60 * m.aveCharWidth, 15 * line);
    frame->RecalcLayout();
    EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/instrument_simple_frame.png"));
    EXPECT_TRUE(main->SaveImage(std::string(POROSA_BUILD_DIR) + "/instrument_frame_in_main_window.png"));
}

TEST_F(InstrumentFrames, EmptyFactoriesLeaveEmptyPanesWithoutHeight)
{
    CInstrumentSimpleController::SPanes panes;
    panes.main = Pane(ui::SColour{220, 235, 250}, u"main");
    panes.mainHeight = 4;
    panes.middleHeight = 7;  // no factory: no pane
    panes.bottom = [](CInstrumentSystemBase*, CKVViewFrame*) -> CKVFrameInterface* { return nullptr; };
    panes.bottomHeight = 2;  // a factory that makes nothing keeps its band empty
    auto controller = Make(std::move(panes));
    controller->ShowWindow();
    CInstrumentSimpleFrame* frame = FrameOf(*controller);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetMiddleView(), nullptr);
    EXPECT_EQ(frame->GetBottomView(), nullptr);
    EXPECT_EQ(frame->GetMiddleHeight(), 0);
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    EXPECT_EQ(frame->GetRequestedHeight(), 6 * (m.height + m.externalLeading));
}

TEST_F(InstrumentFrames, ClosedByTheUserStaysClosedDestroyedWithTheProgramReopensWhereItWas)
{
    const ui::SRect placed{120, 40, 520, 340};
    {
        auto controller = Make(ThreePanes());
        controller->ShowWindow();
        CInstrumentSimpleFrame* frame = FrameOf(*controller);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(controller->IsOpenAtStart());
        frame->SetPlacement(SWindowPlacement{44, 0, kShowNormal, 0, 0, 0, 0, placed.left, placed.top, placed.right,
                                             placed.bottom});
        // The controller goes with its system while the window is open.
    }
    ui::ProcessEvents();
    {
        auto controller = Make(ThreePanes());
        EXPECT_TRUE(controller->IsOpenAtStart());
        CInstrumentSimpleFrame* frame = FrameOf(*controller);
        ASSERT_NE(frame, nullptr) << "a window open at exit opens again at start";
        SWindowPlacement p;
        ASSERT_TRUE(frame->GetPlacement(p));
        EXPECT_EQ((ui::SRect{p.left, p.top, p.right, p.bottom}), placed);
        EXPECT_TRUE(frame->IsVisible());

        // The user closes it: the controller lets go at once, the frame goes
        // from the event loop, and the window stays closed at the next start.
        EXPECT_TRUE(frame->Close());
        EXPECT_EQ(controller->GetFrame(), nullptr);
        EXPECT_FALSE(controller->IsOpenAtStart());
        ui::ProcessEvents();
        // Its command opens it again.
        controller->ShowWindow();
        ASSERT_NE(FrameOf(*controller), nullptr);
        EXPECT_TRUE(FrameOf(*controller)->Close());
        ui::ProcessEvents();
    }
    auto controller = Make(ThreePanes());
    EXPECT_FALSE(controller->IsOpenAtStart());
    EXPECT_EQ(controller->GetFrame(), nullptr);
}

TEST_F(InstrumentFrames, AWindowDestroyedWithTheMainWindowTellsItsControllerAndKeepsOpening)
{
    auto controller = Make(ThreePanes());
    controller->ShowWindow();
    ASSERT_NE(FrameOf(*controller), nullptr);
    // The main window goes first (its children with it).
    main->Destroy();
    main.reset();
    ui::ProcessEvents();
    EXPECT_EQ(controller->GetFrame(), nullptr);
    EXPECT_TRUE(controller->IsOpenAtStart());
}

TEST_F(InstrumentFrames, ReleasedByItsControllerAFrameWithoutViewsGoesAtOnceAndKeepsOpening)
{
    auto controller = Make({});
    controller->ShowWindow();
    CInstrumentSimpleFrame* frame = FrameOf(*controller);
    ASSERT_NE(frame, nullptr);
    // Without views the frame asks for no size of its own.
    EXPECT_EQ(frame->GetRequestedHeight(), 0);
    EXPECT_EQ(frame->GetRequestedWidth(), 0);
    controller->Release();
    EXPECT_EQ(controller->GetFrame(), nullptr);
    EXPECT_TRUE(controller->IsOpenAtStart());
    ui::ProcessEvents();
}

TEST_F(InstrumentFrames, MinimisedAndMaximisedWindowsReopenInTheirStateAndRestoreOnTheirCommand)
{
    // A kind with a title of its own while minimised ("Unit %d").
    const SInstrumentWindowDesc stateKind{61, 0, "FrameStateWindow", 2571, 2014, 2570};
    os::GetSettingsFile().DeleteKey("Unit 2", "FrameStateWindow");
    auto make = [&]() {
        return std::make_unique<CInstrumentSimpleController>(config, nullptr, stateKind, ThreePanes(), false);
    };
    auto showCmdOf = [](CInstrumentSimpleFrame* frame) {
        SWindowPlacement p;
        return frame && frame->GetPlacement(p) ? p.showCmd : -1;
    };
    {
        auto controller = make();
        controller->ShowWindow();
        CInstrumentSimpleFrame* frame = FrameOf(*controller);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(showCmdOf(frame), kShowNormal);
        frame->Show(kShowMaximized);
        EXPECT_TRUE(frame->IsMaximized());
        EXPECT_EQ(showCmdOf(frame), kShowMaximized);
        frame->Show(kShowMinimized);
        EXPECT_TRUE(frame->IsMinimized());
        EXPECT_EQ(showCmdOf(frame), kShowMinimized);
        EXPECT_EQ(frame->GetWindow()->GetTitle(), controller->FormatTitle(true));
        EXPECT_NE(controller->FormatTitle(true), controller->FormatTitle(false));
    }
    ui::ProcessEvents();
    {
        // Open at exit while minimised: it opens minimised, and its command
        // restores it with its normal title.
        auto controller = make();
        CInstrumentSimpleFrame* frame = FrameOf(*controller);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsMinimized());
        EXPECT_EQ(frame->GetWindow()->GetTitle(), controller->FormatTitle(true));
        controller->ShowWindow();
        EXPECT_FALSE(frame->IsMinimized());
        EXPECT_FALSE(frame->IsMaximized());
        EXPECT_EQ(frame->GetWindow()->GetTitle(), controller->FormatTitle(false));
        frame->Show(kShowMaximized);
    }
    ui::ProcessEvents();
    {
        auto controller = make();
        CInstrumentSimpleFrame* frame = FrameOf(*controller);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsMaximized()) << "a maximised window opens maximised";
        frame->Show(kShowNormal);
        EXPECT_FALSE(frame->IsMaximized());
        EXPECT_EQ(showCmdOf(frame), kShowNormal);
    }
    ui::ProcessEvents();
}

} // namespace
