/*
 * Holds the backfill choices and turns them into report rows, reading each older stored form but
 * writing only the newest.
 */
#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"

CGasAdsAnalysisBackf& CGasAdsAnalysisBackf::operator=(const CGasAdsAnalysisBackf& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    backfill = other.backfill;
    terminationBackfill = other.terminationBackfill;
    // m_termGasName is left alone: it remains the callback given at construction, so an assignment
    // does not redirect the reported name.
    gasName = other.gasName;
    return *this;
}

void CGasAdsAnalysisBackf::SetDefaults()
{
    LinkConditionsReflection();
    backfill = 1;
    terminationBackfill = 1;
    gasName = u"N2"_s;
}

bool CGasAdsAnalysisBackf::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Both flags lead in each version and only the gas name differs: a version 1 body of 1, 1, 0
    // means both backfills on with "He".
    backfill = bin::Read<std::uint16_t>(is);
    terminationBackfill = bin::Read<std::uint16_t>(is);
    if (v < 2)
        gasName = bin::Read<std::uint16_t>(is) != 0 ? u"N2"_s : u"He"_s;
    else if (v == 2)
        gasName.ReadLegacy(is, 16);
    else
        gasName.Read(is);
    return static_cast<bool>(is);
}

bool CGasAdsAnalysisBackf::WriteBody(std::ostream& os) const
{
    bin::Write(os, backfill);
    bin::Write(os, terminationBackfill);
    gasName.Write(os);
    return static_cast<bool>(os);
}

void CGasAdsAnalysisBackf::AddReportLines(SReportTables& out, bool listing) const
{
    const bool f1047 = GetFieldFlag(1047);
    SReportTable& table = NewOptionsTable(out, CStr(f1047 ? 8264 : 6711), listing);
    if (!f1047)
        table.AddYesNo(6712, backfill != 0);
    table.AddYesNo(6713, terminationBackfill != 0);
    // Without a callback the stored name is shown even under flag 1047.
    if (terminationBackfill != 0)
        table.AddRow(6714, f1047 && m_termGasName ? m_termGasName() : gasName);
}
