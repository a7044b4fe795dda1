// The one-form editor of a script-test sample: its open and save-as
// buttons through the file dialog, the locks that follow the sample's
// status, the number field, and a rendering.

#include "EditorFixture.h"

#include "forms/CFileSelector.h"
#include "forms/CKVField.h"
#include "foundation/CFormat.h"
#include "sample_ui/CHostedEditors.h"
#include "sample/CScrSample.h"
#include "sample_ui/CScrSimpleSampleEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::EditorFixture;

// Exercises the single form that edits a whole sample: its information, prefix and count, and the
// descriptions and report number taken from the other parts. Most tests build the editor directly
// on a sample and call its button handlers, with Answer deciding what the file dialog returns. The
// effect is then checked in the controls, in the sample and in the files written.
class ScrSimpleEditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Registered before any test builds the editor, and after the base fixture is up.
        RegisterScrSimpleEditorTemplate();
    }
    void TearDown() override
    {
        // The runner installed by Answer holds a pointer to this fixture, so it must be gone
        // before the fixture is.
        CFileSelector::SetDialogRunner(nullptr);
        EditorFixture::TearDown();
    }
    std::unique_ptr<CScrSample> Make(const char* name)
    {
        auto sample = CreateScrSample(0, &m_manager, Path(name), accessvalue::kEdit);
        EXPECT_TRUE(sample->IsComplete()) << name;
        return sample;
    }
    // The dialog answers with the path (or cancels for an empty one) and
    // remembers what it was asked.
    void Answer(const CFileSpec& path)
    {
        // The path is captured by value because the runner is called after Answer has returned.
        // Each call of Answer replaces the previous runner.
        CFileSelector::SetDialogRunner([this, path](CFileSelector& selector, std::vector<CStr>& chosen) {
            m_asked = selector.GetParams().title;
            m_pattern = selector.GetParams().filePattern;
            if (path.IsEmpty())
                return CFileSelector::kCancelled;
            chosen = {path.GetFullPath()};
            return CFileSelector::kChosen;
        });
    }
    // Taking the messages also empties the list, so a second call would not see the same ones. A
    // fragment at the very start is found at 0, hence the comparison with >= 0.
    static bool MessageNames(const CStr& fragment)
    {
        bool found = false;
        for (const auto& m : test::TakeMessages())
            found = found || m.text.Find(fragment) >= 0;
        return found;
    }
    CContainer host{u"Script test"_s};
    CStr m_asked;
    CStr m_pattern;
};

TEST_F(ScrSimpleEditorTest, OpenButtonTakesTheParametersOfAChosenFile)
{
    {
        auto source = Make("source.SVT");
        source->GetInfo()->SetDescription(u"From the source"_s);
        source->GetInfo()->SetPrompt(1, u"Procedure"_s);
        source->GetConditions()->SetDescription(u"Source conditions"_s);
        // The explicit length keeps the zero byte in the data.
        source->GetReportOptions()->GetReportList().SetBody(1, std::string("\x03\x00", 2));
        ASSERT_TRUE(source->SaveAs(CFileSpec()));
    }
    auto sample = Make("target.SVT");
    CScrSimpleSampleEditor editor(sample.get(), &host);
    ui::IWindow* w = editor.GetWnd();

    // A cancelled dialog still records its title and pattern, so the question is checked here
    // without changing the sample.
    Answer(CFileSpec());
    EXPECT_FALSE(editor.OnOpen()) << "cancelled";
    EXPECT_EQ(m_asked, CStr(2080));
    EXPECT_EQ(m_pattern, u"*.SVT"_s);
    EXPECT_FALSE(editor.IsModified());

    Answer(Path("source.SVT"));
    ASSERT_TRUE(editor.OnOpen());
    EXPECT_EQ(Control(w, 1012)->GetText(), u"From the source"_s);
    EXPECT_EQ(Control(w, 1000)->GetText(), u"Procedure"_s);
    EXPECT_EQ(Control(w, 1680)->GetText(), u"3"_s) << "the reports of the source";
    EXPECT_EQ(sample->GetConditions()->GetDescription(), u"Source conditions"_s);
    EXPECT_TRUE(editor.IsModified());

    // Clears earlier messages, so that the one found below comes from the missing file.
    test::TakeMessages();
    Answer(Path("missing.SVT"));
    EXPECT_FALSE(editor.OnOpen());
    EXPECT_TRUE(MessageNames(Path("missing.SVT").GetFullPath())) << "the error names the chosen file";
    // The failed attempt leaves what the previous, successful one brought in.
    EXPECT_EQ(sample->GetInfo()->GetDescription(), u"From the source"_s);
}

TEST_F(ScrSimpleEditorTest, SaveAsButtonWritesACopyOrShowsItsFailure)
{
    auto sample = Make("orig.SVT");
    sample->GetInfo()->SetDescription(u"Copy me"_s);
    CScrSimpleSampleEditor editor(sample.get(), &host);

    Answer(Path("copy.SVT"));
    ASSERT_TRUE(editor.OnSaveAs());
    EXPECT_EQ(m_asked, CStr(2087));
    EXPECT_TRUE(Path("copy.SVT").FileExists());
    // Set after the save, when the document already belongs to copy.SVT. An editor still tied to
    // orig.SVT would not see the new state.
    sample->SetStatus(2);
    EXPECT_EQ(editor.GetFileState(), 2) << "the editor follows the document to its new file";
    // Puts back the status without data before the failing save is tried.
    sample->SetStatus(8);

    test::TakeMessages();
    // The folder is absent, so the copy cannot be created and the handler has a failure to show.
    Answer(Path("no-such-folder/copy.SVT"));
    EXPECT_FALSE(editor.OnSaveAs());
    EXPECT_TRUE(MessageNames(CStr(2062))) << "message 2062";
    sample.reset();
    auto copy = CreateScrSample(0, &m_manager, Path("copy.SVT"), accessvalue::kRead);
    EXPECT_EQ(copy->GetInfo()->GetDescription(), u"Copy me"_s);
}

TEST_F(ScrSimpleEditorTest, LocksFollowTheStatusTheHoldersAnnounce)
{
    auto sample = Make("held.SVT");
    // Set before the editor exists, so the editor has to ask for the state when it is built. The
    // later change to 8 reaches it as a notice, which covers the second way.
    sample->SetStatus(2);
    CScrSimpleSampleEditor editor(sample.get(), &host);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_TRUE(editor.HasFileState());
    EXPECT_EQ(editor.GetFileState(), 2);
    EXPECT_FALSE(Enabled(w, CScrSimpleSampleEditor::kOpenId)) << "no parameters while a run holds data";
    // 504 is the file name prefix, locked together with the open button while the descriptions
    // stay free.
    EXPECT_FALSE(Enabled(w, 504));
    EXPECT_TRUE(Enabled(w, 1012)) << "the descriptions stay editable";
    EXPECT_TRUE(Enabled(w, CScrSimpleSampleEditor::kSaveAsId));

    sample->SetStatus(8);
    EXPECT_EQ(editor.GetFileState(), 8) << "the notice replaces the answer";
    EXPECT_TRUE(Enabled(w, CScrSimpleSampleEditor::kOpenId));
    EXPECT_TRUE(Enabled(w, 504));
}

TEST_F(ScrSimpleEditorTest, InformationFieldsEditTheOptions)
{
    auto sample = Make("number.SVT");
    CScrSimpleSampleEditor editor(sample.get(), &host);
    ui::IWindow* w = editor.GetWnd();
    EXPECT_EQ(Control(w, 1670)->GetText(), u"60"_s) << "the default count";
    EXPECT_EQ(Control(w, 1000)->GetText(), u"Test"_s);
    EXPECT_EQ(Control(w, 1031)->GetText(), u"Operator"_s);
    EXPECT_FALSE(editor.HasErrors());
    // The rows run on one sample, and stored is what it holds after each. 12 is taken, 5001 and 0
    // are marked as errors and leave 12 in place, and 5000 is taken as the upper limit.
    struct SCase {
        const char16_t* typed;
        bool error;
        std::uint16_t stored;
    } const cases[] = {{u"12", false, 12}, {u"5001", true, 12}, {u"0", true, 12}, {u"5000", false, 5000}};
    for (const SCase& c : cases) {
        TypeInto(w, 1670, c.typed);
        EXPECT_EQ(editor.FindField(1670)->GetErrorKind() != 0, c.error) << CStr(c.typed);
        EXPECT_EQ(sample->GetInfo()->GetInformationNumber(), c.stored) << CStr(c.typed);
    }
    // A valid number again, different from the last row, before the remaining fields are tried.
    TypeInto(w, 1670, u"7");
    ui::IControl* confirm = Control(w, 1669);
    ASSERT_NE(confirm, nullptr);
    confirm->Click();
    EXPECT_TRUE(sample->GetInfo()->NeedsConfirmation());
    TypeInto(w, 504, u"QA");
    EXPECT_EQ(sample->GetInfo()->GetFileNamePrefix(), u"QA"_s);
}

TEST_F(ScrSimpleEditorTest, DocumentOpensItAndItRenders)
{
    auto sample = Make("shown.SVT");
    sample->GetInfo()->SetDescription(u"Manifold leak check"_s);
    sample->GetInfo()->SetDescription(2, u"Service"_s);
    sample->GetInfo()->SetFileNamePrefix(u"LK"_s);
    ASSERT_TRUE(sample->GetInfo()->SetOptionCount(25));
    sample->GetConditions()->SetDescription(u"Leak rate"_s);
    sample->GetReportOptions()->GetReportList().SetBody(1, std::string("\x02\x00", 2));
    ASSERT_EQ(sample->OpenSimpleEditor(&host), 1);
    ASSERT_EQ(CHostedEditors::CountFor(&host), 1);
    // Without a host there is nothing to show the form in, and the call returns 0 where a
    // successful one returns 1.
    EXPECT_EQ(sample->OpenSimpleEditor(nullptr), 0);
    // Exactly one editor was counted above, so the front one is the form just opened.
    Editor* editor = host.GetEditors().front();
    ASSERT_NE(editor->GetWnd(), nullptr);
    EXPECT_EQ(Control(editor->GetWnd(), 1680)->GetText(), u"2"_s);
    EXPECT_FALSE(Visible(editor->GetWnd(), 1066)) << "description 3 is hidden";
    EXPECT_EQ(Control(editor->GetWnd(), 1501)->GetText(), u"Leak rate"_s) << "the conditions' description";
    EXPECT_TRUE(editor->GetWnd()->SaveImage(Png("scr_simple_sample_editor.png")));
    // The form is closed and pending events are run before the sample it edits goes out of scope.
    host.Close();
    ui::ProcessEvents();
}

} // namespace
