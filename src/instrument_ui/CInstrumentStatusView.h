#pragma once
// CInstrumentStatusView: the main view of a unit's instrument window until
// the manual-control view exists. It paints the unit's status lines (title,
// running or not, firmware versions, and that manual control is not
// available yet) from its instrument system, which it holds through the
// system's weak handle: a view that outlives its system paints nothing.
// With a text number it is the stand-in of a view that does not exist yet:
// the unit's title and that text.

#include "forms/CKVDrawView.h"

#include <memory>
#include <vector>

class CInstrumentSystemBase;

class CInstrumentStatusView : public CKVDrawView {
public:
    CInstrumentStatusView(CKVViewFrame* frame, CInstrumentSystemBase* system, int standInText = 0);

    // The lines it paints, top to bottom (none once the system is gone).
    std::vector<CStr> GetLines() const;
    void Draw(ui::IPainter& painter, int width, int height) override;

private:
    std::weak_ptr<CInstrumentSystemBase*> m_system;
    int m_standInText;
};

// The instrument window's main-view factory (a frame interface made on the
// frame, as the simple controller's view factories return).
CKVFrameInterface* MakeInstrumentStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame);
// The status window's stand-in (text 2394: the ports' status display is
// not available yet).
CKVFrameInterface* MakePortStatusStandInView(CInstrumentSystemBase* system, CKVViewFrame* frame);
// Makes these two the views of every unit's instrument and status windows.
void InstallInstrumentStatusViews();
