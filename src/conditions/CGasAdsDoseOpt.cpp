/*
 * Keeps an ordered list of gas doses tied to pressures, moves it to and from a binary stream, and
 * turns it into list lines and report tables. The list owns its entries: the slots below m_count
 * hold an entry and those from m_count on are null, and inserting, removing, copying and reading
 * keep it so, which is why the loops dereference entries without a null check. Reading and writing
 * must handle the fields in the same order, since the stream carries no field names. The absolute
 * flag given by callers changes how a pressure is shown, not what is stored.
 */
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

void CGasAdsDoseOptEntry::SetDefaults()
{
    LinkConditionsReflection();
    relativePressure = 0.1;
    doseIncrement = DDoseIncrement().GetFormatter().GetDefault();
    doseAmount = 10.0;
    doseType = kByIncrement;
}

// The dose type sits between the pressure and the two doses in the record, unlike the member
// order. Both doses are stored whatever the type, so the one not in use survives a save and
// reload.
bool CGasAdsDoseOptEntry::ReadBody(std::istream& is)
{
    relativePressure = bin::Read<double>(is);
    doseType = bin::Read<std::uint16_t>(is);
    doseIncrement = bin::Read<double>(is);
    doseAmount = bin::Read<double>(is);
    return static_cast<bool>(is);
}

bool CGasAdsDoseOptEntry::WriteBody(std::ostream& os) const
{
    bin::Write(os, relativePressure.GetValue());
    bin::Write(os, doseType);
    bin::Write(os, doseIncrement.GetValue());
    bin::Write(os, doseAmount);
    return static_cast<bool>(os);
}

CStr CGasAdsDoseOptEntry::GetPressureText(bool absolute, bool edit) const
{
    if (absolute) {
        // A field of 0.75 becomes 750 here, and going through DPressureAbs gives it that type's
        // formatting instead of the relative one.
        const DPressureAbs p(relativePressure.GetValue() * 1000.0);
        return edit ? p.GetEditText() : p.GetDisplayText();
    }
    return edit ? relativePressure.GetEditText() : relativePressure.GetDisplayText();
}

CStr CGasAdsDoseOptEntry::GetText(bool absolute) const
{
    // An amount line has tab-separated columns with a blank four-character one where the increment
    // would stand; any type other than kByIncrement takes this form.
    if (doseType != kByIncrement)
        return CFormat("%s\t%-4s\t%7.3f") % GetPressureText(absolute, false) % " " % doseAmount;
    return CFormat("%s %s") % GetPressureText(absolute, false) % doseIncrement.GetDisplayText();
}

CGasAdsDoseOpt::CGasAdsDoseOpt(CCoordSubset* owner) : CLinkSubsetOptions(owner)
{
    SetDefaults();
}

// Makes a deep copy, as the entries are held by unique_ptr. The CLinkSubsetOptions base is not
// assigned, so the target stays linked to the owner it was constructed with.
CGasAdsDoseOpt& CGasAdsDoseOpt::operator=(const CGasAdsDoseOpt& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    // Emptying all slots first leaves no old entry beyond the new count when the other list is
    // shorter.
    ClearEntries();
    for (std::uint16_t i = 0; i < other.m_count; ++i)
        m_entries[i] = std::make_unique<CGasAdsDoseOptEntry>(*other.m_entries[i]);
    m_count = other.m_count;
    rangeDosing = other.rangeDosing;
    rangeDose = other.rangeDose;
    rangeMinimum = other.rangeMinimum;
    rangeMaximum = other.rangeMaximum;
    lowPressureDoseSwitch = other.lowPressureDoseSwitch;
    volumeIncrementSwitch = other.volumeIncrementSwitch;
    lowPressureDose = other.lowPressureDose;
    maxVolumeIncrement = other.maxVolumeIncrement;
    absoluteTolerance = other.absoluteTolerance;
    relativeTolerance = other.relativeTolerance;
    return *this;
}

void CGasAdsDoseOpt::SetDefaults()
{
    LinkConditionsReflection();
    ClearEntries();
    rangeDosing = 0;
    rangeDose = 0.01;
    rangeMinimum = 0.0;
    rangeMaximum = 999.0;
    lowPressureDoseSwitch = 0;
    volumeIncrementSwitch = 0;
    lowPressureDose = 0.01;
    maxVolumeIncrement = 25.0;
    absoluteTolerance = 5.0;
    relativeTolerance = 5.0;
}

void CGasAdsDoseOpt::ClearEntries()
{
    for (auto& entry : m_entries)
        entry.reset();
    m_count = 0;
}

// Closes the gap by moving the later entries down one slot: removing index 0 of 3 moves 1 to 0 and
// 2 to 1, then clears slot 2 and leaves a count of 2.
bool CGasAdsDoseOpt::RemoveEntry(std::uint16_t index)
{
    if (index >= m_count)
        return false;
    for (std::uint16_t i = index; i + 1 < m_count; ++i)
        m_entries[i] = std::move(m_entries[i + 1]);
    m_entries[--m_count].reset();
    return true;
}

bool CGasAdsDoseOpt::InsertEntry(std::unique_ptr<CGasAdsDoseOptEntry> entry, std::uint16_t index)
{
    // An index equal to the count is allowed and appends.
    if (!entry || m_count >= kMaxEntries || index > m_count)
        return false;
    // Runs from the end downwards so that no entry is overwritten before it has moved: inserting
    // at 1 into a list of 3 moves 2 to 3, then 1 to 2, and leaves slot 1 free.
    for (std::uint16_t i = m_count; i > index; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[index] = std::move(entry);
    ++m_count;
    return true;
}

std::uint16_t CGasAdsDoseOpt::GetAdsorptionEntryCount() const
{
    if (m_count < 2)
        return m_count;
    // Stops at the first fall; equal neighbours do not end the run. Pressures 0.1, 0.5, 0.9, 0.4
    // give 3, because 0.9 > 0.4 is found at i = 2.
    for (std::uint16_t i = 0; i + 1 < m_count; ++i)
        if (m_entries[i]->relativePressure.GetValue() > m_entries[i + 1]->relativePressure.GetValue())
            return static_cast<std::uint16_t>(i + 1);
    return m_count;
}

bool CGasAdsDoseOpt::ReadBody(std::istream& is)
{
    ClearEntries();
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    // The count is checked before it is used as an array bound; more than kMaxEntries fails the
    // stream, so the caller sees a read error and an empty list.
    if (!is || count > kMaxEntries) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        m_entries[i] = std::make_unique<CGasAdsDoseOptEntry>();
        // The count is raised as soon as the slot is filled, so a failed entry read still leaves
        // the count matching the allocated entries.
        m_count = static_cast<std::uint16_t>(i + 1);
        if (!m_entries[i]->Read(is)) {
            is.setstate(std::ios::failbit);
            return false;
        }
    }
    if (GetVersionByte() >= 2) {
        rangeDosing = bin::Read<std::uint16_t>(is);
        rangeDose = bin::Read<double>(is);
        rangeMinimum = bin::Read<double>(is);
        rangeMaximum = bin::Read<double>(is);
    } else {
        rangeDosing = 0;
        rangeDose = 0.01;
        rangeMinimum = 0.0;
        rangeMaximum = 999.0;
    }
    return static_cast<bool>(is);
}

bool CGasAdsDoseOpt::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_count);
    for (std::uint16_t i = 0; i < m_count; ++i)
        m_entries[i]->Write(os);
    bin::Write(os, rangeDosing);
    bin::Write(os, rangeDose.GetValue());
    bin::Write(os, rangeMinimum);
    bin::Write(os, rangeMaximum);
    return static_cast<bool>(os);
}

void CGasAdsDoseOpt::AddReportTables(SReportTables& out, bool absolute, bool headings) const
{
    const CStr pressureUnit = absolute ? DPressureAbs().GetUnitsText() : DPressureRel().GetUnitsText();
    SReportTable& table = NewStandardTable(out, CStr(6787), headings,
                                           {FormatFromResource(6783) % pressureUnit,
                                            FormatFromResource(6790) % DDoseIncrement().GetUnitsText(), CStr(6791)});
    for (std::uint16_t i = 0; i < m_count; ++i) {
        const CGasAdsDoseOptEntry& e = *m_entries[i];
        // The pressure is written as edit text, and the dose goes in the column of its type while
        // the other column gets a blank.
        table.lines.push_back({e.GetPressureText(absolute, true),
                               e.doseType == 0 ? e.doseIncrement.GetEditText() : u" "_s,
                               e.doseType == 1 ? CStr(CFormat("%.2f") % e.doseAmount) : u" "_s});
    }
    // The range dosing table appears only for subsets with field flag 1034.
    if (!GetFieldFlag(1034))
        return;
    SReportTable& options = NewOptionsTable(out, CFormat("%s options") % CStr(6787), headings);
    options.AddYesNo(6661, rangeDosing != 0);
    if (rangeDosing != 0) {
        options.AddValue(6662, rangeDose);
        options.AddNumber(6663, 2, rangeMinimum, 10277);
        options.AddNumber(6664, 2, rangeMaximum, 10277);
    }
}
