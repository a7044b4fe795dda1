// The diagnostic schedule's dialog on a real window: switching the shown
// frequency keeps the previous one's edits, tests go in at the selected row
// and the list ends with a blank row, the remove and clear buttons follow
// the list, the minutes follow the ask-first box, a window that is not a
// time of day keeps the dialog open, and OK clears the handled marks.

#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "diagnostics_ui/CScrSchedDiagDlg.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CScrSample.h"
#include "sample/CScrSampleInfo.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using D = CScrSchedDiagDlg;
using S = CScrScheduleDiagnosticData;

class ScheduleDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        os::CreateDirectories(Templates());
        for (const char* name : {"leak.SVT", "valves.SVT", "notes.txt"})
            os::WriteFileAtomic(Templates() + "/" + name, "not a sample");
        data = std::make_unique<S>(dir.Path() + "/scheddiagtestsDEM001.dat", nullptr, dir.Path() + "/userdiag");
        dialog = std::make_unique<D>(nullptr, *data, CStr::FromUtf8(Templates()), CStr(u"*.SVT"));
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
    }
    void TearDown() override
    {
        dialog.reset();
        ui::ProcessEvents();
    }
    std::string Templates() const { return dir.Path() + "/template"; }
    ui::IControl* C(unsigned id) const { return dialog->GetWnd()->FindControl(id); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < C(D::kList)->GetItemCount(); ++i)
            rows.push_back(C(D::kList)->GetItemText(i).ToUtf8());
        return rows;
    }

    test::ScopedTimeZone zone{"UTC0"};
    test::TempDir dir{"porosa-scheddlg"};
    std::unique_ptr<S> data;
    std::unique_ptr<D> dialog;
};

TEST_F(ScheduleDialog, EditsOfEachFrequencyAreKeptAndOkClearsTheHandledMarks)
{
    EXPECT_EQ(dialog->GetShownFrequency(), S::Monthly);
    EXPECT_TRUE(C(D::kDayOfMonth)->IsEnabled());
    EXPECT_FALSE(C(D::kWeekday)->IsEnabled());
    EXPECT_EQ(C(D::kScript)->GetItemCount(), 2) << "only the service scripts of the template folder";
    EXPECT_EQ(Rows(), std::vector<std::string>{""}) << "an entry without tests shows one blank row";
    EXPECT_FALSE(C(D::kRemove)->IsEnabled());
    EXPECT_FALSE(C(D::kClear)->IsEnabled());

    C(D::kDaily)->Click();
    EXPECT_EQ(dialog->GetShownFrequency(), S::Daily);
    EXPECT_FALSE(C(D::kDayOfMonth)->IsEnabled());
    C(D::kStart)->ReplaceTextAsUser(CStr(u"22:00:00"));
    C(D::kEnd)->ReplaceTextAsUser(CStr(u"02:00:00"));
    // Two tests; the second goes in at the selected row (after the first).
    C(D::kAdd)->Click();
    C(D::kScript)->ChooseItem(1);
    C(D::kAdd)->Click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"leak.SVT", "valves.SVT", ""}));
    EXPECT_EQ(C(D::kList)->GetCurSel(), 2) << "the row after the added test";
    EXPECT_FALSE(C(D::kRemove)->IsEnabled()) << "the blank row removes nothing";
    EXPECT_TRUE(C(D::kClear)->IsEnabled());
    C(D::kList)->SetCurSel(1);
    dialog->UpdateButtons();
    EXPECT_TRUE(C(D::kRemove)->IsEnabled());
    C(D::kAskFirst)->Click();
    EXPECT_TRUE(C(D::kMinutes)->IsEnabled());
    C(D::kMinutes)->ChooseItem(2);
    ui::ProcessEvents();
    EXPECT_TRUE(dialog->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/schedule_dialog.png"));

    // The weekly entry shows its own (empty) controls; the daily edits stay.
    C(D::kWeekly)->Click();
    EXPECT_TRUE(C(D::kWeekday)->IsEnabled());
    EXPECT_EQ(C(D::kStart)->GetText().ToUtf8(), "00:00:00");
    EXPECT_FALSE(C(D::kMinutes)->IsEnabled());
    C(D::kWeekday)->ChooseItem(3);
    const auto& daily = data->GetEntry(S::Daily);
    EXPECT_EQ(daily.tests.size(), 2u);
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(daily.windowStart).ToUtf8(), "22:00:00");
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(daily.windowEnd).ToUtf8(), "02:00:00");
    EXPECT_TRUE(daily.optionFlag);
    EXPECT_EQ(daily.optionValue, 45);

    // Back on the daily entry: with no row chosen, Remove takes the first.
    C(D::kDaily)->Click();
    C(D::kList)->SetCurSel(-1);
    C(D::kRemove)->Click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"valves.SVT", ""}));

    data->SetHandled(S::Daily, true);
    data->SetHandled(S::Once, true);
    EXPECT_TRUE(dialog->CanAccept());
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE(data->IsHandled(f)) << f;
    EXPECT_EQ(data->GetWeekday(), 3);
    EXPECT_EQ(data->GetFrequency(), S::Daily);

    // Clearing asks first; without a Yes (no one answers here) the tests stay.
    C(D::kClear)->Click();
    EXPECT_EQ(data->GetTestCount(S::Daily), 1);
}

// The dialog opens on the frequency last shown, with that entry's window,
// tests and question settings; OK at once changes none of them.
TEST_F(ScheduleDialog, TheDialogOpensOnTheLastShownFrequencyAndOkKeepsItsEntry)
{
    dialog.reset();
    data->SetFrequency(S::Weekly);
    data->SetWeekday(4);
    auto& weekly = data->Schedule(S::Weekly);
    weekly.windowStart = S::TimeOfDay(6 * 3600 + 30 * 60);
    weekly.windowEnd = S::TimeOfDay(7 * 3600);
    weekly.tests = {CStr::FromUtf8(Templates() + "/valves.SVT")};
    weekly.optionFlag = true;
    weekly.optionValue = 30;
    dialog = std::make_unique<D>(nullptr, *data, CStr::FromUtf8(Templates()), CStr(u"*.SVT"));
    ASSERT_TRUE(dialog->CreateModeless(nullptr));

    EXPECT_EQ(dialog->GetShownFrequency(), S::Weekly);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(C(D::kMonthly + static_cast<unsigned>(f))->GetCheck(), f == S::Weekly ? 1 : 0) << f;
    EXPECT_TRUE(C(D::kWeekday)->IsEnabled());
    EXPECT_EQ(C(D::kWeekday)->GetCurSel(), 4);
    EXPECT_FALSE(C(D::kDayOfMonth)->IsEnabled());
    EXPECT_EQ(C(D::kStart)->GetText().ToUtf8(), "06:30:00");
    EXPECT_EQ(C(D::kEnd)->GetText().ToUtf8(), "07:00:00");
    EXPECT_EQ(C(D::kAskFirst)->GetCheck(), 1);
    EXPECT_TRUE(C(D::kMinutes)->IsEnabled());
    EXPECT_EQ(C(D::kMinutes)->GetCurSel(), 1) << "30 minutes";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"valves.SVT", ""}));
    EXPECT_EQ(C(D::kList)->GetCurSel(), 0);
    EXPECT_TRUE(C(D::kRemove)->IsEnabled());

    EXPECT_TRUE(dialog->CanAccept());
    const auto& kept = data->GetEntry(S::Weekly);
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(kept.windowStart).ToUtf8(), "06:30:00");
    EXPECT_TRUE(kept.optionFlag);
    EXPECT_EQ(kept.optionValue, 30);
    EXPECT_EQ(kept.tests.size(), 1u);
    EXPECT_TRUE(data->GetEntry(S::Monthly).tests.empty());
}

// A scheduled script-test sample shows what a service user picks it by: its
// description, its information number and whether it needs confirmation;
// a file that is gone keeps its row.
TEST_F(ScheduleDialog, EachTestRowShowsTheSamplesDescriptionNumberAndConfirmation)
{
    dialog.reset();
    CFileSubsystem files(u"5135");
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    SetDocumentHost(&files);
    RegisterScrDocumentKinds(0);
    const struct {
        const char* name;
        const char* description;
        std::uint16_t number;
        bool confirm;
    } samples[] = {{"LEAK.SVT", "Manifold leak", 7, false},
                   {"VALVES.SVT",
                    "Valve sequence of the manifold, the sample ports and the free-space dosing volume, every "
                    "valve opened and closed twice while the transducers are read",
                    12, true}};
    auto& daily = data->Schedule(S::Daily);
    for (const auto& c : samples) {
        const CFileSpec path(CStr::FromUtf8(Templates() + "/" + c.name));
        auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsComplete()) << c.name;
        sample->GetInfo()->SetDescription(CStr::FromUtf8(c.description));
        ASSERT_TRUE(sample->GetInfo()->SetOptionCount(c.number));
        sample->GetInfo()->SetOptionFlag(c.confirm);
        ASSERT_TRUE(sample->SaveAs(CFileSpec())) << c.name;
        daily.tests.push_back(path.GetFullPath());
    }
    daily.tests.push_back(CStr::FromUtf8(Templates() + "/GONE.SVT"));
    data->SetFrequency(S::Daily);
    dialog = std::make_unique<D>(nullptr, *data, CStr::FromUtf8(Templates()), CStr(u"*.SVT"));
    ASSERT_TRUE(dialog->CreateModeless(nullptr));

    auto* table = static_cast<QTableWidget*>(C(D::kList)->GetNativeHandle());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4) << "three tests and the blank row";
    const auto cell = [table](int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(samples[row].name);
        EXPECT_EQ(cell(row, 0), samples[row].description);
        EXPECT_EQ(cell(row, 1), std::to_string(samples[row].number));
        EXPECT_EQ(cell(row, 2), samples[row].confirm ? "\u2714" : "");
    }
    EXPECT_EQ(cell(2, 0), "GONE.SVT");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_EQ(cell(3, 0), "");
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(table->horizontalHeaderItem(column)->text().isEmpty()) << column;

    // The columns keep fixed shares of the list's width, so a long
    // description cannot push the number and the mark out of sight; a
    // share narrower than its heading widens to show the heading whole.
    const int fifth = table->contentsRect().width() / 5;
    ASSERT_GT(fifth, 0);
    const struct {
        int width;
        Qt::Alignment align;
    } columns[] = {
        {3 * fifth, Qt::AlignLeft}, {fifth, Qt::AlignHCenter}, {static_cast<int>(fifth / 1.4), Qt::AlignHCenter}};
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(table->columnWidth(column),
                  std::max(columns[column].width, table->horizontalHeader()->sectionSizeHint(column)));
        EXPECT_GE(table->columnWidth(column), columns[column].width);
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
        EXPECT_TRUE(table->horizontalHeader()->sectionsMovable()) << "the columns may be dragged into another order";
        const auto align = Qt::Alignment(table->horizontalHeaderItem(column)->textAlignment());
        EXPECT_TRUE(align & columns[column].align) << align;
    }

    // A text wider than its column stays on one line ending in "...", and
    // resting the pointer on it shows it whole (with the file's path, the
    // description's own tip); a cell that fits shows only its own tip.
    EXPECT_FALSE(table->wordWrap());
    EXPECT_EQ(table->textElideMode(), Qt::ElideRight);
    EXPECT_EQ(table->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    const auto tipAt = [table](int row, int column) {
        const QPoint at = table->visualRect(table->model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    const std::string longPath = Templates() + "/VALVES.SVT";
    EXPECT_EQ(tipAt(0, 1), "") << "a number that fits has no tip";
    EXPECT_EQ(tipAt(0, 0), Templates() + "/LEAK.SVT") << "a description that fits shows only its path";
    EXPECT_EQ(tipAt(1, 0), std::string(samples[1].description) + "\n" + longPath);
    auto* widget = static_cast<QWidget*>(dialog->GetWnd()->GetNativeHandle());
    widget->repaint();
    EXPECT_TRUE(widget->grab().save(QString::fromStdString(dir.Path() + "/schedule_dialog.png")));
    if (const char* keep = std::getenv("POROSA_KEEP_PICTURES"))
        widget->grab().save(QString::fromUtf8(keep) + "/schedule_dialog.png");
    QToolTip::hideText();

    dialog.reset();
    SetDocumentHost(nullptr);
    SetFileSubsystem(nullptr);
}

TEST_F(ScheduleDialog, AWindowThatIsNotATimeOfDayKeepsTheDialogOpen)
{
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{"08:00:00", 8 * 3600}, {"8:05", 8 * 3600 + 300}, {"23:59:59", 86399},
                 {"24:00:00", -1},       {"12:60:00", -1},         {"noon", -1}, {"", -1}, {"10:00:00x", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CScrSchedDiagDlg::ParseTimeOfDay(CStr::FromUtf8(c.text)), c.seconds) << c.text;
    const std::int64_t before = data->GetEntry(S::Monthly).windowEnd;
    C(D::kStart)->ReplaceTextAsUser(CStr(u"09:00:00"));
    C(D::kEnd)->ReplaceTextAsUser(CStr(u"25:00"));
    EXPECT_FALSE(dialog->CanAccept());
    EXPECT_EQ(data->GetEntry(S::Monthly).windowEnd, before) << "the earlier end is kept";
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(data->GetEntry(S::Monthly).windowStart).ToUtf8(), "09:00:00");
}

// The window's two ends are time pickers with up and down buttons in the
// places of fields 2340 and 2341: stepping the hours (round the clock from
// 00 down to 22) is what OK stores, and each frequency shows its own times.
TEST_F(ScheduleDialog, TheWindowIsPickedWithUpAndDownTimePickers)
{
    const unsigned fields[] = {D::kStart, D::kEnd};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QTimeEdit* picker = dialog->GetTimePicker(i);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isHidden());
        EXPECT_TRUE(static_cast<QWidget*>(C(fields[i])->GetNativeHandle())->isHidden()) << "the picker stands there";
        EXPECT_EQ(picker->displayFormat().toStdString(), "HH:mm:ss");
        EXPECT_EQ(picker->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
        EXPECT_EQ(picker->time(), QTime(0, 0, 0));
    }
    C(D::kDaily)->Click();
    QTimeEdit* start = dialog->GetTimePicker(0);
    QTimeEdit* end = dialog->GetTimePicker(1);
    start->setCurrentSection(QDateTimeEdit::HourSection);
    start->stepBy(-2);
    end->setCurrentSection(QDateTimeEdit::HourSection);
    end->stepBy(2);
    end->setCurrentSection(QDateTimeEdit::MinuteSection);
    end->stepBy(30);
    EXPECT_EQ(start->time(), QTime(22, 0, 0));
    ui::ProcessEvents();
    EXPECT_TRUE(dialog->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/schedule_dialog_pickers.png"));

    // Another frequency shows its own window; the daily one is kept.
    C(D::kWeekly)->Click();
    EXPECT_EQ(start->time(), QTime(0, 0, 0));
    EXPECT_EQ(end->time(), QTime(0, 0, 0));
    C(D::kDaily)->Click();
    EXPECT_EQ(start->time(), QTime(22, 0, 0));
    EXPECT_EQ(end->time(), QTime(2, 30, 0));

    // Tab runs from the day of the month through the two pickers, and from
    // Add into the list.
    // (A picker's own edit line comes in the chain before what follows it.)
    const auto next = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n != w && w->isAncestorOf(n))
            n = n->nextInFocusChain();
        return n;
    };
    EXPECT_EQ(next(static_cast<QWidget*>(C(D::kDayOfMonth)->GetNativeHandle())), start);
    EXPECT_EQ(next(start), end);
    EXPECT_EQ(next(static_cast<QWidget*>(C(D::kAdd)->GetNativeHandle())),
              static_cast<QWidget*>(C(D::kList)->GetNativeHandle()));

    end->setCurrentSection(QDateTimeEdit::SecondSection);
    end->stepBy(5);
    EXPECT_TRUE(dialog->CanAccept());
    const auto& daily = data->GetEntry(S::Daily);
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(daily.windowStart).ToUtf8(), "22:00:00");
    EXPECT_EQ(CScrSchedDiagDlg::FormatTimeOfDay(daily.windowEnd).ToUtf8(), "02:30:05");
}

// Clear asks its question (2389) first: Yes empties the shown entry's list
// down to its blank row, No keeps every test.
TEST_F(ScheduleDialog, ClearAsksFirstYesEmptiesTheListAndNoKeepsIt)
{
    struct SCase {
        int answer;
        std::vector<std::string> rows;
    };
    for (const SCase& c : {SCase{kAnswerNo, {"leak.SVT", ""}}, SCase{kAnswerYes, {""}}}) {
        SCOPED_TRACE(c.answer);
        test::CFakeMessagePresenter presenter;
        C(D::kAdd)->Click();
        ASSERT_EQ(Rows(), (std::vector<std::string>{"leak.SVT", ""}));
        presenter.answers.push_back(c.answer);
        C(D::kClear)->Click();
        EXPECT_TRUE(presenter.Showed(CStr(2389)));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(static_cast<std::size_t>(data->GetTestCount(S::Monthly)), c.rows.size() - 1);
        if (c.answer == kAnswerNo) { // the next case starts from an empty entry again
            C(D::kList)->SetCurSel(0);
            dialog->UpdateButtons();
            C(D::kRemove)->Click();
        }
    }
}

} // namespace
