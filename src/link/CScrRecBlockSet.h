#pragma once
// CScrRecBlockSet: the store of script-recorded data of the simulated
// analyzer, kept in fixed 1024-byte blocks that are served back to the
// program (script-channel message 13 carries one block).
//
// Block layout (little-endian):
//   0  u16 recording channel      2  u16 value count n
//   4  u8  full flag              5  u8  reserved
//   6  u16 block number           8  u16 record count
//   10 u16 reserved               12 records, each 4*(n+1) bytes:
//      u32 elapsed milliseconds, then n 32-bit floats.
// Every channel owns a ring of consecutive blocks; when its ring is full a
// new block replaces the oldest one. Channel numbers beyond the channel
// count (and channels that were never started) are served by a spare block.

#include <cstddef>
#include <cstdint>
#include <vector>

class CScrRecBlockSet {
public:
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr std::size_t kHeaderSize = 12;
    static constexpr int kMaxChannels = 128;
    // Largest value count for which one record still fits a block.
    static constexpr int kMaxValueCount = static_cast<int>((kBlockSize - kHeaderSize) / 4) - 1;

    explicit CScrRecBlockSet(int blockCount);
    virtual ~CScrRecBlockSet() = default;

    // Lays the blocks out for count channels (0..128; a larger count is
    // refused and changes nothing). Returns false when refused.
    bool SetChannelCount(int count);
    void Reset() { SetChannelCount(0); }
    int ChannelCount() const { return m_channelCount; }
    int BlocksPerChannel(int channel) const;

    void StartRecording();
    bool IsRecording() const { return m_recording; }
    // Starts a channel that has not recorded yet; false when refused.
    bool StartChannel(int channel, int valueCount);
    // The slot for the channel's next record (starting a new block when the
    // current one is full); the spare block's first record when the channel
    // cannot record. The slot stays valid until the next call.
    std::uint8_t* NextRecordSlot(int channel);
    // Stamps and counts the record written into the channel's next slot.
    void CommitRecord(int channel);
    // Writes value k (0-based, narrowed to float) into a record slot.
    static void SetValue(std::uint8_t* record, int k, double value);
    void StopAll();

    // A copy of the block's header and used records (the spare block for a
    // channel that does not exist or a block number no longer held).
    std::vector<std::uint8_t> CopyBlock(int channel, int blockNumber) const;

    int ValueCount(int channel) const;
    int CurrentBlock(int channel) const;
    int OldestBlock(int channel) const;
    int RecordCount(int channel) const;   // of the current block
    const std::uint8_t* RecordAt(int channel, int index) const;   // in the current block; null when absent
    int RecordSize(int channel) const;    // bytes; 0 for a channel that has not started

    // True when the layout or the recorded data changed since the last call.
    bool TakeChanged();

    std::int64_t ElapsedMs() const;

private:
    struct SChannel {
        std::uint32_t oldest = 0;
        std::uint32_t current = 0;
        int blockCount = 0;
        int valueCount = 0;   // 0 = not started
        int firstHolder = 0;
    };
    bool IsActive(int channel) const;
    std::uint8_t* Holder(int index) { return m_blocks.data() + static_cast<std::size_t>(index) * kBlockSize; }
    const std::uint8_t* Holder(int index) const
    {
        return m_blocks.data() + static_cast<std::size_t>(index) * kBlockSize;
    }
    int HolderOf(int channel, std::uint32_t blockNumber) const;
    void InitBlock(int channel, std::uint32_t blockNumber);
    int Capacity(int channel) const;
    const std::uint8_t* CurrentBlockPtr(int channel) const;

    int m_blockCount;
    std::vector<std::uint8_t> m_blocks;   // (blockCount + 1) blocks; the last is the spare
    int m_channelCount = 0;
    SChannel m_channels[kMaxChannels];
    bool m_recording = false;
    std::int64_t m_startMs = 0;
    bool m_changed = false;
};
