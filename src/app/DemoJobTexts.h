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

} // namespace demotext
