// SPC reports in the running program, tried as a new user would: File >
// SPC Reports in the menu bar, a new options file in the SPC folder, three
// sample files and the BET surface area chosen, a control chart of it and
// the tabular report run to the screen, then the report saved as a
// spreadsheet and read back by an independent reader (python3-xlrd).
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"
#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/ProfileSettings.h"
#include "forms/CFileListForm.h"
#include "forms/CKVListCtrlField.h"
#include "forms/Editor.h"
#include "foundation/CFormat.h"
#include "platform/ui/IWindow.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "foundation/UnitCategories.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCAllData.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCTabularReport.h"
#include "spc/SPCKinds.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CUserParameterList.h"
#include "spc_ui/SPCDialogs.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

template <typename T>
T* Control(QWidget& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

void Click(QWidget& dialog, unsigned id)
{
    if (auto* b = Control<QAbstractButton>(dialog, id))
        b->click();
}

// The sample statuses a file can have and the name the file lists give
// each: measured (1), being measured (2), entered by hand or imported (4),
// not measured yet (8, a method too), and the two of the external degas
// units, degassing (32) and degassed (64).
struct SStatusName {
    std::int32_t status;
    const char* name;
};
constexpr SStatusName kStatusNames[] = {{1, "Complete"},    {2, "Analyzing"},  {4, "Entered"},
                                        {8, "No analysis"}, {32, "Degassing"}, {64, "Degassed"}};

// Whether the window as it opened shows a sideways scroll bar anywhere in
// its fields; a picture of it.
bool SidewaysAtOpen(QWidget& window, const std::string& picture)
{
    window.grab().save(QString::fromStdString(progtest::OutputFile(picture)));
    for (const QScrollArea* area : window.findChildren<QScrollArea*>())
        if (area->horizontalScrollBar()->isVisible())
            return true;
    return false;
}

// Drives the SPC dialogs as they open from the options file's window: the
// variable dialog (the BET surface area), the chart editor (a control chart
// of it); any other dialog is kept and closed.
class CSpcDialogDriver {
public:
    CSpcDialogDriver()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_handled.count(dialog))
                return;
            m_handled.insert(dialog);
            if (auto* bet = Control<QCheckBox>(*dialog, CGLSPCOptionsEditor::kFirstCheck + 8)) {
                if (!bet->isChecked())
                    bet->click();
                QTimer::singleShot(0, [dialog]() { Click(*dialog, ui::kIdOk); });
            } else if (auto* y = Control<QComboBox>(*dialog, 1273)) {
                chartSideways = SidewaysAtOpen(*dialog, "spc_chart_editor_at_open.png");
                Click(*dialog, 1243);
                const int at = y->findText(QString::fromStdString(CGasLibSPCVariable(108).GetLabel(1).ToUtf8()));
                y->setCurrentIndex(at);
                y->activated(at);
                QTimer::singleShot(0, [dialog]() { Click(*dialog, ui::kIdOk); });
            } else {
                std::string text = dialog->windowTitle().toStdString();
                for (const QLabel* label : dialog->findChildren<QLabel*>())
                    text += "\n" + label->text().toStdString();
                boxes.push_back(text);
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    std::vector<std::string> boxes;
    // Whether the chart editor, at the size it opened with, scrolled its
    // fields sideways.
    bool chartSideways = true;

private:
    QTimer m_timer;
    std::set<QDialog*> m_handled;
};

// The document window that shows the file, and the widget of its view (the
// options editor).
CDocFrame* FrameOf(const std::string& path)
{
    CMainFrameBase* main = GetMainFrameBase();
    return main ? dynamic_cast<CDocFrame*>(main->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)))) : nullptr;
}

QWidget* ViewOf(CDocFrame& frame)
{
    Editor* view = frame.GetCurrentView();
    return view ? ui::NativeWidget(view->GetWnd()) : nullptr;
}

QAction* MenuAction(const CStr& popupText, const CStr& itemText)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            for (QAction* popup : main->menuBar()->actions())
                if (popup->text().toStdString() == popupText.ToUtf8() && popup->menu())
                    for (QAction* item : popup->menu()->actions())
                        if (item->text().toStdString() == itemText.ToUtf8())
                            return item;
    return nullptr;
}

// File > SPC Reports, the chooser answering the file: the window that shows
// it, or null.
CDocFrame* OpenSpcFile(os::CTestEventLoop& loop, const std::string& spcFile)
{
    QAction* item = MenuAction(CStr(38880), CStr(38919));
    if (!item) {
        ADD_FAILURE() << "File holds no SPC item";
        return nullptr;
    }
    CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
        chosen.push_back(CStr::FromUtf8(spcFile));
        return CFileSelector::kChosen;
    });
    item->trigger();
    progtest::Settle(loop, 10);
    CFileSelector::SetDialogRunner({});
    return FrameOf(spcFile);
}

// Run Report in an SPC file's window: the one report window it showed, or
// null.
CReportFrameWin* RunSpcReport(os::CTestEventLoop& loop, CDocFrame& window)
{
    QWidget* view = ViewOf(window);
    if (!view) {
        ADD_FAILURE() << "the SPC window has no view";
        return nullptr;
    }
    const std::size_t framesBefore = GetOpenReportFrames().size();
    Click(*view, CGasLibSPCOptEditor::kRunReport);
    progtest::Settle(loop, 5);
    if (GetOpenReportFrames().size() != framesBefore + 1) {
        ADD_FAILURE() << "Run Report showed no report";
        return nullptr;
    }
    return GetOpenReportFrames().back();
}

// The enabled state of a command in the menu tree (false when absent).
bool ItemEnabled(const ui::SMenuNode& node, unsigned id)
{
    if (node.id == id && !node.IsPopup())
        return node.enabled;
    for (const ui::SMenuNode& child : node.children)
        if (ItemEnabled(child, id))
            return true;
    return false;
}

// The spreadsheet's text cells and numbers as an independent reader sees
// them; empty when the reader is missing.
std::string ReadWorkbook(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c \"import sys,xlrd; b=xlrd.open_workbook(sys.argv[1]); "
        "print('\\n'.join(str(s.cell_value(r,c)) for s in b.sheets() for r in range(s.nrows) "
        "for c in range(s.ncols)))\" '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// Every cell text of the report's tables, and the levels of its graphs'
// horizontal lines, in the order the report holds them.
std::vector<std::string> SpcCellTexts(CReportTypeData& report)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i)))
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                    texts.push_back(table->GetColumn(c)->GetCellText(row).ToUtf8());
    return texts;
}

std::vector<double> SpcLineLevels(CReportTypeData& report)
{
    std::vector<double> levels;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* graph = dynamic_cast<CReportGraphData*>(report.GetItemList().GetAt(i)))
            for (std::size_t o = 0; o < graph->GetOverlayCount(); ++o)
                levels.push_back(graph->GetOverlayAt(o)->line.Evaluate(0.0));
    return levels;
}

// The program's sample and SPC folders, each made when missing; empty paths
// when the program has no file subsystem.
std::pair<std::string, std::string> SpcFolders()
{
    CFileSubsystem* files = GetFileSubsystem();
    if (files == nullptr)
        return {};
    std::pair<std::string, std::string> folders{files->GetSelectorInfoForFileKind(1).GetFolder().ToUtf8(),
                                                files->GetSelectorInfo(21).GetFolder().ToUtf8()};
    os::CreateDirectories(folders.first);
    os::CreateDirectories(folders.second);
    return folders;
}

std::string ToolOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

bool HasTool(const std::string& name)
{
    return !ToolOutput("command -v " + name + " 2>/dev/null").empty();
}

} // namespace

TEST(ProgramSpc, TheSpcItemChartsTheBetAreaOfThreeSamplesToTheScreenAndASpreadsheet)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        std::vector<std::string> samples;
        for (const char* name : {"LOT-A.SMP", "LOT-B.SMP", "LOT-C.SMP"}) {
            samples.push_back(sampleFolder + "/" + name);
            ASSERT_TRUE(synth::SaveFixtureAs(samples.back())) << name;
        }

        // Greyed while the user is restricted, as the menu opens.
        CMainFrameBase* main = GetMainFrameBase();
        ASSERT_NE(main, nullptr);
        GetFileSubsystem()->SetRestricted(true);
        EXPECT_FALSE(ItemEnabled(main->OnMenuOpening(0), 1085));
        GetFileSubsystem()->SetRestricted(false);
        EXPECT_TRUE(ItemEnabled(main->OnMenuOpening(0), 1085));

        // File > SPC Reports..., as the user finds it in the menu bar.
        QAction* item = MenuAction(CStr(38880), CStr(38919));
        ASSERT_NE(item, nullptr) << "File holds no SPC item";
        ASSERT_TRUE(item->isEnabled());
        const std::string spcFile = spcFolder + "/LOTS.SPC";
        const std::size_t framesBefore = GetOpenReportFrames().size();
        {
            CSpcDialogDriver driver;
            int dialogs = 0;
            const CFileSelector::FDialogRunner runner = [&](CFileSelector&, std::vector<CStr>& chosen) {
                // The first dialog names the options file, the second the samples.
                if (dialogs++ == 0)
                    chosen.push_back(CStr::FromUtf8(spcFile));
                else
                    for (const std::string& s : samples)
                        chosen.push_back(CStr::FromUtf8(s));
                return CFileSelector::kChosen;
            };
            CFileSelector::SetDialogRunner(runner);
            item->trigger();
            progtest::Settle(loop, 10);
            // The new file shows in a document window of its own, with the
            // options editor as its view.
            CDocFrame* window = FrameOf(spcFile);
            ASSERT_NE(window, nullptr) << "File > SPC Reports opened no window for the file";
            QWidget* view = ViewOf(*window);
            ASSERT_NE(view, nullptr);
            ASSERT_NE(Control<QPushButton>(*view, CGasLibSPCOptEditor::kAddSamples), nullptr);
            EXPECT_FALSE(SidewaysAtOpen(*view, "spc_options_editor_at_open.png"))
                << "the options editor opened scrolling sideways";
            Click(*view, CGasLibSPCOptEditor::kAddSamples);
            Click(*view, CGasLibSPCOptEditor::kVariables);
            // The first chart's editor from its row, then the table and
            // that chart ticked.
            auto* reports = Control<QListWidget>(*view, CGasLibSPCOptEditor::kReportList);
            ASSERT_NE(reports, nullptr);
            reports->setCurrentRow(1);
            Click(*view, CGasLibSPCOptEditor::kEditReport);
            for (int row : {0, 1})
                reports->item(row)->setCheckState(Qt::Checked);
            progtest::Settle(loop, 3);
            QWidget* whole = window->GetWindow() ? ui::NativeWidget(window->GetWindow()) : view;
            whole->grab().save(QString::fromStdString(progtest::OutputFile("spc_options_editor.png")));
            Click(*view, CGasLibSPCOptEditor::kRunReport);
            progtest::Settle(loop, 5);
            EXPECT_EQ(dialogs, 2);
            EXPECT_FALSE(driver.chartSideways) << "the chart editor opened scrolling sideways";

            // The samples' dialog again starts from the series chosen: it
            // shows those files selected (cancelled here, the series stays).
            std::vector<std::string> startedFrom;
            CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
                for (const CFileSpec& path : selector.GetInitialSelection())
                    startedFrom.push_back(path.GetFullPath().ToUtf8());
                return CFileSelector::kCancelled;
            });
            Click(*view, CGasLibSPCOptEditor::kAddSamples);
            std::vector<std::string> series;
            for (const std::string& sample : samples)
                series.push_back(CFileSpec(CStr::FromUtf8(sample)).GetFullPath().ToUtf8());
            EXPECT_EQ(startedFrom, series);
            CFileSelector::SetDialogRunner(runner);

            // The choice again on the same file brings its window forward,
            // with the changes it holds, instead of a second window.
            const std::size_t windows = main->GetContainers().size();
            dialogs = 0;
            item->trigger();
            progtest::Settle(loop, 5);
            EXPECT_EQ(dialogs, 1);
            EXPECT_EQ(main->GetContainers().size(), windows) << "a second window on the same options file";
            EXPECT_EQ(FrameOf(spcFile), window);
            EXPECT_TRUE(window->IsModified());
            EXPECT_FALSE(os::FileExists(spcFile)) << "nothing is written before the user saves";

            // Closing the window with unsaved changes asks first (the
            // driver answers Cancel: the window stays); Save writes the file.
            EXPECT_FALSE(window->CloseIfAllowed(true));
            progtest::Settle(loop, 3);
            ASSERT_EQ(driver.boxes.size(), 1u) << "closing with changes asked nothing";
            const std::string asked = CStr(CDocFrame::kTextSaveChanges).ToUtf8();
            EXPECT_NE(driver.boxes.front().find(asked.substr(0, asked.find('%'))), std::string::npos)
                << driver.boxes.front();
            ASSERT_EQ(FrameOf(spcFile), window) << "the window closed although the question was cancelled";
            EXPECT_EQ(window->Save(true), 1);
            CFileSelector::SetDialogRunner({});
            EXPECT_FALSE(window->IsModified());
            EXPECT_TRUE(window->CloseIfAllowed(true));
            progtest::Settle(loop, 3);
            EXPECT_EQ(FrameOf(spcFile), nullptr);
        }
        ASSERT_TRUE(os::FileExists(spcFile)) << "the options file was not saved";
        // The program registers one sample group, gas adsorption: the new file
        // took its kind without a question (no other dialog was met above).
        CFileManager* manager = GetDocumentFileManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(OfferedSPCKinds(*manager), (std::vector<std::uint16_t>{580}));
        {
            std::unique_ptr<CCoordSubset> saved =
                CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)), accessvalue::kRead, 0);
            auto* options = dynamic_cast<CGasLibSPCOptFile*>(saved.get());
            ASSERT_TRUE(options && options->IsAttached()) << "not an options file of kind 580";
            ASSERT_NE(options->GetSubsetFile(), nullptr);
            EXPECT_EQ(options->GetSubsetFile()->GetAttribute(2), u"SPCOpts"_s);
            EXPECT_EQ(options->GetSubsetFile()->GetAttribute(0), manager->GetFileGroupName(580));
        }

        // The report on the screen: the chart's report and the table's.
        ASSERT_EQ(GetOpenReportFrames().size(), framesBefore + 1) << "the SPC report shows no report frame";
        CReportFrameWin* frame = GetOpenReportFrames().back();
        std::shared_ptr<CReportModel> document = frame->GetDocument();
        ASSERT_EQ(document->GetReportCount(), 2u);
        // In report-list order: the table (3000), then chart 3001.
        EXPECT_EQ(document->GetReportAt(0)->GetName(), CStr(2323));
        EXPECT_EQ(document->GetReportAt(1)->GetName(), CGasLibSPCVariable(108).GetLabel(1));
        frame->resize(900, 900);
        // The chart's page: chosen in the frame's report list and shown.
        if (QListWidget* list = frame->GetListBar() ? frame->GetListBar()->GetList() : nullptr) {
            list->setCurrentRow(1);
            frame->GetListBar()->OnShow();
        }
        progtest::Settle(loop, 3);
        EXPECT_TRUE(frame->grab().save(QString::fromStdString(progtest::OutputFile("spc_control_chart.png"))));

        // The same report as a spreadsheet, read back.
        test::TempDir out("porosa-spc-xls");
        const std::string xls = out.File("SPC.XLS");
        ASSERT_TRUE(frame->SaveReportsAs(CStr::FromUtf8(xls)));
        const std::string cells = ReadWorkbook(xls);
        if (cells.empty()) {
            GTEST_SKIP() << "python3-xlrd is not installed";
        } else {
            for (const char* name : {"LOT-A.SMP", "LOT-B.SMP", "LOT-C.SMP"})
                EXPECT_NE(cells.find(name), std::string::npos) << name << " missing from\n" << cells;
            EXPECT_NE(cells.find("217."), std::string::npos) << "no BET area near 217.6 m2/g in\n" << cells;
        }
        frame->close();
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// File > SPC Reports..., a new options file, Add Samples: the sample list's
// status choice offers "All" and one entry per sample status, each named
// after the status it lists, and every sample file is listed under the
// name of its own status. (Status 1, measured, was offered as "No
// analysis", and the entry "All" was missing.)
TEST(ProgramSpc, TheSampleListNamesEveryStatusItFiltersAndListsEachFileUnderItsOwn)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        // One sample file of each status, named after its number.
        for (const SStatusName& s : kStatusNames) {
            const std::string path = sampleFolder + "/S" + std::to_string(s.status) + ".SMP";
            ASSERT_TRUE(synth::SaveFixtureAs(path));
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CSampleBase*>(doc.get());
            ASSERT_NE(sample, nullptr);
            sample->SetStatus(static_cast<std::uint16_t>(s.status));
            ASSERT_TRUE(sample->SaveAs(CFileSpec()) && sample->FlushFile());
        }

        std::vector<std::string> offered;
        std::vector<std::string> failures;
        bool listShown = false;
        auto seeList = [&](CFileListForm& form) {
            auto* widget = static_cast<QWidget*>(form.GetWnd()->GetNativeHandle());
            auto* combo = widget ? widget->findChild<QComboBox*>(QString::number(CFileListForm::kIdStatus)) : nullptr;
            if (!combo)
                return;
            listShown = true;
            widget->grab().save(QString::fromStdString(progtest::OutputFile("spc_sample_list_statuses.png")));
            // Every column shows whole, the status among them, without
            // scrolling sideways and on one line a row.
            if (const auto* table = widget->findChild<QTableWidget*>(QString::number(CFileListForm::kIdList))) {
                const QAbstractItemView* view = table;
                for (int c = 0; c < table->columnCount(); ++c)
                    if (table->columnWidth(c) < view->sizeHintForColumn(c))
                        failures.push_back("column " + std::to_string(c) + " cuts its texts");
                if (table->horizontalScrollBar()->maximum() > 0)
                    failures.push_back("the list scrolls sideways");
            }
            auto listed = [&form]() {
                std::vector<std::pair<std::string, std::string>> rows;
                for (int i = 0; i < form.GetList()->GetItemCount(); ++i)
                    rows.emplace_back(form.GetList()->GetItemText(i, 0).ToUtf8(),
                                      form.GetList()->GetItemText(i, 3).ToUtf8());
                return rows;
            };
            for (int i = 0; i < combo->count(); ++i) {
                offered.push_back(combo->itemText(i).toStdString());
                form.GetWnd()->FindControl(CFileListForm::kIdStatus)->ChooseItem(i);
                const std::int32_t choice = form.GetStatusChoice();
                std::vector<std::pair<std::string, std::string>> expected;
                for (const SStatusName& s : kStatusNames)
                    if (choice == 0 || choice == s.status)
                        expected.emplace_back("S" + std::to_string(s.status) + ".SMP", s.name);
                std::sort(expected.begin(), expected.end());
                std::vector<std::pair<std::string, std::string>> rows = listed();
                std::sort(rows.begin(), rows.end());
                if (rows != expected) {
                    std::string text = combo->itemText(i).toStdString() + " lists";
                    for (const auto& [name, status] : rows)
                        text += " " + name + " (" + status + ")";
                    failures.push_back(text);
                }
            }
            form.GetWnd()->FindControl(CFileListForm::kIdStatus)->ChooseItem(0);
        };

        QAction* item = MenuAction(CStr(38880), CStr(38919));
        ASSERT_NE(item, nullptr) << "File holds no SPC item";
        const std::string spcFile = spcFolder + "/STATUS.SPC";
        int dialogs = 0;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
            // The first dialog names the options file; the second is the
            // sample list, shown as the program shows it.
            if (dialogs++ == 0) {
                chosen.push_back(CStr::FromUtf8(spcFile));
                return CFileSelector::kChosen;
            }
            CFileListForm form(selector, nullptr);
            QTimer::singleShot(0, [&]() {
                seeList(form);
                form.GetWnd()->FindControl(ui::kIdCancel)->Click();
            });
            form.RunModal();
            return CFileSelector::kCancelled;
        });
        item->trigger();
        progtest::Settle(loop, 10);
        // The options file's window: Add Samples, then the new file saved
        // and its window closed.
        CDocFrame* window = FrameOf(spcFile);
        ASSERT_NE(window, nullptr);
        QWidget* view = ViewOf(*window);
        ASSERT_NE(view, nullptr);
        Click(*view, CGasLibSPCOptEditor::kAddSamples);
        progtest::Settle(loop, 3);
        CFileSelector::SetDialogRunner({});
        EXPECT_EQ(window->Save(true), 1);
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);
        EXPECT_EQ(dialogs, 2);
        EXPECT_TRUE(listShown) << "Add Samples showed no sample list with a status choice";
        EXPECT_EQ(offered, (std::vector<std::string>{"All", "Complete", "Analyzing", "Entered", "Degassing", "Degassed",
                                                     "No analysis"}));
        EXPECT_TRUE(failures.empty()) << failures.front();
    });
    EXPECT_EQ(code, 0);
}

// File > SPC Reports... on an options file that follows the sample mass of
// three sample files weighed at 0.10, 0.12 and 0.14 g, with a control chart
// (centre line at the mean, limits at 3 standard deviations) and a
// regression of the mass on itself: Run Report shows what a reader works
// out by hand. Mean 0.12 g, standard deviation 0.02 g (divided by n - 1),
// coefficient of variation 0.02 / 0.12, three samples; the limits at 0.18
// and 0.06 g; the regression's slope 1, intercept 0, r 1 over three pairs.
TEST(ProgramSpc, RunReportPrintsTheStatisticsOfThreeWeighedSamplesAsWorkedByHand)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        std::vector<CFileSpec> samples;
        const std::pair<const char*, double> weighed[] = {{"W1.SMP", 0.10}, {"W2.SMP", 0.12}, {"W3.SMP", 0.14}};
        for (const auto& [name, mass] : weighed) {
            const std::string path = sampleFolder + "/" + name;
            ASSERT_TRUE(synth::SaveFixtureAs(path));
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
            ASSERT_NE(sample, nullptr);
            sample->GetInfo()->GetSampleMass().SampleMass = mass;
            ASSERT_TRUE(sample->SaveAs(CFileSpec()) && sample->FlushFile());
            samples.emplace_back(CStr::FromUtf8(path));
        }
        const std::string spcFile = spcFolder + "/MASS.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                      accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.GetSampleList().SetPaths(samples);
            options.GetVarList().AddId(100);
            auto& list = options.GetReportList();
            auto* control = dynamic_cast<CSPCGraphSet*>(list.FindReport(3001));
            auto* regression = dynamic_cast<CSPCGraphSet*>(list.FindReport(3002));
            ASSERT_TRUE(control && regression);
            control->calculation = CSPCGraphSet::kControl;
            control->yIds = {100, 0, 0};
            control->control[0].centerKind = CSPCControlData::kMeanCenter;
            control->control[0].limitKind = CSPCControlData::kSigmaLimits;
            control->control[0].sigma = 3.0;
            regression->calculation = CSPCGraphSet::kRegression;
            regression->xId = 100;
            regression->yIds = {100, 0, 0};
            ASSERT_TRUE(options.AddSelectedReport(3001) && options.AddSelectedReport(3002));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }

        CDocFrame* window = OpenSpcFile(loop, spcFile);
        ASSERT_NE(window, nullptr) << "File > SPC Reports opened no window for the file";
        CReportFrameWin* frame = RunSpcReport(loop, *window);
        ASSERT_NE(frame, nullptr);
        std::shared_ptr<CReportModel> document = frame->GetDocument();
        ASSERT_EQ(document->GetReportCount(), 2u);
        // Each report's header names the options file it was run from.
        for (std::size_t r = 0; r < 2; ++r) {
            CReportHeaderData* header = document->GetReportAt(r)->GetHeader();
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->GetHeaderColumn(6)->Texts(),
                      std::vector<CStr>{CReportHeaderData::FileLineText(CStr::FromUtf8(spcFile))});
        }

        // The control chart: its statistics row, then the centre line and
        // the upper and lower limits.
        CReportTypeData& controlReport = *document->GetReportAt(0);
        const std::vector<std::string> stats = SpcCellTexts(controlReport);
        const std::vector<std::string> expected = {
            (FormatFromResource(2302) % 0.12).Str().ToUtf8(), (FormatFromResource(2303) % 0.02).Str().ToUtf8(),
            (FormatFromResource(2304) % (0.02 / 0.12)).Str().ToUtf8(), (FormatFromResource(2306) % 3).Str().ToUtf8()};
        EXPECT_EQ(stats, expected);
        const std::vector<double> levels = SpcLineLevels(controlReport);
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_NEAR(levels[0], 0.12, 1e-12);
        EXPECT_NEAR(levels[1], 0.18, 1e-12);
        EXPECT_NEAR(levels[2], 0.06, 1e-12);

        // The regression of the mass on itself: slope 1, intercept 0 (as
        // printed, a rounding away from 0 at most), r 1, three pairs.
        CReportTypeData& regressionReport = *document->GetReportAt(1);
        const std::vector<std::string> fit = SpcCellTexts(regressionReport);
        ASSERT_EQ(fit.size(), 4u);
        EXPECT_EQ(fit[0], (FormatFromResource(2311) % 1.0).Str().ToUtf8());
        EXPECT_EQ(fit[2], (FormatFromResource(2313) % 1.0).Str().ToUtf8());
        EXPECT_EQ(fit[3], (FormatFromResource(2314) % 3).Str().ToUtf8());
        frame->close();
        window->CloseIfAllowed(false);
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// The SPC table printed to a PDF: each sample's file name and each value on
// one line ("101.3" over "250000" for 101.3250000 kPa, "SYNTHE" over
// "TIC.SMP" before), whatever the widths of the description column.
TEST(ProgramSpc, TheTableKeepsEveryValueAndFileNameWhole)
{
    if (!HasTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils not installed";
    test::TempDir dir("porosa-spc-table");
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const std::int16_t pressureUnit = units::GasPressure.GetActiveUnit();
        units::GasPressure.SetActiveUnit(32); // kPa
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        std::vector<CFileSpec> samples;
        for (const char* name : {"SYNTHETIC.SMP", "SYNTHETIC2.SMP"}) {
            const std::string path = sampleFolder + "/" + name;
            ASSERT_TRUE(synth::SaveFixtureAs(path));
            samples.emplace_back(CStr::FromUtf8(path));
        }
        const std::string spcFile = spcFolder + "/TABLE.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                      accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.GetSampleList().SetPaths(samples);
            auto* table = dynamic_cast<CSPCTabularReport*>(
                options.GetReportList().FindReport(CSPCTabularReport::kReportId));
            ASSERT_NE(table, nullptr);
            for (const std::uint16_t id : {100, 105, 106, 108}) { // mass, bath temperature, Po, BET area
                options.GetVarList().AddId(id);
                table->AddVariable(id);
            }
            ASSERT_TRUE(options.AddSelectedReport(CSPCTabularReport::kReportId));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }
        CDocFrame* window = OpenSpcFile(loop, spcFile);
        ASSERT_NE(window, nullptr) << "File > SPC Reports opened no window for the file";
        CReportFrameWin* frame = RunSpcReport(loop, *window);
        ASSERT_NE(frame, nullptr);
        std::shared_ptr<CReportModel> document = frame->GetDocument();
        ASSERT_EQ(document->GetReportCount(), 1u);
        const std::string pdf = dir.File("spc.pdf");
        ASSERT_TRUE(ExportReportsToPdf(*document, {document->GetReportAt(0)->GetName()}, pdf));
        const std::string text = ToolOutput("pdftotext -layout '" + pdf + "' - 2>&1");
        for (const char* whole : {"SYNTHETIC.SMP", "SYNTHETIC2.SMP", "101.325"})
            EXPECT_NE(text.find(whole), std::string::npos) << whole << " is not whole in:\n" << text;
        ToolOutput("pdftoppm -r 60 -png '" + pdf + "' '" + std::string(porosa_test::BuildDir()) + "/spc-table' 2>&1");
        units::GasPressure.SetActiveUnit(pressureUnit);
        frame->close();
        window->CloseIfAllowed(false);
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// Reports > SPC charting the t-plot micropore volume of two samples, one of
// whose t-plot windows holds none of its points: that t-plot succeeds with
// every result 0, and the chart and its mean take the other sample alone
// rather than a 0 nobody measured.
TEST(ProgramSpc, AControlChartLeavesOutASampleWhoseTPlotDrewNoLine)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        std::vector<CFileSpec> samples;
        // The default window and one below the thinnest film of the isotherm.
        const std::pair<const char*, double> windows[] = {{"T1.SMP", 3.5}, {"T2.SMP", 0.5}};
        for (const auto& [name, lower] : windows) {
            const std::string path = sampleFolder + "/" + name;
            ASSERT_TRUE(synth::SaveFixtureAs(path));
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
            ASSERT_NE(sample, nullptr);
            auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
            ASSERT_NE(options, nullptr);
            auto* tplot = options->GetOptions().GetReportList().FindReportAs<CTPlotReportType>();
            ASSERT_NE(tplot, nullptr);
            tplot->SetThicknessRange(lower, lower + 1.5);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()) && sample->FlushFile());
            samples.emplace_back(CStr::FromUtf8(path));
        }
        const std::string spcFile = spcFolder + "/TPLOT.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                      accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.GetSampleList().SetPaths(samples);
            options.GetVarList().AddId(116);
            auto* control = dynamic_cast<CSPCGraphSet*>(options.GetReportList().FindReport(3001));
            ASSERT_NE(control, nullptr);
            control->calculation = CSPCGraphSet::kControl;
            control->yIds = {116, 0, 0};
            ASSERT_TRUE(options.AddSelectedReport(3001));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }

        CDocFrame* window = OpenSpcFile(loop, spcFile);
        ASSERT_NE(window, nullptr) << "File > SPC Reports opened no window for the file";
        CReportFrameWin* frame = RunSpcReport(loop, *window);
        ASSERT_NE(frame, nullptr);
        CReportTypeData& chart = *frame->GetDocument()->GetReportAt(0);

        std::vector<double> plotted;
        for (std::size_t i = 0; i < chart.GetItemList().GetCount(); ++i)
            if (auto* graph = dynamic_cast<CReportGraphData*>(chart.GetItemList().GetAt(i)))
                if (graph->GetCurveCount() > 0 && graph->GetCurveAt(0)->slots[1].bound)
                    plotted = graph->GetCurveAt(0)->slots[1].bound->Values();
        ASSERT_EQ(plotted.size(), 1u) << "the sample without a t-plot line is charted";
        EXPECT_GT(plotted[0], 0.0);
        const std::vector<std::string> stats = SpcCellTexts(chart);
        ASSERT_FALSE(stats.empty());
        EXPECT_EQ(stats[0], (FormatFromResource(2302) % plotted[0]).Str().ToUtf8());
        frame->close();
        window->CloseIfAllowed(false);
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// Run Report on an options file whose only sample file is gone: the user is
// told the series holds no sample's values, then that no report was made
// (naming the folder the report would have gone to), and no report shows:
// a chart without a single point has nothing to say.
TEST(ProgramSpc, RunReportOnSamplesThatAreGoneSaysSoAndMakesNoReport)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        const std::string spcFile = spcFolder + "/GONE.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                      accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.GetSampleList().SetPaths({CFileSpec(CStr::FromUtf8(sampleFolder + "/GONE.SMP"))});
            options.GetVarList().AddId(100);
            auto* control = dynamic_cast<CSPCGraphSet*>(options.GetReportList().FindReport(3001));
            ASSERT_NE(control, nullptr);
            control->calculation = CSPCGraphSet::kControl;
            control->yIds = {100, 0, 0};
            ASSERT_TRUE(options.AddSelectedReport(3001));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }

        QAction* item = MenuAction(CStr(38880), CStr(38919));
        ASSERT_NE(item, nullptr) << "File holds no SPC item";
        progtest::CDialogAnswers answers;
        answers.paths.push_back(spcFile);
        const std::size_t framesBefore = GetOpenReportFrames().size();
        item->trigger();
        progtest::Settle(loop, 10);
        CDocFrame* window = FrameOf(spcFile);
        ASSERT_NE(window, nullptr) << "File > SPC Reports opened no window for the file";
        QWidget* view = ViewOf(*window);
        ASSERT_NE(view, nullptr);
        // The run shows the wait cursor while it works (the messages put the
        // ordinary pointer over it) and takes it away at the end.
        int busyAtMessage = 0;
        answers.handler = [&](QDialog&) {
            busyAtMessage += QApplication::overrideCursor() != nullptr ? 1 : 0;
            return false;
        };
        Click(*view, CGasLibSPCOptEditor::kRunReport);
        progtest::Settle(loop, 10);
        answers.handler = nullptr;
        EXPECT_EQ(busyAtMessage, 2);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const std::string told = CStr(CSPCReportOpt::kNoSeriesText).ToUtf8();
        const std::string noReport = (FormatFromResource(CSPCReportOpt::kNoOutputText) %
                                      CFileSpec(CStr::FromUtf8(sampleFolder + "/GONE.SMP")).GetFolder())
                                         .Str()
                                         .ToUtf8();
        ASSERT_EQ(answers.boxes.size(), 2u) << answers.ShownBoxes();
        EXPECT_NE(answers.boxes[0].find(told), std::string::npos) << "not told the series is empty";
        EXPECT_NE(answers.boxes[1].find(noReport), std::string::npos) << "not told no report was made";
        EXPECT_EQ(GetOpenReportFrames().size(), framesBefore) << "a report without a sample's values";
        window->CloseIfAllowed(false);
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// The user parameters as SPC variables take their names from the default
// sample: in the running program the first, named and in use there, is
// offered in the variable dialog (File > SPC Reports..., Variables) under
// its name and labels its variable; the second, not in use, is hidden.
// (Nothing gave the names: every user parameter stayed hidden.)
TEST(ProgramSpc, TheVariableDialogOffersTheUserParametersTheDefaultSampleUses)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        CGasAdsSample* defaults = GetDefaultGasAdsSample();
        ASSERT_TRUE(defaults && defaults->GetInfo()) << "the program has no default sample";
        CUserParameterList& parameters = defaults->GetInfo()->GetUserParameters();
        parameters[0].Name = u"Moisture"_s;
        parameters[0].Disabled = 0;
        parameters[1].Name = u"Unused"_s;
        parameters[1].Disabled = 1;
        parameters[2].Name = u"Lot"_s;
        parameters[2].Disabled = 0;
        EXPECT_EQ(CGasLibSPCVariable(143).GetLabel(1), u"Moisture"_s);
        EXPECT_EQ(CGasLibSPCVariable(145).GetLabel(2), u"Lot"_s);

        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string spcFolder = files->GetSelectorInfo(21).GetFolder().ToUtf8();
        os::CreateDirectories(spcFolder);
        const std::string spcFile = spcFolder + "/PARAMS.SPC";
        CDocFrame* window = OpenSpcFile(loop, spcFile);
        ASSERT_NE(window, nullptr);
        QWidget* view = ViewOf(*window);
        ASSERT_NE(view, nullptr);

        bool seen = false;
        QString first, third;
        bool secondShown = true;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* check = dialog ? Control<QCheckBox>(*dialog, CGLSPCOptionsEditor::kFirstCheck + 43) : nullptr;
            if (!check || seen)
                return;
            seen = true;
            first = check->text();
            if (auto* second = Control<QCheckBox>(*dialog, CGLSPCOptionsEditor::kFirstCheck + 44))
                secondShown = second->isVisible();
            if (auto* last = Control<QCheckBox>(*dialog, CGLSPCOptionsEditor::kFirstCheck + 45))
                third = last->text();
            check->click();
            QTimer::singleShot(0, [dialog]() { Click(*dialog, ui::kIdOk); });
        });
        poll.start(5);
        Click(*view, CGasLibSPCOptEditor::kVariables);
        progtest::Settle(loop, 3);
        poll.stop();
        ASSERT_TRUE(seen) << "Variables showed no dialog with the user parameters";
        EXPECT_EQ(first.toStdString(), "Moisture");
        EXPECT_EQ(third.toStdString(), "Lot");
        EXPECT_FALSE(secondShown) << "a user parameter not in use is offered";
        EXPECT_TRUE(window->IsModified()) << "ticking the first user parameter changed nothing";
        EXPECT_EQ(window->Save(true), 1);
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}

// File > SPC Reports... on a "*.SPC" file that is no options file (its
// bytes garbled): the user is told the document could not be made, by the
// file's name, and no window opens on it.
TEST(ProgramSpc, AnSpcFileThatDoesNotReadIsNamedInTheErrorAndOpensNoWindow)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string spcFolder = files->GetSelectorInfo(21).GetFolder().ToUtf8();
        os::CreateDirectories(spcFolder);
        const std::string spcFile = spcFolder + "/GARBLED.SPC";
        ASSERT_TRUE(test::WriteFileBytes(spcFile, std::string(300, '\x5a')));
        QAction* item = MenuAction(CStr(38880), CStr(38919));
        ASSERT_NE(item, nullptr) << "File holds no SPC item";
        CMainFrameBase* main = GetMainFrameBase();
        ASSERT_NE(main, nullptr);
        const std::size_t windows = main->GetContainers().size();
        progtest::CDialogAnswers answers;
        answers.paths.push_back(spcFile);
        item->trigger();
        progtest::Settle(loop, 10);
        EXPECT_EQ(FrameOf(spcFile), nullptr);
        EXPECT_EQ(main->GetContainers().size(), windows);
        const std::string told = (FormatFromResource(1397) % CStr(u"GARBLED"_s)).Str().ToUtf8();
        EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                [&](const std::string& box) { return box.find(told) != std::string::npos; }))
            << "expected \"" << told << "\"; shown: " << answers.ShownBoxes();
    });
    EXPECT_EQ(code, 0);
}

// Saving an options file whose computed values are kept (recalculation
// off), changed after a Run Report, asks whether to keep the values:
// ticking "do not ask again" and OK writes them with the file and
// remembers both answers in the settings.
TEST(ProgramSpc, SavingKeptValuesAsksOnceAndTheAnswerKeepsThemInTheFile)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        const std::string samplePath = sampleFolder + "/KEPT.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(samplePath));
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
            ASSERT_NE(sample, nullptr);
            sample->GetInfo()->GetSampleMass().SampleMass = 0.25;
            ASSERT_TRUE(sample->SaveAs(CFileSpec()) && sample->FlushFile());
        }
        const std::string spcFile = spcFolder + "/KEPT.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                      accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.GetSampleList().SetPaths({CFileSpec(CStr::FromUtf8(samplePath))});
            options.GetVarList().AddId(100);
            options.SetRecalculate(0);
            auto* control = dynamic_cast<CSPCGraphSet*>(options.GetReportList().FindReport(3001));
            ASSERT_NE(control, nullptr);
            control->calculation = CSPCGraphSet::kControl;
            control->yIds = {100, 0, 0};
            ASSERT_TRUE(options.AddSelectedReport(3001));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }

        CDocFrame* window = OpenSpcFile(loop, spcFile);
        ASSERT_NE(window, nullptr);
        QWidget* view = ViewOf(*window);
        ASSERT_NE(view, nullptr);
        Click(*view, CGasLibSPCOptEditor::kRunReport);
        progtest::Settle(loop, 5);
        ASSERT_FALSE(GetOpenReportFrames().empty());
        GetOpenReportFrames().back()->close();
        progtest::Settle(loop, 3);
        // A change the user makes after the run, so that Save writes.
        Click(*view, CGasLibSPCOptEditor::kPointLabels);
        progtest::Settle(loop, 2);
        ASSERT_TRUE(window->IsModified());

        int asked = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* dontAsk = dialog ? Control<QCheckBox>(*dialog, CSPCSaveMessageBox::kDontAsk) : nullptr;
            if (!dontAsk || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++asked;
            dontAsk->click();
            QTimer::singleShot(0, [dialog]() { Click(*dialog, ui::kIdOk); });
        });
        poll.start(5);
        EXPECT_EQ(window->Save(true), 1);
        progtest::Settle(loop, 3);
        poll.stop();
        EXPECT_EQ(asked, 1) << "saving kept values asked nothing";
        EXPECT_EQ(profile::ReadInt(u"public"_s, u"AskAboutSPCWrite"_s, 1), 0);
        EXPECT_EQ(profile::ReadInt(u"public"_s, u"WriteSPCRecalc"_s, 0), 1);
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);

        std::unique_ptr<CCoordSubset> saved = CreateDocumentForKind(580, CFileSpec(CStr::FromUtf8(spcFile)),
                                                                    accessvalue::kRead, 0);
        auto* reread = dynamic_cast<CGasLibSPCOptFile*>(saved.get());
        ASSERT_NE(reread, nullptr);
        const CSPCAllData& series = reread->GetOptions().GetSeries();
        ASSERT_EQ(series.GetCount(), 1u) << "the kept values were not written";
        EXPECT_NEAR(series.GetData(0, 1).FindValue(100).value_or(0.0), 0.25, 1e-12);
    });
    EXPECT_EQ(code, 0);
}

// File > Save follows the SPC window as it does any document window: a new
// options file's window (shown changed) offers Save and Save writes it; an
// existing file's window, from File > SPC Reports or File > Open, offers it
// too, before and after a change.
TEST(ProgramSpc, FileSaveIsOfferedForTheSpcWindowAndWritesItsFile)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop, 5);
        const auto [sampleFolder, spcFolder] = SpcFolders();
        ASSERT_FALSE(spcFolder.empty());
        CMainFrameBase* main = GetMainFrameBase();
        ASSERT_NE(main, nullptr);
        QAction* item = MenuAction(CStr(38880), CStr(38919));
        ASSERT_NE(item, nullptr) << "File holds no SPC item";
        auto open = [&](const std::string& path) {
            CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
                chosen.push_back(CStr::FromUtf8(path));
                return CFileSelector::kChosen;
            });
            item->trigger();
            progtest::Settle(loop, 10);
            CFileSelector::SetDialogRunner({});
            return FrameOf(path);
        };

        const std::string newFile = spcFolder + "/NEWSAVE.SPC";
        CDocFrame* window = open(newFile);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsModified()) << "a new file's window shows as changed";
        EXPECT_EQ(main->GetActiveContainer(), window) << "the SPC window is not the active document";
        EXPECT_TRUE(ItemEnabled(main->OnMenuOpening(0), CMainFrameBase::kCmdSave)) << "new file";
        EXPECT_FALSE(os::FileExists(newFile));
        main->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop, 3);
        EXPECT_TRUE(os::FileExists(newFile)) << "File > Save did not write the new SPC file";
        EXPECT_FALSE(window->IsModified());
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);

        window = open(newFile);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ItemEnabled(main->OnMenuOpening(0), CMainFrameBase::kCmdSave)) << "unchanged file";
        QWidget* view = ViewOf(*window);
        ASSERT_NE(view, nullptr);
        Click(*view, CGasLibSPCOptEditor::kPointLabels);
        progtest::Settle(loop, 2);
        ASSERT_TRUE(window->IsModified());
        EXPECT_TRUE(ItemEnabled(main->OnMenuOpening(0), CMainFrameBase::kCmdSave)) << "changed file";
        main->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop, 3);
        EXPECT_FALSE(window->IsModified()) << "File > Save left the change unsaved";
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);

        // The same file through File > Open.
        QAction* openItem = MenuAction(CStr(38880), CStr(38882));
        ASSERT_NE(openItem, nullptr);
        item = openItem;
        window = open(newFile);
        ASSERT_NE(window, nullptr) << "File > Open showed no window for the SPC file";
        EXPECT_EQ(main->GetActiveContainer(), window);
        EXPECT_TRUE(ItemEnabled(main->OnMenuOpening(0), CMainFrameBase::kCmdSave)) << "opened by File > Open";
        EXPECT_TRUE(window->CloseIfAllowed(true));
        progtest::Settle(loop, 3);
    });
    EXPECT_EQ(code, 0);
}
