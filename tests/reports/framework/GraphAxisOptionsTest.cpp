// The stored axis-scaling record of report graphs.

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/CStr.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CGraphAxisOptions.h"

// Checks the axis options in three ways: stored bytes read and written through string streams,
// defaults taken from a formatter, and the listing produced by the registered serializer. The
// stored form begins with a version byte, and reading accepts the older, shorter layout while
// writing uses the newer one.
TEST(GraphAxisOptions, VersionOneReadsWithScaleChoiceZeroAndWritesVersionTwo)
{
    std::ostringstream v1;
    v1.put(1);
    bin::Write(v1, std::int16_t{0});
    bin::Write(v1, 0.25);
    bin::Write(v1, 0.75);
    // One version byte, two for the flag and eight for each double make 19. The newer record has
    // two more, 21.
    ASSERT_EQ(v1.str().size(), 19u);

    CGraphAxisOptions options(TFormattedNumeric<double>(DPressureRel::GetStaticFormatter(), 0.5));
    // Nonzero beforehand, so the 0 expected after reading shows that an old record resets the
    // field instead of leaving it alone.
    options.scaleChoice = 1;
    std::istringstream in(v1.str());
    ASSERT_TRUE(options.Read(in));
    EXPECT_EQ(options.automatic, 0);
    EXPECT_DOUBLE_EQ(options.minimum.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(options.maximum.GetValue(), 0.75);
    EXPECT_EQ(options.scaleChoice, 0);

    options.scaleChoice = 1;
    std::ostringstream out;
    ASSERT_TRUE(options.Write(out));
    EXPECT_EQ(out.str().size(), 21u);
    EXPECT_EQ(out.str()[0], 2);
    EXPECT_EQ(options.GetSize(), 21u);
    // Starts from fresh options, so the 1 and 0.75 below must come from the stream.
    CGraphAxisOptions back(TFormattedNumeric<double>(DPressureRel::GetStaticFormatter(), 0.5));
    std::istringstream again(out.str());
    ASSERT_TRUE(back.Read(again));
    EXPECT_EQ(back.scaleChoice, 1);
    EXPECT_DOUBLE_EQ(back.maximum.GetValue(), 0.75);
}

TEST(GraphAxisOptions, DefaultsAreTheFormattersWholeRange)
{
    const TFormatter<double>& f = DThickness::GetStaticFormatter();
    CGraphAxisOptions options(TFormattedNumeric<double>(f, 7.0));
    EXPECT_FALSE(options.IsDefaultBuilt());
    // Switched off first, so that SetDefaults has to turn it on again.
    options.automatic = 0;
    options.SetDefaults();
    EXPECT_TRUE(options.IsAutomatic());
    EXPECT_DOUBLE_EQ(options.minimum.GetValue(), f.GetMinimum());
    EXPECT_DOUBLE_EQ(options.maximum.GetValue(), f.GetMaximum());
    const CGraphAxisOptions copy(options);
    // A copy keeps the mark of its source, whereas the constructor without arguments sets it.
    EXPECT_FALSE(copy.IsDefaultBuilt());
    EXPECT_TRUE(CGraphAxisOptions().IsDefaultBuilt());
}

// Option listings and the audit trail name an axis's scale, not its number:
// linear, logarithmic, or the unknown-value text for anything else.
TEST(GraphAxisOptions, ListingsNameTheScaleChoice)
{
    const NMeta::STypeDesc& desc = NMeta::FindTypeEntry(typeid(CGraphAxisOptions));
    ASSERT_TRUE(desc.serializer);
    const struct {
        std::int16_t choice;
        // 7 stands for a value outside the two known choices and must give the third text.
        unsigned text;
    } cases[] = {{0, 3594}, {1, 3593}, {7, 3433}};
    for (const auto& c : cases) {
        CGraphAxisOptions options(TFormattedNumeric<double>(DPressureRel::GetStaticFormatter(), 0.5));
        options.scaleChoice = c.choice;
        NMeta::STypeValue listing;
        desc.serializer(NMeta::SMemberDesc{&options, desc.label}, listing);
        // Stops the test here on a wrong count, because index 3 is read next.
        ASSERT_EQ(listing.values.size(), 4u);
        const NMeta::STypeValue& scale = listing.values[3];
        EXPECT_EQ(scale.label.ToUtf8(), CStr(3571).ToUtf8());
        // If a text could not be loaded, both sides of the next comparison might be empty and
        // still match.
        EXPECT_FALSE(scale.text.IsEmpty()) << c.choice;
        EXPECT_EQ(scale.text.ToUtf8(), CStr(c.text).ToUtf8()) << c.choice;
    }
    EXPECT_NE(CStr(3594).ToUtf8(), CStr(3593).ToUtf8()) << "linear and logarithmic read apart";
}
