// What the schematics offer while their elements run, and what they show
// of readings the analyzer marks invalid.

#include <gtest/gtest.h>

#include "ManualControlTestSupport.h"
#include "foundation/COptionKeyNotify.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlElevator.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/CManualControl5130.h"
#include "manualcontrol/CManualControlDegas.h"

#include <map>

namespace {

// Keeps service mode off for the length of a scope and clears it again at the end, also when a
// failed ASSERT leaves the test early. The key is program-wide, so it would otherwise carry over
// into later tests.
struct ServiceModeCleared {
    ServiceModeCleared() { ClearOptionKey(kServiceModeOptionKey); }
    ~ServiceModeCleared() { ClearOptionKey(kServiceModeOptionKey); }
};

// Changes the configuration it is given and returns the same object, so that it can be used inside
// a schematic's constructor call.
std::shared_ptr<CInstConfig5130> Controlled(std::shared_ptr<CInstConfig5130> config)
{
    config->SetManualControlEnabled(true);
    return config;
}

// The menu a right click on the element opens: command id -> enabled.
std::map<unsigned, bool> MenuOf(CManualControlGraph& schematic, mctest::CHost& host, CMCControl* element)
{
    // The host replaces lastMenu only when a menu opens. Without this, a click that opens none
    // would be judged by the previous element's menu.
    host.lastMenu.clear();
    const SMCSize size = element->GetSize();
    schematic.OnRButtonUp(element->GetX() + size.cx / 2, element->GetY() + size.cy / 2);
    // A right click also selects what it hits, so the focus shows whether another element took the
    // click.
    EXPECT_EQ(schematic.GetElement(schematic.GetFocusIndex()), element) << "the click lands on the element";
    std::map<unsigned, bool> menu;
    // Keyed by command id, so the order of the items isn't checked, and an id listed twice would
    // keep its last entry.
    for (const SMCMenuItem& item : host.lastMenu)
        menu[item.id] = item.enabled;
    return menu;
}

// Works without a channel: the host answers 0 to each menu, so no command is chosen and only the
// offered items are compared.
TEST(ElementMenus, EachKindOffersWhatItsStateAllows)
{
    ServiceModeCleared off;
    mctest::CHost host;
    CManualControl5130 analyzer(&host, nullptr, Controlled(mctest::Config(6)));
    using V = CMCCtrlValve;
    using E = CMCCtrlElevator;
    using S = CMCCtrlStdServoValve;
    struct SCase {
        const char* what;
        char key;
        int index;
        std::uint16_t state;
        // The whole menu, not a selection: a missing item and an extra one both make the
        // comparison fail.
        std::map<unsigned, bool> menu;
    };
    // A moving elevator is treated like one that has arrived: raising (3) greys Raise just as
    // raised (2) does, and lowering (4) greys Lower as lowered (0) does. Stop stays enabled in all
    // five elevator rows.
    const SCase cases[] = {
        {"valve closed", 'V', 1, 0, {{V::kCmdOpen, true}, {V::kCmdClose, false}, {V::kCmdThird, true}}},
        {"valve open", 'V', 1, 1, {{V::kCmdOpen, false}, {V::kCmdClose, true}, {V::kCmdThird, true}}},
        {"elevator lowered", 'E', 0, 0, {{E::kCmdRaise, true}, {E::kCmdLower, false}, {E::kCmdStop, true}}},
        {"elevator between", 'E', 0, 1, {{E::kCmdRaise, true}, {E::kCmdLower, true}, {E::kCmdStop, true}}},
        {"elevator raised", 'E', 0, 2, {{E::kCmdRaise, false}, {E::kCmdLower, true}, {E::kCmdStop, true}}},
        {"elevator raising", 'E', 0, 3, {{E::kCmdRaise, false}, {E::kCmdLower, true}, {E::kCmdStop, true}}},
        {"elevator lowering", 'E', 0, 4, {{E::kCmdRaise, true}, {E::kCmdLower, false}, {E::kCmdStop, true}}},
        // The hold item has no command on this analyzer: never shown.
        {"servo off", 'D', 1, 0, {{S::kCmdSettings, true}, {S::kCmdStop, false}}},
        {"servo dosing", 'D', 1, 1, {{S::kCmdSettings, true}, {S::kCmdStop, true}}},
        {"servo evacuating", 'D', 1, 2, {{S::kCmdSettings, true}, {S::kCmdStop, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMCCtrlBitmap* element = analyzer.Find(c.key, c.index);
        ASSERT_NE(element, nullptr);
        // Sets the state directly, without a report from the analyzer. The servo report further
        // down takes the other way.
        element->SetState(c.state);
        EXPECT_EQ(MenuOf(analyzer, host, element), c.menu);
    }

    // The servo running as the analyzer reports it (active, mode 1).
    std::uint8_t servo[16] = {};
    // Builds the 16 bytes of a report by hand: a double at byte 0, the active flag at byte 12 and
    // the 16-bit mode at byte 14.
    wire::Put<double>(servo, 0, 100.0);
    servo[12] = 1;
    wire::Put<std::uint16_t>(servo, 14, 1);
    analyzer.OnServoA(servo);
    CMCCtrlBitmap* d = analyzer.Find('D', 1);
    // Active with mode 1 becomes state 2, the state of the "servo evacuating" row above.
    ASSERT_EQ(d->GetState(), 2);
    // Indexing the map adds false for an id that isn't there, so a missing Stop item fails here
    // just as a greyed one does.
    EXPECT_TRUE(MenuOf(analyzer, host, d)[S::kCmdStop]) << "Stop offered while the servo controls";

    mctest::CHost degasHost;
    CManualControlDegas degas(&degasHost, nullptr, Controlled(mctest::Config(6)));
    using H = CMCCtrlDegasHeater;
    CMCCtrlDegasHeater* heater = degas.FindHeater(3);
    ASSERT_NE(heater, nullptr);
    // No state has been set yet, so this is the menu of a freshly built heater: off, with nothing
    // to switch off.
    EXPECT_EQ(MenuOf(degas, degasHost, heater),
              (std::map<unsigned, bool>{{H::kCmdSettings, true}, {H::kCmdOff, false}}));
    // The report is given the heater's own number, 3, and reaches the element FindHeater(3)
    // returned. The command records count ports from 0 instead.
    degas.OnDegasHeater(3, true, 200.0, 5.0, 24.0);
    ASSERT_EQ(heater->GetState(), 1);
    EXPECT_EQ(MenuOf(degas, degasHost, heater),
              (std::map<unsigned, bool>{{H::kCmdSettings, true}, {H::kCmdOff, true}}));
    CMCCtrlBitmap* degasServo = degas.Find('J', 1);
    ASSERT_NE(degasServo, nullptr);
    degasServo->SetState(1);
    EXPECT_EQ(MenuOf(degas, degasHost, degasServo),
              (std::map<unsigned, bool>{{S::kCmdSettings, true}, {S::kCmdStop, true}}));
}

// The low-pressure readings (4: the 10 mmHg transducer, 5: the 1 mmHg or
// 0.1 mmHg one) marked invalid are blank outside service mode; service
// mode shows every reading as it came.
TEST(AnalyzerReadings, InvalidLowPressureReadingsShowOnlyInServiceMode)
{
    ServiceModeCleared off;
    // One reading box with the options its transducer needs. The key and index find the box; the
    // reading number picks the handler that fills it.
    struct SCase {
        const char* what;
        bool optionB, optionC;
        int reading;
        char key;
        int index;
        const char* shown; // 0.25 mmHg in the transducer's own digits, with its unit
    };
    // The same 0.25 is shown with four, five or six decimals, depending on the reading and the
    // option.
    const SCase cases[] = {
        {"reading 4", true, false, 4, 'X', 3, "0.2500 mmHg"},
        {"reading 5 option B", true, false, 5, 'Y', 1, "0.25000 mmHg"},
        {"reading 5 option C", false, true, 5, 'Y', 1, "0.250000 mmHg"},
    };
    for (const auto& c : cases) {
        // Each row runs in both modes with a schematic of its own, and the key is set or cleared
        // explicitly each time, so nothing is left over from the pass before.
        for (bool service : {false, true}) {
            if (service)
                SetOptionKey(kServiceModeOptionKey);
            else
                ClearOptionKey(kServiceModeOptionKey);
            mctest::CHost host;
            // Option A is on just where B is off, so the option C row runs with A and C together.
            // Option D is on in all rows.
            CManualControl5130 s(&host, nullptr, mctest::Config(6, !c.optionB, c.optionB, c.optionC, true));
            CMCCtrlBorderText* box = s.FindText(c.key, c.index);
            ASSERT_NE(box, nullptr) << c.what;
            // Delivers one reading and returns what the box shows afterwards. The pointer to the
            // box stays good because readings change its text and don't rebuild the schematic.
            auto send = [&](bool valid, float value) {
                if (c.reading == 4)
                    s.OnReading4(true, valid, value, 0.0f);
                else
                    s.OnReading5(true, valid, value, 0.0f);
                return box->GetText();
            };
            const CStr shownValid = send(true, 0.25f);
            SCOPED_TRACE(testing::Message() << c.what << (service ? " in service mode" : ""));
            // Trims a copy, so that shownValid keeps its padding for the exact comparisons below.
            EXPECT_EQ(CStr(shownValid).Trim().ToUtf8(), c.shown);
            // The same value as before with only the valid flag changed, so any difference in the
            // text comes from the flag.
            const CStr shownInvalid = send(false, 0.25f);
            if (service) {
                EXPECT_EQ(shownInvalid, shownValid);
            } else {
                EXPECT_TRUE(shownInvalid.IsEmpty()) << shownInvalid.ToUtf8();
            }
            // Switching service mode on shows the next invalid reading.
            if (!service) {
                // The schematic isn't rebuilt after the switch: the mode in force when a reading
                // arrives decides whether it is shown. Clearing the key blanks the next invalid
                // reading again.
                SetOptionKey(kServiceModeOptionKey);
                EXPECT_EQ(send(false, 0.25f), shownValid);
                ClearOptionKey(kServiceModeOptionKey);
                EXPECT_TRUE(send(false, 0.25f).IsEmpty());
            }
        }
    }
}

} // namespace
