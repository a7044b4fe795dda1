#pragma once
// The report viewer's measuring device over a Qt paint device (a window, a
// QImage, a printer or a PDF writer), and the Qt font of a device font.
//
// Face names stay as the document stores them; a face that is not
// installed is resolved by fontconfig to a packaged sans face, so what is
// measured here is what the same device draws.

#include <QtGui/QFont>

#include "reports/viewer/DeviceMetrics.h"

class QPaintDevice;

// The Qt font of a device font: pixel size |height| (at least 1; a
// positive height is a cell height, a negative one a character height, the
// difference is left to the face), weight bold at 700 and above, italic,
// underline and strike-out as given.
QFont ToReportQFont(const SDeviceFont& font);

class CPaintDeviceMetrics : public IDeviceMetrics {
public:
    // The device must outlive the metrics. Resolutions of 0 (a device not
    // yet set up) count as 96.
    explicit CPaintDeviceMetrics(const QPaintDevice* device);
    int PixelsPerInchX() const override { return m_ppiX; }
    int PixelsPerInchY() const override { return m_ppiY; }
    STextSize TextExtent(const SDeviceFont& font, const CStr& text) const override;
    STextMetrics FontMetrics(const SDeviceFont& font) const override;
    // Wrapped as the painter wraps a text, which breaks after a slash or a
    // hyphen too, not only at blanks.
    int WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const override;

private:
    const QPaintDevice* m_device;
    int m_ppiX = 96;
    int m_ppiY = 96;
};

// CStr and QString hold the same UTF-16 code units.
QString ToReportQString(const CStr& text);
