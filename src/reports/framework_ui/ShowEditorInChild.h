#pragma once
// An editor shown in a child window of a document frame, once: when a child
// already shows a view of that template it is shown instead of a second one;
// otherwise a child is added, the editor is made in it and the child is
// laid out and shown.

#include <functional>
#include <memory>

class CContainer;
class Editor;

// host: the frame that holds the children; opener: the editor that asks
// (the child's owner). make builds the editor on the child window; with
// none (or one the child does not take) the child goes again. layoutAgain:
// the child is laid out once more when shown, for a form measured before it
// was first shown (its captions may then need more room). Answers whether
// an editor is shown (the open one or a new one).
bool ShowEditorInChild(CContainer& host, Editor& opener, int templateId,
                       const std::function<std::unique_ptr<Editor>(CContainer*)>& make, bool layoutAgain);
