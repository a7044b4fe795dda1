// The reference-table thickness-curve editor on real widgets: the shown
// first row, the row buttons, import and export of "*.THK" files.

#include <gtest/gtest.h>

#include "calc/Equation.h"
#include "datafiles/CFileSpec.h"
#include "foundation/QuantityTypes.h"
#include "forms/CContainer.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/os/Files.h"
#include "reports/editors_ui/CTCurveFileEditor.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QDir>

namespace {

std::vector<CKVPoint> Rows(const UserDefinedEquation& table)
{
    std::vector<CKVPoint> points;
    table.GetPoints(points);
    return points;
}

// The editor over an empty table, in a frame of its own.
class ThicknessCurveEditor : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }

    test::TempDir dir;
    struct SEmptyTable {
        SEmptyTable() { table.ClearTable(); }
        UserDefinedEquation table;
    } empty;
    UserDefinedEquation& curve = empty.table;
    CContainer host{u"Thickness"_s};
    CTCurveFileEditor editor{&curve, &host, u"Reference curve"_s, CFileSpec()};
    ui::IWindow* w = editor.GetWnd();
};

} // namespace

TEST_F(ThicknessCurveEditor, RowsButtonsImportAndExport)
{
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Rows(curve).size(), 1u) << "a new table shows (1e-9, 0.001)";
    EXPECT_DOUBLE_EQ(Rows(curve)[0].x, 1e-9);
    int changes = 0;
    editor.onChanged = [&]() { ++changes; };
    std::vector<CStr> messages;
    editor.GetTable()->showMessage = [&](const CStr& m) { messages.push_back(m); };
    EXPECT_FALSE(editor.GetTable()->InsertRow(0)) << "nothing below the lower bounds";
    EXPECT_EQ(messages.size(), 1u);

    const std::string file = dir.File("curve.THK");
    ASSERT_TRUE(os::WriteFileAtomic(file, "0.1\t3\r\n0.2 4\n0.5,-1\n"));
    ASSERT_TRUE(editor.Import(CStr::FromUtf8(file)));
    ASSERT_EQ(Rows(curve).size(), 2u);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(editor.GetTable()->AppendRow());
    // A typed thickness that is not a number is refused and changes nothing.
    EXPECT_FALSE(editor.GetTable()->ValidateText(1, editor.GetTable()->ThicknessColumn(), u"abc"_s));
    EXPECT_TRUE(editor.GetTable()->ValidateText(1, editor.GetTable()->ThicknessColumn(),
                                                DThickness::GetStaticFormatter().FormatEdit(4.5)));
    ASSERT_EQ(Rows(curve).size(), 3u);
    EXPECT_NEAR(Rows(curve)[2].y, 5.0, 1e-12);
    // The last row's thickness stays below the thickness limit, as an
    // imported row's does.
    const TFormatter<double>& thickness = DThickness::GetStaticFormatter();
    EXPECT_FALSE(editor.GetTable()->ValidateText(2, editor.GetTable()->ThicknessColumn(),
                                                 thickness.FormatEdit(thickness.GetMaximum())));

    const std::string out = dir.File("out.THK");
    ASSERT_TRUE(editor.Export(CStr::FromUtf8(out)));
    EXPECT_EQ(test::ReadFileBytes(out), "0.1\t3\r\n0.2\t4\r\n0.3\t5\r\n");
    EXPECT_FALSE(editor.Import(CStr::FromUtf8(dir.File("missing.THK"))));
    EXPECT_EQ(Rows(curve).size(), 3u) << "an unreadable file changes nothing";

    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_editors_ui";
    QDir().mkpath(QString::fromStdString(folder));
    EXPECT_TRUE(w->SaveImage(folder + "/thickness-curve-editor.png"));
}

// The form's buttons: Import and Export ask for a file (a cancelled choice
// does nothing) and the row buttons edit the grid.
TEST_F(ThicknessCurveEditor, FileAndRowButtonsOfTheForm)
{
    ASSERT_NE(w, nullptr);
    const std::string file = dir.File("curve.THK");
    ASSERT_TRUE(os::WriteFileAtomic(file, "0.1\t3\r\n0.2\t4\r\n"));
    CStr chosen;
    int asked = 0;
    editor.chooseImportFile = [&]() {
        ++asked;
        return chosen;
    };
    w->FindControl(CTCurveFileEditor::kImport)->Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows(curve).size(), 1u) << "a cancelled choice imports nothing";
    EXPECT_FALSE(editor.IsModified());
    chosen = CStr::FromUtf8(file);
    w->FindControl(CTCurveFileEditor::kImport)->Click();
    ASSERT_EQ(Rows(curve).size(), 2u);
    EXPECT_DOUBLE_EQ(Rows(curve)[1].y, 4.0);

    // The row buttons act on the grid's focus cell.
    editor.GetTable()->GetGrid()->SetFocusCellAt(0, editor.GetTable()->PressureColumn());
    w->FindControl(CTCurveFileEditor::kAppend)->Click();
    EXPECT_EQ(Rows(curve).size(), 3u) << "Append adds a row";
    w->FindControl(CTCurveFileEditor::kDelete)->Click();
    EXPECT_EQ(Rows(curve).size(), 2u) << "Delete takes the focus row";

    const std::string out = dir.File("out.THK");
    editor.chooseExportFile = [&]() { return CStr::FromUtf8(out); };
    w->FindControl(CTCurveFileEditor::kExport)->Click();
    EXPECT_TRUE(os::FileExists(out));
}
