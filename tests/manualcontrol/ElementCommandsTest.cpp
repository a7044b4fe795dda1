// What the analyzer receives when the user works an element of a schematic:
// a double click (the element's default action), a command of its menu, or
// a key on the focused element. Each command is read back from the script
// record the manual channel sends, as the analyzer's end of the link gets
// it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ManualControlTestSupport.h"
#include "foundation/COptionKeyNotify.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CCommPhysicalLocal.h"
#include "link/LinkTestSupport.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlElevator.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/CManualControl5130.h"
#include "manualcontrol/CManualControlDegas.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

// Both ends are built with this number, the schematics' CCommManual and the recording peer, so it
// changes for the two together.
constexpr int kManualChannel = 2;

// How the user works the element.
enum class EGesture { kDoubleClick, kMenu, kKey };

// One script record as the analyzer receives it: its opcode and payload.
struct SRecord {
    // The case table uses 0 to say that nothing is sent, so 0 must not become the opcode of a
    // record under test.
    std::uint32_t opcode = 0;
    // Holds what follows the 8 header bytes. The byte offsets checked in the tests count from
    // here, not from the start of the message.
    std::vector<std::uint8_t> payload;
};

// Joins a manual channel to a recording peer through an in-process link. A test builds schematics
// on the channel, calls Work to act on an element and then Received to collect what reached the
// peer. The two settings dialogs are replaced by functions that answer from the fixture's members,
// so no case waits for a user.
class ElementCommands : public ::testing::Test {
protected:
    ElementCommands()
    {
        // The option key is program-wide state, so one left set by an earlier test would reach
        // this one. The destructor clears it again.
        ClearOptionKey(kServiceModeOptionKey);
        // Set before a test builds its schematics, which are handed this same configuration
        // object.
        m_config->SetManualControlEnabled(true);
        SetMCServoDialog([this](SMCServoSettings& settings) {
            // The members are read when the dialog is asked for, not here, so a test may change
            // servoTarget and the others at any time before the gesture.
            settings.target = servoTarget;
            settings.mode = servoMode;
            // Returning true accepts the values. The start cases rely on this, as they expect a
            // record to follow the dialog.
            return true;
        });
        SetMCHeaterDialog([this](SMCHeaterSettings& settings) {
            settings.target = heaterTarget;
            settings.ramp = heaterRamp;
            return true;
        });
    }
    ~ElementCommands() override
    {
        // The installed functions hold this fixture's address and are kept outside it, so they
        // must be replaced before the fixture is gone.
        SetMCServoDialog({});
        SetMCHeaterDialog({});
        ClearOptionKey(kServiceModeOptionKey);
    }

    // The script records the analyzer received since the last call.
    std::vector<SRecord> Received()
    {
        // Lets pending work run first, so that a record sent just before this call has reached the
        // peer when the scan starts.
        loop.RunPending();
        std::vector<SRecord> records;
        for (std::size_t i = m_seen; i < peer.received.size(); ++i) {
            const linktest::SMessage& m = peer.received[i];
            // Other message kinds are passed over, and so is a script message too short for the
            // two 32-bit header words read below.
            if (m.id != manrec::kMsgScript || m.data.size() < 8)
                continue;
            SRecord r;
            // A record is the opcode at byte 0, the payload length at byte 4 and the payload from
            // byte 8. A message of 24 bytes must therefore state a length of 16.
            r.opcode = wire::U32(m.data.data(), 0);
            r.payload.assign(m.data.begin() + 8, m.data.end());
            EXPECT_EQ(wire::U32(m.data.data(), 4), r.payload.size()) << "the record's length";
            records.push_back(std::move(r));
        }
        // Moves past every message, the skipped ones included, so the next call returns only what
        // arrives later.
        m_seen = peer.received.size();
        return records;
    }

    // Performs one gesture on the element through the schematic's own input handlers. The command
    // matters only for kMenu and the key only for kKey; the other gestures ignore them.
    void Work(CManualControlGraph& schematic, mctest::CHost& host, CMCControl* element, EGesture gesture,
              unsigned command, const SMCKey& key)
    {
        const SMCSize size = element->GetSize();
        // Aims at the middle of the element, since the schematic finds it by position. An element
        // of 32 by 24 at (8, 0) is hit at (24, 12).
        const int x = element->GetX() + size.cx / 2;
        const int y = element->GetY() + size.cy / 2;
        switch (gesture) {
        case EGesture::kDoubleClick: schematic.OnLButtonDblClk(x, y); break;
        case EGesture::kMenu:
            // The host returns this answer from inside OnRButtonUp, so it has to be set
            // beforehand. Putting it back to 0 makes any later menu close without a choice.
            host.menuAnswer = command;
            schematic.OnRButtonUp(x, y);
            host.menuAnswer = 0;
            break;
        case EGesture::kKey:
            // A key carries no position and goes to the focused element, so the element is
            // selected first.
            schematic.SelectElement(schematic.IndexOf(element));
            // A failed ASSERT leaves only this function. The calling test is marked as failed but
            // goes on with its own checks.
            ASSERT_EQ(schematic.GetElement(schematic.GetFocusIndex()), element);
            schematic.OnKeyDown(key);
            break;
        }
    }

    // The order of these members matters: the loop is built from the clock, the link from the
    // physical layer, and the channel from the link. Destruction runs the other way, so the
    // channel goes before the link beneath it.
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(physical);
    linktest::CRecordingChannel peer{physical.GetAnalyzerLink(), kManualChannel};
    std::unique_ptr<CCommManual> channel = std::make_unique<CCommManual>(*link, kManualChannel);
    double servoTarget = 0.0;
    int servoMode = 1;
    double heaterTarget = 0.0;
    double heaterRamp = 10.0;

    // Six ports with degas ports present and options A to D off, by the defaults of
    // mctest::Config.
    std::shared_ptr<CInstConfig5130> m_config = mctest::Config(6);

private:
    // Index in peer.received of the first message not yet looked at. It holds only while that list
    // does nothing but grow.
    std::size_t m_seen = 0;
};

// The three valve lists of a valve record, each as the numbers before its
// end mark.
std::vector<std::vector<int>> ValveLists(const std::vector<std::uint8_t>& payload, std::size_t stride, int count)
{
    std::vector<std::vector<int>> lists(3);
    // List n fills bytes n * stride up to (n + 1) * stride - 1. A list without an end mark stops
    // at its stride, and a short payload just gives shorter lists.
    for (std::size_t list = 0; list < 3; ++list)
        for (std::size_t i = list * stride; i < (list + 1) * stride && i < payload.size(); ++i) {
            // Any byte of count or more counts as the end mark. With count 10, the bytes 3, 10, 4
            // give the list {3}; the 4 is not read.
            if (payload[i] >= count)
                break;
            lists[list].push_back(payload[i]);
        }
    return lists;
}

// Runs one table over both schematics, which share a channel but have a host each, so that a menu
// answer goes to the schematic being worked.
TEST_F(ElementCommands, EachGestureSendsItsElementsCommandToTheAnalyzer)
{
    mctest::CHost host;
    CManualControl5130 analyzer(&host, channel.get(), m_config);
    mctest::CHost degasHost;
    CManualControlDegas degas(&degasHost, channel.get(), m_config);
    servoTarget = 120.0;
    servoMode = 1;
    // Not a whole number on purpose: the heater check below expects 200.0 in the record.
    heaterTarget = 200.4;
    heaterRamp = 5.0;

    using E = CMCCtrlElevator;
    using V = CMCCtrlValve;
    using S = CMCCtrlStdServoValve;
    using H = CMCCtrlDegasHeater;
    const SMCKey none{};
    // Of the three flags after the key, the second is Ctrl and the third Alt, as the Ctrl+Alt+Up
    // case shows.
    const SMCKey ctrlUp{kMCKeyUp, false, true, false};
    const SMCKey ctrlDown{kMCKeyDown, false, true, false};
    const SMCKey keyP{kMCKeyP, false, false, false};
    const std::vector<int> empty;
    // One row: the element found by key and index on the chosen schematic, the state it is put in,
    // the gesture, and the expected record. Valve rows leave leading empty and fill lists; the
    // other rows do the reverse.
    struct SCase {
        const char* what;
        bool onDegas;
        char key;
        int index;
        std::uint16_t state;
        EGesture gesture;
        unsigned command;
        SMCKey pressed;
        std::uint32_t opcode;                // 0: nothing is sent
        std::vector<std::uint8_t> leading;   // the payload's first bytes (elevator, heater, servo)
        std::vector<std::vector<int>> lists; // valve records: the three lists
    };
    // Each row sets its own state, so rows don't depend on their order. In the row for an elevator
    // between its ends, the double click opens the menu, the host answers 0, and so no record is
    // expected.
    const SCase cases[] = {
        // Elevators: the port's index in the record's first byte.
        {"elevator lowered, double click raises",
         false,
         'E',
         2,
         0,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpElevatorA,
         {2},
         {}},
        {"elevator raised, double click lowers",
         false,
         'E',
         2,
         2,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpElevatorB,
         {2},
         {}},
        {"elevator raising, double click stops",
         false,
         'E',
         2,
         3,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpElevatorC,
         {2},
         {}},
        {"elevator between, double click asks the menu", false, 'E', 2, 1, EGesture::kDoubleClick, 0, none, 0, {}, {}},
        {"elevator menu Raise", false, 'E', 4, 1, EGesture::kMenu, E::kCmdRaise, none, manrec::kOpElevatorA, {4}, {}},
        {"elevator menu Lower", false, 'E', 4, 1, EGesture::kMenu, E::kCmdLower, none, manrec::kOpElevatorB, {4}, {}},
        {"elevator menu Stop", false, 'E', 0, 3, EGesture::kMenu, E::kCmdStop, none, manrec::kOpElevatorC, {0}, {}},
        {"elevator Ctrl+Up", false, 'E', 1, 1, EGesture::kKey, 0, ctrlUp, manrec::kOpElevatorA, {1}, {}},
        {"elevator Ctrl+Down", false, 'E', 1, 1, EGesture::kKey, 0, ctrlDown, manrec::kOpElevatorB, {1}, {}},
        {"elevator Ctrl+Alt+Up", false, 'E', 1, 1, EGesture::kKey, 0, {kMCKeyUp, false, true, true}, 0, {}, {}},
        // Valves: the valve in the opened, closed or third list.
        {"valve closed, double click opens",
         false,
         'V',
         3,
         0,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpValves,
         {},
         {{3}, empty, empty}},
        {"valve open, double click closes",
         false,
         'V',
         3,
         1,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpValves,
         {},
         {empty, {3}, empty}},
        {"valve menu Close",
         false,
         'V',
         7,
         1,
         EGesture::kMenu,
         V::kCmdClose,
         none,
         manrec::kOpValves,
         {},
         {empty, {7}, empty}},
        {"valve menu third command",
         false,
         'V',
         7,
         0,
         EGesture::kMenu,
         V::kCmdThird,
         none,
         manrec::kOpValves,
         {},
         {empty, empty, {7}}},
        {"valve P", false, 'V', 7, 0, EGesture::kKey, 0, keyP, manrec::kOpValves, {}, {empty, empty, {7}}},
        {"valve Ctrl+P", false, 'V', 7, 0, EGesture::kKey, 0, {kMCKeyP, false, true, false}, 0, {}, {}},
        {"degas valve menu Open",
         true,
         'M',
         7,
         0,
         EGesture::kMenu,
         V::kCmdOpen,
         none,
         manrec::kOpDegasValves,
         {},
         {{7}, empty, empty}},
        {"degas valve menu Close",
         true,
         'M',
         7,
         1,
         EGesture::kMenu,
         V::kCmdClose,
         none,
         manrec::kOpDegasValves,
         {},
         {empty, {7}, empty}},
        {"degas valve P", true, 'M', 7, 0, EGesture::kKey, 0, keyP, manrec::kOpDegasValves, {}, {empty, empty, {7}}},
        // The analysis servo: on with its mode and target, or off.
        {"servo off, double click starts it",
         false,
         'D',
         1,
         0,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpServoA,
         {1},
         {}},
        {"servo menu Stop", false, 'D', 1, 1, EGesture::kMenu, S::kCmdStop, none, manrec::kOpServoA, {0}, {}},
        // The degas servo: its own record.
        {"degas servo menu Settings",
         true,
         'J',
         1,
         0,
         EGesture::kMenu,
         S::kCmdSettings,
         none,
         manrec::kOpServoB,
         {1},
         {}},
        {"degas servo running, double click stops",
         true,
         'J',
         1,
         1,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpServoB,
         {0},
         {}},
        // Heaters: heater n drives degas port n - 1.
        {"heater off, double click sets it",
         true,
         'F',
         3,
         0,
         EGesture::kDoubleClick,
         0,
         none,
         manrec::kOpHeater,
         {2},
         {}},
        {"heater menu Off", true, 'F', 12, 1, EGesture::kMenu, H::kCmdOff, none, manrec::kOpHeater, {11}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast gives both branches of the conditional one type, the shared base, so either
        // schematic can be bound to the reference.
        CManualControlGraph& schematic = c.onDegas ? static_cast<CManualControlGraph&>(degas) : analyzer;
        mctest::CHost& h = c.onDegas ? degasHost : host;
        CMCCtrlBitmap* element = c.onDegas ? degas.Find(c.key, c.index) : analyzer.Find(c.key, c.index);
        ASSERT_NE(element, nullptr);
        element->SetState(c.state);
        // Drops whatever was sent before the gesture, by building the schematics or by setting the
        // state, so the count below covers this gesture alone.
        Received();
        Work(schematic, h, element, c.gesture, c.command, c.pressed);
        const std::vector<SRecord> records = Received();
        if (c.opcode == 0) {
            // The message is evaluated only when the check fails, that is when records isn't
            // empty, so front() is never called on an empty list.
            EXPECT_TRUE(records.empty()) << "sent opcode " << records.front().opcode;
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        const SRecord& r = records.front();
        EXPECT_EQ(r.opcode, c.opcode);
        // Must stop the test when it fails, because the next line steps leading.size() bytes into
        // the payload.
        ASSERT_GE(r.payload.size(), c.leading.size());
        EXPECT_EQ(std::vector<std::uint8_t>(r.payload.begin(), r.payload.begin() + c.leading.size()), c.leading);
        // The two valve records differ in stride and in number of valves, so each is split with
        // its own constants.
        if (c.opcode == manrec::kOpValves)
            EXPECT_EQ(ValveLists(r.payload, manrec::kValveListStride, manrec::kValves), c.lists);
        if (c.opcode == manrec::kOpDegasValves)
            EXPECT_EQ(ValveLists(r.payload, manrec::kDegasValveListStride, manrec::kDegasValves), c.lists);
        // The values the settings dialogs gave travel with the start.
        if (c.opcode == manrec::kOpServoA && c.leading[0] == 1) {
            EXPECT_EQ(wire::U16(r.payload.data(), 8), 1) << "the dialog's mode";
            EXPECT_DOUBLE_EQ(wire::F64(r.payload.data(), 16), servoTarget);
        }
        if (c.opcode == manrec::kOpServoB && c.leading[0] == 1)
            EXPECT_DOUBLE_EQ(wire::F64(r.payload.data(), 8), servoTarget);
        // Here the gesture tells On from Off: the double click row switches the heater on, the
        // menu row off. A menu row for Settings would need this condition changed.
        if (c.opcode == manrec::kOpHeater && c.gesture == EGesture::kDoubleClick) {
            EXPECT_EQ(r.payload[8], 1) << "on";
            EXPECT_DOUBLE_EQ(wire::F64(r.payload.data(), 16), 200.0) << "the target rounded to a whole degree";
            EXPECT_DOUBLE_EQ(wire::F64(r.payload.data(), 24), heaterRamp);
        }
        if (c.opcode == manrec::kOpHeater && c.gesture == EGesture::kMenu)
            EXPECT_EQ(r.payload[8], 0) << "off";
    }
}

// A heater whose index lies outside 1..12 drives no degas port: neither
// its settings nor Off send anything.
TEST_F(ElementCommands, AHeaterOutsideTheTwelvePortsSendsNothing)
{
    heaterTarget = 150.0;
    // The indexes just outside the range on either side: '0' is 0 and 'd' is 13, as letters count
    // on from 'a' at 10.
    for (const char index : {'0', 'd'}) {
        SCOPED_TRACE(std::string(1, index));
        // Given the working channel, so that silence can't come from having nothing to send on.
        CMCCtrlDegasHeater prototype(channel.get(), 'F');
        std::unique_ptr<CMCControl> clone = prototype.CloneAt(0, 0, index);
        auto* heater = dynamic_cast<CMCCtrlDegasHeater*>(clone.get());
        ASSERT_NE(heater, nullptr);
        // Tries the three ways to a command: through the dialog, which accepts 150, then directly,
        // then Off. The one check below covers them all.
        heater->OpenSettings();
        heater->SetHeater(5.0, 150);
        heater->HeaterOff();
        EXPECT_TRUE(Received().empty());
    }
    // The counterpart: heater 12 does send over the same channel, which shows that the silence
    // above came from the index.
    CMCCtrlDegasHeater prototype(channel.get(), 'F');
    std::unique_ptr<CMCControl> twelve = prototype.CloneAt(0, 0, 'c');
    static_cast<CMCCtrlDegasHeater*>(twelve.get())->HeaterOff();
    const std::vector<SRecord> sent = Received();
    ASSERT_EQ(sent.size(), 1u) << "heater 12 is the last that sends";
    // Ports count from 0 in the record, so heater 12 is sent as 11.
    EXPECT_EQ(sent[0].payload[0], 11);
}

} // namespace
