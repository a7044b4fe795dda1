#pragma once
// The options editor of the user-defined report type (template 5550): five
// slot rows (script choice, overlay samples, title) and the script library
// (Add, Replace, Remove). It edits a copy of the report type's slots and
// library and writes them back on OK; Cancel changes nothing.
//
// Choosing "None" switches a slot off; choosing a script switches it on.
// Removing a script switches off the slots that used it; replacing one
// moves them to the new script, which keeps the old name. Imported scripts
// are trusted (UDRTrust.h). Files come from the scripts folder ("*.PY")
// through the program's file dialog.

#include <functional>
#include <string>
#include <vector>

struct SUDRState;

namespace ui {
class IWindow;
}

// Runs the editor modally over state; true when the user confirmed.
bool RunUDREditorDialog(SUDRState& state, ui::IWindow* parent = nullptr);

// How the editor asks for script files (caption text, several files or
// one); the default runs the program's file dialog on the scripts folder.
using UDRScriptFileChooser = std::function<std::vector<std::string>(int captionText, bool several)>;
void SetUDRScriptFileChooser(UDRScriptFileChooser chooser);
// Called with the open dialog right after it is shown (tests and pictures).
void SetUDREditorShownHook(std::function<void(ui::IWindow&)> hook);
