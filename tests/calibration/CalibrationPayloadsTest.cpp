// The calibration commands' payloads and the reading check.
#include "calibration/CalibrationPayloads.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace calpayload;

// Pins the byte layout of both commands: sample flags in bytes 0 to 7, Po flags in 8 to 15, the
// manifold flag at 16 and, in the value command only, the float pressure at 24.
TEST(CalibrationPayloads, Scale1000BlocksSendOnlyTheUnitsPorts)
{
    SScale1000Choice choice;
    choice.portCount = 4;
    choice.po[1] = false;
    const auto value = Scale1000Value(choice, 760.0f);
    ASSERT_EQ(value.size(), 32u);
    // With four ports, bytes 4, 5, 12 and 13 stay 0; po[1] = false clears byte 9, which is 8 + 1.
    const std::vector<std::uint8_t> flags{1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(value.begin(), value.begin() + 16), flags);
    std::uint32_t manifold = 0;
    std::memcpy(&manifold, value.data() + 16, 4);
    EXPECT_EQ(manifold, 1u);
    float v = 0;
    std::memcpy(&v, value.data() + 24, 4);
    EXPECT_FLOAT_EQ(v, 760.0f);
    // The bytes after the manifold flag and after the float are padding and must go out as zeros.
    for (std::size_t i : {20u, 21u, 22u, 23u, 28u, 29u, 30u, 31u})
        EXPECT_EQ(value[i], 0) << i;

    // The nominal block carries no pressure, so it ends 8 bytes earlier, at 24; its port flags are
    // unchanged.
    choice.manifold = false;
    const auto nominal = Scale1000Nominal(choice);
    ASSERT_EQ(nominal.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(nominal.begin(), nominal.begin() + 16), flags);
    EXPECT_EQ(nominal[16], 0);
}

TEST(CalibrationPayloads, GaugeAndTemperature)
{
    const auto gauge = Gauge(5.0f, true);
    ASSERT_EQ(gauge.size(), 8u);
    EXPECT_EQ(gauge[4], 1);
    EXPECT_EQ(Gauge(500.0f, false)[4], 0);
    float t = 0;
    const auto temp = ManifoldTemperature(293.15);
    std::memcpy(&t, temp.data(), 4);
    // Kelvin goes in and Celsius comes out: 293.15 - 273.15 = 20.
    EXPECT_FLOAT_EQ(t, 20.0f);
}

TEST(CalibrationPayloads, ReadingsOutsideTheLimitsAreRefused)
{
    // The result is the rounded reading, not the raw one: 759.996 at two decimals gives 760.00.
    EXPECT_DOUBLE_EQ(*AcceptReading(759.996f, 2, 500, 1000), 760.0);
    EXPECT_FALSE(AcceptReading(1000.005f, 2, 500, 1000).has_value()); // 1000.01 after rounding
    // 1000.004 rounds to 1000.00, which equals the upper limit, so the limits themselves are
    // accepted.
    EXPECT_TRUE(AcceptReading(1000.004f, 2, 500, 1000).has_value());
    EXPECT_FALSE(AcceptReading(50.0f, 0, 100, 3000).has_value());
}

TEST(CalibrationPayloads, ZeroAndMatchRecordsFillOnlyTheUnitsPorts)
{
    SZeroChoice zero;
    zero.portCount = 2;
    // Entries past portCount are deliberately true, so that a record copying all six would fail
    // the zero checks below. Sample flags start at byte 8, Po flags at 16.
    zero.sample = {true, false, true, true, true, true};
    zero.po = {false, true, true, true, true, true};
    zero.lowRange = true;
    const auto z = ZeroRecord(zero);
    ASSERT_EQ(z.size(), 24u);
    EXPECT_EQ(z[0], 1);
    EXPECT_EQ(z[1], 0);
    EXPECT_EQ(z[2], 1);
    EXPECT_EQ(z[8], 1);
    EXPECT_EQ(z[9], 0);
    EXPECT_EQ(z[16], 0);
    EXPECT_EQ(z[17], 1);
    for (std::size_t i : {3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u, 13u, 14u, 15u, 18u, 19u, 20u, 21u, 22u, 23u})
        EXPECT_EQ(z[i], 0) << i;

    // Here sample flags start at byte 16 and Po flags at 24, so port 6 lands in bytes 21 and 29,
    // and the false Po 2 in byte 25.
    const auto m = MatchRecord(3, {true, true, true, true, true, true}, {true, false, true, true, true, true}, 6);
    ASSERT_EQ(m.size(), 32u);
    EXPECT_EQ(m[0], 3);
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_EQ(m[i], 0) << i;
    EXPECT_EQ(m[21], 1);
    EXPECT_EQ(m[25], 0);
    EXPECT_EQ(m[29], 1);
    EXPECT_EQ(m[30], 0);
    const auto s = ServoRecord(2);
    EXPECT_EQ(s, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CalibrationPayloads, TheVolumeScriptLogsOneBlockOfFourValuesThenMeasures)
{
    const auto script = VolumeScript(5, 3, 412.5, 273.15);
    // Three 8-byte headers, each an id and a payload length, precede payloads of 8, 8 and 32
    // bytes: 72 in all.
    ASSERT_EQ(script.size(), 3 * 8 + 8 + 8 + 32u);
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, script.data() + at, 4);
        return v;
    };
    const auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, script.data() + at, 2);
        return v;
    };
    EXPECT_EQ(u32(0), 32760u);
    EXPECT_EQ(u32(4), 8u);
    EXPECT_EQ(u16(8), 1);
    EXPECT_EQ(u32(16), 32761u);
    EXPECT_EQ(u16(24), 0);
    EXPECT_EQ(u16(26), 4) << "four values a run";
    EXPECT_EQ(u32(32), 24u);
    EXPECT_EQ(u32(36), 32u);
    // The third payload starts at 40, after two 16-byte blocks and its own 8-byte header.
    const std::uint8_t* p = script.data() + 40;
    EXPECT_EQ(u16(40), 5) << "repetitions";
    EXPECT_EQ(p[8], 3) << "the nitrogen inlet";
    double volume = 0, temperature = 0;
    std::memcpy(&volume, p + 16, 8);
    std::memcpy(&temperature, p + 24, 8);
    EXPECT_DOUBLE_EQ(volume, 412.5);
    EXPECT_DOUBLE_EQ(temperature, 273.15);
    for (std::size_t at : {2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        EXPECT_EQ(p[at], 0) << "reserved byte " << at;
}
