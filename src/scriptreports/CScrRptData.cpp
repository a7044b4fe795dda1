/*
 * Implements the data report and the log report, and stores and loads the list that holds them.
 * ReadScrReportList picks a class from each kind code and lets the object read its own record. For
 * output, a data report finds its recorded table by name and hands that table's channels and
 * records to its shown items in list order; an item receives the element made before it and
 * returns its own, so the output forms a chain. CheckLimits makes the same table lookup but
 * collects verdicts instead. The log report uses no recorded table.
 */
#include "scriptreports/CScrRptData.h"

#include "datafiles/CSampleLogBase.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/PlainReportTables.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"

#include <sstream>

namespace {

// Item lists are a few dozen entries; a count past this is a damaged record.
constexpr std::uint16_t kMaxItems = 1000;

} // namespace

// ---------------------------------------------------------------- data report

CScrRptData::CScrRptData(std::int32_t flavour) : m_flavour(flavour)
{
    CScrRptData::SetDefaults();
}

CScrRptData::~CScrRptData() = default;

void CScrRptData::SetDefaults()
{
    m_title = u"Report";
    m_tableName = u"Continuous";
    m_selected = 1;
    m_items.clear();
}

// Must match what is written: 1 for the version byte, 4 for the selected flag and the item count,
// and 2 per item for the kind code in front of its record. A field added to WriteBody has to be
// counted here too.
std::uint32_t CScrRptData::GetSize() const
{
    std::uint32_t size = 1 + m_title.GetStreamSize() + m_tableName.GetStreamSize() + 4;
    for (const auto& item : m_items)
        size += 2 + item->GetSize();
    return size;
}

bool CScrRptData::WriteBody(std::ostream& os) const
{
    m_title.Write(os);
    m_tableName.Write(os);
    bin::Write<std::uint16_t>(os, m_selected);
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_items.size()));
    for (const auto& item : m_items)
        if (!WriteScrRptItem(os, *item))
            return false;
    return static_cast<bool>(os);
}

bool CScrRptData::ReadBody(std::istream& is)
{
    // The version decides only how the two texts are stored; the fields after them have the same
    // layout in both versions.
    const std::uint8_t v = GetVersionByte();
    if (v <= 1) {
        m_title.ReadLegacy(is, kScrLegacyText);
        m_tableName.ReadLegacy(is, kScrLegacyText);
    } else {
        m_title.Read(is);
        m_tableName.Read(is);
    }
    m_selected = bin::Read<std::uint16_t>(is) != 0 ? 1 : 0;
    const auto count = bin::Read<std::uint16_t>(is);
    m_items.clear();
    // Tested before the reserve, so a damaged count allocates nothing. Title, table name and
    // selected flag keep the values just read even when false is returned.
    if (!is || count > kMaxItems)
        return false;
    m_items.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<CScrRptItem> item;
        if (!ReadScrRptItem(m_flavour, is, item)) {
            // Items already read are dropped as well, so a report never keeps only the first part
            // of its list.
            m_items.clear();
            return false;
        }
        m_items.push_back(std::move(item));
    }
    return static_cast<bool>(is);
}

std::unique_ptr<CScrRpt> CScrRptData::Clone() const
{
    // Through the record, so the items are deep copies.
    auto copy = std::make_unique<CScrRptData>(m_flavour);
    std::stringstream stream;
    // If the write fails, the copy is still returned, holding the constructor's defaults.
    if (Write(stream))
        copy->Read(stream);
    return copy;
}

bool CScrRptData::Edit(ui::IWindow* parent, const CScrRecordSetPool& tables)
{
    IScrItemWindowFactory* windows = GetScrItemWindowFactory();
    if (!windows)
        return false;
    // The window works directly on this object, so the snapshot has to be taken before it opens.
    // Cancelling restores the snapshot, and the pop runs on both paths to keep pushes and pops
    // balanced.
    PushSnapshot();
    const bool confirmed = windows->EditDataReport(*this, parent, tables);
    if (!confirmed)
        RestoreSnapshot();
    PopSnapshot();
    return confirmed;
}

// Takes ownership in any case: an item refused for its position is destroyed when the parameter
// goes out of scope. With three items, position 3 appends and position 4 is ignored. A null item
// is ignored too, so the loops can use their items without a null test.
void CScrRptData::InsertItem(std::unique_ptr<CScrRptItem> item, std::size_t position)
{
    if (item && position <= m_items.size())
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

// Destroys the item, so a pointer obtained earlier from GetItem for it must no longer be used. A
// position outside the list does nothing.
void CScrRptData::RemoveItem(std::size_t position)
{
    if (position < m_items.size())
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
}

// Only the owning pointers change places; the items stay where they are in memory and pointers
// from GetItem remain valid. With three items, i = 1 swaps the last two and i = 2 does nothing.
void CScrRptData::SwapItems(std::size_t i)
{
    if (i + 1 < m_items.size())
        std::swap(m_items[i], m_items[i + 1]);
}

CReportDataItemBase* CScrRptData::Generate(CReportTypeData& report, CReportModel& model,
                                           CReportDataItemBase* previous, const CScrRecordSetPool& tables,
                                           CScrRunRecords& run, const std::shared_ptr<CSampleLogBase>& log)
{
    const SScrRecordSet* table = FindScrTable(tables, m_tableName);
    CScrTableRecords* records =
        table ? &run.GetTable(static_cast<std::size_t>(tables.IndexOfSet(m_tableName))) : nullptr;
    // The text element is added before the records are tested because it serves either way, as the
    // error line or as the title.
    CReportTextData* text = report.AddText();
    PlaceScrItemBelow(text, previous);
    if (!records || records->GetRecordCount() == 0) {
        text->SetText(FormatFromText(u"Error:%s :  %s") %
                      CStr(table ? scrrpttext::kTableEmpty : scrrpttext::kTableNotRecorded) % m_tableName);
        return text;
    }
    CReportFont& font = text->Font();
    font.style = CReportFont::kBold;
    font.size = 18;
    font.useStyle = 0;
    text->SetText(m_title);
    text->SetRect(SReportRect{30, 0, 775, 20});
    text->AlignCenter();
    // From here table is not null, since records is set only when the table was found. Should no
    // item be shown, the title itself is returned as the element to continue below.
    CReportDataItemBase* last = text;
    const ScrRunConditions* conditions = run.GetRunConditions();
    for (const auto& item : m_items)
        if (item->IsShown(conditions))
            last = item->Generate(report, model, last, table->channels, *records, log);
    return last;
}

// Looks only at the items' show-if conditions, not at the table: a report whose table was not
// recorded can still answer true, and Generate then prints its error line.
bool CScrRptData::HasShownItems(const CScrRunRecords& run) const
{
    for (const auto& item : m_items)
        if (item->IsShown(run.GetRunConditions()))
            return true;
    return false;
}

SStyledTextList CScrRptData::CheckLimits(const CScrRecordSetPool& tables, CScrRunRecords& run) const
{
    SStyledTextList list;
    list.title = m_title;
    const SScrRecordSet* table = FindScrTable(tables, m_tableName);
    CScrTableRecords* records =
        table ? &run.GetTable(static_cast<std::size_t>(tables.IndexOfSet(m_tableName))) : nullptr;
    if (!records || records->GetRecordCount() == 0) {
        // A missing or empty table gives a single verdict that carries the table name and has flag
        // 3 set; no item is judged.
        SStyledText missing;
        missing.text = m_tableName;
        missing.flags[3] = 1;
        list.verdicts.push_back(missing);
        return list;
    }
    for (const auto& item : m_items) {
        if (!item->IsShown(run.GetRunConditions()))
            continue;
        SStyledText verdict = item->CheckLimits(table->channels, *records);
        // Verdicts without a flag are left out, so an empty list means that no shown item reported
        // anything.
        if (verdict.HasFlag())
            list.verdicts.push_back(std::move(verdict));
    }
    return list;
}

// ---------------------------------------------------------------- log report

CScrRptLog::CScrRptLog()
{
    CScrRptLog::SetDefaults();
}

void CScrRptLog::SetDefaults()
{
    m_title = CStr(scrrpttext::kLogReportTitle);
    m_selected = 1;
}

bool CScrRptLog::WriteBody(std::ostream& os) const
{
    m_title.Write(os);
    bin::Write<std::uint16_t>(os, m_selected);
    return static_cast<bool>(os);
}

bool CScrRptLog::ReadBody(std::istream& is)
{
    if (GetVersionByte() <= 1)
        m_title.ReadLegacy(is, kScrLegacyText);
    else
        m_title.Read(is);
    m_selected = bin::Read<std::uint16_t>(is) != 0 ? 1 : 0;
    return static_cast<bool>(is);
}

// Copies field by field, unlike the data report's Clone, so a new member has to be added here by
// hand.
std::unique_ptr<CScrRpt> CScrRptLog::Clone() const
{
    auto copy = std::make_unique<CScrRptLog>();
    copy->m_title = m_title;
    copy->m_selected = m_selected;
    return copy;
}

CReportDataItemBase* CScrRptLog::Generate(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous, const CScrRecordSetPool&, CScrRunRecords&,
                                          const std::shared_ptr<CSampleLogBase>& log)
{
    // Without a log nothing is added and previous is returned, so the next report continues below
    // the same element.
    return log ? AddReportTablesToReport({log->GetReportTable()}, &report, model, previous) : previous;
}

// ---------------------------------------------------------------- report list

std::vector<std::unique_ptr<CScrRpt>> ReadScrReportList(std::int32_t flavour, const std::string& body)
{
    std::vector<std::unique_ptr<CScrRpt>> reports;
    std::istringstream is(body);
    const auto count = bin::Read<std::uint16_t>(is);
    for (std::uint16_t i = 0; i < count && is; ++i) {
        const auto kind = bin::Read<std::uint16_t>(is);
        std::unique_ptr<CScrRpt> report;
        if (kind == CScrRpt::kData)
            report = std::make_unique<CScrRptData>(flavour);
        else if (kind == CScrRpt::kLog)
            report = std::make_unique<CScrRptLog>();
        else if (kind == CScrRpt::kSummary)
            report = std::make_unique<CScrRptSummary>(flavour);
        // The list stores no record lengths, so a record that cannot be read gives no way to find
        // the next one; that is why the whole list is given up.
        if (!report || !is || !report->Read(is))
            return {};
        reports.push_back(std::move(report));
    }
    if (!is)
        return {};
    return reports;
}

std::string WriteScrReportList(const std::vector<const CScrRpt*>& reports)
{
    std::ostringstream os;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(reports.size()));
    for (const CScrRpt* report : reports) {
        // The kind code goes in front of the record because the reader needs it to choose the
        // class before it can read anything else.
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(report->GetKind()));
        report->Write(os);
    }
    return os.str();
}
