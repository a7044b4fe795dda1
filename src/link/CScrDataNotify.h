#pragma once
// CScrDataNotify: observer of a script channel's recorded data. Every
// operation is empty here. It is also the receiver of a record request
// (OnRecord ... OnRecordsEnd) and of a block request (OnReply).

#include <cstdint>

class CScrCommTransport;
class CScrRecordBlock;

class CScrDataNotify {
public:
    explicit CScrDataNotify(CScrCommTransport* transport = nullptr) : m_transport(transport) {}
    virtual ~CScrDataNotify();
    CScrDataNotify(const CScrDataNotify&) = delete;
    CScrDataNotify& operator=(const CScrDataNotify&) = delete;

    void Attach();
    void Detach();
    bool IsAttached() const { return m_attached; }
    CScrCommTransport* GetTransport() const { return m_transport; }

    virtual void OnDataCounters(std::uint16_t first, std::uint16_t second) {}
    virtual void OnDataSlot(int index, std::uint16_t a, std::uint16_t b, std::uint16_t c) {}
    // One record of a data-record message: its 16-bit length, 16-bit type, then the rest.
    virtual void OnRecord(const std::uint8_t* record) {}
    virtual void OnRecordsEnd() {}
    virtual void OnRecordType(std::uint16_t type) {}
    // The reply to a block request (script message 2).
    virtual void OnReply(const CScrRecordBlock& block) {}

private:
    friend class CScrCommTransport;
    CScrCommTransport* m_transport;
    bool m_attached = false;
};
