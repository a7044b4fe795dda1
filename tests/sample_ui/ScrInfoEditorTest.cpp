// The full information form of a script-test sample (template 1121): its
// fields and limits, a comment for the sample log through the log dialog,
// taking the set-up of another test file, and how both render.

#include "EditorFixture.h"

#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "foundation/zMenu.h"
#include "platform/ui/Windows.h"
#include "platform/ui/IControl.h"
#include "sample/CSampleLog.h"
#include "sample/CScrSample.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/CScrSmpInfoEditor.h"
#include "sample_ui/SampleLogDialog.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the information form of a script-test sample through its controls and checks the sample
// behind it. A test reaches the form either by letting the sample open it in the hosted container,
// or by building the editor directly on the sample's information. What is typed or clicked is then
// read back from the sample, its log or the files it wrote.
class ScrInfoEditorTest : public test::EditorFixture {
protected:
    void TearDown() override
    {
        // These three hooks are set through static or free functions and would carry over into the
        // next test. An installed runner may also hold references to locals of the finished test.
        CFileSelector::SetDialogRunner(nullptr);
        SetSampleLogDialog({});
        CSampleLog::SetCommentPrompt({});
        EditorFixture::TearDown();
    }
    std::unique_ptr<CScrSample> Make(const char* name)
    {
        // The check is EXPECT because ASSERT can only return from a void function. A sample that
        // failed to open is therefore still handed back.
        auto sample = CreateScrSample(0, &m_manager, Path(name), accessvalue::kEdit);
        EXPECT_TRUE(sample->IsComplete()) << name;
        return sample;
    }
    // A fixture member outlives the test's local sample, so the tests that open a hosted editor
    // close the host themselves before the sample goes.
    CContainer host{u"Script test"_s};
};

TEST_F(ScrInfoEditorTest, OpenEditorShowsTheInformationFormWithItsFieldsAndLimits)
{
    auto sample = Make("info.SVT");
    sample->GetInfo()->SetDescription(u"Manifold leak check"_s);
    sample->GetInfo()->SetDescription(2, u"Service"_s);
    ASSERT_EQ(sample->OpenEditor(&host), 1);
    ASSERT_EQ(CHostedEditors::CountFor(&host), 1) << "the conditions' editor belongs to the script library";
    auto* editor = dynamic_cast<CScrSmpInfoEditor*>(host.GetEditors().front());
    ASSERT_NE(editor, nullptr);
    ui::IWindow* w = editor->GetWnd();
    EXPECT_EQ(Control(w, 1000)->GetText(), u"Test"_s);
    EXPECT_EQ(Control(w, 1031)->GetText(), u"Operator"_s);
    EXPECT_EQ(Control(w, 1012)->GetText(), u"Manifold leak check"_s);
    EXPECT_FALSE(Visible(w, 1066)) << "description 3 is hidden";
    EXPECT_TRUE(Visible(w, CScrSmpInfoEditor::kPrefix));
    EXPECT_FALSE(Enabled(w, CScrSmpInfoEditor::kLogButton)) << "no log dialog installed";

    TypeInto(w, CScrSmpInfoEditor::kPrefix, u"QA");
    EXPECT_EQ(sample->GetInfo()->GetFileNamePrefix(), u"QA"_s);
    struct SCase {
        const char16_t* typed;
        unsigned short count;
    };
    // The cases share one sample, so their order matters. 5000 is stored, 5001 and 0 are refused
    // and leave 5000 standing, and 1 is stored again, which pins the range to 1 through 5000.
    for (const SCase c : {SCase{u"5000", 5000}, SCase{u"5001", 5000}, SCase{u"0", 5000}, SCase{u"1", 1}}) {
        TypeInto(w, CScrSmpInfoEditor::kCount, c.typed);
        EXPECT_EQ(sample->GetInfo()->GetInformationNumber(), c.count) << CStr(c.typed);
    }
    Control(w, CScrSmpInfoEditor::kConfirm)->Click();
    EXPECT_TRUE(sample->GetInfo()->NeedsConfirmation());
    EXPECT_TRUE(w->SaveImage(Png("scr_info_editor.png")));
    // Pumping events after the close lets whatever it queued run while the sample, a local of this
    // test, still exists.
    host.Close();
    ui::ProcessEvents();
}

TEST_F(ScrInfoEditorTest, LogButtonAddsTheTypedCommentThroughTheLogDialog)
{
    InstallSampleLogDialog();
    auto sample = Make("log.SVT");
    ASSERT_EQ(sample->OpenEditor(&host), 1);
    auto* editor = dynamic_cast<CScrSmpInfoEditor*>(host.GetEditors().front());
    ASSERT_NE(editor, nullptr);
    ui::IWindow* w = editor->GetWnd();
    ASSERT_TRUE(Enabled(w, CScrSmpInfoEditor::kLogButton));
    // A reference cast throws on a wrong type, so no null check is needed.
    auto& log = dynamic_cast<CSampleLog&>(*sample->GetSampleLog());

    // Cancel runs first on the same log, so the expected sizes are 0 and then 1. A cancelled text
    // that slipped in would make the second count 2.
    for (const bool ok : {false, true}) {
        bool shown = false;
        // The click further down does not return until the dialog closes, so the timer is queued
        // before it and fires once the dialog's own event loop runs.
        QTimer::singleShot(0, [&]() {
            CSampleLogDialog* dialog = CSampleLogDialog::Current();
            ASSERT_NE(dialog, nullptr);
            ui::IWindow* d = dialog->GetWnd();
            TypeInto(d, CSampleLogDialog::kText, u"tube cracked at the neck");
            if (ok) {
                EXPECT_TRUE(d->SaveImage(Png("sample_log_dialog.png")));
            }
            d->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
            shown = true;
        });
        Control(w, CScrSmpInfoEditor::kLogButton)->Click();
        // The flag is set by the last statement of the callback, so this also catches a callback
        // that left early at its ASSERT.
        EXPECT_TRUE(shown);
        EXPECT_EQ(log.GetEntries().size(), ok ? 1u : 0u);
    }
    // The log entry gets the "Comment: " lead; the user types only what follows it.
    EXPECT_EQ(log.GetEntries().back().text, u"Comment: tube cracked at the neck"_s);
    EXPECT_TRUE(editor->IsModified());
    // Saved with the sample and read back.
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    host.Close();
    ui::ProcessEvents();
    // With the first sample gone, the entry counted below has to come from the file.
    sample.reset();
    auto back = CreateScrSample(0, &m_manager, Path("log.SVT"), accessvalue::kRead);
    ASSERT_EQ(dynamic_cast<CSampleLog&>(*back->GetSampleLog()).GetEntries().size(), 1u);
}

TEST_F(ScrInfoEditorTest, ImportButtonTakesTheSetUpOfAnotherTestFile)
{
    {
        // An empty file spec saves to the sample's own file. The inner scope then releases the
        // source before it is imported.
        auto source = Make("source.SVT");
        source->GetInfo()->SetDescription(u"From the source"_s);
        source->GetConditions()->SetDescription(u"Source conditions"_s);
        ASSERT_TRUE(source->SaveAs(CFileSpec()));
    }
    auto sample = Make("target.SVT");
    // The editor takes a raw pointer to the sample, so it is declared after it and destroyed
    // before it.
    CScrSmpInfoEditor editor(sample->GetInfo(), sample.get(), &host);
    CStr asked;
    // Stands in for the user: it records the pattern the dialog was asked for and picks the source
    // file.
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
        asked = selector.GetParams().filePattern;
        chosen = {Path("source.SVT").GetFullPath()};
        return CFileSelector::kChosen;
    });
    ASSERT_TRUE(editor.OnImportTest());
    EXPECT_EQ(asked, u"*.SVT"_s);
    EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"From the source"_s);
    EXPECT_EQ(sample->GetConditions()->GetDescription(), u"Source conditions"_s);
    EXPECT_EQ(Control(editor.GetWnd(), 1012)->GetText(), u"From the source"_s);
    // This call takes the path directly, without the file dialog, and reports an absent file by
    // its result.
    EXPECT_FALSE(editor.ImportTestFrom(Path("missing.SVT")));
}

// Button 1663 saves the test under another name: it posts the main
// window's File > Save As (menu command 1000), which runs once the click
// has returned.
TEST_F(ScrInfoEditorTest, SaveAsButtonPostsTheMainWindowsSaveAs)
{
    int fired = 0;
    // Only the address is used, as the key under which the callback is added and later removed.
    const int owner = 0;
    GetProgramMenu().AddCallback(
        evCommand, &owner, [&fired](zEvent*) { return ++fired, 1; }, 1000);
    auto sample = Make("saveas.SVT");
    ASSERT_EQ(sample->OpenEditor(&host), 1);
    auto* editor = dynamic_cast<CScrSmpInfoEditor*>(host.GetEditors().front());
    ASSERT_NE(editor, nullptr);
    ui::IControl* button = Control(editor->GetWnd(), CScrSmpInfoEditor::kSaveAsButton);
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(fired, 0) << "posted, not run inside the click";
    ui::ProcessEvents();
    EXPECT_EQ(fired, 1);
    // The callback refers to a local counter, so it has to leave the program menu before the test
    // returns.
    GetProgramMenu().RemoveObserverOf(&owner, evCommand);
    host.Close();
    ui::ProcessEvents();
}

} // namespace
