#pragma once
// The clock and event loop a program-level test starts the program on: a
// stepped clock at a fixed moment (14 November 2023, 22:13:20 UTC) and the
// test event loop over it, installed as the process's clock and loop while
// the object lives. Step(times, ms) moves the program on: the loop's clock
// forward by ms, then the window events handled, times over.
// Header-only: only the suites that include it need the window library.

#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Windows.h"

#include <cstdint>

namespace test {

namespace detail {
// Made before the loop that keeps a reference to it, gone after it.
struct SProgramTestClock {
    os::CSteppedClock clock{1700000000000};
};
} // namespace detail

class CProgramTestLoop : private detail::SProgramTestClock, public os::CTestEventLoop {
public:
    CProgramTestLoop() : os::CTestEventLoop(clock) {}

    void Step(int times, std::int64_t ms = 100)
    {
        for (int i = 0; i < times; ++i) {
            Advance(ms);
            ui::ProcessEvents();
        }
    }
};

} // namespace test
