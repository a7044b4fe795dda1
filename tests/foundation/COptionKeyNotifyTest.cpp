// The program-wide option switches and their observers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/COptionKeyNotify.h"

namespace {

// One notification as an observer received it. The defaulted comparison lets a test check the
// whole log, order included, in a single EXPECT_EQ.
struct SCall {
    std::string observer;
    int number;
    bool state;
    bool operator==(const SCall&) const = default;
};

// Observer that appends to a log it holds by reference, so entries of several recorders interleave
// in the order they were told. The log must outlive the recorder: the fixture owns it, and the
// recorders are locals of the test bodies.
class CRecorder : public COptionKeyNotify {
public:
    CRecorder(std::string name, std::vector<SCall>& log) : m_name(std::move(name)), m_log(log) {}
    void OnOptionKeyChanged(int number, bool state) override
    {
        m_log.push_back({m_name, number, state});
        // Runs after the entry is stored, so a callback that destroys another observer still
        // leaves this one's own entry in the log.
        if (onCall)
            onCall();
    }
    std::function<void()> onCall;

private:
    std::string m_name;
    std::vector<SCall>& m_log;
};

// Switches are process-wide: every test leaves them all off.
class OptionKeys : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clearing notifies observers too, but the recorders of the test body are already
        // destroyed when this runs.
        for (int i = 0; i < kOptionKeyCount; ++i)
            ClearOptionKey(i);
    }
    std::vector<SCall> log;
};

TEST_F(OptionKeys, SetClearAndRead)
{
    for (int i = 0; i < kOptionKeyCount; ++i)
        EXPECT_FALSE(IsOptionKeySet(i)) << i;
    SetOptionKey(0);
    SetOptionKey(29);
    EXPECT_TRUE(IsOptionKeySet(0));
    EXPECT_TRUE(IsOptionKeySet(29));
    EXPECT_FALSE(IsOptionKeySet(28));
    ClearOptionKey(29);
    EXPECT_FALSE(IsOptionKeySet(29));
}

TEST_F(OptionKeys, ObserversAreToldNewestFirstEvenWithoutChange)
{
    CRecorder a("A", log);
    CRecorder b("B", log);
    SetOptionKey(6);
    SetOptionKey(6);   // already set: told again
    ClearOptionKey(8); // never set: told (8, false)
    EXPECT_EQ(log, (std::vector<SCall>{{"B", 6, true}, {"A", 6, true}, {"B", 6, true}, {"A", 6, true},
                                       {"B", 8, false}, {"A", 8, false}}));
}

TEST_F(OptionKeys, RemovingAnObserverKeepsTheOthersInOrder)
{
    CRecorder a("A", log);
    auto b = std::make_unique<CRecorder>("B", log);
    CRecorder c("C", log);
    b.reset();
    SetOptionKey(1);
    EXPECT_EQ(log, (std::vector<SCall>{{"C", 1, true}, {"A", 1, true}}));

    // A copy is an observer of its own, registered as the newest.
    CRecorder d(c);
    log.clear();
    // The copy d took over both the name "C" and the log reference, so two "C" entries are
    // expected: d first, then c.
    ClearOptionKey(1);
    EXPECT_EQ(log, (std::vector<SCall>{{"C", 1, false}, {"C", 1, false}, {"A", 1, false}}));
}

TEST_F(OptionKeys, NumbersOutsideTheRangeAreIgnored)
{
    CRecorder a("A", log);
    // -1 and 30 lie just outside the valid range 0 to 29.
    for (int number : {-1, 30, 1000}) {
        SetOptionKey(number);
        EXPECT_FALSE(IsOptionKeySet(number)) << number;
        ClearOptionKey(number);
    }
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < kOptionKeyCount; ++i)
        EXPECT_FALSE(IsOptionKeySet(i)) << i;
}

TEST_F(OptionKeys, ObserverDestroyedDuringNotificationIsSkipped)
{
    CRecorder a("A", log);
    auto b = std::make_unique<CRecorder>("B", log);
    CRecorder c("C", log);
    // C is told first and closes B, as a view closing another might.
    c.onCall = [&] { b.reset(); };
    // The order would be C, B, A. B is gone by the time its turn comes, and A must still be
    // reached.
    SetOptionKey(27);
    EXPECT_EQ(log, (std::vector<SCall>{{"C", 27, true}, {"A", 27, true}}));
}

} // namespace
