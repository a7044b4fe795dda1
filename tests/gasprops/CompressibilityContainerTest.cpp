// The compressibility container's record and the older segmented section.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "gasprops/CCompressibilityData.h"
#include "support/TempDir.h"
#include "datafiles/CRawBodySection.h"

namespace {

// Checks two stored forms of the compressibility table: the single record that the container reads
// and writes, and the older section made of a head and nine row segments. The sample table made
// here feeds both. For the older form, a fixture writes a file with a hand-built head and
// segments, then loads it through CCompressibilityData into a container. The version of the head
// and the version of the owner are chosen separately, because the first decides what the head
// holds and the second whether a broken segment makes the load fail.
CGasCompressibilityTable SampleTable(std::uint32_t rows, std::uint32_t columns)
{
    CGasCompressibilityTable t;
    t.pressures.SetSizeDiscard(rows);
    t.temperatures.SetSizeDiscard(columns);
    for (std::uint32_t i = 0; i < rows; ++i)
        t.pressures[i] = 10.0 * i;
    for (std::uint32_t j = 0; j < columns; ++j)
        t.temperatures[j] = 70.0 + j;
    t.ResetProperties();
    t.z.Resize(rows, columns);
    // Each cell depends on both its row and its column, so values read into the wrong place are
    // noticed.
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j)
            t.z.At(i, j) = 1.0 - 0.001 * i + 0.0001 * j + 1e-17 * i;
    t.molecularWeight = 39.948;
    t.psub[0] = 0.1;
    t.triplePointPressure = 516.0;
    return t;
}

TEST(CompressibilityContainer, RecordRoundTrip)
{
    CCompressibilityDataContainer container;
    container.SetTable(SampleTable(5, 3));
    container.SetAdsorbedPhaseCorrection(1);
    std::ostringstream os;
    ASSERT_TRUE(container.Write(os));
    EXPECT_EQ(os.str().size(), container.GetSize());

    CCompressibilityDataContainer back;
    // The name is set before reading and must survive it: the file name is not part of the record,
    // so a read leaves the target's own name in place.
    back.GetTable().SetFileName(u"kept.fpi"_s);
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_TRUE(back.GetTable().SameValues(container.GetTable()));
    EXPECT_EQ(back.GetAdsorbedPhaseCorrection(), 1);
    EXPECT_EQ(back.GetTable().GetFileName(), u"kept.fpi"_s);

    // Assignment copies the table with its file name, and the flag; a table
    // set in leaves the flag alone.
    CCompressibilityDataContainer copy;
    container.GetTable().SetFileName(u"ar.fpi"_s);
    copy = container;
    EXPECT_TRUE(copy.GetTable().SameValues(container.GetTable()));
    EXPECT_EQ(copy.GetTable().GetFileName(), u"ar.fpi"_s);
    EXPECT_EQ(copy.GetAdsorbedPhaseCorrection(), 1);
    copy.SetTable(SampleTable(2, 2));
    EXPECT_EQ(copy.GetAdsorbedPhaseCorrection(), 1);
    EXPECT_EQ(copy.GetTable().pressures.GetSize(), 2u);
    // Unlike SetTable, this also clears the flag and the file name.
    copy.SetDefaults();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(copy.GetTable().GetFileName().IsEmpty());
    EXPECT_EQ(copy.GetAdsorbedPhaseCorrection(), 0);

    // A newer version and a cut record leave the defaults.
    std::string newer = os.str();
    // The first byte is the version. The container still holds the table read above, so finding it
    // empty afterwards shows that a failed read also clears earlier contents.
    newer[0] = 2;
    std::istringstream isNewer(newer);
    EXPECT_FALSE(back.Read(isNewer));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(back.GetAdsorbedPhaseCorrection(), 0);
    // One missing byte at the end is enough to fail; no partly read table is kept.
    std::istringstream isCut(os.str().substr(0, os.str().size() - 1));
    EXPECT_FALSE(back.Read(isCut));
    EXPECT_TRUE(back.IsEmpty());
}

TEST(CompressibilityContainer, DescribedByItsMembers)
{
    CCompressibilityDataContainer container;
    container.SetTable(SampleTable(2, 2));
    container.SetAdsorbedPhaseCorrection(1);
    const NMeta::STypeValue tree = NMeta::DescribeObject(container);
    // Searches depth first: the node itself, then its values, then its groups. It returns the
    // first match, or null when the label does not occur. The function is held by name because the
    // lambda has to call itself.
    std::function<const NMeta::STypeValue*(const NMeta::STypeValue&, int)> find =
        [&find](const NMeta::STypeValue& node, int label) -> const NMeta::STypeValue* {
        if (node.label == CStr(label))
            return &node;
        for (const auto* list : {&node.values, &node.groups})
            for (const NMeta::STypeValue& child : *list)
                if (const NMeta::STypeValue* hit = find(child, label))
                    return hit;
        return nullptr;
    };
    const NMeta::STypeValue* flag = find(tree, 3510);
    const NMeta::STypeValue* weight = find(tree, 3489);
    ASSERT_NE(flag, nullptr);
    // The flag is described by a message text, whereas the weight below is described by its value.
    EXPECT_EQ(flag->text, CStr(1480));
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->value, u"39.948"_s);
    // The table's header members in their order, the critical and triple
    // points labelled with the point's text and the quantity's.
    std::vector<CStr> labels;
    // Flattens the tree in the same order as the search and skips nodes without a label, so the
    // order of the members can be compared as a plain list.
    std::function<void(const NMeta::STypeValue&)> collect = [&](const NMeta::STypeValue& node) {
        if (!node.label.IsEmpty())
            labels.push_back(node.label);
        for (const auto* list : {&node.values, &node.groups})
            for (const NMeta::STypeValue& child : *list)
                collect(child);
    };
    collect(tree);
    const CStr header[] = {CStr(3488),
                           CStr(3489),
                           CStr(3490),
                           CStr(3511),
                           CStr(3486),
                           CStr(3503),
                           CStr(3504),
                           CStr(3512) + u", " + CStr(3509),
                           CStr(3512) + u", " + CStr(3514),
                           CStr(3513) + u", " + CStr(3509),
                           CStr(3513) + u", " + CStr(3514)};
    const auto first = std::find(labels.begin(), labels.end(), header[0]);
    // This guards the loop below against running past the end. It also covers a missing first
    // label, where the distance is 0.
    ASSERT_GE(labels.end() - first, static_cast<std::ptrdiff_t>(std::size(header)));
    for (std::size_t i = 0; i < std::size(header); ++i)
        EXPECT_EQ(first[static_cast<std::ptrdiff_t>(i)], header[i]) << i;
    // Status 1 maps to 3300 and status 10 to 3309, so the message number is 3299 plus the status;
    // status 0 has no message and gives 0.
    EXPECT_EQ(CGasCompressibilityTable::GetStatusMessageId(1), 3300);
    EXPECT_EQ(CGasCompressibilityTable::GetStatusMessageId(10), 3309);
    EXPECT_EQ(CGasCompressibilityTable::GetStatusMessageId(0), 0);
}

TEST(CompressibilityData, RowsSplitOverNineSegments)
{
    std::uint32_t counts[CCompressibilityData::kSegments];
    std::uint32_t first = 0;
    for (int k = 0; k < CCompressibilityData::kSegments; ++k)
        CCompressibilityData::GetSegmentRows(20, k, first, counts[k]);
    // 20 / 9 gives 2 rows for each of the first eight segments, and the last one takes the
    // remaining 20 - 16 = 4.
    const std::uint32_t expected[] = {2, 2, 2, 2, 2, 2, 2, 2, 4};
    for (int k = 0; k < CCompressibilityData::kSegments; ++k)
        EXPECT_EQ(counts[k], expected[k]) << k;
    // The loop leaves the first row of segment 8 here, which is 8 x 2 = 16.
    EXPECT_EQ(first, 16u);

    // Each segment's stored size (version byte included) is what it writes:
    // for 20 rows of 3 values segment 0 holds 2 rows in 9 + 2 x (4 + 24) = 65
    // bytes, segment 8 holds 4 rows in 5 + 4 x 28 = 117 bytes.
    CCompressibilityDataContainer source;
    source.SetTable(SampleTable(20, 3));
    CCompressibilityData owner(nullptr, source, CCompressibilityData::kAdsorptiveBaseType);
    // Segment 3 also has 2 rows but needs 5 + 2 x 28 = 61 bytes, 4 fewer than segment 0. The
    // subset type is the base type plus 1 plus the index, so segment 3 has 1090 + 1 + 3 = 1094.
    const struct {
        int index;
        std::uint32_t size;
        std::uint16_t type;
    } cases[] = {{0, 65u, 1091}, {3, 61u, 1094}, {8, 117u, 1099}};
    for (const auto& c : cases) {
        CCompressibilityData::CCompressibilitySegment segment(&owner, source, c.index,
                                                              CCompressibilityData::kAdsorptiveBaseType);
        EXPECT_EQ(segment.GetSize(), c.size) << c.index;
        EXPECT_EQ(segment.GetSubsetType(), c.type) << c.index;
        std::ostringstream os;
        ASSERT_TRUE(segment.Write(os)) << c.index;
        EXPECT_EQ(os.str().size(), c.size) << c.index;
    }
    CCompressibilityData collected(nullptr, source, CCompressibilityData::kCollectedBaseType);
    EXPECT_EQ(collected.GetSubsetType(), 1600);
    // The same rule with the other base: 1600 + 1 + 8 = 1609.
    EXPECT_EQ(CCompressibilityData::CCompressibilitySegment(&collected, source, 8, 1600).GetSubsetType(), 1609);
    // The head is never written.
    std::ostringstream head;
    EXPECT_FALSE(collected.Write(head));
}

using CRawSection = test::CRawBodySection;

// The owner whose stored version decides whether segment failures count.
class COwner : public CCoordSubset {
public:
    // The cast gives the null pointer a type, so that it selects the constructor that takes a file
    // manager.
    explicit COwner(std::uint8_t version) : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        SetVersionByte(version);
    }
    std::uint16_t GetSubsetType() const override { return 1089; }
    void SetDefaults() override {}
    // The size is the version byte alone, in step with the body methods, which succeed without
    // touching the stream.
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
};

// The head body of a version: the string record, the axes, the rows from
// version 3 (or a version 2 written without the string) and the flag.
std::string HeadBody(const CGasCompressibilityTable& t, int version, bool withString = true)
{
    // The version byte is not part of this text; the raw section receives it separately.
    std::ostringstream os;
    if (withString)
        CStr(u"dropped"_s).Write(os);
    t.pressures.Write(os);
    t.temperatures.Write(os);
    // The psub row and the single values such as the molecular weight are not written for any
    // version, so a loaded table cannot have them from here.
    if (version >= 3 || !withString) {
        t.psat.Write(os);
        t.gamma.Write(os);
        t.vliquid.Write(os);
    }
    // Version 4 has a one-byte flag and later versions a two-byte one. The 7 is deliberately not
    // 1, so that a reader copying the byte would be told from one that turns any non-zero value
    // into 1.
    if (version == 4)
        bin::Write<std::uint8_t>(os, 7);
    if (version >= 5)
        bin::Write<std::int16_t>(os, 1);
    return os.str();
}

// Writes a segmented file to a temporary folder and loads it again. The file is closed between the
// two steps, so a test sees only what reached the disk. The owner's version is given at load time,
// which lets one file be read as if it belonged to owners of different ages.
class CompressibilityDataFile : public ::testing::Test {
protected:
    // Writes the head (version 5) and the given segments of a table.
    void MakeFile(const CGasCompressibilityTable& table, int segmentCount, int brokenSegment = -1, int headVersion = 5,
                  bool headString = true)
    {
        CSubsetFile file(nullptr, Path(), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        // The head has to be built as a raw section, because CCompressibilityData refuses to write
        // it.
        CRawSection head(1090, static_cast<std::uint8_t>(headVersion), HeadBody(table, headVersion, headString));
        ASSERT_TRUE(file.WriteSubset(head));
        CCompressibilityDataContainer source;
        source.SetTable(table);
        COwner owner(8);
        CCompressibilityData writer(&owner, source, 1090);
        for (int k = 0; k < segmentCount; ++k) {
            if (k == brokenSegment) {
                // This takes the place of the real segment under the same subset type. The length
                // 4 is given because the text contains zero bytes.
                CRawSection broken(static_cast<std::uint16_t>(1091 + k), 1, std::string("\x05\x00\x12\x00", 4));
                ASSERT_TRUE(file.WriteSubset(broken));
                continue;
            }
            CCompressibilityData::CCompressibilitySegment segment(&writer, source, k, 1090);
            ASSERT_TRUE(file.WriteSubset(segment));
        }
        file.Commit();
    }
    bool Load(std::uint8_t ownerVersion, CCompressibilityDataContainer& target)
    {
        CSubsetFile file(nullptr, Path(), SHubKey(), 3);
        // A file that cannot be opened also gives false, so a test that expects a failed load
        // should be sure that its file was written.
        if (!file.IsLoaded())
            return false;
        COwner owner(ownerVersion);
        CCompressibilityData data(&owner, target, 1090);
        return data.Load(&file);
    }
    CFileSpec Path() const { return CFileSpec(CStr::FromUtf8(m_dir.File("old.adp"))); }

    test::TempDir m_dir;
};

TEST_F(CompressibilityDataFile, OlderFileMovesIntoTheContainer)
{
    const CGasCompressibilityTable table = SampleTable(20, 3);
    MakeFile(table, 9);
    CCompressibilityDataContainer target;
    ASSERT_TRUE(Load(8, target));
    const CGasCompressibilityTable& read = target.GetTable();
    EXPECT_EQ(read.pressures, table.pressures);
    EXPECT_EQ(read.psat, table.psat);
    EXPECT_EQ(read.psub[0], 0.0);   // no psub row in this form
    // The sample has 39.948, but the older head has no place for it, so the container keeps its
    // default.
    EXPECT_EQ(read.molecularWeight, 0.0);
    // The 20 rows are spread over all nine segments, so this loop notices a fault in any of them.
    for (std::uint32_t r = 0; r < 20; ++r)
        EXPECT_EQ(read.z[r], table.z[r]) << r;
    EXPECT_EQ(target.GetAdsorbedPhaseCorrection(), 1);
}

TEST_F(CompressibilityDataFile, MissingAndBrokenSegments)
{
    const CGasCompressibilityTable table = SampleTable(20, 3);
    // Without segments 4 to 8: rows of segments 0 to 3 filled, the rest missing.
    MakeFile(table, 4);
    CCompressibilityDataContainer target;
    ASSERT_TRUE(Load(8, target));
    // Segments 0 to 3 hold two rows each, rows 0 to 7. Row 7 is thus the last one present and row
    // 8 the first one marked with -1. Absent segments do not fail the load, even for an owner of
    // version 8.
    EXPECT_EQ(target.GetTable().z[7], table.z[7]);
    EXPECT_EQ(target.GetTable().z.At(8, 0), -1.0);

    // A broken segment 2 (rows beyond the matrix): ignored for an owner
    // stored before version 7, fatal after.
    MakeFile(table, 9, 2);
    // The same file is loaded twice, so only the owner's version can cause the different results.
    EXPECT_TRUE(Load(6, target));
    EXPECT_FALSE(Load(8, target));
}

TEST_F(CompressibilityDataFile, HeadVersions)
{
    CGasCompressibilityTable table = SampleTable(4, 2);
    // The values are not zero, so that psat[1] tells whether the rows were read (700) or left at
    // their default (0).
    table.psat = {300.0, 700.0};
    struct Case {
        int version;
        bool withString;
        double psat1;
        std::int16_t flag;
    };
    const Case cases[] = {
        {2, true, 0.0, 0},     // no rows, no flag
        {2, false, 700.0, 0},  // no string record: read as version 3
        {4, true, 700.0, 1},   // one flag byte, non-zero means 1
        {6, true, 700.0, 1},
    };
    for (const Case& c : cases) {
        // Each case writes to the same path, so it has to be loaded before the next one is made.
        MakeFile(table, 9, -1, c.version, c.withString);
        CCompressibilityDataContainer target;
        ASSERT_TRUE(Load(8, target)) << c.version;
        EXPECT_EQ(target.GetTable().psat[1], c.psat1) << c.version;
        EXPECT_EQ(target.GetAdsorbedPhaseCorrection(), c.flag) << c.version;
        EXPECT_EQ(target.GetTable().z[3], table.z[3]) << c.version;
    }
    // A head stored with a version after 6 is refused: the load fails.
    MakeFile(table, 9, -1, 7);
    {
        CCompressibilityDataContainer target;
        EXPECT_FALSE(Load(8, target));
        // An old owner excuses broken segments but not a bad head, so version 6 fails as well.
        EXPECT_FALSE(Load(6, target));
    }
    // A version-4 head cut inside its last row: the load fails, the flag is 0.
    {
        CSubsetFile file(nullptr, Path(), SHubKey(), 2);
        const std::string body = HeadBody(table, 4);
        // The body ends with the one-byte flag, so cutting 5 bytes removes it together with the
        // last 4 bytes of the vliquid row.
        CRawSection head(1090, 4, body.substr(0, body.size() - 5));
        ASSERT_TRUE(file.WriteSubset(head));
        file.Commit();
    }
    CCompressibilityDataContainer target;
    // The flag starts at 1, so a 0 after the failed load shows that it was cleared and not merely
    // left alone.
    target.SetAdsorbedPhaseCorrection(1);
    EXPECT_FALSE(Load(8, target));
    EXPECT_EQ(target.GetAdsorbedPhaseCorrection(), 0);
}

} // namespace
