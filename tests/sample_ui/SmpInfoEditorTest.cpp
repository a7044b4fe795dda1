// The information forms of a sample, the default sample and a method: the
// kind of collected data and the sample's status, the mass by difference,
// the user-parameter rows and the identifier fields.

#include "EditorFixture.h"

#include "datafiles/CodeRequest.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "sample_ui/CGasAdsDefSmpInfoEditor.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample_ui/SampleIDEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::EditorFixture;

// Opens the three kinds of information form on one shared host. The returned editors work on the
// information of the sample passed in, so that sample has to outlive them; the tests declare the
// sample first or use m_default.
class SmpInfoEditorTest : public EditorFixture {
protected:
    std::unique_ptr<CGasAdsSmpInfoEditor> Open(CGasAdsSample& sample)
    {
        return std::make_unique<CGasAdsSmpInfoEditor>(sampleforms::kSampleInfo, sample.GetInfo(), &host, &sample);
    }
    // The flag picks the template and is also passed on to the editor, so one sample can be shown
    // as a default sample or as a method. The tests use this to tell what the form decides from
    // what the data decides.
    std::unique_ptr<CGasAdsDefSmpInfoEditor> OpenDefault(CGasAdsSample& sample, bool method)
    {
        return std::make_unique<CGasAdsDefSmpInfoEditor>(
            method ? sampleforms::kMethodInfo : sampleforms::kDefaultSampleInfo, sample.GetInfo(),
            sample.GetIdGenerator(), &host, &sample, method);
    }
    CContainer host{u"Sample"_s};
};

TEST_F(SmpInfoEditorTest, DataTypeSwitchFollowsTheSampleStatus)
{
    // The first fields set up the sample and the answer waiting in the presenter; asked, result
    // and statusAfter are what must hold after the click.
    struct SCase {
        std::uint16_t status;
        CollectedDataType from;
        int answer;
        bool asked;
        CollectedDataType result;
        std::uint16_t statusAfter;
    };
    // The first case has No waiting and still changes the kind, which proves that the question was
    // not put. Cases two and three start alike and differ only in the answer: Yes moves status 4
    // to 8, No leaves it at 4.
    const SCase cases[] = {
        {8, kAnalysisData, kAnswerNo, false, kEnteredData, 4},   // no data yet: no question
        {4, kEnteredData, kAnswerYes, true, kAnalysisData, 8},   // entered data: asks first
        {4, kEnteredData, kAnswerNo, true, kEnteredData, 4},     // No keeps the kind and status
    };
    OpenLogWithPresenter();
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(n);
        auto sample = NewSample(("s" + std::to_string(n++) + ".SMP").c_str());
        // Kind and status are set before the form is opened, so the editor takes them as its
        // starting point and the click is the only change.
        sample->GetInfo()->SetCollectedDataType(c.from);
        sample->SetStatus(c.status);
        m_presenter.answer = c.answer;
        // The boxes of the case before are removed, since the count below has to be 0 or 1 for
        // this click alone.
        m_presenter.boxes.clear();
        auto editor = Open(*sample);
        // Picks the button of the kind not in force: 1075 when the sample holds analysis data,
        // 1074 when it holds entered data.
        const unsigned other = c.from == kAnalysisData ? 1075 : 1074;
        ASSERT_TRUE(Enabled(editor->GetWnd(), other));
        Control(editor->GetWnd(), other)->Click();
        EXPECT_EQ(CountBoxes(SmpInfoEditorBase::kQuestionChangeDataType), c.asked ? 1 : 0);
        EXPECT_EQ(sample->GetInfo()->GetCollectedDataType(), c.result);
        // The sample, the editor's accepted kind, the field and the button must all agree. After
        // No this means that the clicked button is given up again and the old one is set.
        EXPECT_EQ(editor->GetAcceptedDataType(), c.result);
        EXPECT_EQ(sample->GetStatus(), c.statusAfter);
        EXPECT_EQ(editor->GetDataTypeField()->GetValue(), static_cast<int>(c.result));
        // The button's id is 1074 plus the kind, so the check relies on kAnalysisData being 0 and
        // kEnteredData being 1.
        EXPECT_EQ(Control(editor->GetWnd(), 1074 + c.result)->GetCheck(), 1) << "the buttons show the kind kept";
    }
}

TEST_F(SmpInfoEditorTest, RefusedStatusChangeKeepsTheKindAndSaysSo)
{
    OpenLogWithPresenter();
    // Opened for reading only: the sample answers no status requests.
    auto sample = NewSample("read.SMP", accessvalue::kRead);
    auto editor = Open(*sample);
    // Yes is waiting, so a kind that stays unchanged is due to the refused status and not to the
    // user's answer.
    m_presenter.answer = kAnswerYes;
    Control(editor->GetWnd(), 1075)->Click();
    EXPECT_EQ(CountBoxes(SmpInfoEditorBase::kMessageStatusRefused), 1);
    EXPECT_EQ(sample->GetInfo()->GetCollectedDataType(), kAnalysisData);
}

TEST_F(SmpInfoEditorTest, SecureAccountModeAndAnalysisLockTheDataTypeButtons)
{
    auto sample = NewSample("a.SMP");
    // The key is set before the forms are built. The block closes them again before the key is
    // cleared, so the forms further down are built without it.
    SetOptionKey(8);
    {
        auto editor = Open(*sample);
        auto def = OpenDefault(*m_default, false);
        auto method = OpenDefault(*m_default, true);
        for (ui::IWindow* w : {editor->GetWnd(), def->GetWnd(), method->GetWnd()})
            for (unsigned id : {1074u, 1075u})
                EXPECT_FALSE(Enabled(w, id)) << id;
    }
    ClearOptionKey(8);
    // A method's kind is analysis data and fixed; the default sample's is open.
    auto method = OpenDefault(*m_default, true);
    EXPECT_FALSE(Enabled(method->GetWnd(), 1075));
    EXPECT_EQ(m_default->GetInfo()->GetCollectedDataType(), kAnalysisData);
    // This form shows the same m_default as the method form above, yet its button is open, so the
    // lock there comes from the kind of form and not from the data.
    auto def = OpenDefault(*m_default, false);
    EXPECT_TRUE(Enabled(def->GetWnd(), 1075));
    // In analysis (status 2) the kind, the method and the load button are locked.
    sample->SetStatus(2);
    auto analysing = Open(*sample);
    for (unsigned id : {1074u, 1075u, 1169u, 500u})
        EXPECT_FALSE(Enabled(analysing->GetWnd(), id)) << id;
    EXPECT_TRUE(Enabled(analysing->GetWnd(), 1012)) << "descriptions stay editable";
}

// The file freed after an analysis (a later state notice) opens the kind of
// data again, but not on a secured system, nor in a method's form.
TEST_F(SmpInfoEditorTest, FreedFileKeepsTheDataTypeFixedWhereTheFormFixesIt)
{
    // Hands the editor a status notice with code 8 under its own file key. The sample's status is
    // not touched here, so it is the notice that makes the form unlock its controls.
    const auto free = [](CKVIEditor& editor) {
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(8);
        editor.OnFileStateNotify(editor.GetFileKey(), notice);
    };
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "secured" : "open");
        auto sample = NewSample(secure ? "secured.SMP" : "open.SMP");
        sample->SetStatus(2);
        // Must come before the forms are opened, as they are to start out on a secured system.
        if (secure)
            SetOptionKey(8);
        auto editor = Open(*sample);
        auto def = OpenDefault(*m_default, false);
        auto method = OpenDefault(*m_default, true);
        // Checked before the notice is sent, so that the enabled buttons below show a real change.
        EXPECT_FALSE(Enabled(editor->GetWnd(), 1075)) << "in analysis";
        // The casts give the list one element type, as the three pointers are to different editor
        // classes.
        for (CKVIEditor* e : {static_cast<CKVIEditor*>(editor.get()), static_cast<CKVIEditor*>(def.get()),
                              static_cast<CKVIEditor*>(method.get())})
            free(*e);
        for (unsigned id : {1074u, 1075u}) {
            EXPECT_EQ(Enabled(editor->GetWnd(), id), !secure) << id;
            EXPECT_EQ(Enabled(def->GetWnd(), id), !secure) << id;
        }
        EXPECT_FALSE(Enabled(method->GetWnd(), 1075)) << "a method's kind is fixed";
        // Holds in both rounds: the key keeps the kind of data fixed but does not hold back button
        // 500.
        EXPECT_TRUE(Enabled(editor->GetWnd(), 500)) << "the load button is freed";
        // Cleared at the end of the round, so that the key set in the last one does not stay on
        // for later tests.
        ClearOptionKey(8);
    }
}

TEST_F(SmpInfoEditorTest, MassByDifferenceAndItsFieldError)
{
    auto sample = NewSample("m.SMP");
    auto editor = Open(*sample);
    ui::IWindow* w = editor->GetWnd();
    // A reference into the sample's information, so each check below reads the value as it stands
    // after the latest typing.
    const CSampleMass& mass = sample->GetInfo()->GetSampleMass();
    EXPECT_TRUE(Enabled(w, 241));
    EXPECT_FALSE(Enabled(w, 244));
    // 252 switches to mass by difference: the mass field 241 closes, and the tare 244 and gross
    // 247 open.
    Control(w, 252)->Click();
    EXPECT_FALSE(Enabled(w, 241)) << "by difference the mass is not typed";
    EXPECT_TRUE(Enabled(w, 244));
    EXPECT_TRUE(Enabled(w, 247));
    EXPECT_FALSE(Enabled(w, 250)) << "the display is never edited";
    // The density is written with the decimals it is stored with: its range
    // hint reads as its limits are, not "99.9990".
    EXPECT_EQ(Control(w, 1126)->GetText(), u"1.000"_s);
    CKVField* density = editor->FindField(1126);
    ASSERT_NE(density, nullptr);
    // Asks the field for its range hint without typing a wrong value, so the form stays free of
    // errors for the steps that follow.
    density->SetErrorText(0);
    EXPECT_EQ(density->GetErrorText(), CStr(FormatFromResource(1707) % CStr(u"0.000") % CStr(u"99.999")));

    // 5.0 gross less 1.5 tare gives 3.5, which the display writes with four decimals.
    TypeInto(w, 244, u"1.5");
    TypeInto(w, 247, u"5.0");
    EXPECT_DOUBLE_EQ(mass.SampleMass, 3.5);
    EXPECT_EQ(Control(w, 250)->GetText(), u"3.5000"_s);
    EXPECT_FALSE(editor->HasErrors());

    // A gross mass not above the tare: a field error, nothing stored.
    TypeInto(w, 247, u"1.0");
    CKVField* gross = editor->FindField(247);
    ASSERT_NE(gross, nullptr);
    EXPECT_NE(gross->GetErrorKind(), 0);
    EXPECT_TRUE(editor->HasErrors());
    EXPECT_FALSE(host.AreSaveButtonsEnabled());
    EXPECT_DOUBLE_EQ(mass.GrossMass, 5.0);
    EXPECT_DOUBLE_EQ(mass.SampleMass, 3.5);
    EXPECT_EQ(Control(w, 250)->GetText(), CStr())
        << "the display shows neither the mass the fields do not make nor a mass no run uses";
    // Editing the density must not bring the stored 3.5 back to the display while the gross field
    // still holds the refused 1.0.
    TypeInto(w, 1126, u"2.5");
    EXPECT_EQ(Control(w, 250)->GetText(), CStr()) << "another field edited: still no mass while the pair is refused";
    // 4.0 less 1.5 is valid again, so the error goes and both the stored mass and the display
    // become 2.5.
    TypeInto(w, 247, u"4.0");
    EXPECT_FALSE(editor->HasErrors());
    EXPECT_DOUBLE_EQ(mass.SampleMass, 2.5);
    EXPECT_EQ(Control(w, 250)->GetText(), u"2.5000"_s);

    // The smallest mass by difference is taken although 1.0001 - 1.0000 is
    // a hair below 0.0001 in binary; equal masses are refused and leave the
    // display empty.
    TypeInto(w, 244, u"1.0000");
    TypeInto(w, 247, u"1.0001");
    EXPECT_FALSE(editor->HasErrors()) << gross->GetErrorText().ToUtf8();
    // Compared with a tolerance, since the difference of the two binary values is not exactly
    // 0.0001.
    EXPECT_NEAR(mass.SampleMass, 0.0001, 1e-12);
    EXPECT_EQ(Control(w, 250)->GetText(), u"0.0001"_s);
    TypeInto(w, 247, u"1.0000");
    EXPECT_TRUE(editor->HasErrors());
    EXPECT_EQ(Control(w, 250)->GetText(), CStr());
    EXPECT_NEAR(mass.SampleMass, 0.0001, 1e-12) << "a refused mass is not stored";
    // Ends the refusal and leaves a tare of 1.0 for the next step.
    TypeInto(w, 247, u"1.2500");
    EXPECT_FALSE(editor->HasErrors());
    EXPECT_EQ(Control(w, 250)->GetText(), u"0.2500"_s);

    // Typed directly, the mass moves the gross mass.
    Control(w, 251)->Click();
    TypeInto(w, 241, u"2.0");
    EXPECT_DOUBLE_EQ(mass.GrossMass, 3.0);
    EXPECT_EQ(Control(w, 247)->GetText(), u"3.0000"_s);
    EXPECT_EQ(Control(w, 250)->GetText(), u"2.0000"_s);
}

TEST_F(SmpInfoEditorTest, ParameterRowsAndDescriptionsFollowTheMethod)
{
    auto sample = NewSample("p.SMP");
    CGasAdsSmpInfo& info = *sample->GetInfo();
    {
        // Shows that no parameter row is visible at the start. This form is closed before the
        // parameters change, and a new one is opened for the later checks.
        auto editor = Open(*sample);
        for (unsigned id : {2184u, 2185u, 2186u, 2187u, 2188u, 2189u, 2193u})
            EXPECT_FALSE(Visible(editor->GetWnd(), id)) << id;
    }
    // Switched on in the method's form: only the second row shows.
    {
        auto method = OpenDefault(*m_default, true);
        ui::IWindow* w = method->GetWnd();
        EXPECT_FALSE(Enabled(w, 2185)) << "a parameter not in use cannot be named";
        // Ticking 2191 puts the second parameter in use, which opens its name field 2185.
        Control(w, 2191)->Click();
        EXPECT_TRUE(Enabled(w, 2185));
        TypeInto(w, 2185, u"Moisture");
    }
    // The method's form wrote to the default sample, so its parameters are copied over here. The
    // copy and the two settings below come before the form is opened, because it lays out its rows
    // from them.
    info.GetUserParameters() = m_default->GetInfo()->GetUserParameters();
    info.SetDescriptionKind(3, 1);
    info.SetPrompt(2, u"Operator:"_s);
    auto editor = Open(*sample);
    ui::IWindow* w = editor->GetWnd();
    // Only the second row, 2185 with its value 2188, is in use. 2193 was hidden with no row in use
    // and shows as soon as one is.
    const std::pair<unsigned, bool> rows[] = {{2184, false}, {2187, false}, {2185, true},  {2188, true},
                                              {2186, false}, {2189, false}, {2193, true}};
    for (const auto& [id, shown] : rows)
        EXPECT_EQ(Visible(w, id), shown) << id;
    EXPECT_EQ(Control(w, 2185)->GetText(), u"Moisture"_s);
    EXPECT_EQ(Control(w, 1031)->GetText(), u"Operator:"_s);
    EXPECT_TRUE(Visible(w, 1043));
    EXPECT_FALSE(Visible(w, 1066)) << "a description not in use is hidden";
    EXPECT_FALSE(Visible(w, 1056)) << "with its prompt";
    // Values outside -1000..1000 are refused.
    TypeInto(w, 2188, u"1500");
    EXPECT_EQ(editor->FindField(2188)->GetErrorKind(), feRange);
    EXPECT_DOUBLE_EQ(info.GetUserParameters().GetAt(1).Value, 0.0);
}

TEST_F(SmpInfoEditorTest, ParametersOfAnotherSampleFileOrItsPathInTheError)
{
    {
        // Saves a file with a description and the first parameter in use, which are the two things
        // looked for in the target's form after the load.
        auto source = NewSample("source.SMP");
        source->GetInfo()->SetDescription(2, u"Lot 9"_s);
        source->GetInfo()->GetUserParameters().GetAt(0).Disabled = 0;
        ASSERT_TRUE(source->SaveAs(CFileSpec()));
    }
    auto sample = NewSample("target.SMP");
    auto editor = Open(*sample);
    ui::IWindow* w = editor->GetWnd();
    EXPECT_FALSE(Visible(w, 2184));
    test::TakeMessages();
    // The failing load is tried first, while the form is still unmodified; after a successful one
    // IsModified could no longer show that nothing was changed.
    EXPECT_FALSE(editor->LoadParametersFrom(Path("absent.SMP")));
    EXPECT_FALSE(editor->IsModified());
    bool named = false;
    for (const auto& m : test::TakeMessages())
        named = named || m.text.Find(Path("absent.SMP").GetFullPath()) >= 0;
    EXPECT_TRUE(named) << "the error names the file";

    EXPECT_TRUE(editor->LoadParametersFrom(Path("source.SMP")));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(Control(w, 1043)->GetText(), u"Lot 9"_s) << "the form shows what was loaded";
    EXPECT_TRUE(Visible(w, 2184)) << "and the parameter rows now in use";

    // The default method: the sample takes the default sample's parameters.
    m_default->GetInfo()->SetPrompt(2, u"Analyst:"_s);
    // TakeMethod is given a file and not the open sample, so the new prompt has to be saved before
    // it can be taken.
    ASSERT_TRUE(m_default->SaveAs(CFileSpec()));
    EXPECT_TRUE(editor->TakeMethod(m_default->GetFileSpec()));
    EXPECT_EQ(sample->GetInfo()->GetSampleText(), CStr(1833));
    EXPECT_EQ(Control(w, 1031)->GetText(), u"Analyst:"_s);
    EXPECT_FALSE(editor->TakeMethod(Path("nomethod.MTH")));
}

// Two boxes govern the sequence field 1164: 2400 decides whether 2403 can be ticked, and the tick
// in 2403 decides whether 1164 can be edited.
TEST_F(SmpInfoEditorTest, IdentifierFieldsOfTheDefaultSample)
{
    auto def = OpenDefault(*m_default, false);
    ui::IWindow* w = def->GetWnd();
    // The generator behind the form, read directly to see what a typed text has really changed.
    NewSampleIDControl& gen = *m_default->GetIdGenerator();
    EXPECT_EQ(Control(w, 1164)->GetText(), gen.FormatSequence());
    EXPECT_FALSE(Enabled(w, 1164)) << "the sequence is edited only with the own sequence ticked";
    EXPECT_FALSE(Enabled(w, 2403)) << "which is offered with the own folder";
    Control(w, 2400)->Click();
    EXPECT_FALSE(Enabled(w, 1164));
    Control(w, 2403)->Click();
    EXPECT_TRUE(Enabled(w, 1164));
    // Unticking 2400 greys 2403 but does not take its tick away, so 1164 stays open.
    Control(w, 2400)->Click();
    EXPECT_FALSE(Enabled(w, 2403));
    EXPECT_TRUE(Enabled(w, 1164)) << "the sequence follows the own-sequence box, ticked still";
    Control(w, 2400)->Click();
    // The digits become the counter and their places the pattern: "AB-0007" gives counter 7 and
    // "AB-~~~~". Putting 7 back into the four places makes "AB-0007" again.
    TypeInto(w, 1164, u"AB-0007");
    EXPECT_EQ(gen.GetCounter(), 7);
    EXPECT_EQ(gen.GetSequencePattern(), u"AB-~~~~"_s);
    EXPECT_EQ(gen.FormatSequence(), u"AB-0007"_s);

    // One refused text for each of the two fields, with the error kind it must leave; the
    // generator is compared with its earlier values after both.
    const struct {
        unsigned id;
        const char16_t* text;
        int error;
    } refused[] = {{1164, u"X-12", feRange}, {1165, u"Sample", feKind7}};
    for (const auto& r : refused) {
        TypeInto(w, r.id, r.text);
        EXPECT_EQ(def->FindField(r.id)->GetErrorKind(), r.error) << r.id;
    }
    EXPECT_EQ(gen.GetSequencePattern(), u"AB-~~~~"_s) << "a refused text changes nothing";
    EXPECT_EQ(gen.GetFileNameTemplate(), u"$"_s);
}

TEST_F(SmpInfoEditorTest, FormsRenderAndOpenThroughTheSections)
{
    auto sample = NewSample("r.SMP");
    sample->GetInfo()->SetDescription(1, u"Alumina 000-001"_s);
    sample->GetInfo()->GetUserParameters().GetAt(0).Disabled = 0;
    {
        auto editor = Open(*sample);
        EXPECT_TRUE(editor->GetWnd()->SaveImage(Png("sample_info_editor.png")));
        auto def = OpenDefault(*m_default, false);
        EXPECT_TRUE(def->GetWnd()->SaveImage(Png("default_sample_info_editor.png")));
    }
    // The document opens its forms in the frame; they go when it closes.
    // The conditions kept as bytes here have no form: the chain stops there.
    CContainer frame(u"r.SMP"_s);
    EXPECT_EQ(sample->OpenEditor(&frame), 0);
    // Counted although the call answered 0: the forms opened before the chain stopped stay in the
    // frame until it is closed.
    EXPECT_GE(frame.GetEditors().size(), 2u) << "information and degas conditions";
    EXPECT_EQ(sample->GetInfo()->OpenEditor(nullptr), 0) << "no frame, no form";
    frame.Close();
    EXPECT_TRUE(frame.GetEditors().empty());
}

// Parts whose forms open or not as the test says, and tell when they are asked.
std::vector<std::string> g_asked;
// Global because the parts are made by the factories inside the sample, where the test cannot
// reach them to set an answer or read what was asked.
int g_conditionsOpen = 1;
int g_reportsOpen = 1;

// Notes how many forms the frame holds when it is asked. "conditions after 2" thus proves that two
// forms were opened before it, which a plain name would not show.
class CConditionsWithForm : public CConditionsStandIn {
public:
    using CConditionsStandIn::CConditionsStandIn;
    int OpenEditor(CContainer* parent) override
    {
        g_asked.push_back("conditions after " + std::to_string(parent->GetEditors().size()));
        return g_conditionsOpen;
    }
};

// Notes only that it was asked; its place after the conditions' entry in g_asked shows the order.
class CReportOptionsWithForm : public CReportOptionsStandIn {
public:
    using CReportOptionsStandIn::CReportOptionsStandIn;
    int OpenEditor(CContainer*) override
    {
        g_asked.push_back("reports");
        return g_reportsOpen;
    }
};

// The sample's editor opens the information and degas forms, then the
// conditions' and the report options' forms, in that order; it stops at the
// first form that does not open and answers 1 only when all opened.
TEST_F(SmpInfoEditorTest, TheEditorChainStopsAtTheFirstFormThatDoesNotOpen)
{
    // The factories are shared by all samples, so the present set is kept and put back at the end.
    // The new ones are set before the sample is created, because that is when it gets its parts.
    const SSamplePartFactories kept = GetSamplePartFactories();
    SetSamplePartFactory<CConditionsWithForm>(
        [](CCoordSubset& s) { return std::make_unique<CConditionsWithForm>(&s); });
    SetSamplePartFactory<CReportOptionsWithForm>(
        [](CCoordSubset& s) { return std::make_unique<CReportOptionsWithForm>(&s); });
    auto sample = NewSample("chain.SMP");
    struct SCase {
        int conditions, reports;
        int result;
        std::vector<std::string> asked;
    };
    // With conditions answering 0 the reports are never asked, so the list ends after one entry.
    // With only reports answering 0 both are asked, but the result is still 0.
    const SCase cases[] = {
        {1, 1, 1, {"conditions after 2", "reports"}},
        {0, 1, 0, {"conditions after 2"}},
        {1, 0, 0, {"conditions after 2", "reports"}},
    };
    for (const SCase& c : cases) {
        g_asked.clear();
        g_conditionsOpen = c.conditions;
        g_reportsOpen = c.reports;
        // A new frame for each case, so that the count noted by the conditions starts from no
        // forms and comes to 2 each time.
        CContainer frame(u"chain.SMP"_s);
        EXPECT_EQ(sample->OpenEditor(&frame), c.result) << c.conditions << c.reports;
        EXPECT_EQ(g_asked, c.asked) << c.conditions << c.reports;
        frame.Close();
    }
    // The sample and the parts made by the test's factories go before the kept factories are put
    // back.
    sample.reset();
    SetSamplePartFactories(kept);
}

} // namespace
