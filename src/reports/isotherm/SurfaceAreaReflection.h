#pragma once
// Member-description pieces shared by the surface-area report types.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace surfacearea {

// A double option shown as quantity Q: raw value the base value, display
// text the value with its unit.
template <typename Q>
NMeta::Serializer QuantityOfDouble()
{
    return [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        const double v = *static_cast<const double*>(desc.data);
        parent.values.emplace_back(NMeta::NumberText(v, 6), Q(v).GetTextWithLabel(0), desc.label);
        return parent;
    };
}

// A fixed array of 16-bit switches labelled by an element text function.
inline NMeta::Serializer SwitchArray(std::size_t count, NMeta::IndexFormatter labels)
{
    return [count, labels = std::move(labels)](const NMeta::SMemberDesc& desc,
                                               NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        const NMeta::ElementAccessor at = [count](const void* a, std::size_t i) -> const void* {
            return i < count ? static_cast<const std::uint16_t*>(a) + i : nullptr;
        };
        return NMeta::SerializeStructArray(count, at, NMeta::MakeFlagSerializer<std::uint16_t>(), labels, desc, parent);
    };
}

// The row index written with "%u".
inline CStr RowIndexText(std::size_t i) { return (CFormat(u"%u") % static_cast<unsigned>(i)).Str(); }

// An interpolation table of pressures (a std::vector<double>): its rows
// by index.
inline NMeta::Serializer PressureTableDescription()
{
    return NMeta::MakeIterableSerializer<std::vector<double>>(NMeta::MakeValueSerializerB(), RowIndexText);
}

} // namespace surfacearea
