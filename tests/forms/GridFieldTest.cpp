// The grid sub-editor over a real table control: row limits and the
// row-command buttons, cell validation with red cells and the error corner,
// read-only switching, row numbers and unit changes.

#include "FormTestView.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVGridSubEditor.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QHeaderView>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using test::CFormTestView;

// Drives a grid of pressures and notes as a user would, through a real window, and reads the
// results back from the grid field, the view and the Qt table. Each test starts with Open, which
// builds the editor, its four row buttons and the window; then it types, clicks or switches units
// and checks cell state, row count, focus and status text. These ids join the template's controls
// to the fields made for them and to the lookups by FindControl, so all three must use the same
// numbers.
constexpr unsigned kGridFieldGrid = 200, kInsert = 201, kDelete = 202, kAppend = 203, kClear = 204;

ui::SDialogTemplate GridTemplate()
{
    ui::CTemplateBuilder b(9201, 0, u"Grid"_s);
    b.Add(ui::EControlKind::Grid, kGridFieldGrid);
    b.Button(kInsert, 0, u"Insert"_s).Button(kDelete, 0, u"Delete"_s);
    b.Button(kAppend, 0, u"Append"_s).Button(kClear, 0, u"Clear"_s);
    b.Ok().Cancel();
    return b.Get();
}

// A table of pressures with a text note column.
class CPressureGrid : public CKVGridSubEditor {
public:
    CPressureGrid(CKVBaseView* view, int initialRows) : CKVGridSubEditor(view, kGridFieldGrid), m_initialRows(initialRows) {}
    void FillGrid() override
    {
        // %Unit, %min and %max are placeholders the grid fills in: the caption names the active
        // unit, and the last text becomes the status line hint while the column is current.
        AddNumericColumn(u"Pressure (%Unit)"_s, 14, DPressureAbs::GetStaticFormatter(), u"From %min to %max %Unit"_s);
        AddTextColumn(u"Note"_s, 10, CStr());
        AddRows(m_initialRows);
        // Rows hold 100, 200, 300 and so on in base units, so a test can tell which row moved. The
        // loop runs to the real row count because AddRows adds fewer rows than asked when the
        // maximum is reached.
        for (int r = 0; r < GetRowCount(); ++r)
            SetCellValue(r, 0, 100.0 * (r + 1));
    }
    int m_initialRows;
};

// The grid and button pointers stay null until Open has run, so a test calls it before anything
// else.
struct GridFixture : ::testing::Test {
    // Limits and buttons are set before InitializeFields attaches the fields to the window's
    // controls. A maxRows of 0 means no cap, not an empty grid. It returns void because the ASSERT
    // macros of gtest need that.
    void Open(int rows, int maxRows = 0, int minRows = 0)
    {
        grid = new CPressureGrid(&view, rows);
        view.AddSubEditor(grid);
        grid->SetMaxRows(maxRows);
        grid->SetMinRows(minRows);
        insert = new CKVButtonField(kInsert);
        remove = new CKVButtonField(kDelete);
        append = new CKVButtonField(kAppend);
        clear = new CKVButtonField(kClear);
        grid->SetRowButtons(insert, remove, append, clear);
        ASSERT_TRUE(view.Open(GridTemplate()));
        ASSERT_TRUE(view.InitializeFields());
    }
    // Asks the window's own control, not the field object, so it sees what the user would. The id
    // must be one the template holds, as the lookup result is used directly.
    bool Enabled(unsigned id) { return view.GetWnd()->FindControl(id)->IsEnabled(); }
    void Click(unsigned id) { view.GetWnd()->FindControl(id)->Click(); }
    // The text a user sees in the table's top-left corner.
    QString CornerMark()
    {
        auto* table = static_cast<QTableWidget*>(grid->GetGrid()->GetNativeTable());
        // Qt makes the corner button a direct child of the table; the search stops at that level
        // so that buttons deeper down are not taken for it.
        auto* corner = table->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        auto* mark = corner ? corner->findChild<QLabel*>() : nullptr;
        // isVisibleTo asks whether the mark would show if the table did. Plain isVisible would be
        // false in the tests that never show the window.
        return mark && mark->isVisibleTo(table) ? mark->text() : QString();
    }

    CFormTestView view;
    CPressureGrid* grid = nullptr;
    CKVButtonField *insert = nullptr, *remove = nullptr, *append = nullptr, *clear = nullptr;
};

TEST_F(GridFixture, RowLimitsDisableInsertAndAppend)
{
    Open(5, 5);
    EXPECT_EQ(grid->GetRowCount(), 5);
    grid->GetGrid()->SetFocusCellAt(2, 0);
    EXPECT_FALSE(Enabled(kInsert));
    EXPECT_FALSE(Enabled(kAppend));
    EXPECT_TRUE(Enabled(kDelete));
    EXPECT_TRUE(Enabled(kClear));
    // At the maximum the click must change nothing.
    Click(kAppend);
    EXPECT_EQ(grid->GetRowCount(), 5);

    Click(kDelete);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_TRUE(Enabled(kInsert));
    // Four rows stand and five are allowed, so of the three asked for one is added; the result
    // counts the rows really added.
    EXPECT_EQ(grid->AddRows(3), 1) << "only up to the maximum";
    EXPECT_EQ(grid->GetRowCount(), 5);
}

TEST_F(GridFixture, DeleteAndInsertKeepFocusAndNumbers)
{
    Open(3, 0, 2);
    grid->GetGrid()->SetFocusCellAt(2, 0);
    Click(kDelete);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetGrid()->GetFocusRow(), 1) << "the new last row takes the focus";
    Click(kDelete);
    EXPECT_EQ(grid->GetRowCount(), 2) << "the minimum rows stay";

    grid->GetGrid()->SetFocusCellAt(0, 0);
    // The new row goes in at the current row 0 and pushes 100 down to row 1; the numbers in the
    // row headers must follow.
    Click(kInsert);
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetGrid()->GetFocusRow(), 0);
    for (int r = 0; r < 3; ++r) {
        char expected[16];
        // Row numbers are padded to five characters: row 0 reads as four blanks and a 1.
        std::snprintf(expected, sizeof expected, "%5d", r + 1);
        EXPECT_EQ(grid->GetGrid()->GetRowHeaderText(r), CStr::FromUtf8(expected));
    }
    EXPECT_DOUBLE_EQ(grid->GetCellValue(1, 0), 100.0) << "the old first row moved down";
    EXPECT_TRUE(view.IsModified());
}

// A row command clicked with the mouse takes the keyboard to its button;
// the command gives it back to the grid, whose current cell is the one the
// command made, so the user types into it at once.
TEST_F(GridFixture, RowCommandsGiveTheGridTheKeyboard)
{
    Open(3);
    ui::IWindow* window = view.GetWnd();
    // Qt gives the keyboard only to a widget in an active window, so the window is shown and
    // activated first.
    window->Show(true);
    auto* top = static_cast<QWidget*>(window->GetNativeHandle())->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    ui::ProcessEvents();
    for (unsigned id : {kAppend, kInsert, kDelete}) {
        grid->GetGrid()->SetFocusCellAt(1, 0);
        ui::IControl* button = window->FindControl(id);
        // A click made in code does not move the focus as a mouse click would, so the button takes
        // it first. The check below proves the grid gets the keyboard back rather than never
        // having lost it.
        button->SetFocus();
        ui::ProcessEvents();
        ASSERT_TRUE(button->HasFocus()) << id;
        button->Click();
        ui::ProcessEvents();
        EXPECT_TRUE(grid->GetGrid()->HasFocus()) << "the keyboard stayed on button " << id;
    }
}

TEST_F(GridFixture, InvalidNumberTurnsRedUntilCorrected)
{
    Open(2);
    CKVGridField* field = grid->GetGrid();
    field->EditCellAsUser(1, 0, u"12x"_s);
    EXPECT_EQ(field->GetCellText(1, 0), u"12x"_s) << "the typed text stays visible";
    EXPECT_EQ(field->GetCellBack(1, 0), EGridCellBack::Red);
    EXPECT_EQ(field->GetCornerText(), u"X"_s);
    EXPECT_EQ(CornerMark(), QStringLiteral("X")) << "the mark is painted in the corner, not only in a tool tip";
    EXPECT_EQ(field->GetCell(1, 0)->errorCode, gcNotANumber);
    EXPECT_TRUE(field->HasError());
    // The cell's error goes up through the field to the view, which counts the notices; one at
    // least is enough here.
    EXPECT_GT(view.errors, 0);
    EXPECT_FALSE(grid->ValidateAll());

    struct Case {
        const char16_t* text;
        int code;
    };
    for (const Case& c : {Case{u"", gcEmpty}, Case{u"5000", gcRange}, Case{u"-1", gcRange}}) {
        field->EditCellAsUser(0, 0, CStr(c.text));
        EXPECT_EQ(field->GetCell(0, 0)->errorCode, c.code) << CStr(c.text).ToUtf8();
    }

    // The loop left -1 in row 0 and row 1 still holds 12x, so both cells must be mended before the
    // field is free of errors.
    field->EditCellAsUser(0, 0, u"250"_s);
    field->EditCellAsUser(1, 0, u"12"_s);
    EXPECT_EQ(field->GetCellBack(1, 0), EGridCellBack::White);
    EXPECT_TRUE(field->GetCornerText().IsEmpty());
    EXPECT_TRUE(CornerMark().isEmpty());
    EXPECT_FALSE(field->HasError());
    EXPECT_TRUE(grid->ValidateAll());
    EXPECT_DOUBLE_EQ(grid->GetCellValue(1, 0), 12.0);
    EXPECT_GT(view.cleared, 0);
    // Numbers only: letters are refused while typing.
    EXPECT_FALSE(field->IsCharAllowedIn(0, 0, u'x'));
    // The filter for typed characters goes by column and is apart from validation: EditCellAsUser
    // could still put 12x into the numeric column.
    EXPECT_TRUE(field->IsCharAllowedIn(0, 0, u'7'));
    EXPECT_TRUE(field->IsCharAllowedIn(0, 1, u'x'));
}

// A number the grid refuses says why in the status line, naming the column
// with the unit the user chose and the allowed range in that unit; the
// text goes once the cell takes a value.
TEST_F(GridFixture, ARefusedNumberSaysWhyInTheChosenUnit)
{
    // The active unit is shared by the whole program, so it is kept here and put back at the end;
    // otherwise later tests would read their numbers in kPa.
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(32); // kPa
    Open(2);
    CKVGridField* field = grid->GetGrid();
    const struct {
        const char16_t* typed;
        int text;
    } cases[] = {{u"5000", 39873}, {u"", 39876}};
    for (const auto& k : cases) {
        field->EditCellAsUser(1, 0, CStr(k.typed));
        CFormat expected{CStr(k.text)};
        // Placeholders are filled in order: caption, row counted from 1 (row 1 gives 2), the typed
        // text for the out-of-range message only, then the lowest and highest value in kPa.
        expected % u"Pressure (kPa)"_s % u"2"_s;
        if (k.text == 39873)
            expected % CStr(k.typed);
        expected % u"0.0000000"_s % u"133.3223684"_s;
        EXPECT_EQ(view.GetStatusText(), expected.Str()) << "typed \"" << CStr(k.typed).ToUtf8() << "\"";
    }
    field->EditCellAsUser(1, 0, u"12"_s);
    EXPECT_TRUE(view.GetStatusText().IsEmpty());
    units::GasPressure.SetActiveUnit(before);
}

TEST_F(GridFixture, ReadOnlyMakesCellsValidAndButtonsDisabled)
{
    Open(2);
    CKVGridField* field = grid->GetGrid();
    field->EditCellAsUser(0, 0, u"abc"_s);
    ASSERT_TRUE(field->HasError());
    grid->SetReadOnly(true);
    // Read-only lifts the error but keeps the text, which is why abc is refused again once editing
    // is allowed.
    EXPECT_FALSE(field->HasError());
    EXPECT_TRUE(field->IsCellReadOnly(0, 0));
    for (unsigned id : {kInsert, kDelete, kAppend, kClear})
        EXPECT_FALSE(Enabled(id));
    grid->SetReadOnly(false);
    EXPECT_TRUE(field->HasError()) << "switching back validates again";
}

TEST_F(GridFixture, UnitChangeRewritesCaptionsAndValues)
{
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    // Starting from a set unit makes the later switch to 32 a real change, whatever unit was
    // active before.
    units::GasPressure.SetActiveUnit(34);
    Open(1);
    CKVGridField* field = grid->GetGrid();
    const CStr mmCaption = field->GetHeaderText(0);
    const CStr mmText = field->GetCellText(0, 0);
    EXPECT_EQ(mmCaption.Find(u"%Unit"_s), -1);

    // Nothing tells the grid to refresh; it must follow the unit change by itself.
    units::GasPressure.SetActiveUnit(32);
    EXPECT_NE(field->GetHeaderText(0), mmCaption);
    EXPECT_NE(field->GetCellText(0, 0), mmText);
    CStr expected = DPressureAbs::GetStaticFormatter().FormatDisplay(100.0);
    // The cell shows its number without the blanks the formatter may put around it.
    expected.Trim();
    EXPECT_EQ(field->GetCellText(0, 0), expected);
    EXPECT_DOUBLE_EQ(grid->GetCellValue(0, 0), 100.0) << "values stay in base units";

    grid->GetGrid()->SetFocusCellAt(0, 0);
    EXPECT_NE(view.GetStatusText().Find(units::GasPressure.GetUnitText()), -1) << view.GetStatusText().ToUtf8();
    units::GasPressure.SetActiveUnit(before);
}

// Tabbing back into the grid shows the hint of the column whose cell is
// current, which another field's text had replaced meanwhile.
TEST_F(GridFixture, ReturningToTheGridShowsItsColumnsHint)
{
    Open(2);
    ui::IWindow* window = view.GetWnd();
    window->Show(true);
    auto* top = static_cast<QWidget*>(window->GetNativeHandle())->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    grid->GetGrid()->SetFocusCellAt(1, 0);
    window->FindControl(kAppend)->SetFocus();
    ui::ProcessEvents();
    // Set only after the focus events have run, so that none of them can replace it later.
    view.SetStatusText(u"elsewhere"_s);

    // The focus goes to the Qt table itself. SetFocusCellAt would show the hint on its own and
    // prove nothing about coming back.
    static_cast<QWidget*>(grid->GetGrid()->GetNativeTable())->setFocus(Qt::TabFocusReason);
    ui::ProcessEvents();
    EXPECT_NE(view.GetStatusText().Find(u"From"_s), -1) << view.GetStatusText().ToUtf8();
    EXPECT_TRUE(Enabled(kDelete));
}

TEST_F(GridFixture, CheckCellsGrowTheGridWithinTheMaximum)
{
    Open(1, 3);
    // Row 2 needs three rows, so two are added. The state is 1 for checked, 0 for unchecked and -1
    // for a cell that is no check cell.
    grid->SetCellCheck(2, 1, true);
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetGrid()->GetCellCheckState(2, 1), 1);
    EXPECT_EQ(grid->GetGrid()->GetCellCheckState(0, 1), -1);
    EXPECT_EQ(grid->GetGrid()->GetRowHeaderText(2), u"    3"_s);
    grid->SetCellCheck(2, 1, false);
    EXPECT_EQ(grid->GetGrid()->GetCellCheckState(2, 1), 0);
    grid->SetCellCheck(7, 1, true);
    EXPECT_EQ(grid->GetRowCount(), 3) << "never beyond the maximum";
}

// A plain cell written beyond the last row grows the grid as a check cell
// does, within the maximum, with its text and its character limit.
TEST_F(GridFixture, BaseCellsGrowTheGridWithinTheMaximum)
{
    Open(3, 7);
    grid->SetBaseCell(5, 1, u"a"_s, 4);
    EXPECT_EQ(grid->GetRowCount(), 6);
    EXPECT_EQ(grid->GetGrid()->GetCellText(5, 1), u"a"_s);
    ASSERT_NE(grid->GetGrid()->GetCell(5, 1), nullptr);
    EXPECT_EQ(grid->GetGrid()->GetCell(5, 1)->textLimit, 4);
    EXPECT_EQ(grid->GetGrid()->GetRowHeaderText(5), u"    6"_s);
    // Row 9 would need ten rows: the grid grows to its seven and the text is dropped, not put into
    // the last row.
    grid->SetBaseCell(9, 1, u"b"_s, 4);
    EXPECT_EQ(grid->GetRowCount(), 7) << "never beyond the maximum";
    EXPECT_EQ(grid->GetGrid()->GetCellText(6, 1), CStr());
}

// The columns keep their character widths: their borders cannot be dragged.
TEST_F(GridFixture, ColumnsCannotBeResizedByHand)
{
    Open(2);
    // The resize mode belongs to Qt's header, so it is read from the table itself. Fixed stops
    // dragging by the user, while code can still set the widths.
    auto* table = static_cast<QTableWidget*>(grid->GetGrid()->GetNativeTable());
    ASSERT_NE(table, nullptr);
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(c), QHeaderView::Fixed) << c;
}

} // namespace
