// The editors of a sample's collected Po and temperature and of its
// collected free space: what they show for the stored data, that opening
// them changes nothing, what a choice writes and tells the observers, and
// the gas-property table loaded through a temporary under the wait cursor.

#include "datafiles/CodeRequest.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/PoSources.h"
#include "collected_ui/CollFreespaceEditor.h"
#include "collected_ui/CollPoAndTEditors.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/PoAndTDC.h"
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions_ui/PoAndTEditors.h"
#include "forms/CContainer.h"
#include "forms/CKVField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "sample/SectionEditorHooks.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "collected/FlagOwner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class CollBoxRecorder : public CLogUIPresenter {
public:
    std::vector<CStr> boxes;
    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int) override { boxes.push_back(text); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        return 0;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
};

class CollEdCountingObserver : public ICollectedDataObserver {
public:
    int OnCollectedDataChanged(CGasAdsCollectedData&) override { return ++calls; }
    int calls = 0;
};

class CollEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        data.AddObserver(&observer);
    }
    void TearDown() override
    {
        data.RemoveObserver(&observer);
        ui::ProcessEvents();
        SetLogUIPresenter(nullptr);
        CLogger::Instance().Shutdown();
        ClearSubsetOptionsRegistry();
    }
    void RecordBoxes()
    {
        SetLogUIPresenter(&recorder);
        ASSERT_TRUE(CLogger::Instance().OpenAt(dir.File("porosa.LOG"), dir.File("porosa.INI")));
    }
    static ui::IControl* Control(ui::IWindow* w, unsigned id) { return w ? w->FindControl(id) : nullptr; }
    static bool Enabled(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->IsEnabled();
    }
    static bool Shown(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->IsVisible();
    }
    static bool Checked(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->GetCheck() == 1;
    }
    static void ClickOn(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        ASSERT_NE(c, nullptr) << id;
        c->Click();
    }
    static void TypeInto(ui::IWindow* w, unsigned id, const char16_t* text)
    {
        ui::IControl* c = Control(w, id);
        ASSERT_NE(c, nullptr) << id;
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(text));
        c->SendFocus(false);
    }

    test::TempDir dir;
    test::CFlagOwner owner;
    CGasAdsCollectedData data{&owner};
    CollEdCountingObserver observer;
    CollBoxRecorder recorder;
    CContainer host{u"Collected"_s};
};

// The editor shows the kind the reduction uses: a stored pair with a button
// checks it; one without (Po measured over the source, a Psat-gas Po with an
// entered temperature) checks none and names the kind beside the choices,
// instead of passing for another kind the file is not reduced with.
TEST_F(CollEditorsTest, CombinedEditorShowsTheStoredPairWithoutWritingIt)
{
    constexpr int kNone = -1;
    struct SCase {
        std::uint16_t poType, tempType;
        int button;     // the checked choice, or none
        int poText;     // the Po kind the note names
        double reduced; // the mean Po the reduction takes (a Psat-gas Po needs the gas)
    };
    const SCase cases[] = {
        {8, 0, kNone, 51959, 700.0}, {2, 0, kNone, 51953, -1.0}, {2, 1, 0, 0, -1.0},
        {7, 0, 3, 0, -1.0},          {0, 1, 2, 0, 760.0},        {0, 0, 5, 0, 760.0},
    };
    CGasCollPoAndT& po = data.GetPoAndT();
    po.enteredPo.SetValue(760.0);
    po.enteredTemperature.SetValue(77.35);
    ASSERT_TRUE(po.overSourcePoPoints.SetPoint(0, 700.0, 10));
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 757.0, 10));
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poType << "/" << c.tempType);
        po.PoType = c.poType;
        po.temperatureType = c.tempType;
        ASSERT_EQ(po.GetEditorFormId(), conditionsforms::kPoAndTCombinedTable);
        CGasCollPoAndTEditor editor(po.GetEditorFormId(), data, &host, false);
        ui::IWindow* w = editor.GetWnd();
        for (unsigned i = 0; i <= 9; ++i)
            EXPECT_EQ(Checked(w, 11710 + i), static_cast<int>(i) == c.button) << i;
        ASSERT_NE(Control(w, 11731), nullptr);
        const CStr note = Control(w, 11731)->GetText();
        EXPECT_EQ(Shown(w, 11731), c.button == kNone);
        if (c.button == kNone) {
            const CStr kind = FormatFromResource(c.poText) % PoSymbolText();
            EXPECT_GE(note.Find(kind), 0) << note.ToUtf8();
            const CStr temperature = c.tempType == TempEntered ? CStr(51960)
                                                               : CStr(FormatFromResource(51961) % PoSymbolText());
            EXPECT_GE(note.Find(temperature), 0) << note.ToUtf8();
            EXPECT_EQ(Shown(w, 11745), c.tempType == TempEntered) << "the bath temperature in use";
        }
        if (c.reduced > 0.0) {
            ASSERT_NE(po.GetPoSource(), nullptr);
            EXPECT_DOUBLE_EQ(po.GetPoSource()->GetMeanPo(), c.reduced);
        }
        EXPECT_EQ(po.PoType, c.poType);
        EXPECT_EQ(po.temperatureType, c.tempType);
        EXPECT_FALSE(editor.IsModified());
    }
    EXPECT_EQ(observer.calls, 0) << "nothing is reduced again before the user chooses";
}

// A Po calculated from the Psat gas names the gas the sample's Po tube held
// (the sample's own, not the method's current one); it is shown, not chosen.
TEST_F(CollEditorsTest, CombinedEditorNamesTheSamplesPsatGas)
{
    data.GetPsatAdsorptive().SetDescription(u"Argon"_s);
    data.GetPsatAdsorptive().SetAdsorptiveName(u"Ar"_s);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoCalculateFromPsat;
    po.temperatureType = TempCalculatedFromPo;
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 757.0, 10));
    CGasCollPoAndTEditor editor(po.GetEditorFormId(), data, &host, false);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_EQ(editor.GetSelection(), 0);
    ASSERT_NE(Control(w, 11751), nullptr);
    EXPECT_EQ(Control(w, 11751)->GetText(), u"Argon"_s);
    EXPECT_FALSE(Enabled(w, 11751));
    EXPECT_EQ(Control(w, 11752)->GetText(), u"Ar"_s);
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(CollEditorsTest, EnteredOnlyLeavesTheEnteredChoices)
{
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoMeasureInterval;
    ASSERT_TRUE(po.intervalPoPoints.SetPoint(0, 755.0, 10));
    ASSERT_TRUE(po.measuredPoPoints.SetPoint(0, 756.0, 10));
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 757.0, 10));
    po.havePoOverSample = 1;
    CGasCollPoAndTEditor editor(5216, data, &host, true);
    ui::IWindow* w = editor.GetWnd();
    EXPECT_EQ(editor.GetSelection(), 5);
    EXPECT_EQ(po.PoType, PoMeasureInterval) << "the stored kind stays until the user chooses";
    for (unsigned i = 0; i <= 9; ++i) {
        const bool expected = i == 0 || i == 2 || i == 3 || i == 5;
        EXPECT_EQ(Enabled(w, 11710 + i), expected) << i;
    }
    // The caption names the user's Po symbol, never the raw placeholder.
    const CStr psatCaption = Control(w, 11725)->GetText();
    EXPECT_LT(psatCaption.FindText(u"%1"), 0) << psatCaption.ToUtf8();
    EXPECT_GE(psatCaption.Find(PoSymbolText()), 0) << psatCaption.ToUtf8();

    // Without Psat points the choice of the Psat gas goes too.
    po.psatPoPoints.Clear();
    CGasCollPoAndTEditor second(5216, data, &host, true);
    EXPECT_FALSE(Enabled(second.GetWnd(), 11710));
    EXPECT_TRUE(Enabled(second.GetWnd(), 11712));
}

// A later state notice (the sample file freed after an analysis) switches
// on the choice the state no longer locks: the choices and options without
// collected data, and the Psat gas the analysis chose, stay off.
TEST_F(CollEditorsTest, AStateNoticeLeavesTheChoicesWithoutDataOff)
{
    const auto notice = [](CKVIEditor& editor) {
        CodeRequest freed(0, CodeRequest::kStatusChanged);
        freed.SetCode(0);
        editor.OnFileStateNotify(editor.GetFileKey(), freed);
    };
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoMeasureInterval;
    ASSERT_TRUE(po.intervalPoPoints.SetPoint(0, 755.0, 10));
    ASSERT_TRUE(po.measuredPoPoints.SetPoint(0, 756.0, 10));
    po.havePoOverSample = 1;
    {
        CGasCollPoAndTEditor combined(5216, data, &host, true);
        notice(combined);
        for (unsigned i = 0; i <= 9; ++i)
            EXPECT_EQ(Enabled(combined.GetWnd(), 11710 + i), i == 2 || i == 3 || i == 5) << i;
    }
    owner.UseFlags({1044});
    po.PoType = PoMeasurePort3;
    po.temperatureType = TempCalculatedFromPo;
    po.measuredPoPoints.Clear();
    po.psatPoPoints.Clear();
    CSeparateCollPoAndTEditor separate(conditionsforms::kPoAndTSeparate, data, &host, false);
    ui::IWindow* w = separate.GetWnd();
    ASSERT_FALSE(Enabled(w, 12600));
    notice(separate);
    EXPECT_FALSE(Enabled(w, 12600)) << "no Po measured for each point";
    EXPECT_FALSE(Enabled(w, 12604)) << "no Psat points";
    EXPECT_TRUE(Enabled(w, 12605));
    if (Control(w, 11751))
        EXPECT_FALSE(Enabled(w, 11751)) << "a new gas would not change the Po";
}

// Points collected in absolute-pressure mode reduce a stored measured kind
// with the entered Po; both editors show that kind, whoever opens them, and
// opening them still writes nothing.
TEST_F(CollEditorsTest, AbsoluteCollectionShowsTheKindTheReductionUses)
{
    CGasCollPoAndT& po = data.GetPoAndT();
    po.enteredPo.SetValue(760.0);
    ASSERT_TRUE(po.measuredPoPoints.SetPoint(0, 700.0, 10));
    po.havePoOverSample = 1;
    po.poOverSample.SetValue(705.0);
    data.GetPressureTable().Rows().SetAbsoluteCollection(true);

    po.PoType = PoMeasureEach;
    {
        CGasCollPoAndTEditor editor(po.GetEditorFormId(), data, &host, false);
        EXPECT_EQ(editor.GetSelection(), 5);
        EXPECT_TRUE(Checked(editor.GetWnd(), 11715));
        EXPECT_FALSE(editor.IsModified());
    }
    ASSERT_NE(po.GetPoSource(), nullptr);
    EXPECT_DOUBLE_EQ(po.GetPoSource()->GetMeanPo(), 760.0);
    EXPECT_EQ(po.PoType, PoMeasureEach) << "the file keeps its pair";

    owner.UseFlags({1044});
    po.PoType = PoMeasureSample;
    ASSERT_TRUE(OpenCollPoAndTEditor(po, po.GetEditorFormId(), &host, data, false));
    std::unique_ptr<Editor> owned(host.GetEditors().back());
    auto* separate = dynamic_cast<CSeparateCollPoAndTEditor*>(owned.get());
    ASSERT_NE(separate, nullptr);
    EXPECT_EQ(separate->GetOption(), 6);
    EXPECT_TRUE(Checked(separate->GetWnd(), 12606));
    EXPECT_DOUBLE_EQ(po.GetPoSource()->GetMeanPo(), 760.0);
    EXPECT_EQ(po.PoType, PoMeasureSample);
    EXPECT_EQ(observer.calls, 0);
}

TEST_F(CollEditorsTest, ChoiceWritesTellsTheObserversAndUndoRestores)
{
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = 8;
    CGasCollPoAndTEditor editor(5216, data, &host, false);
    ui::IWindow* w = editor.GetWnd();
    ClickOn(w, 11712);
    EXPECT_EQ(po.PoType, PoEntered);
    EXPECT_EQ(po.temperatureType, TempCalculatedFromPo);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(observer.calls, 1);
    ClickOn(w, 11712);
    EXPECT_EQ(observer.calls, 1) << "choosing the same again writes nothing";
    TypeInto(w, 11741, u"750");
    EXPECT_DOUBLE_EQ(po.enteredPo.GetValue(), 750.0);
    EXPECT_EQ(observer.calls, 2);
    editor.Undo();
    EXPECT_EQ(po.PoType, 8);
    EXPECT_EQ(po.temperatureType, TempEntered);
    EXPECT_DOUBLE_EQ(po.enteredPo.GetValue(), 760.0);
    EXPECT_FALSE(Checked(w, 11715)) << "the restored kind has no button; it is not shown as entered";
    EXPECT_TRUE(Shown(w, 11731));
    EXPECT_EQ(observer.calls, 3);
}

// The form the collected Po editor opens on comes from the layout flags
// (interval 1049 first, then 1032 and 1024); flag 1044 opens the separate
// editor, on its own form only without them. On a combined form the
// separate editor shows its own choices in place of the combined ones,
// measure interval among them with flag 1049.
TEST_F(CollEditorsTest, TheLayoutFlagsChooseTheFormAndTheSeparateFlagTheEditor)
{
    using namespace conditionsforms;
    const struct {
        std::vector<int> flags;
        bool switch20;
        int form;
        bool separate;
    } cases[] = {
        {{}, false, kPoAndTCombinedTable, false},
        {{1049}, false, kPoAndTCombined, false},
        {{1044}, false, kPoAndTSeparate, true},
        {{1044, 1049}, false, kPoAndTCombined, true},
        {{1044, 1049, 1054}, false, kPoAndTCombinedNoEach, true},
        {{1044, 1049}, true, kPoAndTCombinedNoEach, true},
        {{1044, 1032}, false, kPoAndTShort, true},
        {{1044, 1024}, false, kPoAndTCombinedAlt, true},
        {{1024}, false, kPoAndTCombinedAlt, false},
    };
    CGasCollPoAndT& po = data.GetPoAndT();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << ", switch 20 " << c.switch20);
        owner.UseFlags(c.flags);
        if (c.switch20)
            SetOptionKey(20);
        const int form = po.GetEditorFormId();
        ClearOptionKey(20);
        EXPECT_EQ(form, c.form);
        po.PoType = PoEntered;
        po.temperatureType = TempEntered;
        CContainer frame{u"Collected"_s};
        ASSERT_TRUE(OpenCollPoAndTEditor(po, form, &frame, data, false));
        std::unique_ptr<Editor> owned(frame.GetEditors().back());
        auto* separate = dynamic_cast<CSeparateCollPoAndTEditor*>(owned.get());
        EXPECT_EQ(separate != nullptr, c.separate);
        ui::IWindow* w = owned->GetWnd();
        if (c.separate) {
            EXPECT_TRUE(Shown(w, 12606)) << "its own choices are shown";
            EXPECT_TRUE(Checked(w, 12606)) << "entered";
            EXPECT_TRUE(Shown(w, 12610));
            EXPECT_EQ(Shown(w, 12607), std::find(c.flags.begin(), c.flags.end(), 1049) != c.flags.end())
                << "measure interval with flag 1049";
            EXPECT_FALSE(Shown(w, 11700)) << "the combined choices stay hidden";
            EXPECT_FALSE(Shown(w, 11715));
        } else {
            EXPECT_FALSE(Shown(w, 12606)) << "the separate choices stay hidden";
            EXPECT_FALSE(Shown(w, 12616));
            EXPECT_FALSE(Shown(w, 12615));
            EXPECT_TRUE(Shown(w, 11700));
        }
    }
}

TEST_F(CollEditorsTest, SeparateEditorOpensThroughTheFormIdAndForcesEnteredTemperature)
{
    owner.UseFlags({1044});
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoMeasurePort3;
    po.temperatureType = TempCalculatedFromPo;
    const int form = po.GetEditorFormId();
    ASSERT_EQ(form, conditionsforms::kPoAndTSeparate);
    ASSERT_TRUE(OpenCollPoAndTEditor(po, form, &host, data, false));
    ASSERT_FALSE(host.GetEditors().empty());
    std::unique_ptr<Editor> owned(host.GetEditors().back());
    auto* editor = dynamic_cast<CSeparateCollPoAndTEditor*>(owned.get());
    ASSERT_NE(editor, nullptr);
    ui::IWindow* w = editor->GetWnd();
    EXPECT_EQ(editor->GetOption(), 6);
    EXPECT_EQ(po.PoType, PoMeasurePort3);
    EXPECT_FALSE(Enabled(w, 12600)) << "no Po measured for each point";
    ClickOn(w, 12605);
    EXPECT_EQ(po.PoType, PoCalculateFromT);
    EXPECT_EQ(po.temperatureType, TempEntered);
    EXPECT_FALSE(Enabled(w, 12611));
    EXPECT_TRUE(Checked(w, 12610));
    EXPECT_FALSE(OpenCollPoAndTEditor(po, 4999, &host, data, false)) << "a form that does not exist";
}

// A sample whose pair in use takes its bath temperature from the Po: the
// separate editor shows "calculated" once loaded, and taking the page as
// it stands (its Po choice confirmed, its values committed) keeps that
// temperature kind instead of switching the sample to the entered bath
// temperature it does not use.
TEST_F(CollEditorsTest, SeparateEditorShowsAndKeepsATemperatureCalculatedFromPo)
{
    owner.UseFlags({1044});
    CGasCollPoAndT& po = data.GetPoAndT();
    po.enteredPo.SetValue(760.0);
    po.enteredTemperature.SetValue(77.35);
    ASSERT_TRUE(po.measuredPoPoints.SetPoint(0, 756.0, 10));
    const struct {
        const char* what;
        std::uint16_t poType;
        unsigned poButton;
    } cases[] = {
        {"entered Po", PoEntered, 12606},
        {"Po measured for each point", PoMeasureEach, 12600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        po.PoType = c.poType;
        po.temperatureType = TempCalculatedFromPo;
        ASSERT_EQ(po.PairInUse(), (PoAndTDC::SPair{c.poType, TempCalculatedFromPo}));
        CContainer frame{u"Collected"_s};
        ASSERT_TRUE(OpenCollPoAndTEditor(po, po.GetEditorFormId(), &frame, data, false));
        std::unique_ptr<Editor> owned(frame.GetEditors().back());
        auto* editor = dynamic_cast<CSeparateCollPoAndTEditor*>(owned.get());
        ASSERT_NE(editor, nullptr);
        ui::IWindow* w = editor->GetWnd();
        EXPECT_TRUE(Checked(w, 12611)) << "the temperature calculated from Po is shown";
        EXPECT_FALSE(Checked(w, 12610));
        EXPECT_TRUE(Checked(w, c.poButton));
        EXPECT_FALSE(editor->IsModified());

        // The user takes the page as it is.
        ClickOn(w, c.poButton);
        TypeInto(w, 11741, u"760");
        EXPECT_EQ(po.PoType, c.poType);
        EXPECT_EQ(po.temperatureType, TempCalculatedFromPo) << "switched to the entered bath temperature";
        EXPECT_TRUE(Checked(w, 12611));
    }
}

// A frame whose child frames are plain containers; closing a child tells
// its observers (the hosted editors go) and deletes it.
class CCollChildFrame : public CContainer {
public:
    CCollChildFrame() : CContainer(u"Collected"_s) {}
    ~CCollChildFrame() override { CloseAll(); }
    int AddChild(Editor*, CCoordSubset*) override
    {
        children.push_back(std::make_unique<CContainer>(u"Child"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    int FindChildIndex(int templateId) const override
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == templateId)
                    return static_cast<int>(i);
        return -1;
    }
    CContainer* GetChildWindow(int index) const override
    {
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    }
    void DestroyChild(int index) override
    {
        CContainer* child = GetChildWindow(index);
        if (!child)
            return;
        child->FireEvent(child, evClosing, kMsgDestroy);
        children.erase(children.begin() + index);
    }
    void CloseAll()
    {
        while (!children.empty())
            DestroyChild(static_cast<int>(children.size()) - 1);
    }
    std::vector<std::unique_ptr<CContainer>> children;
};

// The separate editor names the sample's Po-tube gas beside "calculated
// from the saturation-pressure gas"; where that gas's properties decide the
// temperature (flag 8203) its button opens the sample's own copy's editor
// in a child window beside the Po editor (once), and the gas selector waits
// until that window closes.
TEST_F(CollEditorsTest, SeparateEditorNamesAndOpensTheSamplesPsatGas)
{
    data.GetPsatAdsorptive().SetDescription(u"Argon"_s);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoCalculateFromPsat;
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 757.0, 10));
    for (const bool gasProperties : {false, true}) {
        SCOPED_TRACE(gasProperties);
        owner.UseFlags(gasProperties ? std::initializer_list<int>{1044, 8203} : std::initializer_list<int>{1044});
        CCollChildFrame frame;
        CSeparateCollPoAndTEditor editor(conditionsforms::kPoAndTSeparate, data, &frame, false);
        ui::IWindow* w = editor.GetWnd();
        ASSERT_EQ(editor.GetOption(), 4);
        EXPECT_EQ(Control(w, 12616)->GetText(), u"Argon"_s);
        EXPECT_FALSE(Control(w, 12601)->GetText().IsEmpty()) << "the Po over the sample is named";
        EXPECT_EQ(editor.FindField(12615) != nullptr, gasProperties);
        EXPECT_EQ(Shown(w, 11754), !gasProperties) << "the list button only where the list gives Po";
        EXPECT_EQ(Shown(w, 11752), !gasProperties);
        if (!gasProperties)
            continue;
        EXPECT_TRUE(Enabled(w, 12615));
        ASSERT_TRUE(Enabled(w, 11751));
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/collected_po_separate_editor.png"));
        ClickOn(w, 12615);
        ClickOn(w, 12615);
        ASSERT_EQ(frame.children.size(), 1u) << "one editor of the gas, in a window of its own";
        const std::vector<Editor*>& editors = frame.children[0]->GetEditors();
        ASSERT_EQ(editors.size(), 1u);
        auto* gasEditor = dynamic_cast<CGasAdsAdsorptiveDataEditor*>(editors[0]);
        ASSERT_NE(gasEditor, nullptr);
        EXPECT_EQ(gasEditor->GetSubset(), &data.GetPsatAdsorptive());
        EXPECT_EQ(gasEditor->GetTitle(), CStr(53200));
        ASSERT_EQ(frame.GetEditors().size(), 1u);
        EXPECT_EQ(frame.GetEditors()[0], &editor) << "the Po editor keeps its own window";
        EXPECT_FALSE(Enabled(w, 11751)) << "the selector waits while the gas's editor is open";
        frame.CloseAll();
        EXPECT_TRUE(Enabled(w, 11751));
        ClickOn(w, 12606);
        EXPECT_FALSE(Enabled(w, 12615)) << "only for the Po calculated from that gas";
    }
}

// Without flag 8203 the Po calculated from the Psat gas comes from the
// gas's saturation-pressure list, which picking another gas would not
// change: the gas is only named (the selector stays disabled), and a form
// that holds the list's button opens the list, while Po comes from the gas.
TEST_F(CollEditorsTest, WithoutGasPropertiesThePsatGasIsNamedAndItsListOpens)
{
    constexpr int kFormWithList = 4990;
    ui::CTemplateBuilder b(kFormWithList, 0, u"Po and temperature"_s);
    b.Group(12620, 0, u"Po"_s);
    for (unsigned i = 0; i < 7; ++i)
        b.Radio(12600 + i, 0, u"choice"_s).InGroup(12620);
    b.Group(12621, 0, u"Bath temperature"_s);
    b.Radio(12610, 0, u"Entered"_s).InGroup(12621);
    b.Radio(12611, 0, u"Calculated"_s).InGroup(12621);
    b.Add(ui::EControlKind::ComboBox, 11751, 0, CStr(), true).Editable();
    b.Static(12616);
    b.Static(11752);
    b.Button(11754, 0, u"Saturation pressures..."_s);
    b.Static(11755, 0, u"note"_s);
    b.Static(11756, 0, u"note"_s);
    b.Edit(11741);
    b.Edit(11745);
    b.Register();

    std::vector<std::pair<CPsatVsTDC*, CStr>> opened;
    SetPsatTableOpener([&opened](Editor&, CPsatVsTDC& list, const CStr& title) { opened.emplace_back(&list, title); });
    owner.UseFlags({1044});
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoCalculateFromPsat;
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 757.0, 10));
    data.GetPsatAdsorptive().SetDescription(u"Argon"_s);
    data.GetPsatAdsorptive().SetAdsorptiveName(u"Ar"_s);
    // The separate form of the model (5510) and a bare form of the same
    // controls.
    for (const int form : {conditionsforms::kPoAndTSeparate, kFormWithList}) {
        SCOPED_TRACE(form);
        opened.clear();
        po.PoType = PoCalculateFromPsat;
        CSeparateCollPoAndTEditor editor(form, data, &host, false);
        ui::IWindow* w = editor.GetWnd();
        ASSERT_EQ(editor.GetOption(), 4);
        ASSERT_NE(Control(w, 11751), nullptr);
        EXPECT_FALSE(Enabled(w, 11751)) << "a new gas would not change the Po";
        EXPECT_EQ(editor.FindField(12615), nullptr);
        ASSERT_NE(Control(w, 11752), nullptr);
        EXPECT_EQ(Control(w, 11752)->GetText(), u"Ar"_s) << "the gas's short name";
        EXPECT_TRUE(Shown(w, 11752));
        EXPECT_TRUE(Enabled(w, 11752));
        EXPECT_FALSE(Shown(w, 11755));
        EXPECT_FALSE(Shown(w, 11756));
        ASSERT_TRUE(Shown(w, 11754));
        ASSERT_TRUE(Enabled(w, 11754));
        if (form == conditionsforms::kPoAndTSeparate)
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/collected_po_separate_list_button.png"));
        ClickOn(w, 11754);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, &po.psatGasPsatVsT);
        EXPECT_EQ(opened[0].second, u"Argon"_s);
        ClickOn(w, 12606);
        EXPECT_FALSE(Enabled(w, 11754)) << "only for the Po calculated from the gas";
        EXPECT_FALSE(Enabled(w, 11752));
        EXPECT_FALSE(Enabled(w, 11751));
    }
    SetPsatTableOpener(nullptr);
}

TEST_F(CollEditorsTest, PsatChoiceWithoutAUsablePoFallsBackToEntered)
{
    RecordBoxes();
    owner.UseFlags({1044});
    CGasCollPoAndT& po = data.GetPoAndT();
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 700.0, 0));
    data.SetPoint(0, 100.0, 5.0, 10, true);
    CSeparateCollPoAndTEditor editor(conditionsforms::kPoAndTSeparate, data, &host, false);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_TRUE(Enabled(w, 12604));
    ClickOn(w, 12604);  // no analysis-gas data: the Psat gas gives no Po
    EXPECT_EQ(po.PoType, PoEntered);
    EXPECT_EQ(editor.GetOption(), 6);
    EXPECT_TRUE(Checked(w, 12606));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_GE(recorder.boxes[0].Find(PoSymbolText()), 0);
}

// With flag 8203 the separate editor picks the sample's Psat gas from the
// adsorptive files or renames it by a typed name, only while Po comes from
// that gas; the name beside the choice follows, and undo gives the name
// back.
TEST_F(CollEditorsTest, SeparateEditorRenamesThePsatGasByATypedName)
{
    // The gas's properties give the bath temperature (flag 8203): the gas
    // is chosen here.
    owner.UseFlags({1044, 8203});
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoCalculateFromPsat;
    data.GetPsatAdsorptive().SetDescription(u"Nitrogen"_s);
    CSeparateCollPoAndTEditor editor(conditionsforms::kPoAndTSeparate, data, &host, false);
    ui::IWindow* w = editor.GetWnd();
    ui::IControl* combo = w->FindControl(11751);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsEditable());
    ASSERT_EQ(editor.GetOption(), 4);
    ASSERT_TRUE(Enabled(w, 11751));
    combo->SendFocus(true);
    combo->ReplaceTextAsUser(u"Argon, bath gas"_s);
    combo->SendFocus(false);
    EXPECT_EQ(data.GetPsatAdsorptive().GetDescription(), u"Argon, bath gas"_s);
    EXPECT_EQ(w->FindControl(12616)->GetText(), u"Argon, bath gas"_s);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/collected_po_psat_gas.png"));
    editor.Undo();
    EXPECT_EQ(data.GetPsatAdsorptive().GetDescription(), u"Nitrogen"_s);
    ClickOn(w, 12606);
    EXPECT_FALSE(Enabled(w, 11751)) << "an entered Po takes no Psat gas";
}

// The message names the bath temperature at the point whose Po failed, not
// the one of the mean Psat reading.
TEST_F(CollEditorsTest, PsatFallbackNamesTheBathTemperatureAtTheFailingPoint)
{
    RecordBoxes();
    owner.UseFlags({1044});
    CGasCollPoAndT& po = data.GetPoAndT();
    ASSERT_TRUE(po.psatPoPoints.SetPoint(0, 700.0, 0));
    ASSERT_TRUE(po.psatPoPoints.SetPoint(1, 900.0, 10));
    po.psatGasPsatVsT.AddPoint(600.0, 75.0);
    po.psatGasPsatVsT.AddPoint(1000.0, 80.0);
    data.SetPoint(0, 100.0, 5.0, 10, true);
    const CPoFromPsat psat({700.0, 900.0}, {0u, 600000u}, 77.35, &po.psatGasPsatVsT, nullptr, 298.0);
    const CStr atPoint = DBathTemp(psat.GetAnalysisTemperatureAt(600000u)).GetTextWithLabel(0);
    const CStr atMean = DBathTemp(psat.GetAnalysisTemperatureAt(300000u)).GetTextWithLabel(0);
    ASSERT_NE(atPoint, atMean);
    CSeparateCollPoAndTEditor editor(conditionsforms::kPoAndTSeparate, data, &host, false);
    ClickOn(editor.GetWnd(), 12604);
    EXPECT_EQ(po.PoType, PoEntered);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_GE(recorder.boxes[0].Find(atPoint), 0) << recorder.boxes[0].ToUtf8();
    EXPECT_LT(recorder.boxes[0].Find(atMean), 0) << recorder.boxes[0].ToUtf8();
}

TEST_F(CollEditorsTest, FreeSpaceEditorKeepsWhatItCannotShow)
{
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = FreeSpaceMeasured;
    fs.measuredAnalysisValid = 1;  // the analyzer reported the analysis value only
    fs.measuredAnalysis.SetValue(30.0);
    ASSERT_EQ(fs.GetEditorTemplateId(), conditionsforms::kCollFreeSpaceAlt);
    CGasCollFreespaceEditor editor(fs.GetEditorTemplateId(), &host, data);
    ui::IWindow* w = editor.GetWnd();
    EXPECT_EQ(editor.GetShownType(), FreeSpaceMeasured);
    EXPECT_FALSE(Enabled(w, 100)) << "both measured values are needed";
    EXPECT_EQ(fs.type, FreeSpaceMeasured);
    EXPECT_FALSE(editor.IsModified());
    ClickOn(w, 102);
    EXPECT_EQ(fs.type, FreeSpaceEntered);
    TypeInto(w, 111, u"41.5");
    EXPECT_DOUBLE_EQ(fs.enteredAnalysis.GetValue(), 41.5);
    editor.Undo();
    EXPECT_EQ(fs.type, FreeSpaceMeasured);

    // A kind the form has no button for (6, 7 on the five-button form)
    // shows as kind 0 and stays stored.
    fs.type = 6;
    CGasCollFreespaceEditor fewer(fs.GetEditorTemplateId(), &host, data);
    EXPECT_EQ(fewer.GetShownType(), 0);
    EXPECT_EQ(fs.type, 6);

    // The classic model's form: 45 shows as 0 and stays 45.
    owner.UseFlags({1031});
    fs.enteredAnalysis.SetValue(45.0);
    ASSERT_EQ(fs.GetEditorTemplateId(), conditionsforms::kCollFreeSpaceClassic);
    CGasCollFreespaceEditor classic(fs.GetEditorTemplateId(), &host, data);
    EXPECT_EQ(Control(classic.GetWnd(), 111)->GetText().Trim(), CStr(u"0.0000"));
    EXPECT_DOUBLE_EQ(fs.enteredAnalysis.GetValue(), 45.0);
    classic.Undo();
    EXPECT_DOUBLE_EQ(fs.enteredAnalysis.GetValue(), 45.0);
}

// The measured values read as live only while a measured kind is chosen
// and both were measured; on the classic form only the plain measured kind
// counts.
TEST_F(CollEditorsTest, MeasuredFreeSpaceTextsAreLiveOnlyForAMeasuredKind)
{
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.measuredAnalysis.SetValue(30.0);
    fs.measuredAmbient.SetValue(9.0);
    struct SCase {
        bool classic;
        bool bothValid;
        std::uint16_t type;
        bool live;
    };
    const SCase cases[] = {
        {false, true, FreeSpaceMeasured, true}, {false, true, FreeSpaceMeasuredPreset, true},
        {false, true, FreeSpaceEntered, false}, {false, false, FreeSpaceMeasured, false},
        {true, true, FreeSpaceMeasured, true},  {true, true, FreeSpaceMeasuredPreset, false},
        {true, true, FreeSpaceEntered, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "classic " << c.classic << " both " << c.bothValid << " type " << c.type);
        if (c.classic)
            owner.UseFlags({1031});
        else
            owner.UseFlags({});
        fs.measuredAnalysisValid = 1;
        fs.measuredAmbientValid = c.bothValid ? 1 : 0;
        fs.type = c.type;
        CGasCollFreespaceEditor editor(fs.GetEditorTemplateId(), &host, data);
        ui::IWindow* w = editor.GetWnd();
        EXPECT_EQ(Enabled(w, 115), c.live);
        if (!c.classic)
            EXPECT_EQ(Enabled(w, 116), c.live);
    }

    // Choosing the entered kind and back follows at once.
    owner.UseFlags({});
    fs.measuredAmbientValid = 1;
    fs.type = FreeSpaceMeasured;
    CGasCollFreespaceEditor editor(fs.GetEditorTemplateId(), &host, data);
    ui::IWindow* w = editor.GetWnd();
    ClickOn(w, 102);
    EXPECT_FALSE(Enabled(w, 115));
    EXPECT_FALSE(Enabled(w, 116));
    ClickOn(w, 100);
    EXPECT_TRUE(Enabled(w, 115));
    EXPECT_TRUE(Enabled(w, 116));
    editor.Undo();
}

// A state notice that frees the file leaves the measured texts as the kind
// leaves them: live only for a measured kind with both values.
TEST_F(CollEditorsTest, MeasuredFreeSpaceTextsKeepTheirKindWhenTheFileIsFreed)
{
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.measuredAnalysis.SetValue(30.0);
    fs.measuredAmbient.SetValue(9.0);
    fs.measuredAnalysisValid = 1;
    const auto announce = [](CKVIEditor& editor, std::uint16_t state) {
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(state);
        editor.OnFileStateNotify(editor.GetFileKey(), notice);
    };
    struct SCase {
        bool bothValid;
        std::uint16_t type;
        bool live;
    };
    for (const SCase c : {SCase{true, FreeSpaceMeasured, true}, SCase{true, FreeSpaceEntered, false},
                          SCase{false, FreeSpaceMeasured, false}}) {
        SCOPED_TRACE(::testing::Message() << "both " << c.bothValid << " type " << c.type);
        fs.measuredAmbientValid = c.bothValid ? 1 : 0;
        fs.type = c.type;
        CGasCollFreespaceEditor editor(fs.GetEditorTemplateId(), &host, data);
        ui::IWindow* w = editor.GetWnd();
        announce(editor, 2);
        EXPECT_FALSE(Enabled(w, 115)) << "locked";
        announce(editor, 0);
        EXPECT_EQ(Enabled(w, 115), c.live);
        EXPECT_EQ(Enabled(w, 116), c.live);
    }
}

// The file's lock state holds the values (lock mask 6), not the kind: a
// state that meets the mask greys the entered values and the measured texts
// while the kinds stay as the page set them, and a state that clears the
// locks does not light the kinds the page disabled (the calculated kind
// without tube data, measured without both values).
TEST_F(CollEditorsTest, FreeSpaceLocksHoldTheValuesNotTheKind)
{
    owner.UseFlags({8205, 8196});
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = FreeSpaceEntered;
    fs.measuredAnalysisValid = 1; // the ambient value was not reported
    CGasCollFreespaceEditor editor(conditionsforms::kCollFreeSpace, &host, data);
    ui::IWindow* w = editor.GetWnd();
    ASSERT_TRUE(Enabled(w, 111));
    ASSERT_TRUE(Enabled(w, 102));

    editor.ApplyFieldLocks(2, false);
    for (unsigned id : {108u, 111u})
        EXPECT_FALSE(Enabled(w, id)) << id;
    EXPECT_TRUE(Enabled(w, 102)) << "the kind stays open";

    editor.ApplyFieldLocks(0, false);
    EXPECT_TRUE(Enabled(w, 111));
    for (unsigned id : {100u, 104u})
        EXPECT_FALSE(Enabled(w, id)) << id;
    EXPECT_FALSE(Shown(w, 103));
}

// The measured kind has one button for the run's settings: 100 after a
// plain measured run, 101 after a run with preset values; each is open only
// when both values were measured.
TEST_F(CollEditorsTest, FreeSpaceMeasuredButtonFollowsThePresetRun)
{
    struct SCase {
        std::uint16_t applied;
        bool bothValid;
        bool shown100, shown101, enabled100, enabled101; // enabled: of the shown button
    };
    const SCase cases[] = {
        {FreeSpaceMeasured, true, true, false, true, false},
        {FreeSpaceMeasured, false, true, false, false, false},
        {FreeSpaceMeasuredPreset, true, false, true, false, true},
        {FreeSpaceMeasuredPreset, false, false, true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.applied << " " << c.bothValid);
        CGasCollFreespace& fs = data.GetFreeSpaceData();
        fs.ApplyFreeSpaceSettings(c.applied, 30.0, 9.0, false, 0.0, 0.0);
        fs.measuredAnalysisValid = 1;
        fs.measuredAmbientValid = c.bothValid ? 1 : 0;
        CGasCollFreespaceEditor editor(fs.GetEditorTemplateId(), &host, data);
        ui::IWindow* w = editor.GetWnd();
        EXPECT_EQ(Shown(w, 100), c.shown100);
        EXPECT_EQ(Shown(w, 101), c.shown101);
        if (c.shown100)
            EXPECT_EQ(Enabled(w, 100), c.enabled100);
        if (c.shown101)
            EXPECT_EQ(Enabled(w, 101), c.enabled101);
    }
}

// The non-ideality choice goes into the collected data's own free-space
// record, both ways.
TEST_F(CollEditorsTest, TheNonIdealityChoiceIsStoredInTheFreeSpaceRecord)
{
    owner.UseFlags({8205, 8196});
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.correction = 0;
    CGasCollFreespaceEditor editor(conditionsforms::kCollFreeSpace, &host, data);
    ui::IWindow* w = editor.GetWnd();
    ClickOn(w, 11944);
    EXPECT_EQ(fs.correction, 1) << "switched on";
    ClickOn(w, 11943);
    EXPECT_EQ(fs.correction, 0) << "switched off";
}

// The editor that notes whether the wait cursor was up while the table file
// was read.
class CCursorNotingFreespaceEditor : public CGasCollFreespaceEditor {
public:
    using CGasCollFreespaceEditor::CGasCollFreespaceEditor;
    std::vector<bool> waitShown;

protected:
    std::int32_t ReadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        waitShown.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        return CGasCollFreespaceEditor::ReadGasPropertyTable(path, table);
    }
};

// The table is read under the wait cursor, which is gone again once the
// load has ended, the table taken over or refused.
TEST_F(CollEditorsTest, GasPropertyTableLoadsThroughATemporaryUnderTheWaitCursor)
{
    RecordBoxes();
    owner.UseFlags({8205, 8196});
    const std::string good = "FPIv7\nnumber_of_atoms\t2\nMW\t28.0134\nMFC\t1\nKalrez\t0\nHSD\t0.364\nTC\t0.026\n"
                             "specific_heat_capacity\t1.04\nTcrit\t126.192\nPcrit\t25388.1\nTtrip\t63.151\n"
                             "Ptrip\t94.0\ntemperature\t70\t77.35\t87.3\npsat\t289.6\t760\t2174.4\n"
                             "psub\t0\t0\t0\ngamma\t0\t0\t0\nvliquid\t33.4\t34.7\t36.1\n"
                             "100\t0.9932\t0.9951\t0.9967\n500\t0.9650\t0.9752\t0.9830\n";
    std::string bad = good;
    bad.replace(bad.find("500\t"), 4, "50\t");  // pressures out of order: status 5
    ASSERT_TRUE(test::WriteFileBytes(dir.File("good.FPI"), good));
    ASSERT_TRUE(test::WriteFileBytes(dir.File("bad.FPI"), bad));

    CCursorNotingFreespaceEditor editor(conditionsforms::kCollFreeSpace, &host, data);
    ui::IWindow* w = editor.GetWnd();
    const CFileSpec goodPath(CStr::FromUtf8(dir.File("good.FPI")));
    ASSERT_TRUE(editor.LoadGasPropertyTable(goodPath));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
    EXPECT_EQ(data.GetFPIFileName(), goodPath.GetFullPath());
    EXPECT_FALSE(data.GetCompressibilityContainer().GetTable().IsEmpty());
    const CStr shown = Control(w, 11940)->GetText();
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_TRUE(Enabled(w, 11942));

    EXPECT_FALSE(editor.LoadGasPropertyTable(CFileSpec(CStr::FromUtf8(dir.File("bad.FPI")))));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
    EXPECT_EQ(editor.waitShown, (std::vector<bool>{true, true}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0], CStr(FormatFromResource(3304) % CStr::FromUtf8(dir.File("bad.FPI"))));
    EXPECT_EQ(data.GetFPIFileName(), goodPath.GetFullPath()) << "the failed file changes nothing";
    EXPECT_FALSE(data.GetCompressibilityContainer().GetTable().IsEmpty());
    EXPECT_EQ(Control(w, 11940)->GetText(), shown);
    EXPECT_TRUE(Enabled(w, 11942));
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/collected_free_space_editor.png"));
}

} // namespace
