// Painting over QPainter: the painter of drawn views and the image used for
// pictures and pixel checks.
#include "platform/ui/Painting.h"
#include "platform/ui/QtText.h"

#include "platform/ui/IWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The alpha is dropped: a half-transparent colour comes back as its plain red, green and blue.
SColour FromQColour(const QColor& c)
{
    return SColour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                   static_cast<std::uint8_t>(c.blue())};
}

// QPainter uses one pen for lines and text alike, so the text colour is kept apart in m_state,
// beside the transparency flag, and both are applied only inside DrawText. The device must outlive
// this object, whose painter stays active on it until destruction.
class CQtPainter final : public IPainter {
public:
    explicit CQtPainter(QPaintDevice* device) : m_painter(device) { m_painter.setFont(QApplication::font()); }

    // Two stacks move in step: QPainter's own keeps pen and font, m_states keeps the text colour
    // and transparency that are held outside it.
    void Save() override
    {
        m_painter.save();
        m_states.push_back(m_state);
    }
    void Restore() override
    {
        // A Restore without its Save is ignored, which keeps both stacks equally deep.
        if (m_states.empty())
            return;
        m_painter.restore();
        m_state = m_states.back();
        m_states.pop_back();
    }
    void FillRect(const SRect& rect, SColour colour) override
    {
        if (!rect.IsEmpty())
            m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColour(colour));
    }
    void FillRoundRect(const SRect& rect, int ellipseWidth, int ellipseHeight, SColour colour) override
    {
        if (rect.IsEmpty())
            return;
        // Without this save and the restore below, later lines would be drawn with no pen.
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(ToQColour(colour));
        // The caller gives the full size of the corner ellipse, Qt wants radii: an ellipse 9 wide
        // gives a radius of 4.5.
        m_painter.drawRoundedRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), ellipseWidth / 2.0,
                                  ellipseHeight / 2.0);
        m_painter.restore();
    }
    void SetPen(SColour colour) override { m_painter.setPen(ToQColour(colour)); }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_painter.drawLine(x1, y1, x2, y2); }
    void SetTextColour(SColour colour) override { m_state.text = colour; }
    void SetTransparentBackground(bool transparent) override { m_state.transparent = transparent; }
    void DrawText(const SRect& rect, const CStr& text, unsigned flags) override
    {
        const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
        // Centre wins when both the centre and right flags are set; left is what remains with
        // neither.
        int align = (flags & kTextHCentre) ? Qt::AlignHCenter : (flags & kTextRight) ? Qt::AlignRight : Qt::AlignLeft;
        align |= (flags & kTextVCentre) ? Qt::AlignVCenter : Qt::AlignTop;
        if (flags & kTextWordBreak)
            align |= Qt::TextWordWrap;
        QString s = QString::fromUtf16(text.GetWide(), text.GetLength());
        // Qt would start a new line at each line feed.
        if (flags & kTextSingleLine)
            s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Text is drawn with the painter's pen, so the line pen is set aside and put back;
        // otherwise the next DrawLine would take the text colour.
        const QPen pen = m_painter.pen();
        // Only the box the text takes is filled, not the whole rect. Measuring and drawing must
        // share the same alignment and string, or the fill would miss the text.
        if (!m_state.transparent)
            m_painter.fillRect(m_painter.boundingRect(r, align, s), QApplication::palette().color(QPalette::Window));
        m_painter.setPen(ToQColour(m_state.text));
        m_painter.drawText(r, align, s);
        m_painter.setPen(pen);
    }

    // A height of 0 or less keeps the application font's own size. The font starts from the
    // application's each time, so nothing of an earlier SetFont carries over.
    void SetFont(int pixelHeight, bool bold) override
    {
        QFont font = QApplication::font();
        font.setBold(bold);
        if (pixelHeight > 0) {
            // The height is that of the character cell (a line), as the
            // classic font height: the glyphs' own size is a little less.
            font.setPixelSize(pixelHeight);
            const int cell = QFontMetrics(font).height();
            // Scales by wanted over measured height: 16 wanted with a cell of 19 gives 16 * 16 /
            // 19 = 13. The floor of 1 is needed because Qt refuses a pixel size of 0.
            if (cell > pixelHeight)
                font.setPixelSize(std::max(1, pixelHeight * pixelHeight / cell));
        }
        m_painter.setFont(font);
    }
    int MeasureTextWidth(const CStr& text) override
    {
        // The width depends on the font set last, so SetFont has to come before measuring.
        return m_painter.fontMetrics().horizontalAdvance(QString::fromUtf16(text.GetWide(), text.GetLength()));
    }

private:
    struct SState {
        SColour text;
        bool transparent = false;
    };
    QPainter m_painter;
    SState m_state;
    std::vector<SState> m_states;
};

// The painter is made on first use and dropped when pixels are read or the image is saved. A
// reference from GetPainter is dead after that: ask again, and set font, pen and text colour anew,
// as the new painter starts from its defaults.
class CQtImage final : public IImage {
public:
    CQtImage(int width, int height) : m_image(width, height, QImage::Format_RGB32)
    {
        // A new QImage holds uninitialised pixels.
        m_image.fill(Qt::white);
    }
    IPainter& GetPainter() override
    {
        if (!m_painter)
            m_painter = std::make_unique<CQtPainter>(&m_image);
        return *m_painter;
    }
    SColour GetPixel(int x, int y) const override
    {
        // A point outside the image gives the default colour and leaves the painter active.
        if (!m_image.valid(x, y))
            return SColour{};
        // Pixels read after painting: finish the painter first.
        m_painter.reset();
        return FromQColour(m_image.pixelColor(x, y));
    }
    bool SavePng(const std::string& utf8Path) override
    {
        m_painter.reset();
        return m_image.save(QString::fromUtf8(utf8Path.c_str()), "PNG");
    }

private:
    // Declared before m_painter so that it is destroyed after it: a painter must end before its
    // device goes.
    QImage m_image;
    mutable std::unique_ptr<CQtPainter> m_painter;
};

// Paints a widget through its handler while the widget handles its paint
// event (the filter runs inside that event, so painting on it is allowed).
class CPaintFilter final : public QObject {
public:
    CPaintFilter(QWidget* widget, PaintHandler handler) : QObject(widget), m_widget(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
        // Qt no longer clears the background before painting, so the handler has to cover the
        // whole widget itself.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void SetHandler(PaintHandler handler) { m_handler = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // With an empty handler the event passes on and the widget paints itself.
        if (watched != m_widget || event->type() != QEvent::Paint || !m_handler)
            return false;
        CQtPainter painter(m_widget);
        m_handler(painter, m_widget->width(), m_widget->height());
        // Answering true ends the event here, so the widget's own painting does not run over the
        // handler's.
        return true;
    }

private:
    QWidget* m_widget;
    PaintHandler m_handler;
};

// The cast is unchecked: the native handle must be a QWidget.
QWidget* WidgetOf(IWindow* window)
{
    return window ? static_cast<QWidget*>(window->GetNativeHandle()) : nullptr;
}

} // namespace

// A widget keeps a single filter: a second call swaps the handler in the one found among its
// children. The repaint is only queued by update(), so the handler runs later, from the event
// loop.
bool SetPaintHandler(IWindow* window, PaintHandler handler)
{
    QWidget* widget = WidgetOf(window);
    if (!widget)
        return false;
    for (QObject* child : widget->children()) {
        if (auto* filter = dynamic_cast<CPaintFilter*>(child)) {
            filter->SetHandler(std::move(handler));
            widget->update();
            return true;
        }
    }
    // The widget becomes the filter's parent and deletes it.
    new CPaintFilter(widget, std::move(handler));
    widget->update();
    return true;
}

void RepaintWindow(IWindow* window)
{
    if (QWidget* widget = WidgetOf(window))
        widget->update();
}

// The fixed colours serve when there is no QApplication, and so no widget palette to ask.
SColour GetSysColour(ESysColour which)
{
    if (!QCoreApplication::instance() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        switch (which) {
        case ESysColour::ButtonFace:
            return SColour{240, 240, 240};
        case ESysColour::ButtonShadow:
            return SColour{160, 160, 160};
        case ESysColour::Window:
            return SColour{255, 255, 255};
        case ESysColour::WindowText:
            return SColour{0, 0, 0};
        }
    }
    const QPalette p = QApplication::palette();
    switch (which) {
    case ESysColour::ButtonFace:
        return FromQColour(p.color(QPalette::Button));
    case ESysColour::ButtonShadow:
        return FromQColour(p.color(QPalette::Mid));
    case ESysColour::Window:
        // Base is the background of entry fields and lists; QPalette::Window, the general
        // background, is what DrawText fills with.
        return FromQColour(p.color(QPalette::Base));
    case ESysColour::WindowText:
        return FromQColour(p.color(QPalette::WindowText));
    }
    return SColour{};
}

// Callers must check for null: it is the answer for an empty size and also without a QApplication,
// which CQtPainter needs for its font.
std::unique_ptr<IImage> CreateImage(int width, int height)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || width <= 0 || height <= 0)
        return nullptr;
    return std::make_unique<CQtImage>(width, height);
}

} // namespace ui
