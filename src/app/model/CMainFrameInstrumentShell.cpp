#include "app/model/CMainFrameInstrumentShell.h"

#include "app/CBaseApp.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrameBase.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisWizard.h"
#include "forms/CWizzardState.h"
#include "foundation/CEventServer.h"
#include "foundation/CLogUI.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/EventLoop.h"
#include "platform/os/NumberedMessage.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>

namespace {

// The unit menu: command offsets from the unit's command base with their
// texts; 0 text marks a separator.
struct SUnitMenuItem {
    std::int32_t offset;
    int text;
};

using S = CInstrumentSystemBase;
constexpr SUnitMenuItem kUnitMenuItems[] = {
    {S::kCmdInstrumentWindow, 38940},
    {2, 38941},  // status window
    {4, 38942},  // instrument log
    {15, 38943}, // all readings
    {38, 38990}, // degas ports' manual control
    {72, 38944}, // diagnostics view
    {0, 0},
    {30, 38945}, // standard analysis
    {32, 38946}, // high analysis
    {31, 38947}, // krypton analysis
    {33, 38948}, // micropore analysis
    {36, 38949}, // evacuation
    {0, 0},
    {34, 38982}, // start degas on a degas position
    {35, 38983}, // start degas on several positions
    {37, 38984}, // evacuate degas positions
    {39, 38985}, // degas status window
    {0, 0},
    {16, 8411}, // the analyzer's degas unit: status
    {17, 8412}, // start degas on it
    {18, 8413}, // its information
    {0, 0},
    {S::kCmdManualControl, 38950},
    {CInstConfigBase::kConfigCommand, 38951},
    {S::kCmdLoadCalibration, 38952},
    {S::kCmdSaveCalibration, 38953},
    {0, 0},
    {7, 38954},  // analysis service test
    {13, 38955}, // degas service test
    {12, 38956}, // user diagnostics
    {S::kCmdSchedule, 38957},
    {S::kCmdProblemReport, 38958},
    {S::kCmdOpenScriptSample, 38959},
    {S::kCmdSpreadsheet0, 38974},
    {S::kCmdSpreadsheet1, 38975},
    {S::kCmdExport, 38976},
    {S::kCmdList, 38977},
};

// The unit menu's Calibration sub-menu (after the load and save commands);
// it appears once a unit's calibration commands are registered.
constexpr int kCalibrationMenuText = 39710;
constexpr SUnitMenuItem kCalibrationMenuItems[] = {
    {53, 39727},  // calibration report
    {54, 41140},  // calibration display
    {0, 0},
    {42, 39711},  // manifold temperature
    {43, 39712},  // analysis vacuum gauge, low point
    {44, 39713},  // analysis vacuum gauge, high point
    {45, 39714},  // transducer zero
    {49, 39718},  // transducer match
    {46, 39715},  // Manifold(1000) scale
    {47, 39716},  // Manifold(10) scale
    {48, 39717},  // low-range manifold scale
    {50, 39719},  // analysis servo valve
    {52, 39721},  // servo command
    {51, 39720},  // volume calibration
    {0, 0},
    {60, 39722},  // degas vacuum gauge, low point
    {61, 39723},  // degas vacuum gauge, high point
    {62, 39724},  // degas transducer zero
    {63, 39725},  // degas transducer scale
    {64, 39726},  // degas servo valve
};

// Appends to popup the items of a table whose commands the unit observes
// (an item nobody handles is left out, and a separator only stands between
// items that are shown); a zero text in the table marks a separator.
// With unitNames, an item the unit has named itself takes that name (the
// low-range scale with option C). after runs once after each item added.
void AppendObservedItems(ui::SMenuNode& popup, unsigned base, const SUnitMenuItem* items, std::size_t count,
                         bool unitNames, const std::function<void(const SUnitMenuItem&)>& after = {})
{
    const zMenu& menu = GetProgramMenu();
    bool separatorDue = false;
    for (const SUnitMenuItem& item : std::span(items, count)) {
        if (item.text == 0) {
            separatorDue = !popup.children.empty();
            continue;
        }
        const unsigned id = base + static_cast<unsigned>(item.offset);
        if (!menu.HasObserverFor(evCommand, id))
            continue;
        if (separatorDue) {
            ui::SMenuNode separator;
            separator.separator = true;
            popup.children.push_back(separator);
            separatorDue = false;
        }
        ui::SMenuNode node;
        node.id = id;
        const zMenu::SItem* named = unitNames ? menu.FindItem(id) : nullptr;
        node.text = named && !named->text.IsEmpty() ? named->text : CStr(item.text);
        popup.children.push_back(node);
        if (after)
            after(item);
    }
}

ui::SMenuNode BuildCalibrationMenu(unsigned base)
{
    ui::SMenuNode popup;
    popup.text = CStr(kCalibrationMenuText);
    AppendObservedItems(popup, base, kCalibrationMenuItems, std::size(kCalibrationMenuItems), true);
    return popup;
}

CMainFrameInstrumentShell g_shell;
bool g_installed = false;

} // namespace

ui::SMenuNode CMainFrameInstrumentShell::BuildUnitMenu(int menuResource, const CStr& caption)
{
    ui::SMenuNode popup;
    popup.text = caption;
    const int unitIndex = menuResource - CInstInit5130::kUnitMenuBase;
    if (unitIndex < 0 || unitIndex >= CInitStartupType::kSlots)
        return popup;
    const auto base = static_cast<unsigned>(CInstConfigBase::kMenuCommandBase + unitIndex * 100);
    // The Calibration sub-menu follows the save-calibration item, when the
    // unit has any calibration command.
    AppendObservedItems(popup, base, kUnitMenuItems, std::size(kUnitMenuItems), false,
                        [&popup, base](const SUnitMenuItem& item) {
                            if (item.offset != S::kCmdSaveCalibration)
                                return;
                            ui::SMenuNode calibration = BuildCalibrationMenu(base);
                            if (!calibration.children.empty())
                                popup.children.push_back(calibration);
                        });
    return popup;
}

bool CMainFrameInstrumentShell::IsModalOpen() const
{
    return ui::IsModalOpen();
}

bool CMainFrameInstrumentShell::HasMainWindow() const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    return frame && frame->GetWindow();
}

void CMainFrameInstrumentShell::InsertUnitMenu(int position, int menuResource, const CStr& caption)
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame)
        return;
    // The menus of an earlier main frame (a program run before) are gone.
    if (frame != m_frame)
        m_menus.clear();
    m_frame = frame;
    ui::SMenuNode bar = frame->GetMenuBar();
    position = std::clamp(position, 0, static_cast<int>(bar.children.size()));
    for (SUnitMenu& m : m_menus)
        if (m.position >= position)
            ++m.position;
    m_menus.push_back(SUnitMenu{position, menuResource, caption});
    bar.children.insert(bar.children.begin() + position, BuildUnitMenu(menuResource, caption));
    frame->SetMenuBarLater(bar);
}

void CMainFrameInstrumentShell::RemoveMenuAt(int position)
{
    CMainFrameBase* frame = GetMainFrameBase();
    auto it = std::find_if(m_menus.begin(), m_menus.end(), [position](const SUnitMenu& m) {
        return m.position == position;
    });
    if (it != m_menus.end())
        m_menus.erase(it);
    for (SUnitMenu& m : m_menus)
        if (m.position > position)
            --m.position;
    if (!frame)
        return;
    ui::SMenuNode bar = frame->GetMenuBar();
    if (position >= 0 && position < static_cast<int>(bar.children.size()))
        bar.children.erase(bar.children.begin() + position);
    frame->SetMenuBarLater(bar);
}

void CMainFrameInstrumentShell::RedrawMenuBar()
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame)
        return;
    // The unit's commands are registered by now: each unit menu lists them.
    ui::SMenuNode bar = frame->GetMenuBar();
    for (const SUnitMenu& m : m_menus)
        if (m.position >= 0 && m.position < static_cast<int>(bar.children.size()) &&
            bar.children[static_cast<std::size_t>(m.position)].text == m.caption)
            bar.children[static_cast<std::size_t>(m.position)] = BuildUnitMenu(m.resource, m.caption);
    frame->SetMenuBarLater(bar);
}

void CMainFrameInstrumentShell::PostCommand(unsigned commandId)
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop)
        return;
    loop->Post([commandId]() {
        if (CMainFrameBase* frame = GetMainFrameBase())
            frame->OnCommand(commandId, 0);
    });
}

namespace {

// How often a close waiting for the notices to be read looks again.
constexpr int kNoticeWaitMs = 200;

bool AnyNoticeOpen()
{
    auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
    return presenter && !presenter->GetNotices().empty();
}

} // namespace

void CMainFrameInstrumentShell::CloseWithMessage(int textNumber)
{
    if (!HasMainWindow())
        return;
    // The notices that say why the last unit went (it could not be reached,
    // could not be started) are read first: the closing box used to open
    // over them at once, and its OK ended the program with them unread. It
    // comes once they are closed, unless a unit runs again by then.
    if (os::IEventLoop* loop = os::GetEventLoop(); loop && AnyNoticeOpen()) {
        auto timer = std::make_shared<int>(0);
        *timer = loop->StartRepeating(kNoticeWaitMs, [loop, timer, textNumber] {
            if (AnyNoticeOpen())
                return;
            loop->StopRepeating(*timer);
            if (!CInitStartupType::Get(0).HasAnySystem())
                CMainFrameInstrumentShell().CloseWithMessage(textNumber);
        });
        return;
    }
    CUserMessage::ShowErrorId(textNumber);
    // The ordinary close from the event loop: the documents are asked.
    os::PostNumberedMessage(kMsgClose);
}

CStr CMainFrameInstrumentShell::GetApplicationName() const
{
    CBaseApp* app = GetApp();
    return app ? app->GetApplicationName() : CStr();
}

namespace {

// An analysis measuring on a unit: its wizard is in the running state. The
// analysis wizard runs a state machine of its own, outside the registry of
// the form framework's wizards, so the close question asks for it here.
bool IsAnyAnalysisRunning()
{
    for (int kind = 0; kind < 2; ++kind)
        for (int unit = 0; unit < CInitStartupType::kSlots; ++unit) {
            const CInstrumentSystemBase* system = CInitStartupType::Get(kind).GetSystem(unit);
            if (!system)
                continue;
            for (const auto& controller : system->GetControllers())
                if (const auto* standard = dynamic_cast<const CStandardAnalysisController*>(controller.get()))
                    for (const auto& port : standard->GetPortControllers())
                        if (port && port->GetWizard().GetStateId() == CAnalysisWizard::kStateRunning)
                            return true;
        }
    return false;
}

} // namespace

bool CMainFrameInstrumentShell::IsAnyWizardRunning() const
{
    return ::IsAnyWizardRunning() || IsAnyAnalysisRunning();
}

void CMainFrameInstrumentShell::ReleaseWizardRegistry()
{
    ::ReleaseWizardRegistry();
}

bool CMainFrameInstrumentShell::HasFullFileAccess() const
{
    return ::HasFullFileAccess();
}

void InstallMainFrameInstrumentShell()
{
    if (g_installed)
        return;
    g_installed = true;
    SetInstrumentShell(&g_shell);
    // Every close of the program asks the units first (message 1987 for a
    // busy unit, question 1988 while a wizard runs).
    SetInstrumentCloseQuery([]() { return CInitStartupType::CanCloseInstruments(0); });
}
