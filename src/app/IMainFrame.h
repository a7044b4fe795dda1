#pragma once
// IMainFrame: what start-up needs of the main frame. The main window
// implements it; until then CPlainMainFrame stands in (the program runs its
// main job headless).

#include "foundation/CLogUI.h"
#include "foundation/CStr.h"

class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    // Creates the frame from its resource (128); false ends start-up.
    virtual bool Load(int resourceId) = 0;
    virtual void SetTitle(const CStr& title) = 0;
    // The frame's own initialisation; false ends start-up.
    virtual bool Initialize() = 0;
    // Restores the saved placement ("MainWinPos") and shows the frame.
    virtual void RestorePlacementAndShow() = 0;
    // At the end of the program, before the file subsystem goes: the
    // document frames still open (a forced close passes frames that refused
    // to close) and the documents they own are deleted while the files they
    // are registered with still exist.
    virtual void ReleaseDocumentFrames() {}
};

// The stand-in main frame: no window; it keeps its title.
class CPlainMainFrame : public IMainFrame {
public:
    bool Load(int) override { return true; }
    void SetTitle(const CStr& title) override { m_title = title; }
    bool Initialize() override { return true; }
    void RestorePlacementAndShow() override {}
    const CStr& GetTitle() const { return m_title; }

private:
    CStr m_title;
};
