// Sounds from ".wav" files: which files are read and what the device gets,
// and the playing thread, which writes the whole sound a little at a time
// and stops within a chunk when asked.

#include "platform/os/SoundOutput.h"
#include "platform/os/WaveSound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Puts the low byte first whatever the host's byte order and drops bits above the sixteenth: 44100
// is 0xAC44 and comes out as 44 AC.
std::string Le16(unsigned v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string Le32(std::uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// The size field counts the body without its padding: "abc" is written with size 3 but takes four
// bytes, so the next chunk starts at an even offset. A claimed value of 0xFFFFFFFF stands for the
// body's real size.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t claimed = 0xFFFFFFFF)
{
    const std::uint32_t size = claimed == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : claimed;
    return id + Le32(size) + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}

std::string Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    // Bytes in one frame: two channels of 16 bits give 4. The division rounds down, so 12 bits
    // count as one byte.
    const unsigned align = channels * (bits / 8);
    // The fields lie at offsets 0, 2, 4, 8, 12 and 14. The case with a bad block size overwrites
    // the two bytes at 12, so it depends on this order.
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

// The extensible layout: the real format tag is the first word of the
// sub-format identifier at the end.
std::string FmtExtensible(unsigned subTag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    // The 22 counts the bytes after it: 2 + 4 + 2 + 14. The last literal holds zero bytes, so its
    // length is given; without it the string would end at the first one.
    return Fmt(0xFFFE, channels, rate, bits) + Le16(22) + Le16(bits) + Le32(3) + Le16(subTag) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

std::string Wave(const std::string& chunks)
{
    // The RIFF size covers "WAVE" and the chunks but not the eight bytes before them, hence the 4.
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(WaveSound, FilesTheDeviceCanPlayAreReadOthersAreNamed)
{
    using os::ESampleFormat;
    using os::EWaveResult;
    // Eight bytes that make two frames both as 16-bit stereo and as 32-bit mono. The explicit
    // length keeps the zero bytes.
    const std::string four16 = std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
    // Rejected cases are built so that one thing is wrong: nine channels come with 36 bytes, two
    // full frames of 18, so a lack of data can't be the cause. In the cut-short case the chunk
    // claims 4000 bytes but 9 follow, and 9 / 4 leaves two whole frames. The first entry is also
    // written to disk further down, so it must stay a readable sound of two frames.
    const struct {
        const char* what;
        std::string bytes;
        EWaveResult result;
        // The format, channels, rate and frames are compared for sounds that are read; in the
        // other cases they are just filled in.
        ESampleFormat format;
        int channels;
        int rate;
        std::int64_t frames;
    } cases[] = {
        {"16-bit stereo", Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", four16)), EWaveResult::kRead,
         ESampleFormat::kSigned16, 2, 44100, 2},
        {"8-bit mono, odd data padded, a list chunk between",
         Wave(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("LIST", "abc") + Chunk("data", "\x80\x81\x82")),
         EWaveResult::kRead, ESampleFormat::kUnsigned8, 1, 8000, 3},
        {"32-bit float", Wave(Chunk("fmt ", Fmt(3, 1, 48000, 32)) + Chunk("data", four16)), EWaveResult::kRead,
         ESampleFormat::kFloat32, 1, 48000, 2},
        {"extensible 16-bit", Wave(Chunk("fmt ", FmtExtensible(1, 2, 22050, 16)) + Chunk("data", four16)),
         EWaveResult::kRead, ESampleFormat::kSigned16, 2, 22050, 2},
        {"24-bit widened to 32", Wave(Chunk("fmt ", Fmt(1, 1, 48000, 24)) + Chunk("data", "\x01\x02\x03\x04\x05\x06")),
         EWaveResult::kRead, ESampleFormat::kSigned32, 1, 48000, 2},
        {"data cut short keeps its whole frames",
         Wave(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + "data" + Le32(4000) + four16 + "\x09"), EWaveResult::kRead,
         ESampleFormat::kSigned16, 2, 44100, 2},
        {"no header", "RIFF", EWaveResult::kNotWave, ESampleFormat{}, 0, 0, 0},
        {"another RIFF kind", "RIFF" + Le32(4) + "AVI ", EWaveResult::kNotWave, ESampleFormat{}, 0, 0, 0},
        {"a chunk before the data runs past the end",
         Wave(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + "LIST" + Le32(99) + "ab"), EWaveResult::kNotWave, ESampleFormat{}, 0,
         0, 0},
        {"compressed", Wave(Chunk("fmt ", Fmt(2, 1, 8000, 16)) + Chunk("data", four16)), EWaveResult::kUnsupported,
         ESampleFormat{}, 0, 0, 0},
        {"extensible compressed", Wave(Chunk("fmt ", FmtExtensible(2, 1, 8000, 16)) + Chunk("data", four16)),
         EWaveResult::kUnsupported, ESampleFormat{}, 0, 0, 0},
        {"12 bits", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 12)) + Chunk("data", four16)), EWaveResult::kUnsupported,
         ESampleFormat{}, 0, 0, 0},
        {"no channels", Wave(Chunk("fmt ", Fmt(1, 0, 8000, 16)) + Chunk("data", four16)), EWaveResult::kUnsupported,
         ESampleFormat{}, 0, 0, 0},
        {"nine channels", Wave(Chunk("fmt ", Fmt(1, 9, 8000, 16)) + Chunk("data", std::string(36, '\0'))),
         EWaveResult::kUnsupported, ESampleFormat{}, 0, 0, 0},
        {"rate 0", Wave(Chunk("fmt ", Fmt(1, 1, 0, 16)) + Chunk("data", four16)), EWaveResult::kUnsupported,
         ESampleFormat{}, 0, 0, 0},
        {"block size that is no frame",
         Wave(Chunk("fmt ", Fmt(1, 2, 8000, 16).replace(12, 2, Le16(3))) + Chunk("data", four16)),
         EWaveResult::kUnsupported, ESampleFormat{}, 0, 0, 0},
        {"no format chunk", Wave(Chunk("data", four16)), EWaveResult::kNoSamples, ESampleFormat{}, 0, 0, 0},
        {"samples before the format", Wave(Chunk("data", four16) + Chunk("fmt ", Fmt(1, 1, 8000, 16))),
         EWaveResult::kNoSamples, ESampleFormat{}, 0, 0, 0},
        {"no data chunk", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 16))), EWaveResult::kNoSamples, ESampleFormat{}, 0, 0, 0},
        {"less than a frame", Wave(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", "\x01\x02")),
         EWaveResult::kNoSamples, ESampleFormat{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::SWaveSound sound;
        ASSERT_EQ(os::ParseWaveSound(c.bytes, sound), c.result);
        if (c.result != EWaveResult::kRead) {
            EXPECT_TRUE(sound.samples.empty());
            continue;
        }
        EXPECT_EQ(sound.format, c.format);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.FrameCount(), c.frames);
        // Counts bytes after any widening: the 24-bit case has 6 bytes in the file but 2 frames of
        // 4 bytes here.
        EXPECT_EQ(sound.samples.size(), static_cast<std::size_t>(c.frames * sound.BytesPerFrame()));
    }

    // 24-bit samples become the upper bytes of 32-bit ones.
    os::SWaveSound wide;
    ASSERT_EQ(
        os::ParseWaveSound(Wave(Chunk("fmt ", Fmt(1, 1, 48000, 24)) + Chunk("data", "\x01\x02\x03\x04\x05\x06")), wide),
        EWaveResult::kRead);
    // The first sample, bytes 01 02 03, is 0x030201 and becomes 0x03020100, stored low byte first.
    // The zero therefore comes in front, and the sample keeps its loudness relative to full scale.
    EXPECT_EQ(wide.samples, (std::vector<std::uint8_t>{0, 1, 2, 3, 0, 4, 5, 6}));

    // From a file: a missing one and a folder are unreadable.
    test::TempDir dir;
    os::SWaveSound sound;
    EXPECT_EQ(os::ReadWaveSound(dir.File("none.wav"), sound), EWaveResult::kUnreadable);
    EXPECT_EQ(os::ReadWaveSound(dir.Path(), sound), EWaveResult::kUnreadable);
    ASSERT_TRUE(test::WriteFileBytes(dir.File("a.wav"), cases[0].bytes));
    EXPECT_EQ(os::ReadWaveSound(dir.File("a.wav"), sound), EWaveResult::kRead);
    EXPECT_EQ(sound.FrameCount(), 2);
}

// A device that records what it is given; it can hold each write until the
// test lets it go, and can take fewer frames than offered.
struct SDeviceLog {
    // Guards the other fields once a playing thread runs. The tests set the limits before they
    // start the thread, so they do that without the lock.
    std::mutex mutex;
    // Serves both directions: the device reports writes and its finish, and the test reports that
    // hold has ended.
    std::condition_variable changed;
    std::vector<std::uint8_t> bytes;
    // Frames offered at each successful write, not frames taken, so a repeated offer of the
    // remainder shows up here.
    std::vector<long> writes;
    int finishes = 0;
    bool dropped = false;
    bool hold = false;
    long takeAtMost = 1 << 30;
    // Index of the write that fails; -1 matches none. A failed write isn't recorded, so the count
    // stays put and a further attempt would fail as well.
    long failAtWrite = -1;
};

// Shares ownership of the log with the test, so the log stays valid for whichever of the two lasts
// longer.
class CFakeDevice final : public os::IPcmDevice {
public:
    CFakeDevice(std::shared_ptr<SDeviceLog> log, int frameBytes) : m_log(std::move(log)), m_frameBytes(frameBytes) {}
    long Write(const std::uint8_t* frames, long count) override
    {
        std::unique_lock<std::mutex> lock(m_log->mutex);
        if (static_cast<long>(m_log->writes.size()) == m_log->failAtWrite)
            return -5;
        const long taken = count < m_log->takeAtMost ? count : m_log->takeAtMost;
        m_log->writes.push_back(count);
        m_log->bytes.insert(m_log->bytes.end(), frames, frames + taken * m_frameBytes);
        m_log->changed.notify_all();
        // The write is recorded before this wait, so the test can see it while the device is still
        // busy. Waiting releases the mutex, which lets the test read the log and clear hold.
        m_log->changed.wait(lock, [this]() { return !m_log->hold; });
        return taken;
    }
    void Finish(bool drop) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        ++m_log->finishes;
        m_log->dropped = drop;
        m_log->changed.notify_all();
    }

private:
    std::shared_ptr<SDeviceLog> m_log;
    int m_frameBytes;
};

// Four bytes a frame, two channels of 16 bits. Steps of 7 repeat after 256 bytes, and a chunk of
// 400 frames is 1600 bytes, no multiple of 256, so a chunk lost or sent twice changes the recorded
// bytes.
os::SWaveSound Ramp(int frames, int rate)
{
    os::SWaveSound sound;
    sound.format = os::ESampleFormat::kSigned16;
    sound.channels = 2;
    sound.rate = rate;
    for (int i = 0; i < frames * 4; ++i)
        sound.samples.push_back(static_cast<std::uint8_t>(i * 7));
    return sound;
}

// The condition is called with the log's mutex held, so it must not lock it again. It is tested
// before sleeping, so a change made earlier isn't missed; false means 20 seconds passed without
// it.
bool WaitFor(SDeviceLog& log, const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(log.mutex);
    return log.changed.wait_for(lock, std::chrono::seconds(20), done);
}

TEST(SoundPlayback, TheWholeSoundGoesOutInTwentiethsOfASecondAndAStopDropsTheRest)
{
    const struct {
        const char* what;
        long takeAtMost;
        long failAtWrite;
        // With 300 taken at a time, 1000 frames leave 700, 400 and then 100, so the offers are
        // 400, 400, 400, 100.
        std::vector<long> writes;
        bool dropped;
    } cases[] = {
        // 1000 frames at 8000 a second: chunks of 400 frames.
        {"whole chunks", 1 << 30, -1, {400, 400, 200}, false},
        {"a device that takes 300 frames at a time gets the rest again", 300, -1, {400, 400, 400, 100}, false},
        {"a device that fails for good ends the sound", 1 << 30, 1, {400}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = std::make_shared<SDeviceLog>();
        log->takeAtMost = c.takeAtMost;
        log->failAtWrite = c.failAtWrite;
        const os::SWaveSound sound = Ramp(1000, 8000);
        const std::vector<std::uint8_t> all = sound.samples;
        auto playing = os::PlayOnThread(
            sound, [log](const os::SWaveSound& s) { return std::make_unique<CFakeDevice>(log, s.BytesPerFrame()); });
        ASSERT_TRUE(playing);
        ASSERT_TRUE(WaitFor(*log, [&log]() { return log->finishes > 0; }));
        // Declared after the playing handle, so the lock is released before that handle is
        // destroyed.
        std::lock_guard<std::mutex> lock(log->mutex);
        EXPECT_EQ(log->writes, c.writes);
        EXPECT_EQ(log->dropped, c.dropped);
        EXPECT_EQ(log->finishes, 1);
        if (!c.dropped)
            EXPECT_EQ(log->bytes, all);
    }

    // A stop while the device still holds the first chunk returns without
    // waiting for the device; once the device lets go nothing more is
    // written and the rest is dropped.
    auto log = std::make_shared<SDeviceLog>();
    log->hold = true;
    // One second of sound, twenty chunks, so much is left to drop after the first.
    auto playing = os::PlayOnThread(Ramp(8000, 8000), [log](const os::SWaveSound& s) {
        return std::make_unique<CFakeDevice>(log, s.BytesPerFrame());
    });
    ASSERT_TRUE(WaitFor(*log, [&log]() { return !log->writes.empty(); }));
    playing->Stop();
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        // The device can't leave its write while hold is set, so no finish yet shows that the stop
        // came back without it.
        EXPECT_EQ(log->finishes, 0);
        // Changed under the mutex, so the device can't miss it between testing hold and going to
        // sleep.
        log->hold = false;
        log->changed.notify_all();
    }
    ASSERT_TRUE(WaitFor(*log, [&log]() { return log->finishes > 0; }));
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        EXPECT_TRUE(log->dropped);
        EXPECT_EQ(log->writes.size(), 1U) << "the sound went on after the stop";
    }

    // No device (none on this machine, or it refused the format): nothing
    // plays and a stop returns at once.
    auto silent = os::PlayOnThread(Ramp(10, 8000), [](const os::SWaveSound&) { return nullptr; });
    // The handle exists even without a device, so a caller can stop it like any other.
    ASSERT_TRUE(silent);
    silent->Stop();
}

TEST(SoundOutput, AFileThatIsNoSoundPlaysNothing)
{
    test::TempDir dir;
    // Four bytes, too short for a header; the next file doesn't exist at all. Play gives a false
    // result for both.
    ASSERT_TRUE(test::WriteFileBytes(dir.File("splash.wav"), "RIFF"));
    EXPECT_FALSE(os::GetSoundOutput().Play(dir.File("splash.wav")));
    EXPECT_FALSE(os::GetSoundOutput().Play(dir.File("none.wav")));
}

} // namespace
