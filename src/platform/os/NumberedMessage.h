#pragma once
// Numbered messages: a message number with two parameters, posted to the
// current event loop and dispatched from it to the handlers registered for
// that number (for example 1334 + instrument index starts an instrument
// system, 1324 tells open graphs to redraw). Posting from the loop thread
// keeps the order of posting; handlers run on the loop thread.
//
// Dispatch tries the handlers of the message's number from the newest
// registration to the oldest and stops at the first that answers handled;
// a handler registered for number 0 sees every message the handlers of its
// own number left unhandled (the main frame's routing goes there).

#include <cstdint>
#include <functional>

namespace os {

struct SNumberedMessage {
    std::uint32_t number = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using NumberedMessageHandler = std::function<bool(const SNumberedMessage& message)>;

// Registers a handler; returns an id above 0 for RemoveMessageHandler.
int AddMessageHandler(std::uint32_t number, NumberedMessageHandler handler);
void RemoveMessageHandler(int id);

// Posts the message to the current loop; false (nothing posted) when no
// loop is installed or the number is 0.
bool PostNumberedMessage(std::uint32_t number, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
// Dispatches at once; true when a handler answered handled.
bool DispatchNumberedMessage(const SNumberedMessage& message);

} // namespace os
