#pragma once
// The form of one Horvath-Kawazoe plot (template 5151): kinds 2 cumulative
// pore volume (text 5822) and 3 dV/dw (5823); overlays none, overlay
// samples, imported pore data (over the cumulative plot only) and the
// other kind or a pore model on a right-hand axis (texts 5820 + kind); x
// range in the user's length unit (0 to 10000 Å), y range ±9999.
//
// Window identities: 5157 for plot 1 and 5158 for plot 2. (5143 + plot
// would make plot 1 5144, the MP options editor's identity, so that
// opening one would show the other.)

#include <functional>

#include "reports/poresize_ui/CPoreSizePlotEditor.h"

class CHKReportType;

class HKPlotEditor : public CPoreSizePlotEditor {
public:
    static constexpr int kTemplate = 5151;
    static constexpr int kFirstIdentity = 5156; // + plot number 1 or 2

    HKPlotEditor(CContainer* host, CHKReportType* type, unsigned plot, std::function<void()> onListChanged);
    static void RegisterTemplate();
};
