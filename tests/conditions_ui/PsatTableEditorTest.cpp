// The saturation-pressure table editor: proposed values of new rows, the
// pressure order, the limits of 2 and 10 points, the blank-zero numeric
// cell, opening an editor that changes nothing, and what the other holders
// of the file hear.

#include "conditions_ui/PSatTableEditor.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/Hub.h"
#include "forms/CContainer.h"
#include "forms/CKVBaseGridCell.h"
#include "forms/CKVGridField.h"
#include "forms/GridNumericCells.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CPsatVsTDC.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Builds the list each test starts from, out of (pressure, temperature) pairs in the order given.
// The editor tests hand it to an editor by pointer, change it through the grid or the table's row
// calls, and then read the same list to see what was written. The list is therefore declared
// before its editor and outlives it.
CPsatVsTDC PsatList(const std::vector<std::pair<double, double>>& points)
{
    CPsatVsTDC list;
    // Leaves nothing but the given points in the list, so that PsatList({}) is truly empty, which
    // the test of the default rows depends on.
    list.Clear();
    for (const auto& [p, t] : points)
        list.AddPoint(p, t);
    return list;
}

class PsatTableEditorTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
    // Opens the editor with no hub and an empty file spec, for tests that need no other holder of
    // the file. The editor works on the caller's list itself, so the list must live longer than
    // the returned editor.
    std::unique_ptr<PSatTableEditor> Open(CPsatVsTDC& list)
    {
        return std::make_unique<PSatTableEditor>(&m_host, &list, u"Nitrogen"_s, nullptr, CFileSpec());
    }
    // Copies the points out as plain pairs, pressure first, the same order PsatList takes, so that
    // expected and actual values compare by position.
    static std::vector<std::pair<double, double>> Points(const CPsatVsT& list)
    {
        std::vector<std::pair<double, double>> out;
        for (const SPsatPoint& p : list)
            out.emplace_back(p.psat, p.temperature);
        return out;
    }
    CContainer m_host{u"Adsorptive"_s};
};

TEST(PsatNewPointValues, ProposedValuesOfNewRows)
{
    struct SCase {
        std::vector<std::pair<double, double>> points;
        // The index of the row the new one goes in front of; a value equal to the number of points
        // means appending.
        std::uint32_t before;
        double psat, temperature;
    };
    // With two points the step between them is carried on: 760 + (760 - 700) = 820 and 77.4 + 0.4
    // = 77.8 after the last, 700 - 60 = 640 and 77 - 0.4 = 76.6 before the first. With 10 and 4
    // the next temperature would be -2, so half of 4 is proposed. Where the step leaves the range
    // the limit is taken: 998 + 98 gives 999, and 999990 + 990 gives 999999. A single point has no
    // step, so its pressure goes up by 0.1 and its temperature is kept.
    const SCase cases[] = {
        {{}, 0, 0.1, 0.0},
        {{{700, 77}}, 1, 700.1, 77},
        {{{700, 77}, {760, 77.4}}, 2, 820, 77.8},       // appended: extrapolated
        {{{700, 77}, {760, 77.4}}, 0, 640, 76.6},       // before the first
        {{{700, 77}, {760, 77.4}}, 1, 730, 77.2},       // between: the mean
        {{{700, 10}, {760, 4}}, 2, 820, 2},             // a negative temperature: half the last
        {{{0.2, 5}, {700, 6}}, 0, 0.1, 4},              // the pressure minimum holds
        {{{1, 900}, {2, 998}}, 2, 3, 999},              // the temperature maximum holds
        {{{999000, 7}, {999990, 8}}, 2, 999999, 9},     // the pressure maximum holds
    };
    for (const SCase& c : cases) {
        const CPsatVsTDC list = PsatList(c.points);
        const SPsatPoint p = CPSatVTTable::NewPointValues(list, c.before);
        // Compared with a tolerance, because sums such as 77.4 + 0.4 need not be exact in binary
        // floating point.
        EXPECT_NEAR(p.psat, c.psat, 1e-9) << c.points.size() << " before " << c.before;
        EXPECT_NEAR(p.temperature, c.temperature, 1e-9) << c.points.size() << " before " << c.before;
    }
}

TEST_F(PsatTableEditorTest, RowsAppendInsertAndTheirLimits)
{
    CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}});
    auto editor = Open(list);
    CPSatVTTable* table = editor->GetTable();
    ASSERT_EQ(table->GetRowCount(), 2);
    ASSERT_TRUE(table->AppendRow());
    ASSERT_TRUE(table->InsertRow(0));
    // The appended row carries on the step after 760, and the inserted one the same step before
    // 700, so both ends move by 60 and 0.4.
    const std::vector<std::pair<double, double>> expected{{640, 76.6}, {700, 77}, {760, 77.4}, {820, 77.8}};
    // Checked before the loop, which indexes the points by the expected size.
    ASSERT_EQ(Points(list).size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(Points(list)[i].first, expected[i].first, 1e-9);
        EXPECT_NEAR(Points(list)[i].second, expected[i].second, 1e-9);
        EXPECT_NEAR(table->GetCellValue(static_cast<int>(i), 0), expected[i].first, 1e-9);
    }
    // Fills the list from four points to the limit. The assertion leaves the test if a row is
    // refused too early; otherwise the loop would never end.
    while (list.GetCount() < 10)
        ASSERT_TRUE(table->AppendRow());
    EXPECT_FALSE(table->AppendRow()) << "at most ten points";
    EXPECT_FALSE(table->InsertRow(3));
    table->ClearRows();
    EXPECT_EQ(list.GetCount(), 2u) << "clear keeps the first two points";
    // The kept points are the first by position, so the row inserted at the top (640) survives,
    // not the 700 the list began with.
    EXPECT_NEAR(list.GetPsat(0), 640, 1e-9);
    EXPECT_FALSE(table->DeleteRow(0)) << "at least two points";
    EXPECT_EQ(table->GetRowCount(), 2);
}

TEST_F(PsatTableEditorTest, PressuresStayAscendingTemperaturesAreFree)
{
    CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}, {820, 77.8}});
    auto editor = Open(list);
    CKVGridField* grid = editor->GetTable()->GetGrid();
    // Equality is the edge case: pressures must ascend strictly, so 760 is refused both below and
    // above the row that already holds 760. A refused edit marks the cell and leaves the list's
    // value as it was.
    grid->EditCellAsUser(0, 0, u"760"_s);
    EXPECT_EQ(grid->GetCell(0, 0)->errorCode, gcRefused) << "equal to the next row's pressure";
    EXPECT_DOUBLE_EQ(list.GetPsat(0), 700);
    grid->EditCellAsUser(2, 0, u"760"_s);
    EXPECT_EQ(grid->GetCell(2, 0)->errorCode, gcRefused) << "equal to the previous row's pressure";
    EXPECT_DOUBLE_EQ(list.GetPsat(2), 820);
    // 750 lies between its neighbours 700 and 820 and is accepted.
    grid->EditCellAsUser(1, 0, u"750"_s);
    EXPECT_EQ(grid->GetCell(1, 0)->errorCode, gcValid);
    EXPECT_DOUBLE_EQ(list.GetPsat(1), 750);
    // 77.4 is also the temperature of the next row; the same equality that was refused for a
    // pressure passes here.
    grid->EditCellAsUser(0, 1, u"77.4"_s);
    EXPECT_EQ(grid->GetCell(0, 1)->errorCode, gcValid) << "temperatures are not compared";
    EXPECT_DOUBLE_EQ(list.GetTemperature(0), 77.4);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(PsatTableEditorTest, OpeningShowsDefaultRowsWithoutWritingThem)
{
    CPsatVsTDC list = PsatList({});
    auto editor = Open(list);
    CPSatVTTable* table = editor->GetTable();
    ASSERT_EQ(table->GetRowCount(), 2);
    EXPECT_DOUBLE_EQ(table->GetCellValue(0, 0), 0.1);
    EXPECT_DOUBLE_EQ(table->GetCellValue(1, 0), 0.2);
    EXPECT_DOUBLE_EQ(table->GetCellValue(1, 1), 0.2);
    EXPECT_EQ(list.GetCount(), 0u) << "the view's rows are not the data's";
    EXPECT_FALSE(editor->IsModified());
    // Editing one cell writes both shown rows to the list, not just the edited one: the list goes
    // from zero points to two, and the untouched temperature 0.2 arrives with the new pressure 5.
    table->GetGrid()->EditCellAsUser(1, 0, u"5"_s);
    EXPECT_EQ(list.GetCount(), 2u) << "the first edit takes the shown rows over";
    EXPECT_DOUBLE_EQ(list.GetPsat(1), 5);
    EXPECT_DOUBLE_EQ(list.GetTemperature(1), 0.2);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/psat_table_editor.png"));
}

// Another holder of the file (the Po page or the adsorptive editor): answers
// the state query and counts the change notices.
class PsatFileHolder : public CBaseKVI {
public:
    PsatFileHolder(Hub* hub, const CFileSpec& file, std::uint16_t state) : CBaseKVI(hub), m_state(state)
    {
        // Registers under the file's full path, the same key Announce uses. The destructor
        // unregisters, so the hub must outlive the holder; the tests declare the hub first.
        hub->Register(this, 0, file.GetFullPath(), 1);
    }
    ~PsatFileHolder() override { GetHub()->Unregister(this); }
    void OnHubNotify(const SHubKey&, const CBaseRequest& notification) override
    {
        // Counts only the notices of class 6 that carry the code request flags; other
        // notifications pass uncounted.
        if (notification.GetFlags() == CodeRequest::kFlags && notification.GetClass() == 6)
            ++changes;
    }
    int OnHubRequest(const SHubKey&, CBaseRequest& request) override
    {
        // Only a status query gets an answer: the state is written into the request and 1 is
        // returned. Any other request is left untouched and gives 2.
        if (auto* code = dynamic_cast<CodeRequest*>(&request); code && code->GetClass() == CodeRequest::kStatusQuery) {
            code->SetCode(m_state);
            return 1;
        }
        return 2;
    }
    // The file's state changes: the other holders hear it.
    void Announce(const CFileSpec& file, std::uint16_t state)
    {
        // Set before the notice goes out, so that a listener that queries the state while handling
        // it gets the new one.
        m_state = state;
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(state);
        GetHub()->Notify(this, SHubKey(0, file.GetFullPath()), notice);
    }
    int changes = 0;

private:
    std::uint16_t m_state;
};

// A table opened while an analysis held the file, freed later: the grid
// opens and its row buttons stand as on a table opened free (without a focus
// cell there is no row to insert before or delete); locked again, all grey.
TEST_F(PsatTableEditorTest, AFreedTableShowsTheRowButtonsOfAFreeOne)
{
    const CFileSpec file(u"/data/N2-method.SMP"_s);
    const unsigned buttons[] = {2162u, 2164u};
    // The button states of a table opened free, in the order of the buttons array; the freed table
    // is compared with them further down.
    std::vector<bool> free;
    {
        Hub hub;
        // State 8 leaves the table open for editing and state 2 locks it. The holder is registered
        // before the editor is built, because the editor takes the state at opening.
        PsatFileHolder holder(&hub, file, 8);
        CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}});
        PSatTableEditor editor(&m_host, &list, u"Nitrogen"_s, &hub, file);
        for (unsigned id : buttons)
            free.push_back(editor.GetWnd()->FindControl(id)->IsEnabled());
        editor.Close();
    }
    // Secures the comparison: at least this button must be grey on a free table, so that enabling
    // every button on release would be noticed.
    ASSERT_FALSE(free[0]) << "no row to insert before without a focus cell";
    Hub hub;
    PsatFileHolder holder(&hub, file, 2);
    CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}});
    PSatTableEditor editor(&m_host, &list, u"Nitrogen"_s, &hub, file);
    ui::IWindow* w = editor.GetWnd();
    for (unsigned id : buttons)
        EXPECT_FALSE(w->FindControl(id)->IsEnabled()) << id;
    // The same editor stays open through both changes of state, so the controls must follow the
    // notices and not just the state found at opening.
    holder.Announce(file, 8);
    EXPECT_TRUE(w->FindControl(PSatTableEditor::kGridId)->IsEnabled());
    for (std::size_t i = 0; i < std::size(buttons); ++i)
        EXPECT_EQ(w->FindControl(buttons[i])->IsEnabled(), free[i]) << buttons[i];
    holder.Announce(file, 2);
    for (unsigned id : {2162u, 2164u, 2160u})
        EXPECT_FALSE(w->FindControl(id)->IsEnabled()) << id;
    editor.Close();
    ui::ProcessEvents();
}

// The editor takes the file's state at opening (a file an analysis holds
// locks the table) and tells the other holders of the file of every change
// of the list, and again whenever the table closes, edited or not.
TEST_F(PsatTableEditorTest, EditsOfTheTableAreToldToTheOtherHolders)
{
    struct SCase {
        std::uint16_t state;
        bool edit, gridEnabled;
    };
    const CFileSpec file(u"/data/N2-method.SMP"_s);
    // The locked state comes without an edit, since its grid is disabled; it still has to report
    // its closing.
    for (const SCase c : {SCase{8, true, true}, SCase{8, false, true}, SCase{2, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.state << (c.edit ? " edited" : ""));
        Hub hub;
        PsatFileHolder holder(&hub, file, c.state);
        CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}});
        auto editor = std::make_unique<PSatTableEditor>(&m_host, &list, u"Nitrogen"_s, &hub, file);
        ui::IControl* grid = editor->GetWnd()->FindControl(PSatTableEditor::kGridId);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->IsEnabled(), c.gridEnabled);
        EXPECT_EQ(holder.changes, 0) << "opening tells nobody";
        if (c.edit) {
            editor->GetTable()->GetGrid()->EditCellAsUser(1, 0, u"765"_s);
            // One edit may send more than one notice, so only a lower bound is checked; the count
            // taken afterwards lets the closing be measured by itself.
            EXPECT_GE(holder.changes, 1) << "the edit is told at once";
        }
        const int beforeClose = holder.changes;
        editor->Close();
        EXPECT_EQ(holder.changes, beforeClose + 1) << "closing is told once";
        // The editor goes while this round's list, holder and hub are still alive, and pending
        // events run before they are destroyed.
        editor.reset();
        ui::ProcessEvents();
    }
}

TEST(GridNumericCells, BlankZeroAndColumnHelpers)
{
    const TFormatter<double>& f = DPoPress::GetStaticFormatter();
    CKVNumericGridCell<double> blank(&f, 0.0);
    blank.emptyMeansZero = true;
    // Starts with text in it, so that an empty result proves Reformat cleared it for the zero
    // value.
    CStr text = u"x"_s;
    ASSERT_TRUE(blank.Reformat(text));
    EXPECT_TRUE(text.IsEmpty());
    // A value other than zero first, so that the 0.0 below can only come from the blank text being
    // taken as zero.
    blank.value = 5;
    EXPECT_EQ(blank.ValidateText(u"  "_s), gcValid);
    EXPECT_EQ(blank.value, 0.0);
    CKVNumericGridCell<double> plain(&f, 0.0);
    // Without emptyMeansZero a blank is an error of its own, distinct from text that is not a
    // number and from a number outside the formatter's range.
    EXPECT_EQ(plain.ValidateText(u""_s), gcEmpty);
    EXPECT_EQ(plain.ValidateText(u"12x"_s), gcNotANumber);
    EXPECT_EQ(plain.ValidateText(u"0.01"_s), gcRange);
}

TEST_F(PsatTableEditorTest, ColumnHelpersKeepTheColumnOrder)
{
    CPsatVsTDC list = PsatList({{700, 77}, {760, 77.4}});
    auto editor = Open(list);
    CKVGridField* grid = editor->GetTable()->GetGrid();
    ASSERT_EQ(grid->GetColumnCount(), 2);
    const TFormatter<double>& f = DPoPress::GetStaticFormatter();
    // A column can only be added at the index right after the last: with columns 0 and 1 present,
    // 1 is taken, 3 would leave a gap, and 2 succeeds.
    EXPECT_FALSE(AddGridColumnInfo(1, u"P"_s, u""_s, f, *grid)) << "column 1 exists already";
    EXPECT_FALSE(AddGridColumnInfo(3, u"P"_s, u""_s, f, *grid)) << "column 2 is missing";
    ASSERT_TRUE(AddGridColumnInfo(2, u"P (%Unit)"_s, u""_s, f, *grid));
    EXPECT_EQ(grid->GetHeaderText(2), u"P (mmHg)"_s);
    EXPECT_FALSE(SetGridNumericCellDouble(-1, 2, *grid, 1.0)) << "no default cell";
    // Row 4 lies beyond the two rows of the table, so writing there extends the grid to rows 0 to
    // 4, five in all. The column's formatter then shows 12.5 with three decimals.
    ASSERT_TRUE(SetGridNumericCellDouble(4, 2, *grid, 12.5));
    EXPECT_EQ(grid->GetRowCount(), 5) << "the grid grows to the row";
    EXPECT_EQ(grid->GetCellText(4, 2), u"12.500"_s);
    EXPECT_TRUE(grid->IsCellRightAligned(4, 2));
    EXPECT_TRUE(grid->IsCellRightAligned(0, 0)) << "the table's own numbers too";
}

} // namespace
