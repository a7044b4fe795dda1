#include "reports/poresize/PoreSizeReportTypes.h"

#include "reports/poresize/CBJHBaseReportType.h"

void InstallPoreSizeReportTypes()
{
    InstallBJHReportTypes();
}
