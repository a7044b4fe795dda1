/*
 * Checks how the collected Po and temperature record chooses its Po source, hands out its points,
 * and is read back from stored bytes. A fixture ties one record to a flag owner and a simple gas;
 * a test sets flags, Po type and temperature type on the record and then asks it for a source,
 * since the answer depends on all three together. Two helpers build stored records field by field,
 * so older layouts can be read without old files. The later tests write the current layout and
 * read it back, refuse damaged bytes, and bring in settings and values of older samples.
 */
#include "collected/CGasCollPoAndT.h"

#include "conditions/Bytes.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetOptions.h"
#include "gasprops/CGasCompressibilityBase.h"

#include "FlagOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

// A gas whose saturation pressure is 10 mmHg per K.
class LinearGas : public CGasCompressibilityBase {
public:
    double GetZAt(double, double) override { return 1.0; }
    bool GetSaturationPressure(double& p, double t, bool) override
    {
        // 77 K gives 770 mmHg, and the method below turns 760 mmHg back into 76 K. The round
        // factor makes a result from this gas easy to tell from one taken from a
        // saturation-pressure list.
        p = 10.0 * t;
        return true;
    }
    bool GetSaturationTemperature(double& t, double p, bool) override
    {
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

class Gases : public ICollectedGasSources {
public:
    // Both calls hand out the same gas, so expected numbers do not depend on which of the two the
    // record asks. The gas stays owned by this object, which must outlive the record using it.
    CGasCompressibilityBase* GetGasCompressibility() override { return &gas; }
    CGasCompressibilityBase* GetPsatGasCompressibility() override { return &gas; }
    bool IsNativeModel() const override { return native; }
    LinearGas gas;
    bool native = true;
};

using PoTOwner = test::CFlagOwner;

class CollPoAndTTest : public ::testing::Test {
protected:
    // Empties the shared options registry after each test, so that nothing registered in one test
    // is found by the next.
    void TearDown() override { ClearSubsetOptionsRegistry(); }
    void UseFlags(std::initializer_list<int> flags) { owner.UseFlags(flags); }
    PoTOwner owner;
    Gases gases;
    // Declared last because it takes the addresses of the owner and the gases: members are built
    // in order of declaration and destroyed in reverse, so both exist for the record's whole life.
    CGasCollPoAndT po{&owner, &gases};
};

// Builds one stored Po table: a 15-byte head with the point count right after the leading byte,
// then 10 bytes a point (pressure, minutes). One point therefore makes 25 bytes, which the
// damaged-record test relies on.
std::string PoTableRecord(std::initializer_list<std::pair<double, std::uint16_t>> points)
{
    Bytes b;
    b.U8(1).U16(static_cast<std::uint16_t>(points.size())).U16(0).F64(0.0).U16(0);
    for (auto [p, m] : points)
        b.F64(p).U16(m);
    return b.Str();
}

// A stored record of the given version with Po type 2 and the given
// temperature type; psat points (600 at 2 min).
std::string PoRecord(std::uint8_t version, std::uint16_t temperatureType)
{
    // Fields are added in stored order and each version only inserts or appends its own, so the
    // order here must match the reader's. The tables use different minutes (1, 2, 3 and 4), which
    // shows afterwards which stored table ended up in which member.
    Bytes b;
    b.U8(version).F64(750.0).F64(755.0).F64(-5.0);
    b.Raw(PoTableRecord({{740.0, 1}})).Raw(PoTableRecord({})).Raw(PoTableRecord({{600.0, 2}}));
    if (version >= 3)
        b.Raw(PoTableRecord({{745.0, 3}}));
    b.U16(2).U16(1);
    if (version >= 2)
        b.U16(9);
    b.U16(temperatureType);
    if (version >= 4)
        b.F64(296.5);
    if (version >= 6)
        b.U8(2).U32(0); // an empty saturation-pressure list
    if (version >= 7)
        b.Raw(PoTableRecord({{610.0, 4}}));
    return b.Str();
}

} // namespace

TEST(PoTableTest, InterpolatesInMinutesAndRefusesGaps)
{
    PoTable table;
    EXPECT_EQ(table.GetPoAtMinutes(3), 0.0);
    ASSERT_TRUE(table.SetPoint(0, 700.0, 10));
    ASSERT_TRUE(table.SetPoint(1, 720.0, 20));
    // Halfway between 10 and 20 minutes lies halfway between 700 and 720, so 710. Before the first
    // point and after the last the nearest point's Po holds; nothing is extrapolated.
    EXPECT_DOUBLE_EQ(table.GetPoAtMinutes(15), 710.0);
    EXPECT_DOUBLE_EQ(table.GetPoAtMinutes(5), 700.0);
    EXPECT_DOUBLE_EQ(table.GetPoAtMinutes(30), 720.0);
    // A gap would add points of 0 mmHg at 0 minutes.
    EXPECT_FALSE(table.SetPoint(5, 730.0, 40));
    EXPECT_EQ(table.GetCount(), 2);
    // An index already in the table replaces that point, and an index equal to the count appends
    // one, as the first two calls did.
    EXPECT_TRUE(table.SetPoint(1, 725.0, 21));
    EXPECT_EQ(table.GetAt(1).GetPo(), 725.0);
}

TEST_F(CollPoAndTTest, PointsOfEachPoType)
{
    po.enteredPo = 750.0;
    po.intervalPoPoints.SetPoint(0, 740.0, 2);
    // Both lists start with old values, so a call that leaves them alone can be told from one that
    // replaces them.
    std::vector<double> p{1.0, 2.0};
    std::vector<std::uint32_t> t{1, 2};

    po.PoType = PoEntered;
    EXPECT_EQ(po.GetPoPoints(p, t), 0);
    EXPECT_EQ(p.size(), 2u); // left as it was

    // Without a Po measured over the sample the entered Po stands in at time 0. Once there is one
    // it is used instead, and its minutes come back as milliseconds: 12 * 60000 = 720000.
    po.PoType = PoMeasureSample;
    EXPECT_EQ(po.GetPoPoints(p, t), 0);
    EXPECT_EQ(p, std::vector<double>{750.0});
    EXPECT_EQ(t, std::vector<std::uint32_t>{0});
    po.SetPoOverSample(757.0, 12);
    po.GetPoPoints(p, t);
    EXPECT_EQ(p, std::vector<double>{757.0});
    EXPECT_EQ(t, std::vector<std::uint32_t>{720000});

    // Measure each falls back to the interval points while it has none.
    po.PoType = PoMeasureEach;
    EXPECT_EQ(po.GetPoPoints(p, t), 1);
    EXPECT_EQ(p, std::vector<double>{740.0});
    EXPECT_EQ(t, std::vector<std::uint32_t>{120000});
    // With the interval points gone too, the entered 750 is taken, not the 757 measured over the
    // sample that the record still holds.
    po.intervalPoPoints.Clear();
    EXPECT_EQ(po.GetPoPoints(p, t), 1);
    EXPECT_EQ(p, std::vector<double>{750.0});
    EXPECT_EQ(t, std::vector<std::uint32_t>{0});
}

TEST_F(CollPoAndTTest, SourceByPoTypeAndTemperatureSourceKind)
{
    CPsatVsT list;
    list.AddPoint(700.0, 76.0);
    list.AddPoint(800.0, 78.0);
    struct Case {
        std::uint16_t poType;
        std::uint16_t temperatureType;
        std::initializer_list<int> flags;
        bool withList;
        int kind;
        const std::type_info& source;
    };
    // Kind 0 is an entered temperature, 1 the gas-property source named by flag 8203, 2 the
    // saturation-pressure list. The flag wins even when a list is present, and without flag or
    // list a calculated temperature falls back to kind 0.
    const Case cases[] = {
        {PoEntered, TempEntered, {}, true, 0, typeid(CEnteredPo)},
        {PoEntered, TempCalculatedFromPo, {8203}, true, 1, typeid(CEnteredPo)},
        {PoEntered, TempCalculatedFromPo, {}, true, 2, typeid(CEnteredPo)},
        {PoEntered, TempCalculatedFromPo, {}, false, 0, typeid(CEnteredPo)},
        {PoMeasureInterval, TempEntered, {}, true, 0, typeid(CMeasuredPo)},
        {PoCalculateFromPsat, TempEntered, {}, true, 0, typeid(CPoFromPsat)},
        {PoCalculateFromPsat, TempCalculatedFromPo, {8203}, true, 1, typeid(CPoFromPsat)},
        {PoMeasureAndAdjust, TempEntered, {}, true, 0, typeid(CMeasuredPo)},
        {PoCalculateFromT, TempCalculatedFromPo, {8203}, true, 1, typeid(CPoFromT)},
        {PoMeasureOverSource, TempCalculatedFromPo, {}, true, 2, typeid(CMeasuredPo)},
    };
    // One record serves all rows, so each row sets flags, both types and the list before asking;
    // whatever was left out would carry over from the row before.
    for (const Case& c : cases) {
        UseFlags(c.flags);
        po.PoType = c.poType;
        po.temperatureType = c.temperatureType;
        po.SetAdsorptivePsatVsT(c.withList ? &list : nullptr);
        EXPECT_EQ(po.GetTemperatureSourceKind(), c.kind) << c.poType << "/" << c.temperatureType;
        const std::shared_ptr<CPoAndT> source = po.GetPoSource();
        ASSERT_TRUE(source);
        // typeid of a reference to a polymorphic object gives the class of the object itself,
        // which is what the table lists.
        const CPoAndT& s = *source;
        EXPECT_EQ(typeid(s), c.source) << c.poType << "/" << c.temperatureType;
    }

    // Measure and adjust with a Po over the sample passes through it.
    UseFlags({});
    po.PoType = PoMeasureAndAdjust;
    po.temperatureType = TempEntered;
    po.SetMeasuredPoPoint(0, 740.0, 0);
    po.SetMeasuredPoPoint(1, 750.0, 10);
    po.SetPoOverSample(760.0, 10);
    const std::shared_ptr<CPoAndT> adjusted = po.GetPoSource();
    // Times are asked for in milliseconds, so this is minute 10. The measured points alone would
    // give 750 there; the adjustment brings the curve to the 760 measured over the sample at that
    // minute.
    const std::uint32_t at = 600000;
    EXPECT_DOUBLE_EQ(adjusted->GetPoAt(&at), 760.0);

    // From the temperature without a saturation-pressure list: no Po.
    po.PoType = PoCalculateFromT;
    po.SetAdsorptivePsatVsT(nullptr);
    // A source is still made and answers 0, so callers must treat 0 as no Po. An empty pointer is
    // what a type such as 9 gives.
    EXPECT_EQ(po.GetPoSource()->GetMeanPo(), 0.0);
    po.PoType = 9;
    EXPECT_FALSE(po.GetPoSource());
}

// Which gas data turn a temperature into a Po and back: the gas-property
// source where the model's flag 8203 says so, else the analysis gas's
// saturation-pressure list.
TEST_F(CollPoAndTTest, PoAndBathTemperatureComeFromTheGasDataTheModelNames)
{
    CPsatVsT list;
    list.AddPoint(700.0, 76.0);
    list.AddPoint(800.0, 78.0);
    po.SetAdsorptivePsatVsT(&list);
    po.enteredPo = 760.0;
    po.enteredTemperature = 77.0;
    double listPo = 0.0, listTemperature = 0.0;
    // The expected values are asked from the list itself, so the test settles which gas data are
    // used and not how the list interpolates.
    ASSERT_TRUE(list.GetPsatAtTemperature(listPo, 77.0));
    ASSERT_TRUE(list.GetTemperatureAtPsat(listTemperature, 760.0));
    ASSERT_GT(std::abs(listPo - 770.0), 1.0) << "the list must differ from the property source";
    struct Case {
        std::uint16_t poType, temperatureType;
        std::initializer_list<int> flags;
        double meanPo, analysisTemperature;
    };
    // The entered quantity comes back unchanged and the other is derived: 77 K gives 10 * 77 = 770
    // mmHg, and 760 mmHg gives 760 / 10 = 76 K from the property source.
    const Case cases[] = {
        {PoCalculateFromT, TempEntered, {8203}, 770.0, 77.0}, // the property source: 10 mmHg per K
        {PoCalculateFromT, TempEntered, {}, listPo, 77.0},
        {PoEntered, TempCalculatedFromPo, {8203}, 760.0, 76.0},
        {PoEntered, TempCalculatedFromPo, {}, 760.0, listTemperature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poType << "/" << c.temperatureType << " flags " << c.flags.size());
        UseFlags(c.flags);
        po.PoType = c.poType;
        po.temperatureType = c.temperatureType;
        const std::shared_ptr<CPoAndT> source = po.GetPoSource();
        ASSERT_TRUE(source);
        EXPECT_NEAR(source->GetMeanPo(), c.meanPo, 1e-9);
        EXPECT_NEAR(source->GetAnalysisTemperature(), c.analysisTemperature, 1e-9);
    }
}

TEST_F(CollPoAndTTest, AmbientTemperatureIsStoredOnlyForTheNativeModelOrWithItsFlag)
{
    po.ambientTemperature = 300.0;
    EXPECT_EQ(po.GetAmbientTemperature(), 300.0);
    gases.native = false;
    // For another model without flag 1051 the stored 300 is passed over for a fixed 298; the flag
    // brings the stored value back.
    EXPECT_EQ(po.GetAmbientTemperature(), 298.0);
    UseFlags({1051});
    EXPECT_EQ(po.GetAmbientTemperature(), 300.0);
}

TEST_F(CollPoAndTTest, CurrentVersionRoundTrips)
{
    po.PoType = PoMeasureEach;
    po.temperatureType = TempCalculatedFromPo;
    po.enteredPo = 752.0;
    po.enteredTemperature = 77.35;
    po.ambientTemperature = 297.0;
    po.SetMeasuredPoPoint(0, 748.0, 3);
    po.SetPsatPoint(0, 600.0, 4);
    po.SetPoOverSample(756.0, 8);
    po.psatGasPsatVsT.AddPoint(500.0, 70.0);
    po.overSourcePoPoints.SetPoint(0, 611.0, 5);
    const std::string bytes = WriteOut(po);
    ASSERT_EQ(bytes.size(), po.GetSize());

    CGasCollPoAndT back(&owner, &gases);
    ASSERT_TRUE(ReadFrom(back, bytes));
    // Writing the copy again and comparing bytes covers each stored field without naming it, so a
    // field lost on reading shows up here.
    EXPECT_EQ(WriteOut(back), bytes);
    EXPECT_EQ(back.GetLastMeasuredPoMinutes(), 3);
    EXPECT_EQ(back.GetLastPsatMinutes(), 4);
    EXPECT_EQ(back.poOverSampleTime, 8);
}

TEST_F(CollPoAndTTest, OlderVersions)
{
    struct Case {
        std::uint8_t version;
        std::uint16_t temperatureType;
        std::uint16_t poType;
        std::uint16_t overSourceMinutes;
        double ambient;
        std::uint16_t minutesOverSample;
    };
    // Widened from float on purpose: 295.15f is not the same number as the double 295.15, and the
    // exact comparison below would fail with the latter.
    const double defaultAmbient = static_cast<double>(295.15f);
    // Before version 5 a stored Po type 2 becomes 7 when the temperature type is 0, but stays 2
    // when it is 1. Before version 7 the over-source points come from the psat table (2 minutes);
    // from then on they have a table of their own (4 minutes).
    const Case cases[] = {
        {1, 0, 7, 2, defaultAmbient, 0}, {2, 1, 2, 2, defaultAmbient, 9}, {3, 0, 7, 2, defaultAmbient, 9},
        {4, 0, 7, 2, 296.5, 9},          {5, 0, 2, 2, 296.5, 9},          {6, 0, 2, 2, 296.5, 9},
        {7, 0, 2, 4, 296.5, 9},
    };
    for (const Case& c : cases) {
        CGasCollPoAndT old(&owner, &gases);
        ASSERT_TRUE(ReadFrom(old, PoRecord(c.version, c.temperatureType))) << int(c.version);
        EXPECT_EQ(old.PoType, c.poType) << int(c.version);
        EXPECT_EQ(old.enteredTemperature.GetValue(), 0.0);
        EXPECT_EQ(old.ambientTemperature.GetValue(), c.ambient) << int(c.version);
        EXPECT_EQ(old.poOverSampleTime, c.minutesOverSample) << int(c.version);
        EXPECT_EQ(old.measuredPoPoints.GetCount(), c.version >= 3 ? 1 : 0) << int(c.version);
        ASSERT_EQ(old.overSourcePoPoints.GetCount(), 1);
        EXPECT_EQ(old.overSourcePoPoints.GetAt(0).GetMinutes(), c.overSourceMinutes) << int(c.version);
    }
    CGasCollPoAndT newer(&owner, &gases);
    EXPECT_FALSE(ReadFrom(newer, PoRecord(8, 0)));
    // A point count beyond the bytes left fails the read.
    std::string damaged = PoRecord(7, 0);
    // Skips the version byte, three doubles and the first table's leading byte to reach its point
    // count. 64 points of 10 bytes would need 640 bytes, while the whole record has 161.
    damaged[1 + 24 + 1] = '\x40';
    EXPECT_FALSE(ReadFrom(newer, damaged));
    std::string cut = PoRecord(7, 0);
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(ReadFrom(newer, cut));
}

TEST_F(CollPoAndTTest, AnalysisSettingsAndOlderSampleImports)
{
    UseFlags({1051});
    PoAndTDC options(&owner);
    options.PoType = PoCalculateFromPsat;
    options.temperatureType = TempCalculatedFromPo;
    options.ambientTemperature = 0.001;
    options.psatGasPsatVsT.AddPoint(600.0, 75.0);
    po.intervalPoPoints.SetPoint(0, 601.0, 1);
    // The only point put in before is an interval point. Afterwards the interval table is empty
    // and the psat table holds one.
    po.ApplyAnalysisSettings(options, options.PairInUse(false));
    EXPECT_EQ(po.PoType, PoCalculateFromPsat);
    EXPECT_EQ(po.psatPoPoints.GetCount(), 1);
    EXPECT_TRUE(po.intervalPoPoints.IsEmpty());
    EXPECT_EQ(po.psatGasPsatVsT.GetCount(), options.psatGasPsatVsT.GetCount());
    gases.native = false;
    // Flag 1051 keeps the stored value in use although the model is not native; otherwise this
    // would be 298.
    EXPECT_EQ(po.GetAmbientTemperature(), static_cast<double>(295.15f)); // 0.001 K shows as 0.00

    po.ImportOldPoPoints({740.5f, 741.0f}, {1, 2}, 0);
    EXPECT_EQ(po.PoType, PoMeasureInterval);
    // The old values are floats; 741.0 is exact in both types, so plain equality holds after
    // widening.
    EXPECT_EQ(po.intervalPoPoints.GetAt(1).GetPo(), 741.0);
    po.ImportOldPoPoints({}, {}, 4);
    EXPECT_EQ(po.PoType, PoEntered);
    EXPECT_TRUE(po.intervalPoPoints.IsEmpty());
    po.ImportOldMeasuredPoPoints({742.0f}, {3}, true);
    EXPECT_EQ(po.PoType, PoMeasureInterval);
    // Each import starts from what the one before left, so this also shows that entered values
    // drop the interval point just imported.
    po.ImportOldEnteredValues(755.0, 77.4, 296.0);
    EXPECT_EQ(po.PoType, PoEntered);
    EXPECT_EQ(po.enteredPo.GetValue(), 755.0);
    EXPECT_TRUE(po.intervalPoPoints.IsEmpty());
}
