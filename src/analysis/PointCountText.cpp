#include "analysis/PointCountText.h"

#include <array>
#include <utility>

namespace {
// Each counted text and its singular twin.
constexpr std::array<std::pair<int, int>, 16> kSingular{{
    {41950, 41982}, // the notice of a run cut short
    {44404, 44405}, // ... by the loss of its unit
    {41993, 41996}, // the same when the analyzer restarted under the run
    {41951, 41983}, // the port row of a run cut short
    {41952, 41984}, // the log entry of a run cut short
    {41970, 41985}, // the port row of a stopped run
    {41994, 41986}, // the port row of a cancelled run
    {41995, 41987}, // the log entry of a cancelled run
    {39506, 41988}, // the port row of a running analysis
    {39507, 41989}, // held
    {39508, 41990}, // ended on the analyzer
    {39509, 41991}, // finished
    {39514, 41992}, // the last-point strip
    {44010, 44011}, // the notice of a run whose unit was lost
    {53400, 53401}, // the notice of a sample file that could not be written
    {53402, 53403}, // ... and of one written again
}};
} // namespace

int PointCountText(int textNumber, int points)
{
    if (points != 1)
        return textNumber;
    for (const auto& [plural, singular] : kSingular)
        if (plural == textNumber)
            return singular;
    return textNumber;
}
