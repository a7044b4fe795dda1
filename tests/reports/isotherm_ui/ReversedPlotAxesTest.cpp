// The surface-area plots whose fixed x range was entered maximum first, run
// as a report and drawn as the screen draws them: the axis runs from the
// larger value at the left to the smaller at the right, the main sample's
// points stand inside the frame in that order, and the curve is drawn
// where they stand. Pictures: reversed_<report>.png.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphViews.h"
#include "reports/viewer_ui/GraphPainter.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/QtTestApp.h"
#include "support/ReportTestSupport.h"
#include "support/TestPaths.h"

// Named: the suite builds several test files as one unit.
namespace reversedaxes {

// A sample of (relative pressure, quantity) adsorption points at a
// saturation pressure of 760 mmHg.
class IsothermSample : public IReportSample {
public:
    explicit IsothermSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/smp/reversed.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    // Rebuilds the set from Points() on each call, so repeated calls give the same data. The
    // adsorption count is put in the table before the set copies its points and looks for cycles,
    // and a return of 0 pairs with the empty problem text below.
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        for (const auto& [x, q] : Points()) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = x;
            // The same point as an absolute pressure: x = 0.05 becomes 38 mmHg and x = 0.90
            // becomes 684. The Langmuir range in the test, 760 to 0, is on this scale.
            row.values[SReportPoint::kCorrected] = 760.0 * x;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(static_cast<std::uint16_t>(table.GetCount()));
        set.CopyPoints(table);
        set.FindCycles(table);
        set.SetCounts(static_cast<std::uint16_t>(table.GetCount()), 0);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return Points().size(); }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    template <class T>
    T& Own(std::uint16_t id) const
    {
        // Gives a reference into the sample's own report list, so what a test changes here is what
        // the run reads. The id must be in the list and its report must be a T; otherwise the null
        // result of the cast is dereferenced.
        return *dynamic_cast<T*>(options.GetReportList().FindReport(id));
    }

    // A BET isotherm (Vm 50, C 100) from 0.05 to 0.9.
    static std::vector<std::pair<double, double>> Points()
    {
        std::vector<std::pair<double, double>> points;
        // Counting in whole steps gives exactly 18 points, with no drift deciding whether the last
        // one is included. At x = 0.05 the quantity is 250 / (0.95 * 5.95), about 44.2; at x =
        // 0.90 it is about 499.4. x must stay below 1, where the denominator reaches zero.
        for (int i = 1; i <= 18; ++i) {
            const double x = 0.05 * i;
            points.emplace_back(x, 50.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)));
        }
        return points;
    }

    // Mutable because the const GetReportOptions() and Own() hand out non-const access to it.
    mutable CGasAdsReportOpt options;
};

std::string PictureDir()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    // Creates missing parent folders too, and does no harm when the folder already exists.
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

// Pixels drawn in about the colour within a square around a point.
int ColouredNear(const QImage& image, int x, int y, QColor colour)
{
    // The square is 9 by 9 pixels, so the count runs from 0 to 81. The tolerance of 60 per channel
    // lets softened line edges count as the curve's colour.
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            // Near the picture's edge part of the square falls outside, and pixelColor() needs a
            // valid position.
            if (!image.rect().contains(x + dx, y + dy))
                continue;
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (std::abs(c.red() - colour.red()) <= 60 && std::abs(c.green() - colour.green()) <= 60 &&
                std::abs(c.blue() - colour.blue()) <= 60)
                ++n;
        }
    return n;
}

} // namespace reversedaxes

using namespace reversedaxes;

TEST(ReversedPlotAxes, APlotWhoseRangeWasEnteredHighToLowIsDrawnLargestValueLeft)
{
    test::EnsureQtApp();
    SetOptionKey(0);
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    IsothermSample sample(prototypes);

    // Each plot's x range, entered maximum first.
    auto& bet = sample.Own<CBETReportType>(ReportID::kBET);
    bet.ReportSwitches() = {0, 1, 0, 0};
    // The automatic x range is switched off in each report, so that the reversed limits entered
    // below are the ones in force.
    bet.PlotSwitches()[CBETReportType::eTransformXAuto] = 0;
    bet.AxisRanges()[CBETReportType::eTransformMin].x = 0.35;
    bet.AxisRanges()[CBETReportType::eTransformMax].x = 0.0;
    auto& langmuir = sample.Own<CLangmuirReportType>(ReportID::kLangmuir);
    langmuir.ResultsItem() = 0;
    langmuir.TransformPlot().xAuto = 0;
    langmuir.TransformPlot().minimum.x = 760.0;
    langmuir.TransformPlot().maximum.x = 0.0;
    auto& freundlich = sample.Own<CFreundlichReportType>(ReportID::kFreundlich);
    freundlich.LogPlot().xAuto = 0;
    // The base-10 logarithms of the sample's pressures run from about 1.58 (38 mmHg) to 2.84 (684
    // mmHg), inside 3 to 1.
    freundlich.LogPlot().minimum.x = 3.0;
    freundlich.LogPlot().maximum.x = 1.0;
    auto& fplot = sample.Own<CFPlotReportType>(ReportID::kFPlot);
    fplot.ItemSwitches() = {0, 1};
    fplot.ReferenceFile() = CFileSpec(CStr(u"/data/smp/reference.SMP"));
    fplot.ReferencePoints().clear();
    // The reference is not a plain multiple of the sample, so the ratio of the two changes along
    // the curve: about 1.96 at x = 0.05 and 1.93 at x = 0.90.
    for (const auto& [x, q] : IsothermSample::Points())
        fplot.ReferencePoints().push_back(CKVPoint{x, 0.5 * q + 10.0 * x});
    fplot.PlotSettings().xAuto = 0;
    fplot.PlotSettings().minimum.x = 1.0;
    fplot.PlotSettings().maximum.x = 0.0;
    for (std::uint16_t id : {ReportID::kBET, ReportID::kLangmuir, ReportID::kFreundlich, ReportID::kFPlot})
        sample.options.AddSelectedReport(id);

    NoOverlays opener;
    CReportModel model;
    // Constructing the generator does the whole run; the loop below reads the filled model
    // straight away. All switches and ranges must therefore be set before this line.
    CGasAdsReportGen run(sample, &model, opener);
    int drawn = 0;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r)
        for (const auto& node : model.GetReportAt(r)->GetItemList().Nodes()) {
            // Report items of other kinds give null here and are passed over.
            auto* graph = dynamic_cast<CReportGraphData*>(node.element);
            if (!graph)
                continue;
            const std::string name = model.GetReportAt(r)->GetName().ToUtf8();
            SCOPED_TRACE(name);
            ASSERT_NE(graph->FindAxis(1), nullptr);
            EXPECT_TRUE(IsAxisReversed(*graph->FindAxis(1))) << "the x axis is not marked reversed";

            QImage image(672, 605, QImage::Format_RGB32);
            // 3780 dots per metre is 96 per inch, which makes the picture 7 inches wide. It is set
            // before the metrics object is built on the image.
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
            image.fill(Qt::white);
            CGraphPainter painter(graph);
            {
                // The block ends the QPainter before the image is saved and its pixels are read.
                // The graph painter lives outside it because its axis views are asked for
                // afterwards.
                QPainter p(&image);
                const CPaintDeviceMetrics metrics(&image);
                painter.DrawInto(p, metrics, {0, 0, 672, 605});
            }
            std::string file = name;
            // Report names may hold spaces or punctuation that do not suit a file name. The cast
            // is needed because isalnum() is undefined for negative char values, which UTF-8 bytes
            // can give.
            std::replace_if(
                file.begin(), file.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
            image.save(QString::fromStdString(PictureDir() + "/reversed_" + file + ".png"));

            const CRSGraphCurveData* curve = graph->GetCurveAt(0);
            ASSERT_NE(curve, nullptr);
            const CRSGraphAxisView* xv = painter.FindAxisView(1);
            const CRSGraphAxisView* yv = painter.FindAxisView(2);
            ASSERT_NE(xv, nullptr);
            ASSERT_NE(yv, nullptr);
            const SCurvePoints points = PrepareCurvePoints(*curve, xv->IsLinear(), yv->IsLinear());
            // Two points are needed for a left and a right end; with none, the indexes below would
            // point past the vectors.
            ASSERT_GE(points.x.size(), 2u);
            // The ends are found by value, not by position, so the order of the curve's points
            // does not matter. Indexes are kept so that each x can be matched with its own y.
            const auto [low, high] = std::minmax_element(points.x.begin(), points.x.end());
            const std::size_t lo = static_cast<std::size_t>(low - points.x.begin());
            const std::size_t hi = static_cast<std::size_t>(high - points.x.begin());
            const int leftX = xv->ValueToPixel(points.x[hi]);
            const int rightX = xv->ValueToPixel(points.x[lo]);
            // On a 760 to 0 axis, 684 stands a tenth of the way from the left and 38 at 95
            // percent. An unreversed axis would swap them, and the 20 pixels also reject an axis
            // squeezed to almost nothing.
            EXPECT_LT(leftX + 20, rightX) << "the largest value is not drawn left of the smallest";
            const QColor colour = rview::ToQColor(GetDefaultCurveColor(0));
            // The axis views alone could agree with each other while the curve was drawn
            // elsewhere, so the pixels themselves are searched at both ends.
            EXPECT_GT(ColouredNear(image, leftX, yv->ValueToPixel(points.y[hi]), colour), 0)
                << "no curve drawn at the largest value's place";
            EXPECT_GT(ColouredNear(image, rightX, yv->ValueToPixel(points.y[lo]), colour), 0)
                << "no curve drawn at the smallest value's place";
            ++drawn;
        }
    // Without this count the test would pass if no graph came out at all; it also catches a report
    // that gives more than one.
    EXPECT_EQ(drawn, 4) << "a plot of each of the four reports";
    ClearOptionKey(0);
}
