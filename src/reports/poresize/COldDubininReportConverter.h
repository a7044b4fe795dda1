#pragma once
// Reads the Dubinin options from the report-options block of the older
// gas-data files: the summary switch at 43, the adsorptive's affinity
// coefficient as 1/x of the float at 232, the methods at 236, the exponent
// search at 237, the fixed exponent at 238, the tables switch at 242, the six
// columns at 243 to 248, the transform plots at 249 and the pore-size plot
// (switch and older plot record) at 269.

#include "reports/framework/ForeignReportOptions.h"

class CDubininReportType;

class COldDubininReportConverter : public COldReportConverter {
public:
    explicit COldDubininReportConverter(CDubininReportType& type) : m_type(type) {}
    void ConvertMgdRecord(std::vector<CStr>&, std::span<const std::uint8_t>) override {}
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override;
    void ConvertGasDatRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}

private:
    CDubininReportType& m_type;
};
