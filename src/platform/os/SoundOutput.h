#pragma once
// Sounds played from ".wav" files on a thread of their own, so that nothing
// on the user-interface thread waits for the audio device.

#include "platform/os/WaveSound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace os {

// One sound being played. It ends by itself at the end of the sound; Stop
// (and the destructor) end it earlier, waiting at most 300 ms for the
// playing thread, which finishes on its own when the device is slower.
class ISoundPlayback {
public:
    virtual ~ISoundPlayback() = default;
    virtual void Stop() = 0;
};

// Where sounds go: the platform's audio device unless a test installed
// another.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // Starts playing the ".wav" file at path; null when the file is no sound
    // this output plays. A machine without an audio device, or whose device
    // refuses the sound's format, plays nothing and says nothing: a sound
    // only ever accompanies something shown.
    virtual std::unique_ptr<ISoundPlayback> Play(const std::string& path) = 0;
};

ISoundOutput& GetSoundOutput();
// Installs an output (nullptr restores the platform's). The caller keeps
// ownership.
void SetSoundOutput(ISoundOutput* output);

// The device a playing thread writes a sound into.
class IPcmDevice {
public:
    virtual ~IPcmDevice() = default;
    // Writes up to count frames; answers the frames taken, or a negative
    // number when the device failed for good.
    virtual long Write(const std::uint8_t* frames, long count) = 0;
    // Ends the playing: plays what the device still holds (drop false) or
    // throws it away (drop true).
    virtual void Finish(bool drop) = 0;
};

using PcmDeviceOpener = std::function<std::unique_ptr<IPcmDevice>(const SWaveSound&)>;

// Plays the sound on a thread of its own into the device that open makes
// there (null: nothing plays), a twentieth of a second at a time so that a
// stop is heard at once.
std::unique_ptr<ISoundPlayback> PlayOnThread(SWaveSound sound, PcmDeviceOpener open);

} // namespace os
