/*
 * Lets a given callback answer for the menu, else runs it modally and returns the chosen action's
 * number.
 */
#include "reports/viewer_ui/ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

namespace rview {

unsigned RunContextMenu(QMenu& menu, const std::function<unsigned(QMenu&)>& runMenu, const QPoint& globalAt)
{
    if (runMenu)
        return runMenu(menu);
    if (QAction* chosen = menu.exec(globalAt))
        return chosen->data().toUInt();
    return 0;
}

} // namespace rview
