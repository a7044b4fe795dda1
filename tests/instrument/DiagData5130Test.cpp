// The unit's diagnostic records: the counts and the nitrogen Po ring in
// their section of the unit's state file, a restart reading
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

#include <array>
#include <cmath>
#include <cstring>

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

// The records are there from the unit's start, before any analysis or
// diagnostics window asks for them, and read the unit's stored section.
TEST_F(DiagData, TheInstrumentKeepsItsRecordsFromItsStart)
{
    {
        CDiagData5130 earlier(*instrument);
        earlier.CountAnalysisStarted();
    }
    instrument.reset();
    instrument = std::make_unique<CInstrument>(link, config);
    const std::shared_ptr<CDiagData5130> own = instrument->GetDiagData();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetStarted(), 1);
}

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
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetSetupFileSpec())), SHubKey(), 3);
        ASSERT_TRUE(file.IsLoaded());
        ASSERT_TRUE(file.HasSubset(CDiagData5130::kSubsetType));
    }
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(config->GetSetupFileSpec(), bytes));
    const auto at = bytes.find(std::string("\x01\x01\x01\x00\x00\x00", 6));
    ASSERT_NE(at, std::string::npos) << "container and record 0 versions, then started = 1";
    bytes[at + 1] = 9;
    ASSERT_TRUE(os::WriteFileAtomic(config->GetSetupFileSpec(), bytes));
    const CDiagData5130 again(*instrument);
    EXPECT_EQ(again.GetStarted(), 0);
}

// The section is kept in the unit's state file. One that an earlier version
// left in the configuration data file is taken over: its counts are read
// from there while the state file has none, and the next save puts them in
// the state file, which wins from then on.
TEST_F(DiagData, TheRecordsLiveInTheStateFileAndAnEarlierCopyIsTakenOver)
{
    const std::string state = config->GetSetupFileSpec();
    const std::string former = config->GetConfigDataFileSpec();
    const auto holdsSection = [](const std::string& path) {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 3);
        return file.IsLoaded() && file.HasSubset(CDiagData5130::kSubsetType);
    };
    {
        CDiagData5130 diag(*instrument);
        diag.CountAnalysisStarted();
        diag.CountAnalysisStarted();
    }
    EXPECT_TRUE(holdsSection(state));
    EXPECT_FALSE(holdsSection(former));

    // As an earlier version left it: the section only in the data file.
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(state, bytes));
    ASSERT_TRUE(os::WriteFileAtomic(former, bytes));
    os::RemoveFile(state);
    {
        CDiagData5130 diag(*instrument);
        EXPECT_EQ(diag.GetStarted(), 2) << "taken over from the configuration data file";
        diag.CountAnalysisCompleted();
    }
    EXPECT_TRUE(holdsSection(state));
    {
        // The copy left behind in the data file no longer counts.
        CDiagData5130 diag(*instrument);
        diag.CountAnalysisStarted();
    }
    const CDiagData5130 again(*instrument);
    EXPECT_EQ(again.GetStarted(), 3);
    EXPECT_EQ(again.GetCompleted(), 1);
}

TEST_F(DiagData, PoStatisticsSkipRepeatsAndZerosAndAreBackAfterARestart)
{
    {
        CDiagData5130 diag(*instrument);
        for (const float v : {700.0F, 700.0F, 0.0F, 704.0F, 702.0F})
            diag.AddNitrogenP0(v);
        const CDiagData5130::SP0Stats& s = diag.GetNitrogenP0Stats();
        EXPECT_EQ(s.count, 3) << "a repeat of the last value and 0 are not stored";
        EXPECT_DOUBLE_EQ(s.mean, 702.0);
        EXPECT_DOUBLE_EQ(s.minimum, 700.0);
        EXPECT_DOUBLE_EQ(s.maximum, 704.0);
        EXPECT_NEAR(s.twoSigma, 2.0 * std::sqrt(8.0 / 3.0), 1e-9) << "population, not sample, deviation";
    }
    const CDiagData5130 again(*instrument);
    const CDiagData5130::SP0Stats& s = again.GetNitrogenP0Stats();
    EXPECT_EQ(s.count, 3) << "the statistics are recomputed from the stored ring on load";
    EXPECT_DOUBLE_EQ(s.mean, 702.0);
    EXPECT_DOUBLE_EQ(s.maximum, 704.0);
}

TEST_F(DiagData, TheHundredAndFirstValueOverwritesEntryZero)
{
    CDiagData5130 diag(*instrument);
    for (int i = 1; i <= 101; ++i)
        diag.AddNitrogenP0(static_cast<float>(i));
    const std::vector<float> ring = diag.GetNitrogenP0Values();
    ASSERT_EQ(ring.size(), 100u);
    EXPECT_FLOAT_EQ(ring.front(), 2.0F);
    EXPECT_FLOAT_EQ(ring.back(), 101.0F);
    EXPECT_EQ(diag.GetNitrogenP0Stats().count, 100);
    EXPECT_DOUBLE_EQ(diag.GetNitrogenP0Stats().minimum, 2.0) << "entry 0 (value 1) was overwritten";
    EXPECT_DOUBLE_EQ(diag.GetNitrogenP0Stats().mean, 51.5);
}

TEST_F(DiagData, AWritePositionOutsideTheRingGivesTheDefaults)
{
    for (const std::int32_t bad : {100, -1}) {
        // One copy of the section: the one written below.
        os::RemoveFile(config->GetSetupFileSpec());
        {
            CDiagData5130 diag(*instrument);
            diag.CountAnalysisStarted();
            diag.AddNitrogenP0(700.0F);
        }
        std::string bytes;
        ASSERT_TRUE(os::ReadWholeFile(config->GetSetupFileSpec(), bytes));
        // The last copy written is the live one (the file keeps the older
        // segments until it is compacted).
        const auto at = bytes.rfind(std::string("\x01\x01\x01\x00\x00\x00", 6));
        ASSERT_NE(at, std::string::npos);
        // Section offset 21: the ring's write position.
        std::memcpy(&bytes[at + 21], &bad, 4);
        ASSERT_TRUE(os::WriteFileAtomic(config->GetSetupFileSpec(), bytes));
        const CDiagData5130 again(*instrument);
        EXPECT_EQ(again.GetStarted(), 0) << bad;
        EXPECT_EQ(again.GetNitrogenP0Stats().count, 0) << bad;
        os::RemoveFile(config->GetSetupFileSpec());
    }
}

TEST_F(DiagData, OutgasLampsAgainstTheLimit)
{
    const float limit = CDiagData5130::OutgasLimit();
    EXPECT_NEAR(limit, 2.0466e-5, 1e-9);
    struct Case {
        double factor;
        std::array<bool, 5> lit;
    };
    const Case cases[] = {
        {0.0, {false, false, false, false, false}},  {0.2, {false, false, false, false, false}},
        {0.5, {true, false, false, false, false}},   {0.75, {true, true, false, false, false}},
        {1.0, {true, true, true, true, false}},      {2.0, {true, true, true, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiagData5130::OutgasLamps(static_cast<float>(c.factor * limit), limit), c.lit) << c.factor;
}

TEST_F(DiagData, ServiceCycleAndDaysLeftFromTheSettings)
{
    const std::string section = "Unit 7";
    struct Case {
        const char* cycle;
        int days;
    };
    for (const Case c : {Case{"400", 365}, Case{"0", 365}, Case{"30", 30}, Case{"none", 365}}) {
        os::GetSettingsFile().WriteString(section, "RoughingPumpServiceCycle", c.cycle);
        const CDiagData5130 diag(*instrument);
        EXPECT_EQ(diag.GetServiceCycleDays(), c.days) << c.cycle;
    }
    // A reset after January 2038 (beyond 32 bits) with a 30-day cycle.
    const std::int64_t reset = 2200000000;
    os::GetSettingsFile().WriteString(section, "RoughingPumpServiceCycle", "30");
    os::GetSettingsFile().WriteString(section, "PumpServiceResetTime", std::to_string(reset));
    struct Due {
        double daysAgo;
        int left;
    };
    for (const Due d : {Due{10.0, 20}, Due{30.4, 0}, Due{31.6, -1}}) {
        clock.SetUnix(reset + static_cast<std::int64_t>(d.daysAgo * 86400.0) - clock.NowMs() / 1000);
        const CDiagData5130 diag(*instrument);
        EXPECT_EQ(diag.GetServiceResetTime(), reset);
        ASSERT_TRUE(diag.IsServiceDueKnown());
        EXPECT_EQ(diag.GetServiceDaysLeft(), d.left) << d.daysAgo;
    }
    // A reset starts the cycle now and is kept in the settings file.
    CDiagData5130 diag(*instrument);
    ASSERT_TRUE(diag.ResetRecord(CDiagData5130::kRecordServiceDue));
    EXPECT_EQ(diag.GetServiceDaysLeft(), 30);
    EXPECT_EQ(os::GetSettingsFile().GetString(section, "PumpServiceResetTime"), std::to_string(clock.NowUnix()));
    EXPECT_FALSE(diag.ResetRecord(4));
}

} // namespace
