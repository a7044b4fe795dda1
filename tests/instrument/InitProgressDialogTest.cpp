// The start-up progress dialog with real widgets: its title and texts, a
// text set after the user closed it, and its button giving the start-up up.

#include "support/QtTestApp.h"

#include "InstrumentTestSupport.h"
#include "forms/CKVComboBoxField.h"
#include "instrument/CCommInstInitDialog.h"
#include "instrument/CConfigBoardID.h"
#include "instrument/CInstInitStartup.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the start-up's owner. It supplies the unit name that the title must contain and
// counts how often the start-up is given up; the other callbacks do nothing.
class COwner : public CCommInstInitBase {
public:
    int abandoned = 0;
    CStr GetUnitName() const override { return CStr(u"Unit 9 (serial DEM009)"); }
    void OnStartupDone(bool) override {}
    void Abandon() override { ++abandoned; }
    void ShowNotice(int) override {}
};

CStr ControlText(WindowHandle window, unsigned id)
{
    auto* w = static_cast<ui::IWindow*>(window);
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr(u"<none>");
}

// The first block ends the dialog by its button, the second by its owner. Only the button may
// count as giving the start-up up, and after both the owner must hold no window.
TEST(InitProgressDialog, ShowsItsTextsUntilClosedAndItsButtonAbandons)
{
    test::EnsureQtApp();
    InstallInitProgressDialog(nullptr);
    {
        COwner owner;
        owner.ShowProgressDialog();
        WindowHandle window = owner.GetDialogWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_NE(static_cast<ui::IWindow*>(window)->GetTitle().ToUtf8().find("DEM009"), std::string::npos);
        EXPECT_EQ(ControlText(window, IInitProgressView::kStatus), CStr(2370));
        owner.SetFirstInfo(CStr(u"Boot 1.0"));
        owner.SetSecondInfo(CStr(u"App 2.0"));
        EXPECT_EQ(ControlText(window, IInitProgressView::kFirstInfo), CStr(u"Boot 1.0"));
        EXPECT_EQ(ControlText(window, IInitProgressView::kSecondInfo), CStr(u"App 2.0"));
        EXPECT_TRUE(static_cast<ui::IWindow*>(window)->SaveImage(std::string(POROSA_BUILD_DIR) +
                                                                 "/init_progress_dialog.png"));

        // The button: the start-up is given up and the dialog goes.
        static_cast<ui::IWindow*>(window)->FindControl(ui::kIdCancel)->Click();
        // The window pointer taken above must not be used after this point, since the click has
        // ended the dialog.
        ui::ProcessEvents();
        EXPECT_EQ(owner.abandoned, 1);
        EXPECT_EQ(owner.GetDialogWindow(), nullptr);
        owner.SetStatusText(2376); // nothing to show it in: kept only
        EXPECT_EQ(owner.GetStatusText(), CStr(2376));
    }
    {
        COwner owner; // closed by its owner at the end
        owner.ShowProgressDialog();
        ASSERT_NE(owner.GetDialogWindow(), nullptr);
        owner.CloseProgressDialog();
        ui::ProcessEvents();
        EXPECT_EQ(owner.GetDialogWindow(), nullptr);
    }
    // The view factory is static and outlives the owners, so it is emptied here to keep later
    // tests from opening real dialogs.
    CCommInstInitBase::SetViewFactory({});
    ui::ProcessEvents();
}

// Feeds a start-up one hand-made board report over the local link, then checks that the dialog
// shows the backplane first and a slot once it is chosen from the list.
TEST(BoardIdDialog, ListChoosesTheBackplaneOrASlot)
{
    test::EnsureQtApp();
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    insttest::SetUnit(7, "DEM007");
    insttest::WriteFirmware(7, insttest::MakeImage("App"));
    CCommPhysicalLocal physical;
    CCommDataLink link(physical);
    // The peer sits on the analyzer's end of channel 0 and must exist before the start-up begins,
    // as it later sends the report.
    insttest::CPeerChannel peer(physical.GetAnalyzerLink(), 0);
    auto config = std::make_shared<CInstConfig5130>(7);
    COwner owner;
    CInstInitStartup startup(link, &owner, config, nullptr);
    startup.Start(false);
    loop.Advance(1500);
    // The report is 84 bytes followed by 16 entries of 128 bytes: 84 + 16 * 128 = 2132. Entry 0 is
    // the backplane, and its two texts lie at offsets 24 and 28 within the entry.
    std::vector<std::uint8_t> report(2132, 0);
    std::memcpy(report.data() + 84 + 24, "5135", 4);
    std::memcpy(report.data() + 84 + 28, "B999", 4);
    // Entry 2 starts at 84 + 2 * 128 = 340, which matches list index 2 chosen below.
    std::uint8_t* slot2 = report.data() + 84 + 128 + 128;
    slot2[0] = 4;
    // 4660 is 0x1234, which the dialog shows padded to eight hexadecimal digits.
    wire::Put<std::uint32_t>(slot2, 24, 4660);
    peer.Say(16, report);
    loop.Advance(300);

    auto* dialog = new CConfigBoardID(nullptr, startup);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    auto* window = dialog->GetWnd();
    EXPECT_EQ(ControlText(window, CConfigBoardID::kValue1), CStr(u"5135"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kValue2), CStr(u"B999"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kLabel2), CStr(2341));

    window->FindControl(CConfigBoardID::kList)->SetCurSel(2);
    // The field's handler is called directly, so the check does not depend on whether setting the
    // selection from code raises a change event.
    static_cast<CKVComboBoxField*>(dialog->FindField(CConfigBoardID::kList))->OnControlSelChanged(2);
    EXPECT_EQ(ControlText(window, CConfigBoardID::kVersion), CStr(u"4"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kValue1), CStr(u"0x00001234"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kLabel1), CStr(2342));
    // The report's entries run from 0 to 15, so 16 is the first index past the end.
    dialog->OnSelect(16); // not an entry: nothing changes
    EXPECT_EQ(ControlText(window, CConfigBoardID::kVersion), CStr(u"4"));
    EXPECT_TRUE(window->SaveImage(std::string(POROSA_BUILD_DIR) + "/board_id_dialog.png"));
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

} // namespace
