#pragma once
// CTimeStamp: a date and time as the nine fields of a broken-down local time
// (the C library's struct tm, each field narrowed to 16 bits), with cached
// texts. A stamp whose nine fields are all zero is the null stamp (no date).
//
// Stored as an 18-byte record: seconds, minutes, hours, day of month, month
// (0 = January), years since 1900, weekday (0 = Sunday), day of year and the
// daylight-saving flag, each a little-endian signed 16-bit integer.

#include "foundation/CStr.h"

#include <cstdint>
#include <ctime>
#include <istream>
#include <ostream>

class CTimeStamp {
public:
    // The current time of the process clock (os::GetClock), as local time.
    CTimeStamp();
    // A time in seconds since 1970-01-01 00:00 UTC, as local time.
    explicit CTimeStamp(std::int64_t time64);

    // Local time of t; the null stamp when t cannot be converted.
    void SetFromTime64(std::int64_t t);
    // Copies the nine fields unchanged (narrowed to 16 bits).
    void SetFromTm(const std::tm& tm);
    // Sets the nine fields to zero; the cached texts stay.
    void Clear();

    // The fields converted back through the local-time conversion (mktime,
    // which normalises fields out of range and honours the daylight-saving
    // field); 0 when the result is not positive.
    std::int64_t GetTime64() const;
    std::tm ToTm() const;

    bool IsNull() const;
    // The year 1970 or earlier (the null stamp included).
    bool IsBefore1971() const { return m_year <= 70; }
    // All nine fields equal; the texts do not count.
    bool Equals(const CTimeStamp& other) const;
    bool Differs(const CTimeStamp& other) const { return !Equals(other); }

    // "%m/%d/%y %H:%M:%S" (the program log's form); for the null stamp the
    // last text produced, unchanged.
    const CStr& GetText();
    // Date and time in the C library's current locale ("%x" and "%X"): the
    // short date, a blank and the time.
    const CStr& GetLocaleText();
    const CStr& GetLocaleDate();
    const CStr& GetLocaleTime();

    std::istream& Read(std::istream& is);
    std::ostream& Write(std::ostream& os) const;
    static constexpr std::uint32_t kRecordSize = 18;

    std::int16_t Seconds() const { return m_sec; }
    std::int16_t Minutes() const { return m_min; }
    std::int16_t Hours() const { return m_hour; }
    std::int16_t Day() const { return m_mday; }
    std::int16_t Month() const { return m_mon; }
    std::int16_t Year() const { return m_year; }
    std::int16_t Weekday() const { return m_wday; }
    std::int16_t DayOfYear() const { return m_yday; }
    std::int16_t DaylightSaving() const { return m_isdst; }

private:
    std::int16_t m_sec = 0;
    std::int16_t m_min = 0;
    std::int16_t m_hour = 0;
    std::int16_t m_mday = 0;
    std::int16_t m_mon = 0;
    std::int16_t m_year = 0;
    std::int16_t m_wday = 0;
    std::int16_t m_yday = 0;
    std::int16_t m_isdst = 0;

    CStr m_dateText;
    CStr m_timeText;
    CStr m_dateTimeText;
};

// The fixed formats of the program log: "%m/%d/%y" and "%H:%M:%S".
CStr CTimeFormatDate();
CStr CTimeFormatTime();
