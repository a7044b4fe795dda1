#pragma once
// The form of one BJH or Dollimore-Heal plot (template 5152; window identity
// 5129 + plot number 1 to 6): plot kinds 2 to 7 by their names, overlays
// none, overlay samples, imported pore data (volume kinds up to 4 only) and
// the other kinds on a right-hand axis, the x-axis choice, the x range in
// the user's pore-size unit (10 to 10000 Å), the y range in the kind's
// quantity (±99999). Clearing the last display switch sets the other.

#include <functional>

#include "reports/poresize_ui/CPoreSizePlotEditor.h"

class CBJHBaseReportType;
class CBJHPlotData;

class CBJHPlotEditor : public CPoreSizePlotEditor {
public:
    static constexpr int kTemplate = 5152;
    static constexpr int kFirstIdentity = 5129; // + plot number

    // plot: 1 to 6. onListChanged: the opening editor's output-list refill.
    CBJHPlotEditor(CContainer* host, CBJHBaseReportType* type, unsigned plot, std::function<void()> onListChanged);
    static void RegisterTemplate();

    CBJHPlotData& GetPlot() const { return *m_bjhPlot; }

private:
    CBJHPlotData* m_bjhPlot;
};
