#pragma once
// CFullStatusView: the unit's status window: for every analysis port a
// block with the port number, four progress boxes (preparation, free space,
// Po, analysis; red with the error flag), the sample name, a caption row
// and a value row (state, points, pressure, P/Po, quantity, Po, time) and
// the port's message. It draws off-screen and is fed by its sink from the
// operation channel; every change repaints it. Values and captions are in
// the user's units and follow a change of them at once.

#include "analysis_ui/CStatusDrawView.h"

class CFullStatusView : public CStatusDrawView {
public:
    using CStatusDrawView::CStatusDrawView;
    void Draw(ui::IPainter& painter, int width, int height) override;
};

// The status window's view factory (the instrument system's pane factory).
CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame);
