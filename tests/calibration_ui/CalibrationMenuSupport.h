#pragma once
// Finds an item of a unit's Calibration sub-menu in the running program's
// menu bar, opening the menus on the way as a user would (their items are
// updated when they are about to show).

#include "foundation/CStr.h"
#include "platform/ui/MainWindow.h"

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <string>

namespace caltest {

// The item of unitTitle > Calibration whose text is resource text `text`;
// null when the menu bar, the unit or the item is missing.
inline QAction* CalibrationMenuItem(const std::string& unitTitle, int text)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!widget)
        return nullptr;
    for (QAction* m : widget->menuBar()->actions())
        if (m->text().toStdString() == unitTitle && m->menu()) {
            Q_EMIT m->menu()->aboutToShow();
            for (QAction* a : m->menu()->actions())
                if (a->menu() && a->text().toStdString() == CStr(39710).ToUtf8()) {
                    Q_EMIT a->menu()->aboutToShow();
                    for (QAction* item : a->menu()->actions())
                        if (item->text().toStdString() == CStr(text).ToUtf8())
                            return item;
                }
        }
    return nullptr;
}

} // namespace caltest
