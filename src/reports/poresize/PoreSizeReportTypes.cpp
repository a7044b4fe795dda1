#include "reports/poresize/PoreSizeReportTypes.h"

#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDubininReportType.h"

void InstallPoreSizeReportTypes()
{
    InstallBJHReportTypes();
    InstallDubininReportType();
}
