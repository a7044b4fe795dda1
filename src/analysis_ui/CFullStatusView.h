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
    // Wide enough for every phase box's label whole.
    int GetLeastWidth() const override;
};

// The left edges of the four phase boxes and the right edge of the last
// between left and right: with the third phase shown five parts (the
// second box 2.3 of them), else four with the third box zero wide and the
// second two parts.
std::array<int, 5> PhaseBoxEdges(int left, int right, bool showThirdPhase);
// The same with each shown box at least least[k] wide (its label with a
// margin): the boxes wider than that give up room in proportion to what
// they have beyond it. With less room than all of them need, the boxes
// share it in proportion to their least widths.
std::array<int, 5> PhaseBoxEdges(int left, int right, bool showThirdPhase, const std::array<int, 4>& least);
// A port's message as the view shows it: after an error, for a port with a
// sample, wrapped in the error text.
CStr ShownMessage(const CGasAdsStatusData::SPortData& port);

// The status window's view factory (the instrument system's pane factory).
CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame);
