#pragma once
// Reads the Horvath-Kawazoe options from the report-options block of the
// older gas-data files: adsorptive diameters at 156/160, adsorbent diameters
// at 164/168, the interaction parameter (x 1e-43) at 172, the tabular switch
// at 176, the columns at 177 to 182 (1 and 2 swapped), two older plot
// records at 183 and 203 (their first bytes the plot switches) and the
// summary switch at 43.

#include "reports/framework/ForeignReportOptions.h"

class CHKReportType;

void ConvertOldHKOptions(CHKReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                         const CStr& adsorptive);
using COldHKReportConverter = TOldGasDatmConverter<CHKReportType, &ConvertOldHKOptions>;
