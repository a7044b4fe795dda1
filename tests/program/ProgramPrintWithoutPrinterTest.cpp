// Print on a computer with no printer set up: the report window's Print
// button (File > Report of the synthetic sample) says that no printer is
// set up and offers Save As a PDF; Yes opens the file dialog with a PDF
// proposed and writes the reports there, No writes nothing. Before, the
// printer dialog listed no printer and its Print did nothing the user
// could see.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"
#include "support/TempDir.h"
#include "app/CMainFrameBase.h"
#include "foundation/CStr.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/ReportPrinting.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ProgramPrintWithoutPrinter, PrintSaysNoPrinterIsSetUpAndOffersAPdf)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    SetPrinterSetUpCheck([] { return false; });
    bool ran = false;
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
        QPushButton* print = window->GetListBar()->GetButton(CReportListBar::kPrint);
        ASSERT_TRUE(print != nullptr && print->isEnabled());

        test::TempDir out("porosa-no-printer");
        const std::string question = CStr(44600).ToUtf8();
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes ? "Yes" : "No");
            const std::string pdf = out.File(yes ? "printed-yes.PDF" : "printed-no.PDF");
            bool asked = false;
            std::string proposed;
            answers.handler = [&](QDialog& dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                    if (box->text().toStdString() != question)
                        return false;
                    asked = true;
                    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                    return true;
                }
                auto* chooser = qobject_cast<QFileDialog*>(&dialog);
                auto* name = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                if (name == nullptr)
                    return false;
                proposed = chooser->selectedFiles().value(0).toStdString();
                name->setText(QString::fromStdString(pdf));
                dialog.accept();
                return true;
            };
            print->click();
            progtest::Settle(loop, 10);
            answers.handler = {};
            EXPECT_TRUE(asked) << "Print did not say that no printer is set up; " << answers.ShownBoxes();
            EXPECT_EQ(std::filesystem::exists(pdf), yes);
            if (!yes)
                continue;
            EXPECT_NE(proposed.rfind(".PDF"), std::string::npos) << "a PDF is not what is proposed: " << proposed;
            EXPECT_EQ(test::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
        }
        ran = true;
    });
    SetPrinterSetUpCheck({});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
