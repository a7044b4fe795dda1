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

// The texts that would say "0 points measured are kept" and their twin for
// a run that measured none (the count not shown; the port is argument 1 and
// the file argument 3, as in the counted text).
constexpr std::array<std::pair<int, int>, 4> kNone{{
    {41950, 57001}, // the notice of a run cut short
    {41993, 57002}, // ... by a restart of the analyzer
    {44404, 57003}, // ... by the loss of its unit
    {44010, 57004}, // the notice of a run whose unit was lost
}};
} // namespace

int PointCountText(int textNumber, int points)
{
    if (points == 0) {
        for (const auto& [counted, none] : kNone)
            if (counted == textNumber)
                return none;
        return textNumber;
    }
    if (points != 1)
        return textNumber;
    for (const auto& [plural, singular] : kSingular)
        if (plural == textNumber)
            return singular;
    return textNumber;
}
