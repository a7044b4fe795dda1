#pragma once
// A folder with a file manager as document host, the stand-in sample log
// and a default sample, for the document tests.

#include "datafiles/CSubsetOptions.h"
#include "datafiles/TestParts.h"
#include "sample/CSampleLog.h"
#include "sample/CGasAdsSample.h"
#include "sample/SampleStandIns.h"

#include <memory>
#include <vector>

namespace test {

class SampleFixture : public DocumentHostTest {
protected:
    void SetUp() override
    {
        DocumentHostTest::SetUp();
        InstallSampleLog();
        m_default = NewGasAdsDefaultSample(&m_manager, Path("porosa.SMP"), u"5135"_s, accessvalue::kEdit);
        ASSERT_TRUE(m_default->IsComplete());
        SetDefaultGasAdsSample(m_default.get());
    }
    void TearDown() override
    {
        SetDefaultGasAdsSample(nullptr);
        m_default.reset();
        DocumentHostTest::TearDown();
    }

    std::unique_ptr<CGasAdsSample> NewSample(const char* name, std::int32_t access = accessvalue::kEdit)
    {
        auto sample = NewGasAdsSampleIn(&m_manager, Path(name), access);
        EXPECT_TRUE(sample->IsComplete()) << name;
        return sample;
    }
    static CCollectedDataStandIn& Data(CGasAdsSample& sample)
    {
        return dynamic_cast<CCollectedDataStandIn&>(*sample.GetGasAdsCollectedData());
    }
    // An isotherm: adsorption points at the given relative pressures with
    // quantity 10 * p + 1, then desorption points.
    static void SetIsotherm(CGasAdsSample& sample, const std::vector<double>& adsorption,
                            const std::vector<double>& desorption = {})
    {
        std::vector<SSamplePoint> points;
        for (const double p : adsorption)
            points.push_back({p, 10 * p + 1, 2 * p, 760 * p, 5});
        for (const double p : desorption)
            points.push_back({p, 10 * p + 2, 0, 760 * p, 7});
        Data(sample).SetPoints(points, adsorption.size());
    }

    std::unique_ptr<CGasAdsSample> m_default;
};

// A set of subset options with the given field flags on.
inline std::shared_ptr<CSubsetOptions> OptionsWith(const std::vector<std::int32_t>& flags)
{
    auto set = std::make_shared<CSubsetOptions>();
    for (const std::int32_t id : flags)
        set->SetFieldFlag(id, true);
    return set;
}

} // namespace test
