// The Dubinin editors on real widgets (offscreen): the options form keeps
// one fit, follows the Astakhov box, refuses an exponent of 10 and a range
// minimum above its maximum; the Radushkevich interactive editor stores a
// range dragged on its transform plot and recalculates. Pictures go to the
// build folder (test-artefacts/reports_poresize_ui).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "calc/PressureBounds.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/UnitCategories.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/poresize/CDubininOptionRules.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/poresize_ui/CDubininInteractiveEditor.h"
#include "reports/poresize_ui/CDubininReportEditor.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include <QTimer>
#include "reports/poresize_ui/CDubininPlotEditor.h"
#include <QComboBox>
#include <QPushButton>
#include "reports/poresize_ui/DubininAdsEditor.h"
#include "reports/poresize_ui/DFTAndDubininEditors.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/viewer_ui/GraphPainter.h"
#include "PoreSizeEditorHost.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

std::string DubininArtefacts()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

class DubininEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        InstallPoreSizeReportTypes();
        data = std::make_unique<surfacearea_test::DataSets>();
        // A Dubinin-Radushkevich micropore isotherm: log10 q = log10 200 -
        // 0.05 (log10 Po/P)^2, from 1e-5 to 0.2 in relative pressure.
        std::vector<std::pair<double, double>> points;
        for (double e = -5.0; e <= -0.7; e += 0.25) {
            const double p = std::pow(10.0, e);
            points.emplace_back(p * 760.0, 200.0 * std::pow(10.0, -0.05 * e * e));
        }
        GAD& set = data->Add(points);
        set.SetAdsorptiveName(u"N2");
        set.SetDensityConversionFactor(0.0015468);
        sets = std::shared_ptr<GADList>(&data->list, [](GADList*) {});
    }
    CDubininReportType& Dubinin() { return data->sample->Own<CDubininReportType>(109); }
    CIsothermReportType& Isotherm() { return data->sample->Own<CIsothermReportType>(102); }

    std::unique_ptr<surfacearea_test::DataSets> data;
    std::shared_ptr<GADList> sets;
};

TEST_F(DubininEditors, OptionsFormKeepsOneFitAndRefusesValuesOutsideTheirLimits)
{
    CDubininReportType& type = Dubinin();
    type.methodSwitches = {1, 0, 0};
    CDubininReportEditor form(type);
    int modified = 0;
    form.onModified = [&] { ++modified; };
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.GetOutputList()->count(), 3);
    EXPECT_TRUE(form.GetExponentField()->isEnabled()) << "the exponent is typed while it is not searched";

    // The second box cleared sets the other again.
    form.GetRadushkevichBox()->setChecked(true);
    form.GetAstakhovBox()->setChecked(false);
    EXPECT_EQ(type.methodSwitches[eDubAstakhov], 0);
    EXPECT_EQ(form.GetOutputList()->count(), 2) << "no pore-size plot without the Astakhov fit";
    EXPECT_FALSE(form.GetExponentField()->isEnabled());
    form.GetRadushkevichBox()->setChecked(false);
    EXPECT_EQ(type.methodSwitches[eDubAstakhov], 1);
    EXPECT_TRUE(form.GetAstakhovBox()->isChecked());
    EXPECT_EQ(form.GetOutputList()->count(), 3);

    // Search exponent: the field is disabled while the box is ticked.
    form.GetSearchBox()->setChecked(true);
    EXPECT_FALSE(form.GetExponentField()->isEnabled());
    form.GetSearchBox()->setChecked(false);
    form.GetExponentField()->setText(QStringLiteral("10"));
    form.OnExponentEdited();
    EXPECT_TRUE(CDubininReportEditor::ShowsError(form.GetExponentField()));
    EXPECT_DOUBLE_EQ(type.fixedExponent, 2.0);
    form.GetExponentField()->setText(QStringLiteral("1"));
    form.OnExponentEdited();
    EXPECT_FALSE(CDubininReportEditor::ShowsError(form.GetExponentField()));
    EXPECT_DOUBLE_EQ(type.fixedExponent, 1.0);

    // A minimum above its maximum: field error 5, the range stays.
    form.GetRangeField(2)->setText(QStringLiteral("0.2"));
    form.OnRangeEdited(true, form.GetRangeField(2));
    EXPECT_TRUE(CDubininReportEditor::ShowsError(form.GetRangeField(2)));
    EXPECT_DOUBLE_EQ(type.daLower, 0.0001);

    // Unticking an output clears its switch.
    form.GetOutputList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(type.reportSwitches[eDubTables], 0);
    EXPECT_GT(modified, 3);
    form.grab().save(QString::fromStdString(DubininArtefacts() + "/dubinin_options_form.png"));
}

TEST_F(DubininEditors, CancellingTheColumnDialogAfterThreeChangesLeavesTheColumns)
{
    CDubininReportType& type = Dubinin();
    CDubininReportEditor form(type);
    form.GetOutputList()->setCurrentRow(0);
    ASSERT_TRUE(form.GetOutputButton()->isEnabled());
    const std::array<int, 6> before = {type.columns.GetColumn(0), type.columns.GetColumn(1), type.columns.GetColumn(2),
                                       type.columns.GetColumn(3), type.columns.GetColumn(4), type.columns.GetColumn(5)};
    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 0)->ChooseItem(7);
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 2)->ChooseItem(0);
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 5)->ChooseItem(1);
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    EXPECT_FALSE(form.OpenSelectedOutput());
    for (unsigned slot = 0; slot < 6; ++slot)
        EXPECT_EQ(type.columns.GetColumn(slot), before[slot]) << slot;
    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 2)->ChooseItem(0);
            dialog.GetWnd()->EndModal(ui::kIdOk);
        });
        return dialog.RunModal();
    };
    EXPECT_TRUE(form.OpenSelectedOutput());
    poresize_ui::ColumnDialogRun() = nullptr;
    EXPECT_EQ(type.columns.GetColumn(2), 0);
}

TEST_F(DubininEditors, PlotEditorsOpenOnceKeepADisplayAndTieTheirPairs)
{
    CDubininReportType& type = Dubinin();
    type.methodSwitches = {1, 0, 1};
    CDubininReportEditor form(type);
    form.GetOutputList()->setCurrentRow(1);
    ASSERT_TRUE(form.OpenSelectedOutput());
    CDubininPlotEditor* iso = form.GetPlotEditor(false);
    ASSERT_NE(iso, nullptr);
    EXPECT_FALSE(iso->IsPoreSizePlot());
    ASSERT_TRUE(form.OpenSelectedOutput());
    EXPECT_EQ(form.GetPlotEditor(false), iso) << "asked again, the open editor comes forward";

    // The transformed isotherm: its x pair is not tied, its y pair is.
    EXPECT_FALSE(iso->GetAxisLabel(false)->isEnabled()) << "the x unit label greys with the x range";
    iso->GetXAuto()->setChecked(false);
    EXPECT_EQ(type.transformPlot.xAuto, 0);
    EXPECT_TRUE(iso->GetAxisLabel(false)->isEnabled());
    iso->GetBoundField(0)->setText(QStringLiteral("50"));
    iso->OnBoundEdited(0);
    EXPECT_DOUBLE_EQ(type.transformPlot.minimum.x, 50.0) << "a minimum x above the maximum is accepted";
    iso->GetYAuto()->setChecked(false);
    iso->GetBoundField(2)->setText(QStringLiteral("2000"));
    iso->OnBoundEdited(2);
    EXPECT_TRUE(iso->GetBoundField(2)->property("fieldError").toInt() == 5) << "outside -5 .. 3";
    iso->GetBoundField(2)->setText(QStringLiteral("-3"));
    iso->OnBoundEdited(2);
    iso->GetBoundField(3)->setText(QStringLiteral("-1"));
    iso->OnBoundEdited(3);
    EXPECT_DOUBLE_EQ(type.transformPlot.maximum.y, -1.0);
    iso->GetBoundField(2)->setText(QStringLiteral("2"));
    iso->OnBoundEdited(2);
    EXPECT_EQ(iso->GetBoundField(2)->property("fieldError").toInt(), 5) << "a minimum y above the maximum";
    EXPECT_NE(type.transformPlot.minimum.y, 2.0);

    // The pore-size plot keeps one of its displays; its corners are stored
    // in Å and per Å and edited in the user's length unit (nm here).
    struct SLengthUnit {
        std::int16_t before = units::Length.GetActiveUnit();
        ~SLengthUnit() { units::Length.SetActiveUnit(before); }
    } nanometres;
    units::Length.SetActiveUnit(0);
    type.poreSizePlot.maximum = {40.0, 0.02};
    form.GetOutputList()->setCurrentRow(2);
    ASSERT_TRUE(form.OpenSelectedOutput());
    CDubininPlotEditor* pores = form.GetPlotEditor(true);
    ASSERT_NE(pores, nullptr);
    pores->GetFirstDisplay()->setChecked(false);
    pores->GetSecondDisplay()->setChecked(false);
    EXPECT_EQ(type.poreSizePlot.secondPlot, 0);
    EXPECT_EQ(type.poreSizePlot.firstPlot, 1);
    EXPECT_TRUE(pores->GetFirstDisplay()->isChecked());
    EXPECT_EQ(pores->GetBoundField(1)->text(), QStringLiteral("4"));
    EXPECT_EQ(pores->GetBoundField(3)->text(), QStringLiteral("0.2"));
    pores->GetXAuto()->setChecked(false);
    pores->GetBoundField(0)->setText(QStringLiteral("0.5"));
    pores->OnBoundEdited(0);
    EXPECT_NEAR(type.poreSizePlot.minimum.x, 5.0, 1e-12) << "0.5 nm stored as 5 \u00c5";
    EXPECT_EQ(pores->GetAxisLabel(false)->text(), QStringLiteral("x (nm)"));
    // Options > Units while the editor is open: Å; its labels and corners
    // follow, the stored corners stay.
    units::Length.SetActiveUnit(1);
    EXPECT_EQ(pores->GetAxisLabel(false)->text(), QStringLiteral("x (\u00c5)"));
    EXPECT_TRUE(pores->GetAxisLabel(true)->text().endsWith(QStringLiteral("\u00c5)")))
        << pores->GetAxisLabel(true)->text().toStdString();
    EXPECT_EQ(pores->GetBoundField(0)->text(), QStringLiteral("5"));
    EXPECT_EQ(pores->GetBoundField(1)->text(), QStringLiteral("40"));
    EXPECT_NEAR(type.poreSizePlot.minimum.x, 5.0, 1e-12);
    // A radius chosen for pore sizes changes neither the caption nor the
    // values: these are pore widths, which the report never halves.
    struct SPoreSizeUnit {
        std::int16_t before = units::Poresize.GetActiveUnit();
        ~SPoreSizeUnit() { units::Poresize.SetActiveUnit(before); }
    } radius;
    const std::string caption = pores->windowTitle().toStdString();
    EXPECT_EQ(caption, CStr(5632).ToUtf8());
    units::Poresize.SetActiveUnit(3);
    EXPECT_EQ(pores->windowTitle().toStdString(), caption);
    EXPECT_EQ(pores->GetBoundField(0)->text(), QStringLiteral("5"));
    // The transform's abscissa names its pressure ratio in the symbol the
    // user chose, and follows a change of it.
    struct SPressureSymbol {
        std::int16_t before = units::GasPressureSym.GetActiveUnit();
        ~SPressureSymbol() { units::GasPressureSym.SetActiveUnit(before); }
    } symbol;
    units::GasPressureSym.SetActiveUnit(38);
    EXPECT_EQ(iso->GetAxisLabel(false)->text(), QStringLiteral("x = Log(P\u00b0/P)^n"));
    units::GasPressureSym.SetActiveUnit(39);
    EXPECT_EQ(iso->GetAxisLabel(false)->text(), QStringLiteral("x = Log(Po/P)^n"));
    EXPECT_EQ(iso->GetAxisLabel(true)->text(), QStringLiteral("y")) << "the log quantity has no unit";
    iso->show();
    QApplication::processEvents();
    iso->grab().save(QString::fromStdString(DubininArtefacts() + "/dubinin_transform_plot_editor.png"));
    pores->show();
    QApplication::processEvents();
    pores->grab().save(QString::fromStdString(DubininArtefacts() + "/dubinin_pore_size_plot_editor.png"));
}

// Each corner of the pore-size plot typed in nm is stored through its own
// axis's conversion: the x pair as a length, the y pair as a volume per
// length (the two scale opposite ways).
TEST_F(DubininEditors, PoreSizePlotBoundsAreStoredThroughTheirOwnAxisConversion)
{
    struct SLengthUnit {
        std::int16_t before = units::Length.GetActiveUnit();
        ~SLengthUnit() { units::Length.SetActiveUnit(before); }
    } nanometres;
    ASSERT_TRUE(units::Length.SetActiveUnit(0));
    const struct {
        int bound;
        const char* typed;
        double stored; // in Å and per Å
    } cases[] = {{0, "0.5", 5.0}, {1, "300", 3000.0}, {2, "0.01", 0.001}, {3, "0.5", 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        CPlotData plot;
        plot.xAuto = plot.yAuto = 0;
        plot.minimum = {1.0, 0.0001};
        plot.maximum = {5000.0, 0.5};
        CDubininPlotEditor editor(plot, true);
        editor.GetBoundField(c.bound)->setText(QString::fromLatin1(c.typed));
        editor.OnBoundEdited(c.bound);
        EXPECT_EQ(editor.GetBoundField(c.bound)->property("fieldError").toInt(), 0);
        const double stored[4] = {plot.minimum.x, plot.maximum.x, plot.minimum.y, plot.maximum.y};
        EXPECT_NEAR(stored[c.bound], c.stored, c.stored * 1e-9);
    }
}

TEST_F(DubininEditors, RadushkevichEditorStoresTheDraggedRangeAndRecalculates)
{
    CDubininReportType& type = Dubinin();
    type.methodSwitches = {1, 1, 1};
    type.SetFitRange(false, 1e-5, 0.1);
    CDubininInteractiveEditor editor(&type, &Isotherm(), sets, 0);
    editor.resize(1300, 860);
    editor.show();
    QApplication::processEvents();
    ASSERT_NE(type.GetResult(0), nullptr);
    EXPECT_FALSE(type.HasFailed(0));
    EXPECT_NEAR(type.GetResult(0)->drCapacity, 200.0, 1.0) << "the fit of the pure DR isotherm";
    EXPECT_FALSE(editor.GetForm()->GetExponentField()->isVisible());

    // The range window reports a drag from x 4 to x 16.
    editor.OnRangeChanged(0, true, 4.0, 16.0);
    EXPECT_NEAR(type.drLower, 1e-4, 1e-12);
    EXPECT_NEAR(type.drUpper, 1e-2, 1e-12);
    EXPECT_EQ(editor.GetForm()->GetRangeField(0)->text(), QStringLiteral("0.000100"));
    EXPECT_TRUE(editor.IsModified());
    const SDubininResult* r = type.GetResult(0);
    ASSERT_NE(r, nullptr);
    unsigned inRange = 0;
    for (std::uint16_t f : r->drInRange)
        inRange += f != 0 ? 1 : 0;
    // The points from 1e-4 to 1e-2 (a point on a bound may fall either side
    // by the last bit of 10^-sqrt(x)); the former range held 17.
    EXPECT_GE(inRange, 8u);
    EXPECT_LE(inRange, 9u);
    CReportGraphData* pane = editor.GetPaneGraph(0);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetCurveCount(), 1u);
    // The points of the fit range carry the fitted line; the others are
    // drawn beside them on the chained curve.
    CRSGraphCurveData* curve = pane->GetCurveAt(0);
    ASSERT_NE(curve->chained, nullptr);
    EXPECT_EQ(curve->slots[1].bound->GetLength(), inRange);
    EXPECT_EQ(curve->chained->slots[1].bound->GetLength(), r->logQuantity.size() - inRange);
    ASSERT_NE(curve->fit, nullptr);
    EXPECT_NEAR(curve->fit->line.Evaluate(0.0), CDubininReportType::LogQuantityToDisplay(r->drIntercept), 1e-9);
    // A range typed in the form moves the band on the plot.
    editor.GetForm()->GetRangeField(1)->setText(QStringLiteral("0.001"));
    editor.GetForm()->OnRangeEdited(false, editor.GetForm()->GetRangeField(1));
    auto* band = dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0));
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(band->GetLower(), 9.0, 1e-9) << "log10(1/0.001)^2";
    EXPECT_NEAR(band->GetUpper(), 16.0, 1e-9);
    editor.grab().save(QString::fromStdString(DubininArtefacts() + "/dubinin_interactive_editor.png"));
}

// The isotherm's band of either editor is its fit range: a band dragged
// there is stored as the form's fields show it (six decimals, above 0,
// inside the pressure range), the fields and the transform plot's band
// follow at once, and the fit takes exactly the points of the fields'
// range. The band reported again where it stands, or a new layout, changes
// nothing; a point marked on it (Ctrl+click) is a change of the points the
// report uses. The Astakhov plot's band stands where the fit range falls on
// its abscissa, which moves with the fitted exponent.
TEST_F(DubininEditors, TheIsothermBandIsTheFitRangeTheFieldsShowAndTheFitUses)
{
    for (const int editorNumber : {0, 1}) {
        SCOPED_TRACE(editorNumber == 0 ? "Radushkevich" : "Astakhov");
        const bool astakhov = editorNumber == 1;
        CDubininReportType& type = Dubinin();
        type.methodSwitches = {1, 1, 1};
        type.SetFitRange(false, 1e-5, 0.1);
        type.SetFitRange(true, 1e-5, 0.1);
        type.GetPressureRange().Set(0.0, 0.15, 1);
        CDubininInteractiveEditor editor(&type, &Isotherm(), sets, editorNumber);
        editor.resize(1300, 860);
        editor.show();
        QApplication::processEvents();
        CReportGraphRangeWin* isotherm = editor.GetRangeWindow();
        auto* band = dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0));
        ASSERT_TRUE(isotherm != nullptr && band != nullptr);
        EXPECT_EQ(isotherm->GetLower(), 1e-5);
        EXPECT_EQ(isotherm->GetUpper(), 0.1);

        editor.OnRangeChanged(CInteractiveReport::kRangeWindowId, true, isotherm->GetLower(), isotherm->GetUpper());
        editor.resize(1200, 800);
        QApplication::processEvents();
        EXPECT_FALSE(editor.IsModified()) << "the band reported again where it stands";
        EXPECT_EQ(astakhov ? type.daLower : type.drLower, 1e-5);

        std::vector<std::uint16_t> marks = editor.GetPointSelections();
        ASSERT_GT(marks.size(), 12u);
        marks[12] = 1;
        editor.OnReportRangeChanged(CInteractiveReport::kRangeWindowId, true, isotherm->GetLower(),
                                    isotherm->GetUpper(), marks);
        EXPECT_TRUE(editor.IsModified()) << "a marked point is a change";
        std::vector<std::uint16_t> stored;
        data->list.GetAt(0)->GetPointSelections(true, 109, stored);
        EXPECT_EQ(stored, marks);
        marks[12] = 0;
        editor.OnReportRangeChanged(CInteractiveReport::kRangeWindowId, true, isotherm->GetLower(),
                                    isotherm->GetUpper(), marks);

        // Dragged (live) from the axis's 0 to past the pressure range.
        editor.OnRangeChanged(CInteractiveReport::kRangeWindowId, false, 0.0, 0.3);
        EXPECT_EQ(astakhov ? type.daLower : type.drLower, 0.000001) << "a fit range from 0 cannot be fitted";
        EXPECT_EQ(astakhov ? type.daUpper : type.drUpper, 0.15) << "held at the pressure range's end";
        EXPECT_EQ(astakhov ? type.drUpper : type.daUpper, 0.1) << "the other fit's range moved";
        EXPECT_EQ(type.GetPressureRange().GetMaximum(), 0.15) << "the shared pressure range moved";
        editor.OnRangeChanged(CInteractiveReport::kRangeWindowId, true, 0.000001, 0.0123456789);
        QLineEdit* low = editor.GetForm()->GetRangeField(astakhov ? 2 : 0);
        QLineEdit* high = editor.GetForm()->GetRangeField(astakhov ? 3 : 1);
        EXPECT_EQ(low->text(), QStringLiteral("0.000001"));
        EXPECT_EQ(high->text(), QStringLiteral("0.012346"));
        EXPECT_EQ(isotherm->GetLower(), 0.000001);
        EXPECT_EQ(isotherm->GetUpper(), 0.012346);
        const auto [paneLower, paneUpper] = CDubininOptionRules::PaneRange(type, editorNumber);
        EXPECT_NEAR(band->GetLower(), paneLower, 1e-9);
        EXPECT_NEAR(band->GetUpper(), paneUpper, 1e-9);

        // The fit took exactly the points inside the fields' range.
        const double from = low->text().toDouble(), to = high->text().toDouble();
        const SDubininInput* in = type.GetInput(0);
        const SDubininResult* r = type.GetResult(0);
        ASSERT_TRUE(in != nullptr && r != nullptr);
        unsigned inside = 0;
        for (std::size_t j = 0; j < in->relPoints.size(); ++j) {
            const bool want = pressurebounds::IsWithin(in->relPoints[j].x, from, to);
            inside += want ? 1 : 0;
            EXPECT_EQ((astakhov ? r->daInRange : r->drInRange)[j] != 0, want) << "point " << j;
        }
        EXPECT_EQ(inside, 13u) << "1e-5 to 10^-2 by quarter decades";
        // The isotherm draws those points filled, the others hollow.
        ASSERT_FALSE(isotherm->GetPainter().GetCurveViews().empty());
        const std::vector<std::uint8_t>& filled = isotherm->GetPainter().GetCurveViews().front().points.selected;
        EXPECT_EQ(std::count(filled.begin(), filled.end(), 1), 13) << "the filled points are not the fit's";
        editor.grab().save(
            QString::fromStdString(DubininArtefacts() + "/dubinin_isotherm_drag_" + (astakhov ? "da" : "dr") + ".png"));

        // The plot's band dragged past the pressure range (x 0.5 is a
        // relative pressure of 0.196) is held at its end, as the isotherm's.
        const double n = type.PlotExponent(astakhov);
        editor.OnRangeChanged(0, true, 0.5, std::pow(std::log10(1.0 / 0.001), n));
        EXPECT_EQ(astakhov ? type.daUpper : type.drUpper, 0.15);
        EXPECT_NEAR(astakhov ? type.daLower : type.drLower, 0.001, 1e-12);
        EXPECT_EQ(high->text(), QStringLiteral("0.150000"));
        const auto [heldLower, heldUpper] = CDubininOptionRules::PaneRange(type, editorNumber);
        EXPECT_NEAR(band->GetLower(), heldLower, 1e-9) << "the plot's band is not where the fit range is";
        EXPECT_NEAR(band->GetUpper(), heldUpper, 1e-9);
        EXPECT_EQ(isotherm->GetUpper(), 0.15);
    }
}

// A fit range dragged down to too few points leaves the fit without
// results: the editor's table says so instead of listing zeros as the
// micropore volume, energy and area; a range wide enough lists them again.
TEST_F(DubininEditors, ResultsTableSaysWhenTheFitOfTheRangeFailed)
{
    const struct {
        const char* name;
        int editor;          // 0 Radushkevich, 1 Astakhov
        double lower, upper; // the points lie a quarter decade apart
        bool calculated;
    } cases[] = {
        {"Radushkevich, one point", 0, 1e-3, 1.5e-3, false},
        // A line through two points has no point to spare: no fit.
        {"Radushkevich, two points", 0, 1e-3, 2e-3, false},
        {"Astakhov, two points", 1, 1e-3, 2e-3, false},
        {"Radushkevich, the whole range", 0, 1e-5, 0.1, true},
        {"Astakhov, the whole range", 1, 1e-5, 0.1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDubininReportType& type = Dubinin();
        type.methodSwitches = {1, 1, 1};
        type.SetFitRange(c.editor == 1, c.lower, c.upper);
        CDubininInteractiveEditor editor(&type, &Isotherm(), sets, c.editor);
        editor.resize(1300, 860);
        editor.show();
        QApplication::processEvents();
        editor.Redraw();
        QApplication::processEvents();
        ASSERT_NE(editor.GetTable(), nullptr);
        CReportTableData* table = editor.GetTable()->GetTable();
        ASSERT_NE(table, nullptr);
        STableColumnInfo* labels = table->GetColumn(0);
        STableColumnInfo* values = table->GetColumn(1);
        ASSERT_TRUE(labels && values);
        std::set<int> rows;
        bool notCalculated = false;
        for (std::size_t r = 0; r < labels->GetRowCount(); ++r) {
            for (const int label : {5713, 5707, 5712, 5725, 5708, 5710, 5711})
                if (labels->GetCellText(r).Equals(CStr(label)))
                    rows.insert(label);
            notCalculated = notCalculated || values->GetCellText(r).Equals(CStr(52080));
        }
        // Each fit's capacity, volume, energy and area; the Astakhov one's
        // distribution too: average and mode width and peak height.
        std::set<int> expected;
        if (c.calculated)
            expected = c.editor == 0 ? std::set<int>{5713, 5707, 5712, 5725}
                                     : std::set<int>{5713, 5707, 5712, 5725, 5708, 5710, 5711};
        EXPECT_EQ(rows, expected);
        // The rows in their order: energy, capacity, volume and area, then
        // the distribution's average width, peak height and mode width.
        if (c.calculated) {
            std::vector<int> order;
            for (std::size_t r = 0; r < labels->GetRowCount(); ++r)
                for (const int label : {5713, 5707, 5712, 5725, 5708, 5710, 5711})
                    if (labels->GetCellText(r).Equals(CStr(label)))
                        order.push_back(label);
            const std::vector<int> expectedOrder = c.editor == 0
                                                       ? std::vector<int>{5712, 5725, 5713, 5707}
                                                       : std::vector<int>{5712, 5725, 5713, 5707, 5708, 5710, 5711};
            EXPECT_EQ(order, expectedOrder);
        }
        EXPECT_EQ(notCalculated, !c.calculated);
        editor.grab().save(QString::fromStdString(DubininArtefacts() + "/dubinin_results_" + std::to_string(c.editor) +
                                                  (c.calculated ? "_fit" : "_none") + ".png"));
    }
}

// With the defaults (Radushkevich unticked, the exponent searched) each view
// says what it fits: the Radushkevich view that its method is not printed,
// the Astakhov view's greyed exponent the one its fit found, not the stored
// fixed one; a fixed exponent is shown as stored.
TEST_F(DubininEditors, EachViewShowsWhatItFitsWithTheDefaultOptions)
{
    CDubininReportType& type = Dubinin();
    type.methodSwitches = {1, 0, 1};
    // The points follow the Radushkevich line (n = 2): a stored exponent of
    // 3 is not the one the search finds.
    type.fixedExponent = 3.0;
    for (const int editorNumber : {0, 1}) {
        SCOPED_TRACE(editorNumber);
        CDubininInteractiveEditor editor(&type, &Isotherm(), sets, editorNumber);
        editor.resize(1300, 860);
        editor.show();
        QApplication::processEvents();
        editor.Redraw();
        QApplication::processEvents();
        ASSERT_NE(editor.GetTable(), nullptr);
        STableColumnInfo* values = editor.GetTable()->GetTable()->GetColumn(1);
        ASSERT_NE(values, nullptr);
        bool notPrinted = false;
        for (std::size_t r = 0; r < values->GetRowCount(); ++r)
            notPrinted = notPrinted || values->GetCellText(r).Equals(CStr(57213));
        EXPECT_EQ(notPrinted, editorNumber == 0) << "only the unticked method is said to be left out";
        if (editorNumber == 1) {
            const double found = type.PlotExponent(true);
            ASSERT_GT(std::abs(found - 3.0), 0.01) << "the search finds another exponent than the fixed one";
            EXPECT_FALSE(editor.GetForm()->GetExponentField()->isEnabled());
            EXPECT_NEAR(editor.GetForm()->GetExponentField()->text().toDouble(), found, 5e-5);
            type.methodSwitches[eDubSearchExponent] = 0;
            editor.GetForm()->UpdateFields();
            EXPECT_EQ(editor.GetForm()->GetExponentField()->text(), QStringLiteral("3.0000"));
        }
    }
}

TEST_F(DubininEditors, InTheSamplesFramePlotEditorsAreChildWindowsWhoseDiscardPutsThePlotBack)
{
    CDubininReportType& type = Dubinin();
    type.methodSwitches = {1, 0, 1};
    type.transformPlot.xAuto = 1;
    CDubininReportEditor form(type);
    int changes = 0;
    form.onModified = [&] { ++changes; };
    CPoreSizeEditorHost host{u"Dubinin"_s};
    form.SetHost(&host, nullptr);
    form.GetOutputList()->setCurrentRow(1);
    ASSERT_TRUE(form.OpenSelectedOutput());
    ASSERT_TRUE(form.OpenSelectedOutput());
    ASSERT_EQ(host.children.size(), 1u) << "asked again, the open child is shown";
    EXPECT_EQ(host.shown, 2);
    EXPECT_EQ(host.FindChildIndex(5170), 0) << "the transformed isotherm's identity";
    CDubininPlotEditor* iso = form.GetPlotEditor(false);
    ASSERT_NE(iso, nullptr);
    EXPECT_FALSE(iso->isWindow()) << "a window of its own, not in the frame";
    auto* view = dynamic_cast<CWidgetEditorView*>(host.children[0]->GetEditors().front());
    ASSERT_NE(view, nullptr);

    EXPECT_FALSE(iso->GetAxisLabel(false)->isEnabled()) << "the x unit label greys with the x range";
    iso->GetXAuto()->setChecked(false);
    EXPECT_EQ(type.transformPlot.xAuto, 0);
    EXPECT_TRUE(iso->GetAxisLabel(false)->isEnabled());
    EXPECT_TRUE(view->IsModified());
    EXPECT_EQ(changes, 1) << "the options form is told too";
    // Closing the child without saving undoes its changes.
    view->Undo();
    EXPECT_EQ(type.transformPlot.xAuto, 1);
    EXPECT_TRUE(iso->GetXAuto()->isChecked()) << "the window shows the plot as it is back";

    form.GetOutputList()->setCurrentRow(2);
    ASSERT_TRUE(form.OpenSelectedOutput());
    EXPECT_EQ(host.FindChildIndex(5150), 1) << "the pore-size plot's identity";
    ASSERT_NE(form.GetPlotEditor(true), nullptr);
    SaveEditorPicture(host.children[1]->GetEditors().front(), "dubinin-pore-size-plot-child.png");
}

// The options form opened from the report options editor is a view of
// that frame: a change marks the view modified, the form opens its child
// editors there, and discarding the window's changes shows the options as
// they were on opening.
TEST_F(DubininEditors, TheOptionsFormInItsFrameMarksTheViewAndItsDiscardShowsTheOptionsBack)
{
    InstallDFTAndDubininEditors();
    CDubininReportType& type = Dubinin();
    CPoreSizeEditorHost host{u"Options"_s};
    std::unique_ptr<Editor> opened = CreateReportOptionsEditor(&type, &host);
    auto* view = dynamic_cast<CWidgetEditorView*>(opened.get());
    ASSERT_NE(view, nullptr);
    auto* form = dynamic_cast<CDubininReportEditor*>(view->GetWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->GetAdsorbateButton()->isEnabled()) << "the form's host is the frame";

    const bool before = form->GetAstakhovBox()->isChecked();
    form->GetAstakhovBox()->click();
    ASSERT_NE(form->GetAstakhovBox()->isChecked(), before);
    EXPECT_TRUE(view->IsModified());
    view->Undo();
    EXPECT_EQ(form->GetAstakhovBox()->isChecked(), before) << "the form shows the options back";
    opened.reset();
    RemoveDFTAndDubininEditors();
}

TEST_F(DubininEditors, AdsorbateCoefficientsOpenOnceFromTheFormAndRecalculate)
{
    CDubininReportType& type = Dubinin();
    CDubininReportEditor form(type);
    int changes = 0, recalculations = 0;
    form.onModified = [&] { ++changes; };
    form.onRecalculate = [&] { ++recalculations; };
    EXPECT_FALSE(form.GetAdsorbateButton()->isEnabled()) << "no document frame to open it in";
    EXPECT_EQ(form.OpenAdsorbateParameters(), nullptr);

    CPoreSizeEditorHost host{u"Dubinin"_s};
    form.SetHost(&host, nullptr);
    ASSERT_TRUE(form.GetAdsorbateButton()->isEnabled());
    form.GetAdsorbateButton()->click();
    ASSERT_EQ(host.children.size(), 1u);
    DubininAdsEditor* editor = form.OpenAdsorbateParameters();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(host.children.size(), 1u) << "asked again, the open one is shown";
    EXPECT_EQ(host.shown, 2);
    EXPECT_EQ(editor->GetTemplateId(), DubininAdsEditor::kTemplate);

    // The report's defaults: N2, Ar and CO2 in the first three rows.
    EXPECT_EQ(editor->GetShownName(0).ToUtf8(), "N2");
    EXPECT_EQ(editor->GetShownName(2).ToUtf8(), "CO2");
    ui::IWindow* w = editor->GetWnd();
    ASSERT_NE(w, nullptr);
    ui::IControl* n2 = w->FindControl(AdsParamEditor::kFirstValue);
    n2->SendFocus(true);
    n2->ReplaceTextAsUser(u"0.4"_s);
    n2->SendFocus(false);
    EXPECT_DOUBLE_EQ(type.adsorbates.GetAt(0).value, 0.4);
    EXPECT_GE(changes, 1);
    EXPECT_GE(recalculations, 1) << "the coefficient enters the fit";

    // Above the limit of 100: refused, the set keeps its value.
    n2->SendFocus(true);
    n2->ReplaceTextAsUser(u"150"_s);
    n2->SendFocus(false);
    EXPECT_DOUBLE_EQ(type.adsorbates.GetAt(0).value, 0.4);

    // A second row cannot take N2 again.
    ASSERT_TRUE(editor->ChooseName(3, u"N2"_s));
    EXPECT_EQ(editor->GetStatus().ToUtf8(), CStr(AdsParamEditor::kTextUsedAlready).ToUtf8());
    EXPECT_TRUE(type.adsorbates.GetAt(3).name.IsEmpty());
    SaveEditorPicture(editor, "dubinin-adsorbate-editor.png");

    // Undo gives back the set as it was on opening.
    editor->Undo();
    EXPECT_DOUBLE_EQ(type.adsorbates.GetAt(0).value, 0.33);
}

// The Radushkevich band refits while it is dragged; the Astakhov band only
// when it is let go, since each of its refits moves the abscissa under the
// mouse (the fitted exponent changes).
TEST_F(DubininEditors, TheRadushkevichBandRefitsWhileDraggedTheAstakhovOneWhenLetGo)
{
    struct SCase {
        int editor;
        bool final;
        bool stored;
    };
    for (const SCase c : {SCase{0, false, true}, SCase{0, true, true}, SCase{1, false, false}, SCase{1, true, true}}) {
        SCOPED_TRACE("editor " + std::to_string(c.editor) + (c.final ? ", let go" : ", dragging"));
        CDubininReportType& type = Dubinin();
        type.methodSwitches = {1, 1, 0};
        type.fixedExponent = 2.0;
        const bool astakhov = c.editor == 1;
        type.SetFitRange(astakhov, 1e-5, 0.1);
        CDubininInteractiveEditor editor(&type, &Isotherm(), sets, c.editor);
        // With the exponent held at 2 both abscissas are (log10 Po/P)^2.
        editor.OnRangeChanged(0, c.final, 4.0, 16.0);
        const double lower = astakhov ? type.daLower : type.drLower;
        EXPECT_NEAR(lower, c.stored ? 1e-4 : 1e-5, 1e-12);
        EXPECT_EQ(editor.IsModified(), c.stored);
    }
}

// A restricted user sees the options but changes none of them, and the
// form's own enabling (run again by Undo and after every refit) must not
// hand the fields back.
TEST_F(DubininEditors, ARestrictedUserKeepsEveryFieldOfTheFormDisabled)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    files.SetRestricted(true);
    {
        CDubininReportType& type = Dubinin();
        type.methodSwitches = {1, 1, 0};
        CDubininReportEditor form(type);
        for (bool refilled : {false, true}) {
            SCOPED_TRACE(refilled ? "refilled" : "as built");
            if (refilled)
                form.UpdateFields();
            for (QWidget* w :
                 {static_cast<QWidget*>(form.GetAstakhovBox()), static_cast<QWidget*>(form.GetSearchBox()),
                  static_cast<QWidget*>(form.GetExponentField()), static_cast<QWidget*>(form.GetRangeField(0)),
                  static_cast<QWidget*>(form.GetRangeField(3)), static_cast<QWidget*>(form.GetOutputList())})
                EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
        }
    }
    files.SetRestricted(false);
    SetFileSubsystem(nullptr);
}

} // namespace
