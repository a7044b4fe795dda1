#pragma once
// CGasAdsReportOptEditor: the full editor of a gas-adsorption sample's
// report options (template 5110): the base editor's report check list,
// options file, overlays, header and logo, and the sample tube's thermal
// transpiration correction: the switch (11160) and the tube's inside
// diameter (11163, 1.0 to 12.0 mm, enabled while the switch is on). Both
// are hidden when the sample's subset options lack flag 8207.

#include "reports/framework_ui/CROBaseEditor.h"

class CReportOptionsSubset;

class CGasAdsReportOptEditor : public CROBaseEditor {
public:
    static constexpr int kTemplate = 5110;
    enum : unsigned { kThermTrans = 11160, kTubeDiameter = 11163 };
    static constexpr int kThermTransFlag = 8207;

    CGasAdsReportOptEditor(int templateId, CContainer* host, CReportOptionsSubset* options, CCoordSubset* part);

    CKVField* GetThermTransField() const { return m_thermTrans; }
    CKVField* GetDiameterField() const { return m_diameter; }

private:
    CKVField* m_thermTrans = nullptr;
    CKVField* m_diameter = nullptr;
};
