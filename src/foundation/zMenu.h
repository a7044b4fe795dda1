#pragma once
// zMenu: the program's menu, which is also an event server. Observers of
// kind 9 (command id) and kind 8 (menu opening, id 0) are registered on it;
// the main frame's routing calls FireCommand and FireMenuOpening. The menu
// keeps each item's text, check mark and enabled state by command id, for
// the window that shows it.

#include "foundation/CEventServer.h"
#include "foundation/CStr.h"

#include <map>
#include <vector>

class zMenu : public CEventServer {
public:
    struct SItem {
        unsigned id = 0;
        CStr text;
        bool checked = false;
        bool enabled = true;
        unsigned popup = 0;  // id of the pop-up it sits in (0: the bar)
    };

    zMenu() = default;

    // Takes the items of a loaded menu (replacing those it had).
    void Attach(const std::vector<SItem>& items);
    void AddItem(const SItem& item);
    const SItem* FindItem(unsigned id) const;
    const std::vector<SItem>& GetItems() const { return m_items; }
    void CheckItem(unsigned id, bool checked);
    bool IsChecked(unsigned id) const;
    void EnableItem(unsigned id, bool enabled);
    bool IsItemEnabled(unsigned id) const;

    // A menu or accelerator command (id not 0) unless commands are suppressed.
    void FireCommand(unsigned id, void* sender = nullptr);
    // The menu is about to open (after a pending field edit was committed).
    void FireMenuOpening(void* sender = nullptr);
    void SuppressCommands(bool suppress) { m_suppressed = suppress; }

private:
    SItem* Find(unsigned id);
    std::vector<SItem> m_items;
    bool m_suppressed = false;
};

// The program's menu (created on first use).
zMenu& GetProgramMenu();
