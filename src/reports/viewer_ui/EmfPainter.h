#pragma once
// Enhanced metafiles drawn through a QPainter: the headless player's
// drawing calls in reference-device units, stretched from the picture's
// bounds over a rectangle. The image window draws with it on the screen and
// on printed and PDF pages alike.

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtCore/QRectF>

#include <cstdint>
#include <vector>

#include "reports/viewer/EmfPlayer.h"

class CEmfPainter : public IEmfCanvas {
public:
    explicit CEmfPainter(QPainter& painter) : m_painter(painter) {}

    void SetPen(const SEmfPen& pen) override;
    void SetBrush(const SEmfBrush& brush) override;
    void SetFont(const SEmfFont& font) override;
    void SetTextColor(std::uint32_t color) override;
    void SetBkMode(std::int32_t mode, std::uint32_t bkColor) override;
    void Line(SEmfPoint from, SEmfPoint to) override;
    void Polyline(const std::vector<SEmfPoint>& points) override;
    void Polygon(const std::vector<SEmfPoint>& points) override;
    void Rectangle(SEmfPoint a, SEmfPoint b) override;
    void Ellipse(SEmfPoint a, SEmfPoint b) override;
    void Text(SEmfPoint at, const std::u16string& text, std::uint32_t align) override;

private:
    QPainter& m_painter;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_bkColor = Qt::white;
    bool m_opaque = true;
};

// Checks the metafile, then draws it stretched over `rect` (clipped to it).
// A refused file draws nothing and returns the refusal.
SEmfResult DrawEmf(QPainter& painter, const QRectF& rect, const std::vector<std::uint8_t>& bytes);
