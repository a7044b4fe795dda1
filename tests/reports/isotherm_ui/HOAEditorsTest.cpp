// The heat-of-adsorption editor and its quantity list editor on real widgets
// (offscreen): the state file in the data root, OK keeping even a list too
// short for a report, ticks kept across grid
// rebuilds, Cancel giving back the destination and the quantity list, the
// quantity grid's typed-value check, ranges and "*.QNT" files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/CSampleBase.h"
#include "forms/CKVGridField.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/isotherm/CHOAReport.h"
#include "reports/isotherm/HOAStateText.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/QtText.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "reports/isotherm_ui/CHOAVolumeEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "foundation/UnitCategories.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

class HOAEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_root.Path());
    }
    void TearDown() override
    {
        os::SetDataRootOverride(m_previousRoot);
        CHOAReportEditor::QuantityRunner() = {};
        CHOAVolumeEditor::RangeRunner() = {};
    }
    std::string ReadState() const { return test::ReadFileBytes(CHOAReportEditor::StateFilePath()); }
    test::TempDir m_root{"porosa-hoa"};
    std::string m_previousRoot;
};

// Ticks or clears a check cell as the user's click does.
void TickHOACell(CHOAReportEditor& editor, int row, int quantity, bool on)
{
    auto* table = static_cast<QTableWidget*>(editor.GetGrid()->GetGrid()->GetNativeTable());
    QTableWidgetItem* item = table->item(row, CHOAGrid::kFirstQuantityColumn + quantity);
    ASSERT_NE(item, nullptr);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TEST_F(HOAEditors, StateFileTicksAndCancel)
{
    const std::string hoa = m_root.Path() + "/two.HOA";
    test::WriteFileBytes(hoa, "3\r\n0.5\r\n1\r\n2\r\n2\r\n/data/b87.SMP\r\n87.3 1 1 1\r\n/data/a77.SMP\r\n77.3 1 1 1\r\n"
                              "1\r\nT\r\n1 2 0.25\r\nL\r\n1 1 1\r\n1 0\r\n0 0 0\r\n");
    CHOAReportEditor editor(nullptr);
    editor.LoadState();
    // No state file yet: one placeholder quantity, the default title, the
    // logo beside the program.
    EXPECT_EQ(editor.GetState().quantities, (std::vector<double>{0.0001}));
    EXPECT_EQ(editor.GetState().titleText.ToUtf8(), CStr(kTextHOADefaultTitle).ToUtf8());
    EXPECT_EQ(editor.GetState().logoPath.ToUtf8(), m_root.Path() + "/zullogo.emf");
    const std::int16_t copies = editor.GetCurrentDestination().GetCopies();
    // A destination file named by a wildcard is given the report's own name
    // while the editor is open; Cancel gives the wildcard back.
    const CStr wildcard = CStr::FromUtf8(m_root.Path() + "/*.PRN");
    editor.GetCurrentDestination().SetFileSpec(CFileSpec(wildcard));
    std::string atOpen;
    bool checked = false;
    QTimer::singleShot(0, [&]() {
        // (its extension is the one of the destination's kind)
        EXPECT_EQ(
            editor.GetCurrentDestination().GetFileSpec().GetFullPath().ToUtf8().rfind(m_root.Path() + "/HOAReport.", 0),
            0u)
            << editor.GetCurrentDestination().GetFileSpec().GetFullPath().ToUtf8();
        atOpen = ReadState();
        EXPECT_EQ(atOpen.substr(0, 11), "1\r\n0.0001\r\n") << "the state is written when the editor opens";
        EXPECT_FALSE(editor.OpenHoaFile(CStr::FromUtf8(m_root.Path() + "/missing.HOA")));
        ASSERT_TRUE(editor.OpenHoaFile(CStr::FromUtf8(hoa)));
        ASSERT_EQ(editor.GetSampleCount(), 2u);
        EXPECT_EQ(editor.GetSampleFile(0).GetFullPath().ToUtf8(), "/data/a77.SMP") << "rising temperature";
        EXPECT_EQ(editor.GetGrid()->GetRowCount(), 2);

        // A tick reaches the selection at once; an isostere needs two samples.
        TickHOACell(editor, 1, 2, false);
        EXPECT_FALSE(editor.IsTicked(1, 2));
        EXPECT_FALSE(editor.IsQuantityUsable(2));
        TickHOACell(editor, 1, 2, true);
        EXPECT_TRUE(editor.IsQuantityUsable(2));
        TickHOACell(editor, 1, 2, false);

        // A grown quantity list rebuilds the grid: the user's tick stays,
        // the added quantity is ticked.
        CHOAReportEditor::QuantityRunner() = [](CHOAReportEditor&, std::vector<double>& list) {
            list.push_back(4.0);
            return true;
        };
        editor.OnEditQuantities();
        EXPECT_FALSE(editor.IsTicked(1, 2)) << "a rebuild undid the user's tick";
        EXPECT_TRUE(editor.IsTicked(0, 3));
        EXPECT_TRUE(editor.IsTicked(1, 3));

        editor.GetCurrentDestination().SetCopies(5);
        editor.GetWnd()->SaveImage(std::string(porosa_test::BuildDir()) +
                                   "/test-artefacts/reports_isotherm_ui/hoa-editor.png");
        checked = true;
        editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(checked);
    EXPECT_EQ(editor.GetCurrentDestination().GetCopies(), copies) << "Cancel gives the destination back";
    EXPECT_EQ(editor.GetCurrentDestination().GetFileSpec().GetFullPath(), wildcard);
    EXPECT_EQ(ReadState(), atOpen) << "Cancel writes no state";
}

// Two sample files the editor reads as a user's chosen files: copies of the
// committed synthetic sample (77 K) under the test's data root.
std::vector<CStr> CopyTwoSamples(const std::string& root)
{
    // This suite's data folder is tests/reports/isotherm_ui/data (it need not exist).
    const std::string fixture = (std::filesystem::path(porosa_test::DataDir()) /
                                 "../../../program/data/fixtures/SYNTHETIC.SMP")
                                    .lexically_normal()
                                    .string();
    const std::string bytes = test::ReadFileBytes(fixture);
    EXPECT_FALSE(bytes.empty()) << fixture;
    std::vector<CStr> paths;
    for (const char* name : {"/first.SMP", "/second.SMP"}) {
        test::WriteFileBytes(root + name, bytes);
        paths.push_back(CStr::FromUtf8(root + name));
    }
    return paths;
}

// The frames of the running program as the editor asks after them: one
// file open with unsaved changes.
class CModifiedFrame : public CSampleFrameQueries {
public:
    explicit CModifiedFrame(CStr path) : m_path(std::move(path)) {}
    bool IsDocumentFrameModified(const CFileSpec& path) const override { return path.GetFullPath() == m_path; }

private:
    CStr m_path;
};

// A sample open in a frame with unsaved changes is refused (the report
// would read the stored points, not the ones the user sees); another file
// is not.
TEST_F(HOAEditors, ASampleOpenWithUnsavedChangesIsRefused)
{
    const std::vector<CStr> paths = CopyTwoSamples(m_root.Path());
    CModifiedFrame frames(paths[0]);
    CSampleFrameQueries* previous = GetSampleFrameQueries();
    SetSampleFrameQueries(&frames);
    CHOAReportEditor editor(nullptr);
    const struct {
        CStr path;
        bool refused;
    } cases[] = {{paths[0], true}, {paths[1], false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.ToUtf8());
        GAD set;
        CStr detail;
        EXPECT_EQ(editor.LoadDataSet(CFileSpec(c.path), set, detail) == IHOAEditor::kUnsaved, c.refused);
    }
    SetSampleFrameQueries(previous);
}

// Presses Cancel on an editor still open after the time a test gave it, so
// a refused OK fails the test instead of waiting for ever.
void CancelIfStillOpen(CHOAReportEditor& editor, QTimer& guard)
{
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&editor]() {
        if (editor.GetWnd() != nullptr && editor.GetWnd()->IsModal())
            editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    guard.start(5000);
}

// The editor over samples whose isotherms the test makes: Langmuir
// isotherms whose pressure at a quantity follows the Clausius-Clapeyron
// relation with the heat q (kJ/mol) between the bath temperatures.
class CSyntheticHOAEditor : public CHOAReportEditor {
public:
    using CHOAReportEditor::CHOAReportEditor;
    ELoad LoadDataSet(const CFileSpec& file, GAD& set, CStr& detail) override
    {
        (void)detail;
        const double T = file.GetFullPath().ToUtf8().find("87") != std::string::npos ? 87.3 : 77.3;
        // K(T) = K0 exp(q / (R T)): the quantity at pressure p is nm K p / (1 + K p).
        const double q = 10.0, R = 0.00831441, nm = 5.0;
        const double K = 1e-8 * std::exp(q / (R * T));
        CReportPointTable table;
        for (double p = 0.5; p < 700.0; p *= 1.5) {
            SReportPoint row;
            row.values[SReportPoint::kCorrected] = p;
            row.values[SReportPoint::kAdsorbed] = nm * K * p / (1.0 + K * p);
            table.AddRow(row);
        }
        const auto n = static_cast<std::uint16_t>(table.GetCount());
        table.SetAdsorptionCount(n);
        set.CopyPoints(table);
        set.SetCounts(n, 0);
        return kLoaded;
    }
};

class CRecordingViewer : public IReportViewer {
public:
    explicit CRecordingViewer(std::vector<std::shared_ptr<CReportModel>>& shown) : m_shown(shown) {}
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t, std::int32_t) override
    {
        m_shown.push_back(std::move(document));
        return true;
    }
    void Show(const CStr&) override {}
    void PrintAll() override {}
    bool SaveReportsAs(const CFileSpec&) override { return true; }
    void PostClose() override {}
    void Refill() override {}

private:
    std::vector<std::shared_ptr<CReportModel>>& m_shown;
};

// Scrolled sideways through many quantities, every row keeps its sample's
// name and temperature in view at the left.
TEST_F(HOAEditors, NamesAndTemperaturesStayInViewWhileTheQuantitiesScroll)
{
    std::string text = "24\r\n";
    for (int j = 1; j <= 24; ++j)
        text += std::to_string(j) + "\r\n";
    text += "2\r\n";
    for (const char* sample : {"/data/a77.SMP\r\n77.3", "/data/b87.SMP\r\n87.3"}) {
        text += sample;
        for (int j = 0; j < 24; ++j)
            text += " 1";
        text += "\r\n";
    }
    text += "1\r\nT\r\n1 2 0.25\r\nL\r\n1 1 1\r\n1 0\r\n0 0 0\r\n";
    const std::string hoa = m_root.Path() + "/many.HOA";
    test::WriteFileBytes(hoa, text);
    CHOAReportEditor editor(nullptr);
    editor.LoadState();
    bool checked = false;
    QTimer::singleShot(0, [&]() {
        ASSERT_TRUE(editor.OpenHoaFile(CStr::FromUtf8(hoa)));
        auto* table = static_cast<QTableWidget*>(editor.GetGrid()->GetGrid()->GetNativeTable());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->columnCount(), 26);
        auto* frozen = table->findChild<QTableView*>(QStringLiteral("frozenColumns"));
        ASSERT_NE(frozen, nullptr) << "no columns stay in view";
        QApplication::processEvents();
        // The grid stays inside the dialog, its own scroll bar in reach,
        // however many quantity columns it holds.
        auto* top = static_cast<QWidget*>(editor.GetWnd()->GetNativeHandle());
        auto* form = top->findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
        ASSERT_NE(form, nullptr);
        const QRect placed(table->mapTo(form->viewport(), QPoint(0, 0)), table->size());
        EXPECT_LE(placed.right(), form->viewport()->rect().right()) << "the grid reaches past the dialog's edge";
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        ASSERT_GT(table->horizontalScrollBar()->value(), 0) << "the quantities fit: nothing to scroll";
        EXPECT_TRUE(frozen->isVisible());
        EXPECT_FALSE(frozen->isColumnHidden(0));
        EXPECT_FALSE(frozen->isColumnHidden(1));
        for (int c = CHOAGrid::kFirstQuantityColumn; c < table->columnCount(); ++c)
            EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
        EXPECT_EQ(frozen->width(), table->columnWidth(0) + table->columnWidth(1));
        EXPECT_EQ(frozen->x(), table->viewport()->x()) << "beside the row numbers";
        EXPECT_GT(frozen->x(), table->frameWidth());
        // What the left edge shows is the first row's name, not a quantity.
        const QModelIndex left = frozen->indexAt(QPoint(2, frozen->horizontalHeader()->height() + 2));
        EXPECT_EQ(left.row(), 0);
        EXPECT_EQ(left.column(), 0);
        EXPECT_EQ(left.data().toString(), ui::ToQ(CHOAGrid::ShownName(u"/data/a77.SMP"_s)));
        // A click on a name picks that row, as on the grid itself, and
        // leaves the quantities where they were scrolled to.
        const int scrolled = table->horizontalScrollBar()->value();
        const QPoint name = frozen->visualRect(frozen->model()->index(1, 0)).center();
        for (QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(kind, QPointF(name), frozen->viewport()->mapToGlobal(QPointF(name)), Qt::LeftButton,
                              kind == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(frozen->viewport(), &click);
        }
        QApplication::processEvents();
        EXPECT_EQ(table->currentRow(), 1);
        EXPECT_EQ(table->horizontalScrollBar()->value(), scrolled);
        editor.GetWnd()->SaveImage(std::string(porosa_test::BuildDir()) +
                                   "/test-artefacts/reports_isotherm_ui/hoa-editor-scrolled.png");
        checked = true;
        editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    QTimer guard;
    CancelIfStillOpen(editor, guard);
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(checked);
}

// A box about the editor's own run stands over the editor; one about a
// sample open elsewhere in the program stands free of it.
TEST_F(HOAEditors, ErrorBoxesStandOverTheEditorWhenTheyConcernIt)
{
    test::CFakeMessagePresenter messages;
    CHOAReportEditor editor(nullptr);
    editor.LoadState();
    WindowHandle own = nullptr;
    QTimer::singleShot(0, [&]() {
        own = ui::NativeWidget(editor.GetWnd());
        editor.ShowError(u"over the editor"_s, true);
        editor.ShowError(u"free"_s, false);
        editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    QTimer guard;
    CancelIfStillOpen(editor, guard);
    EXPECT_FALSE(editor.RunModal());
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].owner, own);
    EXPECT_EQ(messages.boxes[1].owner, nullptr);
}

TEST_F(HOAEditors, OkWritesTheStateAndTheNextEditorReadsIt)
{
    test::CFakeMessagePresenter messages;
    std::vector<std::shared_ptr<CReportModel>> shown;
    SetReportViewerFactory([&shown]() { return std::make_unique<CRecordingViewer>(shown); });
    const std::vector<CStr> samples = CopyTwoSamples(m_root.Path());
    {
        CSyntheticHOAEditor editor(nullptr);
        editor.LoadState();
        QTimer::singleShot(0, [&]() {
            editor.GetState().quantities = {1.0, 2.0};
            editor.GetState().titleText = u"Isosteres of sample A"_s;
            editor.AddSampleFiles(samples);
            ASSERT_EQ(editor.GetSampleCount(), 2u);
            // Copies of one sample: the second as if measured at 87.3 K.
            editor.GetState().temperatures = {77.3, 87.3};
            editor.GetWnd()->FindControl(ui::kIdOk)->Click();
        });
        QTimer guard;
        CancelIfStillOpen(editor, guard);
        EXPECT_TRUE(editor.RunModal());
    }
    SetReportViewerFactory({});
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text.ToUtf8();
    // OK made the report, as Calculate does.
    EXPECT_EQ(shown.size(), 1u);
    CHOAReportEditor next(nullptr);
    next.LoadState();
    EXPECT_EQ(next.GetState().quantities, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(next.GetState().titleText.ToUtf8(), "Isosteres of sample A");
    ASSERT_EQ(next.GetSampleCount(), 2u);
    EXPECT_EQ(next.GetSampleFile(1).GetFullPath().ToUtf8(), samples[1].ToUtf8());
}

// Settings that cannot be written are not lost unnoticed: the user is told
// which file and why, and OK keeps the dialog open so that they may still
// go to a file of the user's choice.
TEST_F(HOAEditors, SettingsThatCannotBeWrittenAreToldAndOkKeepsTheDialog)
{
    test::CFakeMessagePresenter messages;
    CHOAReportEditor editor(nullptr);
    editor.LoadState();
    const std::string blocked = m_root.File("blocked.HOA");
    bool stillOpen = false;
    bool savedElsewhere = false;
    std::vector<CStr> told;
    QTimer::singleShot(0, [&]() {
        ASSERT_TRUE(messages.boxes.empty());
        editor.GetState().titleText = u"Kept"_s;
        // The state file's name and a chosen file's name are folders now.
        std::filesystem::remove(CHOAReportEditor::StateFilePath());
        std::filesystem::create_directories(CHOAReportEditor::StateFilePath() + "/x");
        std::filesystem::create_directories(blocked + "/x");
        editor.GetWnd()->FindControl(ui::kIdOk)->Click();
        stillOpen = editor.GetWnd()->IsModal();
        EXPECT_FALSE(editor.SaveHoaFile(CStr::FromUtf8(blocked)));
        for (const auto& box : messages.boxes)
            told.push_back(box.text);
        savedElsewhere = editor.SaveHoaFile(CStr::FromUtf8(m_root.File("kept.HOA")));
        editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    QTimer guard;
    CancelIfStillOpen(editor, guard);
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(stillOpen) << "OK closed a dialog whose settings were not written";
    ASSERT_EQ(told.size(), 2u);
    const std::string paths[] = {CHOAReportEditor::StateFilePath(), blocked};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string text = told[i].ToUtf8();
        EXPECT_EQ(text.find(paths[i]), 0u) << text;
        EXPECT_NE(text.find(CStr(CHOAReportEditor::kTextNotSaved).ToUtf8()), std::string::npos) << text;
    }
    EXPECT_TRUE(savedElsewhere);
    EXPECT_NE(test::ReadFileBytes(m_root.File("kept.HOA")).find("Kept"), std::string::npos);
}

// Removing a sample takes its bath temperature with it: the others keep
// theirs, in the grid and in the saved state.
TEST_F(HOAEditors, RemovingASampleTakesItsBathTemperatureWithIt)
{
    test::CFakeMessagePresenter messages;
    std::vector<CStr> samples = CopyTwoSamples(m_root.Path());
    test::WriteFileBytes(m_root.Path() + "/third.SMP", test::ReadFileBytes(samples[0].ToUtf8()));
    samples.push_back(CStr::FromUtf8(m_root.Path() + "/third.SMP"));
    std::vector<std::shared_ptr<CReportModel>> shown;
    SetReportViewerFactory([&shown]() { return std::make_unique<CRecordingViewer>(shown); });
    {
        CSyntheticHOAEditor editor(nullptr);
        editor.LoadState();
        QTimer::singleShot(0, [&]() {
            editor.GetState().quantities = {1.0, 2.0};
            editor.AddSampleFiles(samples);
            ASSERT_EQ(editor.GetSampleCount(), 3u);
            editor.GetState().temperatures = {77.0, 87.0, 273.0};
            editor.GetGrid()->FillGrid();
            editor.GetGrid()->GetGrid()->SetFocusCellAt(0, 0);
            editor.OnRemoveSample();
            ASSERT_EQ(editor.GetSampleCount(), 2u);
            const double left[] = {87.0, 273.0};
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_DOUBLE_EQ(editor.GetBathTemperature(i), left[i]) << i;
                CStr cell = editor.GetGrid()->GetGrid()->GetCellText(static_cast<int>(i), 1);
                EXPECT_NEAR(std::stod(cell.Trim().ToUtf8()), left[i], 0.01) << "grid row " << i;
            }
            EXPECT_EQ(editor.GetSampleFile(0).GetFullPath().ToUtf8(), samples[1].ToUtf8());
            editor.GetWnd()->FindControl(ui::kIdOk)->Click();
        });
        QTimer guard;
        CancelIfStillOpen(editor, guard);
        EXPECT_TRUE(editor.RunModal());
    }
    SetReportViewerFactory({});
    CHOAReportEditor saved(nullptr);
    saved.LoadState();
    ASSERT_EQ(saved.GetSampleCount(), 2u);
    EXPECT_DOUBLE_EQ(saved.GetBathTemperature(0), 87.0);
    EXPECT_DOUBLE_EQ(saved.GetBathTemperature(1), 273.0);
}

// OK makes the report as Calculate does. Settings that can make none are
// kept all the same (the user may gather the samples over several runs),
// and both OK and Calculate say what is missing, naming the cause, and keep
// the editor open: no sample or one, samples at one bath temperature, no
// quantity chosen (the starting value alone, or a 0 from an older file).
TEST_F(HOAEditors, OkKeepsAListTooShortForAReportAndCalculateSaysWhatIsMissing)
{
    test::CFakeMessagePresenter messages;
    const std::vector<CStr> samples = CopyTwoSamples(m_root.Path());
    const std::string tooFew = CStr(7197).ToUtf8();
    const std::string oneTemperature = CStr(CHOAReport::kTextOneBathTemperature).ToUtf8();
    const std::string noQuantity = CStr(CHOAReport::kTextNoQuantity).ToUtf8();
    const struct {
        std::size_t samples;
        bool twoTemperatures;
        std::vector<double> quantities;
        std::string said;
    } cases[] = {
        {0, false, {40.0}, tooFew},      {1, false, {40.0}, tooFew},   {2, false, {40.0}, oneTemperature},
        {2, true, {0.0001}, noQuantity}, {2, true, {0.0}, noQuantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, said " << c.said);
        std::filesystem::remove(CHOAReportEditor::StateFilePath());
        CHOAReportEditor editor(nullptr);
        editor.LoadState();
        bool openAfterCalculate = false;
        bool openAfterOk = false;
        std::vector<std::string> saidByOk;
        QTimer::singleShot(0, [&]() {
            editor.GetState().quantities = c.quantities;
            if (c.samples > 0) {
                std::vector<CStr> listed(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(c.samples));
                editor.AddSampleFiles(listed);
            }
            ASSERT_EQ(editor.GetSampleCount(), c.samples);
            if (c.samples == 2)
                editor.GetState().temperatures = {77.3, c.twoTemperatures ? 87.3 : 77.3};
            messages.boxes.clear();
            editor.GetWnd()->FindControl(CHOAReportEditor::kCalculate)->Click();
            openAfterCalculate = editor.GetWnd() != nullptr && editor.GetWnd()->IsVisible();
            ASSERT_EQ(messages.boxes.size(), 1u);
            EXPECT_EQ(messages.boxes.front().text.ToUtf8(), c.said);
            EXPECT_EQ(messages.boxes.front().kind, EMessageKind::Error);
            messages.boxes.clear();
            editor.GetWnd()->FindControl(ui::kIdOk)->Click();
            // A dialog that ends is hidden at once; it stays modal until
            // its run returns.
            openAfterOk = editor.GetWnd() != nullptr && editor.GetWnd()->IsVisible();
            for (const auto& box : messages.boxes)
                saidByOk.push_back(box.text.ToUtf8());
            editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
        });
        QTimer guard;
        CancelIfStillOpen(editor, guard);
        EXPECT_FALSE(editor.RunModal());
        EXPECT_TRUE(openAfterCalculate) << "a failed calculation closed the editor";
        EXPECT_TRUE(openAfterOk) << "OK closed the editor without a report";
        EXPECT_EQ(saidByOk, std::vector<std::string>{c.said});
        // The next editor finds the list as OK left it, Cancel after it
        // losing nothing.
        CHOAReportEditor next(nullptr);
        next.LoadState();
        EXPECT_EQ(next.GetSampleCount(), c.samples);
    }
}

TEST_F(HOAEditors, QuantityGridRefusesOutOfOrderValuesAndCancelGivesTheListBack)
{
    const std::string qnt = m_root.Path() + "/q.QNT";
    test::WriteFileBytes(qnt, "0.2\r\n0.1\n0.3\r\n");
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        std::vector<double> list{1, 2, 4};
        CHOAVolumeEditor editor(nullptr, list);
        QTimer::singleShot(0, [&]() {
            CKVGridField* grid = editor.GetGrid()->GetGrid();
            grid->EditCellAsUser(1, 0, u"5"_s);
            EXPECT_TRUE(grid->HasError());
            EXPECT_EQ(list, (std::vector<double>{1, 2, 4})) << "an out-of-order value is not stored";
            EXPECT_FALSE(editor.CanAccept());
            grid->EditCellAsUser(1, 0, u"3"_s);
            EXPECT_FALSE(grid->HasError());
            EXPECT_EQ(list, (std::vector<double>{1, 3, 4}));
            if (!ok) {
                // The range dialog opens on 0.0001 to 0.0001 in 10 points.
                double shownStart = 0.0, shownEnd = 0.0;
                unsigned short shownPoints = 0;
                CHOAVolumeEditor::RangeRunner() = [&](double& start, double& end, unsigned short& points) {
                    shownStart = start, shownEnd = end, shownPoints = points;
                    start = 1.0, end = 2.0, points = 3;
                    return true;
                };
                editor.OnRange();
                EXPECT_DOUBLE_EQ(shownStart, 0.0001);
                EXPECT_DOUBLE_EQ(shownEnd, 0.0001);
                EXPECT_EQ(shownPoints, 10);
                EXPECT_EQ(list, (std::vector<double>{1, 1.5, 2, 3, 4}));
                EXPECT_TRUE(editor.LoadQuantities(CStr::FromUtf8(qnt)));
                EXPECT_EQ(list, (std::vector<double>{0.1, 0.2, 0.3}));
                EXPECT_EQ(editor.GetGrid()->GetRowCount(), 3);
            }
            if (ok)
                editor.GetWnd()->SaveImage(std::string(porosa_test::BuildDir()) +
                                           "/test-artefacts/reports_isotherm_ui/hoa-quantities.png");
            editor.GetWnd()->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(editor.RunModal(), ok);
        EXPECT_EQ(list, ok ? (std::vector<double>{1, 3, 4}) : (std::vector<double>{1, 2, 4}));
    }
}

TEST_F(HOAEditors, CalculateSendsTheReportAndClosesWithTheStateWritten)
{
    std::vector<std::shared_ptr<CReportModel>> shown;
    SetReportViewerFactory([&shown]() { return std::make_unique<CRecordingViewer>(shown); });
    const std::string hoa = m_root.Path() + "/pair.HOA";
    test::WriteFileBytes(hoa, "2\r\n1\r\n2\r\n2\r\n/data/s77.SMP\r\n77.3 1 1\r\n/data/s87.SMP\r\n87.3 1 1\r\n"
                              "1\r\nPair\r\n0 2 0.25\r\nL\r\n1 1 1\r\n1 0\r\n0 0 0\r\n");
    CSyntheticHOAEditor editor(nullptr);
    editor.LoadState();
    QTimer::singleShot(0, [&]() {
        ASSERT_TRUE(editor.OpenHoaFile(CStr::FromUtf8(hoa)));
        editor.GetWnd()->FindControl(CHOAReportEditor::kCalculate)->Click();
    });
    // A calculation that does not close the editor must not hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&editor]() {
        if (editor.GetWnd() != nullptr && editor.GetWnd()->IsModal())
            editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    guard.start(3000);
    EXPECT_TRUE(editor.RunModal()) << "a successful calculation closes the editor with OK";
    SetReportViewerFactory({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown.front()->GetReportCount(), 0u);
    EXPECT_NE(ReadState().find("Pair\r\n"), std::string::npos) << "the calculation wrote the state";
    // Every page's header names the program and the time the report was
    // made (the "Report time:" pair, columns 7 to 10 in label/value pairs).
    for (std::size_t r = 0; r < shown.front()->GetReportCount(); ++r) {
        const CReportHeaderData* header = shown.front()->GetReportAt(r)->GetHeader();
        ASSERT_NE(header, nullptr);
        const std::vector<CStr>& program = header->GetHeaderColumn(1)->Texts();
        EXPECT_TRUE(!program.empty() && !program.front().IsEmpty()) << "no program line";
        CStr time;
        for (std::uint32_t c : {7u, 9u}) {
            const std::vector<CStr>& labels = header->GetHeaderColumn(c)->Texts();
            const std::vector<CStr>& values = header->GetHeaderColumn(c + 1)->Texts();
            for (std::size_t i = 0; i < labels.size() && i < values.size(); ++i)
                if (labels[i] == CStr(6870))
                    time = values[i];
        }
        EXPECT_FALSE(time.IsEmpty()) << "the report time is blank";
    }
}

} // namespace

namespace {

// The quantity list's Load and Save buttons: an open dialog and a save
// dialog of "*.QNT" files, each with its own title.
TEST_F(HOAEditors, QuantityFilesAreLoadedAndSavedThroughDialogsOfTheirOwnTitle)
{
    struct SAsked {
        std::int32_t type;
        int title;
    };
    std::vector<SAsked> asked;
    isoeditors::FileChooser() = [&](std::int32_t type, int title, const CStr& pattern) {
        EXPECT_EQ(pattern, u"*.QNT"_s);
        asked.push_back({type, title});
        return std::vector<CStr>{};
    };
    std::vector<double> list{1, 2};
    CHOAVolumeEditor editor(nullptr, list);
    editor.OnLoadQuantities();
    editor.OnSaveQuantities();
    isoeditors::FileChooser() = {};
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].type, 1);
    EXPECT_EQ(CStr(asked[0].title), u"Load Quantities"_s);
    EXPECT_EQ(asked[1].type, 2);
    EXPECT_EQ(CStr(asked[1].title), u"Save Quantities"_s);
    EXPECT_EQ(list, (std::vector<double>{1, 2})) << "a cancelled dialog changes nothing";
}

// Clear asks first: No keeps the list, Yes empties the samples and keeps the
// quantities the isosteres are taken at.
TEST_F(HOAEditors, ClearAsksFirstAndKeepsTheQuantities)
{
    CHOAReportEditor editor(nullptr);
    editor.LoadState();
    SHOAState& state = editor.GetState();
    state.quantities = {1.0, 2.0};
    AddHOASample(state, CStr(u"/data/a77.SMP"), 77.3, "11");
    AddHOASample(state, CStr(u"/data/b87.SMP"), 87.3, "10");
    struct Case {
        bool answer;
        std::size_t samplesLeft;
    };
    for (const Case c : {Case{false, 2u}, Case{true, 0u}}) {
        std::vector<CStr> asked;
        CHOAReportEditor::Confirm() = [&](const CStr& question) {
            asked.push_back(question);
            return c.answer;
        };
        editor.OnClearSamples();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].ToUtf8(), CStr(7166).ToUtf8());
        EXPECT_EQ(editor.GetSampleCount(), c.samplesLeft) << "answer " << c.answer;
        EXPECT_EQ(state.temperatures.size(), c.samplesLeft);
        EXPECT_EQ(state.selections.size(), c.samplesLeft);
        EXPECT_EQ(state.quantities, (std::vector<double>{1.0, 2.0}));
    }
    CHOAReportEditor::Confirm() = {};
}

// A long sample name is cut after 30 characters only when it passes 40.
TEST(HOAGrid, ALongBaseNameIsShownShortened)
{
    const std::string forty(40, 'a');
    const std::string fortyOne(41, 'b');
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"/data/" + forty + ".SMP", forty},
        {"/data/" + fortyOne + ".SMP", std::string(30, 'b') + "..."},
        {"/data/short.SMP", "short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHOAGrid::ShownName(CStr::FromUtf8(c.path)).ToUtf8(), c.shown) << c.path;
}

} // namespace
// The quantity list in the unit the user chose: the starting value reads
// above 0 (it read 0.00000 in mmol/g, and taken back from its cell it became
// a quantity of 0); a typed 0 is refused with the reason; a typed value is
// kept as the quantity it names in that unit.
TEST_F(HOAEditors, TheQuantityListNeverOffersOrTakesAQuantityOfZero)
{
    const std::int16_t before = units::GasAdsorbed.GetActiveUnit();
    for (const std::int16_t unit : {std::int16_t{27}, std::int16_t{26}, std::int16_t{28}}) {
        SCOPED_TRACE(unit);
        ASSERT_TRUE(units::GasAdsorbed.SetActiveUnit(unit));
        const TFormatter<double>& format = DVolumeAds::GetStaticFormatter();
        std::vector<double> list{0.0001};
        CHOAVolumeEditor editor(nullptr, list);
        CStr shown, refusal;
        bool refused = false;
        std::vector<double> afterZero;
        QTimer::singleShot(0, [&]() {
            CKVGridField* grid = editor.GetGrid()->GetGrid();
            shown = grid->GetCellText(0, 0);
            grid->EditCellAsUser(0, 0, u"0"_s);
            editor.GetWnd()->SaveImage(std::string(porosa_test::BuildDir()) +
                                       "/test-artefacts/reports_isotherm_ui/hoa-quantity-zero-" + std::to_string(unit) +
                                       ".png");
            refused = grid->HasError();
            refusal = editor.GetGrid()->GetRefusalStatus();
            afterZero = list;
            grid->EditCellAsUser(0, 0, u"2"_s);
            editor.GetWnd()->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(editor.RunModal());
        double read = 0.0;
        ASSERT_TRUE(format.ParseText(shown.Trim(), read)) << shown.ToUtf8();
        EXPECT_GT(read, 0.0) << "the starting value reads " << shown.ToUtf8();
        EXPECT_TRUE(refused) << "a quantity of 0 was taken";
        EXPECT_EQ(afterZero, std::vector<double>{0.0001});
        EXPECT_NE(refusal.ToUtf8().find("row 1"), std::string::npos) << refusal.ToUtf8();
        EXPECT_NE(refusal.ToUtf8().find("above 0"), std::string::npos) << refusal.ToUtf8();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(list[0], format.FromDisplay(2.0), 1e-9 * format.FromDisplay(2.0));
    }
    units::GasAdsorbed.SetActiveUnit(before);
}
