// The tube form's "free space from a sample" button: a sample whose
// analyzer measured both free spaces gives them and its non-ideality
// factor to the tube; a sample with entered free spaces, a file that is
// no sample, or measured values the tube's fields cannot hold leave the
// tube as it was, and the user is told why.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "foundation/CFormat.h"

#include "sample/CSampleTube.h"
#include "sample_ui/CSampleTubeDataEditor.h"
#include "sample_ui/CSampleTubeEditor.h"
#include "sample_ui/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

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
    OpenLogWithPresenter();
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

        // A measurement whose ambient side came out below nothing (a port
        // volume larger than the measured volume taken off it).
        auto wrong = NewSample("wrong.SMP");
        Collected(*wrong).GetFreeSpaceData().type = FreeSpaceMeasured;
        Collected(*wrong).SetMeasuredAmbientFreeSpace(-2.5, 1);
        Collected(*wrong).SetMeasuredAnalysisFreeSpace(47.5, 2);
        ASSERT_TRUE(Collected(*wrong).GetMeasuredFreeSpace(warm, cold, alpha));
        ASSERT_DOUBLE_EQ(warm, -2.5);
        wrong->SetStatus(1);
        ASSERT_TRUE(wrong->SaveAs(Path("R.SMP")));
    }

    auto sample = NewSample("tube.SMP");
    CSampleTube& tube = *sample->GetSampleTube();
    tube.GetData().TubeType = 2;
    CSampleTubeEditor editor(TubeEditorTemplate(tube), &tube, &host);
    ASSERT_NE(editor.GetDataEditor(), nullptr);
    CSampleTubeData& values = tube.GetData();

    // said: the start of the one box the user sees (none when taken).
    struct SCase {
        const char* file;
        bool taken;
        double warm, cold, alpha;
        const char* said;
    };
    const std::string noneMeasured = (FormatFromResource(52600) % u"E.SMP").StrUtf8();
    const std::string outside =
        (FormatFromResource(52601) % u"R.SMP" % -2.5 % 47.5 % CSampleTubeData::kDefaultNonIdeality).StrUtf8();
    const SCase cases[] = {
        {"E.SMP", false, 1.0, 1.0, CSampleTubeData::kDefaultNonIdeality, noneMeasured.c_str()},
        {"missing.SMP", false, 1.0, 1.0, CSampleTubeData::kDefaultNonIdeality, "missing.SMP"},
        {"R.SMP", false, 1.0, 1.0, CSampleTubeData::kDefaultNonIdeality, outside.c_str()},
        {"M.SMP", true, 15.25, 47.5, 4.5e-05, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        m_presenter.boxes.clear();
        EXPECT_EQ(editor.GetDataEditor()->TakeFreeSpaceFrom(Path(c.file)), c.taken);
        if (c.said == nullptr) {
            EXPECT_TRUE(m_presenter.boxes.empty());
        } else {
            ASSERT_EQ(m_presenter.boxes.size(), 1u);
            const std::string shown = m_presenter.boxes.front().text.ToUtf8();
            EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
        }
        EXPECT_DOUBLE_EQ(values.FreeSpace1, c.warm);
        EXPECT_DOUBLE_EQ(values.FreeSpace2, c.cold);
        EXPECT_DOUBLE_EQ(values.NonIdeality, c.alpha);
    }
}

} // namespace
