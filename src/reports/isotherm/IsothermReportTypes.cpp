#include "reports/isotherm/IsothermReportTypes.h"

void InstallIsothermReportTypes()
{
    // Each group of report types adds its own installer here.
}
