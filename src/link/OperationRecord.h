#pragma once
// Layouts of the operation-channel messages (channel 3), little-endian,
// offsets in bytes from the start of the payload.

#include <cstddef>
#include <cstdint>

namespace oprec {

constexpr int kPorts = 6;          // port slots of every record
constexpr int kAllPorts = 6;       // port number that addresses a started group
constexpr int kDegasPorts = 12;
constexpr int kMaxRecords = 2000;  // data records and saturation-pressure values per port

// Host to analyzer.
enum : std::uint8_t {
    kMsgStatusRequest = 0,
    kMsgDataRecord = 1,
    kMsgDataTable = 2,
    kMsgPoValue = 3,
    kMsgPoTable = 4,
    kMsgAnalysisRequest = 5,
    kMsgStartPort = 6,
    kMsgEvacuation = 7,
    kMsgStartPortsA = 8,
    kMsgStartPortsB = 9,
    kMsgStopPort = 10,
    kMsgSuspendPort = 11,
    kMsgResumePort = 12,
    kMsgAbortPort = 13,
    kMsgDataComplete = 14,
    kMsgDegasStart = 15,
    kMsgDegasChange = 16,       // evacuation of listed positions
    kMsgDegasCancel = 17,
    kMsgDegasAcknowledge = 18,  // the host saw the end state
    kMsgDegasSkip = 19,         // next step, or resume a suspended position
    kMsgDegasSuspend = 20,
};
// Analyzer to host.
enum : std::uint8_t {
    kMsgStatus = 100,
    kMsgReplyRecord = 101,
    kMsgReplyTable = 102,
    kMsgReplyPoValue = 103,
    kMsgReplyPoTable = 104,
};

constexpr std::size_t kRequestSize = 8;            // messages 1 and 3
constexpr std::size_t kAnalysisRequestSize = 166380;
constexpr std::size_t kEvacuationSize = 16;
constexpr std::size_t kDegasStartSize = 984;
constexpr std::size_t kDegasChangeSize = 28;
constexpr std::size_t kDegasProgramSize = 80;

constexpr std::size_t kStatusSize = 968;
constexpr std::size_t kReplyRecordSize = 24;
constexpr std::size_t kReplyTableSize = 32008;
constexpr std::size_t kReplyPoValueSize = 16;
constexpr std::size_t kReplyPoTableSize = 16008;
constexpr std::size_t kDataRecordSize = 16;
constexpr std::size_t kPoRecordSize = 8;

// Status record: port counters, port blocks, degas entries, diagnostic value.
constexpr std::size_t Counters(int p) { return 32 * static_cast<std::size_t>(p); }
constexpr std::size_t Block(int p) { return 192 + 80 * static_cast<std::size_t>(p); }
constexpr std::size_t Degas(int d) { return 672 + 24 * static_cast<std::size_t>(d); }
constexpr std::size_t kDiagValue = 960;

// Port counters (32 bytes).
constexpr std::size_t kCRunState = 0;       // i8
constexpr std::size_t kCSuspended = 1;      // u8
constexpr std::size_t kCValueA = 4;         // f32
constexpr std::size_t kCValueB = 8;         // f32
constexpr std::size_t kCPo = 12;            // f32
constexpr std::size_t kCQualA = 16;         // u16
constexpr std::size_t kCQualB = 18;         // u16
constexpr std::size_t kCQualPo = 20;        // u16
constexpr std::size_t kCRecordCount = 22;   // u16
constexpr std::size_t kCAdsCount = 24;      // u16
constexpr std::size_t kCPoCount = 26;       // u16
constexpr std::size_t kCLastPoInt = 28;     // u16

// Port block (80 bytes).
constexpr std::size_t kBTextValues = 0;     // 4 x f32
constexpr std::size_t kBPromptList = 16;    // 6 bytes
constexpr std::size_t kBPromptCount = 24;
constexpr std::size_t kBPromptFlag = 25;
constexpr std::size_t kBPhaseFlag = 26;
constexpr std::size_t kBPhase = 27;         // i8
constexpr std::size_t kBPhaseValue = 28;
constexpr std::size_t kBByte29 = 29;
constexpr std::size_t kBProgressFlag = 30;
constexpr std::size_t kBValidFlag = 31;
constexpr std::size_t kBTextNumber = 32;    // u16
constexpr std::size_t kBTime = 34;          // u16 seconds
constexpr std::size_t kBProgress1 = 36;     // u16
constexpr std::size_t kBProgress2 = 38;     // u16
constexpr std::size_t kBPressure = 40;      // f64
constexpr std::size_t kBPressure2 = 48;     // f64
constexpr std::size_t kBQuantity = 56;      // f64
constexpr std::size_t kBPo = 64;            // f64
constexpr std::size_t kBPoValid = 72;       // u32

// Degas entry (24 bytes).
constexpr std::size_t kDValues = 0;         // 4 x f32
constexpr std::size_t kDCode = 16;          // i8

// Data record (16 bytes): the measured absolute pressure, the quantity
// dosed, the elapsed time as one 32-bit integer and the point kind (1 marks
// a regular point). Host and simulated analyzer share this layout.
constexpr std::size_t kRecPressure = 0;     // f32
constexpr std::size_t kRecQuantity = 4;     // f32
constexpr std::size_t kRecTime = 8;         // u32
constexpr std::size_t kRecKind = 12;        // u8

// Reply headers.
constexpr std::size_t kReplyRecordPort = 2;   // 101 and 103: index u16 at 0, port at 2, record at 8
constexpr std::size_t kReplyTablePort = 4;    // 102: ads count u16 at 0, record count u16 at 2, port at 4
constexpr std::size_t kReplyPoTablePort = 2;  // 104: count u16 at 0, port at 2
constexpr std::size_t kReplyBody = 8;

// Status item codes.
enum : int {
    kItemStatusReceived = 0,
    kItemSample = 1,
    kItemStatusText = 7,
    kItemPo = 13,
    kItemValueA = 19,
    kItemValueB = 25,
    kItemCounts = 31,
    kItemPhase = 37,
    kItemProgress = 43,
    kItemPressure = 49,
    kItemPressure2 = 55,
    kItemQuantity = 61,
    kItemPoValue = 67,
    kItemTime = 73,
    kItemRunState = 79,
    kItemDegas = 85,
    kItemPrompt = 97,
    kItemMarked = 103,
    kItemCleared = 109,
    kItemStatusComplete = 115,
    kItemDiag = 116,
    kItemCount = 117,
};

} // namespace oprec
