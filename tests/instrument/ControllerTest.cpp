// Instrument window controllers: titles, commands and the placement that
// reopens a window left open at exit.

#include "InstrumentTestSupport.h"

#include "foundation/CLogger.h"
#include "foundation/zMenu.h"
#include "instrument/CInstrumentControllerBase.h"

#include <gtest/gtest.h>

namespace {

// Plays an instrument window and its placement in one object, so the controller can be driven
// without a real window. The controller gets it from the frame factory and reaches the placement
// through GetPlacedWindow, which returns the object itself. The public fields let a test set the
// placement that is read at closing and look at the one put back at reopening.
class CFakeFrame : public IInstrumentFrame, public IPlacedWindow {
public:
    explicit CFakeFrame(int* destroyed) : m_destroyed(destroyed) {}
    SWindowPlacement placement{};
    bool minimized = false;
    bool visible = false;
    int shows = 0;
    CStr title;
    IPlacedWindow* GetPlacedWindow() override { return this; }
    bool IsMinimized() const override { return minimized; }
    bool IsVisible() const override { return visible; }
    void SetTitle(const CStr& text) override { title = text; }
    void Restore() override { minimized = false; }
    void ShowNormal() override { visible = true; }
    void BringToTop() override {}
    // The frame deletes itself, so a pointer kept in the fixture's frames list must not be
    // followed afterwards. The counter lives in the fixture and survives it.
    void Destroy() override
    {
        ++*m_destroyed;
        delete this;
    }
    bool GetPlacement(SWindowPlacement& p) override
    {
        p = placement;
        return true;
    }
    void SetPlacement(const SWindowPlacement& p) override { placement = p; }
    void Show(std::int32_t) override
    {
        visible = true;
        ++shows;
    }
    void Update() override {}

private:
    int* m_destroyed;
};

class Controllers : public ::testing::Test {
protected:
    std::shared_ptr<CInstConfig5130> config;
    std::vector<CFakeFrame*> frames;
    int destroyed = 0;

    void SetUp() override
    {
        insttest::SetUnit(2, "DEM002");
        // Removes what an earlier run or test stored for this window, so that the first controller
        // sees a first start.
        os::GetSettingsFile().DeleteKey("Unit 2", "StatusWindow");
        config = std::make_shared<CInstConfig5130>(2);
        // The fixture keeps plain pointers to look at and count; each frame is freed by its own
        // Destroy. The lambda holds this, so TearDown has to remove the factory before the fixture
        // goes.
        CInstrumentSimpleController::SetFrameFactory([this](CInstrumentSimpleController&) {
            frames.push_back(new CFakeFrame(&destroyed));
            return frames.back();
        });
    }
    void TearDown() override { CInstrumentSimpleController::SetFrameFactory({}); }
    std::unique_ptr<CInstrumentSimpleController> Make(const SInstrumentWindowDesc& kind)
    {
        return std::make_unique<CInstrumentSimpleController>(config, nullptr, kind,
                                                             CInstrumentSimpleController::SPanes{}, false);
    }
};

TEST_F(Controllers, TitlesTakeTheUnitNumberOrTheUnitTitle)
{
    const SInstrumentWindowDesc numbered{50, 0, "T1", 2569, 0, 0};
    const SInstrumentWindowDesc titled{51, 0, "T2", 2573, 0, 2570};
    auto a = Make(numbered);
    auto b = Make(titled);
    // The window's number 50 gives command 4150, that is 4100 + 50.
    EXPECT_EQ(a->GetCommandId(), 4150u);
    EXPECT_EQ(a->FormatTitle(false), CStr(u"Instrument - unit 2"));
    // The last field names the minimised title. It is 0 for the first window, which falls back to
    // the normal title, and 2570 for the second, which gives "Unit 2".
    EXPECT_EQ(a->FormatTitle(true), CStr(u"Instrument - unit 2")) << "no minimised title: the normal one";
    EXPECT_EQ(b->FormatTitle(false), CStr(u"Diagnostics - ") + config->GetTitle());
    EXPECT_EQ(b->FormatTitle(true), CStr(u"Unit 2"));
}

TEST_F(Controllers, WindowLeftOpenAtExitReopensWhereItWasAndAClosedOneStaysClosed)
{
    const SInstrumentWindowDesc& kind = NInstrumentWindows::kStatusWindow; // open by default
    {
        auto first = Make(kind);
        ASSERT_EQ(frames.size(), 1u) << "opened at its first start";
        // Set on the fake as if the user had moved the window; the controller picks it up when it
        // is destroyed at the end of the block, and the second one finds it in the settings.
        frames[0]->placement.left = 40;
        frames[0]->placement.right = 400;
        frames[0]->placement.showCmd = kShowNormal;
    } // the program ends with the window open
    EXPECT_EQ(destroyed, 1);
    {
        auto second = Make(kind);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1]->placement.left, 40);
        EXPECT_EQ(frames[1]->placement.right, 400);
        EXPECT_EQ(frames[1]->title, CStr(u"Status - unit 2"));
        // The user closes it.
        IInstrumentFrame* frame = second->GetFrame();
        second->OnFrameClosedByUser();
        frame->Destroy();
    }
    auto third = Make(kind);
    EXPECT_EQ(frames.size(), 2u) << "closed by the user: not opened again";
    EXPECT_FALSE(third->IsOpenAtStart());

    // Its command opens it; on a grayed item it is refused instead.
    GetProgramMenu().EnableItem(third->GetCommandId(), true);
    GetProgramMenu().FireCommand(third->GetCommandId());
    EXPECT_EQ(frames.size(), 3u);
    third->Release();
    GetProgramMenu().EnableItem(third->GetCommandId(), false);
    // Clears the logger's queue, so that the single message expected below can come only from the
    // refused command.
    CLogger::Instance().Shutdown();
    GetProgramMenu().FireCommand(third->GetCommandId());
    EXPECT_EQ(frames.size(), 3u);
    // The user who reached it by its accelerator is told why nothing opens.
    const auto queued = CLogger::Instance().GetQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, CStr(1994));
    EXPECT_EQ(queued[0].kind, EMessageKind::Error);
    CLogger::Instance().Shutdown();
    // The menu is shared by the whole program, so the item is enabled again for later tests.
    GetProgramMenu().EnableItem(third->GetCommandId(), true);
}

} // namespace
