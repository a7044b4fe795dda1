#pragma once
// Reads the BJH options of a BJH report type from the records of older
// programs: the whole ".MGD" report-options record (32-bit floats and 16-bit
// words at fixed offsets) and the older BJH options record of the gas-data
// files (bytes and 32-bit floats). A Dollimore-Heal report type takes
// nothing from either. A field that does not fit in the record is left as
// it is.

#include "reports/framework/ForeignReportOptions.h"

class CBJHBaseReportType;

class COldBJHReportConverter : public TOldReportConverter<CBJHBaseReportType> {
public:
    using TOldReportConverter::TOldReportConverter;

    // The ".MGD" record: Harkins-Jura when the byte at 8358 is 0, else
    // Halsey (its first parameter negated), the range at 8350/8354, the
    // plot switches of the branch.
    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) override;
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override;
    // The older BJH record: Harkins-Jura when the byte at 132 is 1, else
    // Halsey (first two parameters swapped), range, pore fraction, switches,
    // columns and the six older plot records; text 6602 is noted when the
    // byte at 159 is 1.
    void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                             const CStr& adsorptive) override;
};
