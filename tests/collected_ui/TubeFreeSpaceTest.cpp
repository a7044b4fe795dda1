// The tube form's "free space from a sample" button: a sample whose
// analyzer measured both free spaces gives them and its non-ideality
// factor to the tube; a sample with entered free spaces, or a file that is
// no sample, leaves the tube as it was.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"

#include "sample/CSampleTube.h"
#include "sample_ui/CSampleTubeDataEditor.h"
#include "sample_ui/CSampleTubeEditor.h"
#include "sample_ui/EditorFixture.h"

#include <gtest/gtest.h>

namespace {

class TubeFreeSpaceTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        test::EditorFixture::SetUp();
    }
    void TearDown() override
    {
        test::EditorFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }
    static CGasAdsCollectedData& Collected(CGasAdsSample& sample)
    {
        return dynamic_cast<CGasAdsCollectedData&>(*sample.GetGasAdsCollectedData());
    }
    CContainer host{u"Tube"_s};
};

TEST_F(TubeFreeSpaceTest, TubeTakesTheMeasuredFreeSpacesOfASample)
{
    {
        auto measured = NewSample("measured.SMP");
        CGasAdsCollectedData& data = Collected(*measured);
        data.GetFreeSpaceData().type = FreeSpaceMeasured;
        data.GetFreeSpaceData().nonIdeality = 4.5e-05;
        data.SetMeasuredAmbientFreeSpace(15.25, 1);
        data.SetMeasuredAnalysisFreeSpace(47.5, 2);
        double warm = 0, cold = 0, alpha = 0;
        ASSERT_TRUE(data.GetMeasuredFreeSpace(warm, cold, alpha));
        measured->SetStatus(1);
        ASSERT_TRUE(measured->SaveAs(Path("M.SMP")));

        auto entered = NewSample("entered.SMP");
        EXPECT_FALSE(Collected(*entered).GetMeasuredFreeSpace(warm, cold, alpha)) << "entered kind: nothing measured";
        Collected(*entered).SetMeasuredAnalysisFreeSpace(30.0, 2);
        EXPECT_FALSE(Collected(*entered).GetMeasuredFreeSpace(warm, cold, alpha)) << "only one side measured";
        ASSERT_TRUE(entered->SaveAs(Path("E.SMP")));
    }

    auto sample = NewSample("tube.SMP");
    CSampleTube& tube = *sample->GetSampleTube();
    tube.GetData().TubeType = 2;
    CSampleTubeEditor editor(TubeEditorTemplate(tube), &tube, &host);
    ASSERT_NE(editor.GetDataEditor(), nullptr);
    CSampleTubeData& values = tube.GetData();

    struct SCase {
        const char* file;
        bool taken;
        double warm, cold, alpha;
    };
    const SCase cases[] = {
        {"E.SMP", false, 1.0, 1.0, CSampleTubeData::kDefaultNonIdeality},
        {"missing.SMP", false, 1.0, 1.0, CSampleTubeData::kDefaultNonIdeality},
        {"M.SMP", true, 15.25, 47.5, 4.5e-05},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(editor.GetDataEditor()->TakeFreeSpaceFrom(Path(c.file)), c.taken);
        EXPECT_DOUBLE_EQ(values.FreeSpace1, c.warm);
        EXPECT_DOUBLE_EQ(values.FreeSpace2, c.cold);
        EXPECT_DOUBLE_EQ(values.NonIdeality, c.alpha);
    }
}

} // namespace
