/*
 * Fills the two fixed-size start messages byte by byte from degas conditions and evacuation
 * settings. WriteStartEntry is called once per position on the same buffer, while BuildEvacuation
 * returns a whole message. Real values pass through Int16 for the integer fields, and ramp rates
 * through ClampRampRate, which collects the notices for the caller.
 */
#include "degas/DegasMessages.h"

#include <algorithm>
#include <cmath>

#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "link/WireBytes.h"
#include "sample/CDegasCond.h"

namespace degasmsg {

namespace {

// Base-unit values cut toward zero into the 16-bit fields; values beyond
// the field's range are held at its ends instead of wrapping.
std::int16_t Int16(double value)
{
    const double cut = std::trunc(value);
    // The negated test also catches NaN, which would fail a plain comparison and reach the cast.
    // 12.9 gives 12, -0.5 gives 0 and 40000 gives 32767.
    if (!(cut > -32768.0))
        return -32768;
    if (cut > 32767.0)
        return 32767;
    return static_cast<std::int16_t>(cut);
}

} // namespace

CStr FormatRamp(double value)
{
    // As the ramp rate shows everywhere else: the user's unit, its precision.
    const DJQRampRate rate(value);
    return rate.GetDisplayText() + u" "_s + rate.GetUnitsText();
}

double ClampRampRate(double value, std::vector<CStr>* warnings)
{
    const double clamped = value < kRampMin ? kRampMin : (value > kRampMax ? kRampMax : value);
    if (warnings && FormatRamp(value) != FormatRamp(clamped)) {
        CFormat text = FormatFromResource(degastext::kRampClamped);
        text % FormatRamp(value) % FormatRamp(clamped);
        warnings->push_back(text.Str());
    }
    return clamped;
}

void WriteStartEntry(std::array<std::uint8_t, kStartSize>& message, int index, int position,
                     const CDegasCond& c, bool clampMain, std::vector<CStr>& warnings)
{
    if (index < 0 || index >= kPositions)
        return;
    // The count follows the latest index, so entries must be written in ascending order; a lower
    // index written later would reduce it.
    message[0] = static_cast<std::uint8_t>(index + 1);
    message[8 + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(position);
    // Entry 2 starts at byte 184, and the twelfth entry ends exactly at byte 984.
    std::uint8_t* e = message.data() + 24 + kEntrySize * static_cast<std::size_t>(index);
    const double main = clampMain ? ClampRampRate(c.EvacRamp, &warnings) : c.EvacRamp;
    wire::Put<float>(e, kMainRamp, static_cast<float>(main));
    wire::Put<float>(e, kEvacRate, static_cast<float>(c.EvacRate));
    wire::Put<std::int16_t>(e, kTargetTemp, Int16(c.EvacTarget));
    wire::Put<std::int16_t>(e, kUnresEvac, Int16(c.UnrestrictedEvac));
    // Cut toward zero like every integer field: a level of 0.0125 goes as 12.
    wire::Put<std::int16_t>(e, kVacuumMilli, Int16(c.VacuumLevel * 1000.0));
    wire::Put<std::int16_t>(e, kEvacTime, Int16(c.EvacTime));
    const std::uint16_t steps = std::min<std::uint16_t>(c.GetTable().GetCount(), kMaxStepsSent);
    wire::Put<std::uint16_t>(e, kStepCount, steps);
    wire::Put<std::int16_t>(e, kHoldPressure, Int16(c.HoldPressure));
    e[kBackfill] = c.Backfill != 0 ? 1 : 0;
    e[kHoldOption] = c.BackfillType == 1 ? 1 : 0;
    for (std::uint16_t i = 0; i < steps; ++i) {
        // The last step sent, i = 4, puts its ramp at offset 40, its soak at 56 and its time at
        // 72, so the three tables stay apart within the 80 bytes.
        wire::Put<float>(e, kStepRamps + 4u * i, static_cast<float>(ClampRampRate(c.GetRampRate(i), &warnings)));
        wire::Put<std::int16_t>(e, kStepSoaks + 2u * i, Int16(c.GetSoakTemp(i)));
        wire::Put<std::uint16_t>(e, kStepTimes + 2u * i, c.GetSoakTime(i));
    }
}

std::array<std::uint8_t, kEvacuationSize> BuildEvacuation(const SEvacuation& s, const std::vector<int>& positions)
{
    std::array<std::uint8_t, kEvacuationSize> m{};
    std::size_t n = 0;
    for (const int p : positions) {
        if (p < 0 || p >= kPositions || n >= static_cast<std::size_t>(kPositions))
            continue;
        // Accepted positions are packed without gaps: 2, 15, 7 gives bytes 2 and 7 with a count of
        // 2. Twelve fill bytes 8 to 19, just before the rate at 20.
        m[8 + n++] = static_cast<std::uint8_t>(p);
    }
    m[7] = static_cast<std::uint8_t>(n);
    wire::Put<float>(m.data(), 20, static_cast<float>(s.rate));
    wire::Put<std::int16_t>(m.data(), 24, Int16(s.unrestrictedLimit));
    // The set point is already scaled by 1000, so it is not multiplied here as VacuumLevel is in
    // WriteStartEntry.
    wire::Put<std::int16_t>(m.data(), 26, Int16(s.setPoint));
    return m;
}

} // namespace degasmsg
