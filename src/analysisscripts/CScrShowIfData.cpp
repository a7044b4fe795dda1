/*
 * Stores, evaluates and describes a condition made of an always flag and one choice per variable.
 * A registry per flavour supplies the choice counts by version and the text numbers of the names.
 * The counts must be registered before a condition is constructed, because the constructor sizes
 * its choices from them and reading does not resize them. Reading maps older layouts onto that
 * size; the evaluating, compiling and describing methods then work on the choices alone.
 */
#include "analysisscripts/CScrShowIfData.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

#include <algorithm>

namespace {

// counts is indexed by the stored version and its last entry is the current layout. An entry made
// by registering names alone has empty counts, hence the emptiness tests below.
struct SShowIfFlavour {
    std::vector<std::uint16_t> counts;
    int firstText = 0;
    int nameCount = 0;
};

// A function-local static is built on first use, so registration also works from another file's
// static initializer.
std::map<std::int32_t, SShowIfFlavour>& Flavours()
{
    static std::map<std::int32_t, SShowIfFlavour> flavours;
    return flavours;
}

// Any flavour other than 1 shares entry 0. Null until something is registered for that entry.
const SShowIfFlavour* FindFlavour(std::int32_t flavour)
{
    auto it = Flavours().find(flavour == 1 ? 1 : 0);
    return it == Flavours().end() ? nullptr : &it->second;
}

// With counts 0, 7, 8 this is 8; an unregistered flavour gives a condition without choices.
std::size_t NewChoiceCount(std::int32_t flavour)
{
    const SShowIfFlavour* f = FindFlavour(flavour);
    return f && !f->counts.empty() ? f->counts.back() : 0;
}

} // namespace

void RegisterShowIfVersions(std::int32_t flavour, std::vector<std::uint16_t> counts)
{
    // Conditions that already exist keep the number of choices they were built with.
    Flavours()[flavour == 1 ? 1 : 0].counts = std::move(counts);
}

void RegisterShowIfNames(std::int32_t flavour, int firstText, int count)
{
    SShowIfFlavour& f = Flavours()[flavour == 1 ? 1 : 0];
    f.firstText = firstText;
    f.nameCount = count;
}

CStr GetShowIfName(std::int32_t flavour, std::size_t index)
{
    const SShowIfFlavour* f = FindFlavour(flavour);
    if (!f || index >= static_cast<std::size_t>(f->nameCount))
        return {};
    return CStr(f->firstText + static_cast<int>(index));
}

CScrShowIfData::CScrShowIfData(std::int32_t flavourNumber, EHolder holder) : flavour(flavourNumber), m_holder(holder)
{
    choices.assign(NewChoiceCount(flavour), kEither);
}

// Unlike assignment, copy construction takes over the holder as well.
CScrShowIfData::CScrShowIfData(const CScrShowIfData& other)
    : CDataContainer(other), condition(other.condition), choices(other.choices), flavour(other.flavour),
      m_holder(other.m_holder)
{
}

CScrShowIfData& CScrShowIfData::operator=(const CScrShowIfData& other)
{
    if (this != &other) {
        // Only the values: the snapshot stack of an open editor stays.
        condition = other.condition;
        choices = other.choices;
        flavour = other.flavour;
    }
    return *this;
}

void CScrShowIfData::SetDefaults()
{
    // Only the values are reset; the number of choices stays as constructed.
    condition = 1;
    std::fill(choices.begin(), choices.end(), kEither);
}

std::uint8_t CScrShowIfData::GetVersion() const
{
    const SShowIfFlavour* f = FindFlavour(flavour);
    // The version is the index of the last table entry: 0, 7, 8 gives 2.
    return f && !f->counts.empty() ? static_cast<std::uint8_t>(f->counts.size() - 1) : 1;
}

bool CScrShowIfData::ReadBody(std::istream& is)
{
    condition = bin::Read<std::uint16_t>(is);
    const SShowIfFlavour* f = FindFlavour(flavour);
    const std::uint8_t v = GetVersionByte();
    // A version past the end of the table is read as if it held as many choices as this object.
    std::size_t stored = f && v < f->counts.size() ? f->counts[v] : choices.size();
    // An item's version-1 record ends after the always flag; reading the
    // step's seven choices there would take the item's own fields.
    if (m_holder == EHolder::kReportItem && v == 1)
        stored = 0;
    // Version 1 of a step with counts 0, 7, 8 stores 7 choices for 8 places: seven are read and
    // the eighth becomes kEither. A stream that ends early is reported only by the return value,
    // after the fields have been overwritten.
    const std::size_t n = std::min(stored, choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i)
        choices[i] = i < n ? static_cast<std::int32_t>(bin::Read<std::int16_t>(is)) : std::int32_t{kEither};
    // Choices stored beyond what this flavour keeps are skipped.
    for (std::size_t i = n; i < stored && is; ++i)
        bin::Read<std::int16_t>(is);
    return static_cast<bool>(is);
}

bool CScrShowIfData::WriteBody(std::ostream& os) const
{
    // No count is written; a reader derives it from the version. Eight choices make 2 + 16 = 18
    // bytes, one less than GetSize, which includes the version byte.
    bin::Write(os, condition);
    for (std::int32_t c : choices)
        bin::Write(os, static_cast<std::int16_t>(c));
    return static_cast<bool>(os);
}

bool CScrShowIfData::IsShown(const SScrRunStates* run) const
{
    if (condition != 0 || !run)
        return true;
    // All choices must hold together. A variable missing from the run reads as 0, so it fails kSet
    // and meets kNotSet; kEither accepts both.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const std::uint16_t state = run->Get(static_cast<std::uint16_t>(i));
        if (choices[i] == kSet && state == 0)
            return false;
        if (choices[i] == kNotSet && state != 0)
            return false;
    }
    return true;
}

void CScrShowIfData::FillCondition(std::int32_t* entries, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i) {
        // Entries beyond the stored choices, and values other than 0 and 1, become 2: with 8
        // choices and a count of 10, entries 8 and 9 are 2.
        if (condition != 0 || i >= choices.size())
            entries[i] = 2;
        else
            entries[i] = choices[i] == 0 || choices[i] == 1 ? choices[i] : 2;
    }
}

void CScrShowIfData::Describe(CStr& mustBeSet, CStr& mustNotBeSet) const
{
    mustBeSet.Empty();
    mustNotBeSet.Empty();
    if (condition != 0)
        return;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == kSet)
            mustBeSet.AppendWithSeparator(GetShowIfName(flavour, i), u","_s);
        else if (choices[i] == kNotSet)
            mustNotBeSet.AppendWithSeparator(GetShowIfName(flavour, i), u","_s);
    }
}

std::vector<std::pair<CStr, CStr>> CScrShowIfData::DescribeRows() const
{
    CStr set, notSet;
    Describe(set, notSet);
    std::vector<std::pair<CStr, CStr>> rows;
    // Also reached when the always flag is off but every choice is kEither, so the table gets a
    // row in that case too.
    if (set.IsEmpty() && notSet.IsEmpty()) {
        rows.emplace_back(CStr(2709), CStr());
        return rows;
    }
    // "Shown when %s" fed with "set" or "not set".
    if (!set.IsEmpty())
        rows.emplace_back((FormatFromResource(2687) % CStr(2708)).Str(), set);
    if (!notSet.IsEmpty())
        rows.emplace_back((FormatFromResource(2687) % CStr(2707)).Str(), notSet);
    return rows;
}

void AddShowIfText(const CScrShowIfData& condition, CReportOptionsTable& table)
{
    for (const auto& row : condition.DescribeRows())
        table.AddRow(row.first, row.second);
}
