#pragma once
// The report document: an ordered list of reports (one per output item of a
// report type), the data-set columns that their tables and graphs refer to by
// id, and a title; saved whole as a report document file ("*.REP") and
// exported as XML.
//
// File form: the magic 0x0306070F, then records with a 16-byte head (tag
// 871, type 2 data-set column / 3 report / 4 title, u32 body length, 8 zero
// bytes). The reader takes each body by its length: an unknown record is
// skipped, a body that does not parse stops the document there, keeping
// what was read before it.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include <pugixml.hpp>

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/ReportLink.h"

class CReportGraphData;
class CReportTableData;

class CReportTypeData : public CLinkBase, public CReportVersionCtrl {
public:
    static constexpr std::uint16_t kTag = 7424;
    static constexpr std::uint16_t kVersion = 16;
    using ItemList = TPtrDList<CReportDataItemBase, CStr>;

    CReportTypeData() : CReportTypeData(CStr()) {}
    explicit CReportTypeData(const CStr& name);
    ~CReportTypeData() override;

    const CStr& GetName() const { return m_name; }
    const CStr& GetCaption() const { return m_caption; }
    void SetCaption(const CStr& caption) { m_caption = caption; }

    CReportTextData* AddText();
    CReportTableData* AddTable();
    CReportGraphData* AddGraph();
    CReportHeaderData* AddHeader();
    // Appends an item made elsewhere (owned from then on).
    CReportDataItemBase* AddItem(std::unique_ptr<CReportDataItemBase> item);
    ItemList& GetItemList() { return m_items; }
    const ItemList& GetItemList() const { return m_items; }
    CReportHeaderData* GetHeader() const { return m_header; }
    void ResolveColumns(CDataSetColumnList* columns);
    // Headers first, then by top coordinate; equal keys keep their order.
    void SortItems();
    // Sorts, then writes every item from column 0 one below the other;
    // reports the total rows and the widest column count.
    void WriteToSheet(IReportSheet& sheet, std::int32_t& rows, std::int32_t& columns);

    void WriteBinary(std::ostream& os) const;
    bool ReadBinary(std::istream& is);
    // "reporttype" named by the caption, or by the name when the caption is empty.
    void WriteXml(pugi::xml_node parent) const;

private:
    CStr m_name;
    CStr m_caption;
    ItemList m_items{false};
    CReportHeaderData* m_header = nullptr;
};

// Why a report document file was not read whole; the offset is the byte of
// the file at which the record that failed begins.
enum class EReportFileProblem { kNone, kNotReportFile, kCutShort, kBadRecord, kUnreadableRecord };
struct SReportFileProblem {
    EReportFileProblem kind = EReportFileProblem::kNone;
    std::uint64_t offset = 0;
};

class CReportModel {
public:
    static constexpr std::uint32_t kMagic = 0x0306070F;
    static constexpr std::uint16_t kRecordTag = 871;
    enum ERecord : std::uint16_t { kColumnRecord = 2, kReportRecord = 3, kTitleRecord = 4 };
    using ReportList = TPtrDList<CReportTypeData, CStr>;

    CReportModel();
    CReportModel(const CReportModel&) = delete;
    CReportModel& operator=(const CReportModel&) = delete;
    virtual ~CReportModel();

    // Replaces a report of the same name.
    CReportTypeData* AddReportTypeData(const CStr& name);
    CReportTypeData* FindReport(const CStr& name);
    void RemoveReport(CReportTypeData* report);
    std::size_t GetReportCount() const { return m_reports.GetCount(); }
    CReportTypeData* GetReportAt(std::size_t i) const { return m_reports.GetAt(i); }
    ReportList& GetReports() { return m_reports; }

    CDataSetColumnList::Node* AddDataSetColumn();
    // The column under that id, created when there is none.
    CDataSetColumn* GetOrAddColumn(std::uint32_t id);
    std::uint32_t GetFreeColumnId() const;
    CDataSetColumnList& GetColumns() { return m_columns; }
    CDataSetColumn* FindColumn(std::uint32_t id) const { return m_columns.FindElement(id); }

    const CStr& GetTitle() const { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    void SetMarked(bool on = true) { m_marked = on; }
    bool IsMarked() const { return m_marked; }

    // How the document is made again from its source as the program stands
    // now (a sample's reports from its file, in the units chosen since):
    // the new document, or null when the source gives none. Empty for a
    // document that cannot be made again (one read from a report file).
    // Not part of the file or XML forms.
    using FRemake = std::function<std::shared_ptr<CReportModel>()>;
    void SetRemake(FRemake remake) { m_remake = std::move(remake); }
    const FRemake& GetRemake() const { return m_remake; }
    // The file of the open document the reports were made from, when they
    // follow its edits (a sample frame's reports): a change of that
    // document's data makes them again. Empty for reports of a file.
    void SetLiveSource(const CStr& path) { m_liveSource = path; }
    const CStr& GetLiveSource() const { return m_liveSource; }

    bool WriteBinary(std::ostream& os) const;
    // False when the magic is missing (the model is then unchanged) or a
    // record was cut short or malformed (the model keeps what came before);
    // the problem, when asked for, says which and where.
    bool ReadBinary(std::istream& is, SReportFileProblem* problem = nullptr);
    void WriteColumnRecord(std::ostream& os, const CDataSetColumn& column) const;
    void WriteReportRecord(std::ostream& os, const CReportTypeData& report) const;
    void WriteTitleRecord(std::ostream& os) const;
    bool ReadColumnRecord(std::istream& body);
    void WriteXml(pugi::xml_node parent) const;

private:
    ReportList m_reports{true};
    CDataSetColumnList m_columns{false};
    CStr m_title;
    CStr m_liveSource;
    bool m_marked = false;
    FRemake m_remake;
};
