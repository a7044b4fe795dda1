// The event log's daily rewrite keeps the newest 10,000 entries whatever
// their age and category, and of the older ones exactly those whose
// category has a retention period and whose stamp is not older than it.

#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NInstLog;

constexpr std::int64_t kRetentionNow = 1700000000;
constexpr std::int64_t kRetentionDay = 86400;

std::vector<std::string> StoredTexts(const std::string& path)
{
    std::string bytes;
    os::ReadWholeFile(path, bytes);
    std::istringstream is(bytes, std::ios::binary);
    std::vector<std::string> texts;
    CStr text;
    std::uint16_t category = 0;
    CTimeStamp stamp;
    while (ReadRecord(is, text, category, stamp))
        texts.push_back(text.ToUtf8());
    return texts;
}

} // namespace

TEST(LogRetention, RewriteKeepsTheNewestByCountAndTheRestByAge)
{
    test::ScopedTimeZone utc("UTC");
    os::CSteppedClock clock(0, kRetentionNow);
    os::SetClock(&clock);
    const std::string section = "Unit 37";
    os::CIniFile& settings = os::GetSettingsFile();
    settings.WriteString(section, "Serial", "LOGR");
    settings.WriteString(section, "LogFileUpdate", "");
    settings.WriteString(section, "Analysis", "30");
    settings.WriteString(section, "Message", "none"); // not a number: 0 days, only entries of now
    settings.WriteString(section, "Service", "1");
    // Calibration and Conductivity keep their default of 90 days.
    auto config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(37));
    auto log = MakeInstLog(config);
    const std::string path = os::GetDataRoot() + "/Hardware/LOGR.log";
    os::CreateDirectories(os::GetDataRoot() + "/Hardware");

    // Older than the newest 10,000: judged by age. Name prefix "keep" marks
    // the ones to stay.
    const struct {
        const char* text;
        std::uint16_t category;
        std::int64_t age;  // seconds before now
    } old[] = {
        {"drop analysis 30 d + 1 s", 0, 30 * kRetentionDay + 1},    {"keep analysis 30 d", 0, 30 * kRetentionDay},
        {"drop calibration 90 d + 1 s", 1, 90 * kRetentionDay + 1}, {"keep calibration 90 d", 1, 90 * kRetentionDay},
        {"drop message 1 s", 2, 1},                        {"keep message now", 2, 0},
        {"drop service 1 d + 1 s", 3, kRetentionDay + 1},           {"keep service 1 d", 3, kRetentionDay},
        {"drop conductivity 90 d + 1 s", 4, 90 * kRetentionDay + 1}, {"keep conductivity 90 d", 4, 90 * kRetentionDay},
        {"drop category 5, however new", 5, 0},
        {"drop the newest beyond the count", 0, 365 * kRetentionDay},
    };
    std::ostringstream file(std::ios::binary);
    for (const auto& e : old)
        WriteRecord(file, CStr::FromUtf8(e.text), e.category, CTimeStamp(kRetentionNow - e.age));
    // The newest 10,000 with the entry logged below: a year old and of a
    // category without a retention period, kept all the same.
    const std::size_t inCount = kKeptWhateverAge - 1;
    for (std::size_t i = 0; i < inCount; ++i)
        WriteRecord(file, CStr::FromUtf8("count " + std::to_string(i)), i == 0 ? 0 : 5,
                    CTimeStamp(kRetentionNow - 365 * kRetentionDay));
    ASSERT_TRUE(test::WriteFileBytes(path, file.str()));

    log->LogText(2, CTimeStamp(kRetentionNow), CStr(u"logged now"), 0);
    os::SetClock(nullptr);

    std::vector<std::string> expected;
    for (const auto& e : old)
        if (std::string(e.text).rfind("keep", 0) == 0)
            expected.push_back(e.text);
    for (std::size_t i = 0; i < inCount; ++i)
        expected.push_back("count " + std::to_string(i));
    expected.push_back("logged now");
    const std::vector<std::string> stored = StoredTexts(path);
    EXPECT_EQ(stored.size(), expected.size());
    // Compare the judged entries one by one (a mismatch in 10,000 lines is unreadable).
    for (std::size_t i = 0; i < std::min<std::size_t>(12, std::min(stored.size(), expected.size())); ++i)
        EXPECT_EQ(stored[i], expected[i]) << i;
    EXPECT_TRUE(stored == expected);
    EXPECT_FALSE(settings.GetString(section, "LogFileUpdate").empty());
}
