/*
 * Turns a sample's adsorption points into a thickness curve, or answers with the reason it cannot.
 * WriteThicknessCurve tests the input and builds the lines in memory. WriteThicknessCurveFile runs
 * it into a string first and turns to the disk only after kWritten, so a refused export leaves the
 * target file alone. ThicknessExportMessage turns a refusal into the text for the user.
 */
#include "reports/framework/ThicknessExport.h"

#include <cmath>
#include <sstream>

#include "foundation/CFormat.h"
#include "platform/os/Files.h"
#include "reports/framework/GAD.h"

namespace {
constexpr int kTextNoAdsorptionPoints = 7361;
constexpr int kTextAreaNotPositive = 7362;
constexpr int kTextWriteFailed = 7363;
constexpr int kTextNoDensityFactor = 53000;
constexpr int kTextNotReduced = 53001;
} // namespace

bool IsUnreducedDataCode(int dataCode)
{
    return dataCode >= 1 && dataCode <= 3;
}

EThicknessArea InitialThicknessAreaChoice(bool betAvailable, bool langmuirAvailable)
{
    if (betAvailable)
        return EThicknessArea::kBET;
    return langmuirAvailable ? EThicknessArea::kLangmuir : EThicknessArea::kEntered;
}

// The tests run in a fixed order, so input with several problems reports the first one: points,
// area, reduction, then density.
EThicknessExport WriteThicknessCurve(std::ostream& os, const GAD& set, double surfaceArea, int dataCode)
{
    const CReportPointTable& points = set.GetIsothermPoints();
    // Points are read from the start of the table; the smaller count keeps the index inside it if
    // the two disagree.
    const std::size_t n = std::min<std::size_t>(set.GetAdsorptionCount(), points.GetCount());
    if (n == 0)
        return EThicknessExport::kNoAdsorptionPoints;
    // The area divides: 0, a negative or a missing area gives no thickness.
    if (!(surfaceArea > 0.0) || !std::isfinite(surfaceArea))
        return EThicknessExport::kAreaNotPositive;
    if (IsUnreducedDataCode(dataCode))
        return EThicknessExport::kIsothermNotReduced;
    const double density = set.GetDensityConversionFactor();
    // The negated comparison also refuses NaN, which compares false with any number; isfinite
    // refuses infinity.
    if (!(density > 0.0) || !std::isfinite(density))
        return EThicknessExport::kNoDensityFactor;
    // A density of 0.0015 and an area of 100 m2/g give a factor of 0.15, so 50 cm3/g adsorbed
    // becomes 7.5 angstroms.
    const double factor = density * 10000.0 / surfaceArea;
    // A separate stream keeps the caller's precision and format flags out of the numbers.
    std::ostringstream text;
    for (std::size_t i = 0; i < n; ++i)
        text << points.GetValue(i, SReportPoint::kRelative) << '\t'
             << points.GetValue(i, SReportPoint::kAdsorbed) * factor << '\n';
    os << text.str();
    return os ? EThicknessExport::kWritten : EThicknessExport::kWriteFailed;
}

EThicknessExport WriteThicknessCurveFile(const std::string& path, const GAD& set, double surfaceArea,
                                         std::string* error, int dataCode)
{
    std::ostringstream text;
    const EThicknessExport result = WriteThicknessCurve(text, set, surfaceArea, dataCode);
    if (result != EThicknessExport::kWritten)
        return result;
    return os::WriteFileAtomic(path, text.str(), error) ? EThicknessExport::kWritten : EThicknessExport::kWriteFailed;
}

CStr ThicknessExportMessage(EThicknessExport result, const CStr& samplePath, const CStr& detail)
{
    switch (result) {
    case EThicknessExport::kNoAdsorptionPoints: return (FormatFromResource(kTextNoAdsorptionPoints) % samplePath).Str();
    case EThicknessExport::kAreaNotPositive: return CStr(kTextAreaNotPositive);
    case EThicknessExport::kWriteFailed: return (FormatFromResource(kTextWriteFailed) % samplePath).Str();
    case EThicknessExport::kNoDensityFactor: return (FormatFromResource(kTextNoDensityFactor) % samplePath).Str();
    case EThicknessExport::kIsothermNotReduced:
        return (FormatFromResource(kTextNotReduced) % samplePath % detail).Str();
    default: return CStr();
    }
}
