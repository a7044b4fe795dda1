#pragma once
// CScrRpt: one report of a script test: the log report (kind 0: the sample
// log as a table), the data report (kind 1: an ordered list of items over
// one recorded table) and, later, the summary report (kind 2). Through its
// operations the sample's report run generates it, collects its limit
// verdicts, and the service-test window shows it live (CreateView).
//
// CScrRunRecords is what the reports read of a run: the collected data
// (run conditions) and the records of each recording table, loaded from
// the sample's file when first asked for, or appended by a live run.
// CScrRptView is the live view of a report: it lists the report's items
// and opens the live view of the one the user picks in the host window
// (at most one item view is open at a time).

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "scriptreports/CScrRptItem.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {
class IWindow;
}
class QWidget;

class CScrCollectedData;
class CScrRecordSetPool;
class CScrTableRecords;
struct SScrRecordSet;

// The verdicts of one report under its title.
struct SStyledTextList {
    CStr title;
    std::vector<SStyledText> verdicts;
    // At least one verdict with a flag set.
    bool HasContent() const;
};

class CScrRunRecords {
public:
    // Over the collected data of a sample (none: no run conditions and
    // empty tables until records are appended).
    explicit CScrRunRecords(const CScrCollectedData* data = nullptr);
    ~CScrRunRecords();
    CScrRunRecords(const CScrRunRecords&) = delete;
    CScrRunRecords& operator=(const CScrRunRecords&) = delete;

    const CScrCollectedData* GetCollectedData() const { return m_data; }
    // The run conditions of the collected data, or those set here.
    const ScrRunConditions* GetRunConditions() const;
    void SetRunConditions(ScrRunConditions conditions);
    // The records of table n (0 to 127), loaded from the sample's blocks
    // on first use. A table whose blocks cannot be read is empty.
    CScrTableRecords& GetTable(std::size_t n);
    // A live run: appends to every table loaded so far the records the
    // collected data holds beyond it, in order, and tells that table's
    // views once. The tables are kept as prefixes of the collected tables,
    // so a record reaches the views exactly once however often this runs.
    // Gives the number of records appended.
    std::size_t TakeNewRecords();
    // A live run's tables read the collected data record by record (blocks
    // still in memory included) instead of the saved blocks of the file,
    // which lag behind until the sample is saved.
    void SetLive(bool on) { m_live = on; }

private:
    // Appends the records of collected table n past those `table` holds.
    std::uint32_t AppendFromData(std::size_t n, CScrTableRecords& table) const;

    const CScrCollectedData* m_data;
    bool m_live = false;
    bool m_ownConditions = false;
    ScrRunConditions m_conditions;
    std::map<std::size_t, std::unique_ptr<CScrTableRecords>> m_tables;
};

class CScrRptView;
class CScrRptData;
class CScrRptLog;
class CScrRptSummary;

// A question whose answer depends on a script report's kind: the report
// calls the method of its own kind (CScrRpt::Accept).
class IScrRptVisitor {
public:
    virtual ~IScrRptVisitor() = default;
    virtual void Visit(CScrRptData& report) = 0;
    virtual void Visit(CScrRptSummary& report) = 0;
    virtual void Visit(CScrRptLog& report) = 0;
};

class CScrRpt : public CDataContainer {
public:
    enum EKind : std::uint16_t { kLog = 0, kData = 1, kSummary = 2 };

    virtual EKind GetKind() const = 0;
    virtual void Accept(IScrRptVisitor& visitor) = 0;
    virtual CStr GetTitle() const = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool on) = 0;
    virtual std::unique_ptr<CScrRpt> Clone() const = 0;
    virtual bool HasEditor() const { return false; }
    // The modal editor; false for a kind without one (nothing changes).
    virtual bool Edit(ui::IWindow* parent, const CScrRecordSetPool& tables) { return false; }
    // The live view, created in the host window (a native widget).
    std::unique_ptr<CScrRptView> CreateView(QWidget* host, const CScrRecordSetPool& tables, CScrRunRecords& run,
                                            const std::shared_ptr<CSampleLogBase>& log);
    // Adds the report's output below previous; the last item added.
    virtual CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                          const CScrRecordSetPool& tables, CScrRunRecords& run,
                                          const std::shared_ptr<CSampleLogBase>& log) = 0;
    virtual bool HasShownItems(const CScrRunRecords& run) const = 0;
    virtual SStyledTextList CheckLimits(const CScrRecordSetPool& tables, CScrRunRecords& run) const = 0;
};

class CScrRptView {
public:
    CScrRptView(CScrRpt& report, QWidget* host, const CScrRecordSetPool& tables, CScrRunRecords& run,
                const std::shared_ptr<CSampleLogBase>& log);
    virtual ~CScrRptView();
    CScrRptView(const CScrRptView&) = delete;
    CScrRptView& operator=(const CScrRptView&) = delete;

    virtual bool HasItemList() const { return true; }
    // The entries of the item list (a data report's item titles; a log
    // report's title); the number of entries.
    virtual int FillItemList(std::vector<CStr>& entries) const;
    // Opens the view of entry i (closing the open one first); nothing for
    // an entry outside the list or a table the script does not record.
    virtual void ShowItem(int i);
    virtual void CloseItemView();
    virtual void LayoutItemView();
    CScrRptItemView* GetItemView() const { return m_itemView.get(); }

private:
    CScrRpt& m_report;
    QWidget* m_host;
    const CScrRecordSetPool& m_tables;
    CScrRunRecords& m_run;
    std::weak_ptr<CSampleLogBase> m_log;
    std::unique_ptr<CScrRptItemView> m_itemView;
};

// The table definition of a report's table, or null.
const SScrRecordSet* FindScrTable(const CScrRecordSetPool& tables, const CStr& name);
