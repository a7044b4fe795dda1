// The diagnostic schedule of a unit: its file round-trips every field and
// has the size it claims, a damaged section gives the defaults, a window's
// handled mark lets go only once the window closed (also across midnight),
// the monthly day 30 falls due only on the 31st, and each frequency files
// its results in its own folder.

#include "instrument/InstrumentTestSupport.h"

#include "datafiles/CFileSpec.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "foundation/CFormat.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "support/FakeMessagePresenter.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

constexpr std::int64_t kSaturday = 1709942400; // Saturday 9 March 2024, 00:00 UTC

std::int64_t At(int hour, int minute, int second) { return kSaturday + hour * 3600 + minute * 60 + second; }

class ScheduleData : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"UTC0"};
    os::CSteppedClock clock{0, kSaturday};
    test::TempDir dir{"porosa-schedule"};
    void SetUp() override { os::SetClock(&clock); }
    void TearDown() override { os::SetClock(nullptr); }
    std::string Path() const { return dir.Path() + "/hw/scheddiagtestsDEM001.dat"; }
    std::string Results() const { return dir.Path() + "/service/userdiag"; }
    std::unique_ptr<CScrScheduleDiagnosticData> Open()
    {
        return std::make_unique<CScrScheduleDiagnosticData>(Path(), nullptr, Results());
    }
};

TEST_F(ScheduleData, EveryFieldSurvivesTheFileAndTheSizeIsWhatIsWritten)
{
    auto data = Open();
    EXPECT_TRUE(data->IsAttached()) << "a missing file is created";
    EXPECT_TRUE(os::FileExists(Path()));
    EXPECT_TRUE(data->IsEmpty());
    auto& weekly = data->Schedule(CScrScheduleDiagnosticData::Weekly);
    weekly.windowStart = CScrScheduleDiagnosticData::TimeOfDay(22 * 3600);
    weekly.windowEnd = CScrScheduleDiagnosticData::TimeOfDay(2 * 3600);
    weekly.tests = {CStr(u"/data/service/template/leak.SVT"), CStr(u"/data/service/template/valves.SVT")};
    weekly.optionFlag = true;
    weekly.optionValue = 45;
    weekly.runMark = true;
    data->Schedule(CScrScheduleDiagnosticData::Once).tests = {CStr(u"/data/once.SVT")};
    data->SetWeekday(3);
    data->SetDayOfMonth(30);
    data->SetFrequency(CScrScheduleDiagnosticData::Weekly);
    std::ostringstream bytes;
    ASSERT_TRUE(data->Write(bytes));
    EXPECT_EQ(bytes.str().size(), data->GetSize());
    ASSERT_TRUE(data->Save());

    // 23:00 lies inside the 22:00 to 02:00 window: the mark stays on reload.
    clock.SetUnix(At(23, 0, 0));
    auto again = Open();
    ASSERT_TRUE(again->Reload());
    const auto& w = again->GetEntry(CScrScheduleDiagnosticData::Weekly);
    EXPECT_EQ(w.tests, weekly.tests);
    EXPECT_EQ(w.windowStart, weekly.windowStart);
    EXPECT_EQ(w.windowEnd, weekly.windowEnd);
    EXPECT_TRUE(again->GetAskFirst(CScrScheduleDiagnosticData::Weekly));
    EXPECT_EQ(w.optionValue, 45);
    EXPECT_TRUE(again->IsHandled(CScrScheduleDiagnosticData::Weekly));
    EXPECT_EQ(again->GetTestCount(CScrScheduleDiagnosticData::Once), 1);
    EXPECT_EQ(again->GetWeekday(), 3);
    EXPECT_EQ(again->GetMonthDay(), 30);
    EXPECT_EQ(again->GetFrequency(), CScrScheduleDiagnosticData::Weekly);
    EXPECT_FALSE(again->IsEmpty());

    // Resetting the once frequency leaves the others alone.
    again->ResetOnceEntry();
    EXPECT_EQ(again->GetTestCount(CScrScheduleDiagnosticData::Once), 0);
    EXPECT_EQ(again->GetTestCount(CScrScheduleDiagnosticData::Weekly), 2);
}

TEST_F(ScheduleData, ADamagedSectionGivesTheDefaults)
{
    auto data = Open();
    data->Schedule(CScrScheduleDiagnosticData::Daily).tests = {CStr(u"/x.SVT")};
    // Version 1, two times, then a test count far beyond any real schedule.
    std::istringstream damaged(std::string("\x01", 1) + std::string(16, '\0') + std::string("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(data->Read(damaged));
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_EQ(data->GetEntry(0).optionValue, CScrScheduleDiagnosticData::kDefaultPromptMinutes);
}

// A schedule written by a newer program is not guessed at: its section is
// refused whole and the defaults stand, as for a damaged one.
TEST_F(ScheduleData, ASectionOfANewerVersionIsRefused)
{
    auto data = Open();
    data->Schedule(CScrScheduleDiagnosticData::Daily).tests = {CStr(u"/x.SVT")};
    std::ostringstream bytes;
    ASSERT_TRUE(data->Write(bytes));
    std::string section = bytes.str();
    ASSERT_EQ(section[0], '\x01');
    for (char version : {'\x01', '\x02'}) {
        section[0] = version;
        auto other = Open();
        std::istringstream in(section);
        EXPECT_EQ(other->Read(in), version == '\x01') << int(version);
        EXPECT_EQ(other->GetTestCount(CScrScheduleDiagnosticData::Daily), version == '\x01' ? 1 : 0) << int(version);
    }
}

TEST_F(ScheduleData, AHandledMarkIsClearedOnlyOnceItsWindowClosed)
{
    auto data = Open();
    const struct {
        const char* name;
        int start, end; // seconds of the day
        std::int64_t now;
        bool kept;
    } cases[] = {
        {"across midnight, 23:00 inside", 22 * 3600, 2 * 3600, At(23, 0, 0), true},
        {"across midnight, 01:00 inside", 22 * 3600, 2 * 3600, At(1, 0, 0), true},
        {"across midnight, its last second", 22 * 3600, 2 * 3600, At(2, 0, 0), true},
        {"across midnight, closed at 02:00:01", 22 * 3600, 2 * 3600, At(2, 0, 1), false},
        {"across midnight, closed at 12:00", 22 * 3600, 2 * 3600, At(12, 0, 0), false},
        {"daytime, inside", 10 * 3600, 11 * 3600, At(10, 30, 0), true},
        {"daytime, after it", 10 * 3600, 11 * 3600, At(11, 0, 1), false},
        {"daytime, next morning before it", 10 * 3600, 11 * 3600, At(9, 0, 0), false},
        {"one-second window, the second after", 8 * 3600, 8 * 3600, At(8, 0, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& daily = data->Schedule(CScrScheduleDiagnosticData::Daily);
        daily.windowStart = CScrScheduleDiagnosticData::TimeOfDay(c.start);
        daily.windowEnd = CScrScheduleDiagnosticData::TimeOfDay(c.end);
        data->SetHandled(CScrScheduleDiagnosticData::Daily, true);
        data->ClearPassedHandled(c.now);
        EXPECT_EQ(data->IsHandled(CScrScheduleDiagnosticData::Daily), c.kept);
    }
}

// The instrument system's due rule over this schedule: the monthly day 30
// (the 31st) never falls due on the 30th or on a month's 1st.
TEST_F(ScheduleData, TheMonthlyDayThirtyFallsDueOnlyOnTheThirtyFirst)
{
    os::CTestEventLoop loop(clock);
    insttest::SetUnit(1, "DEM001");
    CInstrumentSystemBase system(nullptr);
    system.Init(std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(1)), 0);
    auto owned = Open();
    auto& data = *owned;
    system.SetScheduleData(std::move(owned));
    data.SetDayOfMonth(30);
    auto& monthly = data.Schedule(CScrScheduleDiagnosticData::Monthly);
    monthly.windowStart = CScrScheduleDiagnosticData::TimeOfDay(0);
    monthly.windowEnd = CScrScheduleDiagnosticData::TimeOfDay(86399);
    constexpr std::int64_t kMarch30 = 1711756800 + 12 * 3600; // Saturday 30 March 2024, noon UTC
    EXPECT_FALSE(system.IsDue(0, kMarch30));
    EXPECT_TRUE(system.IsDue(0, kMarch30 + 86400));            // 31 March
    EXPECT_FALSE(system.IsDue(0, kMarch30 + 2 * 86400));       // 1 April
    EXPECT_FALSE(system.IsDue(0, kMarch30 + 31 * 86400));      // 30 April, April has no 31st
    system.DeleteDiagnosticData();
    insttest::ResetUnits();
}

TEST_F(ScheduleData, EachFrequencyFilesItsResultsInItsOwnFolder)
{
    auto data = Open();
    std::vector<std::string> folders;
    for (int f = 0; f < 4; ++f) {
        const std::string folder = data->GetResultsFolder(f).ToUtf8();
        EXPECT_EQ(folder.rfind(Results() + "/", 0), 0u) << folder;
        EXPECT_NE(folder.find(CScrScheduleDiagnosticData::FrequencyName(f).ToUtf8()), std::string::npos);
        EXPECT_TRUE(os::DirectoryExists(folder)) << "made at construction: " << folder;
        folders.push_back(folder);
    }
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(std::unique(folders.begin(), folders.end()), folders.end());
    // The frequency last shown in a dialog does not decide the folder.
    data->SetFrequency(CScrScheduleDiagnosticData::Once);
    EXPECT_NE(data->GetResultsFolder(CScrScheduleDiagnosticData::Daily), data->GetResultsFolder(3));
    EXPECT_TRUE(data->GetResultsFolder(4).IsEmpty());
}

TEST_F(ScheduleData, AFileThatCannotBeMadeKeepsTheScheduleInMemory)
{
    os::WriteFileAtomic(dir.Path() + "/blocker", "a file, not a folder");
    test::CFakeMessagePresenter presenter;
    const std::string path = dir.Path() + "/blocker/" + std::string(60, 'd') + "/sched.dat";
    CScrScheduleDiagnosticData data(path, nullptr, std::string());
    EXPECT_FALSE(data.IsAttached());
    // The user is told once, with the path shortened to fit the notice.
    const CStr shortPath = CFileSpec(CStr::FromUtf8(path)).GetCompactPath(54);
    EXPECT_LE(shortPath.GetLength(), 54);
    EXPECT_EQ(shortPath.Right(9), CStr(u"sched.dat"));
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0], (CFormat(CStr(CScrScheduleDiagnosticData::kNoticeCannotOpen)) % shortPath).Str());
    EXPECT_FALSE(data.Save());
    data.Schedule(2).tests = {CStr(u"/x.SVT")};
    EXPECT_EQ(data.GetTestCount(2), 1);
}

TEST_F(ScheduleData, ANewScheduleAndAResetEntryHoldTheDefaultsAndResetTouchesOneFrequency)
{
    auto data = Open();
    const auto isDefault = [&](int f) {
        const auto& e = data->GetEntry(f);
        return e.windowStart == CScrScheduleDiagnosticData::DefaultWindowTime() && e.windowEnd == e.windowStart &&
               e.tests.empty() && !e.optionFlag && e.optionValue == 15 && !e.runMark;
    };
    for (int f = CScrScheduleDiagnosticData::Monthly; f <= CScrScheduleDiagnosticData::Once; ++f)
        EXPECT_TRUE(isDefault(f)) << "frequency " << f;
    EXPECT_EQ(data->GetFrequency(), CScrScheduleDiagnosticData::Monthly);
    EXPECT_EQ(data->GetWeekday(), 0);
    EXPECT_EQ(data->GetMonthDay(), 0);

    for (int f = CScrScheduleDiagnosticData::Monthly; f <= CScrScheduleDiagnosticData::Once; ++f) {
        auto& e = data->Schedule(f);
        e.windowStart = CScrScheduleDiagnosticData::TimeOfDay(3600);
        e.tests = {CStr(u"/data/service/template/leak.SVT")};
        e.optionFlag = true;
        e.optionValue = 60;
        e.runMark = true;
    }
    data->ResetOnceEntry();
    EXPECT_TRUE(isDefault(CScrScheduleDiagnosticData::Once));
    for (int f = CScrScheduleDiagnosticData::Monthly; f < CScrScheduleDiagnosticData::Once; ++f)
        EXPECT_FALSE(isDefault(f)) << "frequency " << f << " is not the once entry";
}

} // namespace
