#pragma once
// CSimulateOperation: the simulated analyzer's side of the operation channel
// (channel 3). It keeps the 968-byte status record and, per port, the
// analysis request, a data table and a saturation-pressure table in the
// reply formats; every status request advances the simulation one step:
// degas ports, then (after the status went out) evacuations and analyses of
// the running ports, which add one data record per step until the request's
// point count is reached.
//
// The ports start idle: no phase, no points, no measured values, only each
// port's saturation-pressure reading (kPortPoMmHg, the reading the manual
// status gives the same port). While a port measures, its status block
// shows the points so far of the points requested, the last point and the
// seconds since its start; data complete makes it idle again.
//
// Every port, index, count and length received is checked against its
// limit (ports 0..5 or 6 for a group, degas ports 0..11, indexes and point
// counts below 2000) and what fails is dropped.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "link/CCommOperationBase.h"
#include "link/CSimDegasPort.h"
#include "link/OperationRecord.h"

class CSimulateOperation : public CCommOperationBase {
public:
    // Fields of the analysis request block the simulation reads.
    static constexpr std::size_t kReqMass = 0; // f32, g
    static constexpr std::size_t kReqPort = 4;
    static constexpr std::size_t kReqFreeSpace = 27;
    static constexpr std::size_t kReqPoMode = 44;
    static constexpr std::size_t kReqSecondForm = 218;
    static constexpr std::size_t kReqPressures = 220;    // f32 per point
    static constexpr std::size_t kReqValues = 8220;      // u16 per point
    static constexpr std::size_t kReqPointCount2 = 12220;
    static constexpr std::size_t kReqAdsCount2 = 12222; // number of adsorption targets
    static constexpr std::size_t kReqAdsCount1 = 316;
    static constexpr std::size_t kReqPointCount1 = 320;  // u32

    // Every port's saturation-pressure reading, in mmHg: the Po the status
    // record reports for the port and the manual status's port reading.
    static constexpr double kPortPoMmHg = 760.0;

    static constexpr std::size_t kReqAmbientFreeSpace = 28;  // f32, cm3 STP
    static constexpr std::size_t kReqAnalysisFreeSpace = 32; // f32, cm3 STP

    // The free spaces (cm3 STP) a port's sample tube shows when the
    // analysis asks the analyzer to measure them. A tube with about three
    // quarters of its volume in the bath holds 3 to 3.4 times as much gas
    // cold as warm (bath near 77 K, room near 298 K), as a real tube does;
    // a ratio outside that range is what the isotherm's validation check
    // warns of. The port shifts the values so that one read from the wrong
    // port shows.
    static float MeasuredAmbientFreeSpace(int port) { return 15.0f + 0.2f * static_cast<float>(port); }
    static float MeasuredAnalysisFreeSpace(int port) { return 3.2f * MeasuredAmbientFreeSpace(port); }
    // The free spaces of the shipped sample's entered values: what a
    // request that neither measures nor enters usable ones is dosed with.
    static constexpr double kDefaultAmbientFreeSpace = 16.0;
    static constexpr double kDefaultAnalysisFreeSpace = 45.0;

    // The quantity of gas (cm3 STP) a port has dosed when its sample is at
    // the given pressure (mmHg): what the sample holds plus what fills the
    // sample tube's free space (ambient and analysis values in cm3 STP, the
    // ones the host reduces the point with), which the host takes off
    // again. The sample (1 g) is a nonporous solid of about 125 m2/g: a
    // type II nitrogen isotherm in the GAB form (monolayer 30 + port cm3/g
    // STP, C 120, multilayer factor 0.9), so the BET range gives a line an
    // analyst recognises and the quantity stays finite up to saturation.
    // The port shifts the monolayer so that a table read from the wrong
    // port shows.
    static float DosedQuantity(float pressure, int port, double ambientFreeSpace, double analysisFreeSpace);
    // What the sample holds at that pressure (cm3 STP for the 1 g sample):
    // the dose less the gas left in the free space. Its status reports this
    // per gram of the request's sample mass, as the quantity adsorbed.
    static double HeldQuantity(float pressure, int port);
    static float DosedQuantity(float pressure, int port)
    {
        return DosedQuantity(pressure, port, kDefaultAmbientFreeSpace, kDefaultAnalysisFreeSpace);
    }

    explicit CSimulateOperation(CCommDataLink& link);
    ~CSimulateOperation() override;

    const std::uint8_t* GetStatus() const { return m_status.data(); }
    std::uint8_t* GetStatus() { return m_status.data(); }
    const std::uint8_t* GetDataTable(int port) const { return m_ports[port].table.data(); }
    const std::uint8_t* GetPoTable(int port) const { return m_ports[port].poTable.data(); }
    bool IsRunning(int port) const { return m_ports[port].running; }
    // Replaces a degas port's model (owned).
    void SetDegasPort(int degasPort, std::unique_ptr<CSimDegasPort> model);
    // The least time between two measured points of a port, in ms of the
    // program's clock (0, the default: one point per status request). A
    // unit's "DemoPointInterval" setting gives it, so that an analysis can
    // be made to last long enough to watch or to interrupt.
    void SetPointInterval(std::int64_t ms) { m_pointIntervalMs = ms < 0 ? 0 : ms; }
    // Told when a port starts its analysis (the analyzer writes a line for
    // that port into its script log).
    void SetPortStartLog(std::function<void(int port)> log) { m_portStartLog = std::move(log); }
    std::int64_t GetPointInterval() const { return m_pointIntervalMs; }

    void Step();

    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    std::function<void(int port)> m_portStartLog;
    struct SPort {
        std::vector<std::uint8_t> request;   // 166380 bytes once a request came
        std::array<std::uint8_t, oprec::kReplyTableSize> table{};
        std::array<std::uint8_t, oprec::kReplyPoTableSize> poTable{};
        bool evacuating = false;
        bool running = false;
        bool started = false;   // by message 8
        bool group = false;     // by message 9
        std::int64_t lastPointMs = 0; // the clock when the last point was added
        std::int64_t startMs = 0;     // the clock when the port was started
    };

    void Init();
    void ShowIdle(int p);
    std::uint8_t* Counters(int p) { return m_status.data() + oprec::Counters(p); }
    std::uint8_t* Block(int p) { return m_status.data() + oprec::Block(p); }
    void StartPort(int p);
    void StopPort(int p);
    void SuspendPort(int p, bool suspend);
    void AbortPort(int p);
    void CompletePort(int p);
    template <typename F>
    void ForPortOrGroup(int port, F&& action);
    bool StepPort(int p);   // false when the step ends for the remaining ports
    void ShowPoint(int p, int count, int points, float pressure, float quantity, std::int64_t now);
    void SendReply(std::uint8_t id, std::vector<std::uint8_t> payload);

    std::array<std::uint8_t, oprec::kStatusSize> m_status{};
    std::array<std::uint8_t, oprec::kStatusSize> m_statusOut{};
    SPort m_ports[oprec::kPorts];
    std::unique_ptr<CSimDegasPort> m_degas[oprec::kDegasPorts];
    std::array<std::uint8_t, 1> m_portByte{};
    std::array<std::uint8_t, oprec::kRequestSize> m_recordRequest{};
    std::array<std::uint8_t, oprec::kRequestSize> m_poRequest{};
    std::array<std::uint8_t, oprec::kEvacuationSize> m_evacuation{};
    std::array<std::uint8_t, 6> m_flags8{};
    std::array<std::uint8_t, 6> m_flags9{};
    std::array<std::uint8_t, oprec::kDegasStartSize> m_degasStart{};
    std::array<std::uint8_t, oprec::kDegasChangeSize> m_degasChange{};
    std::vector<std::uint8_t> m_requestBuffer;
    std::list<std::vector<std::uint8_t>> m_replies;
    std::int64_t m_pointIntervalMs = 0;
};
