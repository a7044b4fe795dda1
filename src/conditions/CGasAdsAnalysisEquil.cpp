/*
 * Keeps the equilibration times as rows in ten fixed slots, streams them and turns them into
 * report tables. SetDefaults, SetSingleInterval, SetRows and ReadBody keep the row count from one
 * to ten, so the report loop stays inside the slots. Older stream layouts are turned into a
 * one-row table on reading, while WriteBody knows only the newest layout.
 */
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/ConditionsReflection.h"

#include <cstdint>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"

CGasAdsAnalysisEquil& CGasAdsAnalysisEquil::operator=(const CGasAdsAnalysisEquil& other)
{
    if (this == &other)
        return *this;
    // Only the CDataContainer base is assigned. The CLinkSubsetOptions base is left alone, so the
    // target stays linked to the owner it was constructed with.
    CDataContainer::operator=(other);
    m_count = other.m_count;
    m_rows = other.m_rows;
    highPressureDelay = other.highPressureDelay;
    analysisMethod = other.analysisMethod;
    secondMethodValue = other.secondMethodValue;
    return *this;
}

void CGasAdsAnalysisEquil::SetDefaults()
{
    LinkConditionsReflection();
    // Resetting the count is enough to drop the other rows from the report; slots 1 to 9 keep
    // their old contents, and WriteBody still stores them.
    m_count = 1;
    m_rows[0] = SEquil{};
    highPressureDelay = 600;
    analysisMethod = 0;
    secondMethodValue = 10;
}

void CGasAdsAnalysisEquil::SetSingleInterval(std::uint16_t interval)
{
    m_count = 1;
    m_rows[0] = SEquil{interval, 1.0};
}

bool CGasAdsAnalysisEquil::SetRows(const std::array<SEquil, kMaxRows>& rows, std::uint16_t count)
{
    // Checked before anything is assigned, so a refused table leaves the current rows and count
    // intact.
    if (count == 0 || count > kMaxRows)
        return false;
    m_rows = rows;
    m_count = count;
    return true;
}

bool CGasAdsAnalysisEquil::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < 3) {
        SetSingleInterval(bin::Read<std::uint16_t>(is));
        highPressureDelay = bin::Read<std::uint16_t>(is);
        if (v >= 2) {
            analysisMethod = bin::Read<std::uint16_t>(is);
            secondMethodValue = bin::Read<std::uint16_t>(is);
        }
        return static_cast<bool>(is);
    }
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    // The table holds one to ten rows; any other count is not ours.
    if (!is || count == 0 || count > kMaxRows) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_count = count;
    // All ten slots are in the stream whatever the count, so all must be consumed to reach the
    // delay. With the version byte this makes 1 + 2 + 10 * 10 + 6 = 109 bytes, the figure GetSize
    // returns.
    for (SEquil& row : m_rows) {
        row.interval = bin::Read<std::uint16_t>(is);
        row.pressure = bin::Read<double>(is);
    }
    highPressureDelay = bin::Read<std::uint16_t>(is);
    analysisMethod = bin::Read<std::uint16_t>(is);
    secondMethodValue = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CGasAdsAnalysisEquil::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_count);
    for (const SEquil& row : m_rows) {
        bin::Write(os, row.interval);
        bin::Write(os, row.pressure);
    }
    bin::Write(os, highPressureDelay);
    bin::Write(os, analysisMethod);
    bin::Write(os, secondMethodValue);
    return static_cast<bool>(os);
}

void CGasAdsAnalysisEquil::AddReportTables(SReportTables& out, bool absolute, bool headings) const
{
    if (GetFieldFlag(1029)) {
        SReportTable& table = NewOptionsTable(out, CStr(6707), headings);
        table.AddRowId(6924, analysisMethod != 0 ? 6927 : 6925);
        if (analysisMethod != 0)
            table.AddNumber(6911, 0, secondMethodValue, 10279);
        else
            table.AddValue(6705, UIEquilibrationInterval(m_rows[0].interval));
        return;
    }
    const CStr unit = absolute ? DPressureAbs().GetUnitsText() : DPressureRel().GetUnitsText();
    SReportTable& table = NewStandardTable(out, CStr(6702), headings,
                                           {CStr(), FormatFromResource(absolute ? 6300 : 6295) % unit, CStr(6312)});
    // Wide enough that the pressure heading with its unit stays on one line;
    // number, pressure and interval all centred under their headings.
    constexpr std::uint8_t kCentred = 6;
    table.layout = {{60, kCentred}, {240, kCentred}, {180, kCentred}};
    // Absolute pressures are held divided by 1000, so a stored 0.76 is shown from 760 mmHg;
    // relative ones are passed on unscaled.
    for (std::uint16_t i = 0; i < m_count; ++i) {
        const SEquil& row = m_rows[i];
        table.lines.push_back({CFormat("%d") % (i + 1),
                               absolute ? DPressureAbs(row.pressure * 1000.0).GetEditText()
                                        : DPressureRel(row.pressure).GetEditText(),
                               CFormat("%d") % int(row.interval)});
    }
    // The delay row takes its label unit from the relative pressure type, and is left out in
    // absolute mode or with flag 1047.
    if (absolute || GetFieldFlag(1047))
        return;
    SReportTable& delay = NewOptionsTable(out, CStr(), headings);
    delay.AddValue(FormatFromResource(6704) % DPressureRel().GetUnitsText(), DHighPressureEquilDelay(highPressureDelay));
}
