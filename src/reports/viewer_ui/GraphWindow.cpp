/*
 * Shows one report graph in a widget, lets the user zoom, read values and edit it, and copies it
 * as a picture or text. Changes to the graph go through BuildViews of the painter, then a cleared
 * m_laidOutSize, then Relayout, and the paint event draws from that layout. A left drag stretches
 * a band and zooms, a click sets crosshair cursors, and menu commands change the graph's data and
 * rebuild the views. Cursors and band are kept in widget pixels, so they hold only for the current
 * layout. The item window at the end embeds this widget in a report page and forwards mouse and
 * keys to it.
 */
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/ContextMenu.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSvgGenerator>

#include <algorithm>

#include "foundation/CFormat.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "reports/viewer_ui/CRSGraphCurveDlg.h"
#include "reports/viewer_ui/CRSGraphLegendDlg.h"
#include "reports/viewer_ui/CRSGraphTitleDlg.h"
#include "reports/viewer_ui/CReportBusyCursor.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/ReportOutput.h"

namespace {

// The captions of the graph's context menu.
constexpr int kMenuTextAutoScale = 51300;
constexpr int kMenuTextDefaultScale = 51301;
constexpr int kMenuTextShowCurves = 51302;
constexpr int kMenuTextCurveProperties = 51303;
constexpr int kMenuTextAxisProperties = 51304;
// A format rather than a plain caption: the axis's number, counted from 1, is filled in for an
// axis that has no title.
constexpr int kMenuTextAxisNumber = 51305;
constexpr int kMenuTextTitle = 51306;
constexpr int kMenuTextLegend = 51307;
constexpr int kMenuTextCopy = 51308;
constexpr int kMenuTextCopyAsText = 51309;
constexpr int kMenuTextNoAxes = 2783;

// Graph windows measure and draw at 96 pixels per inch on the screen.
QImage GraphBufferImage(const QSize& size)
{
    // A widget can have zero width or height, and QImage makes a null image of such a size, which
    // no painter can open; one pixel is the least.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // 96 / 0.0254 = 3779.5 dots per metre, rounded up. Layout and drawing both read their
    // resolution from images made here, so text measured on one fits on the other.
    image.setDotsPerMeterX(3780); // 96 pixels per inch
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

} // namespace

CReportGraphWin::CReportGraphWin(QWidget* parent) : QWidget(parent)
{
    // The paint event covers the whole widget with its image, so Qt need not erase the background
    // first, which would cost time and could flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A null graph is allowed and empties the window: Relayout then returns at once and painting
// leaves a white picture. Replacing the whole painter also drops the views that point into the
// former graph.
void CReportGraphWin::AttachGraph(CReportGraphData* graph, const CDataSetColumnList* columns)
{
    // A new painter for the new graph keeps the window's preset range.
    CGraphPainter painter(graph, columns);
    painter.SetPresetRange(m_painter.GetPresetRange());
    m_painter = std::move(painter);
    m_painter.BuildViews();
    // A default QSize is -1 by -1, which no widget size equals, so the next Relayout cannot take
    // its early exit.
    m_laidOutSize = QSize();
    Relayout();
    update();
}

void CReportGraphWin::OnGraphChanged()
{
    // A cursor marks a place in the data drawn before: new content (and
    // the new scale it brings) leaves it pointing at nothing.
    HideCursors();
    m_painter.BuildViews();
    m_laidOutSize = QSize();
    Relayout();
    update();
}

// Lays the graph out once per size; callers may call it before every drawing at little cost. After
// the views are built again m_laidOutSize must be cleared first, or an unchanged size would leave
// the new views without a layout.
void CReportGraphWin::Relayout()
{
    if (!m_painter.GetGraph() || size() == m_laidOutSize)
        return;
    // Only the resolution of the device matters for measuring, so a one-pixel image stands for the
    // window-sized one drawn on later.
    const QImage probe = GraphBufferImage(QSize(1, 1));
    const CPaintDeviceMetrics metrics(&probe);
    m_painter.Layout(metrics, {0, 0, width(), height()});
    m_laidOutSize = size();
}

// The graph alone, without band, cursors or readouts: those are added by the paint event and so
// never reach a copied picture.
QImage CReportGraphWin::RenderImage()
{
    QImage image = GraphBufferImage(size());
    DrawOn(image);
    return image;
}

void CReportGraphWin::DrawOn(QImage& image)
{
    Relayout();
    if (m_painter.GetGraph()) {
        QPainter p(&image);
        const CPaintDeviceMetrics metrics(&image);
        m_painter.Draw(p, metrics);
    }
}

// Draws the graph as SVG with the window's own layout. One SVG unit is one window pixel and the
// resolution is the 96 the layout was measured at, so nothing has to be laid out again.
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
            // The generator writes the document to the buffer when painting ends, so bytes can be
            // edited only after this. With no graph bytes stays empty and SetSvgFrame finds no
            // root to change.
            p.end();
        }
    }
    // The pasted picture keeps the size the graph has on this screen: its
    // frame comes from the screen's millimetres per pixel, not from a
    // nominal 96 dots per inch.
    const SPictureFrame frame = GetPictureFrame();
    if (frame.width > 0 && frame.height > 0)
        SetSvgFrame(bytes, frame);
    return bytes;
}

// Rewrites width and height in the opening svg tag, in millimetres, and leaves the view box alone,
// so the drawing scales to the new frame. The frame is in hundredths of a millimetre: 12345
// becomes "123.45mm". Text without a complete svg tag is left as it is.
void SetSvgFrame(QByteArray& svg, const SPictureFrame& frame)
{
    const qsizetype root = svg.indexOf("<svg");
    if (root < 0)
        return;
    const qsizetype end = svg.indexOf('>', root);
    if (end < 0)
        return;
    // The copy runs from "<svg" up to, but not including, the closing bracket, so an attribute
    // appended to it still lands inside the tag.
    QByteArray head = svg.mid(root, end - root);
    const auto mm = [](std::int64_t hundredths) {
        return QByteArray::number(static_cast<double>(hundredths) / 100.0, 'f', 2) + "mm";
    };
    const auto set = [&head](const QByteArray& name, const QByteArray& value) {
        // The leading space makes the whole attribute name match: without it, "width" would also
        // be found inside a name such as "stroke-width".
        const QByteArray key = " " + name + "=\"";
        const qsizetype at = head.indexOf(key);
        if (at < 0) {
            head.append(key + value + "\"");
            return;
        }
        const qsizetype from = at + key.size();
        const qsizetype to = head.indexOf('"', from);
        if (to >= 0)
            head.replace(from, to - from, value);
    };
    set("width", mm(frame.width));
    set("height", mm(frame.height));
    svg.replace(root, end - root, head);
}

// Offers the graph as image, SVG and text at once, and the pasting program picks the form it can
// use. Without a graph the image is blank and there is no text. The caller owns the result.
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
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        CReportBusyCursor busy;
        // The clipboard takes ownership of the data, so it must not be deleted or kept here.
        clipboard->setMimeData(MakeCopyData());
    }
}

// Hands over the window size in pixels with the screen's size in millimetres and in pixels. The
// millimetres are cut to whole numbers, so a screen 527.9 mm wide counts as 527.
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

// The readouts of cursor k, one for each axis view that gives one, each with the font it was
// measured in, because drawing the box needs the same font. A hidden cursor gives an empty list.
std::vector<std::pair<SAxisReadout, SDeviceFont>> CReportGraphWin::MakeReadouts(int k,
                                                                                const IDeviceMetrics& device) const
{
    std::vector<std::pair<SAxisReadout, SDeviceFont>> readouts;
    if (!IsCursorShown(k))
        return readouts;
    for (const CRSGraphAxisView* view : m_painter.GetAxisViews()) {
        if (!view || !view->GetAxis())
            continue;
        const SDeviceFont font = ToDeviceFont(view->GetAxis()->scaleFont, device);
        SAxisReadout readout;
        if (view->MakeReadout(device, font, m_cursor[k].x(), m_cursor[k].y(), readout))
            readouts.emplace_back(std::move(readout), font);
    }
    return readouts;
}

// Measures on a probe of the same resolution as the paint image, so the readouts match the ones
// the window draws, without painting anything.
std::vector<SAxisReadout> CReportGraphWin::GetReadouts(int k) const
{
    const QImage probe = GraphBufferImage(QSize(1, 1));
    const CPaintDeviceMetrics metrics(&probe);
    std::vector<SAxisReadout> readouts;
    for (auto& [readout, font] : MakeReadouts(k, metrics))
        readouts.push_back(std::move(readout));
    return readouts;
}

void CReportGraphWin::paintEvent(QPaintEvent*)
{
    // A live graph repaints on every status the analyzer sends: the
    // picture is drawn into an image the window keeps while its size
    // stays, cleared to white, instead of a new window-sized image each
    // time.
    if (m_paintImage.size() != size().expandedTo(QSize(1, 1)))
        m_paintImage = GraphBufferImage(size());
    else
        m_paintImage.fill(Qt::white);
    QImage& image = m_paintImage;
    DrawOn(image);
    // Each shown cursor's value on every axis, in a box beyond the axis's
    // ticks, drawn in the graph's own resolution.
    if (m_cursorShown[0] || m_cursorShown[1]) {
        // The readouts go into the image, while the crosshair lines are drawn later on the widget.
        // This painter closes at the end of the block, before the image is copied to the screen.
        QPainter onImage(&image);
        const CPaintDeviceMetrics metrics(&image);
        for (int k = 0; k < 2; ++k)
            for (const auto& [readout, font] : MakeReadouts(k, metrics))
                DrawAxisReadout(onImage, metrics, font, readout);
    }
    QPainter p(this);
    p.drawImage(0, 0, image);
    // The band and the cursors over the picture, in the inverting pen the
    // screen shows them with.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // With exclusive-or, white inverts what lies beneath: a white background turns black and a
    // black line white. A pixel covered twice gets its first colour back, as where the two lines
    // of a crosshair meet.
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    if (m_bandActive)
        p.drawRect(QRect(m_bandStart, m_bandEnd).normalized());
    const QRect plot = PlotRect();
    for (int k = 0; k < 2; ++k) {
        if (!m_cursorShown[k])
            continue;
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.drawLine(plot.left(), m_cursor[k].y(), plot.right(), m_cursor[k].y());
        p.drawLine(m_cursor[k].x(), plot.top(), m_cursor[k].x(), plot.bottom());
    }
}

// The layout's plot edges in sorted order, whichever way round they come, so that contains and
// clamp can rely on left <= right and top <= bottom. Built from two corner points, the rectangle
// includes both edges: for edges 40 and 300, right() is 300.
QRect CReportGraphWin::PlotRect() const
{
    const SPixelRect& plot = m_painter.GetLayout().plot;
    return QRect(QPoint(std::min(plot.left, plot.right), std::min(plot.top, plot.bottom)),
                 QPoint(std::max(plot.left, plot.right), std::max(plot.top, plot.bottom)));
}

// To be called after a command has changed the graph or its axes. It replaces the axis views, so
// pointers got earlier from GetAxisViews or GetNumberedAxes must not be used afterwards. Cursors
// are left to the caller.
void CReportGraphWin::Rebuild()
{
    m_painter.BuildViews();
    m_laidOutSize = QSize();
    Relayout();
    update();
}

// Starts a band only for a press inside the plot of a laid-out graph. A press elsewhere leaves no
// band, which EndBand takes as the wish to clear the cursors.
void CReportGraphWin::BeginBand(const QPoint& at)
{
    if (!m_painter.GetGraph() || !m_painter.IsLaidOut() || !PlotRect().contains(at))
        return;
    m_bandActive = true;
    m_bandStart = m_bandEnd = at;
    update();
}

void CReportGraphWin::MoveBand(const QPoint& at)
{
    if (!m_bandActive)
        return;
    const QRect plot = PlotRect();
    // The pointer may leave the plot while dragging; the band's end then stops at the edge. With a
    // plot from 40 to 300, a pointer at x = 350 gives 300, so a zoom cannot reach past the axes.
    m_bandEnd = QPoint(std::clamp(at.x(), plot.left(), plot.right()), std::clamp(at.y(), plot.top(), plot.bottom()));
    update();
}

// Decides what a left release means. Shift alone puts cursor 1 at the point, and any use of Ctrl
// does nothing. Otherwise a large enough band zooms, a smaller one counts as a click that sets
// cursor 0, and a release without a band hides both cursors.
void CReportGraphWin::EndBand(const QPoint& at, bool shift, bool ctrl)
{
    if (shift && !ctrl) {
        PlaceCursor(1, at, true);
        return;
    }
    if (shift || ctrl)
        return;
    if (!m_bandActive) {
        HideCursors();
        return;
    }
    MoveBand(at);
    m_bandActive = false;
    const QRect band(m_bandStart, m_bandEnd);
    if (IsZoomBand(m_bandEnd.x() - m_bandStart.x(), m_bandEnd.y() - m_bandStart.y())) {
        // The band is in pixels of the current layout, so the axes must be zoomed through the
        // current views before Rebuild replaces them.
        ZoomAxesToBand(m_painter.GetAxisViews(), m_bandStart.x(), m_bandStart.y(), m_bandEnd.x(), m_bandEnd.y());
        HideCursors();
        Rebuild();
        return;
    }
    (void)band;
    // A click starts a new reading: cursor 0 moves here and cursor 1 goes until the next Shift
    // click. The release point itself is used, not the clamped band end, so letting go outside the
    // plot hides cursor 0.
    PlaceCursor(0, at, true);
    PlaceCursor(1, at, false);
    // The small band must vanish from the screen even when PlaceCursor found nothing to change and
    // asked for no repaint.
    update();
}

// Shows cursor k (0 or 1) at a point, or hides it when show is false or the point lies outside the
// plot. Hiding a hidden cursor returns early and causes no repaint; other values of k are ignored.
void CReportGraphWin::PlaceCursor(int k, const QPoint& at, bool show)
{
    if (k < 0 || k > 1)
        return;
    const bool shown = show && PlotRect().contains(at);
    if (!shown && !m_cursorShown[k])
        return;
    m_cursorShown[k] = shown;
    m_cursor[k] = at;
    update();
}

void CReportGraphWin::HideCursors()
{
    PlaceCursor(0, QPoint(), false);
    PlaceCursor(1, QPoint(), false);
}

// Reads cursor k on the first horizontal and the first vertical axis view. When the cursor is
// hidden or either axis is missing it returns false and leaves x and y untouched.
bool CReportGraphWin::CursorValues(int k, double& x, double& y) const
{
    if (!IsCursorShown(k))
        return false;
    const CRSGraphAxisView* h = nullptr;
    const CRSGraphAxisView* v = nullptr;
    for (const CRSGraphAxisView* view : m_painter.GetAxisViews()) {
        if (view == nullptr)
            continue;
        if (h == nullptr && view->IsHorizontal())
            h = view;
        if (v == nullptr && view->IsVertical())
            v = view;
    }
    if (h == nullptr || v == nullptr)
        return false;
    x = h->PixelToValue(m_cursor[k].x());
    y = v->PixelToValue(m_cursor[k].y());
    return true;
}

// The one numbering of axes shared by the menu and RunCommand: a menu command carries only the
// position in this list, so both must take it from here.
std::vector<CRSGraphAxisView*> CReportGraphWin::GetNumberedAxes() const
{
    return NumberGraphAxes(m_painter.GetAxisViews());
}

void CReportGraphWin::FillContextMenu(QMenu& menu)
{
    CReportGraphData* graph = m_painter.GetGraph();
    if (graph == nullptr)
        return;
    // Each action carries its command number as data, so the caption and the place in the menu
    // play no part in what is run.
    auto add = [](QMenu& m, unsigned command, const QString& text, bool checkable = false, bool checked = false) {
        QAction* a = m.addAction(text);
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        return a;
    };
    auto text = [](const CStr& t) { return QString::fromStdU16String(t.Str()); };
    add(menu, kCmdGraphAutoScale, text(CStr(kMenuTextAutoScale)));
    add(menu, kCmdGraphDefaultScale, text(CStr(kMenuTextDefaultScale)));
    menu.addSeparator();
    QMenu* curves = menu.addMenu(text(CStr(kMenuTextShowCurves)));
    for (const SGraphMenuItem& item : BuildCurveToggleMenu(*graph))
        add(*curves, item.command, text(item.caption), true, item.checked);
    menu.addSeparator();
    QMenu* curveProps = menu.addMenu(text(CStr(kMenuTextCurveProperties)));
    for (const SGraphMenuItem& item : BuildCurveDialogMenu(*graph))
        add(*curveProps, item.command, text(item.caption));
    const std::vector<CRSGraphAxisView*> numbered = GetNumberedAxes();
    if (numbered.empty()) {
        // Nothing to open: one greyed line says so where the axes would be
        // listed, and no curve can be edited without its axes either.
        add(menu, kCmdGraphAxisDialog, text(CStr(kMenuTextNoAxes)))->setEnabled(false);
        curveProps->setEnabled(false);
    } else {
        QMenu* axes = menu.addMenu(text(CStr(kMenuTextAxisProperties)));
        for (std::size_t n = 0; n < numbered.size(); ++n) {
            // The depth axis comes last, set apart from the plane's axes.
            if (numbered[n]->IsDepth() && n > 0)
                axes->addSeparator();
            // Position n is added to the command while the caption counts from 1: the third axis
            // gets kCmdGraphAxisDialog + 2 and, without a title, the number 3.
            const CRSGraphAxisData* axis = numbered[n]->GetAxis();
            add(*axes, kCmdGraphAxisDialog + static_cast<unsigned>(n),
                axis != nullptr && !axis->title.IsEmpty()
                    ? text(axis->title)
                    : text((FormatFromResource(kMenuTextAxisNumber) % static_cast<int>(n + 1)).Str()));
        }
    }
    // A surface graph (one with a depth axis) does not offer its title for
    // editing.
    const bool depth = std::any_of(numbered.begin(), numbered.end(),
                                   [](const CRSGraphAxisView* view) { return view->IsDepth(); });
    add(menu, kCmdGraphTitle, text(CStr(kMenuTextTitle)))->setEnabled(!depth);
    add(menu, kCmdGraphLegend, text(CStr(kMenuTextLegend)));
    menu.addSeparator();
    add(menu, kCmdGraphCopyPicture, text(CStr(kMenuTextCopy)));
    add(menu, kCmdGraphCopyText, text(CStr(kMenuTextCopyAsText)));
}

// Takes a point in this widget's coordinates. No menu opens during a band drag, since a command
// could rebuild the layout under the band. Command 0 means that nothing was chosen.
void CReportGraphWin::ShowContextMenu(const QPoint& at)
{
    if (m_bandActive || m_painter.GetGraph() == nullptr)
        return;
    QMenu menu(this);
    FillContextMenu(menu);
    if (const unsigned command = rview::RunContextMenu(menu, runMenu, mapToGlobal(at)); command != 0)
        OnCommand(command);
}

bool CReportGraphWin::OnCommand(unsigned command)
{
    // A change notified while a dialog runs (data arriving for a live
    // report) would rebuild the views the dialog and this command still
    // hold: it waits until the command has ended.
    const QPointer<CReportGraphWin> alive(this);
    // Holding must be paired with the release below, on every way out of RunCommand, which is why
    // the work sits in a function of its own with many returns.
    if (holdChanges)
        holdChanges(true);
    const bool handled = RunCommand(command);
    // A dialog runs its own event loop, in which this window may be destroyed. The guarded pointer
    // is tested first because holdChanges is a member and is gone with the window.
    if (alive && holdChanges)
        holdChanges(false);
    return handled;
}

// True means the command belongs to the graph, not that something changed: a cancelled dialog or a
// curve that no longer exists also gives true. False is left for a missing graph and for unknown
// commands.
bool CReportGraphWin::RunCommand(unsigned command)
{
    CReportGraphData* graph = m_painter.GetGraph();
    if (graph == nullptr)
        return false;
    switch (command) {
    case kCmdGraphAutoScale:
        AutoScaleAxes(m_painter.GetAxisViews());
        HideCursors();
        Rebuild();
        return true;
    case kCmdGraphDefaultScale:
        for (std::size_t i = 0; i < graph->GetAxisCount(); ++i)
            graph->GetAxisAt(i)->RestoreDefaults();
        HideCursors();
        Rebuild();
        return true;
    case kCmdGraphTitle: {
        // A hook that is set takes the place of the dialog and answers as it does, true for
        // accepted; the legend, curve and axis commands work the same way. Views are rebuilt only
        // on true.
        const bool ok = editTitle ? editTitle(*graph) : RunGraphTitleDialog(*graph, this);
        if (ok) {
            HideCursors();
            Rebuild();
        }
        return true;
    }
    case kCmdGraphLegend: {
        const bool ok = editLegend ? editLegend(*graph) : RunGraphLegendDialog(*graph, this);
        if (ok) {
            HideCursors();
            Rebuild();
        }
        return true;
    }
    case kCmdGraphCopyPicture:
        CopyToClipboard();
        return true;
    case kCmdGraphCopyText:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            CReportBusyCursor busy;
            std::u16string text;
            // The copy is for pasting the numbers: the title heads it; the
            // subtitle stays in the report's text export only.
            WriteGraphText(*graph, text, false);
            clipboard->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        }
        return true;
    default:
        break;
    }
    // Curve commands lie in consecutive ranges: from kCmdGraphShowCurve they show a curve, from
    // kCmdGraphHideCurve they hide one, and from kCmdGraphCurveDialog they open its properties.
    // The comparison with kCmdGraphHideCurve therefore gives the new visibility.
    if (command >= kCmdGraphShowCurve && command < kCmdGraphCurveDialog) {
        if (CRSGraphCurveData* curve = FindCurveOfCommand(*graph, command)) {
            curve->SetVisible(command < kCmdGraphHideCurve);
            HideCursors();
            // The axes stay as they are, so the curves left are compared at
            // the scale the user was looking at; Automatic scale fits them.
            const bool held = m_painter.IsScaleHeld();
            // Held for this one rebuild only. The earlier state is put back rather than false,
            // because the scale may already be held for a handle being dragged.
            m_painter.SetScaleHeld(true);
            Rebuild();
            m_painter.SetScaleHeld(held);
        }
        return true;
    }
    if (command >= kCmdGraphCurveDialog && command < kCmdGraphAxisDialog) {
        CRSGraphCurveData* curve = FindCurveOfCommand(*graph, command);
        if (curve != nullptr && (editCurve ? editCurve(*curve) : RunGraphCurveDialog(*curve, this))) {
            HideCursors();
            Rebuild();
        }
        return true;
    }
    if (command >= kCmdGraphAxisDialog && command < kCmdGraphAxisDialog + 100) {
        const std::vector<CRSGraphAxisView*> numbered = GetNumberedAxes();
        // Offsets 0 to 99 are accepted as axis commands, but the list is taken afresh here, so an
        // offset beyond its end is simply ignored.
        const std::size_t n = command - kCmdGraphAxisDialog;
        if (n >= numbered.size() || numbered[n]->GetAxis() == nullptr)
            return true;
        // The dialog gets both the axis data and its view. The view is valid only until Rebuild,
        // which makes new ones.
        CRSGraphAxisView* view = numbered[n];
        if (editAxis ? editAxis(*view->GetAxis(), view) : RunGraphAxisDialog(*view->GetAxis(), view, this)) {
            Rebuild();
            HideCursors();
        }
        return true;
    }
    return false;
}

// Mouse and keyboard handling depend on this flag of the graph; without it, or without a graph,
// mouse events are ignored and so pass on to the parent widget.
bool CReportGraphWin::IsSelectable() const
{
    const CReportGraphData* graph = m_painter.GetGraph();
    return graph != nullptr && (graph->GetFlags() & CReportDataItemBase::kFlagEditable) != 0;
}

void CReportGraphWin::mousePressEvent(QMouseEvent* event)
{
    if (!IsSelectable()) {
        event->ignore();
        return;
    }
    // Taking the focus on a click lets Ctrl+C and Shift+F9 reach this window afterwards.
    setFocus(Qt::MouseFocusReason);
    // Shift or Ctrl: the release places cursor 1 (Shift) or does nothing.
    if (event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
        BeginBand(event->position().toPoint());
}

void CReportGraphWin::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bandActive) {
        event->ignore();
        return;
    }
    MoveBand(event->position().toPoint());
}

void CReportGraphWin::mouseReleaseEvent(QMouseEvent* event)
{
    if (!IsSelectable()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The menu opens on the release of the right button, at the point of the release.
    if (event->button() == Qt::RightButton)
        ShowContextMenu(at);
    else if (event->button() == Qt::LeftButton)
        EndBand(at, (event->modifiers() & Qt::ShiftModifier) != 0, (event->modifiers() & Qt::ControlModifier) != 0);
}

void CReportGraphWin::keyPressEvent(QKeyEvent* event)
{
    if (IsSelectable() && event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0) {
        ShowContextMenu(QPoint(0, 0));
        return;
    }
    if (IsSelectable() && (event->modifiers() & Qt::ControlModifier) != 0 && event->key() == Qt::Key_C) {
        CopyToClipboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Opens nothing, since the right button's release already shows the menu. Accepting the event
// keeps Qt from offering it to the parent, which could open a second one.
void CReportGraphWin::contextMenuEvent(QContextMenuEvent* event)
{
    if (IsSelectable())
        event->accept();
    else
        event->ignore();
}

void CReportGraphWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() == event->oldSize())
        return;
    // A cursor stands at a pixel of the old layout: at the new one it
    // would point at another value than its readout shows.
    HideCursors();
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
    // Lets OnCommand of the inner window hold back the item's change notices while a dialog is
    // open, although the notices arrive at this outer window.
    m_graph->holdChanges = [this](bool hold) { SuspendChanges(hold); };
}

// The base must attach first, because GetItem is read right after. An item that is not a graph
// gives null from the cast and leaves the inner window empty.
void CReportGraphItemWin::AttachItem(CReportDataItemBase* item)
{
    CReportItemWin::AttachItem(item);
    m_graph->AttachGraph(dynamic_cast<CReportGraphData*>(GetItem()));
}

// The reverse order of attaching: the inner window lets go of the graph first, so its views do not
// outlive the base's hold on the item.
void CReportGraphItemWin::Detach()
{
    m_graph->AttachGraph(nullptr);
    CReportItemWin::Detach();
}

void CReportGraphItemWin::OnItemChanged(std::int32_t kind)
{
    CReportItemWin::OnItemChanged(kind);
    // A held change is queued by the base and comes back on release.
    if (AreChangesHeld())
        return;
    // Other kinds of change leave the graph's views and cursors as they are.
    if (kind == 5 && GetItem())
        m_graph->OnGraphChanged();
}

// Draws from the item onto the page's device and does not use the inner window's painter, so
// printing leaves the layout on the screen as it was.
void CReportGraphItemWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement)
{
    if (auto* graph = dynamic_cast<CReportGraphData*>(GetItem()))
        DrawGraphOnPage(painter, device, *graph, placement.dest, SGraphDrawOptions{});
}

void CReportGraphItemWin::mousePressEvent(QMouseEvent* event)
{
    CReportItemWin::mousePressEvent(event);
    if (!IsSelectable() || event->button() != Qt::LeftButton)
        return;
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0)
        return;
    // The inner window lies inset by the edge, so positions must be converted: with an edge of 4,
    // a press at (50, 60) becomes (46, 56).
    m_graph->BeginBand(m_graph->mapFrom(this, event->position().toPoint()));
}

// The inner window does not see the mouse itself, so a drag is passed on from here, and only while
// it has a band.
void CReportGraphItemWin::mouseMoveEvent(QMouseEvent* event)
{
    CReportItemWin::mouseMoveEvent(event);
    if (m_graph->IsBandActive())
        m_graph->MoveBand(m_graph->mapFrom(this, event->position().toPoint()));
}

void CReportGraphItemWin::mouseReleaseEvent(QMouseEvent* event)
{
    CReportItemWin::mouseReleaseEvent(event);
    if (!IsSelectable())
        return;
    const QPoint at = m_graph->mapFrom(this, event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        m_graph->ShowContextMenu(at);
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_graph->EndBand(at, (event->modifiers() & Qt::ShiftModifier) != 0,
                         (event->modifiers() & Qt::ControlModifier) != 0);
}

void CReportGraphItemWin::keyPressEvent(QKeyEvent* event)
{
    if (IsSelectable() && event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0) {
        m_graph->ShowContextMenu(QPoint(0, 0));
        return;
    }
    if (IsSelectable() && (event->modifiers() & Qt::ControlModifier) != 0 && event->key() == Qt::Key_C) {
        m_graph->CopyToClipboard();
        return;
    }
    CReportItemWin::keyPressEvent(event);
}

// Fits the inner window inside the edge on all four sides: a width of 200 with an edge of 4 leaves
// 192. At least one pixel remains when the item is smaller than its edges. A new size reaches the
// inner window's own resize handler, which lays the graph out again.
void CReportGraphItemWin::resizeEvent(QResizeEvent* event)
{
    CReportItemWin::resizeEvent(event);
    const int e = EdgeSize();
    m_graph->setGeometry(e, e, std::max(1, width() - 2 * e), std::max(1, height() - 2 * e));
}
