// Fetching a whole 2000-record data table (operation message 2, reply 102 of
// 32008 bytes): through the simulated analyzer on the in-process link, and
// through a loopback TCP stream of the operation channel. Time per table.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateOperation.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kPort = 0;

// Records what the operation channel delivers: how many tables have come in, and the size of the
// newest one. The benchmarks need both, because a matching count of tables alone would not show
// that a table was full.
struct CTableReceiver : CCommOperationNotify {
    int tables = 0;
    int records = 0;
    void OnDataTable(const SDataTable& table) override
    {
        ++tables;
        records = static_cast<int>(table.records.size());
    }
};

void BM_DataTableSimulatedLink(benchmark::State& state)
{
    // The clock and the loop are declared outside the inner block, so the simulated analyzer, link
    // and operation are destroyed while both still exist.
    os::CSteppedClock clock(0);
    os::CTestEventLoop loop(clock);
    {
        CDemoPhysical5130 demo(1);
        CCommDataLink link(demo);
        CCommOperation operation(link, nullptr);

        // An analysis of 2000 points, run to its end.
        std::vector<std::uint8_t> request(oprec::kAnalysisRequestSize, 0);
        request[CSimulateOperation::kReqPort] = kPort;
        request[CSimulateOperation::kReqPoMode] = 1;
        wire::Put<std::uint32_t>(request.data(), CSimulateOperation::kReqPointCount1, kRecords);
        operation.SendAnalysisRequest(request.data());
        operation.SendStartPort(kPort);
        loop.RunPending();
        // This makes 2001 rounds, one more than the points requested. The loop is drained after
        // each message so that the simulated run advances before the next one is sent.
        for (int i = 0; i <= kRecords; ++i) {
            operation.SendMessage0();
            loop.RunPending();
        }

        CTableReceiver receiver;
        for (auto _ : state) {
            operation.RequestDataTable(kPort, &receiver);
            loop.RunPending();
        }
        // Only the newest table's size is kept, so this checks the last table for 2000 records and
        // the count for exactly one table per request.
        if (receiver.records != kRecords || receiver.tables != static_cast<int>(state.iterations()))
            state.SkipWithError("table not complete");
    }
}
BENCHMARK(BM_DataTableSimulatedLink)->Unit(benchmark::kMicrosecond);

// The analyzer end of the operation channel's TCP stream on 127.0.0.1: answers
// every table request with a full table.
struct CLoopbackAnalyzer {
    os::CTcpServer server;
    std::unique_ptr<os::CTcpSocket> socket;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> reply;

    CLoopbackAnalyzer()
    {
        // One stream message is prepared once and sent for every request: the id in byte 0, the
        // payload length in bytes 1 to 4, and the table from byte 5.
        reply.assign(5 + oprec::kReplyTableSize, 0);
        reply[0] = oprec::kMsgReplyTable;
        wire::Put<std::uint32_t>(reply.data(), 1, static_cast<std::uint32_t>(oprec::kReplyTableSize));
        std::uint8_t* table = reply.data() + 5;
        wire::Put<std::uint16_t>(table, 2, kRecords);
        // Records are 16 bytes apart after an 8-byte head. The last one, i = 1999, starts at 8 +
        // 16 * 1999 = 31992 and ends at 32008, the size of the payload.
        for (int i = 0; i < kRecords; ++i)
            wire::Put<float>(table, 8 + 16 * static_cast<std::size_t>(i), static_cast<float>(i));
        // The handlers capture this, so the object must stay where it was built for as long as the
        // server or socket can call them.
        server.SetAcceptHandler([this](std::unique_ptr<os::CTcpSocket> s) {
            socket = std::move(s);
            socket->SetNoDelay(true);
            os::CTcpSocket::SHandlers h;
            h.onReadable = [this]() { OnReadable(); };
            socket->SetHandlers(h);
        });
    }
    void OnReadable()
    {
        std::uint8_t buf[4096];
        std::int64_t n;
        // Reads until nothing more is waiting. Bytes are gathered in the member buffer because a
        // message may arrive split over several calls.
        while ((n = socket->Read(buf, sizeof buf)) > 0)
            in.insert(in.end(), buf, buf + n);
        // Stream messages: id, 4-byte length, payload.
        while (in.size() >= 5) {
            const std::uint32_t length = wire::U32(in.data(), 1);
            // An incomplete message stays buffered until the next read. With a length of 10, for
            // example, nothing is handled before 15 bytes are there.
            if (in.size() < 5 + static_cast<std::size_t>(length))
                break;
            if (in[0] == oprec::kMsgDataTable)
                socket->Write(reply.data(), static_cast<std::int64_t>(reply.size()));
            // Messages with another id are dropped unanswered, but they must still be removed or
            // the loop would never get past them.
            in.erase(in.begin(), in.begin() + 5 + length);
        }
    }
};

void BM_DataTableLoopbackTcp(benchmark::State& state)
{
    os::CSteppedClock clock(0);
    os::SetClock(&clock);
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    {
        CLoopbackAnalyzer analyzer;
        // Port 0 lets the system pick a free port. A port below 3 is refused because the
        // subtraction below would go negative and wrap in the 16-bit cast.
        if (!analyzer.server.Listen("127.0.0.1", 0) || analyzer.server.Port() < 3) {
            state.SkipWithError("no loopback listener");
        } else {
            // The base lies three under the listener's port, so a listener on 40003 gives a base
            // of 40000. It is a static setting and has to be in place before the link connects.
            CCommTransport::SetStreamBasePort(static_cast<std::uint16_t>(analyzer.server.Port() - 3));
            // The probe stays on this machine, whatever the user's settings say.
            CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", CCommPhysicalTCP::kProbeTargetPort, 0);
            CCommPhysicalTCP physical;
            physical.Configure("5135", "000", "127.0.0.1", 1040);
            CCommDataLink link(physical);
            CCommOperation operation(link, nullptr);
            // Both ends run on this one loop, so the wait covers the link's switch to stream mode
            // as well as the analyzer's accepted socket, without which no request could be
            // answered.
            const bool up = loop->RunUntil([&] { return link.IsStreamMode() && analyzer.socket; }, 3000);
            CTableReceiver receiver;
            if (!up)
                state.SkipWithError("stream did not connect");
            else {
                for (auto _ : state) {
                    // The count before the request tells a new reply from earlier ones. One
                    // iteration therefore spans sending the request, the analyzer's answer and the
                    // parsing of the whole table.
                    const int before = receiver.tables;
                    operation.RequestDataTable(kPort, &receiver);
                    if (!loop->RunUntil([&] { return receiver.tables > before; }, 3000)) {
                        state.SkipWithError("no reply");
                        // SkipWithError does not leave the loop by itself, so the break is needed.
                        break;
                    }
                }
                if (receiver.records != kRecords)
                    state.SkipWithError("table not complete");
            }
        }
    }
    // The static settings are put back on every path, including the skipped ones. The loop is
    // unregistered before it is destroyed, and the clock goes last.
    CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
    CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
    os::SetEventLoop(nullptr);
    loop.reset();
    os::SetClock(nullptr);
}
BENCHMARK(BM_DataTableLoopbackTcp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
