// The user-defined report in a sample whose point choices come from an
// older file: the report's slots and the isotherm points their scripts get.

#include <gtest/gtest.h>

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollPressTable.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/CGasAdsSample.h"
#include "sample/SampleFixture.h"
#include "sample/SampleParts.h"
#include "userreports/CUDRType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A sample with the program's report types, the user-defined one included.
class UDROlderChoicesTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SetFileSubsystem(&m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        InstallUserDefinedReportType();
        RegisterGasAdsReportList(m_files);
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetGasAdsReportTypeFactory(ReportID::kUserDefined, nullptr);
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
    }
    static CGasAdsReportOpt& Options(CGasAdsSample& sample)
    {
        return dynamic_cast<CSampleReportOptions&>(*sample.GetReportOptions()).GetOptions();
    }
    CFileSubsystem m_files{u"5135"_s};
};

} // namespace

// The scripts of a user-defined report see the points within their slot's
// range. When the point choices of an older file become ranges, every
// slot takes the range made of the report's choice (points 2 to 5 of 8:
// 0.125 to 0.325), whatever range it held, and its script gets those four
// points, not the whole isotherm. An older file that chose no point for
// the report (the imported older formats have no place for it) leaves the
// slots' ranges as they were rather than hiding every point.
TEST_F(UDROlderChoicesTest, AnOlderFilesPointChoiceReachesEverySlotsRange)
{
    const std::vector<double> relative{0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    const std::vector<double> all(relative);
    const std::vector<double> chosen(relative.begin() + 2, relative.begin() + 6);
    // Slot 3 held 0.1 to 0.2 (relative), slot 4 228 to 266 mmHg (absolute).
    const std::vector<double> slot3{0.1, 0.15, 0.2};
    const std::vector<double> slot4{0.3, 0.35};
    struct Case {
        bool chosen;
        std::array<std::vector<double>, 5> seen;
    };
    const Case cases[] = {{true, {chosen, chosen, chosen, chosen, chosen}}, {false, {all, all, all, slot3, slot4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        auto sample = NewSample(c.chosen ? "chosen.SMP" : "unchosen.SMP");
        auto* collected = GetSamplePart<CGasAdsCollectedData>(*sample);
        ASSERT_NE(collected, nullptr);
        auto* user = Options(*sample).GetReportList().FindReportAs<NGasAds::CUDRType>();
        ASSERT_NE(user, nullptr);
        const auto& slots = user->GetState()->configs;
        slots[3]->range.Set(0.1, 0.2, 1);
        slots[4]->range.Set(0.3 * 760.0, 0.35 * 760.0, 0);

        std::vector<double> measured;
        for (double r : relative)
            measured.push_back(r * 760.0);
        const std::vector<double> amounts(relative.size(), 1.0);
        CGasCollPressTable& table = collected->GetPressureTable();
        ASSERT_TRUE(table.SetPoints(measured, relative, amounts, amounts, 7));
        const std::vector<std::uint16_t>& ids = table.Rows().GetReportList();
        const auto bit = static_cast<std::uint16_t>(std::find(ids.begin(), ids.end(), NGasAds::CUDRType::kReportId) -
                                                    ids.begin());
        ASSERT_LT(bit, ids.size());
        for (std::uint16_t i = 2; i <= 5 && c.chosen; ++i)
            table.GetAt(i).SetFlag(bit, true);

        sample->GetReportOptions()->InitPointSelections();
        const std::shared_ptr<GADList> sets = BuildGasAdsDataSets(*sample);
        ASSERT_NE(sets->GetAt(0), nullptr);
        for (std::size_t n = 0; n < slots.size(); ++n) {
            SCOPED_TRACE(n);
            const NGasAds::CPyScript::SData data = NGasAds::CPyScript::FillUDRSampleInfo(*sets->GetAt(0),
                                                                                         slots[n]->range);
            const std::vector<double>& expected = c.seen[n];
            EXPECT_EQ(data.relative, expected);
            EXPECT_EQ(data.adsorptionCount, static_cast<int>(expected.size()));
            if (c.chosen) {
                EXPECT_DOUBLE_EQ(slots[n]->range.GetMinimum(), 0.125);
                EXPECT_DOUBLE_EQ(slots[n]->range.GetMaximum(), 0.325);
                EXPECT_TRUE(slots[n]->range.IsRelative());
            }
        }
    }
}
