// The start-up progress dialog with real widgets: its title and texts, a
// text set after the user closed it, its button giving the start-up up, and
// the set-address and board-report buttons, which act on the start-up only
// while it lives.

#include "support/QtTestApp.h"

#include "ModalWatch.h"
#include "forms/CKVComboBoxField.h"
#include "instrument/CInstInitStartup.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CAnalyzerAddressDlg.h"
#include "instrument_ui/CCommInstInitDialog.h"
#include "instrument_ui/CConfigBoardID.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {

class COwner : public CCommInstInitBase {
public:
    int abandoned = 0;
    CStr GetUnitName() const override { return CStr(u"Unit 9 (serial DEM009)"); }
    void OnStartupDone(bool) override {}
    void Abandon() override { ++abandoned; }
    void ShowNotice(int) override {}
};

CStr ControlText(ui::IWindow* window, unsigned id)
{
    ui::IControl* c = window ? window->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr(u"<none>");
}

TEST(InitProgressDialog, ShowsItsTextsUntilClosedAndItsButtonAbandons)
{
    test::EnsureQtApp();
    InstallInitProgressDialog(nullptr);
    {
        COwner owner;
        owner.ShowProgressDialog();
        ui::IWindow* window = owner.GetDialogWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window->GetTitle().ToUtf8().find("DEM009"), std::string::npos);
        // The boxes the start-up asks over the dialog (the analyzer's
        // time-out question) are owned by the dialog's own widget.
        WindowHandle boxOwner = owner.GetDialogBoxOwner();
        ASSERT_NE(boxOwner, nullptr);
        EXPECT_EQ(boxOwner, ui::NativeWidget(window));
        EXPECT_NE(boxOwner->windowTitle().toStdString().find("DEM009"), std::string::npos);
        EXPECT_EQ(ControlText(window, IInitProgressView::kStatus), CStr(2370));
        owner.SetFirstInfo(CStr(u"Boot 1.0"));
        owner.SetSecondInfo(CStr(u"App 2.0"));
        EXPECT_EQ(ControlText(window, IInitProgressView::kFirstInfo), CStr(u"Boot 1.0"));
        EXPECT_EQ(ControlText(window, IInitProgressView::kSecondInfo), CStr(u"App 2.0"));
        EXPECT_TRUE(window->SaveImage(std::string(POROSA_BUILD_DIR) + "/init_progress_dialog.png"));

        // The button: the start-up is given up and the dialog goes.
        window->FindControl(ui::kIdCancel)->Click();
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
    CCommInstInitBase::SetViewFactory({});
    ui::ProcessEvents();
}

TEST(BoardIdDialog, ListChoosesTheBackplaneOrASlot)
{
    test::EnsureQtApp();
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    insttest::SetUnit(7, "DEM007");
    insttest::WriteFirmware(7, insttest::MakeImage("App"));
    CCommPhysicalLocal physical;
    CCommDataLink link(physical);
    insttest::CPeerChannel peer(physical.GetAnalyzerLink(), 0);
    auto config = std::make_shared<CInstConfig5130>(7);
    COwner owner;
    CInstInitStartup startup(link, &owner, config, nullptr);
    startup.Start(false);
    loop.Advance(1500);
    std::vector<std::uint8_t> report(2132, 0);
    std::memcpy(report.data() + 84 + 24, "5135", 4);
    std::memcpy(report.data() + 84 + 28, "B999", 4);
    std::uint8_t* slot2 = report.data() + 84 + 128 + 128;
    slot2[0] = 4;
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
    static_cast<CKVComboBoxField*>(dialog->FindField(CConfigBoardID::kList))->OnControlSelChanged(2);
    EXPECT_EQ(ControlText(window, CConfigBoardID::kVersion), CStr(u"4"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kValue1), CStr(u"0x00001234"));
    EXPECT_EQ(ControlText(window, CConfigBoardID::kLabel1), CStr(2342));
    dialog->OnSelect(16); // not an entry: nothing changes
    EXPECT_EQ(ControlText(window, CConfigBoardID::kVersion), CStr(u"4"));
    EXPECT_TRUE(window->SaveImage(std::string(POROSA_BUILD_DIR) + "/board_id_dialog.png"));
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

// A start-up object with its exchange, as the unit's start-up object has
// once the connection is up; ending it deletes the exchange first.
class CExchangeOwner : public COwner {
public:
    CInstInitStartup* exchange = nullptr;
    std::shared_ptr<CInstConfig5130> config;
    CInstInitStartup* GetStartupExchange() const override { return exchange; }
    SDialogBinding GetDialogBinding() const override { return CInstInit5130::DialogBindingFor(config.get()); }
};

void SpinEvents()
{
    for (int i = 0; i < 20; ++i)
        ui::ProcessEvents();
}

TEST(InitProgressDialog, AddressAndBoardButtonsActOnlyWhileTheStartupLives)
{
    test::EnsureQtApp();
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    insttest::CFakePresenter presenter;
    insttest::SPresenterScope presenterScope(&presenter);
    insttest::SetUnit(8, "A108");
    os::GetSettingsFile().WriteString("Unit 8", "TCPAddr", "10.1.2.3");
    InstallInitProgressDialog(nullptr);
    CCommPhysicalLocal physical;
    CCommDataLink link(physical);
    insttest::CPeerChannel peer(physical.GetAnalyzerLink(), 0);

    auto owner = std::make_unique<CExchangeOwner>();
    owner->config = std::make_shared<CInstConfig5130>(8);
    auto exchange = std::make_unique<CInstInitStartup>(link, owner.get(), owner->config, nullptr);
    exchange->SetControlIds(IInitProgressView::kAddressText, IInitProgressView::kSetAddress,
                            IInitProgressView::kBoardReport); // as the unit's start-up sets them
    owner->exchange = exchange.get();
    auto endStartup = [&]() {
        exchange.reset();
        owner.reset();
    };
    owner->ShowProgressDialog();
    ui::IWindow* window = owner->GetDialogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ControlText(window, IInitProgressView::kAddressText), CStr(u"10.1.2.3"));
    ASSERT_NE(window->FindControl(IInitProgressView::kSetAddress), nullptr);
    EXPECT_TRUE(window->FindControl(IInitProgressView::kSetAddress)->IsEnabled());
    EXPECT_TRUE(window->FindControl(IInitProgressView::kBoardReport)->IsEnabled());
    EXPECT_TRUE(window->SaveImage(std::string(POROSA_BUILD_DIR) + "/init_progress_dialog_real_unit.png"));
    // The address cannot be set while the unit is busy: the button greys
    // when it turns busy and comes back when it is free.
    owner->config->AddAnalysis();
    EXPECT_FALSE(window->FindControl(IInitProgressView::kSetAddress)->IsEnabled()) << "busy";
    owner->config->RemoveAnalysis();
    EXPECT_TRUE(window->FindControl(IInitProgressView::kSetAddress)->IsEnabled()) << "free again";

    {
        // While the start-up lives, the board report opens over the main window.
        insttest::CModalWatch watch([](QDialog& d) { d.reject(); });
        window->FindControl(IInitProgressView::kBoardReport)->Click();
        SpinEvents();
        ASSERT_EQ(watch.seen, 1);
        EXPECT_EQ(watch.titles[0], CStr(2603).ToUtf8());
    }
    {
        // The start-up ends while the address dialog is open: OK closes it
        // and neither stores nor sends the address.
        insttest::CModalWatch watch([&](QDialog& d) {
            endStartup();
            d.accept();
        });
        window->FindControl(IInitProgressView::kSetAddress)->Click();
        SpinEvents();
        EXPECT_EQ(watch.seen, 1);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(os::GetSettingsFile().GetString("Unit 8", "TCPAddr", ""), "10.1.2.3");
        EXPECT_TRUE(presenter.boxes.empty() && presenter.notices.empty()) << "no address-change notice";
    }

    // A button pressed just before the start-up ended: the posted work finds
    // nothing and opens nothing.
    auto owner2 = std::make_unique<CExchangeOwner>();
    owner2->config = std::make_shared<CInstConfig5130>(8);
    auto exchange2 = std::make_unique<CInstInitStartup>(link, owner2.get(), owner2->config, nullptr);
    owner2->exchange = exchange2.get();
    owner2->ShowProgressDialog();
    ui::IWindow* window2 = owner2->GetDialogWindow();
    ASSERT_NE(window2, nullptr);
    {
        insttest::CModalWatch watch([](QDialog& d) { d.reject(); });
        window2->FindControl(IInitProgressView::kSetAddress)->Click();
        window2->FindControl(IInitProgressView::kBoardReport)->Click();
        exchange2.reset();
        owner2.reset();
        SpinEvents();
        EXPECT_EQ(watch.seen, 0);
    }

    // A simulated unit: both buttons are disabled.
    insttest::SetUnit(8, "DEM008");
    CExchangeOwner simulated;
    simulated.config = std::make_shared<CInstConfig5130>(8);
    simulated.ShowProgressDialog();
    ui::IWindow* window3 = simulated.GetDialogWindow();
    ASSERT_NE(window3, nullptr);
    EXPECT_FALSE(window3->FindControl(IInitProgressView::kSetAddress)->IsEnabled());
    EXPECT_FALSE(window3->FindControl(IInitProgressView::kBoardReport)->IsEnabled());
    simulated.CloseProgressDialog();
    CCommInstInitBase::SetViewFactory({});
    SpinEvents();
}

} // namespace
