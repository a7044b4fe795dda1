#pragma once
// Script-channel messages (channels 4 and 5) and the 28-byte script status.

#include <cstddef>
#include <cstdint>

namespace scrrec {

enum : std::uint8_t {
    kMsgStatusRequest = 0,
    kMsgRequestRecords = 1,
    kMsgRequestBlock = 2,
    kMsgScript = 3,
    kMsgPromptAck = 4,
    kMsgPromptValue = 5,
    kMsgStop = 6,
    kMsgSuspend = 7,
    kMsgResume = 8,
    kMsgAbort = 9,
    kMsgStopRecording = 10,
    kMsgStatus = 11,
    kMsgRecords = 12,
    kMsgBlock = 13,
};

constexpr std::size_t kStatusSize = 28;
constexpr std::size_t kEntrySize = 8;
constexpr int kSlots = 128;
constexpr std::uint32_t kMaxMessage = 65535;   // messages 11 to 13 carry at most this

constexpr std::size_t kId = 0;          // u32
constexpr std::size_t kState = 4;       // i8: 0 idle, 1 running, 3 finished, 4 aborted
constexpr std::size_t kPaused = 5;
constexpr std::size_t kStep = 6;        // u16
constexpr std::size_t kStep2 = 8;       // u16
constexpr std::size_t kWaitNumber = 10; // u16
constexpr std::size_t kWaitFlag = 12;
constexpr std::size_t kWaitKind = 13;
constexpr std::size_t kWaitValue = 14;  // u16
constexpr std::size_t kIndNumber = 16;  // u16
constexpr std::size_t kIndFlag = 18;
constexpr std::size_t kIndValue = 20;   // u16
constexpr std::size_t kCounter1 = 22;   // u16
constexpr std::size_t kCounter2 = 24;   // u16
constexpr std::size_t kEntryCount = 26; // u16

enum : std::int8_t { kStateIdle = 0, kStateRunning = 1, kStateFinished = 3, kStateAborted = 4 };

// Script command records: block-structure opcodes.
enum : std::uint32_t {
    kOpStepA = 32753,
    kOpRepeatStart = 32754,
    kOpRepeatEnd = 32755,
    kOpNoOpA = 32758,
    kOpNoOpB = 32759,
    kOpChannelCount = 32760,
    kOpStartChannel = 32761,
    kOpRecord = 32764,
    kOpStepB = 32765,
};

} // namespace scrrec
