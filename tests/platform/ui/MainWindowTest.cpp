// The main window: frame windows become children of its multi-document
// area (top-level windows without it), its menu bar reaches the listener,
// and the splash picture plays on the user-interface thread.
#include "support/CommaCLocale.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class CCloseRecorder : public ui::IWindowListener {
public:
    bool allow = true;
    int queries = 0;
    bool OnWindowCloseQuery() override
    {
        ++queries;
        return allow;
    }
};

class CMainListener : public ui::IMainWindowListener {
public:
    std::vector<unsigned> commands;
    int openings = 0;
    ui::SMenuNode bar;
    void OnMainCommand(unsigned id, int) override { commands.push_back(id); }
    ui::SMenuNode OnMenuOpening(int) override
    {
        ++openings;
        return bar;
    }
    bool OnMainCloseQuery() override
    {
        ++closeQueries;
        return allowClose;
    }
    int closeQueries = 0;
    bool allowClose = true;
};

// The program's application, made for a user whose locale writes a decimal
// comma, leaves the C library's numbers with a full stop: settings, tables
// and XML are written and read that way. It runs in a fresh process, where
// no application exists yet.
TEST(ApplicationLocaleDeathTest, TheCLibraryKeepsTheFullStopUnderACommaLocale)
{
    {
        test::TempDir probeDir;
        const test::CommaCLocale probe(probeDir.Path());
        if (!probe.IsActive())
            GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    EXPECT_EXIT(
        {
            const test::CommaCLocale comma(dir.Path()); // sets LOCPATH where it was built
            setenv("LC_ALL", "de_DE.UTF-8", 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (!comma.IsActive() || !ui::CreateApplication())
                std::_Exit(3);
            char text[16];
            std::snprintf(text, sizeof text, "%g", 0.5);
            std::_Exit(std::string(text) == "0.5" && std::strtod("0.25", nullptr) == 0.25 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainWindow, FrameWindowsLiveInItsAreaAndCloseByTheirListener)
{
    test::EnsureQtApp();
    // Without a main window a frame is a top-level window.
    std::unique_ptr<ui::IWindow> alone = ui::CreateFrameWindow(u"alone", 200, 100);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(static_cast<QWidget*>(alone->GetNativeHandle())->parentWidget(), nullptr);
    alone.reset();

    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Porosa");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ui::GetMainWindow(), main.get());
    main->Show(true);
    std::unique_ptr<ui::IWindow> first = ui::CreateFrameWindow(u"first", 300, 200);
    std::unique_ptr<ui::IWindow> second = ui::CreateFrameWindow(u"second", 300, 200);
    first->Show(true);
    second->Show(true);
    auto* inner = static_cast<QWidget*>(first->GetNativeHandle());
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(inner->parentWidget()), nullptr);
    main->ActivateChild(first->GetNativeHandle());
    ui::ProcessEvents();
    const std::vector<void*> children = main->GetChildrenByStacking();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.front(), first->GetNativeHandle());
    EXPECT_EQ(main->GetActiveChild(), first->GetNativeHandle());
    EXPECT_EQ(main->GetChildTitle(second->GetNativeHandle()), CStr(u"second"));

    // The child's close box asks the frame's listener; a refusal keeps it.
    CCloseRecorder recorder;
    first->SetListener(&recorder);
    recorder.allow = false;
    inner->parentWidget()->close();
    EXPECT_EQ(recorder.queries, 1);
    EXPECT_TRUE(first->IsVisible());
    recorder.allow = true;
    inner->parentWidget()->close();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(main->GetChildrenByStacking().size(), 1u);
    first->SetListener(nullptr);
    first.reset();
    second.reset();
    main.reset();
    EXPECT_EQ(ui::GetMainWindow(), nullptr);
    ui::ProcessEvents();
}

// Tile places every child beside the others inside the area; Cascade
// leaves each child large enough to work in, every title bar in sight.
TEST(MainWindow, TileAndCascadeLeaveEveryChildInsideTheAreaAndUsable)
{
    test::EnsureQtApp();
    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Porosa");
    main->Show(true);
    main->SetGeometry(ui::SRect{0, 0, 1024, 600});
    ui::ProcessEvents();
    const ui::SSize size = main->GetClientAreaSize();
    const QRect area(0, 0, size.cx, size.cy);
    std::vector<std::unique_ptr<ui::IWindow>> children;
    const auto outer = [](const std::unique_ptr<ui::IWindow>& w) {
        return static_cast<QWidget*>(w->GetNativeHandle())->parentWidget()->geometry();
    };
    for (const char16_t* title : {u"first", u"second", u"third", u"fourth", u"fifth"}) {
        children.push_back(ui::CreateFrameWindow(title, 400, 300));
        children.back()->Show(true);
    }
    ui::ProcessEvents();

    main->TileChildren();
    ui::ProcessEvents();
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_TRUE(area.contains(outer(children[i]))) << "tiled child " << i;
        for (std::size_t j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(outer(children[i]).intersects(outer(children[j]))) << "tiled " << i << " over " << j;
    }

    // The frame on top asks for nearly the whole area: the cascade moves it
    // in, so its title bar's close box stays in the area.
    static_cast<QWidget*>(children.back()->GetNativeHandle())
        ->parentWidget()
        ->setMinimumSize(area.width() - 20, area.height() - 20);
    main->CascadeChildren();
    ui::ProcessEvents();
    std::vector<int> tops;
    for (const std::unique_ptr<ui::IWindow>& child : children) {
        const QRect g = outer(child);
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_GE(g.width(), area.width() / 2);
        EXPECT_GE(g.height(), area.height() / 2);
        tops.push_back(g.top());
    }
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(std::unique(tops.begin(), tops.end()), tops.end()) << "each title bar in sight";
    children.clear();
    main.reset();
    ui::ProcessEvents();
}

TEST(MainWindow, MenuItemsReachTheListenerWithTheirIds)
{
    test::EnsureQtApp();
    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Porosa");
    CMainListener listener;
    ui::SMenuNode file;
    file.text = u"&File";
    ui::SMenuNode open;
    open.id = 1035;
    open.text = u"&Open";
    ui::SMenuNode save;
    save.id = 1002;
    save.text = u"&Save";
    save.enabled = false;
    file.children = {open, save};
    listener.bar.children = {file};
    main->SetListener(&listener);
    main->SetMenuBar(listener.bar);
    auto* widget = static_cast<QWidget*>(main->GetNativeHandle());
    QMenuBar* bar = widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = bar->actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(listener.openings, 1);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(listener.commands, std::vector<unsigned>{1035});
    main->SetListener(nullptr);
}

// The close box asks the listener first: an answer of no keeps the window
// (a modified sample, a running analysis), yes lets it close.
TEST(MainWindow, TheCloseBoxAsksTheListenerAndANoKeepsTheWindow)
{
    test::EnsureQtApp();
    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Porosa");
    CMainListener listener;
    main->SetListener(&listener);
    main->Show(true);
    auto* widget = static_cast<QWidget*>(main->GetNativeHandle());
    listener.allowClose = false;
    EXPECT_FALSE(widget->close());
    EXPECT_EQ(listener.closeQueries, 1);
    EXPECT_TRUE(main->IsVisible()) << "the window closed although the listener said no";
    listener.allowClose = true;
    EXPECT_TRUE(widget->close());
    EXPECT_EQ(listener.closeQueries, 2);
    main->SetListener(nullptr);
}

// The area behind the windows: a dark shade without a picture (or with one
// that does not load), the background picture stretched over all of it,
// and the centre picture at its own size in the middle, faint (37 of 255)
// over the background.
TEST(MainWindow, TheAreaBehindTheWindowsShowsTheProgramsPictures)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Porosa");
    ASSERT_NE(main, nullptr);
    auto* frame = static_cast<QWidget*>(main->GetNativeHandle());
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    main->Show(true);
    frame->resize(641, 481);
    ui::ProcessEvents();
    QWidget* viewport = area->viewport();
    const int w = viewport->width();
    const int h = viewport->height();
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    const auto shot = [viewport]() { return viewport->grab().toImage(); };

    const int windowLightness = QApplication::palette().color(QPalette::Window).lightness();
    const auto darkShade = [&](const char* when) {
        const QImage image = shot();
        const QColor corner = image.pixelColor(0, 0);
        EXPECT_LT(corner.lightness(), windowLightness) << when;
        // The dark 3-D shadow, not the lighter shadow of buttons' edges.
        EXPECT_EQ(corner.rgb(), QApplication::palette().color(QPalette::Shadow).rgb()) << when;
        EXPECT_NE(corner.rgb(), QApplication::palette().color(QPalette::Dark).rgb()) << when;
        EXPECT_EQ(image.pixelColor(w - 1, h - 1), corner) << when;
        EXPECT_EQ(image.pixelColor(w / 2, h / 2), corner) << when;
    };
    darkShade("no picture");
    test::WriteFileBytes(dir.File("Bkgnd.png"), "not a picture");
    EXPECT_FALSE(main->LoadBackground(dir.File("Bkgnd.png")));
    darkShade("a picture that does not load");

    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(dir.File("Bkgnd.png"))));
    ASSERT_TRUE(main->LoadBackground(dir.File("Bkgnd.png")));
    const QImage stretched = shot();
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(stretched.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();

    constexpr int kSide = 21;
    QImage white(kSide, kSide, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(dir.File("ZulCenterIcon.png"))));
    ASSERT_TRUE(main->LoadCentrePicture(dir.File("ZulCenterIcon.png")));
    const QImage centred = shot();
    const int left = w / 2 - kSide / 2;
    const int top = h / 2 - kSide / 2;
    // White over red at 37 of 255: red stays full, green and blue rise to 37.
    const auto faint = [](const QColor& c) {
        return c.red() == 255 && std::abs(c.green() - 37) <= 2 && std::abs(c.blue() - 37) <= 2;
    };
    for (const QPoint p : {QPoint(left, top), QPoint(left + kSide - 1, top + kSide - 1)})
        EXPECT_TRUE(faint(centred.pixelColor(p)))
            << p.x() << "," << p.y() << " " << centred.pixelColor(p).name().toStdString();
    for (const QPoint p : {QPoint(left - 1, top), QPoint(left, top - 1), QPoint(left + kSide, top + kSide - 1),
                           QPoint(left + kSide - 1, top + kSide)})
        EXPECT_EQ(centred.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_TRUE(centred.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/main_window_pictures.png")));
}

TEST(MainWindow, SplashNeedsAReadablePictureAndAClickClosesIt)
{
    test::EnsureQtApp();
    test::TempDir dir;
    EXPECT_FALSE(ui::RunSplashPicture(dir.File("none.gif"), nullptr));
    // A one-frame picture (1 x 1 pixel) stays until it is clicked.
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                        0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    test::WriteFileBytes(dir.File("splash.gif"), std::string(reinterpret_cast<const char*>(gif), sizeof(gif)));
    bool clicked = false;
    QTimer::singleShot(50, [&]() {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(modal, &press);
        clicked = true;
    });
    EXPECT_TRUE(ui::RunSplashPicture(dir.File("splash.gif"), nullptr));
    EXPECT_TRUE(clicked);
}

} // namespace
