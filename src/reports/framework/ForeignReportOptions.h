#pragma once
// Report options from sample files of older programs and other analyzer
// families. The sample import hands over the block of the foreign file that
// holds its report settings; these functions turn it into a selection of
// report types, the description and header text and the tube settings, then
// let each report type that can read its own options from such a block do
// so through its old-options converter.
//
// Blocks are byte spans; a byte past the end of a short block reads as off,
// a field that does not fit is left alone.
//   ".MGD" record (19604 bytes): isotherm always; BET at 8296; Langmuir at
//     8297; t-plot at 8299; with 8349 on, BJH adsorption for bit 0 and
//     desorption for bit 1 of byte 8372; summary always.
//   "SM" block: description at 0 (zero-ended, at most the 25 bytes before the
//     switch), switch at 25, tube diameter f32 at 26 (only 1 to 12 taken);
//     selection from bytes 36 to 43 and 66 to 90.
//   "SI"/"SK" block: description as above, switch off, diameter unchanged;
//     selection from bytes 25 to 33 and 52 to 71.
//   ".HIsh" record (520 bytes): isotherm, BET when byte 504 is on, Langmuir;
//     the report types that read such a record (IHighPressureOptionsSource)
//     take their settings from it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/CStr.h"

class CReportOptionsSubset;
class CReportTypeBase;

// Reads one report type's options from a record of an older program; made
// on one report type for one record.
class COldReportConverter {
public:
    virtual ~COldReportConverter() = default;
    virtual void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record) = 0;
    virtual void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                                      const CStr& adsorptive) = 0;
    virtual void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                                     const CStr& adsorptive) = 0;
};

// The converter of one report type: holds the type it writes into.
template <typename Type>
class TOldReportConverter : public COldReportConverter {
public:
    explicit TOldReportConverter(Type& type) : m_type(type) {}

protected:
    Type& m_type;
};

// The converter of a report type whose options only the older gas-data
// block holds, read by Convert: the ".MGD" record and the older options
// record give it nothing.
template <typename Type, void (*Convert)(Type& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                                         const CStr& adsorptive)>
class TOldGasDatmConverter : public TOldReportConverter<Type> {
public:
    using TOldReportConverter<Type>::TOldReportConverter;
    void ConvertMgdRecord(std::vector<CStr>&, std::span<const std::uint8_t>) override {}
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive) override
    {
        Convert(this->m_type, errors, block, adsorptive);
    }
    void ConvertGasDatRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}
};

// What a report type implements when it can convert older options.
class IOldOptionsSource {
public:
    virtual ~IOldOptionsSource() = default;
    virtual std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() = 0;
};

// What a report type implements when it takes its settings from the
// high-pressure analyzer's 520-byte sample record (".HIsh").
class IHighPressureOptionsSource {
public:
    virtual ~IHighPressureOptionsSource() = default;
    virtual void ImportHighPressureOptions(std::span<const std::uint8_t> record) = 0;
};

// The size of the description field of the "SM", "SI" and "SK" blocks.
inline constexpr std::size_t kForeignDescriptionBytes = 25;

void ImportMgdRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, std::span<const std::uint8_t> record);
void ImportGasDatmRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, const CStr& headerText,
                         std::span<const std::uint8_t> block, const CStr& adsorptive);
void ImportGasDatRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, const CStr& headerText,
                        std::span<const std::uint8_t> block, const CStr& adsorptive);
void ImportHishRecord(CReportOptionsSubset& options, std::vector<CStr>& errors, std::span<const std::uint8_t> record);
