#pragma once
// The six column choices of the Dubinin tables. Defaults: absolute pressure,
// relative pressure, quantity, log quantity, abscissa, dV/dw.

#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "reports/poresize/CColumnArray.h"

enum EDUBColumnEnum : std::uint16_t {
    eDubColNone = 0,
    eDubColRelPressure = 1,
    eDubColAbsPressure = 2,
    eDubColQuantity = 3,
    eDubColLogQuantity = 4,
    eDubColAbscissa = 5,
    eDubColDistribution = 6,
    eDubColPoreWidth = 7,
};

class CDUBColumnArray : public CColumnArray<EDUBColumnEnum, 6> {
public:
    CDUBColumnArray() { SetDefaults(); }
    void SetDefaults() override { m_choices = {2, 1, 3, 4, 5, 6}; }
    // Texts 5635 to 5642; the abscissa's (5640) names the Po symbol chosen.
    void GetChoiceTexts(std::vector<CStr>& texts) const override
    {
        for (int v = 0; v <= 7; ++v)
            texts.push_back(v == eDubColAbscissa
                                ? CStr(FormatFromResource(5635 + v) % units::GasPressureSym_Alt3.GetUnitText(true))
                                : CStr(5635 + v));
    }
    void SetAll(const std::array<std::uint16_t, 6>& choices) { m_choices = choices; }
};
