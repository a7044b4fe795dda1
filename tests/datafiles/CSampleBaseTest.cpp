/*
 * Checks how a sample document opens, saves and lets go of its file, using a minimal concrete
 * sample built on the abstract base. The sample owns two nearly empty sections and counts its save
 * calls, so a test can tell a full save from a save of the collected data alone. Samples opened on
 * one path share the fixture's manager, through which one holder's access, closing flag and status
 * affect another. The order in which holders are opened and destroyed is therefore part of each
 * sharing test. Messages go to a common channel, which a test empties just before the step it
 * checks.
 */
#include "datafiles/CSampleBase.h"

#include "TestParts.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/CollectedDataBase.h"
#include "foundation/COptionKeyNotify.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The real report document and destination; the sample base only passes
// the destination along.

namespace {

class CTestInfo : public CSampleInformationBase {
public:
    explicit CTestInfo(CCoordSubset* parent) : CSampleInformationBase(parent) {}
    std::uint16_t GetSubsetType() const override { return 301; }
    void SetDefaults() override {}
    // The body writes nothing, so the record is its version byte alone. The size has to agree with
    // the bytes really written, because the file refuses a record whose length differs from the
    // announced one.
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    // Text 2 has its own field; any other number lands in text3.
    void SetDescription(int n, const CStr& text) override { (n == 2 ? text2 : text3) = text; }
    void SetSampleIdTexts(const CStr& id) override { ids = id; }
    CStr GetSampleText() const override { return sampleText; }
    void SetSampleText(const CStr& text) override { sampleText = text; }
    CStr text2, text3, ids, sampleText = u"sample text"_s;
};

class CTestCollected : public CollectedDataBase {
public:
    using CollectedDataBase::CollectedDataBase;
    std::uint16_t GetSubsetType() const override { return 303; }
    bool TakeOver(CSubsetFile*) override { return true; }
};

// Identifiers: template followed by counter + 1; advancing moves the counter
// first. A cycling generator always gives the same name.
class CTestIdControl : public CSampleIdControlBase {
public:
    // The copy takes the counter, template, file and cycling flag along, so a clone goes on from
    // the same number and a cycling generator stays cycling.
    std::unique_ptr<CSampleIdControlBase> Clone() const override { return std::make_unique<CTestIdControl>(*this); }
    std::int32_t GetCounter() const override { return counter; }
    CStr GetTemplate() const override { return templateText; }
    void SetTemplate(const CStr& text) override { templateText = text; }
    // Uses the counter as it stands, without the + 1 of MakeNextId: a fresh generator gives "S0"
    // here and "S1" there.
    CStr MakeCurrentId() const override { return templateText + CStr::FromUtf8(std::to_string(counter)); }
    CStr MakeNextId(const CStr& text, bool advance) override
    {
        // Returns before the counter is touched, so even repeated advancing gives "S1" for the
        // template "S".
        if (cycling)
            return text + u"1";
        // From counter 0, a call without advance gives "S1" and leaves 0; a call with advance
        // moves to 1 and gives "S2".
        if (advance)
            ++counter;
        return text + CStr::FromUtf8(std::to_string(counter + 1));
    }
    void SetFileAndCounter(const CFileSpec& path, std::int32_t n) override
    {
        file = path;
        counter = n;
    }
    CFileSpec GetFile() const override { return file; }
    void Reset() override { counter = 0; }
    bool AcceptsPath(const CFileSpec&) const override { return true; }
    bool HasSequence() const override { return !file.IsEmpty(); }

    CStr templateText = u"S"_s;
    std::int32_t counter = 0;
    CFileSpec file;
    bool cycling = false;
};

class CTestSample : public CSampleBase {
public:
    CTestSample(CFileManager* manager, const CFileSpec& path, std::int32_t access)
        : CSampleBase(manager, path, access), info(this), collected(this)
    {
        // These calls wait for this constructor's body because virtual calls made while the base
        // is being constructed would not reach the overrides here, and the two member sections do
        // not exist until the base is complete. The generator is installed before anything is
        // loaded.
        SetIdControl(std::make_unique<CTestIdControl>());
        InitFromFile();
        info.InitFromFile();
        collected.InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return 300; }
    CSampleInformationBase* GetSampleInfo() override { return &info; }
    const CSampleInformationBase* GetSampleInfoConst() const override { return &info; }
    CollectedDataBase* GetCollectedData() override { return &collected; }
    const CollectedDataBase* GetCollectedDataConst() const override { return &collected; }
    const CScriptData* GetScriptData() const override { return nullptr; }
    int SaveCollectedData(CSubsetFile* file) override
    {
        // Counted before the outcome is known, so the number is of attempts, not successes.
        ++collectedSaves;
        return collected.Save(file) ? 1 : 0;
    }
    std::unique_ptr<CSampleIdControlBase> MakeIdGenerator(const CFileSpec&, const CFileSpec&) override
    {
        return std::make_unique<CTestIdControl>();
    }
    bool Save(CSubsetFile* file) override
    {
        ++saves;
        // Stops at the first part that fails, leaving the later ones unwritten. The collected data
        // is saved directly and not through SaveCollectedData, so a full save leaves
        // collectedSaves alone and the two counters stay separate.
        return info.Save(file) && collected.Save(file) && CSampleBase::Save(file);
    }
    // The cast holds only while the generator is the CTestIdControl installed by the constructor;
    // a test that installs another kind must not call this.
    CTestIdControl& Ids() { return static_cast<CTestIdControl&>(*GetIdControl()); }

    CTestInfo info;
    CTestCollected collected;
    int saves = 0;
    int collectedSaves = 0;
};

class CTestLog : public CSampleLogBase {
public:
    explicit CTestLog(CCoordSubset* parent) : CSampleLogBase(parent) { InitFromFile(); }
    std::uint16_t GetSubsetType() const override { return 705; }
    void SetDefaults() override { entries.clear(); }
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    // The time is dropped and an empty text adds no entry, so tests compare texts only.
    void AddEntry(const CTimeStamp&, const CStr& text) override
    {
        if (!text.IsEmpty())
            entries.push_back(text);
    }
    std::vector<CStr> entries;
};

// Collects the file name, without its folder, from each save event it receives. A test only has to
// construct it; there is no separate call to register it.
class CSaveListener : public CBaseEvtNotify<CSampleBase> {
public:
    void OnEvent(const CFileSpec& documentPath, const CFileSpec& filePath) override
    {
        seen.push_back(filePath.GetFileName());
    }
    std::vector<CStr> seen;
};

class SampleBaseTest : public test::DocumentHostTest {
protected:
    std::unique_ptr<CTestSample> Open(const char* name, std::int32_t access)
    {
        // The sample keeps using the fixture's manager, so it has to be destroyed before the
        // fixture; a local variable in the test body is.
        return std::make_unique<CTestSample>(&m_manager, Path(name), access);
    }
    // A sample file on disk with an optional status attribute.
    void MakeSample(const char* name, const char16_t* status)
    {
        // A failed ASSERT in this helper leaves only the helper, and the calling test runs on.
        auto sample = Open(name, accessvalue::kEdit);
        ASSERT_TRUE(sample->IsAttached());
        // An empty path means saving in place, under the name the sample was opened with.
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        if (status) {
            // Set after the save, which writes a status of its own, and directly on the file: a
            // change made through SetStatus would be taken back when this editor goes.
            sample->GetSubsetFile()->SetAttribute(3, CStr(status));
        } else {
            sample->GetSubsetFile()->SetAttribute(3, CStr());
        }
        // Without the commit the changed attribute would not be sure to be on the disk for the
        // next opening.
        ASSERT_TRUE(sample->GetSubsetFile()->Commit());
    }
};

TEST_F(SampleBaseTest, StatusComesFromAttributeThree)
{
    // A missing status, a zero and a text that is no number all fall back to 8; other numbers are
    // taken as they are, such as 17.
    const std::pair<const char16_t*, int> cases[] = {{nullptr, 8}, {u"0", 8}, {u"2", 2}, {u"17", 17}, {u"x", 8}};
    for (const auto& [stored, expected] : cases) {
        MakeSample("s.SMP", stored);
        auto sample = Open("s.SMP", accessvalue::kRead);
        ASSERT_TRUE(sample->IsAttached());
        EXPECT_EQ(sample->GetStatus(), expected) << (stored ? CStr(stored).ToUtf8() : "missing");
    }
}

TEST_F(SampleBaseTest, ANewSampleWritesItsAttributes)
{
    auto sample = Open("new.SMP", accessvalue::kEdit);
    sample->SetDescription(u"my sample"_s);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    // A separate file object reads the file while the sample is still open, so the attributes must
    // come from SaveAs itself and not from the sample's destruction.
    CSubsetFile file(nullptr, Path("new.SMP"), SHubKey(), 3);
    ASSERT_TRUE(file.IsLoaded());
    EXPECT_EQ(file.GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(file.GetAttribute(2), u"Sample"_s);
    EXPECT_EQ(file.GetAttribute(3), u"8"_s);
    EXPECT_EQ(file.GetAttribute(4), u"my sample"_s);
    // This text comes from the information section's GetSampleText, while attribute 4 holds the
    // description set on the sample.
    EXPECT_EQ(file.GetAttribute(9), u"sample text"_s);
    EXPECT_TRUE(file.HasSubset(300));
}

TEST_F(SampleBaseTest, ASampleWithoutItsFileTellsWhy)
{
    MakeSample("held.SMP", u"8");
    auto editor = Open("held.SMP", accessvalue::kEdit);
    ASSERT_TRUE(editor->IsAttached());

    // The message names who holds the file (here an editor), whoever was
    // refused.
    struct SCase {
        std::int32_t access;
        bool attached;
        int code; // 0: open status ok
        const char16_t* message;
    };
    const SCase cases[] = {
        {accessvalue::kAnalysis, false, 2, u"open in an editor"},
        {accessvalue::kAnalysisOwn, false, 2, u"open in an editor"},
        {accessvalue::kEdit, false, 3, u"open in an editor"},
        {accessvalue::kRead, true, 0, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.access);
        test::TakeMessages();
        auto other = Open("held.SMP", c.access);
        EXPECT_EQ(other->IsAttached(), c.attached);
        EXPECT_EQ(other->HasOpenFailed(), c.code != 0);
        // The null message in the reader's row is never used, since that row has code 0.
        if (c.code != 0) {
            EXPECT_EQ(other->GetOpenStatus().GetCode(), c.code);
            other->ReportFileError();
            const auto messages = test::TakeMessages();
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.back().text.Find(CStr(c.message)), -1);
        }
    }

    // Once the editor's frame is closing an analysis may take the file.
    editor->SetClosing(true);
    auto analysis = Open("held.SMP", accessvalue::kAnalysis);
    EXPECT_TRUE(analysis->IsAttached());
    EXPECT_FALSE(analysis->HasOpenFailed());
    // Only one analysis at a time.
    EXPECT_FALSE(Open("held.SMP", accessvalue::kAnalysis)->IsAttached());

    // A sample an analysis runs on (the analysis keeps it for editing and
    // its status says analysing): File > Open is told an analysis holds it.
    MakeSample("running.SMP", u"8");
    auto running = Open("running.SMP", accessvalue::kEdit);
    // The status alone changes the wording: an editor was refused in the table above too, but
    // there the holder had status 8 and the message spoke of an editor.
    running->SetStatus(2);
    auto refused = Open("running.SMP", accessvalue::kEdit);
    EXPECT_FALSE(refused->IsAttached());
    test::TakeMessages();
    refused->ReportFileError();
    const auto messages = test::TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.Find(CStr(u"in use by an analysis")), -1) << messages.back().text.ToUtf8();
}

TEST_F(SampleBaseTest, StatusChangesTravelBetweenHoldersAndAreRestored)
{
    MakeSample("run.SMP", u"8");
    {
        auto editor = Open("run.SMP", accessvalue::kEdit);
        // The closing flag is needed only while the analysis attaches. Clearing it afterwards does
        // not put the analysis out, and leaves two live holders to exchange the status.
        editor->SetClosing(true);
        auto analysis = Open("run.SMP", accessvalue::kAnalysis);
        ASSERT_TRUE(analysis->IsAttached());
        editor->SetClosing(false);

        analysis->SetStatus(2);
        EXPECT_EQ(editor->GetStatus(), 2);   // the editor took it
        EXPECT_EQ(analysis->GetSubsetFile()->GetAttribute(3), u"2"_s);

        // A status query is answered by the editor.
        CodeRequest query(0, 4);
        EXPECT_EQ(m_manager.NotifyIfRegistered(analysis.get(), analysis->GetFileKey(), query), 1);
        EXPECT_EQ(query.GetCode(), 2);
    }
    CSubsetFile file(nullptr, Path("run.SMP"), SHubKey(), 3);
    ASSERT_TRUE(file.IsLoaded());

    // An editor that changed the status puts back what it found when it goes.
    auto editor = Open("run.SMP", accessvalue::kEdit);
    editor->SetStatus(1);
    EXPECT_EQ(editor->GetSubsetFile()->GetAttribute(3), u"1"_s);
    // The 2 set in the block above did not stay behind once both holders had gone; this editor
    // found 8 again.
    EXPECT_EQ(editor->GetStoredStatus(), 8);
    // A plain pointer that owns nothing. The reader opened next keeps the file alive, so the
    // pointer can still be used after the editor is reset.
    CSubsetFile* shared = editor->GetSubsetFile();
    auto reader = Open("run.SMP", accessvalue::kRead); // keeps the file open
    editor.reset();
    EXPECT_EQ(shared->GetAttribute(3), u"8"_s);
}

TEST_F(SampleBaseTest, SavingInPlaceDependsOnTheHolder)
{
    MakeSample("own.SMP", u"8");
    // Made after MakeSample, whose own save would otherwise be in the list.
    CSaveListener listener;
    {
        auto own = Open("own.SMP", accessvalue::kAnalysisOwn);
        ASSERT_TRUE(own->IsAttached());
        EXPECT_TRUE(own->SaveAs(CFileSpec()));
        EXPECT_EQ(own->saves, 1);
        EXPECT_EQ(own->collectedSaves, 0);
    }
    // Checked before the analysis saves, so the single name belongs to the full save.
    EXPECT_EQ(listener.seen, std::vector<CStr>{u"own.SMP"_s});
    {
        auto analysis = Open("own.SMP", accessvalue::kAnalysis);
        ASSERT_TRUE(analysis->IsAttached());
        EXPECT_TRUE(analysis->SaveAs(CFileSpec()));
        EXPECT_EQ(analysis->saves, 0);
        EXPECT_EQ(analysis->collectedSaves, 1);
    }
    {
        auto reader = Open("own.SMP", accessvalue::kRead);
        EXPECT_FALSE(reader->SaveAs(CFileSpec())); // a reader never writes in place
        EXPECT_FALSE(reader->FlushFile());
    }
}

TEST_F(SampleBaseTest, FileNamesFromTheTemplateNeverNameAnExistingFile)
{
    MakeSample("S1.SMP", u"8");
    MakeSample("S2.SMP", u"8");
    auto document = Open("doc.SMP", accessvalue::kEdit);
    ASSERT_TRUE(document->SaveAs(CFileSpec()));

    CFileSpec path = Path("x.SMP");
    // S1 and S2 are taken, so the generator has to reach S3, which it gives with its counter at 2,
    // the same number as the result expected here.
    EXPECT_EQ(MakeFileNameFromTemplate(path, document.get(), document.get()), 2);
    EXPECT_EQ(path.GetFileName(), u"S3.SMP"_s);

    // A generator that keeps giving a taken name fails instead of handing it out.
    document->Ids().cycling = true;
    CFileSpec again = Path("y.SMP");
    EXPECT_EQ(MakeFileNameFromTemplate(again, document.get(), document.get()), -1);
    EXPECT_EQ(again.GetFileName(), u"y.SMP"_s);

    // No document at all.
    CFileSpec none = Path("z.SMP");
    EXPECT_EQ(MakeFileNameFromTemplate(none, nullptr, nullptr), 0);
}

TEST_F(SampleBaseTest, GroupsIdentifiersAndCollectedData)
{
    m_manager.AddGroupName(300, u"Gas Adsorption"_s);
    auto sample = Open("g.SMP", accessvalue::kEdit);
    sample->GetSubsetFile()->SetAttribute(8, u"Unknown Group"_s);
    EXPECT_TRUE(sample->IsFileGroup(u"Unknown Group"_s));
    CStr message;
    EXPECT_FALSE(sample->CheckFileGroup(message));
    EXPECT_NE(message.Find(u"Unknown Group"_s), -1);
    // The message ends with a line break, so a caller can append further lines to it.
    EXPECT_EQ(message.Right(2), u"\r\n"_s);
    // Either the kind's group (attribute 0) or its copy (8) names the file's
    // group; a group the manager knows passes and adds nothing.
    sample->GetSubsetFile()->SetAttribute(0, u"Gas Adsorption"_s);
    EXPECT_TRUE(sample->IsFileGroup(u"Gas Adsorption"_s));
    EXPECT_FALSE(sample->IsFileGroup(u"Mercury"_s));
    sample->GetSubsetFile()->SetAttribute(8, u"Gas Adsorption"_s);
    CStr known;
    EXPECT_TRUE(sample->CheckFileGroup(known));
    EXPECT_TRUE(known.IsEmpty());

    sample->SetSampleId(CStr());
    // An empty identifier is replaced by the generator's current one: template "S" and counter 0
    // give "S0".
    EXPECT_EQ(sample->info.ids, u"S0"_s);
    sample->SetSampleId(u"given"_s);
    EXPECT_EQ(sample->info.ids, u"given"_s);
    sample->SetSampleInfoText(2, u"two"_s);
    EXPECT_EQ(sample->info.text2, u"two"_s);

    sample->SetInstrumentType(5);
    sample->SetReportFlag();
    // Type 5 gives F, the letter five places after A.
    EXPECT_EQ(sample->GetInstrumentTypeLetter(), u'F');
    EXPECT_EQ(sample->GetReportFlag(), 1);
    EXPECT_TRUE(sample->GetAnalysisStartText().IsEmpty());
}

TEST_F(SampleBaseTest, LogEntriesReachTheSampleLogAndInSecureModeTheProgramLog)
{
    auto sample = Open("log.SMP", accessvalue::kEdit);
    EXPECT_FALSE(sample->CreateSampleLog()); // no log kind installed
    // With no log created the entry is simply lost; it is missing from the list compared further
    // down.
    sample->AddLogEntry(CTimeStamp(1700000000), u"ignored"_s);

    SetSampleLogFactory([](CSampleBase& owner) { return std::make_shared<CTestLog>(&owner); });
    EXPECT_TRUE(sample->CreateSampleLog());
    // The factory is shared by the whole program, so it is removed at once for the sake of other
    // tests; the log already made stays with the sample.
    SetSampleLogFactory(nullptr);
    auto* log = static_cast<CTestLog*>(sample->GetSampleLog().get());

    test::TakeMessages();
    sample->AddLogEntry(CTimeStamp(1700000000), u"first"_s);
    EXPECT_TRUE(test::TakeMessages().empty());
    SetOptionKey(8);
    sample->AddLogEntry(CTimeStamp(1700000000), u"second"_s);
    // Cleared before the first ASSERT that follows, so that a failure cannot leave the option set
    // for later tests.
    ClearOptionKey(8);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The last 8 characters are the colon, the space and the 6 letters of the entry; what stands
    // before them is not checked.
    EXPECT_EQ(messages[0].text.Right(8), u": second"_s);
    EXPECT_EQ(log->entries, (std::vector<CStr>{u"first"_s, u"second"_s}));

    sample->SetDefaults(); // empties the log too
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(sample->GetStatus(), 8);
}

} // namespace
