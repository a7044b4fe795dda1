// Incoming messages of the operation, manual and script channels, on both
// the program's side and the simulated analyzer's side, as the transport
// hands them over: each input is a run of records
//   [channel selector][message id][u16 length][length bytes].
// The simulated script side also walks whatever script it was given.
// The channels persist between inputs, as they do between messages.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CScrCommTransportSim.h"
#include "link/CSimulateManual.h"
#include "link/CSimulateOperation.h"
#include "link/CSimulateStartupArm.h"
#include "link/CSimulateInit.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

struct CHarness {
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CCommOperation> operation = std::make_unique<CCommOperation>(*link, nullptr);
    std::unique_ptr<CCommManual> manual = std::make_unique<CCommManual>(*link, 6);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);
    CCommOperationNotify requester{operation.get()};
    CScrDataNotify receiver{script.get()};
    CManualSnk sink;

    CHarness()
    {
        sink.Attach(manual.get());
        receiver.Attach();
    }
    ~CHarness()
    {
        sink.Detach();
        receiver.Detach();
        script.reset();
        manual.reset();
        operation.reset();
        link.reset();
        demo.reset();
    }
};

template <typename T>
void Feed(T& channel, std::uint8_t id, const std::uint8_t* data, std::uint32_t length)
{
    void* buffer = length > 0 ? channel.GetReceiveBuffer(id, length) : nullptr;
    if (buffer)
        std::memcpy(buffer, data, length);
    channel.OnMessage(id, buffer, length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One simulated analyzer for the whole run: building it for every input
    // (megabytes of tables and blocks) would dominate the time.
    static CHarness* harness = new CHarness;
    CHarness& h = *harness;
    std::size_t pos = 0;
    int records = 0;
    while (pos + 4 <= size && records < 64) {
        const std::uint8_t target = data[pos];
        const std::uint8_t id = data[pos + 1];
        std::uint32_t length = static_cast<std::uint32_t>(data[pos + 2]) | (static_cast<std::uint32_t>(data[pos + 3]) << 8);
        pos += 4;
        if (length > size - pos)
            length = static_cast<std::uint32_t>(size - pos);
        const std::uint8_t* payload = data + pos;
        pos += length;
        ++records;

        switch (target % 9) {
        case 0:
            h.operation->RequestDataTable(id % 6, &h.requester);
            Feed(*h.operation, id, payload, length);
            break;
        case 1: Feed(*h.manual, id, payload, length); break;
        case 2:
            h.script->RequestRecords(1, &h.receiver);
            h.script->SendRequest(0, 0, &h.receiver);
            Feed(*h.script, id, payload, length);
            break;
        case 3: Feed(h.demo->Operation(), id, payload, length); break;
        case 4: Feed(h.demo->Manual(), id, payload, length); break;
        case 5: Feed(h.demo->AnalysisScript(), id, payload, length); break;
        case 6: Feed(h.demo->Startup(), id, payload, length); break;
        case 7: Feed(h.demo->Init(), id, payload, length); break;
        default:
            // A script of the given bytes, run record by record.
            Feed(h.demo->AnalysisScript(), 3, payload, length);
            for (int step = 0; step < 16 && h.demo->AnalysisScript().IsRunning(); ++step)
                h.demo->AnalysisScript().OnStep();
            break;
        }
        h.loop.RunPending(20000);
    }
    return 0;
}
