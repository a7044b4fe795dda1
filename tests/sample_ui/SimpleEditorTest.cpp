// The one-form editors of a sample, a method and the default sample.

#include "EditorFixture.h"

#include "datafiles/CSubsetOptions.h"
#include "forms/CKVButtonField.h"
#include "sample_ui/CGasAdsSimpleSampleEditor.h"
#include "sample_ui/CHostedEditors.h"

#include <gtest/gtest.h>

namespace {

using test::EditorFixture;

// The host is a fixture member, so it outlives the samples and editors that the test bodies keep
// as locals and hand it to.
class SimpleEditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterSimpleEditorTemplates();
    }
    void TearDown() override
    {
        // The options are registered by name outside the fixture, so they are dropped here to keep
        // "tubes" and "plain" from reaching the next test.
        ClearSubsetOptionsRegistry();
        EditorFixture::TearDown();
    }
    CContainer host{u"Simple"_s};
};

TEST_F(SimpleEditorTest, TubeGroupFollowsTheModelOption)
{
    // The two option sets differ only in 1036, so a difference in what the form shows comes from
    // that option.
    RegisterSubsetOptions(u"tubes"_s, test::OptionsWith({1036}));
    RegisterSubsetOptions(u"plain"_s, test::OptionsWith({}));
    struct SCase {
        const char16_t* options;
        bool shown;
    } const cases[] = {{u"tubes", true}, {u"plain", false}};
    for (const SCase& c : cases) {
        auto sample = NewSample("tube.SMP");
        sample->UseSubsetOptions(CStr(c.options));
        CGasAdsSimpleSampleEditor editor(CGasAdsSimpleSampleEditor::kSampleTemplate, sample.get(), &host);
        for (unsigned id : {10000u, 10001u})
            EXPECT_EQ(Visible(editor.GetWnd(), id), c.shown) << id;
        EXPECT_FALSE(Enabled(editor.GetWnd(), 10005)) << "no conditions group without the conditions library";
    }
}

TEST_F(SimpleEditorTest, AnalysisLocksTheTakeParametersButton)
{
    // Of these four statuses only 8 leaves button 500 enabled. The status is set before the editor
    // is built, so the state the form opens with is what gets checked.
    struct SCase {
        std::uint16_t status;
        bool enabled;
    } const cases[] = {{8, true}, {2, false}, {1, false}, {4, false}};
    for (const SCase& c : cases) {
        auto sample = NewSample("held.SMP");
        sample->SetStatus(c.status);
        CGasAdsSimpleSampleEditor editor(CGasAdsSimpleSampleEditor::kSampleTemplate, sample.get(), &host);
        EXPECT_EQ(Enabled(editor.GetWnd(), 500), c.enabled) << "status " << c.status;
        EXPECT_TRUE(Enabled(editor.GetWnd(), 1012)) << "the description stays editable";
    }
}

TEST_F(SimpleEditorTest, TakingParametersShowsTheNewPromptsOrNamesTheFile)
{
    {
        // The block ends the source sample before its file is read, so the prompt can reach the
        // target only through what SaveAs wrote.
        auto source = NewSample("source.SMP");
        source->GetInfo()->SetPrompt(1, u"Batch"_s);
        ASSERT_TRUE(source->SaveAs(CFileSpec()));
    }
    auto sample = NewSample("target.SMP");
    CGasAdsSimpleSampleEditor editor(CGasAdsSimpleSampleEditor::kSampleTemplate, sample.get(), &host);
    ASSERT_TRUE(editor.TakeParametersFrom(Path("source.SMP")));
    EXPECT_EQ(Control(editor.GetWnd(), 1000)->GetText(), u"Batch"_s);
    EXPECT_TRUE(editor.IsModified());

    // Drops the messages gathered so far, so that the search below sees only those of the failed
    // load.
    test::TakeMessages();
    EXPECT_FALSE(editor.TakeParametersFrom(Path("missing.SMP")));
    bool named = false;
    for (const auto& m : test::TakeMessages())
        named = named || m.text.Find(Path("missing.SMP").GetFullPath()) >= 0;
    EXPECT_TRUE(named) << "the error names the file";
}

TEST_F(SimpleEditorTest, EachKindOpensItsOwnForm)
{
    auto sample = NewSample("open.SMP");
    ASSERT_EQ(sample->OpenSimpleEditor(&host), 1);
    ASSERT_EQ(m_default->OpenSimpleEditor(&host), 1);
    EXPECT_EQ(CHostedEditors::CountFor(&host), 2);
    // Without a container no form is opened and the answer is 0, while each of the two calls above
    // answers 1.
    EXPECT_EQ(sample->OpenSimpleEditor(nullptr), 0);
    bool sequence = false;
    for (Editor* e : host.GetEditors())
        sequence = sequence || (e->GetTemplateId() == CGasAdsSimpleSampleEditor::kDefaultSampleTemplate &&
                                Control(e->GetWnd(), 1164) != nullptr);
    EXPECT_TRUE(sequence) << "the default sample's form has its sequence field";
    // The forms are closed and pending events handled while the local sample they were opened on
    // still exists.
    host.Close();
    ui::ProcessEvents();
}

} // namespace
