/*
 * Keeps the records of a script run in tables, each a directory of blocks whose bytes are sections
 * of their own in the sample's file. AddDataBlock checks an incoming block and hands its new
 * records to a table's AddRecord, which fills the last block and, when that is full, writes it out
 * and opens another. Reading goes through Resident, which brings a block back from the file when
 * it is not in memory. When a run saves, the directory goes first, then the blocks, then a notice
 * that makes other holders reload.
 */
#include "scripttest/CScrCollectedData.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CUserMessage.h"
#include "link/CScrRecordBlock.h"
#include "scripttest/ScrRawRecord.h"
#include "scripttest/ScrTextIds.h"

#include <algorithm>
#include <cstring>

// One block of a table's records: a section of the sample's file whose
// subset type is its id (2000 to 2999). Record (version 1): record count
// and values per record (16-bit each), then the records back to back.
class CScrCollDataBlock : public CFileKVI {
public:
    CScrCollDataBlock(Hub* hub, std::uint16_t id, std::uint16_t valuesPerRecord)
        : CFileKVI(hub), m_id(id), m_valuesPerRecord(valuesPerRecord) {}

    std::uint16_t GetSubsetType() const override { return m_id; }
    void SetDefaults() override
    {
        m_bytes.clear();
        m_count = 0;
    }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size() + 5); }
    bool ReadBody(std::istream& is) override
    {
        m_bytes.clear();
        m_count = bin::Read<std::uint16_t>(is);
        const auto n = bin::Read<std::uint16_t>(is);
        if (!is || n == 0 || n > CScrCollectedData::kMaxValuesPerRecord)
            return false;
        // Worked out in 64 bits and held against the bytes left before anything is allocated, so a
        // damaged count fails here instead of asking for memory.
        const std::uint64_t length = std::uint64_t(m_count) * RecordSize(n);
        if (bin::BytesLeft(is) < static_cast<std::int64_t>(length))
            return false;
        m_valuesPerRecord = n;
        m_bytes.resize(static_cast<std::size_t>(length));
        return bin::ReadBytes(is, m_bytes.data(), m_bytes.size());
    }
    bool WriteBody(std::ostream& os) const override
    {
        bin::Write<std::uint16_t>(os, m_count);
        bin::Write<std::uint16_t>(os, m_valuesPerRecord);
        // In pieces, as a block of a slow disk is written.
        constexpr std::size_t kPiece = 4096;
        for (std::size_t at = 0; at < m_bytes.size() && os; at += kPiece)
            os.write(reinterpret_cast<const char*>(m_bytes.data() + at),
                     static_cast<std::streamsize>(std::min(kPiece, m_bytes.size() - at)));
        return static_cast<bool>(os);
    }

    // A 32-bit time and one 32-bit float per value, so 3 values make 16 bytes. Every record
    // position in a block is a multiple of this.
    static std::uint32_t RecordSize(std::uint16_t n) { return 4u + 4u * n; }
    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetValuesPerRecord() const { return m_valuesPerRecord; }
    // The record must hold RecordSize bytes, which AddDataBlock checks against the message, and
    // the count must be below 0xFFFF, which AddRecord sees to by closing the block.
    void Append(const std::uint8_t* record)
    {
        const std::uint32_t size = RecordSize(m_valuesPerRecord);
        // Grown in steps of 1024 bytes, as the block fills record by record.
        if (m_bytes.capacity() < m_bytes.size() + size)
            m_bytes.reserve(m_bytes.size() + std::max<std::size_t>(size, 1024));
        m_bytes.insert(m_bytes.end(), record, record + size);
        ++m_count;
        m_dirty = true;
    }
    // Record i starts at i times the record size: with 3 values, record 2 is at byte 32 and its
    // floats begin at 36. An index past the end gives a view without values.
    SScrRecordView View(std::uint16_t i) const
    {
        SScrRecordView view;
        if (i >= m_count)
            return view;
        const std::uint8_t* p = m_bytes.data() + std::size_t(i) * RecordSize(m_valuesPerRecord);
        std::memcpy(&view.time, p, 4);
        view.values.resize(m_valuesPerRecord);
        std::memcpy(view.values.data(), p + 4, 4u * m_valuesPerRecord);
        return view;
    }
    std::uint32_t TimeAt(std::uint16_t i) const
    {
        std::uint32_t t = 0;
        if (i < m_count)
            std::memcpy(&t, m_bytes.data() + std::size_t(i) * RecordSize(m_valuesPerRecord), 4);
        return t;
    }
    bool IsDirty() const { return m_dirty; }
    void MarkSaved() { m_dirty = false; }

private:
    std::uint16_t m_id;
    std::uint16_t m_valuesPerRecord;
    std::uint16_t m_count = 0;
    std::vector<std::uint8_t> m_bytes;
    // True while memory holds records that the file lacks. DropSavedBlocks keeps such a block,
    // since dropping it would lose them.
    bool m_dirty = false;
};

namespace {

// The file may be written in these access states (held for editing, shared
// with a running analysis, the analysis's own, editable); never in 6 and 8.
bool MayWrite(std::int32_t access)
{
    return access == accessvalue::kEdit || access == accessvalue::kAnalysis || access == accessvalue::kAnalysisOwn
           || access == accessvalue::kEditable;
}

// The message of a run whose blocks ran out (shown once).
constexpr int kOutOfBlocksText = 9671;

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
        // The version byte read with the section is put beside its bytes, so the copy is written
        // under the version it was stored with and its content need not be understood.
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

CScrCollTableData::CScrCollTableData() = default;
// Defined here, where CScrCollDataBlock is a complete type: the table owns its blocks through
// unique_ptr, which needs the full class to delete them.
CScrCollTableData::~CScrCollTableData() = default;

void CScrCollTableData::SetDefaults()
{
    // The owner and the observers are kept, so a table read again from the file still reports to
    // the same listeners.
    blocks.clear();
    recordCount = 0;
    valuesPerRecord = 0;
    m_resident.clear();
}

bool CScrCollTableData::ReadBody(std::istream& is)
{
    m_resident.clear();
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

// A pointer that Resident returned may be dead after this. A block with unsaved records stays
// whatever its id.
void CScrCollTableData::DropSavedBlocks(std::uint16_t keep)
{
    std::erase_if(m_resident, [keep](const auto& entry) { return entry.first != keep && !entry.second->IsDirty(); });
}

// Takes the block from memory or reads it from the file; null when the index is out of range,
// there is no file or the stored block does not fit the directory. The pointer holds until blocks
// are next dropped, which another call for a different block can do, so callers use it at once.
CScrCollDataBlock* CScrCollTableData::Resident(std::size_t index)
{
    if (index >= blocks.size())
        return nullptr;
    const SBlock& entry = blocks[index];
    if (auto it = m_resident.find(entry.id); it != m_resident.end())
        return it->second.get();
    CSubsetFile* file = m_owner ? m_owner->GetSubsetFile() : nullptr;
    if (!file)
        return nullptr;
    // One block from the file at a time beside the one being filled.
    DropSavedBlocks(blocks.back().id);
    auto block = std::make_unique<CScrCollDataBlock>(m_owner->GetHub(), entry.id, valuesPerRecord);
    // A stored block may hold more records than the directory says, since AddRecord can write a
    // block before the directory is next saved. Fewer means that records are missing, and the
    // block is refused.
    if (!file->ReadSubsetDirect(*block) || block->GetValuesPerRecord() != valuesPerRecord
        || block->GetCount() < entry.records)
        return nullptr;
    return m_resident.emplace(entry.id, std::move(block)).first->second.get();
}

bool CScrCollTableData::AddRecord(const std::uint8_t* record, std::uint16_t n)
{
    // The first record fixes the number of values for the table; later ones must match, as all
    // positions are worked out from one record size.
    if (n == 0 || n > CScrCollectedData::kMaxValuesPerRecord || (recordCount > 0 && n != valuesPerRecord))
        return false;
    valuesPerRecord = n;
    const std::uint32_t size = CScrCollDataBlock::RecordSize(n);
    // Sizes in 32 bits: the block's bytes are never taken modulo 65536.
    const bool full = !blocks.empty()
                      && (std::uint32_t(blocks.back().records) * size > kBlockBytes || blocks.back().records == 0xFFFF);
    // The limit is tested before adding, so a block closes at the first count whose bytes pass
    // kBlockBytes, not at an exact size. The test for 0xFFFF keeps the 16-bit record count from
    // wrapping to 0.
    if (blocks.empty() || full) {
        // An id of 0 stands for no owner, a full directory or no id left. The directory has not
        // been touched at that point, so the earlier records stay readable.
        const std::uint16_t id = m_owner && blocks.size() < kMaxBlocks ? m_owner->NextFreeBlockId() : 0;
        if (id == 0) {
            if (m_owner)
                m_owner->OnBlockIdsExhausted();
            return false;
        }
        // The block just closed goes into the file now, while the run goes
        // on (nothing is kept in memory that the file could hold).
        if (CSubsetFile* file = m_owner->GetSubsetFile(); file && MayWrite(m_owner->GetAccessState()))
            SaveBlocks(*file);
        blocks.push_back({id, 0});
        m_resident[id] = std::make_unique<CScrCollDataBlock>(m_owner->GetHub(), id, n);
        // If writing the closed block failed, it is still dirty, so it stays in memory here and a
        // later save tries it again.
        DropSavedBlocks(id);
    }
    CScrCollDataBlock* last = Resident(blocks.size() - 1);
    if (!last)
        return false;
    // The block's count, the directory's count and the total go up together; GetRecord finds its
    // block by the directory's counts.
    last->Append(record);
    ++blocks.back().records;
    ++recordCount;
    return true;
}

SScrRecordView CScrCollTableData::GetRecord(std::uint32_t n)
{
    if (n >= recordCount)
        return {};
    // With blocks of 100 and 80 records, record 130 passes the first block and becomes record 30
    // of the second.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (n < blocks[i].records) {
            const CScrCollDataBlock* block = Resident(i);
            return block ? block->View(static_cast<std::uint16_t>(n)) : SScrRecordView{};
        }
        n -= blocks[i].records;
    }
    return {};
}

std::uint32_t CScrCollTableData::FindRecordByTime(std::uint32_t t)
{
    // Finds the first record whose time is t or later: for times 10, 20 and 30, a t of 20 gives 1,
    // 25 gives 2 and 31 gives 3, the record count. Blocks are scanned from the start and read from
    // the file where needed.
    std::uint32_t index = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CScrCollDataBlock* block = Resident(i);
        if (!block) {
            // The records of an unreadable block are counted though not compared, so the indices
            // after it stay right.
            index += blocks[i].records;
            continue;
        }
        for (std::uint16_t r = 0; r < blocks[i].records; ++r, ++index)
            if (block->TimeAt(r) >= t)
                return index;
    }
    return recordCount;
}

void CScrCollTableData::AddObserver(CScrCollTableDataNotify* observer)
{
    if (observer && m_observers.size() < kMaxObservers)
        m_observers.push_back(observer);
}

void CScrCollTableData::RemoveObserver(CScrCollTableDataNotify* observer)
{
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    *it = m_observers.back();
    m_observers.pop_back();
}

void CScrCollTableData::NotifyObservers()
{
    // A copy is walked, so an observer can add or remove observers from its callback without
    // upsetting the loop.
    const std::vector<CScrCollTableDataNotify*> observers = m_observers;
    for (CScrCollTableDataNotify* o : observers)
        o->OnTableDataChanged();
}

bool CScrCollTableData::SaveBlocks(CSubsetFile& file)
{
    bool ok = true;
    // A block that cannot be written stays dirty, and the others are still tried. Memory is freed
    // once all have gone through, except for the last block, which is still being filled.
    for (auto& [id, block] : m_resident) {
        if (!block->IsDirty())
            continue;
        if (file.WriteSubset(*block))
            block->MarkSaved();
        else
            ok = false;
    }
    if (ok && !blocks.empty())
        DropSavedBlocks(blocks.back().id);
    return ok;
}

bool CScrCollTableData::CopyBlocksInto(CSubsetFile& own, CSubsetFile& target, Hub* hub) const
{
    for (const SBlock& entry : blocks) {
        // Memory goes first, since it may hold records the own file lacks. The block stays dirty,
        // because this write went to another file.
        if (auto it = m_resident.find(entry.id); it != m_resident.end()) {
            if (!target.WriteSubset(*it->second))
                return false;
            continue;
        }
        CScrBlockCopy copy(hub, entry.id);
        if (!own.ReadSubsetDirect(copy) || !target.WriteSubset(copy))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- section

CScrCollectedData::CScrCollectedData(CCoordSubset* sample) : CollectedDataBase(sample)
{
    // The owner is set before InitFromFile, because the tables reach the file, the hub and the
    // free block ids through it.
    for (CScrCollTableData& table : m_tables)
        table.SetOwner(this);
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
    // Tables that the stored version does not have stay empty: version 1 fills the first 32 and
    // leaves the rest at these defaults.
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
    // The times as they were stored, so that the next save writes them back
    // unchanged.
    CTimeStamp start;
    CTimeStamp end;
    start.Read(is);
    end.Read(is);
    if (!is)
        return false;
    SetStartStamp(start);
    SetEndStamp(end);
    // Older versions store no conditions and leave the map empty. Each condition takes 6 bytes, a
    // 32-bit number and a 16-bit value, so a count of 50 needs 300 bytes left.
    if (v >= 4) {
        const std::uint32_t count = bin::Read<std::uint32_t>(is);
        if (!is || count > kMaxRunConditions || bin::BytesLeft(is) < static_cast<std::int64_t>(6) * count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Read into a variable of its own: within one assignment the right side is evaluated
            // first and would take the number's bytes.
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
    for (const CScrCollTableData& table : m_tables)
        if (!table.CopyBlocksInto(*own, target, GetHub()))
            return false;
    return true;
}

bool CScrCollectedData::Save(CSubsetFile* file)
{
    const bool run = file && file == GetSubsetFile() && GetAccessState() == accessvalue::kAnalysis;
    // A run writes its own records: the shared save would ask the other
    // holders and take their older stored tables over what was recorded.
    if (run ? !CCoordSubset::Save(file) // NOLINT(bugprone-parent-virtual-call): the run's own write, above
            : !CollectedDataBase::Save(file))
        return false;
    // The own file gets the blocks that filled since the last save;
    // another file a copy of every one.
    if (file != GetSubsetFile())
        return CopyBlocksInto(*file);
    for (CScrCollTableData& table : m_tables)
        if (!table.SaveBlocks(*file))
            return false;
    // Sent last, when directory and blocks are both in the file: holders reload on this notice and
    // would otherwise find tables whose blocks are not there yet.
    if (run)
        if (Hub* hub = GetHub(); hub && !GetKey().IsNull())
            hub->Notify(this, GetKey(), CBaseRequest(kRunWrittenClass, 0, 0));
    return true;
}

void CScrCollectedData::OnHubNotify(const SHubKey& key, const CBaseRequest& notification)
{
    CollectedDataBase::OnHubNotify(key, notification);
    if (notification.GetClass() != kRunWrittenClass || GetKey().IsNull() || !key.Matches(GetKey()))
        return;
    // Analysis access is how a run holds the data. Its tables may be ahead of the file, so they
    // are not read again; other holders reload and tell their observers if that worked.
    if (GetAccessState() == accessvalue::kAnalysis || !Reload())
        return;
    for (CScrCollTableData& table : m_tables)
        table.NotifyObservers();
    const std::vector<CScrCollDataNotify*> observers = m_observers;
    for (CScrCollDataNotify* o : observers)
        o->OnDataChanged();
}

std::uint16_t CScrCollectedData::NextFreeBlockId() const
{
    std::uint32_t next = kFirstBlockId;
    // Looking at each table's last block is enough, as a new id is above all earlier ones: last
    // ids 2004 and 2007 give 2008. The tables share one range because their blocks are sections of
    // the same file.
    for (const CScrCollTableData& table : m_tables)
        if (!table.blocks.empty())
            next = std::max<std::uint32_t>(next, table.blocks.back().id + 1u);
    return next < kBlockIdLimit ? static_cast<std::uint16_t>(next) : 0;
}

void CScrCollectedData::OnBlockIdsExhausted()
{
    if (m_outOfBlocks)
        return;
    // Set before the message is shown, so records refused while it is open do not bring up
    // another.
    m_outOfBlocks = true;
    const CStr text(kOutOfBlocksText);
    CUserMessage::LogText(text);
    CUserMessage::ShowError(text);
}

void CScrCollectedData::RemoveDataObserver(CScrCollDataNotify* observer)
{
    if (auto it = std::find(m_observers.begin(), m_observers.end(), observer); it != m_observers.end())
        m_observers.erase(it);
}

CScrCollectedData::EBlockResult CScrCollectedData::AddDataBlock(const CScrRecordBlock& block)
{
    return AddDataBlock(block.Bytes().data(), block.Bytes().size());
}

CScrCollectedData::EBlockResult CScrCollectedData::AddDataBlock(const std::uint8_t* p, std::size_t size)
{
    if (!p || size < kBlockHeaderSize)
        return EBlockResult::Refused;
    auto word = [p](std::size_t at) { return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8)); };
    const std::uint16_t table = word(0);
    const std::uint16_t n = word(2);
    const bool complete = word(4) != 0;
    const std::uint16_t sequence = word(6);
    const std::uint16_t count = word(8);
    if (table >= kTableCount)
        return EBlockResult::Ignored;
    // The block's own description of its records is checked against what
    // the message holds and what the table took before.
    const std::uint64_t recordSize = 4u + 4u * std::uint64_t(n);
    // The product is taken in 64 bits, so a large count cannot wrap and pass as fitting. Ten
    // records of 3 values need 160 bytes after the header.
    if (n == 0 || n > kMaxValuesPerRecord || kBlockHeaderSize + count * recordSize > size)
        return EBlockResult::Refused;
    CScrCollTableData& data = m_tables[table];
    // An empty table takes its record layout from the block at hand; once it has records, a block
    // with another number of values is refused.
    if (data.recordCount == 0) {
        m_valuesPerRecord[table] = n;
        m_sequence[table] = 0;
        m_taken[table] = 0;
    } else if (n != data.valuesPerRecord) {
        return EBlockResult::Refused;
    }
    if (sequence != m_sequence[table]) {
        m_sequence[table] = sequence;
        m_taken[table] = 0;
    }
    bool dropped = false;
    // A block can come again as it grows, and m_sequence and m_taken tell which one it is and how
    // far it was taken. With 12 records taken and 20 in this message, records 12 to 19 are added.
    for (std::uint32_t i = m_taken[table]; i < count && !dropped; ++i)
        dropped = !data.AddRecord(p + kBlockHeaderSize + i * recordSize, n);
    // Set to the full count even when a record was dropped, so the refused ones are not tried
    // again with the block's next message.
    m_taken[table] = count;
    data.NotifyObservers();
    const std::vector<CScrCollDataNotify*> observers = m_observers;
    for (CScrCollDataNotify* o : observers)
        o->OnDataChanged();
    if (complete) {
        ++m_sequence[table];
        m_taken[table] = 0;
    }
    return dropped ? EBlockResult::Dropped : EBlockResult::Taken;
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

std::uint32_t CScrCollectedData::GetTableRecordCount(std::size_t table) const
{
    return table < kTableCount ? m_tables[table].recordCount : 0;
}

std::uint16_t CScrCollectedData::GetTableValueCount(std::size_t table) const
{
    return table < kTableCount ? m_tables[table].valuesPerRecord : 0;
}

bool CScrCollectedData::GetTableRecord(std::size_t table, std::uint32_t n, std::uint32_t& time,
                                       std::vector<float>& values) const
{
    // Cleared first, so a false result does not leave the values of an earlier call behind.
    time = 0;
    values.clear();
    if (table >= kTableCount)
        return false;
    // Reading may bring the record's block into memory; the data stay as they are.
    SScrRecordView view = const_cast<CScrCollTableData&>(m_tables[table]).GetRecord(n);
    if (view.IsEmpty())
        return false;
    time = view.time;
    values = std::move(view.values);
    return true;
}
