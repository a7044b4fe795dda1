// The sections of a script-test file on their own: each keeps what it was
// given through its file, the script and the report list go into streamed
// segments from 3100 on, older layouts are read, recorded blocks follow the
// sample into another file, and the analysis-script file stands alone.

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlStep.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/CScrReportOpt.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A root that owns the three sections, as the script-test sample does
// (its file's streamed segments from 3100 on).
class CScrTestRoot : public CCoordSubset {
public:
    CScrTestRoot(CFileManager* manager, const CFileSpec& path, std::int32_t flavour)
        : CCoordSubset(manager, path, accessvalue::kEdit, 1)
    {
        if (CSubsetFile* file = GetSubsetFile())
            file->SetFirstStreamedId(3100);
        conditions = std::make_unique<CScrAnalysisCond>(flavour, this);
        reports = std::make_unique<CScrReportOpt>(flavour, this);
        collected = std::make_unique<CScrCollectedData>(this);
        InitFromFile();
    }
    ~CScrTestRoot() override
    {
        collected.reset();
        reports.reset();
        conditions.reset();
    }
    std::uint16_t GetSubsetType() const override { return 1050; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    bool Save(CSubsetFile* file) override
    {
        file->SetFirstStreamedId(3100);
        if (file == GetSubsetFile()) {
            conditions->ReleaseScriptSegment(file);
            reports->ReleaseListSegment(file);
        }
        return CCoordSubset::Save(file) && conditions->Save(file) && reports->Save(file) && collected->Save(file)
               && file->Commit();
    }
    // Writes a section of raw bytes (version byte 1) into the own file.
    bool WriteRaw(std::uint16_t type, const std::string& body)
    {
        test::CPayloadPart part(GetHub(), type, body);
        return GetSubsetFile()->WriteSubset(part) && GetSubsetFile()->Commit();
    }

    std::unique_ptr<CScrAnalysisCond> conditions;
    std::unique_ptr<CScrReportOpt> reports;
    std::unique_ptr<CScrCollectedData> collected;
};

class ScrSectionsTest : public test::DocumentHostTest {};

// A report list of two reports (count, then kind and a record each).
std::string TwoReportList()
{
    std::ostringstream os;
    bin::Write<std::uint16_t>(os, 2);
    for (std::uint16_t kind : {1, 0}) {
        bin::Write<std::uint16_t>(os, kind);
        bin::Write<std::uint8_t>(os, 1);
        bin::Write<std::uint32_t>(os, 0xABCD0000u + kind);
    }
    return os.str();
}

void FillSections(CScrTestRoot& root)
{
    root.conditions->SetDescription(u"Manifold leak"_s);
    root.conditions->GetScript().SetBody(4, "EVACUATE;HOLD 600;RECORD P1");
    root.reports->SetDescription(u"Leak reports"_s);
    root.reports->GetReportList().SetBody(1, TwoReportList());
    root.collected->SetDescription(u"Run 17"_s);
    root.collected->SetStartTime(1700000000);
    root.collected->SetEndTime(1700003600);
    root.collected->GetTable(3).valuesPerRecord = 2;
    root.collected->GetTable(3).recordCount = 5;
    root.collected->GetTable(3).blocks = {{2000, 5}};
    root.collected->GetRunConditions() = {{7, 1}, {12, 300}};
}

TEST_F(ScrSectionsTest, EverySectionReadsBackWhatWasSaved)
{
    for (const std::int32_t flavour : {0, 1}) {
        const CFileSpec path = Path(flavour == 0 ? "a.SVT" : "a.SVT-067");
        {
            CScrTestRoot root(&m_manager, path, flavour);
            FillSections(root);
            ASSERT_TRUE(root.SaveAs(CFileSpec())) << flavour;
            EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100) << "segments start at 3100";
            EXPECT_EQ(root.reports->GetListSegmentId(), 3101);
            // A second save writes both again, into the freed ids.
            ASSERT_TRUE(root.SaveAs(CFileSpec()));
            EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100);
            EXPECT_EQ(root.reports->GetListSegmentId(), 3101);
            EXPECT_FALSE(root.GetSubsetFile()->HasSubset(3102)) << "no segment left behind";
        }
        CScrTestRoot back(&m_manager, path, flavour);
        EXPECT_EQ(back.conditions->GetSubsetType(), flavour == 0 ? 1052 : 1621);
        EXPECT_EQ(back.reports->GetSubsetType(), flavour == 0 ? 1053 : 1622);
        EXPECT_EQ(back.conditions->GetDescription(), u"Manifold leak"_s);
        EXPECT_EQ(back.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
        EXPECT_EQ(back.conditions->GetScript().GetVersion(), 4) << "the script's own version stays";
        EXPECT_EQ(back.reports->GetDescription(), u"Leak reports"_s);
        EXPECT_EQ(back.reports->GetReportList().GetBody(), TwoReportList());
        EXPECT_EQ(back.reports->GetReportCount(), 2);
        EXPECT_EQ(back.collected->GetDescription(), u"Run 17"_s);
        EXPECT_EQ(back.collected->GetStartTime().GetTime64(), 1700000000);
        EXPECT_EQ(back.collected->GetEndTime().GetTime64(), 1700003600);
        EXPECT_TRUE(back.collected->HasRun());
        EXPECT_EQ(back.collected->GetTable(3).blocks, (std::vector<CScrCollTableData::SBlock>{{2000, 5}}));
        EXPECT_EQ(back.collected->GetTable(3).recordCount, 5u);
        EXPECT_EQ(back.collected->GetTable(3).valuesPerRecord, 2);
        EXPECT_EQ(back.collected->GetRunConditions().at(12), 300);
        EXPECT_EQ(&back.collected->GetTable(200), &back.collected->GetTable(0)) << "past 127: table 0";
    }
}

TEST_F(ScrSectionsTest, DefaultsAreThoseOfAFreshTest)
{
    CScrTestRoot root(&m_manager, Path("fresh.SVT"), 0);
    EXPECT_EQ(root.conditions->GetDescription(), u"Script Test Conditions"_s);
    EXPECT_EQ(root.reports->GetDescription(), u"Script Test Report Options"_s);
    EXPECT_EQ(root.reports->GetReportCount(), 0);
    EXPECT_FALSE(root.collected->HasRun());
}

TEST_F(ScrSectionsTest, LoadingFromAnotherFileKeepsTheOwnSegments)
{
    {
        CScrTestRoot other(&m_manager, Path("other.SVT"), 0);
        other.conditions->GetScript().SetBody(1, "A");
        ASSERT_TRUE(other.SaveAs(CFileSpec()));
        // Write the script once more without freeing 3100: it lies in 3102.
        other.conditions->ReleaseScriptSegment(nullptr);
        ASSERT_TRUE(other.conditions->Save(other.GetSubsetFile()));
        ASSERT_TRUE(other.GetSubsetFile()->Commit());
        ASSERT_EQ(other.conditions->GetScriptSegmentId(), 3102);
    }
    {
        CScrTestRoot root(&m_manager, Path("own.SVT"), 0);
        root.conditions->GetScript().SetBody(1, "BC");
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        ASSERT_EQ(root.conditions->GetScriptSegmentId(), 3100);
        ASSERT_TRUE(root.conditions->LoadFrom(Path("other.SVT"), accessvalue::kRead));
        EXPECT_EQ(root.conditions->GetScript().GetBody(), "A");
        EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100) << "the own file's id stays";
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
    }
    CScrTestRoot back(&m_manager, Path("own.SVT"), 0);
    EXPECT_EQ(back.conditions->GetScript().GetBody(), "A");
}

// Taking a section from a file that does not hold it (an import of the
// wrong file) fails and keeps what the section held: the script or the
// report list being edited is not lost.
TEST_F(ScrSectionsTest, AFailedLoadFromAnotherFileKeepsWhatTheSectionHeld)
{
    {
        CScrReportOpt reportsOnly(0, &m_manager, Path("only.SRO"), accessvalue::kEdit);
        ASSERT_TRUE(reportsOnly.SaveAs(CFileSpec()));
        CScrAnalysisCond scriptOnly(0, &m_manager, Path("only.SAC"), accessvalue::kEdit);
        ASSERT_TRUE(scriptOnly.SaveAs(CFileSpec()));
    }
    CScrTestRoot root(&m_manager, Path("keep.SVT"), 0);
    FillSections(root);
    ASSERT_TRUE(root.SaveAs(CFileSpec()));
    const std::uint16_t segment = root.conditions->GetScriptSegmentId();
    EXPECT_FALSE(root.conditions->LoadFrom(Path("only.SRO"), accessvalue::kRead));
    EXPECT_EQ(root.conditions->GetDescription(), u"Manifold leak"_s);
    EXPECT_EQ(root.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
    EXPECT_EQ(root.conditions->GetScriptSegmentId(), segment);
    EXPECT_FALSE(root.reports->LoadFrom(Path("only.SAC"), accessvalue::kRead));
    EXPECT_EQ(root.reports->GetDescription(), u"Leak reports"_s);
    EXPECT_EQ(root.reports->GetReportCount(), 2);

    // A failed read of the own file still leaves the defaults.
    CSubsetFile* own = root.GetSubsetFile();
    own->RemoveSubset(root.conditions->GetScriptSegmentId());
    EXPECT_FALSE(root.conditions->Load(own));
    EXPECT_EQ(root.conditions->GetScript().GetStepCount(), 0);
}

// Exporting the test's script into a file of its own (Export Script...)
// keeps the id of the test's own segment: the test saved afterwards still
// finds its script, and the exported file holds the same script.
TEST_F(ScrSectionsTest, SavingIntoAnotherFileKeepsTheOwnSegment)
{
    {
        CScrTestRoot root(&m_manager, Path("export.SVT"), 0);
        FillSections(root);
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        // The script written once more without freeing its first segment:
        // its id is not the one a new file gives first.
        root.conditions->ReleaseScriptSegment(nullptr);
        ASSERT_TRUE(root.conditions->Save(root.GetSubsetFile()));
        ASSERT_TRUE(root.GetSubsetFile()->Commit());
        const std::uint16_t own = root.conditions->GetScriptSegmentId();
        ASSERT_NE(own, 3100);
        ASSERT_TRUE(root.conditions->SaveAs(Path("exported.SAC")));
        EXPECT_EQ(root.conditions->GetScriptSegmentId(), own) << "the test's own id stays";
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
    }
    CScrTestRoot back(&m_manager, Path("export.SVT"), 0);
    EXPECT_EQ(back.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
    CScrAnalysisCond exported(0, &m_manager, Path("exported.SAC"), accessvalue::kRead);
    EXPECT_EQ(exported.GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
    EXPECT_EQ(exported.GetDescription(), u"Manifold leak"_s);
}

TEST_F(ScrSectionsTest, OlderLayoutsCarryTheirRecordInline)
{
    // Version 1: a 41-character description, then the record itself.
    const auto legacy = [](const char* description, const std::string& record) {
        std::string body(41, '\0');
        body.replace(0, std::char_traits<char>::length(description), description);
        return body + record;
    };
    const std::string script = std::string(1, '\x02') + "S1";  // version 2, body "S1"
    const std::string list = std::string(1, '\x01') + std::string("\x01\x00\x00\x00", 4);
    {
        CScrTestRoot root(&m_manager, Path("old.SVT"), 0);
        ASSERT_TRUE(root.WriteRaw(1052, legacy("Old conditions", script)));
        ASSERT_TRUE(root.WriteRaw(1053, legacy("Old reports", list)));
    }
    {
        CScrTestRoot root(&m_manager, Path("old.SVT"), 0);
        EXPECT_EQ(root.conditions->GetDescription(), u"Old conditions"_s);
        EXPECT_EQ(root.conditions->GetScript().GetBody(), "S1");
        EXPECT_EQ(root.reports->GetDescription(), u"Old reports"_s);
        EXPECT_EQ(root.reports->GetReportCount(), 1);
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        EXPECT_NE(root.conditions->GetScriptSegmentId(), 0) << "written back with a segment";
    }
    CScrTestRoot back(&m_manager, Path("old.SVT"), 0);
    EXPECT_EQ(back.conditions->GetScript().GetBody(), "S1");
    EXPECT_EQ(back.conditions->GetScript().GetVersion(), 2);
    EXPECT_EQ(back.reports->GetReportCount(), 1);
}

// A version-2 conditions body: the 41-character legacy description, then
// the id of the segment that holds the script; it reads into today's
// model and the next save writes version 3 with a new segment.
TEST_F(ScrSectionsTest, AVersionTwoConditionsBodyReadsItsDescriptionAndSegment)
{
    struct CVersionTwoPart : test::CPayloadPart {
        using CPayloadPart::CPayloadPart;
        std::uint8_t GetVersion() const override { return 2; }
        bool CanReadVersion(std::uint8_t) const override { return true; }
    };
    std::uint16_t segment = 0;
    {
        CScrTestRoot root(&m_manager, Path("v2.SVT"), 0);
        FillSections(root);
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        segment = root.conditions->GetScriptSegmentId();
        ASSERT_NE(segment, 0);
        std::string body(41, '\0');
        const std::string description = "Two-layout conditions";
        body.replace(0, description.size(), description);
        std::ostringstream id;
        bin::Write<std::uint16_t>(id, segment);
        CVersionTwoPart part(root.GetHub(), 1052, body + id.str());
        ASSERT_TRUE(root.GetSubsetFile()->WriteSubset(part) && root.GetSubsetFile()->Commit());
    }
    {
        CScrTestRoot root(&m_manager, Path("v2.SVT"), 0);
        EXPECT_EQ(root.conditions->GetDescription(), u"Two-layout conditions"_s);
        EXPECT_EQ(root.conditions->GetScriptSegmentId(), segment);
        EXPECT_EQ(root.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
    }
    CScrTestRoot back(&m_manager, Path("v2.SVT"), 0);
    CVersionTwoPart stored(back.GetHub(), 1052);
    ASSERT_TRUE(back.GetSubsetFile()->ReadSubsetDirect(stored));
    EXPECT_EQ(stored.GetVersionByte(), 3) << "written back in today's layout";
    EXPECT_EQ(back.conditions->GetDescription(), u"Two-layout conditions"_s);
    EXPECT_EQ(back.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");
}

// A first-layout collected-data body: 32 entries per word array, a
// 64-character run description, 32 table records, the start and end
// stamps and no run conditions. It reads with tables 32 to 127 empty and
// is written back in today's layout.
TEST_F(ScrSectionsTest, AFirstLayoutCollectedDataBodyReadsWithItsThirtyTwoTables)
{
    const CTimeStamp start(1700000000);
    const CTimeStamp end(1700003600);
    std::ostringstream body;
    for (const int array : {0, 1, 2})
        for (std::uint16_t i = 0; i < 32; ++i)
            bin::Write<std::uint16_t>(body, i == 3 ? (array == 0 ? 2 : array == 1 ? 5 : 0) : 0);
    std::string description(64, '\0');
    description.replace(0, 7, "Old run");
    body << description;
    for (std::uint16_t i = 0; i < 32; ++i) {
        bin::Write<std::uint8_t>(body, 1);
        bin::Write<std::uint16_t>(body, i == 3 ? 1 : 0);
        if (i == 3) {
            bin::Write<std::uint16_t>(body, 2000);
            bin::Write<std::uint16_t>(body, 5);
        }
        bin::Write<std::uint32_t>(body, i == 3 ? 5 : 0);
        bin::Write<std::uint16_t>(body, i == 3 ? 2 : 0);
    }
    start.Write(body);
    end.Write(body);
    {
        CScrTestRoot root(&m_manager, Path("first.SVT"), 0);
        ASSERT_TRUE(root.WriteRaw(1054, body.str()));
    }
    for (const bool writtenBack : {false, true}) {
        SCOPED_TRACE(writtenBack ? "written back" : "as stored");
        CScrTestRoot root(&m_manager, Path("first.SVT"), 0);
        const CScrCollectedData& data = *root.collected;
        EXPECT_EQ(data.GetDescription(), u"Old run"_s);
        EXPECT_EQ(data.GetTable(3).valuesPerRecord, 2);
        EXPECT_EQ(data.GetTable(3).recordCount, 5u);
        EXPECT_EQ(data.GetTable(3).blocks, (std::vector<CScrCollTableData::SBlock>{{2000, 5}}));
        EXPECT_EQ(data.GetSequence(3), 5);
        EXPECT_EQ(data.GetTable(40).recordCount, 0u) << "beyond the first layout's 32 tables";
        EXPECT_TRUE(data.GetTable(40).blocks.empty());
        EXPECT_EQ(data.GetStartTime().GetTime64(), start.GetTime64());
        EXPECT_EQ(data.GetEndTime().GetTime64(), end.GetTime64());
        EXPECT_TRUE(data.GetRunConditions().empty());
        if (!writtenBack)
            ASSERT_TRUE(root.SaveAs(CFileSpec()));
    }
}

// A collected-data body cut short does not load: the run's section keeps
// its defaults rather than half a table list, and the file still opens.
TEST_F(ScrSectionsTest, ACutCollectedDataBodyFailsAndKeepsTheDefaults)
{
    struct CVersionFourPart : test::CPayloadPart {
        using CPayloadPart::CPayloadPart;
        std::uint8_t GetVersion() const override { return 4; }
        bool CanReadVersion(std::uint8_t) const override { return true; }
    };
    {
        CScrTestRoot root(&m_manager, Path("cut.SVT"), 0);
        FillSections(root);
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        CVersionFourPart stored(root.GetHub(), 1054);
        ASSERT_TRUE(root.GetSubsetFile()->ReadSubsetDirect(stored));
        ASSERT_EQ(stored.GetVersionByte(), 4);
        ASSERT_GT(stored.m_payload.size(), 100u);
        CVersionFourPart cut(root.GetHub(), 1054, stored.m_payload.substr(0, stored.m_payload.size() / 2));
        ASSERT_TRUE(root.GetSubsetFile()->WriteSubset(cut) && root.GetSubsetFile()->Commit());
    }
    CScrTestRoot root(&m_manager, Path("cut.SVT"), 0);
    ASSERT_NE(root.GetSubsetFile(), nullptr);
    EXPECT_FALSE(root.collected->Load(root.GetSubsetFile()));
    EXPECT_EQ(root.collected->GetDescription(), CScrCollectedData(nullptr).GetDescription());
    EXPECT_EQ(root.collected->GetTable(3).recordCount, 0u);
    EXPECT_TRUE(root.collected->GetTable(3).blocks.empty());
    EXPECT_TRUE(root.collected->GetRunConditions().empty());
    EXPECT_EQ(root.conditions->GetDescription(), u"Manifold leak"_s) << "the other sections read on";
}

// The collected data as the second and third layouts stored them (a
// 64-character description, then a tagged one; neither with run
// conditions) read with all 128 tables; a layout newer than this program
// knows is refused and leaves the defaults, the rest of the file opening.
TEST_F(ScrSectionsTest, OlderCollectedDataLayoutsReadAndANewerOneIsRefused)
{
    struct CVersionedPart : test::CPayloadPart {
        CVersionedPart(Hub* hub, std::uint8_t version, std::string payload = {})
            : CPayloadPart(hub, 1054, std::move(payload)), version(version)
        {
        }
        std::uint8_t GetVersion() const override { return version; }
        bool CanReadVersion(std::uint8_t) const override { return true; }
        std::uint8_t version;
    };
    std::string current;
    {
        CScrTestRoot root(&m_manager, Path("layouts.SVT"), 0);
        FillSections(root);
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        CVersionedPart stored(root.GetHub(), 4);
        ASSERT_TRUE(root.GetSubsetFile()->ReadSubsetDirect(stored));
        current = stored.m_payload;
    }
    std::ostringstream tagged;
    CStr(u"Run 17"_s).Write(tagged);
    constexpr std::size_t kWords = 3 * 256;
    const std::size_t conditions = 4 + 6 * 2;
    ASSERT_GT(current.size(), kWords + tagged.str().size() + conditions);
    const std::string withoutConditions = current.substr(0, current.size() - conditions);
    std::string narrow(64, '\0');
    narrow.replace(0, 6, "Run 17");
    const std::string second = current.substr(0, kWords) + narrow +
                               withoutConditions.substr(kWords + tagged.str().size());
    const struct {
        std::uint8_t version;
        std::string body;
        bool reads;
    } cases[] = {{2, second, true}, {3, withoutConditions, true}, {5, current, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored version " << int(c.version));
        {
            CScrTestRoot root(&m_manager, Path("layouts.SVT"), 0);
            CVersionedPart part(root.GetHub(), c.version, c.body);
            ASSERT_TRUE(root.GetSubsetFile()->WriteSubset(part) && root.GetSubsetFile()->Commit());
        }
        CScrTestRoot root(&m_manager, Path("layouts.SVT"), 0);
        const CScrCollectedData& data = *root.collected;
        EXPECT_EQ(root.collected->Load(root.GetSubsetFile()), c.reads);
        EXPECT_EQ(data.GetDescription(), c.reads ? u"Run 17"_s : CStr());
        EXPECT_EQ(data.GetTable(3).recordCount, c.reads ? 5u : 0u);
        EXPECT_EQ(data.GetTable(3).blocks.size(), c.reads ? 1u : 0u);
        EXPECT_EQ(data.GetStartTime().GetTime64(),
                  c.reads ? CTimeStamp(1700000000).GetTime64() : CScrCollectedData(nullptr).GetStartTime().GetTime64());
        EXPECT_TRUE(data.GetRunConditions().empty());
        EXPECT_EQ(root.conditions->GetDescription(), u"Manifold leak"_s) << "the other sections read on";
    }
}

// Run times stored by another writer (a weekday and day of year its clock
// left as they were, a daylight-saving flag this zone would not set) come
// back field for field, and the next write puts the same bytes back.
TEST_F(ScrSectionsTest, StoredRunTimesReadAndWriteBackUnchanged)
{
    CScrCollectedData written(nullptr);
    written.SetDescription(u"Run 17"_s);
    std::ostringstream first;
    ASSERT_TRUE(written.Write(first));
    std::string body = first.str();
    std::tm fields{};
    fields.tm_sec = 30;
    fields.tm_min = 20;
    fields.tm_hour = 10;
    fields.tm_mday = 1;
    fields.tm_mon = 6;
    fields.tm_year = 126;
    fields.tm_isdst = 1;
    CTimeStamp start;
    start.SetFromTm(fields);
    fields.tm_hour = 11;
    CTimeStamp end;
    end.SetFromTm(fields);
    std::ostringstream stamps;
    start.Write(stamps);
    end.Write(stamps);
    // No run conditions: the two stamps are the 36 bytes before the count.
    body.replace(body.size() - 4 - 36, 36, stamps.str());

    CScrCollectedData read(nullptr);
    std::istringstream is(body);
    ASSERT_TRUE(read.Read(is));
    EXPECT_TRUE(read.GetStartTime().Equals(start));
    EXPECT_TRUE(read.GetEndTime().Equals(end));
    std::ostringstream again;
    ASSERT_TRUE(read.Write(again));
    EXPECT_EQ(again.str(), body);
}

TEST_F(ScrSectionsTest, RecordedBlocksFollowIntoAnotherFile)
{
    {
        CScrTestRoot root(&m_manager, Path("rec.SVT"), 0);
        FillSections(root);
        ASSERT_TRUE(root.WriteRaw(2000, "five records"));
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        ASSERT_TRUE(root.SaveAs(Path("rec-copy.SVT")));
    }
    ASSERT_TRUE(Path("rec-copy.SVT").FileExists());
    CScrTestRoot copy(&m_manager, Path("rec-copy.SVT"), 0);
    ASSERT_NE(copy.GetSubsetFile(), nullptr) << m_manager.GetLastError();
    test::CPayloadPart block(copy.GetHub(), 2000);
    ASSERT_TRUE(copy.GetSubsetFile()->ReadSubsetDirect(block));
    EXPECT_EQ(block.m_payload, "five records");
    EXPECT_EQ(copy.conditions->GetScript().GetBody(), "EVACUATE;HOLD 600;RECORD P1");

    // A block listed by a table but missing from the file fails the copy.
    CScrTestRoot broken(&m_manager, Path("broken.SVT"), 0);
    broken.collected->GetTable(0).blocks = {{2001, 1}};
    ASSERT_TRUE(broken.SaveAs(CFileSpec()));
    EXPECT_FALSE(broken.SaveAs(Path("broken-copy.SVT")));
    EXPECT_FALSE(Path("broken-copy.SVT").FileExists());
}

TEST_F(ScrSectionsTest, ScriptFilesStandAlone)
{
    const CFileSpec path = Path("leak.SAC-067");
    {
        CScrAnalysisCond file(1, &m_manager, path, accessvalue::kEdit);
        ASSERT_TRUE(file.IsValid());
        file.SetDescription(u"Degas unit leak"_s);
        file.GetScript().SetBody(1, "OPEN V1");
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(2), u"AnlCond"_s);
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(4), u"Degas unit leak"_s);
    }
    CScrAnalysisCond back(1, &m_manager, path, accessvalue::kRead);
    EXPECT_EQ(back.GetSubsetType(), 1621);
    EXPECT_EQ(back.GetDescription(), u"Degas unit leak"_s);
    EXPECT_EQ(back.GetScript().GetBody(), "OPEN V1");
    {
        CScrReportOpt reports(0, &m_manager, Path("r.SRO"), accessvalue::kEdit);
        reports.GetReportList().SetBody(1, TwoReportList());
        ASSERT_TRUE(reports.SaveAs(CFileSpec()));
        EXPECT_EQ(reports.GetSubsetFile()->GetAttribute(2), u"ROpts"_s);
    }
    CScrReportOpt reports(0, &m_manager, Path("r.SRO"), accessvalue::kRead);
    EXPECT_EQ(reports.GetReportCount(), 2);

    // A section whose script segment is gone fails to load and keeps nothing
    // half-read.
    CScrAnalysisCond broken(1, &m_manager, path, accessvalue::kEdit);
    CSubsetFile* file = broken.GetSubsetFile();
    file->RemoveSubset(broken.GetScriptSegmentId());
    ASSERT_TRUE(file->Commit());
    EXPECT_FALSE(broken.Load(file));
    EXPECT_EQ(broken.GetDescription(), u"Script Test Conditions"_s);
    EXPECT_EQ(broken.GetScript().GetStepCount(), 0);
    EXPECT_FALSE(broken.GetScript().HoldsUnreadBytes());
}

// A script file saved under a new name goes on living in the new file: a
// reader of that file meanwhile, and the file saved there once more and
// read again, find the script (the old file's segment id means nothing in
// the new one).
TEST_F(ScrSectionsTest, AScriptFileSavedUnderANewNameKeepsItsScriptThere)
{
    CScrAnalysisCond file(0, &m_manager, Path("first.SAC"), accessvalue::kEdit);
    file.GetScript().SetBody(1, "OPEN V1");
    ASSERT_TRUE(file.SaveAs(CFileSpec()));
    ASSERT_TRUE(file.SaveAs(CFileSpec()));
    ASSERT_NE(file.GetScriptSegmentId(), 3100) << "an id the new file does not give first";

    ASSERT_TRUE(file.SaveAs(Path("renamed.SAC")));
    EXPECT_EQ(file.GetSubsetFile()->GetFileSpec().GetFullPath(), Path("renamed.SAC").GetFullPath());
    {
        CScrAnalysisCond reader(0, &m_manager, Path("renamed.SAC"), accessvalue::kRead);
        EXPECT_EQ(reader.GetScript().GetBody(), "OPEN V1") << "read while the file is held";
    }
    file.GetScript().SetBody(1, "OPEN V2");
    ASSERT_TRUE(file.SaveAs(CFileSpec()));
    CScrAnalysisCond back(0, &m_manager, Path("renamed.SAC"), accessvalue::kRead);
    EXPECT_EQ(back.GetScript().GetBody(), "OPEN V2");
}

// The conditions hold the script itself: its steps are read from the
// file's segment and written back as the same bytes.
TEST_F(ScrSectionsTest, ConditionsHoldTheScriptAndWriteItBackUnchanged)
{
    RegisterStandardScriptSteps();
    const CFileSpec path = Path("steps.SAC");
    std::string stored;
    {
        CScrAnalysisCond file(0, &m_manager, path, accessvalue::kEdit);
        CScrAnlScript& script = file.GetScript();
        script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
        script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
        stored = file.GetScript().GetBody();
        ASSERT_TRUE(file.Save(file.GetSubsetFile()));
    }
    CScrAnalysisCond back(0, &m_manager, path, accessvalue::kEdit);
    ASSERT_EQ(back.GetScript().GetStepCount(), 3);
    EXPECT_TRUE(back.GetScript().GetStep(2)->IsRepeatStop());
    EXPECT_FALSE(back.GetScript().HoldsUnreadBytes());
    EXPECT_EQ(back.GetScript().GetBody(), stored);

    // The report of a script-test sample lists the script's steps after its
    // description, numbered as the editor numbers them.
    back.SetDescription(u"Leak test"_s);
    ScrReportRows rows;
    back.AddReportRows(rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value, u"Leak test"_s);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i + 1].label, CStr(FormatFromText(u"%d") % static_cast<int>(i + 1)));
        EXPECT_EQ(rows[i + 1].value, back.GetScript().GetStep(i)->GetReportText());
    }
    CScrAnalysisCond empty(0, &m_manager, Path("empty.SAC"), accessvalue::kEdit);
    ScrReportRows none;
    empty.AddReportRows(none);
    EXPECT_EQ(none.size(), 1u) << "an empty script adds no step rows";
}

} // namespace
