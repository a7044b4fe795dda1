// An open report window follows the units the user picks: File > Report of
// the synthetic sample (isotherm, BET, t-plot, BJH), the window left open,
// Options > Units with the length in nm and the pressure in kPa: the
// window's reports are made again and speak the new units, with the same
// report displayed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <string>

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "app/CMainFrameBase.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"

namespace {

// Options > Units: the unit dialog (modeless; a choice takes effect at
// once), or null with the test failed.
QDialog* OpenUnitsForOpenReport(CMainFrameBase& frame, os::CTestEventLoop& loop)
{
    frame.OnCommand(kUnitsMenuCommand, 0);
    progtest::Settle(loop);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QAbstractButton*>("611"))
            return d;
    ADD_FAILURE() << "Options > Units opens no unit dialog";
    return nullptr;
}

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
        QDialog* unitDialog = OpenUnitsForOpenReport(*frame, loop);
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
