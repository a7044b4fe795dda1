// Report destinations and export options.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "datafiles/CExportOptions.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "datafiles/ProfileSettings.h"
#include "foundation/BinaryIO.h"
#include "platform/os/CIniFile.h"

namespace {

const CStr kPrivate = CStr::FromUtf8(profile::kPrivate);

// The settings file and the shared export destination belong to the whole process, so they are
// cleared before and after each test. Otherwise a value left by one test would change the defaults
// another one sees.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        os::CIniFile& ini = os::GetSettingsFile();
        for (const std::string& section : ini.GetSections())
            ini.DeleteSection(section);
        // This value is kept apart from the settings sections, so deleting those does not reset
        // it.
        SharedExportDest() = 2;
    }
    static void Set(const char16_t* key, std::int64_t value) { profile::WriteInt(kPrivate, CStr(key), value); }
    // -12345 stands for a missing key. No test stores that number, so it can't be mistaken for a
    // saved value.
    static std::int64_t Get(const char16_t* key) { return profile::ReadInt(kPrivate, CStr(key), -12345); }
};

using ReportDestTest = SettingsTest;

TEST_F(ReportDestTest, DefaultsTakeOnlyValidSettings)
{
    struct SCase {
        std::int64_t destination; // -100: key absent
        std::int64_t fileType;
        std::uint16_t wantDestination;
        std::uint16_t wantFileType;
        const char16_t* wantPath;
    };
    // The two settings are judged separately: with 3 and 4 the destination falls back to the
    // screen while the text type is still taken. The -1 case stores a real bad value, unlike -100,
    // which leaves the key out.
    const SCase cases[] = {
        {-100, -100, kDestScreen, kFilePdf, u"*.PDF"},
        {1, 1, kDestPrinter, kFileSpreadsheet, u"*.XLS"},
        {2, 0, kDestFile, kFileReport, u"*.REP"},
        {3, 4, kDestScreen, kFileText, u"*.TXT"}, // 3 has no meaning: refused
        {4, 6, kDestScreen, kFilePdf, u"*.PDF"},  // type 6 is never taken from the settings
        {-1, -1, kDestScreen, kFilePdf, u"*.PDF"},
    };
    for (const SCase& c : cases) {
        // Keys set for the case before would still be there and would hide the "key absent" case.
        Clear();
        if (c.destination != -100)
            Set(u"ReportDestination", c.destination);
        if (c.fileType != -100)
            Set(u"ReportFileType", c.fileType);
        const CReportDest dest;
        EXPECT_EQ(dest.GetDestination(), c.wantDestination) << c.destination;
        EXPECT_EQ(dest.GetFileType(), c.wantFileType) << c.fileType;
        EXPECT_EQ(dest.GetPath(), CStr(c.wantPath)) << c.fileType;
        EXPECT_EQ(dest.GetCopies(), 1);
        EXPECT_EQ(dest.GetReportFlag(), 0);
        EXPECT_EQ(dest.GetExportFlag(), 0);
        EXPECT_EQ(dest.GetExportKind(), 0);
    }
    // The defaults never write the settings.
    EXPECT_EQ(Get(u"ReportDestination"), -1);
}

// The stored destination 2 would send a plain CReportDest to a file. The preview ignores it but
// still takes the file type, and with it the path pattern.
TEST_F(ReportDestTest, PreviewStaysOnScreenButFollowsTheFileType)
{
    Set(u"ReportDestination", 2);
    Set(u"ReportFileType", 2);
    const CPreviewDest preview;
    EXPECT_EQ(preview.GetDestination(), kDestScreen);
    EXPECT_EQ(preview.GetFileType(), kFileXml);
    EXPECT_EQ(preview.GetPath(), u"*.XML"_s);
}

TEST_F(ReportDestTest, CopiesKeepThePatternInItsFolder)
{
    CReportDest dest;
    dest.SetPath(u"/data/out/*.XLS"_s);
    dest.SetDestination(kDestFile);
    dest.SetCopies(4);
    // A negative kind shows that the copy keeps the sign of the field.
    dest.SetExportKind(-2);
    CReportDest copy(dest);
    EXPECT_EQ(copy.GetFileSpec().GetFolder(), dest.GetFileSpec().GetFolder());
    EXPECT_EQ(copy.GetFileSpec().GetFileName(), u"*.XLS"_s);
    EXPECT_EQ(copy.GetCopies(), 4);
    EXPECT_EQ(copy.GetExportKind(), -2);

    // Assigning back (what a cancelled dialog does) restores every field.
    CReportDest edited(dest);
    edited.SetDestination(kDestPrinter);
    edited.SetPath(u"/elsewhere/x.PDF"_s);
    edited.SetReportFlag(1);
    edited = copy;
    EXPECT_EQ(edited.GetDestination(), kDestFile);
    EXPECT_EQ(edited.GetPath(), dest.GetPath());
    // The flag was 1 in the edited object and 0 in the copy, so 0 proves that the assignment
    // overwrites fields and doesn't merge them.
    EXPECT_EQ(edited.GetReportFlag(), 0);
}

TEST_F(ReportDestTest, RecordRoundTripsAndReadsOlderVersions)
{
    // Each field gets a value other than its default, so one that is left out of Write or Read
    // shows up as a wrong value in the object read back.
    CReportDest dest;
    dest.SetReportFlag(1);
    dest.SetExportFlag(1);
    dest.SetDestination(kDestFile);
    dest.SetPath(u"/data/Run*.REP"_s);
    dest.SetCopies(3);
    dest.SetFileType(kFileTableData);
    dest.SetExportKind(5);
    std::stringstream stream;
    ASSERT_TRUE(dest.Write(stream));
    EXPECT_EQ(stream.str().size(), dest.GetSize());
    EXPECT_EQ(static_cast<std::uint8_t>(stream.str()[0]), 6);
    CReportDest back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.GetReportFlag(), 1);
    EXPECT_EQ(back.GetExportFlag(), 1);
    EXPECT_EQ(back.GetDestination(), kDestFile);
    EXPECT_EQ(back.GetPath(), dest.GetPath());
    EXPECT_EQ(back.GetCopies(), 3);
    EXPECT_EQ(back.GetFileType(), kFileTableData);
    EXPECT_EQ(back.GetExportKind(), 5);

    CFileSpec path(u"/data/old.PDF"_s);
    // An older record: version, then its own fields; a marker after it shows
    // where the reader stopped.
    auto older = [&](std::uint8_t version) {
        std::stringstream s;
        bin::Write<std::uint8_t>(s, version);
        // Version 1 has a single byte before the destination and no copies. The byte is 9, and
        // none of the values expected below comes from it: the report flag stays 0 and the copies
        // stay 1.
        if (version <= 1) {
            bin::Write<std::uint8_t>(s, 9);
            bin::Write<std::uint16_t>(s, kDestPrinter);
        } else {
            bin::Write<std::int16_t>(s, 1);
            bin::Write<std::uint16_t>(s, kDestPrinter);
            bin::Write<std::int16_t>(s, 7);
        }
        path.Write(s);
        // Version 3 alone has a text after the path. No getter is expected to return it, but the
        // reader must still step over it, or the marker check fails.
        if (version == 3)
            u"a note"_s.Write(s);
        // Version 5 adds the export flag and the file type, which is why its row expects XML and
        // not the spreadsheet type set before reading.
        if (version == 5) {
            bin::Write<std::int16_t>(s, 1);
            bin::Write<std::uint16_t>(s, kFileXml);
        }
        bin::Write<std::uint16_t>(s, 0xBEEF);
        return s.str();
    };
    struct SCase {
        std::uint8_t version;
        std::int16_t reportFlag;
        std::int16_t copies;
        std::int16_t exportFlag;
        std::uint16_t fileType;
    };
    const SCase cases[] = {
        {1, 0, 1, 0, kFileSpreadsheet},
        {2, 1, 7, 0, kFileSpreadsheet},
        {3, 1, 7, 0, kFileSpreadsheet},
        {4, 1, 7, 0, kFileSpreadsheet},
        {5, 1, 7, 1, kFileXml},
    };
    for (const SCase& c : cases) {
        CReportDest read;
        read.SetFileType(kFileSpreadsheet); // fields a version lacks keep their values
        // None of these older records holds an export kind, so -3 has to survive each read.
        read.SetExportKind(-3);
        std::stringstream s(older(c.version));
        ASSERT_TRUE(read.Read(s)) << int(c.version);
        EXPECT_EQ(read.GetDestination(), kDestPrinter) << int(c.version);
        EXPECT_EQ(read.GetPath(), path.GetFullPath()) << int(c.version);
        EXPECT_EQ(read.GetReportFlag(), c.reportFlag) << int(c.version);
        EXPECT_EQ(read.GetCopies(), c.copies) << int(c.version);
        EXPECT_EQ(read.GetExportFlag(), c.exportFlag) << int(c.version);
        EXPECT_EQ(read.GetFileType(), c.fileType) << int(c.version);
        EXPECT_EQ(read.GetExportKind(), -3) << int(c.version);
        // Reading the marker intact shows that the reader took exactly the bytes of its version.
        // One byte too many or too few would give another number.
        EXPECT_EQ(bin::Read<std::uint16_t>(s), 0xBEEF) << int(c.version);
    }
}

// A failed read must put the object back to its defaults. The copies are set to 9 before the read
// and the record holds 3, so a result of 1 can come neither from an untouched object nor from a
// half-read one.
TEST_F(ReportDestTest, NewerOrCutRecordsGiveTheDefaults)
{
    CReportDest dest;
    dest.SetDestination(kDestFile);
    dest.SetCopies(3);
    std::stringstream full;
    dest.Write(full);
    std::string newer = full.str();
    // The current version is 6, so 7 stands for a record from a newer program, whose fields this
    // reader can't know.
    newer[0] = 7;
    // Losing just the last byte leaves all fields but the final one readable, and the record must
    // still be refused as a whole.
    const std::string cut = full.str().substr(0, full.str().size() - 1);
    for (const std::string& bytes : {newer, cut}) {
        CReportDest read;
        read.SetCopies(9);
        std::stringstream s(bytes);
        EXPECT_FALSE(read.Read(s));
        EXPECT_EQ(read.GetCopies(), 1);
        EXPECT_EQ(read.GetDestination(), kDestScreen);
    }
}

using ExportOptionsTest = SettingsTest;

TEST_F(ExportOptionsTest, FlagsRoundTripWithoutTheExtraWord)
{
    // 65535 sets the low 16 bits. The six lowest become the flags, the next ten are dropped, and
    // the extra word comes from the bits above 16, here 0. Saving therefore writes 63.
    Set(u"ExportFlags", 65535);
    CExportOptions options;
    options.Load();
    for (std::uint8_t flag : {options.flag1, options.flag2, options.flag3, options.flag4, options.flag5, options.flag6})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(options.extraWord, 0);
    options.Save();
    EXPECT_EQ(Get(u"ExportFlags"), 63);

    // The upper half now holds 7 and the low bits 5, that is flags 1 and 3 in bit order. Loading
    // keeps the 7 in extraWord, but Save writes 5 without it.
    Set(u"ExportFlags", (7 << 16) | 0x05);
    options.Load();
    EXPECT_EQ(options.extraWord, 7);
    // The mask limits the comparison to the six flag bits, so it holds whether or not Pack adds
    // the extra word.
    EXPECT_EQ(options.Pack() & 63u, 5u);
    options.Save();
    EXPECT_EQ(Get(u"ExportFlags"), 5);

    options.SetFixedFlags(true);
    // 0b100101 is 37: the 5 loaded above plus bit 5, worth 32. The value is compared without a
    // mask, so nothing of the extra word 7 may be left in it.
    EXPECT_EQ(options.Pack(), 0b100101u);
}

TEST_F(ExportOptionsTest, DestinationUsesTheSharedExportDestinationAndValidSettings)
{
    SharedExportDest() = 1;
    Set(u"ExportDest", 0); // the shared value is what counts
    profile::WriteText(kPrivate, u"ExportDirectory"_s, u"/exports/"_s);
    Set(u"ExportType", 5);   // refused
    Set(u"ExportCopies", 10); // refused
    CReportDest dest;
    // Setting 2 first shows that a refused copy count leaves the caller's value alone and doesn't
    // reset it to the default of 1.
    dest.SetCopies(2);
    CExportOptions options;
    options.LoadDest(dest);
    EXPECT_EQ(dest.GetDestination(), kDestPrinter);
    EXPECT_EQ(dest.GetFileSpec().GetFolder(), u"/exports/"_s);
    EXPECT_EQ(dest.GetFileSpec().GetFileName(), u"*.PDF"_s);
    EXPECT_EQ(dest.GetFileType(), kFilePdf);
    EXPECT_EQ(dest.GetCopies(), 2);

    Set(u"ExportType", 2);
    // 9 is taken and 10 was refused above, so 9 is the highest count accepted.
    Set(u"ExportCopies", 9);
    options.LoadDest(dest);
    EXPECT_EQ(dest.GetFileType(), kFileXml);
    EXPECT_EQ(dest.GetCopies(), 9);
}

TEST_F(ExportOptionsTest, SavingStoresTheChoiceInTheSharedDestination)
{
    CExportOptions options;
    CReportDest dest;
    dest.SetDestination(kDestScreen);
    dest.SetPath(u"/out/*.TXT"_s);
    dest.SetFileType(kFileText);
    dest.SetCopies(3);
    options.SaveDest(dest);
    EXPECT_EQ(SharedExportDest(), 0);
    EXPECT_EQ(Get(u"ExportDest"), 0);
    EXPECT_EQ(Get(u"ExportType"), 4);
    EXPECT_EQ(Get(u"ExportCopies"), 3);
    // Just the folder is stored. LoadDest builds the file name again as a pattern from the file
    // type.
    EXPECT_EQ(profile::ReadText(kPrivate, u"ExportDirectory"_s, CStr()), u"/out/"_s);

    // Values the dialogs never offer are not stored.
    dest.SetDestination(3);
    dest.SetFileType(kFileTableData);
    dest.SetCopies(10);
    // Each bad value is skipped by itself, so the settings and the shared destination keep what
    // the first save stored.
    options.SaveDest(dest);
    EXPECT_EQ(SharedExportDest(), 0);
    EXPECT_EQ(Get(u"ExportDest"), 0);
    EXPECT_EQ(Get(u"ExportType"), 4);
    EXPECT_EQ(Get(u"ExportCopies"), 3);
}

TEST(ExportFileKinds, TheFirstKnownKindDecidesUnlessASampleFollows)
{
    struct SCase {
        std::vector<const char16_t*> paths;
        bool sample, sampleOrMethod, any;
    };
    // Paths are looked at in order. The .ANC file in the first two rows settles the kind before
    // the method is seen, while in the third row the method comes first and counts, whatever the
    // case of its extension. A sample sets all three results even when it comes last, and unknown
    // files set none.
    const SCase cases[] = {
        {{u"/d/a.ANC", u"/d/b.ANC"}, false, false, true},
        {{u"/d/a.ANC", u"/d/b.MTH"}, false, false, true}, // the method comes too late
        {{u"/d/a.mth", u"/d/b.ANC"}, false, true, true},
        {{u"/d/a.ANC", u"/d/b.MTH", u"/d/c.SMP"}, true, true, true},
        {{u"/d/a.TXT"}, false, false, false},
        {{}, false, false, false},
    };
    for (const SCase& c : cases) {
        std::vector<CFileSpec> paths;
        for (const char16_t* p : c.paths)
            paths.emplace_back(CStr(p));
        const SExportFileKinds kinds = ClassifyExportPaths(paths);
        EXPECT_EQ(kinds.sample, c.sample) << c.paths.size();
        EXPECT_EQ(kinds.sampleOrMethod, c.sampleOrMethod) << c.paths.size();
        EXPECT_EQ(kinds.any, c.any) << c.paths.size();
    }
}

} // namespace
