/*
 * Tests how a collected-data part writes, reads and saves its record. The tests in memory send
 * records through string streams: one written by the current code, and hand-built older layouts
 * that must still load. The file-based tests open real data files through the fixture's manager
 * and look at which file receives section 303, which part stays registered, and what happens to a
 * record with a newer body version. A small concrete part supplies the section type and counts
 * takeovers, and a holder class gives it a parent attached to a file.
 */
#include "datafiles/CollectedDataBase.h"

#include "TestParts.h"
#include "datafiles/CDirectory.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"
#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace {

class CBaseTestCollected : public CollectedDataBase {
public:
    using CollectedDataBase::CollectedDataBase;
    std::uint16_t GetSubsetType() const override { return 303; }
    // Returning true makes a takeover count as a successful save, so the counter is what tells a
    // takeover from a real write.
    bool TakeOver(CSubsetFile*) override
    {
        ++takeOvers;
        return true;
    }
    int takeOvers = 0;
};

// A root that holds its collected data as a child.
class CHolder : public CCoordSubset {
public:
    // The base class is complete before data receives this as its parent. The InitFromFile calls
    // stand in the constructor body because a virtual call made from here reaches the overrides
    // below, which one made in the base constructor would not. The holder is initialised before
    // its child.
    CHolder(CFileManager* manager, const CFileSpec& path, std::int32_t access)
        : CCoordSubset(manager, path, access, 0), data(this)
    {
        InitFromFile();
        data.InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return 300; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    CBaseTestCollected data;
};

std::string Record(const CollectedDataBase& part)
{
    std::ostringstream os(std::ios::binary);
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void; after a failed
    // write the caller still gets the bytes written so far.
    EXPECT_TRUE(part.Write(os));
    return os.str();
}

TEST(CollectedDataBase, RoundTripsAndAnnouncesItsSize)
{
    CBaseTestCollected a(nullptr);
    a.SetInstrumentType(67);
    a.SetInstrumentNumber(513);
    a.SetAnalysisPort(3);
    a.SetModelId(u"model"_s);
    a.SetProgramName(u"program"_s);
    a.SetSerialNumber(u"SN-1"_s);
    a.SetAnalyst(u"ana"_s);
    a.SetReportFlag(1);
    a.SetStartTime(1700000000);
    a.SetEndTime(1700003600);
    a.SetUploadInfo(-42, CTimeStamp(1700007200));

    const std::string bytes = Record(a);
    EXPECT_EQ(bytes.size(), a.GetSize());
    // Byte 0 is the version byte and byte 1 the tag. The cast matters where char is signed: 0xE0
    // would otherwise compare as -32.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xE0);

    CBaseTestCollected b(nullptr);
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(b.Read(is));
    // Comparing the two records covers every written field at once, but a field dropped by both
    // Write and Read would pass unseen, so some getters are checked as well.
    EXPECT_EQ(Record(b), bytes);
    EXPECT_EQ(b.GetAnalyst(), u"ana"_s);
    EXPECT_EQ(b.GetUploadId(), -42);
    EXPECT_EQ(b.GetInstrumentTypeLetter(), u'C');
    EXPECT_FALSE(b.GetStartText().IsEmpty());

    b.SetDefaults();
    EXPECT_EQ(b.GetInstrumentType(), 32);
    EXPECT_TRUE(b.GetStartText().IsEmpty()); // before 1971
}

// Builds an older record: version byte 1, then the body of a given layout.
std::string OldRecord(bool tagged, std::uint16_t version)
{
    std::ostringstream os(std::ios::binary);
    bin::Write<std::uint8_t>(os, 1);
    if (tagged) {
        bin::Write<std::uint8_t>(os, 0xE0);
        bin::Write<std::uint16_t>(os, version);
    }
    bin::Write<std::uint8_t>(os, 5);
    bin::Write<std::uint16_t>(os, 7);
    if (tagged && version >= 2) {
        bin::Write<std::uint16_t>(os, 2);
        u"old model"_s.Write(os);
        u"old program"_s.Write(os);
    }
    if (tagged) {
        u"SN-OLD"_s.Write(os);
    } else {
        std::string serial = "LEGACY-SERIAL";
        // The untagged layout has a fixed 24-byte serial: 13 characters here, then 11 zero bytes
        // that must not show up in the serial number read back.
        serial.resize(24, '\0');
        bin::WriteBytes(os, serial.data(), serial.size());
    }
    if (tagged && version > 3)
        u"old analyst"_s.Write(os);
    bin::Write<std::uint16_t>(os, 1);
    CTimeStamp(1600000000).Write(os);
    CTimeStamp(1600003600).Write(os);
    if (tagged && version >= 3) {
        bin::Write<std::int64_t>(os, 99);
        CTimeStamp(1600007200).Write(os);
    }
    return os.str();
}

TEST(CollectedDataBase, ReadsOlderLayouts)
{
    struct SCase {
        const char* name;
        bool tagged;
        std::uint16_t version;
        std::uint16_t port;
        const char16_t* model;
        const char16_t* serial;
        const char16_t* analyst; // what the analyst is after the read
        std::int64_t uploadId;
    };
    const SCase cases[] = {
        {"untagged", false, 1, 0, u"", u"LEGACY-SERIAL", u"kept", 0},
        {"tagged 1", true, 1, 0, u"", u"SN-OLD", u"kept", 0},
        {"tagged 2", true, 2, 2, u"old model", u"SN-OLD", u"kept", 0},
        {"tagged 3", true, 3, 2, u"old model", u"SN-OLD", u"kept", 99},
        {"tagged 4", true, 4, 2, u"old model", u"SN-OLD", u"old analyst", 99},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseTestCollected part(nullptr);
        // These values are set before the read to show what a missing field does. The analyst
        // survives a layout without one, while port 9 and upload id 1234 must give way to 0.
        part.SetAnalyst(u"kept"_s);
        part.SetUploadInfo(1234, CTimeStamp(1650000000));
        part.SetAnalysisPort(9);
        std::istringstream is(OldRecord(c.tagged, c.version), std::ios::binary);
        ASSERT_TRUE(part.Read(is));
        EXPECT_EQ(part.GetInstrumentType(), 5);
        EXPECT_EQ(part.GetInstrumentNumber(), 7);
        EXPECT_EQ(part.GetAnalysisPort(), c.port);
        EXPECT_EQ(part.GetModelId(), CStr(c.model));
        EXPECT_EQ(part.GetSerialNumber(), CStr(c.serial));
        EXPECT_EQ(part.GetAnalyst(), CStr(c.analyst));
        EXPECT_EQ(part.GetUploadId(), c.uploadId);
        EXPECT_EQ(part.GetUploadTime().IsNull(), c.uploadId == 0);
        EXPECT_EQ(part.GetReportFlag(), 1);
    }

    // A record cut short fails (and the part falls back to its defaults).
    std::string cut = OldRecord(true, 4);
    // The record ends with an 8-byte upload id and a time stamp, so losing five bytes damages only
    // that tail and leaves the earlier fields complete.
    cut.resize(cut.size() - 5);
    CBaseTestCollected part(nullptr);
    std::istringstream is(cut, std::ios::binary);
    EXPECT_FALSE(part.Read(is));
}

TEST(CollectedDataBase, InstrumentTypeLetters)
{
    // Codes below 32 count up from 'A', so 5 gives 'F' and 31 gives 96, the backquote. Codes 32 to
    // 126 stand for themselves, and from 127 on the letter is 'Z'. The pairs sit on both sides of
    // each limit.
    const std::pair<std::uint8_t, char16_t> cases[] = {{0, u'A'}, {5, u'F'},   {31, u'`'}, {32, u' '},
                                                       {65, u'A'}, {126, u'~'}, {127, u'Z'}, {200, u'Z'}};
    CBaseTestCollected part(nullptr);
    for (const auto& [code, letter] : cases) {
        part.SetInstrumentType(code);
        // The cast prints the code as a number; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(part.GetInstrumentTypeLetter(), letter) << int(code);
    }
}

// The header's members are listed under their own labels (a sample's
// listing and its state dump show them), in record order.
TEST(CollectedDataBase, MembersAreListedUnderTheirLabels)
{
    CBaseTestCollected part(nullptr);
    const CollectedDataBase& base = part;
    // The address is taken through the base reference so that it matches the type passed beside
    // it.
    const NMeta::STypeValue tree = NMeta::DescribeObjectAt(typeid(CollectedDataBase), &base);
    const char* const labels[] = {"Instrument type", "Instrument number", "Analysis port", "Model identification",
                                  "Program name",    "Analyst",           "Serial number"};
    // Stops the test before the loop can index past the listed values; further members may follow
    // these seven.
    ASSERT_GE(tree.values.size(), std::size(labels));
    for (std::size_t i = 0; i < std::size(labels); ++i)
        EXPECT_EQ(tree.values[i].label.ToUtf8(), labels[i]) << i;
}

class CollectedSaveTest : public test::DocumentHostTest {};

TEST_F(CollectedSaveTest, AHolderThatIsNotTheWriterTakesTheDataOver)
{
    CHolder writer(&m_manager, Path("s.SMP"), accessvalue::kAnalysisOwn);
    ASSERT_TRUE(writer.IsAttached());
    CHolder reader(&m_manager, Path("s.SMP"), accessvalue::kRead);
    ASSERT_TRUE(reader.IsAttached());

    // The reader has to save first: once the writer has stored section 303, its absence could no
    // longer show that the reader wrote nothing.
    EXPECT_TRUE(reader.data.Save(reader.GetSubsetFile()));
    EXPECT_EQ(reader.data.takeOvers, 1);
    EXPECT_FALSE(reader.GetSubsetFile()->HasSubset(303)); // nothing written

    EXPECT_TRUE(writer.data.Save(writer.GetSubsetFile()));
    EXPECT_EQ(writer.data.takeOvers, 0);
    EXPECT_TRUE(writer.GetSubsetFile()->HasSubset(303));
}

TEST_F(CollectedSaveTest, SavingIntoAnotherFileRegistersOnlyForTheSave)
{
    CHolder holder(&m_manager, Path("a.SMP"), accessvalue::kEdit);
    ASSERT_TRUE(holder.IsAttached());
    CSubsetFile other(nullptr, Path("b.SMP"), SHubKey(), 2);
    ASSERT_TRUE(other.IsLoaded());
    const SHubKey otherKey(303, Path("b.SMP").GetFullPath());

    EXPECT_TRUE(holder.data.Save(&other));
    EXPECT_TRUE(other.HasSubset(303));
    EXPECT_FALSE(m_manager.IsRegistered(&holder.data, otherKey));
    // The registration under the part's own key must outlast the save into the other file.
    EXPECT_TRUE(m_manager.IsRegistered(&holder.data, holder.data.GetKey()));
}

// A collected-data record keeps a layout version of its own inside its body.
// One that a newer program wrote is refused as newer: read as ours, it would
// lose what the newer layout added, and the next save would write the
// shorter record back over it. The file says so and keeps the section.
TEST_F(CollectedSaveTest, ANewerBodyLayoutIsRefusedAsNewerAndKept)
{
    const CFileSpec path = Path("n.SMP");
    std::uint32_t at = 0;
    {
        CSubsetFile file(&m_manager, path, SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        CBaseTestCollected part(nullptr);
        part.SetAnalyst(u"ana"_s);
        ASSERT_TRUE(file.WriteSubset(part));
        ASSERT_TRUE(file.Commit());
        // version byte and tag come before the body's own version
        at = file.GetDirectory()->FindEntry(303).offset + datafile::kSegmentHeaderSize + 2;
    }
    std::string bytes = test::ReadFileBytes(path.NativePath());
    ASSERT_LT(at + 1, bytes.size());
    // Confirms that the computed offset really hits the version before that byte is patched; a
    // wrong offset would damage some other field.
    ASSERT_EQ(bytes[at], CollectedDataBase::kBodyVersion);
    // The first pass writes the current version back unchanged as a control, so the refusal in the
    // second pass can only come from the changed byte.
    for (const std::uint16_t version : {CollectedDataBase::kBodyVersion, std::uint16_t(5)}) {
        SCOPED_TRACE(version);
        bytes[at] = static_cast<char>(version);
        ASSERT_TRUE(test::WriteFileBytes(path.NativePath(), bytes));
        CSubsetFile file(&m_manager, path, SHubKey(), 4);
        CBaseTestCollected part(nullptr);
        const bool ours = version == CollectedDataBase::kBodyVersion;
        EXPECT_EQ(file.ReadSubset(part, false), ours);
        EXPECT_EQ(file.HasNewerSections(), !ours);
        EXPECT_EQ(part.GetAnalyst(), ours ? u"ana"_s : CStr());
        if (!ours) {
            EXPECT_FALSE(file.WriteSubset(part)) << "the newer section was written over";
            // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
            EXPECT_TRUE(test::ReadFileBytes(path.NativePath()) == bytes) << "the file changed";
        }
    }
}

} // namespace
