// The axis-scaling fields of a report type's options editor.

#include <gtest/gtest.h>

#include "forms/CKVCheckField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CGraphAxisOptions.h"
#include "reports/framework_ui/CGraphAxisSubEditor.h"
#include "support/QtTestApp.h"

namespace {

// Runs the axis sub-editor inside a real dialog and watches the options object it is bound to. Two
// forms share control ids counted from kFirst: one has captions and a unit, the other only the box
// and two edits, and the same steps must hold on both. The sub-editor is attached before the
// dialog window is created; the tests then click and type into the controls and read back the
// field's error kind and the stored value.
constexpr int kFullForm = 4901, kBareForm = 4902;
constexpr unsigned kFirst = 3000;

void RegisterForms()
{
    // Both tests call this in one process, so a form that is already registered is left alone.
    if (!ui::FindDialogTemplate(kFullForm)) {
        ui::CTemplateBuilder b(kFullForm, 0, u"Axis"_s);
        b.Check(kFirst, 0, u"Automatic"_s).Static(kFirst + 1, 0, u"Minimum"_s).Edit(kFirst + 2);
        b.Static(0, 0, u"Maximum"_s).Edit(kFirst + 3).Unit(kFirst + 4).Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(kBareForm)) {
        ui::CTemplateBuilder b(kBareForm, 0, u"Axis"_s);
        b.Check(kFirst, 0, u"Automatic"_s).Edit(kFirst + 2, false).Edit(kFirst + 3, false).Ok().Cancel().Register();
    }
}

void Type(ui::IWindow* w, unsigned id, const CStr& text)
{
    // The text is replaced between gaining and losing focus, as when a user passes through the
    // field. The callers read the error kind and the options right after this returns.
    ui::IControl* c = w->FindControl(id);
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

} // namespace

TEST(GraphAxisSubEditor, AutomaticBoxDisablesBothEndsAndAMinimumAboveTheMaximumIsAnError)
{
    test::EnsureQtApp();
    RegisterForms();
    for (const int form : {kFullForm, kBareForm}) {
        CGraphAxisOptions options(TFormattedNumeric<double>(DPressureRel::GetStaticFormatter(), 0.5));
        options.SetDefaults();
        auto* dialog = new CKVFormDialog(nullptr, form);
        auto* sub = new CGraphAxisSubEditor(dialog, &options, kFirst);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        EXPECT_FALSE(w->FindControl(kFirst + 2)->IsEnabled()) << form;
        EXPECT_FALSE(w->FindControl(kFirst + 3)->IsEnabled()) << form;
        w->FindControl(kFirst)->Click();
        EXPECT_EQ(options.automatic, 0);
        EXPECT_TRUE(w->FindControl(kFirst + 2)->IsEnabled()) << form;
        EXPECT_TRUE(sub->IsTied());
        // The maximum goes in first, so that each minimum typed afterwards is judged against 0.3:
        // 0.6 is an error, 0.2 is stored.
        Type(w, kFirst + 3, u"0.3"_s);
        Type(w, kFirst + 2, u"0.6"_s);
        EXPECT_EQ(sub->GetMinimumField()->GetErrorKind(), 5) << form;
        Type(w, kFirst + 2, u"0.2"_s);
        EXPECT_EQ(sub->GetMinimumField()->GetErrorKind(), 0) << form;
        EXPECT_DOUBLE_EQ(options.minimum.GetValue(), 0.2);
        // The ends may meet: only a minimum above the maximum is refused.
        Type(w, kFirst + 2, u"0.3"_s);
        EXPECT_EQ(sub->GetMinimumField()->GetErrorKind(), 0) << form;
        EXPECT_DOUBLE_EQ(options.minimum.GetValue(), 0.3);
        dialog->DestroyWindow();
    }
}

TEST(GraphAxisSubEditor, ScientificQuantitiesAreNotTied)
{
    test::EnsureQtApp();
    RegisterForms();
    CGraphAxisOptions options(TFormattedNumeric<double>(DVacLevelStd::GetStaticFormatter(), 1e-3));
    options.SetDefaults();
    auto* dialog = new CKVFormDialog(nullptr, kFullForm);
    auto* sub = new CGraphAxisSubEditor(dialog, &options, kFirst);
    EXPECT_FALSE(sub->IsTied());
    // The values are set directly in the options, without a window. 10 lies above 1, yet
    // CheckOrder accepts it because the ends are not tied.
    options.minimum.SetValue(10.0);
    options.maximum.SetValue(1.0);
    EXPECT_TRUE(sub->CheckOrder(sub->GetMinimumField()));
    delete dialog;
}
