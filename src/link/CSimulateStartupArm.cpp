/*
 * Plays the analyzer's end of the start-up exchange, driven by the messages that come in.
 * GetReceiveBuffer supplies a buffer for each payload it accepts, and OnMessage then acts on the
 * filled buffer. An announced size starts a download loop: RequestBlock asks for a piece, and the
 * arriving block leads either to the next request or to the end of the transfer. The handlers keep
 * the running flag, checksum and version in m_report, and an information request sends that array
 * as it stands.
 */
#include "link/CSimulateStartupArm.h"

#include <algorithm>
#include <cstring>

#include "link/CLinkCompressor.h"
#include "link/WireBytes.h"

namespace {
enum : std::uint8_t {
    kBootRequest = 0, kBootAnswer = 1, kAppRequest = 2, kAppAnswer = 3, kInfoRequest = 4,
    kAnnounce = 6, kBlockRequest = 7, kBlock = 8, kTransferDone = 9, kAddress = 10,
    kContinue = 11, kAppInfo = 14, kTimeRequest = 15, kBoardReport = 16, kSessionTime = 17, kSessionId = 18,
};
const char kDemoVersion[] = "Demo Application";
}

CSimulateStartupArm::CSimulateStartupArm(CCommDataLink& link, int mode) : CCommStartupBase(link), m_mode(mode)
{
    wire::Put<std::uint32_t>(m_report.data(), kNextStep, kInitialNextStep);
    wire::Put<std::uint32_t>(m_report.data(), kAppRunning, kInitialAppRunning);
}

void CSimulateStartupArm::SetSerial(const std::string& serial)
{
    // Four bytes, not a C string: padded with zeros, never terminated.
    std::uint8_t* field = m_report.data() + kBackplaneSerial;
    // Clearing first matters when a shorter serial follows a longer one: "12" after "ABCD" must
    // give 1, 2, 0, 0 and not 12CD.
    std::fill_n(field, 4, std::uint8_t{0});
    std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), 4), field);
}

void* CSimulateStartupArm::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    switch (id) {
    case kAnnounce: return size == m_announce.size() ? m_announce.data() : nullptr;
    case kSessionTime: return size == m_session.size() ? m_session.data() : nullptr;
    case kAddress: return size == m_address.size() ? m_address.data() : nullptr;
    case kBlock:
        // The limit is checked before the size decides how much memory is allocated.
        if (size > kMaxBlock)
            return nullptr;
        m_block.assign(size, 0);
        return m_block.data();
    default: return nullptr;
    }
}

void CSimulateStartupArm::OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size)
{
    if (buffer == m_block.data())
        m_block.clear();
}

void CSimulateStartupArm::RequestBlock()
{
    wire::Put<std::uint32_t>(m_request.data(), 0, m_offset);
    wire::Put<std::uint32_t>(m_request.data(), 4, m_length);
    Send(kBlockRequest, m_request.data(), 8);
}

void CSimulateStartupArm::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    std::uint8_t* info = m_report.data();
    switch (id) {
    case kBootRequest:
        wire::Put<std::uint32_t>(info, kAppRunning, 0);
        Send(kBootAnswer, nullptr, 0);
        break;
    case kAppRequest:
        wire::Put<std::uint32_t>(info, kAppRunning, 1);
        Send(kAppAnswer, nullptr, 0);
        break;
    case kInfoRequest:
        // Both answers start at the same array: mode 0 sends its first 84 bytes, any other mode
        // all 2132.
        if (m_mode == 0)
            Send(kAppInfo, info, kAppInfoSize);
        else
            Send(kBoardReport, info, kBoardReportSize);
        break;
    case kAnnounce:
        if (buffer != m_announce.data() || size != m_announce.size())
            break;
        m_size = wire::U32(m_announce.data(), 1);
        m_crc = 0;
        m_offset = 0;
        // A size of 70000 is fetched as 31744, 31744 and 6512 bytes. A size of 0 gives one request
        // of length 0, whose empty block ends the transfer.
        m_length = std::min(kMaxBlock, m_size);
        RequestBlock();
        break;
    case kBlock: {
        std::vector<std::uint8_t> block;
        // The swap keeps the data pointer valid for the check below, leaves m_block empty and
        // frees the bytes on every way out.
        block.swap(m_block);
        if (size > 0 && (buffer != block.data() || block.size() != size))
            break;
        m_crc = CLinkCompressor::Crc16(block.data(), block.size(), m_crc);
        wire::Put<std::uint32_t>(info, kCrc, m_crc);
        if (static_cast<std::uint64_t>(m_offset) + m_length >= m_size) {
            std::memset(info + kAppVersion, 0, 32);
            std::memcpy(info + kAppVersion, kDemoVersion, sizeof kDemoVersion);
            m_result[0] = 0;
            Send(kTransferDone, m_result.data(), 1);
        } else {
            m_offset += m_length;
            m_length = std::min(kMaxBlock, m_size - m_offset);
            RequestBlock();
        }
        break;
    }
    case kContinue:
        Send(kTimeRequest, m_timeRequest.data(), 4);
        break;
    case kSessionTime:
        if (buffer != m_session.data() || size != m_session.size())
            break;
        Send(kSessionId, m_session.data(), 4);
        break;
    default:
        break;
    }
}
