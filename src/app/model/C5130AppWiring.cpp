// The program's composition root: C5130App::WireProgram sets every seam
// between the libraries in one place, in the order their users need them.
// Nothing later replaces what is installed here; the program's exit takes
// back what would otherwise outlive the objects it points to.

#include "app/model/C5130App.h"
#include "app/model/CAnalysisAccountHooks.h"
#include "analysis/CAnalysisController.h"
#include "analysis_ui/AnalysisWindowsInstall.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/ServiceTestWindows.h"
#include "spc/CBaseSPCVariable.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc_ui/SPCDialogs.h"

#include "accounts/CAccountInfo.h"
#include "accounts_ui/ProgramAccounts.h"
#include "app/CCommBalanceEditor.h"
#include "app/CDefaults.h"
#include "app/CGraphSettingsDlg.h"
#include "app/CMainFrameBase.h"
#include "app/CMainFrameDocumentHost.h"
#include "app/CSampleFileConversion.h"
#include "app/OptionDialogHooks.h"
#include "app/model/CMainFrameInstrumentShell.h"
#include "app/model/CProgramServices.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts_ui/CScrConditionsEditor.h"
#include "app/model/ModelFrameHosts.h"
#include "app/model/ModelStartSteps.h"
#include "app/model/ShippedDocuments.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/ConditionsPages.h"
#include "datafiles/CAttributeCache.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CalibrationWindows.h"
#include "degas_ui/DegasComponents.h"
#include "degas_ui/DegasUnitChain.h"
#include "diagnostics_ui/DiagnosticsWindows.h"
#include "forms/CContainer.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "forms/WindowsLibraries.h"
#include "gasprops/CNISTRefProp.h"
#include "instrument_ui/CCommInstInitDialog.h"
#include "instrument_ui/CInstConfigDialog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/CInstrumentStatusView.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "instlog_ui/CInstLogView.h"
#include "instlog_ui/ScriptFileCommands.h"
#include "instrument/CInitStartupType.h"
#include "instrument/InstLog.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/Windows.h"
#include "reports/framework/GasAdsReportList.h"
#include "sample/CVEXOSample.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/poresize_ui/PoreSizeReportEditors.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework_ui/CNoviceReportsSubEditor.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/framework_ui/SurfaceAreaSelector.h"
#include "reports/isotherm_ui/InstallIsothermInteractiveEditor.h"
#include "reports/isotherm_ui/InstallSurfaceAreaInteractiveEditors.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/isotherm_ui/IsothermFamilyEditorsInstall.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/poresize_ui/DFTAndDubininEditors.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportSelectDlg.h"
#include "reports/framework/CReportOptions.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CUserParameterList.h"
#include "sample/CSampleLog.h"
#include "sample/CScrSample.h"
#include "sample/ThicknessExportHook.h"
#include "sample_ui/SampleEditorSupport.h"
#include "sample_ui/OpenScriptFiles.h"
#include "sample_ui/SampleLogDialog.h"
#include "scripttest_ui/ScrPrompts.h"
#include "scriptreports/ScrSampleReportRun.h"
#include "scriptreports_ui/ScrReportWindows.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports_ui/CScrReportOptEditor.h"
#include "userreports/CUDRType.h"
#include "reports/framework/CPressureRange.h"
#include "userreports_ui/UserReportWindows.h"

#include <optional>

namespace {

// Opens the dual sample of a DFT dual-model report read-only.
class CDFTDualSampleOpener : public IReportSampleOpener {
public:
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(path, accessvalue::kRead);
        if (!sample || !sample->IsAttached())
            return nullptr;
        return std::make_unique<CGasAdsReportSample>(std::move(sample));
    }
};

CDFTDualSampleOpener g_dualSampleOpener;
CProgramFrameQueries g_frameQueries;
CAnalysisAccountHooks g_analysisAccounts;

} // namespace

CSampleFrameQueries& C5130App::GetProgramFrameQueries()
{
    return g_frameQueries;
}

void C5130App::WireProgram(IMainFrame& mainFrame, CMenuFileSubsystemUi& fileUi)
{
    // The main window's frame; null for the stand-in frame of a program
    // without windows (the demonstration job, the self-test).
    auto* frame = dynamic_cast<CMainFrameBase*>(&mainFrame);
    const bool windowed = m_windowed && frame && ui::HasApplication();

    // The steps in order, each needing only those before it.
    WireMainFrameAnswers(frame, fileUi);
    WireSampleDocuments();
    WireReportTypes();
    WireReportViewer();
    WireSampleFrameQueries();
    WireDocumentHost(frame);
    WireFrameHosts();
    WireMainFrameCommands(frame, windowed);
    WireUnits(windowed);
    WireOptionDialogs(windowed, fileUi);
    WireReportWindows(windowed);
    WireGraphSettings();
}

void C5130App::WireMainFrameAnswers(CMainFrameBase* frame, CMenuFileSubsystemUi& fileUi)
{
    // 0. The main frame's own answers: the document frames' list, status
    //    strip and frame area, the browse combos' product family; and the
    //    file commands' user interface (their menu entries and option
    //    dialogs, filled in below and by ConfigureFileSubsystemUi).
    if (frame)
        frame->InstallFrameHosts();
    // A new file lives only in memory until it is saved: file lists and
    // frames read its description, status and group from what the main
    // frame remembered of it, not an empty text.
    if (frame)
        CAttributeCache::SetNewFileAttributeSource([](const CFileSpec& path, std::uint16_t id) {
            const CMainFrameBase* main = GetMainFrameBase();
            return main ? main->GetNewFileAttribute(path, id) : CStr();
        });
    CFileSubsystem::SetUi(&fileUi);
    // A kind kept in a library of folders is handed out as its library: the
    // file lists, combos and file dialogs that go through the kind's
    // settings cover every folder the user gathered in it, not the kind's
    // own folder alone. A kind whose library file is gone keeps its folder.
    CFileSubsystem::SetLibraryProvider([](std::int32_t libraryNumber) -> CFileSelectorInfo* {
        return HasWindowsLibrary(libraryNumber) ? &GetLibrarySelectorInfo(libraryNumber) : nullptr;
    });
    // The default sample a fresh data root gets (the shipped one).
    SetDefaultSampleFactory(shipped::MakeDefaultSample);
}

void C5130App::WireSampleDocuments()
{
    // 1. Sample documents: their real sections in place of the sample's stand-ins.
    InstallSampleLog();            // the sample log (comments and events of the sample)
    InstallConditionsParts();      // analysis conditions and adsorptive data
    InstallSampleEditors();        // the sections' editors, simple forms and the sample list's file dialog
    InstallSampleLogDialog();      // the sample log's comment dialog (buttons 501 and 1664)
    InstallConditionsEditors();    // the conditions' and adsorptive data's editors and simple-form groups
    InstallConditionsPages();      // the conditions editors' preparation, free-space and Po/T pages
    InstallCollectedDataParts();   // collected data (measured and entered points)
    // The high-pressure analyzer's files (File > Import of a ".HIsh") are
    // turned into doses with the compressibility of helium and of the
    // sample's gas from the equation-of-state library; without the library
    // (or a fluid file for the gas) the import says the gas properties are
    // missing instead of making up doses.
    SetHighPressureGasProperties(
        [](const CStr& gas, double pressure, double temperature) {
            CNISTRefPropCompressibility source(gas);
            return source.IsAvailable() ? source.GetZAt(pressure, temperature) : 0.0;
        },
        [] { return IsRefPropAvailable(); });
    // An edit of the collected data of a sample a frame shows (its Po or
    // free-space editor) makes the reports opened from that frame again:
    // a report never disagrees with the data just edited.
    SetCollectedDataChangeSink([](CGasAdsCollectedData& data) {
        const CCoordSubset* sample = data.GetParent();
        const CSampleFrameQueries* queries = GetSampleFrameQueries();
        if (sample && queries && queries->FindOpenDocument(sample->GetFileSpec()) == sample)
            RemakeReportFramesOf(sample->GetFileSpec().GetFullPath());
    });
    InstallReportOptionsParts();   // report options, with the report-options file kind
    InstallReportOptionsEditors(); // the report options' group on the simple sample forms
    InstallScriptDocumentKinds();  // script-test samples, analysis and report scripts
    SetScrDocumentTypeSink([](std::uint16_t templateNumber, std::uint16_t type, const CStr& pattern) {
        // Scripts are no samples: an account limited to samples is refused
        // them on opening, so its file dialogs do not offer them either.
        if (!HasFullFileAccess())
            return;
        if (CMainFrameBase* main = GetMainFrameBase())
            main->RegisterDocumentType(templateNumber, type, pattern, false, false);
    });
    InstallAnalysisScriptEditors(); // the analysis script's editor, step chooser and step editors
    RegisterStandardScriptSteps();  // the 5130 step library; registers the "*.SAC" and "*.SVT" kinds
}

void C5130App::WireReportTypes()
{
    // 2. Report types, then the report list that names them in report order.
    InstallIsothermReportTypes();                             // isotherm, BET, t-plot, ... in place of stand-ins
    InstallPoreSizeReportTypes();                             // BJH, DFT, HK, MP, Dubinin
    CDFTReportType::SetDualSampleOpener(&g_dualSampleOpener); // DFT dual-model overlay samples
    InstallUserDefinedReportType();                           // user-defined reports: Python scripts (124)
    InstallScrSampleReports();                                // script-test samples: their data or log report
    InstallScrReportWindows();                                // script reports' live item views and editors
    InstallScrReportListReader();                             // script-test report lists read as reports (counts)
    InstallScrReportOptEditors();                             // the report list's editor (1124) and check marks (1254)
    InstallIsothermFamilyEditors(); // Langmuir, Temkin, reference, validation, f-plot, Freundlich, summary editors
    if (CFileSubsystem* files = GetFileSubsystem())
        RegisterGasAdsReportList(*files);                     // the file subsystem's report list
    RegisterSPCOptionsFactory();                              // SPC options files ("*.SPC", kind 580) and their report list
    // The SPC variables of the three user parameters take their names from
    // the default sample, where the user names and switches them on; one
    // not in use there is not offered.
    CGasLibSPCVariable::SetUserParameterNames([](int index) -> std::optional<CStr> {
        const CGasAdsSample* defaults = GetDefaultGasAdsSample();
        const CGasAdsSmpInfo* info = defaults ? defaults->GetInfo() : nullptr;
        if (!info || index < 0 || index >= CUserParameterList::kCount)
            return std::nullopt;
        const CUserParameter& parameter = info->GetUserParameters()[static_cast<std::uint16_t>(index)];
        return parameter.Disabled != 0 ? CStr() : parameter.Name;
    });
}

void C5130App::WireReportViewer()
{
    // 3. Finished report documents open in report frames (the output-only
    //    stand-in where no window system runs).
    InstallReportViewer();
    // 3a. A sample's Save As into a thickness curve ("*.THK") asks for the
    //     surface area in its dialog, over the active document frame;
    //     without windows the export says it is not available.
    if (ui::HasApplication())
        SetThicknessExportRunner([](CGasAdsSample& sample, const CFileSpec& target) {
            CMainFrameBase* main = GetMainFrameBase();
            CContainer* active = main ? main->GetActiveContainer() : nullptr;
            return RunSurfaceAreaSelector(active ? active->GetWindow() : nullptr, sample, target);
        });
}

void C5130App::WireSampleFrameQueries()
{
    // 4. What samples ask of the main frame: its report status masks and
    //    whether a file's document frame holds unsaved changes.
    SetSampleFrameQueries(&g_frameQueries);
}

void C5130App::WireDocumentHost(CMainFrameBase* frame)
{
    // 5. Documents reach their frames in the main window: the main frame's
    //    document host over the file subsystem's own.
    if (frame)
        InstallMainFrameDocumentHost();
    // 5a. File > Import into a sample (the main frame's conversion of a
    //     foreign file reads it through the sample's import).
    if (frame)
        CSampleFileConversion::SetImporter([](CCoordSubset& document, const CFileSpec& source, int index, CStr& error) {
            auto* sample = dynamic_cast<CGasAdsSample*>(&document);
            return sample ? sample->ImportFile(error, source, index) : 0;
        });
}

void C5130App::WireFrameHosts()
{
    // 6. The analysis sample list and the method wizard reach the main
    //    frame's document frames.
    InstallModelFrameHosts();
}

void C5130App::WireMainFrameCommands(CMainFrameBase* frame, bool windowed)
{
    // 7. The main frame's commands that need reports, exports and the
    //    method wizard.
    if (frame) {
        m_services = std::make_unique<CProgramServices>();
        frame->SetServices(m_services.get());
    }

    // 7a. The accounts: the file access and the document frames' questions
    //     answered by the account; the units' sign-in to the results
    //     service (option switch 21); windowed, service mode (1097) asks for
    //     the access code and a results page opens in the browser.
    SetFullFileAccessQuery([]() { return GetAccountInfo().HasFullFileAccess(); });
    InstallAccounts(windowed);
    SetConfirmLoggedInUser(&g_analysisAccounts); // an analysis start under secure accounts confirms the user
    SetStartUpload(&g_analysisAccounts);         // a finished sample uploads with its unit's token (switch 21)
    // Report headers under secure accounts name who is signed in, by role.
    SetSignInDescriptionSource([]() { return GetAccountInfo().GetAccountRoleText(); });

    // 7b. Each unit's log gets its log window (window kind 0), wherever
    //     windows exist.
    if (ui::HasApplication())
        InstallInstLogWindow();
}

void C5130App::WireUnits(bool windowed)
{
    // 8. The analyzer units, where the program starts them: their windows
    //    open as child frames of the main window; the main frame's
    //    instrument shell puts each unit's popup menu in the menu bar and
    //    asks the units on every close of the program (1987, 1988); each
    //    unit shows its start-up progress and scheduled-start dialogs.
    //    Each unit's analyses (standard, high and, with their hardware
    //    options, krypton and micropore) come from the analysis library in
    //    place of their stand-ins, with their windows where windows exist;
    //    a unit with degas positions gets its degas system, status window
    //    and degas commands; the external degas units configured in the
    //    registry get their serial chain and menu.
    //    The units start from the event loop: message 1334 runs the model's
    //    start callback (scheduled by ScheduleInstrumentStartup).
    if (m_startsUnits)
        CInitStartupType::InstallStartHandler();
    if (m_startsUnits && m_unitsWithoutWindows) {
        // The demonstration job: the units' analyses only, run headless.
        SetAnalysisControllerFactory(&MakeAnalysisControllers);
    } else if (m_startsUnits) {
        // The analyses: the units' analysis controllers, and their windows.
        SetAnalysisControllerFactory(&MakeAnalysisControllers);
        if (ui::HasApplication())
            InstallAnalysisWindows();
        // The service tests: each unit's service test, degas service test,
        // user and scheduled diagnostics in place of their stand-ins (the
        // scheduled ones run the unit's due diagnostic schedules), and
        // their windows.
        SetServiceTestControllerFactory(&MakeServiceTestControllers);
        if (ui::HasApplication())
            InstallServiceTestWindows();
        InstallInstrumentFrames();             // the units' windows: MDI children of the main window
        InstallInstrumentStatusViews();        // their instrument and status views (status lines, stand-in)
        InstallManualControlWindows();         // the instrument window's schematic, the degas ports and all-readings windows
        InstallDiagnosticsWindows();           // each unit's diagnostics window (its records as tiles)
        InstallDiagnosticSchedule(windowed);   // each unit's diagnostic schedule (B+20) and problem report (B+21)
        InstallDegasComponents();              // each unit's degas positions, their status window and commands
        CCalUnitParts::Install();              // each unit's calibration record and service on its channels, its report
        if (ui::HasApplication())
            InstallCalibrationWindows();       // the Calibration sub-menu, its dialogs and wizards, load and save (B+90, B+91)
        InstallDegasUnitChain();               // the external degas units of the registry, their menu
        InstallMainFrameInstrumentShell();     // unit menus, posted commands, close, program name, wizards
        InstallInitProgressDialog(nullptr);    // the start-up progress dialog (address, board report)
        InstallScheduledStartDialog(nullptr);  // the scheduled diagnostics' count-down dialog
        InstallInstConfigDialog();             // each unit's configuration dialog (B+3)
        if (windowed) {
            CInstrumentSystemBase::SetScriptFileOpener(&OpenScriptFiles); // service command B+6: script-test files
            InstallScriptFileCommands();       // B+8, B+9, B+10, B+19: report, export, list script-test files
            InstallScriptPrompts();            // a running script's operator and data prompts (non-modal)
        }
    }
}

void C5130App::WireOptionDialogs(bool windowed, CMenuFileSubsystemUi& fileUi)
{
    // 9. The small option dialogs (presentation password, balance with the
    //    serial ports the platform knows, signals) and the menus that
    //    follow a restricted user.
    if (windowed) {
        CCommBalanceEditor::SetPortListProvider(&ui::ListSerialPorts);
        InstallOptionDialogs(fileUi);
        fileUi.onRestrictedMenus = [](bool) {
            if (CMainFrameBase* main = GetMainFrameBase())
                main->UpdateMenuAccess();
        };
    }
}

void C5130App::WireReportWindows(bool windowed)
{
    // 10. A report script that came inside a file asks before it runs, and a
    //     running script shows its progress with Cancel (windows only;
    //     without them such a script never runs).
    //     Its slots and script library are edited in a dialog of their own,
    //     which the report options editor's Edit button runs.
    if (windowed) {
        InstallUserReportWindows();
        RegisterReportOptionsDialogOf<NGasAds::CUDRType>(NGasAds::CUDRType::kReportId,
                                                         [](NGasAds::CUDRType& type) { return type.Edit(); });
        // A slot's Pressure Range button: the report's pressure-range
        // dialog on the slot's range (lent to the report type for the
        // dialog, which edits a report type's own range).
        SetUDRPressureRangeDialog([](NGasAds::CUDRType& type, CPressureRange& range, ui::IWindow* parent) {
            const CPressureRange own = type.GetPressureRange();
            type.GetPressureRange() = range;
            const bool accepted = EditReportPressures(type, parent);
            if (accepted)
                range = type.GetPressureRange();
            type.GetPressureRange() = own;
            return accepted;
        });
    }

    // 10.1 The scripted steps that analyse on Unit 1 and print a report
    //      window to PDF (--steps "analyse", "pdf=PATH"; windows only).
    if (windowed)
        InstallModelStartSteps();

    // 10a. The surface-area reports' editors: the interactive editors in the
    //      sample's presentation list, the options editors behind the report
    //      options editor's Edit button (windows only).
    if (windowed) {
        InstallSurfaceAreaInteractiveEditors();
        InstallIsothermInteractiveEditor();
        // The report options' choice of reports: the selection dialog.
        CReportOptionsBase::SetReportChooser(
            [](CReportOptionsBase& options) { return RunReportSelectDialog(nullptr, options); });
    }

    // 10b. The pore-size report types' options, plot, tabular and parameter
    //     editors (BJH, Dollimore-Heal, Horvath-Kawazoe, MP), opened from the
    //     report options' Edit button, and their interactive editors.
    if (windowed)
        InstallPoreSizeReportEditors();

    // 10c. The DFT report types' options form (the report options editor's
    //      Edit button) and interactive editor (a sample's presentation
    //      list), which calculates one fit per idle step.
    if (windowed)
        InstallDFTAndDubininEditors();
    // The dual-model form's Open button shows the dual sample as File >
    // Open would: its frame comes forward, or it opens in a new one.
    if (windowed)
        CDFTReportEditor::SetSampleShower([](const CFileSpec& path) {
            CMainFrameBase* frame = GetMainFrameBase();
            if (frame == nullptr || !path.FileExists())
                return false;
            frame->OpenFiles({path}, false);
            return frame->FindContainerByFile(path) != nullptr;
        });

    // 10d. The SPC reports (command 1085): the options editor, its dialogs
    //      and the save question, wherever windows exist.
    if (ui::HasApplication()) {
        InstallSPCWindows();
        InstallSPCCommand();
    }
}

void C5130App::WireGraphSettings()
{
    // 11. The graph settings dialog (command 1031), wherever windows exist.
    if (ui::HasApplication())
        CDefaults::SetGraphSettingsDialog([](CDefaults& defaults) { return RunGraphSettingsDialog(defaults, nullptr); });
    // 11a. Report graphs take their grid lines from the same settings: the
    //      horizontal-grid styles on an x axis, the vertical ones on a y axis.
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        const CDefaults* defaults = GetDefaults();
        if (!defaults)
            return;
        SGridAxis grid;
        grid.scaled = axis.linear != 0;
        grid.kind = axis.position;
        horizontal ? defaults->ApplyHorzGridDefaults(grid) : defaults->ApplyVertGridDefaults(grid);
        axis.majorGrid = static_cast<std::uint8_t>(grid.majorLines);
        axis.minorGrid = static_cast<std::uint8_t>(grid.minorLines);
    });
    //     Histograms fill their bars solid while Options > Fill Histograms is on.
    SetReportHistogramFill([] {
        const CDefaults* defaults = GetDefaults();
        return defaults != nullptr && defaults->GetFillHistogram() != 0;
    });
}

int C5130App::ExitInstance()
{
    // What the units and windows write as they close is saved with the rest
    // of the exit's settings, once (CBaseApp::ExitInstance ends the hold).
    HoldSettingsForExit();
    // The degas positions' sections and samples and the degas units'
    // description files are files of the file subsystem, which goes with
    // the application; the units close later.
    ReleaseDegasComponents();
    ReleaseDegasUnitChain();
    // The analyzer units close now, while the file subsystem is still
    // there: an analysis window's wizard holds its samples open through the
    // file manager, and a sample released after the manager was deleted
    // asked a freed manager to let go of its file (the crash at File > Exit
    // with an analysis window open). Every way out passes here (File > Exit,
    // the main window's close box, an interrupt or termination signal);
    // the later call in RunPorosaApplicationOn then finds nothing to close.
    CInitStartupType::CloseAllSystems();
    // The method wizard goes before the main window it lives in; the main
    // frame's commands fall back to their stand-ins before the services go.
    if (m_services) {
        if (CMainFrameBase* frame = GetMainFrameBase())
            frame->SetServices(nullptr);
        m_services.reset();
    }
    RemoveModelStartSteps();
    RemoveUserReportWindows();
    RemoveDFTAndDubininEditors();
    RemoveSPCCommand();
    CGasLibSPCVariable::SetUserParameterNames(nullptr);
    RegisterReportOptionsDialog(NGasAds::CUDRType::kReportId, {});
    SetUDRPressureRangeDialog({});
    RemoveIsothermFamilyEditors();
    RemovePoreSizeReportEditors();
    const int code = CBaseApp::ExitInstance();
    if (GetSampleFrameQueries() == &g_frameQueries)
        SetSampleFrameQueries(nullptr);
    SetCollectedDataChangeSink({});
    SetHighPressureGasProperties({});
    CFileSubsystem::SetLibraryProvider({});
    // The accounts' dialogs and questions and the log windows' maker go
    // with the program (the units and their logs have gone by now).
    UninstallAccounts();
    SetConfirmLoggedInUser(nullptr);
    SetStartUpload(nullptr);
    SetSignInDescriptionSource({});
    SetFullFileAccessQuery({});
    NInstLog::SetViewFactoryMaker({});
    CInstrumentSystemBase::SetScriptFileOpener({});
    RemoveScriptFileCommands();
    RemoveScriptPrompts();
    CReportOptionsBase::SetReportChooser({});
    return code;
}
