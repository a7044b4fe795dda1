/*
 * Keeps a flat list of observer entries in registration order and dispatches events through it
 * from the back. Registration only appends, so an entry added by a callback lies beyond the range
 * of the running scan and is not reached by it. Removal erases at once while nothing is firing;
 * during a firing it only blanks entries, and the outermost FireEvent sweeps them out as it ends.
 */
#include "foundation/CEventServer.h"

#include <algorithm>

void CEventServer::AddObserver(const SObserverEntry& entry)
{
    m_entries.push_back(entry);
}

void CEventServer::AddCallback(std::int32_t kind, const void* owner, std::function<int(zEvent*)> callback,
                               std::uint32_t firstId, std::uint32_t lastId)
{
    SObserverEntry e;
    e.firstId = firstId;
    e.lastId = lastId;
    e.kind = kind;
    e.owner = owner;
    e.callback = std::move(callback);
    AddObserver(e);
}

void CEventServer::RemoveObserverOf(const void* owner, std::int32_t kind, std::uint32_t firstId)
{
    auto matches = [&](const SObserverEntry& e) {
        return e.kind == kind && e.owner == owner && (kind != evClosing || e.firstId == firstId);
    };
    if (m_firingDepth > 0) {
        for (auto& e : m_entries) {
            if (e.kind != 0 && matches(e)) {
                // Kind 0 matches no event, so a blanked observer the running scan has not reached
                // yet is skipped. Its callback object stays in the list until the sweep.
                e.kind = 0;
                e.owner = nullptr;
                m_needsSweep = true;
            }
        }
        return;
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), matches), m_entries.end());
}

bool CEventServer::HasObserverFor(std::int32_t kind, std::uint32_t id) const
{
    if (kind == 0 || id == 0)
        return false;
    // An entry for 100..110 answers for 100 and 110 but not 111. With lastId 0 the range test
    // fails for every id, leaving firstId alone.
    for (const SObserverEntry& e : m_entries)
        if (e.kind == kind && e.firstId != 0 && (e.firstId == id || (e.firstId < id && id <= e.lastId)))
            return true;
    return false;
}

bool CEventServer::FireEvent(void* sender, std::int32_t kind, std::uint32_t id, std::int32_t param, std::int32_t value)
{
    if (m_entries.empty() || !m_enabled)
        return false;
    // A guard object, so the depth also drops on the early return and when a callback throws.
    // Nested firings only count down; the sweep waits for depth 0, when no scan still holds an
    // index.
    struct SDepth {
        CEventServer& s;
        explicit SDepth(CEventServer& server) : s(server) { ++s.m_firingDepth; }
        ~SDepth()
        {
            if (--s.m_firingDepth == 0 && s.m_needsSweep) {
                s.m_needsSweep = false;
                s.m_entries.erase(std::remove_if(s.m_entries.begin(), s.m_entries.end(),
                                                 [](const SObserverEntry& e) { return e.kind == 0; }),
                                  s.m_entries.end());
            }
        }
    } depth(*this);
    const std::size_t n = m_entries.size();
    for (std::size_t i = n; i-- > 0;) {
        if (i >= m_entries.size())
            continue;
        // Copy: the callback may add entries and reallocate the list.
        SObserverEntry e = m_entries[i];
        if (e.kind != kind || e.kind == 0)
            continue;
        const bool match = e.firstId == 0 || e.firstId == id || id == 0 || (e.firstId < id && id <= e.lastId);
        if (!match)
            continue;
        zEvent ev;
        // Fired with id 0, an entry for 100..110 receives id 100 and param 110, and the caller's
        // param is not passed on.
        ev.id = id != 0 ? id : e.firstId;
        ev.sender = sender;
        ev.param = id != 0 ? param : static_cast<std::int32_t>(e.lastId);
        ev.value = value;
        if (e.callback && e.callback(&ev) != 0)
            return true;
    }
    return false;
}
