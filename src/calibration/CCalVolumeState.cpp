#include "calibration/CCalVolumeState.h"

#include "foundation/BinaryIO.h"

void CCalVolumeState::SetDefaults()
{
    referenceTemperature = static_cast<double>(273.15f);
    repetitions = 3;
    runsAveraged = 3;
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
    if (t >= 263.0 && t <= 324.0)
        referenceTemperature = t;
    if (reps >= 1 && reps <= 9)
        repetitions = reps;
    if (averaged >= 1 && averaged <= 9)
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
    bin::Write(os, referenceTemperature);
    bin::Write(os, repetitions);
    bin::Write(os, runsAveraged);
    bin::Write(os, state);
    bin::Write(os, type);
    return os.good();
}
