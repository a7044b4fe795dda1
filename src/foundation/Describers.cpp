/*
 * Makes closures that work out their text when called, and a few functions that turn flags,
 * enumeration values and a count into text at once. The combinators own the label functions they
 * are given and run them through NMeta::LabelText, so a combined label can itself be combined
 * again.
 */
#include "foundation/Describers.h"

#include <utility>

#include "foundation/CFormat.h"

NMeta::LabelFn DescriberFromValue(int textNumber)
{
    return [textNumber]() { return CStr(textNumber); };
}

NMeta::LabelFn DescriberFromText(const CStr& text)
{
    return [text]() { return text; };
}

NMeta::LabelFn DescriberFromIntPair(int textNumber, int value)
{
    return [textNumber, value]() { return (FormatFromResource(textNumber) % value).Str(); };
}

NMeta::LabelFn ComposeDescribers(NMeta::LabelFn a, NMeta::LabelFn b)
{
    // LabelText gives an empty text for an empty function instead of throwing, yet the separator
    // stays: with "X" from a and an empty b the result is "X, ".
    return [a = std::move(a), b = std::move(b)]() {
        return NMeta::LabelText(a) + u", " + NMeta::LabelText(b);
    };
}

NMeta::LabelFn DescriberJoin3(NMeta::LabelFn a, NMeta::LabelFn b, NMeta::LabelFn c)
{
    return [a = std::move(a), b = std::move(b), c = std::move(c)]() {
        return NMeta::LabelText(a) + u", " + NMeta::LabelText(b) + u", " + NMeta::LabelText(c);
    };
}

NMeta::LabelFn ComposeDescribers2(NMeta::LabelFn a, NMeta::LabelFn b)
{
    return [a = std::move(a), b = std::move(b)]() {
        return NMeta::LabelText(a) + u" (" + NMeta::LabelText(b) + u")";
    };
}

NMeta::LabelFn DescriberStringId3433()
{
    return DescriberFromValue(3433);
}

CStr DescribeBool(bool flag)
{
    return CStr(flag ? 1480 : 1481);
}

CStr EnumTextA(std::int32_t value)
{
    switch (value) {
    case 0: return CStr(3622);
    case 1: return CStr(3627);
    default: return CStr(3433);
    }
}

CStr EnumTextB(std::int32_t value)
{
    switch (value) {
    case 0: return CStr(3623);
    case 1: return CStr(3624);
    default: return CStr(3433);
    }
}

CStr EnumTextC(std::int32_t value)
{
    switch (value) {
    case 0: return CStr(3620);
    case 1: return CStr(3621);
    default: return CStr(3433);
    }
}

CStr CountOrTextId(std::int32_t value)
{
    // Negative numbers take this branch too, so -1 gives "-1" and not text 3433.
    if (value < 14)
        return (FormatFromText(u"%d") % value).Str();
    if (value == 14)
        return CStr(3615);
    return CStr(3433);
}
