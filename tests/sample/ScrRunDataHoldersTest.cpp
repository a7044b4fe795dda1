// A script test's recorded data while a run and other windows hold its
// file: the run's save keeps its records whoever else holds the file, and
// the other holders follow what it wrote.

#include "sample/SampleFixture.h"

#include "foundation/BinaryIO.h"
#include "sample/CScrSample.h"
#include "scripttest/CScrCollectedData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A data block of table 0 with count one-value records (times 0, 1, 2 s).
std::vector<std::uint8_t> Block(std::uint16_t count)
{
    std::ostringstream os;
    for (const std::uint16_t word : {0, 1, 0, 0, static_cast<int>(count), 0})
        bin::Write<std::uint16_t>(os, word);
    for (std::uint32_t i = 0; i < count; ++i) {
        bin::Write<std::uint32_t>(os, 1000 * i);
        bin::Write<float>(os, static_cast<float>(i));
    }
    const std::string s = os.str();
    return {s.begin(), s.end()};
}

class CDataCounter : public CScrCollDataNotify {
public:
    void OnDataChanged() override { ++told; }
    int told = 0;
};

class ScrRunDataHolders : public test::SampleFixture {};

// The run (access 5) saves three records while the file is also open for
// editing (4) and for reading (3): the records reach the file, and both
// other holders read them at once and tell their views.
TEST_F(ScrRunDataHolders, TheRunsSaveKeepsItsRecordsAndTheOtherHoldersFollow)
{
    {
        auto fresh = CreateScrSample(0, &m_manager, Path("run.SVT"), accessvalue::kEdit);
        ASSERT_TRUE(fresh->SaveAs(CFileSpec()));
    }
    auto run = CreateScrSample(0, &m_manager, Path("run.SVT"), accessvalue::kAnalysis);
    ASSERT_EQ(run->GetAccessState(), accessvalue::kAnalysis);
    auto editor = CreateScrSample(0, &m_manager, Path("run.SVT"), accessvalue::kEdit);
    ASSERT_EQ(editor->GetAccessState(), accessvalue::kEdit);
    auto reader = CreateScrSample(0, &m_manager, Path("run.SVT"), accessvalue::kRead);
    CDataCounter editorViews;
    editor->GetScrCollectedData()->AddDataObserver(&editorViews);

    const auto block = Block(3);
    ASSERT_EQ(run->GetScrCollectedData()->AddDataBlock(block.data(), block.size()),
              CScrCollectedData::EBlockResult::Taken);
    ASSERT_TRUE(run->Save(run->GetSubsetFile()));
    EXPECT_EQ(run->GetScrCollectedData()->GetTable(0).GetRecordCount(), 3u) << "the run keeps its records";
    EXPECT_EQ(editor->GetScrCollectedData()->GetTable(0).GetRecordCount(), 3u);
    EXPECT_EQ(reader->GetScrCollectedData()->GetTable(0).GetRecordCount(), 3u);
    EXPECT_EQ(editorViews.told, 1);
    EXPECT_EQ(reader->GetScrCollectedData()->GetTable(0).GetRecord(2).Value(0), 2.0f);

    editor->GetScrCollectedData()->RemoveDataObserver(&editorViews);
    run.reset();
    editor.reset();
    reader.reset();
    auto back = CreateScrSample(0, &m_manager, Path("run.SVT"), accessvalue::kRead);
    EXPECT_EQ(back->GetScrCollectedData()->GetTable(0).GetRecordCount(), 3u) << "the records reached the file";
}

} // namespace
