#pragma once
// The head of an older instrument program's sample file ("SI", "SM" and
// "SK" files): its first 3072 bytes. Kind (byte 0): 1, 3 or 4 are the kinds
// of data; 127 marks a file that could not be read.
//
// Fields this program takes from the head (the rest is handed to the parts
// as bytes): the sample texts (narrow, at 1, 42 and 83) and mass (float at
// 193) that the sample information reads, the list flag (byte 197), value
// count (16-bit at 198) and up to 64 single-precision values from byte 200,
// the adsorptive index or code (16-bit at 456), the sample text of the
// reports (40 narrow characters at 458) and the report block (the last 512
// bytes, from 2560, after the collected-data block: the reports chosen, their
// description and tube settings, and each report's own options; the report
// options read it by the file's family).

#include "foundation/CStr.h"

#include <cstdint>
#include <string>
#include <string_view>

struct SOldSampleRecord {
    static constexpr std::size_t kSize = 3072;
    static constexpr std::uint8_t kUnreadable = 127;
    static constexpr std::size_t kMaxValues = 64;

    std::string bytes; // kSize bytes

    std::uint8_t Kind() const { return bytes.empty() ? kUnreadable : static_cast<std::uint8_t>(bytes[0]); }
    // The mean of the value list (0 when the list flag is off or it is empty).
    double ValueMean() const;
    std::uint16_t AdsorptiveCode() const;
    CStr SampleText() const;
    static constexpr std::size_t kReportBlockAt = 2560;
    // The report block; empty for a head that is not whole.
    std::string_view ReportBlock() const
    {
        return bytes.size() == kSize ? std::string_view(bytes).substr(kReportBlockAt) : std::string_view();
    }
    // "N2" for code 0, "Kr" for 1, "OTH" for any other code.
    static CStr AdsorptiveNameForCode(std::uint16_t code);
};

// The record from the first 3072 bytes; kind 127 when the file is shorter or
// cannot be read.
SOldSampleRecord ParseOldSampleRecord(std::string_view bytes);
SOldSampleRecord ReadOldSampleRecord(const std::string& path);
