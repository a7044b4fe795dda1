#pragma once
// CCommStartupBase: the start-up channel (transport channel 0) as both ends
// share it. Its TCP stream is not connected at once: the start-up exchange
// runs before the analyzer's application is up.

#include "link/CCommTransport.h"

class CCommStartupBase : public CCommTransport {
public:
    static constexpr int kChannel = 0;
    explicit CCommStartupBase(CCommDataLink& link) : CCommTransport(link, kChannel, false) {}
};
