// An imported older sample whose points cannot be reduced says so in the
// import's messages; the reduction status is not dropped on the way.

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "CollectedSampleFixture.h"
#include "sample/SampleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// A 3072-byte older sample head of kind 3 (measured) with four points, the
// given sample mass, entered Po 760 mmHg at 77.35 K and a free space.
std::string ReductionHead(float mass)
{
    std::string r(3072, '\0');
    // Copies the value's own bytes to the offset, so the argument's type sets the field width:
    // `0.1f` fills four bytes, `std::uint16_t{2}` two. Nothing checks the bounds, so offset plus
    // size must stay within 3072.
    auto put = [&r](std::size_t offset, auto value) { std::memcpy(r.data() + offset, &value, sizeof value); };
    put(0, std::uint8_t{3});
    put(193, mass);
    put(1700, std::uint16_t{2});
    put(1702, std::uint16_t{4});
    put(1704, std::uint16_t{3});
    put(1706, std::uint16_t{2});
    std::memcpy(r.data() + 1708, "03/04/99", 8);
    std::memcpy(r.data() + 1716, "10:20:30", 8);
    put(1740, 0.1f);
    put(1744, 0.05f);
    put(1748, std::uint8_t{1});
    const float pressures[] = {76.0f, 228.0f, 608.0f, 380.0f};
    const float quantities[] = {10.0f, 20.0f, 30.0f, 25.0f};
    // The three columns lie in separate arrays, floats four bytes apart and minutes two. For i = 3
    // the writes go to 1762, 2002 and 2236.
    for (std::size_t i = 0; i < 4; ++i) {
        put(1750 + 4 * i, pressures[i]);
        put(1990 + 4 * i, quantities[i]);
        put(2230 + 2 * i, static_cast<std::uint16_t>(i + 1));
    }
    put(2538, 77.35f);
    put(2542, 298.0f);
    put(2546, 760.0f);
    put(710, std::uint8_t{4});
    return r;
}

class ImportReductionStatusTest : public test::CollectedSampleFixture {};

} // namespace

TEST_F(ImportReductionStatusTest, AnImportWhosePointsCannotBeReducedSaysSo)
{
    // Only the mass differs between the cases. Without one the quantities cannot be expressed per
    // gram, and the import must say so.
    const struct {
        float mass;
        int status;
    } cases[] = {{0.5f, kReduceOk}, {0.0f, kReduceCannotReduce}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mass);
        {
            // Both passes write the same name, hence `trunc`. The enclosing block closes the
            // stream, so the bytes are on disk before the import reads them.
            std::ofstream out(Path("SKRED.DAT").NativePath(), std::ios::binary | std::ios::trunc);
            const std::string head = ReductionHead(c.mass);
            out.write(head.data(), static_cast<std::streamsize>(head.size()));
        }
        auto sample = NewSample(c.mass > 0 ? "good.SMP" : "nomass.SMP");
        CStr messages;
        ASSERT_EQ(sample->ImportFile(messages, Path("SKRED.DAT"), 0), 1);
        auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        // The failed reduction still leaves all four points in the data; only the status and the
        // message tell the cases apart.
        ASSERT_EQ(data.GetPointCount(), 4u);
        EXPECT_EQ(data.GetReductionStatus(), c.status);
        const bool said = messages.Find(CStr(CGasAdsCollectedData::kTextCannotReduce)) != -1;
        EXPECT_EQ(said, c.status != kReduceOk) << messages.ToUtf8();
    }
}

TEST(ReductionStatusText, EachFailedStatusHasAMessageAndSuccessNone)
{
    CGasAdsCollectedData data(nullptr);
    EXPECT_TRUE(data.DescribeRecalculation(kReduceOk).IsEmpty());
    for (int status : {kReduceNegativeTemperature, kReduceSmoothingFailed, kReduceIncompletePo, kReduceCannotReduce})
        EXPECT_FALSE(data.DescribeRecalculation(status).IsEmpty()) << status;
    // An incomplete Po has no text of its own: it is described by pressure caption 1.
    EXPECT_EQ(data.DescribeRecalculation(kReduceIncompletePo), data.GetPressureCaption(1));
}
