#include "sample/InstrumentModelOptions.h"

#include "datafiles/CSubsetOptions.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr int kSetCount = 10;

// One row per option field id: the sets (bit n = set n) in which it is on.
struct SOptionRow {
    std::uint16_t id;
    std::uint16_t onInSets;
};

constexpr std::uint16_t Sets(std::initializer_list<int> sets)
{
    std::uint16_t mask = 0;
    for (const int s : sets)
        mask = static_cast<std::uint16_t>(mask | (1u << s));
    return mask;
}

constexpr std::array<SOptionRow, 41> kRows{{
    {1024, Sets({4, 5, 6})},
    {1025, Sets({0, 1, 2, 4, 5, 7, 8})},
    {1026, Sets({7, 8})},
    {1027, Sets({0, 1, 2, 4, 5, 6, 7, 8})},
    {1028, Sets({4, 5, 6, 8})},
    {1029, Sets({3})},
    {1030, Sets({3})},
    {1031, Sets({3})},
    {1032, Sets({3})},
    {1033, Sets({0, 1, 2, 4, 5, 6, 7, 8})},
    {1034, Sets({0, 1, 2, 4, 5, 7, 8})},
    {1035, Sets({8})},
    {1036, Sets({0, 1, 2, 4, 5, 6, 7, 8})},
    {1037, Sets({3, 4, 5, 6, 7, 8})},
    {1038, Sets({0, 1, 2, 4, 5, 6, 7, 8})},
    {1039, Sets({6, 7})},
    {1040, Sets({0, 1, 2, 4, 5, 7, 8})},
    {1041, Sets({3, 4, 5, 6, 7, 8})},
    {1042, Sets({7})},
    {1043, Sets({7})},
    {1044, Sets({0, 1, 2, 7, 8})},
    {1045, Sets({3, 4, 5, 6, 7, 8})},
    {1046, Sets({4, 5, 6, 7})},
    {1047, Sets({7})},
    {1048, Sets({7})},
    {1049, Sets({0, 1, 2, 8})},
    {1050, Sets({0, 1, 2, 4, 5})},
    {1051, Sets({1, 9})},
    {1052, Sets({0, 2, 4, 5})},
    {1053, 0},
    {1054, Sets({2})},
    {3072, Sets({2, 3, 4, 5, 6, 7, 8, 9})},
    {3073, Sets({0, 1, 4})},
    {3074, Sets({7})},
    {3075, Sets({2, 9})},
    {3076, Sets({2})},
    {1055, Sets({0, 1, 2})},
    {1056, Sets({3})},
    {1057, Sets({4, 5})},
    {1058, Sets({6})},
    {1059, Sets({7})},
}};

// The group names registered here. The sets of the older models and of
// other products carry the group names those products write; only the
// groups this program files its own data under are registered.
struct SGroup {
    int set;
    const char16_t* name;
};
constexpr std::array<SGroup, 5> kGroups{{
    {3, u"Halvard"},
    {4, u"5130"},
    {4, u"5135"},
    {5, u"5160"},
    {8, u"Oberglimmer"},
}};

} // namespace

void SelectInstrumentModel(const CStr& groupName)
{
    std::array<std::shared_ptr<CSubsetOptions>, kSetCount> sets;
    for (int s = 0; s < kSetCount; ++s) {
        sets[static_cast<std::size_t>(s)] = std::make_shared<CSubsetOptions>();
        for (const SOptionRow& row : kRows)
            sets[static_cast<std::size_t>(s)]->SetFieldFlag(row.id, (row.onInSets >> s) & 1u);
    }
    for (const SGroup& group : kGroups)
        RegisterSubsetOptions(CStr(group.name), sets[static_cast<std::size_t>(group.set)]);
    SelectSubsetOptions(groupName);
}
