// The calibration record: its data-file body in every version, item times,
// completeness and the merge of the analyzer's block.
#include "calibration/CCalDat.h"

#include "foundation/BinaryIO.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "instrument/CInstConfig5130.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>

using namespace calblock;

namespace {

// Builds a configuration with the given port count and options. The tests rely on it because the
// record's completeness, merge and default values depend on them.
std::shared_ptr<CInstConfig5130> Config(int ports, bool a = false, bool b = false, bool c = false, bool degas = false)
{
    auto config = std::make_shared<CInstConfig5130>(1);
    // A port count below six is taken only under program option switch 16.
    SetOptionKey(16);
    config->SetNumPorts(ports);
    // The switch is set by a free function, not on the configuration, so it is cleared here to
    // keep it from staying on for the code that follows.
    ClearOptionKey(16);
    config->SetOptionA(a);
    config->SetOptionB(b);
    config->SetOptionC(c);
    config->SetHasDegasPorts(degas);
    return config;
}

// Returns the record's body as raw bytes. The check is an EXPECT because googletest's ASSERT
// macros return without a value and cannot be used in a function that returns a string.
std::string Written(const CCalDat& cal)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(cal.Write(os));
    return os.str();
}

// Hands back the verdict of Read instead of checking it, so a test can expect a refusal as well as
// a success.
bool ReadInto(CCalDat& cal, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return cal.Read(is);
}

} // namespace

TEST(CCalDatTest, VersionSixRoundTripsBothBlocksAndTexts)
{
    auto config = Config(6);
    ASSERT_EQ(config->GetNumPorts(), 6);
    CCalDat cal(config);
    // The low byte of i * 7 + 3 runs 3, 10, 17 and so on, and wraps from 255 at i = 36 to 6 at i =
    // 37. Neighbouring bytes differ, so a shifted or dropped byte breaks the comparison. The PC
    // block uses another step and start, so mixing up the two blocks shows too.
    for (std::size_t i = 0; i < kSize; ++i)
        cal.Block().bytes[i] = std::byte(static_cast<unsigned char>(i * 7 + 3));
    for (std::size_t i = 0; i < kPcSize; ++i)
        cal.PcBlock()[i] = std::byte(static_cast<unsigned char>(i * 13 + 1));
    // The second text ends in a character that takes two bytes in UTF-8, so the round trip also
    // covers text outside ASCII.
    ASSERT_TRUE(cal.ApplyAuxiliaryTexts(CStr::FromUtf8("Cryostat A"), CStr::FromUtf8("Chiller \xc3\xa9")));
    const std::string bytes = Written(cal);
    // The size the record announces must match what it writes to the byte, and the body opens with
    // its version number, 6.
    EXPECT_EQ(bytes.size(), cal.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 6);

    CCalDat back(config);
    ASSERT_TRUE(ReadInto(back, bytes));
    EXPECT_EQ(back.Block(), cal.Block());
    EXPECT_EQ(back.PcBlock(), cal.PcBlock());
    EXPECT_TRUE(back.GetAuxiliaryText(1).Equals(cal.GetAuxiliaryText(1)));
    EXPECT_TRUE(back.GetAuxiliaryText(2).Equals(cal.GetAuxiliaryText(2)));

    // A cut record is refused and leaves the defaults, not half a block.
    CCalDat cut(config);
    // The PC block alone is longer than 1000 bytes, so 700 bytes cannot hold the record and the
    // read must run out of data.
    EXPECT_FALSE(ReadInto(cut, bytes.substr(0, 700)));
    EXPECT_EQ(cut.Block(), CCalDat::DefaultBlock());
    EXPECT_FLOAT_EQ(cut.GetReferenceVolume(), 25.0f);
}

TEST(CCalDatTest, DefaultsAndItemTimes)
{
    CCalDat cal(Config(6));
    const SCalBlock& b = cal.Block();
    EXPECT_FLOAT_EQ(b.Float(kHighVolume), 60.0f);
    EXPECT_FLOAT_EQ(b.Float(kManifold10 + kOffset), 0.1f);
    EXPECT_FLOAT_EQ(b.Float(PoEntry(6) + kScale), 0.001f);
    EXPECT_FLOAT_EQ(b.Float(PoEntry(6) + kPercent), 100.0f);
    EXPECT_EQ(b.Count(kAnalGaugeHigh + kGaugeNominal), 7717519u);
    EXPECT_EQ(b.Count(kDegasServo + kServoLowNominal), 982u);
    // The range goes one past the items at both ends: -1 and 43 must also give a null time, not
    // read outside the block.
    for (int item = -1; item <= 43; ++item)
        EXPECT_TRUE(cal.GetItemTime(item).IsNull()) << item;

    // Each item reads its own field; 5, 9, 14 and out-of-range have none.
    struct SCase { int item; std::size_t at; };
    // The offsets are plain numbers, so a change to the layout constants fails here and does not
    // go unnoticed in files already written. Items 15 and 27, like 26 and 38, are 8 bytes apart
    // because a port's zero time and scale time lie side by side.
    for (const SCase& c : {SCase{0, 536}, SCase{3, 40}, SCase{13, 600}, SCase{15, 128}, SCase{26, 480},
                           SCase{27, 136}, SCase{38, 488}, SCase{39, 96}, SCase{42, 640}}) {
        std::size_t at = 0;
        ASSERT_TRUE(CCalDat::ItemTimeOffset(c.item, at)) << c.item;
        EXPECT_EQ(at, c.at) << c.item;
    }
    std::size_t at = 0;
    for (int item : {5, 9, 14, 43, -1})
        EXPECT_FALSE(CCalDat::ItemTimeOffset(item, at)) << item;
    // A time counts only when it is positive: -5 is treated as not calibrated, just like 0.
    cal.Block().Set<std::int64_t>(PoEntry(1) + kZeroTime, -5);
    EXPECT_FALSE(cal.HasItemTime(21));
    cal.Block().Set<std::int64_t>(PoEntry(1) + kZeroTime, 1700000000);
    EXPECT_TRUE(cal.HasItemTime(21));
    EXPECT_FALSE(cal.GetItemTime(21).IsNull());
}

TEST(CCalDatTest, CompletenessAsksOnlyForTheUnitsOwnItems)
{
    auto config = Config(2, true, false, true, true);
    CCalDat cal(config);
    // Gives an item a time, where any positive number will do. The ASSERT inside leaves only the
    // lambda on failure, not the test.
    const auto stamp = [&](int item) {
        std::size_t at = 0;
        ASSERT_TRUE(CCalDat::ItemTimeOffset(item, at));
        cal.Block().Set<std::int64_t>(at, 1000);
    };
    // With two ports only the first two of each group of six are needed: 15 and 16, 21 and 22, 27
    // and 28, 33 and 34.
    const std::vector<int> required{15, 16, 21, 22, 27, 28, 33, 34, 2, 4, 39, 40, 10, 11, 12, 13, 42};
    for (int item : required)
        stamp(item);
    EXPECT_TRUE(cal.IsCalibrationComplete()); // 0, 1, 3, 6, 7, 8, 41 never asked for
    // Clears one required item at a time and restores it before the next, so each failure is due
    // to that item alone and the record is complete again after the loop.
    for (int missing : required) {
        std::size_t at = 0;
        CCalDat::ItemTimeOffset(missing, at);
        cal.Block().Set<std::int64_t>(at, 0);
        EXPECT_FALSE(cal.IsCalibrationComplete()) << missing;
        cal.Block().Set<std::int64_t>(at, 1000);
    }
    // Without degas ports the degas servo valve's time is no longer asked for, so clearing it
    // leaves the record complete.
    config->SetHasDegasPorts(false);
    cal.Block().Set<std::int64_t>(kDegasServo, 0);
    EXPECT_TRUE(cal.IsCalibrationComplete());
}

TEST(CCalDatTest, MergeTakesTheNewerSideEntryByEntry)
{
    CCalDat cal(Config(6));
    // The received block starts as a copy, so every field not set below is equal on both sides and
    // cannot raise a flag.
    SCalBlock rx = cal.Block();
    // PC newer on Sample 1 zero; analyzer newer on Po 2 scale; equal time
    // with a different value on the manifold temperature; all ones on the
    // analysis servo valve.
    cal.Block().Set<std::int64_t>(SampleEntry(1) + kZeroTime, 500);
    cal.Block().Set<float>(SampleEntry(1) + kOffset, 9.5f);
    rx.Set<std::int64_t>(SampleEntry(1) + kZeroTime, 400);
    rx.Set<float>(SampleEntry(1) + kOffset, 9.9f);
    rx.Set<std::int64_t>(PoEntry(2) + kScaleTime, 700);
    rx.Set<float>(PoEntry(2) + kScale, 0.00102f);
    rx.Set<float>(PoEntry(2) + kPercent, 102.0f);
    rx.Set<float>(kTempOffset, 0.25f);
    // All ones in a signed 64-bit time reads as -1, which a plain comparison would take for older
    // than 0, so the merge needs a separate case for it.
    rx.Set<std::int64_t>(kAnalServo, kAllBits);
    rx.Set<std::uint32_t>(kAnalServo + kServoHighNominal, 60000);

    // The second argument selects taking the whole block as received. The third is the time
    // written where the analyzer sent all ones, here 123456.
    const CCalDat::SMergeResult r = cal.MergeBlock(rx, false, 123456);
    EXPECT_TRUE(r.pcNewer);
    EXPECT_TRUE(r.analyzerNewer);
    EXPECT_TRUE(r.stamped);
    // The merged block now differs from the received one in the PC's newer Sample 1 zero and in
    // the stamped time, so it has to go back to the analyzer.
    EXPECT_TRUE(r.ShouldSend());
    const SCalBlock& s = cal.Block();
    EXPECT_EQ(s.Time(SampleEntry(1) + kZeroTime), 500);
    EXPECT_FLOAT_EQ(s.Float(SampleEntry(1) + kOffset), 9.5f);
    // The scale, its time and its percent move together: 0.00102 is 102 percent of the nominal
    // 0.001.
    EXPECT_EQ(s.Time(PoEntry(2) + kScaleTime), 700);
    EXPECT_FLOAT_EQ(s.Float(PoEntry(2) + kScale), 0.00102f);
    EXPECT_FLOAT_EQ(s.Float(PoEntry(2) + kPercent), 102.0f);
    // Both times are 0 here, and on a tie the analyzer's value wins.
    EXPECT_FLOAT_EQ(s.Float(kTempOffset), 0.25f);
    EXPECT_EQ(s.Time(kAnalServo), 123456);
    EXPECT_EQ(s.Count(kAnalServo + kServoHighNominal), 60000u);

    // Equal times, a different value: taken, and no flag is raised.
    CCalDat equal(Config(6));
    SCalBlock rx2 = equal.Block();
    rx2.Set<float>(kManifold1000 + kOffset, 10.2f);
    const CCalDat::SMergeResult r2 = equal.MergeBlock(rx2, false, 1);
    EXPECT_FALSE(r2.pcNewer || r2.analyzerNewer || r2.stamped);
    EXPECT_FLOAT_EQ(equal.Block().Float(kManifold1000 + kOffset), 10.2f);

    // Take all: the block as received, no flags.
    CCalDat all(Config(6));
    // An ordinary time replaces the all-ones one, so the result can be compared with the received
    // block byte for byte.
    SCalBlock rx3 = rx;
    rx3.Set<std::int64_t>(kAnalServo, 77);
    const CCalDat::SMergeResult r3 = all.MergeBlock(rx3, true, 1);
    EXPECT_FALSE(r3.pcNewer || r3.analyzerNewer || r3.stamped);
    EXPECT_EQ(all.Block(), rx3);
}

TEST(CCalDatTest, MergeResetsThePortsTheUnitLacks)
{
    CCalDat cal(Config(4));
    // The analyzer reports calibrations on ports 5 and 6, which a four-port unit does not have.
    // The merge must put those entries back to their defaults even though their times are newer.
    SCalBlock rx = cal.Block();
    rx.Set<std::int64_t>(SampleEntry(5) + kZeroTime, 900);
    rx.Set<float>(SampleEntry(5) + kOffset, 11.0f);
    rx.Set<std::int64_t>(PoEntry(6) + kScaleTime, 900);
    rx.Set<float>(PoEntry(6) + kScale, 0.002f);
    rx.Set<float>(PoEntry(6) + kPercent, 200.0f);
    rx.Set<std::int64_t>(PoEntry(4) + kScaleTime, 900); // port 4 exists: kept
    const CCalDat::SMergeResult r = cal.MergeBlock(rx, false, 1);
    // The PC had no newer time, but the reset entries differ from what the analyzer holds. The
    // flag is raised so that the cleaned block is sent back.
    EXPECT_TRUE(r.pcNewer);
    const SCalBlock& s = cal.Block();
    EXPECT_EQ(s.Time(SampleEntry(5) + kZeroTime), 0);
    EXPECT_FLOAT_EQ(s.Float(SampleEntry(5) + kOffset), 10.0f);
    EXPECT_EQ(s.Time(PoEntry(6) + kScaleTime), 0);
    EXPECT_FLOAT_EQ(s.Float(PoEntry(6) + kScale), 0.001f);
    EXPECT_FLOAT_EQ(s.Float(PoEntry(6) + kPercent), 100.0f);
    EXPECT_EQ(s.Time(PoEntry(4) + kScaleTime), 900);

    // Nothing on ports 5 and 6 on either side: no flag.
    CCalDat quiet(Config(4));
    EXPECT_FALSE(quiet.MergeBlock(quiet.Block(), false, 1).pcNewer);

    // Text 2 needs six ports, text 1 four.
    EXPECT_TRUE(cal.ApplyAuxiliaryTexts(CStr::FromUtf8("one"), CStr::FromUtf8("two")));
    EXPECT_TRUE(cal.GetAuxiliaryText(1).Equals(CStr::FromUtf8("one")));
    EXPECT_TRUE(cal.GetAuxiliaryText(2).IsEmpty());
    // The return value tells whether the stored texts changed. The first call stored "one" and
    // dropped "two"; repeating it ends in the same state and gives false.
    EXPECT_FALSE(cal.ApplyAuxiliaryTexts(CStr::FromUtf8("one"), CStr::FromUtf8("two")));
}

TEST(CCalDatTest, VersionFiveSplitsTheOneGaugeTime)
{
    // A version 5 body is the version byte, 640 bytes of block, the PC block and the two texts.
    std::ostringstream os(std::ios::binary);
    bin::Write<std::uint8_t>(os, 5);
    SCalBlock old; // 640 bytes used
    old.Set<std::int64_t>(SampleEntry(2) + kZeroTime, 4242);
    // In this layout a pair of gauge points took 24 bytes: one 8-byte time, two counts and two
    // floats. So the pair at 536 ends at 560, where the degas transducer began, and the one at 616
    // ends at 640. From here on the old places are written as numbers, because today's constants
    // no longer match them.
    old.Set<std::int64_t>(536, 3131);
    old.Set<std::uint32_t>(544, 111);
    old.Set<std::uint32_t>(548, 222);
    old.Set<float>(552, 1.5f);
    old.Set<float>(556, 700000.0f);
    old.Set<float>(560 + kOffset, 316.0f); // degas transducer at its old place
    old.Set<std::int64_t>(616, 5151);
    bin::WriteBytes(os, old.bytes.data(), 640);
    std::array<std::byte, kPcSize> pc{};
    pc[1000] = std::byte{9};
    bin::WriteBytes(os, pc.data(), pc.size());
    CStr::FromUtf8("aux one").Write(os);
    CStr::FromUtf8("aux two").Write(os);

    CCalDat cal(Config(6));
    ASSERT_TRUE(ReadInto(cal, os.str()));
    const SCalBlock& s = cal.Block();
    EXPECT_EQ(s.Time(SampleEntry(2) + kZeroTime), 4242);
    // The single old time is copied to both the low and the high point, while each point keeps its
    // own count and reading.
    EXPECT_EQ(s.Time(kAnalGaugeLow), 3131);
    EXPECT_EQ(s.Time(kAnalGaugeHigh), 3131);
    EXPECT_EQ(s.Count(kAnalGaugeLow + kGaugeNominal), 111u);
    EXPECT_EQ(s.Count(kAnalGaugeHigh + kGaugeNominal), 222u);
    EXPECT_FLOAT_EQ(s.Float(kAnalGaugeHigh + kGaugeActual), 700000.0f);
    EXPECT_FLOAT_EQ(s.Float(kDegasTransducer + kOffset), 316.0f);
    EXPECT_EQ(s.Time(kDegasGaugeHigh), 5151);
    EXPECT_EQ(cal.PcBlock()[1000], std::byte{9});
    EXPECT_TRUE(cal.GetAuxiliaryText(2).Equals(CStr::FromUtf8("aux two")));
}

// Versions 3 and 4 kept 41 item times after the blocks (read and dropped);
// version 4 added the two auxiliary texts after them, and version 5 kept
// the texts without the times.
TEST(CCalDatTest, VersionsThreeToFiveKeepTheItemTimesAndTextsApart)
{
    for (const std::uint8_t version : {3, 4, 5}) {
        // The cast matters because a std::uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(version));
        std::ostringstream os(std::ios::binary);
        bin::Write<std::uint8_t>(os, version);
        SCalBlock old;
        old.Set<std::int64_t>(SampleEntry(1) + kZeroTime, 2323);
        bin::WriteBytes(os, old.bytes.data(), 640);
        std::array<std::byte, kPcSize> pc{};
        // Marking the last byte proves that the PC block was read to its end and that the next
        // part starts at the right place.
        pc[kPcSize - 1] = std::byte{7};
        bin::WriteBytes(os, pc.data(), pc.size());
        // These times differ from the 2323 in the block, so a reader that applied them would be
        // caught. One that failed to skip them would read the texts from the wrong place.
        if (version < 5)
            for (int i = 0; i < 41; ++i)
                CTimeStamp(std::int64_t{1600000000} + i).Write(os);
        if (version >= 4) {
            CStr::FromUtf8("aux one").Write(os);
            CStr::FromUtf8("aux two").Write(os);
        }
        CCalDat cal(Config(6));
        ASSERT_TRUE(ReadInto(cal, os.str()));
        EXPECT_EQ(cal.Block().Time(SampleEntry(1) + kZeroTime), 2323);
        EXPECT_EQ(cal.PcBlock()[kPcSize - 1], std::byte{7});
        // Version 3 ends after the times, so its texts must come back empty and the read must
        // still succeed.
        EXPECT_EQ(cal.GetAuxiliaryText(1).ToUtf8(), version >= 4 ? "aux one" : "");
        EXPECT_EQ(cal.GetAuxiliaryText(2).ToUtf8(), version >= 4 ? "aux two" : "");
    }
}

TEST(CCalDatTest, VersionZeroGivesTheLowRangeItsNominals)
{
    // Builds a version 0 or 1 body: the legacy fields without the low range, the PC block and 39
    // time records, two fewer than version 2 has.
    const auto legacy = [](std::uint8_t version) {
        std::ostringstream os(std::ios::binary);
        bin::Write<std::uint8_t>(os, version);
        std::array<float, 51> fields{};
        fields[3] = 10.5f;   // Manifold(1000) offset
        fields[4] = 0.002f;  // Manifold(1000) scale
        std::array<std::byte, 204> raw{};
        std::memcpy(raw.data(), fields.data(), 204);
        // Bytes 28 to 35 would hold the low range's offset and scale, which these versions do not
        // store. Skipping them leaves 28 + 168 = 196 of the 204 bytes.
        bin::WriteBytes(os, raw.data(), 28);
        bin::WriteBytes(os, raw.data() + 36, 168);
        std::array<std::byte, kPcSize> pc{};
        bin::WriteBytes(os, pc.data(), pc.size());
        for (int i = 0; i < 39; ++i) {
            // Only item 1, the Manifold(1000) zero, carries a time; the other records are cleared
            // to null times.
            CTimeStamp stamp(i == 1 ? std::int64_t{1600000000} : std::int64_t{0});
            if (i != 1)
                stamp.Clear();
            stamp.Write(os);
        }
        return os.str();
    };
    // With no low-range values in the file, the configuration decides them: option B gives 0.01
    // and 0.000001, option C a tenth of each.
    CCalDat withB(Config(6, false, true));
    ASSERT_TRUE(ReadInto(withB, legacy(0)));
    EXPECT_FLOAT_EQ(withB.Block().Float(kManifoldLow + kOffset), 0.01f);
    EXPECT_FLOAT_EQ(withB.Block().Float(kManifoldLow + kScale), 0.000001f);
    EXPECT_FLOAT_EQ(withB.Block().Float(kManifold1000 + kOffset), 10.5f);
    // The file holds no percent, so it comes from the scale: 0.002 / 0.001 x 100 = 200. The
    // tolerance allows for float rounding.
    EXPECT_NEAR(withB.Block().Float(kManifold1000 + kPercent), 200.0f, 1e-3);
    EXPECT_EQ(withB.Block().Time(kManifold1000 + kZeroTime), 1600000000);
    EXPECT_EQ(withB.Block().Time(kAnalGaugeHigh), 0);

    CCalDat withC(Config(6, false, false, true));
    ASSERT_TRUE(ReadInto(withC, legacy(1)));
    EXPECT_FLOAT_EQ(withC.Block().Float(kManifoldLow + kOffset), 0.001f);
    EXPECT_FLOAT_EQ(withC.Block().Float(kManifoldLow + kScale), 0.0000001f);
}

// A version-2 file: the legacy block of 4-byte fields (the Manifold(1)
// fields included) and one time record for each of items 0 to 40. Every
// value lands in its own field of today's block, every item takes its own
// record's time, and each percent of nominal is recomputed from its scale.
TEST(CCalDatTest, VersionTwoPutsEveryLegacyFieldAndTimeInItsPlace)
{
    // Each legacy field is 4 bytes, either a float or a count. The helpers take byte offsets that
    // must be multiples of 4; f copies a float's bit pattern and n stores a count as it is.
    std::array<std::uint32_t, 51> raw{};
    const auto f = [&raw](std::size_t at, float v) { std::memcpy(&raw[at / 4], &v, 4); };
    const auto n = [&raw](std::size_t at, std::uint32_t v) { raw[at / 4] = v; };
    f(0, 61.5f);
    f(4, 44.5f);
    f(8, 0.25f);
    f(12, 10.5f);
    f(16, 0.002f);
    f(20, 0.15f);
    f(24, 0.00002f);
    f(28, 0.02f);
    f(32, 0.0000005f);
    // The legacy block groups the ports by kind of value: sample offsets from 36, sample scales
    // from 60, Po offsets from 84 and Po scales from 108, six of each. For port 3, byte 44 holds
    // the offset 14 and byte 68 the scale 0.0015, expected below as 150 percent.
    for (std::size_t p = 1; p <= 6; ++p) {
        f(36 + 4 * (p - 1), 11.0f + static_cast<float>(p));
        f(60 + 4 * (p - 1), 0.0005f * static_cast<float>(p));
        f(84 + 4 * (p - 1), 21.0f + static_cast<float>(p));
        f(108 + 4 * (p - 1), 0.00025f * static_cast<float>(p));
    }
    n(132, 100);
    n(136, 60000);
    f(140, 1.5f);
    f(144, 999.5f);
    f(148, 2.0f);
    f(152, 750000.0f);
    n(156, 111);
    n(160, 222);
    f(164, 300.0f);
    f(168, 9.8033952e-6f);
    n(172, 900);
    n(176, 4000);
    f(180, 1.25f);
    f(184, 2.5f);
    f(188, 3.0f);
    f(192, 4.0f);
    n(196, 333);
    n(200, 444);
    constexpr std::int64_t kBase = 1600000000;
    std::ostringstream os(std::ios::binary);
    bin::Write<std::uint8_t>(os, 2);
    bin::WriteBytes(os, reinterpret_cast<const std::byte*>(raw.data()), 204);
    std::array<std::byte, kPcSize> pc{};
    bin::WriteBytes(os, pc.data(), pc.size());
    // Each item's time is 100 seconds after the one before, so a record put in a neighbouring
    // item's field is noticed.
    for (int item = 0; item <= 40; ++item)
        CTimeStamp(kBase + 100 * item).Write(os);

    // Option B sets the low range's nominal scale to 0.000001, which makes the stored 0.0000005
    // the 50 percent expected below.
    CCalDat cal(Config(6, true, true));
    ASSERT_TRUE(ReadInto(cal, os.str()));
    const SCalBlock& b = cal.Block();
    struct SFloat {
        std::size_t at;
        float expected;
    };
    // The tolerance is relative, one part in 100,000, because the values run from 0.0000005 to
    // 750000 and no single absolute limit would suit them all.
    for (const SFloat& c : std::initializer_list<SFloat>{
             {kHighVolume, 61.5f},
             {kLowVolume, 44.5f},
             {kTempOffset, 0.25f},
             {kManifold1000 + kOffset, 10.5f},
             {kManifold1000 + kScale, 0.002f},
             {kManifold1000 + kPercent, 200.0f},
             {kManifold10 + kOffset, 0.15f},
             {kManifold10 + kScale, 0.00002f},
             {kManifold10 + kPercent, 200.0f},
             {kManifoldLow + kOffset, 0.02f},
             {kManifoldLow + kScale, 0.0000005f},
             {kManifoldLow + kPercent, 50.0f},
             {SampleEntry(3) + kOffset, 14.0f},
             {SampleEntry(3) + kScale, 0.0015f},
             {SampleEntry(3) + kPercent, 150.0f},
             {PoEntry(6) + kOffset, 27.0f},
             {PoEntry(6) + kScale, 0.0015f},
             {PoEntry(6) + kPercent, 150.0f},
             {kAnalServo + kServoLowActual, 1.5f},
             {kAnalServo + kServoHighActual, 999.5f},
             {kAnalGaugeLow + kGaugeActual, 2.0f},
             {kAnalGaugeHigh + kGaugeActual, 750000.0f},
             {kDegasTransducer + kOffset, 300.0f},
             {kDegasTransducer + kScale, 9.8033952e-6f},
             {kDegasTransducer + kPercent, 200.0f},
             {kDegasServo + kServoLowActual, 1.25f},
             {kDegasServo + kServoHighActual, 2.5f},
             {kDegasGaugeLow + kGaugeActual, 3.0f},
             {kDegasGaugeHigh + kGaugeActual, 4.0f},
         })
        EXPECT_NEAR(b.Float(c.at), c.expected, std::fabs(c.expected) * 1e-5) << "block offset " << c.at;
    struct SCount {
        std::size_t at;
        std::uint32_t expected;
    };
    // Counts are integers and must arrive unchanged, so they are compared exactly.
    for (const SCount& c : std::initializer_list<SCount>{
             {kAnalServo + kServoLowNominal, 100},
             {kAnalServo + kServoHighNominal, 60000},
             {kAnalGaugeLow + kGaugeNominal, 111},
             {kAnalGaugeHigh + kGaugeNominal, 222},
             {kDegasServo + kServoLowNominal, 900},
             {kDegasServo + kServoHighNominal, 4000},
             {kDegasGaugeLow + kGaugeNominal, 333},
             {kDegasGaugeHigh + kGaugeNominal, 444},
         })
        EXPECT_EQ(b.Count(c.at), c.expected) << "block offset " << c.at;
    // Items 5, 9 and 14 are left out because they have no time field. Each group of six ports is
    // checked at its first and last item.
    for (int item : {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 20, 21, 26, 27, 32, 33, 38, 39, 40})
        EXPECT_EQ(cal.GetItemTime64(item), kBase + 100 * item) << "item " << item;
    for (int item : {41, 42})
        EXPECT_EQ(cal.GetItemTime64(item), 0) << "item " << item << " has no record in this version";
}
