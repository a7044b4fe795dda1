// Gas-law functions of the reduction and the running statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gasprops/CRunningStats.h"
#include "gasprops/GasLaws.h"

namespace {

// A source with a constant Z (and no saturation curve).
class CConstantZ : public CGasCompressibilityBase {
public:
    explicit CConstantZ(double z) : m_z(z) {}
    double GetZAt(double, double) override { return m_z; }
    bool GetSaturationPressure(double&, double, bool) override { return false; }
    bool GetSaturationTemperature(double&, double, bool) override { return false; }
    double GetLiquidMolarVolume(double) override { return 0.0; }
    std::int32_t GetNumberOfAtoms() override { return 1; }
    double GetMolecularWeight() override { return 28.0; }
    double GetCriticalTemperature() override { return 126.2; }
    double GetCriticalPressure() override { return 25000.0; }
    double GetTriplePointTemperature() override { return 63.15; }

private:
    double m_z;
};

TEST(GasLaws, ColdFreeSpace)
{
    struct Case {
        double vAmbient, vAnalysis, tAmbient, tAnalysis, expected;
    };
    const Case cases[] = {
        {20.0, 60.0, 298.0, 298.0, 60.0},                        // equal temperatures: Van
        {60.0, 20.0, 298.0, 77.35, 0.0},                         // negative quotient: 0
        {10.0, 60.0, 298.0, 77.35, 60.0},                        // quotient above Van: Van
        {20.0, 30.0, 298.0, 77.35, 10.0 / (1.0 - 77.35 / 298.0)}, // the cold part itself
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CalcColdFreeSpace(c.vAmbient, c.vAnalysis, c.tAmbient, c.tAnalysis), c.expected)
            << c.vAmbient << " " << c.vAnalysis;
}

TEST(GasLaws, IdealSourceReducesToTheClassicForms)
{
    CConstantZ ideal(1.0);
    const double p = 380.0;
    const double vAmb = 20.0;
    const double vAn = 30.0;
    EXPECT_DOUBLE_EQ(FreeSpaceGasWithZ(vAmb, vAn, p, 298.0, 77.35, ideal), p / 760.0 * vAn);
    // v = 0 switches the adsorbed-phase term off, and the dose round-trips.
    const double n = AdsorbedFromDoseWithZ(50.0, vAmb, vAn, p, 298.0, 77.35, ideal, 0.0);
    EXPECT_DOUBLE_EQ(n, 50.0 - FreeSpaceGasWithZ(vAmb, vAn, p, 298.0, 77.35, ideal));
    EXPECT_DOUBLE_EQ(DoseFromAdsorbedWithZ(n, vAmb, vAn, p, 298.0, 77.35, ideal), 50.0);
    EXPECT_GT(AdsorbedFromDoseWithZ(50.0, vAmb, vAn, p, 298.0, 77.35, ideal, 34.7), n);
    // Z not above 0 counts as 1.
    CConstantZ broken(-1.0);
    EXPECT_DOUBLE_EQ(GasVolumeToSTP(760.0, 10.0, 273.1499938964844, broken), 10.0);
    CConstantZ half(0.5);
    EXPECT_DOUBLE_EQ(GasVolumeToSTP(760.0, 10.0, 273.1499938964844, half), 20.0);
    EXPECT_DOUBLE_EQ(DoseMinusFreeSpaceGasClassic(10.0, 20.0, 760.0, 0.0), -10.0);
    EXPECT_DOUBLE_EQ(DosePlusFreeSpaceGasClassic(-10.0, 20.0, 760.0, 0.0), 10.0);
}

TEST(GasLaws, CorrectedFreeSpaceActsOnlyWhenCold)
{
    const double vAmb = 20.0;
    const double vAn = 25.0;
    const double p = 500.0;
    const double alpha = 6.6e-5;
    // At 200 K the corrections kappa and phi have no effect.
    EXPECT_DOUBLE_EQ(FreeSpaceGasCorrected(vAmb, vAn, p, 200.0, alpha, 0.3, 0.2),
                     FreeSpaceGasCorrected(vAmb, vAn, p, 200.0, alpha, 0.0, 0.0));
    // At 77 K both act.
    const double plain = FreeSpaceGasCorrected(vAmb, vAn, p, 77.0, alpha, 0.0, 0.0);
    EXPECT_NE(FreeSpaceGasCorrected(vAmb, vAn, p, 77.0, alpha, 0.3, 0.0), plain);
    EXPECT_NE(FreeSpaceGasCorrected(vAmb, vAn, p, 77.0, alpha, 0.0, 0.2), plain);
    const double g = FreeSpaceGasCorrected(vAmb, vAn, p, 77.0, alpha, 0.3, 0.2);
    EXPECT_DOUBLE_EQ(DoseMinusFreeSpaceGasCorrected(100.0, vAmb, vAn, p, 77.0, alpha, 0.3, 0.2), 100.0 - g);
    EXPECT_DOUBLE_EQ(DosePlusFreeSpaceGasCorrected(100.0, vAmb, vAn, p, 77.0, alpha, 0.3, 0.2), 100.0 + g);
}

TEST(GasLaws, ThermalTranspiration)
{
    double f = 0.0;
    EXPECT_EQ(ThermalTranspirationFactor(0.0, 0.9, 0.36, 77.0, 298.0, &f), 0.0);
    EXPECT_EQ(f, 1.0);
    EXPECT_DOUBLE_EQ(ThermalTranspirationFactor(0.5, 0.9, 0.36, 298.0, 298.0, &f), 0.5);
    EXPECT_EQ(f, 1.0);
    // Free molecular flow at low pressure, none at high pressure.
    ThermalTranspirationFactor(1e-9, 0.9, 0.36, 77.0, 298.0, &f);
    EXPECT_NEAR(f, std::sqrt(77.0 / 298.0), 1e-6);
    ThermalTranspirationFactor(1e4, 0.9, 0.36, 77.0, 298.0, &f);
    EXPECT_NEAR(f, 1.0, 1e-3);
    EXPECT_GT(ThermalTranspirationFactor(0.01, 0.9, 0.36, 77.0, 298.0, nullptr), 0.0);
}

// Each rule against a value worked by hand from its formula, with a gas whose
// Z differs between the warm and the cold zone so that a swapped temperature,
// a wrong constant or a wrong cold part shows.
TEST(GasLaws, HandWorkedValues)
{
    class CWarmColdZ : public CConstantZ {
    public:
        CWarmColdZ() : CConstantZ(1.0) {}
        double GetZAt(double, double t) override { return t > 200.0 ? 0.99 : 0.9; }
    } gas;
    // c = 10 / (1 - 77.35 / 298) = 13.50555...; 380 / 760 ((30 - c) / 0.99 + c / 0.9)
    const double g = 15.8336137262038;
    struct Case {
        const char* what;
        double value, expected;
    };
    const Case cases[] = {
        {"free-space gas with Z", FreeSpaceGasWithZ(20.0, 30.0, 380.0, 298.0, 77.35, gas), g},
        // (50 - g) / (1 - 380 34.7 273.15 / (0.9 22414 77.35 760))
        {"adsorbed with the adsorbed-phase term",
         AdsorbedFromDoseWithZ(50.0, 20.0, 30.0, 380.0, 298.0, 77.35, gas, 34.7), 34.27047377618355},
        {"dose back", DoseFromAdsorbedWithZ(12.0, 20.0, 30.0, 380.0, 298.0, 77.35, gas), 12.0 + g},
        // c = 5 / (1 - 77 / 298) = 6.74208...; 500 / 760 (6.6e-5 500 c 0.7 + 25 - 0.2 c)
        {"corrected at 77 K", FreeSpaceGasCorrected(20.0, 25.0, 500.0, 77.0, 6.6e-5, 0.3, 0.2), 15.662714336746847},
        // c = 5 / (1 - 200 / 298) = 15.20408...; 500 / 760 (6.6e-5 500 c + 25)
        {"corrected at 200 K", FreeSpaceGasCorrected(20.0, 25.0, 500.0, 200.0, 6.6e-5, 0.3, 0.2), 16.77745703544576},
        // 100 - (1 + 6.6e-5 500) 25 500 / 760, and back from 10
        {"classic dose minus", DoseMinusFreeSpaceGasClassic(100.0, 25.0, 500.0, 6.6e-5), 83.00986842105263},
        {"classic dose plus", DosePlusFreeSpaceGasClassic(10.0, 25.0, 500.0, 6.6e-5), 26.99013157894737},
        // X = 1000 0.05 9.53 0.354^2 / (2.33 (77.35 + 298) / 2) = 0.136555; f = 0.549025
        {"transpiration in the transition range", ThermalTranspirationFactor(0.05, 9.53, 0.354, 77.35, 298.0, nullptr),
         0.027451263136253113},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-12 * std::abs(c.expected)) << c.what;
}

TEST(RunningStats, SummaryOfASeries)
{
    CRunningStats stats;
    EXPECT_EQ(stats.GetMean(), 0.0);
    EXPECT_EQ(stats.GetStdDev(), 0.0);
    EXPECT_EQ(stats.GetRelStdDev(), 0.0);
    EXPECT_EQ(stats.GetMin(), std::numeric_limits<double>::max());
    EXPECT_EQ(stats.GetMax(), -std::numeric_limits<double>::max());
    for (double x : {1.0, 2.0, 3.0})
        stats.Add(x);
    EXPECT_DOUBLE_EQ(stats.GetMean(), 2.0);
    EXPECT_DOUBLE_EQ(stats.GetStdDev(), std::sqrt(2.0 / 3.0));
    EXPECT_DOUBLE_EQ(stats.GetRelStdDev(), std::sqrt(2.0 / 3.0) / 2.0);
    EXPECT_EQ(stats.GetMin(), 1.0);
    EXPECT_EQ(stats.GetMax(), 3.0);
    EXPECT_EQ(stats.GetSumFourth(), 1.0 + 16.0 + 81.0);
    // Equal values: rounding may make the variance negative; it counts as 0.
    stats.Reset();
    for (int i = 0; i < 3; ++i)
        stats.Add(0.1);
    EXPECT_EQ(stats.GetStdDev(), 0.0);
    stats.Reset();
    stats.Add(-2.0);
    stats.Add(1.0);
    EXPECT_EQ(stats.GetRelStdDev(), 0.0);   // mean not above 0
}

} // namespace
