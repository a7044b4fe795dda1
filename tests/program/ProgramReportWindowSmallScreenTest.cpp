// The report window as a lab analyst meets it on a 1024 x 768 screen: the
// main window at that size, every report of the synthetic sample ticked,
// File > Report. The window takes the main window's document area, every
// report's page fits its report area across (no sideways scrolling) and
// the list of reports needs no sideways scrolling either. The header pane
// ends between two of its lines (the bar at a fifth of the pane's height
// cut the "Submitter:" row in half), also once its scroll bars settled and
// after the window was resized. Pictures: "program_report_1024_<n>.png".

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CMainFrameBase.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer/ReportPane.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/CReportWindows.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace program_report_window_small_screen {

// The bands of the header window's lines in its viewport: a table's title,
// headings and each line of rows from its layout, another window's own
// lines.
std::vector<SLineSpan> HeaderLines(const CReportTypeWin& header)
{
    std::vector<SLineSpan> lines;
    for (const CReportItemWin* item : header.viewport()->findChildren<CReportItemWin*>(Qt::FindDirectChildrenOnly)) {
        if (item->isHidden())
            continue;
        const int y = item->y() + item->EdgeSize();
        if (const auto* table = dynamic_cast<const CReportTableWin*>(item)) {
            const STableLayout& t = table->GetLayout();
            int top = y;
            for (const int h : {t.titleHeight, t.headingHeight}) {
                lines.push_back({top, top + h});
                top += h;
            }
            for (int line = 0; line < t.Lines(); ++line, top += t.LineHeight(line - 1))
                lines.push_back({top, top + t.LineHeight(line)});
        } else {
            for (const SLineSpan& s : item->GetLineSpans())
                lines.push_back({item->y() + s.top, item->y() + s.bottom});
        }
    }
    return lines;
}

// The header window's visible part ends on a line boundary, at most one
// line above the bar's place at the fraction.
void ExpectHeaderEndsBetweenLines(CReportPaneWin& pane, const std::string& name)
{
    CReportTypeWin* header = pane.GetHeaderWindow();
    if (!header)
        return;
    const int bottom = header->viewport()->height();
    int tallest = 0;
    for (const SLineSpan& line : HeaderLines(*header)) {
        tallest = std::max(tallest, line.bottom - line.top);
        EXPECT_FALSE(line.top < bottom && bottom < line.bottom)
            << name << ": the header pane's edge at " << bottom << " cuts the line from " << line.top << " to "
            << line.bottom;
    }
    const int atFraction = LayoutReportPane(pane.width(), pane.height(), pane.GetFraction(), true).bar.top;
    EXPECT_EQ(pane.GetBarTop(), header->geometry().bottom() + 1) << name;
    EXPECT_LE(pane.GetBarTop(), atFraction) << name;
    EXPECT_LT(atFraction - pane.GetBarTop(), std::max(tallest, 1)) << name << ": the bar rose past a line boundary";
}

TEST(ProgramReportWindowSmallScreen, EveryReportShowsAPageAcrossAndOneLineNames)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop, 1024, 768);
        ASSERT_NE(frame, nullptr);
        progtest::Settle(loop);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        progtest::TickEveryReport(*page);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report window";
        CReportFrameWin* reports = GetOpenReportFrames().back();
        CReportModel& document = *reports->GetDocument();
        ASSERT_GT(document.GetReportCount(), 20u);

        // The window takes the document area: a page beside the list does
        // not fit the 900 pixels it used to open at.
        QWidget* outer = reports->GetOuterWindow();
        ASSERT_NE(outer->parentWidget(), nullptr) << "the report window is not in the main window's area";
        EXPECT_EQ(outer->geometry(), QRect(QPoint(0, 0), outer->parentWidget()->size()));

        // The narrower list keeps every name in reach: none needs the list
        // scrolled sideways (a long name wraps within its row; that it shows
        // whole is ProgramReportList's).
        QListWidget* list = reports->GetListBar()->GetList();
        EXPECT_LE(list->horizontalScrollBar()->maximum(), 0) << "the report list scrolls sideways";
        EXPECT_GE(reports->GetListBar()->width(), CReportListBar::kMinWidth);

        for (std::size_t i = 0; i < document.GetReportCount(); ++i) {
            CReportTypeData* report = document.GetReportAt(i);
            const std::string name = report->GetName().ToUtf8();
            reports->GetView()->SelectReport(report);
            progtest::Settle(loop);
            // As the user sees it: painted (a tab scrolled into view lays
            // the pane out once more).
            reports->grab();
            CReportPaneWin* pane = reports->GetView()->GetPane();
            ASSERT_NE(pane, nullptr);
            ASSERT_EQ(pane->GetReport(), report);
            // A page across the report area: nothing to scroll sideways,
            // the pore-size reports' six-column tables included.
            for (CReportTypeWin* window : {pane->GetHeaderWindow(), pane->GetBodyWindow()})
                if (window) {
                    const QScrollBar* bar = window->horizontalScrollBar();
                    EXPECT_EQ(bar->maximum(), bar->minimum())
                        << name << (window == pane->GetBodyWindow() ? " body" : " header") << " scrolls sideways by "
                        << bar->maximum() - bar->minimum() << " pixels in " << window->viewport()->width();
                }
            ExpectHeaderEndsBetweenLines(*pane, name);
            if (i < 3 || name.rfind("DFT Pore Size Report DFT Cumulative Pore", 0) == 0 ||
                name.rfind("BJH Adsorption Pore Distribution", 0) == 0 ||
                name.rfind("Horvath-Kawazoe Report", 0) == 0 || name.rfind("Dubinin-Astakhov", 0) == 0 ||
                name.rfind("MP-Method", 0) == 0)
                ui::GetMainWindow()->SaveImage(
                    progtest::OutputFile("program_report_1024_" + std::to_string(i) + ".png"));
        }
        // A resized window keeps its header pane ending between two lines.
        ui::IMainWindow* main = ui::GetMainWindow();
        const ui::SRect before = main->GetGeometry();
        for (const int height : {700, 650, 768}) {
            ui::SRect resized = before;
            resized.bottom = resized.top + height;
            main->SetGeometry(resized);
            progtest::Settle(loop);
            reports->grab();
            ExpectHeaderEndsBetweenLines(*reports->GetView()->GetPane(), "resized to " + std::to_string(height));
        }
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_report_1024_resized.png"));
        main->SetGeometry(before);
        progtest::Settle(loop);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

} // namespace program_report_window_small_screen
