#pragma once
// Script flavours: instrument scripts (analysis, report and service-test
// scripts) exist in the standard flavour 0 and in flavour 1, whose file
// patterns carry the suffix "-067". A flavour descriptor tells which file
// patterns and file kinds its script files use, the document kind of its
// script-test samples, how recorded values are formatted, which named items
// the instrument configuration registered and which prototype steps the
// script editor offers.
//
// Any flavour number other than 1 means flavour 0. The two descriptors are
// process-wide, built together on first use; FreeScriptFlavours releases
// their step palettes at exit.
//
// The recording-set pool of an analysis script lives here as well: named,
// reference-counted sets of recorded channels shared by the script's record
// steps and addressed by position by the script compiler.

#include "foundation/CStr.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// One variable-format entry as the analysis-script layer lays it out.
struct SScriptVariableFormat {
    std::int32_t reserved = 0;    // owned by the analysis-script layer
    std::uint16_t width = 0;      // field width
    std::uint16_t digits = 0;     // digits after the point
    std::int32_t scientific = 0;  // 0 fixed-point, non-zero scientific
};

// A prototype step of the script editor's palette. The analysis-script
// steps derive from it; "active" is the step's own test.
class CScrStepPrototype {
public:
    virtual ~CScrStepPrototype() = default;
    virtual bool IsActive() const = 0;
};

struct SScriptFlavour {
    explicit SScriptFlavour(std::int32_t number = 0) : flavour(number) {}
    SScriptFlavour(const SScriptFlavour&) = delete;
    SScriptFlavour& operator=(const SScriptFlavour&) = delete;

    // Per-flavour constants.
    CStr AnalysisScriptPattern() const;
    std::int32_t AnalysisScriptKind() const;
    CStr ReportScriptPattern() const;
    std::int32_t ReportScriptKind() const;
    CStr ServiceScriptPattern() const;
    std::int32_t ServiceScriptKind() const;
    // Document kind of the flavour's service-script files (script-test samples).
    std::uint16_t ServiceDocumentKind() const;
    bool IsSecondFlavour() const { return flavour == 1; }

    // Named items registered by the instrument configuration: item number ->
    // text number. A number already present keeps its first text.
    void AddNamedItem(std::int32_t item, std::int32_t textNumber);
    // The text of the item at a position in item-number order; empty past the end.
    CStr GetNamedItemText(std::size_t position) const;
    std::size_t GetNamedItemCount() const { return namedItems.size(); }

    // Stores the analysis-script layer's formats (not owned).
    void SetVariableFormats(std::uint16_t count, const SScriptVariableFormat* formats, const void* companion);
    // Has the flavour's script document kinds registered, then takes the
    // palette (name, value and the prototype steps, owned from now on).
    void SetStepPalette(const CStr& name, std::uint16_t value,
                        std::vector<std::unique_ptr<CScrStepPrototype>> prototypes);
    // The first prototype step that reports itself active, or null.
    CScrStepPrototype* FirstActiveStep() const;
    void FreePalette();

    std::int32_t flavour = 0;
    std::uint16_t formatCount = 0;
    const SScriptVariableFormat* formats = nullptr;
    const void* formatCompanion = nullptr;
    std::map<std::int32_t, std::int32_t> namedItems;
    CStr paletteName;
    std::uint16_t paletteValue = 0;
    std::vector<std::unique_ptr<CScrStepPrototype>> palette;
};

// The descriptor of flavour 1 for the number 1, else that of flavour 0.
SScriptFlavour& GetScriptFlavour(std::int32_t number);
// A recorded value in the format of its entry: "%<width>.<digits>f" or
// "%<width>.<digits>e"; empty when the entry number is not below the count.
CStr FormatScriptValue(std::int32_t entry, std::int32_t flavourNumber, double value);
// The analyzer's script variables (the channels a script records and the
// values a data prompt asks for), ids 0 to 44 in both flavours: the text
// number of a variable's name and of the unit the analyzer gives it in; 0
// for an id beyond them or a variable without a unit.
constexpr std::uint16_t kScriptVariableCount = 45;
int ScriptVariableNameText(std::int32_t flavour, std::uint16_t id);
int ScriptVariableUnitText(std::int32_t flavour, std::uint16_t id);
// Releases both palettes (program exit).
void FreeScriptFlavours();

// The registration of a flavour's three script document kinds belongs to the
// sample document layer, which installs it here; without it nothing happens.
using ScriptKindRegistrar = std::function<void(std::int32_t flavour)>;
void SetScriptDocumentKindRegistrar(ScriptKindRegistrar registrar);
void RegisterScriptDocumentKinds(std::int32_t flavour);

class CScrRecordSetPool;

// A named set of recorded channels shared by the record steps that use it.
struct SScrRecordSet {
    std::int32_t owner = 0;
    CStr name;
    std::vector<std::uint16_t> channels;
    std::uint16_t references = 0;
    CScrRecordSetPool* pool = nullptr;

    // Takes one reference away. At zero the set leaves its pool and is
    // deleted (the object must not be used afterwards) and the result is 0;
    // otherwise 0xFFFF.
    std::uint16_t Release();
    void SetChannelCount(std::size_t n) { channels.assign(n, 0); }
    std::size_t GetChannelCount() const { return channels.size(); }
};

class CScrRecordSetPool {
public:
    explicit CScrRecordSetPool(std::int32_t owner = 0) : m_owner(owner) {}
    CScrRecordSetPool(const CScrRecordSetPool&) = delete;
    CScrRecordSetPool& operator=(const CScrRecordSetPool&) = delete;

    static constexpr std::int32_t kNone = -1;

    // A new set (no channels, one reference); the pool stays sorted by name
    // in code-unit order. Callers that find an existing set take a reference
    // of it themselves instead.
    SScrRecordSet* AddSet(const CStr& name);
    SScrRecordSet* FindSet(const CStr& name) const;
    // The set's position in pool order, or kNone when no set has the name.
    std::int32_t IndexOfSet(const CStr& name) const;
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_sets.size()); }
    SScrRecordSet* GetAt(std::size_t index) const { return index < m_sets.size() ? m_sets[index].get() : nullptr; }
    std::int32_t GetOwner() const { return m_owner; }

private:
    friend struct SScrRecordSet;
    void Remove(SScrRecordSet* set);

    std::int32_t m_owner;
    std::deque<std::unique_ptr<SScrRecordSet>> m_sets;
};
