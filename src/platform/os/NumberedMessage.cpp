/*
 * Keeps one process-wide list of handlers in order of registration and runs posted messages
 * against it. A post wraps the message in a closure on the current event loop, which calls the
 * dispatch later; the dispatch walks copies of the matching entries and looks each id up again
 * before it calls one. The list has no lock, so registration and dispatch belong on one thread.
 */
#include "platform/os/NumberedMessage.h"

#include "platform/os/EventLoop.h"

#include <vector>

namespace os {
namespace {

struct SEntry {
    int id;
    std::uint32_t number;
    NumberedMessageHandler handler;
};

std::vector<SEntry>& Handlers()
{
    // Built on first use, so code registering a handler during static initialization finds the
    // list ready.
    static std::vector<SEntry> handlers;
    return handlers;
}

int g_nextId = 1;

// The handlers of one number, newest first, copied: a handler may add or
// remove handlers while the message is dispatched.
std::vector<SEntry> HandlersOf(std::uint32_t number)
{
    std::vector<SEntry> found;
    const auto& all = Handlers();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->number == number)
            found.push_back(*it);
    return found;
}

bool IsRegistered(int id)
{
    for (const SEntry& e : Handlers())
        if (e.id == id)
            return true;
    return false;
}

} // namespace

int AddMessageHandler(std::uint32_t number, NumberedMessageHandler handler)
{
    if (!handler)
        return 0;
    // Ids only count up, so a stale id does not hit a handler registered later.
    const int id = g_nextId++;
    Handlers().push_back(SEntry{id, number, std::move(handler)});
    return id;
}

void RemoveMessageHandler(int id)
{
    auto& all = Handlers();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->id == id) {
            all.erase(it);
            return;
        }
    }
}

bool PostNumberedMessage(std::uint32_t number, std::intptr_t wParam, std::intptr_t lParam)
{
    IEventLoop* loop = GetEventLoop();
    if (!loop || number == 0)
        return false;
    const SNumberedMessage message{number, wParam, lParam};
    loop->Post([message]() { DispatchNumberedMessage(message); });
    return true;
}

bool DispatchNumberedMessage(const SNumberedMessage& message)
{
    for (std::uint32_t number : {message.number, 0u}) {
        for (const SEntry& e : HandlersOf(number)) {
            // One removed by an earlier handler of this dispatch is skipped.
            if (IsRegistered(e.id) && e.handler(message))
                return true;
        }
    }
    return false;
}

} // namespace os
