#pragma once
// The debug-state listing: objects of many subsystems (transport channels,
// wizard states, ...) derive from CDebugShowStateItem and list themselves
// while the process-wide list exists (from start-up to exit; at most 100
// items, later ones are not listed). Menu command 1262 writes every listed
// item's name and state, in list order, to the program log.

#include "foundation/CStr.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class CDebugShowStateItem {
public:
    CDebugShowStateItem();
    virtual ~CDebugShowStateItem();
    CDebugShowStateItem(const CDebugShowStateItem&) = delete;
    CDebugShowStateItem& operator=(const CDebugShowStateItem&) = delete;

    virtual CStr GetDebugName() const = 0;
    virtual void WriteDebugState(std::ostream& out) const = 0;
};

class CDebugShowState {
public:
    static constexpr std::size_t kMaxItems = 100;
    static constexpr int kCmdShowStatus = 1262;

    // Creates the list (a second request while it exists does nothing).
    static void Create();
    static void Destroy();
    static bool Exists();
    static std::size_t GetCount();

    // "CDebugShowState::OnShowStatus", then each item's name and state.
    static std::string BuildStatusText();
    // The command: logs the text; handled.
    static bool OnShowStatus();

    // Item bookkeeping (the item base calls these).
    static void Add(CDebugShowStateItem* item);
    static void Remove(CDebugShowStateItem* item);
};
