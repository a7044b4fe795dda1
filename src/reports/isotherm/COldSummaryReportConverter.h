#pragma once
// Reads the summary's include flags from an older program's ".MGD" record
// into a summary report type. The report blocks of the "SM" and "SI"/"SK"
// files hold no summary settings: those conversions change nothing.

#include "reports/framework/ForeignReportOptions.h"

class CSummaryReportType;

class COldSummaryReportConverter : public TOldReportConverter<CSummaryReportType> {
public:
    // Binds the converter and switches off the flags the older layout does
    // not have (Freundlich, Temkin, alpha-s, the DFT summaries, the
    // nanoparticle size and the micropore values 16 to 24).
    explicit COldSummaryReportConverter(CSummaryReportType& type);

    // Byte offsets of the ".MGD" record; a byte is on when it is not 0. A
    // record too short for a field leaves that flag as it was.
    static constexpr std::size_t kSinglePoint = 8298, kBET = 8296, kLangmuir = 8297, kTPlot = 8299,
                                 kBJH = 8349, kBJHBranches = 8372, kTotalPoreVolume = 8334;

    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) override;
    void ConvertGasDatmRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}
    void ConvertGasDatRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}
};
