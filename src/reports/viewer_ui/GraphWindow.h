#pragma once
// The graph item's window: the graph drawn by CGraphPainter into a buffer
// image of the client size (96 pixels per inch on the screen) and shown in
// one piece; laid out again on every size change. Copy puts the graph on
// the clipboard as a PNG picture and an SVG drawing, and its text form as
// Unicode text.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "reports/viewer/GraphCopy.h"
#include "reports/viewer_ui/CModalDlgManager.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/GraphPainter.h"

class QMenu;
class QMimeData;
class CRSGraphAxisData;
class CRSGraphAxisView;
class CRSGraphCurveData;

// Sets the width and height of an SVG document's root element to a picture
// frame (hundredths of a millimetre, written as millimetres).
void SetSvgFrame(QByteArray& svg, const SPictureFrame& frame);

class CReportGraphWin : public QWidget, public CModalDlgManager {
    Q_OBJECT
public:
    explicit CReportGraphWin(QWidget* parent = nullptr);

    // Attaches the graph (null detaches) and builds its views.
    void AttachGraph(CReportGraphData* graph, const CDataSetColumnList* columns = nullptr);
    CReportGraphData* GetGraph() const { return m_painter.GetGraph(); }
    // The content changed: cursors hidden, views rebuilt, laid out again,
    // repainted.
    void OnGraphChanged();

    // The graph drawn at the window's size, as the screen shows it.
    QImage RenderImage();
    // The graph as an SVG document of the window's size, its width and
    // height the picture frame (GetPictureFrame) in millimetres.
    QByteArray RenderSvg();
    // PNG, SVG and the text form in one clipboard entry.
    QMimeData* MakeCopyData();
    void CopyToClipboard();
    // The frame of the copied picture in hundredths of a millimetre for
    // the screen the window is on.
    SPictureFrame GetPictureFrame() const;

    const CGraphPainter& GetPainter() const { return m_painter; }
    // Pick and range windows add their values to the automatic x range,
    // and hold the axes' scale while a line or handle is dragged.
    void SetPresetRange(CGraphPainter::PresetRange preset) { m_painter.SetPresetRange(std::move(preset)); }
    void SetScaleHeld(bool held) { m_painter.SetScaleHeld(held); }

    // ---- interaction (window coordinates), reached through the item
    // window while the item is selectable. A drag larger than 4 x 4 pixels
    // zooms every axis to the band; a smaller one is a click that places
    // crosshair cursor 0 (Shift: cursor 1); a release without a band hides
    // both. The band and the cursors are drawn over the cached picture.
    void BeginBand(const QPoint& at);
    void MoveBand(const QPoint& at);
    void EndBand(const QPoint& at, bool shift, bool ctrl);
    bool IsBandActive() const { return m_bandActive; }
    // Crosshair cursor k (0 or 1); a point outside the plot hides it.
    void PlaceCursor(int k, const QPoint& at, bool show);
    void HideCursors();
    bool IsCursorShown(int k) const { return k >= 0 && k < 2 && m_cursorShown[k]; }
    QPoint GetCursor(int k) const { return k >= 0 && k < 2 ? m_cursor[k] : QPoint(); }
    // The readout of cursor k: the values of the first horizontal and
    // vertical axis at its position.
    bool CursorValues(int k, double& x, double& y) const;
    // The readouts a shown cursor k puts on every horizontal and vertical
    // axis (none while it is hidden), as the window draws them.
    std::vector<SAxisReadout> GetReadouts(int k) const;

    // Whether the graph item is selectable (its flag 0x08): only then do
    // the window's own mouse and keys act (band, cursors, context menu,
    // copy). A graph in a report window gets them through its item window.
    bool IsSelectable() const;

    // Context menu (right button, Shift+F9 at the top-left corner).
    void ShowContextMenu(const QPoint& at);
    void FillContextMenu(QMenu& menu);
    // Runs a graph command (34019..34024, curve and axis commands); false
    // for another. The item's change notifications are held while it runs
    // (holdChanges) and replayed after; a command whose dialog outlived
    // the window returns without touching it.
    bool OnCommand(unsigned command);
    std::function<void(bool)> holdChanges;
    // The axes in the menu's numbering (34400 + n).
    std::vector<CRSGraphAxisView*> GetNumberedAxes() const;

    // The property dialogs and the menu; tests replace them. Each answers
    // whether the user accepted.
    std::function<bool(CRSGraphAxisData&, CRSGraphAxisView*)> editAxis;
    std::function<bool(CReportGraphData&)> editLegend;
    std::function<bool(CReportGraphData&)> editTitle;
    std::function<bool(CRSGraphCurveData&)> editCurve;
    std::function<unsigned(QMenu&)> runMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A graph window of its own (an editor's pane, the live graph): the
    // left button drags the band or places the cursors, the right button
    // opens the context menu, Shift+F9 opens it at the corner and Ctrl+C
    // copies; a press takes the keyboard focus for the keys. Events of a
    // graph that is not selectable go on to the parent.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The right button's menu is the graph's own: no parent adds another.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Relayout();
    // The graph drawn on image, which is white and of the window's size.
    void DrawOn(QImage& image);
    QRect PlotRect() const;
    // The readouts of cursor k with the label font each is drawn in.
    std::vector<std::pair<SAxisReadout, SDeviceFont>> MakeReadouts(int k, const IDeviceMetrics& device) const;
    // Views rebuilt from the axis records, laid out again, repainted.
    void Rebuild();
    bool RunCommand(unsigned command);

    CGraphPainter m_painter;
    QSize m_laidOutSize;
    // The image the window paints from (see paintEvent).
    QImage m_paintImage;
    bool m_bandActive = false;
    QPoint m_bandStart, m_bandEnd;
    bool m_cursorShown[2] = {false, false};
    QPoint m_cursor[2];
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CReportGraphWin* m_graph;
};
