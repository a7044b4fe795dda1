/*
 * Runs the start-up exchange with the analyzer: restart requests, version information, firmware
 * transfer and a few settings, each as a numbered message. A boot or application request sets a
 * pending flag, the answer restarts the link, and the next link-up or timer event reads the flag
 * to choose between StartDownload and RequestInfo. A transfer begins with AnnounceFile, is then
 * paced by the analyzer's block requests, and ends when its result arrives. Received payloads land
 * in member buffers, and sent blocks are kept until the link reports what became of them.
 */
#include "instrument/CCommStartupFE.h"

#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CLinkCompressor.h"
#include "link/WireBytes.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstring>

namespace {
// Message numbers as they go over the link. 11 and 13 have no name here, so a received message
// with either number gets no buffer and is ignored.
enum : std::uint8_t {
    kBootRequest = 0, kBootAnswer = 1, kAppRequest = 2, kAppAnswer = 3, kInfoRequest = 4, kBootInfo = 5,
    kAnnounce = 6, kBlockRequest = 7, kBlock = 8, kTransferDone = 9, kAddress = 10, kErrorCounters = 12,
    kAppInfo = 14, kTimeRequest = 15, kBoardReport = 16, kSessionTime = 17, kSessionId = 18,
};
constexpr int kWaitTimer = 1;
} // namespace

// On failure bytes keeps what it held before; an empty path fails without a read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::string data;
    if (path.empty() || !os::ReadWholeFile(path, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool FileCrc16(const std::string& path, std::uint16_t& crc)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    // Reached only after a successful read, so a caller's crc is unchanged when the function
    // returns false.
    crc = CLinkCompressor::Crc16(bytes.data(), bytes.size());
    return true;
}

CCommStartupFE::CCommStartupFE(CCommDataLink& link)
    : CCommStartupBase(link), CCommMonitor(link),
      m_sessionTime(static_cast<std::uint32_t>(CTimeStamp().GetTime64()))
{
    // The timer gets its owner before the monitor is attached, so a link event can start or stop
    // it from the first moment.
    m_wait.SetOwner(this, kWaitTimer);
    CCommMonitor::Attach();
}

CCommStartupFE::~CCommStartupFE()
{
    // Timer and link both call back into this object, so both are cut off before its members go.
    m_wait.Stop();
    CCommMonitor::Detach();
}

void CCommStartupFE::SendBootRequest()
{
    // The flag stays set after the answer has come: OnLinkUp and OnTimer need it to know why the
    // link was restarted.
    m_bootPending = true;
    Send(kBootRequest, nullptr, 0);
}

void CCommStartupFE::SendStartApplication()
{
    m_appPending = true;
    Send(kAppRequest, nullptr, 0);
}

bool CCommStartupFE::AnnounceFile(const std::string& path, std::uint8_t kind)
{
    // The previous transfer ends here even if the new file cannot be read, so a late block request
    // is refused instead of being served from the old file.
    m_fileOpen = false;
    m_file.clear();
    std::vector<std::uint8_t> bytes;
    // The announcement has 32 bits for the size, so a larger file is turned down. Both failures
    // report result 2 and send nothing.
    if (!ReadWholeFile(path, bytes) || bytes.size() > 0xFFFFFFFFu) {
        OnTransferResult(kind, 2);
        return false;
    }
    m_file = std::move(bytes);
    m_fileOpen = true;
    m_fileKind = kind;
    const auto size = static_cast<std::uint32_t>(m_file.size());
    OnFileOpened(path, kind, size);
    // Byte 0 holds the kind and bytes 1 to 4 the file size.
    m_announce[0] = kind;
    wire::Put<std::uint32_t>(m_announce.data(), 1, size);
    Send(kAnnounce, m_announce.data(), static_cast<std::uint32_t>(m_announce.size()));
    return true;
}

bool CCommStartupFE::SendAddress(const std::string& address, const std::string& netmask)
{
    std::uint8_t a[4];
    std::uint8_t m[4];
    // Both texts are parsed into locals first, so a bad netmask leaves m_address as it was. The
    // message is the four address bytes followed by the four mask bytes.
    if (!CCommPhysicalTCP::ParseIPv4(address, a) || !CCommPhysicalTCP::ParseIPv4(netmask, m))
        return false;
    std::memcpy(m_address.data(), a, 4);
    std::memcpy(m_address.data() + 4, m, 4);
    Send(kAddress, m_address.data(), 8);
    return true;
}

void CCommStartupFE::SendSessionTime()
{
    wire::Put<std::uint32_t>(m_sessionTimeBytes.data(), 0, m_sessionTime);
    Send(kSessionTime, m_sessionTimeBytes.data(), 4);
}

void CCommStartupFE::StartWait()
{
    // Clearing both flags makes this a plain wait for the link: at time-out OnTimer restarts a
    // non-stream link instead of going on to a download or an information request.
    m_bootPending = false;
    m_appPending = false;
    m_linkUp = false;
    m_wait.Start(kWaitMs);
}

void CCommStartupFE::OnTimer(int)
{
    // Once the link-up has taken the next step, a late timer event must not take it a second time.
    if (m_linkUp)
        return;
    // A request still pending at time-out means that the restart has had its waiting time, so the
    // start-up goes on. The boot flag wins if both are set.
    if (m_bootPending) {
        m_bootPending = m_appPending = false;
        m_linkUp = true;
        StartDownload();
    } else if (m_appPending) {
        m_bootPending = m_appPending = false;
        m_linkUp = true;
        RequestInfo();
    } else if (!CCommMonitor::GetLink().IsStreamMode()) {
        CCommMonitor::GetLink().Restart();
    }
}

void CCommStartupFE::OnLinkUp()
{
    // With nothing pending, the information is requested at once. With a request pending outside
    // stream mode, the wait starts again and OnTimer takes the next step after kWaitMs. With one
    // pending in stream mode, the next step follows immediately.
    const bool pending = m_bootPending || m_appPending;
    if (!pending) {
        m_linkUp = true;
        m_wait.Stop();
        RequestInfo();
    } else if (!CCommMonitor::GetLink().IsStreamMode()) {
        m_linkUp = false;
        m_wait.Start(kWaitMs);
    } else {
        m_linkUp = true;
        m_wait.Stop();
        // Copied because the flags are cleared before the call below; cleared after it, they would
        // wipe out a request made during that call.
        const bool boot = m_bootPending;
        m_bootPending = m_appPending = false;
        if (boot)
            StartDownload();
        else
            RequestInfo();
    }
}

void* CCommStartupFE::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    // A payload whose length differs from its buffer gets null, so a longer one cannot overrun the
    // member.
    auto exact = [size](auto& buffer) -> void* { return size == buffer.size() ? buffer.data() : nullptr; };
    switch (id) {
    case kBootInfo: return exact(m_bootInfo);
    case kBlockRequest: return exact(m_blockRequest);
    case kTransferDone: return exact(m_result);
    case kErrorCounters: return exact(m_counters);
    case kAppInfo: return exact(m_appInfo);
    case kTimeRequest: return exact(m_timeRequest);
    case kBoardReport: return exact(m_boardReport);
    case kSessionId: return exact(m_sessionId);
    default: return nullptr;
    }
}

void CCommStartupFE::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    switch (id) {
    case kBootAnswer:
    case kAppAnswer:
        // The analyzer restarts; over TCP the connection is built again.
        CCommMonitor::GetLink().Restart();
        break;
    case kBootInfo:
        // The pointer comparison proves that the payload landed in this member. A message for
        // which GetReceiveBuffer returned null fails it and is dropped; the other cases with a
        // payload work the same way.
        if (buffer == m_bootInfo.data() && size == kBootInfoSize)
            OnBootInfo(m_bootInfo.data());
        break;
    case kAppInfo:
        if (buffer == m_appInfo.data() && size == kAppInfoSize)
            OnApplicationInfo(m_appInfo.data());
        break;
    case kBoardReport:
        if (buffer == m_boardReport.data() && size == kBoardReportSize)
            OnBoardReport(m_boardReport.data());
        break;
    case kBlockRequest:
        if (buffer == m_blockRequest.data() && size == m_blockRequest.size())
            SendBlock();
        break;
    case kTransferDone:
        if (buffer == m_result.data() && size == 1)
            OnTransferDone();
        break;
    case kErrorCounters:
        if (buffer == m_counters.data() && size == kErrorCountersSize)
            OnErrorCounters(m_counters.data());
        break;
    case kTimeRequest:
        if (buffer == m_timeRequest.data() && size == 4)
            OnTimeRequest();
        break;
    case kSessionId:
        if (buffer == m_sessionId.data() && size == 4)
            OnSessionId(wire::U32(m_sessionId.data(), 0));
        break;
    default:
        break;
    }
}

void CCommStartupFE::SendBlock()
{
    // The request is an offset and a length of 32 bits each. The test below compares the offset
    // with the file size before subtracting, so the difference cannot wrap: in a file of 1000
    // bytes, offset 900 with length 200 is refused because only 100 bytes remain.
    const std::uint32_t offset = wire::U32(m_blockRequest.data(), 0);
    const std::uint32_t length = wire::U32(m_blockRequest.data(), 4);
    // The analyzer names the block; only what lies inside the announced file
    // and within one block is sent.
    if (!m_fileOpen || length > kMaxBlock || offset > m_file.size() || length > m_file.size() - offset) {
        CUserMessage::LogText(CStr::FromUtf8("Start-up: refused a firmware block request (offset " +
                                             std::to_string(offset) + ", length " + std::to_string(length) +
                                             ", file size " + std::to_string(m_file.size()) + ")"));
        return;
    }
    // Send is given a pointer, so each block gets a copy of its own that lasts until ReleaseBlock.
    // The copy also survives the clearing of m_file when the transfer ends first.
    m_blocks.emplace_back(m_file.begin() + offset, m_file.begin() + offset + length);
    const std::vector<std::uint8_t>& block = m_blocks.back();
    OnBlockSent(offset, length);
    Send(kBlock, block.data(), length);
}

void CCommStartupFE::ReleaseBlock(const void* data)
{
    // The data address identifies the block, since several blocks of the same size or content may
    // be waiting.
    auto it = std::find_if(m_blocks.begin(), m_blocks.end(),
                           [data](const std::vector<std::uint8_t>& b) { return b.data() == data; });
    if (it != m_blocks.end())
        m_blocks.erase(it);
}

void CCommStartupFE::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t)
{
    // Only blocks are copied for sending; the other messages with a payload go out from member
    // arrays and need no release.
    if (id == kBlock)
        ReleaseBlock(data);
}

void CCommStartupFE::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t)
{
    // A block that could not be sent is released too, or its copy would stay in m_blocks as long
    // as this object lives.
    if (id == kBlock)
        ReleaseBlock(data);
}

void CCommStartupFE::OnTransferDone()
{
    // The file is given up before the result is reported, so OnTransferResult may announce the
    // next file. Cleared afterwards, that new file would be lost.
    m_fileOpen = false;
    m_file.clear();
    m_file.shrink_to_fit();
    OnTransferResult(m_fileKind, m_result[0]);
}
