#pragma once

// Texts of the demonstration job that its simulated run, the scripted
// analysis path and the start-up steps print alike, kept once so the three
// cannot drift apart.
namespace demotext {

constexpr int kStarted = 38317;    // "Analysis started on port %d."
constexpr int kProgress = 38318;   // "Port %d: %d of %d points measured."
constexpr int kComplete = 38319;   // "Analysis complete on port %d: %d points received."
constexpr int kTimedOut = 38320;   // "The analysis did not complete within %d seconds."
constexpr int kConnecting = 38325; // "Connecting to the analyzer at %s (unit %d, serial %s)."
constexpr int kNoPoints = 38326;   // "The analyzer returned a data table with no points."
constexpr int kProgressOfOne = 38365; // "Port %d: %d of %d point measured."
constexpr int kCompleteOne = 38366;   // "Analysis complete on port %d: %d point received."

// The progress text for a run of that many targets: "of 1 point", not "of
// 1 points".
constexpr int ProgressText(int targets)
{
    return targets == 1 ? kProgressOfOne : kProgress;
}

// The end text for that many points received: "1 point received".
constexpr int CompleteText(int points)
{
    return points == 1 ? kCompleteOne : kComplete;
}

} // namespace demotext
