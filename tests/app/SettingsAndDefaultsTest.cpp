// The settings accessor, saved window placements and the program defaults.
#include "app/CDefaults.h"
#include "datafiles/CProfileSettings.h"
#include "datafiles/CSavedWindowPlacement.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "foundation/zMenu.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/NumberedMessage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace {

// Replaces the program's settings file with the given text (none when null).
void SetSettingsFile(const char* text)
{
    // The path comes from the live settings object, so the tests write the very file that the
    // program code reads.
    const std::string path = os::GetSettingsFile().Path();
    // Removed first, so that null leaves no file at all. An empty string still writes a file of no
    // bytes, which is a different case.
    os::RemoveFile(path);
    if (text)
        test::WriteFileBytes(path, text);
    // The settings object outlives each test. Without this it could go on answering from the text
    // of the test before.
    os::GetSettingsFile().Reload();
}

// Names the same file as os::GetSettingsFile(), so a value stored through a CProfileSettings or a
// placement can be checked there as raw text.
CFileSpec ProgramSettingsSpec()
{
    return CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path()));
}

// A decimal comma in the C++ and, where the system has one, the C locale.
class CCommaLocale {
public:
    // The new locale owns the facet through its reference count, so nothing deletes it here.
    // global() returns the locale it replaces, which the destructor needs.
    CCommaLocale() : m_previous(std::locale::global(std::locale(std::locale::classic(), new CComma)))
    {
        // A locale built from a facet has no name, so the C locale is set separately. setlocale
        // returns null and changes nothing for a name that is not installed; the first that works
        // ends the loop, and with none only the C++ side has the comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    ~CCommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        std::locale::global(m_previous);
    }

private:
    // Only the decimal point differs; the rest of the number format stays that of the classic
    // locale.
    struct CComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::locale m_previous;
};

TEST(ProfileSettings, IntegersAreSignedDecimalText)
{
    SetSettingsFile("");
    CProfileSettings settings(ProgramSettingsSpec());
    settings.WriteIntInSection(CProfileSettings::kPrivate, u"Offset", -5);
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "Offset"), "-5");
    std::int32_t value = 0;
    // Written as "Offset" and read as "offset": the case of a key does not matter, nor does that
    // of the section in "PRIVATE" below. The 7 is the default, so reading -5 shows that the key
    // was found.
    settings.ReadIntInSection(CProfileSettings::kPrivate, u"offset", value, 7);
    EXPECT_EQ(value, -5);
    settings.ReadIntInSection(CProfileSettings::kPublic, u"Offset", value, 7); // another section
    EXPECT_EQ(value, 7);
    settings.WriteString(u"private", u"Text", u"12abc");
    settings.ReadInt(u"PRIVATE", u"Text", value, 7);
    // The leading digits count and the rest is dropped. Text that starts with a number does not
    // fall back to the default of 7.
    EXPECT_EQ(value, 12);
}

TEST(ProfileSettings, DoublesReadTheSameInEveryLocale)
{
    SetSettingsFile("[Private]\nFSFactor=0.003\nEmpty=\nWord=abc\nPartly=2.5e-3x\n");
    CCommaLocale comma;
    CProfileSettings settings(ProgramSettingsSpec());
    struct SCase {
        const char16_t* key;
        double expected;
    };
    // An empty or missing key gives the default 9.0, but a word without a number gives 0.
    // "2.5e-3x" is read up to the x, so 0.0025.
    const SCase cases[] = {
        {u"FSFactor", 0.003}, {u"Empty", 9.0}, {u"Missing", 9.0}, {u"Word", 0.0}, {u"Partly", 0.0025},
    };
    for (const SCase& c : cases) {
        // No case expects -1, so a read that leaves the value untouched fails.
        double value = -1;
        settings.ReadDouble(u"Private", c.key, value, 9.0);
        EXPECT_DOUBLE_EQ(value, c.expected) << CStr(c.key).ToUtf8();
    }
}

TEST(ProfileSettings, StringsAreCutToTheBufferAndOtherFilesAreReadAfresh)
{
    test::TempDir dir;
    const std::string path = dir.File("rptsys.ini");
    test::WriteFileBytes(path, "[public]\nName=Porosa\n");
    CProfileSettings other(CFileSpec(CStr::FromUtf8(path)));
    EXPECT_TRUE(other.FileExisted());
    CStr text;
    // The size counts the terminating null as in a C buffer: 4 leaves room for three characters,
    // so "Porosa" becomes "Por".
    other.ReadStringInSection(CProfileSettings::kPublic, u"Name", text, 4, u"none");
    EXPECT_EQ(text, u"Por");
    // A change by another holder of the file is seen at the next read.
    test::WriteFileBytes(path, "[public]\nName=Changed\n");
    other.ReadString(u"public", u"Name", text, 32, u"none");
    EXPECT_EQ(text, u"Changed");
    // The default is cut by the same rule: size 3 keeps two characters of "default".
    other.ReadString(u"public", u"Gone", text, 3, u"default");
    EXPECT_EQ(text, u"de");
    EXPECT_FALSE(CProfileSettings(CFileSpec(CStr::FromUtf8(dir.File("none.ini")))).FileExisted());
}

// A window that keeps a placement as the platform would.
class CFakeWindow : public IPlacedWindow {
public:
    bool GetPlacement(SWindowPlacement& p) override
    {
        // Fails without touching p, so the caller gets no placement to store.
        if (queryFails)
            return false;
        p = current;
        return true;
    }
    void SetPlacement(const SWindowPlacement& p) override
    {
        // The applied placement becomes the current one, so a later save reads back what was
        // applied, its show command included.
        current = p;
        applied.push_back(p.showCmd);
    }
    // Only noted: current.showCmd stays as it was, and a test that needs another value sets it
    // itself.
    void Show(std::int32_t cmd) override { shown.push_back(cmd); }
    void Update() override {}

    SWindowPlacement current;
    // Kept apart from the plain Show calls, so a test can tell by which of the two ways a window
    // was shown.
    std::vector<int> applied;
    std::vector<int> shown;
    bool queryFails = false;
};

TEST(SavedWindowPlacement, ElevenIntegersRoundTripWithTheExtraValue)
{
    SetSettingsFile("");
    const CFileSpec file = ProgramSettingsSpec();
    CFakeWindow window;
    window.current = {44, 2, kShowMaximized, -1, -2, -8, -9, 10, 20, 810, 620};
    {
        CSavedWindowPlacement saved(file, u"private", u"MainWinPos", 0);
        EXPECT_FALSE(saved.IsValid());
        saved.Attach(&window, true); // not valid: shown normally, then saved
        EXPECT_EQ(window.shown, (std::vector<int>{kShowNormal}));
    } // the destructor saves the attached window
    // The first number is the extra value, 1 here, in the place of the length 44, which is not
    // stored. Flags 2, show command 3, the two points and the rectangle follow in field order.
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "MainWinPos"), "1 2 3 -1 -2 -8 -9 10 20 810 620");

    CSavedWindowPlacement loaded(file, u"private", u"MainWinPos", 0);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetExtra(), 1);
    SWindowPlacement expected = window.current;
    // The length is not in the file, so loading has to fill it in from the structure's size.
    expected.length = static_cast<std::int32_t>(sizeof(SWindowPlacement));
    EXPECT_EQ(loaded.GetPlacement(), expected);

    // Attached hidden, the maximised placement is applied with show command 0.
    CFakeWindow second;
    loaded.Attach(&second, false);
    EXPECT_EQ(second.applied, (std::vector<int>{kShowHide}));
    EXPECT_TRUE(second.shown.empty());
    // Attaching hidden left show command 0 in the window. It is set back to normal so that the
    // save in Detach does not record a hidden window.
    second.current.showCmd = kShowNormal;
    EXPECT_TRUE(loaded.Detach(true)); // keep: the extra value stays 1
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "MainWinPos").substr(0, 4), "1 2 ");
    loaded.Attach(&second, true);
    EXPECT_EQ(second.shown.back(), kShowNormal);
    // Without the keep argument the extra value is stored as 0, so the text now starts with "0 "
    // instead of "1 ".
    EXPECT_TRUE(loaded.Detach());
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "MainWinPos").substr(0, 2), "0 ");
    // Nothing is attached any more, so a second Detach reports false.
    EXPECT_FALSE(loaded.Detach());
}

TEST(SavedWindowPlacement, AWindowWhosePlacementCannotBeReadStoresNothing)
{
    SetSettingsFile("");
    const CFileSpec file = ProgramSettingsSpec();
    CFakeWindow window;
    window.current = {44, 2, kShowMaximized, -1, -2, -8, -9, 10, 20, 810, 620};
    // Set before Attach, so that no query succeeds at any point, neither on attaching nor in the
    // saves that follow.
    window.queryFails = true;
    {
        CSavedWindowPlacement saved(file, u"private", u"UnreadWinPos", 0);
        saved.Attach(&window, true);
        saved.Save();
        EXPECT_FALSE(saved.IsValid()) << "a placement never read counts as saved";
    } // nor does the destructor's save store one
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "UnreadWinPos", "absent"), "absent");
}

TEST(SavedWindowPlacement, AShortValueFillsOnlyTheLeadingFields)
{
    std::int16_t extra = 5;
    SWindowPlacement p;
    // A mark other than the default, to show that a field the text does not reach keeps its value.
    p.bottom = 99;
    // Reading stops at the "x", so the 7 is never used. The result 3 counts the numbers read, with
    // the extra value among them: extra 0, flags 1, show command 2.
    EXPECT_EQ(CSavedWindowPlacement::Parse(u"0 1 2 x 7", extra, p), 3);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(p.flags, 1);
    EXPECT_EQ(p.showCmd, 2);
    EXPECT_EQ(p.minX, 0);
    EXPECT_EQ(p.bottom, 99);
}

// ---------------------------------------------------------------- defaults

TEST(Defaults, WithoutTheSettingsFileTheyAreNotValid)
{
    SetSettingsFile(nullptr);
    CDefaults defaults;
    EXPECT_FALSE(defaults.IsValid());
    EXPECT_EQ(defaults.GetSettings(), nullptr);
    // This form answers with an empty path when there is no file, while GetSettingsPath still
    // names where it would be.
    EXPECT_TRUE(defaults.GetSettingsPathIfPresent().IsEmpty());
    EXPECT_FALSE(defaults.GetSettingsPath().IsEmpty());
}

// The units a user chose are kept in the settings file and come back when
// the program's defaults read it at the next start.
TEST(Defaults, TheUnitChoicesOfTheSettingsFileComeBack)
{
    SetSettingsFile("[private]\n");
    ResetUnitDefaults();
    const CUnitCategory& pores = units::Poresize;
    const std::int16_t standard = pores.GetActiveUnit();
    std::int16_t other = standard;
    // Ends on the last row whose code is not the standard one. If there is none, other keeps the
    // standard and the check below stops the test.
    for (const SUnitRow* row = pores.GetTable(); row && row->code != kUnitTableEnd; ++row)
        if (row->code != standard)
            other = row->code;
    ASSERT_NE(other, standard) << "the pore-size category has one unit";
    pores.SetActiveUnit(other);
    SaveUnitChoices(os::GetSettingsFile().Path());
    // Back to the standard after saving, so that only the reading done by CDefaults can bring the
    // other unit back.
    ResetUnitDefaults();
    ASSERT_EQ(pores.GetActiveUnit(), standard);
    {
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsValid());
        EXPECT_EQ(pores.GetActiveUnit(), other) << "the stored unit was not read";
    }
    // The active units are shared by the whole program, so they must not leak into later tests.
    ResetUnitDefaults();
    SetSettingsFile("");
}

TEST(Defaults, GridKeysAndTheirOlderForms)
{
    struct SCase {
        const char* file;
        // Flags 0 and 2 are the major lines, 1 and 3 the minor lines.
        std::uint8_t horz[4];
        std::uint8_t vert[4];
        int majorStyle;
        int minorStyle;
    };
    // GridMode=1 leaves only vertical majors and GridMode=2 only horizontal ones, while GridStyle
    // sets both styles. In the last row GridHorz holds two numbers instead of four, which counts
    // as a missing key, so its flags are not used.
    const SCase cases[] = {
        // The three keys present: only 1 counts as on.
        {"GridHorz=1 0 1 0\nGridVert=0 0 0 0\nGridLineStyle=0 1\n", {1, 0, 1, 0}, {0, 0, 0, 0}, 0, 1},
        {"GridHorz=2 1 0 1\nGridVert=1 1 1 1\nGridLineStyle=1 0\n", {0, 1, 0, 1}, {1, 1, 1, 1}, 1, 0},
        // One key missing: the older keys decide; nothing of them: all majors, styles 1.
        {"GridHorz=1 1 1 1\nGridVert=1 1 1 1\n", {1, 0, 1, 0}, {1, 0, 1, 0}, 1, 1},
        {"GridHorz=1 1 1 1\nGridMode=1\nGridStyle=0\n", {0, 0, 0, 0}, {1, 0, 1, 0}, 0, 0},
        {"GridMode=2\n", {1, 0, 1, 0}, {0, 0, 0, 0}, 1, 1},
        {"GridHorz=1 1\nGridVert=1 1 1 1\nGridLineStyle=1 1\n", {1, 0, 1, 0}, {1, 0, 1, 0}, 1, 1},
    };
    for (const SCase& c : cases) {
        SetSettingsFile((std::string("[private]\n") + c.file).c_str());
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsValid());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(defaults.GetHorzFlag(i), c.horz[i]) << c.file << " horizontal " << i;
            EXPECT_EQ(defaults.GetVertFlag(i), c.vert[i]) << c.file << " vertical " << i;
        }
        EXPECT_EQ(defaults.GetMajorStyle(), c.majorStyle) << c.file;
        EXPECT_EQ(defaults.GetMinorStyle(), c.minorStyle) << c.file;
    }
}

TEST(Defaults, AxesTakeTheirGridFromTheFlags)
{
    SetSettingsFile("[private]\nGridHorz=1 0 1 0\nGridVert=0 1 1 1\nGridLineStyle=0 1\n");
    CDefaults defaults;
    for (bool scaled : {true, false}) {
        SGridAxis axis{scaled, 0};
        // The major value goes into the axis and the minor value is returned: 0 here, as
        // horizontal flags 1 and 3 are off.
        EXPECT_EQ(defaults.ApplyHorzGridDefaults(axis), 0);
        EXPECT_EQ(axis.majorLines, 1); // major style 0 gives line style value 1
    }
    SGridAxis scaledY{true, 0};
    // A scaled axis uses the first pair of flags: major 0 is off and minor 1 is on.
    EXPECT_EQ(defaults.ApplyVertGridDefaults(scaledY), 2); // minor style non-zero: value 2
    EXPECT_EQ(scaledY.majorLines, 0);
    SGridAxis kind3{false, 3};
    // With 3 as its second value the axis gets no lines, though the only vertical flag that is off
    // is the first.
    EXPECT_EQ(defaults.ApplyVertGridDefaults(kind3), 0);
    EXPECT_EQ(kind3.majorLines, 0);

    defaults.SetVertFlag(0, true);
    // Writes the changed flags as four numbers and the styles as major then minor, so the
    // unchanged "0 1" comes out as it was read.
    defaults.WriteGraphSettings();
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "GridVert"), "1 1 1 1");
    EXPECT_EQ(os::GetSettingsFile().GetString("private", "GridLineStyle"), "0 1");
}

TEST(Defaults, PatternsPerSubsetTypeAndTheDefaultSample)
{
    SetSettingsFile("");
    CDefaults defaults;
    // 999 and 0 stand for types without a pattern of their own, which get "*.$$$".
    const std::pair<std::uint16_t, const char16_t*> cases[] = {
        {300, u"*.SMP"}, {1451, u"*.SMP"}, {338, u"*.MTH"},       {725, u"*.DEG"}, {1021, u"*.STB"},
        {597, u"*.SPC"}, {1622, u"*.SRO-067"}, {999, u"*.$$$"}, {0, u"*.$$$"},
    };
    for (const auto& [type, pattern] : cases)
        EXPECT_EQ(defaults.GetDefaultPattern(type), CStr(pattern)) << type;
    EXPECT_EQ(defaults.GetDefaultSampleSpec().GetFileName(), u"porosa.SMP");
    EXPECT_EQ(defaults.GetDefaultSampleSpec().GetFolder(), defaults.GetProgramFolder());
}

TEST(Defaults, ServiceModeEndsAfter73HoursOnTheMonotonicClock)
{
    SetSettingsFile("[private]\nStartServiceMode=0\n");
    os::CSteppedClock clock(5000, 1772892309);
    os::CTestEventLoop loop(clock);
    CDefaults defaults;
    // Option switches are shared by the whole program; one left set by another test would let the
    // first toggle through.
    ClearOptionKey(4);
    ClearOptionKey(5);
    // No password dialog yet and neither option switch 4 nor 5: refused.
    defaults.ToggleServiceMode();
    EXPECT_FALSE(defaults.IsServiceMode());
    SetOptionKey(5);
    defaults.ToggleServiceMode();
    // Switch 5 matters only while the command runs: the mode stays on without it.
    ClearOptionKey(5);
    ASSERT_TRUE(defaults.IsServiceMode());
    EXPECT_TRUE(IsOptionKeySet(6));
    // Setting the calendar clock back changes nothing.
    clock.SetUnix(1000);
    // 73 hours are 262800 s, or 262800000 ms. One millisecond less must leave the mode on.
    loop.Advance(CDefaults::kServiceModeSeconds * 1000 - 1);
    EXPECT_TRUE(defaults.IsServiceMode());
    loop.Advance(1); // the tick at exactly T + 262800 s
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_FALSE(IsOptionKeySet(6));
}

TEST(Defaults, ServiceModeTurnedOffClearsItsSwitchAndANewSessionRunsItsOwnHours)
{
    SetSettingsFile("[private]\nStartServiceMode=0\n");
    os::CSteppedClock clock(5000, 1772892309);
    os::CTestEventLoop loop(clock);
    CDefaults defaults;
    ClearOptionKey(4);
    // Stays set until the second session has started, since that start needs it as well.
    SetOptionKey(5);
    defaults.ToggleServiceMode();
    ASSERT_TRUE(defaults.IsServiceMode());
    const std::int64_t hour = 3600 * 1000;
    loop.Advance(hour);
    // The command again: off at once, with switch 6.
    defaults.ToggleServiceMode();
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_FALSE(IsOptionKeySet(6));
    // A new session an hour later runs its own 73 hours: the first one's
    // end no longer counts.
    loop.Advance(hour);
    defaults.ToggleServiceMode();
    ClearOptionKey(5);
    ASSERT_TRUE(defaults.IsServiceMode());
    // The second session starts two hours after the first, so 71 hours on is the very moment the
    // first would have ended. The two hours after that complete the second one's own 73.
    loop.Advance(CDefaults::kServiceModeSeconds * 1000 - 2 * hour);
    EXPECT_TRUE(defaults.IsServiceMode()) << "the first session's clock ended the second";
    loop.Advance(2 * hour);
    EXPECT_FALSE(defaults.IsServiceMode());
}

// "StartServiceMode" is in a file any user of the data root may edit: it
// only asks for service mode at start, through the access code as the
// command does, and never lets the command skip the code.
TEST(Defaults, StartServiceModeAsksForTheCodeAndNeverSkipsIt)
{
    SetSettingsFile("[private]\nStartServiceMode=1\nFillHist=5\n");
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    ClearOptionKey(kServiceModeOptionKey);
    ClearOptionKey(4);
    ClearOptionKey(5);
    int asked = 0;
    bool answer = false;
    // The check is static and captures locals by reference, so it has to be taken out again before
    // the test returns.
    CDefaults::SetServicePasswordCheck([&](const CStr&, const CStr& scope) {
        ++asked;
        EXPECT_EQ(scope, u"ALL"_s);
        return answer;
    });
    CDefaults defaults;
    EXPECT_FALSE(defaults.IsServiceMode()); // not before the code was given
    EXPECT_FALSE(IsServiceMode());
    // Any non-zero FillHist shows up as 1: the file holds 5.
    EXPECT_EQ(defaults.GetFillHistogram(), 1);
    EXPECT_FALSE(defaults.EnterServiceModeAtStart()); // a wrong code
    // One call after one attempt: constructing the defaults asked for nothing, in spite of
    // StartServiceMode=1.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(IsServiceMode());
    // True means that the command was handled, not that the mode was entered; the refused code
    // leaves it off.
    EXPECT_TRUE(defaults.OnCommand(CDefaults::kCmdServiceMode)); // the command asks too
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(defaults.IsServiceMode());
    answer = true;
    EXPECT_TRUE(defaults.EnterServiceModeAtStart());
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(IsServiceMode());
    EXPECT_TRUE(defaults.EnterServiceModeAtStart()); // already on: nothing asked
    EXPECT_EQ(asked, 3);
    // Entered at start, it ends after 73 hours as after the command.
    loop.Advance(CDefaults::kServiceModeSeconds * 1000);
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_FALSE(IsServiceMode());
    CDefaults::SetServicePasswordCheck({});
    EXPECT_FALSE(defaults.OnCommand(1033));
}

TEST(Defaults, MenuCommandsChangeTheSettingsAndTellGraphsToRedraw)
{
    SetSettingsFile("[private]\nFillHist=0\n");
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    int redraws = 0;
    // The handler captures the local counter by reference, so it is removed by its number at the
    // end of the test.
    const int handler = os::AddMessageHandler(CDefaults::kMsgGraphSettingsChanged, [&](const os::SNumberedMessage&) {
        ++redraws;
        return true;
    });
    {
        CDefaults defaults;
        defaults.InstallMenuCommands();
        zMenu& menu = GetProgramMenu();
        menu.FireCommand(CDefaults::kCmdFillHistogram);
        EXPECT_EQ(defaults.GetFillHistogram(), 1);
        EXPECT_EQ(os::GetSettingsFile().GetString("private", "FillHist"), "0"); // saved with the graph settings only

        // The dialog's answer decides whether the settings are written.
        for (bool ok : {false, true}) {
            // The refused answer comes first, while the file has no GridLineStyle key yet. After
            // the accepted one the key would be there in either case.
            CDefaults::SetGraphSettingsDialog([ok](CDefaults& d) {
                d.SetMinorStyle(1);
                return ok;
            });
            menu.FireCommand(CDefaults::kCmdGraphSettings);
            EXPECT_EQ(os::GetSettingsFile().HasKey("private", "GridLineStyle"), ok);
        }
        CDefaults::SetGraphSettingsDialog(nullptr);
        // The accepted dialog wrote the graph settings, and the fill choice made earlier went into
        // the file with them.
        EXPECT_EQ(os::GetSettingsFile().GetString("private", "FillHist"), "1");
        // The redraw messages wait in the loop until it runs, so they are counted only after this.
        loop.RunPending();
        // One from the fill command and one from each dialog, the refused one included.
        EXPECT_EQ(redraws, 3);

        // Set directly, without the access code, because only the check mark is tested. The mark
        // is brought up to date when the menu opens.
        defaults.m_serviceMode = 1;
        menu.FireMenuOpening();
        EXPECT_TRUE(menu.IsChecked(CDefaults::kCmdServiceMode));
    }
    // Gone with the defaults: the menu no longer reaches them.
    GetProgramMenu().FireCommand(CDefaults::kCmdFillHistogram);
    // Delivers any message the command might have posted, so that an unchanged count proves there
    // was none.
    loop.RunPending();
    EXPECT_EQ(redraws, 3);
    os::RemoveMessageHandler(handler);
}

} // namespace
