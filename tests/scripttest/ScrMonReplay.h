#pragma once
// The script channel replayed for monitor tests: every message the monitor
// sends is recorded with the stepped clock's time; the script state and
// step index are set by the test. MonBlock builds a table's data block
// (header words table, values per record 1, complete, sequence, count, 0;
// then per record its time i * 1000 ms and the value i).

#include "foundation/BinaryIO.h"
#include "platform/os/Clock.h"
#include "scripttest/CScrAnlMon.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

class CReplayChannel : public IScrMonTransport {
public:
    explicit CReplayChannel(os::CSteppedClock& clock) : m_clock(clock) {}
    void SendScript(std::vector<std::uint8_t> script, std::int32_t steps) override
    {
        Log("3:" + std::to_string(script.size()) + "," + std::to_string(steps));
    }
    void SendRequest(std::uint16_t table, std::uint16_t sequence) override
    {
        Log("2:" + std::to_string(table) + "," + std::to_string(sequence));
    }
    void SendAcknowledge() override { Log("4"); }
    void SendPromptValue(float value) override { Log("5:" + std::to_string(static_cast<int>(value))); }
    void SendAbort() override { Log("9"); }
    void SendStopAndSaveLog() override { Log("10"); }
    std::int32_t GetScriptState() const override { return state; }
    std::uint16_t GetStepIndex() const override { return step; }
    void Attach(CScrAnlMon&, EScrMonPart part) override { attached.push_back(static_cast<int>(part)); }
    void Detach(CScrAnlMon&, EScrMonPart) override {}

    void Log(const std::string& m) { sent.push_back({m_clock.NowMs() - start, m}); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> m;
        for (const auto& s : sent)
            m.push_back(s.second);
        return m;
    }
    std::vector<std::pair<std::int64_t, std::string>> sent;
    std::vector<int> attached;
    std::int32_t state = 1;
    std::uint16_t step = 0;
    std::int64_t start = 0;

private:
    os::CSteppedClock& m_clock;
};

inline std::vector<std::uint8_t> MonBlock(std::uint16_t table, bool complete, std::uint16_t sequence, std::uint16_t count)
{
    std::ostringstream os;
    for (std::uint16_t w : {table, std::uint16_t(1), std::uint16_t(complete ? 1 : 0), sequence, count,
                            std::uint16_t(0)})
        bin::Write<std::uint16_t>(os, w);
    for (std::uint16_t i = 0; i < count; ++i) {
        bin::Write<std::uint32_t>(os, 1000u * i);
        bin::Write<float>(os, 1.0f * i);
    }
    const std::string s = os.str();
    return {s.begin(), s.end()};
}

} // namespace test
