#pragma once
// Numbers of the degas subsystem's texts (resources/texts.txt).

namespace degastext {
// Analyzer degas positions.
constexpr int kFileTaken = 30201;         // %s: the path
constexpr int kNoFreePosition = 30202;
constexpr int kAllBusy = 30203;
constexpr int kTickOne = 30204;
constexpr int kStarted = 30243;           // path, position from 1
constexpr int kEnded = 30244;             // path, position from 1
constexpr int kStopped = 30245;           // path, position from 1
constexpr int kFileHasData = 30246;       // %s: the path
constexpr int kFileNotTaken = 30209;      // %s: the path
constexpr int kPositionFree = 30249;      // unit title, position from 1, 30277 or 30278
constexpr int kEndStopped = 30277;        // file name
constexpr int kEndComplete = 30278;       // file name
constexpr int kRampClamped = 8621;        // stored value, value sent
constexpr int kNotReopened = 30207;       // positions from 1, joined
constexpr int kSkipQuestion = 8369;       // port or position from 1
constexpr int kCancelQuestion = 8370;     // port or position from 1
} // namespace degastext
