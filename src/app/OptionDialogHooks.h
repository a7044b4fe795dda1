#pragma once
// Hands the small option dialogs to the file subsystem's menu binding: the
// presentation password (onPassword), the balance settings and the
// selective-adsorption signals. The main frame calls this when it registers
// the file subsystem's commands; owner gives the dialogs' parent window at
// the time a dialog opens (null: none).

#include <functional>

class CMenuFileSubsystemUi;
namespace ui {
class IWindow;
}

void InstallOptionDialogs(CMenuFileSubsystemUi& menuUi, std::function<ui::IWindow*()> owner = {});
