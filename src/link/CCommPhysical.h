#pragma once
// The physical layer of the analyzer link: moves whole data-link frames
// between the program and the analyzer, keeps a ring of eight receive slots,
// and reports to exactly one handler, the data link (CCommPhysicalEvH).

#include "foundation/CStr.h"

#include <cstdint>
#include <string>

class CCommPhysicalEvH;

class CCommPhysical {
public:
    static constexpr int kSlotCount = 8;
    // Largest frame received (the data area of a slot) and sent.
    static constexpr unsigned kSlotSize = 1036;
    static constexpr unsigned kMaxSendFrame = 1034;

    CCommPhysical() = default;
    virtual ~CCommPhysical();
    CCommPhysical(const CCommPhysical&) = delete;
    CCommPhysical& operator=(const CCommPhysical&) = delete;

    // Drops and rebuilds the connection (after a link reset request).
    virtual void Restart() {}
    // True: the data link never compresses.
    virtual bool SkipsCompression() const { return false; }
    // True: no checksum is sent or checked, and a data frame counts as
    // acknowledged once it is reported sent.
    virtual bool IsReliable() const { return false; }
    virtual bool IsInProcess() const { return false; }
    virtual bool CanSend() const { return true; }
    // Sends one frame made of three parts (any may be empty). One frame is in
    // flight at a time; NotifySent reports it sent.
    virtual void SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1,
                           const void* part2, unsigned length2) = 0;
    // Forgets a frame not yet completely sent.
    virtual void ResetSend() = 0;
    virtual bool HasError() const { return false; }
    // Appends diagnostic lines.
    virtual void GetStateText(std::string& text) const {}
    virtual CStr GetAddress() const { return CStr(); }
    // Why the connection to the analyzer broke, as a user reads it ("the
    // analyzer closed the connection"): the first cause since the last
    // connection was made; empty while none broke or when the layer cannot
    // tell.
    virtual CStr GetBreakCause() const { return CStr(); }

    // Receive ring. BeginReceive gives the data area (kSlotSize bytes) of the
    // slot at the write position when it is free, else null. CommitReceive
    // marks it full (a length above kSlotSize frees it again instead) and
    // tells the handler.
    std::uint8_t* BeginReceive();
    void CommitReceive(unsigned length);
    // Gives back a slot taken by BeginReceive without filling it.
    void AbandonReceive();
    bool HasFrame() const;
    const std::uint8_t* FrontFrame() const;
    unsigned FrontLength() const;
    void PopFrame();
    bool HasFreeSlot() const;

    void NotifySent();
    void SetError(std::uint32_t error) { m_error = error; }
    std::uint32_t GetError() const { return m_error; }
    CCommPhysicalEvH* GetHandler() const { return m_handler; }

protected:
    // Copies a frame's three parts (any may be null or empty) end to end into
    // frame, which has room for kMaxSendFrame bytes; what does not fit is cut
    // off. Returns the bytes copied.
    static unsigned GatherFrame(std::uint8_t* frame, const void* header, unsigned headerLength, const void* part1,
                                unsigned length1, const void* part2, unsigned length2);

private:
    friend class CCommPhysicalEvH;

    struct SSlot {
        int state = 0; // 0 free, 1 being filled, 2 full
        unsigned length = 0;
        std::uint8_t data[kSlotSize] = {};
    };

    CCommPhysicalEvH* m_handler = nullptr;
    SSlot m_slots[kSlotCount];
    int m_readPos = 0;
    int m_writePos = 0;
    std::uint32_t m_error = 0;
};

// How the physical layer reports to the data link.
class CCommPhysicalEvH {
public:
    explicit CCommPhysicalEvH(CCommPhysical& physical) : m_physical(&physical) {}
    virtual ~CCommPhysicalEvH();
    CCommPhysicalEvH(const CCommPhysicalEvH&) = delete;
    CCommPhysicalEvH& operator=(const CCommPhysicalEvH&) = delete;

    virtual void OnFrameSent() = 0;
    virtual void OnFrameReceived() = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;

    // Makes this the physical layer's one handler.
    void Attach();
    CCommPhysical& GetPhysical() const { return *m_physical; }

protected:
    CCommPhysical* m_physical;
    bool m_attached = false;

private:
    friend class CCommPhysical;
};
