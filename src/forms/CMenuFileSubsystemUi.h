#pragma once
// CMenuFileSubsystemUi: binds the file subsystem's user options to the
// program menu: its observers go on the menu's event server, its check marks
// into the menu's items. The options-password dialog and the two option
// dialogs belong to the application shell, which hands them in.

#include "datafiles/CFileSubsystem.h"

#include <functional>

class zMenu;

class CMenuFileSubsystemUi : public CFileSubsystemUi {
public:
    explicit CMenuFileSubsystemUi(zMenu& menu);
    ~CMenuFileSubsystemUi() override;

    void AddMenuObserver(int eventKind, int id, std::function<bool(int id)> handler) override;
    void SetMenuCheck(int commandId, bool checked) override;
    void UpdateRestrictedMenus(bool restricted) override;
    bool RunOptionsPassword(int mode) override;
    void RunBalanceOptions() override;
    void RunSelectiveAdsSignalOptions() override;

    // The shell's dialogs and menu adjustment (none: refused / nothing).
    std::function<bool(int mode)> onPassword;
    std::function<void()> onBalanceOptions;
    std::function<void()> onSelectiveAdsSignal;
    std::function<void(bool restricted)> onRestrictedMenus;

private:
    zMenu& m_menu;
};
