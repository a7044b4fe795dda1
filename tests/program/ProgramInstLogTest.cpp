// The instrument log's windows and reports in the running program: the
// demonstration unit's log window from the "Unit 1" popup of the menu bar,
// Options > Audit trail and File > List files in report frames, and a log
// report to the screen and to a file.
#include "ProgramTestSupport.h"

#include "app/model/CProgramServices.h"
#include "foundation/CFormat.h"
#include "instlog/InstLogFilter.h"
#include "instlog_ui/CInstLogView.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "support/TempDir.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>
#include <string>

namespace {

// Accepts the log report dialog and the report destination dialog as they
// stand; any other modal dialog is kept and closed.
class CReportDialogWatch {
public:
    CReportDialogWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* date = dialog->findChild<QDateEdit*>(QStringLiteral("date-1000"))) {
                // The program log's dates carry two-digit years: a start
                // far back takes in every line the test's clock wrote.
                if (startDate.isValid())
                    date->setDate(startDate);
                ++accepted;
                dialog->findChild<QPushButton*>(QString::number(ui::kIdOk))->click();
                return;
            }
            // The destination of File > List files as it stands: the screen.
            if (progtest::IsReportDestinationDialog(*dialog)) {
                progtest::ClickOk(*dialog);
                return;
            }
            std::string text = dialog->windowTitle().toStdString();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += "\n" + label->text().toStdString();
            boxes.push_back(text);
            dialog->reject();
        });
        m_timer.start(5);
    }
    int accepted = 0;
    QDate startDate;
    std::vector<std::string> boxes;

private:
    QTimer m_timer;
};

CInstrumentSimpleFrame* FindLogFrame(CInstrumentSystemBase& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (dynamic_cast<CInstLogView*>(frame->GetMainView()))
                return frame;
    return nullptr;
}

// The rows of a report's first table.
std::size_t TableRows(CReportTypeData& report)
{
    const auto& items = report.GetItemList();
    for (std::size_t i = 0; i < items.GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i)))
            return table->GetColumnCount() > 0 ? table->GetColumn(0)->GetRowCount() : 0;
    return 0;
}

std::shared_ptr<CReportModel> ReadBack(const std::string& path)
{
    CStr error;
    return ReadReportDocumentFile(CFileSpec(CStr::FromUtf8(path)), error);
}

TEST(ProgramInstLog, TheUnitsLogWindowAndTheLogReportsRunFromTheMenus)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CReportDialogWatch watch;
        // The demonstration unit with the shipped firmware image.
        CInstrumentSystemBase* system = progtest::StartDemoUnit(loop);
        const CInstConfig5130 unit(1);
        ASSERT_NE(system, nullptr) << "the demonstration unit does not run";
        progtest::Settle(loop, 10);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);

        // Unit 1 > Instrument log.
        const CStr unitCaption = (FormatFromResource(CInstrumentSystemBase::kMenuCaptionText) % 1).Str();
        const unsigned logCommand = progtest::UnitMenuItem(frame->GetMenuBar(), unitCaption, CStr(38942));
        ASSERT_NE(logCommand, 0u) << "the unit menu lists no instrument log";
        frame->OnCommand(logCommand, 0);
        progtest::Settle(loop, 10);
        CInstrumentSimpleFrame* logFrame = FindLogFrame(*system);
        ASSERT_NE(logFrame, nullptr) << "the log window opened without its view";
        auto* view = dynamic_cast<CInstLogView*>(logFrame->GetMainView());

        // The start-up entries, newest first, as the log gives them.
        std::shared_ptr<NInstLog::CInstLog> log = system->GetEventLog();
        ASSERT_GT(view->GetRowCount(), 0);
        NInstLog::IteratorPtr newest = log->CreateIterator(1, view->GetFilter());
        ASSERT_TRUE(newest && !newest->AtEnd());
        EXPECT_EQ(view->GetRow(0), NInstLogView::FormatRow(newest->Current(), false));
        // The unit's start is one entry, filed under calibration (the start
        // compares and sends the unit's calibration set).
        NInstLog::SFilter every = view->GetFilter();
        every.categories = {0, 1, 2, 3, 4, 5};
        every.useExpression = false;
        int starts = 0;
        for (NInstLog::IteratorPtr it = log->CreateIterator(1, every); it && !it->AtEnd(); it->Next())
            if (it->Current().text.ToUtf8().find(" started.") != std::string::npos) {
                ++starts;
                EXPECT_EQ(it->Current().GetCategory(), NInstLog::kCategoryCalibration);
            }
        EXPECT_EQ(starts, 1);

        // A comment goes to the log and shows at the top.
        ui::IWindow* w = view->GetWnd();
        w->FindControl(CInstLogView::kComment)->ReplaceTextAsUser(u"Column changed"_s);
        w->FindControl(CInstLogView::kAddComment)->Click();
        progtest::Settle(loop, 2);
        EXPECT_NE(view->GetRow(0).ToUtf8().find("Column changed"), std::string::npos);
        NInstLog::IteratorPtr comment = log->CreateIterator(1, view->GetFilter());
        ASSERT_TRUE(comment && !comment->AtEnd());
        EXPECT_EQ(comment->Current().GetCategory(), NInstLog::kCategoryMessage);
        if (logFrame->GetWindow()) {
            logFrame->GetWindow()->Move(ui::SRect{20, 20, 820, 520});
            progtest::Settle(loop, 2);
            EXPECT_TRUE(logFrame->GetWindow()->SaveImage(progtest::OutputFile("program_instlog_window.png")));

            // Enough comments to scroll; the user scrolls down, and the
            // next comment brings the list back to the top, where it shows.
            const auto comment = [&](const std::string& text) {
                w->FindControl(CInstLogView::kComment)->ReplaceTextAsUser(CStr::FromUtf8(text));
                w->FindControl(CInstLogView::kAddComment)->Click();
                progtest::Settle(loop, 1);
            };
            for (int i = 0; i < 40; ++i)
                comment("Sample " + std::to_string(i) + " weighed");
            auto* list = qobject_cast<QListWidget*>(
                static_cast<QWidget*>(w->FindControl(CInstLogView::kList)->GetNativeHandle()));
            ASSERT_NE(list, nullptr);
            list->scrollToBottom();
            progtest::Settle(loop, 2);
            ASSERT_GT(list->verticalScrollBar()->value(), 0) << "the list did not scroll down";
            comment("Dewar filled");
            EXPECT_EQ(list->verticalScrollBar()->value(), 0);
            EXPECT_NE(view->GetRow(0).ToUtf8().find("Dewar filled"), std::string::npos);
            // A category switched off and on again fills the list anew: it
            // shows from the newest row, not scrolled down to the oldest.
            list->scrollToBottom();
            progtest::Settle(loop, 2);
            for (int i = 0; i < 2; ++i) {
                w->FindControl(CInstLogView::kFirstCheck)->Click();
                progtest::Settle(loop, 2);
            }
            ASSERT_GT(view->GetRowCount(), 40);
            EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "the refilled list shows the oldest rows";
            EXPECT_NE(view->GetRow(0).ToUtf8().find("Dewar filled"), std::string::npos);
        }

        // The log report to the screen, then to a file.
        const std::size_t framesBefore = GetOpenReportFrames().size();
        view->GetDestination().SetDestination(kDestScreen);
        view->ReportLog(0);
        progtest::Settle(loop, 5);
        ASSERT_EQ(GetOpenReportFrames().size(), framesBefore + 1) << "the log report shows no report frame";
        EXPECT_EQ(GetOpenReportFrames().back()->GetDocument()->GetTitle(), CStr(2260));
        test::TempDir out("porosa-logreport");
        view->GetDestination().SetDestination(kDestFile);
        view->GetDestination().SetFileType(kFileReport);
        view->GetDestination().SetPath(CStr::FromUtf8(out.Path() + "/*.REP"));
        view->ReportLog(0);
        progtest::Settle(loop, 5);
        std::vector<std::string> written;
        for (const auto& e : std::filesystem::directory_iterator(out.Path()))
            written.push_back(e.path().string());
        ASSERT_EQ(written.size(), 1u) << "the log report wrote no file";
        auto logReport = ReadBack(written.front());
        ASSERT_TRUE(logReport);
        EXPECT_EQ(logReport->GetTitle(), CStr(2260));

        // Options > Audit trail: the dialog, then the report frame with the
        // program log's lines.
        CUserMessage::LogText(u"Method file changed:\nPORE.MTH"_s);
        watch.startDate = QDate(1970, 1, 2);
        frame->OnCommand(CMainFrameBase::kCmdAuditTrail, 0);
        progtest::Settle(loop, 10);
        EXPECT_EQ(watch.accepted, 1);
        ASSERT_EQ(GetOpenReportFrames().size(), framesBefore + 2) << "the audit trail shows no report frame";
        CReportFrameWin* audit = GetOpenReportFrames().back();
        EXPECT_EQ(audit->GetDocument()->GetTitle(), CStr(3674));
        ASSERT_GE(audit->GetDocument()->GetReportCount(), 1u);
        EXPECT_EQ(TableRows(*audit->GetDocument()->GetReportAt(0)), 2u) << "the message and its second line";
        const std::string auditFile = out.File("audit.REP");
        ASSERT_TRUE(audit->SaveReportsAs(CStr::FromUtf8(auditFile)));
        auto auditBack = ReadBack(auditFile);
        ASSERT_TRUE(auditBack);
        EXPECT_GE(auditBack->GetReportCount(), 1u);
        audit->resize(900, 650);
        progtest::Settle(loop, 2);
        EXPECT_TRUE(audit->grab().save(QString::fromStdString(progtest::OutputFile("program_audit_trail.png"))));

        // File > List files: the chosen files in a file list; the sample
        // file, a kind the main frame knows, shows its status, the
        // firmware image none.
        std::string sampleFile;
        for (const auto& entry : std::filesystem::directory_iterator(os::GetDataRoot()))
            if (entry.path().extension() == ".SMP")
                sampleFile = entry.path().string();
        ASSERT_FALSE(sampleFile.empty()) << "the program made no default sample file";
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen.push_back(CStr::FromUtf8(unit.GetFirmwareFileSpec()));
            chosen.push_back(CStr::FromUtf8(sampleFile));
            return CFileSelector::kChosen;
        });
        frame->OnCommand(CMainFrameBase::kCmdListFiles, 0);
        progtest::Settle(loop, 10);
        CFileSelector::SetDialogRunner({});
        ASSERT_EQ(GetOpenReportFrames().size(), framesBefore + 3) << "File > List files shows no report frame";
        CReportTableData* listTable = nullptr;
        CReportTypeData* listReport = GetOpenReportFrames().back()->GetDocument()->GetReportAt(0);
        for (std::size_t i = 0; listReport && i < listReport->GetItemList().GetCount() && !listTable; ++i)
            listTable = dynamic_cast<CReportTableData*>(listReport->GetItemList().GetAt(i));
        ASSERT_NE(listTable, nullptr);
        ASSERT_EQ(listTable->GetColumnCount(), 6u);
        STableColumnInfo* status = listTable->GetColumn(5);
        EXPECT_TRUE(status->IsVisible()) << "the status column shows for a known file";
        ASSERT_EQ(status->GetRowCount(), 2u);
        EXPECT_TRUE(status->GetCellText(0).IsEmpty()) << "the firmware image is no file the main frame knows";
        EXPECT_FALSE(status->GetCellText(1).IsEmpty()) << "the sample file shows its status";
        const std::string listFile = out.File("list.REP");
        ASSERT_TRUE(GetOpenReportFrames().back()->SaveReportsAs(CStr::FromUtf8(listFile)));
        auto listBack = ReadBack(listFile);
        ASSERT_TRUE(listBack);
        EXPECT_EQ(listBack->GetTitle(), CStr(1676));
        EXPECT_TRUE(watch.boxes.empty()) << watch.boxes.front();
        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 5);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    CInitStartupType::CloseAllSystems();
    CInitStartupType::ShutdownAtExit();
}

} // namespace
