/*
 * Checks by hand-worked numbers how Po, the bath temperature and the free space are obtained from
 * entered values, timed readings, a gas's curves or a saturation-pressure list. A Po source is
 * built complete from its inputs and then asked for Po at a time, its mean Po and its
 * temperatures. The calculated free space takes such a source for its two temperatures, so a
 * temperature the source could not find carries through to it. LineGas stands in for a real gas
 * with straight-line curves, which makes a conversion between pressure and temperature a factor of
 * ten on the vapour side.
 */
#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"

#include "gasprops/CGasCompressibilityBase.h"
#include "gasprops/CPsatVsT.h"

#include <gtest/gtest.h>

namespace {

// A gas whose vapour curve is P = 10*T over 60 to 90 K and whose
// sublimation curve is P = 2*T below 60 K.
class LineGas : public CGasCompressibilityBase {
public:
    double GetZAt(double, double) override { return 1.0; }
    bool GetSaturationPressure(double& p, double t, bool sublimation) override
    {
        // Each call answers for one curve only, so a caller that wants the fallback has to ask
        // again with the sublimation flag set. At 50 K the first call fails and the second gives 2
        // * 50 = 100.
        if (!sublimation && t >= 60.0 && t <= 90.0) {
            p = 10.0 * t;
            return true;
        }
        if (sublimation && t > 20.0 && t < 60.0) {
            p = 2.0 * t;
            return true;
        }
        return false;
    }
    // Inverts the vapour curve only and ignores the sublimation flag: 600 to 900 corresponds to 60
    // to 90 K. A pressure of 100 is therefore refused, although the sublimation curve has it at 50
    // K.
    bool GetSaturationTemperature(double& t, double p, bool) override
    {
        if (p < 600.0 || p > 900.0)
            return false;
        t = p / 10.0;
        return true;
    }
    double GetLiquidMolarVolume(double) override { return 0.0; }
    std::int32_t GetNumberOfAtoms() override { return 2; }
    double GetMolecularWeight() override { return 28.0; }
    double GetCriticalTemperature() override { return 126.0; }
    double GetCriticalPressure() override { return 25000.0; }
    double GetTriplePointTemperature() override { return 63.0; }
};

// Minutes to milliseconds, the unit of the reading times; the cast drops any fraction of a
// millisecond.
constexpr std::uint32_t Min(double minutes) { return static_cast<std::uint32_t>(minutes * 60000.0); }

// GetPoAt takes the time by pointer, so the parameter's own copy supplies an address for the
// length of the call.
double PoAt(const CPoInfo& source, std::uint32_t ms) { return source.GetPoAt(&ms); }

} // namespace

TEST(PoSourcesTest, MeasuredSeriesFollowsWholeMinutes)
{
    const CMeasuredPo one({700.0}, {Min(3)}, 77.0, 295.0);
    for (std::uint32_t t : {0u, Min(3), Min(500)})
        EXPECT_EQ(PoAt(one, t), 700.0);
    EXPECT_EQ(one.GetMeanPo(), 700.0);

    const CMeasuredPo two({700.0, 720.0}, {Min(10), Min(20)}, 77.0, 295.0);
    struct Case {
        double minutes;
        double po;
    };
    // Halfway between the readings Po is 700 + 20 * 5 / 10 = 710, and outside them the nearest
    // reading holds. 15.9 minutes counts as 15 and also gives 710; with the fraction kept it would
    // be 711.8.
    for (const Case c : {Case{15, 710}, Case{5, 700}, Case{30, 720}, Case{10, 700}, Case{15.9, 710}, Case{20, 720}})
        EXPECT_DOUBLE_EQ(PoAt(two, Min(c.minutes)), c.po) << c.minutes;

    // 30 s apart in one minute: the earlier value between them.
    const CMeasuredPo sameMinute({700.0, 720.0}, {Min(4.1), Min(4.6)}, 77.0, 295.0);
    // All three times fall in minute 4, which leaves no width in whole minutes to interpolate
    // over.
    EXPECT_EQ(PoAt(sameMinute, Min(4.3)), 700.0);

    const CMeasuredPo none({}, {}, 77.0, 295.0);
    EXPECT_EQ(PoAt(none, Min(1)), 0.0);
    EXPECT_EQ(none.GetMeanPo(), 0.0); // no Po, not 0/0
}

TEST(PoSourcesTest, AdjustedSeriesPassesThroughTheReferencePo)
{
    LineGas gas;
    // The series reads 730 at the reference time of 20 minutes, so every reading moves up by 760 -
    // 730 = 30, giving 730, 740 and 760.
    const CAdjustedPo adjusted({700.0, 710.0, 730.0}, {Min(0), Min(10), Min(20)}, 760.0, Min(20), &gas, 295.0);
    EXPECT_DOUBLE_EQ(PoAt(adjusted, Min(20)), 760.0);
    EXPECT_DOUBLE_EQ(PoAt(adjusted, Min(0)), 730.0);
    EXPECT_DOUBLE_EQ(adjusted.GetMeanPo(), (730.0 + 740.0 + 760.0) / 3.0);
    EXPECT_DOUBLE_EQ(adjusted.GetAnalysisTemperature(), adjusted.GetMeanPo() / 10.0); // from the shifted mean

    // With a temperature passed instead of a gas, the shift of 50 changes Po but leaves the
    // temperature as entered.
    const CAdjustedPo entered({700.0}, {Min(0)}, 750.0, Min(0), 77.35, 295.0);
    EXPECT_EQ(entered.GetAnalysisTemperature(), 77.35);
    EXPECT_EQ(entered.GetMeanPo(), 750.0);
}

TEST(PoSourcesTest, PoFromTemperatureFallsBackToSublimationThenZero)
{
    LineGas gas;
    EXPECT_EQ(CPoFromT(77.0, &gas, 295.0).GetMeanPo(), 770.0);
    EXPECT_EQ(CPoFromT(50.0, &gas, 295.0).GetMeanPo(), 100.0);
    // 10 K lies on neither curve, so Po is 0, while the entered temperature is still reported.
    EXPECT_EQ(CPoFromT(10.0, &gas, 295.0).GetMeanPo(), 0.0);
    EXPECT_EQ(CPoFromT(10.0, &gas, 295.0).GetAnalysisTemperature(), 10.0);
    // An entered Po outside the gas's data gives no analysis temperature.
    EXPECT_EQ(CEnteredPo(100.0, &gas, 295.0).GetAnalysisTemperature(), 0.0);
    EXPECT_EQ(CEnteredPo(770.0, &gas, 295.0).GetAnalysisTemperature(), 77.0);
    // An empty list answers 0.
    CPsatVsT empty;
    EXPECT_EQ(CPoFromT(77.0, &empty, 295.0).GetMeanPo(), 0.0);
}

TEST(PoSourcesTest, PoFromPsatGasUsesTheBathTemperatureOfTheSecondGas)
{
    LineGas psatGas;
    LineGas analysisGas;
    // Each Psat reading becomes a bath temperature through the first gas, then a Po through the
    // second: 800 gives 80 K, then 800 again because both gases share one curve. The mean reading
    // of 750 gives 75 K.
    const CPoFromPsat derived({700.0, 800.0}, {Min(0), Min(10)}, &psatGas, &analysisGas, 295.0);
    EXPECT_DOUBLE_EQ(derived.GetAnalysisTemperature(), 75.0);
    EXPECT_DOUBLE_EQ(derived.GetMeanPo(), 750.0);
    EXPECT_DOUBLE_EQ(PoAt(derived, Min(10)), 800.0);
    EXPECT_DOUBLE_EQ(derived.GetAnalysisTemperatureAt(Min(5)), 75.0);

    const CPoFromPsat entered({700.0, 800.0}, {Min(0), Min(10)}, 77.35, &psatGas, &analysisGas, 295.0);
    EXPECT_EQ(entered.GetAnalysisTemperature(), 77.35);
    // Po still follows the Psat reading: 700 gives 70 K and then 700, whereas the entered 77.35 K
    // would give 773.5.
    EXPECT_DOUBLE_EQ(PoAt(entered, Min(0)), 700.0);
    EXPECT_EQ(entered.GetAmbientTemperature(), 295.0);
}

// The same with the two gases' saturation-pressure lists: the bath
// temperature from the Psat gas's list, Po from the analysis gas's list,
// both held at the lists' ends.
TEST(PoSourcesTest, PoFromPsatListsFollowsBothListsAndHoldsTheirEnds)
{
    CPsatVsT psatList;
    psatList.AddPoint(700.0, 90.0);
    psatList.AddPoint(800.0, 92.0);
    CPsatVsT analysisList;
    analysisList.AddPoint(760.0, 90.0);
    analysisList.AddPoint(900.0, 92.0);

    // The lists differ, so a mix-up of the two would show: Psat 700 means 90 K and Po 760, 800
    // means 92 K and Po 900. The reading of 850 is past the first list and stays at 92 K.
    const CPoFromPsat derived({700.0, 800.0, 850.0}, {Min(0), Min(10), Min(20)}, &psatList, &analysisList, 295.0);
    EXPECT_NEAR(derived.GetAnalysisTemperatureAt(Min(0)), 90.0, 1e-6);
    EXPECT_NEAR(PoAt(derived, Min(0)), 760.0, 1e-6);
    EXPECT_NEAR(PoAt(derived, Min(10)), 900.0, 1e-6);
    EXPECT_NEAR(derived.GetAnalysisTemperatureAt(Min(20)), 92.0, 1e-6) << "above the list: its last temperature";
    EXPECT_NEAR(PoAt(derived, Min(20)), 900.0, 1e-6);
    // The mean Psat 783.3 lies inside the list: a bath temperature and a Po
    // between the lists' points.
    EXPECT_GT(derived.GetAnalysisTemperature(), 90.0);
    EXPECT_LT(derived.GetAnalysisTemperature(), 92.0);
    EXPECT_GT(derived.GetMeanPo(), 760.0);
    EXPECT_LT(derived.GetMeanPo(), 900.0);

    const CPoFromPsat entered({700.0}, {Min(0)}, 77.35, &psatList, &analysisList, 295.0);
    EXPECT_EQ(entered.GetAnalysisTemperature(), 77.35) << "an entered bath temperature stays";
    EXPECT_NEAR(PoAt(entered, Min(0)), 760.0, 1e-6);

    // An entered Po with the analysis gas's list: the temperature at it.
    EXPECT_NEAR(CEnteredPo(900.0, &analysisList, 295.0).GetAnalysisTemperature(), 92.0, 1e-6);
    // The cast selects the constructor that takes a list; a null list gives temperature 0.
    EXPECT_EQ(CEnteredPo(900.0, static_cast<const CPsatVsT*>(nullptr), 295.0).GetAnalysisTemperature(), 0.0);
}

TEST(FreeSpaceSourcesTest, CalculatedFreeSpaceTakesTheSampleVolumeOut)
{
    const CEnteredPo temperatures(760.0, 77.35, 298.0);
    const CCalculatedFreeSpace fs(temperatures, 20.0, 30.0, 1.0, 2.0, 0.003, 1.5);
    // Mass 1 over density 2 is a sample volume of 0.5, scaled to each temperature: 0.5 * 273.15 /
    // 298 = 0.45831 comes off the ambient value and 1.76568 off the analysis value. The long
    // constant is 273.15 in single precision; the double value would miss the tight comparison.
    EXPECT_DOUBLE_EQ(fs.GetAmbient(false), 20.0 - 0.5 * 273.1499938964844 / 298.0);
    EXPECT_DOUBLE_EQ(fs.GetAnalysis(false), 30.0 - 0.5 * 273.1499938964844 / 77.35);
    EXPECT_NEAR(fs.GetAmbient(false), 19.54169, 1e-5);
    EXPECT_NEAR(fs.GetAnalysis(false), 28.23432, 1e-5);
    EXPECT_DOUBLE_EQ(fs.GetAmbient(true) - fs.GetAmbient(false), 1.5);
    EXPECT_DOUBLE_EQ(fs.GetAnalysis(true) - fs.GetAnalysis(false), 1.5);
    EXPECT_EQ(fs.GetFactor(), 0.003);
    EXPECT_TRUE(fs.IsComplete());

    // Density 0 means no sample volume is taken out, rather than a division by zero.
    const CCalculatedFreeSpace noDensity(temperatures, 20.0, 30.0, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(noDensity.GetAmbient(false), 20.0);
    EXPECT_EQ(noDensity.GetAnalysis(false), 30.0);

    // A failed temperature lookup leaves no infinite free space behind.
    const CEnteredPo noTemperature(760.0, 0.0, 298.0);
    const CCalculatedFreeSpace broken(noTemperature, 20.0, 30.0, 1.0, 2.0, 0.0, 0.0);
    EXPECT_FALSE(broken.IsComplete());
    EXPECT_EQ(broken.GetAnalysis(false), 0.0);
    // The incomplete state has to survive copying into a plain CFreeSpace, or the 0 would pass for
    // a real free space.
    const CFreeSpace copy = broken;
    EXPECT_FALSE(copy.IsComplete());
}
