#pragma once
// The process-wide start queue of analyzer units. Units start one after the
// other, never two at once: a start chain takes the first queued unit, and
// each unit's start-up object asks for the next start (1 s later) when it has
// finished. A unit whose automatic start failed is queued again after the
// retry delay. What starting a unit means is the installed configuration's.
//
// All of it runs on the user-interface thread; the delays are one-shot
// timers of the link's single timer list.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDelayedStartupConfig {
public:
    virtual ~CDelayedStartupConfig() = default;
    virtual int GetMaxUnits() const = 0;
    // The wait before a failed unit is tried again, in milliseconds.
    virtual std::uint32_t GetRetryDelay() const = 0;
    virtual void StartUnit(std::uint16_t unit, bool retry) = 0;
};

namespace NDelayedStartup {
constexpr std::uint32_t kNextStartMs = 1000;
constexpr std::uint32_t kDefaultRetryMs = 60000;
} // namespace NDelayedStartup

// Installs the configuration (a previous one is deleted).
void SetDelayedStartupConfig(std::unique_ptr<CDelayedStartupConfig> config);
CDelayedStartupConfig* GetDelayedStartupConfig();

// Appends (unit, retry) unless that unit is queued already (the first entry
// and its retry flag stay).
void QueueUnit(std::uint16_t unit, bool retry);
inline void QueueInitialUnit(std::uint16_t unit) { QueueUnit(unit, false); }
// Starts the next queued unit in 1 s.
void StartNextLater();
// Queues the unit again after the configuration's retry delay (60 s without one).
void RetryLater(std::uint16_t unit);
// Takes the first queued unit and starts it. With the queue empty the chain
// ends, and when no analyzer unit runs and no retry is waiting the program is
// closed with message 1990.
void StartNext();
// Deletes every waiting delay and the configuration (program exit).
void DeleteAllDelayedStartups();

// State, for the start-up objects and tests.
bool IsStartChainRunning();
std::vector<std::pair<std::uint16_t, bool>> GetPendingUnits();
std::size_t CountDelayedStartups();
bool IsRetryWaiting();
// Whether that unit's retry is waiting.
bool IsRetryWaiting(std::uint16_t unit);
// What became of each unit's last start, as its start-up object tells:
// begun, ended with the unit running or without it. Forgotten with the
// queue (DeleteAllDelayedStartups).
void NoteStartBegun(std::uint16_t unit);
void NoteStartEnded(std::uint16_t unit, bool running);
bool DidLastStartFail(std::uint16_t unit);
