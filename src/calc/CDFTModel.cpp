/*
 * Loads DFT kernels from file, works out which of their pressures and pore widths a measured
 * isotherm covers, merges two matched models into one, and writes model files. Loading makes a
 * model usable only when threshold, both vectors and kernel were read and agree in shape.
 * MatchIsotherm then interpolates the measured amounts at the model pressures and sets the masks
 * and ranges. It must run on both models before CDFTDualModel, which copies just the masked rows.
 * The writer puts out the blocks in the order in which the reader takes them.
 */
#include "calc/CDFTModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <system_error>
#include <utility>

#include "calc/CXYInterpolator.h"
#include "foundation/BinaryIO.h"

namespace {

// Largest kernel shape the file format allows; a count above it marks a
// corrupt file.
constexpr std::uint32_t kMaxKernelRows = 357913941u;
constexpr std::uint32_t kMaxKernelColumns = 536870911u;
// Kernel elements accepted from a stream that cannot tell its length.
constexpr std::uint64_t kMaxUnboundedElements = 1u << 26;

bool ReadKernel(std::istream& is, CNumMatrix& kernel, std::uint32_t expectedRows, std::uint32_t expectedColumns)
{
    const auto rows = bin::Read<std::uint32_t>(is);
    const auto columns = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    // The shape must agree with the two vectors, and the file must hold
    // every element, before anything is allocated.
    if (rows > kMaxKernelRows || columns > kMaxKernelColumns || rows != expectedRows || columns != expectedColumns) {
        // Read ignores the return value and looks at the stream, so the failure has to be left
        // there.
        is.setstate(std::ios::failbit);
        return false;
    }
    // The cast must come before the multiplication, which would otherwise wrap at 32 bits. Within
    // the two limits even the byte count stays near 1.5e18, so it fits 64 bits.
    const std::uint64_t elements = static_cast<std::uint64_t>(rows) * columns;
    // A negative result means the length is unknown; then the fixed limit applies, 67108864
    // elements or 512 MiB of doubles.
    const std::int64_t left = bin::BytesLeft(is);
    if ((left >= 0 && elements * sizeof(double) > static_cast<std::uint64_t>(left)) ||
        (left < 0 && elements > kMaxUnboundedElements)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    kernel.Resize(rows, columns);
    for (std::uint32_t r = 0; r < rows; ++r)
        if (columns != 0 && !bin::ReadBytes(is, kernel[r].GetData(), static_cast<std::size_t>(columns) * sizeof(double)))
            return false;
    return static_cast<bool>(is);
}

void WriteLegacyText(std::ostream& os, const CStr& text, int length)
{
    std::string bytes = text.ToAnsi();
    // Pads short text with zero bytes and cuts long text, so the field has the same size either
    // way; text that fills it has no terminating zero.
    bytes.resize(static_cast<std::size_t>(length), '\0');
    bin::WriteBytes(os, bytes.data(), bytes.size());
}

} // namespace

// ---- CDFTModelBase --------------------------------------------------------

void CDFTModelBase::MaskWidths()
{
    const auto count = static_cast<std::int32_t>(widths.GetSize());
    widthMask.assign(static_cast<std::size_t>(count), 0);
    widthCount = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Keeps two widths beyond the range and the grid's last one, so area outside the range has
        // somewhere to go in the fit: 10 widths with lastWidth 3 keep 0 to 5 and 9, and widthCount
        // is 7. lastWidth must be set before the call.
        if (i <= lastWidth + 2 || i == count - 1) {
            widthMask[static_cast<std::size_t>(i)] = 1;
            ++widthCount;
        }
    }
}

// ---- CDFTModel ------------------------------------------------------------

CDFTModel::CDFTModel(const CStr& filePath)
{
    header.Clear();
    status = kNotLoaded;
    // Regular files only: a FIFO named like a model would block the read.
    std::ifstream in;
    std::error_code regular;
    // The overload with an error code returns false for a missing file instead of throwing; the
    // model then stays kNotLoaded.
    if (std::filesystem::is_regular_file(filePath.ToUtf8(), regular))
        in.open(filePath.ToUtf8(), std::ios::binary);
    if (in.is_open()) {
        const auto version = bin::Read<std::uint8_t>(in);
        if (in)
            Read(in, version);
    }
    measured.SetSizeDiscard(pressures.GetSize());
    measured.Fill(0.0);
}

bool CDFTModel::Read(std::istream& is, int version)
{
    status = kNotLoaded;
    header.headerValid = header.ReadHeader(is, version);
    threshold = bin::Read<double>(is);
    if (is)
        pressures.Read(is);
    if (is)
        widths.Read(is);
    // Comes last because the kernel's shape is checked against the sizes of the two vectors just
    // read.
    if (is)
        ReadKernel(is, kernel, pressures.GetSize(), widths.GetSize());
    if (!is || kernel.GetRowCount() != pressures.GetSize() || kernel.GetColumnCount() != widths.GetSize())
        return false;
    measured.SetSizeDiscard(pressures.GetSize());
    measured.Fill(0.0);
    status = kUsable;
    return true;
}

double CDFTModel::GetKernelValue(std::uint32_t row, std::uint32_t column) const
{
    if (GetCategory() != kDFTPorosity || row >= pressures.GetSize() || column >= widths.GetSize())
        return 0.0;
    const double g = GetGeometry(column) == kDFTCylinder ? 4.0 : 2.0;
    // Divides the kernel amount by the pore volume per unit area, width / g, with the same g as in
    // CDFTCalc::ComputeDistribution. The result is a filling density that can be compared between
    // widths: 22.414 at width 20 in a slit gives 1.0.
    return kernel.At(row, column) / widths[column] * 1e8 / 22414.0 / 10000.0 * g;
}

std::int32_t CDFTModel::MatchIsotherm(const CNumVector<double>& samplePressures, const CNumVector<double>& sampleQuantities)
{
    const std::uint32_t n = std::min(samplePressures.GetSize(), sampleQuantities.GetSize());
    if (n == 0) {
        status = kNoMatch;
        return status;
    }
    // The interpolator wants rising, distinct pressures; a desorption branch
    // runs the other way, so the points are put in order first.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Equal pressures keep their measured order, so the loop below retains the first of them: 0.3,
    // 0.1, 0.3 becomes 0.1 and the first 0.3. The comparison needs pressures without NaN, which
    // CDFTCalc refuses beforehand.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return samplePressures[a] < samplePressures[b]; });
    CNumVector<double> xs, ys;
    for (std::uint32_t k : order) {
        if (xs.GetSize() != 0 && samplePressures[k] == xs[xs.GetSize() - 1])
            continue;
        xs.Append(samplePressures[k]);
        ys.Append(sampleQuantities[k]);
    }
    CXYInterpolator interpolator(xs, ys, CXYInterpolator::kCubic);
    const double low = xs[0];
    const double high = xs[xs.GetSize() - 1];

    const std::uint32_t rows = pressures.GetSize();
    measured.SetSizeDiscard(rows);
    measured.Fill(0.0);
    pressureMask.assign(rows, 0);
    pressureCount = 0;
    // Starts at the opposite end so that min and the last assignment can narrow it; the pair means
    // something only when pressureCount is above 0.
    firstPressure = static_cast<std::int32_t>(rows) - 1;
    lastPressure = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Model pressures outside the measured range stay masked out, so nothing is extrapolated.
        if (pressures[r] >= low && pressures[r] <= high) {
            measured[r] = xs.GetSize() == 1 ? ys[0] : interpolator.Evaluate(pressures[r]);
            pressureMask[r] = 1;
            ++pressureCount;
            lastPressure = static_cast<std::int32_t>(r);
            firstPressure = std::min(firstPressure, static_cast<std::int32_t>(r));
        }
    }
    const auto w = static_cast<std::int32_t>(widths.GetSize());
    if (pressureCount == 0 || w == 0) {
        status = kNoMatch;
        return status;
    }
    // GetKernelValue returns 0 for this category, so the filling test below cannot be applied and
    // all widths take part.
    if (GetCategory() == kDFTSurfaceEnergy) {
        widthMask.assign(static_cast<std::size_t>(w), 1);
        firstWidth = 0;
        lastWidth = w - 1;
        widthCount = w;
        return status;
    }
    // Pores already filled at the lowest measured pressure lie below the
    // range; pores not yet filled at the highest lie above it.
    firstWidth = 0;
    lastWidth = w - 1;
    // Relies on wider pores filling at higher pressures. With threshold 0.02, densities 0.03,
    // 0.03, 0.01, 0.01, 0.01 at the lowest pressure and 0.03, 0.03, 0.03, 0.03, 0.01 at the
    // highest give firstWidth 2 and lastWidth 3.
    for (std::int32_t i = 0; i < w; ++i) {
        const double v = GetKernelValue(static_cast<std::uint32_t>(firstPressure), static_cast<std::uint32_t>(i));
        const double atTop = GetKernelValue(static_cast<std::uint32_t>(lastPressure), static_cast<std::uint32_t>(i));
        if (v >= threshold)
            firstWidth = i + 1;
        if (threshold > atTop) {
            lastWidth = i - 1;
            break;
        }
    }
    if (lastWidth < 0)
        lastWidth = 0;
    // The isotherm reaches the model's lowest pressure, so no narrower pores are split off even if
    // they are already filled there.
    if (firstPressure == 0)
        firstWidth = 0;
    // A range of one width would be rejected below, so it grows by one, downwards where possible:
    // 4 to 4 becomes 3 to 4.
    if (lastWidth == firstWidth) {
        if (firstWidth > 0)
            --firstWidth;
        else if (lastWidth < w - 1)
            ++lastWidth;
    }
    MaskWidths();
    if (widthCount < 2 || lastWidth <= firstWidth || lastWidth > widthCount || firstWidth < 0 || lastWidth < 1)
        status = kNoMatch;
    return status;
}

// ---- CDFTDualModel --------------------------------------------------------

CDFTDualModel::CDFTDualModel(const CDFTModel* first, const CDFTModel* second)
{
    if (first == nullptr || second == nullptr) {
        status = kModelMissing;
        return;
    }
    geometry = first->GetGeometry(0);
    widthTolerance = 0.3;

    // Common width grid: the mean where both grids have an index, else the
    // one that has it; the grids must agree within the tolerance.
    const std::uint32_t n1 = first->widths.GetSize();
    const std::uint32_t n2 = second->widths.GetSize();
    const std::uint32_t n = std::max(n1, n2);
    widths.SetSizeDiscard(n);
    double sumSquares = 0.0;
    std::uint32_t common = 0;
    double largest = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i < n1 && i < n2) {
            widths[i] = (first->widths[i] + second->widths[i]) / 2.0;
            const double d = std::abs(first->widths[i] - second->widths[i]);
            sumSquares += d * d;
            largest = std::max(largest, d);
            ++common;
        } else {
            widths[i] = i < n1 ? first->widths[i] : second->widths[i];
        }
    }
    const double rms = common != 0 ? std::sqrt(sumSquares / common) : 0.0;
    // With tolerance 0.3 the grids differ when the root mean square exceeds 0.3 or a single pair
    // is more than 0.6 apart. Widths present in only one grid are not compared.
    if (rms > widthTolerance || largest > 2.0 * widthTolerance) {
        status = kGridsDiffer;
        return;
    }

    // Rows: the masked rows of the first model, then those of the second.
    std::uint32_t rows = 0;
    // The masks hold 0 or 1, so their sum is the number of rows to copy.
    for (const CDFTModel* model : {first, second})
        for (std::uint8_t m : model->pressureMask)
            rows += m;
    pressures.SetSizeDiscard(rows);
    measured.SetSizeDiscard(rows);
    kernel.Resize(rows, n);
    std::uint32_t row = 0;
    for (const CDFTModel* model : {first, second}) {
        const std::uint32_t own = std::min(model->widths.GetSize(), model->kernel.GetColumnCount());
        for (std::uint32_t r = 0; r < model->pressureMask.size() && r < model->pressures.GetSize(); ++r) {
            if (!model->pressureMask[r])
                continue;
            pressures[row] = model->pressures[r];
            measured[row] = model->measured[r];
            CNumVector<double>& target = kernel[row];
            // Widths that this model's kernel lacks get 0 and so add nothing to its rows.
            for (std::uint32_t c = 0; c < n; ++c)
                target[c] = c < own ? model->kernel.At(r, c) : 0.0;
            ++row;
        }
        // Marks where the second sample's rows begin; ComputeFit passes it on as
        // firstSampleFitCount.
        if (model == first)
            firstSampleRows = static_cast<std::int32_t>(row);
    }
    firstPressure = 0;
    lastPressure = static_cast<std::int32_t>(rows) - 1;
    pressureCount = static_cast<std::int32_t>(rows);
    pressureMask.assign(rows, 1);

    const auto limit = static_cast<std::int32_t>(n) - 1;
    // The merged range spans both: 2 to 8 and 4 to 12 give 2 to 12. MaskWidths follows because it
    // depends on the merged grid and lastWidth.
    firstWidth = std::min(std::min(first->firstWidth, limit), std::min(second->firstWidth, limit));
    lastWidth = std::max(std::min(first->lastWidth, limit), std::min(second->lastWidth, limit));
    MaskWidths();
}

// ---- writing --------------------------------------------------------------

bool WriteDFTModelFile(std::ostream& os, int version, const CDFTModelSpecBase& header, double threshold,
                       const CNumVector<double>& pressures, const CNumVector<double>& widths, const CNumMatrix& kernel)
{
    bin::Write<std::uint8_t>(os, static_cast<std::uint8_t>(version));
    // Versions up to 1 have a header of fixed-length text fields, written here field by field.
    if (version > 1) {
        header.WriteHeader(os);
    } else {
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(header.category));
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(header.dfttype));
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(header.geometry));
        bin::Write<double>(os, header.bathTemperature);
        WriteLegacyText(os, header.gas, CDFTModelSpecBase::kLegacyGasLength);
        WriteLegacyText(os, header.identifier, CDFTModelSpecBase::kLegacyIdentifierLength);
        WriteLegacyText(os, header.type, CDFTModelSpecBase::kLegacyTypeLength);
        WriteLegacyText(os, header.description, CDFTModelSpecBase::kLegacyDescriptionLength);
    }
    bin::Write<double>(os, threshold);
    pressures.Write(os);
    widths.Write(os);
    // ReadKernel refuses a shape that differs from the vector sizes, so the kernel passed in must
    // have one row per pressure and one column per width.
    bin::Write<std::uint32_t>(os, kernel.GetRowCount());
    bin::Write<std::uint32_t>(os, kernel.GetColumnCount());
    for (std::uint32_t r = 0; r < kernel.GetRowCount(); ++r)
        if (kernel.GetColumnCount() != 0)
            bin::WriteBytes(os, kernel[r].GetData(), static_cast<std::size_t>(kernel.GetColumnCount()) * sizeof(double));
    return static_cast<bool>(os);
}
