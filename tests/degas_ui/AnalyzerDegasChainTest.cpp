// The analyzer's own degas unit: with option switch 19 an analyzer that is
// not simulated gets a chain of one degas unit on a TCP line to its address
// (here a fake unit listening on loopback), with the unit's command base +
// 16 to 18 in the unit's menu; without the switch, or for a simulated
// analyzer, there is none.

#include "support/FakeDegasUnits.h"
#include "support/TempDir.h"

#include "app/model/CMainFrameInstrumentShell.h"
#include "degas/CPrendaluxChain.h"
#include "degas_ui/DegasUnitChain.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CFormat.h"
#include "foundation/zMenu.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAnalyzerDegasUnitSwitch = 19;

class AnalyzerDegasChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_root.Path());
        os::GetSettingsFile().Reload();
    }
    void TearDown() override
    {
        ClearOptionKey(kAnalyzerDegasUnitSwitch);
        os::SetDataRootOverride(m_previousRoot);
        os::GetSettingsFile().Reload();
    }
    test::TempDir m_root{"porosa-analyzer-degas"};
    std::string m_previousRoot;
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CFakeDegasLine fake;
};

TEST_F(AnalyzerDegasChain, AnAnalyzerOnItsTcpLinkGetsItsOwnDegasUnitInItsMenu)
{
    fake.units[0];
    ASSERT_TRUE(fake.Listen());
    os::CIniFile& settings = os::GetSettingsFile();
    settings.WriteString("Unit 2", "TCPAddr", "127.0.0.1");
    settings.WriteString("Unit 2", "DegasUnitPort", std::to_string(fake.GetPort()));
    struct SCase {
        bool switchOn;
        const char* serial;
        bool chain;
    };
    for (const SCase& c : {SCase{false, "A1234", false}, SCase{true, "DEM002", false}, SCase{true, "A1234", true}}) {
        SCOPED_TRACE(std::string(c.serial) + (c.switchOn ? " with" : " without") + " switch 19");
        if (c.switchOn)
            SetOptionKey(kAnalyzerDegasUnitSwitch);
        else
            ClearOptionKey(kAnalyzerDegasUnitSwitch);
        settings.WriteString("Unit 2", "Serial", c.serial);
        auto config = std::make_shared<CInstConfig5130>(2);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        BuildAnalyzerDegasChain(system);
        CPrendaluxChain* chain = FindAnalyzerDegasChain(system);
        ASSERT_EQ(chain != nullptr, c.chain);
        if (!chain)
            continue;
        EXPECT_TRUE(chain->IsTcp());
        EXPECT_EQ(chain->GetLinkNumber(), 2);
        EXPECT_EQ(chain->GetCommandBase(), 4116);
        ASSERT_EQ(chain->GetUnits().size(), 1u);
        CPrendalux& unit = *chain->GetUnits()[0];
        // The unit identifies itself over the analyzer's address.
        ASSERT_TRUE(loop.RunUntil([&] { return unit.GetConnection() == 1; }, 20000)) << fake.written;
        EXPECT_EQ(fake.written.substr(0, 6), ";0GSN;");
        // Its three commands stand in Unit 2's menu and follow the unit.
        const CStr caption = (FormatFromResource(CInstrumentSystemBase::kMenuCaptionText) % 2).Str();
        const ui::SMenuNode menu = CMainFrameInstrumentShell::BuildUnitMenu(CInstInit5130::kUnitMenuBase + 1, caption);
        std::vector<std::pair<unsigned, CStr>> items;
        for (const ui::SMenuNode& item : menu.children)
            if (item.id >= 4116 && item.id <= 4118)
                items.emplace_back(item.id, item.text);
        const std::vector<std::pair<unsigned, CStr>> expected{
            {4116, CStr(8411)}, {4117, CStr(8412)}, {4118, CStr(8413)}};
        EXPECT_EQ(items, expected);
        GetProgramMenu().FireMenuOpening();
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(4117)) << "an identified unit may start a degas";
    }
    // The chain went with its system: its commands are no one's.
    EXPECT_FALSE(GetProgramMenu().HasObserverFor(evCommand, 4116));
}

} // namespace
