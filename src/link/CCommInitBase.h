#pragma once
// CCommInitBase: the initialisation channel (transport channel 1) as both
// ends share it.

#include "link/CCommTransport.h"

class CCommInitBase : public CCommTransport {
public:
    static constexpr int kChannel = 1;
    explicit CCommInitBase(CCommDataLink& link) : CCommTransport(link, kChannel, true) {}
};
