// Feeds arbitrary bytes to a degas unit's channel as the replies of the
// unit (split at ";", the reply's end on the line): identification, then
// status replies while the unit is accepted. No crash, no read outside the
// input. A status reply reports the six ports and only them, each with a
// known valve, activity and message, or it reports nothing.
#include "degas/CPrendaluxCom.h"
#include "degas/CPrendaluxSnk.h"
#include "degas/CSimpleCom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CQuietLine : public CSimpleCom {
public:
    CStr GetName() const override { return CStr(u"fuzz"); }

protected:
    bool WriteBytes(const std::string&) override { return true; }
    long ReadBytes(char*, std::size_t) override { return 0; }
};

void CheckPort(int port)
{
    if (port < 0 || port >= CPrendaluxCom::kPorts)
        std::abort();
}

class CUnit : public CPrendaluxSnk {
public:
    bool OnIdentity(const std::string&, const std::string&, const std::string&) override { return true; }
    void OnPortValues(int port, std::uint16_t, std::uint16_t, int valveOpen) override
    {
        CheckPort(port);
        if (valveOpen != 0 && valveOpen != 1)
            std::abort();
    }
    void OnPortStatusEnd(int port) override { CheckPort(port); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::array<CPrendaluxCom::SPortStatus, CPrendaluxCom::kPorts> ports{};
    if (CPrendaluxCom::ParseStatusText(bytes, ports))
        for (const auto& p : ports)
            if (p.valve < 0 || p.valve > 1 || p.activity < 0 || p.activity > 3 || p.message < 0 || p.message > 6)
                std::abort();

    CQuietLine line;
    CPrendaluxCom channel(line, 1);
    CUnit unit;
    channel.SetUnit(&unit);
    channel.Identify();
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find(';', start), bytes.size());
        channel.OnReply(bytes.substr(start, end - start));
        start = end + 1;
    }
    channel.ClearUnit();
    return 0;
}
