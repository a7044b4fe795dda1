// The degas positions' records: the sample array's stored form, message 15
// entries and message 16, and the choice of a sample file.

#include "DegasPositionsFixture.h"

#include "degas/CDegasSampleArray.h"
#include "degas/DegasMessages.h"
#include "foundation/CFormat.h"
#include "foundation/BinaryIO.h"
#include "foundation/QuantityTypes.h"
#include "link/WireBytes.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace degastest {
namespace {

// Compares the degas records with the bytes they must have. A sample array is written to a stream
// and read back, start and evacuation messages are built in memory and read at fixed offsets, and
// a file choice is judged by the file left on disk. Reading an array has side effects: it opens
// the named files again and marks them as degassing. The tests that need sample files share the
// fixture's files and its collected notices and errors; the evacuation message is built from plain
// settings.
TEST_F(DegasPositions, SampleArrayRoundTripsAtVersionTwoWithSlotsThreeAndSeven)
{
    const CFileSpec a = MakeSampleFile("s3.SMP");
    const CFileSpec b = MakeSampleFile("s7.SMP");
    CDegasSampleArray array;
    auto s3 = std::make_unique<CDegasSample>();
    ASSERT_TRUE(s3->ChooseFile(a));
    auto s7 = std::make_unique<CDegasSample>();
    ASSERT_TRUE(s7->ChooseFile(b));
    array.SetSample(3, std::move(s3));
    array.SetSample(7, std::move(s7));
    array.SetEndFlag(7, 1);
    std::ostringstream os;
    ASSERT_TRUE(array.Write(os));
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), array.GetSize());
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[0]), 2);
    // Positions 0 to 2: present 0 and end flag 0, four bytes each.
    EXPECT_EQ(bytes.substr(1, 12), std::string(12, '\0'));
    // One version byte and three empty positions of four bytes each (1 + 12) put position 3's
    // present mark at byte 13.
    EXPECT_EQ(bytes[13], 1) << "position 3 present";
    // The first array gives up its samples here, before the second one takes the same two files by
    // reading the record.
    array.Clear();

    std::istringstream is(bytes);
    CDegasSampleArray back;
    ASSERT_TRUE(back.Read(is));
    for (int p = 0; p < 12; ++p)
        EXPECT_EQ(back.GetSample(p) != nullptr, p == 3 || p == 7) << p;
    EXPECT_EQ(back.GetEndFlag(7), 1);
    EXPECT_EQ(back.GetEndFlag(3), 0);
    EXPECT_EQ(back.GetSample(3)->GetFileSpec().GetFullPath(), a.GetFullPath());
    EXPECT_EQ(FileStatus(b), CPrendaluxSampleGas::kStatusDegassing) << "reading takes the run up";

    // A version-1 record has no end flags.
    std::ostringstream v1;
    bin::Write<std::uint8_t>(v1, 1);
    // Version 1 stores just a 16-bit present mark for an empty position, so the record is 1 + 12 *
    // 2 = 25 bytes. A reader that also expected end flags would run out of input.
    for (int p = 0; p < 12; ++p)
        bin::Write<std::uint16_t>(v1, 0);
    std::istringstream is1(v1.str());
    CDegasSampleArray old;
    EXPECT_TRUE(old.Read(is1));
    EXPECT_EQ(is1.peek(), EOF);
}

TEST_F(DegasPositions, StartEntryCarriesTheConditionsWithStepRampsClamped)
{
    const CFileSpec file = MakeSampleFile("entry.SMP");
    auto sample = NewGasAdsSample(file, accessvalue::kRead);
    CDegasCond& c = *sample->GetDegasConditions();
    c.VacuumLevel = 0.0125;
    c.EvacRamp = 15.0;
    c.GetTable().Insert(c.GetTable().GetStep(0), 1);
    SetStoredRamp(c.GetTable().GetStep(0), 12.0);
    SetStoredRamp(c.GetTable().GetStep(1), 0.05);
    std::array<std::uint8_t, degasmsg::kStartSize> m{};
    std::vector<CStr> warnings;
    degasmsg::WriteStartEntry(m, 0, 2, c, false, warnings);
    // Byte 0 is the entry index plus one, so writing the entries in order leaves their count
    // there. The position goes to byte 8 plus the index: entry 0 fills byte 8, entry 1 byte 9.
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[8], 2);
    const std::uint8_t* e = m.data() + 24;
    EXPECT_FLOAT_EQ(wire::F32(e, degasmsg::kMainRamp), 15.0f) << "the single start sends it as stored";
    // 0.0125 times 1000 is 12.5; the 16-bit field holds 12.
    EXPECT_EQ(wire::I16(e, degasmsg::kVacuumMilli), 12);
    EXPECT_EQ(wire::U16(e, degasmsg::kStepCount), 2);
    EXPECT_FLOAT_EQ(wire::F32(e, degasmsg::kStepRamps), 10.0f);
    EXPECT_FLOAT_EQ(wire::F32(e, degasmsg::kStepRamps + 4), 0.1f);
    EXPECT_EQ(wire::I16(e, degasmsg::kStepSoaks), 120);
    EXPECT_EQ(warnings.size(), 1u) << "12.0 is reported; 0.05 already shows as 0.1";
    // The multi-position start clamps the main ramp too.
    warnings.clear();
    degasmsg::WriteStartEntry(m, 1, 5, c, true, warnings);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[9], 5);
    // Entries begin at byte 24 and take 80 bytes each, so entry 1 starts at byte 104.
    EXPECT_FLOAT_EQ(wire::F32(m.data() + 24 + 80, degasmsg::kMainRamp), 10.0f);
    EXPECT_EQ(warnings.size(), 2u) << "the main ramp's 15.0 and the step's 12.0";
    // A rate that shows alike as the ramp rate is shown (one decimal)
    // raises nothing; one that shows otherwise names both as shown.
    struct SCase {
        double stored;
        std::size_t warned;
    };
    // The limits are 0.1 and 10.0, and the comparison is made on the shown text. 10.04 shows as
    // 10.0, like its clamped value, but 10.06 shows as 10.1 and is reported. 0.09 shows as 0.1,
    // while 0.04 shows as 0.0 and is reported.
    for (const SCase& r : {SCase{10.001, 0}, SCase{10.04, 0}, SCase{10.06, 1}, SCase{0.09, 0}, SCase{0.04, 1}}) {
        warnings.clear();
        degasmsg::ClampRampRate(r.stored, &warnings);
        EXPECT_EQ(warnings.size(), r.warned) << r.stored;
    }
    warnings.clear();
    degasmsg::ClampRampRate(12.0, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].ToUtf8().find("12.0 " + DJQRampRate(12.0).GetUnitsText().ToUtf8()), std::string::npos)
        << warnings[0].ToUtf8();

    // Every field of the entry at its place (the single start's entry 0).
    c.EvacRate = 5.5;
    c.EvacTarget = 90.0;
    c.UnrestrictedEvac = 5.0;
    c.EvacTime = 30.0;
    c.HoldPressure = 900.0;
    struct SOption {
        std::int16_t backfill, backfillType;
        std::uint8_t byte20, byte21;
    };
    // Byte 20 turns a nonzero Backfill into 1, so 7 is sent as 1. Byte 21 is 1 for type 1 and 0
    // for types 2 and 0.
    for (const SOption& o : {SOption{1, 1, 1, 1}, SOption{7, 2, 1, 0}, SOption{0, 0, 0, 0}}) {
        c.Backfill = o.backfill;
        c.BackfillType = o.backfillType;
        std::array<std::uint8_t, degasmsg::kStartSize> one{};
        degasmsg::WriteStartEntry(one, 0, 1, c, false, warnings);
        const std::uint8_t* at = one.data() + 24;
        EXPECT_FLOAT_EQ(wire::F32(at, 4), 5.5f);
        EXPECT_EQ(wire::I16(at, 8), 90);
        EXPECT_EQ(wire::I16(at, 10), 5);
        EXPECT_EQ(wire::I16(at, 14), 30);
        EXPECT_EQ(wire::I16(at, 18), 900);
        EXPECT_EQ(at[20], o.byte20) << o.backfill;
        EXPECT_EQ(at[21], o.byte21) << o.backfillType;
        EXPECT_EQ(wire::U16(at, 64), c.GetSoakTime(0));
    }
}

// Byte 7 counts the positions, which follow from byte 8 in list order. The limit 12.9 is sent as
// 12: the fraction is cut, not rounded.
TEST(DegasMessages, EvacuationListsPositionsInOrderWithTheSettings)
{
    degasmsg::SEvacuation s;
    s.rate = 7.5;
    s.unrestrictedLimit = 12.9;
    s.setPoint = 10.0;
    const auto m = degasmsg::BuildEvacuation(s, {1, 4, 11});
    EXPECT_EQ(m[7], 3);
    EXPECT_EQ(m[8], 1);
    EXPECT_EQ(m[9], 4);
    EXPECT_EQ(m[10], 11);
    EXPECT_FLOAT_EQ(wire::F32(m.data(), 20), 7.5f);
    EXPECT_EQ(wire::I16(m.data(), 24), 12);
    EXPECT_EQ(wire::I16(m.data(), 26), 10);
}

TEST_F(DegasPositions, ChoosingAFileChecksItsStatusBeforeWritingAnything)
{
    const CFileSpec used = MakeSampleFile("data.SMP", 2);
    const auto before = test::ReadFileBytes(used.GetFullPath().ToUtf8());
    CDegasSample sample;
    EXPECT_FALSE(sample.ChooseFile(used));
    EXPECT_EQ(test::ReadFileBytes(used.GetFullPath().ToUtf8()), before) << "a refused file is not rewritten";
    // A box that names the file: a notice stayed behind the modal start
    // dialog, where the user could neither read nor close it.
    EXPECT_TRUE(Notices().empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], (FormatFromResource(30246) % used.GetFullPath()).Str());

    const CFileSpec first = MakeSampleFile("first.SMP");
    const CFileSpec second = MakeSampleFile("second.SMP", 64);
    EXPECT_FALSE(sample.ChooseFile(Path("first.txt"))) << "another extension is ignored";
    ASSERT_TRUE(sample.ChooseFile(first));
    // A second choice replaces the first in the same sample, with no Release in between.
    ASSERT_TRUE(sample.ChooseFile(second));
    EXPECT_EQ(sample.GetFileSpec().GetFullPath(), second.GetFullPath());
    // The file must be let go before it is opened again below to see the flag stored in it.
    sample.Release();
    EXPECT_FALSE(sample.HasDocument());
    auto released = NewGasAdsSample(second, accessvalue::kRead);
    EXPECT_EQ(released->GetInfo()->GetDegasFlag(), 1);
}

} // namespace
} // namespace degastest
