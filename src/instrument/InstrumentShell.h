#pragma once
// IInstrumentShell: what the instrument systems need of the main window and
// the application object: the units' popup menus in the menu bar, posting a
// menu command, closing the program when no analyzer is left, the program's
// name and the window layer's running wizards. The main window installs its
// own; without one (headless runs, tests) the plain shell stands in: menu
// changes do nothing, a posted command is fired on the program's menu from
// the event loop, there is no main window to close, the name is empty and
// no wizard runs.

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
    // The application's name (the title of the units' dialogs); empty when
    // no application object answers.
    virtual CStr GetApplicationName() const { return CStr(); }
    // Whether a wizard (analysis, service test) runs in a window: closing
    // the units then asks the user first.
    virtual bool IsAnyWizardRunning() const { return false; }
    // Whether a modal box or dialog runs its own event loop: whatever opened
    // it (a unit's window, wizard or command) waits under it, so a unit
    // is not deleted until it has closed.
    virtual bool IsModalOpen() const { return false; }
    // Lets go of the wizards' registry once every unit is closed.
    virtual void ReleaseWizardRegistry() {}
    // Whether the account at the keyboard may read and write every kind of
    // file (the calibration files, the script-test files). Without a main
    // window: yes outside secure-account mode, no inside it.
    virtual bool HasFullFileAccess() const;
};

// The installed shell, or the plain one; the caller keeps ownership of what
// it installs (null restores the plain shell).
void SetInstrumentShell(IInstrumentShell* shell);
IInstrumentShell& GetInstrumentShell();
