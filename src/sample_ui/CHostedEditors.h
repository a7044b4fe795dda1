#pragma once
// CHostedEditors: the owner of the editors that the sample's sections open
// on a frame that does not own its editors (a plain CContainer, as the
// subsystems' own frames and tests use): one list per frame, deleted when
// the frame has closed (event 11, id 2), while the frame still exists.
// A frame that owns its editors (CContainer::OwnsEditors: the document
// frame, which deletes them when it rebuilds its views or goes) takes the
// editor instead; nothing is kept here for it, so no editor has two owners.

#include <memory>

class CContainer;
class Editor;

class CHostedEditors {
public:
    // Hands the editor (made on host) to its owner: the host when it owns
    // its editors, else this list until the host closes. Returns it.
    static Editor* Adopt(CContainer* host, std::unique_ptr<Editor> editor);
    // The number of editors kept here for the frame.
    static int CountFor(const CContainer* host);
};
