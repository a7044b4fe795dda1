// File > Heat of Adsorption... as a user takes it: the entry says that it
// opens a dialog; OK without the two samples a report is made of names what
// is missing and leaves the editor open; with two samples added through the
// editor's Add button, both measured at one bath temperature, OK says that
// no report can be made of them and why. Pictures land in the build folder
// (program_hoa_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "reports/isotherm/CHOAReport.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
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

TEST(ProgramHeatOfAdsorption, OkNamesTheMissingSamplesThenTheMissingSecondTemperature)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_hoa");
        const std::string entry = MenuPath(kHoaFileMenu, kHoaEntry);
        EXPECT_EQ(entry, "File > Heat of Adsorption...");

        // OK on the editor as a fresh program opens it (no sample): the
        // message names what is missing while the editor stays open.
        QPointer<QWidget> editor;
        bool editorOpenUnderMessage = false;
        walker.onOpened = [&](const std::string&, QWidget& window) {
            if (qobject_cast<QMessageBox*>(&window) == nullptr) {
                if (editor == nullptr)
                    editor = &window;
                return;
            }
            editorOpenUnderMessage = editor != nullptr && editor->isVisible();
        };
        const progtest::SEntryOutcome refused = walker.Choose(entry, EDialogAnswer::kOk);
        ASSERT_TRUE(refused.found) << "no entry " << entry;
        ASSERT_EQ(refused.opened.size(), 2u) << refused.Describe();
        EXPECT_EQ(refused.opened[0].kind, "dialog");
        EXPECT_EQ(refused.opened[1].kind, "message");
        EXPECT_EQ(refused.opened[1].text, "At least two samples are needed.");
        EXPECT_TRUE(editorOpenUnderMessage) << "OK closed the editor before it said what is missing";

        // Two samples added with the editor's Add button, then OK: no
        // message, and the next run of the editor finds both.
        const std::string first = progtest::SaveSyntheticSample();
        const std::string second = progtest::SaveSyntheticSample("DEMONSTRATION.SMP");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        walker.paths = {first, second};
        walker.onOpened = {};
        int added = 0;
        bool clicking = false;
        std::vector<std::string> cutNames;
        int rowsShown = 0;
        std::vector<std::string> rowTexts;
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr)
                return false;
            if (clicking)
                return true;
            if (added == 2) {
                // Each sample's name shows whole in the sample column; looked
                // at once (the editor is met again after the message its OK
                // gives, and the walker then cancels it).
                auto* grid = rowsShown == 0 ? dialog.findChild<QTableWidget*>(QString::number(kHoaSampleGrid))
                                            : nullptr;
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
                return false; // the walker presses OK
            }
            auto* add = dialog.findChild<QAbstractButton*>(QString::number(kHoaAddSamplesButton));
            if (add == nullptr)
                return false;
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
        // The two file choosers of Add, the editor, and, the two samples
        // being measured at one bath temperature, the message saying why no
        // report can be made (OK once closed the editor without a word).
        ASSERT_EQ(accepted.opened.size(), 4u) << accepted.Describe();
        EXPECT_EQ(accepted.opened[0].kind, "file chooser");
        EXPECT_EQ(accepted.opened[1].kind, "file chooser");
        EXPECT_EQ(accepted.opened[2].kind, "dialog");
        EXPECT_EQ(accepted.opened[3].kind, "message");
        EXPECT_EQ(accepted.opened[3].text, CStr(CHOAReport::kTextOneBathTemperature).ToUtf8());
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

} // namespace
