#pragma once
// CFullStatusView: the unit's status window: for every analysis port a
// block with the port number, the progress boxes (preparation green, free
// space navy, Po yellow, analysis grey; dark red with the error flag; the Po
// box only for a port that shows its third phase), the sample name, a
// caption row and a value row (state, points, pressure, P/Po, quantity, Po,
// time) and the port's message, framed and wrapped. It draws off-screen and is fed by its sink from the
// operation channel; every change repaints it. Values and captions are in
// the user's units and follow a change of them at once.

#include "analysis_ui/CStatusDrawView.h"
#include "analysis/CGasAdsStatusData.h"
#include "foundation/CStr.h"

#include <array>

class CFullStatusView : public CStatusDrawView {
public:
    using CStatusDrawView::CStatusDrawView;
    void Draw(ui::IPainter& painter, int width, int height) override;
};

// The left edges of the four phase boxes and the right edge of the last
// between left and right: with the third phase shown five parts (the
// second box 2.3 of them), else four with the third box zero wide and the
// second two parts.
std::array<int, 5> PhaseBoxEdges(int left, int right, bool showThirdPhase);
// A port's message as the view shows it: after an error, for a port with a
// sample, wrapped in the error text.
CStr ShownMessage(const CGasAdsStatusData::SPortData& port);

// The status window's view factory (the instrument system's pane factory).
CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame);
