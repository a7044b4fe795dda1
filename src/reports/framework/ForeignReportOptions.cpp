/*
 * Reads report settings out of byte blocks at fixed offsets. Each import function first replaces
 * the selection of reports according to switches in the block, with some reports selected
 * regardless, and then hands the whole block to the report types that can read their own part of
 * it. Three of the four do this through short-lived converters, the last through a direct call on
 * the type. Errors are gathered in the caller's vector by the converters; nothing here adds to it.
 */
#include "reports/framework/ForeignReportOptions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

bool On(std::span<const std::uint8_t> block, std::size_t offset)
{
    // The length test comes first, so the byte is read only when it exists.
    return offset < block.size() && block[offset] != 0;
}

// The zero-ended narrow text at the start of the block, never past the field.
CStr Description(std::span<const std::uint8_t> block)
{
    // If no zero is found the search ends at the limit, so a full field gives all 25 bytes and an
    // empty block gives empty text.
    const std::size_t limit = std::min(block.size(), kForeignDescriptionBytes);
    const auto* begin = reinterpret_cast<const char*>(block.data());
    const std::size_t length = std::find(begin, begin + limit, '\0') - begin;
    return CStr::FromAnsi(std::string_view(begin, length));
}

void Select(CReportOptionsSubset& options, std::initializer_list<std::pair<bool, std::uint16_t>> picks)
{
    // Clearing first makes the block's switches replace the earlier selection instead of adding to
    // it.
    options.ClearSelectedReports();
    for (const auto& [wanted, id] : picks)
        if (wanted)
            options.AddSelectedReport(id);
}

// Visits each type in the list, selected or not, so a report left out of the selection still
// receives its options. Types without the interface, or that return no converter, are passed over.
// Each converter is destroyed after its one call.
void Convert(CReportOptionsSubset& options, const std::function<void(COldReportConverter&)>& convert)
{
    CReportListBase& list = options.GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        auto* source = dynamic_cast<IOldOptionsSource*>(list.GetAt(i));
        if (!source)
            continue;
        if (std::unique_ptr<COldReportConverter> converter = source->CreateOldOptionsConverter())
            convert(*converter);
    }
}

} // namespace

void ImportMgdRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, std::span<const std::uint8_t> record)
{
    const bool bjh = On(record, 8349);
    // Read as a value because its bits matter, where On would only tell zero from non-zero. With
    // 8349 on, 3 selects both branches and 2 desorption alone; a short record gives 0 and selects
    // neither.
    const std::uint8_t branches = record.size() > 8372 ? record[8372] : 0;
    Select(options, {{true, ReportID::kIsotherm},
                     {On(record, 8296), ReportID::kBET},
                     {On(record, 8297), ReportID::kLangmuir},
                     {On(record, 8299), ReportID::kTPlot},
                     {bjh && (branches & 1) != 0, ReportID::kBJHAdsorption},
                     {bjh && (branches & 2) != 0, ReportID::kBJHDesorption},
                     {true, ReportID::kSummary}});
    Convert(options, [&](COldReportConverter& c) { c.ConvertMgdRecord(errors, record); });
}

void ImportGasDatmRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, const CStr& headerText,
                         std::span<const std::uint8_t> block, const CStr& adsorptive)
{
    options.SetDescription(Description(block));
    options.SetHeaderText(headerText);
    // On serves as the bounds check here; the byte's own value is passed on, not just 0 or 1.
    options.SetUseThermTransCorrection(On(block, 25) ? block[25] : 0);
    // The four bytes of the float end at offset 29, so 30 bytes are needed. They are copied
    // because offset 26 is not aligned for a float.
    if (block.size() >= 30) {
        float diameter = 0;
        std::memcpy(&diameter, block.data() + 26, sizeof diameter);
        options.SetTubeInsideDiameter(diameter);
    }
    // Gates both BET and Langmuir: byte 66 alone selects nothing, while 38 and 66 together select
    // BET.
    const bool fits = On(block, 38);
    Select(options, {{On(block, 36) || On(block, 37), ReportID::kIsotherm},
                     {fits && (On(block, 66) || On(block, 68)), ReportID::kBET},
                     {fits && (On(block, 88) || On(block, 90)), ReportID::kLangmuir},
                     {On(block, 39), ReportID::kTPlot},
                     {On(block, 40), ReportID::kHorvathKawazoe},
                     {On(block, 41), ReportID::kDubinin},
                     {On(block, 42), ReportID::kMP},
                     {On(block, 43), ReportID::kSummary}});
    Convert(options, [&](COldReportConverter& c) { c.ConvertGasDatmRecord(errors, block, adsorptive); });
}

void ImportGasDatRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, const CStr& headerText,
                        std::span<const std::uint8_t> block, const CStr& adsorptive)
{
    options.SetDescription(Description(block));
    options.SetHeaderText(headerText);
    // Byte 25 is an isotherm switch in this block, so the correction is set to 0 outright and no
    // earlier value stays behind.
    options.SetUseThermTransCorrection(0);
    // Plays the part that byte 38 has in the other gas block, with the switches it gates at
    // different offsets.
    const bool fits = On(block, 27);
    Select(options, {{On(block, 25) || On(block, 26), ReportID::kIsotherm},
                     {fits && (On(block, 52) || On(block, 53)), ReportID::kBET},
                     {fits && (On(block, 70) || On(block, 71)), ReportID::kLangmuir},
                     {On(block, 28), ReportID::kTPlot},
                     {On(block, 29), ReportID::kBJHAdsorption},
                     {On(block, 30), ReportID::kBJHDesorption},
                     {On(block, 33), ReportID::kSummary}});
    Convert(options, [&](COldReportConverter& c) { c.ConvertGasDatRecord(errors, block, adsorptive); });
}

void ImportHishRecord(CReportOptionsSubset& options, std::vector<CStr>& /*errors*/, std::span<const std::uint8_t> record)
{
    Select(options, {{true, ReportID::kIsotherm}, {On(record, 504), ReportID::kBET}, {true, ReportID::kLangmuir}});
    // The list is searched directly, so the user-defined type gets its range even though it is not
    // selected above. If it is not found, the cast gives null and the step is skipped.
    CReportListBase& list = options.GetReportList();
    // Without relative pressures the user-defined report works on absolute
    // pressures up to the most a report option's pressure may be
    // (150012.312261 mmHg, 200 bar).
    if (!On(record, 504))
        if (auto* user = dynamic_cast<CReportType*>(list.FindReport(ReportID::kUserDefined)))
            user->GetPressureRange().Set(0.0, ReportOptionPressureFormatter().GetMaximum(), 0);
    // Runs after the pressure range is set, and again covers unselected types.
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* source = dynamic_cast<IHighPressureOptionsSource*>(list.GetAt(i)))
            source->ImportHighPressureOptions(record);
}
