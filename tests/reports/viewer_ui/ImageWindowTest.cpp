// Image windows: pictures shared by path, a new file chosen for the item,
// bitmaps by their first bytes whatever the extension.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include "reports/viewer_ui/CReportWindows.h"
#include "support/TempDir.h"

TEST(ImageWindow, WindowsShareAPictureAndLetGoOfIt)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string first = viewerui_test::WriteFixturePicture(dir.Path(), "first.png", Qt::red);
    // A bitmap under another extension is still a bitmap.
    const std::string second = viewerui_test::WriteFixturePicture(dir.Path(), "second.emf", Qt::green);
    CReportTypeData report(u"R");
    auto item = std::make_unique<CReportImageData>();
    item->SetImageFile(CStr::FromUtf8(first));
    item->SetRect({0, 0, 199, 49}, false);
    CReportImageData* image = static_cast<CReportImageData*>(report.AddItem(std::move(item)));
    const CStr firstPath = CStr::FromUtf8(first);
    {
        CReportImageWin a;
        CReportImageWin b;
        for (CReportImageWin* w : {&a, &b}) {
            w->SetScreenResolution(96, 96);
            w->AttachItem(image);
            w->resize(200, 50);
            QImage canvas(200, 50, QImage::Format_RGB32);
            QPainter painter(&canvas);
            w->DrawImage(painter, QRect(0, 0, 200, 50));
        }
        EXPECT_EQ(GetReportPictureUses(firstPath), 2);
        ASSERT_NE(FindReportPicture(firstPath), nullptr);
        EXPECT_FALSE(FindReportPicture(firstPath)->isNull());

        // A new file: the old picture is let go at the change, the new one
        // loaded at the next drawing.
        b.selectImageFile = [&second]() { return CStr::FromUtf8(second); };
        b.ChooseImageFile();
        EXPECT_EQ(image->GetType(), CReportImageData::kBitmapFile);
        EXPECT_EQ(GetReportPictureUses(firstPath), 1);
        QImage canvas(200, 50, QImage::Format_RGB32);
        {
            QPainter painter(&canvas);
            b.DrawImage(painter, QRect(0, 0, 200, 50));
        }
        EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::green));
        EXPECT_EQ(GetReportPictureUses(CStr::FromUtf8(second)), 1);
        // An empty choice changes nothing.
        b.selectImageFile = []() { return CStr(); };
        b.ChooseImageFile();
        EXPECT_EQ(image->GetPath(), CStr::FromUtf8(second));
        a.DetachItem();
        b.DetachItem();
    }
    EXPECT_EQ(GetReportPictureUses(firstPath), 0);
    EXPECT_EQ(FindReportPicture(firstPath), nullptr);
}

// The right button, or Shift+F9, asks for another picture file; the left
// button and F9 alone do not.
TEST(ImageWindow, TheRightButtonOrShiftF9AsksForAnotherPicture)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string chosen = viewerui_test::WriteFixturePicture(dir.Path(), "chosen.png", Qt::blue);
    CReportTypeData report(u"R");
    auto item = std::make_unique<CReportImageData>();
    item->SetRect({0, 0, 199, 49}, false);
    auto* image = static_cast<CReportImageData*>(report.AddItem(std::move(item)));
    CReportImageWin window;
    window.SetScreenResolution(96, 96);
    window.AttachItem(image);
    window.resize(200, 50);
    int asked = 0;
    window.selectImageFile = [&]() {
        ++asked;
        return CStr::FromUtf8(chosen);
    };
    const auto release = [&window](Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(20, 20), QPointF(20, 20), button, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
    };
    const auto key = [&window](Qt::KeyboardModifiers modifiers) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F9, modifiers);
        QApplication::sendEvent(&window, &e);
    };
    release(Qt::LeftButton);
    key(Qt::NoModifier);
    EXPECT_EQ(asked, 0);
    release(Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(image->GetPath(), CStr::FromUtf8(chosen));
    key(Qt::ShiftModifier);
    EXPECT_EQ(asked, 2);
    window.DetachItem();
}
