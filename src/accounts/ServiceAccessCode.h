#pragma once
// The service access code that guards service mode. It is a setting of the
// credentials file ("ServiceAccessCode"), kept only as a salted hash; until
// one is set the built-in code "pqv.tam" holds, and its hash is written to
// the file the first time the code is checked, so the file always says what
// is in force and an administrator can replace it.

#include "foundation/CStr.h"

constexpr char kDefaultServiceAccessCode[] = "pqv.tam";

// Whether the typed text is the access code in force (exact comparison).
bool CheckServiceAccessCode(const CStr& typed);
// Replaces the access code (stored as its salted hash); false when it could
// not be stored or is empty.
bool SetServiceAccessCode(const CStr& code);
