#include "degas_ui/DegasUnitChain.h"

#include <memory>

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
#include "forms/CFileSelector.h"
#include "foundation/zMenu.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/MainWindow.h"

namespace {


class CProgramUnitWindows : public CPrendaluxWindows {
public:
    IPrendaluxStatusView* OpenStatusWindow(CPrendalux& unit) override
    {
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
    int owner = 0;
};

SChainState& State()
{
    static SChainState state;
    return state;
}

void AddMenu(CPrendaluxChain& chain)
{
    CMainFrameBase* frame = GetMainFrameBase();
    zMenu& menu = GetProgramMenu();
    ui::SMenuNode popup;
    popup.text = CStr(unittext::kMenu);
    for (const auto& unit : chain.GetUnits()) {
        ui::SMenuNode node;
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
    const unsigned last = first + 5u * static_cast<unsigned>(chain.GetUnits().size());
    menu.AddCallback(evCommand, &State().owner, [](zEvent* event) {
        int offset = 0;
        CPrendaluxChain* c = GetDegasUnitChain();
        CPrendalux* unit = c ? c->FindUnitForCommand(static_cast<int>(event->id), offset) : nullptr;
        if (!unit)
            return 0;
        if (offset == 0)
            unit->ShowStatusWindow();
        else if (offset == 1)
            unit->StartDegas();
        else
            unit->ShowInfo();
        return 1;
    }, first, last);
    menu.AddCallback(evMenuOpening, &State().owner, [first, last](zEvent*) {
        CPrendaluxChain* c = GetDegasUnitChain();
        for (unsigned id = first; c && id < last; ++id) {
            int offset = 0;
            if (CPrendalux* unit = c->FindUnitForCommand(static_cast<int>(id), offset))
                GetProgramMenu().EnableItem(id, unit->IsCommandEnabled(offset));
        }
        return 0;
    }, first, last);
    if (frame) {
        ui::SMenuNode bar = frame->GetMenuBar();
        const std::size_t at = std::min<std::size_t>(1, bar.children.size());
        bar.children.insert(bar.children.begin() + static_cast<std::ptrdiff_t>(at), popup);
        frame->SetMenuBarLater(bar);
    }
}

} // namespace

void InstallDegasUnitChain()
{
    SChainState& state = State();
    if (state.chain)
        return;
    SetPrendaluxWindows(&state.windows);
    auto chain = std::make_unique<CGasAdsPrendaluxChain>(CPrendaluxChain::EKind::kSerial,
                                                         CPrendaluxChain::kSerialCommandBase, std::string());
    CFileSubsystem* files = GetFileSubsystem();
    chain->ReadRegistrySettings(files ? files->GetFileManager()->GetFileGroupName(300) : CStr());
    if (chain->GetUnitCount() == 0 || chain->GetLinkNumber() == 0)
        return;
    chain->Start();
    state.chain = std::move(chain);
    AddMenu(*state.chain);
}

void ReleaseDegasUnitChain()
{
    SChainState& state = State();
    GetProgramMenu().RemoveObserverOf(&state.owner, evCommand);
    GetProgramMenu().RemoveObserverOf(&state.owner, evMenuOpening);
    state.chain.reset();
    if (GetPrendaluxWindows() == &state.windows)
        SetPrendaluxWindows(nullptr);
}

CPrendaluxChain* GetDegasUnitChain() { return State().chain.get(); }
