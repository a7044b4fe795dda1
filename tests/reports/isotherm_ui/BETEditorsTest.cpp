// The BET report's editors on real widgets: the options form's enabling and
// its ordered pairs, and the interactive editor's two range plots, which
// share the line-fit range a drag on either sets (and the BET area follows).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework_ui/CReportPressuresDialog.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CBETEditor.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// A nitrogen isotherm that follows the BET equation (monolayer 50 cm3/g,
// C 100) at relative pressures 0.02 to 0.45: mmHg at a saturation of 760.
std::vector<std::pair<double, double>> BetPoints()
{
    std::vector<std::pair<double, double>> points;
    for (double x : {0.02, 0.04, 0.06, 0.08, 0.10, 0.14, 0.18, 0.22, 0.26, 0.30, 0.35, 0.40, 0.45}) {
        const double c = 100.0, vm = 50.0;
        double q = vm * c * x / ((1.0 - x) * (1.0 - x + c * x));
        // Above 0.3 the film grows faster than the BET equation says, so
        // a fit range reaching there gives another area.
        if (x > 0.3)
            q *= 1.0 + 2.0 * (x - 0.3);
        points.emplace_back(x * 760.0, q);
    }
    return points;
}

std::string ArtefactDir()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

void Type(CKVBaseView& form, unsigned id, const char16_t* text)
{
    auto* field = dynamic_cast<CKVEditField*>(form.FindField(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(CStr(text));
    field->CommitChange();
}

void Click(CKVBaseView& form, unsigned id)
{
    auto* check = dynamic_cast<CKVCheckField*>(form.FindField(id));
    ASSERT_NE(check, nullptr) << id;
    check->SetCheck(!check->IsChecked());
    check->OnClicked();
}

bool Enabled(CKVBaseView& form, unsigned id)
{
    CKVField* field = form.FindField(id);
    return field != nullptr && field->IsEnabled();
}

void Drag(QWidget* w, int fromX, int toX)
{
    const int y = w->height() / 2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, y), w->mapToGlobal(QPointF(fromX, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, y), w->mapToGlobal(QPointF(toX, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, y), w->mapToGlobal(QPointF(toX, y)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class BETEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        data.Add(BetPoints());
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    }
    CBETReportType& Bet() { return data.sample->Own<CBETReportType>(103); }
    CIsothermReportType& Isotherm() { return data.sample->Own<CIsothermReportType>(102); }

    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
};

} // namespace

TEST_F(BETEditors, OptionsFormEnablesAxisFieldsByPlotAndAutoscaleAndKeepsPairsInOrder)
{
    CBETEditor editor(&Bet(), nullptr, CFileSpec());
    using E = CBETEditor;
    // Defaults: transform plot on, autoscale on; second plot off.
    EXPECT_TRUE(Enabled(editor, E::kTransformOverlay));
    EXPECT_FALSE(Enabled(editor, E::kTransformXMin));
    EXPECT_FALSE(Enabled(editor, E::kSecondOverlay));

    Click(editor, E::kTransformXAuto);
    EXPECT_TRUE(Enabled(editor, E::kTransformXMin));
    EXPECT_TRUE(Enabled(editor, E::kTransformXMax));
    EXPECT_FALSE(Enabled(editor, E::kTransformYMin)) << "y follows its own autoscale";

    Click(editor, E::kTransformPlot);
    for (unsigned id : {E::kTransformOverlay, E::kTransformXAuto, E::kTransformYAuto})
        EXPECT_FALSE(Enabled(editor, id)) << id << " with the transform plot off";
    // The limits follow autoscale alone: x (autoscale off) stays open, y shut.
    EXPECT_TRUE(Enabled(editor, E::kTransformXMin)) << "with the plot off, autoscale x off";
    EXPECT_TRUE(Enabled(editor, E::kTransformXMax));
    EXPECT_FALSE(Enabled(editor, E::kTransformYMin));
    Click(editor, E::kTransformPlot);
    EXPECT_TRUE(Enabled(editor, E::kTransformXMin)) << "back with the plot, autoscale x still off";

    // A maximum typed below the minimum becomes the minimum; a value
    // outside the limits is refused.
    Type(editor, E::kTransformXMin, u"0.4");
    Type(editor, E::kTransformXMax, u"0.2");
    EXPECT_DOUBLE_EQ(Bet().AxisRanges()[CBETReportType::eTransformMax].x, 0.4);
    Type(editor, E::kFitLower, u"0.1");
    Type(editor, E::kFitUpper, u"1.5");
    EXPECT_DOUBLE_EQ(Bet().GetFitLower(), 0.1);
    EXPECT_DOUBLE_EQ(Bet().GetFitUpper(), 0.30) << "an upper bound above 1 is not stored";
    Type(editor, E::kSecondYMin, u"-10001");
    EXPECT_DOUBLE_EQ(Bet().AxisRanges()[CBETReportType::eIsothermMin].y, 0.0);

    editor.Undo();
    EXPECT_DOUBLE_EQ(Bet().GetFitLower(), 0.05);
    EXPECT_NE(Bet().PlotSwitches()[CBETReportType::eTransformXAuto], 0);
}

// Each plot's rows in the options form: its check, overlay, then each
// axis's automatic check, the labelled minimum, and the maximum with its
// unit beside it.
TEST_F(BETEditors, EachPlotsRowsStandInTheFormInOrderWithTheirLabelsAndUnits)
{
    CBETEditor::RegisterTemplate();
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(CBETEditor::kTemplate);
    ASSERT_NE(t, nullptr);
    const auto at = [t](unsigned id) {
        for (std::size_t i = 0; i < t->controls.size(); ++i)
            if (t->controls[i].id == id)
                return static_cast<int>(i);
        return -1;
    };
    for (const isoeditors::SPlotControls& c : {isoeditors::kPlot1, isoeditors::kPlot2}) {
        SCOPED_TRACE(c.plotSwitch);
        const std::vector<unsigned> rows = {c.plotSwitch, c.overlay, c.autoX,     c.minXLabel, c.minX, c.maxX,
                                            c.maxXUnit,   c.autoY,   c.minYLabel, c.minY,      c.maxY, c.maxYUnit};
        int previous = -1;
        for (unsigned id : rows) {
            const int i = at(id);
            EXPECT_GT(i, previous) << id;
            previous = i;
        }
        EXPECT_TRUE(t->controls[static_cast<std::size_t>(at(c.maxXUnit))].sameRow) << "the unit stands beside x";
        EXPECT_TRUE(t->controls[static_cast<std::size_t>(at(c.maxYUnit))].sameRow) << "the unit stands beside y";
    }
    EXPECT_EQ(t->Find(isoeditors::kPlot1.plotSwitch)->caption, u"BET transform plot"_s);
    EXPECT_EQ(t->Find(isoeditors::kPlot2.plotSwitch)->caption, u"Quantity adsorbed plot"_s);
}

TEST_F(BETEditors, DragOnEitherPlotSetsTheFitRangeOnBothAndTheAreaFollows)
{
    // The points the report uses reach past the film's growth above 0.3; the
    // line fit starts on the BET part.
    Bet().GetPressureRange().Set(0.02, 0.45, 1);
    CBETInteractiveEditor editor(&Bet(), &Isotherm(), sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    const double before = Bet().GetSurfaceArea();
    EXPECT_NEAR(before, 217.6, 2.0) << "the default range 0.05 to 0.30 lies on the BET part";
    EXPECT_FALSE(editor.IsModified());

    CReportGraphRangeWin* second = editor.GetPaneRangeWindow(CBETInteractiveEditor::kSecondPane);
    CReportGraphRangeWin* transform = editor.GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(second->AcceptsMouse());
    const std::string dir = ArtefactDir();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/bet_interactive_before.png")));

    // The upper mark of the second plot dragged from 0.30 to about 0.42.
    int from = 0, to = 0;
    ASSERT_TRUE(second->ValueToX(0.30, from));
    ASSERT_TRUE(second->ValueToX(0.42, to));
    Drag(second, from, to);
    EXPECT_NEAR(Bet().GetFitLower(), 0.05, 0.005);
    EXPECT_NEAR(Bet().GetFitUpper(), 0.42, 0.01);
    EXPECT_DOUBLE_EQ(transform->GetLower(), Bet().GetFitLower()) << "the transform plot's marks follow";
    EXPECT_DOUBLE_EQ(transform->GetUpper(), Bet().GetFitUpper());
    EXPECT_TRUE(editor.IsModified());
    EXPECT_GT(std::abs(Bet().GetSurfaceArea() - before), 1.0) << "the area was not recalculated";
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/bet_interactive_after.png")));

    // And back from the transform plot: the second plot follows.
    ASSERT_TRUE(transform->ValueToX(transform->GetUpper(), from));
    ASSERT_TRUE(transform->ValueToX(0.25, to));
    Drag(transform, from, to);
    EXPECT_NEAR(Bet().GetFitUpper(), 0.25, 0.01);
    EXPECT_DOUBLE_EQ(second->GetUpper(), Bet().GetFitUpper());
    EXPECT_NEAR(Bet().GetSurfaceArea(), 217.6, 2.0);
}

// A line-fit range past the report range is stored alike by a drag in the
// view and by the options form: neither moves the report range, which takes
// the points first, so the same points are fitted. Once the drag ends the
// bands show what is fitted, and the results and the form say why.
TEST_F(BETEditors, ALineFitPastTheReportRangeIsStoredAlikeByDragAndFormAndSaid)
{
    CBETInteractiveEditor editor(&Bet(), &Isotherm(), sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    const double before = Bet().GetSurfaceArea();
    CReportGraphRangeWin* second = editor.GetPaneRangeWindow(CBETInteractiveEditor::kSecondPane);
    CReportGraphRangeWin* transform = editor.GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(transform, nullptr);
    // The band's end pulled past the plot's right edge, as a finished drag
    // reports it (the plot shows only the points of the report range).
    editor.OnRangeChanged(CBETInteractiveEditor::kSecondPane, true, 0.05, 0.42);
    EXPECT_DOUBLE_EQ(Bet().GetFitUpper(), 0.42) << "the line-fit range is stored as dragged";
    EXPECT_DOUBLE_EQ(Bet().GetPressureRange().GetMaximum(), 0.30) << "the report range stays";
    EXPECT_DOUBLE_EQ(Bet().GetSurfaceArea(), before) << "the points of the report range are fitted";
    EXPECT_DOUBLE_EQ(second->GetUpper(), 0.30) << "the band shows the range fitted";
    EXPECT_DOUBLE_EQ(transform->GetUpper(), 0.30);
    EXPECT_TRUE(editor.IsModified());
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(ArtefactDir() + "/bet_interactive_fit_past_range.png")));

    CReportModel model;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(), 75, 775, model);
    Bet().AddSummaryRows(table, 0.162);
    const auto& values = table.GetValueColumn()->Texts();
    ASSERT_GE(values.size(), 2u);
    EXPECT_TRUE(values.back().Equals(Bet().FitRangeNote())) << values.back().ToUtf8();
    EXPECT_EQ(Bet().FitRangeNote().ToUtf8(), "Kept to report range 0.05 to 0.3 P/Po.");
    const std::string fitted = values[values.size() - 2].ToUtf8();
    EXPECT_NE(fitted.find(" to 0.3 P/Po"), std::string::npos) << fitted;

    // The options form stores the same and says so under its fields.
    CBETEditor form(&Bet(), nullptr, CFileSpec());
    EXPECT_NE(form.FitRangeNoteText().ToUtf8().find("0.05 to 0.3 P/Po"), std::string::npos)
        << form.FitRangeNoteText().ToUtf8();
    ASSERT_NE(form.GetWnd(), nullptr);
    ui::IControl* note = form.GetWnd()->FindControl(CBETEditor::kFitRangeNote);
    ASSERT_NE(note, nullptr);
    auto* top = static_cast<QWidget*>(form.GetWnd()->GetNativeHandle());
    top->show();
    QApplication::processEvents();
    EXPECT_TRUE(top->grab().save(QString::fromStdString(ArtefactDir() + "/bet_options_fit_note.png")));
    Bet().SetFitRange(0.05, 0.25);
    EXPECT_TRUE(form.FitRangeNoteText().IsEmpty()) << "nothing to say inside the report range";
}

// The options form's report-pressures button opens the BET pressures dialog
// on the report type: Cancel leaves the range as it was; OK with a new upper
// bound stores it and marks the form modified.
TEST_F(BETEditors, TheReportPressuresButtonEditsTheReportsPressureRange)
{
    CBETEditor editor(&Bet(), nullptr, CFileSpec());
    ASSERT_NE(editor.GetWnd(), nullptr);
    ui::IControl* button = editor.GetWnd()->FindControl(CBETEditor::kReportPressures);
    ASSERT_NE(button, nullptr) << "the form has no report-pressures button";
    const double upperBefore = Bet().GetPressureRange().GetMaximum();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        bool seen = false;
        QTimer::singleShot(0, [&]() {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr) << "no dialog opened";
            EXPECT_NE(dialog->findChild<QAbstractButton*>(QString::number(CReportPressuresDialogBET::kInterpolate)),
                      nullptr)
                << "not the BET pressures dialog";
            auto* upper = dialog->findChild<QLineEdit*>(QString::number(CReportPressuresDialog::kUpper));
            ASSERT_NE(upper, nullptr);
            // Typed, then the field is left (that is when a form stores it).
            upper->setText(QStringLiteral("0.25"));
            Q_EMIT upper->textEdited(upper->text());
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(upper, &leave);
            if (ok)
                dialog->grab().save(QString::fromStdString(ArtefactDir() + "/bet_report_pressures_dialog.png"));
            auto* end = dialog->findChild<QAbstractButton*>(QString::number(ok ? ui::kIdOk : ui::kIdCancel));
            ASSERT_NE(end, nullptr);
            seen = true;
            end->click();
        });
        button->Click();
        EXPECT_TRUE(seen);
        if (ok) {
            EXPECT_NEAR(Bet().GetPressureRange().GetMaximum(), 0.25, 1e-9);
            EXPECT_TRUE(editor.IsModified());
        } else {
            EXPECT_DOUBLE_EQ(Bet().GetPressureRange().GetMaximum(), upperBefore);
            EXPECT_FALSE(editor.IsModified());
        }
    }
}

// The report types stay with the sample's options while the editor works:
// every recalculation (a dragged fit range) lists the error rows and notes
// of its own calculation, once, and so does the report made afterwards.
TEST_F(BETEditors, EachRecalculationShowsTheErrorRowsOfItsOwnCalculationOnly)
{
    CBETInteractiveEditor editor(&Bet(), &Isotherm(), sets);
    std::vector<CStr> first;
    for (int run = 0; run < 3; ++run) {
        // One point in the fit range: the fit fails the same way each time.
        editor.OnPaneRangeChanged(CBETInteractiveEditor::kTransformPane, 0.015, 0.025);
        if (run == 0)
            first = Bet().GetErrors();
        EXPECT_EQ(Bet().GetErrors(), first) << "recalculation " << run;
    }
    ASSERT_FALSE(first.empty());
    std::string rows;
    for (const CStr& row : first)
        rows += row.ToUtf8() + "\n";
    EXPECT_EQ(std::count(first.begin(), first.end(), CStr(5422)), 1) << "the calculation's note, once: " << rows;

    CReportModel model;
    CReportTypeData report(u"BET"_s);
    auto* table = dynamic_cast<CReportTableData*>(Bet().DoReport(0, model, report, data.list, nullptr));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 1u);
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), first.size()) << rows;
}
