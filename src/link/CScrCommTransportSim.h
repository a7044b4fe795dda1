#pragma once
// CScrCommTransportSim: the simulated analyzer's end of a script channel.
// It runs a received compiled script one command record per second, acts on
// the block-structure records itself (steps, repeat blocks, recording
// channels and samples), hands every other record to its step simulator,
// records simulated data into a CScrRecBlockSet of 256 blocks and serves the
// blocks back (message 13). It also keeps the analyzer's numbered script
// log: the status carries the first and the end record number, and a
// request for records from a number (message 1) is answered with those
// records (message 12).
//
// Status message 11: the 28 status bytes (identifier, state at 4, paused
// flag at 5, step at 6, channel count at 26), then per recording channel 8
// bytes: value count, current block number, records in the current block
// and 2 reserved bytes. Only one status is in flight at a time; a status
// asked for meanwhile is sent once, right after.

#include <array>
#include <cstdint>
#include <list>
#include <random>
#include <vector>

#include "link/CScrCommTransportBase.h"
#include "link/CScrRecBlockSet.h"
#include "link/CTimeOneShot.h"
#include "link/ScriptRecord.h"

class CScrStepSim;

class CScrCommTransportSim : public CScrCommTransportBase, public CTimeOneShotEvH {
public:
    static constexpr int kBlocks = 256;
    static constexpr std::uint32_t kFirstStepMs = 500;
    static constexpr std::uint32_t kStepMs = 1000;
    static constexpr std::uint32_t kMaxScript = 1024u * 1024u;

    CScrCommTransportSim(CCommDataLink& link, int channel, CScrStepSim* stepSim = nullptr);
    ~CScrCommTransportSim() override;

    void SetStepSim(CScrStepSim* stepSim) { m_stepSim = stepSim; }
    // Walks the command records of a script buffer and passes each to the
    // step simulator; a record running past the buffer ends the walk.
    void ForEachRecord(const std::uint8_t* script, std::size_t length);

    // Operations of the step simulator; each sends the status once per
    // outermost call.
    bool SetChannelCount(int count);
    bool StartChannel(int channel, int valueCount);
    // Adds a record with the given values to a started channel.
    void AddRecord(int channel, const double* values, int count);
    // Brackets several changes so that the status goes out once.
    void BeginChange() { ++m_changeDepth; }
    void EndChange();
    // The current record is executed again at every step while set.
    void SetHold(bool hold) { m_hold = hold; }
    void SetRandomBounds(int low, int high);

    std::int8_t GetState() const { return static_cast<std::int8_t>(m_status[scrrec::kState]); }
    bool IsRunning() const { return m_running; }
    const CScrRecBlockSet& Blocks() const { return m_blocks; }
    void SendStatus();
    // Adds a line to the script log: a message of kind 0 with `code` (text
    // 30310 + code on the host), `ports` the ports whose sample logs take
    // it (bit p for port p), stamped `ms` after the run's start; the
    // status then tells the new end.
    void AddLogLine(std::uint16_t code, std::uint16_t ports, std::uint32_t ms);

    // Transport hooks.
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size) override;

    // The step timer.
    void OnTimeOut() override;
    void OnStep();

private:
    void Finish();
    void Release(std::uint8_t id, const void* data);

    std::array<std::uint8_t, 4> m_msg1{};
    std::array<std::uint8_t, 4> m_msg2{};
    CScrRecBlockSet m_blocks{kBlocks};
    std::array<std::uint8_t, scrrec::kStatusSize> m_status{};
    bool m_statusInFlight = false;
    bool m_statusHeld = false;
    std::vector<std::uint8_t> m_statusOut;
    std::list<std::vector<std::uint8_t>> m_replies;
    // The script log: its records, oldest first, numbered from m_logFirst.
    static constexpr std::size_t kLogCapacity = 1000;
    std::list<std::vector<std::uint8_t>> m_log;
    std::uint16_t m_logFirst = 0;
    std::uint16_t m_logEnd = 0;
    std::vector<std::uint8_t> m_receive;   // script being received
    std::vector<std::uint8_t> m_script;
    std::size_t m_pos = 0;
    bool m_running = false;
    std::uint32_t m_repeatCount = 0;
    std::size_t m_repeatStart = 0;
    bool m_waitingPrompt = false;
    bool m_abort = false;
    bool m_hold = false;
    CScrStepSim* m_stepSim;
    int m_low = 0;
    int m_high = 10;
    std::minstd_rand m_random;
    int m_changeDepth = 0;
    bool m_changePending = false;
    CTimeOneShot m_timer;
};
