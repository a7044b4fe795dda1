/*
 * Stores samples in one byte vector cut into equal blocks, which the channels share out as rings.
 * Block numbers keep counting up, and the remainder by the ring's length picks the place in
 * memory. The calls have an order: StartRecording first, since it removes all channels, then
 * SetChannelCount and StartChannel, then NextRecordSlot, SetValue and CommitRecord for each
 * sample, and StopAll at the end. Changes to layout or data set one shared mark that TakeChanged
 * reads and clears.
 */
#include "link/CScrRecBlockSet.h"

#include <algorithm>
#include <cstring>

#include "link/WireBytes.h"
#include "platform/os/Clock.h"

CScrRecBlockSet::CScrRecBlockSet(int blockCount)
    : m_blockCount(std::max(blockCount, 0)),
      m_blocks(static_cast<std::size_t>(m_blockCount + 1) * kBlockSize, 0)
{
    m_startMs = os::GetClock().NowMs();
    for (SChannel& ch : m_channels)
        ch.firstHolder = m_blockCount;   // the spare
}

bool CScrRecBlockSet::SetChannelCount(int count)
{
    if (count < 0 || count > kMaxChannels)
        return false;
    // Asking for the present count again keeps the started channels and their data.
    if (count == m_channelCount)
        return true;
    // Rounded down, so some blocks may stay unused: 256 blocks for 3 channels give 85 each,
    // starting at 0, 85 and 170. With more channels than blocks each gets none and cannot be
    // started.
    const int per = count > 0 ? m_blockCount / count : 0;
    for (int c = 0; c < kMaxChannels; ++c) {
        SChannel& ch = m_channels[c];
        ch = SChannel{};
        if (c < count && per > 0) {
            ch.blockCount = per;
            ch.firstHolder = c * per;
        } else {
            ch.firstHolder = m_blockCount;
        }
    }
    m_channelCount = count;
    m_changed = true;
    return true;
}

int CScrRecBlockSet::BlocksPerChannel(int channel) const
{
    if (channel < 0 || channel >= m_channelCount)
        return 0;
    return m_channels[channel].blockCount;
}

void CScrRecBlockSet::StartRecording()
{
    Reset();
    m_startMs = os::GetClock().NowMs();
    m_recording = true;
}

bool CScrRecBlockSet::IsActive(int channel) const
{
    // The block count test also protects HolderOf from a remainder by zero.
    return channel >= 0 && channel < m_channelCount && m_channels[channel].valueCount > 0 &&
           m_channels[channel].blockCount > 0;
}

int CScrRecBlockSet::HolderOf(int channel, std::uint32_t blockNumber) const
{
    const SChannel& ch = m_channels[channel];
    // With rings of 85 blocks, block 90 of channel 2 lies in holder 170 + 5 = 175.
    return ch.firstHolder + static_cast<int>(blockNumber % static_cast<std::uint32_t>(ch.blockCount));
}

int CScrRecBlockSet::Capacity(int channel) const
{
    const int size = RecordSize(channel);
    // Three values make records of 16 bytes, and the 1012 bytes after the header hold 63 of them.
    return size > 0 ? static_cast<int>((kBlockSize - kHeaderSize) / static_cast<std::size_t>(size)) : 0;
}

void CScrRecBlockSet::InitBlock(int channel, std::uint32_t blockNumber)
{
    std::uint8_t* b = Holder(HolderOf(channel, blockNumber));
    // Wipes the full flag and record count of the block that used this holder before, along with
    // its old samples.
    std::memset(b, 0, kBlockSize);
    wire::Put<std::uint16_t>(b, 0, static_cast<std::uint16_t>(channel));
    wire::Put<std::uint16_t>(b, 2, static_cast<std::uint16_t>(m_channels[channel].valueCount));
    wire::Put<std::uint16_t>(b, 6, static_cast<std::uint16_t>(blockNumber));
}

bool CScrRecBlockSet::StartChannel(int channel, int valueCount)
{
    if (channel < 0 || channel >= m_channelCount || m_channels[channel].valueCount != 0)
        return false;
    // The upper limit guarantees room for at least one record per block.
    if (valueCount < 1 || valueCount > kMaxValueCount || m_channels[channel].blockCount == 0)
        return false;
    SChannel& ch = m_channels[channel];
    ch.valueCount = valueCount;
    ch.oldest = 0;
    ch.current = 0;
    InitBlock(channel, 0);
    m_changed = true;
    return true;
}

// Does not count the record: until CommitRecord is called, a further call returns the same slot.
std::uint8_t* CScrRecBlockSet::NextRecordSlot(int channel)
{
    if (!m_recording || !IsActive(channel)) {
        std::uint8_t* spare = Holder(m_blockCount);
        return spare + kHeaderSize;
    }
    SChannel& ch = m_channels[channel];
    std::uint8_t* b = Holder(HolderOf(channel, ch.current));
    if (b[4] != 0) {
        // Current block full: the next block number starts. When its holder
        // is the one of the oldest block, the ring drops the oldest block.
        ++ch.current;
        // In a ring of 2 holding blocks 0 and 1, block 2 falls on the holder of block 0, so oldest
        // becomes 1. This keeps oldest..current within what the ring really holds.
        if (HolderOf(channel, ch.current) == HolderOf(channel, ch.oldest) && ch.current != ch.oldest)
            ++ch.oldest;
        InitBlock(channel, ch.current);
        b = Holder(HolderOf(channel, ch.current));
        m_changed = true;
    }
    const std::size_t count = wire::U16(b, 8);
    return b + kHeaderSize + count * static_cast<std::size_t>(RecordSize(channel));
}

void CScrRecBlockSet::SetValue(std::uint8_t* record, int k, double value)
{
    // The first 4 bytes of a record are its time stamp, so value 0 goes to offset 4.
    wire::Put<float>(record, 4 + 4 * static_cast<std::size_t>(k), static_cast<float>(value));
}

void CScrRecBlockSet::CommitRecord(int channel)
{
    if (!m_recording || !IsActive(channel))
        return;
    SChannel& ch = m_channels[channel];
    std::uint8_t* b = Holder(HolderOf(channel, ch.current));
    const int capacity = Capacity(channel);
    const int count = wire::U16(b, 8);
    if (b[4] != 0 || count >= capacity)
        return;   // no slot was handed out for this record
    std::uint8_t* slot = b + kHeaderSize + static_cast<std::size_t>(count) * static_cast<std::size_t>(RecordSize(channel));
    wire::Put<std::uint32_t>(slot, 0, static_cast<std::uint32_t>(ElapsedMs()));
    wire::Put<std::uint16_t>(b, 8, static_cast<std::uint16_t>(count + 1));
    // Flagged with the last record that fits, so the next NextRecordSlot opens a new block instead
    // of writing past this one.
    if (count + 1 >= capacity)
        b[4] = 1;
    m_changed = true;
}

void CScrRecBlockSet::StopAll()
{
    m_recording = false;
    for (int c = 0; c < m_channelCount; ++c) {
        // Closes a partly filled block too; its record count still tells how much of it is used.
        if (IsActive(c))
            Holder(HolderOf(c, m_channels[c].current))[4] = 1;
    }
    m_changed = true;
}

std::vector<std::uint8_t> CScrRecBlockSet::CopyBlock(int channel, int blockNumber) const
{
    // The spare's header is never written, so the fallback answer is 12 zero bytes.
    const std::uint8_t* b = Holder(m_blockCount);
    std::size_t length = kHeaderSize;
    if (IsActive(channel) && blockNumber >= 0) {
        const SChannel& ch = m_channels[channel];
        // Block numbers travel as 16 bits: find the held block with those bits.
        for (std::uint32_t n = ch.oldest; n <= ch.current; ++n) {
            // Only numbers still in the ring are tried, and the low 16 bits are compared: held
            // block 65537 is found under number 1.
            if ((n & 0xFFFFu) == static_cast<std::uint32_t>(blockNumber)) {
                b = Holder(HolderOf(channel, n));
                const std::size_t count = std::min<std::size_t>(wire::U16(b, 8), static_cast<std::size_t>(Capacity(channel)));
                length = kHeaderSize + count * static_cast<std::size_t>(RecordSize(channel));
                break;
            }
        }
    }
    return std::vector<std::uint8_t>(b, b + length);
}

int CScrRecBlockSet::ValueCount(int channel) const
{
    return channel >= 0 && channel < m_channelCount ? m_channels[channel].valueCount : 0;
}

int CScrRecBlockSet::CurrentBlock(int channel) const
{
    return channel >= 0 && channel < m_channelCount ? static_cast<int>(m_channels[channel].current & 0xFFFFu) : 0;
}

int CScrRecBlockSet::OldestBlock(int channel) const
{
    return channel >= 0 && channel < m_channelCount ? static_cast<int>(m_channels[channel].oldest & 0xFFFFu) : 0;
}

const std::uint8_t* CScrRecBlockSet::CurrentBlockPtr(int channel) const
{
    if (!IsActive(channel))
        return nullptr;
    // Points into the store itself, so the contents change once the ring reuses this holder.
    return Holder(HolderOf(channel, m_channels[channel].current));
}

int CScrRecBlockSet::RecordCount(int channel) const
{
    const std::uint8_t* b = CurrentBlockPtr(channel);
    return b ? wire::U16(b, 8) : 0;
}

const std::uint8_t* CScrRecBlockSet::RecordAt(int channel, int index) const
{
    const std::uint8_t* b = CurrentBlockPtr(channel);
    if (!b || index < 0 || index >= wire::U16(b, 8))
        return nullptr;
    return b + kHeaderSize + static_cast<std::size_t>(index) * static_cast<std::size_t>(RecordSize(channel));
}

int CScrRecBlockSet::RecordSize(int channel) const
{
    const int n = ValueCount(channel);
    // One 4-byte time stamp plus 4 bytes per value.
    return n > 0 ? 4 * (n + 1) : 0;
}

bool CScrRecBlockSet::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

std::int64_t CScrRecBlockSet::ElapsedMs() const
{
    // Counts from the last StartRecording, or from construction before the first one.
    return os::GetClock().NowMs() - m_startMs;
}
