#pragma once
// DubininAdsEditor: the Dubinin report's adsorbate coefficients (template
// 5171): one dimensionless coefficient per adsorptive, 0 to 100, in the
// eight rows of the report's AdsParameters set. It opens in a child window
// of the options form's document frame (identity 5171); a second request
// shows the open one.

#include "reports/poresize_ui/AdsParamEditor.h"

class DubininAdsEditor : public AdsParamEditor {
public:
    static constexpr int kTemplate = 5171;

    DubininAdsEditor(CContainer* host, AdsParameters* parameters, const CReportType* type);
    static void RegisterTemplate();
};
