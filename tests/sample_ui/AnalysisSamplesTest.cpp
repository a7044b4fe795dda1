// The per-port sample list of an analysis: selectable ports, file checks,
// shared samples, the ready flag, the stored list and the method file.

#include "sample/SampleFixture.h"
#include "support/QtTestApp.h"

#include "datafiles/CSubsetFile.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "sample/CAnalysisSamplesData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

namespace {

// The gas-adsorption list's masks: collected 1 and 4, accepted 8 and 64.
constexpr std::uint32_t kCollected = 5;
// The two masks share no bit: 5 & 72 is 0. A file saved with status 8 therefore matches the
// accepted mask alone, and one with status 1 the collected mask alone, which is why the tests
// below use these two values.
constexpr std::uint32_t kAccepted = 72;

// A list whose file dialog answers with the files a test gives it.
class CChoosingList : public CAnalysisSamplesData {
public:
    using CAnalysisSamplesData::CAnalysisSamplesData;
    // Stays set until a test replaces it, so a second SelectFiles on the same list is offered the
    // same files again.
    std::vector<CFileSpec> answer;
    // Holds the request of the latest dialog alone, so a test must read it before the next
    // SelectFiles overwrites it.
    SSampleFileChoice asked;
    int dialogs = 0;

protected:
    // Records the request before answering, so a test can inspect it even when the selection is
    // refused afterwards. An empty answer returns false.
    bool ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files) override
    {
        ++dialogs;
        asked = choice;
        files = answer;
        return !files.empty();
    }
};

// Frames as the list sees them: one container per open file.
class CFakeFrames : public CAnalysisFrameHost {
public:
    // The flags are the test's controls and readings: a test sets refuses to make the frame stay
    // open, while closed marks the entry instead of erasing it, which keeps the positions in the
    // two vectors matched.
    struct SFrame {
        CFileSpec path;
        // A plain pointer that the fake never deletes, whatever owns says. A test that has a frame
        // opened on a document must free that document itself.
        CCoordSubset* document = nullptr;
        bool owns = true;
        bool refuses = false;
        bool closed = false;
    };
    // Entry i here belongs to entry i of frames, so both may grow only together, through Open. The
    // containers sit behind unique_ptr because their addresses serve as handles and must survive
    // the vector's growth.
    std::vector<std::unique_ptr<CContainer>> containers;
    std::vector<SFrame> frames;

    CContainer* Open(const CFileSpec& path, CCoordSubset* document)
    {
        containers.push_back(std::make_unique<CContainer>());
        frames.push_back({path, document});
        return containers.back().get();
    }
    // Finds the frame by the container's address and returns null for a container that Open did
    // not hand out. The overrides below use the result unchecked, so they need a container from
    // this host. The pointer leads into the vector and is void after the next Open; look it up
    // afresh instead of keeping it.
    SFrame* FrameOf(CContainer* c)
    {
        for (std::size_t i = 0; i < containers.size(); ++i)
            if (containers[i].get() == c)
                return &frames[i];
        return nullptr;
    }
    // Skips closed frames, so once a close succeeded the same path counts as not open, and a frame
    // opened later on that path is found instead of the old entry.
    CContainer* FindContainerByFile(const CFileSpec& path) override
    {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (!frames[i].closed && frames[i].path.IsSamePathAs(path))
                return containers[i].get();
        return nullptr;
    }
    CCoordSubset* GetDocumentOf(CContainer* c) override { return FrameOf(c)->document; }
    void SetOwnsDocument(CContainer* c, bool owns) override { FrameOf(c)->owns = owns; }
    // A refusal leaves closed false and returns false, so the frame can still be found and asked
    // again after the test clears refuses.
    bool CloseIfAllowed(CContainer* c) override
    {
        SFrame* f = FrameOf(c);
        f->closed = !f->refuses;
        return f->closed;
    }
    // Closes even a frame marked as refusing; that flag governs CloseIfAllowed alone.
    void CloseAfterSaveQuery(CContainer* c) override { FrameOf(c)->closed = true; }
    void Activate(CContainer*) override {}
    // Files the frame under the document's own path, which is how FindContainerByFile can later
    // find an editor that the list opened.
    CContainer* OpenFrame(CCoordSubset& document) override { return Open(document.GetFileSpec(), &document); }
};

class AnalysisSamplesTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        SampleFixture::SetUp();
        RegisterGasAdsSubsetFactories(false);
    }
    void TearDown() override
    {
        // The fake host is a local of the test body and is already destroyed here, so the pointer
        // to it must be dropped before anything else is torn down.
        SetAnalysisFrameHost(nullptr);
        ClearSubsetFactories();
        SampleFixture::TearDown();
    }
    // Saves a sample under the given name and returns its path. The sample object dies on return,
    // so it no longer holds the file when a list takes it. A failed save is reported but does not
    // stop the test.
    CFileSpec MakeSampleFile(const char* name, std::uint16_t status)
    {
        auto sample = NewSample(name);
        sample->SetStatus(status);
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        return Path(name);
    }
    std::unique_ptr<CChoosingList> GasList(std::uint32_t ports)
    {
        return std::make_unique<CChoosingList>(CGasAdsSample::kTypeCode, ports, kCollected, kAccepted);
    }
    // Messages carrying the fixed words of a resource text (its longest
    // run without a "%s").
    static int CountMessages(const std::vector<CLogger::SQueued>& messages, int number)
    {
        // Compares by fixed words because the placeholders are already filled in a queued message.
        // For a text "File %s is open" the runs are "File " with 5 characters and " is open" with
        // 8, so the second is searched for. A text without any fixed words would leave the search
        // string empty and match each message.
        const std::string text = CStr(number).ToUtf8();
        std::string words;
        std::size_t from = 0;
        while (from <= text.size()) {
            // When no "%s" is left, find gives npos, the largest value, and min turns it into the
            // end of the text, so the last run is measured too.
            const std::size_t at = std::min(text.find("%s", from), text.size());
            if (at - from > words.size())
                words = text.substr(from, at - from);
            // Steps over the two characters of "%s". After the last run this lands beyond the
            // text's size and ends the loop.
            from = at + 2;
        }
        int n = 0;
        // Adds at most one per message, even if the words occur in it twice.
        for (const auto& m : messages)
            n += m.text.ToUtf8().find(words) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(AnalysisSamplesTest, OnePortListAnswersOnlyPortZero)
{
    auto list = GasList(1);
    EXPECT_TRUE(list->IsSinglePortMode());
    ASSERT_TRUE(list->AssignFile(0, MakeSampleFile("a.SMP", 8)));
    // Port 0 is the sole valid port of a one-port list. The same calls on port 1 must be ignored
    // without harm, and its getters must answer with 0, false, an empty path or null.
    list->SetPortValue(0, 2);
    list->SetPortValue(1, 2);
    list->SetPortFlag(1, 1);
    EXPECT_EQ(list->GetPortValue(0), 2);
    EXPECT_EQ(list->GetPortValue(1), 0);
    EXPECT_FALSE(list->IsPortFlagSet(1));
    EXPECT_TRUE(list->GetPortFile(1).GetFullPath().IsEmpty());
    EXPECT_EQ(list->LockSample(1), nullptr);
    // Writing 7 and then asking again must give 0, so the throw-away word has to be cleared on
    // each request; otherwise one stray write would show up in the next.
    list->GetPortFlagRef(3) = 7;
    EXPECT_EQ(list->GetPortFlagRef(3), 0) << "a port out of range writes into a throw-away word";
    EXPECT_FALSE(list->AssignFile(1, MakeSampleFile("b.SMP", 8)));
}

TEST_F(AnalysisSamplesTest, TooManyFilesFromAPortAreRefusedWhole)
{
    auto list = GasList(6);
    // Three files starting at port 4 of 6 would need ports 4, 5 and 6, but the last port is 5.
    // From port 0 the same three fit into ports 0 to 2.
    list->answer = {MakeSampleFile("a.SMP", 8), MakeSampleFile("b.SMP", 8), MakeSampleFile("c.SMP", 8)};
    test::TakeMessages();
    EXPECT_FALSE(list->SelectFiles(4, true));
    EXPECT_EQ(CountMessages(test::TakeMessages(), CAnalysisSamplesData::kMsgTooManyFiles), 1);
    // Zero rather than two: the files that would have fitted are not placed either.
    EXPECT_EQ(list->CountSamples(), 0u);
    EXPECT_FALSE(list->asked.allowSeveral) << "several files only from port 0";

    EXPECT_TRUE(list->SelectFiles(0, true));
    EXPECT_TRUE(list->asked.allowSeveral);
    EXPECT_EQ(list->asked.acceptedMask, kAccepted);
    EXPECT_EQ(list->CountSamples(), 3u);
    EXPECT_TRUE(list->GetPortFile(2).IsSamePathAs(Path("c.SMP")));
    // Port 1 was filled by the spread from port 0, not chosen itself, and must still be marked as
    // changed.
    EXPECT_TRUE(list->IsPortChanged(1));

    auto single = GasList(1);
    single->answer = {Path("a.SMP")};
    single->SelectFiles(0, true);
    EXPECT_FALSE(single->asked.allowSeveral) << "a one-port list never offers several";
}

TEST_F(AnalysisSamplesTest, AFileBelongsToOnePort)
{
    auto list = GasList(6);
    const CFileSpec file = MakeSampleFile("a.SMP", 8);
    ASSERT_TRUE(list->AssignFile(2, file));
    // Empties the queue so that the count below covers the refused assignment alone.
    test::TakeMessages();
    EXPECT_FALSE(list->AssignFile(3, file));
    EXPECT_EQ(CountMessages(test::TakeMessages(), CAnalysisSamplesData::kMsgOtherPort), 1);
    EXPECT_TRUE(list->GetPortFile(3).GetFullPath().IsEmpty());
    EXPECT_TRUE(list->AssignFile(2, file)) << "the same port may take it again";
}

TEST_F(AnalysisSamplesTest, StatusDecidesWhichFilesMayBeUsed)
{
    const auto bareFile = [this](const char* name) {
        const CFileSpec path = MakeSampleFile(name, 8);
        CSubsetFile file(&m_manager, path, SHubKey(), 0);
        // The file was saved with status 8, so the attribute must be blanked in the file itself.
        // The check on the manager's cached value then proves that the blank is what gets seen;
        // with a leftover 8 the test would pass for the wrong reason.
        file.SetAttribute(3, CStr());
        EXPECT_TRUE(file.Commit());
        EXPECT_TRUE(m_manager.GetCachedAttribute(path, 3).IsEmpty());
        return path;
    };
    const CFileSpec bare = bareFile("bare.SMP");
    const CFileSpec bare2 = bareFile("bare2.SMP");
    const CFileSpec done = MakeSampleFile("done.SMP", 1);
    auto gas = GasList(6);
    // Accepts status 8 alone, so the missing attribute is tried against a narrower mask than 72.
    // It gets its own file because gas still holds the first one.
    CChoosingList service(CGasAdsSample::kTypeCode, 1, 1, 8);
    EXPECT_TRUE(gas->AssignFile(0, bare)) << "no status attribute counts as 8";
    EXPECT_TRUE(service.AssignFile(0, bare2));
    test::TakeMessages();
    // Status 1 has no bit in common with the accepted mask, 1 & 72 being 0, so the file is turned
    // away.
    EXPECT_FALSE(gas->AssignFile(1, done));
    EXPECT_EQ(CountMessages(test::TakeMessages(), CAnalysisSamplesData::kMsgStatusRefused), 1);
}

// A port refuses a file it cannot use, and the user reads why: a folder
// that is not there, the program's own default file, a file marked
// read-only, and a file the list's kind makes no sample of.
TEST_F(AnalysisSamplesTest, APortSaysWhyItRefusesAFile)
{
    const CFileSpec locked = MakeSampleFile("locked.SMP", 8);
    // Must follow the save, which needs the file writable.
    ASSERT_EQ(chmod(locked.NativePath().c_str(), 0444), 0);
    const CFileSpec sampleFile = MakeSampleFile("plain.SMP", 8);
    const CFileSpec defaults = MakeSampleFile("defaults.SMP", 8);
    m_manager.SetDefaultFilePath(defaults, CGasAdsSample::kTypeCode);
    ASSERT_TRUE(GetDocumentFileManager()->IsDefaultFile(defaults));
    constexpr std::uint16_t kNoDocumentKind = 1050; // no document of this kind is made here
    struct SCase {
        const char* name;
        CFileSpec path;
        std::uint16_t kind;
        int message;
    };
    const SCase cases[] = {
        {"no folder", Path("gone/x.SMP"), CGasAdsSample::kTypeCode, CAnalysisSamplesData::kMsgNoFolder},
        {"default file", defaults, CGasAdsSample::kTypeCode, CAnalysisSamplesData::kMsgDefaultFile},
        {"read-only", locked, CGasAdsSample::kTypeCode, CAnalysisSamplesData::kMsgNotWritable},
        {"no sample", sampleFile, kNoDocumentKind, CAnalysisSamplesData::kMsgNoSample},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so no earlier refusal can influence the next one.
        CChoosingList list(c.kind, 1, kCollected, kAccepted);
        test::TakeMessages();
        EXPECT_FALSE(list.AssignFile(0, c.path));
        EXPECT_EQ(list.LockSample(0), nullptr);
        EXPECT_EQ(CountMessages(test::TakeMessages(), c.message), 1);
    }
    // The loop uses EXPECT and not ASSERT, so a failing case still reaches these two lines, which
    // undo the read-only mode and the default file.
    chmod(locked.NativePath().c_str(), 0644);
    m_manager.SetDefaultFilePath(CFileSpec(), CGasAdsSample::kTypeCode);
}

// A list reads every file as its own kind of document, whatever product
// family the file's group names: the service tests' script-test files carry
// the program's own family, and read by family they would become
// gas-adsorption samples.
TEST_F(AnalysisSamplesTest, AFileIsReadAsTheListsOwnKindWhateverItsFamily)
{
    m_manager.SetFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});
    const CFileSpec path = MakeSampleFile("family.SMP", 8);
    {
        CSubsetFile file(&m_manager, path, SHubKey(), 0);
        file.SetAttribute(0, u"5135"_s);
        ASSERT_TRUE(file.Commit());
    }
    // Makes sure the file really belongs to the group; without that, the refusal and the
    // acceptance below would say nothing about families.
    ASSERT_TRUE(m_manager.IsFileInGroup(path, 2));
    constexpr std::uint16_t kOtherKind = 1050; // no document of this kind is made here
    CChoosingList other(kOtherKind, 1, 1, 8);
    EXPECT_FALSE(other.AssignFile(0, path));
    EXPECT_EQ(other.LockSample(0), nullptr);
    auto gas = GasList(1);
    EXPECT_TRUE(gas->AssignFile(0, path));
    EXPECT_NE(gas->LockSample(0), nullptr);
    m_manager.SetFileGroups({});
    test::TakeMessages();
}

TEST_F(AnalysisSamplesTest, ACollectedSampleKeepsTheListNotReadyUntilEmptied)
{
    auto list = GasList(6);
    ASSERT_TRUE(list->AssignFile(0, MakeSampleFile("a.SMP", 8)));
    EXPECT_TRUE(list->IsReady());
    std::shared_ptr<CSampleBase> done(NewSample("done.SMP").release());
    done->SetStatus(1);
    // Status 1 matches the collected mask, 1 & 5 being 1, and clears the flag for the whole list
    // although port 0 holds a usable sample.
    list->SetSample(1, done);
    EXPECT_FALSE(list->IsReady());
    list->SetSample(1, nullptr);
    EXPECT_FALSE(list->IsReady()) << "removing it while others remain keeps the flag clear";
    // The list is empty now but still answers not ready. The flag comes back with the next
    // assignment, not with the removal.
    list->SetSample(0, nullptr);
    EXPECT_FALSE(list->IsReady());
    ASSERT_TRUE(list->AssignFile(0, Path("a.SMP")));
    EXPECT_TRUE(list->IsReady()) << "an emptied list starts ready again";
}

// A port's sample is the list's alone: a frame on the port's file keeps a
// document of its own, and once that frame agreed to close the port reads
// what was saved there. A frame that refuses keeps the port as it was.
TEST_F(AnalysisSamplesTest, AFrameOnAPortsFileKeepsItsOwnDocument)
{
    // Declared before the list so that it is destroyed after it; the list may call its host until
    // its own end.
    CFakeFrames frames;
    SetAnalysisFrameHost(&frames);
    const CFileSpec path = MakeSampleFile("open.SMP", 8);
    auto list = GasList(6);
    ASSERT_TRUE(list->AssignFile(0, path));
    ASSERT_NE(list->LockSample(0), nullptr);

    // Edit opens a frame on a document the frame owns; the port lets its
    // sample go (the file takes one writer) and keeps the path.
    list->OpenPortEditor(0);
    CContainer* frame = frames.FindContainerByFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frames.FrameOf(frame)->owns);
    EXPECT_EQ(list->LockSample(0), nullptr);
    // Takes over the document because the fake host frees nothing.
    std::unique_ptr<CCoordSubset> shown(frames.FrameOf(frame)->document); // the frame's, freed with it
    auto* edited = dynamic_cast<CGasAdsSample*>(shown.get());
    ASSERT_NE(edited, nullptr);
    edited->GetInfo()->SetDescription(1, u"saved in the frame"_s);
    ASSERT_TRUE(edited->SaveAs(CFileSpec()));

    frames.FrameOf(frame)->refuses = true;
    EXPECT_FALSE(list->CommitOpenEditors());
    EXPECT_EQ(list->LockSample(0), nullptr) << "a refusing frame keeps the port as it was";
    frames.FrameOf(frame)->refuses = false;
    // The fake's close merely sets a flag, so the document is freed here by hand to release the
    // file before the port reads it again. The frame's document pointer must not be followed from
    // here on.
    shown.reset();
    EXPECT_TRUE(list->CommitOpenEditors());
    EXPECT_TRUE(frames.FrameOf(frame)->closed);
    ASSERT_NE(list->LockSample(0), nullptr);
    EXPECT_EQ(list->LockSample(0)->GetSampleInfo()->GetDescriptionText(1), u"saved in the frame"_s)
        << "the port reads the file again once its frame closed";
    EXPECT_TRUE(list->GetPortFile(0).IsSamePathAs(path));

    // The frame needs no document here, since the list has to be stopped by the refusal to close.
    // This Open also grows the vector, so frame entries are looked up again through back().
    frames.Open(Path("busy.SMP"), nullptr);
    frames.frames.back().refuses = true;
    MakeSampleFile("busy.SMP", 8);
    list->answer = {Path("busy.SMP")};
    // True although the file was skipped: the result does not tell whether a port was filled, so
    // the port itself has to be checked.
    EXPECT_TRUE(list->SelectFiles(1, false));
    EXPECT_EQ(list->LockSample(1), nullptr) << "a file whose frame refuses to close is skipped";
}

TEST_F(AnalysisSamplesTest, StoredListDropsFilesThatAreGone)
{
    // Lives outside the block so the record survives the list. The list is destroyed first and
    // lets go of both files before one is deleted and the other read again.
    std::ostringstream os;
    {
        auto list = GasList(3);
        ASSERT_TRUE(list->AssignFile(0, MakeSampleFile("a.SMP", 8)));
        ASSERT_TRUE(list->AssignFile(2, MakeSampleFile("b.SMP", 8)));
        ASSERT_TRUE(list->Write(os));
    }
    ASSERT_TRUE(Path("b.SMP").Delete());
    auto again = GasList(3);
    test::TakeMessages();
    std::istringstream is(os.str());
    // A missing file does not make the read fail. It costs one message and leaves its port empty,
    // while the other port keeps its place.
    ASSERT_TRUE(again->Read(is));
    EXPECT_EQ(CountMessages(test::TakeMessages(), CAnalysisSamplesData::kMsgFileGone), 1);
    EXPECT_TRUE(again->GetPortFile(0).IsSamePathAs(Path("a.SMP")));
    EXPECT_TRUE(again->GetPortFile(2).GetFullPath().IsEmpty());
    EXPECT_TRUE(again->ReloadAllSamples(5));
    EXPECT_EQ(again->CountSamples(), 1u);

    std::string bytes = os.str();
    bytes[1] = 2; // a body version this list does not know
    std::istringstream bad(bytes);
    // The list held a.SMP from the good record, so the empty path below shows that a failed read
    // clears the old content and does not keep it.
    EXPECT_FALSE(again->Read(bad));
    EXPECT_TRUE(again->GetPortFile(0).GetFullPath().IsEmpty()) << "a refused record leaves the defaults";
}

// A sample file the user browses to keeps its own parameters: the working
// method is not laid over it unasked.
TEST_F(AnalysisSamplesTest, ABrowsedSampleKeepsItsOwnParametersAgainstTheWorkingMethod)
{
    auto list = GasList(2);
    {
        auto method = NewSample("method.SMP");
        method->GetDegasConditions()->HoldTime = 321;
        // Saved under the list's method path, not under method.SMP, so that a working method
        // exists when the file is chosen. The values 321 and 45 differ so the last check can tell
        // which one won.
        ASSERT_TRUE(method->SaveAs(list->GetMethodFile()));
    }
    ASSERT_TRUE(list->GetMethodFile().FileExists());
    {
        auto own = NewSample("own.SMP");
        own->GetDegasConditions()->HoldTime = 45;
        ASSERT_TRUE(own->SaveAs(CFileSpec()));
    }
    list->answer = {Path("own.SMP")};
    ASSERT_TRUE(list->SelectFiles(0, false));
    // Keeps the sample alive while the plain pointer from the cast is in use.
    const std::shared_ptr<CSampleBase> held = list->LockSample(0);
    auto* sample = dynamic_cast<CGasAdsSample*>(held.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetDegasConditions()->HoldTime, 45);
}

TEST_F(AnalysisSamplesTest, MethodFileNameLiesInAPrivateFolder)
{
    std::string folder;
    {
        auto list = GasList(2);
        const CFileSpec& method = list->GetMethodFile();
        ASSERT_FALSE(method.GetFullPath().IsEmpty());
        EXPECT_EQ(method.GetExtension(), u".MTH"_s);
        EXPECT_FALSE(method.FileExists()) << "the name only; the editor writes the method";
        // Copied as a string because it is needed after the list, and the path it hands out by
        // reference, are gone.
        folder = method.NativeFolder();
        struct stat st{};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The mask strips the file-type bits from st_mode, leaving the permissions: full access
        // for the owner, none for group and others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_TRUE(test::WriteFileBytes(method.NativePath(), "x"));
        list->SetDefaults();
        EXPECT_FALSE(method.FileExists()) << "the list's reset deletes the method";
        // Puts a file back into the folder, so the list's end has to remove a folder that is not
        // empty.
        ASSERT_TRUE(test::WriteFileBytes(list->GetMethodFile().NativePath(), "x"));
    }
    struct stat st{};
    EXPECT_NE(::stat(folder.c_str(), &st), 0) << "the folder goes with the list";
}

} // namespace
