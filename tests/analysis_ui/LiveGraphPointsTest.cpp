// The live graph's points over the simulated analyzer: each series holds the
// points the port's sample received, no more, on the pressure the unit's
// options choose (relative, or absolute on a linear or logarithmic axis),
// in the user's pressure and quantity units, with axis titles to match;
// the status window reads the same last point.

#include "support/QtTestApp.h"
#include "analysis/AnalysisTestSupport.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/LiveGraphOptions.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLiveGraphOptionsDlg.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;
using analysistest::PointsOnDisk;

std::vector<double> ColumnOf(const CReportGraphData& graph, std::size_t curve, int slot)
{
    const CRSGraphCurveData* c = graph.GetCurveAt(curve);
    const CDataSetColumn* column = c ? c->slots[slot].bound : nullptr;
    return column ? column->Values() : std::vector<double>{};
}

TEST_F(AnalysisFixture, TheLiveGraphPlotsTheReceivedPointsOnTheChosenPressureInTheUsersUnits)
{
    test::EnsureQtApp();
    const std::int16_t pressureUnit = units::GasPressure.GetActiveUnit();
    const std::int16_t adsorbedUnit = units::GasAdsorbed.GetActiveUnit();
    const CFileSpec path = MakeSample("POINTS.SMP", kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(1));
    ASSERT_TRUE(wizard.AssignFile(1, path.GetFullPath()));
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    // The status window and the instrument window's strip over the same
    // channel: the last point's quantity adsorbed as the analyzer reports
    // it is the one the file and the graph hold (the dose, which also fills
    // the free space, read a fifth higher).
    CKVViewFrame statusFrame(u"Status"_s, 900, 420);
    CFullStatusView status(&statusFrame, instrument.get(), 3);
    CKVViewFrame stripFrame(u"Last point"_s, 900, 80);
    CPortsLastPointView strip(&stripFrame, instrument.get(), 3);
    ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 3; }));
    for (const auto& [view, name, height] : {std::tuple{static_cast<CKVDrawView*>(&status), "status", 420},
                                             std::tuple{static_cast<CKVDrawView*>(&strip), "strip", 80}})
        if (auto* page = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle())) {
            page->resize(900, height);
            page->show();
            ui::ProcessEvents();
            page->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/live_points_" + name + ".png"));
        }
    auto sample = wizard.GetSamplesData()->GetGasSample(1);
    CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
    ASSERT_NE(data, nullptr);
    {
        std::vector<double> absolute, relative, adsorbed;
        const std::uint16_t n = data->GetPressureTable().GetReducedColumns(absolute, relative, adsorbed);
        const CGasAdsStatusData::SPortData* shown = status.GetData().GetPort(1);
        ASSERT_TRUE(n > 0 && shown);
        EXPECT_EQ(shown->countsText.ToUtf8(), std::to_string(n) + " / " + std::to_string(kTargets.size()));
        EXPECT_NEAR(std::stod(shown->quantityText.ToUtf8()), adsorbed.back(), 0.002 * adsorbed.back())
            << "the status window's quantity adsorbed is the last point's";
    }
    const struct {
        const char* name;
        SLiveGraphOptions options;
        std::int16_t pressureUnit, adsorbedUnit;
        const char* xTitle;
    } cases[] = {
        {"relative, linear, mmHg", {true, true, false}, 34, 27, "Relative Pressure (P/Po)"},
        {"absolute, logarithmic, kPa, mmol/g", {false, false, false}, 32, 26, "Absolute Pressure (kPa)"},
        {"absolute, linear, mmHg", {false, true, false}, 34, 27, "Absolute Pressure (mmHg)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units::GasPressure.SetActiveUnit(c.pressureUnit);
        units::GasAdsorbed.SetActiveUnit(c.adsorbedUnit);
        WriteLiveGraphOptions(config->GetUnitNumber(), c.options);
        CLiveGraphStatusView::RebuildUnit(config->GetUnitNumber());
        std::vector<double> absolute, relative, adsorbed;
        const std::uint16_t n = data->GetPressureTable().GetReducedColumns(absolute, relative, adsorbed);
        ASSERT_GE(n, 3);
        const CReportGraphData* shown = graph.GetGraph();
        ASSERT_NE(shown, nullptr);
        const CRSGraphAxisData* x = shown->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->title.ToUtf8(), c.xTitle);
        EXPECT_EQ(x->linear, c.options.linear ? 1 : 0);
        // Series index = port: the points of port 2, and none elsewhere.
        EXPECT_EQ(graph.GetSeriesPoints(1), n);
        EXPECT_EQ(graph.GetSeriesPoints(0), 0u);
        const std::vector<double> xs = ColumnOf(*shown, 1, 0);
        const std::vector<double> ys = ColumnOf(*shown, 1, 1);
        ASSERT_EQ(xs.size(), n);
        ASSERT_EQ(ys.size(), n);
        const std::vector<double>& expectedX = c.options.relative ? relative : absolute;
        for (std::uint16_t i = 0; i < n; ++i) {
            const double wantX = c.options.relative ? DPressureRel(expectedX[i]).GetFormatter().ToDisplay(expectedX[i])
                                                    : DPressureAbs(expectedX[i]).GetFormatter().ToDisplay(expectedX[i]);
            EXPECT_NEAR(xs[i], wantX, 1e-9 * std::max(1.0, wantX)) << i;
            EXPECT_NEAR(ys[i], DVolumeAds(adsorbed[i]).GetFormatter().ToDisplay(adsorbed[i]), 1e-9) << i;
        }
        if (c.options.relative) {
            EXPECT_NEAR(xs.front(), kTargets.front(), 0.01) << "the first target's relative pressure";
        } else if (c.pressureUnit == 32) {
            EXPECT_NEAR(xs.front(), kTargets.front() * 101.325, 1.0) << "kPa, not mmHg";
        }
        if (auto* page = static_cast<QWidget*>(graph.GetWnd()->GetNativeHandle())) {
            page->resize(900, 600);
            page->show();
            ui::ProcessEvents();
            std::string file = std::string(POROSA_BUILD_DIR) + "/live_graph_points_" +
                               (c.options.relative ? "relative" : "absolute") +
                               (c.options.linear ? "_linear" : "_log") + ".png";
            page->grab().save(QString::fromStdString(file));
        }
    }
    units::GasPressure.SetActiveUnit(pressureUnit);
    units::GasAdsorbed.SetActiveUnit(adsorbedUnit);
    WriteLiveGraphOptions(config->GetUnitNumber(), SLiveGraphOptions{});
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    wizard.OnButton3();
}

// The first point alone spans nothing: both axes run from 0 to twice its
// value, not a millionth either side of it ("0.04999998 to 0.05000002");
// from the second point on they scale to the points again.
TEST_F(AnalysisFixture, AGraphOfOnePointRunsItsAxesFromZeroToTwiceThePoint)
{
    test::EnsureQtApp();
    const CFileSpec path = MakeSample("ONE.SMP", kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(1));
    ASSERT_TRUE(wizard.AssignFile(1, path.GetFullPath()));
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    ASSERT_TRUE(StepUntil([&] { return graph.GetSeriesPoints(1) >= 1; }));
    ASSERT_EQ(graph.GetSeriesPoints(1), 1u) << "the graph took more than the first point at once";
    const CReportGraphData* shown = graph.GetGraph();
    ASSERT_NE(shown, nullptr);
    for (const auto& [id, slot] : {std::pair{1u, 0}, std::pair{2u, 1}}) {
        SCOPED_TRACE(id);
        const CRSGraphAxisData* axis = shown->FindAxis(id);
        ASSERT_NE(axis, nullptr);
        const std::vector<double> values = ColumnOf(*shown, 1, slot);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_FALSE(axis->autoMin || axis->autoMax) << "scaled to a point";
        EXPECT_DOUBLE_EQ(axis->minimum, 0.0);
        EXPECT_DOUBLE_EQ(axis->maximum, 2.0 * values.front());
    }
    ASSERT_TRUE(StepUntil([&] { return graph.GetSeriesPoints(1) >= 2; }));
    for (const std::uint32_t id : {1u, 2u})
        EXPECT_TRUE(graph.GetGraph()->FindAxis(id)->autoMax) << "two points, still a fixed axis";
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    wizard.OnButton3();
}

// Each port's series has its own colour (the first six of the sixteen, as
// red, green and blue), a symbol by its index and symbols joined by lines.
TEST_F(AnalysisFixture, EachPortsSeriesHasItsColourAndSymbol)
{
    test::EnsureQtApp();
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    const struct {
        int r, g, b;
    } colours[] = {{255, 0, 0}, {0, 225, 0}, {0, 0, 225}, {0, 158, 158}, {158, 0, 158}, {158, 158, 0}};
    ASSERT_NE(graph.GetGraph(), nullptr);
    ASSERT_EQ(graph.GetGraph()->GetCurveCount(), std::size(colours));
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        SCOPED_TRACE(i);
        const CRSGraphCurveData* curve = graph.GetGraph()->GetCurveAt(i);
        ASSERT_NE(curve, nullptr);
        const std::int32_t colour = colours[i].r | colours[i].g << 8 | colours[i].b << 16;
        EXPECT_EQ(curve->lineColor, colour);
        EXPECT_EQ(curve->symbolColor, colour);
        EXPECT_EQ(curve->symbol, i);
        EXPECT_EQ(curve->drawType, 3);
        EXPECT_EQ(curve->markerMode, 1);
        EXPECT_EQ(curve->lineStyle, 0);
        EXPECT_EQ(curve->visible, 1);
    }
}

// The Po symbol the user picks reaches the relative-pressure title at once.
TEST_F(AnalysisFixture, ThePoSymbolUnitRedrawsTheRelativePressureTitle)
{
    test::EnsureQtApp();
    const std::int16_t symbol = units::GasPressureSym.GetActiveUnit();
    WriteLiveGraphOptions(config->GetUnitNumber(), SLiveGraphOptions{});
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    for (const auto& [code, text] : {std::pair<std::int16_t, int>{38, 10139}, {39, 10141}, {38, 10139}}) {
        units::GasPressureSym.SetActiveUnit(code);
        const CRSGraphAxisData* x = graph.GetGraph() ? graph.GetGraph()->FindAxis(1) : nullptr;
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->title, (FormatFromResource(5500) % CStr(text)).Str()) << code;
    }
    units::GasPressureSym.SetActiveUnit(symbol);
}

// The analysis window goes while its graph options are open: the dialog
// closes with it and nothing is stored. While one is open a second is not
// opened, and another analysis's window going leaves it open.
TEST_F(AnalysisFixture, TheGraphOptionsCloseWithTheirAnalysisWindowAndStoreNothing)
{
    test::EnsureQtApp();
    CLiveGraphOptionsDlg::RegisterTemplate();
    const int unit = config->GetUnitNumber();
    WriteLiveGraphOptions(unit, SLiveGraphOptions{});
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    auto graph = std::make_unique<CLiveGraphStatusView>(&frame, wizard);
    const int other = 0;
    bool secondOpened = true, openAfterOther = false, openAfterClose = false;
    std::function<void()> act = [&]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(10, act);
            return;
        }
        // A second dialog, were one opened, is accepted so that the test
        // fails rather than waits.
        QTimer::singleShot(200, [modal]() {
            QWidget* nested = QApplication::activeModalWidget();
            if (auto* ok = nested && nested != modal ? nested->findChild<QAbstractButton*>(QString::number(ui::kIdOk))
                                                     : nullptr)
                ok->click();
        });
        secondOpened = ShowLiveGraphOptions(unit, *wizard.GetSamplesData(), &wizard);
        // The user picks absolute pressure, then the window goes.
        if (auto* absolute = modal->findChild<QAbstractButton*>(QString::number(CLiveGraphOptionsDlg::kAbsolute)))
            absolute->click();
        EndLiveGraphOptions(&other);
        openAfterOther = QApplication::activeModalWidget() == modal;
        graph.reset();
        // A dialog left open is accepted, so that the choice would be
        // stored and the test fails rather than waits.
        QTimer::singleShot(300, [&openAfterClose, dialog = QPointer<QWidget>(modal)]() {
            if (!dialog || !dialog->isVisible())
                return;
            openAfterClose = true;
            if (auto* ok = dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk)))
                ok->click();
        });
    };
    QTimer::singleShot(10, act);
    EXPECT_FALSE(ShowLiveGraphOptions(unit, *wizard.GetSamplesData(), &wizard));
    ui::ProcessEvents();
    EXPECT_FALSE(secondOpened) << "a second dialog while one is open";
    EXPECT_TRUE(openAfterOther) << "another analysis's window closed it";
    EXPECT_FALSE(openAfterClose) << "the dialog outlived its analysis window";
    EXPECT_EQ(ReadLiveGraphOptions(unit), SLiveGraphOptions{}) << "nothing stored";
    // With the window gone the next one opens again and OK stores.
    QTimer::singleShot(10, []() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->findChild<QAbstractButton*>(QString::number(CLiveGraphOptionsDlg::kAbsolute))->click();
            modal->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
        }
    });
    EXPECT_TRUE(ShowLiveGraphOptions(unit, *wizard.GetSamplesData(), &wizard));
    EXPECT_FALSE(ReadLiveGraphOptions(unit).relative);
    WriteLiveGraphOptions(unit, SLiveGraphOptions{});
}

} // namespace
