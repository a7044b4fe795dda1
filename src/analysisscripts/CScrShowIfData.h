#pragma once
// CScrShowIfData: a show-if condition, a choice per show-if variable of the
// script flavour plus a switch that makes it always true. Script-test report
// items print only when their condition holds for the run's data, and the
// conditional-block start compiles its condition into its block record.
//
// Versions: each flavour registers a table of choice counts indexed by the
// stored version (RegisterShowIfVersions). The standard flavour registers
// 0, 7, 8: version 1 holds seven choices, version 2 eight (a version byte 0
// is no record for the data-container base, so the first stored layout is
// version 1). A new condition has as many choices as the last entry.
//
// Report items are the exception at version 1: an item's version-1 record
// holds the always flag alone (3 bytes; items of a flavour without conditions
// still write it), while a conditional step's version-1 record held seven
// choices. Reading takes what the version says for the record's holder.

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <map>
#include <vector>

// Run data of a script test: a 16-bit state per show-if variable; a missing
// entry reads as 0 (not set).
struct SScrRunStates {
    std::map<std::uint16_t, std::uint16_t> states;
    std::uint16_t Get(std::uint16_t index) const
    {
        auto it = states.find(index);
        return it == states.end() ? 0 : it->second;
    }
};

class CScrShowIfData : public CDataContainer {
public:
    enum EChoice : std::int32_t { kSet = 0, kNotSet = 1, kEither = 2 };
    // Which record carries the condition; it decides only how many choices
    // a version-1 record holds (the step: the flavour's table; an item: none).
    enum class EHolder { kStep, kReportItem };

    explicit CScrShowIfData(std::int32_t flavour = 0, EHolder holder = EHolder::kStep);
    CScrShowIfData(const CScrShowIfData& other);
    CScrShowIfData& operator=(const CScrShowIfData& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 3 + 2 * static_cast<std::uint32_t>(choices.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override;
    EHolder GetHolder() const { return m_holder; }

    // Whether the condition holds for the run (always without run data).
    bool IsShown(const SScrRunStates* run) const;
    // The condition as the conditional-block record carries it: every entry
    // 2 when always, else 0, 1 or 2 per choice.
    void FillCondition(std::int32_t* entries, std::size_t count) const;
    // Names of the variables that must be set and that must not be set,
    // joined with ","; both empty when the condition is always true.
    void Describe(CStr& mustBeSet, CStr& mustNotBeSet) const;
    // The rows of a report options table describing the condition.
    std::vector<std::pair<CStr, CStr>> DescribeRows() const;

    std::uint16_t condition = 1;
    std::vector<std::int32_t> choices;
    std::int32_t flavour = 0;

private:
    // Kept by assignment: a step's copy assigned back into an item stays an
    // item's condition.
    EHolder m_holder = EHolder::kStep;
};

class CReportOptionsTable;
// Adds the condition's description rows to a report options table.
void AddShowIfText(const CScrShowIfData& condition, CReportOptionsTable& table);

// Registers a flavour's table of choice counts per stored version.
void RegisterShowIfVersions(std::int32_t flavour, std::vector<std::uint16_t> counts);
// The flavour's names of its show-if variables (text numbers from a base).
void RegisterShowIfNames(std::int32_t flavour, int firstText, int count);
CStr GetShowIfName(std::int32_t flavour, std::size_t index);
