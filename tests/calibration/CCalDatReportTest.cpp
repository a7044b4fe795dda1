// The calibration report text and the gauge-count conversion.
#include "calibration/CCalDat.h"

#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"

#include <gtest/gtest.h>

#include <cmath>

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
