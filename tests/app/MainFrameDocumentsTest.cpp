// The main frame's document operations over documents of one text section:
// the type chooser, opening files, Save As, and the conversion of older
// files with its replacement of existing targets.
#include "MainFrameTestSupport.h"

#include "app/CSampleFileConversion.h"
#include "app/CDocFrame.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "platform/os/Files.h"
#include "support/FileOpOrder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace {

using test::CTextDocument;

class MainFrameDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMainFrameBase::ResetClosingFlag();
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
        SetDocumentHost(&m_host);
        SetLogUIPresenter(&m_presenter);
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        // The sample (300) holds its conditions (302); conditions alone (302).
        Register(300, 3, 302);
        Register(302, 2);
        m_frame = std::make_unique<test::CTestMainFrame>();
        ASSERT_TRUE(m_frame->InitFrame());
        m_frame->RegisterDocumentType(300, 300, u"*.SMP", true, true);
    }
    void TearDown() override
    {
        m_frame.reset();
        CSampleFileConversion::SetImporter(nullptr);
        SetLogUIPresenter(nullptr);
        SetDocumentHost(nullptr);
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
    }
    void Register(std::uint16_t kind, std::int32_t priority, std::uint16_t childType = 0)
    {
        RegisterSubsetFactory(
            kind,
            [kind, childType](const CFileSpec& path, std::int32_t access) -> std::unique_ptr<CCoordSubset> {
                return std::make_unique<CTextDocument>(GetDocumentFileManager(), path, access, kind, childType);
            },
            priority);
    }
    CFileSpec Path(const std::string& name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }
    // A sample file on disk with its text and its conditions' text.
    void MakeSample(const std::string& name, const std::string& text)
    {
        auto doc = std::make_unique<CTextDocument>(&m_manager, Path(name), 4, 300, 302);
        doc->text = text;
        doc->Child()->text = text + " conditions";
        ASSERT_TRUE(doc->SaveAs(CFileSpec()));
    }
    std::string TextIn(const std::string& name, std::uint16_t type)
    {
        CTextDocument doc(&m_manager, Path(name), 3, type);
        return doc.IsAttached() ? doc.text : std::string();
    }

    test::TempDir m_dir;
    CFileManager m_manager{u"5135", false};
    test::CFrameHost m_host{&m_manager};
    test::CScriptedPresenter m_presenter;
    std::unique_ptr<test::CTestMainFrame> m_frame;
};

TEST_F(MainFrameDocuments, OneTemplateNeedsNoChooserTwoMatchingOnesAskIt)
{
    bool decided = false;
    EXPECT_EQ(m_frame->ChooseDocumentKind(Path("x.SMP"), false, decided), 300);
    EXPECT_TRUE(decided);
    // Only one template: it is taken for any path, and a pattern it lacks gives none.
    EXPECT_EQ(m_frame->ChooseDocumentKind(Path("x.ANC"), false, decided), 0);
    EXPECT_FALSE(decided);
    EXPECT_EQ(m_frame->chooserRuns, 0);

    // A second family with the sample pattern: the chooser decides.
    m_frame->RegisterDocumentType(501, 501, u"*.SMP", true, true);
    m_frame->chooserAnswer = 501;
    EXPECT_EQ(m_frame->ChooseDocumentKind(Path("x.SMP"), false, decided), 501);
    EXPECT_EQ(m_frame->chooserRuns, 1);
    m_frame->chooserAnswer = 0; // cancelled
    EXPECT_EQ(m_frame->ChooseDocumentKind(Path("x.SMP"), false, decided), 0);
    EXPECT_FALSE(decided);
}

TEST_F(MainFrameDocuments, OpeningAMissingSampleMakesAModifiedNewDocument)
{
    const CFileSpec path = Path("new.SMP");
    m_frame->OpenFiles({path}, false);
    ASSERT_EQ(m_frame->GetContainers().size(), 1u);
    CContainer* frame = m_frame->GetContainers().front();
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(m_frame->IsNewFileRemembered(path));
    EXPECT_EQ(m_frame->FindContainerByFile(path), frame);
    EXPECT_FALSE(path.FileExists());

    // Saving it writes the file and forgets it as a new file.
    m_frame->OnCommand(CMainFrameBase::kCmdSave, 0);
    EXPECT_TRUE(path.FileExists());
    EXPECT_FALSE(m_frame->IsNewFileRemembered(path));
    EXPECT_FALSE(frame->IsModified());
}

TEST_F(MainFrameDocuments, AFileAlreadyShownIsOnlyActivated)
{
    MakeSample("a.SMP", "first");
    m_frame->OpenFiles({Path("a.SMP"), Path("a.SMP")}, false);
    m_frame->OpenFiles({Path("a.SMP")}, false);
    EXPECT_EQ(m_frame->GetContainers().size(), 1u);
}

TEST_F(MainFrameDocuments, SaveAsSavesThePartOfTheChosenTypeInAFrameBesideTheSamples)
{
    m_frame->RegisterDocumentType(300, 302, u"*.ANC", false, true);
    MakeSample("a.SMP", "sample a");
    m_frame->OpenFiles({Path("a.SMP")}, false);
    ASSERT_EQ(m_frame->GetContainers().size(), 1u);
    CContainer* sampleFrame = m_frame->GetContainers().front();

    // The same path: saved in place, result 1, no longer modified.
    sampleFrame->SetDataModified(true);
    m_frame->saveAsPath = Path("a.SMP");
    EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, true), 1);
    EXPECT_FALSE(sampleFrame->IsModified());

    // A conditions file from a changed sample: the sample's conditions part
    // alone, result 3 (the sample's frame stays open, its changes unsaved);
    // a frame shows the new file as a conditions document beside it.
    sampleFrame->SetDataModified(true);
    m_frame->saveAsPath = Path("b.ANC");
    EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, true), 3);
    EXPECT_TRUE(sampleFrame->IsModified()) << "a part's copy saved none of the sample's changes";
    EXPECT_EQ(TextIn("b.ANC", 302), "sample a conditions");
    EXPECT_NE(TextIn("b.ANC", 300), "sample a"); // no sample section there
    CContainer* conditionsFrame = m_frame->FindContainerByFile(Path("b.ANC"));
    ASSERT_NE(conditionsFrame, nullptr);
    EXPECT_TRUE(m_frame->GetDocumentOf(conditionsFrame)->IsSubsetType(302));
    // The sample stays with its own file.
    EXPECT_EQ(m_frame->FindContainerByFile(Path("a.SMP")), sampleFrame);

    // With nothing unsaved too: the sample is what the user works on, its
    // frame stays beside the part's (result 3).
    sampleFrame->SetDataModified(false);
    m_frame->saveAsPath = Path("c.ANC");
    EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, true), 3);
    EXPECT_EQ(TextIn("c.ANC", 302), "sample a conditions");
    ASSERT_NE(m_frame->FindContainerByFile(Path("c.ANC")), nullptr);
    EXPECT_TRUE(m_frame->GetDocumentOf(m_frame->FindContainerByFile(Path("c.ANC")))->IsSubsetType(302));
    EXPECT_EQ(m_frame->FindContainerByFile(Path("a.SMP")), sampleFrame);

    // The file of a kind's default document is refused with message 1772.
    MakeSample("default.SMP", "defaults");
    m_manager.SetDefaultFilePath(Path("default.SMP"), 300);
    m_manager.ReloadDefaultFile(300);
    ASSERT_TRUE(m_manager.IsDefaultFile(Path("default.SMP")));
    m_presenter.boxes.clear();
    m_frame->saveAsPath = Path("default.SMP");
    EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, true), 0);
    ASSERT_EQ(m_presenter.boxes.size(), 1u);
    EXPECT_EQ(m_presenter.boxes[0], FormatFromResource(1772) % CStr(u"default.SMP"));
    EXPECT_EQ(TextIn("default.SMP", 300), "defaults");
}

// Under secure accounts Save As writes only the kinds the signed-in role may
// open: another kind is refused with the file and the role named, and no
// file is written; the mode off, the same Save As writes it.
TEST_F(MainFrameDocuments, SaveAsUnderSecureAccountsWritesOnlyTheKindsTheRoleMayOpen)
{
    m_frame->RegisterDocumentType(300, 302, u"*.ANC", false, true);
    MakeSample("a.SMP", "sample a");
    m_frame->OpenFiles({Path("a.SMP")}, false);
    ASSERT_EQ(m_frame->GetContainers().size(), 1u);
    CContainer* sampleFrame = m_frame->GetContainers().front();
    CDocFrame::SAccountHooks hooks;
    hooks.mayWriteKind = [](std::uint16_t type) { return type != 302; };
    hooks.roleText = [] { return CStr(u"Analyst"); };
    CDocFrame::SetAccountHooks(hooks);
    const struct {
        bool secure;
        const char* file;
        int result; // 0: refused
    } cases[] = {
        {true, "b.ANC", 0},
        {true, "c.SMP", 2},
        {false, "d.ANC", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.secure)
            SetOptionKey(CDocFrame::kSecureAccountSwitch);
        else
            ClearOptionKey(CDocFrame::kSecureAccountSwitch);
        m_presenter.boxes.clear();
        m_frame->saveAsPath = Path(c.file);
        EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, false), c.result);
        EXPECT_EQ(os::FileExists(m_dir.File(c.file)), c.result != 0);
        if (c.result == 0) {
            ASSERT_EQ(m_presenter.boxes.size(), 1u);
            EXPECT_EQ(m_presenter.boxes[0], FormatFromResource(3661) % CStr::FromUtf8(c.file) % CStr(u"Analyst"));
        }
    }
    ClearOptionKey(CDocFrame::kSecureAccountSwitch);
    CDocFrame::SetAccountHooks({});
}

TEST_F(MainFrameDocuments, SaveAsIntoAnExportKindLetsTheDocumentWriteItAndTheFrameStays)
{
    MakeSample("a.SMP", "sample a");
    m_frame->OpenFiles({Path("a.SMP")}, false);
    ASSERT_EQ(m_frame->GetContainers().size(), 1u);
    CContainer* sampleFrame = m_frame->GetContainers().front();
    auto* doc = dynamic_cast<CTextDocument*>(m_frame->GetDocumentOf(sampleFrame));
    ASSERT_NE(doc, nullptr);
    doc->exportTypes = {{10, u"*.ALS"_s}, {11, u"*.THK"_s}};

    // The Save As dialog offers the document's own kind and its export kinds.
    m_frame->fileChoices = {{Path("x.THK")}};
    EXPECT_TRUE(m_frame->CMainFrameBase::ChooseSaveAsPath(*doc).IsSamePathAs(Path("x.THK")));
    EXPECT_EQ(m_frame->offeredKinds, (std::vector<std::int32_t>{1, 10, 11}));

    // A path of an export kind (any case) goes to the document's export, not
    // to a save: result 3 when it wrote, 0 when it did not; the frame stays.
    struct SCase {
        bool writes;
        int result;
    };
    for (const SCase c : {SCase{true, 3}, SCase{false, 0}}) {
        doc->exportWrites = c.writes;
        doc->exported.clear();
        m_frame->saveAsPath = Path("x.thk");
        EXPECT_EQ(m_frame->SaveContainerAs(sampleFrame, true), c.result);
        ASSERT_EQ(doc->exported.size(), 1u);
        EXPECT_TRUE(doc->exported[0].IsSamePathAs(Path("x.thk")));
        EXPECT_FALSE(Path("x.thk").FileExists()) << "nothing was saved as a data file";
        EXPECT_EQ(m_frame->GetContainers().size(), 1u);
        EXPECT_EQ(m_frame->FindContainerByFile(Path("a.SMP")), sampleFrame);
    }
    doc->exportWrites = true;
    EXPECT_FALSE(m_frame->SaveUnnamedContainer(sampleFrame, true)) << "an export does not save the document";
}

// The Save As dialog offers the file kinds of the registered types the
// document is or holds a part of, each once and in ascending order. A
// document holding parts (the sample) looks in its own template only; any
// other document in every template: the conditions (302) are also filed in
// template 580 under "*.MTH" here, which the sample does not offer.
TEST_F(MainFrameDocuments, SaveAsOffersTheKindsOfWhatTheDocumentIsOrHolds)
{
    m_frame->RegisterDocumentType(580, 302, u"*.MTH", false, false);
    m_frame->RegisterDocumentType(600, 302, u"*.ANC", false, false);
    m_frame->RegisterDocumentType(300, 302, u"*.ANC", false, false);
    m_frame->RegisterDocumentType(300, 304, u"*.RPO", false, false); // held by neither document
    CTextDocument sample(&m_manager, Path("s.SMP"), 4, 300, 302);
    CTextDocument conditions(&m_manager, Path("c.ANC"), 4, 302);
    const struct {
        CTextDocument* document;
        std::vector<std::int32_t> kinds; // SMP 1, MTH 2, ANC 4
    } cases[] = {{&sample, {1, 4}}, {&conditions, {2, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document->GetFileSpec().GetFileName().ToUtf8());
        EXPECT_EQ(m_frame->SaveAsFileKinds(*c.document), c.kinds);
        m_frame->fileChoices = {{Path("x.ANC")}};
        EXPECT_TRUE(m_frame->CMainFrameBase::ChooseSaveAsPath(*c.document).IsSamePathAs(Path("x.ANC")));
        EXPECT_EQ(m_frame->offeredKinds, c.kinds) << "the dialog offers them";
    }
}

// ---------------------------------------------------------------- conversion

class MainFrameConversion : public MainFrameDocuments {
protected:
    void SetUp() override
    {
        MainFrameDocuments::SetUp();
        // Each source holds the number of samples the test gives it (0: not
        // readable, with an error text; below 0: none, without one); sample
        // i reads "<name>:<i>".
        CSampleFileConversion::SetImporter(
            [this](CCoordSubset& document, const CFileSpec& source, int index, CStr& error) {
                const int count = m_counts[source.GetBaseName().ToUtf8()];
                if (count < 0)
                    return 0; // holds no sample, and that is no fault
                if (count == 0) {
                    error = u"not an older sample file";
                    return 0;
                }
                static_cast<CTextDocument&>(document).text = source.GetBaseName().ToUtf8() + ":" + std::to_string(index);
                return count;
            });
        os::CreateDirectories(m_dir.File("old"));
        os::CreateDirectories(m_dir.File("new"));
    }
    CFileSpec Source(const std::string& name, int count, const std::string& extension = ".MGD")
    {
        m_counts[name] = count;
        test::WriteFileBytes(m_dir.File("old/" + name + extension), "older bytes");
        return Path("old/" + name + extension);
    }
    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        // The data files (the folder's attribute cache lives beside them).
        for (const auto& e : std::filesystem::directory_iterator(m_dir.File(folder)))
            if (e.path().filename().string().find("DB3") == std::string::npos)
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::map<std::string, int> m_counts;
};

TEST_F(MainFrameConversion, ASourceWithThreeSamplesGivesThreeNumberedFiles)
{
    CSampleFileConversion conversion(*m_frame);
    conversion.Convert(conversion.Collect({Source("N", 3), Source("One", 1)}, Path("new/").GetFolder()));
    EXPECT_EQ(FilesIn("new"), (std::vector<std::string>{"N-0.SMP", "N-1.SMP", "N-2.SMP", "One.SMP"}));
    EXPECT_EQ(TextIn("new/N-2.SMP", 300), "N:2");
    EXPECT_EQ(TextIn("new/One.SMP", 300), "One:0");
    EXPECT_FALSE(conversion.HasError());
    // The log is shown once, as a notice.
    ASSERT_EQ(m_presenter.notices.size(), 1u);
    EXPECT_NE(m_presenter.notices[0].Find(u"One.SMP"), -1);
}

// A converted sample the import gave no description is named after its
// new file ("Converted $"), each of several by its own numbered name.
TEST_F(MainFrameConversion, AConvertedSampleWithoutADescriptionIsNamedAfterItsFile)
{
    CSampleFileConversion conversion(*m_frame);
    conversion.Convert(conversion.Collect({Source("N", 2), Source("One", 1)}, Path("new/").GetFolder()));
    for (const auto& [file, name] :
         {std::pair<std::string, std::string>{"new/One.SMP", "One"}, {"new/N-1.SMP", "N-1"}}) {
        CTextDocument doc(&m_manager, Path(file), 3, 300);
        ASSERT_TRUE(doc.IsAttached()) << file;
        CStr expected(1792);
        expected.ReplaceFrom(u"$", CStr::FromUtf8(name));
        EXPECT_EQ(doc.GetSubsetFile()->GetAttribute(4).ToUtf8(), expected.ToUtf8()) << file;
    }
}

// A source of a family this program has no document for, and one that holds
// no sample (without a fault): no file, and no line in the log.
TEST_F(MainFrameConversion, SourcesThatGiveNoSampleLeaveNoFileAndNoLogLine)
{
    CSampleFileConversion conversion(*m_frame);
    conversion.Convert(
        conversion.Collect({Source("Family", 1, ".SAA"), Source("Empty", -1)}, Path("new/").GetFolder()));
    EXPECT_TRUE(FilesIn("new").empty());
    EXPECT_TRUE(conversion.GetLog().IsEmpty()) << conversion.GetLog().ToUtf8();
    EXPECT_FALSE(conversion.HasError());
    EXPECT_TRUE(m_presenter.notices.empty());

    // The log line of a file left as it was: both paths shortened to 54
    // characters, ended by CR LF.
    const std::string longName(80, 'x');
    const CStr line = CSampleFileConversion::FormatConvertLogLine(CFileSpec(CStr::FromUtf8("/a/" + longName + ".MGD")),
                                                                  CFileSpec(CStr::FromUtf8("/b/" + longName + ".SMP")),
                                                                  CStr());
    const CStr shortSource = CFileSpec(CStr::FromUtf8("/a/" + longName + ".MGD")).GetCompactPath(54);
    EXPECT_LE(shortSource.GetLength(), 54);
    EXPECT_NE(line.Find(shortSource), -1) << line.ToUtf8();
    EXPECT_EQ(line.Find(CStr::FromUtf8(longName)), -1) << "a path was not shortened";
    EXPECT_EQ(line.Right(2), CStr(u"\r\n"));
}

TEST_F(MainFrameConversion, AConvertedFileIsFlushedWholeBeforeItsRename)
{
    MakeSample("new/Old.SMP", "replaced");
    m_presenter.answers = {kAnswerYes};
    CSampleFileConversion conversion(*m_frame);
    const auto ops = test::RecordFileOps([&] {
        conversion.Convert(conversion.Collect({Source("Fresh", 1), Source("Old", 1)}, Path("new/").GetFolder()));
    });
    EXPECT_EQ(test::CheckFlushedBeforeRename(ops, m_dir.File("new/Fresh.SMP")), "");
    EXPECT_EQ(test::CheckFlushedBeforeRename(ops, m_dir.File("new/Old.SMP")), "");
    EXPECT_EQ(TextIn("new/Old.SMP", 300), "Old:0");
}

TEST_F(MainFrameConversion, CancelOnTheThirdOfFiveConvertsTwo)
{
    MakeSample("new/C.SMP", "existing C");
    m_presenter.answers = {kAnswerCancel};
    CSampleFileConversion conversion(*m_frame);
    std::vector<CFileSpec> sources;
    for (const char* name : {"A", "B", "C", "D", "E"})
        sources.push_back(Source(name, 1));
    conversion.Convert(conversion.Collect(sources, Path("new/").GetFolder()));
    EXPECT_EQ(FilesIn("new"), (std::vector<std::string>{"A.SMP", "B.SMP", "C.SMP"}));
    EXPECT_EQ(TextIn("new/C.SMP", 300), "existing C");
}

// The user agreed to replace N.SMP, and the source turns out to hold three
// samples: they all become N-0, N-1 and N-2, and the agreed N.SMP goes (the
// old file must not stop the later samples as "already there").
TEST_F(MainFrameConversion, AnAgreedReplacementByASourceOfSeveralSamplesGivesAllOfThem)
{
    MakeSample("new/N.SMP", "old N");
    m_presenter.answers = {kAnswerYes};
    CSampleFileConversion conversion(*m_frame);
    conversion.Convert(conversion.Collect({Source("N", 3)}, Path("new/").GetFolder()));
    EXPECT_EQ(FilesIn("new"), (std::vector<std::string>{"N-0.SMP", "N-1.SMP", "N-2.SMP"}));
    EXPECT_EQ(TextIn("new/N-2.SMP", 300), "N:2");
    EXPECT_FALSE(conversion.HasError());
    // Every sample is logged as converted, none as left as it was.
    const CStr left = CSampleFileConversion::FormatConvertLogLine(Path("old/N.MGD"), Path("new/N.SMP"), CStr());
    EXPECT_EQ(conversion.GetLog().Find(left), -1) << conversion.GetLog().ToUtf8();
    EXPECT_NE(conversion.GetLog().Find(u"N-2.SMP"), -1) << conversion.GetLog().ToUtf8();
}

TEST_F(MainFrameConversion, AnAgreedReplacementHappensOnlyWhenTheConversionSucceeded)
{
    MakeSample("new/Bad.SMP", "kept");
    MakeSample("new/Good.SMP", "replaced");
    const std::string keptBytes = test::ReadFileBytes(m_dir.File("new/Bad.SMP"));
    m_presenter.answers = {kAnswerYes, kAnswerYes};
    CSampleFileConversion conversion(*m_frame);
    conversion.Convert(conversion.Collect({Source("Bad", 0), Source("Good", 1)}, Path("new/").GetFolder()));
    // The unreadable source left the old file as it was, and said why.
    EXPECT_EQ(test::ReadFileBytes(m_dir.File("new/Bad.SMP")), keptBytes);
    EXPECT_TRUE(conversion.HasError());
    EXPECT_NE(conversion.GetLog().Find(u"not an older sample file"), -1);
    EXPECT_EQ(TextIn("new/Good.SMP", 300), "Good:0");
    // No temporary file is left behind.
    EXPECT_EQ(FilesIn("new"), (std::vector<std::string>{"Bad.SMP", "Good.SMP"}));
}

} // namespace

namespace {

TEST_F(MainFrameDocuments, BrowseCombosLeaveOutTheOtherProductsOfTheActiveDocument)
{
    using Groups = std::vector<std::int32_t>;
    EXPECT_EQ(CComboAddBrowseCtrl::ExcludedGroups(u"*.MTH"_s), Groups{}); // no document yet
    m_manager.SetFileGroups({SFileGroupEntry(0, u"FAM-A", 1), SFileGroupEntry(0, u"FAM-B", 2)});
    m_manager.AddGroupName(300, u"FAM-B");
    MakeSample("b.SMP", "family b");
    m_frame->OpenFiles({Path("b.SMP")}, false);
    EXPECT_EQ(m_frame->GetActiveDocumentFamily(), 2);
    // A sample is of the first product: the other four products' groups.
    EXPECT_EQ(CComboAddBrowseCtrl::ExcludedGroups(u"*.MTH"_s), (Groups{1, 5, 4, 6}));
    // Adsorptive files serve every product.
    EXPECT_EQ(CComboAddBrowseCtrl::ExcludedGroups(u"*.adp"_s), Groups{});
}

} // namespace

TEST_F(MainFrameDocuments, OpenAndExportOfferTheDataFilesTogetherAndNoFileOfAnotherFormat)
{
    m_frame->RegisterDocumentType(300, 302, u"*.ANC", false, false);
    // A registered kind whose files are not data files of the program's format.
    m_frame->RegisterDocumentType(950, 950, u"*.REF", false, false);
    std::vector<CFileSpec> chosen;
    m_frame->fileChoices = {{Path("a.SMP")}, {Path("a.SMP")}};
    SFileSelectParams open(3); // File > Open and File > Export
    EXPECT_TRUE(m_frame->CMainFrameBase::ChooseFiles(open, Path("x.SMP"), 1, chosen));
    EXPECT_EQ(m_frame->offeredKinds, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(m_frame->offeredTogether, CStr(1330));
    SFileSelectParams list(7); // File > List files
    EXPECT_TRUE(m_frame->CMainFrameBase::ChooseFiles(list, Path("x.SMP"), 7, chosen));
    EXPECT_EQ(m_frame->offeredKinds, (std::vector<std::int32_t>{1, 4}));
    EXPECT_TRUE(m_frame->offeredTogether.IsEmpty());
}

// The active document frame: Save and Close take the top-level frame of
// the frame the user works in; Save As takes that very frame (a child
// frame showing a part of the document saves that part), and a type
// filter answers nothing for a frame of another kind.
TEST_F(MainFrameDocuments, TheActiveFrameIsTheTopOneUnlessAskedDirectlyAndMatchesTheFilter)
{
    EXPECT_EQ(m_frame->GetActiveContainer(), nullptr) << "no frame open";
    CTextDocument document(GetDocumentFileManager(), Path("a.SMP"), accessvalue::kEdit, 300, 302);
    ASSERT_NE(document.Child(), nullptr);
    CContainer top(u"sample"_s);
    CContainer child(u"conditions"_s, &top);
    m_frame->AddContainer(&top, &document);
    m_frame->AddContainer(&child, document.Child()); // the newest frame is the active one here
    const struct {
        std::uint16_t filter;
        bool direct;
        CContainer* expected;
    } cases[] = {{0, false, &top},    {0, true, &child},    {300, false, &top},
                 {302, true, &child}, {300, true, nullptr}, {302, false, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(m_frame->GetActiveContainer(c.filter, c.direct), c.expected) << c.filter << " " << c.direct;
    m_frame->RemoveContainer(&child);
    m_frame->RemoveContainer(&top);
}

// Files made in memory answer their attributes until they are saved: the
// first attributes remembered stay, a file on the disk is never taken in,
// and the path is the data files' own, without regard to case.
TEST_F(MainFrameDocuments, TheNewFileRegisterKeepsTheFirstAttributesOfFilesNotOnTheDisk)
{
    CFAttrGroup first;
    first.SetAttribute(4, u"first"_s);
    CFAttrGroup second;
    second.SetAttribute(4, u"second"_s);
    const CFileSpec path = Path("new.SMP");
    m_frame->RememberNewFile(path, first);
    m_frame->RememberNewFile(path, second);
    EXPECT_EQ(m_frame->GetNewFileAttribute(path, 4), u"first"_s);
    EXPECT_EQ(m_frame->GetNewFileAttribute(Path("NEW.smp"), 4), u"first"_s);
    EXPECT_TRUE(m_frame->GetNewFileAttribute(Path("other.SMP"), 4).IsEmpty());
    m_frame->ForgetNewFile(path);
    EXPECT_TRUE(m_frame->GetNewFileAttribute(path, 4).IsEmpty());

    MakeSample("saved.SMP", "on the disk");
    m_frame->RememberNewFile(Path("saved.SMP"), first);
    EXPECT_FALSE(m_frame->IsNewFileRemembered(Path("saved.SMP")));
}
