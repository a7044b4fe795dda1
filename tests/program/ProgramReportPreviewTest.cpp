// The report window's Print Preview... as a user meets it: File > Report of
// the synthetic sample, the button in the list bar, the report choice
// opening on the shown reports, then the preview, which lays out as many
// pages as Print prints of them. The preview is kept as a PNG beside the
// test's output.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "app/CMainFrameBase.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/ReportPrintDialog.h"
#include "reports/viewer_ui/ReportPrinting.h"

TEST(ProgramReportPreview, PrintPreviewShowsThePagesPrintPrintsOfTheShownReports)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        std::shared_ptr<CReportModel> document = reports->GetDocument();
        ASSERT_GT(document->GetReportCount(), 1u);
        // The first report hidden: the choice opens on the others.
        reports->GetListBar()->GetList()->item(0)->setSelected(true);
        reports->GetListBar()->OnHide();
        progtest::Settle(loop);
        std::vector<CStr> shown;
        for (std::size_t i = 1; i < document->GetReportCount(); ++i)
            shown.push_back(document->GetReportAt(i)->GetName());

        // What Print prints of them on the printer the preview starts from.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(progtest::OutputFile("program_report_preview.pdf")));
        CReportPrintCommand command;
        const int printed = command.Print(*document, shown, printer);
        ASSERT_GT(printed, 1);

        std::vector<CStr> chosen;
        int previewed = -1;
        // Print in the preview proposes its PDF file in the working folder
        // under the printer's document name: the data root's folder of
        // reports and the report's title, not "print.pdf" in the home folder.
        std::string workingFolder;
        std::string documentName;
        const std::string before = QDir::currentPath().toStdString();
        QRect previewAt;
        QRect screenRoom;
        answers.handler = [&](QDialog& dialog) {
            if (auto* choice = qobject_cast<CReportPrintDialog*>(&dialog)) {
                choice->accept();
                chosen = choice->GetChoice().GetChosenNames();
                return true;
            }
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                workingFolder = QDir::currentPath().toStdString();
                documentName = preview->printer()->docName().toStdString();
                QApplication::processEvents();
                if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
                    previewed = pages->pageCount();
                preview->grab().save(QString::fromStdString(progtest::OutputFile("program_report_preview.png")));
                previewAt = preview->geometry();
                if (preview->screen())
                    screenRoom = preview->screen()->availableGeometry();
                preview->reject();
                return true;
            }
            return false;
        };
        QPushButton* button = reports->GetListBar()->GetButton(CReportListBar::kPreview);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        button->click();
        progtest::Settle(loop);
        EXPECT_EQ(chosen, shown);
        EXPECT_EQ(previewed, printed);
        EXPECT_EQ(std::filesystem::path(workingFolder), std::filesystem::path(os::GetDataRoot()) / "data");
        EXPECT_EQ(documentName, "SYNTHETIC.SMP") << document->GetTitle().ToUtf8();
        EXPECT_EQ(QDir::currentPath().toStdString(), before) << "the working folder stayed changed";
        // Wholly on the screen, with room above it for its title bar.
        EXPECT_TRUE(screenRoom.contains(previewAt))
            << "preview at " << previewAt.x() << "," << previewAt.y() << " " << previewAt.width() << "x"
            << previewAt.height() << " on a " << screenRoom.width() << "x" << screenRoom.height() << " screen";
        EXPECT_GE(previewAt.top() - screenRoom.top(), 24);

        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
