#pragma once
// What the definition of a quantity type's static formatter needs: the
// definition itself, and the fixed-notation format most quantities take.
// For the files that define quantity types (foundation/QuantityTypes.cpp and
// the subsystems' own); the types are declared with POROSA_QUANTITY_TYPE.

#include <cstdint>

#include "foundation/SNumberFormat.h"
#include "foundation/TFormatter.h"

// Fixed notation with that many decimals, at least width characters.
inline SNumberFormat FixedNumberFormat(std::int32_t width, std::int32_t digits)
{
    SNumberFormat f;
    f.width = width;
    f.digits = digits;
    f.notation = SNumberFormat::kFixed;
    return f;
}

// Defines Name::GetStaticFormatter: unit, limits and default in base units,
// display and edit formats. Built on first use and never freed: quantity
// values held by static objects may be formatted until the end of the
// process.
#define POROSA_QUANTITY_FORMATTER(Name, ValueT, Unit, Min, Max, Def, Display, Edit)                                    \
    const TFormatter<ValueT>& Name::GetStaticFormatter()                                                               \
    {                                                                                                                  \
        static const auto* formatter = new TFormatter<ValueT>(Unit, Min, Max, Def, Display, Edit);                     \
        return *formatter;                                                                                             \
    }
