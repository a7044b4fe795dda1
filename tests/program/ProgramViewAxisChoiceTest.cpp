// An axis set in a view's axis dialog stays set when the view is made
// again. The synthetic sample, opened with File > Open, BET and t-plot
// chosen, the BET view picked in the frame's presentation list: Axis
// properties > Relative Pressure on the transform plot and on the isotherm,
// Reversed ticked, OK. Both axes are drawn reversed; the t-plot picked and
// then the BET view again, both are still reversed and the dialog opens
// with Reversed ticked (before, the rebuilt view drew them as they were
// made and the dialog showed Reversed unticked).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

namespace {

// The x axis of the window's graph (its relative pressures).
const CRSGraphAxisData* BottomAxis(const CReportGraphRangeWin& window)
{
    const CReportGraphData* graph = window.GetGraph();
    for (std::size_t i = 0; graph != nullptr && i < graph->GetAxisCount(); ++i)
        if (const CRSGraphAxisData* axis = graph->GetAxisAt(i); axis && axis->position == CRSGraphAxisData::kBottom)
            return axis;
    return nullptr;
}

// A report's view picked in the frame's presentation list; its widget, or
// null.
QWidget* PickView(CDocFrame& docFrame, CGasAdsReportOpt& options, os::CTestEventLoop& loop, std::uint16_t id)
{
    const auto* type = dynamic_cast<const CReportType*>(options.GetReportList().FindReport(id));
    const auto entries = docFrame.GetPresentationEntries();
    int entry = -1;
    for (std::size_t i = 0; type != nullptr && i < entries.size(); ++i)
        if (entries[i].second >= 2 && entries[i].first == type->GetDisplayText(0))
            entry = static_cast<int>(i);
    ui::IControl* list = docFrame.GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
    if (entry < 0 || list == nullptr)
        return nullptr;
    list->ChooseItem(entry);
    progtest::Settle(loop, 10);
    auto* view = docFrame.GetViewList().size() == 1u ? dynamic_cast<CWidgetEditorView*>(docFrame.GetViewList().front())
                                                     : nullptr;
    return view != nullptr ? view->GetWidget() : nullptr;
}

// Axis properties > the bottom axis, through the window's menu; the dialog
// answered by the handler.
void OpenAxisDialog(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop, CReportGraphRangeWin& window,
                    const std::function<void(QDialog&)>& answer)
{
    const CRSGraphAxisData* axis = BottomAxis(window);
    ASSERT_NE(axis, nullptr);
    const QString title = QString::fromStdU16String(axis->title.Str());
    window.runMenu = [&](QMenu& menu) -> unsigned {
        for (QAction* a : menu.actions())
            if (QMenu* sub = a->menu())
                for (QAction* entry : sub->actions())
                    if (entry->text() == title)
                        return entry->data().toUInt();
        return 0u;
    };
    bool shown = false;
    answers.handler = [&](QDialog& dialog) {
        shown = true;
        answer(dialog);
        return true;
    };
    const QPointF at(window.width() / 2, window.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window.mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QApplication::sendEvent(&window, &release);
    progtest::Settle(loop);
    answers.handler = {};
    window.runMenu = nullptr;
    EXPECT_TRUE(shown) << "Axis properties opened no dialog";
}

QCheckBox* ReversedBox(QDialog& dialog)
{
    return dialog.findChild<QCheckBox*>(QString::number(CRSGraphAxisDlg::kReversed));
}

} // namespace

TEST(ProgramViewAxisChoice, AReversedAxisOfTheBETViewOutlivesTheViewMadeAgain)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* sampleOptions = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(sampleOptions, nullptr);
        auto& options = sampleOptions->GetOptions();
        for (const std::uint16_t id : {ReportID::kBET, ReportID::kTPlot})
            if (!options.IsReportSelected(id))
                options.AddSelectedReport(id);
        ASSERT_TRUE(docFrame->HasPresentationList());
        auto pick = [&](std::uint16_t id) { return PickView(*docFrame, options, loop, id); };
        // The two windows whose relative-pressure axis the user reverses.
        auto windows = [](CBETInteractiveEditor& editor) {
            return std::array<CReportGraphRangeWin*, 2>{
                editor.GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane), editor.GetRangeWindow()};
        };
        auto openAxisDialog = [&](CReportGraphRangeWin& window, const std::function<void(QDialog&)>& answer) {
            OpenAxisDialog(answers, loop, window, answer);
        };
        auto reversedBox = [](QDialog& dialog) { return ReversedBox(dialog); };

        auto* bet = dynamic_cast<CBETInteractiveEditor*>(pick(ReportID::kBET));
        ASSERT_NE(bet, nullptr) << "the BET view is not in the presentation list";
        for (CReportGraphRangeWin* window : windows(*bet)) {
            ASSERT_NE(window, nullptr);
            openAxisDialog(*window, [&](QDialog& dialog) {
                QCheckBox* box = reversedBox(dialog);
                ASSERT_NE(box, nullptr);
                if (!box->isChecked())
                    box->click();
                progtest::ClickOk(dialog);
            });
            ASSERT_NE(BottomAxis(*window), nullptr);
            EXPECT_TRUE(IsAxisReversed(*BottomAxis(*window))) << "OK did not reverse the axis";
        }

        ASSERT_NE(pick(ReportID::kTPlot), nullptr) << "the t-plot view is not in the presentation list";
        bet = dynamic_cast<CBETInteractiveEditor*>(pick(ReportID::kBET));
        ASSERT_NE(bet, nullptr);
        const char* names[] = {"transform plot", "isotherm"};
        int n = 0;
        for (CReportGraphRangeWin* window : windows(*bet)) {
            SCOPED_TRACE(names[n++]);
            ASSERT_NE(window, nullptr);
            ASSERT_NE(BottomAxis(*window), nullptr);
            EXPECT_TRUE(IsAxisReversed(*BottomAxis(*window))) << "the view made again lost the reversed axis";
            bool ticked = false;
            openAxisDialog(*window, [&](QDialog& dialog) {
                QCheckBox* box = reversedBox(dialog);
                ticked = box != nullptr && box->isChecked();
                dialog.reject();
            });
            EXPECT_TRUE(ticked) << "the dialog shows Reversed unticked";
        }
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_view_axis_reversed.png"));
        // The reversed transform axis is kept in the sample's options, which
        // makes the sample changed: saved, so closing asks nothing.
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A reversed axis is saved with the sample, in the view of each kind whose
// plot stores its x range (the BET transform plot; the t-plot, as the
// views whose plot takes the whole quadrant do). The synthetic sample's
// view: Axis properties on the plot's x axis (automatic, as the defaults
// have it), Reversed ticked, OK; File > Save, the sample closed and opened
// again: the view draws the plot reversed over the same range, the dialog
// shows Reversed ticked (before, the reopened view drew it unreversed), and
// the stored corners hold the range with the minimum above the maximum.
TEST(ProgramViewAxisChoice, AReversedViewAxisIsSavedWithTheSample)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    // The x corners of the plot as stored: first, second, automatic switch.
    using Corners = std::tuple<double, double, int>;
    const struct {
        const char* name;
        std::uint16_t id;
        CReportGraphRangeWin* (*window)(QWidget& view);
        Corners (*corners)(CReportType& type);
        double (*fromShown)(double shown);
    } views[] = {
        {"BET transform plot", ReportID::kBET,
         [](QWidget& view) -> CReportGraphRangeWin* {
             auto* bet = dynamic_cast<CBETInteractiveEditor*>(&view);
             return bet ? bet->GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane) : nullptr;
         },
         [](CReportType& type) -> Corners {
             auto& bet = dynamic_cast<CBETReportType&>(type);
             return {bet.AxisRanges()[CBETReportType::eTransformMin].x,
                     bet.AxisRanges()[CBETReportType::eTransformMax].x,
                     bet.PlotSwitches()[CBETReportType::eTransformXAuto]};
         },
         [](double shown) { return shown; }},
        {"t-plot", ReportID::kTPlot,
         [](QWidget& view) -> CReportGraphRangeWin* {
             auto* tplot = dynamic_cast<CTPlotInteractiveEditor*>(&view);
             return tplot ? tplot->GetPlotRangeWindow() : nullptr;
         },
         [](CReportType& type) -> Corners {
             const CPlotData& plot = dynamic_cast<CTPlotReportType&>(type).plot;
             return {plot.minimum.x, plot.maximum.x, plot.xAuto};
         },
         [](double shown) { return DThickness::GetStaticFormatter().FromDisplay(shown); }},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        progtest::CDialogAnswers answers;
        bool ran = false;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            std::string path;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            auto optionsOf = [](CDocFrame& doc) -> CGasAdsReportOpt* {
                auto* sample = dynamic_cast<CGasAdsSample*>(doc.GetSubset());
                auto* sampleOptions = sample != nullptr
                                          ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions())
                                          : nullptr;
                return sampleOptions != nullptr ? &sampleOptions->GetOptions() : nullptr;
            };
            auto storedType = [&](CGasAdsReportOpt& options) {
                return dynamic_cast<CReportType*>(options.GetReportList().FindReport(v.id));
            };
            CGasAdsReportOpt* options = optionsOf(*docFrame);
            ASSERT_NE(options, nullptr);
            if (!options->IsReportSelected(v.id))
                options->AddSelectedReport(v.id);
            ASSERT_NE(storedType(*options), nullptr);
            ASSERT_NE(std::get<2>(v.corners(*storedType(*options))), 0) << "the x axis is not automatic";

            QWidget* view = PickView(*docFrame, *options, loop, v.id);
            ASSERT_NE(view, nullptr) << "the view is not in the presentation list";
            CReportGraphRangeWin* window = v.window(*view);
            ASSERT_NE(window, nullptr);
            OpenAxisDialog(answers, loop, *window, [&](QDialog& dialog) {
                QCheckBox* box = ReversedBox(dialog);
                ASSERT_NE(box, nullptr);
                if (!box->isChecked())
                    box->click();
                progtest::ClickOk(dialog);
            });
            ASSERT_NE(BottomAxis(*window), nullptr);
            ASSERT_TRUE(IsAxisReversed(*BottomAxis(*window))) << "OK did not reverse the axis";
            const double shownMinimum = BottomAxis(*window)->minimum;
            const double shownMaximum = BottomAxis(*window)->maximum;
            ASSERT_LT(shownMinimum, shownMaximum);

            ASSERT_NE(docFrame->Save(false), 0);
            progtest::Settle(loop);
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            docFrame = progtest::OpenByFileOpen(answers, loop, path);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the saved sample";
            options = optionsOf(*docFrame);
            ASSERT_NE(options, nullptr);
            ASSERT_NE(storedType(*options), nullptr);
            const auto [first, second, automatic] = v.corners(*storedType(*options));
            EXPECT_EQ(automatic, 0);
            EXPECT_NEAR(first, v.fromShown(shownMaximum), 1e-9 * v.fromShown(shownMaximum));
            EXPECT_NEAR(second, v.fromShown(shownMinimum), 1e-9 * std::max(1.0, v.fromShown(shownMinimum)));

            view = PickView(*docFrame, *options, loop, v.id);
            ASSERT_NE(view, nullptr) << "the reopened sample has no view";
            window = v.window(*view);
            ASSERT_NE(window, nullptr);
            const CRSGraphAxisData* axis = BottomAxis(*window);
            ASSERT_NE(axis, nullptr);
            EXPECT_TRUE(IsAxisReversed(*axis)) << "the reopened view lost the reversed axis";
            EXPECT_NEAR(axis->minimum, shownMinimum, 1e-9 * std::max(1.0, shownMinimum));
            EXPECT_NEAR(axis->maximum, shownMaximum, 1e-9 * shownMaximum);
            bool ticked = false;
            OpenAxisDialog(answers, loop, *window, [&](QDialog& dialog) {
                QCheckBox* box = ReversedBox(dialog);
                ticked = box != nullptr && box->isChecked();
                dialog.reject();
            });
            EXPECT_TRUE(ticked) << "the reopened view's dialog shows Reversed unticked";
            docFrame->GetWindow()->SaveImage(progtest::OutputFile(std::string("program_view_axis_reversed_reopened_") +
                                                                  (v.id == ReportID::kBET ? "bet" : "tplot") + ".png"));
            ran = true;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ran);
    }
}
