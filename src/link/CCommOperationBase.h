#pragma once
// CCommOperationBase: the operation channel (transport channel 3) as both
// ends share it; the host's CCommOperation and the simulated analyzer's
// CSimulateOperation derive from it.

#include "link/CCommTransport.h"

class CCommOperationBase : public CCommTransport {
public:
    static constexpr int kChannel = 3;
    explicit CCommOperationBase(CCommDataLink& link) : CCommTransport(link, kChannel, true) {}
};
