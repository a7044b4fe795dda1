#include "scripttest/CScrCollectedData.h"

#include "scripttest/ScrTextIds.h"

CScrCollectedData::CScrCollectedData(CCoordSubset* sample) : CollectedDataBase(sample)
{
    InitFromFile();
}

void CScrCollectedData::SetDefaults()
{
    CollectedDataBase::SetDefaults();
    m_runId.Empty();
}

std::uint32_t CScrCollectedData::GetSize() const
{
    return CollectedDataBase::GetSize() + m_runId.GetStreamSize();
}

bool CScrCollectedData::ReadBody(std::istream& is)
{
    if (!CollectedDataBase::ReadBody(is))
        return false;
    m_runId.Read(is);
    return static_cast<bool>(is);
}

bool CScrCollectedData::WriteBody(std::ostream& os) const
{
    if (!CollectedDataBase::WriteBody(os))
        return false;
    m_runId.Write(os);
    return static_cast<bool>(os);
}

bool CScrCollectedData::TakeOver(CSubsetFile*)
{
    return Reload();
}

bool CScrCollectedData::HasRun() const
{
    return !GetStartTime().IsBefore1971();
}

void CScrCollectedData::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kRunIdentification), m_runId});
    rows.push_back({CStr(scrtext::kStartTime), GetStartText()});
    rows.push_back({CStr(scrtext::kEndTime), GetEndText()});
}
