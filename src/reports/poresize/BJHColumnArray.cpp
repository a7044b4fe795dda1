#include "reports/poresize/BJHColumnArray.h"

#include "foundation/CFormat.h"
#include "reports/poresize/UnitSymbols.h"

void BJHColumnArray::GetChoiceTexts(std::vector<CStr>& texts) const
{
    // Choices whose text takes the pore-size unit: the user's length unit, as
    // in the table's headings, so the listing and the column dialog name the
    // unit the values are printed in.
    constexpr bool kWithUnit[kBJHColumnChoices] = {false, true, false, false, true, true,
                                                   false, false, true, true, false, true};
    for (int v = 0; v < kBJHColumnChoices; ++v) {
        if (kWithUnit[v])
            texts.push_back(CStr(FormatFromResource(5290 + v) % poresym::LengthUnit()));
        else
            texts.push_back(CStr(5290 + v));
    }
}
