// The report options record: selection, texts, logo, overlay files, tube
// settings, and the older layouts it still reads.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

// Checks the options record mainly by sending it through memory streams: records written by the
// current code are read back, sometimes after single bytes were patched, and older layouts are
// composed field by field with the helpers here. The fixture fills a list of report types before
// each test, and the options are built on it, since an id is accepted only if the list holds it. A
// marker placed behind an old record shows that reading stopped exactly at its end. The remaining
// tests cover selection, overlay slots, the text tree, the defaults after a failed read and the
// shared report chooser.
class ReportOptionsTest : public ::testing::Test {
protected:
    // Runs anew for each test on a new fixture, so a test cannot disturb another one's list.
    void SetUp() override { BuildGasAdsReportList(m_prototypes); }
    CReportListBase m_prototypes;

    // Writes a text in a field of fixed width, padded with zeros or cut to fit. "third" in a field
    // of 80 becomes 5 characters and 75 zeros, while a text that fills the field has no ending
    // zero.
    static void WriteOld(std::ostream& os, const std::string& text, std::size_t width)
    {
        std::string field(width, '\0');
        // Replaces exactly as many characters as it puts in, so the field keeps its width.
        field.replace(0, std::min(text.size(), width), text.substr(0, width));
        os.write(field.data(), static_cast<std::streamsize>(width));
    }
    // Writes the count and then always 30 slots, unused ones as 0, so the block takes 2 + 60 = 62
    // bytes however few ids are given.
    static void WriteIds(std::ostream& os, const std::vector<std::uint16_t>& ids)
    {
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(ids.size()));
        for (int i = 0; i < 30; ++i)
            bin::Write<std::uint16_t>(os, i < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(i)] : 0);
    }
    // An overlay list record of the version with names "o0", "o1", ... in
    // every slot the version can hold, and second texts "t0", ... where it
    // holds them.
    static void WriteOverlays(std::ostream& os, std::uint8_t version)
    {
        bin::Write(os, version);
        // The slot count is not stored in the record; a reader has to know it from the version.
        const int slots = version == 1 ? 3 : version < 5 ? 8 : 25;
        for (int i = 0; i < slots; ++i) {
            const std::string name = "o" + std::to_string(i);
            const std::string text = "t" + std::to_string(i);
            // From version 4 on the texts carry their own length. Before that they are fields of
            // 80, so a version 2 list takes 1 + 8 * 80 = 641 bytes and a version 3 list, with its
            // second texts, 1 + 8 * 160 = 1281.
            if (version >= 4) {
                CStr::FromUtf8(name).Write(os);
                CStr::FromUtf8(text).Write(os);
            } else {
                WriteOld(os, name, 80);
                if (version == 3)
                    WriteOld(os, text, 80);
            }
        }
    }
    // The report block of records before sub-version 3: two old texts and a
    // tagged one.
    static void WriteOldReportBlock(std::ostream& os)
    {
        // No test looks at these texts afterwards. The block is there so that the reader has to
        // step over it exactly to find the diameter or the marker behind it.
        bin::Write<std::uint8_t>(os, 1);
        bin::Write<std::uint16_t>(os, 2);
        bin::Write<std::uint16_t>(os, 0);
        WriteOld(os, "first", 80);
        u"second"_s.Write(os);
        WriteOld(os, "third", 80);
    }
};

TEST_F(ReportOptionsTest, RecordStartsWithItsVersionsAndRoundTrips)
{
    CGasAdsReportOpt options(&m_prototypes);
    EXPECT_EQ(options.GetReportList().GetCount(), 24);
    EXPECT_EQ(options.GetDescription(), CStr(1898));
    // Chosen against the list order, 103 before 100, to show that the record keeps the order of
    // choosing.
    options.AddSelectedReport(103);
    options.AddSelectedReport(100);
    options.SetDescription(u"A description"_s);
    options.SetHeaderText(u"Lab 4"_s);
    options.SetIsothermSmoothing(1);
    options.SetHeaderTextShown(0);
    options.SetLogo(1, u"/logos/ours.png"_s, 0.5, 3.0);
    // Uses the last slot, so a list cut short anywhere would be noticed.
    options.GetOverlayList().SetName(24, u"last.SMP"_s);
    options.GetOverlayList().SetSecondText(0, u"note"_s);
    EXPECT_TRUE(options.SetTubeInsideDiameter(12.0));
    options.SetUseThermTransCorrection(1);

    std::stringstream stream;
    ASSERT_TRUE(options.Write(stream));
    const std::string bytes = stream.str();
    ASSERT_GE(bytes.size(), 3u);
    // Version 4 in one byte, then sub-version 3 in two, low byte first. The explicit length is
    // needed because the zero byte would otherwise end the string.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x04\x03\x00", 3));
    // GetSize is worked out apart from Write and must agree with it to the byte.
    EXPECT_EQ(bytes.size(), options.GetSize());
    // After the ids, the two texts and the smoothing switch: the reserved word, 0.
    const std::size_t reserved = 65 + CStr(u"A description"_s).GetStreamSize() + CStr(u"Lab 4"_s).GetStreamSize() + 2;
    // The 65 is 1 for the version, 2 for the sub-version, 2 for the id count and 60 for the 30 id
    // slots; the 2 at the end of the sum is the smoothing switch.
    ASSERT_GE(bytes.size(), reserved + 2);
    EXPECT_EQ(bytes.substr(reserved - 2, 4), std::string("\x01\x00\x00\x00", 4)) << "smoothing 1, reserved 0";

    CGasAdsReportOpt back(&m_prototypes);
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.GetSelectedIdCount(), 2);
    // The slots come back in the order of choosing, although 100 stands before 103 in the report
    // list.
    EXPECT_EQ(back.GetSelectedId(0), 103);
    EXPECT_EQ(back.GetSelectedId(1), 100);
    EXPECT_EQ(back.GetDescription(), u"A description"_s);
    EXPECT_EQ(back.GetHeaderText(), u"Lab 4"_s);
    EXPECT_EQ(back.GetIsothermSmoothing(), 1);
    EXPECT_EQ(back.GetHeaderTextShown(), 0);
    EXPECT_EQ(back.GetLogoShown(), 1);
    EXPECT_EQ(back.GetLogoFile(), u"/logos/ours.png"_s);
    EXPECT_EQ(back.GetLogoHeight(), 0.5);
    EXPECT_EQ(back.GetLogoWidth(), 3.0);
    EXPECT_EQ(back.GetOverlayList().GetName(24), u"last.SMP"_s);
    EXPECT_EQ(back.GetOverlayList().GetSecondText(0), u"note"_s);
    EXPECT_EQ(back.GetTubeInsideDiameter(), 12.0);
    EXPECT_EQ(back.GetUseThermTransCorrection(), 1);
}

TEST_F(ReportOptionsTest, VersionThreeRecordHasNoImportedDataSets)
{
    CGasAdsReportOpt options(&m_prototypes);
    options.AddSelectedReport(110);
    EXPECT_TRUE(options.SetTubeInsideDiameter(4.0));
    std::stringstream stream;
    options.Write(stream);
    std::string bytes = stream.str();
    bytes.resize(bytes.size() - 5); // the empty imported list: version byte and count
    // With the imported list cut off and the version byte lowered, the bytes form a version 3
    // record.
    bytes[0] = 3;
    // Text behind the record. A reader that still looked for an imported list would eat into it.
    bytes += "tail";
    CGasAdsReportOpt back(&m_prototypes);
    // One entry beforehand makes the difference visible between a list that is left alone and one
    // that is cleared.
    back.GetImportedPoreDataSets().Append(CImportedPoreDataSet());
    std::stringstream in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetSelectedId(0), 110);
    EXPECT_EQ(back.GetTubeInsideDiameter(), 4.0);
    EXPECT_EQ(back.GetImportedPoreDataSets().GetCount(), 1u);
    std::string rest(4, '\0');
    in.read(rest.data(), 4);
    EXPECT_EQ(rest, "tail");
}

TEST_F(ReportOptionsTest, SelectionFollowsTheReportListOrder)
{
    CGasAdsReportOpt options(&m_prototypes);
    EXPECT_TRUE(options.AddSelectedReport(102));
    EXPECT_TRUE(options.AddSelectedReport(100));
    EXPECT_FALSE(options.AddSelectedReport(102)); // already selected
    EXPECT_FALSE(options.AddSelectedReport(115)); // no such report type
    ASSERT_NE(options.GetSelectedReport(0), nullptr);
    // Reports are counted through the list, so 100 comes first although 102 was chosen first.
    // Compare GetSelectedId below, which follows the order of choosing.
    EXPECT_EQ(options.GetSelectedReport(0)->GetReportId(), 100);
    EXPECT_EQ(options.GetSelectedReport(1)->GetReportId(), 102);
    // Past the last selected report the answer is null.
    EXPECT_EQ(options.GetSelectedReport(2), nullptr);

    options.AddSelectedReport(103);
    options.RemoveSelectedReport(100);
    // Removing an id that is not selected changes nothing.
    options.RemoveSelectedReport(999);
    EXPECT_EQ(options.GetSelectedIdCount(), 2);
    // Removal closes the gap: 102, 100, 103 becomes 102, 103, and the slot left over reads 0.
    EXPECT_EQ(options.GetSelectedId(0), 102);
    EXPECT_EQ(options.GetSelectedId(1), 103);
    EXPECT_EQ(options.GetSelectedId(2), 0);
}

// At most 30 reports are selected: with 30 ids the next add is refused and
// the slots stay as they were.
TEST_F(ReportOptionsTest, ThirtySelectedIdsRefuseAnother)
{
    CReportListBase many;
    // Makes 31 types, 200 to 230, so the last one is known to the list and can be refused only for
    // lack of a slot.
    many.SetOwning(true);
    for (std::uint16_t id = 200; id < 231; ++id)
        many.Add(new CStandInReportType(id));
    CGasAdsReportOpt options(&many);
    for (std::uint16_t id = 200; id < 230; ++id)
        ASSERT_TRUE(options.AddSelectedReport(id)) << id;
    EXPECT_FALSE(options.AddSelectedReport(230));
    EXPECT_EQ(options.GetSelectedIdCount(), 30);
    EXPECT_FALSE(options.IsReportSelected(230));
    EXPECT_EQ(options.GetSelectedId(29), 229);
    // Removing the first id moves the other 29 down, so 230 lands in slot 29, the last one.
    options.RemoveSelectedReport(200);
    EXPECT_TRUE(options.AddSelectedReport(230)) << "a freed slot takes the next one";
    EXPECT_EQ(options.GetSelectedId(29), 230);
}

TEST_F(ReportOptionsTest, IdsTheListDoesNotHoldAreDroppedOnRead)
{
    CGasAdsReportOpt options(&m_prototypes);
    options.AddSelectedReport(102);
    options.AddSelectedReport(105);
    std::stringstream stream;
    options.Write(stream);
    std::string bytes = stream.str();
    // Selected ids: count at offset 3, ids from offset 5. Put 123 between the two.
    const std::uint16_t ids[] = {102, 123, 105};
    const std::uint16_t count = 3;
    // Overwriting in place keeps the length of the record, because the id slots are there whether
    // used or not. The third id goes into a slot that held 0.
    std::memcpy(&bytes[3], &count, 2);
    std::memcpy(&bytes[5], ids, sizeof ids);
    std::stringstream in(bytes);
    CGasAdsReportOpt back(&m_prototypes);
    ASSERT_TRUE(back.Read(in));
    // 123 is skipped and 105 closes up to slot 1, so the count after reading can be lower than the
    // stored one.
    EXPECT_EQ(back.GetSelectedIdCount(), 2);
    EXPECT_EQ(back.GetSelectedId(0), 102);
    EXPECT_EQ(back.GetSelectedId(1), 105);
}

TEST_F(ReportOptionsTest, VersionTwoRecordReadsWithDefaultsForWhatItLacks)
{
    std::stringstream s;
    // Version 2 has no sub-version: the ids follow the version byte directly.
    bin::Write<std::uint8_t>(s, 2);
    WriteIds(s, {102, 103});
    WriteOld(s, std::string(41, 'd'), 41); // fills the field: no ending zero
    WriteOld(s, std::string(51, 'h'), 51);
    bin::Write<std::uint16_t>(s, 1); // smoothing
    bin::Write<std::uint16_t>(s, 0);
    WriteOverlays(s, 2);
    WriteOldReportBlock(s);
    bin::Write<double>(s, 6.0);
    bin::Write<std::uint16_t>(s, 1);
    bin::Write<std::uint32_t>(s, 0xDEADBEEF); // what follows the record

    CGasAdsReportOpt options(&m_prototypes);
    options.GetImportedPoreDataSets().Append(CImportedPoreDataSet());
    ASSERT_TRUE(options.Read(s));
    EXPECT_EQ(options.GetSelectedIdCount(), 2);
    // All 41 and 51 characters arrive, so the reader stops at the field's width even when no zero
    // ends the text.
    EXPECT_EQ(options.GetDescription().GetLength(), 41);
    EXPECT_EQ(options.GetHeaderText().GetLength(), 51);
    EXPECT_EQ(options.GetIsothermSmoothing(), 1);
    // This layout has no switches and no logo, so the header text, the logo, its file and its
    // sizes take their defaults, with both switches on.
    EXPECT_EQ(options.GetHeaderTextShown(), 1);
    EXPECT_EQ(options.GetLogoShown(), 1);
    EXPECT_EQ(options.GetLogoFile(), u"zullogo.emf"_s);
    EXPECT_EQ(options.GetLogoHeight(), 0.25);
    EXPECT_EQ(options.GetLogoWidth(), 2.0);
    // Slot 7 is the last one a version 2 list holds.
    EXPECT_EQ(options.GetOverlayList().GetName(7), u"o7"_s);
    EXPECT_EQ(options.GetTubeInsideDiameter(), 6.0);
    EXPECT_EQ(options.GetUseThermTransCorrection(), 1);
    EXPECT_EQ(options.GetImportedPoreDataSets().GetCount(), 1u); // not in the record, kept
    EXPECT_EQ(bin::Read<std::uint32_t>(s), 0xDEADBEEFu);
}

// A version-3 record of each sub-version the program ever wrote: texts
// fixed-width before sub-version 2, no header and logo switches at 0 (the
// defaults then), a logo file of 256 characters at 1, the old report block
// below 3; each reads whole, leaving what follows the record.
TEST_F(ReportOptionsTest, EverySubVersionOfAVersionThreeRecordReadsBack)
{
    for (std::uint16_t sub = 0; sub <= 3; ++sub) {
        SCOPED_TRACE(sub);
        std::stringstream s;
        bin::Write<std::uint8_t>(s, 3);
        bin::Write<std::uint16_t>(s, sub);
        WriteIds(s, {110, 102});
        // Writes a text the way the current sub-version stores it, with its own length from 2 on
        // and in a fixed field below that; the width matters only in the second case.
        const auto text = [&](const std::string& value, std::size_t width) {
            if (sub > 1)
                CStr::FromUtf8(value).Write(s);
            else
                WriteOld(s, value, width);
        };
        text("stored description", 41);
        text("stored header", 51);
        bin::Write<std::uint16_t>(s, 1); // smoothing
        bin::Write<std::uint16_t>(s, 0);
        if (sub != 0) {
            // Both switches are stored as 0, the opposite of their defaults, so a stored value
            // cannot be confused with one that was filled in.
            bin::Write<std::uint16_t>(s, 0); // header text not shown
            bin::Write<std::uint16_t>(s, 0); // logo not shown
            text("/pictures/stored.emf", 256);
            bin::Write<double>(s, 0.75);
            bin::Write<double>(s, 4.5);
        }
        // The overlay list carries a version of its own, so it is the same here for all four
        // sub-versions.
        WriteOverlays(s, 5);
        if (sub < 3)
            WriteOldReportBlock(s);
        bin::Write<double>(s, 3.25);
        // The record ends here: a version 3 record has no imported data sets at its end.
        bin::Write<std::uint16_t>(s, 1);
        bin::Write<std::uint32_t>(s, 0xDEADBEEF);

        CGasAdsReportOpt options(&m_prototypes);
        ASSERT_TRUE(options.Read(s));
        EXPECT_EQ(options.GetSelectedIdCount(), 2);
        EXPECT_EQ(options.GetSelectedId(0), 110);
        EXPECT_EQ(options.GetDescription(), u"stored description"_s);
        EXPECT_EQ(options.GetHeaderText(), u"stored header"_s);
        EXPECT_EQ(options.GetIsothermSmoothing(), 1);
        // Sub-version 0 stores neither switch, so the default 1 applies; from 1 on the stored 0
        // must win.
        EXPECT_EQ(options.GetHeaderTextShown(), sub == 0 ? 1 : 0);
        EXPECT_EQ(options.GetLogoShown(), sub == 0 ? 1 : 0);
        EXPECT_EQ(options.GetLogoFile(), sub == 0 ? u"zullogo.emf"_s : u"/pictures/stored.emf"_s);
        EXPECT_EQ(options.GetLogoHeight(), sub == 0 ? 0.25 : 0.75);
        EXPECT_EQ(options.GetLogoWidth(), sub == 0 ? 2.0 : 4.5);
        EXPECT_EQ(options.GetOverlayList().GetName(24), u"o24"_s);
        EXPECT_EQ(options.GetTubeInsideDiameter(), 3.25);
        EXPECT_EQ(options.GetUseThermTransCorrection(), 1);
        // Fails if a branch above read a field too many or too few, even where the values happened
        // to look right.
        EXPECT_EQ(bin::Read<std::uint32_t>(s), 0xDEADBEEFu);
    }
}

TEST_F(ReportOptionsTest, VersionOneRecordSelectsByItsIds)
{
    std::stringstream s;
    bin::Write<std::uint8_t>(s, 1);
    // 999 is not in the report list, so of the three ids 105 and 100 remain, in stored order.
    WriteIds(s, {105, 999, 100});
    WriteOld(s, "old sample", 41);
    WriteOld(s, "old header", 51);
    // This layout has the diameter before the overlay list, not near the end. 15.0 would be
    // refused by the setter, which turns down 12.5 already, but reading does not apply that limit.
    bin::Write<double>(s, 15.0); // taken as stored
    bin::Write<std::uint16_t>(s, 1);
    bin::Write<std::uint16_t>(s, 0);
    bin::Write<std::uint16_t>(s, 0);
    WriteOverlays(s, 1);
    WriteOldReportBlock(s);
    bin::Write<std::uint32_t>(s, 0xDEADBEEF);

    CGasAdsReportOpt options(&m_prototypes);
    // What the options held before: the old layout puts the header text on
    // and the logo off with the default picture and sizes.
    options.SetHeaderTextShown(0);
    // None of these values is a default, so the checks below prove that reading replaced them.
    options.SetLogo(1, u"/pictures/earlier.emf"_s, 0.9, 0.9);
    ASSERT_TRUE(options.Read(s));
    EXPECT_EQ(options.GetLogoFile(), u"zullogo.emf"_s);
    EXPECT_EQ(options.GetLogoHeight(), 0.25);
    EXPECT_EQ(options.GetLogoWidth(), 2.0);
    EXPECT_EQ(options.GetSelectedIdCount(), 2);
    EXPECT_EQ(options.GetSelectedId(0), 105);
    EXPECT_EQ(options.GetSelectedId(1), 100);
    EXPECT_EQ(options.GetDescription(), u"old sample"_s);
    EXPECT_EQ(options.GetHeaderText(), u"old header"_s);
    EXPECT_EQ(options.GetHeaderTextShown(), 1);
    // Unlike version 2, which turns the logo on by default, this layout leaves it off.
    EXPECT_EQ(options.GetLogoShown(), 0);
    EXPECT_EQ(options.GetTubeInsideDiameter(), 15.0);
    // Slot 2 is the last of the three a version 1 list holds.
    EXPECT_EQ(options.GetOverlayList().GetName(2), u"o2"_s);
    EXPECT_EQ(bin::Read<std::uint32_t>(s), 0xDEADBEEFu);
}

TEST_F(ReportOptionsTest, OverlayRecordsKeepTheSlotsTheyDoNotHold)
{
    struct SCase {
        std::uint8_t version;
        int slots;
        bool secondTexts;
    };
    const SCase cases[] = {{1, 3, false}, {2, 8, false}, {3, 8, true}, {4, 8, true}, {5, 25, true}};
    for (const SCase& c : cases) {
        OverlayList list;
        // Fills all slots first, so that afterwards a slot shows whether it was read, emptied or
        // left alone.
        for (int i = 0; i < OverlayList::kSlots; ++i) {
            list.SetName(i, u"kept"_s);
            list.SetSecondText(i, u"kept"_s);
        }
        std::stringstream s;
        WriteOverlays(s, c.version);
        ASSERT_TRUE(list.Read(s)) << int(c.version);
        EXPECT_EQ(list.GetName(c.slots - 1), CStr::FromUtf8("o" + std::to_string(c.slots - 1))) << int(c.version);
        // Versions 1 and 2 hold no second texts, and for the slots they do hold the earlier text
        // is emptied, not kept.
        EXPECT_EQ(list.GetSecondText(0), c.secondTexts ? u"t0"_s : CStr()) << int(c.version);
        if (c.slots < OverlayList::kSlots) {
            // Slots beyond those of the version keep both their texts. For version 1 that starts
            // at slot 3.
            EXPECT_EQ(list.GetName(c.slots), u"kept"_s) << int(c.version);
            EXPECT_EQ(list.GetSecondText(c.slots), u"kept"_s) << int(c.version);
        }
        // The stream must be used up exactly, with no byte left over.
        EXPECT_EQ(s.peek(), EOF) << int(c.version);
    }

    // Any named slot, the last one too, counts as an overlay.
    OverlayList list;
    EXPECT_TRUE(list.HasNoOverlays());
    list.SetSecondText(0, u"note"_s);
    EXPECT_TRUE(list.HasNoOverlays()) << "a note names no file";
    list.SetName(OverlayList::kSlots - 1, u"last.SMP"_s);
    EXPECT_FALSE(list.HasNoOverlays());
}

// The text tree of the options (what the secure-mode audit compares): the
// overlay slots show their names and their second texts.
TEST_F(ReportOptionsTest, TheTextTreeShowsEachOverlaySlotsNameAndSecondText)
{
    CGasAdsReportOpt options(&m_prototypes);
    options.GetOverlayList().SetName(0, u"a.SMP"_s);
    options.GetOverlayList().SetSecondText(0, u"note"_s);
    const NMeta::STypeValue tree = NMeta::DescribeObject(options);
    const NMeta::STypeValue* overlays = nullptr;
    // Finds the overlay branch by its label, so the test does not depend on where it stands among
    // the others. The pointer leads into the tree, which therefore must not change while it is
    // used.
    for (const NMeta::STypeValue& node : tree.values)
        if (node.label == CStr(3559))
            overlays = &node;
    ASSERT_NE(overlays, nullptr);
    ASSERT_EQ(overlays->values.size(), 2u);
    const NMeta::STypeValue& names = overlays->values[0];
    const NMeta::STypeValue& texts = overlays->values[1];
    EXPECT_EQ(names.label, CStr(3563));
    EXPECT_EQ(texts.label, CStr(3531));
    // Empty slots are listed too, so an entry's position is its slot number.
    ASSERT_EQ(names.values.size(), std::size_t{OverlayList::kSlots});
    ASSERT_EQ(texts.values.size(), std::size_t{OverlayList::kSlots});
    EXPECT_EQ(names.values[0].value, u"a.SMP"_s);
    EXPECT_EQ(texts.values[0].value, u"note"_s);
    EXPECT_TRUE(texts.values[1].value.IsEmpty());

    // A changed note alone is a change of the tree.
    CGasAdsReportOpt other(&m_prototypes);
    // The names are made equal first, which leaves the note as the only difference between the two
    // trees.
    other.GetOverlayList().SetName(0, u"a.SMP"_s);
    other.GetOverlayList().SetSecondText(0, u"other note"_s);
    EXPECT_FALSE(NMeta::DescribeObject(other) == tree);
    other.GetOverlayList().SetSecondText(0, u"note"_s);
    // Two separate objects with the same content give equal trees, so the comparison rests on
    // values and not on which object was described.
    EXPECT_TRUE(NMeta::DescribeObject(other) == tree);
}

TEST_F(ReportOptionsTest, BadRecordsGiveTheDefaults)
{
    CGasAdsReportOpt options(&m_prototypes);
    options.AddSelectedReport(102);
    std::stringstream stream;
    options.Write(stream);
    const std::string full = stream.str();
    std::string newer = full;
    // One above the version that Write produces, on an otherwise whole record.
    newer[0] = 5;
    // Three ways to fail: a version too new, a record cut at byte 40, inside the id slots that run
    // from 5 to 65, and a version of 0 with nothing behind it.
    for (const std::string& bytes : {newer, full.substr(0, 40), std::string(1, '\0')}) {
        CGasAdsReportOpt read(&m_prototypes);
        // Gives the object values other than the defaults, so that a reset can be seen.
        read.AddSelectedReport(103);
        EXPECT_TRUE(read.SetTubeInsideDiameter(3.0));
        std::stringstream in(bytes);
        EXPECT_FALSE(read.Read(in));
        // A failed read leaves neither the earlier values nor a half-read record behind: the
        // selection is empty and the diameter is back at 9.53.
        EXPECT_EQ(read.GetSelectedIdCount(), 0);
        EXPECT_EQ(read.GetTubeInsideDiameter(), 9.53);
    }
    // Without a value the selector flags are 15; with 0 the kind becomes 2 and the flags 8.
    options.InitOverlaySelection(std::nullopt);
    EXPECT_EQ(options.GetOverlayList().GetSelectorFlags(), 15);
    options.InitOverlaySelection(0);
    EXPECT_EQ(options.GetOverlayList().GetSelectorKind(), 2);
    EXPECT_EQ(options.GetOverlayList().GetSelectorFlags(), 8);
    EXPECT_FALSE(options.SetTubeInsideDiameter(0.5));
    // 12.0 is accepted in the round-trip test above and 12.5 is refused, so the upper limit lies
    // between them.
    EXPECT_FALSE(options.SetTubeInsideDiameter(12.5));
}

} // namespace

// Choosing reports goes to the chooser the windows install, with these
// options; without one nothing is asked and nothing changes.
TEST_F(ReportOptionsTest, ChooseReportsAsksTheInstalledChooser)
{
    CGasAdsReportOpt options(&m_prototypes);
    // The chooser belongs to the class and not to one object, so an earlier one is removed before
    // checking what happens without it.
    CReportOptionsBase::SetReportChooser({});
    EXPECT_FALSE(options.ChooseReports());
    EXPECT_EQ(options.GetSelectedIdCount(), 0);

    const CReportOptionsBase* asked = nullptr;
    // Holds a reference to a local variable of this test, so it must not stay installed after the
    // test returns.
    CReportOptionsBase::SetReportChooser([&asked](CReportOptionsBase& o) {
        asked = &o;
        // ChooseReports hands on this answer: true here, because 103 is in the list and was not
        // selected yet.
        return o.AddSelectedReport(103);
    });
    EXPECT_TRUE(options.ChooseReports());
    // The chooser got the very same object and not a copy, which is why its choice is visible in
    // the options afterwards.
    EXPECT_EQ(asked, &options);
    EXPECT_TRUE(options.IsReportSelected(103));
    // Takes the chooser out again, so that later code cannot call it once the variable it refers
    // to is gone.
    CReportOptionsBase::SetReportChooser({});
}
