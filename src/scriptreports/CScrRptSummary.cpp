/*
 * Stores a summary's title, check mark, variables and sub-reports, and runs the sub-reports
 * against a script run. Printing and limit checking both start with FirstDefinedTable and then
 * visit the sub-reports in list order, skipping those whose show condition fails. Cloning goes
 * through the same record code as saving, so the two share one definition of what belongs to a
 * summary. Editing is handed to a window factory that may be absent.
 */
#include "scriptreports/CScrRptSummary.h"

#include "datafiles/SScriptFlavour.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CReportModel.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"

#include <sstream>

namespace {
// A summary holds a handful of variables and sub-reports; a count past
// this is a damaged record, refused before anything is read for it.
constexpr std::uint32_t kMaxSummaryEntries = 10000;
} // namespace

CScrRptSummary::CScrRptSummary(std::int32_t flavour) : m_flavour(flavour)
{
    // The qualified call names this class's version explicitly, since a virtual call in a
    // constructor would not reach a derived override.
    CScrRptSummary::SetDefaults();
}

CScrRptSummary::~CScrRptSummary() = default;

void CScrRptSummary::SetDefaults()
{
    m_title = CStr(scrrpttext::kSummaryTitle);
    m_selected = 1;
}

std::unique_ptr<CScrRptSummaryVar> CScrRptSummary::NewVariable() const
{
    return std::make_unique<CScrRptSummaryVar>(m_flavour);
}

std::unique_ptr<CScrSummarySubRpt> CScrRptSummary::NewSubReport() const
{
    return std::make_unique<CScrSummarySubRpt>(m_flavour, m_variables);
}

std::uint32_t CScrRptSummary::GetSize() const
{
    // The 10 fixed bytes are the version byte, the check mark and the two 32-bit counts (1 + 1 + 4
    // + 4). A change to WriteBody must be matched here and in ReadBody.
    std::uint32_t size = m_title.GetStreamSize() + 10;
    for (const auto& v : m_variables)
        size += v->GetSize();
    for (const auto& s : m_subReports)
        size += s->GetSize();
    return size;
}

bool CScrRptSummary::WriteBody(std::ostream& os) const
{
    m_title.Write(os);
    bin::Write<std::uint8_t>(os, m_selected);
    // Both counts come before any entry, so ReadBody can check them together before it creates a
    // single object.
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_variables.size()));
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_subReports.size()));
    for (const auto& v : m_variables)
        v->Write(os);
    for (const auto& s : m_subReports)
        s->Write(os);
    return static_cast<bool>(os);
}

bool CScrRptSummary::ReadBody(std::istream& is)
{
    m_title.Read(is);
    m_selected = bin::Read<std::uint8_t>(is);
    const auto variables = bin::Read<std::uint32_t>(is);
    const auto subReports = bin::Read<std::uint32_t>(is);
    // The old entries go before the counts are checked, so a refused record leaves both lists
    // empty. A count of exactly 10000 still passes; 10001 is refused.
    m_variables.clear();
    m_subReports.clear();
    if (!is || variables > kMaxSummaryEntries || subReports > kMaxSummaryEntries) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint32_t i = 0; i < variables; ++i) {
        auto v = NewVariable();
        // A failing entry is not added, but the ones read before it stay. The report list drops
        // the whole report when this returns false.
        if (!v->Read(is))
            return false;
        m_variables.push_back(std::move(v));
    }
    for (std::uint32_t i = 0; i < subReports; ++i) {
        auto s = NewSubReport();
        if (!s->Read(is))
            return false;
        m_subReports.push_back(std::move(s));
    }
    return static_cast<bool>(is);
}

// Copies by writing the record to memory and reading it into a new summary of the same flavour. A
// new field is therefore lost in copies until both WriteBody and ReadBody handle it. Variables are
// read rather than copy-constructed, so their names gain no "-Copy".
std::unique_ptr<CScrRpt> CScrRptSummary::Clone() const
{
    std::stringstream ss;
    Write(ss);
    auto copy = std::make_unique<CScrRptSummary>(m_flavour);
    copy->Read(ss);
    return copy;
}

// Only the first defined position counts: a first definition at 127 gives 127, while one at 128
// gives -1. Callers here use just the sign of the result.
int CScrRptSummary::FirstDefinedTable(const CScrRecordSetPool& tables) const
{
    // The formulas name their tables themselves; this table only decides
    // whether the script defines anything to evaluate on. A run that has
    // recorded nothing yet is still evaluated: each result then says it is
    // not available, under its own title.
    for (std::size_t n = 0; n < tables.GetCount(); ++n)
        if (tables.GetAt(n))
            return n < kRunTables ? static_cast<int>(n) : -1;
    return -1;
}

CReportDataItemBase* CScrRptSummary::Generate(CReportTypeData& report, CReportModel& model,
                                              CReportDataItemBase* previous, const CScrRecordSetPool& tables,
                                              CScrRunRecords& run, const std::shared_ptr<CSampleLogBase>&)
{
    // Returning the previous item unchanged lets the caller go on placing later reports below it,
    // as if this summary were not there.
    if (FirstDefinedTable(tables) < 0)
        return previous;
    CReportTextData* text = report.AddText();
    PlaceScrItemBelow(text, previous);
    CReportFont& font = text->Font();
    font.style = CReportFont::kBold;
    font.size = 18;
    font.useStyle = 0;
    text->SetText(m_title);
    text->SetRect(SReportRect{30, 0, 775, 20});
    text->AlignCenter();
    CReportDataItemBase* last = text;
    const ScrRunConditions* conditions = run.GetRunConditions();
    // Each shown sub-report is placed from the item the one before it returned. A hidden one
    // leaves that item untouched, so the next shown one follows directly.
    for (const auto& sub : m_subReports)
        if (sub->IsShown(conditions))
            last = sub->GenerateFor(report, model, last, run, tables);
    return last;
}

// Looks only at the show conditions, not at the tables, so it can be true for a run where Generate
// adds nothing.
bool CScrRptSummary::HasShownItems(const CScrRunRecords& run) const
{
    for (const auto& sub : m_subReports)
        if (sub->IsShown(run.GetRunConditions()))
            return true;
    return false;
}

SStyledTextList CScrRptSummary::CheckLimits(const CScrRecordSetPool& tables, CScrRunRecords& run) const
{
    SStyledTextList list;
    list.title = m_title;
    if (FirstDefinedTable(tables) < 0) {
        SStyledText missing;
        missing.text = m_title;
        // Flag 3 marks the entry as not evaluated. The early return keeps the sub-reports from
        // being checked without a defined table.
        missing.flags[3] = 1;
        list.verdicts.push_back(missing);
        return list;
    }
    for (const auto& sub : m_subReports) {
        if (!sub->IsShown(run.GetRunConditions()))
            continue;
        SStyledText verdict = sub->CheckRun(&run, &tables);
        // A verdict without a flag is left out, so three shown sub-reports of which one sets no
        // flag give two entries.
        if (verdict.HasFlag())
            list.verdicts.push_back(std::move(verdict));
    }
    return list;
}

bool CScrRptSummary::HasEditor() const
{
    return GetScrItemWindowFactory() != nullptr;
}

bool CScrRptSummary::Edit(ui::IWindow* parent, const CScrRecordSetPool& tables)
{
    // The editor restores the summary from its own snapshot on Cancel.
    IScrItemWindowFactory* windows = GetScrItemWindowFactory();
    // Without an installed factory the result is false and nothing is opened, which matches what
    // HasEditor reports.
    return windows && windows->EditSummary(*this, parent, tables);
}
