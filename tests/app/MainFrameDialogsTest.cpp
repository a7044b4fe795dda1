// The main frame's dialogs and the program log's windows over real widgets
// (offscreen), and pictures of the main window and the type chooser.
#include "MainFrameTestSupport.h"
#include "SampleInMainWindow.h"
#include "app/CTabPanel.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrame.h"
#include "app/CMainFrameDialogs.h"
#include "forms/CContainer.h"
#include "forms/CKVFormView.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class MainFrameDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterMainFrameDialogTemplates();
        m_settings = os::GetSettingsFile().Path();
    }
    void TearDown() override
    {
        os::RemoveFile(m_settings);
        os::GetSettingsFile().Reload();
        ui::ProcessEvents();
    }
    void WriteSettings(const std::string& text)
    {
        test::WriteFileBytes(m_settings, text);
        os::GetSettingsFile().Reload();
    }
    std::string Setting(const char* section, const char* key)
    {
        os::GetSettingsFile().Reload();
        return os::GetSettingsFile().GetString(section, key, "<missing>");
    }
    std::string m_settings;
};

// The client height of the chooser with n templates, and the button ids it shows.
int RunChooser(const std::vector<std::uint16_t>& templates, std::vector<unsigned>& shown, unsigned click,
               std::uint16_t& chosen, int& placesHeight, const std::string& png = std::string())
{
    CNewSampleTypeChoice chooser(nullptr, false, templates);
    int height = 0;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = chooser.GetWnd();
        ASSERT_NE(w, nullptr);
        for (unsigned id = 100; id <= 104; ++id) {
            if (w->FindControl(id)->IsVisible())
                shown.push_back(id);
        }
        height = w->GetClientRect().Height();
        if (!png.empty()) {
            EXPECT_TRUE(w->SaveImage(png));
        }
        if (click)
            w->FindControl(click)->Click();
        else
            w->FindControl(ui::kIdCancel)->Click();
    });
    const bool ok = chooser.RunModal();
    chosen = ok ? chooser.GetChosenTemplate() : 0;
    placesHeight = chooser.GetPlacesHeight();
    return height;
}

TEST_F(MainFrameDialogs, TheChooserShowsOneButtonPerTemplateAndShrinks)
{
    std::vector<unsigned> shown;
    std::uint16_t chosen = 0;
    int full = 0;
    RunChooser({300, 501, 625, 901, 1401}, shown, 0, chosen, full);
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(chosen, 0);

    shown.clear();
    int places = 0;
    const int two =
        RunChooser({300, 501}, shown, 101, chosen, places, std::string(POROSA_BUILD_DIR) + "/type_chooser.png");
    EXPECT_EQ(places, full); // the same five places before shrinking
    EXPECT_EQ(shown, (std::vector<unsigned>{100, 101}));
    EXPECT_EQ(two, 4 + 2 * ((full - 4) / 5));
    EXPECT_EQ(chosen, 501); // the second button: the second entry
}

TEST_F(MainFrameDialogs, CreateFolderMakesOneLevelAndSaysWhetherItWorked)
{
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    test::CScriptedPresenter presenter;
    SetLogUIPresenter(&presenter);
    // A missing parent folder is a field error (OK refused); a name that a
    // plain file already has cannot become a folder.
    test::TempDir dir;
    test::TempDir taken;
    test::WriteFileBytes(taken.File("results-of-december-"), "x");
    const struct {
        std::string parent;
        bool made;
    } cases[] = {{dir.Path(), true}, {taken.Path(), false}};
    for (const auto& c : cases) {
        presenter.boxes.clear();
        CreateDirectoryDlg dialog(nullptr, CStr::FromUtf8(c.parent));
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            w->FindControl(CreateDirectoryDlg::kName)->SendFocus(true);
            w->FindControl(CreateDirectoryDlg::kName)->Type(u"results-of-december-2026"); // 24 characters
            w->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(dialog.RunModal());
        const std::string folder = c.parent + "/results-of-december-";
        EXPECT_EQ(dialog.GetNewFolder(), CStr::FromUtf8(folder + "/"));
        EXPECT_EQ(os::DirectoryExists(folder), c.made);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0], FormatFromResource(c.made ? 3660 : 3692) % CStr::FromUtf8(folder + "/"));
    }
    // A name that is no new folder of the parent is refused with its cause
    // and the dialog stays open for another name.
    for (const char16_t* name : {u"..", u".", u"sub/dir"}) {
        presenter.boxes.clear();
        CreateDirectoryDlg dialog(nullptr, CStr::FromUtf8(dir.Path()));
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            w->FindControl(CreateDirectoryDlg::kName)->SendFocus(true);
            w->FindControl(CreateDirectoryDlg::kName)->Type(name);
            w->FindControl(ui::kIdOk)->Click();
            EXPECT_TRUE(w->IsVisible()) << "OK closed the dialog";
            w->FindControl(ui::kIdCancel)->Click();
        });
        EXPECT_FALSE(dialog.RunModal());
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0], FormatFromResource(52400) % CStr(name));
    }
    EXPECT_FALSE(os::DirectoryExists(dir.Path() + "/sub"));
    SetLogUIPresenter(nullptr);
}

TEST_F(MainFrameDialogs, LogWindowTrimsHidesOnCloseAndNoticesOpenByKind)
{
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    {
        CMainFrameLogPresenter presenter;
        SetLogUIPresenter(&presenter);
        EXPECT_EQ(GetLogUIPresenter(), &presenter);
        presenter.CreateLogWindow({});
        CErrorLogFrame* frame = presenter.GetLogFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetView(), nullptr);
        // The window is as large as the list's form, which then fills it.
        ui::SSize form;
        ASSERT_TRUE(ui::MeasureTemplate(CErrorLogView::kTemplate, form));
        EXPECT_EQ(frame->GetWindow()->GetClientRect().Width(), form.cx);
        EXPECT_EQ(frame->GetWindow()->GetClientRect().Height(), form.cy);
        for (int i = 0; i < 101; ++i)
            presenter.AddLogLine(CStr::FromUtf8("line " + std::to_string(i)));
        EXPECT_EQ(frame->GetView()->GetLineCount(), 101);
        presenter.AddLogLine(u"line 101");
        EXPECT_EQ(frame->GetView()->GetLineCount(), 100);
        EXPECT_EQ(frame->GetView()->GetLine(0), CStr(u"line 2"));
        EXPECT_EQ(frame->GetView()->GetLine(99), CStr(u"line 101"));

        // The close box only hides the window; showing it again shows the same lines.
        presenter.ShowLogWindow(true);
        ASSERT_TRUE(frame->GetWindow()->IsVisible());
        EXPECT_FALSE(frame->Close());
        ASSERT_NE(frame->GetWindow(), nullptr);
        EXPECT_FALSE(frame->GetWindow()->IsVisible());
        presenter.ShowLogWindow(true);
        EXPECT_TRUE(frame->GetWindow()->IsVisible());
        EXPECT_EQ(frame->GetView()->GetLineCount(), 100);

        // Notices: once-only ones share a window, plain ones open one each.
        CUserMessage::PostNoticeOnce(u"calibration due");
        CUserMessage::PostNoticeOnce(u"calibration due");
        EXPECT_EQ(presenter.GetNotices().size(), 1u);
        CUserMessage::PostNotice(u"analysis finished");
        CUserMessage::PostNotice(u"analysis finished");
        EXPECT_EQ(presenter.GetNotices().size(), 3u);
        // Closing a notice removes it.
        presenter.GetNotices().front()->GetWnd()->FindControl(ui::kIdOk)->Click();
        ui::ProcessEvents();
        EXPECT_EQ(presenter.GetNotices().size(), 2u);
    }
    EXPECT_EQ(GetLogUIPresenter(), nullptr);
}

// A notice opens centred on the main window while that shows, else on the
// screen (a hidden main window's place is no place the user sees).
TEST_F(MainFrameDialogs, ANoticeOpensCentredOnTheMainWindowOrElseOnTheScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        QWidget mainWindow;
        mainWindow.setGeometry(room.left() + room.width() / 2, room.top() + room.height() / 8, room.width() / 3,
                               room.height() / 2);
        mainWindow.setVisible(shown);
        ui::ProcessEvents();
        CMainFrameLogPresenter presenter;
        presenter.SetMainWindow(&mainWindow);
        SetLogUIPresenter(&presenter);
        presenter.ShowNotice(u"Unit 1 could not be started."_s, kNoticePlain);
        ui::ProcessEvents();
        ASSERT_EQ(presenter.GetNotices().size(), 1u);
        QWidget* top = presenter.GetNotices().front()->GetTopWidget();
        ASSERT_NE(top, nullptr);
        const QPoint centre = shown ? mainWindow.frameGeometry().center() : room.center();
        EXPECT_LE((top->frameGeometry().center() - centre).manhattanLength(), 2)
            << top->frameGeometry().center().x() << "," << top->frameGeometry().center().y();
        SetLogUIPresenter(nullptr);
    }
}

TEST_F(MainFrameDialogs, MainWindowWithADocumentFramePicture)
{
    // A real sample opened with the open command: its document frame with
    // the sample's tabs and buttons inside the main window.
    test::CSampleInMainWindow env;
    env.frame->SetMenuBar(CMainFrame::BuildProgramMenu());
    CDocFrame* docFrame = env.OpenSample();
    ASSERT_NE(docFrame, nullptr);
    ASSERT_NE(docFrame->GetTabPanel(), nullptr);
    EXPECT_GE(docFrame->GetTabPanel()->GetTabCount(), 2);
    ui::ProcessEvents();

    // The frame lives in the main window's area.
    const std::vector<void*> children = env.window->GetChildrenByStacking();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front(), docFrame->GetWindow()->GetNativeHandle());
    EXPECT_EQ(env.frame->GetActiveContainer(), docFrame);
    env.frame->UpdateWindowList();
    EXPECT_EQ(env.frame->GetWindowList().size(), 1u);

    const std::string png = std::string(POROSA_BUILD_DIR) + "/main_window.png";
    EXPECT_TRUE(env.window->SaveImage(png));
    EXPECT_GT(os::FileSize(png), 0);
    // A frame leaves the list when it closes.
    EXPECT_TRUE(docFrame->Close());
    EXPECT_TRUE(env.frame->GetContainers().empty());
}

} // namespace
