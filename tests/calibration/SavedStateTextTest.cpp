// The calibration wizards' saved state as text in the unit's settings: bytes
// round-trip as hex pairs, and a text someone edited into something else
// gives nothing rather than a guess.
#include "calibration/SavedStateText.h"

#include <gtest/gtest.h>

#include <string>

TEST(SavedStateText, BytesRoundTripAndAnythingButWholeHexPairsGivesNothing)
{
    const std::string bytes("\x00\x0A\xFF\x7F", 4);
    EXPECT_EQ(BytesToHexText(bytes), "000AFF7F");
    std::string back = "left over";
    ASSERT_TRUE(HexTextToBytes("000aFF7f", back));
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(HexTextToBytes("", back));
    EXPECT_TRUE(back.empty());

    for (const char* damaged : {"0", "000AF", "0G", "0x0A", " 0A", "0A "}) {
        std::string out = "left over";
        EXPECT_FALSE(HexTextToBytes(damaged, out)) << damaged;
        EXPECT_TRUE(out.empty()) << damaged;
    }
}
