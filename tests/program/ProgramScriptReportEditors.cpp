// A script-test sample's report list edited in the running program, as a
// user would: File > Open of the sample, the full view's report list
// (1124), a summary added with a variable (the largest pressure) and a
// sub-report with a warning limit, the sample saved; the Report button
// then opens the verdict report first. The simple view's Select Reports
// button unchecks a report through the list of check marks (1254), and
// the simple view's own report list follows and moves a report.

#include "ProgramTestSupport.h"

#include "analysisscripts/CScrAnlStep.h"
#include "app/CDocFrame.h"
#include "datafiles/CDocumentHost.h"
#include "forms/CKVButtonField.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "sample/CScrSample.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports_ui/CScrReportOptEditor.h"
#include "scriptreports_ui/CScrSummaryEditors.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QPointer>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A leak test recording channel 0 (rising from 1.2 to about 1.44 mmHg over
// an hour) with a data report already in its list.
void WriteLeakTestWithDataReport(const CFileSpec& path)
{
    auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
    ASSERT_TRUE(sample && sample->IsComplete());
    sample->GetInfo()->SetDescription(u"Leak test port 2"_s);
    scrtest::AddRecording(sample->GetConditions()->GetScript(), {0, 1});
    CScrRptData report(0);
    report.SetTitle(u"Leak rate"_s);
    sample->GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({&report}));
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    auto records = scrtest::MakeRecords(2, 720, [](std::uint32_t i) { return 2000u + i * 5000u; },
                                        [](std::uint32_t i, std::size_t k) {
                                            return k == 0 ? 1.2f + 0.004f * static_cast<float>(i) / 12.0f : 0.5f;
                                        });
    ASSERT_TRUE(scrtest::StoreRecords(*sample->GetScrCollectedData(), 0, *records));
    sample->GetScrCollectedData()->SetStartTime(1700000000);
    sample->GetScrCollectedData()->SetEndTime(1700003600);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
}

template <typename T>
T* EditorControl(QWidget& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

void ClickControl(QWidget& dialog, unsigned id)
{
    if (auto* b = EditorControl<QAbstractButton>(dialog, id))
        b->click();
}

void TypeIntoControl(QWidget& dialog, unsigned id, const char* text)
{
    auto* edit = EditorControl<QLineEdit>(dialog, id);
    if (!edit)
        return;
    // As a user types: focus in, the text, focus out (which commits it).
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &in);
    edit->setText(QString::fromUtf8(text));
    Q_EMIT edit->textEdited(edit->text());
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &out);
}

void ChooseEntry(QWidget& dialog, unsigned id, int index)
{
    if (auto* combo = EditorControl<QComboBox>(dialog, id)) {
        combo->setCurrentIndex(index < 0 ? combo->count() - 1 : index);
        Q_EMIT combo->activated(combo->currentIndex());
    }
}

std::vector<std::string> ListTitles(const CScrSample& sample)
{
    CScrRptList list(0);
    ReadScrRptListBody(list, sample.GetReportOptions()->GetReportList());
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        titles.push_back(list.GetAt(i)->GetTitle().ToUtf8() + (list.GetAt(i)->IsSelected() ? "" : " (off)"));
    return titles;
}

TEST(ProgramScriptReportEditors, AReportListGetsASummaryWhoseVerdictOpensTheReport)
{
    progtest::CDialogAnswers answers;
    std::vector<QPointer<QDialog>> handled;
    bool driving = false;
    bool ran = false;
    int summaries = 0;
    int variables = 0;
    int subReports = 0;
    int checkMarks = 0;
    // The summary editor: a new variable, a new sub-report, a picture, OK.
    answers.handler = [&](QDialog& dialog) {
        // Only the dialogs this test opens (not those of the start-up); a
        // dialog becomes the active one again when the dialog it opened
        // closes: it is driven once.
        if (!driving)
            return false;
        // (A dialog gone leaves a null pointer, so a new dialog at its
        // address counts as new.)
        for (const QPointer<QDialog>& seen : handled)
            if (seen == &dialog)
                return true;
        handled.emplace_back(&dialog);
        if (EditorControl<QWidget>(dialog, CScrRptSummaryEdit::kVariables)) {
            ++summaries;
            QTimer::singleShot(0, [&dialog]() {
                TypeIntoControl(dialog, CScrRptSummaryEdit::kTitle, "Leak summary");
                ClickControl(dialog, CScrRptSummaryEdit::kNew);
                ClickControl(dialog, CScrRptSummaryEdit::kNew + 1);
                dialog.resize(640, 480);
                dialog.grab().save(QString::fromStdString(progtest::OutputFile("scr_summary_editor.png")));
                ClickControl(dialog, ui::kIdOk);
            });
            return true;
        }
        if (EditorControl<QWidget>(dialog, CScrRptSummaryVarEdit::kName)) {
            ++variables;
            QTimer::singleShot(0, [&dialog]() {
                ChooseEntry(dialog, CScrRptSummaryVarEdit::kTable, -1);
                TypeIntoControl(dialog, CScrRptSummaryVarEdit::kName, "pmax");
                ChooseEntry(dialog, CScrRptSummaryVarEdit::k1DStatistic, 4); // the largest value
                ClickControl(dialog, ui::kIdOk);
            });
            return true;
        }
        if (EditorControl<QWidget>(dialog, CScrSummarySubRptEdit::kFormula)) {
            ++subReports;
            QTimer::singleShot(0, [&dialog]() {
                TypeIntoControl(dialog, CScrSummarySubRptEdit::kTitle, "Largest pressure");
                TypeIntoControl(dialog, CScrSummarySubRptEdit::kName, "Pressure");
                TypeIntoControl(dialog, CScrSummarySubRptEdit::kFormula, "pmax");
                // Upper warning limit (limit 3) at 1.4 mmHg.
                ClickControl(dialog, CScrSummarySubRptEdit::kLimitOn + 9);
                TypeIntoControl(dialog, CScrSummarySubRptEdit::kLimitValue + 9, "1.4");
                ClickControl(dialog, ui::kIdOk);
            });
            return true;
        }
        if (EditorControl<QWidget>(dialog, CScrReportOptListDialog::kList)) {
            ++checkMarks;
            QTimer::singleShot(0, [&dialog]() {
                if (auto* list = EditorControl<QListWidget>(dialog, CScrReportOptListDialog::kList))
                    if (list->count() > 0)
                        list->item(0)->setCheckState(Qt::Unchecked);
                dialog.grab().save(QString::fromStdString(progtest::OutputFile("scr_report_marks.png")));
                ClickControl(dialog, ui::kIdOk);
            });
            return true;
        }
        return false;
    };
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ui::IMainWindow* main = ui::GetMainWindow();

        test::TempDir dir("porosa-script-report-editors");
        const CFileSpec path(CStr::FromUtf8(dir.File("LK51300002.SVT")));
        WriteLeakTestWithDataReport(path);
        ASSERT_FALSE(HasFatalFailure());

        auto* docFrame = progtest::OpenByFileOpen(answers, loop, path.GetFullPath().ToUtf8());
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the script-test sample";
        auto* sample = dynamic_cast<CScrSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);

        // The full view holds the report list's editor.
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        CScrReportOptEditor* editor = nullptr;
        int at = 0;
        const std::vector<Editor*> views = docFrame->GetEditors();
        for (std::size_t i = 0; i < views.size(); ++i)
            if (auto* e = dynamic_cast<CScrReportOptEditor*>(views[i])) {
                editor = e;
                at = static_cast<int>(i);
            }
        ASSERT_NE(editor, nullptr) << "the full view shows no report list";
        docFrame->SelectView(at, true);
        progtest::Settle(loop);
        ui::IWindow* w = editor->GetWnd();
        ASSERT_NE(w, nullptr);

        driving = true;
        // Add Summary with the closing line current: it goes last.
        editor->GetListEditor()->GetListField()->SetSelection(1, true);
        ui::IControl* addSummary = w->FindControl(CScrRptListSubEdit::kAddSummary);
        ASSERT_NE(addSummary, nullptr);
        addSummary->Click();
        progtest::Settle(loop, 5);
        EXPECT_EQ(summaries, 1);
        EXPECT_EQ(variables, 1);
        EXPECT_EQ(subReports, 1);
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        EXPECT_EQ(ListTitles(*sample), (std::vector<std::string>{"Leak rate", "Leak summary"}));
        main->SaveImage(progtest::OutputFile("scr_report_list_editor.png"));

        // The Report button: the summary's warning puts the verdict report first.
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().back();
        CReportModel& document = *reports->GetDocument();
        ASSERT_GE(document.GetReportCount(), 2u);
        EXPECT_EQ(document.GetReportAt(0)->GetName(), CStr(scrrpttext::kVerdictReportTitle));
        EXPECT_EQ(document.GetReportAt(document.GetReportCount() - 1)->GetName(), u"Leak summary - 2"_s);
        reports->GetView()->SelectReport(document.GetReportAt(0));
        progtest::Settle(loop);
        QWidget* outer = reports->GetOuterWindow();
        outer->resize(1100, 800);
        progtest::Settle(loop);
        EXPECT_TRUE(outer->grab().save(QString::fromStdString(progtest::OutputFile("scr_summary_verdict_report.png"))));
        CloseAllReportFrames();
        progtest::Settle(loop);

        // The simple view's Select Reports: the data report unchecked.
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        CScrSimpleSampleEditor* simple = nullptr;
        for (Editor* e : docFrame->GetEditors())
            simple = simple ? simple : dynamic_cast<CScrSimpleSampleEditor*>(e);
        ASSERT_NE(simple, nullptr);
        // Below the report options' combo the simple view lists the reports
        // with their check marks.
        QWidget* simpleWidget = ui::NativeWidget(simple->GetWnd());
        ASSERT_NE(simpleWidget, nullptr);
        auto* reportList = EditorControl<QListWidget>(*simpleWidget, CScrSimpleSampleEditor::kReportListId);
        ASSERT_NE(reportList, nullptr) << "the simple view shows the report list";
        auto lines = [reportList] {
            std::vector<std::string> shown;
            for (int i = 0; i < reportList->count(); ++i)
                shown.push_back(reportList->item(i)->text().toStdString() +
                                (reportList->item(i)->checkState() == Qt::Checked ? "" : " (off)"));
            return shown;
        };
        ASSERT_EQ(reportList->count(), 3) << "two reports and the closing line";
        EXPECT_EQ(lines()[0], "Leak rate");
        EXPECT_EQ(lines()[1], "Leak summary");
        ui::IControl* select = simple->GetWnd()->FindControl(CScrSimpleSampleEditor::kSelectReportsId);
        ASSERT_NE(select, nullptr) << "the simple view offers the report check marks";
        select->Click();
        progtest::Settle(loop, 5);
        EXPECT_EQ(checkMarks, 1);
        EXPECT_EQ(ListTitles(*sample), (std::vector<std::string>{"Leak rate (off)", "Leak summary"}));
        EXPECT_EQ(sample->GetSelectedReportCount(), 1);
        EXPECT_EQ(lines()[0], "Leak rate (off)") << "the form's list follows the marks set in the dialog";
        // The summary moved up from the form's own list.
        reportList->setCurrentRow(1);
        progtest::Settle(loop);
        ClickControl(*simpleWidget, 1524);
        progtest::Settle(loop);
        EXPECT_EQ(ListTitles(*sample), (std::vector<std::string>{"Leak summary", "Leak rate (off)"}));
        EXPECT_EQ(lines()[0], "Leak summary");
        EXPECT_EQ(reportList->currentRow(), 0) << "the moved report stays current";
        simpleWidget->window()->resize(900, 760);
        progtest::Settle(loop);
        EXPECT_TRUE(simpleWidget->window()->grab().save(
            QString::fromStdString(progtest::OutputFile("scr_simple_report_list.png"))));

        // Saved, so that closing asks nothing.
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
