/*
 * Loads, saves, describes and compiles the wait step, which waits for a time, an operator prompt,
 * a pressure or a heater condition. Kind chooses which fields count; the others are still stored,
 * so switching the kind in an editor does not lose them. ReadBody brings older records to the
 * current numbering and fills in what they lack, so the text methods and CompileStep deal with one
 * form only. A new kind needs a case in IndexesInRange if it uses an index, and one each in
 * GetListText and CompileStep.
 */
#include "analysisscripts/CScrAnlWaitStep.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

namespace {

constexpr int kTextKindName = 30121;
constexpr int kTextSeconds = 30122;
constexpr int kTextMinutes = 30123;
constexpr int kTextPrompt = 30124;
constexpr int kTextPressure = 30125;
constexpr int kTextSlope = 30126;
constexpr int kTextPressureTimed = 30127;
constexpr int kTextSlopeTimed = 30128;
constexpr int kTextHeater = 30129;
constexpr int kTextTempSlope = 30130;
constexpr int kTextHeaterTimed = 30131;
constexpr int kTextTempSlopeTimed = 30132;
constexpr int kTextRises = 30133;
constexpr int kTextFalls = 30134;
constexpr int kTextVacuumUnit = 10126;
constexpr int kTextPressureUnit = 10077;
constexpr int kTextVacuumSlopeUnit = 10151;
constexpr int kTextPressureSlopeUnit = 10158;
// Width in characters of the prompt field in records below version 3, not a text number like the
// constants above.
constexpr int kLegacyPrompt = 128;

// 0 is rising and any other value falling; CompileStep passes the same number on as the direction.
CStr DirectionWord(std::uint16_t direction)
{
    return CStr(direction != 0 ? kTextFalls : kTextRises);
}

CStr Number(double value, int digits)
{
    return scrstep::FormatNumber(value, digits);
}

} // namespace

void CScrAnlWaitStep::SetDefaults()
{
    Kind = 0;
    // Seconds is in seconds; Minutes and the time limits are in minutes, as the factors in
    // CompileStep show.
    Seconds = Minutes = PressureTimeLimit = SlopeTimeLimit = 1.0;
    // The plain and the timed pressure wait keep separate targets, as do the two heater waits,
    // while both forms of a slope wait share one slope value.
    Pressure = PressureTimed = 760.0;
    Gauge = 0;
    PressureSlope = 100.0;
    HeaterTimeLimit = TempSlopeTimeLimit = 1.0;
    HeaterTarget = HeaterTargetTimed = 373.0;
    Heater = 1;
    TempSlope = 100.0;
    Direction = DirectionTimed = 0;
    Prompt = u"Prompt";
}

CStr CScrAnlWaitStep::GetGaugeName(std::uint16_t gauge)
{
    static const char16_t* const names[] = {
        u"1000 mmHg Transducer (Analyzer)", u"10 mmHg Transducer (Analyzer)", u"Vacuum Gauge (Analyzer)",
        u"1000 mmHg Transducer (Degas)",    u"Vacuum Gauge (Degas)",          u"1 mmHg Transducer (Analyzer)",
    };
    // The bound matters for valid records too: GetListText asks for the name whatever the kind,
    // and IndexesInRange checks Gauge only for the pressure kinds.
    return gauge < 6 ? CStr(names[gauge]) : CStr();
}

bool CScrAnlWaitStep::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    Kind = bin::Read<std::uint16_t>(is);
    // Has to run before IndexesInRange, which goes by the current numbers. A version 2 record with
    // kind 5 becomes 4 here, while a version 3 record with kind 5 stays 5.
    if (v < 3) {
        // Older files numbered the timed pressure wait 5 and the slope wait 4,
        // and likewise 9 and 8 for the heater.
        if (Kind == 4 || Kind == 5)
            Kind = Kind == 4 ? 5 : 4;
        else if (Kind == 8 || Kind == 9)
            Kind = Kind == 8 ? 9 : 8;
    }
    Seconds = bin::Read<double>(is);
    Minutes = bin::Read<double>(is);
    PressureTimeLimit = bin::Read<double>(is);
    SlopeTimeLimit = bin::Read<double>(is);
    Pressure = bin::Read<double>(is);
    PressureTimed = bin::Read<double>(is);
    Gauge = bin::Read<std::uint16_t>(is);
    PressureSlope = bin::Read<double>(is);
    HeaterTimeLimit = bin::Read<double>(is);
    TempSlopeTimeLimit = bin::Read<double>(is);
    HeaterTarget = bin::Read<double>(is);
    HeaterTargetTimed = bin::Read<double>(is);
    Heater = bin::Read<std::uint16_t>(is);
    TempSlope = bin::Read<double>(is);
    // Directions exist from version 2 on. Older records get 0, which reads as rising in the list
    // text.
    if (v >= 2) {
        Direction = bin::Read<std::uint16_t>(is);
        DirectionTimed = bin::Read<std::uint16_t>(is);
    } else {
        Direction = 0;
        DirectionTimed = 0;
    }
    // Version 3 stores the prompt in the string's own format, older ones in a fixed field. The
    // helper's result can be dropped because the stream is tested at the end.
    if (v >= 3)
        Prompt.Read(is);
    else
        scrstep::ReadFixedText(is, Prompt, kLegacyPrompt);
    // Done before the range check and kept in the field, so saving the script on this variant
    // writes the replaced gauge.
    if (IsScrDegasVariant()) {
        // The variant has no degas gauges: their waits use the analyzer's.
        if (Gauge == 3)
            Gauge = 0;
        else if (Gauge == 4)
            Gauge = 2;
    }
    // The stream is tested first: after a failed read the fields mean nothing, and && then skips
    // the other checks.
    return static_cast<bool>(is) && IndexesInRange() &&
           scrstep::AllFinite({Seconds, Minutes, PressureTimeLimit, SlopeTimeLimit, Pressure, PressureTimed,
                               PressureSlope, HeaterTimeLimit, TempSlopeTimeLimit, HeaterTarget, HeaterTargetTimed,
                               TempSlope});
}

bool CScrAnlWaitStep::IndexesInRange() const
{
    // The gauge, the heater and the direction of the kind in use go to the
    // analyzer as indexes; one outside its range (heater 0 would become
    // index 255) marks a damaged record. The other kinds' values are only
    // kept for the editor, and a kind this program does not know is kept
    // as it stands.
    switch (Kind) {
    case kPressure: return Gauge <= kLastGauge && Direction <= 1;
    case kPressureTimed: return Gauge <= kLastGauge && DirectionTimed <= 1;
    case kPressureSlope:
    case kPressureSlopeTimed: return Gauge <= kLastGauge;
    case kHeater:
    case kHeaterTimed:
    case kTempSlope:
    case kTempSlopeTimed: return Heater >= 1 && Heater <= kHeaters;
    default: return true;
    }
}

bool CScrAnlWaitStep::WriteBody(std::ostream& os) const
{
    // The order must match ReadBody. Both directions and the string-format prompt are written
    // every time, so the output can only be read back as version 3 or later.
    bin::Write(os, Kind);
    bin::Write(os, Seconds);
    bin::Write(os, Minutes);
    bin::Write(os, PressureTimeLimit);
    bin::Write(os, SlopeTimeLimit);
    bin::Write(os, Pressure);
    bin::Write(os, PressureTimed);
    bin::Write(os, Gauge);
    bin::Write(os, PressureSlope);
    bin::Write(os, HeaterTimeLimit);
    bin::Write(os, TempSlopeTimeLimit);
    bin::Write(os, HeaterTarget);
    bin::Write(os, HeaterTargetTimed);
    bin::Write(os, Heater);
    bin::Write(os, TempSlope);
    bin::Write(os, Direction);
    bin::Write(os, DirectionTimed);
    Prompt.Write(os);
    return static_cast<bool>(os);
}

CStr CScrAnlWaitStep::GetKindName() const
{
    return CStr(kTextKindName);
}

CStr CScrAnlWaitStep::GetListText() const
{
    // A pressure reads in the gauge's pressure unit, a settling slope in its
    // rate unit, as the editor labels them.
    const bool vacuum = IsVacuumGauge(Gauge);
    const CStr unit(vacuum ? kTextVacuumUnit : kTextPressureUnit);
    const CStr slopeUnit(vacuum ? kTextVacuumSlopeUnit : kTextPressureSlopeUnit);
    const CStr gauge = GetGaugeName(Gauge);
    switch (Kind) {
    case kMinutes: return FormatFromResource(kTextMinutes) % Number(Minutes, 2);
    case kSeconds: return FormatFromResource(kTextSeconds) % Number(Seconds, 2);
    case kPromptKind: return FormatFromResource(kTextPrompt) % Prompt;
    case kPressure:
        return FormatFromResource(kTextPressure) % DirectionWord(Direction) % Number(Pressure, 6) % unit % gauge;
    case kPressureTimed:
        return FormatFromResource(kTextPressureTimed) % DirectionWord(DirectionTimed) % Number(PressureTimed, 6)
               % unit % gauge % Number(PressureTimeLimit, 2);
    case kPressureSlope: return FormatFromResource(kTextSlope) % gauge % Number(PressureSlope, 6) % slopeUnit;
    // The arguments are not in the order of the timed pressure wait: here the gauge comes first
    // and the time limit stands before the slope. Each order belongs to its own text resource, so
    // change the two together.
    case kPressureSlopeTimed:
        return FormatFromResource(kTextSlopeTimed) % gauge % Number(SlopeTimeLimit, 2) % Number(PressureSlope, 6) %
               slopeUnit;
    // Temperatures in the user's temperature unit.
    case kHeater:
        return FormatFromResource(kTextHeater) % scrstep::FormatTemperature(HeaterTarget, 0) %
               scrstep::TemperatureUnitText() % static_cast<int>(Heater);
    case kHeaterTimed:
        return FormatFromResource(kTextHeaterTimed) % scrstep::FormatTemperature(HeaterTargetTimed, 0) %
               scrstep::TemperatureUnitText() % Number(HeaterTimeLimit, 2) % static_cast<int>(Heater);
    case kTempSlope:
        return FormatFromResource(kTextTempSlope) % static_cast<int>(Heater) %
               scrstep::FormatTemperatureRate(TempSlope, 6) % scrstep::TemperatureRateUnitText();
    case kTempSlopeTimed:
        return FormatFromResource(kTextTempSlopeTimed) % Number(TempSlopeTimeLimit, 2) % static_cast<int>(Heater) %
               scrstep::FormatTemperatureRate(TempSlope, 6) % scrstep::TemperatureRateUnitText();
    default: return {};
    }
}

bool CScrAnlWaitStep::GetWaitSeconds(double& seconds) const
{
    // Only a plain wait in seconds answers; otherwise the caller's variable is left untouched. A
    // time limit on a pressure or heater wait is not reported, as the condition may end such a
    // wait sooner.
    if (Kind != kSeconds)
        return false;
    seconds = Seconds;
    return true;
}

bool CScrAnlWaitStep::GetWaitMinutes(double& minutes) const
{
    // The minutes counterpart of GetWaitSeconds. The value is not converted, so a caller wanting
    // the length of any plain wait has to ask both.
    if (Kind != kMinutes)
        return false;
    minutes = Minutes;
    return true;
}

void CScrAnlWaitStep::CompileStep(CScrScript5130& buffer, std::uint16_t promptIndex, CScrRecordSet&)
{
    // Filled in a fixed order: the value to reach, the time limit in ms, 1 if that limit applies,
    // the direction or heater index, and the gauge. Heater waits have no gauge and slope waits on
    // pressure no direction, so those places are 0.
    CScr5130Types::SWaitCondition c;
    // Heaters count from 1 in the step and from 0 in the command, so heater 1 is sent as 0. It is
    // computed for every kind but used only by the heater and temperature slope cases, where
    // ReadBody has made sure Heater is at least 1.
    const auto heaterIndex = static_cast<std::uint8_t>(Heater - 1);
    switch (Kind) {
    // Both plain waits end as the same command in ms: 1.5 minutes gives 90000 and 1.5 seconds
    // gives 1500.
    case kMinutes: buffer.WriteWaitTime(scrstep::ToMilliseconds(Minutes, 60000.0)); return;
    case kSeconds: buffer.WriteWaitTime(scrstep::ToMilliseconds(Seconds, 1000.0)); return;
    // Only the index goes into the command, not the prompt text, so the caller must pass the index
    // under which this step's prompt is to be found.
    case kPromptKind: buffer.WritePrompt(promptIndex); return;
    case kPressure:
        c = {Pressure, 0, 0, static_cast<std::uint8_t>(Direction), Gauge};
        buffer.WriteWaitPressure(c);
        return;
    case kPressureTimed:
        // The limit and the flag after it belong together: a limit of 0.5 minutes is sent as 30000
        // with flag 1, while the untimed case sends 0 for both.
        c = {PressureTimed, scrstep::ToMilliseconds(PressureTimeLimit, 60000.0), 1,
             static_cast<std::uint8_t>(DirectionTimed), Gauge};
        buffer.WriteWaitPressure(c);
        return;
    case kPressureSlope:
        c = {PressureSlope, 0, 0, 0, Gauge};
        buffer.WriteWaitPressureSlope(c);
        return;
    case kPressureSlopeTimed:
        c = {PressureSlope, scrstep::ToMilliseconds(SlopeTimeLimit, 60000.0), 1, 0, Gauge};
        buffer.WriteWaitPressureSlope(c);
        return;
    case kHeater:
        c = {HeaterTarget, 0, 0, heaterIndex, 0};
        buffer.WriteWaitHeaterTemp(c);
        return;
    case kHeaterTimed:
        c = {HeaterTargetTimed, scrstep::ToMilliseconds(HeaterTimeLimit, 60000.0), 1, heaterIndex, 0};
        buffer.WriteWaitHeaterTemp(c);
        return;
    case kTempSlope:
        c = {TempSlope, 0, 0, heaterIndex, 0};
        buffer.WriteWaitTempSlope(c);
        return;
    case kTempSlopeTimed:
        c = {TempSlope, scrstep::ToMilliseconds(TempSlopeTimeLimit, 60000.0), 1, heaterIndex, 0};
        buffer.WriteWaitTempSlope(c);
        return;
    default: return; // an unknown kind (a newer file) is kept but sends nothing
    }
}
