#pragma once
// Short forms for the member tables of this library's records: a label by
// text number, a label "first (second)" composed of two text numbers, a
// quantity member's serializer, and a 16-bit flag's serializer.

#include "foundation/Describers.h"
#include "foundation/NMeta.h"

#include <cstdint>

namespace condrefl {

inline NMeta::LabelFn L(int text)
{
    return DescriberFromValue(text);
}

inline NMeta::LabelFn P(int first, int second)
{
    return ParenDescribers(DescriberFromValue(first), DescriberFromValue(second));
}

template <typename Q>
NMeta::Serializer Q_()
{
    return NMeta::MakeQuantitySerializer<Q>();
}

inline NMeta::Serializer Flag()
{
    return NMeta::MakeFlagSerializer<std::uint16_t>();
}

} // namespace condrefl
