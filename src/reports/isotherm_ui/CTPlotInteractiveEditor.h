#pragma once
// CTPlotInteractiveEditor: the interactive editor of the t-plot report
// (CFitWindowInteractiveEditor): the t-plot with the thickness window of
// the line fit, and the t-plot options form (TPlotEditor on template 5450:
// equation, area source, thickness window, correction factor). A dragged
// window arrives in the thickness unit shown and is stored in ångström
// (clamped to the thickness formatter's limits) whatever unit the user
// chose; a change of units shows the stored window in the new unit.

#include <memory>

#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CFitWindowInteractiveEditor.h"
#include "reports/isotherm_ui/TPlotEditor.h"

class CTPlotInteractiveEditor : public CFitWindowInteractiveEditor<CTPlotReportType, TPlotEditor> {
public:
    CTPlotInteractiveEditor(CTPlotReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                            QWidget* parent = nullptr);

    void OnUnitsReset() override;
};
