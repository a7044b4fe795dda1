#pragma once
// CScrCommTransportBase: a script channel (transport channel 4 for the
// analysis side, 5 for the degas side) as both ends share it; the host's
// CScrCommTransport and the simulated analyzer's CScrCommTransportSim derive
// from it.

#include "link/CCommTransport.h"

class CScrCommTransportBase : public CCommTransport {
public:
    static constexpr int kAnalysisChannel = 4;
    static constexpr int kDegasChannel = 5;
    CScrCommTransportBase(CCommDataLink& link, int channel) : CCommTransport(link, channel, true) {}
};
