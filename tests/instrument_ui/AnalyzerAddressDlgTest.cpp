// The analyzer-address dialog with real widgets: it opens on the reported
// address and netmask, keeps every byte within 0 to 255, and hands the
// edited bytes to its accept callback, which may keep it open.

#include "support/QtTestApp.h"

#include "instrument_ui/CAnalyzerAddressDlg.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both tests run the same path: Open shows a modeless dialog whose accept callback appends one
// eight-byte record to calls for each acceptance and returns answer. The tests then drive the
// dialog through its window and read the record back. The callback holds a reference to this
// object, so it must outlive the dialog.
struct SAccepted {
    std::vector<std::array<std::uint8_t, 8>> calls;
    bool answer = true;
};

CAnalyzerAddressDlg* Open(SAccepted& accepted)
{
    test::EnsureQtApp();
    const std::uint8_t address[4] = {192, 168, 77, 101};
    const std::uint8_t netmask[4] = {255, 255, 255, 0};
    auto* dlg = new CAnalyzerAddressDlg(nullptr, address, netmask,
                                        [&accepted](const std::uint8_t a[4], const std::uint8_t m[4]) {
                                            std::array<std::uint8_t, 8> bytes{};
                                            // Address bytes take indexes 0 to 3 and netmask bytes
                                            // 4 to 7, so one comparison covers both arrays.
                                            std::copy(a, a + 4, bytes.begin());
                                            std::copy(m, m + 4, bytes.begin() + 4);
                                            accepted.calls.push_back(bytes);
                                            // Read at call time, so a test can change the answer
                                            // while the dialog is open.
                                            return accepted.answer;
                                        });
    EXPECT_TRUE(dlg->CreateModeless(nullptr));
    return dlg;
}

// The focus gain and loss around the edit imitate a user entering and leaving the field. A failed
// ASSERT_NE returns from this helper only; the calling test carries on.
void Type(CAnalyzerAddressDlg& dlg, unsigned id, const char16_t* text)
{
    ui::IControl* c = dlg.GetWnd()->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(CStr(text));
    c->SendFocus(false);
}

TEST(AnalyzerAddressDlg, OpensOnTheReportedBytesAndRendersEightFields)
{
    SAccepted accepted;
    CAnalyzerAddressDlg* dlg = Open(accepted);
    ASSERT_NE(dlg->GetWnd(), nullptr);
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(CAnalyzerAddressDlg::kTemplate);
    ASSERT_NE(t, nullptr);
    const char* expected[8] = {"192", "168", "77", "101", "255", "255", "255", "0"};
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned id = CAnalyzerAddressDlg::kFieldIds[i];
        EXPECT_NE(t->Find(id), nullptr) << id;
        ui::IControl* c = dlg->GetWnd()->FindControl(id);
        ASSERT_NE(c, nullptr) << id;
        std::string text = c->GetText().ToUtf8();
        // Leading padding is dropped before comparing; text of spaces only becomes empty, because
        // npos erases it all.
        text.erase(0, text.find_first_not_of(' '));
        EXPECT_EQ(text, expected[i]) << id;
    }
    EXPECT_TRUE(dlg->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/analyzer_address_dialog.png"));
    dlg->OnCancel();
    EXPECT_TRUE(accepted.calls.empty()) << "Cancel sends nothing";
    ui::ProcessEvents();
}

TEST(AnalyzerAddressDlg, OutOfRangeBytesBlockOkAndTheAcceptedBytesAreTheEditedOnes)
{
    SAccepted accepted;
    // Refusing first lets the same dialog be accepted again further down.
    accepted.answer = false;
    CAnalyzerAddressDlg* dlg = Open(accepted);
    ASSERT_NE(dlg->GetWnd(), nullptr);
    Type(*dlg, 1263, u"300");
    dlg->OnOK();
    EXPECT_TRUE(accepted.calls.empty()) << "a byte above 255 is refused";

    // Replaces the refused 300; the field is the third address byte, so 77 becomes 10 at index 2.
    Type(*dlg, 1263, u"10");
    // The last netmask byte, index 7, goes from 0 to 128.
    Type(*dlg, 1270, u"128");
    dlg->OnOK();
    ASSERT_EQ(accepted.calls.size(), 1u);
    EXPECT_EQ(accepted.calls[0], (std::array<std::uint8_t, 8>{192, 168, 10, 101, 255, 255, 255, 128}));
    EXPECT_NE(dlg->GetWnd(), nullptr) << "a failed send keeps the dialog open";

    // Nothing is retyped, so the second OK depends on the refused one having left the dialog
    // usable.
    accepted.answer = true;
    dlg->OnOK();
    EXPECT_EQ(accepted.calls.size(), 2u);
    ui::ProcessEvents();  // the modeless dialog deletes itself
}

} // namespace
