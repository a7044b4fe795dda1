#pragma once
// CEventServer: the observer registry of the user interface.
//
// Fields, form bases, frames, the main frame and the program menu are event
// servers. An observer registers an event kind, an id range and a member
// function; FireEvent tries the observers from the newest registration to the
// oldest and stops at the first one that reports the event handled (non-zero).

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

// The record every observer receives.
struct zEvent {
    std::uint32_t id = 0;        // the fired id; the entry's firstId when fired with id 0
    void* sender = nullptr;      // the object that fired
    std::int32_t param = 0;      // the event's parameter; the entry's lastId when fired with id 0
    std::int32_t value = 0;      // every sender passes 0
};

enum EEventKind : std::int32_t {
    evClicked = 1,
    evSpin = 2,
    evSelChanged = 3,
    evValueCommitted = 4,
    evDoubleClicked = 5,
    evItemChecked = 7,
    evMenuOpening = 8,
    evCommand = 9,
    evFrameMessage = 10,
    evClosing = 11,
    evTextChanging = 12,
};

// Window-message ids carried by evClosing.
constexpr std::uint32_t kMsgClose = 16;    // the frame agreed to close
constexpr std::uint32_t kMsgDestroy = 2;   // the frame is being destroyed

struct SObserverEntry {
    std::uint32_t firstId = 0;   // 0: any id
    std::uint32_t lastId = 0;    // inclusive; 0: firstId alone
    std::function<int(zEvent*)> callback;
    std::int32_t kind = 0;
    const void* owner = nullptr; // only used to find the entry again for removal
};

class CEventServer {
public:
    CEventServer() = default;
    CEventServer(const CEventServer&) = delete;
    CEventServer& operator=(const CEventServer&) = delete;
    virtual ~CEventServer() = default;

    // Appends a copy of the entry; duplicates are kept.
    void AddObserver(const SObserverEntry& entry);

    // Registers owner->method for events of the kind in firstId..lastId.
    // The method returns an integer or a boolean (non-zero: handled).
    template <class Owner, class R>
    void AddHandler(std::int32_t kind, Owner* owner, R (Owner::*method)(zEvent*), std::uint32_t firstId = 0,
                    std::uint32_t lastId = 0)
    {
        SObserverEntry e;
        e.firstId = firstId;
        e.lastId = lastId;
        e.kind = kind;
        e.owner = owner;
        e.callback = [owner, method](zEvent* ev) -> int { return static_cast<int>((owner->*method)(ev)); };
        AddObserver(e);
    }

    // Registers any callable (used where no owning object exists, e.g. tests
    // and small adapters); owner identifies it for RemoveObserver.
    void AddCallback(std::int32_t kind, const void* owner, std::function<int(zEvent*)> callback,
                     std::uint32_t firstId = 0, std::uint32_t lastId = 0);

    // Kind 9 on the menu's server: one command id, or the range firstId..lastId.
    template <class Owner, class R>
    void AddCommandHandler(Owner* owner, R (Owner::*method)(zEvent*), std::uint32_t firstId, std::uint32_t lastId = 0)
    {
        AddHandler(evCommand, owner, method, firstId, lastId);
    }

    // Removes every entry of that owner and kind (for kind 11 only those
    // whose firstId equals firstId). The method is not compared.
    template <class Owner, class R>
    void RemoveObserver(Owner* owner, R (Owner::*)(zEvent*), std::int32_t kind, std::uint32_t firstId = 0)
    {
        RemoveObserverOf(owner, kind, firstId);
    }
    void RemoveObserverOf(const void* owner, std::int32_t kind, std::uint32_t firstId = 0);

    // Dispatches an event, newest entry first; see the class comment. True
    // when an observer handled it.
    bool FireEvent(void* sender, std::int32_t kind, std::uint32_t id, std::int32_t param = 0, std::int32_t value = 0);

    bool IsEventServerEnabled() const { return m_enabled; }
    void EnableEventServer(bool enabled) { m_enabled = enabled; }
    std::size_t GetObserverCount() const { return m_entries.size(); }
    // Whether an observer of the kind was registered for this very id (by
    // its first id or its range; observers of any id do not count): a menu
    // lists only the commands someone handles.
    bool HasObserverFor(std::int32_t kind, std::uint32_t id) const;

private:
    std::vector<SObserverEntry> m_entries;
    bool m_enabled = true;
    // Entries removed while a firing is in progress are blanked (kind 0) and
    // swept when the outermost firing ends, so the scan stays valid.
    int m_firingDepth = 0;
    bool m_needsSweep = false;
};
