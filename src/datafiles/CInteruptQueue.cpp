#include "datafiles/CInteruptQueue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<CInteruptQueue*>& Queues()
{
    static std::vector<CInteruptQueue*> queues;
    return queues;
}

} // namespace

CInteruptQueue::CInteruptQueue(std::int32_t owner) : m_owner(owner)
{
    Queues().push_back(this);
}

CInteruptQueue::~CInteruptQueue()
{
    auto& queues = Queues();
    queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());
}

bool CInteruptQueue::Post(Step step)
{
    if (!step || m_steps.size() >= kCapacity)
        return false;
    m_steps.push_back(std::move(step));
    return true;
}

bool CInteruptQueue::RunOne()
{
    if (m_steps.empty())
        return false;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step(); // may post further steps or even destroy other queues
    return true;
}

bool RunIdleQueues()
{
    // A step may create or destroy queues: walk a copy and skip the gone ones.
    const std::vector<CInteruptQueue*> snapshot = Queues();
    for (CInteruptQueue* queue : snapshot) {
        const auto& live = Queues();
        if (std::find(live.begin(), live.end(), queue) != live.end())
            queue->RunOne();
    }
    return HasIdleWork();
}

bool HasIdleWork()
{
    const auto& queues = Queues();
    return std::any_of(queues.begin(), queues.end(), [](const CInteruptQueue* q) { return q->HasWork(); });
}
