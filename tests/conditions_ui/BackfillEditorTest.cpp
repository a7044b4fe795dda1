// The backfill page: the gas list from the adsorptive folder with the stored
// name selected, a picked gas stored by name, and clearing the backfill
// answered with No. The preparation page of a heating model: the gas the
// preparation backfills with, chosen from the adsorptive folder. The
// adsorptive selectors of the conditions form and of these pages take a typed
// name, which renames that adsorptive.

#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions_ui/PrepEditor.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"
#include "forms/CContainer.h"
#include "forms/CKVComboBoxField.h"
#include "foundation/CLogger.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include "conditions/GasFilesFixture.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Drives the adsorptive selectors and the backfill gas list through real page windows, on gas
// files saved by the tests themselves. A test fills a backfill or conditions object, opens an
// editor on it, acts on a control found by id, then checks both the object and what Undo puts
// back. The editors work on the caller's object and get a pointer to m_host, so both have to
// outlive them; the tests declare the objects first, and m_host lives as long as the fixture.
class BackfillEditorTest : public test::GasFilesTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the inherited one, so it has to be called here for the file
        // fixture to be prepared.
        test::GasFilesTest::SetUp();
        test::EnsureQtApp();
    }
    // Saves one adsorptive file under the given file name. Name and description get the same text,
    // so the gas can be found by that text whether a list shows the one or the other. ASSERT_TRUE
    // returns only from this helper: after a failed save the calling test still runs on.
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
    // The stored name differs from the saved "N2" only in case. The list has to treat the two as
    // one gas, keep the stored spelling and drop the file's, which gives He, n2, Ar rather than
    // four entries.
    backfill.gasName = u"n2"_s;
    CGasAdsAnalysisBackfEditor editor(CGasAdsAnalysisBackfEditor::kTemplateGasList, &backfill, nullptr, &m_host,
                                      nullptr, CFileSpec());
    ASSERT_NE(editor.GetGasList(), nullptr);
    const std::vector<CStr>& names = editor.GetGasNames();
    // This has to be an ASSERT, because the next lines index the vector up to 2.
    ASSERT_EQ(names.size(), 3u) << "He, the stored name, then Ar (N2 listed once)";
    EXPECT_EQ(names[0], u"He"_s);
    EXPECT_EQ(names[1], u"n2"_s);
    EXPECT_EQ(names[2], u"Ar"_s);
    EXPECT_EQ(editor.GetGasList()->GetSelection(), 1);
    EXPECT_FALSE(editor.IsModified()) << "opening writes nothing";
    ui::IWindow* w = editor.GetWnd();
    // Each switch has the name the sample's listing gives it.
    EXPECT_EQ(w->FindControl(CGasAdsAnalysisBackfEditor::kBackfillCheck)->GetText(), CStr(6712));
    EXPECT_EQ(w->FindControl(CGasAdsAnalysisBackfEditor::kTerminationCheck)->GetText(), CStr(6713));
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/backfill_page.png"));
    // Item 2 is "Ar" in the list checked above, so the pick has to arrive in the backfill object
    // as that name, not as an index.
    w->FindControl(CGasAdsAnalysisBackfEditor::kGasList)->ChooseItem(2);
    EXPECT_EQ(backfill.gasName, u"Ar"_s);
    EXPECT_TRUE(editor.IsModified());
    // Without a window layer the question is declined: the backfill stays.
    w->FindControl(CGasAdsAnalysisBackfEditor::kBackfillCheck)->Click();
    // No line of this test sets the value 1: it comes from SetDefaults, and the declined click has
    // to leave it alone.
    EXPECT_EQ(backfill.backfill, 1);
    // The unchanged value would also result if the click did nothing at all. Finding string 6792
    // in the logger's queue shows that the question was really put.
    bool asked = false;
    for (const auto& queued : CLogger::Instance().GetQueue())
        asked = asked || queued.text == CStr(6792);
    EXPECT_TRUE(asked);
    editor.Undo();
    EXPECT_EQ(backfill.gasName, u"n2"_s) << "undo gives the opening state back";
}

// On a heating model (flag 1042) the preparation page offers the adsorptive
// files for the preparation backfill: the chosen file's gas becomes the
// conditions' own copy, and undo gives the opening gas back.
TEST_F(BackfillEditorTest, ThePreparationPageChoosesTheGasItBackfillsWith)
{
    MakeBackfillGas("argon.ADP", u"Ar"_s);
    auto flags = std::make_shared<CSubsetOptions>();
    flags->SetFieldFlag(1042, true);
    // The conditions find their options by this name, so the set is registered before
    // UseSubsetOptions is called with it.
    RegisterSubsetOptions(u"prep-heating"_s, flags);
    CGasAdsAnalysisCond conditions(nullptr);
    conditions.UseSubsetOptions(u"prep-heating"_s);
    conditions.prepBackfillAdsorptive.SetAdsorptiveName(u"N2"_s);
    conditions.prepBackfillAdsorptive.SetDescription(u"Nitrogen"_s);
    // The analysis gas starts with the same name as the preparation gas, so a choice written to
    // the wrong adsorptive shows up as a changed "N2" below.
    conditions.analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
    {
        // The template is picked from the conditions, which is why flag 1042 has to be in effect
        // before this line. The enclosing block destroys the page before the options registry is
        // cleared.
        CGasAdsAnalysisPrepEditor page(PrepEditorTemplate(conditions), conditions, &m_host);
        CLocalAdsorptiveCombo* selector = page.GetGasSelector();
        ASSERT_NE(selector, nullptr);
        ui::IControl* combo = page.GetWnd()->FindControl(CGasAdsAnalysisPrepEditor::kPrepGasSelector);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->IsEnabled());
        // The position of "Ar" is searched for, so the test does not depend on the order of the
        // folder's files. -1 stands for not found and entry 0 is the current gas, hence the check
        // for at least 1.
        int argon = -1;
        for (int i = 0; i < selector->GetItemCount(); ++i)
            if (selector->GetItemText(i) == u"Ar"_s)
                argon = i;
        ASSERT_GE(argon, 1) << "the adsorptive folder's files follow the current gas";
        // The current gas is shown by its description, "Nitrogen", and not by its name "N2".
        EXPECT_EQ(selector->GetItemText(0), u"Nitrogen"_s);
        combo->ChooseItem(argon);
        EXPECT_TRUE(page.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/preparation_page_heating.png"));
        EXPECT_EQ(conditions.prepBackfillAdsorptive.GetAdsorptiveName(), u"Ar"_s);
        EXPECT_EQ(conditions.analysisAdsorptive.GetAdsorptiveName(), u"N2"_s) << "only the preparation gas";
        page.Undo();
        EXPECT_EQ(conditions.prepBackfillAdsorptive.GetAdsorptiveName(), u"N2"_s);
    }
    // The registry is shared by name beyond this test, so the entry is taken out once the page is
    // gone.
    ClearSubsetOptionsRegistry();
}

// The backfill page's selector takes the chosen file's gas as the
// termination-backfill gas without the file's gas-property table, and undo
// gives the opening gas back.
TEST_F(BackfillEditorTest, TheBackfillSelectorTakesAFileWithoutItsGasTable)
{
    {
        // The block ends the life of this part before the page opens, so the selector works from
        // the saved file and not from an object still being edited.
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("argon.ADP"), accessvalue::kEdit, 320, u"N2"_s);
        part.SetAdsorptiveName(u"Ar"_s);
        part.SetDescription(u"Ar"_s);
        CGasCompressibilityTable table;
        table.temperatures = CNumVector<double>{80.0, 90.0};
        table.vliquid = CNumVector<double>{28.0, 29.5};
        part.GetData().compressibilityData.SetTable(table);
        // Makes sure the table is in the part before it is saved. Without this check, the empty
        // table expected at the end could simply mean that there was never one to leave out.
        ASSERT_EQ(part.GetCompressibilityTable().temperatures.size(), 2u);
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    CGasAdsAnalysisCond conditions(nullptr);
    conditions.termBackfillAdsorptive.SetAdsorptiveName(u"N2"_s);
    conditions.termBackfillAdsorptive.SetDescription(u"Nitrogen"_s);
    conditions.backfill.terminationBackfill = 1;
    CGasAdsAnalysisBackfEditor page(CGasAdsAnalysisBackfEditor::kTemplateSelector, &conditions.backfill,
                                    &conditions.termBackfillAdsorptive, &m_host, nullptr, CFileSpec());
    CLocalAdsorptiveCombo* selector = page.GetSelector();
    ASSERT_NE(selector, nullptr);
    int argon = -1;
    for (int i = 0; i < selector->GetItemCount(); ++i)
        if (selector->GetItemText(i) == u"Ar"_s)
            argon = i;
    ASSERT_GE(argon, 1);
    page.GetWnd()->FindControl(CGasAdsAnalysisBackfEditor::kGasSelector)->ChooseItem(argon);
    EXPECT_EQ(conditions.termBackfillAdsorptive.GetAdsorptiveName(), u"Ar"_s);
    // The name has changed to "Ar" by now, so the empty table belongs to a gas that was taken
    // over, not to a choice that failed.
    EXPECT_TRUE(conditions.termBackfillAdsorptive.GetCompressibilityTable().temperatures.size() == 0)
        << "the file's gas table is not taken";
    page.Undo();
    EXPECT_EQ(conditions.termBackfillAdsorptive.GetAdsorptiveName(), u"N2"_s);
}

// Each adsorptive selector of the conditions takes a typed name as well as
// a listed file: the text renames the adsorptive it stands for, and only
// that one; a page's undo gives the opening name back.
TEST_F(BackfillEditorTest, TypedNamesRenameTheAdsorptiveOfEachSelector)
{
    RegisterConditionsEditorTemplates();
    auto flags = std::make_shared<CSubsetOptions>();
    flags->SetFieldFlag(1042, true);
    RegisterSubsetOptions(u"typed-gases"_s, flags);
    // One row for each selector: open builds the editor that holds it, control is the selector's
    // id, and gas returns the adsorptive it should rename. The gas lambdas spell out their
    // reference return type; without it they would return a copy, and the test would not be
    // looking at the edited object.
    struct SCase {
        const char* page;
        unsigned control;
        std::function<std::unique_ptr<Editor>(CGasAdsAnalysisCond&, CContainer*)> open;
        std::function<CGasAdsAdsorptiveData&(CGasAdsAnalysisCond&)> gas;
        bool undoRestores; // the pages give their selector's gas back on undo
    };
    const SCase cases[] = {
        {"conditions form", 130,
         [](CGasAdsAnalysisCond& c, CContainer* host) {
             return std::make_unique<CGasAdsAnalysisCondEditor>(condforms::kFullEditor, &c, host);
         },
         [](CGasAdsAnalysisCond& c) -> CGasAdsAdsorptiveData& { return c.analysisAdsorptive; }, false},
        {"backfill page", CGasAdsAnalysisBackfEditor::kGasSelector,
         [](CGasAdsAnalysisCond& c, CContainer* host) {
             return std::make_unique<CGasAdsAnalysisBackfEditor>(CGasAdsAnalysisBackfEditor::kTemplateSelector,
                                                                 &c.backfill, &c.termBackfillAdsorptive, host, nullptr,
                                                                 CFileSpec());
         },
         [](CGasAdsAnalysisCond& c) -> CGasAdsAdsorptiveData& { return c.termBackfillAdsorptive; }, true},
        {"preparation page", CGasAdsAnalysisPrepEditor::kPrepGasSelector,
         [](CGasAdsAnalysisCond& c, CContainer* host) {
             return std::make_unique<CGasAdsAnalysisPrepEditor>(PrepEditorTemplate(c), c, host);
         },
         [](CGasAdsAnalysisCond& c) -> CGasAdsAdsorptiveData& { return c.prepBackfillAdsorptive; }, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.page);
        // Fresh conditions for each case, so a rename made by one selector cannot be counted for
        // the next.
        CGasAdsAnalysisCond conditions(nullptr);
        conditions.UseSubsetOptions(u"typed-gases"_s);
        // The array behind a named initializer_list lives as long as the list itself, here to the
        // end of the loop body, so walking it twice is valid.
        const std::initializer_list<CGasAdsAdsorptiveData*> gases = {
            &conditions.analysisAdsorptive, &conditions.termBackfillAdsorptive, &conditions.prepBackfillAdsorptive};
        // All three gases start with the same description. After the typing, the number of changed
        // ones tells how many the selector reached.
        for (CGasAdsAdsorptiveData* gas : gases)
            gas->SetDescription(u"Nitrogen"_s);
        conditions.backfill.terminationBackfill = 1;
        // Declared after the conditions, so the editor is destroyed before the object it edits.
        std::unique_ptr<Editor> editor = c.open(conditions, &m_host);
        ui::IControl* combo = editor->GetWnd()->FindControl(c.control);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->IsEditable());
        // Typing is played as a user does it: take the focus, replace the text, leave the control.
        // The result is read only after the focus has gone.
        combo->SendFocus(true);
        combo->ReplaceTextAsUser(u"Nitrogen, dried"_s);
        combo->SendFocus(false);
        EXPECT_EQ(c.gas(conditions).GetDescription(), u"Nitrogen, dried"_s);
        EXPECT_TRUE(editor->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/typed_gas_" +
                                                std::to_string(c.control) + ".png"));
        // Counts the new text over the three gases: 1 is right, 0 would mean the name was lost,
        // and 2 or 3 that it spread to other adsorptives.
        int renamed = 0;
        for (CGasAdsAdsorptiveData* gas : gases)
            renamed += gas->GetDescription() == u"Nitrogen, dried"_s ? 1 : 0;
        EXPECT_EQ(renamed, 1) << "only the selector's own adsorptive";
        // The conditions form is listed with false, so its Undo is not exercised here; the two
        // pages have to return to "Nitrogen".
        if (c.undoRestores) {
            editor->Undo();
            EXPECT_EQ(c.gas(conditions).GetDescription(), u"Nitrogen"_s);
        }
    }
    ClearSubsetOptionsRegistry();
}

} // namespace
