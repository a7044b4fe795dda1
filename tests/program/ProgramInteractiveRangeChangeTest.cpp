// A range changed in an interactive view is a change of the sample: the
// synthetic sample opened with File > Open, each view with a pressure range
// picked in its frame's report choice. On opening, the isotherm's band shows
// the range the view's result takes its points from; the band's upper edge
// dragged as the pointer does it, the band still shows what the result uses,
// the frame is marked modified and File > Close asks about the change (No
// drops it: the next view starts from the file again). The Dubinin views
// showed the whole isotherm as their band, their form kept the fit range
// after a drag changed the result, and they (and the DFT views) never marked
// the sample modified, so Close dropped the change without a word. A
// Dubinin view's band is its fit range: after the drag its form's fields,
// the stored fit range, the band and the points the fit took agree (the
// drag had set the pressure range and the fields kept the old fit range).
// A new layout of the frame changes nothing. The MP report has no view.
// Pictures of the Dubinin views after the drag:
// program_interactive_range_{dr,da}.png.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "calc/PressureBounds.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize_ui/CDubininInteractiveEditor.h"
#include "reports/poresize_ui/CDubininReportEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

// A namespace of its own: the suite's files are compiled as one unit.
namespace interactiverange {

void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The band's upper edge dragged to a value, as the pointer does it.
void DragUpper(CReportGraphRangeWin& window, double to)
{
    int from = 0, at = 0;
    ASSERT_TRUE(window.ValueToX(window.GetUpper(), from)) << "the band's edge is off the axis";
    ASSERT_TRUE(window.ValueToX(to, at)) << to << " is off the axis";
    ASSERT_GT(std::abs(at - from), 4) << "the drag is too short to be one";
    const int y = window.height() / 2;
    Mouse(&window, QEvent::MouseMove, from, y, Qt::NoButton, Qt::NoButton);
    Mouse(&window, QEvent::MouseButtonPress, from, y, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        Mouse(&window, QEvent::MouseMove, from + (at - from) * step / 4, y, Qt::NoButton, Qt::LeftButton);
    Mouse(&window, QEvent::MouseButtonRelease, at, y, Qt::LeftButton, Qt::NoButton);
}

std::pair<double, double> Overlap(double a, double b, double c, double d)
{
    return {std::max(std::min(a, b), std::min(c, d)), std::min(std::max(a, b), std::max(c, d))};
}

// The range of the isotherm a view's result takes its points from, as its
// band shows it.
using FUsedRange = std::function<std::pair<double, double>(CReportType&)>;

std::pair<double, double> PressureRange(CReportType& type)
{
    return {type.GetPressureRange().GetMinimum(), type.GetPressureRange().GetMaximum()};
}

std::pair<double, double> DubininRange(CReportType& type, bool astakhov)
{
    auto& d = dynamic_cast<CDubininReportType&>(type);
    const auto [lower, upper] = PressureRange(type);
    return Overlap(lower, upper, astakhov ? d.daLower : d.drLower, astakhov ? d.daUpper : d.drUpper);
}

struct SViewRow {
    const char* name;
    FUsedRange used;
};

const SViewRow kRows[] = {
    {"BET Surface Area Report",
     [](CReportType& t) {
         auto& bet = dynamic_cast<CBETReportType&>(t);
         const auto [lower, upper] = PressureRange(t);
         return Overlap(lower, upper, bet.GetFitLower(), bet.GetFitUpper());
     }},
    {"Langmuir Surface Area Report",
     [](CReportType& t) {
         auto& langmuir = dynamic_cast<CLangmuirReportType&>(t);
         const auto [lower, upper] = PressureRange(t);
         const auto [from, to] = Overlap(lower, upper, langmuir.GetFitLower(), langmuir.GetFitUpper());
         const TFormatter<double>& shown = DPressureAbs::GetStaticFormatter();
         return std::pair{shown.ToDisplay(from), shown.ToDisplay(to)};
     }},
    {"t-Plot Report", &PressureRange},
    {"BJH Adsorption Pore Distribution Report", &PressureRange},
    {"Dollimore-Heal Adsorption Pore Distribution Report", &PressureRange},
    {"Horvath-Kawazoe Report", &PressureRange},
    {"DFT Dual Model Report", &PressureRange},
    {"DFT Pore Size Report", &PressureRange},
    {"Dubinin-Radushkevich", [](CReportType& t) { return DubininRange(t, false); }},
    {"Dubinin-Astakhov", [](CReportType& t) { return DubininRange(t, true); }},
};

// A Dubinin view after a drag: the form's fields read the stored fit range
// (what they show is what is stored), the band stands on it, and the fit
// took exactly the points inside it.
void ExpectDubininViewAgrees(CInteractiveReport& editor, const CReportGraphRangeWin& band)
{
    auto* view = dynamic_cast<CDubininInteractiveEditor*>(&editor);
    ASSERT_TRUE(view != nullptr && view->GetForm() != nullptr);
    auto& type = dynamic_cast<CDubininReportType&>(*editor.GetReportType());
    const bool astakhov = view->GetEditorNumber() == 1;
    const double lower = astakhov ? type.daLower : type.drLower;
    const double upper = astakhov ? type.daUpper : type.drUpper;
    const QLineEdit* low = view->GetForm()->GetRangeField(astakhov ? 2 : 0);
    const QLineEdit* high = view->GetForm()->GetRangeField(astakhov ? 3 : 1);
    ASSERT_TRUE(low != nullptr && high != nullptr);
    EXPECT_EQ(low->text().toDouble(), lower) << "the field " << low->text().toStdString() << " is not what is stored";
    EXPECT_EQ(high->text().toDouble(), upper) << "the field " << high->text().toStdString() << " is not what is stored";
    EXPECT_EQ(band.GetLower(), lower) << "the band is not the fit range";
    EXPECT_EQ(band.GetUpper(), upper) << "the band is not the fit range";
    const SDubininInput* in = type.GetInput(0);
    const SDubininResult* r = type.GetResult(0);
    ASSERT_TRUE(in != nullptr && r != nullptr);
    unsigned inside = 0;
    for (std::size_t j = 0; j < in->relPoints.size(); ++j) {
        const bool want = pressurebounds::IsWithin(in->relPoints[j].x, lower, upper);
        inside += want ? 1 : 0;
        EXPECT_EQ((astakhov ? r->daInRange : r->drInRange)[j] != 0, want)
            << "the point at " << in->relPoints[j].x << " and the fields disagree";
    }
    EXPECT_GE(inside, 3u) << "the drag left too few points to fit";
}

void ExpectBandShows(const CReportGraphRangeWin& band, const std::pair<double, double>& used, const char* when)
{
    const double tolerance = 1e-6 * std::max(1.0, std::abs(used.second));
    EXPECT_NEAR(band.GetLower(), used.first, tolerance) << when << ": the band's lower edge is not the result's";
    EXPECT_NEAR(band.GetUpper(), used.second, tolerance) << when << ": the band's upper edge is not the result's";
}

TEST(ProgramInteractiveRangeChange, EveryViewShowsTheRangeItsResultUsesAndAsksAboutAChangedOneOnClose)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgramWithDemoUnit("interactive-range", [&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop, 1024, 768), nullptr);
        for (const SViewRow& row : kRows) {
            SCOPED_TRACE(row.name);
            std::string path;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
            int entry = -1;
            const auto entries = docFrame->GetPresentationEntries();
            for (std::size_t e = 0; e < entries.size(); ++e)
                if (entries[e].second >= 2 && entries[e].first.ToUtf8() == row.name)
                    entry = static_cast<int>(e);
            ASSERT_GE(entry, 0) << "the report choice does not offer the view";
            for (const auto& offered : entries)
                EXPECT_TRUE(offered.first != CStr(5951) && offered.first != CStr(5949))
                    << "the MP report offers a view this table does not check";
            auto pick = [&](int item) -> CInteractiveReport* {
                docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId)->ChooseItem(item);
                progtest::Settle(loop, 10);
                for (int round = 0; round < 400 && loop.Idle(round); ++round) {
                }
                progtest::Settle(loop);
                auto* view = docFrame->GetViewList().size() == 1u
                                 ? dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front())
                                 : nullptr;
                return view != nullptr ? dynamic_cast<CInteractiveReport*>(view->GetWidget()) : nullptr;
            };
            CInteractiveReport* editor = pick(entry);
            ASSERT_NE(editor, nullptr) << "the view is no interactive report";
            if (auto* dubinin = dynamic_cast<CDubininReportType*>(editor->GetReportType())) {
                // Both fits on a range inside the pressure range, as a user
                // types it in the report's options; the view opened again.
                for (const bool astakhov : {false, true})
                    dubinin->SetFitRange(astakhov, 0.0001, 0.2);
                pick(0);
                editor = pick(entry);
                ASSERT_NE(editor, nullptr) << "the view did not open again";
            }
            CReportGraphRangeWin* band = editor->GetRangeWindow();
            CReportType* type = editor->GetReportType();
            ASSERT_TRUE(band != nullptr && type != nullptr);
            // A new layout of the view: the frame's window smaller and back.
            QWidget* window = dynamic_cast<QWidget*>(editor)->window();
            const QSize size = window->size();
            window->resize(size - QSize(40, 30));
            progtest::Settle(loop);
            window->resize(size);
            progtest::Settle(loop);
            EXPECT_FALSE(docFrame->IsModified()) << "opening a view changes nothing";
            ExpectBandShows(*band, row.used(*type), "on opening");

            const double lower = band->GetLower(), upper = band->GetUpper();
            DragUpper(*band, lower + (upper - lower) * 0.6);
            progtest::Settle(loop);
            for (int round = 0; round < 400 && loop.Idle(round); ++round) {
            }
            progtest::Settle(loop);
            EXPECT_LT(band->GetUpper(), upper) << "the drag did not move the band";
            ExpectBandShows(*band, row.used(*type), "after the drag");
            EXPECT_TRUE(docFrame->IsModified()) << "the changed range left the sample unmodified";
            if (dynamic_cast<CDubininReportType*>(type) != nullptr)
                ExpectDubininViewAgrees(*editor, *band);
            if (dynamic_cast<CDubininReportType*>(type) != nullptr)
                docFrame->GetWindow()->SaveImage(progtest::OutputFile(std::string("program_interactive_range_") +
                                                                      (row.name[8] == 'R' ? "dr" : "da") + ".png"));

            int asked = 0;
            const std::string question = CStr(CDocFrame::kTextSaveChanges).ToUtf8().substr(0, 12);
            answers.handler = [&](QDialog& d) {
                std::string text;
                for (const QLabel* label : d.findChildren<QLabel*>())
                    text += label->text().toStdString();
                if (text.find(question) == std::string::npos)
                    return false;
                ++asked;
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == "No") {
                        b->click();
                        return true;
                    }
                return false;
            };
            GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            answers.handler = nullptr;
            EXPECT_EQ(asked, 1) << "File > Close did not ask about the changed range " << answers.ShownBoxes();
            ASSERT_EQ(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr)
                << "the frame stayed open";
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}

} // namespace interactiverange
