// Image windows drawing enhanced metafiles through the player: the picture
// stretched over the window and over a printed page's rectangle, a damaged
// file framed and empty.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>

#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/EmfTestFile.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "support/TempDir.h"

namespace {

std::string WriteMetafileFixture(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool MetafileNearColour(const QImage& image, int x, int y, QColor want)
{
    const QColor got = image.pixelColor(x, y);
    return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
           std::abs(got.blue() - want.blue()) < 40;
}

} // namespace

TEST(MetafileImage, WindowAndPageDrawThePictureStretched)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string good = WriteMetafileFixture(dir.Path(), "logo.emf", emftest::SampleEmf().bytes);
    std::vector<std::uint8_t> cut = emftest::SampleEmf().bytes;
    cut.resize(cut.size() - 8);
    const std::string damaged = WriteMetafileFixture(dir.Path(), "cut.emf", cut);

    CReportTypeData report(u"R");
    auto item = std::make_unique<CReportImageData>();
    item->SetImageFile(CStr::FromUtf8(good));
    item->SetRect({0, 0, 199, 119}, false);
    auto* image = static_cast<CReportImageData*>(report.AddItem(std::move(item)));
    ASSERT_EQ(image->GetType(), CReportImageData::kMetafile);

    CReportImageWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(image);
    // The 100 x 60 picture over 200 x 120: the red line (y 10, width 2) at
    // y 20, the blue rectangle's inside around (60, 60).
    QImage screen(200, 120, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        win.DrawImage(painter, QRect(0, 0, 200, 120));
    }
    EXPECT_TRUE(MetafileNearColour(screen, 100, 20, Qt::red));
    EXPECT_TRUE(MetafileNearColour(screen, 60, 60, Qt::blue));
    EXPECT_TRUE(MetafileNearColour(screen, 100, 100, Qt::white));
    EXPECT_NE(FindReportMetafile(CStr::FromUtf8(good)), nullptr);

    // A printed page draws the same picture into the placement's rectangle.
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        SPagePlacement placement;
        placement.dest = {100, 50, 299, 169};
        win.DrawPage(painter, CFixedPitchMetrics(), placement);
    }
    EXPECT_TRUE(MetafileNearColour(page, 200, 70, Qt::red));
    EXPECT_TRUE(MetafileNearColour(page, 160, 110, Qt::blue));
    EXPECT_TRUE(MetafileNearColour(page, 50, 70, Qt::white));

    // The stand-alone picture of the item: the metafile at its bounds' size.
    const QImage loaded = LoadReportImage(*image);
    ASSERT_EQ(loaded.size(), QSize(100, 60));
    EXPECT_TRUE(MetafileNearColour(loaded, 50, 10, Qt::red));

    // A cut file: nothing of it drawn, a framed empty rectangle.
    image->SetImageFile(CStr::FromUtf8(damaged));
    win.OnItemChanged(5);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        win.DrawImage(painter, QRect(0, 0, 200, 120));
    }
    EXPECT_EQ(FindReportMetafile(CStr::FromUtf8(damaged)), nullptr);
    EXPECT_TRUE(MetafileNearColour(screen, 100, 20, Qt::white));
    EXPECT_NE(screen.pixelColor(0, 60), QColor(Qt::white));
    win.DetachItem();
}
