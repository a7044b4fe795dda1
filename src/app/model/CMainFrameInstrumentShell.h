#pragma once
// CMainFrameInstrumentShell: what the instrument systems need of the main
// window, answered by the program's main frame. Each running unit's popup
// menu ("Unit 1", built from the unit menu of its position) stands in the
// menu bar and lists the unit commands that its instrument system handles; a
// unit command it posts runs through the main frame's routing; when no
// analyzer unit is left the program says so and closes through its ordinary
// close sequence (a document that refuses keeps it open); and every close of
// the program first asks whether the units may close: a busy unit refuses
// with its message, a running wizard asks the user.

#include "instrument/InstrumentShell.h"
#include "platform/ui/MainWindow.h"

#include <vector>

class CMainFrameInstrumentShell : public IInstrumentShell {
public:
    bool HasMainWindow() const override;
    void InsertUnitMenu(int position, int menuResource, const CStr& caption) override;
    void RemoveMenuAt(int position) override;
    void RedrawMenuBar() override;
    // This platform's multi-document area puts no window menu of a maximised
    // child into the menu bar: the units' places never shift for it.
    bool IsActiveChildMaximized() const override { return false; }
    void PostCommand(unsigned commandId) override;
    void CloseWithMessage(int textNumber) override;
    // The application object's name.
    CStr GetApplicationName() const override;
    // The form framework's registry of running wizards.
    bool IsAnyWizardRunning() const override;
    bool IsModalOpen() const override;
    void ReleaseWizardRegistry() override;
    // The account's file rights (the main frame's answer).
    bool HasFullFileAccess() const override;

    // The unit menu of a menu resource (the unit's position is the resource
    // number's distance from the first unit menu): the commands of the
    // unit's command range that someone handles now, in the menu's order.
    static ui::SMenuNode BuildUnitMenu(int menuResource, const CStr& caption);

private:
    struct SUnitMenu {
        int position;
        int resource;
        CStr caption;
    };
    // The unit menus in the menu bar, by their place in it.
    std::vector<SUnitMenu> m_menus;
    const void* m_frame = nullptr;
};

// Installs the main frame's instrument shell and the units' answer to the
// close of the program, for the rest of the process (a second call changes
// nothing).
void InstallMainFrameInstrumentShell();
