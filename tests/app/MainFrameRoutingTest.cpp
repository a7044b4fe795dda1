// The main frame's routing of commands and window messages, the Window
// menu, the user menu file and the instrument start's retransmit time-out.
#include "MainFrameTestSupport.h"

#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "link/CCommDataLink.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A window whose children are handles the test makes up (titles "Wn").
class CFakeMainWindow : public ui::IMainWindow {
public:
    std::vector<void*> stacking; // active first
    void* activated = nullptr;

    void SetListener(ui::IMainWindowListener*) override {}
    void SetTitle(const CStr&) override {}
    CStr GetTitle() const override { return CStr(); }
    void SetMenuBar(const ui::SMenuNode&) override {}
    void Show(bool) override {}
    bool IsVisible() const override { return true; }
    bool IsMinimized() const override { return false; }
    void RestoreFromMinimized() override {}
    ui::SRect GetGeometry() const override { return ui::SRect{0, 0, 800, 600}; }
    void SetGeometry(const ui::SRect&) override {}
    ui::SSize GetClientAreaSize() const override { return ui::SSize{780, 540}; }
    bool LoadBackground(const std::string&) override { return false; }
    bool LoadCentrePicture(const std::string&) override { return false; }
    std::vector<void*> GetChildrenByStacking() const override { return stacking; }
    void* GetActiveChild() const override { return stacking.empty() ? nullptr : stacking.front(); }
    void ActivateChild(void* child) override { activated = child; }
    CStr GetChildTitle(void* child) const override
    {
        return CStr::FromUtf8("W" + std::to_string(reinterpret_cast<std::intptr_t>(child)));
    }
    void CascadeChildren() override {}
    void TileChildren() override {}
    void RunWindowsDialog() override {}
    void Destroy() override {}
    bool SaveImage(const std::string&) override { return false; }
    void* GetNativeHandle() const override { return nullptr; }
};

void* Child(std::intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

class CDelivery : public CLinkFrameDelivery {
public:
    std::vector<std::uint32_t> delivered;
    void DeliverIfExpected(std::uint32_t message) override { delivered.push_back(message); }
};

class MainFrameRouting : public ::testing::Test {
protected:
    void SetUp() override { CMainFrameBase::ResetClosingFlag(); }
    void TearDown() override
    {
        GetProgramMenu().RemoveObserverOf(this, evCommand);
        CMainFrameBase::ResetClosingFlag();
    }
};

TEST_F(MainFrameRouting, WindowMessagesFireEventTenOnlyInTheirRanges)
{
    test::CTestMainFrame frame;
    std::vector<std::uint32_t> fired;
    std::vector<std::int32_t> params;
    frame.AddCallback(evFrameMessage, this, [&](zEvent* e) {
        fired.push_back(e->id);
        params.push_back(e->param);
        return 0;
    });
    const struct {
        std::uint32_t message;
        bool fires;
    } cases[] = {{1024, false}, {1025, true},  {32766, true},  {32767, false}, {40000, false},
                 {49152, false}, {49153, true}, {65534, true}, {65535, false}, {1523, true},
                 {1544, true},  {1334, true}};
    for (const auto& c : cases) {
        fired.clear();
        params.clear();
        frame.OnWndMsg(c.message, 7, 9);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.message;
        if (c.fires && !fired.empty()) {
            EXPECT_EQ(fired.front(), c.message);
            EXPECT_EQ(params.front(), 7) << "the event carries the message's first parameter";
        }
    }
    // The simulated link's frames: delivered when the record is there, never fired.
    CDelivery delivery;
    fired.clear();
    frame.OnWndMsg(1530, 0, 0);
    frame.OnWndMsg(1530, 0, reinterpret_cast<std::intptr_t>(&delivery));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(delivery.delivered, std::vector<std::uint32_t>{1530});
}

TEST_F(MainFrameRouting, CommandsReachTheMenuUntilTheCloseSequencePassed)
{
    test::CTestMainFrame frame;
    std::vector<std::uint32_t> reached;
    GetProgramMenu().AddCallback(evCommand, this, [&](zEvent* e) {
        reached.push_back(e->id);
        return 1;
    }, 5000, 5001);
    frame.OnCommand(5000, 0);
    frame.OnCommand(5001, 1);
    frame.OnCommand(5000, 2); // another notification code
    frame.OnCommand(0, 0);
    EXPECT_EQ(reached, (std::vector<std::uint32_t>{5000, 5001}));

    ASSERT_TRUE(frame.OnClose());
    EXPECT_TRUE(CMainFrameBase::IsClosing());
    frame.OnCommand(5000, 0);
    EXPECT_EQ(reached.size(), 2u);
}

// A desktop log-out asks the units as File > Exit does: a unit that keeps
// the program keeps the session too.
class CUnitsQuery : public CMainFrameServices {
public:
    bool busy = false;
    int asked = 0;
    std::string* order = nullptr; // who was asked, in turn
    bool QueryCloseInstrumentSystems() override
    {
        ++asked;
        if (order)
            *order += "units ";
        return !busy;
    }
};

TEST_F(MainFrameRouting, ADesktopLogOutIsRefusedWhileAUnitKeepsTheProgram)
{
    test::CTestMainFrame frame;
    CUnitsQuery units;
    frame.SetServices(&units);
    ui::IMainWindowListener& listener = frame;
    units.busy = true;
    EXPECT_FALSE(listener.OnSessionEndQuery());
    units.busy = false;
    EXPECT_TRUE(listener.OnSessionEndQuery());
    EXPECT_EQ(units.asked, 2);
    EXPECT_FALSE(CMainFrameBase::IsClosing()) << "asking closes nothing";
    frame.SetServices(nullptr);
}

TEST_F(MainFrameRouting, SaveWithoutADocumentIsLeftToOlderObservers)
{
    int older = 0;
    GetProgramMenu().AddCallback(evCommand, this, [&](zEvent*) {
        ++older;
        return 1;
    }, CMainFrameBase::kCmdSave);
    test::CTestMainFrame frame;
    ASSERT_TRUE(frame.InitFrame());
    frame.OnCommand(CMainFrameBase::kCmdSave, 0);
    EXPECT_EQ(older, 1);
}

// A menu opening tells its observers after the frame set the file
// commands' states, and what an observer changes stands.
TEST_F(MainFrameRouting, MenuObserversSeeTheUpdatedStatesAndHaveTheLastWord)
{
    test::CTestMainFrame frame;
    ASSERT_TRUE(frame.InitFrame());
    zMenu& menu = GetProgramMenu();
    menu.EnableItem(CMainFrameBase::kCmdSave, true); // left over from an earlier document
    std::vector<bool> saveSeen;
    menu.AddCallback(evMenuOpening, this, [&](zEvent*) {
        saveSeen.push_back(menu.IsItemEnabled(CMainFrameBase::kCmdSave));
        menu.EnableItem(CMainFrameBase::kCmdSaveAll, true);
        return 0;
    });
    frame.OnMenuOpening(0);
    EXPECT_EQ(saveSeen, std::vector<bool>{false}) << "no document frame is open";
    EXPECT_TRUE(menu.IsItemEnabled(CMainFrameBase::kCmdSaveAll)) << "the observer's change stands";
    menu.RemoveObserverOf(this, evMenuOpening);
}

TEST_F(MainFrameRouting, WindowMenuListsNineWindowsAndMoreWindows)
{
    test::CTestMainFrame frame;
    CFakeMainWindow window;
    ui::SMenuNode bar;
    ui::SMenuNode windowMenu;
    for (unsigned id : {CMainFrameBase::kCmdCascade, CMainFrameBase::kCmdTile, CMainFrameBase::kCmdArrange}) {
        ui::SMenuNode item;
        item.id = id;
        windowMenu.children.push_back(item);
    }
    bar.children.push_back(windowMenu);
    frame.SetMenuBar(bar);
    frame.SetWindow(&window);

    // Ten frames opened one after the other, the first active.
    for (std::intptr_t i = 1; i <= 10; ++i)
        window.stacking.push_back(Child(i));
    frame.UpdateWindowList();
    // The eleventh opens and is active.
    window.stacking.insert(window.stacking.begin(), Child(11));
    frame.UpdateWindowList();

    const ui::SMenuNode& menu = frame.GetMenuBar().children.front();
    ASSERT_EQ(menu.children.size(), 3u + 1u + 9u + 1u);
    EXPECT_TRUE(menu.children[3].separator);
    EXPECT_EQ(menu.children[4].id, CMainFrameBase::kCmdWindowFirst);
    EXPECT_EQ(menu.children[4].text, CStr(u"&1 W2")); // the first listed moved to the end
    EXPECT_EQ(menu.children[12].text, CStr(u"&9 W10"));
    EXPECT_EQ(menu.children[13].id, CMainFrameBase::kCmdMoreWindows);
    for (std::size_t i = 4; i < menu.children.size(); ++i)
        EXPECT_EQ(menu.children[i].checked, i == 13) << i;
    EXPECT_EQ(frame.GetWindowList().back(), Child(1));

    // A closed frame leaves the list; the others keep their order.
    window.stacking = {Child(3), Child(2), Child(4)};
    frame.UpdateWindowList();
    EXPECT_EQ(frame.GetWindowList(), (std::vector<void*>{Child(2), Child(3), Child(4)}));
    EXPECT_TRUE(frame.GetMenuBar().children.front().children[5].checked); // W3, the active one
    frame.OnCommand(CMainFrameBase::kCmdWindowFirst + 2, 0);
    EXPECT_EQ(window.activated, Child(4));

    // Ten frames, the tenth seen last and in front: moved up to the ninth
    // place, it is the one marked, not "More Windows...".
    window.stacking.clear();
    for (std::intptr_t i = 2; i <= 10; ++i)
        window.stacking.push_back(Child(i));
    frame.UpdateWindowList();
    window.stacking.insert(window.stacking.begin(), Child(12));
    frame.UpdateWindowList();
    const ui::SMenuNode& ten = frame.GetMenuBar().children.front();
    ASSERT_EQ(ten.children.size(), 3u + 1u + 9u + 1u);
    EXPECT_EQ(ten.children[12].text, CStr(u"&9 W12"));
    for (std::size_t i = 4; i < ten.children.size(); ++i)
        EXPECT_EQ(ten.children[i].checked, i == 12) << i;
    frame.SetWindow(nullptr);
}

TEST_F(MainFrameRouting, MenuFileAddsItemsThatExistAndASubMenu)
{
    test::TempDir dir;
    const std::string folder = dir.Path() + "/";
    os::CreateDirectories(folder + "docs");
    test::WriteFileBytes(folder + "guide.pdf", "x");
    test::WriteFileBytes(folder + "docs/sheet.txt", "x");
    test::WriteFileBytes(folder + "menu.txt", "# user links\r\nGuide , guide.pdf\r\n\r\nSheets\r\n"
                                              "Sheet, docs\\sheet.txt\r\nMissing, nothere.txt\r\n");
    test::CTestMainFrame frame;
    frame.SetProgramFolder(CStr::FromUtf8(folder));
    ui::SMenuNode bar;
    ui::SMenuNode help;
    ui::SMenuNode first;
    first.id = 9001;
    ui::SMenuNode last;
    last.id = 9002;
    help.children = {first, last};
    bar.children.push_back(help);
    frame.SetMenuBar(bar);
    frame.LoadMenuFile();

    const auto& items = frame.GetMenuBar().children.back().children;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].id, 9001u);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].id, 1400u);
    EXPECT_EQ(items[2].text, CStr(u"Guide"));
    ASSERT_TRUE(items[3].IsPopup());
    EXPECT_EQ(items[3].text, CStr(u"Sheets"));
    ASSERT_EQ(items[3].children.size(), 1u); // the missing file uses no id
    EXPECT_EQ(items[3].children[0].id, 1401u);
    EXPECT_TRUE(items[4].separator);
    EXPECT_EQ(items[5].id, 9002u);
    ASSERT_EQ(frame.GetMenuFileItems().size(), 2u);
    EXPECT_EQ(frame.GetMenuFileItems()[1].GetNarrowPath(), folder + "docs/sheet.txt");
}

// A line of blanks where a sub-menu's title would be ends the open
// sub-menu and starts none: the items after it go into the last menu.
TEST_F(MainFrameRouting, MenuFileBlankTitleEndsTheSubMenu)
{
    test::TempDir dir;
    const std::string folder = dir.Path() + "/";
    test::WriteFileBytes(folder + "guide.pdf", "x");
    test::WriteFileBytes(folder + "sheet.txt", "x");
    test::WriteFileBytes(folder + "menu.txt", "Sheets\nSheet, sheet.txt\n  \t \nGuide, guide.pdf\n");
    test::CTestMainFrame frame;
    frame.SetProgramFolder(CStr::FromUtf8(folder));
    ui::SMenuNode bar;
    ui::SMenuNode help;
    ui::SMenuNode last;
    last.id = 9002;
    help.children = {last};
    bar.children.push_back(help);
    frame.SetMenuBar(bar);
    frame.LoadMenuFile();

    const auto& items = frame.GetMenuBar().children.back().children;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(items[0].separator);
    ASSERT_TRUE(items[1].IsPopup());
    EXPECT_EQ(items[1].text, CStr(u"Sheets"));
    ASSERT_EQ(items[1].children.size(), 1u);
    EXPECT_EQ(items[1].children[0].id, 1400u);
    EXPECT_FALSE(items[2].IsPopup());
    EXPECT_EQ(items[2].id, 1401u);
    EXPECT_EQ(items[2].text, CStr(u"Guide"));
    EXPECT_TRUE(items[3].separator);
    EXPECT_EQ(items[4].id, 9002u);
}

// Which file commands leave the event to older observers of the same id
// (Save and Close without a document, the message log always) and which
// end it (Save All and Close All).
TEST_F(MainFrameRouting, CommandsLeftToOlderObserversAndCommandsTheFrameEnds)
{
    test::EnsureQtApp();
    const struct {
        unsigned id;
        bool older;
    } cases[] = {
        {CMainFrameBase::kCmdSave, true},      {CMainFrameBase::kCmdClose, true},
        {CMainFrameBase::kCmdShowLog, true},   {CMainFrameBase::kCmdSaveAll, false},
        {CMainFrameBase::kCmdCloseAll, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int older = 0;
        GetProgramMenu().AddCallback(
            evCommand, this,
            [&](zEvent*) {
                ++older;
                return 1;
            },
            c.id);
        {
            test::CTestMainFrame frame;
            ASSERT_TRUE(frame.InitFrame());
            frame.OnCommand(c.id, 0);
        }
        EXPECT_EQ(older, c.older ? 1 : 0);
        GetProgramMenu().RemoveObserverOf(this, evCommand, c.id);
    }
}

// The desktop's opener of pages and files, noting what it was asked to open
// and whether the wait cursor showed meanwhile.
class CShellOpener : public CMainFrameServices {
public:
    std::vector<std::string> opened;
    std::vector<bool> waitCursorShown;
    bool OpenShellTarget(const CStr& target) override
    {
        opened.push_back(target.ToUtf8());
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursorShown.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        return true;
    }
};

// The manual, the videos and each item of the menu file open their file
// under the wait cursor, which goes when the desktop has answered; a menu
// file command past the items opens nothing.
TEST_F(MainFrameRouting, ShellLinksOpenTheirFileUnderTheWaitCursor)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string folder = dir.Path() + "/";
    os::CreateDirectories(folder + "manual");
    os::CreateDirectories(folder + "video");
    os::CreateDirectories(folder + "docs");
    test::WriteFileBytes(folder + "manual/index.htm", "x");
    test::WriteFileBytes(folder + "video/videos.html", "x");
    test::WriteFileBytes(folder + "guide.pdf", "x");
    test::WriteFileBytes(folder + "docs/sheet.txt", "x");
    test::WriteFileBytes(folder + "menu.txt", "Guide, guide.pdf\nSheet, docs\\sheet.txt\n");
    test::CTestMainFrame frame;
    frame.SetProgramFolder(CStr::FromUtf8(folder));
    ui::SMenuNode help;
    help.children.resize(1);
    help.children[0].id = 9001;
    ui::SMenuNode bar;
    bar.children.push_back(help);
    frame.SetMenuBar(bar);
    CShellOpener shell;
    frame.SetServices(&shell);
    ASSERT_TRUE(frame.InitFrame());
    ASSERT_EQ(frame.GetMenuFileItems().size(), 2u);
    const struct {
        unsigned command;
        const char* file; // null: nothing opens
    } cases[] = {
        {CMainFrameBase::kCmdManual, "manual/index.htm"}, {CMainFrameBase::kCmdVideos, "video/videos.html"},
        {CMainFrameBase::kCmdMenuFileFirst, "guide.pdf"}, {CMainFrameBase::kCmdMenuFileFirst + 1, "docs/sheet.txt"},
        {CMainFrameBase::kCmdMenuFileFirst + 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        shell.opened.clear();
        shell.waitCursorShown.clear();
        frame.OnCommand(c.command, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
        if (!c.file) {
            EXPECT_TRUE(shell.opened.empty());
            continue;
        }
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(CFileSpec(CStr::FromUtf8(shell.opened[0])).GetNarrowPath(), folder + c.file);
        EXPECT_TRUE(shell.waitCursorShown[0]);
    }
    frame.SetServices(nullptr);
}

// Help > Web Site opens the address the settings file names, and only a
// web address: anything else (a local program, a file) is never handed to
// the desktop's opener.
TEST_F(MainFrameRouting, WebSiteOpensOnlyAWebAddressFromTheSettings)
{
    test::EnsureQtApp();
    test::TempDir dir;
    const std::string program = dir.Path() + "/tool.sh";
    test::WriteFileBytes(program, "#!/bin/sh\n");
    const std::string path = os::GetSettingsFile().Path();
    test::CTestMainFrame frame;
    CShellOpener shell;
    frame.SetServices(&shell);
    ASSERT_TRUE(frame.InitFrame());
    const struct {
        std::optional<std::string> setting; // none: no key
        const char* opened;                 // null: nothing opens
    } cases[] = {
        {std::nullopt, nullptr},
        {"file://" + program, nullptr},
        {program, nullptr},
        {"  https://lab.example/porosa  ", "https://lab.example/porosa"},
        {"http://lab.example", "http://lab.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(none)"));
        test::WriteFileBytes(path, "[private]\n" + (c.setting ? "WebSite=" + *c.setting + "\n" : std::string()));
        os::GetSettingsFile().Reload();
        shell.opened.clear();
        frame.OnCommand(CMainFrameBase::kCmdWebSite, 0);
        if (c.opened == nullptr) {
            EXPECT_TRUE(shell.opened.empty()) << shell.opened.front();
        } else {
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0], c.opened);
        }
    }
    os::RemoveFile(path);
    os::GetSettingsFile().Reload();
}

// "CommTimeout" in seconds; a value the unit start-up's handler would not
// take (0 would retransmit at once, past an hour) keeps the time-out.
TEST_F(MainFrameRouting, InstrumentStartTakesTheRetransmitTimeOutFromTheSettings)
{
    const std::string path = os::GetSettingsFile().Path();
    test::CTestMainFrame frame;
    ASSERT_TRUE(frame.InitFrame());
    const struct {
        const char* setting;
        std::uint32_t ms;
    } cases[] = {{"7", 7000u}, {"1", 1000u}, {"3600", 3600000u}, {"0", 2000u}, {"-5", 2000u}, {"3601", 2000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        test::WriteFileBytes(path, std::string("[private]\nCommTimeout=") + c.setting + "\n");
        os::GetSettingsFile().Reload();
        CCommDataLink::SetRetransmitTimeout(2000);
        EXPECT_TRUE(frame.OnWndMsg(CMainFrameBase::kMsgInstrumentStart + 1, 0, 0));
        EXPECT_EQ(CCommDataLink::GetRetransmitTimeout(), c.ms);
    }
    CCommDataLink::SetRetransmitTimeout(2000);
    os::RemoveFile(path);
    os::GetSettingsFile().Reload();
}

// A frame whose document refuses to close (its save question answered
// Cancel).
class CRefusingFrame : public CContainer {
public:
    CRefusingFrame() : CContainer(u"Refusing"_s) {}
    bool allow = false;
    std::string* order = nullptr;
    bool CanClose() override
    {
        if (order)
            *order += "document ";
        return allow;
    }
};

// The close sequence: whether to close at all (the units) is asked first,
// the document frames only when no unit kept the program, so that no save
// question is answered No for a program that then stays; a document frame
// that refuses, or units that keep the program, keep it open; a forced close
// (the program must end) goes on whatever they answer, showing its message
// first when it has one, and reaches the sequence through the posted close
// message.
TEST_F(MainFrameRouting, AForcedCloseEndsTheProgramWhateverTheFramesAndUnitsAnswer)
{
    ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    test::CScriptedPresenter presenter;
    SetLogUIPresenter(&presenter);
    const struct {
        bool forced;
        int message;
        bool frameRefuses;
        bool unitsBusy;
        bool closes;
        const char* order;
    } cases[] = {
        // the document's Cancel keeps the program
        {false, 0, true, false, false, "units document "},
        // a busy unit keeps it before any document is asked
        {false, 0, false, true, false, "units "},
        {false, 0, false, false, true, "units document "}, // nothing keeps it
        // forced: neither keeps it, nothing is said
        {true, 0, true, true, true, "units document "},
        {true, 1990, true, false, true, "units document "}, // forced with its message, shown first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "forced " << c.forced << ", message " << c.message << ", refuses "
                                        << c.frameRefuses << ", busy " << c.unitsBusy);
        CMainFrameBase::ResetClosingFlag();
        presenter.boxes.clear();
        os::CSteppedClock clock;
        os::CTestEventLoop loop(clock);
        test::CTestMainFrame frame;
        frame.ListenToNumberedMessages();
        std::string order;
        CUnitsQuery units;
        units.busy = c.unitsBusy;
        units.order = &order;
        frame.SetServices(&units);
        CRefusingFrame document;
        document.allow = !c.frameRefuses;
        document.order = &order;
        frame.AddContainer(&document);
        if (c.forced) {
            frame.ForceClose(c.message);
            EXPECT_FALSE(CMainFrameBase::IsClosing()) << "the close comes from the event loop";
            loop.RunPending();
        } else {
            EXPECT_EQ(frame.OnClose(), c.closes);
        }
        EXPECT_EQ(CMainFrameBase::IsClosing(), c.closes);
        EXPECT_EQ(order, c.order) << "the units are asked once, before the documents, even on a forced close";
        if (c.message != 0) {
            ASSERT_EQ(presenter.boxes.size(), 1u);
            EXPECT_EQ(presenter.boxes[0], CStr(c.message));
        } else {
            EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes.front().ToUtf8();
        }
        frame.RemoveContainer(&document);
        frame.SetServices(nullptr);
    }
    SetLogUIPresenter(nullptr);
}

} // namespace

// A report window carries the icon of the instrument family whose data it
// shows; a family the program does not know gets the plain report icon.
TEST(MainFrameReportWindows, TakeTheIconOfTheirInstrumentFamily)
{
    const struct {
        int family;
        int icon;
    } cases[] = {{1, 202}, {2, 201}, {3, 200}, {4, 210}, {5, 219}, {6, 220}, {7, 222}, {0, 200}, {8, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrameBase::GetFamilyIcon(c.family), c.icon) << c.family;
}
