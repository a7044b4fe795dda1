/*
 * Builds the byte blocks of the calibration commands and checks readings against their limits.
 * Each builder starts from a zeroed vector of fixed size and writes its fields at fixed offsets,
 * so whatever it does not write goes out as 0. VolumeScript joins several such records into one
 * script, each behind its own opcode and length.
 */
#include "calibration/CalibrationPayloads.h"

#include <cmath>
#include <cstring>

namespace calpayload {

namespace {

// Copies the value's bytes as they lie in memory, which gives little-endian output on a
// little-endian host. The vector must already reach at + sizeof v, because nothing here enlarges
// it.
template <class T>
void PutLe(std::vector<std::uint8_t>& out, std::size_t at, T v)
{
    std::memcpy(out.data() + at, &v, sizeof v);
}

void PutFlags(std::vector<std::uint8_t>& out, const SScale1000Choice& choice)
{
    // Holding the count within 0 to 6 keeps the index inside the six-entry arrays. With 3 ports
    // only bytes 0 to 2 and 8 to 10 can become 1.
    const int n = choice.portCount < 0 ? 0 : (choice.portCount > 6 ? 6 : choice.portCount);
    for (int p = 0; p < n; ++p) {
        out[static_cast<std::size_t>(p)] = choice.sample[static_cast<std::size_t>(p)] ? 1 : 0;
        out[8 + static_cast<std::size_t>(p)] = choice.po[static_cast<std::size_t>(p)] ? 1 : 0;
    }
    PutLe<std::uint32_t>(out, 16, choice.manifold ? 1u : 0u);
}

// A half rounds upwards, not away from zero: with 0 decimals 2.5 gives 3 and -2.5 gives -2.
double RoundTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(v * scale + 0.5) / scale;
}

} // namespace

std::vector<std::uint8_t> Scale1000Value(const SScale1000Choice& choice, float value)
{
    std::vector<std::uint8_t> out(32, 0);
    PutFlags(out, choice);
    // The manifold flag ends at byte 19, so bytes 20 to 23 and 28 to 31 stay 0.
    PutLe<float>(out, 24, value);
    return out;
}

std::vector<std::uint8_t> Scale1000Nominal(const SScale1000Choice& choice)
{
    std::vector<std::uint8_t> out(24, 0);
    PutFlags(out, choice);
    return out;
}

std::vector<std::uint8_t> FloatValue(float value)
{
    std::vector<std::uint8_t> out(4, 0);
    PutLe<float>(out, 0, value);
    return out;
}

std::vector<std::uint8_t> Gauge(float value, bool lowPoint)
{
    std::vector<std::uint8_t> out(8, 0);
    PutLe<float>(out, 0, value);
    // Only the first byte of the point field is set; SendManualCalibration reads bytes 4 to 7
    // together as a 32-bit number.
    out[4] = lowPoint ? 1 : 0;
    return out;
}

std::vector<std::uint8_t> ManifoldTemperature(double kelvin)
{
    return FloatValue(static_cast<float>(kelvin) - 273.15f);
}

namespace {

// The count is limited as in PutFlags. The caller chooses the offset, and the block must have six
// bytes from there on.
void PutPortFlags(std::vector<std::uint8_t>& out, std::size_t at, const std::array<bool, 6>& flags, int portCount)
{
    const int n = portCount < 0 ? 0 : (portCount > 6 ? 6 : portCount);
    for (int p = 0; p < n; ++p)
        out[at + static_cast<std::size_t>(p)] = flags[static_cast<std::size_t>(p)] ? 1 : 0;
}

} // namespace

std::vector<std::uint8_t> ZeroRecord(const SZeroChoice& choice)
{
    std::vector<std::uint8_t> out(24, 0);
    out[0] = choice.manifold1000 ? 1 : 0;
    out[1] = choice.manifold10 ? 1 : 0;
    out[2] = choice.lowRange ? 1 : 0;
    PutPortFlags(out, 8, choice.sample, choice.portCount);
    PutPortFlags(out, 16, choice.po, choice.portCount);
    return out;
}

std::vector<std::uint8_t> MatchRecord(std::uint8_t nitrogenInlet, const std::array<bool, 6>& sample,
                                      const std::array<bool, 6>& po, int portCount)
{
    std::vector<std::uint8_t> out(32, 0);
    out[0] = nitrogenInlet;
    PutPortFlags(out, 16, sample, portCount);
    PutPortFlags(out, 24, po, portCount);
    return out;
}

std::vector<std::uint8_t> ServoRecord(std::uint8_t nitrogenInlet)
{
    std::vector<std::uint8_t> out(8, 0);
    out[0] = nitrogenInlet;
    return out;
}

std::vector<std::uint8_t> VolumeRecord(std::uint16_t repetitions, std::uint8_t nitrogenInlet, double referenceVolume,
                                       double referenceTemperature)
{
    std::vector<std::uint8_t> out(32, 0);
    PutLe(out, 0, repetitions);
    out[8] = nitrogenInlet;
    PutLe(out, 16, referenceVolume);
    PutLe(out, 24, referenceTemperature);
    return out;
}

std::vector<std::uint8_t> VolumeScript(std::uint16_t repetitions, std::uint8_t nitrogenInlet,
                                       double referenceVolume, double referenceTemperature)
{
    std::vector<std::uint8_t> script;
    // Appends one record: opcode at 0, length at 4, payload from 8. The length counts the payload
    // alone, so a reader steps on by length + 8.
    const auto add = [&script](std::uint32_t opcode, const std::vector<std::uint8_t>& payload) {
        const std::size_t at = script.size();
        script.resize(at + 8 + payload.size(), 0);
        const auto length = static_cast<std::uint32_t>(payload.size());
        std::memcpy(script.data() + at, &opcode, 4);
        std::memcpy(script.data() + at + 4, &length, 4);
        if (!payload.empty())
            std::memcpy(script.data() + at + 8, payload.data(), payload.size());
    };
    std::vector<std::uint8_t> log(8, 0);
    PutLe<std::uint16_t>(log, 0, 1);
    add(kOpRecordLog, log);
    std::vector<std::uint8_t> format(8, 0);
    PutLe<std::uint16_t>(format, 0, 0);
    PutLe<std::uint16_t>(format, 2, kVolumeRunValues);
    add(kOpRecordFormat, format);
    // The two records before this one take 16 bytes each and this one 40, so the whole script is
    // 72 bytes.
    add(kOpVolume, VolumeRecord(repetitions, nitrogenInlet, referenceVolume, referenceTemperature));
    return script;
}

std::optional<double> AcceptReading(float x, int decimals, double minimum, double maximum)
{
    // The limits are rounded too, so that a reading which shows as the limit is accepted. With 2
    // decimals and a maximum of 10, 10.004 becomes 10.00 and passes, while 10.006 becomes 10.01
    // and is refused.
    const double v = RoundTo(x, decimals);
    if (v < RoundTo(minimum, decimals) || v > RoundTo(maximum, decimals))
        return std::nullopt;
    return v;
}

} // namespace calpayload
