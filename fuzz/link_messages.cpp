// Incoming messages of the operation, manual and script channels, on both
// the program's side and the simulated analyzer's side, as the transport
// hands them over: each input is a run of records
//   [channel selector][message id][u16 length][length bytes].
// The simulated script side also walks whatever script it was given.
// The channels persist between inputs, as they do between messages.
// A reply to the program's operation channel is preceded by its request,
// for the port the reply names, so whole data tables (32,008 bytes) and
// saturation-pressure tables (16,008 bytes) reach their decoders and the
// requester, which checks what it is handed. Inputs may hold a whole table
// of each kind (the default limit, 4,096 bytes, holds neither).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
#include "link/OperationRecord.h"
#include "link/OperationReplies.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

// A table handed over keeps within its block: at most 2000 entries, the
// adsorption records among the records, the port one the reply may name.
class CCheckingRequester : public CCommOperationNotify {
public:
    using CCommOperationNotify::CCommOperationNotify;
    void OnDataTable(const SDataTable& table) override
    {
        if (table.port < 0 || table.port >= oprec::kPorts || table.records.size() > oprec::kMaxRecords ||
            table.adsorptionCount < 0 || static_cast<std::size_t>(table.adsorptionCount) > table.records.size())
            std::abort();
    }
    void OnPoTable(const SPoTable& table) override
    {
        if (table.port < 0 || table.port >= oprec::kPorts || table.values.size() > oprec::kMaxRecords)
            std::abort();
    }
};

// The port a reply of the operation channel names (where it has one).
int ReplyPort(std::uint8_t id, const std::uint8_t* payload, std::uint32_t length)
{
    std::size_t at = 0;
    switch (id) {
    case oprec::kMsgReplyRecord:
    case oprec::kMsgReplyPoValue: at = oprec::kReplyRecordPort; break;
    case oprec::kMsgReplyTable: at = oprec::kReplyTablePort; break;
    case oprec::kMsgReplyPoTable: at = oprec::kReplyPoTablePort; break;
    default: return id % oprec::kPorts;
    }
    return at < length ? payload[at] % oprec::kPorts : id % oprec::kPorts;
}

struct CHarness {
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CCommOperation> operation = std::make_unique<CCommOperation>(*link, nullptr);
    std::unique_ptr<CCommManual> manual = std::make_unique<CCommManual>(*link, 6);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);
    CCheckingRequester requester{operation.get()};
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

// Without a limit of the caller's, inputs may hold a whole data table and a
// whole saturation-pressure table with their record heads: libFuzzer reads
// the flags after this, so a -max_len given on the command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::string limit = "-max_len=" +
                               std::to_string(2 * 4 + oprec::kReplyTableSize + oprec::kReplyPoTableSize + 1024);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    bool given = false;
    for (char* arg : args)
        given = given || std::string(arg).rfind("-max_len=", 0) == 0;
    if (!given && !args.empty()) {
        args.insert(args.begin() + 1, limit.data());
        *argc = static_cast<int>(args.size());
        args.push_back(nullptr);
        *argv = args.data();
    }
    return 0;
}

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
        case 0: {
            const int port = ReplyPort(id, payload, length);
            switch (id) {
            case oprec::kMsgReplyRecord: h.operation->RequestDataRecord(port, 0, &h.requester); break;
            case oprec::kMsgReplyPoValue: h.operation->RequestPoValue(port, 0, &h.requester); break;
            case oprec::kMsgReplyPoTable: h.operation->RequestPoTable(port, &h.requester); break;
            default: h.operation->RequestDataTable(port, &h.requester); break;
            }
            Feed(*h.operation, id, payload, length);
            break;
        }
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
