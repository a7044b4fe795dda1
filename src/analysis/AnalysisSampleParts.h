#pragma once
// The parts of a gas-adsorption sample the analysis reads and writes.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "sample/CGasAdsSample.h"

inline CGasAdsAnalysisCond* AnalysisConditionsOf(CGasAdsSample& s)
{
    return dynamic_cast<CGasAdsAnalysisCond*>(s.GetAnalysisConditions());
}

inline CGasAdsCollectedData* AnalysisCollectedOf(CGasAdsSample& s)
{
    return dynamic_cast<CGasAdsCollectedData*>(s.GetGasAdsCollectedData());
}

// File paths in texts are shortened to this many characters.
constexpr int kAnalysisCompactPath = 54;
