// The summary editors as a user drives them (offscreen): the summary's
// lists and their buttons, the name and formula checks of OK, and the
// variable editor's table and choices.

#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"

#include "datafiles/SScriptFlavour.h"
#include "foundation/CLogUI.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/ScrVariables.h"
#include "scriptreports_ui/CScrSummaryEditors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QVariant>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds the CStr from a number, the form in which the tests compare message texts, so an
// expectation names a number and not the wording.
CStr Text(int n)
{
    return CStr(n);
}

// The modal dialog now open.
QWidget* Modal()
{
    // Null while no modal dialog is open; ControlOf and ClickButton accept that null and answer
    // null or false.
    return QApplication::activeModalWidget();
}

// A control of a dialog's widget by its id.
QWidget* ControlOf(QWidget* dialog, unsigned id)
{
    // Works because a control's Qt object name is its id in decimal digits; findChild searches
    // nested children too, so controls inside group boxes or scroll areas are found as well.
    return dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
}

// Clicks the dialog's button with the caption.
bool ClickButton(QWidget* dialog, const QString& caption)
{
    // A null dialog gives an empty list, so the loop is skipped and the answer is false. The
    // mnemonic mark is taken out before comparing, so a button labelled "&OK" answers to "OK".
    for (QAbstractButton* b : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->text().remove('&') == caption) {
            // click() runs the button's handlers before it returns, so by the next line the dialog
            // may already have been told to close.
            b->click();
            return true;
        }
    return false;
}

// Reads what a text widget shows without knowing its class: multi-line text fields have a
// plainText property, labels and line edits a text property. A null widget gives an empty string,
// so a control that was not found shows up as a failed comparison.
CStr WidgetText(QWidget* w)
{
    if (!w)
        return CStr();
    const QVariant plain = w->property("plainText");
    const QString text = plain.isValid() ? plain.toString() : w->property("text").toString();
    return CStr::FromUtf8(text.toStdString());
}

// Enters text the way the editors expect it from a user: focus in, the replacement, focus out, so
// that handlers waiting for the end of an edit run too. A missing control is recorded as a failure
// with its id, but the assertion leaves this helper alone and the caller goes on.
void TypeInto(ui::IWindow* w, unsigned id, const CStr& text)
{
    ui::IControl* c = w->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

bool StartsWith(const CStr& text, const CStr& start)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned. An empty start matches any text.
    return text.ToUtf8().rfind(start.ToUtf8(), 0) == 0;
}

// Makes a variable on the heap, ready to be moved into a summary's Variables(). The fields not set
// here keep the values its constructor gives them.
std::unique_ptr<CScrRptSummaryVar> Variable(const char16_t* name, const char16_t* label)
{
    auto v = std::make_unique<CScrRptSummaryVar>(0);
    v->name = CStr(name);
    v->label = CStr(label);
    return v;
}

// The names in list order, so one comparison checks both which variables exist and where moves,
// copies and deletions have put them.
std::vector<std::string> Names(const CScrRptSummary& s)
{
    std::vector<std::string> names;
    for (const auto& v : s.Variables())
        names.push_back(v->name.ToUtf8());
    return names;
}

// Googletest builds a new fixture for each test, so the recorded messages, queued answers and
// tables of one test do not reach the next. Unit tables set through scrvars are not held here, and
// the tests that set them clear them themselves.
class ScrSummaryEditors : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }

    // Records message boxes in boxes and takes replies from answers, so an answer has to be queued
    // before the click that asks for it.
    test::CFakeMessagePresenter m_messages;
    // The tables handed to the editors; empty unless a test adds a set.
    CScrRecordSetPool m_tables{0};
};

// RunModal blocks until the dialog closes, so the steps are queued with a zero timer beforehand
// and run inside the dialog's own event loop. They capture locals by reference, which is sound
// because RunModal returns before those locals end. The driven flag is set last: it shows that no
// assertion left the lambda early.
TEST_F(ScrSummaryEditors, DuplicateNamesRefuseAndDuplicateLabelsOnlyWarn)
{
    CScrRptSummary summary(0);
    summary.Variables().push_back(Variable(u"Variable", u"first"));
    summary.Variables().push_back(Variable(u"Variable", u"second"));
    CScrRptSummaryEdit editor(nullptr, summary, m_tables);
    bool driven = false;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        w->FindControl(ui::kIdOk)->Click();
        // Refused: the editor stays and lists the name twice.
        EXPECT_NE(editor.GetWnd(), nullptr);
        // The problem text holds two message texts, then one line for each variable bearing the
        // repeated name, hence "Variable" twice, then an empty line.
        EXPECT_EQ(editor.GetProblems(), Text(2679) + u"\r\n"_s + Text(2680) + u"\r\nVariable\r\nVariable\r\n\r\n"_s);
        ASSERT_NE(editor.GetProblemWindow(), nullptr) << "the problems stay on screen beside the editor";
        // The picture goes to the build directory for looking at; the check covers that it could
        // be written, not how it looks.
        EXPECT_TRUE(editor.GetProblemWindow()->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) +
                                                                   "/scr_summary_problems.png"));

        // Other names, one label: a warning naming both variables, then OK.
        summary.Variables()[1]->name = u"Other"_s;
        // The summary is changed directly while its editor is open; the next OK checks these
        // current values, so no typing is needed to get from the name error to the label warning.
        summary.Variables()[0]->label = u"same"_s;
        summary.Variables()[1]->label = u"same"_s;
        CStr warning;
        // Queued before the click because OK does not return while the warning is open; this inner
        // timer fires in the warning's own event loop and closes it.
        QTimer::singleShot(0, [&]() {
            QWidget* box = Modal();
            ASSERT_NE(box, nullptr);
            // The text is copied out before the box is closed, since its widgets cannot be counted
            // on afterwards.
            warning = WidgetText(ControlOf(box, CKVPostErrorDlg::kMessageId));
            EXPECT_TRUE(ClickButton(box, "OK"));
        });
        w->FindControl(ui::kIdOk)->Click();
        // One line under another in the warning's text field.
        EXPECT_EQ(warning, Text(39833) + u"\nVariable\nOther\n\n\n"_s + Text(2699));
        driven = true;
    });
    // True although the labels are equal: confirming the warning lets OK go through, whereas the
    // repeated name kept the editor open.
    EXPECT_TRUE(editor.RunModal());
    EXPECT_TRUE(driven);
}

// The list shows the variables followed by one empty closing entry, so with "a" and "b" the
// closing entry has index 2. The steps build on one another: each expected order starts from the
// list the step before has left.
TEST_F(ScrSummaryEditors, ListButtonsAndCtrlArrowsMoveCopyAndDelete)
{
    CScrRptSummary summary(0);
    summary.Variables().push_back(Variable(u"a", u"a"));
    summary.Variables().push_back(Variable(u"b", u"b"));
    bool driven = false;
    {
        CScrRptSummaryEdit editor(nullptr, summary, m_tables);
        using E = CScrRptSummaryEdit;
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            const auto enabled = [&](unsigned id) { return w->FindControl(id)->IsEnabled(); };
            EXPECT_FALSE(enabled(E::kUp)) << "the first entry cannot move up";
            EXPECT_TRUE(enabled(E::kDown));
            // The second list's controls have the ids of the first list's plus one, so kUp + 1 is
            // the sub-reports' up button.
            EXPECT_FALSE(enabled(E::kUp + 1)) << "no sub-report";
            EXPECT_FALSE(editor.OnMoveUp(E::kVariableList));

            // New with the closing empty entry chosen appends.
            editor.Select(E::kVariableList, 2);
            // New opens the variable editor modally and its click returns only after that editor
            // closes, so the typing is queued first. Inside it, Modal() is the variable editor and
            // not the summary editor.
            QTimer::singleShot(0, [&]() {
                auto* name = qobject_cast<QLineEdit*>(ControlOf(Modal(), CScrRptSummaryVarEdit::kName));
                ASSERT_NE(name, nullptr);
                // Typed as a user does: focus in, the text, focus out.
                QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
                QApplication::sendEvent(name, &in);
                name->setText("c");
                // setText alone does not emit textEdited, which Qt keeps for changes made by the
                // user, so the signal is sent by hand.
                Q_EMIT name->textEdited("c");
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QApplication::sendEvent(name, &out);
                auto* label = qobject_cast<QLineEdit*>(ControlOf(Modal(), CScrRptSummaryVarEdit::kLabel));
                ASSERT_NE(label, nullptr);
                // Focus moves on to the label only after the name has had its focus out, so the
                // name "c" is already entered when the label is left empty and takes it over.
                QApplication::sendEvent(label, &in);
                label->setText("");
                Q_EMIT label->textEdited("");
                QApplication::sendEvent(label, &out);
                EXPECT_TRUE(ClickButton(Modal(), "OK"));
            });
            w->FindControl(E::kNew)->Click();
            EXPECT_EQ(Names(summary), (std::vector<std::string>{"a", "b", "c"}));
            EXPECT_EQ(summary.Variables()[2]->label, u"c"_s) << "an empty label takes the name";
            // The choice goes to the closing entry and not to the new variable: "a", "b" and "c"
            // hold 0 to 2, the closing entry 3. New pressed again would therefore append again.
            EXPECT_EQ(editor.GetSelection(E::kVariableList), 3);

            // Ctrl+Down on "a", the move keys' operation.
            editor.Select(E::kVariableList, 0);
            // MoveEntry answers 0 when the entry moved and 1 when it could not. OnMoveEntry, used
            // in a later test, has the opposite sense: 1 for a move, 0 for none.
            EXPECT_EQ(editor.GetListBox(E::kVariableList)->MoveEntry(kKeyDown), 0);
            EXPECT_EQ(Names(summary), (std::vector<std::string>{"b", "a", "c"}));
            EXPECT_EQ(editor.GetSelection(E::kVariableList), 1);
            editor.Select(E::kVariableList, 2);
            EXPECT_EQ(editor.GetListBox(E::kVariableList)->MoveEntry(kKeyDown), 1) << "the last cannot move down";

            // Copies are numbered on from the source's copy count.
            editor.Select(E::kVariableList, 0);
            w->FindControl(E::kCopy)->Click();
            // The source is chosen again so that the second copy is made from "b" and not from its
            // first copy. Each copy goes directly behind the source, which puts "b-Copy2" ahead of
            // the older "b-Copy1".
            editor.Select(E::kVariableList, 0);
            w->FindControl(E::kCopy)->Click();
            EXPECT_EQ(Names(summary), (std::vector<std::string>{"b", "b-Copy2", "b-Copy1", "a", "c"}));

            // Delete all answered No keeps everything.
            m_messages.answers.push_back(kAnswerNo);
            w->FindControl(E::kDeleteAll)->Click();
            EXPECT_EQ(summary.Variables().size(), 5u);
            // Index 4 is "c", the last real entry of the five; the closing entry stands behind it
            // at 5.
            editor.Select(E::kVariableList, 4);
            w->FindControl(E::kDelete)->Click();
            EXPECT_EQ(summary.Variables().size(), 4u);
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_summary_editor.png"));
            driven = true;
            w->FindControl(ui::kIdCancel)->Click();
        });
        // The steps end with Cancel, so RunModal answers false; the block then destroys the editor
        // before the summary is compared with its first state.
        EXPECT_FALSE(editor.RunModal());
    }
    EXPECT_TRUE(driven);
    EXPECT_EQ(Names(summary), (std::vector<std::string>{"a", "b"})) << "Cancel undoes every change of the lists";
}

// Two dialogs in turn, each first given input that its OK refuses and then input it accepts. A
// refused OK leaves the dialog's window in place, so the same controls can be corrected and OK
// clicked again within one RunModal.
TEST_F(ScrSummaryEditors, VariableAndSubReportChecksKeepTheirDialogsOpen)
{
    CScrRptSummary summary(0);
    summary.Variables().push_back(Variable(u"v", u"v"));
    auto& variable = *summary.Variables()[0];

    // A blank in the name: error, the editor stays; mended: accepted.
    bool named = false;
    {
        CScrRptSummaryVarEdit editor(nullptr, variable, m_tables);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            TypeInto(w, CScrRptSummaryVarEdit::kName, u"leak rate"_s);
            w->FindControl(ui::kIdOk)->Click();
            // Asserted rather than expected because back() on an empty list of boxes would be
            // undefined.
            ASSERT_FALSE(m_messages.boxes.empty());
            EXPECT_EQ(m_messages.boxes.back().text, Text(39831));
            EXPECT_NE(editor.GetWnd(), nullptr);
            TypeInto(w, CScrRptSummaryVarEdit::kName, u"v"_s);
            w->FindControl(ui::kIdOk)->Click();
            named = true;
        });
        EXPECT_TRUE(editor.RunModal());
    }
    EXPECT_TRUE(named);

    // The check evaluates with every variable at 0: a logarithm of a
    // variable fails it, a ratio of variables passes.
    auto sub = summary.NewSubReport();
    // NewSubReport hands the sub-report over without entering it in SubReports(); this test edits
    // it on its own and does not add it to the summary.
    sub->SetTitle(u"Leak"_s);
    sub->name = u"rate"_s;
    // With v at 0 this asks for log(0), which has no finite value, so OK is refused. The later
    // "1/v" is accepted even though its divisor is 0 in the same check.
    sub->formula = u"log(v)"_s;
    bool checked = false;
    {
        CScrSummarySubRptEdit editor(nullptr, *sub, m_tables);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->FindControl(CScrSummarySubRptEdit::kLimitValue)->IsEnabled())
                << "a limit that is off has nothing to edit";
            w->FindControl(CScrSummarySubRptEdit::kLimitOn)->Click();
            EXPECT_TRUE(w->FindControl(CScrSummarySubRptEdit::kLimitValue)->IsEnabled());
            // The box from the name check is still recorded, so the test counts the boxes added by
            // this click instead of expecting a total.
            const std::size_t before = m_messages.boxes.size();
            w->FindControl(ui::kIdOk)->Click();
            ASSERT_EQ(m_messages.boxes.size(), before + 1);
            // The start alone is compared, leaving open what follows the fixed text; the whole
            // message is printed if the check fails.
            EXPECT_TRUE(StartsWith(m_messages.boxes.back().text, Text(39832))) << m_messages.boxes.back().text.ToUtf8();
            EXPECT_NE(editor.GetWnd(), nullptr);
            TypeInto(w, CScrSummarySubRptEdit::kFormula, u"1/v"_s);
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_subreport_editor.png"));
            const std::size_t shown = m_messages.boxes.size();
            w->FindControl(ui::kIdOk)->Click();
            if (m_messages.boxes.size() != shown) {
                // Refused: end the dialog so that the failure shows.
                ADD_FAILURE() << "the ratio was refused: " << m_messages.boxes.back().text.ToUtf8();
                w->FindControl(ui::kIdCancel)->Click();
            }
            checked = true;
        });
        EXPECT_TRUE(editor.RunModal());
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(sub->formula, u"1/v"_s);
    // The click on the limit's check box reached the sub-report through OK, just as the mended
    // formula did.
    EXPECT_EQ(sub->limitOn[0], 1);
}

TEST_F(ScrSummaryEditors, AVariableOfAnUnknownTableKeepsItsTableAndStoresPositions)
{
    // The list knows "Continuous" (channels 4 and 7); the variable names a
    // table the script no longer has.
    m_tables.AddSet(u"Continuous"_s)->channels = {4, 7};
    CScrRptSummaryVar variable(0);
    variable.name = u"v"_s;
    variable.tableName = u"Gone"_s;
    // The two-variable kind decides which half of the editor is enabled at opening: the x and y
    // choices are on, the one-variable choice is off.
    variable.kind = CScrRptSummaryVar::kTwoVariables;
    bool driven = false;
    {
        CScrRptSummaryVarEdit editor(nullptr, variable, m_tables);
        using E = CScrRptSummaryVarEdit;
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            ui::IControl* table = w->FindControl(E::kTable);
            // The table name the pool does not know is listed in front and chosen, so opening the
            // editor does not move the variable to another table: "Gone" at 0, "Continuous" at 1.
            ASSERT_EQ(table->GetItemCount(), 2);
            EXPECT_EQ(table->GetItemText(0), u"Gone"_s);
            EXPECT_EQ(table->GetCurSel(), 0);
            EXPECT_FALSE(w->FindControl(E::k1DVariable)->IsEnabled()) << "a two-variable statistic";
            EXPECT_TRUE(w->FindControl(E::k2DY)->IsEnabled());
            // With no channels known for "Gone", list positions are stored in place of ids. The x
            // list starts with two time axes, so position 3 is stored as 3 - 2 = 1 with x mode 2;
            // the y list has no time axes, so position 5 is stored as 5.
            w->FindControl(E::k2DX)->ChooseItem(3);
            w->FindControl(E::k2DY)->ChooseItem(5);
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_summary_variable_editor.png"));
            w->FindControl(ui::kIdOk)->Click();
            driven = true;
        });
        EXPECT_TRUE(editor.RunModal());
    }
    EXPECT_TRUE(driven);
    EXPECT_EQ(variable.tableName, u"Gone"_s);
    EXPECT_EQ(variable.twoChoice.xMode, 2);
    EXPECT_EQ(variable.twoChoice.xVariable, 1) << "x position 3 less the two time axes";
    EXPECT_EQ(variable.twoChoice.yVariable, 5);

    // Chosen from the known table: its variable ids.
    bool known = false;
    {
        // A second editor on the same variable starts from what the first one stored, so "Gone" is
        // still listed first and entry 1 is the known table.
        CScrRptSummaryVarEdit editor(nullptr, variable, m_tables);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            w->FindControl(CScrRptSummaryVarEdit::kTable)->ChooseItem(1);
            w->FindControl(CScrRptSummaryVarEdit::kOneVariable)->Click();
            EXPECT_TRUE(w->FindControl(CScrRptSummaryVarEdit::k1DVariable)->IsEnabled());
            // The one-variable list has no time axes in front: entry 1 of channels 4 and 7 is
            // channel 7, and the id 7 is stored, not the position 1.
            w->FindControl(CScrRptSummaryVarEdit::k1DVariable)->ChooseItem(1);
            w->FindControl(ui::kIdOk)->Click();
            known = true;
        });
        EXPECT_TRUE(editor.RunModal());
    }
    EXPECT_TRUE(known);
    EXPECT_EQ(variable.tableName, u"Continuous"_s);
    EXPECT_EQ(variable.kind, CScrRptSummaryVar::kOneVariable);
    EXPECT_EQ(variable.oneChoice.variable, 7);
}

// The one-variable choice: the window length is edited only for the
// largest range, and only while the one-variable kind is chosen; the
// statistic stays in the editor until OK, so Cancel leaves the variable
// as it was and OK stores what was chosen.
TEST_F(ScrSummaryEditors, TheWindowLengthFollowsTheLargestRangeAndTheStatisticWaitsForOK)
{
    m_tables.AddSet(u"Continuous"_s)->channels = {4, 7, 9};
    // Two entries give channel 7 two units to choose from. The table is set through a free
    // function and not kept by the fixture, so it is emptied again after the loop.
    scrvars::SetUnitTable(0, 7, {{10076, 1.0}, {10126, 1000.0}});
    CScrRptSummaryVar variable(0);
    variable.name = u"v"_s;
    variable.oneChoice.variable = 4;
    variable.oneStatistic = 1;
    using E = CScrRptSummaryVarEdit;
    // The Cancel pass has to come first: both passes expect to open on statistic 1, and the OK
    // pass changes it to 6. That the second pass opens correctly also shows that Cancel has left
    // the variable alone.
    for (const bool confirm : {false, true}) {
        std::vector<bool> windowOn;
        bool driven = false;
        CScrRptSummaryVarEdit editor(nullptr, variable, m_tables);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            ui::IControl* statistic = w->FindControl(E::k1DStatistic);
            ASSERT_EQ(statistic->GetItemCount(), 7);
            EXPECT_EQ(statistic->GetCurSel(), 1) << "the variable's own statistic";
            EXPECT_EQ(statistic->GetItemText(6), u"Largest range within 60-minute windows"_s);
            // Steps through all seven statistics and notes whether the window length can be edited
            // at each. The loop ends on entry 6, the largest range, and the checks below depend on
            // that choice.
            for (int n = 0; n < 7; ++n) {
                statistic->ChooseItem(n);
                windowOn.push_back(w->FindControl(E::k1DWindow)->IsEnabled());
            }
            // The two-variable kind darkens the whole one-variable choice,
            // labels included; back again, the largest range still holds.
            w->FindControl(E::kTwoVariables)->Click();
            EXPECT_FALSE(w->FindControl(E::k1DWindow)->IsEnabled());
            EXPECT_FALSE(w->FindControl(E::k1DVariable)->IsEnabled());
            EXPECT_FALSE(w->FindControl(1582)->IsEnabled()) << "the window length's label";
            EXPECT_TRUE(w->FindControl(E::k2DStatistic)->IsEnabled());
            w->FindControl(E::kOneVariable)->Click();
            EXPECT_TRUE(w->FindControl(E::k1DWindow)->IsEnabled());
            EXPECT_FALSE(w->FindControl(E::k2DX)->IsEnabled());

            w->FindControl(E::k1DVariable)->ChooseItem(1); // channel 7, with two units
            ui::IControl* unit = w->FindControl(E::k1DUnit);
            // The unit list follows the chosen variable; its count is read after channel 7 has
            // been chosen.
            EXPECT_EQ(unit->GetItemCount(), 2);
            unit->ChooseItem(1);
            TypeInto(w, E::k1DWindow, u"15"_s);
            // The window length is part of the entry's own text, so typing 15 rewrites entry 6
            // from "60-minute" to "15-minute". The next check makes sure that rewriting the chosen
            // entry does not lose the choice.
            EXPECT_EQ(statistic->GetItemText(6), u"Largest range within 15-minute windows"_s);
            EXPECT_EQ(statistic->GetCurSel(), 6);
            EXPECT_EQ(variable.oneStatistic, 1) << "held in the editor until OK";
            if (!confirm) {
                w->FindControl(ui::kIdCancel)->Click();
            } else {
                EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/summary_variable_editor.png"));
                w->FindControl(ui::kIdOk)->Click();
            }
            driven = true;
        });
        EXPECT_EQ(editor.RunModal(), confirm);
        EXPECT_TRUE(driven);
        // Compared after the dialog has closed, in both passes: the six other statistics leave the
        // window length disabled.
        EXPECT_EQ(windowOn, (std::vector<bool>{false, false, false, false, false, false, true}));
        if (!confirm) {
            EXPECT_EQ(variable.oneStatistic, 1);
            EXPECT_EQ(variable.oneChoice.variable, 4);
            EXPECT_EQ(variable.oneChoice.unit, 0);
            // The 15 typed before Cancel is gone and the window length a new variable starts with
            // is back.
            EXPECT_EQ(variable.oneChoice.windowMinutes, 60);
        }
    }
    // Clears channel 7's units so that tests run later in the same process do not find them.
    scrvars::SetUnitTable(0, 7, {});
    EXPECT_EQ(variable.kind, CScrRptSummaryVar::kOneVariable);
    EXPECT_EQ(variable.oneStatistic, 6);
    EXPECT_EQ(variable.oneChoice.variable, 7);
    EXPECT_EQ(variable.oneChoice.unit, 1);
    EXPECT_EQ(variable.oneChoice.windowMinutes, 15);
}

// The two-variable choice: x is a time axis (x mode 0 or 1, its one unit
// "min") or a variable of the table (x mode 2, its own units); an x
// variable the table no longer records falls back to the time from the
// first record; the x range's bounds follow its check.
TEST_F(ScrSummaryEditors, TheTwoVariableChoiceTakesTimeOrAVariableForX)
{
    m_tables.AddSet(u"Continuous"_s)->channels = {4, 7, 9};
    // Three units for channel 9 and none for channel 4, so the unit count tells the two apart: 3
    // for channel 9, 1 for channel 4.
    scrvars::SetUnitTable(0, 9, {{10076, 1.0}, {10126, 1000.0}, {10065, 60.0}});
    CScrRptSummaryVar variable(0);
    variable.name = u"v"_s;
    variable.kind = CScrRptSummaryVar::kTwoVariables;
    variable.twoChoice.xMode = 2;
    variable.twoChoice.xVariable = 3; // not recorded by the table
    variable.twoChoice.yVariable = 7;
    variable.twoStatistic = 3;
    using E = CScrRptSummaryVarEdit;
    // One step: the x entry to choose, then the x mode, x variable and number of x units expected
    // after it. The same type holds what was seen, so both arrays can be compared field by field.
    struct SStep {
        int xEntry;
        std::uint16_t mode, xVariable;
        int xUnits;
    };
    // Entries: record time, time from the first record, channels 4, 7, 9.
    const SStep steps[] = {{0, 0, 3, 1}, {4, 2, 9, 3}, {1, 1, 9, 1}, {2, 2, 4, 1}};
    // Choosing a time axis changes the mode but keeps the stored x variable: entry 0 leaves the
    // old 3, and entry 1 leaves the 9 set by entry 4. The unit count falls from 3 to 1 on that
    // step, showing that the unit list is refilled.
    std::vector<SStep> seen;
    bool boundsOff = false, boundsOn = false;
    bool driven = false;
    {
        CScrRptSummaryVarEdit editor(nullptr, variable, m_tables);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = editor.GetWnd();
            ASSERT_NE(w, nullptr);
            ui::IControl* x = w->FindControl(E::k2DX);
            ASSERT_EQ(x->GetItemCount(), 5);
            EXPECT_EQ(x->GetCurSel(), 1) << "the missing x variable gives the time from the first record";
            // The fallback is written to the variable as soon as the editor opens, before OK. The
            // statistic differs: it waits in the editor.
            EXPECT_EQ(variable.twoChoice.xMode, 1);
            // Without time axes in front, channel 7 is entry 1 of 4, 7 and 9.
            EXPECT_EQ(w->FindControl(E::k2DY)->GetCurSel(), 1) << "y is channel 7";
            EXPECT_EQ(w->FindControl(E::k2DStatistic)->GetCurSel(), 3);
            for (const SStep& step : steps) {
                x->ChooseItem(step.xEntry);
                ui::IControl* unit = w->FindControl(E::k2DXUnit);
                // Mode and x variable are read from the variable itself while the dialog is open,
                // since the x choice is stored at once.
                seen.push_back(
                    {x->GetCurSel(), variable.twoChoice.xMode, variable.twoChoice.xVariable, unit->GetItemCount()});
            }
            w->FindControl(E::k2DXUnit)->ChooseItem(0);
            // Joined with "or" here and with "and" after the click, so that one bound out of step
            // with the other is caught in both states.
            boundsOff = w->FindControl(E::k2DXMin)->IsEnabled() || w->FindControl(E::k2DXMax)->IsEnabled();
            w->FindControl(E::k2DRangeOn)->Click();
            boundsOn = w->FindControl(E::k2DXMin)->IsEnabled() && w->FindControl(E::k2DXMax)->IsEnabled();
            w->FindControl(E::k2DY)->ChooseItem(2);
            w->FindControl(E::k2DStatistic)->ChooseItem(12);
            EXPECT_EQ(variable.twoStatistic, 3) << "held in the editor until OK";
            EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/summary_variable_editor_xy.png"));
            w->FindControl(ui::kIdOk)->Click();
            driven = true;
        });
        EXPECT_TRUE(editor.RunModal());
    }
    scrvars::SetUnitTable(0, 9, {});
    EXPECT_TRUE(driven);
    // The sizes have to agree before the loop uses one index for both arrays; if the lambda left
    // early, seen would be shorter.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].xEntry, steps[i].xEntry) << i;
        EXPECT_EQ(seen[i].mode, steps[i].mode) << i;
        EXPECT_EQ(seen[i].xVariable, steps[i].xVariable) << i;
        EXPECT_EQ(seen[i].xUnits, steps[i].xUnits) << i << ": time has only minutes; a variable its units";
    }
    EXPECT_FALSE(boundsOff);
    EXPECT_TRUE(boundsOn);
    EXPECT_EQ(variable.twoChoice.xMode, 2);
    // Channel 4 comes from the last step, entry 2 less the two time axes being the first channel;
    // y entry 2 has no such offset and gives channel 9.
    EXPECT_EQ(variable.twoChoice.xVariable, 4);
    EXPECT_EQ(variable.twoChoice.yVariable, 9);
    EXPECT_EQ(variable.twoChoice.xRangeOn, 1);
    EXPECT_EQ(variable.twoStatistic, 12);
    EXPECT_EQ(variable.kind, CScrRptSummaryVar::kTwoVariables);
}

} // namespace

namespace {

// The sub-reports' titles in list order, the counterpart of Names for the other list.
std::vector<std::string> Titles(const CScrRptSummary& s)
{
    std::vector<std::string> titles;
    for (const auto& r : s.SubReports())
        titles.push_back(r->GetTitle().ToUtf8());
    return titles;
}

// Sends the key straight to the given list, so the keyboard focus does not matter, and then runs
// the event loop. Without that last step the posted move would still be waiting when the caller
// looks at the entries.
void Press(QWidget* list, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(list, &press);
    // The move is posted, so the list's own key handling ends first.
    ui::ProcessEvents();
}

} // namespace

// The arrow keys on each list as a user presses them: with Ctrl they move
// the chosen entry in the list they are pressed in, as the move buttons do;
// without it they only move the choice.
TEST_F(ScrSummaryEditors, CtrlArrowKeysMoveTheEntryOfTheirOwnList)
{
    CScrRptSummary summary(0);
    summary.Variables().push_back(Variable(u"a", u"a"));
    summary.Variables().push_back(Variable(u"b", u"b"));
    for (const char16_t* title : {u"First", u"Second"}) {
        auto sub = summary.NewSubReport();
        sub->SetTitle(CStr(title));
        summary.SubReports().push_back(std::move(sub));
    }
    using E = CScrRptSummaryEdit;
    CScrRptSummaryEdit editor(nullptr, summary, m_tables);
    bool driven = false;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        // The Qt widget behind the dialog is needed because key events go to the list widgets
        // themselves, not to the controls FindControl gives.
        auto* top = static_cast<QWidget*>(w->GetNativeHandle());
        auto* subs = qobject_cast<QListWidget*>(ControlOf(top, E::kSubReports));
        auto* vars = qobject_cast<QListWidget*>(ControlOf(top, E::kVariables));
        ASSERT_TRUE(subs && vars);

        // The first sub-report is chosen when the editor opens, so no Select is needed before the
        // key.
        Press(subs, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Titles(summary), (std::vector<std::string>{"Second", "First"}));
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"a", "b"})) << "the other list's entries stay";
        EXPECT_EQ(editor.GetSelection(E::kSubReportList), 1) << "the moved entry stays chosen";
        EXPECT_TRUE(w->FindControl(E::kUp + 1)->IsEnabled());
        EXPECT_FALSE(w->FindControl(E::kDown + 1)->IsEnabled()) << "the last object cannot go lower";
        // The last object against the closing empty entry: nothing moves.
        EXPECT_EQ(editor.GetListBox(E::kSubReportList)->MoveEntry(kKeyDown), 1);
        // The same refusal by way of the real key: "First" is the last sub-report and does not
        // change places with the closing entry.
        Press(subs, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Titles(summary), (std::vector<std::string>{"Second", "First"}));

        // Without Ctrl the choice moves, the entries do not (the move
        // refilled both lists, so the variable is chosen again first).
        editor.Select(E::kVariableList, 0);
        Press(vars, Qt::Key_Down, Qt::NoModifier);
        EXPECT_EQ(editor.GetSelection(E::kVariableList), 1);
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"a", "b"}));
        // The plain arrow has just moved the choice to "b", so this Ctrl+Up moves "b" above "a"
        // and the choice follows it to 0.
        Press(vars, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"b", "a"}));
        EXPECT_EQ(editor.GetSelection(E::kVariableList), 0);
        EXPECT_EQ(Titles(summary), (std::vector<std::string>{"Second", "First"}));
        driven = true;
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(driven);
}

// A move request names the entry that had the caret when Ctrl+arrow went
// down: that entry moves, not the one chosen before; an index past the list
// moves the chosen one as the buttons would.
TEST_F(ScrSummaryEditors, AMoveRequestMovesTheEntryItNames)
{
    CScrRptSummary summary(0);
    for (const char16_t* name : {u"a", u"b", u"c"})
        summary.Variables().push_back(Variable(name, name));
    using E = CScrRptSummaryEdit;
    CScrRptSummaryEdit editor(nullptr, summary, m_tables);
    bool driven = false;
    QTimer::singleShot(0, [&]() {
        CScrSummaryListBox* box = editor.GetListBox(E::kVariableList);
        editor.Select(E::kVariableList, 0);
        // "a" is chosen but the request names index 1, so "b" changes places with "c". The answer
        // 1 means that an entry moved.
        EXPECT_EQ(box->OnMoveEntry(kKeyDown, 1), 1);
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"a", "c", "b"}));
        EXPECT_EQ(editor.GetSelection(E::kVariableList), 2) << "the moved entry stays chosen";
        // Index 1 now holds "c", which goes above "a"; the entry chosen before, "b" at 2, stays
        // where it is.
        EXPECT_EQ(box->OnMoveEntry(kKeyUp, 1), 1);
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"c", "a", "b"}));
        EXPECT_EQ(box->OnMoveEntry(kKeyUp, 0), 0) << "the first entry cannot go higher";
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"c", "a", "b"}));
        editor.Select(E::kVariableList, 1);
        // Index 9 is past the three variables, so the chosen entry at 1, "a", moves down instead
        // and changes places with "b".
        EXPECT_EQ(box->OnMoveEntry(kKeyDown, 9), 1);
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"c", "b", "a"}));
        driven = true;
        editor.GetWnd()->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(driven);
}

// Both lists and their fourteen buttons fit the dialog as it opens: none is
// cut by the dialog's edge or hidden under a scroll bar.
TEST_F(ScrSummaryEditors, TheSummaryEditorShowsBothListsAndEveryButtonWhole)
{
    // An empty summary is enough, since the layout of lists and buttons is checked and not their
    // entries.
    CScrRptSummary summary(0);
    CScrRptSummaryEdit editor(nullptr, summary, m_tables);
    using E = CScrRptSummaryEdit;
    bool driven = false;
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = editor.GetWnd();
        ASSERT_NE(w, nullptr);
        auto* top = static_cast<QWidget*>(w->GetNativeHandle());
        std::vector<unsigned> ids{E::kTitle, ui::kIdOk, ui::kIdCancel};
        // Each list has eight controls, the list itself and seven buttons, and the second list's
        // ids are one higher. With the title, OK and Cancel that makes 3 + 2 * 8 = 19 ids.
        for (unsigned list = 0; list < 2; ++list)
            for (unsigned first :
                 {E::kVariables, E::kNew, E::kEdit, E::kCopy, E::kDelete, E::kDeleteAll, E::kUp, E::kDown})
                ids.push_back(first + list);
        for (unsigned id : ids) {
            QWidget* c = ControlOf(top, id);
            ASSERT_NE(c, nullptr) << id;
            EXPECT_TRUE(c->isVisible()) << id;
            // The visible region is what remains after clipping by the parent widgets, so it
            // equals the control's full rectangle only if no edge or scroll area cuts it.
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << id << " is cut";
            // Maps the control's corner into the dialog's coordinates, because a nested control's
            // own position is relative to its parent and not to the dialog.
            EXPECT_TRUE(top->rect().contains(QRect(c->mapTo(top, QPoint(0, 0)), c->size()))) << id;
        }
        top->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/scr_summary_editor_whole.png"));
        driven = true;
        w->FindControl(ui::kIdCancel)->Click();
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(driven);
}
