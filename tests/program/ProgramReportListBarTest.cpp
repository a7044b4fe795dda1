// The report window's list bar as a user meets it after File > Report of a
// sample: Hide and Show change the tabs, Delete asks once and takes the
// report out of the document, Enter or Escape in the bar leave the window
// open, and Styles saves the default styles and shows the report afresh.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CMainFrameBase.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer/CurveDefaults.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/CRptFontDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace program_report_list_bar {

std::vector<std::string> TabTexts(CReportFrameWin& window)
{
    std::vector<std::string> texts;
    CRptTabCtrl* tabs = window.GetView()->GetTabs();
    for (int i = 0; i < tabs->count(); ++i)
        texts.push_back(tabs->tabText(i).toStdString());
    return texts;
}

std::vector<std::string> ListedNames(CReportFrameWin& window)
{
    std::vector<std::string> names;
    QListWidget* list = window.GetListBar()->GetList();
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->item(i)->text().toStdString());
    return names;
}

void SelectRow(CReportFrameWin& window, int row)
{
    QListWidget* list = window.GetListBar()->GetList();
    list->clearSelection();
    list->item(row)->setSelected(true);
}

void Click(CReportFrameWin& window, int button, os::CTestEventLoop& loop)
{
    QPushButton* b = window.GetListBar()->GetButton(button);
    ASSERT_NE(b, nullptr);
    b->click();
    progtest::Settle(loop, 5);
}

// Two File > Report windows of one sample: the second's title takes ":2",
// so the Window menu tells them apart (both read "Report: ...SMP").
TEST(ProgramReportListBar, ASecondReportWindowOfTheSameSampleHasATitleOfItsOwn)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::size_t before = GetOpenReportFrames().size();
        for (int i = 0; i < 2; ++i) {
            answers.paths.push_back(sample);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
        }
        ASSERT_EQ(GetOpenReportFrames().size(), before + 2) << answers.ShownBoxes();
        const QString first = GetOpenReportFrames()[before]->windowTitle();
        const QString second = GetOpenReportFrames()[before + 1]->windowTitle();
        EXPECT_TRUE(first.startsWith(QStringLiteral("Report: "))) << first.toStdString();
        EXPECT_EQ(second.toStdString(), (first + QStringLiteral(":2")).toStdString());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramReportListBar, HideShowAndDeleteChangeTheTabsAndTheDocument)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    int questions = 0;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::size_t before = GetOpenReportFrames().size();
        answers.paths.push_back(sample);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Report opened no report window";
        CReportFrameWin* window = GetOpenReportFrames().back();
        const std::vector<std::string> names = ListedNames(*window);
        ASSERT_GE(names.size(), 2u) << "the synthetic sample reports at least two reports";
        EXPECT_EQ(TabTexts(*window), names) << "every report has its tab, in document order";

        // Hide the second report: its tab goes, the list keeps it.
        SelectRow(*window, 1);
        Click(*window, CReportListBar::kHide, loop);
        std::vector<std::string> withoutSecond = names;
        withoutSecond.erase(withoutSecond.begin() + 1);
        EXPECT_EQ(TabTexts(*window), withoutSecond);
        EXPECT_EQ(ListedNames(*window), names);
        // Show it again: the tab is back in its place.
        SelectRow(*window, 1);
        Click(*window, CReportListBar::kShow, loop);
        EXPECT_EQ(TabTexts(*window), names);

        // Enter and Escape in the bar leave the window open.
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(window->GetListBar(), &press);
            progtest::Settle(loop, 5);
        }
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "a key in the list bar closed the report window";

        // Delete the first report: asked once, answered OK.
        answers.handler = [&](QDialog& dialog) {
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == QStringLiteral("OK")) {
                    ++questions;
                    b->click();
                    return true;
                }
            return false;
        };
        SelectRow(*window, 0);
        Click(*window, CReportListBar::kDelete, loop);
        answers.handler = nullptr;
        EXPECT_EQ(questions, 1);
        const std::vector<std::string> rest(names.begin() + 1, names.end());
        EXPECT_EQ(ListedNames(*window), rest);
        EXPECT_EQ(TabTexts(*window), rest);
        ASSERT_EQ(window->GetDocument()->GetReportCount(), rest.size());
        EXPECT_EQ(window->GetDocument()->GetReportAt(0)->GetName().ToUtf8(), rest.front());

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// The list bar's Styles button opens the default-style dialog; Save there
// keeps the curve defaults typed in it and shows the report afresh, so the
// new defaults take effect in the window at once.
TEST(ProgramReportListBar, TheStylesButtonSavesTheDefaultsAndShowsTheReportAfresh)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool answered = false;
    bool ran = false;
    const SCurveDefaults kept = GetCurveDefaults();
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        answers.paths.push_back(sample);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report window";
        CReportFrameWin* window = GetOpenReportFrames().back();
        // Guarded: a pane made anew may take the old one's address.
        const QPointer<CReportPaneWin> paneBefore = window->GetView()->GetPane();
        const CReportTypeData* shownBefore = paneBefore ? paneBefore->GetReport() : nullptr;
        ASSERT_NE(shownBefore, nullptr);
        const int width = GetCurveDefaults().lineWidth == 3 ? 4 : 3;

        answers.handler = [&](QDialog& dialog) {
            auto* lineWidth = dialog.findChild<QLineEdit*>(QStringLiteral("1557"));
            auto* save = dialog.findChild<QAbstractButton*>(QStringLiteral("1536"));
            if (!lineWidth || !save)
                return false;
            lineWidth->selectAll();
            lineWidth->insert(QString::number(width));
            answered = true;
            save->click();
            return true;
        };
        Click(*window, CReportListBar::kStyles, loop);
        answers.handler = nullptr;
        ASSERT_TRUE(answered) << "the Styles button opened no default-style dialog; " << answers.ShownBoxes();
        EXPECT_EQ(GetCurveDefaults().lineWidth, width);
        EXPECT_TRUE(std::filesystem::exists(GetCurveDefaultsPath())) << GetCurveDefaultsPath();
        const SCurveDefaults held = GetCurveDefaults();
        SetCurveDefaults(SCurveDefaults{});
        ASSERT_TRUE(LoadCurveDefaults());
        EXPECT_EQ(GetCurveDefaults().lineWidth, held.lineWidth) << "the saved file holds another width";
        // The same report, shown in a pane made anew.
        const CReportPaneWin* paneAfter = window->GetView()->GetPane();
        ASSERT_NE(paneAfter, nullptr);
        EXPECT_TRUE(paneBefore.isNull()) << "the report was not shown afresh";
        EXPECT_EQ(paneAfter->GetReport(), shownBefore);

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        ran = true;
    });
    SetCurveDefaults(kept);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// Styles, then Modify on the marked style: the font dialog offers the
// style's orientation; the one chosen there is in "font.dta" after Save.
TEST(ProgramReportListBar, TheStylesModifyGivesTheStyleTheOrientationChosenAndSaveKeepsIt)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    bool asked = false;
    bool modified = false;
    bool saved = false;
    double shown = -1.0;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        answers.paths.push_back(sample);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report window";
        CReportFrameWin* window = GetOpenReportFrames().back();
        const std::int32_t before = GetReportStyle(1).orientation;

        answers.handler = [&](QDialog& dialog) {
            if (auto* font = dynamic_cast<CRptFontDialog*>(&dialog)) {
                QDoubleSpinBox* box = font->GetOrientationBox();
                if (box == nullptr || !box->isVisible())
                    return false;
                shown = box->value();
                box->setValue(22.5);
                font->accept();
                modified = true;
                return true;
            }
            auto* modify = dialog.findChild<QAbstractButton*>(QStringLiteral("1537"));
            auto* save = dialog.findChild<QAbstractButton*>(QStringLiteral("1536"));
            if (!modify || !save)
                return false;
            // Modify runs the font dialog modally: clicked from the event
            // loop, so the answers reach that dialog too; Save once back
            // (also when the font dialog was not answered, so the test
            // ends).
            if (!asked) {
                asked = true;
                QTimer::singleShot(0, modify, [modify] { modify->click(); });
            } else {
                saved = true;
                save->click();
            }
            return true;
        };
        Click(*window, CReportListBar::kStyles, loop);
        answers.handler = nullptr;
        ASSERT_TRUE(modified) << "Modify opened no font dialog with an orientation; " << answers.ShownBoxes();
        ASSERT_TRUE(saved);
        EXPECT_DOUBLE_EQ(shown, before / 10.0) << "the dialog did not start on the style's orientation";
        EXPECT_EQ(GetReportStyle(1).orientation, 225);
        // Read back from the file.
        SReportStyle other = GetReportStyle(1);
        other.orientation = 0;
        SetReportStyle(1, other);
        ASSERT_TRUE(LoadReportFonts());
        EXPECT_EQ(GetReportStyle(1).orientation, 225) << "the saved file holds another orientation";

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        ran = true;
    });
    ResetReportStyles();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

} // namespace program_report_list_bar
