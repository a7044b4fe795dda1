#pragma once
// A sample fixture whose samples carry the real analysis conditions and
// collected data (the sections the program installs at start-up), taken
// back to the sample's own factories afterwards.
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "sample/SampleFixture.h"

namespace test {

class CollectedSampleFixture : public SampleFixture {
protected:
    void SetUp() override
    {
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        SampleFixture::SetUp();
    }
    void TearDown() override
    {
        SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }
};

} // namespace test
