/*
 * Connects the service-test logic to its user interface at program start. It registers the form
 * templates, then hands over factories for the three views of a test window, the prompt for
 * scheduled tests and the restart hooks. The logic thus reaches the views through callbacks only
 * and does not have to know their classes.
 */
#include "servicetests_ui/ServiceTestWindows.h"

#include "forms/CWizzardState.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "scripttest_ui/CScrStatusView.h"
#include "servicetests/CSchedDiagState.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/CSchedSkipOrRunDlg.h"
#include "servicetests_ui/CServiceTestHeader.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestSelectView.h"
#include "servicetests_ui/CServiceTestTabsView.h"

void InstallServiceTestWindows()
{
    // The templates come before the factories, since the views and the dialog are built from them.
    CServiceTestSelectView::RegisterTemplates();
    CServiceTestResultView::RegisterTemplate();
    CSchedSkipOrRunDlg::RegisterTemplate();
    SServiceTestViewFactories views;
    views.header = [](CServiceTestController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = CServiceTestHeader::Make(c, frame);
        return view;
    };
    views.pages = [](CServiceTestController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = new CServiceTestTabsView(frame, c);
        return view;
    };
    views.status = [](CServiceTestController& c, CKVViewFrame* frame) -> CKVFrameInterface* {
        // The colours keep their defaults when the unit has no model configuration.
        CScrStatusView::SColours colours;
        if (const auto config = c.GetUnit().GetModelConfig())
            colours = CScrStatusView::FromConfig(config->GetTextColor(), config->GetBackColor());
        CKVFrameInterface* view = new CScrStatusView(frame, c.GetScriptStatus(), colours);
        return view;
    };
    // The factory set is moved away here, so all three members must be filled before this call.
    SetServiceTestViewFactories(std::move(views));
    SetSchedSkipOrRunPrompt(&CSchedSkipOrRunDlg::Ask);
    // A running test keeps the program's restart entry.
    SetServiceTestRestartHooks({[] { BeginRestartResume(); }, [] { EndRestartResume(); }});
}
