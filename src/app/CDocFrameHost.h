#pragma once
// CDocFrameHost: what a document frame needs of the main frame: its list of
// top-level document frames, saving a document under a new name, the list
// of new files, showing a document's reports (the frame's Report button),
// the height of the status strips, the size of the area the
// frames live in, the repaint of the main window. The main frame installs
// itself with SetDocFrameHost; without one a plain host answers (no list,
// no Save As, a 1024 x 768 area), so frames work in tests and tools.
//
// Ownership of a closed top-level frame: a host that owns the frame
// (OwnsFrame) deletes it once the close has returned; otherwise the frame
// deletes itself from the event loop. Each frame has exactly one owner.

#include "datafiles/CFileSpec.h"
#include "platform/ui/UiTypes.h"

#include <vector>

class CContainer;
class CCoordSubset;

class CDocFrameHost {
public:
    virtual ~CDocFrameHost() = default;

    virtual void AddContainer(CContainer* container) { m_containers.push_back(container); }
    virtual void RemoveContainer(CContainer* container);
    virtual const std::vector<CContainer*>& GetContainers() const { return m_containers; }
    // Whether the host deletes the frame (the frame must not delete itself).
    virtual bool OwnsFrame(const CContainer* container) const { return false; }
    // Saves the frame's document under a name the user chooses; true when
    // saved. The plain host cannot ask for a name.
    virtual bool SaveUnnamedContainer(CContainer* container, bool interactive) { return false; }
    // The path is no longer a new (never saved) file.
    virtual void ForgetNewFile(const CFileSpec& path) {}
    // The document's reports on the screen, as it stands in its frame. The
    // plain host has none to show and says so (text 38970).
    virtual void ShowDocumentReport(CCoordSubset& document);
    static constexpr int kTextReportsNotAvailable = 38970;
    // Height of a frame's status strip in pixels.
    virtual int GetStatusStripSize() const { return 23; }
    // Client size of the area that holds the document frames.
    virtual ui::SSize GetFrameAreaSize() const { return ui::SSize{1024, 768}; }
    virtual void RepaintMainWindow() {}

protected:
    std::vector<CContainer*> m_containers;
};

// The installed host (not owned; null restores the plain host).
void SetDocFrameHost(CDocFrameHost* host);
CDocFrameHost& GetDocFrameHost();
