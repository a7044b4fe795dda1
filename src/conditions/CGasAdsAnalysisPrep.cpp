/*
 * Keeps the preparation options of an analysis and an ordered table of degas steps, with their
 * stream form and report tables. The options object owns the step table and streams it in the
 * middle of its own record, so a bad step fails the whole read. Records from before the heating
 * fields get that group from SetHeatingDefaults, which SetDefaults also uses. In the report, field
 * flags choose which options appear, and the steps are listed only when heating is on.
 */
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

bool CPrepDegasTable::Append(const SStep& step)
{
    if (m_count >= kMaxSteps)
        return false;
    m_steps[m_count++] = step;
    return true;
}

bool CPrepDegasTable::Insert(const SStep& step, std::uint16_t at)
{
    // A position equal to the count is allowed and appends; anything beyond it would leave a gap.
    if (m_count >= kMaxSteps || at > m_count)
        return false;
    // Shifts from the end down so that no step is overwritten before it has been copied. With
    // three steps and position 1, slot 3 takes slot 2, slot 2 takes slot 1, and the new step goes
    // into slot 1.
    for (std::uint16_t i = m_count; i > at; --i)
        m_steps[i] = m_steps[i - 1];
    m_steps[at] = step;
    ++m_count;
    return true;
}

bool CPrepDegasTable::Remove(std::uint16_t at)
{
    // This also refuses an empty table, where the count is 0, so the decrement below cannot wrap
    // around.
    if (at >= m_count)
        return false;
    // Closes the gap from the front: removing step 0 of three moves slot 1 to 0 and slot 2 to 1.
    // The old last step stays in its slot, but writing and reporting stop at the count.
    for (std::uint16_t i = at; i + 1 < m_count; ++i)
        m_steps[i] = m_steps[i + 1];
    --m_count;
    return true;
}

bool CPrepDegasTable::ReadBody(std::istream& is)
{
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    // Zero steps is a valid table here. The failbit is set by hand because an excessive count is
    // read without a stream error, and callers that test the stream must see the failure.
    if (!is || count > kMaxSteps) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_count = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each step is a record of its own: version 5 and its body.
        const std::uint8_t version = bin::Read<std::uint8_t>(is);
        if (!is || version == 0 || version > 5) {
            is.setstate(std::ios::failbit);
            return false;
        }
        SStep s;
        s.targetTemperature = bin::Read<double>(is);
        for (double& rate : s.rampRates)
            rate = bin::Read<double>(is);
        s.holdTime = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        // The count rises only after a step has been read in full, so a failure part way leaves
        // just the complete steps before it. Versions 1 to 5 are all read with the same layout.
        m_steps[m_count++] = s;
    }
    return true;
}

bool CPrepDegasTable::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_count);
    // Only the steps in use are written, so the length of the table in the stream varies with the
    // count.
    for (std::uint16_t i = 0; i < m_count; ++i) {
        bin::Write(os, std::uint8_t{5});
        bin::Write(os, m_steps[i].targetTemperature);
        for (double rate : m_steps[i].rampRates)
            bin::Write(os, rate);
        bin::Write(os, m_steps[i].holdTime);
    }
    return static_cast<bool>(os);
}

void CPrepDegasTable::AddReportTable(SReportTables& out, const CStr& title) const
{
    const CStr unit = DSoakTemp().GetUnitsText();
    SReportTable& table = NewStandardTable(
        out, title, true, {CStr(8325), FormatFromResource(8326) % unit, FormatFromResource(8327) % unit, CStr(8328)});
    // Of the ramp rates only the one at index 2 is reported, although the stream carries them all.
    for (std::uint16_t i = 0; i < m_count; ++i) {
        const SStep& s = m_steps[i];
        table.lines.push_back({CFormat("%d") % (i + 1), DSoakTemp(s.targetTemperature).GetEditText(),
                               DHeatingMantleRampRate(s.rampRates[2]).GetEditText(),
                               CFormat("%d") % int(s.holdTime)});
    }
}

CGasAdsAnalysisPrep& CGasAdsAnalysisPrep::operator=(const CGasAdsAnalysisPrep& other)
{
    if (this == &other)
        return *this;
    // m_backfillGasName is deliberately absent from this list. The conditions object builds it as
    // a callback bound to itself, so a copied one would name the other document's gas and could
    // outlive that document.
    CDataContainer::operator=(other);
    evacuationMode = other.evacuationMode;
    evacuationRate = other.evacuationRate;
    evacuationPressure = other.evacuationPressure;
    evacuationTime = other.evacuationTime;
    step = other.step;
    stepValue = other.stepValue;
    vacuumSetPoint = other.vacuumSetPoint;
    vacuumLevel = other.vacuumLevel;
    thirdFlag = other.thirdFlag;
    alternateEvacuationRate = other.alternateEvacuationRate;
    backfill = other.backfill;
    heating = other.heating;
    heatingTarget = other.heatingTarget;
    heatingRampRate = other.heatingRampRate;
    heatingHoldPressure = other.heatingHoldPressure;
    degasSteps = other.degasSteps;
    elevatorOperation = other.elevatorOperation;
    return *this;
}

void CGasAdsAnalysisPrep::SetHeatingDefaults()
{
    backfill = 1;
    heating = 0;
    heatingTarget = 30.0;
    // The default comes from the quantity's own formatter, so it is not repeated here as a number.
    heatingRampRate = heatingRampRate.GetFormatter().GetDefault();
    heatingHoldPressure = 100.0;
    degasSteps.Clear();
    elevatorOperation = kElevatorNone;
}

void CGasAdsAnalysisPrep::SetDefaults()
{
    LinkConditionsReflection();
    evacuationMode = 0;
    evacuationRate = 5.0;
    evacuationPressure = 5.0;
    evacuationTime = 0.1;
    step = 0;
    stepValue = 120;
    vacuumSetPoint = vacuumSetPoint.GetFormatter().GetDefault();
    vacuumLevel = vacuumLevel.GetFormatter().GetDefault();
    thirdFlag = 0;
    alternateEvacuationRate = 300.0;
    SetHeatingDefaults();
}

bool CGasAdsAnalysisPrep::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    evacuationMode = bin::Read<std::uint16_t>(is);
    evacuationRate = bin::Read<double>(is);
    evacuationPressure = bin::Read<double>(is);
    evacuationTime = bin::Read<double>(is);
    step = bin::Read<std::uint16_t>(is);
    stepValue = bin::Read<std::uint16_t>(is);
    // Fields stand in stream order, not in order of the version that added them, so these reads
    // must not be regrouped by version. A version 4 record, for example, has the third flag, the
    // set point and the alternate rate, but no vacuum level between the last two.
    thirdFlag = v >= 3 ? bin::Read<std::uint16_t>(is) : 0;
    vacuumSetPoint = v >= 2 ? bin::Read<double>(is) : vacuumSetPoint.GetFormatter().GetDefault();
    vacuumLevel = v >= 6 ? bin::Read<double>(is) : vacuumLevel.GetFormatter().GetDefault();
    if (v >= 4)
        alternateEvacuationRate = bin::Read<double>(is);
    if (v >= 5) {
        backfill = bin::Read<std::uint16_t>(is);
        heating = bin::Read<std::uint16_t>(is);
        heatingTarget = bin::Read<double>(is);
        heatingRampRate = bin::Read<double>(is);
        heatingHoldPressure = bin::Read<double>(is);
        // The stream is tested first so that the step table is not read from a position that
        // already failed.
        if (!is || !degasSteps.Read(is))
            return false;
        elevatorOperation = bin::Read<std::uint32_t>(is);
    } else {
        // Resets the whole group, steps included, so an object that is read into again does not
        // keep heating values from its earlier contents.
        SetHeatingDefaults();
    }
    return static_cast<bool>(is);
}

bool CGasAdsAnalysisPrep::WriteBody(std::ostream& os) const
{
    // Writes every field without a version test, in the order ReadBody takes them, so the record
    // has to carry version 6 or later to be read back correctly. A new field needs a matching
    // version test in ReadBody.
    bin::Write(os, evacuationMode);
    bin::Write(os, evacuationRate);
    bin::Write(os, evacuationPressure);
    bin::Write(os, evacuationTime);
    bin::Write(os, step);
    bin::Write(os, stepValue);
    bin::Write(os, thirdFlag);
    bin::Write(os, vacuumSetPoint.GetValue());
    bin::Write(os, vacuumLevel.GetValue());
    bin::Write(os, alternateEvacuationRate);
    bin::Write(os, backfill);
    bin::Write(os, heating);
    bin::Write(os, heatingTarget);
    bin::Write(os, heatingRampRate.GetValue());
    bin::Write(os, heatingHoldPressure);
    degasSteps.Write(os);
    bin::Write(os, elevatorOperation);
    return static_cast<bool>(os);
}

void CGasAdsAnalysisPrep::AddReportLines(SReportTables& out, bool listing) const
{
    const bool f1030 = GetFieldFlag(1030);
    const bool f1042 = GetFieldFlag(1042);
    const CStr gas = m_backfillGasName ? m_backfillGasName() : CStr();
    SReportTable& table = NewOptionsTable(out, CStr(6665), listing);
    bool evacuationRows = true;
    if (f1042) {
        table.AddYesNo(8253, backfill != 0);
        table.AddRow(6714, gas);
    } else if (!f1030) {
        table.AddYesNo(6666, evacuationMode != 0);
        // Evacuation rate and pressure are reported only for mode 0 here; with flag 1030 or 1042
        // the mode is not consulted and the rows stay.
        evacuationRows = evacuationMode == 0;
    }
    if (evacuationRows) {
        if (f1030)
            table.AddValue(6667, DEvacRateMin(alternateEvacuationRate));
        else if (GetFieldFlag(1037))
            table.AddValue(6667, DEvacRate(evacuationRate));
        if (GetFieldFlag(1040))
            table.AddValue(6670, DEvacPress(evacuationPressure));
    }
    if (f1042)
        table.AddValue(6717, vacuumLevel);
    else if (GetFieldFlag(1040))
        table.AddValue(6716, vacuumSetPoint);
    table.AddNumber(6671, 2, evacuationTime, f1030 ? 10279 : 10277);
    if (f1042) {
        table.AddYesNo(8254, heating != 0);
        if (heating != 0) {
            table.AddValue(8339, DSoakTemp(heatingTarget));
            table.AddValue(8338, heatingRampRate);
            // In the user's pressure unit, named: a bare number read as
            // mmHg would be wrong for every other unit.
            table.AddValue(8347, DJQHoldPress(heatingHoldPressure));
            // The steps become a table of their own, added to the output after the last row of the
            // options table and before the second table, which is appended at the end.
            degasSteps.AddReportTable(out, CStr(8677));
        }
    }
    // Built locally rather than through NewOptionsTable, because whether it has any rows is known
    // only after the flags below have been tested.
    SReportTable second;
    second.showLabels = listing;
    if (GetFieldFlag(1033)) {
        second.AddYesNo(6680, step != 0);
        if (step != 0)
            second.AddNumber(6681, 0, stepValue, 10278);
    }
    if (f1042) {
        // Values 0 to 2 map to the consecutive texts 8256 to 8258. ReadBody does not limit the
        // stored value, so anything larger gets text id 0 instead of running into unrelated texts.
        const int text = elevatorOperation <= 2 ? 8256 + static_cast<int>(elevatorOperation) : 0;
        second.AddRowId(8255, text);
    } else if (GetFieldFlag(1038)) {
        second.AddYesNo(6718, thirdFlag != 0);
    }
    // The second table exists only when a row applies.
    if (!second.rows.empty())
        out.push_back(std::move(second));
}
