#pragma once
// The form ids of the Po/T and free-space pages of the analysis conditions
// and of the collected data's Po/T and free-space editors.
// The ids are data the sections choose their forms by; the templates
// themselves are window code (conditions_ui/ConditionsPageTemplates.h).

namespace conditionsforms {
// Po and temperature, combined choice: 5217 (5219 under flag 1054 or
// option switch 20, 5222 under flag 1024) with buttons 11710 to 11719;
// 5030 (flags 1029 / 1032) with buttons 11762 to 11770.
constexpr int kPoAndTCombined = 5217;
constexpr int kPoAndTCombinedNoEach = 5219;
constexpr int kPoAndTCombinedAlt = 5222;
constexpr int kPoAndTShort = 5030;
// 5216: the combined choice of the conditions' table editor and of the
// collected data without further flags.
constexpr int kPoAndTCombinedTable = 5216;
// Po and temperature, separate Po option (12600 to 12607) and temperature
// type (12610, 12611).
constexpr int kPoAndTSeparate = 5510;
// Free-space options: 5279 (flag 1031), 5491 (flag 1043), else 5294.
constexpr int kFreeSpaceClassic = 5279;
constexpr int kFreeSpacePreset = 5491;
constexpr int kFreeSpace = 5294;
// Preparation options: 5034 (flag 1029), 5482 (flag 1042), else 5212.
constexpr int kPrepShort = 5034;
constexpr int kPrepHeating = 5482;
constexpr int kPrep = 5212;
// Collected free space: 5462 (flag 1031), 5461, 5455.
constexpr int kCollFreeSpaceClassic = 5462;
constexpr int kCollFreeSpace = 5461;
constexpr int kCollFreeSpaceAlt = 5455;
} // namespace conditionsforms

