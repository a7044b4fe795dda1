/*
 * Translates between a degas unit's text protocol and calls on the unit object. Outgoing requests
 * are checked for a valid port, built as short texts and queued on the base channel; status polls
 * go out only once identification is done. An incoming status is parsed completely into a local
 * array before anything is reported, then replayed port by port as values, activity, message and
 * end. The unit is a plain pointer that may be null, in which case replies are dropped and
 * identification is refused.
 */
#include "degas/CPrendaluxCom.h"

#include <cstdio>

#include "degas/CPrendaluxSnk.h"

namespace {

// A reader over the status text; any fault sets `bad` and stops it.
class CStatusReader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit CStatusReader(const std::string& text) : m_text(text) {}
    bool Bad() const { return m_bad; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Next()
    {
        if (m_pos >= m_text.size()) {
            // The returned null character matches no letter of the grammar, so a reply cut short
            // falls into the callers' default branches.
            m_bad = true;
            return '\0';
        }
        return m_text[m_pos++];
    }
    bool Expect(char c)
    {
        // The result also covers earlier faults: a bad number read before this character makes it
        // false even when the character matches.
        if (Next() != c)
            m_bad = true;
        return !m_bad;
    }
    // Blanks, then up to five digits; none reads as 0.
    std::uint16_t Number()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        std::size_t start = m_pos;
        std::uint32_t value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(m_text[m_pos] - '0');
            ++m_pos;
            // Stopping at the sixth digit keeps value below 1000000, so the 32-bit sum can't
            // overflow before the range test.
            if (m_pos - start > 5) {
                m_bad = true;
                return 0;
            }
        }
        const std::size_t digits = m_pos - start;
        // "0" alone passes and "05" fails; "70000" has only five digits but exceeds 65535 and
        // fails too.
        if ((digits >= 2 && m_text[start] == '0') || value > 0xFFFF)
            m_bad = true;
        return static_cast<std::uint16_t>(value);
    }

private:
    const std::string& m_text;
    std::size_t m_pos = 0;
    bool m_bad = false;
};

// Reads one record up to its colon. "25 300OD1S45M0" gives temperature 25, set temperature 300,
// valve 1, then "D" with step 1, "S" for activity 2 with 45 minutes, and message 0.
bool ParsePort(CStatusReader& r, CPrendaluxCom::SPortStatus& p)
{
    p.temperature = r.Number();
    p.setTemperature = r.Number();
    switch (r.Next()) {
    case 'O': p.valve = 1; break;
    case 'C': p.valve = 0; break;
    default: return false;
    }
    switch (r.Next()) {
    case 'I': p.activity = 0; break;
    case 'C': p.activity = 3; break;
    case 'D':
        p.step = r.Number();
        switch (r.Next()) {
        case 'R': p.activity = 1; break;
        case 'S':
            p.activity = 2;
            p.minutes = r.Number();
            break;
        default: return false;
        }
        break;
    default: return false;
    }
    if (!r.Expect('M'))
        return false;
    switch (r.Next()) {
    case '0': p.message = 0; break;
    case 'S':
        p.message = 1;
        p.messageFirst = r.Number();
        p.messageMinutes = r.Number();
        break;
    case 'F':
        p.message = 2;
        p.messageMinutes = r.Number();
        break;
    case 'E':
        p.message = 4;
        p.messageMinutes = r.Number();
        break;
    case 'C':
        p.message = 5;
        p.messageFirst = r.Number();
        p.messageMinutes = r.Number();
        break;
    case 'K':
        p.message = 6;
        p.messageFirst = r.Number();
        p.messageMinutes = r.Number();
        break;
    case 'T':
        p.message = 3;
        p.messageFirst = r.Number();
        p.messageSecond = r.Number();
        p.messageMinutes = r.Number();
        break;
    default: return false;
    }
    // Number reports a fault only through the reader's flag, so the numbers read above are judged
    // here.
    return !r.Bad();
}

} // namespace

CPrendaluxCom::CPrendaluxCom(CSimpleCom& line, int number) : CSimpleComChannel(line, number) {}

CPrendaluxCom::~CPrendaluxCom() = default;

// Entries are stored as each record passes, so after a false result the array may hold the first
// few ports and must not be used. Even a blank after the sixth colon makes the result false.
bool CPrendaluxCom::ParseStatusText(const std::string& text, std::array<SPortStatus, kPorts>& ports)
{
    CStatusReader r(text);
    for (int i = 0; i < kPorts; ++i) {
        SPortStatus p;
        if (!ParsePort(r, p) || !r.Expect(':'))
            return false;
        ports[static_cast<std::size_t>(i)] = p;
    }
    return r.AtEnd() && !r.Bad();
}

void CPrendaluxCom::SendPortCommand(const char* command, int port, const std::string& tail)
{
    if (port < 0 || port >= kPorts)
        return;
    // Opening the valve of port 3 queues "VAL3O"; the range check above keeps the port a single
    // digit.
    QueueCommand(std::string(command) + static_cast<char>('0' + port) + tail, kCommandPauseMs);
}

void CPrendaluxCom::SendCancel(int port) { SendPortCommand("CAN", port); }
void CPrendaluxCom::SendClear(int port) { SendPortCommand("CLR", port); }
void CPrendaluxCom::SendSkip(int port) { SendPortCommand("SKP", port); }
void CPrendaluxCom::SendCloseValve(int port) { SendPortCommand("VAL", port, "C"); }
void CPrendaluxCom::SendOpenValve(int port) { SendPortCommand("VAL", port, "O"); }

std::string CPrendaluxCom::TemperatureText(int port, int value)
{
    if (value < 0)
        value = 0;
    if (value > 999)
        value = 999;
    // Values are held to the range, not refused: port 2 with 1200 becomes "TMP2999". The port
    // isn't checked here but in SendSetTemperature.
    return "TMP" + std::string(1, static_cast<char>('0' + port)) + std::to_string(value);
}

void CPrendaluxCom::SendSetTemperature(int port, int value)
{
    if (port < 0 || port >= kPorts)
        return;
    QueueCommand(TemperatureText(port, value), kCommandPauseMs);
}

std::string CPrendaluxCom::DegasProgramText(int port, const std::vector<SStep>& steps)
{
    std::string text = "DEG";
    text += static_cast<char>('0' + port);
    // Steps past the fifth are dropped without notice, and the count sent is the shortened one.
    const std::size_t n = steps.size() > 5 ? 5 : steps.size();
    text += static_cast<char>('0' + n);
    for (std::size_t i = 0; i < n; ++i) {
        // Three ints of up to 11 characters, three blanks and the terminator need 37 bytes at
        // most.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d %d %d ", steps[i].soakTemperature, steps[i].rampRate,
                      steps[i].soakMinutes);
        text += buffer;
    }
    // Port 2 with steps 90/10/30 and 300/5/240 gives "DEG2290 10 30 300 5 240 ", the first
    // temperature following the count digit directly.
    return text;
}

void CPrendaluxCom::SendDegasProgram(int port, const std::vector<SStep>& steps)
{
    if (port < 0 || port >= kPorts)
        return;
    QueueCommand(DegasProgramText(port, steps), kCommandPauseMs);
}

void CPrendaluxCom::Poll()
{
    if (GetIdentState() == kReady)
        QueueQuery("STT", kQueryTimeoutMs);
}

bool CPrendaluxCom::OnIdentity(const std::string& second, const std::string& first, const std::string& identity)
{
    return m_unit ? m_unit->OnIdentity(second, first, identity) : false;
}

void CPrendaluxCom::OnStatusTimeout()
{
    if (m_unit)
        m_unit->OnStatusTimeout();
}

void CPrendaluxCom::OnStatus(const std::string& text)
{
    if (!m_unit)
        return;
    std::array<SPortStatus, kPorts> ports{};
    if (!ParseStatusText(text, ports))
        return;
    for (int i = 0; i < kPorts; ++i) {
        const SPortStatus& p = ports[static_cast<std::size_t>(i)];
        m_unit->OnPortValues(i, p.temperature, p.setTemperature, p.valve);
        switch (p.activity) {
        // An idle record has no minutes of its own, so those of its message are passed: "IMF90"
        // reports 90, "IM0" reports 0.
        case 0: m_unit->OnIdle(i, p.messageMinutes); break;
        case 1: m_unit->OnRamp(i, p.step); break;
        case 2: m_unit->OnSoak(i, p.step, p.minutes); break;
        default: m_unit->OnStateC(i); break;
        }
        switch (p.message) {
        case 0: m_unit->OnNoMessage(i); break;
        case 1: m_unit->OnMessageS(i, p.messageFirst, p.messageMinutes); break;
        case 2: m_unit->OnMessageF(i, p.messageMinutes); break;
        // The argument order differs from the wire, where the minutes come last. For "C" and "K"
        // the number before the minutes is parsed but not passed on.
        case 3: m_unit->OnMessageT(i, p.messageMinutes, p.messageFirst, p.messageSecond); break;
        case 4: m_unit->OnMessageE(i, p.messageMinutes); break;
        case 5: m_unit->OnMessageC(i, p.messageMinutes); break;
        default: m_unit->OnMessageK(i, p.messageMinutes); break;
        }
        m_unit->OnPortStatusEnd(i);
    }
}
