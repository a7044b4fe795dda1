#pragma once
// The report viewer's drawing device over Qt: the measuring interface of
// the headless layout (IDeviceMetrics) answered by a paint device's
// resolution and Qt's font metrics, the conversion of a report font to a
// QFont, and the drawing of the text runs the layout code computes.
//
// Face names stay as stored; a face the system lacks falls back to the
// packaged sans face through fontconfig.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "foundation/CStr.h"
#include "reports/framework/ReportBasics.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/ItemPagination.h"
#include "reports/viewer/TableCells.h"

class QPaintDevice;
class QPainter;

namespace rview {

inline QString ToQ(const CStr& s)
{
    return QString::fromUtf16(s.Str().data(), static_cast<qsizetype>(s.Str().size()));
}
inline CStr FromQ(const QString& s)
{
    return CStr(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
}

// The device font as a QFont: a negative height is the character height, a
// positive one the cell height (both taken as the pixel size).
QFont ToQFont(const SDeviceFont& font);
// The resolved colour of a report font (automatic colour: black).
QColor ReportFontColor(const CReportFont& font);
// A report colour value (red + green * 256 + blue * 65536).
QColor ToQColor(ReportColor color);

// Rectangle conversions between the layout's forms and Qt's.
inline QRect ToQRect(const SPixelRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline QRect ToQRect(const SDeviceRect& r) { return QRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1); }

// The measuring side of a paint device (a widget, an image, a printer).
class CQtDeviceMetrics : public IDeviceMetrics {
public:
    explicit CQtDeviceMetrics(const QPaintDevice* device);
    CQtDeviceMetrics(int ppiX, int ppiY) : m_device(nullptr), m_ppiX(ppiX), m_ppiY(ppiY) {}
    int PixelsPerInchX() const override { return m_ppiX; }
    int PixelsPerInchY() const override { return m_ppiY; }
    STextSize TextExtent(const SDeviceFont& font, const CStr& text) const override;
    STextMetrics FontMetrics(const SDeviceFont& font) const override;
    int WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const override;

private:
    const QPaintDevice* m_device;
    int m_ppiX = 96;
    int m_ppiY = 96;
};

// Draws the runs of one table cell (TableCells.h) in the painter's current
// pen colour.
void DrawCellRuns(QPainter& painter, const SDeviceFont& font, const std::vector<SCellRun>& runs);
// Draws a text centred with word breaks in the rectangle; answers the height
// it took.
int DrawWrappedText(QPainter& painter, const SDeviceFont& font, const QRect& rect, const CStr& text,
                    int alignment);

} // namespace rview
