#pragma once
// Opens a sub-editor of an options editor in a child window of the
// editor's document frame: when a child already shows a view of that
// template it is shown instead of a second one; otherwise a child is added,
// the editor is made in it and the child is shown. Nothing happens when the
// editor has no frame, no child can be added or make gives none (the caller
// answers for its template).

#include <functional>
#include <memory>

class CContainer;
class Editor;

// make: builds the sub-editor on the child frame. Answers whether a
// sub-editor is shown (the open one or a new one).
bool ShowChildEditor(Editor& opener, int templateId, const std::function<std::unique_ptr<Editor>(CContainer*)>& make);
