#pragma once
// The files of the high-pressure volumetric analyzer: a sample file
// (".HIsh") and its companion file of the same name (".HiHe") hold the same
// layout: a header, from version 5 on the gas-manifold table, labels, and
// per data set a header record and dose blocks of four point records.
// Little-endian, texts fixed-width narrow fields. Every count is checked
// against the bytes left before anything is kept.

#include "foundation/CStr.h"

#include <array>
#include <cstdint>
#include <istream>
#include <vector>

struct SHighPressurePoint {
    std::int16_t code1 = 0;
    std::int16_t code2 = 0;
    // Thirteen values, seventeen from version 7 on. Temperatures below
    // 273.15 were stored in °C and are kept in K.
    std::vector<double> values;
};

struct SHighPressureFile {
    int version = 0;               // the digit that opens the version text; 0 when none
    CStr title;                    // the first header text
    CStr subtitle;                 // the second header text
    CStr dateText;                 // the header's date ("month-day-year")
    CStr timeText;                 // the header's time ("hour:minute:second"), may be empty
    float headerValue = 0.0f;
    std::array<double, 4> manifoldVolumes{};
    std::uint16_t dataSetCount = 1;
    double temperature = 0.0;      // of the requested data set, K
    double secondTemperature = 0.0;
    CStr gasName;                  // of the requested data set
    CStr dataSetText;
    std::vector<SHighPressurePoint> points; // kept points of the requested data set
};

// Reads a file up to the requested data set (0-based). False when the
// stream ends early, the version is 4 or below (those files end after the
// header; version is then set), or a count does not fit the bytes left.
bool ReadHighPressureFile(std::istream& is, int dataSetIndex, SHighPressureFile& out);

// A start time from the date ("%d-%d-%d", month, day, four-digit year) and
// time ("%d:%d:%d") texts as local time; 0 for an empty date or a time
// before 1970.
std::int64_t HighPressureStartTime(const CStr& date, const CStr& time);
