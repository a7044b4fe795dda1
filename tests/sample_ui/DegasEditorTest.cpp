// The degas-conditions forms: which fields each degas layout shows, the
// vacuum set point, the step grid's limits, loading a conditions file and
// taking (and giving back) the conditions of a prep unit's port.

#include "EditorFixture.h"

#include "datafiles/CodeRequest.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CKVGridField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "sample_ui/CDegasCondEditor.h"
#include "sample_ui/CDegasTableEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using test::EditorFixture;

using test::OptionsWith;

// Prep unit 2 (index 1) of two systems holds conditions for its third port.
class CFakePrepUnits : public CPrepUnitDegasSource {
public:
    // Fills port3 with three steps: step 0 is overwritten, then two copies are inserted before it,
    // which gives the three rows the port test counts. The values 77 and 2.5 differ from what the
    // edited conditions hold, so a copy that did not happen shows up.
    CFakePrepUnits() : port3(nullptr, CFileSpec(), accessvalue::kRead)
    {
        port3.EvacTime = 77;
        CDegasTableEntry step;
        step.PrepRamp = 2.5;
        port3.GetTable().GetStep(0) = step;
        port3.GetTable().Insert(step, 0);
        port3.GetTable().Insert(step, 0);
        // Kind 4 goes with PrepRamp, the ramp set above: the port test reads 2.5 back from the
        // grid's ramp column.
        port3.GetTable().SetRampKind(4);
    }
    int GetUnitCount() const override { return 2; }
    bool IsPrepUnit(int index) const override { return index == 1; }
    // Unit and port count from 0 here, while item 0 of the port combo means none, so port 2 is
    // combo item 3. The conditions stay owned by the fake; callers get a pointer into it.
    const CDegasCond* GetPortConditions(int unit, int port) const override
    {
        return unit == 1 && port == 2 ? &port3 : nullptr;
    }
    CDegasCond port3;
};

class DegasEditorTest : public EditorFixture {
protected:
    // A prep unit source set by a test lives on that test's stack, so the global pointer is
    // cleared before the base teardown processes pending window events.
    void TearDown() override
    {
        SetPrepUnitDegasSource(nullptr);
        ClearSubsetOptionsRegistry();
        EditorFixture::TearDown();
    }
    // The options are registered under the file's name first, because the section then looks them
    // up by that name. The section already exists when it learns its options, so whatever is fixed
    // at construction, such as the ramp kind, does not follow them.
    std::unique_ptr<CDegasCond> NewConditions(const char* name, const std::vector<std::int32_t>& options)
    {
        RegisterSubsetOptions(CStr::FromUtf8(name), OptionsWith(options));
        auto cond = std::make_unique<CDegasCond>(&m_manager, Path(name), accessvalue::kEdit);
        cond->UseSubsetOptions(CStr::FromUtf8(name));
        return cond;
    }
    // The template number is worked out from the conditions' options, so these must be in place
    // before the call. The editor works on cond itself, not on a copy, so cond has to outlive it;
    // the tests declare it first.
    std::unique_ptr<CDegasCondEditor> Open(CDegasCond& cond)
    {
        return std::make_unique<CDegasCondEditor>(DegasEditorTemplate(cond), &cond, &host);
    }
    CContainer host{u"Degas"_s};
};

TEST_F(DegasEditorTest, LayoutsChooseTemplateAndFields)
{
    struct SCase {
        const char* name;
        std::vector<std::int32_t> options;
        int form;
        bool grid, heating, evacuation, backfillType, prepUnit;
    };
    // Option 3072 brings the step grid and 3073 alone the single heating fields. Together they
    // give form 5052, which has the grid but no prep unit choice; 3076 beside 3072 gives 5053,
    // which has no evacuation fields.
    const SCase cases[] = {
        {"none.DEG", {}, 5051, false, false, false, false, false},
        {"fine.DEG", {3073}, 5051, false, true, true, false, false},
        {"steps.DEG", {3072, 3073}, 5052, true, false, true, true, false},
        {"prep.DEG", {3072}, 5050, true, false, true, true, true},
        {"mantle.DEG", {3072, 3076}, 5053, true, false, false, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto cond = NewConditions(c.name, c.options);
        ASSERT_EQ(DegasEditorTemplate(*cond), c.form);
        auto editor = Open(*cond);
        EXPECT_NE(editor->FindField(99), nullptr) << "the file combo is always there";
        EXPECT_EQ(editor->GetStepGrid() != nullptr, c.grid);
        EXPECT_EQ(editor->FindField(219) != nullptr, c.heating);
        EXPECT_EQ(editor->FindField(201) != nullptr, c.evacuation);
        EXPECT_EQ(editor->FindField(230) != nullptr, c.evacuation);
        EXPECT_EQ(editor->FindField(231) != nullptr, c.backfillType);
        EXPECT_EQ(editor->GetPrepUnitCombo() != nullptr, c.prepUnit);
        // No prep unit source is set in this test, so the unit and port combos exist on the form
        // but stay disabled.
        if (c.prepUnit) {
            EXPECT_FALSE(Enabled(editor->GetWnd(), 233)) << "no prep unit installed";
            EXPECT_FALSE(Enabled(editor->GetWnd(), 234));
        }
    }
}

TEST_F(DegasEditorTest, VacuumSetPointAndBackfillType)
{
    auto cond = NewConditions("vac.DEG", {3073});
    // The level is stored in mmHg and shown in thousandths of it: 0.01 * 1000 reads as 10, and a
    // typed 20 is stored as 20 / 1000 = 0.02.
    cond->VacuumLevel = 0.01;
    auto editor = Open(*cond);
    ui::IWindow* w = editor->GetWnd();
    EXPECT_EQ(Control(w, 213)->GetText(), u"10"_s);
    TypeInto(w, 213, u"20");
    EXPECT_DOUBLE_EQ(cond->VacuumLevel, 0.02);
    EXPECT_TRUE(w->SaveImage(Png("degas_conditions_editor.png")));
    // 600 would be 0.6 mmHg, which is over the limit. The field keeps a range error and the
    // conditions keep the last accepted value, 0.02.
    TypeInto(w, 213, u"600");
    EXPECT_EQ(editor->FindField(213)->GetErrorKind(), feRange);
    EXPECT_DOUBLE_EQ(cond->VacuumLevel, 0.02);

    auto steps = NewConditions("bf.DEG", {3072, 3073});
    // Backfill is switched off before the form opens, to check the first state of the gas field.
    // The click on 230 then has to enable 231 on the open form.
    steps->Backfill = 0;
    auto second = Open(*steps);
    EXPECT_FALSE(Enabled(second->GetWnd(), 231)) << "no backfill, no backfill gas";
    Control(second->GetWnd(), 230)->Click();
    EXPECT_TRUE(Enabled(second->GetWnd(), 231));
}

// The vacuum set point is shown in the vacuum unit of the user's pressure
// unit, its unit label says which, and a typed value reads back as typed.
TEST_F(DegasEditorTest, VacuumSetPointReadsInTheUsersVacuumUnit)
{
    // The active pressure unit is shared by the whole program, so it is kept here and put back
    // after the loop for the tests that follow.
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    // Worked for Pa: one mmHg is 101.325 / 760 = 0.13332 kPa, so 0.01 mmHg is 1.3332 Pa and shows
    // as 1.3. Typing 2.7 stores 2.7 / 0.13332 / 1000, about 0.02025 mmHg. For µbar the same level
    // is 13.332 and shows as 13.
    const struct {
        std::int16_t pressureUnit;
        const char16_t* shown; // a level of 0.01 mmHg
        const char16_t* unit;
        const char16_t* typed;
        double level; // mmHg
    } cases[] = {
        {34, u"10", u"\u00B5mHg", u"20", 0.02},
        {32, u"1.3", u"Pa", u"2.7", 2.7 / (101.325 / 760.0) / 1000.0},
        {33, u"13", u"\u00B5bar", u"27", 27.0 / (1013.25 / 760.0) / 1000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressureUnit);
        // The unit is chosen before the editor is made, so the set point and its label are both
        // built in it.
        units::GasPressure.SetActiveUnit(c.pressureUnit);
        auto cond = NewConditions("vacunit.DEG", {3073});
        cond->VacuumLevel = 0.01;
        auto editor = Open(*cond);
        ui::IWindow* w = editor->GetWnd();
        EXPECT_EQ(Control(w, 213)->GetText(), CStr(c.shown));
        EXPECT_EQ(Control(w, 214)->GetText(), CStr(c.unit));
        TypeInto(w, 213, c.typed);
        EXPECT_NEAR(cond->VacuumLevel, c.level, 1e-9);
        EXPECT_EQ(Control(w, 213)->GetText(), CStr(c.typed));
        if (c.pressureUnit == 32)
            EXPECT_TRUE(w->SaveImage(Png("degas_vacuum_set_point_pa.png")));
        // Each round registers the same name again, so the registration of the last round is
        // dropped first.
        ClearSubsetOptionsRegistry();
    }
    units::GasPressure.SetActiveUnit(before);
}

TEST_F(DegasEditorTest, StepGridKeepsOneToFiveSteps)
{
    auto cond = NewConditions("grid.DEG", {3072, 3073});
    // The table is emptied before the form opens; opening it has to put one step into the
    // conditions themselves, not just a row on the screen.
    cond->GetTable().Clear();
    auto editor = Open(*cond);
    CDegasTableEditor* grid = editor->GetStepGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(cond->GetTable().GetCount(), 1) << "an empty table shows one default step";
    EXPECT_EQ(grid->GetRowCount(), 1);
    // Six inserts start from one step: four of them reach the limit of five and the last two must
    // change nothing. The focus is set before each click so that the command has a row to work on.
    for (int i = 0; i < 6; ++i) {
        grid->GetGrid()->SetFocusCellAt(0, 0);
        Control(editor->GetWnd(), 2163)->Click();
    }
    EXPECT_EQ(cond->GetTable().GetCount(), 5);
    EXPECT_EQ(grid->GetRowCount(), 5);
    // Temperatures are typed in the user's unit.
    const CCompositeUnit celsius = CCompositeUnit::FromCategory(units::AbsTempInternalC);
    // Turns a temperature in °C into the text a user would type in the active unit, so the checks
    // hold whichever unit is set: 200 becomes "200.00" in °C and "392.00" in °F.
    auto typed = [&](double c) { return CStr(CFormat(u"%.2f") % celsius.ToDisplay(c)); };
    grid->GetGrid()->EditCellAsUser(1, 0, typed(200));
    EXPECT_NEAR(cond->GetTable().GetStep(1).SoakTemp, 200.0, 1e-3);
    grid->GetGrid()->EditCellAsUser(1, 0, typed(500));
    EXPECT_NEAR(cond->GetTable().GetStep(1).SoakTemp, 200.0, 1e-3) << "outside the limits: not stored";
    // The hold column is asked for rather than written as a number, since its place depends on
    // whether the grid has a ramp column.
    grid->GetGrid()->EditCellAsUser(2, grid->HoldColumn(), u"45"_s);
    EXPECT_EQ(cond->GetTable().GetStep(2).SoakTime, 45);
    // Six removals meet five steps: four bring the table down to one and the last two are refused.
    for (int i = 0; i < 6; ++i) {
        grid->GetGrid()->SetFocusCellAt(0, 0);
        Control(editor->GetWnd(), 2164)->Click();
    }
    EXPECT_EQ(cond->GetTable().GetCount(), 1) << "the last step stays";
    EXPECT_TRUE(editor->IsModified());
}

// While the sample is in an analysis its degas program is fixed: the step
// grid takes no edits; the same sample out of an analysis edits it.
TEST_F(DegasEditorTest, StepGridOfASampleInAnalysisIsReadOnly)
{
    RegisterSubsetOptions(u"inrun"_s, OptionsWith({3072, 3073}));
    // Status 2 is in analysis and 8 is not. Each status gets a sample file of its own, so the
    // second round does not meet the first one's sample.
    for (const auto& [status, locked] : {std::pair<std::uint16_t, bool>{2, true}, {8, false}}) {
        SCOPED_TRACE(status);
        auto sample = NewSample(status == 2 ? "inrun.SMP" : "idle.SMP");
        sample->UseSubsetOptions(u"inrun"_s);
        sample->SetStatus(status);
        // The conditions belong to the sample, so the editor works on a part of it and, being
        // declared later, is destroyed before it.
        CDegasCond& cond = *sample->GetDegasConditions();
        auto editor = Open(cond);
        ASSERT_NE(editor->GetStepGrid(), nullptr);
        EXPECT_EQ(editor->GetStepGrid()->AreCellsReadOnly(), locked);
    }
}

// The same sample's state changing later (the analysis ends, another
// starts) fixes or frees the steps as opening under that state would.
TEST_F(DegasEditorTest, StepGridFollowsALaterStateChange)
{
    RegisterSubsetOptions(u"laterrun"_s, OptionsWith({3072, 3073}));
    auto sample = NewSample("laterrun.SMP");
    sample->UseSubsetOptions(u"laterrun"_s);
    sample->SetStatus(2);
    auto editor = Open(*sample->GetDegasConditions());
    ASSERT_NE(editor->GetStepGrid(), nullptr);
    ASSERT_TRUE(editor->GetStepGrid()->AreCellsReadOnly());
    // The sample starts locked under status 2, and each status here turns the lock the other way,
    // so a notice that had no effect fails at once.
    for (const auto& [status, locked] :
         {std::pair<std::uint16_t, bool>{8, false}, {32, true}, {0, false}, {1, true}, {4, false}}) {
        SCOPED_TRACE(status);
        // The sample's own status is not set again in this loop; the new state reaches the editor
        // as the code of the notice. The editor's own file key is passed, so the notice concerns
        // the file it shows.
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(status);
        editor->OnFileStateNotify(editor->GetFileKey(), notice);
        EXPECT_EQ(editor->GetStepGrid()->AreCellsReadOnly(), locked);
    }
}

// The backfill gas is chosen only while backfill is on: a status that
// leaves the fields unlocked (8, not in analysis) keeps it greyed with
// backfill off; a sample in analysis (status 2) locks both.
TEST_F(DegasEditorTest, BackfillGasStaysGreyedWithoutBackfillUnderEveryStatus)
{
    RegisterSubsetOptions(u"backfill"_s, OptionsWith({3072, 3073}));
    struct SCase {
        std::uint16_t status, backfill;
        bool backfillEnabled, gasEnabled;
    };
    const SCase cases[] = {
        {8, 0, true, false},
        {8, 1, true, true},
        {2, 0, false, false},
        {2, 1, false, false},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", backfill " << c.backfill);
        // The counter gives each case a new file, backfill0.SMP to backfill3.SMP, so no status or
        // backfill value carries over from the case before.
        const std::string name = "backfill" + std::to_string(n++) + ".SMP";
        auto sample = NewSample(name.c_str());
        sample->UseSubsetOptions(u"backfill"_s);
        sample->SetStatus(c.status);
        CDegasCond& cond = *sample->GetDegasConditions();
        cond.Backfill = c.backfill;
        auto editor = Open(cond);
        ui::IWindow* w = editor->GetWnd();
        // Enabled() also returns false for a control that does not exist, so without this check a
        // form lacking the gas field would pass as greyed.
        ASSERT_NE(editor->FindField(231), nullptr);
        EXPECT_EQ(Enabled(w, 230), c.backfillEnabled);
        EXPECT_EQ(Enabled(w, 231), c.gasEnabled);
        EXPECT_EQ(Enabled(w, 232), c.gasEnabled);
    }
}

// On the station form, control 155 belongs to models with option 3074 only.
TEST_F(DegasEditorTest, StationFormShows155OnlyWithItsOption)
{
    for (const auto& [name, options, shown] : {std::tuple{"st.DEG", std::vector<std::int32_t>{3072}, false},
                                               std::tuple{"st74.DEG", std::vector<std::int32_t>{3072, 3074}, true}}) {
        SCOPED_TRACE(name);
        auto cond = NewConditions(name, options);
        ASSERT_EQ(DegasEditorTemplate(*cond), 5050);
        auto editor = Open(*cond);
        // Visible() returns false for a missing control too; the control must be found first for
        // the hidden case to mean anything.
        ASSERT_NE(editor->GetWnd()->FindControl(155), nullptr) << "the station form has control 155";
        EXPECT_EQ(Visible(editor->GetWnd(), 155), shown);
    }
}

// The grid's ramp column is the ramp of the heater the model has, with that
// heater's limits; the ramps of the other heaters stay as they were.
TEST_F(DegasEditorTest, StepGridRampIsTheRampOfTheModelsHeater)
{
    // The member pointer names the step field the ramp column must write. Ramp 15 tells the two
    // heaters apart, as it lies above the limit of 10 and below that of 20.
    struct SCase {
        const char* name;
        std::vector<std::int32_t> options;
        double CDegasTableEntry::*ramp;
        bool fifteenAllowed;
    };
    const SCase cases[] = {
        {"fineramp.DEG", {3072, 3073}, &CDegasTableEntry::FineRamp, false}, // 0.1 to 10
        {"prepramp.DEG", {3072}, &CDegasTableEntry::PrepRamp, true},        // 0.1 to 20
    };
    double CDegasTableEntry::*const all[] = {&CDegasTableEntry::StandardRamp, &CDegasTableEntry::FineRamp,
                                             &CDegasTableEntry::MantleRamp, &CDegasTableEntry::PrepRamp};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The ramp kind is fixed when the section is made, from the options
        // of the sample it belongs to.
        auto sample = NewConditions(c.name, c.options);
        // A second section is made with the first as its parent, because the first was constructed
        // before it had its options.
        auto cond = std::make_unique<CDegasCond>(sample.get());
        auto editor = Open(*cond);
        CDegasTableEditor* grid = editor->GetStepGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->HoldColumn(), 2) << "a ramp column";
        grid->GetGrid()->EditCellAsUser(0, 1, u"3.5"_s);
        const CDegasTableEntry& step = cond->GetTable().GetStep(0);
        // Just the model's own ramp takes 3.5; the other three must still hold their default of
        // 10, which shows that the edit did not spill over.
        for (double CDegasTableEntry::*ramp : all)
            EXPECT_DOUBLE_EQ(step.*ramp, ramp == c.ramp ? 3.5 : 10.0);
        // The fine ramp refuses 15 and keeps 3.5, while the prep ramp stores 15.
        grid->GetGrid()->EditCellAsUser(0, 1, u"15"_s);
        EXPECT_DOUBLE_EQ(step.*c.ramp, c.fifteenAllowed ? 15.0 : 3.5);
        EXPECT_DOUBLE_EQ(cond->GetRampRate(0), step.*c.ramp) << "the conditions hand on the edited ramp";
    }
}

TEST_F(DegasEditorTest, PortOfAPrepUnitThenNoneRestoresTheConditions)
{
    CFakePrepUnits units;
    SetPrepUnitDegasSource(&units);
    auto cond = NewConditions("port.DEG", {3072});
    cond->EvacTime = 10;
    // The port's conditions bring their own ramp kind, so the kind is kept here to check that
    // going back to none restores it too.
    const int rampKind = cond->GetRampKind();
    auto editor = Open(*cond);
    ui::IWindow* w = editor->GetWnd();
    ASSERT_TRUE(Enabled(w, 233));
    // The combo lists the one unit the fake calls a prep unit, index 1, by its number counted from
    // 1.
    EXPECT_EQ(Control(w, 233)->GetItemText(0), u"2"_s);
    EXPECT_EQ(Control(w, 234)->GetItemCount(), 7) << "none and six ports";

    // Item 5 asks for port index 4, for which the fake returns null. The choice falls back to none
    // and the conditions keep their values.
    Control(w, 234)->ChooseItem(5);
    EXPECT_EQ(editor->GetChosenPort(), 0) << "a port without conditions changes nothing";
    EXPECT_DOUBLE_EQ(cond->EvacTime, 10.0);

    // Item 3 asks for port index 2. Its conditions replace the edited ones, and the grid and the
    // evacuation field must show them at once.
    Control(w, 234)->ChooseItem(3);
    EXPECT_EQ(editor->GetChosenPort(), 3);
    EXPECT_DOUBLE_EQ(cond->EvacTime, 77.0);
    EXPECT_EQ(cond->GetTable().GetCount(), 3);
    EXPECT_EQ(editor->GetStepGrid()->GetRowCount(), 3);
    EXPECT_DOUBLE_EQ(editor->GetStepGrid()->GetCellValue(2, 1), 2.5) << "the port's ramp kind";
    EXPECT_EQ(Control(w, 216)->GetText(), u"77"_s);
    EXPECT_TRUE(w->SaveImage(Png("degas_conditions_steps_editor.png")));

    // Item 0, none, brings back what was there before the port was taken: one step, the old ramp
    // kind and an evacuation time of 10.
    Control(w, 234)->ChooseItem(0);
    EXPECT_EQ(editor->GetChosenPort(), 0);
    EXPECT_DOUBLE_EQ(cond->EvacTime, 10.0);
    EXPECT_EQ(cond->GetTable().GetCount(), 1);
    EXPECT_EQ(cond->GetRampKind(), rampKind);
    EXPECT_EQ(editor->GetStepGrid()->GetRowCount(), 1);
    EXPECT_EQ(Control(w, 216)->GetText(), u"10"_s);
    EXPECT_FALSE(editor->HasUndoState()) << "one undo step, used up";
}

TEST_F(DegasEditorTest, ConditionsFileLoadsOrReportsItsPath)
{
    {
        // The file to load is written in its own block, so the section that made it is gone before
        // the editor reads the file.
        auto other = NewConditions("quick.DEG", {3073});
        other->SetDescription(u"Quick"_s);
        other->EvacTime = 33;
        // An empty path saves under the path the section was made with, which is the one loaded
        // below.
        ASSERT_TRUE(other->SaveAs(CFileSpec()));
    }
    auto cond = NewConditions("mine.DEG", {3073});
    auto editor = Open(*cond);
    // Messages left from earlier are taken out first, so the search at the end sees those of the
    // two loads.
    test::TakeMessages();
    EXPECT_TRUE(editor->LoadFromFile(Path("quick.DEG")));
    EXPECT_DOUBLE_EQ(cond->EvacTime, 33.0);
    EXPECT_EQ(cond->GetDescription(), u"Quick"_s);
    EXPECT_EQ(Control(editor->GetWnd(), 216)->GetText(), u"33"_s);
    EXPECT_TRUE(editor->IsModified());

    // A load that fails must leave the conditions as the last good load set them, so the time
    // stays at 33.
    EXPECT_FALSE(editor->LoadFromFile(Path("missing.DEG")));
    EXPECT_DOUBLE_EQ(cond->EvacTime, 33.0);
    bool named = false;
    for (const auto& m : test::TakeMessages())
        named = named || m.text.Find(Path("missing.DEG").GetFullPath()) >= 0;
    EXPECT_TRUE(named) << "the error names the file";
}

} // namespace
