/*
 * Works out the pressure a new grid row takes, judges a typed pressure and merges preset pressures
 * into a list. The functions keep no state: they work on the caller's vector, and only the preset
 * insertion changes it. The typed-value check runs cheap tests first and the shape test last, on a
 * copy that already holds the new value. The preset insertion relies on the search for the end of
 * the rising run, so a falling leg stays behind the inserted values.
 */
#include "conditions/PressureTableRules.h"

#include "conditions/PressureOrder.h"
#include "foundation/TFormatter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kAbsoluteInterpolationKind = 4;

double Rounded(double v, const TFormatter<double>* round)
{
    return round != nullptr ? round->RoundToDisplay(v) : v;
}
} // namespace

double FirstPressureRowValue(int kind)
{
    return kind == kAbsoluteInterpolationKind ? 1e-6 : 1e-9;
}

double MinimumTypedPressure(int kind)
{
    return FirstPressureRowValue(kind);
}

std::optional<double> AppendPressure(const std::vector<double>& values, const SPressureBounds& bounds,
                                     const TFormatter<double>* round)
{
    if (values.size() >= kPressureTableMaxRows)
        return std::nullopt;
    if (values.empty())
        return Rounded(bounds.upper, round);
    const double p1 = Rounded(values.back(), round);
    const double p2 = values.size() > 1 ? Rounded(values[values.size() - 2], round) : 0.0;
    // Continues the last step: 0.1, 0.2 gives 0.3. With bounds 1e-9 to 1, 0.9, 0.3 leads to -0.3
    // and so takes 0.15, half the last value, while 0.5, 0.9 leads to 1.3 and falls back to 0.5.
    double candidate = Rounded(2 * p1 - p2, round);
    if (candidate <= bounds.lower)
        candidate = std::max(bounds.lower, p1 / 2);
    if (candidate > bounds.upper)
        candidate = values.size() > 1 ? p2 : p1 / 2;
    return Rounded(candidate, round);
}

std::optional<double> InsertPressure(const std::vector<double>& values, std::size_t a, const SPressureBounds& bounds,
                                     const TFormatter<double>* round)
{
    if (values.size() >= kPressureTableMaxRows)
        return std::nullopt;
    double v = bounds.upper;
    if (values.size() == 1) {
        // With one row the position a plays no part: the new value is half of it whether it goes
        // before or after.
        v = values[0] / 2;
    } else if (values.size() > 1 && a > 0) {
        a = std::min(a, values.size());
        v = a < values.size() ? (values[a - 1] + values[a]) / 2 : values[a - 1];
    } else if (values.size() > 1) {
        // With bounds 1e-9 to 1, rows 0.1, 0.3 extend back to -0.1, so 0.05 is taken; rows 0.9,
        // 0.7 extend back to 1.1, so 0.7 is taken.
        const double f = values[0], s = values[1];
        const double e = 2 * f - s;
        v = e > bounds.upper ? s : (e < bounds.lower ? f / 2 : e);
    }
    return Rounded(v, round);
}

bool CanDeletePressureRow(std::size_t count, std::size_t row)
{
    return count >= 2 && row < count;
}

EPressureCheck CheckPressure(const std::vector<double>& values, std::size_t row, double v, const SPressureCheck& check)
{
    // Must come first, because the copy below is written at this index.
    if (row >= values.size())
        return EPressureCheck::kTaken;
    if (v + kPressureTypeTolerance < check.lowest.value_or(MinimumTypedPressure(check.kind)))
        return EPressureCheck::kBelowLowest;
    const auto compare = [&check](double a, double b) {
        if (check.text != nullptr)
            return ComparePressures(a, b, *check.text, 1.0);
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    if (row == 0 && check.firstRowStart && compare(v, *check.firstRowStart) <= 0)
        return EPressureCheck::kNotAboveStart;
    if (check.skipShapeCheck)
        return EPressureCheck::kTaken;
    std::vector<double> typed = values;
    typed[row] = v;
    std::size_t i = 1;
    while (i < typed.size() && compare(typed[i - 1], typed[i]) < 0)
        ++i;
    while (i < typed.size() && compare(typed[i - 1], typed[i]) > 0)
        ++i;
    return i >= typed.size() ? EPressureCheck::kTaken : EPressureCheck::kOutOfOrder;
}

bool ValidatePressure(const std::vector<double>& values, std::size_t row, double v, const SPressureCheck& check)
{
    return CheckPressure(values, row, v, check) == EPressureCheck::kTaken;
}

std::size_t FindAscendingEnd(const std::vector<double>& values)
{
    // Only a real decrease ends the run; equal neighbours stay in it, so 0.1, 0.1, 0.05 gives 1.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1])
            return i - 1;
    return values.empty() ? 0 : values.size() - 1;
}

std::vector<double> SurfaceAreaPreset(int choice)
{
    switch (choice) {
    case 1: return {0.3};
    case 2: return {0.08, 0.14, 0.2};
    case 3: return {0.06, 0.08, 0.12, 0.16, 0.2};
    case 4: return {0.01, 0.03, 0.06, 0.08, 0.1};
    default: return {};
    }
}

std::size_t InsertSurfaceAreaPreset(std::vector<double>& values, int choice)
{
    const std::vector<double> preset = SurfaceAreaPreset(choice);
    if (preset.empty())
        return 0;
    if (values.size() == 1 && std::fabs(values[0] - 1e-9) < 1e-15)
        values.clear();
    std::size_t inserted = 0;
    for (const double x : preset) {
        // Found again for each preset value, since an insertion lengthens the run. Choice 2 put
        // into 0.1, 0.3, 0.2 gives 0.08, 0.1, 0.14, 0.2, 0.3, 0.2 and returns 3: the 0.2 of the
        // falling leg is outside the run and does not count as present.
        const std::size_t runEnd = values.empty() ? 0 : FindAscendingEnd(values) + 1; // one past the run
        bool present = false;
        std::size_t at = runEnd;
        for (std::size_t i = 0; i < runEnd; ++i) {
            if (std::fabs(values[i] - x) <= 1e-9) {
                present = true;
                break;
            }
            if (values[i] > x) {
                at = i;
                break;
            }
        }
        if (present)
            continue;
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), x);
        ++inserted;
    }
    return inserted;
}
