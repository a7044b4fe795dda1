#pragma once
// CSimpleCom: the line the external degas units hang on, a serial port
// (CSimpleComRS232) or one TCP connection (CSimpleComTCP). Up to ten units
// share it, each addressed by a digit, its channel (CSimpleComChannel).
//
// A command leaves as ";", the channel digit, the text and ";"; a reply is
// the unit's digit, the reply text, and ends at the first ";". Only one
// entry is outstanding on a line: a set command occupies it until it has
// left and its pause has run, a query until its reply has settled (200 ms
// after the ";") or its time-out has run. A 500 ms poll moves the line on;
// one timer of the line's own serves the pause, the reply time-out and the
// settle delay. SendNext hands out work in two rotating passes over the
// channels: queued commands and queries first, then each channel's own
// periodic query (Poll), so set commands and identification always go
// before polling and channels take turns in both passes.
//
// Line states: 0 idle, 1 set command written, 2 its pause runs, 3 query
// written, 4 collecting the reply, 5 reply settling, 6 opening failed,
// 8 setting up failed (a line at 6 or above is unusable).
//
// Both timers belong to the line and die with it, so no timer reaches a
// line that was destroyed (the chain re-creates lines while one may be
// pending). Everything runs on the user-interface thread.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"

class CSimpleComChannel;

class CSimpleCom {
public:
    enum EState : int {
        kIdle = 0,
        kSent = 1,
        kPause = 2,
        kQueried = 3,
        kCollecting = 4,
        kSettling = 5,
        kOpenFailed = 6,
        kSetupFailed = 8,
    };
    static constexpr int kChannels = 10;
    static constexpr std::uint32_t kPollMs = 500;
    static constexpr std::uint32_t kSettleMs = 200;
    static constexpr std::size_t kReplyMax = 2048;
    static constexpr int kTextOpenFailed = 8357;
    static constexpr int kTextSetupFailed = 8359;

    CSimpleCom();
    virtual ~CSimpleCom();
    CSimpleCom(const CSimpleCom&) = delete;
    CSimpleCom& operator=(const CSimpleCom&) = delete;

    // Serial: text 8406 with the port number; TCP: the host address.
    virtual CStr GetName() const = 0;
    int GetState() const { return m_state; }
    bool IsUsable() const { return m_state < kOpenFailed; }

    // Writes the framed text; the line waits until it has left, then for
    // the pause.
    void Send(int channel, const std::string& framed, std::uint32_t pauseMs);
    // Writes the framed text and collects the reply; a time-out of 0 waits
    // for ever.
    void Query(int channel, const std::string& framed, std::uint32_t timeoutMs);
    void SendNext();
    // Messages 8357 (state 6) or 8359 (state 8); nothing otherwise.
    void ReportOpenError() const;

    // The channels register themselves (numbers 0 to 9).
    void Register(int number, CSimpleComChannel* channel);
    void Unregister(int number, CSimpleComChannel* channel);

    // The timers' expiry (also for tests that step the line by hand).
    void OnTimer(int id);

protected:
    enum : int { kPollTimer = 1, kLineTimer = 2 };
    // The transport: write every byte; bytes not yet sent (serial); read
    // what has arrived (count, 0 none, -1 error or closed).
    virtual bool WriteBytes(const std::string& bytes) = 0;
    virtual bool OutputPending() { return false; }
    virtual long ReadBytes(char* buffer, std::size_t max) = 0;

    void SetState(int state) { m_state = state; }
    void OnPoll();
    void OnLineTimer();
    void SetLineTimer(std::uint32_t ms);

private:
    CSimpleComChannel* Current() const;

    int m_state = kIdle;
    bool m_idle = true;
    bool m_polling = false;
    std::array<CSimpleComChannel*, kChannels> m_channels{};
    int m_lastCommandChannel = 0;
    int m_lastPollChannel = 0;
    int m_current = 0;
    std::uint32_t m_pause = 0;
    std::string m_reply;
    CTimeIDOneShot<CSimpleCom, int> m_poll{this, kPollTimer};
    CTimeIDOneShot<CSimpleCom, int> m_lineTimer{this, kLineTimer};
};
