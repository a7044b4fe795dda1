// The unit's problem-report data and the report made from a unit: the five
// texts survive their file, and a report of a unit without chosen files
// holds its five entries in order, with the problem description's CR LF
// made LF in the archive and in what the user keeps; a problem-report or
// schedule file that cannot be made is named in a notice.

#include "instrument/InstrumentTestSupport.h"

#include "datafiles/CFileSpec.h"
#include "diagnostics/CProblemDiagnosticData.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "foundation/CFormat.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> EntryNames(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    zip_close(zip);
    return names;
}

TEST(ProblemDiagnosticData, TheFiveTextsSurviveTheirFile)
{
    test::TempDir dir("porosa-probdata");
    const std::string path = dir.Path() + "/hw/probdiagDEM001.dat";
    {
        CProblemDiagnosticData data(path);
        ASSERT_TRUE(data.IsAttached());
        for (int i = 0; i < 5; ++i)
            data.SetUserInfo(i, CStr::FromUtf8("text " + std::to_string(i) + (i == 1 ? "\nsecond line" : "")));
        ASSERT_TRUE(data.Save());
        data.SetUserInfo(0, CStr(u"typed, then cancelled"));
        ASSERT_TRUE(data.Reload());
        EXPECT_EQ(data.GetUserInfo(0).ToUtf8(), "text 0") << "a reload drops what was not saved";
    }
    CProblemDiagnosticData again(path);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(again.GetUserInfo(i).ToUtf8(), "text " + std::to_string(i) + (i == 1 ? "\nsecond line" : ""));
    // The section: version byte 1, then the five text records in order,
    // its announced size the bytes written.
    std::ostringstream section(std::ios::out | std::ios::binary);
    ASSERT_TRUE(again.Write(section));
    const std::string bytes = section.str();
    ASSERT_EQ(bytes.size(), again.GetSize());
    EXPECT_EQ(bytes.front(), '\x01');
    std::ostringstream texts(std::ios::out | std::ios::binary);
    for (int i = 0; i < 5; ++i)
        again.GetUserInfo(i).Write(texts);
    EXPECT_EQ(bytes.substr(1), texts.str());
}

TEST(ProblemDiagnosticData, AUnitsReportHoldsItsFiveEntriesInOrder)
{
    test::TempDir root("porosa-probunit");
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    os::GetSettingsFile().Reload();
    {
        os::CSteppedClock clock(0, 1709942400);
        os::CTestEventLoop loop(clock);
        insttest::SetUnit(1, "DEM001");
        CInstrumentSystemBase system(nullptr);
        auto config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(1));
        system.Init(config, 0);
        os::CreateDirectories(config->GetHardwareFolder());
        os::WriteFileAtomic(config->GetCalibrationFileSpec(), "calibration");
        // The log names its files "<serial>.*"; the report takes the one it writes.
        std::string log = system.GetEventLog()->GetFileSpec();
        ASSERT_EQ(log.substr(log.size() - 2), ".*");
        log.replace(log.size() - 1, 1, "log");
        if (!os::FileExists(log))
            os::WriteFileAtomic(log, "log");

        CProblemDiagnosticData data(config->GetProbDiagFileSpec());
        data.SetUserInfo(1, CStr(u"leaks\r\nat night"));
        CStr free(u"more\r\ntext");
        const std::string archive = root.Path() + "/report.zip";
        const SProblemReportResult result = CreateProblemReport(system, data, {}, free, archive);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.missing.empty());
        const auto slash = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
        EXPECT_EQ(EntryNames(archive),
                  (std::vector<std::string>{"UserInformation.TXT", slash(os::GetSettingsFile().Path()),
                                            slash(config->GetInfoFileSpec()), slash(log),
                                            slash(config->GetCalibrationFileSpec())}));
        EXPECT_EQ(data.GetUserInfo(1).ToUtf8(), "leaks\nat night");
        EXPECT_EQ(free.ToUtf8(), "more\ntext");
        EXPECT_EQ(DefaultProblemReportName(CStr(u"DEM/001"), 2026, 3, 9).ToUtf8().find('/'), std::string::npos);
        EXPECT_NE(DefaultProblemReportName(CStr(u"DEM001"), 2026, 3, 9).ToUtf8().find("DEM001 2026-03-09"),
                  std::string::npos);
    }
    insttest::ResetUnits();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
}

// A unit's problem-report or schedule file that cannot be made (a file
// stands where its folder should be): the data stay in memory and the user
// is told which file, the schedule's path shortened as its notice shows it.
TEST(DiagnosticFiles, AFileThatCannotBeMadeIsNamedInANotice)
{
    test::TempDir dir("porosa-diagfiles");
    ASSERT_TRUE(os::WriteFileAtomic(dir.Path() + "/blocker", "a file, not a folder"));
    const std::string report = dir.Path() + "/blocker/probdiagDEM001.dat";
    const std::string schedule = dir.Path() + "/blocker/scheddiagtestsDEM001.dat";
    test::CFakeMessagePresenter presenter;
    CProblemDiagnosticData reportData(report);
    CScrScheduleDiagnosticData scheduleData(schedule, nullptr, std::string());
    const std::vector<CStr> expected = {
        (FormatFromResource(CProblemDiagnosticData::kNoticeCannotOpen) % CStr::FromUtf8(report)).Str(),
        (FormatFromResource(CScrScheduleDiagnosticData::kNoticeCannotOpen) %
         CFileSpec(CStr::FromUtf8(schedule)).GetCompactPath(54))
            .Str()};
    EXPECT_EQ(presenter.notices, expected);
    EXPECT_FALSE(reportData.IsAttached());
    EXPECT_FALSE(scheduleData.IsAttached());
}

} // namespace
