#pragma once
// CLastPointStatusView: the strip under an analysis window's page, drawn as
// the instrument window's last-point strip draws its rows: a caption row,
// then a line per port of the analysis (the one chosen port of a standard
// analysis, every port of the others) with the port's number and sample and,
// once a listed port has started, its last point (points, pressure, relative
// pressure, quantity adsorbed, Po, time); before that, the idle caption and
// each port's message. The operation channel feeds it through its sink, so a
// window opened before a run shows its ports at once instead of a blank
// band. Its points column counts the points the window fetched, as the
// page's port rows do, over the points the analyzer was asked for. It
// repaints on every status of the operation channel, on a change of the
// units, when the wizard changes state and when a port took points.

#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "analysis_ui/CStatusDrawView.h"
#include "forms/CKVDrawView.h"
#include "platform/ui/Painting.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "link/CCommOperationNotify.h"

#include <memory>
#include <vector>

class CLastPointStatusView : public CKVDrawView,
                             public CCommOperationNotify,
                             public CUnitSelectionChangeNotify,
                             public IAnalysisSamplesView {
public:
    CLastPointStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard, const SStatusColours& colours = {});
    ~CLastPointStatusView() override;
    // The last point of each port of the analysis in words, from its
    // samples' reduced columns, while a run is on or in review: "waiting"
    // before the first point; nothing in the other states.
    std::vector<CStr> GetLines() const;
    // What Draw puts down for a client area of that width: the caption row,
    // then a line per listed port.
    std::vector<CPortsLastPointView::SCell> LayOut(int width) const;
    // The ports the strip lists: the chosen port of a standard analysis,
    // else every port of the unit.
    std::vector<int> ListedPorts() const;
    const CGasAdsStatusData& GetStatus() const { return m_status; }
    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnStatusComplete() override { Invalidate(); }
    void OnUnitChanged(const CUnitCategory&, std::int16_t) override;
    void OnUnitsReset() override;
    void OnSamplesChanged() override;

private:
    // Hands the status the points each port's sample holds while a run is
    // on or in review, so the points column counts what the port row counts.
    void ShowHeldPoints();

    CAnalysisWizard& m_wizard;
    CGasAdsStatusData m_status;
    std::unique_ptr<CStatusViewSnk> m_sink;
    ui::SColour m_text;
};
