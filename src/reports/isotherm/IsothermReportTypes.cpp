#include "reports/isotherm/IsothermReportTypes.h"

#include "reports/isotherm/CTPlotReportType.h"

void InstallIsothermReportTypes()
{
    // Each group of report types adds its own installer here.
    InstallTPlotFamilyReportTypes();
}
