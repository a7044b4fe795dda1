/*
 * Holds one sample's reduced isotherm as rows of pressures and quantities, and answers which of
 * those rows a given report uses. Row lookups run through Bounds, which turns a branch selector
 * into a row span, and then through the exclusion bits of the point table, whose positions come
 * from the sample's report list. The two branch counts are kept apart from the rows, so CopyPoints
 * and SetCounts must both have run before branch spans mean anything, and before FindCycles, which
 * starts where the main isotherm ends. Exclusion changes made here are also written through to the
 * sample's collected points. The list class at the end manages the lifetime of the sets of one
 * run.
 */
#include "reports/framework/GAD.h"

#include <algorithm>
#include <cmath>

#include "calc/CXYInterpolator.h"
#include "foundation/CFormat.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "calc/PressureBounds.h"

namespace {
constexpr int kTextDataSetLabel = 5059;
// A turnaround is a fall (or rise) of more than this share of the largest
// relative pressure.
constexpr double kTurnaroundShare = 0.02;
} // namespace

// ---------------------------------------------------------------- point table

void CReportPointTable::SetReportList(const CReportListBase* list)
{
    // Rows already in the table keep their exclusion words, so changing the list under existing
    // rows makes old bits be read against new positions.
    m_reports = list ? list->GetDataReductionIds() : std::vector<std::uint16_t>();
}

void CReportPointTable::SetReportIds(std::vector<std::uint16_t> ids)
{
    // The cap keeps every position at 30 or below, so the shift 1u << bit stays inside the 32-bit
    // exclusion word.
    if (ids.size() > kMaxReports)
        ids.resize(kMaxReports);
    m_reports = std::move(ids);
}

int CReportPointTable::BitOf(std::uint16_t reportId) const
{
    const auto it = std::find(m_reports.begin(), m_reports.end(), reportId);
    return it == m_reports.end() ? -1 : static_cast<int>(it - m_reports.begin());
}

bool CReportPointTable::IsExcluded(std::size_t row, std::uint16_t reportId) const
{
    const int bit = BitOf(reportId);
    // A report without a bit, or a row past the table, reads as not excluded. A report at position
    // 3 is tested with mask 8.
    return bit >= 0 && row < m_rows.size() && (m_rows[row].excluded & (1u << bit)) != 0;
}

void CReportPointTable::SetExcluded(std::size_t row, std::uint16_t reportId, bool excluded)
{
    const int bit = BitOf(reportId);
    if (bit < 0 || row >= m_rows.size())
        return;
    if (excluded)
        m_rows[row].excluded |= 1u << bit;
    else
        m_rows[row].excluded &= ~(1u << bit);
}

CStr FormatDataProblem(int code, const CStr& saturationPressure, const CStr& pressureUnit)
{
    switch (code) {
    case 1: return (FormatFromResource(6255) % saturationPressure).Str();
    case 2: return (FormatFromResource(6455) % pressureUnit).Str();
    case 3: return CStr(6453);
    default: return CStr();
    }
}

void IReportSample::FillHeaderFacts(SReportHeaderFacts& facts) const { (void)facts; }

// ---------------------------------------------------------------- turnaround

void FindTurnaround(const std::vector<double>& p, std::size_t start, double tolerance, std::size_t& top,
                    std::size_t& end)
{
    // These defaults are the answer for a start past the end. Callers must therefore expect an
    // index that is not a valid row.
    top = start;
    end = start;
    if (start >= p.size())
        return;
    double highest = p[start];
    std::size_t i = start + 1;
    for (; i < p.size(); ++i) {
        // Small dips are treated as noise. With tolerance 0.018 and pressures 0.1, 0.5, 0.9,
        // 0.895, 0.6, 0.3, 0.31, 0.5, the value 0.895 passes, 0.6 stops the scan and the top is
        // index 2.
        if (p[i] < highest - tolerance)
            break;
        if (p[i] > highest) {
            highest = p[i];
            top = i;
        }
    }
    end = top;
    double lowest = p[top];
    // The second scan restarts just after the top, not where the first one stopped, so points
    // inside the tolerance band count too. In the same example 0.31 is still within 0.3 + 0.018,
    // 0.5 stops the scan and the end is index 5.
    for (i = top + 1; i < p.size(); ++i) {
        if (p[i] > lowest + tolerance)
            break;
        if (p[i] < lowest) {
            lowest = p[i];
            end = i;
        }
    }
}

// ---------------------------------------------------------------- GAD

GAD::GAD(IReportSample* sample) : m_adsorptive(u"N2"), m_sample(sample)
{
    // Both tables take the same list, so a given bit means the same report in either one.
    const CReportListBase* list = SampleReportList();
    m_isotherm.SetReportList(list);
    m_all.SetReportList(list);
}

const CReportListBase* GAD::SampleReportList() const
{
    CReportOptionsBase* options = m_sample ? m_sample->GetReportOptions() : nullptr;
    return options ? &options->GetReportList() : nullptr;
}

void GAD::Reset()
{
    m_densityFactor = 0.0;
    m_crossSection = 0.0;
    m_hardSphere = 0.0;
    m_temperature = 0.0;
    m_adsorptionCount = 0;
    m_desorptionCount = 0;
    m_adsorptive = u"N2";
    m_fullRange = CPressureRange(-kFullScale, kFullScale, 0);
    m_cycleTops.clear();
    m_cycleEnds.clear();
    // Clear drops rows and the adsorption count but keeps the report ids, so rows added after a
    // reset still find their bit positions.
    m_isotherm.Clear();
    m_all.Clear();
    m_hasCycles = 0;
    m_instrumentType = 0;
}

void GAD::CopyPoints(const CReportPointTable& table)
{
    // The rows are cleared before the source is read, so the source must not be this set's own
    // isotherm table. Exclusion words are copied unchanged, which needs both tables to list their
    // reports in the same order.
    m_isotherm.Clear();
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        m_isotherm.AddRow(table.Row(i));
    // This sets only the table's own count. The branch methods use the counts given to SetCounts.
    m_isotherm.SetAdsorptionCount(table.GetAdsorptionCount());
}

std::size_t GAD::GetDesorptionStart() const
{
    // The branches share their top point whenever the counts do not add up
    // to the rows of the isotherm table.
    const std::size_t rows = m_isotherm.GetCount();
    // With 6 adsorption and 5 desorption points in 10 rows the sum is 11, so desorption starts at
    // row 5, the shared top, and ends before row 10. With 11 rows it starts at row 6.
    const std::size_t sum = std::size_t{m_adsorptionCount} + m_desorptionCount;
    if (sum != rows && m_adsorptionCount > 0)
        return m_adsorptionCount - 1u;
    return m_adsorptionCount;
}

std::size_t GAD::GetBranchFirstPoint(bool adsorption) const { return adsorption ? 0 : GetDesorptionStart(); }

std::size_t GAD::GetBranchEndPoint(bool adsorption) const
{
    return adsorption ? m_adsorptionCount : GetDesorptionStart() + m_desorptionCount;
}

// Branch 2 runs from row 0 to the desorption end, so a shared top point appears once. Clamping
// first to end makes an impossible span empty, which lets callers subtract the two without
// wrapping.
void GAD::Bounds(int branch, std::size_t& first, std::size_t& end) const
{
    first = branch == 1 ? GetDesorptionStart() : 0;
    end = branch == 0 ? GetBranchEndPoint(true) : GetBranchEndPoint(false);
    // Never past the rows held (counts come from the collected data).
    end = std::min(end, m_isotherm.GetCount());
    first = std::min(first, end);
}

std::size_t GAD::CollectReportPoints(std::vector<CKVPoint>& points, int value, std::uint16_t reportId,
                                     const CPressureRange& range, int branch, bool skipNegative) const
{
    points.clear();
    std::size_t first = 0, end = 0;
    Bounds(branch, first, end);
    for (std::size_t i = first; i < end; ++i) {
        if (m_isotherm.IsExcluded(i, reportId))
            continue;
        const double q = m_isotherm.GetValue(i, SReportPoint::kAdsorbed);
        if (skipNegative && q < 0.0)
            continue;
        // The pressure tested against the range is independent of the value that becomes x, so a
        // caller can plot one quantity while limiting by another.
        const double p = m_isotherm.GetValue(i, range.IsRelative() ? SReportPoint::kRelative : SReportPoint::kCorrected);
        if (!pressurebounds::IsWithin(p, range.GetMinimum(), range.GetMaximum()))
            continue;
        points.emplace_back(m_isotherm.GetValue(i, value), q);
    }
    // This is a row index into the isotherm table, not the number of points collected.
    return end;
}

std::size_t GAD::CollectReportPointsFor(std::vector<CKVPoint>& points, int value, const CReportType& type) const
{
    const std::uint16_t id = type.GetReportId();
    const int branch = (id == ReportID::kBJHDesorption || id == ReportID::kDHDesorption) ? 2 : 0;
    const CReportType* own = FindReportType(id);
    const CPressureRange& range = own ? own->GetPressureRange() : type.GetPressureRange();
    return CollectReportPoints(points, value, id, range, branch, true);
}

void GAD::GetReportPointArrays(std::vector<double>& x, std::vector<double>& y, int value, std::uint16_t reportId,
                               const CPressureRange& range, int branch) const
{
    std::vector<CKVPoint> points;
    CollectReportPoints(points, value, reportId, range, branch, true);
    // Points are appended and the arrays are not cleared, so pass empty ones unless joining
    // several sets is wanted.
    for (const CKVPoint& pt : points) {
        x.push_back(pt.x);
        y.push_back(pt.y);
    }
}

// Both p and quantity are read and written. When no usable point is found they stay as passed in,
// and the result then tells only whether the caller's own quantity was above 0.
bool GAD::GetQuantityAtPressure(double& p, double& quantity, std::uint16_t reportId, const CPressureRange& range,
                                int branch, bool interpolate) const
{
    std::size_t first = 0, end = 0;
    Bounds(branch, first, end);
    CPressureRange use = range;
    // A range whose minimum is not below its maximum stands for "use the sample's own range for
    // this report"; without such a report type it is used as given.
    if (!(range.GetMinimum() < range.GetMaximum()))
        if (const CReportType* own = FindReportType(reportId))
            use = own->GetPressureRange();

    std::vector<double> xs, ys;
    double nearest = 10.0;
    bool found = false;
    double foundP = p, foundQ = quantity;
    for (std::size_t i = first; i < end; ++i) {
        const double rp = m_isotherm.GetValue(i, SReportPoint::kRelative);
        if (!use.Contains(rp) || m_isotherm.IsExcluded(i, reportId))
            continue;
        const double q = m_isotherm.GetValue(i, SReportPoint::kAdsorbed);
        // An exact match ends the search in either mode, even when its quantity is 0 or less,
        // which gives false. Unlike CollectReportPoints, negative quantities are not skipped here.
        if (rp == p) {
            quantity = q;
            return quantity > 0.0;
        }
        if (interpolate) {
            xs.push_back(rp);
            ys.push_back(q);
        } else if (std::fabs(rp - p) < nearest) {
            // The strict comparison above keeps the earlier row when two points are equally near.
            nearest = std::fabs(rp - p);
            foundP = rp;
            foundQ = q;
            found = true;
        }
    }
    if (!interpolate) {
        if (found) {
            p = foundP;
            quantity = foundQ;
        }
        return quantity > 0.0;
    }
    if (xs.size() < 2)
        return quantity > 0.0;
    // Desorption rows run from high to low pressure, so the ends are ordered here before the test.
    const double lo = std::min(xs.front(), xs.back());
    const double hi = std::max(xs.front(), xs.back());
    if (lo <= p && p <= hi) {
        CXYInterpolator table(CXYInterpolator::kCubic);
        table.InitFromArrays(static_cast<std::uint32_t>(xs.size()), xs.data(), ys.data(), CXYInterpolator::kCubic);
        quantity = table.Evaluate(p);
    } else if (std::fabs(xs.front() - p) < std::fabs(xs.back() - p)) {
        // Outside the collected points nothing is extrapolated: p moves to the nearer end point.
        // With points from 0.05 to 0.30 and p at 0.35, p becomes 0.30 and the quantity is that
        // point's.
        p = xs.front();
        quantity = ys.front();
    } else {
        p = xs.back();
        quantity = ys.back();
    }
    return quantity > 0.0;
}

void GAD::GetPointSelections(bool adsorption, std::uint16_t reportId, std::vector<std::uint16_t>& flags) const
{
    std::size_t first = 0, end = 0;
    Bounds(adsorption ? 0 : 1, first, end);
    flags.assign(end - first, 0);
    for (std::size_t i = first; i < end; ++i)
        flags[i - first] = m_isotherm.IsExcluded(i, reportId) ? 1 : 0;
}

void GAD::SetPointSelections(bool adsorption, std::uint16_t reportId, const std::vector<std::uint16_t>& flags)
{
    // Flag i belongs to row first + i, the layout GetPointSelections gives. A shared top row is
    // the last adsorption flag and the first desorption flag, so whichever branch is stored later
    // decides its bit.
    const std::size_t first = GetBranchFirstPoint(adsorption);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const std::size_t row = first + i;
        if (row >= m_isotherm.GetCount())
            break;
        m_isotherm.SetExcluded(row, reportId, flags[i] != 0);
        // Isotherm rows and collected rows are matched by index, so the main isotherm must lie at
        // the start of the collected table.
        if (m_sample && row < m_sample->GetCollectedPointCount())
            m_sample->SetCollectedPointExcluded(row, reportId, flags[i] != 0);
    }
}

void GAD::StoreSelectionsToSample(std::uint16_t reportId) const
{
    if (!m_sample)
        return;
    // Cleared bits are written as well as set ones, so the sample's selection for this report is
    // replaced over the rows both sides hold.
    const std::size_t n = std::min(m_isotherm.GetCount(), m_sample->GetCollectedPointCount());
    for (std::size_t i = 0; i < n; ++i)
        m_sample->SetCollectedPointExcluded(i, reportId, m_isotherm.IsExcluded(i, reportId));
}

bool GAD::IsBehindSample() const
{
    if (!m_sample)
        return false;
    const std::size_t collected = m_sample->GetCollectedPointCount();
    // Both tables must be short. With 40 main rows, 60 in the all-points table and 60 collected,
    // the set is current; a 61st collected point makes it behind.
    return m_isotherm.GetCount() < collected && m_all.GetCount() < collected;
}

void GAD::FindCycles(const CReportPointTable& collected)
{
    m_all.Clear();
    std::vector<double> pressures;
    pressures.reserve(collected.GetCount());
    for (std::size_t i = 0; i < collected.GetCount(); ++i) {
        m_all.AddRow(collected.Row(i));
        pressures.push_back(collected.GetValue(i, SReportPoint::kRelative));
    }
    m_all.SetAdsorptionCount(collected.GetAdsorptionCount());
    if (pressures.empty())
        return;
    m_cycleTops.clear();
    m_cycleEnds.clear();
    const std::size_t mainEnd = GetBranchEndPoint(false);
    // Entry 0 describes the main isotherm, so the cycles found below are numbered from 1 and each
    // has a previous end to start from.
    m_cycleTops.push_back(static_cast<std::uint32_t>(m_adsorptionCount > 0 ? m_adsorptionCount - 1u : 0u));
    m_cycleEnds.push_back(static_cast<std::uint32_t>(mainEnd > 0 ? mainEnd - 1 : 0));

    // The tolerance scales with the data: a largest relative pressure of 0.99 gives 0.0198.
    const double tolerance = kTurnaroundShare * *std::max_element(pressures.begin(), pressures.end());
    const std::size_t last = pressures.size() - 1;
    std::size_t start = mainEnd;
    for (std::size_t n = 0; start < pressures.size() && n < kMaxCycles; ++n) {
        std::size_t top = 0, end = 0;
        FindTurnaround(pressures, start, tolerance, top, end);
        top = std::min(top, last);
        end = std::min(std::max(end, top), last);
        m_cycleTops.push_back(static_cast<std::uint32_t>(top));
        m_cycleEnds.push_back(static_cast<std::uint32_t>(end));
        m_hasCycles = 1;
        // Reaching the last row means the data ran out, possibly on a rise, in which case top and
        // end are the same row.
        if (top == last || end == last)
            break;
        // The end is never before the start, so each round moves forward. If rows 10 to 14 hold
        // 0.4, 0.8, 0.5, 0.3 and 0.6, cycle 1 has top 11 and end 13, and cycle 2 is row 14 alone.
        start = end + 1;
    }
}

void GAD::GetAllPoints(std::vector<CKVPoint>& relative, std::vector<CKVPoint>& pressure) const
{
    relative.clear();
    pressure.clear();
    for (std::size_t i = 0; i < m_all.GetCount(); ++i) {
        const double q = m_all.GetValue(i, SReportPoint::kAdsorbed);
        relative.emplace_back(m_all.GetValue(i, SReportPoint::kRelative), q);
        pressure.emplace_back(m_all.GetValue(i, SReportPoint::kCorrected), q);
    }
}

void GAD::GetCyclePoints(std::vector<CKVPoint>& relative, std::vector<CKVPoint>& pressure, std::size_t c,
                         int part) const
{
    relative.clear();
    pressure.clear();
    if (c == 0 || c >= GetCycleCount() || c >= m_cycleTops.size())
        return;
    // Starting at the previous end makes neighbouring cycles share that point, so their curves
    // join. With a previous end of 9, top 11 and end 13, part 0 gives rows 9 to 11, part 1 rows 11
    // to 13 and part 2 rows 9 to 13.
    std::size_t from = m_cycleEnds[c - 1];
    std::size_t to = m_cycleTops[c];
    if (part == 1) {
        from = m_cycleTops[c];
        to = m_cycleEnds[c];
    } else if (part == 2) {
        to = m_cycleEnds[c];
    }
    for (std::size_t i = from; i <= to && i < m_all.GetCount(); ++i) {
        const double q = m_all.GetValue(i, SReportPoint::kAdsorbed);
        relative.emplace_back(m_all.GetValue(i, SReportPoint::kRelative), q);
        pressure.emplace_back(m_all.GetValue(i, SReportPoint::kCorrected), q);
    }
}

double GAD::GetTopPointCompressibility(double& temperatureShift) const
{
    temperatureShift = 0.0;
    if (m_adsorptionCount == 0 || m_isotherm.GetCount() == 0 || !m_sample)
        return 0.0;
    // The check above ensures the smaller count is at least 1, so the subtraction cannot wrap.
    const std::size_t top = std::min<std::size_t>(m_adsorptionCount, m_isotherm.GetCount()) - 1;
    double z = 0.0, used = 0.0;
    if (!m_sample->GetCompressibility(m_isotherm.GetValue(top, SReportPoint::kCorrected), m_temperature, z, used))
        return 0.0;
    // Positive when the source worked at a higher temperature than the analysis: 77.35 against
    // 77.30 gives 0.05.
    temperatureShift = used - m_temperature;
    return z;
}

CReportType* GAD::FindReportType(std::uint16_t reportId) const
{
    const CReportListBase* list = SampleReportList();
    // The list is asked anew on each call and keeps the object, so callers must not delete the
    // result.
    return list ? dynamic_cast<CReportType*>(list->FindReport(reportId)) : nullptr;
}

CFileSpec GAD::GetSampleFileSpec() const { return m_sample ? m_sample->GetFileSpec() : CFileSpec(); }

CStr GAD::FormatLabel() const
{
    const CStr ident = m_sample ? m_sample->GetIdentificationText() : CStr();
    return (FormatFromResource(kTextDataSetLabel) % GetSampleFileSpec().GetBaseName() % ident).Str();
}

// ---------------------------------------------------------------- GADList

bool GADList::RemoveAt(std::size_t i)
{
    if (i >= m_sets.size())
        return false;
    GAD* set = m_sets[i];
    // Later sets move down one place, so indexes held by callers past this one change.
    m_sets.erase(m_sets.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_owning)
        delete set;
    return true;
}

void GADList::RemoveAll()
{
    // The entries are swapped out first, so the list is already empty while the sets are being
    // deleted.
    std::vector<GAD*> sets;
    sets.swap(m_sets);
    if (m_owning)
        for (GAD* s : sets)
            delete s;
}

void GADList::SetSize(std::size_t n)
{
    // Shrinking goes through RemoveAt so that an owning list deletes the dropped sets; the resize
    // below then only ever adds entries.
    while (m_sets.size() > n)
        RemoveAt(m_sets.size() - 1);
    m_sets.resize(n, nullptr);
}
