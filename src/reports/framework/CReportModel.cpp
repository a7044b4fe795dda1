/*
 * Keeps a set of reports with the data-set columns they draw on, and saves and loads both as a
 * magic number followed by tagged records. Each record body is built in memory first, because its
 * length precedes it. On loading, a report is tied to the column list as soon as it has been read,
 * so column records have to come before the reports that use them. Within a report, items form a
 * linked list that is written in list order; WriteToSheet sorts that list first and stacks the
 * items downwards.
 */
#include "reports/framework/CReportModel.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"

CReportTypeData::CReportTypeData(const CStr& name) : CReportVersionCtrl(kTag, kVersion), m_name(name) {}

CReportTypeData::~CReportTypeData() { m_items.Clear(); }

CReportDataItemBase* CReportTypeData::AddItem(std::unique_ptr<CReportDataItemBase> item)
{
    if (!item)
        return nullptr;
    CReportDataItemBase* raw = item.release();
    m_items.Add(raw, raw->GetName(), true);
    // m_header points into the item list and is set here only if no header is known yet, so the
    // first one added stays current.
    if (!m_header && raw->GetKind() == CReportDataItemBase::kHeader)
        m_header = static_cast<CReportHeaderData*>(raw);
    Notify(0);
    return raw;
}

CReportTextData* CReportTypeData::AddText()
{
    return static_cast<CReportTextData*>(AddItem(CReportDataItemBase::Create(CReportDataItemBase::kText)));
}

CReportTableData* CReportTypeData::AddTable()
{
    return static_cast<CReportTableData*>(AddItem(CReportDataItemBase::Create(CReportDataItemBase::kTable)));
}

CReportGraphData* CReportTypeData::AddGraph()
{
    return static_cast<CReportGraphData*>(AddItem(CReportDataItemBase::Create(CReportDataItemBase::kGraph)));
}

CReportHeaderData* CReportTypeData::AddHeader()
{
    auto* header = static_cast<CReportHeaderData*>(AddItem(CReportDataItemBase::Create(CReportDataItemBase::kHeader)));
    // Unlike AddItem, this makes the newest header the current one even when the report already
    // has one.
    m_header = header;
    return header;
}

// Only tables and graphs directly in the report get the list. Header blocks are passed over, as
// they carry columns of their own.
void CReportTypeData::ResolveColumns(CDataSetColumnList* columns)
{
    for (auto& node : m_items.Nodes()) {
        if (node.element->GetKind() == CReportDataItemBase::kTable)
            static_cast<CReportTableData*>(node.element)->ResolveColumns(columns);
        else if (node.element->GetKind() == CReportDataItemBase::kGraph)
            static_cast<CReportGraphData*>(node.element)->ResolveColumns(columns);
    }
}

// A selection sort on the linked list: headers first, then by top edge. The comparison is strict,
// so items with equal tops keep their relative order. The new order remains in the list and
// therefore shows in later binary and XML output.
void CReportTypeData::SortItems()
{
    auto precedes = [](const CReportDataItemBase* a, const CReportDataItemBase* b) {
        const bool ha = a->GetKind() == CReportDataItemBase::kHeader;
        const bool hb = b->GetKind() == CReportDataItemBase::kHeader;
        if (ha != hb)
            return ha;
        return a->GetRect().top < b->GetRect().top;
    };
    auto& nodes = m_items.Nodes();
    for (auto pos = nodes.begin(); pos != nodes.end(); ++pos) {
        // Move every later item that should come first in front of pos.
        for (auto it = std::next(pos); it != nodes.end();) {
            // Taken before the splice, because afterwards the successor of it is the old pos item.
            auto next = std::next(it);
            if (precedes(it->element, pos->element)) {
                nodes.splice(pos, nodes, it);
                // The moved item now holds this place, so the rest of the pass compares against
                // it. With tops 30, 20, 10 the first pass gives 20, 30, 10 and then 10, 20, 30.
                pos = std::prev(pos);
            }
            it = next;
        }
    }
}

void CReportTypeData::WriteBinary(std::ostream& os) const
{
    WriteVersionWords(os);
    reportio::WriteString(os, m_name);
    reportio::WriteString(os, m_caption);
    bin::Write(os, static_cast<std::uint32_t>(m_items.GetCount()));
    for (const auto& node : m_items.Nodes()) {
        // ReadBinary expects this order for each item: key, kind, then the item's own block.
        reportio::WriteString(os, node.key);
        node.element->WriteKind(os);
        node.element->WriteBinary(os);
    }
}

bool CReportTypeData::ReadBinary(std::istream& is)
{
    ReadVersionWords(is);
    reportio::ReadString(is, m_name);
    reportio::ReadString(is, m_caption);
    const std::uint32_t count = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    m_items.Clear();
    // Reset together with the list, since it points at one of the items just cleared.
    m_header = nullptr;
    // Every item takes at least its name, kind and item-base block.
    if (!reportio::CountFits(is, count, 80))
        return false;
    BeginUpdate();
    bool ok = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        CStr name;
        if (!reportio::ReadString(is, name)) {
            ok = false;
            break;
        }
        auto item = CReportDataItemBase::CreateFromStream(is);
        if (!item) {
            // An unknown kind or a broken record: the item has no length of
            // its own, so the rest of this report cannot be found.
            ok = false;
            break;
        }
        CReportDataItemBase* raw = item.release();
        // Added under the stored key rather than the item's own name, and without AddItem, so
        // there is no notification per item. Items read before a failure stay in the report.
        m_items.Add(raw, name, true);
        if (!m_header && raw->GetKind() == CReportDataItemBase::kHeader)
            m_header = static_cast<CReportHeaderData*>(raw);
    }
    EndUpdate();
    return ok;
}

void CReportTypeData::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node r = parent.append_child("reporttype");
    // The caption, when there is one, replaces the name in the export.
    const CStr& name = m_caption.IsEmpty() ? m_name : m_caption;
    r.append_attribute("name").set_value(name.ToUtf8().c_str());
    for (const auto& node : m_items.Nodes())
        node.element->WriteXml(r);
}

// ---------------------------------------------------------------------------

CReportModel::CReportModel() = default;

CReportModel::~CReportModel()
{
    // Reports go before the columns because their tables and graphs were given this column list by
    // ResolveColumns.
    m_reports.Clear();
    m_columns.Clear();
}

CReportTypeData* CReportModel::AddReportTypeData(const CStr& name)
{
    auto* report = new CReportTypeData(name);
    m_reports.Add(report, name, true);
    return report;
}

CReportTypeData* CReportModel::FindReport(const CStr& name)
{
    auto* node = m_reports.Find(name);
    return node ? node->element : nullptr;
}

void CReportModel::RemoveReport(CReportTypeData* report) { m_reports.Remove(report); }

std::uint32_t CReportModel::GetFreeColumnId() const
{
    // The lowest id not in use, in one pass over the columns: of the ids
    // 0 .. count at least one is free. (Asking the list id by id cost a
    // report set with a few hundred columns millions of steps.)
    std::vector<std::uint8_t> used(m_columns.GetCount() + 1, 0);
    // Ids above the column count cannot affect the answer and are skipped. With ids 0, 1 and 5
    // there are four flags, 5 is ignored and 2 is returned.
    for (const auto& node : m_columns.Nodes())
        if (node.key < used.size())
            used[node.key] = 1;
    std::uint32_t id = 0;
    while (used[id] != 0)
        ++id;
    return id;
}

CDataSetColumnList::Node* CReportModel::AddDataSetColumn() { return m_columns.Add(GetFreeColumnId()); }

CDataSetColumn* CReportModel::GetOrAddColumn(std::uint32_t id)
{
    if (CDataSetColumn* c = m_columns.FindElement(id))
        return c;
    return m_columns.Add(id)->element.get();
}

namespace {

// The head takes 2 + 2 + 4 + 8 = 16 bytes, which ReadBinary relies on as kHead. The length covers
// the body alone, and the last eight bytes are written as zero and ignored on reading.
void WriteRecord(std::ostream& os, std::uint16_t type, const std::string& body)
{
    bin::Write(os, CReportModel::kRecordTag);
    bin::Write(os, type);
    bin::Write(os, static_cast<std::uint32_t>(body.size()));
    bin::Write(os, std::uint64_t{0});
    bin::WriteBytes(os, body.data(), body.size());
}

} // namespace

void CReportModel::WriteColumnRecord(std::ostream& os, const CDataSetColumn& column) const
{
    std::ostringstream body(std::ios::binary);
    column.WriteBinary(body);
    WriteRecord(os, kColumnRecord, body.str());
}

void CReportModel::WriteReportRecord(std::ostream& os, const CReportTypeData& report) const
{
    std::ostringstream body(std::ios::binary);
    report.WriteBinary(body);
    WriteRecord(os, kReportRecord, body.str());
}

void CReportModel::WriteTitleRecord(std::ostream& os) const
{
    std::ostringstream body(std::ios::binary);
    reportio::WriteString(body, m_title);
    WriteRecord(os, kTitleRecord, body.str());
}

bool CReportModel::WriteBinary(std::ostream& os) const
{
    bin::Write(os, kMagic);
    // Columns are written ahead of the reports so that ReadBinary has them in place when it
    // resolves each report.
    for (const auto& node : m_columns.Nodes())
        WriteColumnRecord(os, *node.element);
    for (const auto& node : m_reports.Nodes())
        WriteReportRecord(os, *node.element);
    WriteTitleRecord(os);
    return static_cast<bool>(os);
}

bool CReportModel::ReadColumnRecord(std::istream& body)
{
    const auto start = body.tellg();
    // The real id is known only after the body is read, so the column starts under a free
    // provisional key and is removed again if reading fails.
    auto* node = m_columns.Add(GetFreeColumnId());
    if (!node->element->ReadBinary(body)) {
        m_columns.Remove(node);
        return false;
    }
    const std::uint32_t id = node->element->GetId();
    for (auto& other : m_columns.Nodes()) {
        if (&other != node && other.key == id) {
            // A repeated id: read the body again into the column that has it
            // (its texts are appended to, its values replaced).
            m_columns.Remove(node);
            // The first read may have left the stream in an end or fail state, which has to be
            // cleared for the seek to work.
            body.clear();
            body.seekg(start);
            return other.element->ReadBinary(body);
        }
    }
    // Replaces the provisional key, so that lookups by the stored id find the column.
    node->key = id;
    return true;
}

bool CReportModel::ReadBinary(std::istream& is, SReportFileProblem* problem)
{
    const auto start = is.tellg();
    const auto fail = [&](EReportFileProblem kind, std::streamoff at) {
        if (problem) {
            problem->kind = kind;
            // Offsets count from where the model began in the stream, not from the stream's own
            // start. A failed tellg yields -1, which is raised to 0.
            problem->offset = static_cast<std::uint64_t>(std::max<std::streamoff>(at - start, 0));
        }
        return false;
    };
    const std::uint32_t magic = bin::Read<std::uint32_t>(is);
    if (!is || magic != kMagic)
        return fail(EReportFileProblem::kNotReportFile, start);
    // Nothing is cleared until the magic number matches, so a file of another kind leaves the
    // current model as it was. Later failures keep whatever has been loaded by then.
    m_reports.Clear();
    m_columns.Clear();
    constexpr std::uint64_t kHead = 16;
    while (reportio::BytesLeft(is) > kHead) {
        const std::streamoff at = is.tellg();
        const auto tag = bin::Read<std::uint16_t>(is);
        const auto type = bin::Read<std::uint16_t>(is);
        const auto length = bin::Read<std::uint32_t>(is);
        (void)bin::Read<std::uint64_t>(is);
        if (!is || tag != kRecordTag)
            return fail(EReportFileProblem::kBadRecord, at);
        // Tested before the skip and the allocation below, both of which trust the length.
        if (length > reportio::BytesLeft(is))
            return fail(EReportFileProblem::kCutShort, at);
        // Record types not handled here are stepped over by their length, so they do not stop the
        // load.
        if (type != kColumnRecord && type != kReportRecord && type != kTitleRecord) {
            is.seekg(static_cast<std::streamoff>(length), std::ios::cur);
            continue;
        }
        std::string bytes(length, '\0');
        if (!bin::ReadBytes(is, bytes.data(), bytes.size()))
            return fail(EReportFileProblem::kCutShort, at);
        // A separate stream confines each reader to its own record: it cannot run into the next
        // one, and unread bytes at the end of a body do no harm.
        std::istringstream body(bytes, std::ios::binary);
        if (type == kColumnRecord) {
            if (!ReadColumnRecord(body))
                return fail(EReportFileProblem::kUnreadableRecord, at);
        } else if (type == kReportRecord) {
            auto report = std::make_unique<CReportTypeData>();
            const bool ok = report->ReadBinary(body);
            report->ResolveColumns(&m_columns);
            CReportTypeData* raw = report.release();
            // Added before ok is tested, so a report that broke off midway still keeps its
            // readable items in the model.
            m_reports.Add(raw, raw->GetName(), true);
            if (!ok)
                return fail(EReportFileProblem::kUnreadableRecord, at);
        } else {
            CStr title;
            // Read into a local first, so a broken title record leaves m_title unchanged.
            if (!reportio::ReadString(body, title))
                return fail(EReportFileProblem::kUnreadableRecord, at);
            m_title = title;
        }
    }
    // The writer ends every file on a whole record: bytes left over that
    // cannot hold a record head are the start of one the file lost.
    if (reportio::BytesLeft(is) > 0)
        return fail(EReportFileProblem::kCutShort, is.tellg());
    return true;
}

void CReportModel::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node m = parent.append_child("reportmodel");
    m.append_child("title").text().set(m_title.ToUtf8().c_str());
    for (const auto& node : m_reports.Nodes())
        node.element->WriteXml(m);
}

void CReportTypeData::WriteToSheet(IReportSheet& sheet, std::int32_t& rows, std::int32_t& columns)
{
    SortItems();
    rows = 0;
    columns = 0;
    for (const auto& node : m_items.Nodes()) {
        std::int32_t r = 0;
        std::int32_t c = 0;
        // rows doubles as the next free row. An item of 5 rows by 2 columns followed by one of 3
        // by 6 puts the second at row 5 and ends with rows 8 and columns 6.
        node.element->WriteToSheet(sheet, rows, 0, r, c);
        rows += r;
        columns = std::max(columns, c);
    }
}
