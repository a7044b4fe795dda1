#include "analysis_ui/AnalysisWindowsInstall.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis_ui/CAnalysisEvacMonDlg.h"
#include "analysis_ui/CAnalysisHeader.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CAnalysisTabsView.h"
#include "analysis_ui/CEvacPageView.h"
#include "analysis_ui/CLiveGraphOptionsDlg.h"
#include "analysis_ui/CPortCommandPromptWindow.h"
#include "analysis_ui/CSealPromptWindow.h"
#include "analysis_ui/CStatusDrawView.h"
#include "forms/CWizzardState.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "analysis_ui/CFullStatusView.h"
#include "instrument/CInstrumentSystem5130.h"
#include "analysis_ui/CLastPointStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "analysis_ui/CLiveGraphStatusView.h"

void InstallAnalysisWindows()
{
    CAnalysisPageView::RegisterTemplates();
    CLiveGraphOptionsDlg::RegisterTemplate();
    RegisterDestinationTemplates();
    SAnalysisViewFactories views;
    views.page = [](CAnalysisController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = new CAnalysisPageView(frame, c);
        return view;
    };
    views.liveGraph = [](CAnalysisController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        // The live graph with the log, manual-control and status tabs; the
        // header's view choice shows them.
        auto* tabs = new CAnalysisTabsView(frame, c);
        if (CAnalysisHeader* header = CAnalysisHeader::Of(frame))
            header->FollowTabs(tabs);
        CKVFrameInterface* view = tabs;
        return view;
    };
    views.header = [](CAnalysisController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = CAnalysisHeader::Make(c, frame);
        return view;
    };
    views.lastPoint = [](CAnalysisController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        // In the unit's status-view colours, as the instrument window's strip.
        CKVFrameInterface* view = new CLastPointStatusView(frame, c.GetWizard(),
                                                           CStatusDrawView::SourceOf(&c.GetUnit()).colours);
        return view;
    };
    SetAnalysisViewFactories(std::move(views));
    // The status window shows every port's state and last point.
    SetPortStatusViewFactory(&MakeFullStatusView);
    // Under the instrument window's schematic, every port's last point.
    SetLastPointViewFactory(&MakePortsLastPointView);
    // The seal prompt of a running analysis, and the port commands' prompt
    // its Cancel leads to.
    SetSealPromptFactory(&CSealPromptWindow::Make);
    SetPortCommandPromptFactory(&CPortCommandPromptWindow::Make);
    // The evacuations and analyses that run count for the restart entry.
    SetAnalysisRestartHooks({[] { BeginRestartResume(); }, [] { EndRestartResume(); }});
    CEvacPageView::RegisterTemplate();
    // The evacuation's port commands ask through their own question.
    SetEvacConfirmationRunner(&CAnalysisEvacMonDlg::Run);
    SetEvacuationPageFactory([](CAnalysisEvacPortController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = new CEvacPageView(frame, c);
        return view;
    });
}
