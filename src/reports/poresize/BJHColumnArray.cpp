#include "reports/poresize/BJHColumnArray.h"

#include "foundation/CFormat.h"

void BJHColumnArray::GetChoiceTexts(std::vector<CStr>& texts) const
{
    // Choices whose text takes the pore-size unit.
    constexpr bool kWithUnit[kBJHColumnChoices] = {false, true, false, false, true, true,
                                                   false, false, true, true, false, true};
    for (int v = 0; v < kBJHColumnChoices; ++v) {
        if (kWithUnit[v])
            texts.push_back(CStr(FormatFromResource(5290 + v) % CStr(u"\u00c5")));
        else
            texts.push_back(CStr(5290 + v));
    }
}
