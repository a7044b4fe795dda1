// The isotherm interactive editor in the running program: the synthetic
// sample, opened with File > Open, chooses the isotherm and the summary; the
// isotherm editor is in the document frame's presentation list and becomes
// the frame's view without marking the sample changed. Its pick line stands
// at the summary item's pressure; dragging it on the linear graph moves the
// summary's single-point pressure and marks the sample changed; the
// absolute-pressure axis chosen there is an option of the sample too; saved
// and opened again, the sample keeps both. Picture:
// isotherm_interactive.png in the build folder.
//
// The editor also edits the sample: points imported from a file (button
// 122) replace the isotherm, a new sample mass (field 241) reduces it
// again, and button 121 opens the collected Po and temperature editor in a
// child window of the frame. Picture: isotherm_interactive_sample.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"
#include "collected/CGasCollPoAndT.h"
#include "collected/EnteredPoints.h"
#include "collected_ui/CollPoAndTEditors.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "foundation/CKVPoint.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/GAD.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"
#include "reports/isotherm_ui/CIsothermFreeSpaceForm.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "sample/CGasAdsSmpInfo.h"
#include "support/TempDir.h"

#include "app/CDocFrame.h"
#include "app/CTabPanel.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

TEST(ProgramIsothermEditor, TheIsothermEditorIsListedOpensUnchangedAndPicksTheSummaryPressure)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/SYNTHISO.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));

        answers.paths.push_back(path);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* docFrame =
            dynamic_cast<CDocFrame*>(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(ReportID::kSummary);
        options->GetOptions().AddSelectedReport(ReportID::kIsotherm);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        auto* summary =
            dynamic_cast<CSummaryReportType*>(options->GetOptions().GetReportList().FindReport(ReportID::kSummary));
        ASSERT_NE(isotherm, nullptr);
        ASSERT_NE(summary, nullptr);

        ASSERT_TRUE(docFrame->HasPresentationList());
        const auto entries = docFrame->GetPresentationEntries();
        int entry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second >= 2 && entries[i].first == isotherm->GetDisplayText(0))
                entry = static_cast<int>(i);
        ASSERT_GE(entry, 0) << "no isotherm editor in the presentation list";
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        list->ChooseItem(0);
        progtest::Settle(loop);
        list->ChooseItem(entry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr) << "the isotherm editor is not the frame's view";
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(docFrame->IsModified()) << "opening the editor changed the sample";

        // The pick line of the adsorption total pore volume on both graphs.
        CReportGraphPointWin* linear = editor->GetPointWindow(0);
        ASSERT_NE(linear, nullptr);
        ASSERT_EQ(linear->GetPointCount(), 1);
        const double setting = summary->GetTotalPoreVolumePressureSetting(0);
        const double expected = setting > 0.0 ? setting : editor->GetDefaultPressure();
        EXPECT_DOUBLE_EQ(linear->GetPoint(0), expected);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("isotherm_interactive.png"));

        // Away from the pick line the graph is the graph's own: a band
        // zooms it, and the right button's context menu scales it back.
        {
            const CRSGraphAxisView* bottom = nullptr;
            for (const CRSGraphAxisView* v : linear->GetPainter().GetAxisViews())
                if (v->GetKind() == CRSGraphAxisData::kBottom && bottom == nullptr)
                    bottom = v;
            ASSERT_NE(bottom, nullptr);
            CRSGraphAxisData* axis = bottom->GetAxis();
            const SPixelRect plot = linear->GetPainter().GetLayout().plot;
            bool in = false;
            const int line = bottom->ValueToPixelChecked(linear->GetPoint(0), in);
            const int left = std::min(plot.left, plot.right), right = std::max(plot.left, plot.right);
            // The band in the wider part of the plot beside the line.
            const int from = line - left > right - line ? left + 10 : line + 10;
            const int to = line - left > right - line ? line - 10 : right - 10;
            const int top = std::min(plot.top, plot.bottom) + 10, low = std::max(plot.top, plot.bottom) - 10;
            // The value at the band's start, read before the zoom rebuilds the views.
            const double start = bottom->PixelToValue(from);
            auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
                QMouseEvent e(type, QPointF(x, y), linear->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
                QApplication::sendEvent(linear, &e);
            };
            send(QEvent::MouseMove, from, top, Qt::NoButton, Qt::NoButton);
            send(QEvent::MouseButtonPress, from, top, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, to, low, Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, to, low, Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(axis->autoMax, 0) << "a band on the isotherm editor's graph did not zoom it";
            EXPECT_NEAR(axis->minimum, start, 0.05);
            int menus = 0;
            linear->runMenu = [&menus](QMenu& menu) {
                ++menus;
                EXPECT_FALSE(menu.actions().isEmpty());
                return static_cast<unsigned>(kCmdGraphAutoScale);
            };
            send(QEvent::MouseButtonPress, to, top, Qt::RightButton, Qt::RightButton);
            send(QEvent::MouseButtonRelease, to, top, Qt::RightButton, Qt::NoButton);
            linear->runMenu = nullptr;
            EXPECT_EQ(menus, 1) << "the right button opened no context menu";
            EXPECT_EQ(axis->autoMax, 1) << "the menu's automatic scale left the zoom";
            EXPECT_FALSE(docFrame->IsModified()) << "zooming the editor's graph changed the sample";
        }

        // Dragged to 0.5: the summary's pressure follows and the sample is changed.
        linear->DragTo(0, 0.5, false);
        linear->DragTo(0, 0.5, true);
        progtest::Settle(loop);
        EXPECT_NEAR(summary->GetTotalPoreVolumePressureSetting(0), 0.5, 1e-9);
        EXPECT_DOUBLE_EQ(editor->GetPointWindow(1)->GetPoint(0), 0.5);
        EXPECT_TRUE(docFrame->IsModified());
        // The axis the user leaves the editor on is one of the sample's options.
        editor->GetRadio(12201)->click();
        progtest::Settle(loop);
        EXPECT_EQ(isotherm->interPlotType, CIsothermReportType::kInterAbsolute);

        // Saved, closed and opened again: the sample keeps the pressure and the axis.
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        answers.paths.push_back(path);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* reopened =
            dynamic_cast<CDocFrame*>(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
        ASSERT_NE(reopened, nullptr);
        auto* keptSample = dynamic_cast<CGasAdsSample*>(reopened->GetSubset());
        ASSERT_NE(keptSample, nullptr);
        auto* keptOptions = dynamic_cast<CSampleReportOptions*>(keptSample->GetReportOptions());
        ASSERT_NE(keptOptions, nullptr);
        auto* kept =
            dynamic_cast<CSummaryReportType*>(keptOptions->GetOptions().GetReportList().FindReport(ReportID::kSummary));
        ASSERT_NE(kept, nullptr);
        EXPECT_NEAR(kept->GetTotalPoreVolumePressureSetting(0), 0.5, 1e-9);
        auto* keptIsotherm = dynamic_cast<CIsothermReportType*>(
            keptOptions->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(keptIsotherm, nullptr);
        EXPECT_EQ(keptIsotherm->interPlotType, CIsothermReportType::kInterAbsolute);
        EXPECT_FALSE(reopened->IsModified()) << "a sample opened on the isotherm editor asks to be saved";
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

namespace {

// The largest quantity adsorbed of the editor's main data set (cm3 STP/g).
double TopQuantity(const CIsothermInteractiveEditor& editor)
{
    std::vector<CKVPoint> relative, absolute;
    if (const GAD* main = editor.GetMainDataSet())
        main->GetAllPoints(relative, absolute);
    double top = 0.0;
    for (const CKVPoint& p : relative)
        top = std::max(top, p.y);
    return top;
}

// The synthetic isotherm with every quantity doubled.
// The synthetic isotherm with every quantity doubled; with decimalComma as
// a spreadsheet of a decimal-comma locale writes it: tab-separated, "0,05".
std::string DoubledIsothermText(bool decimalComma = false)
{
    std::istringstream in(synth::IsothermText());
    std::ostringstream out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        double x = 0.0, q = 0.0;
        std::istringstream fields(line);
        if (n++ < 2 || !(fields >> x >> q)) {
            out << line << "\r\n";
        } else if (decimalComma) {
            std::ostringstream row;
            row << x << '\t' << 2.0 * q;
            std::string text = row.str();
            std::replace(text.begin(), text.end(), '.', ',');
            out << text << "\r\n";
        } else {
            out << x << ' ' << 2.0 * q << "\r\n";
        }
    }
    return out.str();
}

} // namespace

TEST(ProgramIsothermEditor, TheEditorImportsPointsTakesAMassAndOpensThePoEditor)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(ReportID::kSummary);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);

        // The isotherm editor chosen in the presentation list.
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, isotherm->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(docFrame->IsModified()) << "opening the editor changed the sample";
        ASSERT_NE(editor->GetFreeSpaceForm(), nullptr) << "no free-space form";
        ASSERT_FALSE(editor->GetImportButton()->isHidden()) << "a sample of entered points imports";
        ASSERT_FALSE(editor->GetMassField()->isHidden());
        const double entered = TopQuantity(*editor);
        ASSERT_GT(entered, 0.0);

        // Button 125: the doubled isotherm from a file in the samples' folder.
        const std::string points = path.substr(0, path.rfind('/')) + "/DOUBLED.TXT";
        std::ofstream(points, std::ios::binary) << DoubledIsothermText();
        answers.paths.push_back(points);
        editor->GetImportButton()->click();
        progtest::Settle(loop, 10);
        EXPECT_NEAR(TopQuantity(*editor), 2.0 * entered, 1e-3 * entered) << "the imported points are not shown";
        EXPECT_TRUE(docFrame->IsModified());

        // The same points as a decimal-comma spreadsheet writes them import
        // to the same isotherm, not to pairs split at the commas.
        const std::string commaPoints = path.substr(0, path.rfind('/')) + "/DOUBLED_COMMA.TXT";
        std::ofstream(commaPoints, std::ios::binary) << DoubledIsothermText(true);
        answers.paths.push_back(commaPoints);
        editor->GetImportButton()->click();
        progtest::Settle(loop, 10);
        EXPECT_NEAR(TopQuantity(*editor), 2.0 * entered, 1e-3 * entered) << "decimal commas were not read as such";

        // Button 122: the isotherm shown, saved as text the import reads.
        const std::string saved = path.substr(0, path.rfind('/')) + "/SAVED.TXT";
        answers.paths.push_back(saved);
        editor->GetSaveButton()->click();
        progtest::Settle(loop);
        std::ifstream savedText(saved, std::ios::binary);
        SEnteredPairs pairs;
        ASSERT_TRUE(ReadEnteredPairs(savedText, pairs)) << "Save Points wrote no readable " << saved;
        ASSERT_FALSE(pairs.quantities.empty());
        EXPECT_NEAR(*std::max_element(pairs.quantities.begin(), pairs.quantities.end()), 2.0 * entered, 1e-3 * entered);

        // Field 241: twice the mass halves every quantity per gram.
        CSampleMass& mass = sample->GetInfo()->GetSampleMass();
        ASSERT_DOUBLE_EQ(mass.SampleMass, 0.1);
        QLineEdit* field = editor->GetMassField();
        field->setFocus();
        field->setText(QStringLiteral("0.2"));
        Q_EMIT field->editingFinished();
        progtest::Settle(loop);
        EXPECT_DOUBLE_EQ(mass.SampleMass, 0.2);
        EXPECT_NEAR(TopQuantity(*editor), entered, 1e-3 * entered) << "the report was not reduced again";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("isotherm_interactive_sample.png"));

        // Button 121: the collected Po editor in a child window; a second
        // click shows the same one.
        ASSERT_FALSE(editor->GetPoButton()->isHidden());
        const int poForm = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData())->GetPoAndT().GetEditorFormId();
        editor->GetPoButton()->click();
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(poForm);
        EXPECT_GE(child, 0) << "no Po editor child";
        editor->GetPoButton()->click();
        progtest::Settle(loop);
        EXPECT_EQ(docFrame->FindChildIndex(poForm), child);
        CContainer* window = child >= 0 ? docFrame->GetChildWindow(child) : nullptr;
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->GetEditors().empty());
        auto* poEditor = dynamic_cast<CCollPoAndTEditorBase*>(window->GetEditors().front());
        ASSERT_NE(poEditor, nullptr) << "the child holds no Po editor";
        ASSERT_NE(poEditor->GetWnd(), nullptr);
        poEditor->GetWnd()->SaveImage(progtest::OutputFile("isotherm_interactive_po.png"));

        // Saved and opened again: the imported points and the mass stay.
        ASSERT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        answers.paths.push_back(path);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* reopened =
            dynamic_cast<CDocFrame*>(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
        ASSERT_NE(reopened, nullptr);
        auto* kept = dynamic_cast<CGasAdsSample*>(reopened->GetSubset());
        ASSERT_NE(kept, nullptr);
        EXPECT_DOUBLE_EQ(kept->GetInfo()->GetSampleMass().SampleMass, 0.2);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The free-space form under the isotherm editor of the presentation list:
// the interactive rule for the kind buttons, the gas-property table sought
// in its own folder (not among the adsorptives), and switching the
// non-ideality correction off while the sample's adsorptive uses the factor
// says so and still takes the switch, into the adsorptive too.
TEST(ProgramIsothermEditor, TheFreeSpaceFormOfTheIsothermEditorRevisesTheCollectedFreeSpace)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, isotherm->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);
        CIsothermFreeSpaceForm* form = editor->GetFreeSpaceForm();
        ASSERT_NE(form, nullptr);
        ui::IWindow* w = form->GetWnd();
        ASSERT_NE(w, nullptr);
        auto control = [w](unsigned id) {
            ui::IControl* c = w->FindControl(id);
            EXPECT_NE(c, nullptr) << id;
            return c;
        };

        // The interactive rule: 101 and 103 off, 102 and 104 on.
        EXPECT_FALSE(control(101)->IsEnabled());
        EXPECT_TRUE(control(102)->IsEnabled());
        EXPECT_TRUE(control(104)->IsEnabled());

        // Correction by a gas-property table, then its load button: the
        // dialog opens in the gas-property folder.
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        CAdsorptiveDataSubset* adsorptive = collected->GetAdsorptive();
        ASSERT_NE(adsorptive, nullptr);
        adsorptive->SetUsesNonIdealityFactor(true);
        control(11944)->Click();
        progtest::Settle(loop);
        ASSERT_EQ(collected->GetFreeSpaceData().correction, 1);
        answers.boxes.clear();
        control(11943)->Click();
        progtest::Settle(loop, 10);
        EXPECT_EQ(collected->GetFreeSpaceData().correction, 0) << "the switch is taken all the same";
        EXPECT_FALSE(adsorptive->UsesNonIdealityFactor()) << "the sample's adsorptive follows it";
        const std::string warning = CStr(6621).ToUtf8();
        EXPECT_TRUE(std::any_of(answers.boxes.begin(), answers.boxes.end(), [&](const std::string& box) {
            return box.find(warning) != std::string::npos;
        })) << answers.ShownBoxes();

        // The gas-property folder moved away from the adsorptives' folder.
        const std::string tables = path.substr(0, path.rfind('/')) + "/tables/";
        ASSERT_TRUE(os::CreateDirectories(tables));
        GetFileSubsystem()->GetSelectorInfo(7).SetFolder(CStr::FromUtf8(tables));
        ASSERT_NE(GetFileSubsystem()->GetFolderForKind(0), CStr::FromUtf8(tables));
        // A nitrogen table chosen there is loaded (under the wait cursor,
        // gone once it is taken) and named beside the buttons.
        const std::string table = tables + "N2.FPI";
        ASSERT_TRUE(test::WriteFileBytes(
            table, "FPIv7\nnumber_of_atoms\t2\nMW\t28.0134\nMFC\t1\nKalrez\t0\nHSD\t0.364\nTC\t0.026\n"
                   "specific_heat_capacity\t1.04\nTcrit\t126.192\nPcrit\t25388.1\nTtrip\t63.151\n"
                   "Ptrip\t94.0\ntemperature\t70\t77.35\t87.3\npsat\t289.6\t760\t2174.4\n"
                   "psub\t0\t0\t0\ngamma\t0\t0\t0\nvliquid\t33.4\t34.7\t36.1\n"
                   "100\t0.9932\t0.9951\t0.9967\n500\t0.9650\t0.9752\t0.9830\n"));
        answers.paths.push_back(table);
        const std::size_t dialogs = answers.folders.size();
        control(11941)->Click();
        progtest::Settle(loop);
        ASSERT_EQ(answers.folders.size(), dialogs + 1) << "no file dialog";
        std::error_code error;
        EXPECT_TRUE(std::filesystem::equivalent(answers.folders.back(), tables, error))
            << answers.folders.back() << " is not " << tables;
        EXPECT_TRUE(std::filesystem::equivalent(collected->GetFPIFileName().ToUtf8(), table, error))
            << collected->GetFPIFileName().ToUtf8();
        EXPECT_FALSE(collected->GetCompressibilityContainer().GetTable().IsEmpty());
        EXPECT_FALSE(control(11940)->GetText().IsEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";

        answers.AnswerNoFromNowOn();
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

namespace {

// Every table cell of the document's reports, one a line.
std::string ReportCells(const CReportModel& document)
{
    std::string text;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r)
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                        text += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
    return text;
}

} // namespace

// The report window of the frame's Report button follows an edit of the
// collected Po (the isotherm editor's Po button, the entered Po typed): it
// is made again from the sample as edited, so it never shows reports of the
// data as they were before.
TEST(ProgramIsothermEditor, TheReportWindowFollowsAnEditOfTheCollectedPo)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);

        // The frame's Report button; its window stays open.
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        const std::shared_ptr<CReportModel> before = reports->GetDocument();
        const std::string cellsBefore = ReportCells(*before);

        // The isotherm editor of the presentation list, its Po button.
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, isotherm->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);
        editor->GetPoButton()->click();
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(collected->GetPoAndT().GetEditorFormId());
        ASSERT_GE(child, 0) << "no Po editor child";
        CContainer* window = docFrame->GetChildWindow(child);
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->GetEditors().empty());
        auto* poEditor = dynamic_cast<CCollPoAndTEditorBase*>(window->GetEditors().front());
        ASSERT_NE(poEditor, nullptr);
        ASSERT_EQ(reports->GetDocument(), before) << "opening the editors made the reports again";

        // The entered Po typed: 10% above what it was.
        ui::IControl* po = poEditor->GetWnd() ? poEditor->GetWnd()->FindControl(11741) : nullptr;
        ASSERT_NE(po, nullptr) << "no entered Po field";
        const double enteredPo = collected->GetPoAndT().enteredPo;
        ASSERT_GT(enteredPo, 0.0);
        std::ostringstream typed;
        typed << enteredPo * 1.1;
        po->SendFocus(true);
        po->ReplaceTextAsUser(CStr::FromUtf8(typed.str()));
        po->SendFocus(false);
        progtest::Settle(loop, 10);
        ASSERT_NE(collected->GetPoAndT().enteredPo, enteredPo) << "the typed Po was not taken";
        ASSERT_EQ(GetOpenReportFrames().size(), 1u);
        ASSERT_NE(reports->GetDocument(), before) << "the report window still shows the data as they were";
        EXPECT_NE(ReportCells(*reports->GetDocument()), cellsBefore) << "the remade reports read as before";

        answers.AnswerNoFromNowOn();
        CloseAllReportFrames();
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A measured sample (the demonstration unit's): the editor opens without
// the entered-point buttons, and its mass and Po editor are still offered.
TEST(ProgramIsothermEditor, AMeasuredSampleOffersNoEnteredPointImport)
{
    ASSERT_TRUE(synth::FixturePath("DEMONSTRATION.SMP").FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/MEASURED.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path, "DEMONSTRATION.SMP"));
        answers.paths.push_back(path);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* docFrame = dynamic_cast<CDocFrame*>(
            GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->GetStatus(), 4) << "the fixture is no longer a measured sample";
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(ReportID::kSummary);
        options->GetOptions().AddSelectedReport(ReportID::kIsotherm);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, isotherm->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->GetImportButton()->isHidden());
        EXPECT_TRUE(editor->GetPasteButton()->isHidden());
        EXPECT_FALSE(editor->GetMassField()->isHidden());
        EXPECT_FALSE(editor->GetPoButton()->isHidden());
        EXPECT_FALSE(docFrame->IsModified()) << "opening the editor changed the sample";
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// After the collected Po changes (the isotherm editor's Po button, the
// entered Po typed twice as high), every relative pressure is halved: the
// summary takes the point nearest to the adsorption total pore volume's
// pressure, and its row of the editor's table quotes that point's relative
// pressure. The pick line on both graphs stands where the row says, not at
// the pressure set, which no point reaches any more.
TEST(ProgramIsothermEditor, ThePickLineStandsWhereTheTableQuotesAfterAPoChange)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 740});
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_TRUE(collected && options);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        auto* summary = dynamic_cast<CSummaryReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kSummary));
        ASSERT_TRUE(isotherm && summary);
        const auto entries = docFrame->GetPresentationEntries();
        int entry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second >= 2 && entries[i].first == isotherm->GetDisplayText(0))
                entry = static_cast<int>(i);
        ASSERT_GE(entry, 0) << "no isotherm editor in the presentation list";
        docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId)->ChooseItem(entry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        auto* editor = view ? dynamic_cast<CIsothermInteractiveEditor*>(view->GetWidget()) : nullptr;
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->GetSummaryItem(), CSummaryReportType::kSinglePointAdsorption);
        const double setting = summary->GetTotalPoreVolumePressureSetting(0);
        ASSERT_GT(setting, 0.0);
        // The row of the table that quotes the item's pressure.
        auto quoted = [&]() {
            CReportModel model;
            CReportTypeData report;
            CReportOptionsTable table(&report, CStr(), 75, 775, model);
            editor->FillTable(table);
            const auto& values = table.GetValueColumn()->Texts();
            return values.size() > 2 ? values[2].ToUtf8() : std::string("<no row>");
        };
        const std::string before = quoted();
        EXPECT_EQ(before, MeasuredLabelText(DPressureRel(setting)).ToUtf8()) << "the pressure set, before";
        EXPECT_DOUBLE_EQ(editor->GetPointWindow(0)->GetPoint(0), setting);

        editor->GetPoButton()->click();
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(collected->GetPoAndT().GetEditorFormId());
        ASSERT_GE(child, 0) << "no Po editor child";
        CContainer* window = docFrame->GetChildWindow(child);
        ASSERT_TRUE(window && !window->GetEditors().empty());
        auto* poEditor = dynamic_cast<CCollPoAndTEditorBase*>(window->GetEditors().front());
        ui::IControl* po = poEditor && poEditor->GetWnd() ? poEditor->GetWnd()->FindControl(11741) : nullptr;
        ASSERT_NE(po, nullptr) << "no entered Po field";
        const double enteredPo = collected->GetPoAndT().enteredPo;
        ASSERT_GT(enteredPo, 0.0);
        std::ostringstream typed;
        typed << enteredPo * 2.0;
        po->SendFocus(true);
        po->ReplaceTextAsUser(CStr::FromUtf8(typed.str()));
        po->SendFocus(false);
        progtest::Settle(loop, 10);
        ASSERT_NE(collected->GetPoAndT().enteredPo, enteredPo) << "the typed Po was not taken";

        ASSERT_TRUE(summary->IsTotalPoreVolumeFound(CSummaryReportType::kAdsorption));
        const double taken = summary->GetTotalPoreVolumePressure(CSummaryReportType::kAdsorption);
        EXPECT_LT(taken, setting * 0.6) << "no point reaches the pressure set once Po doubled";
        EXPECT_DOUBLE_EQ(summary->GetTotalPoreVolumePressureSetting(0), setting) << "the setting stays";
        const std::string after = quoted();
        EXPECT_EQ(after, MeasuredLabelText(DPressureRel(taken)).ToUtf8());
        for (int graph : {0, 1}) {
            CReportGraphPointWin* line = editor->GetPointWindow(graph);
            ASSERT_TRUE(line && line->GetPointCount() == 1);
            EXPECT_DOUBLE_EQ(line->GetPoint(0), taken) << "graph " << graph << ": the table quotes " << after;
        }
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("isotherm_pick_line_after_po_change.png"));

        answers.AnswerNoFromNowOn();
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
