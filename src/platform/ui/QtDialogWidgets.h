#pragma once
// The top widgets of the window layer's windows: a dialog's and a frame's
// (form views and plain windows take the frame's), each telling its window
// of what the user does to it.
// Inside the window layer only: other libraries reach its windows through
// platform/ui/Windows.h.

#include "platform/ui/QtText.h"
#include "platform/ui/QtWindow.h"
#include "platform/ui/Windows.h"

#include <QtWidgets/QApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QDialog>
#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace ui::qt {

class CQtDialogWidget final : public QDialog {
public:
    CQtDialogWidget(CQtWindow* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    // A window manager cuts a title wider than the window in its middle
    // ("Set the... ssword"): the dialog widens to show it whole.
    void WidenForTitle()
    {
        const int need = DialogWidthForTitle(FromQ(windowTitle()));
        if (width() < need)
            resize(need, height());
    }
    void accept() override
    {
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowOk();
    }
    void reject() override
    {
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowCancel();
        else
            QDialog::reject();
    }
    void Finish(int r) { QDialog::done(r); }

protected:
    void showEvent(QShowEvent* e) override
    {
        WidenForTitle();
        QDialog::showEvent(e);
    }
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::WindowTitleChange && isVisible())
            WidenForTitle();
    }

private:
    CQtWindow* m_owner;
};

class CQtFrameWidget final : public QWidget {
public:
    CQtFrameWidget(CQtWindow* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    // The frame became the active child of the main window: once the area
    // has given back the focus it remembers, a frame that holds none is
    // told (its focus-in), so that it can place the focus by its own rule.
    void OnActivated()
    {
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (m_owner && m_owner->Listener() && !(focus && isAncestorOf(focus)))
                m_owner->Listener()->OnWindowFocusIn();
        });
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (m_owner && m_owner->Listener() && !m_owner->Listener()->OnWindowCloseQuery()) {
            e->ignore();
            return;
        }
        QWidget::closeEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowResized(width(), height());
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowFocusIn();
    }

private:
    CQtWindow* m_owner;
};

} // namespace ui::qt
