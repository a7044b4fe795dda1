// A user diagnostic in the running program, tried as a service engineer
// would: the program started the way main starts it on a fresh data root,
// a script template in "service/template", service mode on; Unit 1's menu
// offers User Diagnostics, its window shows the template, Start makes a new
// sample and runs its script on the demonstration unit's simulated
// analyzer with the script status under the page, and the result page
// shows the sample's graph growing until the run ends; Suspend and Resume
// on the page hold and release the script; at its end the report goes to
// the file destination chosen on the first page; Close ends it.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "ProgramTestSupport.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "manualcontrol/CMCControl.h"
#include "manualcontrol/CManualControlGraph.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Windows.h"
#include "scripttest/CScrWndStatus.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports_ui/ScrItemViews.h"
#include "scriptreports_ui/ScrReportWindows.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/ReportTableBuilders.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests/ServiceTestFixture.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CWizardFrameBase.h"
#include "forms/CWizardHeader.h"
#include "servicetests_ui/CServiceTestHeader.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestSelectView.h"
#include "servicetests_ui/CServiceTestTabsView.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace {

QAction* UnitMenuItem(int unit, int text)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    const std::string title = (FormatFromResource(2016) % unit).StrUtf8();
    if (!widget)
        return nullptr;
    for (QAction* top : widget->menuBar()->actions())
        if (top->menu() && top->text().toStdString() == title) {
            top->menu()->popup(QPoint(40, 30)); // the items' states come as the user opens it
            ui::ProcessEvents();
            top->menu()->hide();
            for (QAction* a : top->menu()->actions())
                if (a->text().toStdString() == CStr(text).ToUtf8())
                    return a;
        }
    return nullptr;
}

CServiceTestController* ControllerOf(CInstrumentSystem5130& system, EServiceTestKind kind)
{
    for (const auto& c : system.GetControllers())
        if (auto* s = dynamic_cast<CServiceTestController*>(c.get()); s && s->GetKind() == kind)
            return s;
    return nullptr;
}

CServiceTestTabsView* TabsOf(CServiceTestController& controller)
{
    auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller.GetFrame());
    return frame ? dynamic_cast<CServiceTestTabsView*>(frame->GetMainView()) : nullptr;
}

void Press(CKVFrameInterface* page, unsigned id)
{
    ui::IWindow* w = page ? page->GetWnd() : nullptr;
    ui::IControl* button = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->IsEnabled()) << id;
    button->Click();
}

// The header's view choice and the tabs show the same view: a choice
// selects its tab, a tab the user clicks becomes the choice; the choices
// are named as the tabs.
void TheHeaderChoosesTheTab(CServiceTestHeader& header, CServiceTestTabsView& tabs)
{
    CKVComboBoxTypedField<int>* combo = header.GetChoiceCombo();
    ASSERT_NE(combo, nullptr);
    CWizardFrameBase* frame = header.GetWizardFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetViewChoices().size(), 3u);
    for (const auto& [key, caption] : {std::pair{CServiceTestTabsView::kTabWizard, "Wizard"},
                                       std::pair{CServiceTestTabsView::kTabLog, "Instrument log"},
                                       std::pair{CServiceTestTabsView::kTabSchematic, "Schematic"}}) {
        EXPECT_EQ(header.GetChoiceText(key).ToUtf8(), caption) << key;
        frame->SelectViewChoice(key);
        ui::ProcessEvents();
        EXPECT_EQ(tabs.GetSelectedTab(), key) << "the choice " << caption << " shows its tab";
    }
    for (int tab : {CServiceTestTabsView::kTabLog, CServiceTestTabsView::kTabWizard}) {
        tabs.SelectTab(tab);
        ui::ProcessEvents();
        EXPECT_EQ(frame->GetSelectedChoiceKey(), tab) << "the tab clicked is the header's choice";
    }
}

// The header's command button (500 Stop, 501 Suspend, 502 Resume): shown
// and enabled.
bool HeaderCommandOffered(CServiceTestHeader* header, unsigned id)
{
    ui::IWindow* w = header ? header->GetWnd() : nullptr;
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c && c->IsVisible() && c->IsEnabled();
}

void PressHeaderCommand(CServiceTestHeader* header, unsigned id)
{
    ui::IWindow* w = header ? header->GetWnd() : nullptr;
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << id;
    EXPECT_TRUE(c->IsEnabled()) << id;
    c->Click();
}

void AddSummaryAndLog(CScrSample& sample)
{
    const CScrRawRecord& stored = sample.GetReportOptions()->GetReportList();
    std::vector<std::unique_ptr<CScrRpt>> reports = ReadScrReportList(0, stored.GetBody());
    ASSERT_EQ(reports.size(), 1u);
    CScrRptSummary summary(0);
    summary.SetTitle(u"Leak summary"_s);
    auto mean = summary.NewVariable();
    mean->name = u"Mean"_s;
    mean->oneChoice.variable = 0;
    if (auto* data = dynamic_cast<CScrRptData*>(reports[0].get()))
        mean->tableName = data->GetTableName();
    summary.Variables().push_back(std::move(mean));
    auto sub = summary.NewSubReport();
    sub->SetTitle(u"Mean pressure"_s);
    sub->formula = u"Mean"_s;
    summary.SubReports().push_back(std::move(sub));
    CScrRptLog log;
    sample.GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({reports[0].get(), &summary, &log}));
}

// The log report's entry of the page's item list.
void ShowLogItem(CServiceTestResultView& result)
{
    ui::IControl* list = result.GetWnd()->FindControl(CServiceTestResultView::kItemList);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(2);
    result.ShowItem(2);
}

// The entries the log report's view shows (0 without the view).
std::size_t ShownLogLines(CServiceTestResultView& result)
{
    auto* log = result.GetReportView() ? dynamic_cast<CScrRptLogView*>(result.GetReportView()->GetItemView()) : nullptr;
    if (!log || !log->GetReport())
        return 0;
    for (std::size_t i = 0; i < log->GetReport()->GetItemList().GetCount(); ++i)
        if (auto* t = dynamic_cast<CReportTableData*>(log->GetReport()->GetItemList().GetAt(i)))
            if (t->GetColumn(2) && t->GetColumn(2)->bound)
                return t->GetColumn(2)->bound->Texts().size();
    return 0;
}

// While the test runs: the summary's sub-report shows its result on the
// run so far and evaluates again as records come; the log report shows
// the sample log and follows what the run adds to it.
void ShowsTheSummaryAndTheLogLive(CServiceTestResultView& result, const std::function<void(int)>& step)
{
    ui::IControl* list = result.GetWnd()->FindControl(CServiceTestResultView::kItemList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1), u"Leak summary: Mean pressure"_s);
    list->SetCurSel(1);
    result.ShowItem(1);
    auto* summary = result.GetReportView() ? dynamic_cast<CScrSummarySubRptView*>(result.GetReportView()->GetItemView())
                                           : nullptr;
    ASSERT_NE(summary, nullptr) << "the summary's sub-report has a live view";
    const int fills = summary->GetFillCount();
    EXPECT_GT(fills, 0) << "records were there: the result shows";
    for (int i = 0; i < 100 && summary->GetFillCount() == fills; ++i)
        step(1);
    EXPECT_GT(summary->GetFillCount(), fills) << "new records evaluate it again";
    CReportTableData* table = summary->GetTable() ? summary->GetTable()->GetTable() : nullptr;
    std::string shown;
    for (std::size_t c = 0; table && c < 2; ++c)
        if (table->GetColumn(c) && table->GetColumn(c)->bound)
            for (const CStr& t : table->GetColumn(c)->bound->Texts())
                shown += t.ToUtf8() + "|";
    EXPECT_TRUE(table && table->GetColumn(1) && table->GetColumn(1)->bound &&
                table->GetColumn(1)->bound->Texts().size() >= 2)
        << "the formula and the result: " << shown;
    ui::ProcessEvents();
    static_cast<QWidget*>(result.GetWnd()->GetNativeHandle())
        ->window()
        ->grab()
        .save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/service_test_summary_live.png"));
    list->SetCurSel(2);
    result.ShowItem(2);
    auto* log = result.GetReportView() ? dynamic_cast<CScrRptLogView*>(result.GetReportView()->GetItemView()) : nullptr;
    ASSERT_NE(log, nullptr) << "the log report's view";
    list->SetCurSel(0);
    result.ShowItem(0);
}

// File > Export of the finished test file: its listing names the test and
// lists its report list with every report's settings, the summary's
// sub-report and formula included.
void ListsTheTestFileWithItsReports(const std::string& testFile, progtest::CDialogAnswers& answers,
                                    const std::function<void(int)>& step)
{
    ASSERT_FALSE(testFile.empty());
    CMainFrameBase* frame = GetMainFrameBase();
    ASSERT_NE(frame, nullptr);
    const std::string folder = os::GetDataRoot() + "/listing";
    os::CreateDirectories(folder);
    SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
        CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
        dest->SetDestination(kDestFile);
        dest->SetFileType(kFileText);
        dest->SetPath(CStr::FromUtf8(folder + "/*.TXT"));
        return true;
    });
    answers.paths.push_back(testFile);
    frame->OnCommand(CMainFrameBase::kCmdExport, 0);
    step(10);
    SetExportOptionsRunner({});
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        text += progtest::ReadReportText(e.path().string());
    EXPECT_FALSE(text.empty()) << "File > Export wrote no listing of the test file";
    test::WriteFileBytes(std::string(POROSA_BUILD_DIR) + "/service_test_listing.txt", text);
    for (const char* expected : {"Report list", "Leak rate", "Summary: Leak summary", "Mean pressure", "Mean"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
}

// The schematic tab's drawing (null without one).
CManualControlGraph* SchematicOf(CServiceTestTabsView& tabs)
{
    auto* view = dynamic_cast<CManualControlView5130*>(tabs.GetTabView(CServiceTestTabsView::kTabSchematic));
    return view ? view->GetGraph() : nullptr;
}

// On the log and the schematic tab a row under the tabs offers the
// wizard's Cancel (while running) and Close (enabled when the test may
// close), as the page does; the wizard's own tab shows none. Leaves the log
// tab shown when the test is not running and gives its Close.
QPushButton* OffersCancelAndCloseBesideThePage(CServiceTestTabsView& tabs, bool running)
{
    QPushButton* cancel = tabs.GetRowButton(2);
    QPushButton* close = tabs.GetRowButton(3);
    EXPECT_TRUE(cancel && close);
    if (!cancel || !close)
        return nullptr;
    tabs.SelectTab(CServiceTestTabsView::kTabWizard);
    ui::ProcessEvents();
    EXPECT_FALSE(cancel->isVisible() || close->isVisible()) << "the page shows the wizard's buttons itself";
    for (int tab : {CServiceTestTabsView::kTabSchematic, CServiceTestTabsView::kTabLog}) {
        tabs.SelectTab(tab);
        ui::ProcessEvents();
        EXPECT_EQ(cancel->isVisible(), running) << tab;
        EXPECT_EQ(cancel->text().toStdString(), CStr(2027).ToUtf8());
        EXPECT_TRUE(cancel->isEnabled() || !running) << "a running test can be aborted from tab " << tab;
        EXPECT_TRUE(close->isVisible()) << tab;
        EXPECT_EQ(close->text().toStdString(), CStr(2028).ToUtf8());
        EXPECT_EQ(close->isEnabled(), !running) << "no Close while the script runs, tab " << tab;
    }
    if (running) {
        close->window()->grab().save(
            QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/service_test_log_tab.png"));
        tabs.SelectTab(CServiceTestTabsView::kTabWizard);
        ui::ProcessEvents();
    }
    return close;
}

TEST(ProgramServiceTests, AUserDiagnosticRunsFromTheUnitMenuToItsResultPage)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-service-tests");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        progtest::CDialogAnswers answers;
        bool finished = false, pictured = false, reported = false, rowSeenRunning = false;
        std::string testFile;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return PROGTEST_STOP("unit 1 did not start");
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SetGeometry(ui::SRect{0, 0, 1300, 950});

            // Outside service mode the service test is greyed; user
            // diagnostics wait for a template.
            // (Each opening of the menu makes its items anew.)
            auto enabled = [](int text) {
                QAction* item = UnitMenuItem(1, text);
                EXPECT_NE(item, nullptr) << text;
                return item && item->isEnabled();
            };
            EXPECT_FALSE(enabled(38954));
            EXPECT_FALSE(enabled(38956)) << "no template yet";

            // A leak test of 20 one-second steps as the template.
            CFileSubsystem* files = GetFileSubsystem();
            const CStr folder = files->GetSelectorInfo(servicetest::kTemplateFolder).GetFolder();
            os::CreateDirectories(folder.ToUtf8());
            {
                auto sample = CreateScrSample(0, files->GetFileManager(), CFileSpec(folder + u"LEAK.SVT"_s),
                                              accessvalue::kEdit);
                EXPECT_TRUE(sample && sample->IsComplete());
                svctest::MakeRecordingTest(*sample, 20);
                // Behind the graph's data report: a summary of the run (the
                // recorded channel's mean) and the sample log.
                AddSummaryAndLog(*sample);
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            SetOptionKey(6);
            EXPECT_TRUE(enabled(38954)) << "service mode offers the service test";
            EXPECT_TRUE(enabled(38956)) << "a template offers user diagnostics";
            QAction* userDiag = UnitMenuItem(1, 38956);
            if (!userDiag)
                return PROGTEST_STOP("where !userDiag");
            userDiag->trigger();
            step(5);

            CServiceTestController* controller = ControllerOf(*system, EServiceTestKind::UserDiagnostics);
            CServiceTestTabsView* tabs = controller ? TabsOf(*controller) : nullptr;
            EXPECT_NE(tabs, nullptr) << "the command opened no service-test window";
            if (!tabs)
                return PROGTEST_STOP("where !tabs");
            EXPECT_EQ(tabs->GetTabCount(), 3) << "the page, the log and the schematic";
            // Each tab says what it shows (the analysis window's tabs use
            // their own captions).
            for (const auto& [tab, caption] : {std::pair{CServiceTestTabsView::kTabWizard, "Wizard"},
                                               std::pair{CServiceTestTabsView::kTabLog, "Instrument log"},
                                               std::pair{CServiceTestTabsView::kTabSchematic, "Schematic"}})
                EXPECT_EQ(tabs->GetTabText(tab).ToUtf8(), caption) << tab;
            if (auto* opened = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame())) {
                CServiceTestHeader* header = CServiceTestHeader::Of(opened);
                EXPECT_NE(header, nullptr) << "the service window has no header";
                if (header) {
                    EXPECT_EQ(header->GetLogTarget(), system->GetEventLog()) << "the header holds the unit's log";
                    TheHeaderChoosesTheTab(*header, *tabs);
                    for (unsigned id : CWizardHeader::kCommandIds)
                        EXPECT_FALSE(HeaderCommandOffered(header, id)) << "run command " << id << " before a run";
                }
            }
            auto* select = dynamic_cast<CServiceTestSelectView*>(tabs->GetPage());
            EXPECT_NE(select, nullptr);
            if (!select)
                return PROGTEST_STOP("where !select");
            EXPECT_EQ(select->GetTemplates().size(), 1u);
            ui::IControl* newFile = select->GetWnd()->FindControl(CServiceTestSelectView::kNewFile);
            // The template's prefix, the serial's first four characters, the counter.
            const CStr expectedName = u"LK"_s + system->GetModelConfig()->GetSerial().Left(4) + u"00000.SVT"_s;
            EXPECT_TRUE(newFile && newFile->GetText() == expectedName) << expectedName.ToUtf8();
            // The report of the finished test goes to a file in a folder
            // of the data root: report at the end, to a file, as a report
            // document, in that folder.
            const std::string reportFolder = os::GetDataRoot() + "/diagnostic-reports";
            os::CreateDirectories(reportFolder);
            ui::IWindow* first = select->GetWnd();
            for (unsigned id : {1460u, 1362u}) {
                ui::IControl* box = first->FindControl(id);
                EXPECT_TRUE(box && box->IsEnabled()) << id;
                if (box)
                    box->Click();
            }
            if (ui::IControl* type = first->FindControl(1446)) {
                const QString rep = QString::fromStdString(CStr(GetReportFileTypeTextId(kFileReport)).ToUtf8());
                for (int i = 0; i < type->GetItemCount(); ++i)
                    if (QString::fromStdString(type->GetItemText(i).ToUtf8()) == rep)
                        type->ChooseItem(i);
            }
            if (ui::IControl* folderField = first->FindControl(1443)) {
                EXPECT_TRUE(folderField->IsEnabled()) << "the folder follows the file choice";
                folderField->SendFocus(true);
                folderField->ReplaceTextAsUser(CStr::FromUtf8(reportFolder));
                folderField->SendFocus(false);
            }
            const CReportDest& chosen = controller->GetWizard().GetDest();
            EXPECT_EQ(chosen.GetReportFlag(), 1);
            EXPECT_EQ(chosen.GetDestination(), kDestFile);
            EXPECT_EQ(chosen.GetFileType(), kFileReport);
            auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
            if (frame && frame->GetWindow()) {
                // About 800 by 600 pixels of client area at the standard
                // dialog font (the pages and the script status under them):
                // the frame adds its title bar and border to what it asks.
                const ui::SRect client = frame->GetWindow()->GetClientRect();
                EXPECT_NEAR(client.Width(), 800, 20);
                EXPECT_NEAR(client.Height(), 598, 20);
                ui::RepaintWindow(frame->GetWindow());
                ui::ProcessEvents();
                frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_select.png");
            }

            // Start: the run page follows with the live graph.
            Press(select, CServiceTestSelectView::kFirstButton + 1);
            step(5);
            auto* result = dynamic_cast<CServiceTestResultView*>(tabs->GetPage());
            EXPECT_NE(result, nullptr) << "Start did not go to the run";
            if (!result)
                return PROGTEST_STOP("where !result");
            EXPECT_EQ(result->GetItemCount(), 3) << "the data report's graph, the summary's sub-report, the log";
            EXPECT_TRUE(result->GetReportView() && result->GetReportView()->GetItemView());
            // The live display takes the page from (15, 35) over the client
            // less 30 wide and less 60 high; the wizard's buttons sit under it.
            if (auto* page = static_cast<QWidget*>(result->GetWnd()->GetNativeHandle());
                page && result->GetDisplayFrame()) {
                const QRect display = result->GetDisplayFrame()->geometry();
                EXPECT_EQ(display, QRect(15, 35, page->width() - 30, page->height() - 60));
                if (auto* close = page->findChild<QWidget*>(QString::number(CServiceTestResultView::kFirstButton + 3)))
                    EXPECT_GT(close->geometry().top(), display.bottom()) << "Close sits under the display";
            }
            CServiceTestAnalysisState* run = controller->GetWizard().GetRunState();
            // The run commands' questions are answered with OK.
            answers.handler = [](QDialog& d) {
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == "OK") {
                        b->click();
                        return true;
                    }
                d.accept();
                return true;
            };
            // The run commands are the header's, not the page's as well.
            CServiceTestHeader* header = frame ? CServiceTestHeader::Of(frame) : nullptr;
            EXPECT_NE(header, nullptr) << "the service window has no header";
            if (header)
                EXPECT_EQ(header->GetRun(), run) << "the wizard handed its header to the run";
            for (unsigned id : {CServiceTestResultView::kStopButton, CServiceTestResultView::kSuspendButton,
                                CServiceTestResultView::kResumeButton}) {
                ui::IControl* own = result->GetWnd()->FindControl(id);
                EXPECT_FALSE(own && own->IsVisible()) << "the page shows run command " << id << " twice";
            }
            auto enabledOnPage = [&](unsigned id) { return HeaderCommandOffered(header, id); };
            for (int i = 0; i < 3000 && run && !run->IsFinished(); ++i) {
                step(1);
                if (i == 150) {
                    ShowsTheSummaryAndTheLogLive(*result, step);
                    if (run->GetSample())
                        testFile = run->GetSample()->GetFileSpec().GetFullPath().ToUtf8();
                }
                if (i == 100) {
                    // The log report shown while Suspend and Resume write
                    // their lines into the sample log.
                    ShowLogItem(*result);
                    const std::size_t logLines = ShownLogLines(*result);
                    EXPECT_GT(controller->GetScriptStatus().GetPercent(), 0) << "the status follows the steps";
                    EXPECT_TRUE(enabledOnPage(CWizardHeader::kCommandIds[1])) << "Suspend while the script runs";
                    EXPECT_TRUE(enabledOnPage(CWizardHeader::kCommandIds[0])) << "Stop while the script runs";
                    EXPECT_FALSE(enabledOnPage(CWizardHeader::kCommandIds[2]));
                    PressHeaderCommand(header, CWizardHeader::kCommandIds[1]);
                    step(30);
                    EXPECT_TRUE(run->IsSuspended()) << "the analyzer reports the script suspended";
                    EXPECT_TRUE(enabledOnPage(CWizardHeader::kCommandIds[2]));
                    EXPECT_FALSE(enabledOnPage(CWizardHeader::kCommandIds[0]));
                    EXPECT_FALSE(enabledOnPage(CWizardHeader::kCommandIds[1]));
                    if (frame && frame->GetWindow()) {
                        ui::RepaintWindow(frame->GetWindow());
                        ui::ProcessEvents();
                        frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_suspended.png");
                    }
                    PressHeaderCommand(header, CWizardHeader::kCommandIds[2]);
                    step(30);
                    EXPECT_FALSE(run->IsSuspended());
                    EXPECT_GE(ShownLogLines(*result), logLines + 2)
                        << "the log view shows the Suspend and Resume lines as they are written";
                    result->ShowItem(0);
                }
                if (i == 120 && !run->IsFinished()) {
                    OffersCancelAndCloseBesideThePage(*tabs, /*running=*/true);
                    rowSeenRunning = true;
                }
            }
            answers.handler = {};
            finished = run && run->IsFinished();
            for (unsigned id : CWizardHeader::kCommandIds)
                EXPECT_FALSE(HeaderCommandOffered(header, id)) << "a finished test offers run command " << id;
            step(5);
            result = dynamic_cast<CServiceTestResultView*>(tabs->GetPage());
            if (frame && frame->GetWindow()) {
                ui::RepaintWindow(frame->GetWindow());
                ui::ProcessEvents();
                pictured = frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_result.png");
            }
            // The report went to the chosen folder as a report document
            // named after the sample.
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(reportFolder, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(expectedName.Left(11).ToUtf8(), 0) == 0 && entry.path().extension() == ".REP"
                    && entry.file_size() > 0)
                    reported = true;
                else
                    ADD_FAILURE() << "unexpected file " << name;
            }
            // Close ends the test and its window.
            if (result)
                Press(result, CServiceTestResultView::kFirstButton + 3);
            step(5);
            EXPECT_EQ(controller->GetFrame(), nullptr) << "Close closed the window";
            EXPECT_FALSE(system->GetModelConfig()->IsBusy());
            ListsTheTestFileWithItsReports(testFile, answers, step);

            // Opened again and closed by its window's close box while only
            // choosing: the test ends and the unit is free again.
            if (QAction* again = UnitMenuItem(1, 38956))
                again->trigger();
            step(5);
            EXPECT_TRUE(system->GetModelConfig()->IsBusy()) << "choosing holds the unit";
            auto* reopened = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
            EXPECT_TRUE(reopened && reopened->GetWindow());
            if (reopened)
                reopened->Close(); // as the window's close box does
            step(5);
            EXPECT_EQ(controller->GetFrame(), nullptr);
            EXPECT_FALSE(controller->GetWizard().IsActive());
            EXPECT_FALSE(system->GetModelConfig()->IsBusy()) << "closing the window let the unit go";
            // Opened once more and closed from the log tab with the row's Close.
            if (QAction* again = UnitMenuItem(1, 38956))
                again->trigger();
            step(5);
            int schematicChoice = -1;
            if (CServiceTestTabsView* choosing = TabsOf(*controller)) {
                // An element chosen on the schematic tab; a later report of
                // no element (keys moved past the last one) forgets nothing.
                choosing->SelectTab(CServiceTestTabsView::kTabSchematic);
                ui::ProcessEvents();
                if (CManualControlGraph* graph = SchematicOf(*choosing)) {
                    for (int i = graph->GetElementCount() - 1; i >= 0 && schematicChoice < 0; --i)
                        if (const CMCControl* e = graph->GetElement(i);
                            e && e->IsVisible() && e->IsClickable() && i != graph->GetFocusIndex())
                            schematicChoice = i;
                    graph->SelectElement(schematicChoice);
                    EXPECT_EQ(graph->GetFocusIndex(), schematicChoice);
                    graph->SetFocusedElement(schematicChoice, -1);
                }
                EXPECT_GE(schematicChoice, 0) << "the schematic tab has no element to choose";
                if (QPushButton* close = OffersCancelAndCloseBesideThePage(*choosing, /*running=*/false))
                    close->click();
                step(5);
            }
            EXPECT_EQ(controller->GetFrame(), nullptr) << "the row's Close closed the window";
            EXPECT_FALSE(controller->GetWizard().IsActive());
            EXPECT_FALSE(system->GetModelConfig()->IsBusy());
            // The service test's first page: its destination dialog offers
            // the report switch, and OK keeps it in the wizard.
            if (QAction* serviceTest = UnitMenuItem(1, 38954))
                serviceTest->trigger();
            step(5);
            CServiceTestController* service = ControllerOf(*system, EServiceTestKind::ServiceTest);
            CServiceTestTabsView* serviceTabs = service ? TabsOf(*service) : nullptr;
            auto* samplePage = serviceTabs ? dynamic_cast<CServiceTestSelectView*>(serviceTabs->GetPage()) : nullptr;
            EXPECT_NE(samplePage, nullptr) << "Service Test opened no sample page";
            // The unit's schematic opens on the element chosen last, here
            // in another service window of the same unit.
            if (CManualControlGraph* graph = serviceTabs ? SchematicOf(*serviceTabs) : nullptr)
                EXPECT_EQ(graph->GetFocusIndex(), schematicChoice);
            else
                ADD_FAILURE() << "the service test's window has no schematic";
            if (samplePage) {
                bool offered = false;
                answers.handler = [&](QDialog& d) {
                    auto* box = d.findChild<QAbstractButton*>(QStringLiteral("1460"));
                    offered = box != nullptr;
                    if (box && !box->isChecked())
                        box->click();
                    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                        if (b->text().remove('&') == "OK") {
                            b->click();
                            break;
                        }
                    return true;
                };
                samplePage->OnDestination();
                answers.handler = {};
                EXPECT_TRUE(offered) << "the destination dialog has the report check box";
                EXPECT_EQ(service->GetWizard().GetDest().GetReportFlag(), 1);
                service->GetWizard().OnButton(3);
                step(5);
            }
            ClearOptionKey(6);
            CMainFrameBase* main = GetMainFrameBase();
            return main && main->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(finished) << "the diagnostic's run ended on the simulated analyzer";
        EXPECT_TRUE(rowSeenRunning) << "the tabs' button row was not seen while the script ran";
        EXPECT_TRUE(pictured);
        EXPECT_TRUE(reported) << "the finished test's report file is missing";
    }
    ui::ProcessEvents();
}

} // namespace
