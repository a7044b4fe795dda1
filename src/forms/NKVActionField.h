#pragma once
// Enable rules that check boxes and radio groups apply to other fields.
// Evaluate gives a code: 0 and 3 enable the target, 1 and 2 disable it.

namespace NKVActionField {

struct SEnableIf {
    virtual ~SEnableIf() = default;
    virtual int Evaluate() const = 0;
};

inline bool CodeEnables(int code)
{
    return code == 0 || code == 3;
}

} // namespace NKVActionField
