/*
 * Sets up the chains of external degas units: one for the whole program on the serial link, held
 * in a static state, and, with switch 19 set, one for each suitable analyzer, kept as a component
 * of its system. Both kinds register their menu commands through AddUnitCommands, which looks up
 * chain and unit anew when an event comes. InstallDegasUnitChain also supplies the windows that
 * units open and registers the builder for the analyzers' chains; ReleaseDegasUnitChain takes down
 * the serial chain and the windows, while the analyzers' chains go with their systems.
 */
#include "degas_ui/DegasUnitChain.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/CMainFrameBase.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "degas/CPrendaluxChain.h"
#include "degas/CPrendaluxWindows.h"
#include "degas/CSimpleCom.h"
#include "degas/PrendaluxStart.h"
#include "degas/UnitTexts.h"
#include "degas_ui/CPrendaluxInfoDlg.h"
#include "degas_ui/CPrendaluxStart.h"
#include "degas_ui/CShowPrendaluxStatusDlg.h"
#include "degas_ui/CShowPrendaluxStatusFrame.h"
#include "foundation/CEventServer.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "forms/CFileSelector.h"
#include "foundation/zMenu.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/MainWindow.h"

namespace {

// Switch 19: each analyzer's own degas unit on its TCP link.
constexpr int kAnalyzerDegasUnitSwitch = 19;
// The analyzer's address when the unit has none: the analyzer network's
// usual address of a first analyzer.
constexpr const char* kDefaultAnalyzerAddress = "192.168.10.2";
// A command whose menu item is greyed.
constexpr int kTextUnavailable = 1994;

class CProgramUnitWindows : public CPrendaluxWindows {
public:
    IPrendaluxStatusView* OpenStatusWindow(CPrendalux& unit) override
    {
        // A unit that already has a status view gets its frame raised instead of a second window.
        // The cast gives null when there is no view yet.
        if (auto* open = dynamic_cast<CShowPrendaluxStatusDlg*>(unit.GetStatusView())) {
            open->RaiseFrame();
            return open;
        }
        CShowPrendaluxStatusFrame* frame = CShowPrendaluxStatusFrame::CreateForUnit(unit);
        return frame ? frame->GetView() : nullptr;
    }
    bool RunStartDialog(CPrendalux&, const CStr& title, PrendaluxStartEntries& entries,
                        std::array<bool, 6>& chosen) override
    {
        CPrendaluxStart dialog(nullptr, title, entries, chosen);
        return dialog.Run();
    }
    void ShowInfo(CPrendalux& unit) override { RunPrendaluxInfoDialog(unit); }
};

struct SChainState {
    std::unique_ptr<CGasAdsPrendaluxChain> chain;
    CProgramUnitWindows windows;
    // Its value is never used: its address identifies the serial chain's menu callbacks, so that
    // they can be removed together.
    int owner = 0;
};

SChainState& State()
{
    static SChainState state;
    return state;
}

// The commands of a chain's units (status, start, information of each)
// between first and last, on behalf of owner; chainOf finds the chain
// when a command comes (it may be gone by then).
void AddUnitCommands(const void* owner, unsigned first, unsigned last, std::function<CPrendaluxChain*()> chainOf)
{
    zMenu& menu = GetProgramMenu();
    menu.AddCallback(
        evCommand, owner,
        [chainOf](zEvent* event) {
            int offset = 0;
            CPrendaluxChain* c = chainOf();
            // The search fills offset with the command's place within the unit: 0 for status, 1
            // for start, otherwise information. An id without a unit, or a chain that is gone,
            // ends with 0.
            CPrendalux* unit = c ? c->FindUnitForCommand(static_cast<int>(event->id), offset) : nullptr;
            if (!unit)
                return 0;
            // The item may have been offered before the unit's state changed
            // (every port began a degas, the line was lost): a start on
            // ports that all run a degas is refused, as any greyed command.
            if (!unit->IsCommandEnabled(offset)) {
                CUserMessage::ShowErrorId(kTextUnavailable);
                return 1;
            }
            if (offset == 0)
                unit->ShowStatusWindow();
            else if (offset == 1)
                unit->StartDegas();
            else
                unit->ShowInfo();
            return 1;
        },
        first, last);
    menu.AddCallback(
        evMenuOpening, owner,
        [chainOf, first, last](zEvent*) {
            CPrendaluxChain* c = chainOf();
            // The id range has gaps that belong to no menu item; ids for which no unit is found
            // are left as they are. Without a chain the loop doesn't run at all.
            for (unsigned id = first; c && id < last; ++id) {
                int offset = 0;
                if (CPrendalux* unit = c->FindUnitForCommand(static_cast<int>(id), offset))
                    GetProgramMenu().EnableItem(id, unit->IsCommandEnabled(offset));
            }
            return 0;
        },
        first, last);
}

// The chain of an analyzer's own degas unit, kept with the unit's system;
// its three commands (the unit's command base + 16 to 18) are items of the
// unit's menu.
class CAnalyzerDegasChain {
public:
    // The chain must not be null, as its command base is read at once. The callbacks capture this,
    // so the object has to stay at its address, which is why copying is deleted below.
    explicit CAnalyzerDegasChain(std::unique_ptr<CGasAdsPrendaluxChain> chain) : m_chain(std::move(chain))
    {
        const auto first = static_cast<unsigned>(m_chain->GetCommandBase());
        AddUnitCommands(this, first, first + CPrendaluxChain::kCommandsPerUnit, [this] { return m_chain.get(); });
    }
    // The callbacks are removed while m_chain still exists; it is destroyed after this body.
    ~CAnalyzerDegasChain()
    {
        GetProgramMenu().RemoveObserverOf(this, evCommand);
        GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
    }
    CAnalyzerDegasChain(const CAnalyzerDegasChain&) = delete;
    CAnalyzerDegasChain& operator=(const CAnalyzerDegasChain&) = delete;
    CPrendaluxChain* GetChain() const { return m_chain.get(); }

private:
    std::unique_ptr<CGasAdsPrendaluxChain> m_chain;
};

// The systems own the chains and this map only watches them. An entry outlives its chain, but its
// weak pointer then locks to null, so a lookup doesn't find a dead chain.
std::map<const CInstrumentSystem5130*, std::weak_ptr<CAnalyzerDegasChain>>& AnalyzerChains()
{
    static std::map<const CInstrumentSystem5130*, std::weak_ptr<CAnalyzerDegasChain>> chains;
    return chains;
}

void AddMenu(CPrendaluxChain& chain)
{
    CMainFrameBase* frame = GetMainFrameBase();
    ui::SMenuNode popup;
    popup.text = CStr(unittext::kMenu);
    for (const auto& unit : chain.GetUnits()) {
        ui::SMenuNode node;
        // Positions count from 0 and are shown from 1.
        node.text = (FormatFromResource(unittext::kMenuUnit) % (unit->GetPosition() + 1)).Str();
        const auto base = static_cast<unsigned>(unit->GetCommandBase());
        const int items[3] = {unittext::kMenuStatus, unittext::kMenuStart, unittext::kMenuInfo};
        for (unsigned k = 0; k < 3; ++k) {
            ui::SMenuNode item;
            item.id = base + k;
            item.text = CStr(items[k]);
            node.children.push_back(item);
        }
        popup.children.push_back(node);
    }
    const unsigned first = static_cast<unsigned>(chain.GetCommandBase());
    // Five ids are set aside per unit, though a unit's submenu uses three: two units from id 200
    // cover 200 up to 210.
    const unsigned last = first + 5u * static_cast<unsigned>(chain.GetUnits().size());
    AddUnitCommands(&State().owner, first, last, [] { return GetDegasUnitChain(); });
    // The commands are registered above even when there is no main frame to show the menu.
    if (frame) {
        ui::SMenuNode bar = frame->GetMenuBar();
        // The new menu goes in second place, or first when the bar is empty; inserting past the
        // end would be undefined.
        const std::size_t at = std::min<std::size_t>(1, bar.children.size());
        bar.children.insert(bar.children.begin() + static_cast<std::ptrdiff_t>(at), popup);
        frame->SetMenuBarLater(bar);
    }
}

} // namespace

void InstallDegasUnitChain()
{
    SChainState& state = State();
    // An existing chain is kept; a second call would otherwise replace it and add its menu again.
    if (state.chain)
        return;
    SetPrendaluxWindows(&state.windows);
    // Each analyzer's own degas unit, on the analyzer's address.
    static bool analyzerChains = false;
    // This needs a flag of its own: with no units configured state.chain stays empty, so a later
    // call gets this far again and would register the builder twice.
    if (!analyzerChains) {
        analyzerChains = true;
        CInstrumentSystem5130::AddComponentBuilder(&BuildAnalyzerDegasChain);
    }
    auto chain = std::make_unique<CGasAdsPrendaluxChain>(CPrendaluxChain::EKind::kSerial,
                                                         CPrendaluxChain::kSerialCommandBase, std::string());
    CFileSubsystem* files = GetFileSubsystem();
    chain->ReadRegistrySettings(files ? files->GetFileManager()->GetFileGroupName(300) : CStr());
    // Without units or with link number 0 the local chain is dropped unstarted and no menu
    // appears. The windows and the analyzer builder set above stay in force.
    if (chain->GetUnitCount() == 0 || chain->GetLinkNumber() == 0)
        return;
    chain->Start();
    // The chain is stored before AddMenu, whose callbacks find it through the state.
    state.chain = std::move(chain);
    AddMenu(*state.chain);
}

void ReleaseDegasUnitChain()
{
    SChainState& state = State();
    // The callbacks go before the chain they look up. Both removals do no harm to the analyzers'
    // chains, which register under their own addresses.
    GetProgramMenu().RemoveObserverOf(&state.owner, evCommand);
    GetProgramMenu().RemoveObserverOf(&state.owner, evMenuOpening);
    state.chain.reset();
    // Windows set by someone else in the meantime are left in place.
    if (GetPrendaluxWindows() == &state.windows)
        SetPrendaluxWindows(nullptr);
}

void BuildAnalyzerDegasChain(CInstrumentSystem5130& system)
{
    // A new system may get the address of one that was destroyed. The old entry goes before the
    // early return, so a system without a chain has none on record.
    AnalyzerChains().erase(&system);
    const std::shared_ptr<CInstConfig5130> config = system.GetModelConfig();
    if (!config || !IsOptionKeySet(kAnalyzerDegasUnitSwitch) || config->IsDemoSerial())
        return;
    // The analyzer's address as the connection has it; the port may be
    // moved by the unit's "DegasUnitPort" (neither is written back).
    CStr address;
    config->ReadUnitSetting("TCPAddr", address, CStr::FromUtf8(kDefaultAnalyzerAddress));
    CStr portText;
    config->ReadUnitSetting("DegasUnitPort", portText,
                            CStr::FromUtf8(std::to_string(CPrendaluxChain::kAnalyzerTcpPort)));
    // Text that doesn't start with a number gives 0 and so the default port, as does 70000, which
    // is past 65535; the range test also keeps the cast to 16 bits from cutting the value.
    const long port = std::strtol(portText.ToUtf8().c_str(), nullptr, 10);
    const auto chain = std::make_shared<CAnalyzerDegasChain>(MakeAnalyzerDegasChain(
        config->GetUnitNumber(), address.ToUtf8(),
        port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : CPrendaluxChain::kAnalyzerTcpPort));
    // The map keeps a weak pointer; the component list is what holds the chain after this
    // function.
    AnalyzerChains()[&system] = chain;
    system.AddComponent(chain);
}

CPrendaluxChain* GetDegasUnitChain() { return State().chain.get(); }

CPrendaluxChain* FindAnalyzerDegasChain(const CInstrumentSystem5130& system)
{
    const auto it = AnalyzerChains().find(&system);
    // The lock lasts only for this call. The returned pointer is good as long as the system keeps
    // its component, so callers should look it up again rather than store it.
    const std::shared_ptr<CAnalyzerDegasChain> chain = it == AnalyzerChains().end() ? nullptr : it->second.lock();
    return chain ? chain->GetChain() : nullptr;
}
