#include "reports/poresize/PoreSizeReportTypes.h"

#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"

void InstallPoreSizeReportTypes()
{
    InstallBJHReportTypes();
    InstallDFTReportTypes();
    InstallDubininReportType();
    InstallHKReportType();
    InstallMPReportType();
}
