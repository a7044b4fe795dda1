// The calibration report text and the gauge-count conversion.
#include "calibration/CCalDat.h"

#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"
#include "instrument/CInstConfig5130.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace calblock;

namespace {

std::shared_ptr<CInstConfig5130> ReportConfig(int ports, bool b, bool c)
{
    auto config = std::make_shared<CInstConfig5130>(1);
    SetOptionKey(16);
    config->SetNumPorts(ports);
    ClearOptionKey(16);
    config->SetOptionB(b);
    config->SetOptionC(c);
    return config;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(CCalDatReportTest, DefaultRecordReadsNoneEverywhere)
{
    CCalDat cal(ReportConfig(3, false, false));
    const std::string text = cal.BuildReport(false).ToUtf8();
    EXPECT_EQ(text.find("Date:"), std::string::npos) << text;
    // Temperature, 2 + 2 gauge points, analysis servo, volume, degas offset,
    // scale and servo: "    None" lines; the transducer lines end in None.
    EXPECT_EQ(Count(text, "\n    None\r\n"), 10) << text;
    EXPECT_EQ(Count(text, "None\r\n"), 10 + 2 * 7);
    EXPECT_EQ(Count(text, "    Sample "), 6);
    EXPECT_EQ(Count(text, "    Po "), 6);
    EXPECT_EQ(Count(text, "Manifold(1)"), 0);
    EXPECT_NE(text.find("                           Degas\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Auxiliary"), std::string::npos);
    EXPECT_EQ(text.find("60.0"), std::string::npos); // volumes not shown without a time
}

TEST(CCalDatReportTest, LowRangeLinesAndAuxiliarySection)
{
    CCalDat withB(ReportConfig(6, true, true));
    withB.Block().Set<std::int64_t>(kManifoldLow + kZeroTime, 1700000000);
    withB.Block().Set<float>(kManifoldLow + kOffset, 0.0125f);
    CStr offsets;
    withB.WritePressureOffsets(offsets);
    const std::string b = offsets.ToUtf8();
    EXPECT_NE(b.find("    Manifold(1):    "), std::string::npos) << b;
    EXPECT_EQ(b.find("Manifold(0.1)"), std::string::npos);
    EXPECT_NE(b.find("Offset = 0.00250"), std::string::npos) << b; // 0.0125 - 0.01

    CCalDat withC(ReportConfig(6, false, true));
    CStr scales;
    withC.WritePressureScales(scales);
    EXPECT_NE(scales.ToUtf8().find("    Manifold(0.1):  None\r\n"), std::string::npos) << scales.ToUtf8();

    ASSERT_TRUE(withC.ApplyAuxiliaryTexts(CStr::FromUtf8("Cryo"), CStr::FromUtf8("Bath")));
    const std::string aux = withC.BuildReport(true).ToUtf8();
    EXPECT_EQ(aux.find("Degas"), std::string::npos);
    EXPECT_NE(aux.find("                           Auxiliary Units\r\n"), std::string::npos);
    EXPECT_NE(aux.find("Auxiliary 1: Cryo\r\nAuxiliary 2: Bath\r\n"), std::string::npos) << aux;
}

// The percent of nominal of a pressure scale is written as the user writes
// numbers, like the report's values that have a formatter.
TEST(CCalDatReportTest, ScalePercentsFollowTheUsersDecimalPoint)
{
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    CCalDat cal(ReportConfig(3, false, false));
    cal.Block().Set<std::int64_t>(kManifold1000 + kScaleTime, 1700000000);
    cal.Block().Set<float>(kManifold1000 + kPercent, 99.75f);
    for (const auto& [thousands, point, shown] :
         {std::tuple{u',', u'.', "% of Nominal = 99.8"}, std::tuple{u'.', u',', "% of Nominal = 99,8"}}) {
        SetUserNumberSeparators(thousands, point);
        CStr scales;
        cal.WritePressureScales(scales);
        EXPECT_NE(scales.ToUtf8().find(shown), std::string::npos) << scales.ToUtf8();
    }
}

TEST(CCalDatReportTest, GaugeCountsMapToVacuum)
{
    // The table's ends: 760 Torr is limited to 1.0 before scaling.
    EXPECT_NEAR(CalVacFromGaugeCount(7717519u), 1000.0, 1e-9);
    EXPECT_NEAR(CalVacFromGaugeCount(252329328u), 1.0, 1e-3);
    // Half-way in signal between 0.01 (3.53) and 0.012 (3.48) Torr.
    const double k = (3.76 - 0.115) / 244611809.0;
    const double c0 = std::floor(252329328.0 - 3.76 / k);
    const auto count = static_cast<std::uint32_t>(c0 + 3.505 / k);
    EXPECT_NEAR(CalVacFromGaugeCount(count), 11.0, 0.01);
}

// A calibrated servo valve and volume: the set points in the servo's counts
// and the actual readings through their transducer (Manifold(1000) for the
// analysis valve, the degas transducer for the degas valve), the volumes
// with the reference volume; the manifold temperature's field (the
// temperature calibrated to, in degrees Celsius) as an absolute temperature
// in the user's unit.
TEST(CCalDatReportTest, ServoVolumeAndTemperatureSectionsShowTheirValues)
{
    CCalDat cal(ReportConfig(1, false, false));
    SCalBlock& b = cal.Block();
    constexpr std::int64_t kWhen = 1700000000;
    b.Set<std::int64_t>(kAnalServo, kWhen);
    // Counts of 15.259022 mV from -10 V (655 is about 0, 1311 about 10);
    // readings through the scale 0.001 less the offset 10.
    b.Set<std::uint32_t>(kAnalServo + kServoLowNominal, 655);
    b.Set<std::uint32_t>(kAnalServo + kServoHighNominal, 1311);
    b.Set<float>(kAnalServo + kServoLowActual, 10000.0f);
    b.Set<float>(kAnalServo + kServoHighActual, 20000.0f);
    b.Set<std::int64_t>(kDegasServo, kWhen);
    b.Set<std::uint32_t>(kDegasServo + kServoLowNominal, 982);
    b.Set<std::uint32_t>(kDegasServo + kServoHighNominal, 4095);
    b.Set<std::int64_t>(kVolumeTime, kWhen);
    b.Set<float>(kLowVolume, 12.25f);
    b.Set<float>(kHighVolume, 31.5f);
    cal.SetReferenceVolume(25.5f);
    b.Set<std::int64_t>(kTempTime, kWhen);
    b.Set<float>(kTempOffset, 20.0f);
    const std::string text = cal.BuildReport(false).ToUtf8();
    const std::string pressure = units::GasPressure.GetUnitText().ToUtf8();
    const std::string volume = units::Volume_cm.GetUnitText().ToUtf8();
    const auto line = [](const std::string& s) { return s + "\r\n"; };
    EXPECT_NE(text.find(line("    Low Point:  Nominal = 0.0 " + pressure + "  Actual = 0.0 " + pressure + "  ")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(line("    High Point: Nominal = 10.0 " + pressure + "  Actual = 10.0 " + pressure + "  ")),
              std::string::npos)
        << text;
    // Degas: (count + 1.0527344) x 65535.156 x 4.9016976e-6 - 315.78946.
    EXPECT_NE(text.find(line("    Low Point:      Nominal = 0.0 " + pressure + "      Actual = 0.0 " + pressure)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(line("    High Point:     Nominal = 1,000.0 " + pressure + "      Actual = 1,000.0 " +
                             pressure + "  ")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(line("    Low        = 12.2500 " + volume + "     High       = 31.5000 " + volume)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(line("    Reference  = 25.5000 " + volume) + "\r\n"), std::string::npos) << text;
    const std::size_t offset = text.find("    Offset     = ");
    ASSERT_NE(offset, std::string::npos);
    const std::string shown = text.substr(offset, text.find('\r', offset) - offset);
    EXPECT_EQ(units::AbsTempInternalC.GetUnitText().ToUtf8(), "K") << "the user's unit in these tests";
    EXPECT_NE(shown.find("293.15 K"), std::string::npos) << shown;
}
