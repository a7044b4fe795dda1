// The alpha-s report's editors on real widgets: the reference table's grid
// rows, the "*.ALS" files opened and saved through the form (with their
// messages), and the interactive editor's dragged alpha-s window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <fstream>

#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/isotherm_ui/CAlphaSInteractiveEditor.h"
#include "reports/isotherm_ui/EditorPaneNumbers.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

// Drives the two alpha-s editors and checks the report type behind them, which they change in
// place through a pointer. The form's test edits grid rows and passes reference files through it,
// collecting the messages with a callback. The interactive tests share one pattern: fill a
// reference table, show the editor, let Qt handle its events, call OnRangeChanged as a dragged
// window would, then check the outcome. A Qt application has to exist before a widget is made, so
// these tests call EnsureQtApp first.
void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends as given, so the file holds exactly the \r\n or \n of the
    // string on any platform.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(AlphaSEditors, ReferenceRowsAndFilesThroughTheForm)
{
    test::EnsureQtApp();
    test::TempDir dir;
    CAlphaSReportType type;
    type.SetDefaults();
    type.referenceTable = {CKVPoint(0.1, 5.0), CKVPoint(0.2, 8.0)};
    CAlphaSEditor editor(CAlphaSEditor::kTemplate, &type, nullptr, CFileSpec());
    std::vector<CStr> messages;
    editor.showMessage = [&messages](const CStr& text) { messages.push_back(text); };
    CAlphaSTable* table = editor.GetTable();
    ASSERT_NE(table, nullptr);

    ASSERT_TRUE(table->InsertRow(1));
    ASSERT_EQ(type.referenceTable.size(), 3u);
    // The new row lies halfway between its neighbours: (0.1 + 0.2) / 2 = 0.15 and (5 + 8) / 2 =
    // 6.5.
    EXPECT_NEAR(type.referenceTable[1].x, 0.15, 1e-12);
    EXPECT_NEAR(type.referenceTable[1].y, 6.5, 1e-12);
    ASSERT_TRUE(table->AppendRow()); // continues (0.15, 6.5), (0.2, 8)
    // The last step is repeated: 0.2 + 0.05 = 0.25 and 8 + 1.5 = 9.5.
    EXPECT_NEAR(type.referenceTable.back().x, 0.25, 1e-12);
    EXPECT_NEAR(type.referenceTable.back().y, 9.5, 1e-12);
    EXPECT_TRUE(editor.IsModified());
    table->ClearRows();
    ASSERT_EQ(type.referenceTable.size(), 1u) << "a cleared table shows the lowest point";
    // No row may go in before the lowest point, so the call is refused with the first message; the
    // edits above gave none.
    EXPECT_FALSE(table->InsertRow(0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].ToUtf8().find("lowest"), std::string::npos) << messages[0].ToUtf8();

    // A file that cannot be opened changes nothing.
    type.referenceTable = {CKVPoint(0.1, 5.0), CKVPoint(0.2, 8.0)};
    EXPECT_FALSE(editor.ReadReferenceFile(CStr::FromUtf8(dir.Path() + "/missing.ALS")));
    EXPECT_EQ(type.referenceTable.size(), 2u);
    EXPECT_EQ(messages.size(), 2u);

    // A heading first: nothing taken, message 5595, the grid shows the lowest point.
    const std::string heading = dir.Path() + "/HEADING.ALS";
    WriteText(heading, "Area=30\r\nP/Po\tQ\r\n0.1\t5\r\n");
    // True tells that the file was opened, not that points came out of it. The Area line stands
    // before the heading and is still taken, hence the 30.
    EXPECT_TRUE(editor.ReadReferenceFile(CStr::FromUtf8(heading)));
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(type.referenceTable.size(), 1u);
    EXPECT_DOUBLE_EQ(type.referenceArea, 30.0);

    // A good file, saved again and read back.
    const std::string good = dir.Path() + "/SILICA.ALS";
    // Space, comma and tab each separate one pair. The missing Area line has to replace the 30
    // left by the file before.
    WriteText(good, "0.05 2.5\n0.2,7.25\n0.4\t12\n");
    ASSERT_TRUE(editor.ReadReferenceFile(CStr::FromUtf8(good)));
    EXPECT_EQ(messages.size(), 3u) << "a good file shows no message";
    EXPECT_DOUBLE_EQ(type.referenceArea, 0.0) << "no Area line: the area is 0";
    ASSERT_EQ(type.referenceTable.size(), 3u);
    EXPECT_NE(type.referenceName.ToUtf8().find("SILICA.ALS"), std::string::npos);
    type.referenceArea = 150.0;
    const std::string copy = dir.Path() + "/COPY.ALS";
    ASSERT_TRUE(editor.WriteReferenceFile(CStr::FromUtf8(copy)));
    // Only the table is cleared. The area needs no reset, because a file without an Area line
    // would bring it to 0, so the 150 below shows that the line was written and read.
    type.referenceTable.clear();
    ASSERT_TRUE(editor.ReadReferenceFile(CStr::FromUtf8(copy)));
    ASSERT_EQ(type.referenceTable.size(), 3u);
    EXPECT_DOUBLE_EQ(type.referenceTable[1].y, 7.25);
    EXPECT_DOUBLE_EQ(type.referenceArea, 150.0);
}

// Save reference... asks for a name in a save dialog; Open reference...
// takes one existing file.
TEST(AlphaSEditors, ReferenceFileDialogsSaveAndOpenOneFile)
{
    const SFileSelectParams save = AlphaSReferenceFileParams(true);
    EXPECT_TRUE(save.IsSaveType());
    EXPECT_EQ(save.title, CStr(7300));
    const SFileSelectParams open = AlphaSReferenceFileParams(false);
    EXPECT_FALSE(open.IsSaveType());
    EXPECT_EQ(open.type, 1);
    EXPECT_FALSE(open.IsMultiSelect());
    EXPECT_TRUE(open.mustExist);
    EXPECT_EQ(open.title, CStr(7295));
}

TEST(AlphaSEditors, DraggedWindowIsStoredAndRecalculated)
{
    test::EnsureQtApp();
    surfacearea_test::DataSets data;
    data.Add({{38, 20}, {76, 26}, {114, 30}, {152, 33}, {190, 36}, {228, 39}, {304, 45}, {380, 51}, {456, 57},
              {532, 63}});
    // The editor takes a shared pointer, but the list is a member of data on the stack, so the
    // deleter does nothing. data is declared before the editor and outlives it.
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& alpha = data.sample->Own<CAlphaSReportType>(CAlphaSReportType::kReportId);
    auto& isotherm = data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId);
    // A reference whose alpha-s is linear in relative pressure.
    alpha.referenceTable.clear();
    // The table's y is alpha-s itself. The data's relative pressures 0.05 to 0.7 become 0.125 to
    // 1.75, and the table, running from 0.02 to 0.94, covers them.
    for (double x = 0.02; x < 0.95; x += 0.04)
        alpha.referenceTable.emplace_back(x, x / 0.4);
    alpha.referenceArea = 100.0;
    alpha.referenceQuantityAt04 = 20.0;

    CAlphaSInteractiveEditor editor(&alpha, &isotherm, sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    CReportGraphRangeWin* plot = editor.GetPlotRangeWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->GetLower(), 0.2, 1e-12);
    EXPECT_NEAR(plot->GetUpper(), 0.4, 1e-12);
    // Showing the editor changes no option, so it must not count as an edit.
    EXPECT_FALSE(editor.IsModified());
    const double slopeBefore = alpha.MainResult().fit.slope;

    plot->SetRangeObserver(0.5, 1.5, &editor, CAlphaSInteractiveEditor::kPlotPane);
    editor.OnRangeChanged(CAlphaSInteractiveEditor::kPlotPane, false, 0.5, 1.5);
    EXPECT_DOUBLE_EQ(alpha.lowerBound, 0.5);
    EXPECT_DOUBLE_EQ(alpha.upperBound, 1.5);
    EXPECT_TRUE(editor.IsModified());
    // The default window holds alpha-s 0.25 and 0.375 with quantities 26 and 30, a slope of 32;
    // from 0.5 to 1.5 the quantity rises from 33 to 57, a slope of 24.
    EXPECT_NE(alpha.MainResult().fit.slope, slopeBefore) << "the fit did not follow the window";
    // The -3 is raised to 0 and the 1200 lowered to 1000, and the two change places so that the
    // lower bound stays the smaller.
    editor.OnRangeChanged(CAlphaSInteractiveEditor::kPlotPane, false, 1200.0, -3.0);
    EXPECT_DOUBLE_EQ(alpha.lowerBound, 0.0) << "clamped and put in order";
    EXPECT_DOUBLE_EQ(alpha.upperBound, 1000.0);
    // Puts a usable window back for the picture saved below.
    editor.OnRangeChanged(CAlphaSInteractiveEditor::kPlotPane, false, 0.5, 1.5);
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    // Saving a picture does not create folders, so the path is made first.
    QDir().mkpath(QString::fromStdString(dir));
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/alphas_interactive.png")));
}

// The editor's results and plot after a dragged window, with an overlay:
// the numbers the editor gave before its report type kept one result per
// data set, to the digit.
TEST(AlphaSEditors, ADraggedWindowRecalculatesTheNumbersItAlwaysGave)
{
    test::EnsureQtApp();
    surfacearea_test::DataSets data;
    data.Add(
        {{38, 20}, {76, 26}, {114, 30}, {152, 33}, {190, 36}, {228, 39}, {304, 45}, {380, 51}, {456, 57}, {532, 63}});
    data.Add(
        {{38, 15}, {76, 22}, {114, 25}, {152, 29}, {190, 31}, {228, 35}, {304, 40}, {380, 44}, {456, 50}, {532, 57}});
    // The factor has to be set before the editor calculates, as it turns the intercept into the
    // micropore volume.
    for (auto& set : data.sets)
        set->SetDensityConversionFactor(0.0015468);
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    auto& alpha = data.sample->Own<CAlphaSReportType>(CAlphaSReportType::kReportId);
    auto& isotherm = data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId);
    alpha.referenceTable.clear();
    for (double x = 0.02; x < 0.95; x += 0.04)
        alpha.referenceTable.emplace_back(x, x * x / 0.16 + x / 0.8);
    alpha.referenceArea = 100.0;
    alpha.referenceQuantityAt04 = 20.0;
    alpha.SetOverlaySamples(true);
    CAlphaSInteractiveEditor editor(&alpha, &isotherm, sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    // Both bounds belong to the window: relative pressures 0.2 and 0.4 give exactly 0.5 and 1.5,
    // and both are listed as inside.
    editor.OnRangeChanged(CAlphaSInteractiveEditor::kPlotPane, false, 0.5, 1.5);
    QApplication::processEvents();
    // The results are those of the main sample, curve 0: area 11.8286 x 100 / 20 = 59.143 and
    // volume 27.4841 x 0.0015468 = 0.042512. Each line entry gives the fit at alpha-s 0 and 1, so
    // its two numbers differ by the slope.
    EXPECT_EQ(editor_numbers::Shown(editor, CAlphaSInteractiveEditor::kPlotPane), R"(Slope: | 11.8286 ± 0.6210 cm³/g STP
Y-Intercept: | 27.4841 ± 0.6111 cm³/g STP
Correlation Coefficient: | 0.997255
Alpha-s Surface Area: |   59.1430 m²/g
Micropore Volume: |  0.042512 cm³/g
Density Conversion Factor: | 0.0015468
curve 0
in x: 0.5 0.703125 0.9375 1.5
in y: 33 36 39 45
out x: 0.078125 0.1875 0.328125 2.1875 3 3.9375
out y: 20 26 30 51 57 63
line: 27.48413477 39.31272489
curve 1
in x: 0.5 0.703125 0.9375 1.5
in y: 29 31 35 40
out x: 0.078125 0.1875 0.328125 2.1875 3 3.9375
out y: 15 22 25 44 50 57
line: 23.60658598 34.75128121
)");
}
