// The dosing options page: the entry list's order rule on edits, where a
// new entry goes, deleting equal neighbours, the shown default entry, the
// button states, absolute pressures and the entry dialog.

#include "EditorsFixture.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsDoseOptEditor.h"
#include "datafiles/CodeRequest.h"
#include "forms/CKVField.h"
#include "forms/CKVListBoxField.h"
#include "platform/ui/ControlOptions.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

using condtest::EditorsTest;

// Each test builds options with Options and opens them with Page, whose entry dialog is replaced
// by a callback into this fixture. That callback reads m_nextPressure and writes m_firstFlags
// through this, and the page edits options that live in m_conditions, so a page must not outlive
// the fixture object.
class DosingEditorTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        // The base TearDown clears the options registry, so the set has to be registered again for
        // each test.
        RegisterSubsetOptions(u"dosing-list"_s, Flags({1041}));
    }
    // The dosing options of fresh conditions whose model has field flag 1041.
    CGasAdsDoseOpt* Options(const std::vector<double>& pressures)
    {
        // The conditions are held by pointer, so the address of dosingOptions stays good when a
        // later call makes the vector grow. Tests with two pages or a loop depend on that.
        m_conditions.push_back(std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0));
        m_conditions.back()->UseSubsetOptions(u"dosing-list"_s);
        CGasAdsDoseOpt* options = &m_conditions.back()->dosingOptions;
        for (double p : pressures) {
            auto entry = std::make_unique<CGasAdsDoseOptEntry>();
            entry->relativePressure = p;
            // Inserting at the current count appends, so the entries keep the order given in the
            // test. This goes straight to the data, before any page exists.
            options->InsertEntry(std::move(entry), options->GetEntryCount());
        }
        return options;
    }
    std::unique_ptr<CGasAdsDoseOptEditor> Page(CGasAdsDoseOpt& options, bool absolute = false, Hub* statusHub = nullptr)
    {
        // A file is named only when a hub is given, because the status question is about a file.
        // Without a hub the page gets an empty file spec.
        const CFileSpec file = statusHub ? CFileSpec(CStr::FromUtf8(m_dir.File("dosing.ANC"))) : CFileSpec();
        auto page = std::make_unique<CGasAdsDoseOptEditor>(condforms::kDosingList, &frame, &options, statusHub, file,
                                                           absolute);
        // Takes the place of the modal dialog. The first-entry flag is recorded before the result
        // is decided, so a cancelled dialog is counted too. A negative m_nextPressure means cancel
        // and leaves the entry untouched.
        page->SetEntryDialog([this](CGasAdsDoseOptEntry& entry, bool first, bool) {
            m_firstFlags.push_back(first);
            if (m_nextPressure < 0)
                return false;
            entry.relativePressure = m_nextPressure;
            return true;
        });
        return page;
    }
    static std::vector<double> Pressures(const CGasAdsDoseOpt& options)
    {
        std::vector<double> p;
        for (std::uint16_t i = 0; i < options.GetEntryCount(); ++i)
            p.push_back(options.GetEntry(i).relativePressure.GetValue());
        return p;
    }
    // With n entries the list has n + 1 lines, so line n is the blank one at the end.
    static void Select(CGasAdsDoseOptEditor& page, int line) { page.GetList()->SetSelection(line, true); }

    std::vector<std::unique_ptr<CGasAdsAnalysisCond>> m_conditions;
    // Stays negative, which cancels the dialog, until a test sets the pressure to enter.
    double m_nextPressure = -1;
    // One element per dialog call, in the order of the calls.
    std::vector<bool> m_firstFlags;
};

TEST_F(DosingEditorTest, EditsKeepTheListRisingThenFalling)
{
    // Puts pressure on the given line and expects the whole list to read as after. For a refused
    // edit after equals the starting list.
    struct SCase {
        int line;
        double pressure;
        std::vector<double> after;
    };
    const SCase cases[] = {
        {3, 0.4, {0.1, 0.5, 0.3, 0.2}},  // refused: rises again
        {3, 0.25, {0.1, 0.5, 0.3, 0.25}},
        {2, 0.6, {0.1, 0.5, 0.6, 0.2}},  // the peak moves
        {2, 0.5, {0.1, 0.5, 0.3, 0.2}},  // refused: equal neighbours
        {0, 0.5000000001, {0.1, 0.5, 0.3, 0.2}}, // refused: reads the same as its neighbour
    };
    for (const SCase& c : cases) {
        auto options = Options({0.1, 0.5, 0.3, 0.2});
        auto page = Page(*options);
        // The presenter collects boxes over the whole test, so each case counts from where the one
        // before it ended.
        const int refusedBefore = presenter.Count(6784);
        Select(*page, c.line);
        m_nextPressure = c.pressure;
        page->OnEdit();
        const std::vector<double> got = Pressures(*options);
        ASSERT_EQ(got.size(), c.after.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.after[i], 1e-12) << c.line << " to " << c.pressure;
        // Worked out from the data, not from the table, and by exact comparison. An accepted
        // pressure must therefore be stored without rounding, or it would be taken for a refusal
        // and a message box would be expected.
        const bool refused = got[static_cast<std::size_t>(c.line)] != c.pressure;
        EXPECT_EQ(presenter.Count(6784) - refusedBefore, refused ? 1 : 0) << c.pressure;
        if (!refused) {
            EXPECT_TRUE(page->IsModified());
        }
    }
}

TEST_F(DosingEditorTest, NewEntriesFindTheirLeg)
{
    struct SCase {
        int line;
        double pressure;
        std::vector<double> after;
    };
    const SCase cases[] = {
        {0, 0.4, {0.1, 0.4, 0.5, 0.3}}, // selection in the rising leg
        {3, 0.4, {0.1, 0.5, 0.4, 0.3}}, // the blank line: the falling leg
        {0, 0.5, {0.1, 0.5, 0.3}},      // already listed: dropped silently
    };
    for (const SCase& c : cases) {
        auto options = Options({0.1, 0.5, 0.3});
        auto page = Page(*options);
        Select(*page, c.line);
        m_nextPressure = c.pressure;
        page->OnAdd();
        const std::vector<double> got = Pressures(*options);
        ASSERT_EQ(got.size(), c.after.size()) << c.pressure;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.after[i], 1e-12);
        // The extra line is the blank one, which has to survive the refill after an add.
        EXPECT_EQ(page->GetList()->GetItemCount(), static_cast<int>(got.size()) + 1);
        // The shown lines are compared with the entries one by one, so a list that was not
        // refreshed after the insertion fails here even if its length is right.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(page->GetList()->GetItemText(static_cast<int>(i)), options->GetEntry(static_cast<std::uint16_t>(i)).GetText(false));
    }
    // Checked after the loop, so it covers the dropped duplicate as well as the two accepted
    // entries.
    EXPECT_EQ(presenter.boxes.size(), 0u);
}

TEST_F(DosingEditorTest, DeletingKeepsNoEqualNeighbours)
{
    // Removing the peak 0.5 would leave 0.3 beside 0.3, so one of them has to go with it and a
    // single entry remains.
    auto options = Options({0.3, 0.5, 0.3});
    auto page = Page(*options);
    Select(*page, 1);
    page->OnDelete();
    EXPECT_EQ(Pressures(*options), std::vector<double>({0.3}));
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    page->GetList()->SetSelection(0, true);
    // The last entry cannot be deleted: the page shows text 6785 and keeps it. The presenter
    // answers yes by default, so that answer does not get the deletion through either.
    page->OnDelete();
    EXPECT_EQ(presenter.Count(6785), 1);
    EXPECT_EQ(options->GetEntryCount(), 1);
}

// Options without entries take the default entry the list shows (what is
// saved and analysed is what the user sees), without the page counting as
// edited.
TEST_F(DosingEditorTest, OpeningWithoutEntriesTakesTheShownDefaultEntryWithoutAnEdit)
{
    // The page is opened on an empty list, and opening it writes the default entry 0.1 into the
    // options themselves.
    auto options = Options({});
    auto page = Page(*options);
    ASSERT_EQ(options->GetEntryCount(), 1);
    EXPECT_NEAR(options->GetEntry(0).relativePressure.GetValue(), 0.1, 1e-12);
    // The shown count leaves out the blank line, while the item count of 2 below includes it.
    EXPECT_EQ(page->GetShownCount(), 1);
    EXPECT_NEAR(page->GetShownEntry(0).relativePressure.GetValue(), 0.1, 1e-12);
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_FALSE(page->IsModified());
    // Editing the shown entry makes it the data's first entry; the first
    // entry's dialog is told so (it cannot dose by amount).
    Select(*page, 0);
    m_nextPressure = 0.2;
    page->OnEdit();
    // One entry, not two: the edit replaces the default entry instead of adding a second one
    // beside it.
    EXPECT_EQ(Pressures(*options), std::vector<double>({0.2}));
    // Stops here if the dialog was never called, since back() on an empty vector is undefined.
    ASSERT_FALSE(m_firstFlags.empty());
    EXPECT_TRUE(m_firstFlags.back());
    EXPECT_TRUE(page->IsModified());
}

TEST_F(DosingEditorTest, ButtonsFollowTheListAndAbsoluteEntriesShowInMmHg)
{
    std::vector<double> ten;
    // Fills the list with 0.05, 0.10 and so on up to 0.50, a purely rising run that keeps the
    // order rule, so the number of entries is what greys the button.
    for (int i = 1; i <= 10; ++i)
        ten.push_back(0.05 * i);
    auto options = Options(ten);
    auto page = Page(*options);
    EXPECT_FALSE(Control(*page, 11655)->IsEnabled()); // Add at ten entries
    EXPECT_FALSE(Control(*page, 11652)->IsEnabled()); // the blank line is selected
    Select(*page, 2);
    page->OnSelect();
    EXPECT_TRUE(Control(*page, 11652)->IsEnabled());
    EXPECT_TRUE(Control(*page, 2163)->IsEnabled());

    // Absolute pressure is the relative one times 1000 mmHg, so 0.76 has to show as 760. The value
    // is searched for inside the line, which may hold more text, and trimmed because the padding
    // may differ.
    auto absolute = Options({0.76});
    auto absolutePage = Page(*absolute, true);
    EXPECT_GE(absolutePage->GetList()->GetItemText(0).Find(DPressureAbs(760.0).GetDisplayText().Trim()), 0)
        << absolutePage->GetList()->GetItemText(0).ToUtf8();
    // The mode is changed on the open page, so the lines already in the list have to be written
    // anew with 0.76.
    absolutePage->SetAbsolutePressureMode(false);
    EXPECT_GE(absolutePage->GetList()->GetItemText(0).Find(DPressureRel(0.76).GetDisplayText().Trim()), 0)
        << absolutePage->GetList()->GetItemText(0).ToUtf8();
}

TEST_F(DosingEditorTest, DoseByAmountLinesStandInTabbedColumns)
{
    auto options = Options({0.1, 0.3});
    // Set before the page opens, so the list's first filling already has the amount line.
    options->GetEntry(1).doseType = CGasAdsDoseOptEntry::kByAmount;
    auto page = Page(*options);
    ui::IControl* list = Control(*page, 11651);
    ASSERT_NE(list, nullptr);
    // The amount line splits at its tabs into pressure, blank and amount;
    // the list's stops (dialog units 0, 49, 99) set where each piece starts.
    const std::string line = page->GetList()->GetItemText(1).ToUtf8();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    const std::vector<int> stops = ui::GetListTabStopPixels(list);
    // A dialog unit is a quarter of the list font's average character width.
    const int average = QFontMetrics(static_cast<QWidget*>(list->GetNativeHandle())->font()).averageCharWidth();
    // Multiplying before dividing keeps the rounding small: with an average width of 7 the second
    // stop is 49 * 7 / 4 = 85, while 7 / 4 taken first would give 49.
    EXPECT_EQ(stops, (std::vector<int>{0, 49 * average / 4, 99 * average / 4}));
}

TEST_F(DosingEditorTest, ResetStartsAgainWithOneEntryWhenConfirmed)
{
    auto options = Options({0.1, 0.5, 0.3});
    auto page = Page(*options);
    // Answering no has to leave all three entries; the same page is then reset again with yes.
    presenter.answer = kAnswerNo;
    page->OnReset();
    EXPECT_EQ(options->GetEntryCount(), 3);
    presenter.answer = kAnswerYes;
    page->OnReset();
    EXPECT_EQ(Pressures(*options), std::vector<double>({0.1}));
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_TRUE(page->IsModified());
    // The question is asked each time, also when the answer was no.
    EXPECT_EQ(presenter.Count(6786), 2);
}

TEST_F(DosingEditorTest, LockedByTheDocumentStatus)
{
    struct SCase {
        std::uint16_t code;
        bool locked;
    };
    // These options have no field flag 8202, so status 2 locks them just as status 1 does.
    for (const SCase c : {SCase{1, true}, SCase{2, true}, SCase{4, false}, SCase{0, false}}) {
        auto options = Options({0.1, 0.5});
        // Scripted before the page is built, since the page takes its lock from the answer it gets
        // on opening. A result of 1 means a holder answered; with 0 the code would not count.
        hub.result = 1;
        hub.code = c.code;
        auto page = Page(*options, false, &hub);
        EXPECT_EQ(page->IsLocked(), c.locked) << c.code;
        EXPECT_EQ(Control(*page, 11655)->IsEnabled(), !c.locked) << c.code;
        m_nextPressure = 0.3;
        Select(*page, 2);
        page->OnAdd();
        EXPECT_EQ(options->GetEntryCount(), c.locked ? 2 : 3) << c.code;
    }
}

// The entry list follows a later change of the file's state as it follows
// the state at opening: freed, the list and its buttons take entries again;
// locked again, the buttons grey and an add is refused.
TEST_F(DosingEditorTest, EntryListFollowsALaterStateChange)
{
    auto options = Options({0.1, 0.5});
    hub.result = 1;
    hub.code = 1;
    auto page = Page(*options, false, &hub);
    ASSERT_TRUE(page->IsLocked());
    // The hub's code changes along with the notice, so the page finds the same status whether it
    // reads the notice or asks again. The page's own file key makes the notice one about its file.
    const auto announce = [&](std::uint16_t code) {
        hub.code = code;
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(code);
        page->OnFileStateNotify(page->GetFileKey(), notice);
    };
    announce(0);
    EXPECT_FALSE(page->IsLocked());
    for (unsigned id : {11655u, 2163u})
        EXPECT_TRUE(Control(*page, id)->IsEnabled()) << id;
    m_nextPressure = 0.3;
    Select(*page, 2);
    page->OnAdd();
    EXPECT_EQ(options->GetEntryCount(), 3);
    announce(1);
    EXPECT_TRUE(page->IsLocked());
    for (unsigned id : {11655u, 2163u})
        EXPECT_FALSE(Control(*page, id)->IsEnabled()) << id;
    m_nextPressure = 0.2;
    Select(*page, 3);
    page->OnAdd();
    EXPECT_EQ(options->GetEntryCount(), 3) << "a locked file takes no entry";
}

// The fixed-dose form with the range group: each dose field is edited only
// while its switch is on, the range fields only while range dosing is on.
// Status 1, or 2 without field flag 8202, locks every field; any other
// status leaves the switches deciding.
TEST_F(DosingEditorTest, FixedDoseFieldsFollowTheirSwitchesUnlessLocked)
{
    RegisterSubsetOptions(u"dosing-fixed"_s, Flags({}));
    RegisterSubsetOptions(u"dosing-fixed-8202"_s, Flags({8202}));
    // unlocked is expected of the switches, valuesEnabled of the fields they govern. A result of 0
    // means that no holder answered.
    struct SCase {
        const char* what;
        bool flag8202;
        std::uint16_t switches;
        int result;
        std::uint16_t code;
        bool unlocked, valuesEnabled;
    };
    // The first two cases carry code 1, a locking status, with result 0: the code must be ignored
    // when nobody answered. In "on, status 1" the switches are on and the value fields stay grey
    // all the same, so the lock wins.
    const SCase cases[] = {
        {"off, nobody answers", false, 0, 0, 1, true, false}, {"on, nobody answers", false, 1, 0, 1, true, true},
        {"off, status 0", false, 0, 1, 0, true, false},       {"off, status 4", false, 0, 1, 4, true, false},
        {"off, 8202, status 2", true, 0, 1, 2, true, false},  {"on, 8202, status 2", true, 1, 1, 2, true, true},
        {"on, status 1", false, 1, 1, 1, false, false},       {"off, status 2", false, 0, 1, 2, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_conditions.push_back(std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0));
        m_conditions.back()->UseSubsetOptions(c.flag8202 ? u"dosing-fixed-8202"_s : u"dosing-fixed"_s);
        CGasAdsDoseOpt& options = m_conditions.back()->dosingOptions;
        // One value drives all three switches, so each case is all on or all off. They are set
        // before the page is built, which reads them on opening.
        options.lowPressureDoseSwitch = c.switches;
        options.volumeIncrementSwitch = c.switches;
        options.rangeDosing = c.switches;
        hub.result = c.result;
        hub.code = c.code;
        CGasAdsDoseOptEditor page(condforms::kDosingRange, &frame, &options, &hub,
                                  CFileSpec(CStr::FromUtf8(m_dir.File("dosing.ANC"))), false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(w, nullptr);
        // The switches themselves depend on the lock alone; whether they are on or off does not
        // matter to them.
        for (unsigned id : {11621u, 11624u, 11635u, 11627u, 11632u})
            EXPECT_EQ(w->FindControl(id)->IsEnabled(), c.unlocked) << id;
        for (unsigned id : {11622u, 11625u, 11636u, 11641u, 11644u})
            EXPECT_EQ(w->FindControl(id)->IsEnabled(), c.valuesEnabled) << id;
        if (std::string(c.what) == "off, 8202, status 2")
            EXPECT_TRUE(w->SaveImage(Png("dosing_fixed_8202_status_2.png")));
    }
}

TEST_F(DosingEditorTest, EntryDialogStoresAbsolutePressuresPerThousand)
{
    // The dialog gets a pointer to this entry and writes the result into it, so the entry has to
    // live until OnOK has run.
    CGasAdsDoseOptEntry entry;
    entry.relativePressure = 0.76;
    auto* dialog = new CGasAdsDoseOptEntryDlg(nullptr, &entry, nullptr, true, true, CStr(6781));
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->FindControl(11664)->IsEnabled()); // the first entry doses by increment
    // 0.76 is 760 mmHg, turned into the unit on display before the comparison, so the check holds
    // for whichever pressure unit is set.
    EXPECT_NEAR(DPressureAbs().GetFormatter().ToDisplay(760.0),
                std::stod(w->FindControl(11661)->GetText().ToUtf8()), 1e-6);
    // The text is made in the display unit too; 700 typed in is stored as 700 / 1000 = 0.7.
    TypeInto(w, 11661, DPressureAbs(700.0).GetEditText());
    dialog->OnOK();
    ui::ProcessEvents();
    EXPECT_NEAR(entry.relativePressure.GetValue(), 0.7, 1e-9);
}

// The range dosing group keeps its minimum not above its maximum: the field
// being typed into shows kind 5 while the range is inverted, a correction on
// either field clears both marks, and an out-of-range error stays as it is.
TEST_F(DosingEditorTest, RangeMinimumNotAboveMaximum)
{
    constexpr unsigned kMin = 11641;
    constexpr unsigned kMax = 11644;
    // The expected errors are those of both fields after the step, since typing in one field can
    // mark or clear the other.
    struct SStep {
        unsigned id;
        const char16_t* text;
        bool leave;  // focus out: the value is committed
        EFieldError minError, maxError;
    };
    struct SCase {
        const char* name;
        std::vector<SStep> steps;
        double storedMin, storedMax;
    };
    // The limits start at 10 and 10. Text typed without leaving the field marks an error but is
    // not stored: in the second case the maximum 5 is never committed, so the stored maximum is
    // still 10. In the third the minimum is still 10 in the data, so a maximum of 10 is equal and
    // valid. In the last, 1000 is refused and 999 is kept.
    const SCase cases[] = {
        {"minimum above, then corrected",
         {{kMin, u"12", false, feWarning, feNone}, {kMin, u"9", true, feNone, feNone}},
         9.0, 10.0},
        {"maximum below, minimum corrects both",
         {{kMax, u"5", false, feNone, feWarning}, {kMin, u"4", true, feNone, feNone}},
         4.0, 10.0},
        {"minimum above, maximum raised to equal",
         {{kMin, u"12", false, feWarning, feNone}, {kMax, u"10", true, feNone, feNone}},
         10.0, 10.0},
        {"out of range keeps its error",
         {{kMin, u"1000", true, feRange, feNone}, {kMax, u"999", true, feRange, feNone}},
         10.0, 999.0},
    };
    for (const SCase& c : cases) {
        auto options = Options({0.1});
        options->rangeDosing = 1;
        options->rangeMinimum = 10.0;
        options->rangeMaximum = 10.0;
        // Built here and not through Page, which opens the entry list form without the range
        // fields.
        auto page = std::make_unique<CGasAdsDoseOptEditor>(condforms::kDosingRange, &frame, options, nullptr,
                                                           CFileSpec(), false);
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr) << c.name;
        CKVField* minimum = page->FindField(kMin);
        CKVField* maximum = page->FindField(kMax);
        ASSERT_NE(minimum, nullptr);
        ASSERT_NE(maximum, nullptr);
        EXPECT_EQ(minimum->GetErrorKind(), feNone) << c.name << ": equal ends are valid";
        EXPECT_EQ(maximum->GetErrorKind(), feNone) << c.name;
        for (const SStep& s : c.steps) {
            ui::IControl* control = w->FindControl(s.id);
            ASSERT_NE(control, nullptr) << s.id;
            ASSERT_TRUE(control->IsEnabled()) << c.name;
            control->SendFocus(true);
            control->ReplaceTextAsUser(CStr(s.text));
            // While the focus stays in the field the page sees text still being typed, which is
            // enough for the warning.
            if (s.leave)
                control->SendFocus(false);
            EXPECT_EQ(minimum->GetErrorKind(), s.minError) << c.name << " after " << CStr(s.text).ToUtf8();
            EXPECT_EQ(maximum->GetErrorKind(), s.maxError) << c.name << " after " << CStr(s.text).ToUtf8();
        }
        // Compared after the last step, so a value that was typed but never committed must not
        // have reached the options.
        EXPECT_DOUBLE_EQ(options->rangeMinimum, c.storedMin) << c.name;
        EXPECT_DOUBLE_EQ(options->rangeMaximum, c.storedMax) << c.name;
    }
}

} // namespace
