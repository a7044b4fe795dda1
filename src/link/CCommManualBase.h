#pragma once
// CCommManualBase: the manual-command channel (transport channel 2) as both
// ends share it; the host's CCommManual and the simulated analyzer's
// CSimulateManual derive from it.

#include "link/CCommTransport.h"

class CCommManualBase : public CCommTransport {
public:
    static constexpr int kChannel = 2;
    explicit CCommManualBase(CCommDataLink& link) : CCommTransport(link, kChannel, true) {}
};
