// The graph drawn into a picture as the screen shows it: frame, axes,
// curves, legend and title land where the layout put them; the graph
// window's picture and clipboard copy; smoothing pieces and free marking
// symbols.

#include <gtest/gtest.h>

#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/GraphPainter.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/OutputTestDocument.h"
#include "support/QtTestApp.h"

#include <QImage>
#include <deque>
#include <string>
#include <utility>
#include <vector>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Pixels of a colour (within a tolerance per channel) in a rectangle.
int CountGraphColour(const QImage& image, const QRect& rect, QColor colour, int tolerance = 40)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

int CountDarkPixels(const QImage& image, const QRect& rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

QImage DrawGraphPicture(CReportGraphData& graph, CGraphPainter& painter, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    const CPaintDeviceMetrics metrics(&image);
    painter = CGraphPainter(&graph);
    painter.DrawInto(p, metrics, {0, 0, w, h});
    return image;
}

} // namespace

TEST(GraphDrawing, LinearAndLogarithmicGraphsDrawWhereTheLayoutPutThem)
{
    test::EnsureQtApp();
    for (bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic ? "logarithmic" : "linear");
        output_test::CGraphDocument doc;
        CReportGraphData graph;
        doc.FillGraph(graph, logarithmic);
        CGraphPainter painter;
        const QImage image = DrawGraphPicture(graph, painter, 640, 480);
        image.save(QString::fromStdString(output_test::ArtefactDir() +
                                          (logarithmic ? "/graph-logarithmic.png" : "/graph-linear.png")));
        const SGraphLayout& l = painter.GetLayout();
        ASSERT_GT(l.plot.right - l.plot.left, 200);
        ASSERT_GT(l.plot.bottom - l.plot.top, 150);
        // The frame runs along the plot's edges (black, the graph's pen).
        const QRect plot(QPoint(l.plot.left, l.plot.top), QPoint(l.plot.right, l.plot.bottom));
        EXPECT_GT(CountDarkPixels(image, QRect(plot.left(), plot.top() + 5, 1, plot.height() - 10)), plot.height() - 20);
        EXPECT_GT(CountDarkPixels(image, QRect(plot.left() + 5, plot.bottom(), plot.width() - 10, 1)), plot.width() - 20);
        // Both curves inside the plot: red with its squares, blue.
        const QRect inside = plot.adjusted(2, 2, -2, -2);
        EXPECT_GT(CountGraphColour(image, inside, Qt::red), 100);
        EXPECT_GT(CountGraphColour(image, inside, Qt::blue), 100);
        // Nothing of the curves outside the plot but the legend band below.
        EXPECT_EQ(CountGraphColour(image, QRect(0, 0, 640, plot.top() - 1), Qt::red, 10), 0);
        // Tick labels and the axis title below the plot, labels left of it.
        EXPECT_GT(CountDarkPixels(image, QRect(plot.left(), plot.bottom() + 3, plot.width(), 30)), 30);
        EXPECT_GT(CountDarkPixels(image, QRect(0, plot.top(), plot.left() - 3, plot.height())), 50);
        // The title above the plot.
        EXPECT_GT(CountDarkPixels(image, QRect(0, 0, 640, plot.top() - 2)), 30);
        // The legend (position 5) stands below the bottom axis: its sample
        // lines in the curves' colours.
        const QRect legend(0, l.legendY, 640, l.legend.height);
        EXPECT_GT(CountGraphColour(image, legend, Qt::red, 10), 5);
        EXPECT_GT(CountGraphColour(image, legend, Qt::blue, 10), 5);
    }
}

TEST(GraphDrawing, OverlayLinesWidenTheAxisAndCrossThePlot)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    // A horizontal line at 137 above data reaching 100, and a marker line
    // at x = 0.5, both green.
    graph.AddLineOverlay(0.0, 137.0, 1, 2)->color = 0x00FF00;
    graph.AddMarkerOverlay(0.5, 1, 2)->color = 0x00FF00;
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-overlays.png"));
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    ASSERT_TRUE(x && y);
    EXPECT_GE(y->GetMaximum(), 137.0);
    const int row = y->ValueToPixel(137.0);
    const int column = x->ValueToPixel(0.5);
    const SPixelRect& plot = painter.GetLayout().plot;
    EXPECT_GT(CountGraphColour(image, QRect(plot.left, row, plot.right - plot.left, 1), Qt::green, 10),
              (plot.right - plot.left) * 9 / 10);
    EXPECT_GT(CountGraphColour(image, QRect(column, plot.top, 1, plot.bottom - plot.top), Qt::green, 10),
              (plot.bottom - plot.top) * 8 / 10);
}

// A depth axis (a surface plot's, as a saved report may hold) slants up and
// right of the plot: its back frame, ticks, labels and title stay inside
// the graph's rectangle.
TEST(GraphDrawing, ADepthAxisAndItsBackFrameStayInsideTheGraph)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    graph.AddAxis(4, 7, u"Layer"_s);
    CDataSetColumn& layers = doc.columns.emplace_back(static_cast<std::uint32_t>(doc.columns.size() + 1));
    for (double v : {1.0, 5.0, 10.0})
        layers.AppendValue(v);
    graph.GetCurveAt(0)->SetDataColumn(2, &layers, 7);
    // Drawn into the left 480 by 360 pixels of a larger white picture:
    // nothing may land right of or below that rectangle.
    QImage image(640, 480, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    CGraphPainter painter(&graph);
    {
        QPainter p(&image);
        const CPaintDeviceMetrics metrics(&image);
        painter.DrawInto(p, metrics, {0, 0, 480, 360});
    }
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-depth-axis.png"));
    const CRSGraphAxisView* depth = painter.FindAxisView(7);
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(depth->IsDepth());
    const SPixelRect& plot = painter.GetLayout().plot;
    EXPECT_GE(plot.top - depth->GetDepthHeight(), 0) << "the back frame's top edge";
    EXPECT_GT(CountDarkPixels(image, QRect(plot.right + 1, plot.top - depth->GetDepthHeight(), depth->GetDepthWidth(),
                                           depth->GetDepthHeight())),
              0)
        << "the slant is drawn";
    // The labels start at their ticks' ends, off the slant and the back
    // frame (ending there, they lay over both).
    const std::vector<double> majors = depth->GetMajorTicks();
    ASSERT_FALSE(majors.empty());
    const int tickEnd = plot.right + depth->DepthOffsetX(majors.back()) + depth->GetTickLength();
    const int tickY = plot.bottom + depth->DepthOffsetY(majors.back());
    EXPECT_GT(CountDarkPixels(image, QRect(tickEnd + 2, tickY - 4, 8, 8)), 0) << "the label right of its tick";
    EXPECT_EQ(CountDarkPixels(image, QRect(480, 0, 160, 480)), 0) << "nothing right of the graph";
    EXPECT_EQ(CountDarkPixels(image, QRect(0, 360, 640, 120)), 0) << "nothing below the graph";
}

// A surface (two layers over one x column, as a stored report holds it)
// fills the quadrilateral between neighbouring layers over each x
// interval in the colour of its highest corner, clamped into the y range:
// half way up blue, at or above the top red.
TEST(GraphDrawing, SurfaceQuadrilateralsTakeTheColourOfTheirHighestCorner)
{
    test::EnsureQtApp();
    CReportModel model;
    const auto column = [&](std::uint32_t id, std::vector<double> values) {
        CDataSetColumn* c = model.GetOrAddColumn(id);
        for (double v : values)
            c->AppendValue(v);
    };
    column(10, {0.0, 1.0, 2.0});
    column(20, {0.0, 0.0, 0.0});
    column(21, {0.0, 50.0, 130.0});
    CReportGraphData* graph = model.AddReportTypeData(u"Surface")->AddGraph();
    for (CRSGraphAxisData* a : {graph->AddAxis(CRSGraphAxisData::kBottom, 1, u"Width"),
                                graph->AddAxis(CRSGraphAxisData::kLeft, 2, u"Volume")}) {
        a->autoMin = a->autoMax = 0;
        a->minimum = 0.0;
        a->maximum = a->position == CRSGraphAxisData::kBottom ? 2.0 : 100.0;
    }
    graph->AddAxis(4, 3, u"Layer");
    graph->SetLegendStyle(0);
    auto surface = std::make_unique<CRSGraphSurfaceData>();
    surface->values[0] = 1;
    surface->values[1] = 2;
    surface->values[2] = 3;
    surface->values[3] = 10;
    surface->columns = {20, 21};
    graph->SetSurface(std::move(surface));

    QImage image(640, 480, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    CGraphPainter painter(graph, &model.GetColumns());
    {
        QPainter p(&image);
        const CPaintDeviceMetrics metrics(&image);
        painter.DrawInto(p, metrics, {0, 0, 640, 480});
    }
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-surface.png"));
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const CRSGraphAxisView* z = painter.FindAxisView(3);
    ASSERT_TRUE(x && y && z);
    // The middle of the quadrilateral over [x0, x1]: its four corners are
    // the layers' (clamped) values there, moved by each layer's depth
    // offsets (layers 1 and 2 on the depth axis).
    const auto middle = [&](double x0, double x1, double a0, double b0, double a1, double b1) {
        const QPoint d0(z->DepthOffsetX(1.0), z->DepthOffsetY(1.0)), d1(z->DepthOffsetX(2.0), z->DepthOffsetY(2.0));
        const QPoint sum = QPoint(x->ValueToPixel(x0), y->ValueToPixel(a0)) + d0 +
                           QPoint(x->ValueToPixel(x1), y->ValueToPixel(b0)) + d0 +
                           QPoint(x->ValueToPixel(x1), y->ValueToPixel(b1)) + d1 +
                           QPoint(x->ValueToPixel(x0), y->ValueToPixel(a1)) + d1;
        return sum / 4;
    };
    const struct {
        const char* what;
        QPoint at;
        QColor colour;
    } cases[] = {
        {"highest corner 50 of 100", middle(0, 1, 0, 0, 0, 50), QColor(0, 1, 254)},
        {"highest corner above the top", middle(1, 2, 0, 0, 50, 100), QColor(254, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(CountGraphColour(image, QRect(c.at - QPoint(1, 1), QSize(3, 3)), c.colour, 6), 6)
            << "at " << c.at.x() << "," << c.at.y() << ": " << image.pixelColor(c.at).name().toStdString();
    }
}

// On a logarithmic x axis a marker stands at its logarithmic place: x = 100
// on an axis of 1.4 to 1000 lies two thirds of the way across, not at its
// end.
TEST(GraphDrawing, AMarkerOnALogarithmicAxisStandsAtItsLogarithmicPlace)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, true);
    graph.SetLegendStyle(0);
    graph.AddMarkerOverlay(100.0, 1, 2)->color = 0x00FF00;
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-log-marker.png"));
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    ASSERT_TRUE(x);
    ASSERT_FALSE(x->IsLinear());
    const SPixelRect& plot = painter.GetLayout().plot;
    const int column = x->ValueToPixel(2.0);
    ASSERT_GT(column, plot.left);
    ASSERT_LT(column, plot.right);
    const int height = plot.bottom - plot.top;
    EXPECT_GT(CountGraphColour(image, QRect(column, plot.top, 1, height), Qt::green, 10), height * 8 / 10)
        << "no marker at log10(100)";
    EXPECT_LT(CountGraphColour(image, QRect(plot.left, plot.top, column - 2 - plot.left, height), Qt::green, 10) +
                  CountGraphColour(image, QRect(column + 2, plot.top, plot.right - column - 2, height), Qt::green, 10),
              height / 4)
        << "green drawn away from the marker's place";
}

TEST(GraphDrawing, PointLabelsStandBesideTheirPoints)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    CRSGraphCurveData* curve = graph.GetCurveAt(0);
    curve->drawType = 2; // symbols only, so ink beside them is the labels'
    CGraphPainter painter;
    const QImage without = DrawGraphPicture(graph, painter, 640, 480);
    CDataSetColumn labels(99);
    for (int i = 1; i <= 20; ++i)
        labels.AddString(CStr::FromUtf8("P" + std::to_string(i)));
    curve->SetDataColumn(3, &labels, 0);
    curve->fourthStyle = 8; // right of and below the point
    std::vector<SDrawnText> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
    const QImage with = DrawGraphPicture(graph, painter, 640, 480);
    SetDrawnTextProbe({});
    with.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-point-labels.png"));
    const SPixelRect& plot = painter.GetLayout().plot;
    const QRect inside(QPoint(plot.left + 1, plot.top + 1), QPoint(plot.right - 1, plot.bottom - 1));
    // Labels are drawn in the curve's line colour (red).
    EXPECT_GT(CountGraphColour(with, inside, Qt::red, 60), CountGraphColour(without, inside, Qt::red, 60) + 100);
    // The label of the fifth point starts right of and below it (the room
    // made for the labels moves the points, so the place is read from the
    // picture with labels).
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const int px = x->ValueToPixel(0.25), py = y->ValueToPixel(100.0 * 5 / 9.0);
    const auto fifth = std::find_if(texts.begin(), texts.end(),
                                    [](const SDrawnText& t) { return t.text == QStringLiteral("P5"); });
    ASSERT_NE(fifth, texts.end());
    EXPECT_GT(fifth->drawn.left(), px + 1);
    EXPECT_LT(fifth->drawn.left(), px + 8);
    EXPECT_GT(fifth->drawn.top(), py);
    EXPECT_LT(fifth->drawn.top(), py + 12);
    EXPECT_GT(CountGraphColour(with, fifth->drawn, Qt::red, 60), 10);
}

TEST(GraphDrawing, AxesMakeRoomForPointLabelsOnEverySide)
{
    // The outermost points of both curves stand on the frame; their labels,
    // wherever the position code puts them, must be drawn inside the plot
    // (the plot clips them) on linear and logarithmic axes alike.
    test::EnsureQtApp();
    for (bool logarithmic : {false, true})
        for (int position : {0, 2, 4, 6, 8}) {
            SCOPED_TRACE((logarithmic ? "logarithmic, code " : "linear, code ") + std::to_string(position));
            output_test::CGraphDocument doc;
            CReportGraphData graph;
            doc.FillGraph(graph, logarithmic);
            CDataSetColumn labels(99);
            for (int i = 1; i <= 20; ++i)
                labels.AddString(CStr::FromUtf8("Sample " + std::to_string(i)));
            for (std::size_t c = 0; c < graph.GetCurveCount(); ++c) {
                graph.GetCurveAt(c)->SetDataColumn(3, &labels, 0);
                graph.GetCurveAt(c)->fourthStyle = static_cast<std::uint8_t>(position);
            }
            std::vector<SDrawnText> texts;
            SetDrawnTextProbe([&](const SDrawnText& t) {
                if (t.text.startsWith(QStringLiteral("Sample ")))
                    texts.push_back(t);
            });
            CGraphPainter painter;
            const QImage image = DrawGraphPicture(graph, painter, 640, 480);
            SetDrawnTextProbe({});
            if (position == 2 && !logarithmic)
                image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-point-labels-room.png"));
            const SPixelRect& plot = painter.GetLayout().plot;
            const QRect inside(QPoint(plot.left, plot.top), QPoint(plot.right, plot.bottom));
            ASSERT_EQ(texts.size(), 40u);
            for (const SDrawnText& t : texts)
                EXPECT_TRUE(inside.contains(t.drawn))
                    << t.text.toStdString() << " drawn at (" << t.drawn.left() << ", " << t.drawn.top() << ", "
                    << t.drawn.right() << ", " << t.drawn.bottom() << ")";
        }
}

TEST(GraphDrawing, LayingOutAgainKeepsTheRoomForLabelsAndAHeldScaleGetsNone)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    CDataSetColumn labels(99);
    for (int i = 1; i <= 20; ++i)
        labels.AddString(CStr::FromUtf8("Sample " + std::to_string(i)));
    // The desorption curve holds the highest points.
    graph.GetCurveAt(1)->SetDataColumn(3, &labels, 0);
    graph.GetCurveAt(1)->fourthStyle = 2; // right of and above the point
    QImage image(640, 480, QImage::Format_RGB32);
    const CPaintDeviceMetrics metrics(&image);
    CGraphPainter painter(&graph);
    painter.BuildViews();
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const double builtX = x->GetDataMaximum(), builtY = y->GetDataMaximum();
    painter.Layout(metrics, {0, 0, 640, 480});
    const double roomX = x->GetDataMaximum(), roomY = y->GetDataMaximum();
    EXPECT_GT(roomX, builtX);
    EXPECT_GT(roomY, builtY);
    // A resize lays out again from the built ranges, not from the widened.
    painter.Layout(metrics, {0, 0, 640, 480});
    EXPECT_DOUBLE_EQ(x->GetDataMaximum(), roomX);
    EXPECT_DOUBLE_EQ(y->GetDataMaximum(), roomY);
    // While a pick line is dragged the views rebuilt keep the scale they
    // had, labels' room included, and it does not grow with each layout.
    painter.SetScaleHeld(true);
    painter.BuildViews();
    painter.Layout(metrics, {0, 0, 640, 480});
    EXPECT_DOUBLE_EQ(painter.FindAxisView(1)->GetDataMaximum(), roomX);
    EXPECT_DOUBLE_EQ(painter.FindAxisView(2)->GetDataMaximum(), roomY);
}

TEST(GraphDrawing, SelectedPointsAreDrawnFilled)
{
    // The points a dragged range takes in (the curve's point selection)
    // are filled in the line colour; the others stay hollow.
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    CRSGraphCurveData* curve = graph.GetCurveAt(0);
    curve->drawType = 2;
    curve->symbol = 5; // a square
    CDataSetColumn& marks = doc.columns.emplace_back(99);
    for (int i = 1; i <= 20; ++i)
        marks.AppendValue(i >= 8 && i <= 12 ? 1.0 : 0.0);
    curve->SetDataColumn(4, &marks, 0);
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-selected-points.png"));
    const CRSGraphAxisView* x = painter.FindAxisView(1);
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    auto centre = [&](int i) {
        return QRect(x->ValueToPixel(i * 0.05) - 1, y->ValueToPixel(100.0 * i / (i + 4.0)) - 1, 3, 3);
    };
    for (int i : {8, 10, 12}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CountGraphColour(image, centre(i), Qt::red, 60), 9);
    }
    for (int i : {4, 16}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CountGraphColour(image, centre(i), Qt::red, 60), 0);
    }
}

TEST(GraphDrawing, ACurveWithNoPointALogarithmicAxisCanShowHasNoLegendEntry)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, true);
    CDataSetColumn& x = doc.columns.emplace_back(98);
    CDataSetColumn& y = doc.columns.emplace_back(99);
    for (double v : {1.0, 10.0}) {
        x.AppendValue(v);
        y.AppendValue(0.0);
    }
    graph.GetAxisAt(1)->linear = 0; // the quantity axis logarithmic too
    graph.AddCurve(u"Nothing to show", &x, 1, &y, 2);
    CGraphPainter painter;
    DrawGraphPicture(graph, painter, 640, 480);
    std::vector<CStr> titles;
    for (const SLegendEntry& e : painter.GetLegendEntries())
        titles.push_back(e.title);
    EXPECT_EQ(titles, (std::vector<CStr>{u"Adsorption", u"Desorption"}));
}

TEST(GraphDrawing, SmoothedLineSplitsWhereXTurnsAndAtBreaks)
{
    CRSGraphAxisData xAxis(CRSGraphAxisData::kBottom, 1), yAxis(CRSGraphAxisData::kLeft, 2);
    CRSGraphAxisView x(&xAxis), y(&yAxis);
    x.SetDataRange(0, 4);
    y.SetDataRange(0, 4);
    x.SetPlotRect(0, 400, 400, 0, false);
    y.SetPlotRect(0, 400, 400, 0, false);
    SGraphCurveView view;
    view.x = &x;
    view.y = &y;
    view.points.x = {1, 2, 3, 2, 1};
    view.points.y = {1, 2, 3, 2, 1};
    std::vector<std::vector<SGraphPoint>> pieces = SmoothedPieces(view);
    ASSERT_EQ(pieces.size(), 2u);
    // The second piece starts where the first ended (x = 3), and both run
    // one pixel column at a time.
    EXPECT_EQ(pieces[0].back(), pieces[1].front());
    EXPECT_EQ(pieces[0].front().x, x.ValueToPixel(1));
    EXPECT_EQ(pieces[0].back().x, x.ValueToPixel(3));
    EXPECT_EQ(static_cast<int>(pieces[0].size()), x.ValueToPixel(3) - x.ValueToPixel(1) + 1);
    // A break at point 2 ends the first piece before it; two equal x give
    // a vertical segment of their own.
    view.points.breaks = {2};
    pieces = SmoothedPieces(view);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].back().x, x.ValueToPixel(2));
    EXPECT_EQ(pieces[1].front().x, x.ValueToPixel(3));
    view.points = {};
    view.points.x = {1, 1, 2};
    view.points.y = {0, 3, 3};
    pieces = SmoothedPieces(view);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 2u);
    EXPECT_EQ(pieces[0][0].x, pieces[0][1].x);
}

TEST(GraphDrawing, SmoothedLineVisitsOnlyTheDrawnColumns)
{
    // Many points per pixel column, and a point far outside a fixed x
    // range: every column inside the plot at most once per pair, nothing
    // outside it.
    CRSGraphAxisData xAxis(CRSGraphAxisData::kBottom, 1), yAxis(CRSGraphAxisData::kLeft, 2);
    xAxis.autoMin = xAxis.autoMax = 0;
    xAxis.minimum = 0;
    xAxis.maximum = 10;
    CRSGraphAxisView x(&xAxis), y(&yAxis);
    y.SetDataRange(0, 10);
    x.SetPlotRect(0, 100, 100, 0, false);
    y.SetPlotRect(0, 100, 100, 0, false);
    SGraphCurveView view;
    view.x = &x;
    view.y = &y;
    for (int i = 0; i < 2000; ++i) {
        view.points.x.push_back(i * 0.005);
        view.points.y.push_back(i * 0.005);
    }
    view.points.x.push_back(1e9);
    view.points.y.push_back(5);
    const std::vector<std::vector<SGraphPoint>> pieces = SmoothedPieces(view);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_LT(pieces[0].size(), 2000u + 200u);
    for (std::size_t i = 0; i + 1 < pieces[0].size(); ++i)
        EXPECT_TRUE(pieces[0][i].x <= 100 || i + 2 == pieces[0].size()) << i;
}

// The smoothed line walks the pixel columns between two points one at a
// time, each column's y from the piece's smooth interpolation (points on
// y = x^2 lie near 2.25 at x = 1.5, well below the straight chord's 2.5),
// on a reversed x axis from right to left over the same columns.
TEST(GraphDrawing, SmoothedLineWalksEveryColumnOnTheSmoothCurveOnEitherDirectionOfTheAxis)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed x axis" : "x axis");
        CRSGraphAxisData xAxis(CRSGraphAxisData::kBottom, 1), yAxis(CRSGraphAxisData::kLeft, 2);
        for (CRSGraphAxisData* a : {&xAxis, &yAxis})
            a->autoMin = a->autoMax = 0, a->minimum = 0;
        xAxis.maximum = 3;
        yAxis.maximum = 9;
        CRSGraphAxisView x(&xAxis), y(&yAxis);
        x.SetReversed(reversed);
        x.SetPlotRect(0, 300, 300, 0, false);
        y.SetPlotRect(0, 300, 300, 0, false);
        SGraphCurveView view;
        view.x = &x;
        view.y = &y;
        view.points.x = {0, 1, 2, 3};
        view.points.y = {0, 1, 4, 9};
        const std::vector<std::vector<SGraphPoint>> pieces = SmoothedPieces(view);
        ASSERT_EQ(pieces.size(), 1u);
        const std::vector<SGraphPoint>& line = pieces[0];
        const int from = x.ValueToPixel(0), to = x.ValueToPixel(3);
        ASSERT_EQ(from < to, !reversed);
        // Every column once, in the order of the points.
        ASSERT_EQ(static_cast<int>(line.size()), std::abs(to - from) + 1);
        for (std::size_t i = 0; i < line.size(); ++i)
            ASSERT_EQ(line[i].x, from + (from < to ? 1 : -1) * static_cast<int>(i)) << i;
        EXPECT_EQ(line.back().y, y.ValueToPixel(9));
        const auto at = std::find_if(line.begin(), line.end(),
                                     [&](const SGraphPoint& q) { return q.x == x.ValueToPixel(1.5); });
        ASSERT_NE(at, line.end());
        EXPECT_GE(at->y - y.ValueToPixel(2.5), 5) << "the walk at x = 1.5 stands on the chord";
        EXPECT_LE(std::abs(at->y - y.ValueToPixel(2.25)), 6) << "the smooth curve's height at x = 1.5";
    }
}

TEST(GraphDrawing, MarkingIndexesAvoidSymbolsInUse)
{
    // Three line curves and a symbol curve with symbol 0: the line curves
    // take free indexes in turn, never 0.
    CRSGraphCurveData symbols, a, b, c;
    symbols.drawType = 2;
    symbols.symbol = 0;
    for (CRSGraphCurveData* line : {&a, &b, &c})
        line->drawType = 1;
    std::vector<SGraphCurveView> views(4);
    views[0].curve = &symbols;
    views[1].curve = &a;
    views[2].curve = &b;
    views[3].curve = &c;
    std::vector<int> got;
    for (std::size_t i = 1; i < 4; ++i) {
        views[i].marking = true;
        views[i].markingSymbol = FreeStyleIndex(views, i);
        got.push_back(views[i].markingSymbol);
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    symbols.symbol = 9;
    EXPECT_EQ(FreeStyleIndex(views, 0), 9);
}

TEST(GraphDrawing, GraphWindowPaintsAndCopiesPictureSvgAndText)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    CReportGraphWin window;
    window.resize(500, 400);
    window.AttachGraph(&graph);
    const QImage shot = window.grab().toImage();
    shot.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-window.png"));
    EXPECT_GT(CountGraphColour(shot, shot.rect(), Qt::red), 100);
    // A new size lays the graph out again.
    const SPixelRect before = window.GetPainter().GetLayout().plot;
    window.resize(700, 500);
    window.RenderImage();
    EXPECT_GT(window.GetPainter().GetLayout().plot.right, before.right);

    std::unique_ptr<QMimeData> data(window.MakeCopyData());
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(700, 500));
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("polyline") || svg.contains("path"));
    // The picture keeps the size the graph has on the screen.
    const SPictureFrame frame = window.GetPictureFrame();
    ASSERT_GT(frame.width, 0);
    const QByteArray head = svg.mid(svg.indexOf("<svg"), svg.indexOf('>', svg.indexOf("<svg")) - svg.indexOf("<svg"));
    EXPECT_TRUE(head.contains("width=\"" + QByteArray::number(frame.width / 100.0, 'f', 2) + "mm\"")) << head.data();
    EXPECT_TRUE(head.contains("height=\"" + QByteArray::number(frame.height / 100.0, 'f', 2) + "mm\"")) << head.data();
    QByteArray bare("<svg width=\"1mm\" viewBox=\"0 0 4 3\"><g/></svg>");
    SetSvgFrame(bare, {10562, 7937});
    EXPECT_EQ(bare, QByteArray("<svg width=\"105.62mm\" viewBox=\"0 0 4 3\" height=\"79.37mm\"><g/></svg>"));
    // The text form: title first, the curves' points after.
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("Isotherm linear plot")));
    EXPECT_TRUE(data->text().contains(QStringLiteral("Adsorption")));
}

TEST(GraphDrawing, AxisTitlesTickLabelsAndTitleNeverOverlapOrLeaveThePicture)
{
    // A BET transform plot's values (small, from 1e-5 to 6e-3, which puts
    // exponents or many decimals on the y ticks) and its long y title, at
    // sizes from a printed page's graph down to a small window; alone and
    // with two overlay samples named in the legend the report types show.
    test::EnsureQtApp();
    for (const std::uint8_t legend : {0, 2})
        for (const double top : {0.0062, 0.00012}) {
            std::deque<CDataSetColumn> columns;
            CReportGraphData graph;
            graph.SetLegendStyle(legend);
            graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative Pressure (P/Po)");
            graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"1/[Q(Po/P - 1)] (g/cm\u00b3 STP)");
            static const char16_t* const kSamples[] = {u"Transform", u"ALUMINA-REF-2026 : 7",
                                                       u"Carbon black N330 : 12"};
            for (int s = 0; s < (legend ? 3 : 1); ++s) {
                CDataSetColumn& x = columns.emplace_back(1 + 2 * s);
                CDataSetColumn& y = columns.emplace_back(2 + 2 * s);
                for (int i = 1; i <= 9; ++i) {
                    x.AppendValue(0.05 + 0.03 * (i - 1));
                    y.AppendValue(top * i * (1.0 + 0.2 * s) / 9.0);
                }
                CRSGraphCurveData* curve = graph.AddCurve(kSamples[s], &x, 1, &y, 2);
                curve->drawType = 2;
                curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(s))));
            }
            graph.SetTitle(u"BET Surface Area Plot");
            for (const QSize size : {QSize(700, 650), QSize(640, 480), QSize(420, 320), QSize(320, 240)}) {
                SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", top " +
                             std::to_string(top) + ", legend " + std::to_string(legend));
                std::vector<SDrawnText> texts;
                SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
                CGraphPainter painter;
                const QImage image = DrawGraphPicture(graph, painter, size.width(), size.height());
                SetDrawnTextProbe({});
                ASSERT_FALSE(texts.empty());
                const QRect picture(QPoint(0, 0), size);
                for (const SDrawnText& t : texts)
                    EXPECT_TRUE(picture.contains(t.drawn)) << t.text.toStdString() << " leaves the picture";
                for (std::size_t i = 0; i < texts.size(); ++i)
                    for (std::size_t j = i + 1; j < texts.size(); ++j) {
                        const QRect both = texts[i].drawn.intersected(texts[j].drawn);
                        EXPECT_FALSE(both.width() > 2 && both.height() > 2)
                            << '"' << texts[i].text.toStdString() << "\" over \"" << texts[j].text.toStdString() << '"';
                    }
                if (size.width() == 320 && top < 0.001)
                    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-bet-small" +
                                                      (legend ? "-legend" : "") + ".png"));
                if (legend && size.width() == 700 && top > 0.001)
                    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-bet-legend.png"));
            }
        }
}

TEST(GraphDrawing, ASideAxisTitleStandsClearOfEveryTickLabelDrawn)
{
    // The left axis's title is placed past the band of its tick labels; the
    // band must be as wide as the widest label the axis really draws, for
    // every kind of range: small values with many decimals (a BET transform
    // of an analysed sample), exponents, large and negative values. One
    // graph is laid out at one size after another, as a window that opens
    // small and is then sized: the scale of the size before must not
    // leave its narrower labels' band behind.
    test::EnsureQtApp();
    struct SRange {
        double low, high;
    };
    const SRange ranges[] = {{0.0, 0.0190},  {0.0128, 0.0190}, {0.00001, 0.0062},
                             {0.0, 0.00012}, {1.2e-7, 3.4e-6}, {1000.0, 250000.0},
                             {-0.02, 0.015}, {-5.0e6, 1.0e6},  {-1.0e-4, -2.0e-6}};
    const std::u16string title = u"1/[Q(Po/P - 1)] (g/cm\u00b3 STP)";
    const QString wholeTitle = QString::fromStdU16String(title);
    for (const SRange& range : ranges) {
        std::deque<CDataSetColumn> columns;
        CDataSetColumn& x = columns.emplace_back(1);
        CDataSetColumn& y = columns.emplace_back(2);
        for (int i = 0; i <= 6; ++i) {
            x.AppendValue(0.05 + 0.05 * i);
            y.AppendValue(range.low + (range.high - range.low) * i / 6.0);
        }
        CReportGraphData graph;
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative Pressure (P/Po)");
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, title);
        graph.AddCurve(u"Transform", &x, 1, &y, 2)->drawType = 2;
        graph.SetTitle(u"BET Surface Area Plot");
        CGraphPainter painter(&graph);
        for (const QSize size : {QSize(100, 30), QSize(740, 470), QSize(320, 240), QSize(700, 650), QSize(420, 320)}) {
            SCOPED_TRACE(std::to_string(range.low) + " to " + std::to_string(range.high) + " in " +
                         std::to_string(size.width()) + "x" + std::to_string(size.height()));
            QImage image(size, QImage::Format_RGB32);
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
            image.fill(Qt::white);
            std::vector<SDrawnText> texts;
            SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
            {
                QPainter p(&image);
                const CPaintDeviceMetrics metrics(&image);
                painter.DrawInto(p, metrics, {0, 0, size.width(), size.height()});
            }
            SetDrawnTextProbe({});
            if (size.height() < 100)
                continue; // no room for a plot: only the layout before the next size counts
            // The title's lines (a short axis breaks it) and the labels left
            // of the plot.
            const int plotLeft = painter.GetLayout().plot.left;
            std::vector<const SDrawnText*> titleLines, labels;
            for (const SDrawnText& t : texts)
                if (t.drawn.right() < plotLeft)
                    (wholeTitle.contains(t.text) ? titleLines : labels).push_back(&t);
            ASSERT_FALSE(titleLines.empty()) << "no axis title drawn";
            EXPECT_GE(labels.size(), 2u) << "the left axis has no tick labels";
            // Two pixels at least between the title's box and a label's, and
            // the title inside the picture.
            for (const SDrawnText* line : titleLines) {
                EXPECT_GE(line->drawn.left(), 0) << "the title leaves the picture";
                for (const SDrawnText* label : labels)
                    EXPECT_FALSE(line->drawn.adjusted(-2, -2, 2, 2).intersects(label->drawn))
                        << "the title's \"" << line->text.toStdString() << "\" (" << line->drawn.left() << ".."
                        << line->drawn.right() << ") touches the tick label \"" << label->text.toStdString() << "\" ("
                        << label->drawn.left() << ".." << label->drawn.right() << ")";
            }
            if (range.low == 0.0 && range.high > 0.01 && size.width() == 740)
                image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-bet-transform-y-title.png"));
        }
    }
}

// A thick line is drawn only inside the plot, however far its points lie
// beyond a fixed axis end, and a break leaves a gap between its runs.
TEST(GraphDrawing, AThickLineStaysInsideThePlotAndGapsAtABreak)
{
    test::EnsureQtApp();
    // A break beyond the curve's points (a break list made for a longer
    // column) must not take the other breaks with it.
    for (const std::vector<std::uint32_t>& breaks : {std::vector<std::uint32_t>{2}, {2, 1000}}) {
        SCOPED_TRACE(breaks.size());
        output_test::CGraphDocument doc;
        CReportGraphData graph;
        doc.FillGraph(graph, false);
        graph.SetLegendStyle(0);
        graph.GetCurveAt(1)->visible = false;
        CRSGraphCurveData* curve = graph.GetCurveAt(0);
        curve->drawType = 1;
        curve->switchB = 0;
        curve->styleValue = 5;
        curve->breaks = breaks;
        for (std::size_t i = 0; i < graph.GetAxisCount(); ++i)
            if (CRSGraphAxisData* axis = graph.GetAxisAt(i); axis->position == CRSGraphAxisData::kLeft) {
                axis->autoMin = axis->autoMax = 0;
                axis->minimum = 0.0;
                axis->maximum = 60.0;
            }
        CGraphPainter painter;
        const QImage image = DrawGraphPicture(graph, painter, 640, 480);
        image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-thick-line.png"));
        const SPixelRect& plot = painter.GetLayout().plot;
        const int top = std::min(plot.top, plot.bottom);
        const int bottom = std::max(plot.top, plot.bottom);
        // Inside: the line is there; above and right of the plot: nothing red.
        EXPECT_GT(CountGraphColour(image, QRect(plot.left, top, plot.right - plot.left, bottom - top), Qt::red, 60),
                  100);
        EXPECT_EQ(CountGraphColour(image, QRect(0, 0, image.width(), top), Qt::red, 60), 0);
        EXPECT_EQ(CountGraphColour(image, QRect(plot.right + 1, 0, image.width(), image.height()), Qt::red, 60), 0);
        // Between the third point and the fourth (the break) the line is
        // interrupted.
        const CRSGraphAxisView* x = painter.FindAxisView(1);
        const CRSGraphAxisView* y = painter.FindAxisView(2);
        const QPoint mid((x->ValueToPixel(0.10) + x->ValueToPixel(0.15)) / 2,
                         (y->ValueToPixel(100.0 * 2 / 6.0) + y->ValueToPixel(100.0 * 3 / 7.0)) / 2);
        EXPECT_EQ(CountGraphColour(image, QRect(mid - QPoint(1, 1), QSize(3, 3)), Qt::red, 60), 0);
    }
}

// Each symbol's shape, probed at its centre, the middles of its four
// sides, four points halfway to its corners and just inside one corner
// (unit 10 pixels, filled brush): 1 ink, 0 background, ? on an edge.
TEST(GraphDrawing, SymbolsHaveTheirShapes)
{
    test::EnsureQtApp();
    const QPoint probes[] = {{0, 0}, {0, -7}, {0, 7}, {-7, 0}, {7, 0}, {-4, -4}, {4, -4}, {-4, 4}, {4, 4}, {-9, -9}};
    const struct {
        int symbol;
        const char* ink;
    } cases[] = {
        {0, "1111100000"},  // plus
        {1, "1111111110"},  // circle
        {2, "1000011111"},  // cross, its diagonal reaching the corner
        {3, "1110000110"},  // triangle up
        {4, "1110011001"},  // triangle down, its wide top at the corner
        {5, "1111111111"},  // square
        {6, "1111111110"},  // diamond
        {7, "?1100?????"},  // hourglass
        {8, "?0011?????"},  // bow tie
        {9, "0000000000"},  // none
        {12, "1111100000"}, // beyond 9: the plus's vertices as a polygon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::black);
            DrawGraphSymbol(p, c.symbol, 32, 32, 10);
        }
        for (std::size_t i = 0; i < std::size(probes); ++i) {
            if (c.ink[i] == '?')
                continue;
            const QPoint at = QPoint(32, 32) + probes[i];
            EXPECT_EQ(qGray(image.pixel(at)) < 128, c.ink[i] == '1') << "probe " << i;
        }
    }
}

// A graph of many thousand points is drawn in one go: no event is served
// while it is drawn, so nothing (a report made again, a second paint) can
// replace or redraw the curves under the drawing.
TEST(GraphDrawing, ALargeCurveIsDrawnWithoutServingEvents)
{
    test::EnsureQtApp();
    CDataSetColumn x{1}, y{2};
    for (int i = 0; i < 12000; ++i) {
        x.AppendValue(i * 0.001);
        y.AppendValue(std::sqrt(i * 1.0));
    }
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"y"));
    CRSGraphCurveData* curve = graph.AddCurve(CStr(u"long"), &x, 1, &y, 2);
    curve->drawType = 3;   // line and symbols
    curve->markerMode = 1; // smoothed
    CReportGraphWin window;
    window.resize(600, 400);
    window.AttachGraph(&graph);
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    const QImage image = window.RenderImage();
    EXPECT_FALSE(served);
    EXPECT_FALSE(image.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(served);
}

// Grid lines are drawn in the axis colour (as the axis dialog sets it, its
// label font's colour) across the plot, except where they would fall on
// the plot's border: the frame stays the frame.
TEST(GraphDrawing, GridLinesTakeTheAxisColourAndLeaveTheBorderToTheFrame)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    for (std::size_t i = 0; i < graph.GetAxisCount(); ++i) {
        CRSGraphAxisData* axis = graph.GetAxisAt(i);
        if (axis->position == CRSGraphAxisData::kBottom) {
            axis->majorGrid = 0;
            continue;
        }
        axis->autoMin = axis->autoMax = 0;
        axis->minimum = 0.0;
        axis->maximum = 100.0;
        axis->majorGrid = 1;
        axis->scaleFont.useStyle = 0;
        axis->scaleFont.SetColor(0x00FF00);
        axis->gridColor = 0x00FF00;
    }
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-grid.png"));
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const SPixelRect& plot = painter.GetLayout().plot;
    const int width = plot.right - plot.left;
    // A major value inside the plot: a green line across it.
    const double inside = y->GetFirstMajorTick() + y->GetMajorStep();
    ASSERT_LT(inside, 100.0);
    EXPECT_GT(CountGraphColour(image, QRect(plot.left, y->ValueToPixel(inside), width, 1), Qt::green, 10),
              width * 9 / 10);
    // 0 and 100 are on the border: no green there.
    for (const int row : {y->ValueToPixel(0.0), y->ValueToPixel(100.0)}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(CountGraphColour(image, QRect(plot.left, row, width, 1), Qt::green, 10), 0);
    }
}

// An axis's line, ticks and grid take the axis record's colour, its tick
// labels their font's own: a stored report may hold the two apart, and a
// label font that follows a report style takes that style's colour.
TEST(GraphDrawing, TicksAndGridTakeTheAxisColourAndTheLabelsTheirFonts)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    CRSGraphAxisData* y = nullptr;
    for (std::size_t i = 0; i < graph.GetAxisCount(); ++i)
        if (graph.GetAxisAt(i)->position == CRSGraphAxisData::kLeft)
            y = graph.GetAxisAt(i);
    ASSERT_NE(y, nullptr);
    y->autoMin = y->autoMax = 0;
    y->minimum = 0.0;
    y->maximum = 100.0;
    y->majorGrid = 1;
    y->gridColor = 0x00FF00; // green
    y->scaleFont.useStyle = 0;
    y->scaleFont.SetColor(0xFF0000); // blue
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-axis-colours.png"));
    const CRSGraphAxisView* view = painter.FindAxisView(2);
    const SPixelRect& plot = painter.GetLayout().plot;
    const int tick = view->GetTickLength();
    const int major = view->ValueToPixel(view->GetFirstMajorTick() + view->GetMajorStep());
    // The tick left of the plot and the grid line across it.
    EXPECT_GE(CountGraphColour(image, QRect(plot.left - view->GetAxisOffset() - tick, major, tick, 1), Qt::green, 10),
              tick - 1);
    EXPECT_GT(CountGraphColour(image, QRect(plot.left + 1, major, plot.right - plot.left - 1, 1), Qt::green, 10),
              (plot.right - plot.left) * 9 / 10);
    // The labels, left of the ticks: blue, none green.
    const QRect labels(0, plot.top, plot.left - view->GetAxisOffset() - tick, plot.bottom - plot.top);
    EXPECT_GT(CountGraphColour(image, labels, Qt::blue, 60), 20);
    EXPECT_EQ(CountGraphColour(image, labels, Qt::green, 60), 0);
}

// A dotted major grid over a solid minor one stays dotted where their
// lines meet: the dotted line's gaps are painted white, so the major lines
// read apart from the minor ones; the minor lines between stay solid.
TEST(GraphDrawing, ADottedMajorGridStaysDottedOverASolidMinorGrid)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    CReportGraphData graph;
    doc.FillGraph(graph, false);
    graph.SetLegendStyle(0);
    for (std::size_t i = 0; i < graph.GetAxisCount(); ++i) {
        CRSGraphAxisData* axis = graph.GetAxisAt(i);
        if (axis->position == CRSGraphAxisData::kBottom)
            continue;
        axis->autoMin = axis->autoMax = 0;
        axis->minimum = 0.0;
        axis->maximum = 100.0;
        axis->minorGrid = 1;
        axis->majorGrid = 2;
        axis->gridColor = 0x00FF00;
    }
    CGraphPainter painter;
    const QImage image = DrawGraphPicture(graph, painter, 640, 480);
    image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-grid-dotted-over-solid.png"));
    const CRSGraphAxisView* y = painter.FindAxisView(2);
    const SPixelRect& plot = painter.GetLayout().plot;
    const int width = plot.right - plot.left;
    const double major = y->GetFirstMajorTick() + y->GetMajorStep();
    const double minor = major + y->GetMinorStep();
    ASSERT_LT(minor, major + y->GetMajorStep());
    const auto greenIn = [&](double value) {
        return CountGraphColour(image, QRect(plot.left + 1, y->ValueToPixel(value), width - 1, 1), Qt::green, 10);
    };
    EXPECT_GT(greenIn(minor), width * 9 / 10) << "a minor line is solid";
    EXPECT_LT(greenIn(major), width * 3 / 4) << "a major line is dotted over the minor one";
    EXPECT_GT(greenIn(major), width / 4);
}

// A point on the plot's edge (the data's end is the automatic axis end)
// has its symbol drawn whole, reaching over the frame, while its line
// stays inside the plot; with the axis end fixed below the data, the line
// and the symbol of the point beyond the plot are both cut at the frame,
// so nothing lands above it.
TEST(GraphDrawing, SymbolsOnTheFrameAreWholeAndWhatLiesBeyondThePlotIsClipped)
{
    test::EnsureQtApp();
    const struct {
        const char* name;
        bool fixedTop;
        bool inkAbove;
    } cases[] = {
        {"automatic ends: the top point on the frame", false, true},
        {"a fixed top below the data: the top point beyond the plot", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDataSetColumn x{1}, y{2};
        for (const auto& [xv, yv] : {std::pair{0.0, 0.0}, {0.5, 50.0}, {1.0, 100.0}}) {
            x.AppendValue(xv);
            y.AppendValue(yv);
        }
        CReportGraphData graph;
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
        CRSGraphAxisData* left = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"y"));
        if (c.fixedTop) {
            left->autoMax = 0;
            left->maximum = 96.0;
        }
        CRSGraphCurveData* curve = graph.AddCurve(CStr(u"points"), &x, 1, &y, 2);
        curve->lineColor = 0x0000FF; // red
        curve->drawType = 3;         // line and symbols
        curve->symbol = 5;           // a square
        curve->markerMode = 0;
        graph.SetLegendStyle(0);
        CGraphPainter painter;
        const QImage image = DrawGraphPicture(graph, painter, 640, 480);
        image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-symbol-on-frame" +
                                          (c.fixedTop ? "-fixed" : "") + ".png"));
        const CRSGraphAxisView* yv = painter.FindAxisView(2);
        ASSERT_TRUE(yv);
        EXPECT_DOUBLE_EQ(yv->GetMaximum(), c.fixedTop ? 96.0 : 100.0);
        const SPixelRect& plot = painter.GetLayout().plot;
        // The top point stands at the plot's top right corner (or beyond
        // the top): red above the frame and right of it is its square.
        const int above = CountGraphColour(image, QRect(0, 0, image.width(), plot.top), Qt::red, 60);
        const int right = CountGraphColour(image, QRect(plot.right + 1, 0, image.width(), image.height()), Qt::red, 60);
        if (c.inkAbove) {
            // The square's upper half over the frame: its top edge is a row
            // of ink as wide as the square, well above the frame line.
            EXPECT_GT(above, 6);
            EXPECT_GT(right, 6);
        } else {
            EXPECT_EQ(above, 0);
            EXPECT_EQ(right, 0);
        }
        // The line inside the plot is drawn either way.
        EXPECT_GT(CountGraphColour(image, QRect(plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top),
                                   Qt::red, 60),
                  50);
    }
}
