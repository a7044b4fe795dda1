// An open report window follows the units the user picks: File > Report of
// the synthetic sample (isotherm, BET, t-plot, BJH), the window left open,
// Options > Units with the length in nm and the pressure in kPa: the
// window's reports are made again and speak the new units, with the same
// report displayed. So does the window of a sample frame's Report button,
// and the reports the user deleted from it stay deleted. The summary's
// constants in µmol/g read as their own reports'.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "app/CDocFrame.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "app/CMainFrameBase.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"

namespace {

// Every heading, cell, table title and axis title of the document's reports.
std::string ShownReportText(const CReportModel& document)
{
    std::string text;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r)
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes()) {
            if (auto* table = dynamic_cast<CReportTableData*>(node.element)) {
                text += table->GetTitle().ToUtf8() + "\n";
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                    text += table->GetColumn(c)->heading.ToUtf8() + "\n";
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                        text += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
                }
            } else if (auto* graph = dynamic_cast<CReportGraphData*>(node.element)) {
                for (std::size_t a = 0; a < graph->GetAxisCount(); ++a)
                    text += graph->GetAxisAt(a)->title.ToUtf8() + "\n";
            }
        }
    return text;
}

bool Mentions(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ProgramReportUnits, AnOpenReportWindowShowsItsReportsInTheUnitsPickedSince)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->findChild<QAbstractButton*>("611")->click(); // Å
        progtest::Settle(loop);
        ASSERT_EQ(units::Length.GetUnitText(true), CStr(u"\u00c5"));
        const CStr pressureBefore = units::GasPressure.GetUnitText(true);

        // File > Report of the sample; the window stays open, its second
        // report displayed.
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        ASSERT_GT(reports->GetDocument()->GetReportCount(), 1u);
        CReportTypeData* second = reports->GetDocument()->GetReportAt(1);
        reports->GetView()->SelectReport(second);
        progtest::Settle(loop);
        const CStr secondName = second->GetName();
        const std::string before = ShownReportText(*reports->GetDocument());
        EXPECT_TRUE(Mentions(before, "(\u00c5)") || Mentions(before, " \u00c5")) << before;
        EXPECT_TRUE(Mentions(before, "(" + pressureBefore.ToUtf8() + ")")) << before;

        // Options > Units: nm and kPa, as a user clicks them.
        unitDialog->findChild<QAbstractButton*>("610")->click(); // nm
        unitDialog->findChild<QAbstractButton*>("630")->click(); // kPa
        progtest::Settle(loop, 10);
        ASSERT_EQ(units::Length.GetUnitText(true), CStr(u"nm"));
        ASSERT_EQ(GetOpenReportFrames().size(), 1u);
        const std::string after = ShownReportText(*reports->GetDocument());
        EXPECT_TRUE(Mentions(after, "(nm)")) << after;
        EXPECT_TRUE(Mentions(after, "(kPa)")) << after;
        EXPECT_FALSE(Mentions(after, "(\u00c5)")) << "a length still in \u00c5:\n" << after;
        EXPECT_FALSE(Mentions(after, "(" + pressureBefore.ToUtf8() + ")")) << "a pressure still in the old unit";
        // The window shows the same report, made again.
        CReportPaneWin* pane = reports->GetView()->GetPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->GetReport(), nullptr);
        EXPECT_EQ(pane->GetReport()->GetName(), secondName);
        EXPECT_EQ(reports->GetListBar()->GetList()->count(),
                  static_cast<int>(reports->GetDocument()->GetReportCount()));

        unitDialog->findChild<QAbstractButton*>("611")->click();
        for (QAbstractButton* b : unitDialog->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                b->click();
                break;
            }
        progtest::Settle(loop);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportUnits, TheReportButtonsWindowFollowsTheUnitsWithoutTheReportsTheUserDeleted)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->findChild<QAbstractButton*>("611")->click(); // Å
        progtest::Settle(loop);
        const CStr pressureBefore = units::GasPressure.GetUnitText(true);

        // File > Open, the frame's Report button; the window stays open.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        const std::size_t made = reports->GetDocument()->GetReportCount();
        ASSERT_GT(made, 3u);
        EXPECT_TRUE(Mentions(ShownReportText(*reports->GetDocument()), "(\u00c5)"));

        // The user deletes the second report (the list bar's Delete, the
        // question answered yes) and hides the third.
        CReportListBar* bar = reports->GetListBar();
        bar->confirmDelete = []() { return true; };
        const CStr deleted = reports->GetDocument()->GetReportAt(1)->GetName();
        bar->GetList()->item(1)->setSelected(true);
        bar->GetButton(CReportListBar::kDelete)->click();
        progtest::Settle(loop);
        ASSERT_EQ(reports->GetDocument()->GetReportCount(), made - 1);
        const CStr hidden = reports->GetDocument()->GetReportAt(1)->GetName();
        bar->GetList()->clearSelection();
        bar->GetList()->item(1)->setSelected(true);
        bar->GetButton(CReportListBar::kHide)->click();
        progtest::Settle(loop);

        // Options > Units: nm and kPa.
        unitDialog->findChild<QAbstractButton*>("610")->click(); // nm
        unitDialog->findChild<QAbstractButton*>("630")->click(); // kPa
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u);
        CReportModel& document = *reports->GetDocument();
        const std::string after = ShownReportText(document);
        EXPECT_TRUE(Mentions(after, "(nm)")) << after;
        EXPECT_TRUE(Mentions(after, "(kPa)")) << after;
        EXPECT_FALSE(Mentions(after, "(\u00c5)")) << "a length still in \u00c5:\n" << after;
        EXPECT_FALSE(Mentions(after, "(" + pressureBefore.ToUtf8() + ")")) << "a pressure still in the old unit";
        // The deleted report stays deleted, the hidden one hidden.
        ASSERT_EQ(document.GetReportCount(), made - 1) << "a deleted report came back";
        EXPECT_EQ(document.GetReportAt(1)->GetName(), hidden) << deleted.ToUtf8() << " came back in its place";
        EXPECT_EQ(reports->GetReports().IsReportShown(document.GetReportAt(1)), 0) << "the hidden report is shown";
        EXPECT_EQ(bar->GetList()->count(), static_cast<int>(made - 1));
        reports->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_report_button_units_nm.png")));

        unitDialog->findChild<QAbstractButton*>("611")->click();
        for (QAbstractButton* b : unitDialog->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                b->click();
                break;
            }
        progtest::Settle(loop);
        bar->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// The summary's Freundlich and Temkin blocks in µmol/g: ticked with the
// summary on the sample's Report Options page, Options > Units µmol/g, the
// frame's Report button. Each constant reads as on its own report's page
// (K was converted a second time, 44.6 times too large).
TEST(ProgramReportUnits, TheSummarysFreundlichAndTemkinConstantsReadAsTheirOwnReportsInMicromolPerGram)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kSummary, ReportID::kFreundlich, ReportID::kTemkin}));
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->findChild<QAbstractButton*>("602")->click(); // µmol/g
        progtest::Settle(loop);
        ASSERT_EQ(units::GasAdsorbed.GetUnitText(true), CStr(u"\u00b5mol/g"));

        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        // The value of the first row labelled label in a table titled title
        // (several reports title their results "Summary").
        const auto valueOf = [&](unsigned title, unsigned label) {
            const CReportModel& document = *reports->GetDocument();
            for (std::size_t r = 0; r < document.GetReportCount(); ++r)
                for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes()) {
                    auto* t = dynamic_cast<CReportTableData*>(node.element);
                    if (!t || t->GetTitle() != CStr(title) || t->GetColumnCount() < 2)
                        continue;
                    for (std::size_t row = 0; row < t->GetColumn(0)->GetRowCount(); ++row)
                        if (t->GetColumn(0)->GetCellText(row) == CStr(label))
                            return t->GetColumn(1)->GetCellText(row).ToUtf8();
                }
            return std::string();
        };
        // Summary block title, own results title, the rows of both.
        const struct {
            unsigned summaryTitle, ownTitle;
            std::vector<unsigned> labels;
        } blocks[] = {{6191, 7212, {7216, 7214}}, {6192, 7242, {7244, 7251}}};
        for (const auto& b : blocks)
            for (unsigned label : b.labels) {
                SCOPED_TRACE(label);
                const std::string own = valueOf(b.ownTitle, label);
                ASSERT_FALSE(own.empty()) << "the own report has no row " << label;
                EXPECT_EQ(valueOf(b.summaryTitle, label), own);
            }
        EXPECT_TRUE(Mentions(valueOf(6191, 7216), "\u00b5mol/g"));
        // The summary page as the user sees it.
        reports->GetView()->SelectReport(reports->GetDocument()->GetReportAt(0));
        progtest::Settle(loop);
        reports->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_summary_constants_umol.png")));

        unitDialog->findChild<QAbstractButton*>("601")->click();
        for (QAbstractButton* b : unitDialog->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                b->click();
                break;
            }
        progtest::Settle(loop);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
        // File > Save All keeps the ticked reports; the program then closes
        // without a question.
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
