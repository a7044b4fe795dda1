// Every interactive view a user can open from a sample's frame, on a
// 1024 x 768 main window: the demonstration sample opened with File > Open
// on a fresh data root, each interactive entry of the frame's report choice
// picked in turn. Each view shows whole in its frame: its graphs and tables
// lie inside the part of the main window a user sees, no table text is wider
// than its cell or wraps inside it, no control's text is cut, and a control
// that does not fit scrolls into sight within its pane. No table value
// shows the noise of a single-precision pressure. Pictures:
// interactive_view_<n>.png in the build folder.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "ReportLayoutCheck.h"

#include "app/CDocFrame.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/GraphWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QHeaderView>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace interactiveview {

// The part of w a user sees: its rectangle cut by every window it lies in,
// up to the main window's frame area (in w's own coordinates).
QRect SeenPart(const QWidget& w, const QWidget& area)
{
    QRect seen = w.rect();
    for (const QWidget* p = w.parentWidget(); p != nullptr && !seen.isEmpty(); p = p->parentWidget()) {
        seen &= QRect(w.mapFrom(p, QPoint(0, 0)), p->size());
        if (p == &area)
            break;
    }
    return seen;
}

// The scroll area w lies in below top, or null.
const QAbstractScrollArea* ScrollAreaOf(const QWidget& w, const QWidget& top)
{
    for (const QWidget* p = w.parentWidget(); p != nullptr && p != &top; p = p->parentWidget())
        if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(p);
            scroll && !dynamic_cast<const CReportTypeWin*>(p))
            return scroll;
    return nullptr;
}

std::string Name(const QWidget& w)
{
    std::string name = w.metaObject()->className();
    if (!w.windowTitle().isEmpty())
        name += " \"" + w.windowTitle().toStdString() + "\"";
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        name += " \"" + button->text().toStdString() + "\"";
    const QRect g = w.geometry();
    return name + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
           std::to_string(g.height());
}

// A table text that takes more lines than it has: a label or a value
// broken onto a second line inside its cell. The table's one-line height is
// its lowest text's.
std::vector<std::string> WrappedCells(const std::vector<SDrawnText>& texts)
{
    int line = 0;
    for (const SDrawnText& t : texts)
        if (!t.text.trimmed().isEmpty() && !t.box.isNull() && (line == 0 || t.drawn.height() < line))
            line = t.drawn.height();
    std::vector<std::string> wrapped;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed().isEmpty() || t.box.isNull())
            continue;
        const int lines = static_cast<int>(t.text.count(QLatin1Char('\n'))) + 1;
        if (line > 0 && t.drawn.height() >= lines * line + line / 2)
            wrapped.push_back("a text wrapped inside its cell: " + layoutcheck::Describe(t));
    }
    return wrapped;
}

// The faults of the view a user sees in the editor window.
std::vector<std::string> ViewFaults(QWidget& editor, const QWidget& area)
{
    std::vector<std::string> faults;
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&editor) || w->size().isEmpty())
            continue;
        const bool graph = dynamic_cast<CReportGraphWin*>(w) != nullptr;
        auto* table = dynamic_cast<CReportTypeWin*>(w);
        auto* grid = qobject_cast<QTableView*>(w);
        auto* list = qobject_cast<QListView*>(w);
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || grid != nullptr || list != nullptr;
        if (!graph && !table && !control)
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const QRect seen = SeenPart(*w, area);
        if (seen != w->rect()) {
            // A control may scroll into sight inside a pane that shows
            // its scroll bar; a graph or a table never hides a part.
            const QAbstractScrollArea* scroll = control ? ScrollAreaOf(*w, editor) : nullptr;
            if (scroll == nullptr || SeenPart(*scroll, area) != scroll->rect())
                faults.push_back("cut to " + std::to_string(seen.width()) + "x" + std::to_string(seen.height()) + ": " +
                                 Name(*w));
        }
        // A grid shows its headings whole and at least one row below them.
        if (grid != nullptr) {
            const int headings = grid->horizontalHeader()->isVisibleTo(grid)
                                     ? grid->horizontalHeader()->sizeHint().height()
                                     : 0;
            const int least = headings + grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth();
            if (grid->height() < least)
                faults.push_back("a grid " + std::to_string(grid->height()) +
                                 " high, less than its headings and a row (" + std::to_string(least) +
                                 "): " + Name(*grid));
        }
        // A control drawn over another: a form squeezed below the room its
        // layout needs puts its rows over each other.
        if (control && w->parentWidget() != nullptr)
            for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const bool otherControl = qobject_cast<QAbstractButton*>(other) || qobject_cast<QLineEdit*>(other) ||
                                          qobject_cast<QComboBox*>(other) || qobject_cast<QAbstractItemView*>(other);
                if (other == w || !otherControl || !other->isVisibleTo(&editor) || other < w)
                    continue;
                const QRect both = w->geometry() & other->geometry();
                if (both.width() > 2 && both.height() > 2)
                    faults.push_back("over each other: " + Name(*w) + " and " + Name(*other));
            }
        // A list shows its first rows whole (three, or all it has).
        if (list != nullptr && list->model() != nullptr && list->model()->rowCount() > 0) {
            const int rows = std::min(list->model()->rowCount(), 3);
            const int least = rows * list->sizeHintForRow(0);
            if (list->viewport()->height() < least)
                faults.push_back("a list " + std::to_string(list->viewport()->height()) +
                                 " high, less than its first " + std::to_string(rows) + " rows (" +
                                 std::to_string(least) + "): " + Name(*list));
        }
        if (table == nullptr)
            continue;
        // Each window of the table draws on its own (its items are
        // windows of their own): its texts stay inside it.
        QList<QWidget*> parts = table->findChildren<QWidget*>();
        parts.push_back(table);
        for (QWidget* part : parts) {
            if (!part->isVisibleTo(table) || part->size().isEmpty())
                continue;
            std::vector<SDrawnText> texts;
            SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
            QImage image(part->size(), QImage::Format_ARGB32);
            part->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            SetDrawnTextProbe({});
            for (const std::string& f : layoutcheck::LayoutFaults(texts, part->rect()))
                faults.push_back(Name(*table) + ": " + f);
            for (const std::string& f : WrappedCells(texts))
                faults.push_back(Name(*table) + ": " + f);
        }
    }
    // A form pane scrolls up and down only: a form a few pixels wider than
    // its pane put a sideways scroll bar under it.
    for (QScrollArea* scroll : editor.findChildren<QScrollArea*>())
        if (scroll->isVisibleTo(&editor) && scroll->horizontalScrollBar()->isVisibleTo(scroll))
            faults.push_back("scrolls sideways: " + Name(*scroll) + ", its form " +
                             std::to_string(scroll->widget() ? scroll->widget()->width() : 0) + " px wide");
    for (const std::string& cut : progtest::CutTexts(editor))
        faults.push_back("text cut: " + cut);
    return faults;
}

} // namespace interactiveview

TEST(ProgramInteractiveViewLayout, EveryInteractiveViewShowsWholeOnA1024By768Screen)
{
    ASSERT_TRUE(synth::FixturePath("DEMONSTRATION.SMP").FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgramWithDemoUnit("interactive-views", [&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop, 1024, 768), nullptr);
        QMainWindow* main = progtest::MainWidget();
        ASSERT_NE(main, nullptr);
        auto* mdi = main->findChild<QMdiArea*>();
        ASSERT_NE(mdi, nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path, "DEMONSTRATION.SMP");
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        ASSERT_TRUE(docFrame->HasPresentationList());
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);

        // The report choice lists the interactive views after the simple
        // and the full view.
        const auto entries = docFrame->GetPresentationEntries();
        std::vector<std::string> names;
        for (const auto& [text, number] : entries)
            if (number >= 2)
                names.push_back(text.ToUtf8());
        EXPECT_GE(names.size(), 13u);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].second < 2)
                continue;
            const std::string name = entries[e].first.ToUtf8();
            SCOPED_TRACE(name);
            // The frame as it stands now: a view that fails to open may
            // rebuild it.
            docFrame = dynamic_cast<CDocFrame*>(
                GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
            ASSERT_NE(docFrame, nullptr) << "the sample's frame closed";
            list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            ASSERT_NE(list, nullptr);
            list->ChooseItem(0);
            progtest::Settle(loop);
            list->ChooseItem(static_cast<int>(e));
            progtest::Settle(loop, 10);
            docFrame = dynamic_cast<CDocFrame*>(
                GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
            ASSERT_NE(docFrame, nullptr) << name << " closed the sample's frame";
            ASSERT_EQ(docFrame->GetViewList().size(), 1u);
            auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
            ASSERT_NE(view, nullptr) << name << " did not open as the frame's view";
            QWidget* editor = view->GetWidget();
            ASSERT_NE(editor, nullptr);
            // The sample's frame in front of the unit's window, as a user
            // working on it has it.
            QMdiSubWindow* sub = nullptr;
            for (QWidget* w = editor; w != nullptr && sub == nullptr; w = w->parentWidget())
                sub = qobject_cast<QMdiSubWindow*>(w);
            ASSERT_NE(sub, nullptr);
            mdi->setActiveSubWindow(sub);
            progtest::Settle(loop);
            // A view larger than the main window's area gets all of it.
            if (view->GetTemplateSize().cy >= mdi->viewport()->height())
                EXPECT_EQ(sub->height(), mdi->viewport()->height()) << name << " leaves room of the area unused";
            main->grab().save(QString::fromStdString(
                progtest::OutputFile("interactive_view_" + std::to_string(entries[e].second - 1) + ".png")));
            const std::vector<std::string> faults = interactiveview::ViewFaults(*editor, *mdi->viewport());
            EXPECT_TRUE(faults.empty()) << name << " at 1024 x 768:" << layoutcheck::Join(faults, 20);
        }
        list->ChooseItem(0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
