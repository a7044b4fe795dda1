// The simulated analyzer's degas-position model: its runs as tables of
// status steps, and the twelve models driven through the operation channel.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "link/CSimulateDegasHeater.h"
#include "link/WireBytes.h"

namespace {

using H = CSimulateDegasHeater;

// An 80-byte degas entry: evacuation rate and limit, then (ramp, soak) per step.
std::array<std::uint8_t, 80> Program(float rate, std::uint16_t limit, std::vector<std::pair<float, std::uint16_t>> steps,
                                     bool hold = false)
{
    std::array<std::uint8_t, 80> p{};
    wire::Put<float>(p.data(), H::kEvacRate, rate);
    wire::Put<std::uint16_t>(p.data(), H::kUnresEvac, limit);
    wire::Put<std::uint16_t>(p.data(), H::kStepCount, static_cast<std::uint16_t>(steps.size()));
    p[H::kHoldOption] = hold ? 1 : 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        wire::Put<float>(p.data(), H::kStepRamps + 4 * i, steps[i].first);
        wire::Put<std::uint16_t>(p.data(), H::kStepSoaks + 2 * i, steps[i].second);
    }
    return p;
}

// A position the host never addressed reports idle with all four values
// zero (not the rest values an acknowledged run leaves), at every step, and
// a run after an evacuation starts from the program's first step.
TEST(SimulateDegasHeater, AFreshPositionReportsZerosUntilAMessageComes)
{
    H fresh;
    for (int step = 0; step < 3; ++step) {
        const SDegasStatusEntry e = fresh.Step();
        EXPECT_EQ(e.state, H::kIdle);
        for (const float v : e.values)
            EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(fresh.GetStepIndex(), 1);
    EXPECT_EQ(fresh.GetSavedState(), 0);
    EXPECT_EQ(fresh.GetHoldOption(), 0);
    fresh.Skip();
    EXPECT_EQ(fresh.GetEntry().state, H::kSkipped);
    EXPECT_FLOAT_EQ(fresh.GetEntry().values[1], 723.15f) << "a skip leaves the rest values";

    H evacuated;
    evacuated.Evacuate(5.0f, 400, 10);
    EXPECT_EQ(evacuated.GetStepIndex(), 1);
    EXPECT_EQ(evacuated.Step().state, H::kEnded) << "an evacuation alone never heats";
}

TEST(SimulateDegasHeater, EvacuationPumpsDownUntilBelowTheLimit)
{
    H heater;
    const auto program = Program(5.0f, 100, {{10.0f, 200}});
    heater.Start(program.data());
    EXPECT_EQ(heater.GetEntry().state, H::kEvacuating);
    EXPECT_FLOAT_EQ(heater.GetEntry().values[0], 5.0f);
    EXPECT_FLOAT_EQ(heater.GetEntry().values[1], 100.0f);
    // 350, 338, 326, ...: 12 per step (2 x 5 + 2); the 21st step gives 98.
    float expected = 350.0f;
    for (int step = 1; step <= 20; ++step) {
        expected -= 12.0f;
        const SDegasStatusEntry e = heater.Step();
        ASSERT_EQ(e.state, H::kEvacuating) << "step " << step;
        EXPECT_FLOAT_EQ(e.values[2], expected);
    }
    const SDegasStatusEntry e = heater.Step();
    EXPECT_EQ(e.state, H::kHeating);
    EXPECT_FLOAT_EQ(e.values[0], 1.0f);   // step number
    EXPECT_FLOAT_EQ(e.values[1], 1.0f);   // step count
    EXPECT_FLOAT_EQ(e.values[2], 2.5f);   // a quarter of the step's ramp
    EXPECT_FLOAT_EQ(e.values[3], 473.15f);
}

// Runs to their ends, state by state: the program, then the states and
// first values the status steps report once evacuation has ended (a limit
// of 400 above the start pressure ends it at the first step).
TEST(SimulateDegasHeater, RunsReportTheirStatesStepByStep)
{
    struct SRun {
        const char* name;
        std::vector<std::pair<float, std::uint16_t>> steps;
        bool hold;
        std::vector<std::int8_t> states;
        std::vector<float> value1;
    };
    const SRun runs[] = {
        // No steps: heating with value 2 = 0, cooling at the next step.
        {"NoSteps", {}, false, {12, 14, 2}, {1.0f, 0.0f, 20.0f}},
        // One step: 1 -> 1.35 passes the count 1, so value 1 = 1 and cooling.
        {"OneStep", {{8.0f, 100}}, false, {12, 14, 2}, {1.0f, 1.0f, 20.0f}},
        {"OneStepHold", {{8.0f, 100}}, true, {12, 14, 15, 15}, {1.0f, 1.0f, 20.0f, 20.0f}},
    };
    for (const SRun& run : runs) {
        SCOPED_TRACE(run.name);
        H heater;
        const auto program = Program(5.0f, 400, run.steps, run.hold);
        heater.Start(program.data());
        std::vector<std::int8_t> states;
        std::vector<float> value1;
        for (std::size_t i = 0; i < run.states.size(); ++i) {
            const SDegasStatusEntry e = heater.Step();
            states.push_back(e.state);
            value1.push_back(e.values[0]);
        }
        EXPECT_EQ(states, run.states);
        for (std::size_t i = 0; i < run.value1.size(); ++i)
            EXPECT_NEAR(value1[i], run.value1[i], 1e-4) << "step " << i;
    }
}

TEST(SimulateDegasHeater, SecondStepTakesItsRampAndSoakWhileValuesThreeAndFourStay)
{
    H heater;
    const auto program = Program(5.0f, 400, {{8.0f, 100}, {4.0f, 150}});
    heater.Start(program.data());
    heater.Step();   // heating step 1: value 1 counts up from 1 past 2
    SDegasStatusEntry e = heater.Step();   // 1.35
    e = heater.Step();                     // 1.7875
    e = heater.Step();                     // 2.334 > 2: step 2
    EXPECT_EQ(e.state, H::kHeating);
    EXPECT_EQ(heater.GetStepIndex(), 2);
    EXPECT_FLOAT_EQ(e.values[0], 1.0f);      // a quarter of step 2's ramp
    EXPECT_FLOAT_EQ(e.values[1], 423.15f);   // step 2's soak in kelvin
    EXPECT_FLOAT_EQ(e.values[2], 2.0f);      // still step 1's quarter ramp
    EXPECT_FLOAT_EQ(e.values[3], 373.15f);
}

TEST(SimulateDegasHeater, MessagesInEachState)
{
    // Cancel from idle ends with the rest values.
    H idle;
    idle.Cancel();
    EXPECT_EQ(idle.GetEntry().state, H::kEnded);
    EXPECT_FLOAT_EQ(idle.GetEntry().values[1], 723.15f);
    EXPECT_FLOAT_EQ(idle.GetEntry().values[3], 3.3f);
    idle.Acknowledge();
    EXPECT_EQ(idle.GetEntry().state, H::kIdle);

    // Acknowledge while running changes nothing; suspend saves the state
    // and skip resumes evacuating from the pressure reached.
    H h;
    const auto program = Program(5.0f, 100, {{8.0f, 100}});
    h.Start(program.data());
    h.Step();
    h.Acknowledge();
    EXPECT_EQ(h.GetEntry().state, H::kEvacuating);
    h.Suspend();
    EXPECT_EQ(h.GetEntry().state, H::kSuspended);
    EXPECT_EQ(h.GetSavedState(), H::kEvacuating);
    h.Step();
    EXPECT_FLOAT_EQ(h.GetEntry().values[2], 338.0f) << "a suspended position does not pump";
    h.Skip();
    EXPECT_EQ(h.GetEntry().state, H::kEvacuating);
    EXPECT_FLOAT_EQ(h.Step().values[2], 326.0f);
    // Suspending twice saves 18: skip then stays suspended.
    h.Suspend();
    h.Suspend();
    h.Skip();
    EXPECT_EQ(h.GetEntry().state, H::kSuspended);
    // Skip outside 15 and 18 ends the run in 1.
    H s;
    s.Start(program.data());
    s.Skip();
    EXPECT_EQ(s.GetEntry().state, H::kSkipped);
}

TEST(SimulateDegasHeater, EvacuationOnlyEndsAfterPumpingAndKeepsTheProgram)
{
    H h;
    const auto program = Program(5.0f, 400, {{8.0f, 100}}, true);
    h.Start(program.data());
    h.Evacuate(5.0f, 400, 10);
    EXPECT_EQ(h.GetHoldOption(), 1);
    EXPECT_EQ(h.Step().state, H::kEnded);
}

TEST(SimulateDegasHeater, HoldEndsThroughTheFinalPhase)
{
    H h;
    const auto program = Program(5.0f, 400, {{8.0f, 100}}, true);
    h.Start(program.data());
    while (h.GetEntry().state != H::kHolding)
        h.Step();
    h.Skip();
    EXPECT_EQ(h.GetEntry().state, H::kFinal);
    EXPECT_EQ(h.GetHoldOption(), 0);
    // From 0.1: 0.2, 0.3, ... until value 1 reaches value 2 (here 1, the
    // step count the heating left there); the run then ends at 50.
    EXPECT_NEAR(h.Step().values[0], 0.2f, 1e-5);
    EXPECT_NEAR(h.Step().values[0], 0.3f, 1e-5);
    int guard = 0;
    while (h.GetEntry().state == H::kFinal && ++guard < 100)
        h.Step();
    EXPECT_EQ(h.GetEntry().state, H::kEnded);
    EXPECT_FLOAT_EQ(h.GetEntry().values[0], 50.0f);
}

} // namespace
