#pragma once
// Reads the Dubinin options from the report-options block of the older
// gas-data files: the summary switch at 43, the adsorptive's affinity
// coefficient as 1/x of the float at 232, the methods at 236, the exponent
// search at 237, the fixed exponent at 238, the tables switch at 242, the six
// columns at 243 to 248, the transform plots at 249 and the pore-size plot
// (switch and older plot record) at 269.

#include "reports/framework/ForeignReportOptions.h"

class CDubininReportType;

void ConvertOldDubininOptions(CDubininReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive);
using COldDubininReportConverter = TOldGasDatmConverter<CDubininReportType, &ConvertOldDubininOptions>;
