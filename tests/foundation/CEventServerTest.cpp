/*
 * Exercises the event dispatch of CEventServer. Each test builds its own server, registers Probe
 * members or lambdas under an event kind with an id or a range of ids, fires events, and compares
 * what the handlers appended to a local log. Entries are scanned from the newest to the oldest,
 * and a handler that returns 1 ends the scan. The log and the probes are held by pointer or
 * reference, so they must stay in place while the server can still call them.
 */
#include "foundation/CEventServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An entry reads name:id/param, so comparing the log checks at once which handlers ran, in what
// order, and with which id and parameter. The result field is what On returns: 0 passes the event
// on to older entries, 1 marks it as handled.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    int result;
    int On(zEvent* e)
    {
        log->push_back(name + ":" + std::to_string(e->id) + "/" + std::to_string(e->param));
        return result;
    }
};

TEST(CEventServer, NewestFirstAndStopsAtHandled)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe a{&log, "a", 1}, b{&log, "b", 0}, c{&log, "c", 0};
    s.AddHandler(evClicked, &a, &Probe::On, 5);
    s.AddHandler(evClicked, &b, &Probe::On, 5);
    s.AddHandler(evSelChanged, &c, &Probe::On, 5);  // other kind: never called
    s.FireEvent(nullptr, evClicked, 5, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:5/7", "a:5/7"}));
}

// Registering the same handler twice gives two entries, each called.
TEST(CEventServer, ARegistrationMadeTwiceIsCalledTwice)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe a{&log, "a", 0};
    s.AddHandler(evClicked, &a, &Probe::On, 5);
    s.AddHandler(evClicked, &a, &Probe::On, 5);
    s.FireEvent(nullptr, evClicked, 5, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:5/1", "a:5/1"}));
}

TEST(CEventServer, IdRangesAndAnyId)
{
    // A last id of 0 means the single id in first, and 0 for both means any id. Both ends of a
    // range belong to it: 10..20 takes 10 and 20 but not 21.
    struct Case {
        std::uint32_t first, last, fired;
        bool called;
    } cases[] = {
        {10, 0, 10, true}, {10, 0, 11, false}, {10, 0, 9, false},  {10, 20, 10, true},
        {10, 20, 20, true}, {10, 20, 21, false}, {10, 20, 15, true}, {0, 0, 12345, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        CEventServer s;
        Probe p{&log, "p", 0};
        s.AddHandler(evCommand, &p, &Probe::On, c.first, c.last);
        s.FireEvent(nullptr, evCommand, c.fired);
        EXPECT_EQ(log.size(), c.called ? 1u : 0u) << c.first << ".." << c.last << " fired " << c.fired;
    }
}

TEST(CEventServer, IdZeroReachesAllWithTheirOwnIds)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe a{&log, "a", 0}, b{&log, "b", 1}, c{&log, "c", 0};
    s.AddHandler(evCommand, &a, &Probe::On, 3);
    s.AddHandler(evCommand, &b, &Probe::On, 10, 20);
    s.AddHandler(evCommand, &c, &Probe::On, 7);
    // Firing id 0 matches entries of the kind whatever their id, and each sees its own first id:
    // the range 10..20 reports 10. The parameter 99 does not come through; the handlers see 0.
    s.FireEvent(nullptr, evCommand, 0, 99);
    // Newest first; b handles it, so a is never reached.
    EXPECT_EQ(log, (std::vector<std::string>{"c:7/0", "b:10/20"}));
}

TEST(CEventServer, DisabledFiresNothingAndEntriesAddedWhileFiringWait)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe late{&log, "late", 0};
    s.AddCallback(evClicked, nullptr, [&](zEvent*) {
        log.push_back("adder");
        // The new entry is the newest, yet it must not run in the scan that added it. It takes any
        // id, so the next firing reaches it first and it sees the fired id 1.
        s.AddHandler(evClicked, &late, &Probe::On, 0);
        return 0;
    });
    s.EnableEventServer(false);
    s.FireEvent(nullptr, evClicked, 1);
    EXPECT_TRUE(log.empty());
    s.EnableEventServer(true);
    s.FireEvent(nullptr, evClicked, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
    log.clear();
    s.FireEvent(nullptr, evClicked, 1);
    EXPECT_EQ(log.front(), "late:1/0");
}

TEST(CEventServer, RemoveObserverByOwnerAndKind)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe p{&log, "p", 0}, q{&log, "q", 0};
    s.AddHandler(evClosing, &p, &Probe::On, kMsgClose);
    s.AddHandler(evClosing, &p, &Probe::On, kMsgDestroy);
    s.AddHandler(evCommand, &p, &Probe::On, 100);
    s.AddHandler(evCommand, &p, &Probe::On, 200, 300);
    s.AddHandler(evCommand, &q, &Probe::On, 100);
    // With an id only that one entry goes, so the kMsgDestroy entry stays. Without an id, as in
    // the next call, all entries of p for the kind go, both the single 100 and the range 200..300.
    s.RemoveObserver(&p, &Probe::On, evClosing, kMsgClose);
    s.RemoveObserver(&p, &Probe::On, evCommand);
    s.FireEvent(nullptr, evClosing, 0);
    s.FireEvent(nullptr, evCommand, 100);
    s.FireEvent(nullptr, evCommand, 250);
    EXPECT_EQ(log, (std::vector<std::string>{"p:2/0", "q:100/0"}));
    s.RemoveObserver(&q, &Probe::On, evSelChanged);  // nothing registered: nothing happens
    EXPECT_EQ(s.GetObserverCount(), 2u);
}

TEST(CEventServer, RemovingDuringFiringKeepsTheScanValid)
{
    std::vector<std::string> log;
    CEventServer s;
    Probe a{&log, "a", 0};
    s.AddHandler(evClicked, &a, &Probe::On);
    s.AddCallback(evClicked, &s, [&](zEvent*) {
        // The remover is newer than a and so runs first. It takes out an entry the running scan
        // has not reached yet, and a must then not be called.
        s.RemoveObserverOf(&a, evClicked);
        log.push_back("remover");
        return 0;
    });
    s.FireEvent(nullptr, evClicked, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(s.GetObserverCount(), 1u);
}

} // namespace
