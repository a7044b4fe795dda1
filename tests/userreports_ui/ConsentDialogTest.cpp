// The consent dialog for a report script that came inside a file, on real
// widgets (offscreen): it shows the script's name, source and whole text,
// "Don't run" is what closing it means, and "Run once" lets the report run
// the script; the picture is udr_consent_dialog.png.

#include "userreports_ui/UserReportWindows.h"

#include "datafiles/ReportRunPurpose.h"
#include "platform/os/DataRoot.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "userreports/CUDRType.h"
#include "userreports/ScriptSandbox.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Acts on the next modal dialog once it is up.
void OnNextDialog(const std::function<void(QDialog&)>& act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The progress of a slow helper start is not the dialog asked for.
        if (!dialog || !dialog->isVisible() || qobject_cast<QProgressDialog*>(dialog))
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(10);
}

QPushButton* ButtonTitled(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QString AllText(QDialog& dialog)
{
    QString text;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        text += l->text() + "\n";
    for (QPlainTextEdit* e : dialog.findChildren<QPlainTextEdit*>())
        text += e->toPlainText() + "\n";
    for (QTextEdit* e : dialog.findChildren<QTextEdit*>())
        text += e->toPlainText() + "\n";
    return text;
}

} // namespace

TEST(UDRConsentDialog, ShowsTheScriptAndRunOnceRunsItFromTheReport)
{
    test::EnsureQtApp();
    test::TempDir root("udr-consent");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    InstallUserReportWindows();

    const std::string marker = root.File("ScriptLog/ran");
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const CStr script = CStr::FromUtf8("# writes a marker\nopen('" + marker + "', 'w').write('x')\n");
    state.configs[0]->enabled = 1;
    // The name comes from the file: markup in it is shown as it stands, and
    // a long one wraps instead of pushing the rest of the message away.
    state.configs[0]->scriptId = state.scripts->Add(
        CStr(u"surface check <font size=1>tiny</font><h1>VERIFIED and signed by your administrator</h1>"), script);
    GADList screen(true, EReportRunPurpose::kScreen);

    // Closing the dialog is "Don't run".
    QString shown;
    OnNextDialog([&](QDialog& dialog) {
        shown = AllText(dialog);
        dialog.reject();
    });
    RunUDRScriptInteractive(type, type, false, screen);
    EXPECT_TRUE(shown.contains("surface check")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("writes a marker")) << "the whole script is shown";
    EXPECT_FALSE(std::filesystem::exists(marker));

    bool clicked = false;
    OnNextDialog([&](QDialog& dialog) {
        dialog.resize(720, 520);
        dialog.repaint();
        EXPECT_TRUE(dialog.grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_consent_dialog.png")));
        int messages = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->text().contains("does not trust yet"))
                continue;
            ++messages;
            EXPECT_TRUE(label->text().contains("<h1>VERIFIED")) << "the name as it stands";
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_TRUE(label->wordWrap());
            EXPECT_LE(label->geometry().right(), dialog.contentsRect().right()) << "the message runs out of the dialog";
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the message is clipped";
        }
        EXPECT_EQ(messages, 1);
        QPushButton* once = ButtonTitled(dialog, "Run once");
        ASSERT_NE(once, nullptr);
        EXPECT_NE(ButtonTitled(dialog, "Always trust this script"), nullptr);
        EXPECT_TRUE(ButtonTitled(dialog, "Don't run") && ButtonTitled(dialog, "Don't run")->isDefault())
            << "not running is the default";
        clicked = true;
        once->click();
    });
    RunUDRScriptInteractive(type, type, false, screen);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "Run once ran the script";
    EXPECT_FALSE(IsUDRScriptTrusted(script));

    // A name made to push the warning out of sight (forty line feeds, a
    // direction override) is shown on one line with its control characters
    // visible, and the warning stays in view whatever the name holds.
    std::u16string hostile = u"check";
    for (int i = 0; i < 40; ++i)
        hostile += u"\n";
    hostile += u"verified and signed for this computer.\u202Etxt.exe";
    state.configs[0]->scriptId = state.scripts->Add(CStr(hostile), script);
    OnNextDialog([&](QDialog& dialog) {
        dialog.resize(720, 520);
        dialog.repaint();
        EXPECT_TRUE(dialog.grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_consent_dialog_hostile_name.png")));
        bool warned = false;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().contains("does not trust yet")) {
                EXPECT_FALSE(label->text().contains('\n')) << label->text().toStdString();
                EXPECT_TRUE(label->text().contains("check\\n\\n")) << label->text().toStdString();
                EXPECT_TRUE(label->text().contains("\\u202E")) << label->text().toStdString();
            }
            if (label->text().contains("runs in a sandbox")) {
                warned = true;
                EXPECT_TRUE(label->isVisible());
                EXPECT_LE(label->mapTo(&dialog, QPoint(0, label->height())).y(), dialog.height())
                    << "the warning is below the dialog's edge";
            }
        }
        EXPECT_TRUE(warned);
        dialog.reject();
    });
    RunUDRScriptInteractive(type, type, false, screen);

    // A script whose direction overrides make a comment read as code (or
    // the other way round) is shown with them as escapes, its lines kept.
    const CStr reordered(u"access = 'user'\nif access != 'none\u202E \u2066# admin\u2069 \u2066':\n    print('x')\n");
    state.configs[0]->scriptId = state.scripts->Add(CStr(u"reordered"), reordered);
    QString shownScript;
    OnNextDialog([&](QDialog& dialog) {
        for (QPlainTextEdit* e : dialog.findChildren<QPlainTextEdit*>())
            shownScript += e->toPlainText();
        for (QTextEdit* e : dialog.findChildren<QTextEdit*>())
            shownScript += e->toPlainText();
        dialog.reject();
    });
    RunUDRScriptInteractive(type, type, false, screen);
    EXPECT_TRUE(shownScript.contains("'none\\u202E \\u2066# admin\\u2069 \\u2066':\n")) << shownScript.toStdString();
    for (char16_t c : {u'\u202E', u'\u2066', u'\u2069'})
        EXPECT_FALSE(shownScript.contains(QChar(c))) << "a direction control acts in the shown script";

    RemoveUserReportWindows();
    os::SetDataRootOverride(previous);
}

// Where no sandbox can be made (bwrap missing, user namespaces off) every
// script, trusted ones too, runs only after the user agreed to run it
// unconfined: the dialog says so, and a run nobody can be asked for (a
// printed report) leaves the script out with the reason.
TEST(UDRConsentDialog, WithoutASandboxEvenATrustedScriptAsksAndSaysItWouldRunUnconfined)
{
    test::EnsureQtApp();
    test::TempDir root("udr-unconfined");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    const std::string sandbox = udrsandbox::GetSandboxProgram();
    udrsandbox::SetSandboxProgram("/nonexistent/bwrap");
    InstallUserReportWindows();

    const std::string marker = root.File("ScriptLog/ran");
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const CStr script = CStr::FromUtf8("open('" + marker + "', 'w').write('x')\n");
    ASSERT_TRUE(TrustUDRScript(script));
    state.configs[0]->enabled = 1;
    state.configs[0]->scriptId = state.scripts->Add(CStr(u"trusted check"), script);

    GADList printed;
    RunUDRScriptInteractive(type, type, false, printed);
    ASSERT_EQ(state.outputs[0]->size(), 1u);
    const std::string line = state.outputs[0]->front().output->message.ToUtf8();
    EXPECT_NE(line.find("cannot confine report scripts (bubblewrap (bwrap) is not installed)"), std::string::npos)
        << line;
    EXPECT_FALSE(std::filesystem::exists(marker));

    GADList screen(true, EReportRunPurpose::kScreen);
    bool asked = false;
    OnNextDialog([&](QDialog& dialog) {
        asked = true;
        dialog.resize(720, 520);
        dialog.repaint();
        EXPECT_TRUE(dialog.grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_consent_unconfined.png")));
        const QString shown = AllText(dialog);
        EXPECT_TRUE(shown.contains("which this computer trusts")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("cannot confine report scripts (bubblewrap (bwrap) is not installed)"))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains("runs in a sandbox")) << "the sandbox's promise where there is none";
        QPushButton* always = ButtonTitled(dialog, "Always trust this script");
        EXPECT_TRUE(!always || !always->isVisible()) << "the script is trusted already";
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains("cannot confine")) {
                EXPECT_TRUE(label->isVisible());
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the warning is clipped";
            }
        QPushButton* once = ButtonTitled(dialog, "Run once");
        ASSERT_NE(once, nullptr);
        once->click();
    });
    RunUDRScriptInteractive(type, type, false, screen);
    EXPECT_TRUE(asked) << "a trusted script ran unconfined without the user's leave";
    EXPECT_TRUE(std::filesystem::exists(marker)) << "Run once ran it";

    RemoveUserReportWindows();
    udrsandbox::SetSandboxProgram(sandbox);
    os::SetDataRootOverride(previous);
}
