/*
 * Implements the steps of a heating program and the bounded list that holds them, with their
 * reflection tables and versioned records. The table keeps a fixed array of five slots, of which
 * the first m_count are in use; inserting, removing and loading keep the used slots contiguous.
 * Reading a table reads its steps in turn, and each step converts its own older forms. The table
 * carries a ramp kind but does not apply it: callers pass a kind to the step's ramp accessors.
 */
#include "sample/CDegasTable.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

#include <cmath>

// The reflection tables of a step and of the table (all five step slots).
struct SDegasTableMeta {
    // Like the degas section's table, this struct is a friend of the class it describes, which is
    // what lets it name the private m_count and m_steps.
    static bool Register()
    {
        using E = CDegasTableEntry;
        // A step reads in the user's units, as the grid shows it.
        const auto shown = [](auto quantity) {
            using Q = decltype(quantity);
            return NMeta::MakeValueSerializerB([](double v) { return Q(v).GetTextWithLabel(0).Trim(); });
        };
        NMeta::RegisterType(
            typeid(E),
            NMeta::MakeStructDesc(
                {},
                {
                    NMeta::MakeMemberEntry(&E::SoakTemp, DescriberFromValue(8666), shown(DSoakTemp())),
                    NMeta::MakeMemberEntry(&E::StandardRamp, DescriberFromValue(8665), shown(DJWRampRate())),
                    NMeta::MakeMemberEntry(&E::FineRamp, DescriberFromValue(8665), shown(DJQRampRate())),
                    NMeta::MakeMemberEntry(&E::MantleRamp, DescriberFromValue(8665), shown(DHeatingMantleRampRate())),
                    NMeta::MakeMemberEntry(&E::PrepRamp, DescriberFromValue(8665), shown(DPrepRampRate())),
                    NMeta::MakeMemberEntry(
                        &E::SoakTime, DescriberFromValue(8673),
                        NMeta::MakeNumberSerializer<std::uint16_t>(
                            6, [](std::uint16_t v) { return UISoakTime(v).GetTextWithLabel(0).Trim(); })),
                }));
        return NMeta::RegisterType(
            typeid(CDegasTable),
            NMeta::MakeStructDesc(
                DescriberFromValue(8677),
                {
                    NMeta::MakeMemberEntry(&CDegasTable::m_count, DescriberFromValue(3464),
                                           NMeta::MakeNumberSerializer<std::uint16_t>()),
                    NMeta::MakeMemberEntry(&CDegasTable::m_steps, DescriberFromValue(3466),
                                           NMeta::MakeArraySerializer<E, degas::kMaxSteps>(NMeta::MakeGroupSerializer<E>())),
                }));
    }
};

namespace {
// Registration is a side effect of initializing this constant at program start.
[[maybe_unused]] const bool s_degasTableRegistered = SDegasTableMeta::Register();
} // namespace

// Only the six values are copied. The base class's assignment is not called, so whatever state the
// container base holds stays with the target, unlike in the defaulted copy constructor.
CDegasTableEntry& CDegasTableEntry::operator=(const CDegasTableEntry& other)
{
    if (this != &other) {
        SoakTemp = other.SoakTemp;
        StandardRamp = other.StandardRamp;
        FineRamp = other.FineRamp;
        MantleRamp = other.MantleRamp;
        PrepRamp = other.PrepRamp;
        SoakTime = other.SoakTime;
    }
    return *this;
}

void CDegasTableEntry::SetDefaults()
{
    SoakTemp = degas::kSoakTemp.fallback;
    StandardRamp = degas::kStandardRamp.fallback;
    FineRamp = degas::kFineRamp.fallback;
    MantleRamp = degas::kMantleRamp.fallback;
    PrepRamp = degas::kPrepRamp.fallback;
    SoakTime = static_cast<std::uint16_t>(degas::kSoakTime.fallback);
}

double CDegasTableEntry::GetRampRate(int kind) const
{
    // Kinds 1 and 2 share one rate, so setting it for one changes it for the other.
    switch (kind) {
    case 0:
        return StandardRamp;
    case 1:
    case 2:
        return FineRamp;
    case 3:
        return MantleRamp;
    case 4:
        return PrepRamp;
    default:
        return 0.0;
    }
}

void CDegasTableEntry::SetRampRate(int kind, double value)
{
    // Each rate is held to the limits of its own heater: 15 becomes 10 for kind 1 but stays 15 for
    // kind 3, and 3 becomes 5 for kind 0. A kind outside 0 to 4 changes nothing.
    switch (kind) {
    case 0:
        StandardRamp = degas::kStandardRamp.Clamp(value);
        break;
    case 1:
    case 2:
        FineRamp = degas::kFineRamp.Clamp(value);
        break;
    case 3:
        MantleRamp = degas::kMantleRamp.Clamp(value);
        break;
    case 4:
        PrepRamp = degas::kPrepRamp.Clamp(value);
        break;
    default:
        break;
    }
}

bool CDegasTableEntry::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v == 1) {
        // The three numbers are read into locals first, so a record that ends early leaves the
        // step as it was.
        const auto target = bin::Read<std::uint16_t>(is);
        const auto ramp = bin::Read<std::uint16_t>(is);
        const auto hold = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        SoakTemp = target;
        StandardRamp = ramp;
        SoakTime = hold;
        return true;
    }
    // The target is shown in whole degrees: a stored value whose shown
    // value lies outside the limits becomes the nearer limit.
    const double target = bin::Read<double>(is);
    // Rounding serves only the comparison, and a value that passes keeps its fraction: 450.4 shows
    // as 450 and stays 450.4, while 450.6 shows as 451 and becomes 450. At the lower end 19.5
    // stays and 19.4 becomes 20.
    const double shown = std::round(target);
    SoakTemp = shown < degas::kSoakTemp.minimum ? degas::kSoakTemp.minimum
               : shown > degas::kSoakTemp.maximum ? degas::kSoakTemp.maximum
                                                   : target;
    if (v >= 3) {
        StandardRamp = bin::Read<double>(is);
        FineRamp = bin::Read<double>(is);
    } else {
        StandardRamp = std::trunc(static_cast<double>(bin::Read<std::uint16_t>(is)));
    }
    // StandardRamp must have been read by now, since it replaces rates that the record lacks. The
    // clamp fits it to the mantle's range, so a stored 25 gives 20.
    if (v >= 4)
        MantleRamp = bin::Read<double>(is);
    else
        MantleRamp = degas::kMantleRamp.Clamp(StandardRamp);
    if (v >= 5)
        PrepRamp = bin::Read<double>(is);
    else
        PrepRamp = StandardRamp;
    SoakTime = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CDegasTableEntry::WriteBody(std::ostream& os) const
{
    // The order must match the newest form in ReadBody. Five doubles and a 16-bit number make 42
    // bytes, and with the version byte 43, a figure repeated in the GetSize of both step and
    // table; a new field has to change both.
    bin::Write<double>(os, SoakTemp);
    bin::Write<double>(os, StandardRamp);
    bin::Write<double>(os, FineRamp);
    bin::Write<double>(os, MantleRamp);
    bin::Write<double>(os, PrepRamp);
    bin::Write<std::uint16_t>(os, SoakTime);
    return static_cast<bool>(os);
}

CDegasTable& CDegasTable::operator=(const CDegasTable& other)
{
    if (this != &other) {
        m_count = other.m_count;
        // All five slots are copied, including those beyond the count.
        m_steps = other.m_steps;
        m_rampKind = other.m_rampKind;
    }
    return *this;
}

void CDegasTable::SetDefaults()
{
    // Clearing the count first makes position 0 the end of the list, so Insert shifts nothing and
    // cannot find the table full. The ramp kind is kept.
    m_count = 0;
    CDegasTableEntry step;
    Insert(step, 0);
}

bool CDegasTable::Insert(const CDegasTableEntry& step, std::uint16_t position)
{
    if (m_count >= degas::kMaxSteps || position > m_count)
        return false;
    // Moving from the end downwards keeps a step from being overwritten before it is copied. With
    // three steps and position 1, slot 2 goes to 3 and slot 1 to 2, then the new step takes slot 1
    // and the count becomes 4.
    for (std::uint16_t i = m_count; i > position; --i)
        m_steps[i] = m_steps[i - 1];
    m_steps[position] = step;
    ++m_count;
    return true;
}

bool CDegasTable::Remove(std::uint16_t position)
{
    if (position >= m_count)
        return false;
    // Later steps close the gap: removing position 1 of four moves slot 2 to 1 and slot 3 to 2.
    // The old last slot keeps its contents but falls outside the count. Removing the last
    // remaining step is allowed and leaves an empty table.
    for (std::uint16_t i = position; i + 1 < m_count; ++i)
        m_steps[i] = m_steps[i + 1];
    --m_count;
    return true;
}

bool CDegasTable::ReadBody(std::istream& is)
{
    const auto count = bin::Read<std::uint16_t>(is);
    // The count is checked before any slot is touched, as a larger one would run past the array.
    if (!is || count > degas::kMaxSteps)
        return false;
    m_count = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!m_steps[i].Read(is))
            return false;
        // The count grows only after a step has been read completely, so a failure midway leaves
        // just the finished steps in use.
        m_count = static_cast<std::uint16_t>(i + 1);
    }
    // The spare word follows the steps and must be consumed, or whatever is read next from the
    // stream would start two bytes early.
    if (GetVersionByte() == 2)
        (void)bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CDegasTable::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, m_count);
    // The loop stops once the stream fails, and the stream's state rather than each step's own
    // answer decides the result.
    for (std::uint16_t i = 0; i < m_count && os; ++i)
        m_steps[i].Write(os);
    return static_cast<bool>(os);
}
