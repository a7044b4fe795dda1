#pragma once
// CSimpleComChannel: one unit's channel on a degas-unit line: the unit's
// digit, a ring of 72 queued entries (at most 71 wait; a full ring drops
// the new entry), the identification exchange and the reply time-outs.
//
// Identification: "GSN" (the unit's serial number), "QRY" (two fields),
// and only when the second field is empty "EXE", a 3 s pause and "QRY"
// again; the unit layer then accepts or refuses the unit (OnIdentity), and
// an accepted channel polls the unit's status. States: 0 not identified,
// 1 GSN, 2 QRY, 3 EXE, 4 second QRY, 5 ready.
//
// A query without a reply is sent three times in all (each with its own
// time-out) before the channel gives up: an identification reports empty
// fields to the unit layer and leaves the channel unidentified, a status
// query reports a status time-out once and stops polling.
//
// A reply whose channel digit is not this channel's is dropped in every
// state but the identity query (where it makes the identity "---"): a
// late reply of another unit is never taken as this unit's answer.

#include <array>
#include <cstdint>
#include <string>

class CSimpleCom;

class CSimpleComChannel {
public:
    static constexpr int kRingSize = 72;
    static constexpr std::uint32_t kQueryTimeoutMs = 10000;
    static constexpr std::uint32_t kExePauseMs = 3000;
    static constexpr int kTries = 3;
    enum EIdent : int { kUnidentified = 0, kAskIdentity = 1, kAskQuery = 2, kExecute = 3, kAskAgain = 4, kReady = 5 };

    struct SEntry {
        bool query = false;
        std::string framed;
        std::uint32_t ms = 0;   // pause (set command) or time-out (query)
    };

    CSimpleComChannel(CSimpleCom& line, int number);
    virtual ~CSimpleComChannel();
    CSimpleComChannel(const CSimpleComChannel&) = delete;
    CSimpleComChannel& operator=(const CSimpleComChannel&) = delete;

    int GetNumber() const { return m_number; }
    CSimpleCom& GetLine() const { return m_line; }
    int GetIdentState() const { return m_ident; }
    const std::string& GetIdentity() const { return m_identity; }
    int GetQueuedCount() const;
    // The last identification ended because the unit did not answer.
    bool IdentificationTimedOut() const { return m_identTimedOut; }
    const SEntry* Head() const;

    void QueueCommand(const std::string& text, std::uint32_t pauseMs);
    void QueueQuery(const std::string& text, std::uint32_t timeoutMs);
    // Starts the identification ("GSN").
    void Identify();

    // The line's reports for the outstanding head entry.
    void OnSendDone();
    void OnTimeout();
    void OnReply(const std::string& reply);

    // Hooks for the unit layer.
    virtual void Poll() {}
    virtual bool OnIdentity(const std::string& second, const std::string& first, const std::string& identity)
    {
        return false;
    }
    virtual void OnStatus(const std::string& text) {}
    virtual void OnStatusTimeout() {}

protected:
    void SetIdentState(int state) { m_ident = state; }

private:
    void Queue(bool query, const std::string& text, std::uint32_t ms);
    void DropHead();
    void OnQueryReply(const std::string& text);

    CSimpleCom& m_line;
    int m_number;
    int m_ident = kUnidentified;
    std::array<SEntry, kRingSize> m_ring;
    int m_read = 0;
    int m_write = 0;
    std::string m_identity = "---";
    int m_timeouts = 0;
    bool m_identTimedOut = false;
};
