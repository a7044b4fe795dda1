#pragma once
// Distribution produced by the BJH and Dollimore-Heal calculation: boundaries
// from the largest pore down; smoothed derivatives are taken at boundaries
// 1..n.

#include "calc/CPoreDistribution.h"

class CBJHPoreDistribution : public CPoreDistribution {
public:
    using CPoreDistribution::CPoreDistribution;

    bool GetDerivative(CNumVector<double>& out, bool smooth) const override;
    bool GetLogDerivative(CNumVector<double>& out, bool smooth) const override;
};
