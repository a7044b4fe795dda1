#pragma once
// CScrStatusFeed: the script channel's status into the script status
// (CScrWndStatus) that a service-test window shows: state, pause, step,
// step count and the operator prompt, then one refresh per status message.

#include "link/CScrStateNotify.h"

class CScrWndStatus;

class CScrStatusFeed : public CScrStateNotify {
public:
    // Attaches at once (a channel that already has a status replays it).
    CScrStatusFeed(CScrCommTransport* channel, CScrWndStatus& status);
    ~CScrStatusFeed() override;

    void OnScriptState(std::int8_t state) override;
    void OnScriptPaused(bool paused) override;
    void OnScriptStep(std::uint16_t step, std::uint16_t second) override;
    void OnStepCount(std::int32_t count) override;
    void OnScriptWait(bool flag, std::uint8_t kind, std::uint16_t value) override;
    void OnStatusComplete() override;

private:
    CScrWndStatus& m_status;
};
