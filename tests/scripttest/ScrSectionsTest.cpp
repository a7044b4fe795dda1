// The sections of a script-test file on their own: each keeps what it was
// given through its file, the conditions keep their script in a streamed
// segment from 3100 on, and the analysis-script file stands alone.

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "foundation/CStr.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/CScrReportOpt.h"
#include "scripttest/CScrSampleInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A root that owns the four sections, as the script-test sample does.
class CScrTestRoot : public CCoordSubset {
public:
    CScrTestRoot(CFileManager* manager, const CFileSpec& path, std::int32_t flavour)
        : CCoordSubset(manager, path, accessvalue::kEdit, 1)
    {
        info = std::make_unique<CScrSampleInfo>(flavour, this);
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
        info.reset();
    }
    std::uint16_t GetSubsetType() const override { return 1050; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    bool Save(CSubsetFile* file) override
    {
        if (file == GetSubsetFile())
            conditions->ReleaseScriptSegment(file);
        return CCoordSubset::Save(file) && info->Save(file) && conditions->Save(file) && reports->Save(file)
               && collected->Save(file) && file->Commit();
    }

    std::unique_ptr<CScrSampleInfo> info;
    std::unique_ptr<CScrAnalysisCond> conditions;
    std::unique_ptr<CScrReportOpt> reports;
    std::unique_ptr<CScrCollectedData> collected;
};

class ScrSectionsTest : public test::DocumentHostTest {};

void Fill(CScrTestRoot& root)
{
    root.info->SetDescription(u"Leak test $"_s);
    root.info->SetDescription(2, u"J. Doe"_s);
    root.info->SetFileNamePrefix(u"LKX"_s);
    root.info->SetOperatorText(u"Close valve 3 first."_s);
    ASSERT_TRUE(root.info->SetInformationNumber(42));
    root.info->SetNeedsConfirmation(true);
    root.conditions->SetDescription(u"Manifold leak"_s);
    root.conditions->GetScript().steps = {u"EVACUATE 10"_s, u"HOLD 600"_s, u"RECORD P1"_s};
    root.conditions->GetScript().range = {2, 3};
    ASSERT_TRUE(root.reports->AddItem({1, u"Pressure rise"_s, 3}));
    ASSERT_TRUE(root.reports->AddItem({0, u"Table"_s, 1}));
    root.collected->SetRunIdentification(u"Run 17"_s);
    root.collected->SetStartTime(1700000000);
}

TEST_F(ScrSectionsTest, EverySectionReadsBackWhatWasSaved)
{
    for (const std::int32_t flavour : {0, 1}) {
        const CFileSpec path = Path(flavour == 0 ? "a.SVT" : "a.SVT-067");
        {
            CScrTestRoot root(&m_manager, path, flavour);
            Fill(root);
            ASSERT_TRUE(root.SaveAs(CFileSpec())) << flavour;
            EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100) << "the script's segment starts at 3100";
            // A second save writes the script again, into the freed id.
            ASSERT_TRUE(root.SaveAs(CFileSpec()));
            EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100);
        }
        CScrTestRoot back(&m_manager, path, flavour);
        EXPECT_EQ(back.conditions->GetSubsetType(), flavour == 0 ? 1052 : 1621);
        EXPECT_EQ(back.reports->GetSubsetType(), flavour == 0 ? 1053 : 1622);
        EXPECT_EQ(back.info->GetDescription(), u"Leak test $"_s);
        EXPECT_EQ(back.info->GetDescriptionText(2), u"J. Doe"_s);
        EXPECT_EQ(back.info->GetFileNamePrefix(), u"LK"_s) << "two characters are kept";
        EXPECT_EQ(back.info->GetOperatorText(), u"Close valve 3 first."_s);
        EXPECT_EQ(back.info->GetInformationNumber(), 42);
        EXPECT_TRUE(back.info->NeedsConfirmation());
        EXPECT_EQ(back.conditions->GetDescription(), u"Manifold leak"_s);
        ASSERT_EQ(back.conditions->GetScript().steps.size(), 3u);
        EXPECT_EQ(back.conditions->GetScript().steps[2], u"RECORD P1"_s);
        EXPECT_EQ(back.conditions->GetReportRange(), (SScrReportRange{2, 3}));
        ASSERT_EQ(back.reports->GetItems().size(), 2u);
        EXPECT_EQ(back.reports->GetSelectedReportCount(), 1);
        EXPECT_EQ(back.reports->GetItems()[0], (SScrReportItem{1, u"Pressure rise"_s, 3}));
        EXPECT_EQ(back.collected->GetRunIdentification(), u"Run 17"_s);
        EXPECT_TRUE(back.collected->HasRun());
        EXPECT_TRUE(back.reports->GetItems()[0].HasData(*back.collected));
    }
}

TEST_F(ScrSectionsTest, InformationNumberAndIdentifierRules)
{
    CScrTestRoot root(&m_manager, Path("n.SVT"), 0);
    CScrSampleInfo& info = *root.info;
    EXPECT_EQ(info.GetInformationNumber(), 0) << "not set by default";
    EXPECT_FALSE(info.NeedsConfirmation());
    struct SCase {
        std::uint16_t number;
        bool taken;
    } const cases[] = {{1, true}, {5000, true}, {0, true}, {5001, false}, {65535, false}};
    for (const SCase& c : cases) {
        ASSERT_TRUE(info.SetInformationNumber(7));
        EXPECT_EQ(info.SetInformationNumber(c.number), c.taken) << c.number;
        EXPECT_EQ(info.GetInformationNumber(), c.taken ? c.number : 7) << c.number;
    }
    info.SetDescription(u"S-$"_s);
    info.SetDescription(3, u"$/$"_s);
    info.SetDescription(4, u"$"_s);
    info.SetSampleIdTexts(u"0042"_s);
    EXPECT_EQ(info.GetDescriptionText(1), u"S-0042"_s);
    EXPECT_EQ(info.GetDescriptionText(3), u"0042/0042"_s);
    EXPECT_EQ(info.GetDescriptionText(4), u"$"_s) << "description 4 keeps its text";
    // Hidden descriptions stay out of the report lines.
    ScrReportRows rows;
    info.AddReportRows(rows);
    for (const SScrReportRow& row : rows)
        EXPECT_NE(row.value, u"0042/0042"_s) << "description 3 is hidden by default";
}

TEST_F(ScrSectionsTest, LoadingFromAnotherFileKeepsTheOwnScriptSegment)
{
    {
        CScrTestRoot other(&m_manager, Path("other.SVT"), 0);
        other.conditions->GetScript().steps = {u"A"_s};
        // Occupy 3100 first, so the other file's script lies in 3101.
        CSubsetFile* file = other.GetSubsetFile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(other.SaveAs(CFileSpec()));
        other.conditions->ReleaseScriptSegment(nullptr);
        ASSERT_TRUE(other.conditions->Save(file));
        ASSERT_TRUE(file->Commit());
        ASSERT_EQ(other.conditions->GetScriptSegmentId(), 3101);
    }
    {
        CScrTestRoot root(&m_manager, Path("own.SVT"), 0);
        root.conditions->GetScript().steps = {u"B"_s, u"C"_s};
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        ASSERT_EQ(root.conditions->GetScriptSegmentId(), 3100);
        ASSERT_TRUE(root.conditions->LoadFrom(Path("other.SVT"), accessvalue::kRead));
        EXPECT_EQ(root.conditions->GetScript().steps, std::vector<CStr>{u"A"_s});
        EXPECT_EQ(root.conditions->GetScriptSegmentId(), 3100) << "the own file's id stays";
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
    }
    CScrTestRoot back(&m_manager, Path("own.SVT"), 0);
    EXPECT_EQ(back.conditions->GetScript().steps, std::vector<CStr>{u"A"_s});
}

TEST_F(ScrSectionsTest, AnalysisScriptFileStandsAlone)
{
    const CFileSpec path = Path("leak.SAC-067");
    {
        CScrAnalysisCond file(1, &m_manager, path, accessvalue::kEdit);
        ASSERT_TRUE(file.IsValid());
        file.SetDescription(u"Degas unit leak"_s);
        file.GetScript().steps = {u"OPEN V1"_s};
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(2), u"AnlCond"_s);
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(4), u"Degas unit leak"_s);
    }
    CScrAnalysisCond back(1, &m_manager, path, accessvalue::kRead);
    EXPECT_EQ(back.GetSubsetType(), 1621);
    EXPECT_EQ(back.GetDescription(), u"Degas unit leak"_s);
    EXPECT_EQ(back.GetScript().steps, std::vector<CStr>{u"OPEN V1"_s});

    // A section whose script segment is gone fails to load and keeps nothing
    // half-read.
    {
        CScrAnalysisCond broken(1, &m_manager, path, accessvalue::kEdit);
        CSubsetFile* file = broken.GetSubsetFile();
        file->RemoveSubset(broken.GetScriptSegmentId());
        ASSERT_TRUE(file->Commit());
        EXPECT_FALSE(broken.Load(file));
        EXPECT_TRUE(broken.GetScript().steps.empty());
    }
}

TEST_F(ScrSectionsTest, ReportOptionsFileAndLimits)
{
    const CFileSpec path = Path("r.SRO");
    {
        CScrReportOpt file(0, &m_manager, path, accessvalue::kEdit);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(file.AddItem({static_cast<std::uint16_t>(i % 2), CStr(u"Item"), 0}));
        file.SetReportRange({1, 9});
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(2), u"ROpts"_s);
    }
    CScrReportOpt back(0, &m_manager, path, accessvalue::kRead);
    EXPECT_EQ(back.GetItems().size(), 3u);
    EXPECT_EQ(back.GetSelectedReportCount(), 1);
    EXPECT_EQ(back.GetReportRange(), (SScrReportRange{1, 9}));
    EXPECT_FALSE(back.EditOptions()) << "no dialog installed";
    CScrReportOpt::SetOptionsDialog([](CScrReportOpt& options) { return options.AddItem({1, u"New"_s, 0}); });
    EXPECT_TRUE(back.EditOptions());
    CScrReportOpt::SetOptionsDialog(nullptr);
    EXPECT_EQ(back.GetSelectedReportCount(), 2);
}

} // namespace
