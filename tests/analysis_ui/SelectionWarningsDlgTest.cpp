// The selection's warnings put to the user before an analysis starts: a
// real dialog offscreen that shows the warnings whole, offers "Go ahead"
// and "Back", and answers which one the user pressed.

#include "support/QtTestApp.h"
#include "support/TestPaths.h"

#include "analysis_ui/SelectionWarningsDlg.h"
#include "foundation/CStr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SShown {
    std::string title;
    std::vector<std::string> buttons;
    std::string text;
};

// Answers the next modal dialog by pressing the button whose caption
// (without its "&") is press; what the dialog showed is kept.
void PressWhenShown(const QString& press, SShown& shown)
{
    QTimer::singleShot(0, [press, &shown]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog asked"; // (nothing waits then)
        dialog->grab().save(QString::fromUtf8(POROSA_BUILD_DIR) + "/selection-warnings.png");
        shown.title = dialog->windowTitle().toStdString();
        for (const QPlainTextEdit* e : dialog->findChildren<QPlainTextEdit*>())
            shown.text += e->toPlainText().toStdString();
        for (const QTextEdit* e : dialog->findChildren<QTextEdit*>())
            shown.text += e->toPlainText().toStdString();
        for (const QLineEdit* e : dialog->findChildren<QLineEdit*>())
            shown.text += e->text().toStdString();
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            shown.buttons.push_back(b->text().toStdString());
            if (b->text().remove('&') == press)
                pressed = b;
        }
        EXPECT_NE(pressed, nullptr) << "no button " << press.toStdString();
        if (pressed)
            pressed->click();
        else
            dialog->reject();
    });
}

TEST(SelectionWarningsDlg, ShowsTheWarningsAndStartsOnlyWhenTheUserStartsAnyway)
{
    test::EnsureQtApp();
    const CStr warnings =
        u"Port 1:\r\nSample file /data/A.SMP:\r\nNo backfill at the start of the analysis.\r\nPort 2:\r\nSample file "
        u"/data/B.SMP:\r\nDose 1 of 0.1 cm\u00b3 STP is below 0.2 cm\u00b3 STP.\r\n"_s;
    const struct {
        const char* press;
        bool starts;
    } cases[] = {{"Go ahead", true}, {"Back", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        SShown shown;
        PressWhenShown(QString::fromUtf8(c.press), shown);
        EXPECT_EQ(ConfirmSelectionWarningsDlg(nullptr, warnings), c.starts);
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"&Go ahead", "&Back"}));
        EXPECT_EQ(shown.title, CStr(57600).ToUtf8()) << "the title says what the box lists";
        EXPECT_NE(shown.text.find("No backfill at the start of the analysis."), std::string::npos) << shown.text;
        EXPECT_NE(shown.text.find("Port 1:"), std::string::npos) << shown.text;
    }
}

} // namespace
