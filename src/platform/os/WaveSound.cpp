/*
 * Turns the bytes of a RIFF/WAVE file into interleaved samples a sound device can take.
 * ReadWaveSound loads a file of bounded size and passes it to ParseWaveSound, which walks the
 * chunks up to the samples, checks the format fields against each other and then copies the
 * samples, widening 24-bit ones to 32. Failing calls leave the sound without samples.
 */
#include "platform/os/WaveSound.h"

#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {
namespace {

// A sound played beside a picture is seconds long; anything far larger is
// not read into memory.
constexpr std::int64_t kMaxWaveBytes = 64LL * 1024 * 1024;
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

constexpr unsigned kFormatPcm = 1;
constexpr unsigned kFormatFloat = 3;
constexpr unsigned kFormatExtensible = 0xFFFE;

// Reads two bytes, low byte first: 44 AC gives 0xAC44, or 44100. The casts keep bytes from 0x80 up
// from turning negative. The caller makes sure that at + 1 lies inside the string.
unsigned Word(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t DoubleWord(const std::string& b, std::size_t at)
{
    return Word(b, at) | static_cast<std::uint32_t>(Word(b, at + 2)) << 16;
}

int BytesPerSample(ESampleFormat format)
{
    switch (format) {
    case ESampleFormat::kUnsigned8: return 1;
    case ESampleFormat::kSigned16: return 2;
    case ESampleFormat::kSigned32:
    case ESampleFormat::kFloat32: return 4;
    }
    return 4;
}

} // namespace

int SWaveSound::BytesPerFrame() const
{
    return BytesPerSample(format) * channels;
}

// A trailing part of a frame is not counted, and a sound with no channels has 0 frames instead of
// dividing by zero.
std::int64_t SWaveSound::FrameCount() const
{
    const int frame = BytesPerFrame();
    return frame > 0 ? static_cast<std::int64_t>(samples.size()) / frame : 0;
}

EWaveResult ParseWaveSound(const std::string& bytes, SWaveSound& sound)
{
    sound = SWaveSound{};
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return EWaveResult::kNotWave;
    std::size_t fmtAt = 0;
    std::size_t fmtSize = 0;
    std::size_t dataAt = 0;
    std::size_t dataSize = 0;
    bool haveData = false;
    std::size_t at = 12;
    // The condition keeps the eight header bytes in range and left from wrapping below zero. The
    // walk ends at the samples, so the format chunk has to come before them.
    while (at + 8 <= bytes.size() && !haveData) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = DoubleWord(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t left = bytes.size() - body;
        if (id == "data") {
            // Samples are the last thing read; a recording cut short keeps
            // what it has.
            dataAt = body;
            // A chunk that claims 1000 bytes with 600 left in the file yields 600.
            dataSize = size < left ? size : left;
            haveData = true;
        } else {
            // Other chunks must fit completely, which keeps the later reads of format fields
            // inside the bytes.
            if (size > left)
                return EWaveResult::kNotWave;
            if (id == "fmt ") {
                fmtAt = body;
                fmtSize = size;
            }
            // A body of 7 bytes at offset 20 puts the next header at 28.
            at = body + size + (size & 1); // chunks are padded to even sizes
        }
    }
    // 0 can stand for "no format chunk" because the first possible body starts at 20. The 16 bytes
    // cover the fields read below, the last at offset 14.
    if (fmtAt == 0 || !haveData || fmtSize < 16)
        return EWaveResult::kNoSamples;

    unsigned tag = Word(bytes, fmtAt);
    const int channels = static_cast<int>(Word(bytes, fmtAt + 2));
    const std::uint32_t rate = DoubleWord(bytes, fmtAt + 4);
    const unsigned blockAlign = Word(bytes, fmtAt + 12);
    const unsigned bits = Word(bytes, fmtAt + 14);
    if (tag == kFormatExtensible) {
        if (fmtSize < 40)
            return EWaveResult::kUnsupported;
        tag = Word(bytes, fmtAt + 24); // the first word of the sub-format's identifier
    }
    if (channels < 1 || channels > kMaxChannels || rate < kMinRate || rate > kMaxRate)
        return EWaveResult::kUnsupported;
    // Frames must be packed without padding: 24-bit stereo needs a block of 2 * 3 = 6 bytes. Zero
    // bits with a zero block pass here but match no format below, so the division by blockAlign
    // never sees 0.
    if (bits % 8 != 0 || blockAlign != static_cast<unsigned>(channels) * (bits / 8))
        return EWaveResult::kUnsupported;
    bool widen = false;
    if (tag == kFormatPcm && bits == 8)
        sound.format = ESampleFormat::kUnsigned8;
    else if (tag == kFormatPcm && bits == 16)
        sound.format = ESampleFormat::kSigned16;
    else if (tag == kFormatPcm && bits == 24) {
        sound.format = ESampleFormat::kSigned32;
        widen = true;
    } else if (tag == kFormatPcm && bits == 32)
        sound.format = ESampleFormat::kSigned32;
    else if (tag == kFormatFloat && bits == 32)
        sound.format = ESampleFormat::kFloat32;
    else
        return EWaveResult::kUnsupported;

    // Only whole frames count: 1000 bytes in blocks of 6 give 166 frames, and the last 4 bytes are
    // dropped.
    const std::size_t frames = dataSize / blockAlign;
    if (frames == 0)
        return EWaveResult::kNoSamples;
    sound.channels = channels;
    sound.rate = static_cast<int>(rate);
    const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.data()) + dataAt;
    if (!widen) {
        sound.samples.assign(from, from + frames * blockAlign);
        return EWaveResult::kRead;
    }
    // 24 bits become the upper three bytes of a 32-bit sample.
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    sound.samples.resize(count * 4);
    // The bytes 56 34 12 become 00 56 34 12, so 0x123456 turns into 0x12345600. The top byte stays
    // on top, which preserves the sign.
    for (std::size_t i = 0; i < count; ++i) {
        sound.samples[4 * i] = 0;
        sound.samples[4 * i + 1] = from[3 * i];
        sound.samples[4 * i + 2] = from[3 * i + 1];
        sound.samples[4 * i + 3] = from[3 * i + 2];
    }
    return EWaveResult::kRead;
}

EWaveResult ReadWaveSound(const std::string& path, SWaveSound& sound)
{
    sound = SWaveSound{};
    const std::int64_t size = FileSize(path);
    std::string bytes;
    // The size is checked before the file is loaded; exactly 64 MiB is still accepted.
    if (size < 0 || size > kMaxWaveBytes || !ReadWholeFile(path, bytes))
        return EWaveResult::kUnreadable;
    return ParseWaveSound(bytes, sound);
}

} // namespace os
