#pragma once
// CInteruptQueue: an idle work queue. Long work (such as an interactive fit)
// is cut into steps that are posted here; the idle loop runs one step of
// every queue that has entries per idle call. A queue holds at most 10
// pending steps. Queues register themselves on construction and leave (with
// their pending steps cancelled) on destruction. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class CInteruptQueue {
public:
    using Step = std::function<void()>;
    static constexpr std::size_t kCapacity = 10;

    explicit CInteruptQueue(std::int32_t owner);
    ~CInteruptQueue();
    CInteruptQueue(const CInteruptQueue&) = delete;
    CInteruptQueue& operator=(const CInteruptQueue&) = delete;

    std::int32_t GetOwner() const { return m_owner; }
    // False (nothing queued) when the queue is full or the step is empty.
    bool Post(Step step);
    // Runs the oldest step; false when there was none.
    bool RunOne();
    bool HasWork() const { return !m_steps.empty(); }
    std::size_t GetCount() const { return m_steps.size(); }
    void Cancel() { m_steps.clear(); }

private:
    std::int32_t m_owner;
    std::deque<Step> m_steps;
};

// One idle pass: one step of every registered queue with entries. True when
// some queue still has work afterwards.
bool RunIdleQueues();
bool HasIdleWork();
