#pragma once
// CScrRecordBlock: one block of script-recorded data as the analyzer serves
// it (script-channel message 13): a 12-byte header and the used records,
// each a 32-bit elapsed time in milliseconds and n 32-bit floats. The block
// owns its bytes; a header that claims more records than the bytes hold is
// read as holding none.

#include <cstdint>
#include <vector>

class CScrRecordBlock {
public:
    CScrRecordBlock() = default;
    explicit CScrRecordBlock(std::vector<std::uint8_t> bytes);

    bool IsValid() const { return m_valid; }
    int Channel() const;
    int ValueCount() const;
    bool IsFull() const;
    int BlockNumber() const;
    int RecordCount() const;   // 0 when the block is not valid
    int RecordSize() const { return 4 * (ValueCount() + 1); }
    // Elapsed milliseconds of record i (0 when absent).
    std::uint32_t TimeAt(int record) const;
    // Value k of record i (0 when absent).
    float ValueAt(int record, int k) const;
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_valid = false;
};
