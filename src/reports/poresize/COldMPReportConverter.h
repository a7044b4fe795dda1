#pragma once
// Reads the MP options from the report-options block of the older gas-data
// files: thickness equation and its parameters at 298 to 310, the tabular
// switch at 311, columns 2 to 5 at 314 to 317, four older plot records at
// 318, 338, 358 and 378 (their first bytes the plot switches) and the
// summary switch at 43.

#include "reports/framework/ForeignReportOptions.h"

class CMPMethodReportType;

void ConvertOldMPOptions(CMPMethodReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                         const CStr& adsorptive);
using COldMPReportConverter = TOldGasDatmConverter<CMPMethodReportType, &ConvertOldMPOptions>;
