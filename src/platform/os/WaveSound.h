#pragma once
// The samples of an uncompressed ".wav" file, as an audio device takes them.

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// How one sample of one channel is stored (little-endian).
enum class ESampleFormat { kUnsigned8, kSigned16, kSigned32, kFloat32 };

struct SWaveSound {
    ESampleFormat format = ESampleFormat::kSigned16;
    int channels = 0;
    int rate = 0; // frames a second
    // Interleaved samples, whole frames only.
    std::vector<std::uint8_t> samples;

    int BytesPerFrame() const;
    std::int64_t FrameCount() const;
};

enum class EWaveResult {
    kRead,
    kUnreadable,  // the file cannot be read, or is larger than a sound should be
    kNotWave,     // no RIFF/WAVE header, or a chunk runs past the end before the samples
    kUnsupported, // compressed, or a sample size, channel count or rate no device takes
    kNoSamples,   // no format or data chunk, or not one whole frame
};

// Reads a RIFF/WAVE file of integer samples of 8, 16, 24 or 32 bits or of
// 32-bit floats, also in the extensible layout; 24-bit samples are widened
// to 32 bits. A data chunk that claims more bytes than the file holds (a
// recording cut short) keeps the whole frames that are there.
EWaveResult ParseWaveSound(const std::string& bytes, SWaveSound& sound);
EWaveResult ReadWaveSound(const std::string& path, SWaveSound& sound);

} // namespace os
