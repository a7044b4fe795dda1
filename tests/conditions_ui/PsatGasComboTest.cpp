// The Psat gas combo of the Po and temperature page: the adsorptive files
// of the adsorptive folder by description, the gas the page was opened with
// first when no file carries it, and choosing a file and back.

#include "conditions/GasFilesFixture.h"

#include "conditions_ui/AdsorptiveComboBox.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions_ui/PoAndTEditors.h"
#include "forms/CContainer.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

class PsatGasComboTest : public test::GasFilesTest {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        GasFilesTest::SetUp();
    }
    void TearDown() override
    {
        ui::ProcessEvents();
        GasFilesTest::TearDown();
    }
    void MakeGas(const char* file, const CStr& name, const CStr& description, double manifold)
    {
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder(file), accessvalue::kEdit, 320, u"N2"_s);
        part.SetAdsorptiveName(name);
        part.SetDescription(description);
        part.GetData().manifoldPressure.SetValue(manifold);
        part.GetPsatVsTData().SetDefaults();
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    CContainer host{u"Po"_s};
};

TEST_F(PsatGasComboTest, ListsTheFolderAndRestoresTheOpeningGas)
{
    MakeGas("argon.ADP", u"Ar"_s, u"Argon at 87 K"_s, 950.0);
    MakeGas("krypton.adp", u"Kr"_s, u"Krypton at 77 K"_s, 850.0);
    CGasAdsAnalysisCond cond(m_files->GetFileManager(), InFolder("po.ANC"), accessvalue::kEdit);
    cond.poAndT.psatGasName = u"Xe"_s;
    cond.poAndT.psatGasDescription = u"Xenon of the method"_s;
    cond.poAndT.psatGasManifoldPressure = 700.0;
    cond.poAndT.PoType = PoCalculateFromPsat;
    cond.poAndT.temperatureType = TempCalculatedFromPo;
    CCombinedPoAndTEditor page(5217, cond, &host, false);
    CAdsorptiveComboBox* combo = page.GetPsatGasCombo();
    ASSERT_NE(combo, nullptr);
    ui::IControl* c = page.GetWnd()->FindControl(11751);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetItemCount(), 3);
    EXPECT_EQ(c->GetItemText(0), u"Xenon of the method"_s);
    EXPECT_EQ(c->GetCurSel(), 0);
    EXPECT_EQ(cond.poAndT.psatGasName, u"Xe"_s) << "opening the page loads no gas";
    EXPECT_FALSE(page.IsModified());

    int argon = -1;
    for (int i = 0; i < c->GetItemCount(); ++i)
        if (c->GetItemText(i) == u"Argon at 87 K"_s)
            argon = i;
    ASSERT_GE(argon, 1);
    c->ChooseItem(argon);
    EXPECT_EQ(cond.poAndT.psatGasName, u"Ar"_s);
    EXPECT_EQ(cond.poAndT.psatGasDescription, u"Argon at 87 K"_s);
    EXPECT_EQ(cond.poAndT.psatGasManifoldPressure, 950.0);
    EXPECT_TRUE(page.IsModified());

    c->ChooseItem(0);
    EXPECT_EQ(cond.poAndT.psatGasName, u"Xe"_s);
    EXPECT_EQ(cond.poAndT.psatGasDescription, u"Xenon of the method"_s);
    EXPECT_EQ(cond.poAndT.psatGasManifoldPressure, 700.0);
}

// Opening the page reads the chosen gas again from its file, so a list
// edited there since reaches the conditions; that reading is no change of
// the user's, and leaves the page unmodified (closing it asks nothing).
TEST_F(PsatGasComboTest, OpeningThePageReadsTheChosenGasAgain)
{
    MakeGas("argon.ADP", u"Ar"_s, u"Argon at 87 K"_s, 950.0);
    CGasAdsAnalysisCond cond(m_files->GetFileManager(), InFolder("po.ANC"), accessvalue::kEdit);
    cond.poAndT.psatGasName = u"Argon (old)"_s;
    cond.poAndT.psatGasDescription = u"Argon at 87 K"_s;
    cond.poAndT.psatGasManifoldPressure = 700.0;
    cond.poAndT.psatGasPsatVsT.Clear();
    cond.poAndT.PoType = PoCalculateFromPsat;
    cond.poAndT.temperatureType = TempCalculatedFromPo;
    {
        CCombinedPoAndTEditor page(5217, cond, &host, false);
        ASSERT_NE(page.GetPsatGasCombo(), nullptr);
        EXPECT_EQ(cond.poAndT.psatGasName, u"Ar"_s);
        EXPECT_EQ(cond.poAndT.psatGasManifoldPressure, 950.0);
        EXPECT_GT(cond.poAndT.psatGasPsatVsT.GetCount(), 0u);
        EXPECT_FALSE(page.IsModified()) << "reading the gas's file is no change of the user's";
    }
    CCombinedPoAndTEditor again(5217, cond, &host, false);
    EXPECT_EQ(cond.poAndT.psatGasName, u"Ar"_s);
    EXPECT_FALSE(again.IsModified()) << "a gas equal to its file is no change";
}

} // namespace
