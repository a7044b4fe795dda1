/*
 * Ties a running modal dialog to its window's manager by a pointer on each side, which the other
 * side's destructor clears.
 */
#include "reports/viewer_ui/CModalDlgManager.h"

#include "forms/CKVFormDialog.h"
#include "platform/ui/IWindow.h"

CModalDlgManager::CScope::CScope(CModalDlgManager* manager, CKVFormDialog& dialog)
    : m_manager(manager), m_dialog(dialog)
{
    if (m_manager)
        m_manager->m_scope = this;
}

CModalDlgManager::CScope::~CScope()
{
    if (m_manager && m_manager->m_scope == this)
        m_manager->m_scope = nullptr;
}

CModalDlgManager::~CModalDlgManager()
{
    if (!m_scope)
        return;
    CScope* scope = m_scope;
    // Unlinked before EndModal, so the scope's destructor no longer reaches back into this
    // manager.
    m_scope = nullptr;
    scope->m_manager = nullptr;
    scope->m_gone = true;
    if (ui::IWindow* window = scope->m_dialog.GetWnd())
        window->EndModal(kResultWindowGone);
}
