// An analysis in the running program: on the demonstration unit the user
// chooses Unit 1 > Standard Analysis, browses to a nitrogen sample (six
// targets 0.05 to 0.30) for port 1 and presses Start; on the stepped loop
// the simulated analyzer measures, every point reaches the sample file as
// it is fetched, the live graph and the last-point strip follow, the port
// finishes and the wizard shows the review. The saved file, opened afresh,
// holds the six points, and its BET report gives the BET engine's area on
// the file's points.

#include "support/ProgramTestLoop.h"
#include "ProgramAnalysisSupport.h"
#include "ProgramMenuWalk.h"
#include "analysis_ui/CAnalysisHeader.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "SyntheticIsotherm.h"

#include "accounts/LocalPassword.h"
#include "accounts_ui/CAccountPromptDlg.h"
#include "analysis/AnalysisSampleParts.h"
#include "collected/CGasAdsCollectedData.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis/CAnalysisState.h"
#include "analysis_ui/CEvacPageView.h"
#include "analysis/CGasAdsStatusData.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CAnalysisTabsView.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLastPointStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "analysis/LiveGraphOptions.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "analysis_ui/CPortCommandPromptWindow.h"
#include "analysis_ui/CSealPromptWindow.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CUnitSelDlg.h"
#include "forms/CWizardHeader.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportGraphData.h"
#include "app/CDefaults.h"
#include "app/model/CMainFrameInstrumentShell.h"
#include "platform/os/NumberedMessage.h"
#include "calc/CNumBETCalculation.h"
#include "calc/PressureBounds.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CBETReportType.h"
#include "datafiles/CFileSubsystem.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstInit5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentTestSupport.h"
#include "link/CCommDataLink.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"
#include "datafiles/CReportDest.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The nitrogen sample of these cases (the pressure table's dosing switch
// as a micropore analysis asks for it when rangeDosing).
std::string NitrogenSample(bool rangeDosing = false)
{
    return progtest::MakeNitrogenSample("NITROGEN.SMP", rangeDosing);
}

// Options > Units while the analysis runs: kPa and mmol/g chosen in the
// unit dialog reach the status window and the live graph at once (values
// and captions, no new status needed); Cancel puts the units back.
void ShowsTheNewUnitsAtOnce(CMainFrameBase& frame, CFullStatusView& status, CInstrumentSimpleFrame& statusWindow,
                            CLiveGraphStatusView& graph)
{
    auto axisTitle = [&graph](std::uint32_t id) {
        const CRSGraphAxisData* axis = graph.GetGraph() ? graph.GetGraph()->FindAxis(id) : nullptr;
        return axis ? axis->title.ToUtf8() : std::string();
    };
    auto firstY = [&graph]() {
        const CRSGraphCurveData* curve = graph.GetGraph() ? graph.GetGraph()->GetCurveAt(0) : nullptr;
        const CDataSetColumn* y = curve ? curve->slots[1].bound : nullptr;
        return y && !y->Values().empty() ? y->Values().front() : -1.0;
    };
    const double pressureMmHg = std::stod(status.GetData().GetPort(0)->pressureText.ToUtf8());
    const double yStp = firstY();
    EXPECT_NE(axisTitle(2).find("STP"), std::string::npos) << axisTitle(2);
    frame.OnCommand(kUnitsMenuCommand, 0);
    ui::ProcessEvents();
    QDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QAbstractButton*>("630"))
            dialog = d;
    ASSERT_NE(dialog, nullptr) << "Options > Units opens the unit dialog";
    dialog->findChild<QAbstractButton*>("630")->click(); // kPa
    dialog->findChild<QAbstractButton*>("600")->click(); // mmol/g
    ui::ProcessEvents();
    const CGasAdsStatusData::SPortData* port = status.GetData().GetPort(0);
    EXPECT_NEAR(std::stod(port->pressureText.ToUtf8()), pressureMmHg * 101.325 / 760.0, 1e-4)
        << port->pressureText.ToUtf8();
    EXPECT_EQ(CGasAdsStatusData::GetCaptions()[2], u"Pressure (kPa)"_s);
    EXPECT_EQ(axisTitle(2), "Quantity Adsorbed (mmol/g)");
    EXPECT_NEAR(firstY(), yStp * 0.04461477373617499, 1e-6) << "the graph shows the points in mmol/g";
    progtest::SaveWindowPicture(*statusWindow.GetWindow(), "program_analysis_status_window_kpa.png");
    progtest::ClickButtonOf(*dialog, "Cancel");
    ui::ProcessEvents();
    EXPECT_NEAR(std::stod(status.GetData().GetPort(0)->pressureText.ToUtf8()), pressureMmHg, 1e-4)
        << "Cancel puts mmHg back";
    EXPECT_NEAR(firstY(), yStp, 1e-9);
}

// The close box of an instrument window, as the user clicks it.
void ClickCloseBox(CInstrumentSimpleFrame& window)
{
    auto* widget = static_cast<QWidget*>(window.GetWindow()->GetNativeHandle());
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->close();
            return;
        }
    widget->close();
}

// Runs job in the program started as main starts it on a fresh data root
// (named rootName) once the demonstration unit runs and the program has
// settled; the case fails unless job gets to its end and the program then
// closes with 0.
void RunOnDemoUnit(const char* rootName,
                   const std::function<void(os::CTestEventLoop&, CInstrumentSystem5130*, CMainFrameBase*)>& job)
{
    bool ran = false;
    const int code = progtest::RunProgramWithDemoUnit(rootName, [&](os::CTestEventLoop& loop) {
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_TRUE(system && frame && system->GetModelConfig());
        progtest::Settle(loop, 10);
        job(loop, system, frame);
        ran = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramAnalysis, TheStandardAnalysisFromTheUnitMenuRunsToTheReviewWithEveryPointInTheFile)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    std::string samplePath;
    {
        test::TempDir fresh("porosa-analysis");
        os::SetDataRootOverride(fresh.Path());
        progtest::PrepareDemoUnitRoot();
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        progtest::CDialogAnswers answers;
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return PROGTEST_STOP("where !system || !frame");
            progtest::Settle(loop, 10);

            // Unit 1 > Standard Analysis, as the menu bar offers it.
            const unsigned command = static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 30);
            bool offered = false;
            for (const ui::SMenuNode& popup : frame->GetMenuBar().children)
                for (const ui::SMenuNode& item : popup.children)
                    offered = offered || (popup.text == u"Unit &1"_s && item.id == command);
            std::string bar;
            for (const ui::SMenuNode& popup : frame->GetMenuBar().children) {
                bar += popup.text.ToUtf8() + ":";
                for (const ui::SMenuNode& item : popup.children)
                    bar += " " + std::to_string(item.id);
                bar += "\n";
            }
            EXPECT_TRUE(offered) << "Unit 1 offers the standard analysis " << command << "\n" << bar;
            samplePath = NitrogenSample();
            frame->OnCommand(command, 0);
            progtest::Settle(loop, 10);

            CStandardAnalysisController* standard = progtest::StandardAnalysisOf(*system);
            EXPECT_NE(standard, nullptr);
            if (!standard || standard->GetPortControllers().empty())
                return PROGTEST_STOP("where !standard || standard->GetPortControllers().empty()");
            CAnalysisController& port = *standard->GetPortControllers().front();
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame());
            EXPECT_NE(window, nullptr) << "the command opens the analysis window";
            auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
            auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
            auto* graph = tabs ? tabs->GetLiveGraph() : nullptr;
            auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
            EXPECT_TRUE(page && graph && strip);
            if (!page || !graph || !strip)
                return PROGTEST_STOP("where !page || !graph || !strip");
            CAnalysisWizard& wizard = port.GetWizard();
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
            EXPECT_FALSE(page->IsNextEnabled()) << "Start waits for a sample";

            // Browse on port 1: the file dialog answers with the sample.
            progtest::BrowseOnPort(answers, loop, *page, 0, samplePath);
            EXPECT_TRUE(page->IsNextEnabled());
            // The sample brings its Po and bath temperature to the page;
            // the user types others, which Start stores into the sample.
            auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
            auto* poEdit = pageWidget->findChild<QLineEdit*>(QString::number(CAnalysisPageView::kPo));
            auto* temperatureEdit = pageWidget->findChild<QLineEdit*>(QString::number(CAnalysisPageView::kTemperature));
            EXPECT_TRUE(page->IsPoShown()) << "one sample: one adsorptive";
            EXPECT_TRUE(poEdit && poEdit->isVisible() && temperatureEdit && temperatureEdit->isVisible());
            if (!poEdit || !temperatureEdit)
                return PROGTEST_STOP("where !poEdit || !temperatureEdit");
            EXPECT_EQ(poEdit->text(), "760.000");
            EXPECT_EQ(temperatureEdit->text(), QString::fromStdString(DBathTemp(77.3).GetEditText().ToUtf8()));
            temperatureEdit->setText("999.5");
            EXPECT_EQ(page->OnNext(), 1);
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect)
                << "a temperature out of range keeps the page";
            poEdit->setText("758");
            temperatureEdit->setText("77.35");
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_selection.png");
            // Report Destinations: the two destinations' dialog; OK keeps
            // them. The finished sample's reports then go to a text file
            // beside it.
            bool destinationsShown = false;
            answers.handler = [&](QDialog& d) {
                if (d.findChildren<QAbstractButton*>().size() < 4)
                    return false;
                destinationsShown = true;
                d.grab().save(QString::fromStdString(progtest::OutputFile("program_analysis_destinations.png")));
                // The export kind list offers the one kind an analysis
                // exports, chosen.
                bool collectedChosen = false;
                for (QComboBox* combo : d.findChildren<QComboBox*>())
                    collectedChosen = collectedChosen ||
                                      (combo->count() == 1 &&
                                       combo->currentText() == QString::fromStdString(CStr(8112).ToUtf8()));
                EXPECT_TRUE(collectedChosen) << "the export kind \"Collected data\" is listed and chosen";
                progtest::ClickButtonOf(d, "OK");
                return true;
            };
            page->OnDestinations();
            answers.handler = {};
            EXPECT_TRUE(destinationsShown) << "Report Destinations opens the destinations' dialog";
            {
                CReportDest report = wizard.GetReportDest();
                report.SetReportFlag(1);
                report.SetDestination(kDestFile);
                report.SetFileType(kFileText);
                wizard.SetDestinations(report, wizard.GetExportDest());
            }
            page->OnNext();
            progtest::Settle(loop);
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.boxes.size()
                << (answers.boxes.empty() ? std::string() : answers.boxes.front()) << page->GetMessageText().ToUtf8();
            // The close box while the analysis runs asks which ports to stop;
            // the window and the analysis stay.
            ClickCloseBox(*window);
            progtest::Settle(loop);
            EXPECT_EQ(port.GetFrame(), window) << "the running analysis's window stays";
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
            EXPECT_NE(dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt()), nullptr)
                << "the stop prompt asks";
            wizard.ClosePortCommandPrompt();

            // Unit 1 > Status window follows every port.
            const unsigned statusCommand = static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 2);
            frame->OnCommand(statusCommand, 0);
            progtest::Settle(loop, 10);
            CInstrumentSimpleFrame* statusWindow = nullptr;
            for (const auto& c : system->GetControllers())
                if (c->GetCommandId() == statusCommand)
                    statusWindow = dynamic_cast<CInstrumentSimpleFrame*>(c->GetFrame());
            auto* statusView = statusWindow ? dynamic_cast<CFullStatusView*>(statusWindow->GetMainView()) : nullptr;
            EXPECT_NE(statusView, nullptr) << "the status window shows the ports' status view";

            // The points arrive one request at a time; the file holds each.
            std::vector<std::size_t> graphPoints;
            std::vector<std::size_t> linesShown;
            bool pictured = false;
            std::vector<std::string> shownStates; // the status window's state texts of port 1, as they changed
            for (int step = 0; step < 3000 && wizard.GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
                loop.Advance(100);
                ui::ProcessEvents();
                const std::size_t n = graph->GetSeriesCount() ? graph->GetSeriesPoints(0) : 0;
                if (graphPoints.empty() || graphPoints.back() != n)
                    graphPoints.push_back(n);
                if (const CGasAdsStatusData::SPortData* d = statusView ? statusView->GetData().GetPort(0) : nullptr)
                    if (shownStates.empty() || shownStates.back() != d->stateText.ToUtf8())
                        shownStates.push_back(d->stateText.ToUtf8());
                if (!pictured && n >= 3) {
                    pictured = true;
                    ui::RepaintWindow(window->GetWindow());
                    ui::ProcessEvents();
                    EXPECT_EQ(strip->GetLines().size(), 1u);
                    // A change of the graph grid settings redraws the live graph.
                    const int before = graph->GetGridChanges();
                    os::DispatchNumberedMessage(os::SNumberedMessage{CDefaults::kMsgGraphSettingsChanged, 0, 0});
                    EXPECT_EQ(graph->GetGridChanges(), before + 1);
                    // The horizontal grid alone: on the pressure axis, as
                    // the report graphs draw it, not on the quantity axis.
                    if (CDefaults* defaults = GetDefaults()) {
                        std::uint8_t horz[4], vert[4];
                        for (int i = 0; i < 4; ++i) {
                            horz[i] = defaults->GetHorzFlag(i);
                            vert[i] = defaults->GetVertFlag(i);
                            defaults->SetHorzFlag(i, i % 2 == 0);
                            defaults->SetVertFlag(i, false);
                        }
                        os::DispatchNumberedMessage(os::SNumberedMessage{CDefaults::kMsgGraphSettingsChanged, 0, 0});
                        const CRSGraphAxisData* x = graph->GetGraph() ? graph->GetGraph()->FindAxis(1) : nullptr;
                        const CRSGraphAxisData* y = graph->GetGraph() ? graph->GetGraph()->FindAxis(2) : nullptr;
                        EXPECT_TRUE(x && x->majorGrid != 0) << "the horizontal grid is the pressure axis's";
                        EXPECT_TRUE(y && y->majorGrid == 0);
                        for (int i = 0; i < 4; ++i) {
                            defaults->SetHorzFlag(i, horz[i] != 0);
                            defaults->SetVertFlag(i, vert[i] != 0);
                        }
                        os::DispatchNumberedMessage(os::SNumberedMessage{CDefaults::kMsgGraphSettingsChanged, 0, 0});
                    }
                    if (statusView) {
                        EXPECT_EQ(statusView->GetData().GetPort(0)->sampleName, u"NITROGEN"_s);
                        EXPECT_FALSE(statusView->GetData().GetPort(0)->relativeText.IsEmpty());
                        progtest::SaveWindowPicture(*statusWindow->GetWindow(), "program_analysis_status_window.png");
                        // As tiled beside other windows: the columns that do
                        // not fit go on below, each caption whole.
                        const ui::SRect wide = statusWindow->GetWindow()->GetClientRect();
                        statusWindow->GetWindow()->Resize(440, wide.bottom - wide.top);
                        progtest::SaveWindowPicture(*statusWindow->GetWindow(),
                                                    "program_analysis_status_window_tiled.png");
                        statusWindow->GetWindow()->Resize(wide.right - wide.left, wide.bottom - wide.top);
                        ShowsTheNewUnitsAtOnce(*frame, *statusView, *statusWindow, *graph);
                    }
                    window->GetWindow()->SaveImage(progtest::OutputFile("program_analysis_running.png"));
                    if (ui::IMainWindow* main = ui::GetMainWindow())
                        main->SaveImage(progtest::OutputFile("program_analysis_main_window.png"));

                    // Graph Options: absolute pressure on a logarithmic
                    // axis; the graph redraws at once and the unit keeps
                    // the choice in its settings.
                    bool optionsShown = false;
                    answers.handler = [&](QDialog& d) {
                        if (d.windowTitle().toStdString() != CStr(39533).ToUtf8())
                            return false;
                        optionsShown = true;
                        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                            const std::string text = b->text().remove('&').toStdString();
                            if (text == "Absolute pressure" || text == "Logarithmic")
                                b->click();
                        }
                        d.grab().save(QString::fromStdString(progtest::OutputFile("program_live_graph_options.png")));
                        progtest::ClickButtonOf(d, "OK");
                        return true;
                    };
                    page->OnGraphOptions();
                    answers.handler = {};
                    EXPECT_TRUE(optionsShown) << "Graph Options opens the live graph's options";
                    EXPECT_FALSE(graph->GetOptions().relative);
                    EXPECT_FALSE(graph->GetOptions().linear);
                    EXPECT_EQ(ReadLiveGraphOptions(1), (SLiveGraphOptions{false, false, false}));
                    const CRSGraphAxisData* x = graph->GetGraph() ? graph->GetGraph()->FindAxis(1) : nullptr;
                    EXPECT_TRUE(x && x->title == u"Absolute Pressure (mmHg)"_s && x->linear == 0);
                    progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_live_graph_absolute.png");
                    WriteLiveGraphOptions(1, SLiveGraphOptions{});

                    // The tabs under the page: live graph, the unit's log,
                    // the analyzer's schematic and every port's status.
                    EXPECT_EQ(tabs->GetTabCount(), 4);
                    // Each tab and the header's view choice that shows it
                    // carry one caption.
                    for (const auto& [tab, choice, caption] :
                         {std::tuple{CAnalysisTabsView::kTabLiveGraph, CAnalysisHeader::kChoiceLiveGraph, "Live graph"},
                          std::tuple{CAnalysisTabsView::kTabLog, CAnalysisHeader::kChoiceLog, "Instrument log"},
                          std::tuple{CAnalysisTabsView::kTabManualControl, CAnalysisHeader::kChoiceManualControl,
                                     "Schematic"},
                          std::tuple{CAnalysisTabsView::kTabStatus, CAnalysisHeader::kChoiceStatus, "Status"}}) {
                        EXPECT_EQ(tabs->GetTabText(tab).ToUtf8(), caption) << tab;
                        std::string shown;
                        for (const auto& c : window->GetViewChoices())
                            if (c.key == choice)
                                shown = c.caption.ToUtf8();
                        EXPECT_EQ(shown, caption) << "the view choice " << choice;
                    }
                    EXPECT_NE(tabs->GetTabView(CAnalysisTabsView::kTabLog), nullptr) << "the log tab shows the unit's log";
                    EXPECT_NE(dynamic_cast<CManualControlView5130*>(tabs->GetTabView(CAnalysisTabsView::kTabManualControl)),
                              nullptr)
                        << "the manual-control tab shows the analyzer's schematic";
                    auto* portStatus = dynamic_cast<CFullStatusView*>(tabs->GetTabView(CAnalysisTabsView::kTabStatus));
                    EXPECT_NE(portStatus, nullptr) << "the status tab shows every port";
                    if (portStatus) {
                        EXPECT_EQ(portStatus->GetData().GetPort(0)->sampleName, u"NITROGEN"_s);
                    }
                    for (const auto& [tab, picture] : {std::pair{CAnalysisTabsView::kTabLog, "program_analysis_tab_log.png"},
                                                       std::pair{CAnalysisTabsView::kTabManualControl, "program_analysis_tab_manual.png"},
                                                       std::pair{CAnalysisTabsView::kTabStatus, "program_analysis_tab_status.png"}}) {
                        tabs->SelectTab(tab);
                        progtest::SaveWindowPicture(*window->GetWindow(), picture);
                    }
                    tabs->SelectTab(CAnalysisTabsView::kTabLiveGraph);
                    ui::ProcessEvents();

                    // The analyzer's seal request for port 1, as the running
                    // state passes it on: the prompt names the port; Cancel
                    // keeps it open; the state's end closes it.
                    wizard.ShowSealPrompt(0b1u, 6);
                    auto* seal = dynamic_cast<CSealPromptWindow*>(wizard.GetSealPrompt());
                    CClosparPrompt* prompt = seal ? seal->GetPrompt() : nullptr;
                    EXPECT_TRUE(prompt && prompt->GetWnd()) << "the seal prompt opens";
                    if (prompt && prompt->GetWnd()) {
                        EXPECT_EQ(prompt->GetWnd()->FindControl(CClosparPrompt::kTextId)->GetText(),
                                  CClosparPrompt::MakePromptText(PortSet{true, false, false, false, false, false}));
                        prompt->GetWnd()->SaveImage(progtest::OutputFile("program_analysis_seal_prompt.png"));
                        prompt->OnCancel();
                        ui::ProcessEvents();
                        EXPECT_EQ(seal->GetPrompt(), prompt) << "Cancel keeps the prompt open";
                        // ... and offers to stop the port that waits: the
                        // stop prompt asks about the unit's analysis; its
                        // Cancel stops nothing.
                        auto* stop = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
                        CAnalysisStatePromptBase* question = stop ? stop->GetPrompt() : nullptr;
                        EXPECT_TRUE(question && question->GetWnd()) << "the stop prompt opens";
                        if (question && question->GetWnd()) {
                            const CStr expected = (FormatFromResource(2178) % system->GetConfig()->GetTitle()).Str();
                            EXPECT_EQ(question->GetWnd()->FindControl(CAnalysisStatePromptBase::kTextId)->GetText(),
                                      expected);
                            ui::ProcessEvents();
                            question->GetWnd()->SaveImage(progtest::OutputFile("program_analysis_stop_prompt.png"));
                            question->OnCancel();
                            ui::ProcessEvents();
                            EXPECT_EQ(stop->GetPrompt(), nullptr);
                        }
                        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "nothing was stopped";
                    }
                    wizard.CloseSealPrompt();
                    ui::ProcessEvents();
                    EXPECT_EQ(wizard.GetSealPrompt(), nullptr);
                }
            }
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview) << "the port finishes and the review shows";
            // The finished sample's reports went to their file destination.
            {
                std::vector<std::string> reports;
                const auto folder = std::filesystem::path(samplePath).parent_path();
                for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                    const std::string name = entry.path().filename().string();
                    if (name.rfind("NITROGEN", 0) == 0 && name.find(".SMP") == std::string::npos)
                        reports.push_back(name);
                }
                EXPECT_EQ(reports.size(), 1u) << "one report file beside the sample";
            }
            EXPECT_GE(graphPoints.size(), 4u) << "the live graph's series grew point by point";
            // The port's phases each named in the status window: free space
            // until the first point, then the analysis.
            if (statusView) {
                const std::vector<std::string> phases = {CStr(39521).ToUtf8(), CStr(39523).ToUtf8()};
                EXPECT_NE(std::search(shownStates.begin(), shownStates.end(), phases.begin(), phases.end()),
                          shownStates.end())
                    << testing::PrintToString(shownStates);
                for (const std::string& text : shownStates)
                    EXPECT_FALSE(text.empty());
            }
            EXPECT_TRUE(pictured);
            progtest::Settle(loop);
            EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos) << page->GetStateText(0).ToUtf8();
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_review.png");
            page->OnClose();
            progtest::Settle(loop, 10);
            EXPECT_EQ(port.GetFrame(), nullptr) << "Close ends the wizard and its window";
            // The finished port is idle again in the status window: no
            // points and no last point left from the run.
            if (statusView) {
                const CGasAdsStatusData::SPortData* after = statusView->GetData().GetPort(0);
                EXPECT_TRUE(after && after->stateText == CStr(CGasAdsStatusData::kTextIdle) &&
                            after->countsText.IsEmpty() && after->pressureText.IsEmpty())
                    << (after ? after->stateText.ToUtf8() + " " + after->countsText.ToUtf8() : std::string());
            }

            // The saved file opened afresh.
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
            CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
            EXPECT_NE(data, nullptr);
            if (data) {
                EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected);
                EXPECT_EQ(data->GetPointCount(), 6u);
                EXPECT_EQ(data->GetAnalysisPort(), 1);
                // The program that measured the points names them.
                EXPECT_EQ(data->GetProgramName(), CStr::FromUtf8(os::GetProgramName()));
                // The header's model slot reads the file's group, as it did
                // before the run, not the program's name.
                EXPECT_EQ(data->GetModelId(), GetSampleFileGroupName(*sample));
                EXPECT_NE(data->GetModelId(), CStr::FromUtf8(os::GetProgramName()));
                if (CGasAdsAnalysisCond* c = AnalysisConditionsOf(*sample)) {
                    EXPECT_DOUBLE_EQ(c->poAndT.enteredPo.GetValue(), 758.0) << "the page's Po went into the sample";
                    EXPECT_DOUBLE_EQ(c->poAndT.enteredTemperature.GetValue(), 77.35);
                }
                // The line the analyzer wrote into its script log for port 1
                // when the port started ("Servo settled") is in the log.
                bool logged = false;
                if (auto* log = dynamic_cast<CSampleLog*>(sample->GetSampleLog().get()))
                    for (const SSampleLogEntry& entry : log->GetEntries())
                        logged = logged || entry.text == CStr(30347);
                EXPECT_TRUE(logged) << "the analyzer's script-log line for port 1 reached the sample's log";
                // The sample's BET report, as its report command makes it,
                // against the BET engine on the file's adsorption points.
                auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
                EXPECT_NE(options, nullptr);
                if (options) {
                    options->GetOptions().ClearSelectedReports();
                    EXPECT_TRUE(options->GetOptions().AddSelectedReport(ReportID::kBET));
                    auto model = std::make_shared<CReportModel>();
                    sample->GenerateReports(*model, EReportRunPurpose::kUnattended);
                    auto* bet = dynamic_cast<CBETReportType*>(options->GetOptions().GetSelectedReport(0));
                    EXPECT_NE(bet, nullptr);
                    std::vector<double> corrected, relative, adsorbed;
                    data->GetPressureTable().GetReducedColumns(corrected, relative, adsorbed);
                    // Every target is an adsorption point; the BET range
                    // (0.05 to 0.30) takes those the Po typed on the page
                    // (758 mmHg) leaves in it: the 0.30 target measures
                    // 0.3008 and stays out.
                    const std::size_t n = data->GetAdsorptionPointCount();
                    EXPECT_EQ(n, 6u);
                    SBETInput in;
                    in.relativePressures = CNumVector<double>(n);
                    in.quantities = CNumVector<double>(n);
                    in.pointFlags = CNumVector<unsigned short>(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        in.relativePressures[i] = relative[i];
                        in.quantities[i] = adsorbed[i];
                        in.pointFlags[i] = pressurebounds::IsWithin(relative[i], 0.05, 0.30)
                                               ? CBETReportType::kMarkPoint | CBETReportType::kMarkUsed |
                                                     CBETReportType::kMarkFit
                                               : CBETReportType::kMarkPoint;
                    }
                    if (bet) {
                        const CNumBETCalculation& shown = bet->GetCalculation(0);
                        in.crossSectionalArea = shown.crossSectionalArea;
                        const CNumBETCalculation engine(in);
                        EXPECT_GT(shown.surfaceArea, 0.0);
                        EXPECT_NEAR(shown.surfaceArea, engine.surfaceArea, 1e-9 * engine.surfaceArea);
                        EXPECT_NEAR(shown.C, engine.C, 1e-9 * std::abs(engine.C));
                        EXPECT_NEAR(shown.monolayerCapacity, engine.monolayerCapacity, 1e-9 * engine.monolayerCapacity);
                    }
                }
            }
            doc.reset();

            // Unit 1 > Evacuation: a window on the first free port; Start
            // evacuates it on the analyzer until the run ends.
            progtest::RunUnitCommand(loop, *system, progtest::kEvacuationCommand);
            CAnalysisEvacController* evac = progtest::Evacuation(*system);
            EXPECT_NE(evac, nullptr);
            if (evac) {
                CAnalysisEvacPortController& slot = *evac->GetPortControllers().front();
                auto* evacWindow = dynamic_cast<CInstrumentSimpleFrame*>(slot.GetFrame());
                auto* evacPage = evacWindow ? dynamic_cast<CEvacPageView*>(evacWindow->GetMainView()) : nullptr;
                EXPECT_NE(evacPage, nullptr) << "the evacuation window opens";
                EXPECT_EQ(slot.GetWizard().GetPort(), 0);
                if (evacPage) {
                    evacPage->OnStart();
                    for (int step = 0; step < 600 && slot.GetWizard().GetState() != CAnalysisEvacWizard::kIdle; ++step) {
                        loop.Advance(100);
                        ui::ProcessEvents();
                        if (step == 5) {
                            ui::RepaintWindow(evacWindow->GetWindow());
                            evacWindow->GetWindow()->SaveImage(progtest::OutputFile("program_evacuation.png"));
                            // The close box while the port evacuates asks
                            // to stop; Cancel keeps the evacuation and its window.
                            answers.boxes.clear();
                            ClickCloseBox(*evacWindow);
                            ui::ProcessEvents();
                            const std::string askStop = CStr(FormatFromResource(30181) % 1).ToUtf8();
                            EXPECT_TRUE(answers.boxes.size() == 1 &&
                                        answers.boxes[0].find(askStop) != std::string::npos)
                                << answers.ShownBoxes();
                            EXPECT_EQ(slot.GetFrame(), evacWindow) << "the evacuating port's window stays";
                            EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
                        }
                    }
                    EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kIdle) << "the evacuation ran out";
                    progtest::Settle(loop, 10);
                    EXPECT_EQ(slot.GetFrame(), nullptr) << "its window goes with the wizard";
                }
            }
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);

        progtest::ResetUnitsAfterProgram();
        os::SetDataRootOverride(previousRoot);
        os::GetSettingsFile().Reload();
    }
    ui::ProcessEvents();
}

// Unit 1 > Standard Analysis closed by its close box before Start closes the
// window only: the wizard keeps its selection page, with the Po and bath
// temperature typed there, and its hold on the unit; the command brings the
// same window back, and the page's Close ends the wizard and frees the unit.
TEST(ProgramAnalysis, TheCloseBoxBeforeStartKeepsTheSelectionForTheCommandToBringBack)
{
    RunOnDemoUnit("porosa-analysis-close", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                               CMainFrameBase* frame) {
        const std::vector<progtest::SMenuEntry> before = progtest::ListMenuEntries();
        const auto unitItems = [](const std::vector<progtest::SMenuEntry>& entries) {
            std::map<std::string, bool> enabled;
            for (const progtest::SMenuEntry& e : entries)
                if (e.path.rfind("Unit 1", 0) == 0)
                    enabled[e.path] = e.enabled;
            return enabled;
        };
        const unsigned command = static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 30);
        CStandardAnalysisController* standard = progtest::StandardAnalysisOf(*system);
        ASSERT_TRUE(standard && standard->GetPortControllers().size() >= 2);
        CAnalysisController& port = *standard->GetPortControllers().front();
        const auto pageOf = [](CAnalysisController& c) {
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(c.GetFrame());
            return window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        };
        const auto poEditOf = [](CAnalysisPageView& page) {
            auto* widget = static_cast<QWidget*>(page.GetWnd()->GetNativeHandle());
            return widget->findChild<QLineEdit*>(QString::number(CAnalysisPageView::kPo));
        };

        frame->OnCommand(command, 0);
        progtest::Settle(loop, 10);
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame());
        CAnalysisPageView* page = pageOf(port);
        ASSERT_TRUE(window && page) << "the command opens the analysis window";
        ASSERT_EQ(port.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
        const auto held = unitItems(progtest::ListMenuEntries());
        EXPECT_NE(held, unitItems(before)) << "the open wizard holds the unit";
        QLineEdit* poEdit = poEditOf(*page);
        ASSERT_NE(poEdit, nullptr);
        poEdit->setText("612");

        ClickCloseBox(*window);
        progtest::Settle(loop, 10);
        EXPECT_EQ(port.GetFrame(), nullptr) << "the window closes";
        EXPECT_EQ(port.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect) << "its wizard stays on its page";
        EXPECT_DOUBLE_EQ(port.GetWizard().GetPo(), 612.0) << "with the Po typed there";
        EXPECT_EQ(unitItems(progtest::ListMenuEntries()), held) << "and the unit stays held";

        frame->OnCommand(command, 0);
        progtest::Settle(loop, 10);
        EXPECT_EQ(standard->GetPortControllers()[1]->GetFrame(), nullptr) << "no second port's window";
        page = pageOf(port);
        ASSERT_NE(page, nullptr) << "the command brings the same window back";
        EXPECT_EQ(port.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
        ASSERT_NE(poEditOf(*page), nullptr);
        EXPECT_EQ(poEditOf(*page)->text(), "612.000") << "showing the Po as it was typed";
        if (auto* back = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame())) {
            progtest::SaveWindowPicture(*back->GetWindow(), "program_analysis_reopened.png");
        }

        page->OnClose();
        progtest::Settle(loop, 10);
        EXPECT_EQ(port.GetFrame(), nullptr) << "Close closes the window";
        EXPECT_FALSE(port.GetWizard().IsActive()) << "and ends its wizard";
        EXPECT_EQ(unitItems(progtest::ListMenuEntries()), unitItems(before)) << "the unit is free again";
    });
}

// Unit 1 > Standard Analysis, Graph Options, and the analysis window closed
// by its close box while the options are open: the options close with it
// and nothing chosen in them is stored.
TEST(ProgramAnalysis, TheGraphOptionsCloseWithTheAnalysisWindowAndKeepNothing)
{
    RunOnDemoUnit("porosa-analysis-options-close", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                       CMainFrameBase* frame) {
        const int unit = system->GetConfig()->GetUnitNumber();
        const SLiveGraphOptions before = ReadLiveGraphOptions(unit);
        CStandardAnalysisController* standard = progtest::StandardAnalysisOf(*system);
        ASSERT_TRUE(standard && !standard->GetPortControllers().empty());
        CAnalysisController& port = *standard->GetPortControllers().front();
        progtest::RunUnitCommand(loop, *system, progtest::kStandardAnalysisCommand);
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port.GetFrame());
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        ASSERT_TRUE(window && page) << "the command opens the analysis window";

        progtest::CDialogAnswers answers;
        bool shown = false, outlived = false;
        answers.handler = [&](QDialog& d) {
            if (d.windowTitle().toStdString() != CStr(39533).ToUtf8())
                return false;
            shown = true;
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&').toStdString() == "Absolute pressure")
                    b->click();
            // Left open, the dialog is accepted, so that the choice would
            // be stored and the test fails rather than waits.
            QTimer::singleShot(500, [&outlived, dialog = QPointer<QDialog>(&d)]() {
                if (!dialog || !dialog->isVisible())
                    return;
                outlived = true;
                progtest::ClickOk(*dialog);
            });
            ClickCloseBox(*window);
            return true;
        };
        page->OnGraphOptions();
        answers.handler = {};
        progtest::Settle(loop, 10);
        EXPECT_TRUE(shown) << "Graph Options opens the live graph's options";
        EXPECT_EQ(port.GetFrame(), nullptr) << "the window closes";
        EXPECT_FALSE(outlived) << "the options outlived their analysis window";
        EXPECT_EQ(ReadLiveGraphOptions(unit), before) << "nothing chosen is stored";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
}

// Unit 1 > High Analysis started on port 1: the header's Cancel confirmed
// with the port unticked closes its question and cancels nothing. Closed by
// its close box while it runs: the window closes with nothing asked and the
// run goes on; the unit's menu keeps High Analysis enabled and it brings
// the running window back, its live graph holding every point measured
// meanwhile.
TEST(ProgramAnalysis, TheCloseBoxOfARunningHighAnalysisClosesItAndItsCommandBringsTheRunBack)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit("porosa-analysis-high-close", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                    CMainFrameBase* frame) {
        const unsigned command = static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 32);
        CAnalysisController* high = progtest::AnalysisInSlot(*system, 6);
        ASSERT_NE(high, nullptr);
        const auto highItemEnabled = []() {
            int found = 0;
            bool enabled = false;
            for (const progtest::SMenuEntry& e : progtest::ListMenuEntries())
                if (e.path.rfind("Unit 1", 0) == 0 && e.path.find("High analysis") != std::string::npos) {
                    ++found;
                    enabled = e.enabled;
                }
            EXPECT_EQ(found, 1) << "Unit 1 offers High Analysis once";
            return enabled;
        };
        const std::string samplePath = NitrogenSample();
        frame->OnCommand(command, 0);
        progtest::Settle(loop, 10);
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(high->GetFrame());
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        ASSERT_NE(page, nullptr) << "the command opens the high analysis window";
        CAnalysisWizard& wizard = high->GetWizard();
        progtest::BrowseOnPort(answers, loop, *page, 0, samplePath);
        ASSERT_TRUE(page->IsNextEnabled()) << page->GetMessageText().ToUtf8() << answers.ShownBoxes();
        page->OnNext();
        progtest::Settle(loop);
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning)
            << page->GetMessageText().ToUtf8() << answers.ShownBoxes();

        // The header's Cancel asks port by port; OK with the one running
        // port unticked closes the question and cancels nothing.
        CAnalysisHeader* header = CAnalysisHeader::Of(window);
        ASSERT_TRUE(header && header->GetWnd());
        for (int step = 0; step < 600 && !header->IsCommandEnabled(3); ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
        }
        ASSERT_TRUE(header->IsCommandEnabled(3)) << "the port runs";
        header->GetWnd()->FindControl(500)->Click();
        progtest::Settle(loop);
        auto* question = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
        CAnalysisStatePromptBase* prompt = question ? question->GetPrompt() : nullptr;
        ASSERT_TRUE(prompt && prompt->GetWnd() && prompt->GetPortCheck(0));
        ASSERT_TRUE(prompt->GetPortCheck(0)->IsEnabled());
        prompt->GetWnd()->FindControl(100)->Click(); // untick port 1
        progtest::Settle(loop);
        ASSERT_TRUE(prompt->GetOkField() && prompt->GetOkField()->IsEnabled()) << "OK is offered with no port ticked";
        prompt->GetWnd()->FindControl(ui::kIdOk)->Click();
        progtest::Settle(loop);
        EXPECT_EQ(question->GetPrompt(), nullptr) << "the question closes";
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "and the run goes on";
        EXPECT_EQ(wizard.GetSamplesData()->GetPortValue(0), CAnalysisState::kRunning) << "port 1 is not cancelled";
        wizard.ClosePortCommandPrompt();

        ClickCloseBox(*window);
        progtest::Settle(loop, 10);
        EXPECT_EQ(high->GetFrame(), nullptr) << "the running high analysis's window closes";
        EXPECT_EQ(wizard.GetPortCommandPrompt(), nullptr) << "with no stop question";
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "and the run goes on";
        const auto collected = [&wizard]() -> std::size_t {
            const auto samples = wizard.GetSamplesData();
            const auto sample = samples ? samples->GetGasSample(0) : nullptr;
            const CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
            return data ? static_cast<std::size_t>(data->GetPressureTable().GetCount()) : 0u;
        };
        // Points are measured while no window shows them.
        for (int step = 0; step < 3000 && collected() < 2 && wizard.GetStateId() == CAnalysisWizard::kStateRunning;
             ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
        }
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
        EXPECT_TRUE(highItemEnabled()) << "Unit 1 > High Analysis stays enabled while its run holds the unit";

        frame->OnCommand(command, 0);
        progtest::Settle(loop, 10);
        window = dynamic_cast<CInstrumentSimpleFrame*>(high->GetFrame());
        page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
        ASSERT_TRUE(page && tabs && tabs->GetLiveGraph()) << "the command brings the window back";
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "on the run";
        EXPECT_GE(collected(), 2u) << "points were measured while the window was closed";
        EXPECT_EQ(tabs->GetLiveGraph()->GetSeriesCount() ? tabs->GetLiveGraph()->GetSeriesPoints(0) : 0, collected())
            << "the live graph shows them";
        progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_high_reopened.png");

        // The run ends in the brought-back window.
        progtest::StepWhileRunning(loop, wizard, 3000);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        window = dynamic_cast<CInstrumentSimpleFrame*>(high->GetFrame());
        if (auto* review = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr)
            review->OnClose();
        progtest::Settle(loop, 10);
    });
}

// Unit 1 > Micropore Analysis running on a unit whose micropore command is
// greyed (no hardware option D: the window came back with its run at the
// start): the close box does not close the window, which the command could
// not bring back, leaving the run out of reach; it asks whether to stop the
// run, and a No keeps window and run.
TEST(ProgramAnalysis, TheCloseBoxOfARunningMicroporeAnalysisWhoseCommandIsGreyedAsksToStop)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit("porosa-analysis-micro-close", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                     CMainFrameBase* frame) {
        CAnalysisController* micro = progtest::AnalysisInSlot(*system, 8);
        ASSERT_NE(micro, nullptr) << "the demonstration unit has option B";
        const std::string samplePath = NitrogenSample(true);
        progtest::RunUnitCommand(loop, *system, progtest::kMicroporeAnalysisCommand);
        auto* window = dynamic_cast<CInstrumentSimpleFrame*>(micro->GetFrame());
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        ASSERT_NE(page, nullptr) << "the command opens the micropore analysis window";
        CAnalysisWizard& wizard = micro->GetWizard();
        progtest::BrowseOnPort(answers, loop, *page, 0, samplePath);
        page->OnNext();
        progtest::Settle(loop);
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning)
            << page->GetMessageText().ToUtf8() << answers.ShownBoxes();

        system->GetModelConfig()->SetOptionD(false);
        ASSERT_FALSE(micro->IsCommandEnabled()) << "the command is greyed";
        ClickCloseBox(*window);
        progtest::Settle(loop, 10);
        EXPECT_EQ(micro->GetFrame(), window) << "the window stays: nothing else leads back to the run";
        EXPECT_NE(wizard.GetPortCommandPrompt(), nullptr) << "the stop question is asked";
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "and the run goes on meanwhile";

        // The end: the option back, the run to its review, Close.
        wizard.ClosePortCommandPrompt();
        system->GetModelConfig()->SetOptionD(true);
        progtest::StepWhileRunning(loop, wizard, 3000);
        window = dynamic_cast<CInstrumentSimpleFrame*>(micro->GetFrame());
        if (auto* review = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr)
            review->OnClose();
        progtest::Settle(loop, 10);
    });
}

// A standard analysis's selection page offers the free ports to move its
// sample to. A port another window takes (an evacuation, a second standard
// analysis) or gives back changes its radio button at once, without
// waiting for this page's next refresh; the chosen port's stays enabled
// and checked.
TEST(ProgramAnalysis, TheStandardAnalysisPortButtonsFollowPortsOtherWindowsTakeAndGiveBack)
{
    RunOnDemoUnit("porosa-analysis-portflags", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                   CMainFrameBase* frame) {
        CAnalysisController* opened = progtest::OpenStandardAnalysisPort(loop, *system);
        ASSERT_NE(opened, nullptr);
        CAnalysisController& port = *opened;
        CAnalysisPageView* page = progtest::AnalysisPageOf(port);
        ASSERT_EQ(port.GetWizard().GetChosenPort(), 0);
        const std::shared_ptr<CInstConfig5130> config = system->GetModelConfig();
        ASSERT_GE(config->GetNumPorts(), 4);
        const auto enabled = [&](int p) {
            ui::IControl* c = page->GetWnd()->FindControl(CAnalysisPageView::kPortBase + static_cast<unsigned>(p));
            return c && c->IsEnabled();
        };
        const auto checked = [&](int p) {
            ui::IControl* c = page->GetWnd()->FindControl(CAnalysisPageView::kPortBase + static_cast<unsigned>(p));
            return c && c->GetCheck() == 1;
        };
        EXPECT_TRUE(enabled(0) && checked(0)) << "the chosen port";
        EXPECT_TRUE(enabled(3));
        config->SetPortInUse(3); // another window takes port 4
        EXPECT_FALSE(enabled(3)) << "a port another window took cannot be chosen";
        EXPECT_TRUE(enabled(2));
        config->ClearPortInUse(3);
        EXPECT_TRUE(enabled(3)) << "given back, it can be chosen again";
        EXPECT_TRUE(enabled(0) && checked(0)) << "the chosen port stays enabled and checked";
        EXPECT_FALSE(checked(3));
    });
}

// A unit of four ports (a unit the program option for fewer ports covers):
// Unit 1 > High Analysis shows the rows of ports 1 to 4 only, and what
// stands under the rows follows the fourth row as it follows the sixth on
// a unit of six; Unit 1 > Standard Analysis, with ports 1 and 2 held by
// other windows, offers the radio buttons of ports 1 to 4, starts on port
// 3, and a click on port 4's radio button moves the browsed sample there
// with the port's busy mark.
TEST(ProgramAnalysis, OnAUnitOfFourPortsTheSelectionPagesOfferFourPorts)
{
    using V = CAnalysisPageView;
    test::TempDir fresh("porosa-analysis-four-ports");
    constexpr int kFewPortsSwitch = 16;
    SetOptionKey(kFewPortsSwitch);
    progtest::CDialogAnswers answers;
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "\nDemoNumPorts=4\n", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) -> int {
            CMainFrameBase* frame = GetMainFrameBase();
            const std::shared_ptr<CInstConfig5130> config = system.GetModelConfig();
            if (!frame || !config)
                return PROGTEST_STOP("where !frame || !config");
            EXPECT_EQ(config->GetNumPorts(), 4);
            const auto widgetOf = [](CKVFrameInterface& page, unsigned id) -> QWidget* {
                auto* top = page.GetWnd() ? static_cast<QWidget*>(page.GetWnd()->GetNativeHandle()) : nullptr;
                return top ? top->findChild<QWidget*>(QString::number(id)) : nullptr;
            };
            const auto shown = [&](CKVFrameInterface& page, unsigned id) {
                QWidget* w = widgetOf(page, id);
                return w && w->isVisibleTo(w->window());
            };
            const auto top = [&](CKVFrameInterface& page, unsigned id) {
                QWidget* w = widgetOf(page, id);
                return w ? w->mapTo(w->window(), QPoint(0, 0)).y() : -1;
            };

            // High Analysis: every port's row on the page of all ports.
            CAnalysisController* high = progtest::AnalysisInSlot(system, 6);
            if (!high)
                return PROGTEST_STOP("where !high");
            frame->OnCommand(static_cast<unsigned>(config->GetCommandBase() + 32), 0);
            progtest::Settle(loop, 10);
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(high->GetFrame());
            auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
            if (!page)
                return PROGTEST_STOP("where !page");
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_high_four_ports.png");
            const unsigned rowBases[] = {V::kPortBase,      V::kStateBase,    V::kNewBase,          V::kBrowseBase,
                                         V::kEditBase,      V::kClearBase,    V::kFileBase,         V::kDescriptionBase,
                                         V::kMassBase,      V::kDensityBase,  V::kTareBase,         V::kGrossBase,
                                         V::kMassLabelBase, V::kMassUnitBase, V::kDensityLabelBase, V::kDensityUnitBase,
                                         V::kTareLabelBase, V::kTareUnitBase, V::kGrossLabelBase,   V::kGrossUnitBase};
            EXPECT_TRUE(shown(*page, V::kHeading));
            for (unsigned p = 0; p < 6; ++p)
                for (unsigned base : rowBases)
                    EXPECT_EQ(shown(*page, base + p), p < 4) << "port " << p + 1 << ", control " << base + p;
            // What follows the fourth row stands where a fifth row would
            // start: the rows of ports 5 and 6 leave no gap.
            const int rowStep = top(*page, V::kPortBase + 3) - top(*page, V::kFileBase + 2);
            const int afterRows = top(*page, V::kMethodLabel) - top(*page, V::kFileBase + 3);
            EXPECT_GT(rowStep, 0);
            EXPECT_NEAR(afterRows, rowStep, 8) << "the method under the fourth row";
            page->OnClose();
            progtest::Settle(loop, 10);

            // Standard Analysis with ports 1 and 2 held elsewhere.
            config->SetPortInUse(0);
            config->SetPortInUse(1);
            frame->OnCommand(static_cast<unsigned>(config->GetCommandBase() + 30), 0);
            progtest::Settle(loop, 10);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
            page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
            if (!page)
                return PROGTEST_STOP("where !page (standard)");
            CAnalysisWizard& wizard = port->GetWizard();
            const auto radio = [&](int p) {
                return qobject_cast<QRadioButton*>(widgetOf(*page, V::kPortBase + static_cast<unsigned>(p)));
            };
            // Each port's choice as seen: "-" hidden, "x" greyed, "o" free,
            // "*" checked.
            const auto choices = [&] {
                std::string seen;
                for (int p = 0; p < 6; ++p) {
                    QRadioButton* r = radio(p);
                    seen += !r                             ? "?"
                            : !r->isVisibleTo(r->window()) ? "-"
                            : r->isChecked()               ? (r->isEnabled() ? "*" : "#")
                            : r->isEnabled()               ? "o"
                                                           : "x";
                }
                return seen;
            };
            EXPECT_EQ(wizard.GetChosenPort(), 2) << "the first port no one holds";
            EXPECT_EQ(choices(), "xx*o--");
            answers.paths.push_back(NitrogenSample());
            page->GetWnd()->FindControl(V::kBrowseBase + 2)->Click();
            progtest::Settle(loop);
            EXPECT_TRUE(wizard.GetSamplesData()->HasSample(2)) << answers.ShownBoxes();
            EXPECT_TRUE(config->IsPortInUse(2));
            if (QRadioButton* fourth = radio(3))
                fourth->click();
            progtest::Settle(loop);
            EXPECT_EQ(wizard.GetChosenPort(), 3);
            EXPECT_TRUE(wizard.GetSamplesData()->HasSample(3)) << "the sample moved";
            EXPECT_FALSE(wizard.GetSamplesData()->HasSample(2));
            EXPECT_TRUE(config->IsPortInUse(3));
            EXPECT_FALSE(config->IsPortInUse(2)) << "the port left is free again";
            EXPECT_EQ(choices(), "xxo*--");
            // A click on the checked port's button moves nothing.
            if (QRadioButton* fourth = radio(3))
                fourth->click();
            progtest::Settle(loop);
            EXPECT_EQ(wizard.GetChosenPort(), 3);
            EXPECT_EQ(choices(), "xxo*--");
            // A port another window took after the page drew its button
            // (the click reaches the page before the port's flag does) is
            // refused: the choice shows the sample's port again.
            if (QRadioButton* first = radio(0)) {
                first->setEnabled(true);
                first->click();
            }
            progtest::Settle(loop);
            EXPECT_EQ(wizard.GetChosenPort(), 3);
            EXPECT_TRUE(wizard.GetSamplesData()->HasSample(3));
            EXPECT_EQ(choices(), "xxo*--");
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_standard_four_ports.png");
            page->OnClose();
            progtest::Settle(loop, 10);
            return frame->OnClose() ? 0 : 1;
        });
    ClearOptionKey(kFewPortsSwitch);
    EXPECT_EQ(code, 0);
}

// The window an analysis of the unit (a port of the standard analysis, or
// one of all ports) shows, or null.
CInstrumentSimpleFrame* OpenedAnalysisWindow(CInstrumentSystem5130& system)
{
    CInstrumentSimpleFrame* window = nullptr;
    for (const auto& controller : system.GetControllers()) {
        if (auto* s = dynamic_cast<CStandardAnalysisController*>(controller.get()))
            for (const auto& p : s->GetPortControllers())
                if (p->GetFrame())
                    window = dynamic_cast<CInstrumentSimpleFrame*>(p->GetFrame());
        if (auto* a = dynamic_cast<CAnalysisController*>(controller.get()); a && a->GetFrame())
            window = dynamic_cast<CInstrumentSimpleFrame*>(a->GetFrame());
    }
    return window;
}

// The analysis windows in a main window tall enough for them: a port
// window's page (Unit 1 > Standard Analysis) and a page of up to four
// ports' rows (High Analysis on a unit of four) are 42 dialog-font lines
// high, one of six ports' rows 52; under the page the last-point strip,
// then the tabs of the live graph. The page's form takes the page's whole
// height: its rows' scrolling area reaches down to the foot row (Report
// Destinations...), which stands at the page's foot, and the rows scroll
// only when they need more than the area shows.
struct SPageHeightCase {
    const char* name;
    const char* unitSettings;
    int commandOffset; // 30 Standard Analysis, 32 High Analysis
    int lines;
};

TEST(ProgramAnalysis, TheAnalysisPageTakesItsLinesByItsPortsWithTheStripOverTheTabs)
{
    constexpr int kFewPortsSwitch = 16;
    const SPageHeightCase cases[] = {
        {"standard, six ports", "", 30, 42},
        {"high, four ports", "\nDemoNumPorts=4\n", 32, 42},
        {"high, six ports", "", 32, 52},
    };
    for (const SPageHeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh("porosa-analysis-page-height");
        SetOptionKey(kFewPortsSwitch);
        const int code = progtest::RunWithDemoUnit(
            fresh.Path(), c.unitSettings, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) -> int {
                CMainFrameBase* frame = GetMainFrameBase();
                if (!frame)
                    return PROGTEST_STOP("where !frame");
                ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 2200});
                progtest::Settle(loop);
                progtest::RunUnitCommand(loop, system, c.commandOffset);
                CInstrumentSimpleFrame* window = OpenedAnalysisWindow(system);
                if (!window || !window->GetMainView() || !window->GetMiddleView() || !window->GetBottomView() ||
                    !window->GetMainView()->GetWnd() || !window->GetMiddleView()->GetWnd() ||
                    !window->GetBottomView()->GetWnd())
                    return PROGTEST_STOP("where the analysis window or one of its panes is missing");
                const auto geometry = [](CKVFrameInterface* view) {
                    return static_cast<QWidget*>(view->GetWnd()->GetNativeHandle())->geometry();
                };
                const ui::STextMetrics m = ui::GetDialogTextMetrics();
                const int line = m.height + m.externalLeading;
                const QRect page = geometry(window->GetMainView());
                const QRect strip = geometry(window->GetBottomView());
                const QRect tabs = geometry(window->GetMiddleView());
                EXPECT_EQ(page.height(), c.lines * line) << "the page's lines";
                EXPECT_EQ(strip.top(), page.bottom() + 1) << "the strip under the page";
                EXPECT_EQ(tabs.top(), strip.bottom() + 1) << "the tabs under the strip";
                EXPECT_GT(strip.height(), 0);
                auto* form = static_cast<QWidget*>(window->GetMainView()->GetWnd()->GetNativeHandle());
                auto* rows = form->findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
                auto* foot = form->findChild<QWidget*>(QString::number(CAnalysisPageView::kDestinations));
                if (!rows || !rows->widget() || !foot)
                    return PROGTEST_STOP("where the page's scrolling rows or its foot row are missing");
                // Within the page: the layout's spacing and margin are a few
                // pixels; a band of a line or more would be blank room.
                constexpr int kFewPixels = 10;
                const QRect shown(rows->viewport()->mapTo(form, QPoint(0, 0)), rows->viewport()->size());
                const QRect footRect(foot->mapTo(form, QPoint(0, 0)), foot->size());
                EXPECT_GE(footRect.top(), shown.bottom()) << "the foot row under the rows";
                EXPECT_LE(footRect.top() - shown.bottom(), kFewPixels) << "the rows reach down to the foot row";
                EXPECT_LE(form->height() - 1 - footRect.bottom(), kFewPixels) << "the foot row at the page's foot";
                EXPECT_EQ(rows->verticalScrollBar()->isVisible(), rows->widget()->height() > shown.height())
                    << "the rows scroll only when they need more than the page shows";
                ui::RepaintWindow(window->GetWindow());
                ui::ProcessEvents();
                window->GetWindow()->SaveImage(progtest::OutputFile(
                    std::string("program_analysis_page_height_") + std::to_string(c.commandOffset) + "_" +
                    std::to_string(system.GetModelConfig()->GetNumPorts()) + ".png"));
                if (auto* analysisPage = dynamic_cast<CAnalysisPageView*>(window->GetMainView()))
                    analysisPage->OnClose();
                progtest::Settle(loop, 10);
                return frame->OnClose() ? 0 : 1;
            });
        ClearOptionKey(kFewPortsSwitch);
        EXPECT_EQ(code, 0);
    }
}

// Unit 1 > Standard Analysis on a unit with its own status colours
// ("ForeColor" and "BackColor" of its section): the strip under the
// analysis window's live graph shows the unit's background, as the unit's
// status window does.
TEST(ProgramAnalysis, TheAnalysisWindowsLastPointStripShowsTheUnitsStatusColours)
{
    test::TempDir fresh("porosa-analysis-strip-colours");
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "\nForeColor=128 0 64\nBackColor=230 240 255\n",
        [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) -> int {
            CMainFrameBase* frame = GetMainFrameBase();
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            if (!frame || !port)
                return PROGTEST_STOP("where !frame || !port");
            progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame());
            auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
            auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
            if (!page || !strip || !strip->GetWnd())
                return PROGTEST_STOP("where !page || !strip");
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_strip_colours.png");
            auto* widget = static_cast<QWidget*>(strip->GetWnd()->GetNativeHandle());
            const QImage shown = widget->grab().toImage();
            EXPECT_FALSE(shown.isNull());
            if (!shown.isNull())
                EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3), QColor(230, 240, 255))
                    << "the strip's background";
            page->OnClose();
            progtest::Settle(loop, 10);
            return frame->OnClose() ? 0 : 1;
        });
    EXPECT_EQ(code, 0);
}

// Unit 1 > Standard Analysis and High Analysis, before Start: the strip over
// the tabs is not a blank band: it shows its caption row (port, sample and
// the idle caption, since no port is running) and a line per port of the
// analysis with the port's number, its sample (none yet) and its message.
struct SIdleStripCase {
    const char* name;
    int commandOffset; // 30 Standard Analysis, 32 High Analysis
    std::size_t ports;
};

TEST(ProgramAnalysis, TheStripBeforeStartShowsItsCaptionsAndALinePerPort)
{
    const SIdleStripCase cases[] = {
        {"standard", 30, 1},
        {"high", 32, 6},
    };
    for (const SIdleStripCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh("porosa-analysis-idle-strip");
        const int code = progtest::RunWithDemoUnit(
            fresh.Path(), "", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) -> int {
                CMainFrameBase* frame = GetMainFrameBase();
                if (!frame)
                    return PROGTEST_STOP("where !frame");
                ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 1400});
                progtest::Settle(loop);
                progtest::RunUnitCommand(loop, system, c.commandOffset);
                CInstrumentSimpleFrame* window = OpenedAnalysisWindow(system);
                auto* strip = window ? dynamic_cast<CLastPointStatusView*>(window->GetBottomView()) : nullptr;
                if (!strip || !strip->GetWnd())
                    return PROGTEST_STOP("where the analysis window or its strip is missing");
                const int width = static_cast<QWidget*>(strip->GetWnd()->GetNativeHandle())->width();
                const std::vector<int> ports = strip->ListedPorts();
                EXPECT_EQ(ports.size(), c.ports);
                const std::vector<CPortsLastPointView::SCell> cells = strip->LayOut(width);
                std::vector<std::string> shown;
                for (const CPortsLastPointView::SCell& cell : cells)
                    shown.push_back(cell.text.ToUtf8());
                std::vector<std::string> expected{CStr(8206).ToUtf8(), CStr(8208).ToUtf8(), CStr(8209).ToUtf8()};
                for (int port : ports) {
                    const CGasAdsStatusData::SPortData* d = strip->GetStatus().GetPort(port);
                    EXPECT_NE(d, nullptr) << "port " << port + 1 << " has its line";
                    expected.push_back(std::to_string(port + 1));
                    expected.push_back(d ? d->sampleName.ToUtf8() : std::string());
                    expected.push_back(d ? d->message.ToUtf8() : std::string());
                }
                EXPECT_EQ(shown, expected);
                // Every line lies inside the strip, one under the other.
                const int height = static_cast<QWidget*>(strip->GetWnd()->GetNativeHandle())->height();
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    EXPECT_LE(cells[i].rect.bottom, height) << shown[i];
                    EXPECT_LE(cells[i].rect.right, width) << shown[i];
                    if (i >= 3)
                        EXPECT_EQ(cells[i].rect.top, cells[i - i % 3].rect.top);
                }
                progtest::SaveWindowPicture(*window->GetWindow(), std::string("program_analysis_idle_strip_") +
                                                                      std::to_string(c.commandOffset) + ".png");
                if (auto* page = dynamic_cast<CAnalysisPageView*>(window->GetMainView()))
                    page->OnClose();
                progtest::Settle(loop, 10);
                return frame->OnClose() ? 0 : 1;
            });
        EXPECT_EQ(code, 0);
    }
}

// Unit 1 > Evacuation, Start, then Cancel: the page asks first (No keeps
// the evacuation), and a confirmed Cancel ends it on the analyzer, which
// frees the port and closes the window.
TEST(ProgramAnalysis, CancelAsksAndThenEndsTheEvacuation)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit("porosa-evacuation-cancel", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                  CMainFrameBase* frame) {
        const progtest::SEvacuationWindow evacuation = progtest::OpenFirstEvacuation(loop, *system);
        ASSERT_NE(evacuation.page, nullptr);
        CAnalysisEvacPortController& slot = *evacuation.slot;
        CInstrumentSimpleFrame* window = evacuation.window;
        CEvacPageView* page = evacuation.page;
        ui::IControl* cancel = page->GetWnd()->FindControl(CEvacPageView::kCancelEvacuation);
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->IsEnabled()) << "nothing to cancel before Start";
        page->OnStart();
        progtest::Settle(loop, 5);
        ASSERT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
        EXPECT_TRUE(cancel->IsEnabled());
        ui::RepaintWindow(window->GetWindow());
        window->GetWindow()->SaveImage(progtest::OutputFile("program_evacuation_cancel.png"));

        // Answered Cancel: the question names the port, the evacuation goes on.
        answers.boxes.clear();
        cancel->Click();
        progtest::Settle(loop, 5);
        const std::string asked = CStr(FormatFromResource(30182) % 1).ToUtf8();
        EXPECT_TRUE(answers.boxes.size() == 1 && answers.boxes[0].find(asked) != std::string::npos)
            << answers.ShownBoxes();
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);

        // Confirmed: the analyzer ends the port at once.
        answers.handler = [](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text() == QString::fromStdString(CStr(30191).ToUtf8())) {
                    b->click();
                    return true;
                }
            return false;
        };
        cancel->Click();
        // Well within the time the evacuation would take to run out.
        for (int step = 0; step < 30 && slot.GetWizard().GetState() != CAnalysisEvacWizard::kIdle; ++step) {
            loop.Advance(100);
            loop.RunPending();
            ui::ProcessEvents();
        }
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kIdle) << "the cancelled evacuation did not end";
        progtest::Settle(loop, 10);
        EXPECT_FALSE(system->GetModelConfig()->IsPortInUse(0)) << "the port is free again";
    });
}

// The evacuation page shows the analyzer's message for its port while it
// evacuates; Suspend and Resume each ask first (naming the port) and swap
// the button's caption once the analyzer holds or runs the port again, and
// the held port's message is marked, so that one standing still is not
// taken for an evacuation going on.
TEST(ProgramAnalysis, TheEvacuationPageShowsThePortsMessageAndHoldsAndResumesAfterAsking)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit("porosa-evacuation-hold", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                CMainFrameBase* frame) {
        const progtest::SEvacuationWindow evacuation = progtest::OpenFirstEvacuation(loop, *system);
        ASSERT_NE(evacuation.page, nullptr);
        CAnalysisEvacPortController& slot = *evacuation.slot;
        CInstrumentSimpleFrame* window = evacuation.window;
        CEvacPageView* page = evacuation.page;
        ui::IControl* message = page->GetWnd()->FindControl(CEvacPageView::kStatus);
        ui::IControl* hold = page->GetWnd()->FindControl(CEvacPageView::kHold);
        ASSERT_TRUE(message && hold);
        EXPECT_TRUE(message->GetText().IsEmpty()) << "no message before Start";
        page->OnStart();
        progtest::Settle(loop, 20);
        ASSERT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
        const CStr running = message->GetText();
        EXPECT_FALSE(running.IsEmpty()) << "the analyzer's message for the port";
        EXPECT_EQ(running, slot.GetWizard().GetStatusText());
        EXPECT_EQ(hold->GetText(), CStr(2176));

        // Each question is answered OK, its text kept.
        std::vector<std::string> questions;
        answers.handler = [&questions](QDialog& d) {
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString() + "\n";
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text() == QString::fromStdString(CStr(30191).ToUtf8())) {
                    questions.push_back(text);
                    b->click();
                    return true;
                }
            return false;
        };
        struct SStep {
            int question;
            bool held;
            int caption;
        };
        for (const SStep& step : {SStep{30183, true, 2177}, SStep{30184, false, 2176}}) {
            SCOPED_TRACE(step.question);
            questions.clear();
            hold->Click();
            progtest::Settle(loop, 20);
            const std::string asked = CStr(FormatFromResource(step.question) % 1).ToUtf8();
            EXPECT_TRUE(questions.size() == 1 && questions[0].find(asked) != std::string::npos)
                << testing::PrintToString(questions);
            EXPECT_EQ(slot.GetWizard().IsHeld(), step.held);
            EXPECT_EQ(hold->GetText(), CStr(step.caption));
            const CStr shown = slot.GetWizard().GetStatusText();
            EXPECT_EQ(message->GetText(), step.held ? (FormatFromResource(8225) % shown).Str() : shown);
            if (step.held) {
                ui::RepaintWindow(window->GetWindow());
                window->GetWindow()->SaveImage(progtest::OutputFile("program_evacuation_held.png"));
            }
        }
        // A question answered Cancel holds nothing.
        answers.handler = {};
        answers.boxes.clear();
        hold->Click();
        progtest::Settle(loop, 20);
        EXPECT_EQ(answers.boxes.size(), 1u);
        EXPECT_FALSE(slot.GetWizard().IsHeld());
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);
        answers.handler = {};
    });
}

// A port command of a running evacuation asks its own question: captioned
// with the program's name, the question naming the port, "Go ahead" and
// "Back"; Back sends nothing. An evacuation that ends while its question is
// open ends the question too (it asked about a run that is over), and the
// window goes once the question has.
TEST(ProgramAnalysis, TheEvacuationsQuestionIsItsOwnAndEndsWithTheEvacuation)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit("porosa-evacuation-question", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                    CMainFrameBase* frame) {
        const progtest::SEvacuationWindow evacuation = progtest::OpenFirstEvacuation(loop, *system);
        ASSERT_NE(evacuation.page, nullptr);
        CAnalysisEvacPortController& slot = *evacuation.slot;
        CEvacPageView* page = evacuation.page;
        ui::IControl* stop = page->GetWnd()->FindControl(CEvacPageView::kStop);
        ui::IControl* hold = page->GetWnd()->FindControl(CEvacPageView::kHold);
        ASSERT_TRUE(stop && hold);
        page->OnStart();
        progtest::Settle(loop, 5);
        ASSERT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating);

        // Stop: the question as shown, answered Back.
        struct SShown {
            std::string title, text;
            std::vector<std::string> buttons;
        } shown;
        answers.handler = [&shown](QDialog& d) {
            shown.title = d.windowTitle().toStdString();
            for (const QLabel* label : d.findChildren<QLabel*>())
                shown.text += label->text().toStdString();
            QAbstractButton* back = nullptr;
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                shown.buttons.push_back(b->text().toStdString());
                if (b->text() == QString::fromStdString(CStr(30192).ToUtf8()))
                    back = b;
            }
            d.grab().save(QString::fromStdString(progtest::OutputFile("program_evacuation_question.png")));
            if (back)
                back->click();
            return back != nullptr;
        };
        stop->Click();
        progtest::Settle(loop, 5);
        EXPECT_EQ(shown.title, "Porosa");
        EXPECT_EQ(shown.text, CStr(FormatFromResource(30181) % 1).ToUtf8());
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{CStr(30191).ToUtf8(), CStr(30192).ToUtf8()}));
        EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kEvacuating) << "Back stops nothing";
        EXPECT_FALSE(slot.GetWizard().IsConfirming());

        // Hold asked, and left open while the evacuation runs out.
        bool asked = false, endedWithTheRun = false;
        answers.handler = [&](QDialog& d) {
            asked = true;
            for (int step = 0; step < 900 && slot.GetWizard().GetState() != CAnalysisEvacWizard::kIdle; ++step) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            endedWithTheRun = slot.GetWizard().GetState() == CAnalysisEvacWizard::kIdle && !d.isVisible();
            return true; // unanswered
        };
        hold->Click();
        answers.handler = {};
        EXPECT_TRUE(asked);
        EXPECT_TRUE(endedWithTheRun) << "the question outlived the evacuation it asked about";
        EXPECT_FALSE(slot.GetWizard().IsConfirming());
        EXPECT_FALSE(slot.GetWizard().IsHeld());
        progtest::Settle(loop, 10);
        EXPECT_EQ(slot.GetFrame(), nullptr) << "the window goes with the evacuation";
        EXPECT_FALSE(system->GetModelConfig()->IsPortInUse(0));
    });
}

// Unit 1 > Evacuation closed by its close box before Start is the page's
// Close: the port it held is free again.
TEST(ProgramAnalysis, TheEvacuationWindowsCloseBoxBeforeStartFreesItsPort)
{
    RunOnDemoUnit("porosa-evacuation-close",
                  [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system, CMainFrameBase* frame) {
                      const progtest::SEvacuationWindow evacuation = progtest::OpenFirstEvacuation(loop, *system);
                      ASSERT_NE(evacuation.window, nullptr) << "the command opens the evacuation window";
                      CAnalysisEvacPortController& slot = *evacuation.slot;
                      CInstrumentSimpleFrame* window = evacuation.window;
                      ASSERT_EQ(slot.GetWizard().GetPort(), 0);
                      EXPECT_TRUE(system->GetModelConfig()->IsPortInUse(0)) << "the window holds its port";

                      ClickCloseBox(*window);
                      progtest::Settle(loop, 10);
                      EXPECT_EQ(slot.GetFrame(), nullptr) << "the window closes";
                      EXPECT_EQ(slot.GetWizard().GetState(), CAnalysisEvacWizard::kIdle);
                      EXPECT_FALSE(system->GetModelConfig()->IsPortInUse(0)) << "the port is free again";
                  });
}

} // namespace

// Secure accounts (option switch 8): Unit 1 > Standard Analysis, a sample
// chosen, Start asks for the account's password. A wrong one says so and
// asks again; Cancel keeps the selection page; the right one starts the
// analysis, which then runs to the review.
TEST(ProgramAnalysis, UnderSecureAccountsStartAsksTheAccountsPasswordAndOnlyTheRightOneStarts)
{
    struct SSecureOff {
        ~SSecureOff()
        {
            ClearOptionKey(kSecureAccountSwitch);
            SetPasswordCheck({});
        }
    } secureOff;
    SetOptionKey(kSecureAccountSwitch);
    std::vector<std::pair<std::string, std::string>> checked;
    SetPasswordCheck([&](const CStr& user, const CStr& password) {
        checked.emplace_back(user.ToUtf8(), password.ToUtf8());
        return user == GetProcessUserName() && password == u"right one"_s;
    });
    progtest::CDialogAnswers answers;
    std::deque<std::string> typed;
    std::vector<std::string> prompts;
    answers.handler = [&](QDialog& d) {
        auto* password = d.findChild<QLineEdit*>(QString::number(CAccountPromptDlg::kPasswordId));
        if (!password || d.windowTitle().toStdString() != CStr(CAccountPromptDlg::kTextCaption).ToUtf8())
            return false;
        auto* prompt = d.findChild<QLabel*>(QString::number(CAccountPromptDlg::kPromptId));
        prompts.push_back(prompt ? prompt->text().toStdString() : std::string());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password) << "the password shows as dots";
        const std::string answer = typed.empty() ? std::string() : typed.front();
        if (!typed.empty())
            typed.pop_front();
        password->setText(QString::fromStdString(answer));
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == (answer.empty() ? "Cancel" : "OK")) {
                b->click();
                break;
            }
        return true;
    };
    RunOnDemoUnit("porosa-analysis-secure", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system,
                                                CMainFrameBase* frame) {
        const std::string samplePath = NitrogenSample();
        CAnalysisController* opened = progtest::OpenStandardAnalysisPort(loop, *system);
        ASSERT_NE(opened, nullptr);
        CAnalysisController& port = *opened;
        CInstrumentSimpleFrame* window = progtest::AnalysisWindowOf(port);
        CAnalysisPageView* page = progtest::AnalysisPageOf(port);
        CAnalysisWizard& wizard = port.GetWizard();
        progtest::BrowseOnPort(answers, loop, *page, 0, samplePath);
        ASSERT_TRUE(page->IsNextEnabled());

        // A wrong password, then Cancel: no start.
        typed = {"wrong"};
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect) << "a wrong password starts nothing";
        ASSERT_EQ(prompts.size(), 2u) << "the wrong password is asked again, then Cancel";
        EXPECT_EQ(prompts[0],
                  (FormatFromResource(CAccountPromptDlg::kTextPrompt) % GetProcessUserName()).Str().ToUtf8());
        EXPECT_EQ(checked,
                  (std::vector<std::pair<std::string, std::string>>{{GetProcessUserName().ToUtf8(), "wrong"}}));
        const std::string refusal =
            (FormatFromResource(CAccountPromptDlg::kTextWrongPassword) % GetProcessUserName()).Str().ToUtf8();
        EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(), [&](const std::string& box) {
            return box.find(refusal) != std::string::npos;
        })) << answers.ShownBoxes();

        // The right password starts the analysis.
        typed = {"right one"};
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        EXPECT_EQ(prompts.size(), 3u);
        // While the port runs, Suspend is offered and Cancel is not: under
        // secure accounts a run is not cancelled from its window.
        auto pressable = [&](unsigned id) {
            CAnalysisHeader* header = window ? CAnalysisHeader::Of(window) : nullptr;
            auto* widget = header && header->GetWnd() ? static_cast<QWidget*>(header->GetWnd()->GetNativeHandle())
                                                      : nullptr;
            auto* button = widget ? widget->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
            return button && button->isVisibleTo(widget) && button->isEnabled();
        };
        bool sawRunning = false;
        for (int step = 0; step < 3000 && wizard.GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            if (!sawRunning && wizard.GetSamplesData()->GetPortValue(0) == CAnalysisState::kRunning) {
                sawRunning = true;
                EXPECT_TRUE(pressable(CWizardHeader::kCommandIds[1])) << "Suspend";
                EXPECT_FALSE(pressable(CWizardHeader::kCommandIds[0])) << "Cancel";
            }
        }
        EXPECT_TRUE(sawRunning);
        EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        {
            // The file names who ran the analysis: the confirmed account.
            auto saved = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead);
            const CGasAdsCollectedData* data = saved ? AnalysisCollectedOf(*saved) : nullptr;
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetAnalyst(), GetProcessUserName());
        }
        page->OnClose();
        progtest::Settle(loop, 10);
    });
}

// A selection the analyzer cannot run: Start keeps the selection page and
// the errors open in the error-report window beside it, which does not
// hold the program (the user mends the selection with it open). A second
// Start shows the new check's errors in place of the old window.
TEST(ProgramAnalysis, SelectionErrorsOpenInAnErrorWindowBesideThePage)
{
    progtest::CDialogAnswers answers;
    RunOnDemoUnit(
        "porosa-analysis-errors", [&](os::CTestEventLoop& loop, CInstrumentSystem5130* system, CMainFrameBase* frame) {
            const std::string samplePath = NitrogenSample();
            {
                // An adsorptive that needs absolute targets, in a relative analysis.
                auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kEdit);
                ASSERT_TRUE(sample && AnalysisConditionsOf(*sample));
                AnalysisConditionsOf(*sample)->analysisAdsorptive.GetData().supercritical = 1;
                ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            }
            CAnalysisController* opened = progtest::OpenStandardAnalysisPort(loop, *system);
            ASSERT_NE(opened, nullptr);
            CAnalysisController& port = *opened;
            CAnalysisPageView* page = progtest::AnalysisPageOf(port);
            progtest::BrowseOnPort(answers, loop, *page, 0, samplePath);
            ASSERT_TRUE(page->IsNextEnabled());

            page->OnNext();
            progtest::Settle(loop);
            EXPECT_EQ(port.GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
            CKVFormDialog* errors = page->GetErrorWindow();
            ASSERT_TRUE(errors && errors->GetWnd()) << "the errors open in their window " << answers.ShownBoxes();
            auto* widget = static_cast<QWidget*>(errors->GetWnd()->GetNativeHandle());
            EXPECT_TRUE(widget->isVisible());
            EXPECT_FALSE(widget->isModal()) << "the window does not hold the program";
            ui::IControl* text = errors->GetWnd()->FindControl(CKVPostErrorDlg::kMessageId);
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text->GetText().Find(CStr(6614)), -1) << text->GetText().ToUtf8();
            EXPECT_NE(page->GetMessageText().Find(CStr(6614)), -1) << "and under the rows";
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            widget->grab().save(QString::fromStdString(progtest::OutputFile("program_analysis_selection_errors.png")));

            page->OnNext();
            progtest::Settle(loop);
            CKVFormDialog* again = page->GetErrorWindow();
            ASSERT_TRUE(again && again->GetWnd());
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QWidget*>(QString::number(CKVPostErrorDlg::kMessageId)))
                    ++open;
            EXPECT_EQ(open, 1) << "the new errors replace the old window";
            page->OnClose();
            progtest::Settle(loop, 10);
        });
}
