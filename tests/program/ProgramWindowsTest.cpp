// Windows a user can finish: every dialog fits the smallest screen the
// program serves (1024x768) with its OK and Cancel in reach; Window >
// Cascade, Tile and a smaller main window leave every frame's contents and
// buttons in view; closing a window leaves the user in the window they
// worked in; the choosers list what they open; a failed save names the
// file and the real cause. Pictures land in the build folder
// (program_windows_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "support/TempDir.h"

#include "analysis/CAnalysisController.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysisscripts_ui/CWaitStepEditor.h"
#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVButtonField.h"
#include "forms/Editor.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/WriteFaults.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "reports/viewer_ui/GraphWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

std::string FaultLines(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& s : list)
        text += "\n  " + s;
    return text;
}

QMdiArea* MdiFrameArea()
{
    QMainWindow* main = progtest::MainWidget();
    return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

// What of the open frames a user cannot see or reach: a frame shrunk to
// its title bar, a frame reaching past the area, a document frame's Save,
// Close or Report outside the area's visible part.
std::vector<std::string> FramesOutOfView(const std::string& stage)
{
    std::vector<std::string> faults;
    QMdiArea* area = MdiFrameArea();
    if (!area)
        return {stage + ": no frame area"};
    const QRect visible = area->viewport()->rect();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        const std::string name = stage + ": \"" + sub->windowTitle().toStdString() + "\"";
        if (sub->height() < 150 || sub->width() < 250)
            faults.push_back(name + " is " + std::to_string(sub->width()) + "x" + std::to_string(sub->height()));
        if (!visible.contains(sub->geometry()))
            faults.push_back(name + " reaches past the area");
        for (QAbstractButton* button : sub->findChildren<QAbstractButton*>()) {
            const QString id = button->objectName();
            const bool onBar = id == QString::number(CDocFrame::kSaveId) ||
                               id == QString::number(CDocFrame::kCloseId) ||
                               id == QString::number(CDocFrame::kReportId);
            if (!onBar || !button->isVisibleTo(sub))
                continue;
            const QRect inArea(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
            const QRect inFrame(button->mapTo(sub, QPoint(0, 0)), button->size());
            if (!visible.contains(inArea) || !sub->rect().contains(inFrame))
                faults.push_back(name + ": button \"" + button->text().toStdString() + "\" out of view");
        }
    }
    return faults;
}

// Open frames standing over each other (their outer rectangles meet by
// more than a shared edge).
std::vector<std::string> FramesOverEachOther(const std::string& stage)
{
    std::vector<std::string> faults;
    QMdiArea* area = MdiFrameArea();
    if (!area)
        return {stage + ": no frame area"};
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            shown.push_back(sub);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.push_back(stage + ": \"" + shown[i]->windowTitle().toStdString() + "\" over \"" +
                                 shown[j]->windowTitle().toStdString() + "\"");
    return faults;
}

// What Window > Tile left wrong: tiled frames may be small, but none is
// below its least size, none stands over another, each frame's own
// buttons lie whole inside it, and the area scrolls up and down to frames
// laid out below it (at their least sizes they may not all fit), never
// sideways.
std::vector<std::string> TiledFrameFaults(const std::string& stage)
{
    std::vector<std::string> faults;
    QMdiArea* area = MdiFrameArea();
    if (!area)
        return {stage + ": no frame area"};
    if (area->horizontalScrollBar()->isVisible())
        faults.push_back(stage + ": the area scrolls sideways");
    const bool scrolls = area->verticalScrollBar()->isVisible();
    for (const std::string& f : FramesOutOfView(stage))
        if (f.find("reaches past") != std::string::npos && !scrolls)
            faults.push_back(f);
    const int right = area->viewport()->width();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        const std::string name = stage + ": \"" + sub->windowTitle().toStdString() + "\"";
        if (sub->width() < sub->minimumSizeHint().width() || sub->height() < sub->minimumSizeHint().height())
            faults.push_back(name + " below its least size");
        if (sub->geometry().right() >= right)
            faults.push_back(name + " reaches past the right edge");
        for (QAbstractButton* button : sub->findChildren<QAbstractButton*>()) {
            const QString id = button->objectName();
            if ((id != QString::number(CDocFrame::kSaveId) && id != QString::number(CDocFrame::kCloseId) &&
                 id != QString::number(CDocFrame::kReportId)) ||
                !button->isVisibleTo(sub))
                continue;
            if (!sub->rect().contains(QRect(button->mapTo(sub, QPoint(0, 0)), button->size())))
                faults.push_back(name + ": button \"" + button->text().toStdString() + "\" outside the frame");
        }
    }
    for (const std::string& f : FramesOverEachOther(stage))
        faults.push_back(f);
    return faults;
}

// Whether the user sees the whole of a widget in top: its corners and
// centre are its own (not cut by an ancestor, not under another pane).
bool SeenWhole(QWidget& widget, QWidget& top)
{
    const QRect at(widget.mapTo(&top, QPoint(0, 0)), widget.size());
    const QRect inset = at.adjusted(2, 2, -2, -2);
    for (const QPoint& p : {inset.topLeft(), inset.topRight(), inset.bottomLeft(), inset.bottomRight(), at.center()}) {
        QWidget* shown = top.rect().contains(p) ? top.childAt(p) : nullptr;
        if (!shown || (shown != &widget && !widget.isAncestorOf(shown)))
            return false;
    }
    return true;
}

// What of an analysis window the user cannot reach or read: its Start and
// Close cut, out of sight or under another pane, its port rows without
// room (two rows at least).
std::vector<std::string> AnalysisWindowFaults(const std::string& stage, const char* title)
{
    std::vector<std::string> faults;
    QMdiArea* area = MdiFrameArea();
    if (!area)
        return {stage + ": no frame area"};
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized() || !sub->windowTitle().contains(QString::fromUtf8(title)))
            continue;
        const std::string name = stage + ": \"" + sub->windowTitle().toStdString() + "\"";
        int buttons = 0;
        for (QAbstractButton* button : sub->findChildren<QAbstractButton*>()) {
            const QString text = button->text().remove('&');
            // Every button of the row at the page's foot.
            const bool foot = button->objectName() == QString::number(CAnalysisPageView::kGraphOptions) ||
                              button->objectName() == QString::number(CAnalysisPageView::kDestinations);
            const bool startOrClose = text == QLatin1String("Start") || text == QLatin1String("Close");
            if (!button->isVisibleTo(sub) || (!startOrClose && !foot))
                continue;
            buttons += startOrClose ? 1 : 0;
            if (!SeenWhole(*button, *sub))
                faults.push_back(name + ": button \"" + text.toStdString() + "\" cut or out of sight");
            else if (button->width() < button->sizeHint().width())
                faults.push_back(name + ": button \"" + text.toStdString() + "\" squeezed, its text cut (" +
                                 std::to_string(button->width()) + " of " + std::to_string(button->sizeHint().width()) +
                                 " px)");
        }
        if (buttons < 2)
            faults.push_back(name + ": Start and Close are not both shown");
        // The live graph fills its tab page, no larger, and keeps the height
        // its axes and their titles need (squeezed, it was a strip).
        for (CReportGraphWin* graph : sub->findChildren<CReportGraphWin*>()) {
            QWidget* page = graph->parentWidget();
            if (!graph->isVisibleTo(sub) || !page)
                continue;
            if (graph->width() > page->width() || graph->height() > page->height())
                faults.push_back(name + ": the live graph (" + std::to_string(graph->width()) + "x" +
                                 std::to_string(graph->height()) + ") is cut by its page (" +
                                 std::to_string(page->width()) + "x" + std::to_string(page->height()) + ")");
            if (graph->height() < 12 * graph->fontMetrics().lineSpacing())
                faults.push_back(name + ": the live graph is a strip (" + std::to_string(graph->height()) + " px)");
        }
        // The page's fields scroll up and down only, and the status line
        // over the buttons (where a refused start says why) shows whole.
        for (QScrollArea* fields : sub->findChildren<QScrollArea*>(QStringLiteral("dialogScroll")))
            if (fields->isVisibleTo(sub) && fields->horizontalScrollBar()->isVisible())
                faults.push_back(name + ": the page's rows scroll sideways, their right part cut");
        if (QWidget* line = sub->findChild<QWidget*>(QString::number(CInstrumentSystemFrame::kStatusLineId)))
            if (line->isVisibleTo(sub) && !SeenWhole(*line, *sub))
                faults.push_back(name + ": the status line is cut or out of sight");
        for (QScrollArea* rows : sub->findChildren<QScrollArea*>()) {
            if (!rows->isVisibleTo(sub))
                continue;
            // A strip of the rows' height: two port rows.
            QWidget* view = rows->viewport();
            const QPoint top = view->mapTo(sub, QPoint(view->width() / 2, 2));
            const QPoint low = view->mapTo(sub, QPoint(view->width() / 2, 48));
            for (const QPoint& p : {top, low}) {
                QWidget* shown = sub->rect().contains(p) ? sub->childAt(p) : nullptr;
                if (!shown || !rows->isAncestorOf(shown)) {
                    faults.push_back(name + ": the port rows have no room (" + std::to_string(view->height()) +
                                     " px, under another pane or cut)");
                    break;
                }
            }
        }
    }
    return faults;
}

// Unit 1 > an entry of the unit's menu, by its text's number.
std::string UnitOneMenuPath(int entry)
{
    return progtest::PlainMenuText(QString::fromStdU16String((FormatFromResource(2016) % 1).Str().Str())) + " > " +
           progtest::PlainMenuText(QString::fromStdU16String(CStr(entry).Str()));
}

TEST(ProgramWindows, EveryDialogTemplateFitsTheSmallestScreenWithItsButtonsInReach)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768});
        // The parts register their templates on first use: the sample's
        // editors, a report frame and the script editor's steps.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        RegisterStepEditorTemplates();

        const std::vector<int> ids = ui::RegisteredDialogTemplateIds();
        EXPECT_GT(ids.size(), 50u);
        std::vector<std::string> faults;
        for (int id : ids) {
            std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(id, nullptr);
            if (!window)
                continue;
            window->Show(true);
            ui::ProcessEvents();
            auto* widget = static_cast<QWidget*>(window->GetNativeHandle());
            if (!widget)
                continue;
            const std::string name = "template " + std::to_string(id) + " \"" + widget->windowTitle().toStdString() +
                                     "\"";
            if (widget->width() > ui::kMaxDialogClient.cx || widget->height() > ui::kMaxDialogClient.cy)
                faults.push_back(name + " is " + std::to_string(widget->width()) + "x" +
                                 std::to_string(widget->height()));
            if (!progtest::TitleShowsWhole(*widget))
                faults.push_back(name + ": its title is cut (" + std::to_string(widget->width()) + " wide)");
            for (unsigned button : {ui::kIdOk, ui::kIdCancel}) {
                if (ui::IControl* c = window->FindControl(button)) {
                    auto* b = static_cast<QWidget*>(c->GetNativeHandle());
                    const QRect at(b->mapTo(widget, QPoint(0, 0)), b->size());
                    if (b->isVisibleTo(widget) && !widget->rect().contains(at))
                        faults.push_back(name + ": button " + std::to_string(button) + " out of reach");
                }
            }
            // Fields that scroll on a small screen scroll up and down only: a
            // sideways bar hides the fields' right part behind it.
            for (QScrollArea* scroll : widget->findChildren<QScrollArea*>())
                if (scroll->horizontalScrollBar()->isVisible())
                    faults.push_back(name + " scrolls sideways: " + std::to_string(scroll->widget()->width()) +
                                     " px in a view of " + std::to_string(scroll->viewport()->width()));
            if (id == CHOAReportEditor::kTemplate)
                widget->grab().save(
                    QString::fromStdString(progtest::OutputFile("program_windows_heat_of_adsorption.png")));
            if (id == CWaitStepEditor::kTemplate) {
                // The Wait step lays out whole, without a scrolling area.
                EXPECT_EQ(widget->findChild<QScrollArea*>(QStringLiteral("dialogScroll")), nullptr);
                window->SaveImage(progtest::OutputFile("program_windows_wait_step.png"));
            }
            window->Show(false);
        }
        EXPECT_TRUE(faults.empty()) << faults.size() << " of " << ids.size()
                                    << " dialog templates do not fit 1024x768:" << FaultLines(faults);
    });
    EXPECT_EQ(code, 0);
}

// Options > Units on a 1024x768 screen: every group and every unit's name
// shows whole, without scrolling (stacked one unit per row, the seven groups
// were taller than the dialog may grow and the lower ones scrolled out of
// sight), and nothing scrolls sideways.
TEST(ProgramWindows, OptionsUnitsShowsWholeOnA1024By768Screen)
{
    std::vector<std::string> faults;
    bool opened = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768});
        progtest::Settle(loop);
        QAction* units = nullptr;
        for (QAction* a : progtest::MainWidget()->menuBar()->actions())
            if (QMenu* menu = a->menu())
                progtest::VisitMenu(*menu, progtest::PlainMenuText(a->text()),
                                    [&](const std::string& path, QAction& action) {
                                        if (path == MenuPath(38894, 38895))
                                            units = &action;
                                    });
        ASSERT_NE(units, nullptr) << "no " << MenuPath(38894, 38895);
        units->trigger();
        progtest::Settle(loop);
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QAbstractButton*>("630"))
                dialog = d;
        ASSERT_NE(dialog, nullptr) << "Options > Units opened no unit dialog";
        opened = true;
        dialog->grab().save(QString::fromStdString(progtest::OutputFile("program_windows_units.png")));
        if (dialog->width() > ui::kMaxDialogClient.cx || dialog->height() > ui::kMaxDialogClient.cy)
            faults.push_back("the dialog is " + std::to_string(dialog->width()) + "x" +
                             std::to_string(dialog->height()));
        for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>())
            if (scroll->horizontalScrollBar()->isVisible())
                faults.push_back("it scrolls sideways: " + std::to_string(scroll->widget()->width()) +
                                 " px in a view of " + std::to_string(scroll->viewport()->width()));
        for (const std::string& cut : progtest::CutTexts(*dialog))
            faults.push_back("text cut: " + cut);
        if (dialog->findChild<QScrollArea*>(QStringLiteral("dialogScroll")))
            faults.push_back("its groups scroll");
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            const QRect at(button->mapTo(dialog, QPoint(0, 0)), button->size());
            if (!dialog->rect().contains(at))
                faults.push_back("button " + button->objectName().toStdString() + " is out of sight");
        }
        if (QAbstractButton* cancel = dialog->findChild<QAbstractButton*>(QString::number(ui::kIdCancel)))
            cancel->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(faults.empty()) << FaultLines(faults);
}

// The instrument and status windows and a sample frame, arranged by the
// Window menu and then in a main window made as small as a 1024x768 screen.
TEST(ProgramWindows, CascadeTileAndASmallerMainWindowKeepEveryFrameInView)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-arrange", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows");
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
        ASSERT_NE(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr);
        ASSERT_GE(MdiFrameArea()->subWindowList().size(), 2);
        // The analysis window and the instrument log beside them, on a
        // main window as large as a 1024x768 screen gives.
        const std::size_t before = MdiFrameArea()->subWindowList().size();
        walker.Choose(UnitOneMenuPath(38945), EDialogAnswer::kCancel, true); // Standard analysis
        walker.Choose(UnitOneMenuPath(38942), EDialogAnswer::kCancel, true);
        ASSERT_EQ(MdiFrameArea()->subWindowList().size(), before + 2);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 740});
        progtest::Settle(loop);

        std::vector<std::string> faults;
        walker.Choose(MenuPath(38908, 38909), EDialogAnswer::kCancel, true); // Window > Cascade
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_cascade.png"));
        for (const std::string& f : FramesOutOfView("cascade"))
            faults.push_back(f);
        // The analysis window in front of the cascade.
        for (void* child : ui::GetMainWindow()->GetChildrenByStacking())
            if (ui::GetMainWindow()->GetChildTitle(child).ToUtf8().find("Standard Analysis") != std::string::npos)
                ui::GetMainWindow()->ActivateChild(child);
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_cascade_analysis.png"));
        for (const std::string& f : AnalysisWindowFaults("cascade", "Standard Analysis"))
            faults.push_back(f);
        // The instrument log, opened last, in front again: Tile then gives
        // the analysis window one of the small places.
        for (void* child : ui::GetMainWindow()->GetChildrenByStacking())
            if (ui::GetMainWindow()->GetChildTitle(child).ToUtf8().find("Instrument log") != std::string::npos)
                ui::GetMainWindow()->ActivateChild(child);
        progtest::Settle(loop);
        walker.Choose(MenuPath(38908, 38910), EDialogAnswer::kCancel, true); // Window > Tile
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_tile.png"));
        for (const std::string& f : TiledFrameFaults("tile"))
            faults.push_back(f);
        for (const std::string& f : AnalysisWindowFaults("tile", "Standard Analysis"))
            faults.push_back(f);

        // Cascade again, then the main window made smaller.
        walker.Choose(MenuPath(38908, 38909), EDialogAnswer::kCancel, true);
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 740});
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_small_main.png"));
        for (const std::string& f : FramesOutOfView("smaller main window"))
            faults.push_back(f);
        EXPECT_TRUE(faults.empty()) << FaultLines(faults);
    });
    EXPECT_EQ(code, 0);
}

// Window > Tile with six and more frames on a 1024x768 screen: they cannot
// all stand side by side at their least sizes, so they take more rows and
// the area scrolls up and down only (laid out past both edges, the sample
// frame was squeezed and out of sight to the right). Each frame chosen from
// the Window menu then comes whole into view.
TEST(ProgramWindows, TileOfSixFramesScrollsUpAndDownOnlyAndEachFrameComesIntoView)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-tile-six", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_tile_six");
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true); // File > Open
        for (int entry : {38941, 38945, 38942, 38943, 38949}) // status, analysis, log, readings, evacuation
            walker.Choose(UnitOneMenuPath(entry), EDialogAnswer::kCancel, true);
        QMdiArea* area = MdiFrameArea();
        ASSERT_NE(area, nullptr);
        int shown = 0;
        for (QMdiSubWindow* sub : area->subWindowList())
            shown += sub->isVisible() && !sub->isMinimized() ? 1 : 0;
        ASSERT_GE(shown, 6);
        walker.Choose(MenuPath(38908, 38910), EDialogAnswer::kCancel, true); // Window > Tile
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_tile_six.png"));
        std::vector<std::string> faults = TiledFrameFaults("tile of " + std::to_string(shown));
        for (const std::string& f : AnalysisWindowFaults("tile", "Standard Analysis"))
            faults.push_back(f);
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (!sub->isVisible() || sub->isMinimized())
                continue;
            ui::GetMainWindow()->ActivateChild(sub->widget());
            progtest::Settle(loop);
            if (sub->windowTitle().contains(QLatin1String("SYNTHETIC")))
                ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_tile_six_sample.png"));
            if (!area->viewport()->rect().contains(sub->geometry()))
                faults.push_back("\"" + sub->windowTitle().toStdString() + "\" chosen is not whole in view");
        }
        walker.paths.clear();
        EXPECT_TRUE(faults.empty()) << FaultLines(faults);
    });
    EXPECT_EQ(code, 0);
}

// Window > Tile on a 1024x768 screen with the unit's windows and a sample:
// the status window, tiled narrow, shows its progress boxes' labels whole
// (measured on its picture: each label's grey pixels stand clear of its
// box's borders and as wide as the label). Before, "Preparation" and
// "Analysis" were cut at both ends.
TEST(ProgramWindows, TheTiledStatusWindowShowsItsPhaseLabelsWhole)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-status", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_status");
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
        walker.Choose(UnitOneMenuPath(38945), EDialogAnswer::kCancel, true); // Standard analysis
        walker.Choose(UnitOneMenuPath(38942), EDialogAnswer::kCancel, true); // Instrument log
        CFullStatusView* status = nullptr;
        const auto findStatus = [&] {
            status = nullptr;
            if (auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0)))
                for (const auto& controller : system->GetControllers())
                    if (auto* frame = dynamic_cast<CInstrumentSystemFrame*>(controller->GetFrame()))
                        for (int slot = 0; slot < 4 && !status; ++slot)
                            status = dynamic_cast<CFullStatusView*>(frame->GetViewInSlot(slot));
        };
        findStatus();
        if (!status) {
            walker.Choose(UnitOneMenuPath(38941), EDialogAnswer::kCancel, true); // Status window
            findStatus();
        }
        ASSERT_NE(status, nullptr);
        walker.Choose(MenuPath(38908, 38910), EDialogAnswer::kCancel, true); // Window > Tile
        progtest::Settle(loop, 10);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_tile_status.png"));
        ui::IWindow* w = status->GetWnd();
        ASSERT_NE(w, nullptr);
        ui::RepaintWindow(w);
        ui::ProcessEvents();
        const std::string picture = progtest::OutputFile("program_windows_tile_status_view.png");
        ASSERT_TRUE(w->SaveImage(picture));
        const QImage image(QString::fromStdString(picture));
        ASSERT_FALSE(image.isNull());
        // The first port's boxes: two lines tall, half a line down.
        const ui::STextMetrics m = ui::GetDialogTextMetrics();
        const int lh = std::max(1, m.height + m.externalLeading);
        const int top = lh / 2 + 2;
        const int bottom = lh / 2 + 2 * lh - 3;
        ASSERT_LT(bottom, image.height());
        const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 80; };
        const auto labelGrey = [&](int x, int y) {
            const QRgb p = image.pixel(x, y);
            return std::abs(qRed(p) - qGreen(p)) < 12 && std::abs(qGreen(p) - qBlue(p)) < 12 && qGray(p) > 90 &&
                   qGray(p) < 225;
        };
        // A box's border: a column dark from top to bottom.
        std::vector<int> borders;
        for (int x = 0; x < image.width(); ++x) {
            bool all = true;
            for (int y = top; y <= bottom && all; ++y)
                all = dark(x, y);
            if (all && (borders.empty() || x > borders.back() + 1))
                borders.push_back(x);
            else if (all)
                borders.back() = x; // a double border: the box's right and the next's left
        }
        const std::vector<int> shown{8219, 8220, 8222}; // Preparation, Free space, Analysis
        ASSERT_EQ(borders.size(), shown.size() + 1) << "box borders in the status window's picture";
        for (std::size_t box = 0; box < shown.size(); ++box) {
            const CStr label(shown[box]);
            int lo = -1;
            int hi = -1;
            for (int x = borders[box] + 1; x < borders[box + 1]; ++x)
                for (int y = top; y <= bottom; ++y)
                    if (labelGrey(x, y)) {
                        lo = lo < 0 ? x : lo;
                        hi = x;
                        break;
                    }
            ASSERT_GE(lo, 0) << label.ToUtf8() << " not drawn";
            EXPECT_GT(lo, borders[box] + 2) << label.ToUtf8() << " cut at its left";
            EXPECT_LT(hi, borders[box + 1] - 2) << label.ToUtf8() << " cut at its right";
            EXPECT_GE(hi - lo + 1, ui::GetDialogTextWidth(label) * 8 / 10)
                << label.ToUtf8() << " is " << hi - lo + 1 << " px of " << ui::GetDialogTextWidth(label);
        }
    });
    EXPECT_EQ(code, 0);
}

// Window > Tile on a 1024x768 screen with the analysis window and one or
// two of the unit's other windows: the page's rows and every button of its
// foot row whole, the live graph as large as its tab page.
TEST(ProgramWindows, TileOnA768PixelScreenLeavesTheAnalysisWindowWhole)
{
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-tile", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_tile_768");
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        walker.Choose(UnitOneMenuPath(38945), EDialogAnswer::kCancel, true); // Standard analysis
        // The user worked in it maximised first: its panes were at their largest.
        for (QMdiSubWindow* sub : MdiFrameArea()->subWindowList())
            if (sub->windowTitle().contains(QLatin1String("Standard Analysis")))
                sub->showMaximized();
        progtest::Settle(loop, 10);
        std::vector<std::string> faults;
        for (const int frames : {3, 2}) {
            QMdiArea* area = MdiFrameArea();
            ASSERT_NE(area, nullptr);
            // Down to the number of frames: the windows other than the
            // analysis window closed, the newest first.
            while (area->subWindowList().size() > frames) {
                QMdiSubWindow* other = nullptr;
                for (QMdiSubWindow* sub : area->subWindowList())
                    if (!sub->windowTitle().contains(QLatin1String("Standard Analysis")))
                        other = sub;
                ASSERT_NE(other, nullptr);
                other->close();
                progtest::Settle(loop);
            }
            ASSERT_EQ(area->subWindowList().size(), frames);
            walker.Choose(MenuPath(38908, 38910), EDialogAnswer::kCancel, true); // Window > Tile
            progtest::Settle(loop, 10);
            const std::string stage = "tile of " + std::to_string(frames);
            ui::GetMainWindow()->SaveImage(
                progtest::OutputFile("program_windows_tile_768_" + std::to_string(frames) + ".png"));
            for (const std::string& f : AnalysisWindowFaults(stage, "Standard Analysis"))
                faults.push_back(f);
        }
        EXPECT_TRUE(faults.empty()) << FaultLines(faults);
    });
    EXPECT_EQ(code, 0);
}

// Every analysis kind opened on a 1024x768 screen: the live graph keeps
// the height its axes and their titles need (the six-port kinds' page asked
// for so many lines that the graph was left a thin strip), the page's rows
// and buttons whole.
TEST(ProgramWindows, EveryAnalysisKindsLiveGraphKeepsItsHeightOnA768PixelScreen)
{
    // The unit's commands by their offsets from its command base; one kind
    // per start (a unit runs one analysis at a time).
    const std::pair<int, const char*> kinds[] = {
        {30, "Standard Analysis"}, {32, "High Analysis"}, {31, "Krypton Analysis"}, {33, "Micropore Analysis"}};
    std::vector<std::string> faults;
    for (const auto& kind : kinds) {
        const int entry = kind.first;
        const char* const title = kind.second;
        const int code = progtest::RunProgramWithDemoUnit("porosa-windows-kinds", [&](os::CTestEventLoop& loop) {
            ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
            progtest::Settle(loop);
            auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
            ASSERT_NE(system, nullptr);
            GetMainFrameBase()->OnCommand(static_cast<unsigned>(system->GetConfig()->GetCommandBase() + entry), 0);
            progtest::Settle(loop, 10);
            bool open = false;
            for (QMdiSubWindow* sub : MdiFrameArea()->subWindowList())
                open = open || sub->windowTitle().contains(QLatin1String(title));
            if (!open) {
                faults.push_back(std::string(title) + ": no window opened");
                return;
            }
            ui::GetMainWindow()->SaveImage(
                progtest::OutputFile("program_windows_kind_" + std::to_string(entry) + ".png"));
            for (const std::string& f : AnalysisWindowFaults(title, title))
                faults.push_back(f);
        });
        EXPECT_EQ(code, 0) << title;
    }
    EXPECT_TRUE(faults.empty()) << FaultLines(faults);
}

// Unit 1 > Standard analysis, and again while port 1 runs: two ports' windows, each titled with
// its port and the second a title bar's step from the first (they had one
// title and stood one over the other).
TEST(ProgramWindows, TwoPortsAnalysisWindowsNameTheirPortsAndStandApart)
{
    std::vector<std::string> titles;
    std::vector<QPoint> places;
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-two-ports", [&](os::CTestEventLoop& loop) {
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        ASSERT_NE(system, nullptr);
        GetMainFrameBase()->OnCommand(static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 30), 0);
        progtest::Settle(loop, 10);
        // While port 1 runs, the command opens the next port's window (here
        // opened as the command does, port 1 marked busy as its run marks it).
        system->GetModelConfig()->SetPortInUse(0);
        for (const auto& c : system->GetControllers())
            if (auto* standard = dynamic_cast<CStandardAnalysisController*>(c.get()))
                if (standard->GetPortControllers().size() > 1)
                    standard->GetPortControllers()[1]->ShowWindow();
        progtest::Settle(loop, 10);
        for (QMdiSubWindow* sub : MdiFrameArea()->subWindowList())
            if (sub->windowTitle().contains(QLatin1String("Standard Analysis"))) {
                titles.push_back(sub->windowTitle().toStdString());
                places.push_back(sub->pos());
            }
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_two_ports.png"));
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_NE(titles[0].find(", port "), std::string::npos) << titles[0];
    EXPECT_NE(titles[1].find(", port "), std::string::npos) << titles[1];
    EXPECT_GE(std::abs(places[0].y() - places[1].y()), 20) << "one window over the other";
    EXPECT_GE(std::abs(places[0].x() - places[1].x()), 20) << "one window over the other";
}

// A click into a frame brings it to the front, and the Window menu's
// check mark follows it to that frame's entry (the mark stayed on the frame
// that was in front before).
TEST(ProgramWindows, TheWindowMenusCheckMarkFollowsTheFrameClickedToTheFront)
{
    std::vector<std::string> faults;
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-mark", [&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 10);
        QMdiArea* area = MdiFrameArea();
        ASSERT_NE(area, nullptr);
        ASSERT_GE(area->subWindowList().size(), 2);
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (!sub->isVisible() || sub->isMinimized() || sub == area->activeSubWindow())
                continue;
            const std::string title = sub->windowTitle().toStdString();
            // A click where the frame shows itself, inside its contents.
            sub->raise();
            QWidget* inside = sub->widget();
            const QPoint at(inside->width() / 2, inside->height() / 2);
            QWidget* target = inside->childAt(at) ? inside->childAt(at) : inside;
            const QPoint local = target->mapFrom(inside, at);
            QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
            progtest::Settle(loop);
            if (area->activeSubWindow() != sub)
                faults.push_back("a click into \"" + title + "\" left another frame in front");
            std::vector<std::string> marked;
            for (const progtest::SMenuEntry& e : progtest::ListMenuEntries())
                if (e.checked &&
                    e.path.rfind(progtest::PlainMenuText(QString::fromStdU16String(CStr(38908).Str())), 0) == 0)
                    marked.push_back(e.path);
            if (marked.size() != 1 || marked.front().find(title) == std::string::npos)
                faults.push_back("after a click into \"" + title + "\" the Window menu marks " +
                                 (marked.empty() ? std::string("nothing") : marked.front()));
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(faults.empty()) << FaultLines(faults);
}

// The instrument window minimised: its icon at the foot of the area and a
// sample frame that reached down there do not cover each other: the
// frame's Save and Close stay in sight and reach (the icon covered them),
// and so does the icon (a frame over it hid it). The same after the unit's
// window is made active (its icon comes in front) and after each of
// Window > Cascade, Tile and Arrange Icons.
TEST(ProgramWindows, AMinimisedWindowsIconCoversNoFramesButtons)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    std::vector<std::string> faults;
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-icon", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_icon");
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true); // File > Open
        QMdiArea* area = MdiFrameArea();
        ASSERT_NE(area, nullptr);
        QMdiSubWindow *sample = nullptr, *instrument = nullptr, *other = nullptr;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QString title = sub->windowTitle();
            if (title.contains(QLatin1String("SYNTHETIC")))
                sample = sub;
            else if (title.startsWith(QLatin1String("Instrument - ")))
                instrument = sub;
            else if (sub->isVisible())
                other = sub;
        }
        ASSERT_TRUE(sample && instrument && other);
        // The sample frame at the area's bottom left; another frame away
        // from it at the top right.
        const QRect view = area->viewport()->rect();
        sample->setGeometry(QRect(0, view.height() - 300, 500, 300));
        other->setGeometry(QRect(view.width() - 300, 0, 300, 200));
        area->setActiveSubWindow(instrument);
        progtest::Settle(loop);
        instrument->showMinimized();
        progtest::Settle(loop);
        area->setActiveSubWindow(other);
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_icon.png"));
        ASSERT_TRUE(instrument->isMinimized());
        int buttons = 0;
        for (QAbstractButton* button : sample->findChildren<QAbstractButton*>()) {
            const QString id = button->objectName();
            if ((id != QString::number(CDocFrame::kSaveId) && id != QString::number(CDocFrame::kCloseId)) ||
                !button->isVisibleTo(sample))
                continue;
            ++buttons;
            if (!SeenWhole(*button, *area->viewport()))
                faults.push_back("the sample frame's \"" + button->text().toStdString() + "\" is under another window");
        }
        EXPECT_EQ(buttons, 2);

        // In a cascade the frames in front cover the sample's buttons, as
        // they should: there only the icon is looked at.
        const auto apart = [&](const std::string& stage, bool sampleInFront) {
            ASSERT_TRUE(instrument->isMinimized()) << stage;
            if (!SeenWhole(*instrument, *area->viewport()))
                faults.push_back(stage + ": the minimised window's icon is covered");
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub != instrument && sub->isVisible() && !sub->isMinimized() &&
                    sub->geometry().intersects(instrument->geometry()))
                    faults.push_back(stage + ": \"" + sub->windowTitle().toStdString() + "\" reaches over the icon");
            for (QAbstractButton* button : sample->findChildren<QAbstractButton*>())
                if ((button->objectName() == QString::number(CDocFrame::kSaveId) ||
                     button->objectName() == QString::number(CDocFrame::kCloseId)) &&
                    button->isVisibleTo(sample) &&
                    (sampleInFront ? !SeenWhole(*button, *area->viewport())
                                   : QRect(button->mapTo(area->viewport(), QPoint(0, 0)), button->size())
                                         .intersects(instrument->geometry())))
                    faults.push_back(stage + ": the sample frame's \"" + button->text().toStdString() +
                                     "\" is out of sight or covered");
        };
        apart("minimised", true);
        // The unit's start makes its window the active one.
        area->setActiveSubWindow(instrument);
        progtest::Settle(loop);
        apart("made active", true);
        for (const auto& [entry, name, sampleInFront] :
             {std::tuple{38909, "Cascade", false}, {38910, "Tile", true}, {38911, "Arrange Icons", true}}) {
            walker.Choose(MenuPath(38908, entry), EDialogAnswer::kCancel, true);
            progtest::Settle(loop);
            apart(name, sampleInFront);
        }
        // Dragged down over the icon, maximised and restored: it comes back
        // above the icons' row.
        area->setActiveSubWindow(sample);
        sample->setGeometry(QRect(0, view.height() - 300, 500, 300));
        sample->showMaximized();
        progtest::Settle(loop);
        sample->showNormal();
        progtest::Settle(loop);
        apart("restored", true);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_icon_arranged.png"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(faults.empty()) << FaultLines(faults);
}

// The start on a small screen: the main window placed at 1024x600 before the demonstration unit's windows open (the
// instrument window asks for more height than the area has); each of them opens wholly inside the area, with the
// instrument window's last-point strip in sight.
TEST(ProgramWindows, TheUnitsWindowsOpenWhollyInsideASmallMainWindow)
{
    test::EnsureQtApp();
    insttest::CFreshProgramRoot fresh("porosa-windows-start");
    ASSERT_TRUE(fresh.Ready());
    test::CProgramTestLoop loop;
    std::vector<std::string> faults;
    std::size_t frames = 0;
    SPorosaRunOptions options;
    options.windowedJob = [&](os::IEventLoop&) -> int {
        bool placed = false;
        const auto step = [&](int times) {
            if (!placed)
                if (ui::IMainWindow* main = ui::GetMainWindow()) {
                    progtest::MainWidget()->showNormal();
                    main->SetGeometry(ui::SRect{0, 0, 1024, 600});
                    placed = true;
                }
            loop.Step(times);
        };
        if (!insttest::WaitForDemoUnit(step))
            return PROGTEST_STOP("the demonstration unit did not start");
        progtest::Settle(loop, 10);
        frames = MdiFrameArea() ? static_cast<std::size_t>(MdiFrameArea()->subWindowList().size()) : 0;
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_start.png"));
        faults = FramesOutOfView("start");
        CMainFrameBase* main = GetMainFrameBase();
        return main && main->OnClose() ? 0 : 1;
    };
    EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    fresh.Restore();
    ui::ProcessEvents();
    EXPECT_GE(frames, 1u) << "the unit opened no window";
    EXPECT_TRUE(faults.empty()) << FaultLines(faults);
}

// File > Open brings the opened sample's frame to the front; closing a
// window or a dialog leaves the user in the frame they worked in: the
// instrument window, opened first, does not come to the front.
TEST(ProgramWindows, ClosingAWindowLeavesTheUserInTheFrameTheyWorkedIn)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-focus", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_focus");
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        // File > Open of the analysed sample, with the unit's windows open:
        // its frame comes up in front of them, where the user works on it.
        // The chooser is a window of its own, active while it is open, as a
        // window manager makes it: the main window is active again only once
        // it has gone (the frame area then brought back the child it had
        // active before, over the new frame).
        QPointer<QWidget> chooser;
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chooser = new QWidget(nullptr, Qt::Window);
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            chooser->show();
            QApplication::setActiveWindow(chooser);
            QApplication::processEvents();
            chosen.push_back(CStr::FromUtf8(path));
            QTimer::singleShot(0, [&chooser]() {
                if (chooser)
                    chooser->close();
                QApplication::setActiveWindow(progtest::MainWidget());
            });
            return CFileSelector::kChosen;
        });
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CFileSelector::SetDialogRunner({});
        CContainer* sample = GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)));
        ASSERT_NE(sample, nullptr);
        void* sampleWindow = sample->GetWindow()->GetNativeHandle();
        progtest::Settle(loop);
        EXPECT_EQ(ui::GetMainWindow()->GetActiveChild(), sampleWindow)
            << "File > Open left in front: "
            << ui::GetMainWindow()->GetChildTitle(ui::GetMainWindow()->GetActiveChild()).ToUtf8();
        ui::GetMainWindow()->ActivateChild(sampleWindow);
        progtest::Settle(loop);
        ASSERT_EQ(ui::GetMainWindow()->GetActiveChild(), sampleWindow);
        // A dialog opened and cancelled (File > Open), a report window
        // opened and closed (File > Report), File > Close Report Windows.
        for (const std::string& entry : {MenuPath(38880, 38882), MenuPath(38880, 38890), MenuPath(38880, 38918)}) {
            walker.paths.push_back(path);
            walker.Choose(entry, EDialogAnswer::kCancel);
            progtest::Settle(loop);
            EXPECT_EQ(ui::GetMainWindow()->GetActiveChild(), sampleWindow)
                << entry << ": " << ui::GetMainWindow()->GetChildTitle(ui::GetMainWindow()->GetActiveChild()).ToUtf8();
            ui::GetMainWindow()->ActivateChild(sampleWindow);
            progtest::Settle(loop);
        }
        walker.paths.clear();
    });
    EXPECT_EQ(code, 0);
}

// The main window coming back to the front (a question or a chooser
// closed, the user back from another program) leaves the frame the user
// works in in front, wherever the main window's focus was left: on an X
// server the area brought the child whose widget had the focus last (the
// unit's window) over the sample frame, with the Window menu's mark on it.
// A frame chosen from the Window menu that Tile laid out past the area is
// scrolled into view.
TEST(ProgramWindows, TheMainWindowsReturnKeepsTheFrameInFrontAndTheWindowMenuShowsTheFrameItMarks)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-return", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_return");
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true); // File > Open
        QMdiArea* area = MdiFrameArea();
        ASSERT_NE(area, nullptr);
        QMdiSubWindow *sample = nullptr, *instrument = nullptr;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (sub->windowTitle().contains(QLatin1String("SYNTHETIC")))
                sample = sub;
            else if (sub->windowTitle().startsWith(QLatin1String("Instrument - ")))
                instrument = sub;
        }
        ASSERT_TRUE(sample && instrument);
        ASSERT_EQ(area->activeSubWindow(), sample);
        QWidget* main = progtest::MainWidget();
        for (int round = 0; round < 2; ++round) {
            // A window of its own takes the activation; meanwhile the main
            // window's focus is left in the unit's window.
            QWidget other(nullptr, Qt::Window);
            other.show();
            QApplication::setActiveWindow(&other);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::activeWindow(), &other);
            instrument->setFocus();
            other.close();
            QApplication::setActiveWindow(main);
            progtest::Settle(loop);
            EXPECT_EQ(area->activeSubWindow(), sample)
                << "round " << round << ": in front is "
                << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString() : "nothing");
            EXPECT_EQ(ui::GetMainWindow()->GetChildrenByStacking().front(), sample->widget()) << "round " << round;
        }

        // Laid out past the area (as Tile does when the frames' least sizes
        // do not fit), then chosen from the Window menu.
        const QRect view = area->viewport()->rect();
        sample->setGeometry(QRect(view.width() + 200, view.height() + 150, 500, 400));
        area->setActiveSubWindow(instrument);
        progtest::Settle(loop);
        ui::GetMainWindow()->ActivateChild(sample->widget());
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_menu_scrolls.png"));
        EXPECT_EQ(area->activeSubWindow(), sample);
        const QRect shown = sample->geometry();
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << "the chosen frame at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " in a viewport of " << area->viewport()->width() << "x" << area->viewport()->height();
        // Window > Cascade from there lays every frame out in the viewport.
        walker.Choose(MenuPath(38908, 38909), EDialogAnswer::kCancel, true);
        progtest::Settle(loop);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_cascade_after_scroll.png"));
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isVisible() && !sub->isMinimized())
                EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
                    << "after Cascade \"" << sub->windowTitle().toStdString() << "\" at " << sub->x() << "," << sub->y()
                    << " " << sub->width() << "x" << sub->height();
        walker.paths.clear();
    });
    EXPECT_EQ(code, 0);
}

// A sample opened while the unit starts stays in front when the start
// ends, whether the unit still waited its turn (as for a file named on the
// command line) or its start-up ran: the unit's windows open behind it
// (the start brought the instrument window over the frame just opened).
TEST(ProgramWindows, AFrameOpenedWhileTheUnitStartsStaysInFrontOfTheUnitsWindows)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    test::EnsureQtApp();
    // Opened while the unit waits its turn, while its start-up runs, not at
    // all (then the instrument window comes out on top), or named on the
    // command line, as a file manager starts the program (it opens before
    // the units are queued).
    for (const int when : {0, 1, 2, 3}) {
        const bool running = when == 1;
        const bool named = when == 3;
        const bool opened = when != 2;
        SCOPED_TRACE(when == 0 ? "opened while the unit waits its turn"
                               : (running ? "opened while the start-up runs"
                                          : (named ? "named on the command line" : "nothing opened")));
        int code = -1;
        bool checked = false;
        {
            insttest::CFreshProgramRoot fresh("porosa-windows-start-front");
            ASSERT_TRUE(fresh.Ready());
            test::CProgramTestLoop loop;
            SPorosaRunOptions options;
            if (named) {
                // A copy, as a user's file is (the program is not up yet to
                // save one).
                const std::string path = os::GetDataRoot() + "/data/SYNTHETIC.SMP";
                os::CreateDirectories(os::GetDataRoot() + "/data");
                ASSERT_TRUE(test::WriteFileBytes(path, test::ReadFileBytes(synth::FixturePath().GetNarrowPath())));
                options.startSteps.SetFiles({path});
            }
            options.windowedJob = [&](os::IEventLoop&) -> int {
                for (int i = 0; i < 1200 && (running ? CInstInit5130::CountLive() == 0 : !CInstInit5130::IsStarting(1));
                     ++i)
                    loop.Step(1);
                EXPECT_TRUE(CInstInit5130::IsStarting(1)) << "the unit's start never began";
                EXPECT_EQ(CInstInit5130::CountLive() > 0, running);
                progtest::CMenuWalker walker(loop, "program_windows_start_front");
                walker.paths.push_back(progtest::SaveSyntheticSample());
                if (opened && !named)
                    walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true); // File > Open
                walker.paths.clear();
                EXPECT_TRUE(CInstInit5130::IsStarting(1)) << "the unit had started before the sample opened";
                if (!insttest::WaitForDemoUnit([&](int times) { loop.Step(times); }))
                    return 1;
                progtest::Settle(loop);
                ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_start_front.png"));
                QMdiArea* area = MdiFrameArea();
                QMdiSubWindow *sample = nullptr, *instrument = nullptr;
                for (QMdiSubWindow* sub : area ? area->subWindowList() : QList<QMdiSubWindow*>()) {
                    if (sub->windowTitle().contains(QLatin1String("SYNTHETIC")))
                        sample = sub;
                    else if (sub->windowTitle().startsWith(QLatin1String("Instrument - ")))
                        instrument = sub;
                }
                if (!opened && instrument) {
                    checked = true;
                    EXPECT_EQ(area->activeSubWindow(), instrument);
                }
                if (sample && instrument) {
                    checked = true;
                    EXPECT_EQ(area->activeSubWindow(), sample)
                        << "in front is "
                        << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString() : "nothing");
                    EXPECT_EQ(ui::GetMainWindow()->GetChildrenByStacking().front(), sample->widget());
                }
                CMainFrameBase* main = GetMainFrameBase();
                return main && main->OnClose() ? 0 : 1;
            };
            code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
            fresh.Restore();
        }
        ui::ProcessEvents();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(checked) << "the sample frame or the instrument window did not open";
    }
}

// Two File > New Sample frames at 1024x768: the second stands a title
// bar's step down and right of the first, both wholly in the area, so both
// title bars show (it covered the first exactly).
TEST(ProgramWindows, ASecondNewSampleFrameStandsClearOfTheFirst)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        progtest::MainWidget()->showNormal();
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        std::vector<QWidget*> frames;
        for (int i = 0; i < 2; ++i) {
            frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
            progtest::Settle(loop);
            auto* sample = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
            ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
            frames.push_back(static_cast<QWidget*>(sample->GetWindow()->GetNativeHandle())->parentWidget());
        }
        ASSERT_NE(frames[0], frames[1]);
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_windows_two_new_samples.png"));
        const QRect first = frames[0]->geometry();
        const QRect second = frames[1]->geometry();
        EXPECT_GE(second.top() - first.top(), 20) << "the second frame's title bar over the first's";
        EXPECT_GE(second.left() - first.left(), 20);
        const QRect view = MdiFrameArea()->viewport()->rect();
        EXPECT_TRUE(view.contains(first));
        EXPECT_TRUE(view.contains(second))
            << second.x() << "," << second.y() << " " << second.width() << "x" << second.height();
        const std::vector<std::string> faults = FramesOutOfView("two new samples");
        EXPECT_TRUE(faults.empty()) << FaultLines(faults);
        answers.AnswerNoFromNowOn();
    });
    EXPECT_EQ(code, 0);
}

// An editor opened from a maximised sample frame (the analysis
// adsorptive's editor of its conditions page) and closed again: the sample
// frame is maximised when the user comes back to it (opening the editor
// dropped the frame's state).
TEST(ProgramWindows, AnEditorOpenedFromAMaximisedFrameLeavesItMaximised)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        const std::string path = progtest::SaveSyntheticSample();
        CDocFrame* sample = progtest::OpenByFileOpen(answers, loop, path);
        ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
        sample->SetPresentation(1);
        progtest::Settle(loop);
        ui::IMainWindow* main = ui::GetMainWindow();
        void* sampleWindow = sample->GetWindow()->GetNativeHandle();
        main->SetChildState(sampleWindow, ui::IMainWindow::kChildMaximized);
        progtest::Settle(loop);
        ASSERT_EQ(main->GetChildState(sampleWindow), ui::IMainWindow::kChildMaximized);
        Editor* form = nullptr;
        for (Editor* view : sample->GetViewList())
            if (view->GetWnd() && view->GetWnd()->FindControl(12672))
                form = view;
        ASSERT_NE(form, nullptr) << "no conditions form with the adsorptive button";
        sample->SelectView(sample->IndexOfView(form), false);
        progtest::Settle(loop);
        const int before = sample->GetChildCount();
        form->GetWnd()->FindControl(12672)->Click();
        progtest::Settle(loop);
        ASSERT_GT(sample->GetChildCount(), before) << "the editor did not open";
        CDocFrame* editor = sample->GetChild(before);
        void* editorWindow = editor->GetWindow()->GetNativeHandle();
        main->SaveImage(progtest::OutputFile("program_windows_editor_over_maximised.png"));
        EXPECT_EQ(main->GetActiveChild(), editorWindow);
        EXPECT_EQ(main->GetChildState(sampleWindow), ui::IMainWindow::kChildMaximized) << "under the editor";
        ASSERT_NE(editor->GetCloseButton(), nullptr);
        ASSERT_FALSE(editor->GetCloseButton()->GetControls().empty());
        editor->GetCloseButton()->GetControls().front()->Click();
        progtest::Settle(loop);
        EXPECT_EQ(main->GetActiveChild(), sampleWindow);
        EXPECT_EQ(main->GetChildState(sampleWindow), ui::IMainWindow::kChildMaximized);
        answers.AnswerNoFromNowOn();
    });
    EXPECT_EQ(code, 0);
}

// The view box of a sample frame at the foot of a 1024x768 screen opens
// with the view the frame shows under the pointer (the list, too long to
// open with that entry over the box, was pushed up over the box, and the
// last entry, "User Report 5", lay under the pointer and took the
// highlight at its first move), or clear of the box.
TEST(ProgramWindows, AFramesViewBoxOpensWithTheShownViewUnderThePointer)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        QWidget* mainWidget = progtest::MainWidget();
        ASSERT_NE(mainWidget, nullptr);
        const QRect screen = mainWidget->screen()->availableGeometry();
        ui::GetMainWindow()->SetGeometry(ui::SRect{screen.left(), screen.top(), screen.width(), screen.height()});
        progtest::Settle(loop);
        std::string path;
        CDocFrame* sample = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
        ui::IMainWindow* main = ui::GetMainWindow();
        main->SetChildState(sample->GetWindow()->GetNativeHandle(), ui::IMainWindow::kChildMaximized);
        progtest::Settle(loop);
        auto* frameWidget = static_cast<QWidget*>(sample->GetWindow()->GetNativeHandle());
        auto* box = frameWidget->findChild<QComboBox*>(QString::number(CDocFrame::kPresentationListId));
        ASSERT_NE(box, nullptr) << "the frame has its view box";
        ASSERT_GT(box->count(), 20) << "the sample offers every view";
        const int shown = box->currentIndex();
        ASSERT_GE(shown, 0);
        const QPoint pointer = box->mapToGlobal(box->rect().center());
        ASSERT_GT(pointer.y(), screen.top() + screen.height() * 3 / 4) << "the box is at the screen's foot";
        box->showPopup();
        progtest::Settle(loop);
        QWidget* popup = box->view()->window();
        ASSERT_TRUE(popup && popup->isVisible()) << "the list did not open";
        main->SaveImage(progtest::OutputFile("program_windows_view_box.png"));
        const QModelIndex under = box->view()->indexAt(box->view()->viewport()->mapFromGlobal(pointer));
        if (popup->geometry().contains(pointer))
            EXPECT_EQ(under.row(), shown) << "under the pointer: " << under.data().toString().toStdString()
                                          << "; the frame shows " << box->itemText(shown).toStdString();
        EXPECT_TRUE(screen.contains(popup->geometry())) << "the list reaches off the screen";
        box->hidePopup();
        progtest::Settle(loop);
        answers.AnswerNoFromNowOn();
    });
    EXPECT_EQ(code, 0);
}

// Help and Options say what each line is: About names the program and its
// makers on lines of their own (it read "Porosa / Porosa"), the unit
// configuration names each hardware option ("Option D:" told nothing),
// Help > Web Site without an address in the settings says where to set one
// (it opened a placeholder address), and one that is no web address is
// refused by name.
TEST(ProgramWindows, HelpAndTheUnitConfigurationSayWhatEachLineIs)
{
    std::vector<std::string> aboutLines, optionLines;
    std::vector<std::string> webMessages;
    const int code = progtest::RunProgramWithDemoUnit("porosa-windows-help", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_windows_help");
        walker.onOpened = [&](const std::string& entry, QWidget& window) {
            for (QLabel* label : window.findChildren<QLabel*>())
                if (label->isVisibleTo(&window) && !label->text().trimmed().isEmpty())
                    (entry == MenuPath(38912, 38917) ? aboutLines : optionLines).push_back(label->text().toStdString());
        };
        walker.Choose(MenuPath(38912, 38917), EDialogAnswer::kCancel); // Help > About
        walker.Choose(UnitOneMenuPath(38951), EDialogAnswer::kCancel); // Unit 1 > Unit configuration
        walker.onOpened = {};
        for (const char* address : {"", "www.lab.example"}) {
            os::GetSettingsFile().WriteString("private", "WebSite", address);
            const progtest::SEntryOutcome outcome = walker.Choose(MenuPath(38912, 38915), EDialogAnswer::kCancel);
            std::string told;
            for (const progtest::SOpened& o : outcome.opened)
                told += o.text;
            webMessages.push_back(told);
        }
    });
    EXPECT_EQ(code, 0);
    ASSERT_GE(aboutLines.size(), 3u);
    for (std::size_t i = 0; i < aboutLines.size(); ++i)
        for (std::size_t j = i + 1; j < aboutLines.size(); ++j)
            EXPECT_NE(aboutLines[i], aboutLines[j]) << "About shows the same line twice";
    ASSERT_FALSE(optionLines.empty());
    for (const std::string& line : optionLines)
        EXPECT_FALSE(line.rfind("Option ", 0) == 0 && line.size() == 9 && line.back() == ':')
            << "a hardware option without its meaning: " << line;
    ASSERT_EQ(webMessages.size(), 2u);
    EXPECT_NE(webMessages[0].find("WebSite="), std::string::npos) << webMessages[0];
    EXPECT_NE(webMessages[0].find("porosa.INI"), std::string::npos) << webMessages[0];
    EXPECT_NE(webMessages[1].find("www.lab.example"), std::string::npos) << webMessages[1];
    EXPECT_EQ(webMessages[1].find("browser"), std::string::npos) << webMessages[1];
}

// File > Open Report lists saved reports: its chooser offers the report
// file type first, not the sample types of File > Open.
TEST(ProgramWindows, OpenReportsChooserListsSavedReports)
{
    progtest::CDialogAnswers answers;
    std::vector<std::string> firstFilters;
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
        const auto& entries = selector.GetFilters().GetEntries();
        firstFilters.push_back(entries.empty() ? std::string() : entries.front().pattern.ToUtf8());
        return CFileSelector::kCancelled;
    });
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(firstFilters.size(), 2u);
    EXPECT_EQ(firstFilters[0], "*.REP");
    EXPECT_NE(firstFilters[1].find("*.SMP"), std::string::npos) << firstFilters[1];
}

// Messages that name the real cause. Save As onto a disk that fills up:
// the message names the file the user chose and that the disk is full, not
// the hidden temporary file and not a read-only file.
TEST(ProgramWindows, AFailedSaveNamesTheChosenFileAndTheCause)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        const std::string target =
            std::filesystem::path(samplePath).lexically_normal().replace_filename("COPY.SMP").string();
        answers.boxes.clear();
        answers.paths.push_back(target);
        os::SWriteFaultPlan full;
        full.failAt = 1;
        full.failFromThenOn = true;
        full.mask = static_cast<unsigned>(os::EFileOp::kGrow);
        os::SetWriteFaultPlan(full);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        os::ClearWriteFaults();
        const std::string shown = answers.ShownBoxes();
        EXPECT_NE(shown.find(target), std::string::npos) << shown;
        EXPECT_NE(shown.find(CUserMessage::ErrnoReportText(ENOSPC, CStr::FromUtf8(target)).ToUtf8()), std::string::npos)
            << shown;
        EXPECT_EQ(shown.find("porosa-tmp"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("read-only"), std::string::npos) << shown;
        EXPECT_FALSE(std::filesystem::exists(target));
    });
    EXPECT_EQ(code, 0);
}

} // namespace
