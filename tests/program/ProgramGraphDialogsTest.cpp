// The dialogs a report graph's context menu opens (title, legend, an
// axis, and the font dialog an axis dialog opens in turn) belong to the
// window that asked: the main window for the graph's dialogs, the axis
// dialog for its font dialog. Owned so, each comes up over its owner and in
// front of it, and stays out of the task bar.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QFontDialog>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>

#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer/GraphInteraction.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/GraphWindow.h"

TEST(ProgramGraphDialogs, TheGraphsDialogsComeUpOverTheMainWindowAndTheFontDialogOverTheAxisDialog)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        // File > Report of the sample, to the screen.
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().back();
        CReportModel& document = *reports->GetDocument();
        CReportGraphItemWin* item = nullptr;
        for (std::size_t i = 0; i < document.GetReportCount() && item == nullptr; ++i) {
            reports->GetView()->SelectReport(document.GetReportAt(i));
            progtest::Settle(loop);
            for (QWidget* w : reports->GetView()->findChildren<QWidget*>())
                if (auto* g = dynamic_cast<CReportGraphItemWin*>(w); g && g->isVisible() && g->IsSelectable()) {
                    item = g;
                    break;
                }
        }
        ASSERT_NE(item, nullptr) << "no graph is shown";
        CReportGraphWin* graphWin = item->GetGraphWindow();
        QWidget* main = ui::NativeWidget(ui::GetMainWindow())->window();
        ASSERT_NE(main, nullptr);
        // The main window in the upper left of the screen, so that its
        // middle is not the screen's.
        const QRect screen = main->screen()->availableGeometry();
        main->setGeometry(screen.left(), screen.top(), screen.width() * 3 / 4, screen.height() * 3 / 4);
        progtest::Settle(loop);
        ASSERT_GT((main->frameGeometry().center() - screen.center()).manhattanLength(), 100);

        // The first axis's command, found in the menu as the user finds it.
        unsigned axisCommand = 0;
        unsigned chosen = 0;
        graphWin->runMenu = [&](QMenu& menu) -> unsigned {
            for (QAction* a : menu.actions())
                if (QMenu* sub = a->menu(); sub != nullptr && a->text() == QStringLiteral("Axis properties"))
                    if (!sub->actions().isEmpty())
                        axisCommand = sub->actions().front()->data().toUInt();
            return chosen;
        };
        const struct {
            const char* what;
            unsigned command;
        } cases[] = {
            {"title", kCmdGraphTitle},
            {"legend", kCmdGraphLegend},
            {"axis", kCmdGraphAxisDialog},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The axis command is known once the menu has been shown.
            chosen = c.command == kCmdGraphAxisDialog ? 0 : c.command;
            if (c.command == kCmdGraphAxisDialog) {
                item->setFocus();
                QKeyEvent look(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
                QApplication::sendEvent(item, &look);
                progtest::Settle(loop);
                ASSERT_GE(axisCommand, kCmdGraphAxisDialog) << "the menu lists no axis";
                chosen = axisCommand;
            }
            int seen = 0;
            ::testing::AssertionResult owned = ::testing::AssertionFailure() << "no dialog came up";
            ::testing::AssertionResult fontOwned = ::testing::AssertionFailure() << "no font dialog came up";
            QPoint centre, mainCentre;
            QPointer<QDialog> graphDialog;
            answers.handler = [&](QDialog& dialog) {
                if (&dialog == graphDialog.data())
                    return true; // back in front once its font dialog closed
                if (qobject_cast<QFontDialog*>(&dialog) != nullptr) {
                    fontOwned = progtest::InFrontOf(dialog, graphDialog.data());
                    dialog.reject();
                    return true;
                }
                ++seen;
                graphDialog = &dialog;
                owned = progtest::InFrontOf(dialog, main);
                centre = dialog.frameGeometry().center();
                mainCentre = main->frameGeometry().center();
                // The axis dialog's label font: a dialog of the axis dialog.
                if (auto* font = dialog.findChild<QAbstractButton*>(QString::number(CRSGraphAxisDlg::kLabelFont))) {
                    QTimer::singleShot(0, font, [font]() { font->click(); });
                    QTimer::singleShot(200, &dialog, [&dialog]() { dialog.reject(); });
                } else {
                    dialog.reject();
                }
                return true;
            };
            item->setFocus();
            QKeyEvent shiftF9(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
            QApplication::sendEvent(item, &shiftF9);
            progtest::Settle(loop);
            answers.handler = {};
            EXPECT_EQ(seen, 1);
            EXPECT_TRUE(owned);
            EXPECT_LE((centre - mainCentre).manhattanLength(), 4)
                << "the dialog stands at " << centre.x() << "," << centre.y() << ", the main window's middle is at "
                << mainCentre.x() << "," << mainCentre.y();
            if (c.command == kCmdGraphAxisDialog)
                EXPECT_TRUE(fontOwned);
        }
        graphWin->runMenu = {};
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
