// The small option dialogs: the presentation password (kept only as a salted
// hash), the balance settings and the selective-adsorption signal tags.
#include "app/CCommBalanceEditor.h"
#include "app/COptionsPassword.h"
#include "app/CSelectiveAdsSignalEditor.h"
#include "app/OptionDialogHooks.h"
#include "datafiles/CCredentialStore.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "foundation/zMenu.h"
#include "platform/os/CIniFile.h"
#include "platform/os/PasswordHash.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kPrivate[] = "private";
constexpr char kPasswordKey[] = "OptionPresentationPassword";
constexpr char kSignals[] = "Selective Adsorption";

class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        // The fewest iterations: each hash then takes no noticeable time.
        os::SetPasswordHashIterations(1000);
        Settings().DeleteSection(kPrivate);
        Settings().DeleteSection(kSignals);
        Store().DeleteSection(kPrivate);
    }
    void TearDown() override
    {
        os::SetPasswordHashIterations(os::kPasswordHashIterations);
        ui::ProcessEvents();
    }
    static os::CIniFile& Settings() { return os::GetSettingsFile(); }
    // The credential store's file as it stands, for the test to change by hand.
    static os::CIniFile& Store()
    {
        static std::unique_ptr<os::CIniFile> file;
        if (!file || file->Path() != GetCredentialStore().GetPath())
            file = std::make_unique<os::CIniFile>(GetCredentialStore().GetPath());
        file->Reload();
        return *file;
    }
    static std::string StoredPassword() { return GetCredentialStore().GetString(kPrivate, kPasswordKey); }
};

TEST_F(OptionDialogs, PasswordIsStoredOnlyAsASaltedHash)
{
    ASSERT_TRUE(COptionsPassword::StorePassword(u"Secret7"_s));
    const std::string first = StoredPassword();
    EXPECT_TRUE(os::IsPasswordHash(first));
    EXPECT_EQ(first.rfind("$pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_EQ(first.find("Secret7"), std::string::npos);
    EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(u"Secret7"_s));
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u"secret7"_s));
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(CStr()));
    // A fresh salt each time: the same password gives another stored text.
    COptionsPassword::StorePassword(u"Secret7"_s);
    EXPECT_NE(StoredPassword(), first);

    // An empty password that was set verifies an empty text.
    COptionsPassword::StorePassword(CStr());
    EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(CStr()));
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u"x"_s));
}

TEST_F(OptionDialogs, ADeletedPasswordKeyVerifiesNothing)
{
    COptionsPassword::StorePassword(CStr());
    Store().DeleteKey(kPrivate, kPasswordKey);
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(CStr()));
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u"anything"_s));
    // A damaged hash is no password either, and it is not taken as plain text.
    Store().WriteString(kPrivate, kPasswordKey, "$pbkdf2-sha256$1$00$00");
    EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u"$pbkdf2-sha256$1$00$00"_s));
}

TEST_F(OptionDialogs, APlainPasswordOfAnOlderFileIsReplacedByItsHashOnFirstUse)
{
    struct SCase {
        const char* stored;
        const char16_t* typed;
        bool accepted;
    };
    const SCase cases[] = {{"lab2019", u"lab2019", true}, {"lab2019", u"wrong", false}};
    for (const SCase& c : cases) {
        // An older program kept it in the settings file: it moves to the
        // credential store, as its hash, and leaves the settings file.
        Store().DeleteSection(kPrivate);
        Settings().WriteString(kPrivate, kPasswordKey, c.stored);
        EXPECT_EQ(COptionsPassword::VerifyStoredPassword(CStr(c.typed)), c.accepted) << c.stored;
        EXPECT_TRUE(os::IsPasswordHash(StoredPassword())) << c.stored;
        EXPECT_FALSE(Settings().HasKey(kPrivate, kPasswordKey)) << c.stored;
        // From now on the hash answers, the same way.
        EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(CStr::FromUtf8(c.stored))) << c.stored;
    }
}

// An empty value (an older file's, or an empty password set here) means no
// password: an empty text passes as stored files expect, nothing else does,
// and the value never becomes a hash that would read like a chosen secret.
TEST_F(OptionDialogs, AnEmptyStoredPasswordStaysEmptyAndPassesOnlyAnEmptyText)
{
    for (const bool setHere : {false, true}) {
        SCOPED_TRACE(setHere);
        if (setHere)
            ASSERT_TRUE(COptionsPassword::StorePassword(CStr()));
        else
            Store().WriteString(kPrivate, kPasswordKey, "");
        ASSERT_TRUE(Store().HasKey(kPrivate, kPasswordKey));
        EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u"guess"_s));
        EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(CStr()));
        EXPECT_EQ(StoredPassword(), "");
        EXPECT_FALSE(COptionsPassword::VerifyStoredPassword(u" "_s));
        EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(CStr()));
        EXPECT_EQ(StoredPassword(), "");
    }
}

TEST_F(OptionDialogs, VerifyDialogRefusesAWrongPasswordAndStaysOpen)
{
    test::CFakeMessagePresenter presenter;
    COptionsPassword::StorePassword(u"open sesame"_s);
    COptionsPassword dialog(nullptr, 1);
    int step = 0;
    std::function<void()> drive = [&]() {
        ui::IWindow* w = dialog.GetWnd();
        ASSERT_NE(w, nullptr);
        ui::IControl* field = w->FindControl(COptionsPassword::kPasswordId);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(ui::HasPasswordEcho(field));
        field->SendFocus(true);
        field->ReplaceTextAsUser(step == 0 ? u"open sesam"_s : u"open sesame"_s);
        w->FindControl(ui::kIdOk)->Click();
        if (step++ == 0) {
            EXPECT_TRUE(w->Exists());  // still open after the wrong password
            EXPECT_FALSE(dialog.IsAccepted());
            QTimer::singleShot(0, drive);
        }
    };
    QTimer::singleShot(0, drive);
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(step, 2);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, CStr(COptionsPassword::kTextWrongPassword));
}

TEST_F(OptionDialogs, SetDialogStoresTheTypedPasswordAndCancelStoresNothing)
{
    for (bool ok : {false, true}) {
        COptionsPassword dialog(nullptr, 0);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ui::IControl* field = w->FindControl(COptionsPassword::kPasswordId);
            field->SendFocus(true);
            field->ReplaceTextAsUser(u"new one"_s);
            w->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(dialog.RunModal(), ok);
        EXPECT_EQ(dialog.IsAccepted(), ok);
        EXPECT_EQ(Store().HasKey(kPrivate, kPasswordKey), ok);
        EXPECT_FALSE(Settings().HasKey(kPrivate, kPasswordKey)) << "the settings file holds no password";
    }
    EXPECT_TRUE(COptionsPassword::VerifyStoredPassword(u"new one"_s));
}

TEST_F(OptionDialogs, TheFileSubsystemAsksThroughTheInstalledDialog)
{
    zMenu menu;
    CMenuFileSubsystemUi menuUi(menu);
    EXPECT_FALSE(menuUi.RunOptionsPassword(1));  // no dialog installed: refused
    InstallOptionDialogs(menuUi);
    COptionsPassword::StorePassword(u"pw"_s);
    for (const char16_t* typed : {u"pw", u"nope"}) {
        QTimer::singleShot(0, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* edit = w->isVisible() ? w->findChild<QLineEdit*>() : nullptr;
                if (!edit)
                    continue;
                // Typed as keys, as the user would.
                edit->setFocus();
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(typed));
                QApplication::sendEvent(edit, &key);
                // A wrong password keeps the dialog open: Cancel ends it.
                QTimer::singleShot(0, [w]() {
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        d->reject();
                });
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->accept();
            }
        });
        EXPECT_EQ(menuUi.RunOptionsPassword(1), CStr(typed) == u"pw"_s) << CStr(typed).ToUtf8();
    }
}

TEST_F(OptionDialogs, BalanceChoiceIsClampedAndAnUnknownPortIsOffered)
{
    Settings().WriteInt(kPrivate, "Balances", 5);
    Settings().WriteString(kPrivate, "BalancePort", "COM25");
    CCommBalanceEditor dialog(nullptr);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FindControl(CCommBalanceEditor::kFirstChoiceId)->GetCheck(), 0);
        EXPECT_NE(w->FindControl(CCommBalanceEditor::kSecondChoiceId)->GetCheck(), 0);
        ui::IControl* ports = w->FindControl(CCommBalanceEditor::kPortId);
        EXPECT_EQ(ports->GetItemCount(), 20);
        EXPECT_EQ(ports->GetCurSel(), 19);
        EXPECT_EQ(ports->GetItemText(19), u"COM25"_s);
        EXPECT_EQ(w->FindControl(CCommBalanceEditor::kParamId)->GetText(), u"9600,n,7,2"_s);
        w->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(Settings().GetInt(kPrivate, "Balances", -1), 1);
    EXPECT_EQ(Settings().GetString(kPrivate, "BalancePort"), "COM25");
    EXPECT_EQ(Settings().GetString(kPrivate, "BalanceParam"), "9600,n,7,2");
}

// The stored choice reads as the first balance below 1 and as the second
// from 1 on; OK writes back the choice shown.
TEST_F(OptionDialogs, BalanceChoiceTurnsAtOne)
{
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 1}};
    for (const auto& [storedValue, shownValue] : cases) {
        const int stored = storedValue;
        const int shown = shownValue;
        Settings().WriteInt(kPrivate, "Balances", stored);
        CCommBalanceEditor dialog(nullptr);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->FindControl(CCommBalanceEditor::kSecondChoiceId)->GetCheck() != 0, shown == 1) << stored;
            EXPECT_EQ(w->FindControl(CCommBalanceEditor::kFirstChoiceId)->GetCheck() != 0, shown == 0) << stored;
            w->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(Settings().GetInt(kPrivate, "Balances", -1), shown) << stored;
    }
}

// Without a stored port the dialog offers the computer's first serial
// line by its device name (a port name of another system, "COM1", named no
// device here); a computer without any says so in the dialog and stores an
// empty port.
TEST_F(OptionDialogs, BalancePortOffersThisComputersSerialLines)
{
    struct SCase {
        std::vector<CStr> ports;
        int chosen;        // the entry chosen before OK; -1: none
        const char* first; // the entry selected when the dialog opens
        const char* stored;
        bool noteShown;
    };
    const SCase cases[] = {
        {{u"/dev/ttyUSB0"_s, u"/dev/ttyS0"_s, u"/dev/ttyS1"_s}, -1, "/dev/ttyUSB0", "/dev/ttyUSB0", false},
        {{u"/dev/ttyUSB0"_s, u"/dev/ttyS0"_s, u"/dev/ttyS1"_s}, 2, "/dev/ttyUSB0", "/dev/ttyS1", false},
        {{}, -1, "", "", true},
    };
    for (const SCase& c : cases) {
        Settings().DeleteSection(kPrivate);
        CCommBalanceEditor::SetPortListProvider([&c]() { return c.ports; });
        CCommBalanceEditor dialog(nullptr);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ui::IControl* ports = w->FindControl(CCommBalanceEditor::kPortId);
            EXPECT_EQ(ports->GetItemCount(), static_cast<int>(c.ports.size()));
            EXPECT_EQ(ports->GetCurSel() >= 0 ? ports->GetItemText(ports->GetCurSel()).ToUtf8() : std::string(),
                      c.first);
            auto* note = static_cast<QWidget*>(w->FindControl(CCommBalanceEditor::kNoPortNoteId)->GetNativeHandle());
            EXPECT_EQ(note->isVisibleTo(static_cast<QWidget*>(w->GetNativeHandle())), c.noteShown);
            if (c.chosen >= 0)
                ports->ChooseItem(c.chosen);
            w->FindControl(CCommBalanceEditor::kSecondChoiceId)->Click();
            w->FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(Settings().GetString(kPrivate, "BalancePort"), c.stored);
        EXPECT_EQ(Settings().GetInt(kPrivate, "Balances", -1), 1);
    }
    CCommBalanceEditor::SetPortListProvider({});
    // Without a provider: the first nineteen serial lines by device name.
    const std::vector<CStr> fallback = CCommBalanceEditor::GetPortList();
    ASSERT_EQ(fallback.size(), 19u);
    EXPECT_EQ(fallback.front(), u"/dev/ttyS0"_s);
}

TEST_F(OptionDialogs, SignalTagsSplitAndJoinAtTheSeparator)
{
    struct SCase {
        const char16_t* tag;
        const char16_t* separator;
        const char16_t* tagAfter;
        const char16_t* suffixAfter;
        const char16_t* stored;
    };
    const SCase cases[] = {
        {u"GC07.RUN", u".", u"GC07", u"RUN", u"GC07.RUN"},
        {u"GC07", u".", u"GC07", u"INJ", u"GC07.INJ"},         // no separator in it: the default suffix
        {u"A::B::C", u"::", u"A", u"B::C", u"A::B::C"},         // only the first occurrence splits
        {u"GC07.RUN", u"", u"GC07.RUN", u"INJ", u"GC07.RUN"},   // no separator set: whole
        {u"", u".", u"", u"INJ", u""},                          // an empty tag is stored empty
    };
    for (const SCase& c : cases) {
        CStr tag(c.tag), suffix(u"INJ"_s);
        SplitSignalTag(tag, suffix, CStr(c.separator));
        EXPECT_EQ(tag, CStr(c.tagAfter)) << CStr(c.tag).ToUtf8();
        EXPECT_EQ(suffix, CStr(c.suffixAfter)) << CStr(c.tag).ToUtf8();
        EXPECT_EQ(JoinSignalTag(tag, CStr(c.separator), suffix), CStr(c.stored)) << CStr(c.tag).ToUtf8();
    }
}

TEST_F(OptionDialogs, SignalDialogShowsTagsAloneAndWritesThemBackWhole)
{
    Settings().WriteString(kSignals, "SuffixSeparator", "_");
    Settings().WriteString(kSignals, "Trigger", "GC09_RUN");
    CSelectiveAdsSignalEditor dialog(nullptr);
    ASSERT_EQ(dialog.GetSignals().signalList.size(), 16u);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FindControl(CSelectiveAdsSignalEditor::kFirstNameId)->GetText(), u"Trigger"_s);
        EXPECT_EQ(w->FindControl(CSelectiveAdsSignalEditor::kFirstTagId)->GetText(), u"GC09"_s);
        // The rows are labelled in words, not by their settings keys.
        EXPECT_EQ(w->FindControl(CSelectiveAdsSignalEditor::kFirstNameId + 8)->GetText(), u"Temperature in"_s);
        EXPECT_EQ(w->FindControl(CSelectiveAdsSignalEditor::kFirstNameId + 15)->GetText(), u"Valve 5"_s);
        // A separator typed into a tag moves the rest into the suffix.
        ui::IControl* gas1 = w->FindControl(CSelectiveAdsSignalEditor::kFirstTagId + 1);
        gas1->SendFocus(true);
        gas1->ReplaceTextAsUser(u"FIC11_SP"_s);
        gas1->SendFocus(false);
        w->FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(Settings().GetString(kSignals, "Trigger"), "GC09_RUN");
    EXPECT_EQ(Settings().GetString(kSignals, "Gas1"), "FIC11_SP");
    // Keys that were missing get their default tag and suffix.
    EXPECT_EQ(Settings().GetString(kSignals, "Valve5"), "HB BLOW_STATE");
    EXPECT_EQ(Settings().GetString(kSignals, "TotalFlow"), "FI09_PV");

    // Without a separator the stored text is shown and written whole.
    Settings().DeleteKey(kSignals, "SuffixSeparator");
    SSelectiveAdsSignals loaded;
    LoadSelectiveAdsSignals(loaded);
    EXPECT_EQ(loaded.signalList[0].tag, u"GC09_RUN"_s);
    SaveSelectiveAdsSignals(loaded);
    EXPECT_EQ(Settings().GetString(kSignals, "Trigger"), "GC09_RUN");
    EXPECT_EQ(Settings().GetString(kSignals, "Gas2"), "FIC02_PV");
}

} // namespace
