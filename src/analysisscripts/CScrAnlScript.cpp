/*
 * Keeps an ordered list of steps together with the record set that their named data blocks are
 * registered in. Loading, copying and editing attach a step to the set when it joins the list, and
 * removal detaches it before it is destroyed, so the two stay in step. Compile walks the list
 * once, handing each step its prompt index and the shared set. The editing methods count block
 * starts and ends to find partners, indent rows and refuse imports inside a block.
 */
#include "analysisscripts/CScrAnlScript.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

#include <algorithm>

namespace {

constexpr int kLegacyLibraryName = 32;
constexpr int kTextImportInsideBlock = 2562;
constexpr int kTextImportDiffers = 2563;

} // namespace

// Any flavour other than 1 becomes 0. m_flavour is declared before m_records, so it is already set
// when the record set takes it.
CScrAnlScript::CScrAnlScript(std::int32_t flavour) : m_flavour(flavour == 1 ? 1 : 0), m_records(m_flavour) {}

CScrAnlScript::~CScrAnlScript()
{
    RemoveAll();
}

CScrAnlScript::CScrAnlScript(const CScrAnlScript& other)
    : CDataContainer(other), m_flavour(other.m_flavour), m_records(other.m_flavour)
{
    CopyFrom(other);
}

CScrAnlScript& CScrAnlScript::operator=(const CScrAnlScript& other)
{
    if (this != &other) {
        RemoveAll();
        CopyFrom(other);
    }
    return *this;
}

// Appends to what is there, so callers start from an empty script.
void CScrAnlScript::CopyFrom(const CScrAnlScript& other)
{
    for (const auto& step : other.m_steps) {
        std::unique_ptr<CScrAnlStep> copy = step->Clone();
        copy->AttachRecord(m_records);
        m_steps.push_back(std::move(copy));
    }
}

void CScrAnlScript::RemoveAll()
{
    for (auto& step : m_steps)
        if (step)
            step->DetachRecord(m_records);
    m_steps.clear();
}

// Does not touch the record set. An index equal to the count appends; a refused step is destroyed,
// so a caller that attaches first must check the index before that.
void CScrAnlScript::InsertStep(std::unique_ptr<CScrAnlStep> step, std::size_t index)
{
    if (!step || index > m_steps.size())
        return;
    m_steps.insert(m_steps.begin() + static_cast<std::ptrdiff_t>(index), std::move(step));
}

void CScrAnlScript::RemoveStep(std::size_t index)
{
    if (index >= m_steps.size())
        return;
    // Must come before the erase, which destroys the step.
    m_steps[index]->DetachRecord(m_records);
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(index));
}

std::uint32_t CScrAnlScript::GetSize() const
{
    // The 5 covers the version byte, the 16-bit library version and the 16-bit step count. Each
    // step adds 2 bytes for its kind to its own record.
    std::uint32_t size = GetScriptFlavour(m_flavour).paletteName.GetStreamSize() + 5;
    for (const auto& step : m_steps)
        size += 2 + step->GetSize();
    return size;
}

bool CScrAnlScript::ReadBody(std::istream& is)
{
    const SScriptFlavour& library = GetScriptFlavour(m_flavour);
    CStr name;
    if (GetVersionByte() <= 1)
        name.ReadLegacy(is, kLegacyLibraryName);
    else
        name.Read(is);
    const std::uint16_t version = bin::Read<std::uint16_t>(is);
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    // Emptied before the checks, so each failure from here on leaves an empty script, and the
    // steps read below register in a set without the old ones.
    RemoveAll();
    if (!is || library.palette.empty() || !(name == library.paletteName) || library.paletteValue < version)
        return false;
    CScrStepArray read;
    bool ok = true;
    // A recording or conditional block inside another of its own kind is
    // never made by the editor and the analyzer cannot run it; an end
    // without its start stays readable (the editor deletes it alone).
    int recordDepth = 0, doIfDepth = 0;
    // Returns true for a start inside an open block of the same kind. The first start tests 0 > 0
    // and passes, a second before the stop tests 1 > 0 and fails. Repeat blocks are not counted,
    // so they may nest, and a stop without a start leaves the depth at 0.
    auto nests = [&](const CScrAnlStep& step) {
        if (step.IsRecordStart())
            return recordDepth++ > 0;
        if (step.IsDoIfStart())
            return doIfDepth++ > 0;
        if (step.IsRecordStop() && recordDepth > 0)
            --recordDepth;
        if (step.IsDoIfStop() && doIfDepth > 0)
            --doIfDepth;
        return false;
    };
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t kind = bin::Read<std::uint16_t>(is);
        // The kind is looked up only if its read succeeded.
        const CScrAnlStep* prototype = is ? GetStepPrototype(m_flavour, kind) : nullptr;
        if (!prototype) {
            ok = false;
            break;
        }
        std::unique_ptr<CScrAnlStep> step = prototype->Clone();
        // Steps that record into one named block must agree on its
        // channels: the analyzer sizes the block by the first of them and
        // would file the others' readings under the wrong columns.
        if (!step->Read(is) || !step->CanAttachRecord(m_records) || nests(*step)) {
            ok = false;
            break;
        }
        // Attached at once, so that CanAttachRecord checks the next step against this one too.
        step->AttachRecord(m_records);
        read.push_back(std::move(step));
    }
    // The step that failed was never attached; only those already in the local list have to be
    // detached.
    if (!ok || !is) {
        for (auto& step : read)
            step->DetachRecord(m_records);
        return false;
    }
    m_steps = std::move(read);
    return true;
}

bool CScrAnlScript::WriteBody(std::ostream& os) const
{
    // The file counts steps in 16 bits: a longer script is refused rather
    // than stored with a count that would drop its later steps.
    if (m_steps.size() > kMaxSteps) {
        // Marks the stream as failed as well, so a caller that looks only at the stream also sees
        // the refusal.
        os.setstate(std::ios::failbit);
        return false;
    }
    const SScriptFlavour& library = GetScriptFlavour(m_flavour);
    library.paletteName.Write(os);
    bin::Write(os, library.paletteValue);
    bin::Write(os, static_cast<std::uint16_t>(m_steps.size()));
    for (const auto& step : m_steps) {
        if (!os)
            break;
        bin::Write(os, step->GetKind());
        if (!step->Write(os))
            break;
    }
    return static_cast<bool>(os);
}

CStr CScrAnlScript::GetStepTitle(std::size_t index) const
{
    if (index >= m_steps.size())
        return {};
    return FormatFromText(u"%d. %s") % static_cast<int>(index + 1) % m_steps[index]->GetListText();
}

// Finds the step that owns a script-wide prompt number, counted as in Compile. With prompt counts
// 1, 0 and 2, index 2 passes the first two steps with before = 1 and gives prompt 1 of the third.
CStr CScrAnlScript::GetPromptText(std::uint16_t promptIndex) const
{
    std::uint32_t before = 0;
    for (const auto& step : m_steps) {
        const std::uint16_t n = step->GetPromptCount();
        if (promptIndex < before + n)
            return step->GetPromptText(static_cast<std::uint16_t>(promptIndex - before));
        before += n;
    }
    return {};
}

CStr CScrAnlScript::GetChannelText(std::size_t stepIndex, std::uint16_t channel) const
{
    return stepIndex < m_steps.size() ? m_steps[stepIndex]->GetChannelText(channel) : CStr();
}

// A wait may be given in seconds or minutes; either counts only when above zero.
int CScrAnlScript::HasTimedWait(std::size_t index) const
{
    if (index >= m_steps.size())
        return 0;
    double t = 0.0;
    if (m_steps[index]->GetWaitSeconds(t) && t > 0.0)
        return 1;
    if (m_steps[index]->GetWaitMinutes(t) && t > 0.0)
        return 1;
    return 0;
}

void CScrAnlScript::PrepareCompile(SScrCompileContext* context)
{
    for (auto& step : m_steps)
        step->PrepareCompile(context);
}

std::uint16_t CScrAnlScript::Compile(CScrScript5130& buffer, SScrCompileContext* context)
{
    buffer.WriteScriptStart();
    std::uint16_t promptIndex = 0;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        buffer.WriteStepMarker(static_cast<std::uint16_t>(i));
        m_steps[i]->Compile(buffer, promptIndex, m_records, context);
        // Advanced after the step compiles, so each step gets the number of prompts before it.
        // GetPromptText relies on the same count.
        promptIndex = static_cast<std::uint16_t>(promptIndex + m_steps[i]->GetPromptCount());
    }
    const std::uint16_t blocks = m_records.GetCount();
    // Exactly 128 blocks still pass. Above that the flag is set, but the records are already
    // written and the true count is returned.
    if (blocks > kMaxBlocks)
        buffer.SetBlockLimitExceeded();
    return blocks;
}

std::vector<std::pair<CStr, CStr>> CScrAnlScript::GetListingRows() const
{
    std::vector<std::pair<CStr, CStr>> rows;
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        rows.emplace_back(FormatFromText(u"%d") % static_cast<int>(i + 1), m_steps[i]->GetReportText());
    if (rows.empty())
        rows.emplace_back(CStr(), CStr());
    return rows;
}

CReportTableData* CScrAnlScript::AddListingTable(CReportTypeData* report, CReportModel& model) const
{
    CReportStdTable table(report, CStr(), 2, 75, 775, model);
    table.SetColumnTitle(0, CStr(2094));
    table.SetColumnTitle(1, CStr(2095));
    if (STableColumnInfo* c = table.GetColumnInfo(0))
        c->columnWidth = 100;
    if (STableColumnInfo* c = table.GetColumnInfo(1))
        c->columnWidth = 600;
    for (const auto& row : GetListingRows()) {
        table.AddCell(0, row.first);
        table.AddCell(1, row.second);
    }
    return table.GetTable();
}

// ---------------------------------------------------------------- editing rules

CStr CScrAnlScript::GetRowText(std::size_t index) const
{
    if (index >= m_steps.size())
        return {};
    // Depth counts the blocks open before this row, and an unmatched end never takes it below 0.
    int depth = 0;
    for (std::size_t j = 0; j < index; ++j) {
        if (m_steps[j]->IsBlockStart())
            ++depth;
        else if (m_steps[j]->IsBlockEnd() && depth > 0)
            --depth;
    }
    // An end lines up with its start: a start, a step and an end are indented by 2, 4 and 2
    // blanks.
    if (m_steps[index]->IsBlockEnd() && depth > 0)
        --depth;
    CStr indent;
    indent.AppendRepeated(u' ', 2 * (depth + 1));
    return CStr(FormatFromText(u"%3d") % static_cast<int>(index + 1)) + indent + m_steps[index]->GetListText();
}

void CScrAnlScript::InsertNewStep(std::unique_ptr<CScrAnlStep> step, std::size_t position)
{
    if (!step || position > m_steps.size())
        return;
    std::unique_ptr<CScrAnlStep> end = step->IsBlockStart() ? step->CreateBlockEnd() : nullptr;
    // Attached only after the position check, since InsertStep would drop a refused step without
    // detaching it.
    step->AttachRecord(m_records);
    InsertStep(std::move(step), position);
    if (end)
        InsertStep(std::move(end), position + 1);
}

void CScrAnlScript::DeleteBlockAware(std::size_t a, std::size_t& firstDeleted, std::size_t& lastDeleted)
{
    firstDeleted = lastDeleted = a;
    if (a >= m_steps.size())
        return;
    // Counts forward until starts and ends balance, which skips inner blocks. The steps between
    // stay in the script; a start without an end is removed alone.
    if (m_steps[a]->IsBlockStart()) {
        int n = 0;
        for (std::size_t i = a; i < m_steps.size(); ++i) {
            if (m_steps[i]->IsBlockStart())
                ++n;
            else if (m_steps[i]->IsBlockEnd())
                --n;
            if (n == 0) {
                RemoveStep(i);
                break;
            }
        }
        // The start goes last: the selection stays where it was.
        RemoveStep(a);
        return;
    }
    if (m_steps[a]->IsBlockEnd()) {
        int n = 0;
        // Runs from a down to 0; the test before the decrement keeps the unsigned index from
        // wrapping.
        for (std::size_t i = a + 1; i-- > 0;) {
            if (m_steps[i]->IsBlockEnd())
                ++n;
            else if (m_steps[i]->IsBlockStart())
                --n;
            if (n == 0) {
                RemoveStep(i);
                firstDeleted = i;
                // Removing the start moved the end up by one. For a start at 2 and an end at 5,
                // the end is now at 4, so firstDeleted is 2 and lastDeleted 4.
                RemoveStep(a - 1);
                lastDeleted = a - 1;
                return;
            }
        }
        RemoveStep(a); // an end without its start goes alone
        return;
    }
    RemoveStep(a);
}

bool CScrAnlScript::MoveStep(std::size_t index, bool up)
{
    if (index >= m_steps.size())
        return false;
    // Wraps for index 0 moving up; the next test refuses that before it is used.
    const std::size_t other = up ? index - 1 : index + 1;
    if ((up && index == 0) || other >= m_steps.size())
        return false;
    // Swapping two block steps could put an end before its start or cross two blocks. A plain step
    // may pass a block step and so enter or leave the block.
    if (m_steps[index]->IsBlockStep() && m_steps[other]->IsBlockStep())
        return false;
    std::swap(m_steps[index], m_steps[other]);
    return true;
}

bool CScrAnlScript::CanCopy(std::size_t index) const
{
    return index < m_steps.size() && !m_steps[index]->IsBlockStep() && m_steps[index]->CanInsertAt(m_steps, index + 1);
}

bool CScrAnlScript::Copy(std::size_t index)
{
    if (!CanCopy(index))
        return false;
    std::unique_ptr<CScrAnlStep> clone = m_steps[index]->Clone();
    clone->AttachRecord(m_records);
    InsertStep(std::move(clone), index);
    return true;
}

// Unlike the depth in GetRowText, this can go negative when an end has no start.
int CScrAnlScript::BlockBalanceBefore(std::size_t position) const
{
    int balance = 0;
    for (std::size_t i = 0; i < position && i < m_steps.size(); ++i) {
        if (m_steps[i]->IsBlockStart())
            ++balance;
        else if (m_steps[i]->IsBlockEnd())
            --balance;
    }
    return balance;
}

int CScrAnlScript::ImportSteps(const CScrAnlScript& source, std::size_t position, CStr& refused)
{
    position = std::min(position, m_steps.size());
    if (BlockBalanceBefore(position) != 0)
        return kTextImportInsideBlock;
    // Every step is checked before the first is inserted, so a refusal leaves this script
    // unchanged.
    for (const auto& step : source.m_steps) {
        if (!step->CanAttachRecord(m_records)) {
            refused = step->GetRecordName();
            return kTextImportDiffers;
        }
    }
    for (const auto& step : source.m_steps) {
        std::unique_ptr<CScrAnlStep> clone = step->Clone();
        clone->AttachRecord(m_records);
        // Advancing the position keeps the source's order.
        InsertStep(std::move(clone), position++);
    }
    return 0;
}

std::vector<std::uint16_t> CScrAnlScript::GetInsertableKinds(std::size_t position) const
{
    std::vector<std::pair<CStr, std::uint16_t>> offered;
    const std::uint16_t count = GetStepKindCount(m_flavour);
    for (std::uint16_t kind = 0; kind < count; ++kind) {
        const CScrAnlStep* prototype = GetStepPrototype(m_flavour, kind);
        if (prototype && prototype->CanInsertAt(m_steps, position))
            offered.emplace_back(prototype->GetKindName(), kind);
    }
    // Listed in the user's collation, case mattering, as every list of names.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
    std::vector<std::uint16_t> kinds;
    for (const auto& o : offered)
        kinds.push_back(o.second);
    return kinds;
}

// The clone is not yet attached; InsertNewStep does that. An unknown kind gives null.
std::unique_ptr<CScrAnlStep> CScrAnlScript::CreateStep(std::uint16_t kind) const
{
    const CScrAnlStep* prototype = GetStepPrototype(m_flavour, kind);
    return prototype ? prototype->Clone() : nullptr;
}
