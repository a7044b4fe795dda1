#include "datafiles/CInteruptQueue.h"

#include <algorithm>

namespace {

std::vector<CInteruptQueue*>& Queues()
{
    static std::vector<CInteruptQueue*> queues;
    return queues;
}

} // namespace

CInteruptQueue::CInteruptQueue(std::int32_t owner) : m_owner(owner), m_slots(kInitialSlots, nullptr)
{
    Queues().push_back(this);
}

CInteruptQueue::~CInteruptQueue()
{
    auto& queues = Queues();
    const auto it = std::find(queues.begin(), queues.end(), this);
    if (it != queues.end())
        queues.erase(it);
    Flush();
}

void CInteruptQueue::Post(CInteruptFunc* function)
{
    if (!function)
        return;
    m_slots[m_tail] = function;
    m_tail = (m_tail + 1) % m_slots.size();
    if (m_tail == m_head) {
        // Full: open an empty slot at the head's position; the occupied slots
        // from there on move up by one, so the order of the work is kept and
        // the new slot becomes the free tail slot.
        m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(m_head), nullptr);
        m_head = (m_head + 1) % m_slots.size();
    }
}

int CInteruptQueue::RunStep()
{
    if (IsEmpty())
        return 0;
    if (m_busy)
        return 1;
    m_busy = true;
    if (CInteruptFunc* function = m_slots[m_head]) {
        m_running = function;
        m_runningCancelled = false;
        CInteruptFunc* next = function->Step();
        m_running = nullptr;
        if (m_runningCancelled) {
            // Cancelled while it ran: its slot is already empty. What the step
            // handed on (itself or a successor) leaves the queue through
            // Cancel; a function that finished has deleted itself.
            m_runningCancelled = false;
            if (next)
                next->Cancel();
        } else {
            // The step may have posted to this queue and grown the ring, which
            // moves the head: store through the current head index.
            m_slots[m_head] = next;
        }
    } else {
        m_head = (m_head + 1) % m_slots.size();
    }
    m_busy = false;
    return 1;
}

bool CInteruptQueue::Cancel(CInteruptFunc* function)
{
    if (!function)
        return false;
    for (std::size_t i = m_head; i != m_tail; i = (i + 1) % m_slots.size()) {
        if (m_slots[i] != function)
            continue;
        m_slots[i] = nullptr;
        if (function == m_running)
            m_runningCancelled = true;
        else
            function->Cancel();
        return true;
    }
    return false;
}

void CInteruptQueue::Flush()
{
    while (m_head != m_tail) {
        CInteruptFunc* function = m_slots[m_head];
        m_slots[m_head] = nullptr;
        m_head = (m_head + 1) % m_slots.size();
        if (!function)
            continue;
        if (function == m_running)
            m_runningCancelled = true;
        else
            function->Cancel(); // may post again; the loop then cancels that too
    }
}

std::size_t CInteruptQueue::GetQueuedCount() const
{
    return (m_tail + m_slots.size() - m_head) % m_slots.size();
}

bool RunIdleInteruptQueues()
{
    bool worked = false;
    for (std::size_t i = 0; i < Queues().size(); ++i) {
        CInteruptQueue* queue = Queues()[i];
        if (!queue->IsEmpty() && queue->RunStep() != 0)
            worked = true;
    }
    return worked;
}

bool HasIdleWork()
{
    const auto& queues = Queues();
    return std::any_of(queues.begin(), queues.end(), [](const CInteruptQueue* q) { return !q->IsEmpty(); });
}
