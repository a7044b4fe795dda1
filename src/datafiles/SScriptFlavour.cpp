/*
 * Keeps the two process-wide script flavour descriptors and the pools of recording sets.
 * GetScriptFlavour picks a descriptor; other layers then store their formats, named items and step
 * palette in it, and FormatScriptValue reads the stored formats back. Setting a palette first
 * calls the installed registrar, so the registrar has to be in place before that for the document
 * kinds to be registered. Recording sets are owned by their pool and leave it when their last
 * reference is released.
 */
#include "datafiles/SScriptFlavour.h"

#include "foundation/CFormat.h"

#include <algorithm>
#include <utility>

namespace {

struct SFlavourPair {
    SScriptFlavour standard{0};
    SScriptFlavour second{1};
};

SFlavourPair& Flavours()
{
    // Both descriptors are built together, once (thread-safe static start).
    static SFlavourPair pair;
    return pair;
}

// A function-local static is constructed on first use, so a registrar can be installed even during
// the static initialisation of another source file.
ScriptKindRegistrar& Registrar()
{
    static ScriptKindRegistrar registrar;
    return registrar;
}

} // namespace

// ---------------------------------------------------------------- constants

CStr SScriptFlavour::AnalysisScriptPattern() const { return IsSecondFlavour() ? u"*.SAC-067"_s : u"*.SAC"_s; }
std::int32_t SScriptFlavour::AnalysisScriptKind() const { return IsSecondFlavour() ? 24 : 19; }
CStr SScriptFlavour::ReportScriptPattern() const { return IsSecondFlavour() ? u"*.SRO-067"_s : u"*.SRO"_s; }
std::int32_t SScriptFlavour::ReportScriptKind() const { return IsSecondFlavour() ? 25 : 20; }
CStr SScriptFlavour::ServiceScriptPattern() const { return IsSecondFlavour() ? u"*.SVT-067"_s : u"*.SVT"_s; }
std::int32_t SScriptFlavour::ServiceScriptKind() const { return IsSecondFlavour() ? 23 : 18; }
std::uint16_t SScriptFlavour::ServiceDocumentKind() const { return IsSecondFlavour() ? 1620 : 1050; }

// ---------------------------------------------------------------- named items

void SScriptFlavour::AddNamedItem(std::int32_t item, std::int32_t textNumber)
{
    namedItems.emplace(item, textNumber); // keeps the first text of an item
}

CStr SScriptFlavour::GetNamedItemText(std::size_t position) const
{
    if (position >= namedItems.size())
        return CStr();
    auto it = namedItems.begin();
    // Map iterators move one item at a time, so this walks from the start; the check above keeps
    // it from passing the end.
    std::advance(it, static_cast<std::ptrdiff_t>(position));
    return CStr(static_cast<int>(it->second));
}

// ---------------------------------------------------------------- formats, palette

void SScriptFlavour::SetVariableFormats(std::uint16_t count, const SScriptVariableFormat* entries,
                                        const void* companion)
{
    // A null entries pointer forces the count to 0, so no entry number can pass the range check in
    // FormatScriptValue. The array is not copied and must outlive its use here.
    formatCount = entries ? count : 0;
    formats = entries;
    formatCompanion = companion;
}

void SScriptFlavour::SetStepPalette(const CStr& name, std::uint16_t value,
                                    std::vector<std::unique_ptr<CScrStepPrototype>> prototypes)
{
    RegisterScriptDocumentKinds(flavour);
    paletteName = name;
    paletteValue = value;
    // The move assignment destroys the prototypes of an earlier palette, so pointers obtained from
    // FirstActiveStep before this call are no longer valid.
    palette = std::move(prototypes);
}

CScrStepPrototype* SScriptFlavour::FirstActiveStep() const
{
    for (const auto& step : palette)
        if (step && step->IsActive())
            return step.get();
    return nullptr;
}

void SScriptFlavour::FreePalette()
{
    palette.clear();
}

SScriptFlavour& GetScriptFlavour(std::int32_t number)
{
    SFlavourPair& pair = Flavours();
    return number == 1 ? pair.second : pair.standard;
}

CStr FormatScriptValue(std::int32_t entry, std::int32_t flavourNumber, double value)
{
    const SScriptFlavour& flavour = GetScriptFlavour(flavourNumber);
    if (entry < 0 || entry >= flavour.formatCount || !flavour.formats)
        return CStr();
    const SScriptVariableFormat& format = flavour.formats[entry];
    // Formatting takes two passes: the first writes width and digits into a directive, where "%%"
    // leaves a single percent sign, and the second applies it to the value. Width 8 and 3 digits
    // give "%8.3f", or "%8.3e" for a scientific entry.
    CFormat directive(format.scientific != 0 ? std::string("%%%d.%de") : std::string("%%%d.%df"));
    directive % static_cast<int>(format.width) % static_cast<int>(format.digits);
    CFormat text(directive.StrUtf8());
    text % value;
    return text.Str();
}

int ScriptVariableNameText(std::int32_t, std::uint16_t id)
{
    constexpr int kFirstChannelText = 30391;
    // The name texts are numbered consecutively in id order: id 0 gives 30391, id 44 gives 30435,
    // and id 45 gives 0.
    return id < kScriptVariableCount ? kFirstChannelText + id : 0;
}

int ScriptVariableUnitText(std::int32_t, std::uint16_t id)
{
    constexpr int kTextMmHg = 10076;
    constexpr int kTextMicronHg = 10126;
    constexpr int kTextPercent = 10014;
    if (id >= kScriptVariableCount)
        return 0;
    // Pressure transducers and the degas transducer read in mmHg, the
    // vacuum gauges in micron Hg, the servo valves as a percentage open.
    if (id <= 2 || id == 5)
        return kTextMmHg;
    if (id <= 4)
        return kTextMicronHg;
    if (id <= 7)
        return kTextPercent;
    // Ids 8 to 44 are valid variables without a unit.
    return 0;
}

void FreeScriptFlavours()
{
    // Only the palettes are emptied; the descriptors with their formats and named items remain
    // usable.
    Flavours().standard.FreePalette();
    Flavours().second.FreePalette();
}

void SetScriptDocumentKindRegistrar(ScriptKindRegistrar registrar)
{
    Registrar() = std::move(registrar);
}

void RegisterScriptDocumentKinds(std::int32_t flavour)
{
    // Calling an empty std::function would throw, so the test makes a missing registrar harmless.
    if (Registrar())
        Registrar()(flavour);
}

// ---------------------------------------------------------------- recording sets

std::uint16_t SScrRecordSet::Release()
{
    // The guard keeps a count of 0 from wrapping round to 65535. With two references, the first
    // call returns 0xFFFF and the second removes the set.
    if (references > 0)
        --references;
    if (references != 0)
        return 0xFFFF;
    // Sets live in their pool; one without a pool is left to its owner.
    if (pool)
        pool->Remove(this); // deletes this set
    return 0;
}

SScrRecordSet* CScrRecordSetPool::AddSet(const CStr& name)
{
    auto set = std::make_unique<SScrRecordSet>();
    set->owner = m_owner;
    set->name = name;
    set->references = 1;
    set->pool = this;
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid through the
    // sort, which moves the owning pointers and not the sets.
    SScrRecordSet* added = set.get();
    m_sets.push_back(std::move(set));
    // Ordinal order of the 16-bit code units, never the locale's collation:
    // the compiler addresses sets by position, so the order must not depend
    // on the user's settings.
    std::stable_sort(m_sets.begin(), m_sets.end(),
                     [](const auto& a, const auto& b) { return a->name.Str() < b->name.Str(); });
    // Positions can shift with every addition: adding "A" to a pool holding "B" moves "B" from 0
    // to 1. An index from IndexOfSet therefore holds only until the pool next changes.
    return added;
}

SScrRecordSet* CScrRecordSetPool::FindSet(const CStr& name) const
{
    // AddSet does not look for an existing name, so callers search here first; among equal names
    // the first in pool order is found.
    for (const auto& set : m_sets)
        if (set->name.Equals(name))
            return set.get();
    return nullptr;
}

std::int32_t CScrRecordSetPool::IndexOfSet(const CStr& name) const
{
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i]->name.Equals(name))
            return static_cast<std::int32_t>(i);
    return kNone;
}

void CScrRecordSetPool::Remove(SScrRecordSet* set)
{
    auto it = std::find_if(m_sets.begin(), m_sets.end(), [set](const auto& item) { return item.get() == set; });
    // Erasing the entry destroys the set, so Release must not touch its members after this call. A
    // set that is not in the pool is ignored.
    if (it != m_sets.end())
        m_sets.erase(it);
}
