/*
 * Converts a time in seconds to nine 16-bit local-time fields and back, formats them as text, and
 * reads or writes them as a record. Both constructors go through SetFromTime64, which either fills
 * the fields through SetFromTm or zeroes them. The text getters go back to seconds with GetTime64
 * and convert to local time again, so they print normalised values. They return references to
 * three shared cached texts, so a later getter call on the same stamp can change a text obtained
 * earlier.
 */
#include "foundation/CTimeStamp.h"

#include "foundation/BinaryIO.h"
#include "foundation/UserLocale.h"
#include "platform/os/Clock.h"

#include <array>
#include <limits>

namespace {

// Formats a broken-down time with strftime; empty when the result does not
// fit 128 bytes or is empty.
CStr FormatTm(const std::tm& tm, const char* format)
{
    std::array<char, 128> buf{};
    // strftime returns 0 when the text and its terminator do not fit, and the buffer contents are
    // then unspecified, so the view is built from n and not by looking for a terminator.
    const std::size_t n = std::strftime(buf.data(), buf.size(), format, &tm);
    return CStr::FromUtf8(std::string_view(buf.data(), n));
}

bool LocalTm(std::int64_t t, std::tm& out)
{
    out = std::tm{};
    return os::ToLocalTime(t, out);
}

std::int16_t Narrow(int v)
{
    return static_cast<std::int16_t>(v);
}

} // namespace

CStr CTimeFormatDate()
{
    return u"%m/%d/%y"_s;
}

CStr CTimeFormatTime()
{
    return u"%H:%M:%S"_s;
}

CTimeStamp::CTimeStamp()
{
    SetFromTime64(os::GetClock().NowUnix());
}

CTimeStamp::CTimeStamp(std::int64_t time64)
{
    SetFromTime64(time64);
}

void CTimeStamp::SetFromTime64(std::int64_t t)
{
    std::tm tm{};
    if (LocalTm(t, tm))
        SetFromTm(tm);
    else
        Clear();
}

void CTimeStamp::SetFromTm(const std::tm& tm)
{
    m_sec = Narrow(tm.tm_sec);
    m_min = Narrow(tm.tm_min);
    m_hour = Narrow(tm.tm_hour);
    m_mday = Narrow(tm.tm_mday);
    m_mon = Narrow(tm.tm_mon);
    m_year = Narrow(tm.tm_year);
    m_wday = Narrow(tm.tm_wday);
    m_yday = Narrow(tm.tm_yday);
    m_isdst = Narrow(tm.tm_isdst);
}

void CTimeStamp::Clear()
{
    m_sec = m_min = m_hour = m_mday = m_mon = m_year = m_wday = m_yday = m_isdst = 0;
}

std::tm CTimeStamp::ToTm() const
{
    std::tm tm{};
    tm.tm_sec = m_sec;
    tm.tm_min = m_min;
    tm.tm_hour = m_hour;
    tm.tm_mday = m_mday;
    tm.tm_mon = m_mon;
    tm.tm_year = m_year;
    tm.tm_wday = m_wday;
    tm.tm_yday = m_yday;
    tm.tm_isdst = m_isdst;
    return tm;
}

std::int64_t CTimeStamp::GetTime64() const
{
    // mktime writes normalised fields into its argument, so it works on a copy and the stamp keeps
    // what was stored. Month 0 with day 32 counts as 1 February. The -1 that mktime gives on
    // failure also ends as 0.
    std::tm tm = ToTm();
    const std::time_t t = std::mktime(&tm);
    if (t <= 0)
        return 0;
    return static_cast<std::int64_t>(t);
}

bool CTimeStamp::IsNull() const
{
    return m_sec == 0 && m_min == 0 && m_hour == 0 && m_mday == 0 && m_mon == 0 && m_year == 0 && m_wday == 0 &&
           m_yday == 0 && m_isdst == 0;
}

bool CTimeStamp::Equals(const CTimeStamp& o) const
{
    return m_sec == o.m_sec && m_min == o.m_min && m_hour == o.m_hour && m_mday == o.m_mday && m_mon == o.m_mon &&
           m_year == o.m_year && m_wday == o.m_wday && m_yday == o.m_yday && m_isdst == o.m_isdst;
}

const CStr& CTimeStamp::GetText()
{
    if (IsNull())
        return m_dateTimeText;
    std::tm tm{};
    LocalTm(GetTime64(), tm);
    m_dateText = FormatTm(tm, "%m/%d/%y");
    m_timeText = FormatTm(tm, "%H:%M:%S");
    if (!m_dateText.IsEmpty() && !m_timeText.IsEmpty())
        m_dateTimeText = m_dateText + u" " + m_timeText;
    return m_dateTimeText;
}

namespace {

// The date or the time of day as the user's locale writes it.
CStr LocaleText(std::int64_t t, bool timeOfDay)
{
    std::tm tm{};
    if (!LocalTm(t, tm))
        return CStr();
    // A formatter set for the user takes precedence over the locale forms of strftime.
    if (const UserDateTimeText& text = GetUserDateTimeText())
        return CStr(text(tm, timeOfDay));
    return FormatTm(tm, timeOfDay ? "%X" : "%x");
}

} // namespace

const CStr& CTimeStamp::GetLocaleDate()
{
    m_dateText = LocaleText(GetTime64(), false);
    return m_dateText;
}

const CStr& CTimeStamp::GetLocaleTime()
{
    m_timeText = LocaleText(GetTime64(), true);
    return m_timeText;
}

const CStr& CTimeStamp::GetLocaleText()
{
    GetLocaleDate();
    GetLocaleTime();
    // Emptied first so that a failed date or time gives an empty text and not the one of an
    // earlier call.
    m_dateTimeText.Empty();
    if (!m_dateText.IsEmpty() && !m_timeText.IsEmpty())
        m_dateTimeText = m_dateText + u" " + m_timeText;
    return m_dateTimeText;
}

std::istream& CTimeStamp::Read(std::istream& is)
{
    // The values go into a local array first, so a stream that fails part way leaves the stamp as
    // it was.
    std::int16_t f[9];
    for (auto& v : f)
        v = bin::Read<std::int16_t>(is);
    if (!is)
        return is;
    m_sec = f[0];
    m_min = f[1];
    m_hour = f[2];
    m_mday = f[3];
    m_mon = f[4];
    m_year = f[5];
    m_wday = f[6];
    m_yday = f[7];
    m_isdst = f[8];
    return is;
}

std::ostream& CTimeStamp::Write(std::ostream& os) const
{
    for (const std::int16_t v : {m_sec, m_min, m_hour, m_mday, m_mon, m_year, m_wday, m_yday, m_isdst})
        bin::Write(os, v);
    return os;
}
