/*
 * Keeps one sample's time, text, path and computed values, with the values in a map from variable
 * id to number. Reading passes each pair through SetValue, so stored data obeys the same rules as
 * computed data. The time goes in and out as seconds, with 0 standing for a cleared stamp.
 */
#include "spc/CSPCData.h"

#include "foundation/BinaryIO.h"
#include "spc/CBaseSPCVariable.h"

namespace {
constexpr std::uint32_t kValueSize = 10; // u16 id, f64 value
}

CSPCData::CSPCData() : CSPCData(CFileSpec()) {}

CSPCData::CSPCData(const CFileSpec& path) : m_stamp(std::int64_t{0}), m_path(path)
{
    m_stamp.Clear();
}

std::uint16_t CSPCData::GetIdOf(const CBaseSPCVariable& variable)
{
    return variable.GetId();
}

void CSPCData::SetDefaults()
{
    m_stamp.Clear();
    m_values.clear();
}

std::uint32_t CSPCData::GetSize() const
{
    // The leading 1 is the version byte, and the 2 is the u16 count of values.
    return 1 + CTimeStamp::kRecordSize + m_text.GetStreamSize() + m_path.GetSize() + 2 +
           kValueSize * static_cast<std::uint32_t>(m_values.size());
}

bool CSPCData::ReadBody(std::istream& is)
{
    m_values.clear();
    m_stamp.Read(is);
    m_text.Read(is);
    if (!is || !m_path.Read(is))
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    const auto count = bin::Read<std::uint16_t>(is);
    // The 2 bytes of the count are still part of the length taken before it; 3 values need 30
    // bytes after them.
    if (!is || (left >= 0 && std::int64_t{count} * kValueSize > left - 2)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto id = bin::Read<std::uint16_t>(is);
        const auto value = bin::Read<double>(is);
        if (!is)
            return false;
        SetValue(id, value);
    }
    return true;
}

bool CSPCData::WriteBody(std::ostream& os) const
{
    m_stamp.Write(os);
    m_text.Write(os);
    if (!m_path.Write(os))
        return false;
    bin::Write(os, static_cast<std::uint16_t>(m_values.size()));
    // The map iterates by ascending id, which gives the stored order.
    for (const auto& [id, value] : m_values) {
        bin::Write(os, id);
        bin::Write(os, value);
    }
    return static_cast<bool>(os);
}

void CSPCData::SetValue(std::uint16_t id, double value)
{
    // Id 0 is dropped without an error, also while reading; a repeated id replaces the earlier
    // value.
    if (id == 0)
        return;
    m_values[id] = value;
}

std::optional<double> CSPCData::FindValue(std::uint16_t id) const
{
    const auto it = m_values.find(id);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::int64_t CSPCData::GetTime() const
{
    return m_stamp.IsNull() ? 0 : m_stamp.GetTime64();
}

void CSPCData::SetTime(std::int64_t seconds)
{
    // Zero and negative times clear the stamp, so GetTime answers 0 for them.
    if (seconds <= 0)
        m_stamp.Clear();
    else
        m_stamp.SetFromTime64(seconds);
}
