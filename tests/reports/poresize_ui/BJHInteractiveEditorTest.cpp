// The interactive BJH editor on real widgets, opened through the report
// type: two pore-size graphs beside the options form; a range dragged on
// either graph shows on both and becomes the report's pore-size range.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "calc/CImportedPoreDataSet.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CBJHInteractiveEditor.h"
#include "reports/poresize_ui/PoreSizeReportEditors.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "support/QtTestApp.h"

namespace {

// A mesoporous adsorption branch (mmHg, cm3/g STP): a monolayer knee and a
// capillary-condensation step near P/Po 0.7.
std::vector<std::pair<double, double>> MesoporousBranch()
{
    std::vector<std::pair<double, double>> points;
    for (double x = 0.05; x < 0.991; x += 0.02) {
        const double q = 120.0 * x / (0.02 + x) + 250.0 / (1.0 + std::exp(-(x - 0.72) / 0.03));
        points.emplace_back(x * 760.0, q);
    }
    return points;
}

CBJHInteractiveEditor* FindOpenEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<CBJHInteractiveEditor*>(w))
            return e;
    return nullptr;
}

} // namespace

TEST(BJHInteractiveEditor, DragOnEitherGraphMovesBothAndStoresThePoreSizes)
{
    test::EnsureQtApp();
    InstallPoreSizeReportTypes();
    surfacearea_test::DataSets data;
    GAD& set = data.Add(MesoporousBranch());
    set.SetAdsorptiveName(u"N2"_s);
    set.SetDensityConversionFactor(0.0015468); // nitrogen: liquid cm3 per cm3 STP
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& type = data.sample->Own<CBJHAdReportType>(106);
    ASSERT_EQ(data.list.GetAt(0)->FindReportType(106), &type);

    InstallPoreSizeReportEditors();
    CPoreSizeEditorHost host{u"Sample"_s};
    ASSERT_TRUE(type.OpenInteractiveEditor(0, &host, sets));
    CBJHInteractiveEditor* editor = FindOpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(type.OpenInteractiveEditor(1, &host, sets)) << "one interactive editor";
    editor->resize(1300, 900);
    QApplication::processEvents();
    EXPECT_NE(editor->GetIsothermReportType(), nullptr) << "the isotherm range window plots the sample's isotherm";
    auto* pane0 = dynamic_cast<CReportGraphRangeWin*>(editor->GetPaneWindow(0));
    auto* pane2 = dynamic_cast<CReportGraphRangeWin*>(editor->GetPaneWindow(2));
    ASSERT_NE(pane0, nullptr);
    ASSERT_NE(pane2, nullptr);
    ASSERT_NE(editor->GetPaneGraph(0), nullptr);
    EXPECT_EQ(editor->GetPaneGraph(0)->GetCurveCount(), 2u);
    EXPECT_GT(editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->GetLength(), 0u) << "the report calculated";

    // The graphs' x axis: pore diameter, here in Å.
    const std::int16_t unitBefore = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    NotifyUnitsReset();
    auto widest = [editor] {
        double w = 0.0;
        for (double x : editor->GetPaneGraph(0)->GetCurveAt(0)->slots[0].bound->Values())
            w = std::max(w, x);
        return w;
    };
    const double lower = 30.0, upper = 500.0;
    editor->OnRangeChanged(2, true, lower, upper); // as the pane-2 window reports a drag
    EXPECT_NEAR(type.GetLowerPoreSize(), 30.0, 1e-9);
    EXPECT_NEAR(type.GetUpperPoreSize(), 500.0, 1e-9);
    EXPECT_NEAR(pane0->GetLower(), lower, 1e-9) << "pane 0 follows a drag on pane 2";
    EXPECT_NEAR(pane0->GetUpper(), upper, 1e-9);
    EXPECT_TRUE(editor->GetForm()->IsModified());
    // Beyond the pore-size limits the stored range is held inside them.
    editor->OnRangeChanged(0, true, 0.1, upper);
    EXPECT_DOUBLE_EQ(type.GetLowerPoreSize(), 1.0);

    // With widths in nm the graphs plot nm: the band shows the stored range
    // in nm and a drag is stored in Å.
    const double widestInAngstrom = widest();
    units::Length.SetActiveUnit(0);
    NotifyUnitsReset();
    EXPECT_NEAR(widest(), widestInAngstrom / 10.0, 1e-6) << "the curve is drawn in nm";
    EXPECT_NEAR(pane0->GetLower(), 0.1, 1e-9);
    EXPECT_NEAR(pane2->GetUpper(), 50.0, 1e-9);
    editor->OnRangeChanged(2, true, 3.0, 50.0);
    EXPECT_NEAR(type.GetLowerPoreSize(), 30.0, 1e-9);
    EXPECT_NEAR(type.GetUpperPoreSize(), 500.0, 1e-9);
    EXPECT_NEAR(pane0->GetLower(), 3.0, 1e-9);

    // Pore sizes shown as radii: the curves, the band and a drag are radii,
    // and the stored range stays in diameters.
    const std::int16_t dimensionBefore = units::BJHPoreDim.GetActiveUnit();
    units::BJHPoreDim.SetActiveUnit(30);
    NotifyUnitsReset();
    EXPECT_NEAR(widest(), widestInAngstrom / 20.0, 1e-6) << "the curve is drawn as radii in nm";
    EXPECT_NEAR(pane0->GetLower(), 1.5, 1e-9);
    editor->OnRangeChanged(0, true, 2.0, 25.0);
    EXPECT_NEAR(type.GetLowerPoreSize(), 40.0, 1e-9);
    EXPECT_NEAR(type.GetUpperPoreSize(), 500.0, 1e-9);
    units::BJHPoreDim.SetActiveUnit(dimensionBefore);
    units::Length.SetActiveUnit(unitBefore);
    NotifyUnitsReset();

    SaveEditorPicture(editor->GetForm(), "bjh-interactive-form.png");
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    editor->grab().save(QString::fromStdString(folder + "/bjh-interactive-editor.png"));
    editor->close();
    QApplication::processEvents();
    RemovePoreSizeReportEditors();
    EXPECT_FALSE(type.OpenInteractiveEditor(0, &host, sets)) << "no opener once removed";
}

// Pore data imported into the sample's report options (the editor's Paste
// and Edit commands) are drawn on the volume graph beside the sample while
// their overlay is on: the cumulative curve and dV/dlog(D) of each set.
TEST(BJHInteractiveEditor, ImportedPoreDataShowOnTheVolumeGraph)
{
    test::EnsureQtApp();
    InstallPoreSizeReportTypes();
    surfacearea_test::DataSets data;
    GAD& set = data.Add(MesoporousBranch());
    set.SetAdsorptiveName(u"N2"_s);
    set.SetDensityConversionFactor(0.0015468);
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& type = data.sample->Own<CBJHAdReportType>(106);
    CImportedPoreDataSetList& imported = data.sample->options.GetImportedPoreDataSets();
    CStr message;
    const std::string text = "Reference silica (A, cm3/g, incremental)\n300 0\n200 0.1\n100 0.3\n50 0.2\n";
    ASSERT_EQ(imported.ReadFromText(&text, message), 1) << message.ToUtf8();

    InstallPoreSizeReportEditors();
    CPoreSizeEditorHost host{u"Sample"_s};
    const std::int16_t unitBefore = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1);
    ASSERT_TRUE(type.OpenInteractiveEditor(0, &host, sets));
    CBJHInteractiveEditor* editor = FindOpenEditor();
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    CReportGraphData* volume = editor->GetPaneGraph(0);
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->GetCurveCount(), 4u) << "the sample's two curves and the imported set's two";
    EXPECT_EQ(editor->GetPaneGraph(2)->GetCurveCount(), 2u) << "no imported curves on the area graph";
    // The sample's curves are named by its label, the imported set's by the set.
    const std::string sample = data.list.GetAt(0)->FormatLabel().ToUtf8() + " : ";
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(volume->GetCurveAt(i)->GetTitle().ToUtf8().rfind(sample, 0), 0u)
            << volume->GetCurveAt(i)->GetTitle().ToUtf8();
    const CRSGraphCurveData* cumulative = volume->GetCurveAt(2);
    EXPECT_EQ(cumulative->GetTitle().ToUtf8().rfind("Reference silica : ", 0), 0u) << cumulative->GetTitle().ToUtf8();
    const std::vector<double>& x = cumulative->slots[0].bound->Values();
    const std::vector<double>& y = cumulative->slots[1].bound->Values();
    ASSERT_FALSE(y.empty());
    EXPECT_DOUBLE_EQ(x.front(), 300.0);
    EXPECT_NEAR(y.back(), 0.6, 1e-12) << "cumulated from the largest pores";
    EXPECT_GT(volume->GetCurveAt(3)->slots[1].bound->GetLength(), 0u) << "dV/dlog(D) of the set";

    // With the overlay switched off (the editor's menu; the document frame
    // rebuilds the view) the graph holds the sample's curves only.
    editor->OnMenuCommand(kCmdOverlayImported);
    EXPECT_FALSE(type.GetOverlayImportedData());
    editor->close();
    QApplication::processEvents();
    ASSERT_TRUE(type.OpenInteractiveEditor(0, &host, sets));
    editor = FindOpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPaneGraph(0)->GetCurveCount(), 2u);

    units::Length.SetActiveUnit(unitBefore);
    editor->close();
    QApplication::processEvents();
    RemovePoreSizeReportEditors();
}
