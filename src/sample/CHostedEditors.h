#pragma once
// CHostedEditors: who owns the editors that the sample's sections open in a
// document frame. A frame never deletes its views; the editors a section's
// OpenEditor makes are kept here, one list per frame, and deleted when
// their frame has closed (event 11, id 2), while the frame still exists.
// A frame must therefore be closed before it is destroyed.

#include <memory>

class CContainer;
class Editor;

class CHostedEditors {
public:
    // Keeps the editor until its frame closes; returns it.
    static Editor* Adopt(CContainer* host, std::unique_ptr<Editor> editor);
    // The number of editors kept for the frame.
    static int CountFor(const CContainer* host);
};
