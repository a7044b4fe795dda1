// The keyboard in a document window's views reaches past them where they
// have no use for a key: Alt with a letter that no control of the view
// carries opens the main menu of that letter, and Ctrl+Tab in the window's
// button bar turns to the next document window.

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "forms/CKVFormView.h"
#include "platform/ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <set>
#include <string>

// The window system's key path: the shortcut map first, then the widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// A plain sendEvent never consults Qt's shortcut map, so an Alt+letter sent that way could not
// trigger a menu shortcut. The map is therefore tried first, and the widget gets the press only
// when no shortcut took it, so one key never acts twice. The release goes to the same widget in
// either case, so it must outlive whatever the press sets off.
void PressKey(QWidget* at, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    if (!qt_sendShortcutOverrideEvent(at, press.timestamp(), key, mods, text, false, 1))
        QApplication::sendEvent(at, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(at, &release);
}

// The letter after the first single "&" of a caption, upper case; 0 when none.
QChar MnemonicOf(QString text)
{
    // Doubled ampersands stand for a literal "&" and must go first, or "R&&D &Data" would yield
    // "&" instead of "D".
    text.replace(QStringLiteral("&&"), QString());
    const int at = text.indexOf(QLatin1Char('&'));
    // A trailing "&" has no letter after it and gives the null QChar. Upper case lets captions be
    // compared whatever their case.
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

} // namespace

TEST(ProgramViewKeys, AltWithALetterNoControlCarriesOpensTheMainMenu)
{
    progtest::CDialogAnswers answers;
    // An ASSERT inside the lambda leaves only the lambda, so this flag shows whether the job
    // reached its end.
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* doc = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(doc, nullptr);
        Editor* view = doc->GetCurrentView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetWnd(), nullptr);
        auto* viewWidget = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle());
        auto* main = static_cast<QMainWindow*>(ui::GetMainWindow()->GetNativeHandle());
        // Focus and window shortcuts work only in an active window, so the main window is shown
        // and activated before the edit gets the focus.
        main->show();
        QApplication::setActiveWindow(main);
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : viewWidget->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !edit)
                edit = e;
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        progtest::Settle(loop);
        // Hidden controls count too, which only makes the choice of letter stricter. Captions
        // without a mnemonic put a null QChar in the set, hence the separate null test on the
        // menu's letter.
        std::set<QChar> carried;
        for (QWidget* w : viewWidget->findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                carried.insert(MnemonicOf(b->text()));
            if (auto* l = qobject_cast<QLabel*>(w))
                carried.insert(MnemonicOf(l->text()));
        }
        QAction* free = nullptr;
        QChar letter;
        for (QAction* a : main->menuBar()->actions()) {
            const QChar m = MnemonicOf(a->text());
            if (!m.isNull() && !carried.count(m) && !free) {
                free = a;
                letter = m;
            }
        }
        ASSERT_NE(free, nullptr) << "every menu letter is carried by the view";
        // For a Latin letter the upper-case code equals Qt's key code ('F' is 0x46, as is
        // Qt::Key_F), so it can be passed as the key. The text is lower case, as typed without
        // Shift.
        PressKey(edit, letter.unicode(), Qt::AltModifier, QString(letter.toLower()));
        progtest::Settle(loop);
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(qobject_cast<QMenu*>(popup), nullptr) << "Alt+" << letter.toLatin1() << " opened no menu";
        // Any open menu would pass the check before; this one demands the menu of the chosen
        // letter.
        EXPECT_EQ(popup, free->menu()) << "Alt+" << letter.toLatin1();
        if (popup)
            popup->close();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Ctrl+Tab in a window's button bar goes on to the main window's area: the
// next document window becomes the active one.
TEST(ProgramViewKeys, CtrlTabInAButtonBarMovesToTheNextDocumentWindow)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string first, second;
        CDocFrame* a = progtest::OpenSyntheticSample(answers, loop, first);
        // A different file name makes this a second document, so that Ctrl+Tab has another window
        // to turn to.
        CDocFrame* b = progtest::OpenSyntheticSample(answers, loop, second, "DEMONSTRATION.SMP");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        auto* main = static_cast<QMainWindow*>(ui::GetMainWindow()->GetNativeHandle());
        main->show();
        QApplication::setActiveWindow(main);
        auto* area = main->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        CKVView* bar = a->GetButtonBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetWnd(), nullptr);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* k :
             static_cast<QWidget*>(bar->GetWnd()->GetNativeHandle())->findChildren<QAbstractButton*>())
            if (!button && k->isVisible() && k->isEnabled())
                button = k;
        ASSERT_NE(button, nullptr);
        QMdiSubWindow* own = nullptr;
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->isAncestorOf(button))
                own = s;
        ASSERT_NE(own, nullptr);
        area->setActiveSubWindow(own);
        button->setFocus();
        progtest::Settle(loop);
        // Without this precondition the final check could pass with no key having worked, since
        // another window would already be active.
        ASSERT_EQ(area->activeSubWindow(), own);
        PressKey(button, Qt::Key_Tab, Qt::ControlModifier, QString());
        // QMdiArea only highlights the next window on Ctrl+Tab and activates it when Ctrl is
        // released, so without this event the active window would not change.
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(button, &ctrlUp);
        progtest::Settle(loop);
        EXPECT_NE(area->activeSubWindow(), own) << "Ctrl+Tab stayed in the window";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
