/*
 * Gives an analyzer unit with degas ports its degas system, status window and menu commands, and
 * gives the degas conditions editor its source of prep units. InstallDegasComponents registers a
 * builder; for a suitable unit it adds the window first and then a CDegasComponents, which owns
 * the degas system. Two static maps keyed by the system's address lead back to these objects:
 * FindDegasSystem reads one, ReleaseDegasComponents walks the other. After a release the menu
 * handlers are still registered, so they check for a missing degas system.
 */
#include "degas_ui/DegasComponents.h"

#include <map>
#include <memory>

#include "datafiles/CDocumentHost.h"
#include "degas/CDegasSystem.h"
#include "degas/PrepUnitConditions.h"
#include "degas_ui/CDegasProgramHost.h"
#include "degas_ui/CDegasStatusView.h"
#include "foundation/CEventServer.h"
#include "foundation/zMenu.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "foundation/CUserMessage.h"
#include "sample_ui/CDegasCondEditor.h"

namespace {

// The degas conditions editor's prep units: the systems of the prep-unit
// table (unit kind 1) that give their ports' degas conditions.
class CPrepUnitTableSource : public CPrepUnitDegasSource {
public:
    int GetUnitCount() const override { return CInitStartupType::kSlots; }
    bool IsPrepUnit(int index) const override { return Unit(index) != nullptr; }
    const CDegasCond* GetPortConditions(int unit, int port) const override
    {
        const IPrepUnitDegasConditions* prep = Unit(unit);
        // Ports count from 0 to 5; another port, or a slot without a prep unit, gives null.
        if (!prep || port < 0 || port > 5)
            return nullptr;
        // Kept until the next question: the editor copies them at once.
        m_last = prep->GetPortDegasConditions(port);
        return m_last.get();
    }

private:
    mutable std::shared_ptr<const CDegasCond> m_last;
    static const IPrepUnitDegasConditions* Unit(int index)
    {
        // The cast gives null both for an empty slot and for a system that offers no degas
        // conditions, so one test covers both cases.
        return dynamic_cast<const IPrepUnitDegasConditions*>(CInitStartupType::Get(1).GetSystem(index));
    }
};

// The shared kind: open on a unit's first start, with the status icon.
const SInstrumentWindowDesc& kDegasStatusWindow = NInstrumentWindows::kDegasStatusWindow;
static_assert(CDegasSystem::kCmdDegasStatus == 39);

// The degas parts of one unit, kept by the unit's system.
class CDegasComponents {
public:
    CDegasComponents(CInstrumentSystem5130& system, std::shared_ptr<CInstrumentSimpleController> statusWindow)
        : m_system(system), m_host(std::move(statusWindow), system.GetModelConfig())
    {
        // The instrument and the configuration are used unchecked here; BuildDegasComponents has
        // tested both before it makes this object.
        CInstrument* instrument = system.GetInstrument();
        auto log = system.GetEventLog();
        // The log is passed as null when the unit's event log is of another type.
        m_degas = std::make_unique<CDegasSystem>(GetDocumentFileManager(), *instrument,
                                                 dynamic_cast<NInstLog::CInstLogBase*>(log.get()), m_host);
        // Command ids are the unit's base plus a fixed offset, so units don't answer each other's
        // commands: with base 1000, start degas is 1034 and evacuation 1037.
        const auto base = static_cast<std::uint32_t>(system.GetConfig()->GetCommandBase());
        zMenu& menu = GetProgramMenu();
        menu.AddCallback(evCommand, this, [this](zEvent*) { return Run(&CDegasSystem::OnStartDegas); },
                         base + CDegasSystem::kCmdStartDegas);
        menu.AddCallback(evCommand, this, [this](zEvent*) { return Run(&CDegasSystem::OnStartDegasPositions); },
                         base + CDegasSystem::kCmdStartPositions);
        menu.AddCallback(evCommand, this, [this](zEvent*) { return Run(&CDegasSystem::OnStartEvacuation); },
                         base + CDegasSystem::kCmdStartEvacuation);
        menu.AddCallback(evMenuOpening, this, [this, base](zEvent*) {
            // After Release there is no degas system, and the three items turn grey.
            const bool on = m_degas && m_degas->IsStartEnabled();
            zMenu& m = GetProgramMenu();
            for (const int offset : {CDegasSystem::kCmdStartDegas, CDegasSystem::kCmdStartPositions,
                                     CDegasSystem::kCmdStartEvacuation})
                m.EnableItem(base + static_cast<std::uint32_t>(offset), on);
            return 0;
        }, base + CDegasSystem::kCmdStartDegas, base + CDegasSystem::kCmdStartEvacuation);
        Registry()[&system] = m_degas.get();
        Components()[&system] = this;
    }
    // The map entries and the menu callbacks go before the degas system, because both lead to it
    // through bare pointers. A callback left behind would call into a destroyed object.
    ~CDegasComponents()
    {
        Components().erase(&m_system);
        Registry().erase(&m_system);
        GetProgramMenu().RemoveObserverOf(this, evCommand);
        GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
        m_degas.reset();
    }
    // Drops the degas system ahead of the unit. Its Registry entry goes too, so FindDegasSystem
    // returns null instead of a dangling pointer; the Components entry stays until the destructor.
    void Release()
    {
        Registry().erase(&m_system);
        m_degas.reset();
    }
    static std::map<const CInstrumentSystem5130*, CDegasComponents*>& Components()
    {
        static std::map<const CInstrumentSystem5130*, CDegasComponents*> components;
        return components;
    }
    static std::map<const CInstrumentSystem5130*, CDegasSystem*>& Registry()
    {
        static std::map<const CInstrumentSystem5130*, CDegasSystem*> registry;
        return registry;
    }

private:
    // Carries out a menu command given as a member function. The state is tested again because it
    // may have changed since the menu was opened; a refused command shows a message and still
    // returns 1, as a finished one does.
    int Run(void (CDegasSystem::*command)())
    {
        if (!m_degas || !m_degas->IsStartEnabled()) {
            constexpr int kTextUnavailable = 1994;
            CUserMessage::ShowErrorId(kTextUnavailable);
            return 1;
        }
        (m_degas.get()->*command)();
        return 1;
    }

    CInstrumentSystem5130& m_system;
    // Declared before m_degas, which is built with it: members are destroyed in reverse order, so
    // the host outlives the degas system.
    CDegasProgramHost m_host;
    std::unique_ptr<CDegasSystem> m_degas;
};

void BuildDegasComponents(CInstrumentSystem5130& system)
{
    const auto config = system.GetModelConfig();
    CInstrument* instrument = system.GetInstrument();
    // A unit that lacks one of these gets neither window nor commands.
    if (!config || !config->HasDegasPorts() || !instrument || !instrument->GetOperation())
        return;
    CCommOperation* channel = instrument->GetOperation();
    CInstrumentSimpleController::SPanes panes;
    // The configuration is captured as a shared pointer and stays alive for the pane maker; the
    // channel is a bare pointer.
    panes.main = [channel, config](CInstrumentSystemBase*, CKVViewFrame* frame) {
        return MakeDegasStatusView(channel, frame, config->GetTextColor(), config->GetBackColor());
    };
    // The frame takes the requested size as its outer size, and the status
    // view draws no scroll bar: the view's minimum (120 characters by 36
    // lines and 2 pixels) plus room for the title bar (2 lines), the
    // borders (2 characters) and those 2 pixels (1 more line), so the row
    // of position 12 and the buttons' right edge are not cut off.
    panes.mainHeight = 39;
    panes.mainWidth = 122;
    auto statusWindow = system.AddSimpleWindow(kDegasStatusWindow, panes);
    system.AddComponent(std::make_shared<CDegasComponents>(system, statusWindow));
}

} // namespace

void InstallDegasComponents()
{
    static bool installed = false;
    // A second registration would build the degas parts of each unit twice.
    if (installed)
        return;
    installed = true;
    CInstrumentSystem5130::AddComponentBuilder(&BuildDegasComponents);
    // Static, because the editor's side is given its address and may use it long after this
    // function returns.
    static CPrepUnitTableSource prepUnits;
    SetPrepUnitDegasSource(&prepUnits);
}

void ReleaseDegasComponents()
{
    // Walks a copy of the map, so a change to the original during a release can't upset the loop.
    const auto components = CDegasComponents::Components();
    for (const auto& entry : components)
        entry.second->Release();
}

CDegasSystem* FindDegasSystem(const CInstrumentSystem5130& system)
{
    const auto& registry = CDegasComponents::Registry();
    const auto it = registry.find(&system);
    // Null also after the unit's degas system was released.
    return it == registry.end() ? nullptr : it->second;
}
