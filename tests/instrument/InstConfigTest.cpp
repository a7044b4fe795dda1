/*
 * Checks what a unit's configuration derives from its number, its stored settings and its option
 * flags, and how it tells others about reservations. The settings tests write keys into the "Unit
 * n" section first and then build a CInstConfig5130, which picks them up. From these come the
 * command numbers, colours, file paths and session state. The reservation tests hold and free the
 * unit or its ports and record what registered data parts and port observers hear. The settings
 * file and the option keys are shared by the whole program, so a test sets the keys it relies on
 * and clears an option key it has set.
 */
#include "datafiles/SScriptFlavour.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"

#include <gtest/gtest.h>

namespace {

// Call this before building the configuration that should see the value; the tests here never
// expect an existing object to notice a later change.
void SetUnitKey(int unit, const char* key, const std::string& value)
{
    os::GetSettingsFile().WriteString("Unit " + std::to_string(unit), key, value);
}

// Counts requests for the configuration dialog instead of opening one, so a menu command can be
// tested without a window.
class CCountingConfig : public CInstConfig5130 {
public:
    using CInstConfig5130::CInstConfig5130;
    void ShowConfigDialog() override { ++dialogs; }
    int dialogs = 0;
};

// Keeps the busy notices in order, so a test can check both how many came and whether the unit
// turned busy or free.
class CRecordingPart : public CInstConfigData {
public:
    using CInstConfigData::CInstConfigData;
    void OnBusyChanged(bool busy) override { calls.push_back(busy); }
    std::vector<bool> calls;
};

// Unit 2 has command base 4100, and its configuration command is the base plus 3, 4103. The menu
// event reaches the configuration without any call from the test, and 4003 must leave the count at
// 1.
TEST(InstConfig, UnitNumberGivesSectionCommandsAndConfigurationCommand)
{
    SetUnitKey(2, "Serial", "S2");
    CCountingConfig config(2);
    EXPECT_EQ(config.GetSectionName(), CStr(u"Unit 2"));
    EXPECT_EQ(config.GetCommandBase(), 4100);
    EXPECT_EQ(config.GetTitle(), CStr(u"Unit 2 (serial S2)"));
    GetProgramMenu().FireEvent(nullptr, evCommand, 4103);
    EXPECT_EQ(config.dialogs, 1);
    GetProgramMenu().FireEvent(nullptr, evCommand, 4003); // another unit's command
    EXPECT_EQ(config.dialogs, 1);
}

// The serial must begin with DEM in upper or lower case. The three letters alone are enough, two
// are too few, and DEM further along does not count.
TEST(InstConfig, SimulatedSerials)
{
    const struct {
        const char16_t* serial;
        bool simulated;
    } cases[] = {{u"DEM001", true}, {u"dem1", true}, {u"DeM", true}, {u"DE", false}, {u"XDEM", false}, {u"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CInstConfigBase::IsDemoSerial(CStr(c.serial)), c.simulated) << CStr(c.serial);
}

// The text lists red, green and blue, packed with red in the lowest byte. A component that is
// missing or unreadable keeps the start value, so "10 20" with 255 gives blue 255. A number too
// large keeps its low eight bits: 300 - 256 = 44.
TEST(InstConfig, ColoursKeepPresetComponentsAndLowEightBits)
{
    const struct {
        const char* text;
        int start;
        std::uint32_t rgb;
    } cases[] = {
        {"10 20", 255, 10u | 20u << 8 | 255u << 16},
        {"300 0 0", 255, 44u},
        {"junk", 255, 0xFFFFFFu},
        {"", 0, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(c.text, c.start), c.rgb) << c.text;

    // The same parsing through the unit's keys; the missing third number shows that the background
    // starts from 255 for each component.
    SetUnitKey(3, "BackColor", "10 20");
    SetUnitKey(3, "ForeColor", "1 2 3");
    CInstConfig5130 config(3);
    EXPECT_EQ(config.GetBackColor(), 10u | 20u << 8 | 255u << 16);
    EXPECT_EQ(config.GetTextColor(), 1u | 2u << 8 | 3u << 16);
}

// Unit files take their names from the serial, either before an extension or after a fixed prefix,
// so units with different serials do not share them. The firmware file is named after the program
// instead and does not depend on the serial.
TEST(InstConfig, UnitFilesLieInTheHardwareFolder)
{
    SetUnitKey(4, "Serial", "A1");
    CInstConfig5130 config(4);
    const std::string hw = os::GetDataRoot() + "/Hardware";
    EXPECT_EQ(config.GetHardwareFolder(), hw);
    EXPECT_EQ(config.GetSetupFileSpec(), hw + "/A1.sst");
    EXPECT_EQ(config.GetConfigDataFileSpec(), hw + "/A1.cfg");
    EXPECT_EQ(config.GetSchedDiagFileSpec(), hw + "/scheddiagtestsA1.dat");
    EXPECT_EQ(config.GetProbDiagFileSpec(), hw + "/probdiagA1.dat");
    EXPECT_EQ(config.GetCalibrationFileSpec(), hw + "/calA1.dat");
    EXPECT_EQ(config.GetInfoFileSpec(), hw + "/infoA1.dat");

    // The diagnostic unit needs no stored serial: it brings its own serial and section name, and
    // its files follow the same naming pattern.
    CInstConfig5130 diagnostic(CInstConfigBase::kDiagnosticUnit);
    EXPECT_EQ(diagnostic.GetSerial(), CStr(u"service"));
    EXPECT_EQ(diagnostic.GetSectionName(), CStr(u"Diagnostic Unit"));
    EXPECT_EQ(diagnostic.GetCalibrationFileSpec(), hw + "/calservice.dat");
    EXPECT_EQ(diagnostic.GetSetupFileSpec(), hw + "/service.sst");
    EXPECT_EQ(diagnostic.GetTitle(), CStr(CFormat(CStr(1991)) % 0 % CStr(u"service"))) << "numbered 0";
    EXPECT_EQ(config.GetFirmwareFileSpec(), hw + "/" + os::GetProgramName() + ".BIN");
}

// The serial becomes part of file names, so one with a path separator, a parent reference, a
// control character or a colon gives empty paths. Callers must therefore treat an empty path as no
// file.
TEST(InstConfig, SerialThatCouldLeaveTheFolderComposesNoPath)
{
    const char* serials[] = {"../x", "a/b", "a\\b", "..", "ab\x01", "C:x"};
    for (const char* serial : serials) {
        SetUnitKey(5, "Serial", serial);
        CInstConfig5130 config(5);
        EXPECT_FALSE(config.HasUsableSerial()) << serial;
        EXPECT_TRUE(config.GetSetupFileSpec().empty()) << serial;
        EXPECT_TRUE(config.GetConfigDataFileSpec().empty()) << serial;
        EXPECT_TRUE(config.GetCalibrationFileSpec().empty()) << serial;
        EXPECT_TRUE(config.GetInfoFileSpec().empty()) << serial;
    }
    // An empty serial also gives no path; otherwise all units without a serial would share a file
    // named by its extension alone.
    SetUnitKey(5, "Serial", "");
    CInstConfig5130 none(5);
    EXPECT_TRUE(none.GetSetupFileSpec().empty());
}

TEST(InstConfig, UnitSettingsAreCutAndSessionIdIsWritten)
{
    // A stored serial of 100 characters is cut to 80.
    SetUnitKey(6, "Serial", std::string(100, 'x'));
    CInstConfig5130 config(6);
    EXPECT_EQ(config.GetSerial().GetLength(), 80);
    CStr text;
    config.ReadUnitSetting("Missing", text, CStr(u"def"));
    EXPECT_EQ(text, CStr(u"def"));
    SetUnitKey(6, "Empty", "");
    // With the last argument true, a key that is present but empty gives an empty text and not the
    // default; the default remains for a missing key.
    config.ReadUnitSetting("Empty", text, CStr(u"def"), nullptr, true);
    EXPECT_TRUE(text.IsEmpty());
    // The number is above 2147483647, so it would come out negative if it were written as a signed
    // 32-bit value.
    config.RecordSessionId(4000000000u);
    EXPECT_EQ(os::GetSettingsFile().GetString("Unit 6", "SessionID"), "4000000000");
}

// A missing key counts as session 0, so a reported 0 is not new while 7 is. Text that is not a
// number, such as "x7", does not match 7. Whatever the verdict, the reported number ends up
// stored.
TEST(InstConfig, ASessionNumberOtherThanTheStoredOneIsANewSession)
{
    const struct {
        const char* stored; // null: no key
        std::uint32_t reported;
        bool newSession;
    } cases[] = {{nullptr, 0, false}, {nullptr, 7, true}, {"7", 7, false},
                 {"7", 8, true},      {"x7", 7, true},    {"4000000000", 4000000000u, false}};
    for (const auto& c : cases) {
        if (c.stored)
            SetUnitKey(7, "SessionID", c.stored);
        else
            os::GetSettingsFile().DeleteKey("Unit 7", "SessionID");
        CInstConfig5130 config(7);
        // This call both compares and overwrites. The answer asked for next is about the number
        // stored before it, which can no longer be read from the file.
        config.RecordSessionId(c.reported);
        EXPECT_EQ(config.IsNewSession(), c.newSession) << (c.stored ? c.stored : "none") << " " << c.reported;
        EXPECT_EQ(os::GetSettingsFile().GetString("Unit 7", "SessionID"), std::to_string(c.reported));
    }
}

// Without options the code is 8. Option B or C alone gives 9, option A alone gives 10, and A
// together with D falls back to 9.
TEST(InstConfig, TypeCodeFromOptionFlags)
{
    const struct {
        bool a, b, c, d;
        int code;
    } cases[] = {{true, false, false, false, 10}, {true, false, false, true, 9}, {false, false, false, false, 8},
                 {false, true, false, false, 9}, {false, false, true, false, 9}};
    // One configuration serves all the cases, so each case sets all four options; one left out
    // would carry over from the case before.
    CInstConfig5130 config(7);
    for (const auto& c : cases) {
        config.SetOptionA(c.a);
        config.SetOptionB(c.b);
        config.SetOptionC(c.c);
        config.SetOptionD(c.d);
        EXPECT_EQ(config.GetInstrumentTypeCode(), c.code);
    }
}

// Setting 2 ports has no effect on the count here, whether it is asked of the unit or through its
// CLinkConfig base. The script values test below sets option key 16 to make the count follow the
// setting.
TEST(InstConfig, PortCountStaysSixWithoutTheFewPortsSwitch)
{
    CInstConfig5130 config(7);
    config.SetNumPorts(2);
    EXPECT_EQ(config.GetNumPorts(), 6);
    const CLinkConfig& link = config;
    EXPECT_EQ(link.GetNumPorts(), 6);
}

TEST(InstConfig, GasInletsByNumberAndName)
{
    CInstConfig5130 config(7);
    config.SetGasPortName(2, CStr(u"He"));
    EXPECT_EQ(config.FindGasPort(CStr(u"he")), 2);
    // An unknown gas gives 0, which is also a valid inlet index. Only IsKnownGas tells the two
    // apart.
    EXPECT_EQ(config.FindGasPort(CStr(u"N2")), 0);
    EXPECT_TRUE(config.IsKnownGas(CStr(u"HE")));
    EXPECT_FALSE(config.IsKnownGas(CStr(u"N2")));
    // An empty name is not a known gas, although the inlets not yet named hold empty names too.
    EXPECT_FALSE(config.IsKnownGas(CStr()));
    // Inlets run from 0 to 5, so 6 is out of range and gives an empty name.
    EXPECT_TRUE(config.GetGasPortName(6).IsEmpty());
    // The value is cut to a whole number, not rounded: 2.9 means inlet 2.
    EXPECT_EQ(config.TextForValue(2.9), CStr(u"He"));
}

// A busy position 11 holds side 1 only, while a running analysis holds side 0. The unit as a whole
// is busy as soon as either side is held.
TEST(InstConfig, ReservationsBySide)
{
    CInstConfig5130 config(7);
    EXPECT_TRUE(config.IsInstrumentFree());
    config.SetPortBusy(11);
    EXPECT_TRUE(config.IsBusyFor(1));
    EXPECT_FALSE(config.IsBusyFor(0));
    EXPECT_FALSE(config.AreAllPortsFree());
    config.ClearPortBusy(11);
    config.AddAnalysis();
    EXPECT_TRUE(config.IsBusyFor(0));
    EXPECT_TRUE(config.IsBusy());
    config.RemoveAnalysis();
    config.SetReserved(1, true);
    EXPECT_TRUE(config.IsBusyFor(1));
    // Release frees side 1, which was reserved on its own and not through Reserve.
    config.Release();
    EXPECT_FALSE(config.IsBusy());
}

TEST(InstConfig, BaseReservationNotifiesDataPartsOnlyOnChange)
{
    auto config = std::make_shared<CInstConfigBase>(8, CStr(), "Unit %d", 0);
    CRecordingPart part(config.get(), config);
    part.Register();
    // Registering again must not add a second entry, or the part would hear each change twice.
    part.Register();
    EXPECT_EQ(config->GetConfigDataCount(), 1u);
    // Nothing is held yet, so this release changes nothing and must stay silent.
    config->Release();
    EXPECT_TRUE(part.calls.empty());
    config->Reserve();
    config->Release();
    EXPECT_EQ(part.calls, (std::vector<bool>{true, false}));
}

// Whatever holds the unit (an analysis of any kind, a calibration or
// monitor wizard, a degas position) tells the data parts once when the unit
// turns busy and once when it is free again, never while it stays busy.
TEST(InstConfig, EveryReservationTellsTheDataPartsWhenTheUnitTurnsBusyAndFree)
{
    using FHold = void (*)(CInstConfig5130&);
    struct SCase {
        const char* what;
        // Each pair must undo itself completely: the case expects the unit to be free after a
        // single call of the second function.
        FHold hold, free;
    };
    const SCase cases[] = {
        {"analysis", [](CInstConfig5130& c) { c.AddAnalysis(); }, [](CInstConfig5130& c) { c.RemoveAnalysis(); }},
        {"kind 1", [](CInstConfig5130& c) { c.SetKind1Reserved(); },
         [](CInstConfig5130& c) { c.ClearKind1Reserved(); }},
        {"kind 2", [](CInstConfig5130& c) { c.SetKind2Reserved(); },
         [](CInstConfig5130& c) { c.ClearKind2Reserved(); }},
        {"kind 3", [](CInstConfig5130& c) { c.SetKind3Reserved(); },
         [](CInstConfig5130& c) { c.ClearKind3Reserved(); }},
        {"analysis side", [](CInstConfig5130& c) { c.SetAnalysisSideReserved(); },
         [](CInstConfig5130& c) { c.ClearAnalysisSideReserved(); }},
        {"degas side", [](CInstConfig5130& c) { c.SetDegasSideReserved(); },
         [](CInstConfig5130& c) { c.ClearDegasSideReserved(); }},
        {"degas position", [](CInstConfig5130& c) { c.SetPortBusy(4); },
         [](CInstConfig5130& c) { c.ClearPortBusy(4); }},
        {"both sides", [](CInstConfig5130& c) { c.Reserve(); }, [](CInstConfig5130& c) { c.Release(); }},
        {"side 1", [](CInstConfig5130& c) { c.SetReserved(1, true); },
         [](CInstConfig5130& c) { c.SetReserved(1, false); }},
    };
    for (const SCase& c : cases) {
        // A fresh unit for each case, so no hold from an earlier case can hide a missing notice.
        auto config = std::make_shared<CInstConfig5130>(7);
        CRecordingPart part(config.get(), config);
        part.Register();
        c.hold(*config);
        EXPECT_EQ(part.calls, std::vector<bool>{true}) << c.what;
        // In the analysis case this takes the count from 1 to 2 and back to 1, so removing one
        // analysis must not free the unit while another remains.
        config->AddAnalysis(); // a second hold: still busy
        config->RemoveAnalysis();
        EXPECT_EQ(part.calls, std::vector<bool>{true}) << c.what << ": no news while it stays busy";
        c.free(*config);
        EXPECT_EQ(part.calls, (std::vector<bool>{true, false})) << c.what;
        c.free(*config);
        EXPECT_EQ(part.calls.size(), 2u) << c.what << ": freeing a free unit says nothing";
    }
}

// Port flags and positions have separate observer lists. Setting flag 1 must reach only the first
// observer and setting position 9 only the second, and a detached observer keeps what it had heard
// and gets nothing more.
TEST(InstConfig, PortObserversHearTheirListOnly)
{
    struct CObserver : CPortNotify {
        using CPortNotify::CPortNotify;
        void OnPortChanged(int index) override { seen.push_back(index); }
        std::vector<int> seen;
    };
    auto config = std::make_shared<CInstConfig5130>(7);
    CObserver flags(config), positions(config);
    flags.AttachPortFlags();
    positions.Attach();
    config->SetPortInUse(1);
    config->SetPortBusy(9);
    EXPECT_EQ(flags.seen, std::vector<int>{1});
    EXPECT_EQ(positions.seen, std::vector<int>{9});
    EXPECT_EQ(config->CountPortsInUse(), 1);
    flags.DetachPortFlags();
    config->ClearPortInUse(1);
    EXPECT_EQ(flags.seen, std::vector<int>{1});
}

// Twelve port-flag slots and twenty-four position slots, each observer in
// the first free one: one more hears nothing, and an observer that goes (or
// detaches) frees its slot for the next.
TEST(InstConfig, PortObserverSlotsAreLimitedAndFreedByTheObserversThatLeave)
{
    struct CObserver : CPortNotify {
        using CPortNotify::CPortNotify;
        void OnPortChanged(int index) override { seen.push_back(index); }
        std::vector<int> seen;
    };
    auto config = std::make_shared<CInstConfig5130>(7);
    const struct {
        const char* list;
        std::size_t slots;
        bool positions;
    } lists[] = {{"port flags", 12, false}, {"positions", 24, true}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        // The two lists differ only in how an observer joins and which change it hears, so these
        // two helpers let one body test both.
        auto attach = [&](CObserver& o) { l.positions ? o.Attach() : o.AttachPortFlags(); };
        auto change = [&] { l.positions ? config->SetPortBusy(3) : config->SetPortInUse(3); };
        // Held by pointer so that one observer can be destroyed on its own while the others keep
        // their slots.
        std::vector<std::unique_ptr<CObserver>> first;
        for (std::size_t i = 0; i < l.slots; ++i) {
            first.push_back(std::make_unique<CObserver>(config));
            attach(*first.back());
        }
        CObserver extra(config);
        // The attempt fails without an error, so an observer that is one too many only shows by
        // its silence.
        attach(extra);
        change();
        EXPECT_TRUE(extra.seen.empty()) << "no free slot: no notification";
        for (const auto& o : first)
            EXPECT_EQ(o->seen, std::vector<int>{3});
        first.front().reset(); // leaves its slot
        CObserver later(config);
        attach(later);
        // Port 3 is already set from the first change, yet the observers are told again: a
        // repeated setting is not filtered out here, unlike the busy notices to data parts.
        change();
        EXPECT_EQ(later.seen, std::vector<int>{3}) << "the slot of the observer that went";
        EXPECT_EQ(first.back()->seen, (std::vector<int>{3, 3}));
    }
}

// Values 0 to 2 depend on the port count: 3 ports set only value 0, 5 ports set 0 and 1, and 6 set
// all three. Value 3 follows option D, 4 option A, 5 option B, 6 the degas ports and 7 option C.
TEST(InstConfig, ScriptValuesComeFromThePortCountAndTheOptions)
{
    SetOptionKey(16); // the variant whose port count comes from the analyzer
    const struct {
        int ports;
        bool degas, a, b, c, d;
        std::map<std::int32_t, std::uint16_t> values;
    } cases[] = {
        {1, false, false, false, false, false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {3, true, true, false, false, true, {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 1}, {7, 0}}},
        {5, false, false, true, false, true, {{0, 1}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 0}}},
        {6, true, false, false, true, false, {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 1}}},
    };
    for (const auto& c : cases) {
        // The values are fixed at the first request, so each case needs a configuration of its
        // own.
        CInstConfig5130 config(7);
        config.SetNumPorts(c.ports);
        config.SetHasDegasPorts(c.degas);
        config.SetOptionA(c.a);
        config.SetOptionB(c.b);
        config.SetOptionC(c.c);
        config.SetOptionD(c.d);
        EXPECT_EQ(config.GetScriptOptions(), c.values) << c.ports << " ports";
    }
    // The option key is global; left set, it would change the port count that other tests expect
    // to stay at 6.
    ClearOptionKey(16);
}

// The first request fixes the values for the life of the configuration, so options must be set
// before it. Option A is cleared afterwards, and value 4 still reads 1.
TEST(InstConfig, ScriptOptionsAreThoseOfTheFirstRequest)
{
    CInstConfig5130 config(7);
    config.SetOptionA(true);
    const auto values = config.GetScriptOptions();
    EXPECT_EQ(values.at(4), 1);
    EXPECT_EQ(values.at(2), 1);
    config.SetOptionA(false);
    EXPECT_EQ(config.GetScriptOptions().at(4), 1);
    // The unit named its values in the standard script flavour, by index.
    const SScriptFlavour& flavour = GetScriptFlavour(0);
    // Eight names match the eight script values. Their text numbers run in step with the index:
    // 30135 + 6 = 30141 and 30135 + 7 = 30142.
    ASSERT_EQ(flavour.GetNamedItemCount(), 8u);
    EXPECT_EQ(flavour.GetNamedItemText(0), CStr(30135));
    EXPECT_EQ(flavour.GetNamedItemText(6), CStr(30141));
    EXPECT_EQ(flavour.GetNamedItemText(7), CStr(30142));
}

TEST(InstConfig, ManualControlObservers)
{
    struct CObserver : CInstConfigNotify {
        using CInstConfigNotify::CInstConfigNotify;
        void OnManualControlChanged(bool on) override { seen.push_back(on); }
        std::vector<bool> seen;
    };
    auto config = std::make_shared<CInstConfig5130>(7);
    {
        // Unlike the port observers, this one needs no attach call: it joins the list when it is
        // built and leaves it when it is destroyed.
        CObserver observer(config);
        config->SetManualControlEnabled(true);
        EXPECT_EQ(observer.seen, std::vector<bool>{true});
    }
    // The observer no longer exists, so this change would call into a dead object if it were still
    // listed.
    config->SetManualControlEnabled(false); // the observer left its list
    EXPECT_FALSE(config->IsManualControlEnabled());
}

} // namespace
