#pragma once
// CCommOperationNotify: observer of the operation channel. Every operation
// is empty here, so an observer overrides only what it needs. Status items
// reach it by number (see oprec item codes); replies to data requests reach
// only the requester of that port, decoded (OperationReplies.h).

#include <cstdint>

#include "foundation/CStr.h"
#include "link/OperationReplies.h"

class CCommOperation;

class CCommOperationNotify {
public:
    // The channel may be null (no operation channel yet); nothing attaches then.
    explicit CCommOperationNotify(CCommOperation* channel = nullptr) : m_channel(channel) {}
    virtual ~CCommOperationNotify();
    CCommOperationNotify(const CCommOperationNotify&) = delete;
    CCommOperationNotify& operator=(const CCommOperationNotify&) = delete;

    // Attaching replays every status item 0..116 to this observer alone.
    void Attach();
    void Detach();
    bool IsAttached() const { return m_attached; }
    CCommOperation* GetChannel() const { return m_channel; }
    // Detaches from the current channel and uses another (null allowed).
    void SetChannel(CCommOperation* channel);

    virtual void OnPortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag,
                              bool clearStatusText) {}
    virtual void OnDataRecord(int port, int index, const SDataRecord& record) {}
    virtual void OnDataTable(const SDataTable& table) {}
    virtual void OnPoValue(int port, int index, const SPoValue& value) {}
    virtual void OnPoTable(const SPoTable& table) {}
    virtual void OnPortRunState(int port, std::int8_t runState, bool suspended) {}
    virtual void OnPortPo(int port, float value, std::uint16_t qualifier) {}
    virtual void OnPortFreeSpaceA(int port, float value, std::uint16_t qualifier) {}
    virtual void OnPortFreeSpaceB(int port, float value, std::uint16_t qualifier) {}
    virtual void OnPortCounts(int port, std::uint16_t records, std::uint16_t adsorption, std::uint16_t poCount,
                              std::uint16_t lastPoInteger) {}
    virtual void OnPortPhase(int port, std::int8_t phase, bool flag, std::uint8_t value) {}
    virtual void OnPortProgress(int port, std::uint8_t flag, std::uint16_t first, std::uint16_t second) {}
    virtual void OnPortPressure(int port, std::uint8_t valid, double value) {}
    virtual void OnPortPressure2(int port, std::uint8_t valid, double value) {}
    virtual void OnPortQuantity(int port, std::uint8_t valid, double value) {}
    virtual void OnPortPoValue(int port, bool valid, double value) {}
    virtual void OnPortTime(int port, std::uint8_t flag, std::uint16_t seconds) {}
    virtual void OnDegasPortTexts(int degasPort, const CStr& first, const CStr& second) {}
    virtual void OnPortStatusText(int port, const CStr& text) {}
    virtual void OnDegasPortStatus(int degasPort, std::uint8_t code, const CStr& text) {}
    virtual void OnPortPrompt(int port, bool flag, std::uint8_t count, const std::uint8_t* positions) {}
    virtual void OnStatusReceived() {}
    virtual void OnDiagValue(float value) {}
    virtual void OnPortMarked(int port) {}
    virtual void OnPortCleared(int port) {}
    virtual void OnStatusComplete() {}

private:
    friend class CCommOperation;
    // The channel is being destroyed: forget it without calling it.
    void ChannelGone()
    {
        m_channel = nullptr;
        m_attached = false;
    }

    CCommOperation* m_channel;
    bool m_attached = false;
};
