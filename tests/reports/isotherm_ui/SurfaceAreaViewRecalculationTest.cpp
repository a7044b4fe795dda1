// What the BET and Langmuir views show after their fit range is moved: the
// curves of each data set (points, the points left out, the fit line) and
// the texts of the results tables, over a main sample and one overlay. The
// numbers are those the views gave when the test was written; a change to
// how the reports keep their calculations must not move a digit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/UnitCategories.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "support/QtTestApp.h"

namespace {

// Two isotherms of the BET form (monolayer, C), at relative pressures 0.02
// to 0.45, as mmHg at a saturation of 760; above 0.3 the film grows faster.
std::vector<std::pair<double, double>> Isotherm(double vm, double c)
{
    // Thirteen points follow the BET equation exactly up to x = 0.30, so the expected numbers can
    // be checked by hand. With vm 50 and c 100, x = 0.02 gives q = 100 / (0.98 * 2.98) = 34.24,
    // and x / (q * (1 - x)) = 0.000596, the first left-out y of curve 0 in the BET transform.
    std::vector<std::pair<double, double>> points;
    for (double x : {0.02, 0.04, 0.06, 0.08, 0.10, 0.14, 0.18, 0.22, 0.26, 0.30, 0.35, 0.40, 0.45}) {
        double q = vm * c * x / ((1.0 - x) * (1.0 - x + c * x));
        // The test is strict, so the point at 0.30 keeps its BET value. At 0.35 the factor is 1.1
        // and at 0.45 it is 1.3. This bends the top of the transform, so a change of the fitted
        // points changes the line too.
        if (x > 0.3)
            q *= 1.0 + 2.0 * (x - 0.3);
        // The pressure is stored in mmHg: 0.06 becomes 45.6 and 0.30 becomes 228, the x values of
        // the Langmuir transform.
        points.emplace_back(x * 760.0, q);
    }
    return points;
}

std::string Number(double v)
{
    // Nine significant digits without trailing zeros keep the texts short and hide rounding noise
    // in the last bits of a double. The longest such text, with sign and exponent, fits easily in
    // 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

void AddValues(std::string& out, const char* name, const CDataSetColumn* column)
{
    // The name is written even for a null column, so a column that goes missing shows as a bare
    // name in the comparison and does not vanish. The callers put the indent into the name.
    out += name;
    if (column != nullptr)
        for (double v : column->Values())
            out += " " + Number(v);
    out += "\n";
}

// Each curve of the graph: its points, the chained curve's, and the line.
std::string Curves(const CReportGraphData* graph)
{
    std::string out;
    if (graph == nullptr)
        return "no graph\n";
    for (std::size_t i = 0; i < graph->GetCurveCount(); ++i) {
        // Slot 0 holds the x column and slot 1 the y column. The chained curve uses the same slots
        // for the points outside the fit range.
        const CRSGraphCurveData* curve = graph->GetCurveAt(i);
        out += "curve " + std::to_string(i) + "\n";
        AddValues(out, " x", curve->slots[0].bound);
        AddValues(out, " y", curve->slots[1].bound);
        if (curve->chained) {
            AddValues(out, " x2", curve->chained->slots[0].bound);
            AddValues(out, " y2", curve->chained->slots[1].bound);
        }
        // The line is recorded by its values at 0 and 1, that is, the intercept and the intercept
        // plus the slope. For the main sample's BET fit, 0.0189009 - 0.0003654 = 0.0185355, the
        // slope in the table. Curves without a fit, as in the consistency graph, get no line
        // entry.
        if (curve->fit)
            out += " line " + Number(curve->fit->line.Evaluate(0.0)) + " " + Number(curve->fit->line.Evaluate(1.0)) +
                   "\n";
    }
    return out;
}

// The texts the view's table windows draw, as the user reads them.
std::string Tables(QWidget& editor)
{
    std::string out;
    // The probe receives each text as it is drawn and appends it to the local string by reference,
    // so it must be taken out again before this function returns.
    SetDrawnTextProbe([&](const SDrawnText& t) { out += t.text.toStdString() + "|"; });
    for (QWidget* w : editor.findChildren<QWidget*>())
        if (dynamic_cast<CReportTypeWin*>(w) && w->isVisibleTo(&editor) && !w->size().isEmpty()) {
            // A window is not among its own children, so it is added to the list to have its own
            // texts recorded as well.
            QList<QWidget*> parts = w->findChildren<QWidget*>();
            parts.push_back(w);
            for (QWidget* part : parts) {
                // The picture is thrown away; rendering into it only makes the part paint, which
                // feeds the probe. The flags leave out DrawChildren, because every descendant is
                // rendered by its own turn of the loop and its texts would otherwise be recorded
                // twice.
                QImage image(part->size(), QImage::Format_ARGB32);
                part->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            }
        }
    SetDrawnTextProbe({});
    return out + "\n";
}

// What the views showed when this test was written.
const char* const kBETShown = R"(transform
curve 0
 x 0.06 0.08 0.1 0.14 0.18 0.22 0.26 0.3 0.35
 y 0.001388 0.001784 0.00218 0.002972 0.003764 0.004556 0.005348 0.00614 0.00648181818
 x2 0.02 0.04 0.4 0.45
 y2 0.000596 0.000992 0.00676666667 0.00700769231
 line 0.000365423206 0.0189009317
curve 1
 x 0.06 0.08 0.1 0.14 0.18 0.22 0.26 0.3 0.35
 y 0.0018015873 0.00226984127 0.00273809524 0.00367460317 0.00461111111 0.00554761905 0.00648412698 0.00742063492 0.00781024531
 x2 0.02 0.04 0.4 0.45
 y2 0.000865079365 0.00133333333 0.00813492063 0.00840964591
 line 0.00059615154 0.0224852051
consistency
curve 0
 x 0.06 0.08 0.1 0.14 0.18 0.22 0.26 0.3 0.35
 y 43.2276657 44.8430493 45.8715596 47.1063257 47.8214665 48.2879719 48.6163052 48.8599349 53.997195
 x2 0.02 0.04 0.4 0.45
 y2 33.557047 40.3225806 59.1133005 64.2151482
curve 1
 x 0.06 0.08 0.1 0.14 0.18 0.22 0.26 0.3 0.35
 y 33.3039648 35.2447552 36.5217391 38.0993521 39.0361446 39.6566524 40.0979192 40.4278075 44.812933
 x2 0.02 0.04 0.4 0.45
 y2 23.1192661 30 49.1707317 53.5099819
tables
BET Surface Area Report|BET Surface Area:|230.2838 ± 8.0038 m²/g|Slope:|0.018536 ± 0.000643 g/cm³ STP|Y-Intercept:|0.000365 ± 0.000136 g/cm³ STP|C:|51.723403|Qm:|52.9074 cm³/g STP|Correlation Coefficient:|0.9958174|Molecular Cross-Sectional Area:|0.1620 nm²|Range Fitted:|0.06 to 0.35 P/Po|
)";

// In mmHg, with pressure over quantity as y: 45.6 / 45.987 = 0.99159 for the first fitted point.
// The table's fitted range, 45.6 to 228.0, names the outermost points inside the window of 40 to
// 250, not the window itself.
const char* const kLangmuirShown = R"(transform
curve 0
 x 45.6 60.8 76 106.4 136.8 167.2 197.6 228
 y 0.9915872 1.2473728 1.49112 1.9424992 2.3457248 2.7007968 3.0077152 3.26648
 x2 15.2 30.4 266 304 342
 y2 0.4439008 0.7237632 3.20201818 3.0856 2.92921538
 line 0.521649694 0.534238165
curve 1
 x 45.6 60.8 76 106.4 136.8 167.2 197.6 228
 y 1.28705397 1.58707302 1.87285714 2.40172063 2.87364444 3.28862857 3.64667302 3.94777778
 x2 15.2 30.4 266 304 342
 y2 0.644311111 0.9728 3.85826118 3.70952381 3.51523199
 line 0.7386831 0.753408123
tables
Langmuir Surface Area Report|Langmuir Surface Area:|345.7591 ± 14.3762 m²/g|Slope:|0.012588 ± 0.000523 g/cm³ STP|Y-Intercept:|0.522 ± 0.074 mmHg·g/cm³ STP|b:|0.024132 1/mmHg|Qm:|79.4378 cm³/g STP|Correlation Coefficient:|0.994854| |Warning: poor fit, r = 0.9949.| |Not usable: the model does not hold.|Molecular Cross-Sectional Area:|0.1620 nm²|Range Fitted:|45.6 to 228.0 mmHg|
)";

// Both tests start from the same two data sets and a known pressure unit. The first set added is
// the main sample and becomes curve 0; the second is the overlay and becomes curve 1.
class SurfaceAreaViewRecalculation : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        // The active unit is shared by the whole process, so it is remembered here and put back in
        // TearDown; otherwise later tests would run in mmHg.
        pressureUnit = units::GasPressure.GetActiveUnit();
        units::GasPressure.SetActiveUnit(34); // mmHg, as stored
        data.Add(Isotherm(50.0, 100.0));
        data.Add(Isotherm(42.0, 60.0));
        // The editors want a shared pointer, but the list is a member of the fixture's data. The
        // empty deleter keeps the pointer from freeing it, and being declared after the data it is
        // destroyed first.
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    }
    void TearDown() override { units::GasPressure.SetActiveUnit(pressureUnit); }
    CIsothermReportType& IsothermType() { return data.sample->Own<CIsothermReportType>(102); }

    std::int16_t pressureUnit = 0;
    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
};

} // namespace

TEST_F(SurfaceAreaViewRecalculation, TheBETViewAfterARangeChangeShowsTheNumbersItAlwaysShowed)
{
    CBETReportType& bet = data.sample->Own<CBETReportType>(103);
    bet.PlotSwitches()[CBETReportType::eTransformOverlay] = 1;
    // The starting range takes in the whole isotherm, so the later move really changes which
    // points are fitted.
    bet.GetPressureRange().Set(0.02, 0.45, 1);
    CBETInteractiveEditor editor(&bet, &IsothermType(), sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    // Moving the range to 0.06 to 0.35 leaves out 0.02, 0.04, 0.40 and 0.45. The points lying on
    // the two bounds stay in the fit.
    editor.OnPaneRangeChanged(CBETInteractiveEditor::kTransformPane, 0.06, 0.35);
    QApplication::processEvents();
    const std::string shown = "transform\n" +
                              Curves(editor.GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane)->GetGraph()) +
                              "consistency\n" +
                              Curves(editor.GetPaneRangeWindow(CBETInteractiveEditor::kSecondPane)->GetGraph()) +
                              "tables\n" + Tables(editor);
    EXPECT_EQ(shown, kBETShown);
}

TEST_F(SurfaceAreaViewRecalculation, TheLangmuirViewAfterARangeChangeShowsTheNumbersItAlwaysShowed)
{
    CLangmuirReportType& langmuir = data.sample->Own<CLangmuirReportType>(104);
    langmuir.TransformPlot().overlays = 1;
    // Here the range is in mmHg and spans the points from 15.2 to 342.
    langmuir.GetPressureRange().Set(15.0, 342.0, 0);
    CLangmuirInteractiveEditor editor(langmuir, &IsothermType(), sets);
    editor.resize(1200, 800);
    editor.show();
    QApplication::processEvents();
    // No point lies on these bounds: 45.6 to 228 stay in, while 15.2, 30.4, 266, 304 and 342 move
    // to the chained curve.
    editor.OnPaneRangeChanged(0, 40.0, 250.0);
    QApplication::processEvents();
    // The pane is returned as a general window, so the cast both reaches the graph and proves that
    // pane 0 is the range plot. The assertion stops the test before the pointer is used.
    auto* transform = dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0));
    ASSERT_NE(transform, nullptr);
    const std::string shown = "transform\n" + Curves(transform->GetGraph()) + "tables\n" + Tables(editor);
    EXPECT_EQ(shown, kLangmuirShown);
}
