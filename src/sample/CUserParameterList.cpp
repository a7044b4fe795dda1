/*
 * Numbers the default names after the base has reset them, so a repeated call adds no second
 * number.
 */
#include "sample/CUserParameterList.h"

#include "foundation/CFormat.h"

void CUserParameterList::SetDefaults()
{
    TDynamicTableDC<CUserParameter, 3, 0>::SetDefaults();
    for (std::uint16_t i = 0; i < GetCount(); ++i) {
        CUserParameter& entry = GetAt(i);
        CFormat name(u"%s %d");
        name % entry.Name % (i + 1);
        entry.Name = name.Str();
    }
}
