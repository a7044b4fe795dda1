/*
 * Fits measured adsorption amounts with a kernel of model isotherms and derives surface area and
 * pore volume per pore width. The constructor runs the steps in a fixed order: input checks,
 * matching of the isotherm to its model, merging with a second model in the dual form, assembly,
 * solving, then fit and distribution. Matching comes first because it sets the masks, measured
 * amounts and width range that the later steps read. The system holds the kernel rows first and
 * any smoothing rows after them, and its solution has one entry per masked width, not per grid
 * width.
 */
#include "calc/CDFTCalc.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "calc/CNumNNLS.h"

namespace {

// log10 of a width ratio; 1e-9 stands in when the ratio is not positive.
double LogRatio(double upper, double lower)
{
    const double ratio = upper / lower;
    return ratio > 0.0 ? std::log10(ratio) : 1e-9;
}

// Mean log10 step of a width list over its first count - 1 widths (the
// scale of the weighted second difference); 1 for three widths or fewer.
double MeanLogStep(const CNumVector<double>& ws, std::uint32_t count)
{
    // The last width is left out of the mean: count 4 with widths 10, 20, 40, 400 gives log10(40 /
    // 10) / 2 = 0.301. In BuildSystem that last entry is the grid's final width, which MaskWidths
    // keeps even across a gap, so the gap does not stretch the scale.
    if (count <= 2)
        return 1.0;
    return LogRatio(ws[count - 2], ws[0]) / static_cast<double>(count - 2);
}

// Coefficients of the second difference at interior index j of a width list
// with uneven log spacing: the plain (1, -2, 1) stencil divided by the
// spacing weights. Falls back to the plain stencil where a weight vanishes
// (equal widths), so the system stays finite.
void SecondDifference(const CNumVector<double>& ws, std::uint32_t j, double bm, bool weighted, double& c1, double& c0,
                      double& c2)
{
    c1 = 1.0;
    c0 = -2.0;
    c2 = 1.0;
    if (!weighted)
        return;
    // Steps to the left and right neighbour in units of the mean step; on an even log grid such as
    // 10, 20, 40, 80 all of these are 1 and the result is again (1, -2, 1).
    const double d1 = LogRatio(ws[j], ws[j - 1]) / bm;
    const double d2 = LogRatio(ws[j + 1], ws[j]) / bm;
    const double u = (d1 + d2) / 2.0;
    // For uneven steps the second derivative has the coefficients 1/(u d1), -2/(d1 d2) and 1/(u
    // d2). The extra factor, each width's own log step, turns its area into area per log width
    // first.
    const double e1 = CDFTCalc::GetLogWidthStep(ws, j - 1) / bm * (u * d1);
    const double e0 = CDFTCalc::GetLogWidthStep(ws, j) / bm * (d2 * d1);
    const double e2 = CDFTCalc::GetLogWidthStep(ws, j + 1) / bm * (u * d2);
    // The plain stencil is already in c1, c0 and c2, so returning here keeps it. The sum of
    // reciprocals also catches weights so small that a reciprocal overflows, and NaN.
    if (e1 == 0.0 || e0 == 0.0 || e2 == 0.0 || !std::isfinite(1.0 / e1 + 1.0 / e0 + 1.0 / e2))
        return;
    c1 = 1.0 / e1;
    c0 = -2.0 / e0;
    c2 = 1.0 / e2;
}

} // namespace

double CDFTCalc::GetLogWidthStep(const CNumVector<double>& widths, std::uint32_t i)
{
    const std::uint32_t n = widths.GetSize();
    if (n == 0 || i >= n)
        return 1.0;
    if (n == 1)
        return 1.0;
    if (i == 0) {
        const double ratio = widths[1] / widths[0];
        return ratio > 0.0 ? std::log10(ratio) : 1e-9;
    }
    if (i == n - 1) {
        const double ratio = widths[n - 1] / widths[n - 2];
        return ratio > 0.0 ? std::log10(ratio) : 1e-9;
    }
    // The ratio spans two steps, hence the half: widths 10, 20, 40 give 0.5 * log10(4) = 0.301 at
    // index 1.
    const double ratio = widths[i + 1] / widths[i - 1];
    return 0.5 * (ratio > 0.0 ? std::log10(ratio) : 1e-9);
}

CDFTCalc::CDFTCalc(const SDFTCalcInput& input)
{
    // Filled before the first check, so a refused calculation still tells which model it was asked
    // for.
    regParam = input.regParam;
    usedModel = input.modelSpec;
    category = input.modelSpec.headerValid ? input.modelSpec.category : kDFTPorosity;
    dual = input.dualModelSpec.headerValid;
    status = kOk;
    if (!input.modelSpec.headerValid) {
        status = kModelNotLoaded;
        return;
    }
    // One NaN or infinite point made the solver "converge" on NaN volumes
    // and areas: such an isotherm is refused before the kernel is read.
    const auto allFinite = [](const CNumVector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    // The second sample counts only in the dual form; otherwise its contents cannot refuse the
    // fit.
    if (!allFinite(input.pressures) || !allFinite(input.quantities) ||
        (dual && (!allFinite(input.dualPressures) || !allFinite(input.dualQuantities)))) {
        status = kNonFiniteInput;
        return;
    }
    auto model = std::make_unique<CDFTModel>(input.modelSpec.path);
    if (model->status != CDFTModel::kUsable) {
        status = kModelNotLoaded;
        return;
    }

    sampleCount = static_cast<std::int32_t>(input.pressures.GetSize());
    // Points beyond the shorter of the two lists are not copied; the second sample's points follow
    // the first's from index n1.
    const std::uint32_t n1 = std::min(input.pressures.GetSize(), input.quantities.GetSize());
    const std::uint32_t n2 = dual ? std::min(input.dualPressures.GetSize(), input.dualQuantities.GetSize()) : 0u;
    samplePressures.SetSizeDiscard(n1 + n2);
    sampleQuantities.SetSizeDiscard(n1 + n2);
    for (std::uint32_t i = 0; i < n1; ++i) {
        samplePressures[i] = input.pressures[i];
        sampleQuantities[i] = input.quantities[i];
    }
    for (std::uint32_t i = 0; i < n2; ++i) {
        samplePressures[n1 + i] = input.dualPressures[i];
        sampleQuantities[n1 + i] = input.dualQuantities[i];
    }

    if (!input.modelSpec.GasMatches(input.gas))
        status = kGasDiffers;
    else if (!input.modelSpec.BathTemperatureMatches(input.bathTemperature))
        status = kTemperatureDiffers;
    // Runs even after a gas or temperature mismatch, and a failed match replaces that status. It
    // changes the model: BuildSystem later reads the masks and interpolated amounts set here.
    if (model->MatchIsotherm(input.pressures, input.quantities) != CDFTModel::kUsable)
        status = kNoMatch;
    if (status != kOk)
        return;

    if (dual) {
        // The second model is matched against its own isotherm before the merge, because
        // CDFTDualModel takes only the rows that each model's pressure mask selects.
        auto second = std::make_unique<CDFTModel>(input.dualModelSpec.path);
        if (second->status != CDFTModel::kUsable) {
            status = kNoMatch;
            return;
        }
        if (!input.dualModelSpec.GasMatches(input.dualGas))
            status = kDualGasDiffers;
        else if (!input.dualModelSpec.BathTemperatureMatches(input.dualBathTemperature))
            status = kDualTemperatureDiffers;
        if (second->MatchIsotherm(input.dualPressures, input.dualQuantities) != CDFTModel::kUsable)
            status = kNoMatch;
        if (status != kOk)
            return;
        CDFTDualModel combined(model.get(), second.get());
        if (!combined.IsValid()) {
            // No fit can be made from models whose width grids disagree.
            status = kModelsNotCombined;
            return;
        }
        // combined ends with this block, so its data moves into model, which the steps below work
        // on in both forms.
        model->CopyBase(combined);
    }

    if (!model->IsValid())
        return;
    // Selects only the log-width weighting. Whether smoothing rows exist at all depends on
    // regParam in BuildSystem, so surface energy models can still be regularized, with the plain
    // stencil.
    const bool smoothing = input.logWidthSmoothing && category != kDFTSurfaceEnergy;
    CNumMatrix a;
    CNumVector<double> b;
    BuildSystem(*model, regParam, smoothing, a, b);
    CNumVector<double> x;
    // A solver that stops early does not end the calculation: fit and distribution are still
    // computed from the solution it reached and status stays kOk, so callers must look at
    // solverConverged too.
    solverConverged = SolveSystem(a, b, x);
    ComputeFit(*model, a, b, x);
    ComputeDistribution(*model, x, smoothing);
}

void CDFTCalc::BuildSystem(const CDFTModelBase& model, double reg, bool smoothing, CNumMatrix& a, CNumVector<double>& b)
{
    // The counts are signed; a negative one would turn into a huge unsigned size without the max.
    const auto p = static_cast<std::uint32_t>(std::max(model.pressureCount, 0));
    const auto m = static_cast<std::uint32_t>(std::max(model.widthCount, 0));
    // One smoothing row per interior width: 40 pressures and 50 widths give 40 + 48 rows by 50
    // columns. Two widths or fewer have no second difference.
    const std::uint32_t r = (reg != 0.0 && m > 2) ? m - 2 : 0;
    a.Resize(p + r, m);
    b.SetSizeDiscard(p + r);

    // The masked widths, in order.
    CNumVector<double> ws;
    std::vector<std::uint32_t> columns;
    for (std::uint32_t c = 0; c < model.widthMask.size() && c < model.widths.GetSize(); ++c) {
        if (model.widthMask[c]) {
            ws.Append(model.widths[c]);
            // Maps a system column back to its kernel column, since masked-out widths leave no
            // column in the system.
            columns.push_back(c);
        }
    }
    // Kernel rows: raw kernel values of the masked columns.
    double sumSquares = 0.0;
    std::uint32_t row = 0;
    for (std::uint32_t k = 0; k < model.pressureMask.size() && k < model.kernel.GetRowCount() && row < p; ++k) {
        if (!model.pressureMask[k])
            continue;
        const CNumVector<double>& source = model.kernel[k];
        CNumVector<double>& target = a[row];
        for (std::uint32_t c = 0; c < m && c < columns.size(); ++c) {
            target[c] = source[columns[c]];
            sumSquares += target[c] * target[c];
        }
        b[row] = model.measured[k];
        ++row;
    }
    if (r == 0)
        return;

    // Tikhonov regularization: second differences of the solution, scaled so
    // that the parameter is relative to the kernel's own magnitude.
    const double alpha = reg * std::sqrt(sumSquares / (static_cast<double>(m - 2) * 6.0));
    // The 6 in alpha is 1 + 4 + 1, the sum of squares of the plain stencil, and m - 2 is the
    // number of smoothing rows. With reg = 1 and the plain stencil, the smoothing rows therefore
    // carry the same sum of squares as the kernel rows. m is above 2 here, so the division is
    // defined.
    const double bm = MeanLogStep(ws, m);
    for (std::uint32_t j = 1; j + 1 < m; ++j) {
        CNumVector<double>& target = a[p + j - 1];
        target.Fill(0.0);
        double c1, c0, c2;
        SecondDifference(ws, j, bm, smoothing, c1, c0, c2);
        target[j - 1] = alpha * c1;
        target[j] = alpha * c0;
        target[j + 1] = alpha * c2;
        // A zero target makes every bend in the solution a misfit that the solver weighs against
        // the measured points.
        b[p + j - 1] = 0.0;
    }
}

bool CDFTCalc::SolveSystem(const CNumMatrix& a, const CNumVector<double>& b, CNumVector<double>& x)
{
    CNumNNLS solver(a, b);
    double largest = 0.0;
    for (double v : b)
        largest = std::max(largest, v);
    solver.Reset();
    solver.tolerance = 1e-7;
    solver.unconstrainedStart = 1;
    // Scaled by the largest target, so the optimality test does not depend on the size of the
    // measured amounts; without a positive target it is 0.
    solver.dualTolerance = 1e-5 * largest;
    solver.iterationLimit = 100;
    solver.Run();
    x = solver.x;
    return solver.IsConverged();
}

void CDFTCalc::ComputeFit(const CDFTModelBase& model, const CNumMatrix& a, const CNumVector<double>& b,
                          const CNumVector<double>& x)
{
    // The kernel rows of the measured range are the first rows of the system.
    std::uint32_t k = 0;
    for (std::uint32_t r = 0; r < model.pressureMask.size() && k < b.GetSize(); ++r) {
        if (!model.pressureMask[r])
            continue;
        fitPressures.Append(model.pressures[r]);
        // Equals model.measured[r], because BuildSystem filled b by walking the same mask in the
        // same order. The smoothing rows are not reached, as the mask runs out first.
        fitMeasured.Append(b[k]);
        double sum = 0.0;
        const CNumVector<double>& row = a[k];
        for (std::uint32_t c = 0; c < x.GetSize() && c < a.GetColumnCount(); ++c)
            sum += row[c] * x[c];
        fitCalculated.Append(sum);
        ++k;
    }
    firstSampleFitCount = dual ? model.firstSampleRows : static_cast<std::int32_t>(fitPressures.GetSize());
}

void CDFTCalc::ComputeDistribution(const CDFTModelBase& model, const CNumVector<double>& x, bool smoothing)
{
    const std::int32_t first = model.firstWidth;
    const std::int32_t last = model.lastWidth;
    const std::int32_t count = last - first + 1;
    // The range includes both ends, so firstWidth 3 and lastWidth 10 give 8 entries. An unusable
    // range leaves the distribution empty and the totals 0.
    if (count <= 0 || first < 0 || last >= static_cast<std::int32_t>(model.widths.GetSize()))
        return;
    const auto n = static_cast<std::uint32_t>(count);
    poreWidths.SetSizeDiscard(n);
    incrementalArea.SetSizeDiscard(n);
    incrementalVolume.SetSizeDiscard(n);
    cumulativeArea.SetSizeDiscard(n);
    cumulativeVolume.SetSizeDiscard(n);
    poreWidths.Fill(0.0);
    incrementalArea.Fill(0.0);
    incrementalVolume.Fill(0.0);

    // Walk the fitted widths; the solution index advances over masked
    // columns only, so every solution value after the range adds to the area
    // above it.
    double below = 0.0;
    double above = 0.0;
    std::uint32_t k = 0;
    // Up to lastWidth every width is masked, so k equals j there. Beyond it they can part: with 10
    // widths and lastWidth 3 the mask holds 0 to 5 and 9, widthCount is 7, and j = 6 reads x[6],
    // which belongs to width 9. Only its area is used, so the width at j does not matter.
    for (std::int32_t j = 0; j < model.widthCount && j < static_cast<std::int32_t>(model.widths.GetSize()); ++j) {
        const auto uj = static_cast<std::uint32_t>(j);
        const double area = k < x.GetSize() ? x[k] : 0.0;
        // Pore volume from area: width/2 for slits, width/4 for cylinders (1e-4 for the units).
        const double g = model.GetGeometry(uj) == kDFTCylinder ? 4.0 : 2.0;
        // 1 m2 times 1 angstrom is 1e-4 cm3: an area of 100 m2/g in slits 20 angstroms wide gives
        // 100 / 2 * 20 * 1e-4 = 0.1 cm3/g.
        const double volume = area / g * model.widths[uj] * 1e-4;
        if (j < first) {
            below += volume;
        } else if (j <= last) {
            poreWidths[uj - static_cast<std::uint32_t>(first)] = model.widths[uj];
            incrementalArea[uj - static_cast<std::uint32_t>(first)] = area;
            incrementalVolume[uj - static_cast<std::uint32_t>(first)] = volume;
        } else {
            above += area;
        }
        if (uj < model.widthMask.size() && model.widthMask[uj])
            ++k;
    }

    double sumArea = 0.0;
    // For porosity models the cumulative volume starts with the pores narrower than the range, so
    // its last entry, the total, includes them.
    double sumVolume = model.GetCategory() == kDFTPorosity ? below : 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        sumArea += incrementalArea[i];
        sumVolume += incrementalVolume[i];
        cumulativeArea[i] = sumArea;
        cumulativeVolume[i] = sumVolume;
    }

    // Roughness: root mean square of the second differences (weighted like
    // the smoothing rows when they are); 0 with fewer than three values,
    // where there is no second difference.
    roughness = 0.0;
    // The weighted form looks at the reported range only; the plain form below takes the whole
    // solution, including entries outside the range.
    if (smoothing) {
        if (n > 2) {
            const double bm = MeanLogStep(poreWidths, n);
            double sum = 0.0;
            for (std::uint32_t i = 1; i + 1 < n; ++i) {
                double c1, c0, c2;
                SecondDifference(poreWidths, i, bm, true, c1, c0, c2);
                const double d = incrementalArea[i - 1] * c1 + incrementalArea[i] * c0 + incrementalArea[i + 1] * c2;
                sum += d * d;
            }
            roughness = std::sqrt(sum / static_cast<double>(n - 2));
        }
    } else if (x.GetSize() > 2) {
        double sum = 0.0;
        for (std::uint32_t i = 0; i + 2 < x.GetSize(); ++i) {
            const double d = x[i] - 2.0 * x[i + 1] + x[i + 2];
            sum += d * d;
        }
        roughness = std::sqrt(sum / static_cast<double>(x.GetSize() - 2));
    }

    hasAreaAbove = last < static_cast<std::int32_t>(model.widths.GetSize()) - 1;
    if (hasAreaAbove)
        areaAbove = above;
    hasVolumeBelow = first > 0;
    if (hasVolumeBelow)
        volumeBelow = below;
}

double CDFTCalc::GetTotalPoreVolume() const
{
    return cumulativeVolume.GetSize() != 0 ? cumulativeVolume[cumulativeVolume.GetSize() - 1] : 0.0;
}

double CDFTCalc::GetTotalArea() const
{
    if (cumulativeArea.GetSize() == 0)
        return 0.0;
    // The cumulative area ends at lastWidth, so the area fitted to wider pores is added for
    // porosity models.
    double total = cumulativeArea[cumulativeArea.GetSize() - 1];
    if (category == kDFTPorosity && hasAreaAbove)
        total += areaAbove;
    return total;
}

double CDFTCalc::GetFitStandardDeviation() const
{
    const std::uint32_t n = std::min(fitMeasured.GetSize(), fitCalculated.GetSize());
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double d = fitMeasured[i] - fitCalculated[i];
        sum += d * d;
    }
    return sum > 0.0 ? std::sqrt(sum / n) : 0.0;
}

double CDFTCalc::GetResidual(std::uint32_t i) const
{
    if (i >= fitMeasured.GetSize() || i >= fitCalculated.GetSize())
        return 0.0;
    return fitMeasured[i] - fitCalculated[i];
}

double CDFTCalc::GetRelativeError(std::uint32_t i) const
{
    if (i >= fitMeasured.GetSize() || i >= fitCalculated.GetSize() || fitMeasured[i] == 0.0)
        return 0.0;
    const double e = (fitMeasured[i] - fitCalculated[i]) / fitMeasured[i];
    // A measured 0.001 against a calculated 0.5 gives -499 and is reported as -9.9999.
    return std::clamp(e, -9.9999, 9.9999);
}

void CDFTCalc::PerWidth(const CNumVector<double>& values, CNumVector<double>& out) const
{
    const std::uint32_t n = std::min(values.GetSize(), poreWidths.GetSize());
    out.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        double step = 1.0;
        if (n > 1) {
            if (i == 0)
                step = poreWidths[1] - poreWidths[0];
            else if (i == n - 1)
                step = poreWidths[n - 1] - poreWidths[n - 2];
            else
                step = (poreWidths[i + 1] - poreWidths[i - 1]) / 2.0;
        }
        // Widths 10, 12, 16 have the steps 2, 3, 4, so a value of 6 at the middle one becomes 2.
        // Repeated widths can make the step 0, which yields 0 instead of infinity.
        out[i] = step != 0.0 ? values[i] / step : 0.0;
    }
}

void CDFTCalc::PerLogWidth(const CNumVector<double>& values, CNumVector<double>& out) const
{
    const std::uint32_t n = std::min(values.GetSize(), poreWidths.GetSize());
    out.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double step = GetLogWidthStep(poreWidths, i);
        out[i] = step != 0.0 ? values[i] / step : 0.0;
    }
}
