// The start-up progress dialog with real widgets: its title and texts, a
// text set after the user closed it, and its button giving the start-up up.

#include "support/QtTestApp.h"

#include "instrument/CCommInstInitDialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

namespace {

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

        // The button: the start-up is given up and the dialog goes.
        static_cast<ui::IWindow*>(window)->FindControl(ui::kIdCancel)->Click();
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

} // namespace
