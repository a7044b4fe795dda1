// File > Heat of Adsorption... as a user takes it: the entry says that it
// opens a dialog; OK makes the report as Calculate does, so on a list too
// short for one it says what is missing and the editor stays open (it is
// cancelled then, its settings kept); with two samples added through the
// editor's Add button, both measured at one bath temperature, Calculate and
// then OK each say that no report can be made of them and why. Pictures
// land in the build folder (program_hoa_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/ui/MainWindow.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/isotherm/CHOAReport.h"
#include "reports/isotherm/HOAQuantityList.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "reports/isotherm_ui/CHOAVolumeEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

constexpr int kHoaFileMenu = 38880;
constexpr int kHoaEntry = 38927;
constexpr unsigned kHoaAddSamplesButton = 121;
constexpr unsigned kHoaSampleGrid = CHOAGrid::kGridId;
// The room a table cell keeps beside its text (a margin each side).
constexpr int kCellTextMargins = 6;

TEST(ProgramHeatOfAdsorption, OkKeepsAShortListAndCalculateNamesTheMissingSecondTemperature)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_hoa");
        const std::string entry = MenuPath(kHoaFileMenu, kHoaEntry);
        EXPECT_EQ(entry, "File > Heat of Adsorption...");

        // OK on the editor as a fresh program opens it (no sample): no
        // report can be made, and the message says why instead of OK
        // closing without one; the editor is still open after it.
        // Looked at a while after the message: a dialog being closed is
        // still met once as the message goes.
        bool messageMet = false;
        bool looking = false;
        int openAfterMessage = -1;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr) {
                messageMet = true;
                return false;
            }
            if (!messageMet)
                return false;
            if (!looking) {
                looking = true;
                QTimer::singleShot(50, &dialog, [&, editor = QPointer<QDialog>(&dialog)]() {
                    openAfterMessage = editor && editor->isVisible() ? 1 : 0;
                    if (openAfterMessage == 1)
                        editor->reject();
                });
            }
            return true;
        };
        const progtest::SEntryOutcome kept = walker.Choose(entry, EDialogAnswer::kOk);
        walker.handler = {};
        EXPECT_EQ(openAfterMessage, 1) << "OK closed the editor without a report";
        ASSERT_TRUE(kept.found) << "no entry " << entry;
        ASSERT_EQ(kept.opened.size(), 2u) << kept.Describe();
        EXPECT_EQ(kept.opened[0].kind, "dialog");
        EXPECT_EQ(kept.opened[1].kind, "message");
        EXPECT_EQ(kept.opened[1].text, CStr(7197).ToUtf8());

        // Two samples added with the editor's Add button, then Calculate,
        // then OK.
        const std::string first = progtest::SaveSyntheticSample();
        const std::string second = progtest::SaveSyntheticSample("DEMONSTRATION.SMP");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        walker.paths = {first, second};
        walker.onOpened = {};
        int added = 0;
        bool clicking = false;
        bool calculated = false;
        bool ownedByMain = false;
        std::vector<std::string> cutNames;
        int rowsShown = 0;
        std::vector<std::string> rowTexts;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr)
                return false;
            if (clicking)
                return true;
            if (added == 2) {
                // Met again after Calculate's message: the walker presses OK.
                if (calculated)
                    return false;
                // Each sample's name shows whole in the sample column.
                auto* grid = dialog.findChild<QTableWidget*>(QString::number(kHoaSampleGrid));
                if (grid != nullptr) {
                    const QFontMetrics metrics(grid->font());
                    for (int row = 0; row < grid->rowCount(); ++row) {
                        const QTableWidgetItem* item = grid->item(row, 0);
                        if (item == nullptr)
                            continue;
                        ++rowsShown;
                        // The column before the quantities' is the bath temperature's.
                        const QTableWidgetItem* temperature = grid->item(row, CHOAGrid::kFirstQuantityColumn - 1);
                        rowTexts.push_back(temperature ? temperature->text().toStdString() : "<none>");
                        if (metrics.horizontalAdvance(item->text()) + kCellTextMargins > grid->columnWidth(0))
                            cutNames.push_back(item->text().toStdString() + " in " +
                                               std::to_string(grid->columnWidth(0)) + " px");
                    }
                }
                auto* calculate = dialog.findChild<QAbstractButton*>(QString::number(CHOAReportEditor::kCalculate));
                if (calculate == nullptr)
                    return false;
                clicking = true;
                QTimer::singleShot(0, calculate, [&, calculate]() {
                    calculated = true;
                    calculate->click();
                    clicking = false;
                });
                return true;
            }
            auto* add = dialog.findChild<QAbstractButton*>(QString::number(kHoaAddSamplesButton));
            if (add == nullptr)
                return false;
            // The editor belongs to the main window: it comes up in front of
            // it and goes with it.
            if (added == 0 && dialog.windowHandle() != nullptr)
                ownedByMain = dialog.windowHandle()->transientParent() ==
                              ui::NativeWidget(ui::GetMainWindow())->window()->windowHandle();
            clicking = true;
            QTimer::singleShot(0, add, [&, add]() {
                add->click();
                ++added;
                clicking = false;
            });
            return true;
        };
        const progtest::SEntryOutcome accepted = walker.Choose(entry, EDialogAnswer::kOk);
        walker.handler = {};
        EXPECT_EQ(added, 2);
        EXPECT_TRUE(calculated);
        EXPECT_TRUE(ownedByMain) << "the editor is not a dialog of the main window";
        // The two file choosers of Add; the two samples being measured at
        // one bath temperature, Calculate's message saying why no report can
        // be made; then the editor, still open for OK, and OK's message
        // saying the same.
        ASSERT_EQ(accepted.opened.size(), 5u) << accepted.Describe();
        EXPECT_EQ(accepted.opened[0].kind, "file chooser");
        EXPECT_EQ(accepted.opened[1].kind, "file chooser");
        EXPECT_EQ(accepted.opened[2].kind, "message");
        EXPECT_EQ(accepted.opened[2].text, CStr(CHOAReport::kTextOneBathTemperature).ToUtf8());
        EXPECT_EQ(accepted.opened[3].kind, "dialog");
        EXPECT_EQ(accepted.opened[4].kind, "message");
        EXPECT_EQ(accepted.opened[4].text, CStr(CHOAReport::kTextOneBathTemperature).ToUtf8());
        // Add opens where the samples are, the folder File > Open shows.
        const std::filesystem::path samples =
            GetFileSubsystem()->GetSelectorInfo(progtest::kSampleFolderKind).GetFolder().ToUtf8();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((std::filesystem::path(accepted.opened[i].text) / "").lexically_normal(),
                      (samples / "").lexically_normal())
                << "the Add chooser opened in " << accepted.opened[i].text;
        EXPECT_EQ(rowsShown, 2);
        EXPECT_TRUE(cutNames.empty()) << "the sample column cuts " << cutNames.front();

        // Each row shows the bath temperature read from its sample.
        ASSERT_EQ(rowTexts.size(), 2u);
        for (const std::string& row : rowTexts)
            EXPECT_NE(row.find("77"), std::string::npos) << row;
    });
    EXPECT_EQ(code, 0);
}

// A sample whose points cannot be reduced (its mass was taken out) gives
// the report no data set: the editor names the collected data's reason,
// which the report then lists and shows, and takes no isostere pressures
// from it. The intact sample loads with its adsorption points.
TEST(ProgramHeatOfAdsorption, ASampleWhosePointsCannotBeReducedIsRefusedWithTheReason)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop&) {
        const std::string good = progtest::SaveSyntheticSample();
        ASSERT_FALSE(good.empty());
        const std::string bad = (std::filesystem::path(good).parent_path() / "NOMASS.SMP").string();
        ASSERT_TRUE(synth::SaveFixtureAs(bad));
        {
            std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(bad)), accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsAttached());
            sample->GetInfo()->GetSampleMass().SampleMass = 0.0;
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CHOAReportEditor editor(nullptr);
        GAD refused;
        CStr reason;
        EXPECT_EQ(editor.LoadDataSet(CFileSpec(CStr::FromUtf8(bad)), refused, reason), IHOAEditor::kFillFailed);
        EXPECT_FALSE(reason.IsEmpty());
        GAD loaded;
        CStr none;
        EXPECT_EQ(editor.LoadDataSet(CFileSpec(CStr::FromUtf8(good)), loaded, none), IHOAEditor::kLoaded);
        EXPECT_TRUE(none.IsEmpty()) << none.ToUtf8();
        EXPECT_GE(loaded.GetAdsorptionCount(), 2u);
    });
    EXPECT_EQ(code, 0);
}

// The report window as the dispatch opens it, noting whether the wait
// cursor was up while the document was being delivered.
class CCursorNotingViewer : public CStandInReportViewer {
public:
    explicit CCursorNotingViewer(std::vector<bool>& busy) : m_busy(busy) {}
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        m_busy.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        return CStandInReportViewer::Open(std::move(document), destination, fileGroup);
    }

private:
    std::vector<bool>& m_busy;
};

// Calculate with two samples at two bath temperatures makes the report and
// sends it to the screen; the wait cursor is up while it is made and
// delivered, and gone afterwards.
TEST(ProgramHeatOfAdsorption, CalculateDeliversTheReportUnderTheWaitCursor)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop&) {
        progtest::CDialogAnswers answers;
        const std::string first = progtest::SaveSyntheticSample();
        ASSERT_FALSE(first.empty());
        const std::string second = (std::filesystem::path(first).parent_path() / "WARMER.SMP").string();
        ASSERT_TRUE(synth::SaveFixtureAs(second));
        std::vector<bool> busy;
        SetReportViewerFactory([&busy]() { return std::make_unique<CCursorNotingViewer>(busy); });
        {
            CHOAReportEditor editor(nullptr);
            editor.LoadState();
            // Quantities on the sample's isotherm (monolayer 50 cm3/g).
            editor.GetState().quantities = {40.0, 60.0};
            editor.AddSampleFiles({CStr::FromUtf8(first), CStr::FromUtf8(second)});
            ASSERT_EQ(editor.GetSampleCount(), 2u);
            // The copy as if measured at 87.3 K.
            editor.GetState().temperatures[1] = 87.3;
            editor.OnCalculate();
        }
        SetReportViewerFactory({});
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        EXPECT_EQ(busy, std::vector<bool>{true});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    EXPECT_EQ(code, 0);
}

// The report window as the dispatch opens it, keeping the document it was
// given.
class CDocumentKeepingViewer : public CStandInReportViewer {
public:
    explicit CDocumentKeepingViewer(std::shared_ptr<CReportModel>& kept) : m_kept(kept) {}
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override
    {
        m_kept = document;
        return CStandInReportViewer::Open(std::move(document), destination, fileGroup);
    }

private:
    std::shared_ptr<CReportModel>& m_kept;
};

// The isosteres graph of a report made from the editor names each line in
// a legend by its quantity with the unit the user chose: in cm3/g STP and
// in mmol/g (the legend follows the unit). The pages land in the build
// folder (program_hoa_report_*.pdf).
TEST(ProgramHeatOfAdsorption, TheIsosteresGraphNamesEachQuantityWithItsUnit)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop&) {
        progtest::CDialogAnswers answers;
        const std::string first = progtest::SaveSyntheticSample();
        ASSERT_FALSE(first.empty());
        const std::string second = (std::filesystem::path(first).parent_path() / "WARMER.SMP").string();
        ASSERT_TRUE(synth::SaveFixtureAs(second));
        const std::int16_t unitBefore = units::GasAdsorbed.GetActiveUnit();
        for (const std::int16_t unit : {std::int16_t{27}, std::int16_t{26}}) {
            SCOPED_TRACE(unit);
            ASSERT_TRUE(units::GasAdsorbed.SetActiveUnit(unit));
            std::shared_ptr<CReportModel> document;
            SetReportViewerFactory([&document]() { return std::make_unique<CDocumentKeepingViewer>(document); });
            {
                CHOAReportEditor editor(nullptr);
                editor.LoadState();
                // Quantities on the sample's isotherm (monolayer 50 cm3/g).
                editor.GetState().quantities = {40.0, 50.0, 60.0};
                editor.AddSampleFiles({CStr::FromUtf8(first), CStr::FromUtf8(second)});
                ASSERT_EQ(editor.GetSampleCount(), 2u);
                // The copy as if measured at 87.3 K.
                editor.GetState().temperatures[1] = 87.3;
                editor.OnCalculate();
            }
            SetReportViewerFactory({});
            ASSERT_NE(document, nullptr) << answers.ShownBoxes();
            const CReportTypeData* isosteres = nullptr;
            for (std::size_t r = 0; r < document->GetReportCount(); ++r)
                if (document->GetReportAt(r)->GetName() == CStr(7180))
                    isosteres = document->GetReportAt(r);
            ASSERT_NE(isosteres, nullptr);
            const CReportGraphData* graph = nullptr;
            for (std::size_t i = 0; i < isosteres->GetItemList().GetCount() && graph == nullptr; ++i)
                graph = dynamic_cast<const CReportGraphData*>(isosteres->GetItemList().GetAt(i));
            ASSERT_NE(graph, nullptr);
            EXPECT_NE(graph->GetLegendStyle(), 0) << "the isosteres graph has no legend";
            ASSERT_EQ(graph->GetCurveCount(), 3u);
            const std::string unitText = units::GasAdsorbed.GetUnitText().ToUtf8();
            std::set<std::int32_t> colours;
            for (std::size_t n = 0; n < 3; ++n) {
                const CRSGraphCurveData& curve = *graph->GetCurveAt(n);
                const std::string title = curve.title.ToUtf8();
                const double quantity = 40.0 + 10.0 * static_cast<double>(n);
                EXPECT_EQ(title,
                          hoaquantities::ShownText(quantity).ToUtf8() + " " + DVolumeAds().GetUnitsText().ToUtf8());
                EXPECT_NE(title.find(unitText), std::string::npos) << title;
                colours.insert(curve.lineColor);
            }
            EXPECT_EQ(colours.size(), 3u) << "isosteres drawn alike";
            const std::string pdf = progtest::OutputFile("program_hoa_report_" + std::to_string(unit) + ".pdf");
            EXPECT_TRUE(ExportReportsToPdf(*document, {CStr(7180)}, pdf));
        }
        units::GasAdsorbed.SetActiveUnit(unitBefore);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
    });
    EXPECT_EQ(code, 0);
}

} // namespace

// What the user sets in the editor and keeps with OK is what the editor
// shows when File > Heat of Adsorption... opens it again: the report title
// typed and the second output switched off.
TEST(ProgramHeatOfAdsorption, TheTitleAndOutputsKeptWithOkAreShownWhenTheEditorOpensAgain)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_hoa_kept");
        const std::string entry = MenuPath(kHoaFileMenu, kHoaEntry);
        const QString title = QStringLiteral("Isosteres of the zeolite series");
        bool set = false;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr || set)
                return false;
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(CHOAReportEditor::kTitle));
            auto* output = dialog.findChild<QAbstractButton*>(QString::number(CHOAReportEditor::kOutput2));
            if (edit == nullptr || output == nullptr)
                return false;
            EXPECT_FALSE(edit->text().isEmpty()) << "the editor opened without its title";
            EXPECT_TRUE(output->isChecked());
            progtest::TypeIntoLineEdit(*edit, title);
            output->click();
            set = true;
            return false; // the walker presses OK
        };
        ASSERT_TRUE(walker.Choose(entry, EDialogAnswer::kOk).found);
        ASSERT_TRUE(set) << "the editor's title or output controls were not found";

        QString shownTitle;
        int shownOutput = -1;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr)
                return false;
            if (auto* edit = dialog.findChild<QLineEdit*>(QString::number(CHOAReportEditor::kTitle)))
                shownTitle = edit->text();
            if (auto* output = dialog.findChild<QAbstractButton*>(QString::number(CHOAReportEditor::kOutput2)))
                shownOutput = output->isChecked() ? 1 : 0;
            return false;
        };
        ASSERT_TRUE(walker.Choose(entry, EDialogAnswer::kCancel).found);
        EXPECT_EQ(shownTitle, title);
        EXPECT_EQ(shownOutput, 0) << "the second output shows switched on again";
    });
    EXPECT_EQ(code, 0);
}

// The quantity list editor as a fresh program opens it: File > Heat of
// Adsorption..., then the editor's Quantities button; the list's grid shows
// the single starting quantity, not an empty table. Picture:
// program_hoa_quantities.png.
TEST(ProgramHeatOfAdsorption, TheQuantityListOpensFromAFreshDataRootShowingItsStartingQuantity)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_hoa");
        const std::string entry = MenuPath(kHoaFileMenu, kHoaEntry);
        bool clicking = false;
        bool opened = false;
        std::vector<std::string> cells;
        bool pictured = false;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr || clicking)
                return clicking;
            if (auto* grid = dialog.findChild<QTableWidget*>(QString::number(CHOAVolumeGrid::kGridId));
                grid != nullptr &&
                dialog.findChild<QAbstractButton*>(QString::number(CHOAReportEditor::kQuantities)) == nullptr) {
                for (int row = 0; row < grid->rowCount(); ++row)
                    if (const QTableWidgetItem* item = grid->item(row, 0))
                        cells.push_back(item->text().trimmed().toStdString());
                pictured = dialog.grab().save(
                    QString::fromStdString(progtest::OutputFile("program_hoa_quantities.png")));
                return false; // the walker presses OK
            }
            if (opened)
                return false;
            auto* quantities = dialog.findChild<QAbstractButton*>(QString::number(CHOAReportEditor::kQuantities));
            if (quantities == nullptr)
                return false;
            clicking = true;
            QTimer::singleShot(0, quantities, [&, quantities]() {
                opened = true;
                clicking = false;
                quantities->click();
            });
            return true;
        };
        const progtest::SEntryOutcome outcome = walker.Choose(entry, EDialogAnswer::kOk);
        walker.handler = {};
        ASSERT_TRUE(outcome.found) << "no entry " << entry;
        EXPECT_TRUE(opened) << outcome.Describe();
        ASSERT_EQ(cells.size(), 1u) << "the quantity list opened with " << cells.size() << " rows";
        EXPECT_FALSE(cells.front().empty()) << "the starting quantity is not shown";
        EXPECT_NE(cells.front().find("0.0001"), std::string::npos) << cells.front();
        EXPECT_TRUE(pictured);
    });
    EXPECT_EQ(code, 0);
}
