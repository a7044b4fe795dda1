#include "diagnostics_ui/DiagnosticsWindows.h"

#include "app/CDefaults.h"
#include "diagnostics_ui/CDiagView5130.h"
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
    panes.main = [instrument](CInstrumentSystemBase*, void* frame) -> void* {
        return MakeDiagView5130(instrument->GetDiagData(), frame);
    };
    // 113.2 average character widths by 18 lines of the dialog font.
    panes.mainHeight = 18;
    panes.mainWidth = 113;
    system.AddSimpleWindow(NInstrumentWindows::kDiagViewWindow, panes);
}

} // namespace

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
