#include "reports/viewer_ui/GraphWindow.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSvgGenerator>

#include "reports/viewer/ReportExport.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/ReportOutput.h"

namespace {

// Graph windows measure and draw at 96 pixels per inch on the screen.
QImage GraphBufferImage(const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 pixels per inch
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

} // namespace

CReportGraphWin::CReportGraphWin(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CReportGraphWin::AttachGraph(CReportGraphData* graph, const CDataSetColumnList* columns)
{
    m_painter = CGraphPainter(graph, columns);
    m_painter.BuildViews();
    m_laidOutSize = QSize();
    Relayout();
    update();
}

void CReportGraphWin::OnGraphChanged()
{
    m_painter.BuildViews();
    m_laidOutSize = QSize();
    Relayout();
    update();
}

void CReportGraphWin::Relayout()
{
    if (!m_painter.GetGraph() || size() == m_laidOutSize)
        return;
    const QImage probe = GraphBufferImage(QSize(1, 1));
    const CPaintDeviceMetrics metrics(&probe);
    m_painter.Layout(metrics, {0, 0, width(), height()});
    m_laidOutSize = size();
}

QImage CReportGraphWin::RenderImage()
{
    QImage image = GraphBufferImage(size());
    Relayout();
    if (m_painter.GetGraph()) {
        QPainter p(&image);
        const CPaintDeviceMetrics metrics(&image);
        m_painter.Draw(p, metrics);
    }
    return image;
}

QByteArray CReportGraphWin::RenderSvg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("graph"));
    Relayout();
    if (m_painter.GetGraph()) {
        QPainter p;
        if (p.begin(&svg)) {
            const CPaintDeviceMetrics metrics(&svg);
            m_painter.Draw(p, metrics);
            p.end();
        }
    }
    return bytes;
}

QMimeData* CReportGraphWin::MakeCopyData()
{
    auto* data = new QMimeData;
    data->setImageData(RenderImage());
    data->setData(QStringLiteral("image/svg+xml"), RenderSvg());
    if (CReportGraphData* graph = m_painter.GetGraph()) {
        std::u16string text;
        WriteGraphText(*graph, text);
        data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    }
    return data;
}

void CReportGraphWin::CopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(MakeCopyData());
}

SPictureFrame CReportGraphWin::GetPictureFrame() const
{
    const QScreen* s = screen();
    if (!s)
        return {};
    const QSizeF mm = s->physicalSize();
    const QSize px = s->size();
    return GraphPictureFrame(width(), height(), static_cast<int>(mm.width()), static_cast<int>(mm.height()), px.width(),
                             px.height());
}

void CReportGraphWin::paintEvent(QPaintEvent*)
{
    const QImage image = RenderImage();
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void CReportGraphWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != event->oldSize())
        Relayout();
}

// ---------------------------------------------------------------------------
// Graph item window

CReportGraphItemWin::CReportGraphItemWin()
    : CReportItemWin(CReportDataItemBase::kGraph), m_graph(new CReportGraphWin(this))
{
    // Clicks, hover and keys belong to the item window (selection, focus).
    m_graph->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_graph->setFocusPolicy(Qt::NoFocus);
}

void CReportGraphItemWin::AttachItem(CReportDataItemBase* item)
{
    CReportItemWin::AttachItem(item);
    m_graph->AttachGraph(dynamic_cast<CReportGraphData*>(GetItem()));
}

void CReportGraphItemWin::Detach()
{
    m_graph->AttachGraph(nullptr);
    CReportItemWin::Detach();
}

void CReportGraphItemWin::OnItemChanged(std::int32_t kind)
{
    CReportItemWin::OnItemChanged(kind);
    if (kind == 5 && GetItem())
        m_graph->OnGraphChanged();
}

void CReportGraphItemWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement)
{
    if (auto* graph = dynamic_cast<CReportGraphData*>(GetItem()))
        DrawGraphOnPage(painter, device, *graph, placement.dest, SGraphDrawOptions{});
}

void CReportGraphItemWin::resizeEvent(QResizeEvent* event)
{
    CReportItemWin::resizeEvent(event);
    const int e = EdgeSize();
    m_graph->setGeometry(e, e, std::max(1, width() - 2 * e), std::max(1, height() - 2 * e));
}
