#include "calibration/CCalVolumeState.h"

#include "foundation/BinaryIO.h"

#include <algorithm>

void CCalVolumeState::SetDefaults()
{
    const TFormatter<unsigned short>& count = UCalRepeatCount::GetStaticFormatter();
    referenceTemperature = DRefTemp::GetStaticFormatter().GetDefault();
    repetitions = count.GetDefault();
    runsAveraged = count.GetDefault();
    state = kIdle;
    type = 0;
}

bool CCalVolumeState::ReadBody(std::istream& is)
{
    SetDefaults();
    double t = 0;
    std::uint16_t reps = 0, averaged = 0;
    if (!bin::ReadInto(is, t) || !bin::ReadInto(is, reps) || !bin::ReadInto(is, averaged))
        return false;
    // Out-of-range values from a damaged file fall back to the defaults
    // rather than driving a run of 0 or 60000 repetitions.
    const TFormatter<double>& temperature = DRefTemp::GetStaticFormatter();
    // Within a hundredth of a limit is a limit: the limits are the
    // single-precision values, a record may hold the decimal ones.
    if (t >= temperature.GetMinimum() - 0.01 && t <= temperature.GetMaximum() + 0.01)
        referenceTemperature = std::clamp(t, temperature.GetMinimum(), temperature.GetMaximum());
    const TFormatter<unsigned short>& count = UCalRepeatCount::GetStaticFormatter();
    if (reps >= count.GetMinimum() && reps <= count.GetMaximum())
        repetitions = reps;
    if (averaged >= count.GetMinimum() && averaged <= count.GetMaximum())
        runsAveraged = averaged;
    std::uint16_t s = 0, k = 0;
    if (bin::ReadInto(is, s) && bin::ReadInto(is, k)) {
        state = s <= kResults ? s : static_cast<std::uint16_t>(kIdle);
        type = k <= 3 ? k : 0;
    }
    is.clear(is.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    return true;
}

bool CCalVolumeState::WriteBody(std::ostream& os) const
{
    bin::Write(os, referenceTemperature.GetValue());
    bin::Write(os, repetitions);
    bin::Write(os, runsAveraged);
    bin::Write(os, state);
    bin::Write(os, type);
    return os.good();
}
