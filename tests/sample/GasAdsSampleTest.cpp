// The sample document: its parts in the file, the method and copy rules,
// parameters taken from another file, and files with unreadable sections.

#include "SampleFixture.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/ReportRows.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleTube.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/EMessageKind.h"
#include "platform/os/WriteFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using GasAdsSampleTest = test::SampleFixture;

// Tests the sample document, its parts and the method files made from it by saving real files and
// looking at them again. A result is checked in two ways: by opening the file as a document, or by
// reading its attributes and sections directly, as this helper does. In these files attribute 0 is
// the file group, 2 the section tag or the kind of document, 3 a number that for samples is the
// status, and 4 the description. An open sample can answer for its file with live data, so several
// tests release it before they read the file.
CStr Attribute(const CFileSpec& path, std::uint16_t id)
{
    CSubsetFile file(nullptr, path, SHubKey(), 3);
    return file.GetAttribute(id);
}

// Binary mode keeps the bytes as they are on the disk, so two results can be compared to prove
// that a file was not touched.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cast is to a reference, so a log of another type throws and fails the test instead of giving
// a wrong count.
std::size_t LogSize(CGasAdsSample& sample)
{
    return dynamic_cast<CSampleLog&>(*sample.GetSampleLog()).GetEntries().size();
}

// A degas-conditions file of its own is known by its section tag and number
// attribute and reopens with the values saved.
TEST_F(GasAdsSampleTest, DegasConditionsFileCarriesItsTagAndReopens)
{
    {
        CDegasCond bake(&m_manager, Path("bake.DEG"), accessvalue::kEdit);
        bake.SetDescription(u"slow bake"_s);
        bake.HoldTime = 222;
        ASSERT_TRUE(bake.SaveAs(CFileSpec()));
    }
    EXPECT_EQ(Attribute(Path("bake.DEG"), 1), u"V01.00"_s);
    EXPECT_EQ(Attribute(Path("bake.DEG"), 2), u"DgCond"_s);
    EXPECT_EQ(Attribute(Path("bake.DEG"), 3), u"8"_s);
    EXPECT_EQ(Attribute(Path("bake.DEG"), 4), u"slow bake"_s);
    CDegasCond back(&m_manager, Path("bake.DEG"), accessvalue::kRead);
    EXPECT_EQ(back.HoldTime, 222);
    EXPECT_EQ(back.GetDescription(), u"slow bake"_s);
}

// A degas-conditions file saved in place answers success only when what it
// saved is on the disk: a write failing at any step of the save (the section,
// or the commit of its attributes and directory) is a failed save.
TEST_F(GasAdsSampleTest, DegasConditionsFileSaveFailsWhenAnyOfItsWritesFails)
{
    {
        CDegasCond bake(&m_manager, Path("bake.DEG"), accessvalue::kEdit);
        bake.HoldTime = 1;
        ASSERT_TRUE(bake.SaveAs(CFileSpec()));
    }
    // The operations of one clean save in place, up to the flush that puts
    // the commit on the disk; the free-space marks written after it are no
    // part of what the save stores.
    std::size_t throughCommit = 0;
    std::size_t operations = 0;
    {
        // This save has to take the same steps as the ones made to fail below, so it also opens
        // the existing file, changes the hold time and saves in place.
        CDegasCond bake(&m_manager, Path("bake.DEG"), accessvalue::kEdit);
        bake.HoldTime = 2;
        os::SetWriteFaultPlan(os::SWriteFaultPlan{});
        os::RecordFileOps(true);
        ASSERT_TRUE(bake.SaveAs(CFileSpec()));
        const auto ops = os::TakeRecordedFileOps();
        os::RecordFileOps(false);
        os::ClearWriteFaults();
        operations = ops.size();
        // Each flush found replaces the one before, so the last one counts. The index is made
        // one-based to match failAt: a last flush at index 6 gives 7.
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (ops[i].op == os::EFileOp::kFlush)
                throughCommit = i + 1;
    }
    ASSERT_GT(throughCommit, 1u);
    // Each operation of the clean save is made to fail in turn. If 10 were recorded and the last
    // flush was the 7th, failAt 1 to 7 must give a failed save and 8 to 10 a successful one. Each
    // pass opens the file as the earlier failures left it, so the file must also stay readable.
    for (std::size_t failAt = 1; failAt <= operations; ++failAt) {
        SCOPED_TRACE(failAt);
        CDegasCond bake(&m_manager, Path("bake.DEG"), accessvalue::kEdit);
        // The value is new in each pass (101, 102 and so on), so every save has a change to store.
        bake.HoldTime = static_cast<std::uint16_t>(100 + failAt);
        os::SWriteFaultPlan plan;
        plan.failAt = failAt;
        plan.failFromThenOn = true;
        os::SetWriteFaultPlan(plan);
        const bool saved = bake.SaveAs(CFileSpec());
        // The faults are lifted before the checks, so that nothing later in the pass, such as
        // closing the file, runs into them.
        os::ClearWriteFaults();
        const auto messages = test::TakeMessages();
        EXPECT_EQ(saved, failAt > throughCommit);
        // A failed save is shown to the user, not only logged.
        const bool shown = std::any_of(messages.begin(), messages.end(),
                                       [](const auto& m) { return m.kind == EMessageKind::Error; });
        if (!saved)
            EXPECT_TRUE(shown) << "failed silently";
        ASSERT_NE(bake.GetSubsetFile(), nullptr);
        // The open file keeps a mark of the failed write, which has to agree with the answer of
        // the save.
        EXPECT_EQ(bake.GetSubsetFile()->HasFailedWrite(), !saved);
    }
}

// A tube file of its own is known by its section tag, group and
// description attributes and reopens with the values saved.
TEST_F(GasAdsSampleTest, TubeFileCarriesItsTagAndReopens)
{
    {
        CSampleTube tube(&m_manager, Path("wide.STB"), accessvalue::kEdit);
        tube.SetDescription(u"wide stem"_s);
        tube.GetData().FreeSpace2 = 44.5;
        ASSERT_TRUE(tube.SaveAs(CFileSpec()));
    }
    // Without this check the comparison below would also pass if both names were empty.
    EXPECT_FALSE(m_manager.GetFileGroupName(CSampleTube::kSubsetType).IsEmpty());
    EXPECT_EQ(Attribute(Path("wide.STB"), 0), m_manager.GetFileGroupName(CSampleTube::kSubsetType));
    EXPECT_EQ(Attribute(Path("wide.STB"), 1), u"V01.00"_s);
    EXPECT_EQ(Attribute(Path("wide.STB"), 2), u"SampTube"_s);
    EXPECT_EQ(Attribute(Path("wide.STB"), 4), u"wide stem"_s);
    CSampleTube back(&m_manager, Path("wide.STB"), accessvalue::kRead);
    EXPECT_DOUBLE_EQ(back.GetData().FreeSpace2, 44.5);
    EXPECT_EQ(back.GetDescription(), u"wide stem"_s);
}

TEST_F(GasAdsSampleTest, MethodCarriesTheDefaultSamplesEmptyDataSampleItsOwn)
{
    auto sample = NewSample("s.SMP");
    sample->GetInfo()->SetDescriptionAt(1, u"silica"_s);
    SetIsotherm(*sample, {0.1, 0.2, 0.3});
    sample->AddLogEntry(CTimeStamp(1700000000), u"weighed"_s);
    sample->SetStatus(1);
    // The sample file has to be saved before the method: saving the method changes the status of
    // the open sample from 1 to 8, and X.SMP is expected to hold 1.
    ASSERT_TRUE(sample->SaveAs(Path("X.SMP")));
    ASSERT_TRUE(sample->SaveAs(Path("X.MTH")));
    EXPECT_EQ(sample->GetStatus(), 8) << "saving a method sets the status";
    sample.reset(); // a holder would answer readers with its live data

    struct SCase {
        const char* name;
        const char16_t* kind;
        const char16_t* status;
        std::size_t points;
        std::size_t logEntries;
    };
    const SCase cases[] = {{"X.SMP", u"Sample", u"1", 3, 1}, {"X.MTH", u"Method", u"8", 0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Attribute(Path(c.name), 2), CStr(c.kind));
        EXPECT_EQ(Attribute(Path(c.name), 3), CStr(c.status));
        EXPECT_EQ(Attribute(Path(c.name), 4), u"silica"_s);
        {
            // The method file has the data and log sections as well; they are present but empty,
            // which the counts of 0 below confirm.
            CSubsetFile file(nullptr, Path(c.name), SHubKey(), 3);
            EXPECT_TRUE(file.HasSubset(CGasAdsCollectedDataPart::kSubsetType));
            EXPECT_TRUE(file.HasSubset(CSampleLog::kSubsetType));
        }
        auto back = NewSample(c.name, accessvalue::kRead);
        EXPECT_EQ(back->GetGasAdsCollectedData()->GetPointCount(), c.points);
        EXPECT_EQ(LogSize(*back), c.logEntries);
        EXPECT_EQ(back->GetInfo()->GetDescription(1), u"silica"_s);
    }
}

TEST_F(GasAdsSampleTest, AnalysingSampleCopiesAsCompleteOrEmpty)
{
    struct SCase {
        const char* name;
        bool points;
        const char16_t* copyStatus;
    };
    // A copy cannot be in the middle of an analysis, so status 2 becomes 1 when there are points
    // and 8 when there are none.
    const SCase cases[] = {{"with.SMP", true, u"1"}, {"without.SMP", false, u"8"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto sample = NewSample(c.name);
        if (c.points)
            SetIsotherm(*sample, {0.1, 0.2});
        sample->SetStatus(2);
        // Saving to the sample's own file keeps status 2; only the save under another name below
        // changes it.
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        EXPECT_EQ(Attribute(Path(c.name), 3), u"2"_s);
        const std::string copy = std::string("copy-") + c.name;
        ASSERT_TRUE(sample->SaveAs(Path(copy.c_str())));
        EXPECT_EQ(Attribute(Path(copy.c_str()), 3), CStr(c.copyStatus));
    }
}

TEST_F(GasAdsSampleTest, ParametersComeOnlyIntoSamplesWithoutData)
{
    auto method = NewSample("m.SMP");
    method->GetDegasConditions()->HoldTime = 777;
    method->GetInfo()->SetDescriptionAt(2, u"from method"_s);
    ASSERT_TRUE(method->SaveAs(Path("m.MTH")));

    auto complete = NewSample("done.SMP");
    // The status alone makes the sample refuse the parameters, as no points were set in it.
    complete->SetStatus(1);
    EXPECT_FALSE(complete->ApplyParametersFrom(Path("m.MTH"), false));
    EXPECT_NE(complete->GetDegasConditions()->HoldTime, 777);
    EXPECT_TRUE(complete->GetInfo()->GetDescription(2).IsEmpty());

    auto fresh = NewSample("new.SMP");
    // The method's own degas mark was not set, so a mark of 1 after the call can only be the
    // sample's.
    fresh->GetInfo()->SetDegasFlag(1);
    ASSERT_TRUE(fresh->ApplyParametersFrom(Path("m.MTH"), false));
    EXPECT_EQ(fresh->GetDegasConditions()->HoldTime, 777);
    EXPECT_EQ(fresh->GetInfo()->GetDescription(2), u"from method"_s);
    EXPECT_EQ(fresh->GetInfo()->GetDegasFlag(), 1) << "the sample's own degas mark stays";
}

TEST_F(GasAdsSampleTest, MethodFileNamesTheSampleAndContinuesTheDefaultSequence)
{
    m_default->GetIdGenerator()->SetCounter(41);
    auto method = NewSample("m.SMP");
    ASSERT_TRUE(method->SaveAs(Path("m.MTH")));
    auto sample = NewSample("new.SMP");
    ASSERT_TRUE(sample->ApplyMethodFile(Path("m.MTH")));
    EXPECT_EQ(sample->GetInfo()->GetSampleText(), u"m.MTH"_s);
    EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"000-000"_s)
        << "the method's counter is continued for the default sample's file";
}

// A section record of a version no reader knows.
class CFutureSection : public test::CBytesPart {
public:
    using CBytesPart::CBytesPart;
    std::uint8_t GetVersion() const override { return 200; }
};

TEST_F(GasAdsSampleTest, UnreadableSectionIsNeverSavedOver)
{
    {
        auto sample = NewSample("broken.SMP");
        sample->GetInfo()->SetDescriptionAt(1, u"precious"_s);
        SetIsotherm(*sample, {0.1, 0.2});
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    {
        // The degas section is replaced directly in the file, without the document. The file still
        // opens and its other sections are good, but this one cannot be read.
        CSubsetFile file(nullptr, Path("broken.SMP"), SHubKey(), 0);
        CFutureSection degas(nullptr, CDegasCond::kSubsetType, "xx");
        ASSERT_TRUE(file.WriteSubset(degas));
        ASSERT_TRUE(file.Flush());
    }
    // The bytes are taken before the document opens the file, so the comparison below covers the
    // opening as well as the refused save.
    const std::string before = ReadAll(m_dir.File("broken.SMP"));
    test::TakeMessages();

    auto sample = NewSample("broken.SMP");
    // The result is the type of the section that could not be read; it is 0 when there is none.
    EXPECT_EQ(sample->GetUnreadableSection(), CDegasCond::kSubsetType);
    // One bad section puts the information back to its defaults too, although "precious" is still
    // in the file. Saving over the file would lose that text, which is why the save must be
    // refused.
    EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"$"_s) << "the document shows its defaults";
    EXPECT_FALSE(sample->SaveAs(CFileSpec()));
    const auto messages = test::TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.Find(CStr(8651)), -1) << messages.back().text;
    EXPECT_EQ(ReadAll(m_dir.File("broken.SMP")), before);
    // Another file may take the defaults.
    EXPECT_TRUE(sample->SaveAs(Path("fresh.SMP")));

    // Loading the broken file into another sample fails and leaves that
    // sample at its defaults, except the tube read before the bad section;
    // its own file stays savable.
    auto other = NewSample("other.SMP");
    // Both values differ from the defaults and from the broken file, so the checks can tell what
    // was reset: the description goes back to "$" and the free space from 5.0 to the 1.0 of the
    // broken file.
    other->GetInfo()->SetDescriptionAt(1, u"other"_s);
    other->GetSampleTube()->GetData().FreeSpace1 = 5.0;
    EXPECT_FALSE(other->LoadFrom(Path("broken.SMP"), accessvalue::kRead));
    EXPECT_EQ(other->GetInfo()->GetDescription(1), u"$"_s);
    EXPECT_DOUBLE_EQ(other->GetSampleTube()->GetData().FreeSpace1, 1.0) << "the tube read from the file stays";
    // The failed load leaves no mark on this sample, because the bad section is in the other file.
    // That is why the save below is allowed.
    EXPECT_EQ(other->GetUnreadableSection(), 0);
    EXPECT_TRUE(other->SaveAs(CFileSpec()));
}

} // namespace

namespace {

TEST_F(GasAdsSampleTest, NewSampleFromAMethodWithItsOwnSequence)
{
    auto source = NewSample("m.SMP");
    NewSampleIDControl* ids = source->GetIdGenerator();
    ids->SetOwnFolder(true);
    ids->SetOwnSequence(true);
    ids->SetFolder(CStr::FromUtf8(m_dir.File("own/")));
    // The counter fills the two "~" places, so 4 gives "M04". That replaces the "$" of the
    // template, and with the extension the file name becomes "run M04.SMP".
    ids->SetSequencePattern(u"M~~"_s);
    ids->SetFileNameTemplate(u"run $"_s);
    ids->SetCounter(4);
    ASSERT_TRUE(source->SaveAs(Path("m.MTH")));
    source.reset();

    auto sample = NewSample("any.SMP");
    CFileSpec path;
    auto generator = sample->MakeSampleIdControl(path, Path("m.MTH"));
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetCounter(), 4);
    EXPECT_EQ(path.GetFileName(), u"run M04.SMP"_s);
    EXPECT_NE(path.GetFullPath().Find(u"own"_s), -1);

    // No other.SMP was made here, so there is no sequence to take over: the path stays empty, but
    // a control is still returned and its counter starts at 0.
    CFileSpec none;
    auto fresh = sample->MakeSampleIdControl(none, Path("other.SMP"));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(fresh->GetCounter(), 0);
}

} // namespace


namespace {

TEST_F(GasAdsSampleTest, ReducedEditorsAndTheIsothermEditor)
{
    auto sample = NewSample("x.SMP");
    EXPECT_EQ(sample->GetInteractiveEditorCount(), 0) << "the stand-in report list has no editors";
    // The option key adds the two editors. It is set outside the sample and would last beyond this
    // test, so it is cleared at the end.
    SetOptionKey(13);
    EXPECT_EQ(sample->GetInteractiveEditorCount(), 2);
    EXPECT_EQ(sample->GetInteractiveEditorName(0), CStr(5488));
    EXPECT_EQ(sample->GetInteractiveEditorName(1), CStr(2966));
    EXPECT_EQ(sample->OpenInteractiveEditor(1, nullptr), 0) << "no isotherm report, no editor";
    ClearOptionKey(13);
}

TEST_F(GasAdsSampleTest, CollectedDataIsNotEditableInASampleOpenedForEditing)
{
    auto sample = NewSample("x.SMP");
    SetIsotherm(*sample, {0.1, 0.2});
    EXPECT_TRUE(sample->IsEditable());
    EXPECT_TRUE(sample->GetInfo()->IsEditable());
    // The right to edit does not pass from the sample to its measured data: the information part
    // can be edited, while the collected data cannot and opens no frame.
    EXPECT_FALSE(sample->GetGasAdsCollectedData()->IsEditable());
    EXPECT_EQ(sample->GetGasAdsCollectedData()->OpenDocumentFrame(), nullptr);
}

TEST_F(GasAdsSampleTest, ResetCollectedDataOnlyForItsFlags)
{
    auto sample = NewSample("x.SMP");
    SetIsotherm(*sample, {0.1, 0.2});
    // A reset that does not include the points leaves them alone: 2 keeps both points and 8
    // removes them.
    sample->ResetCollectedData(2);
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetPointCount(), 2u);
    sample->ResetCollectedData(8);
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetPointCount(), 0u);
}

} // namespace

namespace {

TEST_F(GasAdsSampleTest, MethodWrittenByASampleOpensAsAMethod)
{
    auto sample = NewSample("s.SMP");
    sample->GetInfo()->SetDescriptionAt(2, u"kept"_s);
    sample->GetDegasConditions()->HoldTime = 321;
    ASSERT_TRUE(sample->SaveAs(Path("m.MTH")));
    // The sample is released first, so the method is loaded from what was saved and not from the
    // open document.
    sample.reset();
    auto method = LoadGasAdsMethod(Path("m.MTH"), accessvalue::kEdit, true);
    ASSERT_TRUE(method->IsValid());
    // The file was written by a sample, so the type code shows that loading gives a method
    // whatever kind of document wrote it.
    EXPECT_EQ(method->GetTypeCode(), CGasAdsMethod::kTypeCode);
    EXPECT_EQ(method->GetInfo()->GetDescription(2), u"kept"_s);
    EXPECT_EQ(method->GetDegasConditions()->HoldTime, 321);
    EXPECT_EQ(method->GetUnreadableSection(), 0);
    // Saved as a method it then holds the method's section.
    ASSERT_TRUE(method->SaveAs(CFileSpec()));
    CSubsetFile file(nullptr, Path("m.MTH"), SHubKey(), 3);
    EXPECT_TRUE(file.HasSubset(CGasAdsMethod::kTypeCode));
    EXPECT_EQ(file.GetAttribute(2), u"Method"_s);
}

} // namespace

namespace {

// The sample information's report rows name the group the file is filed
// under and, once it has one, the group it was first saved under.
TEST_F(GasAdsSampleTest, InformationRowsNameTheFileGroups)
{
    auto sample = NewSample("groups.SMP");
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    CSubsetFile* file = sample->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->GetAttribute(0).IsEmpty());
    // The rows are built anew at each call, because attribute 8 changes between two lookups and a
    // list kept from before would not show it.
    const auto rows = [&] {
        std::vector<SReportTable> out;
        SReportExportFlags flags;
        sample->GetInfo()->AddReportRows(out, flags);
        std::vector<std::pair<CStr, CStr>> labelled;
        for (const SReportTable& t : out)
            for (const SReportRow& r : t.rows)
                labelled.emplace_back(r.label, r.value);
        return labelled;
    };
    // Gives the value of the first row with the label. The "(none)" text keeps a missing row apart
    // from a row with an empty value.
    const auto find = [](const std::vector<std::pair<CStr, CStr>>& all, int label) {
        for (const auto& [l, v] : all)
            if (l == CStr(label))
                return v;
        return CStr(u"(none)");
    };
    EXPECT_EQ(find(rows(), 45500), file->GetAttribute(0));
    EXPECT_EQ(find(rows(), 45501), CStr(u"(none)")) << "no first group yet";
    // The attribute is set only on the open file object and not committed, so the row has to come
    // from the live file.
    file->SetAttribute(8, u"5130"_s);
    EXPECT_EQ(find(rows(), 45501), u"5130"_s);
}

} // namespace

// Parameters taken from a file that gives only some of the parts: the ones
// before the unreadable part were already taken, the unreadable one reset
// itself; all go back, so the user's edits are not lost to that file.
TEST_F(GasAdsSampleTest, AFileThatGivesOnlySomePartsChangesNothing)
{
    {
        auto partial = NewSample("partial.SMP");
        partial->GetDegasConditions()->HoldTime = 777;
        partial->GetInfo()->SetDescriptionAt(2, u"from the partial file"_s);
        ASSERT_TRUE(partial->SaveAs(CFileSpec()));
        // Only the report options are taken out. The degas conditions and the information stay
        // readable, so a partly applied file would show up as a hold time of 777.
        partial->GetSubsetFile()->RemoveSubset(partial->GetReportOptions()->GetSubsetType());
        ASSERT_TRUE(partial->GetSubsetFile()->Commit());
    }
    auto sample = NewSample("target.SMP");
    // These edits are never saved, so after the failed call they can only come back from what the
    // sample kept in memory, not from its file.
    sample->GetDegasConditions()->HoldTime = 123;
    sample->GetInfo()->SetDescriptionAt(2, u"typed here"_s);
    EXPECT_FALSE(sample->ApplyParametersFrom(Path("partial.SMP"), false));
    EXPECT_EQ(sample->GetDegasConditions()->HoldTime, 123);
    EXPECT_EQ(sample->GetInfo()->GetDescription(2), u"typed here"_s);
}
