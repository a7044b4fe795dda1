// File > Import of an older sample file in the running program: the older
// file's point choices ("this report used this point") become each report's
// pressure range and leave-out bits in the converted sample, so its BET
// report uses the points the older BET report used and no others.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/CSampleFileConversion.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/CollectedReportOptions.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/os/Files.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "sample/CGasAdsSample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 3072-byte older head ("SK" family, measured): eight adsorption points
// at 0.05 .. 0.40 of the entered Po of 760 mmHg, mass 0.5 g, 77.35 K; the
// report flag byte of each point (bit 0: the BET and Langmuir reports used
// the point).
std::string OlderHead(const std::vector<std::uint8_t>& flags)
{
    std::string bytes(3072, '\0');
    const auto at = [&bytes](std::size_t offset, auto value) {
        std::memcpy(bytes.data() + offset, &value, sizeof(value));
    };
    at(0, std::uint8_t{3});
    at(193, 0.5f);
    const std::uint16_t n = 8;
    at(1700, n);
    at(1702, n);
    at(1704, std::uint16_t{1});
    at(1706, std::uint16_t{2});
    std::memcpy(bytes.data() + 1708, "03/04/99", 8);
    std::memcpy(bytes.data() + 1716, "10:20:30", 8);
    at(1740, 0.1f);
    at(1744, 0.05f);
    at(1748, std::uint8_t{1});
    for (std::uint16_t i = 0; i < n; ++i) {
        at(1750 + 4u * i, 760.0f * 0.05f * static_cast<float>(i + 1));
        at(1990 + 4u * i, 40.0f + 10.0f * static_cast<float>(i));
        at(2230 + 2u * i, static_cast<std::uint16_t>(i + 1));
        at(2350 + i, i < flags.size() ? flags[i] : std::uint8_t{0});
    }
    at(2538, 77.35f);
    at(2542, 298.0f);
    at(2546, 760.0f);
    return bytes;
}

} // namespace

TEST(ProgramOldSampleImport, TheBETReportUsesThePointsTheOlderFileSelected)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        const std::string older = samples + "/older";
        os::CreateDirectories(older);
        // The older BET report used points 3 and 5 (0.15 and 0.25), not 4.
        const std::string source = older + "/SKTEST.DAT";
        ASSERT_TRUE(test::WriteFileBytes(source, OlderHead({0, 0, 1, 0, 1, 0, 0, 0})));

        const std::string target = samples + "/IMPORTED.SMP";
        CSampleFileConversion conversion(*frame);
        std::uint16_t type = 0;
        ASSERT_EQ(conversion.ConvertFile(CFileSpec(CStr::FromUtf8(source)), 0, CFileSpec(CStr::FromUtf8(target)), false,
                                         type),
                  1)
            << conversion.GetLog().ToUtf8();

        progtest::CDialogAnswers answers;
        CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, target);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        const auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        const auto* options = GetSamplePart<CSampleReportOptions>(*sample);
        const auto* data = GetSamplePart<CGasAdsCollectedData>(*sample);
        ASSERT_NE(options, nullptr);
        ASSERT_NE(data, nullptr);
        const CGasCollPressTable& table = data->GetPressureTable();
        ASSERT_EQ(table.GetCount(), 8u);

        SReportPressureRange range;
        ASSERT_TRUE(options->GetPressureRange(ReportID::kBET, range));
        EXPECT_TRUE(range.relative);
        EXPECT_NEAR(range.low, 0.125, 1e-6) << "halfway between the first used point and the one below";
        EXPECT_NEAR(range.high, 0.275, 1e-6) << "halfway between the last used point and the one above";

        const std::vector<std::uint16_t>& reports = table.Rows().GetReportList();
        const auto at = std::find(reports.begin(), reports.end(), ReportID::kBET);
        ASSERT_NE(at, reports.end());
        const auto bit = static_cast<std::uint16_t>(at - reports.begin());
        std::vector<std::uint16_t> used;
        for (std::uint16_t i = 0; i < table.GetCount(); ++i) {
            const double p = table.GetAt(i).ValueAtConst(1);
            if (p > range.low && p < range.high && !table.GetAt(i).TestFlag(bit))
                used.push_back(i);
        }
        EXPECT_EQ(used, (std::vector<std::uint16_t>{2, 4})) << "the point between them is left out";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
