// The bands of the interactive views show the range the result uses. The
// synthetic sample, opened with File > Open, with BET, Langmuir and t-plot
// chosen; each view is picked in the frame's presentation list.
//
// BET: the isotherm band's right edge dragged from 0.30 to 0.20 and then to
// 0.50, and the transform plot's band to 0.35; each drag stores the line-fit
// range and leaves the report range (0.05 to 0.30), and after each the bands
// on the isotherm, the transform plot and the second plot lie on one range,
// the part of the line-fit range inside the report range (0.05 to 0.30 for
// both drags past it), and the fit takes exactly the isotherm's points
// inside it. Langmuir: the isotherm band and the transform plot's band move
// together the same way, storing the fit range and leaving the report
// range, and the view's table is headed by the report's name. t-plot: 6.0 Å
// typed as the upper thickness moves the plot's band there. Pictures:
// program_bands_bet.png, program_bands_langmuir.png, program_bands_tplot.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "calc/CNumBETCalculation.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVEditField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"
#include "reports/isotherm_ui/TPlotEditor.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "sample/CGasAdsSample.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void SendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The band's upper edge dragged to a value, as the pointer does it: over
// the edge, pressed, moved, released.
void DragUpperEdge(CReportGraphRangeWin* window, double to)
{
    int from = 0, at = 0;
    ASSERT_TRUE(window->ValueToX(window->GetUpper(), from)) << "the band's edge is off the axis";
    ASSERT_TRUE(window->ValueToX(to, at)) << to << " is off the axis";
    const int y = window->height() / 2;
    SendMouse(window, QEvent::MouseMove, from, y, Qt::NoButton, Qt::NoButton);
    SendMouse(window, QEvent::MouseButtonPress, from, y, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        SendMouse(window, QEvent::MouseMove, from + (at - from) * step / 4, y, Qt::NoButton, Qt::LeftButton);
    SendMouse(window, QEvent::MouseButtonRelease, at, y, Qt::LeftButton, Qt::NoButton);
}

// The values of the main sample's isotherm points (x of the range graph's
// first curve) inside [lower, upper].
std::size_t PointsInside(const CReportGraphRangeWin& isotherm, double lower, double upper)
{
    const CRSGraphCurveData* curve = isotherm.GetGraph() != nullptr ? isotherm.GetGraph()->GetCurveAt(0) : nullptr;
    if (curve == nullptr || curve->slots[0].bound == nullptr)
        return 0;
    const std::vector<double>& xs = curve->slots[0].bound->Values();
    return static_cast<std::size_t>(
        std::count_if(xs.begin(), xs.end(), [&](double x) { return x >= lower && x <= upper; }));
}

} // namespace

TEST(ProgramFitRangeBands, EveryBandOfTheBETLangmuirAndTPlotViewsShowsTheRangeTheResultUses)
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
        for (const std::uint16_t id : {ReportID::kBET, ReportID::kLangmuir, ReportID::kTPlot})
            if (!options.IsReportSelected(id))
                options.AddSelectedReport(id);
        auto typeOf = [&](std::uint16_t id) { return options.GetReportList().FindReport(id); };

        // The report's view picked in the presentation list.
        auto pick = [&](std::uint16_t id) -> QWidget* {
            const auto* type = dynamic_cast<const CReportType*>(typeOf(id));
            if (type == nullptr || !docFrame->HasPresentationList())
                return nullptr;
            const auto entries = docFrame->GetPresentationEntries();
            int entry = -1;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].second >= 2 && entries[i].first == type->GetDisplayText(0))
                    entry = static_cast<int>(i);
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            if (entry < 0 || list == nullptr)
                return nullptr;
            list->ChooseItem(0);
            progtest::Settle(loop);
            list->ChooseItem(entry);
            progtest::Settle(loop, 10);
            auto* view = docFrame->GetViewList().size() == 1u
                             ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                             : nullptr;
            return view != nullptr ? view->GetWidget() : nullptr;
        };

        // ---- BET
        auto* bet = dynamic_cast<CBETReportType*>(typeOf(ReportID::kBET));
        ASSERT_NE(bet, nullptr);
        auto* betView = dynamic_cast<CBETInteractiveEditor*>(pick(ReportID::kBET));
        ASSERT_NE(betView, nullptr) << "the BET view is not in the presentation list";
        CReportGraphRangeWin* isotherm = betView->GetRangeWindow();
        CReportGraphRangeWin* transform = betView->GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane);
        CReportGraphRangeWin* second = betView->GetPaneRangeWindow(CBETInteractiveEditor::kSecondPane);
        ASSERT_TRUE(isotherm != nullptr && transform != nullptr && second != nullptr);
        struct BetStep {
            CReportGraphRangeWin* dragged;
            const char* where;
            double to;
        };
        for (const BetStep& step : {BetStep{isotherm, "isotherm", 0.20}, BetStep{isotherm, "isotherm", 0.50},
                                    BetStep{transform, "transform plot", 0.35}}) {
            SCOPED_TRACE(std::string("BET band dragged on the ") + step.where + " to " + std::to_string(step.to));
            const double reportUpper = bet->GetPressureRange().GetMaximum();
            DragUpperEdge(step.dragged, step.to);
            progtest::Settle(loop);
            const double lower = isotherm->GetLower(), upper = isotherm->GetUpper();
            // The drag stores the line-fit range; the report range stays, and
            // the band shows the part of the line-fit range inside it.
            EXPECT_NEAR(bet->GetFitUpper(), step.to, 0.02) << "the drag did not store the line-fit range";
            EXPECT_DOUBLE_EQ(bet->GetPressureRange().GetMaximum(), reportUpper) << "the drag moved the report range";
            EXPECT_NEAR(upper, std::min(step.to, reportUpper), 0.02);
            for (const CReportGraphRangeWin* plot : {transform, second}) {
                EXPECT_DOUBLE_EQ(plot->GetLower(), lower) << "a plot's band left behind";
                EXPECT_DOUBLE_EQ(plot->GetUpper(), upper) << "a plot's band left behind";
            }
            // The fit takes exactly the isotherm's points inside the band.
            const CNumBETCalculation& fit = bet->GetCalculation(0);
            const std::size_t fitted = fit.fitPressures.GetSize();
            EXPECT_EQ(fitted, PointsInside(*isotherm, lower, upper)) << "the fit is not on the band";
            ASSERT_GT(fitted, 1u);
            for (std::size_t i = 0; i < fitted; ++i) {
                EXPECT_GE(fit.fitPressures[i], lower);
                EXPECT_LE(fit.fitPressures[i], upper);
            }
        }
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_bands_bet.png"));

        // ---- Langmuir (absolute pressures in the user's unit on both bands)
        auto* langmuir = dynamic_cast<CLangmuirReportType*>(typeOf(ReportID::kLangmuir));
        ASSERT_NE(langmuir, nullptr);
        auto* langmuirView = dynamic_cast<CLangmuirInteractiveEditor*>(pick(ReportID::kLangmuir));
        ASSERT_NE(langmuirView, nullptr) << "the Langmuir view is not in the presentation list";
        auto* table = dynamic_cast<CReportTypeWin*>(langmuirView->GetPaneWindow(1));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->windowTitle().toStdU16String(), CStr(5131).Str())
            << "the results are not headed by the report";
        CReportGraphRangeWin* langmuirIsotherm = langmuirView->GetRangeWindow();
        auto* langmuirPlot = dynamic_cast<CReportGraphRangeWin*>(langmuirView->GetPaneWindow(0));
        ASSERT_TRUE(langmuirIsotherm != nullptr && langmuirPlot != nullptr);
        const TFormatter<double>& pressure = DPressureAbs::GetStaticFormatter();
        const double shownUpper = langmuirIsotherm->GetUpper();
        const double langmuirReportUpper = langmuir->GetPressureRange().GetMaximum();
        for (const double share : {0.5, 0.8}) {
            SCOPED_TRACE("Langmuir isotherm band to " + std::to_string(share) + " of its upper edge");
            DragUpperEdge(langmuirIsotherm, shownUpper * share);
            progtest::Settle(loop);
            EXPECT_NEAR(langmuirIsotherm->GetUpper(), shownUpper * share, shownUpper * 0.02);
            EXPECT_DOUBLE_EQ(langmuirPlot->GetLower(), langmuirIsotherm->GetLower());
            EXPECT_DOUBLE_EQ(langmuirPlot->GetUpper(), langmuirIsotherm->GetUpper()) << "the plot's band left behind";
            // The drag stores the fit's own range, the band's; the report
            // range stays.
            EXPECT_NEAR(pressure.ToDisplay(langmuir->GetFitUpper()), langmuirIsotherm->GetUpper(), 1e-6);
            EXPECT_DOUBLE_EQ(langmuir->GetPressureRange().GetMaximum(), langmuirReportUpper)
                << "the drag moved the report range";
        }
        DragUpperEdge(langmuirPlot, shownUpper * 0.6);
        progtest::Settle(loop);
        EXPECT_DOUBLE_EQ(langmuirIsotherm->GetUpper(), langmuirPlot->GetUpper()) << "the isotherm band left behind";
        EXPECT_NEAR(pressure.ToDisplay(langmuir->GetFitUpper()), langmuirPlot->GetUpper(), 1e-6);
        EXPECT_DOUBLE_EQ(langmuir->GetPressureRange().GetMaximum(), langmuirReportUpper)
            << "the drag moved the report range";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_bands_langmuir.png"));

        // ---- t-plot: a bound typed in the form moves the band.
        auto* tplot = dynamic_cast<CTPlotReportType*>(typeOf(ReportID::kTPlot));
        ASSERT_NE(tplot, nullptr);
        auto* tplotView = dynamic_cast<CTPlotInteractiveEditor*>(pick(ReportID::kTPlot));
        ASSERT_NE(tplotView, nullptr) << "the t-plot view is not in the presentation list";
        auto* upperField = dynamic_cast<CKVEditField*>(tplotView->GetForm()->FindField(TPlotEditor::kUpperThickness));
        ASSERT_NE(upperField, nullptr);
        const double typed = DThickness(6.0).GetDisplayValue();
        upperField->SetText(DThickness(6.0).GetDisplayText());
        upperField->CommitChange();
        progtest::Settle(loop);
        EXPECT_NEAR(tplot->params[CTPlotReportType::kUpperThickness], 6.0, 1e-6);
        EXPECT_NEAR(tplotView->GetPlotRangeWindow()->GetUpper(), typed, 1e-6) << "the band stays where it was";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_bands_tplot.png"));

        // The changed ranges are the sample's: saved, it closes.
        EXPECT_TRUE(docFrame->IsModified());
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A restricted user's BET view: the isotherm and the transform plot take no
// mouse (no dragged range, no zoom band) and the right button opens no
// context menu; the same view opened for a user who is not restricted has
// both menus.
TEST(ProgramFitRangeBands, ARestrictedUsersBETViewTakesNoMouseAndShowsNoMenu)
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
        if (!options.IsReportSelected(ReportID::kBET))
            options.AddSelectedReport(ReportID::kBET);
        auto* bet = dynamic_cast<CBETReportType*>(options.GetReportList().FindReport(ReportID::kBET));
        ASSERT_NE(bet, nullptr);
        // The BET view picked in the presentation list, made anew.
        auto pick = [&]() -> CBETInteractiveEditor* {
            if (!docFrame->HasPresentationList())
                return nullptr;
            const auto entries = docFrame->GetPresentationEntries();
            int entry = -1;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].second >= 2 && entries[i].first == bet->GetDisplayText(0))
                    entry = static_cast<int>(i);
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            if (entry < 0 || list == nullptr)
                return nullptr;
            list->ChooseItem(0);
            progtest::Settle(loop);
            list->ChooseItem(entry);
            progtest::Settle(loop, 10);
            auto* view = docFrame->GetViewList().size() == 1u
                             ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                             : nullptr;
            return view != nullptr ? dynamic_cast<CBETInteractiveEditor*>(view->GetWidget()) : nullptr;
        };
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        for (const bool restricted : {true, false}) {
            SCOPED_TRACE(restricted ? "restricted" : "not restricted");
            files->SetRestricted(restricted);
            CBETInteractiveEditor* view = pick();
            ASSERT_NE(view, nullptr) << "the BET view is not in the presentation list";
            CReportGraphRangeWin* isotherm = view->GetRangeWindow();
            CReportGraphRangeWin* transform = view->GetPaneRangeWindow(CBETInteractiveEditor::kTransformPane);
            ASSERT_TRUE(isotherm != nullptr && transform != nullptr);
            for (CReportGraphRangeWin* window : {isotherm, transform}) {
                int menus = 0;
                window->runMenu = [&menus](QMenu&) {
                    ++menus;
                    return 0u;
                };
                const int y = window->height() / 2, x = window->width() / 2;
                SendMouse(window, QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton);
                SendMouse(window, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton);
                EXPECT_EQ(menus, restricted ? 0 : 1) << (window == isotherm ? "isotherm" : "transform plot");
                window->runMenu = nullptr;
            }
            if (restricted) {
                const double upper = bet->GetPressureRange().GetMaximum();
                DragUpperEdge(isotherm, 0.2);
                EXPECT_DOUBLE_EQ(bet->GetPressureRange().GetMaximum(), upper) << "a restricted user moved the range";
                // A band over the transform plot zooms nothing.
                const CRSGraphAxisData* axis = transform->GetGraph()->GetAxisAt(0);
                ASSERT_NE(axis, nullptr);
                const int autoMax = axis->autoMax;
                const int w = transform->width(), h = transform->height();
                SendMouse(transform, QEvent::MouseButtonPress, w / 3, h / 3, Qt::LeftButton, Qt::LeftButton);
                SendMouse(transform, QEvent::MouseMove, w / 2, h / 2, Qt::NoButton, Qt::LeftButton);
                SendMouse(transform, QEvent::MouseButtonRelease, w / 2, h / 2, Qt::LeftButton, Qt::NoButton);
                EXPECT_EQ(axis->autoMax, autoMax) << "a restricted user zoomed the transform plot";
            }
        }
        files->SetRestricted(false);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
