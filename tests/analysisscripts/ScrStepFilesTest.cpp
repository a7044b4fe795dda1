// Script files read back: every step kind through a file at the version
// written today, and each kind's older stored layouts at every version
// boundary, with the fields that only that kind keeps.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/CScrScript5130.h"
#include "analysisscripts/NScrSetValves.h"
#include "foundation/BinaryIO.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Casting to a reference throws std::bad_cast when the step is of another type, so a wrong kind
// ends the test rather than giving a null pointer. The result refers into the step and lives no
// longer than it does.
template <typename T>
T& As(CScrAnlStep& step)
{
    return dynamic_cast<T&>(step);
}

// Gives the bytes Write produces for one step, starting with its version byte. The kind number is
// not among them, as the script writes that in front of each step. Tests compare two steps by
// these bytes, which covers just the fields that are stored.
std::string Stored(const CScrAnlStep& step)
{
    std::stringstream s;
    step.Write(s);
    return s.str();
}

// Builds a stored record by hand, field by field, in the order the file
// keeps them.
class CBytes {
public:
    // The type of the argument sets the width in the file. A plain Put(1.5) writes a double of 8
    // bytes, so 16-bit fields have to name their type or they would go out as int.
    template <typename T>
    CBytes& Put(T value)
    {
        bin::Write<T>(m_s, value);
        return *this;
    }
    // Writes the text through CStr itself, the form the newer step versions use in place of fixed
    // narrow fields.
    CBytes& Text(const CStr& text)
    {
        text.Write(m_s);
        return *this;
    }
    // Writes exactly n bytes, filled up with zeros or cut off. "Now" in 128 bytes is 3 characters
    // and 125 zeros; a text of n characters or more would have no closing zero.
    CBytes& Narrow(const std::string& text, std::size_t n)
    {
        std::string fixed = text;
        fixed.resize(n, '\0');
        m_s.write(fixed.data(), static_cast<std::streamsize>(n));
        return *this;
    }
    // Returns a copy, so it can end a chain that began on a temporary CBytes.
    std::string Str() const { return m_s.str(); }

private:
    std::stringstream m_s;
};

class ScrStepFiles : public ::testing::Test {
protected:
    // The kinds have to be registered first, because Make takes its prototypes from that list.
    void SetUp() override { RegisterStandardScriptSteps(); }

    // Clones the registered prototype, so each step starts at its kind's defaults and a test can
    // change it without touching the prototype.
    std::unique_ptr<CScrAnlStep> Make(std::uint16_t kind) { return GetStepPrototype(0, kind)->Clone(); }

    // Reads one stored step of a kind from its bytes.
    std::unique_ptr<CScrAnlStep> ReadStep(std::uint16_t kind, const std::string& bytes)
    {
        auto step = Make(kind);
        std::stringstream in(bytes);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed read is reported
        // here and the step is still handed back.
        EXPECT_TRUE(step->Read(in)) << "kind " << kind;
        return step;
    }
};

// One step of every kind, each field set away from its default and from
// its neighbours, written to a script file and read back: every step comes
// back the same kind with the same fields.
TEST_F(ScrStepFiles, EveryKindComesBackFromAFileAtTheCurrentVersion)
{
    CScrAnlScript script(0);
    // InsertStep takes just the step given. InsertNewStep would add a repeat's end by itself, so
    // here the matching ends are added by hand.
    auto add = [&](std::unique_ptr<CScrAnlStep> step) { script.InsertStep(std::move(step), script.GetStepCount()); };

    auto comment = Make(scrkind::kComment);
    // The accented letter shows that text beyond ASCII survives the file.
    As<CScrAnlCommentStep>(*comment).Text = u"Cool the bath \u00e9"_s;
    add(std::move(comment));

    auto record = Make(scrkind::kRecordStart);
    As<CScrAnlRecordStart>(*record).Data.RecordName = u"Run A"_s;
    // Channel 44 lies beyond the 33 channels of the oldest layout, so the full channel list has to
    // be stored.
    As<CScrAnlRecordStart>(*record).Data.Record[44] = 1;
    As<CScrAnlRecordStart>(*record).Interval = 2.5;
    add(std::move(record));
    add(Make(scrkind::kRecordStop));

    auto store = Make(scrkind::kStoreRecording);
    // The name has to differ from "Run A". Steps with the same record name share a block, and two
    // with different channels would make the whole file unreadable.
    As<CScrAnlStoreRecording>(*store).Data.RecordName = u"Kept"_s;
    As<CScrAnlStoreRecording>(*store).Data.Record[33] = 1;
    As<CScrAnlStoreRecording>(*store).Text33 = u"first"_s;
    As<CScrAnlStoreRecording>(*store).Text34 = u"second"_s;
    As<CScrAnlStoreRecording>(*store).Text35 = u"third"_s;
    add(std::move(store));

    auto repeat = Make(scrkind::kRepeatStart);
    auto& r = As<CScrAnlRepeatStart>(*repeat);
    r.Count = 3;
    r.PressureRepeatValue = 4;
    r.VacuumRepeatValue = 5;
    // Kind 1 uses the pressure source, for which 6 is in range. The vacuum source 7 below would be
    // refused under kind 2, but the range check looks at the source the kind uses, so it reads and
    // has to come back.
    r.RepeatKind = 1;
    r.PressureSource = 6;
    r.VacuumSource = 7;
    r.PressureSlope = 8.5;
    r.VacuumSlope = 9.5;
    r.PressureParam1 = 10;
    r.VacuumParam1 = 11;
    r.PressureParam2 = 12;
    r.VacuumParam2 = 13;
    add(std::move(repeat));
    add(Make(scrkind::kRepeatStop));

    auto degasServo = Make(scrkind::kDegasServo);
    auto& ds = As<CScrAnlDegasSetServoStep>(*degasServo);
    // Both servo steps get an unequal value in each number, so two fields read in the wrong order
    // would show as different bytes.
    ds.Enabled = 0;
    ds.Target = 123.25;
    ds.MaxRate = 4.125;
    ds.Time = 6.5;
    add(std::move(degasServo));

    auto analysisServo = Make(scrkind::kAnalysisServo);
    auto& as = As<CScrAnlAnalysisSetServoStep>(*analysisServo);
    as.Enabled = 1;
    as.Evacuate = 1;
    as.Target = 321.5;
    as.MaxRate = 7.75;
    as.Time = 8.25;
    as.OptionFlag = 0;
    add(std::move(analysisServo));

    auto degasValves = Make(scrkind::kDegasValves);
    As<NScrSetValves::CStep>(*degasValves).States[0] = NScrSetValves::kOpen;
    As<NScrSetValves::CStep>(*degasValves).States[14] = NScrSetValves::kClose;
    add(std::move(degasValves));

    auto valves = Make(scrkind::kAnalysisValves);
    As<NScrSetValves::CStep>(*valves).States[1] = NScrSetValves::kClose;
    As<NScrSetValves::CStep>(*valves).States[18] = NScrSetValves::kOpen;
    As<NScrSetValves::CStep>(*valves).Extra = NScrSetValves::kClose;
    add(std::move(valves));

    auto temp = Make(scrkind::kDegasTemp);
    auto& t = As<CScrAnlSetDegasTempStep>(*temp);
    // The two ports differ in their second flag as well as in their numbers, which shows up a
    // mix-up between ports or between flags.
    t.Ports[11] = {1, 1, 412.5, 7.5};
    t.Ports[0] = {1, 0, 300.25, 2.5};
    t.WaitUntilDone = 0;
    add(std::move(temp));

    auto elevator = Make(scrkind::kElevator);
    auto& e = As<CScrAnlMoveElevatorStep>(*elevator);
    e.Move[5] = 1;
    e.Actuation[5] = CScrAnlMoveElevatorStep::kStop;
    e.Move[0] = 1;
    e.Actuation[0] = CScrAnlMoveElevatorStep::kRaise;
    e.WaitUntilDone = 0;
    add(std::move(elevator));

    auto wait = Make(scrkind::kWait);
    auto& w = As<CScrAnlWaitStep>(*wait);
    // A heater wait makes the heater count, and 12 set below is the highest one accepted. The
    // gauge and the other kinds' numbers are filled in too, since all of them are stored whichever
    // kind is chosen.
    w.Kind = CScrAnlWaitStep::kTempSlopeTimed;
    w.Seconds = 1.25;
    w.Minutes = 2.25;
    w.PressureTimeLimit = 3.25;
    w.SlopeTimeLimit = 4.25;
    w.Pressure = 5.25;
    w.PressureTimed = 6.25;
    w.Gauge = 5;
    w.PressureSlope = 7.25;
    w.HeaterTimeLimit = 8.25;
    w.TempSlopeTimeLimit = 9.25;
    w.HeaterTarget = 10.25;
    w.HeaterTargetTimed = 11.25;
    w.Heater = 12;
    w.TempSlope = 13.25;
    w.Direction = 1;
    w.DirectionTimed = 0;
    w.Prompt = u"Fill the dewar"_s;
    add(std::move(wait));

    auto doIf = Make(scrkind::kDoIfStart);
    auto& condition = As<CScrAnlDoIfStart>(*doIf).Condition;
    condition.condition = 0;
    condition.choices[0] = CScrShowIfData::kSet;
    // The eighth input is the one that version 1 of the condition record did not have.
    condition.choices[7] = CScrShowIfData::kNotSet;
    add(std::move(doIf));
    add(Make(scrkind::kDoIfStop));

    auto select = Make(scrkind::kSelectValve);
    As<NScrSelectValve::CStep>(*select).Mode = 1;
    add(std::move(select));

    // Holds the test to one step per kind: a newly registered kind that raises kCount fails here
    // until a step for it is added above.
    ASSERT_EQ(script.GetStepCount(), static_cast<int>(scrkind::kCount));

    test::TempDir dir;
    const std::string path = dir.File("every.SAC");
    {
        // Binary mode keeps the bytes as written; text mode on Windows would change line feeds.
        // The enclosing block closes the stream, so everything is on disk before the file is
        // opened for reading.
        std::ofstream out(path, std::ios::binary);
        ASSERT_TRUE(script.Write(out));
    }
    CScrAnlScript back(0);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(back.Read(in));
    ASSERT_EQ(back.GetStepCount(), script.GetStepCount());
    // Equal bytes after a second Write show that each stored field was read into its own place,
    // because neighbouring fields hold different values.
    for (int i = 0; i < script.GetStepCount(); ++i) {
        const auto& before = *script.GetStep(static_cast<std::size_t>(i));
        const auto& after = *back.GetStep(static_cast<std::size_t>(i));
        EXPECT_EQ(after.GetKind(), before.GetKind()) << "step " << i;
        EXPECT_EQ(Stored(after), Stored(before)) << "kind " << before.GetKind();
    }

    // The wait step's twelve kinds each keep their own value apart.
    const auto& wb = dynamic_cast<const CScrAnlWaitStep&>(*back.GetStep(12));
    // Comparing bytes cannot reveal a field that Write leaves out, so the wait step's values are
    // also looked at directly. Index 12 is its place in the order the steps were added above and
    // has to follow any change there.
    EXPECT_EQ(wb.Kind, CScrAnlWaitStep::kTempSlopeTimed);
    EXPECT_EQ(wb.Pressure, 5.25);
    EXPECT_EQ(wb.PressureTimed, 6.25);
    EXPECT_EQ(wb.PressureSlope, 7.25);
    EXPECT_EQ(wb.HeaterTarget, 10.25);
    EXPECT_EQ(wb.HeaterTargetTimed, 11.25);
    EXPECT_EQ(wb.TempSlope, 13.25);
    EXPECT_EQ(wb.PressureTimeLimit, 3.25);
    EXPECT_EQ(wb.SlopeTimeLimit, 4.25);
    EXPECT_EQ(wb.HeaterTimeLimit, 8.25);
    EXPECT_EQ(wb.TempSlopeTimeLimit, 9.25);
    EXPECT_EQ(wb.Direction, 1);
    EXPECT_EQ(wb.DirectionTimed, 0);
}

// The wait step's body up to the prompt, in stored order, each value apart.
CBytes& WaitFields(CBytes& b, std::uint16_t kind)
{
    // The twelve untyped values are doubles and the kind, gauge and heater 16-bit, 102 bytes in
    // all. The version byte in front and the directions and prompt behind are left to the caller,
    // because they depend on the version.
    return b.Put<std::uint16_t>(kind)
        .Put(1.5)              // seconds
        .Put(2.5)              // minutes
        .Put(3.5)              // pressure time limit
        .Put(4.5)              // slope time limit
        .Put(5.5)              // pressure
        .Put(6.5)              // timed pressure
        .Put<std::uint16_t>(1) // gauge
        .Put(7.5)              // pressure slope
        .Put(8.5)              // heater time limit
        .Put(9.5)              // temperature slope time limit
        .Put(10.5)             // heater target
        .Put(11.5)             // timed heater target
        .Put<std::uint16_t>(4) // heater
        .Put(12.5);            // temperature slope
}

// The counterpart of WaitFields: both lists have to change together. All values are multiples of a
// half, which a double holds exactly, so plain equality is enough. Kind, directions and prompt are
// left to the caller.
void ExpectWaitFields(const CScrAnlWaitStep& w)
{
    EXPECT_EQ(w.Seconds, 1.5);
    EXPECT_EQ(w.Minutes, 2.5);
    EXPECT_EQ(w.PressureTimeLimit, 3.5);
    EXPECT_EQ(w.SlopeTimeLimit, 4.5);
    EXPECT_EQ(w.Pressure, 5.5);
    EXPECT_EQ(w.PressureTimed, 6.5);
    EXPECT_EQ(w.Gauge, 1);
    EXPECT_EQ(w.PressureSlope, 7.5);
    EXPECT_EQ(w.HeaterTimeLimit, 8.5);
    EXPECT_EQ(w.TempSlopeTimeLimit, 9.5);
    EXPECT_EQ(w.HeaterTarget, 10.5);
    EXPECT_EQ(w.HeaterTargetTimed, 11.5);
    EXPECT_EQ(w.Heater, 4);
    EXPECT_EQ(w.TempSlope, 12.5);
}

TEST_F(ScrStepFiles, WaitStepAtEachStoredVersion)
{
    // Before version 3 the timed pressure wait and the pressure-slope wait
    // had each other's numbers, and so had the heater's pair.
    const struct {
        // The number in the file and the one expected after reading. In versions 1 and 2 a stored
        // 4 reads as 5 and a stored 8 as 9, and the other way round, while 3, 6, 7 and 10 stay as
        // they are. From version 3 on nothing is exchanged.
        std::uint8_t version;
        std::uint16_t stored, read;
    } kinds[] = {
        {1, 4, 5}, {1, 5, 4}, {1, 8, 9}, {1, 9, 8}, {1, 3, 3}, {1, 10, 10}, {2, 4, 5}, {2, 5, 4}, {2, 8, 9},
        {2, 9, 8}, {2, 6, 6}, {2, 7, 7}, {3, 4, 4}, {3, 5, 5}, {3, 8, 8},   {3, 9, 9}, {3, 3, 3}, {3, 11, 11},
    };
    for (const auto& c : kinds) {
        CBytes b;
        b.Put<std::uint8_t>(c.version);
        WaitFields(b, c.stored);
        // The two directions were added in version 2. A version 1 record goes straight from the
        // temperature slope to the prompt, and both then read as 0.
        if (c.version >= 2)
            b.Put<std::uint16_t>(1).Put<std::uint16_t>(1); // directions
        // Up to version 2 the prompt is a fixed field of 128 bytes, from version 3 a stored
        // string. Reading the wrong form would garble the prompt.
        if (c.version >= 3)
            b.Text(u"Now"_s);
        else
            b.Narrow("Now", 128);
        // The cast makes the version print as a number; as an 8-bit value it would come out as a
        // character.
        SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " kind " << c.stored);
        auto step = ReadStep(scrkind::kWait, b.Str());
        const auto& w = As<CScrAnlWaitStep>(*step);
        EXPECT_EQ(w.Kind, c.read);
        ExpectWaitFields(w);
        EXPECT_EQ(w.Direction, c.version >= 2 ? 1 : 0);
        EXPECT_EQ(w.DirectionTimed, c.version >= 2 ? 1 : 0);
        EXPECT_EQ(w.Prompt, u"Now"_s);
    }
}

TEST_F(ScrStepFiles, OtherKindsAtEachOlderVersion)
{
    // One stored record with the check of what must be read from it. The name goes into the trace,
    // so a failure tells which record it was.
    struct SCase {
        const char* name;
        std::uint16_t kind;
        std::string bytes;
        std::function<void(CScrAnlStep&)> check;
    };
    std::vector<SCase> cases;

    // Version 1 keeps the text in 64 narrow bytes filled up with zeros, which must not end up in
    // the text read. Version 2 stores it as a string.
    cases.push_back({"comment 1", scrkind::kComment, CBytes().Put<std::uint8_t>(1).Narrow("Old text", 64).Str(),
                     [](CScrAnlStep& s) { EXPECT_EQ(As<CScrAnlCommentStep>(s).Text, u"Old text"_s); }});
    cases.push_back({"comment 2", scrkind::kComment, CBytes().Put<std::uint8_t>(2).Text(u"New text"_s).Str(),
                     [](CScrAnlStep& s) { EXPECT_EQ(As<CScrAnlCommentStep>(s).Text, u"New text"_s); }});

    // Version 1 of a repeat kept its count only; the rest takes defaults.
    cases.push_back({"repeat 1", scrkind::kRepeatStart, CBytes().Put<std::uint8_t>(1).Put<std::uint16_t>(9).Str(),
                     [](CScrAnlStep& s) {
                         const auto& r = As<CScrAnlRepeatStart>(s);
                         // Only the count comes from the file. The kind 0 and the parameter 11 are
                         // the defaults the cloned step already has.
                         EXPECT_EQ(r.Count, 9);
                         EXPECT_EQ(r.RepeatKind, 0);
                         EXPECT_EQ(r.PressureParam2, 11);
                     }});
    {
        CBytes b;
        // Stored order after the version: count, the two repeat values, kind, the two sources, the
        // two slopes, and the four parameters with pressure and vacuum taking turns.
        b.Put<std::uint8_t>(2).Put<std::uint16_t>(9).Put<std::uint16_t>(2).Put<std::uint16_t>(3);
        // Kind 2 uses the vacuum source, here 1. The pressure source of -1, which would be refused
        // under kind 1, is read and kept because this kind does not use it.
        b.Put<std::uint16_t>(2).Put<std::int16_t>(-1).Put<std::int16_t>(1).Put(5.5).Put(6.5);
        b.Put<std::uint16_t>(7).Put<std::uint16_t>(8).Put<std::uint16_t>(10).Put<std::uint16_t>(12);
        cases.push_back({"repeat 2", scrkind::kRepeatStart, b.Str(), [](CScrAnlStep& s) {
                             const auto& r = As<CScrAnlRepeatStart>(s);
                             EXPECT_EQ(r.Count, 9);
                             EXPECT_EQ(r.PressureRepeatValue, 2);
                             EXPECT_EQ(r.VacuumRepeatValue, 3);
                             EXPECT_EQ(r.RepeatKind, 2);
                             EXPECT_EQ(r.PressureSource, -1);
                             EXPECT_EQ(r.VacuumSource, 1);
                             EXPECT_EQ(r.PressureSlope, 5.5);
                             EXPECT_EQ(r.VacuumSlope, 6.5);
                             EXPECT_EQ(r.PressureParam1, 7);
                             EXPECT_EQ(r.VacuumParam1, 8);
                             EXPECT_EQ(r.PressureParam2, 10);
                             EXPECT_EQ(r.VacuumParam2, 12);
                         }});
    }

    // Servo steps before version 2 had no rate or time (and the analysis
    // one no option flag).
    cases.push_back({"degas servo 1", scrkind::kDegasServo,
                     CBytes().Put<std::uint8_t>(1).Put<std::uint16_t>(0).Put(55.5).Str(), [](CScrAnlStep& s) {
                         const auto& d = As<CScrAnlDegasSetServoStep>(s);
                         EXPECT_EQ(d.Enabled, 0);
                         EXPECT_EQ(d.Target, 55.5);
                         // The record ends after the target, so rate and time keep the values a
                         // new step starts with.
                         EXPECT_EQ(d.MaxRate, SScrServoLimits::kDefaultRate);
                         EXPECT_EQ(d.Time, 1.0);
                     }});
    // Version 2 appends rate and time in that order behind the fields of version 1.
    cases.push_back({"degas servo 2", scrkind::kDegasServo,
                     CBytes().Put<std::uint8_t>(2).Put<std::uint16_t>(1).Put(55.5).Put(2.25).Put(3.75).Str(),
                     [](CScrAnlStep& s) {
                         const auto& d = As<CScrAnlDegasSetServoStep>(s);
                         EXPECT_EQ(d.Enabled, 1);
                         EXPECT_EQ(d.Target, 55.5);
                         EXPECT_EQ(d.MaxRate, 2.25);
                         EXPECT_EQ(d.Time, 3.75);
                     }});
    // The analysis servo has a second 16-bit field, evacuate, between the on flag and the target,
    // so its records cannot be read with the degas layout.
    cases.push_back({"analysis servo 1", scrkind::kAnalysisServo,
                     CBytes().Put<std::uint8_t>(1).Put<std::uint16_t>(1).Put<std::uint16_t>(1).Put(66.5).Str(),
                     [](CScrAnlStep& s) {
                         const auto& a = As<CScrAnlAnalysisSetServoStep>(s);
                         EXPECT_EQ(a.Enabled, 1);
                         EXPECT_EQ(a.Evacuate, 1);
                         EXPECT_EQ(a.Target, 66.5);
                         EXPECT_EQ(a.MaxRate, SScrServoLimits::kDefaultRate);
                         EXPECT_EQ(a.OptionFlag, 0) << "older files had no option";
                     }});
    // Evacuate is 0 while the flags around it are 1, so a shift by one field would show.
    cases.push_back({"analysis servo 2", scrkind::kAnalysisServo,
                     CBytes()
                         .Put<std::uint8_t>(2)
                         .Put<std::uint16_t>(1)
                         .Put<std::uint16_t>(0)
                         .Put(66.5)
                         .Put(2.25)
                         .Put(3.75)
                         .Put<std::uint16_t>(1)
                         .Str(),
                     [](CScrAnlStep& s) {
                         const auto& a = As<CScrAnlAnalysisSetServoStep>(s);
                         EXPECT_EQ(a.Evacuate, 0);
                         EXPECT_EQ(a.MaxRate, 2.25);
                         EXPECT_EQ(a.Time, 3.75);
                         EXPECT_EQ(a.OptionFlag, 1);
                     }});

    // Valve steps of version 1 had open and close the other way round.
    auto valveBytes = [](std::uint8_t version, std::size_t n, bool extra) {
        CBytes b;
        b.Put<std::uint8_t>(version);
        // Only the first two valves are given a state, one open and one closed. That is enough to
        // see whether the two values were exchanged.
        for (std::size_t i = 0; i < n; ++i)
            b.Put<std::uint16_t>(i == 0   ? NScrSetValves::kOpen
                                 : i == 1 ? NScrSetValves::kClose
                                          : NScrSetValves::kUnchanged);
        // The extra element follows the valves, and only in analysis steps from version 2 on.
        if (extra)
            b.Put<std::uint16_t>(NScrSetValves::kClose);
        return b.Str();
    };
    // The file stores no valve count, so the records must have exactly as many states as the step
    // itself; the numbers are taken from fresh steps.
    const std::size_t degasValves = As<NScrSetValves::CStep>(*Make(scrkind::kDegasValves)).States.size();
    const std::size_t analysisValves = As<NScrSetValves::CStep>(*Make(scrkind::kAnalysisValves)).States.size();
    for (std::uint8_t v : {1, 2}) {
        // The same bytes are expected to read the opposite way in version 1. Unchanged keeps its
        // value in both versions.
        const bool swapped = v == 1;
        auto check = [swapped](CScrAnlStep& s) {
            const auto& states = As<NScrSetValves::CStep>(s).States;
            EXPECT_EQ(states[0], swapped ? NScrSetValves::kClose : NScrSetValves::kOpen);
            EXPECT_EQ(states[1], swapped ? NScrSetValves::kOpen : NScrSetValves::kClose);
            EXPECT_EQ(states[2], NScrSetValves::kUnchanged);
        };
        cases.push_back({"degas valves", scrkind::kDegasValves, valveBytes(v, degasValves, false), check});
        // A version 1 record has no extra element, and the step must then leave it unchanged
        // rather than open or close it.
        cases.push_back({"analysis valves", scrkind::kAnalysisValves, valveBytes(v, analysisValves, v > 1),
                         [check, v](CScrAnlStep& s) {
                             check(s);
                             EXPECT_EQ(As<NScrSetValves::CStep>(s).Extra,
                                       v > 1 ? NScrSetValves::kClose : NScrSetValves::kUnchanged);
                         }});
    }

    // Recording start: 33 channels in version 1, all in version 2 with 33
    // and 35 cleared, the named record from version 3.
    auto recordStart = [](std::uint8_t version, int channels) {
        // Name, interval and then one 16-bit flag per channel. All flags are written as 1, so any
        // channel that reads as 0 was cleared or left out by the reader.
        CBytes b;
        b.Put<std::uint8_t>(version).Narrow("Legacy", 64).Put(4.5);
        for (int c = 0; c < channels; ++c)
            b.Put<std::uint16_t>(1);
        return b.Str();
    };
    cases.push_back({"record start 1", scrkind::kRecordStart, recordStart(1, 33), [](CScrAnlStep& s) {
                         const auto& r = As<CScrAnlRecordStart>(s);
                         EXPECT_EQ(r.Data.RecordName, u"Legacy"_s);
                         EXPECT_EQ(r.Interval, 4.5);
                         // Channel 32 is the last of the 33 stored. Those after it are not in the
                         // record and must stay off.
                         EXPECT_EQ(r.Data.Record[32], 1);
                         EXPECT_EQ(r.Data.Record[33], 0);
                         EXPECT_EQ(r.Data.Record[34], 0);
                     }});
    cases.push_back(
        {"record start 2", scrkind::kRecordStart, recordStart(2, CScrAnlRecordData::kChannels), [](CScrAnlStep& s) {
             const auto& r = As<CScrAnlRecordStart>(s);
             EXPECT_EQ(r.Data.Record[32], 1);
             // The record holds a 1 for each channel, so the zeros at 33 and 35 are the reader's
             // doing. 34 between them and 44 beyond them show that nothing else is cleared.
             EXPECT_EQ(r.Data.Record[33], 0);
             EXPECT_EQ(r.Data.Record[34], 1);
             EXPECT_EQ(r.Data.Record[35], 0);
             EXPECT_EQ(r.Data.Record[44], 1);
         }});

    // Stored recordings: version 1 kept the texts' channels at 17 and 18.
    auto storeBytes = [](std::uint8_t version, int channels) {
        CBytes b;
        b.Put<std::uint8_t>(version).Narrow("Legacy", 64);
        // Channel 0 is set as a control that no version moves; 17 and 18 are the two the reader
        // treats specially.
        for (int c = 0; c < channels; ++c)
            b.Put<std::uint16_t>(c == 17 || c == 18 || c == 0 ? 1 : 0);
        b.Narrow("t33", 128).Narrow("t34", 128).Narrow("t35", 128);
        return b.Str();
    };
    // The flags at 17 and 18 have to arrive at 33 and 34. Three fixed texts of 128 bytes follow
    // the channels, so a wrong channel count would also garble the texts.
    cases.push_back({"store 1", scrkind::kStoreRecording, storeBytes(1, 36), [](CScrAnlStep& s) {
                         const auto& r = As<CScrAnlStoreRecording>(s);
                         EXPECT_EQ(r.Data.Record[0], 1);
                         EXPECT_EQ(r.Data.Record[33], 1);
                         EXPECT_EQ(r.Data.Record[34], 1);
                         EXPECT_EQ(r.Text33, u"t33"_s);
                         EXPECT_EQ(r.Text34, u"t34"_s);
                         EXPECT_EQ(r.Text35, u"t35"_s);
                     }});
    cases.push_back(
        {"store 2", scrkind::kStoreRecording, storeBytes(2, CScrAnlRecordData::kChannels), [](CScrAnlStep& s) {
             const auto& r = As<CScrAnlStoreRecording>(s);
             EXPECT_EQ(r.Data.Record[0], 1);
             // The same two flags as before, but in version 2 they are dropped rather than moved:
             // 17 and 18 read as 0, and 33 is not switched on in their place.
             EXPECT_EQ(r.Data.Record[17], 0);
             EXPECT_EQ(r.Data.Record[18], 0);
             EXPECT_EQ(r.Data.Record[33], 0);
             EXPECT_EQ(r.Text35, u"t35"_s);
         }});

    // Conditional starts of versions 2 and 3 numbered the input states 0/1
    // "set" and 2/3 "ignored"; their condition record kept seven inputs in
    // its version 1.
    auto doIfBytes = [](std::uint8_t version, std::uint8_t conditionVersion, std::vector<std::int16_t> choices) {
        CBytes b;
        // Two version bytes stand in a row: the step's own and that of the condition record inside
        // it. They count separately, so both have to be given.
        b.Put<std::uint8_t>(version).Put<std::uint8_t>(conditionVersion).Put<std::uint16_t>(0);
        for (std::int16_t c : choices)
            b.Put<std::int16_t>(c);
        return b.Str();
    };
    // Both step versions carry the same old condition record, because the renumbering depends on
    // the step's version.
    for (std::uint8_t v : {2, 3}) {
        cases.push_back(
            {"conditional 2-3", scrkind::kDoIfStart, doIfBytes(v, 1, {0, 1, 2, 3, 0, 2, 1}), [](CScrAnlStep& s) {
                 const auto& c = As<CScrAnlDoIfStart>(s).Condition;
                 EXPECT_EQ(c.condition, 0);
                 // Stored 0 and 1 become 0, stored 2 and 3 become 2. So 0, 1, 2, 3, 0, 2, 1 reads
                 // as 0, 0, 2, 2, 0, 2, 0, and the eighth input, which the record lacks, accepts
                 // either state.
                 const std::int32_t want[] = {0, 0, 2, 2, 0, 2, 0, CScrShowIfData::kEither};
                 for (std::size_t i = 0; i < 8; ++i)
                     EXPECT_EQ(c.choices[i], want[i]) << "input " << i;
             }});
    }
    // From version 4 on the choices are taken as they stand. A stored 1 now means "not set" and
    // must not turn into 0 as it does in the older versions.
    cases.push_back(
        {"conditional 4", scrkind::kDoIfStart, doIfBytes(4, 2, {0, 1, 2, 1, 0, 2, 1, 0}), [](CScrAnlStep& s) {
             const auto& c = As<CScrAnlDoIfStart>(s).Condition;
             const std::int32_t want[] = {0, 1, 2, 1, 0, 2, 1, 0};
             for (std::size_t i = 0; i < 8; ++i)
                 EXPECT_EQ(c.choices[i], want[i]) << "input " << i;
         }});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto step = ReadStep(c.kind, c.bytes);
        c.check(*step);
    }
}

// A step stored at a version newer than its kind writes (a later program's)
// is refused: the step stays at its defaults, none of the stored fields
// taken, and the script holding it fails to read and stays empty. The same
// record at the kind's own version reads.
TEST_F(ScrStepFiles, AStepOfANewerVersionIsRefusedAndFailsItsScript)
{
    // Runs over every registered kind, so a new kind is covered without a change here.
    for (std::uint16_t kind = 0; kind < GetStepKindCount(0); ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        auto source = Make(kind);
        // The other kinds are stored at their defaults. The comment gets a text of its own, so
        // that a field taken over from a refused record can be seen.
        if (kind == scrkind::kComment)
            As<CScrAnlCommentStep>(*source).Text = u"hello"_s;
        const std::string current = Stored(*source);
        ASSERT_FALSE(current.empty());
        // The change below relies on the version being the first byte. Only that byte is raised,
        // so the version alone decides whether the record is refused.
        ASSERT_EQ(static_cast<std::uint8_t>(current[0]), source->GetVersion());
        std::string newer = current;
        newer[0] = static_cast<char>(source->GetVersion() + 1);

        auto step = Make(kind);
        // Read has to check the version before it takes any field, otherwise the step would be
        // left half filled.
        std::stringstream in(newer);
        EXPECT_FALSE(step->Read(in));
        EXPECT_EQ(Stored(*step), Stored(*Make(kind))) << "left at its defaults";
        if (kind == scrkind::kComment)
            EXPECT_EQ(As<CScrAnlCommentStep>(*step).Text, u"Comment"_s) << "the default, not the stored text";

        for (const bool isNewer : {false, true}) {
            CBytes b;
            // A script header written by hand: version 2, the library name and two 16-bit ones.
            // The step's kind and its own bytes follow.
            b.Put<std::uint8_t>(2).Text(u"5130"_s).Put<std::uint16_t>(1).Put<std::uint16_t>(1);
            b.Put<std::uint16_t>(kind);
            std::stringstream file(b.Str() + (isNewer ? newer : current));
            CScrAnlScript script(0);
            EXPECT_EQ(script.Read(file), !isNewer) << (isNewer ? "newer" : "current");
            // A step that cannot be read leaves no partly read script behind: the count is 0, not
            // a shortened list.
            EXPECT_EQ(script.GetStepCount(), isNewer ? 0 : 1);
        }
    }
}

// A script file of version 1 named its step library in 32 narrow characters.
TEST_F(ScrStepFiles, ScriptOfTheFirstVersionNamesItsLibraryInFixedText)
{
    // The two files differ only in the version byte and in how the library name is stored. If the
    // name were read in the wrong form, everything behind it would be out of place.
    for (std::uint8_t v : {1, 2}) {
        CBytes b;
        b.Put<std::uint8_t>(v);
        if (v == 1)
            b.Narrow("5130", 32);
        else
            b.Text(u"5130"_s);
        b.Put<std::uint16_t>(1).Put<std::uint16_t>(1);
        b.Put<std::uint16_t>(scrkind::kComment).Put<std::uint8_t>(2).Text(u"hello"_s);
        std::stringstream in(b.Str());
        CScrAnlScript script(0);
        ASSERT_TRUE(script.Read(in)) << int(v);
        ASSERT_EQ(script.GetStepCount(), 1);
        EXPECT_EQ(As<CScrAnlCommentStep>(*script.GetStep(0)).Text, u"hello"_s);
    }
}

// A script file is outside input: a step whose choice the analyzer takes as
// an index (gauge, heater, source, elevator action, valve state, mode) is
// read only inside its range. The last value inside reads; the first one
// past it fails the step, and with it the script, which stays empty.
TEST_F(ScrStepFiles, ChoicesOutsideTheirRangeMarkADamagedStep)
{
    using SetTo = std::function<void(CScrAnlStep&, int)>;
    // Turns a setter for one wait field into a case that also selects the wait kind. The kind
    // matters, because a gauge, heater or direction is checked only when the chosen kind uses it.
    // The inner lambda captures by value, as both arguments are gone by the time it runs.
    auto wait = [](std::uint16_t kind, std::function<void(CScrAnlWaitStep&, int)> set) {
        return [kind, set](CScrAnlStep& s, int v) {
            As<CScrAnlWaitStep>(s).Kind = kind;
            set(As<CScrAnlWaitStep>(s), v);
        };
    };
    const struct {
        const char* name;
        std::uint16_t kind;
        // The last accepted value and its nearest neighbour that is refused. Ranges with a lower
        // limit get a case of their own, such as heaters 1 to 12 with both 0 and 13 outside.
        int inside, outside;
        SetTo set;
    } cases[] = {
        {"wait gauge", scrkind::kWait, 5, 6,
         wait(CScrAnlWaitStep::kPressureSlope, [](auto& w, int v) { w.Gauge = static_cast<std::uint16_t>(v); })},
        {"wait heater 0", scrkind::kWait, 1, 0,
         wait(CScrAnlWaitStep::kHeater, [](auto& w, int v) { w.Heater = static_cast<std::uint16_t>(v); })},
        {"wait heater 13", scrkind::kWait, 12, 13,
         wait(CScrAnlWaitStep::kTempSlopeTimed, [](auto& w, int v) { w.Heater = static_cast<std::uint16_t>(v); })},
        {"wait direction", scrkind::kWait, 1, 2,
         wait(CScrAnlWaitStep::kPressure, [](auto& w, int v) { w.Direction = static_cast<std::uint16_t>(v); })},
        {"wait timed direction", scrkind::kWait, 1, 2,
         wait(CScrAnlWaitStep::kPressureTimed,
              [](auto& w, int v) { w.DirectionTimed = static_cast<std::uint16_t>(v); })},
        {"repeat pressure source", scrkind::kRepeatStart, 15, 16,
         [](CScrAnlStep& s, int v) {
             // The kind has to be set along with the source, because kind 1 checks the pressure
             // source and kind 2 the vacuum source. The first accepts 0 to 15, the second 0 and 1.
             As<CScrAnlRepeatStart>(s).RepeatKind = 1;
             As<CScrAnlRepeatStart>(s).PressureSource = static_cast<std::int16_t>(v);
         }},
        {"repeat negative source", scrkind::kRepeatStart, 0, -1,
         [](CScrAnlStep& s, int v) {
             As<CScrAnlRepeatStart>(s).RepeatKind = 1;
             As<CScrAnlRepeatStart>(s).PressureSource = static_cast<std::int16_t>(v);
         }},
        {"repeat vacuum source", scrkind::kRepeatStart, 1, 2,
         [](CScrAnlStep& s, int v) {
             As<CScrAnlRepeatStart>(s).RepeatKind = 2;
             As<CScrAnlRepeatStart>(s).VacuumSource = static_cast<std::int16_t>(v);
         }},
        {"analysis servo on", scrkind::kAnalysisServo, 1, 2,
         [](CScrAnlStep& s, int v) { As<CScrAnlAnalysisSetServoStep>(s).Enabled = static_cast<std::uint16_t>(v); }},
        {"analysis servo evacuate", scrkind::kAnalysisServo, 1, 2,
         [](CScrAnlStep& s, int v) { As<CScrAnlAnalysisSetServoStep>(s).Evacuate = static_cast<std::uint16_t>(v); }},
        {"degas servo on", scrkind::kDegasServo, 1, 2,
         [](CScrAnlStep& s, int v) { As<CScrAnlDegasSetServoStep>(s).Enabled = static_cast<std::uint16_t>(v); }},
        {"elevator action", scrkind::kElevator, CScrAnlMoveElevatorStep::kStop, 3,
         [](CScrAnlStep& s, int v) { As<CScrAnlMoveElevatorStep>(s).Actuation[4] = v; }},
        {"analysis valve", scrkind::kAnalysisValves, NScrSetValves::kUnchanged, 3,
         [](CScrAnlStep& s, int v) { As<NScrSetValves::CStep>(s).States[24] = static_cast<std::uint16_t>(v); }},
        {"analysis extra element", scrkind::kAnalysisValves, NScrSetValves::kUnchanged, 3,
         [](CScrAnlStep& s, int v) { As<NScrSetValves::CStep>(s).Extra = static_cast<std::uint16_t>(v); }},
        {"degas valve", scrkind::kDegasValves, NScrSetValves::kUnchanged, 3,
         [](CScrAnlStep& s, int v) { As<NScrSetValves::CStep>(s).States[0] = static_cast<std::uint16_t>(v); }},
        {"valve selection mode", scrkind::kSelectValve, 1, 2,
         [](CScrAnlStep& s, int v) { As<NScrSelectValve::CStep>(s).Mode = static_cast<std::uint16_t>(v); }},
        {"conditional input", scrkind::kDoIfStart, CScrShowIfData::kEither, 3,
         [](CScrAnlStep& s, int v) {
             // Condition 0 is the one under which the choices count.
             As<CScrAnlDoIfStart>(s).Condition.condition = 0;
             As<CScrAnlDoIfStart>(s).Condition.choices[7] = v;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inside : {true, false}) {
            auto step = Make(c.kind);
            c.set(*step, inside ? c.inside : c.outside);
            // Write does not check ranges, so a step can be stored with a bad value; only Read
            // refuses it. The bytes are taken before the step moves into the script below.
            const std::string bytes = Stored(*step);
            auto back = Make(c.kind);
            std::stringstream in(bytes);
            EXPECT_EQ(back->Read(in), inside);
            if (inside)
                EXPECT_EQ(Stored(*back), bytes);

            CScrAnlScript script(0);
            script.InsertStep(std::move(step), 0);
            // The same step once more inside a script file, to show that the step's failure is
            // passed on and empties the script.
            std::stringstream file;
            ASSERT_TRUE(script.Write(file));
            CScrAnlScript read(0);
            EXPECT_EQ(read.Read(file), inside);
            EXPECT_EQ(read.GetStepCount(), inside ? 1 : 0);
        }
    }

    // A wait kind this program does not know keeps whatever it holds.
    auto unknown = Make(scrkind::kWait);
    As<CScrAnlWaitStep>(*unknown).Kind = 11;
    // Heater 0 is refused for the heater wait in the table above. With kind 11 the heater is not
    // checked, so the same value has to read.
    As<CScrAnlWaitStep>(*unknown).Heater = 0;
    std::stringstream in(Stored(*unknown));
    EXPECT_TRUE(Make(scrkind::kWait)->Read(in));
}

// Steps of a file that record into one named block share it only when they
// agree on its channels; a file where they differ is damaged and not read.
TEST_F(ScrStepFiles, StepsSharingABlockMustAgreeOnItsChannels)
{
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "same channels" : "other channels");
        CScrAnlScript script(0);
        auto start = Make(scrkind::kRecordStart);
        // The equal names are what makes the two steps share one block. The channel picked for the
        // second step below then decides whether they agree.
        As<CScrAnlRecordStart>(*start).Data.RecordName = u"Run"_s;
        As<CScrAnlRecordStart>(*start).Data.Record[1] = 1;
        auto store = Make(scrkind::kStoreRecording);
        As<CScrAnlStoreRecording>(*store).Data.RecordName = u"Run"_s;
        As<CScrAnlStoreRecording>(*store).Data.Record[agree ? 1 : 2] = 1;
        script.InsertStep(std::move(start), 0);
        script.InsertStep(std::move(store), 1);
        std::stringstream file;
        // Writing succeeds even when the two steps disagree; the check belongs to reading.
        ASSERT_TRUE(script.Write(file));

        CScrAnlScript read(0);
        EXPECT_EQ(read.Read(file), agree);
        EXPECT_EQ(read.GetStepCount(), agree ? 2 : 0);
        // A refused file must leave the record set empty as well as the steps. Stopping here on a
        // wrong count protects the GetAt(0) below, where the shared block must count one reference
        // for each of its two steps.
        ASSERT_EQ(read.GetRecordSet().GetCount(), agree ? 1 : 0);
        if (agree)
            EXPECT_EQ(read.GetRecordSet().GetAt(0)->references, 2);
    }
}

// The file counts steps in 16 bits: the longest script it can hold is
// stored and read back whole; one step more is refused, not truncated.
TEST_F(ScrStepFiles, AScriptLongerThanItsCountCanHoldIsNotWritten)
{
    CScrAnlScript script(0);
    // Repeat ends without a start are readable, so they can fill a script of any length without
    // building blocks. They are made directly rather than cloned from the prototype, and each goes
    // in at the current end.
    for (std::size_t i = 0; i < CScrAnlScript::kMaxSteps; ++i)
        script.InsertStep(std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::Repeat, scrkind::kRepeatStop), i);
    std::stringstream file;
    ASSERT_TRUE(script.Write(file));
    CScrAnlScript back(0);
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.GetStepCount(), static_cast<int>(CScrAnlScript::kMaxSteps));

    // One step past the limit. Write has to report failure, because a 16-bit count that wrapped
    // would describe a much shorter script.
    script.InsertStep(Make(scrkind::kComment), 0);
    std::stringstream longer;
    EXPECT_FALSE(script.Write(longer));
}

// Recording and conditional blocks do not nest in their own kind: a file
// that nests them is damaged. Repeats nest, other kinds may sit inside each
// other, and a stray end stays readable for the editor to delete.
TEST_F(ScrStepFiles, BlocksNestedInTheirOwnKindMarkADamagedScript)
{
    using namespace scrkind;
    const struct {
        // A case fails only when a start comes while a block of its own kind is still open. Start,
        // stop, start, stop reads; start, start, stop, stop does not, even with another step
        // between the starts. Blocks left open at the end are accepted.
        const char* name;
        std::vector<std::uint16_t> kinds;
        bool reads;
    } cases[] = {
        {"recording in recording", {kRecordStart, kRecordStart, kRecordStop, kRecordStop}, false},
        {"conditional in conditional", {kDoIfStart, kComment, kDoIfStart, kDoIfStop, kDoIfStop}, false},
        {"recordings one after the other", {kRecordStart, kRecordStop, kRecordStart, kRecordStop}, true},
        {"repeat in repeat", {kRepeatStart, kRepeatStart, kRepeatStop, kRepeatStop}, true},
        {"recording in conditional", {kDoIfStart, kRecordStart, kRecordStop, kDoIfStop}, true},
        {"stray end before a block", {kDoIfStop, kDoIfStart, kDoIfStop}, true},
        {"recording start without its end", {kRecordStart, kComment}, true},
        {"repeat start without its end", {kComment, kRepeatStart}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScrAnlScript script(0);
        for (const std::uint16_t kind : c.kinds) {
            auto step = Make(kind);
            // A recording start gets one channel so that it has something to record; the other
            // kinds stay at their defaults.
            if (kind == kRecordStart)
                As<CScrAnlRecordStart>(*step).Data.Record[0] = 1;
            // The step is tied to the script's record set while the test still owns it, before the
            // pointer moves into the script.
            step->AttachRecord(script.GetRecordSet());
            script.InsertStep(std::move(step), static_cast<std::size_t>(script.GetStepCount()));
        }
        std::stringstream file;
        // Nested blocks can be written. The nesting rule is applied on reading, which is where the
        // cases differ.
        ASSERT_TRUE(script.Write(file));
        CScrAnlScript read(0);
        EXPECT_EQ(read.Read(file), c.reads);
        // Whichever block breaks the rule, the steps before it are dropped too, so the count is
        // all or nothing.
        EXPECT_EQ(read.GetStepCount(), c.reads ? static_cast<int>(c.kinds.size()) : 0);
    }
}

// A value that is no number (an infinity or a NaN) would reach the analyzer
// as it stands: the step that holds one is damaged, whichever value it is.
TEST_F(ScrStepFiles, AValueThatIsNoNumberMarksADamagedStep)
{
    // NaN has to be caught by a test of its own, since comparing it with a limit is false either
    // way and a plain range check could let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::uint16_t kind;
        // The setters capture nan and inf by reference, so they must run inside this test.
        std::function<void(CScrAnlStep&)> set;
    } cases[] = {
        {"wait seconds", scrkind::kWait, [&](CScrAnlStep& s) { As<CScrAnlWaitStep>(s).Seconds = nan; }},
        {"wait temperature slope", scrkind::kWait, [&](CScrAnlStep& s) { As<CScrAnlWaitStep>(s).TempSlope = inf; }},
        {"analysis servo target", scrkind::kAnalysisServo,
         [&](CScrAnlStep& s) { As<CScrAnlAnalysisSetServoStep>(s).Target = nan; }},
        {"degas servo time", scrkind::kDegasServo, [&](CScrAnlStep& s) { As<CScrAnlDegasSetServoStep>(s).Time = inf; }},
        {"repeat vacuum slope", scrkind::kRepeatStart,
         [&](CScrAnlStep& s) { As<CScrAnlRepeatStart>(s).VacuumSlope = nan; }},
        {"degas port rate", scrkind::kDegasTemp,
         [&](CScrAnlStep& s) { As<CScrAnlSetDegasTempStep>(s).Ports[11].Rate = nan; }},
        {"recording interval", scrkind::kRecordStart,
         [&](CScrAnlStep& s) { As<CScrAnlRecordStart>(s).Interval = -inf; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each step is otherwise at its defaults. Both wait cases fail with the same default kind,
        // so the check covers all stored numbers and not just the one the kind uses, unlike the
        // range checks on choices.
        auto step = Make(c.kind);
        c.set(*step);
        // Write stores the bit pattern as it is, so the bad value does reach Read.
        std::stringstream in(Stored(*step));
        EXPECT_FALSE(Make(c.kind)->Read(in));
    }
}

// A number beyond what the editors accept (a servo target of 2000 mmHg from
// an older file) is no damage: the step reads it, writes it back unchanged
// and sends it as stored; only the editor keeps new entries within limits.
TEST_F(ScrStepFiles, NumbersBeyondTheEditorsLimitsAreReadAsStored)
{
    const struct {
        const char* name;
        std::uint16_t kind;
        // The values lie outside what the editor takes but are finite numbers, which is all that
        // reading asks of them. If Read pulled one back to a limit, the byte comparison below
        // would show it.
        std::function<void(CScrAnlStep&)> set;
    } cases[] = {
        {"analysis servo target", scrkind::kAnalysisServo,
         [](CScrAnlStep& s) { As<CScrAnlAnalysisSetServoStep>(s).Target = 2000.0; }},
        {"analysis servo rate", scrkind::kAnalysisServo,
         [](CScrAnlStep& s) { As<CScrAnlAnalysisSetServoStep>(s).MaxRate = 80.0; }},
        {"degas servo target", scrkind::kDegasServo,
         [](CScrAnlStep& s) { As<CScrAnlDegasSetServoStep>(s).Target = 2000.0; }},
        {"degas servo below its least time", scrkind::kDegasServo,
         [](CScrAnlStep& s) { As<CScrAnlDegasSetServoStep>(s).Time = 0.001; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto step = Make(c.kind);
        c.set(*step);
        CScrAnlScript script(0);
        script.InsertStep(std::move(step), 0);
        std::stringstream file;
        ASSERT_TRUE(script.Write(file));
        // Kept as a copy of the first file, to be compared with what the script writes after it
        // was read.
        const std::string bytes = file.str();
        CScrAnlScript read(0);
        ASSERT_TRUE(read.Read(file));
        ASSERT_EQ(read.GetStepCount(), 1);
        std::stringstream again;
        ASSERT_TRUE(read.Write(again));
        EXPECT_EQ(again.str(), bytes);
    }

    auto servo = Make(scrkind::kAnalysisServo);
    As<CScrAnlAnalysisSetServoStep>(*servo).Target = 2000.0;
    CScrAnlScript script(0);
    script.InsertStep(std::move(servo), 0);
    std::stringstream file;
    ASSERT_TRUE(script.Write(file));
    // Compiling the script that was read back, not the one built above, shows that the value
    // passes through both the file and the compiler without being limited.
    CScrAnlScript read(0);
    ASSERT_TRUE(read.Read(file));
    CScrScript5130 buffer(1024);
    read.Compile(buffer, nullptr);
    // A record that does not fit is left out of the buffer, and the offsets below would then point
    // at nothing.
    ASSERT_FALSE(buffer.IsOverflow());
    const std::vector<std::uint8_t> block = buffer.DetachBuffer();
    // Script start (8), step marker (16), then opcode 7: target at payload 16.
    ASSERT_GE(block.size(), 24u + 8u + 24u);
    double target = 0.0;
    // The instruction starts at 24 and has an 8-byte header, so the target lies at 24 + 8 + 16 =
    // 48 and ends at 56, exactly the least size asserted above. memcpy avoids any demand on
    // alignment.
    std::memcpy(&target, block.data() + 24 + 8 + 16, sizeof target);
    EXPECT_DOUBLE_EQ(target, 2000.0);
}

} // namespace
