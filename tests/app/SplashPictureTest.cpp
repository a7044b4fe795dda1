// The start-up picture plays only when both its picture and its sound are
// in the program's folder; without the sound no window appears at all.
#include "app/CMainFrame.h"
#include "foundation/CStr.h"
#include "platform/os/SoundOutput.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // Whatever window comes up is clicked away (a test never hangs on it);
    // a click still pending when the test ends goes with the scope.
    int windows = 0;
    QObject scope;
    auto clickAway = [&windows, &scope]() {
        QTimer::singleShot(50, &scope, [&windows]() {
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

// An animated picture plays each frame for its delay, and a delay of 40 ms
// or less for 100 ms; the dialog closes by itself after the last frame.
TEST(SplashPicture, FramesShowForTheirDelayAndTheShortestFor100Ms)
{
    test::EnsureQtApp();
    test::TempDir dir;
    // Three 1 x 1 frames with delays of 3, 50 and 3 hundredths of a second.
    std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 19);
    for (const unsigned char delay : {3, 50, 3}) {
        gif += std::string("\x21\xF9\x04\x00", 4) + static_cast<char>(delay) + std::string("\x00\x00\x00", 3);
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    }
    gif += '\x3B';
    test::WriteFileBytes(dir.File("splash.gif"), gif);
    test::WriteFileBytes(dir.File("splash.wav"), "RIFF");
    // A picture that never ends is clicked away long after it should have.
    bool clicked = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&clicked]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            clicked = true;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(modal, &press);
        }
    });
    guard.start(20000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ShowSplashPicture(CStr::FromUtf8(dir.Path()) + u"/"));
    const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(clicked) << "the dialog did not close after its last frame";
    EXPECT_GE(shown.count(), 700) << "100 + 500 + 100 ms";
}

// A sound output that notes what it is asked to play and when it is
// stopped.
class CNotedSoundOutput final : public os::ISoundOutput {
public:
    struct SNotes {
        std::vector<std::string> played;
        int stops = 0;
    };
    CNotedSoundOutput() { os::SetSoundOutput(this); }
    ~CNotedSoundOutput() override { os::SetSoundOutput(nullptr); }
    std::unique_ptr<os::ISoundPlayback> Play(const std::string& path) override
    {
        m_notes->played.push_back(path);
        return std::make_unique<CPlayback>(m_notes);
    }
    const SNotes& Notes() const { return *m_notes; }

private:
    class CPlayback final : public os::ISoundPlayback {
    public:
        explicit CPlayback(std::shared_ptr<SNotes> notes) : m_notes(std::move(notes)) {}
        void Stop() override { ++m_notes->stops; }

    private:
        std::shared_ptr<SNotes> m_notes;
    };
    std::shared_ptr<SNotes> m_notes = std::make_shared<SNotes>();
};

// The sound plays with an animated picture and stops when the picture ends,
// by itself or by a click; a still picture plays none.
TEST(SplashPicture, TheSoundPlaysWithTheAnimationAndStopsWithIt)
{
    test::EnsureQtApp();
    const struct {
        const char* what;
        int frames;
        int clickAfterMs; // 0: no click
        bool plays;
        bool clicked;
    } cases[] = {
        {"an animation that ends by itself", 3, 0, true, false},
        {"an animation clicked away at once", 3, 20, true, true},
        {"a still picture", 1, 50, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // 1 x 1 frames of half a second each.
        std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 19);
        for (int i = 0; i < c.frames; ++i) {
            gif += std::string("\x21\xF9\x04\x00\x32\x00\x00\x00", 8);
            gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
        }
        gif += '\x3B';
        test::WriteFileBytes(dir.File("splash.gif"), gif);
        test::WriteFileBytes(dir.File("splash.wav"), "RIFF");
        CNotedSoundOutput output;
        // The click asked for, and one long after the animation should have
        // ended, so that a test never hangs on the dialog.
        bool clicked = false;
        QObject scope;
        auto clickAt = [&clicked, &scope](int ms) {
            QTimer::singleShot(ms, &scope, [&clicked]() {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    clicked = true;
                    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(modal, &press);
                }
            });
        };
        if (c.clickAfterMs > 0)
            clickAt(c.clickAfterMs);
        clickAt(20000);
        EXPECT_TRUE(ShowSplashPicture(CStr::FromUtf8(dir.Path()) + u"/"));
        EXPECT_EQ(clicked, c.clicked);
        if (!c.plays) {
            EXPECT_TRUE(output.Notes().played.empty());
            EXPECT_EQ(output.Notes().stops, 0);
            continue;
        }
        EXPECT_EQ(output.Notes().played, std::vector<std::string>{dir.File("splash.wav")});
        EXPECT_EQ(output.Notes().stops, 1) << "the sound stops as the picture goes";
    }
}

} // namespace
