#pragma once
// CLastPointStatusView: the strip under an analysis window's page: per port
// of the analysis (the one port of a standard analysis) the last measured
// point (relative pressure, quantity adsorbed) and the number of points, or
// that the port waits for its first point, in the user's units, drawn in the
// unit's two configured status colours as the status window. It repaints
// on every status of the operation channel, on a change of the units, when
// the wizard changes state and when a port took points.

#include "analysis/CAnalysisWizard.h"
#include "forms/CKVDrawView.h"
#include "platform/ui/Painting.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "link/CCommOperationNotify.h"

#include <vector>

class CLastPointStatusView : public CKVDrawView,
                             public CCommOperationNotify,
                             public CUnitSelectionChangeNotify,
                             public IAnalysisSamplesView {
public:
    CLastPointStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard);
    ~CLastPointStatusView() override;
    // The lines it paints, top to bottom.
    std::vector<CStr> GetLines() const;
    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnStatusComplete() override { Invalidate(); }
    void OnUnitChanged(const CUnitCategory&, std::int16_t) override { Invalidate(); }
    void OnUnitsReset() override { Invalidate(); }
    void OnSamplesChanged() override { Invalidate(); }

private:
    CAnalysisWizard& m_wizard;
    ui::SColour m_text;
};
