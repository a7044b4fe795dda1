// Script steps: the bytes they compile at the records' offsets, reading of
// older stored versions, the block rules of the step library, and the
// script document's editing rules.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/NScrSetValves.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Compiles script steps to bytes and checks the result, along with the steps' texts, their stored
// form and the editing rules of a script. Most byte checks take the same path: CompileStep or a
// script's Compile fills a buffer, Records cuts it into opcode and payload pairs, and ReadAt picks
// a value out of a payload at a fixed offset. The remaining tests write steps to a string stream
// and read them back, or insert, move and delete steps and look at what is left. Option key 16,
// the active temperature unit, the collation and the valve prompt maker are shared by the whole
// process, so a test that changes one puts it back.
struct SRecord {
    std::uint32_t opcode;
    std::vector<std::uint8_t> payload;
};

// Walks the stream as a 4-byte opcode, a 4-byte payload length and then the payload. The bytes F0
// 7F 00 00 00 00 00 00 give one record with opcode 32752 (0x7FF0) and an empty payload.
std::vector<SRecord> Records(CScrScript5130& buffer)
{
    const std::vector<std::uint8_t> bytes = buffer.DetachBuffer();
    std::vector<SRecord> out;
    // A record needs its full 8-byte header, so an empty buffer gives no records and a tail
    // shorter than 8 bytes ends the walk.
    for (std::size_t pos = 0; pos + 8 <= bytes.size();) {
        std::uint32_t op = 0, len = 0;
        std::memcpy(&op, bytes.data() + pos, 4);
        std::memcpy(&len, bytes.data() + pos + 4, 4);
        out.push_back({op, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                                                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + 8 + len))});
        // The length counts the payload alone, so the header is added here: a 16-byte payload
        // moves the position on by 24.
        pos += 8 + len;
    }
    return out;
}

// Compiles one step by itself, without the start record and step markers a whole script adds. A
// recording step must be given the set it was attached to; other steps do with the empty local
// one. The result is empty when the step sends nothing, so check the size before taking element 0.
std::vector<SRecord> CompileStep(CScrAnlStep& step, std::uint16_t prompt = 0, CScrRecordSet* set = nullptr)
{
    CScrRecordSet local;
    CScrScript5130 buffer(4096);
    step.Compile(buffer, prompt, set ? *set : local, nullptr);
    return Records(buffer);
}

// Copies the bytes instead of casting the pointer, because a payload offset need not be aligned
// for T. The caller makes sure that offset plus sizeof(T) lies inside the payload, as nothing is
// checked here.
template <typename T>
T ReadAt(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    T v{};
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

class ScrSteps : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this registration is repeated within one
    // process and has to bear that.
    void SetUp() override { RegisterStandardScriptSteps(); }
    // Runs even when an ASSERT leaves a test early, so a key set in one test does not reach the
    // next.
    void TearDown() override { ClearOptionKey(16); }
};

// Comments and waits draw on one prompt numbering that starts at 0: the first comment is 0, the
// wait 1 and the second comment 2.
TEST_F(ScrSteps, PromptIndexesCountCommentsAndWaits)
{
    CScrAnlScript script(0);
    script.InsertNewStep(std::make_unique<CScrAnlCommentStep>(), 0);
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->Kind = CScrAnlWaitStep::kPromptKind;
    wait->Prompt = u"Open the gas";
    script.InsertNewStep(std::move(wait), 1);
    script.InsertNewStep(std::make_unique<CScrAnlCommentStep>(), 2);
    CScrScript5130 buffer(4096);
    script.Compile(buffer, nullptr);
    const auto records = Records(buffer);
    // start, marker 0, marker 1, prompt, marker 2
    ASSERT_EQ(records.size(), 5u);
    // The marker of step 1 is record 2, and the prompt record the wait itself compiles to follows
    // it with opcode 1.
    EXPECT_EQ(records[3].opcode, 1u);
    EXPECT_EQ(ReadAt<std::uint16_t>(records[3].payload, 8), 1) << "the wait is prompt 1";
    EXPECT_EQ(script.GetPromptText(1), u"Open the gas"_s);
    EXPECT_EQ(script.GetPromptText(2), u"Comment"_s);
    // Titles count from 1 while step and prompt indexes count from 0, so step 1 is titled "2. ".
    EXPECT_EQ(script.GetStepTitle(1), CStr(u"2. ") + script.GetStep(1)->GetListText());

    // A block end built directly, with no script around it, still compiles to its control record,
    // which is a bare header.
    CScrAnlBlockEnd end(CScrAnlBlockEnd::ERole::Repeat, scrkind::kRepeatStop);
    EXPECT_EQ(end.GetSize(), 1u);
    const auto endRecords = CompileStep(end);
    ASSERT_EQ(endRecords.size(), 1u);
    EXPECT_EQ(endRecords[0].opcode, 32755u);
    EXPECT_TRUE(endRecords[0].payload.empty());
}

TEST_F(ScrSteps, DegasVariantAndRecordingBlocksLimitWhatIsOffered)
{
    CScrAnlScript script(0);
    // Holds the script by reference, so each call sees the steps inserted up to then.
    auto offered = [&](std::size_t position, std::uint16_t kind) {
        const auto kinds = script.GetInsertableKinds(position);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    EXPECT_TRUE(offered(0, scrkind::kDegasServo));
    SetOptionKey(16);
    EXPECT_FALSE(offered(0, scrkind::kDegasServo));
    EXPECT_FALSE(offered(0, scrkind::kDegasTemp));
    // A kind that is no longer offered can still be created, but the step then has no editor.
    EXPECT_FALSE(script.CreateStep(scrkind::kDegasTemp)->HasEditor());
    ClearOptionKey(16);

    // Afterwards the start is step 0 and its end step 1. Inserting at position 1 therefore means
    // inside the block, and at position 2 behind it.
    script.InsertNewStep(script.CreateStep(scrkind::kRecordStart), 0);
    ASSERT_EQ(script.GetStepCount(), 2) << "a recording start comes with its end";
    EXPECT_FALSE(offered(1, scrkind::kRecordStart)) << "not inside a recording block";
    EXPECT_TRUE(offered(1, scrkind::kRepeatStart));
    EXPECT_TRUE(offered(2, scrkind::kRecordStart));
    EXPECT_FALSE(offered(1, scrkind::kRepeatStop)) << "ends are never offered";
    // A conditional block takes no second conditional block inside it, but
    // a recording block; after its end it may start again.
    CScrAnlScript conditional(0);
    conditional.InsertNewStep(conditional.CreateStep(scrkind::kDoIfStart), 0);
    ASSERT_EQ(conditional.GetStepCount(), 2);
    const auto offeredIn = [&](std::size_t position, std::uint16_t kind) {
        const auto kinds = conditional.GetInsertableKinds(position);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    EXPECT_FALSE(offeredIn(1, scrkind::kDoIfStart));
    EXPECT_TRUE(offeredIn(1, scrkind::kRecordStart));
    EXPECT_TRUE(offeredIn(2, scrkind::kDoIfStart));
    const auto kinds = script.GetInsertableKinds(0);
    // Compares neighbours with a strict less-than, so this also shows that no two offered kinds
    // share a name. The reversed comparison further down depends on that, since equal names could
    // keep their order.
    for (std::size_t i = 1; i < kinds.size(); ++i)
        EXPECT_LT(GetStepPrototype(0, kinds[i - 1])->GetKindName().Str(),
                  GetStepPrototype(0, kinds[i])->GetKindName().Str());

    // The chooser lists the kinds in the user's collation: one that puts
    // the names backwards lists them backwards.
    SetUserCollation([](std::u16string_view a, std::u16string_view b, bool) { return -a.compare(b); });
    const auto collated = script.GetInsertableKinds(0);
    // The collation is global; it goes back to the default before the check, so that nothing later
    // sorts backwards.
    SetUserCollation({});
    EXPECT_EQ(collated, std::vector<std::uint16_t>(kinds.rbegin(), kinds.rend()));
}

TEST_F(ScrSteps, WaitStepCompilesAndReadsOlderVersions)
{
    CScrAnlWaitStep wait;
    // Kind 11 stands for a value this step does not know. It compiles to nothing and has no list
    // text, yet it must survive writing and reading so that saving a script does not change it.
    wait.Kind = 11;
    EXPECT_TRUE(CompileStep(wait).empty()) << "an unknown kind sends nothing";
    EXPECT_TRUE(wait.GetListText().IsEmpty());
    std::stringstream kept;
    wait.Write(kept);
    CScrAnlWaitStep back;
    ASSERT_TRUE(back.Read(kept));
    EXPECT_EQ(back.Kind, 11);

    wait.Kind = CScrAnlWaitStep::kHeater;
    // Heaters are numbered from 1 in the step and from 0 in the record, so heater 1 is sent as 0
    // and heater 12 as 11, in byte 13.
    for (auto [heater, byte] : {std::pair{1, 0}, std::pair{12, 11}}) {
        wait.Heater = static_cast<std::uint16_t>(heater);
        const auto r = CompileStep(wait);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].opcode, 4u);
        EXPECT_EQ(r[0].payload[13], byte);
    }

    wait.Kind = CScrAnlWaitStep::kSeconds;
    // Seconds go out as whole milliseconds in the first four bytes: 0.5 gives 500 and 0.01 gives
    // 10. For 1.0005 the extra half millisecond does not raise the result above 1000.
    for (auto [seconds, ms] : {std::pair{0.5, 500u}, std::pair{0.01, 10u}, std::pair{1.0005, 1000u}}) {
        wait.Seconds = seconds;
        EXPECT_EQ(ReadAt<std::uint32_t>(CompileStep(wait)[0].payload, 0), ms) << seconds;
    }
    wait.Kind = CScrAnlWaitStep::kMinutes;
    // 99999.99 minutes are 5,999,999,400 ms, more than the 4,294,967,295 an unsigned 32-bit field
    // can hold.
    wait.Minutes = 99999.99;
    EXPECT_EQ(ReadAt<std::uint32_t>(CompileStep(wait)[0].payload, 0), 4294967295u)
        << "a wait past the 32-bit field is clamped, not wrapped";

    // Version 2 numbered some kinds differently, so reading turns 4 into 5 and 9 into 8, while 3
    // stays as it is.
    for (auto [stored, read] : {std::pair{4, 5}, std::pair{9, 8}, std::pair{3, 3}}) {
        CScrAnlWaitStep v3;
        v3.Kind = static_cast<std::uint16_t>(stored);
        std::stringstream body;
        v3.WriteBody(body); // a version-2 body: the prompt as 128 narrow characters, no CStr record
        std::string bytes = body.str();
        // The prompt is the last thing the body holds, so cutting its stream size off the end
        // leaves just the fields before it.
        bytes.resize(bytes.size() - v3.Prompt.GetStreamSize());
        // Puts the version byte 2 in front and 128 zero bytes behind as an empty prompt. The
        // strings are built with explicit counts because a literal would end at its first zero
        // byte.
        std::string v2 = std::string(1, '\x02') + bytes + std::string(128, '\0');
        std::stringstream in(v2);
        CScrAnlWaitStep old;
        ASSERT_TRUE(old.Read(in));
        EXPECT_EQ(old.Kind, read) << "stored " << stored;
    }
}

// Each condition wait sends its own value, time limit and selector: the
// pressure, slope and heater waits (timed or not) never take each other's.
// A heater's temperature reads in the user's temperature unit, whatever
// unit the step keeps it in (kelvin): the wait step's text and the degas
// temperature step's lines, in Celsius and in kelvin.
TEST_F(ScrSteps, HeaterTemperaturesReadInTheUsersTemperatureUnit)
{
    // The active unit is shared with other tests, so it is remembered here and set again at the
    // end. The loop uses EXPECT, which carries on after a failure, so the restoring line is still
    // reached.
    const std::int16_t before = units::AbsTemp.GetActiveUnit();
    CScrAnlWaitStep wait;
    wait.Heater = 3;
    // 373.15 K is 100 °C and reads as a whole 373 in kelvin. The slope of 0.5 keeps its number in
    // both units, because a kelvin and a Celsius degree are the same size.
    wait.HeaterTarget = 373.15;
    wait.TempSlope = 0.5;
    CScrAnlSetDegasTempStep degas;
    // Clears the default selection first, so that the detail text holds a line for the one port
    // set below and no other.
    for (auto& port : degas.Ports)
        port.Selected = 0;
    // Index 1 reads as "Port 2". Its target of 423.15 K shows as 150 °C or 423 K, and the rate of
    // 4.0 is the same in both.
    degas.Ports[1] = {1, 1, 423.15, 4.0};
    degas.WaitUntilDone = 0;
    struct SCase {
        std::int16_t unit;
        const char16_t* heater;
        const char16_t* slope;
        const char16_t* degas;
    };
    // Unit 53 must read in Celsius and unit 54 in kelvin; the steps keep the same stored values
    // through both passes.
    const SCase cases[] = {
        {53, u"Wait until the heater reaches 100 \u00B0C (heater 3)",
         u"Wait until heater 3 settles below 0.500000 \u00B0C/min", u"Port 2: 4.0 \u00B0C/min to 150 \u00B0C\n"},
        {54, u"Wait until the heater reaches 373 K (heater 3)", u"Wait until heater 3 settles below 0.500000 K/min",
         u"Port 2: 4.0 K/min to 423 K\n"},
    };
    for (const SCase& c : cases) {
        units::AbsTemp.SetActiveUnit(c.unit);
        wait.Kind = CScrAnlWaitStep::kHeater;
        EXPECT_EQ(wait.GetListText(), CStr(c.heater)) << c.unit;
        wait.Kind = CScrAnlWaitStep::kTempSlope;
        EXPECT_EQ(wait.GetListText(), CStr(c.slope)) << c.unit;
        EXPECT_EQ(degas.GetDetailText(), CStr(c.degas)) << c.unit;
    }
    units::AbsTemp.SetActiveUnit(before);
}

// A pressure wait reads in the gauge's pressure unit and a settling wait in
// its rate unit; the vacuum gauges (2 and 4) have their own units. On the
// analyzer without degas gauges a stored degas gauge reads (and is written)
// as the analyzer's gauge of the same sort.
TEST_F(ScrSteps, PressureWaitsNameTheirGaugeAndUnit)
{
    CScrAnlWaitStep wait;
    wait.Pressure = 760.0;
    wait.PressureTimed = 500.0;
    wait.PressureSlope = 0.25;
    wait.PressureTimeLimit = 3.0;
    wait.SlopeTimeLimit = 4.0;
    // Applies to the untimed pressure wait, which reads "falls below". The timed wait has a
    // direction of its own, left at its default here, and reads "rises above".
    wait.Direction = 1;
    using W = CScrAnlWaitStep;
    // Only the unit follows the gauge, the number does not: 760 reads 760.000000 in mmHg on gauge
    // 0 and in µmHg on gauge 2. Settling rates are per second on the transducer and per minute on
    // the vacuum gauge.
    const struct {
        std::uint16_t kind, gauge;
        const char16_t* text;
    } cases[] = {
        {W::kPressure, 0,
         u"Wait until the pressure falls below 760.000000 mmHg on the 1000 mmHg Transducer (Analyzer)"},
        {W::kPressure, 2, u"Wait until the pressure falls below 760.000000 \u00B5mHg on the Vacuum Gauge (Analyzer)"},
        {W::kPressureTimed, 4,
         u"Wait until the pressure rises above 500.000000 \u00B5mHg on the Vacuum Gauge (Degas), at most 3.00 min"},
        {W::kPressureSlope, 1, u"Wait until the 10 mmHg Transducer (Analyzer) settles below 0.250000 mmHg/s"},
        {W::kPressureSlopeTimed, 2,
         u"Wait until the Vacuum Gauge (Analyzer) settles (at most 4.00 min) below 0.250000 \u00B5mHg/min"},
    };
    for (const auto& c : cases) {
        wait.Kind = c.kind;
        wait.Gauge = c.gauge;
        EXPECT_EQ(wait.GetListText(), CStr(c.text)) << c.kind << " " << c.gauge;
    }

    SetOptionKey(16);
    // With key 16 set, stored gauge 3 must read as 0 and 4 as 2. Gauge 5 is neither of these and
    // passes through unchanged.
    for (auto [stored, read] : {std::pair{3, 0}, std::pair{4, 2}, std::pair{5, 5}}) {
        CScrAnlWaitStep w;
        w.Kind = W::kPressure;
        w.Gauge = static_cast<std::uint16_t>(stored);
        std::stringstream file;
        w.Write(file);
        CScrAnlWaitStep back;
        ASSERT_TRUE(back.Read(file));
        EXPECT_EQ(back.Gauge, read) << "stored gauge " << stored;
        std::stringstream again;
        back.Write(again);
        CScrAnlWaitStep twice;
        // The second read is done without the key. With it set, reading would convert the gauge
        // again, and the check could not tell whether the converted number had really been
        // written.
        ClearOptionKey(16);
        ASSERT_TRUE(twice.Read(again));
        // Set again for the next pair, whose first read needs the key.
        SetOptionKey(16);
        EXPECT_EQ(twice.Gauge, read) << "written as read";
    }
    ClearOptionKey(16);
}

TEST_F(ScrSteps, EachConditionWaitSendsItsOwnFields)
{
    // Nearly every field gets a value of its own, so a wait that picked up a neighbour's value or
    // limit would show a wrong number below.
    CScrAnlWaitStep wait;
    wait.Pressure = 5.5;
    wait.PressureTimed = 6.5;
    wait.PressureSlope = 7.5;
    wait.HeaterTarget = 10.5;
    wait.HeaterTargetTimed = 11.5;
    wait.TempSlope = 12.5;
    // The limits are kept in minutes and sent in milliseconds, so 3.0 becomes 180000 and 9.0
    // becomes 540000.
    wait.PressureTimeLimit = 3.0; // minutes
    wait.SlopeTimeLimit = 4.0;
    wait.HeaterTimeLimit = 8.0;
    wait.TempSlopeTimeLimit = 9.0;
    wait.Direction = 1;
    // The opposite of Direction, so that a timed pressure wait using the untimed direction would
    // be noticed.
    wait.DirectionTimed = 0;
    wait.Gauge = 5;
    wait.Heater = 4;
    using W = CScrAnlWaitStep;
    // The eight kinds share four opcodes, a timed and an untimed wait on each. An untimed wait
    // sends 0 for both the limit and the timed flag, although the step holds a limit. The selector
    // depends on the opcode: a direction for 2, 0 for 3, and the heater counted from 0 for 4 and
    // 5.
    const struct {
        std::uint16_t kind;
        std::uint32_t opcode;
        double value;
        std::uint32_t timeoutMs;
        std::uint8_t timed, selector;
        std::uint16_t gauge;
    } cases[] = {
        {W::kPressure, 2, 5.5, 0, 0, 1, 5},                // direction
        {W::kPressureTimed, 2, 6.5, 180000, 1, 0, 5},      // its own direction
        {W::kPressureSlope, 3, 7.5, 0, 0, 0, 5},           // no direction
        {W::kPressureSlopeTimed, 3, 7.5, 240000, 1, 0, 5}, // the same slope, its own limit
        {W::kHeater, 4, 10.5, 0, 0, 3, 0},                 // heater 4 goes as 3
        {W::kHeaterTimed, 4, 11.5, 480000, 1, 3, 0},       // its own target
        {W::kTempSlope, 5, 12.5, 0, 0, 3, 0},              // no gauge
        {W::kTempSlopeTimed, 5, 12.5, 540000, 1, 3, 0},    // the same slope, its own limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        wait.Kind = c.kind;
        const auto r = CompileStep(wait);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].opcode, c.opcode);
        // The 16 bytes are an 8-byte value, a 4-byte limit at 8, the timed flag at 12, the
        // selector at 13 and a 2-byte gauge at 14. The size has to be right before the reads below
        // may use these offsets.
        ASSERT_EQ(r[0].payload.size(), 16u);
        EXPECT_EQ(ReadAt<double>(r[0].payload, 0), c.value);
        EXPECT_EQ(ReadAt<std::uint32_t>(r[0].payload, 8), c.timeoutMs);
        EXPECT_EQ(r[0].payload[12], c.timed);
        EXPECT_EQ(r[0].payload[13], c.selector);
        EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 14), c.gauge);
    }
}

TEST_F(ScrSteps, BlockStepsCompileTheirControlRecords)
{
    CScrAnlRepeatStart repeat;
    auto r = CompileStep(repeat);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 32754u);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 0), 1);
    // The same step now repeats on a pressure slope and compiles to another opcode with a 24-byte
    // payload. The values checked below are the step's defaults: value 1, slope 100, parameters 1
    // and 11, source 0.
    repeat.RepeatKind = 1;
    r = CompileStep(repeat);
    ASSERT_EQ(r[0].opcode, 32757u);
    ASSERT_EQ(r[0].payload.size(), 24u);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 0), 1);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 2), 0);
    EXPECT_EQ(ReadAt<float>(r[0].payload, 8), 100.0f);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 12), 1);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 14), 11);
    EXPECT_EQ(ReadAt<std::int32_t>(r[0].payload, 16), 0);

    // Works on a clone, because the prototype is shared and a change to it would show up in later
    // steps made from it.
    auto doIf = GetStepPrototype(0, scrkind::kDoIfStart)->Clone();
    auto& condition = dynamic_cast<CScrAnlDoIfStart&>(*doIf).Condition;
    ASSERT_EQ(condition.choices.size(), 8u);
    // Condition 0 looks at the inputs, and 1 means always. The eight choices start out as 2, which
    // ignores the input.
    condition.condition = 0;
    r = CompileStep(*doIf);
    ASSERT_EQ(r[0].opcode, 32758u);
    // Eight bytes come before the choices, and the eight choices take four bytes each: 8 + 32 =
    // 40.
    ASSERT_EQ(r[0].payload.size(), 40u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ReadAt<std::int32_t>(r[0].payload, 8 + 4 * static_cast<std::size_t>(i)), 2);
    // Choice 3 lies at 8 + 3 * 4 = 20, which the next check writes as 8 + 12.
    condition.choices[3] = 1;
    EXPECT_EQ(ReadAt<std::int32_t>(CompileStep(*doIf)[0].payload, 8 + 12), 1);
    // The choice is still 1 in the step. Compiling with "always" must send 2 in its place without
    // the caller having to reset the choices.
    condition.condition = 1;
    EXPECT_EQ(ReadAt<std::int32_t>(CompileStep(*doIf)[0].payload, 8 + 12), 2) << "always: every input ignored";
}

// What the step list, the detail field under it and the printed listing
// show of the block steps and the comment.
TEST_F(ScrSteps, BlockStepsDescribeThemselvesInListDetailAndListing)
{
    CScrAnlRepeatStart counted;
    counted.Count = 3;
    CScrAnlRepeatStart onPressure;
    onPressure.RepeatKind = 1;
    // Source 4 reads as "Sample Port 2" in the expected text.
    onPressure.PressureSource = 4;
    onPressure.PressureRepeatValue = 5;
    onPressure.PressureSlope = 0.5;
    onPressure.PressureParam1 = 2;
    onPressure.PressureParam2 = 20;
    CScrAnlRepeatStart unknownKind;
    // No repeat has kind 7, so all three texts come out empty.
    unknownKind.RepeatKind = 7;

    auto always = GetStepPrototype(0, scrkind::kDoIfStart)->Clone();
    auto inputs = GetStepPrototype(0, scrkind::kDoIfStart)->Clone();
    auto& condition = dynamic_cast<CScrAnlDoIfStart&>(*inputs).Condition;
    // A choice of 0 reads "set" and 1 "not set". Inputs left at 2 are not mentioned, so only
    // inputs 1 and 3 appear. The other clone keeps its default condition, which is always.
    condition.condition = 0;
    condition.choices[0] = 0;
    condition.choices[2] = 1;

    CScrAnlRecordStart record;
    record.Interval = 30.0;
    // The detail text names the selected channels, here 0 and 1; the list text keeps to the
    // block's name and the interval.
    record.Data.Record[0] = record.Data.Record[1] = 1;
    CScrAnlStoreRecording store;
    store.Data.Record[5] = 1;
    CScrAnlCommentStep comment;

    // Each row holds the expected list, detail and listing text. For most steps the last two
    // agree; the comment differs, as its listing puts the kind's name before the text.
    const struct {
        const CScrAnlStep* step;
        const char16_t* list;
        const char16_t* detail;
        const char16_t* listing;
    } cases[] = {
        {&counted, u"Repeat 3 times", u"Repeat 3 times", u"Repeat 3 times"},
        {&onPressure,
         u"Repeat on Sample Port 2 (value 5) until the slope falls below 0.500000 mmHg/s (parameters 2, 20)",
         u"Repeat on Sample Port 2 (value 5) until the slope falls below 0.500000 mmHg/s (parameters 2, 20)",
         u"Repeat on Sample Port 2 (value 5) until the slope falls below 0.500000 mmHg/s (parameters 2, 20)"},
        {&unknownKind, u"", u"", u""},
        {always.get(), u"If (always)", u"If (always)", u"If (always)"},
        {inputs.get(), u"If Input 1 set Input 3 not set", u"If - Input 1:set, Input 3:not set",
         u"If - Input 1:set, Input 3:not set"},
        {&record, u"Record \"Continuous\" every 30.00 s",
         u"Record \"Continuous\" every 30.00 s: 1000 mmHg transducer, 10 mmHg transducer",
         u"Record \"Continuous\" every 30.00 s: 1000 mmHg transducer, 10 mmHg transducer"},
        {&store, u"Store \"Store\"", u"Store \"Store\": Degas transducer.", u"Store \"Store\": Degas transducer."},
        {&comment, u"Comment", u"Comment", u"Comment: Comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.list).ToUtf8());
        EXPECT_EQ(c.step->GetListText(), CStr(c.list));
        EXPECT_EQ(c.step->GetDetailText(), CStr(c.detail));
        EXPECT_EQ(c.step->GetReportText(), CStr(c.listing));
    }
}

// The output steps show their settings in the detail field; the printed
// listing puts the kind's name before the servo settings and lines the
// elevators up on one line.
TEST_F(ScrSteps, OutputStepsDescribeTheirSettings)
{
    CScrAnlAnalysisSetServoStep dose;
    CScrAnlAnalysisSetServoStep evacuate;
    evacuate.Evacuate = 1;
    CScrAnlAnalysisSetServoStep off;
    // A disabled servo reads just "Servo off", without the target, rate and time it still holds.
    off.Enabled = 0;
    CScrAnlDegasSetServoStep degas;
    CScrAnlDegasSetServoStep degasOff;
    degasOff.Enabled = 0;
    CScrAnlMoveElevatorStep elevators;
    // Flags and actuations are matched by index, so entries 0 and 5 read as elevators 1 and 6, and
    // elevators that are not moved get no line.
    elevators.Move = {1, 0, 0, 0, 0, 1};
    elevators.Actuation[0] = CScrAnlMoveElevatorStep::kLower;
    elevators.Actuation[5] = CScrAnlMoveElevatorStep::kRaise;

    // For the elevators, the line breaks of the detail text turn into three spaces in the listing,
    // and the kind's name is not put in front.
    const struct {
        const CScrAnlStep* step;
        const char16_t* list;
        const char16_t* detail;
        const char16_t* listing;
    } cases[] = {
        {&dose, u"Analysis Servo", u"Servo on by Dose: target 760.0, maximum rate 10.000, time 1.00 min",
         u"Analysis Servo: Servo on by Dose: target 760.0, maximum rate 10.000, time 1.00 min"},
        {&evacuate, u"Analysis Servo", u"Servo on by Evacuate: target 760.0, maximum rate 10.000, time 1.00 min",
         u"Analysis Servo: Servo on by Evacuate: target 760.0, maximum rate 10.000, time 1.00 min"},
        {&off, u"Analysis Servo", u"Servo off", u"Analysis Servo: Servo off"},
        {&degas, u"Degas Servo", u"Servo on: target 760.0, maximum rate 10.000, time 1.00 min",
         u"Degas Servo: Servo on: target 760.0, maximum rate 10.000, time 1.00 min"},
        {&degasOff, u"Degas Servo", u"Servo off", u"Degas Servo: Servo off"},
        {&elevators, u"Move Elevators", u"Elevator 1: Lower\nElevator 6: Raise\nWait until done.",
         u"Elevator 1: Lower   Elevator 6: Raise   Wait until done."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.detail).ToUtf8());
        EXPECT_EQ(c.step->GetListText(), CStr(c.list));
        EXPECT_EQ(c.step->GetDetailText(), CStr(c.detail));
        EXPECT_EQ(c.step->GetReportText(), CStr(c.listing));
    }
}

// The bytes the analyzer runs: a script starts with 32752 and marks every
// step with its index (an empty script is that one record); the vacuum-slope
// repeat and the recording start lay their fields out as the analyzer
// reads them.
TEST_F(ScrSteps, CompiledScriptsCarryTheAnalyzersLayout)
{
    CScrAnlScript empty(0);
    CScrScript5130 emptyBuffer(4096);
    EXPECT_EQ(empty.Compile(emptyBuffer, nullptr), 0);
    // F0 7F is 32752 with the low byte first, and the six zeros complete the opcode and the length
    // of 0.
    EXPECT_EQ(emptyBuffer.DetachBuffer(), (std::vector<std::uint8_t>{0xF0, 0x7F, 0, 0, 0, 0, 0, 0}));

    CScrAnlScript two(0);
    two.InsertNewStep(std::make_unique<CScrAnlCommentStep>(), 0);
    two.InsertNewStep(std::make_unique<CScrAnlCommentStep>(), 1);
    CScrScript5130 twoBuffer(4096);
    two.Compile(twoBuffer, nullptr);
    const auto marks = Records(twoBuffer);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].opcode, 32752u);
    EXPECT_TRUE(marks[0].payload.empty());
    // Record 0 is the start, so the marker of step i - 1 is record i. Comments add no record of
    // their own, which leaves three records for two steps.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(marks[i].opcode, 32765u);
        ASSERT_EQ(marks[i].payload.size(), 8u);
        EXPECT_EQ(ReadAt<std::uint16_t>(marks[i].payload, 0), i - 1);
        EXPECT_EQ(ReadAt<std::uint16_t>(marks[i].payload, 2), 0);
        EXPECT_EQ(ReadAt<std::uint32_t>(marks[i].payload, 4), 0u);
    }

    CScrAnlRepeatStart vacuum;
    // The record's condition kind is one less than RepeatKind: the pressure slope, 1, is sent as 0
    // and the vacuum slope, 2, as 1.
    vacuum.RepeatKind = 2;
    vacuum.VacuumRepeatValue = 7;
    // 0.25 is exact in binary, so the value read back as a float can be compared for equality.
    vacuum.VacuumSlope = 0.25;
    vacuum.VacuumParam1 = 3;
    vacuum.VacuumParam2 = 9;
    vacuum.VacuumSource = 1;
    auto r = CompileStep(vacuum);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 32757u);
    ASSERT_EQ(r[0].payload.size(), 24u);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 0), 7);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 2), 1) << "condition kind: vacuum slope";
    EXPECT_EQ(ReadAt<std::int32_t>(r[0].payload, 4), 0);
    EXPECT_EQ(ReadAt<float>(r[0].payload, 8), 0.25f);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 12), 3);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 14), 9);
    EXPECT_EQ(ReadAt<std::int32_t>(r[0].payload, 16), 1);
    EXPECT_EQ(ReadAt<std::int32_t>(r[0].payload, 20), 0);

    CScrAnlRecordStart start;
    for (int channel : {0, 5, 7})
        start.Data.Record[static_cast<std::size_t>(channel)] = 1;
    start.Interval = 2.5;
    CScrRecordSet set;
    ASSERT_TRUE(start.CanAttachRecord(set));
    // Attaching enters the step's block in the set. The compile below must be given the same set,
    // since the block count, block index and column count in the records come from there.
    start.AttachRecord(set);
    r = CompileStep(start, 0, &set);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].opcode, 32760u);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[0].payload, 0), 1) << "one data block";
    EXPECT_EQ(r[1].opcode, 32761u);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[1].payload, 0), 0) << "block 0";
    EXPECT_EQ(ReadAt<std::uint16_t>(r[1].payload, 2), 3) << "three columns";
    EXPECT_EQ(r[2].opcode, 32762u);
    // Eight bytes stand before the channel numbers, and three channels take 2 bytes each. That
    // makes 14, which is filled up to 16.
    ASSERT_EQ(r[2].payload.size(), 16u);
    EXPECT_EQ(ReadAt<std::uint32_t>(r[2].payload, 0), 2500u) << "interval in ms";
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 4), 0);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 6), 3);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 8), 0);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 10), 5);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 12), 7);
    EXPECT_EQ(ReadAt<std::uint16_t>(r[2].payload, 14), 0) << "zero padding";
}

TEST_F(ScrSteps, RecordingStepsShareTheirNamedBlock)
{
    CScrAnlScript script(0);
    for (int i = 0; i < 2; ++i) {
        // Both starts keep the default name and choose the same channel, so the second joins the
        // first one's block instead of adding another. Each insertion also brings an end, and
        // inserting at the step count puts the second pair behind the first.
        auto start = std::make_unique<CScrAnlRecordStart>();
        start->Data.Record[1] = 1;
        script.InsertNewStep(std::move(start), script.GetStepCount());
    }
    ASSERT_EQ(script.GetRecordSet().GetCount(), 1);
    EXPECT_EQ(script.GetRecordSet().GetAt(0)->references, 2);
    std::size_t first = 0, last = 0;
    // Deleting one start gives up its reference only; the block stays for as long as the other
    // start uses it.
    script.DeleteBlockAware(0, first, last);
    ASSERT_EQ(script.GetRecordSet().GetCount(), 1);
    EXPECT_EQ(script.GetRecordSet().GetAt(0)->references, 1);

    CScrAnlStoreRecording other;
    // This is the name the recording starts above have by default. A shared name is accepted only
    // with the same channels, and here channel 2 meets channel 1.
    other.Data.RecordName = u"Continuous";
    other.Data.Record[2] = 1;
    EXPECT_FALSE(other.CanAttachRecord(script.GetRecordSet())) << "same name, other channels";

    CScrAnlScript many(0);
    // The names B000 to B128 all differ, so 129 separate blocks arise. That is over the limit,
    // which the buffer reports through a flag while Compile still returns 129.
    for (int i = 0; i < 129; ++i) {
        auto store = std::make_unique<CScrAnlStoreRecording>();
        store->Data.RecordName = CStr(FormatFromText(u"B%03d") % i);
        store->Data.Record[0] = 1;
        many.InsertNewStep(std::move(store), many.GetStepCount());
    }
    CScrScript5130 buffer(CScrScript5130::kScriptCapacity);
    EXPECT_EQ(many.Compile(buffer, nullptr), 129);
    EXPECT_TRUE(buffer.IsBlockLimitExceeded());
}

TEST_F(ScrSteps, ValveStepsCompileTheirLists)
{
    auto step = GetStepPrototype(0, scrkind::kAnalysisValves)->Clone();
    auto& valves = dynamic_cast<NScrSetValves::CStep&>(*step);
    valves.States[0] = NScrSetValves::kOpen;
    valves.States[18] = NScrSetValves::kClose;
    auto r = CompileStep(valves);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].opcode, 10u);
    // Refers into r, so it is no longer valid once r is assigned again; the later checks go
    // through r[0] for that reason.
    const auto& p = r[0].payload;
    // Each list takes 32 bytes, holds valve numbers from 0 and ends with 25. Opening valve 0 gives
    // 0, 25 at the start, closing valve 18 gives 18, 25 at byte 32, and the unused third list
    // begins with its end mark.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 25);
    EXPECT_EQ(p[32], 18);
    EXPECT_EQ(p[33], 25);
    EXPECT_EQ(p[64], 25);
    EXPECT_EQ(p[96], 2);
    // The detail field and the listing name each valve with what the step
    // does to it, one after the other, and the extra element last.
    valves.Extra = NScrSetValves::kClose;
    EXPECT_EQ(valves.GetDetailText(), u"Valves: open 1 close Cal 19 close Extra element "_s);
    EXPECT_EQ(valves.GetReportText(), valves.GetDetailText());
    valves.Extra = NScrSetValves::kUnchanged;
    // The fullest case: all 25 valves fill bytes 0 to 24 of the open list, and the end mark still
    // fits at byte 25.
    std::fill(valves.States.begin(), valves.States.end(), std::uint16_t{NScrSetValves::kOpen});
    r = CompileStep(valves);
    EXPECT_EQ(r[0].payload[24], 24);
    EXPECT_EQ(r[0].payload[25], 25);
    EXPECT_EQ(r[0].payload[32], 25);

    auto select = GetStepPrototype(0, scrkind::kSelectValve)->Clone();
    dynamic_cast<NScrSelectValve::CStep&>(*select).Mode = 1;
    r = CompileStep(*select);
    ASSERT_EQ(r[0].opcode, 11u);
    EXPECT_EQ(r[0].payload[0], 1);
    EXPECT_EQ(select->GetDetailText(), CStr(3013));

    // Editing the third analysis step starts from the second one's states,
    // whatever lies between.
    CScrStepArray steps;
    // Builds analysis, degas, analysis, degas, with States[5] being 0 in the first analysis step
    // and 1 in the second.
    for (int i = 0; i < 2; ++i) {
        auto s = GetStepPrototype(0, scrkind::kAnalysisValves)->Clone();
        dynamic_cast<NScrSetValves::CStep&>(*s).States[5] = static_cast<std::uint16_t>(i);
        steps.push_back(std::move(s));
        steps.push_back(GetStepPrototype(0, scrkind::kDegasValves)->Clone());
    }
    // Position 4 is just past the last step. The search goes back over the degas step at 3 and
    // stops at the analysis step at 2, so it finds 1. From position 0 there is nothing to go back
    // to, and the result is empty.
    const auto previous = NScrSetValves::CStep::FindPreviousState(steps, 4, scrkind::kAnalysisValves);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->states[5], 1);
    EXPECT_FALSE(NScrSetValves::CStep::FindPreviousState(steps, 0, scrkind::kAnalysisValves));

    // The degas valves: three lists of 16 bytes ended by 15; a step that
    // changes nothing sends three empty lists and says so.
    auto degas = GetStepPrototype(0, scrkind::kDegasValves)->Clone();
    auto& degasValves = dynamic_cast<NScrSetValves::CStep&>(*degas);
    EXPECT_EQ(degasValves.GetDetailText(), CStr(3014) + u" "_s);
    r = CompileStep(degasValves);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 12u);
    ASSERT_EQ(r[0].payload.size(), 48u);
    for (std::size_t list : {0u, 16u, 32u})
        EXPECT_EQ(r[0].payload[list], 15) << list;
    // There are 15 degas valves, numbered 0 to 14, which leaves 15 free as the end mark. Index 14
    // is therefore the last valve, and asking for the name of 15 gives an empty text.
    degasValves.States[2] = NScrSetValves::kOpen;
    degasValves.States[14] = NScrSetValves::kClose;
    r = CompileStep(degasValves);
    EXPECT_EQ(r[0].payload[0], 2);
    EXPECT_EQ(r[0].payload[1], 15);
    EXPECT_EQ(r[0].payload[16], 14);
    EXPECT_EQ(r[0].payload[17], 15);
    EXPECT_EQ(r[0].payload[32], 15);
    const NScrSetValves::CConfig& degasConfig = degasValves.Config();
    EXPECT_EQ(degasConfig.GetValveName(0), u"D1"_s);
    EXPECT_EQ(degasConfig.GetValveName(14), u"D15"_s);
    EXPECT_TRUE(degasConfig.GetValveName(15).IsEmpty());
}

// The run-time valve prompt: which valve starts chosen, what the answer
// sends, and the description it completes.
TEST_F(ScrSteps, ValvePromptChoosesAnOfferedValveAndDescribesIt)
{
    const NScrSelectValve::CConfig config;
    // Turns a list of valve numbers into one flag per valve, so the order in which they are given
    // is lost: {18, 3} starts with valve 3.
    auto offer = [](std::initializer_list<std::uint16_t> valves) {
        std::vector<std::uint16_t> flags(25, 0);
        for (std::uint16_t v : valves)
            flags[v] = 1;
        return flags;
    };
    const struct {
        std::vector<std::uint16_t> offered;
        double value;     // the first offered valve, -1 for none
        const char16_t* described; // "A#b#" after OK
    } cases[] = {
        {offer({}), -1.0, u"A???b???"},
        {offer({0}), 0.0, u"A1b1"},
        {offer({18, 3}), 3.0, u"A4b4"},
        {offer({24}), 24.0, u"A26b26"},
        {offer({19}), 19.0, u"A21b21"},
        {std::vector<std::uint16_t>{0, 0, 1}, 2.0, u"A3b3"}, // a short list: the rest not offered
    };
    for (const auto& c : cases) {
        const NScrSelectValve::CPromptChoice choice(config, c.offered);
        EXPECT_DOUBLE_EQ(choice.GetValue(), c.value);
        EXPECT_EQ(choice.HasChoice(), c.value >= 0.0);
        EXPECT_EQ(choice.Describe(u"A#b#"_s), CStr(c.described)) << c.value;
        // Accepting with no valve on offer is not an abort; the reply then carries -1.
        const SScrPromptReply ok = choice.Accept();
        EXPECT_FALSE(ok.abort);
        EXPECT_FLOAT_EQ(ok.value, static_cast<float>(c.value));
    }
    EXPECT_TRUE(NScrSelectValve::CPromptChoice::Cancel().abort);

    // Only an offered valve can be chosen.
    NScrSelectValve::CPromptChoice choice(config, offer({3, 18}));
    EXPECT_FALSE(choice.Choose(4));
    EXPECT_FALSE(choice.Choose(25));
    EXPECT_EQ(choice.GetChosen(), 3);
    EXPECT_TRUE(choice.Choose(18));
    EXPECT_EQ(choice.Describe(u"#"_s), u"Cal 19"_s);
    EXPECT_FLOAT_EQ(choice.Accept().value, 18.0f);

    // The script hands out the prompt only for a valve selection, and only
    // once the windows layer made one.
    CScrAnlScript script(0);
    script.InsertNewStep(GetStepPrototype(0, scrkind::kSelectValve)->Clone(), 0);
    script.InsertNewStep(GetStepPrototype(0, scrkind::kComment)->Clone(), 1);
    int made = 0;
    // Counts its calls and hands back an empty pointer, as the test needs no window.
    NScrSelectValve::SetPromptMaker([&](const NScrSelectValve::CStep&, void*, const SScrRunArgs&) {
        ++made;
        return std::shared_ptr<IScrModeless>();
    });
    // Step 0 is the valve selection, step 1 a comment, and 2 is past the end; only the first may
    // reach the maker, so the count is 1.
    script.CreateStepModeless(0, nullptr, {});
    script.CreateStepModeless(1, nullptr, {});
    script.CreateStepModeless(2, nullptr, {});
    EXPECT_EQ(made, 1);
    // The maker refers to a local variable of this test, so it must be taken out before the test
    // returns.
    NScrSelectValve::SetPromptMaker(nullptr);
    EXPECT_FALSE(script.CreateStepModeless(0, nullptr, {}));
}

TEST_F(ScrSteps, ScriptEditorKeepsBlocksBalanced)
{
    CScrAnlScript script(0);
    script.InsertNewStep(script.CreateStep(scrkind::kRepeatStart), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
    // The step number is followed by two spaces, and by two more for each block the step lies in.
    // The repeat and its end stand at the outer level and the wait one level in.
    EXPECT_EQ(script.GetRowText(0), CStr(u"  1  ") + script.GetStep(0)->GetListText());
    EXPECT_EQ(script.GetRowText(1), CStr(u"  2    ") + script.GetStep(1)->GetListText());
    EXPECT_EQ(script.GetRowText(2), CStr(u"  3  ") + script.GetStep(2)->GetListText());

    CScrAnlScript lone(0);
    // InsertStep puts in just the given step, so this script holds a repeat end without a start,
    // something InsertNewStep would not produce from a start.
    lone.InsertStep(script.GetStep(2)->Clone(), 0);
    EXPECT_EQ(lone.GetRowText(0), CStr(u"  1  ") + lone.GetStep(0)->GetListText()) << "depth never below 0";

    // repeat { if { wait } } : deleting the repeat's end takes its start only.
    CScrAnlScript nested(0);
    nested.InsertNewStep(nested.CreateStep(scrkind::kRepeatStart), 0);
    nested.InsertNewStep(nested.CreateStep(scrkind::kDoIfStart), 1);
    nested.InsertNewStep(nested.CreateStep(scrkind::kWait), 2);
    ASSERT_EQ(nested.GetStepCount(), 5);
    std::size_t first = 0, last = 0;
    // The steps are repeat, if, wait, end-if, end. Deleting step 4 also removes step 0, its
    // partner, and moves the conditional block down to 0 to 2.
    nested.DeleteBlockAware(4, first, last);
    ASSERT_EQ(nested.GetStepCount(), 3);
    EXPECT_TRUE(nested.GetStep(0)->IsDoIfStart());
    EXPECT_TRUE(nested.GetStep(2)->IsDoIfStop());
    EXPECT_EQ(first, 0u);

    // A repeat end moves up past a plain step, never past a conditional end.
    CScrAnlScript moves(0);
    moves.InsertNewStep(moves.CreateStep(scrkind::kRepeatStart), 0);   // 0 repeat, 1 end
    moves.InsertNewStep(moves.CreateStep(scrkind::kDoIfStart), 1);     // 1 if, 2 end-if, 3 end
    moves.InsertNewStep(moves.CreateStep(scrkind::kComment), 3);       // 3 comment, 4 end
    // Trades places with the comment at 3. The end-if at 2 is then directly above, and passing it
    // would make the two blocks overlap.
    EXPECT_TRUE(moves.MoveStep(4, true));
    EXPECT_TRUE(moves.GetStep(3)->IsRepeatStop());
    EXPECT_FALSE(moves.MoveStep(3, true)) << "past the conditional end";

    CStr refused;
    const CScrAnlScript before(script);
    // A single repeat end would unbalance the script, so the import is refused with 2562 and the
    // step count stays the same.
    EXPECT_EQ(script.ImportSteps(lone, 1, refused), 2562);
    EXPECT_EQ(script.GetStepCount(), before.GetStepCount());
}

TEST_F(ScrSteps, ScriptOfAnotherLibraryIsNotRead)
{
    std::stringstream s;
    bin::Write<std::uint8_t>(s, 2);
    CStr(u"9999").Write(s);
    bin::Write<std::uint16_t>(s, 1);
    bin::Write<std::uint16_t>(s, 0);
    CScrAnlScript script(0);
    // Gives the script a step beforehand, so the check below shows that a refused read leaves the
    // script empty and does not keep the old steps.
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
    EXPECT_FALSE(script.Read(s));
    EXPECT_EQ(script.GetStepCount(), 0);
}

} // namespace
