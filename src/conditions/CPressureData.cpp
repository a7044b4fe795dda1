/*
 * Keeps one table row and converts it to and from its stored bytes. Writing produces a single
 * form, while reading tells three apart: the marked form, an early tagged form without the marker,
 * and an untagged one, going back to the start of the row between attempts. The report selections
 * live twice, as stored ids and as a word of bits; the word is not written, so FlagsToReportIds
 * must run before a save and FlagsFromReportIds after a load.
 */
#include "conditions/CPressureData.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint8_t kTag = 0xE0;
constexpr std::uint16_t kVersion = 5;
constexpr std::uint8_t kMarker[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x7F};

// The plausibility test of the first tagged form: a value of an untagged
// body read as tagged is almost never this tidy.
bool Plausible(double v)
{
    // A NaN fails too, because its comparison with 1e10 is false. Zero and 760 pass; 1e-25 and
    // 1e12 do not.
    const double a = std::fabs(v);
    return a < 1e10 && (v == 0.0 || a > 1e-20);
}

void Rewind(std::istream& is, std::streampos pos)
{
    // The error state goes first, because seekg does nothing on a stream that has failed, and an
    // attempt on a short row can run past the end.
    is.clear();
    is.seekg(pos);
}

} // namespace

CPressureData::CPressureData() { SetDefaults(); }

CPressureData::CPressureData(double measured, double relative, double adsorbed, double dosed, std::uint16_t minutes)
{
    SetDefaults();
    m_values[0] = measured;
    // Value 3 starts equal to value 0, so the corrected pressure has a figure before one is
    // derived.
    m_values[3] = measured;
    m_values[1] = relative;
    m_values[4] = adsorbed;
    m_values[2] = dosed;
    m_minutes = minutes;
}

CPressureData::CPressureData(const CPressureData& other) : CBaseDataContainer(other)
{
    const std::uint16_t assignment = 0x0100;
    *this = other;
    m_assignment = assignment;
}

CPressureData& CPressureData::operator=(const CPressureData& other)
{
    if (this == &other)
        return *this;
    m_minutes = other.m_minutes;
    m_values = other.m_values;
    m_marked = other.m_marked;
    m_idCount = other.m_idCount;
    m_ids = other.m_ids;
    m_selection = other.m_selection;
    rangeStart = other.rangeStart;
    increment = other.increment;
    doseIncrement = other.doseIncrement;
    interval = other.interval;
    return *this;
}

// The assignment word is left alone, so a row that is reloaded keeps the index and flag its table
// gave it.
void CPressureData::SetDefaults()
{
    LinkConditionsReflection();
    m_minutes = 0;
    m_values.fill(0.0);
    m_marked = 0;
    m_idCount = 0;
    m_ids.fill(0);
    m_selection = 0;
    rangeStart = 0.0;
    increment = 0.0;
    doseIncrement = 0.0;
    interval = UIEquilibrationInterval().GetFormatter().GetDefault();
}

std::uint32_t CPressureData::GetSize() const
{
    // Tag 1, marker 8, version 2, three values 24, minutes 2, id count 2, mark 1, three doubles 24
    // and interval 2 make 66; three ids bring it to 72.
    return 66u + 2u * m_idCount;
}

void CPressureData::SetFlag(std::uint16_t n, bool on)
{
    if (n > 30)
        return;
    if (on)
        m_selection |= 1u << n;
    else
        m_selection &= ~(1u << n);
}

bool CPressureData::IsAssigned() const
{
    const std::uint8_t index = GetAssignmentIndex();
    // The range test comes first because shifting a 32-bit word by 32 or more is undefined, and
    // the index can reach 255.
    return index < kMaxReportIds && (m_selection >> index) & 1u;
}

void CPressureData::FlagsFromReportIds(const std::vector<std::uint16_t>& reportList)
{
    m_selection = 0;
    for (std::uint16_t i = 0; i < m_idCount; ++i) {
        // With the list 100, 103, 105 an id of 105 sets bit 2, giving the word 4. An id missing
        // from the list sets no bit but stays stored.
        for (std::size_t pos = 0; pos < reportList.size() && pos < kMaxReportIds; ++pos) {
            if (reportList[pos] == m_ids[i]) {
                m_selection |= 1u << pos;
                break;
            }
        }
    }
}

void CPressureData::FlagsToReportIds(const std::vector<std::uint16_t>& reportList)
{
    // A report at position 31 or later counts as off here, so its id is removed.
    for (std::size_t pos = 0; pos < reportList.size(); ++pos)
        UpdateReportId(reportList[pos], pos < kMaxReportIds && (m_selection >> pos) & 1u);
}

void CPressureData::UpdateReportId(std::uint16_t reportId, bool on)
{
    int found = -1;
    for (int i = 0; i < m_idCount; ++i) {
        if (m_ids[static_cast<std::size_t>(i)] == reportId) {
            found = i;
            break;
        }
    }
    if (on) {
        if (found < 0 && m_idCount < kMaxReportIds)
            m_ids[m_idCount++] = reportId;
        return;
    }
    if (found < 0)
        return;
    // The later ids move down one place to leave no gap: 100, 103, 105 less 103 becomes 100, 105.
    for (int i = found; i + 1 < m_idCount; ++i)
        m_ids[static_cast<std::size_t>(i)] = m_ids[static_cast<std::size_t>(i) + 1];
    --m_idCount;
    m_ids[m_idCount] = 0;
}

bool CPressureData::ReadIds(std::istream& is, std::uint16_t count)
{
    // The row holds 31 ids; a larger count is not a row of ours.
    if (!is || count > kMaxReportIds) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_idCount = count;
    for (std::uint16_t i = 0; i < count; ++i)
        m_ids[i] = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CPressureData::ReadUntagged(std::istream& is)
{
    m_values[0] = bin::Read<double>(is);
    m_values[1] = bin::Read<double>(is);
    m_values[2] = bin::Read<double>(is);
    m_minutes = bin::Read<std::uint16_t>(is);
    const std::uint8_t count = bin::Read<std::uint8_t>(is);
    bin::Read<std::uint8_t>(is);
    return ReadIds(is, count);
}

bool CPressureData::ReadBody(std::istream& is)
{
    SetDefaults();
    if (!IsTaggedRecordNext(is))
        return ReadUntagged(is);

    const std::streampos start = is.tellg();
    bin::Read<std::uint8_t>(is);
    std::uint8_t marker[8] = {};
    bin::ReadBytes(is, marker, sizeof marker);
    double markerValue = 0.0;
    std::memcpy(&markerValue, marker, sizeof markerValue);
    std::uint16_t version = bin::Read<std::uint16_t>(is);
    // Once this test passes, a short row is an error and no other form is tried. A version above 5
    // is read as version 5.
    if (is && std::isnan(markerValue) && version >= 2) {
        if (version > kVersion)
            version = kVersion;
        m_values[0] = bin::Read<double>(is);
        m_values[1] = bin::Read<double>(is);
        m_values[2] = bin::Read<double>(is);
        m_minutes = bin::Read<std::uint16_t>(is);
        // Versions 2 and 3 have one more byte here, which is dropped.
        if (version < 4)
            bin::Read<std::uint8_t>(is);
        if (!ReadIds(is, bin::Read<std::uint16_t>(is)))
            return false;
        m_marked = bin::Read<std::uint8_t>(is);
        // A row older than version 5 keeps a range start of 0, which CPressureTable::ReadBaseBody
        // fills from the row before.
        if (version >= 5)
            rangeStart = bin::Read<double>(is);
        if (version >= 3) {
            increment = bin::Read<double>(is);
            doseIncrement = bin::Read<double>(is);
            interval = bin::Read<std::uint16_t>(is);
        }
        return static_cast<bool>(is);
    }

    Rewind(is, start);
    // The early form has the version straight after the tag, so the same bytes are read again in
    // that layout.
    const std::uint8_t tag = bin::Read<std::uint8_t>(is);
    version = bin::Read<std::uint16_t>(is);
    if (is && tag == kTag && version == 1) {
        const double v0 = bin::Read<double>(is);
        const double v1 = bin::Read<double>(is);
        const double v2 = bin::Read<double>(is);
        if (is && Plausible(v0) && Plausible(v1) && Plausible(v2)) {
            m_values[0] = v0;
            m_values[1] = v1;
            m_values[2] = v2;
            m_minutes = bin::Read<std::uint16_t>(is);
            bin::Read<std::uint8_t>(is);
            if (!ReadIds(is, bin::Read<std::uint16_t>(is)))
                return false;
            m_marked = bin::Read<std::uint8_t>(is);
            return static_cast<bool>(is);
        }
    }
    Rewind(is, start);
    return ReadUntagged(is);
}

bool CPressureData::ReadBodyWithMark(std::istream& is)
{
    if (!ReadBody(is))
        return false;
    // This byte replaces any mark that the row body itself carried.
    m_marked = bin::Read<std::uint8_t>(is);
    return static_cast<bool>(is);
}

bool CPressureData::WriteBody(std::ostream& os) const
{
    bin::Write(os, kTag);
    bin::WriteBytes(os, kMarker, sizeof kMarker);
    bin::Write(os, kVersion);
    bin::Write(os, m_values[0]);
    bin::Write(os, m_values[1]);
    bin::Write(os, m_values[2]);
    bin::Write(os, m_minutes);
    bin::Write(os, m_idCount);
    for (std::uint16_t i = 0; i < m_idCount; ++i)
        bin::Write(os, m_ids[i]);
    bin::Write(os, m_marked);
    bin::Write(os, rangeStart);
    bin::Write(os, increment.GetValue());
    bin::Write(os, doseIncrement.GetValue());
    bin::Write(os, interval.GetValue());
    return static_cast<bool>(os);
}
