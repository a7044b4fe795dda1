/*
 * Starts analyzer units one after another from a queue kept in a single process-wide state.
 * StartNext takes the front entry and hands it to the configuration's StartUnit; a running chain
 * moves on when StartNext is called again, directly or through the delay that StartNextLater sets
 * up. A failed unit waits in a delay of its own, which puts it back in the queue and restarts the
 * chain if that has ended. The notes on how starts ended are kept beside the queue and do not
 * steer it.
 */
#include "instrument/DelayedStartup.h"

#include "instrument/CInitStartupType.h"
#include "link/CTimeOneShot.h"

#include <algorithm>
#include <list>
#include <set>

namespace {

struct SPending {
    std::uint16_t unit;
    bool retry;
};

class CDelayedStartup;

struct SState {
    std::unique_ptr<CDelayedStartupConfig> config;
    std::list<SPending> queue;
    // Stays true through the wait between two starts, so a retry that fires in that time only
    // joins the queue instead of starting a second unit alongside.
    bool chainRunning = false;
    std::list<std::unique_ptr<CDelayedStartup>> delays;
    // Units whose last start ended without the unit running.
    std::set<std::uint16_t> notStarted;
};

SState& State()
{
    static SState state;
    return state;
}

// One waiting start: unit 0 starts the next queued unit, a unit with the
// retry flag is queued again first.
class CDelayedStartup : public CTimeOneShotEvH {
public:
    CDelayedStartup(std::uint16_t unit, bool retry, std::uint32_t ms) : m_unit(unit), m_retry(retry)
    {
        m_timer.SetHandler(this);
        m_timer.Start(ms);
    }
    bool IsRetry() const { return m_retry; }
    std::uint16_t GetUnit() const { return m_unit; }

    void OnTimeOut() override
    {
        // Leave the list first (the object dies here), then act.
        const std::uint16_t unit = m_unit;
        const bool retry = m_retry;
        auto& delays = State().delays;
        auto it = std::find_if(delays.begin(), delays.end(), [this](const auto& d) { return d.get() == this; });
        // Taking ownership here removes this delay from the list but keeps the object alive until
        // the method returns, even if the start below ends up clearing the list.
        std::unique_ptr<CDelayedStartup> self;
        if (it != delays.end()) {
            self = std::move(*it);
            delays.erase(it);
        }
        if (retry) {
            QueueUnit(unit, true);
            // A running chain will reach the queued unit by itself; only an ended one has to be
            // started again.
            if (!State().chainRunning)
                StartNext();
        } else {
            StartNext();
        }
    }

private:
    std::uint16_t m_unit;
    bool m_retry;
    CTimeOneShot m_timer;
};

} // namespace

void SetDelayedStartupConfig(std::unique_ptr<CDelayedStartupConfig> config)
{
    State().config = std::move(config);
}

CDelayedStartupConfig* GetDelayedStartupConfig()
{
    return State().config.get();
}

void QueueUnit(std::uint16_t unit, bool retry)
{
    auto& queue = State().queue;
    if (std::none_of(queue.begin(), queue.end(), [unit](const SPending& p) { return p.unit == unit; }))
        queue.push_back({unit, retry});
}

void StartNextLater()
{
    // The 0 is a filler: with retry false, OnTimeOut calls StartNext without using the unit.
    State().delays.push_back(std::make_unique<CDelayedStartup>(0, false, NDelayedStartup::kNextStartMs));
}

void RetryLater(std::uint16_t unit)
{
    const CDelayedStartupConfig* config = State().config.get();
    const std::uint32_t ms = config ? config->GetRetryDelay() : NDelayedStartup::kDefaultRetryMs;
    State().delays.push_back(std::make_unique<CDelayedStartup>(unit, true, ms));
}

void StartNext()
{
    SState& state = State();
    if (state.queue.empty()) {
        state.chainRunning = false;
        // A unit whose retry is still waiting will come back: the program
        // stays open for it.
        if (!IsRetryWaiting())
            CInitStartupAnalyzer::CloseIfNoUnits();
        return;
    }
    const SPending next = state.queue.front();
    // The entry leaves the queue before the start, because QueueUnit ignores a unit that is still
    // queued and the unit could not be queued again during its own start.
    state.queue.pop_front();
    if (!state.config) {
        state.chainRunning = false;
        return;
    }
    // Set before the call, so that code reached from StartUnit sees the chain running, and a
    // StartNext made from there that ends the chain is not overwritten afterwards.
    state.chainRunning = true;
    state.config->StartUnit(next.unit, next.retry);
}

void DeleteAllDelayedStartups()
{
    SState& state = State();
    state.delays.clear();
    state.queue.clear();
    state.chainRunning = false;
    state.config.reset();
    state.notStarted.clear();
}

bool IsStartChainRunning()
{
    return State().chainRunning;
}

std::vector<std::pair<std::uint16_t, bool>> GetPendingUnits()
{
    std::vector<std::pair<std::uint16_t, bool>> out;
    for (const SPending& p : State().queue)
        out.emplace_back(p.unit, p.retry);
    return out;
}

std::size_t CountDelayedStartups()
{
    return State().delays.size();
}

bool IsRetryWaiting()
{
    const auto& delays = State().delays;
    // Delays from StartNextLater are not counted, so they do not keep the program open in
    // StartNext.
    return std::any_of(delays.begin(), delays.end(), [](const auto& d) { return d->IsRetry(); });
}

bool IsRetryWaiting(std::uint16_t unit)
{
    const auto& delays = State().delays;
    return std::any_of(delays.begin(), delays.end(),
                       [unit](const auto& d) { return d->IsRetry() && d->GetUnit() == unit; });
}

void NoteStartBegun(std::uint16_t unit)
{
    State().notStarted.erase(unit);
}

void NoteStartEnded(std::uint16_t unit, bool running)
{
    if (running)
        State().notStarted.erase(unit);
    else
        State().notStarted.insert(unit);
}

bool DidLastStartFail(std::uint16_t unit)
{
    // Also false for a unit that was never started or whose start is still under way, since
    // NoteStartBegun removes the earlier failure.
    return State().notStarted.count(unit) != 0;
}
