/*
 * Fills a summary report type's include flags from single bytes of an old record. The constructor
 * clears the values 15 to 24 before a record is read, and the conversion then sets or clears the
 * values 0 to 14 except 12, which neither step touches.
 */
#include "reports/isotherm/COldSummaryReportConverter.h"

#include "reports/isotherm/CSummaryReportType.h"

COldSummaryReportConverter::COldSummaryReportConverter(CSummaryReportType& type) : TOldReportConverter(type)
{
    for (int block : {CSummaryReportType::kFreundlich, CSummaryReportType::kTemkin, CSummaryReportType::kAlphaS,
                      CSummaryReportType::kDFTPoreSize, CSummaryReportType::kDFTSurfaceEnergy})
        m_type.SetBlockIncluded(block, false);
    for (int value : {15, 23, 24, 18, 19, 16, 17, 20, 21, 22})
        m_type.SetIncluded(value, false);
}

void COldSummaryReportConverter::ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record)
{
    (void)errors;
    auto has = [&](std::size_t offset) { return offset < record.size(); };
    // Reads without a bounds check, so has() must come first.
    auto on = [&](std::size_t offset) { return record[offset] != 0; };
    auto set = [&](std::initializer_list<int> values, bool value) {
        for (int v : values)
            m_type.SetIncluded(v, value);
    };
    if (has(kSinglePoint))
        set({0}, on(kSinglePoint));
    if (has(kBET))
        set({1}, on(kBET));
    if (has(kLangmuir))
        set({2}, on(kLangmuir));
    if (has(kTPlot))
        set({3, 4, 9}, on(kTPlot));
    // The first byte gates both branch bits: with it on, a branch byte of 2 clears 5, 10 and 13
    // and sets 6, 11 and 14.
    if (has(kBJH) && has(kBJHBranches)) {
        const bool bjh = on(kBJH);
        set({5, 10, 13}, bjh && (record[kBJHBranches] & 1) != 0);
        set({6, 11, 14}, bjh && (record[kBJHBranches] & 2) != 0);
    }
    // A byte that is neither 1 nor 2 switches both values off.
    if (has(kTotalPoreVolume)) {
        set({7}, record[kTotalPoreVolume] == 1);
        set({8}, record[kTotalPoreVolume] == 2);
    }
}
