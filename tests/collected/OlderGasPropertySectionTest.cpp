// Collected data stored with versions 9 to 11 keep their gas-property table
// in a section of their own (a head and nine segments from type 1600 on):
// opening a sample with such data moves it into the collected data's
// container, and a segment that cannot be read makes the collected data
// unreadable (the sample is then protected from being saved over). Before
// version 9 the data had no table of their own.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/Bytes.h"
#include "datafiles/CSubsetFile.h"
#include "gasprops/CCompressibilityData.h"
#include "collected/CollectedSampleFixture.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CRawBodySection.h"

#include <gtest/gtest.h>

using test::Bytes;
using test::WriteOut;

namespace {

using CStoredSection = test::CRawBodySection;

CGasCompressibilityTable ThreeRowsTwoColumns()
{
    CGasCompressibilityTable t;
    t.pressures = CNumVector<double>{10.0, 100.0, 500.0};
    t.temperatures = CNumVector<double>{77.0, 87.0};
    t.ResetProperties();
    t.psat = CNumVector<double>{760.0, 2000.0};
    t.z = CNumMatrix(3, 2);
    for (std::uint32_t i = 0; i < 3; ++i)
        for (std::uint32_t j = 0; j < 2; ++j)
            t.z.At(i, j) = 0.999 - 0.01 * i - 0.001 * j;
    return t;
}

// The collected-data body of versions 9 to 11 (the table not in it).
std::string CollectedBodyBeforeTwelve(const CGasAdsCollectedData& source, std::uint8_t version)
{
    Bytes b;
    std::ostringstream base(std::ios::binary);
    source.CollectedDataBase::WriteBody(base);
    b.Raw(base.str())
        .Raw(WriteOut(source.GetPressureTable()))
        .Raw(WriteOut(source.GetPoAndT()))
        .Raw(WriteOut(source.GetFreeSpaceData()));
    if (version <= 10)
        b.Narrow("M", 62);
    else
        b.Text(u"Model 7"_s);
    b.U16(1).F64(0.004).F64(0.2).Text(u"program"_s);
    if (version >= 10)
        b.Text(u"N2.FPI"_s);
    if (version >= 9)
        b.U32(0).U32(0).U32(0); // no signals, no masses
    return b.Str();
}

class OlderGasPropertySection : public test::CollectedSampleFixture {
protected:
    // A sample file whose collected data were stored with the given version,
    // beside the table's own head and nine segments (one unreadable when
    // brokenSegment names it).
    void MakeFile(const char* name, std::uint8_t version, int brokenSegment)
    {
        auto sample = NewSample(name);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        CSubsetFile* file = sample->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        auto& current = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        CStoredSection collected(CGasAdsCollectedData::kSubsetType, version,
                                 CollectedBodyBeforeTwelve(current, version));
        ASSERT_TRUE(file->WriteSubset(collected));
        const CGasCompressibilityTable table = ThreeRowsTwoColumns();
        std::ostringstream head(std::ios::binary);
        CStr(u"nitrogen"_s).Write(head);
        table.pressures.Write(head);
        table.temperatures.Write(head);
        table.psat.Write(head);
        table.gamma.Write(head);
        table.vliquid.Write(head);
        bin::Write<std::int16_t>(head, 1);
        CStoredSection tableHead(CCompressibilityData::kCollectedBaseType, 5, head.str());
        ASSERT_TRUE(file->WriteSubset(tableHead));
        CCompressibilityDataContainer from;
        from.SetTable(table);
        CCompressibilityData writer(nullptr, from, CCompressibilityData::kCollectedBaseType);
        for (int k = 0; k < CCompressibilityData::kSegments; ++k) {
            CCompressibilityData::CCompressibilitySegment segment(&writer, from, k,
                                                                  CCompressibilityData::kCollectedBaseType);
            CStoredSection broken(segment.GetSubsetType(), 1, std::string("\x05\x00\x12\x00", 4));
            ASSERT_TRUE(file->WriteSubset(k == brokenSegment ? static_cast<CFileKVI&>(broken) : segment));
        }
        ASSERT_TRUE(file->Commit().committed);
    }
};

TEST_F(OlderGasPropertySection, VersionsNineToElevenTakeTheirTableFromItsOwnSection)
{
    const CGasCompressibilityTable table = ThreeRowsTwoColumns();
    // Segment 8 holds all three rows (3 / 9 = 0 rows in the others).
    const struct {
        const char* name;
        std::uint8_t version;
        int broken;
        bool loads;
    } cases[] = {
        {"v8.SMP", 8, -1, true},         // no table of its own: the container keeps its defaults
        {"v9.SMP", 9, -1, true},         // the table read, then the analysis gas's taken
        {"v9broken.SMP", 9, 8, false},   // stored after version 6: a broken segment is not passed over
        {"v10.SMP", 10, -1, true},       // the table of the file
        {"v11.SMP", 11, -1, true},       // the same, the model id in the later text form
        {"v11broken.SMP", 11, 8, false}, // as for version 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.name, c.version, c.broken);
        auto sample = NewGasAdsSampleIn(&m_manager, Path(c.name), accessvalue::kRead);
        auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        // Collected data that cannot be read leave the sample protected.
        EXPECT_EQ(sample->GetUnreadableSection(), c.loads ? 0 : CGasAdsCollectedData::kSubsetType);
        if (!c.loads)
            continue;
        EXPECT_EQ(data.GetModelId(), c.version == 11 ? u"Model 7"_s : u"M"_s);
        EXPECT_EQ(data.GetFreeSpaceFactor(), 0.004);
        const CCompressibilityDataContainer& read = data.GetCompressibilityContainer();
        // Below version 10 the data take the analysis gas's table when the
        // sample's parts are attached (those versions stored no name of it).
        if (c.version < 10) {
            EXPECT_EQ(read.GetTable().pressures,
                      GetSamplePart<CAdsorptiveDataSubset>(*sample)->GetCompressibilityData().GetTable().pressures);
            continue;
        }
        EXPECT_EQ(read.GetTable().pressures, table.pressures);
        EXPECT_EQ(read.GetTable().psat, table.psat);
        EXPECT_EQ(read.GetAdsorbedPhaseCorrection(), 1);
        ASSERT_EQ(read.GetTable().z.GetRowCount(), 3u);
        EXPECT_EQ(read.GetTable().z.At(2, 1), table.z.At(2, 1));
    }
}

} // namespace
