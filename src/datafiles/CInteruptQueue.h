#pragma once
// Idle work queues. Long work that must not block the user interface (an
// interactive fit, a batch of file updates) is cut into steps: an interrupt
// function (CInteruptFunc) does a bounded amount of work per Step and returns
// the function that continues it (usually itself) or null when it is done.
// Interrupt functions wait in ring queues (CInteruptQueue), one per owner;
// the idle loop runs one step of every queue that has entries per idle call
// (RunIdleInteruptQueues). User-interface thread only; nothing is locked.
//
// Ownership: a queue owns what it holds. A function that finishes (its Step
// returns null) is responsible for its own deletion in that last step; a
// function that is cancelled (Cancel, Flush, the queue's destruction) is
// handed to its Cancel, which deletes it by default.

#include <cstddef>
#include <cstdint>
#include <vector>

class CInteruptFunc {
public:
    virtual ~CInteruptFunc() = default;
    // One step of work; returns the function that takes this slot next
    // (itself to run again, a successor, or null when the work is finished).
    virtual CInteruptFunc* Step() = 0;
    // Called when the function leaves a queue without finishing.
    virtual void Cancel() { delete this; }
};

class CInteruptQueue {
public:
    static constexpr std::size_t kInitialSlots = 10;

    explicit CInteruptQueue(std::int32_t owner);
    // Leaves the registry and cancels everything still queued.
    ~CInteruptQueue();
    CInteruptQueue(const CInteruptQueue&) = delete;
    CInteruptQueue& operator=(const CInteruptQueue&) = delete;

    std::int32_t GetOwner() const { return m_owner; }

    // Queues the function after everything posted before it. The ring grows
    // by one slot whenever it fills, so posting never fails and the order of
    // posting is kept. A null function is ignored.
    void Post(CInteruptFunc* function);
    // 0 when the queue is empty; 1 otherwise. Runs the head function's step
    // (its result replaces it in the head slot), or, when the head slot is
    // empty (the work there finished), moves the head on. While a step of
    // this queue runs (a modal loop inside the step re-entered the idle
    // loop) it runs nothing and still answers 1.
    int RunStep();
    // Cancels the first slot holding the function and empties it; false when
    // it is not queued. A function cancelled during its own step is handed
    // to Cancel once that step has returned.
    bool Cancel(CInteruptFunc* function);
    // Cancels every queued function and empties the queue.
    void Flush();

    bool IsEmpty() const { return m_head == m_tail; }
    bool IsBusy() const { return m_busy; }
    // The ring's size in slots (10 at first; it never shrinks).
    std::size_t GetSlotCount() const { return m_slots.size(); }
    // Slots from the head up to the tail (finished, still empty slots included).
    std::size_t GetQueuedCount() const;

private:
    std::int32_t m_owner;
    std::size_t m_head = 0;
    std::size_t m_tail = 0;
    std::vector<CInteruptFunc*> m_slots;
    bool m_busy = false;
    CInteruptFunc* m_running = nullptr;
    bool m_runningCancelled = false;
};

// One idle pass over every live queue, in order of creation: one step of
// each queue that is not empty. The registry is read again after every step,
// since a step may create or delete queues. True when any step reported work.
bool RunIdleInteruptQueues();
// True when any live queue is not empty.
bool HasIdleWork();
