#include "reports/isotherm/IsothermReportTypes.h"

#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"
#include "reports/isotherm/SurfaceAreaReportTypes.h"

void InstallIsothermReportTypes()
{
    // Each group of report types adds its own installer here.
    InstallIsothermFamilyReportTypes();
    InstallTPlotFamilyReportTypes();
    InstallSurfaceAreaReportTypes();
}
