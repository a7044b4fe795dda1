/*
 * Turns the metafile player's calls into QPainter calls. DrawEmf plays the bytes twice: once
 * without a canvas, to check them and learn the bounds, then through a CEmfPainter under a
 * transformation that carries those bounds onto the target rectangle. Pen and brush go straight to
 * the painter, while font, text colour and background wait in members until Text uses them.
 */
#include "reports/viewer_ui/EmfPainter.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Stored colours are 0x00BBGGRR.
QColor EmfColor(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPointF EmfQPoint(SEmfPoint p) { return {p.x, p.y}; }

QPolygonF EmfQPolygon(const std::vector<SEmfPoint>& points)
{
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const SEmfPoint& p : points)
        poly << EmfQPoint(p);
    return poly;
}

// Text cells without a height of their own: 12 reference-device units.
constexpr int kEmfDefaultTextHeight = 12;

} // namespace

void CEmfPainter::SetPen(const SEmfPen& pen)
{
    if (pen.style == 5) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    QPen q(EmfColor(pen.color));
    q.setWidthF(pen.width <= 1 ? 0.0 : pen.width);  // 0: one device pixel
    q.setStyle(pen.style < 5 ? kStyles[pen.style] : Qt::SolidLine);
    m_painter.setPen(q);
}

void CEmfPainter::SetBrush(const SEmfBrush& brush)
{
    if (brush.style == 1)
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(EmfColor(brush.color));
}

void CEmfPainter::SetFont(const SEmfFont& font)
{
    QFont f;
    if (!font.face.empty())
        f.setFamily(QString::fromUtf16(font.face.data(), static_cast<qsizetype>(font.face.size())));
    const double h = font.height > 0 ? font.height : kEmfDefaultTextHeight;
    // Capped before rounding so a huge height can't overflow the int. A height of 0.3 rounds to 0
    // and is raised to 1, since Qt does not accept a pixel size of 0.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(h, 10000.0)))));
    f.setBold(font.weight >= 600);
    f.setItalic(font.italic);
    m_font = f;
}

void CEmfPainter::SetTextColor(std::uint32_t color) { m_textColor = EmfColor(color); }

void CEmfPainter::SetBkMode(std::int32_t mode, std::uint32_t bkColor)
{
    m_opaque = mode == 2;
    m_bkColor = EmfColor(bkColor);
}

void CEmfPainter::Line(SEmfPoint from, SEmfPoint to) { m_painter.drawLine(EmfQPoint(from), EmfQPoint(to)); }

void CEmfPainter::Polyline(const std::vector<SEmfPoint>& points) { m_painter.drawPolyline(EmfQPolygon(points)); }

void CEmfPainter::Polygon(const std::vector<SEmfPoint>& points) { m_painter.drawPolygon(EmfQPolygon(points)); }

void CEmfPainter::Rectangle(SEmfPoint a, SEmfPoint b)
{
    m_painter.drawRect(QRectF(EmfQPoint(a), EmfQPoint(b)).normalized());
}

void CEmfPainter::Ellipse(SEmfPoint a, SEmfPoint b)
{
    m_painter.drawEllipse(QRectF(EmfQPoint(a), EmfQPoint(b)).normalized());
}

void CEmfPainter::Text(SEmfPoint at, const std::u16string& text, std::uint32_t align)
{
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetricsF metrics(m_font);
    const double width = metrics.horizontalAdvance(s);
    QPointF top = EmfQPoint(at);
    // Centring is bits 2 and 4 together, so it is tested before bit 2 alone. For a text 40 wide,
    // align 6 moves it 20 left and align 2 moves it 40.
    if ((align & 6) == 6)
        top.rx() -= width / 2;
    else if (align & 2)
        top.rx() -= width;
    // Likewise 24 puts the baseline on the point, 8 the bottom of the text, and neither bit leaves
    // the top there.
    if ((align & 24) == 24)
        top.ry() -= metrics.ascent();
    else if (align & 8)
        top.ry() -= metrics.height();
    m_painter.save();
    m_painter.setFont(m_font);
    if (m_opaque)
        m_painter.fillRect(QRectF(top, QSizeF(width, metrics.height())), m_bkColor);
    m_painter.setPen(m_textColor);
    m_painter.drawText(QPointF(top.x(), top.y() + metrics.ascent()), s);
    m_painter.restore();
}

SEmfResult DrawEmf(QPainter& painter, const QRectF& rect, const std::vector<std::uint8_t>& bytes)
{
    SEmfResult checked = PlayEmf(bytes.data(), bytes.size(), nullptr);
    if (!checked.ok)
        return checked;
    // Bounds are inclusive.
    const double w = double(checked.bounds.right) - checked.bounds.left + 1;
    // Computed in double so far-apart bounds can't overflow; top 10 to bottom 109 gives 100 units,
    // never 0 for a single row.
    const double h = double(checked.bounds.bottom) - checked.bounds.top + 1;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / w, rect.height() / h);
    // The last call acts first on a point. With left bound 10, 100 units and a rectangle 200 wide,
    // x 60 becomes 50, then 100 pixels from the rectangle's left edge.
    painter.translate(-double(checked.bounds.left), -double(checked.bounds.top));
    CEmfPainter canvas(painter);
    const SEmfResult played = PlayEmf(bytes.data(), bytes.size(), &canvas);
    painter.restore();
    return played;
}
