/*
 * Maps registered sample groups to the options file kinds a new file can have, with one constant
 * table behind every lookup. Group numbers are collected from the manager, filtered through the
 * table into an offer, and narrowed to one kind by the chooser. A result of 0 means no kind or no
 * text, so no table row can use 0 as its kind.
 */
#include "spc/SPCKinds.h"

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"

#include <algorithm>

namespace {

struct SSPCKind {
    std::uint16_t kind;
    std::int32_t group;
    int text;
    std::uint16_t sampleFileKind;
};
// In the order of the offer.
constexpr SSPCKind kKinds[] = {
    {580, 2, 3104, 300},
    {581, 4, 3106, 625},
    {597, 5, 3107, 901},
    {596, 6, 3108, 1401},
};

// The result points into the constant table, so it stays valid and callers need not own it.
const SSPCKind* Find(std::uint16_t kind)
{
    for (const SSPCKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

std::vector<std::int32_t> RegisteredSampleGroups(const CFileManager& manager)
{
    std::vector<std::int32_t> groups;
    for (const SFileGroupEntry& e : manager.GetFileGroups())
        if (std::find(groups.begin(), groups.end(), e.value) == groups.end())
            groups.push_back(e.value);
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Walks the table, not the argument, so input order and duplicates don't matter: groups {5, 2, 5}
// give 580, 597.
std::vector<std::uint16_t> OfferedSPCKinds(const std::vector<std::int32_t>& sampleGroups)
{
    std::vector<std::uint16_t> kinds;
    for (const SSPCKind& k : kKinds)
        if (std::find(sampleGroups.begin(), sampleGroups.end(), k.group) != sampleGroups.end())
            kinds.push_back(k.kind);
    return kinds;
}

std::vector<std::uint16_t> OfferedSPCKinds(const CFileManager& manager)
{
    return OfferedSPCKinds(RegisteredSampleGroups(manager));
}

std::uint16_t ChooseNewSPCKind(const std::vector<std::uint16_t>& offered, const SPCKindQuestion& ask)
{
    if (offered.empty())
        return 0;
    if (offered.size() == 1)
        return offered.front();
    // Calling an empty std::function would throw, so a missing question counts as a cancel.
    const std::uint16_t chosen = ask ? ask(offered) : 0;
    // Only a kind that was offered counts as an answer.
    return std::find(offered.begin(), offered.end(), chosen) != offered.end() ? chosen : 0;
}

int SPCKindText(std::uint16_t kind)
{
    const SSPCKind* k = Find(kind);
    return k ? k->text : 0;
}

std::uint16_t SPCKindSampleFileKind(std::uint16_t kind)
{
    const SSPCKind* k = Find(kind);
    return k ? k->sampleFileKind : 0;
}
