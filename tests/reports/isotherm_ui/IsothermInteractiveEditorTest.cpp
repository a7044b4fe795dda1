// The isotherm interactive editor on real widgets: the pick line of a
// summary item without a pressure, the absolute-pressure axis that hides
// the line and greys the item choice, and a drop that moves the summary's
// pressure (or, for the desorption item of a sample without a desorption
// branch, changes nothing); entered points pasted from the clipboard or
// read from a file; the sample's mass and collected data the editor edits
// and follows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QRadioButton>

#include <fstream>
#include <string>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"
#include "collected/EnteredPoints.h"
#include "collected/FlagOwner.h"
#include "collected/IsothermReduction.h"
#include "foundation/CFormat.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/GAD.h"
#include "reports/editors_ui/CInteractive.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/framework/ReportTableBuilders.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CKVRadioField.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "datafiles/CFileSpec.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/isotherm_ui/CIsothermFreeSpaceForm.h"
#include "sample/CSampleMass.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermPickRules.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// An adsorption branch from 0.05 to 0.9 (mmHg at a saturation of 760).
std::vector<std::pair<double, double>> IsothermPoints()
{
    // The points rise in pressure, and the lowest one, 0.05 * 760 = 38 mmHg, is what the pick
    // line's default pressure is derived from. The quantity is linear in x, so x = 0.5 gives the
    // pair (380, 70).
    std::vector<std::pair<double, double>> points;
    for (double x : {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})
        points.emplace_back(x * 760.0, 40.0 + 60.0 * x);
    return points;
}

// Each test gets a fresh sample with one adsorption isotherm and no desorption branch. The report
// options belong to that sample, so what an editor stores in them can be read back through
// Summary() and Isotherm(), even by a second editor.
class IsothermInteractiveEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed, and the tests
        // build their editors right after SetUp.
        test::EnsureQtApp();
        data.Add(IsothermPoints());
        // The list is a member of data, so the shared pointer gets a deleter that does nothing;
        // the default one would delete memory it does not own. The editors are locals of the test
        // bodies and are gone before the fixture.
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    }
    // The tests call this again after every step to read a setting back, so they rely on repeated
    // calls giving the same object.
    CSummaryReportType& Summary() { return data.sample->Own<CSummaryReportType>(100); }
    CIsothermReportType& Isotherm() { return data.sample->Own<CIsothermReportType>(102); }

    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
};

} // namespace

// Walks one editor through a sequence in which each step builds on the last: the default pick
// line, a drop at 0.45, the desorption item, the absolute axis and back. The 0.45 stored by the
// drop is checked again after the axis change, so the order of the blocks matters.
TEST_F(IsothermInteractiveEditorTest, PickLineFollowsTheSummaryItemAndTheAxisChoice)
{
    // A stored pressure of 0 counts as none, which forces the editor to work out its own default.
    // It is set before the editor is built, because the default is checked as the editor opens.
    Summary().SetSinglePointPressure(CSummaryReportType::kSinglePointAdsorption, 0.0);
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    editor.resize(1250, 820);
    editor.show();
    // Lets Qt deliver the pending show and layout events, so that the modified flag and the
    // geometry checked below are those of a settled window.
    QApplication::processEvents();
    EXPECT_FALSE(editor.IsModified()) << "opening the editor changed the options";

    // No pressure of its own: 2/pi of the first measured relative pressure.
    EXPECT_NEAR(editor.GetDefaultPressure(), 0.05 * 0.6366197730950255, 1e-9);
    // Both graphs carry the same single line. With 0.05 as the first relative pressure it stands
    // at 0.05 * 0.63662 = 0.03183, left of the first measured point.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(editor.GetPointWindow(i)->GetPointCount(), 1);
        EXPECT_NEAR(editor.GetPointWindow(i)->GetPoint(0), editor.GetDefaultPressure(), 1e-9);
    }
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    // QPixmap::save does not create folders, so the grab below would fail without this. mkpath
    // also succeeds when the folder already exists.
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/isotherm_interactive.png")));
    // The form stands beside the linear graph, the summary table beside
    // the logarithmic one.
    QWidget* table = editor.GetPaneWindow(CIsothermInteractiveEditor::kTablePane);
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->geometry().top(), editor.GetPointWindow(1)->geometry().top()) << "the table is not below";
    EXPECT_GE(table->geometry().left(), editor.GetPointWindow(1)->geometry().right());
    // The radio button's own position counts from its direct parent, so it is mapped to the editor
    // before it is compared with the top of the second graph.
    EXPECT_LT(editor.GetRadio(12200)->mapTo(&editor, QPoint(0, 0)).y(), editor.GetPointWindow(1)->geometry().top())
        << "the form is not beside the linear graph";

    // Dropped at 0.45 on the linear graph: the summary's pressure follows.
    editor.GetPointWindow(0)->DragTo(0, 0.45, false);
    editor.GetPointWindow(0)->DragTo(0, 0.45, true);
    EXPECT_NEAR(Summary().GetTotalPoreVolumePressureSetting(0), 0.45, 1e-9);
    // Only the first graph was dragged. The second has to move its line as well, since both show
    // the one pressure kept in the summary.
    EXPECT_NEAR(editor.GetPointWindow(1)->GetPoint(0), 0.45, 1e-9);
    EXPECT_TRUE(editor.IsModified());

    // The desorption item looks the point up on the desorption branch; this
    // sample has none, so a drop changes nothing.
    editor.SetSummaryItem(1);
    // Read before the drag, so the check holds whatever the desorption item starts with. The
    // comparison afterwards is exact because nothing may be written, not even a rounded copy.
    const double desorption = Summary().GetTotalPoreVolumePressureSetting(1);
    editor.GetPointWindow(0)->DragTo(0, 0.3, false);
    EXPECT_DOUBLE_EQ(Summary().GetTotalPoreVolumePressureSetting(1), desorption);

    // Absolute pressures: no pick line, the item choice greyed.
    editor.GetRadio(12201)->click();
    EXPECT_EQ(editor.GetPressureAxis(), 1);
    EXPECT_EQ(editor.GetPointWindow(0)->GetPointCount(), 0);
    EXPECT_EQ(editor.GetPointWindow(1)->GetPointCount(), 0);
    EXPECT_FALSE(editor.GetRadio(12202)->isEnabled());
    // Hiding the line must not clear the pressure behind it: the adsorption item still holds the
    // 0.45 from the earlier drop.
    EXPECT_NEAR(Summary().GetTotalPoreVolumePressureSetting(0), 0.45, 1e-9);
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/isotherm_interactive_absolute.png")));
    // The axis is kept with the isotherm's options: the next editor opens on it.
    EXPECT_EQ(Isotherm().interPlotType, CIsothermReportType::kInterAbsolute);
    {
        // A second editor on the same options while the first is still open. It has to take its
        // axis, the checked button and the greyed item choice from the stored plot type, and doing
        // so must not count as a modification. The block destroys it before the first editor is
        // used again.
        CIsothermInteractiveEditor again(&Isotherm(), &Summary(), sets);
        EXPECT_EQ(again.GetPressureAxis(), 1);
        EXPECT_TRUE(again.GetRadio(12201)->isChecked());
        EXPECT_FALSE(again.GetRadio(12202)->isEnabled());
        EXPECT_EQ(again.GetPointWindow(0)->GetPointCount(), 0);
        EXPECT_FALSE(again.IsModified());
    }
    // Back on relative pressures, the steps are undone: the stored type changes, the item choice
    // is enabled and the pick line returns to the graph.
    editor.GetRadio(12200)->click();
    EXPECT_EQ(Isotherm().interPlotType, CIsothermReportType::kInterRelative);
    EXPECT_TRUE(editor.GetRadio(12202)->isEnabled());
    EXPECT_EQ(editor.GetPointWindow(0)->GetPointCount(), 1);
}

// Pastes four texts through the editor and watches three effects of each: the return value, the
// number of rebuilds and the modified flag. The paste button appears only once the import
// callbacks are supplied.
TEST_F(IsothermInteractiveEditorTest, ClipboardPointsGoThroughTheEnteredPointImportOnlyForEnteredSamples)
{
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    // A measured sample: no paste button.
    EXPECT_TRUE(editor.GetPasteButton()->isHidden());

    int rebuilt = 0;
    std::size_t lastRead = 0;
    // The first callback parses the stream and returns the number of points taken, where 0 means
    // refused. The second runs once after a successful import and not at all after a refusal.
    editor.EnableEnteredPoints(
        [&lastRead](std::istream& is, const CFileSpec*) -> std::uint16_t {
            SEnteredPairs pairs;
            // A failed parse is counted as 0 points even if some pairs were filled in before it
            // failed.
            lastRead = ReadEnteredPairs(is, pairs) ? pairs.pressures.size() : 0;
            return static_cast<std::uint16_t>(lastRead);
        },
        [&rebuilt] { ++rebuilt; });
    EXPECT_FALSE(editor.GetPasteButton()->isHidden());

    // In the first text the header names the quantity and its unit, the line of words is skipped,
    // and both a blank and a comma separate the numbers, which leaves 2 points. The other texts
    // hold readable numbers but are refused for their header.
    struct Case {
        const char* text;
        std::size_t points;
    } cases[] = {
        {"Relative Pressure   Quantity mmol/g\n0.05 1.2\nsome words here\n0.10,1.5\n", 2},
        {"mmHg kPa cm3/g\n100 1.2\n", 0},              // two pressure units
        {"Relative Absolute cm3/g\n0.1 1.2\n", 0},      // relative and absolute
        {"0.05 1.2\n0.10 1.5\n", 0},                     // no header
    };
    for (const Case& c : cases) {
        QApplication::clipboard()->setText(QString::fromLatin1(c.text));
        // The rebuild counter runs on over the cases, so each case is judged by its difference.
        const int before = rebuilt;
        // The accepted text comes first and leaves the editor modified. The refused ones are
        // therefore compared with the flag as it stood, not with false.
        const bool modifiedBefore = editor.IsModified();
        EXPECT_EQ(editor.PasteEnteredPoints(), c.points > 0) << c.text;
        EXPECT_EQ(lastRead, c.points) << c.text;
        EXPECT_EQ(rebuilt - before, c.points > 0 ? 1 : 0) << c.text;
        if (c.points == 0)
            EXPECT_EQ(editor.IsModified(), modifiedBefore) << c.text;
        else
            EXPECT_TRUE(editor.IsModified()) << c.text;
    }
}

// Separates two kinds of failure. A file that opens but has no header reaches the import callback
// and is refused there; a file that cannot be opened never reaches it and produces a message
// naming the path. Neither may rebuild or alter the modified flag.
TEST_F(IsothermInteractiveEditorTest, FilePointsGoThroughTheImportAndAnUnreadableFileChangesNothing)
{
    // Collects the message boxes in a list, so the test can count them and read their text.
    test::CFakeMessagePresenter messages;
    test::TempDir dir;
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    EXPECT_TRUE(editor.GetImportButton()->isHidden()) << "a measured sample imports nothing";

    int rebuilt = 0;
    int imported = 0;
    CStr lastName;
    editor.EnableEnteredPoints(
        [&](std::istream& is, const CFileSpec* path) -> std::uint16_t {
            ++imported;
            // The file name arrives by pointer, and a null one is recorded as an empty name.
            lastName = path != nullptr ? path->GetFullPath() : CStr();
            SEnteredPairs pairs;
            return static_cast<std::uint16_t>(ReadEnteredPairs(is, pairs) ? pairs.pressures.size() : 0);
        },
        [&rebuilt] { ++rebuilt; });
    EXPECT_FALSE(editor.GetImportButton()->isHidden());

    struct Case {
        const char* name;
        const char* text; // null: the file is not there
        bool read;
    } cases[] = {
        {"points.TXT", "Relative Pressure\tQuantity (cm3/g)\r\n0.05\t10.1\r\n0.10\t12.0\r\n", true},
        {"noheader.TXT", "0.05 10.1\n0.10 12.0\n", false},
        {"missing.TXT", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        // The stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the import opens the file. Binary mode keeps the \r\n of the first case as
        // written.
        if (c.text != nullptr)
            std::ofstream(path, std::ios::binary) << c.text;
        const int importsBefore = imported, rebuildsBefore = rebuilt;
        const std::size_t boxesBefore = messages.boxes.size();
        const bool modifiedBefore = editor.IsModified();
        EXPECT_EQ(editor.ImportEnteredPointsFrom(CFileSpec(CStr::FromUtf8(path))), c.read);
        EXPECT_EQ(rebuilt - rebuildsBefore, c.read ? 1 : 0);
        // Once the first file has been read the flag stays set, so a refused file only has to
        // leave it as it was.
        EXPECT_EQ(editor.IsModified(), c.read || modifiedBefore);
        if (c.text == nullptr) {
            EXPECT_EQ(imported, importsBefore) << "nothing to read: the import is not run";
            ASSERT_EQ(messages.boxes.size(), boxesBefore + 1) << "an unreadable file says why";
            EXPECT_GE(messages.boxes.back().text.Find(CStr::FromUtf8(path)), 0);
        } else {
            EXPECT_EQ(imported, importsBefore + 1);
            EXPECT_EQ(lastName, CStr::FromUtf8(path)) << "the import names its file";
        }
    }
}

// Saves the isotherm and reads the file back with the same parser the import uses, so the written
// header and columns must stay in a form ReadEnteredPairs accepts.
TEST_F(IsothermInteractiveEditorTest, SavedPointsReadBackAsTheIsothermAndAnUnwritableFileSaysWhy)
{
    test::CFakeMessagePresenter messages;
    test::TempDir dir;
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    EXPECT_FALSE(editor.GetSaveButton()->isHidden()) << "every isotherm can be saved as text";
    std::vector<CKVPoint> relative, pressure;
    sets->GetAt(0)->GetAllPoints(relative, pressure);
    // Makes sure there are points to compare; with an empty isotherm the loop below would check
    // nothing.
    ASSERT_GT(relative.size(), 2u);

    const std::string path = dir.File("isotherm.TXT");
    ASSERT_TRUE(editor.SavePointsTo(CFileSpec(CStr::FromUtf8(path))));
    std::ifstream back(path, std::ios::binary);
    SEnteredPairs pairs;
    ASSERT_TRUE(ReadEnteredPairs(back, pairs)) << "the entered-points import reads the saved header";
    EXPECT_TRUE(pairs.relative);
    ASSERT_EQ(pairs.pressures.size(), relative.size());
    for (std::size_t i = 0; i < relative.size(); ++i) {
        // x holds the relative pressure and y the quantity. The quantity is allowed a larger
        // difference, 1e-5 against 1e-9, so the text must carry the pressures with more decimals.
        EXPECT_NEAR(pairs.pressures[i], relative[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(pairs.quantities[i], relative[i].y, 1e-5) << "point " << i << ", cm3/g STP";
    }
    EXPECT_TRUE(messages.boxes.empty());

    // The parent folder does not exist, so the file cannot be created and the save has to return
    // false. The successful save left no box, which makes the expected count exactly 1.
    const std::string nowhere = dir.File("no-such-folder/isotherm.TXT");
    EXPECT_FALSE(editor.SavePointsTo(CFileSpec(CStr::FromUtf8(nowhere))));
    ASSERT_EQ(messages.boxes.size(), 1u) << "a file that cannot be written says why";
    EXPECT_GE(messages.boxes.back().text.Find(CStr::FromUtf8(nowhere)), 0);
}

// Follows one editor from attaching to destruction, counting calls of the rebuild callback at each
// stage: once on attaching, once for each accepted mass, once for each change of the collected
// data, and none after the editor is gone.
TEST_F(IsothermInteractiveEditorTest, TheEditorEditsTheMassAndFollowsTheCollectedData)
{
    test::CFakeMessagePresenter messages;
    // Declared before the collected data that receives its address, so it is destroyed after them.
    test::CFlagOwner owner;
    auto collected = std::make_unique<CGasAdsCollectedData>(&owner);
    collected->GetFreeSpaceData().type = FreeSpaceCalculated;
    CSampleMass mass;
    mass.EnterSampleMass(0.25);
    int rebuilt = 0;
    auto editor = std::make_unique<CIsothermInteractiveEditor>(&Isotherm(), &Summary(), sets);
    SIsothermEditorSample link;
    link.collected = collected.get();
    link.mass = &mass;
    // The editor does not reduce the data itself; it calls this. RecalculateWithStatus is the step
    // that leaves the reduction status the table and error panes are checked against, so the
    // callback must run it.
    link.rebuild = [&rebuilt, &collected] {
        ++rebuilt;
        collected->RecalculateWithStatus();
    };
    editor->AttachSample(link);
    EXPECT_FALSE(editor->IsModified()) << "attaching changes nothing";
    EXPECT_EQ(rebuilt, 1) << "attaching reduces the collected data as they stand";
    editor->GetMassField()->setText(QStringLiteral("0.25"));
    // Setting the text from code does not emit editingFinished, so the test emits it to commit the
    // entry. The value equals the stored 0.25, hence no modification and no rebuild, but the field
    // is rewritten with four decimals as 0.2500.
    Q_EMIT editor->GetMassField()->editingFinished();
    EXPECT_FALSE(editor->IsModified()) << "the stored mass typed again";
    EXPECT_EQ(rebuilt, 1);
    // The link was attached without an openPoEditor hook, and that keeps the button hidden.
    EXPECT_TRUE(editor->GetPoButton()->isHidden()) << "no frame to open the Po editor in";
    QLineEdit* field = editor->GetMassField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("0.2500"));

    // Masses in grams: outside 0.0001 to 999.9999 refused with the range
    // message, the field back at the stored mass; inside stored and reduced
    // again.
    struct Case {
        // The refused entries come first, while 0.25 is still stored, because the loop expects the
        // field to return to the literal 0.2500. The last case is the upper limit itself, which is
        // accepted.
        const char* typed;
        double stored;
        bool taken;
    } cases[] = {{"0.00001", 0.25, false}, {"1000", 0.25, false}, {"abc", 0.25, false}, {"0.5", 0.5, true},
                 {"999.9999", 999.9999, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = rebuilt;
        const std::size_t boxes = messages.boxes.size();
        field->setText(QString::fromLatin1(c.typed));
        Q_EMIT field->editingFinished();
        EXPECT_DOUBLE_EQ(mass.SampleMass, c.stored);
        EXPECT_EQ(rebuilt - before, c.taken ? 1 : 0);
        // A refusal shows exactly one box and an accepted mass none. The rebuild count behaves the
        // other way round.
        EXPECT_EQ(messages.boxes.size(), boxes + (c.taken ? 0 : 1));
        if (!c.taken) {
            EXPECT_EQ(field->text(), QStringLiteral("0.2500"));
        }
    }
    EXPECT_TRUE(editor->IsModified());

    // Anything that changes the collected data reduces again. An entered Po
    // of 0 gives no relative pressures: the table says why instead of
    // showing results.
    collected->GetPoAndT().PoType = PoEntered;
    collected->GetPoAndT().enteredPo.SetValue(0.0);
    const int before = rebuilt;
    // The Po settings were written directly and are noticed only with this call: one rebuild is
    // expected for the three statements together. SetPoint reports to the attached editor, which
    // runs the callback.
    collected->SetPoint(0, 100.0, 5.0, 10, true);
    EXPECT_EQ(rebuilt, before + 1);
    ASSERT_NE(collected->GetReductionStatus(), kReduceOk);
    ASSERT_NE(editor->GetTable(), nullptr);
    const std::vector<CStr>& rows = editor->GetTable()->GetLabelColumn()->Texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], collected->DescribeRecalculation(collected->GetReductionStatus()));
    // Both isotherm graphs give their quadrant to their error pane, which
    // names the same cause; a reduction that works again brings them back.
    auto errorPane = [&editor](int pane) -> CReportTypeWin* {
        // An error pane is recognised by its window title, the kTextError text followed by the
        // pane number. This lookup has to change if the titles do.
        const QString name = QString::fromStdU16String(
            (CFormat(u"%s%d") % CStr(CInteractive::kTextError) % pane).Str().Str());
        // findChildren searches all levels and also returns hidden widgets, so the pane is still
        // found after it has been hidden again.
        for (CReportTypeWin* w : editor->findChildren<CReportTypeWin*>())
            if (w->windowTitle() == name)
                return w;
        return nullptr;
    };
    // The graphs are panes 0 and 2 but point windows 0 and 1, hence the division by 2.
    for (int pane : {0, 2}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(editor->IsPaneErrorShown(pane));
        EXPECT_TRUE(editor->GetPointWindow(pane / 2)->isHidden());
        CReportTypeWin* shown = errorPane(pane);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isHidden());
    }
    EXPECT_FALSE(editor->IsPaneErrorShown(CIsothermInteractiveEditor::kTablePane))
        << "the table says why in its own rows";
    // Changing these settings does not reduce the data by itself. The SetPoint below repeats the
    // point already stored, and even so it triggers the rebuild that brings the graphs back.
    collected->GetPoAndT().enteredPo.SetValue(760.0);
    collected->GetFreeSpaceData().type = FreeSpaceEntered;
    collected->SetPoint(0, 100.0, 5.0, 10, true);
    ASSERT_EQ(collected->GetReductionStatus(), kReduceOk);
    for (int pane : {0, 2}) {
        SCOPED_TRACE(pane);
        EXPECT_FALSE(editor->IsPaneErrorShown(pane));
        EXPECT_FALSE(editor->GetPointWindow(pane / 2)->isHidden());
        EXPECT_TRUE(errorPane(pane)->isHidden());
    }
    // Returns to the failing state with the calculated kind, so that choosing the entered kind on
    // the form is a real change.
    collected->GetPoAndT().enteredPo.SetValue(0.0);
    collected->GetFreeSpaceData().type = FreeSpaceCalculated;
    collected->SetPoint(0, 100.0, 5.0, 10, true);
    ASSERT_NE(collected->GetReductionStatus(), kReduceOk);

    // The free-space form: choosing the entered kind reduces again.
    CIsothermFreeSpaceForm* form = editor->GetFreeSpaceForm();
    ASSERT_NE(form, nullptr);
    // FindControl is reached only if the form has a window; otherwise the pointer stays null and
    // the assertion stops the test before the click.
    ui::IControl* entered = form->GetWnd() ? form->GetWnd()->FindControl(102) : nullptr;
    ASSERT_NE(entered, nullptr);
    entered->Click();
    EXPECT_EQ(collected->GetFreeSpaceData().type, FreeSpaceEntered);
    // Four rebuilds since the count was taken: three SetPoint calls and this click. Po is still 0,
    // so the last reduction fails too; the callback runs whether or not the reduction succeeds.
    EXPECT_EQ(rebuilt, before + 4);

    // Gone, the editor is no longer told.
    editor.reset();
    collected->SetPoint(1, 200.0, 6.0, 20, true);
    EXPECT_EQ(rebuilt, before + 4);
}

// Covers the failure that exists before any notification can arrive. Attaching has to run the
// rebuild callback and then show the resulting status in the table and both graph panes.
TEST_F(IsothermInteractiveEditorTest, ASampleThatCannotBeReducedSaysWhyAsSoonAsTheEditorIsAttached)
{
    // Collected data whose entered Po of 0 gives no relative pressures,
    // changed before the editor opens: the editor is never told of it.
    test::CFlagOwner owner;
    auto collected = std::make_unique<CGasAdsCollectedData>(&owner);
    collected->GetFreeSpaceData().type = FreeSpaceEntered;
    collected->GetPoAndT().PoType = PoEntered;
    collected->GetPoAndT().enteredPo.SetValue(0.0);
    // No editor exists yet, so this change reaches nobody; the status is first brought up to date
    // by the callback during attaching.
    collected->SetPoint(0, 100.0, 5.0, 10, true);
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    SIsothermEditorSample link;
    link.collected = collected.get();
    link.rebuild = [&collected] { collected->RecalculateWithStatus(); };
    editor.AttachSample(link);
    // The cause shown must come from this status, so the test first confirms that the reduction
    // run by attaching failed. Showing it is not an edit, and the editor stays unmodified.
    ASSERT_NE(collected->GetReductionStatus(), kReduceOk);
    EXPECT_FALSE(editor.IsModified());
    ASSERT_NE(editor.GetTable(), nullptr);
    const std::vector<CStr>& rows = editor.GetTable()->GetLabelColumn()->Texts();
    ASSERT_EQ(rows.size(), 1u) << "the summary's results of a sample that cannot be reduced";
    EXPECT_EQ(rows[0], collected->DescribeRecalculation(collected->GetReductionStatus()));
    for (int pane : {CIsothermInteractiveEditor::kLinearPane, CIsothermInteractiveEditor::kLogPane})
        EXPECT_TRUE(editor.IsPaneErrorShown(pane)) << pane;
}

// The hook alone makes the button visible: the link carries no collected data, mass or rebuild
// callback, and attaching has to accept that.
TEST_F(IsothermInteractiveEditorTest, ThePoButtonOpensThroughItsHookAndIsNamedWithThePoSymbol)
{
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    int opened = 0;
    SIsothermEditorSample link;
    link.openPoEditor = [&opened] { return ++opened > 0; };
    editor.AttachSample(link);
    ASSERT_FALSE(editor.GetPoButton()->isHidden());
    // Reads the active symbol at the moment of the call, so the expected caption is not tied to
    // whichever unit an earlier test left active.
    const auto poCaption = [] {
        return QString::fromStdU16String(std::u16string(units::SatPressureLabel.GetUnitText(false).Str())) +
               QStringLiteral(" and T...");
    };
    EXPECT_EQ(editor.GetPoButton()->text(), poCaption()) << "named as it opens, before any unit changes";
    editor.GetPoButton()->click();
    EXPECT_EQ(opened, 1);

    // The caption follows the user's choice of the saturation symbol.
    const std::int16_t before = units::SatPressureLabel.GetActiveUnit();
    QStringList captions;
    for (std::int16_t code : {std::int16_t(38), std::int16_t(39)}) {
        ASSERT_TRUE(units::SatPressureLabel.SetActiveUnit(code));
        // Selecting the unit and announcing it are separate steps. The button takes its new
        // caption from the announcement, so the text is read only after both.
        NotifyUnitChanged(units::SatPressureLabel, code);
        const QString symbol =
            QString::fromStdU16String(std::u16string(units::SatPressureLabel.GetUnitText(false).Str()));
        captions << editor.GetPoButton()->text();
        EXPECT_EQ(captions.back(), symbol + QStringLiteral(" and T...")) << code;
    }
    // Confirms that the two codes really have different symbols; if they were equal, a caption
    // that never changed would pass the loop.
    EXPECT_NE(captions[0], captions[1]);
    units::SatPressureLabel.SetActiveUnit(before);
    NotifyUnitChanged(units::SatPressureLabel, before);
}
