// The backfill page: the gas list from the adsorptive folder with the stored
// name selected, a picked gas stored by name, and clearing the backfill
// answered with No.

#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"
#include "forms/CContainer.h"
#include "forms/CKVComboBoxField.h"
#include "foundation/CLogger.h"

#include "conditions/GasFilesFixture.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

class BackfillEditorTest : public test::GasFilesTest {
protected:
    void SetUp() override
    {
        test::GasFilesTest::SetUp();
        test::EnsureQtApp();
    }
    void MakeBackfillGas(const char* file, const CStr& name)
    {
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder(file), accessvalue::kEdit, 320, u"N2"_s);
        part.SetAdsorptiveName(name);
        part.SetDescription(name);
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    CContainer m_host{u"Conditions"_s};
};

TEST_F(BackfillEditorTest, GasListAndTheBackfillQuestion)
{
    MakeBackfillGas("argon.ADP", u"Ar"_s);
    MakeBackfillGas("nitrogen.ADP", u"N2"_s);
    CGasAdsAnalysisBackf backfill(nullptr);
    backfill.SetDefaults();
    backfill.gasName = u"n2"_s;
    CGasAdsAnalysisBackfEditor editor(CGasAdsAnalysisBackfEditor::kTemplateGasList, &backfill, nullptr, &m_host,
                                      nullptr, CFileSpec());
    ASSERT_NE(editor.GetGasList(), nullptr);
    const std::vector<CStr>& names = editor.GetGasNames();
    ASSERT_EQ(names.size(), 3u) << "He, the stored name, then Ar (N2 listed once)";
    EXPECT_EQ(names[0], u"He"_s);
    EXPECT_EQ(names[1], u"n2"_s);
    EXPECT_EQ(names[2], u"Ar"_s);
    EXPECT_EQ(editor.GetGasList()->GetSelection(), 1);
    EXPECT_FALSE(editor.IsModified()) << "opening writes nothing";
    ui::IWindow* w = editor.GetWnd();
    w->FindControl(CGasAdsAnalysisBackfEditor::kGasList)->ChooseItem(2);
    EXPECT_EQ(backfill.gasName, u"Ar"_s);
    EXPECT_TRUE(editor.IsModified());
    // Without a window layer the question is declined: the backfill stays.
    w->FindControl(CGasAdsAnalysisBackfEditor::kBackfillCheck)->Click();
    EXPECT_EQ(backfill.backfill, 1);
    bool asked = false;
    for (const auto& queued : CLogger::Instance().GetQueue())
        asked = asked || queued.text == CStr(6792);
    EXPECT_TRUE(asked);
    editor.Undo();
    EXPECT_EQ(backfill.gasName, u"n2"_s) << "undo gives the opening state back";
}

} // namespace
