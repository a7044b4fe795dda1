// File > Heat of Adsorption... as a user takes it: the entry says that it
// opens a dialog; OK without the two samples a report is made of names what
// is missing and leaves the editor open; with two samples added through the
// editor's Add button OK keeps them for the next run. Pictures land in the
// build folder (program_hoa_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <string>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

constexpr int kHoaFileMenu = 38880;
constexpr int kHoaEntry = 38927;
constexpr unsigned kHoaAddSamplesButton = 121;

TEST(ProgramHeatOfAdsorption, OkNamesTheMissingSamplesThenKeepsTheTwoAdded)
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
        walker.handler = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr)
                return false;
            if (clicking)
                return true;
            if (added == 2)
                return false; // the walker presses OK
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
        // The two file choosers of Add, the editor; no message.
        ASSERT_EQ(accepted.opened.size(), 3u) << accepted.Describe();
        EXPECT_EQ(accepted.opened[0].kind, "file chooser");
        EXPECT_EQ(accepted.opened[1].kind, "file chooser");
        EXPECT_EQ(accepted.opened[2].kind, "dialog");

        CHOAReportEditor next(nullptr);
        next.LoadState();
        ASSERT_EQ(next.GetSampleCount(), 2u);
        EXPECT_GT(next.GetBathTemperature(0), 70.0) << "the bath temperature was read from the sample";
    });
    EXPECT_EQ(code, 0);
}

} // namespace
