#pragma once
// IInstrumentShell: what the instrument systems need of the main window: the
// units' popup menus in the menu bar, posting a menu command, and closing the
// program when no analyzer is left. The main window installs its own; without
// one (headless runs, tests) the plain shell stands in: menu changes do
// nothing, a posted command is fired on the program's menu from the event
// loop, and there is no main window to close.

#include "foundation/CStr.h"

class IInstrumentShell {
public:
    virtual ~IInstrumentShell() = default;
    // True when a main window exists (the program can be closed through it).
    virtual bool HasMainWindow() const { return false; }
    // Inserts the unit's popup menu (menu resource number) by position.
    virtual void InsertUnitMenu(int position, int menuResource, const CStr& caption) {}
    virtual void RemoveMenuAt(int position) {}
    virtual void RedrawMenuBar() {}
    // The active document window is maximised (its window menu then takes the
    // first place of the menu bar).
    virtual bool IsActiveChildMaximized() const { return false; }
    // Posts a menu command to the main window.
    virtual void PostCommand(unsigned commandId);
    // Shows the numbered message and closes the program through the ordinary
    // close sequence, in which a document that refuses to close (Cancel, a
    // failed save) keeps the program open.
    virtual void CloseWithMessage(int textNumber) {}
};

// The installed shell, or the plain one; the caller keeps ownership of what
// it installs (null restores the plain shell).
void SetInstrumentShell(IInstrumentShell* shell);
IInstrumentShell& GetInstrumentShell();
