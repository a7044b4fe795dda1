// The conditions forms: pages opened once, closing pages when the
// collection type changes (Yes, No, Cancel), the absolute-pressure flag
// reaching open pages, copying conditions from a file (only a whole read is
// taken over), OpenEditor's choice of form, the seal prompt, and pictures of
// the forms.

#include "EditorsFixture.h"
#include "conditions/GasFilesFixture.h"
#include "support/QtTestApp.h"

#include "conditions_ui/CClosparPrompt.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/CGasAdsPressureOptEditor.h"
#include "conditions_ui/CPTable.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVField.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "sample_ui/CHostedEditors.h"

#include <algorithm>
#include <fstream>

namespace {

using condtest::EditorsTest;

// Supplies conditions objects whose model is chosen by a list of field flags. The tests open forms
// on them inside the inherited frame, which keeps the child pages, while the inherited presenter
// answers questions and counts them.
class ConditionsFormsTest : public EditorsTest {
protected:
    // Registers the flags as an option set under a new name and points new conditions at it. The
    // first call in a test uses "forms1", the second "forms2", so several models can exist side by
    // side without replacing each other's options. The caller owns the result and has to keep it
    // while an editor holds the raw pointer.
    std::unique_ptr<CGasAdsAnalysisCond> Conditions(const std::vector<std::int32_t>& flags)
    {
        const CStr name = CStr::FromUtf8("forms" + std::to_string(++m_sets));
        RegisterSubsetOptions(name, Flags(flags));
        auto cond = std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0);
        cond->UseSubsetOptions(name);
        return cond;
    }
    // Number of option sets made so far. It starts at 0 for each test, since googletest builds a
    // new fixture object each time.
    int m_sets = 0;
};

TEST_F(ConditionsFormsTest, APageOpensOnce)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    Editor* table = editor.OpenTargetTable();
    ASSERT_NE(table, nullptr);
    // The button takes the same route as OpenTargetTable: the existing page is shown again and no
    // second child is added. With the first opening and the call below, the frame's count reaches
    // 3.
    Control(editor, 11505)->Click();
    EXPECT_EQ(frame.children.size(), 1u);
    EXPECT_EQ(editor.OpenTargetTable(), table);
    EXPECT_EQ(frame.shown, 3); // opened, then shown twice
    // A page built elsewhere opens only through its factory.
    EXPECT_EQ(editor.OpenFreeSpace(), nullptr);
    EXPECT_EQ(frame.children.size(), 1u);
}

// A page of another library, for the factories; its form is registered
// only while no library has registered one of that id.
void EnsurePluggedTemplate(int id)
{
    if (!ui::FindDialogTemplate(id))
        ui::CTemplateBuilder(id, 0, u"Plugged page"_s).Static(100, 0, u"Plugged"_s).Register();
}

TEST_F(ConditionsFormsTest, PluggedPagesOpenThroughTheirFactories)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    // Both form ids are asked from the conditions instead of being written down, so the test
    // follows whatever forms the model picks.
    const int freeSpaceForm = ConditionsPageTemplates(*cond, false).freeSpace;
    const int adsorptiveForm = cond->analysisAdsorptive.GetEditorTemplate();
    EnsurePluggedTemplate(freeSpaceForm);
    EnsurePluggedTemplate(adsorptiveForm);
    std::vector<SConditionsPageContext> made;
    // The lambda keeps a reference to the local vector and is stored in global factory slots, so
    // it must not stay there after this test returns.
    auto factory = [&made](const SConditionsPageContext& context) {
        made.push_back(context);
        return std::make_unique<Editor>(context.templateId, context.child, nullptr);
    };
    SetConditionsPageFactory(EConditionsPage::FreeSpace, factory);
    SetConditionsPageFactory(EConditionsPage::Adsorptive, factory);
    // Set before the page is opened, because the context given to the factory carries the flag; it
    // is checked below as made[0].absolute.
    cond->absolutePressure = 1;
    Editor* page = editor.OpenFreeSpace();
    ASSERT_NE(page, nullptr);
    // The second call has to find the open page. A single recorded context proves that the factory
    // was not asked again.
    EXPECT_EQ(editor.OpenFreeSpace(), page);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].templateId, freeSpaceForm);
    EXPECT_EQ(made[0].conditions, cond.get());
    EXPECT_TRUE(made[0].absolute);

    ASSERT_NE(Control(editor, 130), nullptr);
    Editor* adsorptive = editor.OpenAdsorptive();
    ASSERT_NE(adsorptive, nullptr);
    EXPECT_EQ(adsorptive->GetTitle(), CStr(8248));
    // While the adsorptive page is open, the form's own selector is locked, so the gas cannot be
    // changed in two places at once; closing the page unlocks it.
    EXPECT_FALSE(Control(editor, 130)->IsEnabled());
    adsorptive->Close();
    EXPECT_TRUE(Control(editor, 130)->IsEnabled());
    // Null takes the factories out again. Left in place, they would write to a vector that no
    // longer exists and would break the test that expects no free-space page.
    SetConditionsPageFactory(EConditionsPage::FreeSpace, nullptr);
    SetConditionsPageFactory(EConditionsPage::Adsorptive, nullptr);
}

TEST_F(ConditionsFormsTest, CollectionTypeChangeClosesThePagesOfTheOtherMode)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    ASSERT_NE(editor.GetCollectionType(), nullptr);
    Editor* page = editor.OpenPressureOptions();
    ASSERT_NE(page, nullptr);
    const int form = editor.GetPressureTemplate();
    // The edit goes straight into the conditions, past the page's controls, so the page has to be
    // marked as modified by hand. That mark is what makes the type change ask its question.
    cond->pressureOptions.relativeTolerance = 7.5;
    page->SetModified(true);

    // Cancel stops the whole change: the type stays 0, the page stays open with its edit, and
    // question 6806 has been asked once.
    presenter.answer = kAnswerCancel;
    Control(editor, 11504)->Click();
    EXPECT_EQ(cond->collectionType, 0);
    EXPECT_GE(frame.FindChildIndex(form), 0);
    EXPECT_EQ(presenter.Count(6806), 1);

    // No goes on with the change but drops the edit: the type becomes 1, the page closes, and the
    // tolerance returns from 7.5 to the 5.0 it had when the page was opened.
    presenter.answer = kAnswerNo;
    Control(editor, 11504)->Click();
    EXPECT_EQ(cond->collectionType, 1);
    EXPECT_LT(frame.FindChildIndex(form), 0);
    EXPECT_DOUBLE_EQ(cond->pressureOptions.relativeTolerance, 5.0); // the page's edits undone

    // Back to the table: an unmodified dosing page closes without a question.
    ASSERT_NE(editor.OpenDosing(), nullptr);
    Control(editor, 11503)->Click();
    EXPECT_EQ(cond->collectionType, 0);
    EXPECT_LT(frame.FindChildIndex(editor.GetDosingTemplate()), 0);
    // Still 2, one question for Cancel and one for No; the dosing page closed without adding a
    // third.
    EXPECT_EQ(presenter.Count(6806), 2);
}

TEST_F(ConditionsFormsTest, AbsolutePressureReachesOpenPages)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    // The page is opened before the flag changes, so the grid can become absolute only if the form
    // passes the change on to pages already open.
    auto* table = dynamic_cast<CGasAdsPressTableEditor*>(editor.OpenTargetTable());
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->GetGrid()->IsAbsolute());
    Control(editor, 11515)->Click();
    EXPECT_EQ(cond->absolutePressure, 1);
    EXPECT_TRUE(table->GetGrid()->IsAbsolute());
}

TEST_F(ConditionsFormsTest, TableFormChoosesItsPressureOrDosingPage)
{
    // Expected form and page kind for each flag list. 8201 with 1041 gives a dosing page, 8204
    // added to them picks the short form, 1047 in place of 1041 gives a pressure page on its own
    // form, and 8201 alone gives the ordinary pressure page.
    struct SCase {
        std::vector<std::int32_t> flags;
        int form;
        bool dosing;
    };
    const SCase cases[] = {
        {{8201, 1041}, condforms::kPressureOptions, true},
        {{8201, 1041, 8204}, condforms::kPressureOptionsShort, true},
        {{8201, 1047}, condforms::kPressureOptions1047, false},
        {{8201}, condforms::kPressureOptions, false},
    };
    for (const SCase& c : cases) {
        auto cond = Conditions(c.flags);
        CPTAnalysisCondEditor editor(condforms::kTableEditor, cond.get(), &frame);
        bool dosing = false;
        // The call answers twice: the form id is returned and the page kind is written to the
        // reference argument.
        EXPECT_EQ(editor.PressureOrDosingTemplate(dosing), c.form);
        EXPECT_EQ(dosing, c.dosing);
        Editor* page = editor.OpenPressureOrDosing();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetTemplateId(), c.form);
        // The form id does not settle the kind, since the first and last cases share
        // kPressureOptions. The class does: the cast gives null for a dosing page, so the
        // comparison holds when both sides are true or both are false.
        EXPECT_EQ(dynamic_cast<CGasAdsPressureOptEditor*>(page) == nullptr, c.dosing);
        // The frame is shared by the cases. Closing here keeps a page from being found again under
        // the same form id in a later case, and ends it before this case's conditions are
        // destroyed.
        frame.CloseAll();
    }
}

TEST_F(ConditionsFormsTest, OpenEditorChoosesTheFormByModel)
{
    auto full = Conditions({1028});
    // Without a host window nothing is opened and the result is 0; the next call, with the frame,
    // returns 1.
    EXPECT_EQ(full->OpenEditor(nullptr), 0);
    ASSERT_EQ(full->OpenEditor(&frame), 1);
    ASSERT_EQ(frame.GetEditors().size(), 1u);
    EXPECT_NE(dynamic_cast<CGasAdsAnalysisCondEditor*>(frame.GetEditors().front()), nullptr);
    // The test does not own an editor opened this way. The frame's closing event makes
    // CHostedEditors let go of it, and the count of 0 confirms that before the second model opens
    // in the same frame.
    frame.FireEvent(&frame, evClosing, kMsgDestroy);
    EXPECT_EQ(CHostedEditors::CountFor(&frame), 0);

    auto table = Conditions({1047});
    ASSERT_EQ(table->OpenEditor(&frame), 1);
    ASSERT_EQ(frame.GetEditors().size(), 1u);
    auto* editor = dynamic_cast<CPTAnalysisCondEditor*>(frame.GetEditors().front());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTemplateId(), condforms::kTableEditor1047);
    EXPECT_EQ(editor->GetGrid()->GetGrid()->GetColumnCount(), 5);
    frame.FireEvent(&frame, evClosing, kMsgDestroy);
}

TEST_F(ConditionsFormsTest, PicturesOfTheFormAndItsTablePage)
{
    auto cond = Conditions({1028, 1047});
    cond->description = u"Micropore run"_s;
    CPressureData row;
    row.rangeStart = 0.01;
    row.ValueAt(1) = 0.1;
    row.increment = 0.02;
    cond->targetTable.Append(row);
    // The second range starts at 0.1, the value that ValueAt(1) holds in the first, so the
    // pictured table has two adjoining rows with increments of 0.02 and 0.05.
    row.rangeStart = 0.1;
    row.ValueAt(1) = 0.3;
    row.increment = 0.05;
    cond->targetTable.Append(row);
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    Editor* table = editor.OpenTargetTable();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(editor.GetWnd(), nullptr);
    // The row buttons follow the focus cell.
    auto* page = dynamic_cast<CGasAdsPressTableEditor*>(table);
    ASSERT_NE(page, nullptr);
    page->GetGrid()->GetGrid()->SetFocusCellAt(0, 0);
    page->GetGrid()->UpdateRowButtons(true);
    EXPECT_TRUE(editor.GetWnd()->SaveImage(Png("conditions_editor.png")));
    EXPECT_TRUE(table->GetWnd()->SaveImage(Png("conditions_table_page.png")));

    // Another model with its own form, given the same two rows, so the grid inside the table form
    // is pictured with content too.
    auto tableForm = Conditions({1047, 8201});
    tableForm->targetTable.Assign(cond->targetTable);
    CPTAnalysisCondEditor ptEditor(condforms::kTableEditor1047, tableForm.get(), &frame);
    EXPECT_TRUE(ptEditor.GetWnd()->SaveImage(Png("conditions_table_editor.png")));
}

TEST_F(ConditionsFormsTest, EnteredDataNoticeClosesPagesAndEntersValues)
{
    auto cond = Conditions({1028});
    // All three values start away from what the notice should leave behind, so each of the checks
    // below needs a real change: measured to entered, 2 to 0 and 1 to 0.
    cond->freeSpace.type = FreeSpaceMeasured;
    cond->poAndT.PoType = 2;
    cond->poAndT.temperatureType = 1;
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    ASSERT_NE(editor.OpenTargetTable(), nullptr);
    ASSERT_NE(editor.OpenPressureOptions(), nullptr);
    CodeRequest notice(0, CodeRequest::kStatusChanged);
    notice.SetCode(4);
    // The handler is called directly with the editor's own file key, so the notice counts as one
    // about the file being edited. The target table page closes, while the pressure page stays
    // open.
    editor.OnFileStateNotify(editor.GetFileKey(), notice);
    EXPECT_EQ(cond->freeSpace.type, FreeSpaceEntered);
    EXPECT_EQ(cond->poAndT.PoType, 0);
    EXPECT_EQ(cond->poAndT.temperatureType, 0);
    EXPECT_LT(frame.FindChildIndex(condforms::kTargetTable), 0);
    EXPECT_GE(frame.FindChildIndex(editor.GetPressureTemplate()), 0); // not a tracked page
}

TEST_F(ConditionsFormsTest, LowPressureDoseAndRangeDosingExcludeEachOther)
{
    auto cond = Conditions({1034});
    CGasAdsPressureOptEditor page(condforms::kPressureOptions, &frame, &cond->pressureOptions, nullptr, CFileSpec(),
                                  false);
    // The first click turns the low-pressure dose on, the second turns range dosing on and the
    // dose off, and the third reverses that. At no point are both switches 1.
    Control(page, 11621)->Click();
    EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 1);
    Control(page, 11635)->Click();
    EXPECT_EQ(cond->pressureOptions.rangeDosing, 1);
    EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 0);
    Control(page, 11621)->Click();
    EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 1);
    EXPECT_EQ(cond->pressureOptions.rangeDosing, 0);
    page.SetAbsolutePressureMode(true);
    EXPECT_FALSE(Control(page, 11604)->IsVisible());
}

// The high-pressure delay's caption names the relative pressure with the
// symbol Options > Units picks: "P/Po" or "P/P°", never the other one.
TEST_F(ConditionsFormsTest, TheDelayCaptionNamesThePickedPoSymbol)
{
    // The active unit is global, so the user's choice is kept here and put back after the loop;
    // otherwise later tests would see the last symbol tried.
    const std::int16_t before = units::GasPressureSym.GetActiveUnit();
    for (const std::int16_t unit : {38, 39}) {
        units::GasPressureSym.SetActiveUnit(unit);
        auto cond = Conditions({});
        // Built anew in each round, after the unit is set, so the caption is the one a page gets
        // when it opens under that unit.
        CGasAdsPressureOptEditor page(condforms::kPressureOptions, &frame, &cond->pressureOptions, nullptr, CFileSpec(),
                                      false);
        ASSERT_NE(Control(page, 11605), nullptr);
        const std::string caption = Control(page, 11605)->GetText().ToUtf8();
        // \xc2\xb0 is the degree sign in UTF-8, which matches the caption converted by ToUtf8.
        // Unit 38 expects the degree form and unit 39 the letter form; the brackets are part of
        // the searched text, so neither can match inside the other.
        const std::string symbol = unit == 38 ? "(P/P\xc2\xb0)" : "(P/Po)";
        EXPECT_NE(caption.find(symbol), std::string::npos) << caption;
    }
    units::GasPressureSym.SetActiveUnit(before);
}

TEST_F(ConditionsFormsTest, SimpleFormsGetTheConditionsFileCombo)
{
    auto cond = Conditions({});
    cond->description = u"Fast BET"_s;
    Editor view(condforms::kTableEditor, &frame, nullptr);
    CSubEditor* combo = NewAnlCondNoviceSubEditor(&view, cond.get(), 11478);
    ASSERT_NE(combo, nullptr);
    CKVField* field = view.FindField(11478);
    ASSERT_NE(field, nullptr);
    // Adding the combo also moves the view's focus to it.
    EXPECT_EQ(view.GetFocusedField(), field);
    auto* fileCombo = dynamic_cast<CFileSelectComboField*>(field);
    ASSERT_NE(fileCombo, nullptr);
    // These conditions were never saved to a file, so the text shown is their description and not
    // a file name.
    EXPECT_EQ(fileCombo->GetBoundText(), u"Fast BET"_s);
    // Without a view there is nothing to put the combo in, and the result is null.
    EXPECT_EQ(NewAnlCondNoviceSubEditor(nullptr, cond.get(), 11478), nullptr);
}

// ---------------------------------------------------------------------------
// Seal prompt

class CSealListener : public IClosparPrompt {
public:
    // Each acceptance is stored as a whole set. The size of accepted tells how often the prompt
    // reported, and its elements tell which ports were still waiting at that moment.
    void OnPromptAccepted(const PortSet& ports) override { accepted.push_back(ports); }
    void OnPromptCancelled() override { ++cancelled; }
    std::vector<PortSet> accepted;
    int cancelled = 0;
};

// Builds the expected prompt text from string 8299 followed by the given second string. The two
// are joined before the port list is filled in, so the placeholder may stand in either. A null
// list returns the joined text unformatted, for the wording that names no port.
CStr SealText(int second, const char* list)
{
    CStr format(8299);
    format.Append(CStr(second));
    return list ? CStr(CFormat(format) % CStr::FromUtf8(list)) : format;
}

TEST_F(ConditionsFormsTest, SealPromptFollowsTheWholeRemainingSet)
{
    CSealListener listener;
    PortSet ports(6, false);
    // Ports are indexed from 0 but shown from 1, so indexes 1 and 4 read as "2, 5".
    ports[1] = ports[4] = true;
    CClosparPrompt* prompt = CClosparPrompt::Open(nullptr, &listener, u"Seal"_s, ports);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetPromptText(), SealText(8302, "2, 5"));
    EXPECT_EQ(prompt->GetWnd()->FindControl(CClosparPrompt::kTextId)->GetText(), SealText(8302, "2, 5"));

    PortSet two(6, false);
    two[1] = true;
    // The argument marks the ports to take away, not those that remain. With index 1 gone only
    // index 4 is left, which gives "5" and the wording for a single port, 8301 instead of 8302;
    // nothing is accepted while a port still waits.
    prompt->RemovePorts(two);
    EXPECT_EQ(prompt->GetPromptText(), SealText(8301, "5"));
    EXPECT_TRUE(listener.accepted.empty());

    prompt->OnCancel();
    EXPECT_EQ(listener.cancelled, 1);
    ASSERT_NE(prompt->GetWnd(), nullptr); // Cancel leaves it open

    PortSet five(6, false);
    five[4] = true;
    // Taking away the last port counts as acceptance. The listener receives a set of the full size
    // 6 with no port marked, and the window is closed.
    prompt->RemovePorts(five);
    ASSERT_EQ(listener.accepted.size(), 1u);
    EXPECT_EQ(listener.accepted[0], PortSet(6, false));
    EXPECT_EQ(prompt->GetWnd(), nullptr);
    // The object still exists up to here, which is why GetWnd could be read just above. After the
    // events are processed the pointer must not be used.
    ui::ProcessEvents(); // the prompt deletes itself
}

TEST_F(ConditionsFormsTest, SealPromptOfOnePortAndAnEmptyRemoval)
{
    // A unit with just one port gets string 8300 and no number. This depends on the size of the
    // set: one port left out of six still uses 8301 with its number.
    EXPECT_EQ(CClosparPrompt::MakePromptText(PortSet(1, true)), SealText(8300, nullptr));
    CSealListener listener;
    PortSet ports(3, true);
    CClosparPrompt* prompt = CClosparPrompt::Open(nullptr, &listener, u"Seal"_s, ports);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetPromptText(), SealText(8302, "1, 2, 3"));
    // A removal that marks no port does not leave the prompt waiting. It accepts at once and hands
    // over all three ports, since none of them was taken away.
    prompt->RemovePorts(PortSet(3, false));
    ASSERT_EQ(listener.accepted.size(), 1u);
    EXPECT_EQ(listener.accepted[0], ports);
    ui::ProcessEvents();
}

// The user's OK hands the ports still waiting to the listener and closes the
// prompt; the caption becomes the window's title.
TEST_F(ConditionsFormsTest, SealPromptOkAcceptsTheWaitingPortsUnderItsCaption)
{
    // The prompt keeps a pointer to the listener, so the listener is declared first and the events
    // are processed before it goes out of scope.
    CSealListener listener;
    PortSet ports(4, false);
    ports[0] = ports[2] = true;
    CClosparPrompt* prompt = CClosparPrompt::Open(nullptr, &listener, u"Unit 2"_s, ports);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->GetWnd(), nullptr);
    EXPECT_EQ(prompt->GetWnd()->GetTitle(), u"Unit 2"_s);
    EXPECT_EQ(prompt->GetPromptText(), SealText(8302, "1, 3"));
    prompt->OnOK();
    ASSERT_EQ(listener.accepted.size(), 1u);
    // OK passes the waiting set on unchanged, with indexes 0 and 2 still marked, unlike the
    // acceptance after the last removal, where the set is empty.
    EXPECT_EQ(listener.accepted[0], ports);
    EXPECT_EQ(listener.cancelled, 0);
    ui::ProcessEvents(); // the prompt closes and deletes itself
}

// ---------------------------------------------------------------------------
// Copy from a file

class ConditionsCopyTest : public test::GasFilesTest {};

TEST_F(ConditionsCopyTest, OnlyAWholeReadIsTakenOver)
{
    {
        // The block ends the source object before its file is read. Its relative tolerance is left
        // alone on purpose of the last checks, where the default has to replace an edited value.
        CGasAdsAnalysisCond source(m_files->GetFileManager(), InFolder("source.ANC"), accessvalue::kEdit);
        source.description = u"From the file"_s;
        source.collectionType = CGasAdsAnalysisCond::kByDosing;
        source.absolutePressure = 1;
        source.analysisAdsorptive.SetAdsorptiveName(u"Ar"_s);
        source.targetTable.Append(CPressureData(0, 0.2, 0, 0, 0));
        ASSERT_TRUE(source.SaveAs(CFileSpec()));
    }
    {
        // A file that exists but holds 600 equal bytes instead of conditions. The stream closes at
        // the end of the block, so the bytes are on disk before the copy tries to read them.
        std::ofstream bad(InFolder("bad.ANC").GetFullPath().ToUtf8(), std::ios::binary);
        bad << std::string(600, '\x5A');
    }
    CGasAdsAnalysisCond edited(m_files->GetFileManager(), InFolder("edited.ANC"), accessvalue::kEdit);
    edited.description = u"Mine"_s;
    edited.pressureOptions.relativeTolerance = 9.0;
    edited.targetTable.Append(CPressureData(0, 0.3, 0, 0, 0));
    edited.targetTable.Append(CPressureData(0, 0.4, 0, 0, 0));

    // Two ways to fail, a file with the wrong content and one that was never created. Both must
    // return false and leave description, tolerance and the two rows as they were, so a partly
    // read file never reaches the edited conditions.
    for (const char* name : {"bad.ANC", "missing.ANC"}) {
        EXPECT_FALSE(CopyConditionsFromFile(edited, InFolder(name))) << name;
        EXPECT_EQ(edited.description, u"Mine"_s) << name;
        EXPECT_DOUBLE_EQ(edited.pressureOptions.relativeTolerance, 9.0);
        EXPECT_EQ(edited.targetTable.GetCount(), 2);
    }
    // The same object is used after both failures. A good read replaces everything checked here:
    // two rows become the source's one, and the tolerance of 9.0 becomes 5.0, which the source
    // never changed. The rows are not merged.
    ASSERT_TRUE(CopyConditionsFromFile(edited, InFolder("source.ANC")));
    EXPECT_EQ(edited.description, u"From the file"_s);
    EXPECT_EQ(edited.collectionType, 1);
    EXPECT_EQ(edited.absolutePressure, 1);
    EXPECT_DOUBLE_EQ(edited.pressureOptions.relativeTolerance, 5.0);
    EXPECT_EQ(edited.targetTable.GetCount(), 1);
    EXPECT_EQ(edited.analysisAdsorptive.GetAdsorptiveName(), u"Ar"_s);
}

TEST_F(ConditionsCopyTest, TheConditionsFileComboListsTheSavedConditionsFiles)
{
    // This fixture comes from the file tests and not from EditorsTest, so the application and the
    // form templates are set up here before a view is built.
    test::EnsureQtApp();
    RegisterConditionsEditorTemplates();
    // Where a conditions file ("*.ANC") is kept.
    const CStr folder = m_files->GetSelectorInfoForFileKind(4).GetFolder();
    {
        // Saved in the folder that belongs to file kind 4 and not in the test's own InFolder path,
        // because that is the folder the combo has to list.
        CGasAdsAnalysisCond stored(m_files->GetFileManager(), CFileSpec(folder + u"stored.ANC"), accessvalue::kEdit);
        stored.description = u"Stored"_s;
        ASSERT_TRUE(stored.SaveAs(CFileSpec()));
    }
    CGasAdsAnalysisCond edited(m_files->GetFileManager(), CFileSpec(), accessvalue::kEdit);
    CContainer host(u"Conditions"_s);
    Editor view(condforms::kTableEditor, &host, nullptr);
    ASSERT_NE(NewAnlCondNoviceSubEditor(&view, &edited, 11478), nullptr);
    auto* combo = dynamic_cast<CFileSelectComboField*>(view.FindField(11478));
    ASSERT_NE(combo, nullptr);
    combo->Refill(true);
    std::vector<CStr> names;
    // Entries are full paths; they are cut down to file names so the comparison does not depend on
    // how the folder is written. The search below allows for other files in the same folder.
    for (const CStr& path : combo->GetEntryPaths())
        names.push_back(CFileSpec(path).GetFileName());
    EXPECT_NE(std::find(names.begin(), names.end(), u"stored.ANC"_s), names.end());
    // Takes the stored file away again, so later listings of this folder do not show it.
    CFileSpec(folder + u"stored.ANC").Delete();
}

} // namespace

// The pressure options page keeps the range minimum not above its maximum,
// as the dosing page does: the typed field shows kind 5 while the range is
// inverted, and a correction clears it.
TEST_F(ConditionsFormsTest, PressurePageKeepsTheRangeMinimumNotAboveItsMaximum)
{
    // Has to come before the page is built, because the range group is there only with this option
    // on.
    SetOptionKey(1);
    // Clears the key in a destructor, so it is also cleared when an ASSERT leaves the test early.
    // Being declared before the conditions and the page, it runs after both are destroyed.
    struct SClearOption1 {
        ~SClearOption1() { ClearOptionKey(1); }
    } clearOption1;
    auto cond = Conditions({1028});
    cond->pressureOptions.rangeDosing = 1;
    // Minimum and maximum start equal at 10, which is allowed; only a minimum above the maximum is
    // reported.
    cond->pressureOptions.rangeMinimum = 10.0;
    cond->pressureOptions.rangeMaximum = 10.0;
    auto page = std::make_unique<CGasAdsPressureOptEditor>(condforms::kPressureOptions, &frame, &cond->pressureOptions,
                                                           nullptr, CFileSpec(), false);
    CKVField* minimum = page->FindField(11641);
    ASSERT_NE(minimum, nullptr) << "the range group shows with option switch 1";
    ui::IControl* control = page->GetWnd()->FindControl(11641);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsEnabled());
    control->SendFocus(true);
    // 12 is above the maximum of 10, and the warning is there while the field still has the focus.
    // Typing 9 makes the range valid again, and once the focus has left, the warning is gone and
    // 9.0 is in the options.
    control->ReplaceTextAsUser(CStr(u"12"));
    EXPECT_EQ(minimum->GetErrorKind(), feWarning);
    control->ReplaceTextAsUser(CStr(u"9"));
    control->SendFocus(false);
    EXPECT_EQ(minimum->GetErrorKind(), feNone);
    EXPECT_DOUBLE_EQ(cond->pressureOptions.rangeMinimum, 9.0);
}
