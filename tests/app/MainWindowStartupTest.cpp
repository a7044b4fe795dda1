// Start-up with the real main frame: the window, the program menu, the
// message presenter and the document host are in place while the program
// runs, the instrument start reaches the frame from the loop, and the close
// sequence ends it.
#include "app/CBaseApp.h"
#include "app/CDefaults.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrame.h"
#include "app/CMainFrameDocumentHost.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "link/CCommDataLink.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/NumberedMessage.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Runs the program's real start-up and shutdown inside one test. The subclass supplies the hooks
// the base application calls: a real main frame, the wiring of hosts and menu, and a posted
// message in place of an instrument start. The test passes its checks in as the main job, so they
// execute inside Main while the frame exists, and what must be gone is checked after Main returns.
class CWindowedApp : public CBaseApp {
public:
    std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager*, const CFileSpec&, std::int32_t) override
    {
        return nullptr;
    }
    void ApplyStartupSettings() override {}
    std::unique_ptr<IMainFrame> CreateMainFrame() override { return std::make_unique<CMainFrame>(); }
    std::unique_ptr<CFileSubsystem> CreateFileSubsystem() override
    {
        return std::make_unique<CFileSubsystem>(u"5135");
    }
    // The test's wiring: documents reach their frames through the main
    // frame's document host; the file commands through their menu.
    void WireProgram(IMainFrame& frame, CMenuFileSubsystemUi& fileUi) override
    {
        // The unchecked cast holds only because CreateMainFrame returns a CMainFrame; another kind
        // of frame there would need this changed too.
        static_cast<CMainFrameBase&>(frame).InstallFrameHosts();
        CFileSubsystem::SetUi(&fileUi);
        InstallMainFrameDocumentHost();
    }
    void ConfigureMainFrame(IMainFrame& frame) override
    {
        static_cast<CMainFrameBase&>(frame).RegisterDocumentType(300, 300, u"*.SMP", true, true);
    }
    // Posted, not called directly, so the frame handles it only when the loop next runs its
    // pending messages.
    void ScheduleInstrumentStartup() override { os::PostNumberedMessage(1334); }
    bool MakesDefaultDocuments() const override { return false; }
};

TEST(MainWindowStartup, TheWindowRunsWithItsMenuPresenterAndHostUntilClosed)
{
    test::EnsureQtApp();
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    const std::string settings = os::GetSettingsFile().Path();
    test::WriteFileBytes(settings, "[private]\nShowSplash=0\n");
    // The file was written behind the settings object's back, so it must be read again before
    // start-up looks at ShowSplash.
    os::GetSettingsFile().Reload();
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    os::SetEventLoop(&loop);
    // Deliberately different from the 10000 expected later, so that check cannot pass unless the
    // start message was handled.
    CCommDataLink::SetRetransmitTimeout(2000);
    CWindowedApp app;
    bool checked = false;
    app.SetMainJob([&](os::IEventLoop&) {
        // Delivers the posted message 1334; without this the timeout would still be 2000 below.
        loop.RunPending();
        CMainFrameBase* frame = GetMainFrameBase();
        EXPECT_NE(frame, nullptr);
        ui::IMainWindow* window = ui::GetMainWindow();
        EXPECT_NE(window, nullptr);
        // ASSERT macros return void and cannot be used in a job that returns int, so a missing
        // object ends it with 1, which also fails the check on Main's result.
        if (!frame || !window)
            return 1;
        EXPECT_TRUE(window->IsVisible());
        EXPECT_EQ(window->GetTitle(), app.GetApplicationName());
        EXPECT_EQ(frame->GetMenuBar().children.size(), 4u);
        EXPECT_NE(dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()), nullptr);
        EXPECT_TRUE(GetDocumentHost() && GetDocumentHost()->IsMainFrameWindow());
        // The posted instrument start reached the frame: "CommTimeout" defaults to 10 s.
        EXPECT_EQ(CCommDataLink::GetRetransmitTimeout(), 10000u);
        EXPECT_TRUE(frame->OnClose());
        EXPECT_TRUE(CMainFrameBase::IsClosing());
        checked = true;
        return 0;
    });
    EXPECT_EQ(app.Main(loop), 0);
    // Catches a Main that returns 0 without the job reaching its end.
    EXPECT_TRUE(checked);
    EXPECT_EQ(GetMainFrameBase(), nullptr);
    EXPECT_EQ(ui::GetMainWindow(), nullptr);
    EXPECT_EQ(GetLogUIPresenter(), nullptr);
    // The loop is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    os::SetEventLoop(nullptr);
    EXPECT_EQ(GetDocumentHost(), nullptr);
    EXPECT_EQ(GetSampleFrameQueries(), nullptr);
    // From here on process-wide state is put back for later tests: the timeout, the closing flag
    // and the settings, reloaded once their file is gone.
    CCommDataLink::SetRetransmitTimeout(2000);
    CMainFrameBase::ResetClosingFlag();
    os::RemoveFile(settings);
    os::GetSettingsFile().Reload();
    ui::ProcessEvents();
}

} // namespace
