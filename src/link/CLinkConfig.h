#pragma once
// CLinkConfig: what the instrument channels need of a unit's configuration.
// The instrument configuration of the instrument system implements it; the
// defaults serve a plain six-port analyzer and the tests.

#include <memory>

#include "foundation/CStr.h"

class CLinkConfig {
public:
    virtual ~CLinkConfig() = default;
    // Analysis ports of the unit (1 to 6).
    virtual int GetNumPorts() const { return 6; }
    // The user text of an analyzer message number with its four values (the
    // port status text, and the degas status text for number code + 1000).
    // This plain form gives the numbered resource text, or an empty text for
    // message number 0; the configuration replaces it with the full
    // expansion of bracketed tags.
    virtual CStr BuildStatusText(int textNumber, const float values[4]) const;
};

using CLinkConfigPtr = std::shared_ptr<const CLinkConfig>;
