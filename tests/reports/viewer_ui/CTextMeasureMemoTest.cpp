// The kept text measures against the font metrics they stand for: a layout
// that takes its measures from the memo must come out as one that asks the
// font every time.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <string>

#include "foundation/CStr.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer_ui/CTextMeasureMemo.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "support/QtTestApp.h"

namespace {

QString MemoTestQ(const CStr& text)
{
    return QString::fromUtf16(text.Str().data(), static_cast<qsizetype>(text.Str().size()));
}

int FreshWrappedHeight(const QFontMetrics& metrics, const CStr& text, int width)
{
    return metrics.boundingRect(QRect(0, 0, width < 1 ? 1 : width, 100000), Qt::TextWordWrap, MemoTestQ(text)).height();
}

} // namespace

// Every measure asked twice is the font's own, in a memo that keeps them
// all and in one of 3 texts and 2 widths per text that keeps starting
// afresh (the first ones are asked again after being dropped).
TEST(TextMeasureMemo, EveryMeasureAskedAgainIsTheFontsOwn)
{
    test::EnsureQtApp();
    SDeviceFont face;
    face.face = u"DejaVu Sans";
    face.height = -14;
    const QFontMetrics metrics(ToReportQFont(face));
    // Texts that differ by one character, an empty one, one with a line
    // break; each wrapped at widths that give it one, two and more lines.
    const char16_t* texts[] = {
        u"Relative pressure (P/Po)", u"Relative pressure (P/Po).", u"", u"Pore width\nnm", u"0.0123456", u"0.0123457",
        u"Equilibration interval"};
    const int widths[] = {0, 30, 60, 90, 130, 400};
    for (const std::size_t keep : {CTextMeasureMemo::kMaxTexts, std::size_t{3}}) {
        CTextMeasureMemo memo(keep, keep == 3 ? 2 : CTextMeasureMemo::kMaxWidths);
        for (int round = 0; round < 2; ++round)
            for (const char16_t* t : texts) {
                const CStr text(t);
                SCOPED_TRACE(MemoTestQ(text).toStdString() + ", round " + std::to_string(round) + ", keeping " +
                             std::to_string(keep));
                EXPECT_EQ(memo.Advance(metrics, text.Str()), metrics.horizontalAdvance(MemoTestQ(text)));
                for (int width : widths) {
                    SCOPED_TRACE("width " + std::to_string(width));
                    EXPECT_EQ(memo.WrappedHeight(metrics, text.Str(), width), FreshWrappedHeight(metrics, text, width));
                }
            }
    }
}
