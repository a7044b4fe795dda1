#include "datafiles/CInteruptQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Work of a given number of steps. It records each step and each
// cancellation in a shared journal; "onStep" lets a test act from inside a
// step (post, cancel, re-enter the idle loop).
struct SJournal {
    std::vector<int> steps;
    std::vector<int> cancelled;
    int alive = 0;
};

class CWork : public CInteruptFunc {
public:
    CWork(SJournal& journal, int number, int steps = 1) : m_journal(journal), m_number(number), m_left(steps)
    {
        ++m_journal.alive;
    }
    ~CWork() override { --m_journal.alive; }

    CInteruptFunc* Step() override
    {
        m_journal.steps.push_back(m_number);
        if (onStep) {
            auto action = std::move(onStep);
            action();
        }
        if (--m_left > 0)
            return this;
        delete this;
        return nullptr;
    }
    void Cancel() override
    {
        m_journal.cancelled.push_back(m_number);
        delete this;
    }

    std::function<void()> onStep;

private:
    SJournal& m_journal;
    int m_number;
    int m_left;
};

// Runs the queue until it is empty; returns the number of RunStep calls.
int Drain(CInteruptQueue& queue)
{
    int calls = 0;
    while (queue.RunStep() != 0 && calls < 1000)
        ++calls;
    return calls;
}

TEST(InteruptQueue, TheRingGrowsByOneSlotWhenFullAndKeepsThePostingOrder)
{
    SJournal journal;
    CInteruptQueue queue(2);
    EXPECT_EQ(queue.GetSlotCount(), 10u);
    const std::size_t sizes[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 11, 12};
    for (int i = 0; i < 11; ++i) {
        queue.Post(new CWork(journal, i));
        EXPECT_EQ(queue.GetSlotCount(), sizes[i]) << "after posting " << i + 1;
    }
    // Each piece takes two calls: its step, then moving the head past its empty slot.
    EXPECT_EQ(Drain(queue), 22);
    EXPECT_EQ(journal.steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(journal.alive, 0);
    // Wrapping round the grown ring keeps the order too.
    for (int i = 20; i < 35; ++i)
        queue.Post(new CWork(journal, i));
    journal.steps.clear();
    Drain(queue);
    ASSERT_EQ(journal.steps.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(journal.steps[i], 20 + i);
}

TEST(InteruptQueue, AStepKeepsTheHeadUntilItsWorkEnds)
{
    SJournal journal;
    CInteruptQueue queue(2);
    EXPECT_EQ(queue.RunStep(), 0);
    queue.Post(new CWork(journal, 1, 3));
    queue.Post(new CWork(journal, 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue.RunStep(), 1);
    EXPECT_EQ(journal.steps, (std::vector<int>{1, 1, 1}));
    // The finished work left an empty head slot: the next call only moves on.
    EXPECT_EQ(queue.GetQueuedCount(), 2u);
    EXPECT_EQ(queue.RunStep(), 1);
    EXPECT_EQ(journal.steps.size(), 3u);
    EXPECT_EQ(queue.GetQueuedCount(), 1u);
}

TEST(InteruptQueue, CancelAndFlushHandEachQueuedFunctionToItsCancelOnce)
{
    SJournal journal;
    CInteruptQueue queue(2);
    CWork outsider(journal, 99);
    EXPECT_FALSE(queue.Cancel(&outsider));
    queue.Flush(); // empty: nothing happens
    EXPECT_TRUE(journal.cancelled.empty());

    auto* second = new CWork(journal, 2);
    for (int i = 1; i <= 10; ++i)
        queue.Post(i == 2 ? second : new CWork(journal, i));
    EXPECT_TRUE(queue.Cancel(second));
    EXPECT_FALSE(queue.Cancel(second)); // already gone: not cancelled twice
    EXPECT_EQ(journal.cancelled, (std::vector<int>{2}));
    queue.Flush();
    EXPECT_EQ(journal.cancelled, (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(journal.alive, 1); // the outsider on the stack
}

TEST(InteruptQueue, AQueueBusyInAModalLoopRunsNothingButReportsWork)
{
    SJournal journal;
    CInteruptQueue queue(2);
    CInteruptQueue other(4);
    auto* dialog = new CWork(journal, 1);
    int reentered = -1;
    bool reportedWork = false;
    dialog->onStep = [&] {
        // A modal dialog inside the step serves idle calls of its own.
        reentered = queue.RunStep();
        reportedWork = RunIdleInteruptQueues();
    };
    queue.Post(dialog);
    queue.Post(new CWork(journal, 2));
    other.Post(new CWork(journal, 7));
    EXPECT_EQ(queue.RunStep(), 1);
    EXPECT_EQ(reentered, 1);
    EXPECT_TRUE(reportedWork);
    // Only the other queue ran inside the dialog; work 2 waited.
    EXPECT_EQ(journal.steps, (std::vector<int>{1, 7}));
    EXPECT_FALSE(queue.IsBusy());
}

TEST(InteruptQueue, WorkCancelledDuringItsOwnStepIsCancelledAfterTheStep)
{
    SJournal journal;
    {
        CInteruptQueue queue(2);
        auto* work = new CWork(journal, 1, 5);
        work->onStep = [&] { EXPECT_TRUE(queue.Cancel(work)); };
        queue.Post(work);
        queue.RunStep();
        EXPECT_EQ(journal.cancelled, (std::vector<int>{1}));
        auto* flushed = new CWork(journal, 2, 5);
        flushed->onStep = [&] {
            queue.Post(new CWork(journal, 3));
            queue.Flush();
        };
        queue.Post(flushed);
        Drain(queue);
        EXPECT_EQ(journal.cancelled, (std::vector<int>{1, 3, 2}));
        queue.Post(new CWork(journal, 4, 5));
    }
    // The queue's destruction cancels what it still held.
    EXPECT_EQ(journal.cancelled.back(), 4);
    EXPECT_EQ(journal.alive, 0);
}

TEST(InteruptQueue, IdlePassesServeQueuesCreatedAndDeletedByASteps)
{
    SJournal journal;
    EXPECT_FALSE(RunIdleInteruptQueues());
    CInteruptQueue first(2);
    auto* later = new CInteruptQueue(8);
    auto* work = new CWork(journal, 1);
    work->onStep = [&] {
        delete later;
        later = nullptr;
    };
    first.Post(work);
    later->Post(new CWork(journal, 2));
    EXPECT_TRUE(RunIdleInteruptQueues());
    EXPECT_EQ(journal.steps, (std::vector<int>{1}));
    EXPECT_EQ(journal.cancelled, (std::vector<int>{2}));
    EXPECT_TRUE(RunIdleInteruptQueues()); // the empty head slot moves on
    EXPECT_FALSE(RunIdleInteruptQueues());
}

} // namespace
