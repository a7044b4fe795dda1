#include "scripttest/CScrCollectedData.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "scripttest/ScrRawRecord.h"
#include "scripttest/ScrTextIds.h"

namespace {

constexpr std::size_t kVersion1Tables = 32;
constexpr int kLegacyRunDescription = 64;
// Run conditions are a few dozen; a count past this is a damaged record.
constexpr std::uint32_t kMaxRunConditions = 100000;

// A recorded block copied as it is: a section of the sample's file under
// its block id.
class CScrBlockCopy : public CFileKVI {
public:
    CScrBlockCopy(Hub* hub, std::uint16_t id) : CFileKVI(hub), m_id(id) {}
    std::uint16_t GetSubsetType() const override { return m_id; }
    void SetDefaults() override { m_bytes.SetDefaults(); }
    std::uint32_t GetSize() const override { return m_bytes.GetSize(); }
    std::uint8_t GetVersion() const override { return m_bytes.GetVersion(); }
    bool CanReadVersion(std::uint8_t) const override { return true; }
    bool ReadBody(std::istream& is) override
    {
        if (!m_bytes.ReadBody(is))
            return false;
        m_bytes.SetBody(GetVersionByte(), m_bytes.GetBody());
        return true;
    }
    bool WriteBody(std::ostream& os) const override { return m_bytes.WriteBody(os); }

private:
    std::uint16_t m_id;
    CScrRawRecord m_bytes;
};

} // namespace

// ---------------------------------------------------------------- table

void CScrCollTableData::SetDefaults()
{
    blocks.clear();
    recordCount = 0;
    valuesPerRecord = 0;
}

bool CScrCollTableData::ReadBody(std::istream& is)
{
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    if (!is || count > kMaxBlocks)
        return false;
    blocks.assign(count, SBlock{});
    for (SBlock& b : blocks) {
        b.id = bin::Read<std::uint16_t>(is);
        b.records = bin::Read<std::uint16_t>(is);
    }
    recordCount = bin::Read<std::uint32_t>(is);
    valuesPerRecord = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrCollTableData::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(blocks.size()));
    for (const SBlock& b : blocks) {
        bin::Write<std::uint16_t>(os, b.id);
        bin::Write<std::uint16_t>(os, b.records);
    }
    bin::Write<std::uint32_t>(os, recordCount);
    bin::Write<std::uint16_t>(os, valuesPerRecord);
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- section

CScrCollectedData::CScrCollectedData(CCoordSubset* sample) : CollectedDataBase(sample)
{
    CScrCollectedData::SetDefaults();
    InitFromFile();
}

void CScrCollectedData::SetDefaults()
{
    CollectedDataBase::SetDefaults();
    m_valuesPerRecord.fill(0);
    m_sequence.fill(0);
    m_taken.fill(0);
    m_description.Empty();
    for (CScrCollTableData& table : m_tables)
        table.SetDefaults();
    m_conditions.clear();
}

std::uint32_t CScrCollectedData::GetSize() const
{
    std::uint32_t size = 809 + m_description.GetStreamSize() + static_cast<std::uint32_t>(6 * m_conditions.size());
    for (const CScrCollTableData& table : m_tables)
        size += table.GetSize();
    return size;
}

bool CScrCollectedData::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    SetDefaults();
    const std::size_t tables = v == 1 ? kVersion1Tables : kTableCount;
    for (auto* words : {&m_valuesPerRecord, &m_sequence, &m_taken})
        for (std::size_t i = 0; i < tables; ++i)
            (*words)[i] = bin::Read<std::uint16_t>(is);
    if (v <= 2)
        m_description.ReadLegacy(is, kLegacyRunDescription);
    else
        m_description.Read(is);
    for (std::size_t i = 0; i < tables && is; ++i)
        if (!m_tables[i].Read(is))
            return false;
    // The times pass through the clock's seconds into the shared record.
    CTimeStamp start;
    CTimeStamp end;
    start.Read(is);
    end.Read(is);
    if (!is)
        return false;
    if (!start.IsNull())
        SetStartTime(start.GetTime64());
    if (!end.IsNull())
        SetEndTime(end.GetTime64());
    if (v >= 4) {
        const std::uint32_t count = bin::Read<std::uint32_t>(is);
        if (!is || count > kMaxRunConditions || bin::BytesLeft(is) < static_cast<std::int64_t>(6) * count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int32_t number = bin::Read<std::int32_t>(is);
            m_conditions[number] = bin::Read<std::uint16_t>(is);
        }
    }
    return static_cast<bool>(is);
}

bool CScrCollectedData::WriteBody(std::ostream& os) const
{
    for (const auto* words : {&m_valuesPerRecord, &m_sequence, &m_taken})
        for (const std::uint16_t w : *words)
            bin::Write<std::uint16_t>(os, w);
    m_description.Write(os);
    for (const CScrCollTableData& table : m_tables)
        if (!table.Write(os))
            return false;
    GetStartTime().Write(os);
    GetEndTime().Write(os);
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_conditions.size()));
    for (const auto& [number, value] : m_conditions) {
        bin::Write<std::int32_t>(os, number);
        bin::Write<std::uint16_t>(os, value);
    }
    return static_cast<bool>(os);
}

bool CScrCollectedData::TakeOver(CSubsetFile*)
{
    return Reload();
}

bool CScrCollectedData::CopyBlocksInto(CSubsetFile& target)
{
    CSubsetFile* own = GetSubsetFile();
    if (!own)
        return false;
    for (const CScrCollTableData& table : m_tables) {
        for (const CScrCollTableData::SBlock& block : table.blocks) {
            CScrBlockCopy copy(GetHub(), block.id);
            if (!own->ReadSubsetDirect(copy) || !target.WriteSubset(copy))
                return false;
        }
    }
    return true;
}

bool CScrCollectedData::Save(CSubsetFile* file)
{
    if (!CollectedDataBase::Save(file))
        return false;
    // The blocks of the own file are written as they fill (by the run);
    // another file gets a copy of every one.
    return file == GetSubsetFile() || CopyBlocksInto(*file);
}

bool CScrCollectedData::HasRun() const
{
    return !GetStartTime().IsBefore1971();
}

void CScrCollectedData::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kRunIdentification), m_description});
    rows.push_back({CStr(scrtext::kStartTime), GetStartText()});
    rows.push_back({CStr(scrtext::kEndTime), GetEndText()});
}
