/*
 * Keeps a lower and an upper pressure with a switch for relative or absolute, moves them to and
 * from a stream, and tests values against them. Reading passes through Set only after the whole
 * body has arrived, so a failed read leaves the former range in place. The bounds stay in the
 * order given, and Contains sorts them for its test. The members are also registered with NMeta at
 * start-up.
 */
#include "reports/framework/CPressureRange.h"

#include <algorithm>

#include "calc/PressureBounds.h"
#include "foundation/BinaryIO.h"

void CPressureRange::SetDefaults()
{
    m_lower = 0.0;
    m_upper = 1.0;
    m_relative = 1;
}

void CPressureRange::Set(double lower, double upper, short relative)
{
    m_lower = lower;
    m_upper = upper;
    m_relative = relative;
}

short CPressureRange::Assign(const CPressureRange& other)
{
    CDataContainer::Assign(other);
    m_lower = other.m_lower;
    m_upper = other.m_upper;
    m_relative = other.m_relative;
    return m_relative;
}

bool CPressureRange::Contains(double value) const
{
    // A range set as 0.3 to 0.05 is tested as 0.05 to 0.3.
    return pressurebounds::IsWithin(value, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

bool CPressureRange::ReadBody(std::istream& is)
{
    const double lower = bin::Read<double>(is);
    const double upper = bin::Read<double>(is);
    short relative = 1;
    // The version byte must be known before the body is read. The two words of the older layout
    // are read and dropped so that the stream ends up behind the record.
    if (GetVersionByte() < 2) {
        (void)bin::Read<std::uint16_t>(is);
        (void)bin::Read<std::uint16_t>(is);
        // An old record with upper 0.3 becomes relative, one with upper 760 absolute.
        relative = upper <= 1.5 ? 1 : 0;
    } else {
        relative = bin::Read<std::int16_t>(is);
    }
    if (!is)
        return false;
    Set(lower, upper, relative);
    return true;
}

bool CPressureRange::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_lower);
    bin::Write(os, m_upper);
    bin::Write(os, static_cast<std::int16_t>(m_relative));
    return static_cast<bool>(os);
}

#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

const CPressureRange* Range(const void* o) { return static_cast<const CPressureRange*>(o); }

// Lower and upper bound (texts 3541 and 3542, each with 3514) and the mode (3543).
[[maybe_unused]] const bool s_pressureRangeRegistered = NMeta::RegisterType(
    typeid(CPressureRange),
    NMeta::MakeStructDesc(
        {}, {
                NMeta::MakeMemberEntry(
                    [](const void* o) -> const void* { return &Range(o)->LowerRef(); },
                    ComposeDescribers(DescriberFromValue(3541), DescriberFromValue(3514)), NMeta::MakeValueSerializerB()),
                NMeta::MakeMemberEntry(
                    [](const void* o) -> const void* { return &Range(o)->UpperRef(); },
                    ComposeDescribers(DescriberFromValue(3542), DescriberFromValue(3514)), NMeta::MakeValueSerializerB()),
                NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Range(o)->FlagRef(); },
                                       DescriberFromValue(3543), NMeta::MakeFlagSerializer<short>()),
            }));

} // namespace
