// The report data set the collected data fill.
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>

namespace {

class DataSetTest : public test::CollectedFixture {
protected:
    // 30 rows: rising to row 14, falling to row 22, rising again (a second
    // cycle); the first `adsorption` rows are adsorption points.
    void Fill(CGasAdsCollectedData& data, std::uint16_t adsorption)
    {
        test::UseEnteredSources(data);
        for (std::uint16_t i = 0; i < 30; ++i) {
            const double p = i <= 14 ? 40.0 * (i + 1) : i <= 22 ? 560.0 - 60.0 * (i - 15) : 200.0 + 60.0 * (i - 23);
            data.SetPoint(i, p, 10.0 + i, i, i < adsorption);
        }
    }
};

} // namespace

TEST_F(DataSetTest, SecondCycleLeftOutAndBranchCounts)
{
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    struct Case {
        std::uint16_t adsorption;
        bool poOverSample;
        std::size_t rows;
        std::uint16_t desorption;
    };
    const Case cases[] = {
        {15, false, 23, 9},  // the top point counts in both branches
        {15, true, 23, 8},   // Po over the sample: the desorption branch starts after the top
        {10, false, 30, 21}, // the top found is not the last adsorption point: every row
    };
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        Fill(data, c.adsorption);
        data.GetPressureTable().SetAdsorptionCount(c.adsorption);
        data.GetPoAndT().havePoOverSample = c.poOverSample ? 1 : 0;
        SCollectedDataSet set;
        EXPECT_EQ(data.BuildGADData(set), kReduceOk);
        EXPECT_EQ(set.rows.size(), c.rows) << c.adsorption << c.poOverSample;
        EXPECT_EQ(set.adsorptionCount, c.adsorption);
        EXPECT_EQ(set.desorptionCount, c.desorption) << c.adsorption << c.poOverSample;
        EXPECT_DOUBLE_EQ(set.rows[1].ValueAtConst(1), 80.0 / 760.0); // reduced before the copy
    }
}

TEST_F(DataSetTest, AdsorptiveValuesAndReset)
{
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    CGasAdsCollectedData data(&owner);
    SCollectedDataSet set;
    set.rows.resize(3);
    set.analysisTemperature = 5.0;
    // Nothing attached and no points: a reset set with an empty name.
    data.GetPoAndT().PoType = 99;
    EXPECT_EQ(data.BuildGADData(set), kReduceOk);
    EXPECT_TRUE(set.rows.empty());
    EXPECT_TRUE(set.adsorptiveName.IsEmpty());
    EXPECT_EQ(set.analysisTemperature, 0.0);
    EXPECT_EQ(set.desorptionCount, 0);

    CAdsorptiveDataSubset adsorptive(320);
    adsorptive.GetData().adsorptive = CStr(u"Ar");
    adsorptive.GetData().hardSphereDiameter = 0.34;
    data.AttachAdsorptive(&adsorptive);
    data.SetInstrumentType(2);
    Fill(data, 15);
    EXPECT_EQ(data.BuildGADData(set), kReduceOk);
    EXPECT_EQ(set.adsorptiveName.ToUtf8(), "Ar");
    EXPECT_EQ(set.hardSphereDiameter, 0.34);
    EXPECT_EQ(set.crossSectionalArea, adsorptive.GetCrossSectionalArea());
    EXPECT_EQ(set.analysisTemperature, 77.35);
    EXPECT_EQ(set.instrumentType, u'C');
}
