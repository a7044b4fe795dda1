// Gas composition of the points from mass-spectrometer signals.
#include "collected/CGasAdsCollectedData.h"
#include "collected/MassSpecComposition.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "gasprops/CMassSpecList.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>

namespace {

SMassSpecTableEntry Gas(const char16_t* name, std::initializer_list<std::pair<double, double>> peaks)
{
    SMassSpecTableEntry e;
    e.name = CStr(name);
    std::uint32_t i = 0;
    for (const auto& [mass, intensity] : peaks) {
        e.masses[i] = mass;
        e.intensities[i] = intensity;
        ++i;
    }
    return e;
}

// Six gases in the program's gas table (the first two with distinct
// patterns); the adsorptive lists the first `listed` of them.
class MassSpecTest : public test::CollectedFixture {
protected:
    void SetUp() override
    {
        const char16_t* names[] = {u"msA", u"msB", u"msC", u"msD", u"msE", u"msF"};
        for (int i = 0; i < 6; ++i) {
            const SMassSpecTableEntry gas = i == 0   ? Gas(names[i], {{28, 100}, {14, 10}})
                                            : i == 1 ? Gas(names[i], {{32, 100}, {16, 20}})
                                                     : Gas(names[i], {{40.0 + i, 100}});
            GetMassSpecTable().GetList().Append(gas);
            gases.push_back(gas);
        }
    }
    void TearDown() override
    {
        for (const SMassSpecTableEntry& gas : gases)
            GetMassSpecTable().GetList().Remove(gas.name);
        test::CollectedFixture::TearDown();
    }
    void List(int listed)
    {
        adsorptive.GetMassSpecGasList().Clear();
        for (int i = 0; i < listed; ++i)
            adsorptive.GetMassSpecGasList().Append(gases[static_cast<std::size_t>(i)]);
    }
    // Two points: 60 % A and 40 % B at signal strength 5, then no signal.
    void TwoPoints(CGasAdsCollectedData& data)
    {
        data.AttachAdsorptive(&adsorptive);
        data.SetPoint(0, 10.0, 1.0, 1, true);
        data.SetPoint(1, 20.0, 2.0, 2, true);
        for (std::uint16_t p = 0; p < 2; ++p)
            for (unsigned v = 5; v <= 10; ++v)
                data.GetPressureTable().GetAt(p).ValueAt(v) = 7.0;
        data.GetMassList() = {14.0, 16.0, 28.0, 32.0};
        const double a = 5.0 * 0.6, b = 5.0 * 0.4;
        data.GetSignalMatrix() = {{a * 10 / 110, b * 20 / 120, a * 100 / 110, b * 100 / 120}, {0, 0, 0, 0}};
    }
    std::vector<SMassSpecTableEntry> gases;
    CAdsorptiveDataSubset adsorptive{320};
};

} // namespace

TEST_F(MassSpecTest, TwoGasesGivePercentagesAndSilentPointsZero)
{
    List(2);
    CGasAdsCollectedData data(&owner);
    TwoPoints(data);
    EXPECT_TRUE(data.CheckMassSpecData().IsEmpty());
    data.CalcMassSpecComposition();
    const CPressureData& first = data.GetPressureTable().GetAt(0);
    EXPECT_NEAR(first.ValueAtConst(5), 60.0, 1e-6);
    EXPECT_NEAR(first.ValueAtConst(6), 40.0, 1e-6);
    EXPECT_NEAR(first.ValueAtConst(5) + first.ValueAtConst(6), 100.0, 1e-9);
    EXPECT_NEAR(first.ValueAtConst(10), 0.0, 1e-9); // an exact mixture leaves no residual
    for (unsigned v : {7u, 8u, 9u})
        EXPECT_EQ(first.ValueAtConst(v), 7.0);
    const CPressureData& silent = data.GetPressureTable().GetAt(1);
    EXPECT_EQ(silent.ValueAtConst(5), 0.0);
    EXPECT_EQ(silent.ValueAtConst(6), 0.0);
    EXPECT_EQ(silent.ValueAtConst(10), 0.0); // no signal: no undefined residual either
}

// Every reduction ends with the composition, with a Po source or without.
TEST_F(MassSpecTest, EveryReductionFillsTheComposition)
{
    List(2);
    for (bool withPo : {true, false}) {
        CGasAdsCollectedData data(&owner);
        TwoPoints(data);
        if (!withPo)
            data.GetPoAndT().PoType = 99; // no source of this kind
        ASSERT_EQ(data.GetPoAndT().GetPoSource() != nullptr, withPo);
        data.Recalculate();
        EXPECT_NEAR(data.GetPressureTable().GetAt(0).ValueAtConst(5), 60.0, 1e-6) << withPo;
        EXPECT_NEAR(data.GetPressureTable().GetAt(0).ValueAtConst(6), 40.0, 1e-6) << withPo;
    }
}

TEST_F(MassSpecTest, MismatchesLeaveTheRows)
{
    struct Case {
        const char* what;
        int listed;
        int signalRows; // -1: as many as points
        int masses;     // -1: four
        int text;
    };
    const Case cases[] = {
        {"no masses", 2, -1, 0, 8181},
        {"a point before its signals", 2, 1, -1, 8182},
        {"columns and masses differ", 2, -1, 3, 8183},
    };
    for (const Case& c : cases) {
        List(c.listed);
        CGasAdsCollectedData data(&owner);
        TwoPoints(data);
        if (c.signalRows >= 0)
            data.GetSignalMatrix().resize(static_cast<std::size_t>(c.signalRows));
        if (c.masses >= 0)
            data.GetMassList().resize(static_cast<std::size_t>(c.masses));
        data.CalcMassSpecComposition();
        EXPECT_EQ(data.MassSpecMismatch(), c.text) << c.what;
        EXPECT_FALSE(data.CheckMassSpecData().IsEmpty()) << c.what;
        for (unsigned v = 5; v <= 10; ++v)
            EXPECT_EQ(data.GetPressureTable().GetAt(0).ValueAtConst(v), 7.0) << c.what << " value " << v;
    }
}

// A list of six gases is fitted with all six: the first five keep their
// share of the whole in values 5 to 9, the sixth has no place of its own
// and value 10 holds the residual.
TEST_F(MassSpecTest, SixGasesFillFiveFractionsAndTheResidual)
{
    List(6);
    CGasAdsCollectedData data(&owner);
    TwoPoints(data);
    // Masses 14, 16, 28, 32 for A and B, then 42 to 45 for C to F; the
    // first point: A 2, B 1, C 1, D 0, E 1, F 5 (signal strength 10).
    data.GetMassList() = {14.0, 16.0, 28.0, 32.0, 42.0, 43.0, 44.0, 45.0};
    const double a = 2.0, b = 1.0;
    data.GetSignalMatrix() = {{a * 10 / 110, b * 20 / 120, a * 100 / 110, b * 100 / 120, 1.0, 0.0, 1.0, 5.0},
                              {0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_TRUE(data.CheckMassSpecData().IsEmpty());
    data.CalcMassSpecComposition();
    ASSERT_EQ(data.GetPressureTable().Rows().GetMassSpecGases().GetCount(), 6);
    const CPressureData& first = data.GetPressureTable().GetAt(0);
    const double expected[] = {20.0, 10.0, 10.0, 0.0, 10.0};
    for (unsigned j = 0; j < 5; ++j)
        EXPECT_NEAR(first.ValueAtConst(5 + j), expected[j], 1e-6) << "gas " << j;
    EXPECT_NEAR(first.ValueAtConst(10), 0.0, 1e-9) << "the residual, not the sixth gas's 50 %";
}

TEST(MassSpecTools, ScaleAndMultiply)
{
    std::vector<double> v = {1.0, 3.0};
    ScaleToSum(v, 100.0);
    EXPECT_EQ(v, (std::vector<double>{25.0, 75.0}));
    std::vector<double> zero = {0.0, 0.0};
    ScaleToSum(zero, 100.0);
    EXPECT_EQ(zero, (std::vector<double>{0.0, 0.0}));
    CNumMatrix a(2, 2);
    a.At(0, 0) = 1;
    a.At(0, 1) = 2;
    a.At(1, 0) = 3;
    a.At(1, 1) = 4;
    EXPECT_EQ(MultiplyMatrixVector(a, CNumVector<double>{1.0, 1.0}), (std::vector<double>{3.0, 7.0}));
    EXPECT_TRUE(MultiplyMatrixVector(a, CNumVector<double>{1.0}).empty());
}
