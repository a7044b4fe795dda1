/*
 * Ties an observer to a manual-command channel and tracks whether it is attached; the text
 * callback does nothing until a derived class overrides it, and copying is deleted.
 */
#pragma once
// CManualNotify: told a log text whenever a manual action is sent.

#include "foundation/CStr.h"

class CCommManual;

class CManualNotify {
public:
    explicit CManualNotify(CCommManual* channel = nullptr) : m_channel(channel) {}
    virtual ~CManualNotify();
    CManualNotify(const CManualNotify&) = delete;
    CManualNotify& operator=(const CManualNotify&) = delete;

    void Attach();
    void Detach();
    bool IsAttached() const { return m_attached; }

    virtual void OnManualAction(const CStr& text) {}

private:
    friend class CCommManual;
    CCommManual* m_channel;
    bool m_attached = false;
};
