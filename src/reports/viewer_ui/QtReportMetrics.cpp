#include "reports/viewer_ui/QtReportMetrics.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CTextMeasureMemo.h"
#include "reports/viewer_ui/DrawnTextProbe.h"

namespace rview {

QFont ToQFont(const SDeviceFont& font)
{
    QFont f;
    // The stored face first; the packaged sans face when the system has no
    // face of that name.
    f.setFamilies({ToQ(font.face), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(std::max(1, std::abs(font.height)));
    f.setBold(font.weight >= 700);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

QColor ToQColor(ReportColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QColor ReportFontColor(const CReportFont& font)
{
    const SResolvedFont resolved = ResolveReportFont(font);
    if (resolved.flags & CReportFont::kAutoColor)
        return Qt::black;
    return ToQColor(resolved.color);
}

namespace {

// The font metrics of a device font on a device of a resolution, made once:
// making a QFont and its QFontMetrics resolves the face through the font
// database, which cost more than the measuring itself when every table
// cell of a report made its own (most of a printed report set's time).
// The texts measured in a font are kept with its metrics (CTextMeasureMemo):
// shaping them again cost more still. Few fonts are in use at a time; the
// table is emptied when it grows past what a report set uses.
struct SCachedFont {
    SDeviceFont font;
    int ppiX, ppiY;
    int deviceType; // 0: no device
    QFontMetrics metrics;
    CTextMeasureMemo measured;
};

SCachedFont& CachedMetrics(const SDeviceFont& font, const QPaintDevice* device, int ppiX, int ppiY)
{
    // Never freed: font metrics must not outlive the application object.
    static auto* table = new std::vector<std::unique_ptr<SCachedFont>>;
    // Texts come in runs of one font: the last one found is asked first.
    static SCachedFont* last = nullptr;
    const int deviceType = device ? device->devType() : 0;
    const auto matches = [&](const SCachedFont& e) {
        return e.ppiX == ppiX && e.ppiY == ppiY && e.deviceType == deviceType && SameDeviceFont(e.font, font);
    };
    if (last && matches(*last))
        return *last;
    for (const auto& e : *table)
        if (matches(*e))
            return *(last = e.get());
    if (table->size() >= 64)
        table->clear();
    table->push_back(std::make_unique<SCachedFont>(
        SCachedFont{font, ppiX, ppiY, deviceType, QFontMetrics(ToQFont(font), const_cast<QPaintDevice*>(device)),
                    CTextMeasureMemo()}));
    return *(last = table->back().get());
}

} // namespace

CQtDeviceMetrics::CQtDeviceMetrics(const QPaintDevice* device) : m_device(device)
{
    if (device) {
        m_ppiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
        m_ppiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    }
}

STextSize CQtDeviceMetrics::TextExtent(const SDeviceFont& font, const CStr& text) const
{
    SCachedFont& cached = CachedMetrics(font, m_device, m_ppiX, m_ppiY);
    return STextSize{cached.measured.Advance(cached.metrics, text.Str()), cached.metrics.height()};
}

STextMetrics CQtDeviceMetrics::FontMetrics(const SDeviceFont& font) const
{
    const QFontMetrics& fm = CachedMetrics(font, m_device, m_ppiX, m_ppiY).metrics;
    return STextMetrics{fm.height(), std::max(0, fm.leading())};
}

int CQtDeviceMetrics::WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const
{
    SCachedFont& cached = CachedMetrics(font, m_device, m_ppiX, m_ppiY);
    return cached.measured.WrappedHeight(cached.metrics, text.Str(), width);
}

void DrawCellRuns(QPainter& painter, const SDeviceFont& font, const std::vector<SCellRun>& runs)
{
    painter.setFont(ToQFont(font));
    for (const SCellRun& run : runs) {
        int flags = Qt::TextDontClip;
        switch (run.format) {
        case SCellRun::kSingleLeft:
            flags |= Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
            break;
        case SCellRun::kSingleRight:
            flags |= Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
            break;
        case SCellRun::kWrapLeft:
            flags |= Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
            break;
        case SCellRun::kWrapRight:
            flags |= Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
            break;
        case SCellRun::kWrapCentred:
            flags |= Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
            break;
        }
        const QString text = ToQ(run.text);
        QRect used;
        painter.drawText(ToQRect(run.box), flags, text, &used);
        if (HasDrawnTextProbe())
            ProbeDrawnText(painter, text, ToQRect(run.box), used, run.cutWord);
    }
}

int DrawWrappedText(QPainter& painter, const SDeviceFont& font, const QRect& rect, const CStr& text, int alignment)
{
    painter.setFont(ToQFont(font));
    QRect used;
    const QString shown = ToQ(text);
    painter.drawText(rect, alignment | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, shown, &used);
    if (HasDrawnTextProbe()) {
        // Wrapping may only break between words: the text laid out as the
        // painter wraps it (a line break ends a line), each line but the last
        // ending in a blank. Counting lines is not enough: a heading broken
        // after the slash of "(P/Po)" takes as many lines as one broken
        // before it.
        QTextLayout layout(QString(shown).replace(QLatin1Char('\n'), QChar::LineSeparator), painter.font(),
                           painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(rect.width());
        layout.endLayout();
        const bool cut = BreaksInsideAWord(layout);
        ProbeDrawnText(painter, shown, rect, used, cut);
    }
    return used.height();
}

} // namespace rview
