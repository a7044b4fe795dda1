/*
 * Extends the base sample information with an option flag and an option count, read after the
 * base's part of the stored body. Construction applies the defaults before the file is read, and
 * bodies too old to hold the two values fall back to those defaults. Two row builders feed the
 * report and the listing, while the table builder stays empty.
 */
#include "sample/CScrSampleInfo.h"

#include "foundation/BinaryIO.h"
#include "scripttest/ScrTextIds.h"

namespace {

constexpr std::uint8_t kFirstVersionWithOptions = 16;

} // namespace

CScrSampleInfo::CScrSampleInfo(std::int32_t flavour, CCoordSubset* sample)
    : CSampleInformation(sample), m_flavour(flavour == 1 ? 1 : 0)
{
    // Must precede the file read, or it would overwrite the values just loaded.
    CScrSampleInfo::SetDefaults();
    InitFromFile();
}

void CScrSampleInfo::SetDefaults()
{
    CSampleInformation::SetDefaults();
    SetPrompt(1, CStr(scrtext::kPromptTest));
    SetPrompt(2, CStr(scrtext::kPromptOperator));
    for (int n = 1; n <= 3; ++n)
        SetDescriptionAt(n, CStr());
    SetDescriptionKind(2, 0);
    SetDescriptionKind(3, 1);
    m_optionFlag = 0;
    m_optionCount = kDefaultCount;
}

bool CScrSampleInfo::ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass)
{
    if (!CSampleInformation::ReadFlavourBody(is, version, oldMass))
        return false;
    // A version 15 body ends before these fields, so nothing more may be read; the resets drop
    // values left by an earlier read.
    if (version < kFirstVersionWithOptions) {
        m_optionFlag = 0;
        m_optionCount = kDefaultCount;
        return true;
    }
    (void)bin::Read<std::uint8_t>(is); // written as 1
    m_optionFlag = bin::Read<std::uint16_t>(is);
    m_optionCount = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrSampleInfo::WriteFlavourBody(std::ostream& os) const
{
    // These 1 + 2 + 2 bytes must match the 5 that GetFlavourSize reports and the order in which
    // ReadFlavourBody takes them.
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, m_optionFlag);
    bin::Write<std::uint16_t>(os, m_optionCount);
    return static_cast<bool>(os);
}

bool CScrSampleInfo::SetOptionCount(std::uint16_t count)
{
    if (count < kCountMin || count > kCountMax)
        return false;
    m_optionCount = count;
    return true;
}

void CScrSampleInfo::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({GetPrompt(1), GetDescription(1)});
    if (GetDescriptionKind(2) == 0)
        rows.push_back({GetPrompt(2), GetDescription(2)});
}

void CScrSampleInfo::AddListingRows(ScrReportRows& rows) const
{
    SReportExportFlags listing;
    listing.Set(1, true);
    SReportTables tables;
    // The qualified call is needed because this class's own override adds no tables.
    CSampleInformation::AddReportRows(tables, listing);
    for (const SReportTable& table : tables)
        for (const SReportRow& row : table.rows)
            rows.push_back({row.label, row.value});
}

void CScrSampleInfo::AddReportRows(std::vector<SReportTable>& /*out*/, const SReportExportFlags& /*flags*/) const
{
}
