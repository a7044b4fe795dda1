#pragma once
// CScrRptData: the data report (kind 1): a title, the name of the recorded
// table it reports, a selected flag and an ordered list of items. It
// generates its title and the output of every shown item over the table's
// records, or one error line when the script records no table of that name
// (text 2204) or the table holds no records (2210).
//
// Record, version 2: title, table name (text records), selected (16 bits),
// item count (16 bits), then each item's kind code and record. Version 1
// holds the title and the table name as 64-character narrow fields. An
// item that cannot be read (an unknown kind, a failed record) leaves the
// report without items.
//
// CScrRptLog: the log report (kind 0): title and selected flag; it prints
// the sample log. Record, version 2: title, selected; version 1 a narrow
// 64-character title.

#include "scriptreports/CScrRpt.h"

namespace ui {
class IWindow;
}

class CScrRptData : public CScrRpt {
public:
    explicit CScrRptData(std::int32_t flavour);
    ~CScrRptData() override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    EKind GetKind() const override { return kData; }
    void Accept(IScrRptVisitor& visitor) override { visitor.Visit(*this); }
    CStr GetTitle() const override { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    bool IsSelected() const override { return m_selected != 0; }
    void SetSelected(bool on) override { m_selected = on ? 1 : 0; }
    std::unique_ptr<CScrRpt> Clone() const override;
    bool HasEditor() const override { return true; }
    bool Edit(ui::IWindow* parent, const CScrRecordSetPool& tables) override;
    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const CScrRecordSetPool& tables, CScrRunRecords& run,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    bool HasShownItems(const CScrRunRecords& run) const override;
    SStyledTextList CheckLimits(const CScrRecordSetPool& tables, CScrRunRecords& run) const override;
    // The report's settings in the report-options listing (then each
    // item's table below the one before); the last table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    std::int32_t GetFlavour() const { return m_flavour; }
    const CStr& GetTableName() const { return m_tableName; }
    void SetTableName(const CStr& name) { m_tableName = name; }
    std::size_t GetItemCount() const { return m_items.size(); }
    CScrRptItem* GetItem(std::size_t i) const { return i < m_items.size() ? m_items[i].get() : nullptr; }
    // Inserts at a position from 0 to the count (a larger one is ignored).
    void InsertItem(std::unique_ptr<CScrRptItem> item, std::size_t position);
    void RemoveItem(std::size_t position);
    // Swaps the items at i and i + 1 (nothing outside the list).
    void SwapItems(std::size_t i);

private:
    std::int32_t m_flavour;
    CStr m_title;
    CStr m_tableName;
    std::uint16_t m_selected = 1;
    std::vector<std::unique_ptr<CScrRptItem>> m_items;
};

class CScrRptLog : public CScrRpt {
public:
    CScrRptLog();

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_title.GetStreamSize() + 3; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    EKind GetKind() const override { return kLog; }
    void Accept(IScrRptVisitor& visitor) override { visitor.Visit(*this); }
    CStr GetTitle() const override { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    bool IsSelected() const override { return m_selected != 0; }
    void SetSelected(bool on) override { m_selected = on ? 1 : 0; }
    std::unique_ptr<CScrRpt> Clone() const override;
    // The sample log's table (through the log's item-table report hook).
    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const CScrRecordSetPool& tables, CScrRunRecords& run,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    bool HasShownItems(const CScrRunRecords&) const override { return true; }
    SStyledTextList CheckLimits(const CScrRecordSetPool&, CScrRunRecords&) const override { return {}; }
    // The report's settings in the report-options listing (then each
    // item's table below the one before); the last table.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

private:
    CStr m_title;
    std::uint16_t m_selected = 1;
};

// The reports of a report list's stored body (16-bit count, then each
// report's kind code and record: 0 log, 1 data, 2 summary). The list is
// read whole or not at all: a kind it cannot read (an unknown code, a
// damaged record) gives no reports, as the list's editor and the count on
// the sample's form show it.
std::vector<std::unique_ptr<CScrRpt>> ReadScrReportList(std::int32_t flavour, const std::string& body);
std::string WriteScrReportList(const std::vector<const CScrRpt*>& reports);
