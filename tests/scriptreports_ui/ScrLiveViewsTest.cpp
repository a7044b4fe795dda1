// The live views of a data report in a host window: the item list, one
// item view at a time, the graph and statistics following new records
// (records that arrive during a refill give exactly one more), a
// summary's sub-reports evaluated again as the run grows, and the data
// report's editor.

#include "support/QtTestApp.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "sample/CSampleLog.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports_ui/ScrItemViews.h"
#include "scriptreports_ui/ScrReportEditors.h"
#include "scriptreports_ui/ScrReportWindows.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The fixture holds a data report of four items (graph, one-variable statistics, histogram, table)
// and the run records they read. Each live-view test opens a view with CreateView, picks an entry
// with ShowItem and casts GetItemView to the concrete view to inspect it. Append then adds records
// to the shared m_run and notifies, and the open view refills before Append returns, so the checks
// follow directly without an event loop. The last test instead drives the modal editor on the same
// report, from timers that fire inside the dialog's own loop.
class ScrLiveViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterShowIfVersions(0, {0, 7, 8});
        // Must come before the first ShowItem, since the item views get their windows through this
        // process-wide factory. TearDown clears it so that no later test inherits it.
        InstallScrReportWindows();
        m_host = std::make_unique<QWidget>();
        m_host->resize(700, 500);
        m_host->show();
        // The report's table name stays at its default, which resolves to this set. Its records
        // are table 0 of the run, and channel 1 is the second value of each row that Append
        // writes.
        m_tables.AddSet(u"Continuous"_s)->channels = {0, 1};
        m_report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
        auto stat = std::make_unique<CScrRpt1DStat>(0);
        stat->Limits().show[CScrRpt1DStat::kMean] = 1;
        stat->Limits().show[CScrRpt1DStat::kMax] = 1;
        m_report.InsertItem(std::move(stat), 1);
        m_report.InsertItem(std::make_unique<CScrRptHistogram>(0), 2);
        m_report.InsertItem(std::make_unique<CScrRptTable>(0), 3);
    }
    void TearDown() override { SetScrItemWindowFactory(nullptr); }

    // Appends n records of the pressure ramp and tells the views.
    void Append(std::uint32_t n)
    {
        // The record number k continues from the records already there, so several calls form one
        // ramp. Channel 1 runs from 0.40 at k = 0 to 0.89 at k = 49 and starts again at 0.40 at k
        // = 50; channel 0 does the same from 700 over 60 records.
        CScrTableRecords& records = m_run.GetTable(0);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t k = records.GetRecordCount();
            const float row[2] = {700.0f + static_cast<float>(k % 60), 0.4f + 0.01f * static_cast<float>(k % 50)};
            records.AddRecord(k * 10000u, row, 2);
        }
        // Notified once per batch, not per record: the tests count one refill for each Append,
        // whatever n is.
        records.NotifyChanged();
    }
    // Pending layout and paint events run first so that the picture shows the latest refill. The
    // picture is not compared with anything; only a failed write fails the test.
    void Save(QWidget* widget, const char* name)
    {
        ui::ProcessEvents();
        widget->repaint();
        EXPECT_TRUE(widget->grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/" + name)));
    }

    // Declared first and so destroyed last: the host outlives the report and the records, and each
    // test's local view is gone before any of them.
    std::unique_ptr<QWidget> m_host;
    CScrRecordSetPool m_tables;
    CScrRunRecords m_run;
    CScrRptData m_report{0};
};

TEST_F(ScrLiveViews, TheReportViewOpensOneItemViewAtATime)
{
    auto view = m_report.CreateView(m_host.get(), m_tables, m_run, nullptr);
    std::vector<CStr> entries;
    // The view's list has one entry per item and no closing empty entry, unlike the editor's list,
    // which counts 5 for the same report.
    ASSERT_EQ(view->FillItemList(entries), 4);
    EXPECT_EQ(entries[0], CStr(2151));
    view->ShowItem(0);
    auto* graph = dynamic_cast<CScrRptGraphView*>(view->GetItemView());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(m_run.GetTable(0).GetObserverCount(), 1u);
    view->ShowItem(1);
    EXPECT_NE(dynamic_cast<CScrRptStatView*>(view->GetItemView()), nullptr);
    EXPECT_EQ(m_run.GetTable(0).GetObserverCount(), 1u) << "the graph view left its records when it closed";
    view->ShowItem(9);
    EXPECT_NE(view->GetItemView(), nullptr) << "an entry outside the list changes nothing";
    // Just past the last entry and no selection at all keep the open view too.
    for (const int outside : {4, -1}) {
        view->ShowItem(outside);
        EXPECT_NE(dynamic_cast<CScrRptStatView*>(view->GetItemView()), nullptr) << outside;
    }

    // The name changes while the statistics view is open. ShowItem looks the table up at the time
    // of the call, finds no set called Fast and leaves the open view alone.
    m_report.SetTableName(u"Fast"_s);
    view->ShowItem(0);
    EXPECT_NE(dynamic_cast<CScrRptStatView*>(view->GetItemView()), nullptr)
        << "a table the script does not record opens nothing";
    view.reset();
    EXPECT_EQ(m_run.GetTable(0).GetObserverCount(), 0u);

    CScrRptLog log;
    auto logView = log.CreateView(m_host.get(), m_tables, m_run, nullptr);
    // The vector still holds the four entries from above, so this also checks that FillItemList
    // replaces old content instead of appending to it.
    ASSERT_EQ(logView->FillItemList(entries), 1);
    EXPECT_EQ(entries[0], log.GetTitle());
}

// A summary lists its sub-reports; each shows its result on the whole run
// and follows the records as they come (its variables may read any table).
TEST_F(ScrLiveViews, ASummarysSubReportShowsItsResultAndFollowsTheRun)
{
    CScrRptSummary summary(0);
    auto mean = summary.NewVariable();
    mean->name = u"Mean"_s;
    // Channel 1. The variable's statistic stays at its default, which the expected results show to
    // be the mean.
    mean->oneChoice.variable = 1;
    summary.Variables().push_back(std::move(mean));
    for (const char16_t* title : {u"Ramp mean", u"Ramp mean doubled"}) {
        auto sub = summary.NewSubReport();
        sub->SetTitle(CStr(title));
        // Formulas refer to a variable by its name, so this text must match the name given above.
        sub->formula = CStr(title) == u"Ramp mean"_s ? u"Mean"_s : u"Mean * 2"_s;
        summary.SubReports().push_back(std::move(sub));
    }
    auto view = summary.CreateView(m_host.get(), m_tables, m_run, nullptr);
    std::vector<CStr> entries;
    ASSERT_EQ(view->FillItemList(entries), 2);
    EXPECT_EQ(entries[1], u"Ramp mean doubled"_s);
    view->ShowItem(1);
    auto* live = dynamic_cast<CScrSummarySubRptView*>(view->GetItemView());
    ASSERT_NE(live, nullptr) << "a sub-report has a live view";
    EXPECT_EQ(live->GetFillCount(), 0) << "nothing recorded yet";
    // Joins the texts of the result table's second column. A missing table, column or binding
    // gives an empty string, so the search below fails with a message instead of crashing on a
    // null pointer.
    auto resultText = [&] {
        CReportTableData* t = live->GetTable() ? live->GetTable()->GetTable() : nullptr;
        const CDataSetColumn* values = t && t->GetColumn(1) ? t->GetColumn(1)->bound : nullptr;
        std::string all;
        if (values)
            for (const CStr& text : values->Texts())
                all += text.ToUtf8() + "|";
        return all;
    };
    Append(10); // channel 1: 0.40 to 0.49, mean 0.445, doubled 0.89
    EXPECT_EQ(live->GetFillCount(), 1);
    EXPECT_NE(resultText().find("0.89"), std::string::npos) << resultText();
    Append(10); // 0.40 to 0.59: mean 0.495, doubled 0.99
    EXPECT_EQ(live->GetFillCount(), 2);
    EXPECT_NE(resultText().find("0.99"), std::string::npos) << resultText();
    Save(m_host.get(), "scr_summary_live_view.png");
    // Entry 2 is just past the last of the two. Comparing the pointer is stricter than checking
    // the type: the open view must be the same object, not one built anew.
    for (const int outside : {2, -1}) {
        view->ShowItem(outside);
        EXPECT_EQ(view->GetItemView(), live) << "an entry outside the list keeps the open sub-report, " << outside;
    }
    // In a summary the table belongs to the variable, not to the report. This is the only
    // variable, so renaming its table leaves nothing for any sub-report to read.
    summary.Variables()[0]->tableName = u"Fast"_s;
    view->ShowItem(0);
    EXPECT_EQ(view->GetItemView(), live) << "no variable reads a table the script records: the open view stays";
    view.reset();
    EXPECT_EQ(m_run.GetTable(0).GetObserverCount(), 0u) << "the closed view left the run's tables";
}

// The log report's view follows the entries the run adds while it is open
// and lets the log go when it closes.
TEST_F(ScrLiveViews, TheLogViewFollowsEntriesAddedDuringTheRun)
{
    auto log = std::make_shared<CSampleLog>(nullptr);
    CScrRptLog report;
    auto view = report.CreateView(m_host.get(), m_tables, m_run, log);
    view->ShowItem(0);
    auto* live = dynamic_cast<CScrRptLogView*>(view->GetItemView());
    ASSERT_NE(live, nullptr);
    bool headings = false;
    // Returns the entry texts from column 2 of the view's table, and sets headings as a side
    // effect. The flag is reset on each call, so it describes the latest call only and must be
    // read after one.
    auto shownTexts = [&] {
        std::vector<CStr> texts;
        headings = false;
        for (std::size_t i = 0; i < live->GetReport()->GetItemList().GetCount(); ++i)
            if (auto* t = dynamic_cast<CReportTableData*>(live->GetReport()->GetItemList().GetAt(i)))
                if (t->GetColumn(2) && t->GetColumn(2)->bound) {
                    texts = t->GetColumn(2)->bound->Texts();
                    headings = t->GetColumnCount() == 3 && t->GetColumn(0)->heading == CStr(2036);
                }
        return texts;
    };
    EXPECT_TRUE(shownTexts().empty()) << "before the first line: no row, not even a blank one";
    EXPECT_TRUE(headings) << "the headings show";
    log->AddEntry(CTimeStamp(1700000000), u"Run started"_s);
    EXPECT_EQ(shownTexts(), (std::vector<CStr>{u"Run started"_s}));
    log->AddEntry(CTimeStamp(1700000060), u"Valve 3 opened"_s);
    EXPECT_EQ(shownTexts(), (std::vector<CStr>{u"Run started"_s, u"Valve 3 opened"_s}))
        << "an entry added during the run shows at once";
    for (std::size_t i = 0; i < live->GetReport()->GetItemList().GetCount(); ++i)
        EXPECT_EQ(live->GetReport()->GetItemList().GetAt(i)->GetFlags() & CReportDataItemBase::kFlagEditable, 0)
            << "the log is shown, not edited, also after a refill";
    Save(m_host.get(), "scr_log_live_view.png");
    // From here live dangles, so nothing can be read from it. The entry added next would reach a
    // destroyed view if closing had not detached it from the log; the test's own shared pointer
    // keeps the log alive.
    view.reset();
    log->AddEntry(CTimeStamp(1700000120), u"After the view closed"_s); // no view is told
}

TEST_F(ScrLiveViews, TheGraphFollowsTheRecordsWithOneRefillForRecordsDuringARefill)
{
    Append(30);
    auto view = m_report.CreateView(m_host.get(), m_tables, m_run, nullptr);
    view->ShowItem(0);
    auto* graph = dynamic_cast<CScrRptGraphView*>(view->GetItemView());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetFillCount(), 1) << "filled at once from the records there";
    EXPECT_EQ(graph->GetGraph()->GetCurveAt(0)->slots[1].bound->GetLength(), 30u);

    // The probe runs in every refill, including the extra one that its own records cause. Without
    // this flag each refill would append five more records and ask for yet another.
    bool inside = false;
    graph->SetRefillProbe([&]() {
        if (inside)
            return;
        inside = true;
        Append(5);  // records arriving while the refill runs
    });
    // Fills: 1 on opening, 1 for these ten records, 1 for the five that arrive meanwhile, 3 in
    // all. Records: 30 + 10 + 5 = 45.
    Append(10);
    // The probe refers to a local flag that is destroyed before the view, so it is removed as soon
    // as it has served.
    graph->SetRefillProbe({});
    EXPECT_EQ(graph->GetFillCount(), 3) << "the refill, then exactly one more";
    EXPECT_EQ(graph->GetGraph()->GetCurveAt(0)->slots[1].bound->GetLength(), 45u);
    // The graph draws to its window's edges (the x-axis title is its last
    // line): the window covers the host's client area, not past it.
    ASSERT_NE(graph->GetWindow(), nullptr);
    ASSERT_NE(graph->GetWindow()->parentWidget(), nullptr);
    EXPECT_EQ(graph->GetWindow()->geometry(), graph->GetWindow()->parentWidget()->rect());
    Save(m_host.get(), "scr_live_graph.png");
}

TEST_F(ScrLiveViews, StatisticsAndTableRefillFromAllRecords)
{
    // One record first, so that the maximum has room to rise: by record 21 channel 0 has gone from
    // 700 to 720 and channel 1 from 0.40 to 0.60.
    Append(1);
    auto view = m_report.CreateView(m_host.get(), m_tables, m_run, nullptr);
    view->ShowItem(1);
    auto* stat = dynamic_cast<CScrRptStatView*>(view->GetItemView());
    ASSERT_NE(stat, nullptr);
    const auto values = [&]() { return stat->GetTable()->GetValueColumn()->Texts(); };
    // The two statistics switched on in SetUp give three texts, the maximum at index 2.
    ASSERT_EQ(values().size(), 3u);
    const CStr before = values()[2];
    Append(20);
    EXPECT_NE(values()[2], before) << "the maximum follows the new records";
    Save(m_host.get(), "scr_live_statistics.png");

    // This closes the statistics view, so stat and the values lambda must not be used below. The
    // table fills on opening with one row per record, 1 + 20 = 21.
    view->ShowItem(3);
    auto* table = dynamic_cast<CScrRptTableView*>(view->GetItemView());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTable()->GetColumn(0)->GetLength(), 21u);
    Append(4);
    EXPECT_EQ(table->GetTable()->GetColumn(0)->GetLength(), 25u);
    Save(m_host.get(), "scr_live_table.png");
}

TEST_F(ScrLiveViews, TheDataReportEditorReordersDeletesAndRestoresOnCancel)
{
    // The written form covers the items, their order and their settings, so one string comparison
    // shows whether anything in the report changed.
    const std::string before = [&]() {
        std::ostringstream os;
        m_report.Write(os);
        return os.str();
    }();
    // Cancel after a delete: the report is as it was.
    QTimer::singleShot(0, [&]() {
        // Edit blocks in the dialog's loop, so the timer has to be queued before the call. Closing
        // the window counts as cancelling and makes Edit return false.
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/scr_data_report_editor.png"));
        QApplication::activeModalWidget()->close();
    });
    EXPECT_FALSE(m_report.Edit(nullptr, m_tables));
    std::ostringstream after;
    m_report.Write(after);
    EXPECT_EQ(after.str(), before) << "cancel restores the report";

    // The editor's actions on the report; the list shows the items in
    // their order and ends with the empty entry.
    CScrRptDataEdit editor(nullptr, m_report, m_tables);
    // The editor works on m_report directly, so each action can be checked on the report while the
    // dialog is still open.
    QTimer::singleShot(0, [&]() {
        ui::IControl* list = editor.GetWnd()->FindControl(CScrRptDataEdit::kList);
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(list->GetItemText(1), CStr(2153));
        EXPECT_EQ(list->GetItemText(4), CStr());
        editor.Move(true);  // entry 0 selected: the first item stays first
        EXPECT_EQ(m_report.GetItem(0)->GetKind(), CScrRptItem::kGraph);
        editor.Move(false);
        EXPECT_EQ(m_report.GetItem(1)->GetKind(), CScrRptItem::kGraph) << "moved down one";
        // The selection moved down with the graph: graph, statistics, histogram, table became
        // statistics, graph, histogram, table with entry 1 selected. Deleting it leaves
        // statistics, histogram, table.
        editor.DeleteSelected();
        EXPECT_EQ(m_report.GetItemCount(), 3u);
        editor.GetWnd()->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(editor.RunModal());
    EXPECT_EQ(m_report.GetItem(0)->GetKind(), CScrRptItem::kStat1D);
    EXPECT_EQ(m_report.GetItem(1)->GetKind(), CScrRptItem::kHistogram);
}

} // namespace
