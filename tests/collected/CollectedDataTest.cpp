#include "collected/CGasAdsCollectedData.h"

#include "conditions/Bytes.h"
#include "foundation/NMeta.h"
#include "platform/os/CIniFile.h"

#include <vector>

#include <gtest/gtest.h>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

std::string BaseBody(const CGasAdsCollectedData& data)
{
    std::ostringstream os(std::ios::binary);
    data.CollectedDataBase::WriteBody(os);
    return os.str();
}

// Fields 1 to 4 of every body from version 3 on.
std::string Parts(const CGasAdsCollectedData& data)
{
    return BaseBody(data) + WriteOut(data.GetPressureTable()) + WriteOut(data.GetPoAndT()) +
           WriteOut(data.GetFreeSpaceData());
}

class CollectedDataTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        os::GetSettingsFile().DeleteKey("Testing", "DisableFSFactor");
        os::GetSettingsFile().DeleteKey("private", "FSFactor");
    }
};

class Counter : public ICollectedDataObserver {
public:
    int OnCollectedDataChanged(CGasAdsCollectedData&) override { return ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(CollectedDataTest, CurrentVersionRoundTrips)
{
    CGasAdsCollectedData data(nullptr);
    data.SetInstrumentNumber(12);
    data.SetPoint(0, 20.0, 1.0, 2, true);
    data.SetPoint(1, 300.0, 2.0, 4, true);
    data.SetMeasuredPo(757.0, 3);
    data.SetMeasuredAnalysisFreeSpace(28.5, 5);
    data.SetFreeSpaceFactor(0.004);
    data.GetFreeSpaceData().tubeData.TubeType = 1; // kind 0 reads back as 1 without its model flag
    data.SetNonIdealityCorrection(0.5);
    data.GetSignalMatrix() = {{1.0, 2.0}, {3.0, 4.0}};
    data.GetMassList() = {28.0, 32.0};
    CCompressibilityDataContainer table;
    table.SetAdsorbedPhaseCorrection(1);
    data.SetFPIFileName(u"N2.FPI"_s, table);

    const std::string bytes = WriteOut(data);
    EXPECT_EQ(WriteOut(table).size(), table.GetSize());
    ASSERT_EQ(bytes.size(), data.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 13);
    CGasAdsCollectedData back(nullptr);
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(WriteOut(back), bytes);
    EXPECT_EQ(back.GetPointCount(), 2);
    EXPECT_EQ(back.GetFPIFileName(), u"N2.FPI"_s);
    EXPECT_EQ(back.GetSignalMatrix()[1][0], 3.0);
    EXPECT_EQ(back.GetCompressibilityContainer().GetAdsorbedPhaseCorrection(), 1);
    EXPECT_EQ(back.GetFreeSpaceFactor(), 0.004);
}

TEST_F(CollectedDataTest, VersionThreeTakesTheFactorsFromTheSettings)
{
    CGasAdsCollectedData source(nullptr);
    const std::string body = Bytes().U8(3).Raw(Parts(source)).Narrow("Model 7", 62).U16(4).Str();
    struct Case {
        bool disable;
        double factor;
    };
    for (const Case c : {Case{false, 0.003}, Case{true, 0.0}}) {
        os::GetSettingsFile().WriteInt("Testing", "DisableFSFactor", c.disable ? 1 : 0);
        CGasAdsCollectedData data(nullptr);
        data.GetSignalMatrix() = {{1.0}};
        ASSERT_TRUE(ReadFrom(data, body));
        EXPECT_EQ(data.GetFreeSpaceFactor(), c.factor);
        EXPECT_EQ(data.GetNonIdealityCorrection(), 0.0);
        EXPECT_EQ(data.GetModelId(), u"Model 7"_s);
        EXPECT_EQ(data.GetAnalysisPort(), 4);
        EXPECT_TRUE(data.GetProgramName().IsEmpty());
        EXPECT_TRUE(data.GetFPIFileName().IsEmpty());
        EXPECT_TRUE(data.GetSignalMatrix().empty());
    }
    os::GetSettingsFile().WriteInt("Testing", "DisableFSFactor", 0);
    os::GetSettingsFile().WriteDouble("private", "FSFactor", 0.005);
    CGasAdsCollectedData data(nullptr);
    // Collected data not yet written (a new sample of entered points)
    // reduce with the factor a new analysis would take, the lab's setting.
    EXPECT_EQ(data.GetFreeSpaceFactor(), 0.005);
    data.SetFreeSpaceFactor(0.0);
    ASSERT_TRUE(ReadFrom(data, body));
    EXPECT_EQ(data.GetFreeSpaceFactor(), 0.005);
}

TEST_F(CollectedDataTest, VersionNineHoldsEitherTheFileNameOrTheSignals)
{
    CGasAdsCollectedData source(nullptr);
    Bytes head;
    head.U8(9).Raw(Parts(source)).Narrow("M", 62).U16(1).F64(0.002).F64(0.1).Text(u"program"_s);
    // The older text form: marker, length, narrow characters and a zero.
    const std::string withName = Bytes().Raw(head.Str()).U32(0x05765768).U32(6).Narrow("Ar.FPI", 7).Str();
    const std::string withSignals = Bytes().Raw(head.Str()).U32(1).U32(2).F64(5.0).F64(6.0).U32(1).F64(40.0).Str();

    CGasAdsCollectedData a(nullptr);
    ASSERT_TRUE(ReadFrom(a, withName));
    EXPECT_EQ(a.GetFPIFileName(), u"Ar.FPI"_s);
    EXPECT_TRUE(a.GetSignalMatrix().empty());
    EXPECT_EQ(a.GetProgramName(), u"program"_s);
    EXPECT_EQ(a.GetNonIdealityCorrection(), 0.1);

    CGasAdsCollectedData b(nullptr);
    ASSERT_TRUE(ReadFrom(b, withSignals));
    EXPECT_TRUE(b.GetFPIFileName().IsEmpty());
    ASSERT_EQ(b.GetSignalMatrix().size(), 1u);
    EXPECT_EQ(b.GetSignalMatrix()[0][1], 6.0);
    EXPECT_EQ(b.GetMassList(), std::vector<double>{40.0});

    // Counts beyond the bytes left fail the read.
    const std::string tooMany = Bytes().Raw(head.Str()).U32(1000).U32(1000).F64(5.0).Str();
    EXPECT_FALSE(ReadFrom(b, tooMany));
    const std::string tooManyMasses = Bytes().Raw(head.Str()).U32(0).U32(0).U32(5000).Str();
    EXPECT_FALSE(ReadFrom(b, tooManyMasses));
}

TEST_F(CollectedDataTest, VersionTwelveCarriesItsGasPropertyTableAndElevenLeavesItToItsOwnSection)
{
    CGasAdsCollectedData source(nullptr);
    CCompressibilityDataContainer table;
    table.SetAdsorbedPhaseCorrection(1);
    // Model, port, both factors, program, table file name, no signals, no masses.
    auto body = [&](std::uint8_t version) {
        return Bytes()
            .U8(version)
            .Raw(Parts(source))
            .Text(u"Model 7"_s)
            .U16(2)
            .F64(0.004)
            .F64(0.2)
            .Text(u"program"_s)
            .Text(u"N2.FPI"_s)
            .U32(0)
            .U32(0)
            .U32(0)
            .Str();
    };
    CGasAdsCollectedData twelve(nullptr);
    ASSERT_TRUE(ReadFrom(twelve, body(12) + WriteOut(table)));
    EXPECT_EQ(twelve.GetModelId(), u"Model 7"_s);
    EXPECT_EQ(twelve.GetFPIFileName(), u"N2.FPI"_s);
    EXPECT_EQ(twelve.GetFreeSpaceFactor(), 0.004);
    EXPECT_EQ(twelve.GetCompressibilityContainer().GetAdsorbedPhaseCorrection(), 1);

    // Version 11 keeps the table in a section of its own (read on load).
    CGasAdsCollectedData eleven(nullptr);
    ASSERT_TRUE(ReadFrom(eleven, body(11)));
    EXPECT_EQ(eleven.GetFPIFileName(), u"N2.FPI"_s);
    EXPECT_EQ(eleven.GetNonIdealityCorrection(), 0.2);
    EXPECT_EQ(eleven.GetCompressibilityContainer().GetAdsorbedPhaseCorrection(), 0);
}

TEST_F(CollectedDataTest, NewerVersionsAreRefused)
{
    CGasAdsCollectedData source(nullptr);
    source.SetPoint(0, 20.0, 1.0, 2, true);
    std::string bytes = WriteOut(source);
    bytes[0] = 14;
    CGasAdsCollectedData data(nullptr);
    data.SetPoint(0, 1.0, 1.0, 1, true);
    EXPECT_FALSE(ReadFrom(data, bytes));
    EXPECT_EQ(data.GetPointCount(), 0);
}

TEST_F(CollectedDataTest, OldestLayoutEndsTheAdsorptionBranchAtTheLastHighestPoint)
{
    CGasAdsCollectedData source(nullptr);
    CPressureTable rows;
    for (double p : {10.0, 40.0, 80.0, 80.0, 60.0})
        rows.Append(CPressureData(p, 0.0, 0.0, 0.0, 0));
    // The untagged base layout: type, number, 24-character serial, flag, times.
    CTimeStamp start(1000000000);
    std::ostringstream times(std::ios::binary);
    start.Write(times);
    start.Write(times);
    Bytes head;
    head.U8(1).U16(0).U16(1).F64(11.0).F64(31.0).U8(66).U16(5).Narrow("SN-9", 24).U16(0).Raw(times.str());
    Bytes b;
    b.Raw(head.Str()).Raw(WriteOut(source.GetPoAndT())).Raw(WriteOut(rows));
    CGasAdsCollectedData data(nullptr);
    ASSERT_TRUE(ReadFrom(data, b.Str()));
    EXPECT_EQ(data.GetPointCount(), 5);
    EXPECT_EQ(data.GetAdsorptionPointCount(), 4);
    EXPECT_EQ(data.GetSerialNumber(), u"SN-9"_s);
    EXPECT_EQ(data.GetFreeSpaceData().measuredAnalysis.GetValue(), 31.0);
    EXPECT_EQ(data.GetFreeSpaceData().measuredAmbientValid, 1);
    EXPECT_EQ(data.GetFreeSpaceFactor(), 0.003);
    EXPECT_EQ(data.GetAnalysisPort(), 1);

    // Version 2 stores the count.
    Bytes v2;
    v2.Raw(b.Str()).U16(2);
    std::string two = v2.Str();
    two[0] = 2;
    ASSERT_TRUE(ReadFrom(data, two));
    EXPECT_EQ(data.GetAdsorptionPointCount(), 2);

    // A Po measured at intervals without any interval point reads as an
    // entered Po (there is nothing to take it from).
    CGasAdsCollectedData interval(nullptr);
    interval.GetPoAndT().PoType = PoMeasureInterval;
    ASSERT_TRUE(interval.GetPoAndT().intervalPoPoints.IsEmpty());
    Bytes withInterval;
    withInterval.Raw(head.Str()).Raw(WriteOut(interval.GetPoAndT())).Raw(WriteOut(rows));
    ASSERT_TRUE(ReadFrom(data, withInterval.Str()));
    EXPECT_EQ(data.GetPoAndT().PoType, PoEntered);
}

TEST_F(CollectedDataTest, ObserversAndSuspension)
{
    CGasAdsCollectedData data(nullptr);
    Counter counters[6];
    for (Counter& c : counters)
        data.AddObserver(&c);
    data.SetPoint(0, 1.0, 1.0, 1, true);
    EXPECT_EQ(counters[4].calls, 1);
    EXPECT_EQ(counters[5].calls, 0); // no sixth slot
    Counter stranger;
    data.RemoveObserver(&stranger);
    data.RemoveObserver(&counters[0]);
    EXPECT_EQ(data.ResumeNotifications(), 0); // not suspended: no notification
    EXPECT_EQ(counters[1].calls, 1);
    data.SuspendNotifications();
    data.SetPoint(1, 2.0, 1.0, 2, true);
    EXPECT_EQ(counters[1].calls, 1);
    EXPECT_EQ(data.ResumeNotifications(), 2);
    EXPECT_EQ(counters[0].calls, 1);
}

TEST_F(CollectedDataTest, AnalysisSettingsMarkPoOverTheSample)
{
    CGasAdsCollectedData data(nullptr);
    PoAndTDC po(nullptr);
    po.PoType = PoMeasureSample;
    CCompressibilityDataContainer table;
    CGasCollPressTable& rows = data.ApplyAnalysisSettings(po, po.PairInUse(false), nullptr, FreeSpaceEntered, 25.0,
                                                          12.0, false, 0.0001, u"N2.FPI"_s, table, 0.0);
    EXPECT_TRUE(rows.IsPoOnSample());
    EXPECT_EQ(data.GetFreeSpaceData().enteredAnalysis.GetValue(), 25.0);
    EXPECT_EQ(data.GetFPIFileName(), u"N2.FPI"_s);
    EXPECT_EQ(data.GetPoAndT().PoType, PoMeasureSample);
    EXPECT_DOUBLE_EQ(data.GetPo(), data.GetPoAndT().enteredPo.GetValue());
}

// The collected data's text tree (what the sample's parameter audit
// compares before and after a save) carries the Po and temperature and the
// free space as groups of their own, whose values follow the records.
TEST_F(CollectedDataTest, TextTreeCarriesThePoAndTheFreeSpace)
{
    CGasAdsCollectedData data(nullptr);
    const auto group = [](const NMeta::STypeValue& tree, int label) -> const NMeta::STypeValue* {
        for (const NMeta::STypeValue& g : tree.groups)
            if (g.label == CStr(label))
                return &g;
        return nullptr;
    };
    const auto value = [](const NMeta::STypeValue& node, const CStr& label) -> CStr {
        for (const NMeta::STypeValue& v : node.values)
            if (v.label == label)
                return v.text;
        return u"(none)"_s;
    };
    const CStr poTypeLabel = CStr(3582) + u" (" + CStr(3465) + u")";
    const CStr bathLabel = CStr(3509) + u" (" + CStr(3460) + u")";
    const CStr analysisLabel = CStr(3460) + u" (" + CStr(8700) + u")";

    data.GetPoAndT().PoType = PoMeasureSample;
    data.GetPoAndT().enteredTemperature = 87.3;
    data.GetPoAndT().SetMeasuredPoPoint(0, 750.0, 12);
    data.GetFreeSpaceData().type = FreeSpaceEntered;
    data.GetFreeSpaceData().enteredAnalysis = 33.25;
    const NMeta::STypeValue tree = NMeta::DescribeObject(data);
    const NMeta::STypeValue* po = group(tree, 8680);
    const NMeta::STypeValue* fs = group(tree, 8692);
    ASSERT_NE(po, nullptr);
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(value(*po, poTypeLabel), CStr(8753));
    EXPECT_EQ(value(*po, bathLabel), DBathTemp(87.3).GetTextWithLabel(0));
    EXPECT_EQ(value(*fs, CStr(3465)), CStr(3460));
    EXPECT_EQ(value(*fs, analysisLabel), DFreespaceVolume(33.25).GetTextWithLabel(0));
    // A measured Po point is listed with its Po and its minutes.
    const CStr measuredLabel = CStr(3466) + u" (" + CStr(8754) + u")";
    bool pointListed = false;
    for (const NMeta::STypeValue& v : po->values)
        if (v.label == measuredLabel)
            pointListed = value(v, u"1 "_s + CStr(3514)) == u"750"_s && value(v, u"1 "_s + CStr(3537)) == u"12"_s;
    EXPECT_TRUE(pointListed);

    // The tree follows a revised value.
    data.GetFreeSpaceData().enteredAnalysis = 30.0;
    EXPECT_FALSE(NMeta::DescribeObject(data) == tree);
}

// Every stored part of the collected data has its place in the text tree, in
// record order, so a change to any of them after an analysis is audited: the
// analysis record (the base part, under no label of its own), the points,
// the Po and temperature, the free space, the gas properties and the Psat
// gas as groups; the signal matrix as its size with one line per row.
TEST_F(CollectedDataTest, TextTreeCarriesEveryStoredPartAndTheSignalMatrix)
{
    CGasAdsCollectedData data(nullptr);
    data.GetSignalMatrix() = {{1.0, 2.5, 3.0}, {4.0, 5.0, 6.0}};
    const NMeta::STypeValue tree = NMeta::DescribeObject(data);

    std::vector<CStr> groups;
    for (const NMeta::STypeValue& g : tree.groups)
        groups.push_back(g.label);
    EXPECT_EQ(groups, (std::vector<CStr>{CStr(), CStr(8695), CStr(8680), CStr(8692), CStr(3498), CStr(8684)}));
    ASSERT_FALSE(tree.groups.empty());
    EXPECT_FALSE(tree.groups.front().values.empty()) << "the analysis record lists no member";

    const CStr matrixLabel = CStr(3476) + u" (" + CStr(3523) + u")";
    const NMeta::STypeValue* matrix = nullptr;
    for (const NMeta::STypeValue& v : tree.values)
        if (v.label == matrixLabel)
            matrix = &v;
    ASSERT_NE(matrix, nullptr) << "no signal matrix in the tree";
    EXPECT_EQ(matrix->text, u"rows=2 cols=3"_s);
    ASSERT_EQ(matrix->values.size(), 2u);
    EXPECT_EQ(matrix->values[0].label, u"1"_s);
    EXPECT_EQ(matrix->values[0].text, u"1,2.5,3,"_s);
    EXPECT_EQ(matrix->values[1].label, u"2"_s);
    EXPECT_EQ(matrix->values[1].text, u"4,5,6,"_s);

    // A changed point changes the tree.
    data.SetPoint(0, 100.0, 2.0, 3, true);
    const NMeta::STypeValue withPoint = NMeta::DescribeObject(data);
    data.SetPoint(0, 101.0, 2.0, 3, true);
    EXPECT_FALSE(NMeta::DescribeObject(data) == withPoint);
}
