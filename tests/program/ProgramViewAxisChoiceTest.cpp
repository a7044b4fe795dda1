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
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>

#include <array>
#include <functional>
#include <string>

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
        // A report's view picked in the presentation list.
        auto pick = [&](std::uint16_t id) -> QWidget* {
            const auto* type = dynamic_cast<const CReportType*>(options.GetReportList().FindReport(id));
            const auto entries = docFrame->GetPresentationEntries();
            int entry = -1;
            for (std::size_t i = 0; type != nullptr && i < entries.size(); ++i)
                if (entries[i].second >= 2 && entries[i].first == type->GetDisplayText(0))
                    entry = static_cast<int>(i);
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            if (entry < 0 || list == nullptr)
                return nullptr;
            list->ChooseItem(entry);
            progtest::Settle(loop, 10);
            auto* view = docFrame->GetViewList().size() == 1u
                             ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                             : nullptr;
            return view != nullptr ? view->GetWidget() : nullptr;
        };
        // The two windows whose relative-pressure axis the user reverses.
        auto windows = [](CBETInteractiveEditor& editor) {
            return std::array<CReportGraphRangeWin*, 2>{
                editor.GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane), editor.GetRangeWindow()};
        };
        // Axis properties > the bottom axis, through the window's menu; the
        // dialog answered by the handler.
        auto openAxisDialog = [&](CReportGraphRangeWin& window, const std::function<void(QDialog&)>& answer) {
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
        };
        auto reversedBox = [](QDialog& dialog) {
            return dialog.findChild<QCheckBox*>(QString::number(CRSGraphAxisDlg::kReversed));
        };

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
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
