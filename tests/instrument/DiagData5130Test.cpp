// The unit's diagnostic records: the counts and the nitrogen Po ring in
// their section of the unit's configuration data file, a restart reading
// them back, a zero outgas rate ignored, several changes told once, and a
// section that cannot be read giving the defaults.

#include "InstrumentTestSupport.h"

#include "datafiles/CSubsetFile.h"
#include "instrument/CDiagData5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class DiagData : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        insttest::SetUnit(7, "DEM100");
        config = std::make_shared<CInstConfig5130>(7);
        instrument = std::make_unique<CInstrument>(link, config);
    }
    void TearDown() override
    {
        instrument.reset();
        os::SetDataRootOverride(m_previousRoot);
    }

    struct CCounter : CDiagData5130::CObserver {
        void OnDiagDataChanged() override { ++told; }
        int told = 0;
    };

    test::TempDir m_dir{"porosa-diag"};
    std::string m_previousRoot;
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    CCommDataLink link{physical};
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CInstrument> instrument;
};

TEST_F(DiagData, CountsAndTheNitrogenRingSurviveARestart)
{
    {
        CDiagData5130 diag(*instrument);
        CCounter counter;
        diag.AddObserver(&counter);
        EXPECT_EQ(counter.told, 1) << "an observer is told at once";
        diag.CountAnalysisStarted();
        diag.CountAnalysisStarted();
        diag.CountAnalysisCompleted();
        diag.OnDiagValue(0.0F);
        EXPECT_EQ(diag.GetOutgasRate(), 0.0F) << "a rate of 0 is no reading";
        diag.OnDiagValue(2.5e-5F);
        // 103 values: the ring of 100 keeps the last 100, oldest first.
        for (int i = 0; i < 103; ++i)
            diag.AddNitrogenP0(700.0F + static_cast<float>(i));
        EXPECT_EQ(counter.told, 1) << "nothing told before the 100 ms";
        loop.Advance(200);
        EXPECT_EQ(counter.told, 2) << "several changes, one notice";
        diag.RemoveObserver(&counter);
    }
    const CDiagData5130 again(*instrument);
    EXPECT_EQ(again.GetStarted(), 2);
    EXPECT_EQ(again.GetCompleted(), 1);
    EXPECT_FLOAT_EQ(again.GetOutgasRate(), 2.5e-5F);
    const std::vector<float> ring = again.GetNitrogenP0Values();
    ASSERT_EQ(ring.size(), 100u);
    EXPECT_FLOAT_EQ(ring.front(), 703.0F);
    EXPECT_FLOAT_EQ(ring.back(), 802.0F);
}

TEST_F(DiagData, TheSectionHasItsSizeAndAnUnreadableOneGivesTheDefaults)
{
    {
        CDiagData5130 diag(*instrument);
        diag.CountAnalysisStarted();
        EXPECT_EQ(diag.GetSize(), 429u);
    }
    // A record version the program does not know: nothing is taken.
    {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetConfigDataFileSpec())), SHubKey(), 3);
        ASSERT_TRUE(file.IsLoaded());
        ASSERT_TRUE(file.HasSubset(CDiagData5130::kSubsetType));
    }
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(config->GetConfigDataFileSpec(), bytes));
    const auto at = bytes.find(std::string("\x01\x01\x01\x00\x00\x00", 6));
    ASSERT_NE(at, std::string::npos) << "container and record 0 versions, then started = 1";
    bytes[at + 1] = 9;
    ASSERT_TRUE(os::WriteFileAtomic(config->GetConfigDataFileSpec(), bytes));
    const CDiagData5130 again(*instrument);
    EXPECT_EQ(again.GetStarted(), 0);
}

} // namespace
