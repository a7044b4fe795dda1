#pragma once
// Shared set-up of the collected-data tests: entered Po and free spaces, a
// report-options stand-in and the settings/registry clean-up.
#include "collected/CGasAdsCollectedData.h"
#include "collected/CollectedReportOptions.h"
#include "datafiles/CSubsetOptions.h"
#include "platform/os/CIniFile.h"

#include "FlagOwner.h"

#include <gtest/gtest.h>

namespace test {

// Entered Po 760 mmHg at 77.35 K, ambient 298 K; entered free spaces 60
// (ambient) and 20 (analysis) cm3, no port volume, no non-ideality, no
// free-space factor.
inline void UseEnteredSources(CGasAdsCollectedData& data)
{
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoEntered;
    po.enteredPo.SetValue(760.0);
    po.temperatureType = TempEntered;
    po.enteredTemperature.SetValue(77.35);
    po.ambientTemperature.SetValue(298.0);
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = FreeSpaceEntered;
    fs.enteredAmbient.SetValue(60.0);
    fs.enteredAnalysis.SetValue(20.0);
    fs.portVolume.SetValue(0.0);
    fs.nonIdeality.SetValue(0.0);
    data.SetFreeSpaceFactor(0.0);
    data.SetNonIdealityCorrection(0.0);
}

class ReportOptionsStub : public ICollectedReportOptions {
public:
    bool GetPressureRange(std::uint16_t, SReportPressureRange&) const override { return false; }
    void SetPressureRange(std::uint16_t, const SReportPressureRange&) override {}
    void SetSummaryPressures(double, double) override {}
    bool UsesThermalTranspiration() const override { return transpiration; }
    bool SmoothsIsotherm() const override { return smoothing; }
    double GetTubeDiameter() const override { return tube; }
    bool transpiration = false;
    double tube = 9.53; // mm
    bool smoothing = false;
};

class CollectedFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char* key : {"DisableFSFactor", "OverrideFSFactor"})
            os::GetSettingsFile().DeleteKey("Testing", key);
        ClearSubsetOptionsRegistry();
    }
    CFlagOwner owner;
};

} // namespace test
