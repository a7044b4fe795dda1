#pragma once
// The kinds of SPC options files and which of them a new file can be.
//
// Each kind follows the samples of one sample file group: group 2 (gas
// adsorption) kind 580, group 4 kind 581, group 5 kind 597, group 6 kind
// 596. A kind is offered when the file manager has registered its sample
// group (the group numbers of its file-group entries); the order above is
// the order of the offer. Only kind 580 has an options document in this
// program; the other families' kinds are offered so that a file manager
// registering their groups gets a truthful choice (and a clear refusal).

#include <cstdint>
#include <functional>
#include <vector>

class CFileManager;

// The distinct sample groups of the file manager's file-group entries, in
// ascending order.
std::vector<std::int32_t> RegisteredSampleGroups(const CFileManager& manager);

// The SPC kinds of the given sample groups, in the order of the offer.
std::vector<std::uint16_t> OfferedSPCKinds(const std::vector<std::int32_t>& sampleGroups);
std::vector<std::uint16_t> OfferedSPCKinds(const CFileManager& manager);

// The kind of a new SPC file: none offered gives 0 (the command stops); one
// is taken without asking; more are put to `ask`, which answers the chosen
// kind or 0 when the user cancelled.
using SPCKindQuestion = std::function<std::uint16_t(const std::vector<std::uint16_t>& offered)>;
std::uint16_t ChooseNewSPCKind(const std::vector<std::uint16_t>& offered, const SPCKindQuestion& ask);

// The button text of a kind (0 for an unknown kind).
int SPCKindText(std::uint16_t kind);
// The sample file kind whose default file a new file of the kind reloads
// (580: 300, 581: 625, 597: 901, 596: 1401; 0 for an unknown kind).
std::uint16_t SPCKindSampleFileKind(std::uint16_t kind);
