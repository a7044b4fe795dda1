#include "datafiles/ModelOptionTables.h"

#include "datafiles/CSubsetOptions.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kFlagRows = modelopt::kLastFlagField - modelopt::kFirstFlagField + 1; // 18

struct SNameColumn {
    const char16_t* name;
    int column;
};

// One flag row: the field number and one byte per column (1 yes, 0 no).
template <std::size_t Columns>
struct SFlagRow {
    std::int32_t field;
    std::array<std::uint8_t, Columns> entries;
};

template <std::size_t Columns>
struct SValueRow {
    std::int32_t field;
    std::array<std::int32_t, Columns> entries;
};

template <std::size_t Columns>
void RegisterFlagTable(std::span<const SFlagRow<Columns>> rows, std::span<const SNameColumn> names)
{
    std::vector<std::shared_ptr<CSubsetOptions>> sets;
    for (std::size_t c = 0; c < Columns; ++c) {
        auto set = std::make_shared<CSubsetOptions>();
        for (const auto& row : rows)
            set->SetFieldFlag(row.field, row.entries[c] != 0);
        sets.push_back(std::move(set));
    }
    for (const auto& n : names)
        if (n.column >= 0 && static_cast<std::size_t>(n.column) < Columns)
            RegisterSubsetOptions(CStr(n.name), sets[static_cast<std::size_t>(n.column)]);
    // The column sets go with this scope; the registry keeps copies.
}

template <std::size_t Columns>
void RegisterValueTable(std::span<const SValueRow<Columns>> rows, std::span<const SNameColumn> names)
{
    std::vector<std::shared_ptr<CSubsetOptions>> sets;
    for (std::size_t c = 0; c < Columns; ++c) {
        auto set = std::make_shared<CSubsetOptions>();
        for (const auto& row : rows)
            set->SetFieldValue(row.field, row.entries[c]);
        sets.push_back(std::move(set));
    }
    for (const auto& n : names)
        if (n.column >= 0 && static_cast<std::size_t>(n.column) < Columns)
            RegisterSubsetOptions(CStr(n.name), sets[static_cast<std::size_t>(n.column)]);
}

// Table A: the flag sets of the physisorption analyzers. Column 0 is shared
// by models 5130 and 5135, column 1 belongs to model 5160 (it lacks the
// report-header field 0x2011). Further product groups take further columns
// when their files are to be read with their own features.
constexpr std::size_t kColumnsA = 2;
constexpr SFlagRow<kColumnsA> kTableA[kFlagRows] = {
    {0x2000, {1, 1}}, {0x2001, {0, 0}}, {0x2002, {0, 0}}, {0x2003, {1, 1}}, {0x2004, {1, 1}},
    {0x2005, {0, 0}}, {0x2006, {1, 1}}, {0x2007, {0, 0}}, {0x2008, {0, 0}}, {0x2009, {1, 1}},
    {0x200A, {1, 1}}, {0x200B, {0, 0}}, {0x200C, {0, 0}}, {0x200D, {1, 1}}, {0x200E, {0, 0}},
    {0x200F, {1, 1}}, {0x2010, {0, 0}}, {0x2011, {1, 0}},
};
constexpr SNameColumn kNamesA[] = {{u"5130", 0}, {u"5135", 0}, {u"5160", 1}};

// Tables B and C hold the flag sets of other product families; this program
// registers none of their groups (it reads its own models' files without
// them), so they have no columns here.

// Table D: the numeric field 0x2012 per column. Models 5130 and 5135 take
// column 5, model 5160 column 6.
constexpr std::size_t kColumnsD = 18;
constexpr SValueRow<kColumnsD> kTableD[] = {
    {modelopt::kValueField, {0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 3, 3, 3, 0, 3, 3, 3, 0}},
};
constexpr SNameColumn kNamesD[] = {{u"5130", 5}, {u"5135", 5}, {u"5160", 6}};

} // namespace

void BuildModelOptionTableA()
{
    RegisterFlagTable<kColumnsA>(kTableA, kNamesA);
}

void BuildModelOptionTableB() {}

void BuildModelOptionTableC() {}

void BuildModelOptionTableD()
{
    RegisterValueTable<kColumnsD>(kTableD, kNamesD);
}

void BuildModelOptionTables()
{
    BuildModelOptionTableA();
    BuildModelOptionTableB();
    BuildModelOptionTableC();
    BuildModelOptionTableD();
}
