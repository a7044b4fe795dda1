// What a lab analyst finds in each interactive view of a sample: the
// synthetic sample opened with File > Open on a 1024 x 768 main window,
// each interactive entry of its frame's report choice picked in turn, as a
// user goes from one view to the next. A view the sample has the data for
// opens full: every graph draws a curve with points, every table shows
// rows, the value fields show values; every view shows the isotherm, lies
// inside the main window's area and draws no graph title over its plot.
// A pore-size view of a branch the sample was not measured on shows the
// report's line saying so in place of its graphs.
// Pictures: interactive_content_<n>.png in the build folder.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "ViewTableTexts.h"
#include "ReportLayoutCheck.h"

#include "app/CDocFrame.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/GraphPainter.h"
#include "reports/viewer_ui/GraphWindow.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace {

// How far a point symbol drawn on the plot's top edge reaches above it.
constexpr int kSymbolReach = 4;

// The texts a report table window and its item windows draw.
int DrawnTexts(QWidget& table)
{
    int texts = 0;
    QList<QWidget*> parts = table.findChildren<QWidget*>();
    parts.push_back(&table);
    SetDrawnTextProbe([&](const SDrawnText& t) { texts += t.text.trimmed().isEmpty() ? 0 : 1; });
    for (QWidget* part : parts)
        if (part->isVisibleTo(&table) && !part->size().isEmpty()) {
            QImage image(part->size(), QImage::Format_ARGB32);
            part->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
    SetDrawnTextProbe({});
    return texts;
}

// What a view shows: its empty parts (a graph without a curve's points, a
// table without rows, a value field a user reads with no value in it), the
// graphs that draw points and the texts drawn over a plot's top edge.
struct SViewContent {
    std::vector<std::string> empty;
    std::vector<std::string> crowded;
    int graphsWithPoints = 0;
};

SViewContent ContentOf(QWidget& editor)
{
    SViewContent v;
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&editor) || w->size().isEmpty())
            continue;
        const std::string name = std::string(w->metaObject()->className()) + " at " + std::to_string(w->x()) + "," +
                                 std::to_string(w->y());
        if (auto* graph = dynamic_cast<CReportGraphWin*>(w)) {
            bool points = false;
            for (const SGraphCurveView& curve : graph->GetPainter().GetCurveViews())
                points = points || !curve.points.x.empty();
            v.graphsWithPoints += points ? 1 : 0;
            if (!points)
                v.empty.push_back("a graph without a curve: " + name);
            // A title, subtitle or legend above the plot keeps clear of its
            // top edge, where the top row of point symbols reaches up.
            const SPixelRect plot = graph->GetPainter().GetLayout().plot;
            std::vector<SDrawnText> texts;
            SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
            QImage image(graph->size(), QImage::Format_ARGB32);
            graph->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            SetDrawnTextProbe({});
            for (const SDrawnText& t : texts) {
                const int gap = plot.top - (t.drawn.y() + t.drawn.height());
                if (t.drawn.center().y() < plot.top && t.drawn.right() > plot.left && t.drawn.left() < plot.right &&
                    gap < kSymbolReach)
                    v.crowded.push_back("\"" + t.text.toStdString() + "\" " + std::to_string(gap) +
                                        " px above the plot's top edge: " + name);
            }
        } else if (auto* table = dynamic_cast<CReportTypeWin*>(w)) {
            if (DrawnTexts(*table) < 4)
                v.empty.push_back("a report table without rows: " + name);
        } else if (auto* grid = qobject_cast<QAbstractItemView*>(w)) {
            if (grid->model() != nullptr && !qobject_cast<QLineEdit*>(w->parentWidget()) &&
                grid->model()->rowCount() == 0)
                v.empty.push_back("a list without rows: " + name);
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            if (field->isEnabled() && field->text().trimmed().isEmpty())
                v.empty.push_back("an empty field: " + name);
        }
    }
    return v;
}

// The interactive views the synthetic sample offers, in the order of its
// report choice, and what the sample lacks for the ones that cannot show
// a result (those show the isotherm and say why, or leave the plot empty);
// says: the words of the line such a view shows in place of its graphs.
struct SExpectedView {
    const char* name;
    const char* lacks;
    const char* says = nullptr;
};
const SExpectedView kViews[] = {
    {"Isotherm", nullptr},
    {"BET Surface Area Report", nullptr},
    {"Langmuir Surface Area Report", nullptr},
    {"t-Plot Report", nullptr},
    {"Alpha-S Report", "a reference isotherm"},
    {"BJH Adsorption Pore Distribution Report", nullptr},
    {"BJH Desorption Pore Distribution Report", "a desorption branch", "no desorption branch"},
    {"Dollimore-Heal Adsorption Pore Distribution Report", nullptr},
    {"Dollimore-Heal Desorption Pore Distribution Report", "a desorption branch", "no desorption branch"},
    {"Horvath-Kawazoe Report", nullptr},
    {"DFT Dual Model Report", nullptr},
    {"DFT Pore Size Report", nullptr},
    {"DFT Surface Energy Report", "a surface-energy model for its gas"},
    {"Dubinin-Radushkevich", nullptr},
    {"Dubinin-Astakhov", nullptr},
    {"User Report 1", "a definition"},
    {"User Report 2", "a definition"},
    {"User Report 3", "a definition"},
    {"User Report 4", "a definition"},
    {"User Report 5", "a definition"},
};

} // namespace

TEST(ProgramInteractiveContent, EveryInteractiveViewShowsTheSamplesDataAt1024By768)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgramWithDemoUnit("interactive-content", [&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop, 1024, 768), nullptr);
        QMainWindow* main = progtest::MainWidget();
        ASSERT_NE(main, nullptr);
        auto* mdi = main->findChild<QMdiArea*>();
        ASSERT_NE(mdi, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        ASSERT_TRUE(docFrame->HasPresentationList());
        std::vector<std::pair<std::string, int>> entries;
        const auto presentations = docFrame->GetPresentationEntries();
        for (std::size_t e = 0; e < presentations.size(); ++e)
            if (presentations[e].second >= 2)
                entries.emplace_back(presentations[e].first.ToUtf8(), static_cast<int>(e));
        ASSERT_EQ(entries.size(), std::size(kViews)) << "the report choice lists other interactive views";
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const SExpectedView& expected = kViews[n];
            const std::string& name = entries[n].first;
            SCOPED_TRACE(name);
            EXPECT_EQ(name, expected.name);
            docFrame = dynamic_cast<CDocFrame*>(
                GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
            ASSERT_NE(docFrame, nullptr) << "the sample's frame closed";
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            ASSERT_NE(list, nullptr);
            list->ChooseItem(entries[n].second);
            progtest::Settle(loop, 10);
            // The program's idle work (the DFT views' fits) runs out.
            for (int round = 0; round < 400 && loop.Idle(round); ++round) {
            }
            progtest::Settle(loop);
            ASSERT_EQ(docFrame->GetViewList().size(), 1u);
            auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
            ASSERT_NE(view, nullptr) << name << " did not open as the frame's view";
            QWidget* editor = view->GetWidget();
            ASSERT_NE(editor, nullptr);
            QMdiSubWindow* sub = nullptr;
            for (QWidget* w = editor; w != nullptr && sub == nullptr; w = w->parentWidget())
                sub = qobject_cast<QMdiSubWindow*>(w);
            ASSERT_NE(sub, nullptr);
            mdi->setActiveSubWindow(sub);
            progtest::Settle(loop);
            main->grab().save(
                QString::fromStdString(progtest::OutputFile("interactive_content_" + std::to_string(n + 1) + ".png")));
            EXPECT_TRUE(QRect(QPoint(0, 0), mdi->viewport()->size()).contains(sub->geometry()))
                << name << " is larger than the main window's area: " << sub->width() << "x" << sub->height();
            const SViewContent content = ContentOf(*editor);
            EXPECT_GT(content.graphsWithPoints, 0) << name << " shows no curve, not even the isotherm";
            EXPECT_TRUE(content.crowded.empty()) << name << ":" << layoutcheck::Join(content.crowded, 20);
            if (expected.says != nullptr) {
                // Its graphs make way for the line that says why.
                const std::vector<std::string> texts = progtest::TableTexts(*editor);
                bool said = false;
                for (const std::string& t : texts)
                    said = said || t.find(expected.says) != std::string::npos;
                EXPECT_TRUE(said) << name << " does not say the sample has " << expected.says << ":"
                                  << layoutcheck::Join(texts, 20);
                for (const std::string& part : content.empty)
                    EXPECT_EQ(part.find("graph"), std::string::npos) << name << " still shows " << part;
            } else if (expected.lacks == nullptr)
                EXPECT_TRUE(content.empty.empty()) << name << ":" << layoutcheck::Join(content.empty, 20);
            else
                EXPECT_FALSE(content.empty.empty()) << name << " shows a result without " << expected.lacks;
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
