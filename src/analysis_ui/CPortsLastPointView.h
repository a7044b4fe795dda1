#pragma once
// CPortsLastPointView: the strip under the instrument window's schematic: a
// caption row, then one line per analysis port with the port's number, its
// sample and, once a port has started, its last point (points, pressure,
// relative pressure, quantity adsorbed, Po, time); before any port has
// started, each line shows the sample and the port's message instead. The
// operation channel feeds it through its sink, as it feeds the status
// window; values and captions follow the user's units at once.
//
// Its band under the schematic is a caption row and a line per port in
// dialog-font lines plus kMarginPixels, so the instrument window is as tall
// as the schematic and every line. Every text is cut to its column (a long
// sample name ends in an ellipsis), so none runs into the next.

#include "analysis_ui/CStatusDrawView.h"
#include "platform/ui/UiTypes.h"

#include <vector>

class CPortsLastPointView : public CStatusDrawView {
public:
    static constexpr int kMarginPixels = 10;
    // The band's height in dialog-font lines for a port count.
    static int LinesFor(int portCount) { return portCount + 1; }

    using CStatusDrawView::CStatusDrawView;

    // One text as Draw puts it down: the text (already cut to its column)
    // and its rectangle in the view's client area.
    struct SCell {
        CStr text;
        ui::SRect rect;
    };
    // The caption row, then each listed port's line, for a client area of
    // that width.
    std::vector<SCell> LayOut(int width) const;
    // The same rows for the given ports of any status data (the analysis
    // window's strip lists only the ports its analysis runs on).
    static std::vector<SCell> LayOutPorts(const CGasAdsStatusData& data, const std::vector<int>& ports, int width);

    void Draw(ui::IPainter& painter, int width, int height) override;
};

// The instrument window's bottom-pane factory (the instrument system's pane
// factory).
CKVFrameInterface* MakePortsLastPointView(CInstrumentSystemBase* system, CKVViewFrame* frame);
