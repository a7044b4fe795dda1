// The report frame as a person sees it: a document opened through the
// report dispatch shows one tab per report, the header above a scrolling
// column of item windows; screenshots of two tabs and of a scrolled body are
// kept in the build folder. Then the list bar, the placeholder and the split
// bar.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPixmap>

#include "datafiles/CReportDest.h"
#include "foundation/CLogger.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportRunBusy.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/viewer/ReportSystemSettings.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportHeaderWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/ReportPrintDialog.h"
#include "reports/viewer_ui/ReportPrinting.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

std::unique_ptr<CReportFrameWin> OpenFixtureFrame(const std::shared_ptr<CReportModel>& doc)
{
    auto frame = std::make_unique<CReportFrameWin>(doc, doc->GetTitle());
    frame->resize(1000, 720);
    frame->Open(true);
    frame->show();
    ui::ProcessEvents();
    return frame;
}

bool SaveFrameShot(QWidget& w, const char* name)
{
    ui::ProcessEvents();
    return w.grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/" + name));
}

template <class T>
T* FindItemWindowOf(CReportTypeWin* win)
{
    for (std::size_t i = 0; win && i < win->GetItemWindowCount(); ++i)
        if (auto* w = dynamic_cast<T*>(win->GetItemWindow(i)))
            return w;
    return nullptr;
}

// Acts on the next modal dialog of kind T once it is up; a dialog that
// never comes leaves the other modal dialogs to be closed after ten
// seconds, so a missing one fails the test instead of hanging it.
template <class T>
void OnNextModal(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        auto* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        } else if (++*ticks > 1000) {
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

TEST(ReportFrame, DispatchOpensTheDocumentInAFrame)
{
    test::EnsureQtApp();
    test::TempDir dir;
    viewerui_test::CInstalledReportViewer installed;
    CReportDest dest;
    dest.SetDestination(kDestScreen);
    std::shared_ptr<IReportViewer> viewer =
        SendReportToDestination(viewerui_test::MakeFixtureDocument(dir.Path()), dest, nullptr, 0);
    auto* qt = dynamic_cast<CQtReportViewer*>(viewer.get());
    ASSERT_NE(qt, nullptr);
    CReportFrameWin* frame = qt->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetView()->GetTabs()->count(), 2);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Fixture run"));

    // A document without reports (every report type failed to start) still
    // opens its window with nothing displayed, rather than no answer.
    auto empty = std::make_shared<CReportModel>();
    std::shared_ptr<IReportViewer> emptyViewer = SendReportToDestination(empty, dest, nullptr, 0);
    auto* emptyQt = dynamic_cast<CQtReportViewer*>(emptyViewer.get());
    ASSERT_NE(emptyQt, nullptr);
    CReportFrameWin* emptyFrame = emptyQt->GetFrame();
    ASSERT_NE(emptyFrame, nullptr);
    EXPECT_TRUE(emptyFrame->isVisible());
    SaveFrameShot(*emptyFrame, "report_frame_empty.png");
    EXPECT_EQ(emptyFrame->GetView()->GetPane() != nullptr ? emptyFrame->GetView()->GetPane()->GetReport() : nullptr,
              nullptr);
    // Without a screen the stand-in still answers the dispatch.
    SetReportViewerFactory(nullptr);
    delete emptyFrame;
    delete frame;
}

TEST(ReportFrame, ShowsTabsHeaderAndItemsAndScrolls)
{
    test::EnsureQtApp();
    test::TempDir dir;
    WriteSplitLocation(0.2);
    // The program's viewer: graphs show in graph windows.
    viewerui_test::CInstalledReportViewer installed;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportView* view = frame->GetView();
    CRptTabCtrl* tabs = view->GetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Isotherm"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Summary"));
    EXPECT_EQ(frame->GetListBar()->GetList()->count(), 2);

    CReportPaneWin* pane = view->GetPane();
    ASSERT_NE(pane->GetHeaderWindow(), nullptr);
    EXPECT_EQ(pane->GetReport(), doc->GetReportAt(0));
    // The header window shows only the header; its sub-items have windows
    // of their own, the logo among them.
    ASSERT_EQ(pane->GetHeaderWindow()->GetItemWindowCount(), 1u);
    auto* header = dynamic_cast<CReportHeaderWin*>(pane->GetHeaderWindow()->GetHeaderWindow());
    ASSERT_NE(header, nullptr);
    EXPECT_GE(header->GetChildCount(), 4u);
    // The body: table, text, image, two graphs; items stacked below one
    // another.
    CReportTypeWin* body = pane->GetBodyWindow();
    ASSERT_EQ(body->GetItemWindowCount(), 5u);
    int lastBottom = -1;
    for (std::size_t i = 0; i < body->GetItemWindowCount(); ++i) {
        const SPixelRect r = body->GetItemWindow(i)->GetDisplayRect();
        EXPECT_GT(r.top, lastBottom) << i;
        lastBottom = r.bottom - 1;
    }
    auto* table = FindItemWindowOf<CReportTableWin>(body);
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->GetLayout().blocks, 2);
    // The graph window follows the window's width and draws the graph:
    // axes and both curves in their colours.
    auto* graph = FindItemWindowOf<CReportGraphItemWin>(body);
    ASSERT_NE(graph, nullptr);
    EXPECT_GT(graph->width(), table->width() / 2);
    const QImage drawn = graph->GetGraphWindow()->RenderImage();
    int red = 0, blue = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            red += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80 ? 1 : 0;
            blue += qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80 ? 1 : 0;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    EXPECT_TRUE(SaveFrameShot(*frame, "ReportFrame_Isotherm.png"));
    // Scrolled down to the graphs of the first report.
    body->ScrollVerticallyTo(graph->GetDisplayRect().top);
    ui::ProcessEvents();
    EXPECT_GT(body->ScrollY(), 0);
    EXPECT_TRUE(SaveFrameShot(*frame, "ReportFrame_IsothermGraphs.png"));

    // The second tab shows the second report.
    tabs->setCurrentIndex(1);
    ui::ProcessEvents();
    EXPECT_EQ(view->GetPane()->GetReport(), doc->GetReportAt(1));
    EXPECT_TRUE(SaveFrameShot(*frame, "ReportFrame_Summary.png"));

    // Scrolled into the long table: its heading row stays at the top of
    // the visible part.
    CReportTypeWin* summaryBody = view->GetPane()->GetBodyWindow();
    auto* longTable = FindItemWindowOf<CReportTableWin>(summaryBody);
    ASSERT_NE(longTable, nullptr);
    EXPECT_GT(longTable->height(), summaryBody->viewport()->height());
    summaryBody->ScrollVerticallyTo(longTable->GetDisplayRect().top + 200);
    ui::ProcessEvents();
    EXPECT_GT(summaryBody->ScrollY(), 0);
    EXPECT_LT(longTable->y(), 0);
    EXPECT_TRUE(SaveFrameShot(*frame, "ReportFrame_SummaryScrolled.png"));

    // Back to the first report: its windows are made afresh.
    tabs->setCurrentIndex(0);
    ui::ProcessEvents();
    EXPECT_EQ(view->GetPane()->GetReport(), doc->GetReportAt(0));
}

TEST(ReportFrame, ListBarDeletesAfterOneQuestionAndHidingLeavesThePlaceholder)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportListBar* bar = frame->GetListBar();
    int asked = 0;
    bar->confirmDelete = [&asked]() {
        ++asked;
        return false;
    };
    bar->OnDelete();
    EXPECT_EQ(asked, 0); // nothing selected, nothing asked
    bar->GetList()->selectAll();
    bar->OnHide();
    ASSERT_EQ(frame->GetView()->GetTabs()->count(), 1);
    EXPECT_EQ(frame->GetView()->GetTabs()->tabText(0), QStringLiteral("No report shown"));
    EXPECT_EQ(frame->GetView()->GetPane()->GetBodyWindow()->objectName(), QStringLiteral("EmprtBottom"));
    EXPECT_EQ(frame->GetView()->GetTabMode(), 0);
    bar->OnShow();
    EXPECT_EQ(frame->GetView()->GetTabs()->count(), 2);

    bar->GetList()->selectAll();
    bar->OnDelete();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetReportCount(), 2u);
    bar->confirmDelete = [&asked]() {
        ++asked;
        return true;
    };
    bar->GetList()->selectAll();
    bar->OnDelete();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc->GetReportCount(), 0u);
    EXPECT_EQ(bar->GetList()->count(), 0);
    EXPECT_FALSE(bar->GetButton(CReportListBar::kSaveAs)->isEnabled());
    EXPECT_EQ(frame->GetView()->GetTabs()->count(), 1);
}

// A document locked against output keeps Save As, Print and Print
// Preview off, also after the list is refilled by a delete.
TEST(ReportFrame, ALockedDocumentStaysUnsavedAfterAReportIsDeleted)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    doc->SetMarked();
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportListBar* bar = frame->GetListBar();
    bar->confirmDelete = []() { return true; };
    ASSERT_GT(bar->GetList()->count(), 1);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "opened" : "after a delete");
        for (int id : {CReportListBar::kSaveAs, CReportListBar::kPrint, CReportListBar::kPreview})
            EXPECT_FALSE(bar->GetButton(id)->isEnabled()) << id;
        bar->GetList()->item(0)->setSelected(true);
        bar->OnDelete();
    }
}

// The list bar's Print Preview... asks for the reports as Print does (the
// shown ones chosen) and previews the pages Print would print of them.
TEST(ReportFrame, PrintPreviewShowsThePagesOfTheChosenReports)
{
    test::EnsureQtApp();
    test::TempDir dir;
    viewerui_test::CInstalledReportViewer installed;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportListBar* bar = frame->GetListBar();
    // The first report hidden: the choice opens on the second alone.
    ASSERT_EQ(doc->GetReportCount(), 2u);
    bar->GetList()->item(0)->setSelected(true);
    bar->OnHide();
    const CStr second = doc->GetReportAt(1)->GetName();

    // What Print prints of the second report on the printer the preview
    // starts from, and of both.
    auto printedPages = [&](const std::vector<CStr>& names, const char* file) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.File(file)));
        CReportPrintCommand command;
        return command.Print(*doc, names, printer);
    };
    const int expected = printedPages({second}, "second.pdf");
    ASSERT_GT(expected, 0);
    ASSERT_NE(printedPages({}, "both.pdf"), expected) << "the fixture cannot tell the choice apart";

    std::vector<CStr> offered;
    QString choiceTitle;
    int previewed = -1;
    OnNextModal<CReportPrintDialog>([&](CReportPrintDialog& choice) {
        OnNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            ui::ProcessEvents();
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
                previewed = pages->pageCount();
            SaveFrameShot(preview, "report_frame_print_preview.png");
            preview.reject();
        });
        choiceTitle = choice.windowTitle();
        choice.accept();
        offered = choice.GetChoice().GetChosenNames();
    });
    QPushButton* button = bar->GetButton(CReportListBar::kPreview);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Print Preview..."));
    button->click();
    EXPECT_EQ(offered, std::vector<CStr>{second});
    EXPECT_EQ(choiceTitle.toStdString(), "Print Preview") << "the choice names the command it leads to";
    EXPECT_EQ(previewed, expected);
}

// Ctrl+P wherever the focus is in the frame is the Print button: the print
// command with its dialog; nothing while the document is locked against
// output.
TEST(ReportFrame, CtrlPPrintsWithTheDialogFromTheListAndTheReport)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::vector<bool> prints;
    SetReportPrintHandler([&prints](CReportFrameWin&, bool withDialog) { prints.push_back(withDialog); });
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportItemWin* item = frame->GetView()->GetPane()->GetBodyWindow()->GetItemWindow(0);
    ASSERT_NE(item, nullptr);
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QKeyEvent plainP(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier);
    QApplication::sendEvent(frame->GetListBar()->GetList(), &ctrlP);
    QApplication::sendEvent(item, &ctrlP);
    QApplication::sendEvent(frame->GetListBar()->GetList(), &plainP);
    EXPECT_EQ(prints, (std::vector<bool>{true, true}));
    frame->GetListBar()->GetButton(CReportListBar::kPrint)->setEnabled(false);
    QApplication::sendEvent(frame->GetListBar()->GetList(), &ctrlP);
    EXPECT_EQ(prints.size(), 2u);
    SetReportPrintHandler(nullptr);
}

TEST(ReportFrame, SplitBarDragIsStoredOnRelease)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    WriteSplitLocation(0.2);
    CReportPaneWin pane;
    pane.resize(300, 405);
    pane.CreatePanes(doc->GetReportAt(0));
    // The bar's top at trunc(400 * 0.2) = 80.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 82), QPointF(10, 82), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 132), QPointF(10, 132), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &up);
    EXPECT_DOUBLE_EQ(pane.GetFraction(), 0.325);
    EXPECT_EQ(ReadReportSystemText(u"SplitLoc", u""), CStr(u"0.3250"));
    EXPECT_EQ(pane.GetHeaderWindow()->geometry().bottom() + 1, 130);
    // A press away from the bar drags nothing.
    QMouseEvent elsewhere(QEvent::MouseButtonPress, QPointF(10, 300), QPointF(10, 300), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &elsewhere);
    QCoreApplication::sendEvent(&pane, &up);
    EXPECT_DOUBLE_EQ(pane.GetFraction(), 0.325);
}

TEST(ReportFrame, FileOutputThroughTheDispatchWritesEveryTypeAndReportsAFailedWrite)
{
    test::EnsureQtApp();
    test::TempDir dir;
    viewerui_test::CInstalledReportViewer installed;
    const struct {
        std::uint16_t type;
        const char* name;
        const char* start; // the file's first bytes
    } cases[] = {
        {kFileText, "out.TXT", "\xFF\xFE"},
        {kFileTableData, "out.ECD", ""},
        {kFileXml, "out.XML", "\xEF\xBB\xBF"},
        {kFileReport, "out.REP", "\x0F\x07\x06\x03"},
        {kFileSpreadsheet, "out.XLS", "\xD0\xCF\x11\xE0"},
        {kFilePdf, "out.PDF", "%PDF"},
    };
    for (const auto& c : cases) {
        CReportDest dest;
        dest.SetDestination(kDestFile);
        dest.SetFileType(c.type);
        dest.SetPath(CStr::FromUtf8(dir.File(c.name)));
        std::shared_ptr<IReportViewer> viewer =
            SendReportToDestination(viewerui_test::MakeFixtureDocument(dir.Path()), dest, nullptr, 0);
        auto* qt = dynamic_cast<CQtReportViewer*>(viewer.get());
        ASSERT_NE(qt, nullptr) << c.name;
        // A window that only writes a file is titled as such, not by the
        // document.
        ASSERT_NE(qt->GetFrame(), nullptr) << c.name;
        EXPECT_EQ(qt->GetFrame()->windowTitle().toStdString(), CStr(3067).ToUtf8()) << c.name;
        const std::string bytes = test::ReadFileBytes(dir.File(c.name));
        EXPECT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(bytes.rfind(c.start, 0), 0u) << c.name;
        ui::ProcessEvents(); // the frame closes itself after file output
    }
    // A folder that does not exist: nothing is written and the error names
    // the path.
    CReportDest dest;
    dest.SetDestination(kDestFile);
    dest.SetFileType(kFileText);
    const std::string missing = dir.File("no/such/folder/out.TXT");
    dest.SetPath(CStr::FromUtf8(missing));
    const std::size_t queued = CLogger::Instance().GetQueue().size();
    SendReportToDestination(viewerui_test::MakeFixtureDocument(dir.Path()), dest, nullptr, 0);
    EXPECT_TRUE(test::ReadFileBytes(missing).empty());
    ASSERT_GT(CLogger::Instance().GetQueue().size(), queued);
    EXPECT_NE(CLogger::Instance().GetQueue().back().text.ToUtf8().find("no/such/folder"), std::string::npos);
    ui::ProcessEvents();
    SetReportViewerFactory(nullptr);
}

TEST(ReportFrame, OpensAsAChildOfTheMainWindow)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::unique_ptr<ui::IMainWindow> main = ui::CreateMainWindow(u"Main");
    ASSERT_NE(main, nullptr);
    main->Show(true);
    viewerui_test::CInstalledReportViewer installed;
    CReportDest dest;
    dest.SetDestination(kDestScreen);
    std::shared_ptr<IReportViewer> viewer =
        SendReportToDestination(viewerui_test::MakeFixtureDocument(dir.Path()), dest, nullptr, 0);
    auto* qt = dynamic_cast<CQtReportViewer*>(viewer.get());
    ASSERT_NE(qt, nullptr);
    QPointer<CReportFrameWin> frame = qt->GetFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_NE(frame->GetOuterWindow(), frame.data());
    ui::ProcessEvents();
    EXPECT_EQ(main->GetChildrenByStacking().size(), 1u);
    // Closing the frame deletes it with its child window.
    frame->GetOuterWindow()->close();
    ui::ProcessEvents();
    ui::ProcessEvents();
    EXPECT_TRUE(frame.isNull());
    SetReportViewerFactory(nullptr);
    main->Destroy();
    ui::ProcessEvents();
}

// A table indented from the window's left edge and reaching past its right
// edge (a pore table's last column in a narrow report window) is read by
// scrolling sideways: the bar reaches its right edge, however small the
// overhang against the indent, and no bar shows once it fits.
TEST(ReportFrame, AWindowIndentedAndReachingPastTheRightEdgeScrollsSideways)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportTypeWin* body = frame->GetView()->GetPane()->GetBodyWindow();
    auto* table = FindItemWindowOf<CReportTableWin>(body);
    ASSERT_NE(table, nullptr);
    const int width = body->viewport()->width();
    const SPixelRect at = table->GetDisplayRect();
    struct SCase {
        int left, right; // display pixels
        bool scrolls;
    };
    const SCase cases[] = {
        {72, width + 17, true}, // overhang smaller than the indent
        {10, width + 60, true}, // overhang larger than the indent
        {72, width - 20, false},
    };
    for (const SCase& c : cases) {
        table->SetDisplayRect(SPixelRect{c.left, at.top, c.right, at.bottom}, false);
        body->UpdateScrollBars();
        // Read back: the item keeps hundredths of an inch.
        const int right = table->GetDisplayRect().right;
        QScrollBar* bar = body->horizontalScrollBar();
        if (c.scrolls) {
            EXPECT_GE(bar->maximum() + width, right - 1) << c.left << ".." << right;
            EXPECT_EQ(bar->minimum(), 0);
        } else {
            EXPECT_EQ(bar->maximum(), bar->minimum()) << c.left << ".." << c.right;
        }
    }
}

TEST(ReportFrame, ScrollKeysAndTabWalkTheBody)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    CReportTypeWin* body = frame->GetView()->GetPane()->GetBodyWindow();
    ASSERT_GE(body->GetItemWindowCount(), 2u);
    CReportItemWin* first = body->GetItemWindow(0);
    CReportItemWin* second = body->GetItemWindow(1);
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
        ui::ProcessEvents();
    };
    press(first, Qt::Key_PageDown);
    EXPECT_GT(body->ScrollY(), 0);
    const int afterPage = body->ScrollY();
    press(first, Qt::Key_Up);
    // A line is an eighth of the visible height.
    EXPECT_EQ(afterPage - body->ScrollY(), std::max(1, body->viewport()->height() / 8));
    press(first, Qt::Key_Home);
    EXPECT_EQ(body->ScrollY(), body->verticalScrollBar()->minimum());
    // Tab hands the ring's focus on to the next item window, Shift+Tab back.
    first->TakeFocus();
    ASSERT_TRUE(first->HasFocusMark());
    press(first, Qt::Key_Tab);
    EXPECT_TRUE(second->HasFocusMark());
    EXPECT_FALSE(first->HasFocusMark());
    press(second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first->HasFocusMark());
}

// The mouse wheel over a report: a notch scrolls three lines (an eighth of
// the visible height each); a fast turn that brings two notches or more in
// one event turns a page per notch, up or down.
TEST(ReportFrame, AFastWheelTurnPagesAndANotchScrollsLines)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    // The summary's long table in a low window gives room for several pages.
    frame->resize(1000, 400);
    frame->GetView()->GetTabs()->setCurrentIndex(1);
    ui::ProcessEvents();
    CReportTypeWin* body = frame->GetView()->GetPane()->GetBodyWindow();
    QScrollBar* bar = body->verticalScrollBar();
    const int page = bar->pageStep();
    const int line = bar->singleStep();
    ASSERT_GE(bar->maximum() - bar->minimum(), 3 * page);
    const auto wheel = [body](int delta) {
        const QPointF at(body->viewport()->width() / 2.0, body->viewport()->height() / 2.0);
        QWheelEvent e(at, body->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(body->viewport(), &e);
        ui::ProcessEvents();
    };
    const struct {
        int delta;
        int moved; // how far down the report goes
    } cases[] = {
        {-120, 3 * line}, {120, -3 * line}, {-240, 2 * page}, {-360, 3 * page}, {240, -2 * page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        body->ScrollVerticallyTo(bar->minimum() + (c.moved < 0 ? 3 * page : 0));
        ui::ProcessEvents();
        const int before = body->ScrollY();
        wheel(c.delta);
        EXPECT_EQ(body->ScrollY() - before, c.moved);
    }
}

// The tab row is the first stop of the focus ring: Tab leaves it for the
// first item that can be selected (the header), Shift+Tab brings the focus
// back, and Shift+Tab on the row wraps to the body's last selectable item.
// Ctrl+Tab is not a ring key.
TEST(ReportFrame, TabLeavesTheTabRowForTheFirstSelectableItemAndShiftTabComesBack)
{
    test::EnsureQtApp();
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());
    std::unique_ptr<CReportFrameWin> frame = OpenFixtureFrame(doc);
    frame->activateWindow();
    ui::ProcessEvents();
    CRptTabCtrl* tabs = frame->GetView()->GetTabs();
    CReportItemWin* header = frame->GetView()->GetPane()->GetHeaderWindow()->GetHeaderWindow();
    CReportTypeWin* body = frame->GetView()->GetPane()->GetBodyWindow();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->CanTakeFocus());
    CReportItemWin* lastInBody = nullptr;
    for (std::size_t i = 0; i < body->GetItemWindowCount(); ++i)
        if (body->GetItemWindow(i)->CanTakeFocus())
            lastInBody = body->GetItemWindow(i);
    ASSERT_NE(lastInBody, nullptr);
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
        ui::ProcessEvents();
    };
    tabs->TakeFocus();
    ASSERT_TRUE(tabs->hasFocus());
    press(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(tabs->HasFocusMark()) << "Ctrl+Tab stays";
    press(tabs, Qt::Key_Tab);
    EXPECT_TRUE(header->HasFocusMark());
    EXPECT_TRUE(header->hasFocus());
    EXPECT_FALSE(tabs->HasFocusMark());
    press(header, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(tabs->HasFocusMark());
    EXPECT_TRUE(tabs->hasFocus());
    press(tabs, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(lastInBody->HasFocusMark());
    EXPECT_TRUE(lastInBody->hasFocus());
}

// While a sample's reports are calculated the program's viewer shows the wait
// cursor, and takes it back when the calculation ends.
TEST(ReportFrame, TheReportRunShowsTheWaitCursorWhileItCalculates)
{
    test::EnsureQtApp();
    viewerui_test::CInstalledReportViewer installed;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CReportRunBusy busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
