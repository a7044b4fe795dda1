#pragma once
// The form of one MP plot (template 5151; window identity 5146 + plot
// number 1 to 4): kinds 2 to 5 (texts 5982 to 5985), overlays none,
// overlay samples, imported pore data (kinds up to 3 only) and the other
// kinds (texts 5980 + value), x range in the user's pore-width unit (0 to
// 10000 Å), y range ±9999 in the kind's quantity. Clearing the last
// display switch sets it again.

#include <functional>

#include "reports/poresize_ui/CPoreSizePlotEditor.h"

class CMPMethodReportType;

class CMPPlotEditor : public CPoreSizePlotEditor {
public:
    static constexpr int kTemplate = 5151;
    static constexpr int kFirstIdentity = 5146; // + plot number

    CMPPlotEditor(CContainer* host, CMPMethodReportType* type, unsigned plot, std::function<void()> onListChanged);
};
