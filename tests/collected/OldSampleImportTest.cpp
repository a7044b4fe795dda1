// Older sample files as the sample's import hands them to the collected
// data: the heads of the three file families, the one-sample record, the
// high-pressure data, the whole import through the sample, and the doses of
// older stored versions upgraded once after a load under the classic rule.

#include "collected/CGasAdsCollectedData.h"
#include "collected/OldCollectedRecords.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "sample/CVEXOSample.h"
#include "sample/HighPressureFile.h"

#include "CollectedFixture.h"
#include "conditions/Bytes.h"
#include "CollectedSampleFixture.h"
#include "sample/SampleFixture.h"

#include "collected/HighPressureFileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <fstream>

namespace {

// A record of zero bytes with fields written at their offsets.
class CRecordBytes {
public:
    // Bytes that no call writes stay zero, which also ends any text shorter than its field.
    explicit CRecordBytes(std::size_t size) : bytes(size, '\0') {}
    // Writes `sizeof(T)` bytes, so callers name the type where the field width matters:
    // `At<std::uint16_t>(1702, 4)` fills two bytes, while a bare 4 would fill those of an int.
    // Returns the record for chaining. The caller must keep offset plus size inside the record, as
    // nothing checks it.
    template <typename T>
    CRecordBytes& At(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
    // Copies the characters without a terminator; the zero bytes already in the record serve as
    // one.
    CRecordBytes& Text(std::size_t offset, const std::string& text)
    {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        return *this;
    }
    // Places the values side by side, `sizeof(T)` apart: four minutes of type `std::uint16_t` at
    // 2230 occupy 2230 to 2237.
    template <typename T>
    CRecordBytes& Array(std::size_t offset, const std::vector<T>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            At(offset + i * sizeof(T), values[i]);
        return *this;
    }
    std::string bytes;
};

// A 3072-byte head of kind 3 (measured) or 4 (entered): four points, two
// on the adsorption branch, mass 0.5 g, entered Po 760 mmHg at 77.35 K, an
// analysis free space of 0.1 cm3/K, port 3.
CRecordBytes Head(std::uint8_t kind, const std::vector<float>& pressures)
{
    CRecordBytes r(3072);
    r.At<std::uint8_t>(0, kind).At<float>(193, 0.5f);
    r.At<std::uint16_t>(1700, 2).At<std::uint16_t>(1702, 4).At<std::uint16_t>(1704, 3).At<std::uint16_t>(1706, 2);
    r.Text(1708, "03/04/99").Text(1716, "10:20:30");
    r.At<float>(1740, 0.1f).At<float>(1744, 0.05f).At<std::uint8_t>(1748, 1);
    // The last point lies below the third in both pressure and quantity, in keeping with the two
    // branches the head describes.
    r.Array<float>(1750, pressures).Array<float>(1990, {10.0f, 20.0f, 30.0f, 25.0f});
    r.Array<std::uint16_t>(2230, {1, 2, 3, 4});
    r.At<float>(2538, 77.35f).At<float>(2542, 298.0f).At<float>(2546, 760.0f);
    r.At<std::uint8_t>(710, 4); // "SI": no Po points
    return r;
}

class OldSampleImportTest : public test::CollectedFixture {};

} // namespace

TEST_F(OldSampleImportTest, HeadsByFamilyAndKind)
{
    const std::vector<float> absolute = {76.0f, 228.0f, 608.0f, 380.0f};
    const std::vector<float> relative = {0.1f, 0.3f, 0.8f, 0.5f};
    struct Case {
        EOldSampleFile file;
        std::uint8_t kind;
        const char16_t* model;
        std::size_t rows;
        std::uint8_t instrumentType;
        std::uint16_t port;
    };
    // The same bytes give another instrument type in each family: 15, 2 and 17. The head's port 3
    // survives for "SI" and "SK", while "SM" and the entered heads report port 1.
    const Case cases[] = {
        {EOldSampleFile::SI, 3, kOldFamilyC, 4, 15, 3},
        {EOldSampleFile::SI, 4, kOldFamilyEntered, 4, 0, 1}, // entered: relative pressures times Po
        {EOldSampleFile::SM, 3, kOldFamilyE, 4, 2, 1},
        {EOldSampleFile::SM, 4, kOldFamilyEntered, 4, 0, 1},
        {EOldSampleFile::SK, 3, kOldFamilyD, 4, 17, 3},
        {EOldSampleFile::SK, 4, u"", 0, 0, 0}, // entered "SK" heads carry no points
    };
    owner.UseFlags({1051});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.file) << " kind " << int(c.kind));
        CGasAdsCollectedData data(&owner);
        // The relative values are the absolute ones divided by 760, for example 0.8 * 760 = 608,
        // so one set of expectations serves both kinds.
        const CRecordBytes head = Head(c.kind, c.kind == 4 ? relative : absolute);
        data.ImportOldPoints(head.bytes, c.kind, c.file);
        const CGasCollPressTable& table = data.GetPressureTable();
        ASSERT_EQ(table.GetCount(), c.rows);
        // An entered "SK" head ends here: with no rows, the reads by index below would have
        // nothing to read.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(data.GetModelId(), CStr(c.model));
        EXPECT_EQ(data.GetInstrumentType(), c.instrumentType);
        EXPECT_EQ(data.GetAnalysisPort(), c.port);
        EXPECT_EQ(data.GetFreeSpaceFactor(), 0.0075);
        EXPECT_EQ(table.GetAdsorptionCount(), 2);
        // The tolerance is needed because 0.8 has no exact float form, so its product with 760
        // misses 608 slightly.
        EXPECT_NEAR(table.GetAt(2).ValueAtConst(0), 608.0, 1e-3) << "absolute, or relative times the Po of 760";
        // The second quantity, 20, over the head's mass of 0.5 g gives 40 per gram.
        EXPECT_DOUBLE_EQ(table.GetAt(1).ValueAtConst(4), 20.0 / 0.5);
        EXPECT_EQ(table.GetAt(3).GetMinutes(), 4);
        EXPECT_DOUBLE_EQ(data.GetPo(), 760.0);
        EXPECT_NEAR(data.GetAnalysisTemperature(), 77.35, 1e-5);
        EXPECT_EQ(data.GetStartTime().IsNull(), c.kind == 4) << "entered data have no analysis times";
    }
    // The measured free space of a measured "SI" head, in cm3 at 273.15 K.
    CGasAdsCollectedData data(&owner);
    data.ImportOldPoints(Head(3, absolute).bytes, 3, EOldSampleFile::SI);
    // The head stores 0.1 cm3/K, and 0.1 * 273.15 = 27.315.
    EXPECT_NEAR(data.GetFreeSpaceData().measuredAnalysis.GetValue(), 27.315, 1e-4);
    EXPECT_EQ(data.GetFreeSpaceData().measuredAnalysisValid, 1);
    // A head too short for its point block changes nothing.
    CGasAdsCollectedData shortHead(&owner);
    // The cut at 2000 keeps all the pressures (1750 to 1765) but splits the quantities, which run
    // from 1990 to 2005. The head must be refused as a whole, not read up to the cut.
    shortHead.ImportOldPoints(Head(3, absolute).bytes.substr(0, 2000), 3, EOldSampleFile::SI);
    EXPECT_EQ(shortHead.GetPointCount(), 0u);
    EXPECT_TRUE(shortHead.GetModelId().IsEmpty());
}

TEST_F(OldSampleImportTest, OneSampleRecordAndHighPressureData)
{
    owner.UseFlags({1051});
    // This record has its own layout: Po stands far ahead of the other fields, the mass is a
    // double, and the columns start at 9088 and 11088.
    CRecordBytes mgd(19604);
    mgd.At<float>(8524, 750.0f);
    mgd.At<std::uint16_t>(9000, 3).At<std::uint16_t>(9002, 1).At<double>(9004, 0.25);
    mgd.Text(9012, "M-100").Text(9028, "S42").Text(9044, "03/04/99").Text(9052, "10:20:30");
    mgd.At<float>(9076, 0.05f).At<std::uint8_t>(9080, 1);
    mgd.Array<float>(9088, {50.0f, 300.0f, 150.0f}).Array<float>(11088, {5.0f, 9.0f, 7.0f});
    mgd.At<float>(14588, 77.35f).At<float>(14592, 298.0f);
    CGasAdsCollectedData a(&owner);
    a.ImportMgdPoints(mgd.bytes);
    ASSERT_EQ(a.GetPointCount(), 3u);
    EXPECT_EQ(a.GetModelId(), u"M-100"_s);
    EXPECT_EQ(a.GetSerialNumber(), u"S42"_s);
    EXPECT_EQ(a.GetInstrumentType(), 20);
    EXPECT_EQ(a.GetPressureTable().GetAdsorptionCount(), 2) << "pressure and amount fall at point 2";
    EXPECT_DOUBLE_EQ(a.GetPressureTable().GetAt(1).ValueAtConst(4), 9.0 / 0.25);
    EXPECT_DOUBLE_EQ(a.GetPo(), 750.0);
    // The stored 0.05 is scaled by 760 here, giving 38, whereas the "SI" head's value is scaled by
    // 273.15.
    EXPECT_NEAR(a.GetFreeSpaceData().measuredAnalysis.GetValue(), 0.05 * 760.0, 1e-4);
    // The record's date is read day first, so 03/04/99 means 3 April.
    EXPECT_EQ(a.GetStartTime().GetTime64(), ParseOldDateTime("03/04/99", "10:20:30", true));

    SHighPressureFile file;
    file.temperature = 87.3;
    SHighPressureDoses doses;
    doses.pressures = {100.0, 400.0, 900.0, 500.0};
    // An increment may be negative: the last one takes the running sum from 9 back to 8.
    doses.increments = {2.0, 3.0, 4.0, -1.0};
    // The index counts from zero, so the highest pressure at index 2 makes three adsorption
    // points.
    doses.largestIndex = 2;
    doses.startTime = 1000000;
    doses.ambientFreeSpace = 12.0;
    doses.analysisFreeSpace = 30.0;
    CGasAdsCollectedData b(&owner);
    b.ImportHighPressure(file, doses);
    const CGasCollPressTable& table = b.GetPressureTable();
    ASSERT_EQ(table.GetCount(), 4u);
    const double cumulative[] = {2.0, 5.0, 9.0, 8.0};
    for (std::uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.GetAt(i).ValueAtConst(0), doses.pressures[i]) << i;
        EXPECT_EQ(table.GetAt(i).ValueAtConst(2), cumulative[i]) << "doses are the running sum of the increments";
    }
    EXPECT_EQ(table.GetAdsorptionCount(), 3);
    EXPECT_EQ(b.GetModelId(), CStr(CGasAdsCollectedData::kNativeModelText));
    EXPECT_EQ(b.GetStartTime().GetTime64(), 1000000);
    // Both free spaces arrive as they are, without the scaling applied to the older records.
    EXPECT_EQ(b.GetFreeSpaceData().measuredAnalysis.GetValue(), 30.0);
    EXPECT_EQ(b.GetFreeSpaceData().measuredAmbient.GetValue(), 12.0);
    EXPECT_DOUBLE_EQ(b.GetAnalysisTemperature(), 87.3);
}

TEST_F(OldSampleImportTest, StoredDosesUpgradedOnceUnderTheClassicRule)
{
    CGasAdsCollectedData source(nullptr);
    test::UseEnteredSources(source);
    for (std::uint16_t i = 0; i < 3; ++i)
        source.SetPoint(i, 100.0 * (i + 1), 20.0 * (i + 1), i, true);
    std::string parts;
    {
        // The qualified call bypasses virtual dispatch and writes just the base class's part. The
        // table, the Po data and the free space data follow in the order the reader expects.
        std::ostringstream os(std::ios::binary);
        source.CollectedDataBase::WriteBody(os);
        parts = os.str() + test::WriteOut(source.GetPressureTable()) + test::WriteOut(source.GetPoAndT()) +
                test::WriteOut(source.GetFreeSpaceData());
    }
    // Puts an older version number in front of the shared parts and adds the trailing fields by
    // hand. From version 6 on an extra text follows; leaving it out would shift what the reader
    // takes next.
    const auto body = [&](std::uint8_t v) {
        test::Bytes b;
        b.U8(v).Raw(parts).Narrow("Model", 62).U16(1).F64(0.0);
        if (v >= 6)
            b.Text(CStr());
        return b.Str();
    };
    struct Case {
        bool classic;
        std::uint8_t version;
        std::uint16_t conditionsType;
        int done; // bit 0 classic re-expression, bit 1 ambient gas
    };
    // Under the classic rule, version 4 calls for re-expression and conditions of type 5 for the
    // ambient gas, so both together give 1 + 2 = 3. Version 6 skips the re-expression, and without
    // the classic rule nothing is done.
    const Case cases[] = {
        {true, 4, 2, 1}, {true, 4, 5, 3}, {true, 6, 5, 2}, {true, 6, 2, 0}, {false, 4, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.version) << " " << c.conditionsType << " " << c.classic);
        owner.UseFlags(c.classic ? std::initializer_list<int>{1031, 1051} : std::initializer_list<int>{1051});
        CGasAdsCollectedData data(&owner);
        ASSERT_TRUE(test::ReadFrom(data, body(c.version)));
        ASSERT_EQ(data.GetPointCount(), 3u);
        EXPECT_EQ(data.UpgradeStoredDoses(c.conditionsType), c.done);
        // A second upgrade would change doses that are already converted, so the first call has to
        // use up the need for it.
        EXPECT_EQ(data.UpgradeStoredDoses(c.conditionsType), 0) << "once per load";
    }
    // The current version is never upgraded.
    owner.UseFlags({1031, 1051});
    // The flags and the conditions type 5 are those that trigger an upgrade for older versions,
    // which leaves the stored version as the only reason for the 0.
    CGasAdsCollectedData current(&owner);
    ASSERT_TRUE(test::ReadFrom(current, test::WriteOut(source)));
    EXPECT_EQ(current.UpgradeStoredDoses(5), 0);
}

namespace {

class SampleImportTest : public test::CollectedSampleFixture {};

} // namespace

TEST_F(SampleImportTest, OlderHeadReachesTheCollectedData)
{
    const CRecordBytes head = Head(3, {76.0f, 228.0f, 608.0f, 380.0f});
    {
        std::ofstream out(Path("SKTEST.DAT").NativePath(), std::ios::binary);
        out.write(head.bytes.data(), static_cast<std::streamsize>(head.bytes.size()));
    }
    auto sample = NewSample("imported.SMP");
    CStr messages;
    // The file's name begins with SK, and its head is expected to end in the same family as the
    // "SK" heads handed over directly in HeadsByFamilyAndKind.
    ASSERT_EQ(sample->ImportFile(messages, Path("SKTEST.DAT"), 0), 1);
    auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
    ASSERT_EQ(data.GetPointCount(), 4u);
    EXPECT_EQ(data.GetModelId(), CStr(kOldFamilyD));
    EXPECT_EQ(data.GetAnalysisPort(), 3);
    EXPECT_EQ(data.GetPressureTable().GetAt(2).ValueAtConst(0), 608.0);
    EXPECT_GT(data.GetPressureTable().GetAt(1).ValueAtConst(2), 0.0) << "doses rebuilt from the quantities";
}

TEST_F(SampleImportTest, HighPressureDosesAreRunningSumsOfTheDosedQuantities)
{
    // A property of 1.0 for any gas and state keeps the expected doses at plain ideal-gas
    // arithmetic.
    SetHighPressureGasProperties([](const CStr&, double, double) { return 1.0; });
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream out(Path(name).NativePath(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // Helium points of the companion file: 300 mmHg let out of the manifold.
    write("run.HiHe", test::HighPressureFileBytes({{0, 0, 0}, {800, 50, 500}, {800, 60, 500}, {800, 70, 500}}));
    // Doses of 300, 300 and 50 mmHg of the manifold; the sample pressure
    // rises to 200 and falls to 150.
    write("run.HIsh", test::HighPressureFileBytes({{0, 0, 0}, {500, 100, 800}, {600, 200, 900}, {650, 150, 700}}));
    auto sample = NewSample("hp.SMP");
    CStr messages;
    EXPECT_EQ(sample->ImportFile(messages, Path("run.HIsh"), 0), 1) << messages;
    // The property function is shared by the whole program, so it is put back before any assertion
    // can leave the test early.
    SetHighPressureGasProperties({});
    auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
    const CGasCollPressTable& table = data.GetPressureTable();
    // Four points are written but three arrive, as the first one is only the starting state.
    ASSERT_EQ(table.GetCount(), 3u);
    // About 0.01198, so the first dose of 300 mmHg is about 3.594 cm3 STP.
    const double k = 10.0 / 760.0 * 273.15 / 300.0; // cm3 STP per mmHg of the manifold
    const double pressures[] = {100, 200, 150}, doses[] = {300 * k, 600 * k, 650 * k};
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(table.GetAt(i).ValueAtConst(0), pressures[i]) << i;
        EXPECT_NEAR(table.GetAt(i).ValueAtConst(2), doses[i], 1e-9) << i;
    }
    EXPECT_EQ(table.GetAdsorptionCount(), 2) << "the highest pressure ends the adsorption branch";
    EXPECT_NEAR(data.GetFreeSpaceData().measuredAnalysis.GetValue(), 300 * k, 1e-9);
}

// Whether the gas-property library can answer is asked before the sample
// file is read: with the library gone the import names the missing gas
// properties, not the sample file, and imports nothing.
TEST_F(SampleImportTest, HighPressureImportWithoutTheGasLibraryNamesTheGasProperties)
{
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream out(Path(name).NativePath(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    write("cut.HiHe", test::HighPressureFileBytes({{0, 0, 0}, {800, 50, 500}, {800, 60, 500}, {800, 70, 500}}));
    // A single byte cannot hold the header. Both cases read this same file, so only the library's
    // availability can change the message.
    write("cut.HIsh", "5");
    struct SCase {
        const char* what;
        bool available;
        int text;
    };
    const SCase cases[] = {{"library there: the unreadable sample file", true, 6638},
                           {"library gone: the gas properties", false, 6637}};
    for (const SCase& c : cases) {
        // The second function answers whether the library is available. It holds `c` by reference,
        // so it must be replaced before this pass of the loop ends, which the reset after the
        // import does.
        SetHighPressureGasProperties([](const CStr&, double, double) { return 1.0; }, [&c] { return c.available; });
        auto sample = NewSample("cut.SMP");
        CStr messages;
        EXPECT_EQ(sample->ImportFile(messages, Path("cut.HIsh"), 0), 0) << c.what;
        SetHighPressureGasProperties({});
        const std::string expected = CStr(c.text).ToUtf8();
        // Only the text before the first placeholder can be searched for, since the message has
        // values filled in. Without a '%' `find` gives `npos` and `substr` keeps the whole text.
        const std::string head = expected.substr(0, expected.find('%'));
        EXPECT_NE(messages.ToUtf8().find(head), std::string::npos) << c.what << ": " << messages.ToUtf8();
    }
}
