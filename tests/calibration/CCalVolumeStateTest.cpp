// The volume calibration's saved state record.
#include "calibration/CCalVolumeState.h"

#include "foundation/BinaryIO.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(CCalVolumeState, RoundTripsAndReadsShortOrDamagedRecords)
{
    CCalVolumeState state;
    EXPECT_DOUBLE_EQ(state.referenceTemperature, static_cast<double>(273.15f));
    state.referenceTemperature = 295.0;
    state.repetitions = 5;
    state.runsAveraged = 2;
    state.state = CCalVolumeState::kRunning;
    state.type = 2;
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(state.Write(os));
    EXPECT_EQ(os.str().size(), state.GetSize());

    CCalVolumeState back;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_DOUBLE_EQ(back.referenceTemperature, 295.0);
    EXPECT_EQ(back.repetitions, 5);
    EXPECT_EQ(back.runsAveraged, 2);
    EXPECT_EQ(back.state, CCalVolumeState::kRunning);
    EXPECT_EQ(back.type, 2);

    // Written before the state and type existed: idle, type 0.
    CCalVolumeState shortRecord;
    std::istringstream cut(os.str().substr(0, 13), std::ios::binary);
    ASSERT_TRUE(shortRecord.Read(cut));
    EXPECT_EQ(shortRecord.repetitions, 5);
    EXPECT_EQ(shortRecord.state, CCalVolumeState::kIdle);

    // A damaged count does not drive a run.
    std::ostringstream bad(std::ios::binary);
    bin::Write<std::uint8_t>(bad, 1);
    bin::Write<double>(bad, 1.0e9);
    bin::Write<std::uint16_t>(bad, 60000);
    bin::Write<std::uint16_t>(bad, 0);
    bin::Write<std::uint16_t>(bad, 77);
    bin::Write<std::uint16_t>(bad, 9);
    CCalVolumeState damaged;
    std::istringstream in(bad.str(), std::ios::binary);
    ASSERT_TRUE(damaged.Read(in));
    EXPECT_EQ(damaged.repetitions, 3);
    EXPECT_EQ(damaged.runsAveraged, 3);
    EXPECT_DOUBLE_EQ(damaged.referenceTemperature, static_cast<double>(273.15f));
    EXPECT_EQ(damaged.state, CCalVolumeState::kIdle);
    EXPECT_EQ(damaged.type, 0);
}

// Each wizard state a restart can meet reads back as written; a value past
// the last state (a damaged or newer file) reads as idle, never as a state
// that would take a run up again.
TEST(CCalVolumeState, EachStoredStateReadsBackAndOnePastTheLastReadsAsIdle)
{
    const struct {
        std::uint16_t stored;
        std::uint16_t read;
    } cases[] = {
        {CCalVolumeState::kIdle, CCalVolumeState::kIdle},
        {CCalVolumeState::kChoice, CCalVolumeState::kChoice},
        {CCalVolumeState::kConditions, CCalVolumeState::kConditions},
        {CCalVolumeState::kRunning, CCalVolumeState::kRunning},
        {CCalVolumeState::kResults, CCalVolumeState::kResults},
        {CCalVolumeState::kResults + 1, CCalVolumeState::kIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CCalVolumeState state;
        state.state = c.stored;
        state.type = 1;
        std::ostringstream os(std::ios::binary);
        ASSERT_TRUE(state.Write(os));
        CCalVolumeState back;
        back.state = CCalVolumeState::kRunning; // what the read must replace
        std::istringstream is(os.str(), std::ios::binary);
        ASSERT_TRUE(back.Read(is));
        EXPECT_EQ(back.state, c.read);
        EXPECT_EQ(back.type, 1) << "the field after the state";
    }
}
