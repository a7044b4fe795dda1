// The calibration record's text report (members of CCalDat).
#include "calibration/CCalDat.h"
#include "calibration/VolumeCalibrationQuantities.h"

#include "calc/CXYInterpolator.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"
#include "instrument/CInstConfig5130.h"

#include <cmath>
#include <cstdio>

using namespace calblock;

namespace {

// This table and kGaugePressures form one curve, entry by entry: signals rise here while the
// pressures at the same index fall. A change must keep both at 42 entries in matching order,
// because CalVacFromGaugeCount passes that length and reads the curve in both directions.
constexpr double kGaugeSignals[42] = {0.115, 0.118, 0.122, 0.138, 0.208, 0.4,   0.45,  0.5,   0.55,  0.62,  0.7,
                                      0.765, 0.85,  0.95,  1.06,  1.19,  1.345, 1.645, 2.025, 2.145, 2.27,  2.4,
                                      2.535, 2.67,  2.75,  2.87,  2.95,  3.075, 3.175, 3.285, 3.41,  3.48,  3.53,
                                      3.555, 3.59,  3.61,  3.635, 3.665, 3.695, 3.725, 3.745, 3.76};
// The end entries, 760 and 0.001, are also the two pressures CalVacFromGaugeCount looks up to fix
// its count scale, so changing them shifts every converted count.
constexpr double kGaugePressures[42] = {760,   100,   30,    10,    3,     1,     0.9,   0.8,   0.7,   0.6,   0.5,
                                        0.45,  0.4,   0.35,  0.3,   0.25,  0.2,   0.15,  0.1,   0.09,  0.08,  0.07,
                                        0.06,  0.05,  0.045, 0.04,  0.035, 0.03,  0.025, 0.02,  0.015, 0.012, 0.01,
                                        0.009, 0.008, 0.007, 0.006, 0.005, 0.004, 0.003, 0.002, 0.001};

// This string and kDashes are built during static initialization, so no report may be produced
// from a static initializer in another source file, where they might not exist yet.
const CStr kCrLf = CStr::FromUtf8("\r\n");
// Carries its own line break, so callers append it without kCrLf.
const CStr kDashes = CStr::FromUtf8(std::string(80, '-') + "\r\n");

void Put(CStr& out, const char* text) { out.Append(CStr::FromUtf8(text)); }
void Line(CStr& out, const char* text)
{
    Put(out, text);
    out.Append(kCrLf);
}

CStr OneDecimal(double v)
{
    return FixedDecimalsText(v, 1);
}

CStr Int(long long v) { return CStr::FromUtf8(std::to_string(v)); }

CStr DateOf(std::int64_t t)
{
    CTimeStamp stamp(t);
    return stamp.GetLocaleText();
}

// Q decides the unit and label: the raw number is wrapped in the quantity type, which writes its
// own text. The caller must therefore pass v in the unit Q is constructed from.
template <class Q>
CStr Labelled(double v)
{
    return Q(v).GetTextWithLabel(0);
}

} // namespace

// Turns a stored gauge count into a pressure in thousandths of the table's unit. The count is
// first mapped linearly to a signal, then the signal is looked up on the gauge curve. The clamp
// keeps the result between 1 and 1000.
double CalVacFromGaugeCount(std::uint32_t count)
{
    CXYInterpolator signalToPressure;
    CXYInterpolator pressureToSignal;
    signalToPressure.InitFromArrays(42, kGaugeSignals, kGaugePressures, CXYInterpolator::kLinear);
    pressureToSignal.InitFromArrays(42, kGaugePressures, kGaugeSignals, CXYInterpolator::kLinear);
    // Both arguments are table entries, so linear interpolation gives back their signals, 3.76 and
    // 0.115.
    const double s1 = pressureToSignal.Evaluate(0.001);
    const double s760 = pressureToSignal.Evaluate(760.0);
    // With those signals k is 3.645 / 244611809, about 1.49e-8 of signal per count.
    const double k = (s1 - s760) / 244611809.0; // signal per count
    // Chooses the zero count so that count 252329328 falls on the 0.001 signal. Here s1 / k is
    // about 252329328.35, the difference is about -0.35, and floor makes c0 equal to -1.
    const double c0 = std::floor(252329328.0 - s1 / k);
    // The count is read as signed, so values from 0x80000000 up become negative instead of very
    // large.
    const double c = static_cast<double>(static_cast<std::int32_t>(count));
    double p = signalToPressure.Evaluate((c - c0) * k);
    // Limits the result to the range 0.001 to 1.0 even though the table reaches 760. Count
    // 26843545, for example, gives a signal just under 0.4 and a pressure just over 1, which is
    // cut to 1.0 and returned as 1000.
    p = p < 0.001 ? 0.001 : (p > 1.0 ? 1.0 : p);
    return p * 1000.0;
}

// Item 7's time decides whether the stored offset is shown at all. The blank line at the end is
// written in both cases, so the next section starts the same way.
void CCalDat::WriteManifoldTemperature(CStr& out) const
{
    Line(out, "Manifold Temperature:");
    if (!HasItemTime(7)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:        ");
        out.Append(DateOf(GetItemTime64(7)));
        out.Append(kCrLf);
        Put(out, "    Offset     = ");
        out.Append(Labelled<DCelsius2>(m_block.Float(kTempOffset)));
        out.Append(kCrLf);
    }
    out.Append(kCrLf);
}

// Shared by the analysis and degas gauges. The item number supplies the date and the entry
// supplies the values, and nothing here checks that they match, so the caller must pair them. The
// flag low only selects the printed word.
void CCalDat::WriteCalVacuumPoint(CStr& out, int item, std::size_t entry, bool low) const
{
    if (!HasItemTime(item)) {
        Line(out, "    None");
        return;
    }
    Put(out, "    Date:           ");
    out.Append(DateOf(GetItemTime64(item)));
    out.Append(kCrLf);
    Put(out, "    ");
    // The space after "Low" makes it as wide as "High", which keeps the two points aligned.
    Put(out, low ? "Low " : "High");
    Put(out, " Nominal =  ");
    // The nominal is stored as a raw gauge count and needs converting, while the actual below is
    // already a float in the unit DJQCalVac takes.
    out.Append(Labelled<DJQCalVac>(CalVacFromGaugeCount(m_block.Count(entry + kGaugeNominal))));
    Put(out, ", Actual = ");
    out.Append(Labelled<DJQCalVac>(m_block.Float(entry + kGaugeActual)));
    out.Append(kCrLf);
}

// The low and high points have separate items, 0 and 41, so one can print "None" while the other
// shows values.
void CCalDat::WriteAnalysisVacuumGauge(CStr& out) const
{
    Line(out, "Vacuum Gauge:");
    WriteCalVacuumPoint(out, 0, kAnalGaugeLow, true);
    WriteCalVacuumPoint(out, 41, kAnalGaugeHigh, false);
    out.Append(kCrLf);
}

namespace {

// One transducer line of the offset or scale section: the name, the padded
// colon, and "None" or the date with its value text.
void TransducerLine(CStr& out, const CStr& name, const char* pad, bool has, std::int64_t time, const CStr& value,
                    const char* valueLabel)
{
    out.Append(name);
    Put(out, pad);
    // The time and value arguments were computed by the caller before this test, so the block is
    // read even for an item without a time; only the printing is held back.
    if (!has) {
        Put(out, "None");
    } else {
        out.Append(DateOf(time));
        Put(out, valueLabel);
        out.Append(value);
    }
    out.Append(kCrLf);
}

} // namespace

// The block stores each offset with the transducer's nominal offset included, so the nominal is
// subtracted before printing: a stored 10.5 for Manifold(1000) appears as 0.5. Without a
// configuration the optional manifold lines are left out, and the ports are still listed.
void CCalDat::WritePressureOffsets(CStr& out) const
{
    Line(out, "Pressure Offset:");
    const char* label = ", Offset = ";
    TransducerLine(out, CStr::FromUtf8("    Manifold(1000)"), ": ", HasItemTime(1), GetItemTime64(1),
                   Labelled<DCalPressure1000Scale>(m_block.Float(48) - 10.0), label);
    if (m_config && m_config->HasOptionA())
        TransducerLine(out, CStr::FromUtf8("    Manifold(10)"), ":   ", HasItemTime(2), GetItemTime64(2),
                       Labelled<DCalPressure10Scale>(m_block.Float(80) - 0.1), label);
    // Options B and C share item 39 and the same stored float, differing in name and nominal. A
    // stored 0.012 prints as 0.002 under B and as 0.011 under C. B wins if both are set.
    if (m_config && m_config->HasOptionB())
        TransducerLine(out, CStr::FromUtf8("    Manifold(1)"), ":    ", HasItemTime(39), GetItemTime64(39),
                       Labelled<DCalPressure1Scale>(m_block.Float(112) - 0.01), label);
    else if (m_config && m_config->HasOptionC())
        TransducerLine(out, CStr::FromUtf8("    Manifold(0.1)"), ":  ", HasItemTime(39), GetItemTime64(39),
                       Labelled<DCalPressure1Scale>(m_block.Float(112) - 0.001), label);
    const int n = GetPortCount();
    // Ports count from 1. Sample offsets use items 15 and up, and Po offsets start at 21, so the
    // numbering leaves room for six ports; a seventh sample port would read the date of Po 1.
    for (int p = 1; p <= n; ++p)
        TransducerLine(out, CStr::FromUtf8("    Sample ") + Int(p), ":       ", HasItemTime(14 + p),
                       GetItemTime64(14 + p),
                       Labelled<DCalPressure1000Scale>(m_block.Float(SampleEntry(p) + kOffset) - 10.0), label);
    for (int p = 1; p <= n; ++p)
        TransducerLine(out, CStr::FromUtf8("    Po ") + Int(p), ":           ", HasItemTime(20 + p),
                       GetItemTime64(20 + p),
                       Labelled<DCalPressure1000Scale>(m_block.Float(PoEntry(p) + kOffset) - 10.0), label);
    out.Append(kCrLf);
}

// Follows the same line order as the offsets but with its own items: 3, 4 and 40 for the manifold,
// from 27 for the samples and from 33 for Po. The percentage is stored ready to print, so no
// nominal is subtracted.
void CCalDat::WritePressureScales(CStr& out) const
{
    Line(out, "Pressure Scale:");
    const char* label = ", % of Nominal = ";
    const auto pct = [&](std::size_t entry) { return OneDecimal(m_block.Float(entry + kPercent)); };
    TransducerLine(out, CStr::FromUtf8("    Manifold(1000)"), ": ", HasItemTime(3), GetItemTime64(3),
                   pct(kManifold1000), label);
    if (m_config && m_config->HasOptionA())
        TransducerLine(out, CStr::FromUtf8("    Manifold(10)"), ":   ", HasItemTime(4), GetItemTime64(4),
                       pct(kManifold10), label);
    if (m_config && m_config->HasOptionB())
        TransducerLine(out, CStr::FromUtf8("    Manifold(1)"), ":    ", HasItemTime(40), GetItemTime64(40),
                       pct(kManifoldLow), label);
    else if (m_config && m_config->HasOptionC())
        TransducerLine(out, CStr::FromUtf8("    Manifold(0.1)"), ":  ", HasItemTime(40), GetItemTime64(40),
                       pct(kManifoldLow), label);
    const int n = GetPortCount();
    for (int p = 1; p <= n; ++p)
        TransducerLine(out, CStr::FromUtf8("    Sample ") + Int(p), ":       ", HasItemTime(26 + p),
                       GetItemTime64(26 + p), pct(SampleEntry(p)), label);
    for (int p = 1; p <= n; ++p)
        TransducerLine(out, CStr::FromUtf8("    Po ") + Int(p), ":           ", HasItemTime(32 + p),
                       GetItemTime64(32 + p), pct(PoEntry(p)), label);
    out.Append(kCrLf);
}

void CCalDat::WriteAnalysisServo(CStr& out) const
{
    // Item 6 dates both points together, so they are shown or left out as a pair.
    Line(out, "Servo Valve:");
    if (!HasItemTime(6)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:              ");
        out.Append(DateOf(GetItemTime64(6)));
        out.Append(kCrLf);
        // Set points in counts of the servo DAC (15.259022 mV per count,
        // -10 V at count 0) and actual readings through Manifold(1000).
        const double scale = m_block.Float(kManifold1000 + kScale);
        // This is the offset as stored, without the nominal 10.0 taken off as the port lines of
        // the offset section do, because it belongs to the conversion of the raw reading.
        const double offset = m_block.Float(kManifold1000 + kOffset);
        const auto point = [&](const char* name, std::size_t nominalAt, std::size_t actualAt) {
            Put(out, name);
            Put(out, "Nominal = ");
            // Count 2000, for example, gives 30.518 - 10.0, or about 20.52.
            out.Append(Labelled<DServoTarget>(m_block.Count(kAnalServo + nominalAt) * 15.259022 * 0.001 - 10.0));
            Put(out, "  Actual = ");
            out.Append(Labelled<DServoTarget>(m_block.Float(kAnalServo + actualAt) * scale - offset));
            Put(out, "  ");
            out.Append(kCrLf);
        };
        point("    Low Point:  ", kServoLowNominal, kServoLowActual);
        point("    High Point: ", kServoHighNominal, kServoHighActual);
    }
    out.Append(kCrLf);
}

// Item 8 gates all three volumes, so a reference volume that has been set stays out of the report
// until the volume calibration has a time.
void CCalDat::WriteVolumeCalibration(CStr& out) const
{
    Line(out, "Volume Calibration:");
    if (!HasItemTime(8)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:              ");
        out.Append(DateOf(GetItemTime64(8)));
        out.Append(kCrLf);
        Put(out, "    Low        = ");
        out.Append(Labelled<DSysVolume>(m_block.Float(kLowVolume)));
        Put(out, "     High       = ");
        out.Append(Labelled<DSysVolume>(m_block.Float(kHighVolume)));
        out.Append(kCrLf);
        Put(out, "    Reference  = ");
        out.Append(Labelled<DSysVolume>(GetReferenceVolume()));
        out.Append(kCrLf);
        // Adds to the closing blank line below, so a dated section ends with two blank lines and a
        // "None" section with one.
        out.Append(kCrLf);
    }
    out.Append(kCrLf);
}

// Uses the same layout as the analysis gauge, with items 10 and 42 and the degas entries.
void CCalDat::WriteDegasVacuumGauge(CStr& out) const
{
    Line(out, "Vacuum Gauge:");
    WriteCalVacuumPoint(out, 10, kDegasGaugeLow, true);
    WriteCalVacuumPoint(out, 42, kDegasGaugeHigh, false);
    out.Append(kCrLf);
}

void CCalDat::WriteDegasPressureOffset(CStr& out) const
{
    Line(out, "Pressure Offset:");
    if (!HasItemTime(11)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:           ");
        out.Append(DateOf(GetItemTime64(11)));
        out.Append(kCrLf);
        Put(out, "    Offset        = ");
        // The degas transducer's nominal offset is 315.78946 rather than 10.0, so a stored 316.0
        // prints as about 0.21.
        out.Append(Labelled<DCalPressure1000Scale>(m_block.Float(kDegasTransducer + kOffset) - 315.78946));
        out.Append(kCrLf);
    }
    out.Append(kCrLf);
}

void CCalDat::WriteDegasPressureScale(CStr& out) const
{
    Line(out, "Pressure Scale:");
    if (!HasItemTime(12)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:           ");
        out.Append(DateOf(GetItemTime64(12)));
        out.Append(kCrLf);
        Put(out, "    % of Nominal =  ");
        out.Append(OneDecimal(m_block.Float(kDegasTransducer + kPercent)));
        out.Append(kCrLf);
    }
    out.Append(kCrLf);
}

void CCalDat::WriteDegasServo(CStr& out) const
{
    Line(out, "Servo Valve:");
    if (!HasItemTime(13)) {
        Line(out, "    None");
    } else {
        Put(out, "    Date:           ");
        out.Append(DateOf(GetItemTime64(13)));
        out.Append(kCrLf);
        // Scale and offset come from the degas transducer, so the actual readings below depend on
        // that transducer's calibration as well as on the servo's.
        const double scale = m_block.Float(kDegasTransducer + kScale);
        const double offset = m_block.Float(kDegasTransducer + kOffset);
        const auto point = [&](const char* name, std::size_t nominalAt, std::size_t actualAt, bool trail) {
            Put(out, name);
            Put(out, "    Nominal = ");
            // Each count is worth about 0.32123 after the two factors are multiplied. Count 1000
            // becomes 1001.0527 * 0.32123 - 315.78946, or about 5.78.
            out.Append(Labelled<DServoTarget>((m_block.Count(kDegasServo + nominalAt) + 1.0527344) * 65535.156 *
                                                  4.9016976e-6 -
                                              315.78946));
            Put(out, "      Actual = ");
            out.Append(Labelled<DServoTarget>(m_block.Float(kDegasServo + actualAt) * scale - offset));
            // Only the high point line ends in two spaces; the analysis servo section writes them
            // after both points.
            if (trail)
                Put(out, "  ");
            out.Append(kCrLf);
        };
        point("    Low Point:  ", kServoLowNominal, kServoLowActual, false);
        point("    High Point: ", kServoHighNominal, kServoHighActual, true);
    }
    out.Append(kCrLf);
}

void CCalDat::WriteAuxiliaryUnits(CStr& out) const
{
    for (int i = 1; i <= 2; ++i) {
        Put(out, "Auxiliary ");
        out.Append(Int(i));
        Put(out, ": ");
        out.Append(GetAuxiliaryText(i));
        out.Append(kCrLf);
    }
    out.Append(kCrLf);
}

// The analysis part is always written. The flag then picks the second part, auxiliary units or
// degas, so the degas calibrations do not appear when it is set.
CStr CCalDat::BuildReport(bool auxiliaryUnits) const
{
    CStr out;
    Line(out, "                           Analysis");
    out.Append(kDashes);
    WriteManifoldTemperature(out);
    WriteAnalysisVacuumGauge(out);
    WritePressureOffsets(out);
    WritePressureScales(out);
    WriteAnalysisServo(out);
    WriteVolumeCalibration(out);
    if (!auxiliaryUnits) {
        out.Append(kDashes);
        Line(out, "                           Degas");
        out.Append(kDashes);
        WriteDegasVacuumGauge(out);
        WriteDegasPressureOffset(out);
        WriteDegasPressureScale(out);
        WriteDegasServo(out);
    } else {
        out.Append(kDashes);
        Line(out, "                           Auxiliary Units");
        out.Append(kDashes);
        WriteAuxiliaryUnits(out);
    }
    return out;
}
