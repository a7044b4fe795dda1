#pragma once
// The context menu of a report's item window, run the one way for every kind
// of item.

#include <functional>

class QMenu;
class QPoint;

namespace rview {

// The command chosen from the menu (the data of its action), 0 when none
// was. runMenu (a test's) answers in place of the menu when given; otherwise
// the menu opens at globalAt.
unsigned RunContextMenu(QMenu& menu, const std::function<unsigned(QMenu&)>& runMenu, const QPoint& globalAt);

} // namespace rview
