// The instrument log window on a log in memory: the check boxes and the
// pattern choose the rows, new entries come in at the top, comments go to
// the log; and the log report dialog's date.
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVViewFrame.h"
#include "instlog_ui/CInstLogView.h"
#include "reports/framework/CReportModel.h"
#include "platform/ui/ControlOptions.h"
#include "instlog_ui/CReportLogDlg.h"
#include "instlog_ui/LogCommands.h"
#include "reports/framework/ReportDispatch.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A log in memory: newest first, filtered as the file's reader filters.
class CMemoryLog : public NInstLog::CInstLogBase {
public:
    // Holds its own copy of the chosen entries, so an entry logged while a reader is still walking
    // does not disturb it. Current indexes without a check, so a caller has to ask AtEnd first; an
    // empty result is at its end from the start.
    class CIterator : public NInstLog::CIteratorImpl {
    public:
        explicit CIterator(std::vector<NInstLog::SEntry> entries) : m_entries(std::move(entries)) {}
        void Next() override { ++m_at; }
        bool AtEnd() const override { return m_at >= m_entries.size(); }
        const NInstLog::SEntry& Current() const override { return m_entries[m_at]; }

    private:
        std::vector<NInstLog::SEntry> m_entries;
        std::size_t m_at = 0;
    };

    // Makes one descriptor for each category from 0 to 5 and stores it at the index equal to its
    // category. LogText relies on that match when it picks a descriptor by number.
    CMemoryLog()
    {
        for (int c = 0; c <= 5; ++c) {
            auto d = std::make_shared<NInstLog::SEventDesc>();
            d->category = c;
            m_descs.push_back(d);
        }
    }
    // Does nothing, so in these tests entries come in through LogText or straight into the entries
    // vector.
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    // Appends the entry at the back, which makes the last element the newest as long as callers
    // log in time order, and then tells the observers. This is how an open view hears of a new row
    // without reading the log again.
    void LogText(std::int32_t category, const CTimeStamp& stamp, const CStr& text, std::int32_t param) override
    {
        NInstLog::SEntry e;
        // A category outside the range is filed under the nearest end: 7 becomes 5 and -1 becomes
        // 0, so the index stays within the six descriptors.
        e.desc = m_descs[static_cast<std::size_t>(std::clamp(category, 0, 5))];
        e.text = text;
        e.stamp = stamp;
        entries.push_back(e);
        // The loop runs over a copy of the list, because an observer may add or remove itself from
        // within OnEntry, and that would invalidate iterators into m_observers.
        const std::vector<NInstLog::CObserver*> observers = m_observers;
        for (NInstLog::CObserver* o : observers)
            o->OnEntry(e, param);
    }
    // Notes the cursor in force at the moment of the read, then collects the matching entries. The
    // method is const, as the interface asks, which is why the vector of cursor notes is mutable.
    NInstLog::IteratorPtr CreateIterator(std::size_t maxCount, const NInstLog::SFilter& filter) const override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        readUnderWaitCursor.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        std::vector<NInstLog::SEntry> out;
        // Walks from the back so that the newest come first. The limit counts accepted entries,
        // not visited ones: with maxCount 2 and the newest entry filtered out, the second and
        // third newest are still returned.
        for (auto it = entries.rbegin(); it != entries.rend() && out.size() < maxCount; ++it)
            if (NInstLog::Accepts(it->GetCategory(), it->stamp, filter))
                out.push_back(*it);
        return std::make_shared<CIterator>(std::move(out));
    }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>& list) const override { list = m_descs; }
    void AddObserver(NInstLog::CObserver* o) override { m_observers.push_back(o); }
    // Takes out every registration of this pointer; one that was never added leaves the list as it
    // was.
    void RemoveObserver(NInstLog::CObserver* o) override
    {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
    }
    std::size_t ObserverCount() const { return m_observers.size(); }
    std::vector<NInstLog::SEntry> entries;
    // For each read: whether the user saw the wait cursor meanwhile.
    mutable std::vector<bool> readUnderWaitCursor;

private:
    std::vector<NInstLog::EventDescPtr> m_descs;
    std::vector<NInstLog::CObserver*> m_observers;
};

// Gives each test a fresh log with six entries, one for each category, and a data root in a
// temporary directory, so that settings written by a test stay out of the real ones. The tests
// build their own view on logPtr and use log to add entries or look into it.
class InstLogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        // The root in force is kept before the override, because TearDown has to put it back for
        // the tests that follow.
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        // The settings file is one shared object, so it has to be read again after the root
        // changes; otherwise it could still hold values from the previous root.
        os::GetSettingsFile().Reload();
        // The stamps are 60 seconds apart and rise with the category: category 0 is at 1700000000
        // and category 5 at 1700000300. Newest first therefore means 5 down to 0, and each text
        // ends in its category's digit for Categories to read.
        for (int c = 0; c <= 5; ++c)
            log.LogText(c, CTimeStamp(1700000000 + c * 60), CStr::FromUtf8("entry of category " + std::to_string(c)),
                        0);
    }
    void TearDown() override
    {
        // Events still pending are handled while the temporary root is in force, before the root
        // and the settings go back to what they were.
        ui::ProcessEvents();
        os::SetDataRootOverride(m_previousRoot);
        os::GetSettingsFile().Reload();
    }
    // Reduces each row to its last word, from the top row down. A row ending in "entry of category
    // 5" gives "5", and one whose text is "further" gives "further". A row without a space or tab
    // is returned whole, since npos + 1 is 0.
    std::vector<std::string> Categories(const CInstLogView& view) const
    {
        std::vector<std::string> found;
        for (int i = 0; i < view.GetRowCount(); ++i) {
            const std::string row = view.GetRow(i).ToUtf8();
            found.push_back(row.substr(row.find_last_of(" \t") + 1));
        }
        return found;
    }
    static ui::IControl* Control(CInstLogView& view, unsigned id) { return view.GetWnd()->FindControl(id); }

    test::TempDir m_dir{"porosa-logwindow"};
    std::string m_previousRoot;
    std::shared_ptr<CMemoryLog> logPtr = std::make_shared<CMemoryLog>();
    // Refers to the object held by logPtr, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    CMemoryLog& log = *logPtr;
    // Indexed by category: the first three are offered and 3 to 5 are not. The array all, below,
    // offers the six of them.
    std::array<bool, 6> builtIn{true, true, true, false, false, false};
    std::array<bool, 6> all{true, true, true, true, true, true};
};

TEST_F(InstLogWindow, CheckBoxesChooseTheRowsNewestFirst)
{
    CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
    view.OnInitialUpdate();
    // Categories 3 to 5 are not offered: their boxes are off and disabled.
    EXPECT_FALSE(Control(view, 103)->IsEnabled());
    EXPECT_FALSE(Control(view, 112)->IsEnabled());
    // 0, 1, 2 checked: 0, 1, 2 and (through its descriptor) 5.
    EXPECT_EQ(Categories(view), (std::vector<std::string>{"5", "2", "1", "0"}));
    // The boxes start checked, so a click unchecks. Box 101 belongs to category 1, and its row
    // alone disappears.
    Control(view, 101)->Click();
    EXPECT_EQ(Categories(view), (std::vector<std::string>{"5", "2", "0"}));
    for (unsigned id : {100u, 102u})
        Control(view, id)->Click();
    // With 100 and 102 off as well, category 5 goes too, although it has no enabled box of its own
    // here.
    EXPECT_TRUE(Categories(view).empty());
    // The view is still registered once after its repeated refills; a second registration would
    // show each new entry twice.
    EXPECT_EQ(log.ObserverCount(), 1u);
}

TEST_F(InstLogWindow, ANarrowFrameGrowsToHoldTheCheckBoxes)
{
    struct SCase {
        int width, height;
        bool grows;
    };
    // The first case is too narrow, the second too low, and the third has room both ways and must
    // keep its width.
    for (const SCase c : {SCase{200, 400, true}, SCase{1400, 120, true}, SCase{1400, 600, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CKVViewFrame frame(u"Log"_s, c.width, c.height);
        auto view = std::make_unique<CInstLogView>(&frame, logPtr, nullptr, all, false);
        view->OnInitialUpdate();
        // Read after OnInitialUpdate, since that call is what may enlarge the frame; the size
        // passed to the constructor would be out of date by now.
        const ui::SRect client = frame.GetWindow()->GetClientRect();
        // The log's pane takes the frame's client area, as the unit window
        // lays it out.
        view->GetWnd()->Move(client);
        view->OnFormSize(0, client.Width(), client.Height());
        const ui::SRect last = Control(*view, 105)->GetRect();
        const ui::SRect bottomRow = Control(*view, 107)->GetRect();
        if (c.grows)
            EXPECT_TRUE(client.Width() > c.width || client.Height() > c.height);
        else
            EXPECT_EQ(client.Width(), c.width);
        // Every box and the pattern field lie inside the frame, above the
        // bottom row.
        EXPECT_LE(last.right, client.Width());
        EXPECT_LE(Control(*view, 112)->GetRect().right, client.Width());
        EXPECT_LE(bottomRow.bottom, client.Height());
        EXPECT_LT(last.bottom, bottomRow.top);
        // Each box: its caption's extent plus 48 for the box and a gap, the
        // last one (beside the pattern) plus 33.
        for (unsigned id = 100; id <= 105; ++id) {
            ui::IControl* box = Control(*view, id);
            // Box 105 shares its row with the pattern field and so gets the smaller allowance. A
            // caption measuring 60 pixels gives a width of 108 for boxes 100 to 104 and 93 for box
            // 105.
            EXPECT_EQ(box->GetRect().Width(), box->MeasureText(box->GetText()) + (id == 105 ? 33 : 48)) << id;
        }
    }
}

TEST_F(InstLogWindow, TimeCategoryAndTextStandInColumns)
{
    CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
    view.OnInitialUpdate();
    ui::IControl* list = Control(view, CInstLogView::kList);
    ASSERT_NE(list, nullptr);
    const std::vector<int> stops = ui::GetListTabStopPixels(list);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0], 0);
    EXPECT_LT(stops[1], stops[2]);
    // The second and third stops stand in the ratio 96 to 160. Multiplying crosswise keeps the
    // check in whole numbers: with the second stop at 144 pixels the third has to be at 240, and
    // both products are 23040.
    EXPECT_EQ(stops[2] * 96, stops[1] * 160);
}

TEST_F(InstLogWindow, APatternNarrowsTheFurtherCategories)
{
    test::CFakeMessagePresenter presenter;
    CInstLogView view(nullptr, logPtr, nullptr, all, false);
    view.OnInitialUpdate();
    // Logged while the view is open, this makes a second entry of category 5, the newest of now
    // seven. Its last word tells it apart from the one written by SetUp.
    log.LogText(5, CTimeStamp(1700001000), u"further"_s, 0);
    Control(view, 112)->ReplaceTextAsUser(u"3, 5*"_s);
    EXPECT_TRUE(view.GetFilter().useExpression);
    // The pattern takes in categories 3 and 5, so the rows of 0, 1, 2 and 4 are gone and the rest
    // keep their order, newest first.
    EXPECT_EQ(Categories(view), (std::vector<std::string>{"further", "5", "3"}));
    // The bracket is left open, so the expression cannot be compiled. The view reports it in one
    // message box and drops the pattern, which brings back the seven rows.
    Control(view, 112)->ReplaceTextAsUser(u"regex:(3"_s);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // Comparing the first 20 characters ties the message to its text resource while leaving the
    // remainder of the message free to differ.
    EXPECT_EQ(presenter.boxes[0].text.Left(20), CStr(3366).Left(20));
    EXPECT_FALSE(view.GetFilter().useExpression);
    EXPECT_EQ(view.GetRowCount(), 7);
}

TEST_F(InstLogWindow, ACommentGoesToTheLogAndShowsAtTheTop)
{
    CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
    view.OnInitialUpdate();
    ui::IControl* add = Control(view, CInstLogView::kAddComment);
    // The button follows the comment field: disabled while the field is empty, enabled once it has
    // text, and disabled again after the click has cleared the field.
    EXPECT_FALSE(add->IsEnabled());
    Control(view, CInstLogView::kComment)->ReplaceTextAsUser(u"Filter changed"_s);
    EXPECT_TRUE(add->IsEnabled());
    add->Click();
    ASSERT_EQ(log.entries.size(), 7u);
    // Comments are filed under category 2, one of the offered ones, so the new row passes the
    // filter and appears at once. Seven entries are the six from SetUp plus this one.
    EXPECT_EQ(log.entries.back().GetCategory(), 2);
    EXPECT_EQ(log.entries.back().text, u"Filter changed"_s);
    EXPECT_TRUE(view.GetRow(0).ToUtf8().find("Filter changed") != std::string::npos);
    EXPECT_TRUE(Control(view, CInstLogView::kComment)->GetText().IsEmpty());
    EXPECT_FALSE(add->IsEnabled());
    view.GetWnd()->Move(ui::SRect{0, 0, 760, 420});
    ui::ProcessEvents();
    // Saves a picture of the window into the build directory. The check covers the saving, not
    // what the picture shows.
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/instlog_window.png"));
}

TEST_F(InstLogWindow, AtAThousandRowsANewEntryPushesOutTheBottomRow)
{
    // The six entries from SetUp go first, so that exactly 1000 remain and the oldest, "old 0",
    // lands in row 999.
    log.entries.clear();
    for (int i = 0; i < 1000; ++i)
        log.LogText(0, CTimeStamp(1700000000 + i), CStr::FromUtf8("old " + std::to_string(i)), 0);
    CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
    view.OnInitialUpdate();
    ASSERT_EQ(view.GetRowCount(), 1000);
    EXPECT_TRUE(view.GetRow(999).ToUtf8().find("old 0") != std::string::npos);
    log.LogText(0, CTimeStamp(1700009999), u"newest"_s, 0);
    // The count stays at 1000: the new entry takes row 0, the others move down by one, "old 0"
    // falls out and "old 1" becomes the bottom row.
    EXPECT_EQ(view.GetRowCount(), 1000);
    EXPECT_TRUE(view.GetRow(0).ToUtf8().find("newest") != std::string::npos);
    EXPECT_TRUE(view.GetRow(999).ToUtf8().find("old 1") != std::string::npos);
}

// A new entry brings a list the user scrolled down back to the top, where
// it shows, with room for it and with the list full.
TEST_F(InstLogWindow, ANewEntryScrollsTheListToTheTop)
{
    // With 200 rows the new entry is simply added; with 1000 the list is full and a row has to be
    // dropped as well. The scroll position must end at the top on both paths.
    for (const int rows : {200, 1000}) {
        SCOPED_TRACE(rows);
        log.entries.clear();
        for (int i = 0; i < rows; ++i)
            log.LogText(0, CTimeStamp(1700000000 + i), CStr::FromUtf8("old " + std::to_string(i)), 0);
        CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
        view.OnInitialUpdate();
        view.GetWnd()->Move(ui::SRect{0, 0, 760, 420});
        view.OnFormSize(0, 760, 420);
        ui::ProcessEvents();
        // The native handle is cast to QWidget first and then checked by qobject_cast, which gives
        // null if the control is not a QListWidget. The test needs the Qt widget itself to reach
        // its scroll bar.
        auto* list = qobject_cast<QListWidget*>(
            static_cast<QWidget*>(Control(view, CInstLogView::kList)->GetNativeHandle()));
        ASSERT_NE(list, nullptr);
        list->scrollToBottom();
        ui::ProcessEvents();
        // Guards the check at the end: had the list never left the top, a scroll value of 0
        // afterwards would prove nothing.
        ASSERT_GT(list->verticalScrollBar()->value(), 0) << "the list did not scroll down";
        log.LogText(0, CTimeStamp(1700009999), u"newest"_s, 0);
        ui::ProcessEvents();
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(view.GetRow(0).ToUtf8().find("newest") != std::string::npos);
    }
}

// Accepts the next modal dialog with the date field set (or as it is).
void AcceptDialog(QDate date, QDate* shown)
{
    // Has to be called before RunModal, which blocks; the timer then fires inside the dialog's own
    // event loop. The shown pointer is written at that time, so its target must outlive the
    // dialog.
    QTimer::singleShot(10, [date, shown]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // No dialog is up yet, so the wait starts over with another 10 ms timer.
            AcceptDialog(date, shown);
            return;
        }
        auto* field = modal->findChild<QDateEdit*>(QStringLiteral("date-1000"));
        ASSERT_NE(field, nullptr);
        *shown = field->date();
        // An invalid QDate, as QDate() gives, leaves the field untouched, so the dialog is
        // accepted with the date it offered. That date has already been stored in shown.
        if (date.isValid())
            field->setDate(date);
        modal->findChild<QPushButton*>(QString::number(ui::kIdOk))->click();
    });
}

// Reading the log for the list and for a report, and building the file
// list, happen under the wait cursor, which is gone afterwards; the check
// boxes stand clear of the window's top edge.
TEST_F(InstLogWindow, ListAndReportsAreReadUnderTheWaitCursor)
{
    CInstLogView view(nullptr, logPtr, nullptr, builtIn, false);
    view.OnInitialUpdate();
    view.OnFormSize(0, 900, 500);
    EXPECT_EQ(Control(view, 100)->GetRect().left, 10);
    EXPECT_EQ(Control(view, 100)->GetRect().top, 20);
    EXPECT_GE(Control(view, 109)->GetRect().top, Control(view, 100)->GetRect().bottom);
    ASSERT_FALSE(log.readUnderWaitCursor.empty());
    EXPECT_TRUE(log.readUnderWaitCursor.back()) << "the refill";
    // Emptied so that the next comparison sees the reads of ReportLog alone: a vector of one true
    // means one read, made under the wait cursor.
    log.readUnderWaitCursor.clear();
    view.ReportLog(0);
    EXPECT_EQ(log.readUnderWaitCursor, std::vector<bool>{true}) << "the log report";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    std::vector<bool> listed;
    std::vector<CStr> names;
    struct CNamingViewer : CStandInReportViewer {
        std::vector<CStr>* names = nullptr;
        bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override
        {
            if (document && document->GetReportCount() > 0)
                names->push_back(document->GetReportAt(0)->GetName());
            return CStandInReportViewer::Open(std::move(document), destination, fileGroup);
        }
    };
    // The factory runs when a command asks for a viewer, so the cursor it sees is the one in force
    // at that point of the command. It holds references to local variables and is therefore reset
    // before the test ends.
    SetReportViewerFactory([&listed, &names]() -> std::unique_ptr<IReportViewer> {
        const QCursor* cursor = QApplication::overrideCursor();
        listed.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        auto viewer = std::make_unique<CNamingViewer>();
        viewer->names = &names;
        return viewer;
    });
    CReportDest screen;
    screen.SetDestination(kDestScreen);
    RunFileListCommand({CFileSpec(CStr::FromUtf8(m_dir.File("a.SMP")))}, screen);
    EXPECT_EQ(listed, std::vector<bool>{true}) << "the file list";
    // File > List Files names its report after the command.
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names[0], CStr(54680));
    EXPECT_EQ(names[0], u"List Files"_s);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The audit trail: its date is asked without the wait cursor, the
    // program log is read under it.
    QDate shown;
    // Queued ahead of the command, because the command does not return until its date dialog has
    // been closed.
    AcceptDialog(QDate(2020, 1, 1), &shown);
    EXPECT_TRUE(RunAuditTrailCommand(nullptr));
    SetReportViewerFactory({});
    // The audit trail asked for one more viewer, which adds the second true; the first came from
    // the file list.
    EXPECT_EQ(listed, (std::vector<bool>{true, true})) << "the audit trail";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The log report is filed in the file group named by the unit's settings
// file; a file naming no group gives group 0.
TEST_F(InstLogWindow, TheLogReportTakesTheGroupOfTheUnitsSettingsFile)
{
    // The subsystem lives on the stack and is installed for the whole program, so it is taken out
    // again with SetFileSubsystem(nullptr) before the test returns.
    CFileSubsystem files(u"5130"_s);
    SetFileSubsystem(&files);
    // Two groups with different numbers make the outcome telling: the name 5130 has to lead to 2,
    // not to the 3 of the entry listed before it.
    files.GetFileManager()->SetFileGroups({SFileGroupEntry(0, u"5135", 3), SFileGroupEntry(0, u"5130", 2)});
    os::GetSettingsFile().WriteString("Unit 3", "Serial", "A303");
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");
    auto config = std::make_shared<CInstConfig5130>(3);
    std::vector<std::int32_t> groups;
    struct CGroupViewer : CStandInReportViewer {
        std::vector<std::int32_t>* groups = nullptr;
        bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override
        {
            groups->push_back(fileGroup);
            return CStandInReportViewer::Open(std::move(document), destination, fileGroup);
        }
    };
    SetReportViewerFactory([&groups]() -> std::unique_ptr<IReportViewer> {
        auto viewer = std::make_unique<CGroupViewer>();
        viewer->groups = &groups;
        return viewer;
    });
    for (const char16_t* stored : {u"", u"5130"}) {
        // The view is built before the settings file is written. In the second round the file
        // still names no group at this point, yet the report goes to group 2, so the group is
        // looked up when the report is made.
        CInstLogView view(nullptr, logPtr, config, builtIn, false);
        view.OnInitialUpdate();
        {
            constexpr int kOpenForWriting = 2;
            // The inner block closes the file, after its Commit, before ReportLog needs to read
            // it.
            CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())), SHubKey(),
                             kOpenForWriting);
            ASSERT_TRUE(file.IsLoaded());
            file.SetAttribute(0, CStr(stored));
            ASSERT_TRUE(file.Commit());
        }
        view.ReportLog(0);
    }
    SetReportViewerFactory({});
    SetFileSubsystem(nullptr);
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 2}));
}

// A report of a period holding more entries than a report can list tells
// the user that it is not the whole period; one that holds them all does not.
TEST_F(InstLogWindow, AReportThatCannotHoldTheWholePeriodSaysSo)
{
    SetReportViewerFactory([]() -> std::unique_ptr<IReportViewer> { return std::make_unique<CStandInReportViewer>(); });
    CInstLogView view(nullptr, logPtr, nullptr, all, false);
    view.OnInitialUpdate();
    // A copy of the oldest entry serves as filler. It is pushed straight into the vector, past
    // LogText, so the open view is not notified thousands of times.
    NInstLog::SEntry entry = log.entries.front();
    entry.text = u"routine"_s;
    while (log.entries.size() < 10000)
        log.entries.push_back(entry);
    // The order matters, as the log grows by one in the second round: 10000 entries fit and give
    // no notice, 10001 do not and give one.
    for (const bool oneMore : {false, true}) {
        SCOPED_TRACE(oneMore ? "10001 entries" : "10000 entries");
        if (oneMore)
            log.entries.push_back(entry);
        test::CFakeMessagePresenter presenter;
        view.ReportLog(0);
        ASSERT_EQ(presenter.notices.size(), oneMore ? 1u : 0u);
        // The blanks around the number keep it from matching inside a longer run of digits.
        if (oneMore)
            EXPECT_NE(presenter.notices[0].Str().find(u" 10000 "), std::u16string::npos);
    }
    SetReportViewerFactory({});
}

TEST_F(InstLogWindow, TheReportDialogRemembersTheChosenDatePerUnit)
{
    auto config = std::make_shared<CInstConfig5130>(4);
    CReportDest destination;
    QDate shown;
    const QDate today = QDate::currentDate();
    {
        CReportLogDlg dialog(nullptr, CReportLogDlg::kTemplate, destination, config);
        AcceptDialog(QDate(2024, 3, 9), &shown);
        ASSERT_TRUE(dialog.RunModal());
        EXPECT_EQ(dialog.GetTime(), CReportLogDlg::LocalMidnight(2024, 3, 9).value_or(-1));
    }
    // The first report offered 31 days back.
    EXPECT_EQ(shown, QDateTime::fromSecsSinceEpoch(os::GetClock().NowUnix() - 2678400).date());
    {
        // A new dialog object with the same config: the date can reach it only through what the
        // first one stored for the unit, not through the first dialog's fields.
        CReportLogDlg dialog(nullptr, CReportLogDlg::kTemplate, destination, config);
        AcceptDialog(QDate(), &shown);
        ASSERT_TRUE(dialog.RunModal());
    }
    EXPECT_EQ(shown, QDate(2024, 3, 9));
    // A start before 1970 is a time below 0: taken for the report, not
    // refused, and not kept for the next one.
    const std::string kept = os::GetSettingsFile().GetString(config->GetSectionName().ToUtf8(), "LogStartDate");
    {
        CReportLogDlg dialog(nullptr, CReportLogDlg::kTemplate, destination, config);
        AcceptDialog(QDate(1965, 6, 1), &shown);
        // A refused date would leave the dialog open: close whatever is
        // still open, so that a refusal fails here rather than hangs.
        QTimer::singleShot(400, []() {
            // Closes up to four dialogs, one on top of another, since a message about a refused
            // date would stand above the date dialog. When nothing is open the loop has no effect.
            for (int i = 0; i < 4; ++i)
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
        });
        ASSERT_TRUE(dialog.RunModal()) << "a date before 1970 is refused";
        ASSERT_TRUE(CReportLogDlg::LocalMidnight(1965, 6, 1).has_value());
        EXPECT_EQ(dialog.GetTime(), *CReportLogDlg::LocalMidnight(1965, 6, 1));
        EXPECT_LT(dialog.GetTime(), 0);
    }
    EXPECT_EQ(os::GetSettingsFile().GetString(config->GetSectionName().ToUtf8(), "LogStartDate"), kept);
    // The audit trail's dialog offers today and keeps nothing.
    const std::string before = os::GetSettingsFile().GetString(config->GetSectionName().ToUtf8(), "LogStartDate");
    {
        // Without a config there is no unit to read a remembered date from or to store one for, so
        // the dialog offers the current day.
        CReportLogDlg dialog(nullptr, CReportLogDlg::kTemplate, destination, nullptr, 3674);
        AcceptDialog(QDate(2020, 1, 1), &shown);
        ASSERT_TRUE(dialog.RunModal());
        EXPECT_EQ(dialog.GetTime(), CReportLogDlg::LocalMidnight(2020, 1, 1).value_or(-1));
    }
    EXPECT_EQ(shown, today);
    EXPECT_EQ(os::GetSettingsFile().GetString(config->GetSectionName().ToUtf8(), "LogStartDate"), before);
    // A day that the calendar lacks gives no time instead of rolling over into March.
    EXPECT_EQ(CReportLogDlg::LocalMidnight(2023, 2, 30), std::nullopt);
    // The last day of 1899 is refused, while 1 January 1900 is accepted further down, so the range
    // begins between the two.
    EXPECT_EQ(CReportLogDlg::LocalMidnight(1899, 12, 31), std::nullopt);
    // The start is local midnight of the picked date.
    ASSERT_TRUE(CReportLogDlg::LocalMidnight(2024, 3, 9).has_value());
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(*CReportLogDlg::LocalMidnight(2024, 3, 9)),
              QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    // The next day's is one day later (no daylight saving change in
    // January), before 1970 as well.
    ASSERT_TRUE(CReportLogDlg::LocalMidnight(1900, 1, 1) && CReportLogDlg::LocalMidnight(1900, 1, 2));
    EXPECT_EQ(*CReportLogDlg::LocalMidnight(1900, 1, 2) - *CReportLogDlg::LocalMidnight(1900, 1, 1), 86400);
}

// The destination is edited in place while the dialog is open; Cancel puts
// back every field it had when the dialog opened, OK keeps the edit.
TEST_F(InstLogWindow, TheReportDialogsCancelPutsBackTheDestinationAndOKKeepsIt)
{
    for (const bool accept : {false, true}) {
        // Each round starts from a fresh destination, so the edit kept by one round cannot pass
        // for the result of the other.
        CReportDest destination;
        destination.SetDestination(kDestScreen);
        destination.SetCopies(1);
        destination.SetPath(CStr(u"/tmp/before.rpt"));
        CReportLogDlg dialog(nullptr, CReportLogDlg::kTemplate, destination, nullptr, 3674);
        // Changes the caller's own object while the dialog is open, standing in for a user's edit.
        // The timer fires once RunModal is running, so the edit comes after the dialog has opened
        // and there is something for Cancel to put back.
        QTimer::singleShot(10, [&destination, accept]() {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            destination.SetDestination(kDestFile);
            destination.SetCopies(4);
            destination.SetPath(CStr(u"/tmp/after.rpt"));
            const unsigned button = accept ? ui::kIdOk : ui::kIdCancel;
            modal->findChild<QPushButton*>(QString::number(button))->click();
        });
        // RunModal returns true for OK and false for Cancel, so its result equals accept in both
        // rounds.
        EXPECT_EQ(dialog.RunModal(), accept);
        EXPECT_EQ(destination.GetDestination(), accept ? kDestFile : kDestScreen) << accept;
        EXPECT_EQ(destination.GetCopies(), accept ? 4 : 1) << accept;
        EXPECT_EQ(destination.GetPath(), CStr(accept ? u"/tmp/after.rpt" : u"/tmp/before.rpt")) << accept;
    }
}

} // namespace
