/*
 * Supplies script reports with their records and shows one report item at a time. CScrRunRecords
 * creates a table when it is first asked for and, in a live run, extends the tables already
 * created. CScrRptView uses visitors to treat data, summary and log reports differently:
 * FillItemList gives the entries, and ShowItem takes an index into that same order, finds the
 * tables needed and replaces the open item view.
 */
#include "scriptreports/CScrRpt.h"

#include "datafiles/CSampleLogBase.h"
#include "datafiles/SScriptFlavour.h"
#include "scripttest/CScrCollectedData.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrRptSummaryVar.h"
#include "scriptreports/CScrTableRecords.h"

#include <algorithm>

bool SStyledTextList::HasContent() const
{
    for (const SStyledText& v : verdicts)
        if (v.HasFlag())
            return true;
    return false;
}

// ---------------------------------------------------------------- run records

CScrRunRecords::CScrRunRecords(const CScrCollectedData* data) : m_data(data) {}

CScrRunRecords::~CScrRunRecords() = default;

// Conditions set by SetRunConditions win over those of the collected data; null comes back only
// when there are neither.
const ScrRunConditions* CScrRunRecords::GetRunConditions() const
{
    if (m_ownConditions)
        return &m_conditions;
    return m_data ? &m_data->GetRunConditions() : nullptr;
}

void CScrRunRecords::SetRunConditions(ScrRunConditions conditions)
{
    m_conditions = std::move(conditions);
    m_ownConditions = true;
}

// Creates the table on first use and returns the same one afterwards. Without data, or for an n at
// or above kTableCount, the table stays empty. A live table is filled by AppendFromData, the same
// way it grows later, so its record count always tells where to go on.
CScrTableRecords& CScrRunRecords::GetTable(std::size_t n)
{
    auto& slot = m_tables[n];
    if (!slot) {
        slot = std::make_unique<CScrTableRecords>();
        if (m_data && n < CScrCollectedData::kTableCount) {
            if (m_live)
                AppendFromData(n, *slot);
            else
                slot->LoadFromBlocks(*m_data, n);
        }
    }
    return *slot;
}

// The table's record count is also the index of the next stored record: with 5 in the table and 8
// stored, records 5, 6 and 7 are read. That is why a failed read ends the loop and is not skipped;
// skipping would shift the count against the stored index and lose or repeat records.
std::uint32_t CScrRunRecords::AppendFromData(std::size_t n, CScrTableRecords& table) const
{
    const std::uint32_t have = table.GetRecordCount();
    const std::uint32_t stored = m_data->GetTableRecordCount(n);
    std::uint32_t taken = 0;
    std::vector<float> values;
    for (std::uint32_t i = have; i < stored; ++i) {
        std::uint32_t time = 0;
        if (!m_data->GetTableRecord(n, i, time, values))
            break;  // a block that cannot be read: the rest comes with the next call
        table.AddRecord(time, values.data(), static_cast<std::uint16_t>(values.size()));
        ++taken;
    }
    return taken;
}

// Only tables already created are extended; the others load everything when GetTable first asks
// for them. Views are notified once per table, after its new records are all in, and not at all
// when nothing was added. Returns the total over the tables.
std::size_t CScrRunRecords::TakeNewRecords()
{
    if (!m_data)
        return 0;
    std::size_t added = 0;
    for (auto& [n, table] : m_tables) {
        if (!table || n >= CScrCollectedData::kTableCount)
            continue;
        const std::uint32_t taken = AppendFromData(n, *table);
        if (taken > 0) {
            added += taken;
            table->NotifyChanged();
        }
    }
    return added;
}

const SScrRecordSet* FindScrTable(const CScrRecordSetPool& tables, const CStr& name)
{
    return tables.FindSet(name);
}

// ---------------------------------------------------------------- report

std::unique_ptr<CScrRptView> CScrRpt::CreateView(QWidget* host, const CScrRecordSetPool& tables, CScrRunRecords& run,
                                                 const std::shared_ptr<CSampleLogBase>& log)
{
    return std::make_unique<CScrRptView>(*this, host, tables, run, log);
}

// ---------------------------------------------------------------- view

CScrRptView::CScrRptView(CScrRpt& report, QWidget* host, const CScrRecordSetPool& tables, CScrRunRecords& run,
                         const std::shared_ptr<CSampleLogBase>& log)
    : m_report(report), m_host(host), m_tables(tables), m_run(run), m_log(log)
{
}

CScrRptView::~CScrRptView()
{
    CloseItemView();
}

int CScrRptView::FillItemList(std::vector<CStr>& entries) const
{
    // A data report lists its items, a summary its sub-reports (it shows one
    // at a time), a log report its title.
    struct CList final : IScrRptVisitor {
        explicit CList(std::vector<CStr>& entries) : entries(entries) {}
        void Visit(CScrRptData& data) override
        {
            for (std::size_t i = 0; i < data.GetItemCount(); ++i)
                entries.push_back(data.GetItem(i)->GetTitle());
        }
        void Visit(CScrRptSummary& summary) override
        {
            for (const auto& sub : summary.SubReports())
                entries.push_back(sub->GetTitle());
        }
        void Visit(CScrRptLog& log) override { entries.push_back(log.GetTitle()); }
        std::vector<CStr>& entries;
    } list(entries);
    entries.clear();
    m_report.Accept(list);
    return static_cast<int>(entries.size());
}

// Each Visit checks the index and the needed tables before it closes the open view, so a request
// that cannot be met leaves the present view standing.
void CScrRptView::ShowItem(int i)
{
    struct CShow final : IScrRptVisitor {
        CShow(CScrRptView& view, int i) : view(view), i(i) {}
        void Visit(CScrRptData& data) override
        {
            if (i < 0 || static_cast<std::size_t>(i) >= data.GetItemCount())
                return;
            const SScrRecordSet* table = FindScrTable(view.m_tables, data.GetTableName());
            if (!table)
                return;
            view.CloseItemView();
            // The name was found just above, so the index is that of an existing set. It also
            // selects the run's table, which ties the order of the script's sets to the order of
            // the collected data's tables.
            const auto n = static_cast<std::size_t>(view.m_tables.IndexOfSet(data.GetTableName()));
            CScrTableRecords& records = view.m_run.GetTable(n);
            view.m_itemView = data.GetItem(static_cast<std::size_t>(i))
                                  ->CreateView(view.m_host, table->channels, records);
        }
        void Visit(CScrRptSummary& summary) override
        {
            if (i < 0 || static_cast<std::size_t>(i) >= summary.SubReports().size())
                return;
            // As for a data report: a summary none of whose variables reads a
            // table the script records has nothing to show, so the open view stays.
            const ScrSummaryVariables& variables = summary.Variables();
            // Also true for a summary without variables, which therefore shows nothing new. One
            // variable with a known table is enough to go on.
            if (std::none_of(variables.begin(), variables.end(),
                             [this](const auto& v) { return FindScrTable(view.m_tables, v->tableName) != nullptr; }))
                return;
            view.CloseItemView();
            // Without an installed factory the old view is already closed and none takes its
            // place.
            if (IScrItemWindowFactory* windows = GetScrItemWindowFactory())
                view.m_itemView = windows->CreateSummaryView(*summary.SubReports()[static_cast<std::size_t>(i)],
                                                             view.m_host, view.m_run, view.m_tables);
        }
        void Visit(CScrRptLog& log) override
        {
            // A log report has a single entry, its title, so only index 0 is valid.
            if (i != 0)
                return;
            view.CloseItemView();
            // An expired log gives an empty view.
            if (IScrItemWindowFactory* windows = GetScrItemWindowFactory())
                view.m_itemView = windows->CreateLogView(log, view.m_host, view.m_log.lock());
        }
        CScrRptView& view;
        int i;
    } show(*this, i);
    m_report.Accept(show);
}

// Closes the view before releasing it. With no view open it does nothing, so the destructor and
// ShowItem may call it at any time.
void CScrRptView::CloseItemView()
{
    if (m_itemView) {
        m_itemView->Close();
        m_itemView.reset();
    }
}

void CScrRptView::LayoutItemView()
{
    if (m_itemView)
        m_itemView->Layout();
}
