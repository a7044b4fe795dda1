/*
 * Implements the calculate, note and print steps that the report types share. Recalculate clears
 * the previous state, runs the type's DoInitReport and stamps the outcome with the list's serial;
 * the note helpers called while a report is written read that stamp to decide whether a "not
 * generated" note is due. Along the way the calculation fills m_errors, which DoError prints as a
 * table and GetFailureCause searches for a cause. Layout is a chain: each writer takes the
 * previous item and returns the last one it added, or previous itself when it added nothing.
 */
#include "reports/framework/CReportType.h"

#include "reports/framework/InteractiveEditorRegistry.h"

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportTypeRows.h"

namespace {

constexpr int kTextDefaultReport = 6461;
constexpr int kTextWarningNote = 8054;
constexpr std::int32_t kItemGap = 6;

// The text of the output items' names by report id (0: none).
int ItemNameText(std::uint16_t id)
{
    switch (id) {
    case 100: return 6169;
    case 101: return 6202;
    case 102: return 5488;
    case 103: return 5201;
    case 104: return 5131;
    case 105: return 5607;
    case 106: return 5221;
    case 107: return 5223;
    case 108: return 5791;
    case 109: return 5626;
    case 110: return 5951;
    case 111: return 6481;
    // The one name that is not fixed: it depends on the option key at the moment of the call, so
    // the text should not be cached across a change of that switch.
    case 112: return IsOptionKeySet(kSecureAccountSwitch) ? 3724 : 3313;
    case 113: return 7211;
    case 114: return 7241;
    case 116: return 7286;
    case 117: return 7322;
    case 118: return 7392;
    case 119: return 7393;
    case 120: return 7831;
    case 121: return 7833;
    case 122: return 7991;
    case 123: return 8174;
    case 125: return 7445;
    default: return 0;
    }
}

// A null previous leaves the item at the top its rectangle gives it, so callers must set the
// rectangle first and may pass previous through unchecked.
void PlaceFirst(CReportDataItemBase& item, CReportDataItemBase* previous)
{
    if (previous)
        item.PlaceBelow(previous, kItemGap);
}

} // namespace

// ---------------------------------------------------------------- CReport

bool CReport::AddError(const CStr& text)
{
    // The add operations in this class all end here, so this single test is what silences a
    // calculation made under CErrorCollectionPause.
    if (!IsErrorCollectionOn())
        return false;
    m_errors.push_back(text);
    return true;
}

bool CReport::AddErrorId(int textNumber) { return AddError(CStr(textNumber)); }

bool CReport::AddMemoryError() { return AddError(CStr(kMemoryError)); }

// The class text comes from the concrete type, so a T-plot type answering "TPlotReportType" gets a
// row that ends in "passed to class TPlotReportType".
bool CReport::AddNoDataError() { return AddError(CStr(kNoDataError) + GetClassText()); }

CReportTableData* CReport::DoError(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous)
{
    CReportTableData* table = report.AddTable();
    table->SetTitle(GetName());
    table->SetRect(SReportRect{75, 0, 775, 50});
    PlaceFirst(*table, previous);
    table->SetDisplayFlag1(false);
    table->ShowColumnHeadings(false);
    table->SetDisplayFlag2(false);
    CDataSetColumn* column = model.AddDataSetColumn()->element.get();
    // The table gets at least one row even when nothing was recorded; the loop below then adds
    // none.
    if (m_errors.empty())
        column->AddString(CStr(kNoErrorsError));
    for (const CStr& e : m_errors)
        column->AddString(e);
    STableColumnInfo* info = table->InsertColumn(-1, CStr(), column);
    // Clears only the alignment bits and leaves the column's other flags as InsertColumn set them.
    info->flags = static_cast<std::uint8_t>(info->flags & ~STableColumnInfo::kAlignMask);
    table->SetColumnWidth(info->position, 500);
    return table;
}

// ---------------------------------------------------------------- ids

const SReportTypeRow* FindReportTypeRow(std::uint16_t reportId)
{
    // A linear search that returns the first match as a pointer into the static table, so the
    // caller must not free it and has to handle null for an unknown id.
    for (const SReportTypeRow& row : kReportTypeRows)
        if (row.reportId == reportId)
            return &row;
    return nullptr;
}

CStr GetDefaultItemName(std::uint16_t reportId, unsigned k)
{
    const int text = ItemNameText(reportId);
    CStr name = text != 0 ? CStr(text) : CStr();
    // Items count from 0 but are shown from 1: k = 0 gives the bare name, k = 1 appends " - 2". An
    // id without a text stays empty whatever k is.
    if (text != 0 && k != 0)
        name += (CFormat(u" - %d") % (k + 1)).Str();
    return name;
}

// ---------------------------------------------------------------- CReportType

std::uint16_t CReportType::GetSectionType() const
{
    const SReportTypeRow* row = FindReportTypeRow(GetReportId());
    return row ? row->sectionType : 0;
}

// The availability switch is kept in CReport's parameter, so SetParameter on a report type changes
// what GetAvailabilitySwitch answers. The parent is held as a plain pointer that this class does
// not delete.
CReportType::CReportType(CBaseDataContainer* parent, int availabilitySwitch)
    : CReport(availabilitySwitch), m_parent(parent)
{
}

CStr CReportType::GetDisplayText(unsigned k) const
{
    (void)k;
    return GetDisplayName();
}

std::uint16_t CReportType::GetUsedSampleCount(const GADList& list) const
{
    if (list.GetCount() == 0)
        return 0;
    // The stored overlay switch counts only while an editor is working on the report; a document
    // run asks the type's options instead.
    const bool all = IsInteractive() ? GetOverlaySamples() : WantsOverlaySamples();
    // The count is capped before it is narrowed to 16 bits. Without the cap a list of 70000 would
    // wrap to 4464; with it the answer is 65535.
    return all ? static_cast<std::uint16_t>(std::min<std::size_t>(list.GetCount(), 0xFFFF)) : 1;
}

CReportDataItemBase* CReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                           CReportDataItemBase* previous)
{
    (void)k;
    CReportTableData* table = report.AddTable();
    table->SetTitle(CStr(kTextDefaultReport));
    table->SetRect(SReportRect{75, 0, 775, 50});
    PlaceFirst(*table, previous);
    table->SetDisplayFlag1(false);
    table->ShowColumnHeadings(true);
    table->SetDisplayFlag2(false);
    CDataSetColumn* column = model.AddDataSetColumn()->element.get();
    column->AddString(CStr());
    const GAD* first = list.GetAt(0);
    column->AddString(first ? first->GetSampleFileSpec().GetFullPath() : CStr());
    STableColumnInfo* info = table->InsertColumn(-1, CStr(), column);
    table->SetColumnWidth(info->position, 500);
    info->SetAlignment(STableColumnInfo::kAlignRight);
    return table;
}

bool CReportType::OpenInteractiveEditor(unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    const InteractiveEditorOpener* opener = FindInteractiveEditor(GetReportId());
    // Both tests must pass: an opener may be registered for the id while n lies beyond the editors
    // this type offers.
    if (!opener || n >= GetInteractiveEditorCount())
        return false;
    return (*opener)(*this, n, parent, std::move(data));
}

bool CReportType::HasInteractiveEditor() const
{
    return GetInteractiveEditorCount() > 0 && FindInteractiveEditor(GetReportId()) != nullptr;
}

CReportDataItemBase* CReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                  CReportDataItemBase* previous)
{
    (void)list, (void)report, (void)model;
    return previous;
}

CReportDataItemBase* CReportType::AddNote(const CStr& text, CReportTypeData& report, CReportDataItemBase* previous)
{
    CReportTextData* note = report.AddText();
    note->SetText(text);
    note->SetRect(SReportRect{0, 0, 775, 25});
    note->AlignCenter();
    CReportFont font = note->GetFont();
    font.useStyle = 1;
    font.styleIndex = 2;
    note->SetFont(font);
    PlaceFirst(*note, previous);
    return note;
}

CStr CReportType::OverlayLabel(const GAD* set)
{
    CStr label(5416);
    if (set)
        label.Append(set->GetSampleFileSpec().GetCompactPath(54));
    return label;
}

bool CReportType::AddOverlayNoteOnce(const CStr& label, std::span<CStr> remembered)
{
    // Looks through all slots before recording, so a second pass over the same data sets adds no
    // rows for labels already held.
    if (std::any_of(remembered.begin(), remembered.end(), [&label](const CStr& s) { return s.Equals(label); }))
        return false;
    AddErrorId(5417);
    AddError(label);
    // With the slots full the label is recorded but not remembered, so a later pass records it
    // again. m_overlayNotes has 25 slots, enough for data sets 1 to 25.
    for (CStr& slot : remembered)
        if (slot.IsEmpty()) {
            slot = label;
            break;
        }
    return true;
}

CStr CReportType::NoteDataSet(unsigned i, const GAD* set)
{
    if (i > 0) {
        CStr label = OverlayLabel(set);
        AddOverlayNoteOnce(label, m_overlayNotes);
        // The label is returned even when its note was suppressed as a repeat, because the caller
        // still needs the name for its own error rows.
        return label;
    }
    if (!m_mainNoted)
        AddErrorId(5422);
    m_mainNoted = true;
    return CStr(5422);
}

void CReportType::NoteDataSetCalculated()
{
    if (!m_calculatedNoted)
        AddErrorId(5420);
    m_calculatedNoted = true;
}

void CReportType::BeginCalculation()
{
    ClearErrors();
    // Zero stands for "not calculated", which is why m_calculatedOk needs no reset:
    // HasCalculationFailed tests for zero before it looks at the flag.
    m_calculatedList = 0;
    m_mainNoted = false;
    m_calculatedNoted = false;
    m_overlayNotes = {};
    // Lets a derived type drop labels it remembers itself; otherwise its overlay notes would be
    // missing from the next calculation, since the rows were just cleared.
    ForgetCalculationNotes();
}

bool CReportType::Recalculate(GADList& list)
{
    BeginCalculation();
    m_calculatedOk = DoInitReport(list, GetUsedSampleCount(list));
    // The serial is stored only after DoInitReport returns, so during the calculation
    // HasCalculationFailed still answers false.
    m_calculatedList = list.GetSerial();
    return m_calculatedOk;
}

bool CReportType::CalculateEachDataSet(GADList& list, unsigned n, std::span<std::uint8_t> failed,
                                       bool& notGenerated, const std::function<bool(const GAD&)>& calculate)
{
    // This exit comes before the outputs are reset, so notGenerated and failed keep the caller's
    // values when there is no data.
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    notGenerated = false;
    std::fill(failed.begin(), failed.end(), std::uint8_t{0});
    // Example: n = 5 with 3 data sets gives count = 3. If data set 1 then fails, failed[1] becomes
    // 1, notGenerated is true, data set 2 is still calculated and the result is true.
    const unsigned count = std::min<unsigned>(n, static_cast<unsigned>(list.GetCount()));
    for (unsigned i = 0; i < count; ++i) {
        const GAD& set = *list.GetAt(i);
        NoteDataSet(i, &set);
        if (calculate(set)) {
            NoteDataSetCalculated();
        } else {
            notGenerated = true;
            // A failed main sample ends the run before any overlay is tried. It shows in the false
            // result and notGenerated, not in failed[0].
            if (i == 0)
                return false;
            // The caller's span may be shorter than the list; a failure beyond its end is reported
            // by notGenerated alone.
            if (i < failed.size())
                failed[i] = 1;
        }
    }
    // Each call may overwrite the results the type keeps, so the main sample is calculated last
    // again. Its first pass already succeeded, and the result of this one is not examined.
    if (count > 1)
        calculate(*list.GetAt(0));
    return true;
}

bool CReportType::HasCalculationFailed(const GADList& list) const
{
    // The serial must match because a failure on another list says nothing about this one.
    return m_calculatedList != 0 && m_calculatedList == list.GetSerial() && !m_calculatedOk;
}

CStr CReport::GetFailureCause() const
{
    // Overlay rows carry a file path after text 5416, so they are recognised by their beginning,
    // while the fixed notes are compared whole.
    const CStr overlay(5416);
    for (const CStr& row : m_errors) {
        const std::u16string& text = row.Str();
        if (row.IsEmpty() || row.Equals(CStr(5422)) || row.Equals(CStr(5417)) || row.Equals(CStr(5420)) ||
            row.Equals(CStr(5415)) || row.Equals(CStr(5071)) || text.starts_with(overlay.Str()))
            continue;
        return row;
    }
    return CStr(5071);
}

CReportDataItemBase* CReportType::AddNotGeneratedNote(GADList& list, CReportTypeData& report,
                                                      CReportDataItemBase* previous)
{
    // The run (or the editor) calculated the type on this list already: a
    // second calculation would only list its error rows again.
    const bool ok = m_calculatedList == list.GetSerial() ? m_calculatedOk
                                                         : DoInitReport(list, GetUsedSampleCount(list));
    if (ok)
        return previous;
    return AddNote((CFormat(u"%s not generated.") % GetName()).Str(), report, previous);
}

CReportDataItemBase* CReportType::AddWarningNote(GADList& list, CReportTypeData& report, CReportDataItemBase* previous)
{
    // Coverage is tested first, so the type's warning checks run only for a report the validation
    // report covers.
    if (IsCoveredByValidation(list) && CheckWarnings(list))
        return AddNote(CStr(kTextWarningNote), report, previous);
    return previous;
}

CReportDataItemBase* CReportType::DoItemBelowWarningNote(
    bool errorItem, CReportModel& model, CReportTypeData& report, GADList& list, CReportDataItemBase* previous,
    const std::function<CReportDataItemBase*(CReportDataItemBase* below)>& writeItem)
{
    // The note is added before the error and empty-list cases are tested. Only writeItem receives
    // it as the item to be placed below; it equals previous when no note was due.
    CReportDataItemBase* below = AddWarningNote(list, report, previous);
    if (errorItem)
        return DoError(report, model, previous);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return previous;
    }
    return writeItem(below);
}

bool CReportType::IsCoveredByValidation(const GADList& list) const
{
    const GAD* first = list.GetAt(0);
    IReportSample* sample = first ? first->GetSample() : nullptr;
    CReportOptionsBase* options = sample ? sample->GetReportOptions() : nullptr;
    if (!options)
        return false;
    const CReportListBase& reports = options->GetReportList();
    const std::uint16_t id = GetReportId();
    // The report must be in the sample's list, and both it and the validation report must be
    // selected; being listed alone is not enough.
    if (!reports.FindReport(id) || !options->IsReportSelected(ReportID::kValidation) || !options->IsReportSelected(id))
        return false;
    // The cast gives null when the list has no validation entry or the entry is not a CReportType,
    // and the answer is then false.
    const auto* validation = dynamic_cast<const CReportType*>(reports.FindReport(ReportID::kValidation));
    return validation && validation->CoversReport(id);
}

bool CReportType::EditPressurePoints(IPointsEditorView& view, CPressureRange* second, std::uint16_t* flag)
{
    IReportSample* sample = view.GetOwningSample();
    if (!view.HasWindow() || !sample)
        return false;
    GAD set(sample);
    sample->BuildDataSet(set);
    // Copies are taken before the dialog opens because it edits m_range, the second range and the
    // flag in place.
    const CPressureRange range = m_range;
    const CPressureRange secondRange = second ? *second : CPressureRange();
    const std::uint16_t flagValue = flag ? *flag : 0;
    // The dialog's choices reach the sample's points as they are made
    // (GAD::SetPointSelections); a cancel puts them back too.
    const CReportPointTable before = set.GetIsothermPoints();
    const bool variant = second != nullptr || flag != nullptr;
    if (!view.RunPointsDialog(variant ? 5173 : 5175, GetName(), GetReportId(), set, m_range, second, flag)) {
        // Restores only this report's exclusion bits and leaves those of other reports alone. The
        // smaller of the two counts keeps the index within both the saved table and the sample's
        // points.
        const std::size_t rows = std::min(before.GetCount(), sample->GetCollectedPointCount());
        for (std::size_t i = 0; i < rows; ++i)
            sample->SetCollectedPointExcluded(i, GetReportId(), before.IsExcluded(i, GetReportId()));
        m_range = range;
        if (second)
            *second = secondRange;
        if (flag)
            *flag = flagValue;
        return false;
    }
    // Reached only on confirm: the choices go from the temporary data set to the sample before the
    // view is marked modified.
    set.StoreSelectionsToSample(GetReportId());
    view.SetModified();
    return true;
}

CRSGraphCurveData* CReportType::AddPlotCurve(CReportGraphData& graph, CReportModel& model, const CStr& title,
                                             std::uint32_t xOption, std::uint32_t yOption, std::uint16_t n,
                                             std::int32_t chainMode, bool marker, std::uint16_t t)
{
    return AddStyledPlotCurve(graph, model, title, xOption, yOption, n, chainMode, marker, t, IsInteractive());
}

// ---------------------------------------------------------------- older records

bool SkipLegacyReportHeader(std::istream& is)
{
    // Peeking leaves the byte in the stream, so ReadString still finds the 0xE0 tag at the start
    // of the first text. Any other value, the end of the stream included, takes the fixed-width
    // branch.
    const int next = is.peek();
    if (next == 0xE0) {
        CStr a, b;
        if (!reportio::ReadString(is, a) || !reportio::ReadString(is, b))
            return false;
    } else {
        is.ignore(160);
        // ignore sets only the end-of-file bit when it runs short, and the stream's bool test does
        // not look at that bit. The count is therefore checked and the fail bit set by hand.
        if (is.gcount() != 160)
            is.setstate(std::ios::failbit);
    }
    is.ignore(8);
    if (is.gcount() != 8)
        is.setstate(std::ios::failbit);
    return static_cast<bool>(is);
}

CReportDataItemBase* CReportType::AddChecksTable(GADList& list, CReportTypeData& report, CReportModel& model,
                                                 CReportDataItemBase* previous, const CStr& title,
                                                 const std::function<void(CReportOptionsTable&)>& addChecks)
{
    CReportDataItemBase* note = AddNotGeneratedNote(list, report, previous);
    // AddNotGeneratedNote returns previous unchanged when the calculation succeeded, so a
    // different pointer means a note was added and it takes the place of the checks table.
    if (note != previous)
        return note;
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportOptionsTable table(&report, title, 75, 775, model);
    if (previous)
        table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    addChecks(table);
    table.AddBlankRow();
    return table.GetTable();
}
