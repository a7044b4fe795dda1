// A recording script end to end on the simulated analyzer: the monitor
// sends it, fetches the recorded table block by block into the script-test
// sections' collected data, stops recording when the script has ended, and
// the saved file reopens with every record.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/CScrCommTransportSim.h"
#include "link/CScrSim5130.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "scripttest/CScrAnlMon.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/CScrMonChannel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The script-test sample's file with its collected data only.
class CRunRoot : public CCoordSubset {
public:
    CRunRoot(CFileManager* manager, const CFileSpec& path) : CCoordSubset(manager, path, accessvalue::kEdit, 1)
    {
        if (CSubsetFile* file = GetSubsetFile())
            file->SetFirstStreamedId(3100);
        // The section is attached to this root before InitFromFile runs; the reopening at the end
        // of the test makes no further load call.
        collected = std::make_unique<CScrCollectedData>(this);
        InitFromFile();
    }
    // Drops the section while the root it was given is still a whole CRunRoot; plain member
    // destruction would come only after this body.
    ~CRunRoot() override { collected.reset(); }
    std::uint16_t GetSubsetType() const override { return 1050; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    // The target may be another file than the one the constructor prepared, so the first streamed
    // id is set on it again. The chain stops at the first failure, and Commit comes last so that a
    // partly written set of sections is not committed.
    bool Save(CSubsetFile* file) override
    {
        file->SetFirstStreamedId(3100);
        return CCoordSubset::Save(file) && collected->Save(file) && file->Commit();
    }
    std::unique_ptr<CScrCollectedData> collected;
};

// A service test in miniature: its blocks go into the sample's collected
// data; the sample is saved after every block and at the end.
class CRunMonitor : public CScrAnlMon {
public:
    CRunMonitor(IScrMonTransport& channel, CRunRoot& root, std::vector<std::uint8_t> script, std::int32_t steps)
        : CScrAnlMon(channel, nullptr, 0), m_root(root), m_script(std::move(script)), m_steps(steps)
    {
    }
    CStr GetTitle() const override { return u"Recording"_s; }
    CStr GetPromptText(std::uint16_t, std::uint16_t) const override { return CStr(); }
    // Hands out a copy of the bytes the test compiled beforehand, so m_script stays intact if the
    // script is asked for again.
    bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) override
    {
        buffer = m_script;
        steps = m_steps;
        return true;
    }
    // Counts deliveries, not complete blocks: AddDataBlock also answers Taken for a block that has
    // grown or is repeated. Any other answer fails the test, but the run goes on.
    void TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t) override
    {
        ++blocks;
        EXPECT_EQ(m_root.collected->AddDataBlock(block, size), CScrCollectedData::EBlockResult::Taken);
    }
    // An empty file spec saves into the root's own file.
    void SaveSamples() override { EXPECT_TRUE(m_root.SaveAs(CFileSpec())); }
    void OnFinished() override
    {
        finished = true;
        EXPECT_TRUE(m_root.SaveAs(CFileSpec()));
    }
    int blocks = 0;
    bool finished = false;

private:
    // Held by reference, so the root must outlive the monitor; the test declares it first for that
    // reason.
    CRunRoot& m_root;
    std::vector<std::uint8_t> m_script;
    std::int32_t m_steps;
};

class ScrRunEndToEndTest : public test::DocumentHostTest {};

TEST_F(ScrRunEndToEndTest, ARecordingScriptFillsItsTableBlockByBlockAndTheFileReopensWithEveryRecord)
{
    // 120 times: wait a second, store one row of two recorded channels.
    RegisterStandardScriptSteps();
    CScrAnlScript script(0);
    auto repeat = std::make_unique<CScrAnlRepeatStart>();
    repeat->Count = 120;
    // Inserting the repeat start also brings its repeat stop, so the wait at 1 and the store at 2
    // land between them: start, wait, store, stop.
    script.InsertNewStep(std::move(repeat), 0);
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->Kind = CScrAnlWaitStep::kSeconds;
    wait->Seconds = 1.0;
    script.InsertNewStep(std::move(wait), 1);
    auto store = std::make_unique<CScrAnlStoreRecording>();
    // Two channels are switched on, which makes the two values per record checked after the run.
    store->Data.Record[0] = 1;
    store->Data.Record[3] = 1;
    script.InsertNewStep(std::move(store), 2);
    CScrScript5130 buffer(CScrScript5130::kScriptCapacity);
    script.PrepareCompile(nullptr);
    ASSERT_EQ(script.Compile(buffer, nullptr), 1);

    // Simulated time starts at 0 and moves only when the loop is advanced, so two minutes of
    // recording need no real waiting.
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    // The layers are built from the bottom up: demo analyzer, link, script channel, then the
    // adapter the monitor talks to. The step simulation plugs into the demo at the side.
    CDemoPhysical5130 demo(1);
    CCommDataLink link(demo);
    CScrCommTransport channel(link, 4);
    CScrSim5130 sim;
    demo.AnalysisScript().SetStepSim(&sim);
    CScrMonChannel adapter(channel);
    {
        CRunRoot root(&m_manager, Path("run.SVT"));
        ASSERT_TRUE(root.SaveAs(CFileSpec()));
        CRunMonitor monitor(adapter, root, buffer.DetachBuffer(), script.GetStepCount());
        monitor.Start();
        // Each turn advances one simulated second. The script waits 120 seconds in all, so 2000
        // turns leave ample room, and a run that hangs ends in a failed assertion instead of an
        // endless loop.
        for (int second = 0; second < 2000 && !monitor.finished; ++second)
            loop.Advance(1000);
        ASSERT_TRUE(monitor.finished) << "the run never ended";
        EXPECT_EQ(channel.GetScriptState(), 0) << "stop recording reached the analyzer";
        const CScrCollTableData& table = root.collected->GetTable(0);
        EXPECT_EQ(table.GetRecordCount(), 120u);
        EXPECT_EQ(table.GetValuesPerRecord(), 2);
        EXPECT_GE(monitor.blocks, 2) << "the table came block by block";
    }
    // The simulation is declared after the demo and so destroyed before it; unplugging it here
    // keeps the demo from holding a dangling pointer.
    demo.AnalysisScript().SetStepSim(nullptr);

    // The recording root went out of scope with the block above, so these records come from the
    // saved file and not from its memory.
    CRunRoot back(&m_manager, Path("run.SVT"));
    CScrCollTableData& table = back.collected->GetTable(0);
    ASSERT_EQ(table.GetRecordCount(), 120u);
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < table.GetRecordCount(); ++i) {
        const SScrRecordView r = table.GetRecord(i);
        ASSERT_FALSE(r.IsEmpty()) << i;
        // Equal times pass too; only a step backwards fails.
        EXPECT_GE(r.time, last) << "records in the order they were recorded";
        last = r.time;
    }
    // Times are in milliseconds: 120 rows a second apart end near 120000, so the bound leaves some
    // slack.
    EXPECT_GT(last, 100000u) << "two minutes of recording";
}

} // namespace
