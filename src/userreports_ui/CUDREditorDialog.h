#pragma once
// The options editor of the user-defined report type (template 5550): five
// slot rows (script choice, pressure range, overlay samples, title) and the
// script library (Add, Replace, Edit, Remove). It edits a copy of the report
// type's slots and library and writes them back on OK; Cancel changes
// nothing, and Undo puts the copy back as it was when the editor opened.
//
// Edit (and a double-click on the library list) opens the script editor
// (template 1350): the script's name and text; OK is offered while the name
// is not blank. A script the user edited here is the user's own and is
// trusted, as an imported one is. Pressure Range... opens the report's
// pressure-range dialog on the slot's own range (the range the slot's
// script sees); without a range editor the buttons are disabled.
//
// Choosing "None" switches a slot off; choosing a script switches it on.
// Removing a script switches off the slots that used it; replacing one
// moves them to the new script, which keeps the old name. Imported scripts
// are trusted (UDRTrust.h). Files come from the scripts folder ("*.PY")
// through the program's file dialog.

#include "foundation/CStr.h"

#include <functional>
#include <string>
#include <vector>

struct SUDRState;

namespace ui {
class IWindow;
}

class CPressureRange;

// Edits a slot's pressure range in the report's pressure-range dialog;
// true when the user confirmed (the range then holds the new bounds).
using UDRSlotRangeEditor = std::function<bool(CPressureRange& range, ui::IWindow* parent)>;

// Runs the editor modally over state; true when the user confirmed.
bool RunUDREditorDialog(SUDRState& state, ui::IWindow* parent = nullptr, UDRSlotRangeEditor editRange = {});

// The script editor alone: edits name and text; true on OK.
bool RunUDRScriptEditorDialog(CStr& name, CStr& text, ui::IWindow* parent = nullptr);

// How the editor asks for script files (caption text, several files or
// one); the default runs the program's file dialog on the scripts folder.
using UDRScriptFileChooser = std::function<std::vector<std::string>(int captionText, bool several)>;
void SetUDRScriptFileChooser(UDRScriptFileChooser chooser);
// Called with the open dialog right after it is shown (tests and pictures).
void SetUDREditorShownHook(std::function<void(ui::IWindow&)> hook);
// Called with the open script editor right after it is shown.
void SetUDRScriptEditorShownHook(std::function<void(ui::IWindow&)> hook);
