#pragma once
// The program's icons by number, compiled in from resources/icons/ (one
// picture per number, <number>.svg): 207 the program's main window (208 for
// the second product line), 200 to 222 the document and report windows by
// the kind of their data. Windows take them through SetIcon.

namespace ui {

// Whether the program has an icon of that number.
bool HasProgramIcon(int iconNumber);

} // namespace ui
