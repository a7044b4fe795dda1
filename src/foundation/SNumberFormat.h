#pragma once
// SNumberFormat: how a number is written.

#include <cstdint>
#include <ostream>

struct SNumberFormat {
    enum : std::int32_t {
        kFixed = 0,
        kScientific = 1,
        kSignificant = 2,   // digits is the significant-digit budget
        kByMagnitude = 3,   // fixed between the bounds, scientific outside
    };

    std::int32_t width = 0;          // minimum width (blank-filled); 0 means no minimum
    std::int32_t digits = 0;         // decimals (fixed), mantissa digits (scientific), budget (significant)
    std::int32_t notation = kFixed;
    double upperBound = 0.0;         // by magnitude: |v| strictly below it (and above lower) is fixed
    double lowerBound = 0.0;
    std::int32_t scientificDigits = 0;  // by magnitude: digits of the scientific form

    bool operator==(const SNumberFormat&) const = default;
};

// Sets the stream's notation flags, width and precision from the format:
// fixed, scientific, or (significant digits) neither. A negative digit count
// writes no decimals.
std::wostream& ApplyNumberFormat(std::wostream& os, const SNumberFormat& format);
