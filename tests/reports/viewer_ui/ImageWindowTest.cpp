// Image windows: pictures shared by path, a new file chosen for the item,
// bitmaps by their first bytes whatever the extension.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QImage>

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
