// The script-test sample document: its file round trip (script segments
// from 3100 on), taking parameters only without data, the reasons a
// document gets no file, and the registration of the script kinds.

#include "sample/CSampleLog.h"
#include "sample/SampleFixture.h"

#include "datafiles/CSubsetFile.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "platform/os/WriteFaults.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample/CScrSample.h"
#include "sample_ui/OpenScriptFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A frame host that keeps what it is given to show.
class CScrFrames : public CAnalysisFrameHost {
public:
    // One opened frame. The document pointer serves the lookups from the start, while owned stays
    // empty until ownership is handed over. Members are destroyed in reverse order, so an owned
    // document goes before its frame.
    struct SShown {
        std::unique_ptr<CContainer> frame;
        CCoordSubset* document = nullptr;
        std::unique_ptr<CCoordSubset> owned;
    };
    std::vector<SShown> shown;
    // Counts requests to bring an open frame forward, which lets a test tell reuse of a frame from
    // opening another.
    int activated = 0;

    // Matches on the document's current path, so a document saved under a new name is found by
    // that name. Null means that no frame shows the file.
    CContainer* FindContainerByFile(const CFileSpec& path) override
    {
        for (SShown& s : shown)
            if (s.document->GetFileSpec().IsSamePathAs(path))
                return s.frame.get();
        return nullptr;
    }
    CCoordSubset* GetDocumentOf(CContainer* c) override
    {
        for (SShown& s : shown)
            if (s.frame.get() == c)
                return s.document;
        return nullptr;
    }
    // Takes the document over when owns is true; a false flag changes nothing here.
    void SetOwnsDocument(CContainer* c, bool owns) override
    {
        for (SShown& s : shown)
            if (s.frame.get() == c && owns)
                s.owned.reset(s.document);
    }
    bool CloseIfAllowed(CContainer*) override { return true; }
    void CloseAfterSaveQuery(CContainer*) override {}
    void Activate(CContainer*) override { ++activated; }
    // Records the document without owning it. The returned frame pointer stays valid when the
    // vector grows, because the frame itself lives on the heap and only its unique_ptr moves.
    CContainer* OpenFrame(CCoordSubset& document) override
    {
        shown.push_back({std::make_unique<CContainer>(), &document, nullptr});
        return shown.back().frame.get();
    }
};

// Creates samples on files of the test folder and checks what survives a save, a reopening or a
// failure. Fill gives the parts recognisable values, and SameParts compares them between two
// documents. Reopening a file through a second object is what shows that a value reached the disk
// and not just memory.
class ScrSampleTest : public test::SampleFixture {
protected:
    // Does not check that the document is complete, since one test needs a document that was
    // refused its file.
    std::unique_ptr<CScrSample> Make(const char* name, std::int32_t access = accessvalue::kEdit,
                                     std::int32_t flavour = 0)
    {
        return CreateScrSample(flavour, &m_manager, Path(name), access);
    }
    // Returns void so that the ASSERT inside compiles. A fatal failure here ends Fill but not the
    // calling test.
    static void Fill(CScrSample& s)
    {
        s.GetInfo()->SetDescription(u"Leak test"_s);
        s.GetInfo()->SetFileNamePrefix(u"LK"_s);
        ASSERT_TRUE(s.GetInfo()->SetOptionCount(12));
        s.GetConditions()->GetScript().SetBody(1, "EVACUATE;HOLD 600");
        // The length is passed because the data holds zero bytes, at which a plain C string would
        // end.
        s.GetReportOptions()->GetReportList().SetBody(1, std::string("\x01\x00\x02\x00\x01\x07", 6));
        s.GetScrCollectedData()->SetDescription(u"Run 1"_s);
        s.AddLogEntry(CTimeStamp(1700000000), u"made"_s);
    }
    // Compares the parts that Fill sets, apart from the log. The status is left out too, so a test
    // that cares about either checks it separately.
    static bool SameParts(CScrSample& a, CScrSample& b)
    {
        return a.GetInfo()->GetDescription() == b.GetInfo()->GetDescription()
               && a.GetInfo()->GetFileNamePrefix() == b.GetInfo()->GetFileNamePrefix()
               && a.GetInfo()->GetInformationNumber() == b.GetInfo()->GetInformationNumber()
               && a.GetConditions()->GetScript() == b.GetConditions()->GetScript()
               && a.GetReportOptions()->GetReportList() == b.GetReportOptions()->GetReportList()
               && a.GetScrCollectedData()->GetDescription() == b.GetScrCollectedData()->GetDescription();
    }
};

TEST_F(ScrSampleTest, SavesAndReopensWithTheScriptFrom3100)
{
    auto sample = Make("run.SVT");
    ASSERT_TRUE(sample->IsComplete());
    EXPECT_EQ(sample->GetSubsetType(), 1050);
    Fill(*sample);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    CSubsetFile* file = sample->GetSubsetFile();
    EXPECT_EQ(file->GetDirectory()->GetFirstStreamedId(), 3100);
    // The script is the first streamed segment to be written, so it gets the lowest id of the
    // range.
    EXPECT_EQ(sample->GetConditions()->GetScriptSegmentId(), 3100);
    EXPECT_TRUE(file->HasSubset(3100));
    EXPECT_FALSE(file->HasSubset(2000)) << "no segment below 3100";
    EXPECT_EQ(sample->GetScriptData(), static_cast<const CScriptData*>(sample->GetScrCollectedData()))
        << "the report scripts read the recorded tables";
    ASSERT_TRUE(sample->SaveAs(CFileSpec())) << "a second save writes anew, then frees the old segments";
    // The ids follow from writing the new segment before freeing the old one. With 3100 and 3101
    // still taken, the new script gets 3102. Its old 3100 is then free and goes to the new list,
    // and freeing the list's old segment leaves 3101 empty. Freeing first would give the script
    // 3100 again, but a failed write would then have nothing to fall back on.
    EXPECT_EQ(sample->GetConditions()->GetScriptSegmentId(), 3102);
    EXPECT_EQ(sample->GetReportOptions()->GetListSegmentId(), 3100) << "the list takes the script's freed id";
    EXPECT_FALSE(file->HasSubset(3101));
    {
        // Opened for reading while the first sample still holds the file for editing, which is
        // allowed; a second edit access is refused in a later test.
        auto back = Make("run.SVT", accessvalue::kRead);
        ASSERT_TRUE(back->IsComplete());
        EXPECT_TRUE(SameParts(*sample, *back));
        EXPECT_EQ(back->GetStatus(), 8);
        auto* log = dynamic_cast<CSampleLog*>(back->GetSampleLog().get());
        ASSERT_NE(log, nullptr);
        // Two saves have run by now, and the entry made once is still there once.
        EXPECT_EQ(log->GetEntries().size(), 1u);
    }

    // Save As moves the document; its script stays readable there, also
    // after a further save in place.
    ASSERT_TRUE(sample->SaveAs(Path("copy.SVT")));
    // Changed only after the move, so the longer script belongs in copy.SVT alone. The empty spec
    // in the next save now means that file.
    sample->GetConditions()->GetScript().SetBody(1, "EVACUATE;HOLD 600;VENT");
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    sample.reset();
    auto copy = Make("copy.SVT", accessvalue::kRead);
    ASSERT_TRUE(copy->IsComplete());
    EXPECT_EQ(copy->GetConditions()->GetScript().GetBody(), "EVACUATE;HOLD 600;VENT");
    auto original = Make("run.SVT", accessvalue::kRead);
    EXPECT_EQ(original->GetConditions()->GetScript().GetBody(), "EVACUATE;HOLD 600") << "the old file keeps its script";
}

TEST_F(ScrSampleTest, AFailedSaveKeepsTheScriptItSavedLast)
{
    auto sample = Make("fault.SVT");
    Fill(*sample);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    // The id is kept by value, to be compared with what the section names after the failed save.
    const std::uint16_t held = sample->GetConditions()->GetScriptSegmentId();
    CSubsetFile* file = sample->GetSubsetFile();
    sample->GetConditions()->GetScript().SetBody(1, "EVACUATE;HOLD 600;VENT");
    // Every write of this save fails (a full disk).
    os::SWriteFaultPlan plan;
    // The plan fails from the first write onwards, so no part of the new state can reach the file.
    plan.failAt = 1;
    plan.failFromThenOn = true;
    os::SetWriteFaultPlan(plan);
    EXPECT_FALSE(sample->SaveAs(CFileSpec()));
    // Cleared before anything else touches a file, because the plan is global and would also hit
    // later writes.
    os::ClearWriteFaults();
    test::TakeMessages();
    EXPECT_EQ(sample->GetConditions()->GetScriptSegmentId(), held) << "the section still names its segment";
    EXPECT_TRUE(file->HasSubset(held)) << "and the file still holds it";
    EXPECT_NE(sample->GetReportOptions()->GetListSegmentId(), 0);
    EXPECT_TRUE(file->HasSubset(sample->GetReportOptions()->GetListSegmentId()));
    // Drops the sample with its unsaved VENT step. The reopened file must show the script of the
    // last good save, so neither the failed save nor the release may have written the new one.
    sample.reset();
    auto back = Make("fault.SVT", accessvalue::kRead);
    ASSERT_TRUE(back->IsComplete());
    EXPECT_EQ(back->GetConditions()->GetScript().GetBody(), "EVACUATE;HOLD 600");
}

TEST_F(ScrSampleTest, NamesResultFilesWithItsPrefixAndListsItsParts)
{
    auto sample = Make("named.SVT");
    sample->GetInfo()->SetFileNamePrefix(u"LK"_s);
    std::uint16_t sequence = 41;
    const CStr folder = CStr::FromUtf8(m_dir.Path());
    // The name is put together from the prefix LK, ABC1 out of ABC123, and 41 padded to five
    // digits, which gives LKABC100041.
    CFileSpec first = sample->MakeResultFileName(u"ABC123"_s, sequence, folder);
    EXPECT_EQ(first.GetFileName(), u"LKABC100041.SVT"_s);
    // Saving creates the file, and that is what makes number 41 taken for the next request.
    ASSERT_TRUE(sample->SaveAs(first));
    CFileSpec next = sample->MakeResultFileName(u"ABC123"_s, sequence, folder);
    EXPECT_EQ(next.GetFileName(), u"LKABC100042.SVT"_s) << "a taken name moves on";

    // The listing leaves the collected data out while there are none.
    Fill(*sample);
    // Asks for the rows anew on each call, so a change of status between two calls shows.
    auto hasRun = [&] {
        for (const SScrReportRow& row : sample->GetReportRows())
            if (row.value == u"Run 1"_s)
                return true;
        return false;
    };
    EXPECT_FALSE(hasRun()) << "status 8";
    // Only the status changes here; the description of the run was already set while the listing
    // left it out.
    sample->SetStatus(1);
    EXPECT_TRUE(hasRun());
}

TEST_F(ScrSampleTest, SharedWithARunningScriptSavesOnlyWhatTheRunRecords)
{
    {
        auto sample = Make("shared.SVT");
        sample->GetInfo()->SetDescription(u"Set up"_s);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    {
        auto run = Make("shared.SVT", accessvalue::kAnalysis);
        ASSERT_TRUE(run->IsComplete());
        run->GetInfo()->SetDescription(u"Changed by the run"_s);
        // One change belongs to the run and one to the set-up, so the reopened file shows which of
        // the two was let through.
        run->GetScrCollectedData()->SetDescription(u"Run 9"_s);
        // The save reports success although the changed description does not reach the file, so
        // the result does not tell a caller that the set-up was left out.
        ASSERT_TRUE(run->SaveAs(CFileSpec()));
        EXPECT_EQ(run->SaveCollectedData(run->GetSubsetFile()), 1);
    }
    auto back = Make("shared.SVT", accessvalue::kRead);
    EXPECT_EQ(back->GetScrCollectedData()->GetDescription(), u"Run 9"_s);
    EXPECT_EQ(back->GetInfo()->GetDescription(), u"Set up"_s) << "the set-up is not the run's to change";
}

TEST_F(ScrSampleTest, TakesParametersOnlyWithoutData)
{
    {
        auto source = Make("source.SVT");
        source->GetInfo()->SetDescription(u"From source"_s);
        source->GetConditions()->GetScript().SetBody(1, "S1");
        ASSERT_TRUE(source->SaveAs(CFileSpec()));
    }
    // Status 8 is the one that lets parameters in. The other values listed refuse them, whatever
    // the source file holds.
    struct SCase {
        std::uint16_t status;
        bool taken;
    } const cases[] = {{8, true}, {1, false}, {2, false}, {4, false}, {32, false}};
    for (const SCase& c : cases) {
        // The sample of the previous round is destroyed at the end of the loop body, which frees
        // target.SVT to be opened for editing again.
        auto sample = Make("target.SVT");
        // A value of its own makes a refusal visible: after a refused call the description must
        // still read "Own".
        sample->GetInfo()->SetDescription(u"Own"_s);
        sample->SetStatus(c.status);
        EXPECT_EQ(sample->ApplyParametersFrom(Path("source.SVT"), false), c.taken) << c.status;
        EXPECT_EQ(sample->GetInfo()->GetDescription(), c.taken ? u"From source"_s : u"Own"_s) << c.status;
    }
    // A file whose conditions cannot be read changes nothing: the
    // information it already took goes back, and no part is left at its
    // defaults.
    {
        auto partial = Make("partial.SVT");
        partial->GetInfo()->SetDescription(u"Partial"_s);
        ASSERT_TRUE(partial->SaveAs(CFileSpec()));
        // 1052 is the subset of the conditions. The information stays readable, so the import gets
        // partway before it fails. The commit puts the removal into the file that is read below.
        partial->GetSubsetFile()->RemoveSubset(1052);
        ASSERT_TRUE(partial->GetSubsetFile()->Commit());
    }
    auto sample = Make("target2.SVT");
    Fill(*sample);
    // Copied, not referenced, so the comparison is with the text from before the attempts.
    const std::string script = sample->GetConditions()->GetScript().GetBody();
    EXPECT_FALSE(sample->ApplyParametersFrom(Path("partial.SVT"), false));
    EXPECT_EQ(sample->GetInfo()->GetDescription(), u"Leak test"_s);
    EXPECT_EQ(sample->GetConditions()->GetScript().GetBody(), script);
    EXPECT_FALSE(sample->ApplyParametersFrom(Path("missing.SVT"), false));
    EXPECT_EQ(sample->GetInfo()->GetDescription(), u"Leak test"_s);
    EXPECT_EQ(sample->GetConditions()->GetScript().GetBody(), script);
    // The single report comes from Fill; the count shows that the report options were not reset
    // either.
    EXPECT_EQ(sample->GetReportOptions()->GetReportCount(), 1);
}

TEST_F(ScrSampleTest, ReportsWhyItGotNoFile)
{
    // Stays alive through the whole test, since its hold on the file is what causes the refusal
    // below.
    auto held = Make("held.SVT");
    ASSERT_TRUE(held->IsComplete());
    ASSERT_TRUE(held->SaveAs(CFileSpec()));
    // Empties the collected messages, so that the count of one below covers the refused opening
    // alone.
    test::TakeMessages();

    auto refused = Make("held.SVT", accessvalue::kEdit);
    EXPECT_FALSE(refused->IsComplete());
    EXPECT_EQ(refused->GetOpenFailure(), CScrSample::EOpenFailure::Refused);
    // Built from the same string resource the program uses, so the test pins the message and the
    // path in it but not the wording.
    const CStr inUse = (CFormat(CStr(2060)) % Path("held.SVT").GetFullPath()).Str();
    auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, inUse);

    // The folder does not exist, so edit access cannot create the file. This must count as a file
    // error, not as a refusal by another holder.
    const CFileSpec missing = Path("no-such-folder/x.SVT");
    auto broken = CreateScrSample(0, &m_manager, missing, accessvalue::kEdit);
    EXPECT_FALSE(broken->IsComplete());
    ASSERT_EQ(broken->GetOpenFailure(), CScrSample::EOpenFailure::FileError);
    // The exact code is left open; the message check further down requires that the same code
    // appears in the text.
    EXPECT_NE(broken->GetOpenError(), 0);
    messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, (CFormat(CStr(2061)) % missing.GetFullPath() % broken->GetOpenError()).Str());

    // A complete document reports nothing.
    held->ReportFileError();
    EXPECT_TRUE(test::TakeMessages().empty());
}

TEST_F(ScrSampleTest, RegisteredKindsOpenScriptFiles)
{
    // Factories, sink and registrar are program-wide, so the test starts from an empty table and
    // undoes its own set-up at the end.
    ClearSubsetFactories();
    std::vector<std::pair<std::uint16_t, CStr>> types;
    SetScrDocumentTypeSink([&](std::uint16_t, std::uint16_t type, const CStr& pattern) {
        types.emplace_back(type, pattern);
    });
    // Installing announces no types by itself; the list stays empty until a known flavour is
    // registered.
    InstallScriptDocumentKinds();
    RegisterScriptDocumentKinds(2); // no such flavour: nothing
    EXPECT_TRUE(types.empty());
    RegisterScriptDocumentKinds(0);
    RegisterScriptDocumentKinds(1);
    // The order counts as well: flavour 0 before flavour 1, and within each the sample, its
    // conditions and its report options.
    const std::vector<std::pair<std::uint16_t, CStr>> expected = {
        {1050, u"*.SVT"_s},     {1052, u"*.SAC"_s},     {1053, u"*.SRO"_s},
        {1620, u"*.SVT-067"_s}, {1621, u"*.SAC-067"_s}, {1622, u"*.SRO-067"_s}};
    EXPECT_EQ(types, expected);
    // A sample file also holds the subsets of its sections, so several kinds can recognise it. The
    // highest priority decides, hence 3 for the sample above 2 and 1 for the sections.
    EXPECT_EQ(GetSubsetFactories().at(1050).priority, 3);
    EXPECT_EQ(GetSubsetFactories().at(1052).priority, 2);
    EXPECT_EQ(GetSubsetFactories().at(1053).priority, 1);

    {
        auto sample = Make("open.SVT");
        Fill(*sample);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    auto opened = OpenDocument(Path("open.SVT"), accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CScrSample*>(opened.get());
    ASSERT_NE(sample, nullptr) << "the sample's kind wins over its sections' kinds";
    EXPECT_EQ(sample->GetConditions()->GetScript().GetBody(), "EVACUATE;HOLD 600");
    opened.reset();

    // Through the open dialog: a "-067" analysis script opens as conditions
    // in a frame and is filed under the external degas unit's group.
    {
        // Flavour 1 goes with the "-067" file types. The scope closes the file before the dialog
        // path opens it.
        CScrAnalysisCond conditions(1, &m_manager, Path("unit.SAC-067"), accessvalue::kEdit);
        ASSERT_TRUE(conditions.SaveAs(CFileSpec()));
    }
    CScrFrames frames;
    SetAnalysisFrameHost(&frames);
    CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
        chosen = {Path("unit.SAC-067").GetFullPath()};
        return CFileSelector::kChosen;
    });
    // The first call finds no frame for the path and opens one. The second call picks the same
    // file, finds the frame by its path and activates it, so the number of frames stays at 1 while
    // both calls return 1.
    EXPECT_EQ(OpenScriptFiles(1), 1);
    ASSERT_EQ(frames.shown.size(), 1u);
    // Looking at owned and not at document shows that the opener also handed the ownership to the
    // frame.
    EXPECT_NE(dynamic_cast<CScrAnalysisCond*>(frames.shown[0].owned.get()), nullptr);
    EXPECT_EQ(frames.shown[0].document->GetSubsetFile()->GetAttribute(0), GetExternalDegasGroupName());
    EXPECT_EQ(OpenScriptFiles(1), 1) << "the open frame is activated";
    EXPECT_EQ(frames.activated, 1);
    EXPECT_EQ(frames.shown.size(), 1u);

    CFileSelector::SetDialogRunner(nullptr);
    // The host is withdrawn before its frames are destroyed, so nothing can reach it while the
    // documents go.
    SetAnalysisFrameHost(nullptr);
    frames.shown.clear();
    SetScriptDocumentKindRegistrar(nullptr);
    // The sink holds a reference to the local list of types and must not outlive it.
    SetScrDocumentTypeSink(nullptr);
    ClearSubsetFactories();
}

} // namespace
