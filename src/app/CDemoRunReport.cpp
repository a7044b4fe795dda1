/*
 * Turns the measured points of one run into the text lines of a BET report. The points either go
 * through a BET calculation here, with those inside a relative pressure range marked for the fit,
 * or come with a calculation already made. Either way the constructor settles the fit count and
 * narrows the reported range to the points really fitted, so building the lines afterwards only
 * formats stored values. All wording comes from text resources, and the calculation's status code
 * selects the closing line.
 */
#include "app/CDemoRunReport.h"

#include "foundation/CFormat.h"
#include "calc/PressureBounds.h"

#include <algorithm>

namespace {

// Texts used through FormatFromResource take their values in the order of the % operators at the
// call, so a text and its call have to change together.
constexpr int kTextTitle = 38300;
constexpr int kTextUnit = 38301;
constexpr int kTextSimulated = 38302;
constexpr int kTextAnalyzerAt = 38303;
constexpr int kTextPointsHeading = 38304;
constexpr int kTextPoint = 38305;
constexpr int kTextArea = 38306;
constexpr int kTextC = 38307;
constexpr int kTextVm = 38308;
constexpr int kTextCorrelation = 38309;
constexpr int kTextStatus = 38310;
constexpr int kTextCalculated = 38311;
constexpr int kTextPointsDropped = 38312;
constexpr int kTextTooFew = 38313;
constexpr int kTextZeroIntercept = 38314;
constexpr int kTextNonPositiveC = 38315;
constexpr int kTextUnknownStatus = 38316;
constexpr int kTextFitRange = 38328;

// Shared by the flagging in ReduceBET and the count in the first constructor, so both treat a
// point on a range limit alike.
bool InRange(double x, double low, double high)
{
    return pressurebounds::IsWithin(x, low, high);
}

// Both bits must be set; a point with only one of them counts as not fitted.
constexpr unsigned short kFitted = CNumBETCalculation::kFlagSelected | CNumBETCalculation::kFlagFit;

// The relative pressures the fit spans: its lowest and highest fitted
// point (the range asked for when no point was fitted). A run cut short
// fits two points of a range of six, and the line must not claim the six.
void FittedRange(const CNumBETCalculation& bet, double& low, double& high)
{
    // The first fitted point seeds both limits; comparing it with the initial 0.0 instead would
    // leave the lowest at 0. With fitted points at 0.05 and 0.10 and an asked range of 0.05 to
    // 0.30, the result is 0.05 to 0.10.
    bool any = false;
    double lowest = 0.0, highest = 0.0;
    for (std::uint32_t i = 0; i < bet.pointFlags.GetSize() && i < bet.relativePressures.GetSize(); ++i) {
        if ((bet.pointFlags[i] & kFitted) != kFitted)
            continue;
        const double x = bet.relativePressures[i];
        lowest = any ? std::min(lowest, x) : x;
        highest = any ? std::max(highest, x) : x;
        any = true;
    }
    if (any) {
        low = lowest;
        high = highest;
    }
}

} // namespace

// The calculation reads m_points, not the parameter, which has been moved from by then; this needs
// m_points declared before m_bet in the class.
CDemoRunReport::CDemoRunReport(const CUnitLinkChoice& unit, int port, std::vector<SMeasuredPoint> points,
                               double low, double high, double crossSection)
    : m_unit(unit),
      m_port(port),
      m_points(std::move(points)),
      m_low(low),
      m_high(high),
      m_bet(ReduceBET(m_points, low, high, crossSection))
{
    // Tests against the asked limits in the parameters, as ReduceBET did.
    for (const SMeasuredPoint& p : m_points)
        if (InRange(p.relativePressure, low, high))
            ++m_fitPoints;
    FittedRange(m_bet, m_low, m_high);
}

// Takes a finished calculation, so the count comes from its flags, and low and high matter only
// when no point was fitted.
CDemoRunReport::CDemoRunReport(const CUnitLinkChoice& unit, int port, std::vector<SMeasuredPoint> points,
                               const CNumBETCalculation& bet, double low, double high)
    : m_unit(unit), m_port(port), m_points(std::move(points)), m_low(low), m_high(high), m_bet(bet)
{
    for (std::uint32_t i = 0; i < m_bet.pointFlags.GetSize(); ++i)
        if ((m_bet.pointFlags[i] & kFitted) == kFitted)
            ++m_fitPoints;
    FittedRange(m_bet, m_low, m_high);
}

// Points outside the range stay in the input with flag 0, so index i means the same point in all
// three arrays and in the list given.
CNumBETCalculation CDemoRunReport::ReduceBET(const std::vector<SMeasuredPoint>& points, double low, double high,
                                             double crossSection)
{
    const auto n = static_cast<std::uint32_t>(points.size());
    SBETInput input;
    input.relativePressures.SetSizeDiscard(n);
    input.quantities.SetSizeDiscard(n);
    input.pointFlags.SetSizeDiscard(n);
    input.crossSectionalArea = crossSection;
    for (std::uint32_t i = 0; i < n; ++i) {
        input.relativePressures[i] = points[i].relativePressure;
        input.quantities[i] = points[i].quantity;
        input.pointFlags[i] = InRange(points[i].relativePressure, low, high)
                                  ? static_cast<unsigned short>(CNumBETCalculation::kFlagSelected |
                                                                CNumBETCalculation::kFlagFit)
                                  : static_cast<unsigned short>(0);
    }
    return CNumBETCalculation(input);
}

// A status without a text of its own is reported by its number.
CStr CDemoRunReport::StatusText(std::int16_t status)
{
    switch (status) {
    case CNumBETCalculation::kCalculated:
        return CStr(kTextCalculated);
    case CNumBETCalculation::kCalculatedPointsDropped:
        return CStr(kTextPointsDropped);
    case CNumBETCalculation::kTooFewPoints:
        return CStr(kTextTooFew);
    case CNumBETCalculation::kZeroIntercept:
        return CStr(kTextZeroIntercept);
    case CNumBETCalculation::kNonPositiveC:
        return CStr(kTextNonPositiveC);
    case CNumBETCalculation::kNonFiniteInput: return CStr(5214); // the BET report's own texts
    case CNumBETCalculation::kZeroQuantity: return CStr(5215);
    default:
        return FormatFromResource(kTextUnknownStatus) % static_cast<int>(status);
    }
}

std::vector<std::string> CDemoRunReport::Lines() const
{
    std::vector<std::string> lines;
    lines.push_back(CStr(kTextTitle).ToUtf8());
    const std::string link = m_unit.IsSimulated() ? CStr(kTextSimulated).ToUtf8()
                                                  : (FormatFromResource(kTextAnalyzerAt) % m_unit.address).StrUtf8();
    lines.push_back((FormatFromResource(kTextUnit) % m_unit.unitNumber % m_unit.serial % link % (m_port + 1)).StrUtf8());
    lines.push_back(CStr(kTextPointsHeading).ToUtf8());
    // Incremented before use, so the points are numbered from 1; the port, counted from 0, is
    // likewise shown plus one.
    int number = 0;
    for (const SMeasuredPoint& p : m_points)
        lines.push_back((FormatFromResource(kTextPoint) % ++number % p.relativePressure % p.quantity).StrUtf8());
    lines.push_back((FormatFromResource(kTextFitRange) % m_fitPoints % m_low % m_high).StrUtf8());
    // The four results are written whatever the status; the status line after them tells how the
    // calculation ended.
    lines.push_back((FormatFromResource(kTextArea) % m_bet.surfaceArea).StrUtf8());
    lines.push_back((FormatFromResource(kTextC) % m_bet.C).StrUtf8());
    lines.push_back((FormatFromResource(kTextVm) % m_bet.monolayerCapacity).StrUtf8());
    lines.push_back((FormatFromResource(kTextCorrelation) % m_bet.correlation).StrUtf8());
    lines.push_back((FormatFromResource(kTextStatus) % StatusText(m_bet.status)).StrUtf8());
    return lines;
}
