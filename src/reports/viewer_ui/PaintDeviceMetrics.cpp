#include "reports/viewer_ui/PaintDeviceMetrics.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "reports/viewer_ui/CTextMeasureMemo.h"

QString ToReportQString(const CStr& text)
{
    return QString::fromUtf16(text.GetWide(), text.GetLength());
}

QFont ToReportQFont(const SDeviceFont& font)
{
    QFont f(font.face.IsEmpty() ? QStringLiteral("DejaVu Sans") : ToReportQString(font.face));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, std::abs(font.height)));
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

CPaintDeviceMetrics::CPaintDeviceMetrics(const QPaintDevice* device) : m_device(device)
{
    if (device) {
        m_ppiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
        m_ppiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    }
}

namespace {

// Pixel-sized fonts measure alike on every device, so the metrics need no
// device of their own (a paint device mid-page cannot always be asked),
// and one QFontMetrics per font serves every measure: making it resolves
// the face through the font database, dearer than the measure. The texts
// measured in it are kept with it (shaping is dearer still). Never
// freed (font metrics must not outlive the application object); emptied
// when it holds more fonts than a report set uses.
struct SPixelFont {
    SDeviceFont font;
    QFontMetrics metrics;
    CTextMeasureMemo measured;
};

SPixelFont& PixelFont(const SDeviceFont& font)
{
    static auto* table = new std::vector<std::unique_ptr<SPixelFont>>;
    // Texts come in runs of one font: the last one found is asked first.
    static SPixelFont* last = nullptr;
    if (last && SameDeviceFont(last->font, font))
        return *last;
    for (const auto& entry : *table)
        if (SameDeviceFont(entry->font, font))
            return *(last = entry.get());
    if (table->size() >= 64)
        table->clear();
    table->push_back(
        std::make_unique<SPixelFont>(SPixelFont{font, QFontMetrics(ToReportQFont(font)), CTextMeasureMemo()}));
    return *(last = table->back().get());
}

} // namespace

STextSize CPaintDeviceMetrics::TextExtent(const SDeviceFont& font, const CStr& text) const
{
    SPixelFont& pixel = PixelFont(font);
    return {pixel.measured.Advance(pixel.metrics, text.Str()), pixel.metrics.height()};
}

STextMetrics CPaintDeviceMetrics::FontMetrics(const SDeviceFont& font) const
{
    const QFontMetrics& fm = PixelFont(font).metrics;
    return {fm.height(), fm.leading()};
}

int CPaintDeviceMetrics::WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const
{
    // The lines a table heading is drawn on: filled at blanks only, a
    // heading such as "Relative pressure (P/Po)" was given one line fewer
    // than the drawing took, and its last line ran into the column's bar.
    if (text.IsEmpty())
        return 0;
    SPixelFont& pixel = PixelFont(font);
    return pixel.measured.WrappedHeight(pixel.metrics, text.Str(), width);
}
