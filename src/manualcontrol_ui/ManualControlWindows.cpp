#include "manualcontrol_ui/ManualControlWindows.h"

#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentStatusView.h"
#include "manualcontrol/CManualControlGraph.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "manualcontrol_ui/CAllReadingsView51xx.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "manualcontrol_ui/CManualControlViewDegas.h"
#include "manualcontrol_ui/MCSettingsDialogWindows.h"
#include "platform/ui/Windows.h"

#include <map>
#include <memory>

namespace {

// The shared kinds: the degas ports' window opens on a unit's first start.
const SInstrumentWindowDesc& kDegasPortsWindow = NInstrumentWindows::kDegasInstrumentWindow;
const SInstrumentWindowDesc& kAllReadingsWindow = NInstrumentWindows::kAllReadingsWindow;

// Keeps the element the user last selected in a schematic window, so that
// the window opened again selects it instead of the first element.
class CSchematicSelection final : public CManualControlObserver {
public:
    void OnFocusChanged(int index) override
    {
        if (index >= 0)
            m_index = index;
    }
    void Follow(CManualControlGraph* graph)
    {
        if (!graph)
            return;
        if (m_index >= 0)
            graph->SelectElement(m_index);
        Attach(graph);
    }

private:
    int m_index = -1;
};

// The analyzer schematic's selection of each unit: its views are made by the
// status-view factory (the unit's window and the service window's tab).
class CAnalyzerSelection {
public:
    explicit CAnalyzerSelection(const CInstrumentSystemBase& system) : m_system(&system)
    {
        Registry()[m_system] = this;
    }
    ~CAnalyzerSelection() { Registry().erase(m_system); }
    CAnalyzerSelection(const CAnalyzerSelection&) = delete;
    CAnalyzerSelection& operator=(const CAnalyzerSelection&) = delete;
    static CSchematicSelection* Find(const CInstrumentSystemBase* system)
    {
        const auto it = Registry().find(system);
        return it == Registry().end() ? nullptr : &it->second->m_selection;
    }

private:
    static std::map<const CInstrumentSystemBase*, CAnalyzerSelection*>& Registry()
    {
        static std::map<const CInstrumentSystemBase*, CAnalyzerSelection*> registry;
        return registry;
    }
    const CInstrumentSystemBase* m_system;
    CSchematicSelection m_selection;
};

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
        auto selection = std::make_shared<CSchematicSelection>();
        panes.main = [channel, config, selection](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
            auto* view = new CManualControlViewDegas(frame, channel, config);
            selection->Follow(view->GetGraph());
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
    auto* view = new CManualControlView5130(frame, instrument->GetManual(), model->GetModelConfig());
    // The unit keeps the selection from its first schematic on.
    if (!CAnalyzerSelection::Find(model))
        model->AddComponent(std::make_shared<CAnalyzerSelection>(*model));
    if (CSchematicSelection* selection = CAnalyzerSelection::Find(model))
        selection->Follow(view->GetGraph());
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
