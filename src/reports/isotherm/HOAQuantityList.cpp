/*
 * Edits and fills the list of quantities adsorbed, a plain vector that the caller owns and passes
 * to every edit. Comparisons go through the volume formatter's text, so values that differ only
 * beyond its decimals count as one. A list with nothing chosen holds one placeholder, which the
 * edits either refuse to work from or replace.
 */
#include "reports/isotherm/HOAQuantityList.h"

#include <algorithm>

#include "foundation/QuantityTypes.h"

namespace hoaquantities {

namespace {
const TFormatter<double>& Format() { return DVolumeAds::GetStaticFormatter(); }
} // namespace

double Placeholder() { return Format().GetDefault(); }
double Maximum() { return Format().GetMaximum(); }

bool Equal(double a, double b) { return Format().FormatEdit(a).Equals(Format().FormatEdit(b)); }

void Reset(std::vector<double>& list) { list.assign(1, Placeholder()); }

bool InsertAt(std::vector<double>& list, std::size_t a)
{
    if (list.size() >= kMaxCount || a >= list.size() || Equal(list[a], Placeholder()))
        return false;
    // With the list 4, 6 an insert at row 0 adds 2, and one at row 1 adds 5.
    const double x = a == 0 ? list[0] / 2.0 : (list[a - 1] + list[a]) / 2.0;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(a), x);
    return true;
}

bool Append(std::vector<double>& list)
{
    if (list.size() >= kMaxCount || list.empty() || IsUnchosen(list))
        return false;
    const double b = list.back();
    // A single entry takes 0 as its predecessor: 3 is followed by 6, while 2, 5 is followed by 8.
    const double c = list.size() > 1 ? list[list.size() - 2] : 0.0;
    list.push_back(2.0 * b - c);
    return true;
}

bool DeleteAt(std::vector<double>& list, std::size_t a)
{
    // A row outside the list removes nothing, and the answer is still true if entries remain.
    if (a < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(a));
    if (list.empty()) {
        Reset(list);
        return false;
    }
    return true;
}

bool IsValidAt(const std::vector<double>& list, std::size_t r, double x)
{
    if (r >= list.size())
        return true;
    const double prev = r == 0 ? 0.0 : list[r - 1];
    const double next = r + 1 < list.size() ? list[r + 1] : Maximum();
    return prev < x && x < next;
}

CStr ShownText(double quantity)
{
    const TFormatter<double>& f = Format();
    CStr text = f.FormatEdit(quantity);
    // Up to twelve decimals more: the placeholder in the smallest unit
    // needs four.
    SNumberFormat finer = f.GetRawEditFormat();
    finer.width = 0;
    // Entered only for a positive quantity that the normal format rounds to 0; a true 0 keeps its
    // usual text. Decimals are added one at a time until a digit shows.
    for (int more = 1; more <= 12 && quantity > 0.0 && f.RoundedDisplayValue(quantity) == 0.0; ++more) {
        finer.digits = f.GetRawEditFormat().digits + more;
        const TFormatter<double> wider(f.GetUnit(), f.GetMinimum(), f.GetMaximum(), f.GetDefault(), finer, finer);
        text = wider.FormatEdit(quantity);
        if (wider.RoundedDisplayValue(quantity) != 0.0)
            break;
    }
    text.Trim();
    return text;
}

bool IsUnchosen(const std::vector<double>& list)
{
    return list.size() == 1 && Equal(list[0], Placeholder());
}

bool HasUsableQuantity(const std::vector<double>& list)
{
    return !IsUnchosen(list) && std::any_of(list.begin(), list.end(), [](double q) { return q > 0.0; });
}

void AddRange(std::vector<double>& list, double start, double end, unsigned n)
{
    if (list.size() == 1 && Equal(list[0], Placeholder()))
        list.clear();
    // n values span n - 1 steps: 1 to 3 with n = 5 gives 1, 1.5, 2, 2.5, 3. With n = 1 only start
    // is added.
    const double step = n > 1 ? (end - start) / static_cast<double>(n - 1) : 0.0;
    for (unsigned k = 0; k < n && list.size() < kMaxCount; ++k) {
        const double v = start + k * step;
        std::size_t i = 0;
        // Finds the first entry equal to or above v, which relies on the list already rising.
        while (i < list.size() && !Equal(list[i], v) && list[i] < v)
            ++i;
        if (i < list.size() && Equal(list[i], v))
            continue;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), v);
    }
    if (list.empty())
        Reset(list);
}

void InsertSorted(std::vector<double>& list, double v)
{
    if (list.size() >= kMaxCount)
        return;
    const auto at = std::upper_bound(list.begin(), list.end(), v);
    list.insert(at, v);
}

std::vector<double> FromFileValues(const std::vector<double>& values)
{
    std::vector<double> list;
    // Once the list is full, later values of the file are dropped, whatever their size.
    for (double v : values)
        InsertSorted(list, std::clamp(v, Format().GetMinimum(), Maximum()));
    if (list.empty())
        Reset(list);
    return list;
}

} // namespace hoaquantities
