/*
 * Holds what the report items share: choosing records, reading and writing the show-if condition,
 * creating items by kind code, and passing window requests to an installed factory. A stored item
 * is a 16-bit kind code followed by its own record; ReadScrRptItem uses the code to create the
 * object that then reads the rest. Select turns time limits and counts into an index range that
 * stays within the table.
 */
#include "scriptreports/CScrRptItem.h"

#include "foundation/BinaryIO.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/CScrTableRecords.h"

#include <algorithm>
#include <cmath>

namespace {
// Not owned: nothing here deletes it, so the installer must keep the factory alive while it is
// set. Null means no views and no editors.
IScrItemWindowFactory* g_windows = nullptr;
} // namespace

// With duplicate ids the first position wins. Callers must compare the result with the list's size
// before using it as an index.
std::size_t FindTableVariable(std::uint16_t id, const ScrVariableList& variables)
{
    return static_cast<std::size_t>(std::find(variables.begin(), variables.end(), id) - variables.begin());
}

// ---------------------------------------------------------------- selection

std::uint64_t SScrRecordSelection::LimitTime(double minutes, std::uint32_t t0, bool relative)
{
    // For example, 1.5 minutes are 90000 ms; with relative set and a first record at 5000 ms the
    // limit is 95000.
    const double ms = minutes * 60.0 * 1000.0;
    // The editor keeps limits from 0 to 99999.99 minutes; anything else in
    // a damaged record is held to that range rather than wrapped.
    const double bounded = std::isfinite(ms) ? std::clamp(ms, 0.0, 1e13) : 0.0;
    // The clamp keeps the conversion to an integer defined, and fractions of a millisecond are cut
    // off. An infinite limit becomes 0, not the upper bound.
    return static_cast<std::uint64_t>(bounded) + (relative ? t0 : 0u);
}

SScrRecordSelection::SRange SScrRecordSelection::Select(const CScrTableRecords& records) const
{
    SRange r;
    const std::uint32_t count = records.GetRecordCount();
    const std::uint32_t t0 = records.GetTime(0);
    const auto first_at_or_after = [&](std::uint64_t t) {
        // Record times have 32 bits, so a later limit lies behind every record. Narrowing it
        // instead would wrap: 4294967296 would become 0 and pick the first record.
        if (t > 0xFFFFFFFFull)
            return count;
        return records.FindRecordByTime(static_cast<std::uint32_t>(t));
    };
    r.start = 0;
    if (startOn)
        r.start = first_at_or_after(LimitTime(startMinutes, t0, relative != 0));
    r.end = count;
    if (endOn)
        r.end = first_at_or_after(LimitTime(endMinutes, t0, relative != 0));
    // An end limit before the start limit gives an empty range; the counts in SRange subtract
    // unsigned values and would wrap otherwise.
    r.end = std::max(r.end, r.start);
    r.step = step == 0 ? 1u : step;
    if (rangeMode == 0) {
        // Start 10, firstCount 5 and step 3 give the limit 25, so records 10, 13, 16, 19 and 22.
        // The product is formed in 64 bits because count times step can exceed 32.
        const std::uint64_t limit = r.start + static_cast<std::uint64_t>(firstCount) * r.step;
        r.end = static_cast<std::uint32_t>(std::min<std::uint64_t>(r.end, limit));
    } else {
        // Counts back from the end: end 100, lastCount 5 and step 3 give start 85, so records 85,
        // 88, 91, 94 and 97. The start limit still holds if it is later, and a span reaching past
        // the table's beginning leaves start alone.
        const std::uint64_t span = static_cast<std::uint64_t>(lastCount) * r.step;
        if (r.end > span)
            r.start = std::max<std::uint32_t>(r.start, static_cast<std::uint32_t>(r.end - span));
    }
    return r;
}

// The relative flag is not part of this block, so the owning item has to store it itself. Narrow
// counts keep only the low 16 bits: 70000 would be written as 4464.
void SScrRecordSelection::Write(std::ostream& os, bool wideCounts) const
{
    bin::Write<std::uint16_t>(os, step);
    bin::Write<std::uint16_t>(os, startOn);
    bin::Write<double>(os, startMinutes);
    bin::Write<std::uint16_t>(os, endOn);
    bin::Write<double>(os, endMinutes);
    bin::Write<std::uint16_t>(os, rangeMode);
    if (wideCounts) {
        bin::Write<std::uint32_t>(os, firstCount);
        bin::Write<std::uint32_t>(os, lastCount);
    } else {
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(firstCount));
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(lastCount));
    }
}

// wideCounts must match the way the record was written, or every field after the counts is read
// from the wrong place.
void SScrRecordSelection::Read(std::istream& is, bool wideCounts)
{
    step = bin::Read<std::uint16_t>(is);
    startOn = bin::Read<std::uint16_t>(is);
    startMinutes = bin::Read<double>(is);
    endOn = bin::Read<std::uint16_t>(is);
    endMinutes = bin::Read<double>(is);
    rangeMode = bin::Read<std::uint16_t>(is);
    if (wideCounts) {
        firstCount = bin::Read<std::uint32_t>(is);
        lastCount = bin::Read<std::uint32_t>(is);
    } else {
        firstCount = bin::Read<std::uint16_t>(is);
        lastCount = bin::Read<std::uint16_t>(is);
    }
}

// ---------------------------------------------------------------- item

CScrRptItem::CScrRptItem(std::int32_t flavour)
    : m_flavour(flavour), m_showIf(flavour, CScrShowIfData::EHolder::kReportItem)
{
}

CScrRptItem::~CScrRptItem() = default;

// Without run conditions the show-if data gets a null pointer and decides by itself.
bool CScrRptItem::IsShown(const ScrRunConditions* run) const
{
    if (!run)
        return m_showIf.IsShown(nullptr);
    const SScrRunStates states = ToRunStates(*run);
    return m_showIf.IsShown(&states);
}

SStyledText CScrRptItem::CheckLimits(const ScrVariableList&, const CScrTableRecords&) const
{
    return {};
}

std::unique_ptr<CScrRptItemView> CScrRptItem::CreateView(QWidget* host, const ScrVariableList& variables,
                                                         CScrTableRecords& records)
{
    return g_windows ? g_windows->CreateView(*this, host, variables, records) : nullptr;
}

bool CScrRptItem::Edit(ui::IWindow* parent, const ScrVariableList* variables, const CScrRecordSetPool* tables)
{
    return g_windows && g_windows->Edit(*this, parent, variables, tables);
}

bool CScrRptItem::ReadShowIf(std::istream& is)
{
    // A refused show-if record keeps its defaults; the item reads on.
    m_showIf.Read(is);
    return static_cast<bool>(is);
}

void CScrRptItem::ReadSingleCondition(std::istream& is)
{
    // The number is read even when it turns out to be 0 or unknown, so the stream stands at the
    // next field either way.
    const auto number = bin::Read<std::uint32_t>(is);
    ResetShowIf();
    if (number == 0)
        return;
    // Stored numbers start at 1: 3 sets choices[2]. Zero has already returned, so the subtraction
    // cannot wrap.
    m_showIf.condition = 0;
    // A number naming no condition of the flavour changes none.
    if (number - 1 < m_showIf.choices.size())
        m_showIf.choices[number - 1] = CScrShowIfData::kSet;
}

void CScrRptItem::WriteShowIf(std::ostream& os) const
{
    m_showIf.Write(os);
}

void CScrRptItem::ResetShowIf()
{
    m_showIf.SetDefaults();
}

// ---------------------------------------------------------------- lists

void SetScrItemWindowFactory(IScrItemWindowFactory* factory)
{
    g_windows = factory;
}

IScrItemWindowFactory* GetScrItemWindowFactory()
{
    return g_windows;
}

// kSummarySub has no case here, so its code gives null like an unknown one.
std::unique_ptr<CScrRptItem> CreateScrRptItem(std::uint16_t kind, std::int32_t flavour)
{
    switch (kind) {
    case CScrRptItem::kTable: return std::make_unique<CScrRptTable>(flavour);
    case CScrRptItem::kGraph: return std::make_unique<CScrRptGraph>(flavour);
    case CScrRptItem::kStat1D: return std::make_unique<CScrRpt1DStat>(flavour);
    case CScrRptItem::kStat2D: return std::make_unique<CScrRpt2DStat>(flavour);
    case CScrRptItem::kHistogram: return std::make_unique<CScrRptHistogram>(flavour);
    default: return nullptr;
    }
}

bool ReadScrRptItem(std::int32_t flavour, std::istream& is, std::unique_ptr<CScrRptItem>& item)
{
    // The caller's item is emptied first and set only after a complete read, so a failure never
    // leaves a half-read item behind.
    item.reset();
    const auto kind = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    std::unique_ptr<CScrRptItem> made = CreateScrRptItem(kind, flavour);
    if (!made || !made->Read(is) || !is)
        return false;
    item = std::move(made);
    return true;
}

bool WriteScrRptItem(std::ostream& os, const CScrRptItem& item)
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(item.GetKind()));
    return item.Write(os) && static_cast<bool>(os);
}

SScrRunStates ToRunStates(const ScrRunConditions& run)
{
    SScrRunStates states;
    // Numbers outside 16 bits are dropped before the cast; otherwise 65536 would wrap to 0 and
    // could overwrite condition 0.
    for (const auto& [number, value] : run)
        if (number >= 0 && number <= 0xFFFF)
            states.states[static_cast<std::uint16_t>(number)] = value;
    return states;
}
