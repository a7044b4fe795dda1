#pragma once
// CScrStateNotify: observer of a script channel's status. Every operation is
// empty here. An observer attached after the first status is brought up to
// date at once.

#include <cstdint>

#include "foundation/CStr.h"

class CScrCommTransport;

class CScrStateNotify {
public:
    explicit CScrStateNotify(CScrCommTransport* transport = nullptr) : m_transport(transport) {}
    virtual ~CScrStateNotify();
    CScrStateNotify(const CScrStateNotify&) = delete;
    CScrStateNotify& operator=(const CScrStateNotify&) = delete;

    void Attach();
    void Detach();
    // Detaches from the current transport; attaches to the new one when it
    // was attached and one is given.
    void Rebind(CScrCommTransport* transport);
    bool IsAttached() const { return m_attached; }
    CScrCommTransport* GetTransport() const { return m_transport; }

    virtual void OnScriptState(std::int8_t state) {}
    virtual void OnScriptPaused(bool paused) {}
    virtual void OnScriptId(std::uint32_t id) {}
    virtual void OnScriptStep(std::uint16_t step, std::uint16_t second) {}
    virtual void OnStepCount(std::int32_t count) {}
    virtual void OnScriptWait(bool flag, std::uint8_t kind, std::uint16_t value) {}
    virtual void OnScriptIndicator(bool flag, std::uint16_t value) {}
    virtual void OnStatusComplete() {}
    virtual void OnScriptName(const CStr& name, std::int32_t value) {}

private:
    friend class CScrCommTransport;
    CScrCommTransport* m_transport;
    bool m_attached = false;
};
