#pragma once
// The program's icons (ProgramIcons.h) as Qt icons, for the window layer's
// own sources.

#include <QIcon>

namespace ui {

// The icon of that number drawn at the usual window-icon sizes; a null icon
// when the program has none of that number.
QIcon ProgramQtIcon(int iconNumber);

} // namespace ui
