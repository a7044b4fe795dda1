/*
 * Sounds are decoded on the calling thread and handed to a detached thread that opens the device,
 * writes the samples in chunks and closes it again. Handle and thread share one SPlayState: the
 * handle sets stop and waits for done, the thread polls stop between chunks and sets done last.
 * The platform device reaches ALSA through function pointers looked up at run time, so the program
 * starts without that library. A replaceable global pointer decides which output GetSoundOutput
 * hands out.
 */
#include "platform/os/SoundOutput.h"

#include "platform/os/WaveSound.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace os {
namespace {

// What the playing thread and the handle share; the thread may outlive the
// handle (a device slower than the stop's wait).
struct SPlayState {
    // Guards stop and done; ended is notified with it held.
    std::mutex mutex;
    std::condition_variable ended;
    bool stop = false;
    bool done = false;
};

class CThreadPlayback final : public ISoundPlayback {
public:
    explicit CThreadPlayback(std::shared_ptr<SPlayState> state) : m_state(std::move(state)) {}
    ~CThreadPlayback() override { Stop(); }
    // The wait releases the mutex, so the playing thread can read stop and later set done. Calling
    // it again, as the destructor does after an explicit Stop, returns at once when done is set
    // and otherwise waits up to 300 ms more.
    void Stop() override
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        m_state->ended.wait_for(lock, std::chrono::milliseconds(300), [this]() { return m_state->done; });
    }

private:
    std::shared_ptr<SPlayState> m_state;
};

// Runs on the playing thread until the frames are used up, a stop is seen or the device fails.
// Only the first case lets the device play out what it holds; the other two discard it.
void PlayInto(const SWaveSound& sound, IPcmDevice& device, SPlayState& state)
{
    const int frameBytes = sound.BytesPerFrame();
    const std::int64_t frames = sound.FrameCount();
    // At 44100 Hz a chunk is 2205 frames. The lower bound of 1 keeps the loop advancing for a rate
    // below 20, where the division gives 0.
    const long chunk = std::max(1, sound.rate / 20);
    std::int64_t at = 0;
    bool drop = false;
    while (at < frames) {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.stop) {
                drop = true;
                break;
            }
        }
        const long count = static_cast<long>(std::min<std::int64_t>(chunk, frames - at));
        // Positions count frames, so the byte offset is scaled: with 4-byte frames, frame 2205
        // starts at byte 8820.
        const long taken = device.Write(sound.samples.data() + at * frameBytes, count);
        if (taken < 0) {
            drop = true;
            break;
        }
        // Advances by what was taken, not by what was offered. An answer of 0 offers the same
        // frames again, after another look at the stop flag.
        at += taken;
    }
    device.Finish(drop);
}

// The platform's audio device through the sound library of the system,
// loaded when the first sound plays: a machine without it plays nothing.
class CAlsaLibrary {
public:
    using OpenFn = int (*)(void**, const char*, int, int);
    using SetParamsFn = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
    using WriteFn = long (*)(void*, const void*, unsigned long);
    using RecoverFn = int (*)(void*, int, int);
    using EndFn = int (*)(void*);

    static const CAlsaLibrary* Get()
    {
        // Built once, even when several playing threads arrive together. A failed load is
        // remembered too, so later sounds do not try again.
        static const CAlsaLibrary library;
        return library.m_ok ? &library : nullptr;
    }

    OpenFn open = nullptr;
    SetParamsFn setParams = nullptr;
    WriteFn write = nullptr;
    RecoverFn recover = nullptr;
    EndFn drain = nullptr;
    EndFn drop = nullptr;
    EndFn close = nullptr;

private:
    CAlsaLibrary()
    {
        // Kept loaded for the life of the process: a playing thread may
        // still be inside it when the program ends.
        void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        open = reinterpret_cast<OpenFn>(::dlsym(handle, "snd_pcm_open"));
        setParams = reinterpret_cast<SetParamsFn>(::dlsym(handle, "snd_pcm_set_params"));
        write = reinterpret_cast<WriteFn>(::dlsym(handle, "snd_pcm_writei"));
        recover = reinterpret_cast<RecoverFn>(::dlsym(handle, "snd_pcm_recover"));
        drain = reinterpret_cast<EndFn>(::dlsym(handle, "snd_pcm_drain"));
        drop = reinterpret_cast<EndFn>(::dlsym(handle, "snd_pcm_drop"));
        close = reinterpret_cast<EndFn>(::dlsym(handle, "snd_pcm_close"));
        // One missing function makes Get answer null, so code that holds a library pointer may
        // call all of these without checking them.
        m_ok = open && setParams && write && recover && drain && drop && close;
        // The library's own complaints (no sound card, an unknown device)
        // would go to the program's standard error: a missing device is
        // no fault here.
        using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetErrorHandlerFn = int (*)(ErrorHandler);
        // Optional, and therefore not part of m_ok: a library without this function still plays.
        if (auto setHandler = reinterpret_cast<SetErrorHandlerFn>(::dlsym(handle, "snd_lib_error_set_handler")))
            setHandler(&IgnoreLibraryError);
    }
    static void IgnoreLibraryError(const char*, int, const char*, int, const char*, ...) {}
    bool m_ok = false;
};

// The library's numbers of the stream, access and sample formats.
constexpr int kPlaybackStream = 0;
constexpr int kInterleavedAccess = 3;
// The buffering asked of the device: 200 ms, or 8820 frames at 44100 Hz, which is four of
// PlayInto's chunks.
constexpr unsigned kLatencyMicroseconds = 200000;

int AlsaFormat(ESampleFormat format)
{
    switch (format) {
    case ESampleFormat::kUnsigned8: return 1;
    case ESampleFormat::kSigned16: return 2;
    case ESampleFormat::kSigned32: return 10;
    case ESampleFormat::kFloat32: return 14;
    }
    return 2;
}

// Owns the opened stream and closes it on destruction. The library reference stays valid because
// the library object is a static that is never unloaded.
class CAlsaDevice final : public IPcmDevice {
public:
    CAlsaDevice(const CAlsaLibrary& library, void* pcm) : m_library(library), m_pcm(pcm) {}
    ~CAlsaDevice() override { m_library.close(m_pcm); }
    long Write(const std::uint8_t* frames, long count) override
    {
        long taken = m_library.write(m_pcm, frames, static_cast<unsigned long>(count));
        // When recovery fails, the negative number is passed on and PlayInto gives up. The last
        // argument keeps the library from printing about the recovery.
        if (taken < 0 && m_library.recover(m_pcm, static_cast<int>(taken), 1) == 0)
            taken = 0; // an underrun or a suspend, recovered: write again
        return taken;
    }
    void Finish(bool drop) override { drop ? m_library.drop(m_pcm) : m_library.drain(m_pcm); }

private:
    const CAlsaLibrary& m_library;
    void* m_pcm;
};

// Runs on the playing thread as PlayOnThread's opener; null there means the sound ends without
// being heard.
std::unique_ptr<IPcmDevice> OpenAlsaDevice(const SWaveSound& sound)
{
    const CAlsaLibrary* library = CAlsaLibrary::Get();
    if (!library)
        return nullptr;
    void* pcm = nullptr;
    if (library->open(&pcm, "default", kPlaybackStream, 0) < 0 || !pcm)
        return nullptr;
    // The 1 after the rate allows the library to resample, so a device that lacks the sound's own
    // rate can still play it.
    if (library->setParams(pcm, AlsaFormat(sound.format), kInterleavedAccess, static_cast<unsigned>(sound.channels),
                           static_cast<unsigned>(sound.rate), 1, kLatencyMicroseconds) < 0) {
        // No CAlsaDevice owns the stream yet, so it has to be closed by hand.
        library->close(pcm);
        return nullptr;
    }
    return std::make_unique<CAlsaDevice>(*library, pcm);
}

class CPlatformSoundOutput final : public ISoundOutput {
public:
    std::unique_ptr<ISoundPlayback> Play(const std::string& path) override
    {
        SWaveSound sound;
        if (ReadWaveSound(path, sound) != EWaveResult::kRead)
            return nullptr;
        // The file has been read by now, on the caller's thread. A device that cannot be opened
        // still gives the caller a handle, since that is found out later.
        return PlayOnThread(std::move(sound), OpenAlsaDevice);
    }
};

CPlatformSoundOutput g_platformOutput;
// Not owned and never null: SetSoundOutput turns nullptr into the platform's output, so
// GetSoundOutput can dereference it unchecked.
ISoundOutput* g_output = &g_platformOutput;

} // namespace

ISoundOutput& GetSoundOutput()
{
    return *g_output;
}

void SetSoundOutput(ISoundOutput* output)
{
    g_output = output ? output : &g_platformOutput;
}

// The closure holds the sound, the opener and a share of the state, so nothing the thread uses
// depends on the caller or the handle staying alive.
std::unique_ptr<ISoundPlayback> PlayOnThread(SWaveSound sound, PcmDeviceOpener open)
{
    auto state = std::make_shared<SPlayState>();
    std::thread([state, sound = std::move(sound), open = std::move(open)]() {
        // Opening may wait for a busy device: it happens here, never on
        // the caller's thread.
        if (std::unique_ptr<IPcmDevice> device = open ? open(sound) : nullptr)
            PlayInto(sound, *device, *state);
        // The device went out of scope with the if above, so done also means that it is closed.
        // This is reached without a device too, which spares Stop its full wait.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    }).detach();
    return std::make_unique<CThreadPlayback>(state);
}

} // namespace os
