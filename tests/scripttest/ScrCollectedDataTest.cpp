// The recorded data of a script test fed block by block as the analyzer
// serves them: only new records are taken, complete blocks move the table
// on, damaged blocks are refused, the records roll into file blocks of
// about 55 KB that are read back on demand and follow a Save As, and a
// run whose block ids are used up says so once.

#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "scripttest/CScrCollectedData.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A root holding only the collected data, as the script-test sample does
// (its file's streamed segments from 3100 on, so blocks are sections).
class CScrDataRoot : public CCoordSubset {
public:
    CScrDataRoot(CFileManager* manager, const CFileSpec& path)
        : CCoordSubset(manager, path, accessvalue::kEdit, 1)
    {
        if (CSubsetFile* file = GetSubsetFile())
            file->SetFirstStreamedId(3100);
        collected = std::make_unique<CScrCollectedData>(this);
        InitFromFile();
    }
    ~CScrDataRoot() override { collected.reset(); }
    std::uint16_t GetSubsetType() const override { return 1050; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    bool Save(CSubsetFile* file) override
    {
        file->SetFirstStreamedId(3100);
        return CCoordSubset::Save(file) && collected->Save(file) && file->Commit();
    }
    std::unique_ptr<CScrCollectedData> collected;
};

// A data block as the script channel delivers it; record i has the time
// 1000 * (first + i) ms and values first + i, 10 * (first + i), ...
std::vector<std::uint8_t> Block(std::uint16_t table, std::uint16_t n, bool complete, std::uint16_t sequence,
                                std::uint16_t count, std::uint32_t first = 0, std::uint16_t claimed = 0)
{
    std::ostringstream os;
    bin::Write<std::uint16_t>(os, table);
    bin::Write<std::uint16_t>(os, n);
    bin::Write<std::uint16_t>(os, complete ? 1 : 0);
    bin::Write<std::uint16_t>(os, sequence);
    bin::Write<std::uint16_t>(os, claimed ? claimed : count);
    bin::Write<std::uint16_t>(os, 0);
    for (std::uint32_t i = first; i < first + count; ++i) {
        bin::Write<std::uint32_t>(os, 1000 * i);
        for (std::uint16_t k = 0; k < n; ++k)
            bin::Write<float>(os, static_cast<float>(i * (k ? 10 * k : 1)));
    }
    const std::string s = os.str();
    return {s.begin(), s.end()};
}

using Result = CScrCollectedData::EBlockResult;

Result Feed(CScrCollectedData& data, const std::vector<std::uint8_t>& block)
{
    return data.AddDataBlock(block.data(), block.size());
}

class CCounter : public CScrCollTableDataNotify, public CScrCollDataNotify {
public:
    void OnTableDataChanged() override { order += "t"; }
    void OnDataChanged() override { order += "d"; }
    std::string order;
};

class ScrCollectedDataTest : public test::DocumentHostTest {};

TEST_F(ScrCollectedDataTest, RepeatedAndGrowingBlocksAddOnlyTheirNewRecords)
{
    CScrDataRoot root(&m_manager, Path("feed.SVT"));
    CScrCollectedData& data = *root.collected;
    CScrCollTableData& table = data.GetTable(3);
    CCounter counter;
    table.AddObserver(&counter);
    data.AddDataObserver(&counter);

    EXPECT_EQ(Feed(data, Block(128, 2, false, 0, 3)), Result::Ignored);
    EXPECT_EQ(counter.order, "");
    struct SStep {
        const char* what;
        std::vector<std::uint8_t> block;
        Result result;
        std::uint32_t records;   // the table's records after it
        std::uint16_t sequence;  // the sequence expected next
    };
    const SStep steps[] = {
        {"first three records", Block(3, 2, false, 0, 3), Result::Taken, 3, 0},
        {"the same block again", Block(3, 2, false, 0, 3), Result::Taken, 3, 0},
        {"grown to five", Block(3, 2, false, 0, 5), Result::Taken, 5, 0},
        {"complete with six", Block(3, 2, true, 0, 6), Result::Taken, 6, 1},
        {"next block from its first record", Block(3, 2, false, 1, 2, 6), Result::Taken, 8, 1},
        {"value count 0", Block(3, 0, false, 1, 3, 6), Result::Refused, 8, 1},
        {"another value count", Block(3, 3, false, 1, 3, 6), Result::Refused, 8, 1},
        {"more records claimed than sent", Block(3, 2, false, 1, 3, 6, 900), Result::Refused, 8, 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Feed(data, s.block), s.result);
        EXPECT_EQ(table.GetRecordCount(), s.records);
        EXPECT_EQ(data.GetSequence(3), s.sequence);
    }
    EXPECT_EQ(counter.order, "tdtdtdtdtd") << "each taken block tells the table's, then the data observers";
    for (std::uint32_t i = 0; i < 8; ++i) {
        const SScrRecordView r = table.GetRecord(i);
        EXPECT_EQ(r.time, 1000 * i);
        EXPECT_EQ(r.Value(0), static_cast<float>(i));
        EXPECT_EQ(r.Value(1), static_cast<float>(10 * i));
    }
    EXPECT_TRUE(table.GetRecord(8).IsEmpty());
    EXPECT_EQ(table.FindRecordByTime(2500), 3u);
    EXPECT_EQ(table.FindRecordByTime(99999), 8u);
    table.RemoveObserver(&counter);
    data.RemoveDataObserver(&counter);
}

TEST_F(ScrCollectedDataTest, RecordsRollIntoBlocksThatReadBackAndFollowASaveAs)
{
    // One value per record: 8 bytes, so a block takes 7041 records (it
    // holds 56320 bytes after 7040 and still takes the next one).
    constexpr std::uint32_t kRecords = 7042;
    {
        CScrDataRoot root(&m_manager, Path("roll.SVT"));
        CScrCollectedData& data = *root.collected;
        for (std::uint32_t first = 0; first < kRecords; first += 1000) {
            const auto count = static_cast<std::uint16_t>(std::min<std::uint32_t>(1000, kRecords - first));
            ASSERT_EQ(Feed(data, Block(0, 1, true, static_cast<std::uint16_t>(first / 1000), count, first)),
                      Result::Taken);
        }
        const CScrCollTableData& table = data.GetTable(0);
        ASSERT_EQ(table.blocks.size(), 2u);
        EXPECT_EQ(table.blocks[0], (CScrCollTableData::SBlock{2000, 7041}));
        EXPECT_EQ(table.blocks[1], (CScrCollTableData::SBlock{2001, 1}));
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        ASSERT_TRUE(root.SaveAs(Path("roll-copy.SVT")));
    }
    for (const char* name : {"roll.SVT", "roll-copy.SVT"}) {
        SCOPED_TRACE(name);
        CScrDataRoot back(&m_manager, Path(name));
        CScrCollTableData& table = back.collected->GetTable(0);
        ASSERT_EQ(table.GetRecordCount(), kRecords);
        EXPECT_EQ(table.GetRecord(kRecords - 1).time, 1000 * (kRecords - 1));
        EXPECT_EQ(table.GetRecord(0).Value(0), 0.0f) << "the first block read again";
        EXPECT_EQ(table.GetRecord(7040).Value(0), 7040.0f);
        EXPECT_EQ(table.FindRecordByTime(1000 * 7041), 7041u);
        EXPECT_EQ(back.collected->GetSequence(0), 8) << "eight complete blocks taken";
        // What the user-defined report scripts read.
        const CScriptData& scriptData = *back.collected;
        std::uint32_t time = 0;
        std::vector<float> values;
        EXPECT_TRUE(scriptData.GetTableRecord(0, 7040, time, values));
        EXPECT_EQ(time, 7040000u);
        EXPECT_EQ(values, std::vector<float>{7040.0f});
        EXPECT_FALSE(scriptData.GetTableRecord(0, kRecords, time, values));
        EXPECT_EQ(scriptData.GetTableRecordCount(200), 0u);
    }
}

TEST_F(ScrCollectedDataTest, UsedUpBlockIdsDropRecordsAndSaySoOnce)
{
    test::TakeMessages();
    CScrDataRoot root(&m_manager, Path("full.SVT"));
    CScrCollectedData& data = *root.collected;
    ASSERT_EQ(Feed(data, Block(0, 1, false, 0, 1)), Result::Taken);
    // Another table's last block is the highest id a sample may hold.
    data.GetTable(5).blocks = {{2999, 1}};
    EXPECT_EQ(data.NextFreeBlockId(), 0);
    EXPECT_EQ(Feed(data, Block(0, 1, false, 0, 2)), Result::Taken) << "the open block still takes records";
    EXPECT_EQ(Feed(data, Block(1, 1, false, 0, 2)), Result::Dropped);
    EXPECT_EQ(Feed(data, Block(1, 1, false, 0, 3)), Result::Dropped);
    EXPECT_EQ(data.GetTable(1).GetRecordCount(), 0u);
    EXPECT_TRUE(data.HasRunOutOfBlocks());
    int told = 0;
    for (const auto& m : test::TakeMessages())
        told += m.text == CStr(9671) ? 1 : 0;
    EXPECT_EQ(told, 2) << "once to the program log, once to the user";
}

// A table's live views register themselves: ten at most (an eleventh is
// not told), and one leaving hands its place to the last one, so the
// others keep being told in that order.
TEST_F(ScrCollectedDataTest, ATableTellsTenViewsAtMostAndALeavingOneIsReplacedByTheLast)
{
    struct CNamed : CScrCollTableDataNotify {
        CNamed(std::string& log, char name) : log(log), name(name) {}
        void OnTableDataChanged() override { log += name; }
        std::string& log;
        char name;
    };
    CScrDataRoot root(&m_manager, Path("views.SVT"));
    CScrCollectedData& data = *root.collected;
    std::string told;
    std::vector<std::unique_ptr<CNamed>> views;
    for (char c = 'a'; c <= 'k'; ++c)
        views.push_back(std::make_unique<CNamed>(told, c));
    for (const auto& v : views)
        data.GetTable(2).AddObserver(v.get());
    ASSERT_EQ(Feed(data, Block(2, 1, false, 0, 1)), Result::Taken);
    EXPECT_EQ(told, "abcdefghij") << "the eleventh view is not registered";
    told.clear();
    data.GetTable(2).RemoveObserver(views[1].get());
    data.GetTable(2).RemoveObserver(views[10].get());
    ASSERT_EQ(Feed(data, Block(2, 1, false, 0, 2)), Result::Taken);
    EXPECT_EQ(told, "ajcdefghi") << "the last view takes the place of the one that left";
    for (const auto& v : views)
        data.GetTable(2).RemoveObserver(v.get());
    told.clear();
    ASSERT_EQ(Feed(data, Block(2, 1, false, 0, 3)), Result::Taken);
    EXPECT_EQ(told, "");
}

} // namespace
