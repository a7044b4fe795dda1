// The live graph's options in the unit's settings section.

#include "analysis/LiveGraphOptions.h"
#include "platform/os/CIniFile.h"

#include <gtest/gtest.h>

namespace {

// The steps share the section "Unit 5" and build on each other: it is emptied first so that the
// first read shows the defaults, and the last checks rely on what the restart step stored.
TEST(LiveGraphOptions, ReadTheUnitsKeysAndSurviveARestart)
{
    os::CIniFile& ini = os::GetSettingsFile();
    ini.DeleteSection("Unit 5");
    EXPECT_EQ(ReadLiveGraphOptions(5), (SLiveGraphOptions{true, true, false})) << "no keys: relative, linear, none";
    struct SCase {
        const char* mode;
        const char* scale;
        bool relative, linear;
    };
    // Case is ignored, and a mode other than the relative word reads as not relative: "Something"
    // gives false while "LINEAR" beside it still gives true.
    for (const SCase& c : {SCase{"RELATIVE", "linear", true, true}, SCase{"Absolute", "Logarithmic", false, false},
                           SCase{"Something", "LINEAR", false, true}}) {
        SCOPED_TRACE(c.mode);
        ini.WriteString("Unit 5", "LiveGraphPressMode", c.mode);
        ini.WriteString("Unit 5", "LiveGraphPressScale", c.scale);
        const SLiveGraphOptions o = ReadLiveGraphOptions(5);
        EXPECT_EQ(o.relative, c.relative);
        EXPECT_EQ(o.linear, c.linear);
    }
    const SLiveGraphOptions chosen{false, false, true};
    WriteLiveGraphOptions(5, chosen);
    ini.Reload();
    EXPECT_EQ(ReadLiveGraphOptions(5), chosen);

    // Without the correction available the key is neither read nor written.
    EXPECT_FALSE(ReadLiveGraphOptions(5, false).thermalTranspiration);
    // The stored 1 comes from the write of chosen above; this write passes false for it with the
    // correction unavailable, while the pressure mode still changes from absolute to relative.
    WriteLiveGraphOptions(5, SLiveGraphOptions{true, true, false}, false);
    EXPECT_EQ(ini.GetInt("Unit 5", "LiveGraphThermTrans", -1), 1) << "the stored choice stays";
    EXPECT_TRUE(ReadLiveGraphOptions(5).relative);
}

} // namespace
