#include "reports/poresize/PoreSizeReportTypes.h"

void InstallPoreSizeReportTypes()
{
    // Each group of report types adds its own installer here.
}
