// The interactive Horvath-Kawazoe editor on real widgets, opened through
// the report type: the report's graph and results beside the options form,
// recalculated after an option change.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <cmath>

#include "platform/ui/IControl.h"
#include "calc/CImportedPoreDataSet.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CHKInteractiveEditor.h"
#include "reports/poresize_ui/PoreSizeReportEditors.h"
#include "support/QtTestApp.h"

namespace {

// A microporous adsorption branch (mmHg, cm3/g STP): a Langmuir-like rise
// over the low relative pressures.
std::vector<std::pair<double, double>> MicroporousBranch()
{
    std::vector<std::pair<double, double>> points;
    for (double lx = -6.0; lx < -0.75; lx += 0.25) {
        const double x = std::pow(10.0, lx);
        points.emplace_back(x * 760.0, 180.0 * x / (2e-4 + x));
    }
    return points;
}

} // namespace

TEST(HKInteractiveEditor, ShowsTheReportsGraphAndResultsAndRecalculatesOnAChange)
{
    test::EnsureQtApp();
    InstallPoreSizeReportTypes();
    surfacearea_test::DataSets data;
    GAD& set = data.Add(MicroporousBranch());
    set.SetAdsorptiveName(u"N2"_s);
    set.SetDensityConversionFactor(0.0015468); // nitrogen: liquid cm3 per cm3 STP
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& type = data.sample->Own<CHKReportType>(108);
    InstallPoreSizeReportEditors();
    CPoreSizeEditorHost host{u"Sample"_s};
    ASSERT_TRUE(type.OpenInteractiveEditor(0, &host, sets));
    CHKInteractiveEditor* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<CHKInteractiveEditor*>(w))
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->resize(1300, 900);
    QApplication::processEvents();
    EXPECT_NE(editor->GetIsothermReportType(), nullptr) << "the isotherm range window plots the sample's isotherm";
    EXPECT_GT(editor->GetRangeGraph().GetCurveCount(), 0u);
    ASSERT_NE(editor->GetPaneGraph(0), nullptr);
    EXPECT_EQ(editor->GetPaneGraph(0)->GetCurveCount(), 2u);
    // The cumulative and the dV/dw axes, side by side, each in a curve colour.
    for (const auto& [id, n] : {std::pair{2u, 0u}, std::pair{3u, 1u}}) {
        const CRSGraphAxisData* axis = editor->GetPaneGraph(0)->FindAxis(id);
        ASSERT_NE(axis, nullptr) << id;
        EXPECT_EQ(axis->gridColor, static_cast<std::int32_t>(GetDefaultCurveColor(n))) << id;
    }
    const std::size_t before = editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->GetLength();
    EXPECT_GT(before, 0u) << "the report calculated";
    ASSERT_NE(editor->GetTable(), nullptr);
    // The report's graph has the panes' context menu: the editor's entries
    // (overlays), then the graph's own.
    auto* graphWindow = dynamic_cast<CReportGraphRangeWin*>(editor->GetPaneWindow(0));
    ASSERT_NE(graphWindow, nullptr);
    QStringList captions;
    graphWindow->runMenu = [&captions](QMenu& menu) -> unsigned {
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                captions << action->text();
        return 0;
    };
    graphWindow->ShowContextMenu(QPoint(0, 0));
    EXPECT_GT(captions.indexOf(QStringLiteral("Autoscale")), 0) << captions.join(QStringLiteral(", ")).toStdString();
    // The form beside the graph holds the calculation's options only: the
    // report's items and pressures are chosen in the options form.
    CHKEditor* form = editor->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOutputList(), nullptr);
    for (unsigned id : {unsigned{CHKEditor::kOutputList}, unsigned{CHKEditor::kOpenOutput}, kReportPressuresButton})
        EXPECT_EQ(form->GetWnd()->FindControl(id), nullptr) << id;

    // The scales the graph shows when a recalculation comes become its
    // defaults (what resetting the axes goes back to): here a pore-width
    // scale of 4 to 12 set on the graph beforehand.
    CRSGraphAxisData* widthAxis = editor->GetPaneGraph(0)->GetAxisAt(0);
    ASSERT_NE(widthAxis, nullptr);
    widthAxis->autoMin = widthAxis->autoMax = 0;
    widthAxis->minimum = 4.0;
    widthAxis->maximum = 12.0;

    // Another geometry is a recalculation: the curve is refilled.
    const double firstWidth = editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->Values().front();
    editor->GetForm()->GetWnd()->FindControl(CHKEditor::kSlit + 1)->Click();
    EXPECT_EQ(type.poreGeometry, 1);
    for (std::size_t i = 0; i < editor->GetPaneGraph(0)->GetAxisCount(); ++i) {
        const CRSGraphAxisData& axis = *editor->GetPaneGraph(0)->GetAxisAt(i);
        EXPECT_TRUE(axis.defaultsStored != 0 && axis.defaultMin == axis.minimum && axis.defaultMax == axis.maximum &&
                    axis.defaultAutoMin == axis.autoMin && axis.defaultAutoMax == axis.autoMax)
            << "axis " << i << " did not keep its scales as its defaults: " << axis.defaultMin << ".."
            << axis.defaultMax << " shown " << axis.minimum << ".." << axis.maximum;
    }
    ASSERT_GT(editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->GetLength(), 0u);
    EXPECT_NE(editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->Values().front(), firstWidth)
        << "cylinder pores give other widths";

    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    editor->grab().save(QString::fromStdString(folder + "/hk-interactive-editor.png"));
    editor->close();
    QApplication::processEvents();
    RemovePoreSizeReportEditors();
}

// With the editor's overlay of imported data on, the graph draws each
// imported pore data set of the sample beside its own curves (cumulative
// volume on the left axis, dV/dw on the right) and keeps them through a
// recalculation.
TEST(HKInteractiveEditor, DrawsTheImportedPoreDataWhileItsOverlayIsOn)
{
    test::EnsureQtApp();
    InstallPoreSizeReportTypes();
    surfacearea_test::DataSets data;
    GAD& set = data.Add(MicroporousBranch());
    set.SetAdsorptiveName(u"N2"_s);
    set.SetDensityConversionFactor(0.0015468);
    CImportedPoreDataSet imported;
    static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
        CNumVector<double>{20.0, 15.0, 10.0, 5.0}, CNumVector<double>{0.02, 0.05, 0.03}, 0.0, 0.0);
    imported.description = u"reference";
    data.sample->options.GetImportedPoreDataSets().Append(imported);
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& type = data.sample->Own<CHKReportType>(108);
    type.SetOverlayImportedData(true);
    InstallPoreSizeReportEditors();
    CPoreSizeEditorHost host{u"Sample"_s};
    ASSERT_TRUE(type.OpenInteractiveEditor(0, &host, sets));
    CHKInteractiveEditor* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<CHKInteractiveEditor*>(w))
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->resize(1300, 900);
    QApplication::processEvents();
    CReportGraphData* graph = editor->GetPaneGraph(0);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 4u);
    EXPECT_TRUE(graph->GetCurveAt(2)->GetTitle().Equals(u"reference : "_s + CStr(5797)));
    EXPECT_EQ(graph->GetCurveAt(3)->slots[1].axisId, 3u);
    const std::size_t points = graph->GetCurveAt(2)->slots[1].bound->GetLength();
    EXPECT_GT(points, 0u);
    // The results beside the graph are titled with the report's name.
    ASSERT_NE(editor->GetTable(), nullptr);
    EXPECT_TRUE(editor->GetTable()->GetTable()->GetTitle().Equals(type.GetName()));
    // A recalculation (another geometry) refills the sample's curves and
    // leaves the imported ones drawn.
    editor->GetForm()->GetWnd()->FindControl(CHKEditor::kSlit + 1)->Click();
    EXPECT_EQ(type.poreGeometry, 1);
    EXPECT_EQ(editor->GetPaneGraph(0)->GetCurveAt(2)->slots[1].bound->GetLength(), points);
    EXPECT_GT(editor->GetPaneGraph(0)->GetCurveAt(3)->slots[1].bound->GetLength(), 0u);
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    editor->grab().save(QString::fromStdString(folder + "/hk-interactive-imported.png"));
    editor->close();
    QApplication::processEvents();
    RemovePoreSizeReportEditors();
    type.SetOverlayImportedData(false);
}
