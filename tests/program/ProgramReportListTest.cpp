// File > Report as a user takes it on the synthetic sample, in a main
// window of a 1024x768 screen: the report window's list shows every
// report's name whole beside the report (a long one wrapped in its row). Picture: program_report_list.png
// in the build folder.
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include <QDialog>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include <string>
#include <vector>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

constexpr int kReportListFileMenu = 38880;
constexpr int kReportListEntry = 38890;
// Room an item's text needs beside it in its row: the style's text margin
// on either side, as the list's item delegate lays the text out.
int ReportListItemRoom(const QWidget& list)
{
    return 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
}

TEST(ProgramReportList, TheReportWindowsListShowsEveryNameWhole)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768});
        progtest::Settle(loop);
        progtest::CMenuWalker walker(loop, "program_report_list");
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        walker.paths.push_back(path);
        // The reports go to the screen, as the destination dialog after the
        // file choice proposes on a fresh data root.
        walker.handler = [](QDialog& dialog) {
            if (!progtest::IsReportDestinationDialog(dialog))
                return false;
            progtest::ClickOk(dialog);
            return true;
        };
        int names = 0;
        std::vector<std::string> cut;
        walker.onOpened = [&](const std::string&, QWidget& window) {
            auto* list = window.findChild<QListWidget*>(QStringLiteral("1003"));
            if (list == nullptr)
                return;
            const QFontMetrics metrics(list->font());
            const int itemRoom = ReportListItemRoom(*list);
            for (int i = 0; i < list->count(); ++i) {
                const QString name = list->item(i)->text();
                ++names;
                // Whole: on one line, or wrapped within its row, and the row
                // within the list.
                const QRect row = list->visualItemRect(list->item(i));
                const QRect text = metrics.boundingRect(QRect(0, 0, row.width() - itemRoom, 1000), Qt::TextWordWrap,
                                                        name);
                if (text.height() > row.height() || text.width() > row.width() - itemRoom ||
                    row.right() >= list->viewport()->width())
                    cut.push_back("\"" + name.toStdString() + "\" needs " + std::to_string(text.width()) + "x" +
                                  std::to_string(text.height()) + " and has " + std::to_string(row.width()) + "x" +
                                  std::to_string(row.height()) + " in a list " +
                                  std::to_string(list->viewport()->width()) + " pixels wide");
            }
            window.grab().save(QString::fromStdString(progtest::OutputFile("program_report_list.png")));
        };
        const progtest::SEntryOutcome outcome = walker.Choose(MenuPath(kReportListFileMenu, kReportListEntry),
                                                              EDialogAnswer::kCancel);
        ASSERT_TRUE(outcome.found);
        EXPECT_GE(names, 3) << outcome.Describe();
        std::string faults;
        for (const std::string& c : cut)
            faults += "\n  " + c;
        EXPECT_TRUE(cut.empty()) << faults;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
