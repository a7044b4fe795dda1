#pragma once
// The graph item's window: the graph drawn by CGraphPainter into a buffer
// image of the client size (96 pixels per inch on the screen) and shown in
// one piece; laid out again on every size change. Copy puts the graph on
// the clipboard as a PNG picture and an SVG drawing, and its text form as
// Unicode text.

#include <QImage>
#include <QWidget>

#include "reports/viewer/GraphCopy.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/GraphPainter.h"

class QMimeData;

class CReportGraphWin : public QWidget {
    Q_OBJECT
public:
    explicit CReportGraphWin(QWidget* parent = nullptr);

    // Attaches the graph (null detaches) and builds its views.
    void AttachGraph(CReportGraphData* graph, const CDataSetColumnList* columns = nullptr);
    CReportGraphData* GetGraph() const { return m_painter.GetGraph(); }
    // The content changed: views rebuilt, laid out again, repainted.
    void OnGraphChanged();

    // The graph drawn at the window's size, as the screen shows it.
    QImage RenderImage();
    // The graph as an SVG document of the window's size.
    QByteArray RenderSvg();
    // PNG, SVG and the text form in one clipboard entry.
    QMimeData* MakeCopyData();
    void CopyToClipboard();
    // The frame of the copied picture in hundredths of a millimetre for
    // the screen the window is on.
    SPictureFrame GetPictureFrame() const;

    const CGraphPainter& GetPainter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();

    CGraphPainter m_painter;
    QSize m_laidOutSize;
};

// The graph item's window in a report window: the item window base (frame
// band, focus, rectangle) with the graph window filling its client part;
// it follows the report window's width. Output pages draw the graph
// through the same page drawing as printing.
class CReportGraphItemWin : public CReportItemWin {
public:
    CReportGraphItemWin();

    void AttachItem(CReportDataItemBase* item) override;
    void Detach() override;
    void OnItemChanged(std::int32_t kind) override;
    bool FollowsWindowWidth() const override { return true; }
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;
    CReportGraphWin* GetGraphWindow() const { return m_graph; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CReportGraphWin* m_graph;
};
