// The item editors as a user drives them: the table editor's column
// choices, Cancel restoring the item, and adding an item from the data
// report's editor while the closing empty entry is chosen.

#include "support/QtTestApp.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "datafiles/SScriptFlavour.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"
#include "scriptreports_ui/ScrReportEditors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The modal dialog now open: its button with the caption is clicked.
bool ClickInModal(const QString& caption)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
        return false;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove('&') == caption) {
            b->click();
            return true;
        }
    return false;
}

// A control of the modal dialog now open, by its id.
template <typename T>
T* Control(unsigned id)
{
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog ? dialog->findChild<T*>(QString::number(id)) : nullptr;
}

// Chooses a combo entry as the user does.
void Choose(unsigned id, int index)
{
    auto* combo = Control<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

class ScrReportEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterShowIfVersions(0, {0, 7, 8});
    }
};

TEST_F(ScrReportEditors, TableColumnsTakeTheChosenEntries)
{
    CScrRptTable table(0);
    const ScrVariableList variables{0, 1};
    bool driven = false;
    QTimer::singleShot(0, [&]() {
        auto* first = Control<QComboBox>(1800);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->count(), 5) << "off, record time, time from first, two variables";
        Choose(1800, 0);
        Choose(1801, 1);
        Choose(1802, 4);
        driven = ClickInModal("OK");
    });
    EXPECT_TRUE(RunScrItemEditor(table, nullptr, &variables));
    EXPECT_TRUE(driven);
    EXPECT_EQ(table.kind[0], CScrRptTable::kNoColumn);
    EXPECT_EQ(table.kind[1], CScrRptTable::kRecordTime);
    EXPECT_EQ(table.kind[2], CScrRptTable::kVariable);
    EXPECT_EQ(table.variable[2], 1);
}

TEST_F(ScrReportEditors, GraphRangesAndScalesFollowTheirSwitches)
{
    CScrRptGraph graph(0);
    QTimer::singleShot(0, [&]() {
        auto* minimum = Control<QWidget>(1731);
        auto* start = Control<QWidget>(2003);
        ASSERT_TRUE(minimum && start);
        EXPECT_FALSE(minimum->isEnabled()) << "an automatic axis has no fixed range to edit";
        EXPECT_FALSE(start->isEnabled()) << "no start limit";
        // The record selection names the times' unit and what is counted.
        for (unsigned id : {2005u, 2006u}) {
            auto* unit = Control<QLabel>(id);
            EXPECT_TRUE(unit && unit->text().toStdString() == CStr(scrrpttext::kMinutesUnit).ToUtf8()) << id;
        }
        for (unsigned id : {2013u, 2014u})
            EXPECT_NE(Control<QLabel>(id), nullptr) << id;
        Control<QCheckBox>(1721)->click();
        Control<QCheckBox>(2001)->click();
        EXPECT_TRUE(minimum->isEnabled());
        EXPECT_TRUE(start->isEnabled());
        Control<QRadioButton>(1771 + 3)->click();  // position 1 logarithmic
        ClickInModal("OK");
    });
    EXPECT_TRUE(RunScrItemEditor(graph, nullptr, nullptr));
    EXPECT_EQ(graph.autoscale[1], 0);
    EXPECT_EQ(graph.linear[1], 0);
    EXPECT_EQ(graph.linear[0], 1);
    EXPECT_EQ(graph.selection.startOn, 1);
}

// Each position's combo offers the table's variables after its own leading
// entries (x: the two times; positions 2 to 6: off); confirming maps an entry
// back to the variable at that place of the table's list.
TEST_F(ScrReportEditors, GraphCombosMapTheirEntriesToTheTablesVariables)
{
    const ScrVariableList variables{3, 5};
    const struct {
        int x, y, third, fourth;
        std::uint16_t xMode, xVariable, yVariable;
        std::uint8_t thirdOn, fourthOn;
    } cases[] = {
        {3, 0, 2, 0, 2, 5, 3, 1, 0},
        {1, 1, 0, 1, 1, 0, 5, 0, 1},
        {0, 0, 1, 0, 0, 0, 3, 1, 0},
    };
    for (const auto& c : cases) {
        CScrRptGraph graph(0);
        std::array<int, 3> counts{};
        QTimer::singleShot(0, [&]() {
            for (unsigned i = 0; i < 3; ++i)
                if (auto* combo = Control<QComboBox>(1760 + i))
                    counts[i] = combo->count();
            Choose(1760, c.x);
            Choose(1761, c.y);
            Choose(1762, c.third);
            Choose(1763, c.fourth);
            ClickInModal("OK");
        });
        ASSERT_TRUE(RunScrItemEditor(graph, nullptr, &variables)) << c.x;
        EXPECT_EQ(counts, (std::array<int, 3>{4, 2, 3})) << "two times + variables, variables, off + variables";
        EXPECT_EQ(graph.xMode, c.xMode) << c.x;
        if (c.xMode == 2)
            EXPECT_EQ(graph.variable[0], c.xVariable);
        EXPECT_EQ(graph.variable[1], c.yVariable) << c.x;
        EXPECT_EQ(graph.enabled[2], c.thirdOn) << c.x;
        if (c.thirdOn)
            EXPECT_EQ(graph.variable[2], c.third == 1 ? 3 : 5) << c.x;
        EXPECT_EQ(graph.enabled[3], c.fourthOn) << c.x;
        if (c.fourthOn)
            EXPECT_EQ(graph.variable[3], 3) << c.x;
    }
}

TEST_F(ScrReportEditors, CancelKeepsTheItemAsItWas)
{
    CScrRptGraph graph(0);
    QTimer::singleShot(0, [&]() {
        auto* lines = Control<QCheckBox>(1710);
        ASSERT_NE(lines, nullptr);
        lines->click();
        Choose(1762, 1);
        ClickInModal("Cancel");
    });
    EXPECT_FALSE(RunScrItemEditor(graph, nullptr, nullptr));
    EXPECT_EQ(graph.lines, 1);
    EXPECT_EQ(graph.enabled[2], 0);
}

TEST_F(ScrReportEditors, ShowIfButtonSetsTheConditionThroughTheConditionalBlockEditor)
{
    CScrRptHistogram histogram(0);
    bool inner = false;
    QTimer::singleShot(0, [&]() {
        QTimer::singleShot(0, [&]() {
            // The conditional-block editor: not always, input 3 must be set.
            auto* always = Control<QCheckBox>(1362);
            auto* set = Control<QRadioButton>(1364 + 4 * 2);
            ASSERT_TRUE(always && set);
            always->click();
            set->click();
            inner = ClickInModal("OK");
        });
        Control<QPushButton>(2308)->click();
        ClickInModal("OK");
    });
    EXPECT_TRUE(RunScrItemEditor(histogram, nullptr, nullptr));
    EXPECT_TRUE(inner);
    EXPECT_EQ(histogram.GetShowIf().condition, 0);
    EXPECT_EQ(histogram.GetShowIf().choices[2], CScrShowIfData::kSet);
    const ScrRunConditions clear;
    EXPECT_FALSE(histogram.IsShown(&clear));
}

// The "-067" flavour names no inputs: its items have no condition to set,
// and their Show If button is greyed from the start.
TEST_F(ScrReportEditors, ShowIfButtonIsGreyedForAFlavourWithoutInputs)
{
    CScrRptHistogram histogram(1);
    ASSERT_TRUE(histogram.GetShowIf().choices.empty());
    bool enabled = true;
    QTimer::singleShot(0, [&]() {
        auto* button = Control<QPushButton>(2308);
        ASSERT_NE(button, nullptr);
        enabled = button->isEnabled();
        ClickInModal("Cancel");
    });
    EXPECT_FALSE(RunScrItemEditor(histogram, nullptr, nullptr));
    EXPECT_FALSE(enabled);
}

TEST_F(ScrReportEditors, AddingOnTheClosingEntryAppends)
{
    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous"_s)->channels = {0, 1};
    CScrRptData report(0);
    report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
    CScrRptDataEdit editor(nullptr, report, tables);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        w->FindControl(CScrRptDataEdit::kList)->ChooseItem(1);  // the closing empty entry
        QTimer::singleShot(0, [&]() { ClickInModal("OK"); });   // the histogram's editor
        w->FindControl(CScrRptDataEdit::kAddHistogram)->Click();
        w->FindControl(CScrRptDataEdit::kList)->ChooseItem(-1);
        w->FindControl(CScrRptDataEdit::kAddTable)->Click();  // nothing chosen: nothing added
        editor.GetWnd()->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(editor.RunModal());
    ASSERT_EQ(report.GetItemCount(), 2u);
    EXPECT_EQ(report.GetItem(1)->GetKind(), CScrRptItem::kHistogram);
}

// Moving items in the data report editor: the first item does not move up
// nor the last down; otherwise the chosen item swaps with its neighbour and
// stays chosen at its new place.
TEST_F(ScrReportEditors, MovingAnItemSwapsItWithItsNeighbourWithinTheList)
{
    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous"_s)->channels = {0, 1};
    CScrRptData report(0);
    report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
    report.InsertItem(std::make_unique<CScrRptHistogram>(0), 1);
    report.InsertItem(std::make_unique<CScrRptTable>(0), 2);
    const struct {
        int chosen;
        unsigned button;
        std::vector<int> kinds;
        int chosenAfter;
    } steps[] = {
        {0, CScrRptDataEdit::kUp, {CScrRptItem::kGraph, CScrRptItem::kHistogram, CScrRptItem::kTable}, 0},
        {2, CScrRptDataEdit::kDown, {CScrRptItem::kGraph, CScrRptItem::kHistogram, CScrRptItem::kTable}, 2},
        {1, CScrRptDataEdit::kUp, {CScrRptItem::kHistogram, CScrRptItem::kGraph, CScrRptItem::kTable}, 0},
        {1, CScrRptDataEdit::kDown, {CScrRptItem::kHistogram, CScrRptItem::kTable, CScrRptItem::kGraph}, 2},
    };
    CScrRptDataEdit editor(nullptr, report, tables);
    std::vector<std::vector<int>> kinds;
    std::vector<int> chosen;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        for (const auto& step : steps) {
            w->FindControl(CScrRptDataEdit::kList)->ChooseItem(step.chosen);
            w->FindControl(step.button)->Click();
            std::vector<int> now;
            for (std::size_t i = 0; i < report.GetItemCount(); ++i)
                now.push_back(report.GetItem(i)->GetKind());
            kinds.push_back(now);
            chosen.push_back(w->FindControl(CScrRptDataEdit::kList)->GetCurSel());
        }
        w->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(editor.RunModal());
    ASSERT_EQ(kinds.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(kinds[i], steps[i].kinds) << "step " << i;
        EXPECT_EQ(chosen[i], steps[i].chosenAfter) << "step " << i;
    }
}

// The data report editor: Edit and Delete answer for an item only (not for
// the closing entry), and the table combo lists a table the script no
// longer defines first, so the report keeps its name until another is chosen.
TEST_F(ScrReportEditors, EditAndDeleteAnswerForAnItemAndAnUnknownTableIsListedFirst)
{
    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous"_s)->channels = {0, 1};
    tables.AddSet(u"Leak"_s)->channels = {0};
    CScrRptData report(0);
    report.SetTableName(u"Gone"_s);
    report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
    CScrRptDataEdit editor(nullptr, report, tables);
    std::vector<std::pair<bool, bool>> buttons;
    QStringList entries;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        for (const int line : {0, 1}) {
            w->FindControl(CScrRptDataEdit::kList)->ChooseItem(line);
            buttons.emplace_back(w->FindControl(CScrRptDataEdit::kEdit)->IsEnabled(),
                                 w->FindControl(CScrRptDataEdit::kDelete)->IsEnabled());
        }
        if (auto* combo = Control<QComboBox>(CScrRptDataEdit::kTable))
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_EQ(buttons, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
    EXPECT_EQ(entries, (QStringList{"Gone", "Continuous", "Leak"}));
    EXPECT_EQ(report.GetTableName(), u"Gone"_s);
}

// The statistics editors name the table the item reads, from the data
// report's editor; a report whose table the run does not hold names none.
TEST_F(ScrReportEditors, StatisticsEditorsNameTheTableTheyRead)
{
    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous"_s)->channels = {0, 1};
    struct Case {
        const char16_t* table;
        unsigned add;
        QString shown;
    };
    const Case cases[] = {{u"Continuous", CScrRptDataEdit::kAdd1D, "Continuous"},
                          {u"Continuous", CScrRptDataEdit::kAdd2D, "Continuous"},
                          {u"Gone", CScrRptDataEdit::kAdd1D, ""}};
    for (const Case& c : cases) {
        CScrRptData report(0);
        report.SetTableName(CStr(c.table));
        CScrRptDataEdit editor(nullptr, report, tables);
        QString shown = "(no control)";
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            w->FindControl(CScrRptDataEdit::kList)->ChooseItem(0);
            QTimer::singleShot(0, [&]() {
                if (auto* label = Control<QLabel>(1550))
                    shown = label->text();
                ClickInModal("Cancel");
            });
            w->FindControl(c.add)->Click();
            editor.GetWnd()->FindControl(ui::kIdOk)->Click();
        });
        editor.RunModal();
        EXPECT_EQ(shown, c.shown) << c.add;
    }
}

} // namespace

namespace {

TEST_F(ScrReportEditors, TheUnitChoiceFollowsTheVariable)
{
    scrvars::SetUnitTable(0, 1, {{10076, 1.0}, {10126, 1000.0}});
    CScrRpt1DStat stat(0);
    const ScrVariableList variables{0, 1};
    QTimer::singleShot(0, [&]() {
        auto* units = Control<QComboBox>(1578);
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->count(), 1) << "variable 0 has its own unit only";
        EXPECT_FALSE(Control<QWidget>(1577)->isEnabled()) << "no window range shown";
        EXPECT_FALSE(Control<QWidget>(1840)->isEnabled()) << "the mean is not shown";
        Control<QCheckBox>(1826)->click();
        EXPECT_TRUE(Control<QWidget>(1577)->isEnabled());
        Choose(1570, 1);
        EXPECT_EQ(units->count(), 2) << "variable 1 offers its unit table";
        Choose(1578, 1);
        QApplication::activeModalWidget()->grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/scr_stat_editor.png"));
        ClickInModal("OK");
    });
    EXPECT_TRUE(RunScrItemEditor(stat, nullptr, &variables));
    EXPECT_EQ(stat.Selection().variable, 1);
    EXPECT_EQ(stat.Selection().unit, 1);
    scrvars::SetUnitTable(0, 1, {});
}

// A statistic's limits: each limit's value and message are editable only
// while its check is set, and follow the check as it is clicked.
TEST_F(ScrReportEditors, ALimitsValueAndMessageFollowItsCheck)
{
    CScrRpt1DStat stat(0);
    stat.Limits().upperFailOn[0] = 1;
    const ScrVariableList variables{0};
    std::vector<bool> seen;
    QTimer::singleShot(0, [&]() {
        QTimer::singleShot(0, [&]() {
            // Lower fail (1637) off, upper fail (1640) on.
            for (unsigned id : {1638u, 1639u, 1641u, 1642u})
                seen.push_back(Control<QWidget>(id)->isEnabled());
            Control<QCheckBox>(1637)->click();
            Control<QCheckBox>(1640)->click();
            for (unsigned id : {1638u, 1639u, 1641u, 1642u})
                seen.push_back(Control<QWidget>(id)->isEnabled());
            ClickInModal("Cancel");
        });
        Control<QPushButton>(1880)->click();
        ClickInModal("Cancel");
    });
    RunScrItemEditor(stat, nullptr, &variables);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, true, true, false, false}));
}

// Types into a line edit of the modal dialog as the user does (the focus
// stays there until another field takes it).
void TypeIn(unsigned id, const char* text)
{
    auto* edit = Control<QLineEdit>(id);
    ASSERT_NE(edit, nullptr) << id;
    // The field that had the focus commits as it loses it.
    QApplication::setActiveWindow(QApplication::activeModalWidget());
    edit->setFocus();
    QApplication::processEvents();
    edit->setText(QString::fromUtf8(text));
    Q_EMIT edit->textEdited(edit->text());
}

// A graph's fixed range is shown and typed in scientific notation: a leak
// rate's 1e-9 neither shows as 0 nor is lost.
TEST_F(ScrReportEditors, AGraphsFixedRangeTakesNumbersInScientificNotation)
{
    CScrRptGraph graph(0);
    graph.autoscale[2] = 0;
    graph.minimum[2] = 2e-9;
    graph.maximum[2] = 3e-7;
    QString shown;
    QTimer::singleShot(0, [&]() {
        shown = Control<QLineEdit>(1732)->text();
        Control<QCheckBox>(1721)->click();
        QApplication::activeModalWidget()->grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/scr_graph_editor_range.png"));
        TypeIn(1731, "1.5e-9");
        TypeIn(1751, "2.5E5");
        Control<QCheckBox>(1710)->setFocus(); // the last edit commits as it loses the focus
        QApplication::processEvents();
        ClickInModal("OK");
    });
    EXPECT_TRUE(RunScrItemEditor(graph, nullptr, nullptr));
    EXPECT_TRUE(shown.contains(QStringLiteral("e-09"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_DOUBLE_EQ(graph.minimum[1], 1.5e-9);
    EXPECT_DOUBLE_EQ(graph.maximum[1], 2.5e5);
    EXPECT_DOUBLE_EQ(graph.minimum[2], 2e-9) << "an untouched range keeps its value";
    EXPECT_DOUBLE_EQ(graph.maximum[2], 3e-7);
}

// The x range keeps its minimum at or below its maximum while the user
// types: a minimum typed above the maximum is marked and OK keeps the
// editor open; a maximum typed above it clears the mark and OK takes both.
TEST_F(ScrReportEditors, TheTwoVariableItemsXRangeKeepsItsMinimumAtOrBelowItsMaximum)
{
    CScrRpt2DStat stat(0);
    const ScrVariableList variables{3, 5, 8};
    bool markedWhileInverted = false;
    bool stayedOpen = false;
    bool clearedWhenInOrder = false;
    // How the minimum's field looks (its mark is a colour).
    const auto look = [] {
        auto* edit = Control<QLineEdit>(1574);
        return edit ? edit->styleSheet() + edit->palette().color(QPalette::Base).name() : QString();
    };
    QTimer::singleShot(0, [&]() {
        Control<QCheckBox>(1572)->click();
        const QString normal = look();
        TypeIn(1574, "5"); // the maximum is 1
        const QString inverted = look();
        markedWhileInverted = inverted != normal;
        QWidget* dialog = QApplication::activeModalWidget();
        ClickInModal("OK");
        stayedOpen = QApplication::activeModalWidget() == dialog;
        TypeIn(1575, "8");
        clearedWhenInOrder = look() == normal;
        if (!ClickInModal("OK"))
            return;
        if (QApplication::activeModalWidget() == dialog)
            ClickInModal("Cancel");
    });
    EXPECT_TRUE(RunScrItemEditor(stat, nullptr, &variables));
    EXPECT_TRUE(markedWhileInverted) << "a minimum above the maximum shows its mark while typed";
    EXPECT_TRUE(stayedOpen) << "OK does not take an inverted range";
    EXPECT_TRUE(clearedWhenInOrder);
    EXPECT_DOUBLE_EQ(stat.Selection().xMin, 5.0);
    EXPECT_DOUBLE_EQ(stat.Selection().xMax, 8.0);
}

// The histogram's bin count stays between 10 and 1024: OK keeps the
// dialog open on a count outside and takes one inside.
TEST_F(ScrReportEditors, TheHistogramsBinCountStaysBetweenTenAnd1024)
{
    CScrRptHistogram histogram(0);
    std::vector<bool> refused;
    QTimer::singleShot(0, [&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        for (const char* typed : {"9", "1025"}) {
            TypeIn(2020, typed);
            ClickInModal("OK");
            refused.push_back(QApplication::activeModalWidget() == dialog);
            if (QApplication::activeModalWidget() != dialog)
                return;
        }
        TypeIn(2020, "1024");
        ClickInModal("OK");
        if (QApplication::activeModalWidget() == dialog)
            ClickInModal("Cancel");
    });
    EXPECT_TRUE(RunScrItemEditor(histogram, nullptr, nullptr));
    EXPECT_EQ(refused, (std::vector<bool>{true, true}));
    EXPECT_EQ(histogram.bins, 1024);
}

// The two-variable item chooses through the summary variable's sub-editor:
// ids of the table's variables, the x range's bounds following its check,
// and Cancel putting the choice back.
TEST_F(ScrReportEditors, TheTwoVariableItemChoosesXAndYFromTheTable)
{
    CScrRpt2DStat stat(0);
    const ScrVariableList variables{3, 5, 8};
    for (const bool confirm : {false, true}) {
        bool boundsFollow = false;
        QTimer::singleShot(0, [&]() {
            auto* x = Control<QComboBox>(1571);
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->count(), 5) << "two time axes, three variables";
            Choose(1571, 3); // channel 5
            Choose(1580, 2); // channel 8
            const bool offBefore = !Control<QWidget>(1574)->isEnabled() && !Control<QWidget>(1575)->isEnabled();
            Control<QCheckBox>(1572)->click();
            boundsFollow = offBefore && Control<QWidget>(1574)->isEnabled() && Control<QWidget>(1575)->isEnabled();
            ClickInModal(confirm ? "OK" : "Cancel");
        });
        EXPECT_EQ(RunScrItemEditor(stat, nullptr, &variables), confirm);
        EXPECT_TRUE(boundsFollow);
    }
    EXPECT_EQ(stat.Selection().xMode, 2);
    EXPECT_EQ(stat.Selection().xVariable, 5);
    EXPECT_EQ(stat.Selection().yVariable, 8);
    EXPECT_EQ(stat.Selection().xRangeOn, 1);

    // Cancelled after choosing time: the variable stays.
    QTimer::singleShot(0, [&]() {
        Choose(1571, 0);
        ClickInModal("Cancel");
    });
    EXPECT_FALSE(RunScrItemEditor(stat, nullptr, &variables));
    EXPECT_EQ(stat.Selection().xMode, 2);
    EXPECT_EQ(stat.Selection().xVariable, 5);
}

// The fields of the modal dialog now open whose text does not fit them:
// "text: needs in width" for each, or "no field id".
std::vector<std::string> ClippedFields(std::initializer_list<unsigned> ids)
{
    std::vector<std::string> clipped;
    for (const unsigned id : ids) {
        auto* edit = Control<QLineEdit>(id);
        if (!edit) {
            clipped.push_back("no field " + std::to_string(id));
            continue;
        }
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const int needs = QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 2 * frame + 4;
        if (edit->text().isEmpty() || needs > edit->width())
            clipped.push_back(edit->text().toStdString() + ": " + std::to_string(needs) + " in " +
                              std::to_string(edit->width()));
    }
    return clipped;
}

// The two-variable item's form offers decimals, a label and limits only for
// the statistics that take them: none for the spreads and extremes. Its x
// range shows the widest value it takes whole.
TEST_F(ScrReportEditors, TheTwoVariableFormOffersLimitsOnlyWhereTheyJudge)
{
    CScrRpt2DStat stat(0);
    stat.Selection().xMin = -999999.999999999;
    stat.Selection().xMax = 999999.999999999;
    const ScrVariableList variables{3, 5, 8};
    std::vector<unsigned> missing, present;
    std::vector<std::string> clipped;
    QTimer::singleShot(0, [&]() {
        clipped = ClippedFields({1574u, 1575u});
        for (unsigned n = 0; n < CScrRpt2DStat::kStatistics; ++n) {
            const bool all = Control<QWidget>(1840 + n) && Control<QWidget>(1860 + n) && Control<QWidget>(1880 + n);
            const bool none = !Control<QWidget>(1840 + n) && !Control<QWidget>(1860 + n) && !Control<QWidget>(1880 + n);
            if (all && Control<QWidget>(1820 + n))
                present.push_back(n);
            else if (none && Control<QWidget>(1820 + n))
                missing.push_back(n);
        }
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->grab().save(
                QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/two_variable_item_editor.png"));
        ClickInModal("Cancel");
    });
    RunScrItemEditor(stat, nullptr, &variables);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
    EXPECT_EQ(missing, (std::vector<unsigned>{4, 5, 7, 8, 9, 10}));
    EXPECT_EQ(present.size() + missing.size(), CScrRpt2DStat::kStatistics);
}

// A statistic's limits show their widest value (nine decimals) whole.
TEST_F(ScrReportEditors, ALimitsWidestValueIsShownWhole)
{
    CScrRpt2DStat stat(0);
    SScrStatLimits& limits = stat.Limits();
    limits.lowerFailOn[0] = limits.upperFailOn[0] = limits.lowerWarnOn[0] = limits.upperWarnOn[0] = 1;
    limits.lowerFail[0] = limits.lowerWarn[0] = -999999.999999999;
    limits.upperFail[0] = limits.upperWarn[0] = 999999.999999999;
    const ScrVariableList variables{3, 5, 8};
    std::vector<std::string> clipped{"not opened"};
    QTimer::singleShot(0, [&]() {
        QTimer::singleShot(0, [&]() {
            clipped = ClippedFields({1638u, 1641u, 1644u, 1647u});
            QApplication::activeModalWidget()->grab().save(
                QString::fromStdString(std::string(porosa_test::BuildDir()) + "/scr_limits_widest.png"));
            ClickInModal("Cancel");
        });
        Control<QPushButton>(1880)->click();
        ClickInModal("Cancel");
    });
    RunScrItemEditor(stat, nullptr, &variables);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

} // namespace

// The graph editor is taller than the smallest screen, so its fields scroll;
// its combos, filled with the table's variables after the dialog was sized,
// are wider than its empty template: it opens wide enough for them and
// scrolls up and down only, with no sideways bar even as it first shows.
TEST_F(ScrReportEditors, TheGraphEditorOpensWithoutASidewaysScrollBar)
{
    CScrRptGraph graph(0);
    const ScrVariableList variables{0, 1, 3, 5, 8};
    bool scrolls = false, sideways = true;
    QTimer::singleShot(0, [&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        sideways = false;
        for (const QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
            scrolls = true;
            sideways = sideways || area->horizontalScrollBar()->isVisible();
        }
        dialog->grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/scr_graph_editor_default.png"));
        ClickInModal("Cancel");
    });
    RunScrItemEditor(graph, nullptr, &variables);
    EXPECT_TRUE(scrolls) << "the editor no longer scrolls: make its template taller for this test";
    EXPECT_FALSE(sideways);
}
