// The surface-area editors in the running program. The BET interactive editor: the synthetic sample,
// opened with File > Open, chooses BET and the summary; the BET editor is
// picked in the document frame's presentation list and becomes the frame's
// view. The points the report uses are widened on the isotherm, then the
// line-fit range is dragged on the second BET plot past the sample's BET
// part: the BET area changes, the sample is saved, and reopened it keeps the
// new range. Pictures: bet_interactive_before.png, bet_interactive_after.png
// in the build folder. The options editors: the Edit button of the report
// options page opens the BET form and the t-plot form in child windows of
// the sample's frame; a line-fit bound typed there is in the sample's BET
// options (bet_options_editor.png), and the t-plot form's thickness-curve
// button opens the curve's editor once. The BET form's report-pressures
// button opens the BET pressures dialog; a bound changed there is stored.

#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CTabPanel.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVEditField.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/CReportPressuresDialog.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CBETEditor.h"
#include "reports/isotherm_ui/TPlotEditor.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

CDocFrame* OpenSample(os::CTestEventLoop& loop, progtest::CDialogAnswers& answers, const std::string& path)
{
    answers.paths.push_back(path);
    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
    progtest::Settle(loop);
    return dynamic_cast<CDocFrame*>(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
}

CBETReportType* BetOf(CDocFrame& frame)
{
    auto* sample = dynamic_cast<CGasAdsSample*>(frame.GetSubset());
    auto* options = sample != nullptr ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
    return options != nullptr
               ? dynamic_cast<CBETReportType*>(options->GetOptions().GetReportList().FindReport(ReportID::kBET))
               : nullptr;
}

void DragMouse(QWidget* w, int fromX, int toX)
{
    const int y = w->height() / 2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, y), w->mapToGlobal(QPointF(fromX, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    for (int step = 1; step <= 4; ++step) {
        const double x = fromX + (toX - fromX) * step / 4.0;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, y), w->mapToGlobal(QPointF(toX, y)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(ProgramSurfaceAreaEditors, TheBETEditorFromThePresentationListMovesTheFitRangeAndTheSampleKeepsIt)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));

        CDocFrame* docFrame = OpenSample(loop, answers, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(ReportID::kSummary);
        ASSERT_TRUE(options->GetOptions().IsReportSelected(ReportID::kBET));
        CBETReportType* bet = BetOf(*docFrame);
        ASSERT_NE(bet, nullptr);
        EXPECT_TRUE(HasReportOptionsEditor(bet)) << "the report options' Edit button has no BET editor";

        // The BET editor in the frame's presentation list.
        ASSERT_TRUE(docFrame->HasPresentationList());
        const auto entries = docFrame->GetPresentationEntries();
        int betEntry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second >= 2 && entries[i].first == bet->GetDisplayText(0))
                betEntry = static_cast<int>(i);
        ASSERT_GE(betEntry, 0) << "no BET editor in the presentation list";
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        list->ChooseItem(0);
        progtest::Settle(loop);
        list->ChooseItem(betEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr) << "the BET editor is not the frame's view";
        auto* editor = dynamic_cast<CBETInteractiveEditor*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(docFrame->IsModified()) << "opening the editor changed the sample";
        const double areaBefore = bet->GetSurfaceArea();
        EXPECT_NEAR(areaBefore, synth::kKnownBetArea, synth::kKnownBetArea * 0.01);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("bet_interactive_before.png"));

        // The isotherm's upper mark dragged from 0.30 to about 0.6: the
        // line-fit range follows; the report range (Report Pressures...)
        // stays, and with it the points fitted and the area.
        CReportGraphRangeWin* isotherm = editor->GetRangeWindow();
        ASSERT_NE(isotherm, nullptr);
        int from = 0, to = 0;
        ASSERT_TRUE(isotherm->ValueToX(bet->GetPressureRange().GetMaximum(), from));
        ASSERT_TRUE(isotherm->ValueToX(0.6, to));
        DragMouse(isotherm, from, to);
        progtest::Settle(loop);
        EXPECT_NEAR(bet->GetFitUpper(), 0.6, 0.02);
        EXPECT_DOUBLE_EQ(bet->GetPressureRange().GetMaximum(), 0.30);
        EXPECT_DOUBLE_EQ(bet->GetSurfaceArea(), areaBefore);
        // The report range widened to 0.6 as Report Pressures... does it,
        // then the upper fit mark dragged on the second plot to about 0.45,
        // where the film on the pore walls thickens faster than BET's
        // multilayer.
        bet->GetPressureRange().Set(bet->GetPressureRange().GetMinimum(), 0.6, 1);
        CReportGraphRangeWin* second = editor->GetPaneRangeWindow(CBETInteractiveEditor::kSecondPane);
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(second->ValueToX(second->GetUpper(), from));
        ASSERT_TRUE(second->ValueToX(0.45, to)) << "the second plot does not reach 0.45";
        DragMouse(second, from, to);
        progtest::Settle(loop);
        EXPECT_NEAR(bet->GetFitUpper(), 0.45, 0.02);
        const double areaAfter = bet->GetSurfaceArea();
        EXPECT_GT(areaAfter, 0.0) << "the fit gave no area";
        EXPECT_GT(std::abs(areaAfter - areaBefore), 2.0) << "the BET area did not follow the range";
        EXPECT_TRUE(docFrame->IsModified()) << "the drag left the sample unmodified";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("bet_interactive_after.png"));

        // Saved, closed and opened again: the sample keeps the range.
        const double upper = bet->GetFitUpper();
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        EXPECT_FALSE(docFrame->IsModified());
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        CDocFrame* reopened = OpenSample(loop, answers, path);
        ASSERT_NE(reopened, nullptr);
        CBETReportType* kept = BetOf(*reopened);
        ASSERT_NE(kept, nullptr);
        EXPECT_DOUBLE_EQ(kept->GetFitUpper(), upper);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

TEST(ProgramSurfaceAreaEditors, TheReportOptionsEditButtonOpensTheBETAndTPlotForms)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        CDocFrame* docFrame = OpenSample(loop, answers, path);
        ASSERT_NE(docFrame, nullptr);
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        auto* page = dynamic_cast<CGasAdsReportOptEditor*>(docFrame->FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        docFrame->GetTabPanel()->OnTabSelected(docFrame->IndexOfView(page));
        progtest::Settle(loop);
        CReportOptionsBase* options = page->GetOptions();
        auto rowOf = [&](std::uint16_t id) {
            for (int row = 0; page->PositionOfRow(row) >= 0; ++row)
                if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(row)))->GetReportId() ==
                    id)
                    return row;
            return -1;
        };

        // BET: the Edit button opens the form in a child window.
        const int betRow = rowOf(ReportID::kBET);
        ASSERT_GE(betRow, 0);
        page->GetReportListField()->OnControlSelChanged(betRow);
        ASSERT_TRUE(page->OpenSelectedReport()) << "the BET row opened no editor";
        progtest::Settle(loop);
        const int betChild = docFrame->FindChildIndex(CBETEditor::kTemplate);
        ASSERT_GE(betChild, 0);
        CContainer* child = docFrame->GetChildWindow(betChild);
        ASSERT_NE(child, nullptr);
        ASSERT_FALSE(child->GetEditors().empty());
        auto* bet = dynamic_cast<CBETEditor*>(child->GetEditors().front());
        ASSERT_NE(bet, nullptr);
        auto* lower = dynamic_cast<CKVEditField*>(bet->FindField(CBETEditor::kFitLower));
        ASSERT_NE(lower, nullptr);
        lower->SetText(u"0.1"_s);
        lower->CommitChange();
        EXPECT_DOUBLE_EQ(BetOf(*docFrame)->GetFitLower(), 0.1) << "the typed bound is not in the sample's options";
        ASSERT_NE(bet->GetWnd(), nullptr);
        bet->GetWnd()->SaveImage(progtest::OutputFile("bet_options_editor.png"));

        // The form's report-pressures button: the BET pressures dialog on the
        // sample's BET options; a new upper bound, OK.
        ui::IControl* pressures = bet->GetWnd()->FindControl(CBETEditor::kReportPressures);
        ASSERT_NE(pressures, nullptr) << "the BET form has no report-pressures button";
        bool dialogSeen = false;
        QTimer::singleShot(0, [&]() {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr) << "no dialog opened";
            auto* upper = dialog->findChild<QLineEdit*>(QString::number(CReportPressuresDialog::kUpper));
            auto* okButton = dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk));
            dialogSeen = upper != nullptr && okButton != nullptr &&
                         dialog->findChild<QAbstractButton*>(QString::number(CReportPressuresDialogBET::kInterpolate));
            if (upper != nullptr) {
                upper->setText(QStringLiteral("0.28"));
                Q_EMIT upper->textEdited(upper->text());
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(upper, &leave);
            }
            if (okButton != nullptr)
                okButton->click();
        });
        pressures->Click();
        progtest::Settle(loop);
        EXPECT_TRUE(dialogSeen) << "the BET report-pressures dialog did not open";
        EXPECT_NEAR(BetOf(*docFrame)->GetPressureRange().GetMaximum(), 0.28, 1e-9);

        // t-plot: its form, and the thickness curve's editor opened once.
        const int tplotRow = rowOf(CTPlotReportType::kReportId);
        ASSERT_GE(tplotRow, 0);
        page->GetReportListField()->OnControlSelChanged(tplotRow);
        ASSERT_TRUE(page->OpenSelectedReport()) << "the t-plot row opened no editor";
        progtest::Settle(loop);
        const int tplotChild = docFrame->FindChildIndex(TPlotEditor::kTemplate);
        ASSERT_GE(tplotChild, 0);
        auto* tplot = dynamic_cast<TPlotEditor*>(docFrame->GetChildWindow(tplotChild)->GetEditors().front());
        ASSERT_NE(tplot, nullptr);
        ASSERT_TRUE(tplot->EditEquation());
        progtest::Settle(loop);
        const int curve = tplot->GetReportType()->thicknessType;
        const int curveChild = docFrame->FindChildIndex(TPlotEditor::kEquationTemplates[curve]);
        EXPECT_GE(curveChild, 0) << "the thickness curve's editor is not open";
        ASSERT_TRUE(tplot->EditEquation());
        progtest::Settle(loop);
        EXPECT_EQ(docFrame->FindChildIndex(TPlotEditor::kEquationTemplates[curve]), curveChild);

        // The typed bound is saved with the sample.
        EXPECT_TRUE(docFrame->IsModified());
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        CDocFrame* reopened = OpenSample(loop, answers, path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_DOUBLE_EQ(BetOf(*reopened)->GetFitLower(), 0.1);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}
