/*
 * Checks how a Hub passes requests and notices between holders registered under a key of id and
 * name. Most tests build a local Hub, register CHubHolder objects with fixed answers, then compare
 * the combined answer and the m_asked and m_told counters. Registering under a key already in use
 * asks the holders there, so a test sets answers and clears counters after its setup and before
 * the call it measures. The last test needs no hub and covers the stream of CDataRequest.
 */
#include "datafiles/Hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A holder that answers requests with a fixed value and counts what it gets.
class CHubHolder : public CBaseKVI {
public:
    CHubHolder(Hub* hub, int answer = 2) : CBaseKVI(hub), m_answer(answer) {}
    int OnHubRequest(const SHubKey&, CBaseRequest&) override
    {
        ++m_asked;
        return m_answer;
    }
    void OnHubNotify(const SHubKey&, const CBaseRequest&) override { ++m_told; }

    int m_answer;
    int m_asked = 0;
    int m_told = 0;
};

const CStr kPath = u"/data/Sample.SMP"_s;

TEST(HubTest, RequestCombinesAnswersAndStopsAtTheFirstRefusal)
{
    struct SCase {
        std::vector<int> answers;
        int expected;
        int lastAsked; // index of the last holder that was asked
    };
    // An answer of 2 leaves the result as it stands, so {2, 1, 2} gives 1, while 0 ends the walk:
    // in {1, 0, 1} the third holder is not asked. With no holders the result is 2, and lastAsked
    // is -1.
    const SCase cases[] = {
        {{}, 2, -1},
        {{2, 2}, 2, 1},
        {{2, 1, 2}, 1, 2},
        {{1, 0, 1}, 0, 1},
        {{0, 1}, 0, 0},
        {{1, 7, 2}, 7, 2}, // an unknown answer is passed on
    };
    for (const auto& c : cases) {
        Hub hub;
        CHubHolder asker(&hub);
        std::vector<std::unique_ptr<CHubHolder>> holders;
        for (const int a : c.answers) {
            // Each holder starts with answer 1. With the case's own answers in place, the 0 in {0,
            // 1} would already refuse the second registration.
            holders.push_back(std::make_unique<CHubHolder>(&hub, 1));
            ASSERT_FALSE(hub.Register(holders.back().get(), 0, kPath, 3).IsNull()) << a;
        }
        // The registrations above have asked the earlier holders, so the counters go back to 0
        // along with setting the real answers.
        for (std::size_t i = 0; i < holders.size(); ++i) {
            holders[i]->m_answer = c.answers[i];
            holders[i]->m_asked = 0;
        }
        CBaseRequest request(1, 1, 1);
        EXPECT_EQ(hub.Request(&asker, SHubKey(0, kPath), request), c.expected);
        for (int i = 0; i < static_cast<int>(holders.size()); ++i)
            EXPECT_EQ(holders[static_cast<std::size_t>(i)]->m_asked, i <= c.lastAsked ? 1 : 0) << i;
    }
}

TEST(HubTest, RegistrationRules)
{
    Hub hub;
    CHubHolder first(&hub, 0); // refuses every newcomer
    CHubHolder second(&hub);

    // An access value of 0 is refused even with nobody registered, and leaves no entry behind.
    EXPECT_TRUE(hub.Register(&first, 0, kPath, 0).IsNull());
    EXPECT_EQ(hub.GetRegistrationCount(), 0u);
    EXPECT_FALSE(hub.Register(&first, 0, kPath, 4).IsNull()); // nobody to ask: 2

    // Names differing only in case are two files, so two keys: nobody asked.
    EXPECT_FALSE(hub.Register(&second, 0, u"/DATA/sample.smp"_s, 3).IsNull());
    EXPECT_EQ(hub.GetRegistrationCount(), 2u);
    hub.Remove(&second, SHubKey(0, u"/DATA/sample.smp"_s));
    EXPECT_EQ(hub.GetRegistrationCount(), 1u);
    // The same name: refused, then accepted.
    EXPECT_TRUE(hub.Register(&second, 0, kPath, 3).IsNull());
    first.m_answer = 1;
    EXPECT_FALSE(hub.Register(&second, 0, kPath, 3).IsNull());
    EXPECT_EQ(hub.FindKey(0, kPath).name, kPath);

    // Registering again changes only the access value.
    EXPECT_FALSE(hub.Register(&second, 0, kPath, 9).IsNull());
    EXPECT_EQ(hub.GetRegistrationCount(), 2u);
    EXPECT_EQ(hub.GetMode(&second, SHubKey(0, kPath)), 9);

    // A refused re-registration keeps the earlier one as it was.
    first.m_answer = 0;
    EXPECT_TRUE(hub.Register(&second, 0, kPath, 4).IsNull());
    EXPECT_EQ(hub.GetMode(&second, SHubKey(0, kPath)), 9);

    // The id is part of the key: the same name under id 5 is not found.
    EXPECT_TRUE(hub.FindKey(5, kPath).IsNull());
}

TEST(HubTest, PassiveHoldersAreNeitherAskedNorTold)
{
    Hub hub;
    CHubHolder active(&hub, 1);
    // Its 0 would show: had it been asked, the sender's registration would be refused and the
    // request below would give 0 instead of 1.
    CHubHolder passive(&hub, 0);
    CHubHolder sender(&hub);
    const SHubKey key(0, kPath);
    hub.Register(&active, 0, kPath, 3);
    hub.Register(&passive, 0, kPath, 2);

    CBaseRequest note(3, 0, 0);
    EXPECT_EQ(hub.Notify(&sender, key, note), nullptr); // not registered: nobody told
    EXPECT_EQ(active.m_told, 0);

    hub.Register(&sender, 0, kPath, 3);
    EXPECT_EQ(hub.Notify(&sender, key, note), &sender);
    EXPECT_EQ(active.m_told, 1);
    EXPECT_EQ(passive.m_told, 0);

    CBaseRequest request(7, 0, 0);
    EXPECT_EQ(hub.Request(&sender, key, request), 1);
    EXPECT_EQ(passive.m_asked, 0);

    CHubHolder stranger(&hub, 1);
    EXPECT_EQ(hub.NotifyIfRegistered(&stranger, key, request), 0);
}

TEST(HubTest, DestroyingAHolderRemovesAllItsRegistrations)
{
    // Declared before its holders, so it is destroyed after them and still exists when their
    // destructors remove registrations.
    Hub hub;
    CHubHolder stays(&hub);
    {
        CHubHolder leaves(&hub);
        hub.Register(&leaves, 0, kPath, 3);
        hub.Register(&leaves, 300, kPath, 1);
        hub.Register(&stays, 0, kPath, 3);
        EXPECT_EQ(hub.GetRegistrationCount(), 3u);
    }
    EXPECT_EQ(hub.GetRegistrationCount(), 1u);
    EXPECT_TRUE(hub.FindKey(300, kPath).IsNull());
}

// Removes another holder, and registers a third, while it is asked.
class CMeddler : public CHubHolder {
public:
    using CHubHolder::CHubHolder;
    // Each pointer is cleared so that it acts once. m_newcomer must be cleared before Register,
    // because that call re-enters this method; with the pointer still set it would register again
    // without end.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override
    {
        if (m_victim) {
            GetHub()->Unregister(m_victim);
            m_victim = nullptr;
        }
        if (CHubHolder* newcomer = m_newcomer) {
            m_newcomer = nullptr; // its registration asks us again
            GetHub()->Register(newcomer, key.id, key.name, 3);
        }
        return CHubHolder::OnHubRequest(key, request);
    }
    CHubHolder* m_victim = nullptr;
    CHubHolder* m_newcomer = nullptr;
};

TEST(HubTest, HandlersMayChangeRegistrationsDuringAWalk)
{
    Hub hub;
    CHubHolder asker(&hub);
    CMeddler meddler(&hub, 1);
    CHubHolder victim(&hub, 0);
    CHubHolder newcomer(&hub, 1);
    const SHubKey key(0, kPath);
    hub.Register(&meddler, 0, kPath, 3);
    victim.m_answer = 1;
    hub.Register(&victim, 0, kPath, 3);
    // From here on the victim would refuse, so a walk that still reached it after its removal
    // would give 0.
    victim.m_answer = 0;
    victim.m_asked = 0;
    // Set only after the registrations: registering the victim asks the meddler, which would use
    // up the pointers too early.
    meddler.m_victim = &victim;
    meddler.m_newcomer = &newcomer;

    CBaseRequest request(7, 0, 0);
    EXPECT_EQ(hub.Request(&asker, key, request), 1); // the removed refuser is not asked
    EXPECT_EQ(victim.m_asked, 0);
    EXPECT_FALSE(hub.IsRegistered(&victim, key));
    EXPECT_TRUE(hub.IsRegistered(&newcomer, key));
    // The meddler and the newcomer remain; the asker was never registered.
    EXPECT_EQ(hub.GetRegistrationCount(), 2u);
}

TEST(HubTest, DataRequestStreamIsRewoundEachTimeItIsHandedOut)
{
    CDataRequest request;
    EXPECT_EQ(request.GetClass(), 1);
    EXPECT_EQ(request.GetType(), 1);
    EXPECT_EQ(request.GetFlags(), 1);
    EXPECT_FALSE(request.HasStream());
    request.GetStream() << "abc";
    std::string text;
    // The text was written through an earlier GetStream call, so this one has to start reading at
    // the first character again.
    request.GetStream() >> text;
    EXPECT_EQ(text, "abc");
}

} // namespace
