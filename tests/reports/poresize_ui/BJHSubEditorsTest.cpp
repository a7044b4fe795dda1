// The BJH sub-editors on real widgets: the fixed pore-size table's grid,
// the adsorbate parameters, the plot form and the column dialog.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVGridField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/PlotRecordListing.h"
#include "reports/poresize_ui/AdsParamEditor.h"
#include "reports/poresize_ui/BJHPoreTableEditor.h"
#include "reports/poresize_ui/BJHTabularEditor.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "support/QtTestApp.h"

#include <QString>
#include <QTimer>

#include <string>

// The editor works on the report's own row vector, so the test drives the grid and then reads
// type.fixedPoreTable to see what was stored. Each block starts from the rows the block before it
// left.
TEST(BJHSubEditors, PoreTableGridFillsUpAndKeepsTheSizesFalling)
{
    // A QApplication has to exist before the first widget is built; Qt aborts otherwise.
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Set before the editor is built, since it is the opening of the editor that completes a table
    // of fewer than two rows: 40 gains 20 below it.
    type.fixedPoreTable.rows = {40.0};
    BJHPoreTableEditor editor(&host, &type.fixedPoreTable, &type, static_cast<int>(type.GetTitleId()));
    CFPTable* grid = editor.GetTable();
    EXPECT_EQ(type.fixedPoreTable.rows, (std::vector<double>{40.0, 20.0})) << "a one-row table is filled with half";
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_FALSE(grid->DeleteRow(0)) << "two rows are the least";

    // The rows are replaced behind the grid, so Refresh has to follow before a row call; the grid
    // would otherwise work from the two rows it last showed.
    type.fixedPoreTable.rows = {100.0, 60.0};
    grid->Refresh();
    // The appended row continues the last step: 100 to 60 is 40 down, so 20 follows. The row
    // inserted at 1 is the mean of its neighbours, (100 + 60) / 2 = 80.
    ASSERT_TRUE(grid->AppendRow());
    ASSERT_TRUE(grid->InsertRow(1));
    EXPECT_EQ(type.fixedPoreTable.rows, (std::vector<double>{100.0, 80.0, 60.0, 20.0}));
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_TRUE(editor.IsModified());

    // Sizes are typed through the quantity's own formatter, because the cell text is in the user's
    // length unit while the stored rows are in Å. A literal "70" would hold for one unit alone.
    const TFormatter<double>& size = DPoreSize::GetStaticFormatter();
    EXPECT_FALSE(grid->ValidateText(1, 0, size.FormatEdit(100.0))) << "not below the row above";
    EXPECT_FALSE(grid->ValidateText(1, 0, u"abc"_s));
    EXPECT_TRUE(grid->ValidateText(1, 0, size.FormatEdit(70.0)));
    // Row 1 lies between 100 and 60, so 70 keeps the table falling and is stored.
    grid->OnCellEdited(1, 0, size.FormatEdit(70.0));
    EXPECT_DOUBLE_EQ(type.fixedPoreTable.rows[1], 70.0);
    // Row 2 has 70 above and 20 below; 5 would fall under the row after it, so the edit is dropped
    // and 60 stays.
    grid->OnCellEdited(2, 0, size.FormatEdit(5.0));
    EXPECT_DOUBLE_EQ(type.fixedPoreTable.rows[2], 60.0) << "a refused size changes nothing";

    // Clearing keeps the first two of 100, 70, 60 and 20, because a table never goes under two
    // rows.
    grid->ClearRows();
    EXPECT_EQ(type.fixedPoreTable.rows, (std::vector<double>{100.0, 70.0}));
    SaveEditorPicture(&editor, "bjh-pore-table-editor.png");
}

// Options > Units while the fixed pore-size table is open: the cells are
// shown in the new length unit and the column heading names that unit, not
// the one the table was opened with.
TEST(BJHSubEditors, PoreTableHeadingAndSizesFollowALengthUnitChosenWhileOpen)
{
    // The application comes first, as the editor below builds real widgets.
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // The active unit is shared by the whole process, so it is noted here and put back for the
    // tests that follow.
    const std::int16_t before = units::Length.GetActiveUnit();
    struct SLengthBack {
        std::int16_t code;
        // A destructor does the restoring so that it also happens when an ASSERT leaves the test
        // early. The guard is declared before the editor and so destroyed after it: the closing
        // notification finds the editor already gone.
        ~SLengthBack()
        {
            units::Length.SetActiveUnit(code);
            NotifyUnitChanged(units::Length, code);
        }
    } back{before};
    const TFormatter<double>& size = DPoreSize::GetStaticFormatter();
    BJHPoreTableEditor editor(&host, &type.fixedPoreTable, &type, static_cast<int>(type.GetTitleId()));
    CKVGridField* grid = editor.GetTable()->GetGrid();
    // Two different codes are tried, so whichever unit was active at the start, the second pass is
    // a real change of unit.
    for (std::int16_t code : {std::int16_t(1), std::int16_t(0)}) {
        // The unit is set before the notification goes out, so that a form redrawing itself on the
        // notification already reads the new unit.
        ASSERT_TRUE(units::Length.SetActiveUnit(code));
        NotifyUnitChanged(units::Length, code);
        SCOPED_TRACE(units::Length.GetUnitText(true).ToUtf8());
        const CStr heading = grid->GetHeaderText(0);
        // The unit is looked up inside the heading, in brackets, so the wording around it may
        // change without breaking the test.
        EXPECT_GE(heading.Find(u"("_s + size.GetUnitsText() + u")"_s), 0) << heading.ToUtf8();
        // Both texts are trimmed because the formatter may pad a number to its column width; only
        // the digits are compared.
        EXPECT_EQ(CStr(grid->GetCellText(0, 0)).Trim().ToUtf8(), CStr(size.FormatDisplay(10.0)).Trim().ToUtf8());
    }
    // Two changes of unit have passed by now; had a change converted the stored rows and not just
    // their display, they would no longer read 10 and 5.
    EXPECT_EQ(type.fixedPoreTable.rows, (std::vector<double>{10.0, 5.0})) << "the sizes stay in Å";
}

// Insert on the first row and Append on the last, where the extrapolation
// runs past a pore-size limit: the table stays falling and within the
// limits, and a row with no room left is refused.
TEST(BJHSubEditors, PoreTableRowsAddedAtTheEndsStayFallingAndWithinTheLimits)
{
    // Widgets are built below, so the application must be there first.
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    BJHPoreTableEditor editor(&host, &type.fixedPoreTable, &type, static_cast<int>(type.GetTitleId()));
    CFPTable* grid = editor.GetTable();
    // One case is a starting table, the end at which a row is added, and whether room is left for
    // it.
    struct SCase {
        std::vector<double> rows;
        bool append;
        bool added;
    };
    // Inserting above 90000 and 10 would continue the step of 89990 to 179990, past the upper
    // limit; appending to 2.5 and 1.5 would reach 0.5, past the lower one. Both still get a row,
    // held within the limits. 99999.999 and 1.0 sit so close to a limit that no row fits beyond
    // them.
    for (const SCase& c : {SCase{{90000.0, 10.0}, false, true}, SCase{{99999.999, 10.0}, false, false},
                           SCase{{2.5, 1.5}, true, true}, SCase{{2.0, 1.0}, true, false}}) {
        SCOPED_TRACE(std::to_string(c.rows[0]) + (c.append ? " append" : " insert"));
        type.fixedPoreTable.rows = c.rows;
        // The grid has to take over the new rows first, as the vector was replaced without its
        // knowledge.
        grid->Refresh();
        EXPECT_EQ(c.append ? grid->AppendRow() : grid->InsertRow(0), c.added);
        const std::vector<double>& rows = type.fixedPoreTable.rows;
        // A refused row must leave the count as it was, so a failed call cannot have added a row
        // and then reported false.
        EXPECT_EQ(rows.size(), c.rows.size() + (c.added ? 1u : 0u));
        // The limits and the order are checked for refused cases too, which shows that a refusal
        // left the rows intact.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_GE(rows[i], CFixedPoreTable::kMinSize) << i;
            EXPECT_LE(rows[i], CFixedPoreTable::kMaxSize) << i;
            // The first row has no neighbour above it, so the comparison starts at the second.
            if (i > 0)
                EXPECT_GT(rows[i - 1], rows[i]) << "not falling at row " << i;
        }
    }
}

// The adsorbate property factors are lengths: after Options > Units the
// heading names the unit the factor fields now show.
TEST(BJHSubEditors, AdsorbateFactorHeadingFollowsALengthUnitChosenWhileOpen)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Kept for the guard below: the unit is process-wide and other tests rely on it.
    const std::int16_t before = units::Length.GetActiveUnit();
    struct SFactorLengthBack {
        std::int16_t code;
        // Restoring in the destructor covers the early return of the ASSERT lines; the editor,
        // declared later, is destroyed before this runs.
        ~SFactorLengthBack()
        {
            units::Length.SetActiveUnit(code);
            NotifyUnitChanged(units::Length, code);
        }
    } back{before};
    BJHAdsEditor editor(BJHAdsEditor::kTemplateBJH, &host, &type.adsorbateParameters, &type);
    ui::IControl* heading = editor.GetWnd()->FindControl(BJHAdsEditor::kUnitLabel);
    // The loop dereferences the heading, so a missing control has to end the test here.
    ASSERT_NE(heading, nullptr);
    for (std::int16_t code : {std::int16_t(1), std::int16_t(0)}) {
        ASSERT_TRUE(units::Length.SetActiveUnit(code));
        NotifyUnitChanged(units::Length, code);
        // The expected text takes its unit from units::Length itself, so the check does not depend
        // on which unit a code stands for.
        EXPECT_EQ(heading->GetText(), u"Factor ("_s + units::Length.GetUnitText(true) + u")"_s) << code;
    }
}

// Follows one editor through a refused duplicate, an accepted name, an emptied row, a factor out
// of range and an undo. Each step checks both the report's row and what the form shows.
TEST(BJHSubEditors, AdsorbateRowsRefuseANameAnotherRowHolds)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Row 3 gets a name of its own before the editor opens, so a refused choice can be told from
    // one that was stored.
    type.adsorbateParameters.GetAt(3) = AdsData(u"Kr"_s, 7.0, 0.0);
    BJHAdsEditor editor(BJHAdsEditor::kTemplateBJH, &host, &type.adsorbateParameters, &type);
    int changes = 0;
    editor.onChanged = [&]() { ++changes; };
    // Row 1 already holds Ar, which makes the choice of Ar for row 3 below a duplicate.
    EXPECT_EQ(editor.GetShownName(1), u"Ar"_s);

    // ChooseName returns true here although the name is refused: the result does not tell whether
    // the name was stored. The shown name, the status text and the stored row do.
    ASSERT_TRUE(editor.ChooseName(3, u"Ar"_s));
    EXPECT_EQ(editor.GetShownName(3), CStr()) << "the row's choice goes back to empty";
    EXPECT_EQ(editor.GetStatus(), CStr(AdsParamEditor::kTextUsedAlready));
    EXPECT_EQ(type.adsorbateParameters.GetAt(3).name, u"Kr"_s) << "the refused name is not stored";

    // A valid choice has to clear the message left by the refusal as well as store the name.
    ASSERT_TRUE(editor.ChooseName(2, u"CO2"_s));
    EXPECT_EQ(type.adsorbateParameters.GetAt(2).name, u"CO2"_s);
    EXPECT_TRUE(editor.GetStatus().IsEmpty());
    ASSERT_TRUE(editor.ChooseName(0, CStr()));
    EXPECT_TRUE(type.adsorbateParameters.GetAt(0).IsEmpty()) << "the empty choice frees the row";
    // A lower bound, since one choice may be reported more than once; the two stored changes must
    // at least be heard.
    EXPECT_GE(changes, 2);

    // A typed factor outside 0 to 100 is not stored.
    ui::IControl* value = editor.GetWnd()->FindControl(AdsParamEditor::kFirstValue + 1);
    // Focus is given and taken away around the typing because a field's value is committed when
    // the focus leaves it.
    value->SendFocus(true);
    value->ReplaceTextAsUser(u"150"_s);
    value->SendFocus(false);
    // Row 1's factor is read back from the report, where 150 must not have arrived.
    EXPECT_LE(type.adsorbateParameters.GetAt(1).value, 100.0);
    SaveEditorPicture(&editor, "bjh-adsorbate-editor.png");

    // Undo goes back to the rows as they were on opening, so the emptied row 0 is N2 again in the
    // report and on the form.
    editor.Undo();
    EXPECT_EQ(type.adsorbateParameters.GetAt(0).name, u"N2"_s);
    EXPECT_EQ(editor.GetShownName(0), u"N2"_s);
}

// Emptying a row's adsorptive frees the row: its value fields show the
// default row's values at once, not the freed adsorptive's.
TEST(BJHSubEditors, AnEmptiedAdsorbateRowShowsTheDefaultRowsValues)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // The factor 7 differs from the default row's zero, so a field left unrefreshed shows up as a
    // different text.
    type.adsorbateParameters.GetAt(3) = AdsData(u"Kr"_s, 7.0, 0.0);
    BJHAdsEditor editor(BJHAdsEditor::kTemplateBJH, &host, &type.adsorbateParameters, &type);
    ui::IControl* value = editor.GetWnd()->FindControl(AdsParamEditor::kFirstValue + 3);
    ASSERT_NE(value, nullptr);
    const CStr shownBefore = value->GetText();
    ASSERT_TRUE(editor.ChooseName(3, CStr()));
    // The default row holds zeros, in any length unit.
    EXPECT_DOUBLE_EQ(type.adsorbateParameters.GetAt(3).value, 0.0);
    EXPECT_NE(value->GetText(), shownBefore) << "the field still shows the freed adsorptive's value";
    bool ok = false;
    const double shown = QString::fromStdString(value->GetText().ToUtf8()).trimmed().toDouble(&ok);
    ASSERT_TRUE(ok) << value->GetText().ToUtf8();
    EXPECT_EQ(shown, 0.0);
}

// Opens forms on two plots of one report: the area plot is checked for its overlays alone, the
// volume plot goes through a change of kind, an undo and the two curve boxes.
TEST(BJHSubEditors, PlotFormOffersOverlaysByKindAndUndoesAKindChange)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Both forms share this counter; it stays at 0 until a kind changes, so opening a form must
    // not ask for a refill.
    int refills = 0;
    // Plot numbers start at 1 and the settings at index 0, so plot 4 is entry 3.
    type.plotSettings[3].kind = kBJHCumulativeArea; // plot 4
    CBJHPlotEditor area(&host, &type, 4, [&]() { ++refills; });
    const std::vector<std::uint16_t> areaOverlays = area.GetOfferedOverlays();
    EXPECT_EQ(areaOverlays, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 6, 7})) << "no imported data over an area plot";

    type.plotSettings[1].kind = kBJHVolumePerDiameter; // plot 2
    // The overlay is the very kind chosen further down, which sets up the clash that must clear
    // it.
    type.plotSettings[1].overlay = kBJHCumulativeArea;
    CBJHPlotEditor volume(&host, &type, 2, [&]() { ++refills; });
    // The order is part of the check: code 8, which the area plot lacks, comes straight after 1.
    EXPECT_EQ(volume.GetOfferedOverlays(), (std::vector<std::uint16_t>{0, 1, 8, 2, 4, 5, 6, 7}));
    EXPECT_EQ(volume.GetTemplateId(), 5131);
    // The y bounds are written whole, also where the unit per pore width
    // gives them more integer places than the format's width counts.
    for (unsigned id : {CBJHPlotEditor::kYMin, CBJHPlotEditor::kYMax}) {
        // The cast gives null when the field is missing or holds another value type; both end the
        // test here.
        auto* field = dynamic_cast<CKVNumericEditField<double>*>(volume.FindField(id));
        ASSERT_NE(field, nullptr) << id;
        // The field's own formatter supplies the full number, so a text cut to the format's width
        // would differ from it.
        const CStr whole = CStr(field->GetFormatter().FormatDisplay(field->GetDataValue())).Trim();
        EXPECT_EQ(volume.GetWnd()->FindControl(id)->GetText().ToUtf8(), whole.ToUtf8());
    }

    // The kind becomes the overlay's: the overlay goes to none.
    ASSERT_TRUE(volume.ChooseKind(kBJHCumulativeArea));
    EXPECT_EQ(type.plotSettings[1].kind, kBJHCumulativeArea);
    EXPECT_EQ(type.plotSettings[1].overlay, kBJHOverlayNone);
    // Kind and overlay both changed, yet the refill is asked for once.
    EXPECT_EQ(refills, 1);
    // The y unit follows the new kind, from volume per pore width to area.
    EXPECT_EQ(volume.GetYUnitText(), PoreSizeQuantityUnit(EPoreSizeQuantity::kArea).GetText());

    // One undo brings back kind and overlay together, and asks for a refill again because the kind
    // changed.
    volume.Undo();
    EXPECT_EQ(type.plotSettings[1].kind, kBJHVolumePerDiameter);
    EXPECT_EQ(type.plotSettings[1].overlay, kBJHCumulativeArea);
    EXPECT_EQ(refills, 2);

    // One curve stays shown: clearing the second while the first is clear
    // sets the first again.
    ui::IControl* first = volume.GetWnd()->FindControl(CBJHPlotEditor::kFirstCurve);
    ui::IControl* second = volume.GetWnd()->FindControl(CBJHPlotEditor::kSecondCurve);
    // A click toggles the box. The second curve is still shown, so the first may be cleared.
    first->Click();
    EXPECT_EQ(type.plotSettings[1].firstPlot, 0);
    second->Click();
    EXPECT_EQ(type.plotSettings[1].secondPlot, 0);
    EXPECT_EQ(type.plotSettings[1].firstPlot, 1);
    SaveEditorPicture(&volume, "bjh-plot-editor.png");
}

// A new report's plot form shows a pore-width range a user can plot over as
// soon as the automatic x scale is turned off, for both methods and branches.
TEST(BJHSubEditors, NewPlotFormKeepsAUsablePoreWidthRangeWhenXTurnsManual)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType bjhAds;
    CBJHDesReportType bjhDes;
    CDHAdReportType dhAds;
    CDHDesReportType dhDes;
    // Both methods and both branches are covered, each with a different plot number, so the
    // default range cannot be right for the first plot alone.
    const struct {
        const char* name;
        CBJHBaseReportType* type;
        unsigned plot;
    } cases[] = {{"BJH adsorption", &bjhAds, 1},
                 {"BJH desorption", &bjhDes, 6},
                 {"DH adsorption", &dhAds, 2},
                 {"DH desorption", &dhDes, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by reference, so what the form writes is seen here without asking the report again.
        CBJHPlotData& data = c.type->GetPlotSettings(c.plot - 1);
        // Needed before the click below: the click toggles, and a scale that was already manual
        // would be turned automatic.
        ASSERT_EQ(data.xAuto, 1) << "the automatic x scale stays the default";
        CBJHPlotEditor form(&host, c.type, c.plot, []() {});
        form.GetWnd()->FindControl(CBJHPlotEditor::kXAuto)->Click();
        EXPECT_EQ(data.xAuto, 0);
        // 1 to 300 nm, held in Å, survives the form's limits unchanged.
        EXPECT_DOUBLE_EQ(data.minimum.x, 10.0);
        EXPECT_DOUBLE_EQ(data.maximum.x, 3000.0);
        for (unsigned id : {CBJHPlotEditor::kXMin, CBJHPlotEditor::kXMax}) {
            auto* field = dynamic_cast<CKVNumericEditField<double>*>(form.FindField(id));
            ASSERT_NE(field, nullptr) << id;
            ui::IControl* edit = form.GetWnd()->FindControl(id);
            // The bounds can be typed only once the scale is manual, so the click has to enable
            // both fields.
            EXPECT_TRUE(edit->IsEnabled()) << id;
            const CStr shown = CStr(field->GetFormatter().FormatDisplay(field->GetDataValue())).Trim();
            EXPECT_EQ(edit->GetText().ToUtf8(), shown.ToUtf8()) << id;
        }
        EXPECT_LT(data.minimum.x, data.maximum.x);
        // One picture is enough, as the four forms share a layout.
        if (c.type == &dhAds)
            SaveEditorPicture(&form, "dh-plot-manual-x.png");
    }
}

// Options > Units while a plot form is open: the fixed pore-width range is
// shown again in the new pore dimension and the title names it, so a user
// does not read diameters as radii.
TEST(BJHSubEditors, PlotFormFollowsAPoreDimensionChosenWhileItIsOpen)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Index 1 is plot 2, the number the form is opened with below.
    CBJHPlotData& data = type.GetPlotSettings(1);
    data.kind = kBJHVolumePerDiameter;
    data.xAuto = 0;
    data.minimum.x = 10.0;
    data.maximum.x = 3000.0;
    const std::int16_t before = units::BJHPoreDim.GetActiveUnit();
    struct SDimensionBack {
        std::int16_t code;
        // The pore dimension is process-wide too, so it is restored even when an ASSERT ends the
        // test; the form is destroyed first.
        ~SDimensionBack()
        {
            units::BJHPoreDim.SetActiveUnit(code);
            NotifyUnitChanged(units::BJHPoreDim, code);
        }
    } back{before};
    // Code 29 gives diameters and 30 radii. Diameters are set before the form is built, so the
    // starting texts are known whatever was active before.
    ASSERT_TRUE(units::BJHPoreDim.SetActiveUnit(29));
    NotifyUnitChanged(units::BJHPoreDim, 29);
    CBJHPlotEditor form(&host, &type, 2, []() {});
    ui::IControl* xMin = form.GetWnd()->FindControl(CBJHPlotEditor::kXMin);
    // Title and minimum are copied now, because the notification rewrites both.
    const CStr diameterTitle = form.GetTitle();
    const std::string diameterMin = xMin->GetText().ToUtf8();

    ASSERT_TRUE(units::BJHPoreDim.SetActiveUnit(30));
    NotifyUnitChanged(units::BJHPoreDim, 30);
    EXPECT_NE(form.GetTitle(), diameterTitle);
    EXPECT_GE(form.GetTitle().Find(units::BJHPoreDim.GetUnitText(true)), 0) << form.GetTitle().ToUtf8();
    EXPECT_NE(xMin->GetText().ToUtf8(), diameterMin);
    auto* field = dynamic_cast<CKVNumericEditField<double>*>(form.FindField(CBJHPlotEditor::kXMin));
    ASSERT_NE(field, nullptr);
    // 10 Å of diameter is 5 Å of radius, in the user's length unit.
    EXPECT_DOUBLE_EQ(field->GetFormatter().ToDisplay(data.minimum.x), CCompositeUnit({&units::Length}).ToDisplay(5.0));
    // The control's text must match the formatter after the change; had only the formatter moved
    // on, the old diameter would still stand in the field.
    EXPECT_EQ(xMin->GetText().ToUtf8(), CStr(field->GetFormatter().FormatDisplay(data.minimum.x)).Trim().ToUtf8());
    EXPECT_DOUBLE_EQ(data.minimum.x, 10.0) << "the stored bound stays in Å";
}

// First the choice of interval source and the button it enables, then the column dialog cancelled
// and accepted, and at the end an undo of the form.
TEST(BJHSubEditors, TabularEditorEnablesTheTableAndRestoresCancelledColumns)
{
    test::EnsureQtApp();
    CPoreSizeEditorHost host{u"BJH"_s};
    CBJHAdReportType type;
    // Starting from calculated intervals leaves the table's button disabled, so the click on the
    // fixed table has something to change.
    type.intervalSource = 1;
    BJHTabularEditor editor(&host, &type);
    // A position of 0 means the title begins with the report's name.
    EXPECT_EQ(editor.GetTitle().Find(type.GetName()), 0) << editor.GetTitle().ToUtf8();
    CKVField* table = editor.FindField(BJHTabularEditor::kEditTable);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsEnabled());
    editor.GetWnd()->FindControl(BJHTabularEditor::kFixedTable)->Click();
    EXPECT_EQ(type.intervalSource, 0);
    EXPECT_TRUE(table->IsEnabled());
    // The table opens as a child of the host, so it is looked for there by its template.
    ASSERT_NE(editor.OpenPoreTable(), nullptr);
    EXPECT_GE(host.FindChildIndex(BJHPoreTableEditor::kTemplate), 0);

    // The column dialog: a choice made and cancelled is put back; accepted it stays.
    const int before = type.columns.GetColumn(2);
    // RunModal does not return until the dialog ends, so the choice is queued beforehand with a
    // zero timer, which fires inside the dialog's own event loop.
    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 2)->ChooseItem(9);
            dialog.GetWnd()->EndModal(ui::kIdCancel);
        });
        return dialog.RunModal();
    };
    EXPECT_FALSE(editor.RunColumns());
    EXPECT_EQ(type.columns.GetColumn(2), before);
    // The snapshot serves the cancel and must be gone afterwards, or a later cancel could bring
    // back old columns.
    EXPECT_FALSE(type.columns.HasSnapshot());
    poresize_ui::ColumnDialogRun() = [](CKVFormDialog& dialog) {
        QTimer::singleShot(0, [&dialog]() {
            dialog.GetWnd()->FindControl(poresize_ui::kFirstColumnCombo + 2)->ChooseItem(9);
            dialog.GetWnd()->EndModal(ui::kIdOk);
        });
        return dialog.RunModal();
    };
    EXPECT_TRUE(editor.RunColumns());
    EXPECT_EQ(type.columns.GetColumn(2), 9);
    // The runner is shared by every column dialog in the process, so the test's own is removed
    // once it is done.
    poresize_ui::ColumnDialogRun() = nullptr;

    editor.Undo();
    EXPECT_EQ(type.intervalSource, 1);
    // The form shows the restored choice, and the table's button follows it.
    EXPECT_EQ(editor.GetWnd()->FindControl(BJHTabularEditor::kCalculated)->GetCheck(), 1);
    EXPECT_EQ(editor.GetWnd()->FindControl(BJHTabularEditor::kFixedTable)->GetCheck(), 0);
    EXPECT_FALSE(table->IsEnabled());
}
