#pragma once
// The in-process physical link to the simulated analyzer: both ends of one
// connection. A frame handed to one end reaches the other end's receive ring
// later, through a callback posted to the event loop, so a whole exchange
// never nests inside one call. Reliable and uncompressed; no connect or
// disconnect events.

#include "link/CCommDataLink.h"
#include "link/CCommPhysical.h"
#include "link/CTimeOneShot.h"

#include <memory>

class CCommPhysicalLocalBase : public CCommPhysical, public CTimeOneShotEvH {
public:
    static constexpr int kFirstMessage = 1524;
    static constexpr int kMessageCount = 20;
    static constexpr int kOverflowMessage = 3068;
    // Pause before trying again when the peer's ring is full.
    static constexpr std::uint32_t kPeerFullRetryMs = 100;

    CCommPhysicalLocalBase();
    ~CCommPhysicalLocalBase() override;

    void SetPeer(CCommPhysicalLocalBase* peer) { m_peer = peer; }
    CCommPhysicalLocalBase* GetPeer() const { return m_peer; }
    int GetMessageNumber() const { return m_messageNumber; }

    bool SkipsCompression() const override { return true; }
    bool IsReliable() const override { return true; }
    bool IsInProcess() const override { return true; }
    bool CanSend() const override { return true; }
    // Keeps the parts (not copied) as the pending frame and posts its delivery.
    void SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1,
                   const void* part2, unsigned length2) override;
    void ResetSend() override;

    // Delivers the pending frame when it is not cancelled and the number is
    // this end's: copies it into the peer's ring, then reports it sent. When
    // the peer's ring is full the frame stays pending and is tried again later.
    void Deliver(int messageNumber);
    bool HasPendingFrame() const { return m_pending; }

    void OnTimeOut() override;

private:
    bool CopyToPeer();
    void PostDelivery();

    CCommPhysicalLocalBase* m_peer = nullptr;
    const void* m_header = nullptr;
    unsigned m_headerLength = 0;
    const void* m_part1 = nullptr;
    unsigned m_length1 = 0;
    const void* m_part2 = nullptr;
    unsigned m_length2 = 0;
    bool m_pending = false;
    bool m_cancelled = false;
    int m_messageNumber;
    CTimeOneShot m_retryTimer;
    // Lets posted deliveries find out that this end is gone.
    std::shared_ptr<CCommPhysicalLocalBase*> m_self;
};

// The program's end, holding the analyzer's end and the analyzer side's data
// link on which the simulated analyzer's channels register.
class CCommPhysicalLocal : public CCommPhysicalLocalBase {
public:
    CCommPhysicalLocal();
    ~CCommPhysicalLocal() override;

    CCommPhysicalLocalBase& GetAnalyzerEnd() { return m_analyzerEnd; }
    CCommDataLink& GetAnalyzerLink() { return *m_analyzerLink; }

private:
    CCommPhysicalLocalBase m_analyzerEnd;
    std::unique_ptr<CCommDataLink> m_analyzerLink;
};
