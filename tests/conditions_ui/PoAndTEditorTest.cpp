// The Po and temperature pages of the analysis conditions and the
// free-space page: what they show for the stored options, that opening
// them changes nothing, what a choice writes and what undo restores.

#include "conditions/PoAndTDC.h"
#include "foundation/CFormat.h"
#include "PageEditorFixture.h"

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions_ui/ConditionsPages.h"
#include "conditions_ui/PSatTableEditor.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "forms/CKVGridField.h"
#include "gasprops/CPsatVsT.h"
#include "gasprops/CPsatVsTDC.h"
#include "forms/CContainer.h"
#include "conditions_ui/FreespaceEditor.h"
#include "conditions_ui/PoAndTEditors.h"
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"
#include "conditions_ui/CPrepDegasStepsEditor.h"
#include "conditions_ui/PrepEditor.h"
#include "datafiles/CodeRequest.h"
#include "forms/CKVField.h"
#include "foundation/UnitCategories.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::PageEditorTest;

// Another holder of the conditions file that answers the state request.
class PageStateHolder : public CBaseKVI {
public:
    PageStateHolder(Hub* hub, const CFileSpec& file, int answer, std::uint16_t state)
        : CBaseKVI(hub), m_answer(answer), m_state(state)
    {
        hub->Register(this, 0, file.GetFullPath(), 1);
    }
    ~PageStateHolder() override { GetHub()->Unregister(this); }
    void OnHubNotify(const SHubKey&, const CBaseRequest& notification) override
    {
        if (notification.GetFlags() == CodeRequest::kFlags && notification.GetClass() == 6)
            ++changes;
    }
    int OnHubRequest(const SHubKey&, CBaseRequest& request) override
    {
        if (auto* code = dynamic_cast<CodeRequest*>(&request); code && code->GetClass() == CodeRequest::kStatusQuery) {
            code->SetCode(m_state);
            return m_answer;
        }
        return 2;
    }

    // The file's state changes: later questions get the new one, and the
    // other holders hear it.
    void Announce(const CFileSpec& file, std::uint16_t state)
    {
        m_state = state;
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(state);
        GetHub()->Notify(this, SHubKey(0, file.GetFullPath()), notice);
    }

    int changes = 0;

private:
    int m_answer;
    std::uint16_t m_state;
};

TEST(PoAndTChoiceMaps, OptionsAndChoicesRoundTrip)
{
    for (std::int32_t option = 0; option < 8; ++option)
        EXPECT_EQ(PoOptionFromPoType(PoTypeFromPoOption(option)), option) << option;
    EXPECT_EQ(PoOptionFromPoType(3), 6) << "port 3 has no option: shown as entered";
    EXPECT_EQ(PoTypeFromPoOption(9), 0);
    for (std::uint16_t sel = 0; sel <= 9; ++sel)
        EXPECT_EQ(PoAndTDC::GetPoSelection(PoSelToTempType(sel), PoSelToPoType(sel)), sel) << sel;
}

// A stored pair without a button of its own stays stored; with absolute
// pressures the page writes the entered pair it shows (unmarked: the run
// reads that pair anyway), and its undo gives the stored pair back.
TEST_F(PageEditorTest, CombinedPageShowsTheStoredPairWithoutWritingIt)
{
    struct SCase {
        std::uint16_t poType, tempType;
        bool absolute;
        std::uint16_t shown;
        std::uint16_t keptPo, keptTemp;
    };
    const SCase cases[] = {
        {2, 0, false, 0, 2, 0}, // Po from the Psat gas with an entered temperature: no button
        {8, 0, false, 5, 8, 0}, // measured over the source: no code of its own
        {5, 0, false, 8, 5, 0}, // measured for each point
        {2, 1, false, 0, 2, 1}, // Po from the Psat gas, temperature calculated
        {4, 0, true, 5, 0, 0},  // absolute pressures: entered Po and temperature written
        {2, 1, true, 5, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poType << "/" << c.tempType << (c.absolute ? " absolute" : ""));
        auto cond = NewConditions({});
        cond->poAndT.PoType = c.poType;
        cond->poAndT.temperatureType = c.tempType;
        auto page = std::make_unique<CCombinedPoAndTEditor>(PoAndTEditorTemplate(*cond, false), *cond, &host,
                                                            c.absolute);
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(page->GetSelection(), c.shown);
        EXPECT_TRUE(Checked(w, 11710u + c.shown));
        EXPECT_EQ(cond->poAndT.PoType, c.keptPo);
        EXPECT_EQ(cond->poAndT.temperatureType, c.keptTemp);
        EXPECT_FALSE(page->IsModified());
        EXPECT_EQ(page->GetLockState(), 8) << "nobody else holds the file";
        if (c.absolute) {
            EXPECT_FALSE(Enabled(w, 11715));
            EXPECT_FALSE(Visible(w, 11741));
            EXPECT_EQ(Control(w, 11725)->GetText(), CStr(FormatFromResource(6270) % PoSymbolText()));
            // Clearing the switch starts from what the page showed.
            page->SetAbsolutePressureMode(false);
            EXPECT_EQ(page->GetSelection(), 5);
            EXPECT_TRUE(Enabled(w, 11715));
            page->Undo();
            EXPECT_EQ(cond->poAndT.PoType, c.poType);
            EXPECT_EQ(cond->poAndT.temperatureType, c.tempType);
        } else {
            EXPECT_TRUE(Enabled(w, 11715));
            EXPECT_EQ(Control(w, 11725)->GetText(), PoAndTDC::FormatPoLabel(5, false));
        }
    }
}

TEST_F(PageEditorTest, CombinedChoiceWritesItsPairAndUndoRestores)
{
    auto cond = NewConditions({});
    cond->poAndT.PoType = 2;
    cond->poAndT.temperatureType = 0;
    auto page = std::make_unique<CCombinedPoAndTEditor>(5217, *cond, &host, false);
    ui::IWindow* w = page->GetWnd();
    ClickOn(w, 11713);  // Po calculated from the entered temperature
    EXPECT_EQ(cond->poAndT.PoType, 7);
    EXPECT_EQ(cond->poAndT.temperatureType, 0);
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(Visible(w, 11745)) << "the bath temperature is entered";
    EXPECT_FALSE(Visible(w, 11741));
    ClickOn(w, 11712);  // Po entered, temperature calculated
    EXPECT_EQ(cond->poAndT.PoType, 0);
    EXPECT_EQ(cond->poAndT.temperatureType, 1);
    EXPECT_TRUE(Visible(w, 11741));
    EXPECT_FALSE(Visible(w, 11745));
    EXPECT_TRUE(w->SaveImage(Png("conditions_po_t_page.png")));
    page->Undo();
    EXPECT_EQ(cond->poAndT.PoType, 2);
    EXPECT_EQ(cond->poAndT.temperatureType, 0);
    EXPECT_EQ(page->GetSelection(), 0);

    // The switch of the conditions editor does write: absolute pressures
    // need an entered Po.
    page->SetAbsolutePressureMode(true);
    EXPECT_EQ(cond->poAndT.PoType, 0);
    EXPECT_EQ(page->GetSelection(), 5);
    EXPECT_FALSE(Enabled(w, 11710));
}

// The group of the combined choices is titled with the Po symbol picked in
// Options > Units, as the page and its choices are ("Po and temperature"
// stood above "P° entered" before).
TEST_F(PageEditorTest, CombinedChoicesGroupNamesThePickedPoSymbol)
{
    auto cond = NewConditions({});
    const std::int16_t before = units::GasPressureSym.GetActiveUnit();
    for (const std::int16_t unit : {38, 39}) {
        units::GasPressureSym.SetActiveUnit(unit);
        auto page = std::make_unique<CCombinedPoAndTEditor>(5217, *cond, &host, false);
        ui::IControl* group = page->GetWnd()->FindControl(11700);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetText().ToUtf8(), unit == 38 ? "P\xc2\xb0 and temperature" : "Po and temperature");
    }
    units::GasPressureSym.SetActiveUnit(before);
}

TEST_F(PageEditorTest, SeparatePageOptionsAndTemperature)
{
    auto cond = NewConditions({1054, 1049});
    cond->poAndT.PoType = 5;
    cond->poAndT.temperatureType = 1;
    PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 2, 0);
    auto page = std::make_unique<CSeparatePoAndTEditor>(5510, *cond, &host, false);
    ui::IWindow* w = page->GetWnd();
    // This model does not measure Po for each point: a stored "measure each"
    // becomes "at an interval", which the page shows, and the page says it
    // changed the options.
    EXPECT_FALSE(Visible(w, 12600));
    EXPECT_EQ(cond->poAndT.PoType, PoMeasureInterval);
    EXPECT_TRUE(Checked(w, 12607));
    EXPECT_TRUE(page->IsModified());
    EXPECT_GE(holder.changes, 1);
    EXPECT_TRUE(Checked(w, 12611));
    EXPECT_FALSE(Enabled(w, 11745));

    ClickOn(w, 12605);  // Po from the temperature forces an entered temperature
    EXPECT_EQ(cond->poAndT.PoType, 7);
    EXPECT_EQ(cond->poAndT.temperatureType, 0);
    EXPECT_TRUE(Checked(w, 12610));
    EXPECT_FALSE(Enabled(w, 12611));
    EXPECT_TRUE(Enabled(w, 11745));
    EXPECT_TRUE(page->IsModified());

    page->SetAbsolutePressureMode(true);
    EXPECT_EQ(cond->poAndT.PoType, 7) << "from the temperature stays with absolute pressures";
    for (unsigned id : {12601u, 12602u, 12603u, 12604u})
        EXPECT_FALSE(Enabled(w, id)) << id;
    EXPECT_TRUE(Enabled(w, 12605));
    EXPECT_TRUE(Enabled(w, 12606));
}

TEST_F(PageEditorTest, SeparatePageShowsNoChoiceForAnIntervalWithoutItsButton)
{
    // Without flag 1049 the form has no "at an interval" button: the page
    // must not show "measure each", which the run would not use.
    auto cond = NewConditions({});
    cond->poAndT.PoType = PoMeasureInterval;
    CSeparatePoAndTEditor page(5510, *cond, &host, false);
    ui::IWindow* w = page.GetWnd();
    EXPECT_EQ(page.GetOption(), 7);
    for (unsigned id = 12600; id <= 12606; ++id)
        EXPECT_FALSE(Checked(w, id)) << id;
    EXPECT_EQ(cond->poAndT.PoType, PoMeasureInterval);
    EXPECT_FALSE(page.IsModified());
}

TEST_F(PageEditorTest, SeparatePageKeepsPortThreeUntilChosen)
{
    auto cond = NewConditions({});
    cond->poAndT.PoType = 3;
    auto page = std::unique_ptr<CPoAndTEditor>(NewPoAndTEditor(5510, *cond, &host, false));
    auto* separate = dynamic_cast<CSeparatePoAndTEditor*>(page.get());
    ASSERT_NE(separate, nullptr);
    EXPECT_EQ(separate->GetOption(), 6);
    EXPECT_EQ(cond->poAndT.PoType, 3);
    ClickOn(page->GetWnd(), 12606);
    EXPECT_EQ(cond->poAndT.PoType, 0);
}

// With absolute pressures the separate page writes an entered Po in place
// of a measured or gas-calculated one; Po from the temperature stays, and so
// does the temperature type.
TEST_F(PageEditorTest, SeparatePageWritesAnEnteredPoForAbsolutePressures)
{
    struct SCase {
        std::uint16_t poType, tempType;
        std::uint16_t keptPo;
        unsigned checked;
    };
    const SCase cases[] = {
        {PoCalculateFromPsat, TempCalculatedFromPo, PoEntered, 12606},
        {PoMeasureSample, TempEntered, PoEntered, 12606},
        {PoCalculateFromT, TempEntered, PoCalculateFromT, 12605},
        {PoEntered, TempCalculatedFromPo, PoEntered, 12606},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poType << "/" << c.tempType);
        auto cond = NewConditions({});
        cond->poAndT.PoType = c.poType;
        cond->poAndT.temperatureType = c.tempType;
        CSeparatePoAndTEditor page(5510, *cond, &host, true);
        ui::IWindow* w = page.GetWnd();
        EXPECT_TRUE(Checked(w, c.checked));
        EXPECT_EQ(cond->poAndT.PoType, c.keptPo);
        EXPECT_EQ(cond->poAndT.temperatureType, c.tempType);
        EXPECT_FALSE(page.IsModified());
        EXPECT_FALSE(Enabled(w, 12604));
        page.SetAbsolutePressureMode(false);
        EXPECT_EQ(page.GetOption(), PoOptionFromPoType(c.keptPo)) << "clearing starts from what was shown";
        EXPECT_TRUE(Enabled(w, 12604));
    }
}

TEST_F(PageEditorTest, SeparatePageOpensThePsatAdsorptiveThroughItsOpener)
{
    auto cond = NewConditions({});
    {
        CSeparatePoAndTEditor bare(5510, *cond, &host, false);
        EXPECT_FALSE(Visible(bare.GetWnd(), 12615)) << "no adsorptive editor installed";
    }
    int opened = 0;
    SetPsatAdsorptiveOpener(
        [&](CSeparatePoAndTEditor&, CGasAdsAnalysisCond& c) { opened += &c == cond.get() ? 1 : 100; });
    CSeparatePoAndTEditor page(5510, *cond, &host, false);
    ui::IWindow* w = page.GetWnd();
    EXPECT_FALSE(Enabled(w, 12615));
    ClickOn(w, 12604);
    EXPECT_EQ(cond->poAndT.PoType, PoCalculateFromPsat);
    ASSERT_TRUE(Enabled(w, 12615));
    ClickOn(w, 12615);
    EXPECT_EQ(opened, 1);
    SetPsatAdsorptiveOpener({});
}

// The separate page picks the Psat gas from the adsorptive files or takes a
// typed name, which renames the conditions' Psat gas; the selector works
// only while Po is calculated from that gas, and undo gives the name back.
TEST_F(PageEditorTest, SeparatePageRenamesThePsatGasByATypedName)
{
    auto cond = NewConditions({});
    cond->psatAdsorptive.SetDescription(u"Nitrogen"_s);
    const CStr opened = cond->poAndT.psatGasDescription;
    CSeparatePoAndTEditor page(5510, *cond, &host, false);
    ui::IWindow* w = page.GetWnd();
    ASSERT_NE(page.GetPsatGasSelector(), nullptr);
    ui::IControl* combo = w->FindControl(11751);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsEditable());
    EXPECT_FALSE(Enabled(w, 11751));
    ClickOn(w, 12604);
    ASSERT_TRUE(Enabled(w, 11751));
    // The form's gas name and list button serve the collected data's editor.
    EXPECT_FALSE(Visible(w, 11752));
    EXPECT_FALSE(Visible(w, 11754));
    combo->SendFocus(true);
    combo->ReplaceTextAsUser(u"Argon, bath gas"_s);
    combo->SendFocus(false);
    EXPECT_EQ(cond->psatAdsorptive.GetDescription(), u"Argon, bath gas"_s);
    EXPECT_EQ(w->FindControl(12616)->GetText(), u"Argon, bath gas"_s) << "the name beside the choice follows";
    EXPECT_EQ(cond->poAndT.psatGasDescription, u"Argon, bath gas"_s) << "the name a run gives the Psat gas";
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(cond->analysisAdsorptive.GetDescription() == u"Argon, bath gas"_s, false) << "only the Psat gas";
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/po_page_psat_gas.png"));
    page.Undo();
    EXPECT_EQ(cond->psatAdsorptive.GetDescription(), u"Nitrogen"_s);
    EXPECT_EQ(cond->poAndT.psatGasDescription, opened);
}

// A frame that opens child frames for sub-editors.
class CPsatChildHost : public CContainer {
public:
    CPsatChildHost() : CContainer(u"Conditions"_s) {}
    ~CPsatChildHost() override
    {
        for (auto& child : children)
            child->FireEvent(child.get(), evClosing, kMsgDestroy);
    }
    int AddChild(Editor*, CCoordSubset*) override
    {
        children.push_back(std::make_unique<CContainer>(u"Child"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    int FindChildIndex(int templateId) const override
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (const Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == templateId)
                    return static_cast<int>(i);
        return -1;
    }
    CContainer* GetChildWindow(int index) const override
    {
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    }
    void ShowChild(int, bool) override { ++shown; }
    std::vector<std::unique_ptr<CContainer>> children;
    int shown = 0;
};

// The program's conditions editors give the Po page's "Saturation
// pressures..." button its table: the Psat gas's list in a child window,
// shown again when it is open.
TEST_F(PageEditorTest, PsatTableButtonOpensThePsatGasListOnce)
{
    SetPsatTableOpener({});
    auto cond = NewConditions({});
    cond->poAndT.PoType = PoCalculateFromPsat;
    CPsatChildHost frame;
    {
        CCombinedPoAndTEditor bare(PoAndTEditorTemplate(*cond, false), *cond, &frame, false);
        ASSERT_NE(Control(bare.GetWnd(), 11754), nullptr);
        EXPECT_FALSE(Enabled(bare.GetWnd(), 11754)) << "nothing installed yet";
    }
    InstallConditionsEditors();
    {
        CCombinedPoAndTEditor page(PoAndTEditorTemplate(*cond, false), *cond, &frame, false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_TRUE(Enabled(w, 11754));
        ClickOn(w, 11754);
        ASSERT_EQ(frame.children.size(), 1u);
        ASSERT_EQ(frame.children[0]->GetEditors().size(), 1u);
        auto* table = dynamic_cast<PSatTableEditor*>(frame.children[0]->GetEditors()[0]);
        ASSERT_NE(table, nullptr);
        const CPsatVsT& shown = table->GetTable()->GetShown();
        const CPsatVsT& list = cond->poAndT.psatGasPsatVsT;
        ASSERT_EQ(shown.GetCount(), list.GetCount()) << "the Psat gas's list";
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(shown.GetPsat(i), list.GetPsat(i)) << i;
        ClickOn(w, 11754);
        EXPECT_EQ(frame.children.size(), 1u) << "the open table is shown again";
        EXPECT_EQ(frame.shown, 2);
        frame.children[0]->FireEvent(frame.children[0].get(), evClosing, kMsgDestroy);
    }
    SetPsatTableOpener({});
}

// The Psat gas's own editor, open beside the separate page, holds the gas: a
// state notice freeing the file leaves the page's gas selector off until
// that window closes.
TEST_F(PageEditorTest, FreedFileLeavesThePsatGasToItsOpenEditor)
{
    auto cond = NewConditions({});
    cond->poAndT.PoType = PoCalculateFromPsat;
    InstallConditionsPages();
    CPsatChildHost frame;
    {
        CSeparatePoAndTEditor page(5510, *cond, &frame, false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_TRUE(Enabled(w, 11751));
        ClickOn(w, 12615);
        ASSERT_EQ(frame.children.size(), 1u);
        EXPECT_FALSE(Enabled(w, 11751));
        CodeRequest freed(0, CodeRequest::kStatusChanged);
        freed.SetCode(0);
        page.OnFileStateNotify(page.GetFileKey(), freed);
        EXPECT_FALSE(Enabled(w, 11751)) << "the gas's editor is still open";
        EXPECT_TRUE(Enabled(w, 12604));
        frame.children[0]->FireEvent(frame.children[0].get(), evClosing, kMsgDestroy);
        frame.children.clear();
        EXPECT_TRUE(Enabled(w, 11751));
    }
    for (EConditionsPage p : {EConditionsPage::Preparation, EConditionsPage::FreeSpace, EConditionsPage::PoAndT,
                              EConditionsPage::Backfill, EConditionsPage::Adsorptive})
        SetConditionsPageFactory(p, nullptr);
    SetPsatAdsorptiveOpener({});
}

// The Po page names the range of the Psat gas's list; an edit in the list's
// table, opened from the page, shows in that range at once.
TEST_F(PageEditorTest, ThePoPageShowsTheRangeOfTheEditedPsatTable)
{
    auto cond = NewConditions({});
    cond->poAndT.PoType = PoCalculateFromPsat;
    CPsatVsTDC& list = cond->poAndT.psatGasPsatVsT;
    list.Clear();
    list.AddPoint(700.0, 77.0);
    list.AddPoint(760.0, 77.4);
    InstallConditionsEditors();
    CPsatChildHost frame;
    {
        CCombinedPoAndTEditor page(PoAndTEditorTemplate(*cond, false), *cond, &frame, false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(Control(w, 11755), nullptr);
        EXPECT_GE(Control(w, 11755)->GetText().Find(u"760"_s), 0) << Control(w, 11755)->GetText().ToUtf8();
        ClickOn(w, 11754);
        ASSERT_EQ(frame.children.size(), 1u);
        auto* table = dynamic_cast<PSatTableEditor*>(frame.children[0]->GetEditors()[0]);
        ASSERT_NE(table, nullptr);
        table->GetTable()->GetGrid()->EditCellAsUser(1, 0, u"905"_s);
        ASSERT_DOUBLE_EQ(list.GetPsat(1), 905.0);
        const CStr range = Control(w, 11755)->GetText();
        EXPECT_GE(range.Find(u"905"_s), 0) << range.ToUtf8();
        EXPECT_LT(range.Find(u"760"_s), 0) << range.ToUtf8();
        frame.children[0]->FireEvent(frame.children[0].get(), evClosing, kMsgDestroy);
    }
    SetPsatTableOpener({});
}

TEST_F(PageEditorTest, FreeSpacePageKeepsWhatItCannotShow)
{
    // The classic model: an analysis value of 45 shows as 0 (what a run
    // uses) and stays 45 in the file.
    auto classic = NewConditions({1031});
    classic->freeSpace.type = 6;
    classic->freeSpace.enteredAnalysis.SetValue(45.0);
    ASSERT_EQ(FreespaceEditorTemplate(*classic), conditionsforms::kFreeSpaceClassic);
    auto page = std::make_unique<CGasAdsFreespaceEditor>(FreespaceEditorTemplate(*classic), *classic, &host);
    ui::IWindow* w = page->GetWnd();
    EXPECT_EQ(page->GetShownType(), 0) << "the form ends at 11525";
    EXPECT_EQ(classic->freeSpace.type, 6);
    EXPECT_EQ(classic->freeSpace.enteredAnalysis.GetValue(), 45.0);
    EXPECT_FALSE(page->IsModified());
    ClickOn(w, 11523);
    EXPECT_EQ(classic->freeSpace.type, 2);
    TypeInto(w, 11534, u"-2.5");
    EXPECT_DOUBLE_EQ(classic->freeSpace.enteredAnalysis.GetValue(), -2.5);
    TypeInto(w, 11534, u"12");
    EXPECT_EQ(page->FindField(11534)->GetErrorKind(), feRange);
    EXPECT_DOUBLE_EQ(classic->freeSpace.enteredAnalysis.GetValue(), -2.5);
    page->Undo();
    EXPECT_EQ(classic->freeSpace.enteredAnalysis.GetValue(), 45.0);
    EXPECT_EQ(classic->freeSpace.type, 6);

    // Presets: their fields follow the preset kind.
    auto preset = NewConditions({1043});
    auto second = std::make_unique<CGasAdsFreespaceEditor>(FreespaceEditorTemplate(*preset), *preset, &host);
    ui::IWindow* w2 = second->GetWnd();
    EXPECT_FALSE(Enabled(w2, 12520));
    ClickOn(w2, 11522);
    EXPECT_TRUE(Enabled(w2, 12520));
    EXPECT_FALSE(Enabled(w2, 11531));
    TypeInto(w2, 12520, u"17.5");
    EXPECT_DOUBLE_EQ(preset->freeSpace.GetAmbientFreeSpace().GetValue(), 17.5);
    EXPECT_TRUE(w2->SaveImage(Png("conditions_free_space_page.png")));
}

} // namespace

namespace {

// The free-space page opens each value for its kind: the entered values
// with "entered", the evacuation and outgas settings with "measured"; the
// model with flag 8204 names the entered values by its own labels. A file
// state that locks the page leaves the outgas duration to its check box.
TEST_F(PageEditorTest, FreeSpaceValuesOpenForTheirKind)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        std::uint16_t type;
        int answer;
        std::uint16_t state;
        bool entered, measured;
        int ambientLabel;
    };
    const SCase cases[] = {
        {{}, FreeSpaceEntered, 0, 0, true, false, 0},
        {{}, FreeSpaceMeasured, 0, 0, false, true, 0},
        {{8204}, FreeSpaceEntered, 0, 0, true, false, 8189},
        {{}, FreeSpaceMeasured, 1, 2, false, false, 0}, // locked: mask 7 meets state 2
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " state " << c.state);
        auto cond = NewConditions(c.flags);
        cond->freeSpace.type = c.type;
        cond->freeSpace.outgasTest = 1;
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), c.answer, c.state);
        CGasAdsFreespaceEditor page(FreespaceEditorTemplate(*cond), *cond, &host);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(w, nullptr);
        for (unsigned id : {11531u, 11534u})
            EXPECT_EQ(Enabled(w, id), c.entered) << id;
        for (unsigned id : {11536u, 11540u, 11541u})
            EXPECT_EQ(Enabled(w, id), c.measured) << id;
        EXPECT_TRUE(Enabled(w, 11543)) << "the outgas duration follows its check box only";
        if (c.ambientLabel != 0)
            EXPECT_EQ(w->FindControl(11530)->GetText(), CStr(c.ambientLabel));
    }
}

TEST_F(PageEditorTest, ChoiceTellsTheOtherHolders)
{
    auto cond = NewConditions({});
    PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 2, 0);
    CCombinedPoAndTEditor page(5217, *cond, &host, false);
    EXPECT_EQ(holder.changes, 0) << "opening tells nobody";
    ClickOn(page.GetWnd(), 11713);
    EXPECT_GE(holder.changes, 1);
}

// The backfill page under the file's lock state: its two check boxes take
// lock mask 7, or 5 on a model with field flag 8202; the adsorptive selector
// takes mask 7 and, while the state lacks bit 2, is enabled exactly while
// the termination backfill is on; the gas caption follows that check box.
TEST_F(PageEditorTest, BackfillPageFollowsTheFileStateAndTheTerminationFlag)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        int answer;
        std::uint16_t state;
        std::uint16_t termination;
        bool checksEnabled, selectorEnabled;
    };
    const SCase cases[] = {
        {{}, 1, 2, 1, false, false},     // state 2 meets mask 7 everywhere
        {{8202}, 1, 2, 1, true, false},  // mask 5 leaves the check boxes, the selector stays locked
        {{}, 1, 8, 1, true, true},       // nothing locked: the selector follows the flag
        {{}, 1, 8, 0, true, false},      // the flag off keeps the selector off
        {{8202}, 1, 1, 1, false, false}, // state 1 meets mask 5 and 7
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << "/" << c.state << " termination " << c.termination);
        auto cond = NewConditions(c.flags);
        cond->backfill.terminationBackfill = c.termination;
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), c.answer, c.state);
        CGasAdsAnalysisBackfEditor page(CGasAdsAnalysisBackfEditor::kTemplateSelector, &cond->backfill,
                                        &cond->termBackfillAdsorptive, &host, cond->GetHub(), cond->GetFileSpec());
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(page.GetSelector(), nullptr);
        EXPECT_EQ(Enabled(w, CGasAdsAnalysisBackfEditor::kBackfillCheck), c.checksEnabled);
        EXPECT_EQ(Enabled(w, CGasAdsAnalysisBackfEditor::kTerminationCheck), c.checksEnabled);
        EXPECT_EQ(Enabled(w, CGasAdsAnalysisBackfEditor::kGasSelector), c.selectorEnabled);
        EXPECT_EQ(Enabled(w, 11707), c.termination != 0);
        if (c.checksEnabled && c.state == 8) {
            ClickOn(w, CGasAdsAnalysisBackfEditor::kTerminationCheck);
            EXPECT_EQ(cond->backfill.terminationBackfill != 0, c.termination == 0);
            EXPECT_EQ(Enabled(w, CGasAdsAnalysisBackfEditor::kGasSelector), c.termination == 0);
            EXPECT_EQ(Enabled(w, 11707), c.termination == 0);
        }
    }
}

TEST_F(PageEditorTest, PagesFollowTheFileState)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        int answer;
        std::uint16_t state;
        bool empty, choiceEnabled, intervalEnabled, freeSpaceEnabled;
    };
    const SCase cases[] = {
        {{}, 0, 0, true, false, false, true},        // refused: the Po page stays empty
        {{}, 1, 2, false, false, false, false},      // state 2 meets mask 7
        {{8202}, 1, 2, false, false, true, true},    // mask 5: state 2 leaves the values, the choice stays locked
        {{}, 1, 8, false, true, true, true},         // state 8 locks nothing
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << "/" << c.state);
        auto cond = NewConditions(c.flags);
        cond->poAndT.PoType = PoMeasureInterval;
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), c.answer, c.state);
        CCombinedPoAndTEditor page(5217, *cond, &host, false);
        EXPECT_EQ(page.GetFields().empty() || page.GetSelectionField() == nullptr, c.empty);
        if (!c.empty) {
            ui::IWindow* w = page.GetWnd();
            EXPECT_EQ(page.GetLockState(), c.state);
            EXPECT_EQ(Enabled(w, 11714), c.choiceEnabled);
            EXPECT_EQ(Enabled(w, 11748), c.intervalEnabled);
        }
        CGasAdsFreespaceEditor freeSpace(FreespaceEditorTemplate(*cond), *cond, &host);
        EXPECT_EQ(Enabled(freeSpace.GetWnd(), 11521), c.freeSpaceEnabled);
    }
}

} // namespace

namespace {

// A heating model's preparation page edits the heating steps: the grid
// shows the stored steps, takes rows and values while the sample is heated,
// is read-only while it is not, and undo gives the steps back.
TEST_F(PageEditorTest, PreparationPageEditsTheHeatingSteps)
{
    auto cond = NewConditions({1042});
    CGasAdsAnalysisPrep& prep = cond->preparation;
    prep.heating = 1;
    CPrepDegasTable::SStep first;
    first.targetTemperature = 120.0;
    first.rampRates[CPrepDegasStepsEditor::kRampIndex] = 5.0;
    first.holdTime = 30;
    ASSERT_TRUE(prep.degasSteps.Append(first));
    CGasAdsAnalysisPrepEditor page(PrepEditorTemplate(*cond), *cond, &host);
    ui::IWindow* w = page.GetWnd();
    CPrepDegasStepsEditor* steps = page.GetStepsEditor();
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(steps->GetCellValue(0, 0), 120.0);
    EXPECT_DOUBLE_EQ(steps->GetCellValue(0, 1), 5.0);
    EXPECT_DOUBLE_EQ(steps->GetCellValue(0, 2), 30.0);
    EXPECT_FALSE(page.IsModified()) << "opening writes nothing";
    EXPECT_TRUE(w->SaveImage(Png("preparation_page_steps.png")));
    // The heating target is held in degrees Celsius and shown and typed in
    // the user's temperature unit, with the unit beside it.
    EXPECT_NEAR(std::stod(Control(w, 204)->GetText().Trim().ToUtf8()), units::AbsTempInternalC.ToDisplay(30.0), 0.5);
    EXPECT_EQ(Control(w, 205)->GetText(), units::AbsTempInternalC.GetUnitText());
    const CStr typed = CStr::FromUtf8(std::to_string(units::AbsTempInternalC.ToDisplay(150.0)));
    TypeInto(w, 204, typed.GetWide());
    EXPECT_NEAR(prep.heatingTarget, 150.0, 0.5) << "whole degrees as shown";

    ClickOn(w, 2163); // append
    ASSERT_EQ(prep.degasSteps.GetCount(), 2u);
    // 200 °C, typed in the user's temperature unit.
    const double shown = units::AbsTempInternalC.ToDisplay(200.0);
    steps->GetGrid()->EditCellAsUser(1, 0, CStr::FromUtf8(std::to_string(shown)));
    steps->GetGrid()->EditCellAsUser(1, 1, u"99"_s);
    EXPECT_NEAR(prep.degasSteps.GetStep(1).targetTemperature, 200.0, 1e-6);
    EXPECT_LE(prep.degasSteps.GetStep(1).rampRates[CPrepDegasStepsEditor::kRampIndex], 20.0)
        << "a rate beyond the mantle's is not stored";
    EXPECT_TRUE(page.IsModified());

    ClickOn(w, 12509); // heating off: the steps do not apply
    EXPECT_EQ(prep.heating, 0);
    EXPECT_TRUE(steps->AreCellsReadOnly());
    EXPECT_FALSE(Enabled(w, 2163));
    ClickOn(w, 12509);
    EXPECT_FALSE(steps->AreCellsReadOnly());

    page.Undo();
    EXPECT_EQ(prep.degasSteps.GetCount(), 1u);
    EXPECT_EQ(steps->GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(prep.degasSteps.GetStep(0).targetTemperature, 120.0);
}

TEST_F(PageEditorTest, PreparationPageFollowsItsSwitches)
{
    auto cond = NewConditions({1042, 1041});
    CGasAdsAnalysisPrep& prep = cond->preparation;
    prep.elevatorOperation = 3;
    prep.heating = 0;
    ASSERT_EQ(PrepEditorTemplate(*cond), conditionsforms::kPrepHeating);
    CGasAdsAnalysisPrepEditor page(PrepEditorTemplate(*cond), *cond, &host);
    ui::IWindow* w = page.GetWnd();
    EXPECT_EQ(page.GetShownElevator(), 0u);
    EXPECT_EQ(prep.elevatorOperation, 3u) << "opening changes nothing";
    EXPECT_FALSE(page.IsModified());
    for (unsigned id : {204u, 201u, 228u})
        EXPECT_FALSE(Enabled(w, id)) << id;
    ClickOn(w, 12509);
    EXPECT_EQ(prep.heating, 1);
    for (unsigned id : {204u, 201u, 228u})
        EXPECT_TRUE(Enabled(w, id)) << id;

    EXPECT_TRUE(Enabled(w, 11672));
    ClickOn(w, 11671);  // fast evacuation: rate and pressure do not apply
    EXPECT_FALSE(Enabled(w, 11672));
    EXPECT_FALSE(Enabled(w, 11675));
    TypeInto(w, 11601, u"2.5");
    EXPECT_DOUBLE_EQ(prep.evacuationTime, 2.5);
    ClickOn(w, 12512);
    EXPECT_EQ(prep.elevatorOperation, 1u);

    page.Undo();
    EXPECT_EQ(prep.elevatorOperation, 3u);
    EXPECT_EQ(prep.heating, 0);
    EXPECT_DOUBLE_EQ(prep.evacuationTime, 0.1);
    EXPECT_FALSE(Enabled(w, 204));
}

// While another holder reports state 2, a model with field flag 8202 keeps
// the heating values and the heating steps editable (their lock mask 5),
// while the heating and backfill switches stay locked (mask 7); without the
// flag state 2 locks them all.
TEST_F(PageEditorTest, PreparationHeatingStepsLockWithTheHeatingValues)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        bool valuesEnabled;
    };
    const SCase cases[] = {
        {{1042, 1041, 8202}, true},
        {{1042, 1041}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.flags.size());
        auto cond = NewConditions(c.flags);
        cond->preparation.heating = 1;
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 1, 2);
        CGasAdsAnalysisPrepEditor page(PrepEditorTemplate(*cond), *cond, &host);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(page.GetStepsEditor(), nullptr);
        EXPECT_FALSE(Enabled(w, 12509)) << "the heating switch";
        EXPECT_FALSE(Enabled(w, 12506)) << "the backfill switch";
        EXPECT_EQ(Enabled(w, 204), c.valuesEnabled) << "the target temperature";
        EXPECT_EQ(Enabled(w, CGasAdsAnalysisPrepEditor::kStepGrid), c.valuesEnabled) << "the steps";
        EXPECT_EQ(Enabled(w, 2163), c.valuesEnabled) << "the append button";
        if (c.valuesEnabled)
            EXPECT_TRUE(w->SaveImage(Png("preparation_page_locked_8202.png")));
    }
}

// Every value of the preparation page shows its unit beside it, the one the
// options report prints it in, and the elevator's choices carry one caption,
// not a label over a box of the same title.
TEST_F(PageEditorTest, PreparationValuesShowTheirUnitsAndOneElevatorCaption)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        const CUnitCategory* rate;
        int timeUnit;
        bool leakTest;
    };
    const SCase cases[] = {
        {{1042, 1041}, &units::GasPressureRate, 10277, true},
        {{1042, 1041, 1030}, &units::GasPressureRate_B, 10279, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.flags.size());
        auto cond = NewConditions(c.flags);
        CGasAdsAnalysisPrepEditor page(PrepEditorTemplate(*cond), *cond, &host);
        ui::IWindow* w = page.GetWnd();
        auto text = [&](unsigned id) {
            ui::IControl* control = w->FindControl(id);
            return control ? control->GetText() : CStr(u"(no control)");
        };
        EXPECT_EQ(text(11674), CCompositeUnit({c.rate}).GetText(false));
        EXPECT_EQ(text(11610), CStr(c.timeUnit));
        EXPECT_EQ(text(11677), CCompositeUnit({&units::GasPressure}).GetText(false));
        if (c.leakTest)
            EXPECT_EQ(text(11614), CStr(10278));
        for (unsigned unit : {205u, 202u, 229u})
            EXPECT_FALSE(text(unit).IsEmpty()) << unit;
        int elevatorCaptions = 0;
        for (ui::IControl* control : w->GetControls())
            if (control->GetText().FindText(u"Elevator") >= 0)
                ++elevatorCaptions;
        EXPECT_EQ(elevatorCaptions, 1);
    }
}

} // namespace

namespace {

// A page opened while the file was locked (state 2 meets mask 7), whose file
// is then freed (state 8): the fields the state locked open again, but what
// the page's own code greys for the shown choice stays greyed.
TEST_F(PageEditorTest, PagesKeepTheirOwnGreyedFieldsWhenTheFileIsFreed)
{
    struct SCase {
        const char* what;
        std::function<std::unique_ptr<Editor>(CGasAdsAnalysisCond&, CContainer&)> open;
        std::vector<unsigned> opened, greyed;
    };
    const SCase cases[] = {
        {"preparation, heating off",
         [](CGasAdsAnalysisCond& c, CContainer& h) -> std::unique_ptr<Editor> {
             c.preparation.heating = 0;
             return std::make_unique<CGasAdsAnalysisPrepEditor>(PrepEditorTemplate(c), c, &h);
         },
         {12509u},
         {204u, 201u, 228u}},
        {"backfill, termination off",
         [](CGasAdsAnalysisCond& c, CContainer& h) -> std::unique_ptr<Editor> {
             c.backfill.terminationBackfill = 0;
             return std::make_unique<CGasAdsAnalysisBackfEditor>(CGasAdsAnalysisBackfEditor::kTemplateSelector,
                                                                 &c.backfill, &c.termBackfillAdsorptive, &h, c.GetHub(),
                                                                 c.GetFileSpec());
         },
         {CGasAdsAnalysisBackfEditor::kTerminationCheck},
         {CGasAdsAnalysisBackfEditor::kGasSelector}},
        {"combined Po and T, absolute pressures",
         [](CGasAdsAnalysisCond& c, CContainer& h) -> std::unique_ptr<Editor> {
             return std::make_unique<CCombinedPoAndTEditor>(5217, c, &h, true);
         },
         {11745u},
         {11714u}},
        {"separate Po and T, temperature from Po",
         [](CGasAdsAnalysisCond& c, CContainer& h) -> std::unique_ptr<Editor> {
             c.poAndT.PoType = PoMeasureSample;
             c.poAndT.temperatureType = TempCalculatedFromPo;
             return std::make_unique<CSeparatePoAndTEditor>(5510, c, &h, false);
         },
         {12610u},
         {11745u}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto cond = NewConditions({1042, 1041});
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 1, 2);
        std::unique_ptr<Editor> page = c.open(*cond, host);
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);
        for (unsigned id : c.opened)
            EXPECT_FALSE(Enabled(w, id)) << "locked at opening " << id;
        holder.Announce(cond->GetFileSpec(), 8);
        for (unsigned id : c.opened)
            EXPECT_TRUE(Enabled(w, id)) << "freed " << id;
        for (unsigned id : c.greyed)
            EXPECT_FALSE(Enabled(w, id)) << "greyed by the page " << id;
        holder.Announce(cond->GetFileSpec(), 2);
        for (unsigned id : c.opened)
            EXPECT_FALSE(Enabled(w, id)) << "locked again " << id;
        for (unsigned id : c.greyed)
            EXPECT_FALSE(Enabled(w, id)) << "locked again " << id;
    }
}

// The combined page follows the freed state in its own choices: the choice
// a user makes afterwards is not greyed as if the file were still locked.
TEST_F(PageEditorTest, CombinedPoAndTPageTakesTheFreedState)
{
    auto cond = NewConditions({});
    cond->poAndT.PoType = PoMeasureInterval;
    PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 1, 2);
    CCombinedPoAndTEditor page(5217, *cond, &host, false);
    ui::IWindow* w = page.GetWnd();
    EXPECT_FALSE(Enabled(w, 11714));
    holder.Announce(cond->GetFileSpec(), 8);
    EXPECT_EQ(page.GetLockState(), 8);
    EXPECT_TRUE(Enabled(w, 11714));
    ClickOn(w, 11715);
    EXPECT_TRUE(Enabled(w, 11714)) << "a choice after the file is freed keeps the choices open";
}

// The adsorptive page of the conditions locks none of its fields, so any
// state notice switches them all on: the dose options still follow the
// dosing mode (only the first two modes take them), the mixture box the
// vapor mode.
TEST_F(PageEditorTest, AdsorptivePageKeepsItsModeRulesAfterAStateNotice)
{
    RegisterAdsorptiveEditorTemplates();
    struct SCase {
        std::int32_t mode;
        bool optionsEnabled, mixtureEnabled;
    };
    const SCase cases[] = {{0, false, true}, {1, true, true}, {kDosingVapor, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        auto cond = NewConditions({8197, 8198, 8199, 8200});
        cond->analysisAdsorptive.GetData().dosingMode = c.mode;
        PageStateHolder holder(cond->GetHub(), cond->GetFileSpec(), 1, 8);
        CGasAdsAdsorptiveDataEditor page(adsorptiveforms::kModelProperties, &cond->analysisAdsorptive, &host, true);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(page.FindField(100), nullptr);
        holder.Announce(cond->GetFileSpec(), 0);
        EXPECT_EQ(Enabled(w, 100), c.optionsEnabled);
        EXPECT_EQ(Enabled(w, 120), c.optionsEnabled);
        if (page.FindField(160))
            EXPECT_EQ(Enabled(w, 160), c.mixtureEnabled);
    }
}

} // namespace
