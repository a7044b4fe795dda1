/*
 * Holds the dosing, tolerance and range settings used with target pressures, stores them in a
 * layout that grew by version, and reports them. Low-pressure dosing and range dosing exclude each
 * other when switched through the two setters, so code that turns one on should go through them
 * and not assign the flags. ReadBody supplies defaults for several fields that an older record
 * lacks, and WriteBody always writes the full set. What the report shows depends on field flags of
 * the linked subset as well as on the switches.
 */
#include "conditions/CGasAdsPressureOpt.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

// The CLinkSubsetOptions base is left out, so the target keeps its own owner and field flags.
CGasAdsPressureOpt& CGasAdsPressureOpt::operator=(const CGasAdsPressureOpt& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    lowPressureDoseSwitch = other.lowPressureDoseSwitch;
    lowPressureDose = other.lowPressureDose;
    volumeIncrementSwitch = other.volumeIncrementSwitch;
    maxVolumeIncrement = other.maxVolumeIncrement;
    absoluteTolerance = other.absoluteTolerance;
    relativeTolerance = other.relativeTolerance;
    rangeDosing = other.rangeDosing;
    rangeDose = other.rangeDose;
    rangeMinimum = other.rangeMinimum;
    rangeMaximum = other.rangeMaximum;
    maxDecants = other.maxDecants;
    highPressureDelay = other.highPressureDelay;
    return *this;
}

void CGasAdsPressureOpt::SetDefaults()
{
    LinkConditionsReflection();
    lowPressureDoseSwitch = 0;
    lowPressureDose = 0.01;
    volumeIncrementSwitch = 0;
    maxVolumeIncrement = 25.0;
    absoluteTolerance = 5.0;
    relativeTolerance = 5.0;
    rangeDosing = 0;
    rangeDose = 0.01;
    rangeMinimum = 0.0;
    rangeMaximum = 999.0;
    // These two defaults come from the quantities' own formatters, and ReadBody uses the same
    // source for records without them, so a fresh object and an old record agree.
    maxDecants = maxDecants.GetFormatter().GetDefault();
    highPressureDelay = highPressureDelay.GetFormatter().GetDefault();
}

bool CGasAdsPressureOpt::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    rangeDosing = bin::Read<std::uint16_t>(is);
    rangeDose = bin::Read<double>(is);
    rangeMinimum = bin::Read<double>(is);
    rangeMaximum = bin::Read<double>(is);
    if (v >= 2) {
        lowPressureDoseSwitch = bin::Read<std::uint16_t>(is);
        const double dose = bin::Read<double>(is);
        // A stored dose of exactly 0 is replaced by the default 0.01, so a record holding 0 does
        // not read back unchanged.
        lowPressureDose = dose == 0.0 ? 0.01 : dose;
    } else {
        lowPressureDoseSwitch = 0;
        lowPressureDose = 0.01;
    }
    if (v >= 3) {
        volumeIncrementSwitch = bin::Read<std::uint16_t>(is);
        maxVolumeIncrement = bin::Read<double>(is);
        absoluteTolerance = bin::Read<double>(is);
        relativeTolerance = bin::Read<double>(is);
    }
    // The delay came in with version 4 and the decants with version 5, but the decants stand first
    // in the stream. A version 4 record therefore goes straight from the tolerances to the delay,
    // and swapping these two lines would exchange the values of a version 5 record.
    maxDecants = v >= 5 ? bin::Read<double>(is) : maxDecants.GetFormatter().GetDefault();
    highPressureDelay = v >= 4 ? bin::Read<double>(is) : highPressureDelay.GetFormatter().GetDefault();
    return static_cast<bool>(is);
}

bool CGasAdsPressureOpt::WriteBody(std::ostream& os) const
{
    bin::Write(os, rangeDosing);
    bin::Write(os, rangeDose.GetValue());
    bin::Write(os, rangeMinimum);
    bin::Write(os, rangeMaximum);
    bin::Write(os, lowPressureDoseSwitch);
    bin::Write(os, lowPressureDose.GetValue());
    bin::Write(os, volumeIncrementSwitch);
    bin::Write(os, maxVolumeIncrement.GetValue());
    bin::Write(os, absoluteTolerance.GetValue());
    bin::Write(os, relativeTolerance);
    bin::Write(os, maxDecants.GetValue());
    bin::Write(os, highPressureDelay.GetValue());
    return static_cast<bool>(os);
}

// Gives 0 whenever range dosing is off, whatever limit is stored. Otherwise the fraction is cut
// off, so 2.9 gives 2 and 0.5 gives 0.
std::uint32_t CGasAdsPressureOpt::GetRequestMaxDecants() const
{
    if (rangeDosing == 0)
        return 0;
    const double decants = maxDecants.GetValue();
    // The sign is tested before the cast because converting a negative double to an unsigned
    // integer is undefined in C++.
    return decants > 0.0 ? static_cast<std::uint32_t>(decants) : 0u;
}

// Switching on clears range dosing; switching off leaves it as it is, so both can be off together.
void CGasAdsPressureOpt::SetLowPressureDoseSwitch(bool on)
{
    lowPressureDoseSwitch = on ? 1 : 0;
    if (on)
        rangeDosing = 0;
}

void CGasAdsPressureOpt::SetRangeDosing(bool on)
{
    rangeDosing = on ? 1 : 0;
    if (on)
        lowPressureDoseSwitch = 0;
}

void CGasAdsPressureOpt::AddReportTables(SReportTables& out, bool absolute, bool headings) const
{
    SReportTable& table = NewOptionsTable(out, CStr(6651), headings);
    const bool f1047 = GetFieldFlag(1047);
    if (!f1047) {
        table.AddYesNo(6652, lowPressureDoseSwitch != 0);
        if (lowPressureDoseSwitch != 0)
            table.AddValue(6653, lowPressureDose);
        table.AddYesNo(6654, volumeIncrementSwitch != 0);
        if (volumeIncrementSwitch != 0)
            table.AddValue(6655, maxVolumeIncrement);
    }
    // The tolerance row is written for every model, with the relative part first: 5.0 gives "5.0%
    // or" followed by the absolute tolerance and its label.
    table.AddRow(6656, CFormat("%0.1f%% or %s") % relativeTolerance % absoluteTolerance.GetTextWithLabel(0));
    if (!GetFieldFlag(1034))
        return;
    // Under flag 1047 the range limits are listed even when range dosing is off, and the switch
    // itself gets no row; just the decants depend on it. The return keeps the general rows below
    // from repeating the limits.
    if (f1047) {
        // The delay is labelled with the relative pressure unit, so it is left out of
        // absolute-pressure reports.
        if (!absolute)
            table.AddValue(FormatFromResource(6704) % DPressureRel().GetUnitsText(), highPressureDelay);
        table.AddNumber(6663, 2, rangeMinimum, 10277);
        table.AddNumber(6664, 2, rangeMaximum, 10277);
        if (rangeDosing != 0)
            table.AddValue(6668, maxDecants);
        return;
    }
    table.AddYesNo(6661, rangeDosing != 0);
    if (rangeDosing != 0) {
        table.AddValue(6662, rangeDose);
        table.AddNumber(6663, 2, rangeMinimum, 10277);
        table.AddNumber(6664, 2, rangeMaximum, 10277);
        table.AddValue(6668, maxDecants);
    }
}

// Tells whether value is at or below other, counting pressures that look the same in an edit field
// as equal.
bool IsNotAbove(const DPressureAbs& value, DPressureAbs other)
{
    if (other.GetValue() > value.GetValue())
        return true;
    // Both numbers go through the formatter of value, so they are compared at one precision. If it
    // shows two decimals, 10.004 against 10.001 gives "10.00" twice and the result is true,
    // although the first is larger.
    return value.GetFormatter().FormatEdit(other.GetValue()).Str() == value.GetEditText().Str();
}
