// The measuring device of printed pages against the drawing it measures
// for.

#include <gtest/gtest.h>

#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/QtTestApp.h"

#include <QImage>
#include <QPainter>

// Draws each text wrapped to a width, then checks that the measured height equals the height the
// drawing call returned, so the expectation comes from the drawing itself and not from fixed
// numbers.
TEST(PaintDeviceMetrics, AWrappedTextIsGivenTheLinesTheDrawingTakes)
{
    test::EnsureQtApp();
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Measures on the image the painter draws on, so both sides work at the same resolution.
    const CPaintDeviceMetrics metrics(&image);
    SDeviceFont font;
    font.face = u"DejaVu Sans";
    font.height = -14;
    font.weight = 700;
    // Breaks at blanks, after a slash, after a hyphen, and none.
    const struct {
        const char16_t* text;
        int width;
    } cases[] = {
        {u"Equilibration interval", 90},
        {u"Relative pressure (P/Po)", 90},
        {u"Relative pressure (P/Po)", 130},
        {u"Non-ideality factor", 60},
        {u"Entry", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " in " + std::to_string(c.width));
        // The cases paint over one another without clearing, which does no harm because only the
        // returned heights are compared and no pixel is read.
        const int drawn = rview::DrawWrappedText(painter, font, QRect(0, 0, c.width, 1000), CStr(c.text),
                                                 Qt::AlignHCenter);
        EXPECT_EQ(metrics.WrappedTextHeight(font, CStr(c.text), c.width), drawn);
    }
}
