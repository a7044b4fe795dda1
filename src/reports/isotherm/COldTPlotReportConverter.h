#pragma once
// Reads the t-plot options of an older program's records into a t-plot
// report type: the ".MGD" record, and the report blocks of the "SM" and
// "SI"/"SK" files. Old values are little-endian 32-bit floats, widened to
// double. A field that lies beyond the end of the record handed over is left
// as it was.

#include "reports/framework/ForeignReportOptions.h"

class CTPlotReportType;

class COldTPlotReportConverter : public TOldReportConverter<CTPlotReportType> {
public:
    // Binds the converter and resets the Broekhoff-de Boer and reference
    // curves, the total-area source (BET) and the entered area, which the
    // older records do not hold.
    explicit COldTPlotReportConverter(CTPlotReportType& type);

    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) override;
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override;
    void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                             const CStr& adsorptive) override;
};
