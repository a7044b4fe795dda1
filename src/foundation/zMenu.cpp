/*
 * Stores the menu's items in a plain list searched by command id, and passes commands and menu
 * openings on to observers through the event server base. Setting a check mark or enabled state on
 * an unknown id adds an item with empty text to hold it.
 */
#include "foundation/zMenu.h"

void zMenu::Attach(const std::vector<SItem>& items)
{
    m_items = items;
}

void zMenu::AddItem(const SItem& item)
{
    if (SItem* existing = Find(item.id))
        *existing = item;
    else
        m_items.push_back(item);
}

zMenu::SItem* zMenu::Find(unsigned id)
{
    for (auto& i : m_items)
        if (i.id == id)
            return &i;
    return nullptr;
}

const zMenu::SItem* zMenu::FindItem(unsigned id) const
{
    for (const auto& i : m_items)
        if (i.id == id)
            return &i;
    return nullptr;
}

void zMenu::CheckItem(unsigned id, bool checked)
{
    if (SItem* i = Find(id))
        i->checked = checked;
    else
        AddItem(SItem{id, CStr(), checked, true, 0});
}

bool zMenu::IsChecked(unsigned id) const
{
    const SItem* i = FindItem(id);
    return i && i->checked;
}

void zMenu::EnableItem(unsigned id, bool enabled)
{
    if (SItem* i = Find(id))
        i->enabled = enabled;
    else
        AddItem(SItem{id, CStr(), false, enabled, 0});
}

bool zMenu::IsItemEnabled(unsigned id) const
{
    const SItem* i = FindItem(id);
    // An unknown id counts as enabled, though IsChecked reports it as not checked.
    return !i || i->enabled;
}

void zMenu::FireCommand(unsigned id, void* sender)
{
    if (id == 0 || m_suppressed)
        return;
    // Observers get only the low 16 bits of the id.
    FireEvent(sender, evCommand, id & 0xFFFFu);
}

void zMenu::FireMenuOpening(void* sender)
{
    FireEvent(sender, evMenuOpening, 0);
}

zMenu& GetProgramMenu()
{
    static zMenu menu;
    return menu;
}
