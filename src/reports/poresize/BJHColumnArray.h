#pragma once
// The six column choices of the BJH / Dollimore-Heal table. Defaults: pore
// diameter range, average diameter, incremental and cumulative pore volume,
// incremental and cumulative pore area.

#include "reports/poresize/CColumnArray.h"

enum BJHColumnEnum : std::uint16_t {
    kBJHColNone = 0,
    kBJHColAverageDiameter = 1,
    kBJHColIncrementalVolume = 2,
    kBJHColCumulativeVolume = 3,
    kBJHColVolumePerDiameter = 4,
    kBJHColVolumePerLogDiameter = 5,
    kBJHColIncrementalArea = 6,
    kBJHColCumulativeArea = 7,
    kBJHColAreaPerDiameter = 8,
    kBJHColAreaPerLogDiameter = 9,
    kBJHColBoundaryPressure = 10,
    kBJHColDiameterRange = 11,
};
inline constexpr int kBJHColumnChoices = 12;

class BJHColumnArray : public CColumnArray<BJHColumnEnum, 6> {
public:
    BJHColumnArray() { SetDefaults(); }
    void SetDefaults() override { m_choices = {11, 1, 2, 3, 6, 7}; }
    // Texts 5290 to 5301, the ones naming a size with the user's length unit.
    void GetChoiceTexts(std::vector<CStr>& texts) const override;
};
