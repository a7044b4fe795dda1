// The start-up picture plays only when both its picture and its sound are
// in the program's folder; without the sound no window appears at all.
#include "app/CMainFrame.h"
#include "foundation/CStr.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SplashPicture, PlaysOnlyWithItsSoundBesideIt)
{
    test::EnsureQtApp();
    test::TempDir dir;
    // A one-frame picture (1 x 1 pixel): it stays until it is clicked.
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                        0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    test::WriteFileBytes(dir.File("splash.gif"), std::string(reinterpret_cast<const char*>(gif), sizeof(gif)));
    const CStr folder = CStr::FromUtf8(dir.Path()) + u"/";
    // Whatever window comes up is clicked away (a test never hangs on it).
    int windows = 0;
    auto clickAway = [&windows]() {
        QTimer::singleShot(50, [&windows]() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++windows;
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(modal, &press);
            }
        });
    };
    clickAway();
    EXPECT_FALSE(ShowSplashPicture(folder)) << "no splash.wav: nothing plays";
    QApplication::processEvents();
    EXPECT_EQ(windows, 0);

    test::WriteFileBytes(dir.File("splash.wav"), "RIFF");
    clickAway();
    EXPECT_TRUE(ShowSplashPicture(folder));
    EXPECT_EQ(windows, 1);
}

} // namespace
