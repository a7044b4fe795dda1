/*
 * Fills three callbacks of the menu binding with lambdas that open the option dialogs.
 */
#include "app/OptionDialogHooks.h"

#include "app/CCommBalanceEditor.h"
#include "app/COptionsPassword.h"
#include "app/CSelectiveAdsSignalEditor.h"
#include "forms/CMenuFileSubsystemUi.h"

void InstallOptionDialogs(CMenuFileSubsystemUi& menuUi, std::function<ui::IWindow*()> owner)
{
    // Calling an empty std::function throws, so a missing owner becomes a null parent here.
    auto parent = [owner]() { return owner ? owner() : nullptr; };
    menuUi.onPassword = [parent](int mode) { return RunOptionsPasswordDialog(mode, parent()); };
    menuUi.onBalanceOptions = [parent]() { RunCommBalanceEditor(parent()); };
    menuUi.onSelectiveAdsSignal = [parent]() { RunSelectiveAdsSignalEditor(parent()); };
}
