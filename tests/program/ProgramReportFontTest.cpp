// The report font dialog in the running program: a sample's report on the
// screen (File > Open, File > Report), a table's context menu (Shift+F9)
// offers the body font; the dialog's "Use style" box gives the table its
// own font or puts it back on its style.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "datafiles/CFileSubsystem.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableColumnWalk.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/CRptFontDialog.h"

#include <functional>
#include <string>

namespace {

// Runs `act` on the report font dialog once it runs modally.
void WhenTheFontDialogRuns(std::function<void(CRptFontDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CRptFontDialog*>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
    });
}

} // namespace

TEST(ProgramReportFont, ATablesBodyFontLeavesItsStyleAndGoesBackThroughTheUseStyleBox)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());

        // File > Open, then File > Report to the screen.
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().back();
        CReportModel& document = *reports->GetDocument();

        // The first report with a table, shown.
        CReportTableWin* tableWin = nullptr;
        for (std::size_t i = 0; i < document.GetReportCount() && tableWin == nullptr; ++i) {
            reports->GetView()->SelectReport(document.GetReportAt(i));
            progtest::Settle(loop);
            for (QWidget* w : reports->GetView()->findChildren<QWidget*>())
                if (auto* t = dynamic_cast<CReportTableWin*>(w); t && t->isVisible() && t->IsSelectable()) {
                    tableWin = t;
                    break;
                }
        }
        ASSERT_NE(tableWin, nullptr) << "no table is shown";
        CReportTableData* table = tableWin->GetTable();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetDataFont().useStyle, 1) << "a table's body starts on its style";

        bool offered = false;
        tableWin->runMenu = [&](QMenu& menu) -> unsigned {
            for (QAction* a : menu.actions())
                offered = offered || a->data().toUInt() == kCmdTableBodyFont;
            return kCmdTableBodyFont;
        };
        const auto shiftF9 = [&]() {
            tableWin->setFocus();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
            QApplication::sendEvent(tableWin, &key);
            progtest::Settle(loop);
        };

        // The box shows the style; cleared, a bold font of its own.
        bool boxShown = false, controlsFollowed = false, colourOffered = true;
        WhenTheFontDialogRuns([&](CRptFontDialog& d) {
            boxShown = d.GetUseStyleBox()->isChecked();
            colourOffered = d.GetColourButton() != nullptr;
            d.GetUseStyleBox()->click();
            controlsFollowed = !d.GetFontControls().empty() && d.GetFontControls().front()->isEnabled();
            // A family of the machine's, in bold.
            QFont bold(QStringLiteral("DejaVu Sans"));
            bold.setPointSizeF(10.0);
            bold.setBold(true);
            d.setCurrentFont(bold);
            EXPECT_TRUE(d.grab().save(QString::fromStdString(progtest::OutputFile("program_report_font_dialog.png"))));
            d.accept();
        });
        shiftF9();
        EXPECT_TRUE(offered) << "the table's menu offers its body font";
        EXPECT_TRUE(boxShown) << "the use-style box shows the body's style";
        EXPECT_TRUE(controlsFollowed) << "clearing the box enables the font controls";
        EXPECT_FALSE(colourOffered) << "a table's body font is edited without a colour choice";
        EXPECT_EQ(table->GetDataFont().useStyle, 0);
        EXPECT_NE(table->GetDataFont().style & CReportFont::kBold, 0);

        // Checked again: the body goes back on its style.
        WhenTheFontDialogRuns([&](CRptFontDialog& d) {
            EXPECT_FALSE(d.GetUseStyleBox()->isChecked());
            d.GetUseStyleBox()->click();
            d.accept();
        });
        shiftF9();
        EXPECT_EQ(table->GetDataFont().useStyle, 1) << "the use-style box put the body back on its style";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
