// The window layer over Qt 6 Widgets: controls, dialogs, views and frames.
#include "platform/ui/Windows.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtWindow.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace ui {

// The classes of the window layer's windows live in their own files:
// QtButtonRows.h, QtControl.h/.cpp, QtWindow.h/.cpp, QtDialogWidgets.h and
// QtTemplateBuild.cpp.
using qt::CQtWindow;

// QSettings keeps a path per format, so both are set. Settings objects that already exist keep
// their old path, so call this before the first one is made.
void KeepToolkitSettingsIn(const std::string& folder)
{
    const QString path = QString::fromStdString(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

bool HasApplication()
{
    // A plain QCoreApplication does not count, since widgets need a QApplication. The cast also
    // gives false when there is no application at all.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::unique_ptr<IWindow> CreateDialogWindow(int templateId, IWindow* parent)
{
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t)
        return nullptr;
    return CreateDialogWindowFrom(*t, parent);
}

std::unique_ptr<IWindow> CreateDialogWindowFrom(const SDialogTemplate& dialogTemplate, IWindow* parent)
{
    if (!HasApplication())
        return nullptr;
    return std::make_unique<CQtWindow>(CQtWindow::EType::Dialog, &dialogTemplate, parent, SRect{}, CStr());
}

std::unique_ptr<IWindow> CreateFormViewWindow(int templateId, IWindow* parent)
{
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !HasApplication())
        return nullptr;
    // The view shows itself in its constructor if the parent has a widget; otherwise it waits for
    // Show.
    return std::make_unique<CQtWindow>(CQtWindow::EType::FormView, t, parent, SRect{}, CStr());
}

std::unique_ptr<IWindow> CreatePlainWindow(IWindow* parent, const SRect& rect)
{
    if (!HasApplication())
        return nullptr;
    return std::make_unique<CQtWindow>(CQtWindow::EType::Plain, nullptr, parent, rect, CStr());
}

std::unique_ptr<IWindow> CreateFrameWindow(const CStr& title, int width, int height)
{
    if (!HasApplication())
        return nullptr;
    auto w = std::make_unique<CQtWindow>(CQtWindow::EType::Frame, nullptr, nullptr, SRect{0, 0, width, height}, title);
    return w;
}

int DialogWidthForTitle(const CStr& title)
{
    if (!HasApplication() || title.IsEmpty())
        return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The icon at the left, three buttons at the right (the decorations of
    // the common window managers) and the margins around the text.
    const int frame = std::max(140, 7 * QFontMetrics(bold).height());
    // With a bold height of 18, 7 * 18 = 126 gives way to the floor of 140, so a title 300 wide
    // asks for 440. At a height of 24 the allowance grows to 168. The result never passes the
    // largest dialog width.
    return std::min(QFontMetrics(bold).horizontalAdvance(ToQ(title)) + frame, kMaxDialogClient.cx);
}

bool MeasureTemplate(int templateId, SSize& size)
{
    // Zeroed first, so a failed call leaves an empty size and not the caller's old value.
    size = SSize{};
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !HasApplication())
        return false;
    // Builds the real widgets, with no parent so that they never appear, and reads the size the
    // constructor's adjustSize gave them. As a form view it also skips FitDialogToSmallScreen,
    // which could alter a dialog's size.
    CQtWindow w(CQtWindow::EType::FormView, t, nullptr, SRect{}, CStr());
    const SRect r = w.GetClientRect();
    size = SSize{r.Width(), r.Height()};
    return true;
}

STextMetrics GetDialogTextMetrics()
{
    if (!HasApplication())
        return STextMetrics{13, 0, 6};
    const QFontMetrics fm(QApplication::font());
    return STextMetrics{fm.height(), fm.leading(), fm.averageCharWidth()};
}

int GetDialogLineHeight()
{
    return HasApplication() ? QFontMetrics(QApplication::font()).height() : 13;
}

int GetDialogTextWidth(const CStr& text)
{
    // Without an application each character counts as 6, the average width GetDialogTextMetrics
    // reports in that case: ten characters give 60.
    return HasApplication() ? QFontMetrics(QApplication::font()).horizontalAdvance(ToQ(text)) : 6 * text.GetLength();
}

void PostTask(std::function<void()> task)
{
    if (!task)
        return;
    // With no application there is no event loop to wait for, so the task runs before PostTask
    // returns. Otherwise it runs on a later turn of the loop, and callers must cope with both
    // orders.
    if (!QCoreApplication::instance()) {
        task();
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(task));
}

void ProcessEvents()
{
    // Handlers and posted tasks run inside this call and may close windows, so callers should
    // check what they hold afterwards.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool IsModalOpen()
{
    // Counts any modal widget of the application, message boxes included, not just windows in
    // RunModal.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget() != nullptr;
}

// Gives null for a null window and also for one whose widgets have gone, so test the result even
// when the window object exists.
QWidget* NativeWidget(const IWindow* window)
{
    // Every window of this layer is a widget underneath.
    return window ? static_cast<QWidget*>(window->GetNativeHandle()) : nullptr;
}

} // namespace ui
