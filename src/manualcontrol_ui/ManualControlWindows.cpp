#include "manualcontrol_ui/ManualControlWindows.h"

#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentStatusView.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "manualcontrol_ui/CAllReadingsView51xx.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "manualcontrol_ui/CManualControlViewDegas.h"
#include "manualcontrol_ui/MCSettingsDialogWindows.h"
#include "platform/ui/Windows.h"

namespace {

// The shared kinds: the degas ports' window opens on a unit's first start.
const SInstrumentWindowDesc& kDegasPortsWindow = NInstrumentWindows::kDegasInstrumentWindow;
const SInstrumentWindowDesc& kAllReadingsWindow = NInstrumentWindows::kAllReadingsWindow;

CInstrumentSystem5130* ModelSystem(CInstrumentSystemBase* system)
{
    return dynamic_cast<CInstrumentSystem5130*>(system);
}

void BuildManualControlWindows(CInstrumentSystem5130& system)
{
    const auto config = system.GetModelConfig();
    CInstrument* instrument = system.GetInstrument();
    if (!config || !instrument || !instrument->GetManual())
        return;
    CCommManual* channel = instrument->GetManual();
    if (config->HasDegasPorts()) {
        CInstrumentSimpleController::SPanes panes;
        panes.main = [channel, config](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
            CKVFrameInterface* view = new CManualControlViewDegas(frame, channel, config);
            return view;
        };
        panes.mainHeight = 135 / 4;
        panes.mainWidth = 129;
        system.AddSimpleWindow(kDegasPortsWindow, panes);
    }
    CInstrumentSimpleController::SPanes panes;
    panes.main = [channel, config](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        CKVFrameInterface* view = new CAllReadingsView51xx(frame, channel, *config);
        return view;
    };
    panes.mainHeight = 35;
    panes.mainWidth = 68;
    system.AddSimpleWindow(kAllReadingsWindow, panes);
}

} // namespace

CKVFrameInterface* MakeManualControlView5130(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    CInstrumentSystem5130* model = ModelSystem(system);
    CInstrument* instrument = model ? model->GetInstrument() : nullptr;
    if (!instrument || !instrument->GetManual() || !model->GetModelConfig())
        return MakeInstrumentStatusView(system, frame);
    CKVFrameInterface* view = new CManualControlView5130(frame, instrument->GetManual(), model->GetModelConfig());
    return view;
}

void InstallManualControlWindows()
{
    // The view factories and dialogs are set on every program run (a run
    // before may have put others in); the builder is added once.
    CInstrumentSystem5130::SetStatusViewFactories(&MakeManualControlView5130, &MakePortStatusStandInView);
    static bool installed = false;
    if (!installed) {
        installed = true;
        CInstrumentSystem5130::AddComponentBuilder(&BuildManualControlWindows);
    }
    if (ui::HasApplication()) {
        SetMCServoDialog(&mcdialogs::RunServoDialog);
        SetMCHeaterDialog(&mcdialogs::RunHeaterDialog);
    }
}
