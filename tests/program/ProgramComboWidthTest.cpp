// Every combo of the windows a user opens from the menus shows its choices
// whole: each item (up to a file path's length) fits the combo's field as
// the combo's own font measures it. Walked in user and in service mode
// with the demonstration unit and a sample open; File > SPC Reports... is
// taken through to its options editor.
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "datafiles/CFileSubsystem.h"
#include "app/CDefaults.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <set>
#include <string>
#include <vector>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

// Longer items are file paths, which a combo does not widen for.
constexpr int kComboWidthLongestItem = 60;

// What of a window's combos shows an item cut.
void FindCutCombos(QWidget& window, const std::string& where, std::set<std::string>& cut)
{
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(&window))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        const QFontMetrics metrics = combo->fontMetrics();
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            const int needs = metrics.horizontalAdvance(item);
            if (item.size() > kComboWidthLongestItem || needs <= field)
                continue;
            cut.insert(where + " \"" + window.windowTitle().toStdString() + "\": combo " +
                       combo->objectName().toStdString() + " shows \"" + item.toStdString() + "\" (" +
                       std::to_string(needs) + " px) in " + std::to_string(field) + " px");
            break;
        }
    }
}

TEST(ProgramComboWidth, EveryComboOfTheMenusWindowsShowsItsChoicesWhole)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    std::set<std::string> cut;
    int windows = 0;
    const int code = progtest::RunProgramWithDemoUnit("porosa-combo-width", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "program_combos");
        walker.onOpened = [&](const std::string& path, QWidget& window) {
            ++windows;
            FindCutCombos(window, path, cut);
        };
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        walker.paths.push_back(sample);
        walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
        const std::string spc = GetFileSubsystem()->GetSelectorInfo(21).GetFolder().ToUtf8() + "/COMBOS.SPC";
        os::CreateDirectories(GetFileSubsystem()->GetSelectorInfo(21).GetFolder().ToUtf8());

        const auto walkAll = [&]() {
            for (const progtest::SMenuEntry& entry : progtest::ListMenuEntries()) {
                if (!entry.enabled || entry.path == MenuPath(38880, 38893)) // Exit
                    continue;
                // SPC Reports: a new options file over the sample, then its editor.
                walker.paths = entry.path == MenuPath(38880, 38919) ? std::vector<std::string>{spc, sample}
                                                                    : std::vector<std::string>{};
                const progtest::SEntryOutcome outcome = walker.Choose(entry.path, EDialogAnswer::kCancel);
                if (outcome.checkChanged)
                    walker.Choose(entry.path, EDialogAnswer::kCancel);
                if (!GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(sample)))) {
                    walker.paths = {sample};
                    walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
                }
            }
        };
        walkAll();
        // Service mode, with the access code in force (the shipped default).
        walker.handler = [](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("1014"));
            if (!field || field->text() == QLatin1String("pqv.tam"))
                return field != nullptr;
            field->setText(QStringLiteral("pqv.tam"));
            QPointer<QAbstractButton> ok = dialog.findChild<QAbstractButton*>(QString::number(ui::kIdOk));
            QTimer::singleShot(0, &dialog, [ok]() {
                if (ok)
                    ok->click();
            });
            return true;
        };
        walker.Choose(MenuPath(38894, 38924), EDialogAnswer::kCancel);
        walker.handler = {};
        ASSERT_TRUE(GetDefaults() && GetDefaults()->IsServiceMode());
        walkAll();
        walker.Choose(MenuPath(38894, 38924), EDialogAnswer::kCancel);
    });
    EXPECT_EQ(code, 0);
    EXPECT_GT(windows, 30);
    std::string faults;
    for (const std::string& c : cut)
        faults += "\n  " + c;
    EXPECT_TRUE(cut.empty()) << cut.size() << " combos show an item cut:" << faults;
}

} // namespace
