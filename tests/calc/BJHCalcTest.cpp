#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "calc/CBJHCalc.h"
#include "calc/NonFiniteCases.h"

namespace {

constexpr double kA = 9.53;          // Kelvin factor of nitrogen at 77 K, angstroms
constexpr double kK1 = 0.0015468;    // cm3 liquid nitrogen per cm3 STP

// Nitrogen desorption options over diameters up to 3000 angstroms; the
// points are left to the test.
SBJHInput DesorptionInput(const CThicknessFunction& curve, double lowerDiameter)
{
    SBJHInput in;
    in.curve = &curve;
    in.adsorptionBranch = false;
    in.densityConversionFactor = kK1;
    in.adsorbatePropertyFactor = kA;
    in.upperDiameter = 3000.0;
    in.lowerDiameter = lowerDiameter;
    return in;
}

// Desorption branch of a population of open cylindrical pores, Gaussian in
// diameter, built forward with the Kelvin equation r = -A/ln x and the
// thickness curve: a pore is full while x is above the pressure at which
// 2 (r + t) equals its diameter, and keeps a film of thickness t after that.
SBJHInput ForwardIsotherm(const CThicknessFunction& curve, double peak, double spread, double totalVolume)
{
    std::vector<double> d;
    std::vector<double> vol;
    double sum = 0.0;
    for (double D = 10.0; D <= 400.0; D += 0.1) {
        const double z = (D - peak) / spread;
        d.push_back(D);
        vol.push_back(std::exp(-0.5 * z * z));
        sum += vol.back();
    }
    for (double& v : vol)
        v *= totalVolume / sum;

    SBJHInput in = DesorptionInput(curve, 17.0);
    in.bjh = true;
    in.poreFraction = 0.0;
    for (double x = 0.99; x > 0.3; x -= 0.004) {
        const double t = curve.GetThickness(x);
        const double Dx = GetPoreDiameterAtPressure(x, kA, curve);
        double liquid = 0.0;
        for (std::size_t j = 0; j < d.size(); ++j) {
            if (d[j] <= Dx) {
                liquid += vol[j];
            } else {
                const double core = (d[j] / 2.0 - t) / (d[j] / 2.0);
                liquid += vol[j] * (1.0 - core * core);
            }
        }
        in.relativePressures.Append(x);
        in.quantities.Append(liquid / kK1);
    }
    return in;
}

// Wall area of the same population: 4 V/D per pore class, in m2/g.
double ForwardArea(double peak, double spread, double totalVolume)
{
    double sum = 0.0;
    double area = 0.0;
    for (double D = 10.0; D <= 400.0; D += 0.1) {
        const double z = (D - peak) / spread;
        sum += std::exp(-0.5 * z * z);
        area += std::exp(-0.5 * z * z) * 4.0 / (D * 1e-8) * 1e-4;
    }
    return area * totalVolume / sum;
}

double PeakDiameter(const CBJHCalc& calc)
{
    CNumVector<double> dvdd;
    calc.GetVolumeDerivative(dvdd, false);
    const CNumVector<double> mean = calc.GetMeanDiameters();
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < dvdd.GetSize(); ++i)
        if (dvdd[i] > dvdd[best])
            best = i;
    return mean[best];
}

} // namespace

TEST(BJHCalc, RecoversAPorePopulation)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    for (const bool bjh : {true, false}) {
        SCOPED_TRACE(bjh ? "BJH" : "Dollimore-Heal");
        SBJHInput in = ForwardIsotherm(halsey, 60.0, 6.0, 0.5);
        in.bjh = bjh;
        const CBJHCalc calc(in);
        ASSERT_EQ(calc.status, CBJHCalc::kCalculated);
        EXPECT_NEAR(calc.totalPoreVolume, 0.5, 0.005);
        EXPECT_NEAR(PeakDiameter(calc), 60.0, 2.0);
        EXPECT_NEAR(calc.totalPoreArea, ForwardArea(60.0, 6.0, 0.5), 0.02 * ForwardArea(60.0, 6.0, 0.5));
    }
}

TEST(BJHCalc, CorrectionVariantsStayCloseToThePopulation)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    SBJHInput in = ForwardIsotherm(halsey, 60.0, 6.0, 0.5);
    const double plainPeak = PeakDiameter(CBJHCalc(in));

    // The Kruk-Jaroniec-Sayari correction widens every Kelvin radius by 3 A.
    in.correction = CBJHCalc::kKrukJaroniecSayari;
    const CBJHCalc kjs(in);
    ASSERT_EQ(kjs.status, CBJHCalc::kCalculated);
    EXPECT_NEAR(PeakDiameter(kjs), plainPeak + 6.0, 1.5);
    EXPECT_NEAR(kjs.GetKelvinRadius(0.5), kA / std::log(2.0) + 3.0, 1e-12);

    // The Faas variant widens emptied pores step by step; on this population
    // it lands near the same distribution.
    in.correction = CBJHCalc::kFaas;
    const CBJHCalc faas(in);
    ASSERT_EQ(faas.status, CBJHCalc::kCalculated);
    EXPECT_NEAR(faas.totalPoreVolume, 0.5, 0.05);
    EXPECT_NEAR(PeakDiameter(faas), 60.0, 4.0);
    const CNumVector<double> b = faas.GetBoundaryDiameters();
    for (std::uint32_t i = 1; i < b.GetSize(); ++i)
        EXPECT_LT(b[i], b[i - 1]);
}

TEST(BJHCalc, KelvinRadiusAndPressureAreInverse)
{
    SBJHInput in;
    in.adsorbatePropertyFactor = kA;
    in.poreFraction = 0.5;
    for (std::int32_t correction : {CBJHCalc::kStandard, CBJHCalc::kKrukJaroniecSayari}) {
        in.correction = correction;
        const CBJHCalc calc(in); // no curve: only the options are kept
        EXPECT_EQ(calc.status, CBJHCalc::kNoCurve);
        const double r = calc.GetKelvinRadius(0.6);
        const double plain = -kA / std::log(0.6) / 1.5;
        EXPECT_NEAR(r, correction == CBJHCalc::kStandard ? plain : plain + 3.0, 1e-12);
        EXPECT_NEAR(calc.GetKelvinPressure(2.0 * r), 0.6, 1e-12);
    }
    const CBJHCalc calc(in);
    EXPECT_EQ(calc.GetKelvinRadius(0.0), 0.0);
    EXPECT_EQ(calc.GetKelvinPressure(0.0), 0.9998);

    // Dollimore-Heal has no open-ended pores: the pore fraction changes
    // neither the radius nor its inverse.
    in.bjh = false;
    in.correction = CBJHCalc::kStandard;
    const CBJHCalc dh(in);
    const double r = dh.GetKelvinRadius(0.6);
    EXPECT_NEAR(r, -kA / std::log(0.6), 1e-12);
    EXPECT_NEAR(dh.GetKelvinPressure(2.0 * r), 0.6, 1e-12);

    // Above exp(11.51292) (about 1e5) the inverse answers 99999. With a
    // positive factor the exponent is never positive; a negative factor
    // (which a calculation refuses) shows the cut.
    in.adsorbatePropertyFactor = -1.0;
    const CBJHCalc negative(in);
    EXPECT_NEAR(negative.GetKelvinPressure(2.0 / 11.5), std::exp(11.5), std::exp(11.5) * 1e-12);
    EXPECT_EQ(negative.GetKelvinPressure(2.0 / 11.52), 99999.0);
}

TEST(BJHCalc, PointPreparation)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    SBJHInput in = DesorptionInput(halsey, 1.0);

    // A desorption branch that rises: every point must lie below the last
    // kept one, so 0.82 (above the kept 0.8) goes as well as 0.85.
    in.relativePressures = {0.99995, 0.8, 0.85, 0.82, 0.7, 0.5};
    in.quantities = {300, 250, 260, 255, 200, 150};
    const CBJHCalc desorption(in);
    EXPECT_EQ(desorption.pressures, (CNumVector<double>{0.9998, 0.8, 0.7, 0.5, 0.0}));
    EXPECT_EQ(desorption.quantities, (CNumVector<double>{300, 250, 200, 150, 0}));
    // Every point left out is recorded with its input index and the reason.
    using LeftOut = std::tuple<std::uint32_t, double, double, bool, bool>;
    auto leftOut = [](const CBJHCalc& calc) {
        std::vector<LeftOut> points;
        for (const SBJHLeftOutPoint& p : calc.leftOutPoints)
            points.emplace_back(p.index, p.pressure, p.quantity, p.pressureNotLower, p.quantityNotLower);
        return points;
    };
    EXPECT_EQ(leftOut(desorption), (std::vector<LeftOut>{{2, 0.85, 260, true, true}, {3, 0.82, 255, true, true}}));

    // A quantity that rises while the pressure falls.
    in.relativePressures = {0.9, 0.8, 0.7, 0.6};
    in.quantities = {300, 310, 200, 150};
    EXPECT_EQ(leftOut(CBJHCalc(in)), (std::vector<LeftOut>{{1, 0.8, 310, false, true}}));
    // Equal is not below: a repeated quantity or a repeated pressure goes.
    in.quantities = {300, 300, 200, 150};
    EXPECT_EQ(leftOut(CBJHCalc(in)), (std::vector<LeftOut>{{1, 0.8, 300, false, true}}));
    in.relativePressures = {0.9, 0.9, 0.7, 0.6};
    in.quantities = {300, 250, 200, 150};
    EXPECT_EQ(leftOut(CBJHCalc(in)), (std::vector<LeftOut>{{1, 0.9, 250, true, false}}));

    // An adsorption branch is taken from its highest pressure down; its
    // left-out points are still listed in input order.
    in.adsorptionBranch = true;
    in.relativePressures = {0.5, 0.7, 0.9};
    in.quantities = {150, 200, 300};
    const CBJHCalc adsorption(in);
    EXPECT_EQ(adsorption.pressures, (CNumVector<double>{0.9, 0.7, 0.5, 0.0}));
    EXPECT_TRUE(adsorption.leftOutPoints.empty());
    in.relativePressures = {0.5, 0.55, 0.7, 0.65, 0.9};
    in.quantities = {150, 140, 200, 190, 300};
    const CBJHCalc noisy(in);
    EXPECT_EQ(noisy.pressures, (CNumVector<double>{0.9, 0.65, 0.55, 0.0}));
    EXPECT_EQ(leftOut(noisy), (std::vector<LeftOut>{{0, 0.5, 150, false, true}, {2, 0.7, 200, true, true}}));

    // Dollimore-Heal with two real points forms one interval.
    in.bjh = false;
    in.relativePressures = {0.5, 0.9};
    in.quantities = {150, 300};
    const CBJHCalc two(in);
    EXPECT_EQ(two.status, CBJHCalc::kCalculated);
    EXPECT_EQ(two.intervalCount, 1);
    EXPECT_EQ(two.GetBoundaryPressures(), (CNumVector<double>{0.9, 0.5}));

    // A reporting range holding only the first interval.
    in.relativePressures = {0.5, 0.7, 0.9};
    in.quantities = {150, 200, 300};
    const CBJHCalc all(in);
    ASSERT_EQ(all.intervalCount, 2);
    in.lowerDiameter = all.meanDiameters[0] - 1e-9;
    const CBJHCalc first(in);
    EXPECT_EQ(first.status, CBJHCalc::kCalculated);
    EXPECT_EQ(first.intervalsInRange, 1);
    EXPECT_EQ(first.GetMeanDiameters(), (CNumVector<double>{all.meanDiameters[0]}));
    EXPECT_NEAR(first.totalPoreVolume, first.GetIncrementalVolumes()[0], 1e-15);

    // Both reporting bounds include a mean diameter equal to them.
    in.lowerDiameter = all.meanDiameters[0];
    EXPECT_EQ(CBJHCalc(in).GetMeanDiameters(), (CNumVector<double>{all.meanDiameters[0]}));
    in.lowerDiameter = 1.0;
    in.upperDiameter = all.meanDiameters[1];
    EXPECT_EQ(CBJHCalc(in).GetMeanDiameters(), (CNumVector<double>{all.meanDiameters[1]}));
}

TEST(BJHCalc, StandardStepTooSmallForTheFilmMergesWithTheNext)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    SBJHInput in = DesorptionInput(halsey, 1.0);
    // 0.8 -> 0.79 releases far less gas than the film of the pores emptied
    // above 0.8 gives up: that step joins the next one.
    in.relativePressures = {0.9, 0.8, 0.79, 0.5};
    in.quantities = {300, 200, 199.9999, 100};
    const CBJHCalc merged(in);
    ASSERT_EQ(merged.status, CBJHCalc::kCalculated);
    EXPECT_EQ(merged.GetBoundaryPressures(), (CNumVector<double>{0.9, 0.8, 0.5}));

    // Without a later point the merged step would end at the appended end
    // point: it is dropped.
    in.relativePressures = {0.9, 0.8, 0.79};
    in.quantities = {300, 200, 199.9999};
    const CBJHCalc dropped(in);
    ASSERT_EQ(dropped.status, CBJHCalc::kCalculated);
    EXPECT_EQ(dropped.GetBoundaryPressures(), (CNumVector<double>{0.9, 0.8}));
}

// Four desorption points worked through by hand from the method's
// equations (Harkins-Jura film, nitrogen): every boundary, mean diameter,
// incremental volume and area of each variant, so a changed constant, unit
// factor or correction term shows at once.
TEST(BJHCalc, HandComputedDesorptionBranch)
{
    const CThicknessFunction harkinsJura(CThicknessFunction::kHarkinsJura);
    struct SCase {
        const char* name;
        bool bjh;
        std::int32_t correction;
        double poreFraction;
        CNumVector<double> pressures;
        CNumVector<double> quantities;
        CNumVector<double> boundaries;
        CNumVector<double> means;
        CNumVector<double> volumes;
        CNumVector<double> areas;
    };
    const CNumVector<double> x = {0.95, 0.8, 0.6, 0.4};
    const CNumVector<double> q = {400, 300, 250, 200};
    // 0.8 -> 0.79 gives up less gas than the film of the pores emptied above
    // 0.8 loses: Faas widens those pores by the released gas alone.
    const CNumVector<double> filmX = {0.95, 0.8, 0.79, 0.6};
    const CNumVector<double> filmQ = {400, 300, 299.99, 250};
    const SCase cases[] = {
        {"Dollimore-Heal",
         false,
         CBJHCalc::kStandard,
         0.0,
         x,
         q,
         {403.122289925, 106.091196007, 52.1014313637, 32.1834823107},
         {254.606742966, 79.0963136855, 42.1424568372},
         {0.175012283775, 0.0965728660984, 0.111142448802},
         {27.4953100984, 48.8381122197, 105.492139893}},
        {"standard",
         true,
         CBJHCalc::kStandard,
         0.0,
         x,
         q,
         {403.122289925, 106.091196007, 52.1014313637, 32.1834823107},
         {121.651524905, 61.0471548922, 37.0323545001},
         {0.229932164779, 0.10725718389, 0.126704513414},
         {75.6035454416, 70.2782523312, 136.858177261}},
        {"Kruk-Jaroniec-Sayari",
         true,
         CBJHCalc::kKrukJaroniecSayari,
         0.0,
         x,
         q,
         {409.122289925, 112.091196007, 58.1014313637, 38.1834823107},
         {129.249032888, 68.3228911235, 43.8364431862},
         {0.224597589044, 0.102528622662, 0.114078444164},
         {69.5084780213, 60.0259274606, 104.094617056}},
        {"Faas",
         true,
         CBJHCalc::kFaas,
         0.0,
         x,
         q,
         {403.122289925, 106.091196007, 52.1014313637, 32.1834823107},
         {121.651524905, 61.0471548922, 37.0323545001},
         {0.224507711634, 0.102376309901, 0.119102127533},
         {73.819941611, 67.0801514545, 128.646562327}},
        {"Faas, a step that only thins the film",
         true,
         CBJHCalc::kFaas,
         0.0,
         filmX,
         filmQ,
         {402.708994917, 105.677900999, 52.1014313637},
         {121.238229897, 60.9740867164},
         {0.222984832259, 0.104785910236},
         {73.5691480975, 68.741274124}},
        {"Dollimore-Heal, a step that gives up less than the film loses",
         false,
         CBJHCalc::kStandard,
         0.0,
         filmX,
         filmQ,
         {403.122289925, 106.091196007, 101.114830141, 52.1014313637},
         {254.606742966, 103.603013074, 76.6081307523},
         {0.175012283775, 0.0, 0.0990446767119},
         {27.4953100984, 0.0, 51.7149684971}},
        {"standard, half the pores open at both ends",
         true,
         CBJHCalc::kStandard,
         0.5,
         x,
         q,
         {279.259445684, 77.6192401927, 39.6640495298, 25.2497296137},
         {88.3921930771, 46.0403552592, 28.7936573601},
         {0.27313348767, 0.113564110738, 0.144652658329},
         {123.600729052, 98.6648431345, 200.95072539}},
    };
    auto expectNear = [](const CNumVector<double>& actual, const CNumVector<double>& expected, const char* what) {
        ASSERT_EQ(actual.GetSize(), expected.GetSize()) << what;
        for (std::uint32_t i = 0; i < expected.GetSize(); ++i)
            EXPECT_NEAR(actual[i], expected[i], std::abs(expected[i]) * 1e-9) << what << " " << i;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SBJHInput in = DesorptionInput(harkinsJura, 1.0);
        in.bjh = c.bjh;
        in.correction = c.correction;
        in.poreFraction = c.poreFraction;
        in.relativePressures = c.pressures;
        in.quantities = c.quantities;
        const CBJHCalc calc(in);
        ASSERT_EQ(calc.status, CBJHCalc::kCalculated);
        expectNear(calc.GetBoundaryDiameters(), c.boundaries, "boundary");
        expectNear(calc.GetMeanDiameters(), c.means, "mean");
        expectNear(calc.GetIncrementalVolumes(), c.volumes, "volume");
        expectNear(calc.GetIncrementalAreas(), c.areas, "area");
        double volume = 0.0;
        double area = 0.0;
        for (std::uint32_t i = 0; i < c.volumes.GetSize(); ++i) {
            volume += c.volumes[i];
            area += c.areas[i];
        }
        EXPECT_NEAR(calc.totalPoreVolume, volume, volume * 1e-9);
        EXPECT_NEAR(calc.totalPoreArea, area, area * 1e-9);
    }
}

TEST(BJHCalc, StatusTable)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    SBJHInput good = DesorptionInput(halsey, 17.0);
    good.relativePressures = {0.9, 0.7, 0.5};
    good.quantities = {300, 200, 150};

    struct SCase {
        const char* name;
        SBJHInput in;
        std::int32_t status;
    };
    SCase cases[] = {{"calculated", good, CBJHCalc::kCalculated},
                     {"no curve", good, CBJHCalc::kNoCurve},
                     {"A <= 0", good, CBJHCalc::kBadAdsorbateFactor},
                     {"k1 <= 0", good, CBJHCalc::kBadDensityFactor},
                     {"one point", good, CBJHCalc::kTooFewPoints},
                     {"rising branch", good, CBJHCalc::kTooFewAfterFilter},
                     {"last quantity 0", good, CBJHCalc::kZeroLastPoint},
                     {"range below every pore", good, CBJHCalc::kEmptyRange}};
    cases[1].in.curve = nullptr;
    cases[2].in.adsorbatePropertyFactor = 0.0;
    cases[3].in.densityConversionFactor = -1.0;
    cases[4].in.relativePressures = {0.5};
    cases[4].in.quantities = {100};
    cases[5].in.quantities = {100, 200, 300};
    cases[6].in.quantities = {300, 200, 0};
    cases[7].in.upperDiameter = 5.0;
    cases[7].in.lowerDiameter = 1.0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CBJHCalc calc(c.in);
        EXPECT_EQ(calc.status, c.status);
        if (c.status != CBJHCalc::kCalculated) {
            EXPECT_EQ(calc.totalPoreVolume, -1.0);
            EXPECT_EQ(calc.totalPoreArea, -1.0);
        }
    }
    EXPECT_EQ(CBJHCalc().status, CBJHCalc::kNotCalculated);
}

// A -inf quantity sorted as the lowest point and gave an infinite pore
// volume with status 0: BJH and Dollimore-Heal refuse any non-finite point.
TEST(BJHCalc, NonFiniteInputIsRefused)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    for (const bool bjh : {true, false}) {
        for (const test::SNonFiniteCase& c : test::kNonFiniteCases) {
            SCOPED_TRACE(std::string(c.name) + (bjh ? " (BJH)" : " (Dollimore-Heal)"));
            SBJHInput in = ForwardIsotherm(halsey, 60.0, 6.0, 0.5);
            in.bjh = bjh;
            test::ApplyNonFinite(c, 20, in.relativePressures, in.quantities);
            const CBJHCalc calc(in);
            EXPECT_EQ(calc.status, CBJHCalc::kNonFiniteInput);
            EXPECT_EQ(calc.totalPoreVolume, -1.0);
            EXPECT_EQ(calc.totalPoreArea, -1.0);
            EXPECT_EQ(calc.GetIncrementalVolumes().GetSize(), 0u);
        }
    }
}
