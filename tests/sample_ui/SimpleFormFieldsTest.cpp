// What the simple sample forms and the degas start forms take from the
// sections: the description, prompt and mass fields of the information, and
// the short degas-conditions chooser.

#include "EditorFixture.h"
#include "forms/FormTestView.h"

#include "forms/CComboAddBrowseCtrl.h"
#include "sample_ui/CNoviceDegasCondEditor.h"

#include <gtest/gtest.h>

namespace {

using test::EditorFixture;

// Holds just the controls the tests below need. 1000 is a static and 1031 an edit control, so that
// prompts are met on both kinds; 300 and 301 serve the degas chooser.
ui::SDialogTemplate SimpleTemplate()
{
    ui::CTemplateBuilder b(9501, 0, u"Simple"_s);
    b.Static(1000).Edit(1012);
    b.Add(ui::EControlKind::Edit, 1031).Edit(1043);
    b.Radio(251, 0, u"Entered"_s).Radio(252, 0, u"By difference"_s);
    for (unsigned id : {241u, 244u, 247u, 250u, 1126u})
        b.Add(ui::EControlKind::Edit, id);
    b.Add(ui::EControlKind::ComboBox, 300).Static(301, 0, u"Degas"_s);
    return b.Get();
}

class SimpleFormFieldsTest : public EditorFixture {};

TEST_F(SimpleFormFieldsTest, InformationFieldsFollowTheControlKinds)
{
    auto sample = NewSample("simple.SMP");
    CGasAdsSmpInfo& info = *sample->GetInfo();
    test::CFormTestView view;
    ASSERT_TRUE(view.Open(SimpleTemplate()));
    // The fields are attached to a view that is already open, and InitializeFields then fills the
    // controls with the values compared below.
    ASSERT_NE(info.AttachSimpleFields(view), nullptr);
    ASSERT_TRUE(view.InitializeFields());
    ui::IWindow* w = view.GetWnd();
    EXPECT_EQ(Control(w, 1000)->GetText(), info.GetPrompt(1)) << "a label shows the prompt";
    EXPECT_EQ(Control(w, 1031)->GetText(), info.GetPrompt(2)) << "an edit control edits it";
    TypeInto(w, 1031, u"Lot:");
    EXPECT_EQ(info.GetPrompt(2), u"Lot:"_s);
    TypeInto(w, 1043, u"Batch 7");
    EXPECT_EQ(info.GetDescription(2), u"Batch 7"_s);
    TypeInto(w, 241, u"2.5");
    EXPECT_DOUBLE_EQ(info.GetSampleMass().SampleMass, 2.5);
    // Typing the sample mass moves the gross mass and leaves the tare alone. The tare is read back
    // from the information, so the check holds whatever tare the sample starts with.
    EXPECT_DOUBLE_EQ(info.GetSampleMass().GrossMass, info.GetSampleMass().TareMass + 2.5);
}

TEST_F(SimpleFormFieldsTest, ShortDegasChooserReloadsTheSectionAndKeepsItsRampKind)
{
    {
        // Writes a file that differs from the sample's own section in description and evacuation
        // time; the block ends the object before the chooser reads the file.
        CDegasCond other(&m_manager, Path("slow.DEG"), accessvalue::kEdit);
        other.SetDescription(u"Slow"_s);
        other.EvacTime = 120;
        ASSERT_TRUE(other.SaveAs(CFileSpec()));
    }
    auto sample = NewSample("chooser.SMP");
    CDegasCond& cond = *sample->GetDegasConditions();
    // Read before the load, because the chooser must bring in the file's values and yet leave this
    // one as it was.
    const int rampKind = cond.GetRampKind();
    test::CFormTestView view;
    ASSERT_TRUE(view.Open(SimpleTemplate()));
    CNoviceDegasCondEditor* chooser = NewNoviceDegasCondEditor(&view, &cond, 300, 301);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(view.InitializeFields());
    test::TakeMessages();
    EXPECT_TRUE(chooser->TakeFile(Path("slow.DEG")));
    EXPECT_DOUBLE_EQ(cond.EvacTime, 120.0);
    EXPECT_EQ(cond.GetRampKind(), rampKind);
    EXPECT_EQ(chooser->GetCombo()->GetBoundText(), u"Slow"_s);
    EXPECT_TRUE(view.IsModified());
    // A failed load changes nothing: the 120 taken from slow.DEG is still there afterwards.
    EXPECT_FALSE(chooser->TakeFile(Path("none.DEG")));
    EXPECT_DOUBLE_EQ(cond.EvacTime, 120.0);
    bool named = false;
    for (const auto& m : test::TakeMessages())
        named = named || m.text.Find(Path("none.DEG").GetFullPath()) >= 0;
    EXPECT_TRUE(named);
}

} // namespace
