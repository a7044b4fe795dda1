#include "degas/CSimpleComChannel.h"

#include <cctype>

#include "degas/CSimpleCom.h"

CSimpleComChannel::CSimpleComChannel(CSimpleCom& line, int number) : m_line(line), m_number(number)
{
    m_line.Register(number, this);
}

CSimpleComChannel::~CSimpleComChannel() { m_line.Unregister(m_number, this); }

int CSimpleComChannel::GetQueuedCount() const { return (m_write - m_read + kRingSize) % kRingSize; }

const CSimpleComChannel::SEntry* CSimpleComChannel::Head() const
{
    return m_read == m_write ? nullptr : &m_ring[static_cast<std::size_t>(m_read)];
}

void CSimpleComChannel::Queue(bool query, const std::string& text, std::uint32_t ms)
{
    const int next = (m_write + 1) % kRingSize;
    if (next == m_read)
        return;   // full: the entry is lost
    SEntry& e = m_ring[static_cast<std::size_t>(m_write)];
    e.query = query;
    e.framed = ";" + std::string(1, static_cast<char>('0' + m_number)) + text + ";";
    e.ms = ms;
    m_write = next;
    m_line.SendNext();
}

void CSimpleComChannel::QueueCommand(const std::string& text, std::uint32_t pauseMs) { Queue(false, text, pauseMs); }

void CSimpleComChannel::QueueQuery(const std::string& text, std::uint32_t timeoutMs) { Queue(true, text, timeoutMs); }

void CSimpleComChannel::Identify()
{
    m_ident = kAskIdentity;
    QueueQuery("GSN", kQueryTimeoutMs);
}

void CSimpleComChannel::DropHead()
{
    if (m_read == m_write)
        return;
    m_ring[static_cast<std::size_t>(m_read)] = SEntry();
    m_read = (m_read + 1) % kRingSize;
}

void CSimpleComChannel::OnSendDone()
{
    DropHead();
    m_timeouts = 0;
    if (m_ident == kExecute) {
        m_ident = kAskAgain;
        QueueQuery("QRY", kQueryTimeoutMs);
    }
}

void CSimpleComChannel::OnTimeout()
{
    if (++m_timeouts < kTries)
        return;   // the head entry goes out again on the channel's next turn
    DropHead();
    m_timeouts = 0;
    switch (m_ident) {
    case kAskIdentity:
    case kAskQuery:
    case kAskAgain:
        m_identTimedOut = true;
        OnIdentity(std::string(), std::string(), m_identity);
        m_identTimedOut = false;
        m_ident = kUnidentified;
        break;
    case kReady:
        m_ident = kUnidentified;
        OnStatusTimeout();
        break;
    default:
        break;
    }
}

namespace {

// 1 to 9 characters that read wholly as a decimal integer of 0 or more.
bool IsIdentityNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-')
        ++i;
    if (i == text.size())
        return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return false;
    if (text[0] == '-')
        return text.find_first_not_of("0", 1) == std::string::npos;   // -0 only
    return true;
}

} // namespace

void CSimpleComChannel::OnReply(const std::string& reply)
{
    const char digit = static_cast<char>('0' + m_number);
    const bool ours = !reply.empty() && reply[0] == digit;
    const std::string rest = reply.empty() ? std::string() : reply.substr(1);
    if (m_ident != kAskIdentity && !ours) {
        // Another unit's reply is not taken as ours; it counts as a try
        // that got no answer, so a unit that always answers with another
        // digit is given up like a silent one instead of asked forever.
        OnTimeout();
        return;
    }
    DropHead();
    m_timeouts = 0;
    switch (m_ident) {
    case kAskIdentity:
        m_identity = ours && IsIdentityNumber(rest) ? rest : std::string("---");
        m_ident = kAskQuery;
        QueueQuery("QRY", kQueryTimeoutMs);
        break;
    case kAskQuery:
    case kAskAgain:
        OnQueryReply(rest);
        break;
    case kReady:
        OnStatus(rest);
        break;
    default:
        break;
    }
}

void CSimpleComChannel::OnQueryReply(const std::string& text)
{
    // Fields: after the first "=" up to the next ":" (or the end), then
    // after the next "=" up to the following ":".
    std::string first;
    std::string second;
    std::size_t at = text.find('=');
    if (at != std::string::npos) {
        const std::size_t end = text.find(':', at + 1);
        first = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end == std::string::npos ? std::string::npos : text.find('=', end);
        if (at != std::string::npos) {
            const std::size_t end2 = text.find(':', at + 1);
            second = text.substr(at + 1, end2 == std::string::npos ? std::string::npos : end2 - at - 1);
        }
    }
    if (!second.empty() || m_ident == kAskAgain) {
        m_ident = kReady;
        if (!OnIdentity(second, first, m_identity))
            m_ident = kUnidentified;
        return;
    }
    m_ident = kExecute;
    QueueCommand("EXE", kExePauseMs);
}
