/*
 * Passes the file subsystem's menu requests on to zMenu, and its dialog and restriction requests
 * to callbacks that may be left unset. Observers are registered with this object as their owner,
 * which is how the destructor takes them off again.
 */
#include "forms/CMenuFileSubsystemUi.h"

#include "foundation/zMenu.h"

CMenuFileSubsystemUi::CMenuFileSubsystemUi(zMenu& menu) : m_menu(menu) {}

CMenuFileSubsystemUi::~CMenuFileSubsystemUi()
{
    // The menu outlives this binding: take our observers off it.
    m_menu.RemoveObserverOf(this, evMenuOpening);
    m_menu.RemoveObserverOf(this, evCommand);
}

void CMenuFileSubsystemUi::AddMenuObserver(int eventKind, int id, std::function<bool(int id)> handler)
{
    // The lambda holds its own copy of the handler. An empty handler or a false result gives 0, a
    // true result gives 1.
    m_menu.AddCallback(
        eventKind, this, [handler](zEvent* e) { return handler && handler(static_cast<int>(e->id)) ? 1 : 0; },
        static_cast<std::uint32_t>(id));
}

void CMenuFileSubsystemUi::SetMenuCheck(int commandId, bool checked)
{
    m_menu.CheckItem(static_cast<unsigned>(commandId), checked);
}

void CMenuFileSubsystemUi::UpdateRestrictedMenus(bool restricted)
{
    if (onRestrictedMenus)
        onRestrictedMenus(restricted);
}

bool CMenuFileSubsystemUi::RunOptionsPassword(int mode)
{
    return onPassword ? onPassword(mode) : false;
}

void CMenuFileSubsystemUi::RunBalanceOptions()
{
    if (onBalanceOptions)
        onBalanceOptions();
}

void CMenuFileSubsystemUi::RunSelectiveAdsSignalOptions()
{
    if (onSelectiveAdsSignal)
        onSelectiveAdsSignal();
}
