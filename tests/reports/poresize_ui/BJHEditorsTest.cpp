// The BJH and Dollimore-Heal options editors on real widgets: the form by
// report type, the pore-size captions, the output list and the sub-editors
// it opens by identity.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize_ui/BJHTabularEditor.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"
#include "support/QtTestApp.h"

namespace {

class ScopedUnit {
public:
    ScopedUnit(const CUnitCategory& category, std::int16_t code) : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetDefaultUnit(code);
    }
    ~ScopedUnit() { m_category.SetDefaultUnit(m_previous); }

private:
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

CStr ControlText(Editor& editor, unsigned id)
{
    ui::IControl* c = editor.GetWnd() != nullptr ? editor.GetWnd()->FindControl(id) : nullptr;
    return c != nullptr ? c->GetText() : CStr();
}

} // namespace

TEST(BJHEditors, FormFollowsTheReportType)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHDesReportType des;
    CBJHEditor desEditor(CBJHEditor::TemplateFor(des), &host, &des);
    ASSERT_NE(desEditor.GetWnd(), nullptr);
    EXPECT_EQ(desEditor.FindField(CBJHEditor::kFraction), nullptr);
    ui::IControl* fraction = desEditor.GetWnd()->FindControl(CBJHEditor::kFraction);
    ASSERT_NE(fraction, nullptr);
    EXPECT_FALSE(fraction->IsVisible()) << "the pore fraction is an adsorption option";
    EXPECT_NE(desEditor.FindField(CBJHEditor::kFirstCorrection), nullptr);
    EXPECT_EQ(desEditor.GetTemplateId(), 5116) << "the report's resource id is the editor's identity";

    CBJHAdReportType ad;
    ad.correction = 3; // a stored value no radio button stands for
    CBJHEditor adEditor(CBJHEditor::TemplateFor(ad), &host, &ad);
    EXPECT_NE(adEditor.FindField(CBJHEditor::kFraction), nullptr);
    EXPECT_EQ(ad.correction, CBJHCalc::kStandard) << "an unknown correction shows and reads as the first choice";
    // The pore fraction is stored and recalculated as it is typed, before
    // the field is left; a value beyond 1 is not stored.
    int recalculated = 0;
    adEditor.onRecalculate = [&recalculated] { ++recalculated; };
    ui::IControl* adFraction = adEditor.GetWnd()->FindControl(CBJHEditor::kFraction);
    ASSERT_NE(adFraction, nullptr);
    adFraction->SendFocus(true);
    adFraction->ReplaceTextAsUser(u"0.35"_s);
    EXPECT_DOUBLE_EQ(ad.poreFraction, 0.35);
    EXPECT_GE(recalculated, 1);
    adFraction->ReplaceTextAsUser(u"1.5"_s);
    EXPECT_DOUBLE_EQ(ad.poreFraction, 0.35);
    adFraction->ReplaceTextAsUser(u"0.35"_s);
    adFraction->SendFocus(false);
    EXPECT_DOUBLE_EQ(ad.poreFraction, 0.35);
    adEditor.onRecalculate = nullptr;

    CDHAdReportType dh;
    CBJHEditor dhEditor(CBJHEditor::TemplateFor(dh), &host, &dh);
    EXPECT_EQ(dhEditor.FindField(CBJHEditor::kFirstCorrection), nullptr);
    ASSERT_NE(dhEditor.GetOutputList(), nullptr);
    EXPECT_EQ(dhEditor.GetOutputList()->GetItemText(0), CStr(7850));
    EXPECT_EQ(dhEditor.GetOutputList()->GetItemCount(), 7);
    EXPECT_EQ(dhEditor.GetOutputList()->GetItemText(3), CBJHBaseReportType::GetOverlayName(dh.plotSettings[2].kind));
}

TEST(BJHEditors, PoreSizesShowInTheChosenPoreDimension)
{
    test::EnsureQtApp();
    ScopedUnit radius(units::BJHPoreDim, 30);
    ScopedUnit angstrom(units::Length, 1);
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    CBJHEditor editor(CBJHEditor::TemplateFor(type), &host, &type);
    EXPECT_EQ(ControlText(editor, CBJHEditor::kLowerLabel), CStr(5243));
    EXPECT_EQ(ControlText(editor, CBJHEditor::kUpperLabel), CStr(5246));
    EXPECT_EQ(ControlText(editor, CBJHEditor::kLower).Trim(), u"8.500"_s);
    // A typed radius is stored as the diameter.
    ui::IControl* lower = editor.GetWnd()->FindControl(CBJHEditor::kLower);
    lower->SendFocus(true);
    lower->ReplaceTextAsUser(u"10"_s);
    lower->SendFocus(false);
    EXPECT_DOUBLE_EQ(type.poreSizeLower, 20.0);
    SaveEditorPicture(&editor, "bjh-options-editor.png");
}

TEST(BJHEditors, OutputListSwitchesItemsAndOpensEachSubEditorOnce)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    CBJHEditor editor(CBJHEditor::TemplateFor(type), &host, &type);
    CKVCheckListBoxField* list = editor.GetOutputList();
    ASSERT_NE(list, nullptr);
    list->SetCheckAndNotify(3, true);
    EXPECT_EQ(type.itemSwitches[3], 1);
    EXPECT_TRUE(editor.IsModified());

    Editor* tabular = editor.OpenOutputEditor(0);
    ASSERT_NE(dynamic_cast<BJHTabularEditor*>(tabular), nullptr);
    EXPECT_EQ(host.FindChildIndex(CBJHEditor::kTabularIdentity), 0);
    Editor* plot = editor.OpenOutputEditor(4);
    ASSERT_NE(dynamic_cast<CBJHPlotEditor*>(plot), nullptr);
    EXPECT_EQ(host.FindChildIndex(5133), 1) << "plot 4 is found as 5129 + 4";
    const int shown = host.shown;
    EXPECT_EQ(editor.OpenOutputEditor(4), plot) << "an open plot editor is shown, not opened twice";
    EXPECT_EQ(host.children.size(), 2u);
    EXPECT_EQ(host.shown, shown + 1);
    EXPECT_EQ(editor.OpenOutputEditor(7), nullptr);

    // The plot's kind changed there renames its entry here.
    auto* plotEditor = dynamic_cast<CBJHPlotEditor*>(plot);
    ASSERT_TRUE(plotEditor->ChooseKind(kBJHAreaPerDiameter));
    EXPECT_EQ(list->GetItemText(4), CBJHBaseReportType::GetOverlayName(kBJHAreaPerDiameter));

    EXPECT_NE(editor.OpenAdsorbateParameters(), nullptr);
    EXPECT_GE(host.FindChildIndex(5125), 0);
    EXPECT_NE(editor.OpenThicknessCurveEditor(), nullptr) << "Harkins-Jura by default";
    EXPECT_GE(host.FindChildIndex(5154), 0);
    SaveEditorPicture(tabular, "bjh-tabular-editor.png");
}

// The thickness-table editor names the sample whose frame opened the form,
// not the report: several samples' tables may be open side by side.
TEST(BJHEditors, TheThicknessTableEditorIsNamedAfterTheSamplesFrame)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"SAMPLE-7.SMP"_s};
    CBJHDesReportType type;
    type.thicknessType = 4;
    CBJHEditor editor(CBJHEditor::TemplateFor(type), &host, &type);
    // The frame's caption changes later (a save under another name): the
    // table editor keeps the one the form was opened in.
    ASSERT_NE(host.GetWindow(), nullptr);
    host.GetWindow()->SetTitle(u"OTHER.SMP"_s);
    auto* table = dynamic_cast<CKVIEditor*>(editor.OpenThicknessCurveEditor());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), u"SAMPLE-7.SMP"_s);
}
