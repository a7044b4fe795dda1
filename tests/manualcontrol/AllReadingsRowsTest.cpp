// The all-readings rows: which rows exist, their values and units.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ManualControlTestSupport.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "manualcontrol/CAllReadingsRows.h"

namespace {

using K = CAllReadingsRows::EKind;

// Controls are numbered from a base plus the zero-based port, so with four ports 15200 to 15203
// and 15233 to 15236 have rows, and 15204 and 15237 are the first that must be missing. The
// template also depends on the port count: 30086 for six, 30087 for four, 30088 for two.
TEST(AllReadingsRows, FourPortsUseTheirTemplateAndRowsForPortsZeroToThree)
{
    CAllReadingsRows rows(*mctest::Config(4));
    EXPECT_EQ(rows.GetTemplate(), 30087);
    for (unsigned p = 0; p < 4; ++p) {
        EXPECT_NE(rows.FindRow(15200 + p), nullptr);
        EXPECT_NE(rows.FindRow(15233 + p), nullptr);
    }
    EXPECT_EQ(rows.FindRow(15204), nullptr);
    EXPECT_EQ(rows.FindRow(15237), nullptr);
    EXPECT_EQ(CAllReadingsRows::TemplateFor(6), 30086);
    EXPECT_EQ(CAllReadingsRows::TemplateFor(2), 30088);
}

TEST(AllReadingsRows, TransducerRowsFollowTheOptions)
{
    // A missing row is only half of the rule: its control, and for 15219 the caption too, must
    // also be listed among the hidden controls.
    const auto hidden = [](const CAllReadingsRows& r, unsigned id) {
        const auto& h = r.GetHiddenControls();
        return std::find(h.begin(), h.end(), id) != h.end();
    };
    CAllReadingsRows none(*mctest::Config(6));
    EXPECT_EQ(none.FindRow(15219), nullptr) << "no 10-range row without option D";
    EXPECT_TRUE(hidden(none, 15219) && hidden(none, CAllReadingsRows::kCaption10));
    EXPECT_EQ(none.FindRow(15220), nullptr);

    // The flags after the port count are options A, B, C and D in that order, so this is C with D.
    CAllReadingsRows c(*mctest::Config(6, false, false, true, true));
    ASSERT_NE(c.FindRow(15220), nullptr);
    EXPECT_EQ(c.FindRow(15220)->kind, K::mTorr100);
    EXPECT_EQ(c.GetLowRangeCaptionText(), 30087);
    EXPECT_NE(c.FindRow(15219), nullptr);

    // With B instead of C the same control 15220 stays but changes its kind, and a caption text of
    // 0 takes the place of 30087.
    CAllReadingsRows b(*mctest::Config(6, false, true, false));
    ASSERT_NE(b.FindRow(15220), nullptr);
    EXPECT_EQ(b.FindRow(15220)->kind, K::Torr1);
    EXPECT_EQ(b.GetLowRangeCaptionText(), 0);
}

TEST(AllReadingsRows, ValuesComeFromTheirOffsets)
{
    CAllReadingsRows rows(*mctest::Config(6));
    std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
    // The values are exact as floats, so the text can be compared as "123.25" without rounding
    // differences.
    wire::Put<float>(record.data(), manrec::PortA(2), 123.25f);
    wire::Put<float>(record.data(), manrec::PortA(2) + manrec::kSecondOffset, 124.5f);
    wire::Put<float>(record.data(), manrec::PortB(5), 760.0f);
    wire::Put<float>(record.data(), manrec::kReading1, 25.5f);
    rows.ApplyRecord(record.data(), record.size());
    const auto* port2 = rows.FindRow(15202);
    ASSERT_NE(port2, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(port2->value), 123.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(port2->second), 124.5f);
    EXPECT_EQ(rows.TextsOf(*port2).value, CStr(u"123.25"));
    // 15238 is 15233 + 5, the second group's row for port 5, matching PortB(5) above.
    EXPECT_FLOAT_EQ(static_cast<float>(rows.FindRow(15238)->value), 760.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(rows.FindRow(15221)->value), 25.5f);
    EXPECT_FALSE(rows.TextsOf(*port2).unit.IsEmpty());
    rows.ApplyRecord(record.data(), 100);   // too short: kept as it was
    EXPECT_FLOAT_EQ(static_cast<float>(rows.FindRow(15202)->value), 123.25f);
}

} // namespace
