// The adsorptive editors: the min/max pair, the manifold-pressure and vapor
// limits of the dosing modes, the component combos' filters, the gas-mixture
// dialog, the backfill gas list and the folder it shares with the
// adsorptive lookups.

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions/BackfillGasList.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "conditions_ui/CGasMixtureEditor.h"
#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "conditions_ui/ConditionsPages.h"
#include "conditions_ui/PSatTableEditor.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample_ui/CHostedEditors.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"

#include "conditions/GasFilesFixture.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the adsorptive editors through their own controls and checks what comes out on both
// sides. Helpers find a control by id, type into it or click it, and the tests then read the
// fields' error kinds, the record behind the form and the state of other controls. Options are
// registered by name in a shared registry, taken by a data part, and followed by the defaults;
// then the test alters the record and opens the editor on it. Later tests work on adsorptive files
// that they first write into a test folder, so lookups by description and combo lists have
// something to find.
ui::IControl* AdsControl(ui::IWindow* w, unsigned id)
{
    return w ? w->FindControl(id) : nullptr;
}

// Types as the user: focus in, the text (each valid keystroke notifies),
// and, unless asked to stay, focus out (the value is committed).
void AdsType(ui::IWindow* w, unsigned id, const char16_t* text, bool leave = true)
{
    ui::IControl* c = AdsControl(w, id);
    // In a void helper a failed ASSERT returns from the helper only. The calling test carries on,
    // so its later expectations run against a control that received no text.
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(CStr(text));
    // Staying in the field leaves the typed text uncommitted. The tests use this to look at the
    // marks a pair shows during typing, before focus out writes the number into the bound value.
    if (leave)
        c->SendFocus(false);
}

// An id that is not on the form gives false, the same answer as a disabled control. A test that
// must tell the two apart also checks that the control exists or expects it enabled at another
// step.
bool AdsEnabled(ui::IWindow* w, unsigned id)
{
    ui::IControl* c = AdsControl(w, id);
    return c && c->IsEnabled();
}

// POROSA_BUILD_DIR is a macro the build has to define as a string. The images are saved in that
// directory under fixed names, so a new run writes to the same paths.
std::string AdsPng(const char* name)
{
    return std::string(POROSA_BUILD_DIR) + "/" + name;
}

// A form with two independent minimum/maximum pairs (controls 1-2, 3-4).
constexpr int kTwoPairsForm = 9931;

class CTwoPairsForm : public Editor {
public:
    // Register() runs while the base's arguments are evaluated, so the template is known before
    // Editor is constructed with its id. It has to be static because no member of the form exists
    // at that moment.
    explicit CTwoPairsForm(CContainer* host) : Editor(Register(), host, nullptr)
    {
        for (int i = 0; i < 4; ++i) {
            // Control ids are the index plus one: fields[0] is control 1 and edits values[0]. The
            // members' default initializers have run before this body, so the addresses passed
            // here already hold the starting numbers.
            fields[i] = new CKVNumericEditField<double>(static_cast<unsigned>(i + 1), &values[i], 8, 2);
            fields[i]->SetLimits(0.0, 100.0);
            AddField(fields[i]);
        }
        // The pairs are given the field pointers, so they can only be made after the loop has
        // filled the array; before it all four are null. The fields are initialized last, when
        // both pairs are in place.
        first = new CKVMinMaxSubEditor<double>(this, fields[0], fields[1], 0.0);
        second = new CKVMinMaxSubEditor<double>(this, fields[2], fields[3], 0.0);
        InitializeFields();
    }
    static int Register()
    {
        ui::CTemplateBuilder b(kTwoPairsForm, 0, u"Ranges"_s);
        for (unsigned id = 1; id <= 4; ++id)
            b.Edit(id, false);
        b.Register();
        return kTwoPairsForm;
    }
    // The first pair starts with equal ends, 10 and 10, to show that equality counts as ordered.
    // The second starts at 1 and 2, which leaves room for 3 to break the order and 4 to restore
    // it.
    double values[4] = {10.0, 10.0, 1.0, 2.0};
    CKVNumericEditField<double>* fields[4] = {};
    CKVMinMaxSubEditor<double>* first = nullptr;
    CKVMinMaxSubEditor<double>* second = nullptr;
};

class AdsorptiveEditorTest : public ::testing::Test {
protected:
    // The Qt application has to exist before the first window is made, and the templates have to
    // be registered before an editor is opened by template id.
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterAdsorptiveEditorTemplates();
    }
    // The registry outlives a single test. Clearing it here keeps the "editor" options of one test
    // from reaching the next, which registers the same name with other flags.
    void TearDown() override { ClearSubsetOptionsRegistry(); }
    // Builds a part that exists in memory only, with the given flags set. The order matters: the
    // options must be registered before the part looks them up by name, and the defaults are set
    // afterwards, with those options in force.
    std::unique_ptr<CAdsorptiveDataSubset> Part(std::initializer_list<int> flags)
    {
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : flags)
            set->SetFieldFlag(id, true);
        RegisterSubsetOptions(u"editor"_s, set);
        auto part = std::make_unique<CAdsorptiveDataSubset>(320);
        part->UseSubsetOptions(u"editor"_s);
        part->SetDefaults();
        return part;
    }
    // The editor works on the caller's part through a plain pointer, so the part has to live
    // longer. The tests declare the part first and the editor second, and C++ then destroys them
    // in the reverse order.
    std::unique_ptr<CGasAdsAdsorptiveDataEditor> Open(CAdsorptiveDataSubset& part, int form, bool mixture = false)
    {
        return std::make_unique<CGasAdsAdsorptiveDataEditor>(form, &part, &m_host, mixture);
    }
    CContainer m_host{u"Adsorptive"_s};
};

TEST_F(AdsorptiveEditorTest, MinimumAndMaximumStayOrdered)
{
    CTwoPairsForm form(&m_host);
    ui::IWindow* w = form.GetWnd();
    EXPECT_EQ(form.fields[0]->GetErrorKind(), feNone) << "equal ends are valid";
    EXPECT_EQ(form.fields[1]->GetErrorKind(), feNone);
    // The stored maximum is still 10, so 12 breaks the order and only a warning appears. Typing 9
    // afterwards and leaving the field stores 9 in values[0].
    AdsType(w, 1, u"12", false);
    EXPECT_EQ(form.fields[0]->GetErrorKind(), feWarning) << "marked while typing";
    AdsType(w, 1, u"9");
    EXPECT_EQ(form.fields[0]->GetErrorKind(), feNone);
    EXPECT_DOUBLE_EQ(form.values[0], 9.0);
    // The minimum is 9 by now, so a maximum of 5 is out of order. The mark goes to the field being
    // typed in, here the maximum, and not to its partner.
    AdsType(w, 2, u"5", false);
    EXPECT_EQ(form.fields[1]->GetErrorKind(), feWarning);
    EXPECT_EQ(form.fields[2]->GetErrorKind(), feNone) << "the other pair is left alone";
    EXPECT_EQ(form.fields[3]->GetErrorKind(), feNone);
    // The minimum of 4 lies below the 5 still standing in the maximum field, so the pair is
    // ordered again. The check therefore has to run over both fields whichever one is edited, or
    // the maximum would keep a stale warning.
    AdsType(w, 1, u"4", false);
    EXPECT_EQ(form.fields[1]->GetErrorKind(), feNone) << "a valid minimum clears the maximum's mark too";
    EXPECT_EQ(form.fields[0]->GetErrorKind(), feNone);
    AdsType(w, 2, u"10");
    EXPECT_EQ(form.fields[1]->GetErrorKind(), feNone);
    // 500 breaks the order too, since the maximum is 2, but it also exceeds the field's own limit
    // of 100. The range error takes precedence and must not be replaced by the pair's warning.
    AdsType(w, 3, u"500");
    EXPECT_EQ(form.fields[2]->GetErrorKind(), feRange) << "out of range keeps its own error";
    AdsType(w, 3, u"3", false);
    EXPECT_EQ(form.fields[2]->GetErrorKind(), feWarning) << "3 above the stored maximum 2";
    // With the maximum raised to 4 the typed minimum of 3 fits, and its warning goes away although
    // that field is not touched again.
    AdsType(w, 4, u"4");
    EXPECT_EQ(form.fields[3]->GetErrorKind(), feNone);
    EXPECT_EQ(form.fields[2]->GetErrorKind(), feNone) << "raising the maximum clears the minimum's mark";
    EXPECT_EQ(form.fields[0]->GetErrorKind(), feNone);
}

TEST_F(AdsorptiveEditorTest, ManifoldLimitFollowsTheDosingMode)
{
    auto part = Part({8206, 8199});
    // 900 lies between the two upper limits this test deals with: allowed up to 1050 in the
    // ordinary modes, too high for the vapor mode with its 800. Opening the form must neither
    // clamp it nor change it.
    part->GetData().manifoldPressure = 900.0;
    auto editor = Open(*part, adsorptiveforms::kModelDefault);
    ui::IWindow* w = editor->GetWnd();
    EXPECT_EQ(part->GetData().manifoldPressure.GetValue(), 900.0) << "opening writes nothing";
    EXPECT_FALSE(AdsEnabled(w, 143)) << "above 800 the vapor mode is not offered";
    // Exactly 800 still allows the vapor mode and 800.10 does not, so the limit itself is
    // included. The button follows each committed value, not just the one found on opening.
    AdsType(w, 111, u"800.00");
    EXPECT_TRUE(AdsEnabled(w, 143));
    AdsType(w, 111, u"800.10");
    EXPECT_FALSE(AdsEnabled(w, 143));
    AdsType(w, 111, u"1050.00");
    EXPECT_EQ(editor->GetManifoldField()->GetErrorKind(), feNone);
    EXPECT_DOUBLE_EQ(part->GetData().manifoldPressure.GetValue(), 1050.0);
    AdsType(w, 111, u"1050.01");
    EXPECT_EQ(editor->GetManifoldField()->GetErrorKind(), feRange);
    // 1000 is valid under the 1050 limit. The mode is then set in the record directly, so the
    // editor has to be told through OnDosingModeChanged(). The field turns to a range error
    // without new typing, because the limit moved below a value already entered.
    AdsType(w, 111, u"1000");
    part->GetData().dosingMode = kDosingVapor;
    editor->OnDosingModeChanged();
    EXPECT_DOUBLE_EQ(editor->GetManifoldField()->GetUpper(), 800.0) << "the vapor mode lowers the limit at once";
    EXPECT_EQ(editor->GetManifoldField()->GetErrorKind(), feRange);
    EXPECT_TRUE(editor->IsVaporMode());
}

// The flow-dosing button names the model's flow dosing as the report does.
TEST_F(AdsorptiveEditorTest, TheFlowDosingButtonCarriesTheModelsName)
{
    struct SCase {
        std::initializer_list<int> flags;
        unsigned button;
        std::int32_t value;
    };
    // Each case gives the flags, the control that must carry the text and the number stored as
    // field value 8210. The first case, with flag 8197, expects the text on control 142, the
    // others on 141. The last leaves out flag 8200, so the number plays no part in its text.
    const SCase cases[] = {{{8197, 8198, 8200}, 142, 4}, {{8198, 8200}, 141, 2}, {{8198}, 141, 0}};
    int n = 0;
    for (const SCase& c : cases) {
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : c.flags)
            set->SetFieldFlag(id, true);
        set->SetFieldValue(8210, c.value);
        // The three cases run inside one test and the registry is cleared only at its end, so each
        // takes a name of its own: "flow dosing 0", "flow dosing 1" and "flow dosing 2".
        const CStr name = CStr::FromUtf8("flow dosing " + std::to_string(n++));
        RegisterSubsetOptions(name, set);
        auto part = std::make_unique<CAdsorptiveDataSubset>(320);
        part->UseSubsetOptions(name);
        part->SetDefaults();
        auto editor = Open(*part, adsorptiveforms::kModelDefault);
        ui::IControl* button = editor->GetWnd()->FindControl(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // With flag 8200 the text is resource 3215 with the case's number formatted in, 4 or 2
        // here; without it, the fixed resource 3216. The part's own option text and the button
        // must both equal it, so the form and other users of that text cannot drift apart.
        const CStr expected = part->GetSubsetOptions().GetFieldFlag(8200) ? CStr(FormatFromResource(3215) % c.value)
                                                                          : CStr(3216);
        EXPECT_EQ(part->DosingModeOptionText(), expected);
        EXPECT_EQ(button->GetText(), expected) << c.button;
    }
}

TEST_F(AdsorptiveEditorTest, RendersTheModelForm)
{
    auto part = Part({8192, 8194, 8196, 8197, 8198, 8199, 8200, 8205, 8206});
    part->SetAdsorptiveName(u"N2"_s);
    part->SetDescription(u"Nitrogen at 77 K"_s);
    // 760 is within the vapor limit of 800, which is why control 143 is expected to be enabled
    // further down. A larger value here would block the later click on it.
    part->GetData().manifoldPressure = 760.0;
    part->GetData().isDiluted = 1;
    auto editor = Open(*part, adsorptiveforms::kModelProperties, true);
    EXPECT_NE(editor->FindField(117), nullptr) << "non-ideality factor with flag 8205";
    EXPECT_NE(editor->FindField(150), nullptr);
    EXPECT_NE(editor->GetMixtureButton(), nullptr);
    // The dialog's button exists because the editor was opened with the mixture argument set, but
    // it stays disabled until the dosing mode is the mixture mode. Presence and enabling are
    // decided separately.
    EXPECT_FALSE(AdsEnabled(editor->GetWnd(), CGasAdsAdsorptiveDataEditor::kMixtureButton))
        << "only in the gas-mixture mode";
    EXPECT_TRUE(AdsEnabled(editor->GetWnd(), 143));
    EXPECT_TRUE(editor->GetWnd()->SaveImage(AdsPng("adsorptive_editor.png")));
    part->GetData().isDiluted = 0;
    // The option is set behind the editor's back so that there is something to reset. A click on a
    // mode button counts as the user's change and clears it, whereas opening a form on the same
    // data must leave it alone, as OpeningChangesNothing checks.
    part->GetData().dosingOption1 = 1;
    AdsControl(editor->GetWnd(), 143)->Click();
    EXPECT_EQ(part->GetData().dosingMode, kDosingVapor);
    EXPECT_TRUE(editor->IsVaporMode());
    EXPECT_DOUBLE_EQ(editor->GetManifoldField()->GetUpper(), 800.0);
    EXPECT_EQ(part->GetData().dosingOption1, 0) << "the user's change of mode resets the dose options";
    // Leaving the vapor mode raises the manifold limit from 800 back to 1050, so the limit is
    // worked out from the current mode each time and does not stay at the lower value.
    AdsControl(editor->GetWnd(), 144)->Click();
    EXPECT_EQ(part->GetData().dosingMode, kDosingMixture);
    EXPECT_TRUE(AdsEnabled(editor->GetWnd(), CGasAdsAdsorptiveDataEditor::kMixtureButton));
    EXPECT_DOUBLE_EQ(editor->GetManifoldField()->GetUpper(), 1050.0);
}

TEST_F(AdsorptiveEditorTest, VaporTemperatureLimitFollowsTheVaporOption)
{
    auto part = Part({8199, 8208});
    part->GetData().dosingMode = kDosingVapor;
    part->GetData().manifoldPressure = 700.0;
    auto editor = Open(*part, adsorptiveforms::kModelDefault);
    ui::IWindow* w = editor->GetWnd();
    // -150 °C in the user's temperature unit.
    CStr typed = DVaporTemperature::GetStaticFormatter().FormatEdit(-150.0);
    // The formatter's text may carry padding. Trimming leaves the bare number, as a user would
    // type it.
    typed.Trim();
    AdsType(w, 125, typed.Str().c_str());
    EXPECT_EQ(editor->GetVaporTemperatureField()->GetErrorKind(), feNone);
    EXPECT_NEAR(part->GetData().vaporTemperature.GetValue(), -150.0, 0.1) << "shown to 0.1 in the user's unit";
    // The click changes the option and with it the field's lower limit, which becomes the
    // formatter's own minimum. The -150 accepted a moment ago now lies below it, so the field
    // reports a range error without being edited.
    AdsControl(w, 101)->Click();
    EXPECT_EQ(part->GetData().vaporOption, 1);
    EXPECT_DOUBLE_EQ(editor->GetVaporTemperatureField()->GetLower(),
                     DVaporTemperature::GetStaticFormatter().GetMinimum());
    EXPECT_EQ(editor->GetVaporTemperatureField()->GetErrorKind(), feRange);
}

TEST_F(AdsorptiveEditorTest, OpeningChangesNothing)
{
    auto part = Part({8199, 8200, 8194});
    SAdsorptiveData& d = part->GetData();
    d.dosingMode = 1;
    d.vaporOption = 1;  // left over from an earlier vapor mode
    d.dosingOption1 = 1;
    // d refers to the live record inside the part, so the state before opening has to be kept as a
    // separate object. A second reference would compare the record with itself and the checks
    // could not fail.
    const SAdsorptiveData before = d;
    auto editor = Open(*part, adsorptiveforms::kModelDefault);
    EXPECT_EQ(d.vaporOption, before.vaporOption);
    EXPECT_EQ(d.dosingOption1, before.dosingOption1);
    EXPECT_EQ(d.dosingMode, before.dosingMode);
    EXPECT_FALSE(editor->IsModified());
}

// A frame that opens child frames for sub-editors.
class CChildFrameHost : public CContainer {
public:
    CChildFrameHost() : CContainer(u"Adsorptive"_s) {}
    ~CChildFrameHost() override
    {
        // Children still held get the closing event while they and this frame exist; the vector
        // frees them only after this body. Editors in a child can thus end in an orderly way
        // before their container goes.
        for (auto& child : children)
            child->FireEvent(child.get(), evClosing, kMsgDestroy);
    }
    // The return value is the new child's index, which GetChildWindow() accepts. Both arguments
    // are ignored, so a child is empty until the caller puts an editor into it.
    int AddChild(Editor*, CCoordSubset*) override
    {
        children.push_back(std::make_unique<CContainer>(u"Child"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    // Looks for a child that hosts an editor of the given template and gives its index, or -1.
    // This is how an already open table can be recognised and shown again instead of being opened
    // twice.
    int FindChildIndex(int templateId) const override
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (const Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == templateId)
                    return static_cast<int>(i);
        return -1;
    }
    // Both ends of the range are checked, so the -1 of a failed FindChildIndex() can be passed
    // straight in and yields null.
    CContainer* GetChildWindow(int index) const override
    {
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                        : nullptr;
    }
    // Only the number of calls is kept; the index and the flag are ignored. The test reads it as
    // one call for each click on the button.
    void ShowChild(int, bool) override { ++shown; }
    std::vector<std::unique_ptr<CContainer>> children;
    int shown = 0;
};

TEST_F(AdsorptiveEditorTest, PsatButtonOpensTheTableOnce)
{
    auto part = Part({});
    part->SetDescription(u"Nitrogen"_s);
    CChildFrameHost frame;
    {
        // The inner scope ends the editor before the frame it was opened in. The child is closed
        // inside that scope too, so the table editor goes while the record and the opening editor
        // are still there.
        CGasAdsAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, part.get(), &frame, false);
        AdsControl(editor.GetWnd(), 119)->Click();
        ASSERT_EQ(frame.children.size(), 1u);
        ASSERT_EQ(frame.children[0]->GetEditors().size(), 1u);
        auto* psat = dynamic_cast<PSatTableEditor*>(frame.children[0]->GetEditors()[0]);
        ASSERT_NE(psat, nullptr);
        EXPECT_EQ(psat->GetTable()->GetRowCount(), static_cast<int>(part->GetData().psatVsT.GetCount()));
        // The first click added one child and showed it. The second must find that child by its
        // template id, so the number of children stays 1 while the count of shows rises to 2.
        AdsControl(editor.GetWnd(), 119)->Click();
        EXPECT_EQ(frame.children.size(), 1u) << "the open table is shown again";
        EXPECT_EQ(frame.shown, 2);
        // The container object stays in the children vector after this event, so the frame's
        // destructor sends it the closing event a second time.
        frame.children[0]->FireEvent(frame.children[0].get(), evClosing, kMsgDestroy);
    }
}

// A mass-spectrometer gas table of N2, Ar and He for the mixture dialog.
class GasMixtureTest : public AdsorptiveEditorTest {
protected:
    void SetUp() override
    {
        AdsorptiveEditorTest::SetUp();
        // The gas table is shared by the whole process. Its contents are saved before being
        // cleared and are put back in TearDown, so tests outside this fixture find their own gases
        // again.
        m_saved = GetMassSpecTable().GetList();
        CMassSpecList& list = GetMassSpecTable().GetList();
        list.Clear();
        // The order of the names fixes the item numbers the tests choose by. The three entries
        // carry the same mass and intensity, since these tests tell the gases apart by name only.
        for (const char16_t* name : {u"N2", u"Ar", u"He"}) {
            SMassSpecTableEntry e;
            e.name = CStr(name);
            e.masses[0] = 28;
            e.intensities[0] = 1;
            list.Append(e);
        }
    }
    void TearDown() override
    {
        GetMassSpecTable().GetList() = m_saved;
        AdsorptiveEditorTest::TearDown();
    }
    CMassSpecList m_saved;
};

TEST_F(GasMixtureTest, DuplicateGasesKeepOkDisabled)
{
    auto part = Part({8199, 8194});
    auto editor = Open(*part, adsorptiveforms::kModelDefault, true);
    SAdsorptiveData& d = part->GetData();
    // The dialog is given pointers to the record's gas list and percentages, so the part must
    // outlive it. The test never deletes the dialog itself but hands it to the CModelessOwner
    // declared next.
    auto* dialog = new CGasMixtureEditor(editor.get(), &d.mixtureGases, &d.mixturePercents);
    CModelessOwner owner(dialog);
    ASSERT_TRUE(owner.Open(editor->GetWnd()));
    ui::IWindow* w = dialog->GetWnd();
    ASSERT_NE(w, nullptr);
    // Table gases follow the empty entry: N2 1, Ar 2, He 3.
    AdsControl(w, 100)->ChooseItem(1);
    // Controls 100, 101 and 102 are the gas combos of rows 0, 1 and 2. Rows 0 and 2 now both hold
    // N2 with an empty row between them, so the comparison has to cover all rows and not just
    // neighbours.
    AdsControl(w, 102)->ChooseItem(1);
    EXPECT_TRUE(dialog->HasDuplicate());
    EXPECT_TRUE(dialog->IsRowMarked(0) && dialog->IsRowMarked(2));
    EXPECT_EQ(w->GetStatusText(), CStr(3245));
    EXPECT_FALSE(AdsEnabled(w, 1));
    // Row 1 becomes a third N2 and is then changed to He. Correcting the latest duplicate must
    // lead to a fresh check of all rows, because rows 0 and 2 still clash.
    AdsControl(w, 101)->ChooseItem(1);
    AdsControl(w, 101)->ChooseItem(3);
    EXPECT_TRUE(dialog->HasDuplicate()) << "rows 1 and 3 still name N2";
    EXPECT_FALSE(AdsEnabled(w, 1)) << "OK stays disabled while an older duplicate remains";
    EXPECT_FALSE(dialog->CanAccept());
    // CanAccept() is also the step that stores the rows, as the next test shows. When it refuses,
    // the record's list must be left empty.
    EXPECT_EQ(d.mixtureGases.GetCount(), 0);
    // Row 2 changes to Ar, which gives N2, He and Ar. With no name repeated, OK comes back without
    // the dialog being reopened.
    AdsControl(w, 102)->ChooseItem(2);
    EXPECT_FALSE(dialog->HasDuplicate());
    EXPECT_TRUE(AdsEnabled(w, 1));
    EXPECT_TRUE(w->SaveImage(AdsPng("gas_mixture_dialog.png")));
}

TEST_F(GasMixtureTest, StoresTheChosenRowsInOrder)
{
    auto part = Part({8199, 8194});
    part->GetData().dosingMode = kDosingMixture;
    auto editor = Open(*part, adsorptiveforms::kModelDefault, true);
    EXPECT_TRUE(editor->IsMixtureMarked()) << "the mixture mode without a mixture";
    EXPECT_EQ(editor->GetStatusText(), CStr(3246));
    SAdsorptiveData& d = part->GetData();
    auto* dialog = new CGasMixtureEditor(editor.get(), &d.mixtureGases, &d.mixturePercents);
    CModelessOwner owner(dialog);
    ASSERT_TRUE(owner.Open(editor->GetWnd()));
    ui::IWindow* w = dialog->GetWnd();
    // Row 1 is left empty on purpose. The percentage control of a row has the id of its combo plus
    // 5, so 105 belongs to row 0 and 107 to row 2.
    AdsControl(w, 100)->ChooseItem(1);
    AdsType(w, 105, u"30");
    AdsControl(w, 102)->ChooseItem(2);
    AdsType(w, 107, u"60");
    EXPECT_TRUE(AdsControl(w, CGasMixtureEditor::kSumWarning)->IsVisible()) << "30 + 60 is not 100";
    AdsType(w, 107, u"70");
    EXPECT_FALSE(AdsControl(w, CGasMixtureEditor::kSumWarning)->IsVisible());
    ASSERT_TRUE(dialog->IsModified());
    // Accepting writes the record. Rows without a gas are skipped, so rows 0 and 2 become entries
    // 0 and 1, and the percentages 30 and 70 move along with their gases.
    ASSERT_TRUE(dialog->CanAccept());
    ASSERT_EQ(d.mixtureGases.GetCount(), 2);
    EXPECT_EQ(d.mixtureGases.GetAt(0).name, u"N2"_s);
    EXPECT_EQ(d.mixtureGases.GetAt(1).name, u"Ar"_s);
    ASSERT_EQ(d.mixturePercents.size(), 2u);
    EXPECT_DOUBLE_EQ(d.mixturePercents[0], 30.0);
    EXPECT_DOUBLE_EQ(d.mixturePercents[1], 70.0);
    EXPECT_TRUE(editor->IsModified());
    // The test accepts the dialog itself, so it also has to ask the editor to look at the mixture
    // again before the mark and the status text can be checked.
    editor->UpdateMixtureStatus();
    EXPECT_FALSE(editor->IsMixtureMarked());
    EXPECT_TRUE(editor->GetStatusText().IsEmpty());
}

// Adsorptive files in the adsorptive folder of a file subsystem.
class AdsorptiveEditorFilesTest : public test::GasFilesTest {
protected:
    // The base fixture goes first: it sets up the file subsystem that m_files and InFolder() rely
    // on. Only then are the application and the conditions editors made ready.
    void SetUp() override
    {
        test::GasFilesTest::SetUp();
        test::EnsureQtApp();
        InstallConditionsEditors();
    }
    // Writes one adsorptive file with the given name and the description "<name> gas". The
    // description is the key that other records use for their active and carrier gas, so "Ar gas"
    // finds the file made with the name "Ar".
    void MakeGasFile(const char* file, const CStr& name, std::uint16_t diluted, std::uint16_t mode)
    {
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder(file), accessvalue::kEdit, 320, u"N2"_s);
        part.SetAdsorptiveName(name);
        part.SetDescription(name + u" gas");
        part.GetData().isDiluted = diluted;
        part.GetData().dosingMode = mode;
        // An empty file spec makes SaveAs() write to the path the part was constructed with.
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    static std::vector<CStr> Names(const std::vector<CStr>& paths)
    {
        std::vector<CStr> names;
        for (const CStr& p : paths)
            names.push_back(CFileSpec(p).GetFileName());
        return names;
    }
    // The model options of a gas diluted in a carrier (mass-flow
    // controller, component combos), registered as "diluted"; the part
    // takes them and its defaults.
    static void UseDilutedGasOptions(CAdsorptiveDataSubset& part)
    {
        // A test that calls this has to clear the options registry as its last step, since this
        // fixture has no clearing of its own. SetDefaults() runs here as well, so the record's
        // values must be set after the call or they are overwritten.
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : {8193, 8194})
            set->SetFieldFlag(id, true);
        RegisterSubsetOptions(u"diluted"_s, set);
        part.UseSubsetOptions(u"diluted"_s);
        part.SetDefaults();
    }
    CContainer m_host{u"Adsorptive"_s};
};

TEST_F(AdsorptiveEditorFilesTest, ComponentCombosListOnlyPlainGases)
{
    // The three files differ in what the filter looks at: one is plain, one is marked as diluted,
    // and one has dosing mode 3 without being diluted. Either property alone must be enough to
    // keep a file out of both combos.
    MakeGasFile("plain.ADP", u"Ar"_s, 0, 0);
    MakeGasFile("diluted.ADP", u"Mix"_s, 1, 0);
    MakeGasFile("vapor.ADP", u"H2O"_s, 0, 3);
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("edited.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    for (CFileSelectComboField* combo : {editor.GetCarrierCombo(), editor.GetActiveCombo()}) {
        ASSERT_NE(combo, nullptr);
        combo->Refill(true);
        const std::vector<CStr> listed = Names(combo->GetEntryPaths());
        EXPECT_NE(std::find(listed.begin(), listed.end(), u"plain.ADP"_s), listed.end());
        EXPECT_EQ(std::find(listed.begin(), listed.end(), u"diluted.ADP"_s), listed.end());
        EXPECT_EQ(std::find(listed.begin(), listed.end(), u"vapor.ADP"_s), listed.end());
    }
}

TEST_F(AdsorptiveEditorFilesTest, ACaptionTurnsRedWhileItsComponentIsMissing)
{
    MakeGasFile("plain.ADP", u"Ar"_s, 0, 0);
    CAdsorptiveDataSubset part(320);
    UseDilutedGasOptions(part);
    part.GetData().isDiluted = 1;
    // The components are looked up by description. "Ar gas" matches the file written above and "Kr
    // gas" matches none, so exactly one of the two captions may turn red.
    part.GetData().activeGas = u"Kr gas"_s;  // no such file
    part.GetData().carrierGas = u"Ar gas"_s;
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_NE(w->FindControl(168), nullptr);
    editor.OnActiveGasSelected();  // as after the user's choice
    EXPECT_EQ(w->FindControl(168)->GetColour(), ui::EControlColour::Error) << "the active gas is missing";
    EXPECT_EQ(w->FindControl(166)->GetColour(), ui::EControlColour::Normal);
    EXPECT_TRUE(w->SaveImage(AdsPng("adsorptive_missing_component.png")));
    ClearSubsetOptionsRegistry();
}

// The combo item that lists the file, or -1.
int AdsItemOf(CFileSelectComboField& combo, const char16_t* fileName)
{
    combo.Refill(true);
    const std::vector<CStr>& paths = combo.GetEntryPaths();
    for (int i = 0; i < combo.GetItemCount(); ++i) {
        // An item's data is an index into the entry paths, not the item's own position. Items with
        // a negative or too large index stand for no listed file and are passed over.
        const std::int32_t at = combo.GetItemData(i);
        if (at >= 0 && at < static_cast<std::int32_t>(paths.size()) &&
            CFileSpec(paths[static_cast<std::size_t>(at)]).GetFileName() == CStr(fileName))
            return i;
    }
    // Callers assert a result of at least 0 before choosing the item, because -1 names no file.
    return -1;
}

// The simplified forms' adsorptive combo alone on a form.
constexpr int kNoviceAdsForm = 9932;

class CNoviceAdsForm : public Editor {
public:
    CNoviceAdsForm(CContainer* host, CAdsorptiveDataSubset* part) : Editor(Register(), host, nullptr)
    {
        // The sub-editor works on the combo that Register() put into the template under
        // kDefaultControlId, so the base has to be constructed with that template first.
        sub = new CNoviceAdsDataSubEditor(this, part);
    }
    static int Register()
    {
        ui::CTemplateBuilder b(kNoviceAdsForm, 0, u"Sample"_s);
        b.Add(ui::EControlKind::ComboBox, CNoviceAdsDataSubEditor::kDefaultControlId);
        b.Register();
        return kNoviceAdsForm;
    }
    CNoviceAdsDataSubEditor* sub = nullptr;
};

TEST_F(AdsorptiveEditorFilesTest, ChosenSourceFileIsTakenOver)
{
    MakeGasFile("argon.ADP", u"Ar"_s, 0, 0);
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("edited.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    // 1.5 serves as a marker that the source file does not contain. If it is gone after the
    // choice, the physical constants were taken over too and not just the name and description.
    part.GetData().hardSphereDiameter = 1.5;
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    ASSERT_NE(editor.FindField(130), nullptr);
    auto* combo = dynamic_cast<CFileSelectComboField*>(editor.FindField(130));
    ASSERT_NE(combo, nullptr);
    const int item = AdsItemOf(*combo, u"argon.ADP");
    ASSERT_GE(item, 0);
    editor.GetWnd()->FindControl(130)->ChooseItem(item);
    EXPECT_EQ(part.GetAdsorptiveName(), u"Ar"_s);
    EXPECT_EQ(part.GetDescription(), u"Ar gas"_s);
    EXPECT_NE(part.GetData().hardSphereDiameter, 1.5);
    EXPECT_TRUE(editor.IsModified());

    CGasAdsAdsorptiveData second(m_files->GetFileManager(), InFolder("other.ADP"), accessvalue::kEdit, 320,
                                 u"N2"_s);
    // The same choice is repeated on the simplified combo with a second record, since it takes the
    // file over through a different sub-editor.
    CNoviceAdsForm form(&m_host, &second);
    const int novice = AdsItemOf(*form.sub->GetCombo(), u"argon.ADP");
    ASSERT_GE(novice, 0);
    form.GetWnd()->FindControl(CNoviceAdsDataSubEditor::kDefaultControlId)->ChooseItem(novice);
    EXPECT_EQ(second.GetAdsorptiveName(), u"Ar"_s);
    EXPECT_TRUE(form.IsModified());
}

// The description combo takes a typed description as well as a listed file:
// a new adsorptive file is named by what the user types, keeps the name
// through a refresh and a save, and a listed file can still be chosen.
TEST_F(AdsorptiveEditorFilesTest, TypedDescriptionNamesTheAdsorptiveFile)
{
    MakeGasFile("argon.ADP", u"Ar"_s, 0, 0);
    {
        // The inner block destroys the editor and the editable part before the file is opened
        // again for reading, so the later checks see what was saved and not what was in memory.
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("typed.ADP"), accessvalue::kEdit, 320, u"N2"_s);
        CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
        ui::IControl* combo = editor.GetWnd()->FindControl(130);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->IsEditable());
        combo->SendFocus(true);
        combo->ReplaceTextAsUser(u"Nitrogen, dried"_s);
        combo->SendFocus(false);
        EXPECT_EQ(part.GetDescription(), u"Nitrogen, dried"_s);
        EXPECT_TRUE(editor.IsModified());
        // Keys pressed in the combo's own edit line arrive the same way.
        auto* box = static_cast<QComboBox*>(combo->GetNativeHandle());
        ASSERT_NE(box->lineEdit(), nullptr);
        // The characters go to the Qt line edit one key event at a time. No focus change follows,
        // so the record must take each key as it arrives: "Nitrogen, dried" plus " 5.0" becomes
        // "Nitrogen, dried 5.0".
        for (const char ch : std::string(" 5.0")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
            QApplication::sendEvent(box->lineEdit(), &press);
        }
        EXPECT_EQ(part.GetDescription(), u"Nitrogen, dried 5.0"_s);
        combo->ReplaceTextAsUser(u"Nitrogen, dried"_s);
        // A refresh sets the combo again from the record. The only file listed for it is argon, so
        // the text must be shown even though no list entry matches; otherwise the typed name would
        // vanish from the form.
        editor.UpdateAllFields();
        EXPECT_EQ(combo->GetText(), u"Nitrogen, dried"_s) << "a description no file carries stays shown";
        EXPECT_TRUE(editor.GetWnd()->SaveImage(AdsPng("adsorptive_typed_description.png")));
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    CGasAdsAdsorptiveData saved(m_files->GetFileManager(), InFolder("typed.ADP"), accessvalue::kRead, 320, u"N2"_s);
    EXPECT_EQ(saved.GetDescription(), u"Nitrogen, dried"_s);
    ASSERT_NE(saved.GetSubsetFile(), nullptr);
    // The description is stored twice, in the record and as attribute 4 of the file. Both must
    // hold the typed text, or lists would show another name than the editor does.
    EXPECT_EQ(saved.GetSubsetFile()->GetAttribute(4), u"Nitrogen, dried"_s) << "the name the lists show";

    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("typed.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    auto* field = dynamic_cast<CFileSelectComboField*>(editor.FindField(130));
    ASSERT_NE(field, nullptr);
    const int item = AdsItemOf(*field, u"argon.ADP");
    ASSERT_GE(item, 0);
    editor.GetWnd()->FindControl(130)->ChooseItem(item);
    EXPECT_EQ(part.GetDescription(), u"Ar gas"_s);
    EXPECT_EQ(part.GetAdsorptiveName(), u"Ar"_s);
}

TEST_F(AdsorptiveEditorFilesTest, DilutedGasFollowsItsComponentsInMemory)
{
    const struct {
        const char* file;
        const char16_t* name;
        double weight, diameter, conductivity, factor;
    } gases[] = {{"argon.ADP", u"Ar", 39.95, 3.4, 0.2, 1.4}, {"helium.ADP", u"He", 4.0, 2.6, 1.5, 1.45}};
    for (const auto& g : gases) {
        CGasAdsAdsorptiveData gas(m_files->GetFileManager(), InFolder(g.file), accessvalue::kEdit, 320, u"N2"_s);
        gas.SetAdsorptiveName(CStr(g.name));
        gas.SetDescription(CStr(g.name) + u" gas");
        SAdsorptiveData& d = gas.GetData();
        d.molecularWeight = g.weight;
        d.hardSphereDiameter = g.diameter;
        d.thermalConductivity = g.conductivity;
        d.mfcGasFactor = g.factor;
        ASSERT_TRUE(gas.SaveAs(CFileSpec()));
    }
    CAdsorptiveDataSubset part(320);
    UseDilutedGasOptions(part);
    SAdsorptiveData& d = part.GetData();
    d.isDiluted = 1;
    d.activeGasPercent = 10.0;
    d.activeGas = u"Ar gas"_s;
    d.carrierGas = u"He gas"_s;
    d.molecularWeight = 39.95;
    // The value is noted before the editor exists, so the next check can tell whether opening the
    // form has already mixed the components' conductivities.
    const double openingConductivity = d.thermalConductivity.GetValue();
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    ASSERT_NE(editor.GetActiveGas(), nullptr);
    ASSERT_NE(editor.GetCarrierGas(), nullptr);
    EXPECT_EQ(d.thermalConductivity.GetValue(), openingConductivity) << "opening recalculates nothing";
    const CStr typed = [] {
        CStr t = DAdsorbateMolWeight::GetStaticFormatter().FormatEdit(45.0);
        t.Trim();
        return t;
    }();
    // The molecular weight on the form is that of the active gas. An edit goes into the editor's
    // copy of that gas, and the mixture values are then recalculated. The typed text is rounded
    // for display, hence the tolerance of 0.01 in the next check.
    AdsType(editor.GetWnd(), 132, typed.Str().c_str());
    EXPECT_NEAR(editor.GetActiveGas()->GetData().molecularWeight.GetValue(), 45.0, 0.01);
    EXPECT_NE(d.thermalConductivity.GetValue(), openingConductivity) << "recalculated from the components";
    // The record's constants go into the held copy, whose gas factor then
    // mixes with the carrier's (10 % active gas).
    const double ca = editor.GetActiveGas()->GetData().mfcGasFactor.GetValue();
    // The factors mix by their reciprocals: 1/f = 0.9/1.45 + 0.1/ca, with 1.45 for helium as the
    // carrier. For a ca of 1.4 this would be 2.03 / 1.405, about 1.445. The copy's factor is read
    // back and not assumed, because the edit above has changed the copy.
    EXPECT_NEAR(d.mfcGasFactor.GetValue(), ca * 1.45 / (ca * 0.9 + 1.45 * 0.1), 1e-9);
    // The argon file is opened again from disk. It must still say 39.95 although the copy now
    // holds 45, because other records may use the same file.
    CAdsorptiveDataSubset file(m_files->GetFileManager(), InFolder("argon.ADP"), accessvalue::kRead, 320, u"N2"_s,
                               false);
    EXPECT_EQ(file.GetData().molecularWeight.GetValue(), 39.95) << "the active gas's file is not written";

    ClearSubsetOptionsRegistry();
}

// Choosing the active gas takes its constants into the record; the form
// shows them at once, not at its next refresh.
TEST_F(AdsorptiveEditorFilesTest, ChosenActiveGasShowsItsConstants)
{
    {
        CGasAdsAdsorptiveData gas(m_files->GetFileManager(), InFolder("argon.ADP"), accessvalue::kEdit, 320, u"N2"_s);
        gas.SetAdsorptiveName(u"Ar"_s);
        gas.SetDescription(u"Ar gas"_s);
        gas.GetData().molecularWeight = 39.95;
        gas.GetData().hardSphereDiameter = 3.4;
        ASSERT_TRUE(gas.SaveAs(CFileSpec()));
    }
    CAdsorptiveDataSubset part(320);
    UseDilutedGasOptions(part);
    part.GetData().isDiluted = 1;
    // The record starts with 28.0 and 1.5, unlike the file's 39.95 and 3.4. If they were equal, a
    // form that failed to refresh would look the same as one that did.
    part.GetData().molecularWeight = 28.0;
    part.GetData().hardSphereDiameter = 1.5;
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelDefault, &part, &m_host, false);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_NE(AdsControl(w, 132), nullptr);
    ASSERT_NE(AdsControl(w, 165), nullptr);
    EXPECT_TRUE(AdsControl(w, 165)->GetText().IsEmpty())
        << "no carrier chosen: " << AdsControl(w, 165)->GetText().Str();
    EXPECT_TRUE(AdsControl(w, 167)->GetText().IsEmpty()) << "no active gas chosen";
    const CStr before = AdsControl(w, 132)->GetText();
    // Control 122 may be absent from this form. An empty text stands in then, and the comparison
    // further down is skipped as well.
    const CStr diameterBefore = AdsControl(w, 122) ? AdsControl(w, 122)->GetText() : CStr();
    ASSERT_NE(editor.GetActiveCombo(), nullptr);
    const int item = AdsItemOf(*editor.GetActiveCombo(), u"argon.ADP");
    ASSERT_GE(item, 0);
    AdsControl(w, 167)->ChooseItem(item);
    ASSERT_NE(editor.GetActiveGas(), nullptr);
    EXPECT_EQ(part.GetData().molecularWeight.GetValue(), 39.95);
    EXPECT_NE(AdsControl(w, 132)->GetText(), before);
    CStr shown = AdsControl(w, 132)->GetText();
    CStr expected = DAdsorbateMolWeight::GetStaticFormatter().FormatDisplay(39.95);
    // Both texts are trimmed, so the comparison rests on the number as formatted for display and
    // not on padding.
    EXPECT_EQ(shown.Trim(), expected.Trim()) << "the molecular weight shown is the active gas's";
    if (ui::IControl* hsd = AdsControl(w, 122))
        EXPECT_NE(hsd->GetText(), diameterBefore) << "the diameter shown is the active gas's";
    EXPECT_TRUE(AdsControl(w, 165)->GetText().IsEmpty()) << "the carrier is still not chosen";
    EXPECT_EQ(AdsControl(w, 167)->GetText(), u"Ar gas"_s);
    EXPECT_TRUE(w->SaveImage(AdsPng("adsorptive_active_gas_chosen.png")));
    ClearSubsetOptionsRegistry();
}

TEST_F(AdsorptiveEditorFilesTest, AdsorptiveDocumentOpensItsEditor)
{
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("doc.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    CContainer frame(u"Adsorptive"_s);
    // Without a container no editor can be hosted, and the call reports 0. With a frame it reports
    // 1 and leaves exactly one editor there.
    EXPECT_EQ(part.OpenEditor(nullptr), 0);
    ASSERT_EQ(part.OpenEditor(&frame), 1);
    EXPECT_EQ(CHostedEditors::CountFor(&frame), 1);
    ASSERT_EQ(frame.GetEditors().size(), 1u);
    EXPECT_NE(dynamic_cast<CGasAdsAdsorptiveDataEditor*>(frame.GetEditors()[0]), nullptr);
    EXPECT_EQ(frame.GetEditors()[0]->GetTemplateId(), part.GetEditorTemplate());
    // The closing event ends the hosting. The count for this frame must return to 0 while the part
    // itself lives on.
    frame.FireEvent(&frame, evClosing, kMsgDestroy);
    EXPECT_EQ(CHostedEditors::CountFor(&frame), 0);
}

TEST_F(AdsorptiveEditorFilesTest, GasPropertyTableImportAndExport)
{
    CGasCompressibilityTable table;
    table.hsd = 0.364;
    table.molecularWeight = 39.95;
    table.mfc = 1.4;
    table.pressures = CNumVector<double>{10.0, 100.0};
    table.temperatures = CNumVector<double>{77.0, 87.0};
    // The matrix has to match the two pressures and two temperatures set above. A factor of 1.0
    // throughout is that of an ideal gas, which is enough here because the test follows the scalar
    // constants.
    table.z = CNumMatrix(2, 2);
    for (std::uint32_t i = 0; i < 2; ++i)
        for (std::uint32_t j = 0; j < 2; ++j)
            table.z.At(i, j) = 1.0;
    ASSERT_EQ(table.SaveFile(InFolder("argon.FPI").GetFullPath()), 0);
    auto set = std::make_shared<CSubsetOptions>();
    for (int id : {8193, 8196})
        set->SetFieldFlag(id, true);
    RegisterSubsetOptions(u"fpi"_s, set);
    CAdsorptiveDataSubset part(320);
    part.UseSubsetOptions(u"fpi"_s);
    part.SetDefaults();
    CAdsorptiveDataEditor editor(adsorptiveforms::kModelProperties, &part, &m_host, false);
    // Both calls have to fail without side effects: the export has no table yet, and the import
    // names a file that does not exist. The check for an unmodified form that follows covers both.
    EXPECT_FALSE(editor.ExportGasPropertyFile(InFolder("none.FPI"))) << "no table to write";
    EXPECT_FALSE(editor.ImportGasPropertyFile(InFolder("missing.FPI")));
    EXPECT_FALSE(editor.IsModified());
    ASSERT_TRUE(editor.ImportGasPropertyFile(InFolder("argon.FPI")));
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(part.GetData().molecularWeight.GetValue(), 39.95);
    EXPECT_EQ(editor.GetWnd()->FindControl(129)->GetText(), u"argon.FPI"_s) << "the property source";
    ASSERT_TRUE(editor.ExportGasPropertyFile(InFolder("copy.FPI")));
    // The exported file is read into a fresh table, so the 39.95 must have made the whole way from
    // file to record and back to a second file.
    CGasCompressibilityTable copy;
    EXPECT_EQ(copy.LoadFile(InFolder("copy.FPI").GetFullPath()), 0);
    EXPECT_EQ(copy.molecularWeight, 39.95);

    // A file that cannot be created is said (message 3299 + status 9) with
    // its name, not passed over as written.
    const CFileSpec nowhere = InFolder("no such folder/copy.FPI");
    // The log queue is shared and may already hold messages. Comparing with the size noted here
    // shows that the failed export adds exactly one, and the last entry must name the full path.
    const std::size_t before = CLogger::Instance().GetQueue().size();
    EXPECT_FALSE(editor.ExportGasPropertyFile(nowhere));
    const auto& queue = CLogger::Instance().GetQueue();
    ASSERT_EQ(queue.size(), before + 1);
    EXPECT_EQ(queue.back().text, (FormatFromResource(3308) % nowhere.GetFullPath()).Str());
    ClearSubsetOptionsRegistry();
}

// The editor that notes whether the wait cursor showed while the table loaded.
class CCursorNotingEditor : public CAdsorptiveDataEditor {
public:
    using CAdsorptiveDataEditor::CAdsorptiveDataEditor;
    // Gets one entry for each attempt to load, in order, whether or not the load succeeds.
    std::vector<bool> waitShown;

protected:
    std::int32_t LoadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table) override
    {
        // The cursor is noted before the base class loads the file, so the entry tells whether the
        // import had already switched it. Qt returns null when no override cursor is set, which
        // counts as not shown.
        const QCursor* cursor = QApplication::overrideCursor();
        waitShown.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        return CAdsorptiveDataEditor::LoadGasPropertyTable(path, table);
    }
};

// The table file loads under the wait cursor, which is gone when the import
// has ended, taken over or not.
TEST_F(AdsorptiveEditorFilesTest, GasPropertyTableLoadsUnderTheWaitCursor)
{
    CGasCompressibilityTable table;
    table.molecularWeight = 39.95;
    table.pressures = CNumVector<double>{10.0, 100.0};
    table.temperatures = CNumVector<double>{77.0, 87.0};
    table.z = CNumMatrix(2, 2);
    for (std::uint32_t i = 0; i < 2; ++i)
        for (std::uint32_t j = 0; j < 2; ++j)
            table.z.At(i, j) = 1.0;
    ASSERT_EQ(table.SaveFile(InFolder("argon.FPI").GetFullPath()), 0);
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(8196, true);
    RegisterSubsetOptions(u"fpi"_s, set);
    CAdsorptiveDataSubset part(320);
    part.UseSubsetOptions(u"fpi"_s);
    part.SetDefaults();
    CCursorNotingEditor editor(adsorptiveforms::kModelProperties, &part, &m_host, false);
    // A missing file is the early way out of an import. The override cursor must be gone on this
    // path too, because Qt keeps such cursors on a stack and one left over would stay for the
    // whole application.
    EXPECT_FALSE(editor.ImportGasPropertyFile(InFolder("missing.FPI")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
    ASSERT_TRUE(editor.ImportGasPropertyFile(InFolder("argon.FPI")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
    // Two entries show that the failed import reached the loading step as well, and that both
    // attempts ran under the wait cursor.
    EXPECT_EQ(editor.waitShown, (std::vector<bool>{true, true}));
    EXPECT_EQ(part.GetData().molecularWeight.GetValue(), 39.95);
    ClearSubsetOptionsRegistry();
}

TEST_F(AdsorptiveEditorFilesTest, BackfillGasesComeFromTheAdsorptiveFolder)
{
    // The adsorptive files' kind and the gas-property tables share directory
    // kind 7; the lookups, the combos and the backfill list all take it
    // through library 0.
    EXPECT_EQ(CFileTypeData::GetDirectoryKindOfFileKind(5), 7);
    EXPECT_EQ(GetAdsorptiveFolder(), m_files->GetFolderForKind(0));
    EXPECT_EQ(GetAdsorptiveFolder(), m_files->GetSelectorInfo(7).GetBrowseFolder());
    // The names differ only in case where they overlap: "Ar" and "ar" from two files, and "HE"
    // from a file against the stored "he". Names are compared without regard to case and listed in
    // one spelling, so three files and a stored name give just He and Ar.
    MakeGasFile("argon.ADP", u"Ar"_s, 0, 0);
    MakeGasFile("helium.ADP", u"HE"_s, 0, 0);
    MakeGasFile("argon2.ADP", u"ar"_s, 0, 0);
    const std::vector<CStr> names = ListBackfillGasNames(u"he"_s);
    EXPECT_EQ(names, (std::vector<CStr>{u"He"_s, u"Ar"_s})) << "helium once, argon once";
    // Krypton comes from no file. The stored name is still added, so a record keeps its gas when
    // the file is not in the folder; it is placed after He and before Ar.
    const std::vector<CStr> withStored = ListBackfillGasNames(u"Kr"_s);
    EXPECT_EQ(withStored, (std::vector<CStr>{u"He"_s, u"Kr"_s, u"Ar"_s}));
}

} // namespace
