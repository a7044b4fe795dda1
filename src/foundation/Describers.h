#pragma once
// Label functions of the reflection layer and their combinators, and the text
// functions of flags and of the enumerations kept with this layer.
//
// A label function (NMeta::LabelFn) takes no arguments and gives a text;
// tables hold them so labels are taken from the resource texts when a tree is
// built, not while the program's static objects are made.

#include <cstdint>
#include <utility>

#include "foundation/CStr.h"
#include "foundation/NMeta.h"

// The resource text of the number.
NMeta::LabelFn DescriberFromValue(int textNumber);
inline NMeta::LabelFn StringIdText(int textNumber) { return DescriberFromValue(textNumber); }
// The given text (copied when the function is made).
NMeta::LabelFn DescriberFromText(const CStr& text);
// The resource text of the number used as a composed format fed with the integer.
NMeta::LabelFn DescriberFromIntPair(int textNumber, int value);
inline NMeta::LabelFn DescribeFormattedId(int textNumber, int value) { return DescriberFromIntPair(textNumber, value); }
// a's text, ", ", b's text.
NMeta::LabelFn ComposeDescribers(NMeta::LabelFn a, NMeta::LabelFn b);
inline NMeta::LabelFn JoinDescribers2(NMeta::LabelFn a, NMeta::LabelFn b) { return ComposeDescribers(std::move(a), std::move(b)); }
// a's text, ", ", b's text, ", ", c's text.
NMeta::LabelFn DescriberJoin3(NMeta::LabelFn a, NMeta::LabelFn b, NMeta::LabelFn c);
inline NMeta::LabelFn JoinDescribers3(NMeta::LabelFn a, NMeta::LabelFn b, NMeta::LabelFn c)
{
    return DescriberJoin3(std::move(a), std::move(b), std::move(c));
}
// a's text, " (", b's text, ")".
NMeta::LabelFn ComposeDescribers2(NMeta::LabelFn a, NMeta::LabelFn b);
inline NMeta::LabelFn ParenDescribers(NMeta::LabelFn a, NMeta::LabelFn b) { return ComposeDescribers2(std::move(a), std::move(b)); }
// Resource text 3433: the text of a value that has no text of its own or is missing.
NMeta::LabelFn DescriberStringId3433();

// Text 1480 for true (any nonzero 16-bit flag), 1481 for false.
CStr DescribeBool(bool flag);

// Enumeration text functions of the DFT model's kinds: each known value maps
// to a resource text, any other value to text 3433.
CStr EnumTextA(std::int32_t value); // model category: 0 -> 3622, 1 -> 3627
CStr EnumTextB(std::int32_t value); // pore geometry: 0 -> 3623, 1 -> 3624
CStr EnumTextC(std::int32_t value); // model type: 0 -> 3620, 1 -> 3621
// The DFT regularization's choice, a 16-bit count: below 14 the number in
// decimal, 14 text 3615, anything else text 3433.
CStr CountOrTextId(std::int32_t value);
