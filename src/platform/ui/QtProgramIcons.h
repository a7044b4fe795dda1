#pragma once
// The program's icons (ProgramIcons.h) as Qt icons, for the window layer's
// own sources.

#include <QtGui/QIcon>

class QWidget;

namespace ui {

// The icon of that number drawn at the usual window-icon sizes; a null icon
// when the program has none of that number.
QIcon ProgramQtIcon(int iconNumber);

// Gives the window the icon of that number and answers the icon; a null
// icon, the window left as it was, when there is no window or no icon of
// that number.
QIcon SetProgramWindowIcon(QWidget* window, int iconNumber);

} // namespace ui
