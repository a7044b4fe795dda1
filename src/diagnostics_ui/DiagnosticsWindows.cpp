#include "diagnostics_ui/DiagnosticsWindows.h"

#include "app/CDefaults.h"
#include "datafiles/CFileSubsystem.h"
#include "diagnostics/CProblemDiagnosticData.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "diagnostics_ui/CDiagView5130.h"
#include "diagnostics_ui/CProblemDiagnosticDlg.h"
#include "diagnostics_ui/CScrSchedDiagDlg.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"

namespace {

void BuildDiagnosticsWindow(CInstrumentSystem5130& system)
{
    CInstrument* instrument = system.GetInstrument();
    if (!instrument)
        return;
    // The records come with the unit: the analyses count into them, and
    // the window shows them even before the first analysis.
    if (!instrument->GetDiagData())
        instrument->SetDiagData(std::make_shared<CDiagData5130>(*instrument));
    CInstrumentSimpleController::SPanes panes;
    panes.main = [instrument](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return MakeDiagView5130(instrument->GetDiagData(), frame);
    };
    // 113.2 average character widths by 18 lines of the dialog font.
    panes.mainHeight = 18;
    panes.mainWidth = 113.2;
    system.AddSimpleWindow(NInstrumentWindows::kDiagViewWindow, panes);
}

// The unit's schedule from its file, its results folders made, and a first
// look at whether something is due; the problem-report file is made when
// missing, so a report finds it.
void BuildDiagnosticSchedule(CInstrumentSystem5130& system)
{
    const std::shared_ptr<CInstConfigBase> config = system.GetConfig();
    if (!config)
        return;
    CStr results;
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(4))
        results = fs->GetSelectorInfo(4).GetFolder();
    system.SetScheduleData(
        std::make_unique<CScrScheduleDiagnosticData>(config->GetSchedDiagFileSpec(), config, results.ToUtf8()));
    CProblemDiagnosticData created(config->GetProbDiagFileSpec());
    system.Reschedule();
}

} // namespace

void InstallDiagnosticSchedule(bool withDialogs)
{
    if (withDialogs) {
        CInstrumentSystemBase::SetScheduleEditor([](CInstrumentSystemBase&, CScheduleDiagnosticData& data) {
            auto* schedule = dynamic_cast<CScrScheduleDiagnosticData*>(&data);
            return schedule && EditDiagnosticSchedule(*schedule);
        });
        CInstrumentSystemBase::SetProblemReporter([](CInstrumentSystemBase& system) { RunProblemReport(system); });
    }
    static bool installed = false;
    if (!installed) {
        installed = true;
        CInstrumentSystem5130::AddComponentBuilder(&BuildDiagnosticSchedule);
    }
}

void InstallDiagnosticsWindows()
{
    CDiagView5130::SetServiceModeQuery([] {
        const CDefaults* defaults = GetDefaults();
        return defaults && defaults->IsServiceMode();
    });
    static bool installed = false;
    if (!installed) {
        installed = true;
        CInstrumentSystem5130::AddComponentBuilder(&BuildDiagnosticsWindow);
    }
}
