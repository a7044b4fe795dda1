#pragma once
// The parts of a gas-adsorption sample the analysis reads and writes.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "sample/CGasAdsSample.h"

inline CGasAdsAnalysisCond* AnalysisConditionsOf(CGasAdsSample& s)
{
    return GetSamplePart<CGasAdsAnalysisCond>(s);
}

inline CGasAdsCollectedData* AnalysisCollectedOf(CGasAdsSample& s)
{
    return GetSamplePart<CGasAdsCollectedData>(s);
}

// File paths in texts are shortened to this many characters.
constexpr int kAnalysisCompactPath = 54;
