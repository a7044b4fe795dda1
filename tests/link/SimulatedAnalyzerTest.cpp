// The simulated analyzer driven end to end through the in-process link, the
// data links and the transports on the deterministic test event loop.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CScrCommTransportSim.h"
#include "link/CScrDataNotify.h"
#include "link/CScrRecordBlock.h"
#include "link/CScrSim5130.h"
#include "link/CScrRecordWriter.h"
#include "link/CSimulateInit.h"
#include "link/CSimulateManual.h"
#include "link/CSimulateOperation.h"
#include "link/CSimulateStartupArm.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

using namespace oprec;

namespace {

// Records what the operation channel reports.
struct CObserver : CCommOperationNotify {
    using CCommOperationNotify::CCommOperationNotify;
    std::vector<std::int8_t> runStates[6];
    std::vector<std::uint16_t> recordCounts[6];
    int statuses = 0;
    std::vector<SDataRecord> records;
    std::vector<SDataTable> tables;
    std::vector<SPoTable> poTables;
    void OnPortRunState(int port, std::int8_t state, bool) override { runStates[port].push_back(state); }
    void OnPortCounts(int port, std::uint16_t records_, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
        recordCounts[port].push_back(records_);
    }
    void OnStatusReceived() override { ++statuses; }
    void OnDataRecord(int, int, const SDataRecord& record) override { records.push_back(record); }
    void OnDataTable(const SDataTable& table) override { tables.push_back(table); }
    void OnPoTable(const SPoTable& table) override { poTables.push_back(table); }
};

class SimulatedAnalyzer : public ::testing::Test {
protected:
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CCommOperation> operation = std::make_unique<CCommOperation>(*link, nullptr);
    std::unique_ptr<CCommManual> manual = std::make_unique<CCommManual>(*link, 6);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);

    void Settle() { loop.RunPending(); }

    // An analysis request for `points` points in the first form.
    static std::vector<std::uint8_t> Request(int port, int points, int poMode = 1, bool freeSpace = false)
    {
        std::vector<std::uint8_t> block(kAnalysisRequestSize, 0);
        block[CSimulateOperation::kReqPort] = static_cast<std::uint8_t>(port);
        block[CSimulateOperation::kReqFreeSpace] = freeSpace ? 1 : 0;
        block[CSimulateOperation::kReqPoMode] = static_cast<std::uint8_t>(poMode);
        wire::Put<std::uint16_t>(block.data(), CSimulateOperation::kReqAdsCount1, static_cast<std::uint16_t>(points));
        wire::Put<std::uint32_t>(block.data(), CSimulateOperation::kReqPointCount1, static_cast<std::uint32_t>(points));
        for (int i = 0; i < points; ++i)
            wire::Put<float>(block.data(), CSimulateOperation::kReqPressures + 4 * static_cast<std::size_t>(i),
                             0.1f * static_cast<float>(i + 1));
        return block;
    }
};

TEST_F(SimulatedAnalyzer, ThreePointAnalysisEndsOnTheFourthStatusRequestWithTheGivenValues)
{
    CObserver observer(operation.get());
    observer.Attach();
    const int port = 2;
    const std::vector<std::uint8_t> request = Request(port, 3);
    operation->SendAnalysisRequest(request.data());
    operation->SendStartPort(port);
    Settle();

    int requests = 0;
    while (requests < 10) {
        operation->SendMessage0();
        Settle();
        ++requests;
        if (observer.runStates[port].back() == 2)
            break;
    }
    EXPECT_EQ(requests, 4) << "records come on requests 1 to 3; the 4th status shows the end";
    EXPECT_EQ(observer.recordCounts[port].back(), 3);

    // Each record: pressure = p/p0 * 760 + port, the quantity the port dosed at it,
    // time (32 bits) = (600 / record count) * i + port + 40, point kind 1.
    operation->RequestDataTable(port, &observer);
    Settle();
    ASSERT_EQ(observer.tables.size(), 1u);
    const SDataTable& t = observer.tables[0];
    ASSERT_EQ(t.records.size(), 3u);
    EXPECT_EQ(t.port, port);
    const std::uint32_t times[3] = {0 + 42, 300 + 42, 400 + 42};
    for (std::size_t i = 0; i < 3; ++i) {
        const SDataRecord& rec = t.records[i];
        const float pressure = 0.1f * static_cast<float>(i + 1) * 760.0f + port;
        EXPECT_FLOAT_EQ(rec.pressure, pressure);
        EXPECT_FLOAT_EQ(rec.quantity, CSimulateOperation::DosedQuantity(pressure, port));
        EXPECT_EQ(rec.elapsed, times[i]) << "record " << i;
        EXPECT_EQ(rec.kind, 1);
    }

    // One record by index, and index 0 of an empty port gives the zero record.
    operation->RequestDataRecord(port, 1, &observer);
    Settle();
    operation->RequestDataRecord(0, 0, &observer);
    Settle();
    ASSERT_EQ(observer.records.size(), 2u);
    EXPECT_EQ(observer.records[0], t.records[1]);
    EXPECT_EQ(observer.records[1], SDataRecord{});

    // Data complete frees the port.
    operation->SendDataComplete(port);
    operation->SendMessage0();
    Settle();
    EXPECT_EQ(observer.runStates[port].back(), 0);
    EXPECT_EQ(observer.recordCounts[port].back(), 0);
}

// A fresh analyzer shows every port idle: no phase, no progress, no point,
// and the Po its port's transducer reads (the manual status's reading of the
// same port). While a port measures, its block shows the analysis phase,
// the points so far of the points requested, the last point and the
// seconds since the start;
// data complete makes the port idle again.
TEST_F(SimulatedAnalyzer, PortsStartIdleShowTheirRunAndAreIdleAgainAfterDataComplete)
{
    CObserver observer(operation.get());
    observer.Attach();
    operation->SendMessage0();
    Settle();
    struct SShown {
        int phase, progressFlag, first, second, validFlag, seconds;
        double pressure;
    };
    auto shown = [&](int p) {
        const std::uint8_t* b = operation->GetStatusImage() + Block(p);
        return SShown{static_cast<std::int8_t>(b[kBPhase]),
                      b[kBProgressFlag],
                      wire::U16(b, kBProgress1),
                      wire::U16(b, kBProgress2),
                      b[kBValidFlag],
                      wire::U16(b, kBTime),
                      wire::Get<double>(b, kBPressure)};
    };
    auto isIdle = [&](int p) {
        const SShown s = shown(p);
        return s.phase == 0 && s.progressFlag == 0 && s.first == 0 && s.second == 0 && s.validFlag == 0 &&
               s.seconds == 0 && s.pressure == 0.0;
    };
    for (int p = 0; p < kPorts; ++p) {
        EXPECT_TRUE(isIdle(p)) << "port " << p;
        const std::uint8_t* b = operation->GetStatusImage() + Block(p);
        EXPECT_EQ(wire::U32(b, kBPoValid), 1u);
        EXPECT_DOUBLE_EQ(wire::Get<double>(b, kBPo), CSimulateOperation::kPortPoMmHg);
        EXPECT_FLOAT_EQ(wire::F32(demo->Manual().Status(), manrec::PortA(p)),
                        static_cast<float>(CSimulateOperation::kPortPoMmHg))
            << "the manual status reads the same Po on port " << p;
    }

    const int port = 3;
    const std::vector<std::uint8_t> request = Request(port, 4);
    operation->SendAnalysisRequest(request.data());
    operation->SendStartPort(port);
    Settle();
    clock.Advance(5000);
    operation->SendMessage0(); // the first point is added after this status
    Settle();
    clock.Advance(2000);
    operation->SendMessage0(); // shows it, adds the second
    Settle();
    const SShown one = shown(port);
    EXPECT_EQ(one.phase, 3) << "measuring points: the analysis phase";
    EXPECT_EQ(one.progressFlag, 1);
    EXPECT_EQ(one.first, 1);
    EXPECT_EQ(one.second, 4) << "points so far of the points requested";
    EXPECT_EQ(one.validFlag, 1);
    EXPECT_EQ(one.seconds, 5) << "whole seconds since the port started";
    const float first = 0.1f * 760.0f + port;
    EXPECT_DOUBLE_EQ(one.pressure, first);
    const std::uint8_t* b = operation->GetStatusImage() + Block(port);
    EXPECT_DOUBLE_EQ(wire::Get<double>(b, kBPressure2), first / CSimulateOperation::kPortPoMmHg);
    // The quantity adsorbed: what the sample holds, not the dose that also
    // fills the free space.
    EXPECT_DOUBLE_EQ(wire::Get<double>(b, kBQuantity),
                     static_cast<float>(CSimulateOperation::HeldQuantity(first, port)));
    EXPECT_LT(wire::Get<double>(b, kBQuantity), CSimulateOperation::DosedQuantity(first, port));
    for (int p = 0; p < kPorts; ++p) {
        if (p != port) {
            EXPECT_TRUE(isIdle(p)) << "port " << p << " stays idle while port " << port << " runs";
        }
    }

    for (int i = 0; i < 6 && observer.runStates[port].back() != 2; ++i) {
        operation->SendMessage0();
        Settle();
    }
    EXPECT_EQ(observer.runStates[port].back(), 2);
    EXPECT_EQ(shown(port).first, 4);
    operation->SendDataComplete(port);
    operation->SendMessage0();
    Settle();
    EXPECT_TRUE(isIdle(port)) << "data complete shows the port idle";
}

// The second form of the request, as the program's analysis sends it: the
// number of adsorption targets at 12222 is the table's adsorption count
// (every rising target an adsorption point). With a point interval the
// points come that far apart on the program's clock, the first at once.
TEST_F(SimulatedAnalyzer, APointIntervalSpacesThePointsOnTheProgramsClock)
{
    CObserver observer(operation.get());
    observer.Attach();
    const int port = 0;
    std::vector<std::uint8_t> request = Request(port, 3);
    request[CSimulateOperation::kReqSecondForm] = 1;
    wire::Put<std::uint16_t>(request.data(), CSimulateOperation::kReqPointCount2, 3);
    wire::Put<std::uint16_t>(request.data(), CSimulateOperation::kReqAdsCount2, 3);
    demo->Operation().SetPointInterval(60000);
    operation->SendAnalysisRequest(request.data());
    operation->SendStartPort(port);
    Settle();
    // A status shows the points of the steps before it (each request steps
    // the simulation after its status went out): two requests in a row
    // show what the clock allowed until the first.
    auto status = [&] {
        for (int i = 0; i < 2; ++i) {
            operation->SendMessage0();
            Settle();
        }
        return observer.recordCounts[port].empty() ? 0 : observer.recordCounts[port].back();
    };
    EXPECT_EQ(status(), 1) << "the first point comes at once";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(status(), 1) << "no point before the interval";
    clock.Advance(59999);
    EXPECT_EQ(status(), 1);
    clock.Advance(1);
    EXPECT_EQ(status(), 2) << "the next point when the interval has passed";
    clock.Advance(60000);
    EXPECT_EQ(status(), 3);
    operation->RequestDataTable(port, &observer);
    Settle();
    ASSERT_EQ(observer.tables.size(), 1u);
    EXPECT_EQ(observer.tables[0].adsorptionCount, 3) << "three rising targets, three adsorption points";
    EXPECT_EQ(observer.tables[0].records.size(), 3u);
}

// Ports started as one group (message 9) measure one at a time: each
// status request advances the first running group port only. Port 6 in a
// command addresses the whole group: suspended, no port advances; resumed,
// they go on; stopped, every group port ends and the group is dissolved.
TEST_F(SimulatedAnalyzer, AGroupAdvancesOnePortAtATimeAndPortSixCommandsTheWholeGroup)
{
    for (int port : {1, 2}) {
        const std::vector<std::uint8_t> request = Request(port, 3);
        operation->SendAnalysisRequest(request.data());
    }
    const std::uint8_t flags[6] = {0, 1, 1, 0, 0, 0};
    operation->SendStartPortsB(flags);
    Settle();
    const CSimulateOperation& sim = demo->Operation();
    auto records = [&](int p) { return wire::U16(sim.GetStatus() + Counters(p), kCRecordCount); };
    auto request = [&] {
        operation->SendMessage0();
        Settle();
    };
    request();
    request();
    EXPECT_EQ(records(1), 2);
    EXPECT_EQ(records(2), 0) << "the second group port waits while the first measures";

    operation->SendSuspendPort(kAllPorts);
    Settle();
    request();
    EXPECT_EQ(records(1), 2) << "a suspended group does not advance";
    EXPECT_EQ(sim.GetStatus()[Counters(2) + kCSuspended], 1);
    operation->SendResumePort(kAllPorts);
    Settle();
    request();
    request();
    EXPECT_EQ(records(1), 3);
    EXPECT_EQ(records(2), 1) << "once the first port has its points the next one measures";

    operation->SendStopPort(kAllPorts);
    Settle();
    for (int p : {1, 2}) {
        EXPECT_EQ(static_cast<std::int8_t>(sim.GetStatus()[Counters(p) + kCRunState]), 2) << "port " << p;
        EXPECT_EQ(static_cast<std::int8_t>(sim.GetStatus()[Block(p) + kBPhase]), 3) << "port " << p;
    }
    operation->SendSuspendPort(kAllPorts);
    Settle();
    EXPECT_EQ(sim.GetStatus()[Counters(1) + kCSuspended], 0) << "the stopped group is dissolved";
}

// An evacuation (message 7) runs on its port: text 13 while the third text
// value falls by twice the first value plus 2 each status request; below
// the second value the port has ended (run state 2, text 0, no progress).
TEST_F(SimulatedAnalyzer, AnEvacuationRunsDownToItsEndOnItsPort)
{
    std::uint8_t block[16] = {};
    wire::Put<float>(block, 0, 5.0f);
    wire::Put<float>(block, 4, 5.0f);
    wire::Put<float>(block, 8, 10.0f);
    block[12] = 4;
    operation->SendEvacuation(block);
    Settle();
    const std::uint8_t* b = demo->Operation().GetStatus() + Block(4);
    const std::uint8_t* c = demo->Operation().GetStatus() + Counters(4);
    EXPECT_EQ(wire::U16(b, kBTextNumber), 13);
    EXPECT_EQ(c[kCRunState], 1);
    operation->SendMessage0();
    Settle();
    EXPECT_FLOAT_EQ(wire::F32(b, kBTextValues + 8), 350.0f - 12.0f);
    int requests = 1;
    for (; requests < 100 && c[kCRunState] == 1; ++requests) {
        operation->SendMessage0();
        Settle();
    }
    EXPECT_EQ(requests, 29) << "350 falls below 5 on the 29th step of 12";
    EXPECT_EQ(c[kCRunState], 2);
    EXPECT_EQ(wire::U16(b, kBTextNumber), 0);
    EXPECT_EQ(wire::U16(b, kBProgress1), 0);
}

// A degas position that keeps what the simulated analyzer hands it and
// reports its own number, so that a message or a status entry that reaches
// the wrong position shows.
class CRecordingDegasPort : public CSimDegasPort {
public:
    explicit CRecordingDegasPort(int position, std::vector<int>& stepOrder)
        : m_position(position), m_stepOrder(stepOrder)
    {
    }
    void Start(const std::uint8_t* entry) override { started.assign(entry, entry + 80); }
    void Evacuate(float rate_, std::uint16_t limit_, std::uint16_t setPoint_) override
    {
        rate = rate_;
        limit = limit_;
        setPoint = setPoint_;
        ++evacuations;
    }
    void Cancel() override { messages.push_back(17); }
    void Acknowledge() override { messages.push_back(18); }
    void Skip() override { messages.push_back(19); }
    void Suspend() override { messages.push_back(20); }
    SDegasStatusEntry Step() override
    {
        m_stepOrder.push_back(m_position);
        SDegasStatusEntry e;
        for (int i = 0; i < 4; ++i)
            e.values[i] = static_cast<float>(10 * m_position + i);
        e.state = static_cast<std::int8_t>(m_position + 1);
        return e;
    }

    std::vector<std::uint8_t> started;
    float rate = 0.0f;
    std::uint16_t limit = 0, setPoint = 0;
    int evacuations = 0;
    std::vector<int> messages;

private:
    int m_position;
    std::vector<int>& m_stepOrder;
};

// The twelve degas positions: a fresh one reports all zeros (not the rest
// values of an ended run); each message reaches the positions its bytes
// name, message 15 with each position's own entry; every status request
// steps all twelve, position 0 first, into their status entries.
TEST_F(SimulatedAnalyzer, DegasMessagesReachThePositionsTheirBytesName)
{
    operation->SendMessage0();
    Settle();
    for (int d = 0; d < 12; ++d) {
        const std::uint8_t* e = demo->Operation().GetStatus() + Degas(d);
        EXPECT_EQ(std::vector<std::uint8_t>(e, e + 17), std::vector<std::uint8_t>(17, 0)) << "position " << d;
    }

    std::vector<int> stepOrder;
    std::array<CRecordingDegasPort*, 12> ports{};
    for (int d = 0; d < 12; ++d) {
        auto port = std::make_unique<CRecordingDegasPort>(d, stepOrder);
        ports[static_cast<std::size_t>(d)] = port.get();
        demo->Operation().SetDegasPort(d, std::move(port));
    }

    std::array<std::uint8_t, 984> start{};
    start[0] = 2;
    start[8] = 5;
    start[9] = 2;
    wire::Put<float>(start.data(), 24, 1.5f);
    wire::Put<float>(start.data(), 24 + 80, 2.5f);
    start[24 + 79] = 0x5A;
    operation->SendDegasStart(start.data());
    Settle();
    ASSERT_EQ(ports[5]->started.size(), 80u);
    ASSERT_EQ(ports[2]->started.size(), 80u);
    EXPECT_FLOAT_EQ(wire::F32(ports[5]->started.data(), 0), 1.5f) << "entry 0 to the first position listed";
    EXPECT_EQ(ports[5]->started[79], 0x5A);
    EXPECT_FLOAT_EQ(wire::F32(ports[2]->started.data(), 0), 2.5f) << "entry 1 to the second";
    EXPECT_EQ(ports[2]->started[79], 0);

    std::array<std::uint8_t, 28> evacuation{};
    evacuation[7] = 2;
    evacuation[8] = 3;
    evacuation[9] = 9;
    wire::Put<float>(evacuation.data(), 20, 7.5f);
    wire::Put<std::uint16_t>(evacuation.data(), 24, 12);
    wire::Put<std::uint16_t>(evacuation.data(), 26, 40);
    operation->SendDegasEvacuation(evacuation.data());
    operation->SendDegasCancel(6);
    operation->SendDegasAcknowledge(7);
    operation->SendDegasSkip(8);
    operation->SendDegasCommand20(11);
    Settle();
    for (int d = 0; d < 12; ++d) {
        const CRecordingDegasPort& p = *ports[static_cast<std::size_t>(d)];
        SCOPED_TRACE(d);
        EXPECT_EQ(p.started.empty(), d != 5 && d != 2);
        EXPECT_EQ(p.evacuations, d == 3 || d == 9 ? 1 : 0);
        const std::map<int, int> message{{6, 17}, {7, 18}, {8, 19}, {11, 20}};
        const auto it = message.find(d);
        EXPECT_EQ(p.messages, it == message.end() ? std::vector<int>{} : std::vector<int>{it->second});
    }
    EXPECT_FLOAT_EQ(ports[9]->rate, 7.5f);
    EXPECT_EQ(ports[9]->limit, 12);
    EXPECT_EQ(ports[9]->setPoint, 40);

    stepOrder.clear();
    operation->SendMessage0();
    Settle();
    std::vector<int> ascending(12);
    for (int d = 0; d < 12; ++d)
        ascending[static_cast<std::size_t>(d)] = d;
    EXPECT_EQ(stepOrder, ascending);
    for (int d = 0; d < 12; ++d) {
        const std::uint8_t* e = demo->Operation().GetStatus() + Degas(d);
        EXPECT_EQ(static_cast<std::int8_t>(e[kDCode]), d + 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(wire::F32(e, kDValues + 4 * static_cast<std::size_t>(i)), static_cast<float>(10 * d + i));
    }
}

TEST_F(SimulatedAnalyzer, SaturationPressureTableAndFreeSpaceSteps)
{
    CObserver observer(operation.get());
    observer.Attach();
    const int port = 1;
    const std::vector<std::uint8_t> request = Request(port, 1, 0, true);
    operation->SendAnalysisRequest(request.data());
    operation->SendStartPort(port);
    for (int i = 0; i < 4; ++i) {   // value A, value B, Po table, first record
        operation->SendMessage0();
        Settle();
    }
    const std::uint8_t* c = operation->GetStatusImage();   // image as of the 4th request: three steps done
    // A tube's free spaces as a real one shows them: some 10 to 25 cm3 warm,
    // and 3 to 3.4 times that with the tube in the bath (the range the
    // isotherm's validation check accepts).
    const float ambient = wire::F32(c + Counters(port), kCValueA);
    const float analysis = wire::F32(c + Counters(port), kCValueB);
    EXPECT_GE(ambient, 10.0f);
    EXPECT_LE(ambient, 25.0f);
    EXPECT_GE(analysis, 3.0f * ambient);
    EXPECT_LE(analysis, 3.4f * ambient);
    EXPECT_EQ(wire::U16(c + Counters(port), kCQualA), 6);
    EXPECT_EQ(wire::U16(c + Counters(port), kCQualB), 11);
    EXPECT_EQ(wire::U16(c + Counters(port), kCPoCount), 10);
    EXPECT_EQ(wire::U16(c + Counters(port), kCLastPoInt), 9 * 60 + 30 + port);

    operation->RequestPoTable(port, &observer);
    Settle();
    ASSERT_EQ(observer.poTables.size(), 1u);
    const SPoTable& po = observer.poTables[0];
    ASSERT_EQ(po.values.size(), 10u);
    for (int j = 0; j < 10; ++j) {
        EXPECT_FLOAT_EQ(po.values[static_cast<std::size_t>(j)].value, static_cast<float>(j + port + 750));
        EXPECT_EQ(po.values[static_cast<std::size_t>(j)].stamp, j * 60 + 30 + port);
    }
}

// A port doses with the free spaces the host reduces its points with: the
// ones it measured when asked to, else the request's entered ones, else
// (none usable) the shipped sample's.
TEST_F(SimulatedAnalyzer, APortDosesWithTheFreeSpacesTheHostReducesWith)
{
    const int port = 3;
    const float measuredA = CSimulateOperation::MeasuredAmbientFreeSpace(port);
    const float measuredB = CSimulateOperation::MeasuredAnalysisFreeSpace(port);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool measure;
        float enteredA, enteredB;
        double usedA, usedB;
    };
    const Case cases[] = {
        {true, 20.0f, 64.0f, measuredA, measuredB},
        {false, 20.0f, 64.0f, 20.0, 64.0},
        {false, 0.0f, 0.0f, 16.0, 45.0},
        {false, nan, 64.0f, 16.0, 45.0},
    };
    for (const Case& k : cases) {
        CObserver observer(operation.get());
        observer.Attach();
        std::vector<std::uint8_t> request = Request(port, 1, 1, k.measure);
        wire::Put<float>(request.data(), CSimulateOperation::kReqAmbientFreeSpace, k.enteredA);
        wire::Put<float>(request.data(), CSimulateOperation::kReqAnalysisFreeSpace, k.enteredB);
        operation->SendAbortPort(port);
        operation->SendDataComplete(port);
        operation->SendAnalysisRequest(request.data());
        operation->SendStartPort(port);
        Settle();
        for (int i = 0; i < 4; ++i) {
            operation->SendMessage0();
            Settle();
        }
        operation->RequestDataTable(port, &observer);
        Settle();
        ASSERT_FALSE(observer.tables.empty());
        const SDataTable& t = observer.tables.back();
        ASSERT_EQ(t.records.size(), 1u) << k.enteredA;
        const float pressure = t.records[0].pressure;
        EXPECT_FLOAT_EQ(t.records[0].quantity, CSimulateOperation::DosedQuantity(pressure, port, k.usedA, k.usedB))
            << k.measure << " " << k.enteredA << " " << k.enteredB;
    }
}

TEST_F(SimulatedAnalyzer, AbortOfAnIdlePortChangesNothingAndBadPortsAreDropped)
{
    CObserver observer(operation.get());
    observer.Attach();
    operation->SendMessage0();
    Settle();
    const std::vector<std::uint8_t> before(demo->Operation().GetStatus(), demo->Operation().GetStatus() + kStatusSize);
    operation->SendAbortPort(3);
    Settle();
    EXPECT_EQ(std::vector<std::uint8_t>(demo->Operation().GetStatus(), demo->Operation().GetStatus() + kStatusSize), before);

    // A record request for a port or index out of range gets no answer.
    std::uint8_t bad[8] = {0xFF, 0xFF, 1, 0, 0, 0, 0, 0};   // index 65535
    operation->Send(kMsgDataRecord, bad, 8);
    std::uint8_t badPort[8] = {0, 0, 9, 0, 0, 0, 0, 0};
    operation->Send(kMsgDataRecord, badPort, 8);
    Settle();
    EXPECT_TRUE(observer.records.empty());
}

TEST_F(SimulatedAnalyzer, ManualCalibrationAnnouncesChangeOnTheInitialisationChannel)
{
    struct CInitHost : CCommInitBase {
        using CCommInitBase::CCommInitBase;
        std::vector<std::uint32_t> codes;
        std::array<std::uint8_t, 4> code{};
        void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override
        {
            return id == 102 && size == 4 ? code.data() : nullptr;
        }
        void OnMessage(std::uint8_t id, void*, std::uint32_t) override
        {
            if (id == 102)
                codes.push_back(wire::U32(code.data(), 0));
        }
    } init(*link);
    manual->SendCalibA(100.0f, 1);
    Settle();
    ASSERT_EQ(init.codes.size(), 1u);
    EXPECT_EQ(init.codes[0], 1u);
    const std::uint8_t* cal = demo->Init().GetCalibration();
    EXPECT_EQ(wire::Get<std::int32_t>(cal, 536), -1);
    EXPECT_EQ(wire::U32(cal, 544), CSimulateManual::RawCount(100.0f));
    EXPECT_FLOAT_EQ(wire::F32(cal, 548), 100.0f);
    // The gauge table's ends give the raw count's fixed points.
    EXPECT_EQ(CSimulateManual::RawCount(760000.0f), 7717519u);
    EXPECT_EQ(CSimulateManual::RawCount(1.0f), 7717519u + 244611809u);
}

// The raw count between the gauge table's ends, worked by hand: 1 mmHg
// (v = 1000) is the table's 0.4 V point, 0.5 mmHg its 0.7 V point, and
// 0.275 mmHg lies halfway from 0.3 (1.06 V) to 0.25 (1.19 V), at 1.125 V;
// count = (signal - 0.115) x 244611809 / (3.76 - 0.115) + 7717519.
TEST_F(SimulatedAnalyzer, TheRawCountOfAGaugeValueFollowsTheTableBetweenItsPoints)
{
    EXPECT_EQ(CSimulateManual::RawCount(1000.0f), 26843545u);
    EXPECT_EQ(CSimulateManual::RawCount(500.0f), 46976204u);
    EXPECT_NEAR(static_cast<double>(CSimulateManual::RawCount(275.0f)), 75497471.0, 1.0);
}

// The elevator and heater records of a script change the manual status as
// the analyzer's lift and heaters do. Elevator flags (0 to 3) start at
// (0, 1, 0, 0).
TEST_F(SimulatedAnalyzer, ElevatorAndHeaterRecordsChangeTheManualStatus)
{
    std::uint8_t* status = demo->Manual().Status();
    auto flags = [status](int port) {
        std::array<int, 4> f{};
        for (int k = 0; k < 4; ++k)
            f[static_cast<std::size_t>(k)] = wire::U16(status,
                                                       manrec::Elevator(port) + 2 * static_cast<std::size_t>(k));
        return f;
    };
    auto onePort = [this](std::uint32_t opcode, int port) {
        std::array<std::uint8_t, 8> p{};
        p[0] = static_cast<std::uint8_t>(port);
        demo->Execute(demo->AnalysisScript(), opcode, static_cast<std::uint32_t>(p.size()), p.data());
    };
    auto allPorts = [this](int port, int command) {
        std::array<std::uint8_t, 16> p{};
        p[2 * static_cast<std::size_t>(port)] = 1;
        p[2 * static_cast<std::size_t>(port) + 1] = static_cast<std::uint8_t>(command);
        demo->Execute(demo->AnalysisScript(), manrec::kOpElevators, static_cast<std::uint32_t>(p.size()), p.data());
    };
    using F = std::array<int, 4>;
    ASSERT_EQ(flags(0), (F{0, 1, 0, 0}));
    const struct {
        const char* step;
        std::function<void()> act;
        int port;
        F after;
    } steps[] = {
        {"16 from (0,1,0,0)", [&] { onePort(manrec::kOpElevatorA, 0); }, 0, {0, 0, 1, 0}},
        {"16 again: neither flag 3 nor 1", [&] { onePort(manrec::kOpElevatorA, 0); }, 0, {0, 0, 1, 0}},
        {"18 after flag 2", [&] { onePort(manrec::kOpElevatorC, 0); }, 0, {1, 0, 0, 0}},
        {"17 from flag 0", [&] { onePort(manrec::kOpElevatorB, 0); }, 0, {0, 0, 0, 1}},
        {"18 after flag 3", [&] { onePort(manrec::kOpElevatorC, 0); }, 0, {0, 1, 0, 0}},
        {"15 command 1 without flag 2 or 0", [&] { allPorts(2, 1); }, 2, {0, 1, 0, 0}},
        {"15 command 0 without flag 3 or 0", [&] { allPorts(2, 0); }, 2, {0, 1, 0, 0}},
        {"15 command 2 from (0,1,0,0)", [&] { allPorts(2, 2); }, 2, {0, 0, 0, 0}},
        {"16 on port 2 from nothing", [&] { onePort(manrec::kOpElevatorA, 2); }, 2, {0, 0, 0, 0}},
        {"17 on port 2 from nothing", [&] { onePort(manrec::kOpElevatorB, 2); }, 2, {0, 0, 0, 0}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(flags(s.port), s.after);
    }
    EXPECT_EQ(flags(1), (F{0, 1, 0, 0})) << "a port no record named";
    // 15 on port 3: command 1 needs flag 2 or 0, so first lower it with 16,
    // stop it (18: flag 0), then command 0 (flag 0) and command 2 (flag 3).
    onePort(manrec::kOpElevatorA, 3);
    onePort(manrec::kOpElevatorC, 3);
    ASSERT_EQ(flags(3), (F{1, 0, 0, 0}));
    allPorts(3, 1);
    EXPECT_EQ(flags(3), (F{0, 0, 1, 0}));
    allPorts(3, 2);
    EXPECT_EQ(flags(3), (F{1, 0, 0, 0}));
    allPorts(3, 0);
    EXPECT_EQ(flags(3), (F{0, 0, 0, 1}));
    allPorts(3, 2);
    EXPECT_EQ(flags(3), (F{0, 1, 0, 0}));

    // One heater (14): on with its set point at 4 and 8 and its rate at 12;
    // off keeps the values.
    std::array<std::uint8_t, 32> one{};
    one[0] = 3;
    one[8] = 1;
    wire::Put<double>(one.data(), 16, 250.0);
    wire::Put<double>(one.data(), 24, 120.0);
    demo->Execute(demo->AnalysisScript(), manrec::kOpHeater, 32, one.data());
    const std::size_t h3 = manrec::Heater(3);
    EXPECT_EQ(wire::U32(status, h3), 1u);
    EXPECT_FLOAT_EQ(wire::F32(status, h3 + 4), 250.0f);
    EXPECT_FLOAT_EQ(wire::F32(status, h3 + 8), 250.0f);
    EXPECT_FLOAT_EQ(wire::F32(status, h3 + 12), 120.0f);
    one[8] = 0;
    demo->Execute(demo->AnalysisScript(), manrec::kOpHeater, 32, one.data());
    EXPECT_EQ(wire::U32(status, h3), 0u);
    EXPECT_FLOAT_EQ(wire::F32(status, h3 + 4), 250.0f);
    // All heaters (13): only entries with their change flag.
    std::array<std::uint8_t, 12 * 24> all{};
    auto entry = [&all](int t, double first, double second, bool change, bool on) {
        std::uint8_t* e = all.data() + 24 * static_cast<std::size_t>(t);
        wire::Put<double>(e, 0, first);
        wire::Put<double>(e, 8, second);
        wire::Put<std::uint32_t>(e, 16, change ? 1 : 0);
        wire::Put<std::uint32_t>(e, 20, on ? 1 : 0);
    };
    entry(5, 300.0, 150.0, true, true);
    entry(6, 310.0, 160.0, false, false);
    entry(7, 320.0, 170.0, true, false);
    demo->Execute(demo->AnalysisScript(), manrec::kOpHeaters, static_cast<std::uint32_t>(all.size()), all.data());
    EXPECT_EQ(wire::U32(status, manrec::Heater(5)), 1u);
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::Heater(5) + 4), 300.0f);
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::Heater(5) + 8), 300.0f);
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::Heater(5) + 12), 150.0f);
    EXPECT_EQ(wire::U32(status, manrec::Heater(6)), 1u) << "no change flag: left on";
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::Heater(6) + 4), 400.0f);
    EXPECT_EQ(wire::U32(status, manrec::Heater(7)), 0u);
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::Heater(7) + 4), 400.0f) << "off keeps its values";
}

TEST_F(SimulatedAnalyzer, ManualServoActionReachesTheStatus)
{
    struct CSink : CManualSnk {
        std::vector<double> servo;
        std::vector<float> reading4;
        void OnServoA(const std::uint8_t* s) override { servo.push_back(wire::F64(s, 0)); }
        void OnReading4(bool, bool, float v, float) override { reading4.push_back(v); }
    } sink;
    sink.Attach(manual.get());
    manual->SendMessage0();
    Settle();
    sink.servo.clear();
    manual->SetServo(true, 0, 25.0);
    Settle();
    ASSERT_FALSE(sink.servo.empty());
    EXPECT_DOUBLE_EQ(sink.servo.back(), 25.0);
    ASSERT_FALSE(sink.reading4.empty());
    EXPECT_FLOAT_EQ(sink.reading4.back(), 9.9999f) << "reading 4 is held below 10";
    // Servo B: its reading and reading 7 follow the value.
    manual->SetServoValue(true, 3.5);
    Settle();
    const std::uint8_t* status = demo->Manual().Status();
    EXPECT_DOUBLE_EQ(wire::F64(status, manrec::kServoBReading), 3.5);
    EXPECT_EQ(wire::U32(status, manrec::kServoBFlag), 1u);
    EXPECT_FLOAT_EQ(wire::F32(status, manrec::kReading7), 3.5f);
}

TEST_F(SimulatedAnalyzer, ValveActionsOpenAndCloseValvesInTheStatus)
{
    struct CSink : CManualSnk {
        std::map<int, bool> valves;
        std::map<int, bool> degasValves;
        void OnValve(int index, bool open) override { valves[index] = open; }
        void OnDegasValve(int index, bool open) override { degasValves[index] = open; }
    } sink;
    sink.Attach(manual.get());
    manual->SendMessage0();
    Settle();

    // The last valve number of each kind: the list end marker is one above.
    manual->ValveActionA(manrec::kValves - 1);
    const auto openDegas = CCommManual::DegasValveBlock(0, manrec::kDegasValves - 1);
    manual->DegasValveA(openDegas.data());
    Settle();
    EXPECT_TRUE(sink.valves[manrec::kValves - 1]);
    EXPECT_FALSE(sink.valves[0]);
    EXPECT_TRUE(sink.degasValves[manrec::kDegasValves - 1]);

    manual->ValveActionB(manrec::kValves - 1);
    const auto closeDegas = CCommManual::DegasValveBlock(1, manrec::kDegasValves - 1);
    manual->DegasValveB(closeDegas.data());
    Settle();
    EXPECT_FALSE(sink.valves[manrec::kValves - 1]);
    EXPECT_FALSE(sink.degasValves[manrec::kDegasValves - 1]);

    // A valve out of range names none: every list stays empty.
    const auto none = CCommManual::DegasValveBlock(0, manrec::kDegasValves);
    for (std::size_t list = 0; list < 3; ++list)
        EXPECT_EQ(none[list * manrec::kDegasValveListStride], manrec::kDegasValves);
}

TEST_F(SimulatedAnalyzer, ScriptRunsRecordsAndServesBlocks)
{
    struct CState : CScrStateNotify {
        using CScrStateNotify::CScrStateNotify;
        std::vector<int> states;
        void OnScriptState(std::int8_t s) override { states.push_back(s); }
    } state(script.get());
    state.Attach();
    struct CData : CScrDataNotify {
        using CScrDataNotify::CScrDataNotify;
        std::vector<CScrRecordBlock> replies;
        void OnReply(const CScrRecordBlock& b) override { replies.push_back(b); }
    } data(script.get());
    data.Attach();

    CScrRecordWriter w;
    const std::uint32_t one[2] = {1, 0};
    w.Add(scrrec::kOpChannelCount, one, 8);
    const std::uint32_t start[4] = {0, 0, 4, 0};   // channel 0, four values
    w.Add(scrrec::kOpStartChannel, start, 16);
    std::uint8_t rows[32] = {};
    wire::Put<std::uint16_t>(rows, 0, 3);      // a volume calibration of three runs
    wire::Put<double>(rows, 16, 400.0);        // reference volume
    wire::Put<double>(rows, 24, 273.15);
    w.Add(24, rows, 32);
    script->SendScript(w.Take(), 3);
    Settle();
    loop.Advance(5000);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateFinished);
    ASSERT_GE(state.states.size(), 2u);
    EXPECT_EQ(state.states.front(), scrrec::kStateRunning);

    script->SendRequest(0, 0, &data);
    Settle();
    ASSERT_EQ(data.replies.size(), 1u);
    const CScrRecordBlock& b = data.replies[0];
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.RecordCount(), 3);
    EXPECT_EQ(b.ValueCount(), 4);
    EXPECT_TRUE(b.IsFull()) << "stopping marks the current block full";
    // Each run: the simulated manifold's volumes within 0.1 %, differing
    // from run to run, and the expansion ratio from the reference volume.
    for (int i = 0; i < 3; ++i) {
        const double high = b.ValueAt(i, 0), low = b.ValueAt(i, 1);
        EXPECT_NEAR(high, CScrSim5130::kSimHighVolume, CScrSim5130::kSimHighVolume * 0.001) << i;
        EXPECT_NEAR(low, CScrSim5130::kSimLowVolume, CScrSim5130::kSimLowVolume * 0.001) << i;
        EXPECT_NEAR(b.ValueAt(i, 2), 400.0 / (400.0 + high), 1e-6) << i;
        EXPECT_NEAR(b.ValueAt(i, 3), 400.0 / (400.0 + low), 1e-6) << i;
    }
    EXPECT_NE(b.ValueAt(0, 0), b.ValueAt(1, 0));
}

TEST_F(SimulatedAnalyzer, AbortEndsTheRunningScriptWithStateFour)
{
    CScrRecordWriter w;
    for (int i = 0; i < 10; ++i)
        w.Add(scrrec::kOpNoOpA, nullptr, 0);
    script->SendScript(w.Take(), 10);
    Settle();
    loop.Advance(1600);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateRunning);
    script->SendAbort();
    Settle();
    loop.Advance(1100);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateAborted);
    EXPECT_FALSE(demo->AnalysisScript().IsRunning());
}

// The host's Stop (script message 6, the service tests' Stop button) ends
// the script after the step it is in, as a finished run, also while it is
// suspended: the simulated analyzer answers it as the analyzer does.
TEST_F(SimulatedAnalyzer, StopEndsTheRunningScriptAsFinishedEvenWhenSuspended)
{
    CScrRecordWriter w;
    for (int i = 0; i < 10; ++i)
        w.Add(scrrec::kOpNoOpA, nullptr, 0);
    script->SendScript(w.Take(), 10);
    Settle();
    loop.Advance(1600);
    script->SendRunCommand(scrrec::kMsgSuspend);
    Settle();
    loop.Advance(1100);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateRunning);
    script->SendRunCommand(scrrec::kMsgStop);
    Settle();
    loop.Advance(1100);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateFinished);
    EXPECT_FALSE(demo->AnalysisScript().IsRunning());
}

TEST_F(SimulatedAnalyzer, RepeatBlocksAndStepNumbers)
{
    CScrRecordWriter w;
    const std::uint32_t one[2] = {1, 0};
    w.Add(scrrec::kOpChannelCount, one, 8);
    const std::uint32_t start[4] = {0, 0, 2, 0};
    w.Add(scrrec::kOpStartChannel, start, 16);
    const std::uint32_t step5[2] = {5, 0};
    w.Add(scrrec::kOpStepB, step5, 8);
    const std::uint32_t three[2] = {3, 0};
    w.Add(scrrec::kOpRepeatStart, three, 8);
    const std::uint32_t channel0[2] = {0, 0};
    w.Add(scrrec::kOpRecord, channel0, 8);
    w.Add(scrrec::kOpRepeatEnd, nullptr, 0);
    const std::uint32_t step2[2] = {2, 0};
    w.Add(scrrec::kOpStepA, step2, 8);
    script->SendScript(w.Take(), 7);
    Settle();
    loop.Advance(15000);
    EXPECT_EQ(script->GetScriptState(), scrrec::kStateFinished);
    EXPECT_EQ(script->GetCurrentStep(), 5) << "the largest step number is kept";
    const CScrRecBlockSet& blocks = demo->AnalysisScript().Blocks();
    ASSERT_EQ(blocks.RecordCount(0), 3) << "the repeat block ran three times";
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* r = blocks.RecordAt(0, i);
        for (int k = 0; k < 2; ++k) {
            const float v = wire::F32(r, 4 + 4 * static_cast<std::size_t>(k));
            EXPECT_TRUE(v >= 0.0f && v < 10.0f && v == static_cast<float>(static_cast<int>(v))) << v;
        }
    }
}

} // namespace

namespace {

// The script channel's log as its reader sees it: the counters of every
// status and the records of its own requests.
class CLogReader : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    void OnDataCounters(std::uint16_t f, std::uint16_t e) override
    {
        first = f;
        end = e;
    }
    void OnRecord(const std::uint8_t* record) override { records.emplace_back(record, record + wire::U16(record, 0)); }
    void OnRecordsEnd() override { ++batches; }
    std::uint16_t first = 0xFFFF, end = 0xFFFF;
    std::vector<std::vector<std::uint8_t>> records;
    int batches = 0;
};

} // namespace

// A port's start writes a line for that port into the analysis script log:
// the status tells the new end and a request from a number gets the
// records from there on, each as the host reads it (length, number, time,
// code, the port's bit).
TEST_F(SimulatedAnalyzer, APortsStartIsLoggedInTheScriptLogThatAnswersRecordRequests)
{
    CLogReader reader(script.get());
    reader.Attach();
    for (int port : {2, 0}) {
        const std::vector<std::uint8_t> request = Request(port, 3);
        operation->SendAnalysisRequest(request.data());
        operation->SendStartPort(port);
        Settle();
    }
    EXPECT_EQ(reader.first, 0);
    EXPECT_EQ(reader.end, 2);

    for (const auto& [from, numbers] :
         std::vector<std::pair<std::uint32_t, std::vector<int>>>{{0, {0, 1}}, {1, {1}}, {65536 + 1, {1}}}) {
        SCOPED_TRACE(from);
        reader.records.clear();
        const int batches = reader.batches;
        script->RequestRecords(from, &reader);
        Settle();
        EXPECT_EQ(reader.batches, batches + 1);
        ASSERT_EQ(reader.records.size(), numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const std::vector<std::uint8_t>& r = reader.records[i];
            ASSERT_GE(r.size(), 16u);
            EXPECT_EQ(wire::U16(r.data(), 2), numbers[i]);
            EXPECT_EQ(wire::U16(r.data(), 8), 37) << "servo settled";
            EXPECT_EQ(wire::U16(r.data(), 10), numbers[i] == 0 ? 1u << 2 : 1u << 0) << "the started port's bit";
            EXPECT_EQ(wire::U16(r.data(), 12), 0) << "a message of kind 0";
        }
    }
}
