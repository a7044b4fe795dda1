// New samples and the files File > Open brings in, against the program's
// default sample: the identifier a new sample carries (its file name and
// its first description), the counter the default sample keeps, the status
// of part files that carry none, and the model name of older files.

#include "MainFrameTestSupport.h"
#include "support/TempDir.h"

#include "app/CMainFrameDocumentHost.h"
#include "app/NewSampleIdentifier.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "foundation/CFormat.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class NewSampleIdentifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        CMainFrameBase::ResetClosingFlag();
        PrepareSampleDocuments(u"5135"_s);
        InstallSampleLog();
        os::RemoveFile(CFileSubsystem::GetDefaultSamplePath().NativePath());
        SetFileSubsystem(&m_files);
        m_files.InitDirectoryKinds();
        CGasAdsDefaultDocumentSource source;
        ASSERT_TRUE(m_files.CreateDefaultDocuments(source));
        SetDocumentHost(&m_host);
        SetLogUIPresenter(&m_presenter);
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        m_frame = std::make_unique<test::CTestMainFrame>();
        ASSERT_TRUE(m_frame->InitFrame());
        m_frame->RegisterDocumentType(300, CGasAdsSample::kTypeCode, u"*.SMP", true, true);
        m_frame->RegisterDocumentType(300, 302, u"*.ANC", false, true);
    }
    void TearDown() override
    {
        m_frame.reset();
        SetLogUIPresenter(nullptr);
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        os::RemoveFile(CFileSubsystem::GetDefaultSamplePath().NativePath());
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
        test::TakeMessages();
    }
    CGasAdsSample& Default() { return *GetDefaultGasAdsSample(); }
    static CStr Description1(CCoordSubset* document)
    {
        auto* sample = dynamic_cast<CGasAdsSample*>(document);
        return sample ? sample->GetInfo()->GetDescription(1) : CStr(u"(no sample)"_s);
    }
    // The samples folder's path of a file name.
    CFileSpec InSamples(const CStr& name) { return CFileSpec(m_files.GetSelectorInfo(1).GetFolder() + name); }

    CFileSubsystem m_files{u"5135"_s};
    CMainFrameDocumentHost m_host;
    test::CScriptedPresenter m_presenter;
    std::unique_ptr<test::CTestMainFrame> m_frame;
};

// File > New Sample twice: each sample is named and identified by the
// default sample's counter as it stood, the "$" of its first description
// is gone, and the counter the default sample saved has moved on by one.
TEST_F(NewSampleIdentifier, EachNewSampleCarriesTheIdentifierItsFileIsNamedAfter)
{
    Default().GetIdGenerator()->SetCounter(41);
    ASSERT_TRUE(Default().SaveAs(CFileSpec()));
    for (const char16_t* expected : {u"000-041", u"000-042"}) {
        SCOPED_TRACE(CStr(expected).ToUtf8());
        std::unique_ptr<CCoordSubset> document = m_frame->NewDocumentOfKind(CGasAdsSample::kTypeCode);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetFileSpec().GetBaseName(), CStr(expected));
        EXPECT_EQ(Description1(document.get()), CStr(expected));
        // What a save writes keeps the identifier too.
        ASSERT_TRUE(document->SaveAs(CFileSpec()));
    }
    // The default sample's file holds the advanced counter.
    auto stored = NewGasAdsSample(CFileSubsystem::GetDefaultSamplePath(), accessvalue::kRead);
    ASSERT_TRUE(stored && stored->IsAttached());
    EXPECT_EQ(stored->GetIdGenerator()->GetCounter(), 43);
}

// File > Open with the proposed name taken as it stands makes that new
// sample with its identifier; a name the user typed keeps "$" (nothing
// numbers it) and leaves the counter alone.
TEST_F(NewSampleIdentifier, OpenNumbersOnlyTheAcceptedProposedName)
{
    CFileSpec proposed = InSamples(u"*.SMP"_s);
    MakeFileNameForKind(proposed, 0);
    EXPECT_EQ(proposed.GetBaseName(), u"000-000"_s);
    m_frame->OpenFiles({proposed}, true);
    EXPECT_EQ(Description1(m_frame->GetDocumentOf(m_frame->FindContainerByFile(proposed))), u"000-000"_s);
    EXPECT_EQ(Default().GetIdGenerator()->GetCounter(), 1);

    const CFileSpec typed = InSamples(u"mine.SMP"_s);
    m_frame->OpenFiles({typed}, false);
    EXPECT_EQ(Description1(m_frame->GetDocumentOf(m_frame->FindContainerByFile(typed))), u"$"_s);
    EXPECT_EQ(Default().GetIdGenerator()->GetCounter(), 1);
}

// A part file opened without a status gets status 8 in memory; a sample
// file without one keeps it. Opening changes nothing on the disk: the
// status goes there with the user's next save.
TEST_F(NewSampleIdentifier, APartFileWithoutStatusIsGivenStatusEightWithoutAWrite)
{
    struct SCase {
        const char16_t* name;
        const char16_t* status;
    };
    const SCase cases[] = {{u"cond.ANC", u"8"}, {u"plain.SMP", u"0"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.name).ToUtf8());
        const CFileSpec path = InSamples(CStr(c.name));
        {
            auto sample = NewGasAdsSample(path, accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsAttached());
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            sample->GetSubsetFile()->SetAttribute(3, u"0"_s);
            ASSERT_TRUE(sample->GetSubsetFile()->Commit());
        }
        const std::string before = test::ReadFileBytes(path.GetNarrowPath());
        m_frame->OpenFiles({path}, false);
        CContainer* container = m_frame->FindContainerByFile(path);
        ASSERT_NE(container, nullptr);
        CCoordSubset* document = m_frame->GetDocumentOf(container);
        ASSERT_TRUE(document && document->GetSubsetFile());
        EXPECT_EQ(document->GetSubsetFile()->GetAttribute(3), CStr(c.status));
        m_frame->CloseAllContainers();
        EXPECT_EQ(test::ReadFileBytes(path.GetNarrowPath()), before) << "opening and closing changed the file";
        CSubsetFile file(nullptr, path, SHubKey(), accessvalue::kRead);
        EXPECT_EQ(file.GetAttribute(3), u"0"_s);
    }
}

// The earlier name of this model becomes its successor's; a file of another
// analyzer line is said to come from another model (message 1400).
TEST_F(NewSampleIdentifier, OlderModelNamesAreRenamedOrToldAbout)
{
    struct SCase {
        const char16_t* stored;
        const char16_t* after;
        bool told;
    };
    const SCase cases[] = {{u"5130", u"5135", false}, {u"5135", u"5135", false}, {u"Halvard", u"Halvard", true}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.stored).ToUtf8());
        const CFileSpec path = InSamples(CStr::FromUtf8("model" + std::to_string(++n) + ".SMP"));
        {
            auto sample = NewGasAdsSample(path, accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsAttached());
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
            sample->GetSubsetFile()->SetAttribute(0, CStr(c.stored));
            ASSERT_TRUE(sample->GetSubsetFile()->Commit());
        }
        m_presenter.boxes.clear();
        m_frame->OpenFiles({path}, false);
        CCoordSubset* document = m_frame->GetDocumentOf(m_frame->FindContainerByFile(path));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetSubsetFile()->GetAttribute(0), CStr(c.after));
        const CStr told = (FormatFromResource(1400) % u"5135"_s).Str();
        EXPECT_EQ(std::count(m_presenter.boxes.begin(), m_presenter.boxes.end(), told), c.told ? 1 : 0);
    }
}

} // namespace
