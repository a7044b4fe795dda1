// The grids of the conditions editors: the target pressure table page (its
// lock states, its columns, absolute pressures, the first row of an empty
// table) and the equilibration interval grid (new rows, the order rule,
// absolute pressures).

#include "EditorsFixture.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsAnalysisEquilEditor.h"
#include "conditions_ui/CGasAdsPressTableEditor.h"
#include "conditions_ui/CGasAdsPressureOptEditor.h"
#include "conditions_ui/CPTable.h"
#include "conditions_ui/CPTableColumnEditor.h"
#include "datafiles/CodeRequest.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVGridField.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/ui/DialogTemplate.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>

namespace {

using condtest::EditorsTest;

class PressureGridsTest : public EditorsTest {
protected:
    std::unique_ptr<CGasAdsAnalysisCond> Conditions(const std::vector<std::int32_t>& flags)
    {
        // One registered set per conditions: a name is registered once.
        const CStr name = CStr::FromUtf8("grids" + std::to_string(++m_sets));
        RegisterSubsetOptions(name, Flags(flags));
        auto cond = std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0);
        cond->UseSubsetOptions(name);
        return cond;
    }
    int m_sets = 0;
    CFileSpec File() const { return CFileSpec(CStr::FromUtf8(m_dir.File("grid.ANC"))); }
    std::unique_ptr<CGasAdsPressTableEditor> TablePage(CGasAdsAnalysisCond* cond, CPressureTable* table)
    {
        return std::make_unique<CGasAdsPressTableEditor>(condforms::kTargetTable, &frame, table, &hub, File(), cond);
    }
    static void AddTarget(CPressureTable& table, double start, double end)
    {
        CPressureData row;
        row.rangeStart = start;
        row.ValueAt(1) = end;
        table.Append(row);
    }
    static std::unique_ptr<CGasAdsAnalysisEquilEditor> EquilPage(CGasAdsAnalysisEquil& equil, CContainer& host,
                                                                 bool absolute)
    {
        return std::make_unique<CGasAdsAnalysisEquilEditor>(condforms::kEquilibrationTable, &host, &equil, nullptr,
                                                            CFileSpec(), absolute);
    }
    static void SetEquilRows(CGasAdsAnalysisEquil& equil, const std::vector<double>& pressures)
    {
        auto rows = equil.GetRows();
        for (std::size_t i = 0; i < pressures.size(); ++i)
            rows[i] = {5, pressures[i]};
        ASSERT_TRUE(equil.SetRows(rows, static_cast<std::uint16_t>(pressures.size())));
    }
    static std::vector<double> EquilPressures(const CGasAdsAnalysisEquil& equil)
    {
        std::vector<double> p;
        for (std::uint16_t i = 0; i < equil.GetRowCount(); ++i)
            p.push_back(equil.GetPressure(i));
        return p;
    }
};

TEST_F(PressureGridsTest, TablePageLocksByTheAnsweredStatus)
{
    struct SCase {
        bool flag8202;
        int result;
        std::uint16_t code;
        std::uint16_t lockState;
        bool readOnly;
    };
    const SCase cases[] = {
        {false, 0, 2, 0, false}, // nobody answered: nothing changes
        {false, 2, 0, 8, false}, // the holder takes no part: status 8, grid editable
        {false, 1, 2, 2, true},  {true, 1, 2, 2, false}, // flag 8202 keeps a status-2 grid editable
        {false, 1, 4, 4, true},  {true, 1, 4, 4, true},
        {false, 1, 1, 1, true},
    };
    for (const SCase& c : cases) {
        auto cond = Conditions(c.flag8202 ? std::vector<std::int32_t>{8202} : std::vector<std::int32_t>{});
        AddTarget(cond->targetTable, 0, 0.2);
        hub.result = c.result;
        hub.code = c.code;
        auto page = TablePage(cond.get(), &cond->targetTable);
        EXPECT_EQ(page->GetLockState(), c.lockState) << c.result << "/" << c.code;
        EXPECT_EQ(page->GetGrid()->AreCellsReadOnly(), c.readOnly) << c.flag8202 << "/" << c.result << "/" << c.code;
    }
}

TEST_F(PressureGridsTest, TablePageKindsColumnsAndDeleteButton)
{
    CPressureTable plain;
    AddTarget(plain, 0, 0.3);
    auto plainPage = TablePage(nullptr, &plain);
    EXPECT_EQ(plainPage->GetGrid()->GetKind(), CPTable::kPlain);
    EXPECT_EQ(plainPage->GetGrid()->GetGrid()->GetColumnCount(), 1);
    EXPECT_FALSE(plainPage->GetGrid()->IsAbsolute());

    auto cond = Conditions({1047});
    AddTarget(cond->targetTable, 0.01, 0.2);
    hub.result = 1;
    hub.code = 0;
    auto page = TablePage(cond.get(), &cond->targetTable);
    CPTable* grid = page->GetGrid();
    EXPECT_EQ(grid->GetKind(), CPTable::kTarget);
    EXPECT_EQ(grid->GetGrid()->GetColumnCount(), 5);
    auto* remove = dynamic_cast<CKVButtonField*>(page->FindField(2164));
    ASSERT_NE(remove, nullptr);
    page->ApplyPressureMode(false);
    EXPECT_FALSE(Control(*page, 2164)->IsEnabled());
    AddTarget(cond->targetTable, 0.2, 0.4);
    page->UpdateAllFields();
    EXPECT_TRUE(Control(*page, 2164)->IsEnabled());
    // Without the dose-column flag the target grid has three columns.
    auto three = Conditions({});
    auto threePage = TablePage(three.get(), &three->targetTable);
    EXPECT_EQ(threePage->GetGrid()->GetGrid()->GetColumnCount(), 3);
}

// The page keeps the table as it was opened for Undo, follows the
// conditions' absolute flag whenever it refreshes, and leaves the row
// buttons alone while the document answers that it is being analysed.
TEST_F(PressureGridsTest, TablePageUndoesAndFollowsTheConditions)
{
    auto cond = Conditions({1047});
    AddTarget(cond->targetTable, 0.01, 0.2);
    hub.result = 1;
    hub.code = 0;
    auto page = TablePage(cond.get(), &cond->targetTable);
    ASSERT_TRUE(page->HasUndoState());
    AddTarget(cond->targetTable, 0.2, 0.4);
    page->Undo();
    EXPECT_EQ(cond->targetTable.GetCount(), 1) << "undo returns to the table the page opened with";

    EXPECT_FALSE(page->GetGrid()->IsAbsolute());
    cond->absolutePressure = 1;
    page->UpdateAllFields();
    EXPECT_TRUE(page->GetGrid()->IsAbsolute()) << "another page's absolute choice reaches the grid";

    page->ApplyPressureMode(true);
    EXPECT_FALSE(Control(*page, 2164)->IsEnabled()) << "one row: nothing to delete";
    AddTarget(cond->targetTable, 0.2, 0.4);
    hub.code = 4;
    page->UpdateAllFields();
    EXPECT_FALSE(Control(*page, 2164)->IsEnabled()) << "status 4 leaves the buttons as they were";
    hub.code = 0;
    page->UpdateAllFields();
    EXPECT_TRUE(Control(*page, 2164)->IsEnabled());
}

TEST_F(PressureGridsTest, EmptyTableShowsAFirstRowWithoutChangingTheData)
{
    auto cond = Conditions({});
    auto page = TablePage(cond.get(), &cond->targetTable);
    CPTable* grid = page->GetGrid();
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(cond->targetTable.GetCount(), 0);
    EXPECT_FALSE(page->IsModified());
    grid->GetGrid()->EditCellAsUser(0, grid->EndColumn(), u"0.25"_s);
    ASSERT_EQ(cond->targetTable.GetCount(), 1);
    EXPECT_NEAR(cond->targetTable.GetAt(0).ValueAt(1), 0.25, 1e-12);
    EXPECT_TRUE(page->IsModified());
    // Appending continues the step: 2 x 0.25 - 0.
    ASSERT_TRUE(grid->AppendRow());
    EXPECT_NEAR(cond->targetTable.GetAt(1).ValueAt(1), 0.5, 1e-9);
    EXPECT_NEAR(cond->targetTable.GetAt(1).rangeStart, 0.25, 1e-12);
}

// The first target must lie above the start of its range: one equal to the
// start is refused (the dose would be empty), one just above it is taken.
TEST_F(PressureGridsTest, TheFirstTargetMustLieAboveTheRangeStart)
{
    auto cond = Conditions({});
    AddTarget(cond->targetTable, 0.05, 0.10);
    auto page = TablePage(cond.get(), &cond->targetTable);
    CPTable* grid = page->GetGrid();
    const struct {
        const char16_t* typed;
        bool taken;
    } cases[] = {{u"0.05", false}, {u"0.04", false}, {u"0.051", true}, {u"0.2", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid->ValidateText(0, grid->EndColumn(), CStr(c.typed)), c.taken) << CStr(c.typed).ToUtf8();
    }
}

// A refused value says why in the page's status, naming the column and the
// row and, for a value out of range, the range in the column's own
// precision; a value taken afterwards clears it. Letters typed into a cell
// are refused with the same kind of message instead of vanishing.
TEST_F(PressureGridsTest, RefusedValuesSayWhyAndNameTheAllowedRange)
{
    auto cond = Conditions({1047});
    AddTarget(cond->targetTable, 0.05, 0.10);
    AddTarget(cond->targetTable, 0.10, 0.30);
    auto page = TablePage(cond.get(), &cond->targetTable);
    CPTable* grid = page->GetGrid();
    const int end = grid->EndColumn();
    const int dose = grid->DoseColumn();
    ASSERT_GE(dose, 0);
    auto stored = [&](int row, int column) {
        const CPressureData& data = cond->targetTable.GetAt(static_cast<std::uint16_t>(row));
        return column == end ? data.ValueAtConst(1) : data.doseIncrement.GetValue();
    };
    const std::string endRow2 = "End pressure (P/Po), row 2: ";
    // The lowest is the lowest taken: a target lies above 0.
    const std::string relativeRange = " Type a value between 0.000000001 and 1.000000000.";
    const struct {
        int row;
        int column;
        const char16_t* typed;
        bool taken;
        std::string status;
    } cases[] = {
        {1, end, u"abc", false, endRow2 + "\"abc\" is not a number." + relativeRange},
        {1, end, u"1.5", false, endRow2 + "1.5 is outside the allowed range." + relativeRange},
        {1, end, u"-0.1", false, endRow2 + "-0.1 is outside the allowed range." + relativeRange},
        // 0 after the rise would pass for a desorption target.
        {1, end, u"0", false, endRow2 + "0 is outside the allowed range." + relativeRange},
        {1, end, u"0.0000000001", false, endRow2 + "0.0000000001 is outside the allowed range." + relativeRange},
        {1, end, u"", false, endRow2 + "a value is required." + relativeRange},
        {1, end, u"0.1", false,
         endRow2 + "0.1 breaks the order of the end pressures: they rise to the highest, then fall, and no two in "
                   "a row are equal."},
        {1, end, u"0.25", true, ""},
        {0, end, u"0.05", false, "End pressure (P/Po), row 1: 0.05 does not lie above the range start, 0.050000000."},
        {0, end, u"0.08", true, ""},
        {1, dose, u"-1", false,
         "Dose increment (cm³/g STP), row 2: -1 is outside the allowed range. Type a value between 0.0000 and "
         "999.0000."},
        {1, dose, u"2", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8());
        const double before = stored(c.row, c.column);
        grid->GetGrid()->EditCellAsUser(c.row, c.column, CStr(c.typed));
        EXPECT_EQ(stored(c.row, c.column) != before, c.taken);
        EXPECT_EQ(frame.GetStatusText().ToUtf8(), c.status);
        EXPECT_EQ(grid->GetGrid()->HasError(), !c.taken);
    }

    // A letter typed into an open cell: the cell keeps its text and the
    // status names the field.
    auto* table = static_cast<QTableWidget*>(grid->GetGrid()->GetNativeTable());
    table->setCurrentCell(1, end);
    table->editItem(table->item(1, end));
    auto* edit = table->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    const QString shown = edit->text();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(frame.GetStatusText().ToUtf8(), endRow2 + "\"x\" is not a number." + relativeRange);
    EXPECT_NEAR(stored(1, end), 0.25, 1e-12);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &escape);

    // A move to another cell keeps the reason while the marked cell is there.
    grid->GetGrid()->EditCellAsUser(1, end, u"abc"_s);
    table->setCurrentCell(0, grid->IncrementColumn());
    EXPECT_EQ(frame.GetStatusText().ToUtf8(), endRow2 + "\"abc\" is not a number." + relativeRange);
}

TEST_F(PressureGridsTest, AbsoluteTargetsShowAndParseWithTheirFormatter)
{
    // The high-range formatter (field flag 8204) both shows and parses.
    for (const bool high : {false, true}) {
        auto cond = Conditions(high ? std::vector<std::int32_t>{8204} : std::vector<std::int32_t>{});
        cond->absolutePressure = 1;
        AddTarget(cond->targetTable, 0, 0.76);
        AddTarget(cond->targetTable, 0.76, 0.9);
        auto page = TablePage(cond.get(), &cond->targetTable);
        CPTable* grid = page->GetGrid();
        ASSERT_TRUE(grid->IsAbsolute());
        EXPECT_NEAR(grid->GetCellValue(0, grid->EndColumn()), 760.0, 1e-6);
        grid->GetGrid()->EditCellAsUser(1, grid->EndColumn(), u"2000"_s);
        EXPECT_NEAR(cond->targetTable.GetAt(1).ValueAt(1), high ? 2.0 : 0.9, 1e-9) << high;
        grid->GetGrid()->EditCellAsUser(1, grid->EndColumn(), u"380"_s);
        EXPECT_NEAR(cond->targetTable.GetAt(1).ValueAt(1), 0.38, 1e-9) << "falls after the rise";
        EXPECT_NEAR(grid->GetCellValue(1, grid->StartColumn()), 760.0, 1e-6);
        // An absolute target of 0 is refused too, and the range it names
        // starts at a value the column shows above 0.
        grid->GetGrid()->EditCellAsUser(1, grid->EndColumn(), u"0"_s);
        EXPECT_NEAR(cond->targetTable.GetAt(1).ValueAt(1), 0.38, 1e-9) << "0 is no target";
        const std::string status = frame.GetStatusText().ToUtf8();
        const std::size_t from = status.find("between ");
        ASSERT_NE(from, std::string::npos) << status;
        EXPECT_GT(std::stod(status.substr(from + 8)), 0.0) << status;
    }
}

TEST_F(PressureGridsTest, EquilibrationRowsComeBetweenTheirNeighbours)
{
    struct SCase {
        std::vector<double> before;
        const char* command; // "append" or "insert N"
        std::vector<double> after;
    };
    const SCase cases[] = {
        {{1.0}, "append", {1.0, 0.5}},
        {{1.0, 0.5}, "append", {1.0, 0.5, 0.25}},
        {{0.1, 0.3}, "append", {0.1, 0.3, 0.65}},
        {{0.2, 0.4}, "insert 0", {0.1, 0.2, 0.4}},
        {{0.1, 0.3}, "insert 1", {0.1, 0.2, 0.3}},
    };
    for (const SCase& c : cases) {
        CGasAdsAnalysisEquil equil(nullptr);
        SetEquilRows(equil, c.before);
        CContainer host(u"Equilibration"_s);
        auto page = EquilPage(equil, host, false);
        ASSERT_NE(page->GetTable(), nullptr);
        const std::string command = c.command;
        if (command == "append")
            ASSERT_TRUE(page->GetTable()->AppendRow());
        else
            ASSERT_TRUE(page->GetTable()->InsertRow(command.back() - '0'));
        const std::vector<double> got = EquilPressures(equil);
        ASSERT_EQ(got.size(), c.after.size()) << command;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.after[i], 1e-12) << command << " row " << i;
        EXPECT_EQ(equil.GetInterval(static_cast<std::uint16_t>(got.size() - 1)) > 0, true);
        EXPECT_EQ(page->GetTable()->GetRowCount(), static_cast<int>(got.size()));
    }
}

// Deleting takes the chosen row out, but never the last one: a table of no
// rows could not be read back from the file.
TEST_F(PressureGridsTest, EquilibrationDeleteKeepsAtLeastOneRow)
{
    CGasAdsAnalysisEquil equil(nullptr);
    SetEquilRows(equil, {0.1, 0.5, 0.3});
    CContainer host(u"Equilibration"_s);
    auto page = EquilPage(equil, host, false);
    ASSERT_NE(page->GetTable(), nullptr);
    ASSERT_TRUE(page->GetTable()->DeleteRow(1));
    EXPECT_EQ(EquilPressures(equil), (std::vector<double>{0.1, 0.3}));
    EXPECT_FALSE(page->GetTable()->DeleteRow(2)) << "no such row";
    ASSERT_TRUE(page->GetTable()->DeleteRow(0));
    EXPECT_FALSE(page->GetTable()->DeleteRow(0)) << "the only row stays";
    EXPECT_EQ(EquilPressures(equil), std::vector<double>{0.3});
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(equil.Write(os));
    CGasAdsAnalysisEquil back(nullptr);
    std::istringstream is(os.str(), std::ios::binary);
    EXPECT_TRUE(back.Read(is)) << "what the page leaves reads back";
    EXPECT_EQ(back.GetRowCount(), 1);
}

TEST_F(PressureGridsTest, EquilibrationPressuresRiseThenFall)
{
    struct SCase {
        int row;
        const char16_t* text;
        bool accepted;
    };
    // Rows 0.1, 0.5, 0.3, 0.2.
    const SCase cases[] = {
        {3, u"0.4", false},  // rises again after the fall began
        {2, u"0.5", false},  // equal neighbours
        {2, u"0.6", true},   // the peak moves up
        {3, u"0.25", true},
        {1, u"0.1000000001", false}, // equal to its neighbour as the user reads it
    };
    for (const SCase& c : cases) {
        CGasAdsAnalysisEquil equil(nullptr);
        SetEquilRows(equil, {0.1, 0.5, 0.3, 0.2});
        CContainer host(u"Equilibration"_s);
        auto page = EquilPage(equil, host, false);
        const double before = equil.GetPressure(static_cast<std::uint16_t>(c.row));
        page->GetTable()->GetGrid()->EditCellAsUser(c.row, 0, CStr(c.text));
        const double after = equil.GetPressure(static_cast<std::uint16_t>(c.row));
        EXPECT_EQ(after != before, c.accepted) << c.row << " " << CStr(c.text).ToUtf8();
        if (c.accepted) {
            EXPECT_TRUE(page->IsModified());
        }
    }
}

TEST_F(PressureGridsTest, EquilibrationAbsolutePressures)
{
    CGasAdsAnalysisEquil equil(nullptr);
    SetEquilRows(equil, {0.5, 0.76});
    CContainer host(u"Equilibration"_s);
    auto page = EquilPage(equil, host, true);
    EXPECT_NEAR(page->GetTable()->GetCellValue(1, 0), 760.0, 1e-6);
    page->GetTable()->GetGrid()->EditCellAsUser(1, 0, u"700"_s);
    EXPECT_NEAR(equil.GetPressure(1), 0.7, 1e-12);
    EXPECT_FALSE(Control(*page, 11604)->IsVisible());
    page->SetAbsolutePressureMode(false);
    EXPECT_NEAR(page->GetTable()->GetCellValue(1, 0), 0.7, 1e-12);
    EXPECT_TRUE(Control(*page, 11604)->IsVisible());

    // With field flag 8204 pressures above 1000 mmHg are shown and taken.
    auto cond = Conditions({8204});
    SetEquilRows(cond->equilibration, {0.5, 0.76});
    auto high = EquilPage(cond->equilibration, host, true);
    high->GetTable()->GetGrid()->EditCellAsUser(1, 0, u"2000"_s);
    EXPECT_NEAR(cond->equilibration.GetPressure(1), 2.0, 1e-12);
    EXPECT_NEAR(high->GetTable()->GetCellValue(1, 0), 2000.0, 1e-6);
}

} // namespace

// The interpolation lists of the reports: relative pressures (kind 5, value
// 1) and absolute pressures (kind 4, value 3 mirrored into value 0, in base
// units through the absolute formatter).
TEST_F(PressureGridsTest, InterpolationListsNewRowsAndTypedValues)
{
    static const bool registered = [] {
        ui::CTemplateBuilder b(90417, 0, u"Interpolation pressures"_s);
        b.Add(ui::EControlKind::Grid, 1479);
        b.Register();
        return true;
    }();
    (void)registered;
    struct SCase {
        const char* what;
        int kind;
        std::vector<double> rows;
        char command; // 'n' none, 'a' append, 'i' insert at row 0
        std::vector<double> expected;
    } cases[] = {
        {"empty relative list", CPTable::kInterpRelative, {}, 'n', {1e-9}},
        {"empty absolute list", CPTable::kInterpAbsolute, {}, 'n', {1e-6}},
        {"relative step continues", CPTable::kInterpRelative, {0.05, 0.10}, 'a', {0.05, 0.10, 0.15}},
        {"one relative row halves", CPTable::kInterpRelative, {0.9}, 'a', {0.9, 0.45}},
        {"relative insert at row 0", CPTable::kInterpRelative, {0.1, 0.2}, 'i', {0.05, 0.1, 0.2}},
        {"absolute step continues", CPTable::kInterpAbsolute, {100, 200}, 'a', {100, 200, 300}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned value = c.kind == CPTable::kInterpAbsolute ? 3 : 1;
        CPressureTable table;
        for (double p : c.rows) {
            CPressureData row;
            row.ValueAt(value) = p;
            row.ValueAt(0) = value == 3 ? p : 0.0;
            table.Append(row);
        }
        CContainer host{u"Interpolation"_s};
        CKVIEditor editor(90417, &host, &table, nullptr, CFileSpec());
        auto* grid = new CPTable(&editor, 1479, c.kind, &table, value, false);
        editor.InitializeFields();
        grid->FillGrid();
        if (c.command == 'a') {
            ASSERT_TRUE(grid->AppendRow());
        } else if (c.command == 'i') {
            ASSERT_TRUE(grid->InsertRow(0));
        }
        ASSERT_EQ(grid->GetRowCount(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(grid->GetCellValue(static_cast<int>(i), grid->EndColumn()), c.expected[i],
                        1e-9 * c.expected[i])
                << i;
        for (std::uint16_t i = 0; i < table.GetCount(); ++i) {
            if (value == 3) {
                EXPECT_EQ(table.GetAt(i).ValueAt(0), table.GetAt(i).ValueAt(3)) << i;
            }
        }
    }

    // A typed absolute pressure is stored in base units in both values; one
    // below the first-row value 1e-6 is refused.
    CPressureTable table;
    CContainer host{u"Interpolation"_s};
    CKVIEditor editor(90417, &host, &table, nullptr, CFileSpec());
    auto* grid = new CPTable(&editor, 1479, CPTable::kInterpAbsolute, &table, 3, false);
    editor.InitializeFields();
    grid->FillGrid();
    EXPECT_FALSE(grid->ValidateText(0, grid->EndColumn(), u"0"_s));
    grid->GetGrid()->EditCellAsUser(0, grid->EndColumn(), u"150"_s);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_NEAR(table.GetAt(0).ValueAt(3), 150.0, 1e-9);
    EXPECT_NEAR(table.GetAt(0).ValueAt(0), 150.0, 1e-9);
}

namespace {

// Types a value into the open column editor and ends it with OK, or
// cancels it; the editor's caption is kept, its picture saved when named.
void AnswerColumnEditor(const char* value, QString* caption, const char* picture = nullptr)
{
    QTimer::singleShot(0, [value, caption, picture]() {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr) << "no column editor opened";
        if (caption)
            *caption = dialog->windowTitle();
        if (picture)
            dialog->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/" + picture));
        if (value == nullptr) {
            dialog->findChild<QAbstractButton*>(QString::number(ui::kIdCancel))->click();
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>(QString::number(CPTableColumnEditor::kValue));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromUtf8(value));
        Q_EMIT field->textEdited(field->text());
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &leave);
        dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
    });
}

// The pressure options page with the range group (option switch 1): under
// field flag 8202 the range fields are edited while range dosing is off,
// the maximum decants (shown only under 1052) always while it is on; the
// answered status locks the fields with mask 7, or 5 under 8202, where a
// status of 2 leaves the values editable and takes the switches away.
TEST_F(PressureGridsTest, PressureOptionsPageFollowsTheModelAndTheStatus)
{
    SetOptionKey(1);
    struct SClearOption1 {
        ~SClearOption1() { ClearOptionKey(1); }
    } clearOption1;
    struct SCase {
        const char* what;
        std::vector<std::int32_t> flags;
        std::uint16_t rangeDosing;
        int result;
        std::uint16_t code;
        bool rangeFieldsEnabled, decantsShown, decantsEnabled, switchesEnabled, toleranceEnabled;
    };
    const SCase cases[] = {
        {"range on", {1052}, 1, 0, 0, true, true, true, true, true},
        {"range off", {1052}, 0, 0, 0, false, true, false, true, true},
        {"8202, range on", {8202, 1052}, 1, 0, 0, false, true, true, true, true},
        {"8202, range off", {8202, 1052}, 0, 0, 0, true, true, false, true, true},
        {"no 1052", {}, 1, 0, 0, true, false, true, true, true},
        {"status 2 meets mask 7", {1052}, 1, 1, 2, false, true, false, false, false},
        {"8202, status 2", {8202, 1052}, 0, 1, 2, true, true, false, false, true},
        {"8202, status 4", {8202, 1052}, 0, 1, 4, false, true, false, false, false},
        {"not the holder's file", {8202, 1052}, 0, 2, 2, true, true, false, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto cond = Conditions(c.flags);
        cond->pressureOptions.rangeDosing = c.rangeDosing;
        hub.result = c.result;
        hub.code = c.code;
        CGasAdsPressureOptEditor page(condforms::kPressureOptions, &frame, &cond->pressureOptions, &hub, File(), false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(w, nullptr);
        for (unsigned id : {11636u, 11641u, 11644u})
            EXPECT_EQ(w->FindControl(id)->IsEnabled(), c.rangeFieldsEnabled) << id;
        EXPECT_EQ(page.FindField(11638) != nullptr && w->FindControl(11638)->IsVisible(), c.decantsShown);
        EXPECT_EQ(w->FindControl(11638)->IsEnabled(), c.decantsEnabled);
        for (unsigned id : {11621u, 11624u, 11635u})
            EXPECT_EQ(w->FindControl(id)->IsEnabled(), c.switchesEnabled) << id;
        EXPECT_EQ(w->FindControl(11627)->IsEnabled(), c.toleranceEnabled);
        if (std::string(c.what) == "8202, status 2")
            EXPECT_TRUE(w->SaveImage(Png("pressure_options_8202_status_2.png")));
    }
}

// A later state reaches the pressure options page as the state at opening
// does: under 8202 a state of 2 takes the switches away and leaves the
// values, and freeing the file gives the switches back.
TEST_F(PressureGridsTest, PressureOptionsPageTakesALaterStatus)
{
    SetOptionKey(1);
    struct SClearOption1 {
        ~SClearOption1() { ClearOptionKey(1); }
    } clearOption1;
    auto cond = Conditions({8202, 1052});
    cond->pressureOptions.rangeDosing = 0;
    hub.result = 1;
    hub.code = 0;
    CGasAdsPressureOptEditor page(condforms::kPressureOptions, &frame, &cond->pressureOptions, &hub, File(), false);
    ui::IWindow* w = page.GetWnd();
    ASSERT_NE(w, nullptr);
    const auto announce = [&](std::uint16_t code) {
        hub.code = code;
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(code);
        page.OnFileStateNotify(page.GetFileKey(), notice);
    };
    announce(2);
    for (unsigned id : {11621u, 11624u, 11635u})
        EXPECT_FALSE(w->FindControl(id)->IsEnabled()) << id;
    for (unsigned id : {11627u, 11636u})
        EXPECT_TRUE(w->FindControl(id)->IsEnabled()) << id;
    EXPECT_FALSE(w->FindControl(11638)->IsEnabled()) << "decants follow range dosing, off";
    announce(0);
    for (unsigned id : {11621u, 11624u, 11635u, 11627u, 11636u})
        EXPECT_TRUE(w->FindControl(id)->IsEnabled()) << id;
    EXPECT_FALSE(w->FindControl(11638)->IsEnabled());
}

// The interval table follows a later state as it follows the state at
// opening: a state that meets the page's lock mask fixes the cells, one that
// leaves the page unlocked frees them.
TEST_F(PressureGridsTest, EquilibrationTableFollowsALaterStatus)
{
    auto cond = Conditions({8202});
    hub.result = 1;
    hub.code = 4;
    CGasAdsAnalysisEquilEditor page(condforms::kEquilibrationTable, &frame, &cond->equilibration, &hub, File(), false);
    ASSERT_NE(page.GetTable(), nullptr);
    ASSERT_EQ(page.GetLockMask(), 5);
    EXPECT_TRUE(page.GetTable()->AreCellsReadOnly());
    for (const auto& [code, locked] :
         {std::pair<std::uint16_t, bool>{2, false}, {1, true}, {8, false}, {4, true}, {0, false}}) {
        SCOPED_TRACE(code);
        hub.code = code;
        CodeRequest notice(0, CodeRequest::kStatusChanged);
        notice.SetCode(code);
        page.OnFileStateNotify(page.GetFileKey(), notice);
        EXPECT_EQ(page.GetTable()->AreCellsReadOnly(), locked);
    }
}

// The single-interval equilibration page: the interval is edited while the
// first method is chosen, the second method's value while the second is.
// The answered status locks the fields with mask 7, or 5 under 8202 (a
// holder that takes no part answers as status 8); a field the status leaves
// unlocked keeps what the method's choice decided.
TEST_F(PressureGridsTest, EquilibrationPageKeepsTheMethodsChoiceUnderTheStatus)
{
    struct SCase {
        const char* what;
        std::vector<std::int32_t> flags;
        std::uint16_t method;
        int result;
        std::uint16_t code;
        bool methodEnabled, intervalEnabled, valueEnabled;
    };
    const SCase cases[] = {
        {"first method, nobody answers", {}, 0, 0, 0, true, true, false},
        {"second method, nobody answers", {}, 1, 0, 0, true, false, true},
        {"first method, status 0", {}, 0, 1, 0, true, true, false},
        {"second method, status 0", {}, 1, 1, 0, true, false, true},
        {"second method, not the holder's file", {}, 1, 2, 2, true, false, true},
        {"8202, first method, status 2", {8202}, 0, 1, 2, true, true, false},
        {"8202, second method, status 2", {8202}, 1, 1, 2, true, false, true},
        {"status 2 meets mask 7", {}, 0, 1, 2, false, false, false},
        {"8202, status 4", {8202}, 1, 1, 4, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto cond = Conditions(c.flags);
        cond->equilibration.analysisMethod = c.method;
        hub.result = c.result;
        hub.code = c.code;
        CGasAdsAnalysisEquilEditor page(condforms::kEquilibrationSingle, &frame, &cond->equilibration, &hub, File(),
                                        false);
        ui::IWindow* w = page.GetWnd();
        ASSERT_NE(w, nullptr);
        for (unsigned id : {11607u, 11608u})
            EXPECT_EQ(w->FindControl(id)->IsEnabled(), c.methodEnabled) << id;
        EXPECT_EQ(w->FindControl(11601)->IsEnabled(), c.intervalEnabled);
        EXPECT_EQ(w->FindControl(11604)->IsEnabled(), c.valueEnabled);
        if (std::string(c.what) == "8202, first method, status 2")
            EXPECT_TRUE(w->SaveImage(Png("equilibration_single_8202_status_2.png")));
    }
}

} // namespace

// The target grid's fill menu: one value into the selected cells of a
// column or into every row, asked or taken from the clicked cell; the end
// pressures never take part.
TEST_F(PressureGridsTest, FillMenuFillsTheSelectedCellsOrEveryRow)
{
    auto cond = Conditions({1047});
    AddTarget(cond->targetTable, 0.0, 0.1);
    AddTarget(cond->targetTable, 0.1, 0.2);
    AddTarget(cond->targetTable, 0.2, 0.3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        cond->targetTable.GetAt(i).doseIncrement = 1.0 + i;
        cond->targetTable.GetAt(i).interval = static_cast<unsigned short>(5 + i);
    }
    hub.result = 1;
    hub.code = 0;
    auto page = TablePage(cond.get(), &cond->targetTable);
    CPTable* grid = page->GetGrid();
    ASSERT_EQ(grid->GetKind(), CPTable::kTarget);
    ASSERT_GE(grid->DoseColumn(), 0);
    auto doses = [&] {
        std::vector<double> d;
        for (std::uint16_t i = 0; i < cond->targetTable.GetCount(); ++i)
            d.push_back(cond->targetTable.GetAt(i).doseIncrement.GetValue());
        return d;
    };
    auto intervals = [&] {
        std::vector<int> d;
        for (std::uint16_t i = 0; i < cond->targetTable.GetCount(); ++i)
            d.push_back(cond->targetTable.GetAt(i).interval.GetValue());
        return d;
    };

    // The menu on a dose cell: the clicked cell's value into every row.
    std::vector<unsigned> offered;
    grid->runMenu = [&](QMenu& menu) {
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) {
                offered.push_back(a->data().toUInt());
                // Each entry shows its own text, not an empty caption.
                EXPECT_FALSE(a->text().isEmpty()) << a->data().toUInt();
            }
        return static_cast<unsigned>(CPTable::kCmdCopyAll);
    };
    ASSERT_TRUE(grid->GetGrid()->RequestContextMenu(1, grid->DoseColumn()));
    EXPECT_EQ(offered, (std::vector<unsigned>{40001, 40002, 40003, 40004}));
    EXPECT_EQ(doses(), (std::vector<double>{2.0, 2.0, 2.0}));
    EXPECT_TRUE(page->IsModified());

    // The end pressures have no fill menu.
    offered.clear();
    ASSERT_TRUE(grid->GetGrid()->RequestContextMenu(0, grid->EndColumn()));
    EXPECT_TRUE(offered.empty());

    // Selected cells: rows 0 and 2 of the interval column take row 2's value;
    // with nothing selected in that column only the clicked row changes.
    grid->GetGrid()->SelectCells(grid->IntervalColumn(), {0, 2});
    ASSERT_TRUE(grid->FillColumn(2, grid->IntervalColumn(), CPTable::kCmdCopySelected));
    EXPECT_EQ(intervals(), (std::vector<int>{7, 6, 7}));
    grid->GetGrid()->SelectCells(grid->DoseColumn(), {0});
    QString caption;
    AnswerColumnEditor("9", &caption);
    ASSERT_TRUE(grid->FillColumn(1, grid->IntervalColumn(), CPTable::kCmdFillSelected));
    EXPECT_EQ(intervals(), (std::vector<int>{7, 9, 7}));
    EXPECT_EQ(caption, QString::fromUtf8(CStr(CPTable::kTextFillSelected).ToUtf8()));

    // An asked value into every row; a cancelled editor changes nothing.
    AnswerColumnEditor("0.5", &caption, "pressure_table_column_editor.png");
    ASSERT_TRUE(grid->FillColumn(0, grid->DoseColumn(), CPTable::kCmdFillAll));
    EXPECT_EQ(doses(), (std::vector<double>{0.5, 0.5, 0.5}));
    EXPECT_EQ(caption, QString::fromUtf8(CStr(CPTable::kTextFillAll).ToUtf8()));
    AnswerColumnEditor(nullptr, nullptr);
    EXPECT_FALSE(grid->FillColumn(0, grid->DoseColumn(), CPTable::kCmdFillAll));
    EXPECT_EQ(doses(), (std::vector<double>{0.5, 0.5, 0.5}));
    // The end pressures stayed as they were.
    EXPECT_NEAR(cond->targetTable.GetAt(2).ValueAt(1), 0.3, 1e-12);
}

// A target inserted between two rows (or above the first) is where the row
// after it starts: the stored start of that row, which the conditions
// listing prints, follows the new target.
TEST_F(PressureGridsTest, AnInsertedTargetStartsTheRowAfterIt)
{
    static const bool registered = [] {
        ui::CTemplateBuilder b(90418, 0, u"Target pressures"_s);
        b.Add(ui::EControlKind::Grid, 1479);
        b.Register();
        return true;
    }();
    (void)registered;
    CPressureTable table;
    double start = 0.01;
    for (double p : {0.1, 0.3}) {
        CPressureData row;
        row.ValueAt(1) = p;
        row.rangeStart = start;
        start = p;
        table.Append(row);
    }
    CContainer host{u"Targets"_s};
    CKVIEditor editor(90418, &host, &table, nullptr, CFileSpec());
    auto* grid = new CPTable(&editor, 1479, CPTable::kTarget, &table, 1, false);
    editor.InitializeFields();
    grid->FillGrid();
    ASSERT_TRUE(grid->InsertRow(1));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_NEAR(table.GetAt(1).ValueAt(1), 0.2, 1e-9);
    EXPECT_NEAR(table.GetAt(1).rangeStart, 0.1, 1e-9);
    EXPECT_NEAR(table.GetAt(2).rangeStart, 0.2, 1e-9) << "the old second row starts at the new target";
    ASSERT_TRUE(grid->InsertRow(0)); // 2 * 0.1 - 0.2 = 0 lies below the bound: 0.1 / 2
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_NEAR(table.GetAt(0).ValueAt(1), 0.05, 1e-9);
    EXPECT_NEAR(table.GetAt(0).rangeStart, 0.01, 1e-9) << "the typed first start stays";
    EXPECT_NEAR(table.GetAt(1).rangeStart, 0.05, 1e-9);
    for (std::uint16_t i = 1; i < table.GetCount(); ++i)
        EXPECT_NEAR(table.GetAt(i).rangeStart, table.GetAt(i - 1).ValueAt(1), 1e-12) << i;
}
