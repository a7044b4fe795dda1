/*
 * Turns one sample and its overlays into a finished report document, all from the constructor.
 * Data sets come first because the report types calculate from this list; the types are then
 * selected and recalculated, and what went wrong is gathered as problem lines. The error report is
 * written from those lines before the reports of the single output items. The visited types and
 * their success flags are two parallel vectors, so both must keep the same order and length
 * throughout the run.
 */
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/ReportTextIds.h"

#include "foundation/CFormat.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportGridDefaults.h"

namespace {

using reporttext::kTextSampleFile;
constexpr int kTextOverlayMissing = 2629;
constexpr int kTextMarkedTitle = 3658;
constexpr int kTextErrorTable = 5072;
constexpr int kTextNoOutput = 6456;
constexpr int kTextNoOutputName = 6458;
// Why: a type whose calculation succeeded shows no item only when none of
// its output items is switched on.
constexpr int kTextNoOutputCause = 57210;
constexpr char16_t kErrorReportName[] = u"Error Report";

} // namespace

CGasAdsReportGen::CGasAdsReportGen(IReportSample& sample, CReportModel* model, IReportSampleOpener& opener,
                                   EReportRunPurpose purpose)
    : GADList(true, purpose), m_sample(sample)
{
    BuildDataSets(opener);
    // Without a model the visited types stay empty and no header is ever made.
    if (!model)
        return;
    SelectReportTypes();
    m_initialised.assign(m_visited.size(), false);
    for (std::size_t p = 0; p < m_visited.size(); ++p) {
        CReportType* type = m_visited[p];
        // The report types live with the sample's options from run to run:
        // each run shows the errors and notes of its own calculation only.
        m_initialised[p] = type->Recalculate(*this);
    }
    // Only types that calculated well are checked here. A failed one gets a report of its own in
    // Produce, so it needs no problem line.
    for (std::size_t p = 0; p < m_visited.size(); ++p)
        if (m_initialised[p] && m_visited[p]->GetItemCount() == 0)
            AddProblem(kNoOutput, &m_sample, m_visited[p]->GetName(), 0);
    // Both sources of problem lines, the data sets and the types without items, must be finished
    // by now: a line added later would not reach the table.
    if (!m_problems.empty())
        AddErrorReport(*model);
    Produce(*model);
}

CGasAdsReportGen::~CGasAdsReportGen()
{
    // The data sets point at the overlay samples: they go first.
    RemoveAll();
    for (auto& overlay : m_overlays)
        overlay.reset();
    m_problems.clear();
}

// Made on first use and then kept, so the sample's header facts are gathered once for the error
// report and all item reports.
const CGasAdsReportHeader& CGasAdsReportGen::Header()
{
    if (!m_header)
        m_header = std::make_unique<CGasAdsReportHeader>(m_sample);
    return *m_header;
}

// Null for a slot outside 0 to 24, and also for a slot whose name is empty or whose file is
// missing or could not be opened.
IReportSample* CGasAdsReportGen::GetOverlaySample(int slot) const
{
    return slot >= 0 && slot < kOverlaySlots ? m_overlays[static_cast<std::size_t>(slot)].get() : nullptr;
}

// The meaning of text follows the kind: a full path for a missing overlay or a data set problem, a
// report type's name for missing output. The sample is used for data set problems only, so the
// other kinds may pass null. An unknown kind leaves the line empty and adds nothing.
void CGasAdsReportGen::AddProblem(int kind, const IReportSample* sample, const CStr& text, int dataCode)
{
    CStr line;
    switch (kind) {
    case kOverlayMissing:
        line = (FormatFromResource(kTextOverlayMissing) % text).Str();
        break;
    case kNoOutput:
        line = CStr(kTextNoOutput) + CStr(u"  ") + (FormatFromResource(kTextNoOutputName) % text).Str() + CStr(u" ") +
               CStr(kTextNoOutputCause);
        break;
    case kDataSetProblem: {
        // The collected data's message for the code; a code without one
        // adds nothing (an empty line would say nothing either).
        const CStr message = sample ? sample->GetDataProblemText(dataCode) : CStr();
        if (message.IsEmpty())
            return;
        // A message about an overlay is preceded by a line naming its file; one about the main
        // sample stands alone.
        if (sample != &m_sample)
            line = CStr(u"\n") + CStr(kTextSampleFile) + CStr(u" ") + text + CStr(u"\n");
        line += message;
        line += CStr(u"\n");
        break;
    }
    default:
        break;
    }
    if (!line.IsEmpty())
        m_problems.push_back(line);
}

void CGasAdsReportGen::BuildDataSets(IReportSampleOpener& opener)
{
    auto main = std::make_unique<GAD>(&m_sample);
    m_mainDataCode = m_sample.BuildDataSet(*main);
    if (m_mainDataCode != 0)
        AddProblem(kDataSetProblem, &m_sample, CStr(), m_mainDataCode);
    Add(std::move(main));

    CReportOptionsBase* options = m_sample.GetReportOptions();
    if (!options)
        return;
    // Overlay names that are not absolute are resolved against this path, so they follow the main
    // sample and not the working directory.
    const CFileSpec samplePath = m_sample.GetFileSpec();
    for (int slot = 0; slot < kOverlaySlots; ++slot) {
        const CStr& name = options->GetOverlayList().GetName(slot);
        if (name.IsEmpty())
            continue;
        CFileSpec path(name);
        if (!path.IsAbsolute())
            path.ResolveRelative(samplePath);
        if (!opener.FileExists(path)) {
            AddProblem(kOverlayMissing, nullptr, path.GetFullPath(), 0);
            continue;
        }
        std::unique_ptr<IReportSample> overlay = opener.OpenSample(path);
        if (!overlay)
            continue; // exists but is no sample: left out without a problem line
        // The raw pointer is taken before the move empties the unique_ptr. The sample object
        // itself stays where it is, so the data set's pointer holds as long as m_overlays keeps
        // the sample.
        IReportSample* held = overlay.get();
        m_overlays[static_cast<std::size_t>(slot)] = std::move(overlay);
        auto set = std::make_unique<GAD>(held);
        if (const int code = held->BuildDataSet(*set); code != 0)
            AddProblem(kDataSetProblem, held, path.GetFullPath(), code);
        // The set is added even when its code is not 0. Slots left out leave no gap: with slots 0
        // and 2 opened and slot 1 empty, the list holds the main sample, slot 0 and slot 2, so a
        // list position is not a slot number.
        Add(std::move(set));
    }
}

void CGasAdsReportGen::SelectReportTypes()
{
    // Every selected report type in report-list order; an unavailable one is
    // skipped without cutting the later ones off.
    m_visited.clear();
    CReportOptionsBase* options = m_sample.GetReportOptions();
    if (!options)
        return;
    const CReportListBase& list = options->GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        CReportTypeBase* base = list.GetAt(i);
        // Comparing with FindReport's answer keeps one entry per id: when two entries share an id,
        // only the one the list itself finds is visited.
        if (!base || !options->IsReportSelected(base->GetReportId()) || list.FindReport(base->GetReportId()) != base)
            continue;
        if (!base->IsAvailable())
            continue;
        // An entry that is not a CReportType cannot be run by this generator and is passed over
        // without a problem line.
        if (auto* type = dynamic_cast<CReportType*>(base))
            m_visited.push_back(type);
    }
}

void CGasAdsReportGen::FillHeader(CReportModel& model, CReportTypeData& report, bool& ok)
{
    CReportHeaderData* header = report.AddHeader();
    if (!header) {
        ok = false;
        return;
    }
    Header().Fill(*header);
    CReportOptionsBase* options = m_sample.GetReportOptions();
    const CStr headerText = options ? options->GetHeaderText() : CStr();
    // Must follow Fill, which sets a title of its own from the options. A marked model shows its
    // title even when the user switched the header text off; otherwise the user's setting decides.
    if (model.IsMarked()) {
        header->SetShowTitle(true);
        header->SetTitleText((FormatFromResource(kTextMarkedTitle) % headerText).Str());
    } else {
        header->SetShowTitle(options && options->GetHeaderTextShown() != 0);
        header->SetTitleText(headerText);
    }
    ok = true;
}

void CGasAdsReportGen::AddErrorReport(CReportModel& model)
{
    CReportTypeData* report = model.AddReportTypeData(CStr(kErrorReportName));
    CReportHeaderData* header = report->AddHeader();
    // The error report goes on without a header block, so the problem lines are still shown.
    if (header) {
        Header().Fill(*header);
        CReportOptionsBase* options = m_sample.GetReportOptions();
        header->SetShowTitle(options && options->GetHeaderTextShown() != 0);
        header->SetTitleText(options ? options->GetHeaderText() : CStr());
    }
    CReportTableData* table = report->AddTable();
    table->SetTitle(CStr(kTextErrorTable));
    table->SetRect(SReportRect{75, 0, 775, 50});
    table->SetDisplayFlag1(false);
    table->ShowColumnHeadings(false);
    table->SetDisplayFlag2(false);
    // Looked up before it is made: a second column of the same id would
    // break the column binding after a reload.
    CDataSetColumn* column = model.GetOrAddColumn(kErrorColumnId);
    for (const CStr& line : m_problems)
        column->AddString(line);
    STableColumnInfo* info = table->InsertColumn(-1, CStr(), column);
    // Clears the alignment bits alone and leaves the column's other flags as InsertColumn set
    // them.
    info->flags = static_cast<std::uint8_t>(info->flags & ~STableColumnInfo::kAlignMask);
    table->SetColumnWidth(info->position, 500);
}

void CGasAdsReportGen::Produce(CReportModel& model)
{
    for (std::size_t p = 0; p < m_visited.size(); ++p) {
        CReportType* type = m_visited[p];
        const bool ok = m_initialised[p];
        // A failed type is not asked for its item count; it gets exactly one pass, named after the
        // type, in which DoReport can write its note.
        const unsigned items = ok ? type->GetItemCount() : 1;
        for (unsigned k = 0; k < items; ++k) {
            const CStr name = ok ? type->GetItemName(k) : type->GetName();
            CReportTypeData* report = model.AddReportTypeData(name);
            bool headerMade = false;
            FillHeader(model, *report, headerMade);
            // Ends the whole production, not just this report; the reports already added stay in
            // the model.
            if (!headerMade)
                return;
            type->DoReport(k, model, *report, *this, nullptr);
            // Every report graph draws the grid lines the user chose for
            // graphs, whatever report type built it.
            ApplyReportGridDefaults(*report);
        }
    }
}
